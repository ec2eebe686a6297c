/*
 * Runs the location lookups against a small test database: which locations a search lists, which
 * keys count as valid, and how an item or a set of used locations narrows both. SetUp fills the
 * tables; a test then creates a lookup form, searches, and compares the listed ids in order. Popup
 * waits until its window closes, so what is to happen inside it must be registered as a script
 * beforehand. The last test goes through a grid cell and checks the value that ends up in the data
 * set.
 */
#include "core/ui/lookups/location_lookups.h"

#include <gtest/gtest.h>

#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/tests/lookup_screen_fixture.h"
#include "platform/db/mem_data.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using namespace lookup_tests;

namespace {

// Locations A1, A2 (inactive), AB'3, B1, RACK; item W'1 may use A1 (receipt), B1 (primary) and AB'3 (a
// location of its own list).
class LocationLookups : public LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    // A2 is the one inactive row, so a count that is one too high points at the status filter.
    for (auto [id, status] : {std::pair{"A1", "ACTIVE"}, {"A2", "INACTIVE"}, {"AB'3", "ACTIVE"}, {"B1", "ACTIVE"},
                              {"RACK", "ACTIVE"}})
      Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS) VALUES (?, ?, ?)", {id, std::string("Loc ") + id, status});
    // The doubled quotes store the item code W'1 and, below, the location AB'3, so a lookup
    // statement that leaves a quote undoubled breaks on this data.
    Exec("INSERT INTO ITEM (ITEMCODE, LOCATIONR, LOCATION, LOCATIONS_TYPE) VALUES ('W''1', 'A1', 'B1', 'L')");
    Exec("INSERT INTO ITEM_LOCATIONS (ITEMCODE, LOCID) VALUES ('W''1', 'AB''3')");
    Exec("INSERT INTO ITEM_CAPACITY (ITEMCODE, LOCID, CAPACITY) VALUES ('W''1', 'A1', 40)");
  }
};

TEST_F(LocationLookups, SearchesMatchTheBeginningOfTheIdAndLeaveInactiveOnesOutOfTheList) {
  auto* lookup = New<TFrmPopDrpLocationLook>();
  // Lower case "a" finds A1 and AB'3; A2 begins with it too but is inactive.
  EXPECT_EQ(lookup->SearchContains("a"), 2);
  EXPECT_EQ(Column(*lookup, "LOCID"), (Names{"A1", "AB'3"}));
  EXPECT_EQ(lookup->SearchKey("a"), 2);
  EXPECT_EQ(lookup->SearchContains("ab'"), 1);  // a quote is part of the literal
  EXPECT_EQ(lookup->GetLocationId(), "AB'3");
  EXPECT_EQ(lookup->SearchContains("1"), 0);    // never a contains match inside the id
  lookup->chxInactives->SetChecked(true);
  EXPECT_EQ(lookup->SearchContains("A"), 3);
  lookup->chxInactives->SetChecked(false);
  // Leaves RACK as the one loaded row, so the keys checked next are not among the loaded ones.
  lookup->SearchKey("R");
  // The key given is counted, not the search text; an inactive location is still a valid key.
  EXPECT_TRUE(lookup->ValidateKey("A2"));
  EXPECT_TRUE(lookup->ValidateKey("AB'3"));
  // The whole text, quotes included, is one key value, and no location has it.
  EXPECT_FALSE(lookup->ValidateKey("A1' OR '1'='1"));
  // One case rule whether the database or the loaded rows answer.
  lookup->SearchKey("R");
  EXPECT_TRUE(lookup->ValidateKey("a1"));
  // Now A1 is among the loaded rows and they can answer; "a" begins two ids but is no id itself.
  lookup->SearchKey("A");
  EXPECT_TRUE(lookup->ValidateKey("a1"));
  EXPECT_FALSE(lookup->ValidateKey("a"));
}

TEST_F(LocationLookups, AnItemsLookupShowsExactlyItsAllowedLocationsReceiptFirst) {
  auto* lookup = New<TFrmPopDrpItemLocLook>();
  lookup->SetItemCode("W'1");
  EXPECT_EQ(lookup->Caption(), "Locations for W'1");
  EXPECT_TRUE(lookup->AllowedOnlyBox->Checked());
  // A1 comes from LOCATIONR, B1 from LOCATION and AB'3 from ITEM_LOCATIONS; RACK is active, but
  // nothing ties it to the item.
  EXPECT_EQ(lookup->SearchContains(""), 3);
  EXPECT_EQ(Column(*lookup, "LOCID"), (Names{"A1", "B1", "AB'3"}));
  EXPECT_EQ(Column(*lookup, "REC_LOC"), (Names{"T", "F", "F"}));
  EXPECT_EQ(Column(*lookup, "PRIM_LOC"), (Names{"F", "T", "F"}));
  // The search leaves the first row current: A1, the one location with an ITEM_CAPACITY row.
  EXPECT_EQ(lookup->GetFieldFloat("CAPACITY"), 40);
  ASSERT_NE(lookup->grdList->ColumnByFieldName("ALLOWED"), nullptr);
  EXPECT_FALSE(lookup->grdList->ColumnByFieldName("ALLOWED")->Visible());
  EXPECT_FALSE(lookup->ValidateKey("RACK"));  // not one of the item's
  EXPECT_TRUE(lookup->ValidateKey("AB'3"));

  lookup->AllowedOnlyBox->SetChecked(false);
  // Stands for the user's click on the box and brings the wider list: RACK follows the allowed
  // ones, and A2 stays out as inactive.
  lookup->chxCritMouseUp();
  EXPECT_EQ(Column(*lookup, "LOCID"), (Names{"A1", "B1", "AB'3", "RACK"}));
  EXPECT_EQ(Column(*lookup, "ALLOWED"), (Names{"T", "T", "T", "F"}));
  EXPECT_TRUE(lookup->grdList->ColumnByFieldName("ALLOWED")->Visible());
  EXPECT_TRUE(lookup->ValidateKey("RACK"));

  // The next use starts with the allowed locations again, the search emptied.
  lookup->edtSearch->SetText("R");
  testing_support::TModalScript modal;
  Names listed;
  modal.On<TFrmPopDrpItemLocLook>([&](TFrmPopDrpItemLocLook& f) {
    // The ids are copied while the window is up, to catch the rows that the user is offered on
    // opening.
    listed = Column(f, "LOCID");
    f.btnCancel->Click();
  });
  EXPECT_EQ(lookup->Popup(), ui::mrCancel);
  EXPECT_TRUE(lookup->AllowedOnlyBox->Checked());
  EXPECT_EQ(lookup->edtSearch->Text(), "");
  EXPECT_EQ(listed, (Names{"A1", "B1", "AB'3"}));

  // The screen losing the activation to its own lookup's window keeps the rows being chosen from.
  testing_support::TModalScript accept;
  accept.On<TFrmPopDrpItemLocLook>([&](TFrmPopDrpItemLocLook& f) {
    // One step down from A1, the first row, reaches B1.
    f.grdList->UserKey(ui::vk::Down);
    f.btnOK->Click();
  });
  EXPECT_EQ(lookup->Popup(), ui::mrOk);
  EXPECT_EQ(lookup->GetLocationId(), "B1");
}

TEST_F(LocationLookups, TheNotInLookupLeavesOutTheLocationsAlreadyUsed) {
  auto* lookup = New<TFrmPopDrpLocNotIn>();
  EXPECT_EQ(lookup->SearchContains(""), 4);
  // With nothing excluded the clause must be absent altogether, since SQL does not accept an empty
  // NOT IN list.
  EXPECT_EQ(sent_.back().find("NOT IN"), std::string::npos) << sent_.back();
  lookup->GetExcludedLocations().Add("AB'3");
  lookup->GetExcludedLocations().Add("RACK");
  EXPECT_EQ(lookup->SearchContains(""), 2);
  EXPECT_EQ(Column(*lookup, "LOCID"), (Names{"A1", "B1"}));
  EXPECT_NE(sent_.back().find("L.LOCID NOT IN ('AB''3', 'RACK')"), std::string::npos) << sent_.back();
  // RACK is the one id that begins with R, so excluding it leaves nothing to find.
  EXPECT_EQ(lookup->SearchKey("R"), 0);
  EXPECT_FALSE(lookup->ValidateKey("RACK"));
  EXPECT_TRUE(lookup->ValidateKey("B1"));
  lookup->ClearSearch();  // a reset of the search keeps the exclusions
  EXPECT_EQ(lookup->SearchContains(""), 2);
}

TEST_F(LocationLookups, TheInventoryButtonShowsTheCurrentLocationsStock) {
  std::string embedded;
  TFrmPopDrpLocInv::SetEmbedProc([&](TFrmPopDrpLocInv&, const std::string& id) { embedded = id; });
  auto* lookup = New<TFrmPopDrpLocationLook>();
  lookup->btnLocInvClick();  // no rows: nothing to show
  EXPECT_FALSE(lookup->InventoryPopup->Visible());
  lookup->SearchContains("B");
  lookup->btnLocInvClick();
  EXPECT_EQ(embedded, "B1");
  EXPECT_TRUE(lookup->InventoryPopup->Visible());
  // The procedure is set on the class, not on one form, and refers to a local string, so it has to
  // be taken away before the test returns.
  TFrmPopDrpLocInv::SetEmbedProc(nullptr);
}

// The item of the focused line decides the locations; Esc keeps the cell's value.
TEST_F(LocationLookups, AGridColumnTakesTheLocationsOfItsLinesItemAndCancelWritesNothing) {
  // X2 has a receipt location and nothing else, so its list must shrink to RACK.
  Exec("INSERT INTO ITEM (ITEMCODE, LOCATIONR, LOCATIONS_TYPE) VALUES ('X2', 'RACK', 'N')");
  db::TMemData lines;
  lines.FieldDefs.Add("ITEMCODE", db::TFieldType::ftString, 30);
  lines.FieldDefs.Add("LOCID", db::TFieldType::ftString, 30);
  lines.CreateDataSet();
  for (auto [item, loc] : {std::pair{"W'1", "B1"}, {"X2", ""}}) {
    lines.Append();
    lines.FieldByName("ITEMCODE").SetAsString(item);
    lines.FieldByName("LOCID").SetAsString(loc);
    lines.Post();
  }
  lines.First();
  db::TDataSource source(&lines);
  auto* grid = new ui::TDBGrid(screen_);
  grid->SetParent(screen_);
  grid->SetBounds(10, 80, 400, 200);
  grid->SetDataSource(&source);
  grid->CreateColumn("ITEMCODE");
  ui::TGridColumn* loc = grid->CreateColumn("LOCID");
  loc->Buttons.push_back({});
  auto* lookup = New<TFrmPopDrpItemLocLook>();
  // The binding gets the field, not a value, so the item is read from whichever line is focused
  // when the list opens.
  lookup->BindGridColumnWithItem(loc, &lines.FieldByName("ITEMCODE"));

  grid->SetFocusedColumn(loc);
  grid->UserClickCell(0, loc);
  grid->UserClickCellButton(0);
  ASSERT_TRUE(lookup->InHost());
  EXPECT_EQ(Column(*lookup, "LOCID"), (Names{"A1", "B1", "AB'3"}));
  lookup->grdList->UserKey(ui::vk::Escape);
  EXPECT_EQ(lines.FieldByName("LOCID").AsString(), "B1");

  grid->UserClickCell(1, loc);
  grid->UserClickCellButton(0);
  ASSERT_TRUE(lookup->InHost());
  EXPECT_EQ(Column(*lookup, "LOCID"), (Names{"RACK"}));
  // RACK is the only row and therefore the focused one; Enter writes it into the empty cell.
  lookup->grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(lines.FieldByName("LOCID").AsString(), "RACK");
}

}  // namespace
