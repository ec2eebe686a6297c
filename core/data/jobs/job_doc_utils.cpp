/*
 * Refreshes the documents a job inherits: the rows marked with a source in DOCFROM are deleted and
 * copied anew from the customer's, items' and descriptors' documents flagged for copying. The
 * constructor binds and prepares the statements and the number procedure on one transaction, its
 * own or the caller's. RefreshJobDocuments runs the delete, then CopyRows, which asks NextUniID
 * for a key per row. Whichever method starts the transaction also ends it, so inside a refresh
 * NextUniID neither commits nor rolls back.
 */
#include "core/data/jobs/job_doc_utils.h"

#include <exception>

namespace core {

namespace {

// The three sources share one shape, so one statement reads them, the customer's documents first, then the
// items', then the descriptors'. An item on several lines is one value of the IN list, so its documents come
// once.
std::string SourceSql(const std::string& prefix, const std::string& table, const std::string& where,
                      const char* docFrom) {
  // The prefix ITEMDOC reads S.ITEMDOC_DOCTYPE as DOCTYPE, so CopyRows finds the same names for
  // each source. The where text must already contain a WHERE, as an AND follows it. DOCFROM has
  // room for 8 characters, which "FromCust" fills.
  return std::string("SELECT S.DESCRIPT, S.DIREC, S.") + prefix + "_DOCTYPE DOCTYPE, S." + prefix +
         "_DOCSTOREID DOCSTOREID, CAST('" + docFrom + "' AS VARCHAR(8)) DOCFROM FROM " + table + " S " + where +
         " AND S." + prefix + "_COPYTOJOB = 'T'";
}

}  // namespace

TJobDocUtilsDM::TJobDocUtilsDM(TIB_Transaction* transaction)
    : ownTransaction_(transaction ? nullptr : std::make_unique<TIB_Transaction>("JobDocUtils")),
      transaction_(transaction ? transaction : ownTransaction_.get()),
      deleteInherited_("qryDeleteInherited"),
      insertDoc_("qryInsertDoc"),
      sources_("qryDocSources"),
      zNum2_("spZNum2") {
  TdmVyx_IBO& ibo = DmVyx_IBO();
  const std::pair<db::TQuery*, std::string> statements[] = {
      {&deleteInherited_,
       "DELETE FROM JOBDOC WHERE JOBDOC_JOBNO = :JOBNO AND DOCFROM <> '' AND DOCFROM IS NOT NULL"},
      {&insertDoc_,
       "INSERT INTO JOBDOC (JOBDOC_JOBNO, DESCRIPT, DIREC, DOCFROM, JOBDOC_DOCTYPE, JOBDOC_DOCSTOREID, JOBDOC_ID) "
       "VALUES (:JOBDOC_JOBNO, :DESCRIPT, :DIREC, :DOCFROM, :JOBDOC_DOCTYPE, :JOBDOC_DOCSTOREID, :JOBDOC_ID)"},
      {&sources_,
       SourceSql("CUSTDOC", "CUSTDOC", "JOIN JOBS J ON J.CUSTDELNAME = S.CUSTID WHERE J.JOBNO = :JOBNO", "FromCust") +
           " UNION ALL " +
           SourceSql("ITEMDOC", "ITEMDOC", "WHERE S.ITEMID IN (SELECT L.REFID FROM JOBDETL L WHERE L.JOBNO = :JOBNO)",
                     "FromItem") +
           " UNION ALL " +
           SourceSql("DESCDOC", "DESCDOC",
                     "WHERE S.DESCRIPTID IN (SELECT L.REFID FROM JOBDETL L WHERE L.JOBNO = :JOBNO)", "FromDesc")},
  };
  for (const auto& [query, sql] : statements) {
    // Each query needs its transaction before Prepare, which already works with the database.
    ibo.BindCursor(*query, *transaction_);
    query->SQL.SetText(sql);
    query->Prepare();
  }
  ibo.BindStoredProc(zNum2_, *transaction_);
  zNum2_.StoredProcName = "ZNUM2";
  zNum2_.Prepare();
}

// Runs before the members are destroyed, so the statements are released while an owned transaction
// still exists.
TJobDocUtilsDM::~TJobDocUtilsDM() {
  for (db::TQuery* q : {&deleteInherited_, &insertDoc_, &sources_}) {
    q->Close();
    q->Unprepare();
  }
  zNum2_.Close();
  zNum2_.Unprepare();
}

double TJobDocUtilsDM::NextUniID() {
  TdmVyx_IBO& ibo = DmVyx_IBO();
  // True is taken to mean that this call opened the transaction; with one already running, ending
  // it is left to whoever began it.
  const bool started = ibo.StartTransaction(*transaction_);
  try {
    zNum2_.ExecProc();
    const double id = zNum2_.ParamByName("NEXTUNUMBER").AsFloat();
    zNum2_.Close();
    if (started) ibo.Commit(*transaction_);
    return id;
  } catch (const std::exception& e) {
    if (started) ibo.Rollback(*transaction_);
    throw EJobDocError(std::string("Error occured while retrieving TJobDocUtilsDM.NextUniID\r\n") + e.what());
  }
}

void TJobDocUtilsDM::CopyRows(const std::string& jobNo) {
  db::TQuery& source = sources_;
  // The number occurs in all three parts of the union and is set once, by name.
  source.ParamByName("JOBNO").SetAsString(jobNo);
  // Inserting under the open cursor is possible because the query does not read JOBDOC, so it
  // never meets its own new rows.
  for (source.Open(); !source.Eof(); source.Next()) {
    insertDoc_.ParamByName("JOBDOC_JOBNO").SetAsString(jobNo);
    insertDoc_.ParamByName("DESCRIPT").Value = source.FieldByName("DESCRIPT").Value();
    insertDoc_.ParamByName("DIREC").Value = source.FieldByName("DIREC").Value();
    insertDoc_.ParamByName("DOCFROM").SetAsString(source.FieldByName("DOCFROM").AsString());
    insertDoc_.ParamByName("JOBDOC_DOCTYPE").Value = source.FieldByName("DOCTYPE").Value();
    insertDoc_.ParamByName("JOBDOC_DOCSTOREID").Value = source.FieldByName("DOCSTOREID").Value();
    insertDoc_.ParamByName("JOBDOC_ID").SetAsFloat(NextUniID());
    insertDoc_.ExecSQL();
  }
  source.Close();
}

void TJobDocUtilsDM::RefreshJobDocuments(const std::string& jobNo) {
  TdmVyx_IBO& ibo = DmVyx_IBO();
  // Declared outside the try so the handler knows whether there is a transaction to roll back; it
  // stays false if the start itself fails.
  bool started = false;
  try {
    started = ibo.StartTransaction(*transaction_);
    // Documents with an empty or null DOCFROM are the job's own and survive the refresh.
    deleteInherited_.ParamByName("JOBNO").SetAsString(jobNo);
    deleteInherited_.ExecSQL();
    CopyRows(jobNo);
    if (started) ibo.Commit(*transaction_);
  } catch (const std::exception& e) {
    // An error inside CopyRows leaves the cursor open, so it is closed before the rollback.
    sources_.Close();
    if (started) ibo.Rollback(*transaction_);
    throw EJobDocError(std::string("Error occured while retrieving Job Docs\r\n") + e.what());
  }
}

// True when a refresh of this job would neither delete nor insert anything. Inherited rows left
// under a number without a job also count, since a new job given that number would find them.
bool TJobDocUtilsDM::NewJobsInheritNone(const std::string& jobNo) {
  db::TQuery q;
  DmVyx_IBO().BindCursor(q, *transaction_);
  // RDB$DATABASE holds exactly one row in Firebird, so the count is 1 if one of the conditions
  // holds and 0 otherwise.
  q.SQL = "SELECT COUNT(*) FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM CUSTDOC WHERE CUSTDOC_COPYTOJOB = 'T') OR "
          "EXISTS (SELECT 1 FROM ITEMDOC WHERE ITEMDOC_COPYTOJOB = 'T') OR EXISTS (SELECT 1 FROM DESCDOC WHERE "
          "DESCDOC_COPYTOJOB = 'T') OR EXISTS (SELECT 1 FROM JOBDOC D WHERE D.DOCFROM <> '' AND (D.JOBDOC_JOBNO = "
          ":JOBNO OR NOT EXISTS (SELECT 1 FROM JOBS J WHERE J.JOBNO = D.JOBDOC_JOBNO)))";
  q.ParamByName("JOBNO").SetAsString(jobNo);
  q.Open();
  const bool none = q.Fields(0).AsInteger() == 0;
  q.Close();
  return none;
}

void RetrieveJobDocuments(const std::string& jobNo) {
  // With no transaction passed, the refresh commits on its own. The job and its lines must be
  // committed before, as Firebird does not show it another transaction's uncommitted rows.
  TJobDocUtilsDM utils;
  utils.RefreshJobDocuments(jobNo);
}

}  // namespace core
