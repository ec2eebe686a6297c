// brul_purchase_order_demo OUTPUT.png [header|lines]
// The Purchase Orders screen on the Header or the Details page of one order of a fresh copy of the template
// databases, as Qt shows it. Runs under any Qt platform (xvfb-run, offscreen).
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/purchasing/poscreen/purchase_screen.h"

namespace purchase_order_demo {

// Fills the company with the master records an order refers to, then the order and its two lines,
// and opens the purchase screen on it. The seeding, the opening and the choice of page happen in
// the callback given to screen_demo::Run, which saves the picture and closes the returned form.
// Any second argument other than "lines", or none, gives the header page.
int Main(int argc, char** argv) {
  const bool lines = argc > 2 && std::string(argv[2]) == "lines";
  return screen_demo::Run(argc, argv, [lines](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'US Dollar', 'Y', 'T')");
    company.Execute("UPDATE SETUP SET DEFPOTYPE = 'PO', ADDR1 = 'Brul Works', ADDR2 = '4 Mill Lane', ADDR3 = 'Leeds', "
                    "ADDSTATE = 'West Yorkshire', ADDCODE = 'LS1 4AB'");
    // The type code PO is the same in three places: the default in SETUP, this row and the order's
    // POTYPE. Change them together.
    company.Execute("INSERT INTO POTYPES (POTYPE, DESCRIPT, TYPEPREFIX, AUTONUM, FUNCTIONS) VALUES ('PO', 'Orders', 'PO', 'T', 'Order')");
    company.Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES, CONTACT, PHONE, SUPPADD1, SUPPADD3) "
                    "VALUES ('Acme Fasteners', 'Active', 'USD', 'General', 'Al Baker', '555 0101', '12 Bolt Road', 'Sheffield')");
    company.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, COST) VALUES ('BOLT-M8', 'Hex bolt M8 x 40', 'EA', 0.12)");
    company.Execute("INSERT INTO DESCRIPT (ID, DESCRIPT, UNIT) VALUES ('FREIGHT', 'Freight charge', 'EA')");
    company.Execute(
        "INSERT INTO PORDER (PONUM, SUPPNAME, STATUS, POTYPE, FUNCTIONS, DESCRIPT, RAISDATE, REQDATE, CURCODE, CURRATE, "
        "CONTACT, PHONE, ADDR1, ADDR3, DADDR1, DADDR2, DADDR3, DADDSTATE, DADDCODE, TAXBAC, NOTE) VALUES ('PO1042', "
        "'Acme Fasteners', 'Opened', 'PO', 'Order', 'Fasteners for line 3', '2026-12-01', '2026-12-18', 'USD', 1, "
        "'Al Baker', '555 0101', '12 Bolt Road', 'Sheffield', 'Brul Works', '4 Mill Lane', 'Leeds', 'West Yorkshire', "
        "'LS1 4AB', 'GST', 'Deliver to goods-in, door 2.')");
    // The amounts are stored, not worked out here, so they have to agree: 500 x 0.12 gives the
    // EXTPRICE of 60, the GST of 6 is a tenth of that, and 500 EA x the MULTIPLIER 0.01 gives a
    // SUPPQTY of 5 BOX.
    company.Execute(
        "INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, QTYR, UNIT, PRICE, EXTPRICE, GST, "
        "PODETL_DUEDATE, SUPPPARTNO, SUPPUM, MULTIPLIER, SUPPQTY, CLOSED, FCURRENCY, EXRATE) VALUES (1, 'PO1042', 10, "
        "'Stock', 'BOLT-M8', 'Hex bolt M8 x 40', 500, 200, 'EA', 0.12, 60, 6, '2026-12-18', 'AF-M840', 'BOX', 0.01, 5, "
        "'F', 'USD', 1)");
    // The reference of a Descriptor line is an ID in DESCRIPT, not an item code, which is why
    // FREIGHT was added there. Its sums follow the same pattern: 1 x 25 is 25, with 2.5 GST.
    company.Execute(
        "INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, QTYR, UNIT, PRICE, EXTPRICE, GST, "
        "PODETL_DUEDATE, SUPPPARTNO, SUPPUM, MULTIPLIER, SUPPQTY, CLOSED, FCURRENCY, EXRATE) VALUES (2, 'PO1042', 20, "
        "'Descriptor', 'FREIGHT', 'Freight charge', 1, 0, 'EA', 25, 25, 2.5, '2026-12-18', 'FREIGHT', 'EA', 1, 1, 'F', "
        "'USD', 1)");
    // The number is kept outside any form object, so it has to be set before Create runs. Clearing
    // it straight afterwards keeps it from carrying over to a form created later.
    purchasing::TfrmPurchase::StartPONumber() = "PO1042";
    auto* form = ui::Create<purchasing::TfrmPurchase>(&ui::Application());
    purchasing::TfrmPurchase::StartPONumber().clear();
    form->SetBounds(40, 40, 1100, 660);
    form->Show();
    form->Paint();
    form->pgPurchase->UserSelectPage(lines ? form->Detail : form->Head);
    form->ShowOrderTotals();
    // The grid is fitted after its page has been selected, and only when that page is the one in
    // the picture.
    if (lines) form->detailGrid->BestFitAll();
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_purchase_order_demo, Main);

}  // namespace purchase_order_demo
