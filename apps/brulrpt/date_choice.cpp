/*
 * Builds a date group, reads the chosen range back from it and words that range as text.
 * MakeDateChoice returns pointers to controls created on the form and installs no click handlers,
 * so the window has to call ShowBoxes whenever the choice changes. ReadRange is meant for the
 * moment of printing, and its results are what RangeText takes.
 */
#include "apps/brulrpt/date_choice.h"

#include "apps/brulrpt/rpt_controls.h"
#include "apps/brulrpt/rpt_utils.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

using controls::Make;
using controls::MakeCaptioned;

TDateChoice MakeDateChoice(ui::TForm* form, const std::string& prefix, const std::string& caption, int top,
                           bool allByDefault) {
  TDateChoice c;
  c.Group = MakeCaptioned<ui::TGroupBox>(form, form, "gb" + prefix, caption, 8, top, 300, 100);
  c.One = MakeCaptioned<ui::TRadioButton>(form, c.Group, "rb" + prefix + "One", "One", 10, 18, 60);
  c.Some = MakeCaptioned<ui::TRadioButton>(form, c.Group, "rb" + prefix + "Some", "Some", 80, 18, 60);
  c.All = MakeCaptioned<ui::TRadioButton>(form, c.Group, "rb" + prefix + "All", "All", 150, 18, 60);
  c.FromLabel = MakeCaptioned<ui::TLabel>(form, c.Group, "lbl" + prefix + "From", "(From)", 10, 46, 50);
  c.From = Make<ui::TDateTimePicker>(form, c.Group, "dt" + prefix + "From", 64, 44, 120, 21);
  c.ThruLabel = MakeCaptioned<ui::TLabel>(form, c.Group, "lbl" + prefix + "Thru", "(Thru)", 10, 72, 50);
  c.Thru = Make<ui::TDateTimePicker>(form, c.Group, "dt" + prefix + "Thru", 64, 70, 120, 21);
  // Both boxes start as null, which is how ReadRange recognises a date that was not entered.
  c.From->SetNull();
  c.Thru->SetNull();
  (allByDefault ? c.All : c.Some)->SetChecked(true);
  return c;
}

// For "One" both results are the same day. With "All" the dates are left untouched, so callers
// must look at `ranged` before using them. A reversed range fails after both dates were already
// stored.
bool ReadRange(TDateChoice& c, const std::string& what, bool& ranged, base::TDateTime& from, base::TDateTime& thru) {
  ranged = !c.All->Checked();
  if (!ranged) return true;
  auto warn = [&](const std::string& text) {
    ui::WarningBox(text);
    coreui::SetFocusIfPossible(c.From);
    return false;
  };
  if (c.One->Checked()) {
    if (c.From->IsNull()) return warn("Please specify the " + what + ".");
    from = thru = c.From->Date();
    return true;
  }
  if (c.From->IsNull() || c.Thru->IsNull()) return warn("Please specify BOTH a \"from\" and a \"thru\" " + what + ".");
  from = c.From->Date();
  thru = c.Thru->Date();
  if (from.value > thru.value) return warn("The from/thru " + what + "s are not logical.");
  return true;
}

std::string RangeText(bool ranged, bool one, base::TDateTime from, base::TDateTime thru) {
  if (!ranged) return "All";
  return one ? ShortDateText(from) : ShortDateText(from) + " - " + ShortDateText(thru);
}

// "One" shows the from box without its label, since it then holds a single date.
void TDateChoice::ShowBoxes() {
  From->SetVisible(!All->Checked());
  FromLabel->SetVisible(Some->Checked());
  Thru->SetVisible(Some->Checked());
  ThruLabel->SetVisible(Some->Checked());
}

}  // namespace brulrpt
