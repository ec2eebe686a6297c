/*
 * Exercises the job issue history window against two jobs whose issue batches are seeded row by
 * row. Loading a number lists its batches, ticking batches fills the transaction list, and the
 * ticked batches are also what Dispatch prints and stamps. The tests call the click handlers
 * directly and compare whole columns as joined text, so order counts as well as content. Report
 * hooks are static and are reset after each test.
 */
#include "areas/jobs/material/job_issue_hist.h"

#include <gtest/gtest.h>

#include "areas/inventory/views/dispatch_report.h"
#include "areas/items/tests/char_test_support.h"
#include "areas/jobs/job_commands.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/form_linker.h"
#include "platform/base/strings.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TScriptedDialogs;

namespace {

// J1 has a descriptor line (100) and a stock line (200), so both kinds of transaction occur. J2
// has a batch of its own that must never turn up under J1.
class JobIssueHistTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('J1', 'First', 'MAKE', 'RELEASED')");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('J2', 'Second', 'MAKE', 'RELEASED')");
    AddItem("GEAR", ", UOM", ", 'EA'");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY) VALUES (100, 'J1', 10, "
         "'PAINT', 'Descriptor', 'Descriptor', 'Input', 3)");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY) VALUES (200, 'J1', 20, "
         "'GEAR', 'Stock', 'Stock', 'Input', 5)");
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, TYPES, LINETYPE, INOUT, QTY) VALUES (900, 'J2', 10, "
         "'PAINT', 'Descriptor', 'Descriptor', 'Input', 1)");
    // Batch 1: an issue of each line of J1; batch 2: the descriptor's return; batch 3 belongs to J2.
    Batch(1, "2026/02/01 08:00:00");
    Entry(11, 100, 1, 3);
    Entry(12, 200, 1, 5, "A");
    // The ledger row is tied to entry 12 through UNIQFORREC. It holds the issue as -5, while the
    // window is expected to show 5.
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST, UNIQFORREC) VALUES (501, 'GEAR', 'A', "
         "'ISSUE', -5, 2, 12)");
    Batch(2, "2026/02/02 08:00:00");
    Entry(21, 100, 2, -3);
    // Links return entry 21 to entry 11, the issue it reverses.
    Exec("INSERT INTO JOB_DETL_RET (DETL_RET_UNO, DETL_RET_FROM) VALUES (21, 11)");
    Batch(3, "2026/02/03 08:00:00");
    Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST, LOCATION, JOB_ISSUE_NUM) VALUES (31, 'J2', 900, "
         "1, 1, 'Non-Stock', 3)");
  }
  void TearDown() override {
    // The static hooks may hold lambdas over a finished test's locals, so they are emptied here
    // even if a test stopped early.
    TFrmJobIssueHist::SetDispatchReport({});
    inventory::TFrmDispatchReport::OnPreviewShown() = {};
    coreui::TVyxFormLinker::Hooks() = {};
    // The window goes before the base fixture takes down the database its datasets read from.
    hist_.reset();
    CharsDbTest::TearDown();
  }
  void Batch(int number, const std::string& date) {
    Exec("INSERT INTO JOB_ISSUES (JOB_ISSUE_NUM, JOB_ISSUE_DT, USERNAME) VALUES (?, ?, 'CLERK')",
         {number, date});
  }
  // Adds an entry for J1 only; a negative quantity is a return. The location defaults to
  // Non-Stock, as for the descriptor line.
  void Entry(int unumber, int jobDetNo, int batch, double qty, const std::string& location = "Non-Stock") {
    Exec("INSERT INTO DETLENTR (UNUMBER, JOBNO, JOBDETNO, QTY, COST, LOCATION, JOB_ISSUE_NUM) VALUES (?, 'J1', ?, ?, "
         "2, ?, ?)",
         {unumber, jobDetNo, qty, location, batch});
  }
  // The fixture owns the window, so the reference holds until the next Open or TearDown.
  TFrmJobNoIssPrint& Open() {
    hist_.reset(TFrmJobNoIssPrint::CreateForJobs(nullptr));
    hist_->SetNumber("J1");
    return *hist_;
  }
  // Joins a field over all rows, for example "2,1". Empty values still get a comma once there is
  // text, so RED followed by an empty value gives "RED,". The cursor ends past the last row, so
  // callers must position it again before acting on a current row.
  std::string Column(db::TDataSet& data, const std::string& field) {
    std::string text;
    for (data.First(); !data.Eof(); data.Next())
      text += (text.empty() ? "" : ",") + base::Trim(data.FieldByName(field).AsString());
    return text;
  }
  ui::TOwned<TFrmJobNoIssPrint> hist_;
};

TEST_F(JobIssueHistTest, OneJobsBatchesAreListedNewestFirstWithTheirTransactions) {
  TFrmJobNoIssPrint& hist = Open();
  EXPECT_EQ(hist.Caption(), "Job Issue History");
  EXPECT_EQ(Column(hist.dxBatches, "JOB_ISSUE_NUM"), "2,1");
  // Nothing ticked: no transactions, and Dispatch is off.
  EXPECT_FALSE(hist.dxTrans.Active());
  EXPECT_FALSE(hist.btnPrintDispatch->Enabled());
  // Batches run newest first, so the last row is batch 1; the toggle acts on the current row.
  hist.dxBatches.Last();
  hist.grdJobIssListCHECKEDToggleClick();
  EXPECT_TRUE(hist.btnPrintDispatch->Enabled());
  // Entry 12 appears under its ledger key 501, while entry 11 has no ledger row and keeps its own
  // number.
  EXPECT_EQ(Column(hist.dxTrans, "KEYNO"), "501,11");  // the stock row stands for its transaction
  EXPECT_EQ(Column(hist.dxTrans, "QTY"), "5,3");
  EXPECT_EQ(Column(hist.dxTrans, "LOCATION"), "A,Non-Stock");
  EXPECT_EQ(Column(hist.dxTrans, "TRXN"), "Issue,Issue");

  hist.grdJobIssListCheckedHeaderClick();  // one ticked: all are unticked
  EXPECT_TRUE(hist.TickedBatches().empty());
  // With nothing ticked, the same header click ticks every batch.
  hist.grdJobIssListCheckedHeaderClick();
  EXPECT_EQ(hist.TickedBatches().size(), 2u);
  // The return of the descriptor line has no ledger row and still reads as a return.
  EXPECT_EQ(Column(hist.dxTrans, "TRXN"), "Return,Issue,Issue");
}

TEST_F(JobIssueHistTest, WithoutTheBatchListEveryTransactionOfTheNumberIsListed) {
  TFrmJobNoIssPrint& hist = Open();
  hist.chxIssueList->SetChecked(false);
  // The handler is called explicitly after the box is set, to apply the new state to the window.
  hist.chxIssueListClick();
  EXPECT_FALSE(hist.grdJobIssList->Visible());
  EXPECT_FALSE(hist.btnPrintDispatch->Visible());
  EXPECT_TRUE(hist.grdJobIssTrans->ColumnByFieldName("JOBNO")->Visible());
  // Here the entries' own numbers are read, so the stock issue shows as 12 rather than 501. J2's
  // entry 31 is absent.
  EXPECT_EQ(Column(hist.dxTrans, "UNUMBER"), "21,12,11");
  EXPECT_EQ(Column(hist.dxTrans, "JOB_ISSUE_NUM"), "2,1,1");
  // Measured while the batch list is hidden, to prove that the panel grows when it returns.
  const int height = hist.pnlBatches->Height();
  hist.chxIssueList->SetChecked(true);
  hist.chxIssueListClick();
  EXPECT_GT(hist.pnlBatches->Height(), height);
  EXPECT_FALSE(hist.grdJobIssTrans->ColumnByFieldName("JOBNO")->Visible());
}

TEST_F(JobIssueHistTest, DispatchNeedsATickedBatchAndStampsOnlyBatchesNotStampedBefore) {
  TFrmJobNoIssPrint& hist = Open();
  TScriptedDialogs dialogs;
  // The button is disabled without a tick, but calling its handler directly still reaches the
  // warning.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please select a batch.", ui::mrOk);
  hist.btnPrintDispatchClick();

  // The job commands install the dispatch list; printed on the printer, it stamps the ticked batches.
  InstallJobCommands();
  hist.grdJobIssListCheckedHeaderClick();
  int lists = 0;
  // Prints from the preview as a user would, with the spool files sent to the test database's
  // folder.
  inventory::TFrmDispatchReport::OnPreviewShown() = [&](rpt::TppReport& report) {
    report.SpoolFolder = Dbs().Folder();
    report.Preview()->Print();
  };
  testing_support::TModalScript modals;
  modals.On<inventory::TFrmDispatchJobIss>([&](inventory::TFrmDispatchJobIss& form) {
    ++lists;
    EXPECT_EQ(form.edtHeaderNum->Caption(), "J1");
    // Printing comes first and the cancel only closes the form, so the stamps checked below come
    // from the print.
    form.btnPrint->UserClick();
    form.SetModalResult(ui::mrCancel);
  });
  hist.btnPrintDispatchClick();
  EXPECT_EQ(lists, 1);
  EXPECT_EQ(Value("SELECT COUNT(*) FROM JOB_ISSUES WHERE DISPATCH_PRINTED IS NOT NULL AND JOB_ISSUE_NUM IN (1, 2)"),
            "2");
  inventory::TFrmDispatchReport::OnPreviewShown() = {};
  // Clears the stamps of the first half, so that the second can start with batch 1 alone stamped.
  Exec("UPDATE JOB_ISSUES SET DISPATCH_PRINTED = NULL");

  Exec("UPDATE JOB_ISSUES SET DISPATCH_PRINTED = '2026/01/15 09:30:00' WHERE JOB_ISSUE_NUM = 1");
  // Loading the number again also drops the earlier ticks; otherwise the header click below would
  // untick the batches instead of ticking them.
  hist.SetNumber("J1");
  std::string printed;
  // This replacement records the report name and keys, then calls afterPrint itself, which is the
  // step that stamps the batches.
  TFrmJobIssueHist::SetDispatchReport(
      [&](const std::string& report, const std::string& keys, const std::function<void()>& afterPrint) {
        printed = report + ":" + keys;
        afterPrint();
      });
  hist.grdJobIssListCheckedHeaderClick();
  hist.btnPrintDispatchClick();
  // Batch 1 is printed again although it was stamped before; only its stamp is left alone.
  EXPECT_EQ(printed, "TFrmDispatchJobIss:1,2");
  EXPECT_EQ(Value("SELECT CAST(DISPATCH_PRINTED AS VARCHAR(30)) FROM JOB_ISSUES WHERE JOB_ISSUE_NUM = 1"),
            "2026-01-15 09:30:00.0000");
  // Value returns the text "<null>" for a null field, so this proves that batch 2 received a stamp
  // and the next line that batch 3 did not.
  EXPECT_NE(Value("SELECT DISPATCH_PRINTED FROM JOB_ISSUES WHERE JOB_ISSUE_NUM = 2"), "<null>");
  EXPECT_EQ(Value("SELECT DISPATCH_PRINTED FROM JOB_ISSUES WHERE JOB_ISSUE_NUM = 3"), "<null>");

  // With everything stamped nothing is selected as undispatched.
  hist.SetNumber("J1");
  hist.SelectUndispatched();
  EXPECT_TRUE(hist.TickedBatches().empty());
  EXPECT_FALSE(hist.btnPrintDispatch->Enabled());
}

TEST_F(JobIssueHistTest, ACharacteristicItemAddsItsColumnsOnce) {
  DefineChar("SHADE", items::TCharType::ctText);
  Assign("GEAR", "SHADE");
  // The value is put on the ledger row, so only the stock issue can show it.
  Exec("UPDATE ITEMH SET SHADE = 'RED' WHERE ITEMHUNO = 501");
  TFrmJobNoIssPrint& hist = Open();
  hist.dxBatches.Last();
  hist.grdJobIssListCHECKEDToggleClick();
  // The number is loaded and ticked a second time because a repeated load is where the SHADE
  // column could be added twice.
  hist.SetNumber("J1");
  hist.dxBatches.Last();
  hist.grdJobIssListCHECKEDToggleClick();
  EXPECT_EQ(hist.CharColumns().size(), 1u);
  ASSERT_NE(hist.grdJobIssTrans->ColumnByFieldName("SHADE"), nullptr);
  EXPECT_TRUE(hist.grdJobIssTrans->ColumnByFieldName("SHADE")->Visible());
  // The stock issue comes first with RED; the descriptor issue has no value, which leaves the
  // trailing comma.
  EXPECT_EQ(Column(hist.dxTrans, "SHADE"), "RED,");
}

}  // namespace
