#pragma once
// "Stock Transfer": the stock of a location or an item on the from/to grid, target rows typed per source
// row, and Transfer posting every movement out and in as one transaction; two bulk actions fill the targets
// with one location or with each item's primary location.
#include <functional>
#include <string>

#include "areas/inventory/entry/from_to_frame.h"
#include "areas/inventory/entry/inv_type_list.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpLocationLook;
class TFrmPopDrpItemLookup;
class TFrmPopDrpLocNotIn;
class TFrmPopDrpSQLLookup;
}  // namespace coreui

namespace inventory {

// The unsaved-changes question of the stock screens; true when the user chose to lose the changes.
bool ConfirmLoseChanges(const std::string& action, const std::string& title);
// An edit of the stock screens with its lookup button (0) and clear button (1).
ui::TButtonEdit* MakeLookupEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left,
                                int top);
// Binds the look-up to such an edit after the screen's own change and clear handlers, so that the look-up's typing
// (completing the key, dropping down on a key that matches nothing) and its button run before them.
void BindLookupEdit(coreui::TFrmPopDrpSQLLookup& lookup, ui::TButtonEdit* edit, std::function<void()> changed,
                    std::function<void()> cleared);
// The from/to frame of the stock screens on an inventory type list, with its three section captions.
TFraItemFromTo* MakeInvGridFrame(ui::TComponent* owner, ui::TWinControl* parent, const ui::TRect& bounds,
                                 const std::string& left, const std::string& middle, const std::string& right);

class TFrmStockTransfr : public coreui::TVyxForm {
 public:
  explicit TFrmStockTransfr(ui::TComponent* owner = nullptr);
  ~TFrmStockTransfr() override;

  ui::TGroupBox* grpChoose;
  ui::TLabel *lblFilterType, *lblLocDescript, *lblItemDescript;
  ui::TRadioButton *rbLocation, *rbItem;
  ui::TButtonEdit *edtLocation, *edtItem;
  ui::TButton *btnLoad, *btnClear, *btnTransfer, *btnTransferSingle, *btnTransferPrimary, *btnCancel;
  TFraItemFromTo* fraFromTo;

  TInvTypeList& TypeList() const { return *fraFromTo->TypeListAs<TInvTypeList>(); }
  bool Loaded() const { return loaded_; }
  bool Changed() const { return changed_; }

  void Reset();
  // False when the user kept the changes or nothing was given to load.
  bool btnLoadClick();
  void btnClearClick();
  // True when something was posted.
  bool btnTransferClick();
  void btnTransferSingleClick();
  void TransferAllToLocation(const std::string& location);
  void btnTransferPrimaryClick();
  void btnCancelClick();
  void UpdateState();
  void SetFilterByItem(bool byItem);
  coreui::TFrmPopDrpSQLLookup* LocationLookup() const;
  coreui::TFrmPopDrpSQLLookup* ItemLookup() const;

 private:
  void LoadStock();
  void ClearGrid();
  double ProjectedAt(TInvToCombo* to, const std::string& location);
  void FillSingleTargets(TInvTypeData& type, TInvFromCombo* from, const std::string& location);
  void Changed(bool changed);
  void FilterEditChanged(ui::TButtonEdit* edit, ui::TLabel* description, bool location);
  coreui::TFrmPopDrpLocationLook* locLookup_ = nullptr;
  coreui::TFrmPopDrpItemLookup* itemLookup_ = nullptr;
  coreui::TFrmPopDrpLocNotIn* notInLookup_ = nullptr;
  bool loaded_ = false, changed_ = false, resetting_ = false;
};

void ShowStockTransfer();

}  // namespace inventory
