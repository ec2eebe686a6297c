/*
 * Checks the grid settings window by driving it as a user would and reading the result from the
 * grid it edits. A small in-memory dataset feeds a real grid, and SetGrid hands that grid to the
 * window, so a click, an edit or a drop shows up in column state such as sort order, visibility,
 * caption or position. The first group of tests calls the window's own click methods. The second
 * goes through its controls instead: mouse events at computed cell positions, inspector rows
 * picked by name, a timer fired by hand and drawing commands recorded on a canvas. Filters must be
 * in place before SetGrid, and the inspectors are read after a page has been shown.
 */
#include <gtest/gtest.h>

#include "core/ui/grid/grid_settings_dlg.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/drawing/canvas.h"

using namespace coreui;
using ui::TSortOrder;

namespace {

// Builds a grid over three fields, one text, one number and one date, because the rules under test
// differ by field type. The window starts without a grid, so each test can set filters or column
// state before it calls SetGrid. Entry indexes used by the tests follow the field order: 0 is
// CODE, 1 is QTY, 2 is DUE.
class GridSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows_.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
    rows_.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
    rows_.FieldDefs.Add("DUE", db::TFieldType::ftDate);
    // The field definitions must be complete before this call, which creates the dataset's fields
    // from them.
    rows_.CreateDataSet();
    source_.SetDataSet(&rows_);
    grid_ = ui::Create<ui::TDBGrid>(nullptr);
    grid_->SetDataSource(&source_);
    // Starting from an empty column list leaves exactly one default column for each field, which
    // the index-based clicks rely on.
    grid_->ClearColumns();
    grid_->CreateDefaultColumns();
    grid_->KeyFieldName = "CODE";
    form_ = ui::Create<TFrmGridSettings>(nullptr);
  }
  void TearDown() override {
    // The window goes first because it works on the grid; the grid goes before the dataset and
    // source, which are members and outlive TearDown.
    form_->Free();
    grid_->Free();
  }
  // Looks the column up afresh by field name, so it finds the right one even after a drag has
  // changed the column positions.
  ui::TGridColumn* Col(const char* field) { return grid_->ColumnByFieldName(field); }
  db::TMemData rows_;
  db::TDataSource source_;
  ui::TDBGrid* grid_ = nullptr;
  TFrmGridSettings* form_ = nullptr;
};

// The two filters work together: the list removes QTY and the callback removes DUE, so of three
// columns only CODE is offered.
TEST_F(GridSettingsTest, ExcludedFieldsAreNotOffered) {
  const std::vector<std::string> excluded = {"QTY"};
  // The window is given a pointer, not a copy, so the vector has to outlive its use by SetGrid.
  form_->ExcludedFields = &excluded;
  form_->OnFilterColumn = [](TFrmGridSettings&, ui::TGridColumn& column, bool& offered) {
    if (column.FieldName() == "DUE") offered = false;
  };
  form_->SetGrid(grid_);
  ASSERT_EQ(form_->OfferedCount(), 1);
  EXPECT_EQ(form_->Offered(0).Column, Col("CODE"));
}

// Plain clicks cycle a column from unsorted to ascending, to descending and back to unsorted.
// Entry numbers stand for the columns in field order, and hiding a column does not renumber them.
TEST_F(GridSettingsTest, SortAndVisibilityClicks) {
  form_->SetGrid(grid_);
  form_->UserClickSort(0);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soAscending);
  form_->UserClickSort(0);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soDescending);
  form_->UserClickSort(0);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soNone);
  form_->UserClickSort(0);
  // The column is ascending here, so a plain click would make it descending; with Ctrl held the
  // sort is dropped in one step.
  form_->UserClickSort(0, ui::ssCtrl);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soNone);

  // Hiding drops the sort; a hidden ungrouped column ignores sort clicks.
  form_->UserClickSort(1);
  // QTY was sorted by the click before, so this one click has to clear two things, the visibility
  // and the sort order.
  form_->UserClickVisible(1);
  EXPECT_FALSE(Col("QTY")->Visible());
  EXPECT_EQ(Col("QTY")->SortOrder(), TSortOrder::soNone);
  form_->UserClickSort(1);
  EXPECT_EQ(Col("QTY")->SortOrder(), TSortOrder::soNone);

  // A grouped column keeps its visibility and toggles its direction.
  Col("DUE")->SetGroupIndex(0);
  Col("DUE")->SetVisible(false);
  // DUE is hidden but grouped, so the visibility click is ignored while the sort clicks below
  // still work, the reverse of hidden, ungrouped QTY.
  form_->UserClickVisible(2);
  EXPECT_FALSE(Col("DUE")->Visible());
  form_->UserClickSort(2);
  EXPECT_EQ(Col("DUE")->SortOrder(), TSortOrder::soAscending);
  form_->UserClickSort(2);
  EXPECT_EQ(Col("DUE")->SortOrder(), TSortOrder::soDescending);

  // The caption edit goes to the grid column itself and leaves its field name alone, so Col still
  // finds it as CODE.
  form_->UserEditCaption(0, "Item");
  EXPECT_EQ(Col("CODE")->Caption(), "Item");
}

// CheckGroupPanel acts only on a change of ShowGroupPanel. The first call finds the panel as it
// was when the settings were shown and keeps the group; after the flag is flipped, the second call
// clears it.
TEST_F(GridSettingsTest, SwitchingGroupPanelRemovesGrouping) {
  form_->SetGrid(grid_);
  form_->ShowSettings();
  Col("CODE")->SetGroupIndex(0);
  form_->CheckGroupPanel();  // unchanged panel keeps the grouping
  EXPECT_EQ(grid_->GroupedColumns().size(), 1u);
  grid_->ShowGroupPanel = true;
  form_->CheckGroupPanel();
  EXPECT_TRUE(grid_->GroupedColumns().empty());
}

// A summary needs both a suitable field type and a key field on the grid. The footer follows the
// summaries: it appears with the first one and goes only when none is left.
TEST_F(GridSettingsTest, SummariesOnlyForKeyedNumberAndDateColumns) {
  form_->SetGrid(grid_);
  EXPECT_FALSE(form_->CanHaveSummary(*Col("CODE")));
  EXPECT_TRUE(form_->CanHaveSummary(*Col("QTY")));
  EXPECT_TRUE(form_->CanHaveSummary(*Col("DUE")));
  form_->SetColumnSummary(*Col("QTY"), ui::TSummaryKind::skSum);
  form_->SetColumnSummary(*Col("DUE"), ui::TSummaryKind::skMax);
  EXPECT_TRUE(grid_->ShowFooter);
  form_->SetColumnSummary(*Col("QTY"), ui::TSummaryKind::skNone);
  // DUE still has its maximum, so removing the sum from QTY must not take the footer away.
  EXPECT_TRUE(grid_->ShowFooter);
  form_->SetColumnSummary(*Col("DUE"), ui::TSummaryKind::skNone);
  EXPECT_FALSE(grid_->ShowFooter);

  // QTY was accepted above; without a key field the same column is refused, so the type alone is
  // not enough.
  grid_->KeyFieldName.clear();
  EXPECT_FALSE(form_->CanHaveSummary(*Col("QTY")));
}

}  // namespace

// ---- The window's controls: the grid inspector, the column list with its clicks and drags, the column
// properties panel, and the limited window.

#include "core/ui/grid/dx_grid_util.h"
#include "testing/ui/ui_script.h"

namespace {

// Collects captions in row order and skips hidden rows, so a comparison checks both which
// properties are offered and their order.
std::vector<std::string> ShownRows(ui::TInspector& inspector) {
  std::vector<std::string> out;
  for (int i = 0; i < inspector.RowCount(); ++i)
    if (inspector.Rows(i).Visible) out.push_back(inspector.Rows(i).Caption);
  return out;
}

// Searches by Name, not by the caption the user sees, and counts hidden rows too, so the index
// fits the inspector's own numbering. Returns -1 when no row has the name, which a test uses to
// show that a property is not listed.
int RowNamed(ui::TInspector& inspector, const std::string& name) {
  for (int i = 0; i < inspector.RowCount(); ++i)
    if (inspector.Rows(i).Name == name) return i;
  return -1;
}

// Reads one column of the list from top to bottom, so the result also shows the order of the
// entries.
std::vector<std::string> ListTexts(ui::TTreeList& list, int column) {
  std::vector<std::string> out;
  for (ui::TTreeListNode* n : list.AllNodes()) out.push_back(n->Texts(column));
  return out;
}

// The middle of a cell of the column list.
ui::TPoint CellPoint(ui::TTreeList& list, int row, int column) {
  // Adds up the widths of the columns to the left, then half of the target's own. With widths 100
  // and 60, column 1 gives 100 + 30 = 130. Vertically the point lies 2 pixels below the top of the
  // row, after the header and the rows above.
  int x = 0;
  for (int c = 0; c < column; ++c) x += list.Columns[static_cast<size_t>(c)].Width;
  return {x + list.Columns[static_cast<size_t>(column)].Width / 2, list.HeaderHeight + row * list.RowHeight + 2};
}

// Adds helpers that reach the window through mouse events on its column list, so hit testing and
// the drag timer take part in the tests.
class GridSettingsWindowTest : public GridSettingsTest {
 protected:
  // Presses and releases at the same point without firing the drag timer, so the window takes it
  // as a click and not as a drag.
  void Click(int row, int column, ui::TShiftState shift = 0) {
    const ui::TPoint p = CellPoint(*form_->tlColumns, row, column);
    form_->tlColumns->UserMouseDown(ui::TMouseButton::mbLeft, shift, p.X, p.Y);
    form_->tlColumns->UserMouseUp(ui::TMouseButton::mbLeft, shift, p.X, p.Y);
  }
  // Holds the button down and fires the timer by hand instead of waiting for its interval. No
  // release follows, so the drag is still active on return and the caller finishes it with a drop
  // or EndColumnDrag. A failed ASSERT here leaves only this helper, not the calling test.
  void StartDrag(int row) {
    const ui::TPoint p = CellPoint(*form_->tlColumns, row, TFrmGridSettings::clnColumn);
    form_->tlColumns->UserMouseDown(ui::TMouseButton::mbLeft, 0, p.X, p.Y);
    ASSERT_TRUE(form_->tmrDrag->Enabled());
    form_->tmrDrag->Fire();
    ASSERT_TRUE(form_->DraggingColumn());
  }
  // Reads the order from the grid's own columns, so it can be compared with the order shown in the
  // window's list.
  std::vector<std::string> GridOrder() {
    std::vector<std::string> out;
    for (int i = 0; i < grid_->ColumnCount(); ++i) out.push_back(grid_->Columns(i)->FieldName());
    return out;
  }
};

// Before SetGrid the best-fit button is disabled and the drag timer is idle. Once the page is
// shown, toggling an inspector row changes the grid straight away, with no separate apply step.
TEST_F(GridSettingsWindowTest, GridPageShowsTheListedPropertiesOnce) {
  EXPECT_EQ(form_->Caption(), "Customize Grid");
  EXPECT_EQ(form_->Width(), 513);
  EXPECT_FALSE(form_->btnBestFit->Enabled());
  EXPECT_EQ(form_->tmrDrag->Interval(), 250);
  EXPECT_FALSE(form_->tmrDrag->Enabled());
  form_->SetGrid(grid_);
  EXPECT_TRUE(form_->btnBestFit->Enabled());
  form_->ShowSettings();
  // Options and OptionsEx keep hidden rows; ReadOnly and RowHeight are not listed; the grid model has no
  // header font or colour.
  EXPECT_EQ(ShownRows(*form_->inspGrid),
            (std::vector<std::string>{"Show Group Panel", "Show Header", "Show Footer", "Show Grid Line", "Font",
                                      "Color", "Auto Column Width", "Auto Search"}));
  // The eight visible rows plus the two hidden ones, Options and OptionsEx.
  EXPECT_EQ(form_->inspGrid->RowCount(), 10);
  EXPECT_EQ(RowNamed(*form_->inspGrid, "ReadOnly"), -1);

  form_->inspGrid->UserToggleRow(RowNamed(*form_->inspGrid, "egoAutoWidth"));
  EXPECT_TRUE(grid_->AutoWidth);
  form_->inspGrid->UserToggleRow(RowNamed(*form_->inspGrid, "ShowHeader"));
  EXPECT_FALSE(grid_->ShowHeader);

  // Switching the group panel in the inspector removes the grouping at once.
  Col("CODE")->SetGroupIndex(0);
  form_->inspGrid->UserToggleRow(RowNamed(*form_->inspGrid, "ShowGroupPanel"));
  EXPECT_TRUE(grid_->ShowGroupPanel);
  EXPECT_TRUE(grid_->GroupedColumns().empty());

  // The colour answer has to be queued before the row button is clicked, because the click asks
  // for a colour while it runs.
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectColor(ui::clYellow);
  form_->inspGrid->UserClickRowButton(RowNamed(*form_->inspGrid, "Color"));
  EXPECT_EQ(grid_->Color(), ui::clYellow);

  form_->HideSettings();
  EXPECT_FALSE(form_->Visible());
  EXPECT_EQ(form_->inspGrid->RowCount(), 0);
}

// Both windows work on the same grid, so the differences in the rows they show come from the
// window class. The limited one leaves out the summary row even for QTY, a column the full window
// offers it for.
TEST_F(GridSettingsWindowTest, LimitedWindowOffersFewerProperties) {
  auto* limited = ui::Create<TFrmGridSettingsLimited>(nullptr);
  limited->SetGrid(grid_);
  limited->ShowColumnsPage();
  EXPECT_EQ(ShownRows(*limited->inspGrid),
            (std::vector<std::string>{"Show Grid Line", "Font", "Color", "Auto Column Width"}));
  limited->btnShowColPropsClick();
  limited->tlColumns->SetFocusedNode(limited->tlColumns->TopNodes(1));  // QTY could have a summary
  EXPECT_EQ(ShownRows(*limited->inspColumn), (std::vector<std::string>{"Width", "Header Alignment", "Alignment"}));

  form_->SetGrid(grid_);
  form_->ShowColumnsPage();
  form_->btnShowColPropsClick();
  form_->tlColumns->SetFocusedNode(form_->tlColumns->TopNodes(1));
  EXPECT_EQ(ShownRows(*form_->inspColumn),
            (std::vector<std::string>{"Summary Type", "Width", "Header Alignment", "Alignment"}));
  form_->tlColumns->SetFocusedNode(form_->tlColumns->TopNodes(0));  // CODE: text, no summary
  EXPECT_EQ(ShownRows(*form_->inspColumn), (std::vector<std::string>{"Width", "Header Alignment", "Alignment"}));
  EXPECT_EQ(form_->lblColumnName->Caption(), "CODE");
  // This window was created by the test, so TearDown does not free it; it must go while the grid
  // still exists.
  limited->Free();
}

// Follows one summary from the inspector edit to the column's footer kind, the footer's visibility
// and the grid's summary item, then back to none.
TEST_F(GridSettingsWindowTest, SummaryTypeInTheColumnInspectorReachesTheFooter) {
  form_->SetGrid(grid_);
  form_->ShowColumnsPage();
  EXPECT_FALSE(form_->inspColumn->Visible());
  form_->btnShowColProps->UserClick();
  EXPECT_TRUE(form_->inspColumn->Visible());
  EXPECT_GT(form_->pnlColProps->Width(), TFrmGridSettings::ColPropsMinWidth);
  // The column inspector shows whichever node has the focus, so QTY must be focused before its
  // rows are edited.
  form_->tlColumns->UserFocusNode(form_->tlColumns->TopNodes(1));
  ASSERT_EQ(form_->InspectedColumn(), Col("QTY"));
  const int summary = RowNamed(*form_->inspColumn, "SummaryFooterType");
  form_->inspColumn->UserEditRow(summary, "Sum");
  EXPECT_EQ(Col("QTY")->FooterKind, ui::TSummaryKind::skSum);
  EXPECT_TRUE(grid_->ShowFooter);
  ASSERT_NE(TDxGridUtil::FindSummaryItem(*grid_, "QTY"), nullptr);
  EXPECT_EQ(TDxGridUtil::FindSummaryItem(*grid_, "QTY")->Kind, ui::TSummaryKind::skSum);
  form_->inspColumn->UserEditRow(RowNamed(*form_->inspColumn, "Width"), "90");
  EXPECT_EQ(Col("QTY")->Width(), 90);

  // The last summary set to none hides the footers and empties the group.
  form_->inspColumn->UserEditRow(RowNamed(*form_->inspColumn, "SummaryFooterType"), "None");
  EXPECT_FALSE(grid_->ShowFooter);
  EXPECT_TRUE(TDxGridUtil::GetDefaultSummaryItems(*grid_).empty());

  form_->btnHideColProps->UserClick();
  EXPECT_EQ(form_->pnlColProps->Width(), TFrmGridSettings::ColPropsMinWidth);
  EXPECT_FALSE(form_->inspColumn->Visible());
}

// Each click is checked twice, on the grid column and, for sort and visibility, on the text kept
// in the list node.
TEST_F(GridSettingsWindowTest, ColumnListClicksAndCaptionEdits) {
  form_->SetGrid(grid_);
  form_->ShowColumnsPage();
  EXPECT_EQ(ListTexts(*form_->tlColumns, TFrmGridSettings::clnColumn),
            (std::vector<std::string>{"CODE", "QTY", "DUE"}));
  Click(0, TFrmGridSettings::clnSort);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soAscending);
  EXPECT_EQ(form_->tlColumns->TopNodes(0)->Texts(TFrmGridSettings::clnSort), "Up");
  Click(0, TFrmGridSettings::clnSort, ui::ssCtrl);
  EXPECT_EQ(Col("CODE")->SortOrder(), TSortOrder::soNone);
  Click(1, TFrmGridSettings::clnVisible);
  EXPECT_FALSE(Col("QTY")->Visible());
  EXPECT_EQ(form_->tlColumns->TopNodes(1)->Texts(TFrmGridSettings::clnVisible), "F");

  // Only the Caption column takes typing.
  form_->tlColumns->UserEditNode(form_->tlColumns->TopNodes(2), TFrmGridSettings::clnCaption, "Due Date");
  EXPECT_EQ(Col("DUE")->Caption(), "Due Date");
  form_->tlColumns->UserEditNode(form_->tlColumns->TopNodes(2), TFrmGridSettings::clnColumn, "X");
  EXPECT_EQ(form_->tlColumns->TopNodes(2)->Texts(TFrmGridSettings::clnColumn), "DUE");

  // Sort numbers count the grouped columns first.
  grid_->AllowSort = true;
  Col("DUE")->SetGroupIndex(0);
  Col("DUE")->SetSortOrder(TSortOrder::soAscending);
  Col("CODE")->SetSortOrder(TSortOrder::soDescending);
  EXPECT_EQ(form_->SortNumber(*Col("DUE")), 1);
  // One is added for the grouped column ahead of it and one because the numbers start at 1. With a
  // SortIndex of 0, CODE gets 2, right after the 1 of DUE.
  EXPECT_EQ(form_->SortNumber(*Col("CODE")), Col("CODE")->SortIndex() + 2);
  EXPECT_EQ(form_->SortNumber(*Col("QTY")), 0);
}

// What a cell of the column list shows: the Sort cell of a sorted column an arrow pointing its way with its
// number when the grid sorts by several columns, the Visible cell a check box ticked for a visible column;
// neither shows the flag or direction as a word.
TEST_F(GridSettingsWindowTest, TheColumnListDrawsSortArrowsWithNumbersAndVisibilityBoxes) {
  // Several sorted columns must be allowed before the orders are set, since both CODE and DUE have
  // to stay sorted for this test.
  grid_->MultiSort = true;
  Col("QTY")->SetVisible(false);
  Col("CODE")->SetSortOrder(TSortOrder::soDescending);
  Col("DUE")->SetSortOrder(TSortOrder::soAscending);
  form_->SetGrid(grid_);
  form_->ShowColumnsPage();
  // Tallies what one cell painted, so the checks do not depend on exact coordinates.
  struct Drawn {
    int checkMarks = 0, arrowsUp = 0, arrowsDown = 0;
    std::vector<std::string> texts;
  };
  auto draw = [&](int row, int column) {
    ui::TCanvas canvas;
    const ui::TRect rect{0, 0, 40, 18};
    // A false result means the window painted the cell itself and the list should not draw its
    // default text over it.
    EXPECT_FALSE(form_->tlColumns->CustomDrawCell(form_->tlColumns->TopNodes(row), column, canvas, rect))
        << "the cell is drawn by the screen";
    Drawn d;
    for (const ui::TCanvasCommand& c : canvas.Commands()) {
      if (c.Op == ui::TCanvasOp::TextRect) d.texts.push_back(c.Text);
      if (c.Op != ui::TCanvasOp::Polygon) continue;
      // Shapes are told apart by their number of points: six for a check mark, three for an arrow.
      if (c.Points.size() == 6) ++d.checkMarks;
      // The first point is taken as the arrow's tip. Y grows downwards, so a tip at 5 with a base
      // at 10 points up.
      if (c.Points.size() == 3) ++(c.Points[0].Y < c.Points[1].Y ? d.arrowsUp : d.arrowsDown);

    }
    return d;
  };
  const struct {
    int row;
    int checkMarks;
  } visibility[] = {{0, 1}, {1, 0}, {2, 1}};  // CODE, QTY hidden, DUE
  for (const auto& c : visibility) {
    SCOPED_TRACE(c.row);
    Drawn d = draw(c.row, TFrmGridSettings::clnVisible);
    EXPECT_EQ(d.checkMarks, c.checkMarks);
    EXPECT_TRUE(d.texts.empty());
  }
  Drawn code = draw(0, TFrmGridSettings::clnSort), due = draw(2, TFrmGridSettings::clnSort);
  EXPECT_EQ(code.arrowsDown, 1);
  EXPECT_EQ(code.texts, (std::vector<std::string>{std::to_string(form_->SortNumber(*Col("CODE")))}));
  EXPECT_EQ(due.arrowsUp, 1);
  EXPECT_EQ(due.texts, (std::vector<std::string>{std::to_string(form_->SortNumber(*Col("DUE")))}));
  EXPECT_NE(code.texts, due.texts);
  Drawn qty = draw(1, TFrmGridSettings::clnSort);
  EXPECT_EQ(qty.arrowsUp + qty.arrowsDown, 0);
  EXPECT_TRUE(qty.texts.empty());

  grid_->MultiSort = false;  // one sorted column at a time: the arrow alone
  Drawn single = draw(2, TFrmGridSettings::clnSort);
  EXPECT_EQ(single.arrowsUp, 1);
  // An empty text command is accepted here; what must not appear is a sort number.
  for (const std::string& t : single.texts) EXPECT_EQ(t, "");
}

// The flag passed to a drop means before the target when true and after it when false. Refused
// drops leave the drag running, which is why one StartDrag serves three drop attempts.
TEST_F(GridSettingsWindowTest, DraggingEntriesReordersTheGrid) {
  form_->SetGrid(grid_);
  form_->ShowColumnsPage();
  // A click released before the timer is no drag.
  const ui::TPoint p = CellPoint(*form_->tlColumns, 0, TFrmGridSettings::clnColumn);
  form_->tlColumns->UserMouseDown(ui::TMouseButton::mbLeft, 0, p.X, p.Y);
  form_->tlColumns->UserMouseUp(ui::TMouseButton::mbLeft, 0, p.X, p.Y);
  EXPECT_FALSE(form_->DraggingColumn());
  // With no drag in progress a drop is refused and the order stays as it was.
  EXPECT_FALSE(form_->DropOnColumnList(2, false));

  StartDrag(0);
  EXPECT_FALSE(form_->DropOnColumnList(1, true));   // right after itself: no change
  EXPECT_FALSE(form_->DropOnColumnList(0, false));
  EXPECT_TRUE(form_->DropOnColumnList(2, false));   // below the last
  EXPECT_EQ(GridOrder(), (std::vector<std::string>{"QTY", "DUE", "CODE"}));
  EXPECT_EQ(ListTexts(*form_->tlColumns, TFrmGridSettings::clnColumn),
            (std::vector<std::string>{"QTY", "DUE", "CODE"}));
  EXPECT_FALSE(form_->DraggingColumn());

  // Dropped on a header, a hidden column shows again.
  Col("CODE")->SetVisible(false);
  // CODE was moved to the end above, so its entry is now row 2.
  StartDrag(2);
  EXPECT_TRUE(form_->DropOnGridHeader(*Col("QTY"), true));
  EXPECT_EQ(GridOrder(), (std::vector<std::string>{"CODE", "QTY", "DUE"}));
  EXPECT_TRUE(Col("CODE")->Visible());
  StartDrag(0);
  EXPECT_FALSE(form_->DropOnGridHeader(*Col("QTY"), true));  // beside itself
  // The refused drop did not finish the drag, so it is ended explicitly.
  form_->EndColumnDrag();
  EXPECT_FALSE(form_->DraggingColumn());
}

}  // namespace
