/*
 * Checks the item locations screen: what it loads, which changes it notes, the statements it would
 * write and what a save leaves in the database. The setup stores locations, a group and item W1,
 * then loads W1 into the screen, so each test starts from an unchanged state. Tests edit through
 * the screen's controls and in-memory tables and compare BuildSaveStatements or the stored rows.
 * Being changed and having something to write are separate questions here, and several tests rely
 * on the difference.
 */
#include "areas/items/locations/item_locations.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/error_box.h"
#include "testing/ui/ui_script.h"

using namespace items;
using namespace items_test;

namespace {

// Locations R1 (receipt of W1), P1 (primary), T1 (transitory), A1 and A2; group GRP holds R1 and A1.
// Item W1 is assigned by location with A1 listed and a capacity of 5 at R1.
class ItemLocations : public ItemListHostTest {
 protected:
  // LoadItem comes last because the screen takes its starting state from the rows stored above it.
  void SetUp() override {
    ItemListHostTest::SetUp();
    // The second value goes into NON_ISSUE, where 'T' marks the transitory location; T1 is the one
    // that has it.
    for (auto [id, transit] : {std::pair{"R1", "F"}, {"P1", "F"}, {"T1", "T"}, {"A1", "F"}, {"A2", "F"}})
      Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS, NON_ISSUE) VALUES (?, ?, 'ACTIVE', ?)",
           {id, std::string("Loc ") + id, transit});
    Exec("INSERT INTO LOCCLASS (LOCCLASSID, DESCRIPT) VALUES ('GRP', 'Group one')");
    for (const char* id : {"R1", "A1"})
      Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, DESCRIPT, LOCID) VALUES ('GRP', 'Group one', ?)", {id});
    AddItem("W1", ", LOCATIONR, LOCATION, LOCATIONS_TYPE", ", 'R1', 'P1', 'L'");
    Exec("INSERT INTO ITEM_LOCATIONS (ITEMCODE, LOCID) VALUES ('W1', 'A1')");
    Exec("INSERT INTO ITEM_CAPACITY (ITEMCODE, LOCID, CAPACITY) VALUES ('W1', 'R1', 5)");
    screen_ = ui::Create<TFrmItemLocations>(host_);
    screen_->Show();
    screen_->LoadItem("W1");
  }
  static bool Mentions(const std::vector<std::string>& sql, const std::string& text) {
    return std::any_of(sql.begin(), sql.end(), [&](const std::string& s) { return s.find(text) != std::string::npos; });
  }
  // Adds the location through the add lookup; the rows the lookup offered go to `offered`.
  void AddLocation(const std::string& locId, std::vector<std::string>* offered = nullptr) {
    // The script must be in place before the add action runs, because the lookup opens and is
    // answered inside that call.
    testing_support::TModalScript modal;
    modal.On<TFrmPopDrpLocAddAddl>([&](TFrmPopDrpLocAddAddl& f) {
      std::vector<std::string> ids;
      for (f.qryList.First(); !f.qryList.Eof(); f.qryList.Next()) ids.push_back(f.qryList.FieldByName("LOCID").AsString());
      if (offered) *offered = ids;
      // The loop above left the query at its end, so the wanted row is located afresh. A failed
      // assertion leaves just this lambda, before OK is clicked; the test itself goes on.
      ASSERT_TRUE(f.qryList.Locate("LOCID", base::Variant(locId))) << locId;
      f.btnOK->Click();
    });
    screen_->actAddlLocAddExecute();
  }
  TFrmItemLocations* screen_ = nullptr;
};

TEST_F(ItemLocations, LoadingMarksNothingChangedAndSwitchingTheKindAndBackStillCounts) {
  EXPECT_FALSE(screen_->IsChanged());
  EXPECT_TRUE(screen_->rbByLoc->Checked());
  EXPECT_EQ(screen_->seReceiptCap->Value(), 5);
  EXPECT_EQ(screen_->memByLoc.RecordCount(), 1);
  EXPECT_TRUE(screen_->BuildSaveStatements().empty());
  // The kind ends where it began, but the flag stays set: the screen notes that it was touched and
  // does not compare it with the loaded value.
  screen_->rbNone->SetChecked(true);
  screen_->rbByLoc->SetChecked(true);
  EXPECT_TRUE(screen_->Changes() & TFrmItemLocations::chKind);
}

TEST_F(ItemLocations, AddingAndRemovingALocationWritesNoItemLocationsStatementAndAListedOneIsNotOffered) {
  std::vector<std::string> offered;
  AddLocation("A2", &offered);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), "A1"), 0);  // already listed
  EXPECT_EQ(screen_->memByLoc.RecordCount(), 2);
  ASSERT_TRUE(screen_->memByLoc.Locate("LOCID", base::Variant("A2")));
  EXPECT_EQ(screen_->memByLoc.FieldByName("NON_ISSUE").AsString(), "F");
  EXPECT_TRUE(Mentions(screen_->BuildSaveStatements(), "ITEM_LOCATIONS"));
  // Removes the current row, which the Locate above put on A2. Adding and removing it cancel out,
  // so no statement for ITEM_LOCATIONS is left.
  screen_->actAddLocDelExecute();
  EXPECT_FALSE(Mentions(screen_->BuildSaveStatements(), "ITEM_LOCATIONS"));
  // Removing a stored one and adding it back writes nothing either.
  ASSERT_TRUE(screen_->memByLoc.Locate("LOCID", base::Variant("A1")));
  screen_->actAddLocDelExecute();
  AddLocation("A1");
  EXPECT_TRUE(screen_->BuildSaveStatements().empty());
  // Nothing would be written, yet the screen still counts as changed, since adding and removing
  // were noted as they happened.
  EXPECT_TRUE(screen_->IsChanged());
}

TEST_F(ItemLocations, SavingWritesTheAddedAndRemovedRowsAndTheKindChangeDeletesThemAll) {
  AddLocation("A2");
  ASSERT_TRUE(screen_->memByLoc.Locate("LOCID", base::Variant("A1")));
  screen_->actAddLocDelExecute();
  ASSERT_TRUE(screen_->SaveChanges());
  EXPECT_EQ(Value("SELECT LIST(LOCID) FROM ITEM_LOCATIONS WHERE ITEMCODE = 'W1'"), "A2");
  EXPECT_FALSE(screen_->IsChanged());

  screen_->rbGroup->SetChecked(true);
  // GRP is the one group stored, so index 0 selects it. The save then removes the A2 row and
  // writes 'G' and 'GRP' to the item, read back joined as "GGRP".
  screen_->cbxLocGroup->UserSelect(0);
  ASSERT_TRUE(screen_->SaveChanges());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM_LOCATIONS WHERE ITEMCODE = 'W1'"), 0);
  EXPECT_EQ(Value("SELECT LOCATIONS_TYPE || LOCCLASS FROM ITEM WHERE ITEMCODE = 'W1'"), "GGRP");
  screen_->rbNone->SetChecked(true);
  ASSERT_TRUE(screen_->SaveChanges());
  EXPECT_EQ(Value("SELECT LOCCLASS FROM ITEM WHERE ITEMCODE = 'W1'"), "<null>");
}

TEST_F(ItemLocations, ByLocationWithNoRowsIsRefused) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "At least one Addtional Location is required.", ui::mrOk);
  // A1 is the only listed row, so removing it leaves the kind "by location" with an empty list.
  // The refused save must leave the stored A1 row in place.
  screen_->actAddLocDelExecute();
  EXPECT_FALSE(screen_->SaveChanges());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM_LOCATIONS WHERE ITEMCODE = 'W1'"), 1);
  EXPECT_NE(dialogs.Texts().back().find("Sorry - Item Location changes could not be saved:\r\n"), std::string::npos);
}

TEST_F(ItemLocations, ACapacityTypedShowsAtOnceInTheGroupRowsOfThatLocation) {
  screen_->rbGroup->SetChecked(true);
  screen_->cbxLocGroup->UserSelect(0);
  ASSERT_EQ(screen_->memGroup.RecordCount(), 2);
  ASSERT_TRUE(screen_->memGroup.Locate("LOCID", base::Variant("R1")));
  EXPECT_EQ(screen_->memGroup.FieldByName("CAPACITY").AsFloat(), 5);
  // R1 is both the receipt location and a member of GRP, so its capacity appears in the editor and
  // in a group row. Typing 12 must change the row without a reload.
  screen_->seReceiptCap->SetValue(12);
  ASSERT_TRUE(screen_->memGroup.Locate("LOCID", base::Variant("R1")));
  EXPECT_EQ(screen_->memGroup.FieldByName("CAPACITY").AsFloat(), 12);
  // A row's capacity reaches the receipt editor the other way round.
  screen_->memGroup.Edit();
  screen_->memGroup.FieldByName("CAPACITY").SetAsFloat(7);
  // The new value reaches the editor once the row is posted, and the save then stores 7, the last
  // of the values 5, 12 and 7.
  screen_->memGroup.Post();
  EXPECT_EQ(screen_->seReceiptCap->Value(), 7);
  ASSERT_TRUE(screen_->SaveChanges());
  EXPECT_EQ(Value("SELECT CAPACITY FROM ITEM_CAPACITY WHERE ITEMCODE = 'W1' AND LOCID = 'R1'"), "7");
}

TEST_F(ItemLocations, ANewCapacityClearedAgainWritesNothingAndAClearedStoredOneIsDeleted) {
  ASSERT_TRUE(screen_->memByLoc.Locate("LOCID", base::Variant("A1")));
  screen_->memByLoc.Edit();
  screen_->memByLoc.FieldByName("CAPACITY").SetAsFloat(3);
  screen_->memByLoc.Post();
  EXPECT_EQ(screen_->GetPendingCapacity("A1"), 3);
  screen_->memByLoc.Edit();
  screen_->memByLoc.FieldByName("CAPACITY").Clear();
  screen_->memByLoc.Post();
  // A1 has no stored capacity, so clearing the 3 typed before gives -2, nothing to write. Clearing
  // the stored 5 of R1 below gives -1, which becomes a DELETE.
  EXPECT_EQ(screen_->GetPendingCapacity("A1"), -2);
  EXPECT_TRUE(screen_->BuildSaveStatements().empty());
  // Zero in the editor counts as no capacity, so the stored row is deleted rather than updated to
  // 0.
  screen_->seReceiptCap->SetValue(0);
  EXPECT_EQ(screen_->GetPendingCapacity("R1"), -1);
  const auto sql = screen_->BuildSaveStatements();
  ASSERT_EQ(sql.size(), 1u);
  EXPECT_NE(sql[0].find("DELETE FROM ITEM_CAPACITY"), std::string::npos) << sql[0];
}

TEST_F(ItemLocations, AFailedSaveRollsBackAndSaysNoChangesWereMade) {
  // A stale screen inserts a location another user has added meanwhile.
  AddLocation("A2");
  screen_->seReceiptCap->SetValue(9);
  // Stored behind the screen's back, so the screen's own insert of A2 fails. The capacity of 9
  // belongs to the same save and must be undone with it, which is why 5 is expected at the end.
  Exec("INSERT INTO ITEM_LOCATIONS (ITEMCODE, LOCID) VALUES ('W1', 'A2')");
  std::string shown;
  auto previous = core::SetErrorBoxHandler([&](const std::string& m) { shown = m; });
  EXPECT_FALSE(screen_->SaveChanges());
  // The handler refers to the local string, so the previous one is put back as soon as the save
  // returns.
  core::SetErrorBoxHandler(previous);
  EXPECT_EQ(shown.rfind("An error occured updating Item Locations.\r\n", 0), 0u) << shown;
  EXPECT_NE(shown.find("\r\nNo changes were made."), std::string::npos);
  EXPECT_EQ(Value("SELECT CAPACITY FROM ITEM_CAPACITY WHERE ITEMCODE = 'W1' AND LOCID = 'R1'"), "5");
  // The edits stay pending after the failure, so they are not lost from the screen.
  EXPECT_TRUE(screen_->IsChanged());
}

TEST_F(ItemLocations, ThePrimaryLookupNeverOffersATransitoryLocationAndTheReceiptOneShowsIt) {
  // T1 is the location both searches aim at: the primary lookup leaves it out and finds nothing,
  // while the receipt lookup finds it with its flag.
  EXPECT_EQ(screen_->PrimaryLookup->SearchContains("T"), 0);
  EXPECT_EQ(screen_->ReceiptLookup->SearchContains("T"), 1);
  std::string flag;
  screen_->ReceiptLookup->GetFieldText("NON_ISSUE", flag);
  EXPECT_EQ(flag, "T");
  // Same receipt and primary location: one capacity serves both.
  EXPECT_TRUE(screen_->sePrimaryCap->Visible());
  // R1 is already the receipt location, so entering it as primary hides the second capacity
  // editor, marks the primary as changed and fills in its description.
  screen_->edtPrimary->SetText("R1");
  EXPECT_FALSE(screen_->sePrimaryCap->Visible());
  EXPECT_TRUE(screen_->Changes() & TFrmItemLocations::chPrimary);
  EXPECT_EQ(screen_->lblPrimaryDesc->Caption(), "Loc R1");
}

}  // namespace
