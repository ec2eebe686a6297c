#pragma once
// "Inventory Transactions Detail Data View": stock history rows by date, location, category, item and
// transaction type; each pick list offers only what has transactions for the choices above it.
#include <memory>

#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/vyx_form.h"

namespace analysis {

namespace trxns_dv {
class TfrmPopDrpLocationDVLook;
class TfrmPopDrpItemCatDVLook;
class TfrmPopDrpItemDVLook;
}  // namespace trxns_dv

class TfrmInventoryTrxnsDV : public coreui::TVyxForm {
 public:
  explicit TfrmInventoryTrxnsDV(ui::TComponent* owner = nullptr);
  ~TfrmInventoryTrxnsDV() override;
  static void ShowInventoryTrxnsDV();

  void btnViewClick();
  void btnResetClick() { ResetCriteria(); }
  void btnCloseClick() { Close(); }
  void OnCtrlClick() { UpdateCriteriaVisibility(); }
  void gbDateExit();
  void gbLocationExit();
  void gbItemCatExit();
  void gbItemExit();
  void BuildQuery(coreui::TDVSQL& sql);
  bool ValidateCriteria();

  coreui::TDVDateGroup Date;
  coreui::TDVValueGroup Loc, Cat, Item;
  ui::TGroupBox* gbTransType;
  ui::TRadioButton *rbTransTypeSome, *rbTransTypeAll;
  ui::TPanel* plSelType;
  ui::TCheckListBox* chklstTransType;
  ui::TRadioButton *rbTransTypeInclude, *rbTransTypeExclude;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;
  coreui::TDVCritControls DateRec, LocRec, CatRec, ItemRec;

 private:
  void ResetCriteria();
  void UpdateCriteriaVisibility();
  void FillTransTypes();
  void RefillLocations();
  void RefillCategories();
  void RefillItems();
  trxns_dv::TfrmPopDrpLocationDVLook* locLookup_ = nullptr;
  trxns_dv::TfrmPopDrpItemCatDVLook* catLookup_ = nullptr;
  trxns_dv::TfrmPopDrpItemDVLook* itemLookup_ = nullptr;
};

}  // namespace analysis
