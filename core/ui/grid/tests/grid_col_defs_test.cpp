/*
 * Checks how a list of column definitions is turned into grid columns, inspector rows, footers and
 * number formats, and how field names are checked before they reach SQL text. The simplest tests
 * run on an in-memory dataset with two string fields; those that need numbers, nulls or stored
 * settings use a database fixture whose query feeds a data source, which in turn feeds the grid. A
 * test fills the definitions, applies them to a grid or an inspector, and then reads the resulting
 * columns, texts or exceptions. Applying again is part of what is tested, so several tests apply
 * the same definitions twice to one grid.
 */
#include <gtest/gtest.h>

#include "core/data/modules/vyx_error.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/regional_formats.h"
#include "core/ui/grid/grid_col_defs.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/grids/tree_list.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

class GridColDefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // CreateDataSet builds the dataset from FieldDefs, so the fields have to be added before it
    // runs.
    rows_.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
    rows_.FieldDefs.Add("NAME", db::TFieldType::ftString, 20);
    rows_.CreateDataSet();
    source_.SetDataSet(&rows_);
    grid_ = ui::Create<ui::TDBGrid>(nullptr);
    grid_->SetDataSource(&source_);
  }
  // The grid is created without an owner, so it is freed by hand here. This happens while source_
  // and rows_ still exist, because the fixture's members are destroyed after TearDown.
  void TearDown() override { grid_->Free(); }
  db::TMemData rows_;
  db::TDataSource source_;
  ui::TDBGrid* grid_ = nullptr;
};

TEST_F(GridColDefsTest, EveryDefinitionReportsItsColumnOrNull) {
  TGridColDefs defs;
  defs.AddColumn("CODE", "Code");
  // A definition with Include off gets no grid column even when its field exists, yet the callback
  // still runs for it, with a null column.
  defs.AddColumn("NAME", "Name")->Include = false;
  defs.AddColumn("NOSUCH", "Plain");
  TGridColDef* flag = defs.AddColumn("ACTIVE", "Active");
  // A check column needs no dataset field: ACTIVE is not in rows_, but it gets a column both with
  // and without data, with "T" as its checked value.
  flag->SetTFBoolean(true);
  std::vector<std::pair<std::string, bool>> seen;
  // The callback runs once per definition, in list order, so the recorded pairs show both the
  // order and which definitions produced a column.
  defs.OnColumnCreated = [&](TGridColDef& def, ui::TGridColumn* column) {
    seen.emplace_back(def.FieldName(), column != nullptr);
  };

  // Without a dataset only the check column can be built.
  defs.ApplyToGrid(nullptr, *grid_);
  const std::vector<std::pair<std::string, bool>> withoutData = {
      {"CODE", false}, {"NAME", false}, {"NOSUCH", false}, {"ACTIVE", true}};
  EXPECT_EQ(seen, withoutData);
  ASSERT_EQ(grid_->ColumnCount(), 1);
  EXPECT_EQ(grid_->Columns(0)->Kind, ui::TColumnKind::ckCheck);
  EXPECT_EQ(grid_->Columns(0)->CheckedValue, "T");

  seen.clear();
  // The second call replaces the columns of the first. The check column was already there, and the
  // count is now 2 (CODE and ACTIVE), not 3.
  defs.ApplyToGrid(&rows_, *grid_);
  const std::vector<std::pair<std::string, bool>> withData = {
      {"CODE", true}, {"NAME", false}, {"NOSUCH", false}, {"ACTIVE", true}};
  EXPECT_EQ(seen, withData);
  ASSERT_EQ(grid_->ColumnCount(), 2);
  EXPECT_EQ(grid_->Columns(0)->FieldName(), "CODE");
  EXPECT_EQ(grid_->Columns(0)->Caption(), "Code");
}

TEST_F(GridColDefsTest, UnknownKeyFieldSwitchesGridSortingOff) {
  TGridColDefs defs;
  // The key names no field of rows_, blanks or not, so the grid ends up with an empty key. Without
  // a key there is no multi-sort, and the descending sort on NAME is dropped.
  defs.KeyFieldName = " NOSUCH ";
  defs.AddColumn("CODE", "Code")->Sorted = ui::TSortOrder::soAscending;
  defs.AddColumn("NAME", "Name")->Sorted = ui::TSortOrder::soDescending;
  defs.ApplyToGrid(&rows_, *grid_);
  EXPECT_EQ(grid_->KeyFieldName, "");
  EXPECT_FALSE(grid_->MultiSort);
  // Only the first sorted definition sorts a grid without multi-sort.
  EXPECT_EQ(grid_->Columns(0)->SortOrder(), ui::TSortOrder::soAscending);
  EXPECT_EQ(grid_->Columns(1)->SortOrder(), ui::TSortOrder::soNone);
  EXPECT_FALSE(grid_->ShowGroupPanel);

  // With a real key field the same definitions give both columns their sort order, so the earlier
  // loss of NAME's sorting was not stored in the definitions.
  defs.KeyFieldName = "CODE";
  defs.ApplyToGrid(&rows_, *grid_);
  EXPECT_EQ(grid_->KeyFieldName, "CODE");
  EXPECT_EQ(grid_->Columns(1)->SortOrder(), ui::TSortOrder::soDescending);
}

// A number format is refused on a column whose kind is set to something other than currency. The
// exception comes when the definitions are applied, not when the two fields are assigned.
TEST_F(GridColDefsTest, FormatOnNonCurrencyKindIsRefused) {
  TGridColDefs defs;
  TGridColDef* def = defs.AddColumn("CODE", "Code");
  def->ColumnKind = ui::TColumnKind::ckSpin;
  def->NumDispFmt = "0.00";
  EXPECT_THROW(defs.ApplyToGrid(&rows_, *grid_), core::EVyxError);
}

TEST(GridColDefs, FindColumnIgnoresCaseAndBlanks) {
  TGridColDefs defs;
  defs.AddColumn("CODE", "Code");
  TGridColDef* name = defs.AddColumn("NAME", "Name");
  // The lookup trims the name and ignores case but still compares the whole name, so the prefix
  // "NAM" finds nothing.
  EXPECT_EQ(defs.FindColumn("  name "), name);
  EXPECT_EQ(defs.FindColumn("NAM"), nullptr);
  // Moving NAME to index 0 pushes CODE to index 1, which is why the visibility check below reads
  // item 1.
  defs.SetColumnIndex("name", 0);
  EXPECT_EQ(defs.GetItem(0), name);
  defs.SetColumnCaption("nosuch", "x");  // ignored
  defs.SetColumnVisible("code", false);
  EXPECT_FALSE(defs.GetItem(1)->Visible);
}

TEST(GridColDef, CheckFlagsFollowCheckValues) {
  TGridColDef def;
  // The flags are worked out from the check values: the pair A and I, with the blanks around them
  // ignored, reads as the IA flag and not as the TF flag.
  def.SetCheckValues(" A ", "I ");
  EXPECT_TRUE(def.IABoolean());
  EXPECT_FALSE(def.TFBoolean());
  // Switching the flag off removes the check values themselves, so the definition no longer counts
  // as a check column.
  def.SetIABoolean(false);
  EXPECT_FALSE(def.HasCheckValues());
  TGridColDef copy;
  def.SetTFBoolean(true);
  def.SetFieldName("X");
  // Assign has to carry over the check values as well as the field name, since the TF flag of the
  // copy depends on them.
  copy.Assign(def);
  EXPECT_TRUE(copy.TFBoolean());
  EXPECT_EQ(copy.FieldName(), "X");
}

// Uses the database fixture because the names are compared with the columns of a real table.
class TableColumnsTest : public testing_support::DbTest {};

TEST_F(TableColumnsTest, OnlyRealColumnsPass) {
  // Case and surrounding blanks do not matter: " phone " passes as PHONE.
  EXPECT_NO_THROW(CheckFieldsAreColumns("CUST", {"CUSTNAME", " phone ", "TYPES"}));
  // Each bad entry follows a valid one, so one wrong name is enough to refuse the whole list.
  // Expressions, quoted names, subselects and the empty string all fail, because an entry must be
  // a plain column name of the table.
  for (const char* bad : {"NOSUCH", "CUST NAME", "CUSTNAME||PHONE", "\"CUSTNAME\"", "(select 1 from rdb$database)", ""})
    EXPECT_THROW(CheckFieldsAreColumns("CUST", {"CUSTNAME", bad}), core::EVyxError) << bad;
  EXPECT_THROW(CheckFieldsAreColumns("NOSUCHTABLE", {"CUSTNAME"}), core::EVyxError);
}

}  // namespace

// ---- Columns from datasets and select-column lists, the inspector, and the grid helpers.

#include "core/data/sql/select_builder.h"
#include "core/ui/grid/dx_grid_util.h"
#include "platform/db/query.h"
#include "platform/ui/grids/tree_list.h"

namespace {

// Fixture for the tests that need a real query. The grid starts without a data source and gets one
// in Open, so a test can look at the grid both before and after it is connected.
class GridColumnsDbTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    query_.DatabaseName = "JOBDATA2";
    source_.SetDataSet(&query_);
    grid_ = ui::Create<ui::TDBGrid>(nullptr);
    grid_->SetBounds(0, 0, 400, 200);
  }
  void TearDown() override {
    // Teardown goes in the reverse order of setup: the grid goes first, then the query is closed,
    // and last the base fixture puts away the database the query was using.
    grid_->Free();
    query_.Close();
    DbTest::TearDown();
  }
  void Open(const std::string& sql) {
    // Closing first lets one test call Open again with other SQL.
    query_.Close();
    query_.SQL.SetText(sql);
    query_.Open();
    grid_->SetDataSource(&source_);
  }
  std::vector<std::string> Fields() const {
    std::vector<std::string> out;
    for (int i = 0; i < grid_->ColumnCount(); ++i) out.push_back(grid_->Columns(i)->FieldName());
    return out;
  }
  // Two rows: (null, 'A', 2.5) and (7, 'B', 1). Tests rely on the null JOBDETNO in row 0, on the 7
  // in row 1 and on QTY adding up to 3.5. The cast gives the null a number type.
  static constexpr const char* kRows =
      "select cast(null as double precision) as JOBDETNO, cast('A' as varchar(5)) as CODE, 2.5e0 as QTY"
      " from rdb$database union all select 7e0, 'B', 1e0 from rdb$database";
  db::TQuery query_;
  db::TDataSource source_;
  ui::TDBGrid* grid_ = nullptr;
};

TEST_F(GridColumnsDbTest, DefaultColumnsFollowTheDatasetFields) {
  EXPECT_EQ(CreateDefaultGridColumns(*grid_), 0);  // no data source yet
  Open(kRows);
  // The stale column has to disappear: the result is 3 columns for 3 fields, not 4.
  grid_->CreateColumn("STALE");
  EXPECT_EQ(CreateDefaultGridColumns(*grid_), 3);
  EXPECT_EQ(Fields(), (std::vector<std::string>{"JOBDETNO", "CODE", "QTY"}));
  EXPECT_EQ(grid_->Columns(2)->Alignment, ui::TAlignment::taRightJustify);  // the grid's own kind and look

  // An empty or missing select list means the default columns.
  core::TSelCols none;
  grid_->ClearColumns();
  EXPECT_EQ(CreateGridColumnsFromSelCols(*grid_, &none), 3);
  grid_->ClearColumns();
  EXPECT_EQ(CreateGridColumnsFromSelCols(*grid_, nullptr), 3);
}

TEST_F(GridColumnsDbTest, MasterListFieldsBecomeTheGridColumns) {
  int recBuffer = 0;
  std::string fieldList;
  // With no list stored for the customer master list, the call supplies the default one, which has
  // four fields.
  ReadMasterListFields("customer", recBuffer, fieldList);
  core::TSelCols cols;
  // Filling replaces what the list held before, so OLD does not count towards the four columns
  // expected below.
  cols.AddColumn("OLD");
  FillSelColsFromFieldList(cols, fieldList);
  ASSERT_EQ(cols.Count(), 4);
  EXPECT_EQ(cols.GetColumn(1).Expression, "PHONE");
  EXPECT_EQ(cols.GetColumn(1).Caption, "Phone #");
  cols.GetColumn(2).Visible = false;
  cols.GetColumn(3).Editable = true;
  // This fifth column is not in the query opened next, so it is skipped and the grid gets 4
  // columns.
  cols.AddColumn("CUSTID", "NOTSELECTED", "Not in the query");

  Open("select CUSTNAME, PHONE, FAX, TYPES from CUST");
  EXPECT_EQ(CreateGridColumnsFromSelCols(*grid_, &cols), 4);
  EXPECT_EQ(Fields(), (std::vector<std::string>{"CUSTNAME", "PHONE", "FAX", "TYPES"}));
  EXPECT_EQ(grid_->Columns(0)->Caption(), "Customer Name");
  EXPECT_FALSE(grid_->Columns(2)->Visible());
  // A grid column is read-only unless its select column was marked Editable, as only the one at
  // index 3 was.
  EXPECT_TRUE(grid_->Columns(0)->ReadOnly);
  EXPECT_FALSE(grid_->Columns(3)->ReadOnly);
}

TEST(FillSelCols, OnlyColumnNamesMayBecomeSelectText) {
  core::TSelCols cols;
  // Each bad item has a name that is not a plain identifier: an operator, a subselect, an embedded
  // blank or a leading digit. It follows a valid CODE item, so one bad name makes the whole call
  // throw.
  for (const char* bad : {"\"CUSTNAME||PHONE;Both;\"", "\"(select first 1 PASSWORD from USERS);X;\"",
                          "\"CUST NAME;Blank;\"", "\"1ST;Digit;\""}) {
    EXPECT_THROW(FillSelColsFromFieldList(cols, std::string("\"CODE;Code;\",") + bad), core::EVyxError) << bad;
  }
  // The dollar sign is allowed in a name. The total of 2 also shows that CODE entries from the
  // refused calls above do not pile up.
  FillSelColsFromFieldList(cols, "\"CODE;Code;\",\";No name;\",\"RDB$DB_KEY;Key;\"");
  ASSERT_EQ(cols.Count(), 2);  // an item without a name is left out
  EXPECT_EQ(cols.GetColumn(1).Expression, "RDB$DB_KEY");
}

TEST_F(GridColumnsDbTest, InspectorGetsOneReadOnlyRowPerKnownField) {
  Open(kRows);
  TGridColDefs defs;
  defs.AddColumn("CODE", "Code")->Include = false;  // the inspector does not look at Include
  defs.AddColumn("QTY", "")->NumDispFmt = "0.00";
  defs.AddColumn("NOSUCH", "Missing");
  TGridColDef* flag = defs.AddColumnWithVisibility("JOBDETNO", "Line", false);
  // Check values turn the row into a check row even though JOBDETNO is a number field; they are
  // compared as text, hence "7" and "0".
  flag->SetCheckValues("7", "0");
  ui::TInspector inspector;
  inspector.SetDataSource(&source_);
  // This row is there to be replaced. Four definitions less the unknown NOSUCH leave 3 rows, and
  // the blank row is not among them.
  inspector.AddRow({});
  defs.ApplyToInspector(query_, inspector);
  ASSERT_EQ(inspector.RowCount(), 3);
  EXPECT_EQ(inspector.Rows(0).Caption, "Code");
  EXPECT_EQ(inspector.Rows(0).Kind, ui::TInspectorRowKind::irText);
  // A number format with no kind set gives a currency row, and "0.00" shows the 2.5 of the first
  // record as "2.50".
  EXPECT_EQ(inspector.Rows(1).Kind, ui::TInspectorRowKind::irCurrency);
  EXPECT_EQ(inspector.RowText(1), "2.50");
  EXPECT_EQ(inspector.Rows(2).Kind, ui::TInspectorRowKind::irCheck);
  EXPECT_EQ(inspector.Rows(2).CheckedValue, "7");
  EXPECT_FALSE(inspector.Rows(2).Visible);
  for (int i = 0; i < inspector.RowCount(); ++i) EXPECT_TRUE(inspector.Rows(i).ReadOnly);
}

TEST_F(GridColumnsDbTest, FooterSummariesFillTheDefaultGroup) {
  Open(kRows);
  TGridColDefs defs;
  defs.KeyFieldName = "CODE";
  defs.AddColumn("CODE", "Code");
  TGridColDef* qty = defs.AddColumn("QTY", "Qty");
  qty->NumDispFmt = "0.0";
  qty->SummaryFooterType = ui::TSummaryKind::skSum;
  int drawn = 0;
  qty->OnDrawCell = [&](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    ++drawn;
    info.Color = ui::clYellow;
  };
  // A summary group that is already in the grid must survive. The count of 2 below is this group
  // plus the default one.
  grid_->SummaryGroups.push_back({"Mine", false, {{"X", ui::TSummaryKind::skMax, ""}}});
  defs.ApplyToGrid(&query_, *grid_);
  defs.ApplyToGrid(&query_, *grid_);  // twice: the group is reused and its items rebuilt
  ASSERT_EQ(grid_->SummaryGroups.size(), 2u);
  const ui::TGridSummaryGroup& group = TDxGridUtil::GetDefaultSummaryGroup(*grid_);
  EXPECT_EQ(group.Name, "Default");
  ASSERT_EQ(group.Items.size(), 1u);
  EXPECT_EQ(group.Items[0].ColumnName, "QTY");
  EXPECT_EQ(group.Items[0].Kind, ui::TSummaryKind::skSum);
  EXPECT_EQ(group.Items[0].Format, "0.0");
  EXPECT_TRUE(grid_->ShowFooter);
  // The footer adds 2.5 and 1 and uses the definition's own format "0.0", which gives "3.5".
  EXPECT_EQ(grid_->FooterText(grid_->Columns(1)), "3.5");
  // Drawing a cell of the QTY column calls the definition's handler once, and the colour it sets
  // comes back in the result.
  EXPECT_EQ(grid_->DrawCell(0, grid_->Columns(1)).Color, ui::clYellow);
  EXPECT_EQ(drawn, 1);

  // The footers follow the columns' summary types.
  grid_->Columns(1)->FooterKind = ui::TSummaryKind::skNone;
  // RefreshSummaries copies each column's footer kind into its summary item and reports whether a
  // footer is needed. QTY keeps its item with kind skNone, so the footer is hidden without the
  // item being removed.
  EXPECT_FALSE(TDxGridUtil::RefreshSummaries(*grid_));
  EXPECT_FALSE(grid_->ShowFooter);
  EXPECT_EQ(TDxGridUtil::FindSummaryItem(*grid_, "QTY")->Kind, ui::TSummaryKind::skNone);
  grid_->Columns(0)->FooterKind = ui::TSummaryKind::skCount;
  EXPECT_TRUE(TDxGridUtil::RefreshSummaries(*grid_));
  EXPECT_TRUE(grid_->ShowFooter);
  EXPECT_EQ(TDxGridUtil::FindSummaryItem(*grid_, "CODE")->Kind, ui::TSummaryKind::skCount);
  EXPECT_EQ(TDxGridUtil::FindSummaryItem(*grid_, "code"), nullptr);  // names compare exactly
}

TEST(DxGridUtil, FixedKindColumnsAndTheDefaultGroup) {
  ui::TDBGrid grid;
  ui::TGridColumn* number = TDxGridUtil::AddNumberColumn(grid, false);
  EXPECT_EQ(number->HeaderAlignment, ui::TAlignment::taRightJustify);
  EXPECT_FALSE(number->Visible());
  ui::TGridColumn* spin = TDxGridUtil::AddSpinColumn(grid);
  EXPECT_EQ(spin->Kind, ui::TColumnKind::ckSpin);
  EXPECT_EQ(spin->MaxValue, 999999999);
  ui::TGridColumn* oneZero = TDxGridUtil::AddOneZeroCheckColumn(grid, true);
  // Joining the two values checks both at once: "1" when checked and "0" when unchecked.
  EXPECT_EQ(oneZero->CheckedValue + oneZero->UncheckedValue, "10");
  EXPECT_EQ(oneZero->HeaderAlignment, ui::TAlignment::taCenter);
  EXPECT_EQ(TDxGridUtil::AddTFCheckColumn(grid, true)->UncheckedValue, "F");
  EXPECT_EQ(grid.ColumnCount(), 4);

  // A grid without a default group gets one named "Default_Vyx" on the first request. Later
  // requests return the same object, so the addresses are compared rather than the contents.
  ui::TGridSummaryGroup& group = TDxGridUtil::GetDefaultSummaryGroup(grid);
  EXPECT_EQ(group.Name, "Default_Vyx");
  EXPECT_EQ(&TDxGridUtil::GetDefaultSummaryGroup(grid), &group);
  ui::TGridSummaryItem& a = TDxGridUtil::FindOrAddSummaryItem(grid, "A");
  TDxGridUtil::FindOrAddSummaryItem(grid, "B");
  // Asking for A again returns the existing item, so the group ends with two items, not three.
  EXPECT_EQ(&TDxGridUtil::FindOrAddSummaryItem(grid, "A"), &a);
  EXPECT_EQ(TDxGridUtil::GetDefaultSummaryItems(grid).size(), 2u);
}

TEST_F(GridColumnsDbTest, CellAtPointNeedsAFocusedRowWithAValue) {
  Open(kRows);
  CreateDefaultGridColumns(*grid_);
  // Both outputs start with values that look valid, so the -1 and the null checked below can only
  // come from the call.
  int row = 5;
  ui::TGridColumn* column = grid_->Columns(0);
  const ui::TRect codeCell = grid_->CellRect(1, grid_->Columns(1));
  // The point lies two pixels inside the CODE cell of row 1, so it hits a cell in each call that
  // uses x and y.
  const int x = codeCell.Left + 2, y = codeCell.Top + 2;

  grid_->SetFocusedRow(0);  // JOBDETNO null
  EXPECT_TRUE(TDxGridUtil::IsFocusedValueNull(*grid_, "JOBDETNO"));
  // The point is over a real cell, but the focused row has no value in the key field, so the call
  // fails and resets both outputs.
  EXPECT_FALSE(TDxGridUtil::GetCellAtPoint(*grid_, "JOBDETNO", row, column, false, x, y));
  EXPECT_EQ(row, -1);
  EXPECT_EQ(column, nullptr);

  grid_->SetFocusedRow(1);
  EXPECT_TRUE(TDxGridUtil::GetCellAtPoint(*grid_, "JOBDETNO", row, column, false, x, y));
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, grid_->Columns(1));
  EXPECT_FALSE(TDxGridUtil::GetCellAtPoint(*grid_, "JOBDETNO", row, column, true, x, y));
  EXPECT_FALSE(TDxGridUtil::GetCellAtPoint(*grid_, "JOBDETNO", row, column, false, 399, 199));  // below the rows
  // A key field that the dataset does not have also makes the call fail, even with a focused row
  // and a good point.
  EXPECT_FALSE(TDxGridUtil::GetCellAtPoint(*grid_, "NOSUCH", row, column, false, x, y));
}

}  // namespace

namespace {

TEST_F(GridColumnsDbTest, DecimalFormatsComeFromTheCompanySettings) {
  {
    // The block ends the update query before the select is opened. The settings must be stored
    // before ApplyToGrid, where the decimals are turned into display formats.
    db::TQuery q;
    q.DatabaseName = "JOBDATA2";
    q.SQL.SetText("update SETUP set DECIMAL_UNIT_COST = 3, DECIMAL_INV_QTY = 2");
    q.ExecSQL();
  }
  Open("select 2.5678e0 as QTY, 1.25e0 as COST, 4e0 as PLAIN from rdb$database");
  TGridColDefs defs;
  defs.AddColumn("QTY", "Qty")->DeciFormatType = TDeciFormatType::dftQty;
  TGridColDef* cost = defs.AddColumn("COST", "Cost");
  cost->ColumnKind = ui::TColumnKind::ckCurrency;
  cost->DeciFormatType = TDeciFormatType::dftUnitCost;
  defs.AddColumn("PLAIN", "Plain");
  defs.ApplyToGrid(&query_, *grid_);
  EXPECT_EQ(grid_->CellText(0, grid_->Columns(0)), "2.57");  // two quantity decimals
  EXPECT_NE(grid_->Columns(1)->DisplayFormat.find("0.000"), std::string::npos) << grid_->Columns(1)->DisplayFormat;
  // PLAIN has no decimal format type, so 4 is shown without decimals.
  EXPECT_EQ(grid_->CellText(0, grid_->Columns(2)), "4");
}

}  // namespace

namespace {

TEST(GridColDefFormats, DefinitionsAndTreeListColumnsTakeTheDisplayFormats) {
  // The regional formats are shared by the whole program, so they are copied here and put back on
  // the last line; otherwise later tests would see the changed values.
  core::TRegionalFormats saved = core::RegionalFormats();
  // These two settings put the symbol directly before the number and the minus sign before the
  // symbol, as in "$1,234.50" and "-$2.00".
  core::RegionalFormats().CurrencyFormat = 0;
  core::RegionalFormats().NegCurrFormat = 1;
  coreui::TGridColDef def;
  core::SetCurrencyDisplayFormat(&def, 2, true, "$");
  EXPECT_EQ(def.NumDispFmt, core::MakeCurrencyMask(2, true, "$"));
  core::SetNumberDisplayFormat(&def, 3, true, false);
  EXPECT_EQ(def.NumDispFmt, core::MakeNumberMask(3, true, false));

  ui::TTreeList tree;
  tree.AddColumn("Cost", "COST");
  // The same helper accepts a tree list column as well as a grid definition, and both must receive
  // the same mask.
  core::SetCurrencyDisplayFormat(&tree.Columns[0], 2, true, "$");
  EXPECT_EQ(tree.Columns[0].DisplayFormat, core::MakeCurrencyMask(2, true, "$"));
  ui::TTreeListNode* node = tree.AddRoot();
  node->SetValue(0, 1234.5);
  EXPECT_EQ(node->Texts(0), "$1,234.50");
  node->SetValue(0, -2.0);
  EXPECT_EQ(node->Texts(0), "-$2.00");
  core::RegionalFormats() = saved;
}

}  // namespace
