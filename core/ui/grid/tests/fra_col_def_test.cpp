/*
 * Tests the column chooser TFraColDef from two sides: its settings as rows of COL_DEF_SETTINGS,
 * and its include and sort marks as the user clicks them. Saved rows are read with a separate
 * query, so a save is judged without relying on LoadSettings. Sort ranks count from 1 without
 * gaps, and 0 means not sorted; excluding a column takes its rank away and moves the later ones
 * up. Columns can also be fixed as not sortable or not excludable, and clicks on those must change
 * nothing.
 */
#include <gtest/gtest.h>

#include "core/data/modules/vyx_error.h"
#include "core/ui/grid/fra_col_def.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

class FraColDefTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    frame_ = ui::Create<TFraColDef>(nullptr);
  }
  void TearDown() override {
    // The frame goes before the database that the base class takes down.
    frame_->Free();
    DbTest::TearDown();
  }
  // "COL_NAME:INCLUDE:SORT" per stored row of the setting, by name.
  std::vector<std::string> Stored(const std::string& id) {
    db::TQuery q;
    q.DatabaseName = "JOBDATA2";
    q.SQL.SetText(
        "select COL_NAME, INCLUDE_COL, SORT_ORDER from COL_DEF_SETTINGS where SETTING_ID = :ID order by COL_NAME");
    q.ParamByName("ID").SetAsString(id);
    q.Open();
    std::vector<std::string> rows;
    // A null rank is written out as the word null, so that a column without sorting is not
    // confused with a stored 0 or an empty text. Rows come in name order, so the expected lists
    // are alphabetical whatever the order of adding.
    for (; !q.Eof(); q.Next())
      rows.push_back(q.FieldByName("COL_NAME").AsString() + ":" + q.FieldByName("INCLUDE_COL").AsString() + ":" +
                     (q.FieldByName("SORT_ORDER").IsNull() ? "null" : q.FieldByName("SORT_ORDER").AsString()));
    return rows;
  }
  TFraColDef* frame_ = nullptr;
};

TEST_F(FraColDefTest, SettingsRoundTripThroughTheTable) {
  frame_->AddColumnWithSortAndInclude("CUSTNAME", "Customer", 2, true);
  frame_->AddColumnWithSortAndInclude("PHONE", "Phone", 1, false);  // excluded: stored without rank
  frame_->AddColumn("FAX", "Fax");
  // Has rank 1 like PHONE, but PHONE is excluded and loses its rank in the table, so only TYPES is
  // stored with 1. The request to exclude TYPES is ignored.
  frame_->AddColumnWithSort("TYPES", "Type", true, false, 1, false);  // not excludable: stays included
  frame_->SaveSettings("CUST LIST");
  EXPECT_EQ(Stored("CUST LIST"),
            (std::vector<std::string>{"CUSTNAME:T:2", "FAX:T:null", "PHONE:F:null", "TYPES:T:1"}));

  // A second frame offers the columns in another order, without FAX and with a new one, so loading
  // has to match by name and not by position.
  auto* other = ui::Create<TFraColDef>(nullptr);
  other->AddColumn("TYPES", "Type");
  other->AddColumn("PHONE", "Phone");
  other->AddColumn("CUSTNAME", "Customer");
  other->AddColumn("NEWCOL", "New");
  other->LoadSettings("CUST LIST");
  EXPECT_EQ(other->GetColumnSort("CUSTNAME"), 2);
  EXPECT_EQ(other->GetColumnSort("TYPES"), 1);
  EXPECT_FALSE(other->IsColumnIncluded("PHONE"));
  // A column with no stored row stays included, so a newly offered column is not hidden by older
  // settings.
  EXPECT_TRUE(other->IsColumnIncluded("NEWCOL"));
  // FAX is no longer offered: ignored on loading, gone after the next save.
  other->SaveSettings();
  // The save without a name went to the setting that LoadSettings had named, and it replaced the
  // whole set of rows.
  EXPECT_EQ(Stored("CUST LIST"),
            (std::vector<std::string>{"CUSTNAME:T:2", "NEWCOL:T:null", "PHONE:F:null", "TYPES:T:1"}));
  other->Free();
}

TEST_F(FraColDefTest, ExcludingRenumbersSortRanks) {
  int excluded = 0;
  frame_->OnExclude = [&](TFraColDef&) { ++excluded; };
  for (const char* name : {"A", "B", "C"}) frame_->AddColumn(name, name);
  frame_->AddColumnWithOptions("D", "D", false, false);
  // One click on each gives A, B and C the ranks 1, 2 and 3 in click order; D refuses and stays at
  // 0.
  for (int i = 0; i < 4; ++i) frame_->UserClickSort(i);
  EXPECT_EQ(frame_->GetColumnSort("C"), 3);
  EXPECT_EQ(frame_->GetColumnSort("D"), 0);  // not sortable
  // Excluding A frees rank 1, so B moves from 2 to 1 and C from 3 to 2.
  frame_->UserClickInclude(0);
  EXPECT_FALSE(frame_->IsColumnIncluded("A"));
  EXPECT_EQ(frame_->GetColumnSort("B"), 1);
  EXPECT_EQ(frame_->GetColumnSort("C"), 2);
  frame_->UserClickInclude(3);  // not excludable
  EXPECT_TRUE(frame_->IsColumnIncluded("D"));
  // Excluding from code follows the same path as a click: C moves up to 1 and OnExclude fires. The
  // count ends at 2, for A and B, because the refused click on D did not raise it.
  frame_->SetActive(1, false);
  EXPECT_FALSE(frame_->IsColumnIncluded("B"));
  EXPECT_EQ(frame_->GetColumnSort("C"), 1);
  EXPECT_EQ(excluded, 2);
}

TEST_F(FraColDefTest, NameThatIsNoColumnStoresNothing) {
  frame_->AddColumn("CUSTNAME", "Customer");
  frame_->SaveSettings("CUST LIST");
  // This name is an expression over two columns, not a column. With TableName set, the save has to
  // reject it and leave the earlier row untouched.
  frame_->AddColumn("CUSTNAME||PHONE", "Both");
  frame_->TableName = "CUST";
  EXPECT_THROW(frame_->SaveSettings(), core::EVyxError);
  EXPECT_EQ(Stored("CUST LIST"), (std::vector<std::string>{"CUSTNAME:T:null"}));
}

TEST_F(FraColDefTest, FailedSaveKeepsTheStoredRows) {
  frame_->AddColumn("A", "A");
  frame_->AddColumn("B", "B");
  frame_->SaveSettings("KEEP");
  frame_->AddColumn(std::string(60, 'X'), "too long");  // fails after the delete ran
  // The rows were deleted before the insert failed, so finding A and B afterwards shows that the
  // delete was undone with it.
  EXPECT_ANY_THROW(frame_->SaveSettings());
  EXPECT_EQ(Stored("KEEP"), (std::vector<std::string>{"A:T:null", "B:T:null"}));
}

}  // namespace

namespace {

TEST_F(FraColDefTest, GridClicksAndColoursFollowTheRows) {
  frame_->AddColumn("CUSTNAME", "Customer");
  frame_->AddColumnWithOptions("PHONE", "Phone", false, true);  // not sortable
  frame_->AddColumnWithOptions("TYPES", "Type", true, false);   // not excludable
  ui::TDBGrid& grid = *frame_->grdColDef;
  EXPECT_EQ(frame_->colCaption->Width(), 185);
  EXPECT_EQ(grid.CellText(2, frame_->colCaption), "Type");

  // Ranks follow the order of the clicks and not of the rows: TYPES gets 1 and CUSTNAME 2, while
  // PHONE is passed over.
  grid.UserClickCell(2, frame_->colSort);
  grid.UserClickCell(0, frame_->colSort);
  grid.UserClickCell(1, frame_->colSort);  // refused
  EXPECT_EQ(frame_->GetColumnSort("TYPES"), 1);
  EXPECT_EQ(frame_->GetColumnSort("CUSTNAME"), 2);
  EXPECT_EQ(grid.DrawCell(0, frame_->colSort).Text, "2");
  int excluded = 0;
  frame_->OnExclude = [&](TFraColDef&) { ++excluded; };
  grid.UserClickCell(2, frame_->colInclude);  // refused: not excludable
  EXPECT_TRUE(frame_->IsColumnIncluded("TYPES"));
  grid.UserClickCell(2, frame_->colSort);
  // Excluding also clears the rank, so the sort cell goes blank instead of showing 0. OnExclude
  // has fired once, as the refused click on TYPES did not count.
  grid.UserClickCell(0, frame_->colInclude);
  EXPECT_FALSE(frame_->IsColumnIncluded("CUSTNAME"));
  EXPECT_EQ(frame_->GetColumnSort("CUSTNAME"), 0);
  EXPECT_EQ(excluded, 1);
  EXPECT_EQ(grid.DrawCell(0, frame_->colSort).Text, "");

  ui::TCellDrawInfo sort = grid.DrawCell(0, frame_->colSort);  // excluded: cannot sort
  EXPECT_EQ(sort.Color, ui::clBtnFace);
  EXPECT_EQ(sort.FontColor, ui::clBackground);
  // The button colour marks a cell that cannot be changed. PHONE may be excluded, so its include
  // cell has the window colour, while TYPES may not and gets the button colour. Once PHONE is made
  // inactive, even its caption cell turns to that colour.
  EXPECT_EQ(grid.DrawCell(1, frame_->colInclude).Color, ui::clWindow);
  EXPECT_EQ(grid.DrawCell(2, frame_->colInclude).Color, ui::clBtnFace);
  frame_->SetActive(1, false);
  EXPECT_EQ(grid.DrawCell(1, frame_->colCaption).Color, ui::clBtnFace);
  EXPECT_FALSE(frame_->IsColumnIncluded("PHONE"));

  const int heightOfThree = frame_->GetGridHeight();
  EXPECT_EQ(heightOfThree % 4, 0);  // a row for each and one for the titles
  auto* empty = ui::Create<TFraColDef>(nullptr);
  // An empty frame is as high as the title row alone, so four times its height equals three
  // columns plus titles.
  EXPECT_EQ(empty->GetGridHeight() * 4, heightOfThree);
  empty->Free();
}

}  // namespace
