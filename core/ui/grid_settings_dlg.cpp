/*
 * Applies the user's choices straight to a live grid, with no OK step. offered_ holds pointers to
 * the grid's own columns in grid order, and the index given to a user action is a position in that
 * list, not in the grid. SetGrid and ShowSettings refill the list, so a column removed in between
 * must not be acted on before a refill. Hiding the dialog settles a switched group panel.
 */
#include "core/ui/grid_settings_dlg.h"

#include <algorithm>

#include "core/ui/draw_utils.h"
#include "platform/base/strings.h"
#include "platform/db/fields.h"

namespace coreui {

TFrmGridSettings::TFrmGridSettings(ui::TComponent* owner) : ui::TForm(owner) {
  SetCaption("Customize Grid");
  SetBounds(0, 0, 513, 308);
  OnDeactivate = [this](ui::TComponent*) { HideSettings(); };
}

void TFrmGridSettings::SetGrid(ui::TDBGrid* grid) {
  grid_ = grid;
  FillOffered();
}

bool TFrmGridSettings::IsColumnOffered(ui::TGridColumn& column) {
  bool offered = true;
  if (ExcludedFields) {
    // The list holds upper-case names and the comparison is exact, so " custno " has to become
    // "CUSTNO" first.
    const std::string field = base::UpperCase(base::Trim(column.FieldName()));
    offered = std::find(ExcludedFields->begin(), ExcludedFields->end(), field) == ExcludedFields->end();
  }
  // The callback gets the list's verdict by reference, so it can bring back an excluded column as
  // well as drop an offered one.
  if (OnFilterColumn) OnFilterColumn(*this, column, offered);
  return offered;
}

void TFrmGridSettings::FillOffered() {
  offered_.clear();
  if (!grid_) return;
  std::vector<ui::TGridColumn*> columns;
  for (int i = 0; i < grid_->ColumnCount(); ++i) columns.push_back(grid_->Columns(i));
  std::sort(columns.begin(), columns.end(), [](auto* a, auto* b) { return a->Index() < b->Index(); });
  for (ui::TGridColumn* column : columns)
    if (IsColumnOffered(*column)) offered_.push_back({column->DisplayCaption(), column});
}

void TFrmGridSettings::PlaceBesideForm(const ui::TForm& form) {
  ui::TRect work;
  GetWorkAreaRect(work);
  int top = form.Top() + form.Height();
  // A form ending at 900 puts the 308 high dialog's bottom at 1208; with a work area bottom of
  // 1040 the top moves up to 732.
  if (top + Height() > work.Bottom) top = work.Bottom - Height();
  int left = form.Left() + form.Width();
  if (left + Width() > work.Right) left = work.Right - Width();
  SetBounds(left, top, Width(), Height());
}

void TFrmGridSettings::ShowSettings() {
  // Taken at opening, so that CheckGroupPanel can tell on hiding whether the panel was switched
  // meanwhile.
  if (grid_) groupPanelSeen_ = grid_->ShowGroupPanel;
  FillOffered();
  Show();
}

void TFrmGridSettings::ShowColumnsPage() {
  columnsPage_ = true;
  ShowSettings();
}

void TFrmGridSettings::HideSettings() {
  CheckGroupPanel();
  Hide();
}

void TFrmGridSettings::CheckGroupPanel() {
  if (!grid_ || grid_->ShowGroupPanel == groupPanelSeen_) return;
  grid_->ClearGrouping();
  groupPanelSeen_ = grid_->ShowGroupPanel;
}

bool TFrmGridSettings::CanHaveSummary(const ui::TGridColumn& column) const {
  if (!grid_ || base::Trim(grid_->KeyFieldName).empty() || !grid_->AllowSort) return false;
  const db::TField* field = column.Field();
  if (!field) return false;
  switch (field->DataType()) {
    case db::TFieldType::ftSmallint:
    case db::TFieldType::ftInteger:
    case db::TFieldType::ftLargeint:
    case db::TFieldType::ftFloat:
    case db::TFieldType::ftCurrency:
    case db::TFieldType::ftBCD:
    case db::TFieldType::ftDate:
    case db::TFieldType::ftTime:
    case db::TFieldType::ftDateTime: return true;
    default: return false;
  }
}

void TFrmGridSettings::SetColumnSummary(ui::TGridColumn& column, ui::TSummaryKind kind) {
  // CanHaveSummary is false without a grid, so grid_ is set in the lines below.
  if (!CanHaveSummary(column) || column.FooterKind == kind) return;
  grid_->BeginUpdate();
  grid_->FullCollapse();
  column.FooterKind = kind;
  column.PropertiesChanged();
  bool any = false;
  // Looks at all grid columns, so clearing one summary keeps the footers while another column
  // still has one.
  for (int i = 0; i < grid_->ColumnCount(); ++i) any = any || grid_->Columns(i)->FooterKind != ui::TSummaryKind::skNone;
  grid_->ShowFooter = any;
  grid_->ShowGroupFooters = any;
  grid_->EndUpdate();
}

void TFrmGridSettings::UserClickSort(int index, ui::TShiftState shift) {
  ui::TGridColumn& column = *offered_.at(static_cast<size_t>(index)).Column;
  using ui::TSortOrder;
  TSortOrder next = column.SortOrder();
  if (column.Visible()) {
    if (shift & ui::ssCtrl)
      next = TSortOrder::soNone;
    else if (next == TSortOrder::soNone)
      next = TSortOrder::soAscending;
    else if (next == TSortOrder::soAscending)
      next = TSortOrder::soDescending;
    else
      next = TSortOrder::soNone;
  } else if (column.GroupIndex() >= 0) {
    // A hidden grouped column flips between the two directions and never reaches none; from none
    // it starts ascending.
    next = next == TSortOrder::soAscending ? TSortOrder::soDescending : TSortOrder::soAscending;
  } else {
    return;
  }
  column.SetSortOrder(next);
}

void TFrmGridSettings::UserClickVisible(int index) {
  ui::TGridColumn& column = *offered_.at(static_cast<size_t>(index)).Column;
  if (column.GroupIndex() >= 0) return;
  column.SetVisible(!column.Visible());
  // UserClickSort ignores a hidden column that is not grouped, so a sort left on it could not be
  // clicked away.
  if (!column.Visible()) column.SetSortOrder(ui::TSortOrder::soNone);
}

void TFrmGridSettings::UserEditCaption(int index, const std::string& caption) {
  ui::TGridColumn& column = *offered_.at(static_cast<size_t>(index)).Column;
  if (column.Caption() != caption) column.SetCaption(caption);
}

void TFrmGridSettings::UserApplyBestWidths() {
  if (grid_) grid_->BestFitAll();
}

}  // namespace coreui
