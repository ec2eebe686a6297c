/*
 * Runs a whole upgrade from one window: the constructor reads the command line, loads both scripts
 * and arms a timer, and a single tick of that timer does the rest. The tick collects the
 * databases, has the file manager lock and copy them, updates them one after another and then
 * hands the whole group to UpdateFiles or RevertFiles. The progress bars double as the list of
 * databases, keyed by path, and currentPath_ ties the callbacks of the scripts to the bar of the
 * database at work. Messages are pumped during the run, so the timer and the started_ and
 * finished_ flags keep it from starting twice.
 */
#include "apps/bruldbupd/upgrade_form.h"

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "apps/bruldbupd/dbupd_log.h"
#include "apps/bruldbupd/error_log.h"
#include "apps/bruldbupd/file_mgr.h"
#include "apps/bruldbupd/integrity.h"
#include "apps/bruldbupd/sql_tags.h"
#include "apps/bruldbupd/sys_data.h"
#include "areas/shell/startup/shell_globals.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace dbupd {

namespace fs = std::filesystem;

namespace {

TfrmUpgrade* g_upgrade = nullptr;

// Keys of bars that stand for no database. kOverall shares its frame with the database paths and
// must be left out when the paths are read back from the bars.
const char* const kOverall = "OVERALL";
const char* const kPrepare = "PREPARE";

void ErrorBox(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK); }

std::string ExeFolder() {
  std::error_code ec;
  // On Linux this link points to the running program. If it cannot be read, the current folder is
  // used; both results end in a slash, as file names are appended directly.
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? std::string("./") : exe.parent_path().string() + "/";
}

std::string WithSlash(std::string folder) {
  // An empty folder stays empty, as a slash added to it would name the root.
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

std::string TimeStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  // The text takes 19 characters with a four-digit year, so it fits with its terminator.
  char text[32];
  std::strftime(text, sizeof text, "%d/%m/%Y-%H:%M:%S", &tm);
  return text;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  // The break depends on the text so far, so empty lines at the start vanish: "", "a", "b" gives
  // "a" and "b" on two lines.
  for (const std::string& line : lines) text += (text.empty() ? "" : "\r\n") + line;
  return text;
}

// An open connection to the database at the connection path, under the given name.
std::unique_ptr<db::TDatabase> OpenDatabase(const std::string& path, const std::string& name = {}) {
  auto database = std::make_unique<db::TDatabase>(name);
  database->Location = core::ConnectionLocation(path);
  database->Open();
  return database;
}

// warningText is a pointer to tell "not given" from "given but empty": null leaves the window's
// text alone, while a pointer to an empty string replaces it.
void ShowLogWindow(const std::string& text, const std::string& warning = {}, const std::string* warningText = nullptr) {
  TfrmErrorLog window;
  if (!warning.empty()) window.SetWarning(warning);
  if (warningText) window.SetWarningText(*warningText);
  window.SetText(text);
  window.ShowModal();
}

}  // namespace

TfrmUpgrade* Upgrade() { return g_upgrade; }

TfrmUpgrade::TfrmUpgrade(const std::vector<std::string>& args, const std::string& programFolder)
    : ui::TForm(nullptr), programFolder_(WithSlash(programFolder.empty() ? ExeFolder() : programFolder)) {
  // Set before FormCreate, so that code reached during the set-up can already find the window
  // through Upgrade().
  g_upgrade = this;
  SetName("frmUpgrade");
  SetCaption("Database Upgrade");
  SetBounds(0, 0, 560, 360);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBorderIcons(ui::biMinimize);  // no close box: the run may not be broken off

  stbInfo = new ui::TStatusBar(this);
  stbInfo->SetName("stbInfo");
  stbInfo->SetParent(this);
  stbInfo->SetSimplePanel(true);

  pcMain = new ui::TPageControl(this);
  pcMain->SetName("pcMain");
  pcMain->SetParent(this);
  pcMain->SetAlign(ui::TAlign::alClient);

  tabPrepare = new ui::TTabSheet(this);
  tabPrepare->SetName("tabPrepare");
  tabPrepare->SetPageControl(pcMain);
  tabPrepare->SetCaption("Prepare");
  Panel1 = new ui::TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(tabPrepare);
  Panel1->SetHeight(41);
  Panel1->SetAlign(ui::TAlign::alTop);
  lblPrepareAction = new ui::TLabel(this);
  lblPrepareAction->SetName("lblPrepareAction");
  lblPrepareAction->SetParent(Panel1);
  lblPrepareAction->SetBounds(8, 12, 500, 16);
  ui::TFont bold = lblPrepareAction->Font();
  bold.Style = ui::fsBold;
  lblPrepareAction->SetFont(bold);
  framePrepareProgress = new TframeProgress(this);
  framePrepareProgress->SetName("framePrepareProgress");
  framePrepareProgress->SetParent(tabPrepare);
  framePrepareProgress->SetAlign(ui::TAlign::alClient);

  tabUpdate = new ui::TTabSheet(this);
  tabUpdate->SetName("tabUpdate");
  tabUpdate->SetPageControl(pcMain);
  tabUpdate->SetCaption("Update");
  frameProgress = new TframeProgress(this);
  frameProgress->SetName("frameProgress");
  frameProgress->SetParent(tabUpdate);
  frameProgress->SetAlign(ui::TAlign::alClient);

  DelayProc = new ui::TTimer(this);
  DelayProc->SetName("DelayProc");
  DelayProc->SetInterval(1000);
  // The run starts only once the set-up has succeeded: a message box of a failed set-up runs the event loop.
  DelayProc->SetEnabled(false);
  DelayProc->OnTimer = [this](ui::TComponent*) { DelayProcTimer(); };

  // Comes last because a failed set-up shows a dialog and calls EndProgram, which needs the timer
  // to exist.
  FormCreate(args);
}

// The log lets go of dbLog_ first, as the list is destroyed with the form. The shared queries are
// released before the database they may be prepared on.
TfrmUpgrade::~TfrmUpgrade() {
  RegisterLogList(nullptr);
  if (database_) {
    core::TVyxQueryObj::ReleaseAllQueries();
    database_.reset();
  }
  // Another window may have taken the pointer over since, and it must keep it.
  if (g_upgrade == this) g_upgrade = nullptr;
}

// Works in two stages, the command line and then the files. A failure in either shows its message,
// calls EndProgram and leaves started_ false, which is how DbUpdateProgramBody learns of it.
void TfrmUpgrade::FormCreate(const std::vector<std::string>& args) {
  RegisterLogList(&dbLog_);
  SetLogFolder(programFolder_);
  // Made before anything can fail and removed only at the end of a run without a failed database,
  // so every earlier exit leaves the marker behind.
  CreateFailedMarker();
  try {
    // For /PARAMHELP this window comes first; the exception that follows is then shown in the
    // error box like other parameter errors.
    params_ = ParseCommandLine(args, [](const std::string& help) {
      const std::string none;
      ShowLogWindow(help, "Param Help", &none);
    });
  } catch (const std::exception& e) {
    ErrorBox(e.what());
    EndProgram();
    return;
  }
  // The pages are switched by ShowPage as the run goes on, not by the user.
  tabPrepare->SetTabVisible(false);
  tabUpdate->SetTabVisible(false);
  try {
    ReadSystemDBPath();
    // Has to come before the first WriteLog of this run, or its lines would be deleted too. With
    // the error code a missing log is no failure.
    if (params_.DeleteLog) {
      std::error_code ec;
      fs::remove(LogFileName(), ec);
    }
    WriteLog("");
    WriteLog("");
    SetStatus("Loading Update Files...", true);
    // Both scripts are loaded whatever the update type, as CountUpdateSteps and UpdateDatabase
    // choose between them for each database.
    companyScript_ = std::make_unique<TSQLTagMgr>();
    AttachHandlers(*companyScript_);
    companyScript_->LoadFromFile(programFolder_ + "DBUpdate.txt");
    systemScript_ = std::make_unique<TSQLTagMgr>();
    systemScript_->IsSystem = true;
    AttachHandlers(*systemScript_);
    systemScript_->LoadFromFile(programFolder_ + "DBUpdateSystem.txt");
    fileMgr_ = std::make_unique<TDBUpdFileMgr>([this] { PrepareProgressStep(); });
  } catch (const std::exception& e) {
    ErrorBox(e.what());
    EndProgram();
    return;
  }
  // Must be set before the timer is enabled, as DelayProcTimer does nothing without it.
  started_ = true;
  DelayProc->SetEnabled(true);
}

void TfrmUpgrade::CreateFailedMarker() {
  std::error_code ec;
  // The temporary stream creates an empty file and closes it at once. A marker left by an earlier
  // run stays as it is.
  if (!fs::exists(FailedMarkerName(), ec)) std::ofstream(FailedMarkerName(), std::ios::binary);
}

// Only the first line of DBPath.txt is used, and it names a folder: "/data/sys" gives
// "/data/sys/System.fdb".
void TfrmUpgrade::ReadSystemDBPath() {
  std::ifstream in(programFolder_ + "DBPath.txt", std::ios::binary);
  if (!in) throw base::Exception("Error determining System Database file path\r\nDBPath.txt file not found");
  std::string line;
  std::getline(in, line);
  systemDBPath_ = WithSlash(base::Trim(line)) + "System.fdb";
}

// The callbacks do not say which database they belong to. TagProgress and MarkTagError take it
// from currentPath_, so that must be set before a script runs.
void TfrmUpgrade::AttachHandlers(TSQLTagMgr& mgr) {
  mgr.Host = this;
  mgr.OnTagProgress = [this](int n) { TagProgress(n); };
  mgr.OnTagStart = [this](const std::string& name) { ShowTagStatus(name); };
  mgr.OnTagDone = [this](const std::string&) { ClearStatus(); };
  mgr.OnError = [this](const std::string&) { MarkTagError(); };
}

// ---- status and progress

void TfrmUpgrade::SetStatus(const std::string& text, bool logIt) {
  stbInfo->SetSimpleText(text);
  if (logIt) WriteLog(text);
  ProcessMessages();
}

void TfrmUpgrade::ProcessMessages() { ui::Application().ProcessMessages(); }

void TfrmUpgrade::TagProgress(int n) {
  // Read before the step, as it is what this database may still add to the overall bar. With a
  // maximum of 10, a position of 8 and n = 5, the overall bar moves by 2, so a script that reports
  // more steps than were counted does not use up the share of the others.
  const int room = frameProgress->GetMax(currentPath_) - frameProgress->GetPosition(currentPath_);
  frameProgress->StepBy(currentPath_, n);
  frameProgress->StepBy(kOverall, std::max(0, std::min(n, room)));
  ProcessMessages();
}

void TfrmUpgrade::ShowTagStatus(const std::string& name) { SetStatus("Updating DB: " + name + " ...", false); }

void TfrmUpgrade::ClearStatus() { stbInfo->SetSimpleText(""); }

// Also called for integrity findings and unexpected exceptions, where no tag of the script has
// failed.
void TfrmUpgrade::MarkTagError() {
  frameProgress->SetBarColour(currentPath_, ui::clRed);
  frameProgress->SetBarColour(kOverall, ui::clRed);
  ProcessMessages();
}

// The length of the file work is not known here, so the bar runs from 0 to 100 and starts again at
// 0. Pumping messages keeps the window painted during the copying.
void TfrmUpgrade::PrepareProgressStep() {
  const int position = framePrepareProgress->GetPosition(kPrepare);
  framePrepareProgress->SetPosition(kPrepare, position >= 100 ? 0 : position + 1);
  ProcessMessages();
}

void TfrmUpgrade::ShowPage(ui::TTabSheet* page) {
  pcMain->SetActivePage(page);
  ProcessMessages();
}

// finished_ makes a tick that still arrives return at once. During the constructor the form is not
// yet the main form, so nothing is terminated there and the caller has to check Started().
void TfrmUpgrade::EndProgram() {
  finished_ = true;
  DelayProc->SetEnabled(false);
  if (OnFinished) OnFinished();
  if (ui::Application().MainForm() == this) ui::Application().Terminate();
}

// The file manager is given plain file names, so the server part is dropped.
std::string TfrmUpgrade::ServerPathToLocalPath(const std::string& path) {
  std::string server, local;
  core::TVyxUtils::SplitServerPath(path, server, local);
  return local;
}

// Depends on currentPath_, so it is meaningful only while UpdateDatabase is at work. The server
// part is taken off, the file name is exchanged for its working name and the server is put back:
// for HOST:/d/a.fdb the file manager is asked about /d/a.fdb and its answer is placed behind
// "HOST:".
std::string TfrmUpgrade::GetWorkingPath() {
  std::string server, local;
  core::TVyxUtils::SplitServerPath(currentPath_, server, local);
  const std::string working = fileMgr_ ? fileMgr_->GetWorkingName(local) : local;
  return core::ConnectionLocation(server.empty() ? working : server + ":" + working);
}

// ---- the run

void TfrmUpgrade::AddDatabaseBar(const std::string& path, const std::string& caption, bool isSystem, int& total) {
  // CheckConnections has already shown the reason, so the run is ended by EAbort, which
  // DelayProcTimer catches without a second message.
  if (!CheckConnections(path)) throw base::EAbort();
  const int steps = CountUpdateSteps(path, isSystem);
  frameProgress->AddBar(path, caption);
  frameProgress->SetMax(path, steps);
  total += steps;
}

// Each database becomes a bar with its path as the key, and total grows by its number of script
// steps. A database that fails CheckConnections ends the run for the first three update types but
// is only skipped in a folder run. A build number that cannot be read ends the run in both cases.
void TfrmUpgrade::CollectDatabases(int& total) {
  if (params_.UpdateType == 1 || params_.UpdateType == 3)
    AddDatabaseBar(systemDBPath_, "System Database", true, total);
  if (params_.UpdateType == 2) AddDatabaseBar(params_.CompanyDBPath, "Database", false, total);
  const std::string computer = core::TVyxUtils::GetComputerName();
  if (params_.UpdateType == 3) {
    core::TSysDBObj& sys = core::GetSysDBObj();
    sys.ServerName = computer;
    sys.BaseFolder = programFolder_;
    if (!sys.Connected() && !sys.ConnectSystemDB(systemDBPath_)) {
      core::FreeSysDBObj();
      throw base::EAbort();
    }
    struct TRow {
      std::string path, caption;
    };
    // The registry is read to its end first, so that its queries and connection can be given up
    // before the databases are checked and their files locked.
    std::vector<TRow> rows;
    std::string location, company;
    double id = 0;
    // -1 both starts the walk and marks its end; any other index is passed back in to get the next
    // row.
    for (int index = sys.LoopDBReg(-1, location, id, company); index != -1;
         index = sys.LoopDBReg(index, location, id, company))
      rows.push_back({location, base::Trim(company).empty() ? std::string("Main - Unregistered") : company});
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeSysDBObj();
    for (const TRow& row : rows) AddDatabaseBar(row.path, row.caption, false, total);
  }
  if (params_.UpdateType == 4) {
    std::vector<std::string> names;
    // Looks at this one folder only, not at those below it. A folder that cannot be read raises
    // and so ends the run.
    for (const auto& entry : fs::directory_iterator(params_.MassUpdateDir)) {
      std::error_code ec;
      if (entry.is_directory(ec)) continue;
      const std::string name = entry.path().filename().string();
      // Compared in upper case, so .fdb and .Fdb are both found on a case-sensitive file system.
      if (base::UpperCase(entry.path().extension().string()) == ".FDB") names.push_back(name);
    }
    // The directory iterator promises no order; sorting makes the sequence of bars and updates
    // repeatable.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      const std::string path = computer + ":" + WithSlash(params_.MassUpdateDir) + name;
      if (!CheckConnections(path)) continue;
      const int steps = CountUpdateSteps(path, false);
      frameProgress->AddBar(path, name);
      frameProgress->SetMax(path, steps);
      total += steps;
    }
  }
}

void TfrmUpgrade::DelayProcTimer() {
  // Switched off first, because the run pumps messages and an enabled timer could start a second
  // run inside it.
  DelayProc->SetEnabled(false);
  if (!started_ || finished_) return;
  const std::string preparing = "Preparing Database Update (This may take a while) ...";
  SetStatus(preparing, true);
  // The maximum follows once all databases are counted, as the steps are not known yet.
  frameProgress->AddBar(kOverall, "Overall");
  int total = 0;
  std::vector<std::string> paths;
  try {
    CollectDatabases(total);
    for (int i = 0; i < frameProgress->BarCount(); ++i)
      if (frameProgress->BarKey(i) != kOverall) paths.push_back(frameProgress->BarKey(i));
    // Runs parallel to paths. A database that is not reached after a break keeps its default
    // result.
    results_.assign(paths.size(), TUpdResult{});
    fileMgr_->SetSkipBackup(!params_.MakeBackup);
    for (const std::string& path : paths) fileMgr_->AddFile(ServerPathToLocalPath(path));
    lblPrepareAction->SetCaption(preparing);
    SetStatus(preparing, false);
    framePrepareProgress->AddBar(kPrepare, "");
    framePrepareProgress->SetShowText(kPrepare, false);
    framePrepareProgress->SetMax(kPrepare, 100);
    ShowPage(tabPrepare);
    fileMgr_->LockAndCopy();
  } catch (const base::EAbort&) {
    EndProgram();
    return;
  } catch (const std::exception& e) {
    WriteLog(e.what());
    ErrorBox(e.what());
    EndProgram();
    return;
  }
  frameProgress->SetMax(kOverall, total);
  ShowPage(tabUpdate);
  bool all = true;
  for (size_t i = 0; i < paths.size(); ++i) {
    // The System database is recognised by its path being the one built from DBPath.txt.
    results_[i] = UpdateDatabase(paths[i], paths[i] == systemDBPath_);
    // Once false, all stays false. With /CONTINUEONERROR the remaining databases are still
    // updated, but the group is reverted in the end.
    all = all && results_[i].Success;
    if (!all && !params_.ContinueOnError) break;
  }
  try {
    // The databases stand or fall together: one failure among ten sends all ten to RevertFiles. An
    // exception here ends the run before allSucceeded_ is set.
    if (all) {
      const std::string finalizing = "Finalizing Database Update (This may take a while) ...";
      SetStatus(finalizing, true);
      lblPrepareAction->SetCaption(finalizing);
      framePrepareProgress->SetPosition(kPrepare, 0);
      ShowPage(tabPrepare);
      fileMgr_->UpdateFiles();
    } else {
      SetStatus("Reverting Database Update (This may take a while) ...", true);
      fileMgr_->RevertFiles();
    }
  } catch (const std::exception& e) {
    WriteLog(e.what());
    ErrorBox(e.what());
    EndProgram();
    return;
  }
  ShowPage(tabUpdate);
  allSucceeded_ = all;
  auto closing = [this](const std::string& text, ui::TMsgDlgType type) {
    // An unattended run has nobody to close a box, so the text goes to the log.
    if (Unattended)
      WriteLog(text);
    else
      ui::MessageDlg(text, type, ui::mbOK);
  };
  if (all) {
    if (params_.ShowDoneMessage) closing("Update done.", ui::TMsgDlgType::mtInformation);
    // The marker goes whether or not the closing message was wanted.
    std::error_code ec;
    fs::remove(FailedMarkerName(), ec);
  } else if (!params_.SkipFailedDialog) {
    closing("Update failed!", ui::TMsgDlgType::mtError);
  }
  EndProgram();
}

// ---- one database

bool TfrmUpgrade::CheckConnections(const std::string& path) {
  // A failure to connect or to query counts the same as a database in use: a message box and
  // false. The caller decides whether that aborts the run or skips the database.
  int others = 0;
  try {
    std::unique_ptr<db::TDatabase> check = OpenDatabase(path);
    db::TQuery q;
    q.SetDatabase(check.get());
    // System attachments and this very connection are left out, so a database nobody else uses
    // gives 0.
    q.SQL.SetText(
        "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$SYSTEM_FLAG = 0 AND "
        "MON$ATTACHMENT_ID <> CURRENT_CONNECTION");
    q.Open();
    others = q.Fields(0).AsInteger();
    q.Close();
    check->Close();
  } catch (const std::exception& e) {
    ErrorBox("Error checking database connections:\r\nDatabase Path: \"" + path + "\"\r\nError Message:\r\n" +
             e.what());
    return false;
  }
  if (others < 1) return true;
  ErrorBox("The database you are attempting to update has " + std::to_string(others) +
           " existing connections.\r\nPlease close all connections to this database and try again.\r\n"
           "Database Path: \"" + path + "\"");
  return false;
}

// No row in SETUP counts as build 0, while a row that is not wholly a number raises: "120" gives
// 120, but for "120b" only three of four characters are used and the text is refused.
int TfrmUpgrade::GetBuildNo(db::TDatabase& database) {
  db::TQuery q;
  q.SetDatabase(&database);
  q.SQL.SetText("select BUILDNO from SETUP");
  q.Open();
  if (q.Eof()) return 0;
  const std::string text = base::Trim(q.Fields(0).AsString());
  q.Close();
  // What stoi raises for text without a number or out of range is dropped here, so that it ends in
  // the same exception as a partly numeric text.
  try {
    size_t used = 0;
    const int value = std::stoi(text, &used);
    if (used == text.size()) return value;
  } catch (const std::exception&) {
  }
  throw base::Exception("Invalid Build Number found");
}

// Opens the database itself, as the working copies are made only later by LockAndCopy, and closes
// it again so that the file is not held by then.
int TfrmUpgrade::CountUpdateSteps(const std::string& path, bool isSystem) {
  try {
    std::unique_ptr<db::TDatabase> database = OpenDatabase(path, "dbPreUpdate");
    const int build = GetBuildNo(*database);
    database->Close();
    return (isSystem ? *systemScript_ : *companyScript_).CountSteps(build);
  } catch (const std::exception& e) {
    throw base::Exception(std::string("Error during pre-update:\r\n") + e.what());
  }
}

// The mark is the comment of the database itself, so it needs no table of its own. The comment
// must be just "@" apart from surrounding blanks.
bool TfrmUpgrade::HasPreReleaseMark() {
  db::TQuery q;
  q.SetDatabase(database_.get());
  q.SQL.SetText("SELECT RDB$DESCRIPTION FROM RDB$DATABASE");
  q.Open();
  const bool marked = !q.Eof() && base::Trim(q.Fields(0).AsString()) == "@";
  q.Close();
  return marked;
}

// Replaces the whole comment of the database, so an earlier one is lost.
void TfrmUpgrade::SetPreReleaseMark() { database_->ExecuteImmediate("COMMENT ON DATABASE IS '@'"); }

// With a backup the work is done on the copy, and without one on the database itself. The copy is
// found through currentPath_, so path must be the same database.
void TfrmUpgrade::ConnectDatabase(const std::string& path) {
  database_->Location = params_.MakeBackup ? GetWorkingPath() : core::ConnectionLocation(path);
  database_->Open();
}

// A failed close is only logged and does not change the result of the update. The queries go
// first, as they belong to the connection being closed.
void TfrmUpgrade::CloseDatabase() {
  try {
    core::TVyxQueryObj::ReleaseAllQueries();
    database_->Close();
  } catch (const std::exception& e) {
    WriteLog(std::string("Error closing database: ") + e.what());
  }
}

// ok turns true only when the script, the integrity check of a company database and the loading of
// the System data have gone through. Exceptions of that work become a failed result and are not
// passed on, so DelayProcTimer can decide whether to go on and can still revert the files.
TUpdResult TfrmUpgrade::UpdateDatabase(const std::string& path, bool isSystem) {
  TUpdResult result;
  currentPath_ = path;
  // Emptied so that the log window shows the lines of this database only.
  dbLog_.clear();
  ui::TCursorGuard hourglass;
  database_ = std::make_unique<db::TDatabase>("JOBDATA2");
  bool ok = false;
  try {
    SetStatus("Preparing Database...", true);
    // A failed connection is handled apart from the other errors: Connected stays false and
    // everything up to the clean-up is passed over.
    try {
      ConnectDatabase(path);
      result.Connected = true;
    } catch (const std::exception& e) {
      ErrorBox(std::string("Error encountered while attempting to access the database:\r\n\r\n") + e.what());
      WriteLog(e.what());
      WriteLog("Upgrade database path - " + path);
    }
    if (result.Connected) {
      const bool beta = shell::IsBetaBuild;
      // A beta build refuses a database that already carries the mark. ok stays false, so this
      // counts as a failed update.
      if (beta && HasPreReleaseMark()) {
        ErrorBox(
            "This database has previously been upgraded though a Beta version install and may not be used in a "
            "later Beta version or Public release.");
        CloseDatabase();
        WriteLog("");
      } else {
        if (beta) SetPreReleaseMark();
        const std::string stamp = TimeStamp();
        TSQLTagMgr& script = isSystem ? *systemScript_ : *companyScript_;
        int errors = 0;
        if (isSystem) {
          WriteLog("Upgrading system database... " + stamp);
          ok = script.UpdateDatabase(GetBuildNo(*database_), database_.get());
          errors = script.ErrorCount;
        } else {
          WriteLog("Upgrading database... " + stamp);
          // With /INTEGRITYCHECKONLY the right side is not evaluated, so neither the build number
          // is read nor the script run.
          ok = params_.IntegrityCheckOnly || script.UpdateDatabase(GetBuildNo(*database_), database_.get());
          errors = params_.IntegrityCheckOnly ? 0 : script.ErrorCount;
          if (ok) {
            // A check that cannot finish fails the database (below) as its findings would.
            TMessages messages;
            TMainDBIntegrity().Run(*database_, messages);
            ok = messages.empty();
            if (!messages.empty()) {
              WriteLog("    Database Integrity Errors:");
              for (const std::string& message : messages) WriteLog("        " + message);
              errors += static_cast<int>(messages.size());
              MarkTagError();
            }
          }
        }
        WriteLog("[[XXXXXXXXXX Total errors - " + std::to_string(errors) + " " + path + " XXXXXXXXXX]]");
        // The window is modal, so it is left out where it would hold up a folder run or an
        // unattended one.
        if (!ok && params_.UpdateType != 4 && !Unattended) ShowLogWindow(Joined(dbLog_));
        if (ok) {
          // An error from here on fails the database too: its System data would be half loaded.
          CloseDatabase();
          // CloseDatabase only logs its errors, but this call raises, so a database that cannot be
          // opened again after its update is counted as failed.
          database_->Open();
          if (isSystem) {
            SetStatus("Populating System DB Data ...", true);
            PopulateSystemData(GetWorkingPath());
            SetStatus("Finished System DB Update ...", true);
          } else {
            SetStatus("Finished DB Update ...", true);
          }
          ok = true;
        }
        CloseDatabase();
        WriteLog("");
      }
    }
  } catch (const std::exception& e) {
    ok = false;
    MarkTagError();
    const std::string text = std::string("Unexpected error occured during update.\r\n\r\n") + e.what();
    WriteLog(text);
    ErrorBox(text);
  }
  result.Success = ok;
  try {
    // Usually closed by now; it is still open when an exception cut the work short.
    if (database_->Connected()) CloseDatabase();
    database_.reset();
  } catch (const std::exception& e) {
    WriteLog(std::string("Error freeing database: ") + e.what());
  }
  return result;
}

// ---- System data

void TfrmUpgrade::PopulateSystemData(const std::string& workingPath) {
  // Each step opens and frees its own connection, and all of them go through the one shared
  // TSysDBObj, so they have to run one after another.
  UpdateDBRegPaths(workingPath);
  LoadSystemDataViews(workingPath);
  LoadSystemReports(workingPath);
}

namespace {

// The System database object on the working copy, freed (with the queries prepared on it) however the work
// ends.
class TSystemConnection {
 public:
  explicit TSystemConnection(const std::string& path) {
    core::TSysDBObj& sys = core::GetSysDBObj();
    sys.ServerName = core::TVyxUtils::GetComputerName();
    if (!sys.ConnectSystemDB(path)) {
      // Freed by hand, as the destructor does not run for an object whose constructor raises.
      Free();
      throw base::Exception("TSysDBObj failed to connect");
    }
  }
  ~TSystemConnection() { Free(); }
  static void Free() {
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeSysDBObj();
  }
};

}  // namespace

// Takes the server part off each registered location, so that "HOST:/data/a.fdb" is stored as
// "/data/a.fdb". The connection is opened outside the try, so its failure keeps its own message.
void TfrmUpgrade::UpdateDBRegPaths(const std::string& workingPath) {
  TSystemConnection connection(workingPath);
  try {
    db::TDatabase* system = core::GetSysDBObj().SystemDatabase();
    struct TRow {
      double id;
      std::string location;
    };
    // All rows are read before the first update, so that the table is not changed under an open
    // select.
    std::vector<TRow> rows;
    db::TQuery select;
    select.SetDatabase(system);
    select.SQL.SetText("select * from dbreg");
    for (select.Open(); !select.Eof(); select.Next())
      rows.push_back({select.FieldByName("DBREG_ID").AsFloat(), select.FieldByName("DBREG_LOCATION").AsString()});
    select.Close();
    db::TQuery update;
    update.SetDatabase(system);
    update.SQL.SetText("update dbreg set dbreg_location = :LOC where dbreg_id = :id");
    for (const TRow& row : rows) {
      std::string server, local;
      core::TVyxUtils::SplitServerPath(row.location, server, local);
      update.ParamByName("LOC").SetAsBlob(local);
      update.ParamByName("id").SetAsFloat(row.id);
      update.ExecSQL();
    }
  } catch (const std::exception& e) {
    throw base::Exception(std::string("Failed to update System DBReg Paths\r\n") + e.what());
  }
}

namespace {

// One loader on the working copy: its .ini beside the program, its errors wrapped in the loader's text.
template <class TUpdater>
void LoadSystemData(const std::string& workingPath, const std::string& ini, const std::string& missingText,
                    const std::string& failedText) {
  // Held while the loader runs, and freed as well when the .ini is missing or Run raises.
  TSystemConnection connection(workingPath);
  std::error_code ec;
  if (!fs::exists(ini, ec)) throw base::Exception(missingText);
  try {
    TUpdater(ini, workingPath).Run();
  } catch (const std::exception& e) {
    throw base::Exception(failedText + "\r\n" + e.what());
  }
}

}  // namespace

void TfrmUpgrade::LoadSystemDataViews(const std::string& workingPath) {
  LoadSystemData<TDVUpdater>(workingPath, programFolder_ + "SysDefDataViews/DataViewConfig.ini",
                             "Could not find system defined data views", "Failed to update System Data Views");
}

void TfrmUpgrade::LoadSystemReports(const std::string& workingPath) {
  LoadSystemData<TRptUpdater>(workingPath, programFolder_ + "SysDefRpts/ReportConfig.ini",
                              "Could not find system defined reports", "Failed to update System Reports");
}

// ---- the program

int DbUpdateProgramBody(const std::vector<std::string>& args, const std::function<void(TfrmUpgrade&)>& onShown) {
  // Set before the window exists, as UpdateDatabase goes by it when it handles the pre-release
  // mark.
  shell::IsBetaBuild = shell::BuildIsBeta;
  try {
    auto window = std::make_unique<TfrmUpgrade>(args);
    // The set-up has already shown its message. The event loop must not be entered here, as the
    // timer was never enabled and nothing would end it.
    if (!window->Started()) return 1;
    ui::Application().SetMainForm(window.get());
    if (onShown) onShown(*window);
    ui::Application().Run();
    // The exit code is 0 only when no database failed and the files were put in place.
    return window->AllSucceeded() ? 0 : 1;
  } catch (const std::exception& e) {
    ErrorBox(e.what());
    return 1;
  }
}

}  // namespace dbupd
