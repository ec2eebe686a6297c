#pragma once
// "Customize Grid": edits a grid in place — per column its caption, sort and visibility, the footer
// summary, and the group panel.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/form.h"
#include "platform/ui/grid.h"

namespace coreui {

class TFrmGridSettings : public ui::TForm {
 public:
  struct TOfferedColumn {
    std::string Caption;  // as offered
    ui::TGridColumn* Column = nullptr;
  };

  explicit TFrmGridSettings(ui::TComponent* owner = nullptr);

  ui::TDBGrid* Grid() const { return grid_; }
  void SetGrid(ui::TDBGrid* grid);
  // Upper-case field names the user is not offered; not owned.
  const std::vector<std::string>* ExcludedFields = nullptr;
  std::function<void(TFrmGridSettings& sender, ui::TGridColumn& column, bool& offered)> OnFilterColumn;

  void PlaceBesideForm(const ui::TForm& form);
  void ShowSettings();
  void ShowColumnsPage();
  virtual void HideSettings();
  virtual bool IsColumnOffered(ui::TGridColumn& column);

  int OfferedCount() const { return static_cast<int>(offered_.size()); }
  const TOfferedColumn& Offered(int index) const { return offered_.at(static_cast<size_t>(index)); }
  bool ColumnsPageActive() const { return columnsPage_; }

  // Summaries need every row in the grid: a keyed grid and a date or number column.
  bool CanHaveSummary(const ui::TGridColumn& column) const;
  void SetColumnSummary(ui::TGridColumn& column, ui::TSummaryKind kind);
  // Switching the group panel either way removes all grouping.
  void CheckGroupPanel();

  // User actions on the column list.
  void UserClickSort(int index, ui::TShiftState shift = 0);
  void UserClickVisible(int index);
  void UserEditCaption(int index, const std::string& caption);
  void UserApplyBestWidths();

 private:
  void FillOffered();
  ui::TDBGrid* grid_ = nullptr;
  std::vector<TOfferedColumn> offered_;
  bool groupPanelSeen_ = false, columnsPage_ = false;
};

}  // namespace coreui
