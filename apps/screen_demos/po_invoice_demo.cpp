// brul_po_invoice_demo OUTPUT.png
// The PO Invoices screen on a fresh copy of the template databases, as Qt shows it: a new invoice of a supplier
// with two of its three received lines matched and the typed amounts equal to the matched ones. Runs under any
// Qt platform (xvfb-run, offscreen).
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/purchasing/invoices/po_invoice_screen.h"
#include "platform/base/datetime.h"

namespace po_invoice_demo {

// Builds a purchase order with its receipts, then enters an invoice against it in the order a user
// would: new invoice, supplier, number, matches, amounts.
int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    const base::TDateTime today = base::Date();
    company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', "
                    "'Dollar', 'Y', 'T')");
    // Rate, period and setup row are dated from 400 days back, so a rate and an open period exist
    // for today. The period is found by its dates; its id plays no part in that range.
    company.Execute("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'USD', 1, ?)", {today - 400});
    company.Execute("INSERT INTO GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) VALUES ('209901', "
                    "'01', '2099', ?, ?)",
                    {today - 400, today + 400});
    company.Execute("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, ?, 30)", {today - 400});
    // An update changes nothing in an empty table, so this relies on the template having a
    // SYSTEMDEF row. The status is the one the supplier below is given.
    company.Execute("UPDATE SYSTEMDEF SET SUPPSTATUS = 'Active'");
    company.Execute("INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX, TAXSHIP) VALUES ('GST', 10, 'F', 'T')");
    company.Execute("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (1, 'GST', 'STATE', "
                    "10, 1)");
    company.Execute("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('30 Days', 30, 'T')");
    company.Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TERMSDESC) VALUES ('Acme Bearings', "
                    "'Active', 'USD', '30 Days')");
    company.Execute("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('PO1024', 'Acme Bearings', 'Printed')");
    // Received quantity times price gives 60 x 3.85 = 231.00 for the first line and 40 x 6.10 =
    // 244.00 for the second, together 475.00, with 10 percent tax of 47.50. These are the amounts
    // typed in below, so a change here must be carried over there. The third line stays unmatched;
    // its 50 x 0.95 also happens to be 47.50.
    struct Line {
      int key;
      const char* ref;
      const char* text;
      double qty, received, price;
    } lines[] = {{1, "BRG-6204", "Ball bearing 6204 2RS", 100, 60, 3.85},
                 {2, "BRG-6305", "Ball bearing 6305 ZZ", 40, 40, 6.10},
                 {3, "SEAL-40", "Shaft seal 40 mm", 200, 50, 0.95}};
    for (const Line& l : lines) {
      // Order lines are numbered 10, 20 and 30 from the keys 1 to 3.
      company.Execute("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, SUPPPARTNO, DESCRIPT, QTY, QTYR, "
                      "PRICE, SUPPUM, MULTIPLIER, EXRATE, TAXACTC, CLOSED) VALUES (?, 'PO1024', ?, 'Other', ?, ?, ?, "
                      "?, ?, ?, 'EA', 1, 1, 'GST', 'F')",
                      {l.key, l.key * 10, std::string(l.ref), std::string(l.ref), std::string(l.text), l.qty,
                       l.received, l.price});
      // The receipt repeats the key of its order line, which ties the two together, and takes the
      // same price and received quantity.
      company.Execute("INSERT INTO PORECS (UNIQU_, UNIQFORREC, PONUM, PRICE, QTYR) VALUES (?, ?, 'PO1024', ?, ?)",
                      {l.key, l.key, l.price, l.received});
    }
    purchasing::TfrmPOINV::ShowPOInvoices();
    // Looks up the form that the call above has opened.
    auto* form = coreui::TVyxForm::FindInstance<purchasing::TfrmPOINV>();
    form->SetBounds(40, 40, 1100, 560);
    form->btnAdd->Click();
    form->edtSupplier->UserSelectText("Acme Bearings");
    form->SetInvoiceNo("INV-88120");
    // Rows count from zero, so 0 and 1 are meant for the two bearing lines, whose sum is the typed
    // net amount.
    form->MatchLine(0, true);
    form->MatchLine(1, true);
    form->edtFCNETT->SetText("475.00");
    form->edtFCTAX->SetText("47.50");
    form->edtFCSHIP->SetText("0.00");
    form->Paint();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_po_invoice_demo, Main);

}  // namespace po_invoice_demo
