// brul_stock_items_demo OUTPUT.png
// The Stock Items screen on its Detail page for a purchased item of a fresh copy of the template databases, as
// Qt shows it. Runs under any Qt platform (xvfb-run, offscreen).
#include <cstdio>
#include <string>

#include "areas/items/stockitems/stock_mang.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "apps/screen_demos/demo_databases.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  int status = 1;
  {
    testing_support::TempDatabases databases;
    try {
      demos::ConnectDemoDatabases(databases).GetDBRegID();
      core::SetCurrentUserNameSource([] { return std::string("ANN"); });
      databases.Company().Execute("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('BEARINGS', 'Bearings')");
      databases.Company().Execute(
          "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY, MORP, ITEMSTATUS, OMULTI, COST, AVGCOST, LASTCOST, PRICE, "
          "ROL, ROQ, LEADTIME, ITEM_ORDERPOLICY, NOTE, BARCODE) VALUES ('BRG-6204', 'Ball bearing 6204 2RS', 'EA', "
          "'BEARINGS', 'P', 'Active', 10, 3.85, 3.92, 4.05, 7.50, 40, 100, 14, 2, 'Ship in sealed cartons', '5012345678900')");
      databases.Company().Execute(
          "INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY, MORP, ITEMSTATUS, OMULTI) VALUES ('BRG-6205', "
          "'Ball bearing 6205 2RS', 'EA', 'BEARINGS', 'P', 'Active', 10)");
      databases.Company().Execute(
          "INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, REFCODE) VALUES (1, 'BRG-6204', 'Alternate', 'BRG-6205')");
      items::StockItemToShow() = "BRG-6204";
      auto* form = ui::Create<items::TfrmStockManager>(&ui::Application());
      form->SetBounds(40, 40, 980, 560);
      form->Show();
      form->Paint();
      form->PageControlStocks->UserSelectPage(form->tsDetail);
      qtui::TQtApplication::Flush();
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
      form->Close();
      ui::Application().ProcessMessages();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    demos::ReleaseDemoDatabases();
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}
