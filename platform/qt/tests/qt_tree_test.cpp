// Trees rendered in tree widgets: lazy children, check trees and dragging through the mouse.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTest>
#include <QTreeWidget>

#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tree_peers.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/application.h"
#include "platform/ui/grids/tree_view.h"

namespace qtui {
namespace {

using testing_qt::Renderer;

// Checks that a model tree and the QTreeWidget showing it stay in step, in both directions. Tests
// put a control on the shared form with Add, call Show to get its widget, then act on one side and
// read the other. Flush comes between a change and the checks that depend on pending work, and
// items are found by their text, again after a change where the old pointer might no longer hold.
class QtTreeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form_.reset(ui::Create<ui::TForm>(nullptr));
    form_->SetBounds(0, 0, 300, 400);
  }
  // The form goes first and the flush second, so that whatever its destruction leaves pending is
  // dealt with before the next test builds its own form.
  void TearDown() override {
    form_.reset();
    TQtApplication::Flush();
  }
  // The control fills whatever room the form has left, so a control aligned to an edge, like the
  // label in the cursor test, can share the form with it.
  template <class T>
  T* Add() {
    auto* c = new T(form_.get());
    c->SetParent(form_.get());
    c->SetAlign(ui::TAlign::alClient);
    return c;
  }
  // Returns null when the control's widget is not a QTreeWidget, which is why callers assert the
  // result.
  QTreeWidget* Show(ui::TControl* tree) {
    form_->Show();
    TQtApplication::Flush();
    return qobject_cast<QTreeWidget*>(Renderer().WidgetOf(tree));
  }
  // Searches the first column at every depth, collapsed branches included, and returns the first
  // match or null. Texts in a test therefore have to be unique for the right item to come back.
  static QTreeWidgetItem* Find(QTreeWidget* view, const QString& text) {
    auto items = view->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    return items.isEmpty() ? nullptr : items.front();
  }
  ui::TOwned<ui::TForm> form_;
};

TEST_F(QtTreeTest, ExpandingALazyNodeAsksTheModelForItsChildren) {
  auto* tree = Add<ui::TTreeView>();
  ui::TTreeNode* parts = tree->AddChild(nullptr, "Parts");
  parts->SetHasChildren(true);
  int asked = 0;
  tree->OnExpanding = [&](ui::TComponent*, ui::TTreeNode* node, bool& allow) {
    ++asked;
    // Children are added only while the node is empty, so a second expansion would not add Bolt
    // and Nut twice.
    if (node->Count() == 0) {
      tree->AddChild(node, "Bolt");
      tree->AddChild(node, "Nut");
    }
    allow = true;
  };
  QTreeWidget* view = Show(tree);
  ASSERT_TRUE(view);
  QTreeWidgetItem* item = Find(view, "Parts");
  ASSERT_TRUE(item);
  EXPECT_EQ(item->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator) << "an expander before the children exist";
  view->setFocus();
  // The click selects Parts, and the Right key below acts on the selected node; without it the key
  // would have no known target.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(item).center());
  EXPECT_EQ(tree->Selected(), parts);
  QTest::keyClick(view, Qt::Key_Right);  // the model's key handling expands
  TQtApplication::Flush();
  // Exactly one question: mirroring the expanded state into the widget must not send the model a
  // second expand request.
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(parts->Expanded());
  item = Find(view, "Parts");
  ASSERT_TRUE(item);
  EXPECT_TRUE(item->isExpanded());
  EXPECT_EQ(item->childCount(), 2);
  EXPECT_TRUE(Find(view, "Nut"));
}

TEST_F(QtTreeTest, DraggingANodeOntoAnotherRunsTheModelsDragEvents) {
  auto* tree = Add<ui::TTreeView>();
  ui::TTreeNode* bolt = tree->AddChild(nullptr, "Bolt");
  ui::TTreeNode* box = tree->AddChild(nullptr, "Box");
  tree->DragModeAutomatic = true;
  std::vector<std::string> events;
  tree->OnDragOver = [&](ui::TComponent*, ui::TComponent*, int x, int y, ui::TDragState, bool& accept) {
    // Only Box is a valid target. The handler receives tree coordinates and turns them into a node
    // itself, as the drop handler does.
    accept = tree->GetNodeAt(x, y) == box;
    events.push_back("over");
  };
  tree->OnDragDrop = [&](ui::TComponent*, ui::TComponent*, int x, int y) {
    events.push_back("drop on " + tree->GetNodeAt(x, y)->Text());
    // The tree only reports the drop; moving the node is the handler's work, and the widget is
    // expected to follow that model change.
    bolt->MoveTo(box, ui::TNodeAttachMode::naAddChild);
  };
  QTreeWidget* view = Show(tree);
  QPoint from = view->visualItemRect(Find(view, "Bolt")).center();
  QPoint to = view->visualItemRect(Find(view, "Box")).center();
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
  QTest::mouseMove(view->viewport(), to);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
  TQtApplication::Flush();
  // The whole list is compared, so a repeated drag-over for the single mouse move, or a drop
  // reported before it, would fail.
  EXPECT_EQ(events, (std::vector<std::string>{"over", "drop on Box"}));
  EXPECT_EQ(bolt->Parent(), box);
  QTreeWidgetItem* moved = Find(view, "Bolt");
  // A top-level item has a null parent, so this must hold before the parent's text is read.
  ASSERT_TRUE(moved && moved->parent());
  EXPECT_EQ(moved->parent()->text(0), "Box") << "the widget shows the model's new tree";
}

TEST_F(QtTreeTest, CheckingAParentInACheckTreeChecksItsChildrenInModelAndWidget) {
  auto* tree = Add<ui::TCheckTree>();
  ui::TTreeNode* all = tree->AddChild(nullptr, "All");
  ui::TTreeNode* a = tree->AddChild(all, "A");
  tree->AddChild(all, "B");
  all->Expand();
  int checked = 0;
  tree->OnChecked = [&](ui::TComponent*, ui::TTreeNode*) { ++checked; };
  QTreeWidget* view = Show(tree);
  QTreeWidgetItem* item = Find(view, "All");
  ASSERT_TRUE(item);
  // The change starts in the widget, goes to the model, which checks A and B under the parent, and
  // comes back to the widget as B's tick.
  item->setCheckState(0, Qt::Checked);  // what Qt does when the person clicks the check box
  TQtApplication::Flush();
  EXPECT_EQ(all->CheckState(), ui::TCheckBoxState::cbChecked);
  EXPECT_EQ(a->CheckState(), ui::TCheckBoxState::cbChecked);
  // A lower bound, because the test leaves open whether the children are announced as well as the
  // parent.
  EXPECT_GE(checked, 1);
  EXPECT_EQ(Find(view, "B")->checkState(0), Qt::Checked);
}

TEST_F(QtTreeTest, ATreeListShowsColumnsAndFocusesNodesThroughTheModel) {
  auto* list = Add<ui::TTreeList>();
  list->AddColumn("Item", {}, 120);
  list->AddColumn("Qty", {}, 60);
  ui::TTreeListNode* top = list->AddRoot();
  top->SetValue(0, base::Variant(std::string("Frame")));
  top->SetValue(1, base::Variant(2));
  ui::TTreeListNode* child = top->AddChild();
  child->SetValue(0, base::Variant(std::string("Tube")));
  child->SetValue(1, base::Variant(4));
  // A child of a collapsed node has an empty visual rectangle, so without this the click on Tube
  // would have no row to land on.
  top->Expand();
  QTreeWidget* view = Show(list);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->columnCount(), 2);
  EXPECT_EQ(view->headerItem()->text(1), "Qty");
  QTreeWidgetItem* tube = Find(view, "Tube");
  ASSERT_TRUE(tube);
  EXPECT_EQ(tube->text(1), "4");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(tube).center());
  EXPECT_EQ(list->FocusedNode(), child);
}

TEST_F(QtTreeTest, ARightClickReachesTheModelAsAMouseDownBeforeItsContextMenu) {
  auto* list = Add<ui::TTreeList>();
  list->AddColumn("Item", {}, 120);
  list->AddRoot()->SetValue(0, base::Variant(std::string("Frame")));
  std::vector<std::string> heard;
  list->OnMouseDown = [&](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int, int) {
    heard.push_back(button == ui::TMouseButton::mbRight ? "right down" : "other down");
  };
  list->OnContextPopup = [&](ui::TComponent*, ui::TPoint, bool& handled) {
    heard.push_back("context");
    // Marks the popup as dealt with by the handler.
    handled = true;
  };
  QTreeWidget* view = Show(list);
  ASSERT_TRUE(view);
  QTreeWidgetItem* frame = Find(view, "Frame");
  ASSERT_TRUE(frame);
  const QPoint at = view->visualItemRect(frame).center();
  QTest::mousePress(view->viewport(), Qt::RightButton, {}, at);
  // QTest's press sends only the mouse event, so the context menu event is built by hand, with the
  // same point given in viewport and in global coordinates. The exact list below also shows that
  // this event does not make the model hear a second mouse down.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
  QApplication::sendEvent(view->viewport(), &menu);
  QTest::mouseRelease(view->viewport(), Qt::RightButton, {}, at);
  EXPECT_EQ(heard, (std::vector<std::string>{"right down", "context"}));
}

TEST_F(QtTreeTest, AHeaderPressSortsTheModelAndAShadedLineKeepsItsColour) {
  auto* list = Add<ui::TTreeList>();
  list->AddColumn("Item", {}, 120);
  list->AddColumn("Qty", {}, 60);
  list->HeaderSort = true;
  // The values are chosen to tell number order from text order: sorted as numbers 9 comes before
  // 10, while as text "10" comes before "9" and the rows would not move.
  for (int qty : {10, 9}) {
    ui::TTreeListNode* node = list->AddRoot();
    node->SetValue(0, base::Variant("Q" + std::to_string(qty)));
    node->SetValue(1, base::Variant(qty));
  }
  // Set on the Q10 node while it is first. After the sort that node is second, so finding lime on
  // row 1 shows that the colour belongs to the node and not to the position.
  list->TopNodes(0)->Color = ui::clLime;
  QTreeWidget* view = Show(list);
  ASSERT_TRUE(view);
  QHeaderView* header = view->header();
  // Section positions are relative to the header's viewport, so the click goes there and not to
  // the header itself; 10 pixels in keeps it off the section's left edge.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                    QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
  TQtApplication::Flush();
  EXPECT_EQ(list->SortColumn, 1);
  EXPECT_EQ(list->TopNodes(0)->Texts(0), "Q9");
  EXPECT_EQ(view->topLevelItem(0)->text(0), "Q9");
  EXPECT_EQ(header->sortIndicatorSection(), 1);
  EXPECT_EQ(view->topLevelItem(1)->background(0).color(), QColor(0, 255, 0));
}

TEST_F(QtTreeTest, APreviewLineRunsUnderTheRowAcrossItsColumnsInItsColour) {
  auto* list = Add<ui::TTreeList>();
  list->AddColumn("Name", {}, 100);
  list->AddColumn("Path", {}, 100);
  ui::TTreeListNode* node = list->AddRoot();
  node->SetValue(0, base::Variant(std::string("Manuals")));
  // Long enough to run past the first 100-pixel column, so part of it has to appear under the
  // second column, which has no value of its own.
  node->PreviewText = "MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM";
  QTreeWidget* view = Show(list);
  ASSERT_TRUE(view);
  // Measured before the preview is switched on, as the base for the height check below.
  const int plainHeight = view->visualItemRect(Find(view, "Manuals")).height();
  list->ShowPreview = true;
  list->PreviewColor = ui::clBlue;
  list->PreviewChanged();
  TQtApplication::Flush();
  QTreeWidgetItem* item = Find(view, "Manuals");
  ASSERT_TRUE(item);
  const QRect row = view->visualItemRect(item);
  EXPECT_EQ(row.height(), plainHeight + list->PreviewHeight);
  const QImage image = view->viewport()->grab().toImage();
  const qreal scale = image.devicePixelRatio();
  // Blue text in the preview band of each column, none on the row's own line.
  auto bluePixels = [&](int left, int right, int top, int bottom) {
    int count = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x) {
        // Loops run in logical pixels while the grabbed image is in device pixels: at a ratio of
        // 2, point (50, 10) is read at (100, 20).
        const QColor c = image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
        // The limits leave room for blurred glyph edges, yet white does not count, as its red and
        // green are far above 110.
        if (c.blue() > 150 && c.red() < 110 && c.green() < 110) ++count;
      }
    return count;
  };
  // QRect's bottom is the last row inside the rectangle, hence the + 1. With a row from 0 to 39
  // and a preview height of 20, the band starts at 39 - 20 + 1 = 20.
  const int previewTop = row.bottom() - list->PreviewHeight + 1;
  const int second = view->header()->sectionViewportPosition(1);
  EXPECT_GT(bluePixels(0, second, previewTop, row.bottom()), 0);
  EXPECT_GT(bluePixels(second, second + 100, previewTop, row.bottom()), 0);
  EXPECT_EQ(bluePixels(0, second + 100, row.top(), previewTop), 0);
}

// A drawing handler that only sets the canvas's font colour, leaving the drawing to the tree, colours the node's
// text; the other nodes keep the window text colour.
TEST_F(QtTreeTest, AFontColourTheDrawingHandlerSetsColoursTheDefaultDrawing) {
  auto* tree = Add<ui::TCheckTree>();
  tree->AddChild(nullptr, "MMMM plain");
  tree->AddChild(nullptr, "MMMM red");
  tree->OnCustomDrawItem = [](ui::TTreeView&, ui::TCanvas& canvas, ui::TTreeNode* node, bool&) {
    if (node->Text() == "MMMM red") canvas.Font.Color = ui::clRed;
  };
  QTreeWidget* view = Show(tree);
  ASSERT_TRUE(view);
  const QImage image = view->viewport()->grab().toImage();
  const qreal scale = image.devicePixelRatio();
  auto redPixels = [&](const char* text) {
    QTreeWidgetItem* item = Find(view, text);
    // -1 satisfies neither the check for more than 0 nor the one for exactly 0, so a missing item
    // cannot pass as one without red.
    if (!item) return -1;
    const QRect row = view->visualItemRect(item);
    int count = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.left(); x <= row.right(); ++x) {
        const QColor c = image.pixelColor(static_cast<int>(x * scale), static_cast<int>(y * scale));
        if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++count;
      }
    return count;
  };
  EXPECT_GT(redPixels("MMMM red"), 0);
  EXPECT_EQ(redPixels("MMMM plain"), 0);
}

// The mouse cursor a control asks for shows over its widget (a tree's rows, a label), also when it changes
// after the window shows, and goes when the control asks for the default again.
TEST_F(QtTreeTest, AControlsCursorShowsOverItsWidget) {
  auto* link = new ui::TLabel(form_.get());
  link->SetParent(form_.get());
  link->SetAlign(ui::TAlign::alTop);
  link->SetCaption("www.example");
  link->SetCursor(ui::crHandPoint);
  auto* tree = Add<ui::TTreeView>();
  tree->AddChild(nullptr, "Task");
  QTreeWidget* view = Show(tree);
  ASSERT_TRUE(view);
  QWidget* label = Renderer().WidgetOf(link);
  ASSERT_TRUE(label);
  EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor);
  // The attribute tells whether the widget has a cursor of its own. Reading the shape alone could
  // not separate an arrow set explicitly from one that is merely inherited.
  EXPECT_FALSE(view->viewport()->testAttribute(Qt::WA_SetCursor));
  tree->SetCursor(ui::crHandPoint);
  TQtApplication::Flush();
  // The rows are drawn in the viewport, a child widget of the view, so the cursor is checked
  // there.
  EXPECT_EQ(view->viewport()->cursor().shape(), Qt::PointingHandCursor);
  tree->SetCursor(ui::crDefault);
  TQtApplication::Flush();
  EXPECT_FALSE(view->viewport()->testAttribute(Qt::WA_SetCursor));
}

// The screen's cursor, the hourglass of a busy screen, shows over every window while it is set.
TEST_F(QtTreeTest, TheHourglassOfABusyScreenShowsUntilItsWorkEnds) {
  Show(Add<ui::TTreeView>());
  // The override cursor belongs to the whole application, so one left over from elsewhere would
  // spoil the checks that follow.
  ASSERT_EQ(QApplication::overrideCursor(), nullptr);
  {
    // The inner block sets the guard's lifetime: its destructor runs at the closing brace, and the
    // cursor must be gone right after it.
    ui::TCursorGuard busy;
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The caption column is as wide as its longest caption, so none is cut short, and leaves the values room.
TEST_F(QtTreeTest, AnInspectorsCaptionsReadWholeBesideTheirValues) {
  form_->SetBounds(0, 0, 600, 400);
  auto* inspector = Add<ui::TInspector>();
  const std::vector<std::string> captions = {"Job Header", "Both Prices & Costs", "Service charges and their taxes",
                                             "A caption far longer than any inspector is wide enough to show"};
  for (size_t i = 0; i < captions.size(); ++i) {
    ui::TInspectorRow row;
    row.Name = "row" + std::to_string(i);
    row.Caption = captions[i];
    row.Kind = i == 0 ? ui::TInspectorRowKind::irCategory : ui::TInspectorRowKind::irCheck;
    row.CheckedValue = "True";
    row.UncheckedValue = "False";
    row.Value = base::Variant(std::string("True"));
    // Only the first three captions become rows now; the over-long fourth waits until the column
    // has been checked at its natural width.
    if (i < 3) inspector->AddRow(row);
  }
  QTreeWidget* view = Show(inspector);
  ASSERT_TRUE(view);
  for (const char* caption : {"Both Prices & Costs", "Service charges and their taxes"}) {
    QTreeWidgetItem* item = Find(view, caption);
    ASSERT_TRUE(item) << caption;
    // Measured in the item's own font, since another font would give a width unrelated to what is
    // drawn.
    const int needed = QFontMetrics(item->font(0)).horizontalAdvance(caption);
    EXPECT_GE(view->columnWidth(0), needed) << caption << " is cut short";
  }
  // The caption column may take at most two thirds: in a viewport 600 pixels wide that is 400,
  // leaving 200 for the values.
  EXPECT_LE(view->columnWidth(0), view->viewport()->width() * 2 / 3);

  // A copy of an existing check row, so it brings its kind and values along and only the name and
  // caption need changing.
  ui::TInspectorRow longer = inspector->Rows(1);
  longer.Name = "row3";
  longer.Caption = captions[3];
  inspector->AddRow(longer);
  TQtApplication::Flush();
  EXPECT_LE(view->columnWidth(0), view->viewport()->width() * 2 / 3) << "the values keep their third";
  EXPECT_GT(view->viewport()->width() - view->columnWidth(0), 50);
}

// A check row ticks by the grid's rule: a stored "t " or a boolean true shows ticked, as the row's model takes it,
// so that a click on the tick always turns it the other way from what is shown.
TEST_F(QtTreeTest, AnInspectorsCheckRowsShowTheTickTheirValueStandsFor) {
  form_->SetBounds(0, 0, 600, 400);
  auto* inspector = Add<ui::TInspector>();
  // Each pair holds a stored value and whether it should show ticked. Trailing blanks, real
  // booleans and an empty string are covered besides plain T and F.
  const std::vector<std::pair<base::Variant, bool>> cases = {
      {base::Variant(std::string("T")), true},  {base::Variant(std::string("t ")), true},
      {base::Variant(true), true},              {base::Variant(std::string("F")), false},
      {base::Variant(std::string("")), false},  {base::Variant(false), false}};
  for (size_t i = 0; i < cases.size(); ++i) {
    ui::TInspectorRow row;
    row.Name = "row" + std::to_string(i);
    row.Caption = "Flag " + std::to_string(i);
    row.Kind = ui::TInspectorRowKind::irCheck;
    row.Value = cases[i].first;
    inspector->AddRow(row);
  }
  QTreeWidget* view = Show(inspector);
  ASSERT_TRUE(view);
  for (size_t i = 0; i < cases.size(); ++i) {
    const int index = static_cast<int>(i);
    QTreeWidgetItem* item = Find(view, QString("Flag %1").arg(i));
    ASSERT_TRUE(item);
    // Column 1 holds the value and its tick; column 0 is the caption by which the item was found.
    EXPECT_EQ(item->checkState(1) == Qt::Checked, cases[i].second) << "Flag " << i;
    EXPECT_EQ(inspector->RowTicked(index), cases[i].second) << "Flag " << i;
    inspector->UserToggleRow(index);
    // The toggle writes the opposite of the shown state as text, whatever form the value had: "t "
    // and boolean true both become "F", while an empty string becomes "T".
    EXPECT_EQ(inspector->RowValue(index).AsString(), cases[i].second ? "F" : "T") << "Flag " << i;
  }
}

}  // namespace
}  // namespace qtui
