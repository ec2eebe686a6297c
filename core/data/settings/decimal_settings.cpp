/*
 * Holds the one program-wide object that reads the company's decimal settings and rounds, compares
 * and formats costs, prices and quantities by them. Unit costs and prices are formatted with the
 * object's current symbol state, while money formats take the symbol as an argument and use 2
 * decimals. The free functions at the end either pass the symbol directly or switch that state for
 * a single call. References to the object become invalid once it is freed.
 */
#include "core/data/settings/decimal_settings.h"

#include "core/data/sql/math_utils.h"
#include "core/data/settings/rep_bldr_deci_format.h"
#include "platform/base/strings.h"

namespace core {

namespace {

std::unique_ptr<TDecimalSettingsObj>& Settings() {
  static std::unique_ptr<TDecimalSettingsObj> settings;
  return settings;
}

}  // namespace

void TDecimalSettingsObj::DefineColumns() {
  DefineColumnAt(colUnitCost, "DECIMAL_UNIT_COST", 4);
  DefineColumnAt(colUnitPrice, "DECIMAL_UNIT_PRICE", 4);
  DefineColumnAt(colInvQty, "DECIMAL_INV_QTY", 6);
}

void TDecimalSettingsObj::AfterConstruction() {
  TOneRowSettingsObj::AfterConstruction();
  // Runs after the base class has finished, and gives both the current and the saved symbol state
  // their starting values.
  InitFormatState();
}

bool TDecimalSettingsObj::Validate(std::string& reason, bool& show) {
  show = true;
  int cost = GetUnitCostDecimals(), price = GetUnitPriceDecimals();
  // The reason is written before each test so that a failing return already carries the right
  // text; it is cleared once both pass. The limits themselves are allowed, so 2 and 6 pass while 1
  // and 7 fail.
  reason = "The Unit Cost decimals must be between " + std::to_string(MinUnitCostDecimals) + " and " +
           std::to_string(MaxUnitCostDecimals);
  if (cost < MinUnitCostDecimals || cost > MaxUnitCostDecimals) return false;
  reason = "The Unit Price decimals must be between " + std::to_string(MinUnitPriceDecimals) + " and " +
           std::to_string(MaxUnitPriceDecimals);
  if (price < MinUnitPriceDecimals || price > MaxUnitPriceDecimals) return false;
  reason.clear();
  return true;
}

int TDecimalSettingsObj::Decimals(int position, int defaultValue) const {
  db::TField* f = FindField(ColumnName(position));
  // A missing column or a NULL gives the default, but a stored 0 is a real setting and stays 0.
  return f && !f->IsNull() ? f->AsInteger() : defaultValue;
}

int TDecimalSettingsObj::GetUnitCostDecimals() const { return Decimals(colUnitCost, 4); }
int TDecimalSettingsObj::GetUnitPriceDecimals() const { return Decimals(colUnitPrice, 4); }
int TDecimalSettingsObj::GetInvQtyDecimals() const { return Decimals(colInvQty, 6); }

// There is one saved slot, so a second save overwrites the first. Nested switches need
// TFormatStateKeeper, which carries its own copy.
void TDecimalSettingsObj::SaveFormatState() {
  savedShowSymbol_ = ShowSymbol;
  savedSymbolText_ = SymbolText;
}

void TDecimalSettingsObj::RestoreFormatState() {
  ShowSymbol = savedShowSymbol_;
  SymbolText = savedSymbolText_;
}

void TDecimalSettingsObj::InitFormatState() {
  ShowSymbol = true;
  SymbolText.clear();
  // Saving at once means that a restore without an earlier save returns to these defaults.
  SaveFormatState();
}

void TDecimalSettingsObj::SetUnitCostDisplayFormat(ui::TComponent* component) {
  SetCurrencyDisplayFormat(component, GetUnitCostDecimals(), ShowSymbol, SymbolText);
}
void TDecimalSettingsObj::SetUnitPriceDisplayFormat(ui::TComponent* component) {
  SetCurrencyDisplayFormat(component, GetUnitPriceDecimals(), ShowSymbol, SymbolText);
}
void TDecimalSettingsObj::SetInvQtyDisplayFormat(ui::TComponent* component) {
  // Quantities carry no currency, so the symbol state plays no part.
  SetNumberDisplayFormat(component, GetInvQtyDecimals(), false, false);
}
void TDecimalSettingsObj::SetUnitCostDisplayFormat(db::TField* field) {
  SetCurrencyDisplayFormat(field, GetUnitCostDecimals(), ShowSymbol, SymbolText);
}
void TDecimalSettingsObj::SetUnitPriceDisplayFormat(db::TField* field) {
  SetCurrencyDisplayFormat(field, GetUnitPriceDecimals(), ShowSymbol, SymbolText);
}
void TDecimalSettingsObj::SetInvQtyDisplayFormat(db::TField* field) {
  SetNumberDisplayFormat(field, GetInvQtyDecimals(), false, false);
}

void TDecimalSettingsObj::SetHomeCurrencyFormat(ui::TComponent* component) {
  // Fixed at 2 decimals with the symbol shown, whatever the unit-cost setting or the symbol state
  // says.
  SetCurrencyDisplayFormat(component, 2, true, TFXUtils::GetHomeCurrencySymbol());
}

void TDecimalSettingsObj::SetCurrencyRecFormat(ui::TComponent* component, const TCurrencyRec& currency, int decimals) {
  if (component) SetCurrencyRecDisplayFormat(component, currency, decimals);
}

std::string TDecimalSettingsObj::FormatMoney(bool showSymbol, double value) const {
  return FormatAmount(2, showSymbol, TFXUtils::GetHomeCurrencySymbol(), value);
}
std::string TDecimalSettingsObj::FormatMoneyWithSymbol(bool showSymbol, const std::string& symbol, double value) const {
  return FormatAmount(2, showSymbol, symbol, value);
}
std::string TDecimalSettingsObj::FormatUnitCost(double value) const {
  return FormatAmount(GetUnitCostDecimals(), ShowSymbol, SymbolText, value);
}
std::string TDecimalSettingsObj::FormatUnitPrice(double value) const {
  return FormatAmount(GetUnitPriceDecimals(), ShowSymbol, SymbolText, value);
}
std::string TDecimalSettingsObj::FormatInvQuantity(double value) const {
  return FormatNumberPlain(GetInvQtyDecimals(), false, false, value);
}

// Halves move away from zero: at 2 decimals 0.125 becomes 0.13 and -0.125 becomes -0.13.
double TDecimalSettingsObj::RoundUnitCost(double value) const { return MathUtils().RoundHalfAway(GetUnitCostDecimals(), value); }
double TDecimalSettingsObj::RoundUnitPrice(double value) const { return MathUtils().RoundHalfAway(GetUnitPriceDecimals(), value); }
double TDecimalSettingsObj::RoundInvQuantity(double value) const { return MathUtils().RoundHalfAway(GetInvQtyDecimals(), value); }

// Differences beyond the configured decimals do not count: at 4 decimals 1.00001 and 1.00002 are
// equal.
int TDecimalSettingsObj::CompareUnitCosts(double a, double b) const { return CompareAtDecimals(a, b, GetUnitCostDecimals()); }
int TDecimalSettingsObj::CompareUnitPrices(double a, double b) const { return CompareAtDecimals(a, b, GetUnitPriceDecimals()); }
int TDecimalSettingsObj::CompareInvQuantities(double a, double b) const { return CompareAtDecimals(a, b, GetInvQtyDecimals()); }

bool TDecimalSettingsObj::ExceedsUnitCostDecimals(double value) const {
  int decimals = GetUnitCostDecimals();
  // At 6 decimals both roundings below would be the same, so nothing can exceed.
  if (decimals == 6) return false;
  // Rounding to 6 first drops floating-point noise. At 4 decimals 1.23456 becomes 1.2346 and
  // differs from 1.234560, so it exceeds; 1.2345000001 becomes 1.2345 both ways and does not.
  return CompareAtDecimals(MathUtils().RoundHalfAway(decimals, value), MathUtils().RoundHalfAway(6, value), 6) != 0;
}

double TDecimalSettingsObj::VariantAsFloat(const base::Variant& value) {
  switch (value.Type()) {
    case base::VarType::Integer:
    case base::VarType::Int64:
    case base::VarType::Double:
    case base::VarType::Currency:
    case base::VarType::Date:
      return value.AsFloat();
    // Text lands here too, so a string "12" counts as 0 and is not parsed.
    default:
      return 0;
  }
}

TDecimalSettingsObj& GetDecimalSettings() {
  CreateSettingsInstance(Settings());
  return *Settings();
}

TDecimalSettingsObj& LoadDecimalSettings() {
  // Creation already reads the row; only an instance that existed before is loaded again.
  if (!CreateSettingsInstance(Settings())) Settings()->Load();
  return *Settings();
}

void FreeDecimalSettings() {
  Settings().reset();
  // The report builder's format object is dropped along with the settings, so neither outlives the
  // other.
  FreeRepBldrDeciFormatObj();
}

std::string FormatCostWithCurrency(double value) {
  TDecimalSettingsObj& s = GetDecimalSettings();
  // Passes the symbol itself, so the result does not depend on ShowSymbol or SymbolText.
  return FormatAmount(s.GetUnitCostDecimals(), true, TFXUtils::GetHomeCurrencySymbol(), value);
}

std::string FormatDecimalAmount(bool show, double value) {
  TDecimalSettingsObj& s = GetDecimalSettings();
  return FormatAmount(s.GetUnitCostDecimals(), show, TFXUtils::GetHomeCurrencySymbol(), value);
}

std::string FormatCostWithSymbol(const std::string& symbol, double value) {
  return FormatAmount(GetDecimalSettings().GetUnitCostDecimals(), true, symbol, value);
}

std::string FormatCostUsing(bool show, const std::string& symbol, TDecimalSettingsObj& settings, double value) {
  // Must come before the two assignments, since it copies the state it will put back. The text is
  // built before it goes out of scope, and the state also returns if formatting throws.
  TFormatStateKeeper keep(settings);
  settings.ShowSymbol = show;
  settings.SymbolText = symbol;
  return settings.FormatUnitCost(value);
}

std::string FormatPriceWithCurrency(double value) {
  return FormatAmount(GetDecimalSettings().GetUnitPriceDecimals(), true, TFXUtils::GetHomeCurrencySymbol(), value);
}

std::string FormatPriceUsing(bool show, const std::string& symbol, TDecimalSettingsObj& settings, double value) {
  TFormatStateKeeper keep(settings);
  settings.ShowSymbol = show;
  settings.SymbolText = symbol;
  return settings.FormatUnitPrice(value);
}

}  // namespace core
