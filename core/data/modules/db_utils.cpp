/*
 * Shared helpers for the database: numbers from generators, free document numbers, value checks,
 * ad hoc SQL and copies into memory. The number functions get their queries by name from the
 * single TDBUtils instance and close them after each use, also on failure. Job and purchase order
 * numbers share one routine and differ only in the names and SQL handed to it.
 */
#include "core/data/modules/db_utils.h"

#include "core/data/modules/error_box.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace core {

namespace {

// The limit covers prefix and digits together, so a prefix of three characters leaves room for
// numbers up to 9999999.
constexpr size_t kMaxDocumentNoLength = 10;
constexpr int kMaxDocumentNoAttempts = 1000000;

// A function-local static exists by its first use, whichever file asks first. The name is empty
// until SetServerName is called.
std::string& ServerName() {
  static std::string name;
  return name;
}

// The named query opened, its first field read as float, closed.
double DrawGenerator(const std::string& name, const std::string& sql) {
  db::TQuery& q = TDBUtils::Instance().PreparedQuery(name, sql);
  try {
    q.Open();
    double value = q.Fields(0).AsFloat();
    q.Close();
    return value;
  } catch (...) {
    // The query is kept under its name for later calls, so it must not stay open after an error.
    q.Close();
    throw;
  }
}

}  // namespace

// What differs between kinds of document: the query that draws a number, the query that looks it
// up with its parameter, and the wording for messages.
struct TDBUtils::TDocumentNumbering {
  std::string drawQuery, drawSql, lookupQuery, lookupSql, param, word;
};

TDBUtils& TDBUtils::Instance() {
  static TDBUtils instance;
  return instance;
}

double TDBUtils::GetNextRefNo() {
  // Generators step outside transaction control, so a rollback does not give a number back. Gaps
  // can appear, but two callers do not draw the same value.
  db::TQuery& q = Instance().PreparedQuery("GetNextRefNo", "SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE");
  try {
    q.Open();
    double value = q.FieldByName("GEN_ID").AsFloat();
    q.Close();
    return value;
  } catch (...) {
    q.Close();
    throw;
  }
}

double TDBUtils::NextStockCountNo() {
  return DrawGenerator("NextStockCountNo", "SELECT GEN_ID(STOCKCOUNT_GEN, 1) FROM RDB$DATABASE");
}

std::string TDBUtils::NextJobNo(const std::string& jobType) { return NextJobNoWithPrefix(JobNoPrefix(jobType)); }

std::string TDBUtils::JobNoPrefix(const std::string& jobType) {
  db::TQuery& q = Instance().PreparedQuery("NextJobNo", "SELECT TYPEPREFIX FROM JOBTYPE WHERE JOBTYPE = :JOBTYPE");
  std::string prefix;
  try {
    q.ParamByName("JOBTYPE").SetAsString(jobType);
    q.Open();
    // An unknown job type leaves the prefix empty, and the job number is then digits only.
    if (!q.Eof()) prefix = q.FieldByName("TYPEPREFIX").AsString();
    q.Close();
  } catch (...) {
    q.Close();
    throw;
  }
  return prefix;
}

namespace {
db::TQuery& OwnStatement(const std::string& name, const std::string& sql) {
  return TDBUtils::Instance().PreparedQuery(name, sql);
}
}  // namespace

const TDBUtils::TDocumentNumbering& TDBUtils::JobNumbering() {
  static const TDocumentNumbering jobs{"NextJobNoSendPrefix1", "SELECT GEN_ID(JOBNO_GEN, 1) FROM RDB$DATABASE",
                                       "NextJobNoSendPrefix2", "SELECT JOBNO FROM JOBS WHERE JOBNO = :JOBNO",
                                       "JOBNO",                "Job Number"};
  return jobs;
}

std::string TDBUtils::NextJobNoWithPrefix(const std::string& prefix) {
  return NextDocumentNo(JobNumbering(), prefix, OwnStatement);
}

std::string TDBUtils::NextJobNoWithPrefixBy(const std::string& prefix, const TStatementMaker& statement) {
  return NextDocumentNo(JobNumbering(), prefix, statement);
}

std::string TDBUtils::NextPONoWithPrefix(const std::string& prefix) {
  static const TDocumentNumbering orders{"NextPONoSendPrefix1", "SELECT GEN_ID(PONO_GEN, 1) FROM RDB$DATABASE",
                                         "NextPONoSendPrefix2", "SELECT PONUM FROM PORDER WHERE PONUM = :PONUM",
                                         "PONUM",               "PO Number"};
  return NextDocumentNo(orders, prefix, OwnStatement);
}

// Draws until a number is free. With prefix "SO" and a draw of 1234 it looks up "SO1234"; if that
// exists, it draws again and tries "SO1235".
std::string TDBUtils::NextDocumentNo(const TDocumentNumbering& numbering, const std::string& prefix,
                                     const TStatementMaker& statement) {
  db::TQuery& draw = statement(numbering.drawQuery, numbering.drawSql);
  // Both references are in use at the same time, so a caller's statement maker must return
  // separate queries for the two names.
  db::TQuery& lookup = statement(numbering.lookupQuery, numbering.lookupSql);
  const std::string failure = "An error occured trying to create the next " + numbering.word;
  int attempts = 0;
  try {
    for (;;) {
      draw.Open();
      std::string number = prefix + std::to_string(draw.Fields(0).AsLargeInt());
      draw.Close();
      // Checked before the lookup, because further draws from a rising generator would not make
      // the number shorter.
      if (number.size() > kMaxDocumentNoLength)
        throw EVyxError(failure + ".  The length of the " + numbering.word + " would exceed " +
                        std::to_string(kMaxDocumentNoLength) + " characters.");
      if (++attempts > kMaxDocumentNoAttempts)
        throw EVyxError(failure + ", exceeded" + std::to_string(kMaxDocumentNoAttempts) + " attempts.");
      lookup.ParamByName(numbering.param).SetAsString(number);
      lookup.Open();
      bool taken = !lookup.Eof();
      lookup.Close();
      if (!taken) return number;
    }
  } catch (...) {
    draw.Close();
    lookup.Close();
    throw;
  }
}

// A missing field, a null and a text of blanks alone all count as blank.
bool TDBUtils::IsBlankField(const db::TField* field) {
  return !field || field->IsNull() || base::Trim(field->AsString()).empty();
}

bool TDBUtils::IsValidDate(const std::string& text) {
  base::TDateTime date;
  return base::TryStrToDateTime(text, date);
}

// The lines form one statement. A failure is shown to the user with the full SQL and returned as
// false, so callers need not catch it.
bool TDBUtils::ExecuteSqlLines(const std::vector<std::string>& lines) {
  db::TQuery q;
  q.DatabaseName = GetDatabaseName();
  for (const std::string& line : lines) q.SQL.Add(line);
  try {
    q.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    ShowErrorBox(std::string("SQL Error:\r\n\r\n") + e.what() + "\r\n\r\n" + "On SQL statement:" + "\r\n\r\n" +
                 q.SQL.Text());
    return false;
  }
}

// Looks for the value in another row, ignoring case. The row with the given id is left out, so a
// record does not clash with itself. Table and column names become part of the SQL text, so they
// must be valid identifiers; the value and id are bound.
bool TDBUtils::ValueExistsElsewhere(const std::string& table, const std::string& column, const std::string& idColumn,
                                    const std::string& value, double id) {
  db::TQuery q;
  q.DatabaseName = GetDatabaseName();
  q.SQL.Add("Select " + column + " from " + table + " ");
  q.SQL.Add("where (upper(" + column + ") = upper(:STR_VALUE)) ");
  q.SQL.Add("and " + idColumn + " <> :UNIID");
  q.ParamByName("STR_VALUE").SetAsString(value);
  q.ParamByName("UNIID").SetAsFloat(id);
  q.Open();
  bool found = !q.Eof();
  q.Close();
  return found;
}

std::string TDBUtils::GetServerName() { return ServerName(); }
void TDBUtils::SetServerName(const std::string& serverName) { ServerName() = serverName; }

void TDBUtils::CopyQueryToMemData(db::TDataSet& query, db::TMemData& memData) {
  // The query must already be open. It is read from its first row and left at its end.
  query.First();
  memData.Close();
  memData.Open();
  // Fields are matched by name once, before the loop. A query field with no counterpart in memory
  // is skipped.
  std::vector<std::pair<db::TField*, db::TField*>> pairs;  // query field, memory field
  for (int i = 0; i < query.FieldCount(); ++i)
    if (db::TField* to = memData.FindField(query.Fields(i).FieldName)) pairs.emplace_back(&query.Fields(i), to);
  while (!query.Eof()) {
    memData.Append();
    for (auto& [from, to] : pairs) to->SetValue(from->Value());
    memData.Post();
    query.Next();
  }
}

std::unique_ptr<db::TMemData> TDBUtils::CopyQueryToMemData(db::TDataSet& query) {
  auto memData = std::make_unique<db::TMemData>();
  // The structure is copied first, because the other overload fills only fields that the memory
  // table already has.
  memData->CopyStructure(query);
  CopyQueryToMemData(query, *memData);
  return memData;
}

void TDBUtils::ClearParamAsType(db::TParam& param, db::TFieldType dataType) {
  // The type is set along with the null, since an empty value alone does not tell what type the
  // parameter has.
  param.DataType = dataType;
  param.Clear();
}

}  // namespace core
