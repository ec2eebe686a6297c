/*
 * Drives the TGarageJr singleton against a test database, then reads the rows back with SQL to see
 * what each call left behind. The fixtures build on GarageJrTest: one chain adds an order with
 * priced items for speed entry, while others open a jobs form and work through its tables. Modal
 * windows and message boxes are answered by scripts, which have to be set up before the call that
 * opens them. A form table holds the rows it read when opened, so tests that insert by SQL
 * afterwards close and reopen it, unless the reload by the called method is itself being checked.
 * Several tests make a database trigger fail halfway, to prove that a multi-statement change is
 * kept whole or not at all.
 */
#include "areas/jobs/job/garage_jr.h"

#include <gtest/gtest.h>

#include "areas/bom/routing/routing_gen.h"
#include "areas/items/master/speed_entry.h"
#include "areas/jobs/job/job_pricing.h"
#include "areas/jobs/tests/jobs_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/component.h"
#include "testing/ui/ui_script.h"

using jobs::TGarageJr;

namespace {

// Base of the other fixtures here. Exec, Number, Text and Item come from JobsDbTest; this class
// adds just the sequence insert.
class GarageJrTest : public jobs_test::JobsDbTest {
 protected:
  // Adds an open sequence to job J1. The refNo is the key that TASK, LABORENTRY and STAGECOST rows
  // point to, and a PO line reaches its sequence through the same number in JOBDETNO. Job lines
  // differ: they refer to the sequence by its stage text in STAGEID.
  void Seq(double refNo, const std::string& stage, bool outside) {
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, ISOUTSIDE) VALUES (?, 'J1', ?, 'Open', ?)",
         {refNo, stage, outside ? "T" : "F"});
  }
};

TEST_F(GarageJrTest, ALinkedPoLineKeepsASubcontractSequence) {
  Seq(1, "01-PLATE", true);
  // JOBDETNO 1 equals the sequence's REFNO 1, which is what ties this PO line to the sequence.
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, JOBNO, JOBDETNO) VALUES (1, 'PO-77', 'J1', 1)");
  testing_support::TScriptedDialogs dialogs;
  // The scripted text is a fragment of the message, and the last argument is the button the script
  // presses. It must be queued first because the call below blocks on the dialog.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "linked PO detail line (PO No. PO-77), and cannot be deleted", ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().CanDeleteOrReplaceSequence(1));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE"), 1);

  // Unlinking keeps the PO line but clears both its JOBDETNO and its JOBNO. With the link gone,
  // the same question about sequence 1 is now answered with true.
  TGarageJr::Instance().UnlinkReplacedSubcontractSequence(1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PODETL WHERE JOBDETNO IS NULL AND JOBNO IS NULL"), 1);
  EXPECT_TRUE(TGarageJr::Instance().CanDeleteOrReplaceSequence(1));
}

TEST_F(GarageJrTest, LabourKeepsAnInHouseSequence) {
  Seq(1, "01-CUT", false);
  // Asked once before any labour exists, so that the labour row inserted next is the one thing
  // that can turn the answer to false.
  EXPECT_TRUE(TGarageJr::Instance().CanDeleteOrReplaceSequence(1));
  Exec("INSERT INTO LABORENTRY (UNIID, REFNO, LABORHOUR) VALUES (1, 1, 2)");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This Sequence has labor transactions and cannot be deleted or replaced.",
                 ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().CanDeleteOrReplaceSequence(1));
}

TEST_F(GarageJrTest, DeletingASequenceTakesItsTasksAndLineLinksTogether) {
  Seq(1, "01-CUT", false);
  // The second sequence, with its own task and line, is there to catch a delete that reaches
  // beyond the chosen REFNO or stage.
  Seq(2, "02-WELD", false);
  Exec("INSERT INTO TASK (UNINO, REFNO, TASKNO) VALUES (1, 1, 10)");
  Exec("INSERT INTO TASK (UNINO, REFNO, TASKNO) VALUES (2, 2, 10)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, STAGEID) VALUES (5, 'J1', '01-CUT')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, STAGEID) VALUES (6, 'J1', '02-WELD')");
  testing_support::TScriptedDialogs dialogs;
  // Answering No returns false with both sequences still present. The same call is then repeated
  // with Yes.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete the current Sequence", ui::mrNo);
  EXPECT_FALSE(TGarageJr::Instance().DeleteSequence(1));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE"), 2);

  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete the current Sequence", ui::mrYes);
  EXPECT_TRUE(TGarageJr::Instance().DeleteSequence(1));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE"), 1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TASK"), 1);
  // The job line survives the delete and loses just its stage: COALESCE turns the NULL into '-' so
  // that it can be compared as text.
  EXPECT_EQ(Text("SELECT COALESCE(STAGEID, '-') FROM JOBDETL WHERE JOBDETNO = 5"), "-");
  EXPECT_EQ(Text("SELECT STAGEID FROM JOBDETL WHERE JOBDETNO = 6"), "02-WELD");
}

TEST_F(GarageJrTest, DeletingAnOutsideSequenceTakesItsCostRowsAndSubcontractLine) {
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, ISOUTSIDE) VALUES ('PLATING', 'T')");
  Seq(1, "01-PLATE", true);
  // Puts the sequence on a work centre that is itself marked outside, so sequence and centre
  // agree.
  Exec("UPDATE STAGE SET WORKCENTERNAME = 'PLATING' WHERE REFNO = 1");
  Seq(2, "02-WELD", false);
  Exec("INSERT INTO STAGECOST (UNIID, REFNO, JOBNO, TYPES, COST) VALUES (1, 1, 'J1', 'LABOR', 10)");
  Exec("INSERT INTO STAGECOST (UNIID, REFNO, JOBNO, TYPES, COST) VALUES (2, 2, 'J1', 'LABOR', 20)");
  // This line has no STAGEID, so the delete can find it only by its number, which equals the
  // sequence's REFNO 1.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO) VALUES (1, 'J1')");  // the subcontract line of sequence 1
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to delete the current Sequence", ui::mrYes);
  EXPECT_TRUE(TGarageJr::Instance().DeleteSequence(1));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGECOST WHERE REFNO = 1"), 0);
  // The cost row of sequence 2 belongs to the same job, so this shows that costs are removed by
  // REFNO and not by JOBNO.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGECOST WHERE REFNO = 2"), 1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL WHERE JOBDETNO = 1"), 0);
}

TEST_F(GarageJrTest, AFailedDeleteDeletesNothing) {
  Seq(1, "01-CUT", false);
  Exec("INSERT INTO TASK (UNINO, REFNO, TASKNO) VALUES (1, 1, 10)");
  // A line that may not lose its stage makes the middle statement fail.
  Exec("CREATE EXCEPTION E_KEEP_STAGE 'stage kept'");
  // Fires when an update leaves a line without a stage, which is the step that detaches lines from
  // the deleted sequence.
  Exec(
      "CREATE TRIGGER T_KEEP_STAGE FOR JOBDETL BEFORE UPDATE AS BEGIN IF (NEW.STAGEID IS NULL) THEN EXCEPTION "
      "E_KEEP_STAGE; END");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, STAGEID) VALUES (5, 'J1', '01-CUT')");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtError, "", ui::mrOk);
  // The user has confirmed, so false here means the delete itself failed. The error is shown in a
  // dialog rather than thrown to the caller.
  EXPECT_FALSE(TGarageJr::Instance().DeleteSequence(1));
  // The task and the sequence must both still be there: work done before the failing statement is
  // rolled back with it.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TASK"), 1);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM STAGE"), 1);
}

TEST_F(GarageJrTest, GeneratedNamesFollowTheExistingSequences) {
  Seq(1, "01-CUT", false);
  Seq(2, "02-WELD", false);
  // With true, the names get a two-digit number that counts on by one from the last sequence,
  // followed by the given text: after 02-WELD come 03-PAINT and 04-PACK.
  EXPECT_EQ(TGarageJr::Instance().GeneratedSequenceNames("J1", {"PAINT", "PACK"}, true),
            (std::vector<std::string>{"03-PAINT", "04-PACK"}));
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE) VALUES (3, 'J2', '0020')");
  // With false, the given texts are left out and the number goes up in tens at the width of the
  // last one: after 0020 come 0030 and 0040. The list then decides just how many names are made.
  EXPECT_EQ(TGarageJr::Instance().GeneratedSequenceNames("J2", {"PAINT", "PACK"}, false),
            (std::vector<std::string>{"0030", "0040"}));
}

}  // namespace

namespace {

// Adds order S1 for customer ACME, with one operation and one existing line, plus items P0 to P9.
// Tests count or exclude that line, JOBDETNO 1, when they look for newly posted ones.
class SpeedEntryTest : public GarageJrTest {
 protected:
  void SetUp() override {
    GarageJrTest::SetUp();
    Exec("INSERT INTO CUST (CUSTNAME) VALUES ('ACME')");
    Exec(
        "INSERT INTO JOBS (JOBNO, JOBSTATS, CUSTNAME, SCUSTNAME, CURRATE) VALUES ('S1', 'ORDERED', 'ACME', 'ACME', 1)");
    Exec("INSERT INTO OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) VALUES (300, 'S1', 1, 'Scheduled')");
    // SORTNO 40 is the highest number under the operation, so the next posted line gets 50.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO) VALUES (1, 'S1', 300, 40)");
    // Each item costs 2 and has a list price of 9. Price checks below depend on these two numbers
    // being different.
    for (int i = 0; i < 10; ++i) Item("P" + std::to_string(i), "", false, 2, 9);
  }
  // Builds n entries with no stage and quantities that rise from 1, so P0 has quantity 1, P2 has 3
  // and P4 is the fifth entry.
  std::vector<jobs::TSpeedEntry> Entries(int n) {
    std::vector<jobs::TSpeedEntry> entries;
    for (int i = 0; i < n; ++i) entries.push_back({"P" + std::to_string(i), "", 1.0 + i});
    return entries;
  }
};

TEST_F(SpeedEntryTest, EntriesAreNumberedAfterTheOperationsLastLine) {
  // The order's customer prices the lines: a base price of 11 for P2; P0 has none.
  Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (1, 'P2', 11)");
  auto entries = Entries(3);
  // An unknown item in second place is skipped without failing the call and without using up a
  // number: four entries give three lines, at 50, 60 and 70.
  entries.insert(entries.begin() + 1, {"NO-SUCH-ITEM", "", 1});
  ASSERT_TRUE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", entries));
  // The inner query sorts the rows before LIST joins them, and the cast drops the decimals, so the
  // text can be compared exactly.
  EXPECT_EQ(Text("SELECT LIST(CAST(SORTNO AS INTEGER), ',') FROM (SELECT SORTNO FROM JOBDETL WHERE JOBDETNO <> 1 "
                 "ORDER BY SORTNO)"),
            "50,60,70");
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P2'"), 11);
  // P2 was entered with quantity 3: 3 x 11 gives an extended price of 33, and 3 x 2 an extended
  // cost of 6.
  EXPECT_DOUBLE_EQ(Number("SELECT EXTPRICE FROM JOBDETL WHERE REFID = 'P2'"), 33);
  // The order has a pricing customer but P0 has no price for it. The line then gets 0 and does not
  // fall back on the list price of 9.
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P0'"), 0);
  EXPECT_DOUBLE_EQ(Number("SELECT EXTCOST FROM JOBDETL WHERE REFID = 'P2'"), 6);
}

TEST_F(SpeedEntryTest, AFailureOnTheFifthEntryLeavesNone) {
  Exec("CREATE EXCEPTION E_NO_P4 'no P4'");
  // Lets P0 to P3 through and fails on P4, so four lines have already been inserted when the error
  // comes.
  Exec("CREATE TRIGGER T_NO_P4 FOR JOBDETL BEFORE INSERT AS BEGIN IF (NEW.REFID = 'P4') THEN EXCEPTION E_NO_P4; END");
  testing_support::TScriptedDialogs dialogs;
  // The message is built from the outside in: the posting step first, then the insert that failed
  // with its item code.
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "An error occurred in SpeedEnterSO.\nAn error occurred in InsertJobDetlRec Item ID: P4.", ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", Entries(10)));
  // The one row left is the fixture's own line, so the four earlier inserts were undone.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL"), 1);
}

TEST_F(SpeedEntryTest, AFailedItemReadIsNamedAndLeavesNone) {
  // Renaming a column breaks the query that loads the item. The failure therefore comes from the
  // read step, and the message must name that step instead of the insert.
  Exec("ALTER TABLE ITEM ALTER COLUMN FIXCON TO FIXCON_GONE");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "An error occurred in SpeedEnterSO.\nAn error occurred in LoadSpeedEntryItemRec.\n",
                 ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", Entries(2)));
  EXPECT_EQ(Number("SELECT COUNT(*) FROM JOBDETL"), 1);
}

TEST_F(SpeedEntryTest, AClosedQuoteTakesNoLinesAndSaysNothing) {
  Exec("UPDATE JOBS SET JOBSTATS = 'CLOSED' WHERE JOBNO = 'S1'");
  // The mode argument is 0 for an order, 1 for a job and 2 for a quote. The two quote calls run
  // before any dialog script exists, because a closed quote is refused without a message.
  EXPECT_FALSE(TGarageJr::Instance().SpeedEnterValidateJob(2, "S1", false));
  EXPECT_FALSE(TGarageJr::Instance().PostSpeedEntryLines(2, "S1", Entries(1)));
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "You cannot create a new line when the SO status is FINISHED or CLOSED.",
                 ui::mrOk);
  // The same closed document asked about as an order is refused too, but this time with the
  // warning.
  EXPECT_FALSE(TGarageJr::Instance().SpeedEnterValidateJob(0, "S1", false));
}

TEST_F(SpeedEntryTest, SpecialPricingContractsAndJobsCarryNoPrice) {
  // This contract type suppresses the selling price. The cost is still filled in, so the line has
  // a price of 0 and a cost of 2.
  Exec("UPDATE JOBS SET CONTRACT = 'SpecialPricing' WHERE JOBNO = 'S1'");
  ASSERT_TRUE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", Entries(1)));
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P0'"), 0);
  EXPECT_DOUBLE_EQ(Number("SELECT UNITCOST FROM JOBDETL WHERE REFID = 'P0'"), 2);

  // Without a pricing customer an order line takes the item's list price.
  Exec("UPDATE JOBS SET CONTRACT = '', CUSTNAME = 'WALK-IN' WHERE JOBNO = 'S1'");
  // WALK-IN has no CUST row, so there is no customer to price for and the list price of 9 applies.
  // Compare P0 under ACME, which gets 0.
  ASSERT_TRUE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", {{"P3", "", 1}}));
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P3'"), 9);

  // Mode 1 posts to a job: the line keeps the stage of its entry and gets neither a price nor a
  // required date.
  ASSERT_TRUE(TGarageJr::Instance().PostSpeedEntryLines(1, "S1", {{"P1", "01-CUT", 2}}));
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P1'"), 0);
  EXPECT_EQ(Text("SELECT STAGEID FROM JOBDETL WHERE REFID = 'P1'"), "01-CUT");
  EXPECT_EQ(Text("SELECT COALESCE(REQDATE, '-') FROM JOBDETL WHERE REFID = 'P1'"), "-");
}

// The user's picks in the window's "Selected Items" rows, then "Transfer" (or Cancel without picks).
void Pick(items::TFrmSpeedEntItem& window, const std::vector<jobs::TSpeedEntry>& picks) {
  // Each pick becomes one posted row of the window's entry table. STAGEID is left untouched when
  // the pick has no stage, so a value set by the window itself would remain.
  for (const jobs::TSpeedEntry& pick : picks) {
    window.dxEntries.Append();
    window.dxEntries.FieldByName("ITEMCD").SetAsString(pick.itemCode);
    window.dxEntries.FieldByName("QTY").SetAsFloat(pick.quantity);
    if (!pick.stage.empty()) window.dxEntries.FieldByName("STAGEID").SetAsString(pick.stage);
    window.dxEntries.Post();
  }
  // An empty list stands for a user who cancels; otherwise the rows are handed over as if Transfer
  // had been pressed.
  if (picks.empty())
    window.actCancelExecute();
  else
    window.actTransferExecute();
}

// Goes through SpeedEnter as a whole: validation, the entry window, then posting. The tests on
// SpeedEntryTest call the posting step directly and open no window.
class SpeedEnterTest : public SpeedEntryTest {
 protected:
  // Lists the new lines as "P1:50,P2:60" in sort order. LIST over no rows gives NULL, so COALESCE
  // makes the nothing-posted case comparable.
  std::string Sorts() {
    return Text("SELECT COALESCE(LIST(REFID || ':' || CAST(SORTNO AS INTEGER), ','), '') FROM (SELECT REFID, SORTNO "
                "FROM JOBDETL WHERE JOBDETNO <> 1 ORDER BY SORTNO)");
  }
  // Returns the window held by the singleton. The pointer is dereferenced unchecked, so tests call
  // this after SpeedEnter or UpdateProgress has run.
  coreui::TfrmProgressBar& Progress() { return *TGarageJr::Instance().ProgressWindow(); }
  // Handlers are registered per window type and run when SpeedEnter opens that window. Shown()
  // tells which windows were opened.
  testing_support::TModalScript modal_;
};

TEST_F(SpeedEnterTest, TheWindowsEntriesArePostedUnderTheProgressWindow) {
  // Orders and quotes use the SO window, jobs the Job window. A handler registered for the wrong
  // type would not meet the window that opens.
  modal_.On<items::TFrmSpeedEntItemSO>([](items::TFrmSpeedEntItemSO& w) { Pick(w, {{"P1", "", 2}, {"P2", "", 3}}); });
  ASSERT_TRUE(TGarageJr::Instance().SpeedEnter(0, "S1"));
  EXPECT_EQ(Sorts(), "P1:50,P2:60");
  EXPECT_DOUBLE_EQ(Number("SELECT QTY FROM JOBDETL WHERE REFID = 'P2'"), 3);
  EXPECT_EQ(Progress().GetMessage(), "Posting new detail lines is complete.");
  // The bar ends on the number of entries, here two. The form is hidden by then but still exists,
  // so its last state can be read.
  EXPECT_EQ(Progress().Form()->bar->Position(), 2);
  EXPECT_FALSE(Progress().Form()->Visible());
}

TEST_F(SpeedEnterTest, ACancelledWindowPostsNothing) {
  modal_.On<items::TFrmSpeedEntItemSO>([](items::TFrmSpeedEntItemSO& w) { Pick(w, {}); });
  // A quote opens the same window type as an order, and cancelling it makes the call return false.
  EXPECT_FALSE(TGarageJr::Instance().SpeedEnter(2, "S1"));
  EXPECT_EQ(Sorts(), "");
}

TEST_F(SpeedEnterTest, AFailureWhilePostingLeavesNoneAndHidesTheProgress) {
  Exec("CREATE EXCEPTION E_NO_P4 'no P4'");
  Exec("CREATE TRIGGER T_NO_P4 FOR JOBDETL BEFORE INSERT AS BEGIN IF (NEW.REFID = 'P4') THEN EXCEPTION E_NO_P4; END");
  // The handler captures this to reach Entries. That is sound because it runs inside the
  // SpeedEnter call, while the fixture is alive.
  modal_.On<items::TFrmSpeedEntItemSO>([this](items::TFrmSpeedEntItemSO& w) { Pick(w, Entries(10)); });
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "An error occurred in SpeedEnterSO.", ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().SpeedEnter(0, "S1"));
  EXPECT_EQ(Sorts(), "");
  // The closing message is the same as after a successful run, so the caller has to go by the
  // return value and the error dialog.
  EXPECT_EQ(Progress().GetMessage(), "Posting new detail lines is complete.");
  EXPECT_FALSE(Progress().Form()->Visible());
}

TEST_F(SpeedEnterTest, AClosedQuoteOpensNoWindow) {
  Exec("UPDATE JOBS SET JOBSTATS = 'CLOSED' WHERE JOBNO = 'S1'");
  EXPECT_FALSE(TGarageJr::Instance().SpeedEnter(2, "S1"));
  // Validation comes before the window: the user is not asked for entries that could not be
  // posted.
  EXPECT_TRUE(modal_.Shown().empty());
}

TEST_F(SpeedEnterTest, AJobsEntriesKeepTheirSequences) {
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (1, 'S1', '01-CUT', 'SAW')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (2, 'S1', '02-WELD', 'WELD')");
  int stagesOffered = 0;
  modal_.On<items::TFrmSpeedEntItemJob>([&](items::TFrmSpeedEntItemJob& w) {
    stagesOffered = w.dxStageLookup.RecordCount();
    // The picks name the stages in the opposite order to the sequences, so a line that got its
    // stage by position would show up as swapped.
    Pick(w, {{"P1", "02-WELD", 2}, {"P2", "01-CUT", 1}});
  });
  ASSERT_TRUE(TGarageJr::Instance().SpeedEnter(1, "S1"));
  // The window's stage lookup offers both sequences of S1. The count is taken inside the handler,
  // while the window is open.
  EXPECT_EQ(stagesOffered, 2);
  EXPECT_EQ(Text("SELECT STAGEID FROM JOBDETL WHERE REFID = 'P1'"), "02-WELD");
  EXPECT_EQ(Text("SELECT STAGEID FROM JOBDETL WHERE REFID = 'P2'"), "01-CUT");
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P1'"), 0);
}

TEST_F(SpeedEnterTest, TheJobWindowStartsOnTheFormsDefaultStageAndTheFormIsEnabledAfter) {
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (1, 'S1', '01-CUT', 'SAW')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (2, 'S1', '02-WELD', 'WELD')");
  // This line becomes the last one of the operation. Its stage 02-WELD differs from the first
  // sequence, which shows which of the two supplies the default, and its SORTNO 45 moves the next
  // number to 55.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, STAGEID) VALUES (5, 'S1', 300, 45, '02-WELD')");
  // SpeedEnter is not handed this form; it just has to exist with its tables open. They are opened
  // after the inserts so that they hold the rows.
  ui::TOwned<coreui::TfrmJobsBase> form(ui::Create<coreui::TfrmJobsBase>(nullptr));
  form->tblJobdet.Open();
  form->tblstage.Open();
  std::string preset;
  modal_.On<items::TFrmSpeedEntItemJob>([&](items::TFrmSpeedEntItemJob& w) {
    preset = w.StageDialog().edtSequence->Text() + "/" + w.StageDialog().edtWorkCenter->Text();
    // The user's own choice of 01-CUT is entered over the preset 02-WELD.
    Pick(w, {{"P1", "01-CUT", 2}});
  });
  ASSERT_TRUE(TGarageJr::Instance().SpeedEnter(1, "S1"));
  EXPECT_EQ(preset, "02-WELD/WELD");
  EXPECT_EQ(Text("SELECT CAST(SORTNO AS INTEGER) FROM JOBDETL WHERE REFID = 'P1'"), "55");
  // Checked after the call because the form must be usable again once the entry window has closed.
  EXPECT_TRUE(form->Enabled());
}

TEST_F(SpeedEnterTest, TheSameMessageRepaintsAtMostOnceASecond) {
  // Replaces the running time, so that the one-second limit can be tested without waiting.
  testing_support::TTestClock clock;
  TGarageJr& garage = TGarageJr::Instance();
  garage.UpdateProgress(1, 0, 10, "Posting");
  // Same message and no time passed: the call is ignored and the bar stays on 1.
  garage.UpdateProgress(2, 0, 10, "Posting");
  EXPECT_EQ(Progress().Form()->bar->Position(), 1);
  // Exactly 1000 ms is enough for the next repaint, which jumps straight to 3; the skipped
  // position 2 is not caught up.
  clock.Advance(1000);
  garage.UpdateProgress(3, 0, 10, "Posting");
  EXPECT_EQ(Progress().Form()->bar->Position(), 3);
  // A new message is shown at once, although no time has passed since the last repaint.
  garage.UpdateProgress(4, 0, 10, "Done");
  EXPECT_EQ(Progress().Form()->bar->Position(), 4);
  EXPECT_EQ(Progress().GetMessage(), "Done");
}

TEST_F(SpeedEntryTest, AMissingDocumentIsReported) {
  testing_support::TScriptedDialogs dialogs;
  // A job number that is not found gets the message for a record changed by someone else, unlike a
  // closed quote, which is refused in silence.
  dialogs.Expect(ui::TMsgDlgType::mtError, "has been changed (perhaps by another user)", ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().PostSpeedEntryLines(0, "NONE", Entries(1)));
}

}  // namespace

namespace {

// Adds nothing to the base; it gives the form tests a suite of their own, without the speed-entry
// rows.
class JobsFormTest : public GarageJrTest {};

TEST_F(JobsFormTest, ANewLineTakesTheLastLinesStageElseTheFirstSequence) {
  ui::TOwned<coreui::TfrmJobsBase> form(ui::Create<coreui::TfrmJobsBase>(nullptr));
  std::string stage, workCentre;
  form->tblJobdet.Open();
  form->tblstage.Open();
  // With no lines and no sequences there is no default, and the method reports that by returning
  // false.
  EXPECT_FALSE(TGarageJr::Instance().GetDefaultLineStage(*form, stage, workCentre));

  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (1, 'J1', '01-CUT', 'SAW')");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, WORKCENTERNAME) VALUES (2, 'J1', '02-WELD', 'WELD')");
  // The table was opened before the sequences existed, so it has to be reopened to see them.
  form->tblstage.Close();
  form->tblstage.Open();
  ASSERT_TRUE(TGarageJr::Instance().GetDefaultLineStage(*form, stage, workCentre));
  // There are sequences but no lines yet, so the first sequence and its work centre are taken.
  EXPECT_EQ(stage + "/" + workCentre, "01-CUT/SAW");

  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, STAGEID) VALUES (5, 'J1', '02-WELD')");
  form->tblJobdet.Close();
  form->tblJobdet.Open();
  ASSERT_TRUE(TGarageJr::Instance().GetDefaultLineStage(*form, stage, workCentre));
  // The last line now decides. It stores just the stage, so the work centre WELD has to come from
  // the sequence with that name.
  EXPECT_EQ(stage + "/" + workCentre, "02-WELD/WELD");
  // No result is checked here; the call just has to get through on a form with open tables.
  TGarageJr::Instance().PrepareJobsForm(*form);
}

}  // namespace

namespace {

TEST_F(JobsFormTest, TheFormTakesItsGridsStoredLayoutsWhenPrepared) {
  coreui_tests::TProgramFolder program;
  // The user name and the right to save layouts come from hooks that outlive the test, so both are
  // cleared again at its end.
  core::SetCurrentUserNameSource([] { return std::string("ALICE"); });
  coreui::SetGridLayoutRightCheck([] { return true; });
  {
    // The first form lives in a block of its own. It is destroyed before the second is created, so
    // the width can pass between them only through the stored layout.
    ui::TOwned<coreui::TfrmJobsBase> form(ui::Create<coreui::TfrmJobsBase>(nullptr));
    form->dxDBGstage->CreateColumn("STAGE", "Sequence", "colStage");
    form->dxDBGstage->FindColumn("colStage")->SetWidth(187);
    coreui::SaveGridLayout(*form);
  }
  ui::TOwned<coreui::TfrmJobsBase> form(ui::Create<coreui::TfrmJobsBase>(nullptr));
  ui::TGridColumn* stage = form->dxDBGstage->CreateColumn("STAGE", "Sequence", "colStage");
  // Confirms that a fresh column does not happen to be 187 wide, otherwise the check after
  // PrepareJobsForm would prove nothing.
  EXPECT_NE(stage->Width(), 187);
  TGarageJr::Instance().PrepareJobsForm(*form);
  EXPECT_EQ(stage->Width(), 187);
  core::SetCurrentUserNameSource({});
  coreui::SetGridLayoutRightCheck({});
}

TEST_F(JobsFormTest, AChangedItemDatesTheLineFromTheOrdersRequiredDate) {
  Item("PUMP");
  Exec("UPDATE ITEM SET ROL = 5 WHERE ITEMCODE = 'PUMP'");
  Exec("INSERT INTO JOBS (JOBNO, NEEDDATE) VALUES ('S1', CURRENT_DATE + 90)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID) VALUES (5, 'S1', 'PUMP')");
  std::vector<std::string> logged;
  // The collector captures a local vector by reference, so the log procedure is reset before that
  // vector goes out of scope.
  core::TJobDetlAudit::SetLogProc([&](const std::string& jobNo, double lineNo, base::TDateTime, base::TDateTime) {
    logged.push_back(jobNo + "/" + std::to_string(static_cast<int>(lineNo)));
  });
  ui::TOwned<coreui::TfrmJobsBase> form(ui::Create<coreui::TfrmJobsBase>(nullptr));
  form->tblJobs.Open();
  form->tblJobdet.Open();
  bool changed = false;
  // With the flag false the method must not touch the line: the table stays in browse state.
  TGarageJr::Instance().SetLineRequiredDate(*form, changed);
  EXPECT_EQ(form->tblJobdet.State(), db::TDataSetState::dsBrowse);
  changed = true;
  // With the flag true the dates are set and the flag is cleared, so a repeated call would do
  // nothing. The row is left unposted, and the caller posts it.
  TGarageJr::Instance().SetLineRequiredDate(*form, changed);
  EXPECT_FALSE(changed);
  form->tblJobdet.Post();
  core::TJobDetlAudit::SetLogProc(nullptr);
  EXPECT_EQ(Number("SELECT CAST(REQDATE AS DATE) - CURRENT_DATE FROM JOBDETL WHERE JOBDETNO = 5"), 90);
  // The expected ship date follows the required date: both end up 90 days ahead, the order's
  // NEEDDATE.
  EXPECT_EQ(Number("SELECT CAST(JOBDETL_EXPECTED_SHIP_DATE AS DATE) - CURRENT_DATE FROM JOBDETL WHERE JOBDETNO = 5"),
            90);
  // Two date columns changed, yet the line is logged once, as job and line number.
  EXPECT_EQ(logged, (std::vector<std::string>{"S1/5"}));
}

TEST_F(JobsFormTest, AnUnknownItemTakesTheOrdersDateAndAnUndatedOrderLeavesTheLineUndated) {
  // needDate is pasted into the statement as SQL, so that one case can be a quoted timestamp and
  // the other a bare NULL.
  struct TCase {
    const char* needDate;  // SQL
    const char* reqDate;   // the line's REQDATE afterwards
  } cases[] = {{"'2031-03-04 10:30'", "2031-03-04"}, {"NULL", "-"}};
  // Numbers the line and names the job, giving S10 and S11, so the two cases share no rows.
  double lineNo = 10;
  for (const TCase& c : cases) {
    const std::string job = "S" + std::to_string(static_cast<int>(lineNo));
    Exec("INSERT INTO JOBS (JOBNO, NEEDDATE) VALUES ('" + job + "', " + c.needDate + ")");
    // The line starts with a date of its own. An undated order must therefore clear it, not just
    // leave it alone.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, REQDATE) VALUES (?, ?, 'NOSUCHITEM', '2030-01-01')",
         {lineNo, job});
    {
      ui::TOwned<coreui::TfrmJobsBase> form(ui::Create<coreui::TfrmJobsBase>(nullptr));
      form->tblJobs.Open();
      // From the second case on there are several jobs, so both tables are placed on the right row
      // before the method reads the current records.
      ASSERT_TRUE(form->tblJobs.Locate("JOBNO", job));
      form->tblJobdet.Open();
      ASSERT_TRUE(form->tblJobdet.Locate("JOBDETNO", lineNo));
      bool changed = true;
      TGarageJr::Instance().SetLineRequiredDate(*form, changed);
      form->tblJobdet.Post();
    }
    EXPECT_EQ(Text("SELECT COALESCE(CAST(CAST(REQDATE AS DATE) AS VARCHAR(10)), '-') FROM JOBDETL WHERE JOBDETNO = " +
                   std::to_string(static_cast<int>(lineNo))),
              c.reqDate)
        << c.needDate;
    lineNo += 1;
  }
}

}  // namespace

#include "core/data/mrp/work_days.h"
#include "core/ui/dialogs/drop_menu.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/work_centre_lookups.h"
#include "platform/ui/model/application.h"

namespace {

// The form's tables open on job J1, which has the in-house centre CUT (process P2 with two tasks) and the
// subcontractor PLATER (process Z1).
class RoutingFormTest : public GarageJrTest {
 protected:
  // Rows go in first and the form's tables are opened last, so each test starts with a form that
  // already shows J1.
  void SetUp() override {
    GarageJrTest::SetUp();
    Exec("INSERT INTO JOBS (JOBNO) VALUES ('J1')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE) VALUES ('CUT', 'Cutting', 'F', 'T')");
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WC_ACTIVE, SUPPNAME) VALUES "
         "('PLATER', 'Plating', 'T', 'T', 'Platers Ltd')");
    Exec("INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, SETUPHOURS, PARTSHOUR, "
         "UTILIZATION, BACKFLUSH) VALUES ('CUT', 'P2', 'Fine cut', 'T', 3, 4, 75, 'F')");
    for (auto [no, type, text] : {std::tuple{"010", "MEASURE", "Measure"}, {"020", "DEBURR", "Deburr"}})
      Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) VALUES "
           "('CUT', 'P2', ?, ?, ?)",
           {no, type, text});
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, SUPPPRICE, SUPPUOM, SUPPMULTIPLIER, "
         "COST, LEADTIME) VALUES ('PLATER', 'Z1', 'Zinc', 5, 'KG', 1, 4, 7)");
    // A second process of the same subcontractor, used as the target when a sequence is replaced.
    Exec("INSERT INTO SUBCON_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, SUPPPRICE, SUPPUOM, SUPPMULTIPLIER, "
         "COST, LEADTIME) VALUES ('PLATER', 'Z2', 'Chrome', 9, 'EA', 1, 8, 10)");
    // The job starts with sequence 010, so the next one added is numbered 020.
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, ISOUTSIDE) VALUES (900, 'J1', '010', 'Open', 'F')");
    form_.reset(ui::Create<coreui::TfrmJobsBase>(nullptr));
    for (db::TTable* t : {&form_->tblJobs, &form_->tblJobdet, &form_->tblstage, &form_->tbltask}) t->Open();
  }
  void TearDown() override {
    // The form holds open tables, so it is destroyed before the base class cleans up.
    form_.reset();
    GarageJrTest::TearDown();
  }
  // Picks a menu item by keyboard. No item is highlighted at first, so index 0 takes one Down and
  // index 1 takes two. FormKeyDown is given a variable because the assignment yields something it
  // can modify. ProcessMessages then lets queued work run before the caller looks at the results.
  static void Choose(coreui::TFrmDropMenu* menu, int index) {
    int key = 0;
    for (int i = 0; i <= index; ++i) menu->FormKeyDown(key = ui::vk::Down);
    menu->FormKeyDown(key = ui::vk::Return);
    ui::Application().ProcessMessages();
  }
  static std::vector<std::string> Captions(coreui::TFrmDropMenu* menu) {
    std::vector<std::string> out;
    for (const coreui::TMnuItem& item : menu->Items()) out.push_back(item.Caption);
    return out;
  }
  // Shows each sequence of J1 as stage:process:outside, so "010::F" is the in-house starting
  // sequence without a process.
  std::string Stages() {
    return Text("SELECT LIST(STAGE || ':' || COALESCE(PROCESS_ID, '') || ':' || COALESCE(ISOUTSIDE, ''), ',') FROM "
                "(SELECT STAGE, PROCESS_ID, ISOUTSIDE FROM STAGE WHERE JOBNO = 'J1' ORDER BY STAGE)");
  }
  ui::TOwned<coreui::TfrmJobsBase> form_;
};

TEST_F(RoutingFormTest, AWorkCentreProcessBecomesTheNextSequenceWithItsTasks) {
  testing_support::TModalScript modal;
  std::string caption;
  modal.On<coreui::TFrmPopDrpWCPrcCtgy>([&](coreui::TFrmPopDrpWCPrcCtgy& f) {
    caption = f.Caption();
    // A failed ASSERT inside the handler leaves just the handler, without pressing OK; the test
    // itself goes on to its later checks.
    ASSERT_TRUE(f.qryList.Locate("PROCESS_ID", std::string("P2")));
    f.btnOK->Click();
  });
  // Showing the menu returns at once. The selection window opens later, from Choose, and so the
  // handler is registered beforehand.
  coreui::TFrmDropMenu* menu = TGarageJr::Instance().ShowAddSequenceMenu(*form_, form_->bbnAdd);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Captions(menu),
            (std::vector<std::string>{"Work Center Process", "Subcontractor Process", "Routing &Generator"}));
  Choose(menu, 0);
  EXPECT_EQ(caption, "Work Center Process Selection");
  // The new sequence takes 010 plus ten as its number, and the process and in-house mark from the
  // selected row.
  EXPECT_EQ(Stages(), "010::F,020:P2:F");
  // The key is generated, so it is looked up. to_string adds decimals to a double, which does not
  // matter because the database compares REFNO as a number.
  const double refNo = Number("SELECT REFNO FROM STAGE WHERE STAGE = '020'");
  EXPECT_EQ(Text("SELECT LIST(DESCRIPT, ',') FROM (SELECT DESCRIPT FROM TASK WHERE REFNO = " +
                 std::to_string(refNo) + " ORDER BY TASKNO)"),
            "Measure,Deburr");
  EXPECT_EQ(Text("SELECT LIST(TASKNO, ',') FROM (SELECT TASKNO FROM TASK WHERE REFNO = " + std::to_string(refNo) +
                 " ORDER BY TASKNO)"),
            "010,020");  // the process's order as written
  // The form's table is left on the new sequence, so the user can go on editing it.
  EXPECT_EQ(form_->tblstage.FieldByName("STAGE").AsString(), "020");
}

TEST_F(RoutingFormTest, ASubcontractProcessTakesNoTasksAndACancelAddsNothing) {
  testing_support::TModalScript modal;
  // Captured by reference, so one handler cancels the first run and accepts in the second.
  bool cancel = true;
  modal.On<coreui::TFrmPopDrpSubPrcCtgy>([&](coreui::TFrmPopDrpSubPrcCtgy& f) {
    EXPECT_EQ(f.Caption(), "Subcontractor Process Selection");
    if (cancel) return f.btnCancel->Click();
    ASSERT_TRUE(f.qryList.Locate("PROCESS_ID", std::string("Z1")));
    f.btnOK->Click();
  });
  EXPECT_FALSE(TGarageJr::Instance().AddSubcontractProcessSequence(*form_));
  EXPECT_EQ(Stages(), "010::F");
  cancel = false;
  EXPECT_TRUE(TGarageJr::Instance().AddSubcontractProcessSequence(*form_));
  EXPECT_EQ(Stages(), "010::F,020:Z1:T");
  // The supplier name is stored on the work centre PLATER, not on the process, so adding the
  // sequence has to read it from there.
  EXPECT_EQ(Text("SELECT SUPPNAME FROM STAGE WHERE STAGE = '020'"), "Platers Ltd");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM TASK"), 0);
}

// The generator's chosen processes become the job's next sequences in the order chosen, with their standard
// tasks (a subcontract process's too), and defaults where a process leaves a value open.
TEST_F(RoutingFormTest, TheGeneratorsProcessesBecomeSequencesWithTheirTasks) {
  // Leaves setup hours and backflush open to test the defaults, while the utilization of 75 stays
  // set and must be copied unchanged.
  Exec("UPDATE WC_PROCESS SET SETUPHOURS = NULL, BACKFLUSH = NULL, TRAVL_NOTES = 'Wear gloves' WHERE PROCESS_ID = 'P2'");
  Exec("UPDATE SUBCON_PROCESS SET SUPPMULTIPLIER = NULL WHERE PROCESS_ID = 'Z1'");
  Exec("INSERT INTO WC_PRCS_TASK (WORKCENTERNAME, PROCESS_ID, TASKNO, TASKTYPE, DESCRIPT) VALUES "
       "('PLATER', 'Z1', '010', 'INSPECT', 'Inspect plating')");
  testing_support::TModalScript modal;
  bool cancel = true;
  modal.On<bom::TFrmRoutingGen>([&](bom::TFrmRoutingGen& f) {
    if (cancel) return f.btnCancel->Click();
    // Z1 is chosen before P2, so it becomes 020 and P2 becomes 030: numbers follow the order of
    // choice.
    for (const char* process : {"Z1", "P2"}) {
      ASSERT_TRUE(f.dxAvailable.Locate("PROCESS_ID", std::string(process)));
      f.AddCurrentProcess();
    }
    f.btnTransfer->Click();
  });
  EXPECT_FALSE(TGarageJr::Instance().GenerateRouting(*form_));
  EXPECT_EQ(Stages(), "010::F");
  cancel = false;
  ASSERT_TRUE(TGarageJr::Instance().GenerateRouting(*form_));
  EXPECT_EQ(Stages(), "010::F,020:Z1:T,030:P2:F");
  // The missing setup time becomes 0 and the missing backflush T. Joining with || gives NULL as
  // soon as one part is NULL, so a match also proves that no part was left open.
  EXPECT_EQ(Text("SELECT DESCRIPT || '|' || SETUPHOURS || '|' || UTILIZATION || '|' || BACKFLUSH || '|' || "
                 "CAST(NOTES AS VARCHAR(40)) FROM STAGE WHERE STAGE = '030'"),
            "Fine cut|0.000000000000000|75.00000000000000|T|Wear gloves");
  // A missing multiplier becomes 1, while the unit KG is copied from the process.
  EXPECT_EQ(Text("SELECT SUPPNAME || '|' || SUPPMULTIPLIER || '|' || SUPPUOM FROM STAGE WHERE STAGE = '020'"),
            "Platers Ltd|1.000000000000000|KG");
  auto tasks = [this](const char* stage) {
    return Text(std::string("SELECT LIST(T.DESCRIPT, ',') FROM (SELECT T.DESCRIPT FROM TASK T JOIN STAGE S ON "
                            "S.REFNO = T.REFNO WHERE S.STAGE = '") +
                stage + "' ORDER BY T.TASKNO) T");
  };
  EXPECT_EQ(tasks("030"), "Measure,Deburr");
  EXPECT_EQ(tasks("020"), "Inspect plating");
}

TEST_F(RoutingFormTest, TheDeleteMenuFollowsTheGuardsAndDeletesThroughTheForm) {
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, ISOUTSIDE) VALUES (901, 'J1', '20', 'Open', 'T')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, JOBNO, JOBDETNO) VALUES (1, 'PO-9', 'J1', 901)");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, STAGEID) VALUES (5, 'J1', '010')");
  // The rows above were added behind the open tables, so both are reloaded before a record is
  // located.
  form_->tblstage.Close();
  form_->tblstage.Open();
  form_->tblJobdet.Close();
  form_->tblJobdet.Open();
  testing_support::TScriptedDialogs dialogs;
  ASSERT_TRUE(form_->tblstage.Locate("REFNO", 901.0));
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "(PO No. PO-9)", ui::mrOk);
  // The check runs before the menu is built: for a sequence with a linked PO line the user gets
  // the warning and no menu.
  EXPECT_EQ(TGarageJr::Instance().ShowDeleteReplaceSequenceMenu(*form_, form_->bbnAdd), nullptr);

  ASSERT_TRUE(form_->tblstage.Locate("REFNO", 900.0));
  coreui::TFrmDropMenu* menu = TGarageJr::Instance().ShowDeleteReplaceSequenceMenu(*form_, form_->bbnAdd);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(Captions(menu), (std::vector<std::string>{"Delete Sequence", "Replace Sequence"}));
  // The confirmation is queued after the menu is shown, because it appears when Delete is chosen.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure", ui::mrYes);
  Choose(menu, 0);
  EXPECT_EQ(Stages(), "20::T");
  // The test does not reopen anything here, so the row count proves that the delete refreshed the
  // form's own table.
  EXPECT_EQ(form_->tblstage.RecordCount(), 1);
  EXPECT_TRUE(form_->tblJobdet.FieldByName("STAGEID").IsNull()) << "the form shows the line's cleared stage";
}

TEST_F(RoutingFormTest, AReplacedSubcontractSequenceLeavesItsPoLine) {
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS, ISOUTSIDE, WORKCENTERNAME, PROCESS_ID) VALUES "
       "(901, 'J1', '20', 'Open', 'T', 'PLATER', 'Z1')");
  Exec("INSERT INTO PODETL (UNIQU_, PONUM, JOBNO, JOBDETNO, STAGE) VALUES (1, 'PO-9', 'J1', 901, '20')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, PONAME) VALUES (901, 'J1', 'PO-9')");
  for (db::TTable* t : {&form_->tblJobdet, &form_->tblstage}) {
    t->Close();
    t->Open();
  }
  ASSERT_TRUE(form_->tblstage.Locate("REFNO", 901.0));
  testing_support::TModalScript modal;
  bool cancel = true;
  modal.On<coreui::TFrmPopDrpSwapSubProc>([&](coreui::TFrmPopDrpSwapSubProc& f) {
    if (cancel) return f.btnCancel->Click();
    ASSERT_TRUE(f.qryList.Locate("PROCESS_ID", std::string("Z2")));
    f.btnOK->Click();
  });
  EXPECT_FALSE(TGarageJr::Instance().ReplaceSequence(*form_));
  // Cancelling leaves the PO link in place, so unlinking must wait until a new process has been
  // chosen.
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PODETL WHERE JOBDETNO = 901"), 1);
  cancel = false;
  // Called directly, the replace goes ahead despite the linked PO line; the refusal seen in the
  // menu test belongs to the menu.
  EXPECT_TRUE(TGarageJr::Instance().ReplaceSequence(*form_));
  // The sequence keeps its stage number 20 and changes its process from Z1 to Z2.
  EXPECT_EQ(Stages(), "010::F,20:Z2:T");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PODETL WHERE JOBDETNO IS NULL AND JOBNO IS NULL AND STAGE = ''"), 1);
  // The name is cleared to a value that is not NULL; a NULL would come back as '-'.
  EXPECT_EQ(Text("SELECT COALESCE(PONAME, '-') FROM JOBDETL WHERE JOBDETNO = 901"), "");
  EXPECT_EQ(form_->tblJobdet.FieldByName("PONAME").AsString(), "");
}

TEST_F(RoutingFormTest, AReplaceFailingOnItsSecondTaskLeavesTheSequenceAndItsTasksAsTheyWere) {
  // Gives the sequence a process and description unlike those of P2, so a partly applied
  // replacement would be visible.
  Exec("UPDATE STAGE SET WORKCENTERNAME = 'CUT', PROCESS_ID = 'P1', DESCRIPT = 'Rough cut' WHERE REFNO = 900");
  Exec("INSERT INTO TASK (UNINO, REFNO, TASKNO, DESCRIPT) VALUES (1, 900, '010', 'Mark')");
  Exec("INSERT INTO TASK (UNINO, REFNO, TASKNO, DESCRIPT) VALUES (2, 900, '020', 'Saw')");
  Exec("CREATE EXCEPTION E_KEEP_TASK 'task kept'");
  // Lets the first task be deleted and refuses the second, so the failure comes when part of the
  // work is done.
  Exec("CREATE TRIGGER T_KEEP_TASK FOR TASK BEFORE DELETE AS BEGIN IF (OLD.UNINO = 2) THEN EXCEPTION E_KEEP_TASK; END");
  for (db::TTable* t : {&form_->tblstage, &form_->tbltask}) {
    t->Close();
    t->Open();
  }
  testing_support::TModalScript modal;
  modal.On<coreui::TFrmPopDrpSwapWCProc>([&](coreui::TFrmPopDrpSwapWCProc& f) {
    ASSERT_TRUE(f.qryList.Locate("PROCESS_ID", std::string("P2")));
    f.btnOK->Click();
  });
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "task kept", ui::mrOk);
  EXPECT_FALSE(TGarageJr::Instance().ReplaceSequence(*form_));
  // The sequence row must be back at its old values as well, not just the tasks.
  EXPECT_EQ(Text("SELECT PROCESS_ID || '|' || DESCRIPT FROM STAGE WHERE REFNO = 900"), "P1|Rough cut");
  EXPECT_EQ(Text("SELECT LIST(DESCRIPT, ',') FROM (SELECT DESCRIPT FROM TASK WHERE REFNO = 900 ORDER BY TASKNO)"),
            "Mark,Saw");
  // The form shows what the database holds.
  EXPECT_EQ(form_->tblstage.State(), db::TDataSetState::dsBrowse);
  // Reading the old process from the form, without reopening it, shows that the failed values were
  // dropped there too.
  EXPECT_EQ(form_->tblstage.FieldByName("PROCESS_ID").AsString(), "P1");
  EXPECT_EQ(form_->tbltask.RecordCount(), 2);
}

TEST_F(RoutingFormTest, ANewLineStartsOnTheDefaultStageAndTheFrameReadsTheSequencesLine) {
  TGarageJr::Instance().AddLineWithDefaultStage(*form_);
  // The method appends the line and fills in the stage, but leaves it unposted. The caller has to
  // post or cancel it, as this test does before going on.
  EXPECT_EQ(form_->tblJobdet.State(), db::TDataSetState::dsInsert);
  EXPECT_EQ(form_->tblJobdet.FieldByName("STAGEID").AsString(), "010");
  form_->tblJobdet.Cancel();

  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, INOUT, PRIMOUT, UNIT) VALUES (7, 'J1', 'Output', 'T', 'EACHES-LON')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, SUPPNAME, UNIT, UNITCOST) VALUES "
       "(900, 'J1', 30, 'Platers Ltd', 'KG', 2.5)");
  std::string sortNo, supplier, unit;
  // Starts at a value that no row holds, so a cost that was not filled in would be noticed.
  double cost = -1;
  // The current sequence is 900 and the line with the same number supplies all four values. Both
  // lines were inserted without reopening the form's table, and the call still finds them.
  TGarageJr::Instance().GetSequenceLineInfo(*form_, sortNo, supplier, unit, cost);
  EXPECT_EQ(sortNo + "|" + supplier + "|" + unit, "30|Platers Ltd|KG");
  EXPECT_DOUBLE_EQ(cost, 2.5);

  form_->tblstage.Append();
  form_->tblstage.FieldByName("SUPPNAME").SetAsString("Zinc Co");
  form_->tblstage.FieldByName("COST").SetAsFloat(4);
  TGarageJr::Instance().GetSequenceLineInfo(*form_, sortNo, supplier, unit, cost);
  // A sequence still being inserted has no line, so the sort number is 0 and supplier and cost
  // come from the unsaved record. The unit comes from the job's primary output line, cut to eight
  // characters: EACHES-LON becomes EACHES-L.
  EXPECT_EQ(sortNo + "|" + supplier + "|" + unit, "0|Zinc Co|EACHES-L");
  EXPECT_DOUBLE_EQ(cost, 4);
  form_->tblstage.Cancel();
  EXPECT_FALSE(TGarageJr::Instance().CurrentSequenceHasLabor(*form_));
}

}  // namespace

namespace {

TEST_F(RoutingFormTest, TheDeleteButtonServesSequencesOnlyOnTheRoutingPageWithTheGridFocused) {
  form_->Show();
  form_->tnJobs->SetActivePage(form_->tbsHeader);
  TGarageJr::Instance().StagePageChanged(*form_);
  EXPECT_FALSE(form_->FraStageDetails1->Enabled());
  // Switched off by hand, so that finding it enabled later must be the work of StagePageChanged.
  form_->bbnDelete->SetEnabled(false);
  // Added while the table is open and not reloaded here; the change to the routing page has to
  // bring it in.
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE) VALUES (901, 'J1', '020')");
  form_->tnJobs->SetActivePage(form_->tbsStage);
  // The routing page alone is not enough for the delete button: the sequence grid must also have
  // the focus.
  form_->dxDBGstage->SetFocus();
  TGarageJr::Instance().StagePageChanged(*form_);
  EXPECT_TRUE(form_->FraStageDetails1->Enabled());
  EXPECT_EQ(form_->tblstage.RecordCount(), 2) << "the page shows the sequences as they are now";
  EXPECT_TRUE(form_->bbnDelete->Enabled());
  form_->tblstage.Append();
  // A sequence that is still being inserted cannot be deleted, so the button goes off although
  // page and focus have not changed.
  TGarageJr::Instance().UpdateStageDeleteButton(*form_);
  EXPECT_FALSE(form_->bbnDelete->Enabled());
  form_->tblstage.Cancel();
}

}  // namespace

namespace {

// The customer whose prices an order's speed-entered lines take: the delivery customer only for a "DelPricing"
// lead and only when that delivery name is a customer; never one for a job.
TEST_F(SpeedEntryTest, DeliveryPricingPricesForTheDeliveryCustomerWhenItIsOne) {
  // BRANCH becomes a customer while NOBODY stays without a CUST row, which is what separates the
  // first two cases.
  Exec("INSERT INTO CUST (CUSTNAME) VALUES ('BRANCH')");
  struct Case {
    const char *lead, *delivery;
    int mode;
    const char* expected;
  } cases[] = {{"DelPricing", "BRANCH", 0, "BRANCH"}, {"DelPricing", "NOBODY", 0, "ACME"},
               {"Other", "BRANCH", 0, "ACME"},        {"DelPricing", "BRANCH", 2, "BRANCH"},
               {"DelPricing", "BRANCH", 1, ""}};
  for (const Case& c : cases) {
    // The lead is read from the ordering customer ACME, while the delivery name is on the order
    // itself. The cases vary the two independently.
    Exec("UPDATE CUST SET LEADID = ? WHERE CUSTNAME = 'ACME'", {c.lead});
    Exec("UPDATE JOBS SET CUSTDELNAME = ? WHERE JOBNO = 'S1'", {c.delivery});
    // A fresh record in each round, so a customer found in one case cannot be carried over into
    // the next.
    jobs::TSpeedEntryJobInfoRec header;
    TGarageJr::Instance().LoadSpeedEntryJobRec(c.mode, "S1", header);
    EXPECT_EQ(header.pricingCustomer, c.expected) << c.lead << "/" << c.delivery << "/" << c.mode;
  }

  // The delivery customer's own price reaches the line.
  Exec("UPDATE CUST SET LEADID = 'DelPricing' WHERE CUSTNAME = 'ACME'");
  Exec("UPDATE JOBS SET CUSTDELNAME = 'BRANCH' WHERE JOBNO = 'S1'");
  // A fixed price for BRANCH, already in force. It differs from the list price of 9, and ACME has
  // no price for P0, so 6.5 can come only from the delivery customer.
  Exec("INSERT INTO CUSTITEM (ID, ACUST, AITEM, FIXPRICE, PERBASE, USEFORMULA, FROMDATE) VALUES "
       "(1, 'BRANCH', 'P0', 6.5, 0, 'F', '2000-01-01')");
  ASSERT_TRUE(TGarageJr::Instance().PostSpeedEntryLines(0, "S1", {{"P0", "", 1}}));
  EXPECT_DOUBLE_EQ(Number("SELECT UNITPRCE FROM JOBDETL WHERE REFID = 'P0'"), 6.5);
}

TEST_F(SpeedEntryTest, ThePromiseDateIsTheEarliestDateOfAStockedItem) {
  // A ROL above zero makes P1 count as a stocked item, which is the case that shares the promise
  // rule.
  Exec("UPDATE ITEM SET ROL = 5 WHERE ITEMCODE = 'P1'");
  const base::TDateTime today = core::GetServerDate();
  // The number of days is a shared setting, so it is set explicitly before each expectation that
  // depends on it.
  core::TJobUtils::SetSOPromiseDays(0);
  // No promise days: the first shop day from today, today itself on a working day.
  EXPECT_EQ(jobs::TJobUtils::GetSOPromiseDate().value,
            core::TWorkDaysUtils::GetFirstWorkDayOnOrAfterADate(nullptr, today).value);
  core::TJobUtils::SetSOPromiseDays(4);
  const base::TDateTime promise = jobs::TJobUtils::GetSOPromiseDate();
  // The exact date depends on which days are worked around the day of the run, so the test checks
  // a range: at least the 4 promised days and less than 14.
  EXPECT_GE(promise.value, today.value + 4);
  EXPECT_LT(promise.value, today.value + 14);
  jobs::TSODetlDateInfo info;
  jobs::TJobUtils::GetSODetlReqDate("P1", false, info, today);
  EXPECT_EQ(info.earliestDate.value, promise.value) << "a stocked item is promised by the same rule";
}

}  // namespace
