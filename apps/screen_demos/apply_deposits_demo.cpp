// brul_apply_deposits_demo OUTPUT.png
// The deposits dialog of a printed invoice on a fresh copy of the template databases, as Qt shows it: one
// deposit's amount saved above what remains of it (red bold), another being typed above its remainder, and the
// totals following both. Runs under any Qt platform (xvfb-run, offscreen).
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/sales/orderform/apply_deposits.h"

namespace apply_deposits_demo {

int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', "
                    "'Dollar', 'Y', 'T')");
    company.Execute("INSERT INTO CUST (CUSTNAME, TERMSDESC, DAYS, EOM) VALUES ('Hillside Garage', '30 days', 30, 'F')");
    company.Execute("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('SO', 'Sales Orders', 'Actual Qty')");
    company.Execute("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, "
                    "FCURRENCY, CURRATE) VALUES ('SO1042', 'SO', 'ORDERED', 'F', 'Hillside Garage', 'Hillside "
                    "Garage', 'Hillside Garage', 'USD', 1)");
    company.Execute("INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME, STATUS, AMOUNT, TAX, NETT, INVDATE) "
                    "VALUES (500, 'SO1042', 1, '1', 'Hillside Garage', 'Printed', 1430, 130, 1300, CURRENT_DATE)");
    struct Deposit {
      int no;
      const char* job;
      const char* ref;
      double amount;
    } deposits[] = {{1, "SO1042", "Cheque 2231", 500}, {2, "", "Transfer 88", 250}};
    for (const Deposit& d : deposits)
      company.Execute("INSERT INTO CUSTDEPOSIT (UNIID, DEPOSITNO, CUSTNAME, JOBNO, DEPOSITREF, DEPOSITAMOUNT, "
                      "APPLIEDAMOUNT, RETURNAMOUNT, CUDP_REVERSED) VALUES (?, ?, 'Hillside Garage', ?, ?, ?, 0, 0, "
                      "'F')",
                      {d.no + 1000, d.no, std::string(d.job), std::string(d.ref), d.amount});
    auto* dialog = ui::Create<sales::TfrmApplyDeposits>(nullptr);
    dialog->LoadInvoice(500);
    dialog->ShowInvoiceInfo();
    dialog->LoadOpenDeposits();
    dialog->SetBounds(40, 40, dialog->Width(), dialog->Height());
    dialog->Show();
    ui::TDBGrid& grid = *dialog->gridSplit_;
    db::TMemData& rows = dialog->memDeposit_;
    grid.SetFocus();
    rows.Locate("DEPOSITNO", base::Variant(2.0));
    grid.SetFocusedColumn(dialog->colQty);
    grid.UserTypeInCell("275");
    grid.InplaceEditor()->UserKey(ui::vk::Return);
    rows.Locate("DEPOSITNO", base::Variant(1.0));
    grid.SetFocusedColumn(dialog->colQty);
    grid.UserTypeInCell("620");
    return dialog;
  });
}

BRUL_SCREEN_DEMO(brul_apply_deposits_demo, Main);

}  // namespace apply_deposits_demo
