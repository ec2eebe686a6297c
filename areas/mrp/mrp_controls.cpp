/*
 * Builds read-only edits, with or without a caption, and connects lookups to edits, so that the
 * MRP screens share one look and one way of reacting to a choice.
 */
#include "areas/mrp/mrp_controls.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_utils.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "core/ui/screens/control_makers.h"

namespace mrp {

ui::TEdit* ReadOnlyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left, int top,
                        int width) {
  auto* edit = shell::PlaceControl<ui::TEdit>(owner, parent, name, left, top, width, 22);
  edit->SetReadOnly(true);
  edit->SetColor(core::TVyxUtils::ReadOnlyColor);
  edit->SetTabStop(false);
  return edit;
}

ui::TEdit* CaptionedReadOnlyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                                 const std::string& caption, int left, int top, int width) {
  // The first three characters of the name are replaced by "lbl", so the name needs at least
  // three; substr throws on a shorter one.
  coreui::MakeLabel(owner, parent, "lbl" + name.substr(3), caption, left, top, width);
  return ReadOnlyEdit(owner, parent, name, left, top + 18, width);
}

void BindLookupChoice(coreui::TFrmPopDrpSQLLookup* lookup, ui::TCustomEdit* edit,
                      std::function<void(coreui::TFrmPopDrpSQLLookup&)> chosen) {
  // Both handlers hold their own copy of chosen, which therefore outlives this call. A name not
  // found or a cancelled lookup calls nothing.
  lookup->BindControl(
      edit, [chosen](coreui::TFrmPopDrpSQLLookup& l, bool found) { if (found) chosen(l); },
      [chosen](coreui::TFrmPopDrpSQLLookup& l, uint8_t result) { if (result == ui::mrOk) chosen(l); });
}

}  // namespace mrp
