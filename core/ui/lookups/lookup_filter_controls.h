#pragma once
// The filter controls the lookups keep in a strip under their grid.
#include <functional>
#include <initializer_list>
#include <string>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// A bottom-aligned panel without bevel, named, on the form.
ui::TPanel* NewBottomFilterPanel(ui::TWinControl* form, const std::string& name, int height);
// The "Include Inactive" box of a lookup's filter strip, named chxInactives; a click re-runs the search.
ui::TCheckBox* NewIncludeInactiveBox(ui::TComponent* owner, ui::TWinControl* panel, int width,
                                     std::function<void()> onMouseUp);
// The rule of the paired filter boxes (taxable and non-taxable, active and inactive): after a click that
// leaves both unchecked, the other box of the pair is checked again.
void KeepOneOfPairChecked(ui::TCheckBox& clicked, ui::TCheckBox& other);

// One box of a filter strip; a blank hint shows none.
struct TFilterBoxDef {
  ui::TCheckBox*& Box;
  const char *Name, *Caption, *Hint;
  bool Checked;
  int Width;
};
// The boxes in a row from the left of the strip, five pixels apart.
void AddFilterBoxes(ui::TComponent* owner, ui::TWinControl* panel, std::initializer_list<TFilterBoxDef> boxes);

// With active codes only, the active and inactive boxes are hidden and left at active alone.
void SetActiveOnlyBoxes(ui::TCheckBox& active, ui::TCheckBox& inactive, bool activeOnly);

// After a filter changed: the search runs again once the lookup has a list, unless a type-ahead is busy;
// without a list the next search filters. Rows found take the focus.
void RerunListedSearch(TFrmPopDrpSQLLookup& lookup);

// A click on one box of a pair: the pair keeps one checked, then a listed search runs again. While guard
// is set (the lookup setting its boxes) a click does nothing.
void PairBoxClick(TFrmPopDrpSQLLookup& lookup, bool& guard, ui::TCheckBox& clicked, ui::TCheckBox& other);

}  // namespace coreui
