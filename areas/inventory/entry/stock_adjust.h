#pragma once
// Stock corrected by hand: the "Stock Adjustments" screen over the item list, with the current inventory and
// the recent stock transactions of the selected item, and the single-item dialog that offers the same
// actions for one given item (its count variant posts COUNT rows under the count's reference).
#include <string>

#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/inventory/views/loc_inv.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace items {
class TFrmAdjustItemList;
}

namespace inventory {

class TFrmStockAdjustment : public coreui::TVyxForm {
 public:
  explicit TFrmStockAdjustment(ui::TComponent* owner = nullptr);
  ~TFrmStockAdjustment() override;

  static TFrmStockAdjustment* Instance();

  ui::TPanel *pnlTop, *pnlButtons, *pnlHistTop;
  ui::TPageControl* pgcMain;
  ui::TTabSheet *tsList, *tsInventory, *tsTransactions;
  ui::TButton *btnClose, *btnIncrease, *btnDecrease, *btnOutput, *btnPrintLabel, *btnChgLotSer, *Button1;
  ui::TSpinEdit* speYears;
  ui::TDBGrid* grdTrans;
  db::TQuery qryHist;
  db::TDataSource dsHist;
  items::TFrmAdjustItemList* ItemList = nullptr;
  TFrmItemInventory* Inventory = nullptr;
  coreui::TFormOutputer* Outputer = nullptr;

  std::string SelectedItem() const;
  void UpdateButtons();
  void SelectionChanged();
  void RefreshPage();
  void LoadHistory();
  void btnIncreaseClick();
  void btnDecreaseClick();
  void btnChgLotSerClick();
  void btnPrintLabelClick();
  void FormActivate();

 private:
  void AfterPosting();
  bool deactivated_ = false;
};

void ShowStockAdjustments();

class TFrmStkAdjItem : public ui::TForm {
 public:
  explicit TFrmStkAdjItem(ui::TComponent* owner = nullptr);

  ui::TPanel *pnlMain, *pnlButtons;
  ui::TButton *btnClose, *btnIncrease, *btnDecrease, *btnChgLotSer, *btnOutput, *btnPrintLabel;
  TFrmItemInventory* Inventory = nullptr;
  coreui::TFormOutputer* Outputer = nullptr;
  TItemHistTransType TransType = ihtStkAdj;
  std::string FixedReference;

  virtual void InitDialog();
  void LoadItem(const std::string& itemCode);
  const std::string& ItemCode() const { return itemCode_; }
  void btnIncreaseClick();
  void btnDecreaseClick();
  void btnChgLotSerClick();
  void btnPrintLabelClick();

  // Makes the dialog of the class, loads the item, keeps the reference when given, shows it modally.
  template <class D = TFrmStkAdjItem>
  static void ShowStockAdjustItem(const std::string& itemCode, const std::string& reference = {}) {
    ui::TOwned<D> dialog(ui::Create<D>(nullptr));
    RunDialog(*dialog, itemCode, reference);
  }

  void AfterConstruction() override;

 private:
  static void RunDialog(TFrmStkAdjItem& dialog, const std::string& itemCode, const std::string& reference);
  void Reloaded();
  std::string itemCode_;
};

class TFrmStkCntCharAdj : public TFrmStkAdjItem {
 public:
  using TFrmStkAdjItem::TFrmStkAdjItem;
  void InitDialog() override;
};

// The history statement of the Transactions page: the item's ledger rows of the last years.
std::string StockAdjustHistorySql(const std::string& itemCode, int years, const std::vector<std::string>& charColumns);

}  // namespace inventory
