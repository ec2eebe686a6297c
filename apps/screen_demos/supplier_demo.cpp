// brul_supplier_demo OUTPUT.png
// The Suppliers screen on its Detail page for one supplier of a fresh copy of the template databases, as Qt
// shows it. Runs under any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/purchasing/suppliers/supplier_screen.h"

namespace supplier_demo {

// Seeds the lookup rows that a supplier refers to, then two suppliers, and opens the screen on the
// Detail page of the first for screen_demo::Run. Currencies, terms, type and status go in before
// the suppliers, which repeat them as text, and the name to locate is set before the form is
// created.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR) VALUES ('USD', 'US Dollar', 'Y')");
    company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR) VALUES ('EUR', 'Euro', 'N')");
    // The default type and terms repeat the text of the rows inserted just below, so a rename has
    // to be made in both places.
    company.Execute("UPDATE SETUP SET DEFSUPPTP = 'General', DEFSUPPTERMS = '30 Days', DEFETAC = 'GST'");
    company.Execute("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('30 Days', 30, 'T')");
    company.Execute("INSERT INTO SUPPTYPE (SUPPTYPE, DESCRPT) VALUES ('General', 'General supplies')");
    company.Execute("INSERT INTO SUPPSTATUS (SSTATUS, DESCRIPT) VALUES ('Active', 'Active')");
    company.Execute(
        "INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME, SUPPSTATUS, FCURRENCY, TYPES, PHONE, FAX, MOBILE, EMAIL, WEB, "
        "SUPPADD1, SUPPADD2, SUPPADD3, SUPPSTATE, SUPPACODE, SUPPADD4, TERMSDESC, DAYS, EOM, ISMAIL, CREATEDATE, "
        "NOTES) VALUES ('Rhein Lager GmbH', 'Rhein Lager', 'Active', 'EUR', 'General', '+49 221 5550', "
        "'+49 221 5551', '+49 170 5552', 'orders@rheinlager.example', 'www.rheinlager.example', 'Hafenstrasse 12', "
        "'Halle 4', 'Koeln', 'NRW', '50668', 'Germany', '30 Days', 30, 'T', 'T', '2026-03-02', "
        "'Bearings and seals; ships twice a week.')");
    // A second, sparse row, so that the list holds more than the located supplier.
    company.Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES) VALUES ('Acme Fasteners', "
                    "'Active', 'USD', 'General')");
    // The name is shared by the class rather than held by a form, so it is cleared right after
    // construction; left set, it could steer the next supplier form too.
    purchasing::TfrmSupplier::NameToLocate() = "Rhein Lager GmbH";
    auto* form = ui::Create<purchasing::TfrmSupplier>(&ui::Application());
    purchasing::TfrmSupplier::NameToLocate().clear();
    form->SetBounds(40, 40, 1000, 640);
    form->Show();
    form->Paint();
    form->pcMain->UserSelectPage(form->tsDetail);
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_supplier_demo, Main);

}  // namespace supplier_demo
