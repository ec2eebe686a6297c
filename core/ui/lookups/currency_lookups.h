/*
 * Pairs the queries behind the currency lists with the popup forms that show them. A form supplies
 * its criteria through CreateCriteria, and the criteria classes derive from one base, replacing
 * its columns, kind filter or order where their list differs. The inactive list and the activator
 * use the same criteria class, so a change to its filter or order reaches both forms.
 */
#pragma once
// The currency lookups: all currencies, the home-currency selector, active currencies with their rates,
// inactive currencies, and the activator. Every list shows the current exchange rate of each currency.
#include <memory>
#include <string>
#include <vector>

#include "core/data/ledger/fx_utils.h"
#include "core/ui/lookups/built_lookup_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/base/string_list.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

using core::HomePerForeignDecimals;

class TCurrencyCrit : public TLookupCriteriaOf<TCurrencyCrit, TBuiltLookupCrit> {
 public:
  TCurrencyCrit();
  base::TStringList ExcludedCodes;  // sorted, duplicates ignored

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;

  void AddFrom() override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
  void AddOrderBy() override;
  void AddColumns() override;
  void AddKeyCountWhere(const std::string& key) override;

 private:
  // Private and not virtual, so derived criteria can neither call nor replace it; they narrow
  // their rows through AddKindWhere instead.
  void AddExclusionWhere();
};

class TCurrencyHomeSelectorCrit : public TLookupCriteriaOf<TCurrencyHomeSelectorCrit, TCurrencyCrit> {
 public:
  void DefineColumns() override;
  void AddKindWhere() override;
  void AddOrderBy() override;
};

// Has no AddOrderBy of its own, so the rows keep the base list's order, while the home selector
// and the inactive list set theirs.
class TCurrencyActiveOnlyCrit : public TLookupCriteriaOf<TCurrencyActiveOnlyCrit, TCurrencyCrit> {
 public:
  void DefineColumns() override;
  void AddKindWhere() override;
};

class TCurrencyInactiveOnlyCrit : public TLookupCriteriaOf<TCurrencyInactiveOnlyCrit, TCurrencyCrit> {
 public:
  void AddKindWhere() override;
  void AddOrderBy() override;
};

class TFrmPopDrpCurrencyLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpCurrencyLook(ui::TComponent* owner = nullptr);
  // Derived forms override this to change the query and keep the rest of the form, GetCurrencyCode
  // included.
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TCurrencyCrit>(); }
  std::string GetCurrencyCode();
  // The home currency's row is bold, blue on white or white on blue when selected.
  static void DrawHomeCurrency(ui::TCellDrawInfo& info);
};

// A message memo and a line above the lookup: the home selector and the activator.
class TFrmPopDrpCurrencyNotice : public TFrmPopDrpCurrencyLook {
 public:
  ui::TMemo* memInfo;
  ui::TPanel* pnlLine;

 protected:
  // Protected, so the form can be built just as the base of a derived one, which passes in its own
  // caption, memo height, message lines and OK caption.
  TFrmPopDrpCurrencyNotice(ui::TComponent* owner, const std::string& caption, int memoHeight,
                           const std::vector<std::string>& lines, const std::string& okCaption);
};

class TFrmPopDrpCurrencyHomeSelector : public TFrmPopDrpCurrencyNotice {
 public:
  explicit TFrmPopDrpCurrencyHomeSelector(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TCurrencyHomeSelectorCrit>(); }
};

class TFrmPopDrpCurrencyActiveOnly : public TFrmPopDrpCurrencyLook {
 public:
  explicit TFrmPopDrpCurrencyActiveOnly(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TCurrencyActiveOnlyCrit>(); }
};

// Takes over the base constructor unchanged, so apart from the criteria it is set up like the list
// of all currencies.
class TFrmPopDrpCurrencyInactiveOnly : public TFrmPopDrpCurrencyLook {
 public:
  using TFrmPopDrpCurrencyLook::TFrmPopDrpCurrencyLook;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TCurrencyInactiveOnlyCrit>(); }
};

class TFrmPopDrpCurrencyActivator : public TFrmPopDrpCurrencyNotice {
 public:
  explicit TFrmPopDrpCurrencyActivator(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TCurrencyInactiveOnlyCrit>(); }
};

}  // namespace coreui
