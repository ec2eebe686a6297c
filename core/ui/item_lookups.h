/*
 * Declares search criteria that turn item filters into SQL, and drop-down windows that let the
 * user set them. A window creates its criteria through CreateCriteria, copies its controls into
 * them and later reads fields of the found item. The variants differ from the general lookup by a
 * fixed make-or-purchase choice, an extra condition on key searches and the criteria type their
 * window creates.
 */
#pragma once
// The item lookup and its purchased-only and manufactured-only variants.
#include <cstdint>
#include <memory>
#include <string>

#include "core/ui/popdrp_sql_lookup.h"
#include "platform/base/string_list.h"
#include "platform/ui/std_controls.h"

namespace coreui {

class TItemLookCrit : public TLookupCriteriaOf<TItemLookCrit> {
 public:
  TItemLookCrit();
  // The choice sets what the user may pick from; the filter below is what the next contains search
  // applies.
  uint8_t MakePurchChoice = 2;  // 0 manufactured only, 1 purchased only, 2 open
  uint8_t MakePurchFilter = 2;  // 0 "M", 1 "P", 2 both
  std::string Description, Category, Supplier, Manufacturer, Customer;
  std::string SupplierPart, ManufacturerPart, CustomerPart;
  uint8_t StatusChoice = 2;  // 0 active only, 1 in-active only, 2 open
  uint8_t StatusFilter = 0;  // 0 'Active', 1 'In-Active', 2 any
  bool IncludeOneOff = false;
  // Used by key searches in place of the current filters, and not refreshed when a filter changes.
  std::string DefaultWhere;
  base::TStringList ExcludedCodes;
  bool ExcludeMakeToOrder = false;
  bool ExcludePhantoms = false;

  void SetMakePurchChoice(uint8_t choice);
  void SetStatusChoice(uint8_t choice);
  void SetExcludedCodes(const base::TStringList& codes);
  void SetContainsText(const std::string& text) { ContainsText = text; }
  // Stores the WHERE text of the default filters; variants call it again once their choices are set.
  void ComputeDefaultWhere();

  void AssignTo(TLookupCriteria& dest) const override;
  void ClearSearchTexts() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  // List and key list share one build, since AddWhere tells them apart by Mode.
  void BuildListSql() override { BuildList(false); }
  void BuildKeyListSql() override { BuildList(false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  virtual void AddFrom();
  virtual bool HasAdvancedFilters() const;
  virtual void AddFilterWhere();
  virtual void AddKeyWhere();
  virtual void AddWhere();

 private:
  void AddExclusions();
  void BuildList(bool count);
};

// The second template argument makes the item criteria the base, so their filters and columns
// carry over.
class TItemPLookCrit : public TLookupCriteriaOf<TItemPLookCrit, TItemLookCrit> {
 public:
  TItemPLookCrit();
  void AddKeyWhere() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
};

class TItemMLookCrit : public TLookupCriteriaOf<TItemMLookCrit, TItemLookCrit> {
 public:
  TItemMLookCrit();
  void AddKeyWhere() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
};

class TFrmPopDrpItemLookup : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpItemLookup(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlFilt;
  ui::TCheckBox *chxDescription, *chxMfg, *chxPurch;
  // The window's own copies of the two flags. They are passed to new criteria and written again by
  // CopyControlsToCriteria, while CopyCriteriaToControls overwrites them from the criteria.
  bool ExcludeMakeToOrder = false;
  bool ExcludePhantoms = false;

  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;

  std::string GetItemCode();
  std::string GetDescription();
  std::string GetMakeOrPurchase();
  std::string GetUom();
  void SetExcludedItems(const base::TStringList& codes);
  // Pressing a checked box while the other is unchecked checks the other: one always stays checked.
  void chxMfgMouseDown();
  void chxPurchMouseDown();
  void chxCritMouseUp();

 protected:
  // The reference cast throws std::bad_cast for another type, so a CreateCriteria override must
  // return TItemLookCrit or a class derived from it.
  TItemLookCrit& ItemCrit() { return dynamic_cast<TItemLookCrit&>(Criteria()); }
  // Creates criteria of the wanted type and hands over the exclusion flags at once, so they apply
  // before any control has been copied.
  template <class T>
  std::unique_ptr<TLookupCriteria> MakeCriteria() {
    auto c = NewCriteria<T>();
    c->ExcludeMakeToOrder = ExcludeMakeToOrder;
    c->ExcludePhantoms = ExcludePhantoms;
    return c;
  }
};

// Replacing the criteria type is enough: its fixed choice of 1 also disables the Mfg and Purch
// boxes in CopyCriteriaToControls.
class TFrmPopDrpItemPLookup : public TFrmPopDrpItemLookup {
 public:
  using TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemPLookCrit>(); }
};

// Works like the purchased-only window, with a fixed choice of 0.
class TFrmPopDrpItemMLookup : public TFrmPopDrpItemLookup {
 public:
  using TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemMLookCrit>(); }
};

}  // namespace coreui
