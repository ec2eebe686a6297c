/*
 * Splits each tax lookup into a criteria class, which describes the table, columns and filters,
 * and a popup form, which creates that criteria and reads the chosen row. Only the tax-code pair
 * has filters of its own: the form holds them as check boxes and flags, and copies them to and
 * from TTaxCodeCrit. A new tax-code filter therefore needs a place in both classes and in their
 * copy and compare methods.
 */
#pragma once
// The tax-code lookup (taxable or not, active or not, without the default codes, shipping codes only), the
// tax-group lookup and the tax-authority lookup.
#include <memory>
#include <string>

#include "core/ui/lookups/built_lookup_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TTaxCodeCrit : public TLookupCriteriaOf<TTaxCodeCrit, TKeyedLookupCrit> {
 public:
  TTaxCodeCrit();
  bool Taxable = true, NonTaxable = true;
  // Inactive codes are the one kind left out by default; the form's InActive box starts unchecked
  // to match.
  bool ActiveCodes = true, InactiveCodes = false;
  bool ExcludeDefaultSales = false, ExcludeDefaultPurchase = false;
  bool ShippingOnly = false;

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  void SetShippingOnly(bool value) { ShippingOnly = value; }

 protected:
  void AddKeyFilters() override;
};

class TFrmPopDrpTaxCodeLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpTaxCodeLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlFilt;
  ui::TBevel* Bevel1;
  ui::TCheckBox *chkTax, *chkNonTax, *chkActive, *chkInActive;
  // Plain members: setting one does not touch the criteria until CopyFlagsTo next runs, whereas
  // SetShippingOnly copies at once.
  bool ExcludeDefaultSales = false, ExcludeDefaultPurchase = false;

  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void CopyCriteriaToControls() override;
  void SetActiveOnly(bool value);
  void SetNonTaxableOnly(bool value);
  void SetShippingOnly(bool value);
  bool ActiveOnly() const { return activeOnly_; }
  bool NonTaxableOnly() const { return nonTaxableOnly_; }
  bool ShippingOnly() const { return shippingOnly_; }
  std::string GetTaxCode();

  void chkTaxClick();
  void chkNonTaxClick();
  void chkActiveClick();
  void chkInActiveClick();

 private:
  // Private, yet still reached through the base class's virtual method; it is const because it
  // reads the form and writes only to the criteria.
  void CopyFlagsTo(TLookupCriteria& criteria) const override;
  // activeOnly_ and nonTaxableOnly_ just record the last setter call, and later box clicks do not
  // change them. shippingOnly_ is itself the filter value.
  bool activeOnly_ = false, nonTaxableOnly_ = false, shippingOnly_ = false;
  // True while code, not the user, is setting the boxes.
  bool inPairClick_ = false;
};

class TTaxGroupCrit : public TLookupCriteriaOf<TTaxGroupCrit, TKeyedLookupCrit> {
 public:
  TTaxGroupCrit();
  void DefineColumns() override;
};

class TFrmPopDrpTaxGroupLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpTaxGroupLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TTaxGroupCrit>(); }
  std::string GetGroupCode();
};

// Authorities by name or supplier (contains) or by the start of the name; the key is TAXAUTH.
class TTaxAuthCrit : public TLookupCriteriaOf<TTaxAuthCrit, TKeyedLookupCrit> {
 public:
  TTaxAuthCrit();
  void DefineColumns() override;
};

class TFrmPopDrpTaxAuthLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpTaxAuthLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TTaxAuthCrit>(); }
  std::string GetTaxAuth();
};

}  // namespace coreui
