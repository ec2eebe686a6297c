/*
 * Drives the stock adjustment screen and its single-item dialog through their real buttons against
 * a test company database, then checks what the user sees and which rows land in ITEMH. The main
 * screen is opened by its show function or its menu command and reached afterwards through its one
 * shared instance. Modal windows are answered by handlers that must be registered before the click
 * that opens them, because that click does not return until the window is closed. Settings, shell
 * gate, user name and label printer are process-wide, so the fixture puts them back after each
 * test.
 */
#include "areas/inventory/entry/stock_adjust.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "areas/inventory/entry/inv_dialogs.h"
#include "areas/inventory/inventory_commands.h"
#include "areas/inventory/tests/gear_stock_fixture.h"
#include "areas/items/master/item_list.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/data/tests/regi_login_fixture.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace inventory_test {
namespace {

// Adds to the gear stock fixture what the screen needs around it: a System database, a current
// user and a shell gate that lets the test run as a beta build.
class StockAdjustments : public GearStockTest {
 protected:
  // The gate is copied before isBetaBuild is changed, since TearDown writes that copy back. The
  // System database is connected before any test opens the screen, whose item list reads its
  // criteria there.
  void SetUp() override {
    GearStockTest::SetUp();
    core::FreeVyxSystemSettings();
    // The item list keeps its criteria in the registry of the System database, per user.
    sys_ = std::make_unique<core_test::TConnectedSysDB>(Dbs());
    core::SetCurrentUserNameSource([] { return std::string("ANN"); });
    gate_ = core::ShellGate();
    core::ShellGate().isBetaBuild = true;
  }
  // Forms are freed first, while the settings, the user name and the System database they work
  // with still exist. The loop takes form 0 each time because freeing a form shortens the list.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    shell::ClearMenuCommands();
    // A test may have installed a lambda that refers to its own local variables, so it must not
    // outlive that test.
    coreui::SetShowItemLabelProc(nullptr);
    core::ShellGate() = gate_;
    core::FreeVyxSystemSettings();
    core::SetCurrentUserNameSource(nullptr);
    sys_.reset();
    GearStockTest::TearDown();
  }
  // Can return null when the screen did not open, so callers assert on the result before using it.
  TFrmStockAdjustment* Open() {
    ShowStockAdjustments();
    return TFrmStockAdjustment::Instance();
  }
  // The gate as it was before SetUp changed it.
  core::TShellGate gate_;
  std::unique_ptr<core_test::TConnectedSysDB> sys_;
};

// Both items carry the LOT characteristic and only BOLT has stock, so the difference in the
// buttons comes from the stock and not from the characteristic.
TEST_F(StockAdjustments, AnItemWithoutStockCannotBeDecreasedAndShowsNoLotSerialChange) {
  DefineChar("LOT", items::TCharType::ctText);
  AddItem("BOLT");
  Assign("BOLT", "LOT");
  Assign("GEAR", "LOT");
  AddStock("BOLT", "MAIN", 2, {{"LOT", "'L1'"}});
  TFrmStockAdjustment* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->ItemList->LocateItem("GEAR"));
  EXPECT_TRUE(form->btnIncrease->Enabled());
  EXPECT_FALSE(form->btnDecrease->Enabled());
  EXPECT_FALSE(form->btnChgLotSer->Visible());
  ASSERT_TRUE(form->ItemList->LocateItem("BOLT"));
  EXPECT_TRUE(form->btnDecrease->Enabled());
  EXPECT_TRUE(form->btnChgLotSer->Visible());
}

TEST_F(StockAdjustments, AYearsValueOfZeroBecomesOneAndTheHistoryListsTheRecentRows) {
  AddStock("GEAR", "MAIN", 5, {}, "STKADJ", "recent", "2026/01/01");
  // This update has no WHERE clause, so it has to run before the old row is added, or that row
  // would become recent too. Dating from the server's clock keeps the row ten days old whenever
  // the test runs.
  Exec("UPDATE ITEMH SET DAT_ = DATEADD(-10 DAY TO CURRENT_TIMESTAMP)");
  AddStock("GEAR", "MAIN", 1, {}, "STKADJ", "old", "2001/01/01");
  TFrmStockAdjustment* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->ItemList->LocateItem("GEAR"));
  form->pgcMain->UserSelectPage(form->tsTransactions);
  EXPECT_EQ(form->qryHist.RecordCount(), 1);
  EXPECT_EQ(form->qryHist.FieldByName("REFERENCE").AsString(), "recent");
  // Zero is replaced by 1 in the control itself, and the history is still the one recent row, not
  // an empty list.
  form->speYears->SetValue(0);
  EXPECT_EQ(form->speYears->IntValue(), 1);
  EXPECT_EQ(form->qryHist.RecordCount(), 1);
  form->speYears->SetValue(30);
  EXPECT_EQ(form->qryHist.RecordCount(), 2);
  EXPECT_EQ(form->grdTrans->Columns(0)->Caption(), "Date");
  EXPECT_EQ(form->grdTrans->ColumnByFieldName("QTYONHAND")->Caption(), "Trxn OH");
}

TEST_F(StockAdjustments, OpenedFromACountTheDialogPostsCountRowsUnderTheFixedReference) {
  AddStock("GEAR", "MAIN", 5);
  Exec("UPDATE ITEM SET QTYONHAND = 5 WHERE ITEMCODE = 'GEAR'");
  TModalScript modals;
  std::string caption;
  // The decrease window opens inside this handler's click on btnDecrease, so its own handler runs
  // nested in this one and has finished before btnClose is clicked.
  modals.On<TFrmStkCntCharAdj>([&](TFrmStkCntCharAdj& dialog) {
    caption = dialog.Caption();
    dialog.btnDecrease->Click();
    dialog.btnClose->Click();
  });
  std::string reference;
  // Starts as true so that the test fails if the decrease window never appears.
  bool editable = true;
  modals.On<TFrmInvDecrHardRef>([&](TFrmInvDecrHardRef& f) {
    reference = f.edtReference->Text();
    editable = !f.edtReference->ReadOnly() && f.edtReference->Enabled();
    // The quantity is entered as a positive 2 and reaches the ledger as -2. The pending edit is
    // posted first so that the update works on the new quantity.
    f.ItemInv().SetLineQty(2);
    ASSERT_TRUE(f.ItemInv().PostPendingEdit());
    f.btnUpdate->Click();
  });
  TFrmStkAdjItem::ShowStockAdjustItem<TFrmStkCntCharAdj>("GEAR", "ID 42: Year end");
  EXPECT_EQ(caption, "Lot/Serial - Stock Adjustment");
  EXPECT_EQ(reference, "ID 42: Year end");
  EXPECT_FALSE(editable);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'COUNT' AND REFERENCE = 'ID 42: Year end' AND QTY = -2"),
            "1");
}

// Without a reference argument the same dialog posts STKADJ rows instead of COUNT rows, and the
// increase window proposes its own reference text.
TEST_F(StockAdjustments, TheSingleItemDialogIncreasesAsAStockAdjustmentWithoutAFixedReference) {
  TModalScript modals;
  modals.On<TFrmStkAdjItem>([](TFrmStkAdjItem& dialog) {
    EXPECT_EQ(dialog.Caption(), "Stock Adjustment");
    EXPECT_FALSE(dialog.btnChgLotSer->Visible());
    dialog.btnIncrease->Click();
    EXPECT_EQ(dialog.Inventory->ItemInv().GetLineCount(), 1) << "the view shows the new stock";
    dialog.btnClose->Click();
  });
  modals.On<TFrmInvIncrease>([](TFrmInvIncrease& f) {
    EXPECT_EQ(f.edtReference->Text(), "Increase Stock");
    f.ItemInv().SetLineQty(3);
    ASSERT_TRUE(f.ItemInv().PostPendingEdit());
    f.btnUpdate->Click();
  });
  TFrmStkAdjItem::ShowStockAdjustItem("GEAR");
  EXPECT_EQ(Value("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'STKADJ' AND QTY = 3"), "1");
}

TEST_F(StockAdjustments, PrintLabelShowsTheNoticeUntilTheReportsAreaInstallsTheLabel) {
  TFrmStockAdjustment* form = Open();
  ASSERT_NE(form, nullptr);
  ASSERT_TRUE(form->ItemList->LocateItem("GEAR"));
  {
    // The scripted answer lives only in this block, so the second click below runs with no dialog
    // expected.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "TRptItemLabel", ui::mrOk);
    form->btnPrintLabel->Click();
  }
  std::string printed;
  coreui::SetShowItemLabelProc([&](const std::string& item) { printed = item; });
  form->btnPrintLabel->Click();
  EXPECT_EQ(printed, "GEAR");
}

// The second call must find the existing form and bring it back to the list page, which is why the
// test first moves it to the transactions page.
TEST_F(StockAdjustments, TheMenuCommandOpensTheScreenOnceOnTheListPage) {
  InstallInventoryCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("miStockAdjustments");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  TFrmStockAdjustment* form = TFrmStockAdjustment::Instance();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "Stock Adjustments");
  form->pgcMain->SetActivePage(form->tsTransactions);
  (*command)(nullptr);
  EXPECT_EQ(TFrmStockAdjustment::Instance(), form);
  EXPECT_EQ(form->pgcMain->ActivePage(), form->tsList);
}

// A company of many items: the screen opens on the first item, counts them all, and leaves the other items'
// stock to be read when their rows are shown.
TEST_F(StockAdjustments, OnALongListTheScreenOpensOnTheFirstItemWithoutReadingEveryItemsStock) {
  // The codes run from A000 to A299 and sort before GEAR, which makes A000 the first item and GEAR
  // the last of 301.
  for (int i = 0; i < 300; ++i) {
    char code[8];
    std::snprintf(code, sizeof code, "A%03d", i);
    AddItem(code);
  }
  AddStock("A000", "MAIN", 2);
  AddStock("GEAR", "MAIN", 5);
  TFrmStockAdjustment* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->SelectedItem(), "A000");
  EXPECT_TRUE(form->btnDecrease->Enabled());
  EXPECT_EQ(form->ItemList->lblCount->Caption(), " 301");
  EXPECT_EQ(form->ItemList->RecordCount(), 301);
  // Fewer rows read than items listed shows that the count does not come from fetching the whole
  // list.
  EXPECT_LT(form->ItemList->qryItemList->RowsRead(), 301);
  // GEAR is at the far end of the list, so its stock has to be right even though the screen opened
  // on another item.
  ASSERT_TRUE(form->ItemList->LocateItem("GEAR"));
  EXPECT_DOUBLE_EQ(form->ItemList->FieldByName("QTYONHAND").AsFloat(), 5);
  EXPECT_TRUE(form->btnDecrease->Enabled());
}

}  // namespace
}  // namespace inventory_test
