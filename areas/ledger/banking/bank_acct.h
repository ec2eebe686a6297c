#pragma once
// "Banking Accounts": the company's bank accounts, credit cards and merchant accounts (BANKACCS) with their GL
// accounts, check printing and deposit-slip layout. The kind of an account is changed only while nothing
// depends on it, and an account is deleted only while no other table names it.
#include <string>

#include "core/ui/lookups/account_lookups.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ledger {

class TfrmBankAcct : public ui::TForm {
 public:
  explicit TfrmBankAcct(ui::TComponent* owner = nullptr);
  ~TfrmBankAcct() override;

  void FormShow();
  void FormCloseQuery(bool& canClose);
  void bbnAddClick();
  void btnUpdateClick();
  void bfnCancelClick();
  void bbnDeleteClick();
  void bbnCloseClick() { Close(); }
  void chkBankAccountsClick() { RefreshList(); }
  void dxDBGrid1DblClick();
  void PageControl1Change();
  void PageControl1Changing(bool& allowChange);
  void edtPickAcctTypeChange();
  void edtCHEQUERTMButtonClick();
  void edtBACC_CHECK_STUBSChange();
  void edtCustomLayoutButtonClick(int buttonIndex);

  virtual void PrepareShow();
  void RefreshList();
  void SetEditMode(int mode);
  int EditMode() const { return editMode_; }
  void UpdateControls();
  bool ValidateAccount();
  // usage: EXPENSEDETL, BANKTRANSFER, SYSTEMDEF, PAYMASTER, PAYMENT, CUSTDEPOSIT, EXPENSEPAID, BATCHDET, DEPOSIT,
  // CUSTTERMS, SUPPTERMS, MERCH_TSFR_HDR, CCARD_EXP_HDR or BANKACCS-MTTB.
  static bool IsBankCodeUsedIn(const std::string& bankCode, const std::string& usage);
  void ChooseDepositSlipLayout();
  void ClearDepositSlipLayout();
  void SetDepositSlipLayout();

  db::TQuery qryList, qryBANKACCSLive;
  db::TDataSource dsList, dsBANKACCSLive;
  ui::TPageControl* PageControl1;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TDBGrid* dxDBGrid1;
  ui::TCheckBox *chkBankAccounts, *chkCreditCards, *chkMerchantAccounts, *chkInclInactive;
  ui::TDBEdit *edtBANKCODE, *edtDESCRIPT, *edtBACC_SUPPNAME, *edtBACC_MERCH_TSFR_TO_BANKCODE, *edtBACC_MERCHFEE_PCT;
  ui::TDBEdit *edtGLACCOUNT, *edtGLACCT_INTEREST, *edtGLACCT_FEES, *edtGLACCT_MERCHFEES;
  ui::TDBEdit *edtCHEQUENO, *edtBACC_CHECK_STUBS, *edtLINESOFPAPER, *edtCHEQUERTM, *edtCURRENCY_WORD, *edtBACC_CURSYMBOL;
  ui::TDBCheckBox* edtBACC_ACTIVE;
  ui::TComboBox* edtPickAcctType;
  ui::TButtonEdit* edtCustomLayout;
  ui::TButton* btnChequeRtm;
  ui::TLabel *lblSupplier, *lblTransferTo, *lblFeePct, *lblGLACCOUNT, *lblGLACCT_INTEREST, *lblGLACCT_FEES,
      *lblGLACCT_MERCHFEES, *lblHint1, *lblHint2;
  ui::TGroupBox* grpGLAccounts;
  ui::TPanel* pnlCheckStuff;
  ui::TPanel* pnlButtons;
  ui::TButton *bbnAdd, *btnUpdate, *bfnCancel, *bbnDelete, *bbnClose;
  coreui::TFrmPopDrpBankAcctLook* lkpTransferTo;
  coreui::TFrmPopDrpGLCodeLook *lkpGLACCOUNT, *lkpGLACCT_INTEREST, *lkpGLACCT_FEES, *lkpGLACCT_MERCHFEES;

 private:
  std::string CurrentKind() const;
  std::string Field(const std::string& name) const;
  void OpenRow(const std::string& bankCode);
  void SetPickFromKind();
  bool AskLeaveUnsaved();
  int editMode_ = 0;
  bool settingPick_ = false;
  std::string listedKind_;  // the kind of the account when its row was read, for the pool clean-up after a save
};

void ShowBankAccounts();

}  // namespace ledger
