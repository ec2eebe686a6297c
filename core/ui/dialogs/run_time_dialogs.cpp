/*
 * Builds modal dialogs in code and returns the one value the user enters or picks. The free
 * functions create a TRunTimeInputDialog on the heap, have a Build method lay it out, show it
 * modally and read the control before the dialog is destroyed. Layout goes through TDialogUnits,
 * which scales positions by the dialog's own font, so a Build method has to run before ShowModal
 * and before edtValue or rgScope is read.
 */
#include "core/ui/dialogs/run_time_dialogs.h"

#include <cmath>
#include <memory>

#include "core/ui/screens/text_extent.h"

namespace coreui {

namespace {
constexpr const char* kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
}

// Multiplies in double, so the product cannot overflow int before the division. Halves round away
// from zero, and a zero denominator gives -1.
int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  return static_cast<int>(std::lround(static_cast<double>(number) * numerator / denominator));
}

// Dividing the width of all 52 letters by 52 gives a whole-pixel average; the integer division
// drops the fraction.
TDialogUnits::TDialogUnits(const ui::TFont& font)
    : cx(TextWidthPx(font, kLetters) / 52), cy(TextHeightPx(font)) {}
// With cx 6, 50 units are 50 * 6 / 4 = 75 pixels.
int TDialogUnits::X(int units) const { return MulDiv(units, cx, 4); }
// With cy 13, 19 units are 247 / 8 = 30.875, rounded to 31 pixels.
int TDialogUnits::Y(int units) const { return MulDiv(units, cy, 8); }

TRunTimeInputDialog::TRunTimeInputDialog(ui::TComponent* owner) : ui::TForm(owner) {
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
}

void TRunTimeInputDialog::AddButtons(int okLeft, int cancelLeft, int top) {
  const TDialogUnits du(Font());
  btnOK = new ui::TButton(this);
  btnOK->SetParent(this);
  btnOK->SetCaption("OK");
  btnOK->SetDefault(true);
  // The modal results close the dialog without click handlers; the callers compare ShowModal with
  // mrOk.
  btnOK->SetModalResult(ui::mrOk);
  btnOK->SetBounds(du.X(okLeft), du.Y(top), du.X(50), du.Y(14));
  btnCancel = new ui::TButton(this);
  btnCancel->SetParent(this);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetBounds(du.X(cancelLeft), du.Y(top), du.X(50), du.Y(14));
}

void TRunTimeInputDialog::BuildValueDialog(const std::string& caption, const std::string& prompt, double value,
                                           ui::TSpinValueType type, int editWidthUnits) {
  const TDialogUnits du(Font());
  SetCaption(caption);
  SetClientWidth(du.X(180));
  SetClientHeight(du.Y(63));
  lblPrompt = new ui::TLabel(this);
  lblPrompt->SetParent(this);
  lblPrompt->AutoSize = true;
  lblPrompt->SetCaption(prompt);
  lblPrompt->SetLeft(du.X(8));
  lblPrompt->SetTop(du.Y(8));
  edtValue = new ui::TSpinEdit(this);
  edtValue->SetParent(this);
  edtValue->ValueType = type;
  if (type == ui::TSpinValueType::vtFloat) edtValue->Decimals = 6;
  edtValue->SetBounds(lblPrompt->Left(), du.Y(19), du.X(editWidthUnits), edtValue->Height());
  edtValue->SetValue(value);
  // Buttons are 50 units wide, so these span 38 to 88 and 92 to 142, leaving 38 on either side of
  // the 180.
  AddButtons(38, 92, 41);
}

void TRunTimeInputDialog::BuildSupplierScopeDialog(const std::string& caption, const std::string& groupTitle) {
  const TDialogUnits du(Font());
  SetCaption(caption);
  SetClientWidth(du.X(186));
  SetClientHeight(du.Y(100));
  rgScope = new ui::TRadioGroup(this);
  rgScope->SetParent(this);
  rgScope->Columns = 1;
  rgScope->SetCaption(groupTitle);
  // The order of the items is the result: index 0 is all suppliers, index 1 the item's own.
  rgScope->Items().Add("All Suppliers");
  rgScope->Items().Add("This Item's Suppliers");
  rgScope->SetBounds(du.X(8), du.Y(8), du.X(170), 108);
  AddButtons(8, 128, 80);
}

namespace {
double RunValueDialog(const std::string& caption, const std::string& prompt, double value, ui::TSpinValueType type,
                      int widthUnits) {
  auto dialog = std::make_unique<TRunTimeInputDialog>();
  dialog->BuildValueDialog(caption, prompt, value, type, widthUnits);
  // Cancel yields 0, the same result as an accepted 0.
  return dialog->ShowModal() == ui::mrOk ? dialog->edtValue->Value() : 0;
}
}  // namespace

double InputFloatDialog(const std::string& caption, const std::string& prompt, double value) {
  return RunValueDialog(caption, prompt, value, ui::TSpinValueType::vtFloat, 164);
}
double InputAmountDialog(const std::string& caption, const std::string& prompt, double value) {
  return RunValueDialog(caption, prompt, value, ui::TSpinValueType::vtFloat, 82);
}
int InputIntegerDialog(const std::string& caption, const std::string& prompt, int value) {
  return static_cast<int>(RunValueDialog(caption, prompt, value, ui::TSpinValueType::vtInteger, 164));
}

int SupplierScopeDialog(const std::string& caption, const std::string& groupTitle) {
  auto dialog = std::make_unique<TRunTimeInputDialog>();
  dialog->BuildSupplierScopeDialog(caption, groupTitle);
  // 10 lies outside the group's indexes, which keeps a cancel apart from OK with nothing chosen.
  return dialog->ShowModal() == ui::mrOk ? dialog->rgScope->ItemIndex() : 10;
}

}  // namespace coreui
