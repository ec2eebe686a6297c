/*
 * Pairs popup lookup forms with criteria objects that build the SQL for their searches. A form's
 * CreateCriteria picks the criteria type, so several variant forms replace only that method, while
 * the matching criteria overrides one or more Add methods to narrow or reorder the list. Where a
 * form has filters of its own, CopyControlsToCriteria and CopyCriteriaToControls carry them
 * between form and criteria. A filter member added to a criteria class belongs in AssignTo and
 * SameFilters too, or copies and comparisons miss it.
 */
#pragma once
// The supplier, customer and manufacturer lookups and their variants.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ui/lookups/built_lookup_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/base/string_list.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// ---- Suppliers

class TSupplierCrit : public TLookupCriteriaOf<TSupplierCrit, TSearchStepsCrit> {
 public:
  TSupplierCrit();
  base::TStringList ExcludedNames;
  // Both flags start true, so a fresh criteria object asks for active and inactive suppliers
  // alike.
  bool IncludeActive = true;
  bool IncludeNonActive = true;

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  void ResetSearch() override;
  void Clear() override;
  // The argument arrives as the base type, so an override has to establish the real type before it
  // compares members of its own.
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  void AddFrom() override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
  void AddOrderBy() override;
  void AddSelectFields() override;
  // Empty here, so the plain supplier search gets no further condition. Variants that only narrow
  // the list override this one method and inherit the rest of the query.
  virtual void AddExtraWhere() {}

 protected:
  // Neither this nor AddExclusions is virtual: a variant can call them but not replace them, and
  // puts its own condition in AddExtraWhere.
  void AddStatusFilter();
  void AddExclusions();
};

// The first template argument must be the class itself and the second the class it extends. A new
// variant copied from this one that kept the old first argument would hand its base the wrong
// concrete type.
class TSuppNotSubCntrCrit : public TLookupCriteriaOf<TSuppNotSubCntrCrit, TSupplierCrit> {
 public:
  void AddExtraWhere() override;
};

class TSuppActiveOnlyCrit : public TLookupCriteriaOf<TSuppActiveOnlyCrit, TSupplierCrit> {
 public:
  void AddExtraWhere() override;
};

// Suppliers with open purchase-order lines of one kind: 0 stock lines, 1 non-stock lines with a job, any
// other value non-stock lines without a job.
class TSuppActivePOCrit : public TLookupCriteriaOf<TSuppActivePOCrit, TSupplierCrit> {
 public:
  uint8_t LineKind = 0;
  bool OverdueOnly = false;
  // TSupplierCrit knows nothing of LineKind and OverdueOnly, so they need this override; without
  // it a copy into a fresh object would keep the defaults 0 and false.
  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void AddExtraWhere() override;
};

// With an item code, contains searches list only the item's suppliers, its default supplier first.
class TSuppSrcItmCrit : public TLookupCriteriaOf<TSuppSrcItmCrit, TSupplierCrit> {
 public:
  std::string SourceItem;
  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;
  // The fields, the contains condition and the order change together for the source item.
  // AddKeyWhere is not overridden, so a key search keeps the inherited supplier condition.
  void AddSelectFields() override;
  void AddContainsWhere() override;
  void AddOrderBy() override;
};

class TFrmPopDrpSuppLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpSuppLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlCtrls;
  ui::TCheckBox *chxActive, *chxInactive;

  // Virtual so that a variant form can supply a narrower criteria type. A call made while this
  // class's constructor runs would still land here, because the derived part does not exist yet,
  // so a variant's criteria can only be created after construction.
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSupplierCrit>(); }
  // This and CopyCriteriaToControls are opposite directions of one copy; a filter handled in one
  // needs its counterpart in the other.
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;

  std::string GetSupplierName();
  std::string GetTradingName();
  std::string GetTerms();
  std::string GetCurrency();
  void SetExcludedSuppliers(const base::TStringList& names);
  void ShowStatusBoxes(bool show);
  // Changes only whether the user can click the box. Its check mark, and so the filter it stands
  // for, stays as it was.
  void EnableActiveBox(bool on) { chxActive->SetEnabled(on); }
  void EnableInactiveBox(bool on) { chxInactive->SetEnabled(on); }
  void SetActiveChecked(bool on) { chxActive->SetChecked(on); }
  void SetInactiveChecked(bool on) { chxInactive->SetChecked(on); }
  void chxStatusMouseUp();

 protected:
  // Also serves the variant forms, because their criteria types all derive from TSupplierCrit. A
  // derived form must keep to that when it overrides CreateCriteria.
  TSupplierCrit& SuppCrit();
  // Re-runs the search after a filter box changed, unless a type-ahead is busy; focuses rows found.
  void RerunForFilter();
  void UpdateCtrlsPanel();
};

class TFrmPopDrpSuppNotSubCntr : public TFrmPopDrpSuppLook {
 public:
  using TFrmPopDrpSuppLook::TFrmPopDrpSuppLook;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSuppNotSubCntrCrit>(); }
};

class TFrmPopDrpSuppActiveOnly : public TFrmPopDrpSuppLook {
 public:
  using TFrmPopDrpSuppLook::TFrmPopDrpSuppLook;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSuppActiveOnlyCrit>(); }
};

class TFrmPopDrpSuppActivePO : public TFrmPopDrpSuppLook {
 public:
  using TFrmPopDrpSuppLook::TFrmPopDrpSuppLook;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSuppActivePOCrit>(); }
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  void SetLineKind(uint8_t kind);
  void SetOverdueOnly(bool on);

 private:
  // These two settings have no controls here, so the form keeps them itself, with the same
  // defaults as TSuppActivePOCrit, and the overridden copy methods are where they pass to and from
  // the criteria.
  uint8_t lineKind_ = 0;
  bool overdueOnly_ = false;
};

class TPopDrpSuppSrcItmLook : public TFrmPopDrpSuppLook {
 public:
  explicit TPopDrpSuppSrcItmLook(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlSrcItm;
  ui::TCheckBox* chxSrcItem;

  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TSuppSrcItmCrit>(); }
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  void SetSourceItem(const std::string& itemCode);
  // Returns a reference to the member, so the text can change under a caller that keeps it, and
  // the reference ends with the form.
  const std::string& SourceItem() const { return sourceItem_; }

 private:
  std::string sourceItem_;
};

// ---- Customers

class TCustomerCrit : public TLookupCriteriaOf<TCustomerCrit> {
 public:
  void DefineColumns() override;
  // List and key-list searches both call Build(false), so what to match has to be decided inside
  // Build and not by which method was called. The returned text is dropped here, so Build must
  // also leave the statement where the search finds it.
  void BuildListSql() override { Build(false); }
  void BuildKeyListSql() override { Build(false); }
  // Counting goes through the same Build as listing, which lets the count and the rows share one
  // set of conditions.
  void BuildListCountSql(std::string& sql) override { sql = Build(true); }
  void BuildKeyListCountSql(std::string& sql) override { sql = Build(true); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  // These steps are introduced here, not overridden, since the customer criteria do not build on
  // TSearchStepsCrit. Variants should mark theirs override, so that a changed signature fails to
  // compile instead of quietly losing the step.
  virtual void AddFrom();
  virtual void AddWhere();
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();
  virtual void AddActiveFilter() {}

 private:
  std::string Build(bool count);
};

class TCustStmntCrit : public TLookupCriteriaOf<TCustStmntCrit, TCustomerCrit> {
 public:
  // Replaces the whole where step, so the conditions of TCustomerCrit::AddWhere apply only if this
  // override asks for them. TCustActiveOnlyCrit, by contrast, fills in just the empty
  // AddActiveFilter.
  void AddWhere() override;
};

class TCustActiveOnlyCrit : public TLookupCriteriaOf<TCustActiveOnlyCrit, TCustomerCrit> {
 public:
  void AddActiveFilter() override;
};

class TFrmPopDrpCustLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpCustLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TCustomerCrit>(); }
  std::string GetCustomerName();
};

class TFrmPopDrpCustStmnt : public TFrmPopDrpCustLook {
 public:
  using TFrmPopDrpCustLook::TFrmPopDrpCustLook;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TCustStmntCrit>(); }
};

class TFrmPopDrpCustActiveOnly : public TFrmPopDrpCustLook {
 public:
  using TFrmPopDrpCustLook::TFrmPopDrpCustLook;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TCustActiveOnlyCrit>(); }
};

// ---- Manufacturers

class TMfgCrit : public TLookupCriteriaOf<TMfgCrit, TSearchStepsCrit> {
 public:
  TMfgCrit();
  base::TStringList ExcludedNames;

  // ExcludedNames is the one filter member added here, so it is what this override and SameFilters
  // have to cover beyond the base; manufacturers have no status flags.
  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  void AddSelectFields() override;
  void AddFrom() override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
  void AddOrderBy() override;

 private:
  void AddExclusions();
};

// Has no filter boxes and no copy overrides of its own; exclusions come in through
// AddExcludedManufacturers.
class TFrmPopDrpMfgLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpMfgLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TMfgCrit>(); }
  std::string GetManufacturerName();
  void AddExcludedManufacturers(const base::TStringList& names);
};

// The selected row's field as a return value.
std::string LookupFieldText(TFrmPopDrpSQLLookup& lookup, const std::string& field);

}  // namespace coreui
