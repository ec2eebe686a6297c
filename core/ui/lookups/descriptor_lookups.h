/*
 * Declares the criteria, popup forms and grid-column bindings for descriptors and items on order
 * lines. A form's flags and boxes feed its criteria, the criteria build the SQL, and the selected
 * row comes back through the form's getters. A binding holds its item and descriptor lookups, and
 * GetLookup returns the one that fits the current line, or null. The lookup pointers stay null
 * until CreateLookups runs, and derived bindings vary the setup by overriding CreateItemLookup.
 */
#pragma once
// The descriptor lookups, the purchase-order and sales item lookups, and the bindings that serve one grid
// column of order lines with an item lookup and a descriptor lookup, chosen by each line's kind.
#include <functional>
#include <memory>
#include <string>

#include "core/data/tables/dataset_utils.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/popdrp_intfc.h"

namespace coreui {

class TDescriptorCrit : public TLookupCriteriaOf<TDescriptorCrit> {
 public:
  bool ExcludeKitSets = false;
  bool OnlyKitSets = false;

  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  void BuildListSql() override { BuildList(false); }
  // Needs no statement of its own, since AddWhere chooses between the contains and key conditions
  // by Mode.
  void BuildKeyListSql() override { BuildList(false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  virtual void AddWhere();
  virtual void AddFrom();
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();

 protected:
  // Hook called at the end of both search conditions and in the key count, so a derived criteria
  // that adds a condition here restricts the lists and the key check alike.
  virtual void AddExtraWhere() {}
  void AddKitSetCondition();

 private:
  void BuildList(bool count);
};

class TDescriptorActiveOnlyCrit : public TLookupCriteriaOf<TDescriptorActiveOnlyCrit, TDescriptorCrit> {
 public:
  virtual void AddActiveFilter();

 protected:
  void AddExtraWhere() override { AddActiveFilter(); }
};

class TItemSalesLookCrit : public TLookupCriteriaOf<TItemSalesLookCrit, TItemLookCrit> {
 public:
  TItemSalesLookCrit();
  // Handled in AssignTo, SameFilters and ResetSearch; a further filter field needs the same, or
  // copies and comparisons would miss it.
  bool BasePriceAboveZero = true;

  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void ResetSearch() override;
  void AddFilterWhere() override;
};

class TFrmPopDrpDescriptor : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpDescriptor(ui::TComponent* owner = nullptr);
  // The form's own copy, from which CreateCriteria fills a new criteria; change it through
  // SetExcludeKitSets, which updates the current criteria as well.
  bool ExcludeKitSets = false;
  bool OnlyKitSets = false;

  void InitForm() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override;

  std::string GetDescriptorId();
  std::string GetDescription();
  std::string GetDescriptorType();
  std::string GetUnit();
  void SetExcludeKitSets(bool on);
  void SetOnlyKitSets(bool on);
  // The line values of a descriptor line for the selected descriptor.
  void FillLineValues(core::TFieldNameVals& pairs);

 protected:
  // Throws std::bad_cast when CreateCriteria is overridden to return a class not derived from
  // TDescriptorCrit.
  TDescriptorCrit& DescCrit() { return dynamic_cast<TDescriptorCrit&>(Criteria()); }
};

class TFrmPopDrpDescriptorActiveOnly : public TFrmPopDrpDescriptor {
 public:
  using TFrmPopDrpDescriptor::TFrmPopDrpDescriptor;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TDescriptorActiveOnlyCrit>(); }
};

// Purchase-order lines: purchased items after a reset, optionally only those of one supplier.
class TFrmPopDrpItmPODtlLookup : public TFrmPopDrpItemLookup {
 public:
  explicit TFrmPopDrpItmPODtlLookup(ui::TComponent* owner = nullptr);
  ui::TCheckBox* chxSupplier;

  void InitForm() override;
  void ResetCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  void SetSupplierName(const std::string& name);
  void SetSupplierFilter(bool on);
  const std::string& SupplierName() const { return supplierName_; }
  void chxSupplierMouseUp();

 private:
  void ApplySupplierFilter();
  // Kept as passed in, blanks included, and emptied by InitForm, so a supplier has to be set after
  // the form is initialised.
  std::string supplierName_;
  // The caller's wish, not the box's state: a click on the box does not change it, so
  // ResetCriteria returns to it.
  bool supplierFilter_ = false;
};

class TFrmPopDrpItmSalesLookup : public TFrmPopDrpItemLookup {
 public:
  explicit TFrmPopDrpItmSalesLookup(ui::TComponent* owner = nullptr);
  ui::TCheckBox* chxBasePrice;

  void InitForm() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;

 private:
  TItemSalesLookCrit& SalesCrit() { return dynamic_cast<TItemSalesLookCrit&>(Criteria()); }
};

class TPopDrpItmDsc;
using TPopDrpSuppressEvent = std::function<void(TPopDrpItmDsc& binding, bool& suppress)>;

// One column of order lines: the line's kind field ("Stock" or "Descriptor") picks the lookup each time
// the user opens or types into the cell; any other kind gets none.
class TPopDrpItmDsc : public TMultiPopDrpIntfc {
 public:
  using TMultiPopDrpIntfc::TMultiPopDrpIntfc;
  TFrmPopDrpItemLookup* ItemLookup = nullptr;
  TFrmPopDrpDescriptor* DescriptorLookup = nullptr;
  // Looked up in the dataset of the bound column's field; while it is empty GetLookup returns
  // null.
  std::string KindField;
  // Called with suppress at false; the drop-down is held back if the handler sets it to true.
  TPopDrpSuppressEvent OnSuppress;

  void CreateLookups() override;
  TFrmPopDrpSQLLookup* GetLookup() const override;
  bool IsDropDownSuppressed() override;
  void BindGridColumn(ui::TGridColumn* column, const std::string& kindField);
  void SetExcludeKitSets(bool on);

 protected:
  virtual void CreateItemLookup();
  // Asked by GetLookup for "Stock" lines, so a binding with several item lookups overrides this
  // and leaves GetLookup alone.
  virtual TFrmPopDrpItemLookup* StockLookup() const { return ItemLookup; }
  // Hooks the owner's deactivation when the owner is a form.
  void HookOwner();
};

class TPopDrpItmDscPODtl : public TPopDrpItmDsc {
 public:
  using TPopDrpItmDsc::TPopDrpItmDsc;
  void GetRowTag(std::string& tag) override;
  std::string GetSupplier() const;
  void SetSupplier(const std::string& name);
  void SetSupplierFilter(bool on);

 protected:
  void CreateItemLookup() override;

 private:
  // Dereferences ItemLookup, so the supplier methods need CreateLookups to have run first.
  TFrmPopDrpItmPODtlLookup& POLookup() const { return dynamic_cast<TFrmPopDrpItmPODtlLookup&>(*ItemLookup); }
};

class TPopDrpItmDscGarage : public TPopDrpItmDsc {
 public:
  using TPopDrpItmDsc::TPopDrpItmDsc;
  bool UseSalesLookup = false;
  TFrmPopDrpItmSalesLookup* SalesItemLookup = nullptr;
  TFrmPopDrpItemLookup* PlainItemLookup = nullptr;
  void GetRowTag(std::string& tag) override;
  void SetUseSalesLookup(bool on) { UseSalesLookup = on; }

 protected:
  void CreateItemLookup() override;
  TFrmPopDrpItemLookup* StockLookup() const override;
};

class TPopDrpItmDscSalesKitComponent : public TPopDrpItmDsc {
 public:
  using TPopDrpItmDsc::TPopDrpItmDsc;
  void GetRowTag(std::string& tag) override;

 protected:
  void CreateItemLookup() override;
};

}  // namespace coreui
