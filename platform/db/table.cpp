/*
 * Writes the SELECT for a table and the call for a stored procedure, and moves through a table by
 * key. TTable turns its index into ORDER BY and its master link into :MASTER_n parameters, whose
 * values MasterValue supplies. A key search goes in steps: SetKey or EditKey enters key state,
 * SetKeyValue fills key_, and GotoKey or GotoNearest leaves the state and moves. TStoredProc first
 * reads its parameter names from the system tables, and its statement text and ExecProc depend on
 * them. Table, index field and procedure names become part of the SQL text, where no parameter can
 * stand, so they are checked as identifiers.
 */
#include "platform/db/table.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace db {

using base::Variant;

namespace {
// "a; b;;" gives A and B: names are trimmed and upper-cased, and blank pieces are dropped.
std::vector<std::string> SplitNames(const std::string& names) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= names.size()) {
    size_t end = names.find(';', start);
    if (end == std::string::npos) end = names.size();
    std::string n = base::Trim(names.substr(start, end - start));
    if (!n.empty()) out.push_back(base::UpperCase(n));
    start = end + 1;
  }
  return out;
}

// Letters, digits, '_' and '$' pass; an empty name, or one that would need quoting because of a
// blank, raises.
void CheckIdentifier(const std::string& name, const char* what) {
  bool ok = !name.empty();
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) ok = false;
  if (!ok) throw EDatabaseError(std::string("Invalid ") + what + " name '" + name + "'");
}
}  // namespace

const TTable::IndexSegments& TTable::ResolvedIndex() {
  const std::string name = base::UpperCase(base::Trim(indexName_));
  const std::string table = base::UpperCase(TableName);
  // The answer is kept under TABLE.INDEX, so changing either name leads to a new query.
  if (resolvedFor_ == table + "." + name) return resolved_;
  TQuery q;
  q.SetDatabase(&Database());
  q.SQL = "SELECT TRIM(S.RDB$FIELD_NAME), COALESCE(I.RDB$INDEX_TYPE, 0) FROM RDB$INDICES I "
          "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
          "WHERE I.RDB$INDEX_NAME = :N AND I.RDB$RELATION_NAME = :T ORDER BY S.RDB$FIELD_POSITION";
  q.ParamByName("N").SetAsString(name);
  q.ParamByName("T").SetAsString(table);
  IndexSegments found;
  // Each segment row repeats the type of the one index, so it does not matter which row sets
  // descending last.
  for (q.Open(); !q.Eof(); q.Next()) {
    found.fields.push_back(q.Fields(0).AsString());
    found.descending = q.Fields(1).AsInteger() == 1;
  }
  // Raised before anything is stored, so an index that was not found is looked up again next time.
  if (found.fields.empty()) throw EDatabaseError("Index '" + indexName_ + "' not found for table " + TableName);
  resolved_ = found;
  resolvedFor_ = table + "." + name;
  return resolved_;
}

std::vector<std::string> TTable::IndexFields() {
  // A named index takes precedence over IndexFieldNames.
  if (!base::Trim(indexName_).empty()) return ResolvedIndex().fields;
  return SplitNames(IndexFieldNames);
}

void TTable::SetIndexName(const std::string& name) {
  // A name that differs only in case or surrounding blanks means the same order, so the rows are
  // not reopened.
  if (base::SameText(base::Trim(name), base::Trim(indexName_))) {
    indexName_ = name;
    return;
  }
  if (!Active()) {
    indexName_ = name;
    return;
  }
  CheckBrowseMode();
  // The row is found again after the rows come back in the other order.
  std::string keyNames;
  std::vector<Variant> keyValues;
  // Key fields that the dataset does not have are left out; if none remain, the row is not
  // searched for again.
  if (!IsEmpty())
    for (const std::string& k : KeyFieldNames())
      if (TField* f = FindField(k)) {
        keyNames += (keyNames.empty() ? "" : ";") + f->FieldName;
        keyValues.push_back(f->Value());
      }
  const std::string previous = indexName_;
  // Set before Open, because StatementText builds the ORDER BY from it.
  indexName_ = name;
  Close();
  try {
    Open();
  } catch (...) {
    // An index the table does not have leaves it open in the order it had.
    indexName_ = previous;
    Open();
    if (!keyValues.empty()) Locate(keyNames, keyValues);
    throw;
  }
  if (!keyValues.empty()) Locate(keyNames, keyValues);
}

void TTable::CheckKeyState(const char* operation) const {
  if (!keyState_) throw EDatabaseError(std::string(operation) + ": the table " + TableName + " is not in key state");
}

void TTable::SetKey() {
  if (!Active()) throw EDatabaseError("Cannot perform this operation on a closed dataset (" + TableName + ")");
  CheckBrowseMode();
  key_.clear();
  keyState_ = true;
}

void TTable::EditKey() {
  if (!keyState_) {
    // SetKey empties key_, so the earlier values are saved and put back. If SetKey raises on a
    // closed table, key_ is still whole. In key state already, there is nothing to do.
    std::vector<std::pair<std::string, Variant>> kept = key_;
    SetKey();
    key_ = std::move(kept);
  }
}

void TTable::SetKeyValue(const std::string& fieldName, const Variant& value) {
  CheckKeyState("SetKeyValue");
  FieldByName(fieldName);  // an unknown field raises here
  // A field set twice keeps one entry with the newer value, at the place where it was first set;
  // GotoNearest may compare in that order.
  for (auto& k : key_)
    if (base::SameText(k.first, fieldName)) {
      k.second = value;
      return;
    }
  key_.emplace_back(fieldName, value);
}

bool TTable::GotoKey() {
  CheckKeyState("GotoKey");
  // Key state ends even when nothing is found, but key_ keeps its values for a later EditKey.
  keyState_ = false;
  if (key_.empty()) return false;
  std::string names;
  std::vector<Variant> values;
  for (const auto& [name, value] : key_) {
    // Names and values are built in step: CODE = 5 and YEAR = 2020 become "CODE;YEAR" with the
    // values 5, 2020.
    names += (names.empty() ? "" : ";") + name;
    values.push_back(value);
  }
  return Locate(names, values);
}

namespace {
// The order the server gives the rows: nulls first (a null text as an empty one), text by its bytes (the
// database's binary collation).
int CompareKeyValue(const TField& field, const Variant& have, const Variant& want) {
  const TFieldType type = field.DataType();
  if (type == TFieldType::ftString || type == TFieldType::ftMemo || type == TFieldType::ftBlob) {
    const std::string a = have.IsNullOrEmpty() ? std::string() : have.AsString();
    const std::string b = want.IsNullOrEmpty() ? std::string() : want.AsString();
    // std::string compares its characters as unsigned bytes, so a UTF-8 "é" (C3 A9) comes after
    // "z" (7A).
    const int c = a.compare(b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
  }
  const bool haveNull = have.IsNullOrEmpty(), wantNull = want.IsNullOrEmpty();
  // Two nulls are equal; otherwise the null one comes first.
  if (haveNull || wantNull) return haveNull == wantNull ? 0 : (haveNull ? -1 : 1);
  switch (type) {
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime: {
      const double a = have.AsDateTime().value, b = want.AsDateTime().value;
      return a < b ? -1 : (a > b ? 1 : 0);
    }
    default: {
      const double a = have.AsFloat(), b = want.AsFloat();
      return a < b ? -1 : (a > b ? 1 : 0);
    }
  }
}
}  // namespace

void TTable::GotoNearest() {
  CheckKeyState("GotoNearest");
  keyState_ = false;
  // The key's leading index fields decide; a key on fields outside the index compares those in the key's order.
  std::vector<std::pair<TField*, Variant>> keys;
  bool descending = false;
  std::vector<std::string> index = IndexFields();
  if (!base::Trim(indexName_).empty()) descending = ResolvedIndex().descending;
  // Stops at the first index field that the key lacks: with index A;B;C and a key on A and C, only
  // A is compared.
  for (const std::string& f : index) {
    auto it = std::find_if(key_.begin(), key_.end(), [&](const auto& k) { return base::SameText(k.first, f); });
    if (it == key_.end()) break;
    keys.emplace_back(&FieldByName(f), it->second);
  }
  if (keys.empty()) {
    // These fields are not the leading ones of the index, so its direction does not apply to them.
    descending = false;
    for (const auto& [name, value] : key_) keys.emplace_back(&FieldByName(name), value);
  }
  if (keys.empty()) {
    First();
    return;
  }
  // Walks from the first row to the first one that does not come before the key. For rows 10, 20,
  // 30 and a key of 15 it stops at row 1, record number 2. For a descending 30, 20, 10 the sign is
  // turned, and it stops at 10, record number 3.
  for (int row = 0; FetchTo(row); ++row) {
    int c = 0;
    for (size_t i = 0; i < keys.size() && c == 0; ++i) c = CompareKeyValue(*keys[i].first, ValueAt(row, *keys[i].first), keys[i].second);
    if (descending) c = -c;
    if (c >= 0) {
      SetRecNo(row + 1);
      return;
    }
  }
  // Every row comes before the key, so the last one is the nearest.
  Last();
}

std::string TTable::StatementText() {
  std::string table = base::UpperCase(TableName);
  CheckIdentifier(table, "table");
  std::vector<std::string> index = IndexFields();
  for (const auto& f : index) CheckIdentifier(f, "field");
  const bool descending = !base::Trim(indexName_).empty() && ResolvedIndex().descending;
  // With table T, IndexFieldNames "PARENT;NAME" and MasterFields "ID" the text becomes SELECT *
  // FROM T WHERE PARENT = :MASTER_0 ORDER BY PARENT, NAME.
  std::string sql = "SELECT * FROM " + table;
  if (!MasterFields.empty()) {
    std::vector<std::string> master = SplitNames(MasterFields);
    // Master fields pair with index fields by position, so each needs a partner; index fields left
    // over only sort.
    if (master.size() > index.size())
      throw EDatabaseError("MasterFields of " + TableName + " has more fields than IndexFieldNames");
    for (size_t i = 0; i < master.size(); ++i)
      sql += (i ? " AND " : " WHERE ") + index[i] + " = :MASTER_" + std::to_string(i);
  }
  // A Firebird index has one direction for all its segments, so DESC goes on every field.
  for (size_t i = 0; i < index.size(); ++i) sql += (i ? ", " : " ORDER BY ") + index[i] + (descending ? " DESC" : "");
  return sql;
}

bool TTable::MasterValue(const std::string& param, Variant& out) {
  // False leaves the parameter to the caller; true means that out has been set.
  if (param.rfind("MASTER_", 0) != 0) return false;
  TDataSet* master = MasterDataSet();
  std::vector<std::string> fields = SplitNames(MasterFields);
  size_t i = static_cast<size_t>(std::stoi(param.substr(7)));
  // Without an open master the value is null, and since "= NULL" is true for no row, the detail
  // shows none.
  if (!master || !master->Active() || i >= fields.size()) {
    out = Variant::Null();
    return true;
  }
  out = master->FieldByName(fields[i]).Value();
  return true;
}

// ---- TStoredProc ------------------------------------------------------------------------------

void TStoredProc::ReadParams() {
  std::string proc = base::UpperCase(StoredProcName);
  CheckIdentifier(proc, "procedure");
  if (readFor_ == proc) return;
  TQuery q;
  q.SetDatabase(&Database());
  q.SQL = "SELECT TRIM(RDB$PARAMETER_NAME), RDB$PARAMETER_TYPE FROM RDB$PROCEDURE_PARAMETERS "
          "WHERE RDB$PROCEDURE_NAME = :P ORDER BY RDB$PARAMETER_TYPE, RDB$PARAMETER_NUMBER";
  q.ParamByName("P").SetAsString(proc);
  q.Open();
  inputs_.clear();
  outputs_.clear();
  // Type 0 is an input, the rest are outputs. Sorting by parameter number keeps the declared
  // order, which the call in StatementText needs because it passes arguments by position.
  for (; !q.Eof(); q.Next()) (q.Fields(1).AsInteger() == 0 ? inputs_ : outputs_).push_back(q.Fields(0).AsString());
  q.Close();
  // A procedure without parameters gives no rows above, so whether it exists has to be asked
  // separately.
  TQuery exists;
  exists.SetDatabase(&Database());
  exists.SQL = "SELECT RDB$PROCEDURE_TYPE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :P";
  exists.ParamByName("P").SetAsString(proc);
  exists.Open();
  if (exists.Eof()) throw EDatabaseError("Stored procedure " + proc + " not found");
  // Type 2 is executable only: it is run with EXECUTE PROCEDURE even when opened.
  selectable_ = exists.Fields(0).AsInteger() != 2;
  // Stored only once the procedure is known to exist, so a failed lookup is not remembered.
  readFor_ = proc;
  // Outputs are parameters too, so callers read them by name after ExecProc.
  SyncParams();
  for (const auto& o : outputs_)
    if (!Params.FindParam(o)) Params.Add(o);
}

std::string TStoredProc::StatementText() {
  ReadParams();
  std::string args;
  for (size_t i = 0; i < inputs_.size(); ++i) args += (i ? ", :" : ":") + inputs_[i];
  std::string proc = base::UpperCase(StoredProcName);
  // For inputs A and B this gives SELECT * FROM P(:A, :B); the other form is EXECUTE PROCEDURE P
  // :A, :B, without brackets.
  if (selectMode_ && selectable_) return "SELECT * FROM " + proc + (args.empty() ? "" : "(" + args + ")");
  return "EXECUTE PROCEDURE " + proc + (args.empty() ? "" : " " + args);
}

TParam& TStoredProc::ParamByName(const std::string& name) {
  ReadParams();
  SyncParams();
  // An output missing from Params is added when asked for; a name that is neither goes on to
  // Params.ParamByName.
  if (TParam* p = Params.FindParam(name)) return *p;
  for (const auto& o : outputs_)
    if (base::SameText(o, name)) return Params.Add(o);
  return Params.ParamByName(name);
}

void TStoredProc::Prepare() {
  ReadParams();
  TCustomQuery::Prepare();
}

void TStoredProc::ExecProc() {
  ReadParams();
  if (outputs_.empty()) {
    ExecSQL();
    return;
  }
  // Makes StatementText write EXECUTE PROCEDURE even for a selectable procedure. It is set back on
  // the failing path as well, or a later Open would no longer select.
  selectMode_ = false;
  // The outputs of an executable procedure come back as a one-row result.
  Close();
  try {
    Open();
  } catch (...) {
    selectMode_ = true;
    throw;
  }
  // The values are copied while the result is open, and reach the parameters only after Close; an
  // output without a field gives null.
  std::vector<Variant> values;
  for (const auto& o : outputs_) {
    TField* f = FindField(o);
    values.push_back(f ? f->Value() : Variant::Null());
  }
  Close();
  selectMode_ = true;
  for (size_t i = 0; i < outputs_.size(); ++i) ParamByName(outputs_[i]).Value = values[i];
}

}  // namespace db
