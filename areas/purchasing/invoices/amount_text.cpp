/*
 * Reads typed amounts for the entry screens, formats them for display, and builds the edits, check
 * boxes and grids those screens are laid out with. The reading functions share the typed-number
 * reader of the settings code, and the validity check goes through the non-raising one so that a
 * bad entry ends in an error box instead of an exception. The builders follow one pattern: create
 * the control, name it, give it a parent, then place it and set its state.
 */
#include "areas/purchasing/invoices/amount_text.h"

#include "core/ui/lookups/sql_lookups.h"

#include <cstdio>

#include "core/data/settings/typed_number.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

double ParseAmount(const std::string& text) { return core::ReadTypedNumber(text); }

bool TryParseAmount(const std::string& text, double& value) {
  // The value is zeroed first, so blank text succeeds with 0 and never reaches the number reader.
  value = 0;
  return base::Trim(text).empty() || core::TryReadTypedNumber(text, value);
}

bool AmountTextIsValid(ui::TCustomEdit& edit) {
  double value = 0;
  if (TryParseAmount(edit.Text(), value)) return true;
  ui::MessageDlg(core::TypedNumberError(edit.Text()), ui::TMsgDlgType::mtError, ui::mbOK);
  return false;
}

std::string Amount2(double value) {
  char buf[64];
  // 12.5 gives "12.50". snprintf cuts text that is too long for the buffer instead of writing past
  // it.
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}

ui::TEdit* MakeTextEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
  auto* e = ui::Create<ui::TEdit>(parent);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, width, 24);
  return e;
}

ui::TButtonEdit* MakeLookupEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width) {
  auto* e = ui::Create<ui::TButtonEdit>(parent);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, width, 24);
  e->Buttons(0).Hint = "Lookup";
  return e;
}

ui::TButtonEdit* MakeClearableEdit(ui::TWinControl* parent, const std::string& name, int left, int top, int width,
                                   std::function<void()> cleared) {
  auto* e = ui::Create<ui::TButtonEdit>(parent);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, width, 24);
  // In place of the edit's own button, which would stand as a second "..." and shift the indexes.
  e->ClearButtons();
  e->AddButton({"...", ui::TEditButtonKind::bkEllipsis, true, true, "Lookup"});
  e->AddButton({"X", ui::TEditButtonKind::bkText, true, true, "Clear"});
  // The handler holds its own copy of the callback. Index 1 is the "X" because it was added
  // second; clicks on the lookup button are ignored here. The text is emptied before the callback
  // runs, so the callback already sees a blank edit.
  e->OnButtonClick = [e, cleared](ui::TComponent*, int index) {
    if (index != 1) return;
    e->SetText("");
    cleared();
  };
  return e;
}

std::string PickSupplierTerms(const std::string& title, const std::string& searchText) {
  return coreui::ChooseFromQueryLookup("SUPPTERMS", "DESCRIPT,TERMDAYS,EOM,DISCPERCENT,DISCDAYS,STERMS_CCARD", "",
                                 "Payment Term,Days,EOM,Percent,Discount Days,Credit Card?,", "DESCRIPT", "DESCRIPT",
                                 title, searchText, "", "DESCRIPT", 0, "").value_or(std::string());
}

ui::TCheckBox* MakeCheck(ui::TWinControl* parent, const std::string& name, const std::string& caption, int left,
                         bool checked) {
  auto* c = ui::Create<ui::TCheckBox>(parent);
  c->SetName(name);
  c->SetParent(parent);
  c->SetCaption(caption);
  c->SetBounds(left, 8, 170, 20);
  c->SetChecked(checked);
  return c;
}

ui::TDBGrid* MakeClientGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                            db::TDataSource& source, db::TDataSet& data) {
  auto* grid = new ui::TDBGrid(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  source.SetDataSet(&data);
  grid->SetDataSource(&source);
  // Clearing comes after the binding, so columns that the binding brought in go as well.
  grid->ClearColumns();
  return grid;
}

}  // namespace purchasing
