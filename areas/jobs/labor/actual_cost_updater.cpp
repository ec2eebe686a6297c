/*
 * Costs the labour of one routing sequence and, when asked, posts it to LABORENTRY. The caller
 * fills the input fields and calls Apply, which chooses by Mode whether one or two entries are
 * made. ApplyEntry then prices an entry at the work centre's rates, has it validated, adds it to
 * the totals and passes it on for insertion. Results stay in the public fields: the last entry,
 * and totals that keep growing until Reset. The open sequence row is shared by these steps and
 * closed after a successful insert, because the insert changes the booked hours.
 */
#include "areas/jobs/labor/actual_cost_updater.h"

#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"

namespace jobs {

namespace {
// Works at two decimals, so a leftover such as 0.001 hours counts as zero.
bool IsZero2(double value) { return core::CompareAtDecimals(value, 0, 2) == 0; }
}  // namespace

// The labour settings are read once, here; a later change in the database is seen only if they are
// loaded again through LaborSettings. The two queries are just prepared, since no REFNO is known
// yet. The left join with COALESCE keeps a sequence whose work centre has no rates: its row still
// comes back, with rates of zero.
TActualCostUpdater::TActualCostUpdater(const std::string& databaseName)
    : DatabaseName(databaseName), settings_(databaseName), qrySequence_("qrySequence"), qryCompleted_("qryCompleted") {
  qrySequence_.DatabaseName = databaseName;
  qrySequence_.SQL =
      "SELECT S.SETUPHOURS, S.UTILIZATION, S.PARTSHOUR, S.REFNO, S.WORKCENTERNAME, S.LABORHOUR, S.LSETUPHOUR, "
      "COALESCE(WR.WC_LABOR_RATE,0) WC_LABOR_RATE, COALESCE(WR.WC_SETUP_RATE,0) WC_SETUP_RATE, "
      "COALESCE(WR.WC_OH_RATE,0) WC_OH_RATE FROM STAGE S left join SP_WC_RATES(S.WORKCENTERNAME) WR  ON "
      "(WR.WORKCENTERNAME = S.WORKCENTERNAME) WHERE S.REFNO = :REFNO";
  qryCompleted_.DatabaseName = databaseName;
  qryCompleted_.SQL = "SELECT COUNT(*) FROM LABORENTRY L WHERE L.REFNO = :REFNO AND L.BCOMPLETE = 'T'";
}

// Clears inputs, last entry and totals, but keeps OwnTransaction, DatabaseName, the settings and
// the open sequence row. Needed between independent runs, as Apply itself does not clear the
// totals.
void TActualCostUpdater::Reset() {
  Mode = kCostModeNone;
  JobNo.clear();
  JobName.clear();
  Stage.clear();
  WorkCenterName.clear();
  RefNo = 0;
  WorkDate = {};
  // Must not be left blank: Validate refuses an empty value.
  PartialWorker = "F";
  EnteredLaborHours = EnteredSetupHours = CompletedQty = ScrapQty = 0;
  WorkerNo = 0;
  StartTime = StopTime = {};
  BreakHours = 0;
  LaborHours = SetupHours = Completed = Scrap = 0;
  LaborRate = SetupRate = OverheadRate = 0;
  LaborCost = SetupCost = FixedOverheadCost = 0;
  Complete = FirstSet = false;
  EntryStart = EntryStop = {};
  EntryBreak = 0;
  TotalLaborHours = TotalSetupHours = TotalCompleted = TotalScrap = 0;
  TotalLaborCost = TotalSetupCost = TotalOverheadCost = 0;
}

// The sequence's row is kept while the same REFNO is applied again and nothing was posted since; the
// completed-entry count is read afresh, as every standard entry posted changes it.
void TActualCostUpdater::OpenSequence() {
  // The Active test matters because posting closes the query but leaves sequenceRef_ as it was;
  // the number alone would suggest the row is still there.
  if (qrySequence_.Active() && sequenceRef_ == RefNo) return;
  qrySequence_.Close();
  qrySequence_.ParamByName("REFNO").SetAsFloat(RefNo);
  qrySequence_.Open();
  sequenceRef_ = RefNo;
}

// Counts entries flagged BCOMPLETE, the flag ApplyEntry gives to standard entries and not to
// labour or automatic set-up entries. Apply uses it to book the standard set-up once per sequence.
bool TActualCostUpdater::HasCompletedEntry() {
  qryCompleted_.Close();
  qryCompleted_.ParamByName("REFNO").SetAsFloat(RefNo);
  qryCompleted_.Open();
  return !qryCompleted_.Eof() && qryCompleted_.Fields(0).AsFloat() > 0;
}

void TActualCostUpdater::Apply(bool post) {
  OpenSequence();
  const bool found = !qrySequence_.Eof();
  // A sequence that is not found reads as zeros here; ApplyEntry then finds no work centre name
  // and Validate refuses the entry.
  const auto seq = [&](const char* field) { return found ? qrySequence_.FieldByName(field).AsFloat() : 0.0; };
  // Read before the first entry: posting one closes the sequence's row.
  const double setup = seq("SETUPHOURS"), rate = seq("UTILIZATION") * seq("PARTSHOUR");
  const double laborDone = seq("LABORHOUR"), setupDone = seq("LSETUPHOUR");
  if (Mode == kCostModeStandard) {
    // Set-up goes in as an entry of its own, marked as first set, before the quantities. In a run
    // without posting the count does not change, so repeated previews include the set-up again.
    if (setup > 0 && RefNo != 0 && !HasCompletedEntry()) ApplyEntry(post, true, 0, 0, setup, 0);
    // Scrap takes machine time as well, so it counts towards the hours. With UTILIZATION 0.8 and
    // PARTSHOUR 50 the rate is 40; 95 completed and 5 scrapped give 100 / 40 = 2.5 hours. A zero
    // rate gives zero hours instead of a division by zero.
    ApplyEntry(post, false, ScrapQty, CompletedQty, 0, rate == 0 ? 0 : (CompletedQty + ScrapQty) / rate);
  } else if (Mode == kCostModeLabor) {
    // When set-up is not entered by hand, the first labour booked on a sequence brings the
    // standard set-up with it. Any labour or set-up hours already on the sequence, at two
    // decimals, prevent a second one.
    if (!settings_.SetupEntryMode && !IsZero2(EnteredLaborHours) && !IsZero2(setup) && IsZero2(laborDone) &&
        IsZero2(setupDone)) {
      // Mode and WorkerNo are the caller's inputs, yet ApplyEntry and Validate read them, and an
      // automatic set-up must have no worker. They are therefore swapped for one entry and put
      // back on failure too, so the caller's inputs survive an exception.
      const int worker = WorkerNo;
      Mode = kCostModeAutoSetup;
      WorkerNo = 0;
      try {
        ApplyEntry(post, false, 0, 0, setup, 0);
      } catch (...) {
        Mode = kCostModeLabor;
        WorkerNo = worker;
        throw;
      }
      Mode = kCostModeLabor;
      WorkerNo = worker;
    }
    ApplyEntry(post, false, ScrapQty, CompletedQty, EnteredSetupHours, EnteredLaborHours);
  } else {
    // kCostModeNone also arrives here and is refused in Validate, which can then report it along
    // with other missing inputs.
    ApplyEntry(post, false, ScrapQty, CompletedQty, EnteredSetupHours, EnteredLaborHours);
  }
}

// Fills the entry fields first because Validate reads them. The totals are added after validation,
// so a refused entry stays out of them, though its values remain in the entry fields.
void TActualCostUpdater::ApplyEntry(bool post, bool firstSet, double scrap, double completed, double setupHours,
                                    double laborHours) {
  FirstSet = firstSet;
  Scrap = scrap;
  Completed = completed;
  SetupHours = setupHours;
  LaborHours = laborHours;
  // Reads the row again if a posted set-up entry has just closed it; otherwise it returns at once.
  OpenSequence();
  const bool found = !qrySequence_.Eof();
  LaborRate = found ? qrySequence_.FieldByName("WC_LABOR_RATE").AsFloat() : 0;
  SetupRate = found ? qrySequence_.FieldByName("WC_SETUP_RATE").AsFloat() : 0;
  OverheadRate = found ? qrySequence_.FieldByName("WC_OH_RATE").AsFloat() : 0;
  // For example, 1.5 set-up hours at 30 and 2.5 labour hours at 40 cost 45 and 100; overhead at 20
  // applies to both, 4 x 20 = 80.
  LaborCost = Mode == kCostModeAutoSetup ? 0 : LaborHours * LaborRate;
  SetupCost = SetupHours * SetupRate;
  FixedOverheadCost = (SetupHours + LaborHours) * OverheadRate;
  WorkCenterName = found ? qrySequence_.FieldByName("WORKCENTERNAME").AsString() : std::string();
  Complete = Mode == kCostModeStandard;
  // Clock times and break belong to the worker's own labour entry; clearing them otherwise keeps
  // an automatic set-up entry from repeating them.
  if (Mode == kCostModeLabor) {
    EntryStart = StartTime;
    EntryStop = StopTime;
    EntryBreak = BreakHours;
  } else {
    EntryStart = EntryStop = {};
    EntryBreak = 0;
  }
  Validate();
  TotalLaborHours += LaborHours;
  TotalSetupHours += SetupHours;
  TotalCompleted += Completed;
  TotalScrap += Scrap;
  TotalLaborCost += LaborCost;
  TotalSetupCost += SetupCost;
  TotalOverheadCost += FixedOverheadCost;
  if (post) InsertLaborEntry();
}

// Collects the problems, one per line, and throws once at the end, so the user sees them together.
void TActualCostUpdater::Validate() const {
  std::string errors;
  const auto add = [&errors](const char* text) { errors += std::string("\r\n") + text; };
  switch (Mode) {
    case kCostModeNone:
      add("The labor entry was not applied as either Backflush or Labor Hours");
      break;
    case kCostModeStandard:
      if (settings_.WorkerSelectionRequired && WorkerNo == 0) add("Worker Number has not been specified");
      break;
    case kCostModeLabor:
      if (WorkerNo == 0) add("Worker Number has to be set when applying Labor Hours");
      if (FirstSet) add("First Set cannot be true when applying Labor Hours");
      break;
    case kCostModeAutoSetup:
      if (WorkerNo != 0) add("Worker Number may NOT be set for auto-generated Setup Hours");
      if (FirstSet) add("First Set cannot be true for auto-generated Setup Hours");
      if (!IsZero2(LaborHours) || !IsZero2(Completed) || !IsZero2(Scrap))
        add("Cannot specify labor hours or completion quantities for auto-generated Setup Hours");
      break;
    default:
      break;
  }
  if (base::Trim(JobNo).empty()) add("The Job Number has not been assigned");
  if (base::Trim(JobName).empty()) add("The Job Name has not been assigned");
  if (base::Trim(Stage).empty()) add("The Job Stage has not been assigned");
  if (RefNo == 0) add("The RefNo has not been assigned");
  if (WorkDate.value == 0) add("The Work Date has not been assigned");
  if (base::Trim(WorkCenterName).empty()) add("The Work Center name has not been assigned");
  if (base::Trim(PartialWorker).empty()) add("The Multi-Clockin status has not been assigned");
  // An exact comparison, unlike IsZero2. It also refuses a standard entry whose completed and
  // scrap quantities are both zero.
  if (LaborHours == 0 && SetupHours == 0 && Completed == 0 && Scrap == 0)
    add("No hours or quantities have been applied");
  if (!errors.empty()) throw EJobCostingException("Job labor was not updated because of the following:" + errors);
}

void TActualCostUpdater::InsertLaborEntry() {
  core::TSQLInsertMaker maker;
  maker.TableName = "LABORENTRY";
  maker.AddFloatValue("LABORHOUR", LaborHours);
  maker.AddFloatValue("LSETUPHOUR", SetupHours);
  maker.AddFloatValue("COMPQTY", Completed);
  maker.AddFloatValue("SCRAPQTY", Scrap);
  maker.AddFloatValue("LABORCOST", LaborCost);
  maker.AddFloatValue("SETUPCOST", SetupCost);
  maker.AddFloatValue("FIXOHCOST", FixedOverheadCost);
  maker.AddFloatValue("VAROHCOST", 0);
  maker.AddDateValue("WORKDATE", WorkDate);
  maker.AddIntegerValue("EMPNO", WorkerNo);
  maker.AddStringValue("JOBNO", JobNo);
  maker.AddStringValue("STAGE", Stage);
  maker.AddFloatValue("REFNO", RefNo);
  // Added as a raw SQL expression, so the database server draws the number from its generator
  // during the insert.
  maker.AddValue("UNIID", "GEN_ID(NEXTUNIID, 1)");
  maker.AddStringValue("WORKCENTERNAME", WorkCenterName);
  maker.AddStringValue("JOBNAME", JobName);
  maker.AddBooleanValue("BCOMPLETE", Complete);
  maker.AddBooleanValue("FIRSTSET", FirstSet);
  maker.AddDateTimeOrNull("LABR_START_TIME", EntryStart, {});
  maker.AddDateTimeOrNull("LABR_STOP_TIME", EntryStop, {});
  maker.AddFloatValue("LABR_BREAK_HOURS", EntryBreak);
  maker.AddStringValue("LABR_PARTIAL_WORKER", PartialWorker);
  db::TDatabase& database = db::Session().DatabaseByName(DatabaseName);
  bool started = false;
  if (OwnTransaction) {
    // Thrown before the try block, so the rollback below cannot touch a transaction somebody else
    // started.
    if (database.InTransaction()) throw EJobCostingException("There is currently a pending transaction.");
    database.StartTransaction();
    started = true;
  }
  try {
    core::ExecSqlQuery(maker.GetSQL(), DatabaseName);
    if (started) database.Commit();
  } catch (const std::exception& e) {
    // Without a transaction of its own, the insert leaves the rollback to the caller, who sees the
    // exception.
    if (started) database.Rollback();
    throw EJobCostingException(std::string("An unexpected error occurred updating job costing tables: \r\n") +
                               e.what());
  }
  // The hours booked to the sequence changed: the next apply reads them again.
  qrySequence_.Close();
}

}  // namespace jobs
