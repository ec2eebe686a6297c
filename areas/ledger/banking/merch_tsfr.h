#pragma once
// "Merchant Account Transfer": card receipts of a merchant account (its pool of untransferred payments and
// deposits) settled into the account's bank account with their processing fees. A transfer is posted once and
// never edited; a reversal undoes it as a whole and returns its items to the pool.
#include <functional>
#include <string>

#include "core/ui/lookups/account_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

class TfrmMerchantAcctTsfr : public coreui::TVyxForm {
 public:
  explicit TfrmMerchantAcctTsfr(ui::TComponent* owner = nullptr);
  ~TfrmMerchantAcctTsfr() override;

  void bbnAddClick();
  void btnUpdateClick();
  void bfnCancelClick();
  void bbnDeleteClick();
  void dxDBGrid1DblClick();
  void PageControl1Change();
  void PageControl1Changing(bool& allowChange);
  void FormCloseQuery(bool& canClose);
  // Ticks or unticks the current item and moves its amounts into or out of the totals.
  void dxDBGridDetailSELECTEDToggleClick();

  void RefreshList();
  void SetEditMode(int mode);
  int EditMode() const { return editMode_; }
  void UpdateControls();
  void MerchantAccountChosen();
  void LoadUntransferredItems();
  void LoadTransferItems(double tranNo);
  void DefaultReference();
  void UpdateFeeEditing();
  bool ValidateTransfer();

  double GrossTotal() const { return gross_; }
  double FeesTotal() const { return fees_; }
  double NetTotal() const { return net_; }

  db::TQuery qryList;
  db::TDataSource dsList, dsDetail;
  db::TMemData memDetail_;
  ui::TPageControl* PageControl1;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TDateTimePicker *edtDateFrom, *edtDateThru, *edtMTRH_TSFR_DATE;
  ui::TCheckBox* chkIncludeReversed;
  ui::TDBGrid *dxDBGrid1, *dxDBGridDetail;
  ui::TEdit *edtMTRH_FROM_MERCHBANKCODE, *edtMTRH_TO_BANKCODE, *edtMTRH_REFERENCE, *edtSTATUS, *edtReversalDate;
  ui::TPanel* pnlReversed;
  ui::TLabel* lblReversed;
  ui::TCurrencyEdit *edtGROSS_AMOUNT, *edtFEES_AMOUNT, *edtTOTAL_AMOUNT;
  ui::TGridColumn *colFees, *colTotal, *colSelected;
  ui::TPanel* pnlButtons;
  ui::TButton *bbnAdd, *btnUpdate, *bfnCancel, *bbnDelete, *bbnClose;
  coreui::TFrmPopDrpBankAcctLook *lkpMerchant, *lkpToBank;

 private:
  void HookDetailFields();
  // The items the statement gives, ticked or not, each adjusted before it is stored.
  void LoadItems(const std::string& sql, bool ticked, const std::function<void(db::TDataSet& item)>& adjust);
  void ShowTotals();
  void PostTransfer();
  void ReverseTransfer(double tranNo);
  // Runs the writing; a failure is shown with the lead text of the action, success returns to the list.
  void WriteAndReturnToList(const std::function<void()>& write, const std::string& action, const std::string& done);
  void CheckAmounts(db::TField& field);
  bool AskLeaveUnsaved();
  int editMode_ = 0;
  double gross_ = 0, fees_ = 0, net_ = 0;
  double viewedTranNo_ = 0;
  bool loading_ = false, settingAmount_ = false;
};

void ShowMerchantAcctTsfr();

}  // namespace ledger
