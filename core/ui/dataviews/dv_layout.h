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

  // The shipped views and layouts the update utility loads (DATAVIEWS, ANALYSIS rows with ANALYSIS_SYSTEM
  // 'T' and their file key in ANALYSIS_TEMPLATE). Key lists are comma-separated, compared without case.
  static bool ViewExists(const std::string& view);
  static void CreateView(const std::string& view);
  // Every layout of the view, the users' own included, then the view.
  static void DeleteView(const std::string& view);
  static void DeleteViewsNotInList(const std::string& views);
  // The shipped layout of the view with that file key; empty when there is none.
  static std::string LayoutNameByTemplate(const std::string& view, const std::string& templateKey);
  static bool TemplateExists(const std::string& view, const std::string& templateKey);
  static void CreateLayout(const std::string& view, const std::string& name, const std::string& templateKey,
                           const std::string& data);
  static void SaveLayoutData(const std::string& view, const std::string& name, const std::string& data);
  static void UpdateLayoutNameByOldName(const std::string& view, const std::string& oldName,
                                        const std::string& newName);
  static void DeleteLayout(const std::string& view, const std::string& name);
  static void DeleteLayoutTemplatesNotInList(const std::string& view, const std::string& templateKeys);
  // The view's default file key (blank: none); the shipped layout of it is marked default unless a user's
  // own layout of the view is.
  static void SetSystemDefaultLayout(const std::string& view, const std::string& templateKey);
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
