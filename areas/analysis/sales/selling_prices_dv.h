#pragma once
// "Selling Prices Data View": the base price of each price row of the stock items, optionally at one price
// level and in one foreign currency, by item, category and make-or-buy.
#include <string>

#include "core/data/ledger/fx_utils.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_def.h"
#include "core/ui/dataviews/dv_sql.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/std_controls.h"

namespace analysis {

class TfrmSellingPricesDV : public coreui::TVyxForm {
 public:
  explicit TfrmSellingPricesDV(ui::TComponent* owner = nullptr);
  ~TfrmSellingPricesDV() override;
  static void ShowSellingPricesDV();

  void btnNextClick();
  void btnResetClick();
  void btnCloseClick() { Close(); }
  void OnCtrlClick() { UpdateControls(); }
  void chkShowForeignClick() { UpdateControls(); }
  void edtPriceLevelButtonClick();
  void SetDefaults();
  void UpdateControls();
  // The first-failure checks of View and of leaving a group; none while the focus is on Close or Reset.
  bool ValidateCriteria();
  void RefreshItemCriteria();
  void RefreshCategoryList();
  // The currency's record, checked; false after the error box.
  bool SelectCurrency(const std::string& code);
  void ShowView();
  static void DefineFields(coreui::TDVDef& def, bool priceLevel, bool foreign);
  void BuildQuery(coreui::TDVSQL& sql, bool priceLevel, bool foreign);

  coreui::TDVValueGroup Item, Cat;
  ui::TRadioButton *rbMORPBoth = nullptr, *rbMORPMfg = nullptr, *rbMORPPurch = nullptr;
  ui::TGroupBox* gbPriceBasis = nullptr;
  ui::TRadioButton *rbBasePrice = nullptr, *rbPriceLevel = nullptr;
  ui::TButtonEdit* edtPriceLevel = nullptr;
  ui::TLabel* lblPriceLevel = nullptr;
  ui::TGroupBox* gbCurrency = nullptr;
  ui::TCheckBox* chkShowForeign = nullptr;
  ui::TButtonEdit* edtCurrency = nullptr;
  ui::TLabel* lblCurrencyDesc = nullptr;
  coreui::TDVButtons Buttons;
  coreui::TDVSessionList Sessions;
  coreui::TDVCritControls ItemRec, CatRec;
  coreui::TFrmPopDrpSQLLookup *ItemLookup = nullptr, *CatLookup = nullptr, *CurrencyLookup = nullptr;
  bool MultiCurrency = false, PriceLevelsExist = false;
  core::TCurrencyRec Currency;
};

}  // namespace analysis
