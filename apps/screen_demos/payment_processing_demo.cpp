// brul_payment_processing_demo OUTPUT.png
// Payment Processing on a fresh copy of the template databases, as Qt shows it: the open invoices of three
// suppliers, four of them ticked (one inside its discount window) and the net pay total. Runs under any Qt
// platform (xvfb-run, offscreen).
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "platform/base/datetime.h"

namespace payment_processing_demo {

// Dates are worked out from today, so the overdue and discount states of the invoices stay the
// same on whatever day the demo runs.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    const base::TDateTime today = base::Date();
    // The codes CHEQUE and OPERATING are entered in the form further down and must match these
    // rows.
    company.Execute("INSERT INTO PAYTYPES (PTYPE, DESCRIP, METHOD) VALUES ('CHEQUE', 'Printed cheque', 'PRINT')");
    company.Execute("INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE) VALUES ('OPERATING', 'Operating', 'B')");
    // An invoice is dated today less its age and falls due its terms later: number 1 was due 10
    // days ago (40 - 30), number 2 is due in 18. Number 3 is 5 days old with 2 percent off within
    // 10 days, so it is inside its window, and 2 percent of 2480 is 49.60. The open amounts of the
    // four ticked ones are 522.50 + 1000 + 2480 + 915.75 = 4918.25.
    struct Invoice {
      int no;
      const char* supplier;
      const char* number;
      int age, terms;
      double total, paid, disc;
      int discDays;
    } invoices[] = {{1, "Acme Bearings", "INV-88120", 40, 30, 522.50, 0, 0, 0},
                    {2, "Acme Bearings", "INV-88177", 12, 30, 1310.00, 310.00, 0, 0},
                    {3, "Delta Steel", "DS-4410", 5, 30, 2480.00, 0, 2, 10},
                    {4, "Delta Steel", "DS-4391", 35, 30, 915.75, 0, 0, 0},
                    {5, "Northern Freight", "NF-20931", 3, 15, 186.40, 0, 0, 0},
                    {6, "Northern Freight", "NF-20950", 1, 15, 94.20, 0, 0, 0}};
    // Tax is zero, so the same total fills NETT, TOTAL and APPROAMT.
    for (const Invoice& i : invoices)
      company.Execute("INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, DUEDATE, NETT, TAX, TOTAL, "
                      "APPROAMT, AMOUNTPAID, DISCPERCENT, DISCDAYS, TAXRATIO, REF) VALUES (?, ?, ?, ?, ?, ?, 0, ?, ?, "
                      "?, ?, ?, 0, ?)",
                      {i.no, std::string(i.supplier), std::string(i.number), today - i.age,
                       today - i.age + i.terms, i.total, i.total, i.total, i.paid, i.disc, i.discDays,
                       "Invoice " + std::string(i.number)});
    auto* form = new purchasing::TfrmSuppExpPay();
    form->SetBounds(40, 40, 1100, 520);
    form->Show();
    // Payment type and account are set before any invoice is ticked.
    form->PaymentType->SetText("CHEQUE");
    form->CashAccount->SetText("OPERATING");
    // SelectCurrent acts on the row under the cursor, so Locate must come first. The four numbers
    // are among those seeded above.
    for (double no : {1, 2, 3, 4}) {
      form->memExpense.Locate("EXPENSENO", no);
      form->SelectCurrent(true);
    }
    form->memExpense.First();
    form->Paint();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_payment_processing_demo, Main);

}  // namespace payment_processing_demo
