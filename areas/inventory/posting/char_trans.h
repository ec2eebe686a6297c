#pragma once
// "Change Lot/Serial Values": stock of one item moved from one value of one characteristic to another, at the
// same location and with its other values unchanged, each move posted as an ALTER pair in one transaction.
#include <string>
#include <vector>

#include "areas/inventory/entry/from_to_frame.h"
#include "areas/inventory/entry/inv_type_list.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace inventory {

// Items with at least one characteristic that can be altered: not fixed, without a quantity factor and
// without a table option whose factor differs from 1.
class TItemAlterCharsLookCrit : public coreui::TLookupCriteriaOf<TItemAlterCharsLookCrit, coreui::TItemLookCrit> {
 public:
  static const char* const AlterableCondition;
  TItemAlterCharsLookCrit() { ComputeDefaultWhere(); }
  void AddFilterWhere() override;

 protected:
  void AddVariantKeyWhere() override;
};

class TFrmPopDrpItemAlterChars : public coreui::TFrmPopDrpItemLookup {
 public:
  using coreui::TFrmPopDrpItemLookup::TFrmPopDrpItemLookup;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    return MakeCriteria<TItemAlterCharsLookCrit>();
  }
};

class TFrmCharTrans : public coreui::TVyxForm {
 public:
  explicit TFrmCharTrans(ui::TComponent* owner = nullptr);
  ~TFrmCharTrans() override;

  // Modal for one item; true when at least one Alter was posted before the dialog closed.
  static bool AlterCharacteristicsForItem(const std::string& itemCode);

  ui::TGroupBox* grpChoose;
  ui::TLabel *lblItem, *lblItemDescript, *lblChar, *lblCharDescript;
  ui::TButtonEdit* edtItem;
  ui::TComboBox* cbxChar;
  ui::TButton *btnLoad, *btnAlter, *btnCancel;
  TFraItemFromTo* fraFromTo;
  TFrmPopDrpItemAlterChars* ItemLookup() const { return itemLookup_; }

  TInvTypeList& TypeList() const { return *fraFromTo->TypeListAs<TInvTypeList>(); }
  bool Loaded() const { return loaded_; }
  bool Unsaved() const { return btnAlter->Enabled(); }
  bool Posted() const { return posted_; }
  std::string ChosenChar() const;
  const std::vector<std::string>& CharNames() const { return charNames_; }

  void Reset();
  void ReloadChars();
  void SelectChar(const std::string& charName);
  bool btnLoadClick();
  bool btnAlterClick();
  void btnCancelClick();
  void UpdateState();

 private:
  void LoadStock();
  void CharChosen();
  void ItemChanged();
  TFrmPopDrpItemAlterChars* itemLookup_ = nullptr;
  std::vector<std::string> charNames_, charDescripts_;
  std::string loadedChar_, loadedCharDescript_;
  bool itemFree_ = true, loaded_ = false, posted_ = false, choosing_ = false;
};

void ShowAlterCharacteristics();

}  // namespace inventory
