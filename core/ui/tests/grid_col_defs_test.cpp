/*
 * Checks how column definitions become grid columns, and how names given by callers are matched
 * and refused. The grid tests fill a TGridColDefs, apply it to a grid over an in-memory dataset
 * with the fields CODE and NAME, and then read the grid back. The definition tests need no grid,
 * and the table column test runs against a real database because it compares names with the
 * table's own columns.
 */
#include <gtest/gtest.h>

#include "core/data/vyx_error.h"
#include "core/ui/grid_col_defs.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/grid.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

class GridColDefsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rows_.FieldDefs.Add("CODE", db::TFieldType::ftString, 10);
    rows_.FieldDefs.Add("NAME", db::TFieldType::ftString, 20);
    rows_.CreateDataSet();
    source_.SetDataSet(&rows_);
    grid_ = ui::Create<ui::TDBGrid>(nullptr);
    grid_->SetDataSource(&source_);
  }
  // The grid was created without an owner, so it is freed by hand. This happens before the members
  // it is connected to, source_ and rows_, are destroyed.
  void TearDown() override { grid_->Free(); }
  db::TMemData rows_;
  db::TDataSource source_;
  ui::TDBGrid* grid_ = nullptr;
};

TEST_F(GridColDefsTest, EveryDefinitionReportsItsColumnOrNull) {
  TGridColDefs defs;
  defs.AddColumn("CODE", "Code");
  defs.AddColumn("NAME", "Name")->Include = false;
  defs.AddColumn("NOSUCH", "Plain");
  TGridColDef* flag = defs.AddColumn("ACTIVE", "Active");
  flag->SetTFBoolean(true);
  std::vector<std::pair<std::string, bool>> seen;
  // The callback runs for each definition in the order of adding, with a null column where none
  // was built. Recording both parts lets one comparison check order and outcome.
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
  defs.ApplyToGrid(&rows_, *grid_);
  // NAME is left out by its Include flag and NOSUCH because the dataset has no such field. ACTIVE
  // is no field either, yet it gets a column because its check values make it a check column.
  const std::vector<std::pair<std::string, bool>> withData = {
      {"CODE", true}, {"NAME", false}, {"NOSUCH", false}, {"ACTIVE", true}};
  EXPECT_EQ(seen, withData);
  ASSERT_EQ(grid_->ColumnCount(), 2);
  EXPECT_EQ(grid_->Columns(0)->FieldName(), "CODE");
  EXPECT_EQ(grid_->Columns(0)->Caption(), "Code");
}

TEST_F(GridColDefsTest, UnknownKeyFieldSwitchesGridSortingOff) {
  TGridColDefs defs;
  // The name matches no field even when trimmed. The grid must then end up with no key field and
  // without multi-sort, instead of raising an error.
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

  // Applying the same definitions again with a valid key brings back the second sort, which shows
  // that the first pass did not alter the definitions.
  defs.KeyFieldName = "CODE";
  defs.ApplyToGrid(&rows_, *grid_);
  EXPECT_EQ(grid_->KeyFieldName, "CODE");
  EXPECT_EQ(grid_->Columns(1)->SortOrder(), ui::TSortOrder::soDescending);
}

TEST_F(GridColDefsTest, FormatOnNonCurrencyKindIsRefused) {
  TGridColDefs defs;
  TGridColDef* def = defs.AddColumn("CODE", "Code");
  def->ColumnKind = ui::TColumnKind::ckSpin;
  def->NumDispFmt = "0.00";
  // The kind and the format can be set together without complaint; the clash is reported when the
  // definitions are applied.
  EXPECT_THROW(defs.ApplyToGrid(&rows_, *grid_), core::EVyxError);
}

TEST(GridColDefs, FindColumnIgnoresCaseAndBlanks) {
  TGridColDefs defs;
  defs.AddColumn("CODE", "Code");
  TGridColDef* name = defs.AddColumn("NAME", "Name");
  EXPECT_EQ(defs.FindColumn("  name "), name);
  // The whole name has to match, so a leading part of NAME finds nothing.
  EXPECT_EQ(defs.FindColumn("NAM"), nullptr);
  // Moving NAME to the front pushes CODE to index 1, where the last check looks for it.
  defs.SetColumnIndex("name", 0);
  EXPECT_EQ(defs.GetItem(0), name);
  defs.SetColumnCaption("nosuch", "x");  // ignored
  defs.SetColumnVisible("code", false);
  EXPECT_FALSE(defs.GetItem(1)->Visible);
}

TEST(GridColDef, CheckFlagsFollowCheckValues) {
  TGridColDef def;
  def.SetCheckValues(" A ", "I ");
  EXPECT_TRUE(def.IABoolean());
  EXPECT_FALSE(def.TFBoolean());
  def.SetIABoolean(false);
  EXPECT_FALSE(def.HasCheckValues());
  // The copy exists before def gets its new values, so what it holds afterwards can come only from
  // Assign.
  TGridColDef copy;
  def.SetTFBoolean(true);
  def.SetFieldName("X");
  copy.Assign(def);
  EXPECT_TRUE(copy.TFBoolean());
  EXPECT_EQ(copy.FieldName(), "X");
}

class TableColumnsTest : public testing_support::DbTest {};

TEST_F(TableColumnsTest, OnlyRealColumnsPass) {
  EXPECT_NO_THROW(CheckFieldsAreColumns("CUST", {"CUSTNAME", " phone ", "TYPES"}));
  // Expressions, quoted names and names with a blank inside are refused like unknown ones. The
  // valid CUSTNAME stands first in each list, so the check has to go past the first entry.
  for (const char* bad : {"NOSUCH", "CUST NAME", "CUSTNAME||PHONE", "\"CUSTNAME\"", "(select 1 from rdb$database)", ""})
    EXPECT_THROW(CheckFieldsAreColumns("CUST", {"CUSTNAME", bad}), core::EVyxError) << bad;
  EXPECT_THROW(CheckFieldsAreColumns("NOSUCHTABLE", {"CUSTNAME"}), core::EVyxError);
}

}  // namespace
