/*
 * Drives the job receipts screen against a real test database and checks both what the screen
 * shows and the rows it writes. A fixture seeds one released job, and the tests add rows, open the
 * form on that job, type quantities or costs into its outputs dataset and post. The dataset's
 * current row is shared state: the helpers that receive and read fields act on it, so a test with
 * two outputs first moves to the one it means. Data set up for a test has to be in place before
 * the form loads the job, except where a change made meanwhile is the point. A derived fixture
 * carries the posted receipts on into history and reversal.
 */
#include "areas/jobs/material/job_receipts.h"

#include <gtest/gtest.h>

#include "areas/inventory/entry/inv_dialogs.h"
#include "areas/inventory/entry/ser_char_receipt.h"
#include "areas/items/tests/char_test_support.h"
#include "areas/jobs/inquiry/job_inq_frames.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/job_commands.h"
#include "areas/jobs/material/job_ln_issue.h"
#include "areas/jobs/tests/typed_job_number.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/drop_down.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Job J1 makes GEAR (5, all of the cost) and optionally BOLT; its one input was issued in full at 40 against
// an estimate of 30, so GEAR's estimated unit cost is 6 and its balancing cost over 5 units 8.
class JobReceiptsTest : public items_test::CharsDbTest {
 protected:
  // The base fixture comes first because it provides the database that the inserts go to.
  // Locations go in before the items that name them, and the job type before its job. GEAR is kept
  // at A and BOLT at B, so a receipt's stock row tells by its location which default was used. The
  // DAILYLOADING row is there to show whether finishing the job cleared its loading.
  void SetUp() override {
    CharsDbTest::SetUp();
    shell::TLoginUtils::SetCurrentUserName("CLERK");
    for (const char* loc : {"A", "B"}) Exec(std::string("INSERT INTO LOCATIONS (LOCID) VALUES ('") + loc + "')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J1', 'MAKE', 'RELEASED')");
    AddItem("GEAR", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 0, 'A', 'A', 'EA'");
    AddItem("BOLT", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 0, 'B', 'B', 'EA'");
    AddItem("STEEL", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 3, 'A', 'A', 'EA'");
    Input(10, 10, 4);
    Output(1, 10, "GEAR", 5, 100, "T");
    Exec("INSERT INTO DAILYLOADING (UNIID, JOBNO, QTY) VALUES (1, 'J1', 4)");
  }
  // The forms go before the base fixture is torn down. form_ covers tests that called Open; the
  // Instance check covers a screen opened through the menu or the launcher, which form_ does not
  // own. The cached default settings are dropped as well, so the next test does not inherit them.
  void TearDown() override {
    form_.reset();
    if (TFrmJobReceipts::Instance()) TFrmJobReceipts::Instance()->Free();
    TMJDefaultSettingsObj::FreeCurrent();
    CharsDbTest::TearDown();
  }
  // The estimated unit cost is fixed at 3, so the estimate is qty x 3 and the actual cost actQty x
  // actCost: Input(10, 10, 4) gives 30 and 40. The row is numbered 900, and tests change the
  // actual cost by updating that number.
  void Input(double qty, double actQty, double actCost) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNITCOST, "
         "ACTCOST, UNIT, SUBCON_SERV_ELIGIBLE) VALUES (900, 'J1', 90, 'STEEL', 'Stock', 'Stock', 'Input', ?, ?, 3, ?, "
         "'EA', 'F')",
         {qty, actQty, actCost});
  }
  // Adds an output with nothing received yet, so the whole of qty remains. ratio is the percentage
  // of the job's cost the output bears, and primary is 'T' or 'F'.
  void Output(double jobDetNo, int sortNo, const std::string& item, double qty, double ratio, const std::string& primary) {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, COSTRATIO, "
         "PRIMOUT, UNIT, DESCRIPT) VALUES (?, 'J1', ?, ?, 'Stock', 'Stock', 'Output', ?, 0, ?, ?, 'EA', ?)",
         {jobDetNo, sortNo, item, qty, ratio, primary, item + " made"});
  }
  // Loads J1 as the database stands at this moment, so rows the screen should see are inserted
  // before the call. The load is checked with EXPECT_TRUE because an ASSERT returns without a
  // value and cannot be used in a function that returns a reference.
  TFrmJobReceipts& Open() {
    form_.reset(ui::Create<TFrmJobReceipts>(nullptr));
    EXPECT_TRUE(form_->LoadJob("J1"));
    return *form_;
  }
  // Moves the dataset to the output and leaves it there; Receive, F and S then work on that row.
  // It returns false when the job has no such output.
  bool Go(double jobDetNo) { return form_->dxOutputs.Locate("JOBDETNO", {base::Variant(jobDetNo)}); }
  // Enters the quantity through the dataset rather than the edit box. Setting the field inside an
  // edit is what brings up the suggested cost and the final-receipt flag, and Post completes the
  // row before the batch is posted.
  void Receive(double qty) {
    form_->dxOutputs.Edit();
    form_->dxOutputs.FieldByName("RECEIPT_QTY").SetAsFloat(qty);
    form_->dxOutputs.Post();
  }
  double F(const std::string& field) { return form_->dxOutputs.FieldByName(field).AsFloat(); }
  std::string S(const std::string& field) { return form_->dxOutputs.FieldByName(field).AsString(); }
  // An empty or null result counts as 0, so a comparison with 0 cannot tell a null from a stored
  // zero. Tests that care about null ask for it in the SQL.
  double Num(const std::string& sql) {
    const std::string v = Value(sql);
    return v.empty() || v == "<null>" ? 0 : base::StrToFloat(v);
  }

  // Stays empty in the test that opens the screen through the menu, where the form is reached
  // through Instance() instead.
  ui::TOwned<TFrmJobReceipts> form_;
};

TEST_F(JobReceiptsTest, AFullFinalReceiptPostsTheBalancingCostAndFinishesTheJob) {
  TFrmJobReceipts& form = Open();
  EXPECT_TRUE(form.StatusesAllowFinalReceipt());
  EXPECT_FALSE(form.grdOutputs->Visible());  // one output
  // Receiving 5 of 5 covers all that remains, so the final flag sets itself and the suggestion is
  // the balancing cost: 40 x 100% / 5 = 8. The extended cost of 5 x 8 = 40 uses up the job's cost,
  // which leaves a WIP variance of 0.
  Receive(5);
  EXPECT_EQ(S("SUGG_REASON"), "(Balancing Cost)");
  EXPECT_DOUBLE_EQ(F("SUGG_COST"), 8);
  EXPECT_DOUBLE_EQ(F("RECEIPT_COST"), 8);
  EXPECT_DOUBLE_EQ(F("TOT_RECEIPT_COST"), 40);
  EXPECT_DOUBLE_EQ(F("WIP_VAR"), 0);
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "T");
  EXPECT_TRUE(form.btnBalancingCost->Visible());
  EXPECT_TRUE(form.Changed());
  ASSERT_TRUE(form.PostReceipts());

  // The finish follows from the final receipt of the last open output. Besides the status it
  // removes the job's loading rows and writes a single audit row.
  EXPECT_EQ(Value("SELECT JOBSTATS FROM JOBS WHERE JOBNO = 'J1'"), "FINISHED");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DAILYLOADING"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBAUDIT WHERE JOBAUDIT_EVENTID = 5 AND JOBAUDIT_JOBNO = 'J1'"), 1);
  // Joining the columns into one string checks quantity, unit cost, location, type and reference
  // together: 5 at 8 into A, GEAR's own location.
  EXPECT_EQ(Value("SELECT CAST(QTY AS INTEGER) || '|' || CAST(COST AS INTEGER) || '|' || ITEMLOC || '|' || TYPES || "
                  "'|' || REFERENCE FROM ITEMH WHERE ITEMCODE = 'GEAR'"),
            "5|8|A|JOBREC|Received for Job J1");
  EXPECT_EQ(Value("SELECT DESCRIPT FROM DETLENTR WHERE JOBDETNO = 1"), "Received for J1");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBDETL WHERE JOBDETNO = 1 AND FINAL_RECEIPT IS NOT NULL"), 1);
  EXPECT_DOUBLE_EQ(Num("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 1"), 5);
  // The finished job is shown as such and takes no entry.
  EXPECT_EQ(form.edtStatus->Text(), "FINISHED");
  EXPECT_EQ(form.edtStatus->Font().Color, ui::clRed);
  EXPECT_TRUE(form.edtStatus->Font().Style & ui::fsBold);
  EXPECT_EQ(form.lblFinishedMessage->Caption(),
            "This Job is in FINISHED status.  Receipt functions can only be performed on Jobs in RELEASED status.");
  // The form has reread the job after posting. Entry is closed because the job is no longer
  // RELEASED, and with the entries written there is nothing left to count as changed.
  EXPECT_FALSE(form.edtReceiptQty->Enabled());
  EXPECT_FALSE(form.edtReceiptCost->Enabled());
  EXPECT_FALSE(form.btnPreFill->Enabled());
  EXPECT_FALSE(form.Changed());
}

// The job's actual cost is its inputs' ACTQTY x ACTCOST (the actual unit cost) and its closed stages' costs: an
// input issued 4 at 3.00 and 6 at 4.50 (10 at 3.90) and 21.00 of labour make 60.00.
TEST_F(JobReceiptsTest, TheActualCostIsTheInputsQuantityTimesTheirUnitCostAndTheReceiptsTakeIt) {
  Exec("UPDATE JOBDETL SET ACTCOST = 3.9 WHERE JOBDETNO = 900");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, SATAUS) VALUES (50, 'J1', '10', 'Closed')");
  Exec("INSERT INTO STAGECOST (UNIID, JOBNO, REFNO, TYPES, COST) VALUES (51, 'J1', 50, 'LABOR', 21)");
  // Both cases share an actual cost of 10 x 3.9 + 21 = 60. Taking the suggestion posts 60 / 5 = 12
  // a unit, 60 in all, and leaves no balance. Typing 10 instead posts 5 x 10 = 50 and leaves 60 -
  // 50 = 10.
  const struct {
    double cost;  // 0: the suggested cost
    double unitCost, extCost, balance;
  } cases[] = {{0, 12, 60, 0}, {10, 10, 50, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cost);
    TFrmJobReceipts& form = Open();
    Receive(5);
    EXPECT_DOUBLE_EQ(F("JOB_ACT_COST"), 60);
    EXPECT_EQ(S("SUGG_REASON"), "(Balancing Cost)");
    EXPECT_DOUBLE_EQ(F("SUGG_COST"), 12);
    // The typed cost goes in after the quantity, since entering the quantity fills in the
    // suggested cost and the override has to come last.
    if (c.cost != 0) {
      form.dxOutputs.Edit();
      form.dxOutputs.FieldByName("RECEIPT_COST").SetAsFloat(c.cost);
      form.dxOutputs.Post();
    }
    ASSERT_TRUE(form.PostReceipts());
    EXPECT_DOUBLE_EQ(Num("SELECT ACTCOST FROM JOBDETL WHERE JOBDETNO = 1"), c.unitCost);
    // The procedure works out the output's extended cost and remaining balance from the stored
    // rows, so this checks the posted data and not the form's own arithmetic.
    const std::string output = " FROM SP_MAKE_JOB_OUTPUTS('J1') WHERE JOBDETNO = 1";
    EXPECT_NEAR(Num("SELECT ACT_EXT_COST" + output), c.extCost, 1e-9);
    EXPECT_NEAR(Num("SELECT ACT_RATIO_BALANCE" + output), c.balance, 1e-9);
    // The form is closed before its rows are put back, so the next case loads them afresh. The
    // input and the labour stage are left alone because the next case needs the same 60. The
    // status goes back to RELEASED because the screen loads released jobs, and the full receipt
    // has finished this one.
    form_.reset();
    Exec("DELETE FROM DETLENTR WHERE JOBDETNO = 1");
    Exec("UPDATE JOBDETL SET ACTQTY = 0, ACTCOST = NULL, FINAL_RECEIPT = NULL WHERE JOBDETNO = 1");
    Exec("UPDATE JOBS SET JOBSTATS = 'RELEASED' WHERE JOBNO = 'J1'");
  }
}

// Receipts and the finish are separate steps: PostReceipts still returns true when the finish
// fails, and the user is told by a dialog. In both cases the receipt row stays, no audit row is
// left and the loading row is untouched.
TEST_F(JobReceiptsTest, AFinishThatCannotBeMadeLeavesTheJobAsItWasButKeepsTheReceipts) {
  struct Case {
    const char* setup;
    ui::TMsgDlgType type;
    const char* message;
    const char* status;
    const char* undo;
  } cases[] = {
      // Finished by someone else meanwhile, once the receipt had read the job RELEASED.
      {"CREATE TRIGGER DETLENTR_FINISHES FOR DETLENTR AFTER INSERT AS BEGIN UPDATE JOBS SET JOBSTATS = 'FINISHED' "
       "WHERE JOBNO = 'J1'; END",
       ui::TMsgDlgType::mtWarning, "Job J1 is already in FINISHED status", "FINISHED",
       "DROP TRIGGER DETLENTR_FINISHES"},
      // The audit event cannot be written: the status change goes back with it.
      {"CREATE TRIGGER JOBAUDIT_REFUSED FOR JOBAUDIT BEFORE INSERT AS BEGIN EXCEPTION NO_AUDIT; END",
       ui::TMsgDlgType::mtError, "could not be set to FINISHED status", "RELEASED", "DROP TRIGGER JOBAUDIT_REFUSED"},
  };
  // The second case's trigger raises this exception by name, so it has to exist before that
  // trigger is created.
  Exec("CREATE EXCEPTION NO_AUDIT 'Audit refused'");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    TFrmJobReceipts& form = Open();
    // The trigger is created after the form has loaded the job, so the screen starts from RELEASED
    // in both cases. The first trigger changes the status as the receipt row goes in, which is
    // after the receipt's own status check and before the finish.
    Exec(c.setup);
    Receive(5);
    TScriptedDialogs dialogs;
    dialogs.Expect(c.type, c.message, ui::mrOk);
    ASSERT_TRUE(form.PostReceipts());
    EXPECT_EQ(Value("SELECT JOBSTATS FROM JOBS WHERE JOBNO = 'J1'"), c.status);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBAUDIT"), 0);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DAILYLOADING"), 1);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM DETLENTR WHERE JOBDETNO = 1"), 1);
    // The box shows the status now stored, which differs between the cases: FINISHED when another
    // change got there first, RELEASED when the finish was rolled back.
    EXPECT_EQ(form.edtStatus->Text(), c.status);
    // Ready for the next case.
    Exec(c.undo);
    // The trigger is dropped before the rows are cleared, so it cannot act on the next case.
    // Quantity, cost and final mark are put back too, since otherwise nothing would remain to
    // receive and the next receipt of 5 would not be a first, full one.
    Exec("DELETE FROM DETLENTR");
    Exec("DELETE FROM ITEMH");
    Exec("UPDATE JOBDETL SET ACTQTY = 0, ACTCOST = NULL, FINAL_RECEIPT = NULL WHERE JOBDETNO = 1");
    Exec("UPDATE JOBS SET JOBSTATS = 'RELEASED' WHERE JOBNO = 'J1'");
  }
}

TEST_F(JobReceiptsTest, APartialReceiptSuggestsTheEstimateAndClearingTheQuantityResetsTheFlag) {
  TFrmJobReceipts& form = Open();
  // 2 of 5 leaves 3 open, so the receipt is not taken as final and the estimate is suggested: 30 /
  // 5 = 6 a unit.
  Receive(2);
  EXPECT_EQ(S("SUGG_REASON"), "(Est Job Cost)");
  EXPECT_DOUBLE_EQ(F("SUGG_COST"), 6);
  EXPECT_DOUBLE_EQ(F("RECEIPT_COST"), 6);
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "F");
  EXPECT_FALSE(form.btnBalancingCost->Visible());
  // Ticking Final Receipt turns the suggestion to the balancing cost of the quantity.
  form.dxOutputs.Edit();
  form.dxOutputs.FieldByName("FINAL_RECEIPT_PER_USER").SetAsString("T");
  EXPECT_EQ(S("SUGG_REASON"), "(Balancing Cost)");
  // The whole cost now falls on the two units: 40 / 2 = 20. The row is still in edit here, so the
  // suggestion follows the flag at once and does not wait for Post.
  EXPECT_DOUBLE_EQ(F("SUGG_COST"), 20);
  // Null, not zero, stands for no quantity. Both costs become null with it, and the flag the user
  // ticked is taken back as well.
  form.dxOutputs.FieldByName("RECEIPT_QTY").SetValue(base::Variant::Null());
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "F");
  EXPECT_TRUE(form.dxOutputs.FieldByName("SUGG_COST").IsNull());
  EXPECT_TRUE(form.dxOutputs.FieldByName("RECEIPT_COST").IsNull());
  form.dxOutputs.Post();
}

// With an actual cost of 0 the balancing cost is 0 / 5 = 0. That is still shown as the suggestion,
// in red, but the receipt takes the estimated 30 / 5 = 6, so the goods do not enter stock at no
// cost.
TEST_F(JobReceiptsTest, ABalancingCostOfZeroPostsTheEstimateAndShowsRed) {
  Exec("UPDATE JOBDETL SET ACTCOST = 0 WHERE JOBDETNO = 900");
  TFrmJobReceipts& form = Open();
  Receive(5);
  EXPECT_EQ(S("SUGG_REASON"), "(Balancing Cost)");
  EXPECT_DOUBLE_EQ(F("SUGG_COST"), 0);
  EXPECT_DOUBLE_EQ(F("RECEIPT_COST"), 6);
  EXPECT_EQ(form.edtSuggCost->Font().Color, ui::clRed);
  ASSERT_TRUE(form.PostReceipts());
  EXPECT_DOUBLE_EQ(Num("SELECT COST FROM DETLENTR WHERE JOBDETNO = 1"), 6);
}

TEST_F(JobReceiptsTest, AnIndicatorAtSomeDisablesFinalReceiptAndTheJobStaysReleased) {
  // A second input not yet issued: some of the inputs were.
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNITCOST, UNIT, "
       "SUBCON_SERV_ELIGIBLE) VALUES (901, 'J1', 91, 'STEEL', 'Stock', 'Stock', 'Input', 2, 0, 3, 'EA', 'F')");
  TFrmJobReceipts& form = Open();
  // One input issued in full and one not at all add up to "some". That is enough to close the
  // final-receipt tick box and to keep the suggestion at the estimate, even for a quantity that
  // covers all that remains.
  EXPECT_EQ(form.Statuses().Issues, psSome);
  EXPECT_FALSE(form.StatusesAllowFinalReceipt());
  EXPECT_FALSE(form.chkFinalReceipt->Enabled());
  Receive(5);
  EXPECT_EQ(S("SUGG_REASON"), "(Est Job Cost)");
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "T");  // covers the rest; the gate is at the finish
  ASSERT_TRUE(form.PostReceipts());
  // The receipt itself is posted; just the finish is held back, so there is no audit row and the
  // loading stays.
  EXPECT_EQ(Value("SELECT JOBSTATS FROM JOBS WHERE JOBNO = 'J1'"), "RELEASED");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBAUDIT"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DAILYLOADING"), 1);
}

TEST_F(JobReceiptsTest, UpdateWithoutAQuantityWritesNothingAndClearsTheChangedFlag) {
  TFrmJobReceipts& form = Open();
  Receive(3);
  // Typing 3 and then 0 leaves no quantity to receive, yet the form still counts as changed
  // because the row was edited. Posting then returns false, writes neither a batch nor a receipt
  // line, and clears the flag.
  Receive(0);
  EXPECT_TRUE(form.Changed());
  EXPECT_FALSE(form.PostReceipts());
  EXPECT_FALSE(form.Changed());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOB_ISSUES"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DETLENTR"), 0);
}

// GEAR gets 5 of 5 and is final; BOLT gets 4 of 10 and is not. The flag belongs to each output,
// and the job finishes when none is left open.
TEST_F(JobReceiptsTest, TwoOutputsPostAsOneBatchAndOnlyTheFlaggedOneGetsItsFinalReceipt) {
  Exec("UPDATE JOBDETL SET COSTRATIO = 75 WHERE JOBDETNO = 1");
  Output(2, 20, "BOLT", 10, 25, "F");
  TFrmJobReceipts& form = Open();
  EXPECT_TRUE(form.grdOutputs->Visible());
  ASSERT_TRUE(Go(1));
  Receive(5);
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "T");
  ASSERT_TRUE(Go(2));
  Receive(4);
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "F");
  ASSERT_TRUE(form.PostReceipts());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOB_ISSUES"), 1);
  // Both receipt lines carry the same batch number, matching the single JOB_ISSUES row.
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT JOB_ISSUE_NUM) FROM DETLENTR"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DETLENTR"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'JOBREC' AND REFERENCE = 'Received for Job J1'"), 2);
  // BOLT goes to its own location B although it shares the batch with GEAR, which is kept at A.
  EXPECT_EQ(Value("SELECT ITEMLOC FROM ITEMH WHERE ITEMCODE = 'BOLT'"), "B");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBDETL WHERE FINAL_RECEIPT IS NOT NULL"), 1);
  // The final mark is a time and must not be earlier than the batch it belongs to.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBDETL WHERE JOBDETNO = 1 AND FINAL_RECEIPT >= (SELECT JOB_ISSUE_DT FROM "
                  "JOB_ISSUES)"),
            1);
  EXPECT_EQ(Value("SELECT JOBSTATS FROM JOBS WHERE JOBNO = 'J1'"), "RELEASED");  // BOLT still open
}

// The trigger refuses BOLT's line alone, so GEAR's receipt would succeed by itself. That GEAR has
// no stock row and no receipt line afterwards shows that the batch is one transaction. The error
// reaches the caller, and both typed quantities stay on the form for another try.
TEST_F(JobReceiptsTest, AFailingBatchWritesNothingAndKeepsTheEntries) {
  Output(2, 20, "BOLT", 10, 0, "F");
  Exec("CREATE EXCEPTION NO_BOLTS 'Bolts refused'");
  Exec("CREATE TRIGGER DETLENTR_NO_BOLTS FOR DETLENTR BEFORE INSERT AS BEGIN IF (NEW.JOBDETNO = 2) THEN "
       "EXCEPTION NO_BOLTS; END");
  TFrmJobReceipts& form = Open();
  ASSERT_TRUE(Go(1));
  Receive(5);
  ASSERT_TRUE(Go(2));
  Receive(4);
  EXPECT_ANY_THROW(form.PostReceipts());
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOB_ISSUES"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DETLENTR"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH WHERE ITEMCODE = 'GEAR'"), 0);
  EXPECT_TRUE(form.Changed());
  ASSERT_TRUE(Go(2));
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 4);
  ASSERT_TRUE(Go(1));
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 5);
}

// Another user finished the job after the screen loaded it: the receipt is refused, nothing is written and the
// typed quantity stays.
TEST_F(JobReceiptsTest, AReceiptForAJobFinishedMeanwhileIsRefusedAndKept) {
  TFrmJobReceipts& form = Open();
  ASSERT_TRUE(Go(1));
  Receive(5);
  // The status changes after the quantity was typed, so the form still holds RELEASED. The refusal
  // therefore has to come from reading the job again when posting.
  Dbs().ExecAsAnotherUser("UPDATE JOBS SET JOBSTATS = 'FINISHED' WHERE JOBNO = 'J1'");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'J1' is not a RELEASED job.", ui::mrOk);
    EXPECT_FALSE(form.PostReceipts());
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOB_ISSUES"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DETLENTR"), 0);
  // A refusal differs from an empty update: the changed flag stays set, because the user's entry
  // has not been written and is still there to lose.
  EXPECT_TRUE(form.Changed());
  ASSERT_TRUE(Go(1));
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 5);
}

// The limit itself is allowed: 9,999,999,999 is accepted and 10,000,000,000.5 is not. The check
// runs when the field is set, not at Post, so the exception comes straight from the assignment.
TEST_F(JobReceiptsTest, AUnitCostAboveTheLimitIsRefusedWithTheEscHint) {
  TFrmJobReceipts& form = Open();
  Receive(2);
  form.dxOutputs.Edit();
  try {
    form.dxOutputs.FieldByName("RECEIPT_COST").SetAsFloat(10000000000.5);
    FAIL() << "accepted";
  } catch (const core::EVyxError& e) {
    // The hint follows the message after a carriage return, and the text is compared whole.
    EXPECT_EQ(std::string(e.what()), "Unit Cost cannot exceed 9,999,999,999.00.\rPress Esc to clear.");
  }
  // No new Edit is needed, because the refused value leaves the row in edit. The total for two
  // units is 19,999,999,998, so the limit holds for the unit cost and not for the extended one.
  form.dxOutputs.FieldByName("RECEIPT_COST").SetAsFloat(9999999999.0);
  EXPECT_DOUBLE_EQ(F("TOT_RECEIPT_COST"), 2 * 9999999999.0);
  form.dxOutputs.Cancel();
}

// J9 does not exist and J2 exists but is NEW, so each gets its own message. J1 passes without one.
TEST_F(JobReceiptsTest, AnInvalidOrUnreleasedJobIsRefused) {
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J2', 'MAKE', 'NEW')");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'J9' is not a valid Job No.", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'J2' is not a RELEASED job.", ui::mrOk);
  EXPECT_FALSE(CheckReleasedMakeJob("J9"));
  EXPECT_FALSE(CheckReleasedMakeJob("J2"));
  EXPECT_TRUE(CheckReleasedMakeJob("J1"));
  // GEAR has no final receipt yet, so the job does not count as fully received.
  EXPECT_FALSE(AllOutputsFinalReceived("J1"));
}

TEST_F(JobReceiptsTest, TheMenuAndTheLauncherOpenTheOneScreenWithTheJob) {
  // The menu command and the launcher are registered here. Both lead to the same Instance: the
  // menu opens it with no job, and the launcher then loads J1 into that form.
  InstallJobCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("miJobReceipts");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  ASSERT_NE(TFrmJobReceipts::Instance(), nullptr);
  EXPECT_TRUE(TFrmJobReceipts::Instance()->JobNo().empty());
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowJobReceipts("J1"));
  EXPECT_EQ(TFrmJobReceipts::Instance()->JobNo(), "J1");
  EXPECT_EQ(TFrmJobReceipts::Instance()->dxOutputs.RecordCount(), 1);
  // Unposted entries are kept unless the user lets them go.
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J2', 'MAKE', 'RELEASED')");
  // A posted dataset row is still an unposted receipt. The quantity of 1 is what makes the form
  // ask before it moves to J2.
  TFrmJobReceipts* form = TFrmJobReceipts::Instance();
  form->dxOutputs.Edit();
  form->dxOutputs.FieldByName("RECEIPT_QTY").SetAsFloat(1);
  form->dxOutputs.Post();
  std::string asked;
  {
    TModalScript modals;
    // The scripted answer is in place before ShowReceipts because the question is modal and the
    // call does not return until it is answered. Cancel keeps J1 on the screen.
    modals.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc& d) {
      asked = d.lblMsg->Caption();
      d.SetModalResult(ui::mrCancel);
    });
    TFrmJobReceipts::ShowReceipts("J2");
  }
  EXPECT_NE(asked.find("Are you sure you wish to open Job No J2 and lose your changes?"), std::string::npos);
  EXPECT_EQ(form->JobNo(), "J1");
  {
    TModalScript modals;
    // No gives up the entry: J2 is loaded and the form counts as unchanged.
    modals.On<coreui::TDlgSaveLoseCanc>([](coreui::TDlgSaveLoseCanc& d) { d.SetModalResult(ui::mrNo); });
    TFrmJobReceipts::ShowReceipts("J2");
  }
  EXPECT_EQ(form->JobNo(), "J2");
  EXPECT_FALSE(form->Changed());
  // The link and the menu commands are registered globally and would outlive this test, so both
  // are taken back. The form itself is freed in TearDown.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::JobReceipts, coreui::TVyxFormLinker::TOpenKeyProc());
  shell::ClearMenuCommands();
}

TEST_F(JobReceiptsTest, PreFillProposesWhatRemainsAndTheEntriesRefuseWhatIsNoNumber) {
  Output(2, 20, "BOLT", 10, 0, "F");
  Exec("UPDATE JOBDETL SET ACTQTY = 12 WHERE JOBDETNO = 2");  // over-received: nothing remains
  TFrmJobReceipts& form = Open();
  // Each output is proposed its ordered quantity less what was received: GEAR gets 5 - 0 = 5. BOLT
  // has 10 - 12 = -2, so its quantity stays null and no negative receipt is proposed.
  form.PreFill();
  ASSERT_TRUE(Go(1));
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 5);
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "T");
  EXPECT_DOUBLE_EQ(form.CurrentEditor()->GetTotalQty(), 5);  // the detail line follows
  ASSERT_TRUE(Go(2));
  EXPECT_TRUE(form.dxOutputs.FieldByName("RECEIPT_QTY").IsNull());
  ASSERT_TRUE(Go(1));
  form.edtReceiptQty->SetFocus();
  form.edtReceiptQty->SelectAll();
  // The minus sign and the letter are dropped as they are typed, leaving 3. Key 13, Enter, then
  // posts the row, and 3 of 5 is no longer a final receipt.
  form.edtReceiptQty->UserType("-3e");
  EXPECT_EQ(form.edtReceiptQty->Text(), "3");
  form.edtReceiptQty->UserKey(13);
  EXPECT_FALSE(form.dxOutputs.IsEditing());
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 3);
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "F");
  form.edtReceiptCost->SetFocus();
  form.edtReceiptCost->SelectAll();
  form.edtReceiptCost->UserType("-1.23456");
  // The fifth decimal is refused and not rounded: 1.23456 becomes 1.2345, not 1.2346.
  EXPECT_EQ(form.edtReceiptCost->Text(), "1.2345");  // four unit-cost decimals
}

TEST_F(JobReceiptsTest, AnIndicatorDropsDownItsListForTheJob) {
  TFrmJobReceipts& form = Open();
  EXPECT_TRUE(form.gbIssues->Visible());
  EXPECT_EQ(form.lblIssues->Caption(), "All");
  form.btnIssuesStatus->Click();
  TJobInptsNoSubConStsFrm* shown = nullptr;
  // The list is a form of its own that the click does not return, so it is looked for among the
  // application's open forms.
  for (int i = 0; i < ui::Application().FormCount() && !shown; ++i)
    shown = dynamic_cast<TJobInptsNoSubConStsFrm*>(ui::Application().Forms(i));
  ASSERT_NE(shown, nullptr);
  EXPECT_EQ(shown->GetJobNo(), "J1");
  EXPECT_TRUE(shown->Visible());
  // The list sits inside a drop-down host, and closing goes through that host.
  auto* host = dynamic_cast<coreui::TfrmDropDown*>(shown->Parent());
  ASSERT_NE(host, nullptr);
  host->CancelDropDown();  // the list goes with its drop-down
  ui::Application().Idle();
}

// J4 is left out because it is NEW and S5 because its type is not in the Make Jobs class, although
// it is released. That leaves J1 and J3.
TEST_F(JobReceiptsTest, TheJobLookupOffersReleasedMakeJobsAndLoadsTheOneChosen) {
  Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, JOBNAME) VALUES ('J3', 'MAKE', 'RELEASED', 'Third')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J4', 'MAKE', 'NEW')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('S5', 'SO', 'RELEASED')");
  TFrmJobReceipts& form = Open();
  std::string caption;
  std::vector<std::string> offered;
  TModalScript modal;
  modal.On<TFrmRecLookup>([&](TFrmRecLookup& lookup) {
    caption = lookup.Caption();
    db::TDataSet* rows = lookup.grdList->DataSource()->DataSet();
    // Reading the rows runs the cursor off the end. Locate then puts it on J3, since the lookup
    // returns the row that is current when it closes with OK.
    for (rows->First(); !rows->Eof(); rows->Next()) offered.push_back(rows->FieldByName("JOBNO").AsString());
    rows->Locate("JOBNO", {base::Variant(std::string("J3"))});
    lookup.SetModalResult(ui::mrOk);
  });
  EXPECT_TRUE(form.edtJobNoButtonClick());
  EXPECT_EQ(caption, "Select Job For Issuing");
  EXPECT_EQ(offered, (std::vector<std::string>{"J1", "J3"}));
  EXPECT_EQ(form.JobNo(), "J3");
  EXPECT_EQ(form.edtJobName->Text(), "Third");
}

// The header quantity and the detail lines are kept equal in both directions. Receiving 3 sets the
// one line to 3; adding 2 at B makes the header 5, which covers the rest and switches the
// suggestion to the balancing cost. Deleting that line brings back 3 and clears the flag.
TEST_F(JobReceiptsTest, TheReceiptQuantityFollowsTheDetailLinesAndTheyFollowIt) {
  TFrmJobReceipts& form = Open();
  TDmOutputTrxn* editor = form.CurrentEditor();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->GetLineCount(), 1);  // the receipt location, ready
  Receive(3);
  EXPECT_DOUBLE_EQ(editor->GetTotalQty(), 3);
  form.btnAddLine->Click();
  ASSERT_EQ(editor->GetLineCount(), 2);
  editor->SetLineLocation("B");
  editor->SetLineQty(2);
  // A line still in edit has not reached the header, so it is posted before the header is checked.
  ASSERT_TRUE(editor->PostPendingEdit());
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 5);
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "T");  // now covering the rest
  EXPECT_EQ(S("SUGG_REASON"), "(Balancing Cost)");
  form.btnDeleteLine->Click();
  EXPECT_EQ(editor->GetLineCount(), 1);
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 3);
  EXPECT_EQ(S("FINAL_RECEIPT_PER_USER"), "F");
  ASSERT_TRUE(form.PostReceipts());
  EXPECT_EQ(Value("SELECT CAST(SUM(QTY) AS INTEGER) || '|' || MIN(ITEMLOC) FROM ITEMH WHERE ITEMCODE = 'GEAR'"), "3|A");
}

// The quantity of BOLT has to be split by characteristic, so the header box and the pre-fill are
// closed for it while the cost can still be typed. The state belongs to the row and changes as the
// dataset moves between GEAR and BOLT.
TEST_F(JobReceiptsTest, AnOutputWithCharacteristicsTakesItsQuantityFromTheLinesOnly) {
  DefineChar("SHADE", items::TCharType::ctText);
  Assign("BOLT", "SHADE");
  Output(2, 20, "BOLT", 10, 0, "F");
  TFrmJobReceipts& form = Open();
  EXPECT_TRUE(form.edtReceiptQty->Enabled());
  ASSERT_TRUE(Go(2));
  EXPECT_FALSE(form.edtReceiptQty->Enabled());
  EXPECT_FALSE(form.btnPreFill->Enabled());
  EXPECT_TRUE(form.edtReceiptCost->Enabled());
  ASSERT_TRUE(Go(1));
  // Pre-fill is started from GEAR's row but runs over all the outputs, so BOLT has to be passed
  // over inside it.
  form.PreFill();
  ASSERT_TRUE(Go(2));
  EXPECT_TRUE(form.dxOutputs.FieldByName("RECEIPT_QTY").IsNull());  // left to its lines
  ASSERT_TRUE(Go(1));
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 5);
}

TEST_F(JobReceiptsTest, ASerialisedOutputTakesItsLinesFromTheSerialReceiptDialogs) {
  // The last argument marks the characteristic as a serial number, which is what sets this apart
  // from an ordinary one.
  DefineChar("SERNO", items::TCharType::ctText, true);
  Assign("BOLT", "SERNO");
  Output(2, 20, "BOLT", 10, 0, "F");
  TFrmJobReceipts& form = Open();
  EXPECT_FALSE(form.pnlSerial->Visible());
  ASSERT_TRUE(Go(2));
  EXPECT_TRUE(form.pnlSerial->Visible());
  EXPECT_FALSE(form.edtReceiptQty->Visible());
  EXPECT_EQ(form.lblSerQty->Caption(), "  Receipt Qty");
  EXPECT_EQ(form.CurrentEditor()->GetLineCount(), 0);  // no default location line for serial units
  TModalScript script;
  std::vector<std::string> numbers = {"S1"};
  bool updateHidden = false;
  // One handler serves both dialogs. In single mode it expects one unit and otherwise the two
  // asked for, and it types the newest entry of numbers: S1 for the first dialog, S9 for the
  // second. The button check runs inside it because Update and Pre-Fill are hidden just while the
  // receipt dialog is open.
  script.On<inventory::TFrmSerCharReceipt>([&](inventory::TFrmSerCharReceipt& f) {
    updateHidden = !form.btnUpdate->Visible() && !form.btnPreFill->Visible();
    EXPECT_EQ(f.GetRecQty(), f.SingleMode ? 1 : 2);
    f.edtLocation->SetText("B");
    static_cast<ui::TCustomEdit*>(f.CharEdits.at(0))->SetText(numbers.back());
    f.btnOK->Click();
  });
  char32_t key = U'x';  // ignored
  form.SerQtyKeyPress(key);
  // The key is set to 0 so that the box does not type it as well. A letter is swallowed without
  // opening a dialog.
  EXPECT_EQ(key, 0u);
  EXPECT_TRUE(script.Shown().empty());
  key = U'2';
  form.SerQtyKeyPress(key);
  EXPECT_TRUE(updateHidden);
  EXPECT_TRUE(form.btnUpdate->Visible());
  // One typed number, S1, gives two lines because the dialog numbers the second unit on from it.
  EXPECT_EQ(form.CurrentEditor()->GetLineCount(), 2);
  EXPECT_EQ(form.edtSerQty->Text(), "2");
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 2);
  // A serial number entered by hand: the add button takes one unit more through the single-unit dialog.
  EXPECT_TRUE(form.btnAddLine->Visible());
  numbers.push_back("S9");
  form.btnAddLine->Click();
  EXPECT_EQ(form.CurrentEditor()->GetLineCount(), 3);
  EXPECT_EQ(form.edtSerQty->Text(), "3");
  EXPECT_DOUBLE_EQ(F("RECEIPT_QTY"), 3);
  form.btnDeleteLine->Click();
  EXPECT_EQ(form.edtSerQty->Text(), "2");
  ASSERT_TRUE(form.PostReceipts());
  // The deleted line was the S9 just added, so the first two numbers are what reaches stock. The
  // inner query sorts them so that the list has a fixed order.
  EXPECT_EQ(Value("SELECT LIST(SERNO, ',') FROM (SELECT SERNO FROM ITEMH WHERE ITEMCODE = 'BOLT' ORDER BY SERNO)"),
            "S1,S2");
}

// ---- history and reversal

class JobReceiptHistoryTest : public JobReceiptsTest {
 protected:
  // The history is loaded explicitly after the page is chosen, and it has to be loaded before a
  // reversal, which works on the current history row. Receipts are posted before this call so that
  // they are in it.
  void ShowTransactions() {
    form_->pgcDetail->SetActivePage(form_->tbsTransactions);
    form_->LoadTransactionHistory();
  }
  // Reverses qty units of the current history row. The handler is set first because ReverseReceipt
  // opens a modal dialog. The quantity is entered as a positive number and its line posted before
  // Update is clicked, as the dialog would otherwise still hold it in edit.
  void ReverseWith(double qty) {
    TModalScript script;
    script.On<TFrmJobLnRmaReverse>([qty](TFrmJobLnRmaReverse& dialog) {
      EXPECT_EQ(dialog.Caption(), "Reverse Job Receipt");
      dialog.ItemInv().SetLineQty(qty);
      ASSERT_TRUE(dialog.ItemInv().PostPendingEdit());
      dialog.btnUpdate->Click();
    });
    ASSERT_TRUE(form_->ReverseReceipt());
  }
};

TEST_F(JobReceiptHistoryTest, APartlyReversedReceiptCanBeReversedUpToTheRestAndThenIsRed) {
  TFrmJobReceipts& form = Open();
  Receive(2);
  ASSERT_TRUE(form.PostReceipts());
  ShowTransactions();
  ASSERT_FALSE(form.qryHistory.Eof());
  EXPECT_TRUE(form.CanReverse());
  // Reversing 1 of 2 leaves 1 received. The reversal is written as a new line of -1, and the
  // receipt's own line keeps its quantity.
  ReverseWith(1);
  EXPECT_DOUBLE_EQ(Num("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 1"), 1);
  EXPECT_DOUBLE_EQ(F("ACTQTY"), 1);  // the output row was refreshed
  EXPECT_EQ(Value("SELECT CAST(QTY AS INTEGER) || '|' || DESCRIPT FROM DETLENTR WHERE UNUMBER = (SELECT DETL_RET_UNO "
                  "FROM JOB_DETL_RET)"),
            "-1|Reversed for Job  J1");
  EXPECT_DOUBLE_EQ(Num("SELECT SUM(QTY) FROM ITEMH WHERE ITEMCODE = 'GEAR'"), 1);
  // A row with no RETURNED_FROM is a receipt and not a reversal. After the first reversal it shows
  // 1 returned of 2, so 1 can still be reversed; after the second nothing is left, and the row
  // turns red and is closed.
  ASSERT_TRUE(form.qryHistory.Locate("RETURNED_FROM", {base::Variant::Null()}));
  form.qryHistory.First();
  EXPECT_DOUBLE_EQ(form.qryHistory.FieldByName("RETURNED_QTY").AsFloat(), 1);
  EXPECT_TRUE(form.CanReverse());
  ReverseWith(1);
  form.qryHistory.First();
  EXPECT_TRUE(form.HistoryRowIsRed());
  EXPECT_FALSE(form.CanReverse());
  form.qryHistory.Last();  // the reversal row itself
  EXPECT_TRUE(form.HistoryRowIsRed());
  EXPECT_FALSE(form.CanReverse());
}

TEST_F(JobReceiptHistoryTest, AReceiptWithoutItsStockLinkIsReversedAgainstTheMatchingRowWhichBecomesLinked) {
  Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, DATEENTR, QTY, COST, LOCATION, POSTED) VALUES (500, 'J1', 1, "
       "'2025/03/01 10:00:00', 3, 6, 'A', 'T')");
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST, DAT_) VALUES (777, 'GEAR', 'A', 'JOBREC', 3, "
       "6, '2025/03/01 10:00:00')");
  Exec("UPDATE JOBDETL SET ACTQTY = 3 WHERE JOBDETNO = 1");
  Exec("UPDATE ITEM SET AVGCOST = 6, QTYONHAND = 3 WHERE ITEMCODE = 'GEAR'");
  TFrmJobReceipts& form = Open();
  double itemHUno = 0;
  std::string itemCode;
  ASSERT_TRUE(form.FindReceiptStockRow(500, itemHUno, itemCode));
  EXPECT_EQ(itemHUno, 777);
  EXPECT_EQ(itemCode, "GEAR");
  ShowTransactions();
  ASSERT_TRUE(form.CanReverse());
  ReverseWith(2);
  // The reversal records both the receipt line it came from and the stock row that was found. The
  // stock row then carries 500, so the link exists from now on. 3 received less 2 reversed leaves
  // 1.
  EXPECT_EQ(Value("SELECT CAST(DETL_RET_FROM AS INTEGER) || '|' || CAST(ITEMHUNO AS INTEGER) FROM JOB_DETL_RET"),
            "500|777");
  EXPECT_DOUBLE_EQ(Num("SELECT UNIQFORREC FROM ITEMH WHERE ITEMHUNO = 777"), 500);
  EXPECT_DOUBLE_EQ(Num("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 1"), 1);
}

// The panel works down from 40 x 100.00% = 40.00 and divides by the quantity, which is why the
// last line is blank until there is one: 40 / 5 = 8. The comparison sets that 8 against the
// estimate of 6, giving 2, or 2 / 6 = 33.33%.
TEST_F(JobReceiptHistoryTest, TheBalancingCostPanelLeavesItsLastValueBlankWithoutAQuantity) {
  TFrmJobReceipts& form = Open();
  form.ShowBalancingCost();
  EXPECT_EQ(form.PopDrp->Title(), "Balancing Cost");
  EXPECT_EQ(form.PopDrp->ValueOf("(+) Job Costs"), "40");
  EXPECT_EQ(form.PopDrp->ValueOf("(*) Cost Ratio"), "100.00%");
  EXPECT_EQ(form.PopDrp->ValueOf("(=) WIP Balance"), "40.00");
  EXPECT_EQ(form.PopDrp->ValueOf("(=) Balancing Cost"), "");
  Receive(5);
  form.ShowBalancingCost();
  EXPECT_EQ(form.PopDrp->ValueOf("(=) Balancing Cost"), "8");
  form.ShowCostComparison();
  EXPECT_EQ(form.PopDrp->Title(), "Unit Cost Variance");
  EXPECT_EQ(form.PopDrp->ValueOf("(=) Variance"), "2");
  EXPECT_EQ(form.PopDrp->ValueOf("(%) Variance"), "33.33%");
}

// A job number typed into the Job No box opens that job with Enter or on leaving the box, as the lookup's choice
// does; a number that is no released make job is refused with its reason and the job shown stays.
TEST_F(JobReceiptsTest, ATypedJobNumberOpensWithEnterOrOnLeavingTheBox) {
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J2', 'MAKE', 'RELEASED')");
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J3', 'MAKE', 'NEW')");
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, COSTRATIO, PRIMOUT, "
       "UNIT) VALUES (2, 'J2', 10, 'BOLT', 'Stock', 'Stock', 'Output', 3, 0, 100, 'T', 'EA')");
  // Blanks around the number are dropped, and an empty box is no request: it brings no message and
  // J1 stays. A case with a null refusal expects no dialog.
  const jobs_test::TTypedJobNumber cases[] = {
      {"J2", false, nullptr, "J2"},
      {" J2 ", true, nullptr, "J2"},
      {"NOPE", false, "Sorry - 'NOPE' is not a valid Job No.", "J1"},
      {"J3", true, "Sorry - 'J3' is not a RELEASED job.", "J1"},
      {"", true, nullptr, "J1"},
  };
  for (const jobs_test::TTypedJobNumber& c : cases) {
    SCOPED_TRACE(TraceOf(c));
    TFrmJobReceipts& form = Open();
    form.Show();
    TScriptedDialogs dialogs;
    if (c.refusal) dialogs.Expect(ui::TMsgDlgType::mtWarning, c.refusal, ui::mrOk);
    jobs_test::TypeJobNumber(c, *form.edtJobNo, *form.edtReceiptCost);
    // After a refusal the box goes back to the job that is open, so the two agree in each case.
    // The output's item shows that the job's rows were loaded and not just its number.
    EXPECT_EQ(form.JobNo(), c.opened);
    EXPECT_EQ(form.edtJobNo->Text(), c.opened);
    EXPECT_EQ(S("REFID"), std::string(c.opened) == "J1" ? "GEAR" : "BOLT");
  }
}

}  // namespace
