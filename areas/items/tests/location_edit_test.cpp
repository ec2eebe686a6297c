/*
 * Drives the location and location group screens, the new location dialog and the location repair
 * as a user would, and checks both the dialogs and the stored rows. The fixture builds a small set
 * of locations whose history, defaults and group memberships decide what may be deleted or made
 * inactive. Edits on the screens stay pending until actSaveExecute, so the tests look at the
 * screen's data before a save and at the tables after it. Expected message boxes and modal dialogs
 * are scripted before the action that opens them, because the action does not return until they
 * are answered.
 */
#include "areas/items/locations/location_edit.h"

#include <gtest/gtest.h>

#include "areas/items/master/item_commands.h"
#include "areas/items/locations/location_fix.h"
#include "areas/items/tests/items_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/lookups/neighbour_services.h"
#include "testing/ui/ui_script.h"

using namespace items;
using namespace items_test;

namespace {

// MAIN has stock history; DOCK is the inventory default receipt location; SPARE is in group RACKS only,
// which item BOLT uses; EMPTY is in group BINS, which no item uses.
class LocationScreens : public ItemsDbTest {
 protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    for (const char* id : {"MAIN", "DOCK", "SPARE", "EMPTY", "SHELF"})
      Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS, NON_ISSUE) VALUES (?, ?, 'ACTIVE', 'F')",
           {id, std::string("Loc ") + id});
    // The quantity is 0 on purpose: the row gives MAIN a history, which blocks deletion, but no
    // stock, which would block making it inactive.
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY) VALUES (1, 'BOLT', 'MAIN', 0)");
    // The UPDATE below would change nothing on an empty SYSTEMDEF, and DOCK would then not be the
    // default receipt location.
    if (Count("SELECT COUNT(*) FROM SYSTEMDEF") == 0) Exec("INSERT INTO SYSTEMDEF (SYSTEMDEF_ID) VALUES (1)");
    Exec("UPDATE SYSTEMDEF SET LOCATIONR = 'DOCK'");
    Exec("INSERT INTO LOCCLASS (LOCCLASSID, DESCRIPT) VALUES ('RACKS', 'Racks')");
    Exec("INSERT INTO LOCCLASS (LOCCLASSID, DESCRIPT) VALUES ('BINS', 'Bins')");
    Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, DESCRIPT, LOCID, UNIID) VALUES ('RACKS', 'Racks', 'SPARE', 1)");
    Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, DESCRIPT, LOCID, UNIID) VALUES ('RACKS', 'Racks', 'SHELF', 3)");
    Exec("INSERT INTO LOCATIONCLASS (LOCCLASSID, DESCRIPT, LOCID, UNIID) VALUES ('BINS', 'Bins', 'EMPTY', 2)");
    // BOLT reaches its locations through the group RACKS, so it uses SPARE and SHELF without
    // naming either.
    AddItem("BOLT", ", LOCATIONS_TYPE, LOCCLASS", ", 'G', 'RACKS'");
  }
  void TearDown() override {
    // The screens go before the base tear-down, while the database they read is still there. A
    // test may have opened either, both or none.
    if (TFrmLocationEdit* s = OpenLocationsScreen()) s->Free();
    if (TFrmLocGroupEdit* s = OpenLocationGroupsScreen()) s->Free();
    ItemsDbTest::TearDown();
  }
  TFrmLocationEdit* Locations(const std::string& locId) {
    ShowLocationsScreen();
    TFrmLocationEdit* s = OpenLocationsScreen();
    EXPECT_TRUE(s->Locations->Locate("LOCID", {base::Variant(locId)})) << locId;
    // Runs the button update by hand, since the program does not become idle between the move to
    // the row and the checks.
    s->ActionList1Update();
    return s;
  }
};

TEST_F(LocationScreens, ALocationWithStockHistoryCannotBeDeleted) {
  TFrmLocationEdit* s = Locations("MAIN");
  EXPECT_FALSE(s->btnDelete->Enabled());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - You cannot delete this location (Loc MAIN)", ui::mrOk);
  // Calls the action directly although its button is disabled, which shows that the action makes
  // its own check and does not depend on the button.
  s->actDelLocExecute();
  EXPECT_FALSE(s->HasChanges());
  // Its stock sums to 0, so it can still be made inactive.
  s->ToggleStatus();
  EXPECT_EQ(s->Locations->FindField("LOCSTATUS")->AsString(), "INACTIVE");
  ASSERT_TRUE(s->actSaveExecute());
  EXPECT_EQ(Value("SELECT LOCSTATUS FROM LOCATIONS WHERE LOCID = 'MAIN'"), "INACTIVE");
  // The buttons follow the current row when the program is idle.
  ASSERT_TRUE(s->Locations->Locate("LOCID", {base::Variant("EMPTY")}));
  // Idle processing has to refresh the button here. Without it the state computed for MAIN would
  // remain on EMPTY.
  ui::Application().Idle();
  EXPECT_TRUE(s->btnDelete->Enabled());
}

TEST_F(LocationScreens, TheDefaultReceiptLocationCannotBeMadeInactive) {
  TFrmLocationEdit* s = Locations("DOCK");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, " from Inventory Default Receipt Location.", ui::mrOk);
  s->ToggleStatus();
  EXPECT_EQ(s->Locations->FindField("LOCSTATUS")->AsString(), "ACTIVE");
  // The whole text is compared: the opening sentence, then one removal step for the only thing
  // that holds DOCK.
  EXPECT_EQ(dialogs.Texts().back(),
            "Sorry - Location 'DOCK' cannot be changed to Inactive. In order to Inactivate 'DOCK', please: "
            "\r\n\r\nRemove 'DOCK' from Inventory Default Receipt Location.");
}

TEST_F(LocationScreens, StockAndAnOpenStockCountKeepALocationActive) {
  // Three pieces in stock block the change at first. They are set to 0 before the second attempt,
  // so the open stock count is then the only reason left.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY) VALUES (2, 'BOLT', 'EMPTY', 3)");
  TFrmLocationEdit* s = Locations("EMPTY");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Remove all stock from Location 'EMPTY'.", ui::mrOk);
  s->ToggleStatus();
  Exec("UPDATE ITEMH SET QTY = 0 WHERE ITEMHUNO = 2");
  Exec("INSERT INTO STMASTER (UNUM, STSTATUS) VALUES (10, 'New')");
  Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, LOCATION) VALUES (11, 10, 'BOLT', 'EMPTY')");
  dialogs.Expect(ui::TMsgDlgType::mtError, "used in an active Stock Count.", ui::mrOk);
  s->ToggleStatus();
  // Both attempts were refused, so the status has not moved.
  EXPECT_EQ(s->Locations->FindField("LOCSTATUS")->AsString(), "ACTIVE");
}

// SPARE belongs to RACKS, which BOLT uses, so it is held. EMPTY is only in BINS, which no item
// uses, so it can go and takes its membership row with it.
TEST_F(LocationScreens, AGroupMemberWhoseGroupAnItemUsesCannotBeDeletedAnotherGoesWithItsMemberships) {
  TFrmLocationEdit* s = Locations("SPARE");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Remove 'SPARE' from all Location Groups.", ui::mrOk);
  s->actDelLocExecute();
  EXPECT_FALSE(s->HasChanges());
  ASSERT_TRUE(s->Locations->Locate("LOCID", {base::Variant("EMPTY")}));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete Location Loc EMPTY?", ui::mrYes);
  s->actDelLocExecute();
  // The delete is only pending until this save, which removes the location and its LOCATIONCLASS
  // row together.
  ASSERT_TRUE(s->actSaveExecute());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LOCATIONS WHERE LOCID = 'EMPTY'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LOCATIONCLASS WHERE LOCID = 'EMPTY'"), 0);
}

TEST_F(LocationScreens, RemovingOneMembershipLeavesTheGroupsItemsAssigned) {
  TFrmLocationEdit* s = Locations("SHELF");
  // The page decides what the delete button acts on: on the groups page it removes the membership,
  // not the location SHELF.
  s->pgcLocations->UserSelectPage(s->tsLocGroups);
  ASSERT_EQ(s->grdGroupItems->DataSet()->RecordCount(), 1);  // BOLT through RACKS
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "remove Location Group 'RACKS'?", ui::mrYes);
  s->btnDelete->Click();
  ASSERT_TRUE(s->actSaveExecute());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LOCATIONCLASS WHERE LOCID = 'SHELF'"), 0);
  // Taking SHELF out of RACKS must not touch the items of the group, and BOLT keeps its
  // assignment.
  EXPECT_EQ(Value("SELECT LOCCLASS FROM ITEM WHERE ITEMCODE = 'BOLT'"), "RACKS");
}

// BOLT uses SHELF only through its group. NUT has it as primary and as additional location but
// receives at DOCK, hence "TFT" for primary, receipt and additional.
TEST_F(LocationScreens, TheStockItemsPageListsHowEachItemUsesTheLocation) {
  AddItem("NUT", ", LOCATION, LOCATIONR, LOCATIONS_TYPE", ", 'SHELF', 'DOCK', 'L'");
  Exec("INSERT INTO ITEM_LOCATIONS (ITEMCODE, LOCID) VALUES ('NUT', 'SHELF')");
  TFrmLocationEdit* s = Locations("SHELF");
  s->pgcLocations->UserSelectPage(s->tsStockItems);
  db::TDataSet& items = s->qryItems;
  ASSERT_EQ(items.RecordCount(), 2);
  items.First();
  EXPECT_EQ(items.FieldByName("ITEMCODE").AsString(), "BOLT");
  EXPECT_EQ(items.FieldByName("GROUP_LOC").AsString() + items.FieldByName("PRIMARY_LOC").AsString(), "TF");
  items.Next();
  EXPECT_EQ(items.FieldByName("PRIMARY_LOC").AsString() + items.FieldByName("RECEIPT_LOC").AsString() +
                items.FieldByName("ADDL_LOCS").AsString(),
            "TFT");
  // The steps cover the uses of all items together: primary and assigned come from NUT, the groups
  // from RACKS. No receipt step appears, since nothing receives at SHELF.
  EXPECT_EQ(GetLocationRemovalSteps("SHELF"),
            "\r\n\r\nRemove 'SHELF' from all Item's Primary location.\r\n\r\nRemove 'SHELF' from all Item's Assigned "
            "Locations.\r\n\r\nRemove 'SHELF' from all Location Groups.");
}

TEST_F(LocationScreens, TheNewLocationDialogRefusesAnIdThatDiffersOnlyInCase) {
  Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS) VALUES ('Yard', 'Yard west', 'ACTIVE')");
  testing_support::TModalScript modal;
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Sorry - Location ID 'Yard' already exists with the description 'Yard west'.", ui::mrOk);
  // The handler runs while the dialog is open, so it has to be registered before
  // ShowNewLocationDialog is called.
  modal.On<TFrmQickLocation>([](TFrmQickLocation& f) {
    EXPECT_FALSE(f.btnOk->Enabled());
    f.edtLocId->SetText("yard");
    f.edtDescript->SetText("Another yard");
    EXPECT_TRUE(f.btnOk->Enabled());
    f.btnOk->Click();
    // The refused id leaves the dialog open with no result, so the user can correct it. The second
    // try then continues in the same window.
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    // Typed in lower case, the id is returned and stored as GATE. The transitory box ends up as
    // NON_ISSUE 'T'.
    f.edtLocId->SetText("gate");
    f.chkTransitory->SetChecked(true);
    f.btnOk->Click();
  });
  EXPECT_EQ(ShowNewLocationDialog(), "GATE");
  EXPECT_EQ(Value("SELECT DESCRIPT || LOCSTATUS || NON_ISSUE FROM LOCATIONS WHERE LOCID = 'GATE'"),
            "Another yardACTIVET");
}

TEST_F(LocationScreens, AGroupThatItemsUseCannotBeDeleted) {
  ShowLocationGroupsScreen();
  TFrmLocGroupEdit* s = OpenLocationGroupsScreen();
  ASSERT_TRUE(s->Groups->Locate("LOCCLASSID", {base::Variant("RACKS")}));
  testing_support::TScriptedDialogs dialogs;
  // The refusal names the item that holds the group, so the user knows where to remove it.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Remove 'RACKS' from Item 'BOLT'", ui::mrOk);
  s->actDeleteExecute();
  EXPECT_FALSE(s->HasChanges());
  ASSERT_TRUE(s->Groups->Locate("LOCCLASSID", {base::Variant("BINS")}));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "delete Location Group BINS?", ui::mrYes);
  s->actDeleteExecute();
  ASSERT_TRUE(s->actSaveExecute());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LOCCLASS WHERE LOCCLASSID = 'BINS'"), 0);
  // Deleting the unused group also removes its memberships, which would otherwise point to a group
  // that no longer exists.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM LOCATIONCLASS WHERE LOCCLASSID = 'BINS'"), 0);
}

TEST_F(LocationScreens, AssigningALocationToAGroupOffersOnlyThoseNotInIt) {
  ShowLocationGroupsScreen();
  TFrmLocGroupEdit* s = OpenLocationGroupsScreen();
  ASSERT_TRUE(s->Groups->Locate("LOCCLASSID", {base::Variant("RACKS")}));
  s->pgcLocGroups->UserSelectPage(s->tsLocations);
  testing_support::TModalScript modal;
  std::vector<std::string> offered;
  // Collects what the popup offers before choosing DOCK. SPARE and SHELF must be missing, as they
  // are already members of RACKS.
  modal.On<coreui::TFrmPopDrpLocNotIn>([&](coreui::TFrmPopDrpLocNotIn& f) {
    for (f.qryList.First(); !f.qryList.Eof(); f.qryList.Next()) offered.push_back(f.qryList.FieldByName("LOCID").AsString());
    ASSERT_TRUE(f.qryList.Locate("LOCID", base::Variant("DOCK")));
    f.btnOK->Click();
  });
  s->btnAdd->Click();
  EXPECT_EQ(offered, (std::vector<std::string>{"DOCK", "EMPTY", "MAIN"}));
  ASSERT_TRUE(s->actSaveExecute());
  // The new membership copies the group's description and needs a number of its own above zero.
  EXPECT_EQ(Value("SELECT DESCRIPT FROM LOCATIONCLASS WHERE LOCCLASSID = 'RACKS' AND LOCID = 'DOCK' AND UNIID > 0"),
            "Racks");
}

// Runs the commands through the menu registry, as the main window does, so a command that was not
// registered under its name is noticed here.
TEST_F(LocationScreens, TheMainMenuOpensTheLocationScreensAndTheStartupCheckIsInstalled) {
  items::InstallItemCommands();
  for (const char* name : {"ItemLocations1", "ItemLocationClasses1", "miLocationRepair", "mnuEditDesc", "Kitsets1"})
    EXPECT_NE(shell::FindMenuCommand(name), nullptr) << name;
  EXPECT_TRUE(static_cast<bool>(shell::ShellHooks().CheckInvalidLocationsAtStartup));
  (*shell::FindMenuCommand("ItemLocations1"))(nullptr);
  ASSERT_NE(OpenLocationsScreen(), nullptr);
  EXPECT_TRUE(OpenLocationsScreen()->Visible());
  // Exactly the five locations of the fixture are listed.
  EXPECT_EQ(OpenLocationsScreen()->Locations->GetRowCount(), 5);
  // BOLT has no primary or receipt location: the repair lists them.
  (*shell::FindMenuCommand("miLocationRepair"))(nullptr);
  ASSERT_NE(OpenLocationRepair(), nullptr);
  EXPECT_TRUE(OpenLocationRepair()->Visible());
  // Missing locations are listed under a marker text, since a null could not be searched for like
  // an id.
  EXPECT_TRUE(OpenLocationRepair()->memBadLocs.Locate("BAD_LOC", base::Variant(kNullLocMarker)));
  // The repair window is freed here because the fixture's tear-down covers only the two location
  // screens.
  OpenLocationRepair()->Free();
  // The commands and the start-up hook are shared by the whole program, so they are taken out
  // again to keep them from reaching later tests.
  shell::ClearMenuCommands();
  shell::ShellHooks().CheckInvalidLocationsAtStartup = nullptr;
}

TEST_F(LocationScreens, TheInventoryOfALocationOpensThroughTheInstalledView) {
  std::vector<std::string> shown;
  // The callback holds a reference to the local list, so it has to be uninstalled before this test
  // ends.
  coreui::SetShowLocationInventoryProc([&shown](const std::string& loc) { shown.push_back(loc); });
  Locations("SPARE")->actLocInvExecute();
  TFrmLocationFix* fix = ui::Create<TFrmLocationFix>(&ui::Application());
  // GONE has no row in LOCATIONS, so the search must report it as a bad location, and its
  // inventory can still be viewed.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY) VALUES (2, 'BOLT', 'GONE', 4)");
  fix->SearchWithProgress();
  ASSERT_TRUE(fix->memBadLocs.Locate("BAD_LOC", base::Variant("GONE")));
  fix->actViewInventoryExecute();
  fix->Free();
  coreui::SetShowLocationInventoryProc(nullptr);
  EXPECT_EQ(shown, (std::vector<std::string>{"SPARE", "GONE"}));
}

TEST_F(LocationScreens, AddAndDeleteAssignAndRemoveOnThePagesOfMembers) {
  ShowLocationsScreen();
  ShowLocationGroupsScreen();
  TFrmLocationEdit* locs = OpenLocationsScreen();
  TFrmLocGroupEdit* groups = OpenLocationGroupsScreen();
  struct Case {
    ui::TPageControl* pages;
    ui::TTabSheet* page;
    ui::TButton* add;
    ui::TButton* del;
    const char* addCaption;
    const char* addHint;
    const char* deleteCaption;
    const char* deleteHint;
  };
  // Each screen goes to its page of members first and then back to its main page, so the captions
  // have to be restored as well as changed.
  const Case cases[] = {
      {locs->pgcLocations, locs->tsLocGroups, locs->btnAdd, locs->btnDelete, "&Assign", "Assign Location Group",
       "&Remove", ""},
      {locs->pgcLocations, locs->tsLocations, locs->btnAdd, locs->btnDelete, "&Add", "", "&Delete", ""},
      {groups->pgcLocGroups, groups->tsLocations, groups->btnAdd, groups->btnDelete, "&Assign", "Aassign Location",
       "&Remove", "Remove Location"},
      {groups->pgcLocGroups, groups->tsGroups, groups->btnAdd, groups->btnDelete, " &Add ", "Add Location Group",
       "&Delete", "Delete Location Group"},
  };
  for (const Case& c : cases) {
    c.pages->UserSelectPage(c.page);
    SCOPED_TRACE(c.page->Caption());
    EXPECT_EQ(c.add->Caption(), c.addCaption);
    EXPECT_EQ(c.add->Hint(), c.addHint);
    EXPECT_EQ(c.del->Caption(), c.deleteCaption);
    EXPECT_EQ(c.del->Hint(), c.deleteHint);
  }
}

TEST_F(LocationScreens, EachScreenOpensWithTheFocusInItsList) {
  ShowLocationsScreen();
  EXPECT_TRUE(OpenLocationsScreen()->grdLocations->Focused());
  ShowLocationGroupsScreen();
  // The second screen takes the focus although the first is still open.
  EXPECT_TRUE(OpenLocationGroupsScreen()->grdLocGroup->Focused());
}

TEST_F(LocationScreens, TypingInTheIdOfAStoredRowSearchesAndOnANewRowTypesTheId) {
  TFrmLocationEdit* s = Locations("DOCK");
  ui::TDBGrid& grid = *s->grdLocations;
  grid.SetFocusedColumn(grid.ColumnByFieldName("LOCID"));
  // On a stored row the key moves to a location whose id begins with S and edits nothing, so DOCK
  // is not overwritten and no change is pending.
  grid.UserKeyPress(U'S');
  EXPECT_EQ(s->CurrentLocId().substr(0, 1), "S");
  EXPECT_FALSE(s->HasChanges());
  s->actAddLocExecute();
  // On the added row the search is off, so the keys reach the id field instead of moving to
  // another row.
  EXPECT_FALSE(grid.IncSearch);
}

}  // namespace
