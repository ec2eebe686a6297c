// brul_cust_terms_demo OUTPUT.png
// The Customer Terms screen on card terms, its merchant account and payment type showing below the grid.
#include "apps/screen_demos/screen_demo.h"
#include "areas/sales/setup/cust_terms.h"

namespace cust_terms_demo {

// Seeds the company database with three customer terms, then opens the terms form and moves it to
// the card terms row. The seeding runs inside the callback, before the form is created, so the
// form finds the rows when it opens. The callback returns the form to the demo runner.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM, DISCPERCENT, DISCDAYS) VALUES "
                    "(1, '30 Days', 30, 'F', 2, 10)");
    company.Execute("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (2, '20th of Month', 20, 'T')");
    // MERCHANT and VISA match the BANKACCS and PAYTYPE_AR rows added next, so change the codes
    // together.
    company.Execute("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM, CTERMS_CCARD, CTERMS_BANKCODE, "
                    "CTERMS_PTYPE) VALUES (3, 'Card on order', 0, 'F', 'T', 'MERCHANT', 'VISA')");
    company.Execute("INSERT INTO BANKACCS (BANKCODE, BACC_ACCTTYPE) VALUES ('MERCHANT', 'M')");
    company.Execute("INSERT INTO PAYTYPE_AR (PTAR_PTYPE, PTAR_DESCRIP, PTAR_METHOD) VALUES ('VISA', 'Visa', 'CCARD')");
    // The default is stored as the description text, not the TERMID, so it must equal the DESCRIPT
    // of row 1.
    company.Execute("UPDATE SETUP SET DEFCUSTTERMS = '30 Days'");
    auto* form = ui::Create<sales::TfrmCustTerms>(nullptr);
    form->SetBounds(40, 40, 760, 360);
    form->Show();
    form->Paint();
    // Comes after Show so that the picture ends on TERMID 3, whichever row the grid opened on.
    form->tblTerms.Locate("TERMID", base::Variant(3.0));
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_cust_terms_demo, Main);

}  // namespace cust_terms_demo
