// brul_customer_demo OUTPUT.png
// The Customers screen on its Detail page for one customer of a fresh copy of the template databases, as Qt
// shows it. Runs under any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/sales/customers/cust_screen.h"

namespace customer_demo {

// Fills the lookup tables first, then adds two customers that use their codes, and drives the
// Customers form much as a user would: open it, find a customer in the list, switch to the detail
// page. The order matters, because the page is meant to show the record that was located before
// it.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute(
        "INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'US Dollar', 'Y', 'T')");
    // DEFCUSTTERMS holds the description '30 Days', which ties it to the CUSTTERMS row added next
    // and to TERMSDESC of the customer below.
    company.Execute("UPDATE SETUP SET DEFCUSTP = 'Retail', DEFCUSTTERMS = '30 Days', DEFJTAC = 'GST', "
                    "NONTAXSHIPTAXCODE = 'NT'");
    company.Execute("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (914, '30 Days', 30, 'T')");
    company.Execute("INSERT INTO CUSTSTATUS (CSTATUS, DESCRIPT) VALUES ('Active', 'Active')");
    company.Execute("INSERT INTO SREGION (REGION, DESCRIPT) VALUES ('WEST', 'West coast')");
    // The codes here repeat rows seeded above: Active, USD and WEST. DAYS 30 and EOM 'T' are the
    // customer's own copy of the terms, so they have to be edited along with the CUSTTERMS row.
    company.Execute(
        "INSERT INTO CUST (CUSTNAME, TRADINGNAME, CUSTSTATUS, FCURRENCY, TYPES, PHONE, FAX, MOBILE, EMAIL, CUSTADD1, "
        "CUSTADD2, CUSTADD3, CUSTSTATE, CUSTACODE, CUSTADD4, TERMSDESC, DAYS, EOM, CREATEDATE, INVOICETEMP, REF1) VALUES "
        "('Harbour Marine Ltd', 'Harbour Marine', 'Active', 'USD', 'Retail', '+1 206 555 0100', '+1 206 555 0101', "
        "'+1 206 555 0102', 'accounts@harbourmarine.example', '14 Pier Road', 'Unit 3', 'Seattle', 'WA', '98101', "
        "'USA', '30 Days', 30, 'T', '2026-03-02', 'cust/harbour_invoice', 'WEST')");
    company.Execute("INSERT INTO CUST (CUSTNAME, CUSTSTATUS, FCURRENCY, TYPES) VALUES ('Acme Boats', 'Active', "
                    "'USD', 'Retail')");
    // The result is not used here; the open form is fetched by its class on the next line, so this
    // call has to come first.
    sales::TfrmCust::ShowCustomers({}, {});
    auto* form = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
    form->SetBounds(40, 40, 1000, 640);
    form->Paint();
    form->LocateInList("Harbour Marine Ltd");
    form->tnCatalog->UserSelectPage(form->tsDetail);
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_customer_demo, Main);

}  // namespace customer_demo
