/*
 * Turns C++ values into SQL text and runs small statements against the company database. The
 * literal builders feed the condition and expression builders, which only join strings: their
 * column and expression arguments go into the text as given, so callers must quote values first.
 * The query routines go through one shared TQuery that is closed and prepared again for each
 * statement, so rows or a field obtained from one call last only until the next. The transaction
 * helpers find their database through getDatabase, and either insist on a fresh transaction or
 * join one already running and leave its end to whoever started it.
 */
#include "core/data/sql/sql_utils.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <memory>

#include "core/data/modules/error_box.h"
#include "core/data/sql/lists.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/decimal_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"

namespace core {

using base::Trim;

std::string GetDatabaseName() { return "JOBDATA2"; }

namespace {

bool IsBlank(std::string_view s) { return Trim(s).empty(); }

// An empty name means the company database, which is how the query routines below treat an omitted
// database name.
std::string DatabaseNameOr(const std::string& name) { return name.empty() ? GetDatabaseName() : name; }

// The exact binary value at 18 significant digits. to_chars is used because it ignores the locale: printf
// would write "2,5" under a locale with a decimal comma.
base::DecimalText Decimal18(double value) {
  // The longest text is a sign, one digit, the point, 17 decimals and an exponent such as "e-308",
  // 25 characters, so the result of to_chars needs no check.
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 17);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));
  base::DecimalText d;
  size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    d.negative = true;
    ++i;
  }
  // Collects the digits without the point, up to the exponent: "-1.25000000000000000e+01" leaves
  // "125" followed by 15 zeros.
  for (; i < text.size() && text[i] != 'e'; ++i)
    if (text[i] >= '0' && text[i] <= '9') d.digits += text[i];
  int exponent = 0;
  if (i + 1 < text.size()) {  // "e+05" or "e-05": from_chars takes a minus sign but no plus
    const char* from = text.data() + i + 1;
    if (*from == '+') ++from;
    std::from_chars(from, text.data() + text.size(), exponent);
  }
  // Scientific form has one digit before its point, so the decimal point belongs after exponent +
  // 1 digits. For 12.5 the exponent is 1 and point is 2; once the trailing zeros are dropped the
  // digits are "125", read as 12.5.
  d.point = exponent + 1;
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Stripping the zeros of 0.0 leaves no digits at all. Clearing the sign keeps a negative zero
  // from being written as "-0".
  if (d.digits.empty()) {  // zero, either sign
    d.negative = false;
    d.point = 0;
  }
  return d;
}

// "#0.###...": at least one integer digit, the point only before a fraction.
std::string DecimalToText(const base::DecimalText& d) {
  // A value below one has no integer digits, so a "0" is put in their place: 0.5 becomes "0.5" and
  // not ".5".
  std::string integer = d.IntegerDigits();
  const int fraction = d.FractionLength();
  return (d.negative ? "-" : "") + (integer.empty() ? std::string("0") : integer) +
         (fraction > 0 ? "." + d.FractionDigits(fraction) : std::string());
}

// Wraps the text in the quote and doubles each quote inside it, so O'Neil becomes 'O''Neil' and
// the literal does not end early. With an empty quote the text is returned unchanged and
// unescaped.
std::string Quoted(std::string_view text, std::string_view quote) {
  if (quote.empty()) return std::string(text);
  return std::string(quote) + base::StringReplace(text, quote, std::string(quote) + std::string(quote), base::rfReplaceAll) +
         std::string(quote);
}

// Year first and zero-padded, without quotes, so that SqlDate and SqlDateTime can put their own
// quotes around the whole.
std::string DatePart(base::TDateTime value) {
  base::DateParts d = base::DecodeDate(value);
  return fmt::format("{:04d}/{:02d}/{:02d}", d.year, d.month, d.day);
}

// Milliseconds follow a colon and take three digits: 9:05:07 and 3 ms gives "09:05:07:003".
std::string TimePart(base::TDateTime value) {
  base::TimeParts t = base::DecodeTime(value);
  return fmt::format("{:02d}:{:02d}:{:02d}:{:03d}", t.hour, t.minute, t.second, t.msec);
}

}  // namespace

// ---- Literals

std::string SqlStr(std::string_view text) { return Quoted(text, "'"); }

// Blankness only chooses between NULL and a literal. A text with content keeps its leading and
// trailing blanks.
std::string SqlStrOrNull(std::string_view text) { return IsBlank(text) ? "NULL" : SqlStr(text); }

// Writes up to the given number of decimals, without trailing zeros and without depending on the
// locale. A negative count is taken as 0.
std::string FormatFloatDecimals(double value, int decimals) {
  // NaN and the infinities have no decimal digits, and Decimal18 would turn them into zero, so
  // they are answered before it is called.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  base::DecimalText d = Decimal18(value);
  // From 1e18 up the integer part has 19 digits or more, beyond the 18 that Decimal18 delivers, so
  // such values take the general format with 15 significant digits.
  if (d.point >= 19) return base::FloatToStrF(value, base::ffGeneral, 15, 0);
  d.RoundToDecimals(decimals > 0 ? decimals : 0);
  return DecimalToText(d);
}

// Twenty decimals leave the 18 significant digits of an ordinary value whole, so the binary value
// shows: 0.1 is written as 0.100000000000000006. Use SqlCurrency for amounts that must read as
// typed.
std::string SqlFloat(double value) { return FormatFloatDecimals(value, 20); }

// The comparison is exact, with no tolerance, so nullValue must be the very value the caller
// stored as its marker. A NaN marker would match nothing, as NaN is unequal even to itself.
std::string SqlFloatOrNull(double value, double nullValue) { return value == nullValue ? "NULL" : SqlFloat(value); }

std::string SqlInt(int32_t value) { return std::to_string(value); }

std::string SqlIntOrNull(int32_t value, int32_t nullValue) { return value == nullValue ? "NULL" : SqlInt(value); }

// Exact: a currency holds four decimals, so its literal is those digits and never binary noise.
std::string SqlCurrency(base::Currency value) {
  return DecimalToText(base::DecimalText::FromScaled(value.Raw(), 4));
}

std::string SqlDate(base::TDateTime value) { return "'" + DatePart(value) + "'"; }

std::string SqlTime(base::TDateTime value) { return "'" + TimePart(value) + "'"; }

std::string SqlDateTime(base::TDateTime value) { return "'" + DatePart(value) + " " + TimePart(value) + "'"; }

std::string SqlDateTimeOrNull(base::TDateTime value, base::TDateTime nullValue) {
  return value == nullValue ? "NULL" : SqlDateTime(value);
}

std::string SqlBool(bool value) { return value ? "'T'" : "'F'"; }

// The bare letter, for places where the text is not SQL or gets its quotes elsewhere; SqlBool
// gives the quoted literal.
std::string BoolToTFText(bool value) { return value ? "T" : "F"; }

// Only the first character decides, in either case, so "True" counts as true. The blank test comes
// first so that text[0] is not read from an empty view.
bool TFToBool(std::string_view text) { return !IsBlank(text) && (text[0] == 'T' || text[0] == 't'); }

bool AFlagToBool(std::string_view text) { return !IsBlank(text) && (text[0] == 'A' || text[0] == 'a'); }

std::string BoolToActiveFlag(bool value) { return value ? "A" : "I"; }

std::string SqlActiveFlag(bool value) { return value ? "'A'" : "'I'"; }

// Chooses the literal by the field's declared type. For a null pointer or a type not listed it
// returns false and leaves literal as it was, so callers must test the result before using the
// text.
bool FieldToSqlLiteral(const db::TField* field, std::string& literal) {
  using db::TFieldType;
  if (!field) return false;
  switch (field->DataType()) {
    case TFieldType::ftString:
    case TFieldType::ftMemo:
      literal = SqlStr(field->AsString());
      return true;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
      literal = SqlInt(field->AsInteger());
      return true;
    case TFieldType::ftLargeint:
      // Row identifiers are BIGINT: all 64 bits, never cut to 32.
      literal = std::to_string(field->AsLargeInt());
      return true;
    case TFieldType::ftBoolean:
      literal = SqlBool(field->AsBoolean());
      return true;
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
      // BCD fields pass through a double here, so their literal carries at most the 18 significant
      // digits of SqlFloat.
      literal = SqlFloat(field->AsFloat());
      return true;
    case TFieldType::ftCurrency:
      literal = SqlCurrency(field->AsCurrency());
      return true;
    case TFieldType::ftDate:
      literal = SqlDate(field->AsDateTime());
      return true;
    case TFieldType::ftTime:
      literal = SqlTime(field->AsDateTime());
      return true;
    case TFieldType::ftDateTime:
      literal = SqlDateTime(field->AsDateTime());
      return true;
    default:
      return false;
  }
}

std::string VariantToSqlLiteral(const base::Variant& value) {
  using base::VarType;
  switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null:
      // The bare keyword suits a value list or an assignment. For a comparison use
      // SqlEqualsOrIsNull, because "= NULL" is not true for any row.
      return "NULL";
    case VarType::Integer:
      return SqlInt(value.AsInteger());
    case VarType::Double:
      return SqlFloat(value.AsFloat());
    case VarType::Currency:
      return SqlCurrency(value.AsCurrency());
    case VarType::Date:
      // Writes the date alone, so a time of day held in the variant does not reach the SQL.
      return SqlDate(value.AsDateTime());
    case VarType::String:
      return SqlStr(value.AsString());
    case VarType::Boolean:
      return SqlBool(value.AsBoolean());
    default:
      return SqlStr(value.AsString());
  }
}

// Handles null apart because SQL finds missing values only with IS NULL. The column is written as
// given, so it may carry an alias prefix.
std::string SqlEqualsOrIsNull(std::string_view column, const base::Variant& value) {
  if (value.IsNullOrEmpty()) return std::string(column) + " IS NULL";
  return std::string(column) + " = " + VariantToSqlLiteral(value);
}

// ---- Conditions and expressions

std::string AppendWhereCondition(std::string_view clause, std::string_view condition) {
  // Builds a WHERE clause step by step: "" with "A = 1" gives "WHERE A = 1", and adding "B = 2"
  // gives "WHERE A = 1 AND B = 2". A clause passed in must therefore already begin with WHERE.
  // Conditions are not parenthesized, so one containing OR needs its own parentheses or AND will
  // bind more tightly than intended.
  const bool hasClause = !IsBlank(clause), hasCondition = !IsBlank(condition);
  if (hasClause && hasCondition) return std::string(clause) + " AND " + std::string(condition);
  if (hasCondition) return "WHERE " + std::string(condition);
  if (hasClause) return std::string(clause);
  return {};
}

// A blank text gives an empty string rather than "()", so the expression builders that use it need
// operands with content.
std::string SqlParenthesize(std::string_view text) {
  std::string t = Trim(text);
  return t.empty() ? std::string() : "(" + t + ")";
}

// Supplies the dot only when there is an alias, so the result can be put before a column name
// without a test: "J" gives "J.", blank gives nothing.
std::string SqlAliasPrefix(std::string_view alias) {
  std::string t = Trim(alias);
  return t.empty() ? std::string() : t + ".";
}

// The parts are SQL expressions and go in raw, while the separator is plain text and is quoted
// here: A and B with "-" give A||'-'||B. In SQL a NULL part makes the whole concatenation NULL, so
// nullable columns need a COALESCE from the caller.
std::string SqlConcatWithSeparator(const std::vector<std::string>& parts, std::string_view separator) {
  const std::string joint = separator.empty() ? std::string("||") : "||" + SqlStr(separator) + "||";
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? joint : std::string()) + parts[i];
  return out;
}

// An empty list gives an empty string. Callers that place the result inside IN (...) must deal
// with that case first, since SQL does not accept an empty list there.
std::string JoinQuotedStrings(const base::TStringList& list, std::string_view quote) {
  std::string out;
  for (int i = 0; i < list.Count(); ++i) out += (i ? ", " : "") + Quoted(list[i], quote);
  return out;
}

std::string JoinSingleQuotedStrings(const base::TStringList& list) { return JoinQuotedStrings(list, "'"); }

std::string SqlQuotedList(const std::vector<std::string>& texts) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) out += (i ? ", " : "") + SqlStr(texts[i]);
  return out;
}

std::string JoinFloatLiterals(const std::vector<double>& values, std::string_view quote) {
  std::string out;
  const std::string q(quote);
  for (size_t i = 0; i < values.size(); ++i) out += (i ? ", " : "") + q + SqlFloat(values[i]) + q;
  return out;
}

// The simple CASE compares x with y by equality, so a NULL x does not match even a NULL y and
// falls to the ELSE branch.
std::string SqlCaseWhen(std::string_view x, std::string_view y, std::string_view a, std::string_view b) {
  return fmt::format("CASE {} WHEN {} THEN {} ELSE {} END", x, y, a, b);
}

std::string SqlCaseIf(std::string_view condition, std::string_view a, std::string_view b) {
  return fmt::format("CASE WHEN {} THEN {} ELSE {} END", SqlParenthesize(condition), a, b);
}

// Names and values of the list are written as raw SQL, so text among them must already be quoted.
// The list needs at least one pair, as a CASE without WHEN is not valid; without elseText an
// unmatched x yields NULL.
std::string SqlCaseFromList(std::string_view x, const TNameValueList& list, std::string_view elseText) {
  std::string out = "CASE " + std::string(x);
  for (int i = 0; i < list.Count(); ++i) out += " WHEN " + list.GetName(i) + " THEN " + list.GetItemValue(i);
  if (!elseText.empty()) out += " ELSE " + std::string(elseText);
  return out + " END";
}

std::string SqlCaseBool(std::string_view x, std::string_view y) { return SqlCaseWhen(x, y, "'T'", "'F'"); }

std::string SqlCaseBoolIf(std::string_view condition) { return SqlCaseIf(condition, "'T'", "'F'"); }

std::string SqlCaseWhenTrue(std::string_view flag, std::string_view a, std::string_view b) {
  return SqlCaseWhen(flag, "'T'", a, b);
}

// Each operand gets its own parentheses so that a sum stays together: A + B over C becomes (A + B)
// / (C). The whole is not enclosed, so a caller that embeds it must do that.
std::string SqlDivide(std::string_view a, std::string_view b) { return SqlParenthesize(a) + " / " + SqlParenthesize(b); }

// The inner parentheses allow an argument to be a subquery. The result is a bare SELECT, which
// must be parenthesized before it can serve as a value inside another expression.
std::string SqlCompareCall(std::string_view procedure, std::string_view a, std::string_view b) {
  return fmt::format("SELECT COMPARE_RESULT FROM {}(({}),({}))", procedure, a, b);
}

std::string SqlCompareUnitCost(std::string_view a, std::string_view b) { return SqlCompareCall("COMPARE_UNIT_COST", a, b); }

std::string SqlCompareInvQty(std::string_view a, std::string_view b) { return SqlCompareCall("COMPARE_INV_QTY", a, b); }

// Divides a by b and gives the fallback when b is zero. COST, QTY and "0" without a procedure give
// CASE WHEN ((QTY) <> 0) THEN ((COST) / (QTY)) ELSE (0) END. A NULL b also reaches the fallback,
// because NULL <> 0 is not true.
std::string SqlSafeDivideCompared(std::string_view a, std::string_view b, std::string_view fallback,
                                  std::string_view procedure) {
  // With a procedure, its COMPARE_RESULT for b against 0 decides instead of b itself, so the
  // procedure's idea of equality settles when b counts as zero.
  const std::string test = procedure.empty() ? std::string(b) : SqlCompareCall(procedure, b, "0");
  return "CASE WHEN (" + SqlParenthesize(test) + " <> 0) THEN " + SqlParenthesize(SqlDivide(a, b)) + " ELSE " +
         SqlParenthesize(fallback) + " END";
}

std::string SqlSafeDivide(std::string_view a, std::string_view b, std::string_view fallback) {
  return SqlSafeDivideCompared(a, b, fallback, {});
}

// When b is zero or NULL the result is a itself, as if the divisor were one.
std::string SqlSafeDivideOrSelf(std::string_view a, std::string_view b) { return SqlSafeDivide(a, b, a); }

std::string SqlSafePercentCompared(std::string_view a, std::string_view b, std::string_view fallback,
                                   std::string_view procedure) {
  // The factor applies to the whole CASE, fallback included, so the fallback must be given as a
  // ratio and not as a percentage.
  return SqlSafeDivideCompared(a, b, fallback, procedure) + " * 100";
}

// The fallback "1" is multiplied by 100 as well, so a zero divisor yields 100.
std::string SqlPercentOrOne(std::string_view a, std::string_view b, std::string_view procedure) {
  return SqlSafePercentCompared(a, b, "1", procedure);
}

std::string SqlUnitCostPercent(std::string_view a, std::string_view b) {
  return SqlPercentOrOne(a, b, "COMPARE_UNIT_COST");
}

// NULLIF turns a zero divisor into NULL, the division then yields NULL, and COALESCE replaces it
// with the fallback. Unlike SqlSafeDivide, this also gives the fallback when a is NULL, and it
// writes b only once, which matters when b is a long subquery.
std::string SqlSafeRatio(std::string_view a, std::string_view b, std::string_view fallback) {
  return "COALESCE((" + SqlParenthesize(a) + " / NULLIF(" + SqlParenthesize(b) + ",0))," + SqlParenthesize(fallback) +
         ")";
}

std::string SqlSafePercent(std::string_view a, std::string_view b, std::string_view fallback) {
  return SqlSafeRatio(a, b, fallback) + " * 100";
}

std::string SqlSafePercentOrZero(std::string_view a, std::string_view b) { return SqlSafePercent(a, b, "0"); }

std::string GetMakeToStockJobTypesSql() {
  // The IS NULL test is needed because DELETEDTYPE <> 'T' is not true for NULL, and rows that were
  // never marked would otherwise drop out.
  return "SELECT JOBTYPE FROM JOBTYPE WHERE CLASSGROUP = 'Make Jobs' AND INVOICEF = 'To-Stock' AND "
         "(JOBTYPE <> 'Counter' AND JOBTYPE <> 'INCOME') AND (DELETEDTYPE <> 'T' OR DELETEDTYPE IS NULL)";
}

std::string GetServiceJobTypesSql() {
  return "SELECT JOBTYPE FROM JOBTYPE WHERE CLASSGROUP =  'Service Jobs' AND (INVOICEF <> 'To-Stock' AND "
         "INVOICEF <> 'Percentage') AND (JOBTYPE <> 'Counter' AND JOBTYPE <> 'INCOME') AND "
         "(DELETEDTYPE <> 'T' OR DELETEDTYPE IS NULL)";
}

// ---- Shared query routines

db::TQuery& GetSqlUtilsQuery() {
  // The session first, so that it outlives the query at the end of the program.
  db::Session();
  static const std::unique_ptr<db::TQuery> query = std::make_unique<db::TQuery>("SqlUtilsQuery");
  return *query;
}

namespace {
// Close, point at the database, set the text, prepare. Preparing afresh on every call also keeps the
// query from reusing a statement of a database that has been closed since.
db::TQuery& ReadyQuery(const std::string& sql, const std::string& databaseName) {
  // Takes over the shared query, so rows still open from an earlier call are lost here. Close and
  // Unprepare come before the database name and the text change.
  db::TQuery& q = GetSqlUtilsQuery();
  q.Close();
  q.Unprepare();
  const std::string name = DatabaseNameOr(databaseName);
  if (q.DatabaseName != name) q.DatabaseName = name;
  q.SQL = sql;
  q.Prepare();
  return q;
}

// Turns a missing row or column into an error that names the field and the statement. The
// reference belongs to the shared query, so read it before another query routine runs.
db::TField& RequiredField(const std::string& sql, const std::string& fieldName, const std::string& databaseName) {
  db::TField* f = SelectFieldValue(sql, fieldName, databaseName);
  if (!f) throw EVyxError("No " + fieldName + " value was returned by: " + sql);
  return *f;
}
}  // namespace

// The result is the shared query itself, not a copy. A loop over its rows must not call another
// routine that uses it, or the rows are replaced under the loop.
db::TQuery& OpenSqlQuery(const std::string& sql, const std::string& databaseName) {
  db::TQuery& q = ReadyQuery(sql, databaseName);
  q.Open();
  return q;
}

int64_t ExecSqlQuery(const std::string& sql, const std::string& databaseName) {
  db::TQuery& q = ReadyQuery(sql, databaseName);
  q.ExecSQL();
  // The count is taken before the text is cleared and the query closed, while it still belongs to
  // the statement just run.
  const int64_t rows = q.RowsAffected();
  q.SQL.Clear();
  q.Close();
  return rows;
}

db::TField* SelectFieldValue(const std::string& sql, const std::string& fieldName, const std::string& databaseName) {
  db::TQuery& q = OpenSqlQuery(sql, databaseName);
  // A null result covers both an empty result set and a column that is not found. Otherwise the
  // field shows the first row.
  if (!q.Active() || q.Eof()) return nullptr;
  return q.FindField(fieldName);
}

// Returns false and leaves value untouched when there is no row or column, so a caller can set its
// default beforehand.
bool SelectFloat(const std::string& sql, const std::string& fieldName, double& value,
                 const std::string& databaseName) {
  db::TField* f = SelectFieldValue(sql, fieldName, databaseName);
  if (!f) return false;
  value = f->AsFloat();
  return true;
}

base::TDateTime GetServerTimestamp(const std::string& databaseName) {
  return RequiredField("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE", "CURRENT_TIMESTAMP", databaseName).AsDateTime();
}

// Joins year, month and day of the server clock with slashes and casts the text back to a
// timestamp, which drops the time of day and leaves midnight.
base::TDateTime GetServerDate(const std::string& databaseName) {
  return RequiredField(
             "SELECT CAST((EXTRACT(YEAR FROM CURRENT_TIMESTAMP)||'/'||EXTRACT(MONTH FROM CURRENT_TIMESTAMP)||'/'||"
             "EXTRACT(DAY FROM CURRENT_TIMESTAMP)) AS TIMESTAMP) AS CURRDATE FROM RDB$DATABASE",
             "CURRDATE", databaseName)
      .AsDateTime();
}

// GEN_ID advances the generator outside transaction control, so a number once drawn is not given
// back by a rollback and gaps are normal. The double holds whole numbers exactly up to 2^53.
double GetNextUniqueRefNo(const std::string& databaseName) {
  return RequiredField("SELECT GEN_ID(NEXTUNIID, 1) NEXTREFNO FROM RDB$DATABASE", "NEXTREFNO", databaseName).AsFloat();
}

double GetNextBatchNo(const std::string& databaseName) {
  return RequiredField("SELECT GEN_ID(VYX_BATCH_GEN, 1) NEXBATCHNO FROM RDB$DATABASE", "NEXBATCHNO", databaseName)
      .AsFloat();
}

// The name is compared with the catalogue as it stands, and Firebird stores names created without
// quotes in upper case. When nothing is found description keeps its old content.
bool GetTableDescription(const std::string& databaseName, const std::string& tableName, std::string& description) {
  db::TQuery& q = OpenSqlQuery(
      "SELECT RDB$RELATION_NAME AS TABLE_NAME, RDB$DESCRIPTION AS TABLE_DESCRIPTION FROM RDB$RELATIONS WHERE "
      "RDB$RELATION_NAME = " + SqlStr(tableName),
      databaseName);
  if (q.Eof()) return false;
  description = q.FieldByName("TABLE_DESCRIPTION").AsString();
  return true;
}

// RDB$RELATIONS lists views along with tables, so the name of a view also gives true.
bool TableExists(const std::string& databaseName, const std::string& tableName) {
  std::string description;
  return GetTableDescription(databaseName, tableName, description);
}

// Prefers the query's own database and falls back to the company database when the query is null
// or its lookup raises EDatabaseError; other exceptions pass through. The reference is to an
// existing database object that the caller does not own.
db::TDatabase& getDatabase(db::TCustomQuery* query) {
  if (query) {
    try {
      return query->Database();
    } catch (const db::EDatabaseError&) {
      // no database under the query's name: fall back to the company database
    }
  }
  if (db::TDatabase* company = db::Session().FindDatabase(GetDatabaseName())) return *company;
  throw EVyxError("Error in SQLUtils.getDatabase. Failed to find database component.");
}

namespace {
// Refuses to join a running transaction, so that a later commit or rollback cannot end work begun
// elsewhere. The connection is opened first because a transaction needs one.
void BeginTransactionOn(db::TDatabase& database) {
  if (database.InTransaction()) throw EVyxError("There is currently a pending transaction.");
  if (!database.Connected()) database.Open();
  database.StartTransaction();
}
}  // namespace

void BeginQueryTransaction(db::TCustomQuery* query) { BeginTransactionOn(getDatabase(query)); }

// Does nothing when no transaction is active, so it can follow code that may already have ended
// it.
void CommitQueryTransaction(db::TCustomQuery* query) {
  db::TDatabase& database = getDatabase(query);
  if (database.InTransaction()) database.Commit();
}

void RollbackQueryTransaction(db::TCustomQuery* query) {
  db::TDatabase& database = getDatabase(query);
  if (database.InTransaction()) database.Rollback();
}

// Posts the pending edit when post is true, otherwise deletes the current row, and commits that
// single change.
void ChangeRowInOwnTransaction(db::TCustomQuery& query, bool post) {
  try {
    BeginQueryTransaction(&query);
    if (post)
      query.Post();
    else
      query.Delete();
    CommitQueryTransaction(&query);
  } catch (...) {
    RollbackQueryTransaction(&query);
    throw;
  }
}

// Returns true only when it began the transaction. Hand that flag to CommitIfStarted or
// RollbackIfStarted: in nested calls the inner ones get false, so their commit does nothing and
// the outermost caller decides for all the work.
bool StartTransactionIfNone(db::TDatabase& database) {
  if (database.InTransaction()) return false;
  if (!database.Connected()) database.Open();
  database.StartTransaction();
  return true;
}

void CommitIfStarted(db::TDatabase& database, bool started) {
  if (started && database.InTransaction()) database.Commit();
}

void RollbackIfStarted(db::TDatabase& database, bool started) {
  if (started && database.InTransaction()) database.Rollback();
}

// Runs on the database directly and leaves the shared query alone. It starts no transaction
// itself; a caller that needs one must begin it beforehand.
int64_t ExecuteOnDatabase(const std::string& sql, db::TCustomQuery* query) {
  db::TDatabase& database = getDatabase(query);
  if (!database.Connected()) database.Open();
  return database.Execute(sql);
}

// Accepts an ASCII letter followed by letters, digits, "_" or "$", at most 63 characters in all.
// Such a name can stand in a statement without quotes. The explicit ranges keep the answer
// independent of the locale.
bool IsPlainIdentifier(const std::string& name) {
  if (name.empty() || name.size() > 63) return false;
  auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
  if (!letter(name[0])) return false;
  for (char c : name)
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '_' && c != '$') return false;
  return true;
}

bool SetTriggerActive(const std::string& tableName, const std::string& triggerName, bool active,
                      db::TCustomQuery* query) {
  // The system tables are read-only on Firebird 3, so the trigger is switched by ALTER TRIGGER; its name is
  // written into the statement only after it has been found in the catalogue and checked to be a plain name.
  db::TDatabase& database = getDatabase(query);
  // Stands before the try block so that the error for a pending transaction goes to the caller and
  // the rollback below cannot touch that transaction.
  BeginTransactionOn(database);
  bool result = false;
  try {
    db::TQuery check;
    // The check runs on the same database that will execute the ALTER, and on a query of its own,
    // so the shared query keeps its rows.
    check.SetDatabase(&database);
    check.SQL =
        "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = :TABLENAME AND "
        "RDB$TRIGGER_NAME = :TRIGGERNAME";
    check.ParamByName("TABLENAME").SetAsString(tableName);
    check.ParamByName("TRIGGERNAME").SetAsString(triggerName);
    check.Open();
    const bool found = !check.Eof();
    check.Close();
    if (!found) throw EVyxError("Trigger " + triggerName + " of table " + tableName + " was not found.");
    if (!IsPlainIdentifier(triggerName)) throw EVyxError("Trigger name " + triggerName + " is not a plain name.");
    // DDL takes no parameters, so the name has to be joined into the text, which is why both tests
    // above must come first.
    database.ExecuteImmediate("ALTER TRIGGER " + triggerName + (active ? " ACTIVE" : " INACTIVE"));
    result = true;
    database.Commit();
  } catch (const std::exception& e) {
    // Commit can still fail after result was set to true, so it is reset here. The error is shown
    // in a box and not rethrown; callers learn of the failure only from the false result.
    result = false;
    try {
      if (database.InTransaction()) database.Rollback();
    } catch (const std::exception&) {
      // the first error is the one to show
    }
    ShowErrorBox(e.what());
  }
  return result;
}

}  // namespace core
