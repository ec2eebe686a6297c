// brul_check_run_demo OUTPUT.png [start|print|post]
// The screens of a check run on a fresh copy of the template databases, as Qt shows them: "Preview Payments"
// with the run of three suppliers; with "start", "Pay Date & Starting Check No"; with "print", "Print Checks";
// with "post", "Post Checks" with its three checks. Runs under any Qt platform (xvfb-run, offscreen).
#include <string>
#include <vector>

#include "apps/screen_demos/screen_demo.h"
#include "areas/purchasing/payables/check_run.h"
#include "areas/purchasing/payables/cheque_produce.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "areas/purchasing/payables/cheque_run3.h"
#include "platform/base/datetime.h"

namespace check_run_demo {

int Main(int argc, char** argv) {
  const std::string page = argc > 2 ? argv[2] : "";
  return screen_demo::Run(argc, argv, [&page](db::TDatabase& company) -> ui::TForm* {
    const base::TDateTime today = base::Date();
    company.Execute("INSERT INTO PAYTYPES (PTYPE, DESCRIP, METHOD) VALUES ('CHEQUE', 'Printed cheque', 'PRINT')");
    company.Execute("INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, CHEQUENO, LINESOFPAPER, CHEQUERTM) "
                    "VALUES ('OPERATING', 'Operating', 'B', 1041, 9, 'ch-Stub-Check-Stub')");
    struct Invoice {
      const char* supplier;
      const char* number;
      int age;
      double total, disc;
    } invoices[] = {{"Acme Bearings", "INV-88120", 40, 522.50, 0},    {"Acme Bearings", "INV-88177", 12, 1000.00, 20},
                    {"Delta Steel", "DS-4391", 35, 915.75, 0},        {"Delta Steel", "DS-4410", 5, 2480.00, 49.60},
                    {"Northern Freight", "NF-20931", 3, 186.40, 0}};
    int no = 1;
    for (const Invoice& i : invoices) {
      company.Execute(
          "INSERT INTO EXPENSEPAID_TEMP (EXPENSENO, EXPENSEHEADNO, USERNAME, SESSIONID, ORDDATE, DUEDATE, PDDATE, "
          "SUPPLIER, SINVOICENO, BANKCODE, PAYTYPE, PAYREF, REMAINAMT, SELECTAMT, PDISCOUNT, NETT, TAX, TOTAL, "
          "EXPT_PAY_METHOD) VALUES (?, ?, 'ANN', 1, ?, ?, ?, ?, ?, 'OPERATING', 'CHEQUE', ?, ?, ?, ?, ?, 0, ?, "
          "'PRINT')",
          {no + 100, no, today - i.age, today - i.age + 30, today, std::string(i.supplier), std::string(i.number),
           "Invoice " + std::string(i.number), i.total, i.total, i.disc, i.total - i.disc, i.total - i.disc});
      ++no;
    }
    purchasing::TCheckRunValues run;
    run.BankCode = "OPERATING";
    run.Method = "PRINT";
    run.PayType = "CHEQUE";
    run.SessionNo = 1;
    run.PayDate = today;
    if (page == "start") {
      auto* form = new purchasing::TfrmCheckRun();
      form->Setup(run, 1041);
      form->Show();
      return form;
    }
    run.FirstCheckNo = 1041;
    if (page == "print") {
      auto* form = new purchasing::TfrmChequeRun2();
      form->Setup(run);
      form->Show();
      return form;
    }
    if (page == "post") {
      const std::vector<purchasing::TCheckLine> lines = {
          {1041, "Acme Bearings", 1502.50, false, 2}, {1042, "Delta Steel", 3346.15, false, 2},
          {1043, "Northern Freight", 186.40, false, 1}};
      auto* form = new purchasing::TfrmChequeRun3();
      form->Setup(run, lines);
      form->Posted = true;  // closed at the end without the question of an unposted run
      form->Show();
      return form;
    }
    auto* form = new purchasing::TfrmChequeProduce();
    form->Setup(run);
    form->Show();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_check_run_demo, Main);

}  // namespace check_run_demo
