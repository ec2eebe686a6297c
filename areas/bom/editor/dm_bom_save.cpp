// Writing a level of the bill-of-material module back to the database, and
// throwing changes away.
#include <sstream>

#include "areas/bom/editor/dm_bom.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "platform/base/strings.h"

namespace bom {

using coreui::BomLevelBit;
using coreui::HasBomLevel;
using coreui::TBdtEnumer;
using L = TBomLevel;

using Busy = TDmBom::TUpdateGuard;

// The level and each of its pending descendants, deepest first, so a parent follows its children.
void TDmBom::ForPendingEdits(L level, const std::function<void(db::TDataSet &)> &action) {
  const TBomLevels levels = GetDescendantLevels(level, true);
  for (int i = coreui::BomLevelCount - 1; i >= 0; --i) {
    const L l = static_cast<L>(i);
    // The requested level is acted on even when it is not marked pending, while a descendant needs
    // its pending mark.
    if (HasBomLevel(levels, l) && (l == level || HasBomLevel(pending_, l))) action(GetDataSet(l));
  }
}

void TDmBom::PostPendingEdits(L level) { ForPendingEdits(level, core::PostIfEditing); }

void TDmBom::CancelPendingEdits(L level) { ForPendingEdits(level, core::CancelIfEditing); }

void TDmBom::TakeSnapshots(std::array<TLevelSnapshot, coreui::BomLevelCount> &shots) {
  for (int i = 0; i < coreui::BomLevelCount; ++i) {
    const L level = static_cast<L>(i);
    db::TMemData &m = GetDataSet(level);
    TLevelSnapshot &s = shots[static_cast<size_t>(i)];
    s.Active = m.Active();
    // For a closed level only the flag is kept, so that a restore leaves it closed.
    if (!s.Active) continue;
    s.Key = GetKeyValue(level);
    // Rows marked as deleted are hidden by the filter, and the copy must include them or a restore
    // would lose the pending deletions.
    SetDeletedFilter(m, false);
    std::ostringstream out;
    m.SaveToStream(out);
    s.Rows = out.str();
    SetDeletedFilter(m, true);
  }
}

void TDmBom::RestoreSnapshots(const std::array<TLevelSnapshot, coreui::BomLevelCount> &shots) {
  for (int i = 0; i < coreui::BomLevelCount; ++i) {
    const L level = static_cast<L>(i);
    db::TMemData &m = GetDataSet(level);
    const TLevelSnapshot &s = shots[static_cast<size_t>(i)];
    // Events stay off while the rows are replaced, so that loading them is not handled as user
    // edits or moves.
    HookDataSetEvents(m, false);
    SetDeletedFilter(m, false);
    m.Close();
    if (!s.Active) continue;
    std::istringstream in(s.Rows);
    m.LoadFromStream(in);
    SetDeletedFilter(m, true);
    HookDataSetEvents(m, true);
    // Handlers on the fields are attached again after the reload, before the dataset is
    // repositioned.
    HookLevelFields(level);
    // NoBomKey stands for a level that had no current row, so there is nothing to go back to.
    if (s.Key != NoBomKey) m.Locate(Level(level).KeyField, s.Key);
  }
}

// The node may be gone after this call, so callers must not use the pointer again.
void TDmBom::RemoveStashNode(TBomStrmObj *node) {
  node->ClearStream();
  node->FreeIfEmpty();
}

void TDmBom::SaveLevel(L level) {
  // Runs before the AfterSave guard exists, so a handler that throws here cancels the save and
  // AfterSave is not called.
  if (BeforeSave) BeforeSave(*this, level);
  // Calls AfterSave from a destructor so that it follows success and failure alike. A destructor
  // is noexcept by default, so an exception leaving that handler would end the program.
  struct After {
    TDmBom &m;
    L level;
    ~After() {
      if (m.AfterSave) m.AfterSave(m, level);
    }
  } after{*this, level};

  // Open edits are posted before any snapshot or statement is made. A row that fails its checks
  // throws here, with the save state of the module still untouched.
  PostPendingEdits(level);
  statements_.clear();
  lastStatements_.clear();
  saved_ = 0;
  collected_.clear();
  renamed_.clear();
  consumedStashes_.clear();
  qrySave.Close();

  const TBomLevels pendingBefore = pending_;
  std::array<TLevelSnapshot, coreui::BomLevelCount> shots;
  {
    // The guard covers collecting, executing and closing, and ends with this block, before the
    // levels are loaded again.
    Busy busy(*this);
    // Collecting already changes the rows, giving new ones real keys and loading stashes over
    // child datasets, so the copies must be taken first.
    TakeSnapshots(shots);
    try {
      // The value -1 means no saved position; RestorePositions skips such a level.
      for (auto &rec : levels_) rec.SavedKey = -1;
      CollectLevel(level);
      // When nothing needed writing the datasets are not closed here.
      if (!statements_.empty()) {
        ExecuteStatements();
        if (level == L::blBom) {
          qryBomList.Close();
          dxmBomList.Close();
          dxmBomExtra.Close();
        } else {
          GetQuery(level).Close();
          GetDataSet(level).Close();
        }
        CloseChildLevels(level, true);
      }
    } catch (...) {
      // Nothing was written: the rows, their states and the stashes stay as
      // they were, for the next save.
      RestoreSnapshots(shots);
      renamed_.clear();
      SetPendingLevels(pendingBefore);
      throw;
    }
  }
  // Stashes are dropped only after the commit. On a failed save they still hold the only copy of
  // rows belonging to parents that are not current.
  for (TBomStrmObj *node : consumedStashes_) RemoveStashNode(node);
  consumedStashes_.clear();
  renamed_.clear();
  RemovePendingLevels(saved_);
  // Numbering of temporary keys starts again for the saved levels, whose new rows now have real
  // keys.
  TBdtEnumer e(saved_);
  while (e.MoveNext()) tempKeys_[static_cast<size_t>(e.Current())] = 0;
  if (level == L::blBom) {
    if (HasBomLevel(active_, L::blBom)) LoadBoms();
  } else {
    LoadLevel(level);
  }
  // Must follow the load, because it looks for the saved keys in the fresh rows.
  RestorePositions();
}

// Runs the collected statements in one transaction and in the order they were added: a parent is
// inserted before its children, and children are deleted before their parent.
void TDmBom::ExecuteStatements() {
  db::TDatabase &database = core::getDatabase(&qrySave);
  core::BeginQueryTransaction(&qrySave);
  try {
    for (TSaveStatement &s : statements_) {
      // Logged before it runs, so after a failure the last entry is the statement that failed.
      lastStatements_.push_back(s.Sql);
      qrySave.Close();
      // Literal-only SQL must not be searched for parameters, since a colon inside a quoted value
      // would be taken for one. The flag is therefore set before the text.
      qrySave.ParamCheck = s.Params != nullptr;
      qrySave.SQL = s.Sql;
      if (s.Params)
        for (int i = 0; i < s.Params->Count(); ++i) {
          const db::TParam &from = (*s.Params)[i];
          db::TParam &to = qrySave.ParamByName(from.Name);
          to.DataType = from.DataType;
          to.Value = from.Value;
        }
      qrySave.ExecSQL();
      // Another user removed the row since it was loaded: writing nothing would
      // pass for a save.
      if (s.Update && qrySave.RowsAffected() == 0)
        throw core::EVyxError("Sorry - the " + Level(s.Level).Name + " with key " + core::SqlFloat(s.Key) +
                              " no longer exists in the database; another user "
                              "may have deleted it. Nothing was "
                              "saved.");
    }
    database.Commit();
  } catch (...) {
    qrySave.Close();
    // Rolls back only a transaction that is still open, then rethrows so that SaveLevel can
    // restore the rows.
    if (database.InTransaction()) database.Rollback();
    throw;
  }
  qrySave.Close();
}

void TDmBom::RestorePositions() {
  for (int i = 0; i < coreui::BomLevelCount; ++i) {
    const L level = static_cast<L>(i);
    const double key = Level(level).SavedKey;
    if (key == -1 || !LevelHasRecords(level)) continue;
    // A key that is no longer among the loaded rows falls back to the first row.
    if (!LocateKey(level, key)) GetDataSet(level).First();
  }
}

// Collects the current row first, while the child datasets still hold its children. The other rows
// follow, and visiting them loads stashes over those datasets.
void TDmBom::CollectLevel(L level) {
  db::TMemData &m = GetDataSet(level);
  saved_ |= BomLevelBit(level);
  if (!m.Active()) return;
  core::PostIfEditing(m);
  const int state = CollectRow(level, m, true);
  m.DisableControls();
  // A deleted row will not be there after the reload, so the row before it becomes the position to
  // return to. The first row has none before it.
  if (state == brsDeleted && m.RecNo() > 1) m.Prior();
  // Read after CollectRow, so a new row is remembered by its real key and not by the temporary
  // one.
  Level(level).SavedKey = GetKeyValue(level);
  const db::TBookmark mark = m.GetBookmark();
  // For an immediate level only the current row is collected.
  if (!IsImmediate(level)) {
    // Deleted rows must be visible to the loop, or their DELETE statements would not be built.
    SetDeletedFilter(m, false);
    for (m.First(); !m.Eof(); m.Next()) CollectRow(level, m, false);
    SetDeletedFilter(m, true);
  }
  if (mark && m.BookmarkValid(mark)) m.GotoBookmark(mark);
  m.EnableControls();
}

int TDmBom::CollectRow(L level, db::TMemData &m, bool isCurrentRow) {
  if (!core::DataSetHasRecords(m)) return 0;
  const int state = GetRowState(m);
  const std::string &keyField = Level(level).KeyField;
  // Taken before AddRowStatement, which may give the row a new key. The children's stashes are
  // still filed under this one.
  const double oldKey = m.FieldByName(keyField).AsFloat();
  const auto mark = std::make_pair(static_cast<int>(level), m.GetBookmark());
  // The loop in CollectLevel meets the current row a second time. The bookmark identifies it, as
  // its key may have changed in between.
  if (collected_.count(mark)) return state;
  collected_.insert(mark);
  // AddDeleteStatements removes the whole subtree as stored in the database, so pending edits of
  // the children no longer matter.
  if (state == brsDeleted) {
    AddDeleteStatements(level, keyField, oldKey);
    return state;
  }
  if (state == brsInserted || state == brsEdited) {
    AddRowStatement(level, m, state);
    const double newKey = m.FieldByName(keyField).AsFloat();
    if (newKey != oldKey) renamed_.push_back({{static_cast<int>(level), newKey}, oldKey});
  }
  // Runs for unchanged rows too; the two item updates decide for themselves whether there is
  // anything to write.
  SaveExtra(level);
  TBdtEnumer e(Level(level).Children);
  while (e.MoveNext()) {
    const L child = e.Current();
    // Children of the current row may sit in open datasets with unsaved edits. Those of other rows
    // can only come from a stash, which is read here for tasks and references.
    if (isCurrentRow) {
      if (IsSubtreeDirty(child) || FindChildStash(child, oldKey)) CollectLevel(child);
    } else if (child == L::blTask || child == L::blReference) {
      TBomStrmObj *stash = FindChildStash(child, oldKey);
      if (!stash || stash->StreamSize() == 0) continue;
      db::TMemData &cm = GetDataSet(child);
      // Events are off while the stash replaces the rows, and the filter is off so that its
      // deleted rows can be loaded as well.
      HookDataSetEvents(cm, false);
      SetDeletedFilter(cm, false);
      cm.Close();
      stash->LoadInto(cm, false);  // kept until the save has committed
      consumedStashes_.push_back(stash);
      SetDeletedFilter(cm, true);
      HookDataSetEvents(cm, true);
      cm.First();
      CollectLevel(child);
    }
  }
  if (!isCurrentRow) {
    // The child datasets may now hold rows of this parent. Closing them keeps those rows from
    // being taken for children of the next row or of the current one.
    TBdtEnumer c(Level(level).Children);
    while (c.MoveNext()) {
      GetQuery(c.Current()).Close();
      GetDataSet(c.Current()).Close();
    }
  }
  return state;
}

void TDmBom::AssignRowKeys(L level, db::TMemData &m, int state) {
  if (state != brsInserted) return;
  Busy busy(*this);
  core::EditIfNotEditing(m);
  if (level != L::blBom) {
    // The parent was collected first, so its key is already the real one; the temporary key set by
    // BomNewRecord is replaced here.
    core::SetFieldFloatIfExists(m, GetParentKeyName(level), GetParentKeyValue(level));
    if (level != L::blMethod) core::SetFieldFloatIfExists(m, "BOMLNO", GetBomKey());
  }
  m.FieldByName(Level(level).KeyField).SetAsFloat(core::GetNextUniqueRefNo());
  // This id ties a new revision to its operation: BuildOperationInsert writes it as UNIID, and new
  // components and outputs copy it into OPERUNIID.
  if (level == L::blMethod) core::SetFieldFloatIfExists(m, "METH_OP_UNIID", core::GetNextUniqueRefNo());
  if (level == L::blComponent) core::CopyFieldValueAs(m, "DESCRIPT", m, "COMPONENT_DESCRIPT");
  if (level == L::blComponent || level == L::blOutput)
    core::SetFieldFloatIfExists(m, "OPERUNIID", GetFloat(L::blMethod, "METH_OP_UNIID"));
  m.Post();
}

std::string TDmBom::BuildTableColumnsSql(const std::string &table, const std::vector<std::string> &columns) {
  core::TSelectBuilder b;
  b.AddColumnAs("RF.RDB$RELATION_NAME", "TABLENAME");
  b.AddColumnAs("RF.RDB$FIELD_NAME", "FIELDNAME");
  b.AddColumnAs("T.RDB$TYPE_NAME", "DATATYPE");
  b.AddColumnAs("F.RDB$FIELD_LENGTH", "FIELDLENGTH");
  b.AddColumnAs("RF.RDB$NULL_FLAG", "ALLOWNULLS");
  b.AddFrom("RDB$RELATION_FIELDS", "RF");
  b.AddJoin("RDB$FIELDS F", "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE", "LEFT JOIN");
  b.AddJoin("RDB$TYPES T", "T.RDB$TYPE = F.RDB$FIELD_TYPE", "LEFT JOIN");
  // RDB$TYPES lists the codes of many system columns. Without this condition a type number would
  // match entries of other columns and repeat the rows.
  b.AddWhere("T.RDB$FIELD_NAME = " + core::SqlStr("RDB$FIELD_TYPE"));
  b.AddWhere("RF.RDB$RELATION_NAME = " + core::SqlStr(table));
  b.AddWhere("RF.RDB$FIELD_NAME IN " + core::SqlParenthesize(core::SqlQuotedList(columns)));
  b.AddOrderBy("RF.RDB$FIELD_POSITION");
  return b.GetSQL();
}

void TDmBom::LoadTableColumns(L level, db::TDataSet &m) {
  TBomDataRec &rec = Level(level);
  // The columns are read once per level and kept for later saves.
  if (!rec.Columns.empty()) return;
  std::vector<std::string> names;
  // RecId belongs to the in-memory dataset and is not a column of the table.
  for (int i = 0; i < m.FieldCount(); ++i)
    if (m.Fields(i).FieldName != "RecId") names.push_back(m.Fields(i).FieldName);
  if (names.empty()) return;
  qryTblFlds.Close();
  qryTblFlds.SQL = BuildTableColumnsSql(rec.TableName, names);
  qryTblFlds.Open();
  // Only names found in the table are kept, so joined and display-only fields do not reach the
  // SQL. They are trimmed because system tables may pad names with blanks.
  for (; !qryTblFlds.Eof(); qryTblFlds.Next())
    rec.Columns.push_back(base::Trim(qryTblFlds.FieldByName("FIELDNAME").AsString()));
  qryTblFlds.Close();
}

// Moves the level's query to the row as it was loaded, which serves as the baseline for updates
// and reverts. No new data is fetched.
bool TDmBom::LocateStoredRow(L level, double key) {
  db::TQuery &q = GetQuery(level);
  return q.Active() && q.Locate(Level(level).KeyField, key);
}

void TDmBom::FillStatement(L level, db::TMemData &m, std::unique_ptr<db::TParams> &params,
                           core::TSQLStatementMaker &maker, bool isUpdate) {
  const TBomDataRec &rec = Level(level);
  maker.Reset();
  maker.TableName = rec.TableName;
  db::TField *keyField = m.FindField(rec.KeyField);
  // Without a loaded row to compare with, an update writes all the columns it can.
  const bool stored = isUpdate && keyField && LocateStoredRow(level, keyField->AsFloat());
  db::TQuery &q = GetQuery(level);
  for (const std::string &column : rec.Columns) {
    db::TField *f = m.FindField(column);
    if (!f) continue;
    // The key is added for inserts as well, so AddRowStatement can insist on a key for both kinds
    // of statement.
    if (column == rec.KeyField) {
      maker.AddKeyFloat(column, f->AsFloat());
      continue;
    }
    // These two dates are set to today on insert, whatever the row holds.
    if (!isUpdate &&
        ((level == L::blBom && column == "CREATEDATE") || (level == L::blMethod && column == "CONVERTDATE"))) {
      maker.AddDateValue(column, base::Date());
      continue;
    }
    if (stored) {
      // A column equal to its loaded value is left out, so the update does not overwrite columns
      // this user did not change. Two nulls count as equal.
      db::TField *loaded = q.FindField(column);
      if (loaded) {
        if (f->IsBlob()) {
          // The row's blob mark is tested first, so the contents are compared only when a blob was
          // edited.
          const bool blobsChanged = GetInteger(level, "BLOBS_STATE") == 3;
          if (!blobsChanged || core::SameBlobContent(*f, *loaded)) continue;
        } else if (f->IsNull() == loaded->IsNull() && (f->IsNull() || f->Value() == loaded->Value())) {
          continue;
        }
      }
    }
    // Text and blobs travel as parameters, which spares them quoting in the SQL; other types are
    // written as literals.
    if (f->IsBlob() || f->DataType() == db::TFieldType::ftString) {
      if (!params) params = std::make_unique<db::TParams>();
      db::TParam &p = params->Add(column);
      if (f->IsNull()) {
        // A null parameter has no value to take its type from, so the type is set explicitly.
        p.Clear();
        p.DataType = f->IsBlob() ? db::TFieldType::ftBlob : db::TFieldType::ftString;
      } else if (f->IsBlob()) {
        p.SetAsBlob(f->AsString());
      } else {
        p.SetAsString(f->AsString());
      }
      maker.AddValue(column, ":" + column);
      continue;
    }
    std::string literal;
    if (f->IsNull() || !core::FieldToSqlLiteral(f, literal)) literal = "NULL";
    maker.AddValue(column, literal);
  }
}

void TDmBom::AddStatement(std::string sql, std::unique_ptr<db::TParams> params, L level, double key, bool isUpdate) {
  TSaveStatement s;
  s.Sql = std::move(sql);
  s.Params = std::move(params);
  s.Level = level;
  s.Key = key;
  s.Update = isUpdate;
  statements_.push_back(std::move(s));
}

void TDmBom::AddRowStatement(L level, db::TMemData &m, int state) {
  // Keys come first, because the statement built below contains both the row's own key and its
  // parent's.
  AssignRowKeys(level, m, state);
  LoadTableColumns(level, m);
  std::unique_ptr<db::TParams> params;
  const bool isUpdate = state == brsEdited;
  std::unique_ptr<core::TSQLStatementMaker> maker;
  if (isUpdate)
    maker = std::make_unique<core::TSQLUpdateMaker>();
  else
    maker = std::make_unique<core::TSQLInsertMaker>();
  FillStatement(level, m, params, *maker, isUpdate);
  // An edited row whose columns all match the loaded ones yields no statement.
  if (maker->GetColumnCount() > 0 && maker->GetKeyCount() > 0)
    AddStatement(maker->GetSQL(), std::move(params), level, m.FieldByName(Level(level).KeyField).AsFloat(), isUpdate);
  // Added after the revision's own INSERT, so the new operation refers to a revision that already
  // exists.
  if (level == L::blMethod && state == brsInserted) BuildOperationInsert();
}

// Works depth first: the statements for all stored descendants are added before the row's own, so
// no child is left pointing at a deleted parent. Children are read from the database, which also
// covers those not loaded on screen.
void TDmBom::AddDeleteStatements(L level, const std::string &keyColumn, double key) {
  if (key < 0) return;  // a row with a temporary key never reached the database
  TBdtEnumer e(Level(level).Children);
  while (e.MoveNext()) {
    const L child = e.Current();
    core::TSelectBuilder b;
    if (child == L::blOutput)
      AddOutputTables(key, b);
    else
      BaseSelect(child, key, b);
    const std::string childKey = Level(child).KeyField;
    b.AddColumn(Level(child).Alias + "." + childKey);
    // The keys are read completely and the query closed before the recursion, which asks for an
    // idle query of its own.
    std::vector<double> keys;
    db::TQuery &q = GetIdleQuery();
    OpenSql(b.GetSQL(), &q);
    for (; !q.Eof(); q.Next()) keys.push_back(q.Fields(0).AsFloat());
    q.Close();
    for (double k : keys) AddDeleteStatements(child, childKey, k);
  }
  core::TSQLDeleteMaker maker;
  maker.TableName = Level(level).TableName;
  maker.AddKeyFloat(keyColumn, key);
  AddStatement(maker.GetSQL(), nullptr);
}

void TDmBom::BuildOperationInsert() {
  const double methodKey = GetMethodKey();
  db::TQuery &q = GetIdleQuery();
  OpenSql("SELECT DEFOPERATION, DEFAULTWKC FROM SETUP", &q);
  std::string operation, workCentre;
  if (!q.Eof()) {
    operation = base::Trim(q.FieldByName("DEFOPERATION").AsString());
    workCentre = base::Trim(q.FieldByName("DEFAULTWKC").AsString());
  }
  q.Close();
  // An empty setup value is replaced, so the inserted operation has both names even without a
  // SETUP row.
  if (operation.empty()) operation = "Default Operation";
  if (workCentre.empty()) workCentre = "Default Operation";
  const std::string highest = GetQueryFieldText(
      "SELECT MAX(SQUENCES) MAXSEQ FROM OPERATIONBOM WHERE BOMMNO = " + core::SqlFloat(methodKey), "MAXSEQ");
  int sequence = 10;
  // Sequences go up in tens: a highest of 30 gives 40. With no operation yet, or a highest that
  // does not parse as a number, the sequence stays 10.
  try {
    if (!base::Trim(highest).empty()) sequence = std::stoi(base::Trim(highest)) + 10;
  } catch (const std::exception &) {
  }
  core::TSQLInsertMaker maker;
  maker.TableName = "OPERATIONBOM";
  maker.AddFloatValue("BOMMNO", methodKey);
  maker.AddStringValue("OPERNAME", operation);
  maker.AddStringValue("WORKCENTERNAME", workCentre);
  maker.AddIntegerValue("SQUENCES", sequence);
  maker.AddFloatValue("UNIID", GetFloat(L::blMethod, "METH_OP_UNIID"));
  maker.AddIntegerValue("RATEFAC", 1);
  AddStatement(maker.GetSQL(), nullptr);
}

// For a bill this runs before its revisions are collected, so a batch update comes after a type
// reset. With a default batch of 25, OMULTI is set to 1 and then to 25.
void TDmBom::SaveExtra(L level) {
  if (level == L::blBom) AddItemTypeReset();
  if (level == L::blMethod) AddItemBatchUpdate();
}

void TDmBom::AddItemTypeReset() {
  const std::string type = base::Trim(GetString(L::blBom, "BOM_TYPE"));
  // Only a change to type P or S resets the item's ordering values; other types leave them alone.
  if (type != "P" && type != "S") return;
  if (type == base::Trim(GetString(L::blBom, "OLD_BOM_TYPE"))) return;
  core::TSQLUpdateMaker maker;
  maker.TableName = "ITEM";
  maker.AddKeyString("ITEMCODE", GetParentItemCode());
  maker.AddFloatValue("ROL", 0);
  maker.AddFloatValue("ROQ", 0);
  maker.AddFloatValue("LEADTIME", 0);
  maker.AddStringValue("MAKETOORDER", "F");
  maker.AddStringValue("ISINTEGER", "F");
  maker.AddFloatValue("STDCOSTQTY", 1);
  maker.AddFloatValue("JOBDAYS", 0);
  maker.AddFloatValue("OMULTI", 1);
  AddStatement(maker.GetSQL(), nullptr);
}

void TDmBom::AddItemBatchUpdate() {
  // The item follows the default revision only, and a batch of 1 or less is not passed on.
  if (!IsDefaultMethod() || GetBatchSize() <= 1) return;
  core::TSQLUpdateMaker maker;
  maker.TableName = "ITEM";
  maker.AddKeyString("ITEMCODE", GetParentItemCode());
  maker.AddFloatValue("OMULTI", GetBatchSize());
  maker.AddFloatValue("STDCOSTQTY", GetBatchSize());
  AddStatement(maker.GetSQL(), nullptr);
}

// ---- Revert

void TDmBom::RevertLevel(L level, int mode) {
  const TBomLevels descendants = GetDescendantLevels(level, false);
  // Noted before ResetDescendants deactivates these levels, so that they can be opened again at
  // the end.
  const TBomLevels wasActive = descendants & active_;
  BeginUpdate();
  if (BeforeRevert) BeforeRevert(*this, level);
  try {
    ResetDescendants(level, mode);
    if (HasBomLevel(pending_, level)) {
      if (mode == 0)
        RevertCurrentRow(level);
      else
        ReloadLevel(level);
    }
  } catch (...) {
    // Repeats the closing steps of the normal path, so that a failed revert still ends the update
    // and reopens the descendants.
    if (AfterRevert) AfterRevert(*this, level);
    EndUpdate();
    ActivateLevels(wasActive);
    throw;
  }
  if (AfterRevert) AfterRevert(*this, level);
  EndUpdate();
  ActivateLevels(wasActive);
}

void TDmBom::ResetDescendants(L level, int mode) {
  const TBomLevels descendants = GetDescendantLevels(level, false);
  RemovePendingLevels(descendants);
  DeactivateLevels(descendants & active_);
  if (mode == 1) DropStashedRows(level, GetParentKeyValue(level));
  if (mode == 2) DropStashedRows(level, NoBomKey);
  // Only the stashes of the current row's children are dropped. This must happen before
  // RevertCurrentRow, which may delete the row and with it the key they are filed under.
  if (mode == 0) {
    TBdtEnumer e(Level(level).Children);
    while (e.MoveNext()) stash_->RemoveStash(e.Current(), GetKeyValue(level));
  }
}

void TDmBom::RevertCurrentRow(L level) {
  db::TMemData &m = GetDataSet(level);
  if (!m.Active()) return;
  HookDataSetEvents(m, false);
  try {
    core::CancelIfEditing(m);
    const int state = GetRowState(m);
    // An inserted row has no stored version to return to, so it is removed from the dataset
    // outright.
    if (state == brsInserted) {
      m.Delete();
    } else if (state == brsEdited || state == brsDeleted) {
      // An edited or deleted row takes back the values from the level's query, without another
      // trip to the database.
      if (LocateStoredRow(level, GetKeyValue(level))) {
        m.Edit();
        CopyMatchingFields(m, GetQuery(level));
        m.Post();
      }
    }
  } catch (...) {
    HookDataSetEvents(m, true);
    throw;
  }
  HookDataSetEvents(m, true);
  // On other levels the pending mark stays, since rows besides this one may still have changes.
  if (IsImmediate(level)) RemovePendingLevel(level);
}

void TDmBom::ReloadLevel(L level) {
  Busy busy(*this);
  if (HasBomLevel(active_, level)) {
    // Read before the dataset is refilled, to return to the same row afterwards.
    const double key = GetKeyValue(level);
    db::TQuery &q = GetQuery(level);
    if (level == L::blBom) {
      q.Close();
      q.SQL = BuildBomListSql();
      q.Open();
      FillLevel(level, nullptr);
    } else {
      const double parentKey = GetParentKeyValue(level);
      q.Close();
      q.SQL = BuildLevelSql(level, parentKey);
      q.Open();
      FillLevel(level, nullptr);
    }
    LocateKey(level, key);
  }
  // The mark is cleared for an inactive level as well, which has no rows to reload.
  RemovePendingLevel(level);
}

}  // namespace bom
