#include "platform/db/table.h"

#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/statement.h"

namespace db {

using base::Variant;

namespace {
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

void CheckIdentifier(const std::string& name, const char* what) {
  bool ok = !name.empty();
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '$')) ok = false;
  if (!ok) throw EDatabaseError(std::string("Invalid ") + what + " name '" + name + "'");
}
}  // namespace

std::string TTable::StatementText() {
  std::string table = base::UpperCase(TableName);
  CheckIdentifier(table, "table");
  std::vector<std::string> index = SplitNames(IndexFieldNames);
  for (const auto& f : index) CheckIdentifier(f, "field");
  std::string sql = "SELECT * FROM " + table;
  if (!MasterFields.empty()) {
    std::vector<std::string> master = SplitNames(MasterFields);
    if (master.size() > index.size())
      throw EDatabaseError("MasterFields of " + TableName + " has more fields than IndexFieldNames");
    for (size_t i = 0; i < master.size(); ++i)
      sql += (i ? " AND " : " WHERE ") + index[i] + " = :MASTER_" + std::to_string(i);
  }
  for (size_t i = 0; i < index.size(); ++i) sql += (i ? ", " : " ORDER BY ") + index[i];
  return sql;
}

bool TTable::MasterValue(const std::string& param, Variant& out) {
  if (param.rfind("MASTER_", 0) != 0) return false;
  TDataSet* master = MasterDataSet();
  std::vector<std::string> fields = SplitNames(MasterFields);
  size_t i = static_cast<size_t>(std::stoi(param.substr(7)));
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
  for (; !q.Eof(); q.Next()) (q.Fields(1).AsInteger() == 0 ? inputs_ : outputs_).push_back(q.Fields(0).AsString());
  q.Close();
  TQuery exists;
  exists.SetDatabase(&Database());
  exists.SQL = "SELECT RDB$PROCEDURE_TYPE FROM RDB$PROCEDURES WHERE RDB$PROCEDURE_NAME = :P";
  exists.ParamByName("P").SetAsString(proc);
  exists.Open();
  if (exists.Eof()) throw EDatabaseError("Stored procedure " + proc + " not found");
  // Type 2 is executable only: it is run with EXECUTE PROCEDURE even when opened.
  selectable_ = exists.Fields(0).AsInteger() != 2;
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
  if (selectMode_ && selectable_) return "SELECT * FROM " + proc + (args.empty() ? "" : "(" + args + ")");
  return "EXECUTE PROCEDURE " + proc + (args.empty() ? "" : " " + args);
}

TParam& TStoredProc::ParamByName(const std::string& name) {
  ReadParams();
  SyncParams();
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
  selectMode_ = false;
  // The outputs of an executable procedure come back as a one-row result.
  Close();
  try {
    Open();
  } catch (...) {
    selectMode_ = true;
    throw;
  }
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
