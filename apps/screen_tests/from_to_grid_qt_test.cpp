// The from/to grid on screen: two items with several targets and an open editor, painted through Qt.
// With BRUL_FROM_TO_SHOT set to a file name the picture is also saved there as PNG.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>
#include <cstdlib>

#include "areas/inventory/entry/from_to_editors.h"
#include "areas/inventory/entry/from_to_frame.h"
#include "areas/inventory/tests/inventory_fixture.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/form.h"

using namespace inventory;

namespace {

// The smallest set of fields that fills the three sections of the grid: location, lot and on-hand
// stock on the from side, an editable totalled quantity in the middle, and an editable location
// and note for each target.
class TShotType : public TTypeData {
 public:
  using TTypeData::TTypeData;
  // Both are unset until DefineFields runs; the test reaches the quantity's column index and
  // editor through Qty.
  TFldDef *Qty, *Note;
  void DefineFields() override {
    AddFromField("LOC", "Location", ftLocation);
    AddFromField("LOT", "Lot Number", ftText);
    AddFromMidField("ONHAND", "On Hand", ftNumber);
    Qty = AddToMidField("QTY", "Transfer Qty", ftNumber);
    Qty->SetEditable(true);
    Qty->Totalled = true;
    Qty->SetDecimals(2);
    TFldDef* to = AddToField("TOLOC", "To Location", ftText);
    to->SetEditable(true);
    Note = AddToField("NOTE", "Note", ftText);
    Note->SetEditable(true);
  }
};

class TShotList : public TTypeList {
 protected:
  // Items made here are TShotType, which is what makes the test's static_cast of Types(0) valid.
  std::unique_ptr<TTypeData> CreateType() override { return std::make_unique<TShotType>(*this); }
};

class FromToGridQt : public inventory_test::InventoryDbTest {};

// Needs a living TQtApplication, since the instance is dereferenced unchecked.
qtui::TRenderer& Renderer() { return qtui::TQtApplication::Instance()->Renderer(); }

TEST_F(FromToGridQt, TwoItemsWithTargetsAndAnOpenEditorShowOnScreen) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  form->SetCaption("Stock Transfer");
  form->SetBounds(0, 0, 860, 360);
  auto* frame = ui::Create<TFraItemFromTo>(form.get());
  frame->SetParent(form.get());
  frame->SetAlign(ui::TAlign::alClient);
  frame->SetTypeListClass<TShotList>();
  frame->SetSectionCaption(0, "From");
  frame->SetSectionCaption(1, "Quantities");
  frame->SetSectionCaption(2, "To");
  // Fetched after SetTypeListClass, so that the items added below come from a TShotList.
  TTypeList* list = frame->TypeList();

  frame->BeginLoad();
  frame->RefreshTypes();
  // One inner list for each item, one number for each from entry: its count of targets. The first
  // item has entries with 2 and 0 targets, the second with 1 and 3. The entry with none is the one
  // the click on "+ Add" uses later.
  const std::vector<std::vector<int>> items = {{2, 0}, {1, 3}};
  for (const auto& froms : items) {
    TTypeData* type = list->AddType();
    for (int targets : froms) {
      TFromCombo* f = type->FromList().AddFrom();
      f->SetValueByName("LOC", f->Index() == 0 ? "MAIN" : "BAY-" + std::to_string(f->Index()));
      // Item and entry indexes keep the lots distinct: LOT-100 and LOT-101 for the first item,
      // LOT-110 and LOT-111 for the second.
      f->SetValueByName("LOT", "LOT-" + std::to_string(100 + type->Index() * 10 + f->Index()));
      f->SetValueByName("ONHAND", 25.0 + f->Index());
      for (int i = 0; i < targets; ++i) {
        TToCombo* to = f->AddTo();
        to->SetValueByName("QTY", 1.0 + i);
        to->SetValueByName("TOLOC", "RACK-" + std::to_string(i + 1));
      }
    }
  }
  frame->EndLoad();
  form->Show();
  qtui::TQtApplication::Flush();

  // The editor opens on the first target's quantity.
  auto& type = static_cast<TShotType&>(*list->Types(0));
  frame->Grid->SetFocus();
  // Section 1 is the one captioned "Quantities", where Qty was added as a to-mid field.
  list->Focus.SetColumn(1, type.Qty->ColIndex);
  frame->Grid->Invalidate();
  qtui::TQtApplication::Flush();
  qtui::TQtApplication::Flush();
  ui::TWinControl* editor = type.Qty->Editor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->Visible());
  auto* line = qobject_cast<QLineEdit*>(Renderer().WidgetOf(editor));
  ASSERT_TRUE(line);
  EXPECT_TRUE(line->isVisible());
  // The first target was loaded with 1.0 + 0; the editor shows it as "1", without the two decimals
  // set on the field.
  EXPECT_EQ(line->text().toStdString(), "1");
  const ui::TRect cell = list->Focus.CellRect;
  // A widget's geometry is relative to its parent, so this holds only while the editor lies in the
  // same coordinates as the grid's cells.
  EXPECT_EQ(line->geometry(), QRect(cell.Left, cell.Top, cell.Width(), cell.Height()));

  QImage grab = qtui::GrabForms(Renderer(), {form.get()});
  ASSERT_FALSE(grab.isNull());
  if (const char* path = std::getenv("BRUL_FROM_TO_SHOT")) {
    EXPECT_TRUE(grab.save(QString::fromUtf8(path), "PNG"));
  }

  // A click on "+ Add" of the second entry reaches the model through the widget.
  QWidget* gridWidget = Renderer().WidgetOf(frame->Grid);
  ASSERT_TRUE(gridWidget);
  TFromCombo* second = type.FromList().From(1);
  const ui::TRect buttons = frame->Grid->CellRect(2, second->AbsAddDeleteRow());
  ui::TRect add, del;
  // The button places come from the list's own layout of the cell, so the click follows the
  // buttons if that layout changes.
  list->ButtonRects({buttons.Left, buttons.Top, buttons.Right - 1, buttons.Bottom - 1}, add, del);
  const QPointF at(add.Left + 3, add.Top + 3);
  QMouseEvent press(QEvent::MouseButtonPress, at, gridWidget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  // sendEvent delivers at once, bypassing the event queue, so the press is handled before the
  // release is built.
  QApplication::sendEvent(gridWidget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, gridWidget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(gridWidget, &release);
  qtui::TQtApplication::Flush();
  // This entry was loaded with no targets, so a count of 1 comes from the click alone.
  EXPECT_EQ(second->ToCount(), 1);
  EXPECT_EQ(type.FromList().Current(), second);

  // The wheel moves the cursor down a row, into the next item.
  QWheelEvent wheel(QPointF(20, 20), gridWidget->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  // An angle delta of -120 is one notch of a common wheel, turned towards the user. The click left
  // the cursor on the first item's last entry, so one step down leaves that item.
  QApplication::sendEvent(gridWidget, &wheel);
  qtui::TQtApplication::Flush();
  EXPECT_EQ(list->CurrentType(), list->Types(1));
}

}  // namespace
