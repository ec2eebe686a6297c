/*
 * Copies job notes from the database into a folder of calendar tasks and carries completion back
 * to the notes. The main window's Start() loads the settings, opens the database and the task
 * folder, and may switch on the timer; the timer and the manual button both end in RunSync(),
 * which calls Synchronise(). A note's ENTRYID is the link between the two sides: blank means no
 * task yet, and it is filled in once a task has been saved. The set-up window edits the main
 * window's settings object directly, and its save callback then writes the file and the start-up
 * entry.
 */
#include "apps/brulsync/brulsync.h"

#include <filesystem>
#include <system_error>

#include "core/data/sql/table_lookup.h"
#include "platform/base/exception.h"
#include "platform/base/ini_file.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/os/autostart.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace brulsync {

namespace {

constexpr const char* kSection = "Settings";
constexpr const char* kTip = "MS Outlook Task Synchronizer";
// The start-up entry is written and removed under this same name; changing it would leave entries
// written earlier in place.
constexpr const char* kAutostartName = "brulsync";

std::string Text(db::TDataSet& note, const char* field) { return note.FieldByName(field).AsString(); }

// The day part of a date-time, and its time of day.
double DayOf(base::TDateTime t) { return base::DateOf(t).value; }
// Date-times count in days, so the fraction is the time: 45000.75 gives 0.75, which is 18:00.
double TimeOfDay(base::TDateTime t) { return t.value - DayOf(t); }

}  // namespace

// ---- settings

std::string SettingsFile() { return os::ProgramFolderFile("outsync.dat"); }

// A key absent from the file keeps the default that the fresh settings object already holds, so
// files lacking some keys still load.
TSyncSettings LoadSettings(const std::string& file) {
  TSyncSettings settings;
  if (!std::filesystem::exists(file)) {
    SaveSettings(file, settings);
    return settings;
  }
  base::TIniFile ini(file);
  settings.UserName = ini.ReadString(kSection, "UserName", settings.UserName);
  settings.AliasName = ini.ReadString(kSection, "AliasName", settings.AliasName);
  settings.SyncFreq = ini.ReadInteger(kSection, "SyncFreq", settings.SyncFreq);
  settings.LookAhead = ini.ReadInteger(kSection, "LookAhead", settings.LookAhead);
  settings.AutoStart = ini.ReadBool(kSection, "AutoStart", settings.AutoStart);
  settings.TaskFolder = ini.ReadString(kSection, "TaskFolder", "");
  return settings;
}

// The keys must match those in LoadSettings(), since a key spelled differently would quietly read
// back as its default.
void SaveSettings(const std::string& file, const TSyncSettings& settings) {
  base::TIniFile ini(file);
  ini.WriteString(kSection, "UserName", settings.UserName);
  ini.WriteString(kSection, "AliasName", settings.AliasName);
  ini.WriteInteger(kSection, "SyncFreq", settings.SyncFreq);
  ini.WriteInteger(kSection, "LookAhead", settings.LookAhead);
  ini.WriteBool(kSection, "AutoStart", settings.AutoStart);
  ini.WriteString(kSection, "TaskFolder", settings.TaskFolder);
  ini.UpdateFile();
}

// The argument "1" is what Tmainfrm::Start() looks for to begin synchronising at once and hide the
// window.
void ApplyAutoStart(const TSyncSettings& settings, const std::string& programPath) {
  if (settings.AutoStart)
    os::WriteAutostartEntry(kAutostartName, "Task Synchronizer", {programPath, "1"});
  else
    os::RemoveAutostartEntry(kAutostartName);
}

// ---- the synchronisation

void FillTask(os::TCalendarTask& task, db::TDataSet& note) {
  // A completed task keeps its status, so an open note cannot reopen it. Otherwise a blank note
  // status gives not started, "Open" in progress and "Closed" complete; any other text leaves the
  // task's status as it was.
  if (task.Status != os::TTaskStatus::tsComplete) {
    const std::string status = base::Trim(Text(note, "STATUS"));
    task.Status = status.empty()       ? os::TTaskStatus::tsNotStarted
                  : status == "Open"   ? os::TTaskStatus::tsInProgress
                  : status == "Closed" ? os::TTaskStatus::tsComplete
                                       : task.Status;
  }
  task.Subject = Text(note, "NOTETYPE") + " - " + Text(note, "DESCRIP");
  // The lines of the body are separated by a carriage return alone.
  task.Body = "Task Type : " + Text(note, "NOTETYPE") + "\r" + "Source : " + Text(note, "SOURCE") + "\r" +
              "Reference : " + Text(note, "REFERENCE") + "\r" + "Responsible : " + Text(note, "RESPONS") + "\r" +
              "Analysis Code : " + Text(note, "NOTECODE") + "\r" + Text(note, "NOTES");
  const base::TDateTime created = note.FieldByName("CDATE").AsDateTime();
  const base::TDateTime due = note.FieldByName("NDATE").AsDateTime();
  task.StartDate = created;
  // A task may not fall due before it starts: a note created on 10 March with a date of 5 March
  // gets 10 March as its due date.
  task.DueDate = created.value > due.value ? created : due;
  // The comparison is exact and untrimmed, so anything but a plain "T" switches the reminder off.
  task.ReminderSet = Text(note, "REMINDER") == "T";
  // A note without a date leaves the task's reminder time untouched.
  if (!note.FieldByName("NDATE").IsNull()) {
    const db::TField& at = note.FieldByName("REMDATETIME");
    // Joins the day of NDATE with the clock time of REMDATETIME: 45000 and 44990.375 give
    // 45000.375, 9:00 on the note's day. Without REMDATETIME the reminder falls at midnight. The
    // day is the note's own, not the due date as adjusted above.
    task.ReminderTime = base::TDateTime(DayOf(due) + (at.IsNull() ? 0.0 : TimeOfDay(at.AsDateTime())));
  }
  task.Reference = Text(note, "SOURCE") + " - " + Text(note, "REFERENCE");
}

int Synchronise(db::TDatabase& database, os::TTaskFolder& folder, const TSyncSettings& settings,
                base::TDateTime today, const std::function<void(os::TCalendarTask&)>& save) {
  // A folder that cannot be read would make every linked note look as if its task had gone.
  std::error_code error;
  // Opening the iterator is the whole test; its entries are not used. The error code overload lets
  // the failure be raised below with the folder's name in it.
  std::filesystem::directory_iterator probe(folder.Folder(), error);
  if (error) throw base::EFileError("The task folder " + folder.Folder() + " cannot be read: " + error.message());

  db::TQuery notes;
  notes.SetDatabase(&database);
  notes.SQL = "select * from JOBNOTES where RESPONS = :RESPONS and NDATE < :LIMIT";
  // The loop edits and posts rows through this same query, so it has to be updatable, and JOBNOTES
  // is named as the table that takes the changes.
  notes.RequestLive = true;
  notes.UpdateTable = "JOBNOTES";
  notes.ParamByName("RESPONS").Value = base::Variant(settings.UserName);
  // The limit is midnight after the last day wanted, compared with "less than", so that day counts
  // in full. With today at 45000 and LookAhead 7 it is 45008, and a note at 45007.9 is still
  // included. There is no lower limit, so overdue notes are taken too.
  notes.ParamByName("LIMIT").SetAsDateTime(base::TDateTime(DayOf(today) + settings.LookAhead + 1));
  notes.Open();
  int written = 0;
  // The fields changed in this loop, STATUS and ENTRYID, are not part of the query's condition, so
  // posting a note does not take it out of the selection.
  for (notes.First(); !notes.Eof(); notes.Next()) {
    const std::string entryId = base::Trim(Text(notes, "ENTRYID"));
    const bool linked = !entryId.empty();
    os::TCalendarTask task;
    if (linked) {
      std::optional<os::TCalendarTask> found = folder.Find(entryId);
      // The task was deleted on the calendar side, which counts as closing the note. Clearing the
      // link as well as setting "Closed" matters: the next run then skips the note instead of
      // looking for the task again or creating a new one.
      if (!found) {
        notes.Edit();
        notes.FieldByName("STATUS").SetAsString("Closed");
        notes.FieldByName("ENTRYID").SetAsString("");
        notes.Post();
        ++written;
        continue;
      }
      task = *found;
      // The task was completed in the calendar while the note is still open. The note is closed
      // and unlinked, but the loop goes on and saves the task once more with the note's texts; its
      // status stays complete.
      if (task.Status == os::TTaskStatus::tsComplete && base::Trim(Text(notes, "STATUS")) != "Closed") {
        notes.Edit();
        notes.FieldByName("STATUS").SetAsString("Closed");
        notes.FieldByName("ENTRYID").SetAsString("");
        notes.Post();
        ++written;
      }
    } else if (base::Trim(Text(notes, "STATUS")) == "Closed") {
      // A closed note that has no task does not get one.
      continue;
    }
    // From here on, task is either the one found in the folder or a new, empty one; both are
    // filled and saved the same way.
    FillTask(task, notes);
    bool saved = true;
    try {
      if (save)
        save(task);
      else
        folder.Save(task);
    } catch (const std::exception&) {
      saved = false;  // tried again on the next run
    }
    // A task whose save failed has no identifier: its note stays unlinked rather than linked to nothing.
    if (!linked && saved && !task.EntryID.empty()) {
      // The link can be written only after the save, because a new task has no identifier before
      // it. A note that was linked at the start of the pass is not linked again, even if its link
      // was cleared above.
      notes.Edit();
      notes.FieldByName("ENTRYID").SetAsString(task.EntryID);
      notes.Post();
      // Counts notes posted, not tasks saved. The three places that count exclude one another, so
      // a note adds at most one per run.
      ++written;
    }
  }
  notes.Close();
  return written;
}

// ---- set-up window

TfrmSetup::TfrmSetup(ui::TComponent* owner, TSyncSettings& settings) : ui::TForm(owner), settings_(settings) {
  // The controls are filled from the caller's settings, which are held by reference; nothing is
  // written back until Save is clicked.
  SetName("frmSetup");
  SetCaption("Setup");
  SetBounds(0, 0, 420, 250);
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  // The extra 3 pixels bring the caption level with the text of the control beside it, which is
  // placed at top itself.
  auto label = [this](const std::string& name, const std::string& caption, int top) {
    auto* l = ui::Create<ui::TLabel>(this);
    l->SetName(name);
    l->SetCaption(caption);
    l->SetParent(this);
    l->SetBounds(12, top + 3, 200, 18);
  };
  label("lblAlias", "Alternate Database AliasName", 12);
  cmbAlias = ui::Create<ui::TComboBox>(this);
  cmbAlias->SetName("cmbAlias");
  cmbAlias->SetParent(this);
  cmbAlias->SetBounds(216, 12, 180, 22);
  // Offers the aliases known to the database session; the current one is then set as the text.
  for (const std::string& alias : db::Session().AliasNames()) cmbAlias->Items().Add(alias);
  cmbAlias->SetText(settings_.AliasName);
  label("lblFreq", "Sync Frequency (Minutes)", 44);
  speFreq = ui::Create<ui::TSpinEdit>(this);
  speFreq->SetName("speFreq");
  speFreq->SetParent(this);
  speFreq->SetBounds(216, 44, 80, 22);
  speFreq->SetValue(settings_.SyncFreq);
  label("lblLookAhead", "Look Ahead (days)", 76);
  speLookAhead = ui::Create<ui::TSpinEdit>(this);
  speLookAhead->SetName("speLookAhead");
  speLookAhead->SetParent(this);
  speLookAhead->SetBounds(216, 76, 80, 22);
  speLookAhead->SetValue(settings_.LookAhead);
  label("lblResource", "Resource", 108);
  edtResource = ui::Create<ui::TEdit>(this);
  edtResource->SetName("edtResource");
  edtResource->SetParent(this);
  edtResource->SetBounds(216, 108, 180, 22);
  edtResource->SetText(settings_.UserName);
  chkAutoStart = ui::Create<ui::TCheckBox>(this);
  chkAutoStart->SetName("chkAutoStart");
  chkAutoStart->SetCaption("Start automatically when Windows Starts");
  chkAutoStart->SetParent(this);
  chkAutoStart->SetBounds(12, 140, 380, 20);
  chkAutoStart->SetChecked(settings_.AutoStart);
  btnSave = ui::Create<ui::TButton>(this);
  btnSave->SetName("btnSave");
  btnSave->SetCaption("&Save");
  btnSave->SetParent(this);
  btnSave->SetBounds(120, 180, 84, 25);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnClose = ui::Create<ui::TButton>(this);
  btnClose->SetName("btnClose");
  btnClose->SetCaption("&Close");
  btnClose->SetParent(this);
  btnClose->SetBounds(216, 180, 84, 25);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
}

// Copies the controls into the shared settings and leaves the window open, so saving can be
// repeated. A blank alias keeps the previous one, while the resource is taken exactly as typed,
// and Synchronise() compares it with RESPONS in that form.
void TfrmSetup::btnSaveClick() {
  if (!base::Trim(cmbAlias->Text()).empty()) settings_.AliasName = base::Trim(cmbAlias->Text());
  settings_.SyncFreq = speFreq->IntValue();
  settings_.LookAhead = speLookAhead->IntValue();
  settings_.UserName = edtResource->Text();
  settings_.AutoStart = chkAutoStart->Checked();
  // Called last because the main window's handler reads the settings just changed.
  if (OnSaved) OnSaved();
}

// ---- main window

Tmainfrm::Tmainfrm(std::vector<std::string> args, ui::TComponent* owner)
    : ui::TForm(owner), args_(std::move(args)) {
  SetName("mainfrm");
  SetCaption("MS Outlook Task Synchronizer");
  SetBounds(0, 0, 460, 330);
  // Start() reads the settings from this path, so a different one has to be set between
  // construction and Start().
  SettingsPath = SettingsFile();
  ProgramPath = os::ProgramPath("brulsync");
  // Creates a pair of labels, a fixed caption and an empty value beside it, and returns the value
  // label for ShowSettings() to fill.
  auto label = [this](const std::string& name, const std::string& caption, int top) {
    auto* l = ui::Create<ui::TLabel>(this);
    l->SetName(name + "Caption");
    l->SetCaption(caption);
    l->SetParent(this);
    l->SetBounds(12, top, 180, 18);
    auto* value = ui::Create<ui::TLabel>(this);
    value->SetName(name);
    value->SetParent(this);
    value->SetBounds(196, top, 250, 18);
    return value;
  };
  lblDatabasePath = label("lblDatabasePath", "Database Path", 12);
  lblFreq = label("lblFreq", "Sync Frequency (Minutes)", 36);
  lblLookAhead = label("lblLookAhead", "Look Ahead (Days)", 60);
  lblResource = label("lblResource", "Resource", 84);
  chkAutoStart = ui::Create<ui::TCheckBox>(this);
  chkAutoStart->SetName("chkAutoStart");
  chkAutoStart->SetCaption("Start automatically when Windows Starts");
  chkAutoStart->SetParent(this);
  chkAutoStart->SetBounds(12, 108, 380, 20);
  // The box only displays the setting; it is changed in the set-up window.
  chkAutoStart->SetReadOnly(true);
  auto group = [this](const std::string& name, const std::string& caption, int left) {
    auto* g = ui::Create<ui::TGroupBox>(this);
    g->SetName(name);
    g->SetCaption(caption);
    g->SetParent(this);
    g->SetBounds(left, 140, 200, 64);
    return g;
  };
  // The parent is passed separately because some buttons sit in a group box and others on the
  // form, while the form owns them all.
  auto button = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left,
                       int top, std::function<void()> click) {
    auto* b = ui::Create<ui::TButton>(this);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetParent(parent);
    b->SetBounds(left, top, 120, 25);
    b->OnClick = [click](ui::TComponent*) { click(); };
    return b;
  };
  gbAuto = group("gbAuto", "Auto Sync", 12);
  btnConnect = button(gbAuto, "btnConnect", "&Start", 40, 24, [this] { btnConnectClick(); });
  gbManual = group("gbManual", "Manual Sync", 236);
  btnSyncNow = button(gbManual, "btnSyncNow", "Sync &Now", 40, 24, [this] { btnSyncNowClick(); });
  btnMinimize = button(this, "btnMinimize", "&Minimize to tray", 60, 224, [this] { MinimizeToTray(); });
  btnShutdown = button(this, "btnShutdown", "S&hutdown", 260, 224, [this] { Shutdown(); });

  MainMenu1 = ui::Create<ui::TMainMenu>(this);
  MainMenu1->SetName("MainMenu1");
  ui::TMenuItem* file = MainMenu1->Items()->AddItem("&File", {}, "File1", this);
  file->AddItem("&Setup", [this](ui::TComponent*) { ShowSetup(); }, "Setup1", this);
  file->AddItem("&Minimize to tray", [this](ui::TComponent*) { MinimizeToTray(); }, "Minimizetotray1", this);
  file->AddItem("S&hutdown", [this](ui::TComponent*) { Shutdown(); }, "Shutdown1", this);
  file->AddItem("&Start", [this](ui::TComponent*) { btnConnectClick(); }, "Start1", this);
  file->AddItem("S&top", [this](ui::TComponent*) { btnConnectClick(); }, "Stop1", this);
  SetMenu(MainMenu1);
  pmTray = ui::Create<ui::TPopupMenu>(this);
  pmTray->SetName("pmTray");
  pmTray->Items()->AddItem("Open", [this](ui::TComponent*) { Show(); }, "Open1", this);
  pmTray->Items()->AddItem("Start", [this](ui::TComponent*) { btnConnectClick(); }, "Start2", this);
  pmTray->Items()->AddItem("Stop", [this](ui::TComponent*) { btnConnectClick(); }, "Stop2", this);
  pmTray->Items()->AddItem("Exit", [this](ui::TComponent*) { MinimizeToTray(); }, "Exit1", this);

  Timer = ui::Create<ui::TTimer>(this);
  // Synchronising does not begin by itself; btnConnectClick() switches the timer on.
  Timer->SetEnabled(false);
  Timer->OnTimer = [this](ui::TComponent*) { RunSync(); };
  // The close box only hides the window while the tray icon can bring it back.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    // Shutdown() sets this flag before closing; without it the query would refuse the close and
    // hide the window again.
    if (shuttingDown_) return;
    canClose = false;
    MinimizeToTray();
  };
}

Tmainfrm::~Tmainfrm() {
  if (TrayIcon1) TrayIcon1->SetVisible(false);
  Database.Close();
}

// The steps depend on their order: btnConnectClick() changes the tray icon's tip and reads the
// settings, so both must be there first. A failed database connection is reported and the window
// stays usable for set-up, whereas a missing task folder ends the start with false.
bool Tmainfrm::Start() {
  TrayIcon1 = new ui::TTrayIcon(this);
  TrayIcon1->SetTip(kTip);
  TrayIcon1->CallbackMessage = 1025;
  TrayIcon1->OnMouse = [this](ui::TTrayIcon*, int mouseMessage) { TrayMouse(mouseMessage); };
  TrayIcon1->SetVisible(true);
  Settings = LoadSettings(SettingsPath);
  ShowSettings();
  try {
    Database.Close();
    Database.Location.clear();
    Database.AliasName = Settings.AliasName;
    const db::ServerCredentials admin = db::InstallationCredentials();
    Database.Params["USER NAME"] = admin.user.empty() ? "SYSDBA" : admin.user;
    Database.Params["PASSWORD"] = admin.password;
    Database.Open();
    // Reached only when Open() did not throw. While this is false, the start button, the manual
    // run and RunSync() do nothing.
    DatabaseConnected = true;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Unable to connect to the Brulvan database\rThe system error returned was:\r") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  }
  try {
    Folder = std::make_unique<os::TTaskFolder>(Settings.TaskFolder);
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Unable to connect to MS Outlook\rThe system error returned was:\r") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  // The argument written by ApplyAutoStart(). Without a database connection the click has no
  // effect, but the window is still hidden after a second.
  if (!args_.empty() && args_[0] == "1") {
    btnConnectClick();
    // The window shows for a moment, so that a start with the desktop is seen to happen.
    HideTimer = ui::Create<ui::TTimer>(this);
    HideTimer->SetInterval(1000);
    HideTimer->OnTimer = [this](ui::TComponent*) {
      // Makes the timer fire once; left running, it would hide the window again each second after
      // the user had opened it.
      HideTimer->SetEnabled(false);
      Hide();
    };
    HideTimer->SetEnabled(true);
  }
  return true;
}

// An alias that cannot be looked up shows an empty database path instead of stopping the start or
// the save.
void Tmainfrm::ShowSettings() {
  std::string server;
  try {
    server = core::GetAliasServerNameParam(Settings.AliasName);
  } catch (const std::exception&) {
    server.clear();
  }
  lblDatabasePath->SetCaption(server);
  lblFreq->SetCaption(std::to_string(Settings.SyncFreq));
  lblLookAhead->SetCaption(std::to_string(Settings.LookAhead));
  lblResource->SetCaption(Settings.UserName);
  // The lock is lifted just for this change and put back at once, so the user still cannot tick
  // the box.
  chkAutoStart->SetReadOnly(false);
  chkAutoStart->SetChecked(Settings.AutoStart);
  chkAutoStart->SetReadOnly(true);
}

// One switch for both directions: the timer's own state decides whether the click starts or stops.
// Starting does not synchronise at once; the first run comes when the interval has passed.
void Tmainfrm::btnConnectClick() {
  if (!DatabaseConnected) return;
  // Minutes become milliseconds: 5 gives 300000. The interval is set nowhere else, so a frequency
  // saved in the set-up window takes effect at the next click.
  Timer->SetInterval(Settings.SyncFreq * 60000);
  if (Timer->Enabled()) {
    Timer->SetEnabled(false);
    btnConnect->SetCaption("&Start");
    TrayIcon1->SetTip(std::string(kTip) + " - Stopped");
  } else {
    Timer->SetEnabled(true);
    btnConnect->SetCaption("S&top");
    TrayIcon1->SetTip(std::string(kTip) + " - Started");
  }
}

// Works whether or not the timer is running, and does not change its state.
void Tmainfrm::btnSyncNowClick() {
  if (DatabaseConnected) RunSync();
}

// The common end of the timer and the manual button. Errors are shown here so that they do not
// escape into the event that called it; a failed run leaves the timer as it is, and the next tick
// tries again.
void Tmainfrm::RunSync() {
  if (!DatabaseConnected || !Folder) return;
  try {
    Synchronise(Database, *Folder, Settings, base::Date());
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

void Tmainfrm::MinimizeToTray() {
  // Without a notification area the window could not be brought back: it is minimised instead.
  if (TrayIcon1 && TrayIcon1->Shown())
    Hide();
  else
    SetWindowState(ui::TWindowState::wsMinimized);
}

// The flag must be set before Close(), because OnCloseQuery runs during the close and looks at it.
void Tmainfrm::Shutdown() {
  Hide();
  shuttingDown_ = true;
  if (TrayIcon1) TrayIcon1->SetVisible(false);
  Close();
}

// The window works on Settings itself, so a later run uses a new resource or look-ahead straight
// away. The database is opened only in Start(), so a new alias applies from the next start of the
// program.
void Tmainfrm::ShowSetup() {
  auto* setup = ui::Create<TfrmSetup>(this, Settings);
  // Runs on each save while the window is still open: first the display, then the file, then the
  // start-up entry.
  setup->OnSaved = [this] {
    ShowSettings();
    SaveSettings(SettingsPath, Settings);
    ApplyAutoStart(Settings, ProgramPath);
  };
  setup->ShowModal();
  setup->Free();
}

// A double click with the left button opens the window, and pressing the right button shows the
// menu. Other mouse messages are ignored.
void Tmainfrm::TrayMouse(int mouseMessage) {
  if (mouseMessage == ui::trm::LButtonDblClk) {
    Show();
  } else if (mouseMessage == ui::trm::RButtonDown) {
    // The handler receives only the kind of mouse message, so the place for the menu is taken from
    // the cursor.
    const ui::TPoint at = ui::Screen().CursorPos();
    pmTray->Popup(at.X, at.Y);
  }
}

}  // namespace brulsync
