#pragma once
// The item lookup, its variants (purchased, manufactured, without a bill of material, BOM parents,
// repeating) and the advanced item criteria drop-down.
#include <cstdint>
#include <memory>
#include <string>

#include "core/data/tables/dataset_utils.h"
#include "core/ui/bom/bom_types.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/base/string_list.h"
#include "platform/db/query.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TFrmPopDrpSuppLook;
class TFrmPopDrpCustLook;
class TFrmPopDrpMfgLook;

class TItemLookCrit : public TLookupCriteriaOf<TItemLookCrit> {
 public:
  TItemLookCrit();
  uint8_t MakePurchChoice = 2;  // 0 manufactured only, 1 purchased only, 2 open
  uint8_t MakePurchFilter = 2;  // 0 "M", 1 "P", 2 both
  std::string Description, Category, Supplier, Manufacturer, Customer;
  std::string SupplierPart, ManufacturerPart, CustomerPart;
  uint8_t StatusChoice = 2;  // 0 active only, 1 in-active only, 2 open
  uint8_t StatusFilter = 0;  // 0 'Active', 1 'In-Active', 2 any
  bool IncludeOneOff = false;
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

 protected:
  virtual void AddSelectFields();
  virtual void AddOrderBy();
  // The conditions a variant adds to the begins-with search and the key count.
  virtual void AddVariantKeyWhere() {}
  void AddExclusions();

 private:
  void BuildList(bool count);
};

class TItemPLookCrit : public TLookupCriteriaOf<TItemPLookCrit, TItemLookCrit> {
 public:
  TItemPLookCrit();

 protected:
  void AddVariantKeyWhere() override;
};

class TItemMLookCrit : public TLookupCriteriaOf<TItemMLookCrit, TItemLookCrit> {
 public:
  TItemMLookCrit();

 protected:
  void AddVariantKeyWhere() override;
};

class TItemMNoBomLookCrit : public TLookupCriteriaOf<TItemMNoBomLookCrit, TItemMLookCrit> {
 public:
  TItemMNoBomLookCrit();
  void AddFilterWhere() override;
  virtual void AddNoBomFilter();

 protected:
  void AddVariantKeyWhere() override;
};

class TItemBomLookCrit : public TLookupCriteriaOf<TItemBomLookCrit, TItemMLookCrit> {
 public:
  TItemBomLookCrit();
  bool ShowMethods = false;
  bool DefaultOnly = false;
  TSetOfBomType BomTypes = AllBomTypes;
  TBomMethodStatuses MethodStatuses = AllMethodStatuses;
  bool MakeToOrderOrNoRol = false;

  void SetShowMethods(bool on);
  void SetDefaultOnly(bool on);

  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void DefineColumns() override;
  void AddFrom() override;
  void AddFilterWhere() override;

 protected:
  void AddSelectFields() override;
  void AddOrderBy() override;
  void AddVariantKeyWhere() override;

 private:
  void AddBomFilters();
  void UpdateMethodColumn();
};

// Active stock items that are not one-offs, each with its own bill (BOMLNO, BOM_TYPE; null without one).
class TItemLeftBomLNoCrit : public TLookupCriteriaOf<TItemLeftBomLNoCrit, TItemLookCrit> {
 public:
  TItemLeftBomLNoCrit();
  void AddFrom() override;

 protected:
  void AddSelectFields() override;
};

// Items with a Secondary bill; with a parent item set, none that the parent already has as a saved output.
class TItemSecOutLookCrit : public TLookupCriteriaOf<TItemSecOutLookCrit, TItemBomLookCrit> {
 public:
  TItemSecOutLookCrit();
  std::string ParentItemCode;

  void AssignTo(TLookupCriteria& dest) const override;
  bool SameFilters(const TLookupCriteria& other) const override;
  void AddFilterWhere() override;

 protected:
  void AddVariantKeyWhere() override;

 private:
  void AddNotAnOutputFilter();
};

class TfrmDrpDwnItemCrit;

class TFrmPopDrpItemLookup : public TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpItemLookup(ui::TComponent* owner = nullptr);
  ui::TPanel* pnlFilt;
  ui::TCheckBox *chxDescription, *chxMfg, *chxPurch, *chxAdvanced;
  ui::TButton* btnStockStatus;
  ui::TPopupMenu* popList;
  ui::TMenuItem* miStockStatus;
  TfrmDrpDwnItemCrit* DrpDwnCrit = nullptr;
  bool ExcludeMakeToOrder = false;
  bool ExcludePhantoms = false;

  void InitForm() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;
  int RunSearch() override;

  std::string GetItemCode();
  std::string GetDescription();
  std::string GetMakeOrPurchase();
  std::string GetUom();
  void SetExcludedItems(const base::TStringList& codes);
  // The line values of a stock line for the selected item.
  void FillLineValues(core::TFieldNameVals& pairs);

  // Pressing a checked box while the other is unchecked checks the other: one always stays checked.
  void chxMfgMouseDown();
  void chxPurchMouseDown();
  void chxMfgKeyDown(int& key);
  void chxCritMouseUp();
  void chxAdvancedMouseDown();
  void AdvancedAccepted();
  void edtSearchButtonClick(int index);
  void btnStockStatusClick();
  void miStockStatusClick() { btnStockStatusClick(); }
  void popListPopup();

 protected:
  void DoShow() override;
  TItemLookCrit& ItemCrit() { return dynamic_cast<TItemLookCrit&>(Criteria()); }
  // Places a filter box right of "Advanced", next in tab order.
  void PlaceRightOfAdvanced(ui::TCheckBox& box, bool stretch);
  template <class T>
  std::unique_ptr<TLookupCriteria> MakeCriteria() {
    auto c = NewCriteria<T>();
    c->ExcludeMakeToOrder = ExcludeMakeToOrder;
    c->ExcludePhantoms = ExcludePhantoms;
    return c;
  }
};

class TFrmPopDrpItemPLookup : public TFrmPopDrpItemLookup {
 public:
  using TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemPLookCrit>(); }
};

class TFrmPopDrpItemMLookup : public TFrmPopDrpItemLookup {
 public:
  using TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemMLookCrit>(); }
};

class TFrmPopDrpMNoBomLookup : public TFrmPopDrpItemMLookup {
 public:
  using TFrmPopDrpItemMLookup::TFrmPopDrpItemMLookup;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemMNoBomLookCrit>(); }
};

class TFrmPopDrpBomLookup : public TFrmPopDrpItemMLookup {
 public:
  using TFrmPopDrpItemMLookup::TFrmPopDrpItemMLookup;
  bool ShowMethods = true;
  bool DefaultMethodOnly = true;
  TSetOfBomType BomTypes = AllBomTypes;
  TBomMethodStatuses MethodStatuses = AllMethodStatuses;
  bool ShowOneOff = false;
  bool MakeToOrderOrNoRol = false;

  void InitForm() override;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void CopyControlsToCriteria() override;
  void CopyCriteriaToControls() override;

  std::string GetMethod();
  double GetJobDays();
  int GetLeadTime();
  std::string GetBatch();
  void ShowOneOffBox(bool on);

 private:
  TItemBomLookCrit& BomCrit() { return dynamic_cast<TItemBomLookCrit&>(Criteria()); }
};

// Stock components of a bill: the selected item's own bill comes with it.
class TFrmPopDrpItemBomLNo : public TFrmPopDrpItemLookup {
 public:
  using TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemLeftBomLNoCrit>(); }
  // True when the selected item has a bill; then its BOMLNO and BOM_TYPE.
  bool GetItemBom(double& bomLno, std::string& bomType);
};

// The secondary outputs a bill may add.
class TFrmPopDrpSecOutLookup : public TFrmPopDrpBomLookup {
 public:
  explicit TFrmPopDrpSecOutLookup(ui::TComponent* owner = nullptr);
  std::unique_ptr<TLookupCriteria> CreateCriteria() override;
  void SetParentItemCode(const std::string& itemCode);
};

// Adds one item after another: OK reads "&Add", Cancel "&Close", and a strip at the top says what is added.
class TFrmPopDrpRepeaterItemLookup : public TFrmPopDrpItemLookup {
 public:
  using TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  ui::TPanel* pnlInfo = nullptr;
  void InitForm() override;
  void SetInfoText(const std::string& text);
};

class TFrmPopDrpRepeaterItemPLookup : public TFrmPopDrpRepeaterItemLookup {
 public:
  using TFrmPopDrpRepeaterItemLookup::TFrmPopDrpRepeaterItemLookup;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemPLookCrit>(); }
};

class TFrmPopDrpRepeaterItemMLookup : public TFrmPopDrpRepeaterItemLookup {
 public:
  using TFrmPopDrpRepeaterItemLookup::TFrmPopDrpRepeaterItemLookup;
  std::unique_ptr<TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemMLookCrit>(); }
};

// The advanced criteria of an item lookup: category, cross-reference names and part numbers, status and
// one-off items.
class TfrmDrpDwnItemCrit : public TfrmDropDownSize {
 public:
  explicit TfrmDrpDwnItemCrit(ui::TComponent* owner = nullptr);
  ~TfrmDrpDwnItemCrit() override;

  ui::TScrollBox* sbxCriteria;
  ui::TEdit *edtItemCd, *edtDescription;
  ui::TDBLookupComboBox* cbxCategory;
  ui::TButtonEdit *edtSupplier, *edtManufacturer, *edtCustomer;
  ui::TEdit *edtSupplierPartNo, *edtManufacturerPartNo, *edtCustomerPartNo;
  ui::TButton *btnClearItem, *btnClearDescr, *btnClearCtgry, *btnClearSupp, *btnClearMfg, *btnClearCust,
      *btnClearSuppPartNo, *btnClearMfgPartNo, *btnClearCustomerPartNo;
  ui::TCheckBox *chxMfg, *chxPurch, *chxActive, *chxInActive, *chxCustom;
  ui::TButton *btnOK, *btnCancel, *btnReset;
  db::TQuery qryCategory;
  db::TDataSource dsCategory;

  TItemLookCrit* Criteria = nullptr;  // the item lookup's current criteria
  TFrmPopDrpSuppLook* SuppLookup = nullptr;
  TFrmPopDrpCustLook* CustLookup = nullptr;
  TFrmPopDrpMfgLook* MfgLookup = nullptr;

  void InitForm() override;
  void BeforePlace() override;
  void AcceptDropDown() override;
  void CancelDropDown() override;
  void ControlsToCriteria();
  void CriteriaToControls();
  void btnOKClick() { AcceptDropDown(); }
  void btnCancelClick() { CancelDropDown(); }
  void btnResetClick();
  void chxPairMouseDown(ui::TCheckBox& pressed, ui::TCheckBox& other);

 private:
  void ReturnActivationToOwner();
};

}  // namespace coreui
