/*
 * Exercises the cycle count screen from end to end: the list of codes with its links, the members
 * of a code, and the start of a stock count from a code. The tests insert codes, members and
 * counts straight into the tables, open the screen and then act as a user on its controls. The
 * link of a code depends on its state and its counts, so several tests tie a count to a code
 * first. The same screen also serves as a modal selection for a new count. Dialogs that come up on
 * the way are answered by scripts.
 */
#include "areas/inventory/counts/cycle_count.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/stock_count_fixture.h"
#include "areas/inventory/views/item_proj_qty.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/item_lookups.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace inventory_test {
namespace {

class CycleCounts : public StockCountDbTest {
 protected:
  void TearDown() override {
    // The hooks and the callback are shared by the whole program, so a test that sets one must not
    // pass it on to the next. They are cleared even when the test failed halfway.
    coreui::TVyxFormLinker::Hooks() = {};
    TfrmStockCount::OnNewFromCycleCode() = nullptr;
    StockCountDbTest::TearDown();
  }
  // The next count date is given in days from today, so tests that depend on due dates hold on
  // whatever day they run. The number of days is built into the SQL text; the other values are
  // parameters.
  void Code(double id, const std::string& code, const std::string& active = "T", int nextInDays = 10) {
    Exec("INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC, STCYCLE_ACTIVE, STCYCLE_NEXTCOUNT, "
         "STCYCLE_FREQ) VALUES (?, ?, ?, ?, DATEADD(" + std::to_string(nextInDays) + " DAY TO CURRENT_DATE), 1)",
         {id, code, "Code " + code, active});
  }
  void Member(double id, double cycle, const std::string& item) {
    Exec("INSERT INTO STCYCLE_ITEM (STCYCLE_ITEM_ID, STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) VALUES (?, ?, ?)",
         {id, cycle, item});
  }
  // Call it only after the screen was opened. It looks up the current instance, so a screen opened
  // later needs a new call.
  static TfrmCycleCount& Screen() {
    TfrmCycleCount* s = TfrmCycleCount::Instance();
    EXPECT_NE(s, nullptr);
    return *s;
  }
  // Gives "code:link" for each row in list order, which checks sorting and links at once. The
  // cursor ends on the first row, where the steps that follow expect it.
  static std::vector<std::string> Codes(TfrmCycleCount& s) {
    std::vector<std::string> codes;
    for (s.qryCodes.First(); !s.qryCodes.Eof(); s.qryCodes.Next())
      codes.push_back(s.qryCodes.FieldByName("STCYCLE_CODE").AsString() + ":" +
                      s.qryCodes.FieldByName("ACTION_IMG_IDX").AsString());
    s.qryCodes.First();
    return codes;
  }
  static void ToItems(TfrmCycleCount& s, const std::string& code) {
    // The items page shows the members of the code under the cursor, so the cursor has to be
    // placed before the page is changed.
    ASSERT_TRUE(s.qryCodes.Locate("STCYCLE_CODE", code));
    s.pgcMain->UserSelectPage(s.tsItems);
  }
};

TEST_F(CycleCounts, TheListShowsActiveCodesByNextCountWithTheirLinksAndTheStatusBoxesNeverBothClear) {
  Code(1, "LATER", "T", 20);
  Code(2, "SOON", "T", 0);
  Code(3, "OFF", "F", 5);
  AddCount(9, 900, "New");
  // No WHERE is needed because the count just added is the only one.
  Exec("UPDATE STMASTER SET STMASTER_STCYCLE_ID = 1");
  ShowCycleCountCodes();
  TfrmCycleCount& s = Screen();
  EXPECT_EQ(s.Caption(), "Cycle Count Codes");
  // SOON is due today and LATER in twenty days. Link 1 marks the code with an open count, 2 one
  // that can start a count, and the inactive code below shows 0.
  EXPECT_EQ(Codes(s), (std::vector<std::string>{"SOON:2", "LATER:1"}));
  EXPECT_EQ(s.lblListBand->Caption(), "Active Cycle Count Codes");
  // Due today: red bold; in twenty days: plain.
  ui::TGridColumn* next = s.grdCodes->ColumnByFieldName("STCYCLE_NEXTCOUNT");
  EXPECT_EQ(s.grdCodes->DrawCell(0, next).FontColor, ui::clRed);
  EXPECT_EQ(s.grdCodes->DrawCell(1, next).FontColor, ui::clWindowText);
  // Plays a whole mouse click. Clearing the only ticked box makes the screen tick the other one,
  // so the list always has a status to show.
  s.chxActive->UserMouseDown(ui::TMouseButton::mbLeft, 0, 1, 1);
  s.chxActive->UserClick();
  s.chxActive->UserMouseUp(ui::TMouseButton::mbLeft, 0, 1, 1);
  EXPECT_FALSE(s.chxActive->Checked());
  EXPECT_TRUE(s.chxInactive->Checked());
  EXPECT_EQ(Codes(s), (std::vector<std::string>{"OFF:0"}));
  EXPECT_EQ(s.lblListBand->Caption(), "Inactive Cycle Count Codes");
}

TEST_F(CycleCounts, ListsLoadUnderTheProgressWindowAndTheLinksShowTheirPictures) {
  Code(1, "LATER", "T", 20);
  Code(2, "SOON", "T", 0);
  AddCount(9, 900, "New");
  Exec("UPDATE STMASTER SET STMASTER_STCYCLE_ID = 1");
  AddItem("GEAR");
  Member(11, 2, "GEAR");
  ShowCycleCountCodes();
  TfrmCycleCount& s = Screen();
  coreui::TfrmProgressBar& progress = *s.Progress();
  EXPECT_EQ(progress.GetMessage(), "Loading of Cycle Count Codes is complete.");
  // The bar counts rows: two codes here, and one member after the change to the items page.
  EXPECT_EQ(progress.Form()->bar->Position(), 2) << "the rows read";
  EXPECT_FALSE(progress.Form()->Visible()) << "gone once the list is up";
  EXPECT_TRUE(s.pgcMain->Enabled());
  ToItems(s, "SOON");
  EXPECT_EQ(progress.GetMessage(), "Loading of Cycle Count Code detail is complete.");
  EXPECT_EQ(progress.Form()->bar->Position(), 1);
  // One picture per link value; the column draws the row's value from them.
  ui::TGridColumn* links = s.grdCodes->ColumnByFieldName("ACTION_IMG_IDX");
  ASSERT_EQ(links->Images, s.LinkImages());
  ASSERT_EQ(s.LinkImages()->Count(), 3);
  // Starts at 1 because 0 is the value of a row without a link, as an inactive code has.
  for (int i = 1; i < 3; ++i) EXPECT_FALSE(s.LinkImages()->Images(i).Empty()) << i;
  // Row 1 is LATER, since the list is sorted by next count, and it has the open count.
  EXPECT_EQ(s.grdCodes->DrawCell(1, links).ImageIndex, TfrmCycleCount::lnInProcess);
}

TEST_F(CycleCounts, MembersMustBeActiveOrdinaryItemsAndEachOnlyOnce) {
  Code(1, "FAST");
  for (const char* item : {"GOOD", "MORE", "OLD"}) AddItem(item, ", ITEMSTATUS", ", 'Active'");
  AddItem("ONEOFF", ", CUSTMADE", ", 'T'");
  ShowCycleCountCodes();
  TfrmCycleCount& s = Screen();
  ToItems(s, "FAST");
  EXPECT_EQ(s.lblItemsBand->Caption(), "Items for Cycle Count FAST - Code FAST");
  std::vector<std::string> picks = {"GOOD", "MORE", "OLD"};
  std::vector<std::string> infos;
  size_t pass = 0;
  TModalScript modals;
  // The lookup opens again after each accepted pick, so this runs three times. What it records is
  // the message about the pick before, which is why the first entry is empty.
  modals.On<coreui::TFrmPopDrpRepeaterItemLookup>([&](coreui::TFrmPopDrpRepeaterItemLookup& lookup) {
    infos.push_back(lookup.pnlInfo->Visible() ? lookup.pnlInfo->Caption() : "");
    // The at call throws if the lookup opens a fourth time, so a missing stop after the refusal
    // would be noticed.
    lookup.SearchKey(picks.at(pass++));
    // Another user inactivates the last pick while it is chosen.
    if (pass == 3) Exec("UPDATE ITEM SET ITEMSTATUS = 'In-Active' WHERE ITEMCODE = 'OLD'");
    lookup.btnOK->UserClick();
  });
  TScriptedDialogs dialogs;
  // OLD was active when the lookup offered it, so the refusal can only come from a new check at
  // the moment of adding.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "OLD is inactive and cannot be added to a Cycle Code.", ui::mrOk);
  s.btnAddDetail->UserClick();
  EXPECT_EQ(infos, (std::vector<std::string>{"", "GOOD was added", "MORE was added"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STCYCLE_ITEM"), 2);
  EXPECT_TRUE(s.MembersHaveRows());
  // Asked directly, because a one-off item is refused for another reason than an inactive one and
  // has its own text.
  EXPECT_EQ(TfrmCycleCount::MemberRefusal("ONEOFF"), "ONEOFF is a One-Off item and cannot be added to a Cycle Code.");
  TErrorBoxes errors;
  // GOOD is already a member. The attempt is reported, returns false and leaves the two rows as
  // they are.
  EXPECT_FALSE(s.AddMember("GOOD"));
  EXPECT_EQ(errors.Shown, (std::vector<std::string>{"A record already exists for item GOOD for this Cycle Count Code"}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STCYCLE_ITEM"), 2);
  // The member under the cursor opens on the Stock page of its stock status.
  s.btnStatusDetail->UserClick();
  ASSERT_NE(StockStatusWindow(), nullptr);
  EXPECT_EQ(StockStatusWindow()->ItemCode(), s.qryItems.FieldByName("STCYCLE_ITEM_ITEMCODE").AsString());
  EXPECT_EQ(StockStatusWindow()->pgcMain->ActivePageIndex(), TfrmItemProjQty::pgStock);
}

TEST_F(CycleCounts, ACodeWithAnyStockCountIsNotDeletedAndOneWithoutGoesWithItsMembers) {
  Code(1, "POSTED");
  Code(2, "EMPTY");
  AddItem("GOOD");
  Member(21, 2, "GOOD");
  // The count is already updated and no longer open, yet it still blocks the deletion: any count
  // counts, whatever its status.
  AddCount(9, 900, "Updated");
  Exec("UPDATE STMASTER SET STMASTER_STCYCLE_ID = 1");
  ShowCycleCountCodes();
  TfrmCycleCount& s = Screen();
  ASSERT_TRUE(s.qryCodes.Locate("STCYCLE_CODE", "POSTED"));
  {
    // The script ends with this block so that the warning and the later confirmation are each
    // expected on their own.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "A Cycle Code with actual stock counts cannot be deleted.  Instead, use Edit to inactivate the "
                   "Cycle Code.",
                   ui::mrOk);
    s.btnDeleteMaster->UserClick();
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STCYCLE"), 2);
  ASSERT_TRUE(s.qryCodes.Locate("STCYCLE_CODE", "EMPTY"));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete EMPTY - Code EMPTY?", ui::mrYes);
  s.btnDeleteMaster->UserClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STCYCLE"), 1);
  // The member of EMPTY went with its code after a single confirmation.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STCYCLE_ITEM"), 0);
  EXPECT_EQ(s.CodeCount(), 1);
}

TEST_F(CycleCounts, ACountMadeFromTheLinksPutsTheCodeInProcessAndOnlyAUserWithStockCountsSeesTheLink) {
  Code(1, "FAST");
  AddItem("GOOD", ", ITEMSTATUS, QTYONHAND", ", 'Active', 5");
  Member(21, 1, "GOOD");
  // Gives the item a stock of 5 at MAIN, in line with its QTYONHAND, for the count to pick up.
  Ledger("GOOD", "MAIN", 5);
  ShowCycleCountCodes();
  TfrmCycleCount& s = Screen();
  ui::TGridColumn* links = s.grdCodes->ColumnByFieldName("ACTION_IMG_IDX");
  // An active code without a count offers to start one.
  EXPECT_EQ(s.grdCodes->DrawCell(0, links).ImageIndex, TfrmCycleCount::lnStartCount);
  bool hand = false;
  EXPECT_EQ(s.LinkHint(TfrmCycleCount::lnStartCount, hand), "Start a new stock count for this Cycle Code.");
  EXPECT_TRUE(hand);
  const ui::TRect cell = s.grdCodes->CellRect(0, links);
  // The pointer goes to the middle of the cell, so the hint and cursor come from the grid's own
  // hit test and not from a direct call.
  s.grdCodes->UserMouseMove(0, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
  EXPECT_EQ(s.grdCodes->Hint(), "Start a new stock count for this Cycle Code.");
  EXPECT_EQ(s.grdCodes->Cursor(), ui::crHandPoint);
  TModalScript modals;
  modals.On<TfrmCycleCountCreateNewStockCount>([](TfrmCycleCountCreateNewStockCount& dialog) {
    EXPECT_EQ(dialog.edtDescription->Text(), "Cycle Code: FAST");
    // The code is fixed by the row that was clicked, so the dialog does not offer to look up
    // another.
    EXPECT_FALSE(dialog.btnLookup->Visible());
    dialog.btnCreate->UserClick();
  });
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Generation is complete.", ui::mrOk);
    s.grdCodes->UserClickCell(0, links);
  }
  // Joins status, code id and description into one text, so one comparison covers the whole new
  // row.
  EXPECT_EQ(Value("SELECT STSTATUS || ' ' || CAST(STMASTER_STCYCLE_ID AS INTEGER) || ' ' || DESCRIPT FROM STMASTER"),
            "New 1 Cycle Code: FAST");
  // The link has turned from 2 to 1 without reopening the screen, so creating a count has to
  // refresh the list.
  EXPECT_EQ(Codes(s), (std::vector<std::string>{"FAST:1"}));
  EXPECT_EQ(s.GetActiveCountSTNOforCycle(1), Number("SELECT STNO FROM STMASTER"));
  // Creating the count may have left its own window open. It is closed here so that the second
  // half starts without it.
  if (TfrmStockCount* count = TfrmStockCount::Instance()) count->Free();
  // The reference s is dead from here on; the second half opens a new screen under another name.
  s.Free();

  // Set before the screen opens again, this hides the stock count menu item from the user, and the
  // links go with it.
  coreui::TVyxFormLinker::Hooks().menuItemShown = [](const std::string& name) { return name != "StockTake1"; };
  // Without its count the code could start one again, so the missing link below can only come from
  // the hidden menu item.
  Exec("DELETE FROM STMASTER");
  ShowCycleCountCodes();
  TfrmCycleCount& without = Screen();
  EXPECT_FALSE(without.CountLinks());
  ui::TGridColumn* plain = without.grdCodes->ColumnByFieldName("ACTION_IMG_IDX");
  // An image index of -1 draws no picture.
  EXPECT_EQ(without.grdCodes->DrawCell(0, plain).ImageIndex, -1);
  EXPECT_EQ(without.LinkHint(TfrmCycleCount::lnStartCount, hand), "");
  const ui::TRect plainCell = without.grdCodes->CellRect(0, plain);
  without.grdCodes->UserMouseMove(0, (plainCell.Left + plainCell.Right) / 2, (plainCell.Top + plainCell.Bottom) / 2);
  EXPECT_EQ(without.grdCodes->Cursor(), ui::crDefault);
  without.grdCodes->UserClickCell(0, plain);  // no dialog: the script would fail an unexpected one
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STMASTER"), 0);
}

TEST_F(CycleCounts, TheSelectionForACountRefusesACodeInProcess) {
  // BUSY is due a day before FREE, so it is the first row and the one under the cursor when the
  // selection opens.
  Code(1, "BUSY", "T", 1);
  Code(2, "FREE", "T", 2);
  AddCount(9, 900, "New");
  Exec("UPDATE STMASTER SET STMASTER_STCYCLE_ID = 1");
  TModalScript modals;
  modals.On<TfrmCycleCount>([](TfrmCycleCount& s) {
    EXPECT_EQ(s.Caption(), "Stock Count - Cycle Code Selection");
    EXPECT_FALSE(s.chxActive->Visible());
    EXPECT_FALSE(s.btnAddMaster->Visible());
    {
      TScriptedDialogs dialogs;
      dialogs.Expect(ui::TMsgDlgType::mtWarning, "A stock count is already in progress for this Cycle Code.",
                     ui::mrOk);
      s.CodeChosen();
    }
    // The refusal leaves the selection open, so the user can move on to another code.
    EXPECT_EQ(s.ModalResult(), ui::mrNone);
    s.qryCodes.Next();
    s.CodeChosen();
  });
  items::TCycleCountRec rec;
  // The 1 is not the id of the code, since FREE has 2. It tells that a choice was made, and the
  // code itself comes back in rec.
  EXPECT_EQ(SelectCycleCountCode(TfrmCycleCount::cmSelectForCount, rec), 1);
  EXPECT_EQ(rec.Code, "FREE");
}

TEST_F(CycleCounts, KeepingAnItemOfTheThirdPageOpensThatPage) {
  Code(1, "BIG");
  // One block on the server inserts all 25000 items and members, which spares as many single
  // statements. LPAD gives each number five digits, so the text order I00000 to I24999 is also the
  // numeric order.
  Company().ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 25000) DO BEGIN INSERT INTO ITEM (ITEMCODE, "
      "DESCRIPT) VALUES ('I' || LPAD(:I, 5, '0'), 'Item'); INSERT INTO STCYCLE_ITEM (STCYCLE_ITEM_ID, "
      "STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) VALUES (100000 + :I, 1, 'I' || LPAD(:I, 5, '0')); I = I + 1; END "
      "END");
  ShowCycleCountCodes();
  TfrmCycleCount& s = Screen();
  ToItems(s, "BIG");
  EXPECT_EQ(s.PageSize(), 10000);
  EXPECT_EQ(s.MemberPage(), 1);
  EXPECT_TRUE(s.MorePages());
  // I20001 has 20001 items before it; two full pages of 10000 go by, so it is on page 3. I19999 is
  // the last item of page 2.
  EXPECT_EQ(s.PageOfItem("I20001"), 3);
  EXPECT_EQ(s.PageOfItem("I19999"), 2);
  // This item is not a member and sorts before all of them, which gives the first page.
  EXPECT_EQ(s.PageOfItem("A"), 1);
  s.LoadMemberPage("I24999");
  EXPECT_EQ(s.MemberPage(), 3);
  // The last page holds the rest, 25000 - 20000 = 5000 rows, and the kept item is the last of
  // them.
  EXPECT_EQ(s.qryItems.RecordCount(), 5000);
  EXPECT_EQ(s.qryItems.FieldByName("STCYCLE_ITEM_ITEMCODE").AsString(), "I24999");
  EXPECT_FALSE(s.MorePages());
  s.miPaginateClick();
  EXPECT_EQ(s.qryItems.RecordCount(), 25000);
  EXPECT_EQ(s.lblPage->Caption(), "All Records");
  // Switching paging off loads everything again but keeps the cursor on the same item.
  EXPECT_EQ(s.qryItems.FieldByName("STCYCLE_ITEM_ITEMCODE").AsString(), "I24999");
}

}  // namespace
}  // namespace inventory_test
