/*
 * Keeps a live object's settings as differences from the values it had when the delta object was
 * built. The constructor fills the default set from the live object, loading overlays stored
 * values on a copy of those defaults in the DB set, and saving takes a new picture into the latest
 * set and compares it with the DB set. Sets reach the live object through Apply, whose BeginApply
 * and EndApply hooks let the grid variant hold back its updates.
 */
#include "core/data/registry/delta_props.h"

#include "core/data/registry/regi_grid_props.h"
#include "platform/ui/model/component.h"
#include "platform/ui/grids/grid.h"

namespace core {

namespace {

std::unique_ptr<TVyxRegiProps> GridSet(const std::string& formName, const ui::TDBGrid& grid, const char* label) {
  auto set = std::make_unique<TRegiPropsDxGrid>();
  set->InitForForm(formName);
  set->SetLabel(label);
  set->SetKeyName(grid.Name());
  return set;
}

std::string FormName(const ui::TComponent& form) { return form.Name().empty() ? form.ClassName() : form.Name(); }

}  // namespace

TDefaultDeltaProps::TDefaultDeltaProps(base::TPersistent* liveObject, std::unique_ptr<TVyxRegiProps> latestSet,
                                       std::unique_ptr<TVyxRegiProps> dbSet, std::unique_ptr<TVyxRegiProps> defaultSet)
    : live_(liveObject), latest_(std::move(latestSet)), db_(std::move(dbSet)), default_(std::move(defaultSet)) {
  default_->SetUseNameFilter(false);
  default_->Assign(*live_);
}

TDefaultDeltaProps::TDefaultDeltaProps(std::unique_ptr<base::TPersistent> ownedLive,
                                       std::unique_ptr<TVyxRegiProps> latestSet, std::unique_ptr<TVyxRegiProps> dbSet,
                                       std::unique_ptr<TVyxRegiProps> defaultSet)
    : TDefaultDeltaProps(ownedLive.get(), std::move(latestSet), std::move(dbSet), std::move(defaultSet)) {
  // Ownership moves only after the delegated constructor has read the object through the raw
  // pointer; live_ stays valid because the object itself does not move.
  ownedLive_ = std::move(ownedLive);
}

TDefaultDeltaProps::~TDefaultDeltaProps() = default;

void TDefaultDeltaProps::Apply(TVyxRegiProps& set) {
  if (!BeginApply(set)) return;
  try {
    set.CopyTo(live_);
  } catch (...) {
    // EndApply must follow every successful BeginApply, also on an exception, or a grid would stay
    // in its update state.
    EndApply(set);
    throw;
  }
  EndApply(set);
}

bool TDefaultDeltaProps::LoadChanges() {
  db_->SetUseNameFilter(false);
  // The DB set starts as a full copy of the defaults, so a value that was never stored keeps its
  // default when the set is applied.
  db_->CopyFrom(default_.get());
  db_->SetUseNameFilter(true);
  if (db_->Load() > 0) Apply(*db_);
  Modified = InitialModified();
  return Modified;
}

void TDefaultDeltaProps::SaveChanges() {
  if (!Modified) return;
  latest_->SetUseNameFilter(false);
  latest_->CopyFrom(live_);
  if (db_->SameAs(latest_.get())) return;
  db_->CopyFrom(latest_.get());
  db_->SetCreateMissingKey(true);
  db_->SaveWithDefaults(default_.get());
}

void TDefaultDeltaProps::RestoreDefaults() {
  default_->SetUseNameFilter(false);
  Apply(*default_);
  db_->DeleteStoredTree();
  LoadChanges();
  // LoadChanges may set Modified through InitialModified, so it is reset last.
  Modified = false;
}

TGridDeltaProps::TGridDeltaProps(const ui::TComponent& form, ui::TDBGrid& grid)
    : TGridDeltaProps(FormName(form), grid) {}

TGridDeltaProps::TGridDeltaProps(const std::string& formName, ui::TDBGrid& grid)
    : TDefaultDeltaProps(std::make_unique<TDxGridLive>(grid), GridSet(formName, grid, "Latest"),
                         GridSet(formName, grid, "DB"), GridSet(formName, grid, "Default")),
      grid_(grid) {}

bool TGridDeltaProps::BeginApply(TVyxRegiProps& set) {
  if (!TDefaultDeltaProps::BeginApply(set)) return false;
  grid_.BeginUpdate();
  return true;
}

void TGridDeltaProps::EndApply(TVyxRegiProps& set) { grid_.EndUpdate(); }

}  // namespace core
