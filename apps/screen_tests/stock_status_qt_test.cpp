// The Stock Status window through Qt: a purchased item on its "Projected" page, with supply and demand within
// the planning period and beyond it. With BRUL_STOCK_STATUS_SHOT set to a file name the picture is also saved
// there as PNG.
#include <gtest/gtest.h>

#include <QScrollBar>
#include <cstdlib>
#include <string>
#include <vector>

#include "areas/inventory/tests/proj_qty_fixture.h"
#include "areas/inventory/views/item_proj_qty.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"

using namespace inventory;

namespace {

class StockStatusQt : public inventory_test::ProjQtyTest {
 protected:
  void TearDown() override {
    if (TfrmItemProjQty* w = StockStatusWindow()) w->Free();
    ProjQtyTest::TearDown();
  }
};

TEST_F(StockStatusQt, APurchasedItemOnItsProjectedPage) {
  Widget("P");
  Exec("UPDATE ITEM SET LEADTIME = 2, ROL = 3, ROQ = 10, OMULTI = 5 WHERE ITEMCODE = 'WIDGET'");
  PoLine(502, "WIDGET", 6, -1);  // due yesterday
  PoLine(503, "WIDGET", 8, 30);
  JobLine(602, "S100", "WIDGET", "Input", 12, 0, 25);
  ShowStockStatus("WIDGET", TfrmItemProjQty::pgProjected, 0, -1);
  TfrmItemProjQty* w = StockStatusWindow();
  ASSERT_NE(w, nullptr);
  qtui::TQtApplication::Flush();
  qtui::TQtApplication::Flush();
  EXPECT_EQ(w->pgcMain->ActivePageIndex(), TfrmItemProjQty::pgProjected);
  QImage grab = qtui::GrabForms(qtui::TQtApplication::Instance()->Renderer(), {w});
  ASSERT_FALSE(grab.isNull());
  if (const char* path = std::getenv("BRUL_STOCK_STATUS_SHOT")) {
    EXPECT_TRUE(grab.save(QString::fromUtf8(path), "PNG"));
  }
}

// With BRUL_STOCK_STATUS_STOCK_SHOT set, the Stock page's picture is saved there.
TEST_F(StockStatusQt, TheStockPageAndItsCloseButton) {
  Widget("P");
  ShowStockStatus("WIDGET", TfrmItemProjQty::pgStock, 0, -1);
  TfrmItemProjQty* w = StockStatusWindow();
  ASSERT_NE(w, nullptr);
  qtui::TQtApplication::Flush();
  qtui::TQtApplication::Flush();
  EXPECT_EQ(w->pgcMain->ActivePageIndex(), TfrmItemProjQty::pgStock);
  QImage grab = qtui::GrabForms(qtui::TQtApplication::Instance()->Renderer(), {w});
  ASSERT_FALSE(grab.isNull());
  if (const char* path = std::getenv("BRUL_STOCK_STATUS_STOCK_SHOT")) {
    EXPECT_TRUE(grab.save(QString::fromUtf8(path), "PNG"));
  }
  w->btnClose->UserClick();
  qtui::TQtApplication::Flush();
  EXPECT_FALSE(w->Visible());
}

void GridsUnder(ui::TControl* control, std::vector<ui::TDBGrid*>& out) {
  if (auto* grid = dynamic_cast<ui::TDBGrid*>(control)) out.push_back(grid);
  for (int i = 0; i < control->ControlCount(); ++i) GridsUnder(control->Controls(i), out);
}

// Whichever page the window opens on, and with a line to find or without, every grid shown starts at its
// first column, also in a window narrower than its columns.
TEST_F(StockStatusQt, EveryPageOpensWithItsGridsAtTheirFirstColumn) {
  Widget("P");
  PoLine(502, "WIDGET", 6, -1);
  JobLine(602, "S100", "WIDGET", "Input", 12, 0, 25);
  int scrollable = 0;
  for (int page = TfrmItemProjQty::pgStock; page <= TfrmItemProjQty::pgTransactions; ++page)
    for (double line : {-1.0, 602.0}) {
      SCOPED_TRACE("page " + std::to_string(page) + (line > 0 ? ", a line found" : ""));
      ShowStockStatus("WIDGET", page, 0, line);
      TfrmItemProjQty* w = StockStatusWindow();
      ASSERT_NE(w, nullptr);
      w->SetWidth(260);
      qtui::TQtApplication::Flush();
      qtui::TQtApplication::Flush();
      std::vector<ui::TDBGrid*> grids;
      GridsUnder(w, grids);
      for (ui::TDBGrid* grid : grids) {
        QTableView* view = qtui::testing_qt::ViewOf(grid);
        if (!view || !view->isVisible()) continue;
        if (view->horizontalScrollBar()->maximum() > 0) ++scrollable;
        EXPECT_EQ(view->horizontalScrollBar()->value(), 0) << grid->Name();
      }
      w->Free();
    }
  EXPECT_GT(scrollable, 8) << "the narrow window leaves most grids wider than their view";
}

}  // namespace
