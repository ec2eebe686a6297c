/*
 * Drives the job inquiry window through its entry point ShowForJob, which takes a job number and a
 * page number, and checks what the window then shows. The window is a single shared instance: a
 * second call reuses it with another job or page, and a failed first call leaves none behind. The
 * tests seed the database, open the window, then read its tabs, frames and datasets directly.
 * Expected dialogs and modal answers are scripted before the call that raises them. Hooks and menu
 * commands are global, so the tests that install them remove them again.
 */
#include "areas/jobs/inquiry/job_inquiry.h"

#include <gtest/gtest.h>

#include "areas/jobs/inquiry/job_audit_inq.h"
#include "areas/jobs/inquiry/job_inq_frames.h"
#include "areas/jobs/job_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/tests/codes_fixture.h"
#include "core/data/tests/regi_login_fixture.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/job_lookups.h"
#include "testing/ui/ui_script.h"

using namespace jobs;
using testing_support::TScriptedDialogs;

namespace {

// Seeds three jobs that differ in what the inquiry makes of them: J1 is released and has one
// routing stage, J2 is finished, and S1 is a sales order, which the inquiry rejects.
class JobInquiryTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    Job("J1", "RELEASED");
    Job("J2", "FINISHED");
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('S1', 'Order', 'SO', 'NEW')");
    Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, ORDERQTY) VALUES (1, 'J1', '10-CUT', 'F', 4)");
  }
  void TearDown() override {
    // The instance is global and would carry its loaded job and page into the next test. It is
    // null where a test expected a refusal or closed the window itself.
    if (TFrmJobInq::Instance()) TFrmJobInq::Instance()->Free();
    CodesTest::TearDown();
  }
  // Adds a make job together with its primary output line. Both are needed, because a make job
  // without that line passes the lookup but fails when its header is loaded.
  void Job(const std::string& jobNo, const std::string& status) {
    Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES (?, ?, 'MAKE', ?)",
         {jobNo, "Job " + jobNo, status});
    // The key is derived from the rows already there: the first job gets 0 + 100 = 100, the second
    // 101. It stays unique as long as no line is deleted between calls.
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, INOUT, PRIMOUT, QTY) VALUES ((SELECT COUNT(*) + 100 "
         "FROM JOBDETL), ?, 1, 'GEAR', 'Output', 'T', 4)",
         {jobNo});
  }
  // Call this only after ShowForJob has opened the window.
  TFrmJobInq& Inquiry() {
    EXPECT_NE(TFrmJobInq::Instance(), nullptr);
    return *TFrmJobInq::Instance();
  }
};

TEST_F(JobInquiryTest, AJobOpensOnStatusRoutingAndWipBalanceShowsOnlyWhenFinishedOrClosed) {
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J1", 0));
  TFrmJobInq& inq = Inquiry();
  EXPECT_TRUE(inq.Visible());
  EXPECT_EQ(inq.edtJobName->Text(), "Job J1");
  EXPECT_EQ(inq.Caption(), "Job Inquiry") << "the job is shown in its edit, not in the caption";
  EXPECT_EQ(inq.edtLookupJob->ButtonCount(), 1);
  EXPECT_EQ(inq.pgcStatusCosts->ActivePage(), inq.tsStatus);
  EXPECT_EQ(inq.pgcStatus->ActivePage(), inq.tsRouting);
  EXPECT_FALSE(inq.tsWipBalance->TabVisible());
  EXPECT_TRUE(inq.tsDocuments->TabVisible());
  // The documents grid takes the document list's own columns, its keys hidden.
  std::vector<std::string> shown;
  // Captions are gathered in grid order, so the comparison fixes the sequence of the visible
  // columns as well as their set.
  for (int i = 0; i < inq.gridJobDocs->ColumnCount(); ++i)
    if (inq.gridJobDocs->Columns(i)->Visible()) shown.push_back(inq.gridJobDocs->Columns(i)->Caption());
  EXPECT_EQ(shown, (std::vector<std::string>{"Description", "Doc Source", "File Location", "Doc From"}));
  // The cast checks which frame the routing page hosts; its single record is the 10-CUT stage from
  // the fixture.
  auto* routing = dynamic_cast<TJobStagesStatusSubLaborFrm*>(inq.CurrentFrame());
  ASSERT_NE(routing, nullptr);
  EXPECT_EQ(routing->GetJobNo(), "J1");
  EXPECT_EQ(routing->Query().RecordCount(), 1);
  // Page 10 is the WIP balance, which can be selected here because J2 is finished.
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J2", 10));
  EXPECT_EQ(&Inquiry(), &inq);  // one inquiry
  EXPECT_TRUE(inq.tsWipBalance->TabVisible());
  EXPECT_EQ(inq.pgcCosts->ActivePage(), inq.tsWipBalance);
  EXPECT_NE(dynamic_cast<TJobWipBalanceFrm*>(inq.CurrentFrame()), nullptr);
  // Page 0 would keep the current page, but that page is the WIP balance, whose tab has to
  // disappear again for the released J1.
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J1", 0));
  EXPECT_FALSE(inq.tsWipBalance->TabVisible());
}

TEST_F(JobInquiryTest, PageZeroKeepsThePageAndOneSelectsStatusRouting) {
  // Page 8 lies on the costs side, so the later calls can show whether the page was kept or
  // changed.
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J1", 8));
  TFrmJobInq& inq = Inquiry();
  EXPECT_EQ(inq.pgcStatusCosts->ActivePage(), inq.tsCosts);
  EXPECT_EQ(inq.pgcCosts->ActivePage(), inq.tsCostJobLines);
  ASSERT_TRUE(TFrmJobInq::ShowForJob("", 0));  // the loaded job again, same page
  EXPECT_EQ(inq.pgcCosts->ActivePage(), inq.tsCostJobLines);
  EXPECT_EQ(inq.LoadedJobNo(), "J1");
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J1", 1));
  EXPECT_EQ(inq.pgcStatusCosts->ActivePage(), inq.tsStatus);
  EXPECT_EQ(inq.pgcStatus->ActivePage(), inq.tsRouting);
  // A hidden tab is not selected.
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J1", 10));
  // J1 is released, so page 10 has no visible tab and the selection stays on the status side where
  // page 1 had put it.
  EXPECT_EQ(inq.pgcStatusCosts->ActivePage(), inq.tsStatus);
}

TEST_F(JobInquiryTest, ANumberThatIsNoJobWarnsAndFreesAFreshInquiry) {
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'NOPE' is not a valid Job No.", ui::mrOk);
  EXPECT_FALSE(TFrmJobInq::ShowForJob("NOPE", 0));
  EXPECT_EQ(TFrmJobInq::Instance(), nullptr);
}

TEST_F(JobInquiryTest, AJobThatIsNoMakeJobRaisesAndLeavesNoInquiry) {
  // The lookup knows only make jobs; a sales order is not valid either.
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - 'S1' is not a valid Job No.", ui::mrOk);
  EXPECT_FALSE(TFrmJobInq::ShowForJob("S1", 0));
  EXPECT_EQ(TFrmJobInq::Instance(), nullptr);
  // A make job without a primary output passes the lookup but has no header.
  Exec("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS) VALUES ('J3', 'Bare', 'MAKE', 'NEW')");
  // A try block rather than a plain throw check, because the message text is compared too. The
  // recorded failure covers the case where nothing is thrown.
  try {
    TFrmJobInq::ShowForJob("J3", 0);
    ADD_FAILURE() << "no error";
  } catch (const base::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Warning - 'J3' is not a valid Job No.");
  }
  EXPECT_EQ(TFrmJobInq::Instance(), nullptr);
}

TEST_F(JobInquiryTest, WithoutAnyJobTheLookupAsksAndCancellingClosesAFreshInquiry) {
  testing_support::TModalScript modal;
  // Cancelling the lookup leaves the inquiry without a job, so the call returns false. The count
  // below proves that the lookup was asked once.
  modal.On<coreui::TFrmPopDrpMakeLook>([](coreui::TFrmPopDrpMakeLook& lookup) { lookup.SetModalResult(ui::mrCancel); });
  EXPECT_FALSE(TFrmJobInq::ShowForJob("", 0));
  EXPECT_EQ(modal.Shown().size(), 1u);
  EXPECT_EQ(TFrmJobInq::Instance(), nullptr);
}

TEST_F(JobInquiryTest, ReturningToTheWindowReloadsTheHeaderAndTheCurrentPage) {
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J1", 0));
  TFrmJobInq& inq = Inquiry();
  // Both changes are made behind the open window, one for the header and one for the routing page,
  // so each reload can be seen separately.
  Exec("UPDATE JOBS SET JOBNAME = 'Renamed' WHERE JOBNO = 'J1'");
  Exec("INSERT INTO STAGE (REFNO, JOBNO, STAGE, ISOUTSIDE, ORDERQTY) VALUES (2, 'J1', '20-WELD', 'F', 4)");
  inq.FormActivate();  // no deactivation before: nothing reloads
  EXPECT_EQ(inq.edtJobName->Text(), "Job J1");
  // Deactivation is what arms the reload; the next activation then reads the new name and both
  // stages, 10-CUT and 20-WELD.
  inq.FormDeactivate();
  inq.FormActivate();
  EXPECT_EQ(inq.edtJobName->Text(), "Renamed");
  auto* routing = dynamic_cast<TJobNoFrm*>(inq.CurrentFrame());
  ASSERT_NE(routing, nullptr);
  EXPECT_EQ(routing->Query().RecordCount(), 2);
}

TEST_F(JobInquiryTest, TheEventsLogHoldsTheJobsEventsAndClosingFreesThemOnce) {
  Exec("INSERT INTO UNAMES (UNAM_UNIQNO, USERNAME, FIRSTNAME, LASTNAME) VALUES (501, 'ANNA', 'Anna', 'Berg')");
  Exec("INSERT INTO JOBAUDIT (JOBAUDIT_ID, JOBAUDIT_EVENTID, JOBAUDIT_TIME, JOBAUDIT_JOBNO, JOBAUDIT_USERID) VALUES "
       "(1, 2, '2026/01/02 10:00:00', 'J1', 501)");
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J1", 0));
  TFrmJobInq& inq = Inquiry();
  ASSERT_NE(inq.Events(), nullptr);
  // The grid belongs to the events window but is parented on the inquiry's tab, so loading another
  // job must swap it rather than add a second one.
  EXPECT_EQ(inq.Events()->gridAudit->Parent(), inq.tsEventsLog);
  EXPECT_EQ(inq.Events()->memAudit.RecordCount(), 1);
  TFrmJobInq::ShowForJob("J2", 0);
  EXPECT_EQ(inq.Events()->JobNo(), "J2");
  EXPECT_EQ(inq.tsEventsLog->ControlCount(), 1);  // the previous list went home with its window
  inq.Close();
  // Messages are processed before the check so that a release queued by closing can take place.
  ui::Application().ProcessMessages();
  EXPECT_EQ(TFrmJobInq::Instance(), nullptr);
}

TEST_F(JobInquiryTest, TheLauncherAndAFramesButtonOpenTheInquiryAtTheirPage) {
  jobs::InstallJobCommands();
  EXPECT_NE(shell::FindMenuCommand("JobInquiry1"), nullptr);
  EXPECT_TRUE(coreui::TVyxFormLinker::ShowJobInquiry("J1"));
  ASSERT_NE(TFrmJobInq::Instance(), nullptr);
  EXPECT_EQ(Inquiry().LoadedJobNo(), "J1");
  // The cost frame's "Job Inquiry" button opens its own page.
  auto* frame = ui::Create<TJobInputsCostsFrm>(nullptr);
  frame->SetJobNo("J2");
  frame->OpenJobInquiry();
  frame->Free();
  EXPECT_EQ(Inquiry().LoadedJobNo(), "J2");
  EXPECT_EQ(Inquiry().pgcCosts->ActivePage(), Inquiry().tsCostJobLines);
  // The link, the callback and the menu commands outlive the test unless they are taken out here.
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::JobInquiry);
  jobs::SetOpenJobInquiry({});
  shell::ClearMenuCommands();
}

TEST_F(JobInquiryTest, OutputSendsTheFramesGridWithItsTitleLeavingTheStockStatusColumnOut) {
  // The output window keeps its layouts in the registry of the system database.
  core_test::TConnectedSysDB sys(Dbs());
  ASSERT_TRUE(sys.Connected);
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J1", 2));
  TFrmJobInq& inq = Inquiry();
  std::vector<std::string> seen;
  // The hook is static and captures locals by reference, so it is cleared before the test ends.
  coreui::TFrmGridOutput::OnPrepared() = [&](coreui::TFrmGridOutput& output) {
    // The excluded list may be absent, so it is tested before it is searched; an index of 0 or
    // more means the field is left out.
    const bool excluded = output.ExcludedFields && output.ExcludedFields->IndexOf("STOCK_STATUS_BTN_IDX") >= 0;
    seen.push_back(output.ReportTitle() + (excluded ? " without button" : ""));
  };
  testing_support::TModalScript modal;
  modal.On<coreui::TFrmGridOutput>([](coreui::TFrmGridOutput& output) { output.SetModalResult(ui::mrCancel); });
  inq.btnOutputClick();
  ASSERT_TRUE(TFrmJobInq::ShowForJob("J1", 1));
  inq.btnOutputClick();
  inq.pgcStatus->SetActivePage(inq.tsEventsLog);
  inq.btnOutputClick();  // nothing on the event page
  coreui::TFrmGridOutput::OnPrepared() = nullptr;
  // Three clicks give two entries, because the event page opens no output.
  EXPECT_EQ(seen, (std::vector<std::string>{"Job Input Status without button", "Job Routings Status"}));
}

}  // namespace
