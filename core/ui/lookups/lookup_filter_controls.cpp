/*
 * Builds the check boxes of a lookup's filter strip and carries clicks on paired boxes through to
 * a new search. PairBoxClick first restores the pair's rule, then hands over to RerunListedSearch,
 * which decides whether a search may run now. The functions keep no state of their own; the guard
 * flag belongs to the caller.
 */
#include "core/ui/lookups/lookup_filter_controls.h"

#include <utility>

namespace coreui {

ui::TPanel* NewBottomFilterPanel(ui::TWinControl* form, const std::string& name, int height) {
  auto* panel = new ui::TPanel(form);
  panel->SetName(name);
  panel->SetParent(form);
  panel->SetBounds(0, 0, form->Width(), height);
  panel->BevelOuter = ui::TBevelCut::bvNone;
  panel->SetAlign(ui::TAlign::alBottom);
  return panel;
}

ui::TCheckBox* NewIncludeInactiveBox(ui::TComponent* owner, ui::TWinControl* panel, int width,
                                     std::function<void()> onMouseUp) {
  auto* box = new ui::TCheckBox(owner);
  box->SetName("chxInactives");
  box->SetParent(panel);
  box->SetCaption("Include Inactive");
  box->SetBounds(7, 2, width, 17);
  box->OnMouseUp = [onMouseUp = std::move(onMouseUp)](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
    onMouseUp();
  };
  return box;
}

void KeepOneOfPairChecked(ui::TCheckBox& clicked, ui::TCheckBox& other) {
  if (!clicked.Checked() && !other.Checked()) other.SetChecked(true);
}

void AddFilterBoxes(ui::TComponent* owner, ui::TWinControl* panel, std::initializer_list<TFilterBoxDef> boxes) {
  int left = 7;
  for (const TFilterBoxDef& def : boxes) {
    // Box is a reference to the caller's pointer, so the new control reaches the caller even
    // through a const definition.
    def.Box = new ui::TCheckBox(owner);
    def.Box->SetName(def.Name);
    def.Box->SetParent(panel);
    def.Box->SetCaption(def.Caption);
    if (*def.Hint) {
      def.Box->SetHint(def.Hint);
      def.Box->ShowHint = true;
    }
    def.Box->SetBounds(left, 4, def.Width, 17);
    def.Box->SetChecked(def.Checked);
    // With widths 80 and 100 the first three boxes start at 7, 92 and 197.
    left += def.Width + 5;
  }
}

void SetActiveOnlyBoxes(ui::TCheckBox& active, ui::TCheckBox& inactive, bool activeOnly) {
  active.SetVisible(!activeOnly);
  inactive.SetVisible(!activeOnly);
  // Boxes already at active alone are not set again.
  if (activeOnly && !(active.Checked() && !inactive.Checked())) {
    active.SetChecked(true);
    inactive.SetChecked(false);
  }
}

void RerunListedSearch(TFrmPopDrpSQLLookup& lookup) {
  if (lookup.IsSearchBusy() || (!lookup.Showing() && !lookup.qryList.Active())) return;
  if (lookup.RunSearch() > 0 && lookup.grdList->CanFocus()) lookup.grdList->SetFocus();
}

void PairBoxClick(TFrmPopDrpSQLLookup& lookup, bool& guard, ui::TCheckBox& clicked, ui::TCheckBox& other) {
  if (guard) return;
  // Checking the other box in code may raise its click handler; the guard makes that nested call
  // return before it starts a second search.
  guard = true;
  KeepOneOfPairChecked(clicked, other);
  guard = false;
  RerunListedSearch(lookup);
}

}  // namespace coreui
