/*
 * Runs the menu commands, hooks and view procs that InstallInventoryCommands registers, and checks
 * which form comes up. A test looks a command up by its menu item's name, calls it with a null
 * argument, and then finds the form through Instance, FindInstance or the application's form list.
 * Dialogs that open modally are answered by a TModalScript handler, which has to be registered
 * before the call because the call blocks. The registrations are process-wide, so the fixture
 * clears them after a test and frees the forms left open.
 */
#include "areas/inventory/inventory_commands.h"

#include <gtest/gtest.h>

#include "areas/inventory/counts/cycle_count.h"
#include "areas/inventory/entry/change_inv_cost.h"
#include "areas/inventory/entry/import_item_qtys.h"
#include "areas/inventory/entry/inventory_defaults.h"
#include "areas/inventory/entry/item_beg_bal.h"
#include "areas/inventory/entry/reconcile_book_values.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/inventory/posting/char_trans.h"
#include "areas/inventory/posting/item_char_repost.h"
#include "areas/inventory/tests/stock_count_fixture.h"
#include "areas/inventory/views/loc_inv.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/settings/inventory_settings_obj.h"
#include "core/ui/lookups/neighbour_services.h"
#include "testing/ui/ui_script.h"

namespace inventory_test {
namespace {

class InventoryCommands : public StockCountDbTest {
 protected:
  // Hooks go first, then the settings object and the open forms, and the base fixture is
  // dismantled last, when nothing made by the test is left on top of it. The loop takes Forms(0)
  // until the count is zero because freeing a form shortens the list; counting an index upwards
  // would skip forms.
  void TearDown() override {
    shell::ClearMenuCommands();
    inventory::CharRepostDialogs() = {};
    inventory::TfrmStockCount::OnNewFromCycleCode() = nullptr;
    coreui::SetShowStockStatusProc(nullptr);
    coreui::SetShowLocationInventoryProc(nullptr);
    coreui::SetShowItemInventoryProc(nullptr);
    shell::ShellHooks().ShowImportItemQtys = nullptr;
    coreui::TFrmPopDrpLocInv::SetEmbedProc(nullptr);
    // The settings object is shared, so without this the values loaded in one test could show up
    // in the next.
    core::FreeInventorySettings();
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    StockCountDbTest::TearDown();
  }
};

TEST_F(InventoryCommands, StockCountsOpenFromTheMainMenuOnTheList) {
  inventory::InstallInventoryCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("StockTake1");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  inventory::TfrmStockCount* form = inventory::TfrmStockCount::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Mode(), inventory::TfrmStockCount::smList);
  EXPECT_TRUE(form->Visible());
  (*command)(nullptr);
  // The same pointer after the second call shows that the command reused the open form instead of
  // creating another.
  EXPECT_EQ(inventory::TfrmStockCount::Instance(), form) << "an open list comes to the front";
}

TEST_F(InventoryCommands, StockTransferAndChangeLotSerialValuesOpenFromTheMainMenu) {
  inventory::InstallInventoryCommands();
  for (const char* name : {"mnuItemTransfer", "miAlterCharacteristics"}) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(name);
    // A failed ASSERT leaves the test body, so the null command is not called on the next line.
    ASSERT_NE(command, nullptr) << name;
    (*command)(nullptr);
  }
  auto* transfer = coreui::TVyxForm::FindInstance<inventory::TFrmStockTransfr>();
  auto* alter = coreui::TVyxForm::FindInstance<inventory::TFrmCharTrans>();
  ASSERT_NE(transfer, nullptr);
  ASSERT_NE(alter, nullptr);
  EXPECT_TRUE(transfer->Visible());
  EXPECT_TRUE(alter->Visible());
  // The install also fills both characteristic callbacks; an empty Add or Del makes the expression
  // false.
  EXPECT_TRUE(inventory::CharRepostDialogs().Add && inventory::CharRepostDialogs().Del);
  transfer->Free();
  alter->Free();
}

TEST_F(InventoryCommands, CycleCountCodesOpenFromTheMainMenuInMaintenance) {
  inventory::InstallInventoryCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("miCycleCounts");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  inventory::TfrmCycleCount* form = inventory::TfrmCycleCount::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Mode(), inventory::TfrmCycleCount::cmMaintain);
  EXPECT_TRUE(form->Visible());
  (*command)(nullptr);
  EXPECT_EQ(inventory::TfrmCycleCount::Instance(), form) << "an open maintenance screen comes to the front";
  // This callback is static on the stock count form and is set by the same install, which is why
  // TearDown has to null it.
  EXPECT_TRUE(static_cast<bool>(inventory::TfrmStockCount::OnNewFromCycleCode()));
}

TEST_F(InventoryCommands, TheRevaluingScreensAndTheBeginningBalancesOpenFromTheMainMenu) {
  inventory::InstallInventoryCommands();
  // ASSERT_NE returns from the lambda and not from the test: a missing command marks the test as
  // failed, but the remaining run calls still go ahead.
  auto run = [](const char* name) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(name);
    ASSERT_NE(command, nullptr) << name;
    (*command)(nullptr);
  };
  run("mnuChangeInventoryCost");
  run("mnuReconcileBookValues");
  run("mnuBeginningBalances");
  auto* cost = coreui::TVyxForm::FindInstance<inventory::TfrmChangeInvCostFrm>();
  auto* reconcile = coreui::TVyxForm::FindInstance<inventory::TfrmReconcileBookValues>();
  ASSERT_NE(cost, nullptr);
  ASSERT_NE(reconcile, nullptr);
  EXPECT_TRUE(cost->Visible());
  EXPECT_TRUE(reconcile->Visible());
  // The test adds no items, so the screen has no difference to report.
  EXPECT_EQ(reconcile->lblMsg->Caption(), "There are currently no book value discrepancies.");
  // Forms(i) gives the base form type, so dynamic_cast picks out the balances form; with several
  // open, the last match would be kept.
  inventory::TFrmItemBegBal* balances = nullptr;
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (auto* f = dynamic_cast<inventory::TFrmItemBegBal*>(ui::Application().Forms(i))) balances = f;
  ASSERT_NE(balances, nullptr);
  EXPECT_TRUE(balances->Visible());
  // The test does not call LoadItems, so the command itself must have loaded the list.
  EXPECT_TRUE(balances->Loaded());
}

TEST_F(InventoryCommands, TheInventoryDefaultsOpenAsADialog) {
  inventory::InstallInventoryCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("DefaultStockLoaction1");
  ASSERT_NE(command, nullptr);
  // A plain form acts as main form, so that the dialog's owner can be compared with a known
  // pointer.
  ui::TOwned<ui::TForm> mainWindow(ui::Create<ui::TForm>(nullptr));
  ui::TForm* const formerMain = ui::Application().MainForm();
  ui::Application().SetMainForm(mainWindow.get());
  testing_support::TModalScript modals;
  std::string caption;
  ui::TComponent* owner = nullptr;
  // Caption and owner are copied out while the dialog is open, as it may be gone once the command
  // returns.
  modals.On<inventory::TFrmInventoryDefaults>([&](inventory::TFrmInventoryDefaults& f) {
    caption = f.Caption();
    owner = f.Owner();
    f.btnCancelClick();
  });
  (*command)(nullptr);
  // Put back before mainWindow goes out of scope, or the application would keep a pointer to a
  // freed form.
  ui::Application().SetMainForm(formerMain);
  EXPECT_EQ(caption, "Inventory Defaults");
  EXPECT_EQ(owner, mainWindow.get());
}

TEST_F(InventoryCommands, TheStartupWizardsImportTaskOpensTheStockImport) {
  inventory::InstallInventoryCommands();
  ASSERT_TRUE(shell::ShellHooks().ShowImportItemQtys);
  testing_support::TModalScript modals;
  bool shown = false;
  // The flag stays false if no dialog, or one of another type, opens. The modal result ends the
  // dialog without importing.
  modals.On<inventory::TfrmImportItemQtys>([&shown](inventory::TfrmImportItemQtys& f) {
    shown = true;
    f.SetModalResult(ui::mrCancel);
  });
  shell::ShellHooks().ShowImportItemQtys();
  EXPECT_TRUE(shown);
}

TEST_F(InventoryCommands, TheInventoryViewsAreInstalledForTheScreensBelow) {
  inventory::InstallInventoryCommands();
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('BOLT', 'Bolt')");
  // The calls go through coreui, which reaches the views by the procs the install has set, so
  // callers need not know the inventory forms.
  coreui::ShowItemInventory("BOLT");
  coreui::ShowLocationInventory("MAIN");
  bool item = false, location = false;
  for (int i = 0; i < ui::Application().FormCount(); ++i) {
    // The || keeps an earlier hit when later forms do not match.
    item = item || dynamic_cast<inventory::TFrmItemInventory*>(ui::Application().Forms(i));
    location = location || dynamic_cast<inventory::TFrmLocInv*>(ui::Application().Forms(i));
  }
  EXPECT_TRUE(item);
  EXPECT_TRUE(location);
}

}  // namespace
}  // namespace inventory_test
