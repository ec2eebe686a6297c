/*
 * Answers small questions about the company database, one statement at a time. Most routines join
 * the caller's table and column names into the SQL text, get a query from NewQuery, bind the
 * values by name, and let HasRow, FirstText or FlagIsT open it, look at the first row and close
 * it. LookupFieldValue instead borrows a query shared through the main data module and has to put
 * it back as it was. Only ExecSqlWithErrorBox turns a failure into a return value;
 * LookupFieldValue cleans up and rethrows. The rest needs no database: a reserved word test, a
 * search text builder, a true/false text test and rounding.
 */
#include "core/data/sql/table_lookup.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string_view>

#include "core/data/modules/error_box.h"
#include "core/data/modules/main_dm_queries.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/grids/grid.h"

namespace core {

namespace {

// The caller owns the query and must bind each parameter named in the text before opening it.
// Since the query is held by a unique_ptr, it is also freed when Open raises.
std::unique_ptr<db::TQuery> NewQuery(const std::string& sql) {
  auto q = std::make_unique<db::TQuery>();
  q->DatabaseName = GetDatabaseName();
  q->SQL = sql;
  return q;
}

// Opens the statement with text parameters bound in order and tells whether it gave a row.
bool HasRow(db::TQuery& q) {
  q.Open();
  // Eof right after opening means an empty result. It has to be read before Close, which ends the
  // result.
  bool found = !q.Eof();
  q.Close();
  return found;
}

// True only for a first row holding exactly "T": no row, a null, "t" or "TRUE" all give false. The
// param name must be the one written after the colon in the SQL.
bool FlagIsT(const std::string& sql, const std::string& param, const std::string& value) {
  auto q = NewQuery(sql);
  q->ParamByName(param).SetAsString(value);
  q->Open();
  bool t = !q->Eof() && !q->Fields(0).IsNull() && q->Fields(0).AsString() == "T";
  q->Close();
  return t;
}

// Upper case only, because IsReservedWord raises its argument before comparing. The order is not
// strictly alphabetical (CLOSE follows COMPUTED, CASE stands last), so a binary search would miss
// words. The array size must be raised together with the list.
constexpr std::array<std::string_view, 281> kReservedWords = {
    "ACTION", "ACTIVE", "ADD", "ADMIN", "AFTER", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "ASCENDING", "AT",
    "AUTO", "AUTODDL", "AVG", "BASED", "BASENAME", "BASE_NAME", "BEFORE", "BEGIN", "BETWEEN", "BLOB",
    "BLOBEDIT", "BUFFER", "BY", "CACHE", "CASCADE", "CAST", "CHAR", "CHARACTER", "CHARACTER_LENGTH",
    "CHAR_LENGTH", "CHECK", "CHECK_POINT_LEN", "CHECK_POINT_LENGTH", "COLLATE", "COLLATION", "COLUMN",
    "COMMIT", "COMMITTED", "COMPILETIME", "COMPUTED", "CLOSE", "CONDITIONAL", "CONNECT", "CONSTRAINT",
    "CONTAINING", "CONTINUE", "COUNT", "CREATE", "CSTRING", "CURRENT", "CURRENT_DATE", "CURRENT_TIME",
    "CURRENT_TIMESTAMP", "CURSOR", "DATABASE", "DATE", "DAY", "DB_KEY", "DEBUG", "DEC", "DECIMAL", "DECLARE",
    "DEFAULT", "DELETE", "DESC", "DESCENDING", "DESCRIBE", "DESCRIPTOR", "DISCONNECT", "DISPLAY", "DISTINCT",
    "DO", "DOMAIN", "DOUBLE", "DROP", "ECHO", "EDIT", "ELSE", "END", "ENTRY_POINT", "ESCAPE", "EVENT",
    "EXCEPTION", "EXECUTE", "EXISTS", "EXIT", "EXTERN", "EXTERNAL", "EXTRACT", "FETCH", "FILE", "FILTER",
    "FLOAT", "FOR", "FOREIGN", "FOUND", "FREE_IT", "FROM", "FULL", "FUNCTION", "GDSCODE", "GENERATOR",
    "GEN_ID", "GLOBAL", "GOTO", "GRANT", "GROUP", "GROUP_COMMIT_WAIT", "GROUP_COMMIT_", "WAIT_TIME", "HAVING",
    "HELP", "HOUR", "IF", "IMMEDIATE", "IN", "INACTIVE", "INDEX", "INDICATOR", "INIT", "INNER", "INPUT",
    "INPUT_TYPE", "INSERT", "INT", "INTEGER", "INTO", "IS", "ISOLATION", "ISQL", "JOIN", "KEY", "LC_MESSAGES",
    "LC_TYPE", "LEFT", "LENGTH", "LEV", "LEVEL", "LIKE", "LOGFILE", "LOG_BUFFER_SIZE", "LOG_BUF_SIZE", "LONG",
    "MANUAL", "MAX", "MAXIMUM", "MAXIMUM_SEGMENT", "MAX_SEGMENT", "MERGE", "MESSAGE", "MIN", "MINIMUM",
    "MINUTE", "MODULE_NAME", "MONTH", "NAMES", "NATIONAL", "NATURAL", "NCHAR", "NO", "NOAUTO", "NOT", "NULL",
    "NUMERIC", "NUM_LOG_BUFS", "NUM_LOG_BUFFERS", "OCTET_LENGTH", "OF", "ON", "ONLY", "OPEN", "OPTION", "OR",
    "ORDER", "OUTER", "OUTPUT", "OUTPUT_TYPE", "OVERFLOW", "PAGE", "PAGELENGTH", "PAGES", "PAGE_SIZE",
    "PARAMETER", "PASSWORD", "PLAN", "POSITION", "POST_EVENT", "PRECISION", "PREPARE", "PROCEDURE",
    "PROTECTED", "PRIMARY", "PRIVILEGES", "PUBLIC", "QUIT", "RAW_PARTITIONS", "READ", "REAL",
    "RECORD_VERSION", "REFERENCES", "RELEASE", "RESERV", "RESERVING", "RESTRICT", "RETAIN", "RETURN",
    "RETURNING_VALUES", "RETURNS", "REVOKE", "RIGHT", "ROLE", "ROLLBACK", "RUNTIME", "SCHEMA", "SECOND",
    "SEGMENT", "SELECT", "SET", "SHADOW", "SHARED", "SHELL", "SHOW", "SINGULAR", "SIZE", "SMALLINT",
    "SNAPSHOT", "SOME", "SORT", "SQLCODE", "SQLERROR", "SQLWARNING", "STABILITY", "STARTING", "STARTS",
    "STATEMENT", "STATIC", "STATISTICS", "SUB_TYPE", "SUM", "SUSPEND", "TABLE", "TERMINATOR", "THEN", "TIME",
    "TIMESTAMP", "TO", "TRANSACTION", "TRANSLATE", "TRANSLATION", "TRIGGER", "TRIM", "TYPE", "UNCOMMITTED",
    "UNION", "UNIQUE", "UPDATE", "UPPER", "USER", "USING", "VALUE", "VALUES", "VARCHAR", "VARIABLE",
    "VARYING", "VERSION", "VIEW", "WAIT", "WEEKDAY", "WHEN", "WHENEVER", "WHERE", "WHILE", "WITH", "WORK",
    "WRITE", "YEAR", "YEARDAY", "CASE",
};

}  // namespace

bool ExecSqlWithErrorBox(const std::vector<std::string>& lines) {
  db::TQuery q;
  q.DatabaseName = GetDatabaseName();
  // Must be off before the lines are added: with parameter checking on, a colon in the statement,
  // as in a trigger or procedure body, would be taken for a parameter.
  q.ParamCheck = false;
  for (const std::string& line : lines) q.SQL.Add(line);
  try {
    q.ExecSQL();
    return true;
  } catch (const std::exception& e) {
    // The text is read back from the query, so the box shows the joined lines as they were sent.
    ShowErrorBox("SQL Error:\r\n\r\n" + std::string(e.what()) + "\r\n\r\nOn SQL statement:\r\n\r\n" + q.SQL.Text());
    return false;
  }
}

// Counts the matching rows through the main data module instead of opening a query here. The value
// goes into the text as a SqlStr literal, so O'Brien becomes 'O''Brien'. Without case sensitivity,
// both sides go through the server's UPPER, so both follow the same case rules.
bool ValueExistsInTable(const std::string& table, const std::string& column, const std::string& value,
                        bool caseSensitive) {
  const std::string where = caseSensitive ? "where " + column + " = " + SqlStr(value)
                                          : "where UPPER(" + column + ") = UPPER(" + SqlStr(value) + ")";
  return MainDMQueries().CountRecords("*", table, where) > 0;
}

bool FindRowByUpperValue(const std::string& column, const std::string& value, const std::string& table) {
  // Only the column name is trimmed; the table name is used as passed, and the value is compared
  // with its blanks.
  const std::string col = base::Trim(column);
  auto q = NewQuery("select " + col + " from " + table + " where UPPER(" + col + ") = UPPER(:FINDVALUE)");
  q->ParamByName("FINDVALUE").SetAsString(value);
  return HasRow(*q);
}

namespace {
// Binds KEY1 only. The caller must bind KEY2 before opening, as text or as a number, which is the
// one difference between the routines built on this.
std::unique_ptr<db::TQuery> TwoKeyQuery(const std::string& table, const std::string& column,
                                        const std::string& keyColumn1, const std::string& keyColumn2,
                                        const std::string& keyValue1) {
  auto q = NewQuery("select " + column + " from " + table + " where " + keyColumn1 + " = :KEY1 and " + keyColumn2 +
                    " = :KEY2");
  q->ParamByName("KEY1").SetAsString(keyValue1);
  return q;
}

// The return value tells whether there was a row, not whether its column held anything. The result
// is overwritten in both cases, so an old text never survives a failed lookup.
bool FirstText(db::TQuery& q, std::string& result) {
  q.Open();
  bool found = !q.Eof();
  result = found ? q.Fields(0).AsString() : std::string();
  q.Close();
  return found;
}
}  // namespace

bool RowExistsByTwoKeys(const std::string& table, const std::string& column, const std::string& keyColumn1,
                        const std::string& keyColumn2, const std::string& keyValue1, const std::string& keyValue2) {
  auto q = TwoKeyQuery(table, column, keyColumn1, keyColumn2, keyValue1);
  q->ParamByName("KEY2").SetAsString(keyValue2);
  return HasRow(*q);
}

bool LookupValueByTwoKeys(const std::string& table, const std::string& column, const std::string& keyColumn1,
                          const std::string& keyColumn2, const std::string& keyValue1, const std::string& keyValue2,
                          std::string& result) {
  auto q = TwoKeyQuery(table, column, keyColumn1, keyColumn2, keyValue1);
  q->ParamByName("KEY2").SetAsString(keyValue2);
  return FirstText(*q, result);
}

bool LookupValueByTextAndNumberKey(const std::string& table, const std::string& column,
                                   const std::string& keyColumn1, const std::string& keyColumn2,
                                   const std::string& keyValue1, double keyValue2, std::string& result) {
  auto q = TwoKeyQuery(table, column, keyColumn1, keyColumn2, keyValue1);
  q->ParamByName("KEY2").SetAsFloat(keyValue2);
  return FirstText(*q, result);
}

void LookupFieldValue(const std::string& table, const std::string& column, const base::Variant& keyValue,
                      const std::string& keyColumn, base::Variant& result) {
  db::TQuery& q = MainDMQueries().qryTemp;
  // Set before anything can fail, so no match, several matches and an exception all leave the
  // boolean false.
  result = false;
  // The query is shared, so its parameter setting is kept here and restored by reset on both the
  // normal and the failing way out.
  const bool paramCheck = q.ParamCheck;
  auto reset = [&] {
    q.Close();
    q.SQL.Clear();
    q.ParamCheck = paramCheck;
  };
  try {
    q.Close();
    // Must come before the SQL is assigned, since the KEYVALUE parameter is created from the text
    // at that moment.
    q.ParamCheck = true;
    q.SQL = "select " + column + " from " + table + " where " + keyColumn + " = :KEYVALUE";
    q.ParamByName("KEYVALUE").Value = keyValue;
    q.Open();
    if (!q.Eof()) {
      // The value is copied before Next, because the field then shows the following row. With one
      // match Next reaches the end and the copy is returned; with two it does not, and the result
      // stays false.
      base::Variant first = q.Fields(0).Value();
      q.Next();
      if (q.Eof()) result = first;
    }
  } catch (...) {
    reset();
    throw;
  }
  reset();
}

// The row being edited is left out by its key. With key 7 and "Bolt", a row 9 holding "BOLT" gives
// true, while row 7 alone gives false. A row whose key is null is not found either, since
// comparing null with <> is not true in SQL.
bool DuplicateValueExists(const std::string& table, const std::string& column, const std::string& keyColumn,
                          double keyValue, const std::string& value) {
  auto q = NewQuery("select " + keyColumn + " from " + table + " where UPPER(" + column + ") = UPPER(:DUPVALUE) and " +
                    keyColumn + " <> :KEYVALUE");
  q->ParamByName("DUPVALUE").SetAsString(value);
  q->ParamByName("KEYVALUE").SetAsFloat(keyValue);
  return HasRow(*q);
}

// The field belongs to the dataset, so its text changes with each Next. On success the dataset
// stays on the matching row, and the caller's position is lost either way. The scan reads row by
// row, so its cost grows with the table.
bool LocateTableValue(db::TField& field, const std::string& text, bool ignoreCase) {
  db::TDataSet& table = *field.DataSet();
  const std::string wanted = ignoreCase ? base::UpperCase(text) : text;
  for (table.First(); !table.Eof(); table.Next()) {
    const std::string value = ignoreCase ? base::UpperCase(field.AsString()) : field.AsString();
    if (value == wanted) return true;
  }
  return false;
}

// For a right-aligned string field of size 6, " 42 " is trimmed to "42" and gets four characters
// of padding in front. A longer text keeps its first 6 characters. Other fields, or a size of 0 or
// less, take the text untouched.
void SetPaddedFieldText(db::TField& field, const std::string& text) {
  if (field.DataType() != db::TFieldType::ftString || field.Alignment != db::TField::TAlignment::taRightJustify ||
      field.Size() <= 0) {
    field.SetAsString(text);
    return;
  }
  std::string trimmed = base::Trim(text);
  if (static_cast<int>(trimmed.size()) > field.Size()) trimmed.resize(static_cast<size_t>(field.Size()));
  field.SetAsString(base::PadLeft(trimmed, field.Size()));
}

// The parameter name is compared trimmed and without regard to case, but the value is returned as
// stored. The first match wins.
std::string GetAliasServerNameParam(const std::string& aliasName) {
  const db::TConnectionParams params = db::Session().AliasParams(aliasName);
  for (const auto& [name, value] : params)
    if (base::UpperCase(base::Trim(name)) == "SERVER NAME") return value;
  return {};
}

int GetAddFieldCount(const std::string& moduleName) {
  auto q = NewQuery("select NOOFADDFIELDS from ADDFIELDS where ADDMODULE = :ADDMODULE");
  q->ParamByName("ADDMODULE").SetAsString(moduleName);
  q->Open();
  // A row with a null count is treated like a missing row.
  int count = q->Eof() || q->Fields(0).IsNull() ? 0 : q->Fields(0).AsInteger();
  q->Close();
  return count;
}

// The word is not trimmed, so "date" is found but " date" is not.
bool IsReservedWord(const std::string& word) {
  const std::string upper = base::UpperCase(word);
  return std::find(kReservedWords.begin(), kReservedWords.end(), upper) != kReservedWords.end();
}

// Either form replaces what the statement held; without the full flag the caller joins the result
// to its own select. For one text column NAME, the word "where", upperCase and the search text
// "ab", it gives " where (UPPER(NAME) LIKE '%AB%')".
void BuildGridSearchSql(ui::TDBGrid& grid, const std::string& table, const std::string& selectList,
                        std::string& statement, const std::string& whereWord, bool full, bool upperCase,
                        const std::string& searchText, const std::string& orderBy) {
  statement = full ? "SELECT " + selectList + " from " + table + " " + whereWord + " ("
                   : " " + whereWord + " (";
  bool first = true;
  for (int i = 0; i < grid.ColumnCount(); ++i) {
    db::TField* field = grid.Columns(i)->Field();
    // Columns without a field and non-text columns are skipped, so "or" depends on the first flag
    // and not on the column index.
    if (!field || (field->DataType() != db::TFieldType::ftString && field->DataType() != db::TFieldType::ftMemo))
      continue;
    if (!first) statement += " or ";
    first = false;
    if (upperCase)
      statement += "UPPER(" + field->FieldName + ") LIKE " + SqlStr("%" + base::UpperCase(searchText) + "%");
    else
      statement += field->FieldName + " LIKE " + SqlStr("%" + searchText + "%");
  }
  statement += ")";
  if (!orderBy.empty()) statement += " order by " + orderBy;
}

// Wider than FlagIsT, which accepts a stored "T" only.
bool IsTrueText(const std::string& text) {
  const std::string t = base::UpperCase(base::Trim(text));
  return t == "T" || t == "TRUE";
}

bool IsAgingByDueDate() {
  auto q = NewQuery("select AGEDUE from SETUP");
  q->Open();
  bool t = !q->Eof() && q->Fields(0).AsString() == "T";
  q->Close();
  return t;
}

// FirstText's return value is not needed: without a row it leaves the type empty.
std::string GetPOTransType() {
  auto q = NewQuery("select TRANSTYPE from POSETUP");
  std::string type;
  FirstText(*q, type);
  return type;
}

bool JobTypeUsesOperations(const std::string& jobType) {
  return FlagIsT("select USEOPERATION from JOBTYPE where JOBTYPE = :JOBTYPE", "JOBTYPE", jobType);
}

bool JobTypeUsesScheduling(const std::string& jobType) {
  return FlagIsT("select USESCHEDULING from JOBTYPE where JOBTYPE = :JOBTYPE", "JOBTYPE", jobType);
}

bool IsJobTypeUsed(const std::string& jobType) {
  // "first 1" lets the server stop at the first match, as only existence matters.
  auto q = NewQuery("select first 1 JOBTYPE from JOBS where JOBTYPE = :JOBTYPE");
  q->ParamByName("JOBTYPE").SetAsString(jobType);
  return HasRow(*q);
}

bool ItemHasBOM(const std::string& itemCode) {
  auto q = NewQuery("select first 1 PITEMCODE from BOMLIST where PITEMCODE = :ITEMCODE");
  q->ParamByName("ITEMCODE").SetAsString(itemCode);
  return HasRow(*q);
}

bool PurchaseOrderExists(const std::string& poNumber) {
  return FindRowByUpperValue("PONUM", poNumber, "PORDER");
}

// Compares without UPPER, unlike PurchaseOrderExists, so a name in another letter case need not
// match. True means that no row was found.
bool SupplierIsMissing(const std::string& supplierName) {
  auto q = NewQuery("select first 1 SUPPNAME from SUPPLIER where SUPPNAME = :SUPPNAME");
  q->ParamByName("SUPPNAME").SetAsString(supplierName);
  return !HasRow(*q);
}

// The customer's flag decides first, and the contract is asked only when that flag is not "T".
// Either one is enough, and an unknown customer or contract counts as not needing a number.
bool IsCustomerPONeeded(const std::string& customerName, const std::string& contractId) {
  if (FlagIsT("select PONEEDED from CUST where UPPER(CUSTNAME) = UPPER(:CUSTNAME)", "CUSTNAME", customerName))
    return true;
  return FlagIsT("select POREQUIRED from CONTRACT where UPPER(CONTRACTID) = UPPER(:CONTRACTID)", "CONTRACTID",
                 contractId);
}

double RoundToDecimals(int decimals, double value) { return MathUtils().RoundHalfAway(decimals, value); }
double RoundTo2Decimals(double value) { return RoundToDecimals(2, value); }

}  // namespace core
