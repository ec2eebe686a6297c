// The lines' two prices (home currency per stock unit, supplier currency per supplier unit), the cascades
// that keep them, the extended values and the tax amounts in step, and the header and line tax codes.
#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/master/item_utils.h"
#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/prices/po_line_prices.h"
#include "areas/purchasing/prices/price_screens.h"
#include "core/data/modules/error_box.h"
#include "platform/ui/model/dialogs.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_utils.h"
#include "core/ui/screens/control_makers.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"

namespace purchasing {

namespace {

double UnitCost(double v) { return core::GetDecimalSettings().RoundUnitCost(v); }
double RoundTo2(double v) { return core::RoundTo2Decimals(v); }
// Gives the value to use in a formula without touching the field, so it also works on a row that
// is not being edited. The oneIfZero lambda in BindPricingFields stores the 1 as well.
double OneIfZero(double v) { return v == 0 ? 1 : v; }

// Sets a flag for the length of a scope, also when the scope is left by an exception.
struct TFlagScope {
  bool& flag;
  // The old value is restored, not plain false, so scopes on one flag can nest: an inner scope
  // that finds the flag set leaves it set for the outer one.
  bool saved;
  explicit TFlagScope(bool& f) : flag(f), saved(f) { flag = true; }
  ~TFlagScope() { flag = saved; }
};

}  // namespace

// PRICE = FXPRICE / EXRATE * MULTIPLIER, and each price rule writes the other price with a guard
// flag raised, so a change crosses once and does not come back. With EXRATE 0.8 and MULTIPLIER 10,
// an FXPRICE of 20 gives 20 / 0.8 * 10 = 250, and a PRICE of 250 gives 250 * 0.8 / 10 = 20.
// Without the guards the rounding of the second price would overwrite the figure that was entered.
void TfrmPurchase::BindPricingFields(db::TDataSet& d) {
  // A zero rate or multiplier stands for 1; the field is corrected without firing the quantity rules.
  auto oneIfZero = [this](db::TDataSet& line, const char* field) {
    const double v = line.FieldByName(field).AsFloat();
    if (v != 0) return v;
    TFlagScope quiet(quantityGuard_);
    // The EXRATE rule returns while this flag is set, so storing the 1 does not start a second
    // price calculation inside the first.
    TFlagScope noPrice(priceFromFx_);
    line.FieldByName(field).SetAsFloat(1);
    return 1.0;
  };
  // The extended value and tax are brought up to date before the guard is tested, because they
  // must follow PRICE even when the new value came from FXPRICE or EXRATE.
  d.FieldByName("PRICE").OnChange = [this, oneIfZero](db::TField& f) {
    db::TDataSet& line = *f.DataSet();
    line.FieldByName("EXTPRICE").SetAsFloat(RoundTo2(line.FieldByName("QTY").AsFloat() * f.AsFloat()));
    ApplyLineTaxAmounts(-1);
    if (priceFromFx_) return;
    const double multiplier = oneIfZero(line, "MULTIPLIER");
    const double rate = OneIfZero(line.FieldByName("EXRATE").AsFloat());
    // With this flag up the FXPRICE rule still extends the supplier cost but stops before writing
    // PRICE.
    TFlagScope guard(fxFromPrice_);
    line.FieldByName("FXPRICE").SetAsFloat(UnitCost(f.AsFloat() * rate / multiplier));
  };
  d.FieldByName("FXPRICE").OnChange = [this, oneIfZero](db::TField& f) {
    db::TDataSet& line = *f.DataSet();
    ExtendSupplierCost(line);
    if (fxFromPrice_) return;
    const double rate = oneIfZero(line, "EXRATE");
    const double multiplier = oneIfZero(line, "MULTIPLIER");
    // PRICE still gets its extended value and tax through its own rule; only the way back to
    // FXPRICE is closed.
    TFlagScope guard(priceFromFx_);
    line.FieldByName("PRICE").SetAsFloat(UnitCost(f.AsFloat() / rate * multiplier));
  };
  d.FieldByName("EXRATE").OnChange = [this, oneIfZero](db::TField& f) {
    if (priceFromFx_) return;  // set to 1 by a price rule that goes on with it
    db::TDataSet& line = *f.DataSet();
    const double rate = oneIfZero(line, "EXRATE");
    const double multiplier = oneIfZero(line, "MULTIPLIER");
    // The supplier's price stands; only the home-currency price follows the rate.
    TFlagScope guard(priceFromFx_);
    line.FieldByName("PRICE").SetAsFloat(UnitCost(multiplier * line.FieldByName("FXPRICE").AsFloat() / rate));
  };
  // A tax amount entered by hand is carried to the supplier's currency: GST 10 at rate 0.8 gives
  // FXGST 8. Amounts written by ApplyLineTaxAmounts arrive with taxGuard_ set and skip this.
  d.FieldByName("GST").OnChange = [this](db::TField& f) {
    if (taxGuard_) return;
    db::TDataSet& line = *f.DataSet();
    TFlagScope guard(taxGuard_);
    line.FieldByName("FXGST").SetAsFloat(RoundTo2(f.AsFloat() * line.FieldByName("EXRATE").AsFloat()));
  };
  // A blank code is refused only when it comes from an edit. Under taxGuard_ the tax rules may
  // store whatever code the lookup returned, blank included.
  d.FieldByName("TAXACTC").OnValidate = [this](db::TField& f) {
    if (!taxGuard_ && base::Trim(f.AsString()).empty()) base::Abort();
  };
  d.FieldByName("TAXACTC").OnChange = [this](db::TField& f) {
    if (taxGuard_) return;
    core::TTaxInfo info;
    core::TTaxObj::GetTaxCodeInfo(f.AsString(), info);
    f.DataSet()->FieldByName("TAXORIGIN_ID").SetAsInteger(info.Origin);
    // The rate just looked up is handed on, which spares the second lookup that -1 would cause.
    ApplyLineTaxAmounts(info.Rate);
  };
}

void TfrmPurchase::BindHeaderTaxField(db::TDataSet& d) {
  d.FieldByName("TAXBAC").OnValidate = [this](db::TField& f) {
    if (!taxGuard_ && base::Trim(f.AsString()).empty()) base::Abort();
  };
  // ApplySupplierTax writes the same two fields under taxGuard_ and calls RetaxLines itself, so
  // the lines are walked once per change by either route.
  d.FieldByName("TAXBAC").OnChange = [this](db::TField& f) {
    if (taxGuard_) return;
    f.DataSet()->FieldByName("TAXORIGIN_ID").SetAsInteger(core::toNone);
    RetaxLines();
  };
}

// Gives the current line the price that fits its quantity. Without a quantity or a price the line
// amounts and GST become 0 and no lookup is made. Only Stock and Descriptor lines whose reference
// exists are priced again; other lines keep their price and just have the tax worked out.
void TfrmPurchase::RepriceForQuantity() {
  db::TDataSet& line = *qryLines;
  if (line.FieldByName("QTY").IsNull() || line.FieldByName("PRICE").IsNull()) {
    // Keeps the GST rule from answering the zero written below.
    TFlagScope guard(taxGuard_);
    line.FieldByName("EXTPRICE").SetAsFloat(0);
    line.FieldByName("GST").SetAsFloat(0);
    return;
  }
  const std::string reference = base::Trim(line.FieldByName("REFERENCE").AsString());
  const std::string type = line.FieldByName("TYPES").AsString();
  const bool known = !reference.empty() && (type == "Stock"        ? items::TItemUtils::Exists(reference)
                                            : type == "Descriptor" ? items::TDescUtils::Exists(reference)
                                                                   : false);
  if (known) {
    if (!line.IsEditing()) line.Edit();
    PriceLineFromSupplier();
  }
  ApplyLineTaxAmounts(-1);
}

// Writes just one of the two prices and leaves the other to the OnChange rules. A supplier price
// goes into FXPRICE, as it is in the supplier's currency and unit; the fallback cost goes into
// PRICE. The line must already be in edit.
void TfrmPurchase::PriceLineFromSupplier() {
  db::TDataSet& line = *qryLines;
  const std::string supplier = qryPurchase->FieldByName("SUPPNAME").AsString();
  const std::string reference = base::Trim(line.FieldByName("REFERENCE").AsString());
  const double qty = line.FieldByName("QTY").AsFloat();
  const std::string type = line.FieldByName("TYPES").AsString();
  if (type == "Stock") {
    bool found = false;
    // For stock items the found flag decides, so a listed price of 0 is used as it is. For
    // descriptors below, 0 itself means no supplier price.
    const double price = GetSupplierItemPrice(supplier, reference, qty, found);
    if (found)
      line.FieldByName("FXPRICE").SetAsFloat(UnitCost(price));
    else
      line.FieldByName("PRICE").SetAsFloat(UnitCost(items::TItemUtils::GetLastOrEstCost(reference)));
  } else if (type == "Descriptor") {
    const double price = GetSupplierDescPrice(supplier, reference, qty);
    if (price != 0)
      line.FieldByName("FXPRICE").SetAsFloat(UnitCost(price));
    else
      line.FieldByName("PRICE").SetAsFloat(UnitCost(items::TDescUtils::GetUnitCost(reference)));
  }
}

// The line passed in must be the current row of qryLines, since the tax step reads and writes that
// query and not the parameter.
void TfrmPurchase::ExtendSupplierCost(db::TDataSet& line) {
  line.FieldByName("FXEXTPRICE")
      .SetAsFloat(RoundTo2(line.FieldByName("SUPPQTY").AsFloat() * line.FieldByName("FXPRICE").AsFloat()));
  ApplyLineTaxAmounts(-1);
}

// Takes a percentage, or -1 to look the rate up from the line's own tax code. Each amount is
// rounded from its own extended value: at 10 percent, EXTPRICE 33.33 gives GST 3.33, and
// FXEXTPRICE 26.66 gives FXGST 2.67. FXGST is not converted from GST.
void TfrmPurchase::ApplyLineTaxAmounts(double ratePercent) {
  db::TDataSet& line = *qryLines;
  if (ratePercent == -1) ratePercent = core::TTaxObj::GetTaxCodeRate(line.FieldByName("TAXACTC").AsString());
  const double rate = ratePercent / 100;
  // Without the guard, writing GST would fire its rule and set FXGST from the exchange rate.
  TFlagScope guard(taxGuard_);
  line.FieldByName("GST").SetAsFloat(RoundTo2(line.FieldByName("EXTPRICE").AsFloat() * rate));
  line.FieldByName("FXGST").SetAsFloat(RoundTo2(line.FieldByName("FXEXTPRICE").AsFloat() * rate));
}

// Chooses the code from the supplier, the header's code, the kind of line and its reference, so
// the header must hold its new code before this runs. Any type other than Stock or Descriptor
// counts as tlkOther.
void TfrmPurchase::DetermineLineTax() {
  db::TDataSet& line = *qryLines;
  const std::string type = line.FieldByName("TYPES").AsString();
  const int kind = type == "Stock" ? core::tlkStock : type == "Descriptor" ? core::tlkDescriptor : core::tlkOther;
  core::TTaxInfo info;
  core::TTaxObj::GetPurchaseLineTaxInfo(qryPurchase->FieldByName("SUPPNAME").AsString(),
                                        qryPurchase->FieldByName("TAXBAC").AsString(), info, kind,
                                        line.FieldByName("REFERENCE").AsString());
  {
    // The guard lets a blank code pass validation and stops the TAXACTC rule from looking up the
    // same code again.
    TFlagScope guard(taxGuard_);
    line.FieldByName("TAXACTC").SetAsString(info.Code);
    line.FieldByName("TAXORIGIN_ID").SetAsInteger(info.Origin);
  }
  ApplyLineTaxAmounts(info.Rate);
}

void TfrmPurchase::ApplySupplierTax(const std::string& supplier) {
  core::TTaxInfo info;
  core::TTaxObj::GetSupplierTaxInfo(supplier, info);
  {
    if (!qryPurchase->IsEditing()) qryPurchase->Edit();
    TFlagScope guard(taxGuard_);
    qryPurchase->FieldByName("TAXBAC").SetAsString(info.Code);
    qryPurchase->FieldByName("TAXORIGIN_ID").SetAsInteger(info.Origin);
  }
  // Runs after both header fields are set, because DetermineLineTax reads TAXBAC from the header
  // for each line.
  RetaxLines();
}

// Works out the tax of the order's lines again and posts them one by one. The cursor ends on the
// first line, whichever row was current before.
void TfrmPurchase::RetaxLines() {
  db::TDataSet& line = *qryLines;
  if (!line.Active()) return;
  if (line.IsEditing()) line.Post();
  for (line.First(); !line.Eof(); line.Next()) {
    // A line with origin toNone keeps its code and its amounts.
    if (line.FieldByName("TAXORIGIN_ID").AsInteger() == core::toNone) continue;
    line.Edit();
    DetermineLineTax();
    line.Post();
  }
  line.First();
}

namespace {

// The line takes the price of the supplier's list when the user agrees; `what` is "item" or "descriptor".
void OfferLinePrice(db::TDataSet& line, double current, const std::string& what) {
  // Rounded as stored prices are, so a difference below the unit cost decimals raises no question.
  current = UnitCost(current);
  if (current == line.FieldByName("PRICE").AsFloat()) return;
  if (ui::MessageDlg("The Unit Price of this " + what +
                         " has changed.  Would you like the PO to reflect this new Unit Price?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  if (!line.IsEditing()) line.Edit();
  // Only PRICE is written; its rule derives FXPRICE, the extended value and the tax.
  line.FieldByName("PRICE").SetAsFloat(current);
}

// A supplier price per supplier unit in the supplier's currency as a home price per stock unit.
double HomePrice(db::TDataSet& line, double supplierPrice) {
  return supplierPrice / OneIfZero(line.FieldByName("EXRATE").AsFloat()) *
         OneIfZero(line.FieldByName("MULTIPLIER").AsFloat());
}

}  // namespace

// Builds the panel on the first call and reuses it later. It is hidden when there is no row, no
// currency code, or the home currency.
void TfrmPurchase::ShowLineCurrency() {
  if (!pnlLineFX) {
    pnlLineFX = coreui::MakePanel(this, Detail, "pnlLineFX", ui::TAlign::alBottom, 40);
    const char* names[] = {"lblLineFXCode", "lblLineFXDescript", "lblLineFXRate", "lblLineFXInverse", "lblLineFXNote",
                           "lblLineFXFrame"};
    for (int i = 0; i < 6; ++i) lblLineFX[i] = coreui::MakeLabel(this, pnlLineFX, names[i], "", 8 + 110 * i, 12, 100);
  }
  db::TDataSet& line = *qryLines;
  // A line being inserted counts as a row even when the order has no stored lines yet.
  const bool row = line.Active() && (!line.IsEmpty() || line.State() == db::TDataSetState::dsInsert);
  const std::string code = row ? line.FieldByName("FCURRENCY").AsString() : std::string();
  if (code.empty() || code == HomeCurrency) {
    pnlLineFX->SetVisible(false);
    return;
  }
  core::TFXUtils::ShowFXInfoPanel(code, HomeCurrency, line.FieldByName("EXRATE").AsFloat(), "(rates when PO created)",
                                  pnlLineFX, lblLineFX[0], lblLineFX[1], lblLineFX[2], lblLineFX[3], lblLineFX[4],
                                  lblLineFX[5]);
  // The format belongs to the field, not the row, so it is set again for the current line's
  // currency.
  line.FieldByName("FXPRICE").DisplayFormat = CurrencyUnitCostFormat(code);
}

void TfrmPurchase::LinkStockPrices() {
  db::TDataSet& line = *qryLines;
  const std::string item = base::Trim(line.FieldByName("REFERENCE").AsString());
  if (item.empty()) {
    core::ShowErrorBox("Please enter a Reference ID");
    return;
  }
  const std::string supplier = qryPurchase->FieldByName("SUPPNAME").AsString();
  TfrmsuppItem::ShowPrices(supplier, item);
  bool found = false;
  // Read after the price screen call, and for the line's own quantity.
  const double price = GetSupplierItemPrice(supplier, item, line.FieldByName("QTY").AsFloat(), found);
  OfferLinePrice(line,
                 found ? HomePrice(line, price)
                       : core::RoutineFirstFloat("SELECT COST FROM ITEM WHERE ITEMCODE = :i", {{"i", item}}),
                 "item");
}

void TfrmPurchase::LinkDescriptorPrices() {
  db::TDataSet& line = *qryLines;
  const std::string descriptor = base::Trim(line.FieldByName("REFERENCE").AsString());
  const std::string supplier = qryPurchase->FieldByName("SUPPNAME").AsString();
  TfrmSuppdesc::ShowPrices("SUPP", supplier, descriptor, true);
  const double price = GetSupplierDescPrice(supplier, descriptor, line.FieldByName("QTY").AsFloat());
  // As in PriceLineFromSupplier, 0 means the supplier has no price. The unit cost used instead is
  // not converted.
  OfferLinePrice(line, price != 0 ? HomePrice(line, price) : items::TDescUtils::GetUnitCost(descriptor), "descriptor");
}

}  // namespace purchasing
