#pragma once
// Turns standard hours or entered labour hours of one routing sequence into costed LABORENTRY rows at its
// work centre's rates, under the job labour settings.
#include <string>

#include "areas/jobs/labor/job_lab_settings.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"

namespace jobs {

class EJobCostingException : public core::EVyxError {
 public:
  using core::EVyxError::EVyxError;
};

inline constexpr int kCostModeNone = 0, kCostModeStandard = 1, kCostModeLabor = 2, kCostModeAutoSetup = 3;

class TActualCostUpdater {
 public:
  explicit TActualCostUpdater(const std::string& databaseName = "JOBDATA2");

  // ---- inputs, set before each Apply
  int Mode = kCostModeNone;
  std::string JobNo, JobName, Stage;
  double RefNo = 0;
  base::TDateTime WorkDate{};
  std::string PartialWorker = "F";
  double EnteredLaborHours = 0, EnteredSetupHours = 0, CompletedQty = 0, ScrapQty = 0;
  int WorkerNo = 0;
  base::TDateTime StartTime{}, StopTime{};
  double BreakHours = 0;

  // ---- the last applied entry
  double LaborHours = 0, SetupHours = 0, Completed = 0, Scrap = 0;
  double LaborRate = 0, SetupRate = 0, OverheadRate = 0;
  double LaborCost = 0, SetupCost = 0, FixedOverheadCost = 0;
  std::string WorkCenterName;
  bool Complete = false, FirstSet = false;
  base::TDateTime EntryStart{}, EntryStop{};
  double EntryBreak = 0;

  // ---- totals since the last Reset
  double TotalLaborHours = 0, TotalSetupHours = 0, TotalCompleted = 0, TotalScrap = 0;
  double TotalLaborCost = 0, TotalSetupCost = 0, TotalOverheadCost = 0;

  // Set at creation: each insert runs in a transaction of its own. Cleared, inserts run in the caller's.
  bool OwnTransaction = true;
  std::string DatabaseName;

  void Reset();
  // Computes the entry or entries of the inputs; with post they are written as well.
  void Apply(bool post);

  TSafeJobLabSetObj& LaborSettings() { return settings_; }

 private:
  void ApplyEntry(bool post, bool firstSet, double scrap, double completed, double setupHours, double laborHours);
  void Validate() const;
  void InsertLaborEntry();
  void OpenSequence();
  bool HasCompletedEntry();

  TSafeJobLabSetObj settings_;
  db::TQuery qrySequence_, qryCompleted_;
  double sequenceRef_ = 0;
};

}  // namespace jobs
