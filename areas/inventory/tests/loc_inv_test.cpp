/*
 * Drives the windows that list stock by location and by item, over rows the fixture writes, and
 * checks which lines they show. Some tests create a form directly, give it a location or an item
 * and read its lines. The others call InstallLocationInventory first and then reach the windows
 * through the hooks in coreui, as a lookup or another screen would. Those hooks and the
 * application's list of forms outlast a single test, so the fixture resets both after each one.
 */
#include "areas/inventory/views/loc_inv.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/gear_stock_fixture.h"
#include "core/ui/lookups/location_lookups.h"
#include "platform/ui/model/application.h"

using namespace inventory;

namespace inventory_test {
namespace {

class LocationInventory : public GearStockTest {
 protected:
  // The loop ends only because a freed form leaves the application's list, which is why it takes
  // index 0 each time. The base teardown comes last, so no listed window outlives what the fixture
  // set up.
  void TearDown() override {
    coreui::TFrmPopDrpLocInv::SetEmbedProc(nullptr);
    coreui::SetShowLocationInventoryProc(nullptr);
    coreui::SetShowItemInventoryProc(nullptr);
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    GearStockTest::TearDown();
  }
  // Returns the item codes in the order the form lists them, so comparisons against it check order
  // as well as content.
  static std::vector<std::string> Items(TFrmLocInv& form) {
    std::vector<std::string> items;
    for (int i = 0; i < form.TypeList().Count(); ++i) items.push_back(form.TypeList().InvTypes(i)->ItemCode());
    return items;
  }
};

TEST_F(LocationInventory, AnItemWhoseRowsSumToZeroIsLeftOutAndAnUnknownLocationIsInvalid) {
  AddItem("BOLT");
  AddStock("GEAR", "DOCK", 4);
  AddStock("BOLT", "DOCK", 2);
  // 2 and -2 cancel, so BOLT has rows at DOCK but no quantity there and must not be listed.
  AddStock("BOLT", "DOCK", -2);
  AddStock("GEAR", "NOWHERE", 1);
  ui::TOwned<TFrmLocInv> form(ui::Create<TFrmLocInv>(nullptr));
  form->SetLocation("DOCK");
  form->LoadItems();
  EXPECT_EQ(Items(*form), (std::vector<std::string>{"GEAR"}));
  EXPECT_EQ(form->TypeList().InvTypes(0)->FromQtyTotal(), 4);
  EXPECT_EQ(form->TypeList().InvTypes(0)->FromQtyDef->Caption(), "On Hand Qty");
  EXPECT_TRUE(form->FraItemFromTo1->Enabled());
  // The same form is loaded twice, so the view is emptied before it is pointed at the second
  // location.
  form->ClearView();
  form->SetLocation("NOWHERE");
  form->LoadItems();
  EXPECT_EQ(form->edtDescr->Text(), "<Invalid Location>");
  EXPECT_EQ(form->edtStatus->Text(), "");
  // An invalid location changes only the description and status; the stock row that carries its
  // name is still listed.
  EXPECT_EQ(Items(*form), (std::vector<std::string>{"GEAR"}));
}

TEST_F(LocationInventory, TheBlankLocationMarkerListsTheItemsWithAnEmptyLocation) {
  AddItem("BOLT");
  AddStock("BOLT", "", 3);
  AddStock("GEAR", "MAIN", 3);
  ui::TOwned<TFrmLocInv> form(ui::Create<TFrmLocInv>(nullptr));
  // The marker stands for an empty ITEMLOC: the row stored with "" matches and the one at MAIN
  // does not.
  form->SetLocation(kBlankLocation);
  form->LoadItems();
  EXPECT_EQ(form->edtLocId->Text(), "<blank location>");
  EXPECT_EQ(Items(*form), (std::vector<std::string>{"BOLT"}));
}

TEST_F(LocationInventory, TheLocationLookupsPopUpListsTheStockOfTheLocation) {
  InstallLocationInventory();
  AddItem("BOLT");
  AddStock("GEAR", "DOCK", 4);
  AddStock("BOLT", "DOCK", 1);
  AddStock("BOLT", "MAIN", 9);
  // The application owns this screen and the screen owns the lookup, so neither is freed here;
  // TearDown does it.
  auto* screen = ui::Create<ui::TForm>(&ui::Application());
  screen->Show();
  auto* lookup = ui::Create<coreui::TFrmPopDrpLocationLook>(screen);
  lookup->SearchContains("DO");
  lookup->btnLocInvClick();
  coreui::TFrmPopDrpLocInv* popup = lookup->InventoryPopup;
  EXPECT_TRUE(popup->Visible());
  TFrmLocInv* embedded = nullptr;
  // The pop-up knows nothing of TFrmLocInv by type, so the embedded form is looked for among its
  // components.
  for (int i = 0; i < popup->ComponentCount(); ++i)
    if (auto* f = dynamic_cast<TFrmLocInv*>(popup->Components(i))) embedded = f;
  ASSERT_NE(embedded, nullptr);
  EXPECT_EQ(embedded->LocationId(), "DOCK");
  // BOLT comes first although GEAR's stock was added before it.
  EXPECT_EQ(Items(*embedded), (std::vector<std::string>{"BOLT", "GEAR"}));
  EXPECT_FALSE(embedded->btnClose->Visible());
  EXPECT_EQ(popup->Caption(), "Location Inventory");
}

TEST_F(LocationInventory, TheScreensBelowOpenOneLocationWindowThroughTheHook) {
  InstallLocationInventory();
  AddStock("GEAR", "DOCK", 4);
  coreui::ShowLocationInventory("DOCK");
  // The second call must point the open window at MAIN instead of creating another. GEAR is
  // stocked only at DOCK, so the reused window ends up empty, which also shows that the first list
  // was dropped.
  coreui::ShowLocationInventory("MAIN");
  int windows = 0;
  TFrmLocInv* shown = nullptr;
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (auto* f = dynamic_cast<TFrmLocInv*>(ui::Application().Forms(i))) {
      ++windows;
      shown = f;
    }
  EXPECT_EQ(windows, 1);
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->LocationId(), "MAIN");
  EXPECT_TRUE(shown->Visible());
  EXPECT_TRUE(Items(*shown).empty());
}

TEST_F(LocationInventory, TheCharacteristicScreensOpenOneItemWindowThroughTheHook) {
  InstallLocationInventory();
  AddItem("BOLT", ", AVGCOST", ", 1");
  AddStock("GEAR", "DOCK", 4);
  AddStock("BOLT", "MAIN", 2);
  AddStock("BOLT", "DOCK", 3);
  coreui::ShowItemInventory("GEAR");
  coreui::ShowItemInventory("BOLT");
  std::vector<TFrmItemInventory*> windows;
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (auto* f = dynamic_cast<TFrmItemInventory*>(ui::Application().Forms(i))) windows.push_back(f);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->ItemCode(), "BOLT");
  EXPECT_TRUE(windows[0]->Visible());
  // One line each for MAIN and DOCK; GEAR's line from the first call is gone.
  EXPECT_EQ(windows[0]->ItemInv().GetLineCount(), 2);
}

TEST_F(LocationInventory, TheLotSerialBoxShowsOnlyForItemsWithCharacteristicsAndUncheckedGivesALinePerLocation) {
  DefineChar("LOT", items::TCharType::ctText);
  AddItem("BOLT", ", AVGCOST", ", 1");
  Assign("BOLT", "LOT");
  AddStock("BOLT", "MAIN", 2, {{"LOT", "'L1'"}});
  AddStock("BOLT", "MAIN", 3, {{"LOT", "'L2'"}});
  AddStock("BOLT", "DOCK", 1, {{"LOT", "'L1'"}});
  AddStock("GEAR", "MAIN", 5);
  ui::TOwned<TFrmItemInventory> form(ui::Create<TFrmItemInventory>(nullptr));
  form->SetItemCode("GEAR");
  EXPECT_FALSE(form->chxChars->Visible());
  EXPECT_EQ(form->ItemInv().GetLineCount(), 1);
  EXPECT_EQ(form->edtDescript->Text(), "Item GEAR");
  form->SetItemCode("BOLT");
  EXPECT_TRUE(form->chxChars->Visible());
  EXPECT_EQ(form->chxChars->Caption(), "&Display Lot/Serial");
  // The rows differ by location and lot: MAIN/L1, MAIN/L2 and DOCK/L1 give three lines. Unchecking
  // the box merges the two MAIN lots and leaves MAIN and DOCK.
  EXPECT_EQ(form->ItemInv().GetLineCount(), 3);
  form->chxChars->UserClick();
  EXPECT_FALSE(form->chxChars->Checked());
  EXPECT_EQ(form->ItemInv().GetLineCount(), 2) << "one line per location";
}

}  // namespace
}  // namespace inventory_test
