#pragma once
// The MRP session: one row of MRPBATCH that passes through a CTO level, one Net Demand level per BOM level
// and a PO level, each generated, reviewed and converted before the next. Every statement runs in the
// object's own transaction of the second connection; an operation commits only what it started, so a
// session created or a level converted is stored whole or not at all.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/unique_numbers.h"
#include "core/data/mrp/work_days.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace ui {
class TComponent;
}
namespace jobs {
class TDMJobUtil;
struct TJobRunDefaults;
}
namespace db {
class TMemData;
}

namespace mrp {

// MRPBATCH_CURRSTATUS: CTO, Net Demand, PO, Finished, Closed.
enum TMRPStatus { msCTO = 0, msNetDemand = 1, msPO = 2, msFinished = 3, msClosed = 4 };
extern const char* const MRPStatusNames[5];

struct TMRPSessionRec {
  double Id = -1;  // -1: no session
  double UserId = 0;
  base::TDateTime Start, Finish;
  int Status = 0;
  int Level = -1;  // the BOM level of a Net Demand level
  double Interval = 0;
};

// Position, minimum (always 0), caption, maximum.
using TMRPProgressEvent = std::function<void(int position, int minimum, const std::string& caption, int maximum)>;

// One demand line of the item being netted: the detail number, the quantity still required, its date.
struct TMRPDemandRec {
  double DetailNo = 0;
  double Qty = 0;
  base::TDateTime DueDate;
};

// The values of one MRPPLAN row as a generator writes it. On the PO level Finish is the expected date.
struct TMRPPlanValues {
  double LevelId = 0;
  std::string Item;
  double PlanQty = 0, FutureSupply = 0, FutureDemand = 0;
  base::TDateTime Start, Finish, PeriodEnd, Required;
  int LeadDays = 0;
  double JobDays = 0, Rol = 0, OMulti = 0, Roq = 0;
  bool PoLevel = false;
  std::string Supplier, Manufacturer, JobType;
  double SoDetNo = -1;  // the sales-order line of a CTO line, -1 for none
  double CtoPlanQty = 0;
  int Review = 0, GroupNo = 0;
};

class TMRPObj {
 public:
  TMRPObj();
  ~TMRPObj();
  TMRPObj(const TMRPObj&) = delete;
  TMRPObj& operator=(const TMRPObj&) = delete;

  // When no session is found only Id changes (to -1).
  void GetCurrentSession(TMRPSessionRec& session);
  void GetLastSession(TMRPSessionRec& session);
  void LastCompletedBatch(TMRPSessionRec& session);
  double GetNextSessionId();
  double CalcSessionInterval(base::TDateTime newStart);
  double CurrentLevel(const TMRPSessionRec& session);  // MRPLEVEL_ID, -1 when none
  int MaxBOMLevelMfg();                                 // -1 without manufactured, not made-to-order items
  bool HasCurrentDemand(const TMRPSessionRec& session, const std::string& supplier);
  double NextUniqNo();
  int CalcShopDaysInRange(base::TDateTime fromDate, base::TDateTime thruDate);
  static std::string FormatDuration(double days, bool omitSeconds);
  static int StatusIndex(int status);

  void CreateSession(TMRPSessionRec& session, const TMRPProgressEvent& progress = {}, ui::TComponent* owner = nullptr);
  void GenerateNextLevel(const TMRPSessionRec& session, TMRPSessionRec& result, const TMRPProgressEvent& progress = {},
                         ui::TComponent* owner = nullptr);
  void ConvertLevel(const TMRPSessionRec& session, const std::string& supplier, TMRPSessionRec& result,
                    const TMRPProgressEvent& progress = {}, ui::TComponent* owner = nullptr,
                    const std::string& poType = {});
  void CloseSession(const TMRPSessionRec& session);
  double CreateLevel(int status, int level, double sessionId);

  // Whether a plan line of the level uses the name.
  bool IsItemInLevel(const std::string& item, double levelId);
  bool IsSupplierInLevel(const std::string& supplier, double levelId);
  bool IsMfgrInLevel(const std::string& manufacturer, double levelId);
  bool IsJobTypeInLevel(const std::string& jobType, double levelId);

  // The generators write their level and give the number of lines made.
  int GenerateCTOLevel(const TMRPSessionRec& session, const TMRPProgressEvent& progress);
  int GenerateNetDemand(const TMRPSessionRec& session, int level, const TMRPProgressEvent& progress);
  int GeneratePO(const TMRPSessionRec& session, const TMRPProgressEvent& progress);
  // The item's planning period end and replenish date (0 both when the server gives no row).
  void GetPeriodEnd(const std::string& item, int leadDays, double jobDays, base::TDateTime& periodEnd,
                    base::TDateTime& replenish);
  // A job's start and finish for a fixed finish or a fixed start (0 both when the server gives no row).
  void GetJobDates(const std::string& item, int leadDays, double jobDays, base::TDateTime date, bool fixedFinish,
                   base::TDateTime& start, base::TDateTime& finish);
  double CreatePlanRecord(const TMRPPlanValues& line);
  double CreatePegRecord(double planId, double detailNo);  // detailNo -1: the part planned for stock

  // The bits of why a line cannot be converted; 0 when it can.
  int GetPlanErrorCode(const std::string& item, int levelStatus, const std::string& supplier, int review,
                       double qty);
  void MarkPlanConverted(double planId);
  // Over the unconverted lines of the current level (of the supplier when given), the number of fault bits.
  int GetLevelErrorCount(const TMRPSessionRec& session, const std::string& supplier);
  // Unticks every ticked, unconverted line of the current level that fails the conversion check.
  void UnselectInvalid(const TMRPSessionRec& session);
  // Builds and saves one job of the plan line in the session's transaction, then marks the line.
  void ConvertJob(const std::string& jobType, const std::string& item, const std::string* notes, double soDetNo,
                  double jobDays, base::TDateTime required, base::TDateTime finish, base::TDateTime start, double qty,
                  double planId, double sessionId);
  // Converts the ticked lines of the current job level into jobs, completes the level and moves the session on.
  void ConvertJobLevel(const TMRPSessionRec& session, const TMRPProgressEvent& progress);
  // True when lines of the PO level remain; else the level and the session are finished.
  bool ConvertPOLevel(const TMRPSessionRec& session, const std::string& supplier, const TMRPProgressEvent& progress,
                      const std::string& poType);

  // The plan screen's lines: the unconverted lines of the current level (of the supplier when given) with
  // their prices; group 0 or 1, any other value both. A dataset without fields takes the cursor's.
  void LoadLevelDataset(db::TMemData& data, const TMRPSessionRec& session, const std::string& supplier,
                        const std::string& orderBy, int group);
  // Writes the edited line back with its dates: a job keeps its planned start, a purchase is dated from today.
  void UpdatePlanRecord(db::TDataSet& row);
  // Ticks every convertible line or unticks every line of the current level.
  void SelectAllPlanLines(const TMRPSessionRec& session, bool tick, const std::string& supplier);
  int SelectedCount(const TMRPSessionRec& session);  // ticked, unconverted group-0 lines of the current level
  int UnSelected(const TMRPSessionRec& session);     // unticked ones
  void LoadItemSplitsDataset(db::TMemData& data, double planId);
  void SaveItemSplits(db::TDataSet& data, double planId);  // replaces the line's splits by the rows' field QTY
  void DeleteItemSplits(double planId);
  bool HasSplits(double planId);
  static std::string LevelDatasetSQL(int status, bool hasSupplier, const std::string& orderBy, int group);

  core::TIB_Transaction& Transaction() { return transaction_; }
  const core::TWorkDaysObj& WorkDays() const { return *workDays_; }
  jobs::TDMJobUtil& JobUtil() { return *jobUtil_; }

 private:
  // Runs the body in the object's transaction, started here unless already active and then committed here;
  // on failure rolled back when started here, and raised again as the text, a line break and the message.
  template <class Body>
  auto Guarded(const char* errorText, Body body) -> decltype(body());
  // A statement on the object's transaction, prepared once under the key.
  db::TQuery& Statement(const std::string& key, const std::string& sql);
  // A statement for one call, on the object's transaction.
  std::unique_ptr<db::TQuery> NewQuery(const std::string& sql);
  bool ReadSession(const std::string& sql, TMRPSessionRec& session);
  bool LevelUses(const std::string& column, bool notNull, const std::string& value, double levelId);
  // ConvertJob of the bill's method, without marking its line: a level's lines are marked together once all
  // their jobs are saved.
  void SaveLineJob(const std::string& jobType, const std::string& item, const std::string& method,
                   const std::string* notes, double soDetNo, double jobDays, base::TDateTime required,
                   base::TDateTime finish, base::TDateTime start, double qty, double planId, double sessionId);
  // Marks the ticked, unconverted lines of the level (of the supplier when given) converted.
  void MarkLevelConverted(double levelId, const std::string& supplier);
  void FinishLevel(double levelId);
  void SetBatchStatus(double sessionId, int status, int level);
  struct TNetItem;
  // Nets one item of a Net Demand or PO level against its gathered rows; the number of lines written.
  int NetItem(const TNetItem& item, const std::vector<std::pair<TMRPDemandRec, bool>>& rows, double levelId,
              const std::string& jobType, bool poLevel, base::TDateTime today);
  TNetItem ReadNetItem(db::TQuery& query, bool poLevel) const;
  double RoundQty(double value) const;
  base::TDateTime ServerToday();
  // The server's date or time that the statement selects, run on the object's transaction and prepared once.
  base::TDateTime ServerMoment(const std::string& sql);
  int CountTicked(const TMRPSessionRec& session, bool ticked);
  int CompareQty(double a, double b) const;

  std::unique_ptr<core::TWorkDaysObj> workDays_;
  core::TIB_Transaction transaction_;
  std::unique_ptr<jobs::TDMJobUtil> jobUtil_;
  std::map<std::string, std::unique_ptr<db::TQuery>> statements_;
  // A session writes its plan rows and its jobs' rows by the thousand.
  static constexpr int kUniqueNumberBlock = 256;
  core::TUniqueNumbers numbers_{kUniqueNumberBlock};
  // While a level is generated, the dates the server gave for the same arguments: within one generator the
  // planning period depends only on the lead and job days (every item of the level is made, or bought, at
  // the same BOM level), and the job dates never on the item.
  struct TDateMemo {
    std::map<std::pair<int, double>, std::pair<base::TDateTime, base::TDateTime>> periods;
    std::map<std::tuple<bool, double, int, int>, std::pair<base::TDateTime, base::TDateTime>> jobDates;
  };
  std::unique_ptr<TDateMemo> dateMemo_;
  // The settings the jobs of the level being converted share (see jobs::TJobRunDefaults).
  jobs::TJobRunDefaults* runDefaults_ = nullptr;
  class TDateMemoScope;
};

}  // namespace mrp
