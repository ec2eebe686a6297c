/*
 * Tests the location table object together with its nested groups and their items. Edits at all
 * three levels stay in the objects' datasets until Save is called on the locations, which
 * validates, writes the levels and reloads. The tests read the database afterwards to see what was
 * written, and find their rows again through the reloaded objects.
 */
#include <gtest/gtest.h>

#include "core/data/tables/location_utils.h"
#include "platform/db/query.h"
#include "core/data/tests/company_rows.h"
#include "testing/db_fixture.h"

using namespace core;

namespace {

class Locations : public testing_support::DbTest {
 protected:
  // MAIN gets a stock history row and no group, while YARD gets a group with BOLT in it and no
  // history. NUT starts without a group so that a test can attach it.
  void SetUp() override {
    DbTest::SetUp();
    Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS, NON_ISSUE) VALUES ('MAIN', 'Main store', 'ACTIVE', 'F')");
    Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS, NON_ISSUE) VALUES ('YARD', 'Yard', 'ACTIVE', 'F')");
    Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, DESCRIPT, LOCID, UNIID) VALUES ('RACKS', 'Racks', 'YARD', 7)");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, LOCCLASS) VALUES ('BOLT', 'Bolt', 'RACKS')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('NUT', 'Nut')");
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY) VALUES (1, 'BOLT', 'MAIN', 5)");
  }
  void Exec(const std::string& sql) { core_test::ExecCommitted(Company(), sql); }
  std::string Select(const std::string& sql) { return core_test::SelectRows(Company(), sql); }
  std::unique_ptr<TLocationsTableObj> Open() {
    auto obj = TTableRowObj::Create<TLocationsTableObj>();
    obj->Load();
    return obj;
  }
};

TEST_F(Locations, StockHistoryMakesALocationUndeletable) {
  auto locs = Open();
  ASSERT_TRUE(locs->Locate("LOCID", {base::Variant("MAIN")}));
  // The field is 1 here while IsDeletable answers false, so a 1 must not be read as permission to
  // delete; ask the method instead.
  EXPECT_EQ(locs->FindField("DELETABLE")->AsInteger(), 1);
  EXPECT_FALSE(locs->IsDeletable());
  ASSERT_TRUE(locs->Locate("LOCID", {base::Variant("YARD")}));
  EXPECT_TRUE(locs->IsDeletable());
}

TEST_F(Locations, SavingWithoutChangesReturnsFalseAndDoesNotReload) {
  auto locs = Open();
  int loads = 0;
  // Hooked up after Open has loaded, so the count covers only loads caused by Save.
  locs->OnLoad = [&](void*) { ++loads; };
  ASSERT_TRUE(locs->Locate("LOCID", {base::Variant("YARD")}));
  EXPECT_FALSE(locs->Save());
  EXPECT_EQ(loads, 0);
  locs->EditDataSet().Edit();
  locs->EditDataSet().FieldByName("DESCRIPT").SetAsString("Back yard");
  EXPECT_TRUE(locs->Save());
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(locs->FindField("LOCID")->AsString(), "YARD");  // back on the saved location
  EXPECT_EQ(Select("SELECT DESCRIPT FROM LOCATIONS WHERE LOCID = 'YARD'"), "Back yard");
}

TEST_F(Locations, NewLocationGetsDefaultsAndAGeneratedId) {
  auto locs = Open();
  locs->AppendRow();
  EXPECT_EQ(locs->FindField("LOCSTATUS")->AsString(), "ACTIVE");
  EXPECT_EQ(locs->FindField("NON_ISSUE")->AsString(), "F");
  locs->EditDataSet().Edit();
  locs->EditDataSet().FieldByName("LOCID").SetAsString("DOCK");
  try {
    locs->Save();
    FAIL() << "saved without a description";
  } catch (const ETableRowValidateException& e) {
    EXPECT_STREQ(e.what(), "Sorry - Save failed: \r\nLocation Description requires a value.");
  }
  // The failed save kept the new row, so the missing value can be filled in and the save repeated.
  locs->EditDataSet().Edit();
  locs->EditDataSet().FieldByName("DESCRIPT").SetAsString("Dock");
  ASSERT_TRUE(locs->Save());
  EXPECT_EQ(locs->FindField("LOCID")->AsString(), "DOCK");
  EXPECT_GT(locs->FindField("UNIID")->AsFloat(), 0);
}

TEST_F(Locations, NewGroupsHoldNegativeRowNumbersUntilSavedThenGeneratorValues) {
  auto locs = Open();
  ASSERT_TRUE(locs->Locate("LOCID", {base::Variant("MAIN")}));
  TLocGroupObj& groups = locs->GetSubTable<TLocGroupObj>();
  EXPECT_EQ(groups.GetRowCount(), 0);
  groups.AppendRow();
  int first = groups.GetRowId();
  // The placeholder is the negated row number, which keeps unsaved groups distinct from each other
  // and from the positive numbers given on saving.
  EXPECT_DOUBLE_EQ(groups.FindField("UNIID")->AsFloat(), -first);
  groups.EditDataSet().Edit();
  groups.EditDataSet().FieldByName("LOCCLASSID").SetAsString("BINS");
  // BINS is still in edit at this point. Appending the next row must keep it, as both IDs are
  // listed below.
  groups.AppendRow();
  int second = groups.GetRowId();
  EXPECT_EQ(second, first + 1);
  EXPECT_DOUBLE_EQ(groups.FindField("UNIID")->AsFloat(), -second);
  groups.EditDataSet().Edit();
  groups.EditDataSet().FieldByName("LOCCLASSID").SetAsString("SHELVES");
  groups.PostRow();
  EXPECT_EQ(groups.FindField("LOC_DESCR")->AsString(), "");  // joined, read only: known after loading
  base::TStringList ids;
  groups.GetGroupIds(ids);
  ASSERT_EQ(ids.Count(), 2);
  EXPECT_EQ(ids[0], "BINS");
  EXPECT_EQ(groups.FindField("LOCCLASSID")->AsString(), "SHELVES");  // the current row stays
  ASSERT_TRUE(locs->Save());
  std::string rows = Select("SELECT LOCCLASSID, LOCID, UNIID FROM LOCATIONCLASS WHERE LOCID = 'MAIN' ORDER BY LOCCLASSID");
  // The positive numbers show that both placeholders were replaced on the way to the database.
  ASSERT_EQ(Select("SELECT COUNT(*) FROM LOCATIONCLASS WHERE LOCID = 'MAIN' AND UNIID > 0"), "2") << rows;
  // Save has reloaded the data, so the location is located and its groups are fetched again
  // instead of relying on the earlier reference.
  ASSERT_TRUE(locs->Locate("LOCID", {base::Variant("MAIN")}));
  TLocGroupObj& reloaded = locs->GetSubTable<TLocGroupObj>();
  ASSERT_EQ(reloaded.GetRowCount(), 2);
  EXPECT_EQ(reloaded.FindField("LOC_DESCR")->AsString(), "Main store");
}

TEST_F(Locations, ItemsAreAttachedToAGroupAndDetachedWhenItsLocationIsDeleted) {
  auto locs = Open();
  ASSERT_TRUE(locs->Locate("LOCID", {base::Variant("YARD")}));
  TLocGroupObj& groups = locs->GetSubTable<TLocGroupObj>();
  ASSERT_EQ(groups.GetRowCount(), 1);
  TItemLocGroup& items = groups.GetSubTable<TItemLocGroup>();
  ASSERT_EQ(items.GetRowCount(), 1);
  EXPECT_EQ(items.FindField("ITEMCODE")->AsString(), "BOLT");
  // Appending here attaches an existing item and creates none: saving sets LOCCLASS of NUT to
  // RACKS, the ID of the group that owns this list.
  items.EditDataSet().Append();
  items.EditDataSet().FieldByName("ITEMCODE").SetAsString("NUT");
  items.EditDataSet().Post();
  ASSERT_TRUE(locs->Save());
  EXPECT_EQ(Select("SELECT ITEMCODE, LOCCLASS FROM ITEM WHERE ITEMCODE IN ('BOLT', 'NUT') ORDER BY ITEMCODE"),
            "BOLT,RACKS|NUT,RACKS");
  ASSERT_TRUE(locs->Locate("LOCID", {base::Variant("YARD")}));
  ASSERT_TRUE(locs->IsDeletable());
  locs->DeleteRow();
  // Deleting the location takes its group along, but the items stay in ITEM and only have their
  // LOCCLASS set to null.
  ASSERT_TRUE(locs->Save());
  EXPECT_EQ(Select("SELECT LOCID FROM LOCATIONS ORDER BY LOCID"), "MAIN");
  EXPECT_EQ(Select("SELECT COUNT(*) FROM LOCATIONCLASS"), "0");
  EXPECT_EQ(Select("SELECT ITEMCODE, LOCCLASS FROM ITEM WHERE ITEMCODE IN ('BOLT', 'NUT') ORDER BY ITEMCODE"),
            "BOLT,<null>|NUT,<null>");
}

}  // namespace
