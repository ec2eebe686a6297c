// Grid customisation of the editor and what the main menu's editor keeps between sessions: the list
// criteria and the layouts of the bill list and the indented view, in the registry of the current user.
#include "areas/bom/editor/bom_form.h"
#include "core/data/registry/delta_props.h"
#include "core/ui/grid/grid_settings_dlg.h"

namespace bom {

namespace {
// ShowGridCustomizing shows or hides these four together. Each name must match an existing action,
// because Action(name) is used without a test, unlike the tool buttons, which may be missing.
const char *const kGridActions[] = {"actBomListGridMod", "actBomListGridReset", "actBOMIndentedGridMod",
                                    "actBOMIndentedGridReset"};

std::vector<std::string> WithExtra(const base::TStringList &list, const char *extra) {
  std::vector<std::string> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list[i]);
  out.push_back(extra);
  return out;
}
}  // namespace

void TfrmBOM::ShowGridCustomizing(bool show) {
  for (const char *name : kGridActions) Action(name).SetVisible(show);
  for (const char *name : {"tbnBomListGridMods", "tbnBOMIndentedGridMods"})
    if (ui::TControl *c = dynamic_cast<ui::TControl *>(FindComponent(name))) c->SetVisible(show);
}

// One limited settings window per grid for the editor's life, at its bottom-right corner.
void TfrmBOM::CustomizeGrid(ui::TDBGrid &grid, int slot, const std::vector<std::string> &leftOut) {
  // A reference into the slot array, so that the window created below is remembered there. Slot 0
  // is the bill list and slot 1 the indented view.
  coreui::TFrmGridSettingsLimited *&settings = gridSettings_[static_cast<size_t>(slot)];
  if (!settings) {
    settings = ui::Create<coreui::TFrmGridSettingsLimited>(this);
    settings->SetName(std::string("GridSettings") + (slot ? "Indent" : "List"));
    // The window keeps a pointer to the left-out names, and the callers pass a temporary list. The
    // copy in leftOutCustom_ therefore has to live as long as the window. It is taken at creation
    // only; a different list passed later has no effect.
    leftOutCustom_[static_cast<size_t>(slot)] = leftOut;
    settings->ExcludedFields = &leftOutCustom_[static_cast<size_t>(slot)];
    settings->SetGrid(&grid);
    settings->PlaceBesideForm(*this);
  }
  settings->ShowColumnsPage();
}

void TfrmBOM::CustomizeListGrid() {
  CustomizeGrid(*Grids[0], 0, WithExtra(LeftOutColumns(TBomLevel::blBom), "NOTES"));
}

void TfrmBOM::CustomizeIndentGrid() {
  CustomizeGrid(*grdBomIndentView, 1, WithExtra(IndentLeftOutColumns(), "BOM_METH_DESCR"));
}

// ---- The persistent editor

void TFrmBOMPersist::ResetListCriteria() {
  // The base reset comes first, as the stored criteria are laid over its result.
  TfrmBOM::ResetListCriteria();
  // The criteria as just reset are the defaults the stored difference applies to.
  try {
    // An exception while loading stops here, so the caller of the reset doesn't see it.
    Dm().Criteria().LoadStored(*this);
    // Loading isn't a change by the user. Without this, CloseLevels could write back what was only
    // read.
    if (core::TDefaultDeltaProps *stored = Dm().Criteria().StoredSets()) stored->Modified = false;
  } catch (...) {
  }
}

void TFrmBOMPersist::PrepareToShow() {
  TfrmBOM::PrepareToShow();
  // The layouts and grid events are set up on the first showing only; LoadChanges below runs at
  // each showing.
  if (!listLayout_) {
    listLayout_ = std::make_unique<core::TGridDeltaProps>(*this, *Grids[0]);
    indentLayout_ = std::make_unique<core::TGridDeltaProps>(*this, *grdBomIndentView);
    // Sorting or dragging a header only marks the layout. The writing waits for CloseLevels.
    Grids[0]->OnSortChanged = [this](ui::TDBGrid &, ui::TGridColumn *) { listLayout_->Modified = true; };
    grdBomIndentView->OnSortChanged = [this](ui::TDBGrid &, ui::TGridColumn *) { indentLayout_->Modified = true; };
    Grids[0]->OnEndDragHeader = [this](ui::TDBGrid &, ui::TGridColumn *) { listLayout_->Modified = true; };
    grdBomIndentView->OnEndDragHeader = [this](ui::TDBGrid &, ui::TGridColumn *) { indentLayout_->Modified = true; };
  }
  listLayout_->LoadChanges();
  indentLayout_->LoadChanges();
}

bool TFrmBOMPersist::ApplyListCriteria() {
  const bool applied = TfrmBOM::ApplyListCriteria();
  // The flag takes the result of this apply, and CloseLevels saves the criteria only when it is
  // set.
  if (core::TDefaultDeltaProps *stored = Dm().Criteria().StoredSets()) stored->Modified = applied;
  return applied;
}

void TFrmBOMPersist::CloseLevels() {
  // Everything marked is saved before the base class closes the levels. The layouts are still null
  // if the editor was never prepared for showing, hence the test in the loop.
  if (core::TDefaultDeltaProps *stored = Dm().Criteria().StoredSets(); stored && stored->Modified)
    stored->SaveChanges();
  for (core::TGridDeltaProps *layout : {listLayout_.get(), indentLayout_.get()})
    if (layout && layout->Modified) layout->SaveChanges();
  TfrmBOM::CloseLevels();
}

void TFrmBOMPersist::CustomizeListGrid() {
  TfrmBOM::CustomizeListGrid();
  // Opening the settings window already counts as a change, whether or not a column is altered in
  // it.
  if (listLayout_) listLayout_->Modified = true;
}

void TFrmBOMPersist::CustomizeIndentGrid() {
  TfrmBOM::CustomizeIndentGrid();
  if (indentLayout_) indentLayout_->Modified = true;
}

void TFrmBOMPersist::ResetListGrid() {
  TfrmBOM::ResetListGrid();
  // After the base reset of the grid, the kept layout goes back to its defaults as well.
  if (listLayout_) listLayout_->RestoreDefaults();
}

void TFrmBOMPersist::ResetIndentGrid() {
  TfrmBOM::ResetIndentGrid();
  if (indentLayout_) indentLayout_->RestoreDefaults();
}

}  // namespace bom
