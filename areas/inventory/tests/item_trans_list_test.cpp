/*
 * Checks that a list of item transactions posts as one unit: either all entries reach the ledger
 * or none do. Tests queue entries with Queue() or InsertStatementsRec(), call PostAll, and then
 * look at the tables and the logs. PostAll opens and ends its own database transaction, so it
 * refuses to run inside one the caller has open. With LogOnly set it shows the collected log in a
 * dialog and writes nothing.
 */
#include "areas/inventory/views/item_trans_list.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/inventory_fixture.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using inventory_test::InventoryDbTest;

namespace {

// Starts each test with two items that have no ledger rows and an empty list bound to the company
// database.
class ItemTransListTest : public InventoryDbTest {
 protected:
  void SetUp() override {
    InventoryDbTest::SetUp();
    AddItem("BOLT");
    AddItem("NUT");
    list_.reset(ui::Create<TItemTransList>(nullptr, &Company()));
  }
  void TearDown() override {
    // Released while the database it was created with is still there.
    list_.reset();
    InventoryDbTest::TearDown();
  }
  // Adds one entry at the end of the list; a negative quantity takes stock out. The date is left
  // unset, so PostAll supplies the shared one. The list owns the record, and the pointer is
  // returned so that a test can add a date or statements.
  TTransRec* Queue(const std::string& item, double qty, double cost = 1) {
    TTransRec* rec = list_->AddTrans();
    rec->Trans->SetItemCd(item);
    rec->Trans->SetItemLoc("MAIN");
    rec->Trans->TransQty = qty;
    rec->Trans->TransCost = cost;
    return rec;
  }
  ui::TOwned<TItemTransList> list_;
};

TEST_F(ItemTransListTest, APostInsideAPendingTransactionIsRefusedAndLeavesThatTransactionAlone) {
  Queue("BOLT", 5);
  Company().StartTransaction();
  // An uncommitted change by the caller, there to show whether the refused post commits or rolls
  // back work that isn't its own.
  Exec("UPDATE ITEM SET DESCRIPT = 'Changed by the caller' WHERE ITEMCODE = 'NUT'");
  try {
    list_->PostAll();
    ADD_FAILURE() << "posted inside someone else's transaction";
  } catch (const EItemTransException& e) {
    EXPECT_EQ(std::string(e.what()), "There is a currently pending transaction.");
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH"), 0);
  // Must hold before the Commit below, which needs the caller's transaction to be still open.
  ASSERT_TRUE(Company().InTransaction()) << "the caller's transaction was ended";
  Company().Commit();
  EXPECT_EQ(Value("SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = 'NUT'"), "Changed by the caller");
}

TEST_F(ItemTransListTest, AListWhoseThirdEntryFailsLeavesNothingOfTheFirstTwo) {
  Queue("BOLT", 5);
  TTransRec* second = Queue("NUT", 3);
  second->Statements = std::make_unique<base::TStringList>();
  second->Statements->Add("UPDATE ITEM SET DESCRIPT = 'Counted' WHERE ITEMCODE = 'NUT'");
  // Fails only when its turn comes, after the first two entries have done their writes, so a
  // rollback has something to undo.
  Queue("NO-SUCH-ITEM", 1);
  try {
    list_->PostAll();
    ADD_FAILURE();
  } catch (const EItemTransException& e) {
    EXPECT_EQ(std::string(e.what()), "'NO-SUCH-ITEM' is not a valid Item ID.");
  }
  // PostAll started the transaction, so it also has to end it when an entry fails.
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH"), 0);
  EXPECT_EQ(Value("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'BOLT'"), "0");
  EXPECT_EQ(Value("SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = 'NUT'"), "Item NUT");
}

TEST_F(ItemTransListTest, EntriesShareOneTimestampUnlessTheyCarryTheirOwn) {
  TTransRec* dated = Queue("BOLT", 5);
  dated->Trans->TransDt = PostDate();
  Queue("BOLT", -2);
  Queue("NUT", 4);
  // Goes to the front of the list, not the end, as GetRec(0) confirms below; its statements run
  // before the queued entries.
  TTransRec* first = list_->InsertStatementsRec();
  first->Statements->Add("UPDATE ITEM SET DESCRIPT = 'Before all' WHERE ITEMCODE = 'NUT'");
  list_->PostAll();
  EXPECT_NE(list_->DefaultTransDate.value, 0);
  // Three ledger rows but two times: the dated entry keeps its own, and the two others share the
  // one PostAll leaves in DefaultTransDate.
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT DAT_) FROM ITEMH"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH WHERE DAT_ = '2026/03/14 09:30:00'"), 1);
  EXPECT_EQ(Value("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'BOLT'"), "3");
  EXPECT_EQ(Value("SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = 'NUT'"), "Before all");
  EXPECT_EQ(list_->GetRec(0), first);
  EXPECT_EQ(list_->GetCount(), 4);
  // Posted again without Clear, every entry posts again.
  list_->PostAll();
  // Each run adds 5 - 2 = 3 for BOLT, so the second ends at 6, and the ledger has 3 + 3 = 6 rows.
  // Posting doesn't empty the list; that takes Clear.
  EXPECT_EQ(Value("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'BOLT'"), "6");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH"), 6);
  list_->Clear();
  EXPECT_EQ(list_->GetCount(), 0);
}

TEST_F(ItemTransListTest, StatementsAloneRunInTheWorkTransactionsTransaction) {
  TTransRec* rec = list_->InsertStatementsRec();
  rec->Statements->Add("UPDATE ITEM SET DESCRIPT = 'One' WHERE ITEMCODE = 'NUT'");
  rec->Statements->Add("UPDATE ITEM SET DESCRIPT = DESCRIPT || ' two' WHERE ITEMCODE = 'NUT'");
  // The third statement fails after two good ones, whose changes must then be undone.
  rec->Statements->Add("UPDATE NO_SUCH_TABLE SET X = 1");
  EXPECT_ANY_THROW(list_->PostAll());
  EXPECT_EQ(Value("SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = 'NUT'"), "Item NUT");
  // With the failing line gone, the same record can be posted again. The result "One two" also
  // shows that the statements run in the order they were added.
  rec->Statements->Delete(2);
  list_->PostAll();
  EXPECT_EQ(Value("SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = 'NUT'"), "One two");
  const base::TStringList& log = list_->GetWorkTrans()->GetLog();
  EXPECT_EQ(log[log.Count() - 1], "All Item Transactions were commited to the database");
}

TEST_F(ItemTransListTest, LogOnlyShowsEveryLineFollowedByAnEmptyLineAndWritesNothing) {
  Queue("BOLT", 5, 2);
  Queue("NUT", 1, 3);
  list_->InsertStatementsRec()->Statements->Add("UPDATE ITEM SET DESCRIPT = 'x'");
  list_->LogOnly = true;
  list_->DefaultTransDate = PostDate();
  std::string shown, caption;
  testing_support::TModalScript modal;
  // Set up before PostAll, because the dialog is modal and the call returns only once the script
  // has pressed OK.
  modal.On<coreui::TfrmMemoDlg>([&](coreui::TfrmMemoDlg& dlg) {
    shown = dlg.RichEdit1->Text();
    caption = dlg.Caption();
    dlg.ButtonNamed("OK")->Click();
  });
  const double before = NextUniId();
  list_->PostAll();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH"), 0);
  EXPECT_EQ(Value("SELECT DESCRIPT FROM ITEM WHERE ITEMCODE = 'NUT'"), "Item NUT");
  // Each of the two transactions draws its ledger number even when only logging; the statements
  // entry draws none.
  EXPECT_EQ(NextUniId(), before + 2);
  EXPECT_EQ(caption, coreui::MsgTypeCaption(ui::TMsgDlgType::mtInformation));

  // The statements entry has no transaction of its own: its statement went through the controlling one, the
  // BOLT transaction, before that posted.
  std::vector<std::string> lines;
  // Starts at 1 because record 0 is the statements entry, which was inserted at the front.
  for (int i = 1; i <= 2; ++i) {
    const base::TStringList& log = list_->GetRec(i)->Trans->GetLog();
    for (int j = 0; j < log.Count(); ++j) lines.push_back(log[j]);
  }
  // One line for the statement, then four for each transaction: the ledger insert and its message,
  // the item update and its message. 1 + 4 + 4 = 9.
  ASSERT_EQ(lines.size(), 9u);
  EXPECT_EQ(lines[0], "UPDATE ITEM SET DESCRIPT = 'x'");
  EXPECT_EQ(lines[1].substr(0, 17), "INSERT INTO ITEMH");
  EXPECT_EQ(lines[2], "An Item History record for \"BOLT\" was inserted with Qty = 5 and Cost = 2");
  EXPECT_EQ(lines[4], "The Item record \"BOLT\" updated with Qty = 5");
  EXPECT_EQ(lines[6], "An Item History record for \"NUT\" was inserted with Qty = 1 and Cost = 3");
  std::string expected;
  for (const std::string& line : lines) expected += line + "\n\n";
  EXPECT_EQ(shown, expected);
}

}  // namespace
