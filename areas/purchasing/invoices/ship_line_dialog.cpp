/*
 * Asks for a shipping charge to put on one of the offered purchase orders and proposes the tax on
 * it. Execute fills a form, runs it modally and hands the answers back through its reference
 * arguments. Choosing an order looks up the order's shipping tax and then recalculates the tax
 * amount, while a changed charge only recalculates. Both paths depend on Tax, which holds the
 * result of the latest look-up.
 */
#include "areas/purchasing/invoices/ship_line_dialog.h"

#include "areas/purchasing/invoices/amount_text.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"

namespace purchasing {

core::TTaxInfo ShippingTaxOfOrder(const std::string& poNumber) {
  core::TTaxInfo info;
  auto q = core::OpenRoutineQuery("select TAXBAC from PORDER where PONUM = :P", {{"P", poNumber}});
  // With no PORDER row there is no tax code to start from, so the empty code is looked up; info is
  // filled on both paths.
  if (q->Eof())
    core::TTaxObj::GetTaxCodeInfo("", info);
  else
    core::TTaxObj::GetPurchaseLineTaxInfo("", q->Fields(0).AsString(), info, core::tlkOther, "Shipping");
  q->Close();
  return info;
}

TfrmAddShipLineToPOInvoice::TfrmAddShipLineToPOInvoice(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmAddShipLineToPOInvoice");
  SetCaption("Add & Match Shipping Line");
  SetBounds(0, 0, 320, 200);
  SetPosition(ui::TPosition::poMainFormCenter);
  lblPONumber = coreui::MakeLabel(this, this, "lblPONumber", "PO Number", 12, 14, 100);
  PONumberPickEdit = ui::Create<ui::TComboBox>(this);
  PONumberPickEdit->SetName("PONumberPickEdit");
  PONumberPickEdit->SetParent(this);
  PONumberPickEdit->SetBounds(120, 10, 160, 24);
  PONumberPickEdit->OnChange = [this](ui::TComponent*) { OrderChanged(); };
  lblShipCharges = coreui::MakeLabel(this, this, "lblShipCharges", "Shipping Charges", 12, 46, 100);
  edtShipCharges = MakeTextEdit(this, "edtShipCharges", 120, 42);
  edtShipCharges->OnChange = [this](ui::TComponent*) { RecalcTax(); };
  lblShipTax = coreui::MakeLabel(this, this, "lblShipTax", "Shipping Tax", 12, 78, 100);
  edtShipTax = MakeTextEdit(this, "edtShipTax", 120, 74);
  lblTaxCode = coreui::MakeLabel(this, this, "lblTaxCode", "", 250, 78, 60);
  btnOK = coreui::MakeButton(this, this, "btnOK", "OK", "", 80, 120);
  btnOK->SetDefault(true);
  btnOK->OnClick = [this](ui::TComponent*) {
    // If either text is not a valid amount, no modal result is set and the dialog stays open, so
    // Execute reads back only texts that passed here.
    if (AmountTextIsValid(*edtShipCharges) && AmountTextIsValid(*edtShipTax)) SetModalResult(ui::mrOk);
  };
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "Cancel", "", 170, 120);
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

double TfrmAddShipLineToPOInvoice::Charge() const { return ParseAmount(edtShipCharges->Text()); }
double TfrmAddShipLineToPOInvoice::TypedTax() const { return ParseAmount(edtShipTax->Text()); }

void TfrmAddShipLineToPOInvoice::OrderChanged() {
  // Tax must be replaced before RecalcTax runs, because the proposal uses its rate.
  Tax = ShippingTaxOfOrder(base::Trim(PONumberPickEdit->Text()));
  lblTaxCode->SetCaption(Tax.Code);
  edtShipTax->SetEnabled(!Tax.NonTaxable);
  RecalcTax();
}

// Overwrites the tax box, so a tax typed by hand lasts until the charge or the order changes. A
// charge of 50.00 at rate 8 gives 50 * 8 / 100 = 4.00. While the charge cannot be parsed, the old
// tax stays.
void TfrmAddShipLineToPOInvoice::RecalcTax() {
  double charge = 0;
  if (TryParseAmount(edtShipCharges->Text(), charge))
    edtShipTax->SetText(Amount2(core::MathUtils().Round2(charge * Tax.Rate / 100)));
}

bool TfrmAddShipLineToPOInvoice::Execute(const std::string& poNumbers, const std::string& currencyCode,
                                         double& charge, double& tax, std::string& taxCode, std::string& poNumber,
                                         int selectedIndex) {
  auto* form = ui::Create<TfrmAddShipLineToPOInvoice>(nullptr);
  form->CurrencyCode = currencyCode;
  base::TStringList list;
  list.SetText(poNumbers);
  for (int i = 0; i < list.Count(); ++i) form->PONumberPickEdit->Items().Add(list[i]);
  if (list.Count() > 0) form->PONumberPickEdit->SetItemIndex(selectedIndex < 0 ? 0 : selectedIndex);
  // The charge goes in before OrderChanged, so that the first proposed tax is worked out from it.
  form->edtShipCharges->SetText(Amount2(charge));
  form->OrderChanged();
  const bool ok = form->ShowModal() == ui::mrOk;
  if (ok) {
    charge = form->Charge();
    tax = form->TypedTax();
    taxCode = form->Tax.Code;
    poNumber = base::Trim(form->PONumberPickEdit->Text());
  }
  form->Free();
  return ok;
}

}  // namespace purchasing
