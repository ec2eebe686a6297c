/*
 * Answers single questions about jobs, job types, lines, stages and set-up, and carries out a
 * job's status change. Readers of one value pass through Ask and its variants, which bind and run
 * a statement that TJobUtils::Instance() holds under a key; a null or a missing row becomes an
 * empty text, a zero or a stated default. UpdateJobStatus ties the status, its dates and a history
 * row together in a TStatusChangeScope, so they succeed or fail as one. Pricing, required dates,
 * audit, shell and MRP calls go to hooks kept in function-local statics and fall back to a plain
 * answer while no hook is set.
 */
#include "core/data/jobs/job_neighbours.h"

#include <cmath>

#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/modules/error_box.h"
#include "platform/db/database.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"

namespace core {

namespace {
// Held in a function-local static, which is built on first use, so a hook can be set during
// start-up whatever the order in which other globals are built. The other hook holders here work
// the same way.
TJobUtils::TPriceRule& PriceRule() {
  static TJobUtils::TPriceRule rule;
  return rule;
}
TJobUtils::TReqDateRule& ReqDateRule() {
  static TJobUtils::TReqDateRule rule;
  return rule;
}
TJobDetlAudit::TLogProc& AuditLog() {
  static TJobDetlAudit::TLogProc proc;
  return proc;
}
TMRPObj::TSessionProc& MrpSessionProc() {
  static TMRPObj::TSessionProc proc;
  return proc;
}
// The holder's named query, its values bound: the first column of its first row (Null without one).
base::Variant Ask(const char* key, const std::string& sql, const TSqlParams& params = {}) {
  // The key and the SQL belong together: each statement here has a key of its own, and a new one
  // needs an unused key.
  db::TQuery& q = TJobUtils::Instance().PreparedQuery(key, sql);
  for (const auto& [name, value] : params) q.ParamByName(name).Value = value;
  return QueryFirstValue(q);
}
// Trimmed so that a blank-padded column still compares equal to constants such as "T" or
// "To-Stock" in the callers.
std::string AskText(const char* key, const std::string& sql, const TSqlParams& params = {}) {
  base::Variant v = Ask(key, sql, params);
  return v.IsNullOrEmpty() ? std::string() : base::Trim(v.AsString());
}
// whenNone covers both a missing row and a null, such as the sum() or max() of no rows.
double AskFloat(const char* key, const std::string& sql, const TSqlParams& params = {}, double whenNone = 0) {
  base::Variant v = Ask(key, sql, params);
  return v.IsNullOrEmpty() ? whenNone : v.AsFloat();
}
// Only the existence of a row counts, so a row whose first column is null still answers true,
// which Ask could not tell from no row.
bool AskRow(const char* key, const std::string& sql, const TSqlParams& params = {}) {
  db::TQuery& q = TJobUtils::Instance().PreparedQuery(key, sql);
  for (const auto& [name, value] : params) q.ParamByName(name).Value = value;
  try {
    q.Open();
    bool found = !q.Eof();
    q.Close();
    return found;
  } catch (...) {
    // The statement is shared by later calls under the same key, so it is closed on failure too
    // before the error goes on.
    q.Close();
    throw;
  }
}
void Run(const char* key, const std::string& sql, const TSqlParams& params) {
  db::TQuery& q = TJobUtils::Instance().PreparedQuery(key, sql);
  for (const auto& [name, value] : params) q.ParamByName(name).Value = value;
  q.ExecSQL();
}
// The column is joined into the SQL text, so it must be a fixed name, and each column needs its
// own key.
std::string JobText(const char* key, const char* column, const std::string& jobNo) {
  return AskText(key, std::string("select ") + column + " from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}
double JobFloat(const char* key, const char* column, const std::string& jobNo) {
  return AskFloat(key, std::string("select ") + column + " from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

// Undoes what a status change wrote when it fails: its own transaction when the caller has none, else a
// savepoint inside the caller's, which the caller still ends.
class TStatusChangeScope {
 public:
  // own_ is settled before anything is started; asking InTransaction() afterwards would be true in
  // both cases. The savepoint limits an undo to the status change and leaves the caller's earlier
  // work in place.
  explicit TStatusChangeScope(db::TDatabase& database) : database_(database), own_(!database.InTransaction()) {
    if (own_)
      database_.StartTransaction();
    else
      database_.Execute("SAVEPOINT JOB_STATUS_CHANGE");
  }
  void Commit() {
    if (own_)
      database_.Commit();
    else
      database_.Execute("RELEASE SAVEPOINT JOB_STATUS_CHANGE");
    // Set only after the commit or release has succeeded; if that throws, the destructor still
    // undoes the work.
    done_ = true;
  }
  // May run while another exception is unwinding, where a second one would end the program, so
  // errors from the undo are swallowed.
  ~TStatusChangeScope() {
    if (done_) return;
    try {
      if (own_)
        database_.Rollback();
      else
        database_.Execute("ROLLBACK TO SAVEPOINT JOB_STATUS_CHANGE");
    } catch (...) {
    }
  }

 private:
  db::TDatabase& database_;
  bool own_;
  bool done_ = false;
};
}  // namespace

TJobUtils& TJobUtils::Instance() {
  static TJobUtils instance;
  return instance;
}

// Setting an empty rule brings back the plain calculation in CalcDetailLinePrices.
void TJobUtils::SetPriceRule(TPriceRule rule) { PriceRule() = std::move(rule); }
void TJobUtils::SetReqDateRule(TReqDateRule rule) { ReqDateRule() = std::move(rule); }

// An installed rule takes over completely. Without one, quantity 3 at unit price 4.50 gives an
// extended price of 13.50 and no discount, and the fx prices repeat the unit and extended price,
// with the job's currency code and rate alongside.
void TJobUtils::CalcDetailLinePrices(const TJobLinePriceArgs& args, TJobLinePrices& prices) {
  if (PriceRule()) return PriceRule()(args, prices);
  // Clears whatever the caller's structure held, so fields not set below have their defaults.
  prices = TJobLinePrices{};
  prices.oldPrice = args.oldPrice;
  prices.unitPrice = args.unitPrice;
  prices.discountPrice = args.unitPrice;
  prices.unitCost = args.unitCost;
  prices.extPrice = args.quantity * args.unitPrice;
  prices.extCost = args.quantity * args.unitCost;
  prices.taxCode = args.taxCode;
  prices.fxUnitPrice = args.unitPrice;
  prices.fxExtPrice = prices.extPrice;
  prices.curCode = GetJobCurCode(args.jobNo);
  prices.curRate = GetJobCurRate(args.jobNo);
}

// Without a rule the required date is simply the promised one and early is 0; itemCode and mode
// matter only to a rule.
void TJobUtils::GetSODetlReqDate(const std::string& itemCode, int mode, base::TDateTime promiseDate,
                                 TReqDateResult& result) {
  if (ReqDateRule()) return ReqDateRule()(itemCode, mode, promiseDate, result);
  result.reqDate = promiseDate;
  result.early = 0;
}

std::string TJobUtils::GetJobStatus(const std::string& jobNo) { return JobText("GetJobStatus", "JOBSTATS", jobNo); }

// True means the change was written. False means the job already had that status, ignoring case,
// or the change failed and was undone after which the user was told. The first status read lies
// outside the try, so its errors reach the caller.
bool TJobUtils::UpdateJobStatus(const std::string& jobNo, const std::string& newStatus) {
  if (base::UpperCase(GetJobStatus(jobNo)) == base::UpperCase(newStatus)) return false;
  try {
    // Must be created before the first write, since only what follows it is undone. It is
    // destroyed before the catch block runs, so the undo is finished by the time the error box
    // waits for the user.
    TStatusChangeScope scope(db::Session().DatabaseByName(Instance().DatabaseName()));
    Run("UpdateJobStatus", "update JOBS set JOBSTATS = :JOBSTATS where JOBNO = :JOBNO",
        {{"JOBSTATS", newStatus}, {"JOBNO", jobNo}});
    // These comparisons are exact, unlike the one above: the date steps run only for the
    // upper-case spellings. Other statuses get just the history row.
    if (newStatus == "RELEASED")
      SetReleaseDates(jobNo);
    else if (newStatus == "FINISHED")
      SetFinishDate(jobNo);
    else if (newStatus == "CLOSED")
      SetCloseDate(jobNo);
    CreateStatusTrxn(jobNo, newStatus);
    scope.Commit();
    return true;
  } catch (const std::exception& e) {
    ShowErrorBox(std::string("An error occured while updating job status.\r\n") + e.what());
    return false;
  }
}

void TJobUtils::SetReleaseDates(const std::string& jobNo) {
  base::TDateTime today = GetServerDate(Instance().DatabaseName());
  // The end date is worked out again from today and the job's days by the shop calendar procedure.
  // Missing job days arrive as 0, because JobFloat turns null into zero.
  Run("UpdateJobStatusReleased",
      "update JOBS set RELEDATE = :RELEDATE, ENDDATE = (select END_DT from SP_CALC_SHOPDATES(:STARTDATE, "
      ":JOBDAYS, null, null, null, null, null, null, null)) where JOBNO = :JOBNO",
      {{"RELEDATE", today}, {"STARTDATE", today}, {"JOBDAYS", GetJobDays(jobNo)}, {"JOBNO", jobNo}});
}

void TJobUtils::SetFinishDate(const std::string& jobNo) {
  Run("UpdateJobStatusFinished", "update JOBS set FINIDATE = :FINIDATE where JOBNO = :JOBNO",
      {{"FINIDATE", GetServerDate(Instance().DatabaseName())}, {"JOBNO", jobNo}});
}

void TJobUtils::SetCloseDate(const std::string& jobNo) {
  // A close date already present is kept, so closing a reopened job again does not move it.
  Run("UpdateJobStatusClosed", "update JOBS set CLOSEDATE = :CLOSEDATE where JOBNO = :JOBNO and CLOSEDATE is null",
      {{"CLOSEDATE", GetServerDate(Instance().DatabaseName())}, {"JOBNO", jobNo}});
  // A null SATAUS needs its own test, as <> alone would skip those rows. The stages are written
  // first so that CALCJOBSTGSTATUS runs on their new state.
  Run("UpdateJobStatusClosedStage",
      "update STAGE set SATAUS = 'Closed' where JOBNO = :JOBNO and (SATAUS is null or SATAUS <> 'Closed')",
      {{"JOBNO", jobNo}});
  Run("UpdateJobStatusClosedStageStatus", "execute procedure CALCJOBSTGSTATUS(:JOBNO)", {{"JOBNO", jobNo}});
}

// Adds a row each time and updates none, so JOBSTATS the table builds up the history, while the
// column of that name in JOBS holds the current status.
void TJobUtils::CreateStatusTrxn(const std::string& jobNo, const std::string& status) {
  Run("CreateStatusTrxn", "insert into JOBSTATS (JOBNO, JOBTOST, CHANGEDATE) values (:JOBNO, :JOBTOST, :CHANGEDATE)",
      {{"JOBNO", jobNo}, {"JOBTOST", status}, {"CHANGEDATE", base::Now()}});
}

// A null ISINACTIVE counts as active, as it does in CountOfActiveMakeJobTypes; the two conditions
// must stay alike.
bool TJobUtils::JobTypeIsActiveMake(const std::string& jobType) {
  return AskRow("JobTypeIsActiveMake",
                "select t.JOBTYPE from JOBTYPE t join SP_JOB_TYPE_MAKE m on m.JOBTYPE = t.JOBTYPE where t.JOBTYPE = "
                ":JOBTYPE and (t.ISINACTIVE is null or t.ISINACTIVE = 'F')",
                {{"JOBTYPE", jobType}});
}

int TJobUtils::CountOfActiveMakeJobTypes() {
  return static_cast<int>(AskFloat("CountOfActiveMakeJobTypes",
                                   "select count(*) from SP_JOB_TYPE_MAKE m join JOBTYPE t on t.JOBTYPE = m.JOBTYPE "
                                   "where t.ISINACTIVE is null or t.ISINACTIVE = 'F'"));
}

std::string TJobUtils::GetJobTypePrefix(const std::string& jobType) {
  return AskText("GetJobTypePrefix", "select TYPEPREFIX from JOBTYPE where JOBTYPE = :JOBTYPE", {{"JOBTYPE", jobType}});
}

bool TJobUtils::JobTypeUsesStages(const std::string& jobType) {
  return AskText("UseStage", "select USESTAGE from JOBTYPE where JOBTYPE = :JOBTYPE", {{"JOBTYPE", jobType}}) == "T";
}

bool TJobUtils::JobTypeUsesShipping(const std::string& jobType) {
  return AskText("UseShip", "select USESHIPPING from JOBTYPE where JOBTYPE = :JOBTYPE", {{"JOBTYPE", jobType}}) ==
         "T";
}
std::string TJobUtils::GetJobTypeInvoiceFormat(const std::string& jobType) {
  return AskText("GetJobTypeINVOICEF", "select INVOICEF from JOBTYPE where JOBTYPE = :JOBTYPE",
                 {{"JOBTYPE", jobType}});
}
// Reads the same column as GetJobTypeInvoiceFormat but ignores case. Types that differ only in
// case could both match, hence first 1.
std::string TJobUtils::GetJobTypeInvBasis(const std::string& jobType) {
  return AskText("GetJobTypeInvBasis", "select first 1 INVOICEF from JOBTYPE where upper(JOBTYPE) = upper(:JOBTYPE)",
                 {{"JOBTYPE", jobType}});
}
bool TJobUtils::IsToStockJobType(const std::string& jobType) {
  return AskText("ToStockJob", "select INVOICEF from JOBTYPE where JOBTYPE = :JOBTYPE", {{"JOBTYPE", jobType}}) ==
         "To-Stock";
}
bool TJobUtils::IsNonChargeJobType(const std::string& jobType) {
  return AskText("NonChargeJob", "select INVOICEF from JOBTYPE where JOBTYPE = :JOBTYPE", {{"JOBTYPE", jobType}}) ==
         "Non-Charge";
}
std::string TJobUtils::GetJobTypeClassGroup(const std::string& jobType) {
  return AskText("GetJobtypeCLASSGROUP", "select CLASSGROUP from JOBTYPE where JOBTYPE = :JOBTYPE",
                 {{"JOBTYPE", jobType}});
}
std::string TJobUtils::GetJobClassGroup(const std::string& jobNo) {
  return AskText("GetJobClassGroup",
                 "select t.CLASSGROUP from JOBS j join JOBTYPE t on t.JOBTYPE = j.JOBTYPE where j.JOBNO = :JOBNO",
                 {{"JOBNO", jobNo}});
}

std::string TJobUtils::GetJobNotes(const std::string& jobNo) { return JobText("GetJobNotes", "JOBNOTES", jobNo); }
std::string TJobUtils::GetJobCustDelName(const std::string& jobNo) {
  return JobText("GetJobCustDelName", "CUSTDELNAME", jobNo);
}
std::string TJobUtils::GetSOCustPONumber(const std::string& jobNo) {
  return JobText("GetSOCustPONumber", "PONUMBER", jobNo);
}
std::string TJobUtils::GetSOContractID(const std::string& jobNo) {
  return JobText("GetSOContractID", "CONTRACT", jobNo);
}
// A null, blank or missing value reads as "F", so callers never get an empty text.
std::string TJobUtils::GetJobFixed(const std::string& jobNo) {
  std::string fixed = JobText("GetJobFixed", "FIXED", jobNo);
  return fixed.empty() ? "F" : fixed;
}
double TJobUtils::GetJobFixedPrice(const std::string& jobNo) {
  return JobFloat("GetJobFixedPrice", "FIXEDPRICE", jobNo);
}
double TJobUtils::GetJobFixedDisc(const std::string& jobNo) { return JobFloat("GetJobFIXEDDISC", "FIXEDDISC", jobNo); }

// Lines without an actual cost fall back to the unit cost: ACTQTY 4 with null ACTCOST and UNITCOST
// 2.50 adds 10. Lines with no actual quantity are left out, and no lines at all give 0.
double TJobUtils::GetJobActualTypeCost(const std::string& jobNo, const std::string& types) {
  return AskFloat("GetJobActualTypeCost",
                  "select sum(ACTQTY * coalesce(ACTCOST, UNITCOST)) from JOBDETL\n"
                  "where JOBNO = :JOBNO and TYPES = :TYPES and ACTQTY is not null and ACTQTY <> 0",
                  {{"JOBNO", jobNo}, {"TYPES", types}});
}
double TJobUtils::GetJobFixedNet(const std::string& jobNo) { return JobFloat("GetJobFIXEDNET", "FIXEDNET", jobNo); }
bool TJobUtils::JobOutItemMadeFromCust(const std::string& jobNo) {
  return JobText("JobOutItemMadeFromCust", "CUSTMADE", jobNo) == "T";
}
bool TJobUtils::IsJobAClosedMakeJob(const std::string& jobNo) {
  return AskRow("IsJobAClosedMakeJob",
                "select j.JOBNO from JOBS j join JOBTYPE t on t.JOBTYPE = j.JOBTYPE where j.JOBNO = :JOBNO and "
                "t.CLASSGROUP = 'Make Jobs' and t.INVOICEF = 'To-Stock' and j.JOBSTATS = 'CLOSED'",
                {{"JOBNO", jobNo}});
}
// Both results are emptied first, so a job that is not pegged, or is pegged to something outside
// the 'Sales Orders' class group, leaves no old values behind. lineNo is the line's SORTNO as
// text, and stays empty when the pegged line is gone.
void TJobUtils::GetPeggedSOInfo(const std::string& jobNo, std::string& orderNo, std::string& lineNo) {
  orderNo.clear();
  lineNo.clear();
  db::TQuery& q = Instance().PreparedQuery(
      "GetPeggedSOInfo",
      "select j.PEGGEDTO, (select first 1 d.SORTNO from JOBDETL d where d.JOBDETNO = j.PEGGLINEID) SORTNO from JOBS "
      "j join JOBS so on so.JOBNO = j.PEGGEDTO join JOBTYPE t on t.JOBTYPE = so.JOBTYPE where j.JOBNO = :JOBNO and "
      "j.PEGGEDTO <> '' and t.CLASSGROUP = 'Sales Orders'");
  q.ParamByName("JOBNO").SetAsString(jobNo);
  try {
    q.Open();
    if (!q.Eof()) {
      orderNo = base::Trim(q.FieldByName("PEGGEDTO").AsString());
      lineNo = q.FieldByName("SORTNO").IsNull() ? std::string() : base::FloatToStr(q.FieldByName("SORTNO").AsFloat());
    }
    q.Close();
  } catch (...) {
    q.Close();
    throw;
  }
}

std::string TJobUtils::GetJobType(const std::string& jobNo) { return JobText("GetJobType", "JOBTYPE", jobNo); }
std::string TJobUtils::GetJobNameByJobNo(const std::string& jobNo) {
  return JobText("GetJobNameByJobNo", "JOBNAME", jobNo);
}
double TJobUtils::GetCustDisc(const std::string& jobNo) { return JobFloat("GetCustDisc", "CUSTDISC", jobNo); }
// The rate never comes back as zero: null, a missing job, or a value that vanishes at eight
// decimals, such as 0.000000004, becomes 1.
double TJobUtils::GetJobCurRate(const std::string& jobNo) {
  double rate = MathUtils().RoundHalfAway(8, JobFloat("GetJobCurRate", "CURRATE", jobNo));
  return rate == 0 ? 1 : rate;
}
std::string TJobUtils::GetJobCurCode(const std::string& jobNo) { return JobText("GetJobCurCode", "FCURRENCY", jobNo); }
// JOBS has two customer columns: this reads SCUSTNAME, while GetSOBillingCust reads CUSTNAME.
std::string TJobUtils::GetJobCust(const std::string& jobNo) { return JobText("GetJobCust", "SCUSTNAME", jobNo); }
std::string TJobUtils::GetSOBillingCust(const std::string& jobNo) {
  return JobText("GetSOBillingCust", "CUSTNAME", jobNo);
}
std::string TJobUtils::GetPriceCode(const std::string& jobNo) { return JobText("GetPriceCode", "PRICECODE", jobNo); }
std::string TJobUtils::GetDiscCode(const std::string& jobNo) { return JobText("GetDiscCode", "DISCCODE", jobNo); }
double TJobUtils::GetJobDays(const std::string& jobNo) { return JobFloat("GetJobDays", "JOBS_JOBDAYS", jobNo); }
// The time of day is dropped; a job without a close date gives a default TDateTime.
base::TDateTime TJobUtils::GetJobCloseDate(const std::string& jobNo) {
  base::Variant v = Ask("GetJobCloseDate", "select CLOSEDATE from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  return v.IsNullOrEmpty() ? base::TDateTime() : base::DateOf(v.AsDateTime());
}

// Reads JOB_WIPVAR and not JOBS.CLOSEDATE; the order by makes first 1 pick the row with the lowest
// JOB_WIPVAR_UNID.
base::TDateTime TJobUtils::GetJobFirstCloseDate(const std::string& jobNo) {
  base::Variant v = Ask("GetJobFirstCloseDate",
                        "select first 1 JOB_WIPVAR_DATETRANS from JOB_WIPVAR where JOB_WIPVAR_JOBNO = :JOBNO and "
                        "JOB_WIPVAR_TRANSTYPE = 0 order by JOB_WIPVAR_JOBNO, JOB_WIPVAR_UNID",
                        {{"JOBNO", jobNo}});
  return v.IsNullOrEmpty() ? base::TDateTime() : base::DateOf(v.AsDateTime());
}

bool TJobUtils::JobNoExists(const std::string& jobNo) {
  // JOBS.JOBNO holds ten characters: a longer number typed by a user names no job (the engine would refuse it).
  if (base::Utf8Length(jobNo) > 10) return false;
  return AskRow("JobNoExists", "select JOBNO from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

std::string TJobUtils::GetJobPrimaryOutput(const std::string& jobNo) {
  return AskText("GetJobPrimaryOutput",
                 "select first 1 REFID from JOBDETL where JOBNO = :JOBNO and PRIMOUT = 'T' and INOUT = 'Output'",
                 {{"JOBNO", jobNo}});
}

bool TJobUtils::JobHasDetails(const std::string& jobNo) {
  return AskRow("JobHasDetails", "select first 1 JOBDETNO from JOBDETL where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}
// A line with a null INOUT counts as an input. A job without lines therefore has no input, and so
// does one with output lines only.
bool TJobUtils::JobHasNoInput(const std::string& jobNo) {
  return !AskRow("NoInput",
                 "select first 1 JOBDETNO from JOBDETL where JOBNO = :JOBNO and (INOUT is null or INOUT <> 'Output')",
                 {{"JOBNO", jobNo}});
}
bool TJobUtils::JobHasNoStage(const std::string& jobNo) {
  return !AskRow("NoStage", "select first 1 REFNO from STAGE where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
}

bool TJobUtils::JobHasUnclosedSeq(const std::string& jobNo) {
  return AskRow("JobHasUnclosedSeq", "select first 1 REFNO from STAGE where JOBNO = :JOBNO and SATAUS <> 'Closed'",
                {{"JOBNO", jobNo}});
}

// Zero, null and a missing primary output all become 1, so the result is never zero; a negative
// quantity is returned as it is. GetFirstLineActQty follows the same rule.
double TJobUtils::GetFirstLineQty(const std::string& jobNo) {
  double qty = AskFloat("GetFirstLineQty", "select first 1 QTY from SP_JOB_OUTPUTS(:JOBNO) where PRIMOUT = 'T'",
                        {{"JOBNO", jobNo}});
  return qty == 0 ? 1 : qty;
}

double TJobUtils::GetFirstLineActQty(const std::string& jobNo) {
  double qty = AskFloat("GetFirstLineActQty",
                        "select first 1 ACTQTY from SP_JOB_OUTPUTS(:JOBNO) where PRIMOUT = 'T'", {{"JOBNO", jobNo}});
  return qty == 0 ? 1 : qty;
}
std::string TJobUtils::GetJobDetlJobNo(double lineId) {
  return AskText("GetJobDetlJobNo", "select JOBNO from JOBDETL where JOBDETNO = :JOBDETNO", {{"JOBDETNO", lineId}});
}
std::string TJobUtils::GetJobNoFromDetlEntr(double entryId) {
  return AskText("GetJobNoFromDetlEntr", "select JOBNO from DETLENTR where UNUMBER = :UNUMBER", {{"UNUMBER", entryId}});
}
double TJobUtils::GetJobDetNoFromDetlEntr(double entryId) {
  return AskFloat("GetJobDetNoFromDetlEntr", "select JOBDETNO from DETLENTR where UNUMBER = :UNUMBER",
                  {{"UNUMBER", entryId}});
}
std::string TJobUtils::GetJobDetlStage(double lineId) {
  return AskText("GetJobDetlStage", "select STAGEID from JOBDETL where JOBDETNO = :JOBDETNO",
                 {{"JOBDETNO", lineId}});
}
// Keeps three cases apart: found is false when there is no such line, found with empty set means
// USDF1 is null, and a blank USDF1 gives found with an empty jobNo but empty not set.
TLinkedJobInfo TJobUtils::GetLinkedCTOJobNo(double lineId) {
  db::TQuery& q = Instance().PreparedQuery("GetLinkedCTOJobNo", "select USDF1 from JOBDETL where JOBDETNO = :JOBDETNO");
  q.ParamByName("JOBDETNO").SetAsFloat(lineId);
  TLinkedJobInfo info;
  try {
    q.Open();
    if (!q.Eof()) {
      info.found = true;
      info.empty = q.Fields(0).IsNull();
      info.jobNo = info.empty ? std::string() : base::Trim(q.Fields(0).AsString());
    }
    q.Close();
  } catch (...) {
    q.Close();
    throw;
  }
  return info;
}
// If several operations share the highest sequence, one of them is returned; a job without
// operations gives 0. The job number is bound under two names, one for each select.
double TJobUtils::GetLastOperationBySequenceNo(const std::string& jobNo) {
  return AskFloat("GetLastOperationsBySquenceNo",
                  "select first 1 UNIID from OPERATIONS where JOBNO = :JOBNO and SQUENCES = (select max(SQUENCES) from "
                  "OPERATIONS where JOBNO = :JOBNO2)",
                  {{"JOBNO", jobNo}, {"JOBNO2", jobNo}});
}

// The fraction is cut before the step is added: a highest SORTNO of 25.5 gives 35, and an
// operation without lines starts at 10.
double TJobUtils::GetNextJobDetlSortNo(double operationId) {
  return std::trunc(AskFloat("GetNextJobDetlSortNo", "select max(SORTNO) from JOBDETL where OPERUNIID = :OPER",
                             {{"OPER", operationId}})) +
         10;
}

int TJobUtils::GetNextOperationSeqNo(const std::string& jobNo) {
  return GetNextOperationSeqNo(
      jobNo, [](const std::string& name, const std::string& sql) -> db::TQuery& {
        return Instance().PreparedQuery(name, sql);
      });
}

// The caller supplies the statement, so the same numbering rule can run on a query it prepared
// elsewhere. The highest number is cut to a whole one before kOperationSeqStep is added, and a job
// without operations starts at that step.
int TJobUtils::GetNextOperationSeqNo(
    const std::string& jobNo, const std::function<db::TQuery&(const std::string&, const std::string&)>& statement) {
  db::TQuery& q = statement("GetNextSquenceNo", "select max(SQUENCES) from OPERATIONS where JOBNO = :JOBNO");
  q.ParamByName("JOBNO").Value = jobNo;
  const base::Variant v = QueryFirstValue(q);
  return static_cast<int>(v.IsNullOrEmpty() ? 0 : v.AsFloat()) + kOperationSeqStep;
}

double TJobUtils::GetNextStageLineNo(const std::string& jobNo) {
  return AskFloat("GetNextStageLineNo", "select max(LINENO) from STAGE where JOBNO = :JOBNO", {{"JOBNO", jobNo}}) +
         10;
}

// The second procedure takes its day count from the first one's output, which is why they are
// joined in this order. Times are dropped from both the start and the result.
base::TDateTime TJobUtils::GetJobFinishDateFromStartDate(base::TDateTime startDate, double jobDays) {
  base::Variant v = Ask("GetJobFinishDateFromStartDate",
                        "select s.END_DT from SP_MATH_ROUND_DP_TO_HIGHER_INT(:JOBDAYS, 6) r cross join "
                        "SP_CALC_SHOPDATES(:STARTDATE, r.NEXT_HIGHER_INT, null, null, null, null, null, null, null) s",
                        {{"JOBDAYS", jobDays}, {"STARTDATE", base::DateOf(startDate)}});
  return v.IsNullOrEmpty() ? base::TDateTime() : base::DateOf(v.AsDateTime());
}

bool TJobUtils::SOHasPNILines(const std::string& orderNo) {
  return AskFloat("SOHasPNILines",
                  "select count(*) from JOBDETL d where d.JOBNO = :JOBNO and (select COMPARE_RESULT from "
                  "COMPARE_INV_QTY(d.ACTQTY, d.INVOICEQTY)) <> 0",
                  {{"JOBNO", orderNo}}) > 0;
}
// The direction of the test follows the sign of the ordered quantity. With COMPARE_RESULT read as
// the sign of the comparison, QTY 5 with ACTQTY 3 is unpicked, and so is QTY -5 with ACTQTY -3,
// while equal quantities are not.
bool TJobUtils::SOHasUnpickedLines(const std::string& orderNo) {
  return AskRow("SOHasUnpickedLines",
                "select first 1 d.JOBDETNO from JOBDETL d where d.JOBNO = :JOBNO and (((select COMPARE_RESULT from "
                "COMPARE_INV_QTY(d.QTY, 0)) >= 0 and (select COMPARE_RESULT from COMPARE_INV_QTY(d.QTY, d.ACTQTY)) > "
                "0) or ((select COMPARE_RESULT from COMPARE_INV_QTY(d.QTY, 0)) < 0 and (select COMPARE_RESULT from "
                "COMPARE_INV_QTY(d.QTY, d.ACTQTY)) < 0))",
                {{"JOBNO", orderNo}});
}
bool TJobUtils::SOHasUnpostedInvoices(const std::string& orderNo) {
  return AskRow("SOHasUnpostedInvoices",
                "select first 1 JOBNO from INVOICE where JOBNO = :JOBNO and (STATUS is null or STATUS = '')",
                {{"JOBNO", orderNo}});
}

int TJobUtils::GetSOMTODays() {
  return static_cast<int>(AskFloat("GetSOMTODays", "select first 1 SO_MTODAYS from SETUP"));
}
int TJobUtils::GetSOBTODays() {
  return static_cast<int>(AskFloat("GetSOBTODays", "select first 1 SO_BTODAYS from SETUP"));
}
double TJobUtils::GetCalShopRatio() {
  return AskFloat("GetCALENDARS_CALSHOP_RATIO",
                  "select CALENDARS_CALSHOP_RATIO from CALENDARS where CALENDARNAME = 'DEFAULT'");
}
int TJobUtils::GetSOPromiseDays() {
  return static_cast<int>(AskFloat("GetSOPromiseDays", "select first 1 SO_PROMISEDAYS from SETUP"));
}
// The update has no where clause, so it reaches every row of SETUP; the getter reads the first.
// The other two setters do the same.
void TJobUtils::SetSOMTODays(int days) {
  Run("SetSOMTODays", "update SETUP set SO_MTODAYS = :DAYS", {{"DAYS", days}});
}
void TJobUtils::SetSOBTODays(int days) {
  Run("SetSOBTODays", "update SETUP set SO_BTODAYS = :DAYS", {{"DAYS", days}});
}
void TJobUtils::SetSOPromiseDays(int days) {
  Run("SetSOPromiseDays", "update SETUP set SO_PROMISEDAYS = :DAYS", {{"DAYS", days}});
}

bool TJobUtils::UseMargin() { return AskText("UseMargin", "select first 1 MARGIN from SETUP") == "T"; }

void TJobDetlAudit::SetLogProc(TLogProc proc) { AuditLog() = std::move(proc); }
// Without a log procedure the call does nothing, so callers need not test for one.
void TJobDetlAudit::LogEarlyReqDate(const std::string& jobNo, double lineNo, base::TDateTime reqDate,
                                    base::TDateTime promiseDate) {
  if (AuditLog()) AuditLog()(jobNo, lineNo, reqDate, promiseDate);
}

std::string GetJobTaxCode(const std::string& jobNo) { return TTaxObj::GetJobTaxCode(jobNo); }

double GetDefaultPurchaseTaxRate() { return GetTaxSettings().GetDefaultPurchaseTaxRate(); }

std::string GetDescriptorSupplier(const std::string& descriptorId) {
  return RoutineFirstText("select SUPPLIER from DESCRIPT where ID = :ID", {{"ID", descriptorId}});
}

// A missing SETUP row counts as margin pricing; an existing row does so only with 'T'. Eof is
// tested first so that no field is read without a row. RecalcJobLineMargins picks its formula by
// this answer.
bool IsMarginPricing() {
  auto q = OpenRoutineQuery("select first 1 MARGIN from SETUP");
  bool margin = q->Eof() || base::Trim(q->Fields(0).AsString()) == "T";
  q->Close();
  return margin;
}


TShellGate& ShellGate() {
  static TShellGate gate;
  return gate;
}
// Each gate function is tested on its own, so a shell may supply some and leave the others out;
// this one then answers 2, and the filter default below returns the caller's value.
int GetStartupMode() { return ShellGate().getStartupMode ? ShellGate().getStartupMode() : 2; }
bool GetUserFilterDefault(const std::string& key, const std::string& filter, bool defaultValue) {
  return ShellGate().getUserFilterDefault ? ShellGate().getUserFilterDefault(key, filter, defaultValue)
                                          : defaultValue;
}
void ShowScreenNotAvailable() {
  if (ShellGate().showScreenNotAvailable) ShellGate().showScreenNotAvailable();
}

void TMRPObj::SetSessionProc(TSessionProc proc) { MrpSessionProc() = std::move(proc); }

namespace {
TMRPObj::TJobTypeInLevelProc& JobTypeInLevelProc() {
  static TMRPObj::TJobTypeInLevelProc proc;
  return proc;
}
}  // namespace

void TMRPObj::SetJobTypeInLevelProc(TJobTypeInLevelProc proc) { JobTypeInLevelProc() = std::move(proc); }

// Without an installed procedure no job type belongs to any level.
bool TMRPObj::IsJobTypeInLevel(const std::string& jobType, double levelId) {
  return JobTypeInLevelProc() && JobTypeInLevelProc()(jobType, levelId);
}

// The record is reset before the hook is called, so without a hook the caller gets a default
// session and not its old contents.
void TMRPObj::GetCurrentSession(TMRPSessionRec& session) {
  session = TMRPSessionRec{};
  if (MrpSessionProc()) MrpSessionProc()(session);
}

bool TMRPObj::IsItemInLevel(const std::string& itemCode, double levelId) {
  try {
    return RoutineHasRow("select first 1 MRPPLAN_ID from MRPPLAN where MRPPLAN_ITEMID = :ITEM and MRPPLAN_LEVELID = :LEVELID",
                         {{"ITEM", itemCode}, {"LEVELID", levelId}});
  } catch (const std::exception& e) {
    // The routine's name is put in front and the error's type becomes EVyxError; only the text of
    // the original exception is carried on.
    throw EVyxError(std::string("An error occurred in IsItemInLevel.") + "\r" + e.what());
  }
}

}  // namespace core
