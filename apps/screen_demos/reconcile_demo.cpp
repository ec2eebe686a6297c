// brul_reconcile_demo OUTPUT.png
// The account reconciliation's cash book for a bank account with a deposit slip, payments, a cheque and a
// transfer, some of them matched against a new statement, on a fresh copy of the template databases, as Qt shows
// it. Runs under any Qt platform (xvfb-run, offscreen).
#include <cstdio>
#include <string>

#include "areas/ledger/banking/reconcile.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/sql_utils.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  int status = 1;
  {
    testing_support::TempDatabases databases;
    try {
      core::TDataSpc procedures;
      db::TDatabase& company = databases.Company();
      const base::TDateTime today = core::GetServerDate();
      for (const char* sql : {
               "INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, GLACCOUNT, GLACCT_INTEREST, "
               "GLACCT_FEES) VALUES ('FIRST', 'First National checking', 'B', 'T', '1000', '4100', '6100')",
               "INSERT INTO INVOICE (REFNO, JOBNO, CUSTNAME) VALUES (1, 'SO1001', 'Harbor Marine Supply')",
               "INSERT INTO INVOICE (REFNO, JOBNO, CUSTNAME) VALUES (2, 'SO1002', 'Northwind Fabrication')",
               "INSERT INTO DEPOSIT (UNO, BANKCODE, DEPOSITREF, PAYDATE) VALUES (50, 'FIRST', 'FIRST - slip 12', "
               "CURRENT_DATE - 6)",
           })
        company.Execute(sql);
      company.Execute("INSERT INTO RECONCIL (RECONID, BANKCODE, REF, DESCRPT, DAT_, PREVBLAN, NEWBLAN, POSTED) VALUES "
                      "(1, 'FIRST', 'NOV', 'November statement', ?, 0, 12480.15, 'T')",
                      {today - 30});
      company.Execute("INSERT INTO PAYMENT (PAYMENTNO, REFNO, BANKCODE, AMOUNT, TYPES, PGROUP, PAYDATE, PAYREF, "
                      "DEPOSITNO, DEPOSITREF) VALUES (1, 1, 'FIRST', 2450, 'Check', 1, ?, '4471', 50, 'FIRST - slip "
                      "12')",
                      {today - 6});
      company.Execute("INSERT INTO CUSTDEPOSIT (UNIID, BANKCODE, DEPOSITAMOUNT, DEPOSITDATE, DEPOSITREF, CUSTNAME, "
                      "BANKDEP_UNO) VALUES (10, 'FIRST', 500, ?, 'DEP-88', 'Harbor Marine Supply', 50)",
                      {today - 6});
      company.Execute("INSERT INTO PAYMENT (PAYMENTNO, REFNO, BANKCODE, AMOUNT, TYPES, PGROUP, PAYDATE, PAYREF) VALUES "
                      "(2, 2, 'FIRST', 1318.60, 'Visa', 2, ?, 'Auth 22817')",
                      {today - 4});
      company.Execute("INSERT INTO EXPENSEPAID (EXPENSENO, BANKCODE, TOTAL, PDDATE, PAID, EGROUP, CHECKNO, PAYTYPE, "
                      "SUPPLIER) VALUES (30, 'FIRST', 862.75, ?, 'T', 30, '10244', 'Check', 'Allied Steel')",
                      {today - 5});
      company.Execute("INSERT INTO EXPENSEPAID (EXPENSENO, BANKCODE, TOTAL, PDDATE, PAID, EGROUP, PAYREF, PAYTYPE, "
                      "SUPPLIER) VALUES (31, 'FIRST', 219.00, ?, 'T', 31, 'ACH 5521', 'EFT', 'Metro Power')",
                      {today - 3});
      company.Execute("INSERT INTO BANKTRANSFER (UNIID, BANKCODE, AMOUNT, ISDEPOSIT, TRANSDATE, TYPES, TRANSREF) VALUES "
                      "(20, 'FIRST', 3000, 'F', ?, 'Transfer', 'To savings')",
                      {today - 2});
      shell::TLoginUtils::SetCurrentUserName("ANN");
      auto* form = ui::Create<ledger::TfrmBusCash>(&ui::Application());
      form->Prepare("FIRST", "First National checking", "NEW", 0);
      form->LoadReconciliation();
      form->SetBounds(20, 20, 1000, 640);
      form->Show();
      for (double group : {1.0, 30.0}) {
        form->dxMemData.Locate("GroupID", group);
        form->ToggleMatch();
      }
      form->ednewref->SetText("DEC");
      form->ednewdesc->SetText("December statement");
      form->EdNewBalance->SetValue(14567.40);
      form->EdNewBalanceExit();
      form->dxMemData.First();
      form->Paint();
      qtui::TQtApplication::Flush();
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
      form->Free();
      ui::Application().ProcessMessages();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeLedgerSettings();
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}
