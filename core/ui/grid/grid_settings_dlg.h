#pragma once
// "Customize Grid": edits a grid in place — a curated set of grid properties, and per column its caption,
// sort, visibility, order (by dragging) and a few column properties including the footer summary.
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/timer.h"
#include "platform/ui/grids/tree_list.h"

namespace coreui {

// A property the inspector may show: its name, the caption shown instead (empty keeps the name), whether
// its row stays visible, and the working state of the property filter.
struct TPropRec {
  std::string Name, Caption;
  bool Visible = true;
  bool Accepted = false;
  int Row = -1;
};
using TPropList = std::vector<TPropRec>;

class TFrmGridSettings : public ui::TForm {
 public:
  struct TOfferedColumn {
    std::string Caption;  // as offered
    ui::TGridColumn* Column = nullptr;
  };
  // Columns of the column list.
  static constexpr int clnColumn = 0, clnCaption = 1, clnSort = 2, clnVisible = 3;

  explicit TFrmGridSettings(ui::TComponent* owner = nullptr);

  ui::TPageControl* pcMain;
  ui::TTabSheet *tsGrid, *tsColumns;
  ui::TInspector *inspGrid, *inspColumn;
  ui::TPanel *pnlColTop, *pnlColProps, *pnlColPropsTitle;
  ui::TButton *btnBestFit, *btnShowColProps, *btnHideColProps;
  ui::TLabel *lblColumnName, *lblColumnProperties;
  ui::TSplitter* splColProps;
  ui::TTreeList* tlColumns;
  ui::TTimer* tmrDrag;

  ui::TDBGrid* Grid() const { return grid_; }
  void SetGrid(ui::TDBGrid* grid);
  // Upper-case field names the user is not offered; not owned.
  const std::vector<std::string>* ExcludedFields = nullptr;
  std::function<void(TFrmGridSettings& sender, ui::TGridColumn& column, bool& offered)> OnFilterColumn;

  void PlaceBesideForm(const ui::TForm& form);
  void ShowSettings();
  void ShowColumnsPage();
  virtual void HideSettings();
  virtual void DefineGridProps();
  virtual void DefineColumnProps(ui::TGridColumn& column);
  virtual bool IsColumnOffered(ui::TGridColumn& column);

  TPropList GridProps, ColumnProps;
  int OfferedCount() const { return static_cast<int>(offered_.size()); }
  const TOfferedColumn& Offered(int index) const { return offered_.at(static_cast<size_t>(index)); }
  bool ColumnsPageActive() const { return pcMain->ActivePage() == tsColumns; }
  ui::TGridColumn* InspectedColumn() const { return inspected_; }

  // Summaries need every row in the grid: a keyed grid and a date or number column.
  bool CanHaveSummary(const ui::TGridColumn& column) const;
  void SetColumnSummary(ui::TGridColumn& column, ui::TSummaryKind kind);
  // Switching the group panel either way removes all grouping.
  void CheckGroupPanel();
  // A changed summary type of the inspected column reaches the grid's footers.
  void CheckSummary();
  // The sort number shown beside a sorted column's arrow when the grid sorts by several columns (0: none).
  int SortNumber(const ui::TGridColumn& column) const;

  // User actions on the column list.
  void UserClickSort(int index, ui::TShiftState shift = 0);
  void UserClickVisible(int index);
  void UserEditCaption(int index, const std::string& caption);
  void UserApplyBestWidths();
  // Dragging an entry of the column list: dropped on another entry (its upper or lower half) or on a grid
  // column's header (its left or right half). False when the drop is refused.
  bool DropOnColumnList(int target, bool upperHalf);
  bool DropOnGridHeader(ui::TGridColumn& target, bool leftHalf);
  void EndColumnDrag();
  bool DraggingColumn() const { return dragIndex_ >= 0 && dragging_; }

  // Handlers.
  void btnBestFitClick() { UserApplyBestWidths(); }
  void btnShowColPropsClick();
  void btnHideColPropsClick();
  void tmrDragTimer();
  void tlColumnsMouseDown(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  void tlColumnsMouseUp(ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  void tlColumnsEdited(ui::TTreeListNode* node, int column);
  void tlColumnsFocusedNodeChanged(ui::TTreeListNode* node);
  void tlColumnsCustomDrawCell(ui::TCanvas& canvas, ui::TTreeListNode* node, int column, const ui::TRect& rect,
                               bool& defaultDraw);
  void inspGridEdited(int row);
  void inspColumnEdited(int row);
  static constexpr int ColPropsMinWidth = 5;

 private:
  // What the inspected object offers: the inspector shows those of them that the page's list names.
  struct TOfferedProp {
    std::string Name;
    ui::TInspectorRowKind Kind = ui::TInspectorRowKind::irText;
    std::function<std::string()> Get;
    std::function<void(const std::string&)> Set;  // none: read-only
    std::vector<std::string> PickList;
  };
  void FillOffered();
  void FillColumnList();
  void RefreshColumnNode(int index);
  void InspectGrid();
  void InspectColumn();
  void FillInspector(ui::TInspector& inspector, TPropList& list, const std::vector<TOfferedProp>& props);
  std::vector<TOfferedProp> GridOffers();
  std::vector<TOfferedProp> ColumnOffers(ui::TGridColumn& column);
  void ApplyEdit(ui::TInspector& inspector, int row, const std::vector<TOfferedProp>& props);
  void MoveEntry(int from, int to);
  void ApplyOrder();
  bool MultiSortAllowed() const;
  ui::TDBGrid* grid_ = nullptr;
  std::vector<TOfferedColumn> offered_;
  std::vector<TOfferedProp> gridOffers_, columnOffers_;
  ui::TGridColumn* inspected_ = nullptr;
  ui::TSummaryKind inspectedSummary_ = ui::TSummaryKind::skNone;
  bool groupPanelSeen_ = false;
  int dragIndex_ = -1;
  bool dragging_ = false;
};

// The same window with fewer grid and column properties.
class TFrmGridSettingsLimited : public TFrmGridSettings {
 public:
  using TFrmGridSettings::TFrmGridSettings;
  void DefineGridProps() override;
  void DefineColumnProps(ui::TGridColumn& column) override;
};

// The "Customi&ze" button of a list screen: the columns page of the limited settings of the grid, owned by the
// form and placed at its right edge.
void ShowGridColumnSettings(ui::TForm& form, ui::TDBGrid& grid);

}  // namespace coreui
