#pragma once
// "Stock Item List Data View": the item master list by item, category, M or P, custom items and status.
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/screens/vyx_form.h"

namespace items {
class TFrmPopDrpItemCatLook;
}

namespace analysis {

class TfrmInventoryListDataView : public coreui::TVyxForm {
 public:
  explicit TfrmInventoryListDataView(ui::TComponent* owner = nullptr);
  ~TfrmInventoryListDataView() override;
  static void ShowInventoryListDataView();

  void btnViewClick();
  void btnResetClick() { ResetCriteria(); }
  void btnCloseClick() { Close(); }
  void RadioButtonClick() { UpdateCriteriaVisibility(); }
  void BuildQuery(coreui::TDVSQL& sql);
  bool ValidateCriteria();
  void LoadCategoryList();

  coreui::TDVValueGroup Item, Cat;
  ui::TRadioButton *rbMorPBoth, *rbMORPMfg, *rbMORPPurch;
  ui::TCheckBox* chkIncludeCustom;
  ui::TRadioButton *rbActive, *rbInactive, *rbActiveBoth;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;

 private:
  void ResetCriteria();
  void UpdateCriteriaVisibility();
  coreui::TFrmPopDrpItemLookup* itemLookup_ = nullptr;
  items::TFrmPopDrpItemCatLook* catLookup_ = nullptr;
};

}  // namespace analysis
