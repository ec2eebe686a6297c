/*
 * Reads and writes the template store of the System database: report forms in REPORTS, their
 * templates in RTMS, the fields of a template in ADDINFO and each company's chosen defaults in
 * RTMDEF. Statements come from one shared holder by key, and operations of several statements run
 * through InSystemTransaction, which can be nested. Single values are read through FirstNumber or
 * RtmsText, which close the query again. Lookups of an id or a position give -1 when there is
 * none, and field positions count from 0 without gaps.
 */
#include "areas/reports/templates/rpt_utils.h"

#include <functional>
#include <set>
#include <utility>
#include <vector>

#include "core/data/modules/key_list.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/sql/run_in_transaction.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"

namespace reports {

namespace {

// Built on first use and shared by all the functions below, so the prepared queries outlive a
// single call.
core::TVyxQueryObj& Holder() {
  static core::TVyxQueryObj holder(TRptUtils::DatabaseName, 0);
  return holder;
}

// The reference points into the shared holder, so a caller sets every parameter anew and closes
// the query after reading. A key must not be used for a second SQL text, which is why variants are
// numbered, as in PipelineExists1 and PipelineExists2.
db::TQuery& Query(const std::string& key, const std::string& sql) { return Holder().PreparedQuery(key, sql); }

// The form in which ADDINFO keeps its flags; readers compare with "T".
std::string Flag(bool on) { return on ? "T" : "F"; }

double CurrentDBRegID() { return core::GetSysDBObj().GetDBRegID(); }

double NewID() { return core::GetSysDBObj().GetNextRefNo(); }

// The first column of the first row as a number; fallback without rows or with null.
double FirstNumber(db::TQuery& query, double fallback) {
  query.Open();
  // Both tests are needed: a plain SELECT without a match gives no row, while SELECT MAX over no
  // rows gives one row holding null.
  const double value = query.Eof() || query.Fields(0).IsNull() ? fallback : query.Fields(0).AsFloat();
  query.Close();
  return value;
}

// One column of a template row; empty without the row.
std::string RtmsText(const std::string& key, const std::string& sql, double rtmId) {
  db::TQuery& query = Query(key, sql);
  query.ParamByName("ID").SetAsFloat(rtmId);
  query.Open();
  const std::string text = query.Eof() ? std::string() : query.Fields(0).AsString();
  query.Close();
  return text;
}

// The SQL must name :VALUE and :ID. The caller sets the value itself because its type differs: a
// blob for the template data, a string for the name.
void SetRtmsColumn(const std::string& key, const std::string& sql, double rtmId,
                   const std::function<void(db::TParam&)>& setValue) {
  db::TQuery& query = Query(key, sql);
  setValue(query.ParamByName("VALUE"));
  query.ParamByName("ID").SetAsFloat(rtmId);
  query.ExecSQL();
}

// The statements of one operation commit together or not at all; inside a caller's transaction they are part
// of it.
template <class F>
void InSystemTransaction(F&& work) {
  core::RunInTransaction(db::Session().DatabaseByName(TRptUtils::DatabaseName), std::forward<F>(work));
}

// The neighbour at the position step away from the row takes the row's position, then the row takes the
// neighbour's. Without a neighbour (the first row up, the last down) nothing moves, so positions stay dense.
void SwapWithNeighbour(const std::string& keyPrefix, double addInfoId, double rtmId, int step) {
  // Moving up the row at position 2 has step -1: the row at 1 gets +1 and becomes 2, then the
  // moved row gets -1 and becomes 1. In between both stand at 2, which is why the second statement
  // picks its row by ADDINFO_ID and why the two share a transaction.
  InSystemTransaction([&] {
    const int position = TRptUtils::GetAddInfoPos(addInfoId);
    db::TQuery& neighbour = Query(keyPrefix + "1",
                                  "UPDATE ADDINFO SET ADDINFO_POSITION = ADDINFO_POSITION + :DELTA "
                                  "WHERE RTMS_ID = :RTMS_ID AND ADDINFO_POSITION = :POS");
    neighbour.ParamByName("DELTA").SetAsInteger(-step);
    neighbour.ParamByName("RTMS_ID").SetAsFloat(rtmId);
    neighbour.ParamByName("POS").SetAsInteger(position + step);
    neighbour.ExecSQL();
    // Leaves only the lambda, with no row changed.
    if (neighbour.RowsAffected() == 0) return;
    db::TQuery& self = Query(keyPrefix + "2",
                             "UPDATE ADDINFO SET ADDINFO_POSITION = ADDINFO_POSITION + :DELTA WHERE ADDINFO_ID = :ID");
    self.ParamByName("DELTA").SetAsInteger(step);
    self.ParamByName("ID").SetAsFloat(addInfoId);
    self.ExecSQL();
  });
}

// Sets the five values that InsertAddInfo and UpdateAddInfo have in common; both statements use
// these parameter names.
void BindAddInfoValues(db::TQuery& query, const std::string& pipelineName, const std::string& heading,
                       bool showHdrWhenBlank, bool allowBlank, const std::string& defaultValue) {
  query.ParamByName("NAME").SetAsString(pipelineName);
  query.ParamByName("HDR").SetAsString(heading);
  query.ParamByName("DEFVAL").SetAsString(defaultValue);
  query.ParamByName("ALLOWBLANK").SetAsString(Flag(allowBlank));
  query.ParamByName("SHOWHDR").SetAsString(Flag(showHdrWhenBlank));
}

}  // namespace

// ---- Template rows

double TRptUtils::CreateRTM(const std::string& name, const std::string& reportId, const std::string& fileName,
                            int systemFlag, const std::string& data) {
  // Inserts a template and returns its id, which is drawn beforehand so that the row need not be
  // read back. Names are not checked here; btnSaveClick asks RtmNameExists first.
  db::TQuery& query = Query("CreateRTM",
                            "INSERT INTO RTMS (RTMS_ID, REPORTS_ID, RTMS_SYSTEM, RTMS_NAME, DBREG_ID, RTMS_FILENAME, "
                            "RTMS_DATA) VALUES (:RTMS_ID, :REPORTS_ID, :RTMS_SYSTEM, :RTMS_NAME, :DBREG_ID, "
                            ":RTMS_FILENAME, :RTMS_DATA)");
  const double id = NewID();
  query.ParamByName("RTMS_ID").SetAsFloat(id);
  query.ParamByName("REPORTS_ID").SetAsString(reportId);
  query.ParamByName("RTMS_SYSTEM").SetAsInteger(systemFlag);
  query.ParamByName("RTMS_NAME").SetAsString(name);
  // Flag 1 marks a template owned by the current company. Any other flag stores -1 as the owner,
  // and a shipped template is recognised by RTMS_SYSTEM = 0.
  query.ParamByName("DBREG_ID").SetAsFloat(systemFlag == 1 ? CurrentDBRegID() : -1);
  query.ParamByName("RTMS_FILENAME").SetAsString(fileName);
  query.ParamByName("RTMS_DATA").SetAsBlob(data);
  query.ExecSQL();
  return id;
}

// Makes a company template out of any other, shipped or not: the copy has system flag 1 and a
// blank file name, so it is not taken for the shipped file it came from. The layout is copied
// inside the database, without being loaded here.
double TRptUtils::CreateRTMCopy(const std::string& name, const std::string& reportId, double copyId) {
  const double id = NewID();
  const double dbRegId = CurrentDBRegID();
  InSystemTransaction([&] {
    db::TQuery& query = Query("CreateRTMCopy",
                              "INSERT INTO RTMS (RTMS_ID, REPORTS_ID, RTMS_SYSTEM, RTMS_NAME, DBREG_ID, RTMS_FILENAME, "
                              "RTMS_DATA) VALUES (:RTMS_ID, :REPORTS_ID, 1, :RTMS_NAME, :DBREG_ID, '', "
                              "(SELECT RTMS_DATA FROM RTMS WHERE RTMS_ID = :COPYID))");
    query.ParamByName("RTMS_ID").SetAsFloat(id);
    query.ParamByName("REPORTS_ID").SetAsString(reportId);
    query.ParamByName("RTMS_NAME").SetAsString(name);
    query.ParamByName("DBREG_ID").SetAsFloat(dbRegId);
    query.ParamByName("COPYID").SetAsFloat(copyId);
    query.ExecSQL();
    // Joins the transaction already open, so a failure here takes the new RTMS row back as well.
    CopyAddInfo(id, copyId);
  });
  return id;
}

// Gives each copied field a new id but keeps its name and position, so the column names the layout
// reads and the order of the fields stay the same.
void TRptUtils::CopyAddInfo(double newRtmId, double sourceRtmId) {
  InSystemTransaction([&] {
    db::TQuery& source = Query("CopyAddInfo1", "SELECT * FROM addinfo WHERE rtms_id = :ID");
    db::TQuery& insert = Query("CopyAddInfo2",
                               "INSERT INTO ADDINFO (ADDINFO_ID, RTMS_ID, ADDINFO_NAME, ADDINFO_HDR, ADDINFO_DEFAULT, "
                               "ADDINFO_ALLOWBLANK, ADDINFO_SHOWHDRWHENBLANK, ADDINFO_POSITION) VALUES (:ID, :RTMS_ID, "
                               ":NAME, :HDR, :DEFVAL, :ALLOWBLANK, :SHOWHDR, :POS)");
    source.ParamByName("ID").SetAsFloat(sourceRtmId);
    source.Open();
    try {
      for (; !source.Eof(); source.Next()) {
        insert.ParamByName("ID").SetAsFloat(NewID());
        insert.ParamByName("RTMS_ID").SetAsFloat(newRtmId);
        insert.ParamByName("NAME").SetAsString(source.FieldByName("ADDINFO_NAME").AsString());
        insert.ParamByName("HDR").SetAsString(source.FieldByName("ADDINFO_HDR").AsString());
        insert.ParamByName("DEFVAL").SetAsString(source.FieldByName("ADDINFO_DEFAULT").AsString());
        insert.ParamByName("ALLOWBLANK").SetAsString(source.FieldByName("ADDINFO_ALLOWBLANK").AsString());
        insert.ParamByName("SHOWHDR").SetAsString(source.FieldByName("ADDINFO_SHOWHDRWHENBLANK").AsString());
        insert.ParamByName("POS").SetAsInteger(source.FieldByName("ADDINFO_POSITION").AsInteger());
        insert.ExecSQL();
      }
    } catch (...) {
      // The query belongs to the shared holder and would otherwise stay open for the next caller.
      source.Close();
      throw;
    }
    source.Close();
  });
}

// Removes the fields, the template and every company's choice of it together. A company that had
// chosen it gets the shipped default from DefaultRtm next time, if there is one.
void TRptUtils::DeleteRTM(double rtmId) {
  InSystemTransaction([&] {
    const char* statements[][2] = {{"DeleteRTM1", "DELETE FROM ADDINFO WHERE RTMS_ID = :ID"},
                                   {"DeleteRTM2", "DELETE FROM RTMS WHERE RTMS_ID = :ID"},
                                   {"DeleteRTM3", "DELETE FROM RTMDEF WHERE RTMS_ID = :ID"}};
    for (auto& [key, sql] : statements) {
      db::TQuery& query = Query(key, sql);
      query.ParamByName("ID").SetAsFloat(rtmId);
      query.ExecSQL();
    }
  });
}

// A missing row and an empty layout both give an empty string, so the result cannot tell them
// apart.
std::string TRptUtils::LoadRtmData(double rtmId) {
  return RtmsText("LoadRtmData", "SELECT RTMS_DATA FROM RTMS WHERE RTMS_ID = :ID", rtmId);
}

void TRptUtils::SaveRtmData(const std::string& data, double rtmId) {
  SetRtmsColumn("SaveRtmData", "UPDATE RTMS SET RTMS_DATA = :VALUE WHERE RTMS_ID = :ID", rtmId,
                [&](db::TParam& value) { value.SetAsBlob(data); });
}

bool TRptUtils::RtmNameExists(const std::string& name, const std::string& reportId) {
  db::TQuery& query =
      Query("RtmNameExists", "SELECT COUNT(*) FROM RTMS WHERE RTMS_NAME = :NAME AND REPORTS_ID = :REPORTS_ID");
  query.ParamByName("NAME").SetAsString(name);
  query.ParamByName("REPORTS_ID").SetAsString(reportId);
  return FirstNumber(query, 0) > 0;
}

std::string TRptUtils::RtmNameByRtmID(double rtmId) {
  return RtmsText("RtmNameByRtmID", "SELECT RTMS_NAME FROM RTMS WHERE RTMS_ID = :ID", rtmId);
}

// Does not look for duplicates; the caller checks with RtmNameExists beforehand.
void TRptUtils::UpdateRTMName(const std::string& name, double rtmId) {
  SetRtmsColumn("UpdateRTMName", "UPDATE RTMS SET RTMS_NAME = :VALUE WHERE RTMS_ID = :ID", rtmId,
                [&](db::TParam& value) { value.SetAsString(name); });
}

// True when the company would see at least one template in the list: a shipped one or one of its
// own.
bool TRptUtils::RtmsExist(const std::string& reportId, double dbRegId) {
  db::TQuery& query = Query("RtmsExist",
                            "SELECT COUNT(*) FROM RTMS WHERE REPORTS_ID = :REPORTS_ID AND "
                            "(RTMS_SYSTEM = 0 OR DBREG_ID = :DBREG_ID)");
  query.ParamByName("REPORTS_ID").SetAsString(reportId);
  query.ParamByName("DBREG_ID").SetAsFloat(dbRegId);
  return FirstNumber(query, 0) > 0;
}

// Asks in three steps and stops at the first that gives an id: the company's own choice, the
// template carrying the form's default file name, then the first in list order. The result is -1
// when none of them finds a row.
double TRptUtils::DefaultRtm(const std::string& reportId) {
  db::TQuery& own = Query("DefaultRtm1",
                          "SELECT D.RTMS_ID FROM RTMDEF D JOIN RTMS R ON R.RTMS_ID = D.RTMS_ID "
                          "WHERE D.DBREG_ID = :DBREG_ID AND R.REPORTS_ID = :REPORTS_ID");
  // The choice table holds no REPORTS_ID, so the join to RTMS picks the choice that belongs to
  // this report form.
  own.ParamByName("DBREG_ID").SetAsFloat(CurrentDBRegID());
  own.ParamByName("REPORTS_ID").SetAsString(reportId);
  double id = FirstNumber(own, -1);
  if (id != -1) return id;

  db::TQuery& shipped = Query("DefaultRtm2",
                              "SELECT R.RTMS_ID FROM RTMS R JOIN REPORTS P ON P.REPORTS_ID = R.REPORTS_ID "
                              "WHERE R.REPORTS_ID = :REPORTS_ID AND P.REPORTS_DEFAULTFILENAME IS NOT NULL AND "
                              "P.REPORTS_DEFAULTFILENAME <> '' AND R.RTMS_FILENAME = P.REPORTS_DEFAULTFILENAME "
                              "ORDER BY R.RTMS_SYSTEM, R.RTMS_NAME");
  shipped.ParamByName("REPORTS_ID").SetAsString(reportId);
  id = FirstNumber(shipped, -1);
  if (id != -1) return id;

  db::TQuery& first = Query("DefaultRtm3",
                            "SELECT RTMS_ID FROM RTMS WHERE REPORTS_ID = :REPORTS_ID ORDER BY RTMS_SYSTEM, RTMS_NAME");
  first.ParamByName("REPORTS_ID").SetAsString(reportId);
  return FirstNumber(first, -1);
}

// Deletes the company's present choice for this report form, then inserts the new one, which keeps
// one choice per company and form. The subquery spares the choices for other forms. In one
// transaction, a failed insert leaves the old choice in place.
void TRptUtils::SetDefaultRtm(const std::string& reportId, double dbRegId, double rtmId) {
  InSystemTransaction([&] {
    db::TQuery& clear = Query("SetDefaultRtm1",
                              "DELETE FROM RTMDEF WHERE DBREG_ID = :DBREG_ID AND RTMS_ID IN "
                              "(SELECT RTMS_ID FROM RTMS WHERE REPORTS_ID = :REPORTS_ID)");
    clear.ParamByName("DBREG_ID").SetAsFloat(dbRegId);
    clear.ParamByName("REPORTS_ID").SetAsString(reportId);
    clear.ExecSQL();
    db::TQuery& insert = Query("SetDefaultRtm2", "INSERT INTO RTMDEF (RTMS_ID, DBREG_ID) VALUES (:RTMS_ID, :DBREG_ID)");
    insert.ParamByName("RTMS_ID").SetAsFloat(rtmId);
    insert.ParamByName("DBREG_ID").SetAsFloat(dbRegId);
    insert.ExecSQL();
  });
}

// ---- Additional-information rows

double TRptUtils::InsertAddInfo(const std::string& pipelineName, const std::string& heading, bool showHdrWhenBlank,
                                bool allowBlank, const std::string& defaultValue, double rtmId) {
  db::TQuery& query = Query("InsertAddInfo",
                            "INSERT INTO ADDINFO (ADDINFO_ID, RTMS_ID, ADDINFO_NAME, ADDINFO_HDR, ADDINFO_DEFAULT, "
                            "ADDINFO_ALLOWBLANK, ADDINFO_SHOWHDRWHENBLANK, ADDINFO_POSITION) VALUES (:ID, :RTMS_ID, "
                            ":NAME, :HDR, :DEFVAL, :ALLOWBLANK, :SHOWHDR, :POS)");
  // Appends after the last field. Without fields the maximum is -1, so the first one gets 0; with
  // positions 0 to 2 the next gets 3.
  const int position = GetMaxAddInfoPos(rtmId) + 1;
  const double id = NewID();
  query.ParamByName("ID").SetAsFloat(id);
  query.ParamByName("RTMS_ID").SetAsFloat(rtmId);
  BindAddInfoValues(query, pipelineName, heading, showHdrWhenBlank, allowBlank, defaultValue);
  query.ParamByName("POS").SetAsInteger(position);
  query.ExecSQL();
  return id;
}

// Leaves the position and the owning template alone. A new name also renames the NAME_HDR and
// NAME_VAL columns the report is given, so a layout that refers to the old ones has to be changed
// with it.
void TRptUtils::UpdateAddInfo(const std::string& pipelineName, const std::string& heading, bool showHdrWhenBlank,
                              bool allowBlank, const std::string& defaultValue, double addInfoId) {
  db::TQuery& query = Query("UpdateAddInfo",
                            "UPDATE ADDINFO SET ADDINFO_HDR = :HDR, ADDINFO_DEFAULT = :DEFVAL, ADDINFO_NAME = :NAME, "
                            "ADDINFO_ALLOWBLANK = :ALLOWBLANK, ADDINFO_SHOWHDRWHENBLANK = :SHOWHDR WHERE ADDINFO_ID = :ID");
  BindAddInfoValues(query, pipelineName, heading, showHdrWhenBlank, allowBlank, defaultValue);
  query.ParamByName("ID").SetAsFloat(addInfoId);
  query.ExecSQL();
}

void TRptUtils::DeleteAddInfo(double addInfoId, double rtmId) {
  InSystemTransaction([&] {
    // Read before the delete, since afterwards the row is gone and the answer would be -1.
    const int position = GetAddInfoPos(addInfoId);
    db::TQuery& remove = Query("DeleteAddInfo1", "DELETE FROM ADDINFO WHERE ADDINFO_ID = :ID");
    remove.ParamByName("ID").SetAsFloat(addInfoId);
    remove.ExecSQL();
    // If nothing was deleted there is no gap to close, and shifting the others would spoil their
    // order.
    if (remove.RowsAffected() == 0) return;
    // Moves the later fields down by one: of positions 0, 1, 2, 3, deleting 1 turns 2 and 3 into 1
    // and 2. Both the swap and the append rely on there being no gaps.
    db::TQuery& close = Query("DeleteAddInfo2",
                              "UPDATE ADDINFO SET ADDINFO_POSITION = ADDINFO_POSITION - 1 "
                              "WHERE RTMS_ID = :RTMS_ID AND ADDINFO_POSITION > :POS");
    close.ParamByName("RTMS_ID").SetAsFloat(rtmId);
    close.ParamByName("POS").SetAsInteger(position);
    close.ExecSQL();
  });
}

// Up means towards position 0. The first field finds no neighbour at -1 and stays where it is.
void TRptUtils::MoveAddInfoPosUp(double addInfoId, double rtmId) {
  SwapWithNeighbour("MoveAddInfoPosUp", addInfoId, rtmId, -1);
}

void TRptUtils::MoveAddInfoPosDown(double addInfoId, double rtmId) {
  SwapWithNeighbour("MoveAddInfoPosDown", addInfoId, rtmId, 1);
}

int TRptUtils::GetAddInfoPos(double addInfoId) {
  db::TQuery& query = Query("GetAddInfoPos", "SELECT ADDINFO_POSITION FROM ADDINFO WHERE ADDINFO_ID = :ID");
  query.ParamByName("ID").SetAsFloat(addInfoId);
  return static_cast<int>(FirstNumber(query, -1));
}

// -1 for a template without fields, so that adding 1 gives the first position.
int TRptUtils::GetMaxAddInfoPos(double rtmId) {
  db::TQuery& query = Query("GetMaxAddInfoPos", "SELECT MAX(ADDINFO_POSITION) FROM ADDINFO WHERE RTMS_ID = :ID");
  query.ParamByName("ID").SetAsFloat(rtmId);
  return static_cast<int>(FirstNumber(query, -1));
}

// Returns the lowest free number: with ADDINFO1 and ADDINFO3 taken it gives ADDINFO2. The loop
// ends because the used names are finite. Nothing is reserved, so the name counts as taken only
// once a row with it is inserted.
std::string TRptUtils::GeneratePipelineName(double rtmId) {
  db::TQuery& query = Query("GeneratePipelineName", "SELECT ADDINFO_NAME FROM ADDINFO WHERE RTMS_ID = :ID");
  query.ParamByName("ID").SetAsFloat(rtmId);
  std::set<std::string> used;
  query.Open();
  for (; !query.Eof(); query.Next()) used.insert(query.Fields(0).AsString());
  query.Close();
  for (int n = 1;; ++n) {
    std::string name = "ADDINFO" + std::to_string(n);
    if (!used.count(name)) return name;
  }
}

// With addInfoId -1, for a field not stored yet, any field of that name is a clash. Otherwise the
// field itself is left out, so it can be saved under the name it already has.
bool TRptUtils::PipelineExists(const std::string& pipelineName, double addInfoId, double rtmId) {
  const bool all = addInfoId == -1;
  db::TQuery& query =
      all ? Query("PipelineExists1", "SELECT COUNT(*) FROM ADDINFO WHERE RTMS_ID = :RTMS_ID AND ADDINFO_NAME = :NAME")
          : Query("PipelineExists2",
                  "SELECT COUNT(*) FROM ADDINFO WHERE RTMS_ID = :RTMS_ID AND ADDINFO_NAME = :NAME AND ADDINFO_ID <> :ID");
  query.ParamByName("RTMS_ID").SetAsFloat(rtmId);
  query.ParamByName("NAME").SetAsString(pipelineName);
  // Only the second statement has an :ID parameter.
  if (!all) query.ParamByName("ID").SetAsFloat(addInfoId);
  return FirstNumber(query, 0) > 0;
}

// Accepts the capitals A to Z anywhere and digits after the first character: ADDINFO1 passes,
// while 1ADD, AddInfo and ADD_1 do not. An empty text passes, as the loop has nothing to refuse.
bool TRptUtils::IsValidPipelineName(const std::string& text) {
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    const bool letter = c >= 'A' && c <= 'Z';
    const bool digit = c >= '0' && c <= '9';
    if (!(letter || (i > 0 && digit))) return false;
  }
  return true;
}

// ---- Shipped report forms and templates

namespace {

// Reads all rows and closes the query before returning, so callers can delete those same rows
// while they loop over the result. The query must select a number first and a text second.
std::vector<std::pair<double, std::string>> IdsAndTexts(db::TQuery& query) {
  std::vector<std::pair<double, std::string>> rows;
  for (query.Open(); !query.Eof(); query.Next()) rows.emplace_back(query.Fields(0).AsFloat(), query.Fields(1).AsString());
  query.Close();
  return rows;
}

}  // namespace

bool TRptUtils::ReportExists(const std::string& reportId) {
  db::TQuery& query = Query("ReportExists", "SELECT COUNT(*) FROM REPORTS WHERE REPORTS_ID = :ID");
  query.ParamByName("ID").SetAsString(reportId);
  return FirstNumber(query, 0) > 0;
}

// Sets no default file name; until SetSystemDefaultRtm does, the second step of DefaultRtm finds
// nothing for this form.
void TRptUtils::CreateReport(const std::string& reportId, int systemFlag) {
  db::TQuery& query = Query("CreateReport", "INSERT INTO REPORTS (REPORTS_ID, REPORTS_SYSTEM) VALUES (:ID, :SYS)");
  query.ParamByName("ID").SetAsString(reportId);
  query.ParamByName("SYS").SetAsInteger(systemFlag);
  query.ExecSQL();
}

// The templates go one by one through DeleteRTM, which also clears their fields and default
// choices; the REPORTS row goes last.
void TRptUtils::DeleteReport(const std::string& reportId) {
  db::TQuery& rtms = Query("ReportRtms", "SELECT RTMS_ID, RTMS_NAME FROM RTMS WHERE REPORTS_ID = :ID");
  rtms.ParamByName("ID").SetAsString(reportId);
  for (const auto& [id, name] : IdsAndTexts(rtms)) DeleteRTM(id);
  db::TQuery& query = Query("DeleteReport", "DELETE FROM REPORTS WHERE REPORTS_ID = :ID");
  query.ParamByName("ID").SetAsString(reportId);
  query.ExecSQL();
}

void TRptUtils::DeleteReportsNotInList(const std::string& reportIds) {
  db::TQuery& query = Query("AllReports", "SELECT REPORTS_ID FROM REPORTS");
  // The ids are collected first and deleted after the query is closed, because DeleteReport
  // removes rows from the table being read.
  std::vector<std::string> doomed;
  for (query.Open(); !query.Eof(); query.Next())
    if (!core::InKeyList(query.Fields(0).AsString(), reportIds)) doomed.push_back(query.Fields(0).AsString());
  query.Close();
  for (const std::string& id : doomed) DeleteReport(id);
}

// Looks among shipped templates only, and gives -1 when the report form has none with that file
// name.
double TRptUtils::RtmIDByFileName(const std::string& reportId, const std::string& fileName) {
  db::TQuery& query = Query("RtmIDByFileName",
                            "SELECT RTMS_ID FROM RTMS WHERE REPORTS_ID = :ID AND RTMS_SYSTEM = 0 AND RTMS_FILENAME = :FN");
  query.ParamByName("ID").SetAsString(reportId);
  query.ParamByName("FN").SetAsString(fileName);
  return FirstNumber(query, -1);
}

bool TRptUtils::RtmExists(const std::string& reportId, const std::string& fileName) {
  return RtmIDByFileName(reportId, fileName) != -1;
}

// Removes shipped templates whose file is not in the list. Templates made by companies are not
// selected and stay.
void TRptUtils::DeleteRTMFileNameNotInList(const std::string& reportId, const std::string& fileNames) {
  db::TQuery& query =
      Query("SystemRtms", "SELECT RTMS_ID, RTMS_FILENAME FROM RTMS WHERE REPORTS_ID = :ID AND RTMS_SYSTEM = 0");
  query.ParamByName("ID").SetAsString(reportId);
  for (const auto& [id, fileName] : IdsAndTexts(query))
    if (!core::InKeyList(fileName, fileNames)) DeleteRTM(id);
}

// Makes a shipped file the default of a report form, or clears the default when the name is blank.
// An unknown file name throws before anything is written, so REPORTS is not pointed at a template
// that does not exist.
void TRptUtils::SetSystemDefaultRtm(const std::string& reportId, const std::string& fileName) {
  const bool blank = base::Trim(fileName).empty();
  if (!blank && !RtmExists(reportId, fileName))
    throw base::Exception("TRptUtils.SetSystemDefaultRtm attempted to set invalid FileName");
  db::TQuery& query = Query("SetReportDefault", "UPDATE REPORTS SET REPORTS_DEFAULTFILENAME = :FN WHERE REPORTS_ID = :ID");
  // Blank is stored as null, which DefaultRtm and the list query treat as no shipped default.
  if (blank)
    query.ParamByName("FN").Clear();
  else
    query.ParamByName("FN").SetAsString(fileName);
  query.ParamByName("ID").SetAsString(reportId);
  query.ExecSQL();
  // A blank file name would name the companies' own templates, which carry none.
  if (blank) return;
  // A company that had chosen this template itself loses that entry and now gets the template as
  // the shipped default, so it also follows a later change of that default.
  db::TQuery& choices = Query("DropDefaultChoices",
                              "DELETE FROM RTMDEF WHERE RTMS_ID IN (SELECT RTMS_ID FROM RTMS WHERE RTMS_FILENAME = :FN)");
  choices.ParamByName("FN").SetAsString(fileName);
  choices.ExecSQL();
}

}  // namespace reports
