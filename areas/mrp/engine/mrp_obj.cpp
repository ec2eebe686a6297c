/*
 * Runs a planning session from its creation to its close and answers questions about its levels. A
 * session row holds a status and a level; creating a session or converting a level leads into
 * GenerateNextLevel, which runs the generators for that position and passes over levels that yield
 * no lines. After each conversion the session is read again from its table, which decides the next
 * step. The queries share one transaction, and public operations run under Guarded, so nested
 * calls commit or roll back only what they started themselves. Statements used repeatedly are
 * prepared once and kept by key.
 */
#include "areas/mrp/engine/mrp_obj.h"

#include "areas/mrp/engine/mrp_guarded.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "areas/jobs/job/dm_job_util.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"

namespace mrp {

// Indexed by the status number, so the order must match the numbers in the queries below: under 3
// is open, 3 finished, 4 closed.
const char* const MRPStatusNames[5] = {"CTO", "Net Demand", "PO", "Finished", "Closed"};

namespace {

// Ends in a blank so that a where clause can follow directly. Only one row comes back, so the
// caller's order by decides which session that is.
constexpr const char* kSessionColumns =
    "select first 1 mrpbatch_id, mrpbatch_userid, mrpbatch_start, mrpbatch_finish, mrpbatch_currstatus, "
    "mrpbatch_currlevel, mrpbatch_interval from mrpbatch ";

// Opens the query, lets read take its result and closes the cursor on success and failure alike; a
// kept statement left open would get in the way of its next use. The result must be a value that
// no longer needs the open cursor.
template <class Read>
auto OpenAndRead(db::TQuery& q, Read read) -> decltype(read(q)) {
  try {
    q.Open();
    auto result = read(q);
    q.Close();
    return result;
  } catch (...) {
    q.Close();
    throw;
  }
}

// A session gets no finish date when it is created, so null is normal here and becomes zero.
base::TDateTime DateTimeOrZero(const db::TField& field) {
  return field.IsNull() ? base::TDateTime{} : field.AsDateTime();
}

}  // namespace

// The job helper is given a pointer to this object's transaction, so its work belongs to the same
// unit as the plan lines.
TMRPObj::TMRPObj() : workDays_(std::make_unique<core::TWorkDaysObj>()), transaction_("MRPObj") {
  transaction_.SetConnection(&core::DmVyx_IBO().IB_Vyx_Connection);
  jobUtil_ = std::make_unique<jobs::TDMJobUtil>();
  jobUtil_->SetTransaction(&transaction_);
  jobUtil_->TakeUniqueNumbersInBlocks(kUniqueNumberBlock);
}

// The statements and the job helper refer to transaction_, so they are released here while it
// still exists.
TMRPObj::~TMRPObj() {
  statements_.clear();
  jobUtil_.reset();
}

// Returns the statement kept under the key, preparing it on first use. Later calls ignore the sql
// argument, so each different text needs its own key. Users of one key share one cursor and must
// close it before the next use.
db::TQuery& TMRPObj::Statement(const std::string& key, const std::string& sql) {
  auto& slot = statements_[key];
  if (!slot) {
    auto q = NewQuery(sql);
    q->Prepare();
    // Stored only once Prepare has succeeded; after a failure the slot stays empty and the next
    // call tries again.
    slot = std::move(q);
  }
  return *slot;
}

std::unique_ptr<db::TQuery> TMRPObj::NewQuery(const std::string& sql) {
  auto q = std::make_unique<db::TQuery>();
  core::DmVyx_IBO().BindCursor(*q, transaction_);
  q->SQL = sql;
  return q;
}

bool TMRPObj::ReadSession(const std::string& where, TMRPSessionRec& session) {
  auto q = NewQuery(std::string(kSessionColumns) + where);
  return OpenAndRead(*q, [&](db::TQuery& r) {
    if (r.Eof()) {
      // Only Id changes when no session is found; the other fields keep what the caller had in
      // them.
      session.Id = -1;
      return false;
    }
    session.Id = r.FieldByName("MRPBATCH_ID").AsFloat();
    session.UserId = r.FieldByName("MRPBATCH_USERID").AsFloat();
    session.Start = DateTimeOrZero(r.FieldByName("MRPBATCH_START"));
    session.Finish = DateTimeOrZero(r.FieldByName("MRPBATCH_FINISH"));
    session.Status = r.FieldByName("MRPBATCH_CURRSTATUS").AsInteger();
    // The level column is null outside the net demand steps and reads as 0; CurrentLevel looks at
    // it only for net demand.
    session.Level = r.FieldByName("MRPBATCH_CURRLEVEL").IsNull() ? 0 : r.FieldByName("MRPBATCH_CURRLEVEL").AsInteger();
    session.Interval = r.FieldByName("MRPBATCH_INTERVAL").AsFloat();
    return true;
  });
}

// Gives the open session with the lowest number, or Id -1 if none is open.
void TMRPObj::GetCurrentSession(TMRPSessionRec& session) {
  Guarded("An error occurred while getting the current MRP session.",
          [&] { ReadSession("where mrpbatch_currstatus < 3 order by mrpbatch_id", session); });
}

// Gives the latest finished or closed session. CloseSession writes no finish date, so sessions
// closed that way sort behind the finished ones.
void TMRPObj::GetLastSession(TMRPSessionRec& session) {
  Guarded("An error occurred while getting the last MRP session.", [&] {
    ReadSession("where mrpbatch_currstatus in (3, 4) order by mrpbatch_finish desc nulls last, mrpbatch_id desc",
                session);
  });
}

void TMRPObj::LastCompletedBatch(TMRPSessionRec& session) {
  Guarded("An error occurred in LastCompletedBatch.", [&] {
    ReadSession("where mrpbatch_currstatus = 3 order by mrpbatch_finish desc nulls last, mrpbatch_id desc", session);
  });
}

double TMRPObj::GetNextSessionId() {
  return Guarded("An error occurred while getting the next Session ID number.", [&] {
    // Firebird generators work outside transactions, so a number drawn before a rollback is not
    // given out again and gaps can appear.
    auto q = NewQuery("SELECT GEN_ID(MRPBATCH_GEN, 1) FROM RDB$DATABASE");
    return OpenAndRead(*q, [](db::TQuery& r) { return r.Fields(0).AsFloat(); });
  });
}

// Time in shop days since the last finished session, or 0 if there is none. The procedure's day
// count is corrected by the times of day: 4 days from a finish at 09:00 to a start at 15:00 give 4
// + 0.625 - 0.375 = 4.25.
double TMRPObj::CalcSessionInterval(base::TDateTime newStart) {
  return Guarded("An error occurred while calculating the session interval.", [&] {
    TMRPSessionRec last;
    LastCompletedBatch(last);
    if (last.Id == -1) return 0.0;
    auto q = NewQuery(
        "select shopdays from SP_CALC_SHOPDAYS(:BATCHFINISH, :NEWBATCHSTART, null, null, null, null, null, null, "
        "null)");
    q->ParamByName("BATCHFINISH").SetAsDateTime(last.Finish);
    q->ParamByName("NEWBATCHSTART").SetAsDateTime(newStart);
    const double shopDays = OpenAndRead(*q, [](db::TQuery& r) { return r.Eof() ? 0.0 : r.Fields(0).AsFloat(); });
    return shopDays + (newStart.value - std::floor(newStart.value)) - (last.Finish.value - std::floor(last.Finish.value));
  });
}

// Finds the level row for the session's position, or -1. All net demand levels share one status,
// so there the level number is needed as well.
double TMRPObj::CurrentLevel(const TMRPSessionRec& session) {
  return Guarded("An error occurred in CurrentLevel.", [&] {
    const bool netDemand = session.Status == msNetDemand;
    db::TQuery& q = Statement(netDemand ? "CurrentNetDemandLevel" : "CurrentLevel",
                              std::string("select mrplevel_id from mrplevel where mrplevel_batchid = :BATCHID and "
                                          "mrplevel_status = :STATUS") +
                                  (netDemand ? " and mrplevel_level = :LEVEL" : ""));
    q.ParamByName("BATCHID").SetAsFloat(session.Id);
    q.ParamByName("STATUS").SetAsInteger(session.Status);
    if (netDemand) q.ParamByName("LEVEL").SetAsInteger(session.Level);
    return OpenAndRead(q, [](db::TQuery& r) { return r.Eof() ? -1.0 : r.Fields(0).AsFloat(); });
  });
}

int TMRPObj::MaxBOMLevelMfg() {
  return Guarded("An error occurred in MaxBOMLevelMfg.", [&] {
    auto q = NewQuery("select max(item_maxbomlevel) from item where morp = 'M' and maketoorder <> 'T'");
    // max over no items still returns one row, holding null; -1 then says there is no level to
    // plan.
    return OpenAndRead(*q, [](db::TQuery& r) { return r.Fields(0).IsNull() ? -1 : r.Fields(0).AsInteger(); });
  });
}

// True while the level has an unconverted line in group 0. Group 1 lines, whose demand lies after
// the period, do not count. An empty supplier means any supplier.
bool TMRPObj::HasCurrentDemand(const TMRPSessionRec& session, const std::string& supplier) {
  return Guarded("An error occurred in HasCurrentDemand.", [&] {
    const double levelId = CurrentLevel(session);
    const bool bySupplier = !supplier.empty();
    auto q = NewQuery(std::string("select first 1 mrpplan_id from mrpplan where mrpplan_levelid = :LEVELID and "
                                  "mrpplan_converted = 0 and mrpplan_groupno = 0") +
                      (bySupplier ? " and mrpplan_supplier = :SUPPLIER" : ""));
    q->ParamByName("LEVELID").SetAsFloat(levelId);
    if (bySupplier) q->ParamByName("SUPPLIER").SetAsString(supplier);
    return OpenAndRead(*q, [](db::TQuery& r) { return !r.Eof(); });
  });
}

double TMRPObj::NextUniqNo() { return numbers_.Next(transaction_); }

int TMRPObj::CalcShopDaysInRange(base::TDateTime fromDate, base::TDateTime thruDate) {
  return Guarded("An error occurred in TMRPObj.CalcShopDaysInRange.", [&] {
    db::TQuery& q = Statement("ShopDays",
                              "select SHOPDAYS from SP_CALC_SHOPDAYS(:FROMDATE, :THRUDATE, null, null, null, null, "
                              "null, null, null)");
    q.ParamByName("FROMDATE").SetAsDateTime(fromDate);
    q.ParamByName("THRUDATE").SetAsDateTime(thruDate);
    return OpenAndRead(q, [](db::TQuery& r) { return r.Eof() ? 0 : r.Fields(0).AsInteger(); });
  });
}

// Writes 1.25 days as "1d 6h 0m 0s". Because of the floor, a negative value has negative days and
// a positive time: -0.25 gives "-1d 18h 0m 0s".
std::string TMRPObj::FormatDuration(double days, bool omitSeconds) {
  const double whole = std::floor(days);
  // The fraction as a time of day, to the millisecond, so that 0.25 is 6 h and not 5 h 59 m 59 s.
  long long ms = std::llround((days - whole) * 86400000.0);
  long long wholeDays = static_cast<long long>(whole);
  // Rounding can fill the day: the fraction of 1.999999999 becomes 86400000 ms, which is carried
  // over to give 2d 0h and not 1d 24h.
  if (ms >= 86400000LL) {
    ms -= 86400000LL;
    ++wholeDays;
  }
  const long long seconds = ms / 1000, hours = seconds / 3600, minutes = seconds / 60 % 60;
  std::string text = std::to_string(wholeDays) + "d " + std::to_string(hours) + "h " + std::to_string(minutes) + "m";
  if (!omitSeconds) text += " " + std::to_string(seconds % 60) + "s";
  return text;
}

// Numbers outside the range are treated as closed, which keeps an index into MRPStatusNames valid.
int TMRPObj::StatusIndex(int status) { return status >= 0 && status <= 4 ? status : 4; }

// Inserts the session and generates its first level with lines as one unit, so a failure while
// generating undoes the session row too, if the transaction was started here.
void TMRPObj::CreateSession(TMRPSessionRec& session, const TMRPProgressEvent& progress, ui::TComponent*) {
  Guarded("An error occurred while creating the MRP session.", [&] {
    if (progress) progress(0, 0, "Creating Batch...", 1);
    auto q = NewQuery(
        "insert into mrpbatch (mrpbatch_id, mrpbatch_userid, mrpbatch_start, mrpbatch_currstatus, mrpbatch_interval) "
        "values (:mrpbatch_id, :mrpbatch_userid, :mrpbatch_start, :mrpbatch_currstatus, :mrpbatch_interval)");
    q->Prepare();
    TMRPSessionRec rec;
    rec.Id = GetNextSessionId();
    rec.UserId = shell::TLoginUtils::GetCurrentUserNum();
    rec.Start = core::GetServerTimestamp("JOBDATA2");
    rec.Finish = base::TDateTime{};
    rec.Status = msCTO;
    rec.Level = -1;
    // Needs rec.Start, so it must follow the timestamp above.
    rec.Interval = CalcSessionInterval(rec.Start);
    q->ParamByName("MRPBATCH_ID").SetAsFloat(rec.Id);
    q->ParamByName("MRPBATCH_USERID").SetAsFloat(rec.UserId);
    q->ParamByName("MRPBATCH_START").SetAsDateTime(rec.Start);
    q->ParamByName("MRPBATCH_CURRSTATUS").SetAsInteger(rec.Status);
    q->ParamByName("MRPBATCH_INTERVAL").SetAsFloat(rec.Interval);
    q->ExecSQL();
    TMRPSessionRec result;
    GenerateNextLevel(rec, result, progress, nullptr);
    // Assigned last, so the caller's record is unchanged if anything before this fails.
    session = result;
  });
}

// Generates levels until one yields lines or no open session is left. An empty level is converted
// at once, and the loop goes on with the status and level then found in the table.
void TMRPObj::GenerateNextLevel(const TMRPSessionRec& session, TMRPSessionRec& result,
                                const TMRPProgressEvent& progress, ui::TComponent*) {
  Guarded("An error occurred in GenerateNextLevel.", [&] {
    // The rounding and comparing of quantities in the generators use these settings, so they are
    // loaded before the first level.
    core::LoadDecimalSettings();
    result = session;
    int count = 0;
    while (count == 0 && result.Id != -1) {
      switch (result.Status) {
        case msCTO:
          count = GenerateCTOLevel(result, progress);
          break;
        case msNetDemand:
          count = GenerateNetDemand(result, result.Level, progress);
          break;
        case msPO:
          count = GeneratePO(result, progress);
          // An empty purchase level is converted for all suppliers, and the caller gets whatever
          // session is open after that, with Id -1 if there is none.
          if (count == 0) {
            ConvertPOLevel(result, {}, progress, {});
            GetCurrentSession(result);
            return;
          }
          // The count is above 0 here, so this ends the loop through its condition.
          continue;
        default:
          return;
      }
      if (count == 0) {
        ConvertJobLevel(result, progress);
        GetCurrentSession(result);
      }
    }
  });
}

// Converts the current level and, if nothing of it remains, generates the next one. Only the
// purchase path can report a remainder, as it may be limited to one supplier; the session then
// stays at its level.
void TMRPObj::ConvertLevel(const TMRPSessionRec& session, const std::string& supplier, TMRPSessionRec& result,
                           const TMRPProgressEvent& progress, ui::TComponent*, const std::string& poType) {
  Guarded("An error occurred while converting the MRP level.", [&] {
    bool remains = false;
    if (StatusIndex(session.Status) > msNetDemand)
      remains = ConvertPOLevel(session, supplier, progress, poType);
    else
      ConvertJobLevel(session, progress);
    // GetCurrentSession sets only Id when it finds nothing, so this copy supplies the other
    // fields.
    result = session;
    GetCurrentSession(result);
    if (result.Id != -1 && !remains) {
      // Copied so that the input and the output of the call are separate objects.
      const TMRPSessionRec from = result;
      GenerateNextLevel(from, result, progress, nullptr);
    }
  });
}

// Changes only the session row; its levels and plan lines stay. With the closed status
// GetCurrentSession no longer finds it.
void TMRPObj::CloseSession(const TMRPSessionRec& session) {
  Guarded("An error occurred while closing the MRP session.", [&] {
    auto q = NewQuery("update mrpbatch set mrpbatch_currstatus = :status, mrpbatch_currlevel  = NULL where "
                      "mrpbatch_id = :id");
    q->ParamByName("STATUS").SetAsInteger(msClosed);
    q->ParamByName("ID").SetAsFloat(session.Id);
    q->ExecSQL();
  });
}

// Adds a level row stamped with the server's time and returns its number. A level of -1, used for
// CTO and purchases, is stored as null.
double TMRPObj::CreateLevel(int status, int level, double sessionId) {
  return Guarded("An error occurred while creating the MRP Level.", [&] {
    auto q = NewQuery(
        "insert into mrplevel (mrplevel_id, mrplevel_batchid, mrplevel_genuserid, mrplevel_start, mrplevel_status, "
        "mrplevel_level) values (:mrplevel_id, :mrplevel_batchid, :mrplevel_genuserid, CURRENT_TIMESTAMP, "
        ":mrplevel_status, :mrplevel_level)");
    const double id = NextUniqNo();
    q->ParamByName("MRPLEVEL_ID").SetAsFloat(id);
    q->ParamByName("MRPLEVEL_BATCHID").SetAsFloat(sessionId);
    q->ParamByName("MRPLEVEL_GENUSERID").SetAsFloat(shell::TLoginUtils::GetCurrentUserNum());
    q->ParamByName("MRPLEVEL_STATUS").SetAsInteger(status);
    if (level == -1)
      q->ParamByName("MRPLEVEL_LEVEL").Clear();
    else
      q->ParamByName("MRPLEVEL_LEVEL").SetAsInteger(level);
    q->ExecSQL();
    return id;
  });
}

// Tells whether a plan line of the level has the value in the column. The column name becomes part
// of the SQL and of the key, so it must be a fixed name as in the callers below, each always
// passing the same notNull; the value is bound as a parameter.
bool TMRPObj::LevelUses(const std::string& column, bool notNull, const std::string& value, double levelId) {
  db::TQuery& q = Statement("Uses" + column, "select first 1 mrpplan_id from mrpplan where mrpplan_levelid = :LEVELID" +
                                                 (notNull ? " and " + column + " is not null" : std::string()) +
                                                 " and " + column + " = :NAME");
  q.ParamByName("LEVELID").SetAsFloat(levelId);
  q.ParamByName("NAME").SetAsString(value);
  return OpenAndRead(q, [](db::TQuery& r) { return !r.Eof(); });
}

bool TMRPObj::IsItemInLevel(const std::string& item, double levelId) {
  return Guarded("An error occurred in IsItemInLevel.", [&] { return LevelUses("mrpplan_itemid", false, item, levelId); });
}
bool TMRPObj::IsSupplierInLevel(const std::string& supplier, double levelId) {
  return Guarded("An error occurred in IsSupplierInLevel.",
                 [&] { return LevelUses("mrpplan_supplier", true, supplier, levelId); });
}
bool TMRPObj::IsMfgrInLevel(const std::string& manufacturer, double levelId) {
  return Guarded("An error occurred in IsMfgrInLevel.",
                 [&] { return LevelUses("mrpplan_manufacturer", true, manufacturer, levelId); });
}
bool TMRPObj::IsJobTypeInLevel(const std::string& jobType, double levelId) {
  return Guarded("An error occurred in IsJobTypeInLevel.",
                 [&] { return LevelUses("mrpplan_jobtype", true, jobType, levelId); });
}

// Records who converted the level and when. It has no Guarded of its own, so the caller supplies
// the transaction and the error text.
void TMRPObj::FinishLevel(double levelId) {
  db::TQuery& q = Statement("FinishLevel",
                            "update mrplevel set mrplevel_convuserid = :userid, mrplevel_finish = CURRENT_TIMESTAMP "
                            "where mrplevel_id = :id");
  q.ParamByName("USERID").SetAsFloat(shell::TLoginUtils::GetCurrentUserNum());
  q.ParamByName("ID").SetAsFloat(levelId);
  q.ExecSQL();
}

// Moves the session to another status and level, with -1 stored as null. It too runs inside the
// caller's transaction, so the move stands or falls with the caller's other changes.
void TMRPObj::SetBatchStatus(double sessionId, int status, int level) {
  db::TQuery& q = Statement("SetBatchStatus",
                            "update mrpbatch set mrpbatch_currstatus = :status, mrpbatch_currlevel  = :level where "
                            "mrpbatch_id = :id");
  q.ParamByName("STATUS").SetAsInteger(status);
  if (level == -1)
    q.ParamByName("LEVEL").Clear();
  else
    q.ParamByName("LEVEL").SetAsInteger(level);
  q.ParamByName("ID").SetAsFloat(sessionId);
  q.ExecSQL();
}

}  // namespace mrp
