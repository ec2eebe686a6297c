/*
 * Reads the rows of one table into two memory datasets, stored_ as they were read and edit_ for
 * the changes, and writes the difference back on Save. Load runs the SELECT, CopyQueryToRow fills
 * both datasets, and the change handlers are attached last. From then on a post to edit_ passes
 * through UpdateRowState, which compares the row with stored_, and RowPosted, which reports a
 * change. Save posts a pending edit, validates, and lets WriteRow write inside its own transaction
 * or its owner's. Columns and where-values can be declared only while edit_ is closed.
 */
#include "core/data/tables/table_row_obj.h"

#include <algorithm>

#include "core/data/tables/dataset_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"
#include "platform/db/as_loaded.h"
#include "platform/db/db_error.h"

namespace core {

namespace {
// Holds true only because Save calls Load before it throws an error with this text.
constexpr const char* kChangesLost = "Your changes were not saved: the screen shows what is stored now.";
}  // namespace

using db::TDataSet;
using db::TField;

// The handler runs before the base class stores the row, so an exception from it keeps the row
// from being posted. InternalDelete works the same way for a delete.
void TPrimaryDSet::InternalPost(const db::Record& row, const db::Record* oldRow) {
  if (OnNotifyBeforePost) OnNotifyBeforePost(*this);
  TTblRowDSet::InternalPost(row, oldRow);
}

void TPrimaryDSet::InternalDelete(const db::Record& row) {
  if (OnNotifyBeforeDelete) OnNotifyBeforeDelete(*this);
  TTblRowDSet::InternalDelete(row);
}

namespace {
void Notify(const db::TDataSetNotifyEvent& event, TDataSet& dataSet) {
  if (event) event(dataSet);
}
}  // namespace

// As in the other DoAfter methods, the row object's handler comes before the base class step, so
// its bookkeeping is already done when the base class reacts.
void TPrimaryDSet::DoAfterPost() {
  Notify(OnNotifyAfterPost, *this);
  TTblRowDSet::DoAfterPost();
}

void TPrimaryDSet::DoAfterInsert() {
  Notify(OnNotifyAfterInsert, *this);
  TTblRowDSet::DoAfterInsert();
}

void TPrimaryDSet::DoAfterEdit() {
  Notify(OnNotifyAfterEdit, *this);
  TTblRowDSet::DoAfterEdit();
}

void TPrimaryDSet::DoAfterDelete() {
  Notify(OnNotifyAfterDelete, *this);
  TTblRowDSet::DoAfterDelete();
}

void TPrimaryDSet::DoAfterClose() {
  Notify(OnNotifyAfterClose, *this);
  TTblRowDSet::DoAfterClose();
}

TTableRowObj::TTableRowObj() = default;

// The handlers capture this, so they are taken off before the object goes. edit_ is still null if
// AfterConstruction never ran.
TTableRowObj::~TTableRowObj() {
  if (edit_) {
    HookFields(false);
    SetDataSetEvents(false);
  }
}

// A step of its own after the constructor, because a virtual call made inside a constructor would
// not reach the subclass. DefineColumns runs while edit_ is still null, which CheckNotOpen accepts
// as not open.
void TTableRowObj::AfterConstruction() {
  DefineColumns();
  module_ = std::make_unique<TDMTableRow>();
  module_->SelectQuery.DatabaseName = GetDatabaseName();
  edit_ = std::make_unique<TPrimaryDSet>("EditDataSet");
  stored_ = std::make_unique<TTblRowDSet>("StoredDataSet");
  // Fields the memory datasets make by themselves are internal; ours make none, so this records nothing today.
  for (db::TMemData* d : {static_cast<db::TMemData*>(edit_.get()), static_cast<db::TMemData*>(stored_.get())}) {
    d->Open();
    for (int i = 0; i < d->FieldCount(); ++i) InternalFieldNames.insert(base::UpperCase(d->Fields(i).FieldName));
    d->Close();
  }
}

void TTableRowObj::CheckNotOpen() const {
  if (edit_ && edit_->Active()) throw ETableRowException("Operation not allowed while open.");
}

// Gives the column's index. A name already defined, in any case, keeps its place and its first
// default; the new default is ignored. A null or empty default is kept as no default.
int TTableRowObj::DefineColumn(const std::string& name, const base::Variant& defaultValue) {
  CheckNotOpen();
  for (size_t i = 0; i < columns_.size(); ++i)
    if (base::SameText(columns_[i].first, name)) return static_cast<int>(i);
  std::optional<base::Variant> value;
  if (!defaultValue.IsNullOrEmpty()) value = defaultValue;
  columns_.emplace_back(name, value);
  return static_cast<int>(columns_.size()) - 1;
}

// Puts a column at a fixed index and fills the gap before it with placeholders that select NULL.
// With one column defined, position 3 adds placeholders at 1 and 2 and then the column at 3. A
// column already at the position is replaced, default included.
void TTableRowObj::DefineColumnAt(int position, const std::string& name, const base::Variant& defaultValue) {
  CheckNotOpen();
  if (position < 0) throw ETableRowException("Invalid column position.");
  while (static_cast<int>(columns_.size()) < position) columns_.emplace_back("NULL", std::nullopt);
  std::optional<base::Variant> value;
  if (!defaultValue.IsNullOrEmpty()) value = defaultValue;
  if (position == static_cast<int>(columns_.size())) columns_.emplace_back(name, value);
  else columns_[static_cast<size_t>(position)] = {name, value};
}

// Unlike DefineColumn, a repeated name takes the new value and keeps its index.
int TTableRowObj::SetWhereValue(const std::string& name, const base::Variant& value) {
  CheckNotOpen();
  for (size_t i = 0; i < where_.size(); ++i)
    if (base::SameText(where_[i].first, name)) {
      where_[i].second = value;
      return static_cast<int>(i);
    }
  where_.emplace_back(name, value);
  return static_cast<int>(where_.size()) - 1;
}

db::TDatabase& TTableRowObj::GetDatabase() const { return db::Session().DatabaseByName(GetDatabaseName()); }

// Reloads from the table and drops unsaved edits, since Close cancels them first. Errors other
// than ETableRowException are turned into one with the same message; OnLoad runs outside the try,
// so what its handler throws arrives unchanged.
void TTableRowObj::Load() {
  try {
    Close();
    db::TQuery& q = module_->SelectQuery;
    q.Close();
    q.SQL = GetSelectSQL();
    q.Prepare();
    q.Open();
    CopyQueryToRow();
    GoFirst();
    // Defaults are filled in before the events and field hooks go on, so they neither mark the row
    // as modified nor call OnChange. They still differ from stored_, so GetUpdateSQL includes them
    // once the row is written.
    ApplyFieldDefaults();
    SetDataSetEvents(true);
    HookFields(true);
    IsChanged = false;
    q.Close();
  } catch (const ETableRowException&) {
    throw;
  } catch (const std::exception& e) {
    throw ETableRowException(e.what());
  }
  if (OnLoad) OnLoad(this);
}

// Needs edit_ open, as the fields are reached through it; on a closed dataset it does nothing.
// Internal fields get no handlers, so setting the row state does not look like a user's change.
void TTableRowObj::HookFields(bool on) {
  if (!edit_->Active()) return;
  for (int i = 0; i < edit_->FieldCount(); ++i) {
    TField& f = edit_->Fields(i);
    if (IsInternalField(&f)) continue;
    if (on) {
      f.OnChange = [this](TField& field) { FieldChanged(field); };
      f.OnValidate = [this](TField& field) { FieldValidate(field); };
    } else {
      f.OnChange = nullptr;
      f.OnValidate = nullptr;
    }
  }
}

void TTableRowObj::Close() {
  CancelIfEditing(*stored_);
  stored_->Close();
  // The fields are unhooked while edit_ is still open, and before the cancel, so that dropping an
  // edit does not run the field handlers.
  HookFields(false);
  CancelIfEditing(*edit_);
  edit_->Close();
  SetDataSetEvents(false);
  if (OnClose) OnClose(this);
}

// Fills stored_ from the open query and then copies it to edit_, so both start equal and
// FieldDiffers finds no change.
void TTableRowObj::CopyQueryToRow() {
  db::TQuery& q = module_->SelectQuery;
  stored_->Close();
  stored_->CopyStructure(q);
  // The state field has to be defined before the rows come in, because ResetRowState looks it up
  // by name in each of them. edit_ gets it with the copied structure.
  CreateUpdateStateField();
  stored_->CopyFrom(q, false);
  for (stored_->First(); !stored_->Eof(); stored_->Next()) {
    ResetRowState();
    PostIfEditing(*stored_);
  }
  stored_->First();
  edit_->Close();
  edit_->CopyStructure(*stored_);
  edit_->CopyFrom(*stored_, false);
  edit_->FieldByName(kUpdateStateField).Visible = false;
}

void TTableRowObj::CreateUpdateStateField() { stored_->FieldDefs.Add(kUpdateStateField, db::TFieldType::ftInteger); }

void TTableRowObj::ResetRowState() {
  EditIfNotEditing(*stored_);
  stored_->FieldByName(kUpdateStateField).SetAsInteger(rusUnchanged);
}

void TTableRowObj::GoFirst() { edit_->First(); }

// Works on the current row only, which after GoFirst is the first one, and fills just the fields
// that are null. An empty dataset gets no new row from it.
void TTableRowObj::ApplyFieldDefaults() {
  if (edit_->IsEmpty()) return;
  for (int i = 0; i < edit_->FieldCount(); ++i) {
    TField& f = edit_->Fields(i);
    if (IsInternalField(&f) || !f.IsNull()) continue;
    base::Variant value = GetColumnDefault(f.FieldName);
    if (value.IsNullOrEmpty()) continue;
    EditIfNotEditing(*edit_);
    f.SetValue(value);
    edit_->Post();
  }
}

void TTableRowObj::SetDataSetEvents(bool on) {
  if (on) {
    edit_->OnNotifyBeforePost = [this](TDataSet& d) { UpdateRowState(d); };
    edit_->OnNotifyAfterPost = [this](TDataSet& d) { RowPosted(d); };
    edit_->OnNotifyAfterInsert = [this](TDataSet& d) { RowInserted(d); };
    edit_->OnNotifyAfterDelete = [this](TDataSet& d) { RowDeleted(d); };
    edit_->OnNotifyAfterEdit = [this](TDataSet& d) { RowEdited(d); };
  } else {
    edit_->OnNotifyBeforePost = edit_->OnNotifyAfterPost = edit_->OnNotifyAfterInsert = nullptr;
    edit_->OnNotifyAfterDelete = edit_->OnNotifyAfterEdit = nullptr;
  }
}

void TTableRowObj::Changed() {
  IsChanged = true;
  if (OnChange) OnChange(this);
}

void TTableRowObj::FieldChanged(TField& field) {
  if (OnFieldChange) OnFieldChange(field);
}

// A where-column decides which rows belong to this object; a new value would take the row out of
// its own WHERE.
void TTableRowObj::CheckFieldWritable(TField& field) {
  for (const auto& w : where_)
    if (base::SameText(w.first, field.FieldName))
      throw ETableRowValidateException("Field " + field.FieldName + " is a read-only where field.");
}

// Between BeginUpdate and EndUpdate the object itself is writing, so read-only columns may be set;
// OnFieldValidate is called in both cases.
void TTableRowObj::FieldValidate(TField& field) {
  if (!IsUpdating()) CheckFieldWritable(field);
  if (OnFieldValidate) OnFieldValidate(field);
}

// Runs before each post. An inserted row keeps its state however often it is edited, as it has no
// stored row to update. Any other row is compared afresh, so typing the old value back returns it
// from modified to unchanged.
void TTableRowObj::UpdateRowState(TDataSet& dataSet) {
  RowModified = IsRowModified(dataSet);
  if (GetDataSetUpdateState(dataSet) != rusInserted) {
    BeginUpdate();
    try {
      SetDataSetUpdateState(dataSet, RowModified ? rusModified : rusUnchanged);
    } catch (...) {
      // The update must be ended on failure too, or FieldValidate would go on skipping the
      // read-only check.
      EndUpdate();
      throw;
    }
    EndUpdate();
  }
}

// Uses the RowModified that UpdateRowState worked out just before the post, then clears it for the
// next row. A post that changed nothing calls OnRowPosted but not Changed.
void TTableRowObj::RowPosted(TDataSet& dataSet) {
  if (RowModified) Changed();
  RowModified = false;
  if (OnRowPosted) OnRowPosted(dataSet);
}

bool TTableRowObj::HasStoredRow(TDataSet&) { return stored_->Active() && !stored_->IsEmpty(); }

bool TTableRowObj::IsRowModified(TDataSet& dataSet) {
  // With nothing stored to compare against, the row counts as modified.
  if (!HasStoredRow(dataSet)) return true;
  for (int i = 0; i < dataSet.FieldCount(); ++i) {
    TField& f = dataSet.Fields(i);
    if (!IsInternalField(&f) && FieldDiffers(&f)) return true;
  }
  return false;
}

// Compares by field name with the current row of stored_, so that dataset must stand on the
// matching row. A field missing on either side counts as equal, which keeps placeholder columns
// out of an update.
bool TTableRowObj::FieldDiffers(const TField* field) const {
  if (!field) return false;
  TField* stored = stored_->FindField(field->FieldName);
  if (!stored) return false;
  if (field->IsBlob() && stored->IsBlob()) return !SameBlobContent(*field, *stored);
  // Null is settled before the values are compared, so a null and an empty text count as
  // different.
  if (field->IsNull() != stored->IsNull()) return true;
  return !(field->Value() == stored->Value());
}

int TTableRowObj::GetDataSetUpdateState(TDataSet& dataSet) {
  TField* f = dataSet.FindField(kUpdateStateField);
  return f ? f->AsInteger() : rusUnchanged;
}

// Brackets the write with its own BeginUpdate and EndUpdate, although UpdateRowState has already
// opened one, so these calls must be able to nest.
void TTableRowObj::SetDataSetUpdateState(TDataSet& dataSet, int state) {
  BeginUpdate();
  try {
    EditIfNotEditing(dataSet);
    dataSet.FieldByName(kUpdateStateField).SetAsInteger(state);
  } catch (...) {
    EndUpdate();
    throw;
  }
  EndUpdate();
}

bool TTableRowObj::IsInternalField(const TField* field) const {
  if (!field) return false;
  std::string name = base::UpperCase(field->FieldName);
  return name == kUpdateStateField || InternalFieldNames.count(name) > 0;
}

base::Variant TTableRowObj::GetColumnDefault(const std::string& name) const {
  for (const auto& c : columns_)
    if (base::SameText(c.first, name)) return c.second ? *c.second : base::Variant::Null();
  return base::Variant::Null();
}

void TTableRowObj::RaiseTableMissing() const {
  throw ETableRowTableMissingException("The " + GetTableName() +
                                       " table has not been created, please make sure you have run the latest "
                                       "database update procedure.");
}

// Gives null while edit_ is closed. The getters by name then return 0 and the setters by name do
// nothing, without an error.
TField* TTableRowObj::FindField(const std::string& name) const { return edit_->Active() ? edit_->FindField(name) : nullptr; }

int32_t TTableRowObj::GetFieldInteger(const std::string& name) const {
  TField* f = FindField(name);
  return f ? f->AsInteger() : 0;
}

double TTableRowObj::GetFieldFloat(const std::string& name) const {
  TField* f = FindField(name);
  return f ? f->AsFloat() : 0;
}

// Posts at once, so each call goes through the whole change path; setting three fields this way
// means three posts.
void TTableRowObj::SetFieldString(const std::string& name, const std::string& text) {
  if (TField* f = FindField(name)) {
    EditIfNotEditing(*edit_);
    f->SetAsString(text);
    PostIfEditing(*edit_);
  }
}

void TTableRowObj::SetFieldFloat(const std::string& name, double value) {
  if (TField* f = FindField(name)) {
    EditIfNotEditing(*edit_);
    f->SetAsFloat(value);
    PostIfEditing(*edit_);
  }
}

void TTableRowObj::SetFieldBoolean(const std::string& name, bool flag) { SetFieldString(name, flag ? "T" : "F"); }

TField& TTableRowObj::GetColumnField(int position) const { return edit_->FieldByName(ColumnName(position)); }
std::string TTableRowObj::GetColumnString(int position) const { return GetColumnField(position).AsString(); }
int32_t TTableRowObj::GetColumnInteger(int position) const { return GetColumnField(position).AsInteger(); }
double TTableRowObj::GetColumnFloat(int position) const { return GetColumnField(position).AsFloat(); }
// Only the first letter counts: "T" and "true" are true, "F", "Y" and an empty text are false.
bool TTableRowObj::GetColumnBoolean(int position) const {
  std::string text = GetColumnString(position);
  return !text.empty() && (text[0] == 'T' || text[0] == 't');
}

void TTableRowObj::SetColumnString(int position, const std::string& text) {
  TField& f = GetColumnField(position);
  EditIfNotEditing(*edit_);
  f.SetAsString(text);
  edit_->Post();
}
void TTableRowObj::SetColumnInteger(int position, int32_t value) {
  TField& f = GetColumnField(position);
  EditIfNotEditing(*edit_);
  f.SetAsInteger(value);
  edit_->Post();
}
void TTableRowObj::SetColumnFloat(int position, double value) {
  TField& f = GetColumnField(position);
  EditIfNotEditing(*edit_);
  f.SetAsFloat(value);
  edit_->Post();
}
void TTableRowObj::SetColumnBoolean(int position, bool flag) { SetColumnString(position, flag ? "T" : "F"); }

// Refuses to join a transaction that is already running, because a later rollback here would undo
// the other party's work too.
void TTableRowObj::BeginTransaction() {
  db::TDatabase& database = GetDatabase();
  if (database.InTransaction()) throw EVyxError("There is a currently pending transaction.");
  StartTransactionIfNone(database);
  AddLogLine("Begin transaction.");
}

void TTableRowObj::CommitTransaction() {
  db::TDatabase& database = GetDatabase();
  if (database.InTransaction()) database.Commit();
  AddLogLine("Commit transaction.");
}

void TTableRowObj::RollbackTransaction() {
  db::TDatabase& database = GetDatabase();
  if (database.InTransaction()) database.Rollback();
  AddLogLine("Problems were encountered. The transaction was rolled back.");
}

// Logged before it runs, so a statement that fails is in the log as well.
int64_t TTableRowObj::ExecSQL(const std::string& sql, const db::TParams* params) {
  AddLogLine(sql);
  return module_->ExecSQLWithParams(sql, params);
}

void TTableRowObj::RaiseRowChanged(const std::string& sql) const {
  db::RaiseRecordChanged(sql, GetTableName());
}

namespace {

// "C IS NOT DISTINCT FROM :P" for the value, or for a time the range of the millisecond either side: the engine
// keeps ten-thousandths of a second and the program's times milliseconds.
std::string ValueCondition(const std::string& column, const std::string& param, const TField& value,
                           db::TParams& params) {
  // A null is tested without a parameter, so params may gain nothing from this call.
  if (value.IsNull()) return column + " IS NULL";
  if (value.DataType() == db::TFieldType::ftDateTime || value.DataType() == db::TFieldType::ftTime) {
    // Date-times count in days, so one millisecond is 1/86,400,000. A value of 10:00:00.123
    // accepts anything from 10:00:00.122 to 10:00:00.124.
    const double ms = 1.0 / base::MSecsPerDay;
    db::TParam& low = params.Add(param + "_LOW");
    low.DataType = value.DataType();
    low.Value = base::TDateTime(value.AsDateTime().value - ms);
    db::TParam& high = params.Add(param + "_HIGH");
    high.DataType = value.DataType();
    high.Value = base::TDateTime(value.AsDateTime().value + ms);
    return column + " BETWEEN :" + param + "_LOW AND :" + param + "_HIGH";
  }
  db::TParam& p = params.Add(param);
  p.DataType = value.DataType();
  p.Value = value.Value();
  return column + " IS NOT DISTINCT FROM :" + param;
}

}  // namespace

// Builds the test that a row still holds what was read, each part starting with " AND ". The O_
// and N_ prefixes keep these parameters apart from the SET parameter, which has the plain column
// name. With STATUS read as A and written as B, orWritten also accepts a row where another user
// has already stored B; a row now holding C does not match.
std::string TTableRowObj::StoredValueConditions(const std::vector<std::string>& columns, db::TParams& params,
                                                bool orWritten) {
  std::string conditions;
  for (const std::string& name : columns) {
    TField* read = stored_->FindField(name);
    if (!read) continue;
    std::string condition = ValueCondition(name, "O_" + name, *read, params);
    if (TField* written = orWritten ? edit_->FindField(name) : nullptr)
      condition = "(" + condition + " OR " + ValueCondition(name, "N_" + name, *written, params) + ")";
    conditions += " AND " + condition;
  }
  return conditions;
}

// Fills the maker with the columns that take lets through, or all of them without a filter, and
// adds the where-values as keys. A null or absent field is written as NULL without a parameter, so
// params can still be null afterwards.
std::string TTableRowObj::BuildStatement(TSQLStatementMaker& maker, std::unique_ptr<db::TParams>& params,
                                         const std::function<bool(const std::string&)>& take) {
  maker.TableName = GetTableName();
  for (const auto& c : columns_) {
    if (take && !take(c.first)) continue;
    TField* f = FindField(c.first);
    if (!f || f->IsNull()) {
      maker.AddNullValue(c.first);
      continue;
    }
    if (!params) params = std::make_unique<db::TParams>();
    // A parameter the caller has already put in under this name is kept with its value.
    db::TParam* p = params->FindParam(c.first);
    if (!p) {
      p = &params->Add(c.first);
      p->DataType = f->DataType();
      p->Value = f->Value();
    }
    maker.AddValue(c.first, ":" + c.first);
  }
  for (const auto& w : where_) maker.AddKeyVariant(w.first, w.second);
  return maker.GetSQL();
}

std::string TTableRowObj::GetSelectSQL() {
  // The select lists the columns; their values do not matter, so no parameters are kept.
  TSQLSelectMaker maker;
  maker.TableName = GetTableName();
  for (const auto& c : columns_) maker.AddValue(c.first, c.first);
  for (const auto& w : where_) maker.AddKeyVariant(w.first, w.second);
  return maker.GetSQL();
}

std::string TTableRowObj::GetUpdateSQL(std::unique_ptr<db::TParams>& params) {
  // Only what this user changed is written, so that a column another user changed meanwhile keeps their value.
  std::vector<std::string> changed;
  for (const auto& c : columns_)
    if (FieldDiffers(FindField(c.first))) changed.push_back(c.first);
  // Empty text means there is nothing to write; callers have to test for it before executing.
  if (changed.empty()) return {};
  TSQLUpdateMaker maker;
  std::string sql = BuildStatement(maker, params, [&](const std::string& name) {
    return std::find(changed.begin(), changed.end(), name) != changed.end();
  });
  // Still null when every changed column is being set to NULL, since BuildStatement makes
  // parameters for non-null values only.
  if (!params) params = std::make_unique<db::TParams>();
  std::string conditions = StoredValueConditions(changed, *params, true);
  // Without where-values the statement has no WHERE yet, so the leading " AND ", five characters,
  // becomes " WHERE ": " AND QTY IS NULL" turns into " WHERE QTY IS NULL".
  if (sql.find(" WHERE ") == std::string::npos && !conditions.empty()) conditions.replace(0, 5, " WHERE ");
  return sql + conditions;
}

std::string TTableRowObj::GetInsertSQL(std::unique_ptr<db::TParams>& params) {
  return BuildStatementSQL<TSQLInsertMaker>(params);
}

// Accepts everything by default. An override that refuses sets show to have Save raise the reason;
// otherwise Save just returns false.
bool TTableRowObj::Validate(std::string& reason, bool& show) {
  reason.clear();
  show = false;
  return true;
}

bool TTableRowObj::Save() {
  // Posting below can run OnChange handlers, and one that calls Save again gets false here instead
  // of starting a second write.
  if (Saving) return false;
  Saving = true;
  // Resets the flag on every way out, exceptions included; otherwise no later Save would run.
  struct Clear {
    bool& flag;
    ~Clear() { flag = false; }
  } clear{Saving};
  // An edit still open in the grid is posted first, so that it is validated and written with the
  // rest.
  PostIfEditing(*edit_);
  std::string reason;
  bool show = false;
  if (!Validate(reason, show)) {
    if (show) throw ETableRowValidateException("Sorry - Save failed: " + reason);
    return false;
  }
  if (!OwnsTransaction) {
    try {
      WriteRow();
    } catch (const std::exception& e) {
      throw ETableRowSaveToDBException(e.what());  // the transaction's owner decides
    }
    return true;
  }
  BeginTransaction();  // a pending transaction raises here and is left untouched
  try {
    WriteRow();
    CommitTransaction();
  } catch (const db::EDatabaseError& e) {
    RollbackTransaction();
    // Another user changed or deleted a row this save changes: what they stored is read again and this
    // user's unsaved changes are lost, as the refusal says.
    if (e.Lock() == db::LockFailure::UpdateConflict) {
      // Comes after the rollback, so the rows are read outside the failed transaction. If this
      // load fails, its own exception is the one the caller gets.
      Load();
      // A new error with the same codes, statement and table, so callers can still tell a conflict
      // by its Lock value; only the message is longer.
      throw db::EDatabaseError(e.ServerMessage() + "\r\n" + kChangesLost, e.SqlCode(), e.GdsCode(), e.Statement(),
                               e.Lock(), e.Table());
    }
    throw;
  } catch (...) {
    RollbackTransaction();
    throw;
  }
  return true;
}

}  // namespace core
