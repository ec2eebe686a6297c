// The ledger-transaction lists and the batch history, headless against a company database.
#include "areas/ledger/posting/generate_gl_screen.h"
#include "areas/ledger/posting/ledger_posting_hist.h"
#include "areas/ledger/posting/ledger_trans_lists.h"

#include <gtest/gtest.h>

#include "areas/ledger/ledger_commands.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/report_runner.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/screens/dm_module.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/tests/codes_fixture.h"
#include "platform/ui/model/application.h"
#include "testing/stand_in_report_runner.h"
#include "testing/ui/ui_script.h"

namespace {

using namespace ledger;

// Exercises the transaction lists, the generate screen and the batch history by seeding ledger
// rows, opening a screen through its entry function or creating it, and then checking its grid,
// its captions and the tables behind it. Screens opened by a function are picked up again with
// FindInstance, which also shows whether a second call reused the open one. The ledger settings
// and shell::GLAddLedgers outlive a single test, so the fixture resets them, and tests that need
// other values set them before opening a screen.
class LedgerLists : public core_tests::CodesTest {
 protected:
  // Teardown does not restore GLAddLedgers, so this assignment is what keeps a "2" set by one test
  // from giving the next one extra ledger tabs.
  void SetUp() override {
    CodesTest::SetUp();
    core::FreeLedgerSettings();
    shell::GLAddLedgers = "0";
  }
  // Forms go first, while the settings and the data they were opened on still exist.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::FreeLedgerSettings();
    CodesTest::TearDown();
  }
  // LEDGERTYPE 'G' is the legacy financials, 'M' the financial transfer.
  void Setup(const std::string& ledgerType) {
    Exec("insert into GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION) values (1, ?, 'F')", {ledgerType});
  }
  // Empty text and a zero batch are bound as null, so an unposted row has a null TRANSPOSTED
  // rather than 'F'. Row(4, "JobReceipts", 7, "", "T", 900) therefore gives a row posted in batch
  // 900 with a null comment. The amount is fixed at 10.
  void Row(double unid, const std::string& type, double sourceId, const std::string& comment = {},
           const std::string& posted = {}, double batch = 0) {
    Exec("insert into LEDGERTRANS (UNID, TRANSTYPE, AMOUNT, SOURCEID, DATETRANS, POSTINGCOMMENTGL1, TRANSPOSTED, "
         "POSTINGUID) values (?, ?, 10, ?, current_timestamp, ?, ?, ?)",
         {unid, type, sourceId, comment.empty() ? base::Variant() : base::Variant(comment),
          posted.empty() ? base::Variant() : base::Variant(posted),
          batch == 0 ? base::Variant() : base::Variant(batch)});
  }
  // Reads in the dataset's own order, so comparing the result checks sorting as well as
  // membership. The cursor is left at the end.
  static std::vector<double> Unids(db::TDataSet& d) {
    std::vector<double> ids;
    for (d.First(); !d.Eof(); d.Next()) ids.push_back(d.FieldByName("UNID").AsFloat());
    return ids;
  }
  std::string Comment(double unid) {
    // Null and empty comments both come back as "", so callers can join several comments into one
    // string to compare.
    return Text("select coalesce(POSTINGCOMMENTGL1, '') from LEDGERTRANS where UNID = :P1", {unid});
  }
  // Writes just the one row; ticks and comments that change on its siblings come from the screen
  // reacting to the Post. The ASSERT leaves this helper but not the calling test.
  static void Tick(db::TDataSet& m, double unid, bool ticked) {
    ASSERT_TRUE(m.Locate("UNID", unid));
    m.Edit();
    m.FieldByName("unpost").SetAsString(ticked ? "T" : "F");
    m.Post();
  }
  // Gives one letter per row in list order, so "TFFFF" means that the first of five rows is
  // ticked. It moves the cursor to the end.
  static std::string Ticks(db::TDataSet& m) {
    std::string s;
    for (m.First(); !m.Eof(); m.Next()) s += m.FieldByName("unpost").AsString();
    return s;
  }
};

TEST_F(LedgerLists, TheUnpostedListShowsRowsThatCannotPostFirst) {
  Row(1, "JobVariance", 5);
  Row(2, "JobVariance", 5, "NoPeriod");
  Row(3, "JobReceipts", 6, "NoTrans");
  Row(4, "JobReceipts", 7, "", "T", 900);
  Row(5, "JobLabor", 8, "NoMapping");
  ShowLedgerTransactions("GL1");
  auto* list = coreui::TVyxForm::FindInstance<TfrmShowLedgerTrans>();
  ASSERT_NE(list, nullptr);
  // Rows with a posting comment come before row 1, which has none, in descending comment order:
  // NoTrans (3), NoPeriod (2), NoMapping (5). Row 4 is posted and left out, hence the footer's
  // count of 4.
  EXPECT_EQ(Unids(*list->qryLedgerTrans), (std::vector<double>{3, 2, 5, 1}));
  EXPECT_EQ(list->Grid->Columns(0)->FieldName(), "POSTINGCOMMENTGL1");
  EXPECT_EQ(list->Grid->FooterText(list->Grid->ColumnByFieldName("TRANSTYPE")), "Count is 4");
}

TEST_F(LedgerLists, ARowThatCannotPostSaysWhyAndWhatItLacks) {
  Setup("G");
  for (const char* account : {"5000", "1300"})
    Exec("insert into GLSTRUCTURE (FULL_ACCOUNT, DESCRIPTION) values (?, 'Books')", {std::string(account)});
  // INVTWIPASSET gets no assignment and account GONE is not added to the chart; the second and
  // third cases depend on those two gaps.
  Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) values (1, '5000', 'COGSEXP')");
  Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) values (2, '5000', 'JOBVARIANCEEXP')");
  Exec("insert into GLACCTASSIGN (UNIID, FULL_ACCOUNT, GLTYPE) values (3, '1300', 'APLIAB')");
  // Cases 2, 4 and 5 are the same transaction type and differ in the posting comment alone, which
  // shows that the comment selects the reason: a missing assignment, a closed period, or an empty
  // text. A null pointer for the reference type or account is stored as null.
  struct TCase {
    double unid;
    const char *type, *refType2, *account, *comment;
    std::string reason;
  } cases[] = {
      {1, "SalesCostofGoods", "INCOME TYPE", nullptr, "NoMapping",
       "No GL account for the credit: sales cost of goods is credited only for the Ref Type 2 ITEM CATEGORY or "
       "DESCRIPT TYPE, not \"INCOME TYPE\""},
      {2, "JobVariance", nullptr, nullptr, "NoMapping",
       "No GL account for the credit: the assignment \"Work in Process (Asset)\" (INVTWIPASSET) is empty on the "
       "Account Assignments screen"},
      {3, "MiscExpenses", nullptr, "GONE", "NoMapping", "The debit account GONE is not in the chart of accounts"},
      {4, "JobVariance", nullptr, nullptr, "NoPeriod",
       "The transaction date is in no open period or outside the financial cut-off dates"},
      {5, "JobVariance", nullptr, nullptr, nullptr, ""},
  };
  for (const TCase& c : cases) {
    // The source id is offset by the row's own number, so no two cases share a source. Row does
    // not take the reference type or the account, so the update below adds them.
    Row(c.unid, c.type, 100 + c.unid, c.comment ? c.comment : "");
    Exec("update LEDGERTRANS set REFTYPE2 = ?, FULL_ACCOUNT = ? where UNID = ?",
         {c.refType2 ? base::Variant(std::string(c.refType2)) : base::Variant(),
          c.account ? base::Variant(std::string(c.account)) : base::Variant(), c.unid});
  }
  ShowLedgerTransactions("GL1");
  auto* list = coreui::TVyxForm::FindInstance<TfrmShowLedgerTrans>();
  ASSERT_NE(list, nullptr);
  ui::TGridColumn* column = list->Grid->FindColumn("colCANNOT_POST_REASON");
  ASSERT_NE(column, nullptr);
  EXPECT_TRUE(column->Visible());
  EXPECT_EQ(column->Index(), 1);  // beside the posting comment
  for (const TCase& c : cases) {
    ASSERT_TRUE(list->qryLedgerTrans->Locate("UNID", c.unid));
    EXPECT_EQ(list->qryLedgerTrans->FieldByName("CANNOT_POST_REASON").AsString(), c.reason) << c.type;
  }
  // The batch drill-down lists posted rows: no reason column.
  list->Free();
  // The earlier list has to be gone by now, because an open one is reused with the rows it already
  // has. No row belongs to batch 900 here; the point is the column, which still exists but is
  // hidden.
  ShowLedgerTransactions("GL4", "POSTINGUID", 900);
  list = coreui::TVyxForm::FindInstance<TfrmShowLedgerTrans>();
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->Grid->FindColumn("colCANNOT_POST_REASON")->Visible());
}

TEST_F(LedgerLists, TheDrillDownShowsOneBatchAndAnOpenListKeepsItsRows) {
  Row(1, "JobVariance", 5, "", "T", 900);
  Row(2, "JobVariance", 5, "", "T", 901);
  Row(3, "JobVariance", 5);
  ShowLedgerTransactions("GL4", "POSTINGUID", 900);
  auto* list = coreui::TVyxForm::FindInstance<TfrmShowLedgerTrans>();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Caption(), "Posted Transactions for Batch No.:900");
  EXPECT_EQ(Unids(*list->qryLedgerTrans), (std::vector<double>{1}));
  ShowLedgerTransactions("GL4", "POSTINGUID", 901);
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmShowLedgerTrans>(), list);
  EXPECT_EQ(list->Caption(), "Posted Transactions for Batch No.:901");
  // The second call changes the caption of the open form to 901 while its rows stay those of batch
  // 900, so the result is row 1 and not row 2.
  EXPECT_EQ(Unids(*list->qryLedgerTrans), (std::vector<double>{1}));
  // Only a ledger's batch column may name the rows.
  list->Free();
  EXPECT_THROW(ShowLedgerTransactions("GL4", "UNID = 1 or 1", 1), std::invalid_argument);
}

TEST_F(LedgerLists, DontPostMarksAndUnmarksEveryRowOfItsSource) {
  Row(1, "SupplierInvoice", 9);
  Row(2, "SupplierInvoice", 9);
  // Source 0 counts as a source like any other: ticking row 3 further down marks row 4 as well.
  Row(3, "SupplierPayment", 0);
  Row(4, "SupplierPayment", 0);
  Row(5, "JobVariance", 7, "NoTrans");
  Row(6, "JobVariance", 8, "NoPeriod");
  Row(7, "JobVariance", 8, "NoMapping");
  Row(8, "JobVariance", 4, "", "T", 900);
  ListLedgerTransactions("GL1");
  auto* list = coreui::TVyxForm::FindInstance<TfrmListLedgerTrans>();
  ASSERT_NE(list, nullptr);
  db::TDataSet& m = *list->MemLedgerTrans_;
  // Order: TRANSTYPE, then date; rows that cannot post and posted rows are not offered.
  EXPECT_EQ(Unids(m), (std::vector<double>{5, 1, 2, 3, 4}));
  // The tick starts from the stored comment. Row 5 is the one offered row with NoTrans, and it
  // sorts first because JobVariance precedes the supplier types.
  EXPECT_EQ(Ticks(m), "TFFFF");
  EXPECT_EQ(list->Grid->Columns(0)->FieldName(), "unpost");

  Tick(m, 2, true);
  // This must be read before Ticks, which moves the cursor.
  EXPECT_EQ(m.FieldByName("UNID").AsFloat(), 2);  // back on the row the user ticked
  EXPECT_EQ(Ticks(m), "TTTFF");
  EXPECT_EQ(Comment(1) + Comment(2), "NoTransNoTrans");
  Tick(m, 3, true);
  EXPECT_EQ(Comment(3) + Comment(4), "NoTransNoTrans");
  Tick(m, 1, false);
  // Unticking row 1 also clears row 2 of source 9, while row 5 and the two payments keep their
  // ticks: in the order 5, 1, 2, 3, 4 that reads T, F, F, T, T.
  EXPECT_EQ(Ticks(m), "TFFTT");
  EXPECT_EQ(Comment(1) + Comment(2), "");
  // Rows that were not offered keep the comments they were seeded with; row 8 contributes an empty
  // string.
  EXPECT_EQ(Comment(6) + Comment(7) + Comment(8), "NoPeriodNoMapping");

  // "Edit Record" of the grid's menu opens the column customisation, as "Custo&mise" does.
  ASSERT_EQ(list->Grid->PopupMenu(), list->pmGrid);
  // The settings form is found among the list's components, so counting by type before and after
  // the click shows that the menu item opened one.
  auto settingsOf = [&] {
    int n = 0;
    for (int i = 0; i < list->ComponentCount(); ++i)
      if (dynamic_cast<coreui::TFrmGridSettingsLimited*>(list->Components(i))) ++n;
    return n;
  };
  EXPECT_EQ(settingsOf(), 0);
  list->miEditRecord->Click();
  EXPECT_EQ(settingsOf(), 1);
}

// The generate screen is new and nothing has been pre-processed, so the deselect button gives a
// warning and opens no list. The plain list behind btnShow has no such condition and opens at
// once.
TEST_F(LedgerLists, DeselectingNeedsPreProcessingFirst) {
  auto* gl = ui::Create<TfrmGenerateGL>(&ui::Application());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - You need to pre-process", ui::mrOk);
  gl->nfBtn1Click();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmListLedgerTrans>(), nullptr);
  gl->btnShowClick();
  EXPECT_NE(coreui::TVyxForm::FindInstance<TfrmShowLedgerTrans>(), nullptr);
}

// Adds the two other places where a batch leaves traces. The batch number is the link: LEDPOSTUID
// in the history and in GLFILE has to equal the POSTINGUID given to Row, and the tests keep these
// in step by hand.
class BatchHistory : public LedgerLists {
 protected:
  // glNo counts ledgers from 1, so ledger 2 belongs to Tabs[1]. The record count is stored as
  // given and not derived, so a test that reverses a batch must seed the matching rows itself.
  void Batch(double id, int glNo, const std::string& status, int records) {
    Exec("insert into GLLEDPOSTHIST (LEDPOSTUID, GLNO, POSTDATE, STATUS, NOOFRECS, POSTMETHOD) values "
         "(?, ?, current_date, ?, ?, 'Manual')",
         {id, glNo, status, records});
  }
  void GlRow(double uniqid, double batch) {
    Exec("insert into GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, LEDPOSTUID) values (?, 'A1', 10, 0, ?)",
         {uniqid, batch});
  }
};

TEST_F(BatchHistory, ReversingABatchFromTheListUndoesItOnce) {
  Setup("G");
  Batch(900, 1, "Posted", 2);
  Row(1, "JobVariance", 5, "", "T", 900);
  Row(2, "JobVariance", 5, "", "T", 900);
  GlRow(11, 900);
  GlRow(12, 900);
  ShowBatchHistory();
  auto* hist = coreui::TVyxForm::FindInstance<TfrmLedgerPostingHist>();
  ASSERT_NE(hist, nullptr);
  // Reversing is offered for the legacy ledger type 'G'; the tests with type 'M' find the button
  // hidden.
  EXPECT_TRUE(hist->btnReverse->Visible());
  EXPECT_FALSE(hist->Grids[0]->FindColumn("colEXPORTED")->Visible());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "You have just selected to UN-DO all postings that occurred for ID:900. There were 2 records in "
                 "that Posting - Are you sure you wish to undo this?",
                 ui::mrNo);
  hist->btnReverseClick();
  EXPECT_EQ(Number("select count(*) from GLFILE"), 2);
  // The script matches on part of the text: "UN-DO" is enough for the same question that was
  // spelled out in full above.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "UN-DO", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "All 2 transactions records were un-done", ui::mrOk);
  hist->btnReverseClick();
  EXPECT_EQ(Number("select count(*) from GLFILE"), 0);
  EXPECT_EQ(Number("select count(*) from LEDGERTRANS where TRANSPOSTED = 'T'"), 0);
  // The status is read from the screen's open query without reopening it here, so the reversal
  // must also have refreshed the list.
  EXPECT_EQ(hist->Queries[0]->FieldByName("STATUS").AsString(), "Reversed");
  // A reversed batch gets this message in place of the question, so the undo cannot run twice on
  // the same entries.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - This posting has already been reversed", ui::mrOk);
  hist->btnReverseClick();
}

TEST_F(BatchHistory, TabsFollowTheLedgersAndTheDrillDownUsesTheTabsBatchColumn) {
  Setup("M");
  // One additional ledger makes two tabs: Tabs[1] shows and Tabs[2] stays hidden.
  shell::GLAddLedgers = "1";
  Batch(900, 1, "Posted", 1);
  Batch(905, 2, "Posted", 1);
  Row(1, "JobVariance", 5, "", "T", 900);
  // Row fills the first ledger's posting columns. The second ledger has its own pair ending in 1,
  // so this row is inserted directly.
  Exec("insert into LEDGERTRANS (UNID, TRANSTYPE, AMOUNT, SOURCEID, POSTINGUID1, TRANSPOSTED1) "
       "values (2, 'JobVariance', 10, 5, 905, 'T')");
  ShowBatchHistory();
  auto* hist = coreui::TVyxForm::FindInstance<TfrmLedgerPostingHist>();
  ASSERT_NE(hist, nullptr);
  EXPECT_FALSE(hist->btnReverse->Visible());
  EXPECT_TRUE(hist->Tabs[1]->TabVisible());
  EXPECT_FALSE(hist->Tabs[2]->TabVisible());
  // A tab's query stays closed until the tab is shown. The change handler that opens it is called
  // explicitly below, after the page is set.
  EXPECT_FALSE(hist->Queries[1]->Active());
  hist->PageControl1->SetActivePage(hist->Tabs[1]);
  hist->PageControl1Change();
  EXPECT_TRUE(hist->Queries[1]->Active());
  EXPECT_FALSE(hist->btnReport->Enabled());
  hist->btnHistoryDrillDownClick();
  auto* list = coreui::TVyxForm::FindInstance<TfrmShowLedgerTrans>();
  ASSERT_NE(list, nullptr);
  // Batch 905 is found under POSTINGUID1 and gives row 2. Looking it up in POSTINGUID would find
  // nothing, since that column holds just 900 here.
  EXPECT_EQ(Unids(*list->qryLedgerTrans), (std::vector<double>{2}));
  ShowBatchHistory();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmLedgerPostingHist>(), hist);
}

TEST_F(BatchHistory, EachTabPrintsUnderItsOwnTitleAndCustomiseKeepsToTheFirstLedger) {
  Setup("M");
  shell::GLAddLedgers = "2";
  ShowBatchHistory();
  auto* hist = coreui::TVyxForm::FindInstance<TfrmLedgerPostingHist>();
  ASSERT_NE(hist, nullptr);
  // Each pair is the title on the grid's band, then the screen name used for output. The first
  // ledger carries no number; the others carry 2 and 3.
  const std::pair<const char*, const char*> outputs[3] = {{"Ledger Posting History", "LedgerPostingHistory"},
                                                          {"Ledger2 Posting History", "Ledger2PostingHistory"},
                                                          {"Ledger3 Posting History", "Ledger3PostingHistory"}};
  // Settings forms pile up during the loop, one for each click on customise, so the last entry is
  // the one just opened.
  auto settingsGrids = [hist] {
    std::vector<ui::TDBGrid*> grids;
    for (int i = 0; i < hist->ComponentCount(); ++i)
      if (auto* settings = dynamic_cast<coreui::TFrmGridSettingsLimited*>(hist->Components(i)))
        grids.push_back(settings->Grid());
    return grids;
  };
  for (int tab = 0; tab < 3; ++tab) {
    hist->PageControl1->SetActivePage(hist->Tabs[tab]);
    hist->PageControl1Change();
    hist->bbnPrintListClick();
    coreui::DmModule().mnuOutputPopup->CloseUp();
    // Printing follows the active tab, whereas customise further down opens the first ledger's
    // grid whichever tab is active.
    EXPECT_EQ(core::GridOutputGrid.Get(), hist->Grids[tab]) << tab;
    EXPECT_EQ(core::GridOutputScreenName, outputs[tab].second);
    EXPECT_EQ(hist->Grids[tab]->Bands(0).Caption, outputs[tab].first);
    hist->nfbtnCustomiseClick();
    EXPECT_EQ(settingsGrids().back(), hist->Grids[0]) << tab;
  }
}

TEST_F(BatchHistory, TheMenuEntryOpensTheScreen) {
  Setup("M");
  InstallLedgerCommands();
  // The lookup works on registered commands, so InstallLedgerCommands has to run first. The
  // command is then called with a null argument and must not depend on it.
  const shell::TMenuCommand* command = shell::FindMenuCommand("PostingHistory1");
  ASSERT_NE(command, nullptr);
  (*command)(nullptr);
  EXPECT_NE(coreui::TVyxForm::FindInstance<TfrmLedgerPostingHist>(), nullptr);
}

TEST_F(BatchHistory, TheReportStartsTheRunnerWithTheBatchAndSaysSoWithoutIt) {
  Setup("M");
  Batch(900, 1, "Posted", 1);
  ShowBatchHistory();
  auto* hist = coreui::TVyxForm::FindInstance<TfrmLedgerPostingHist>();
  ASSERT_NE(hist, nullptr);
  {
    testing_support::StandInReportRunner runner;
    hist->btnReportClick();
    // The order of the arguments matters: token, server, report name, batch. The batch is seeded
    // as a floating-point number but has to arrive as "900", without decimals.
    EXPECT_EQ(runner.Args(), (std::vector<std::string>{shell::ReportRunnerToken(), shell::ReportServerName(),
                                                       "GLPESUMM", "900"}));
  }
  testing_support::TScriptedDialogs dialogs;
  // Sends error boxes to the scripted dialogs so that the expectation can see them. The previous
  // handler is kept and put back at the end of the test.
  const core::TErrorBoxHandler saved = core::UseDialogsForErrorBox();
  dialogs.Expect(ui::TMsgDlgType::mtError, "does not exist, so the report cannot be printed.", ui::mrOk);
  hist->btnReportClick();  // no brulrpt
  core::SetErrorBoxHandler(saved);
}

}  // namespace
