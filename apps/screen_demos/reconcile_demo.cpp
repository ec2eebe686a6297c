// brul_reconcile_demo OUTPUT.png
// The account reconciliation's cash book for a bank account with a deposit slip, payments, a cheque and a
// transfer, some of them matched against a new statement, on a fresh copy of the template databases, as Qt shows
// it. Runs under any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/ledger/banking/reconcile.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/sql/sql_utils.h"

namespace reconcile_demo {

// Seeds a bank account with one posted statement and the movements after it, then loads a new
// reconciliation, matches two groups and enters the new statement's details. The rows must exist
// before LoadReconciliation, and the matching works on the loaded rows in dxMemData. The ledger
// settings are freed once Run has returned, when the form has been closed.
int Main(int argc, char** argv) {
  const int status = screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    // Dates count back from the server's day, so the movements keep their distance from the
    // statement whenever the demo runs. The deposit slip's CURRENT_DATE - 6 is meant to be the
    // same day as today - 6 in the rows that belong to it.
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
    // This payment and the customer deposit below both point to slip 50, so the slip stands for
    // 2450 + 500 = 2950.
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
    // Prepare gives the form its account before LoadReconciliation is called, so the order of
    // these two calls matters.
    auto* form = ui::Create<ledger::TfrmBusCash>(&ui::Application());
    form->Prepare("FIRST", "First National checking", "NEW", 0);
    form->LoadReconciliation();
    form->SetBounds(20, 20, 1000, 640);
    form->Show();
    // The two numbers are the PGROUP of the cheque received from a customer and the EGROUP of the
    // cheque paid to a supplier. ToggleMatch takes no row, so Locate has to move the cursor first;
    // as it is a toggle, running it twice on a group would undo the match.
    for (double group : {1.0, 30.0}) {
      form->dxMemData.Locate("GroupID", group);
      form->ToggleMatch();
    }
    form->ednewref->SetText("DEC");
    form->ednewdesc->SetText("December statement");
    // The balance follows from the seeded rows: 12480.15 from November + 2950 on the slip - 862.75
    // for the supplier's cheque = 14567.40. Changing one of these amounts means changing this
    // figure too.
    form->EdNewBalance->SetValue(14567.40);
    // The exit handler is called by hand because no user leaves the field here.
    form->EdNewBalanceExit();
    // Locate left the cursor on the last matched row, so it is moved back to the top for the
    // picture.
    form->dxMemData.First();
    return form;
  });
  core::FreeLedgerSettings();
  return status;
}

BRUL_SCREEN_DEMO(brul_reconcile_demo, Main);

}  // namespace reconcile_demo
