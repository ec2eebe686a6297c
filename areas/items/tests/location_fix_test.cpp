/*
 * Runs the location repair screen against a company database whose tables hold location values
 * that LOCATIONS doesn't know. A test first has the screen search, which fills memBadLocs with one
 * row per bad value; it then puts a replacement in GOOD_LOC and lets the update rewrite the
 * tables. The tests read the outcome back with SQL, so they check stored data as well as screen
 * state. The last test covers the startup check, which opens the same screen after a warning.
 */
#include "areas/items/locations/location_fix.h"

#include <gtest/gtest.h>

#include "areas/items/tests/items_fixture.h"
#include "testing/ui/ui_script.h"

using namespace items;
using namespace items_test;

namespace {

// Stock history at a blank location (3 + 4), at no location (2), at the unknown OLD'1 (5) and at MAIN;
// PORECS names GONE, which no history uses; DETLENTR holds 'Non-Stock'. FREE has no history.
class LocationRepair : public ItemsDbTest {
 protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    for (const char* id : {"MAIN", "FREE"})
      Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS) VALUES (?, ?, 'ACTIVE')", {id, std::string("Loc ") + id});
    int n = 0;
    // Blank and SQL NULL must reach the table as two different values, hence the Variant; n gives
    // every row its own ITEMHUNO.
    auto history = [&](const base::Variant& loc, double qty) {
      Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY) VALUES (?, 'BOLT', ?, ?)", {++n, loc, qty});
    };
    history(base::Variant(""), 3);
    history(base::Variant(""), 4);
    history(base::Variant::Null(), 2);
    history(base::Variant("OLD'1"), 5);
    history(base::Variant("MAIN"), 9);
    Exec("INSERT INTO PORECS (UNUM, LOCATION) VALUES (1, 'GONE')");
    Exec("INSERT INTO DETLENTR (UNUMBER, LOCATION) VALUES (1, 'Non-Stock')");
    // The extra columns and values are spliced into the SQL as text, so the quote in OLD'1 is
    // doubled here, unlike in the bound parameters above.
    AddItem("BOLT", ", LOCATION, LOCATIONR", ", 'OLD''1', 'MAIN'");
  }
  // Walks the dataset itself and so moves its cursor; it ends on the first row whatever row was
  // current before.
  std::vector<std::string> Rows(TFrmLocationFix& s) {
    std::vector<std::string> rows;
    for (s.memBadLocs.First(); !s.memBadLocs.Eof(); s.memBadLocs.Next())
      rows.push_back(s.memBadLocs.FieldByName("BAD_LOC").AsString() + "=" + s.memBadLocs.FieldByName("QTY").AsString());
    s.memBadLocs.First();
    return rows;
  }
  // A failed ASSERT leaves this helper but not the calling test; it does so before Edit, so a
  // missing value can't put the replacement on another row.
  void Choose(TFrmLocationFix& s, const std::string& bad, const std::string& good) {
    ASSERT_TRUE(s.memBadLocs.Locate("BAD_LOC", base::Variant(bad))) << bad;
    s.memBadLocs.Edit();
    s.memBadLocs.FieldByName("GOOD_LOC").SetAsString(good);
    s.memBadLocs.Post();
  }
};

TEST_F(LocationRepair, ListsBlankNullUnknownAndOutsideValuesWithTheirStockButNeverNonStock) {
  TFrmLocationFix* s = ui::Create<TFrmLocationFix>(&ui::Application());
  EXPECT_EQ(s->SearchWithProgress(), 4);
  // Blank sums to 3 + 4 = 7. OLD'1 appears once although both the history and the item use it, and
  // GONE shows 0 because no ITEMH row carries it.
  EXPECT_EQ(Rows(*s), (std::vector<std::string>{"00#%BLNK=7", "00#%NULL=2", "OLD'1=5", "GONE=0"}));
  ASSERT_EQ(s->grdBadLocs->RowCount(), 4);
  EXPECT_EQ(s->grdBadLocs->DrawCell(0, s->grdBadLocs->ColumnByFieldName("BAD_LOC")).Text, "<blank location - no longer valid>");
  EXPECT_EQ(s->grdBadLocs->DrawCell(1, s->grdBadLocs->ColumnByFieldName("BAD_LOC")).Text, "<no location specified>");
  s->Free();
}

// Values of a ledger of many rows, between and around the valid ones, each listed once in text order with the
// sum of its own rows; the ledger has no Non-Stock exception, the order lines have, and their blank and missing
// locations follow the ledger's rows.
TEST_F(LocationRepair, EachBadValueIsListedOnceInOrderWithTheStockOfItsOwnRows) {
  Exec("DELETE FROM ITEMH");
  Exec("DELETE FROM PORECS");
  Exec("DELETE FROM DETLENTR");
  Exec("UPDATE ITEM SET LOCATION = 'MAIN'");
  int n = 0;
  for (const auto& [loc, qty] : std::initializer_list<std::pair<const char*, double>>{
           {"ZED", 1}, {"MAIN", 4}, {"ABC", 2}, {"Non-Stock", 6}, {"ZED", 3}, {"FREE", 1}, {"MAIN", 1}, {"ABC", -1}})
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY) VALUES (?, 'BOLT', ?, ?)", {++n, loc, qty});
  n = 0;
  for (const base::Variant& loc : {base::Variant("Q9"), base::Variant(""), base::Variant::Null(), base::Variant("ZED"),
                                   base::Variant("Non-Stock"), base::Variant("MAIN"), base::Variant("Q9")})
    Exec("INSERT INTO DETLENTR (UNUMBER, LOCATION) VALUES (?, ?)", {++n, loc});
  TFrmLocationFix* s = ui::Create<TFrmLocationFix>(&ui::Application());
  EXPECT_EQ(s->SearchWithProgress(), 6);
  // ABC is 2 - 1 = 1 and ZED is 1 + 3 = 4; MAIN and FREE are valid and drop out. The order lines
  // add blank, NULL and Q9 without stock. Their ZED is already listed, and the Non-Stock row comes
  // from the ledger alone.
  EXPECT_EQ(Rows(*s), (std::vector<std::string>{"ABC=1", "Non-Stock=6", "ZED=4", "00#%BLNK=0", "00#%NULL=0", "Q9=0"}));
  s->Free();
}

TEST_F(LocationRepair, BlankAndNullValuesMayOnlyGoToALocationWithoutStockHistory) {
  TFrmLocationFix* s = ui::Create<TFrmLocationFix>(&ui::Application());
  s->SearchWithProgress();
  s->PrepareLookup();  // on the blank row
  // MAIN has history, so FREE is the one candidate for blank rows. The lookup is set up for the
  // current row, which is why PrepareLookup runs again after the move to OLD'1, where both
  // locations qualify.
  EXPECT_EQ(s->LocLookup->SearchContains(""), 1);
  EXPECT_EQ(s->LocLookup->GetLocationId(), "FREE");
  EXPECT_TRUE(s->LocLookup->pnlNewLoc->Visible());
  ASSERT_TRUE(s->memBadLocs.Locate("BAD_LOC", base::Variant("OLD'1")));
  s->PrepareLookup();
  EXPECT_EQ(s->LocLookup->SearchContains(""), 2);
  EXPECT_FALSE(s->LocLookup->pnlNewLoc->Visible());
  s->Free();
}

TEST_F(LocationRepair, UpdateRewritesEveryColumnAndAModalScreenClosesWhenNothingIsLeft) {
  // Databases converted from older versions may hold group rows of unknown locations.
  Company().ExecuteImmediate("ALTER TABLE LOCATIONCLASS DROP CONSTRAINT FK_LOCATIONCLASS_LOCID");
  Exec("INSERT INTO LOCCLASS (LOCCLASSID, DESCRIPT) VALUES ('RACKS', 'Racks')");
  Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, DESCRIPT, LOCID) VALUES ('RACKS', 'Racks', 'MAIN')");
  Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, DESCRIPT, LOCID) VALUES ('RACKS', 'Racks', 'OLD''1')");
  Exec("INSERT INTO LOCCLASS (LOCCLASSID, DESCRIPT) VALUES ('BINS', 'Bins')");
  Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, DESCRIPT, LOCID) VALUES ('BINS', 'Bins', 'OLD''1')");
  Exec("INSERT INTO INVALID_LOCATIONS (LOCID) VALUES ('OLD''1')");

  testing_support::TModalScript modal;
  // The script must be registered before the modal call below, which doesn't return until the
  // screen closes. The screen has filled its list by the time this handler runs, so Choose can
  // find the rows without a search.
  modal.On<TFrmLocationFix>([&](TFrmLocationFix& f) {
    EXPECT_FALSE(f.Pending());
    Choose(f, "00#%BLNK", "FREE");
    EXPECT_TRUE(f.Pending());
    EXPECT_EQ(f.btnClose->Caption(), "&Cancel");
    Choose(f, "00#%NULL", "FREE");
    Choose(f, "OLD'1", "MAIN");
    Choose(f, "GONE", "MAIN");
    f.btnUpdate->Click();
  });
  EXPECT_EQ(ShowLocationRepairModal(), ui::mrOk);
  // FREE receives blank 7 and NULL 2, giving 9; MAIN keeps its 9 and gains 5 from OLD'1, giving
  // 14.
  EXPECT_EQ(Value("SELECT LIST(ITEMLOC || '=' || QTY, ' ') FROM (SELECT ITEMLOC, CAST(SUM(QTY) AS INTEGER) QTY FROM ITEMH GROUP BY 1)"),
            "FREE=9 MAIN=14");
  EXPECT_EQ(Value("SELECT LOCATION FROM ITEM WHERE ITEMCODE = 'BOLT'"), "MAIN");
  EXPECT_EQ(Value("SELECT LOCATION FROM PORECS"), "MAIN");
  EXPECT_EQ(Value("SELECT LOCATION FROM DETLENTR"), "Non-Stock");
  // RACKS already held MAIN, so its OLD'1 row has to disappear instead of becoming a second MAIN;
  // BINS had no MAIN row, so there the row is renamed.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LOCATIONCLASS WHERE LOCCLASSID = 'RACKS'"), 1);  // one membership, not two
  EXPECT_EQ(Value("SELECT LOCID FROM LOCATIONCLASS WHERE LOCCLASSID = 'BINS'"), "MAIN");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM INVALID_LOCATIONS"), 0);
}

TEST_F(LocationRepair, CancelEmptiesTheChoicesAndRowsWithoutOneAreSkipped) {
  TFrmLocationFix* s = ui::Create<TFrmLocationFix>(&ui::Application());
  s->SearchWithProgress();
  Choose(*s, "GONE", "MAIN");
  // With a choice pending, this button discards the choices and leaves the screen open, so the
  // test can go on using it.
  s->btnClose->Click();  // Cancel
  EXPECT_FALSE(s->Pending());
  EXPECT_EQ(s->btnClose->Caption(), "&Close");
  Choose(*s, "GONE", "MAIN");
  s->actUpdateExecute();
  // Of the four listed rows just GONE had a replacement; the other three stay listed.
  EXPECT_EQ(s->memBadLocs.RecordCount(), 3);
  EXPECT_EQ(Value("SELECT LOCATION FROM PORECS"), "MAIN");
  s->Free();
}

TEST_F(LocationRepair, TheStartupCheckWarnsOnlyWhenHistoryUsesADeclaredInvalidId) {
  testing_support::TScriptedDialogs dialogs;
  CheckInvalidLocationsAtStartup();  // nothing declared
  Exec("INSERT INTO INVALID_LOCATIONS (LOCID) VALUES ('UNUSED')");
  // OLD'1 is already in the history but not declared, and UNUSED is declared but not in the
  // history; neither alone may raise the warning.
  CheckInvalidLocationsAtStartup();
  EXPECT_TRUE(dialogs.Shown().empty());
  Exec("INSERT INTO INVALID_LOCATIONS (LOCID) VALUES ('OLD''1')");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The Location Repair Utility will start now.", ui::mrOk);
  testing_support::TModalScript modal;
  modal.On<TFrmLocationFix>([](TFrmLocationFix& f) { f.SetModalResult(ui::mrCancel); });
  CheckInvalidLocationsAtStartup();
  EXPECT_EQ(modal.Shown(), (std::vector<std::string>{"TFrmLocationFix"}));
}

}  // namespace
