/*
 * Tests TDmItemInv, which holds the lines on which quantities of one item are issued (mode 0) or
 * received (mode 1). A test picks the mode, calls Prepare to build the lines, edits the current
 * line through the SetLine methods and posts it; some then hand the lines to a transaction list, a
 * job line or a purchase receipt. SetMode has to precede Prepare, and Prepare the first line. The
 * tests share the fixture's inv_, and LineValue reads the row on which the cursor of dxItemInv
 * stands, so several tests move it with First or Locate before they look.
 */
#include "areas/inventory/posting/dm_item_inv.h"

#include <gtest/gtest.h>

#include "areas/inventory/posting/po_rec_trxn.h"
#include "areas/inventory/posting/trxn_job.h"
#include "areas/inventory/views/item_trans_list.h"
#include "areas/items/chars/char_definitions.h"
#include "areas/items/tests/char_test_support.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using testing_support::TScriptedDialogs;

namespace {

class DmItemInvTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('MAIN')");
    Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('DOCK')");
    AddItem("GEAR", ", AVGCOST", ", 3");
    inv_ = std::make_unique<TDmItemInv>();
    inv_->SetItemCode("GEAR");
  }
  // The reverse of SetUp: inv_ was made after the database was filled, and it goes before the base
  // class takes the database down.
  void TearDown() override {
    inv_.reset();
    CharsDbTest::TearDown();
  }
  // QtyFactor makes the value a multiplier from the typed quantity to the stock quantity. The name
  // is also the column that carries the value, as with LENGTH in ITEMH.
  void DefineFactorChar(const std::string& name) {
    items::TCharRec rec;
    rec.Name = name;
    rec.Caption = name + " label";
    rec.CharType = items::TCharType::ctNumber;
    rec.QtyFactor = true;
    items::CreateCharacteristic(rec);
  }
  // A receipt line at MAIN with the characteristic values (by column) and the quantity typed in that order.
  void ReceiveLine(const std::vector<std::pair<std::string, base::Variant>>& chars, double qty) {
    // A failed ASSERT leaves this helper but not the test that called it, so the checks after the
    // call still run.
    ASSERT_TRUE(inv_->AppendLine());
    inv_->SetLineLocation("MAIN");
    // The values go in before the quantity, so that a factor is known when the quantity is set:
    // with LENGTH 2.5 in place, 4 becomes a MULTI_QTY of 10.
    for (const auto& [column, value] : chars) inv_->dxItemInv.FieldByName(column).SetValue(value);
    inv_->SetLineQty(qty);
    inv_->SetLineCost(4);
    ASSERT_TRUE(inv_->PostPendingEdit());
  }
  // Returns the text of the exception the action throws, or an empty string if it throws none. An
  // empty result therefore means the entry was accepted, which the location cases below rely on.
  std::string Message(const std::function<void()>& action) {
    try {
      action();
    } catch (const std::exception& e) {
      return e.what();
    }
    return "";
  }
  std::unique_ptr<TDmItemInv> inv_;
};

TEST_F(DmItemInvTest, IssueOfAnItemWithoutStockHasNoLinesAndRefusesTheUpdate) {
  inv_->SetMode(0);
  inv_->Prepare(true);
  EXPECT_EQ(inv_->GetLineCount(), 0);
  TScriptedDialogs dialogs;
  // The dialog has to be scripted before CheckLines, which reports the refusal in a message box
  // and also returns false.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - No Issued Qtys have been entered.", ui::mrOk);
  EXPECT_FALSE(inv_->CheckLines());
}

// With 5 in stock, 6 is refused and 5 is allowed, because a projected quantity of exactly 0 is not
// below zero. The quantity is typed as a positive number, but GetTotalQty gives it the sign of an
// issue, hence -5.
TEST_F(DmItemInvTest, IssueQuantityMayNotTakeAPositiveRowBelowZero) {
  AddStock("GEAR", "MAIN", 5);
  inv_->SetMode(0);
  inv_->Prepare(true);
  ASSERT_EQ(inv_->GetLineCount(), 1);
  EXPECT_EQ(Message([&] { inv_->SetLineQty(6); }), "Stock Qty cannot go negative");
  EXPECT_TRUE(inv_->dxItemInv.FieldByName("TRXN_QTY").IsNull());  // the refused value is not kept
  inv_->SetLineQty(5);
  EXPECT_DOUBLE_EQ(inv_->LineValue("MULTI_QTY"), 5);
  EXPECT_DOUBLE_EQ(inv_->LineValue("PROJ_QTY"), 0);
  EXPECT_DOUBLE_EQ(inv_->GetTotalQty(), -5);
  EXPECT_TRUE(inv_->CheckLines());
}

// Only 1 is in stock, so a quantity of 2 would break the stock rule too. The expected message
// shows that the rule for serialized characteristics is the one reported.
TEST_F(DmItemInvTest, SerializedItemTakesOnlyQuantityOne) {
  DefineChar("SERNO", items::TCharType::ctText, true);
  Assign("GEAR", "SERNO");
  AddStock("GEAR", "MAIN", 1, {{"SERNO", "'A1'"}});
  inv_->SetMode(0);
  inv_->Prepare(true);
  ASSERT_EQ(inv_->GetLineCount(), 1);
  EXPECT_EQ(Message([&] { inv_->SetLineQty(2); }), "Qty for a serialized characteristic must be 1");
  inv_->SetLineQty(1);
  EXPECT_DOUBLE_EQ(inv_->LineValue("TRXN_QTY"), 1);
}

// Quantity 4 at LENGTH 2.5 posts as a stock quantity of 4 * 2.5 = 10 and a characteristic quantity
// of 4. Nothing is read from ITEMH until PostAll has run, since QueueTransactions merely fills the
// list.
TEST_F(DmItemInvTest, QuantityFactorQueuesStockQuantityWithCharacteristicQuantity) {
  DefineFactorChar("LENGTH");
  Assign("GEAR", "LENGTH");
  inv_->SetMode(1);
  inv_->Prepare(false);
  ASSERT_TRUE(inv_->HasQtyFactor);
  ReceiveLine({{"LENGTH", 2.5}}, 4);
  EXPECT_DOUBLE_EQ(inv_->LineValue("MULTI_FACTOR"), 2.5);
  EXPECT_DOUBLE_EQ(inv_->LineValue("MULTI_QTY"), 10);

  ui::TOwned<TItemTransList> list(ui::Create<TItemTransList>(nullptr, &Company()));
  inv_->QueueTransactions(*list, ihtStkAdj);
  ASSERT_EQ(list->GetCount(), 1);
  list->PostAll();
  EXPECT_EQ(Value("SELECT CAST(QTY AS INTEGER) || ':' || CAST(CHARQTY AS INTEGER) || ':' || "
                  "CAST(LENGTH AS NUMERIC(6,1)) || ':' || ITEMLOC FROM ITEMH WHERE ITEMCODE = 'GEAR'"),
            "10:4:2.5:MAIN");

  // A factor group whose characteristic quantities sum to 0 loads with factor 1 rather than failing.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, LENGTH) VALUES (GEN_ID(NEXTUNIID, 1), 'GEAR', "
       "'DOCK', 3, 0, 1)");
  inv_->Reset();
  inv_->SetMode(0);
  inv_->Prepare(true);
  // MAIN has stock as well, from the receipt posted above, so the cursor has to be put on the DOCK
  // row before its factor is read.
  ASSERT_TRUE(inv_->dxItemInv.Locate("ITEMLOC", base::Variant(std::string("DOCK"))));
  EXPECT_DOUBLE_EQ(inv_->LineValue("MULTI_FACTOR"), 1);
}

// One received line, 3 pieces of LENGTH 2, is handed to two targets. Both have to show the stock
// quantity 6 next to the characteristic quantity 3, and both return 1 because the DOCK line has no
// quantity.
TEST_F(DmItemInvTest, LinesWithQuantityBecomeJobMovementsAndReceiptRows) {
  DefineFactorChar("LENGTH");
  Assign("GEAR", "LENGTH");
  inv_->SetMode(1);
  inv_->Prepare(false);
  ReceiveLine({{"LENGTH", 2}}, 3);
  ASSERT_TRUE(inv_->AppendLine());  // a line without quantity is passed over
  inv_->SetLineLocation("DOCK");
  ASSERT_TRUE(inv_->PostPendingEdit());

  ui::TOwned<TTrxJob> job(ui::Create<TTrxJob>(nullptr, "J1", &Company(), "clerk"));
  TTrxJobLnTran* line = job->AddLine(1);
  EXPECT_EQ(AddItemInvLinesToJobTrxn(*inv_, *line, ihtJobRec, "Received for J1"), 1);
  ASSERT_EQ(line->SubList().size(), 1u);
  // The lists hold base class pointers, so the casts rest on the known nesting: the job line holds
  // the item movement, which holds its characteristic. The size is asserted before the index is
  // used.
  auto* item = static_cast<TItemHTran*>(line->SubList()[0]);
  EXPECT_EQ(item->Qty, 6);
  EXPECT_EQ(item->CharQty, 3);
  EXPECT_EQ(item->Cost, 4);
  EXPECT_EQ(item->Location, "MAIN");
  ASSERT_EQ(item->SubList().size(), 1u);
  EXPECT_EQ(static_cast<TItemChar*>(item->SubList()[0])->Column, "LENGTH");

  // On the receipt the nesting is detail, receipt row, item posting, each found in
  // Groups()[0].Children. The posting keeps its characteristics in Chars and not as child nodes.
  TPORecTrxn receipt;
  TPODetlTrxn* detl = receipt.AddDetl();
  EXPECT_EQ(detl->AddItemInvLines(*inv_), 1);
  EXPECT_TRUE(detl->IsStock);
  ASSERT_EQ(detl->Groups()[0].Children.size(), 1u);
  auto* row = static_cast<TPORecsTrxn*>(detl->Groups()[0].Children[0].get());
  EXPECT_EQ(row->QtyR, 6);
  auto* posting = static_cast<TPOItemTrxn*>(row->Groups()[0].Children[0].get());
  EXPECT_EQ(posting->CharQty, 3);
  EXPECT_EQ(posting->SourceTag, "PO");
  ASSERT_EQ(posting->Chars.size(), 1u);
  EXPECT_EQ(posting->Chars[0].Column, "LENGTH");
}

TEST_F(DmItemInvTest, SerialRunStopsAfterAHundredValuesInStockAndKeepsEarlierLines) {
  DefineChar("SERNO", items::TCharType::ctText, true);
  Assign("GEAR", "SERNO");
  // S002 to S102 are 101 values in stock. S001 is free and makes the first line; the run from S002
  // on then meets 100 taken values before it could reach a free one.
  for (int n = 2; n <= 102; ++n) {
    char value[8];
    // The value is pasted into SQL, so it carries its quotes. 'S102' with quotes is six characters
    // plus the terminator, which fits the eight bytes.
    std::snprintf(value, sizeof value, "'S%03d'", n);
    AddStock("GEAR", "MAIN", 1, {{"SERNO", value}});
  }
  inv_->SetMode(1);
  inv_->Prepare(false);
  inv_->CharSpecs().FindByName("SERNO")->SetValue(std::string("S001"));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Would you like to skip this value", ui::mrYes);
  // Three lines are asked for and the second cannot be made. The exception must not undo the
  // first, so one line with S001 is left.
  const std::string message = Message([&] { inv_->AddSerialLines(3, "MAIN", false); });
  EXPECT_TRUE(base::StartsText("Sorry - 100 attempts were made to generate a unique value for serialized "
                               "characteristic ",
                               message))
      << message;
  ASSERT_EQ(inv_->GetLineCount(), 1);
  inv_->dxItemInv.First();
  EXPECT_EQ(inv_->dxItemInv.FieldByName("SERNO").AsString(), "S001");
}

TEST_F(DmItemInvTest, AppendedLinesAreNumberedDownwardsFromMinusOneAfterEachRebuild) {
  inv_->SetMode(1);
  inv_->Prepare(false);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(inv_->AppendLine());
  // The line appended last can still be in edit, so it is posted before the cursor walks the rows.
  inv_->PostPendingEdit();
  std::vector<double> numbers;
  for (inv_->dxItemInv.First(); !inv_->dxItemInv.Eof(); inv_->dxItemInv.Next()) numbers.push_back(inv_->LineValue("UNO"));
  EXPECT_EQ(numbers, (std::vector<double>{-1, -2, -3}));
  inv_->Prepare(false);
  ASSERT_TRUE(inv_->AppendLine());
  EXPECT_DOUBLE_EQ(inv_->LineValue("UNO"), -1);
}

TEST_F(DmItemInvTest, LocationEntriesAreCheckedAgainstTheLocationsAndTheMode) {
  Exec("INSERT INTO LOCATIONS (LOCID, NON_ISSUE) VALUES ('TRUCK', 'T')");
  AddStock("GEAR", "MAIN", 5);
  // An empty message stands for an accepted location. TRUCK, marked NON_ISSUE, is refused for an
  // issue but accepted for a receipt, and DOCK is accepted for an issue although it has no stock.
  struct TCase {
    int mode;
    const char *location, *message;
  };
  const TCase cases[] = {{0, "", "Blank Location is not valid."},
                         {1, "NOWHERE", "'NOWHERE' is not a valid Location ID"},
                         {0, "TRUCK", "'TRUCK' is a Transitory Location"},
                         {1, "TRUCK", ""},
                         {0, "DOCK", ""}};
  for (const TCase& c : cases) {
    inv_->Reset();
    inv_->SetMode(c.mode);
    inv_->Prepare(c.mode == 0);
    ASSERT_TRUE(inv_->AppendLine());
    EXPECT_EQ(Message([&] { inv_->SetLineLocation(c.location); }), c.message) << c.location;
    // Takes away this round's line, whether its location was refused or accepted, so that no open
    // edit is carried into the next Reset.
    inv_->DeleteLine();
  }
}

}  // namespace

namespace {

// The DOCK row has stock 9 in 3 pieces of LENGTH 3. Issuing 2 pieces takes 2 * 3 = 6, so the
// summary shows -6 and a projected 9 - 6 = 3. MAIN gets no quantity and stays out of the list.
TEST_F(DmItemInvTest, LineSummariesCarryTheSignedStockQuantityAndTheCharacteristicValues) {
  DefineFactorChar("LENGTH");
  Assign("GEAR", "LENGTH");
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, LENGTH) VALUES (GEN_ID(NEXTUNIID, 1), 'GEAR', "
       "'MAIN', 10, 5, 2)");
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, CHARQTY, LENGTH) VALUES (GEN_ID(NEXTUNIID, 1), 'GEAR', "
       "'DOCK', 9, 3, 3)");
  inv_->SetMode(0);
  inv_->Prepare(true);
  EXPECT_TRUE(inv_->getItemInvQtys().empty());
  EXPECT_EQ(inv_->GetLineInvQty().ItemCode, "GEAR");
  ASSERT_TRUE(inv_->dxItemInv.Locate("ITEMLOC", base::Variant(std::string("DOCK"))));
  inv_->SetLineQty(2);
  ASSERT_TRUE(inv_->PostPendingEdit());

  const TItemInvQtys qtys = inv_->getItemInvQtys();
  ASSERT_EQ(qtys.size(), 1u);
  EXPECT_EQ(qtys[0].Location, "DOCK");
  EXPECT_DOUBLE_EQ(qtys[0].TrxnQty, -6);
  EXPECT_DOUBLE_EQ(qtys[0].ProjQty, 3);
  ASSERT_EQ(qtys[0].Chars.size(), 1u);
  EXPECT_DOUBLE_EQ(qtys[0].Chars[0].Value.AsFloat(), 3);
  EXPECT_EQ(TDmItemInv::InvQtyToText(qtys[0]),
            "Location: DOCK\r\nItem Code: GEAR\r\nLENGTH label (LENGTH) = 3\r\nStock Qty: -6");

  // Equal only with the same location and the same characteristic values.
  EXPECT_EQ(TDmItemInv::IndexOfInvQty(qtys, inv_->GetLineInvQty()), 0);
  ASSERT_TRUE(inv_->dxItemInv.Locate("ITEMLOC", base::Variant(std::string("MAIN"))));
  EXPECT_EQ(TDmItemInv::IndexOfInvQty(qtys, inv_->GetLineInvQty()), -1);
  // MAIN differs from the DOCK entry in both location and LENGTH. This copy keeps the location and
  // changes LENGTH from 3 to 2, which shows that the value alone is enough to make two summaries
  // unequal.
  TItemInvQty otherLength = qtys[0];
  otherLength.Chars[0].Value = base::Variant(2.0);
  EXPECT_EQ(TDmItemInv::IndexOfInvQty(qtys, otherLength), -1);

  inv_->Reset();
  inv_->SetMode(1);
  inv_->Prepare(false);
  // Prepare(false) leaves no line to summarise, and the summary then comes back empty instead of
  // failing.
  EXPECT_TRUE(inv_->GetLineInvQty().ItemCode.empty());
}

}  // namespace

namespace {

TEST_F(DmItemInvTest, TheLineEditEventFiresWhenALineEntersEditInEveryEditingMode) {
  AddStock("GEAR", "MAIN", 5);
  for (int mode : {0, 1}) {
    inv_->SetMode(mode);
    inv_->Prepare(true);
    // In mode 1 there may be no line to edit, so one is received first. That happens before the
    // handler is set, so its own edits are not counted.
    if (inv_->GetLineCount() == 0) ReceiveLine({}, 2);
    int edits = 0;
    inv_->OnLineEdit = [&] { ++edits; };
    inv_->dxItemInv.First();
    inv_->dxItemInv.Edit();
    EXPECT_EQ(edits, 1) << mode;  // before any value changed
    inv_->dxItemInv.FieldByName("TRXN_REFERENCE").SetAsString("R");
    inv_->SetLineQty(1);
    EXPECT_EQ(edits, 1) << mode;  // changes within the edit are no new edit
    inv_->PostPendingEdit();
    // The handler refers to edits, which ends with this round of the loop, while inv_ lives on. It
    // has to be removed before the next round works on the lines.
    inv_->OnLineEdit = nullptr;
  }
}

}  // namespace
