// The Stock Status window through Qt: a purchased item on its "Projected" page, with supply and demand within
// the planning period and beyond it. With BRUL_STOCK_STATUS_SHOT set to a file name the picture is also saved
// there as PNG.
#include <gtest/gtest.h>

#include <cstdlib>

#include "areas/inventory/tests/proj_qty_fixture.h"
#include "areas/inventory/views/item_proj_qty.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"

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

}  // namespace
