/*
 * Moves an item's stock from one set of characteristics to another and checks the resulting
 * ledger. QueueCharAddition and QueueCharRemoval fill a TItemTransList with reversals and
 * replacement rows; PostItemCharChanges then writes that queue together with SQL statements for
 * the item's characteristics, all or nothing, and leaves the queue empty on success and on
 * failure. For an addition the caller supplies the new rows and they are checked, while a removal
 * works them out from the stock. The expected totals build on the two ledger rows made in SetUp.
 */
#include "areas/inventory/posting/item_char_repost.h"

#include <gtest/gtest.h>

#include "areas/items/tests/char_test_support.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

namespace {

using inventory::TCharRepostRow;
using inventory::TCharStockRow;
using items::TCharType;

class ItemCharRepostTest : public items_test::CharsDbTest {
 protected:
  // PUMP starts with 4 RED at A and 2 BLUE at B, 6 in all at an average cost of 2.5. LOT is
  // defined but not assigned, so that tests can add it.
  void SetUp() override {
    CharsDbTest::SetUp();
    DefineChar("LOT", TCharType::ctText);
    DefineChar("COLOUR", TCharType::ctText);
    AddItem("PUMP", ", AVGCOST, QTYONHAND", ", 2.5, 6");
    Assign("PUMP", "COLOUR");
    // Characteristic values are SQL literals that carry their own quotes; a missing value is
    // written as NULL.
    AddStock("PUMP", "A", 4, {{"COLOUR", "'RED'"}});
    AddStock("PUMP", "B", 2, {{"COLOUR", "'BLUE'"}});
    queue_.reset(ui::Create<inventory::TItemTransList>(nullptr, &Company()));
  }
  int LedgerRows() { return Count("SELECT COUNT(*) FROM ITEMH WHERE ITEMCODE = 'PUMP'"); }
  // The condition is pasted into the SQL, so "1 = 1" gives the total. A result of 0 means either
  // no rows or rows that cancel out.
  double OnHand(const std::string& where) {
    return base::StrToFloat(Value("SELECT COALESCE(SUM(QTY), 0) FROM ITEMH WHERE ITEMCODE = 'PUMP' AND " + where));
  }
  // The current rows, each split into new rows by LOT values with the given quantities.
  std::vector<TCharRepostRow> Distributed(const std::vector<std::vector<std::pair<std::string, double>>>& lots) {
    std::vector<TCharRepostRow> rows;
    // The lots are matched to the stock rows by position, so there must be an entry for every row
    // loaded. The tests count on RED at A coming first and BLUE at B second.
    std::vector<TCharStockRow> current = inventory::LoadCharStockRows("PUMP");
    for (size_t i = 0; i < current.size(); ++i) {
      TCharRepostRow r{current[i], {}};
      for (const auto& [lot, qty] : lots[i]) {
        // Starting from a copy keeps the location and the other characteristics; the quantities
        // are replaced and the lot is added.
        TCharStockRow n = current[i];
        n.Qty = n.CharQty = qty;
        n.Values.push_back({"LOT", lot, false});
        r.NewRows.push_back(n);
      }
      rows.push_back(r);
    }
    return rows;
  }
  // Returns the statement without running it, so that it is carried out together with the queued
  // stock rows.
  base::TStringList AssignLot() {
    base::TStringList s;
    s.Add("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, UNIQNO, VARORFIX, CTYPE, PRINTCHAR, COMMONENTRY) VALUES "
          "('PUMP', 'LOT', GEN_ID(NEXTUNIID, 1), 'F', 'Text', 'F', 'F')");
    return s;
  }
  ui::TOwned<inventory::TItemTransList> queue_;
};

TEST_F(ItemCharRepostTest, AdditionReversesEveryRowAndPostsTheNewOnesWithTheAssignment) {
  std::string problem;
  int row = 0;
  // The split adds up row by row: 3 + 1 = 4 for RED and 2 = 2 for BLUE.
  ASSERT_TRUE(inventory::QueueCharAddition(*queue_, "PUMP", Distributed({{{"'L1'", 3}, {"'L2'", 1}}, {{"'L1'", 2}}}),
                                           2.5, problem, row))
      << problem;
  EXPECT_EQ(queue_->GetCount(), 5);  // two reversals, three new rows
  base::TStringList print;
  print.Add("UPDATE ITEMUDF SET PRINTCHAR = 'T' WHERE ITEMCODE = 'PUMP' AND UDFNAME = 'COLOUR'");
  ASSERT_TRUE(inventory::PostItemCharChanges(*queue_, AssignLot(), print));
  EXPECT_EQ(queue_->GetCount(), 0);
  // The 2 rows from SetUp stay and 5 are added. Stock is corrected by reversal, not by changing
  // old rows.
  EXPECT_EQ(LedgerRows(), 7);
  EXPECT_EQ(OnHand("1 = 1"), 6);
  EXPECT_EQ(OnHand("LOT = 'L1' AND COLOUR = 'RED' AND ITEMLOC = 'A'"), 3);
  EXPECT_EQ(OnHand("LOT = 'L1' AND COLOUR = 'BLUE' AND ITEMLOC = 'B'"), 2);
  // The 6 without a lot and their reversals of -6 cancel out.
  EXPECT_EQ(OnHand("LOT IS NULL"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'ALTER' AND REFERENCE = 'Alter Char Reverse'"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'ALTER' AND REFERENCE = 'Add Characteristics' "
                  "AND COST = 2.5"),
            3);
  EXPECT_EQ(Value("SELECT PRINTCHAR FROM ITEMUDF WHERE UDFNAME = 'COLOUR'"), "T");
  // AssignLot names ITEMUDF alone, so this history row has to come about as part of the posting.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM_CHAR_DEF_HIST WHERE ITEMCODE = 'PUMP' AND CHARNAME = 'LOT'"), 1);
}

TEST_F(ItemCharRepostTest, AFailureShowsTheMessageAndWritesNothing) {
  std::string problem;
  int row = 0;
  ASSERT_TRUE(inventory::QueueCharAddition(*queue_, "PUMP", Distributed({{{"'L1'", 4}}, {{"'L2'", 2}}}), 2.5,
                                           problem, row));
  base::TStringList print;
  // The unknown column makes this statement fail, although the stock rows and the LOT assignment
  // are valid. Neither may remain afterwards.
  print.Add("UPDATE ITEMUDF SET NOSUCHCOLUMN = 'T' WHERE ITEMCODE = 'PUMP'");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "An error occured while changing characteristics.\r\n", ui::mrOk);
  EXPECT_FALSE(inventory::PostItemCharChanges(*queue_, AssignLot(), print));
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_TRUE(base::EndsStr("\r\nNo characteristics changed.", dialogs.Shown()[0].Text)) << dialogs.Shown()[0].Text;
  EXPECT_NE(dialogs.Shown()[0].Text.find("NOSUCHCOLUMN"), std::string::npos) << dialogs.Shown()[0].Text;
  EXPECT_EQ(LedgerRows(), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMUDF WHERE UDFNAME = 'LOT'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM_CHAR_DEF_HIST WHERE CHARNAME = 'LOT'"), 0);
  // The queue is emptied after a failure too, so a later posting cannot pick up these rows.
  EXPECT_EQ(queue_->GetCount(), 0);
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(ItemCharRepostTest, DistributionsThatDoNotAddUpAreRefused) {
  // The first case distributes 3 of 4. The second adds up to 4 but contains a zero quantity. In
  // the third the quantities fit, but the second row, index 1, has no lot value.
  struct Case {
    std::vector<std::vector<std::pair<std::string, double>>> lots;
    const char* problem;
    int row;
  } cases[] = {
      {{{{"'L1'", 3}}, {{"'L2'", 2}}}, "The New Qty must equal the Current Qty", 0},
      {{{{"'L1'", 4}, {"'L2'", 0}}, {{"'L2'", 2}}}, "You must specify a New Qty", 0},
      {{{{"'L1'", 4}}, {{"NULL", 2}}}, "You must specify must all values", 1},
  };
  for (const Case& c : cases) {
    std::string problem;
    // Starting at -1 shows that the call really sets the index, even when it reports row 0.
    int row = -1;
    EXPECT_FALSE(inventory::QueueCharAddition(*queue_, "PUMP", Distributed(c.lots), 2.5, problem, row));
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(row, c.row) << c.problem;
    // In the third case row 0 is in order, yet nothing of it may stay queued.
    EXPECT_EQ(queue_->GetCount(), 0) << c.problem;
  }
}

TEST_F(ItemCharRepostTest, RemovalMergesTheRowsTheCharacteristicKeptApart) {
  // After these steps RED at A is split into 4 - 1 = 3 without a lot, 1 in L1 and 3 in L2.
  Assign("PUMP", "LOT");
  AddStock("PUMP", "A", 1, {{"COLOUR", "'RED'"}, {"LOT", "'L1'"}});
  AddStock("PUMP", "A", -1, {{"COLOUR", "'RED'"}});
  AddStock("PUMP", "A", 3, {{"COLOUR", "'RED'"}, {"LOT", "'L2'"}});
  ASSERT_TRUE(inventory::QueueCharRemoval(*queue_, "PUMP", {"LOT"}));
  base::TStringList assign;
  assign.Add("DELETE FROM ITEMUDF WHERE ITEMCODE = 'PUMP' AND UDFNAME = 'LOT'");
  ASSERT_TRUE(inventory::PostItemCharChanges(*queue_, assign, {}));
  EXPECT_EQ(OnHand("1 = 1"), 9);
  // The three parts merge into 3 + 1 + 3 = 7 at A; with the 2 BLUE at B this makes the total of 9.
  EXPECT_EQ(OnHand("REFERENCE = 'Remove Characteristics' AND COLOUR = 'RED' AND LOT IS NULL AND ITEMLOC = 'A'"), 7);
  EXPECT_EQ(OnHand("LOT IS NOT NULL"), 0);
  // Removing the characteristic closes its history row with an end date instead of deleting it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEM_CHAR_DEF_HIST WHERE CHARNAME = 'LOT' AND END_DT IS NOT NULL"), 1);
}

}  // namespace
