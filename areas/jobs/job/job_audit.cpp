/*
 * Records what happened to jobs and order lines, and picks the event number for a changed required
 * date. A writer prepares its statements in its constructor and binds the user there, so later
 * calls fill in the remaining parameters and execute. Deleting a job follows a fixed order: read
 * the creation facts, remove the job's audit rows, then insert the deletion row. Nothing here
 * commits; that stays with whoever owns the transaction.
 */
#include "areas/jobs/job/job_audit.h"

#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace jobs {

namespace {

// The statement on the transaction's cursor, or on JOBDATA2 without one, prepared.
void Prepare(db::TQuery& query, core::TIB_Transaction* transaction, const std::string& sql) {
  // The cursor is bound before the text is set and prepared, so that the statement is prepared on
  // the transaction it will run in.
  if (transaction) core::DmVyx_IBO().BindCursor(query, *transaction);
  query.SQL = sql;
  query.Prepare();
}

// Below 0 means no value: -1 is stored as NULL, while 0 is stored as 0.
void SetFloatOrNull(db::TParam& param, double value) {
  if (value < 0)
    core::TDBUtils::ClearParamAsType(param, db::TFieldType::ftFloat);
  else
    param.SetAsFloat(value);
}

// The same rule for dates: date 0 is still a date, and just a negative value becomes NULL.
void SetDateOrNull(db::TParam& param, base::TDateTime value) {
  if (value.value < 0)
    core::TDBUtils::ClearParamAsType(param, db::TFieldType::ftDateTime);
  else
    param.SetAsDateTime(value);
}

}  // namespace

TJobAudit::TJobAudit() : userNum_(core::CurrentUserNum()) {}

void TJobAudit::LogDeleted(const std::string& jobNo) {
  // Has to come before DeleteJobRows: the query joins JOBAUDIT on the creation event, so with
  // those rows gone Found would stay false and no deletion row would be written.
  TJobDeleteInfo info = ReadJobInfo(jobNo);
  // The trail goes with the job whatever it held; only a job with its creation facts leaves a deletion row.
  DeleteJobRows(jobNo);
  if (!info.Found) return;
  WriteDeletedJob(jobNo, info);
}

TJobAuditWriter::TJobAuditWriter(core::TIB_Transaction* transaction)
    : event_("JobAuditEvent"),
      readInfo_("JobAuditReadInfo"),
      deleteEvents_("JobAuditDeleteEvents"),
      deleteLineEvents_("JobAuditDeleteLineEvents"),
      deleted_("JobAuditDeleted") {
  Prepare(event_, transaction,
          "insert into JOBAUDIT (JOBAUDIT_ID, JOBAUDIT_EVENTID, JOBAUDIT_TIME, JOBAUDIT_JOBNO, JOBAUDIT_USERID, "
          "JOBAUDIT_MRPBATCHID) values (GEN_ID(NEXTUNIID, 1), :EVENTID, CURRENT_TIMESTAMP, :JOBNO, :USERID, "
          ":MRPBATCHID)");
  // The joins are inner, so a row needs event 0 or 1 in JOBAUDIT and a primary output line whose
  // item exists. The coalesces turn a missing batch or user into -1, which SetFloatOrNull later
  // writes as NULL, and a missing event time into the job's own creation date.
  Prepare(readInfo_, transaction,
          "select j.jobname, jd.refid itemid, i.descript, jd.qty, jd.bommethod rev, "
          "coalesce(a.jobaudit_mrpbatchid, -1) mrpbatchid, coalesce(a.jobaudit_time, j.cretdate) createtime, "
          "coalesce(a.jobaudit_userid, -1) createuser from jobs j join jobdetl jd on jd.jobno = j.jobno "
          "join item i on i.itemcode = jd.refid join jobaudit a on a.jobaudit_jobno = j.jobno and "
          "a.jobaudit_eventid in (0, 1) where j.jobno = :JOBNO and jd.inout = 'Output' and jd.primout = 'T'");
  Prepare(deleteEvents_, transaction, "delete from jobaudit where jobaudit_jobno = :JOBNO");
  Prepare(deleteLineEvents_, transaction, "delete from JOBDETL_AUDIT where JOBDETL_AUDIT_JOBNO = :JOBNO");
  Prepare(deleted_, transaction,
          "insert into JOBDELAUDIT (JOBDELAUDIT_ID, JOBDELAUDIT_USERID, JOBDELAUDIT_TIME, JOBDELAUDIT_JOBNO, "
          "JOBDELAUDIT_JOBNAME, JOBDELAUDIT_ITEMID, JOBDELAUDIT_DESCRIPT, JOBDELAUDIT_JOBQTY, JOBDELAUDIT_REV, "
          "JOBDELAUDIT_MRPBATCHID, JOBDELAUDIT_CREATEDBYUSERID, JOBDELAUDIT_CREATEDTIME) values (GEN_ID(NEXTUNIID, "
          "1), :USERID, CURRENT_TIMESTAMP, :JOBNO, :JOBNAME, :ITEMID, :DESCRIPT, :JOBQTY, :REV, :MRPBATCHID, "
          ":CREATEDBYUSERID, :CREATEDTIME)");
  // The user is bound once: a writer lives for one logged-in user.
  event_.ParamByName("USERID").SetAsFloat(UserNum());
  deleted_.ParamByName("USERID").SetAsFloat(UserNum());
}

void TJobAuditWriter::WriteEvent(int eventId, const std::string& jobNo, double mrpBatchId) {
  event_.ParamByName("EVENTID").SetAsInteger(eventId);
  event_.ParamByName("JOBNO").SetAsString(jobNo);
  // Set even when there is no batch, because the prepared statement keeps its parameters between
  // calls: after an event with batch 57, leaving this out would put 57 on the next event too.
  SetFloatOrNull(event_.ParamByName("MRPBATCHID"), mrpBatchId);
  event_.ExecSQL();
}

void TJobAuditWriter::WriteDeletedJob(const std::string& jobNo, const TJobDeleteInfo& info) {
  deleted_.ParamByName("JOBNO").SetAsString(jobNo);
  deleted_.ParamByName("JOBNAME").SetAsString(info.JobName);
  deleted_.ParamByName("ITEMID").SetAsString(info.ItemId);
  deleted_.ParamByName("DESCRIPT").SetAsString(info.Description);
  deleted_.ParamByName("JOBQTY").SetAsFloat(info.JobQty);
  deleted_.ParamByName("REV").SetAsString(info.Revision);
  SetFloatOrNull(deleted_.ParamByName("MRPBATCHID"), info.MrpBatchId);
  SetFloatOrNull(deleted_.ParamByName("CREATEDBYUSERID"), info.CreatedByUser);
  deleted_.ParamByName("CREATEDTIME").SetAsDateTime(info.CreateTime);
  deleted_.ExecSQL();
}

// Clears job events and line events alike but leaves JOBDELAUDIT alone, so the record of deletions
// outlives the trail.
void TJobAuditWriter::DeleteJobRows(const std::string& jobNo) {
  deleteEvents_.ParamByName("JOBNO").SetAsString(jobNo);
  deleteEvents_.ExecSQL();
  deleteLineEvents_.ParamByName("JOBNO").SetAsString(jobNo);
  deleteLineEvents_.ExecSQL();
}

TJobDeleteInfo TJobAuditWriter::ReadJobInfo(const std::string& jobNo) {
  TJobDeleteInfo info;
  readInfo_.Close();
  readInfo_.ParamByName("JOBNO").SetAsString(jobNo);
  try {
    readInfo_.Open();
    // Just the first row is used, should the joins give several. With no row, Found stays false
    // and the other fields keep their defaults.
    if (!readInfo_.Eof()) {
      info.Found = true;
      info.JobName = readInfo_.FieldByName("JOBNAME").AsString();
      info.ItemId = readInfo_.FieldByName("ITEMID").AsString();
      info.Description = readInfo_.FieldByName("DESCRIPT").AsString();
      info.JobQty = readInfo_.FieldByName("QTY").AsFloat();
      info.Revision = readInfo_.FieldByName("REV").AsString();
      info.MrpBatchId = readInfo_.FieldByName("MRPBATCHID").AsFloat();
      info.CreatedByUser = readInfo_.FieldByName("CREATEUSER").AsFloat();
      info.CreateTime = readInfo_.FieldByName("CREATETIME").AsDateTime();
    }
    readInfo_.Close();
  } catch (...) {
    // The cursor is closed on failure too, so the next call can open it again; the error still
    // reaches the caller.
    readInfo_.Close();
    throw;
  }
  return info;
}

TJobDetlAudit::TJobDetlAudit() : userNum_(core::CurrentUserNum()) {}

// The first test that holds decides. A line created today, compared without its time of day, gives
// 17 or 18 by the promise date alone. For an older line with promise date 10 and old date 12: new
// date 9 gives 19, 15 gives 20, 12 gives -1 and 11 gives 21.
int TJobDetlAudit::ReqDateChangeEvent(base::TDateTime today, base::TDateTime promiseDate, base::TDateTime newDate,
                                      base::TDateTime oldDate, base::TDateTime lineCreated) {
  if (base::DateOf(lineCreated) == base::DateOf(today)) return newDate >= promiseDate ? 18 : 17;
  if (newDate < promiseDate) return 19;
  if (newDate > oldDate) return 20;
  if (newDate == oldDate) return -1;
  return 21;
}

void TJobDetlAudit::LogReqDateChange(const std::string& jobNo, base::TDateTime promiseDate, base::TDateTime newDate,
                                     base::TDateTime oldDate, base::TDateTime lineCreated, double lineId) {
  int eventId = ReqDateChangeEvent(core::GetServerDate(), promiseDate, newDate, oldDate, lineCreated);
  // Here the old date goes before the new one, the reverse of this method's own parameters. Both
  // have the same type, so the compiler would not notice a swap.
  if (eventId >= 0) WriteEvent(eventId, jobNo, lineId, oldDate, newDate);
}

TJobDetlAuditWriter::TJobDetlAuditWriter(core::TIB_Transaction* transaction) : event_("JobDetlAuditEvent") {
  Prepare(event_, transaction,
          "insert into JOBDETL_AUDIT (JOBDETL_AUDIT_ID, JOBDETL_AUDIT_EVENTID, JOBDETL_AUDIT_TIME, "
          "JOBDETL_AUDIT_JOBNO, JOBDETL_AUDIT_USERID, JOBDETL_AUDIT_JOBDETNO, JOBDETL_AUDIT_REQDATE_OLD, "
          "JOBDETL_AUDIT_REQDATE_NEW) values (GEN_ID(NEXTUNIID, 1), :EVENTID, CURRENT_TIMESTAMP, :JOBNO, :USERID, "
          ":JOBDETNO, :REQDATE_OLD, :REQDATE_NEW)");
  event_.ParamByName("USERID").SetAsFloat(UserNum());
}

void TJobDetlAuditWriter::WriteEvent(int eventId, const std::string& jobNo, double lineId, base::TDateTime oldDate,
                                     base::TDateTime newDate) {
  event_.ParamByName("EVENTID").SetAsInteger(eventId);
  event_.ParamByName("JOBNO").SetAsString(jobNo);
  event_.ParamByName("JOBDETNO").SetAsFloat(lineId);
  SetDateOrNull(event_.ParamByName("REQDATE_OLD"), oldDate);
  SetDateOrNull(event_.ParamByName("REQDATE_NEW"), newDate);
  event_.ExecSQL();
}

void InstallJobAuditLog() {
  core::TJobDetlAudit::SetLogProc(
      [](const std::string& jobNo, double lineNo, base::TDateTime reqDate, base::TDateTime promiseDate) {
        // A new writer for each event takes the user logged in at that moment. The promise date is
        // recorded as the old date and the requested date as the new one, so the last two
        // arguments change places.
        TJobDetlAuditBDE audit;
        audit.LogEarlyReqDate(jobNo, lineNo, promiseDate, reqDate);
      });
}

}  // namespace jobs
