/*
 * Looks up saved layouts in ANALYSIS and binds a layout store to one view's definition. The static
 * look-ups share the single TDVUtils instance and ask it for their statements by name, while
 * TDVLayout passes its definition's Name as the analysis type, which ties a layout to its view.
 */
#include "core/ui/dataviews/dv_layout.h"

#include "core/data/modules/vyx_error.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/save_data_view_layout.h"
#include "platform/db/query.h"

namespace coreui {

TDVUtils& TDVUtils::Instance() {
  static TDVUtils instance;
  return instance;
}

std::string TDVUtils::GetDefaultLayoutName(const std::string& analysisType) {
  db::TQuery& query = Instance().PreparedQuery(
      "DefaultLayout",
      "SELECT ANALYSIS_NAME FROM ANALYSIS WHERE ANALYSIS_TYPE = :ANALYSIS_TYPE AND ANALYSIS_DEFAULT = 'T'");
  query.ParamByName("ANALYSIS_TYPE").SetAsString(analysisType);
  query.Open();
  // No default row gives an empty name; if several rows are marked default, the first one returned
  // counts. The name is copied before the query is closed.
  const std::string name = query.Eof() ? std::string() : query.FieldByName("ANALYSIS_NAME").AsString();
  query.Close();
  return name;
}

bool TDVUtils::LayoutExists(const std::string& analysisType, const std::string& layoutName) {
  db::TQuery& query = Instance().PreparedQuery(
      "LayoutExists", "select ANALYSIS_NAME from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_NAME = :NAME");
  query.ParamByName("TYPE").SetAsString(analysisType);
  query.ParamByName("NAME").SetAsString(layoutName);
  return HasLayoutRow(query);
}

bool TDVUtils::LayoutsExist(const std::string& analysisType) {
  db::TQuery& query = Instance().PreparedQuery(
      "LayoutsExist", "select ANALYSIS_NAME from ANALYSIS where ANALYSIS_TYPE = :ANALYSIS_TYPE");
  query.ParamByName("ANALYSIS_TYPE").SetAsString(analysisType);
  return HasLayoutRow(query);
}

TDVLayout::TDVLayout(ui::TComponent* owner, ui::TDBGrid* grid, TDVDef* def) : TLayoutStore(owner, grid), def_(def) {
  // The base constructor has already received the grid when these checks run, but both come before
  // Reset.
  if (!def) throw core::EVyxError("Attempted to create a TDVLayout without a valid DVDef.");
  if (!grid) throw core::EVyxError("Attempted to create a TDVLayout without a valid DVGrid.");
  Reset();
}

// Read from the definition on each call, through a plain pointer, so the definition must outlive
// the layout.
std::string TDVLayout::AnalysisType() const { return def_->Name; }
std::string TDVLayout::Title() const { return def_->Caption; }

bool TDVLayout::ExistsForUpdate(const std::string& layoutName, bool) {
  return TDVUtils::LayoutExists(def_->Name, layoutName);
}

TLayoutSaveResult TDVLayout::ShowSaveDialog() { return TfrmSaveDataViewLayout::ShowForLayout(this); }

}  // namespace coreui
