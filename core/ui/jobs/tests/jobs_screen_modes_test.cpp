/*
 * Tests the switch between the three job lists and the layout text of the same form. A form
 * subclass counts the calls it gets and supplies job type and dimension setting from plain fields,
 * while the shell gate's callbacks read the fixture's start-up mode and a map of saved filter
 * defaults. Most checks apply a mode and then read captions, tabs and boxes back from the form.
 * The gate and the current mode are shared by the program, so they are reset around each test.
 */
#include "core/ui/jobs/jobs_screen_modes.h"

#include <gtest/gtest.h>

#include <map>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/jobs/jobs_layout_text.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

// Counts the calls that ApplyJobModeCaptions makes and lets a test choose what the layout text
// reads from the form.
class TTestJobsForm : public TfrmJobsBase {
 public:
  int searches = 0, labelChanges = 0, statusBarWrites = 0;
  std::string jobType, useDims = "F";
  void ChangeLabels() override { ++labelChanges; }
  void nfbSearchClick() override { ++searches; }
  void ShowJobInStatusBar(bool) override { ++statusBarWrites; }
  std::string ShownJobType() const override { return jobType; }
  std::string UseDimsValue() const override { return useDims; }
};

class JobsScreenModesTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    saved_ = core::ShellGate();
    core::ShellGate().isBetaBuild = false;
    core::ShellGate().getStartupMode = [this] { return startupMode; };
    core::ShellGate().showScreenNotAvailable = [this] { ++notAvailable; };
    // A user's saved filter defaults: what was stored is given back; unknown filters are stored on first use.
    core::ShellGate().getUserFilterDefault = [this](const std::string& key, const std::string& filter, bool def) {
      // emplace leaves an existing entry alone, so a value that a test puts into saved beforehand
      // wins over the default passed in.
      auto [it, added] = saved.emplace(key + "/" + filter, def);
      return it->second;
    };
    core::CurrentJobListMode.clear();
    form = std::make_unique<TTestJobsForm>();
  }
  void TearDown() override {
    // The form goes first, while the gate callbacks and the database it was made with are still in
    // place.
    form.reset();
    core::ShellGate() = saved_;
    core::CurrentJobListMode.clear();
    DbTest::TearDown();
  }
  // Left positions of the visible controls in panel order. With boxes false it returns every
  // visible control that is not a check box, so the label check counts on the panel holding just
  // boxes and labels.
  std::vector<int> Lefts(bool boxes) {
    std::vector<int> lefts;
    for (int i = 0; i < form->PStatus->ControlCount(); ++i) {
      ui::TControl* c = form->PStatus->Controls(i);
      if (c->Visible() && (dynamic_cast<ui::TCheckBox*>(c) != nullptr) == boxes) lefts.push_back(c->Left());
    }
    return lefts;
  }
  std::unique_ptr<TTestJobsForm> form;
  int startupMode = 2, notAvailable = 0;
  std::map<std::string, bool> saved;

 private:
  core::TShellGate saved_;
};

TEST_F(JobsScreenModesTest, MakeJobsShowsFourStatusesAtTheirPlaces) {
  EXPECT_TRUE(ApplyJobModeCaptions("MakeJobs"));
  EXPECT_EQ(core::CurrentJobListMode, "MakeJobs");
  // Four shown statuses at 22 + 56 * n for n from 0 to 3; the labels follow the same steps from 9.
  EXPECT_EQ(Lefts(true), (std::vector<int>{22, 78, 134, 190}));
  EXPECT_EQ(Lefts(false), (std::vector<int>{9, 65, 121, 177}));
  EXPECT_TRUE(form->dbcNew->Visible());
  EXPECT_FALSE(form->dbcTemplate->Visible());
  EXPECT_FALSE(form->dbcQuoted->Checked());  // hidden boxes are unchecked, whatever their default
  EXPECT_TRUE(form->dbcReleased->Checked());
  // CLOSED is shown in this mode, but its default is off.
  EXPECT_FALSE(form->dbcClosed->Checked());
  EXPECT_EQ(form->dbgJobsColumn2->Caption(), "Job Name");
  EXPECT_EQ(form->dbgJobsColumn1->Caption(), "Job No");
  EXPECT_EQ(form->dbgJobs->Bands(0).Caption, "Job List");
  EXPECT_EQ(form->bbnAdd->Caption(), "&New Job");
  EXPECT_FALSE(form->btnInvoice->Visible());
  EXPECT_FALSE(form->tbsInvoice->TabVisible());
  EXPECT_FALSE(form->cboStatus->Enabled());
  // NEW, RELEASED, FINISHED and CLOSED.
  EXPECT_EQ(form->cboStatus->Items().Count(), 4);
  EXPECT_TRUE(form->dbgJobsColumn15->Visible());
  EXPECT_FALSE(form->dbgJobsPONUMBER->Visible());
  EXPECT_EQ(form->nfBtn2->Caption(), "Traveler");
  EXPECT_EQ(form->labelChanges, 1);
  EXPECT_EQ(form->searches, 1);
  // Eight entries, although four boxes are shown: hidden statuses are looked up too.
  EXPECT_EQ(saved.size(), 8u);  // the user's defaults were stored under JOBSMAKE
  EXPECT_EQ(saved.count("JOBSMAKE/RELEASED"), 1u);
}

TEST_F(JobsScreenModesTest, SalesOrdersKeepTheUsersSavedChoices) {
  // Both saved values are the opposite of the table's, where CLOSED is off and ORDERED is on, so
  // the results below can only come from the saved ones. INVOICED has no saved value and takes the
  // table's True.
  saved["JOBSSALES/CLOSED"] = true;
  saved["JOBSSALES/ORDERED"] = false;
  EXPECT_TRUE(ApplyJobModeCaptions("SalesJobs"));
  EXPECT_TRUE(form->dbcClosed->Checked());
  EXPECT_FALSE(form->dbcOrdered->Checked());
  EXPECT_TRUE(form->dbcInvoiced->Checked());
  EXPECT_FALSE(form->dbcNew->Enabled());
  // Template, Ordered, Finished, Invoiced and Closed.
  EXPECT_EQ(Lefts(true).size(), 5u);
  EXPECT_EQ(form->lblStatusCaption->Caption(), "Click on each status to be displayed in the Sales List");
  EXPECT_EQ(form->dbgJobsColumn2->Caption(), "Description");
  EXPECT_EQ(form->Label108->Caption(), "Promise Date");
  EXPECT_TRUE(form->tbsInvoice->TabVisible());
  EXPECT_FALSE(form->tbsQuote->TabVisible());
  EXPECT_FALSE(form->nfBtn2->Visible());
  EXPECT_EQ(form->dbgJobs->Hint(), "Click on the List header panel to filter on Orders can be Picked");
  EXPECT_EQ(form->PopupDocuments->Items()->Items(0)->Caption(), "Pick List");
}

TEST_F(JobsScreenModesTest, QuotesNeedTheWizardDoneAndOtherTextsKeepTheMode) {
  // One below what quotes require.
  startupMode = 1;
  EXPECT_FALSE(ApplyJobModeCaptions("QuoteJobs"));
  EXPECT_EQ(notAvailable, 1);
  // The mode is stored and the form switched before availability is judged, so the refusal does
  // not undo them.
  EXPECT_EQ(core::CurrentJobListMode, "QuoteJobs");
  EXPECT_FALSE(form->btnLink->Enabled());
  EXPECT_FALSE(form->jobbtnpnl->Visible());
  EXPECT_EQ(form->btnOrderAck->Caption(), "Convert");
  // Hiding the frames leaves the list's own buttons in reach.
  for (ui::TButton* b : {form->bbnAdd, form->bbnDelete, form->bbnCopy, form->btnOrderAck})
    EXPECT_TRUE(b->Visible() && b->Parent() == form->Panel3) << b->Name();
  EXPECT_EQ(form->bbnAdd->Caption(), "&New Quote");
  // A beta build passes with start-up mode still at 1.
  core::ShellGate().isBetaBuild = true;
  EXPECT_TRUE(ApplyJobModeCaptions("QuoteJobs"));
  core::ShellGate().isBetaBuild = false;

  // Set back to zero to show that an unknown mode skips the part that calls ChangeLabels.
  form->labelChanges = 0;
  EXPECT_TRUE(ApplyJobModeCaptions("Other"));
  EXPECT_EQ(core::CurrentJobListMode, "QuoteJobs");
  EXPECT_EQ(form->labelChanges, 0);
  // QuoteJobs had disabled the link button and hidden column 15; the baseline restores both even
  // for an unknown mode.
  EXPECT_TRUE(form->btnLink->Enabled());
  EXPECT_TRUE(form->dbgJobsColumn15->Visible());
  EnableJobAddButtons("Other");
  EXPECT_FALSE(form->bbnAdd->Enabled());
  EnableJobAddButtons("SalesJobs");
  EXPECT_TRUE(form->bbnCopy->Enabled());
}

TEST_F(JobsScreenModesTest, TheQuoteLetterIsAHeaderPageAndTheListComesFirst) {
  ASSERT_EQ(form->tnJobs->Pages(0), form->tbsList);
  EXPECT_EQ(form->tbsQuote->PageControl(), form->pgHead);
  EXPECT_EQ(form->tbsInvoice->PageControl(), form->tnJobs);
  struct TCase {
    const char* mode;
    bool quoteLetter, invoicing;
  } cases[] = {{"MakeJobs", false, false}, {"SalesJobs", false, true}, {"QuoteJobs", true, false}};
  // One form goes through the modes in turn, so a tab hidden by one mode must come back when a
  // later one needs it.
  for (const TCase& c : cases) {
    ASSERT_TRUE(ApplyJobModeCaptions(c.mode));
    EXPECT_TRUE(form->tbsList->TabVisible()) << c.mode;
    EXPECT_EQ(form->tbsQuote->TabVisible(), c.quoteLetter) << c.mode;
    EXPECT_EQ(form->tbsInvoice->TabVisible(), c.invoicing) << c.mode;
  }
}

TEST(JobStatusList, StatusesOfEachMode) {
  ui::TItems items;
  FillJobStatusList("QuoteJobs", items, false);
  EXPECT_EQ(items.Text(), "QUOTED\r\nCLOSED\r\n");
  // The mode is ignored here, and the two quote statuses from the call before are gone.
  FillJobStatusList("SalesJobs", items, true);
  EXPECT_EQ(items.Text(), "TEMPLATE\r\n");
  FillJobStatusList("Nothing", items, false);
  EXPECT_EQ(items.Count(), 0);
}

TEST_F(JobsScreenModesTest, LayoutTextShowsOnlyWhatSaysTrue) {
  auto* qty = form->dbJobDetl->CreateColumn("QTY", "Qty", "dbJobDetlQTY");
  auto* width = form->dbJobDetl->CreateColumn("QWIDTH", "Width", "dbJobDetlQWIDTH");
  auto* length = form->dbJobDetl->CreateColumn("QLENGTH", "Length", "dbJobDetlQLENGTH");
  qty->SetVisible(false);
  BuildJobsGridColumnConfig();
  // Width and length are missing because the default text works out their lines itself.
  EXPECT_EQ(RecordedJobsColumnConfig(), "dbJobDetlQTY;False;\r");

  std::string text;
  GetDefaultJobsScreenConfig(text);
  // The name has 18 characters, ";True;" adds 6 and the carriage return 1, which makes 25.
  EXPECT_EQ(text.substr(0, 25), "Taxandservicepanel;True;\r");
  // The recorded QTY line sits between the fixed JOBNO line and the computed stage lines.
  EXPECT_NE(text.find("dbJobDetlJOBNO;False;\rdbJobDetlQTY;False;\rdbJobDetlStage;False;\r"), std::string::npos);
  EXPECT_NE(text.find("dbJobDetlQLENGTH;False;\rdbJobDetlQWIDTH;False;\rdbJobDetlCONSTANT;False;\r"),
            std::string::npos);
  // Shown again first, so that only the applied text can hide it.
  qty->SetVisible(true);
  ApplyJobsScreenConfig(text);
  EXPECT_FALSE(qty->Visible());
  EXPECT_FALSE(width->Visible());
  EXPECT_FALSE(length->Visible());
  EXPECT_TRUE(form->profitPanel->Visible());

  // Lower-case "false" hides because anything but "True" does, and the unknown name is skipped
  // without stopping the line after it.
  ApplyJobsScreenConfig("profitPanel;false;\rNoSuchThing;True;\rdbJobDetlQWIDTH;True;\r");
  EXPECT_FALSE(form->profitPanel->Visible());
  EXPECT_TRUE(width->Visible());

  form->useDims = "T";
  // A job type that uses stages turns the stage lines to True, as the "T" above does for the
  // dimension lines.
  Company().Execute("INSERT INTO JOBTYPE (JOBTYPE, USESTAGE) VALUES ('STAGED', 'T')");
  form->jobType = "STAGED";
  GetDefaultJobsScreenConfig(text);
  EXPECT_NE(text.find("dbJobDetlQLENGTH;True;"), std::string::npos);
  EXPECT_NE(text.find("dbJobDetlStage;True;\rdbJobDetlStageWC;True;\r"), std::string::npos);
}

}  // namespace
