/*
 * Keeps a grid's layouts under one fixed analysis type, on top of the shared layout store and its
 * dialogs. The store object carries the type, and the save dialog reads it back through the layout
 * it was opened for. The list dialog only reports the chosen name and system flag; the store loads
 * that layout once the dialog has closed.
 */
#include "core/ui/dataviews/analysis_layout.h"

#include <vector>

#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace coreui {

TAnalysisLayout::TAnalysisLayout(ui::TComponent* owner, ui::TDBGrid* grid, const std::string& analysisType)
    : TLayoutStore(owner, grid), analysisType_(analysisType) {
  // Trim makes a type of nothing but spaces count as blank.
  if (base::Trim(analysisType).empty())
    throw core::EVyxError("Attempted to create a TAnalysisLayout without a valid AnalysisType.");
  if (!grid) throw core::EVyxError("Attempted to create a TAnalysisLayout without a valid AnalysisGrid.");
  Reset();
}

bool TAnalysisLayout::LayoutExists(const std::string& layoutName, bool isSystem) {
  return AnalysisLayoutExists(analysisType_, layoutName, isSystem);
}

bool TAnalysisLayout::LoadDefaultLayout() {
  db::TQuery& query = TDVUtils::Instance().PreparedQuery(
      "DefaultLayoutOfKind",
      "select ANALYSIS_NAME, ANALYSIS_SYSTEM from ANALYSIS where ANALYSIS_TYPE = :TYPE and ANALYSIS_DEFAULT = 'T'");
  query.ParamByName("TYPE").SetAsString(analysisType_);
  query.Open();
  // Having no default is an ordinary outcome, not an error, and leaves the grid as it was.
  if (query.Eof()) {
    query.Close();
    return false;
  }
  // Both values are copied out before Close, because the fields read from the open row.
  const std::string name = query.FieldByName("ANALYSIS_NAME").AsString();
  const bool isSystem = query.FieldByName("ANALYSIS_SYSTEM").AsString() == "T";
  query.Close();
  return Load(name, isSystem);
}

bool TAnalysisLayout::ShowLayoutList() {
  const TAnalysisLoadResult result = TfrmTemplates::ShowForLayout(this);
  if (result.Action != TAnalysisLoadResult::laLoad) return false;
  // The result of Load is not passed on; true tells only that the user chose a layout.
  Load(result.LayoutName, result.IsSystem);
  return true;
}

TLayoutSaveResult TAnalysisLayout::ShowSaveDialog() { return TfrmSaveAnalysisLayout::ShowForLayout(this); }

// ---- dialogs

TfrmSaveAnalysisLayout::TfrmSaveAnalysisLayout(ui::TComponent* owner)
    : TfrmSaveLayoutBase(owner, "TfrmSaveAnalysisLayout") {
  SetName("frmSaveAnalysisLayout");
}

bool TfrmSaveAnalysisLayout::NameTaken(const std::string& name) {
  // The false limits the test to user layouts, so a system layout called "Monthly" does not stop a
  // user from saving "Monthly".
  return AnalysisLayoutExists(Layout()->AnalysisType(), name, false);
}

TfrmTemplates::TfrmTemplates(ui::TComponent* owner)
    : TfrmLayoutListBase(owner, "TfrmTemplates", "ANALYSIS_SYSTEM desc, ANALYSIS_NAME asc") {
  SetName("frmTemplates");
  SetCaption("Data Views Layout List");
  EnterLoads = false;
}

TAnalysisLoadResult TfrmTemplates::ShowForLayout(TAnalysisLayout* layout) {
  ui::TOwned<TfrmTemplates> form(ui::Create<TfrmTemplates>(&ui::Application()));
  form->SetLayout(layout);
  form->ShowModal();
  return form->Result();
}

TAnalysisLoadResult TfrmTemplates::Result() const {
  TAnalysisLoadResult result;
  // Any choice but chLoad returns the default result, whose Action is laClosed.
  if (Choice != TChoice::chLoad) return result;
  result.Action = TAnalysisLoadResult::laLoad;
  result.LayoutName = ChosenName;
  result.IsSystem = ChosenSystem;
  return result;
}

void TfrmTemplates::PlaceCursor(bool hadRow, const std::string& name, bool isSystem) {
  // Name and flag are both needed to find the row, since a system and a user layout can share a
  // name.
  if (!hadRow ||
      !qryLayouts.Locate("ANALYSIS_NAME;ANALYSIS_SYSTEM", {base::Variant(name), base::Variant(isSystem ? "T" : "F")}))
    qryLayouts.First();
}

}  // namespace coreui
