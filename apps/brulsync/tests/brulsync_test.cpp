// The task synchroniser against a company database and a task folder of the test: links, closes and
// completions both ways, dates, texts, a folder that cannot be read, a failed save; and the window's
// settings file, timer, start-up entry and tray.
#include "apps/brulsync/brulsync.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/os/autostart.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace fs = std::filesystem;

namespace {

using brulsync::TSyncSettings;
using testing_support::TScriptedDialogs;

// The synchroniser tests add job notes to a company database, run Synchronise against a task
// folder on disk, then read back the note's status and link or the task itself. A second Sync
// stands for the next pass, so the removal and completion tests sync once to make the task, change
// it in the folder and sync again. The window tests build on the same fixture and drive the form
// through its buttons, menu and timers. Today is a fixed date, which turns the look-ahead limit
// into an exact day.
const base::TDateTime kToday = base::EncodeDate(2026, 3, 10);

// The user name set here equals the RESPONS that AddNote writes. The other settings keep their
// defaults, among them a look-ahead of 7 days.
class TaskSync : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    folder_ = testing_support::MakeTempFolder("brul-sync");
    tasks_ = std::make_unique<os::TTaskFolder>(folder_ + "/tasks");
    settings_.UserName = "ANN";
  }
  // Undoes SetUp in reverse: the task folder object goes before its directory, and the base
  // fixture comes last.
  void TearDown() override {
    tasks_.reset();
    fs::remove_all(folder_);
    DbTest::TearDown();
  }
  // A null status is stored as NULL, not as an empty text. The due date goes to NDATE and the
  // creation date to CDATE; passing an entryId makes a note that is already linked.
  void AddNote(int id, const char* status, const std::string& due, const std::string& created = "2026-03-01",
               const std::string& entryId = "") {
    Company().Execute(
        "INSERT INTO JOBNOTES (JOBNOTSID, RESPONS, STATUS, NDATE, CDATE, NOTETYPE, DESCRIP, SOURCE, REFERENCE, "
        "NOTECODE, NOTES, ENTRYID) VALUES (?, 'ANN', ?, ?, ?, 'Call', ?, 'Customer', 'Acme', 'FU', 'Ring after "
        "lunch', ?)",
        {base::Variant(id), status ? base::Variant(status) : base::Variant::Null(), base::Variant(due),
         base::Variant(created), base::Variant("Note " + std::to_string(id)), base::Variant(entryId)});
  }
  // Gives status and link as one text, such as "Closed|" for a closed note without a link. The
  // coalesce calls are needed because joining a NULL in SQL makes the whole result NULL; a NULL
  // status shows as "-".
  std::string Note(int id) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = "select coalesce(STATUS, '-') || '|' || coalesce(ENTRYID, '') from JOBNOTES where JOBNOTSID = :ID";
    q.ParamByName("ID").SetAsInteger(id);
    q.Open();
    return q.Fields(0).AsString();
  }
  // Takes what follows the first bar, so "Open|" gives an empty text, meaning no link.
  std::string EntryOf(int id) { return Note(id).substr(Note(id).find('|') + 1); }
  int Sync() { return brulsync::Synchronise(Company(), *tasks_, settings_, kToday); }
  std::string folder_;
  std::unique_ptr<os::TTaskFolder> tasks_;
  TSyncSettings settings_;
};

// The first pass stores the new task's id in the note. When that id no longer finds a task, the
// note is closed and its link cleared, and the empty folder shows that the same pass did not make
// the task afresh.
TEST_F(TaskSync, ANoteWhoseTaskWasRemovedIsClosedAndUnlinkedAndGetsNoNewTask) {
  AddNote(1, "Open", "2026-03-12");
  Sync();
  const std::string entry = EntryOf(1);
  ASSERT_FALSE(entry.empty());
  ASSERT_TRUE(tasks_->Remove(entry));
  Sync();
  EXPECT_EQ(Note(1), "Closed|");
  EXPECT_TRUE(tasks_->Items().empty());
}

// With 7 days of look-ahead from 10 March the limit is 17 March, and that day still counts. The
// single task in the folder belongs to note 3.
TEST_F(TaskSync, AClosedNoteWithoutALinkNeverMakesATaskAndOneDueBeyondTheLookAheadIsLeftAlone) {
  AddNote(1, "Closed", "2026-03-12");
  AddNote(2, "Open", "2026-03-18");  // 8 days ahead
  AddNote(3, "Open", "2026-03-17");  // the last day taken
  Sync();
  EXPECT_EQ(Note(1), "Closed|");
  EXPECT_EQ(Note(2), "Open|");
  EXPECT_NE(EntryOf(3), "");
  EXPECT_EQ(tasks_->Items().size(), 1u);
}

TEST_F(TaskSync, ATaskCompletedInTheFolderClosesItsNote) {
  AddNote(1, "Open", "2026-03-12");
  Sync();
  // This is a copy, so the new status reaches the folder only through Save.
  os::TCalendarTask task = *tasks_->Find(EntryOf(1));
  task.Status = os::TTaskStatus::tsComplete;
  tasks_->Save(task);
  Sync();
  EXPECT_EQ(Note(1), "Closed|");
}

TEST_F(TaskSync, TheTaskCarriesTheNotesTextsAndANoteDueBeforeItsCreationStartsAndIsDueThen) {
  // The NULL status counts as open, since a task is made. The note is due on 2 March but created
  // on 10 March, so both of the task's dates become 10 March.
  AddNote(1, nullptr, "2026-03-02", "2026-03-10");
  Sync();
  const os::TCalendarTask task = *tasks_->Find(EntryOf(1));
  EXPECT_EQ(task.Subject, "Call - Note 1");
  EXPECT_EQ(task.Body, "Task Type : Call\nSource : Customer\nReference : Acme\nResponsible : ANN\nAnalysis Code : "
                       "FU\nRing after lunch");
  EXPECT_EQ(task.Reference, "Customer - Acme");
  EXPECT_EQ(base::DateToStr(task.StartDate), base::DateToStr(kToday));
  EXPECT_EQ(base::DateToStr(task.DueDate), base::DateToStr(kToday));
  EXPECT_EQ(task.Status, os::TTaskStatus::tsNotStarted);
}

// An unreadable folder must not pass for an empty one: the linked note would then look as if its
// task had been removed and would be closed. The exception has to come before any note is changed.
TEST_F(TaskSync, AFolderThatCannotBeReadChangesNoNote) {
  AddNote(1, "Open", "2026-03-12", "2026-03-01", "gone-task");
  fs::remove_all(folder_ + "/tasks");
  EXPECT_ANY_THROW(Sync());
  EXPECT_EQ(Note(1), "Open|gone-task");
}

TEST_F(TaskSync, ANoteWhoseTaskCouldNotBeSavedStaysUnlinkedAndIsTriedAgain) {
  AddNote(1, "Open", "2026-03-12");
  // The last argument takes the place of the normal save. Its exception does not leave
  // Synchronise, and the note gets no link, so the ordinary pass below can still make the task.
  brulsync::Synchronise(Company(), *tasks_, settings_, kToday,
                        [](os::TCalendarTask&) { throw base::EFCreateError("disk full"); });
  EXPECT_EQ(Note(1), "Open|");
  Sync();
  EXPECT_NE(EntryOf(1), "");
}

// ---- settings and the window

class SyncWindow : public TaskSync {
 protected:
  // The alias leads the window to the fixture's own company database, and the changed
  // configuration folder keeps the start-up entry out of the user's real one. Both old values are
  // kept for TearDown.
  void SetUp() override {
    TaskSync::SetUp();
    previousAliases_ = db::Session().AliasFile();
    db::Session().SetAliasFile(folder_ + "/aliases.ini");
    std::ofstream(folder_ + "/aliases.ini") << "[VRDBLIVE]\nSERVER NAME=" << Company().ResolvedLocation() << "\n";
    const char* config = std::getenv("XDG_CONFIG_HOME");
    previousConfig_ = config ? config : "";
    setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
  }
  void TearDown() override {
    // An unset variable was kept as an empty text, so empty means unset here.
    if (previousConfig_.empty())
      unsetenv("XDG_CONFIG_HOME");
    else
      setenv("XDG_CONFIG_HOME", previousConfig_.c_str(), 1);
    db::Session().SetAliasFile(previousAliases_);
    TaskSync::TearDown();
  }
  // Writes the settings file but leaves Start to the test, which also frees the form. Apart from
  // the task folder the settings are the defaults.
  brulsync::Tmainfrm* Window(std::vector<std::string> args = {}) {
    auto* form = ui::Create<brulsync::Tmainfrm>(std::move(args));
    form->SettingsPath = folder_ + "/outsync.dat";
    TSyncSettings settings;
    settings.TaskFolder = folder_ + "/tasks";
    brulsync::SaveSettings(form->SettingsPath, settings);
    return form;
  }
  std::string previousAliases_, previousConfig_;
};

TEST_F(SyncWindow, AMissingSettingsFileGivesTheDefaultsAndIsWrittenAtOnce) {
  const std::string file = folder_ + "/outsync.dat";
  const TSyncSettings settings = brulsync::LoadSettings(file);
  EXPECT_EQ(settings.UserName, "*NOTALLOCATED*");
  EXPECT_EQ(settings.AliasName, "VRDBLIVE");
  EXPECT_EQ(settings.SyncFreq, 5);
  EXPECT_EQ(settings.LookAhead, 7);
  EXPECT_FALSE(settings.AutoStart);
  EXPECT_TRUE(fs::exists(file));
}

TEST_F(SyncWindow, AutoStartWritesTheStartUpEntryAndClearingItDeletesIt) {
  TSyncSettings settings;
  settings.AutoStart = true;
  brulsync::ApplyAutoStart(settings, "/opt/brul/brulsync");
  const std::string entry = os::AutostartEntryPath("brulsync");
  ASSERT_TRUE(fs::exists(entry));
  std::ifstream in(entry);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The "1" after the program's path is the argument that main compares in order to leave the
  // window unshown.
  EXPECT_NE(text.find("Exec=/opt/brul/brulsync 1\n"), std::string::npos) << text;
  settings.AutoStart = false;
  brulsync::ApplyAutoStart(settings, "/opt/brul/brulsync");
  EXPECT_FALSE(fs::exists(entry));
}

TEST_F(SyncWindow, StopInTheTrayMenuWhileStoppedStartsTheTimer) {
  auto* form = Window();
  ASSERT_TRUE(form->Start());
  ASSERT_TRUE(form->DatabaseConnected);
  EXPECT_EQ(form->lblDatabasePath->Caption(), Company().ResolvedLocation());
  EXPECT_FALSE(form->Running());
  // The menu item works as a switch: this click starts the stopped timer, and the second one below
  // stops it.
  form->pmTray->Items()->Find("Stop")->Click();
  EXPECT_TRUE(form->Running());
  // The frequency is in minutes and the timer in milliseconds: 5 gives 300000.
  EXPECT_EQ(form->Timer->Interval(), 5 * 60000);
  EXPECT_EQ(form->TrayIcon1->Tip(), "MS Outlook Task Synchronizer - Started");
  form->pmTray->Items()->Find("Stop")->Click();
  EXPECT_FALSE(form->Running());
  EXPECT_EQ(form->btnConnect->Caption(), "&Start");
  form->Free();
}

TEST_F(SyncWindow, StartedWithTheStartUpArgumentItRunsAndHidesASecondLaterAndItsTrayMenuOpensAtTheCursor) {
  auto* form = Window({"1"});
  // The cursor source belongs to the shared screen object, so it is put back at the end for later
  // tests.
  const auto keptCursor = ui::Screen().CursorPosSource;
  ui::Screen().CursorPosSource = [] { return ui::TPoint{640, 470}; };
  ASSERT_TRUE(form->Start());
  form->Show();
  EXPECT_TRUE(form->Running());
  EXPECT_TRUE(form->Visible());  // not before its second is up
  ASSERT_TRUE(form->HideTimer && form->HideTimer->Enabled());
  EXPECT_EQ(form->HideTimer->Interval(), 1000);
  // Fired by hand, so the test need not wait out the second. The timer must then switch itself
  // off, or it would hide the window again after the user reopens it.
  form->HideTimer->Fire();
  EXPECT_FALSE(form->Visible());
  EXPECT_FALSE(form->HideTimer->Enabled());
  form->TrayIcon1->Perform(1025, ui::trm::RButtonDown);
  EXPECT_EQ(form->pmTray->PopupPoint(), (ui::TPoint{640, 470}));
  ui::Screen().CursorPosSource = keptCursor;
  form->Free();
}

// Without a tray icon a hidden window could not be brought back, so the button must leave it
// visible and only minimise it.
TEST_F(SyncWindow, WithoutATrayMinimizeToTrayMinimisesTheWindow) {
  auto* form = Window();
  ASSERT_TRUE(form->Start());
  form->Show();
  ASSERT_FALSE(form->TrayIcon1->Shown());
  form->btnMinimize->Click();
  EXPECT_TRUE(form->Visible());
  EXPECT_EQ(form->WindowState(), ui::TWindowState::wsMinimized);
  form->Free();
}

}  // namespace
