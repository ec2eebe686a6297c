// The Stock Transfer screen through Qt: two items loaded by location with a target row each. With
// BRUL_STOCK_TRANSFER_SHOT set to a file name the picture is also saved there as PNG.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QStyle>
#include <QStyleOption>
#include <cstdlib>

#include "areas/inventory/entry/stock_transfer.h"
#include "areas/items/tests/char_test_support.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"

using namespace inventory;

namespace {

class StockTransferQt : public items_test::CharsDbTest {};

TEST_F(StockTransferQt, TwoItemsLoadedByLocationShowTheThreeSections) {
  DefineChar("LOT", items::TCharType::ctText);
  AddItem("BOLT", ", AVGCOST, LOCATION", ", 2.5, 'MAIN'");
  AddItem("NUT", ", AVGCOST, LOCATION", ", 1, 'BAY-2'");
  Assign("BOLT", "LOT");
  AddStock("BOLT", "MAIN", 40, {{"LOT", "'LOT-101'"}});
  AddStock("BOLT", "MAIN", 12, {{"LOT", "'LOT-102'"}});
  AddStock("NUT", "MAIN", 250);
  ui::TOwned<TFrmStockTransfr> form(ui::Create<TFrmStockTransfr>(nullptr));
  form->Show();
  form->edtLocation->SetText("MAIN");
  ASSERT_TRUE(form->btnLoadClick());
  TInvTypeList& list = form->TypeList();
  ASSERT_EQ(list.Count(), 2);
  TInvToCombo* to = list.InvTypes(0)->InvFrom(0)->AddInvTo();
  to->SetToLocation("BAY-1");
  to->SetTransQty(15);
  list.ValueChanged(to, list.InvTypes(0)->ToLocDef);
  TInvToCombo* nut = list.InvTypes(1)->InvFrom(0)->AddInvTo();
  nut->SetToLocation("BAY-2");
  nut->SetTransQty(100);
  list.ValueChanged(nut, list.InvTypes(1)->ToLocDef);
  qtui::TQtApplication::Flush();
  qtui::TQtApplication::Flush();
  EXPECT_TRUE(form->btnTransfer->Enabled());
  EXPECT_EQ(nut->ProjectedQty(), 100);
  QImage grab = qtui::GrabForms(qtui::TQtApplication::Instance()->Renderer(), {form.get()});
  ASSERT_FALSE(grab.isNull());
  if (const char* path = std::getenv("BRUL_STOCK_TRANSFER_SHOT")) {
    EXPECT_TRUE(grab.save(QString::fromUtf8(path), "PNG"));
  }
}

// The target's location is typed into an edit that carries its drop-down button inside the cell: a location code
// shows whole beside the button, not scrolled to its last letters.
TEST_F(StockTransferQt, ALocationTypedIntoATargetsCellShowsWholeBesideItsDropButton) {
  AddItem("BOLT", ", AVGCOST, LOCATION", ", 2.5, 'MAIN'");
  AddStock("BOLT", "MAIN", 40);
  ui::TOwned<TFrmStockTransfr> form(ui::Create<TFrmStockTransfr>(nullptr));
  form->Show();
  form->edtLocation->SetText("MAIN");
  ASSERT_TRUE(form->btnLoadClick());
  TInvTypeList& list = form->TypeList();
  ASSERT_EQ(list.Count(), 1);
  TInvToCombo* to = list.InvTypes(0)->InvFrom(0)->AddInvTo();
  to->SetToLocation("YARD");
  list.ValueChanged(to, list.InvTypes(0)->ToLocDef);
  qtui::TQtApplication::Flush();
  list.Focus.SetColumn(list.InvTypes(0)->ToLocDef->Section(), list.InvTypes(0)->ToLocDef->ColIndex);
  qtui::TQtApplication::Flush();
  qtui::TQtApplication::Flush();
  ui::TWinControl* editor = list.InvTypes(0)->ToLocDef->Editor();
  ASSERT_TRUE(editor && editor->Visible());
  auto* line = qobject_cast<QLineEdit*>(qtui::TQtApplication::Instance()->Renderer().WidgetOf(editor));
  ASSERT_TRUE(line && line->isVisible());
  EXPECT_EQ(line->text().toStdString(), "YARD");
  QStyleOptionFrame opt;
  opt.initFrom(line);
  opt.lineWidth = line->hasFrame() ? line->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, line) : 0;
  const QRect contents = line->style()->subElementRect(QStyle::SE_LineEditContents, &opt, line);
  const QMargins margins = line->textMargins();
  const int room = contents.width() - margins.left() - margins.right() - 4;  // the edit's own margin either side
  EXPECT_LE(line->fontMetrics().horizontalAdvance("YARD"), room)
      << "width " << line->width() << ", buttons take " << margins.right();
}

}  // namespace
