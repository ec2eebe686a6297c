#pragma once
// Two read-only views of stock on hand: every item with stock at one location ("Location Inventory"), and the
// stock of one item per location and characteristic values ("Item Inventory"). Each is a window of its own
// or is embedded in another screen.
#include <memory>
#include <string>

#include "areas/inventory/entry/from_to_frame.h"
#include "areas/inventory/entry/inv_type_list.h"
#include "areas/inventory/posting/dm_item_inv.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace inventory {

class TFrmLocInv : public ui::TForm {
 public:
  explicit TFrmLocInv(ui::TComponent* owner = nullptr);
  ~TFrmLocInv() override;

  ui::TPanel *pnlTop, *pnlBottom;
  ui::TEdit *edtLocId, *edtStatus, *edtDescr;
  TFraItemFromTo* FraItemFromTo1;
  ui::TButton* btnClose;
  db::TQuery qryItemInfo, qryItemList;

  TInvTypeList& TypeList() const { return *FraItemFromTo1->TypeListAs<TInvTypeList>(); }
  const std::string& LocationId() const { return locationId_; }
  void ClearView();
  void SetLocation(const std::string& locationId);
  void LoadItems();
  // The statement of the items with stock at the location (one of the markers or an id).
  static std::string ItemListSql(const std::string& locationId);
  void btnCloseClick();

 private:
  std::string locationId_;
};

// The single "Location Inventory" window: cleared, given the location, loaded and shown.
void ShowLocationInventory(const std::string& locationId);
// The embedded location view of the lookups' pop-up, and ShowLocationInventory and ShowItemInventory for the
// screens below this area; run once at start-up.
void InstallLocationInventory();

class TFrmItemInventory : public ui::TForm {
 public:
  explicit TFrmItemInventory(ui::TComponent* owner = nullptr);
  ~TFrmItemInventory() override;

  ui::TPanel *pnlTop, *pnlClient;
  ui::TGroupBox* gbxItemInfo;
  ui::TEdit *edtItemCode, *edtDescript, *edtCost;
  ui::TCheckBox* chxChars;
  ui::TButton* btnLocInv;
  ui::TDBGrid* grdiItemIv;
  db::TQuery qryItemInfo;
  db::TDataSource dsItemInfo;

  TDmItemInv& ItemInv() { return *itemInv_; }
  coreui::TFrmPopDrpLocInv* LocationPopup() const { return locPopup_; }
  void SetItemCode(const std::string& itemCode);
  const std::string& ItemCode() const { return itemInv_->GetItemCode(); }
  // The number of lines.
  int Reload();
  void EmbedIn(ui::TWinControl* parent);
  void SetShowItemHeader(bool show);
  void SetShowLocationButton(bool show);
  void SetShowCharsBox(bool show);
  void SetCharsChecked(bool checked);
  void SetShowGroupPanel(bool show);
  bool DefaultCharsChecked = true;
  void btnLocInvClick();

 private:
  std::unique_ptr<TDmItemInv> itemInv_;
  coreui::TFrmPopDrpLocInv* locPopup_ = nullptr;
  bool quietChars_ = false;
};

// The single "Item Inventory" window for the item.
void ShowItemInventory(const std::string& itemCode);

}  // namespace inventory
