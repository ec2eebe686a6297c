/*
 * Asks for a single number in a modal window built in code and hands it back as float, integer and
 * currency together. Execute picks the edit control by kind, lays the form out in units scaled to
 * its font, and after the modal loop converts the value. Callers must check ModalResult, since the
 * numbers are filled in after a cancel too.
 */
#include "core/ui/dialogs/input_box.h"

#include <cmath>

#include "core/ui/screens/text_extent.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

namespace {

// Dialog units: a quarter of the average character width across, an eighth of the font height down.
struct TInputBoxUnits {
  int averageWidth, height;
  // Multiplies before dividing to lose less to integer division: 180 units at an average width of
  // 6 give 270 pixels.
  int X(int units) const { return units * averageWidth / 4; }
  int Y(int units) const { return units * height / 8; }
};

TInputBoxUnits UnitsOf(const ui::TFont& font) {
  // Averages over the 52 letters; the floor of 1 below keeps widths from collapsing to zero.
  const int average = TextWidthPx(font, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") / 52;
  return {average > 0 ? average : 1, TextHeightPx(font)};
}

}  // namespace

void TInputBox::Execute(int kind, const std::string& caption, const std::string& prompt,
                        const base::Variant& initialValue, TInputBoxResult& result) {
  TInputBox box;
  box.Kind = kind;
  box.Caption = caption;
  box.Prompt = prompt;
  box.Value = initialValue;

  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(&ui::Application()));
  form->SetCaption(caption);
  form->SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  form->SetPosition(ui::TPosition::poScreenCenter);
  const TInputBoxUnits du = UnitsOf(form->Font());
  form->SetClientWidth(du.X(180));
  form->SetClientHeight(du.Y(63));

  auto* label = new ui::TLabel(form.get());
  label->SetName("lblPrompt");
  label->SetParent(form.get());
  label->SetCaption(prompt);
  label->SetBounds(du.X(8), du.Y(8), TextWidthPx(form->Font(), prompt), du.Y(8));

  ui::TCurrencyEdit* currency = nullptr;
  ui::TSpinEdit* spin = nullptr;
  ui::TCustomEdit* edit = nullptr;
  // Exactly one of currency and spin is set, and reading the value back must test kind the same
  // way.
  if (kind == ibCurrency) {
    currency = new ui::TCurrencyEdit(form.get());
    currency->SetName("edtValue");
    currency->DecimalPlaces = 6;
    currency->DisplayFormat = "$,0.000000;-$,0.000000";
    currency->SetValue(initialValue.IsNullOrEmpty() ? 0.0 : initialValue.AsCurrency().ToDouble());
    currency->SetWidth(du.X(164));
    edit = currency;
  } else {
    spin = new ui::TSpinEdit(form.get());
    spin->SetName("edtValue");
    spin->ValueType = kind == ibInteger ? ui::TSpinValueType::vtInteger : ui::TSpinValueType::vtFloat;
    spin->SetValue(initialValue.IsNullOrEmpty() ? 0.0 : initialValue.AsFloat());
    spin->SetWidth(du.X(kind == ibNarrowFloat ? 82 : 164));
    edit = spin;
  }
  edit->SetParent(form.get());
  edit->SetBounds(du.X(8), du.Y(19), edit->Width(), edit->Height());
  edit->SetTabStop(true);
  form->SetActiveControl(edit);

  auto* ok = new ui::TButton(form.get());
  ok->SetName("btnOK");
  ok->SetParent(form.get());
  ok->SetCaption("OK");
  ok->SetModalResult(ui::mrOk);
  ok->SetDefault(true);
  ok->SetBounds(du.X(38), du.Y(41), du.X(50), du.Y(14));
  auto* cancel = new ui::TButton(form.get());
  cancel->SetName("btnCancel");
  cancel->SetParent(form.get());
  cancel->SetCaption("Cancel");
  cancel->SetModalResult(ui::mrCancel);
  cancel->SetCancel(true);
  cancel->SetBounds(du.X(92), du.Y(41), du.X(50), du.Y(14));

  result.ModalResult = form->ShowModal();
  // On any other result box.Value still holds the initial value, which is then what gets
  // converted. For currency the raw count is in ten-thousandths, so an entry of 12.34567 becomes
  // 123457, or 12.3457.
  if (result.ModalResult == ui::mrOk) {
    if (kind == ibInteger) box.Value = spin->IntValue();
    else if (kind == ibCurrency) box.Value = base::Currency::FromRaw(std::llround(currency->Value() * 10000.0));
    else box.Value = spin->Value();
  }
  if (box.Value.IsNullOrEmpty()) {
    result.AsFloat = 0;
    result.AsInteger = 0;
    result.AsCurrency = base::Currency();
    return;
  }
  result.AsFloat = box.Value.AsFloat();
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
  result.AsInteger = static_cast<int>(std::lround(result.AsFloat));
  result.AsCurrency = base::Currency::FromDouble(result.AsFloat);
  // Takes a currency value directly instead of the one that went through a double.
  if (kind == ibCurrency || box.Value.Type() == base::VarType::Currency) result.AsCurrency = box.Value.AsCurrency();
}

}  // namespace coreui
