#pragma once
// "Lot/Serial Control": the company's characteristics, the definition of the selected one with the items
// that carry it, creating, editing and deleting characteristics (with their columns in the value tables)
// and assigning the selected one to an item or removing it from one.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/items/chars/char_definition_form.h"
#include "core/ui/grid/sql_grid.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace items {

class TCharListCrit : public coreui::TSqlGridCriteria {
 public:
  bool IncludeInactive = false;
  void AddColumns() override;
  void AddFrom() override;
  void AddWhere() override;
  void AddOrderBy() override;
  void DefineColumns() override;
};

class TCharListSQLGrdFrm : public coreui::TFrmSqlGrid {
 public:
  using coreui::TFrmSqlGrid::TFrmSqlGrid;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override { return std::make_unique<TCharListCrit>(); }
  TCharListCrit& CharCriteria() { return static_cast<TCharListCrit&>(Criteria()); }
};

// The items of one characteristic, with a column per characteristic any of them carries (this one first).
class TCharItemsCharsCrit : public coreui::TSqlGridCriteria {
 public:
  std::string CharName;
  std::vector<std::string> CharColumns;  // names of the characteristics shown as Char1, Char2 ...
  void LoadCharColumns();
  void AddColumns() override;
  void AddFrom() override;
  void AddWhere() override;
  void AddOrderBy() override;
  void DefineColumns() override;
  bool HasDynamicColumns() override { return true; }
};

class TCharItemsCharsFrm : public coreui::TFrmSqlGrid {
 public:
  using coreui::TFrmSqlGrid::TFrmSqlGrid;
  std::unique_ptr<coreui::TSqlGridCriteria> CreateCriteria() override {
    return std::make_unique<TCharItemsCharsCrit>();
  }
  TCharItemsCharsCrit& ItemsCriteria() { return static_cast<TCharItemsCharsCrit&>(Criteria()); }
  // Reads the characteristic's description (raising for an unknown one) and titles the list.
  void SetCharacteristic(const std::string& charName);
};

// Items that do not carry the characteristic yet.
class TItemExclCharCrit : public coreui::TLookupCriteriaOf<TItemExclCharCrit, coreui::TItemLookCrit> {
 public:
  std::string CharName;
  std::string ExclusionCondition() const;
  void AddFilterWhere() override;
  void AssignTo(coreui::TLookupCriteria& dest) const override;
  bool SameFilters(const coreui::TLookupCriteria& other) const override;

 protected:
  void AddVariantKeyWhere() override;
};

class TFrmPopDrpItemExclChar : public coreui::TFrmPopDrpItemLookup {
 public:
  using coreui::TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return MakeCriteria<TItemExclCharCrit>(); }
  void SetCharacteristic(const std::string& charName, const std::string& description);
};

class TFrmDefineChars : public coreui::TVyxForm {
 public:
  explicit TFrmDefineChars(ui::TComponent* owner = nullptr);
  ~TFrmDefineChars() override;

  ui::TPanel *pnlLeft, *pnlChars, *pnlCharButtons, *pnlItems, *pnlItemButtons, *pnlDefinition, *pnlDefButtons;
  ui::TLabel *lblChars, *lblItems, *lblDefinition;
  ui::TCheckBox* chxInclInactive;
  ui::TButton *btnAddChar, *btnDelChar, *btnAssignItem, *btnRemoveItem, *btnViewInventory, *btnEdit;
  TCharListSQLGrdFrm* CharList = nullptr;
  TCharItemsCharsFrm* ItemList = nullptr;
  TFrmCharView* View = nullptr;
  TFrmPopDrpItemExclChar* ItemLookup = nullptr;

  void FormShow();
  void RefreshList();
  void CharRowChanged();
  void ItemRowChanged();
  void UpdateActions();
  std::string CurrentChar();
  std::string CurrentCharDescription();
  std::string CurrentItem();
  bool CanDeleteCurrent();

  void actAddCharExecute();
  void actEditCharExecute();
  void actDelCharExecute();
  void actAssignItemExecute();
  void actRemoveItemExecute();
  void actViewInventoryExecute();
  // The steps after an item is picked, for the current characteristic.
  void AssignItem(const std::string& itemCode);
  void RemoveItem(const std::string& itemCode);

  void CreateChar(const TCharRec& rec);
  bool UpdateChar(const TCharRec& oldRec, const TCharRec& newRec);
  void DeleteChar(const std::string& name, const std::string& description);
  void SelectChar(const std::string& name);

 private:
  void RunDisabled(const std::function<void()>& action);
  std::map<std::string, bool> canDelete_;
  bool loadingItems_ = false;
};

void ShowDefineChars();

}  // namespace items
