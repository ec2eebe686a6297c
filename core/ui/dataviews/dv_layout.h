#pragma once
// Saved layouts of the data views: table ANALYSIS of the System database, one row per layout under the view's
// definition name (core/ui/dataviews/layout_store.h holds what they share with other grids' layouts).
#include <cstdint>
#include <string>

#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/dataviews/layout_store.h"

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

using TDVLayoutSaveResult = TLayoutSaveResult;

struct TDVLayoutLoadResult {
  static constexpr uint8_t laLoad = 0, laQuickLoad = 1, laClosed = 2;
  uint8_t Action = laClosed;
  std::string LayoutName;
  bool IsSystem = false;
};

// The layouts of one open view, under its definition's name.
class TDVLayout : public TLayoutStore {
 public:
  // Raises when the definition or the grid is missing (the definition checked first).
  TDVLayout(ui::TComponent* owner, ui::TDBGrid* grid, TDVDef* def);

  TDVDef* Def() const { return def_; }
  std::string AnalysisType() const override;
  std::string Title() const override;
  // Any layout of the name counts, system or user.
  bool ExistsForUpdate(const std::string& layoutName, bool isSystem) override;

 protected:
  TLayoutSaveResult ShowSaveDialog() override;

 private:
  TDVDef* def_;
};

}  // namespace coreui
