#pragma once
// A frame in which the user chooses which columns of a report or list are included and in which order
// they sort; the choice is stored per setting id in COL_DEF_SETTINGS.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/grid.h"

namespace coreui {

class TFraColDef : public ui::TPanel {
 public:
  using TColDefBoolEvent = std::function<void(TFraColDef& sender, bool& value)>;
  struct TColRow {
    std::string Name, Caption;
    bool Include = true;
    int Sort = 0;  // 0: unsorted
    bool Excludable = true, Sortable = true, Active = true;
    int DisplaySort = 0;
  };

  explicit TFraColDef(ui::TComponent* owner = nullptr);

  ui::TDBGrid* grdColDef;
  ui::TGridColumn *colCaption, *colInclude, *colSort;
  // The height that shows every row (and the title row).
  int GetGridHeight() const;

  void AddColumn(const std::string& name, const std::string& caption);
  void AddColumnWithSortAndInclude(const std::string& name, const std::string& caption, int sort, bool include);
  void AddColumnWithOptions(const std::string& name, const std::string& caption, bool sortable, bool excludable);
  void AddColumnWithSort(const std::string& name, const std::string& caption, bool sortable, bool excludable,
                         int sort, bool include);

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const TColRow& Row(int index) const { return rows_.at(static_cast<size_t>(index)); }
  bool IsColumnIncluded(const std::string& name) const;
  int GetColumnSort(const std::string& name) const;
  void SetActive(int row, bool value);
  void SetInclude(int row, bool value);
  bool CanExclude(int row);
  bool CanSort(int row);
  bool IsSorted(int row);

  // When set, every column name must be a column of this table before anything is stored.
  std::string TableName;
  const std::string& SettingId() const { return settingId_; }
  void LoadSettings(const std::string& settingId = {});
  // Replaces the stored rows of the setting in one transaction; raises (nothing changed) on failure.
  void SaveSettings(const std::string& settingId = {});

  std::function<void(TFraColDef& sender)> OnExclude;
  TColDefBoolEvent OnCalcExcludable, OnCalcSortable;

  // User actions on the frame's grid.
  void UserClickInclude(int row);
  void UserClickSort(int row);

  void grdColDefClick();
  void grdColDefCustomDrawCell(ui::TCellDrawInfo& info);

 private:
  void Append(const std::string& name, const std::string& caption, bool sortable, bool excludable, int sort,
              bool include);
  void DropSort(TColRow& row);
  const TColRow* Find(const std::string& name) const;
  void RefreshGrid();
  std::vector<TColRow> rows_;
  std::string settingId_;
};

}  // namespace coreui
