#pragma once
// brulsync: keeps one person's job notes (JOBNOTES rows whose RESPONS is the resource) in step with that
// person's task list in the desktop's calendar: a note gets a task, a note closed here closes its task, a
// task completed there closes its note. It runs from a tray icon, on a timer or on demand.
#include <functional>
#include <memory>
#include <string>

#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/dataset.h"
#include "platform/os/calendar_tasks.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/controls/tray_icon.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"

namespace brulsync {

// The settings row, kept in outsync.dat beside the program. TaskFolder: the calendar's task folder (the
// platform's own when blank).
struct TSyncSettings {
  std::string UserName = "*NOTALLOCATED*";
  std::string AliasName = "VRDBLIVE";
  int SyncFreq = 5;
  int LookAhead = 7;
  bool AutoStart = false;
  std::string TaskFolder;
};

std::string SettingsFile();  // outsync.dat beside the program
// The settings of the file; a missing file gives the defaults, written at once.
TSyncSettings LoadSettings(const std::string& file);
void SaveSettings(const std::string& file, const TSyncSettings& settings);
// The start-up entry: written with the program's path and "1" when AutoStart is set, else removed.
void ApplyAutoStart(const TSyncSettings& settings, const std::string& programPath);

// The task a note stands for: subject, body, dates, reminder and reference; the status only when the task is
// not complete.
void FillTask(os::TCalendarTask& task, db::TDataSet& note);
// One run: every note of the resource due on or before today + LookAhead days. A folder that cannot be read
// raises before any note is changed. Gives the number of notes written.
// save: how a task is stored (the folder's Save when empty).
int Synchronise(db::TDatabase& database, os::TTaskFolder& folder, const TSyncSettings& settings,
                base::TDateTime today, const std::function<void(os::TCalendarTask&)>& save = {});

class TfrmSetup : public ui::TForm {
 public:
  TfrmSetup(ui::TComponent* owner, TSyncSettings& settings);
  ui::TComboBox* cmbAlias;
  ui::TSpinEdit *speFreq, *speLookAhead;
  ui::TEdit* edtResource;
  ui::TCheckBox* chkAutoStart;
  ui::TButton *btnSave, *btnClose;
  // Called after every save (the main window writes the file and the start-up entry).
  std::function<void()> OnSaved;
  void btnSaveClick();

 private:
  TSyncSettings& settings_;
};

class Tmainfrm : public ui::TForm {
 public:
  // args: the command line after the program name.
  explicit Tmainfrm(std::vector<std::string> args, ui::TComponent* owner = nullptr);
  ~Tmainfrm() override;

  // The window's creation steps; false when the program is to end (no task folder).
  bool Start();
  void btnConnectClick();  // "&Start" / "S&top", and the menu items of both
  void btnSyncNowClick();
  void MinimizeToTray();
  void Shutdown();
  void ShowSetup();
  void TrayMouse(int mouseMessage);
  void ShowSettings();

  TSyncSettings Settings;
  std::string SettingsPath;
  std::string ProgramPath;
  db::TDatabase Database;
  std::unique_ptr<os::TTaskFolder> Folder;
  bool DatabaseConnected = false;
  bool Running() const { return Timer->Enabled(); }

  ui::TLabel *lblDatabasePath, *lblFreq, *lblLookAhead, *lblResource;
  ui::TCheckBox* chkAutoStart;
  ui::TGroupBox *gbAuto, *gbManual;
  ui::TButton *btnConnect, *btnSyncNow, *btnMinimize, *btnShutdown;
  ui::TMainMenu* MainMenu1;
  ui::TPopupMenu* pmTray;
  ui::TTrayIcon* TrayIcon1;
  ui::TTimer* Timer;
  ui::TTimer* HideTimer = nullptr;  // started with "1": hides the window a second later

 private:
  void RunSync();
  std::vector<std::string> args_;
  bool shuttingDown_ = false;
};

}  // namespace brulsync
