/*
 * Runs SQL text through reused query objects and copies rows between datasets. Reads borrow a
 * closed query from the pool; being open is the only mark of being in use, so the helpers that
 * read one value close their query before returning, while OpenSql leaves it open for the caller.
 * Statements run by ExecSQLWithParams share one separate query, whose parameter values are wiped
 * after each run. The dataset copies are static and match fields by name.
 */
#include "core/data/modules/vyx_dm.h"

#include "core/data/tables/dataset_utils.h"
#include "core/data/sql/sql_utils.h"

namespace core {

namespace {
// Re-enables a dataset's controls on every way out.
struct ControlsOff {
  explicit ControlsOff(db::TDataSet& d) : dataSet(d) { dataSet.DisableControls(); }
  ~ControlsOff() { dataSet.EnableControls(); }
  db::TDataSet& dataSet;
};
}  // namespace

TDMVyx::TDMVyx() : spZNum2("spZNum2"), statementQuery_("StatementQuery") {
  spZNum2.StoredProcName = "ZNUM2";
}

TDMVyx::~TDMVyx() = default;

std::unique_ptr<db::TQuery> TDMVyx::NewQuery() {
  auto q = std::make_unique<db::TQuery>();
  q->DatabaseName = GetDatabaseName();
  return q;
}

// A query counts as idle until it is opened, so a caller must open the one it gets before asking
// for another, or both calls return the same object.
db::TQuery& TDMVyx::GetIdleQuery() {
  for (auto& q : pool_)
    if (!q->Active()) return *q;
  pool_.push_back(NewQuery());
  return *pool_.back();
}

// A pool query returned from here stays taken until the caller closes it.
db::TQuery& TDMVyx::OpenSql(const std::string& sql, db::TQuery* query) {
  db::TQuery& q = query ? *query : GetIdleQuery();
  q.Close();
  q.SQL = sql;
  q.Open();
  return q;
}

std::string TDMVyx::GetQueryFieldText(const std::string& sql, const std::string& fieldName) {
  db::TQuery& q = GetIdleQuery();
  try {
    OpenSql(sql, &q);
    std::string text = q.Eof() ? std::string() : q.FieldByName(fieldName).AsString();
    q.Close();
    return text;
  } catch (...) {
    // Closing on failure too puts the query back among the idle ones; left open, it would make the
    // pool grow.
    q.Close();
    throw;
  }
}

double TDMVyx::SelectFloatField(const std::string& sql, const std::string& fieldName) {
  db::TQuery& q = GetIdleQuery();
  try {
    OpenSql(sql, &q);
    // An empty result reads as 0, which the caller cannot tell from a stored zero.
    double value = q.Eof() ? 0 : q.FieldByName(fieldName).AsFloat();
    q.Close();
    return value;
  } catch (...) {
    q.Close();
    throw;
  }
}

double TDMVyx::GetNextUNumber() {
  try {
    // ExecProc prepares the call itself: the platform's TStoredProc::Prepare prepares a SELECT, which an
    // executable procedure refuses.
    spZNum2.ExecProc();
    double number = spZNum2.ParamByName("NEXTUNUMBER").AsFloat();
    spZNum2.Unprepare();
    return number;
  } catch (...) {
    spZNum2.Unprepare();
    throw;
  }
}

db::TDatabase* TDMVyx::GetJobDatabase() { return db::Session().FindDatabase(GetDatabaseName()); }

// Forgets the values but keeps the parameters: the query parses its text again only when the text changes,
// so the same statement run next must still find them.
static void ClearParamValues(db::TQuery& q) {
  for (int i = 0; i < q.Params.Count(); ++i) q.Params[i].Clear();
}

int64_t TDMVyx::ExecSQLWithParams(const std::string& sql, const db::TParams* params) {
  db::TQuery& q = statementQuery_;
  q.Close();
  // Must be set before the text is assigned, because the parameters looked up by name below come
  // from parsing that text.
  q.ParamCheck = params != nullptr;
  try {
    q.SQL = sql;
    if (params)
      for (int i = 0; i < params->Count(); ++i) {
        const db::TParam& from = (*params)[i];
        db::TParam& to = q.ParamByName(from.Name);
        to.DataType = from.DataType;
        to.Value = from.Value;
      }
    q.ExecSQL();
  } catch (...) {
    q.Close();
    ClearParamValues(q);
    throw;
  }
  const int64_t changed = q.RowsAffected();
  q.Close();
  ClearParamValues(q);
  return changed;
}

void TDMVyx::CopyToMemData(db::TDataSet& source, db::TMemData& memData, const TCopyRowHook& hook,
                           db::TDataSource* dataSource) {
  // AppendDataSetRows disables the controls of the same two datasets again, so the calls nest and
  // each disable needs its matching enable.
  ControlsOff sourceOff(source), memOff(memData);
  memData.Close();
  // An inactive source ends the copy here, with the memory dataset left closed and the data source
  // not attached.
  if (!source.Active()) return;
  // A memory dataset without fields of its own takes the source's structure.
  if (memData.FieldDefs.Count() == 0) memData.CopyStructure(source);
  memData.Open();
  AppendDataSetRows(memData, source, hook);
  CopyDataSetEventHandlers(source, memData);
  for (int i = 0; i < memData.FieldCount(); ++i) {
    db::TField& to = memData.Fields(i);
    const db::TField* from = source.FindField(to.FieldName);
    if (!from) continue;
    to.DisplayLabel = from->DisplayLabel;
    to.DisplayWidth = from->DisplayWidth;
    to.Required = from->Required;
    to.Visible = from->Visible;
    // The field handlers are assigned after the rows are in, so a first copy does not run the
    // source's handlers for every value.
    to.OnChange = from->OnChange;
    to.OnValidate = from->OnValidate;
    bool dated = to.DataType() == db::TFieldType::ftDate || to.DataType() == db::TFieldType::ftTime ||
                 to.DataType() == db::TFieldType::ftDateTime;
    if (to.IsNumeric() || dated) to.DisplayFormat = from->DisplayFormat;
  }
  memData.Open();
  memData.First();
  if (dataSource) dataSource->SetDataSet(&memData);
}

void TDMVyx::AppendDataSetRows(db::TDataSet& target, db::TDataSet& source, const TCopyRowHook& hook) {
  // Both datasets must already be open and have fields; otherwise nothing is appended and no error
  // is raised.
  if (target.FieldCount() == 0 || source.FieldCount() == 0 || !target.Active() || !source.Active()) return;
  ControlsOff sourceOff(source), targetOff(target);
  // The matching is done once before the loop, so the rows themselves need no lookups by name.
  std::vector<std::pair<db::TField*, db::TField*>> pairs;  // target, source
  for (int i = 0; i < source.FieldCount(); ++i) {
    db::TField& from = source.Fields(i);
    db::TField* to = target.FindField(from.FieldName);
    // A same-named field of another data type is left out, as is a calculated one; the hook can
    // still fill the former.
    if (to && !to->IsCalculated() && to->DataType() == from.DataType()) pairs.emplace_back(to, &from);
  }
  source.First();
  while (!source.Eof()) {
    target.Append();
    for (auto& [to, from] : pairs) to->SetValue(from->Value());
    if (hook) hook(target, source);
    target.Post();
    source.Next();
  }
}

// Unlike AppendDataSetRows, this pairs fields by name alone, without comparing data types, and
// opens the memory dataset itself when needed. The caller's cursor is left at its end.
void TDMVyx::CopyCursorToMemData(db::TMemData& memData, db::TDataSet& cursor) {
  ControlsOff memOff(memData);
  if (!memData.Active()) memData.Open();
  std::vector<std::pair<db::TField*, db::TField*>> pairs;
  for (int i = 0; i < cursor.FieldCount(); ++i)
    if (db::TField* to = memData.FindField(cursor.Fields(i).FieldName)) pairs.emplace_back(to, &cursor.Fields(i));
  for (cursor.First(); !cursor.Eof(); cursor.Next()) {
    memData.Append();
    for (auto& [to, from] : pairs) to->SetValue(from->Value());
    memData.Post();
  }
}

void TDMVyx::CopyMatchingFields(db::TDataSet& target, const db::TDataSet& source) {
  for (int i = 0; i < source.FieldCount(); ++i) {
    const db::TField& from = source.Fields(i);
    db::TField* to = target.FindField(from.FieldName);
    if (!to || to->IsCalculated() || to->DataType() != from.DataType()) continue;
    // Editing starts only at the first matching field, so a source with nothing in common leaves
    // the target's state alone. The row is not posted here; that stays with the caller.
    EditIfNotEditing(target);
    to->SetValue(from.Value());
  }
}

TDMVyx& GetDMVyx() {
  db::Session();  // the session outlives the module's queries
  static const std::unique_ptr<TDMVyx> module = std::make_unique<TDMVyx>();
  return *module;
}

}  // namespace core
