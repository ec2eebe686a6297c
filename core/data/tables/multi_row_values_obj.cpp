/*
 * Edits database rows in an edit dataset while a stored dataset keeps them as read, the two paired
 * by an internal row id. GetSelectSQL builds the query, edits mark rows as inserted, modified or
 * deleted, and WriteRow turns those marks into statements, deletions first. A row's sub-tables are
 * made on first request and kept in containers_ under its row id, with link columns filled from
 * the parent row. Reading and writing them depends on the current row of the parent, so the walks
 * here visit a parent row and then its sub-tables.
 */
#include "core/data/tables/multi_row_values_obj.h"

#include "core/data/tables/dataset_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace core {

using base::Variant;
using db::TDataSet;
using db::TField;

namespace {

const std::string kLineBreak = "\r\n";

// Positions found in the upper-cased copy are used on the original, so both must have the same
// length. "#joinalias#LOCID" with "A." becomes "A.LOCID". The marker must not be empty, or the
// search would not advance.
std::string ReplaceTextIgnoringCase(const std::string& text, const std::string& marker, const std::string& with) {
  std::string upper = base::UpperCase(text), key = base::UpperCase(marker), out;
  size_t from = 0;
  for (size_t at = upper.find(key); at != std::string::npos; at = upper.find(key, from)) {
    out += text.substr(from, at - from) + with;
    from = at + key.size();
  }
  return out + text.substr(from);
}

// A column named NULL holds a position among the columns but is left out of the SQL and of row
// comparisons.
bool IsNullName(const std::string& name) { return base::SameText(base::Trim(name), "NULL"); }

// Keeps the dataset's current row and display across a walk over its rows.
class TRowKeeper {
 public:
  explicit TRowKeeper(TDataSet& dataSet) : dataSet_(dataSet), mark_(dataSet.GetBookmark()) { dataSet_.DisableControls(); }
  ~TRowKeeper() {
    // The walk may have closed the dataset or removed the marked row, so the bookmark is tested
    // first; the display is enabled in either case.
    if (dataSet_.Active() && mark_ && dataSet_.BookmarkValid(mark_)) dataSet_.GotoBookmark(mark_);
    dataSet_.EnableControls();
  }
  TRowKeeper(const TRowKeeper&) = delete;
  TRowKeeper& operator=(const TRowKeeper&) = delete;

 private:
  TDataSet& dataSet_;
  db::TBookmark mark_;
};

// Pairs BeginUpdate with EndUpdate on every way out of a block, exceptions included. FieldChanged
// asks IsUpdating to tell such changes from ordinary edits.
struct TUpdateBracket {
  TTableRowObj& obj;
  explicit TUpdateBracket(TTableRowObj& o) : obj(o) { obj.BeginUpdate(); }
  ~TUpdateBracket() { obj.EndUpdate(); }
  TUpdateBracket(const TUpdateBracket&) = delete;
  TUpdateBracket& operator=(const TUpdateBracket&) = delete;
};

std::string KeyText(const TField* f, bool ignoreCase) {
  // Null becomes a pair of quotes, so two nulls match while null and an empty text differ.
  if (!f || f->IsNull()) return "''";
  return ignoreCase ? base::UpperCase(f->AsString()) : f->AsString();
}

// "COLUMN = :P" with the value as a parameter, or "COLUMN IS NULL".
std::string ParamCondition(const std::string& column, const std::string& param, const Variant& value,
                           db::TParams& params) {
  // In SQL "= NULL" matches no row, so a null or empty value needs its own form. A parameter that
  // already exists under the name is reused and takes the new value.
  if (value.IsNullOrEmpty()) return column + " IS NULL";
  db::TParam* p = params.FindParam(param);
  if (!p) p = &params.Add(param);
  p->Value = value;
  return column + " = :" + param;
}

std::string JoinAnd(const std::vector<std::string>& conditions) {
  std::string out;
  // An empty list gives an empty text, which GetDeleteSQL relies on to recognise a missing
  // condition.
  for (const auto& c : conditions) out += (out.empty() ? "" : " AND ") + c;
  return out;
}

}  // namespace

// ---- TNamValColDefs

int TNamValColDefs::Put(const std::string& name, const std::string& text) {
  int i = IndexOf(name);
  // A known name keeps its position and takes the new text, so declaring a column again replaces
  // its label or expression.
  if (i >= 0) {
    SetItemValue(i, text);
    return i;
  }
  AddValue(name, text);
  return IndexOf(name);
}

std::string TNamValColDefs::TextOf(const std::string& name) const {
  std::string value;
  TryGetValue(name, value);
  return value;
}

// ---- TTableEditObj: declaring

TTableEditObj::TTableEditObj() {
  // Several sub-table classes may link to the same parent column, which is then listed once.
  linkFieldNames_.SetSorted(true);
  linkFieldNames_.SetDuplicates(base::dupIgnore);
}

TTableEditObj::~TTableEditObj() {
  // The handlers hold this object's address, so they are removed before its members go and the
  // dataset can no longer call them.
  if (hooked_) {
    EditDataSet().OnNotifyBeforeDelete = nullptr;
    EditDataSet().OnNotifyAfterClose = nullptr;
  }
  containers_.clear();
}

void TTableEditObj::AfterConstruction() {
  TTableRowObj::AfterConstruction();
  InternalFieldNames.insert(kInternalRowIdField);
  // The column list must be complete before the link columns of the sub-tables are checked against
  // it below.
  RebuildAllColumns();
  RegisterSubTables();
  for (const TSubTableClass& cls : subClasses_) {
    TLinkColNamePairs pairs;
    cls.GetLinkColumns(pairs);
    // Without a link pair the sub-table's cascade statement would have no condition tying it to
    // the parent row.
    if (pairs.Count() == 0) throw ETableRowException("Sub Table " + cls.Name + " does not have and link columns define.");
    for (int i = 0; i < pairs.Count(); ++i) {
      std::string parentColumn = pairs.GetItemValue(i);
      // Link values are read from the parent's row, so the column must be among those the parent
      // selects. TItemLocGroup, for instance, needs LOCCLASSID in TLocGroupObj.
      if (allColumns_.IndexOf(parentColumn) < 0)
        throw ETableRowException("Sub table class " + cls.Name + " has defined a link field " + parentColumn +
                                 " which is not defined for parent class " + ClassName());
      linkFieldNames_.Add(parentColumn);
    }
  }
  EditDataSet().OnNotifyBeforeDelete = [this](TDataSet& d) { RowBeforeDelete(d); };
  EditDataSet().OnNotifyAfterClose = [this](TDataSet&) { DataSetClosed(); };
  hooked_ = true;
  dataSource_ = std::make_unique<db::TDataSource>(&EditDataSet());
}

void TTableEditObj::CheckClosed() const {
  // Before construction ends there is no edit dataset yet, so nothing is open.
  if (hooked_ && const_cast<TTableEditObj*>(this)->EditDataSet().Active())
    throw ETableRowException("Operation not allowed while open.");
}

int TTableEditObj::AddKeyColumn(const std::string& name) {
  CheckClosed();
  // Adding a key twice returns its existing position; a new one may also extend the list of
  // selected columns.
  int i = keyColumns_.IndexOf(name);
  if (i >= 0) return i;
  i = keyColumns_.Add(name);
  RebuildAllColumns();
  return i;
}

int TTableEditObj::AddOrderByColumn(const std::string& name) {
  CheckClosed();
  return orderBy_.Add(name);
}

int TTableEditObj::AddJoinColumn(const std::string& name, TMRJoin& join) {
  CheckClosed();
  for (size_t i = 0; i < joinColumns_.size(); ++i)
    if (base::SameText(joinColumns_[i].first, name)) {
      // A column declared again keeps its place and moves to the newer join.
      joinColumns_[i].second = &join;
      return static_cast<int>(i);
    }
  joinColumns_.emplace_back(name, &join);
  return static_cast<int>(joinColumns_.size()) - 1;
}

int TTableEditObj::AddCalculatedColumn(const std::string& name, const std::string& expression) {
  CheckClosed();
  return calculated_.Put(name, expression);
}

int TTableEditObj::AddRequiredColumn(const std::string& name, const std::string& label) {
  CheckClosed();
  return required_.Put(name, label);
}

int TTableEditObj::AddUniqueColumn(const std::string& name, const std::string& label) {
  CheckClosed();
  return unique_.Put(name, label);
}

void TTableEditObj::DefineKeyColumnAt(int position, const std::string& name, const std::string& label,
                                      const Variant& defaultValue) {
  // One declaration makes the column a key, unique and required. The label serves the messages;
  // UniqueChecks and Validate skip the repeated entry.
  DefineColumnAt(position, name, defaultValue);
  AddKeyColumn(name);
  AddUniqueColumn(name, label);
  AddRequiredColumn(name, label);
}

TMRJoin& TTableEditObj::AddJoin(const std::string& table, const std::string& alias, const std::string& joinKeyword,
                                const std::string& condition) {
  CheckClosed();
  std::string name = base::Trim(alias);
  if (base::SameText(name, MainAlias)) throw ETableRowException("Join alias cannot be '" + name + "'");
  auto used = [this](const std::string& a) {
    if (base::SameText(a, MainAlias)) return true;
    for (const auto& j : joins_)
      if (base::SameText(j->Alias, a)) return true;
    return false;
  };
  // A blank alias or one already taken is replaced by the first free letter: with A and B in use,
  // it is C. Callers must therefore use the Alias of the returned join, not the one they passed.
  if (name.empty() || used(name)) {
    name.clear();
    for (char c = 'A'; c <= 'Z' && name.empty(); ++c)
      if (!used(std::string(1, c))) name = std::string(1, c);
    if (name.empty()) throw ETableRowException("All default aliases have been used up");
  }
  auto join = std::make_unique<TMRJoin>();
  join->Alias = name;
  join->Expr = table;
  // The alias is put in with its dot, so conditions write "#JOINALIAS#LOCID" without one.
  join->Expr2 = ReplaceTextIgnoringCase(condition, "#JOINALIAS#", name + ".");
  join->Expr3 = joinKeyword;
  // The list holds pointers, so the join addresses kept in joinColumns_ stay valid as it grows.
  joins_.push_back(std::move(join));
  return *joins_.back();
}

void TTableEditObj::RebuildAllColumns() {
  allColumns_.Clear();
  for (int i = 0; i < ColumnCount(); ++i) allColumns_.Add(ColumnName(i));
  // Keys not declared as columns are added at the end, since they must be read for a row to be
  // found again when it is written.
  for (int i = 0; i < keyColumns_.Count(); ++i)
    if (allColumns_.IndexOf(keyColumns_[i]) < 0) allColumns_.Add(keyColumns_[i]);
}

bool TTableEditObj::IsColumn(const std::string& name) const { return allColumns_.IndexOf(name) >= 0; }

// ---- Rows

void TTableEditObj::MoveFirst() {
  if (EditDataSet().Active()) EditDataSet().First();
}
void TTableEditObj::MoveNext() {
  if (EditDataSet().Active()) EditDataSet().Next();
}
bool TTableEditObj::IsEof() { return !EditDataSet().Active() || EditDataSet().Eof(); }
int TTableEditObj::GetRowCount() { return EditDataSet().Active() ? EditDataSet().RecordCount() : 0; }
int TTableEditObj::GetRowId() {
  TField* f = FindField(kInternalRowIdField);
  return f ? f->AsInteger() : 0;
}
bool TTableEditObj::Locate(const std::string& names, const std::vector<Variant>& values, db::TLocateOptions options) {
  if (!EditDataSet().Active()) return false;
  return EditDataSet().Locate(names, values, options);
}
void TTableEditObj::PostRow() {
  if (EditDataSet().Active()) PostIfEditing(EditDataSet());
}
bool TTableEditObj::IsEditing() { return EditDataSet().IsEditing(); }

void TTableEditObj::AppendRow() {
  EditDataSet().Append();  // the new-row notification runs InitNewRow
  EditDataSet().Post();
}

void TTableEditObj::DeleteRow() {
  if (EditDataSet().Active() && !EditDataSet().IsEmpty()) EditDataSet().Delete();
}

bool TTableEditObj::LocateStored(int rowId) {
  // A successful search also moves the stored dataset to the row, and callers go on to read or
  // edit it there.
  TDataSet& stored = StoredDataSet();
  return stored.Active() && stored.Locate(kInternalRowIdField, Variant(rowId));
}

// ---- Sub-tables

const TSubTableClass& TTableEditObj::SubClassOf(std::type_index type) const {
  for (const auto& cls : subClasses_)
    if (cls.Type == type) return cls;
  throw ETableRowException("TableEdit Sub-Class is not defined for this TableEdit.");
}

TSubTableContainers* TTableEditObj::ContainerOf(int rowId) {
  auto it = containers_.find(rowId);
  return it == containers_.end() ? nullptr : it->second.get();
}

void TTableEditObj::FreeContainer(int rowId) { containers_.erase(rowId); }

TSubTableEditObj* TTableEditObj::FindSubTableOf(std::type_index type) {
  // Called for its check: an unregistered type raises, while a registered one not yet made gives
  // null below.
  SubClassOf(type);
  TSubTableContainers* c = ContainerOf(GetRowId());
  if (!c) return nullptr;
  auto it = c->Items.find(type);
  return it == c->Items.end() ? nullptr : it->second.get();
}

TSubTableEditObj& TTableEditObj::GetSubTableOf(std::type_index type) {
  if (TSubTableEditObj* found = FindSubTableOf(type)) return *found;
  const TSubTableClass& cls = SubClassOf(type);
  auto& container = containers_[GetRowId()];
  if (!container) container = std::make_unique<TSubTableContainers>();
  std::unique_ptr<TSubTableEditObj> sub = cls.Make();
  // Load needs the parent to read the link values from its current row, so Parent is set first.
  sub->Parent = this;
  sub->Load();
  TSubTableEditObj& result = *sub;
  // The sub-table is stored after loading, so a failed Load leaves none behind and the next
  // request tries again.
  container->Items[type] = std::move(sub);
  return result;
}

int TTableEditObj::SubTableRowCountOf(std::type_index type) {
  // Counting does not load: 0 is also the answer for a sub-table nobody has asked for yet,
  // whatever the database holds.
  TSubTableEditObj* s = FindSubTableOf(type);
  return s ? s->GetRowCount() : 0;
}

void TTableEditObj::PostSubTableOf(std::type_index type) {
  if (TSubTableEditObj* s = FindSubTableOf(type)) s->PostRow();
}

bool TTableEditObj::HasModifiedSubTables() const {
  for (const auto& c : containers_)
    for (const auto& item : c.second->Items)
      if (item.second->IsChanged) return true;
  return false;
}

// ---- Loading

std::string TTableEditObj::WhereLiteral(const std::string& column, const Variant& value) {
  // Date values need the column's type, because a date column and one with a time take different
  // literals. The other types go straight to the general conversion.
  if (value.Type() != base::VarType::Date) return VariantToSqlLiteral(value);
  std::string key = base::UpperCase(column);
  auto it = dateOnlyColumns_.find(key);
  if (it == dateOnlyColumns_.end()) {
    db::TQuery q;
    q.SetDatabase(&GetDatabase());
    q.SQL =
        "SELECT F.RDB$FIELD_TYPE FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = "
        "RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T AND RF.RDB$FIELD_NAME = :C";
    q.ParamByName("T").Value = base::UpperCase(GetTableName());
    q.ParamByName("C").Value = key;
    q.Open();
    // The answer is kept under the upper-cased column name, so the system tables are asked once
    // for it. A column they do not list gives false and gets a literal with the time.
    it = dateOnlyColumns_.emplace(key, !q.Eof() && q.Fields(0).AsInteger() == 12).first;
    q.Close();
  }
  return it->second ? SqlDate(value.AsDateTime()) : SqlDateTime(value.AsDateTime());
}

std::vector<std::pair<std::string, Variant>> TTableEditObj::GetWhereColumns() { return WhereValues(); }

void TTableEditObj::AddWhereClauses() {
  for (const auto& w : GetWhereColumns()) {
    std::string column = QualifyColumn(w.first);
    // A null link value thus selects the rows whose link column is null, as ParamCondition does
    // for the writes.
    Builder.AddWhere(w.second.IsNullOrEmpty() ? column + " IS NULL" : column + " = " + WhereLiteral(w.first, w.second));
  }
}

std::string TTableEditObj::GetSelectSQL() {
  RebuildAllColumns();
  Builder.Clear();
  for (int i = 0; i < allColumns_.Count(); ++i)
    if (!IsNullName(allColumns_[i])) Builder.AddColumn(QualifyColumn(allColumns_[i]));
  // The select list runs in the order own columns, joined columns, calculated columns, with
  // calculated expressions in brackets and named.
  for (const auto& jc : joinColumns_) Builder.AddColumn(jc.second->Alias + "." + jc.first);
  for (int i = 0; i < calculated_.Count(); ++i)
    Builder.AddColumn("(" + calculated_.GetItemValue(i) + ") " + calculated_.GetName(i));
  Builder.AddFrom(GetTableName(), MainAlias);
  for (const auto& j : joins_) Builder.AddJoin(j->Expr + " " + j->Alias, j->Expr2, j->Expr3);
  AddWhereClauses();
  for (int i = 0; i < orderBy_.Count(); ++i) {
    const std::string& name = orderBy_[i];
    std::string expression = name;
    // An own column wins over a joined one of the same name. A name that is neither, such as a
    // calculated column, is passed on as written.
    if (IsColumn(name)) expression = QualifyColumn(name);
    else
      for (const auto& jc : joinColumns_)
        if (base::SameText(jc.first, name)) expression = jc.second->Alias + "." + name;
    Builder.AddOrderBy(expression);
  }
  return Builder.GetSQL();
}

void TTableEditObj::CreateUpdateStateField() {
  TTableRowObj::CreateUpdateStateField();
  StoredDataSet().FieldDefs.Add(kInternalRowIdField, db::TFieldType::ftInteger);
}

void TTableEditObj::ResetRowState() {
  TTableRowObj::ResetRowState();
  // Rows read from the database get a row id too, so an edited row can be traced to its stored
  // copy even after its key has changed.
  StoredDataSet().FieldByName(kInternalRowIdField).SetAsInteger(NewRowId());
}

void TTableEditObj::CopyQueryToRow() {
  // Loaded rows receive new ids, so sub-tables filed under the old ones must go first.
  containers_.clear();
  TTableRowObj::CopyQueryToRow();
  EditDataSet().FieldByName(kInternalRowIdField).Visible = false;
}

// Covers an edit dataset that is closed directly and not through Close.
void TTableEditObj::DataSetClosed() { containers_.clear(); }

void TTableEditObj::Close() {
  TTableRowObj::Close();
  containers_.clear();
}

// ---- Editing

void TTableEditObj::RowInserted(TDataSet& dataSet) {
  // The starting values are in place before the base class handles the new row.
  if (dataSet.State() == db::TDataSetState::dsInsert) InitNewRow();
  TTableRowObj::RowInserted(dataSet);
}

void TTableEditObj::InitNewRow() {
  TUpdateBracket bracket(*this);
  TDataSet& d = EditDataSet();
  EditIfNotEditing(d);
  d.FieldByName(kInternalRowIdField).SetAsInteger(NewRowId());
  d.FieldByName(kUpdateStateField).SetAsInteger(rusInserted);
  // A new row takes on the values that the rows were selected by, so it belongs to the same
  // selection.
  for (const auto& w : WhereValues())
    if (TField* f = d.FindField(w.first)) f->SetValue(w.second);
  for (int i = 0; i < ColumnCount(); ++i) {
    Variant value = GetColumnDefault(ColumnName(i));
    // A blank default is skipped so that it does not wipe out a selection value set above; a real
    // default replaces it.
    if (value.IsNullOrEmpty()) continue;
    if (TField* f = d.FindField(ColumnName(i))) f->SetValue(value);
  }
}

bool TTableEditObj::HasStoredRow(TDataSet& dataSet) {
  TField* id = dataSet.FindField(kInternalRowIdField);
  return id && !id->IsNull() && LocateStored(id->AsInteger());
}

std::string TTableEditObj::LabelOf(const std::string& name) const {
  // The label given for uniqueness comes first, then the one for a required value, then the bare
  // column name.
  if (unique_.Has(name)) return unique_.TextOf(name);
  if (required_.Has(name)) return required_.TextOf(name);
  return name;
}

std::vector<std::pair<std::string, std::string>> TTableEditObj::UniqueChecks() const {
  // The entries together form one check, not one each: with LOCID and LOCCLASSID as keys, two rows
  // clash when both values agree.
  std::vector<std::pair<std::string, std::string>> checks;
  for (int i = 0; i < keyColumns_.Count(); ++i) checks.emplace_back(keyColumns_[i], LabelOf(keyColumns_[i]));
  for (int i = 0; i < unique_.Count(); ++i)
    if (!IsKeyColumn(unique_.GetName(i))) checks.emplace_back(unique_.GetName(i), unique_.GetItemValue(i));
  return checks;
}

void TTableEditObj::UpdateRowState(TDataSet& dataSet) {
  TTableRowObj::UpdateRowState(dataSet);
  TDataSet& stored = StoredDataSet();
  // This applies to a new row being edited again, not to one still in insert state.
  if (GetDataSetUpdateState(dataSet) == rusInserted && dataSet.State() == db::TDataSetState::dsEdit) {
    // A row deleted and added again with the same values is the stored row once more.
    for (stored.First(); !stored.Eof(); stored.Next()) {
      if (stored.FieldByName(kUpdateStateField).AsInteger() != rusDeleted) continue;
      bool same = true;
      for (int i = 0; i < allColumns_.Count() && same; ++i) {
        if (IsNullName(allColumns_[i])) continue;
        TField* f = dataSet.FindField(allColumns_[i]);
        TField* s = stored.FindField(allColumns_[i]);
        if (!f || !s) continue;
        // Two nulls count as equal; a null and a value do not.
        same = f->IsNull() == s->IsNull() && (f->IsNull() || f->Value() == s->Value());
      }
      if (!same) continue;
      TUpdateBracket bracket(*this);
      dataSet.FieldByName(kUpdateStateField).SetAsInteger(rusUnchanged);
      // The row takes over the stored row's id, so later changes to it are written as an UPDATE of
      // that row.
      dataSet.FieldByName(kInternalRowIdField).SetAsInteger(stored.FieldByName(kInternalRowIdField).AsInteger());
      stored.Edit();
      // Clearing the deleted mark keeps ProcessDeletedRows from deleting the row on save.
      stored.FieldByName(kUpdateStateField).SetAsInteger(rusUnchanged);
      stored.Post();
      RowModified = false;
      break;
    }
  }
  // The state is read again because the step above may just have turned the row into an unchanged
  // one.
  if (GetDataSetUpdateState(dataSet) != rusInserted || !dataSet.IsEditing()) return;
  auto checks = UniqueChecks();
  if (checks.empty()) return;
  // With key columns "ab" and "AB" clash; without any, case makes a difference.
  bool ignoreCase = keyColumns_.Count() > 0;
  for (stored.First(); !stored.Eof(); stored.Next()) {
    // Deleted and modified rows are passed over, as their stored values may have been given up.
    // Validate later compares the edit rows with one another.
    if (stored.FieldByName(kUpdateStateField).AsInteger() != rusUnchanged) continue;
    bool same = true;
    for (const auto& c : checks)
      if (KeyText(dataSet.FindField(c.first), ignoreCase) != KeyText(stored.FindField(c.first), ignoreCase)) {
        same = false;
        break;
      }
    if (!same) continue;
    std::string list;
    for (const auto& c : checks) {
      TField* s = stored.FindField(c.first);
      // Keys appear in the message under their column name, other columns under their label.
      list += kLineBreak + (IsKeyColumn(c.first) ? c.first : c.second) + " " + (s ? s->AsString() : "");
    }
    throw ETableRowValidateException("Sorry - Duplicate values not allowed: " + list + " already exists.");
  }
}

void TTableEditObj::CheckFieldWritable(TField& field) {
  bool inserted = GetDataSetUpdateState(EditDataSet()) == rusInserted;
  // Sub-table rows in the database carry the link value of a stored row, so it may change only
  // while the row is new.
  if (!inserted && linkFieldNames_.IndexOf(field.FieldName) >= 0)
    throw ETableRowValidateException("Field " + field.FieldName + " is a read-only sub-table link field.");
  TTableRowObj::CheckFieldWritable(field);
}

void TTableEditObj::FieldChanged(TField& field) {
  // Blanks around a key are cut off: " A1 " is written back as "A1". The second call finds nothing
  // to trim and goes on, so the change is reported once.
  if (!IsUpdating() && IsKeyColumn(field.FieldName) && field.DataType() == db::TFieldType::ftString &&
      !field.IsNull()) {
    std::string text = field.AsString(), trimmed = base::Trim(text);
    if (trimmed != text) {
      field.SetAsString(trimmed);  // fires the change again, which is reported
      return;
    }
  }
  TTableRowObj::FieldChanged(field);
  // Sub-tables loaded for a new row still hold the earlier link value and must follow the change.
  if (GetDataSetUpdateState(EditDataSet()) == rusInserted && linkFieldNames_.IndexOf(field.FieldName) >= 0)
    CarryLinkChange(field);
}

void TTableEditObj::CarryLinkChange(TField& field) {
  TSubTableContainers* c = ContainerOf(GetRowId());
  if (!c) return;
  for (auto& item : c->Items) {
    TSubTableEditObj& sub = *item.second;
    for (int i = 0; i < sub.LinkPairs.Count(); ++i) {
      if (!base::SameText(sub.LinkPairs.GetItemValue(i), field.FieldName)) continue;
      // The kept values are dropped even when the sub-table is closed, so its next use reads the
      // parent again.
      sub.DropLinkValues();
      TDataSet& d = sub.EditDataSet();
      if (!d.Active()) continue;
      // A pending edit is posted before the walk moves away from it. If LOCCLASSID becomes "B",
      // the LOCCLASS of every row in the item sub-table becomes "B" as well.
      PostIfEditing(d);
      TUpdateBracket bracket(sub);
      TRowKeeper keep(d);
      for (d.First(); !d.Eof(); d.Next()) {
        d.Edit();
        d.FieldByName(sub.LinkPairs.GetName(i)).SetValue(field.Value());
        d.Post();
      }
    }
  }
}

void TTableEditObj::RowBeforeDelete(TDataSet& dataSet) {
  TField* id = dataSet.FindField(kInternalRowIdField);
  if (!id || id->IsNull()) return;
  int rowId = id->AsInteger();
  // Edits in the row's sub-tables are lost with it; their rows in the database are dealt with in
  // ProcessDeletedRows.
  FreeContainer(rowId);
  // A row that was never saved has no stored copy and needs no DELETE. Otherwise the stored copy
  // stays, marked, because its old key is needed for the statement.
  if (LocateStored(rowId)) {
    TDataSet& stored = StoredDataSet();
    stored.Edit();
    stored.FieldByName(kUpdateStateField).SetAsInteger(rusDeleted);
    stored.Post();
  }
}

// ---- Validating

bool TTableEditObj::ValidateRow(std::string&, bool&) { return true; }

bool TTableEditObj::Validate(std::string& reason, bool& show) {
  if (!TTableRowObj::Validate(reason, show)) return false;
  TDataSet& d = EditDataSet();
  // A closed dataset fails without a message: the reason is empty and show is false.
  if (!d.Active()) {
    reason.clear();
    show = false;
    return false;
  }
  auto checks = UniqueChecks();
  std::vector<std::string> required;
  // Keys need a value even when they were not declared as required.
  for (int i = 0; i < keyColumns_.Count(); ++i) required.push_back(keyColumns_[i]);
  for (int i = 0; i < required_.Count(); ++i)
    if (!IsKeyColumn(required_.GetName(i))) required.push_back(required_.GetName(i));
  std::vector<std::vector<std::string>> seen;
  // The row that was current comes back on every return, so a failing row is not left as the
  // current one.
  TRowKeeper keep(d);
  for (d.First(); !d.Eof(); d.Next()) {
    if (!ValidateRow(reason, show)) return false;
    // Sub-tables that were never loaded have no edits to check. Posting first brings a
    // half-finished edit into the check.
    if (TSubTableContainers* c = ContainerOf(GetRowId()))
      for (auto& item : c->Items) {
        TTableEditObj& sub = *item.second;
        sub.PostRow();
        if (!sub.Validate(reason, show)) return false;
      }
    int state = GetDataSetUpdateState(d);
    // Unchanged rows may keep blanks they were read with; these do not block saving the others.
    if (state == rusInserted || state == rusModified) {
      std::string missing;
      for (const auto& name : required) {
        TField* f = d.FindField(name);
        if (f && (f->IsNull() || base::Trim(f->AsString()).empty()))
          missing += kLineBreak + (required_.Has(name) ? required_.TextOf(name) : LabelOf(name)) + " requires a value.";
      }
      if (!missing.empty()) {
        reason = missing;
        show = true;
        return false;
      }
    }
    // Unchanged rows take part from here on, since a new row may repeat one of their values.
    if (checks.empty()) continue;
    std::vector<std::string> values;
    // Case counts here, unlike in the check of UpdateRowState when there are keys. Each row is
    // compared with all earlier ones, so the time grows with the square of the row count.
    for (const auto& c : checks) values.push_back(KeyText(d.FindField(c.first), false));
    for (const auto& earlier : seen)
      if (earlier == values) {
        std::string lines;
        for (size_t i = 0; i < checks.size(); ++i) lines += kLineBreak + checks[i].second + " = " + values[i];
        reason = "Duplicate values not allowed: " + lines + " used more than once.";
        show = true;
        return false;
      }
    seen.push_back(std::move(values));
  }
  return true;
}

// ---- Saving

bool TTableEditObj::Save() {
  if (!TTableRowObj::Save()) return false;
  // Loading again replaces row ids, states and sub-tables, so references to sub-tables do not
  // outlive a successful save. After a refused save the edits are still there.
  Load();
  return true;
}

void TTableEditObj::WriteRow() {
  // Deletions go first so that a new row can reuse the key of a deleted one.
  DeleteRows();
  WriteChangedRows();
}

int64_t TTableEditObj::ExecStatement(const std::string& sql, const std::unique_ptr<db::TParams>& params) {
  // An empty statement gives -1, which callers can tell from 0 rows affected; the latter makes an
  // update or delete fail.
  return sql.empty() ? -1 : ExecSQL(sql, params.get());
}

void TTableEditObj::DeleteRows() {
  // Rows deleted at this level go first, then those deleted in the sub-tables of the remaining
  // rows, and so on downwards.
  ProcessDeletedRows(false);
  TDataSet& d = EditDataSet();
  TRowKeeper keep(d);
  for (d.First(); !d.Eof(); d.Next()) {
    // A new row has nothing in the database under it to delete.
    if (GetDataSetUpdateState(d) == rusInserted) continue;
    if (TSubTableContainers* c = ContainerOf(GetRowId()))
      for (auto& item : c->Items)
        if (item.second->IsChanged) {
          TTableEditObj& sub = *item.second;
          sub.DeleteRows();
        }
  }
}

void TTableEditObj::ProcessDeletedRows(bool allRows) {
  TDataSet& stored = StoredDataSet();
  if (!stored.Active()) return;
  for (stored.First(); !stored.Eof(); stored.Next()) {
    if (!allRows && stored.FieldByName(kUpdateStateField).AsInteger() != rusDeleted) continue;
    // Child rows go before the row they belong to, so no statement leaves children pointing to a
    // missing parent.
    for (const TSubTableClass& cls : subClasses_) {
      std::unique_ptr<TSubTableEditObj> sub = cls.Make();
      sub->Parent = this;
      // The deleted row is gone from the edit dataset, so the link values must come from its
      // stored copy.
      sub->SetLinkValuesFrom(stored);
      // A sub-table is loaded only if it has sub-tables itself, because their rows must be removed
      // one parent at a time. Otherwise the single cascade statement is enough.
      if (!sub->SubTableClasses().empty()) {
        sub->Load();
        TTableEditObj& child = *sub;
        child.ProcessDeletedRows(true);
      }
      std::unique_ptr<db::TParams> params;
      // The count is ignored, as having no child rows is normal.
      ExecStatement(sub->GetCascadeDeleteSQL(stored, params), params);
    }
    // The statement is built from the current stored row, so nothing in this loop may move that
    // dataset.
    DeleteCurrentRow();
  }
}

void TTableEditObj::WriteChangedRows() {
  TDataSet& d = EditDataSet();
  TRowKeeper keep(d);
  for (d.First(); !d.Eof(); d.Next()) {
    int state = GetDataSetUpdateState(d);
    // The row is written before its sub-tables, whose rows refer to it.
    if (state == rusModified) UpdateCurrentRow();
    else if (state == rusInserted) InsertCurrentRow();
    if (TSubTableContainers* c = ContainerOf(GetRowId()))
      for (auto& item : c->Items)
        if (item.second->IsChanged) {
          // InsertCurrentRow may have given the parent new values, so the links are read again
          // while that parent row is still current.
          item.second->DropLinkValues();
          TTableEditObj& sub = *item.second;
          sub.WriteChangedRows();
        }
  }
}

// A row changed or deleted by another user since it was read changes nothing here, and the save is refused.
void TTableEditObj::DeleteCurrentRow() {
  std::unique_ptr<db::TParams> params;
  const std::string sql = GetDeleteSQL(params);
  if (ExecStatement(sql, params) == 0) RaiseRowChanged(sql);
}

void TTableEditObj::UpdateCurrentRow() {
  std::unique_ptr<db::TParams> params;
  const std::string sql = GetUpdateSQL(params);
  if (ExecStatement(sql, params) == 0) RaiseRowChanged(sql);
}

void TTableEditObj::InsertCurrentRow() {
  std::unique_ptr<db::TParams> params;
  ExecStatement(GetInsertSQL(params), params);
}

void TTableEditObj::AddSetValue(std::string& sets, db::TParams& params, const TField& field,
                                const std::string& column) {
  if (!sets.empty()) sets += ", ";
  if (field.IsNull()) {
    sets += column + " = NULL";
    return;
  }
  // The parameter bears the plain column name and holds the new value; those in the conditions
  // carry a prefix.
  db::TParam& p = params.Add(column);
  p.DataType = field.DataType();
  p.Value = field.Value();
  sets += column + " = :" + column;
}

std::string TTableEditObj::WhereOfStoredRow(db::TParams& params) {
  std::vector<std::string> conditions;
  // The stored dataset must already stand on the row. The prefixes keep old values apart from new
  // ones: changing LOCID from "A" to "B" gives "SET LOCID = :LOCID WHERE LOCID = :K_LOCID", with
  // "B" in the first parameter and "A" in the second.
  for (const auto& w : GetWhereColumns()) conditions.push_back(ParamCondition(w.first, "W_" + w.first, w.second, params));
  TDataSet& stored = StoredDataSet();
  for (int i = 0; i < keyColumns_.Count(); ++i) {
    TField* f = stored.FindField(keyColumns_[i]);
    conditions.push_back(ParamCondition(keyColumns_[i], "K_" + keyColumns_[i], f ? f->Value() : Variant::Null(), params));
  }
  return JoinAnd(conditions);
}

std::string TTableEditObj::GetUpdateSQL(std::unique_ptr<db::TParams>& params) {
  // Finding the stored row also positions it for WhereOfStoredRow below.
  if (!LocateStored(GetRowId())) return {};
  params = std::make_unique<db::TParams>();
  std::string sets;
  std::vector<std::string> changed;
  for (int i = 0; i < ColumnCount(); ++i) {
    const std::string& name = ColumnName(i);
    if (IsNullName(name)) continue;
    TField* f = EditDataSet().FindField(name);
    // Columns that were not edited stay out of the statement, so it does not write old values over
    // someone else's change to them.
    if (f && FieldDiffers(f)) {
      AddSetValue(sets, *params, *f, name);
      // Keys are left out here because the WHERE already compares their stored values.
      if (!IsKeyColumn(name)) changed.push_back(name);
    }
  }
  // A row marked as modified whose values match the stored ones needs no statement.
  if (sets.empty()) return {};
  const std::string where = WhereOfStoredRow(*params);
  return "UPDATE " + GetTableName() + " SET " + sets + " WHERE " + where +
         StoredValueConditions(changed, *params, true);
}

std::string TTableEditObj::GetInsertSQL(std::unique_ptr<db::TParams>& params) {
  params = std::make_unique<db::TParams>();
  std::string names, values;
  for (int i = 0; i < allColumns_.Count(); ++i) {
    const std::string& name = allColumns_[i];
    if (IsNullName(name)) continue;
    TField* f = EditDataSet().FindField(name);
    // Names and values grow in step. With LOCID "A1" and null NOTES the statement holds "(LOCID,
    // NOTES) VALUES (:LOCID, NULL)".
    names += (names.empty() ? "" : ", ") + name;
    values += values.empty() ? "" : ", ";
    if (!f || f->IsNull()) {
      values += "NULL";
      continue;
    }
    db::TParam& p = params->Add(name);
    p.DataType = f->DataType();
    p.Value = f->Value();
    values += ":" + name;
  }
  if (names.empty()) return {};
  return "INSERT INTO " + GetTableName() + " (" + names + ") VALUES (" + values + ")";
}

std::string TTableEditObj::GetDeleteSQL(std::unique_ptr<db::TParams>& params) {
  params = std::make_unique<db::TParams>();
  std::string where = WhereOfStoredRow(*params);
  if (where.empty()) return {};  // never a DELETE of the whole table
  // The row goes only as it was read: one another user changed meanwhile is theirs to keep.
  std::vector<std::string> read;
  for (int i = 0; i < allColumns_.Count(); ++i)
    if (!IsNullName(allColumns_[i]) && !IsKeyColumn(allColumns_[i])) read.push_back(allColumns_[i]);
  return "DELETE FROM " + GetTableName() + " WHERE " + where + StoredValueConditions(read, *params);
}

// ---- TSubTableEditObj

TSubTableEditObj::TSubTableEditObj() { OwnsTransaction = false; }

void TSubTableEditObj::AfterConstruction() {
  // A sub-table writes within its parent's transaction and must not start or end one itself.
  OwnsTransaction = false;
  TTableEditObj::AfterConstruction();
}

const std::vector<std::pair<std::string, Variant>>& TSubTableEditObj::GetLinkValues() {
  // The values are read once and then kept, so the sub-table stays tied to its own parent row when
  // the parent moves on. After DropLinkValues the parent must be on the right row before the next
  // call.
  if (!linkValuesRead_) {
    linkValues_.clear();
    TDataSet* parentRow = Parent && Parent->EditDataSet().Active() ? &Parent->EditDataSet() : nullptr;
    for (int i = 0; i < LinkPairs.Count(); ++i) {
      TField* f = parentRow ? parentRow->FindField(LinkPairs.GetItemValue(i)) : nullptr;
      linkValues_.emplace_back(LinkPairs.GetName(i), f ? f->Value() : Variant::Null());
    }
    linkValuesRead_ = true;
  }
  return linkValues_;
}

void TSubTableEditObj::SetLinkValuesFrom(TDataSet& parentRow) {
  linkValues_.clear();
  for (int i = 0; i < LinkPairs.Count(); ++i) {
    TField* f = parentRow.FindField(LinkPairs.GetItemValue(i));
    linkValues_.emplace_back(LinkPairs.GetName(i), f ? f->Value() : Variant::Null());
  }
  // Marking them as read keeps GetLinkValues from replacing them with those of the parent's
  // current row.
  linkValuesRead_ = true;
}

std::vector<std::pair<std::string, Variant>> TSubTableEditObj::GetWhereColumns() {
  auto where = TTableEditObj::GetWhereColumns();
  // The link columns thus limit both the SELECT and the conditions of the writes to the rows of
  // one parent.
  for (const auto& l : GetLinkValues()) where.push_back(l);
  return where;
}

bool TSubTableEditObj::Save() {
  // Its rows are written inside the parent's transaction; a save of its own has none to write in.
  if (!GetDatabase().InTransaction())
    throw ETableRowSaveToDBException("A sub-table is saved with its parent, in the parent's transaction.");
  return TTableEditObj::Save();
}

void TSubTableEditObj::Changed() {
  TTableEditObj::Changed();
  // The change travels up through all levels, so the top table knows it has something to save.
  if (Parent) Parent->Changed();
}

void TSubTableEditObj::InitNewRow() {
  TTableEditObj::InitNewRow();
  TUpdateBracket bracket(*this);
  // The links are set last, so they win over a column default for the same field.
  for (const auto& l : GetLinkValues())
    if (TField* f = EditDataSet().FindField(l.first)) f->SetValue(l.second);
}

void TSubTableEditObj::CheckFieldWritable(TField& field) {
  if (IsLinkColumn(field.FieldName))
    throw ETableRowValidateException("Field " + field.FieldName + " is a read-only linked field.");
  TTableEditObj::CheckFieldWritable(field);
}

std::string TSubTableEditObj::GetCascadeDeleteSQL(TDataSet& parentRow, std::unique_ptr<db::TParams>& params) {
  // One statement covers all rows of the parent, without comparing keys or stored values. For a
  // location's groups it includes "LOCID = :W_LOCID".
  SetLinkValuesFrom(parentRow);
  params = std::make_unique<db::TParams>();
  std::vector<std::string> conditions;
  for (const auto& w : GetWhereColumns()) conditions.push_back(ParamCondition(w.first, "W_" + w.first, w.second, *params));
  return "DELETE FROM " + GetTableName() + " WHERE " + JoinAnd(conditions);
}

// ---- TSubTableUpdOnlyObj

void TSubTableUpdOnlyObj::CheckFieldWritable(TField& field) {
  // Link columns pass this test so that the base class refuses them with its own, more fitting
  // message.
  if (GetDataSetUpdateState(EditDataSet()) != rusInserted && UpdatableColumns.IndexOf(field.FieldName) < 0 &&
      !IsLinkColumn(field.FieldName))
    throw ETableRowValidateException("Field " + field.FieldName + " is not an Updatable field.");
  TSubTableEditObj::CheckFieldWritable(field);
}

std::string TSubTableUpdOnlyObj::GetInsertSQL(std::unique_ptr<db::TParams>& params) {
  // Attaches an existing row: its link columns take the parent's values.
  params = std::make_unique<db::TParams>();
  std::string sets;
  for (const auto& l : GetLinkValues()) {
    if (!sets.empty()) sets += ", ";
    if (l.second.IsNullOrEmpty()) {
      sets += l.first + " = NULL";
      continue;
    }
    // The prefix keeps the link value apart from a parameter of the plain column name, which
    // AddSetValue may add below.
    params->Add("L_" + l.first).Value = l.second;
    sets += l.first + " = :L_" + l.first;
  }
  for (int i = 0; i < UpdatableColumns.Count(); ++i)
    if (TField* f = EditDataSet().FindField(UpdatableColumns[i])) AddSetValue(sets, *params, *f, UpdatableColumns[i]);
  std::vector<std::string> conditions;
  // The base version is called on purpose: it leaves out the link conditions, which a row not yet
  // attached would fail to meet.
  for (const auto& w : TTableEditObj::GetWhereColumns())
    conditions.push_back(ParamCondition(w.first, "W_" + w.first, w.second, *params));
  for (int i = 0; i < KeyColumns().Count(); ++i) {
    // The keys come from the edit row, since a newly attached row has no stored copy here.
    TField* f = EditDataSet().FindField(KeyColumns()[i]);
    conditions.push_back(ParamCondition(KeyColumns()[i], "K_" + KeyColumns()[i], f ? f->Value() : Variant::Null(), *params));
  }
  // Without a condition the statement would attach every row of the table.
  if (sets.empty() || conditions.empty()) return {};
  return "UPDATE " + GetTableName() + " SET " + sets + " WHERE " + JoinAnd(conditions);
}

std::string TSubTableUpdOnlyObj::GetUpdateSQL(std::unique_ptr<db::TParams>& params) {
  if (!LocateStored(GetRowId())) return {};
  params = std::make_unique<db::TParams>();
  std::string sets;
  std::vector<std::string> changed;
  // Only the updatable columns are looked at, so a change in another column is not written.
  for (int i = 0; i < UpdatableColumns.Count(); ++i) {
    TField* f = EditDataSet().FindField(UpdatableColumns[i]);
    if (f && FieldDiffers(f)) {
      AddSetValue(sets, *params, *f, UpdatableColumns[i]);
      if (!IsKeyColumn(UpdatableColumns[i])) changed.push_back(UpdatableColumns[i]);
    }
  }
  if (sets.empty()) return {};
  const std::string where = WhereOfStoredRow(*params);
  return "UPDATE " + GetTableName() + " SET " + sets + " WHERE " + where +
         StoredValueConditions(changed, *params, true);
}

std::string TSubTableUpdOnlyObj::GetDeleteSQL(std::unique_ptr<db::TParams>& params) {
  // Detaches the row; the row itself stays.
  params = std::make_unique<db::TParams>();
  std::string sets;
  for (int i = 0; i < LinkPairs.Count(); ++i) sets += (sets.empty() ? "" : ", ") + LinkPairs.GetName(i) + " = NULL";
  // The condition includes the link values, so a row that has meanwhile moved to another parent is
  // not detached from it. An item row gives "SET LOCCLASS = NULL" with LOCCLASS and ITEMCODE
  // compared.
  std::string where = WhereOfStoredRow(*params);
  if (sets.empty() || where.empty()) return {};
  return "UPDATE " + GetTableName() + " SET " + sets + " WHERE " + where;
}

std::string TSubTableUpdOnlyObj::GetCascadeDeleteSQL(TDataSet& parentRow, std::unique_ptr<db::TParams>& params) {
  // Frees all rows of the deleted parent in one statement; they stay in their table with empty
  // links.
  SetLinkValuesFrom(parentRow);
  params = std::make_unique<db::TParams>();
  std::string sets;
  std::vector<std::string> conditions;
  for (int i = 0; i < LinkPairs.Count(); ++i) sets += (sets.empty() ? "" : ", ") + LinkPairs.GetName(i) + " = NULL";
  for (const auto& w : GetWhereColumns()) conditions.push_back(ParamCondition(w.first, "W_" + w.first, w.second, *params));
  return "UPDATE " + GetTableName() + " SET " + sets + " WHERE " + JoinAnd(conditions);
}

// ---- TTblObjReLocator

TTblObjReLocator::TTblObjReLocator(TTableEditObj& object) {
  // Keeps the key values of the current row, to be taken before a reload. The names are joined for
  // Locate, as in "LOCID;LOCCLASSID", with the values in the same order.
  const base::TStringList& keys = object.KeyColumns();
  for (int i = 0; i < keys.Count(); ++i) {
    keyNames_ += (i ? ";" : "") + keys[i];
    TField* f = object.FindField(keys[i]);
    values_.push_back(f ? f->Value() : Variant::Null());
  }
}

bool TTblObjReLocator::Relocate(TTableEditObj& object) {
  // Without keys, or when the row is gone, the first row becomes current and the result is false.
  if (!keyNames_.empty() && object.Locate(keyNames_, values_)) return true;
  object.MoveFirst();
  return false;
}

}  // namespace core
