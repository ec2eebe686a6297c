#pragma once
// The PO receipts screen: one purchase order's open lines take their receipt quantities, final flags and
// sequence statuses; stock lines are spread over locations, characteristics and serial numbers; Update posts
// it all in one transaction through the receipt batch tree.
#include <map>
#include <memory>
#include <string>

#include "areas/inventory/posting/dm_item_inv.h"
#include "areas/purchasing/po_rec_hist.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/actions.h"

namespace inventory {
class TPORecTrxn;
}

namespace purchasing {

class TFrmPopDrpPORecLook;

// The distribution lines of one stock line, in receipt mode.
class TDmPoDetlTrxn : public inventory::TDmItemInv {
 public:
  // A first line at the item's receipt location when there is none yet.
  void ApplyDefaultLocation();
};

// The history embedded as the "Batch History" tab: batches are ticked, the PO columns hidden.
class TFrmPoRecHistPrint : public TFrmPoRecHist {
 public:
  explicit TFrmPoRecHistPrint(ui::TComponent* owner = nullptr);
  void RefreshView() override;
};

class TFrmPOReceipts : public coreui::TVyxForm {
 public:
  explicit TFrmPOReceipts(ui::TComponent* owner = nullptr);
  ~TFrmPOReceipts() override;

  static void ShowReceipts(const std::string& poNum, double lineId);

  ui::TPanel *pnlHeader, *pnlButtons, *pnlGridTrxn, *pnlAddDel, *pnlRecSerial, *pnlRecHistMain;
  ui::TButtonEdit* edtLookupPO;
  ui::TEdit *edtSuppName, *edtTradingName, *dxEditDocRef, *edtSerQty;
  ui::TMemo* dxMemo;
  ui::TCheckBox* chxShowSuppInfo;
  ui::TPageControl* PageControl1;
  ui::TTabSheet *tbsReceipts, *tbsRecDetails, *tbsRecHist, *tbsTransHist;
  ui::TDBGrid *grdPoDetl, *grdTransHist;
  ui::TButton* btnReverse;
  db::TQuery qryTransHist;
  db::TDataSource dsTransHist;
  ui::TButton *btnUpdate, *btnPreFill, *btnClose, *btnAddRecTrxn, *btnDelRecTrxn, *btnStockStatus;
  ui::TActionList* ActionList1;
  ui::TAction *actClose, *actUpdate, *actPreFill, *actAddRecTrxn, *actDelRecTrxn, *actStockStatus, *actReverseTrans;
  db::TQuery qryPo, qryPoDetl, qryRefreshPoDetl, qryUtil;
  db::TMemData dxPoDetl;
  db::TDataSource dsPoDetl;
  TFrmPoRecHistPrint* FrmPoRecHist = nullptr;
  TFrmPopDrpPORecLook* POLookup = nullptr;

  const std::string& CurrentPO() const { return poNum_; }
  bool Modified() const { return modified_; }
  void LoadPO(const std::string& poNum);
  void LoadLines(bool force, double locateId);
  bool AskLoseChanges(const std::string& phrase, const std::string& action);
  TDmPoDetlTrxn* GetLineModule();
  TDmPoDetlTrxn* FindLineModule(double lineId) const;
  void RefreshLineDetail();
  // The receipt quantity typed into the current line ("" clears it), as the grid's editor hands it over.
  void EnterReceiptQty(const std::string& text);
  void EnterUnitCost(const std::string& text);
  bool CanEditReceiptQty();
  bool CanEditSerialQty();
  bool CanEditDistribution();

  // ---- Commands and handlers
  void ActionList1Update();
  void actUpdateExecute();
  void actPreFillExecute();
  void actAddRecTrxnExecute();
  void actDelRecTrxnExecute();
  void actStockStatusExecute();
  void grdPoDetlFINALDELIToggleClick();
  void grdPoDetlSEQSTATUSButtonClick();
  void edtLookupPOButtonClick();
  void tbsRecHistShow();
  // ---- Transactions of the current line and their returns
  void LoadTransactions();
  bool TransReturnable();  // the current transactions row may be returned
  void actReverseTransExecute();
  bool ReverseReceipt();
  void RefreshLine();
  bool FormCloseQuery();

 protected:
  void DoShow() override;
  void DoClose(ui::TCloseAction& action) override;

 private:
  static bool ValidatePO(const std::string& poNum);
  bool JobAllowsReceipt(const std::string& jobNo);
  void DistributeQty(TDmPoDetlTrxn& module, double qty);
  void ReceiptQtyChanged();
  void SyncFromModule(TDmPoDetlTrxn& module);
  void FreeModules();
  void AddLineToPosting(inventory::TPORecTrxn& receipt);
  bool CurrentIsStock() const;
  void HookLineFields();
  void BuildGrid();
  void BuildTransactionsTab();
  std::string LineKey() const;

  std::string poNum_;
  double lineToLocate_ = 0;
  bool modified_ = false;
  int updating_ = 0, synchronising_ = 0;
  std::map<std::string, std::unique_ptr<TDmPoDetlTrxn>> modules_;
  bool recDetailsToFront_ = false;
  bool shownByCall_ = false;
};

}  // namespace purchasing
