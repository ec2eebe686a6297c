// brul_stock_items_demo OUTPUT.png
// The Stock Items screen on its Detail page for a purchased item of a fresh copy of the template databases, as
// Qt shows it. Runs under any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/items/stockitems/stock_mang.h"

namespace stock_items_demo {

int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    company.Execute("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('BEARINGS', 'Bearings')");
    company.Execute(
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY, MORP, ITEMSTATUS, OMULTI, COST, AVGCOST, LASTCOST, PRICE, "
        "ROL, ROQ, LEADTIME, ITEM_ORDERPOLICY, NOTE, BARCODE) VALUES ('BRG-6204', 'Ball bearing 6204 2RS', 'EA', "
        "'BEARINGS', 'P', 'Active', 10, 3.85, 3.92, 4.05, 7.50, 40, 100, 14, 2, 'Ship in sealed cartons', '5012345678900')");
    company.Execute(
        "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY, MORP, ITEMSTATUS, OMULTI) VALUES ('BRG-6205', "
        "'Ball bearing 6205 2RS', 'EA', 'BEARINGS', 'P', 'Active', 10)");
    company.Execute(
        "INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, REFCODE) VALUES (1, 'BRG-6204', 'Alternate', 'BRG-6205')");
    items::StockItemToShow() = "BRG-6204";
    auto* form = ui::Create<items::TfrmStockManager>(&ui::Application());
    form->SetBounds(40, 40, 980, 560);
    form->Show();
    form->Paint();
    form->PageControlStocks->UserSelectPage(form->tsDetail);
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_stock_items_demo, Main);

}  // namespace stock_items_demo
