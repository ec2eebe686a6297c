/*
 * Exercises the work-centre scheduling screen against a database, from the list of centres through
 * the schedule of one centre to its pop-ups, links and printed labour lines. Most tests seed the
 * same small shop, open the screen on a centre, make a job's row current and then act on it.
 * Changes to status, machine and capacity are read back with SQL, because the screen writes them
 * at once. Queue and load figures are hours divided by the centre's daily hours, so expected
 * values can be worked out from the seeded sequences.
 */
#include "areas/mrp/schedule/work_centre_schedule.h"

#include <gtest/gtest.h>

#include "areas/mrp/mrp_images.h"
#include "core/data/modules/vyx_utils.h"

#include "areas/mrp/calendar/rem_job_days_screens.h"
#include "areas/mrp/schedule/hours_popup.h"
#include "areas/mrp/schedule/link_menu.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/mrp/tests/mat_alloc_fixture.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/format_float.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using mrp::TfrmWorkCentreScheduling;
using testing_support::TScriptedDialogs;

namespace {

// Adds to the database fixture the handling of open screens and of the error box, both of which
// belong to the whole program.
class WorkCentreScheduleTest : public mat_alloc_test::MatAllocDbTest {
 protected:
  void SetUp() override {
    MatAllocDbTest::SetUp();
    // Sends error boxes through the dialogs that the tests script, and keeps the previous handler
    // for TearDown.
    previousErrorBox_ = core::UseDialogsForErrorBox();
  }
  // The screens go first, while the database they were opened on is still there.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::SetErrorBoxHandler(previousErrorBox_);
    MatAllocDbTest::TearDown();
  }
  // MILL feeds PAINT, whose queue is watched and has no room (no buffer days). R1 is ready at MILL, R2 has
  // started there, N1 is a new job.
  void Shop() {
    // The last two figures of a sequence are its hours. The queue at PAINT is R2's 4 + 4, one full
    // day, which is already more than the 0 buffer days allowed.
    WorkCentre("MILL", 8);
    WorkCentre("PAINT", 8);
    Exec("UPDATE WORKCENTER SET WC_QCONTROL = 'T', BUFFERDAYS = 0 WHERE WORKCENTERNAME = 'PAINT'");
    Job("R1", "MK", "RELEASED", 0, 10, 20);
    Sequence("R1", "10", "MILL", "Ready", 1, 2);
    Sequence("R1", "20", "PAINT", "Open", 1, 1);
    Job("R2", "MK", "RELEASED", 0, 12, 20);
    Sequence("R2", "10", "MILL", "Started", 1, 1);
    Sequence("R2", "20", "PAINT", "Ready", 4, 4);
    Job("N1", "MK", "NEW", 0, 10);
    Sequence("N1", "10", "MILL", "New", 1, 1);
  }
  // The screen is a single instance owned by the application, so the reference stays good until
  // the test frees it or TearDown does. ASSERT cannot be used in a function that returns a value,
  // hence the EXPECTs.
  TfrmWorkCentreScheduling& OpenOn(const std::string& wc) {
    TfrmWorkCentreScheduling::ShowWorkCentreSchedule();
    TfrmWorkCentreScheduling* f = TfrmWorkCentreScheduling::Instance();
    EXPECT_NE(f, nullptr);
    EXPECT_TRUE(f->SelectWorkCentre(wc));
    return *f;
  }
  // Gives "SortNo JobNo Print" for each row in the order shown. It leaves the cursor at the end,
  // so a test that acts on a row calls Go afterwards.
  static std::string Rows(TfrmWorkCentreScheduling& f) {
    std::string text;
    for (f.mdSchedule.First(); !f.mdSchedule.Eof(); f.mdSchedule.Next())
      text += (text.empty() ? "" : ";") + f.mdSchedule.FieldByName("SortNo").AsString() + " " +
              f.mdSchedule.FieldByName("JobNo").AsString() + " " + f.mdSchedule.FieldByName("Print").AsString();
    return text;
  }
  // Marking, status changes and links act on the current row, so this comes before them.
  void Go(TfrmWorkCentreScheduling& f, const std::string& job) {
    ASSERT_TRUE(f.mdSchedule.Locate("JobNo", base::Variant(job)));
  }
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(WorkCentreScheduleTest, AReadySequenceWaitsWhenTheWatchedNextWorkCentreIsFullAStartedOneIsMarked) {
  Shop();
  TfrmWorkCentreScheduling& f = OpenOn("MILL");
  // The started sequence stands first and is already marked for printing; the ready and the new
  // one are not.
  EXPECT_EQ(Rows(f), "1 R2 T;2 R1 F;3 N1 F");
  Go(f, "N1");
  EXPECT_FALSE(f.CanEditPrint());
  // A new job's mark is refused outright, with no question to answer.
  EXPECT_FALSE(f.SetPrint(true));
  Go(f, "R1");
  {
    TScriptedDialogs dialogs;
    // R1 goes on to PAINT, whose queue is watched and full, so marking it needs the user's
    // consent.
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "does not have open capacity at this time.  Are you sure", ui::mrNo);
    EXPECT_FALSE(f.SetPrint(true));
  }
  // The No has to leave the stored mark alone, not just return false.
  EXPECT_EQ(f.mdSchedule.FieldByName("Print").AsString(), "F");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "subject to queue control", ui::mrYes);
    EXPECT_TRUE(f.SetPrint(true));
  }
  // A status filter change keeps the marks and the order; Refresh starts them afresh.
  f.chkNext->SetChecked(false);
  // R1's mark was confirmed by the user, so hiding or showing a status must not lose it.
  EXPECT_EQ(Rows(f), "1 R2 T;2 R1 T;3 N1 F");
  f.btnRefresh->Click();
  EXPECT_EQ(Rows(f), "1 R2 T;2 R1 F;3 N1 F");
}

TEST_F(WorkCentreScheduleTest, TheNextWorkCentrePanelShowsTheQueueThereOrSaysItIsTheLastSequence) {
  Shop();
  TfrmWorkCentreScheduling& f = OpenOn("MILL");
  Go(f, "R1");
  // Looks up the sequence that follows the current row's: for R1 that is 20 at PAINT.
  ASSERT_TRUE(f.ShowNextSequence());
  EXPECT_EQ(f.NextSequence->FieldByName("NEXTSEQ_WORKCENTERNAME").AsString(), "PAINT");
  EXPECT_EQ(f.NextSequence->FieldByName("NEXTSEQ_WC_QCONTROL").AsString(), "T");
  // R2's 20 waits ready at PAINT: 4 + 4 hours of 8 a day.
  EXPECT_DOUBLE_EQ(f.NextSequence->FieldByName("NEXTSEQ_WC_Q_TOT_DAYS").AsFloat(), 1);
  // The panel under the Next WC cell; PAINT's watched queue has no room, so its days are red.
  ASSERT_NE(f.NextSequencePanel, nullptr);
  EXPECT_TRUE(f.NextSequencePanel->Visible());
  std::string shown;
  // Captions and Values run in parallel, one pair for each line of the panel.
  for (size_t i = 0; i < f.NextSequencePanel->Values.size(); ++i)
    shown += f.NextSequencePanel->Captions[i]->Caption() + "=" + f.NextSequencePanel->Values[i]->Text() + ";";
  EXPECT_EQ(shown, "Sequence=20;Process ID=P-20;Work Center=PAINT;Buffer Days=0.00;Queue Days=1.00;");
  // The last value is the queue days, 1.00 against a buffer of 0.00.
  EXPECT_EQ(f.NextSequencePanel->Values.back()->Font().Color, ui::clRed);
  f.NextSequencePanel->Close();
  Go(f, "N1");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "This is the final sequence for this job.", ui::mrOk);
  // N1 has a single sequence, so there is nothing after it and no panel to show.
  EXPECT_FALSE(f.ShowNextSequence());
}

TEST_F(WorkCentreScheduleTest, ALabourNoticeReloadsOnlyForAListedJob) {
  Shop();
  Job("X1", "MK", "RELEASED", 0, 10);
  TfrmWorkCentreScheduling& f = OpenOn("MILL");
  // The counter shows whether a notice caused a reload, which the rows alone would not tell.
  const int loads = f.ScheduleLoads;
  coreui::GetMessengerSvc().PublishText(coreui::ptLabourPosted, "X1");
  // X1 has no sequence at MILL and is not listed, so its notice costs no reload.
  EXPECT_EQ(f.ScheduleLoads, loads);
  Go(f, "R1");
  coreui::GetMessengerSvc().PublishText(coreui::ptLabourPosted, "R1");
  EXPECT_EQ(f.ScheduleLoads, loads + 1);
  // After a reload the user must still stand on the same job.
  EXPECT_EQ(f.mdSchedule.FieldByName("JobNo").AsString(), "R1");
  // An issue of material reloads as a labour posting does, and R2 need not be the current row.
  coreui::GetMessengerSvc().PublishText(coreui::ptJobMaterialIssued, "R2");
  EXPECT_EQ(f.ScheduleLoads, loads + 2);
}

TEST_F(WorkCentreScheduleTest, AStatusChangeAndTheRecalculationCommitTogetherOrNotAtAll) {
  Shop();
  TfrmWorkCentreScheduling& f = OpenOn("MILL");
  Go(f, "R1");
  ASSERT_TRUE(f.ApplyStatusChange("-> Started"));
  // The T after the status is the manual flag: a status set by hand is stored together with that
  // mark.
  EXPECT_EQ(Text("select SATAUS || STAG_MANUAL_STATUS from STAGE where JOBNO = 'R1' and STAGE = '10'"), "StartedT");

  Exec("CREATE EXCEPTION E_RECALC_TEST 'recalculation refused'");
  // Replaces the recalculation with one that always fails, so the error comes after the new status
  // has been written but before the commit.
  Exec("ALTER PROCEDURE CALCJOBSTGSTATUS (JOBNO VARCHAR(10)) AS BEGIN EXCEPTION E_RECALC_TEST; END");
  Go(f, "R2");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "An unexpected error caused the update to fail.\r\n", ui::mrOk);
  EXPECT_FALSE(f.ApplyStatusChange("-> Ready"));
  // Both the status and the manual flag are as before, so the first write was rolled back with the
  // failed recalculation.
  EXPECT_EQ(Text("select SATAUS || STAG_MANUAL_STATUS from STAGE where JOBNO = 'R2' and STAGE = '10'"), "StartedF");
}

TEST_F(WorkCentreScheduleTest, TheStatusButtonAsksTheAllowedChangeAndAMachineIsWrittenAtOnce) {
  Shop();
  TfrmWorkCentreScheduling& f = OpenOn("MILL");
  Go(f, "R1");
  {
    TScriptedDialogs dialogs;
    // From Ready the change on offer is to Started, so the user confirms a step and does not pick
    // from a list.
    dialogs.ExpectAny("Change the status of this sequence to Started?", ui::mrNo);
    EXPECT_FALSE(f.AskStatusChange());
  }
  EXPECT_EQ(Text("select SATAUS from STAGE where JOBNO = 'R1' and STAGE = '10'"), "Ready");
  {
    TScriptedDialogs dialogs;
    dialogs.ExpectAny("Change the status of this sequence to Started?", ui::mrYes);
    EXPECT_TRUE(f.AskStatusChange());
  }
  EXPECT_EQ(Text("select SATAUS from STAGE where JOBNO = 'R1' and STAGE = '10'"), "Started");
  // The links open the job screens through the launcher; Job Labor reloads the schedule afterwards.
  std::string shownLabor;
  // Takes the place of the real labour screen and records what the link passes: job, mode and
  // sequence.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::JobLabor, [&](const coreui::TLinkArgs& a) {
    shownLabor = a.Key + "/" + std::to_string(a.Mode) + "/" + a.Sequence;
    return true;
  });
  Go(f, "R1");
  const int loads = f.ScheduleLoads;
  f.Links().Menu()->Items()->Find("Job Labor")->Click();
  // The handler refers to a local variable of this test, so it must be removed before the test
  // ends.
  coreui::TVyxFormLinker::Uninstall(coreui::TLinkTarget::JobLabor);
  EXPECT_EQ(shownLabor, "R1/1/10");
  // Labour may have been booked in the linked screen, so the schedule is loaded once more when it
  // returns.
  EXPECT_EQ(f.ScheduleLoads, loads + 1);
  // MILL has no machines yet, so there is nothing to choose and the column stays hidden.
  EXPECT_FALSE(f.grdSchedule->ColumnByFieldName("Machine")->Visible());
  Exec("INSERT INTO MACHINES (MACHINESID, WORKCENTERNAME) VALUES ('M1', 'MILL')");
  // The new machine is noticed once the list has been loaded and the centre selected again.
  f.LoadList();
  ASSERT_TRUE(f.SelectWorkCentre("MILL"));
  EXPECT_TRUE(f.grdSchedule->ColumnByFieldName("Machine")->Visible());
  Go(f, "R2");
  // Written to the stage at once, with no save step; an empty name below takes the machine off
  // again.
  f.SetMachine("M1");
  EXPECT_EQ(Text("select MACHINESID from STAGE where JOBNO = 'R2' and STAGE = '10'"), "M1");
  f.SetMachine("");
  EXPECT_EQ(Text("select MACHINESID from STAGE where JOBNO = 'R2' and STAGE = '10'"), "");
}

TEST_F(WorkCentreScheduleTest, TheDispatchListStampsTheWorkCentreAndTheInactiveChoiceIsKept) {
  Shop();
  Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_ACTIVE) VALUES ('OLD', 'F')");
  // The screen starts from this stored choice, so the inactive centre is missing from the list at
  // first.
  Exec("UPDATE SETUP SET SCP_INCL_INACTIVES = 'F'");
  TfrmWorkCentreScheduling& f = OpenOn("MILL");
  EXPECT_FALSE(f.mdList.Locate("WORKCENTERNAME", base::Variant("OLD")));
  f.DispatchList();
  // Printing the dispatch list leaves today's date on the centre it was printed for.
  EXPECT_EQ(Number("select count(*) from WORKCENTER where LASTPRINT = CURRENT_DATE and WORKCENTERNAME = 'MILL'"), 1);
  f.chkInclInactive->SetChecked(true);
  // Ticking the box has to reload the list at once, without a refresh by the user.
  EXPECT_TRUE(f.mdList.Locate("WORKCENTERNAME", base::Variant("OLD")));
  // The choice is written when the screen is freed, so the setting is read back only after that.
  f.Free();
  EXPECT_EQ(Text("select SCP_INCL_INACTIVES from SETUP"), "T");
}

// Days are hours divided by daily hours, and here the divisor is 0. The list shows 0 load days and
// the schedule leaves the job's days empty, instead of failing on the division.
TEST_F(WorkCentreScheduleTest, AWorkCentreWithoutDailyHoursShowsNoJobDaysAndNoLoadDays) {
  WorkCentre("LATHE", 0, 8);
  Job("R1", "MK", "RELEASED", 0, 10, 20);
  Sequence("R1", "10", "LATHE", "Ready", 2, 2);
  Sequence("R1", "20", "LATHE", "Open", 1, 1);
  // Opened without OpenOn, because the list is checked before a centre is chosen.
  TfrmWorkCentreScheduling::ShowWorkCentreSchedule();
  TfrmWorkCentreScheduling& f = *TfrmWorkCentreScheduling::Instance();
  ASSERT_TRUE(f.mdList.Locate("WORKCENTERNAME", base::Variant("LATHE")));
  EXPECT_DOUBLE_EQ(f.mdList.FieldByName("LOAD_DAYS").AsFloat(), 0);
  // Sequence 20 is still Open, and rows of that status are listed only when this box is ticked.
  f.chkOpen->SetChecked(true);
  ASSERT_TRUE(f.SelectWorkCentre("LATHE"));
  ASSERT_EQ(f.mdSchedule.RecordCount(), 2);
  for (f.mdSchedule.First(); !f.mdSchedule.Eof(); f.mdSchedule.Next()) {
    EXPECT_TRUE(f.mdSchedule.FieldByName("TotalDays").IsNull());
    // Both rows belong to one job, and only its lowest sequence counts as the first.
    EXPECT_EQ(f.mdSchedule.FieldByName("ISFIRSTSEQ").AsString(),
              f.mdSchedule.FieldByName("SeqStage").AsString() == "10" ? "T" : "F");
  }
}

TEST_F(WorkCentreScheduleTest, CapacityFiguresAreWrittenAtOnceAndANegativeBufferIsRefused) {
  Shop();
  TfrmWorkCentreScheduling& f = OpenOn("MILL");
  // Ready 1 + 2 and started 1 + 1 hours wait at MILL, 8 hours a day.
  EXPECT_DOUBLE_EQ(f.QueueHours, 5);
  // 5 / 8 = 0.625, shown to two decimals as 0.63.
  EXPECT_DOUBLE_EQ(f.QueueDays, 0.63);
  f.SetCapacity("THOURSDAY", 10);
  // The same 5 hours over a day of 10: the days are worked out again at once, without a reload.
  EXPECT_DOUBLE_EQ(f.QueueDays, 0.5);
  EXPECT_DOUBLE_EQ(Number("select THOURSDAY from WORKCENTER where WORKCENTERNAME = 'MILL'"), 10);
  try {
    f.SetCapacity("BUFFERDAYS", -1);
    // Reached only if the call did not throw.
    ADD_FAILURE();
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Buffer Days cannot be less than zero.");
  }
  // The check comes before the write, so the stored buffer is still 0.
  EXPECT_DOUBLE_EQ(Number("select BUFFERDAYS from WORKCENTER where WORKCENTERNAME = 'MILL'"), 0);
}

// Walks through the header from opening the screen to changing centres: first the list page, then
// MILL by double click, then PAINT from the drop-down, and MILL again by typing its name.
TEST_F(WorkCentreScheduleTest, TheScheduleHeaderShowsTheWorkCentresQueueCapacityAndLoad) {
  Shop();
  WorkCentre("LATHE", 8);  // nothing loaded: not offered by the work-centre edit
  TfrmWorkCentreScheduling::ShowWorkCentreSchedule();
  TfrmWorkCentreScheduling& f = *TfrmWorkCentreScheduling::Instance();
  EXPECT_EQ(f.pcMain->ActivePage(), f.tsList);
  // Each page's grid is headed by its band.
  ASSERT_EQ(f.grdList->BandCount(), 1);
  EXPECT_EQ(f.grdList->Bands(0).Caption, "Work Center Scheduling Opening List");
  ASSERT_EQ(f.grdSchedule->BandCount(), 1);
  EXPECT_EQ(f.grdSchedule->Bands(0).Caption, "Work Center Scheduling Seq-Stage Status");
  // Refresh and dispatch work on one centre's schedule, so they are not available while the list
  // is shown.
  EXPECT_FALSE(f.btnRefresh->Visible());
  EXPECT_FALSE(f.btnDispatch->Enabled());
  ASSERT_TRUE(f.mdList.Locate("WORKCENTERNAME", base::Variant("MILL")));
  // Goes the user's way, by a double click on the name, and not through SelectWorkCentre.
  f.grdList->UserDblClickCell(f.grdList->FocusedRow(), f.grdList->ColumnByFieldName("WORKCENTERNAME"));
  ASSERT_EQ(f.pcMain->ActivePage(), f.tsSchedule);
  EXPECT_TRUE(f.btnRefresh->Visible());
  EXPECT_TRUE(f.btnDispatch->Enabled());
  EXPECT_EQ(f.mdSchedule.RecordCount(), 3);
  EXPECT_EQ(f.edtWorkCenter->Text(), "MILL");
  EXPECT_EQ(f.edtWCDescript->Text(), "MILL centre");
  // Ready 1 + 2 and started 1 + 1 hours queue; the new job's 1 + 1 adds to the load: 7 hours, 8 a day.
  EXPECT_EQ(f.edtQueueHours->Text(), "5.00");
  EXPECT_EQ(f.edtQueueDays->Text(), "0.63");
  EXPECT_EQ(f.edtLoadHours->Text(), "7.00");
  EXPECT_EQ(f.edtLoadDays->Text(), "0.88");
  EXPECT_EQ(f.edtTHoursDay->Text(), "8.00");
  EXPECT_EQ(f.edtJHoursDay->Text(), "8.00");
  EXPECT_EQ(f.edtBufferDays->Text(), "0.00");
  EXPECT_FALSE(f.chkQControl->Checked());
  // Bold marks a watched queue, and MILL is not watched.
  EXPECT_FALSE(f.edtQueueDays->Font().Style & ui::fsBold);
  Go(f, "R1");
  // The status bar follows the current row.
  EXPECT_EQ(f.sbSchedule->Panels(0).Text, "Job No: R1");
  EXPECT_EQ(f.sbSchedule->Panels(1).Text, "Job Name: R1 name");
  EXPECT_TRUE(f.btnLinks->Enabled());

  // The edit offers the loaded work centres; choosing one shows its schedule. PAINT is watched and full.
  f.DropDownWorkCentres();
  ASSERT_NE(f.WorkCentrePicker, nullptr);
  std::string offered;
  for (f.mdPick.First(); !f.mdPick.Eof(); f.mdPick.Next())
    offered += f.mdPick.FieldByName("WORKCENTERNAME").AsString() + " " + f.mdPick.FieldByName("LOAD_DAYS").AsString() + ";";
  // MILL has 7 / 8 = 0.875 days, shown as 0.88. PAINT has R1's 1 + 1 and R2's 4 + 4, so 10 / 8 =
  // 1.25. LATHE has no load and is left out.
  EXPECT_EQ(offered, "MILL 0.88;PAINT 1.25;");
  ASSERT_TRUE(f.mdPick.Locate("WORKCENTERNAME", base::Variant("PAINT")));
  f.WorkCentrePicker->Accept();
  EXPECT_EQ(f.edtWorkCenter->Text(), "PAINT");
  EXPECT_EQ(f.mdSchedule.FieldByName("WORKCENTERNAME").AsString(), "PAINT");
  EXPECT_TRUE(f.chkQControl->Checked());
  EXPECT_TRUE(f.edtQueueDays->Font().Style & ui::fsBold);
  // Red needs both a watched queue and more queue days than buffer: here 1.00 against 0.00.
  EXPECT_EQ(f.edtQueueDays->Font().Color, ui::clRed);
  // Room in the buffer turns it green; a negative buffer is refused and the edit shows the stored figure.
  f.CapacityEdited("BUFFERDAYS", "5");
  EXPECT_DOUBLE_EQ(Number("select BUFFERDAYS from WORKCENTER where WORKCENTERNAME = 'PAINT'"), 5);
  EXPECT_EQ(f.edtBufferDays->Text(), "5.00");
  EXPECT_NE(f.edtQueueDays->Font().Color, ui::clRed);
  {
    TScriptedDialogs dialogs;
    // SetCapacity throws on a negative buffer; coming from the edit box, the same refusal has to
    // reach the user as a message.
    dialogs.ExpectAny("Buffer Days cannot be less than zero.", ui::mrOk);
    f.CapacityEdited("BUFFERDAYS", "-1");
  }
  EXPECT_EQ(f.edtBufferDays->Text(), "5.00");
  // Switching the watch off is stored at once and takes the bold from the queue days.
  f.chkQControl->UserClick();
  EXPECT_EQ(Text("select WC_QCONTROL from WORKCENTER where WORKCENTERNAME = 'PAINT'"), "F");
  EXPECT_FALSE(f.edtQueueDays->Font().Style & ui::fsBold);
  f.CapacityEdited("THOURSDAY", "4");
  EXPECT_DOUBLE_EQ(Number("select THOURSDAY from WORKCENTER where WORKCENTERNAME = 'PAINT'"), 4);
  EXPECT_EQ(f.edtLoadDays->Text(), "2.50");  // 10 hours of load, 4 a day
  // A name that is not listed is refused; a typed listed one moves there.
  EXPECT_FALSE(f.TypeWorkCentre("NOWHERE"));
  // After a refusal the box shows the current centre again, not the name that was typed.
  EXPECT_EQ(f.edtWorkCenter->Text(), "PAINT");
  // The case of the typed name does not matter; the box then shows the stored spelling.
  EXPECT_TRUE(f.TypeWorkCentre("mill"));
  EXPECT_EQ(f.edtWorkCenter->Text(), "MILL");
  EXPECT_EQ(f.mdSchedule.RecordCount(), 3);
}

TEST_F(WorkCentreScheduleTest, CancelUndoesATypedCapacityNotYetWrittenAndAnEmptiedBoxClearsTheFigure) {
  Shop();
  TfrmWorkCentreScheduling& f = OpenOn("PAINT");
  // Returns the stored figure, with a null turned into "blank", so that a cleared figure can be
  // told from a 0.
  auto stored = [&](const char* field) {
    return Text(std::string("select coalesce(cast(") + field +
                " as varchar(20)), 'blank') from WORKCENTER where WORKCENTERNAME = 'PAINT'");
  };
  EXPECT_FALSE(f.btnCancel->Enabled());
  // Typed and not yet left: Cancel brings the stored figure back, and leaving the box afterwards writes nothing.
  f.edtTHoursDay->SetFocus();
  // Typing alone writes nothing; the figure is stored when the box loses the focus. Until then
  // Cancel can take it back.
  f.edtTHoursDay->UserReplaceText("6");
  EXPECT_TRUE(f.btnCancel->Enabled());
  f.btnCancel->UserClick();
  EXPECT_EQ(f.edtTHoursDay->Text(), "8.00");
  EXPECT_FALSE(f.btnCancel->Enabled());
  // Leaves the box after Cancel. If the typed 6 were still pending, this would store it.
  f.edtBufferDays->SetFocus();
  EXPECT_DOUBLE_EQ(Number("select THOURSDAY from WORKCENTER where WORKCENTERNAME = 'PAINT'"), 8);
  // Emptied and left: the figure is cleared, not made 0.
  for (auto [box, field] : {std::pair{f.edtJHoursDay, "JHOURSDAY"}, std::pair{f.edtTHoursDay, "THOURSDAY"},
                            std::pair{f.edtBufferDays, "BUFFERDAYS"}}) {
    SCOPED_TRACE(field);
    box->SetFocus();
    box->UserReplaceText("");
    // Moving to a box that is not a capacity figure makes the emptied one write its value.
    f.edtWorkCenter->SetFocus();
    EXPECT_EQ(stored(field), "blank");
    EXPECT_EQ(box->Text(), "");
  }
  // The daily hours are now null, so there is nothing to divide by, and the load shows 0.00.
  EXPECT_EQ(f.edtLoadDays->Text(), "0.00");
}

TEST_F(WorkCentreScheduleTest, TotalLoadOpensTheLoadInquiryOfTheShownWorkCentre) {
  Shop();
  TfrmWorkCentreScheduling& f = OpenOn("PAINT");
  testing_support::TModalScript modal;
  std::string shown;
  int rows = 0;
  // Registered before the click, because the inquiry is modal; caption and row count are copied
  // out before it closes.
  modal.On<mrp::TfrmWorkCenterLoadInq>([&](mrp::TfrmWorkCenterLoadInq& inquiry) {
    shown = inquiry.Caption();
    rows = inquiry.grdLoad->DataRowCount();
    inquiry.btnClose->Click();
  });
  f.btnLoadInquiry->Click();
  EXPECT_EQ(shown, "Load Inquiry - PAINT");
  // PAINT has two sequences, R1's and R2's, both numbered 20.
  EXPECT_EQ(rows, 2);
}

// The pop-ups spell out a remaining figure as a sum. For setup that is 3 planned less 2 actual, so
// 1 hour. For labour it is 10 / (2 x 2.5) = 2 hours expected, less 0.5 actual, so 1.5.
TEST_F(WorkCentreScheduleTest, TheSetupAndLaborHoursCellsShowHowTheRemainingHoursAreMadeUp) {
  Shop();
  Exec("UPDATE STAGE SET SETUPHOURS = 3, LSETUPHOUR = 2, STARTQTY = 10, UTILIZATION = 2, PARTSHOUR = 2.5, "
       "LABORHOUR = 0.5 WHERE JOBNO = 'R1' AND STAGE = '10'");
  TfrmWorkCentreScheduling& f = OpenOn("MILL");
  Go(f, "R1");
  ui::TDBGrid& g = *f.grdSchedule;
  // Looks the pop-up up by name on each call, so the test never holds a pointer to one that has
  // been freed; null means none is open.
  auto popup = [&]() -> mrp::TfrmHoursPopup* {
    return dynamic_cast<mrp::TfrmHoursPopup*>(f.FindComponent("frmHoursPopup"));
  };
  // There is one sign fewer than there are captions: sign i - 1 stands before caption i, and none
  // before the first.
  auto terms = [](mrp::TfrmHoursPopup& p) {
    std::string text;
    for (size_t i = 0; i < p.Captions.size(); ++i)
      text += (i ? " " + p.Signs[i - 1]->Caption() + " " : "") + p.Captions[i]->Caption() + " " + p.Values[i]->Text();
    return text;
  };
  // The cells offer a drop-down button, and it, not a plain click on the figure, opens the pop-up.
  for (const char* field : {"SATAUS", "SetupHrs", "LaborHrs", "NEXTWORKCENTER"}) {
    const ui::TGridColumn* column = g.ColumnByFieldName(field);
    EXPECT_EQ(column->Kind, ui::TColumnKind::ckButton) << field;
    ASSERT_EQ(column->Buttons.size(), 1u) << field;
  }
  EXPECT_EQ(g.ColumnByFieldName("SetupHrs")->Buttons[0].Kind, ui::TEditButtonKind::bkDown);
  g.UserClickCell(g.FocusedRow(), g.ColumnByFieldName("SetupHrs"));
  EXPECT_EQ(popup(), nullptr);
  // Presses the first button of the cell clicked just before, so the two calls belong together.
  g.UserClickCellButton(0);
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(terms(*popup()), "Planned Hours 3.00 - Actual Hours 2.00 = Setup Hours " +
                                 base::FormatFloat("##0.00", f.mdSchedule.FieldByName("SetupHrs").AsFloat()));
  EXPECT_TRUE(popup()->Visible());
  popup()->Close();
  // Closing does not free the pop-up at once; that happens when messages are processed, and
  // without this call it would still be found.
  ui::Application().ProcessMessages();
  EXPECT_EQ(popup(), nullptr);
  g.UserClickCell(g.FocusedRow(), g.ColumnByFieldName("LaborHrs"));
  g.UserClickCellButton(0);
  ASSERT_NE(popup(), nullptr);
  EXPECT_EQ(terms(*popup()),
            "Labor Hours " + base::FormatFloat("##0.00", f.mdSchedule.FieldByName("LaborHrs").AsFloat()) +
                " = (Expected Qty 10.00 / (Items/Process 2.00 x Processes/Hour)) 2.500000 - Actual Labor Hours 0.50");
  // The pop-up stands under the cell, its right edge on the cell's.
  const ui::TPoint under = mrp::UnderCell(g.ColumnByFieldName("LaborHrs"), popup()->Width());
  EXPECT_EQ(popup()->PlacedAt.X, under.X);
  EXPECT_EQ(popup()->PlacedAt.Y, under.Y);
  // Other cells open none.
  popup()->Close();
  ui::Application().ProcessMessages();
  g.UserClickCell(g.FocusedRow(), g.ColumnByFieldName("JobNo"));
  EXPECT_EQ(popup(), nullptr);
}

// Needs no database or screen: the text depends on the settings and the hours type alone. Actual
// hours ask for names with start and end times, standard hours for the completed quantity or a
// finished mark.
TEST(DispatchLaborLines, FollowTheHoursTypeAndTheJobLabourSettings) {
  const std::string times = " _______________________  Start ___________  End ___________";
  struct Case {
    const char* hoursType;
    const char* completions;
    const char* setupMode;
    bool stdWorker;
    std::string expected;
  };
  // With S the separate setup line is gone and the labour lines read just "Worker". Lines are
  // parted by a carriage return, and every Actual case has two labour lines, the number set in the
  // last setting.
  const Case cases[] = {
      {"Actual", "Q", "", false,
       "Setup Worker" + times + "\rLabor Worker" + times + "  Qty ___________\rLabor Worker" + times +
           "  Qty ___________"},
      {"Actual", "Q", "S", false, "Worker" + times + "  Qty ___________\rWorker" + times + "  Qty ___________"},
      {"Actual", "F", "", false,
       "Setup Worker" + times + "\rLabor Worker" + times + "  Finished? ____\rLabor Worker" + times +
           "  Finished? ____"},
      {"Actual", "F", "S", false, "Worker" + times + "  Finished? ____\rWorker" + times + "  Finished? ____"},
      {"Standard", "Q", "", true,
       "Worker _______________________  Completed Qty ___________\rWorker _______________________  Completed Qty "
       "___________"},
      {"Standard", "F", "", true, "Worker _______________________  Finished? ____"},
      {"Standard", "Q", "", false, "Completed Qty ___________"},
      {"Standard", "F", "", false, "Finished? ____"},
  };
  for (const Case& c : cases) {
    // The 2 is the number of lines to print, yet standard hours print a single line when just a
    // finished mark is asked for or no worker is named.
    mrp::TDispatchLaborSettings s{c.setupMode, c.completions, c.stdWorker, true, 2};
    EXPECT_EQ(mrp::DispatchLaborLines(s, c.hoursType), c.expected) << c.hoursType << c.completions << c.setupMode;
  }
  // The lines can be switched off by the fourth setting, or by a count of 0 as below; either gives
  // an empty text, not an empty line.
  EXPECT_EQ(mrp::DispatchLaborLines({"", "Q", false, false, 2}, "Actual"), "");
  EXPECT_EQ(mrp::DispatchLaborLines({"", "Q", false, true, 0}, "Actual"), "");
}

}  // namespace

namespace {

TEST_F(WorkCentreScheduleTest, TheScheduleDrawsItsPicturesGreysWhatCannotBeEditedAndColoursTheWatchedQueue) {
  Shop();
  TfrmWorkCentreScheduling& f = OpenOn("MILL");
  using mrp::TMrpImage;
  using mrp::TMrpImages;
  ui::TDBGrid& g = *f.grdSchedule;
  // DrawCell returns what would be painted in a cell, so pictures and colours can be checked
  // without a screen.
  const ui::TCellDrawInfo labour = g.DrawCell(0, g.ColumnByFieldName("LABOR_IMG"));
  EXPECT_EQ(labour.ImageIndex, TMrpImages::Index(TMrpImage::Labor));
  EXPECT_EQ(labour.Text, "");
  const int remDays = g.DrawCell(0, g.ColumnByFieldName("REMDAYS_IMG")).ImageIndex;
  // Both pictures are accepted, as this test is about the column showing a remaining-days picture
  // and not about which one.
  EXPECT_TRUE(remDays == TMrpImages::Index(TMrpImage::RemDaysOnTime) ||
              remDays == TMrpImages::Index(TMrpImage::RemDaysLate));
  const ui::TCellDrawInfo material = g.DrawCell(0, g.ColumnByFieldName("ISSUESTATUS"));
  EXPECT_NE(material.Text, "");
  EXPECT_EQ(material.Text.find_first_of("0123456789"), std::string::npos);  // a word, never the status number
  Go(f, "N1");
  // Row numbers are taken while each job is current; R1 is made current last, so that neither
  // compared row has the focus.
  const int newRow = g.FocusedRow();
  Go(f, "R2");  // the focused row keeps the highlight colours
  const int readyRow = g.FocusedRow();
  Go(f, "R1");
  // The same rule as CanEditPrint: a new job cannot be marked, so its Print cell is grey, while on
  // R2's row it is not.
  EXPECT_EQ(g.DrawCell(newRow, g.ColumnByFieldName("Print")).Color, core::TVyxUtils::ReadOnlyColor);
  EXPECT_NE(g.DrawCell(readyRow, g.ColumnByFieldName("Print")).Color, core::TVyxUtils::ReadOnlyColor);
  // Grey goes by cell and not by row: a machine can be chosen even for a new job, while its job
  // number cannot be edited.
  EXPECT_NE(g.DrawCell(newRow, g.ColumnByFieldName("Machine")).Color, core::TVyxUtils::ReadOnlyColor);
  EXPECT_EQ(g.DrawCell(newRow, g.ColumnByFieldName("JobNo")).Color, core::TVyxUtils::ReadOnlyColor);
  // PAINT is watched and has no room: its queue days in red bold; MILL's unwatched queue plain.
  ASSERT_TRUE(f.mdList.Locate("WORKCENTERNAME", base::Variant("PAINT")));
  const ui::TCellDrawInfo queue = f.grdList->DrawCell(f.grdList->FocusedRow(), f.grdList->ColumnByFieldName("QDAYS"));
  EXPECT_TRUE(queue.FontStyle & ui::fsBold);
  ASSERT_TRUE(f.mdList.Locate("WORKCENTERNAME", base::Variant("MILL")));
  EXPECT_FALSE(f.grdList->DrawCell(f.grdList->FocusedRow(), f.grdList->ColumnByFieldName("QDAYS")).FontStyle & ui::fsBold);
}

}  // namespace
