/*
 * Exercises the job line issue screen against a test database: quantities are typed into job lines
 * or their stock rows, posted as one batch, and in later cases returned or reversed. A test
 * inserts its lines first, then opens the form on job J1, since loading reads what is in the
 * tables at that moment. Entries act on the form's current line, so tests move with Locate before
 * typing. Results are read back with SQL from JOB_ISSUES, DETLENTR, ITEMH and JOBDETL, and from
 * the form's own fields. Expected dialogs are scripted before the call that raises them. Derived
 * fixtures add a second database user and the return steps.
 */
#include "areas/jobs/material/job_ln_issue.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "areas/items/tests/char_test_support.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

namespace {

// Holds the one open form and the list of received notices that the tests and helpers share. The
// base data is a released job J1, a stock item GEAR and a descriptor PAINT; lines and stock are
// left to the tests.
class JobLnIssueTest : public items_test::CharsDbTest {
 protected:
  // The base SetUp comes first because the inserts below need its database. J1 has to be RELEASED,
  // as posting is refused for a job in another status.
  void SetUp() override {
    CharsDbTest::SetUp();
    shell::TLoginUtils::SetCurrentUserName("CLERK");
    for (const char* loc : {"A", "B", "MAIN"}) Exec(std::string("INSERT INTO LOCATIONS (LOCID) VALUES ('") + loc + "')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J1', 'MAKE', 'RELEASED')");
    // GEAR has A as its location, so stock placed at B counts as stock away from the primary
    // location. Its average cost is 10, while PAINT costs 7, which lets the tests tell the two
    // sources apart.
    AddItem("GEAR", ", AVGCOST, LOCATION, LOCATIONR, UOM", ", 10, 'A', 'A', 'EA'");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNITCOST, UNIT) VALUES ('PAINT', 'Paint job', 7, 'HR')");
    // The subscription is keyed by this fixture object and its callback captures the same pointer,
    // so it must be removed before the object goes away.
    coreui::GetMessengerSvc().Subscribe(coreui::ptJobMaterialIssued, this,
                                        [this](coreui::TStringObject& notice) { notices.push_back(notice.Text); });
  }
  // Takes things down in reverse: the subscription ends first, so that closing the form can no
  // longer reach notices, and the form is destroyed before the base class cleans up beneath it.
  void TearDown() override {
    coreui::GetMessengerSvc().Unsubscribe(coreui::ptJobMaterialIssued, this);
    form_.reset();
    CharsDbTest::TearDown();
  }
  // Adds an input line to J1 with nothing issued yet (ACTQTY 0). The type is bound twice, to TYPES
  // and LINETYPE, so both columns agree. A negative qty makes a return line, and subcon "T" marks
  // a subcontract service.
  void Line(double jobDetNo, int sortNo, const std::string& refId, const std::string& type, double qty,
            const std::string& subcon = "F") {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY, ACTQTY, UNIT, "
         "SUBCON_SERV_ELIGIBLE) VALUES (?, 'J1', ?, ?, ?, ?, 'Input', ?, 0, 'EA', ?)",
         {jobDetNo, sortNo, refId, type, type, qty, subcon});
  }
  // Replaces any earlier form, so a reference from a previous call is no longer valid. Lines added
  // after this call are not on the screen until the form loads again.
  TFrmJobLnIssue& Open() {
    form_.reset(ui::Create<TFrmJobLnIssue>(nullptr, TJobLnIssueVariant::JobIssues()));
    form_->LoadJob("J1");
    return *form_;
  }
  // Makes the line current as well as reporting whether it exists; EnterPickedQty, GetLineModule
  // and the field reads that follow then work on that line.
  bool Locate(double jobDetNo) { return form_->dxLines.Locate("JOBDETNO", base::Variant(jobDetNo)); }
  // Types the quantity into the module's row at the location, as the availability grid does.
  void EnterAt(const std::string& location, double qty) {
    // The module belongs to the current line, so Locate must come first when there are several. A
    // failed ASSERT here leaves only this helper, and the calling test goes on. The pending edit
    // is posted so that the line's total takes up the new quantity.
    TDmJbLnTrxn* module = form_->GetLineModule();
    ASSERT_NE(module, nullptr);
    ASSERT_TRUE(module->dxItemInv.Locate("ITEMLOC", base::Variant(location)));
    module->SetLineQty(qty);
    ASSERT_TRUE(module->PostPendingEdit());
  }
  // Reads a single value as a number. An empty result and a NULL both become 0, so use Value
  // instead where a test has to tell them from a real zero.
  double Number(const std::string& sql) {
    const std::string v = Value(sql);
    return v.empty() || v == "<null>" ? 0 : base::StrToFloat(v);
  }
  int Rows(const std::string& table) { return Count("SELECT COUNT(*) FROM " + table); }

  // Owned here and created by Open; it stays null until a test calls that, so the helpers that use
  // it must come afterwards.
  ui::TOwned<TFrmJobLnIssue> form_;
  // Texts of the issue notices in the order they arrived. A posting adds the job number, and a
  // refused one adds nothing.
  std::vector<std::string> notices;
};

TEST_F(JobLnIssueTest, SubcontractServiceLinesAreLeftOutAndTheRestAreNumberedInOrder) {
  Line(300, 30, "GEAR", "Stock", 5);
  Line(100, 10, "PAINT", "Descriptor", 3);
  Line(200, 20, "SUB", "Freeform", 1, "T");
  TFrmJobLnIssue& form = Open();
  ASSERT_EQ(form.dxLines.RecordCount(), 2);
  form.dxLines.First();
  EXPECT_EQ(form.dxLines.FieldByName("REFID").AsString(), "PAINT");
  EXPECT_EQ(form.dxLines.FieldByName("STOCK").AsString(), "Non-Stock");
  EXPECT_EQ(form.dxLines.FieldByName("INT_LINE_NO").AsInteger(), 1);
  // A descriptor line has no stock rows but still counts as one available row, which keeps it open
  // for entry. Its cost of 7 comes from DESCRIPT.UNITCOST.
  EXPECT_EQ(form.dxLines.FieldByName("AVAIL_ROWS").AsInteger(), 1);
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("TRX_COST").AsFloat(), 7);
  form.dxLines.Next();
  EXPECT_EQ(form.dxLines.FieldByName("INT_LINE_NO").AsInteger(), 2);
  EXPECT_EQ(form.dxLines.FieldByName("AVAIL_ROWS").AsInteger(), 0);  // no stock
  // GEAR has no stock in this test, so there is no row to take a quantity from and the picked
  // quantity stays locked.
  EXPECT_FALSE(form.CanEditPickedQty());
  EXPECT_FALSE(form.Changed());

  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "'J9' is not valid number", ui::mrOk);
  form.LoadJob("J9");
}

TEST_F(JobLnIssueTest, IssuingToADescriptorLineWritesItsTransactionWithoutStock) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  TFrmJobLnIssue& form = Open();
  form.EnterPickedQty(3);
  EXPECT_TRUE(form.Changed());
  ASSERT_TRUE(form.PostEntries());

  EXPECT_EQ(Value("SELECT USERNAME FROM JOB_ISSUES"), "CLERK");
  // The casts drop the decimals so that the row can be compared as one text. The cost is that of
  // one unit, 7, and not 3 * 7 = 21.
  EXPECT_EQ(Value("SELECT LOCATION || '|' || DESCRIPT || '|' || CAST(QTY AS INTEGER) || '|' || CAST(COST AS "
                  "INTEGER) || '|' || POSTED FROM DETLENTR WHERE JOBDETNO = 100"),
            "Non-Stock|Issued for J1|3|7|T");
  // The batch number ties the transaction to its header row in JOB_ISSUES.
  EXPECT_EQ(Number("SELECT JOB_ISSUE_NUM FROM DETLENTR"), Number("SELECT JOB_ISSUE_NUM FROM JOB_ISSUES"));
  EXPECT_EQ(Rows("ITEMH"), 0);
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 100"), 3);
  EXPECT_EQ(notices, (std::vector<std::string>{"J1"}));
  // The batch-history page shows the new batch when it is opened.
  EXPECT_FALSE(form.FrmHistory->dxBatches.Active());
  // Setting the page is followed by an explicit call of the change handler, which is what opens
  // the history's dataset; it was still inactive above.
  form.pgcLine->SetActivePage(form.tbsHistory);
  form.pgcLineChange();
  EXPECT_EQ(form.FrmHistory->dxBatches.RecordCount(), 1);
  // Reloaded after the posting: nothing entered any more.
  EXPECT_FALSE(form.Changed());
  EXPECT_TRUE(form.dxLines.FieldByName("PICKED_QTY").IsNull());
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("ACTQTY").AsFloat(), 3);
}

// The screen loaded the job while it was RELEASED; another user closed it before the entries were posted. The
// posting is refused with the status message, writes nothing, and the typed quantity stays to be posted.
TEST_F(JobLnIssueTest, EntriesForAJobClosedMeanwhileAreRefusedAndKept) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  TFrmJobLnIssue& form = Open();
  form.EnterPickedQty(3);
  Dbs().ExecAsAnotherUser("UPDATE JOBS SET JOBSTATS = 'CLOSED' WHERE JOBNO = 'J1'");
  {
    // The script lives only in this block, so the later posting runs without any expected dialog.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'J1' is not of status 'RELEASED'.", ui::mrOk);
    EXPECT_FALSE(form.PostEntries());
  }
  EXPECT_EQ(Rows("JOB_ISSUES"), 0);
  EXPECT_EQ(Rows("DETLENTR"), 0);
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 100"), 0);
  EXPECT_TRUE(form.Changed());
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), 3);
  EXPECT_TRUE(notices.empty());
  // Released again, the same entries post.
  Dbs().ExecAsAnotherUser("UPDATE JOBS SET JOBSTATS = 'RELEASED' WHERE JOBNO = 'J1'");
  // No quantity is typed again: the 3 kept from the refused attempt is what gets posted.
  ASSERT_TRUE(form.PostEntries());
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 100"), 3);
}

TEST_F(JobLnIssueTest, AStockLineTakenFromTwoLocationsWritesOneLedgerRowPerLocation) {
  AddStock("GEAR", "A", 20);
  AddStock("GEAR", "B", 20);
  Exec("UPDATE ITEMH SET COST = 10");
  // Keeps the item's on-hand figure in step with the two stock rows, 20 + 20 = 40.
  Exec("UPDATE ITEM SET QTYONHAND = 40 WHERE ITEMCODE = 'GEAR'");
  Line(200, 10, "GEAR", "Stock", 10);
  TFrmJobLnIssue& form = Open();
  EXPECT_EQ(form.dxLines.FieldByName("AVAIL_ROWS").AsInteger(), 2);
  EXPECT_TRUE(form.CanEditPickedQty());
  EnterAt("A", 4);
  EnterAt("B", 6);
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), 10);  // the rows' total
  ASSERT_TRUE(form.PostEntries());

  // UNUMBER of the transaction is repeated in UNIQFORREC of its ledger rows, which is how one
  // transaction finds its several stock movements.
  const double unumber = Number("SELECT UNUMBER FROM DETLENTR WHERE JOBDETNO = 200");
  // Issues are stored as negative quantities in the ledger. The inner ORDER BY fixes the sequence
  // of the list, so 4 from A and 6 from B read "A:-4,B:-6".
  EXPECT_EQ(Value("SELECT LIST(ITEMLOC || ':' || CAST(QTY AS INTEGER), ',') FROM (SELECT ITEMLOC, QTY FROM ITEMH "
                  "WHERE TYPES = 'ISSUE' AND UNIQFORREC = " + core::SqlFloat(unumber) +
                  " AND ITEMH_JOBNO = 'J1' ORDER BY ITEMLOC)"),
            "A:-4,B:-6");
  EXPECT_EQ(Value("SELECT MAX(REFERENCE) FROM ITEMH WHERE TYPES = 'ISSUE'"), "Issued for Job J1");
  // The single transaction carries the full 10 and just one location, A. The split between
  // locations can be read only from the ledger rows.
  EXPECT_EQ(Value("SELECT LOCATION || '|' || CAST(QTY AS INTEGER) FROM DETLENTR"), "A|10");
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 200"), 10);
  // ACTCOST is the cost per unit, so it stays 10 for ten pieces rather than becoming 100.
  EXPECT_DOUBLE_EQ(Number("SELECT ACTCOST FROM JOBDETL WHERE JOBDETNO = 200"), 10);
  // Stock on hand is the sum of the ledger rows: 40 received less 4 and 6 issued leaves 30.
  EXPECT_DOUBLE_EQ(Number("SELECT SUM(QTY) FROM ITEMH WHERE ITEMCODE = 'GEAR'"), 30);
}

TEST_F(JobLnIssueTest, ANegativeLineMayNotReturnMoreThanItsOrderQuantity) {
  Line(100, 10, "PAINT", "Descriptor", -5);
  TFrmJobLnIssue& form = Open();
  form.EnterPickedQty(-7);
  TScriptedDialogs dialogs;
  // Both figures are negative, so exceeding means going further below zero: -7 against -5. The
  // line number in the message is SORTNO, 10, not the running number 1 shown on the screen.
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "Sorry - Line No 10 has a return qty (-7) that exceeds the order qty (-5).", ui::mrOk);
  EXPECT_FALSE(form.PostEntries());
  EXPECT_EQ(Rows("JOB_ISSUES"), 0);
  EXPECT_EQ(Rows("DETLENTR"), 0);
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), -7);  // kept for a correction
}

TEST_F(JobLnIssueTest, TypingMoreThanTheOnlyIssuableRowHoldsCutsTheEntry) {
  AddStock("GEAR", "B", 2);
  Line(200, 10, "GEAR", "Stock", 5);
  TFrmJobLnIssue& form = Open();
  EXPECT_EQ(form.dxLines.FieldByName("AVAIL_ROWS").AsInteger(), 0);  // nothing at the primary location
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "There is only a qty of 2 available at the only location.", ui::mrOk);
  form.EnterPickedQty(5);
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), 2);
  // The cut reaches the stock row too, so the line and its row agree on 2 and a posting could not
  // take the typed 5.
  EXPECT_DOUBLE_EQ(form.GetLineModule()->LineValue("TRXN_QTY"), 2);

  // At the primary location the warning names it.
  AddStock("GEAR", "A", 1);
  Exec("INSERT INTO LOCATIONS (LOCID, NON_ISSUE) VALUES ('TRUCK', 'T')");
  AddStock("GEAR", "TRUCK", 9);
  // The stock was added behind the open form, so the item's lines have to be read again before the
  // new rows count.
  form.RefreshItemLines("J1", "GEAR");
  // A and B are counted; TRUCK is left out because its location is marked NON_ISSUE, although it
  // holds the most.
  EXPECT_EQ(form.dxLines.FieldByName("AVAIL_ROWS").AsInteger(), 2);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "There is only a qty of 1 available at the primary location.",
                 ui::mrOk);
  // With stock at the primary location, only that row limits the typed figure: 4 is cut to the 1
  // at A, even though B has 2 more.
  form.EnterPickedQty(4);
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), 1);
}

TEST_F(JobLnIssueTest, TwoLinesThatTogetherTakeMoreThanTheStockAreRefused) {
  AddStock("GEAR", "A", 5);
  Line(100, 10, "PAINT", "Descriptor", 1);
  Line(200, 20, "GEAR", "Stock", 4);
  Line(300, 30, "GEAR", "Stock", 4);
  TFrmJobLnIssue& form = Open();
  form.EnterPickedQty(1);
  ASSERT_TRUE(Locate(200));
  form.EnterPickedQty(4);
  ASSERT_TRUE(Locate(300));
  form.EnterPickedQty(4);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Sorry - Line No 30 Issue will cause a negative Stock Qty:\rLocation: A\r\nItem Code: GEAR\r\n"
                 "Stock Qty: -3",
                 ui::mrOk);
  EXPECT_FALSE(form.PostEntries());
  EXPECT_EQ(Rows("JOB_ISSUES"), 0);
  EXPECT_EQ(Rows("DETLENTR"), 0);
  EXPECT_EQ(form.dxLines.FieldByName("JOBDETNO").AsFloat(), 300);  // the refused line stays current
}

TEST_F(JobLnIssueTest, AnErrorWhileALineIsAddedLeavesNothingPosted) {
  DefineChar("SHADE", items::TCharType::ctText);
  Assign("GEAR", "SHADE");
  AddStock("GEAR", "A", 5, {{"SHADE", "'RED'"}});
  Line(100, 10, "PAINT", "Descriptor", 1);
  Line(200, 20, "GEAR", "Stock", 2);
  TFrmJobLnIssue& form = Open();
  form.EnterPickedQty(1);
  ASSERT_TRUE(Locate(200));
  // Entered through the stock row and before the column is dropped, so that the failure falls in
  // the posting and not in the typing.
  EnterAt("A", 2);
  // The ledger loses the characteristic's column under the screen: the stock check of the line fails.
  Exec("ALTER TABLE ITEMH DROP SHADE");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "An error occurred in updateLineIssue:", ui::mrOk);
  EXPECT_FALSE(form.PostEntries());
  EXPECT_EQ(Rows("JOB_ISSUES"), 0);
  // The descriptor line comes first and has no fault of its own, yet it is not written either: a
  // batch is posted whole or not at all.
  EXPECT_EQ(Rows("DETLENTR"), 0);
  EXPECT_EQ(form.dxLines.FieldByName("JOBDETNO").AsFloat(), 200);
}

TEST_F(JobLnIssueTest, ADatabaseFailureRollsTheWholeBatchBack) {
  AddStock("GEAR", "A", 5);
  Line(100, 10, "GEAR", "Stock", 2);
  Line(200, 20, "PAINT", "Descriptor", 3);
  TFrmJobLnIssue& form = Open();
  form.EnterPickedQty(2);
  ASSERT_TRUE(Locate(200));
  form.EnterPickedQty(3);
  // The second line's transaction is refused by the database after the first line's stock rows were written.
  Exec("ALTER TABLE DETLENTR ADD CONSTRAINT CK_NOT_THREE CHECK (QTY <> 3)");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "An error occurred in updateNewIssues:", ui::mrOk);
  // Nothing was posted, and the screen does not say otherwise: the entries stay as typed for another Update.
  EXPECT_FALSE(form.PostEntries());
  EXPECT_EQ(Rows("JOB_ISSUES"), 0);
  EXPECT_EQ(Rows("DETLENTR"), 0);
  // Only ISSUE rows are counted, because the receipt made by AddStock is in the same table and
  // must survive the rollback.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'ISSUE'"), 0);
  EXPECT_TRUE(form.Changed());
  for (const auto& [line, qty] : {std::pair{100.0, 2.0}, {200.0, 3.0}}) {
    ASSERT_TRUE(Locate(line));
    EXPECT_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), qty) << line;
  }
  // With the constraint gone the untouched entries post as one batch of two transactions, which
  // shows that the failed attempt left nothing behind to disturb the next.
  Exec("ALTER TABLE DETLENTR DROP CONSTRAINT CK_NOT_THREE");
  EXPECT_TRUE(form.PostEntries());
  EXPECT_EQ(Rows("JOB_ISSUES"), 1);
  EXPECT_EQ(Rows("DETLENTR"), 2);
  EXPECT_FALSE(form.Changed());
}

// Two users on the run's server (the embedded engine without one): the other user has the line's item under a
// change of his own, not yet committed, while this user posts; this user's writes wait a second for it.
class JobLnIssueTwoUsers : public JobLnIssueTest {
 protected:
  std::string CompanyServer() const override { return testing_support::TestServerOrNone(); }
  void SetUp() override {
    JobLnIssueTest::SetUp();
    // The folder is known only after the base SetUp. Keeping the log there gives the test a file
    // of its own to read.
    log_ = Dbs().Folder() + "/error.log";
    setenv("BRUL_ERROR_LOG", log_.c_str(), 1);
    // Limits the wait for a locked record to one second, so that the refusal arrives quickly
    // instead of holding up the run.
    Company().Params["LOCK TIMEOUT"] = "1";
  }
  void TearDown() override {
    // The variable belongs to the whole process, so it is cleared to keep later tests from writing
    // to this log.
    unsetenv("BRUL_ERROR_LOG");
    JobLnIssueTest::TearDown();
  }
  // Returns the complete log as one string, or an empty one when the file cannot be opened.
  std::string Log() const {
    std::ifstream in(log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::string log_;
};

TEST_F(JobLnIssueTwoUsers, APostingRefusedOnAHeldItemSaysSoPlainlyAndKeepsTheEntriesForTheRetry) {
  AddStock("GEAR", "A", 5);
  Line(100, 10, "GEAR", "Stock", 2);
  TFrmJobLnIssue& form = Open();
  form.EnterPickedQty(2);
  std::unique_ptr<db::TDatabase> other = Dbs().OpenOtherUser();
  other->StartTransaction();
  // Setting the column to itself changes no data but locks the GEAR record until this transaction
  // ends.
  other->Execute("UPDATE ITEM SET QTYONHAND = QTYONHAND WHERE ITEMCODE = 'GEAR'");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "", ui::mrOk);
    EXPECT_FALSE(form.PostEntries());
    // Checked with ASSERT because the next line reads the first element, which must exist. The
    // user gets the plain sentence, while the engine's own wording goes to the log.
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].Text,
              "The record of table ITEM is being changed by another user, so nothing was saved; please try again.");
  }
  EXPECT_EQ(Rows("DETLENTR"), 0);
  ASSERT_TRUE(Locate(100));
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), 2);
  EXPECT_TRUE(form.Changed());
  const std::string log = Log();
  EXPECT_NE(log.find("transaction"), std::string::npos) << log;  // the engine's own texts, for whoever looks
  EXPECT_NE(log.find("Statement: SELECT"), std::string::npos) << log;

  // Ends the other user's transaction and with it the lock; without this the retry would be
  // refused in the same way.
  other->Rollback();
  EXPECT_TRUE(form.PostEntries());  // the retry, with the entries as typed
  EXPECT_DOUBLE_EQ(Number("SELECT QTY FROM DETLENTR WHERE JOBDETNO = 100"), 2);
}

class JobLnReturnTest : public JobLnIssueTest {
 protected:
  // Transactions are loaded for the current line, so the line is located first. The load is called
  // directly, and tests call it again after a return to see the changed state.
  void ShowTransactions(double jobDetNo) {
    ASSERT_TRUE(Locate(jobDetNo));
    form_->pgcLine->SetActivePage(form_->tbsTrans);
    form_->LoadLineTransactions();
  }
};

TEST_F(JobLnReturnTest, ADescriptorTransactionIsReturnedInFullAfterTheQuestion) {
  Line(100, 10, "PAINT", "Descriptor", 3);
  TFrmJobLnIssue& form = Open();
  form.EnterPickedQty(3);
  ASSERT_TRUE(form.PostEntries());
  ShowTransactions(100);
  EXPECT_EQ(form.edtTransTotal->Text(), "3");
  ASSERT_TRUE(form.CanReturnTransaction());

  TScriptedDialogs dialogs;
  // Cancelling must leave no trace, so the return table is checked before the same question is
  // answered with yes.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to return a Qty of 3?", ui::mrCancel);
  EXPECT_FALSE(form.ReturnClick());
  EXPECT_EQ(Rows("JOB_DETL_RET"), 0);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you want to return a Qty of 3?", ui::mrYes);
  // Drops the notice from the issue itself, so that the check below sees only the one sent by the
  // return.
  notices.clear();
  ASSERT_TRUE(form.ReturnClick());

  EXPECT_EQ(Rows("JOB_ISSUES"), 2);  // the return is a batch of its own
  // JOB_DETL_RET joins the return to its transaction through DETL_RET_UNO. Its ITEMHUNO is null
  // here because a descriptor never had a stock row.
  EXPECT_EQ(Value("SELECT CAST(DE.QTY AS INTEGER) || '|' || DE.DESCRIPT || '|' || COALESCE(CAST(R.ITEMHUNO AS "
                  "VARCHAR(20)), 'null') FROM DETLENTR DE JOIN JOB_DETL_RET R ON R.DETL_RET_UNO = DE.UNUMBER"),
            "-3|Returned for Job J1|null");
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 100"), 0);
  EXPECT_EQ(notices, (std::vector<std::string>{"J1"}));
  // Neither the returned row nor the return itself can be returned again.
  form.LoadLineTransactions();
  // The total nets the issue and its return: 3 - 3 = 0.
  EXPECT_EQ(form.edtTransTotal->Text(), "0");
  EXPECT_FALSE(form.CanReturnTransaction());
  form.qryTrans.Last();
  EXPECT_FALSE(form.CanReturnTransaction());
}

TEST_F(JobLnReturnTest, AnOldIssueRowWithoutItsLinkIsReturnedAgainstItsStockRowWhichBecomesLinked) {
  AddStock("GEAR", "A", 10);
  Line(200, 10, "GEAR", "Stock", 4);
  // Builds a pair as old data would have it: transaction 500 and ledger row 777 share location,
  // time and cost, with quantities 4 and -4, but UNIQFORREC is not set, so nothing links them.
  Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, DATEENTR, QTY, COST, LOCATION, POSTED) VALUES (500, 'J1', "
       "200, '2025/03/01 10:00:00', 4, 10, 'A', 'T')");
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST, DAT_) VALUES (777, 'GEAR', 'A', 'ISSUE', "
       "-4, 10, '2025/03/01 10:00:00')");
  Exec("UPDATE JOBDETL SET ACTQTY = 4 WHERE JOBDETNO = 200");
  TFrmJobLnIssue& form = Open();
  ShowTransactions(200);
  ASSERT_TRUE(form.CanReturnTransaction());
  double itemHUno = 0;
  std::string itemCode;
  // Takes the transaction's UNUMBER and fills in the ledger row's number and item code when it
  // finds a match.
  ASSERT_TRUE(form.FindLegacyStockRow(500, itemHUno, itemCode));
  EXPECT_EQ(itemHUno, 777);
  EXPECT_EQ(itemCode, "GEAR");

  TModalScript script;
  // The handler is registered before ReturnClick because the dialog is modal: the click does not
  // come back until the handler has closed it with Update.
  script.On<TFrmJobLnIssReturn>([](TFrmJobLnIssReturn& dialog) {
    EXPECT_EQ(dialog.Caption(), "Return Job Issue");
    EXPECT_DOUBLE_EQ(dialog.ItemInv().LineValue("TRXN_QTY"), 4);  // the open quantity is proposed
    dialog.ItemInv().SetLineQty(3);
    ASSERT_TRUE(dialog.ItemInv().PostPendingEdit());
    dialog.btnUpdate->Click();
  });
  ASSERT_TRUE(form.ReturnClick());
  EXPECT_EQ(Value("SELECT CAST(DETL_RET_FROM AS INTEGER) || '|' || CAST(ITEMHUNO AS INTEGER) FROM JOB_DETL_RET"),
            "500|777");
  // The return also repairs the old pair: row 777 now carries 500 in UNIQFORREC, so the link is
  // there for the next return.
  EXPECT_DOUBLE_EQ(Number("SELECT UNIQFORREC FROM ITEMH WHERE ITEMHUNO = 777"), 500);
  // The signs mirror the issue: the ledger gains 3 while the return's transaction holds -3, and
  // the line's issued quantity falls from 4 to 1.
  EXPECT_EQ(Value("SELECT CAST(QTY AS INTEGER) || '|' || TYPES || '|' || REFERENCE FROM ITEMH WHERE UNIQFORREC = "
                  "(SELECT DETL_RET_UNO FROM JOB_DETL_RET)"),
            "3|ISSUE|Returned for Job J1");
  EXPECT_DOUBLE_EQ(Number("SELECT QTY FROM DETLENTR WHERE UNUMBER = (SELECT DETL_RET_UNO FROM JOB_DETL_RET)"), -3);
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 200"), 1);
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("ACTQTY").AsFloat(), 1);  // the item's lines were refreshed

  // Now linked, the old row shows what was returned from it and the rest stays returnable.
  form.LoadLineTransactions();
  ASSERT_TRUE(form.qryTrans.Locate("UNUMBER", base::Variant(500.0)));
  // Of the 4 issued, 3 are back, so 1 is still open and the row may be returned once more.
  EXPECT_DOUBLE_EQ(form.qryTrans.FieldByName("RETURNED_QTY").AsFloat(), 3);
  EXPECT_TRUE(form.CanReturnTransaction());
}

TEST_F(JobLnReturnTest, ARowWhoseCharacteristicDefinitionsChangedAfterwardsIsNotReturnable) {
  AddStock("GEAR", "A", 10);
  Line(200, 10, "GEAR", "Stock", 4);
  TFrmJobLnIssue& form = Open();
  form.EnterPickedQty(2);
  ASSERT_TRUE(form.PostEntries());
  ShowTransactions(200);
  ASSERT_TRUE(form.CanReturnTransaction());
  // The new definition starts a day ahead, which puts it later than the transaction posted a
  // moment ago whatever the clock's resolution.
  Exec("INSERT INTO ITEM_CHAR_DEF_HIST (ITEM_CHAR_DEF_HIST_ID, ITEMCODE, CHARNAME, START_DT) VALUES (1, 'GEAR', "
       "'SHADE', DATEADD(1 DAY TO CURRENT_TIMESTAMP))");
  form.LoadLineTransactions();
  EXPECT_FALSE(form.CanReturnTransaction());
  // The click is refused outright, with no question scripted, so the rule holds even when the
  // caller skips CanReturnTransaction.
  EXPECT_FALSE(form.ReturnClick());
}

TEST_F(JobLnReturnTest, StockThatCameBackOnANegativeLineIsReversedOutOfStoreAgain) {
  AddStock("GEAR", "A", 1);
  Line(200, 10, "GEAR", "Stock", -5);
  TFrmJobLnIssue& form = Open();
  EXPECT_FALSE(form.CanEditPickedQty());  // negative lines are entered in the stock rows
  TDmJbLnTrxn* module = form.GetLineModule();
  ASSERT_NE(module, nullptr);
  // A negative line puts the module into its return mode, which also switches the wording from
  // issued to returned.
  EXPECT_EQ(module->Mode(), 1);
  EXPECT_EQ(module->Past, "Returned");
  // In return mode the row takes a positive 2, and the line shows it as -2. The ledger then gains
  // 2, as the goods come back into stock.
  EnterAt("A", 2);
  EXPECT_DOUBLE_EQ(form.dxLines.FieldByName("PICKED_QTY").AsFloat(), -2);
  ASSERT_TRUE(form.PostEntries());
  EXPECT_EQ(Value("SELECT CAST(QTY AS INTEGER) || '|' || REFERENCE FROM ITEMH WHERE TYPES = 'ISSUE'"),
            "2|Returned for Job J1");
  EXPECT_DOUBLE_EQ(Number("SELECT QTY FROM DETLENTR"), -2);
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 200"), -2);

  ShowTransactions(200);
  ASSERT_TRUE(form.CanReturnTransaction());
  TModalScript script;
  // A receipt is undone through a different dialog than an issue. It starts at the location that
  // received the goods and allows no more than the 2 that came in.
  script.On<TFrmJobLnRmaReverse>([](TFrmJobLnRmaReverse& dialog) {
    EXPECT_EQ(dialog.Caption(), "Reverse Job Issue");
    EXPECT_EQ(dialog.PresetLocation, "A");
    EXPECT_DOUBLE_EQ(dialog.MaxQty, 2);
    EXPECT_DOUBLE_EQ(dialog.ItemInv().LineValue("TRXN_QTY"), 2);  // the whole receipt is offered
    dialog.btnUpdate->Click();
  });
  ASSERT_TRUE(form.ReturnClick());
  EXPECT_EQ(Value("SELECT CAST(QTY AS INTEGER) || '|' || REFERENCE FROM ITEMH WHERE UNIQFORREC = (SELECT "
                  "DETL_RET_UNO FROM JOB_DETL_RET)"),
            "-2|Reversed for Job J1");
  EXPECT_DOUBLE_EQ(Number("SELECT ACTQTY FROM JOBDETL WHERE JOBDETNO = 200"), 0);
  // Back at the starting stock: 1 + 2 returned - 2 reversed = 1, with the three movements still on
  // record.
  EXPECT_DOUBLE_EQ(Number("SELECT SUM(QTY) FROM ITEMH WHERE ITEMCODE = 'GEAR'"), 1);
}

}  // namespace
