#include "core/data/sql/sql_statement_maker.h"

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/fields.h"

namespace core {

using base::Trim;

// ---- TSQLStatementMaker

void TSQLStatementMaker::Reset() {
  TableName.clear();
  ClearColumns();
}

void TSQLStatementMaker::ClearColumns() {
  columnNames_.clear();
  columnValues_.clear();
  ClearKeys();
}

void TSQLStatementMaker::ClearKeys() {
  keyNames_.clear();
  keyValues_.clear();
}

// A key is NULL when it carries the marker, or when a caller gave the literal NULL itself: "K = NULL" would
// never match a row.
bool TSQLStatementMaker::IsNullKey(const std::string& literal) {
  return literal == SqlNullKeyMarker || base::SameText(Trim(literal), "NULL");
}

std::string TSQLStatementMaker::GetWhereClause() const {
  const std::string sep = GetSeparator();
  std::string out;
  for (size_t i = 0; i < keyNames_.size(); ++i) {
    out += i == 0 ? " WHERE " : " AND ";
    if (IsNullKey(keyValues_[i])) out += keyNames_[i] + " IS NULL " + sep;
    else out += keyNames_[i] + " = " + keyValues_[i] + sep;
  }
  return out;
}

void TSQLStatementMaker::AddValue(const std::string& column, const std::string& literal) {
  columnNames_.push_back(column);
  columnValues_.push_back(Trim(literal));
}

void TSQLStatementMaker::AddNullValue(const std::string& column) { AddValue(column, "NULL"); }
void TSQLStatementMaker::AddCurrencyValue(const std::string& column, base::Currency value) {
  AddValue(column, SqlCurrency(value));
}
void TSQLStatementMaker::AddDateValue(const std::string& column, base::TDateTime value) {
  AddValue(column, SqlDate(value));
}
void TSQLStatementMaker::AddDateTimeValue(const std::string& column, base::TDateTime value) {
  AddValue(column, SqlDateTime(value));
}
void TSQLStatementMaker::AddDateTimeOrNull(const std::string& column, base::TDateTime value,
                                           base::TDateTime nullValue) {
  AddValue(column, SqlDateTimeOrNull(value, nullValue));
}
void TSQLStatementMaker::AddFloatValue(const std::string& column, double value) { AddValue(column, SqlFloat(value)); }
void TSQLStatementMaker::AddFloatOrNull(const std::string& column, double value, double nullValue) {
  AddValue(column, SqlFloatOrNull(value, nullValue));
}
void TSQLStatementMaker::AddFloatDecimals(const std::string& column, int decimals, double value) {
  AddValue(column, FormatFloatDecimals(value, decimals));
}
void TSQLStatementMaker::AddIntegerValue(const std::string& column, int32_t value) { AddValue(column, SqlInt(value)); }
void TSQLStatementMaker::AddIntegerOrNull(const std::string& column, int32_t value, int32_t nullValue) {
  AddValue(column, SqlIntOrNull(value, nullValue));
}
void TSQLStatementMaker::AddStringValue(const std::string& column, const std::string& text) {
  AddValue(column, SqlStr(Trim(text)));
}
void TSQLStatementMaker::AddStringOrNull(const std::string& column, const std::string& text) {
  AddValue(column, SqlStrOrNull(Trim(text)));
}
void TSQLStatementMaker::AddTimeValue(const std::string& column, base::TDateTime value) {
  AddValue(column, SqlTime(value));
}
void TSQLStatementMaker::AddBooleanValue(const std::string& column, bool value) { AddValue(column, SqlBool(value)); }
void TSQLStatementMaker::AddActiveFlagValue(const std::string& column, bool value) {
  AddValue(column, SqlActiveFlag(value));
}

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
}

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
    default: return AddValue(column, value.AsString());  // a 64-bit integer: its digits
  }
}

void TSQLStatementMaker::AddKeyValue(const std::string& column, const std::string& literal) {
  keyNames_.push_back(column);
  keyValues_.push_back(literal);
}

void TSQLStatementMaker::AddKeyCurrency(const std::string& column, base::Currency value) {
  AddKeyValue(column, SqlCurrency(value));
}
void TSQLStatementMaker::AddKeyDate(const std::string& column, base::TDateTime value) {
  AddKeyValue(column, SqlDate(value));
}
void TSQLStatementMaker::AddKeyDateTime(const std::string& column, base::TDateTime value) {
  AddKeyValue(column, SqlDateTime(value));
}
void TSQLStatementMaker::AddKeyFloat(const std::string& column, double value) { AddKeyValue(column, SqlFloat(value)); }
void TSQLStatementMaker::AddKeyInteger(const std::string& column, int32_t value) { AddKeyValue(column, SqlInt(value)); }
void TSQLStatementMaker::AddKeyString(const std::string& column, const std::string& text) {
  AddKeyValue(column, SqlStr(text));
}
void TSQLStatementMaker::AddKeyTime(const std::string& column, base::TDateTime value) {
  AddKeyValue(column, SqlTime(value));
}
void TSQLStatementMaker::AddKeyBoolean(const std::string& column, bool value) { AddKeyValue(column, SqlBool(value)); }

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
    default: return AddKeyValue(column, value.AsString());  // a 64-bit integer: its digits
  }
}

void TSQLStatementMaker::AddKeyField(const std::string& column, const db::TField* field) {
  if (!field) return;
  // A null key is IS NULL: the literal of an empty value ('' or 0) would select other rows.
  if (field->IsNull()) return AddKeyValue(column, SqlNullKeyMarker);
  std::string literal;
  if (!FieldToSqlLiteral(field, literal)) literal = SqlStr(field->AsString());
  AddKeyValue(column, literal);
}

// ---- The four makers

std::string TSQLInsertMaker::GetSQL() const {
  const std::string sep = GetSeparator();
  std::string names, values;
  int n = 0;
  auto addName = [&](const std::string& name) { names += (n++ ? "," : "") + sep + name; };
  for (const std::string& k : KeyNames()) addName(k);
  for (const std::string& c : ColumnNames()) addName(c);
  n = 0;
  auto addValue = [&](const std::string& value) { values += (n++ ? "," : "") + sep + value; };
  for (const std::string& v : KeyValues()) addValue(IsNullKey(v) ? "NULL" : v);
  for (const std::string& v : ColumnValues()) addValue(v);
  return "INSERT INTO " + TableName + " (" + names + sep + ") VALUES (" + values + ")";
}

std::string TSQLSelectMaker::GetSQL() const {
  const std::string sep = GetSeparator();
  std::string sql = "SELECT ";
  const auto& names = ColumnNames();
  for (size_t i = 0; i < names.size(); ++i) sql += names[i] + (i + 1 < names.size() ? ", " : "") + sep;
  return sql + " FROM " + TableName + sep + GetWhereClause();
}

std::string TSQLUpdateMaker::GetSQL() const {
  const std::string sep = GetSeparator();
  std::string sql = "UPDATE " + TableName + " SET" + sep;
  const auto& names = ColumnNames();
  const auto& values = ColumnValues();
  for (size_t i = 0; i < names.size(); ++i)
    sql += names[i] + " = " + values[i] + (i + 1 < names.size() ? ", " : "") + sep;
  return sql + GetWhereClause();
}

std::string TSQLDeleteMaker::GetSQL() const { return "DELETE FROM " + TableName + GetSeparator() + GetWhereClause(); }

// ---- TDmlParams, TDmlList

TDmlParams& TDmlParams::Set(const std::string& name, const base::Variant& value) {
  db::TParam* p = Params.FindParam(name);
  if (!p) p = &Params.Add(name);
  p->Value = value;
  return *this;
}

TDmlList::~TDmlList() = default;

db::TQuery& TDmlList::GetQuery() {
  if (!query_) {
    query_ = std::make_unique<db::TQuery>("DmlListQuery");
    query_->DatabaseName = GetDatabaseName();
  }
  return *query_;
}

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
