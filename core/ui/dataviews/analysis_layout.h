#pragma once
// Named, shared layouts for a grid on any form, under a fixed analysis type ("GLAnalysis", "AssetHistory"):
// the form loads the type's default layout when it opens and lists, loads, saves, deletes and marks layouts
// on request. Unlike the data views, a user layout may carry a system layout's name.
#include <cstdint>
#include <string>

#include "core/ui/dataviews/data_view_load_layout.h"
#include "core/ui/dataviews/layout_store.h"
#include "core/ui/dataviews/save_data_view_layout.h"

namespace coreui {

using TAnalysisSaveResult = TLayoutSaveResult;

struct TAnalysisLoadResult {
  static constexpr uint8_t laLoad = 0, laClosed = 1;
  uint8_t Action = laClosed;
  std::string LayoutName;
  bool IsSystem = false;
};

class TAnalysisLayout : public TLayoutStore {
 public:
  // Raises when the type is blank (tested first) or the grid is missing.
  TAnalysisLayout(ui::TComponent* owner, ui::TDBGrid* grid, const std::string& analysisType);

  std::string AnalysisType() const override { return analysisType_; }
  std::string Title() const override { return analysisType_; }
  bool ExistsForUpdate(const std::string& layoutName, bool isSystem) override {
    return LayoutExists(layoutName, isSystem);
  }

  // The system flag takes part.
  bool LayoutExists(const std::string& layoutName, bool isSystem);
  // False when the type has no default layout.
  bool LoadDefaultLayout();
  // The layout list; true when the user loaded a layout from it.
  bool ShowLayoutList();

 protected:
  TLayoutSaveResult ShowSaveDialog() override;

 private:
  std::string analysisType_;
};

class TfrmSaveAnalysisLayout : public TfrmSaveLayoutBase {
 public:
  explicit TfrmSaveAnalysisLayout(ui::TComponent* owner = nullptr);
  static TAnalysisSaveResult ShowForLayout(TAnalysisLayout* layout) { return ShowFor<TfrmSaveAnalysisLayout>(layout); }

 protected:
  // Only a user layout of the name.
  bool NameTaken(const std::string& name) override;
};

class TfrmTemplates : public TfrmLayoutListBase {
 public:
  explicit TfrmTemplates(ui::TComponent* owner = nullptr);
  static TAnalysisLoadResult ShowForLayout(TAnalysisLayout* layout);
  TAnalysisLoadResult Result() const;

 protected:
  // The cursor stays on the row it was on, else goes to the first.
  void PlaceCursor(bool hadRow, const std::string& name, bool isSystem) override;
};

}  // namespace coreui
