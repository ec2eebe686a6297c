/*
 * Builds INSERT, SELECT, UPDATE and DELETE statements from columns and keys added one at a time,
 * and runs lists of finished statements in one transaction. For each column or key the maker keeps
 * a name, a literal and, where there is one, a plain value, in lists that share an index. Each
 * maker's Build lays out the text and asks a callback for the values: GetSQL answers with
 * literals, GetParamSQL with "?" while it collects the plain values. ExecuteMaker hands both forms
 * to the database layer.
 */
#include "core/data/sql/sql_statement_maker.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <string_view>

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/fields.h"
#include "platform/db/statement_cache.h"

namespace core {

using base::Trim;

// ---- TSQLStatementMaker

void TSQLStatementMaker::Reset() {
  TableName.clear();
  ClearColumns();
}

// Drops the keys as well but leaves TableName, so the maker can be filled again for the same
// table.
void TSQLStatementMaker::ClearColumns() {
  columnNames_.clear();
  columnValues_.clear();
  columnParams_.clear();
  ClearKeys();
}

void TSQLStatementMaker::ClearKeys() {
  keyNames_.clear();
  keyValues_.clear();
  keyParams_.clear();
}

// Called right after the literal of the column was added, when it was (a subclass may keep a column out).
void TSQLStatementMaker::SetLastParam(bool key, base::Variant value) {
  // Fills the newest entry of the chosen list. Entries that are left Empty mean that the literal
  // stays in the statement text, even in the parameter form.
  std::vector<base::Variant>& params = key ? keyParams_ : columnParams_;
  const size_t count = key ? keyNames_.size() : columnNames_.size();
  if (params.size() < count) params.resize(count);
  if (!params.empty()) params.back() = std::move(value);
}

// Reads digits into an integer mantissa and counts those after the point as the scale: "-12.50"
// gives 1250 with scale 2, hence -12.5. Returns false and leaves value alone when the text is not
// a number, as with "", "." or "1.2.3".
bool SqlLiteralNumber(std::string_view literal, double& value) {
  std::string_view t = literal;
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  bool negative = false;
  if (!t.empty() && (t.front() == '-' || t.front() == '+')) {
    negative = t.front() == '-';
    t.remove_prefix(1);
  }
  uint64_t mantissa = 0;
  int scale = 0, digits = 0;
  bool point = false, exponent = false, fits = true;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c >= '0' && c <= '9') {
      ++digits;
      if (point) ++scale;
      // Tests before multiplying, so the mantissa cannot pass INT64_MAX: 922337203685477580 still
      // takes a 7 but not an 8. After a misfit the scan goes on, because the remaining characters
      // must still be checked.
      if (mantissa > (static_cast<uint64_t>(INT64_MAX) - static_cast<uint64_t>(c - '0')) / 10) fits = false;
      else mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
    } else if (c == '.' && !point) {
      point = true;
    } else if ((c == 'e' || c == 'E') && digits > 0 && i + 1 < t.size()) {
      exponent = true;
      // Checks the rest of the text in one go: digits, with a sign allowed just after the e. The
      // outer loop then has nothing left to read.
      for (size_t j = i + 1; j < t.size(); ++j)
        if (!std::isdigit(static_cast<unsigned char>(t[j])) && !(j == i + 1 && (t[j] == '-' || t[j] == '+')))
          return false;
      break;
    } else {
      return false;
    }
  }
  if (digits == 0) return false;
  if (exponent || !fits) {
    // An approximate literal, or an exact one too long for 64 bits: the engine takes the nearest double.
    value = std::strtod(std::string(literal).c_str(), nullptr);
    return true;
  }
  // An exact literal: its digits as a 64-bit integer, made a double and divided by the power of ten.
  static const double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10,
                                   1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21,
                                   1e22, 1e23, 1e24, 1e25, 1e26, 1e27, 1e28, 1e29, 1e30, 1e31};
  // Powers of ten in steps of 32, combined with kPowers: scale 40 is 1 * 32 + 8, so the divisor is
  // 1e32 * 1e8.
  static const double kUpper[] = {1e0, 1e32, 1e64, 1e96, 1e128, 1e160, 1e192, 1e224, 1e256, 1e288};
  // Keeps the index into kUpper at 9 or below, its last entry.
  if (scale >= 320) return false;
  double v = static_cast<double>(static_cast<int64_t>(mantissa));
  if (scale > 0) v /= kUpper[scale >> 5] * kPowers[scale & 31];
  value = negative ? -v : v;
  return true;
}

namespace {

// A date and time as its literal keeps it: to the millisecond.
base::Variant DateTimeParam(base::TDateTime value) {
  const base::DayAndMs parts = base::SplitDateTime(value);
  return base::Variant(base::JoinDateTime(parts.day, parts.ms));
}

// The time of day is dropped, so the parameter carries the date alone.
base::Variant DateParam(base::TDateTime value) { return base::Variant(base::DateOf(value)); }

// What a numeric literal stands for, as the engine reads it (a whole number as itself); Empty when it is not a
// plain number.
base::Variant NumberParam(const std::string& literal) {
  const std::string text = Trim(literal);
  // At most 18 characters, sign included, always fit 64 bits, so stoll cannot overflow. "42"
  // becomes the integer 42, while "42.0" or a number of 19 digits goes on to SqlLiteralNumber and
  // becomes a double.
  bool whole = !text.empty() && text.size() <= 18;
  for (size_t i = 0; whole && i < text.size(); ++i)
    whole = std::isdigit(static_cast<unsigned char>(text[i])) || (i == 0 && text[i] == '-' && text.size() > 1);
  if (whole) return base::Variant(static_cast<int64_t>(std::stoll(text)));
  double value = 0;
  return SqlLiteralNumber(text, value) ? base::Variant(value) : base::Variant();
}

// The plain value of a field's literal, by the field's kind; Empty for kinds that stay in the text.
base::Variant FieldParam(const db::TField& field, const std::string& literal) {
  using db::TFieldType;
  // Dates are taken from the field itself, numbers from the literal, so that a bound number equals
  // the one the text form shows.
  switch (field.DataType()) {
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftLargeint:
    case TFieldType::ftFloat:
    case TFieldType::ftBCD:
    case TFieldType::ftCurrency: return NumberParam(literal);
    case TFieldType::ftDate: return DateParam(field.AsDateTime());
    case TFieldType::ftDateTime: return DateTimeParam(field.AsDateTime());
    default: return base::Variant();
  }
}

}  // namespace

// A key is NULL when it carries the marker, or when a caller gave the literal NULL itself: "K = NULL" would
// never match a row.
bool TSQLStatementMaker::IsNullKey(const std::string& literal) {
  // A key string with the text NULL is not caught here, since its literal carries quotes.
  return literal == SqlNullKeyMarker || base::SameText(Trim(literal), "NULL");
}

std::string TSQLStatementMaker::GetWhereClause() const {
  return WhereClause([this](bool, size_t i) { return keyValues_[i]; });
}

// Keys are joined with AND in the order they were added. A null key does not ask for a value, so
// it adds no "?" and no parameter. With no keys the result is empty, and an UPDATE or DELETE built
// on it covers every row.
std::string TSQLStatementMaker::WhereClause(const TValueText& value) const {
  const std::string sep = GetSeparator();
  std::string out;
  for (size_t i = 0; i < keyNames_.size(); ++i) {
    out += i == 0 ? " WHERE " : " AND ";
    if (IsNullKey(keyValues_[i])) out += keyNames_[i] + " IS NULL " + sep;
    else out += keyNames_[i] + " = " + value(true, i) + sep;
  }
  return out;
}

std::string TSQLStatementMaker::GetSQL() const {
  return Build([this](bool key, size_t i) { return key ? keyValues_[i] : columnValues_[i]; });
}

// Values are collected in the order Build asks for them, so a Build must ask once for each place
// it writes, from left to right. Setting A to 7 and a time column T for key ID 3 gives "?" for A,
// the literal for T and "?" for ID, with the values 7 and 3. A Null value is not Empty, so it is
// bound too.
std::string TSQLStatementMaker::GetParamSQL(std::vector<base::Variant>& values) const {
  values.clear();
  return Build([&](bool key, size_t i) {
    const std::vector<base::Variant>& params = key ? keyParams_ : columnParams_;
    if (i >= params.size() || params[i].IsEmpty()) return key ? keyValues_[i] : columnValues_[i];
    values.push_back(params[i]);
    return std::string("?");
  });
}

// The literal goes into the statement as it stands, so it may also be an expression such as "QTY +
// 1". The resize gives it an Empty plain value, which keeps it in the text unless SetLastParam
// follows.
void TSQLStatementMaker::AddValue(const std::string& column, const std::string& literal) {
  columnNames_.push_back(column);
  columnValues_.push_back(Trim(literal));
  columnParams_.resize(columnNames_.size());
}

void TSQLStatementMaker::AddNullValue(const std::string& column) {
  AddValue(column, "NULL");
  SetLastParam(false, base::Variant::Null());
}
void TSQLStatementMaker::AddCurrencyValue(const std::string& column, base::Currency value) {
  const std::string literal = SqlCurrency(value);
  AddValue(column, literal);
  // The plain value is read back from the literal, so both forms of the statement carry the same
  // number.
  SetLastParam(false, NumberParam(literal));
}
void TSQLStatementMaker::AddDateValue(const std::string& column, base::TDateTime value) {
  AddValue(column, SqlDate(value));
  SetLastParam(false, DateParam(value));
}
void TSQLStatementMaker::AddDateTimeValue(const std::string& column, base::TDateTime value) {
  AddValue(column, SqlDateTime(value));
  SetLastParam(false, DateTimeParam(value));
}
// An exact match with nullValue stores NULL; the literal and the parameter must agree on this, as
// in the other OrNull methods.
void TSQLStatementMaker::AddDateTimeOrNull(const std::string& column, base::TDateTime value,
                                           base::TDateTime nullValue) {
  AddValue(column, SqlDateTimeOrNull(value, nullValue));
  SetLastParam(false, value == nullValue ? base::Variant::Null() : DateTimeParam(value));
}
void TSQLStatementMaker::AddFloatValue(const std::string& column, double value) {
  const std::string literal = SqlFloat(value);
  AddValue(column, literal);
  SetLastParam(false, NumberParam(literal));
}
void TSQLStatementMaker::AddFloatOrNull(const std::string& column, double value, double nullValue) {
  const std::string literal = SqlFloatOrNull(value, nullValue);
  AddValue(column, literal);
  SetLastParam(false, value == nullValue ? base::Variant::Null() : NumberParam(literal));
}
void TSQLStatementMaker::AddFloatDecimals(const std::string& column, int decimals, double value) {
  const std::string literal = FormatFloatDecimals(value, decimals);
  AddValue(column, literal);
  // Binds the number as formatted, not value itself, so decimals beyond the requested count do not
  // reach the column through the parameter.
  SetLastParam(false, NumberParam(literal));
}
void TSQLStatementMaker::AddIntegerValue(const std::string& column, int32_t value) {
  AddValue(column, SqlInt(value));
  SetLastParam(false, base::Variant(value));
}
void TSQLStatementMaker::AddIntegerOrNull(const std::string& column, int32_t value, int32_t nullValue) {
  AddValue(column, SqlIntOrNull(value, nullValue));
  SetLastParam(false, value == nullValue ? base::Variant::Null() : base::Variant(value));
}
// Blanks at both ends are removed from the literal and the parameter alike; AddStringAsIs keeps
// them.
void TSQLStatementMaker::AddStringValue(const std::string& column, const std::string& text) {
  const std::string trimmed = Trim(text);
  AddValue(column, SqlStr(trimmed));
  SetLastParam(false, base::Variant(trimmed));
}
void TSQLStatementMaker::AddStringOrNull(const std::string& column, const std::string& text) {
  // Trimmed before the test, so a text of blanks alone is stored as NULL.
  const std::string trimmed = Trim(text);
  AddValue(column, SqlStrOrNull(trimmed));
  SetLastParam(false, trimmed.empty() ? base::Variant::Null() : base::Variant(trimmed));
}
// The trimming in AddValue works outside the quotes of the literal, so the blanks of the text
// survive in both forms.
void TSQLStatementMaker::AddStringAsIs(const std::string& column, const std::string& text) {
  AddValue(column, SqlStr(text));
  SetLastParam(false, base::Variant(text));
}
// Sets no plain value, so the time stays a literal in the parameter form as well.
void TSQLStatementMaker::AddTimeValue(const std::string& column, base::TDateTime value) {
  AddValue(column, SqlTime(value));
}
void TSQLStatementMaker::AddBooleanValue(const std::string& column, bool value) {
  AddValue(column, SqlBool(value));
  SetLastParam(false, base::Variant(std::string(value ? "T" : "F")));
}
void TSQLStatementMaker::AddActiveFlagValue(const std::string& column, bool value) {
  AddValue(column, SqlActiveFlag(value));
  SetLastParam(false, base::Variant(std::string(value ? "A" : "I")));
}

// A null pointer adds no column, while a field that holds NULL adds the column with NULL. Text
// fields take the trimming path of AddStringValue; the other kinds go through their literal, and
// FieldParam decides whether a parameter can replace it.
void TSQLStatementMaker::AddFieldValue(const std::string& column, const db::TField* field) {
  using db::TFieldType;
  if (!field) return;
  if (field->IsNull()) return AddNullValue(column);
  if (field->DataType() == TFieldType::ftString || field->DataType() == TFieldType::ftMemo)
    return AddStringValue(column, field->AsString());
  std::string literal;
  // A type without a literal form (a blob) is quoted: its content must never become SQL.
  if (!FieldToSqlLiteral(field, literal)) literal = SqlStr(field->AsString());
  AddValue(column, literal);
  SetLastParam(false, FieldParam(*field, literal));
}

// Sends each variant type to the method for its kind, so the literal and the parameter follow the
// same rules as a direct call. Empty is stored as NULL, and a date keeps its time of day.
void TSQLStatementMaker::AddVariantValue(const std::string& column, const base::Variant& value) {
  using base::VarType;
  switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null: return AddNullValue(column);
    case VarType::Integer: return AddIntegerValue(column, value.AsInteger());
    case VarType::Double: return AddFloatValue(column, value.AsFloat());
    case VarType::Currency: return AddCurrencyValue(column, value.AsCurrency());
    case VarType::Date: return AddDateTimeValue(column, value.AsDateTime());
    case VarType::String: return AddStringValue(column, value.AsString());
    case VarType::Boolean: return AddBooleanValue(column, value.AsBoolean());
    default: {  // a 64-bit integer: its digits
      const std::string literal = value.AsString();
      AddValue(column, literal);
      SetLastParam(false, NumberParam(literal));
    }
  }
}

// Unlike AddValue this does not trim: the null marker is compared character by character in
// IsNullKey.
void TSQLStatementMaker::AddKeyValue(const std::string& column, const std::string& literal) {
  keyNames_.push_back(column);
  keyValues_.push_back(literal);
  keyParams_.resize(keyNames_.size());
}

void TSQLStatementMaker::AddKeyCurrency(const std::string& column, base::Currency value) {
  const std::string literal = SqlCurrency(value);
  AddKeyValue(column, literal);
  SetLastParam(true, NumberParam(literal));
}
void TSQLStatementMaker::AddKeyDate(const std::string& column, base::TDateTime value) {
  AddKeyValue(column, SqlDate(value));
  SetLastParam(true, DateParam(value));
}
void TSQLStatementMaker::AddKeyDateTime(const std::string& column, base::TDateTime value) {
  AddKeyValue(column, SqlDateTime(value));
  SetLastParam(true, DateTimeParam(value));
}
void TSQLStatementMaker::AddKeyFloat(const std::string& column, double value) {
  const std::string literal = SqlFloat(value);
  AddKeyValue(column, literal);
  SetLastParam(true, NumberParam(literal));
}
void TSQLStatementMaker::AddKeyInteger(const std::string& column, int32_t value) {
  AddKeyValue(column, SqlInt(value));
  SetLastParam(true, base::Variant(value));
}
// The text is compared with its blanks, whereas AddStringValue trims what it stores.
void TSQLStatementMaker::AddKeyString(const std::string& column, const std::string& text) {
  AddKeyValue(column, SqlStr(text));
  SetLastParam(true, base::Variant(text));
}
// As with AddTimeValue, the key stays a literal in both forms.
void TSQLStatementMaker::AddKeyTime(const std::string& column, base::TDateTime value) {
  AddKeyValue(column, SqlTime(value));
}
void TSQLStatementMaker::AddKeyBoolean(const std::string& column, bool value) {
  AddKeyValue(column, SqlBool(value));
  SetLastParam(true, base::Variant(std::string(value ? "T" : "F")));
}

// Empty and Null both become the marker, which WhereClause turns into IS NULL and the INSERT into
// NULL.
void TSQLStatementMaker::AddKeyVariant(const std::string& column, const base::Variant& value) {
  using base::VarType;
  switch (value.Type()) {
    case VarType::Empty:
    case VarType::Null: return AddKeyValue(column, SqlNullKeyMarker);
    case VarType::Integer: return AddKeyInteger(column, value.AsInteger());
    case VarType::Double: return AddKeyFloat(column, value.AsFloat());
    case VarType::Currency: return AddKeyCurrency(column, value.AsCurrency());
    case VarType::Date: return AddKeyDateTime(column, value.AsDateTime());
    case VarType::String: return AddKeyString(column, value.AsString());
    case VarType::Boolean: return AddKeyBoolean(column, value.AsBoolean());
    default: {  // a 64-bit integer: its digits
      const std::string literal = value.AsString();
      AddKeyValue(column, literal);
      SetLastParam(true, NumberParam(literal));
    }
  }
}

// A null pointer adds no key, so the WHERE clause then rests on the other keys alone.
void TSQLStatementMaker::AddKeyField(const std::string& column, const db::TField* field) {
  if (!field) return;
  // A null key is IS NULL: the literal of an empty value ('' or 0) would select other rows.
  if (field->IsNull()) return AddKeyValue(column, SqlNullKeyMarker);
  std::string literal;
  // When the field type has no literal form, its text is quoted and, unless it is a text field,
  // stays in the statement without a parameter.
  const bool plain = FieldToSqlLiteral(field, literal);
  if (!plain) literal = SqlStr(field->AsString());
  AddKeyValue(column, literal);
  using db::TFieldType;
  if (field->DataType() == TFieldType::ftString || field->DataType() == TFieldType::ftMemo)
    SetLastParam(true, base::Variant(field->AsString()));
  else if (plain)
    SetLastParam(true, FieldParam(*field, literal));
}

// ---- The four makers

std::string TSQLInsertMaker::Build(const TValueText& value) const {
  // Keys are written as ordinary columns ahead of the others, in both lists, so names and values
  // pair up by position. With a blank as separator, key ID 5 and column NAME 'A' give "INSERT INTO
  // T ( ID, NAME ) VALUES ( 5, 'A')".
  const std::string sep = GetSeparator();
  std::string names, values;
  int n = 0;
  auto addName = [&](const std::string& name) { names += (n++ ? "," : "") + sep + name; };
  for (const std::string& k : KeyNames()) addName(k);
  for (const std::string& c : ColumnNames()) addName(c);
  n = 0;
  auto addValue = [&](const std::string& text) { values += (n++ ? "," : "") + sep + text; };
  // The marker is not SQL, so a null key is written as NULL here, without asking for a value.
  for (size_t i = 0; i < KeyValues().size(); ++i) addValue(IsNullKey(KeyValues()[i]) ? "NULL" : value(true, i));
  for (size_t i = 0; i < ColumnValues().size(); ++i) addValue(value(false, i));
  return "INSERT INTO " + TableName + " (" + names + sep + ") VALUES (" + values + ")";
}

std::string TSQLSelectMaker::Build(const TValueText& value) const {
  // The column names form the select list and their values are ignored; values are asked for by
  // the WHERE clause alone.
  const std::string sep = GetSeparator();
  std::string sql = "SELECT ";
  const auto& names = ColumnNames();
  for (size_t i = 0; i < names.size(); ++i) sql += names[i] + (i + 1 < names.size() ? ", " : "") + sep;
  return sql + " FROM " + TableName + sep + WhereClause(value);
}

std::string TSQLUpdateMaker::Build(const TValueText& value) const {
  // The SET values are asked for before those of the WHERE clause, matching the order of the
  // placeholders. Keys appear in the condition but are not assigned.
  const std::string sep = GetSeparator();
  std::string sql = "UPDATE " + TableName + " SET" + sep;
  const auto& names = ColumnNames();
  for (size_t i = 0; i < names.size(); ++i)
    sql += names[i] + " = " + value(false, i) + (i + 1 < names.size() ? ", " : "") + sep;
  return sql + WhereClause(value);
}

std::string TSQLDeleteMaker::Build(const TValueText& value) const {
  // Columns that were added have no effect here; the keys alone choose the rows.
  return "DELETE FROM " + TableName + GetSeparator() + WhereClause(value);
}

int64_t ExecuteMaker(db::TDatabase& database, const TSQLStatementMaker& maker) {
  // The statement is built twice from the same lists: once with placeholders and their values,
  // once with every value as a literal.
  std::vector<base::Variant> values;
  const std::string sql = maker.GetParamSQL(values);
  return db::ExecuteAsPrepared(database, sql, values, maker.GetSQL());
}

// ---- TDmlParams, TDmlList

TDmlParams& TDmlParams::Set(const std::string& name, const base::Variant& value) {
  // A second Set of the same name replaces the value instead of adding another parameter.
  // Returning the object lets calls be chained.
  db::TParam* p = Params.FindParam(name);
  if (!p) p = &Params.Add(name);
  p->Value = value;
  return *this;
}

TDmlList::~TDmlList() = default;

db::TQuery& TDmlList::GetQuery() {
  // Made on first use and kept for later runs; a caller that passes its own query to Execute does
  // not need it.
  if (!query_) {
    query_ = std::make_unique<db::TQuery>("DmlListQuery");
    query_->DatabaseName = GetDatabaseName();
  }
  return *query_;
}

// Runs the statements in list order as one unit: an exception from any of them, or from the
// commit, rolls back and is passed on to the caller. An empty list returns before a transaction
// begins.
void TDmlList::Execute(db::TQuery* query) {
  if (Count() == 0) return;
  db::TQuery& q = query ? *query : GetQuery();
  BeginQueryTransaction(&q);
  try {
    for (int i = 0; i < Count(); ++i) {
      q.Close();
      q.SQL = Strings(i);
      q.Prepare();
      // No value of an earlier statement may carry over to this one.
      for (int p = 0; p < q.Params.Count(); ++p) q.Params[p].Clear();
      // An entry without a TDmlParams object yields null here, and its statement runs with the
      // cleared parameters. Values are matched by name, so their order in the object does not
      // matter.
      if (const auto* params = dynamic_cast<const TDmlParams*>(Objects(i))) {
        for (int p = 0; p < params->Params.Count(); ++p) {
          const db::TParam& from = params->Params[p];
          db::TParam& to = q.ParamByName(from.Name);
          to.Value = from.Value;
          to.DataType = from.DataType;
        }
      }
      q.ExecSQL();
    }
    CommitQueryTransaction(&q);
  } catch (...) {
    RollbackQueryTransaction(&q);
    throw;
  }
}

}  // namespace core
