#pragma once
// "Stock On Hand Data View": stock per item and location, all fields or the basic ones.
#include "areas/analysis/operations/stock_view_sql.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/location_lookups.h"
#include "core/ui/screens/vyx_form.h"

namespace items {
class TFrmPopDrpItemCatLook;
}

namespace analysis {

class TfrmInventoryOHDataView : public coreui::TVyxForm {
 public:
  explicit TfrmInventoryOHDataView(ui::TComponent* owner = nullptr);
  ~TfrmInventoryOHDataView() override;
  static void ShowInventoryOHDataView();

  void btnViewClick();
  void btnResetClick() { ResetCriteria(); }
  void btnCloseClick() { Close(); }
  void RadioButtonClick() { UpdateCriteriaVisibility(); }
  void BuildQuery(coreui::TDVSQL& sql);
  void BuildBasicQuery(coreui::TDVSQL& sql);
  bool ValidateCriteria();

  ui::TRadioButton *rbBasicColumns, *rbAllColumns;
  coreui::TDVValueGroup Item, Cat, Loc;
  ui::TRadioButton *rbMORPBoth, *rbMORPMfg, *rbMORPPurch;
  ui::TRadioButton *rbActive, *rbInactive, *rbActiveBoth;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;

 private:
  void ResetCriteria();
  void UpdateCriteriaVisibility();
  void AddWhereAndHaving(coreui::TDVSQL& sql);
  TStockGroups Groups() const;
  coreui::TFrmPopDrpItemLookup* itemLookup_ = nullptr;
  items::TFrmPopDrpItemCatLook* catLookup_ = nullptr;
  coreui::TFrmPopDrpLocationLook* locLookup_ = nullptr;
};

}  // namespace analysis
