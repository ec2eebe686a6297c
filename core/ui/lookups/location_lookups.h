/*
 * Declares the location criteria and the popups built on them. TLocationCrit holds the common
 * filter and statement; the item and excluded-set versions derive from it and override only the
 * parts that differ. Each form creates the matching criteria and reaches it through a cast by
 * reference, which throws when the classes do not fit. The item form also keeps an optional data
 * field from which it takes the item.
 */
#pragma once
// The stock-location lookups: all locations, one item's locations, and locations less an excluded set.
#include <memory>
#include <string>

#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/base/string_list.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// A forward declaration is enough here because the class is used only through a pointer.
class TFrmPopDrpLocInv;

// Location searches are begins-with searches on the location id in both modes.
class TLocationCrit : public TLookupCriteriaOf<TLocationCrit> {
 public:
  // Off by default, which limits the list to active locations. The key check does not use it.
  bool IncludeInactive = false;

  void AssignTo(TLookupCriteria& dest) const override;
  void ResetSearch() override;
  void Clear() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  // One build serves both modes, since AddWhere chooses the text by Mode.
  void BuildListSql() override { BuildList(false); }
  void BuildKeyListSql() override { BuildList(false); }
  void BuildListCountSql(std::string& sql) override;
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

  virtual void AddFrom();
  virtual void AddContainsWhere();
  virtual void AddKeyWhere();
  virtual void AddWhere();

 protected:
  virtual void AddSelectFields();
  virtual void AddOrderBy();
  // Shared by both modes, which differ only in the text they pass.
  void AddLocationRules(const std::string& text);

 private:
  void BuildList(bool count);
};

// Locations seen from one item, with its receipt, primary and capacity data beside each.
class TLocItemCrit : public TLookupCriteriaOf<TLocItemCrit, TLocationCrit> {
 public:
  std::string ItemCode;
  // True lists just the item's own locations. False lists the others too and marks each row in the
  // ALLOWED column.
  bool AllowedOnly = true;

  void AssignTo(TLookupCriteria& dest) const override;
  void ResetSearch() override;
  void Clear() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  void AddFrom() override;

 protected:
  void AddSelectFields() override;
  void AddOrderBy() override;
};

// Leaves a set of locations out of the list and also out of the key check, so that an excluded id
// cannot be typed in either.
class TLocNotInCrit : public TLookupCriteriaOf<TLocNotInCrit, TLocationCrit> {
 public:
  // Compared in SameFilters, so a changed set makes a new search even when the text stays the
  // same.
  base::TStringList Excluded;

  void AssignTo(TLookupCriteria& dest) const override;
  void Clear() override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void AddContainsWhere() override;
  void AddKeyWhere() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

 private:
  void AddExclusions();
};

class TFrmPopDrpLocationLook : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpLocationLook(ui::TComponent* owner = nullptr);
  // This and the two controls below are created in the constructor with the form as their owner.
  ui::TSpeedButton* btnLocInv;
  ui::TPanel* pnlCtrls;
  ui::TCheckBox* chxInactives;
  // Null until InitForm creates it.
  TFrmPopDrpLocInv* InventoryPopup = nullptr;

  void InitForm() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TLocationCrit>(); }
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;

  std::string GetLocationId();
  std::string GetDescription();
  // Shows or hides the inactive box, and the panel with it unless another control there is
  // visible.
  void SetShowInactiveOption(bool show);
  void chxCritMouseUp();
  void btnLocInvClick();

 protected:
  // Throws std::bad_cast if an override of CreateCriteria returns a class outside the
  // TLocationCrit family.
  TLocationCrit& LocCrit() { return dynamic_cast<TLocationCrit&>(Criteria()); }
};

class TFrmPopDrpItemLocLook : public TFrmPopDrpLocationLook {
 public:
  explicit TFrmPopDrpItemLocLook(ui::TComponent* owner = nullptr);
  // Not owned, and null when no field is bound. The field must outlive its use here, because each
  // copy from the controls reads it.
  db::TField* ItemField = nullptr;
  ui::TCheckBox* AllowedOnlyBox;

  void InitForm() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TLocItemCrit>(); }
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  void BuildGridColumns() override;
  void BeforePopup() override;
  void DropDownForText(const std::string& text, const ui::TRect& anchor) override;

  // Changes the criteria and the caption but runs no search. A bound ItemField replaces the value
  // at the next copy.
  void SetItemCode(const std::string& item);
  void SetAllowedOnly(bool value);
  // Call it after InitForm, which sets the field back to null.
  void BindGridColumnWithItem(ui::TGridColumn* column, db::TField* itemField);

 private:
  TLocItemCrit& ItemLocCrit() { return dynamic_cast<TLocItemCrit&>(Criteria()); }
  void StartWithAllowed();
};

class TFrmPopDrpLocNotIn : public TFrmPopDrpLocationLook {
 public:
  using TFrmPopDrpLocationLook::TFrmPopDrpLocationLook;
  // GetExcludedLocations relies on this class and returns its list by reference, so callers change
  // the live filter.
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return NewCriteria<TLocNotInCrit>(); }
  // The caller fills it before the lookup runs.
  base::TStringList& GetExcludedLocations() { return dynamic_cast<TLocNotInCrit&>(Criteria()).Excluded; }
};

}  // namespace coreui
