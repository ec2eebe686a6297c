/*
 * Drives a data grid through its public calls and simulated keys, clicks and typing, and checks
 * rows, summaries, colours, focus and what reaches the dataset. The first fixture binds a grid to
 * a live server query of 10,000 rows, so paging, grouping, filtering and sorting are compared with
 * figures worked out by hand or by separate SQL. The second puts a grid on a shown form over an
 * in-memory table, because the in-place editor and the selection colours depend on the active
 * control. Both keep a dataset, a source and a grid in that chain: moving in the grid moves the
 * dataset's cursor, and edits of the dataset show in the grid. One test uses a grid that has no
 * dataset and keeps its rows itself.
 */
#include <gtest/gtest.h>

#include "platform/ui/model/text_metrics.h"

#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/display_format.h"
#include "platform/ui/grids/grid.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace ui {
namespace {

// 10,000 stock rows made on the server: QTY = ID mod 100, COST = ID / 4 exactly, WHS one of three.
class GridTest : public testing_support::DbTest {
 protected:
  // The table is filled before the query opens, and the grid is bound first, so opening is what
  // brings it its rows. No test here creates columns for the bound grid; they come from the six
  // fields of the select. In the height, 20 is the header and 18 one row.
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate(
        "CREATE TABLE STK (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(20), WHS VARCHAR(10), QTY INTEGER, "
        "COST NUMERIC(18,4), PRICE DOUBLE PRECISION)");
    // For example ID 100 becomes code IT00100 in EAST (100 mod 3 = 1) with QTY 0, and ID 99 is in
    // MAIN with QTY 99. Many expected values below are derived from these formulas, so changing
    // one means working out those figures again.
    Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 10000) DO BEGIN "
        "INSERT INTO STK VALUES (:I, 'IT' || LPAD(:I, 5, '0'), CASE MOD(:I, 3) WHEN 0 THEN 'MAIN' WHEN 1 THEN 'EAST' "
        "ELSE 'WEST' END, MOD(:I, 100), :I / 4.0, :I * 0.1); I = I + 1; END END");
    query.SQL = "SELECT ID, CODE, WHS, QTY, COST, PRICE FROM STK ORDER BY ID";
    query.RequestLive = true;
    source.SetDataSet(&query);
    grid->SetDataSource(&source);
    grid->SetHeight(20 + 18 * 10);  // ten rows a page
    query.Open();
  }
  // Returns the first field of the first row of a select. It runs in a query of its own, so the
  // cursor and the fetched count of the fixture's query stay as they are, and the server's figure
  // is independent of the grid's own summing.
  base::Variant ServerValue(const std::string& select) {
    db::TQuery q;
    q.SQL = select;
    q.Open();
    return q.Fields(0).Value();
  }
  // Members are destroyed in reverse order: the grid goes first, then the source, then the query,
  // so neither the grid nor the source outlives what it was bound to. Keep this order.
  db::TQuery query;
  db::TDataSource source;
  TOwned<TDBGrid> grid{new TDBGrid};
};

TEST_F(GridTest, OpensOnItsFirstPageWithoutReadingEveryRow) {
  auto rows = grid->VisibleRows();
  EXPECT_EQ(rows.size(), 10u);
  EXPECT_FALSE(query.AllFetched());
  EXPECT_LT(query.FetchedCount(), 10000);
  // View rows count from 0 and IDs from 1, so without sorting or groups row 9 is ID 10.
  EXPECT_EQ(grid->CellText(9, grid->ColumnByFieldName("CODE")), "IT00010");
  // Page Down moves the focus by the ten rows of a page, from row 0 to row 10, and takes the
  // dataset's cursor along to ID 11. The window scrolls just far enough to show row 10 at the
  // bottom: rows 1 to 10, so the top row is 1.
  grid->UserKey(vk::Next);
  EXPECT_EQ(grid->FocusedRow(), 10);
  EXPECT_EQ(query.FieldByName("ID").AsInteger(), 11);
  EXPECT_EQ(grid->TopRow(), 1);
  EXPECT_FALSE(query.AllFetched());
}

TEST_F(GridTest, FooterSummariesOverTenThousandRows) {
  struct Case {
    const char* field;
    TSummaryKind kind;
    const char* format;
    const char* sql;
  } cases[] = {{"QTY", TSummaryKind::skSum, "", "SELECT SUM(QTY) FROM STK"},
               {"COST", TSummaryKind::skSum, "#,##0.00", "SELECT SUM(COST) FROM STK"},
               {"PRICE", TSummaryKind::skAverage, "0.0000", "SELECT AVG(PRICE) FROM STK"},
               {"QTY", TSummaryKind::skMax, "", "SELECT MAX(QTY) FROM STK"},
               {"CODE", TSummaryKind::skMin, "", "SELECT MIN(CODE) FROM STK"},
               {"ID", TSummaryKind::skCount, "", "SELECT COUNT(*) FROM STK"}};
  // The cases share the grid's columns, so a later case overwrites an earlier one on the same
  // column: QTY ends as a maximum, while COST keeps its sum and format for the check after the
  // loop.
  for (const auto& c : cases) {
    TGridColumn* column = grid->ColumnByFieldName(c.field);
    column->FooterKind = c.kind;
    column->FooterFormat = c.format;
    column->PropertiesChanged();
    base::Variant expected = ServerValue(c.sql);
    base::Variant got = grid->FooterValue(column);
    // An average of doubles depends on the order of adding and on rounding, so grid and server may
    // differ in the last digits. The other kinds must agree exactly and are compared as text.
    if (c.kind == TSummaryKind::skAverage) EXPECT_NEAR(got.AsFloat(), expected.AsFloat(), 1e-9) << c.sql;
    else if (c.kind == TSummaryKind::skMin) EXPECT_EQ(got.AsString(), expected.AsString());
    else EXPECT_EQ(got.AsString(), expected.AsString()) << c.sql;
  }
  EXPECT_EQ(grid->FooterText(grid->ColumnByFieldName("COST")),
            FormatNumber("#,##0.00", ServerValue("SELECT SUM(COST) FROM STK").AsFloat()));
  EXPECT_EQ(grid->FooterValue(grid->ColumnByFieldName("COST")).Type(), base::VarType::Currency) << "money adds exactly";
  // A posted change is summed again.
  query.Edit();
  // Nothing in this test has moved the cursor, so the edit hits the first record, ID 1, whose QTY
  // was 1.
  query.FieldByName("QTY").SetAsInteger(1001);
  query.Post();
  // The loop left QTY showing its maximum, so the sum has to be chosen again.
  grid->ColumnByFieldName("QTY")->FooterKind = TSummaryKind::skSum;
  // Each hundred consecutive IDs holds the quantities 0 to 99, which add up to 4950; a hundred
  // such runs give 495000. Replacing the 1 of ID 1 by 1001 makes 496000.
  EXPECT_EQ(grid->FooterValue(grid->ColumnByFieldName("QTY")).AsInt64(), 495000 - 1 + 1001);
}

TEST_F(GridTest, CustomDrawColoursReachTheCells) {
  // The handler runs for each cell drawn and may ask for the value of another column in the same
  // row, so a CODE cell can be coloured by its QTY. What it changes in the info is what DrawCell
  // returns.
  grid->OnCustomDrawCell = [](TDBGrid&, TCellDrawInfo& info) {
    if (info.ValueOf("QTY").AsInteger() == 0) {
      info.Color = clRed;
      info.FontStyle = fsBold;
    }
    if (info.Column->FieldName() == "WHS" && info.Text == "MAIN") info.Text = "Main store";
  };
  TGridColumn* code = grid->ColumnByFieldName("CODE");
  TGridColumn* whs = grid->ColumnByFieldName("WHS");
  // Rows 95 to 104 are now in the window, among them row 99, the first record with QTY 0.
  grid->SetTopRow(95);
  TCellDrawInfo zero = grid->DrawCell(99, code);  // ID 100: QTY 0
  // Row 98 is ID 99 with QTY 99, so the handler leaves its colour alone.
  TCellDrawInfo other = grid->DrawCell(98, code);
  EXPECT_EQ(zero.Color, clRed);
  EXPECT_EQ(zero.FontStyle, static_cast<TFontStyles>(fsBold));
  EXPECT_NE(other.Color, clRed);
  EXPECT_EQ(grid->DrawCell(98, whs).Text, "Main store");  // ID 99
  // Row 97 is ID 98, and 98 mod 3 = 2 makes it WEST, which the handler does not rename.
  EXPECT_EQ(grid->DrawCell(97, whs).Text, "WEST");
}

// A paint formats each cell from the value it has read for the cell: the text must be the one the grid gives
// that cell on its own, in plain and grouped views, with display formats and a text handler.
TEST_F(GridTest, APaintedCellShowsTheTextOfThatCell) {
  grid->ColumnByFieldName("COST")->DisplayFormat = "#,##0.00;(#,##0.00)";
  grid->ColumnByFieldName("QTY")->DisplayFormat = "0.0";
  grid->ColumnByFieldName("PRICE")->DisplayFormat = "0.000E+00";
  // The handler gets the data row and not the ID, so the record with ID 4 in row 3 reads
  // "IT00004/3". A paint that passed on the wrong row would show at once in the suffix.
  grid->ColumnByFieldName("CODE")->OnGetText = [](TGridColumn&, int dataRow, std::string& text) {
    text += "/" + std::to_string(dataRow);
  };
  // Compares each cell of the window as painted with the text asked for on its own. A group row
  // has one text for the whole row, so there each column is expected to give the group's text.
  auto samePaint = [&](const char* view) {
    int cells = 0;
    for (int row : grid->VisibleRows())
      for (int c = 0; c < grid->ColumnCount(); ++c) {
        TGridColumn* column = grid->Columns(c);
        EXPECT_EQ(grid->DrawCell(row, column).Text, grid->IsGroupRow(row) ? grid->GroupRowText(row)
                                                                          : grid->CellText(row, column))
            << view << " row " << row << " " << column->FieldName();
        ++cells;
      }
    // With no visible rows the loops would compare nothing and still pass; the count rules that
    // out.
    EXPECT_GT(cells, 0) << view;
  };
  grid->SetTopRow(3);
  samePaint("plain");
  EXPECT_EQ(grid->DrawCell(3, grid->ColumnByFieldName("CODE")).Text, "IT00004/3");
  EXPECT_EQ(grid->DrawCell(3, grid->ColumnByFieldName("COST")).Text, "1.00");
  grid->ShowGroupFooters = true;
  grid->ColumnByFieldName("QTY")->GroupFooterKind = TSummaryKind::skSum;
  grid->ColumnByFieldName("WHS")->SetGroupIndex(0);
  grid->FullExpand();
  // The window starts at the first group's heading, so group and data rows are both painted, and
  // the data rows no longer sit at the view row equal to their ID less one.
  grid->SetTopRow(0);
  samePaint("grouped");
}

TEST_F(GridTest, GroupingWithGroupFootersAndCollapse) {
  TGridColumn* whs = grid->ColumnByFieldName("WHS");
  TGridColumn* qty = grid->ColumnByFieldName("QTY");
  qty->GroupFooterKind = TSummaryKind::skSum;
  grid->ShowGroupFooters = true;
  whs->SetGroupIndex(0);  // grouping reads every row
  ASSERT_TRUE(grid->IsGroupRow(0));
  // The groups are sorted by value: EAST, MAIN, WEST. EAST has the IDs 1, 4, ... 10000, which is
  // 3334 records; the other two have 3333 each.
  EXPECT_EQ(grid->GroupRowText(0), "WHS : EAST (3334)");
  EXPECT_EQ(grid->GroupFooterValue(0, qty).AsInt64(),
            ServerValue("SELECT SUM(QTY) FROM STK WHERE WHS = 'EAST'").AsInt64());
  // Each of the three open groups adds a heading row and a footer row to its records.
  EXPECT_EQ(grid->RowCount(), 10000 + 3 * 2);
  grid->FullCollapse();
  // A collapsed group keeps only its heading; its footer row goes with its records.
  EXPECT_EQ(grid->RowCount(), 3);
  // Row 1 is the heading of MAIN while the groups are collapsed. Opening it adds 3333 records and
  // one footer to the three headings, and row 2 becomes its first record, ID 3.
  grid->UserExpandGroup(1);
  EXPECT_EQ(grid->RowCount(), 3 + 3333 + 1);
  EXPECT_EQ(grid->CellText(2, grid->ColumnByFieldName("CODE")), "IT00003");
  grid->FullExpand();
  EXPECT_EQ(grid->RowCount(), 10006);
  whs->SetGroupIndex(-1);
  EXPECT_EQ(grid->RowCount(), 10000);
  EXPECT_FALSE(grid->IsGroupRow(0));
}

TEST_F(GridTest, FilterRowIncrementalSearchAndMultiSelect) {
  TGridColumn* code = grid->ColumnByFieldName("CODE");
  TGridColumn* whs = grid->ColumnByFieldName("WHS");
  grid->SetFilterRowVisible(true);
  // The filter text matches without regard to case, so "ma" finds MAIN. Filters on two columns
  // both have to hold, as the AND in the comparing SQL shows.
  grid->UserSetFilter(whs, "ma");
  grid->UserSetFilter(code, "%99");
  // Codes ending in 99 in the MAIN warehouse: IDs 99, 399, ... (ID mod 3 = 0 and mod 100 = 99).
  ASSERT_EQ(grid->DataRowCount(), static_cast<int>(ServerValue(
                                      "SELECT COUNT(*) FROM STK WHERE WHS = 'MAIN' AND CODE LIKE '%99'").AsInt64()));
  EXPECT_EQ(grid->CellText(0, code), "IT00099");
  grid->ClearFilter();
  EXPECT_EQ(grid->DataRowCount(), 10000);

  grid->IncSearch = true;
  grid->SetFocusedColumn(code);
  grid->SetFocusedRow(0);
  // Searching ignores case and goes to the first code that starts with the typed text. IT01230 to
  // IT01239 all fit, so the dataset's cursor lands on ID 1230.
  grid->UserType("it0123");
  EXPECT_EQ(query.FieldByName("ID").AsInteger(), 1230);
  grid->UserType("x");  // nothing matches: the search keeps its last match
  EXPECT_EQ(grid->SearchText(), "it0123");
  EXPECT_EQ(query.FieldByName("ID").AsInteger(), 1230);

  grid->MultiSelect = true;
  grid->UserClickCell(2, code);
  // Shift extends the selection from the row clicked before, giving 2 to 5; the Ctrl click then
  // takes row 3 out and leaves the others selected.
  grid->UserClickCell(5, code, ssShift);
  grid->UserClickCell(3, code, ssCtrl);
  EXPECT_EQ(grid->SelectedDataRows(), (std::vector<int>{2, 4, 5}));
  EXPECT_TRUE(grid->DrawCell(4, code).Selected);
}

TEST_F(GridTest, LayoutSavedAndLoadedByColumnName) {
  TGridColumn* code = grid->ColumnByFieldName("CODE");
  TGridColumn* qty = grid->ColumnByFieldName("QTY");
  // The saved layout finds its columns by name, so the names are set before saving, and the second
  // grid below gives its columns the same names before loading.
  code->SetName("colCode");
  qty->SetName("colQty");
  code->SetWidth(120);
  qty->SetIndex(0);
  qty->SetSortOrder(TSortOrder::soDescending);
  grid->ColumnByFieldName("PRICE")->SetVisible(false);
  std::string layout = grid->SaveLayout();

  TDBGrid other;
  other.SetDataSource(&source);
  other.FindColumn("x");
  other.ColumnByFieldName("CODE")->SetName("colCode");
  other.ColumnByFieldName("QTY")->SetName("colQty");
  other.LoadLayout(layout);
  EXPECT_EQ(other.Columns(0)->Name(), "colQty");
  EXPECT_EQ(other.ColumnByFieldName("CODE")->Width(), 120);
  EXPECT_FALSE(other.ColumnByFieldName("PRICE")->Visible());
  EXPECT_EQ(other.ColumnByFieldName("QTY")->SortOrder(), TSortOrder::soDescending);
  // The loaded sort is applied to the rows and not merely shown as a mark: the highest QTY is 99,
  // so a record with it comes first.
  EXPECT_EQ(other.CellValue(0, other.ColumnByFieldName("QTY")).AsInteger(), 99);
  other.LoadLayout("[\\g]\r[\\g\\Columns\\noSuchColumn]\rWidth=10\r[\\g\\Columns\\colCode]\rWidth=garbage\r");  // ignored
  EXPECT_EQ(other.ColumnByFieldName("CODE")->Width(), 120);
  other.BestFit(other.ColumnByFieldName("WHS"));
  // "WEST" is the widest of the shown cells, wider than the caption; measured as the grid draws it.
  ASSERT_GT(TextWidthPx(other.Font(), "WEST"), TextWidthPx(other.Font(), "WHS"));
  // The fitted width is the widest shown text plus the cell padding, computed with the grid's own
  // font so that the check does not depend on the fonts of the machine.
  EXPECT_EQ(other.ColumnByFieldName("WHS")->Width(), TextWidthPx(other.Font(), "WEST") + TDBGrid::kCellPadding);
  // A width set narrower than the caption still shows the caption whole.
  other.ColumnByFieldName("WHS")->SetWidth(5);
  EXPECT_EQ(other.ColumnByFieldName("WHS")->Width(), other.CaptionWidth(*other.ColumnByFieldName("WHS")));
  other.ShowHeader = false;
  // The 5 was kept all along; Width() only answers with the caption's width while a header is
  // shown.
  EXPECT_EQ(other.ColumnByFieldName("WHS")->Width(), 5) << "without a header the set width holds";
}

TEST_F(GridTest, CtrlEndFocusesTheLastRecordAndCheckColumns) {
  grid->UserKey(vk::End, ssCtrl);
  EXPECT_EQ(query.FieldByName("ID").AsInteger(), 10000);
  EXPECT_EQ(grid->FocusedRow(), 9999);
  // The last record, row 9999, is at the bottom of a window of ten rows, so the top row is 9999 -
  // 9 = 9990.
  EXPECT_EQ(grid->TopRow(), 9990);
  grid->UserKey(vk::Home, ssCtrl);
  EXPECT_EQ(grid->FocusedRow(), 0);
  EXPECT_EQ(grid->TopRow(), 0);
}

TEST_F(GridTest, MovingTheTopRowIsToldOnceAndKeyboardScrollingTellsItToo) {
  std::vector<int> tops;
  // The handler reads TopRow() from the grid, so the new position must already be in place when
  // the event fires.
  grid->OnTopRowChanged = [&](TComponent*) { tops.push_back(grid->TopRow()); };
  grid->SetTopRow(40);
  grid->SetTopRow(40);  // no move, no event
  grid->UserKey(vk::End, ssCtrl);
  EXPECT_EQ(tops, (std::vector<int>{40, 9990}));
}

TEST_F(GridTest, WithoutLoadAllTheGridKeepsTheDatasetsOrderAndReadsOnlyWhatItShows) {
  grid->LoadAllRecords = false;
  grid->AllowSort = false;
  grid->ShowFooter = true;
  TGridColumn* code = grid->ColumnByFieldName("CODE");
  TGridColumn* qty = grid->ColumnByFieldName("QTY");
  qty->FooterKind = TSummaryKind::skSum;
  std::vector<std::string> events;
  // The hit kind is recorded as its plain number, so the "down 3" expected below changes if the
  // enumerators of TGridHitKind are reordered.
  grid->OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int x, int y) {
    events.push_back("down " + std::to_string(static_cast<int>(grid->HitTest(x, y).Kind)));
  };
  grid->OnMouseUp = [&](TComponent*, TMouseButton, TShiftState, int, int) { events.push_back("up"); };
  grid->OnHeaderClick = [&](TDBGrid&, TGridColumn* c) { events.push_back("header " + c->FieldName()); };
  grid->UserHeaderClick(code);
  // The header event comes between press and release. It fires although sorting is switched off,
  // so a screen can still react to a header click.
  EXPECT_EQ(events, (std::vector<std::string>{"down 3", "header CODE", "up"}));
  // A sort mark set by code sorts nothing; the footer shows no summary.
  code->SetSortOrder(TSortOrder::soDescending);
  // Sorting would need the whole table, so the rows stay in the order of the query. The descending
  // mark is remembered all the same and takes effect once load-all is back on.
  EXPECT_EQ(grid->CellText(0, code), "IT00001");
  EXPECT_TRUE(grid->FooterText(qty).empty());
  // Groups form from consecutive rows read so far: WHS changes on every row.
  grid->ColumnByFieldName("WHS")->SetGroupIndex(0);
  grid->FullCollapse();
  // WHS runs EAST, WEST, MAIN and so on, so each collapsed group stands for a single record.
  // Asking for row 25 makes the grid read at least 26 records, which stays well below the 100
  // allowed below.
  ASSERT_TRUE(grid->RowExists(25));
  EXPECT_TRUE(grid->IsGroupRow(25));
  const std::string text = grid->GroupRowText(2);
  EXPECT_EQ(text.substr(text.size() - 3), "(1)");
  EXPECT_FALSE(query.AllFetched());
  EXPECT_LT(query.FetchedCount(), 100);
  // Back to load-all: every row is read, sorted and summed.
  grid->LoadAllRecords = true;
  grid->ColumnByFieldName("WHS")->SetGroupIndex(-1);
  // The mark set on CODE earlier now sorts the rows, so the highest code comes first.
  EXPECT_EQ(grid->CellText(0, code), "IT10000");
  EXPECT_EQ(grid->FooterValue(qty).AsInt64(), ServerValue("SELECT SUM(QTY) FROM STK").AsInt64());
}

TEST_F(GridTest, HitTestsTellGroupPanelHeaderCellsGroupFootersAndFooter) {
  grid->ShowGroupPanel = true;
  grid->ShowFooter = true;
  grid->ShowGroupFooters = true;
  grid->SetWidth(600);
  // From top to bottom: 28 for the group panel, 20 for the header, ten rows of 18 and 20 for the
  // footer.
  grid->SetHeight(28 + 20 + 18 * 10 + 20);
  TGridColumn* whs = grid->ColumnByFieldName("WHS");
  TGridColumn* qty = grid->ColumnByFieldName("QTY");
  whs->SetGroupIndex(0);
  // With EAST closed and MAIN open, row 0 is the heading of EAST, row 1 that of MAIN and row 2 the
  // first MAIN record. The checks for a group row and a plain cell below rely on this.
  grid->SetGroupExpanded(0, false);
  grid->SetGroupExpanded(1, true);
  const TRect button = grid->GroupPanelButtonRect(whs);
  // QTY is not grouped, has no button in the panel and gets an empty rectangle.
  EXPECT_TRUE(grid->GroupPanelButtonRect(qty).Right == 0);
  auto kindAt = [&](int x, int y) { return grid->HitTest(x, y).Kind; };
  EXPECT_EQ(kindAt(button.Left + 2, button.Top + 2), TGridHitKind::htGroupPanelColumn);
  EXPECT_EQ(grid->HitTest(button.Left + 2, button.Top + 2).Column, whs);
  EXPECT_EQ(kindAt(button.Right + 20, button.Top + 2), TGridHitKind::htGroupPanel);
  const TRect header = grid->HeaderRect(qty);
  EXPECT_EQ(kindAt(header.Left + 1, header.Top + 1), TGridHitKind::htHeader);
  EXPECT_EQ(grid->HitTest(header.Left + 1, header.Top + 1).Column, qty);
  const TRect footer = grid->FooterRect(qty);
  EXPECT_EQ(kindAt(footer.Left + 1, footer.Top + 1), TGridHitKind::htFooter);
  EXPECT_EQ(grid->HitTest(footer.Left + 1, footer.Top + 1).Column, qty);
  const TRect group = grid->CellRect(0, qty);
  EXPECT_EQ(kindAt(group.Left + 1, group.Top + 1), TGridHitKind::htGroupRow);
  const TRect cell = grid->CellRect(2, qty);
  EXPECT_EQ(kindAt(cell.Left + 1, cell.Top + 1), TGridHitKind::htCell);
  // The second group's rows do not fit; scroll its footer into the window.
  int footerRow = 2;
  while (grid->Row(footerRow).Kind != TGridRowKind::rkGroupFooter) ++footerRow;
  grid->SetTopRow(footerRow);
  const TRect groupFooter = grid->CellRect(footerRow, qty);
  const TGridHitInfo hit = grid->HitTest(groupFooter.Left + 1, groupFooter.Top + 1);
  EXPECT_EQ(hit.Kind, TGridHitKind::htGroupFooter);
  EXPECT_EQ(hit.Row, footerRow);
  // A point left of the grid's edge belongs to no part of it.
  EXPECT_EQ(kindAt(-1, 5), TGridHitKind::htNone);
}

TEST_F(GridTest, TheCustomisationBoxListsTheHiddenColumnsAndShowsThemAgain) {
  grid->ColumnByFieldName("COST")->SetVisible(false);
  grid->ColumnByFieldName("ID")->SetVisible(false);
  grid->ShowCustomization(true);
  EXPECT_TRUE(grid->CustomizationVisible());
  auto hidden = grid->CustomizationColumns();
  ASSERT_EQ(hidden.size(), 2u);
  // The box lists hidden columns in the order of the grid's columns and not in the order of
  // hiding: COST was hidden first, yet ID leads.
  EXPECT_EQ(hidden[0]->FieldName(), "ID");
  EXPECT_EQ(hidden[1]->FieldName(), "COST");
  grid->UserShowFromCustomization(hidden[1]);
  EXPECT_TRUE(grid->ColumnByFieldName("COST")->Visible());
  EXPECT_EQ(grid->CustomizationColumns().size(), 1u);
}

TEST(UnboundGrid, RowsKeptByTheGridWithCheckAndButtonColumns) {
  TDBGrid grid;
  // An empty field name makes a column without a dataset field; its values come from AddRow, in
  // the order of the columns. The rows below give two values, none for the button column.
  TGridColumn* name = grid.CreateColumn("", "Name", "colName");
  TGridColumn* pick = grid.CreateColumn("", "Pick", "colPick");
  pick->Kind = TColumnKind::ckCheck;
  pick->CheckedValue = "Y";
  pick->UncheckedValue = "N";
  TGridColumn* more = grid.CreateColumn("", "", "colMore");
  more->Kind = TColumnKind::ckButton;
  // Starts at -1, so a handler that never ran cannot pass for index 0.
  int pressed = -1;
  more->OnButtonClick = [&](TGridColumn&, int index) { pressed = index; };
  grid.AddRow({"beta", "N"});
  grid.AddRow({"alpha", "Y"});
  grid.UserClickCell(0, pick);
  grid.UserToggleCheck();
  EXPECT_EQ(grid.CellText(0, pick), "Y");
  // Sorting by name puts alpha, data row 1, in front. The focus stays with its record and not with
  // its place on the screen: beta is still data row 0 but now stands in view row 1.
  grid.UserHeaderClick(name);
  EXPECT_EQ(grid.CellText(0, name), "alpha");
  EXPECT_EQ(grid.FocusedDataRow(), 0);
  grid.UserClickCell(1, more);
  grid.UserClickCellButton(0);
  EXPECT_EQ(pressed, 0);
  grid.SetFocusedColumn(name);
  grid.UserEditCell("gamma");
  // The edited text is in the sorted column, so the row is looked up by its data row instead of
  // trusting its place in the view.
  EXPECT_EQ(grid.CellText(grid.ViewRowOf(0), name), "gamma");
}

// A grid on a form over a small in-memory table, for what needs focus.
class FormGridTest : public ::testing::Test {
 protected:
  // The table is open before the grid is bound to it, so the grid shows the fields as columns
  // straight away. The form must be shown before the grid can take the focus, and the edit made
  // after the grid is where Tab goes when it leaves the grid.
  void SetUp() override {
    data.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
    data.FieldDefs.Add("KIND", db::TFieldType::ftInteger);
    data.CreateDataSet();
    source.SetDataSet(&data);
    grid = new TDBGrid(form.get());
    grid->SetParent(form.get());
    grid->SetDataSource(&source);
    other = new TEdit(form.get());
    other->SetParent(form.get());
    form->Show();
    grid->SetFocus();
  }
  // Posts one complete row. The cursor does not stay where it was, so tests that need a certain
  // row move there afterwards, mostly with First().
  void Add(const std::string& code, int kind) {
    data.Append();
    data.FieldByName("CODE").SetAsString(code);
    data.FieldByName("KIND").SetAsInteger(kind);
    data.Post();
  }
  db::TMemData data;
  db::TDataSource source;
  TOwned<TForm> form{Create<TForm>(nullptr)};
  // The form owns both controls, so they are plain pointers that the fixture does not delete. The
  // form is declared after the table and the source and is therefore destroyed before them.
  TDBGrid* grid = nullptr;
  TEdit* other = nullptr;
};

TEST_F(FormGridTest, AScreensOwnColumnsReplaceTheFieldsColumnsOfAGridBoundBeforeThem) {
  ASSERT_EQ(grid->ColumnCount(), 2) << "bound to an open table with no columns, the grid shows its fields";
  EXPECT_EQ(grid->Columns(0)->DisplayCaption(), "CODE");
  // The first column a screen creates removes the two made from the fields; otherwise the count
  // below would be 4.
  grid->CreateColumn("KIND", "Kind");
  grid->CreateColumn("CODE", "Code");
  ASSERT_EQ(grid->ColumnCount(), 2) << "no raw field column is left beside the screen's own";
  EXPECT_EQ(grid->Columns(0)->DisplayCaption(), "Kind");
  EXPECT_EQ(grid->Columns(1)->DisplayCaption(), "Code");
  data.Close();
  data.Open();
  EXPECT_EQ(grid->ColumnCount(), 2) << "reopened, the grid keeps the screen's columns";
  // Once the screen's columns are cleared, reopening the table makes columns from its fields
  // again.
  grid->ClearColumns();
  data.Close();
  data.Open();
  ASSERT_EQ(grid->ColumnCount(), 2);
  grid->CreateColumn("CODE", "Code");
  EXPECT_EQ(grid->ColumnCount(), 1) << "columns made again from the fields are replaced the same way";
}

TEST_F(FormGridTest, TheFirstRowOfAnEmptyTableIsTypedIntoThroughTheEditor) {
  data.Append();
  grid->SetFocusedColumn(grid->ColumnByFieldName("CODE"));
  grid->UserTypeInCell("ab");
  TCustomEdit* editor = grid->InplaceEditor();
  ASSERT_NE(editor, nullptr) << "the row being appended has no place among the rows, yet takes the editor";
  EXPECT_EQ(editor->Text(), "ab");
  EXPECT_EQ(form->ActiveControl(), editor);
  // Return writes the text into the field and closes the editor but does not post the row; the
  // test posts it itself.
  editor->UserKey(vk::Return);
  EXPECT_EQ(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(data.FieldByName("CODE").AsString(), "ab");
  EXPECT_EQ(form->ActiveControl(), grid) << "the focus goes back to the grid with the editor";
  data.Post();
  EXPECT_EQ(data.RecordCount(), 1);

  // Escape drops what was typed; the focus still comes back.
  data.Append();
  grid->UserTypeInCell("zz");
  grid->InplaceEditor()->UserKey(vk::Escape);
  EXPECT_EQ(data.FieldByName("CODE").AsString(), "");
  EXPECT_EQ(form->ActiveControl(), grid);
}

// Tab through the columns: the typed text is written and the row stays in edit; past the last column, or
// without the option, the focus leaves the grid.
TEST_F(FormGridTest, TabWritesTheCellAndMovesToTheNextColumnUntilTheLastOne) {
  TGridColumn* code = grid->ColumnByFieldName("CODE");
  TGridColumn* kind = grid->ColumnByFieldName("KIND");
  grid->TabMovesColumns = true;
  data.Append();
  grid->SetFocusedColumn(code);
  grid->UserTypeInCell("ab");
  grid->InplaceEditor()->UserKey(vk::Tab);
  EXPECT_EQ(grid->FocusedColumn(), kind);
  EXPECT_EQ(grid->InplaceEditor(), nullptr);
  EXPECT_EQ(data.FieldByName("CODE").AsString(), "ab");
  // Tab has written the cell, but the row is still being inserted, so its other columns can be
  // filled before one post.
  EXPECT_EQ(data.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(form->ActiveControl(), grid);
  grid->UserKey(vk::Tab, ssShift);
  EXPECT_EQ(grid->FocusedColumn(), code);
  grid->UserKey(vk::Tab);
  grid->UserTypeInCell("7");
  grid->InplaceEditor()->UserKey(vk::Tab);  // the last column: written, then out of the grid
  EXPECT_EQ(data.FieldByName("KIND").AsInteger(), 7);
  EXPECT_EQ(form->ActiveControl(), other);
  // Drops the unposted row, so the second half starts without an edit under way.
  data.Cancel();

  grid->TabMovesColumns = false;
  grid->SetFocus();
  grid->SetFocusedColumn(code);
  grid->UserKey(vk::Tab);
  EXPECT_EQ(form->ActiveControl(), other);
  // With the option off, Tab goes straight to the next control and the grid remembers its column.
  EXPECT_EQ(grid->FocusedColumn(), code);
}

// A column written while typing: every keystroke the field can take is in it at once (its handlers run), the
// editor keeps the text as typed, and Escape takes back what the typing wrote.
TEST_F(FormGridTest, AColumnWrittenWhileTypingHasEachKeystrokeInItsFieldAndEscapeTakesItBack) {
  Add("A", 1);
  data.First();
  TGridColumn* kind = grid->ColumnByFieldName("KIND");
  kind->WriteWhileTyping = true;
  std::vector<int> heard;
  // Set after the row was added, so only changes made by typing are recorded.
  data.FieldByName("KIND").OnChange = [&](db::TField& f) { heard.push_back(f.AsInteger()); };
  grid->SetFocusedColumn(kind);
  const struct {
    const char* typed;
    const char* editor;
    int field;
  } keys[] = {{"4", "4", 4}, {"2", "42", 42}, {"x", "42x", 42}};  // "42x" is no number: 42 stays
  for (const auto& k : keys) {
    grid->UserTypeInCell(k.typed);
    SCOPED_TRACE(k.editor);
    ASSERT_NE(grid->InplaceEditor(), nullptr);
    EXPECT_EQ(grid->InplaceEditor()->Text(), k.editor);
    EXPECT_EQ(data.FieldByName("KIND").AsInteger(), k.field);
    // The cell shows the value of the field, so with "42x" in the editor it still reads 42.
    EXPECT_EQ(grid->CellText(0, kind), std::to_string(k.field));
  }
  // The third key wrote nothing, so the handler ran twice. This is checked before Escape, which
  // changes the field again.
  EXPECT_EQ(heard, (std::vector<int>{4, 42}));
  grid->InplaceEditor()->UserKey(vk::Escape);
  EXPECT_EQ(data.FieldByName("KIND").AsInteger(), 1) << "Escape drops the typing";
  grid->UserTypeInCell("7");
  grid->InplaceEditor()->UserKey(vk::Return);
  EXPECT_EQ(data.FieldByName("KIND").AsInteger(), 7);
  data.Post();
  EXPECT_EQ(data.FieldByName("KIND").AsInteger(), 7);
}

// A value that one field's handler sets in another while the row is edited shows in the grid at once. The
// editor is closed by the program, which writes its text and leaves the row in edit.
TEST_F(FormGridTest, AValueSetInAnotherFieldDuringAnEditShowsBeforeThePost) {
  Add("A", 1);
  Add("B", 2);
  data.First();
  // Attached after both rows are added, as it would otherwise set KIND to 9 in them too.
  data.FieldByName("CODE").OnChange = [&](db::TField&) { data.FieldByName("KIND").SetAsInteger(9); };
  grid->SetFocusedColumn(grid->ColumnByFieldName("CODE"));
  grid->UserTypeInCell("Z");
  grid->HideEditor();
  ASSERT_TRUE(data.IsEditing());
  // For the row in edit the grid reads the values not yet posted; after Cancel below the stored 1
  // shows again.
  EXPECT_EQ(grid->CellText(0, grid->ColumnByFieldName("KIND")), "9");
  EXPECT_EQ(grid->CellText(0, grid->ColumnByFieldName("CODE")), "Z");
  EXPECT_EQ(grid->CellText(1, grid->ColumnByFieldName("KIND")), "2") << "other rows as stored";
  data.Cancel();
  EXPECT_EQ(grid->CellText(0, grid->ColumnByFieldName("KIND")), "1");
}

// A click on a row while another is being inserted posts the new row and lands on the row clicked, before or
// after the new row's place.
TEST_F(FormGridTest, APressOnARowWhileInsertingPostsTheNewRowAndFocusesTheRowPressed) {
  struct Case {
    int pressed;
    const char* lands;
  } cases[] = {{0, "A"}, {2, "C"}};
  // SetUp runs once for both cases, so each one empties the table and builds A, B, C afresh.
  for (const Case& c : cases) {
    data.EmptyTable();
    Add("A", 1);
    Add("B", 2);
    Add("C", 3);
    data.First();
    data.Next();
    data.Insert();  // in front of B
    grid->SetFocusedColumn(grid->ColumnByFieldName("CODE"));
    grid->UserTypeInCell("N");
    // The row numbers are those seen before the post. A new row placed in front of B moves C from
    // row 2 to row 3, so keeping the number instead of the record would land on B.
    grid->UserPressCell(c.pressed, grid->ColumnByFieldName("CODE"));
    EXPECT_FALSE(data.IsEditing()) << c.lands;
    EXPECT_EQ(data.RecordCount(), 4) << c.lands;
    EXPECT_EQ(data.FieldByName("CODE").AsString(), c.lands);
    EXPECT_EQ(grid->FocusedRow(), grid->ViewRowOf(data.CurrentIndex())) << c.lands;
    EXPECT_EQ(grid->CellText(grid->FocusedRow(), grid->ColumnByFieldName("CODE")), c.lands);
  }
}

// Insert appends a row and Ctrl+Delete deletes the focused one after asking, where the grid allows it.
TEST_F(FormGridTest, InsertAndCtrlDeleteAppendAndDeleteRowsWhereAllowed) {
  Add("A", 1);
  data.First();
  grid->UserKey(vk::Insert);
  EXPECT_FALSE(data.IsEditing()) << "not allowed by default";
  grid->AllowInserting = true;
  grid->AllowDeleting = true;
  grid->UserKey(vk::Insert);
  ASSERT_EQ(data.State(), db::TDataSetState::dsInsert);
  data.FieldByName("CODE").SetAsString("B");
  data.Post();
  EXPECT_EQ(data.RecordCount(), 2);
  {
    // Answers the questions in the order given: the first deletion is cancelled, the second
    // confirmed. The service lives only in this block, so later a question would find nobody to
    // answer it.
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Delete record?", mrCancel);
    dialogs.Expect(TMsgDlgType::mtConfirmation, "Delete record?", mrOk);
    grid->UserKey(vk::Delete, ssCtrl);
    EXPECT_EQ(data.RecordCount(), 2);
    grid->UserKey(vk::Delete, ssCtrl);
  }
  EXPECT_EQ(data.RecordCount(), 1);
  grid->ConfirmDelete = false;
  grid->UserKey(vk::Delete, ssCtrl);  // no dialog service: a question would fail here
  EXPECT_EQ(data.RecordCount(), 0);
  grid->UserKey(vk::Delete, ssCtrl);  // nothing left to delete
  // Inserting is still allowed at this point, so the check shows that ReadOnly overrules it.
  grid->ReadOnly = true;
  grid->UserKey(vk::Insert);
  EXPECT_FALSE(data.IsEditing());
}

// A screen colouring the cells of an editable grid itself (the window colour where entries are typed, grey where
// not) also colours the selected row's: its text must stay readable there, and only there the selection's text
// colour gives way.
TEST_F(FormGridTest, ACellOfTheSelectedRowGivenItsOwnBackgroundKeepsItsTextReadable) {
  Add("A", 1);
  Add("B", 0);
  data.First();
  grid->SetFocus();
  TGridColumn* code = grid->ColumnByFieldName("CODE");
  TGridColumn* kind = grid->ColumnByFieldName("KIND");
  grid->OnCustomDrawCell = [code](TDBGrid&, TCellDrawInfo& info) {
    // Both rows get a background of their own in CODE, but only B also gets a text colour. The two
    // cases differ in the selected row: without one the grid picks the text colour, with one it
    // keeps the screen's.
    if (info.Column == code) info.Color = info.ValueOf("CODE").AsString() == "A" ? clWindow : clSilver;
    if (info.Column == code && info.ValueOf("CODE").AsString() == "B") info.FontColor = clRed;
  };
  const TCellDrawInfo typed = grid->DrawCell(0, code);
  EXPECT_EQ(typed.Color, clWindow);
  EXPECT_EQ(typed.FontColor, clWindowText) << "white on white shows nothing";
  EXPECT_EQ(grid->DrawCell(0, kind).Color, clHighlight) << "a cell the screen leaves alone keeps the selection";
  EXPECT_EQ(grid->DrawCell(0, kind).FontColor, clHighlightText);
  // Moves the selection to B, whose red must win over both the selection's text colour and the
  // ordinary one.
  grid->UserKey(vk::Down);
  EXPECT_EQ(grid->DrawCell(1, code).FontColor, clRed) << "a text colour of the screen's own stays";
}

TEST_F(FormGridTest, SelectionColoursWithoutTheFocusAndPicturesOfAnImageColumn) {
  Add("A", 1);
  Add("B", 0);
  data.First();
  TGridColumn* code = grid->ColumnByFieldName("CODE");
  EXPECT_EQ(grid->DrawCell(0, code).Color, clHighlight);
  other->SetFocus();
  EXPECT_EQ(grid->DrawCell(0, code).Color, clHighlight) << "without an inactive colour the selection looks the same";
  grid->InactiveSelectionColor = clSilver;
  grid->InactiveSelectionTextColor = clBlack;
  EXPECT_EQ(grid->DrawCell(0, code).Color, clSilver);
  EXPECT_EQ(grid->DrawCell(0, code).FontColor, clBlack);
  EXPECT_EQ(grid->DrawCell(1, code).Color, clWindow);
  grid->SetFocus();
  EXPECT_EQ(grid->DrawCell(0, code).Color, clHighlight);

  TGridColumn* kind = grid->ColumnByFieldName("KIND");
  EXPECT_EQ(grid->DrawCell(0, kind).ImageIndex, -1) << "no pictures without an image list";
  TImageList images;
  kind->Images = &images;
  EXPECT_EQ(grid->DrawCell(0, kind).ImageIndex, -1) << "a text column's value is no picture";
  kind->Kind = TColumnKind::ckImage;
  // An image column takes its cell value as the picture's index, so KIND 1 of row A gives 1 and
  // KIND 0 of row B gives 0. Index 0 is a real picture; -1 means none.
  EXPECT_EQ(grid->DrawCell(0, kind).ImageIndex, 1);
  EXPECT_EQ(grid->DrawCell(1, kind).ImageIndex, 0);
  // The column's handler runs after the index is taken from the value, so its 5 replaces the 0 of
  // row B.
  kind->OnCustomDrawCell = [](TDBGrid&, TCellDrawInfo& info) { info.ImageIndex = 5; };
  EXPECT_EQ(grid->DrawCell(1, kind).ImageIndex, 5);
}

}  // namespace
}  // namespace ui
