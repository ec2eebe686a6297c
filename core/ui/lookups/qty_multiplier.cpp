/*
 * Asks the user for two equivalent quantities in a modal dialog and turns them into a unit
 * conversion factor, the buy quantity divided by the stock quantity. AskMultiplier is the way in:
 * it fills the captions and starting quantities, shows the form and hands the factor back when OK
 * ends it. While the form is open, each change of a quantity recalculates the read-only multiplier
 * box, so the two quantity edits are the only real state. Negative entries are replaced during
 * editing, while zero is refused only when the focus leaves the edit.
 */
#include "core/ui/lookups/qty_multiplier.h"

#include "core/data/modules/vyx_error.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace coreui {

namespace {

constexpr const char* kBuyQtyMessage = "The Buy Qty must be greater than zero.";

// Gives the form as owner whatever the parent is, so a control's lifetime is tied to the form and
// not to the container it is shown in.
template <class T>
T* Make(ui::TForm& form, const std::string& name, ui::TControl* parent, int left, int top, int width, int height) {
  auto* control = new T(&form);
  control->SetName(name);
  control->SetParent(parent);
  control->SetBounds(left, top, width, height);
  return control;
}

ui::TLabel* MakeLabel(ui::TForm& form, const std::string& name, const std::string& caption, int left, int top) {
  auto* label = Make<ui::TLabel>(form, name, &form, left, top, 60, 13);
  label->SetCaption(caption);
  return label;
}

}  // namespace

TfrmQtyMultiplier::TfrmQtyMultiplier(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmQtyMultiplier");
  SetCaption("UM Conversion Multiplier");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poMainFormCenter);
  SetClientWidth(470);
  SetClientHeight(140);

  lblFirstQty = MakeLabel(*this, "lblFirstQty", "xxx Qty", 16, 12);
  lblStockUMHead = MakeLabel(*this, "lblStockUMHead", "UM", 130, 12);
  lblSecondQty = MakeLabel(*this, "lblSecondQty", "Buy Qty", 180, 12);
  lblBuyUMHead = MakeLabel(*this, "lblBuyUMHead", "UM", 294, 12);
  lblMultiplier = MakeLabel(*this, "lblMultiplier", "Multiplier", 344, 12);
  edtStockQty = Make<ui::TCurrencyEdit>(*this, "edtStockQty", this, 16, 30, 105, 21);
  lblStockUM = MakeLabel(*this, "lblStockUM", "Ea", 130, 34);
  edtBuyQty = Make<ui::TCurrencyEdit>(*this, "edtBuyQty", this, 180, 30, 105, 21);
  lblBuyUM = MakeLabel(*this, "lblBuyUM", "Ea", 294, 34);
  edtMultiplier = Make<ui::TCurrencyEdit>(*this, "edtMultiplier", this, 344, 30, 110, 21);
  for (ui::TCurrencyEdit* edit : {edtStockQty, edtBuyQty}) {
    edit->DisplayFormat = ",0.##;-,0.##";
    edit->SetTabStop(true);
  }
  // Factors are often small fractions: 1 / 3 shows as 0.333333333333 here, while the two-decimal
  // format of the quantities would cut it to 0.33 and show 0.001 as 0.
  edtMultiplier->DisplayFormat = ",0.############;-,0.############";
  edtMultiplier->DecimalPlaces = 12;
  edtMultiplier->SetReadOnly(true);
  edtMultiplier->SetTabStop(false);

  btnOk = Make<ui::TButton>(*this, "btnOk", this, 300, 66, 75, 25);
  btnOk->SetCaption("OK");
  btnOk->SetModalResult(ui::mrOk);
  btnOk->SetDefault(true);
  btnCancel = Make<ui::TButton>(*this, "btnCancel", this, 381, 66, 75, 25);
  btnCancel->SetCaption("Cancel");
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetCancel(true);

  pnlExample = Make<ui::TPanel>(*this, "pnlExample", this, 0, 100, 470, 40);
  pnlExample->SetAlign(ui::TAlign::alBottom);
  pnlExample->SetCaption(
      "EXAMPLE: If you stock in centimeters and buy in meters, then Stock Qty = 100,  Buy Qty = 1.");

  edtStockQty->OnChange = [this](ui::TComponent*) { edtStockQtyChange(); };
  edtBuyQty->OnChange = [this](ui::TComponent*) { edtBuyQtyChange(); };
  edtStockQty->OnExit = [this](ui::TComponent*) { edtStockQtyExit(); };
  edtBuyQty->OnExit = [this](ui::TComponent*) { edtBuyQtyExit(); };
  OnCreate = [this](ui::TComponent*) { FormCreate(); };
}

void TfrmQtyMultiplier::FormCreate() {
  // The hook is optional; without it the two edits keep the display format set in the constructor.
  if (!ScreenHooks().ApplyInvQtyFormat) return;
  ScreenHooks().ApplyInvQtyFormat(*edtStockQty);
  ScreenHooks().ApplyInvQtyFormat(*edtBuyQty);
}

// With 100 in stock units and 1 in buy units the result is 1 / 100 = 0.01. A stock quantity of
// zero gives 0 instead of a division by zero, which matters while the edit is being retyped.
double TfrmQtyMultiplier::Multiplier() const {
  const double stock = edtStockQty->Value();
  return stock > 0 ? edtBuyQty->Value() / stock : 0;
}

void TfrmQtyMultiplier::ShowMultiplier() { edtMultiplier->SetValue(Multiplier()); }

// Only negatives are stopped here. Zero has to pass, since an entry such as 0.5 begins with it;
// the exit handler refuses it later.
void TfrmQtyMultiplier::edtStockQtyChange() {
  if (edtStockQty->Value() < 0) {
    ui::ShowMessage(StockQtyMessage());
    edtStockQty->SetValue(1);  // its own change shows the multiplier again
    return;
  }
  ShowMultiplier();
}

void TfrmQtyMultiplier::edtBuyQtyChange() {
  if (edtBuyQty->Value() < 0) {
    ui::ShowMessage(kBuyQtyMessage);
    // As with the stock quantity, this sets off a nested change that refreshes the multiplier,
    // hence the return without doing so again.
    edtBuyQty->SetValue(1);
    return;
  }
  ShowMultiplier();
}

void TfrmQtyMultiplier::edtStockQtyExit() {
  // Written as a negated comparison, so a value that is not a number is refused along with zero
  // and negatives.
  if (!(edtStockQty->Value() > 0)) throw core::EVyxError(StockQtyMessage());
}

void TfrmQtyMultiplier::edtBuyQtyExit() {
  if (!(edtBuyQty->Value() > 0)) throw core::EVyxError(kBuyQtyMessage);
}

ui::TModalResult TfrmQtyMultiplier::AskMultiplier(double& multiplier, const std::string& stockUnit, double stockQty,
                                                  double buyQty, const std::string& buyUnit,
                                                  const std::string& qtyWord) {
  ui::TOwned<TfrmQtyMultiplier> form(ui::Create<TfrmQtyMultiplier>(&ui::Application()));
  form->QtyWord = qtyWord;
  form->lblFirstQty->SetCaption(base::Trim(qtyWord) + " Qty");
  form->lblStockUM->SetCaption(stockUnit);
  form->lblBuyUM->SetCaption(buyUnit);
  form->edtStockQty->SetValue(stockQty);
  form->edtBuyQty->SetValue(buyQty);
  // Fills the multiplier box before the form appears, without relying on the assignments above to
  // raise a change.
  form->ShowMultiplier();
  const ui::TModalResult result = form->ShowModal();
  // Worked out again from the quantities, so the result isn't limited to the decimals displayed.
  // On any other result the caller's variable is left as it was.
  if (result == ui::mrOk) multiplier = form->Multiplier();
  return result;
}

}  // namespace coreui
