#pragma once
// The company's decimal settings, the SETUP row's unit-cost, unit-price and inventory-quantity decimals:
// rounding, comparing and formatting at those decimals, and the display formats of what shows such values.
#include <memory>
#include <string>

#include "core/data/ledger/fx_utils.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/one_row_settings_obj.h"
#include "platform/base/strings.h"
#include "platform/base/variant.h"

namespace core {

class TDecimalSettingsObj : public TOneRowSettingsObj {
 public:
  enum { colUnitCost, colUnitPrice, colInvQty };
  static constexpr int MinUnitCostDecimals = 2, MaxUnitCostDecimals = 6;
  static constexpr int MinUnitPriceDecimals = 2, MaxUnitPriceDecimals = 6;

  std::string GetTableName() const override { return "SETUP"; }

  int GetUnitCostDecimals() const;
  int GetUnitPriceDecimals() const;
  int GetInvQtyDecimals() const;
  void SetUnitCostDecimals(int decimals) { SetColumnInteger(colUnitCost, decimals); }
  void SetUnitPriceDecimals(int decimals) { SetColumnInteger(colUnitPrice, decimals); }
  void SetInvQtyDecimals(int decimals) { SetColumnInteger(colInvQty, decimals); }

  // The format state: whether formats carry a currency symbol, and which (empty: the home currency's).
  bool ShowSymbol = true;
  std::string SymbolText;
  void SaveFormatState();
  void RestoreFormatState();
  void InitFormatState();

  virtual void SetUnitCostDisplayFormat(ui::TComponent* component);
  virtual void SetUnitPriceDisplayFormat(ui::TComponent* component);
  virtual void SetInvQtyDisplayFormat(ui::TComponent* component);
  void SetUnitCostDisplayFormat(db::TField* field);
  void SetUnitPriceDisplayFormat(db::TField* field);
  void SetInvQtyDisplayFormat(db::TField* field);
  void SetHomeCurrencyFormat(ui::TComponent* component);
  void SetCurrencyRecFormat(ui::TComponent* component, const TCurrencyRec& currency, int decimals);

  std::string FormatMoney(bool showSymbol, double value) const;
  std::string FormatMoneyWithSymbol(bool showSymbol, const std::string& symbol, double value) const;
  std::string FormatUnitCost(double value) const;
  std::string FormatUnitPrice(double value) const;
  std::string FormatInvQuantity(double value) const;

  double RoundUnitCost(double value) const;
  double RoundUnitPrice(double value) const;
  double RoundInvQuantity(double value) const;
  double RoundInvQuantityValue(const base::Variant& value) const { return RoundInvQuantity(VariantAsFloat(value)); }
  int CompareUnitCosts(double a, double b) const;
  int CompareUnitPrices(double a, double b) const;
  int CompareInvQuantities(double a, double b) const;
  int CompareInvQuantityValues(const base::Variant& a, const base::Variant& b) const {
    return CompareInvQuantities(VariantAsFloat(a), VariantAsFloat(b));
  }
  // The value carries more significant decimals than unit costs keep.
  bool ExceedsUnitCostDecimals(double value) const;
  // Numbers and dates as numbers; anything else 0.
  static double VariantAsFloat(const base::Variant& value);

 protected:
  void AfterConstruction() override;
  void DefineColumns() override;
  bool Validate(std::string& reason, bool& show) override;

 private:
  int Decimals(int position, int defaultValue) const;
  bool savedShowSymbol_ = true;
  std::string savedSymbolText_;
};

// The program-wide settings, read on first use.
TDecimalSettingsObj& GetDecimalSettings();
// The same after re-reading SETUP.
TDecimalSettingsObj& LoadDecimalSettings();
// Forgets the settings, so the next use reads them again (a company database closed for good).
void FreeDecimalSettings();

// Apply and format with the program-wide settings, switching the format state for the one call. "Reloaded"
// routines read SETUP again first, so a change another user saved shows at once.
template <class C> void ApplyUnitCostFormatUsing(C* component, bool show, const std::string& symbol, TDecimalSettingsObj& settings);
template <class C> void ApplyUnitCostFormat(C* component) { ApplyUnitCostFormatUsing(component, false, {}, LoadDecimalSettings()); }
template <class C> void ApplyUnitCostFormatShown(C* component, bool show) { ApplyUnitCostFormatUsing(component, show, {}, LoadDecimalSettings()); }
template <class C> void ApplyUnitCostFormatWithSymbol(C* component, const std::string& symbol) {
  ApplyUnitCostFormatUsing(component, true, symbol, LoadDecimalSettings());
}
template <class C> void ApplyUnitCostFormatForCurrencyUsing(C* component, const std::string& currencyCode, TDecimalSettingsObj& settings) {
  ApplyUnitCostFormatUsing(component, true, GetCurrencySymbol(base::Trim(currencyCode)), settings);
}
template <class C> void ApplyUnitCostFormatForCurrency(C* component, const std::string& currencyCode) {
  ApplyUnitCostFormatForCurrencyUsing(component, currencyCode, LoadDecimalSettings());
}
template <class C> void ApplyUnitPriceFormatUsing(C* component, bool show, const std::string& symbol, TDecimalSettingsObj& settings);
template <class C> void ApplyUnitPriceFormatShown(C* component, bool show) { ApplyUnitPriceFormatUsing(component, show, {}, LoadDecimalSettings()); }
template <class C> void ApplyUnitPriceFormatWithSymbol(C* component, const std::string& symbol) {
  ApplyUnitPriceFormatUsing(component, true, symbol, LoadDecimalSettings());
}
template <class C> void ApplyInvQtyFormatUsing(C* component, TDecimalSettingsObj& settings);
template <class C> void ApplyInvQtyFormat(C* component) { ApplyInvQtyFormatUsing(component, LoadDecimalSettings()); }

std::string FormatCostWithCurrency(double value);
std::string FormatDecimalAmount(bool show, double value);
std::string FormatCostWithSymbol(const std::string& symbol, double value);
std::string FormatCostUsing(bool show, const std::string& symbol, TDecimalSettingsObj& settings, double value);
std::string FormatPriceWithCurrency(double value);
std::string FormatPriceUsing(bool show, const std::string& symbol, TDecimalSettingsObj& settings, double value);
template <class C> void SetFiveDecimalsFormat(C* component) { SetNumberDisplayFormat(component, 5, true, false); }
template <class C> void SetDecimalsFormat(C* component, int decimals) { SetNumberDisplayFormat(component, decimals, false, false); }

// ---- implementation of the templates

// Restores the format state when the call ends, also when it fails.
class TFormatStateKeeper {
 public:
  explicit TFormatStateKeeper(TDecimalSettingsObj& settings)
      : settings_(settings), show_(settings.ShowSymbol), text_(settings.SymbolText) {}
  ~TFormatStateKeeper() {
    settings_.ShowSymbol = show_;
    settings_.SymbolText = text_;
  }
  TFormatStateKeeper(const TFormatStateKeeper&) = delete;
  TFormatStateKeeper& operator=(const TFormatStateKeeper&) = delete;

 private:
  TDecimalSettingsObj& settings_;
  bool show_;
  std::string text_;
};

template <class C>
void ApplyUnitCostFormatUsing(C* component, bool show, const std::string& symbol, TDecimalSettingsObj& settings) {
  TFormatStateKeeper keep(settings);
  settings.ShowSymbol = show;
  settings.SymbolText = symbol;
  settings.SetUnitCostDisplayFormat(component);
}

template <class C>
void ApplyUnitPriceFormatUsing(C* component, bool show, const std::string& symbol, TDecimalSettingsObj& settings) {
  TFormatStateKeeper keep(settings);
  settings.ShowSymbol = show;
  settings.SymbolText = symbol;
  settings.SetUnitPriceDisplayFormat(component);
}

template <class C>
void ApplyInvQtyFormatUsing(C* component, TDecimalSettingsObj& settings) {
  TFormatStateKeeper keep(settings);
  settings.ShowSymbol = false;
  settings.SetInvQtyDisplayFormat(component);
}

}  // namespace core
