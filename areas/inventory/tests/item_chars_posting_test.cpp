// The add/remove screen of an item's characteristics, posting through the inventory area's poster.
#include <gtest/gtest.h>

#include "areas/inventory/posting/item_char_repost.h"
#include "areas/items/chars/define_chars.h"
#include "areas/items/chars/item_chars_screens.h"
#include "areas/items/tests/char_test_support.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

namespace {

using inventory::TCharRepostRow;
using inventory::TCharStockRow;
using items::TCharType;
using items::TFrmDefItemChrsMulti;

// Goes the whole way from the items screen to the ledger. InstallItemCharRepost connects the
// screen's Update to the inventory poster, and the Add and Del callbacks take the place of the
// dialogs that would ask how to spread the stock.
class ItemCharsPostingTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    inventory::InstallItemCharRepost();
    DefineChar("LOT", TCharType::ctText);
    DefineChar("COLOUR", TCharType::ctText);
    // The item row says 5 on hand, but the ledger is still empty; a test that needs stock to
    // repost calls AddStock.
    AddItem("PUMP", ", AVGCOST, QTYONHAND", ", 2, 5");
  }
  // The callbacks and the poster are process-wide. An Add callback may also hold a pointer to a
  // counter local to the test, which would dangle if it were kept.
  void TearDown() override {
    inventory::CharRepostDialogs() = {};
    items::SetItemCharChangePoster(nullptr);
    CharsDbTest::TearDown();
  }
  // The Add dialog as the user fills it: every current row gets the lot with its whole quantity.
  void AddDialogAssigning(const std::string& lotLiteral, int* calls = nullptr) {
    // The literal is captured by value because the callback runs after this function has returned.
    // The counter is captured as a pointer, so it has to outlive the screen.
    inventory::CharRepostDialogs().Add = [lotLiteral, calls](const std::string& item, const items::TCharRecs& added,
                                                             inventory::TItemTransList& queue) {
      if (calls) ++*calls;
      // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
      EXPECT_EQ(added.size(), 1u);
      std::vector<TCharRepostRow> rows;
      // A copied row keeps its full quantity, so old and new totals agree and QueueCharAddition
      // does not refuse them for that reason.
      for (const TCharStockRow& current : inventory::LoadCharStockRows(item)) {
        TCharStockRow n = current;
        n.Values.push_back({added[0].Name, lotLiteral, false});
        rows.push_back({current, {n}});
      }
      std::string problem;
      int row = 0;
      // The problem text and row are dropped here; the caller learns just whether queuing worked.
      return inventory::QueueCharAddition(queue, item, rows, inventory::ItemAvgCost(item), problem, row);
    };
  }
  // Opens the multi screen in add mode, ticks the characteristic and updates.
  ui::TModalResult AddThroughScreen(const std::string& charName) {
    testing_support::TModalScript modals;
    // Runs while ShowAddChars is blocked in the modal screen. A characteristic that cannot be
    // found ends the handler at the ASSERT, before anything is ticked.
    modals.On<TFrmDefItemChrsMulti>([charName](TFrmDefItemChrsMulti& f) {
      ASSERT_TRUE(f.memList->Locate("CHARNAME", base::Variant(charName)));
      f.ClickAssigned();
      f.btnUpdateClick();
      // After a successful Update the screen has set its own result. If it is still mrNone the
      // update did not go through, and the handler has to end the screen itself.
      if (f.ModalResult() == ui::mrNone) f.SetModalResult(ui::mrCancel);
    });
    return items::ShowAddChars<TFrmDefItemChrsMulti>("PUMP", "");
  }
  int Ledger() { return Count("SELECT COUNT(*) FROM ITEMH WHERE ITEMCODE = 'PUMP'"); }
};

TEST_F(ItemCharsPostingTest, AddingToAnItemWithStockRepostsItWithTheAssignment) {
  AddStock("PUMP", "A", 5);
  AddDialogAssigning("'L1'");
  EXPECT_EQ(AddThroughScreen("LOT"), ui::mrOk);
  // Ticked in add mode, the characteristic is printed on documents.
  EXPECT_EQ(Value("SELECT PRINTCHAR FROM ITEMUDF WHERE ITEMCODE = 'PUMP' AND UDFNAME = 'LOT'"), "T");
  // The original row, its reversal and the new row with the lot. The quantities 5 - 5 + 5 leave
  // the total at 5.
  EXPECT_EQ(Ledger(), 3);
  EXPECT_EQ(Value("SELECT SUM(QTY) FROM ITEMH WHERE LOT = 'L1' AND REFERENCE = 'Add Characteristics'"), "5");
  EXPECT_EQ(Value("SELECT SUM(QTY) FROM ITEMH"), "5");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM_CHAR_DEF_HIST WHERE ITEMCODE = 'PUMP' AND CHARNAME = 'LOT' AND "
                  "START_DT IS NOT NULL"),
            1);
}

TEST_F(ItemCharsPostingTest, AFailedPostingChangesNothing) {
  AddStock("PUMP", "A", 5);
  // A value that is no literal makes the stock posting refuse the row, after the reversal was queued.
  AddDialogAssigning("L1 OR 1=1");
  testing_support::TScriptedDialogs dialogs;
  // The messages come in this order: the posting error first, then the caution when the handler
  // cancels a screen that still holds the change. Yes lets it close.
  dialogs.Expect(ui::TMsgDlgType::mtError, "An error occured while changing characteristics.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "CAUTION: You have not updated your changes.", ui::mrYes);
  EXPECT_EQ(AddThroughScreen("LOT"), ui::mrCancel);
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_TRUE(base::EndsStr("\r\nNo characteristics changed.", dialogs.Shown()[0].Text));
  // Just the row from AddStock is left; the queued reversal must not have been written.
  EXPECT_EQ(Ledger(), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMUDF WHERE ITEMCODE = 'PUMP'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM_CHAR_DEF_HIST"), 0);
}

TEST_F(ItemCharsPostingTest, AnItemWithoutStockPostsOnlyTheAssignment) {
  int calls = 0;
  AddDialogAssigning("'L1'", &calls);
  EXPECT_EQ(AddThroughScreen("COLOUR"), ui::mrOk);
  // The callback is not asked although the item row says 5 on hand, because there are no ledger
  // rows to distribute.
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMUDF WHERE ITEMCODE = 'PUMP' AND UDFNAME = 'COLOUR'"), 1);
  EXPECT_EQ(Ledger(), 0);
}

TEST_F(ItemCharsPostingTest, TickingAndUntickingLeavesNothingToUpdate) {
  testing_support::TModalScript modals;
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "There are no changes to update.", ui::mrOk);
  // Cancelling still brings up the caution, even though the two clicks cancel each other out.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "CAUTION: You have not updated your changes.", ui::mrYes);
  modals.On<TFrmDefItemChrsMulti>([](TFrmDefItemChrsMulti& f) {
    ASSERT_TRUE(f.memList->Locate("CHARNAME", base::Variant("LOT")));
    f.ClickAssigned();
    // Assigning a characteristic in add mode switches its print flag on as well; the second click
    // has to take both back.
    EXPECT_EQ(f.memList->FieldByName("PRINTCHAR").AsString(), "T");
    f.ClickAssigned();
    // The button stays enabled after the second click. It is Update that finds no difference,
    // reports it and leaves the screen open.
    EXPECT_TRUE(f.btnUpdate->Enabled());
    f.btnUpdateClick();
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.SetModalResult(ui::mrCancel);
  });
  items::ShowAddChars<TFrmDefItemChrsMulti>("PUMP", "");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMUDF"), 0);
}

TEST_F(ItemCharsPostingTest, RemovingMergesTheStockTheCharacteristicKeptApart) {
  Assign("PUMP", "LOT");
  AddStock("PUMP", "A", 2, {{"LOT", "'L1'"}});
  AddStock("PUMP", "A", 3, {{"LOT", "'L2'"}});
  // A removal needs no input about quantities, so the callback passes the names straight on to
  // QueueCharRemoval.
  inventory::CharRepostDialogs().Del = [](const std::string& item, const std::vector<std::string>& removed,
                                          inventory::TItemTransList& queue) {
    return inventory::QueueCharRemoval(queue, item, removed);
  };
  testing_support::TModalScript modals;
  modals.On<items::TFrmDefItemChrSingle>([](items::TFrmDefItemChrSingle& f) {
    EXPECT_EQ(f.Caption(), "Remove Item Characteristics (PUMP)");
    f.btnUpdateClick();
  });
  EXPECT_EQ(items::ShowRemoveChars<items::TFrmDefItemChrSingle>("PUMP", "LOT"), ui::mrOk);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMUDF"), 0);
  // The 2 from L1 and the 3 from L2 end up together without a lot.
  EXPECT_EQ(Value("SELECT SUM(QTY) FROM ITEMH WHERE REFERENCE = 'Remove Characteristics' AND LOT IS NULL"), "5");
}

TEST_F(ItemCharsPostingTest, WithoutItsDialogStockIsNotRepostedBlindly) {
  // No Add callback is set in this test. With stock on the ledger the screen then shows a message
  // and posts neither the assignment nor any stock.
  AddStock("PUMP", "A", 5);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "TFrmItemCharsAdd", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "CAUTION: You have not updated your changes.", ui::mrYes);
  EXPECT_EQ(AddThroughScreen("LOT"), ui::mrCancel);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMUDF"), 0);
  EXPECT_EQ(Ledger(), 1);
}

TEST_F(ItemCharsPostingTest, APrintFlagAloneIsWrittenWithoutRepostingTheStock) {
  Assign("PUMP", "LOT");
  AddStock("PUMP", "A", 5, {{"LOT", "'L1'"}});
  int calls = 0;
  // The callback would move the stock to L2 if it were called, so both the counter and the ledger
  // would show an unwanted repost.
  AddDialogAssigning("'L2'", &calls);
  testing_support::TModalScript modals;
  modals.On<TFrmDefItemChrsMulti>([](TFrmDefItemChrsMulti& f) {
    ASSERT_TRUE(f.memList->Locate("CHARNAME", base::Variant("LOT")));
    // Changes the print flag and leaves the assignment as it is, so there is no stock to
    // redistribute.
    f.ClickPrint();
    f.btnUpdateClick();
  });
  EXPECT_EQ(items::ShowAddChars<TFrmDefItemChrsMulti>("PUMP", ""), ui::mrOk);
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(Value("SELECT PRINTCHAR FROM ITEMUDF WHERE UDFNAME = 'LOT'"), "T");
  // Still the one row from AddStock.
  EXPECT_EQ(Ledger(), 1);
}

TEST_F(ItemCharsPostingTest, LotSerialControlAssignsItsCharacteristicToAnItem) {
  // The stock counts the assignment checks against; their tables belong to the counts' own scripts.
  CreateTableIfMissing("STMASTER", "UNUM DOUBLE PRECISION NOT NULL PRIMARY KEY, STNO INTEGER, STSTATUS VARCHAR(20)");
  CreateTableIfMissing("STDETAIL",
                       "UNUM DOUBLE PRECISION NOT NULL PRIMARY KEY, STNUM DOUBLE PRECISION, ITEMCODE VARCHAR(30)");
  items::ShowDefineChars();
  auto* screen = coreui::TVyxForm::FindInstance<items::TFrmDefineChars>();
  ASSERT_NE(screen, nullptr);
  screen->SelectChar("LOT");
  // No item has LOT yet, so the list under the characteristic is empty.
  EXPECT_FALSE(screen->ItemList->HasRecords());
  testing_support::TModalScript modals;
  // Registered before AssignItem, which opens this screen modally and returns after it has closed.
  modals.On<items::TFrmDefItemChrSingle>([](items::TFrmDefItemChrSingle& f) {
    EXPECT_EQ(f.Caption(), "Add/Edit Item Characteristics (PUMP)");
    EXPECT_EQ(f.memList->FieldByName("CHARNAME").AsString(), "LOT");
    // The characteristic the screen was opened for is already ticked, so Update can be clicked
    // straight away.
    EXPECT_EQ(f.memList->FieldByName("MEMBER").AsString(), "T");
    // The single variant changes only the characteristic it was opened for.
    ASSERT_TRUE(f.memList->Locate("CHARNAME", base::Variant("COLOUR")));
    f.ClickAssigned();
    // The click on COLOUR must have no effect, since this screen was opened for LOT.
    EXPECT_EQ(f.memList->FieldByName("MEMBER").AsString(), "F");
    f.btnUpdateClick();
  });
  screen->AssignItem("PUMP");
  // LIST joins the names with commas, so the plain "LOT" also proves that COLOUR was not assigned.
  EXPECT_EQ(Value("SELECT LIST(UDFNAME) FROM ITEMUDF WHERE ITEMCODE = 'PUMP'"), "LOT");
  EXPECT_EQ(screen->CurrentItem(), "PUMP");
  // This screen is not modal and would stay open after the test, so it is freed while its database
  // is still there.
  screen->Free();
}

}  // namespace
