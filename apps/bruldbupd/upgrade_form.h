#pragma once
// The update utility's one window: it takes its instructions from the command line, copies every database
// file it names, updates the copies one after another, and replaces the files by their copies only when
// every database succeeded; otherwise every file stays as it was.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "apps/bruldbupd/progress_frame.h"
#include "apps/bruldbupd/upd_params.h"
#include "apps/bruldbupd/upgrade_host.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/timer.h"

namespace db {
class TDatabase;
}

namespace dbupd {

class TSQLTagMgr;
class TDBUpdFileMgr;

struct TUpdResult {
  bool Success = false;
  bool Connected = false;
};

class TfrmUpgrade : public ui::TForm, public TUpgradeHost {
 public:
  // programFolder: where DBPath.txt, the scripts, the .ini folders, UpdateFailed.Txt and the log lie; empty:
  // the running program's folder.
  TfrmUpgrade(const std::vector<std::string>& args, const std::string& programFolder = {});
  ~TfrmUpgrade() override;

  // TUpgradeHost
  db::TDatabase* GetDatabase() override { return database_.get(); }
  std::string GetWorkingPath() override;
  void SetStatus(const std::string& text) override { SetStatus(text, true); }
  void ProcessMessages() override;

  void SetStatus(const std::string& text, bool logIt);
  // False when start-up failed (its box was shown): the program ends without a run.
  bool Started() const { return started_; }
  // Whether the run finished (the program then ends) and whether every database succeeded.
  bool Finished() const { return finished_; }
  bool AllSucceeded() const { return allSucceeded_; }

  void DelayProcTimer();
  // Runs when the run has ended, just before the program is told to end.
  std::function<void()> OnFinished;
  // A run nobody watches (one that saves a picture of the window): its closing message and a failed database's
  // error list go to the log only, not to windows that would wait for a person.
  bool Unattended = false;

  // The operations on one database, by connection path ("host:/path" or a bare path).
  bool CheckConnections(const std::string& path);
  int CountUpdateSteps(const std::string& path, bool isSystem);
  static int GetBuildNo(db::TDatabase& database);
  TUpdResult UpdateDatabase(const std::string& path, bool isSystem);
  void PopulateSystemData(const std::string& workingPath);
  void UpdateDBRegPaths(const std::string& workingPath);
  void LoadSystemDataViews(const std::string& workingPath);
  void LoadSystemReports(const std::string& workingPath);
  bool HasPreReleaseMark();
  void SetPreReleaseMark();
  static std::string ServerPathToLocalPath(const std::string& path);

  const TUpdParams& Params() const { return params_; }
  const std::string& ProgramFolder() const { return programFolder_; }
  const std::string& SystemDBPath() const { return systemDBPath_; }
  const std::vector<std::string>& DatabaseLog() const { return dbLog_; }
  TSQLTagMgr& CompanyScript() { return *companyScript_; }
  TSQLTagMgr& SystemScript() { return *systemScript_; }

  ui::TStatusBar* stbInfo;
  ui::TPageControl* pcMain;
  ui::TTabSheet* tabPrepare;
  ui::TPanel* Panel1;
  ui::TLabel* lblPrepareAction;
  TframeProgress* framePrepareProgress;
  ui::TTabSheet* tabUpdate;
  TframeProgress* frameProgress;
  ui::TTimer* DelayProc;

 private:
  void FormCreate(const std::vector<std::string>& args);
  void CreateFailedMarker();
  void ReadSystemDBPath();
  void AttachHandlers(TSQLTagMgr& mgr);
  void AddDatabaseBar(const std::string& path, const std::string& caption, bool isSystem, int& total);
  void CollectDatabases(int& total);
  void ConnectDatabase(const std::string& path);
  void CloseDatabase();
  void TagProgress(int n);
  void ShowTagStatus(const std::string& name);
  void ClearStatus();
  void MarkTagError();
  void PrepareProgressStep();
  void ShowPage(ui::TTabSheet* page);
  void EndProgram();
  std::string FailedMarkerName() const { return programFolder_ + "UpdateFailed.Txt"; }

  TUpdParams params_;
  std::string programFolder_, systemDBPath_, currentPath_;
  std::vector<std::string> dbLog_;
  std::unique_ptr<TSQLTagMgr> companyScript_, systemScript_;
  std::unique_ptr<TDBUpdFileMgr> fileMgr_;
  std::unique_ptr<db::TDatabase> database_;  // JOBDATA2, on the working copy of the database being updated
  std::vector<TUpdResult> results_;
  bool started_ = false, finished_ = false, allSucceeded_ = false;
};

// The program-wide window, set while it exists; the code steps reach the update through it.
TfrmUpgrade* Upgrade();

// The program: the window as main window and the message loop; an error that escapes is shown in a box.
// onShown, when given, runs with the window once it is the main window, before the loop.
int DbUpdateProgramBody(const std::vector<std::string>& args,
                        const std::function<void(TfrmUpgrade&)>& onShown = {});

}  // namespace dbupd
