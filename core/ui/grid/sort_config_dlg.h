#pragma once
// "Sort Options": the user builds a screen's ORDER BY list from its sortable fields, each with a rank and
// (optionally) a direction, read and written as a sort text such as "A ASC,B DESC".
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TfrmGridSortConfig : public ui::TForm {
 public:
  using TChangeEvent = std::function<void(TfrmGridSortConfig& sender)>;
  struct TSortRow {
    std::string FieldName, Caption;
    int Sort = 0;  // 0 unsorted; |Sort| is the rank, a negative value sorts descending
  };

  explicit TfrmGridSortConfig(ui::TComponent* owner = nullptr);

  ui::TPanel* pnlTop;
  ui::TButton *btnResetToDefault, *btnClearSort;
  ui::TDBGrid* grdSort;
  ui::TGridColumn *colCaption, *colSort;

  // Shown non-modally; it frees itself when closed.
  static TfrmGridSortConfig* ShowGridSortConfig(bool live, bool withDirections, const std::string& caption,
                                                TChangeEvent onChange);

  void AddField(const std::string& fieldName, const std::string& caption, int sort = 0);
  std::string GetSortText() const;
  void SetSortText(const std::string& text);
  std::string DefaultSortText;
  bool WithDirections() const { return withDirections_; }
  void SetWithDirections(bool value);  // only before the first change takes effect
  bool Live = false;

  int RowCount() const { return static_cast<int>(rows_.size()); }
  const TSortRow& Row(int index) const { return rows_.at(static_cast<size_t>(index)); }

  // User actions.
  void UserClickSort(int row);
  void UserResetToDefault();
  void UserClearSort();

  // Handlers.
  void grdSortClick();
  void grdSortCustomDrawCell(ui::TCellDrawInfo& info);

 private:
  int MaxRank() const;
  void Changed();
  void RefreshGrid();
  std::vector<TSortRow> rows_;
  bool withDirections_ = true, directionsSet_ = false;
  TChangeEvent onChange_;
};

}  // namespace coreui
