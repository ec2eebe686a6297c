/*
 * Builds a modal dialog that sums the uninvoiced part of an order's lines by billing customer and
 * lets the user tick rows. The constructor lays out an in-memory table and the grid columns, but
 * the grid stays empty until FormCreate reads the order, adds up the groups and attaches the data
 * source. The buttons only set the modal result; the choice itself stays in the table's Selected
 * field. Nothing here writes to the database.
 */
#include "areas/sales/orderform/actual_invoice.h"

#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"

namespace sales {

// With order customer "Bolt", a line holding " Acme " gives "ACME" and a blank one gives "BOLT".
std::string BillingGroupKey(const std::string& lineBillCust, const std::string& orderCustomer) {
  const std::string own = base::Trim(lineBillCust);
  return base::UpperCase(own.empty() ? base::Trim(orderCustomer) : own);
}

TfrmActualInvoice::TfrmActualInvoice(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmActualInvoice");
  SetCaption("Invoice Selection");
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(620);
  SetClientHeight(300);
  dxMemActualInvoice_.FieldDefs.Add("BILLCUST", db::TFieldType::ftString, 50);
  for (const char* name : {"TAX", "AMOUNT", "TOTAL", "TOTAL_FX"})
    dxMemActualInvoice_.FieldDefs.Add(name, db::TFieldType::ftFloat);
  dxMemActualInvoice_.FieldDefs.Add("Selected", db::TFieldType::ftString, 1);
  dsActualInvoice.SetDataSet(&dxMemActualInvoice_);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 64);
  lblSelect = coreui::MakeLabel(this, pnlButtons, "lblSelect",
                                "    Select the invoices you wish to create from the above list", 8, 6, 400);
  btnCreate = coreui::MakeButton(this, pnlButtons, "btnCreate", "C&reate", "", 436, 30);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 528, 30);
  btnCreate->OnClick = [this](ui::TComponent*) {
    // A tick just made may still sit in the row's edit buffer; posting it first puts it in the
    // table before the dialog closes.
    if (dxMemActualInvoice_.Active() && dxMemActualInvoice_.IsEditing()) dxMemActualInvoice_.Post();
    SetModalResult(ui::mrOk);
  };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
  dxDBGrid1 = ui::Create<ui::TDBGrid>(this);
  dxDBGrid1->SetName("dxDBGrid1");
  dxDBGrid1->SetParent(this);
  dxDBGrid1->SetAlign(ui::TAlign::alClient);
  colBillCust = dxDBGrid1->CreateColumn("BILLCUST", "Billing Customer");
  colTax = dxDBGrid1->CreateColumn("TAX", "Tax");
  colAmount = dxDBGrid1->CreateColumn("AMOUNT", "Amount");
  colTotal = dxDBGrid1->CreateColumn("TOTAL", "Total");
  colTotalFx = dxDBGrid1->CreateColumn("TOTAL_FX", "Total (foreign)");
  colSelected = dxDBGrid1->CreateColumn("Selected", "Select");
  colSelected->Kind = ui::TColumnKind::ckCheck;
  // Select stays the one column the user can change.
  for (ui::TGridColumn* column : {colBillCust, colTax, colAmount, colTotal, colTotalFx}) column->ReadOnly = true;
  colBillCust->SetWidth(200);
  for (ui::TGridColumn* column : {colTax, colAmount, colTotal, colTotalFx}) column->SetWidth(90);
  colSelected->SetWidth(50);
}

void TfrmActualInvoice::FormCreate(const std::string& jobNo) {
  const std::string orderCustomer =
      core::RoutineFirstText("select CUSTNAME from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  const std::string currency =
      core::RoutineFirstText("select FCURRENCY from JOBS where JOBNO = :JOBNO", {{"JOBNO", jobNo}});
  const core::TCurrencyRec rec = core::TFXUtils::GetCurrencyRecByCode(currency);
  for (ui::TGridColumn* column : {colTax, colAmount, colTotal}) column->DisplayFormat = ",0.00;-,0.00";
  // The foreign format follows the currency's decimals: 3 gives ",0.000" and 0 gives ",0". A home
  // or unknown currency hides the column and narrows the form by its width, from 620 to 530.
  if (rec.Found && !rec.IsHome) {
    colTotalFx->DisplayFormat = rec.Decimals > 0 ? ",0." + std::string(rec.Decimals, '0') : ",0";
  } else {
    colTotalFx->SetVisible(false);
    SetClientWidth(ClientWidth() - colTotalFx->Width());
  }

  dxMemActualInvoice_.CreateDataSet();
  auto lines = core::OpenRoutineQuery(
      "select unitprce,qty,invoiceqty,tax,actqty,BILLCUST,FXUNITPRCE,FXTAX,TAXACTC from jobdetl where jobno = :jobno",
      {{"jobno", jobNo}});
  for (; !lines->Eof(); lines->Next()) {
    auto num = [&](const char* name) { return lines->FieldByName(name).AsFloat(); };
    // What is made or picked but not yet invoiced: ACTQTY 8 less INVOICEQTY 3 leaves 5.
    const double rem = num("ACTQTY") - num("INVOICEQTY");
    const double qty = num("QTY");
    double tax = 0, fxTax = 0;
    // The line's stored tax is shared out by quantity: 5 left of QTY 10 with TAX 20 gives 10. A
    // zero QTY would divide by zero, so the tax then comes from the tax code's percentage: 5 at
    // 4.00 and 10% gives 2.00.
    if (qty != 0) {
      tax = rem / qty * num("TAX");
      fxTax = rem / qty * num("FXTAX");
    } else {
      core::TTaxInfo info;
      core::TTaxObj::GetTaxCodeInfo(lines->FieldByName("TAXACTC").AsString(), info);
      tax = rem * num("UNITPRCE") * info.Rate / 100;
      fxTax = rem * num("FXUNITPRCE") * info.Rate / 100;
    }
    // Rounding comes before the summing, so a group's total equals its shown tax plus amount. Two
    // lines of 0.334 add up to 0.66, not 0.67.
    tax = core::RoundTo2Decimals(tax);
    fxTax = core::RoundTo2Decimals(fxTax);
    const double net = core::RoundTo2Decimals(rem * num("UNITPRCE"));
    const double fxNet = core::RoundTo2Decimals(rem * num("FXUNITPRCE"));
    const std::string billCust = lines->FieldByName("BILLCUST").AsString();
    const std::string key = BillingGroupKey(billCust, orderCustomer);
    bool found = false;
    // The scan stops with the cursor on the matching row, and the Edit below relies on that
    // position.
    for (dxMemActualInvoice_.First(); !dxMemActualInvoice_.Eof(); dxMemActualInvoice_.Next())
      if (BillingGroupKey(dxMemActualInvoice_.FieldByName("BILLCUST").AsString(), orderCustomer) == key) {
        found = true;
        break;
      }
    // Adds to the current row, which must already be in edit or append state.
    auto add = [&](const char* name, double value) {
      db::TField& field = dxMemActualInvoice_.FieldByName(name);
      field.SetAsFloat(field.AsFloat() + value);
    };
    if (found) {
      dxMemActualInvoice_.Edit();
    } else {
      dxMemActualInvoice_.Append();
      // The row keeps the trimmed spelling of the group's first line; later spellings only match
      // through the key.
      dxMemActualInvoice_.FieldByName("BILLCUST")
          .SetAsString(base::Trim(billCust).empty() ? base::Trim(orderCustomer) : base::Trim(billCust));
      for (const char* name : {"TAX", "AMOUNT", "TOTAL", "TOTAL_FX"})
        dxMemActualInvoice_.FieldByName(name).SetAsFloat(0);
    }
    add("TAX", tax);
    add("AMOUNT", net);
    add("TOTAL", net + tax);
    add("TOTAL_FX", fxNet + fxTax);
    // Each group starts out ticked, so the user clears what is not wanted.
    dxMemActualInvoice_.FieldByName("Selected").SetAsString("T");
    dxMemActualInvoice_.Post();
  }
  dxMemActualInvoice_.First();
  dxDBGrid1->SetDataSource(&dsActualInvoice);
}

}  // namespace sales
