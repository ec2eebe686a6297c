// brul_beg_balances_demo OUTPUT.png [list]
// "AR Beginning Balances" on a fresh copy of the template databases, as Qt shows it: a customer's Invoices page
// with two balances typed in and not yet posted; with "list", the customer list. Runs under any Qt platform
// (xvfb-run, offscreen).
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/receivables/new_misc.h"
#include "platform/base/datetime.h"

namespace beg_balances_demo {

int Main(int argc, char** argv) {
  const std::string page = argc > 2 ? argv[2] : "";
  return screen_demo::Run(argc, argv, [&page](db::TDatabase& company) -> ui::TForm* {
    for (const char* sql : {
             "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Y', 'T')",
             "INSERT INTO CUST (CUSTNAME, TRADINGNAME, CUSTADD1, CUSTADD2, CUSTACODE, CONTACT, PHONE) VALUES "
             "('Harbour Marine', 'Harbour Marine Ltd', '3 Quay Road', 'Port Ellis', '6160', 'Dana Reid', '555 0142')",
             "INSERT INTO CUST (CUSTNAME, TRADINGNAME, CUSTADD1, CUSTADD2, CUSTACODE, CONTACT, PHONE) VALUES "
             "('Northfield Foods', 'Northfield Foods', '88 Mill Lane', 'Northfield', '4051', 'Sam Cole', '555 0177')",
             "INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (1, '30 Days', 30, 'F')",
         })
      company.Execute(sql);
    auto* form = coreui::TVyxForm::CreateSingleInstance<receivables::TfrmNewMisc>();
    form->Show();
    if (page == "list") return form;
    form->qryCust_.Locate("CUSTNAME", std::string("Harbour Marine"));
    form->PageControl1->UserSelectPage(form->TabInv);
    struct Row {
      const char* number;
      double amount;
      int daysAgo;
    } rows[] = {{"OB-1001", 1250.00, 45}, {"OB-1002", 318.75, 12}};
    for (const Row& r : rows) {
      form->btnAddClick();
      form->InvoiceTable.FieldByName("JOBNO").SetAsString(r.number);
      form->InvoiceTable.FieldByName("Amount").SetAsFloat(r.amount);
      form->InvoiceTable.FieldByName("INVDATE").SetAsDateTime(base::Date() - r.daysAgo);
      form->SetTerms("30 Days");
      form->InvoiceTable.Post();
    }
    form->InvoiceTable.First();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_beg_balances_demo, Main);

}  // namespace beg_balances_demo
