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
  std::string sql = RowExists() ? GetUpdateSQL(params) : GetInsertSQL(params);
  ExecSQL(sql, params.get());
}

bool TOneRowSettingsObj::Save() {
  if (!TTableRowObj::Save()) return false;
  if (OnAfterSave) OnAfterSave(this);
  return true;
}

}  // namespace core
