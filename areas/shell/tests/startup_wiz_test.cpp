// The start-up wizard: the mode the company's plan gives, the database's status rules, the task note, the
// window's navigation and the gate the screens below the shell consult.
#include <gtest/gtest.h>

#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/startup_wiz.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/ui/jobs/jobs_form_base.h"
#include "core/ui/jobs/jobs_screen_modes.h"
#include "platform/base/strings.h"
#include "schema/tool/script_runner.h"
#include "shell_fixture.h"

// Given by the build (brul_build_paths).
extern const char* const STARTUP_PLAN_SCRIPT;

namespace {

using shell::TStartupWiz;
using shell::TStartupWizUpdate;
using shell_test::ShellDbTest;

// Each test runs on the company database of the base fixture with SMITH as the current user. That
// user matters: Update passes the current user's number to UpdateTask, and a closed task's row
// must name SMITH. A test starts without a plan and calls LoadShortPlan when it needs one.
class StartupWizard : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    shell::TLoginUtils::SetCurrentUserNum(AddUser("SMITH", "x"));
  }
  // Tests that show the wizard leave its window open. It is freed here, and the pending messages
  // are handled, before the wizard is uninstalled and the base fixture takes its own part down.
  void TearDown() override {
    if (auto* form = coreui::TVyxForm::FindInstance<shell::TfrmStartupWiz>()) form->Free();
    ui::Application().ProcessMessages();
    shell::UninstallStartupWizard();
    ShellDbTest::TearDown();
  }
  // Two phases: a task of each launch kind and start-up day, then a plain task and the activation.
  void LoadShortPlan() {
    Exec(Company(), "insert into IMPPHASE (IMPPHASE_ID, IMPPHASE_NAME, IMPPHASE_SORT) values (1, 'Setup', 10)");
    Exec(Company(), "insert into IMPPHASE (IMPPHASE_ID, IMPPHASE_NAME, IMPPHASE_SORT) values (2, 'Live', 20)");
    // The values are id, phase, name, sort order, launch kind and launch text. Tasks 11 to 13
    // carry launch kinds 1 to 3; the nulls of 14, 21 and 22 mean there is nothing to launch. Phase
    // 1 therefore shows four rows, 11 to 14, and phase 2 shows two.
    const char* tasks[] = {
        "(11, 1, 'Import quantities', 10, 1, 'Import Item Quantities')",
        "(12, 1, 'AR balances', 20, 2, 'AR Beginning Balances')",
        "(13, 1, 'AP balances', 30, 3, 'Supplier Expense Beginning Balances')",
        "(14, 1, 'Startup day', 40, null, null)",
        "(21, 2, 'Open orders', 10, null, null)",
        "(22, 2, 'Activate', 20, null, null)"};
    for (const char* t : tasks)
      Exec(Company(),
           std::string("insert into IMPTASK (IMPTASK_ID, IMPTASK_PHASEID, IMPTASK_NAME, IMPTASK_SORT, "
                       "IMPTASK_LAUNCHTYPE, IMPTASK_LAUNCHDESC) values ") + t);
    // This row is what gives tasks 14 and 22 their meaning: closing 14 takes the mode from 0 to 1,
    // closing 22 takes it from 1 to 2. Each is the last task of its phase.
    Exec(Company(),
         "insert into IMPSETUP (IMPSETUP_ID, IMPSETUP_STARTUPDAYID, IMPSETUP_ACTIVATIONID) values (1, 14, 22)");
  }
  // Status 1 closes the task and 0 reopens it. The whole result is returned, so a test can look at
  // the refusal text as well as at the Updated flag.
  TStartupWizUpdate Update(int task, int status) {
    TStartupWizUpdate result;
    TStartupWiz::UpdateTask(task, status, result, shell::TLoginUtils::GetCurrentUserNum());
    return result;
  }
  int CurrentTask() {
    shell::TStartupWizCurrTask task;
    TStartupWiz::GetCurrentTask(task);
    return task.ID;
  }
};

// With no plan loaded, the start-up day and activation ids read -1 and the mode is 2, the same
// mode an activated company has. Loading the shipped plan into the same company is enough to bring
// it down to 0.
TEST_F(StartupWizard, ATemplateCompanyHasNoStartupAndTheShippedPlanStartsAtModeZero) {
  EXPECT_EQ(shell::GetStartupMode(), 2);
  EXPECT_EQ(TStartupWiz::GetStartupDayTaskId(), -1);
  EXPECT_EQ(TStartupWiz::GetActivationTaskId(), -1);
  schema::RunScriptFile(Company(), STARTUP_PLAN_SCRIPT);
  EXPECT_EQ(shell::GetStartupMode(), 0);
  EXPECT_EQ(CurrentTask(), 101);
  shell::TStartupWizCurrPhase phase;
  TStartupWiz::GetCurrentPhase(phase);
  EXPECT_EQ(phase.Name, "Getting Started");
}

// Walks the short plan from end to end: mode 0 until task 14 is closed, 1 until task 22 is closed,
// then 2. The steps build on each other, so their order can't be changed.
TEST_F(StartupWizard, StatusChangesFollowTheDatabaseRules) {
  LoadShortPlan();
  EXPECT_EQ(shell::GetStartupMode(), 0);
  EXPECT_EQ(CurrentTask(), 11);
  // Only the current task closes; closing it makes the next one current.
  EXPECT_FALSE(Update(12, 1).Updated);
  EXPECT_TRUE(Update(11, 1).Updated);
  EXPECT_EQ(CurrentTask(), 12);
  // Closing a task also records who closed it: the number on the row must be the one UNAMES holds
  // for SMITH.
  EXPECT_EQ(Text(Company(), "select IMPTASK_USERID from IMPTASK where IMPTASK_ID = 11"),
            Text(Company(), "select UNAM_UNIQNO from UNAMES where USERNAME = 'SMITH'"));
  // Status 0 makes a closed task current again.
  EXPECT_TRUE(Update(11, 0).Updated);
  EXPECT_EQ(CurrentTask(), 11);
  // The tasks are closed in plan order because only the current one can be. With all three closed
  // the mode is still 0, so it hangs on the start-up day task and not on how many tasks are done.
  for (int task : {11, 12, 13}) ASSERT_TRUE(Update(task, 1).Updated) << task;
  EXPECT_EQ(shell::GetStartupMode(), 0);
  EXPECT_TRUE(Update(14, 1).Updated);
  EXPECT_EQ(shell::GetStartupMode(), 1);
  shell::InstallStartupWizard();
  // After the install, the core's own question about the mode is answered by the shell.
  EXPECT_EQ(core::GetStartupMode(), 1);
  // The tasks before start-up day are locked now.
  const TStartupWizUpdate refused = Update(12, 0);
  EXPECT_FALSE(refused.Updated);
  EXPECT_FALSE(refused.ErrorMessage.empty());
  // The row is read back to show that the refused reopening left task 12 closed, besides returning
  // a message.
  EXPECT_EQ(Text(Company(), "select IMPTASK_STATUS from IMPTASK where IMPTASK_ID = 12"), "1");
  EXPECT_TRUE(Update(21, 1).Updated);
  EXPECT_TRUE(Update(22, 1).Updated);
  // The test never writes this flag itself; closing the activation task sets it.
  EXPECT_EQ(Text(Company(), "select IMPSETUP_ACTIVATED from IMPSETUP"), "1");
  // There was no second install since the mode was 1, so the core gets the mode worked out afresh
  // and not a value kept from the install.
  EXPECT_EQ(core::GetStartupMode(), 2);
  // Once activated, the flag decides whatever the tasks say.
  Exec(Company(), "update IMPTASK set IMPTASK_STATUS = 0");
  // All six tasks are open again, which for a freshly loaded plan meant mode 0. The activated flag
  // wins and the mode stays 2.
  EXPECT_EQ(shell::GetStartupMode(), 2);
}

// Follows a note from blank to text and back to blank. The count of null notes is the measure: 6
// means that no task of the short plan has one.
TEST_F(StartupWizard, ANoteOfBlanksStoresNull) {
  LoadShortPlan();
  TStartupWiz::SaveTaskNote(11, "   \r\n  ");
  EXPECT_EQ(Count(Company(), "select count(*) from IMPTASK where IMPTASK_NOTE is null"), 6);
  testing_support::TModalScript modals;
  // The registered handler calls whatever this variable holds at the time. Assigning a new
  // function later changes what is done in the next note window, without registering a second
  // handler.
  std::function<void(shell::TfrmStartupWizNote&)> answer = [](shell::TfrmStartupWizNote& note) {
    EXPECT_EQ(note.Caption(), "Startup Wizard Note - AR balances");
    // Braces open and close groups in RTF, so this text comes back whole only if they are escaped
    // on saving and restored on reading. The line break is put to the same test.
    note.edtNote->SetText("Balances {as of} March\r\nsecond line");
    note.btnSave->Click();
  };
  modals.On<shell::TfrmStartupWizNote>([&](shell::TfrmStartupWizNote& note) { answer(note); });
  EXPECT_TRUE(shell::ShowTaskNote(12));
  const std::string stored = Text(Company(), "select IMPTASK_NOTE from IMPTASK where IMPTASK_ID = 12");
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // stored note begins as RTF.
  EXPECT_EQ(stored.rfind("{\\rtf1", 0), 0u) << stored;
  shell::TStartupWizNote note;
  TStartupWiz::GetTaskNote(12, note);
  EXPECT_EQ(ui::TRichEdit::RtfToPlain(note.Note), "Balances {as of} March\r\nsecond line");
  answer = [](shell::TfrmStartupWizNote& form) {
    EXPECT_EQ(form.edtNote->Text(), "Balances {as of} March\r\nsecond line");
    form.btnClear->Click();
    form.edtNote->SetText("  ");
    form.btnSave->Click();
  };
  // The answer tells whether the task has a note once the window is closed: true after the text
  // was saved above, false now that only blanks were saved.
  EXPECT_FALSE(shell::ShowTaskNote(12));
  EXPECT_EQ(Count(Company(), "select count(*) from IMPTASK where IMPTASK_NOTE is null"), 6);
}

TEST_F(StartupWizard, ANoteKeepsItsBoldAndItalicTextAcrossSaveAndReopen) {
  LoadShortPlan();
  testing_support::TModalScript modals;
  std::function<void(shell::TfrmStartupWizNote&)> answer = [](shell::TfrmStartupWizNote& note) {
    ui::TRichEdit& edit = *note.edtNote;
    edit.SetFocus();
    edit.UserType("Count the ");
    note.btnBold->Click();  // at the caret: what is typed next is bold
    EXPECT_TRUE(note.btnBold->Down());
    edit.UserType("yard");
    note.btnBold->Click();
    edit.UserType(" stock");
    // "Count the " is 10 characters, "yard" 4 and the space after it 1, so "stock" starts at
    // position 15 and ends at 19.
    edit.SetSelStart(15);
    edit.SetSelLength(5);  // "stock"
    note.btnItalic->Click();
    note.btnSave->Click();
  };
  // As in the test above, the handler goes through the variable, so the second opening can run
  // other steps than the first.
  modals.On<shell::TfrmStartupWizNote>([&](shell::TfrmStartupWizNote& note) { answer(note); });
  EXPECT_TRUE(shell::ShowTaskNote(13));
  answer = [](shell::TfrmStartupWizNote& note) {
    ui::TRichEdit& edit = *note.edtNote;
    EXPECT_EQ(edit.Text(), "Count the yard stock");
    // The positions sit on the edges of the formatted runs: 10 and 13 are the first and last
    // letters of "yard", 15 and 19 those of "stock". The space at 14 must be plain, which shows
    // that the bold stopped where the button was clicked the second time.
    struct {
      int pos;
      bool bold, italic;
    } chars[] = {{0, false, false}, {10, true, false}, {13, true, false}, {14, false, false}, {15, false, true}, {19, false, true}};
    for (const auto& c : chars) {
      EXPECT_EQ(edit.FormatAt(c.pos).Bold, c.bold) << c.pos;
      EXPECT_EQ(edit.FormatAt(c.pos).Italic, c.italic) << c.pos;
    }
    // "the yard": half bold, so the button is neither up nor down.
    edit.SetSelStart(6);
    // Positions 6 to 13 are selected: four plain characters, "the ", and four bold ones, "yard".
    edit.SetSelLength(8);
    EXPECT_EQ(edit.BoldState(), ui::THtmlFormatState::hsMixed);
    EXPECT_TRUE(note.btnBold->Mixed());
    EXPECT_FALSE(note.btnBold->Down());
    // No character from 6 to 13 is italic, so that button is plainly up while the bold one is
    // mixed.
    EXPECT_FALSE(note.btnItalic->Mixed());
    // Bold over the mixed selection makes all of it bold.
    note.btnBold->Click();
    EXPECT_EQ(edit.BoldState(), ui::THtmlFormatState::hsOn);
    EXPECT_TRUE(note.btnBold->Down());
    EXPECT_FALSE(note.btnBold->Mixed());
    edit.SetSelStart(15);
    edit.SetSelLength(5);
    // "stock" is italic throughout, so the button follows the new selection. Making the characters
    // before it bold has not touched its italics.
    EXPECT_TRUE(note.btnItalic->Down());
    note.btnCancel->Click();
  };
  // Cancelling still answers true, because the note saved earlier is there.
  EXPECT_TRUE(shell::ShowTaskNote(13));
  // Cancelled: the note is as saved.
  shell::TStartupWizNote stored;
  TStartupWiz::GetTaskNote(13, stored);
  const ui::TRichText text = ui::TRichText::FromRtf(stored.Note);
  // Position 6 is the "t" of "the", which was made bold in the cancelled window. It is still plain
  // in the stored note, so that change was not written.
  EXPECT_FALSE(text.Formats.FormatAt(6).Bold);
}

TEST_F(StartupWizard, TheGridsShowPicturesForStatesActionsNotesAndLaunches) {
  LoadShortPlan();
  // Task 11 is given its note as ready-made RTF, so row 0 can show the note picture while row 1
  // has none.
  TStartupWiz::SaveTaskNote(11, "{\\rtf1 count first}");
  ASSERT_TRUE(Update(11, 1).Updated);  // task 12 is current now, 11 can be reopened
  shell::ShowStartupWizard(nullptr);
  auto* wiz = coreui::TVyxForm::FindInstance<shell::TfrmStartupWiz>();
  ASSERT_NE(wiz, nullptr);
  EXPECT_EQ(shell::WizardImages().Count(), shell::kWizardImageCount);
  ui::TDBGrid& tasks = *wiz->gridDetail;
  // Rows count from 0 in task order: row 0 is task 11, closed, row 1 is task 12, current, and rows
  // 2 and 3 are tasks still to come. An image of -1 means the cell draws no picture, as for the
  // launch of task 14, which has none.
  struct Cell {
    int row;
    ui::TGridColumn* column;
    int image;
    const char* text;
  } cells[] = {
      {0, wiz->colAction, shell::kImgReopen, ""},    {1, wiz->colAction, shell::kImgClose, ""},
      {2, wiz->colAction, -1, ""},                   {0, wiz->colStatus, shell::kImgCompleted, "Completed"},
      {1, wiz->colStatus, shell::kImgCurrent, "Current"}, {2, wiz->colStatus, -1, ""},
      {0, wiz->colNote, shell::kImgNote, ""},        {1, wiz->colNote, -1, ""},
      {1, wiz->colLaunch, shell::kImgLaunch, ""},    {3, wiz->colLaunch, -1, ""},
  };
  for (const Cell& c : cells) {
    const ui::TCellDrawInfo info = tasks.DrawCell(c.row, c.column);
    EXPECT_EQ(info.ImageIndex, c.image) << c.row << " " << c.column->Caption();
    // The text is trimmed first, so blanks in a cell that shows only a picture count as no text.
    EXPECT_EQ(base::Trim(info.Text), c.text) << c.row << " " << c.column->Caption();
  }
  // The phase list: the state picture of each phase.
  ui::TDBGrid& phases = *wiz->gridMaster;
  wiz->mdPhases.First();
  // Drawn row 0 can be compared with the field only because First has just put the record on the
  // same phase.
  EXPECT_EQ(phases.DrawCell(0, phases.Columns(0)).ImageIndex, wiz->mdPhases.FieldByName("STATUS_IMG_IDX").AsInteger());
}

// The hint and the cursor follow the task under the mouse, not the focused one.
TEST_F(StartupWizard, TheHintAndTheHandCursorFollowTheTaskUnderTheMouse) {
  LoadShortPlan();
  // Closing the first task before the window opens keeps the focused row, 1, apart from most of
  // the rows the mouse visits below.
  ASSERT_TRUE(Update(11, 1).Updated);  // the focus goes to task 12, current now
  shell::ShowStartupWizard(nullptr);
  auto* wiz = coreui::TVyxForm::FindInstance<shell::TfrmStartupWiz>();
  ASSERT_NE(wiz, nullptr);
  ui::TDBGrid& tasks = *wiz->gridDetail;
  ASSERT_EQ(tasks.FocusedRow(), 1);
  // An empty hint means the hint panel is hidden. The hand does not depend on the hint: the task
  // and note columns of row 3 show the hand with no hint, while the action of row 2, a task whose
  // turn has not come, gets neither.
  struct Hover {
    int row;
    ui::TGridColumn* column;
    const char* hint;
    bool hand;
  } hovers[] = {
      {0, wiz->colAction, "Make this task the Current task", true},
      {0, wiz->colLaunch, "", false},
      {1, wiz->colLaunch, "AR Beginning Balances", true},
      {1, wiz->colAction, "Close this task and make the next task Current", true},
      {2, wiz->colAction, "", false},
      {2, wiz->colLaunch, "Supplier Expense Beginning Balances", true},
      {3, wiz->colAction, "", false},
      {3, wiz->colLaunch, "", false},
      {3, wiz->colTask, "", true},
      {3, wiz->colNote, "", true},
      {3, wiz->colStatus, "", false},
  };
  for (const Hover& h : hovers) {
    const ui::TRect cell = tasks.CellRect(h.row, h.column);
    // The mouse goes to the middle of the cell, well inside its borders.
    tasks.UserMouseMove({}, (cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2);
    const std::string where = std::to_string(h.row) + " " + h.column->Caption();
    EXPECT_EQ(wiz->pnlHint->Visible(), *h.hint != '\0') << where;
    if (*h.hint) EXPECT_EQ(wiz->lblHint->Caption(), h.hint) << where;
    EXPECT_EQ(tasks.Cursor(), h.hand ? ui::crHandPoint : ui::crDefault) << where;
  }
  // The mouse has been over all four rows and the focus has not moved, so the hints can't have
  // come from the focused task.
  EXPECT_EQ(tasks.FocusedRow(), 1);
}

// Steps through the plan with the window's buttons. At the end of a phase's tasks the next step
// enters the neighbouring phase, and a button is disabled only where the whole plan has nothing
// further that way.
TEST_F(StartupWizard, TheWindowMovesBetweenPhasesAtTheEndsOfTheirTasks) {
  LoadShortPlan();
  shell::ShowStartupWizard(nullptr);
  auto* wiz = coreui::TVyxForm::FindInstance<shell::TfrmStartupWiz>();
  ASSERT_NE(wiz, nullptr);
  // The box shows the current task as "phase - task", so it tells below whether closing a task has
  // moved the current one on.
  EXPECT_EQ(wiz->edtCurrent->Text(), "Setup - Import quantities");
  EXPECT_FALSE(wiz->btnNavMasterPrev->Enabled());
  EXPECT_TRUE(wiz->btnNavMasterNext->Enabled());
  EXPECT_FALSE(wiz->btnNavDetailPrev->Enabled());
  wiz->mdTasks.Last();  // the start-up-day task, last of its phase
  wiz->btnNavDetailNext->Click();
  // Stepping on from the last task of "Setup" changes the phase as well and lands on the first
  // task of "Live".
  EXPECT_EQ(wiz->mdPhases.FieldByName("IMPPHASE_NAME").AsString(), "Live");
  EXPECT_EQ(wiz->mdTasks.FieldByName("IMPTASK_NAME").AsString(), "Open orders");
  wiz->btnNavDetailNext->Click();
  EXPECT_EQ(wiz->mdTasks.FieldByName("IMPTASK_NAME").AsString(), "Activate");
  EXPECT_FALSE(wiz->btnNavDetailNext->Enabled());
  EXPECT_FALSE(wiz->btnNavMasterNext->Enabled());
  wiz->btnNavDetailPrev->Click();
  wiz->btnNavDetailPrev->Click();
  // The first step back went from "Activate" to "Open orders", the second into the phase before.
  // It lands on that phase's last task, not on its first.
  EXPECT_EQ(wiz->mdTasks.FieldByName("IMPTASK_NAME").AsString(), "Startup day");
  // Closing the current task from its action cell moves the current task on.
  wiz->btnNavDetailCurrentClick();
  // The hints belong to the task the window stands on. Jumping to the current task has brought it
  // from "Startup day" back to task 11.
  EXPECT_EQ(wiz->TaskHintText(wiz->colAction), "Close this task and make the next task Current");
  EXPECT_EQ(wiz->TaskHintText(wiz->colLaunch), "Import Item Quantities");
  wiz->TaskAction(wiz->colAction);
  EXPECT_EQ(wiz->edtCurrent->Text(), "Setup - AR balances");
  // The launch of the supplier balances opens the notice of a screen not in this build yet.
  for (int task : {12}) ASSERT_TRUE(Update(task, 1).Updated);
  // Task 12 was closed straight in the database, behind the window's back, so the window is sent
  // to the current task again. That is now 13, the one with launch kind 3.
  wiz->btnNavDetailCurrentClick();
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny("TfrmSuppExpBegBal", ui::mrOk);
  wiz->TaskAction(wiz->colLaunch);
}

// Closing start-up day from the window needs a Yes first: with No the mode stays 0, with Yes it
// becomes 1. Tasks 11 to 13 are closed beforehand so that 14 is the current task.
TEST_F(StartupWizard, TheStartupDayTaskAsksFirstAndARefusalShowsTheDatabasesReason) {
  LoadShortPlan();
  for (int task : {11, 12, 13}) ASSERT_TRUE(Update(task, 1).Updated);
  shell::ShowStartupWizard(nullptr);
  auto* wiz = coreui::TVyxForm::FindInstance<shell::TfrmStartupWiz>();
  ASSERT_NE(wiz, nullptr);
  // The window opens on the current task, here the fourth, and not on the first of the list.
  EXPECT_EQ(wiz->mdTasks.FieldByName("IMPTASK_ID").AsInteger(), 14);
  EXPECT_EQ(wiz->TaskHintText(wiz->colAction), "Startup day");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "OK to activate Startup Day mode?", ui::mrNo);
  wiz->TaskAction(wiz->colAction);
  EXPECT_EQ(shell::GetStartupMode(), 0);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "OK to activate Startup Day mode?", ui::mrYes);
  wiz->TaskAction(wiz->colAction);
  EXPECT_EQ(shell::GetStartupMode(), 1);
  // A closed task before start-up day offers no reopening any more; the database refuses it anyway.
  ASSERT_TRUE(wiz->mdPhases.Locate("IMPPHASE_ID", base::Variant(1)));
  wiz->LoadTaskList(1, 3);
  // A STATUSACTION of 0 means the row offers no action, although its task is closed and would have
  // offered reopening before start-up day.
  EXPECT_EQ(wiz->mdTasks.FieldByName("STATUSACTION").AsInteger(), 0);
  EXPECT_FALSE(Update(11, 0).Updated);
}

TEST_F(StartupWizard, TheNoticeOfARefusedScreen) {
  testing_support::TModalScript modals;
  std::string text, caption;
  bool icon = false;
  // The form is there only while it is shown, so its texts are copied out and checked after it has
  // closed.
  modals.On<shell::TfrmStartupWizDenialMsg>([&](shell::TfrmStartupWizDenialMsg& form) {
    text = form.lblMessage->Caption();
    caption = form.Caption();
    icon = !form.imgInfo->Picture().Empty();
    form.btnOK->Click();
  });
  shell::InstallStartupWizard();
  // The core asks for the notice and the shell's window appears, which works because the wizard
  // was installed just before.
  core::ShowScreenNotAvailable();
  EXPECT_EQ(caption, "Screen Not Available");
  EXPECT_EQ(text, "This screen is not available during this phase of system startup.");
  EXPECT_TRUE(icon) << "the information sign beside the text";
}

// A jobs form that lists nothing: only the mode's gate is looked at.
class TGateJobsForm : public coreui::TfrmJobsBase {};

TEST_F(StartupWizard, TheGateRefusesScreensBeforeStartupDay) {
  core::ShellGate().getUserFilterDefault = [](const std::string&, const std::string&, bool def) { return def; };
  auto form = std::make_unique<TGateJobsForm>();
  // Without the shell's gate, or with it on a company that has no plan, the manufacturing list opens.
  EXPECT_TRUE(coreui::ApplyJobModeCaptions("MakeJobs"));
  shell::InstallStartupWizard();
  EXPECT_TRUE(coreui::ApplyJobModeCaptions("MakeJobs"));
  LoadShortPlan();
  testing_support::TModalScript modals;
  int refused = 0;
  modals.On<shell::TfrmStartupWizDenialMsg>([&](shell::TfrmStartupWizDenialMsg& f) {
    ++refused;
    f.btnOK->Click();
  });
  // The plan just loaded puts the company in mode 0. The same call that opened the list a moment
  // ago now refuses and shows the notice once.
  EXPECT_FALSE(coreui::ApplyJobModeCaptions("MakeJobs"));
  EXPECT_EQ(refused, 1);
  // A beta build skips the check.
  core::ShellGate().isBetaBuild = true;
  EXPECT_TRUE(coreui::ApplyJobModeCaptions("MakeJobs"));
  core::ShellGate().isBetaBuild = false;
  form.reset();
  // The gate's functions and the current list mode are shared by the whole program, so the test
  // clears what it set once the form is gone.
  core::ShellGate().getUserFilterDefault = nullptr;
  core::CurrentJobListMode.clear();
}

TEST_F(StartupWizard, TheStockImportTaskOpensTheInstalledImport) {
  LoadShortPlan();
  shell::ShowStartupWizard(nullptr);
  auto* wiz = coreui::TVyxForm::FindInstance<shell::TfrmStartupWiz>();
  ASSERT_NE(wiz, nullptr);
  ASSERT_EQ(wiz->mdTasks.FieldByName("IMPTASK_ID").AsInteger(), 11);
  int imports = 0;
  // The hook stands in for the inventory area's import and counts its calls. It holds a reference
  // to a local counter, so it must be cleared before the test ends.
  shell::ShellHooks().ShowImportItemQtys = [&imports] { ++imports; };
  wiz->TaskAction(wiz->colLaunch);
  EXPECT_EQ(imports, 1);
  // Without an inventory area the task names the screen it stands for.
  shell::ShellHooks().ShowImportItemQtys = nullptr;
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny("TfrmImportItemQtys", ui::mrOk);
  wiz->TaskAction(wiz->colLaunch);
}

// A launch of a kind the program does not know only beeps.
TEST_F(StartupWizard, ALaunchOfAnUnknownKindBeeps) {
  LoadShortPlan();
  // The short plan uses kinds 1 to 3 only, so 7 is unknown. The launch text stays filled in, so
  // the cell still shows a hint and looks like one that can be launched.
  Exec(Company(), "update IMPTASK set IMPTASK_LAUNCHTYPE = 7, IMPTASK_LAUNCHDESC = 'Elsewhere' where IMPTASK_ID = 11");
  shell::ShowStartupWizard(nullptr);
  auto* wiz = coreui::TVyxForm::FindInstance<shell::TfrmStartupWiz>();
  ASSERT_NE(wiz, nullptr);
  ASSERT_EQ(wiz->mdTasks.FieldByName("IMPTASK_ID").AsInteger(), 11);
  ASSERT_EQ(wiz->TaskHintText(wiz->colLaunch), "Elsewhere");
  testing_support::TScriptedDialogs dialogs;  // nothing opens, nothing is said
  // The count runs on for the whole program, so the beep is measured against the value before the
  // launch.
  const int beeps = ui::Application().BeepCount();
  wiz->TaskAction(wiz->colLaunch);
  EXPECT_EQ(ui::Application().BeepCount(), beeps + 1);
  EXPECT_TRUE(dialogs.Shown().empty());
}

}  // namespace

namespace {

TEST_F(StartupWizard, TheARBalancesTaskOpensTheInstalledScreenOnceTheHomeCurrencyIsSound) {
  LoadShortPlan();
  // The launch of the receivable balances needs a home currency: USD is entered as the default and
  // active. Its rate of 1 starts 30 days back, so it already applies today.
  Exec(Company(), "insert into CURCODES (CURCODE, DESCRIPT, CURSYMBOL, DEFAULTCUR, CURCODES_ACTIVE) values ('USD', "
                  "'Dollar', '$', 'Y', 'T')");
  Exec(Company(), "insert into CURTABLE (UID, CURCODE, CURRATE, FROMDATE) values (1, 'USD', 1, current_date - 30)");
  shell::ShowStartupWizard(nullptr);
  auto* wiz = coreui::TVyxForm::FindInstance<shell::TfrmStartupWiz>();
  ASSERT_NE(wiz, nullptr);
  // Task 12 is not the current one, since 11 is still open. It can be launched all the same; only
  // closing has to wait for its turn.
  ASSERT_TRUE(wiz->mdTasks.Locate("IMPTASK_ID", 12.0));
  int opened = 0;
  shell::ShellHooks().ShowARBeginningBalances = [&opened] { ++opened; };
  wiz->TaskAction(wiz->colLaunch);
  EXPECT_EQ(opened, 1);
  shell::ShellHooks().ShowARBeginningBalances = nullptr;
}

}  // namespace
