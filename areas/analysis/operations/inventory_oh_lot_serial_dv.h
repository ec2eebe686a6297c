#pragma once
// "Stock on Hand Lot/Serial Data View": stock per item, location and set of characteristic values; each
// characteristic is a column, and the item and category pick lists follow the characteristic choice.
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/vyx_form.h"

namespace analysis {

namespace lot_serial_dv {
class TfrmPopDrpCharIDDVLook;
class TfrmPopDrpItemDVLook;
class TfrmPopDrpItemCatDVLook;
class TfrmPopDrpLocationDVLook;
}  // namespace lot_serial_dv

class TfrmInventoryOHLotSerialDV : public coreui::TVyxForm {
 public:
  explicit TfrmInventoryOHLotSerialDV(ui::TComponent* owner = nullptr);
  ~TfrmInventoryOHLotSerialDV() override;
  static void ShowInventoryOHLotSerialDV();

  void btnNextClick();
  void btnResetClick() { ResetCriteria(); }
  void btnCloseClick() { Close(); }
  void OnCtrlClick() { UpdateCriteriaVisibility(); }
  void gbCharIDExit();
  void gbItemExit();
  void gbCatExit();
  void gbLocationExit();
  void DefineFields(coreui::TDVDef& def);
  void DefineBasicFields(coreui::TDVDef& def);
  void BuildQuery(coreui::TDVSQL& sql);
  void BuildBasicQuery(coreui::TDVSQL& sql);
  bool ValidateCriteria();

  ui::TRadioButton *rbBasicColumns, *rbAllColumns;
  coreui::TDVValueGroup CharID, Item, Cat, Loc;
  ui::TRadioButton *rbMORPBoth, *rbMORPMfg, *rbMORPPurch;
  ui::TRadioButton *rbActive, *rbInactive, *rbActiveBoth;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;
  coreui::TDVCritControls CharIDRec, ItemRec, CatRec, LocRec;

 private:
  void ResetCriteria();
  void UpdateCriteriaVisibility();
  void RefillCharIDs();
  void RefillItems();
  void RefillCategories();
  void RefillLocations();
  void AddWhereAndHaving(coreui::TDVSQL& sql);
  void SetParams(coreui::TDVSQL& sql);
  // The characteristic ID of a "One" choice as listed, or empty when it is not one of the entries.
  std::string ListedCharID() const;
  lot_serial_dv::TfrmPopDrpCharIDDVLook* charLookup_ = nullptr;
  lot_serial_dv::TfrmPopDrpItemDVLook* itemLookup_ = nullptr;
  lot_serial_dv::TfrmPopDrpItemCatDVLook* catLookup_ = nullptr;
  lot_serial_dv::TfrmPopDrpLocationDVLook* locLookup_ = nullptr;
};

}  // namespace analysis
