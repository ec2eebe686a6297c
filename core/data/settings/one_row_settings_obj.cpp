#include "core/data/settings/one_row_settings_obj.h"

#include "core/data/sql/sql_utils.h"

namespace core {

void TOneRowSettingsObj::AfterConstruction() {
  NewRowAppended = false;
  TTableRowObj::AfterConstruction();
  if (!TableExists(GetDatabaseName(), GetTableName())) RaiseTableMissing();
  Load();
}

void TOneRowSettingsObj::GoFirst() {
  // An empty table starts with one row of defaults, which the first Save inserts.
  if (EditDataSet().IsEmpty()) {
    EditDataSet().Append();
    EditDataSet().Post();
    NewRowAppended = true;
  }
  EditDataSet().First();
}

bool TOneRowSettingsObj::RowExists() {
  db::TQuery& q = Module().SelectQuery;
  q.Close();
  q.SQL = GetSelectSQL();
  q.Prepare();
  q.Open();
  bool found = !q.Eof();
  q.Close();
  return found;
}

void TOneRowSettingsObj::WriteRow() {
  std::unique_ptr<db::TParams> params;
  if (!RowExists()) {
    const std::string sql = GetInsertSQL(params);
    ExecSQL(sql, params.get());
    return;
  }
  // A row first read empty (its defaults) and stored by another user since compares with nothing read: the
  // update then changes no row, and the save is refused.
  const std::string sql = GetUpdateSQL(params);
  if (!sql.empty() && ExecSQL(sql, params.get()) == 0) RaiseRowChanged(sql);
}

// The stored copy becomes the row as written, so that the next save compares with it.
void TOneRowSettingsObj::KeepWrittenRow() {
  db::TDataSet& edit = EditDataSet();
  db::TDataSet& stored = StoredDataSet();
  if (stored.IsEmpty()) {
    stored.Append();
  } else {
    stored.First();
    stored.Edit();
  }
  for (int i = 0; i < ColumnCount(); ++i) {
    db::TField* from = edit.FindField(ColumnName(i));
    db::TField* to = stored.FindField(ColumnName(i));
    if (from && to) to->SetValue(from->IsNull() ? base::Variant::Null() : from->Value());
  }
  stored.Post();
}

bool TOneRowSettingsObj::Save() {
  if (!TTableRowObj::Save()) return false;
  KeepWrittenRow();
  if (OnAfterSave) OnAfterSave(this);
  return true;
}

}  // namespace core
