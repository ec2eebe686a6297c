/*
 * Creates the captioned group boxes and radio buttons of the tax screens, each owned by the form
 * and placed inside the given parent.
 */
#include "areas/ledger/tax/tax_parts.h"

namespace ledger {

ui::TGroupBox* MakeGroupBox(ui::TForm* form, ui::TWinControl* parent, const std::string& name,
                            const std::string& caption, int left, int top, int width, int height) {
  auto* g = new ui::TGroupBox(form);
  g->SetName(name);
  g->SetParent(parent);
  g->SetCaption(caption);
  g->SetBounds(left, top, width, height);
  return g;
}

// Radio buttons under one parent exclude one another, so each set of choices needs a group box of
// its own.
ui::TRadioButton* MakeRadio(ui::TForm* form, ui::TWinControl* parent, const std::string& name,
                            const std::string& caption, int left, int top, int width) {
  auto* r = new ui::TRadioButton(form);
  r->SetName(name);
  r->SetParent(parent);
  r->SetCaption(caption);
  r->SetBounds(left, top, width, 20);
  return r;
}

}  // namespace ledger
