#pragma once
// Saved layouts of the data views: table ANALYSIS of the System database, one row per layout under the view's
// definition name. System layouts ship with the program and are never changed here; user layouts are
// created, updated and deleted by the layout store of an open view.
#include <cstdint>
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "platform/ui/component.h"
#include "platform/ui/grid.h"

namespace coreui {

class TDVDef;

// The named queries on ANALYSIS, one holder for the run.
class TDVUtils : public core::TVyxQueryObj {
 public:
  TDVUtils() : TVyxQueryObj("SystemDB") {}
  std::string ClassName() const override { return "TDVUtils"; }
  static TDVUtils& Instance();

  // The type's default layout, empty when it has none.
  static std::string GetDefaultLayoutName(const std::string& analysisType);
  // System and user layouts both count.
  static bool LayoutExists(const std::string& analysisType, const std::string& layoutName);
  static bool LayoutsExist(const std::string& analysisType);
};

struct TDVLayoutSaveResult {
  static constexpr uint8_t saUpdate = 0, saCreate = 1, saCancelled = 2;
  uint8_t Action = saCancelled;
  std::string LayoutName;
  bool IsSystem = false;
};

struct TDVLayoutLoadResult {
  static constexpr uint8_t laLoad = 0, laQuickLoad = 1, laClosed = 2;
  uint8_t Action = laClosed;
  std::string LayoutName;
  bool IsSystem = false;
};

// Where the summary menu was opened: a column's footer cell (no group) or its cell in a group footer.
struct TDVSummaryContext {
  ui::TGridColumn* Column = nullptr;
  ui::TSummaryKind Kind = ui::TSummaryKind::skNone;
  ui::TGridSummaryGroup* Group = nullptr;
};

// The layouts of one open view: which one is current, and loading, saving, deleting and marking the default.
class TDVLayout : public ui::TComponent {
 public:
  // Raises when the definition or the grid is missing (the definition checked first).
  TDVLayout(ui::TComponent* owner, ui::TDBGrid* grid, TDVDef* def);

  bool Loaded = false;
  bool IsSystem = false;
  std::string LayoutName;
  std::string Template;
  ui::TDBGrid* Grid() const { return grid_; }
  std::string Data;  // the layout text last loaded or saved
  TDVDef* Def() const { return def_; }

  void Reset();
  // False, with nothing changed, when the view has no such layout.
  bool Load(const std::string& layoutName, bool isSystem);
  void PromptSaveLayout();
  // Updating a layout another user has deleted, or a grid that fails to write its layout, shows why in an
  // error box and writes nothing.
  void Save(bool isNew, const std::string& layoutName, bool isSystem);
  // The grid's layout, each line ended by CR; a failure shows in an error box and gives what was written.
  std::string GetLayoutData();
  bool DefaultExists();
  void Delete(const std::string& layoutName, bool isSystem);
  // Clears every mark of the view and marks the layout, in one transaction.
  void SetDefault(const std::string& layoutName, bool isSystem);
  // A kind chosen on a group footer is taken as the column's footer kind, which every group footer mirrors.
  void SetColumnSummary(ui::TSummaryKind kind, const TDVSummaryContext& context);
  // Shows the group footers with the summaries of the footer.
  void RebuildGroupSummaries();

 private:
  bool TryGetLayoutData(std::string& data);
  ui::TDBGrid* grid_;
  TDVDef* def_;
};

}  // namespace coreui
