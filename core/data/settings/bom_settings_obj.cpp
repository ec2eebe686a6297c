/*
 * Keeps one program-wide object for the bill-of-material defaults and turns costs into hours at
 * its shop rates. The accessors create the object on first use, and GetCurrent also rereads an
 * existing one. Freeing it invalidates references handed out before.
 */
#include "core/data/settings/bom_settings_obj.h"

#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "platform/base/strings.h"

namespace core {

namespace {
std::unique_ptr<TBomSettingsObj>& BomSettings() {
  static std::unique_ptr<TBomSettingsObj> instance;
  return instance;
}
}  // namespace

TBomSettingsObj& GetBomSettingsInstance() {
  CreateSettingsInstance(BomSettings());
  return *BomSettings();
}

void FreeBomSettings() { BomSettings().reset(); }

TBomSettingsObj& TBomSettingsObj::GetCurrent() {
  const bool created = CreateSettingsInstance(BomSettings());
  // A new instance has just been loaded, so only an existing one needs reading again.
  if (!created) BomSettings()->Load();
  return *BomSettings();
}

void TBomSettingsObj::DefineColumns() {
  DefineColumnAt(colMethod, "METHOD", std::string());
  DefineColumnAt(colZqJobSequence, "ZQJOBSEQUENCE", std::string("F"));
  DefineColumnAt(colDefaultProcess, "DEFAULT_PROCESS", std::string("DEFAULT"));
  DefineColumnAt(colDefaultPrcsDescr, "DEFAULT_PRCS_DESCR", std::string("Default"));
  // With a rate of 1 a cost of 50 simply counts as 50 hours.
  DefineColumnAt(colShopRateLabor, "BOMDEF_SHOPRATE_LABOR", 1.0);
  DefineColumnAt(colShopRateOh, "BOMDEF_SHOPRATE_OH", 1.0);
}

bool TBomSettingsObj::Validate(std::string& reason, bool& show) {
  if (!TOneRowSettingsObj::Validate(reason, show)) return false;
  // A method of blanks only counts as missing.
  if (!base::Trim(DefaultMethod()).empty()) return true;
  reason = (reason.empty() ? std::string("Sorry") : reason) + "\r" + "Revision" + " requies a value";
  show = true;
  return false;
}

std::string TBomSettingsObj::FormatLaborRate() const { return GetDecimalSettings().FormatMoney(true, LaborRate()); }

std::string TBomSettingsObj::FormatOverheadRate() const {
  return GetDecimalSettings().FormatMoney(true, OverheadRate());
}

bool TBomSettingsObj::IsZeroAmount(double amount) { return CompareAtDecimals(amount, 0, 2) == 0; }

double TBomSettingsObj::HoursAt(double cost, double rate) {
  // A rate of 0.004 is zero at 2 decimals, so it gives 0 instead of a huge quotient; 100 at a rate
  // of 30 gives 3.33.
  if (IsZeroAmount(cost) || IsZeroAmount(rate)) return 0;
  return MathUtils().RoundHalfAway(2, static_cast<long double>(cost) / rate);
}

}  // namespace core
