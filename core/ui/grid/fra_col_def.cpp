/*
 * Lets the user choose which columns to include and in what order to sort by them. The state lives
 * in rows_; the grid is a view that RefreshGrid refills after changes. Clicks pass through
 * CanExclude and CanSort, which combine a column's flags with the screen's callbacks, before
 * SetInclude or UserClickSort alters anything. Sort ranks count up from 1, with 0 for unsorted,
 * and removing one closes the gap. LoadSettings and SaveSettings keep the choices in
 * COL_DEF_SETTINGS under a setting id that both remember.
 */
#include "core/ui/grid/fra_col_def.h"

#include <algorithm>

#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/grid_col_defs.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/drawing/canvas.h"

namespace coreui {

TFraColDef::TFraColDef(ui::TComponent* owner) : ui::TPanel(owner) {
  BevelOuter = ui::TBevelCut::bvNone;
  grdColDef = new ui::TDBGrid(this);
  grdColDef->SetName("grdColDef");
  grdColDef->SetParent(this);
  grdColDef->SetAlign(ui::TAlign::alClient);
  grdColDef->ReadOnly = true;
  // Header sorting is off, so the list stays in the order the columns were appended.
  grdColDef->AllowSort = false;
  grdColDef->ShowIndicator = false;
  grdColDef->ShowGrid = true;
  colCaption = grdColDef->CreateColumn("CAPTION", "Column", "colCaption");
  colCaption->SetWidth(185);
  colInclude = grdColDef->CreateColumn("INCLUDE", "Include", "colInclude");
  colSort = grdColDef->CreateColumn("SORT", "Sort", "colSort");
  for (ui::TGridColumn* c : {colCaption, colInclude, colSort}) c->ReadOnly = true;
  // Included reads as a tick; a click on it goes through the frame's own rules, not the grid's toggle.
  colInclude->Kind = ui::TColumnKind::ckCheck;
  for (ui::TGridColumn* c : {colInclude, colSort}) {
    c->HeaderAlignment = ui::TAlignment::taCenter;
    c->SetWidth(50);
    c->PropertiesChanged();
  }
  grdColDef->OnClick = [this](ui::TComponent*) { grdColDefClick(); };
  grdColDef->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) { grdColDefCustomDrawCell(info); };
}

// Rewrites the whole grid from rows_. A rank of 0 is stored as such and blanked when the cell is
// drawn.
void TFraColDef::RefreshGrid() {
  grdColDef->SetRowCount(RowCount());
  for (int i = 0; i < RowCount(); ++i) {
    const TColRow& row = rows_[static_cast<size_t>(i)];
    grdColDef->SetValue(i, colCaption, row.Caption);
    grdColDef->SetValue(i, colInclude, row.Include ? "T" : "F");
    grdColDef->SetValue(i, colSort, row.Sort);
  }
}

// The height of the rows plus the header: with text 13 pixels high and grid lines on, a row takes
// 20, so five columns need 20 * 6 = 120. An empty list gets the header's 20 alone.
int TFraColDef::GetGridHeight() const {
  ui::TCanvas measure;
  measure.Font = grdColDef->Font();
  const int rowHeight = measure.TextHeight("Wg") + (grdColDef->ShowGrid ? 7 : 6);
  return RowCount() > 0 ? rowHeight * (RowCount() + 1) : rowHeight;
}

// A click on the caption column changes nothing. The range check covers an empty grid or no
// focused row.
void TFraColDef::grdColDefClick() {
  const int row = grdColDef->FocusedDataRow();
  if (row < 0 || row >= RowCount()) return;
  if (grdColDef->FocusedColumn() == colInclude) UserClickInclude(row);
  if (grdColDef->FocusedColumn() == colSort) UserClickSort(row);
}

// Cells the user may change are drawn as the window, the others in the button face with the desktop's
// colour for text.
void TFraColDef::grdColDefCustomDrawCell(ui::TCellDrawInfo& info) {
  const int row = info.DataRow;
  if (row < 0 || row >= RowCount() || !info.Column) return;
  // The caption follows the Active flag alone; the other two columns ask the same rules a click
  // would.
  bool active = rows_[static_cast<size_t>(row)].Active;
  if (info.Column == colInclude) active = CanExclude(row);
  if (info.Column == colSort) active = CanSort(row);
  info.Color = active ? ui::clWindow : ui::clBtnFace;
  info.FontColor = active ? ui::clWindowText : ui::clBackground;
  // The rank shows only while the column can be sorted. If a callback forbids sorting, the number
  // disappears from view but stays in rows_.
  if (info.Column == colSort) info.Text = IsSorted(row) ? std::to_string(rows_[static_cast<size_t>(row)].Sort) : "";
}

// The other Add methods end up here. A column that can't be excluded is included whatever the
// caller passes, and an excluded one loses its rank: include false with sort 2 is stored as 0.
void TFraColDef::Append(const std::string& name, const std::string& caption, bool sortable, bool excludable,
                        int sort, bool include) {
  TColRow row;
  row.Name = name;
  row.Caption = caption;
  row.Sortable = sortable;
  row.Excludable = excludable;
  row.Include = excludable ? include : true;
  row.Sort = (row.Include && sort != 0) ? sort : 0;
  rows_.push_back(row);
  RefreshGrid();
}

void TFraColDef::AddColumn(const std::string& name, const std::string& caption) {
  Append(name, caption, true, true, 0, true);
}
void TFraColDef::AddColumnWithSortAndInclude(const std::string& name, const std::string& caption, int sort,
                                             bool include) {
  Append(name, caption, true, true, sort, include);
}
void TFraColDef::AddColumnWithOptions(const std::string& name, const std::string& caption, bool sortable,
                                      bool excludable) {
  Append(name, caption, sortable, excludable, 0, true);
}
void TFraColDef::AddColumnWithSort(const std::string& name, const std::string& caption, bool sortable,
                                   bool excludable, int sort, bool include) {
  Append(name, caption, sortable, excludable, sort, include);
}

// Finds the first exact, case-sensitive match. The pointer leads into rows_, so it must not be
// kept across an Append.
const TFraColDef::TColRow* TFraColDef::Find(const std::string& name) const {
  for (const TColRow& row : rows_)
    if (row.Name == name) return &row;
  return nullptr;
}

bool TFraColDef::IsColumnIncluded(const std::string& name) const {
  const TColRow* row = Find(name);
  return row && row->Include;
}

// 0 means either unsorted or unknown.
int TFraColDef::GetColumnSort(const std::string& name) const {
  const TColRow* row = Find(name);
  return row ? row->Sort : 0;
}

// The callback sees the flags' answer and may change it either way, even for an inactive column.
// It gets the frame but not the index. An index out of range throws, except on an empty list,
// which gives false.
bool TFraColDef::CanExclude(int index) {
  if (rows_.empty()) return false;
  const TColRow& row = rows_.at(static_cast<size_t>(index));
  bool value = row.Active && row.Excludable;
  if (OnCalcExcludable) OnCalcExcludable(*this, value);
  return value;
}

// Depends on Include as well, so an included state must be set before asking.
bool TFraColDef::CanSort(int index) {
  if (rows_.empty()) return false;
  const TColRow& row = rows_.at(static_cast<size_t>(index));
  bool value = row.Active && row.Sortable && row.Include;
  if (OnCalcSortable) OnCalcSortable(*this, value);
  return value;
}

bool TFraColDef::IsSorted(int index) { return CanSort(index) && rows_.at(static_cast<size_t>(index)).Sort > 0; }

// Takes a column out of the sort and closes the gap: dropping rank 2 from 1, 2, 3 leaves 1, 2. The
// row's own rank is cleared before the loop, so the loop doesn't touch it.
void TFraColDef::DropSort(TColRow& row) {
  const int removed = row.Sort;
  row.Sort = 0;
  if (removed <= 0) return;
  for (TColRow& other : rows_)
    if (other.Sort > removed) --other.Sort;
}

// Applies the change without asking CanExclude; that is up to the caller. Setting the same value
// again returns early and OnExclude stays silent; otherwise it fires for both excluding and
// including, after the grid is up to date. Including a column again doesn't bring back its rank.
void TFraColDef::SetInclude(int index, bool value) {
  TColRow& row = rows_.at(static_cast<size_t>(index));
  if (row.Include == value) return;
  row.Include = value;
  if (!value) DropSort(row);
  RefreshGrid();
  if (OnExclude) OnExclude(*this);
}

// Deactivating also excludes the column, even one the user may not exclude, and drops its rank.
// Activating it again doesn't include it.
void TFraColDef::SetActive(int index, bool value) {
  rows_.at(static_cast<size_t>(index)).Active = value;
  if (!value) SetInclude(index, false);
  // Still needed here, since SetInclude returns without refreshing when the column was already
  // excluded.
  RefreshGrid();
}

void TFraColDef::UserClickInclude(int index) {
  if (CanExclude(index)) SetInclude(index, !rows_.at(static_cast<size_t>(index)).Include);
}

void TFraColDef::UserClickSort(int index) {
  TColRow& row = rows_.at(static_cast<size_t>(index));
  // Include is tested separately because the OnCalcSortable callback may allow sorting for an
  // excluded column.
  if (!row.Include || !CanSort(index)) return;
  if (row.Sort > 0) {
    DropSort(row);
  } else {
    // A newly sorted column goes last: after ranks 1 and 2 it gets 3.
    int maxRank = 0;
    for (const TColRow& other : rows_) maxRank = std::max(maxRank, other.Sort);
    row.Sort = maxRank + 1;
  }
  RefreshGrid();
}

// An empty id reuses the last one given.
void TFraColDef::LoadSettings(const std::string& settingId) {
  if (!settingId.empty()) settingId_ = settingId;
  // Ranks start from zero, while a column with no stored row keeps its current Include.
  for (TColRow& row : rows_) row.Sort = 0;
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  q.SQL.SetText(
      "SELECT SETTING_ID, COL_NAME, INCLUDE_COL, SORT_ORDER FROM COL_DEF_SETTINGS"
      " WHERE SETTING_ID = :SETTING_ID ORDER BY SORT_ORDER");
  q.ParamByName("SETTING_ID").SetAsString(settingId_);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    const std::string name = q.FieldByName("COL_NAME").AsString();
    // Stored names that match no column are passed over. The loop doesn't stop at the first match,
    // so columns sharing a name get the same settings.
    for (size_t i = 0; i < rows_.size(); ++i) {
      if (rows_[i].Name != name) continue;
      const std::string flag = q.FieldByName("INCLUDE_COL").AsString();
      // Any text starting with T or t counts as included; an empty or other value excludes.
      rows_[i].Include = !flag.empty() && (flag[0] == 'T' || flag[0] == 't');
      // Include must be set first, since CanSort reads it: a column stored as excluded gets no
      // rank unless the callback allows it.
      if (CanSort(static_cast<int>(i)))
        rows_[i].Sort = q.FieldByName("SORT_ORDER").IsNull() ? 0 : q.FieldByName("SORT_ORDER").AsInteger();
    }
  }
  q.Close();
  RefreshGrid();
}

void TFraColDef::SaveSettings(const std::string& settingId) {
  if (!settingId.empty()) settingId_ = settingId;
  // Checked before any SQL is built, so an exception here leaves the stored settings as they were.
  if (!TableName.empty()) {
    std::vector<std::string> names;
    for (const TColRow& row : rows_) names.push_back(row.Name);
    CheckFieldsAreColumns(TableName, names);
  }
  std::vector<std::string> statements;
  // Clears the id's rows first, which also removes stored columns that are no longer in the list.
  core::TSQLDeleteMaker del;
  del.TableName = "COL_DEF_SETTINGS";
  del.AddKeyString("SETTING_ID", settingId_);
  statements.push_back(del.GetSQL());
  for (const TColRow& row : rows_) {
    core::TSQLInsertMaker ins;
    ins.TableName = "COL_DEF_SETTINGS";
    ins.AddStringValue("SETTING_ID", settingId_);
    ins.AddStringValue("COL_NAME", row.Name);
    ins.AddStringValue("INCLUDE_COL", row.Include ? "T" : "F");
    // An unsorted column's 0 is passed as the value that stands for NULL; LoadSettings turns NULL
    // back into 0.
    ins.AddIntegerOrNull("SORT_ORDER", row.Sort, 0);
    statements.push_back(ins.GetSQL());
  }
  // Delete and re-insert together: a failure half way would otherwise lose the user's columns.
  db::TQuery q;
  q.DatabaseName = "JOBDATA2";
  db::TDatabase& database = q.Database();
  // Joins a transaction that is already running and leaves its commit or rollback to whoever
  // started it.
  const bool own = !database.InTransaction();
  if (own) database.StartTransaction();
  try {
    for (const std::string& sql : statements) {
      q.SQL.SetText(sql);
      q.ExecSQL();
    }
    if (own) database.Commit();
  } catch (...) {
    if (own) database.Rollback();
    // Passed on in both cases, so the owner of an outer transaction learns that it must decide.
    throw;
  }
}

}  // namespace coreui
