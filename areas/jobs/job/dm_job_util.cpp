/*
 * Gives the job builder its database statements. Reads and inserts are prepared on first use, kept
 * in one slot each and bound to the module's transaction, so a run over many lines prepares each
 * text once. The small lookups by line or item go another way: they borrow an idle query, bind
 * their values by name and close the query again before returning. The transaction has to be
 * chosen before the first statement is made, because a prepared statement keeps the one it was
 * bound to.
 */
#include "areas/jobs/job/dm_job_util.h"

#include <sstream>
#include <stdexcept>
#include <vector>

#include "areas/jobs/job/job_bills.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/db_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace jobs {

namespace {

// Shared by the output insert and, with USDF3 added, by the input insert. A column added here
// becomes a parameter of both, and TJobInputInsQry also needs a member for it.
const char* const kJobDetlOutputColumns =
    "JOBNO, JOBDETNO, PRIMOUT, SORTNO, REFID, DESCRIPT, QTY, UNIT, COSTRATIO, BOMDNO, BOMMETHOD, OPERUNIID, "
    "UNITPRCE, OLDPRICE, EXTPRICE, TAX, NOTES, CURCODE, CURRATE, FXUNITPRCE, FXEXTPRICE, FXTAX, BILLCUST, INOUT, "
    "STAGEID, UNITCOST, TYPES, EXTCOST, POTAX, INVNOTES, ACTQTY, MARGIN, PONAME, SUPPNAME, QLENGTH, QWIDTH, "
    "FLENGTH, FWIDTH, CFACTOR, REFCODE, CONSTANT, ORDERTYPE, WARRCODE, USDF4, ITEMGRP, QTYISS, LINETYPE, SHIPQTY, "
    "DISCOUNTPRICE, ISPHANTOM, JOBDETL_CREATETIME, JOBDETL_SOURCE, JOBDETL_UNAMESID, SUBCON_SERV_ELIGIBLE";

// The named field of the first row of a text whose values are bound by name, so that one text serves every
// item or line and is prepared once; empty (or 0) without a row.
template <class T, class Read>
T BoundField(core::TDMVyx& dm, const std::string& sql, const std::string& field, const core::TSqlParams& params,
             T none, Read read) {
  // The query is shared with other lookups, so it is closed before its text is replaced, and the
  // field is read into a local before the closing Close.
  db::TQuery& q = dm.GetIdleQuery();
  try {
    q.Close();
    q.SQL = sql;
    for (const auto& [name, value] : params) q.ParamByName(name).Value = value;
    q.Open();
    T value = q.Eof() ? none : read(q.FieldByName(field));
    q.Close();
    return value;
  } catch (...) {
    // A failed lookup must not leave the shared query open for its next user; the error itself
    // still reaches the caller.
    q.Close();
    throw;
  }
}

// An item code longer than the column names no item; bound as a value it would fail instead of finding none.
constexpr size_t kItemCodeChars = 30;
// A code of 30 characters is still looked up; one of 31 is answered as not found without a query.
bool NoItemCanHave(const std::string& itemCode) { return itemCode.size() > kItemCodeChars; }

std::string BoundText(core::TDMVyx& dm, const std::string& sql, const std::string& field,
                      const core::TSqlParams& params) {
  return BoundField<std::string>(dm, sql, field, params, {}, [](db::TField& f) { return f.AsString(); });
}

// "insert into T (A, B) values (:A, :B)"; a column given a value keeps it instead of a parameter. Each insert
// builds its text once: it runs once a line.
std::string InsertSql(const std::string& table, const std::string& columns, const std::string& fixedColumn = {},
                      const std::string& fixedValue = {}) {
  // With columns "JOBNO, JOBTOST, CHANGEDATE" and CHANGEDATE fixed to CURRENT_TIMESTAMP, the
  // values become ":JOBNO, :JOBTOST, CURRENT_TIMESTAMP". The fixed value goes into the text as it
  // stands, so it must be a valid SQL expression.
  std::vector<std::string> names;
  std::stringstream in(columns);
  // Splitting at the commas leaves a leading blank on later names; without the trim the comparison
  // with fixedColumn would miss and the parameter would read ": B".
  for (std::string name; std::getline(in, name, ',');) names.push_back(base::Trim(name));
  std::string cols, values;
  for (const std::string& name : names) {
    if (!cols.empty()) {
      cols += ", ";
      values += ", ";
    }
    cols += name;
    values += name == fixedColumn ? fixedValue : ":" + name;
  }
  return "insert into " + table + " (" + cols + ") values (" + values + ")";
}

}  // namespace

// The pointers refer to parameters of query_, so they are taken after the text is set and
// prepared, and last no longer than this object. Filling a line through them saves a search by
// name for each of its many columns.
TJobInputInsQry::TJobInputInsQry(core::TIB_Transaction& transaction) : transaction_(transaction), query_("JobInputIns") {
  core::DmVyx_IBO().BindCursor(query_, transaction_);
  query_.SQL = InsertSql("JOBDETL", std::string(kJobDetlOutputColumns) + ", USDF3");
  query_.Prepare();
  auto p = [this](const char* name) { return &query_.ParamByName(name); };
  JOBNO = p("JOBNO");
  JOBDETNO = p("JOBDETNO");
  SORTNO = p("SORTNO");
  REFID = p("REFID");
  DESCRIPT = p("DESCRIPT");
  QTY = p("QTY");
  UNIT = p("UNIT");
  BOMDNO = p("BOMDNO");
  OPERUNIID = p("OPERUNIID");
  NOTES = p("NOTES");
  CURCODE = p("CURCODE");
  CURRATE = p("CURRATE");
  UNITCOST = p("UNITCOST");
  EXTCOST = p("EXTCOST");
  SUPPNAME = p("SUPPNAME");
  POTAX = p("POTAX");
  STAGEID = p("STAGEID");
  LINETYPE = p("LINETYPE");
  BOMMETHOD = p("BOMMETHOD");
  INOUT = p("INOUT");
  ISPHANTOM = p("ISPHANTOM");
  TYPES = p("TYPES");
  USDF3 = p("USDF3");
  PRIMOUT = p("PRIMOUT");
  COSTRATIO = p("COSTRATIO");
  BILLCUST = p("BILLCUST");
  DISCOUNTPRICE = p("DISCOUNTPRICE");
  UNITPRCE = p("UNITPRCE");
  OLDPRICE = p("OLDPRICE");
  EXTPRICE = p("EXTPRICE");
  TAX = p("TAX");
  FXUNITPRCE = p("FXUNITPRCE");
  FXEXTPRICE = p("FXEXTPRICE");
  FXTAX = p("FXTAX");
  ACTQTY = p("ACTQTY");
  SHIPQTY = p("SHIPQTY");
  INVNOTES = p("INVNOTES");
  PONAME = p("PONAME");
  QLENGTH = p("QLENGTH");
  QWIDTH = p("QWIDTH");
  FLENGTH = p("FLENGTH");
  FWIDTH = p("FWIDTH");
  CFACTOR = p("CFACTOR");
  REFCODE = p("REFCODE");
  CONSTANT = p("CONSTANT");
  ORDERTYPE = p("ORDERTYPE");
  MARGIN = p("MARGIN");
  WARRCODE = p("WARRCODE");
  ITEMGRP = p("ITEMGRP");
  QTYISS = p("QTYISS");
  USDF4 = p("USDF4");
  JOBDETL_CREATETIME = p("JOBDETL_CREATETIME");
  JOBDETL_SOURCE = p("JOBDETL_SOURCE");
  JOBDETL_UNAMESID = p("JOBDETL_UNAMESID");
}

TDMJobUtil::TDMJobUtil() = default;

// The cursors go before the transaction they are bound to.
TDMJobUtil::~TDMJobUtil() {
  // Each slot is emptied here while the module's own transaction still exists; that one goes with
  // the members, after this body. A transaction passed to SetTransaction must outlive the module.
  numbers_.reset();
  outputs_.reset();
  inputs_.reset();
  inputRefs_.reset();
  stages_.reset();
  stageTasks_.reset();
  stageIns_.reset();
  jobIns_.reset();
  operationIns_.reset();
  jobStatusIns_.reset();
  outputIns_.reset();
  jobRefIns_.reset();
  stageCostIns_.reset();
  taskIns_.reset();
  inputIns_.reset();
  named_.clear();
  jobDocs_.reset();
}

// Statements and the document helper that already exist stay with the transaction they were made
// on, so call this before using them. Passing null makes the next GetTransaction fall back to the
// module's own.
void TDMJobUtil::SetTransaction(core::TIB_Transaction* transaction) { transaction_ = transaction; }

core::TIB_Transaction& TDMJobUtil::GetTransaction() {
  if (!transaction_) {
    if (!ownTransaction_) ownTransaction_ = std::make_unique<core::TIB_Transaction>("DMJobUtil");
    transaction_ = ownTransaction_.get();
  }
  return *transaction_;
}

// The text counts on the first call for a slot and is ignored afterwards. The query moves into the
// slot only once it is prepared, so after a failure the slot is still empty and the next call
// tries again.
db::TQuery& TDMJobUtil::Statement(std::unique_ptr<db::TQuery>& slot, const std::string& sql) {
  if (!slot) {
    auto q = std::make_unique<db::TQuery>();
    core::DmVyx_IBO().BindCursor(*q, GetTransaction());
    q->SQL = sql;
    q->Prepare();
    slot = std::move(q);
  }
  return *slot;
}

// Each call returns the same query object, as do the other prepared reads. A caller must finish
// with its rows before the same read is opened for something else.
db::TQuery& TDMJobUtil::OutputsQuery() { return Statement(outputs_, kBillOutputsSql); }

db::TQuery& TDMJobUtil::InputsQuery() { return Statement(inputs_, kBillInputsSql); }

db::TQuery& TDMJobUtil::InputReferencesQuery() { return Statement(inputRefs_, kBillReferencesSql); }

db::TQuery& TDMJobUtil::StagesQuery() { return Statement(stages_, kBillStagesSql); }

db::TQuery& TDMJobUtil::StageTasksQuery() { return Statement(stageTasks_, kBillTasksSql); }

// The static text is built once for the program, while the prepared query belongs to this module
// instance; the other inserts are arranged in the same way.
db::TQuery& TDMJobUtil::StageInsert() {
  static const std::string sql =
      InsertSql("STAGE",
                "JOBNO, REFNO, STAGE, DESCRIPT, RESPONS, SATAUS, NOTES, DAYSFSTA, WORKCENTERNAME, "
                "PROCESS_ID, QTYDAYS, SETUPHOURS, PARTSHOUR, UTILIZATION, STARTQTY, COMPQTY, SCRAPQTY, "
                "BCOMPQTY, BSCRAPQTY, ORDERQTY, LEADTIME, SUPPNAME, SUPPPRICE, SUPPMULTIPLIER, SUPPUOM, "
                "DESCRIPTORS, ISOUTSIDE, MACHINESID, COST, UOM, LINENO, BACKFLUSH");
  return Statement(stageIns_, sql);
}

db::TQuery& TDMJobUtil::JobInsert() {
  static const std::string sql =
      InsertSql("JOBS",
                "JOBNO, JOBNAME, JOBTYPE, JOBSTATS, CUSTMADE, JOBNOTES, CUSTNAME, PONUMBER, PEGGEDTO, PEGGLINEID, "
                "CUSTDELNAME, CRETDATE, STARDATE, EARLYSTART, ENDDATE, NEEDDATE, RELEDATE, FCURRENCY, CURRATE, "
                "DATETYPE, SCUSTNAME, DELNAME, CUSTDISC, RESID, FIXED, ISMAIL, UFIELD1, UFIELD2, TAXACTC, QUOTEOUT, "
                "COMPGRP, SHEDULEFIXED, PRIORITYNO, SHEDULEBOOKED, DAYS, FIXORFLOAT, CUSTADD1, CUSTADD2, CUSTADD3, "
                "CUSTACODE, CUSTSTATE, DELADD1, DELADD2, DELADD3, DELACODE, DELSTATE, CONTACT, CUSTFAX, CUSTPHO, "
                "EMAIL, MOBILE, JOBS_CREATETIME, JOBS_SOURCE, JOBS_MRPPLAN_ID, JOBS_UNAMESID, JOBS_JOBDAYS");
  return Statement(jobIns_, sql);
}

db::TQuery& TDMJobUtil::OperationInsert() {
  static const std::string sql = InsertSql("OPERATIONS",
                                           "JOBNO, OPERNAME, DESCRIPT, NOTES, WORKCENTERNAME, STATUS, SQUENCES, "
                                           "UNIID, QTY, STARTDATE, ENDDATE");
  return Statement(operationIns_, sql);
}

// CHANGEDATE comes from the database clock and has no parameter, so callers bind JOBNO and
// JOBTOST.
db::TQuery& TDMJobUtil::JobStatusInsert() {
  static const std::string sql = InsertSql("JOBSTATS", "JOBNO, JOBTOST, CHANGEDATE", "CHANGEDATE", "CURRENT_TIMESTAMP");
  return Statement(jobStatusIns_, sql);
}

// This insert has no USDF3 parameter, unlike the one for input lines.
db::TQuery& TDMJobUtil::OutputInsert() {
  static const std::string sql = InsertSql("JOBDETL", kJobDetlOutputColumns);
  return Statement(outputIns_, sql);
}

TJobInputInsQry& TDMJobUtil::InputInsert() {
  if (!inputIns_) inputIns_ = std::make_unique<TJobInputInsQry>(GetTransaction());
  return *inputIns_;
}

db::TQuery& TDMJobUtil::JobReferenceInsert() {
  static const std::string sql = InsertSql("JOBREFERENCE", "JOBDETNO, REFERENCEID, QTY, UNINO");
  return Statement(jobRefIns_, sql);
}

db::TQuery& TDMJobUtil::StageCostInsert() {
  static const std::string sql = InsertSql("STAGECOST",
                                           "STAGE, JOBNO, REFNO, REFID, DESCRIPT, TYPES, QTYCOST, "
                                           "HOURCOST, COST, UNIID, COSTRATES, QTYTIMECOST, "
                                           "SETUPCOST, PLANNEDCOST");
  return Statement(stageCostIns_, sql);
}

db::TQuery& TDMJobUtil::TaskInsert() {
  static const std::string sql = InsertSql("TASK", "REFNO, TASKTYPE, DESCRIPT, STATUS, NOTES, UNINO, TASKNO");
  return Statement(taskIns_, sql);
}

// Replaces the current number source, including whatever it still held, so choose the block size
// before the run begins. Until then numbers are taken one at a time.
void TDMJobUtil::TakeUniqueNumbersInBlocks(int blockSize) {
  numbers_ = std::make_unique<core::TUniqueNumbers>(blockSize);
}

double TDMJobUtil::GetNextUniqNo() { return numbers_->Next(GetTransaction()); }

// The name is the key: a second call with the same name but another text gets the statement made
// from the first text.
db::TQuery& TDMJobUtil::NamedStatement(const std::string& name, const std::string& sql) {
  return Statement(named_[name], sql);
}

// The numbering routine supplies its own texts and names; the callback makes it run them on this
// module's transaction, where rows written earlier in the same run can be seen.
std::string TDMJobUtil::NextJobNo(const std::string& prefix) {
  return core::TDBUtils::NextJobNoWithPrefixBy(
      prefix, [this](const std::string& name, const std::string& sql) -> db::TQuery& { return NamedStatement(name, sql); });
}

int TDMJobUtil::NextOperationSeqNo(const std::string& jobNo) {
  return core::TJobUtils::GetNextOperationSeqNo(
      jobNo, [this](const std::string& name, const std::string& sql) -> db::TQuery& { return NamedStatement(name, sql); });
}

bool TDMJobUtil::JobNoExists(const std::string& jobNo) {
  return GetQueryFieldText("SELECT JOBNO FROM JOBS WHERE JOBNO = " + core::SqlStr(jobNo), "JOBNO") == jobNo;
}

// A job type listed as both make and sales counts as make, since that branch is tested first. A
// type in neither list gives NULL, and a missing line gives the 0.0 passed as the fallback.
double TDMJobUtil::GetLinkReqDate(double lineId) {
  return BoundField<double>(
      *this,
      "SELECT CASE WHEN ( (SELECT MAX(M.JOBTYPE) FROM SP_JOB_TYPE_MAKE M WHERE M.JOBTYPE = LJ.JOBTYPE) IS NOT "
      "NULL) THEN LJ.STARDATE WHEN ( (SELECT MAX(S.JOBTYPE) FROM SP_JOB_TYPE_SALES S WHERE S.JOBTYPE = "
      "LJ.JOBTYPE) IS NOT NULL) THEN LL.REQDATE ELSE NULL END LINK_REQDATE FROM JOBDETL LL JOIN JOBS LJ ON "
      "(LL.JOBNO = LJ.JOBNO) WHERE LL.JOBDETNO = :JOBDETNO",
      "LINK_REQDATE", {{"JOBDETNO", lineId}}, 0.0, [](db::TField& f) { return f.AsFloat(); });
}

// A parameter cannot stand for a column, so the name is put into the text and must be a plain
// JOBDETL column; it also names the field read back. The line number is bound.
std::string TDMJobUtil::GetSalesLineField(const std::string& column, double lineId) {
  return BoundText(*this, "SELECT " + column + " FROM JOBDETL WHERE JOBDETNO = :JOBDETNO", column,
                   {{"JOBDETNO", lineId}});
}

std::string TDMJobUtil::GetDefaultStatus(const std::string& /*jobType*/) const { return "NEW"; }

// The helper receives the transaction current at its first use and is kept, so a later
// SetTransaction does not change it.
core::TJobDocUtilsDM& TDMJobUtil::JobDocs() {
  if (!jobDocs_) jobDocs_ = std::make_unique<core::TJobDocUtilsDM>(&GetTransaction());
  return *jobDocs_;
}

void TDMJobUtil::RefreshJobDocuments(const std::string& jobNo) { JobDocs().RefreshJobDocuments(jobNo); }

bool TDMJobUtil::NewJobsInheritNone(const std::string& jobNo) { return JobDocs().NewJobsInheritNone(jobNo); }

// As with sales lines, the column name becomes part of the text and only the item code is bound.
std::string TDMItemUtil::GetItemField(const std::string& column, const std::string& itemCode) {
  if (NoItemCanHave(itemCode)) return {};
  return BoundText(*this, "SELECT " + column + " FROM ITEM WHERE ITEMCODE = :ITEMCODE", column,
                   {{"ITEMCODE", itemCode}});
}

// BoundField reads a single field, so this repeats its open, read and close steps for two. Both
// texts are copied before the query is closed.
std::pair<std::string, std::string> TDMItemUtil::GetItemDescriptionAndCustMade(const std::string& itemCode) {
  if (NoItemCanHave(itemCode)) return {};
  db::TQuery& q = GetIdleQuery();
  try {
    q.Close();
    q.SQL = "SELECT DESCRIPT, CUSTMADE FROM ITEM WHERE ITEMCODE = :ITEMCODE";
    q.ParamByName("ITEMCODE").Value = itemCode;
    q.Open();
    std::pair<std::string, std::string> fields;
    if (!q.Eof()) fields = {q.FieldByName("DESCRIPT").AsString(), q.FieldByName("CUSTMADE").AsString()};
    q.Close();
    return fields;
  } catch (...) {
    q.Close();
    throw;
  }
}

// The method is stored on the bill of the item, so BOMLIST is searched by its parent code and not
// ITEM.
std::string TDMItemUtil::GetDefaultMethod(const std::string& itemCode) {
  if (NoItemCanHave(itemCode)) return {};
  return BoundText(*this, "SELECT DEFAULTMETHOD FROM BOMLIST WHERE PITEMCODE = :PITEMCODE", "DEFAULTMETHOD",
                   {{"PITEMCODE", itemCode}});
}

}  // namespace jobs
