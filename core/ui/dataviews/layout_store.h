#pragma once
// Named grid layouts shared by all users in table ANALYSIS of the System database, one analysis type per
// grid: which layout is current, and loading, saving, deleting and marking the type's default. System
// layouts ship with the program and are never changed here. The data views keep their layouts under the
// definition's name (TDVLayout), other forms' grids under a fixed type (TAnalysisLayout).
#include <cstdint>
#include <functional>
#include <string>

#include "platform/ui/model/component.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/menus.h"

namespace db {
class TQuery;
}

namespace coreui {

struct TLayoutSaveResult {
  static constexpr uint8_t saUpdate = 0, saCreate = 1, saCancelled = 2;
  uint8_t Action = saCancelled;
  std::string LayoutName;
  bool IsSystem = false;
};

// Where the summary menu was opened: a column's footer cell (no group) or its cell in a group footer.
struct TDVSummaryContext {
  ui::TGridColumn* Column = nullptr;
  ui::TSummaryKind Kind = ui::TSummaryKind::skNone;
  ui::TGridSummaryGroup* Group = nullptr;
};

class TLayoutStore : public ui::TComponent {
 public:
  bool Loaded = false;
  bool IsSystem = false;
  std::string LayoutName;
  std::string Template;
  std::string Data;  // the layout text last loaded or saved
  ui::TDBGrid* Grid() const { return grid_; }

  // The ANALYSIS_TYPE of every row of this store.
  virtual std::string AnalysisType() const = 0;
  // What the dialogs name the store by.
  virtual std::string Title() const = 0;
  // Whether the layout still exists, so that it may be updated.
  virtual bool ExistsForUpdate(const std::string& layoutName, bool isSystem) = 0;

  void Reset();
  // False, with nothing changed, when the type has no such layout.
  bool Load(const std::string& layoutName, bool isSystem);
  void PromptSaveLayout();
  // Updating a layout another user has deleted, or a grid that fails to write its layout, shows why in an
  // error box and writes nothing.
  void Save(bool isNew, const std::string& layoutName, bool isSystem);
  // The grid's layout, each line ended by CR; a failure shows in an error box and gives what was written.
  std::string GetLayoutData();
  bool DefaultExists();
  void Delete(const std::string& layoutName, bool isSystem);
  // Clears every mark of the type and marks the layout, in one transaction.
  void SetDefault(const std::string& layoutName, bool isSystem);
  // A kind chosen on a group footer is taken as the column's footer kind, which every group footer mirrors.
  void SetColumnSummary(ui::TSummaryKind kind, const TDVSummaryContext& context);
  // Shows the group footers with the summaries of the footer.
  void RebuildGroupSummaries();

 protected:
  TLayoutStore(ui::TComponent* owner, ui::TDBGrid* grid) : ui::TComponent(owner), grid_(grid) {}
  virtual TLayoutSaveResult ShowSaveDialog() = 0;

 private:
  bool TryGetLayoutData(std::string& data);
  ui::TDBGrid* grid_;
};

// Whether the query, opened and closed again, gives a row.
bool HasLayoutRow(db::TQuery& query);
// A layout of the type with this name and system flag exists.
bool AnalysisLayoutExists(const std::string& analysisType, const std::string& layoutName, bool isSystem);

// The grid's mouse-down for its summary menu: a right click on a footer or group-footer cell sets the
// context, enables the kinds the column's type allows, checks the current one and pops the menu up.
// False, with nothing changed, anywhere else.
bool ShowSummaryMenu(ui::TDBGrid& grid, ui::TMouseButton button, int x, int y, TDVSummaryContext& context,
                     ui::TMenuItem* miSum, ui::TMenuItem* miMin, ui::TMenuItem* miMax, ui::TMenuItem* miAverage,
                     ui::TPopupMenu& menu);

// An analysis grid's summary menu: "Sum", "Min", "Max", "Count", "Average", a line and "None", each item
// tagged by its kind; a choice calls onPick with the item.
ui::TPopupMenu* MakeSummaryMenu(ui::TComponent* owner, const std::string& name,
                                const std::function<void(ui::TMenuItem*)>& onPick);
// The menu's item for the kind; nullptr when there is none.
ui::TMenuItem* SummaryMenuItem(const ui::TPopupMenu& menu, ui::TSummaryKind kind);
// The kind chosen from the summary menu for the context's column: its footer, and the group footers after it.
void SetGridColumnSummary(ui::TDBGrid& grid, ui::TSummaryKind kind, const TDVSummaryContext& context);
// Every column's group footers take its footer's kind and format.
void RebuildGridGroupSummaries(ui::TDBGrid& grid);
// ShowSummaryMenu over a menu made by MakeSummaryMenu.
bool ShowSummaryMenu(ui::TDBGrid& grid, ui::TMouseButton button, int x, int y, TDVSummaryContext& context,
                     ui::TPopupMenu& menu);

}  // namespace coreui
