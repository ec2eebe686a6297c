#pragma once
// "Create Stock Count": what a custom stock count covers (description, location groups, locations, item
// categories, a range of item codes, inactive items and zero quantities), returned as the two statements that
// generation runs; chosen locations travel through a TEMPDATA session list.
#include <memory>
#include <string>

#include "core/data/sql/select_builder.h"
#include "core/ui/criteria/check_list_frame.h"
#include "core/ui/lookups/item_lookups.h"
#include "platform/db/query.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace inventory {

// The condition that the amount is not zero at the inventory-quantity decimals, as the server compares.
std::string NonZeroInvQtySql(const std::string& amount);
// The parts every count's statements share: the item columns, and the item's summed ledger by location.
void AddCountItemColumns(core::TSelectBuilder& b);
void StartLocationSql(core::TSelectBuilder& b);
void AddActiveLocations(core::TSelectBuilder& b);
void FinishLocationSql(core::TSelectBuilder& b, bool inclZeroQty);

// Items of the chosen categories.
class TItmLkCtgryCrit : public coreui::TLookupCriteriaOf<TItmLkCtgryCrit, coreui::TItemLookCrit> {
 public:
  std::string Categories;  // quoted SQL literals joined by commas; empty for all

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;
  void AddFilterWhere() override;
  void AddKeyWhere() override;

 protected:
  virtual void AddOwnConditions();
};

// Items of the chosen categories from the first item code on.
class TItmLkGreaterCrit : public coreui::TLookupCriteriaOf<TItmLkGreaterCrit, TItmLkCtgryCrit> {
 public:
  std::string FromItem;

  void AssignTo(coreui::TLookupCriteria& dest) const override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

 protected:
  void AddOwnConditions() override;
};

class TFrmPopDrpItmCtgry : public coreui::TFrmPopDrpItemLookup {
 public:
  explicit TFrmPopDrpItmCtgry(ui::TComponent* owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItmLkCtgryCrit>(); }
  void SetCategories(const std::string& categories);
};

class TFrmPopDrpItmGreater : public TFrmPopDrpItmCtgry {
 public:
  using TFrmPopDrpItmCtgry::TFrmPopDrpItmCtgry;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItmLkGreaterCrit>(); }
  void SetFromItem(const std::string& itemCode);
};

class TFrmStkCntSelect : public ui::TForm {
 public:
  explicit TFrmStkCntSelect(ui::TComponent* owner = nullptr);
  ~TFrmStkCntSelect() override;

  ui::TGroupBox *gbDescription, *gbLocGroup, *gbLocation, *gbCategory, *gbItem;
  ui::TEdit* edtDescription;
  coreui::TFraChxLstAllSome *fraLocGroup, *fraLocation, *fraCategory;
  ui::TLabel *lblFromItem, *lblThruItem;
  ui::TButtonEdit *edtFromItem, *edtThruItem;
  ui::TCheckBox *chxInclZeroQty, *chxInclInactive;
  ui::TButton *btnOk, *btnCancel;
  TFrmPopDrpItmCtgry* lkpFromItem = nullptr;
  TFrmPopDrpItmGreater* lkpThruItem = nullptr;

  double TempSessionNo = 0;

  std::string GetDescription() const;
  std::string GetItemSql() const;
  // Writes the chosen locations to TEMPDATA (TempSessionNo) when some are chosen.
  std::string GetLocationSql();

  void LoadCheckList(coreui::TFraChxLstAllSome& frame, const std::string& sql, int limit);
  void LoadLocationGroups();
  void LoadLocations();
  void LoadCategories();
  void CategoriesChanged();
  void edtFromItemExit();
  void edtThruItemEnter();
  void btnOkClick();

 private:
  std::string CheckedQuoted(coreui::TFraChxLstAllSome& frame) const;
  db::TQuery qryCheckList_;
};

}  // namespace inventory
