/*
 * Keeps the tax defaults of SETUP in one shared object, checks them before a save and carries a
 * changed default sales code through to the customers. Validate notes the changed code in a member
 * and WriteRow acts on it, so validation has to come before the write. Rates and code lookups are
 * left to TTaxObj, which in turn reads its defaults from this object.
 */
#include "core/data/ledger/tax_settings_obj.h"

#include "core/data/ledger/tax_utils.h"
#include "platform/ui/model/dialogs.h"

namespace core {

namespace {
std::unique_ptr<TTaxSettingsObj>& TaxSettingsInstance() {
  static std::unique_ptr<TTaxSettingsObj> instance;
  return instance;
}
}  // namespace

void TTaxSettingsObj::DefineColumns() {
  DefineColumnAt(colDefETac, "DEFETAC", base::Variant::Null());
  DefineColumnAt(colDefJTac, "DEFJTAC", base::Variant::Null());
  DefineColumnAt(colTaxMatrix, "TAXMATRIX", std::string("F"));
  DefineColumnAt(colTaxName, "TAXNAME", std::string("GST"));
  DefineColumnAt(colTaxNo, "TAXNO", base::Variant::Null());
  DefineColumnAt(colSaleTaxBas, "SALETAXBAS", std::string("D"));
  DefineColumnAt(colNonTaxShipTaxCode, "NONTAXSHIPTAXCODE", base::Variant::Null());
}

double TTaxSettingsObj::GetDefaultSalesTaxRate() const {
  return TTaxObj::GetTaxCodeRateFraction(DefaultSalesTaxCode());
}

double TTaxSettingsObj::GetDefaultPurchaseTaxRate() const {
  return TTaxObj::GetTaxCodeRateFraction(DefaultPurchaseTaxCode());
}

// Existence is checked before the rates, because a code without detail lines has the rate 0 and
// would pass the range check.
bool TTaxSettingsObj::Validate(std::string& reason, bool& show) {
  show = true;
  // Drops what an earlier attempt that failed after validation may have left, so that WriteRow
  // never acts on an old code.
  newDefaultSalesCode_.clear();
  const std::string purchase = DefaultPurchaseTaxCode(), sales = DefaultSalesTaxCode();
  for (const std::string& code : {purchase, sales})
    if (!TTaxObj::TaxCodeExists(code, false)) {
      reason = "\"" + code + "\" is not a valid Tax Code.  It may have\r\nbeen deleted by another user.";
      return false;
    }
  // Rates are percentages here, so 15 means 15 % and both 0 and 100 are allowed.
  const auto outOfRange = [](double rate) { return rate < 0 || rate > 100; };
  if (outOfRange(TTaxObj::GetTaxCodeRate(sales))) {
    reason = "The Default Sales Tax rate must between 0 and 100.";
    return false;
  }
  if (outOfRange(TTaxObj::GetTaxCodeRate(purchase))) {
    reason = "The Default Purchase Tax rate must between 0 and 100.";
    return false;
  }
  const std::string basis = GetColumnString(colSaleTaxBas);
  if (basis != "B" && basis != "D") {
    reason = "The Sales Tax Basis must be set to Billing or Delivery, \"" + basis + "\" is invalid.\"";
    return false;
  }
  // SETUP still holds the old default at this point. After the row is written the two would be
  // equal and the change could not be seen.
  if (sales != TTaxObj::GetDefaultSalesTaxCode()) newDefaultSalesCode_ = sales;
  return true;
}

void TTaxSettingsObj::WriteRow() {
  // Customers go first: the delivery address statement only touches addresses whose customer has
  // no tax code, which includes those just cleared.
  if (!newDefaultSalesCode_.empty()) {
    TTaxObj::RemoveDefaultSalesTaxInCust(newDefaultSalesCode_);
    TTaxObj::RemoveDefaultSalesTaxInCustDel(newDefaultSalesCode_);
  }
  TOneRowSettingsObj::WriteRow();
  newDefaultSalesCode_.clear();
}

TTaxSettingsObj& GetTaxSettings() {
  CreateSettingsInstance(TaxSettingsInstance());
  return *TaxSettingsInstance();
}

// A true result means the instance was made and loaded just now, so only an existing one needs
// another Load.
TTaxSettingsObj& ReloadTaxSettings() {
  if (!CreateSettingsInstance(TaxSettingsInstance())) TaxSettingsInstance()->Load();
  return *TaxSettingsInstance();
}

void FreeTaxSettings() { TaxSettingsInstance().reset(); }

bool CheckNonTaxShipCodeSet() {
  // Reads the row again so that a code saved a moment ago in the settings screen is accepted at
  // once.
  if (!ReloadTaxSettings().NonTaxShippingTaxCode().empty()) return true;
  ui::MessageDlg(
      "UPDATE REQUIREMENT: A new 'Non-Tax Code' for shipping charges must be specified in the 'Tax - Tax "
      "Defaults' screen before you are allowed to enter new Sales Orders.",
      ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

}  // namespace core
