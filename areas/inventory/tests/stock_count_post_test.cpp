/*
 * Posts stock counts from the list screen and checks what reaches the ledger, the items, the count
 * lines, the count's status and the cycle code. A test builds stock, freezes a count with lines,
 * scripts the dialogs it expects in order, and then posts. Successful and declined runs go through
 * the Post button; runs meant to fail go through FailedPosting, which hands back the error text.
 * The failure tests make the database itself raise an error at a chosen moment and then check that
 * the run left nothing behind.
 */
#include <gtest/gtest.h>

#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/tests/stock_count_lines_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/query.h"

using inventory::TfrmStockCount;
using testing_support::TScriptedDialogs;

namespace inventory_test {
namespace {

// The helpers work on the one count the base fixture defines, UNUM 500 with number 42, which is
// why the status query and the confirmation text can name it outright.
class StockCountPosting : public StockCountLinesTest {
 protected:
  // Items A, B and C with 5 at MAIN each; the count has them counted at 3, 6 and 7.
  void ThreeCountedLines(const std::string& cycleId = "NULL") {
    // Stock comes before the count, and the lines refer to both. The differences are 3 - 5 = -2, 6
    // - 5 = 1 and 7 - 5 = 2, so all three lines have something to post.
    for (const char* item : {"A", "B", "C"}) StockedItem(item, 5, 2);
    FrozenCount(cycleId);
    Line(1, "A", "MAIN", 5, 2, "3");
    Line(2, "B", "MAIN", 5, 2, "6");
    Line(3, "C", "MAIN", 5, 2, "7");
  }
  // Cycle code 77, last counted 2025-01-01 and due 2025-01-08, of the frequency.
  void CycleCode(int frequency) {
    Exec("INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC, STCYCLE_LASTCOUNT, STCYCLE_NEXTCOUNT, "
         "STCYCLE_FREQ, STCYCLE_FREQ_DAYS) VALUES (77, 'WEEKLY', 'Weekly', '2025-01-01', '2025-01-08', ?, 0)",
         {frequency});
  }
  // Posts the listed count, confirmed, on the list screen it opens; the error it raised, empty for none.
  std::string FailedPosting(TfrmStockCount*& form) {
    // The form is handed out before the posting starts, so a caller can still look at the screen
    // after a failure. An empty result also comes back when no form opened, so callers assert the
    // form before they judge the message.
    form = OpenList();
    if (!form) return {};
    TScriptedDialogs dialogs;
    ExpectPostQuestions(dialogs);
    try {
      // The handler is called directly, which lets an EVyxError travel up to the catch below.
      form->btnUpdateClick();
    } catch (const core::EVyxError& e) {
      return e.what();
    }
    return {};
  }
  static void ExpectPostQuestions(TScriptedDialogs& dialogs) {
    // Every posting begins with this question, so it has to be scripted before the dialogs of the
    // particular test.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Post stock count no. 42 - Year end?", ui::mrYes);
  }
  int LedgerRows(const std::string& type) {
    return Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = '" + type + "'");
  }
  // The columns of the first row, as texts joined by blanks.
  std::string Costs(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText(sql);
    q.Open();
    std::string out;
    // Testing Eof in the loop condition makes an empty result give an empty string. Fields after
    // the first get a leading blank, so -2 and 2 become "-2 2".
    for (int i = 0; !q.Eof() && i < q.FieldCount(); ++i) out += (i ? " " : "") + q.Fields(i).AsString();
    return out;
  }
  std::string Status() { return Value("SELECT STSTATUS FROM STMASTER WHERE UNUM = 500"); }
};

TEST_F(StockCountPosting, CountedLinesPostAsCountRowsAtTheFrozenCostAndLeaveTheItemsCosts) {
  ThreeCountedLines();
  // With no count there is no difference either: the line raises the warning below and is expected
  // to stay unposted.
  Line(4, "A", "WH2", 0, 2);  // uncounted
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  TScriptedDialogs dialogs;
  ExpectPostQuestions(dialogs);
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "1 uncounted lines still exist.  Are you sure you wish to post this stock count?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Item/Locations with Qty change:  3", ui::mrOk);
  form->btnPost->Click();
  EXPECT_EQ(Status(), "Updated");
  // The ledger row holds the difference 3 - 5 = -2 and not the counted 3, at the cost of 2 stored
  // on the line.
  EXPECT_EQ(Costs("SELECT QTY, COST FROM ITEMH WHERE TYPES = 'COUNT' AND ITEMCODE = 'A'"), "-2 2");
  EXPECT_EQ(Value("SELECT REFERENCE FROM ITEMH WHERE TYPES = 'COUNT' AND ITEMCODE = 'A'"), "ID 42: Year end");
  // On hand moves from 5 to the counted 3, while the average cost 2 and last cost 7 stay as
  // StockedItem set them.
  EXPECT_EQ(Costs("SELECT QTYONHAND, AVGCOST, LASTCOST FROM ITEM WHERE ITEMCODE = 'A'"), "3 2 7");
  EXPECT_EQ(LedgerRows("COUNT"), 3);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STDETAIL WHERE STDETAIL_POSTED = 1"), 3);
  // The run leaves the uncounted line alone, although the count as a whole is now Updated.
  EXPECT_EQ(Column(4, "STDETAIL_POSTED"), "0");
  EXPECT_TRUE(form->chxUpdated->Checked());
}

// Every kind of error, alone and together, and items counted at two locations: the flags the posting writes are
// those the single checks give for each line before it posts, and the run's own postings of an item are no
// error of its next line.
TEST_F(StockCountPosting, EachLineIsRefusedForTheErrorsTheSingleChecksFindInItAndOnlyForThose) {
  StockedItem("OK", 5, 2);
  StockedItem("SINCE", 5, 2);
  const std::string now = ", CURRENT_TIMESTAMP";  // after the freeze
  // The later transaction is at WH2 while the line counts MAIN, so the check has to look at the
  // item across locations. TWOSINCE shows the same the other way round: its row at MAIN also flags
  // the WH2 line.
  Ledger("SINCE", "WH2", 1, ", DAT_", now);
  StockedItem("COST", 5, 2);
  // The lines are frozen at cost 2, so an average cost of 9 now counts as changed.
  Exec("UPDATE ITEM SET AVGCOST = 9 WHERE ITEMCODE = 'COST'");
  StockedItem("BOTH", 5, 2);
  Exec("UPDATE ITEM SET AVGCOST = 3 WHERE ITEMCODE = 'BOTH'");
  Ledger("BOTH", "MAIN", -1, ", DAT_", now);
  StockedItem("CHARS", 5, 2);
  Exec("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) VALUES ('COLOR', 'Colour', 'Text')");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES ('CHARS', 'COLOR', 'F')");
  StockedItem("NOFLAG", 5, 2);  // a characteristic row with no flag is a characteristic too
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME) VALUES ('NOFLAG', 'COLOR')");
  StockedItem("NEG", 5, 2);
  StockedItem("TWO", 5, 2);
  StockedItem("TWOSINCE", 5, 2);
  Ledger("TWOSINCE", "MAIN", 2, ", DAT_", now);
  Ledger("NOITEM", "MAIN", 1, ", DAT_", now);  // stock rows of an item the item table does not have
  FrozenCount();
  struct TCase {
    double uninum;
    const char *item, *location;
    double onHand;
    const char* count;
    int flags;
  };
  // The flags are bits, so BOTH carries two of them in one value. Ten of the thirteen rows have a
  // flag, which gives the 10 errors and 3 postings in the dialogs below; a new row means changing
  // those texts too.
  const TCase cases[] = {
      {1, "OK", "MAIN", 5, "4", 0},
      {2, "SINCE", "MAIN", 5, "6", TfrmStockCount::efTrxnsSinceFreeze},
      {3, "COST", "MAIN", 5, "6", TfrmStockCount::efAvgCostChanged},
      {4, "BOTH", "MAIN", 5, "6", TfrmStockCount::efTrxnsSinceFreeze | TfrmStockCount::efAvgCostChanged},
      {5, "CHARS", "MAIN", 5, "6", TfrmStockCount::efNowHasChars},
      // -4 here and -2 there take the item's 5 below zero: both lines are refused.
      {6, "NEG", "MAIN", 5, "1", TfrmStockCount::efNegativeQoh},
      {7, "NEG", "WH2", 2, "0", TfrmStockCount::efNegativeQoh},
      // The second line is checked after the first has posted, without seeing that posting.
      {8, "TWO", "MAIN", 5, "6", 0},
      {9, "TWO", "WH2", 0, "2", 0},
      {10, "TWOSINCE", "MAIN", 5, "6", TfrmStockCount::efTrxnsSinceFreeze},
      {11, "TWOSINCE", "WH2", 0, "2", TfrmStockCount::efTrxnsSinceFreeze},
      // Without an item row there is no cost or quantity to compare.
      {12, "NOITEM", "MAIN", 0, "-3", TfrmStockCount::efTrxnsSinceFreeze},
      {13, "NOFLAG", "MAIN", 5, "6", TfrmStockCount::efNowHasChars},
  };
  for (const TCase& c : cases) Line(c.uninum, c.item, c.location, c.onHand, 2, c.count);
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  // The freeze time is taken from the list, so the single checks compare against the value stored
  // with the count.
  const base::TDateTime stdate = form->qryList.FieldByName("STDATE").AsDateTime();
  for (const TCase& c : cases) {
    const double qtyDiff = std::stod(c.count) - c.onHand;
    // The checks run before the posting, while the ledger has no COUNT rows. The count and line
    // keys are passed besides the difference because NEG needs its other line: 5 - 4 alone leaves
    // 1, and only the further -2 brings it to -1.
    EXPECT_EQ(form->CalcLineErrors(c.item, stdate, kUnum, c.uninum, 2, qtyDiff), c.flags) << c.item << " " << c.location;
  }
  TScriptedDialogs dialogs;
  ExpectPostQuestions(dialogs);
  // Answering No here means going on without the refused lines; Yes would cancel the whole
  // posting.
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "13 Item/Location combinations have a quantity differential that needs to be posted.\r\n\r\n10 of "
                 "these have errors and cannot be posted.",
                 ui::mrNo);
  dialogs.Expect(ui::TMsgDlgType::mtInformation,
                 "Item/Locations with Qty change:  13\r\n\r\n Item/Locations with errors:  10\r\n\r\n Total "
                 "postings:  3",
                 ui::mrOk);
  form->btnPost->Click();
  EXPECT_EQ(Status(), "Updated");
  for (const TCase& c : cases) {
    EXPECT_EQ(Column(c.uninum, "STDETAIL_ERROR_CODE"), std::to_string(c.flags)) << c.item << " " << c.location;
    EXPECT_EQ(Column(c.uninum, "STDETAIL_POSTED"), c.flags == 0 ? "1" : "0") << c.item << " " << c.location;
  }
  // Sorting by ITEMHUNO shows the rows in posting order with the item's running quantity. TWO goes
  // from 5 to 6 at MAIN and then to 8 at WH2, so the second row builds on the first.
  EXPECT_EQ(Value("SELECT LIST(ITEMCODE || '/' || ITEMLOC || ' ' || CAST(QTY AS INTEGER) || ' ' || CAST(QTYONHAND AS INTEGER), ', ') FROM (SELECT * "
                  "FROM ITEMH WHERE TYPES = 'COUNT' ORDER BY ITEMHUNO)"),
            "OK/MAIN -1 4, TWO/MAIN 1 6, TWO/WH2 2 8");
  EXPECT_EQ(Value("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'TWO'"), "8");
}

TEST_F(StockCountPosting, AnsweringNoToTheUncountedWarningPostsNothingAndKeepsTheCountNew) {
  ThreeCountedLines();
  Line(4, "A", "WH2", 0, 2);
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  TScriptedDialogs dialogs;
  ExpectPostQuestions(dialogs);
  // Only the start of the message is given here; the scripted text need not be the whole of it.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "1 uncounted lines still exist.", ui::mrNo);
  form->btnPost->Click();
  EXPECT_EQ(Status(), "New");
  EXPECT_EQ(LedgerRows("COUNT"), 0);
}

TEST_F(StockCountPosting, WithAnErrorLineAnsweredNoTheOthersPostAndTheErrorLineKeepsItsFlags) {
  ThreeCountedLines();
  // The last cost is changed as well, to 8, so the check further down can tell that B kept both of
  // its present costs.
  Exec("UPDATE ITEM SET AVGCOST = 9, LASTCOST = 8 WHERE ITEMCODE = 'B'");  // B's cost changed since the freeze
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  TScriptedDialogs dialogs;
  ExpectPostQuestions(dialogs);
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "3 Item/Location combinations have a quantity differential that needs to be posted.\r\n\r\n1 of "
                 "these have errors and cannot be posted.",
                 ui::mrNo);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Item/Locations with errors:  1\r\n\r\n Total postings:  2",
                 ui::mrOk);
  form->btnPost->Click();
  EXPECT_EQ(Status(), "Updated");
  EXPECT_EQ(Column(2, "STDETAIL_POSTED"), "0");
  EXPECT_EQ(Column(2, "STDETAIL_ERROR_CODE"), std::to_string(TfrmStockCount::efAvgCostChanged));
  // Two texts are joined here, so "11" means that each line is marked 1.
  EXPECT_EQ(Column(1, "STDETAIL_POSTED") + Column(3, "STDETAIL_POSTED"), "11");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'COUNT' AND ITEMCODE = 'B'"), 0);
  for (const char* item : {"A", "C"})
    EXPECT_EQ(Costs("SELECT AVGCOST, LASTCOST FROM ITEM WHERE ITEMCODE = '" + std::string(item) + "'"), "2 7")
        << item;
  EXPECT_EQ(Costs("SELECT AVGCOST, LASTCOST FROM ITEM WHERE ITEMCODE = 'B'"), "9 8");
  // The refused line is included in this number: three lines had a difference, and two of them
  // reached the ledger.
  EXPECT_EQ(form->PostedLineCount(), 3);
  EXPECT_EQ(form->ErrorLineCount(), 1);
}

TEST_F(StockCountPosting, AnsweringYesToTheErrorSummaryCancelsAndSetsTheCountBackToNew) {
  ThreeCountedLines();
  // A frozen cost of 2 against 9 now gives one error line, which is enough to bring up the
  // summary.
  Exec("UPDATE ITEM SET AVGCOST = 9 WHERE ITEMCODE = 'B'");
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  TScriptedDialogs dialogs;
  ExpectPostQuestions(dialogs);
  // Yes stops the run for every line, including A and C, which have no error.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "PRE-POST ERROR CHECK SUMMARY", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Posting of this stock count has been cancelled.", ui::mrOk);
  form->btnPost->Click();
  EXPECT_EQ(Status(), "New");
  EXPECT_EQ(LedgerRows("COUNT"), 0);
}

TEST_F(StockCountPosting, AFailureOnTheThirdLineLeavesNoRowOfTheRunTheCountNewAndTheCycleDatesUnchanged) {
  CycleCode(0);
  ThreeCountedLines("77");
  Company().ExecuteImmediate("CREATE EXCEPTION E_NO_C 'Item C is locked'");
  // The trigger refuses item C alone, so A and B can be written first and there is something to
  // undo when the third line fails.
  Company().ExecuteImmediate(
      "CREATE TRIGGER ITEMH_NO_C FOR ITEMH BEFORE INSERT AS BEGIN IF (NEW.ITEMCODE = 'C') THEN EXCEPTION E_NO_C; "
      "END");
  TfrmStockCount* form = nullptr;
  const std::string message = FailedPosting(form);
  ASSERT_NE(form, nullptr);
  // Searching backwards from position 0 can match only at the start, so this tests how the message
  // begins.
  EXPECT_EQ(message.rfind("An error occurred while posting the stock count.\r\n\r\nItem ID: C  Location: MAIN", 0),
            0u)
      << message;
  EXPECT_NE(message.find("Item C is locked"), std::string::npos) << message;
  EXPECT_NE(message.find("\r\n\r\nNo portion of this stock count will be posted."), std::string::npos);
  EXPECT_EQ(LedgerRows("COUNT"), 0);
  // A posted line would have left 3 here, so 5 shows that the item update was undone together with
  // the ledger rows.
  EXPECT_EQ(Value("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'A'"), "5");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STDETAIL WHERE STDETAIL_POSTED = 1"), 0);
  EXPECT_EQ(Status(), "New");
  EXPECT_EQ(Value("SELECT CAST(STCYCLE_LASTCOUNT AS DATE) || ' ' || CAST(STCYCLE_NEXTCOUNT AS DATE) FROM STCYCLE"),
            "2025-01-01 2025-01-08");
}

TEST_F(StockCountPosting, ACommitThatFailsAfterTheCycleCodeWasMovedGivesTheCodeItsDatesBack) {
  CycleCode(0);
  ThreeCountedLines("77");
  // The commit of the run's postings fails; the cycle code was written on the other connection before it.
  Company().ExecuteImmediate("CREATE EXCEPTION E_NO_COMMIT 'Commit refused'");
  // A trigger on commit fires for every transaction, so the condition limits the error to those
  // that see COUNT rows. Commits without such rows still go through, which the reset of the count
  // to New relies on.
  Company().ExecuteImmediate(
      "CREATE TRIGGER NO_COUNT_COMMIT ON TRANSACTION COMMIT AS BEGIN IF (EXISTS(SELECT 1 FROM ITEMH WHERE TYPES = "
      "'COUNT')) THEN EXCEPTION E_NO_COMMIT; END");
  TfrmStockCount* form = nullptr;
  const std::string message = FailedPosting(form);
  ASSERT_NE(form, nullptr);
  EXPECT_NE(message.find("Commit refused"), std::string::npos) << message;
  EXPECT_EQ(LedgerRows("COUNT"), 0);
  EXPECT_EQ(Status(), "New");
  // Rolling back the postings cannot undo a write made on the other connection, so the old dates
  // have to be put back separately.
  EXPECT_EQ(Value("SELECT CAST(STCYCLE_LASTCOUNT AS DATE) || ' ' || CAST(STCYCLE_NEXTCOUNT AS DATE) FROM STCYCLE"),
            "2025-01-01 2025-01-08");
}

TEST_F(StockCountPosting, AFailureBeforeThePostingsBeginAlsoSetsTheCountBackToNew) {
  ThreeCountedLines();
  Company().ExecuteImmediate("CREATE EXCEPTION E_NO_COMPARE 'Comparison unavailable'");
  // The parameters and the result keep their shape so that existing callers still fit. SUSPEND is
  // never reached, but it keeps the procedure selectable.
  Company().ExecuteImmediate(
      "ALTER PROCEDURE COMPARE_DOUBLES (A DOUBLE PRECISION, B DOUBLE PRECISION, DECIMALS INTEGER) RETURNS "
      "(COMPARE_RESULT INTEGER) AS BEGIN EXCEPTION E_NO_COMPARE; SUSPEND; END");
  TfrmStockCount* form = nullptr;
  const std::string message = FailedPosting(form);
  ASSERT_NE(form, nullptr);
  EXPECT_NE(message.find("Comparison unavailable"), std::string::npos) << message;
  EXPECT_EQ(message.find("Item ID:"), std::string::npos) << "no line was handed to the posting";
  EXPECT_EQ(Status(), "New");
  // The pages have to be usable again after the error, or the user could not go on working with
  // the screen.
  EXPECT_TRUE(form->pgcStockCount->Enabled());
}

TEST_F(StockCountPosting, APostingThatCommitsMovesTheCycleCodesDates) {
  CycleCode(4);
  // With all seven days set as work days, the expected next date does not depend on the weekday
  // the test runs on.
  Company().ExecuteImmediate("UPDATE CALENDARS SET BSUN = 'T', BMON = 'T', BTUE = 'T', BWED = 'T', BTHU = 'T', "
                             "BFRI = 'T', BSAT = 'T' WHERE CALENDARNAME = 'DEFAULT'");
  ThreeCountedLines("77");
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  TScriptedDialogs dialogs;
  ExpectPostQuestions(dialogs);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "POSTED.", ui::mrOk);
  form->btnPost->Click();
  // Every day is a work day, so a frequency of 0 days makes today the next count too.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STCYCLE WHERE CAST(STCYCLE_LASTCOUNT AS DATE) = CURRENT_DATE AND "
                  "CAST(STCYCLE_NEXTCOUNT AS DATE) = CURRENT_DATE"),
            1);
  EXPECT_EQ(Status(), "Updated");
}

TEST_F(StockCountPosting, ACountWithOnlyZeroVariancesPostsNothingAndIsUpdated) {
  StockedItem("A", 5, 2);
  FrozenCount();
  // Counted 5 against 5 on hand gives a difference of 0: the line is counted, so no warning
  // appears, but it needs no ledger row.
  Line(1, "A", "MAIN", 5, 2, "5");
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  TScriptedDialogs dialogs;
  ExpectPostQuestions(dialogs);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Item/Locations with Qty change:  0", ui::mrOk);
  form->btnPost->Click();
  EXPECT_EQ(Status(), "Updated");
  EXPECT_EQ(LedgerRows("COUNT"), 0);
}

TEST_F(StockCountPosting, ACountAnotherUserSetToUpdatedIsRefusedAndNothingIsPostedTwice) {
  ThreeCountedLines();
  TfrmStockCount* form = OpenList();
  ASSERT_NE(form, nullptr);
  // The list was read before this change and still offers the count as New, so the posting has to
  // look at the stored status again. It does so after the confirmation, as the order of the
  // dialogs shows.
  Exec("UPDATE STMASTER SET STSTATUS = 'Updated'");
  TScriptedDialogs dialogs;
  ExpectPostQuestions(dialogs);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This stock count has been posted", ui::mrOk);
  form->btnPost->Click();
  EXPECT_EQ(LedgerRows("COUNT"), 0);
}

}  // namespace
}  // namespace inventory_test
