#pragma once
// The account assignments window (code GLMAP): every GL account assignment of the company on one set of pages,
// chosen or cleared one by one and written back in one save; and its two pick dialogs, of GL accounts and of
// descriptors. A company whose assignments were never stored gets the accounts of its former mapping proposed.
#include <string>
#include <vector>

#include "apps/brulrpt/gl_map_proposals.h"
#include "apps/brulrpt/pick_dialog.h"
#include "apps/brulrpt/rpt_frame.h"
#include "areas/ledger/setup/gl_acct_assign_data.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace brulrpt {

class TfrmSelGLAcct : public TPickDialog {
 public:
  TfrmSelGLAcct(db::TDatabase& database, ui::TComponent* owner = nullptr);
  void RefreshList();
  void RadioClick(int index);  // 0 all, 1 assets ... 6 expenses
  void SelectAccount();

  // all, assets, liabilities, equity, income, cost of sales, expenses
  bool TypeFlags[7] = {true, false, false, false, false, false, false};
  bool ExcludeCurrentEarnings = false, ExcludeRetainedEarnings = false;
  ui::TRadioButton* rbTypes[7];
  ui::TLabel *Label3, *lblSelAcct, *lblSelDesc, *lblSelType;

 protected:
  void TakeRow() override;

 private:
  db::TDatabase& database_;
};

class TfrmSelDescriptor : public TPickDialog {
 public:
  TfrmSelDescriptor(db::TDatabase& database, ui::TComponent* owner = nullptr);
  void FormPaint();

  ui::TLabel *lblSelAcct, *lblSelDesc;

 protected:
  void TakeRow() override;
};

// One account setting of the pages: title, account field, description.
struct TGLMapField {
  std::string Field;
  ui::TLabel* Title;
  ui::TButtonEdit* Edit;
  ui::TLabel* Description;
};

class TfrmMainGLMAP : public TfrmReportWindow {
 public:
  explicit TfrmMainGLMAP(ui::TComponent* owner = nullptr);
  ~TfrmMainGLMAP() override;

  void edtInvFinButtonClick(const std::string& field, int buttonIndex);  // every account field
  // A list cell's choose (0) or clear (1) button on the focused row.
  void ListCellButtonClick(db::TMemData& list, const std::string& accountField, const std::string& descField,
                           const std::string& title, int buttonIndex, bool descriptorAccount);
  void colBankGLButtonClick(const std::string& field, int buttonIndex);  // field of the bank lists' row
  void colPurchDescDESCIDButtonClick();
  void btnPurchDescNewClick();
  void btnPurchDescDeleteClick();
  void rbItemCatClick();
  void rbCustTypeClick();
  void chkIncludeInactiveClick();
  void btnSaveClick();
  void LoadBanks();
  void LoadPurchDesc();
  void LoadItemCat();

  const TGLMapField* FieldOf(const std::string& field) const;

  ledger::TAcctAssignData Data;
  std::vector<TGLMapField> Fields;
  std::vector<TFormerMappingRow> FormerMapping;
  bool FormerMappingMode = false, BanksTouched = false, Saved = false;

  ui::TPageControl *pgMain, *pgSales, *pgPurchasing, *pgBanking;
  ui::TTabSheet *tsInventory, *tsSales, *tsSalesDefaults, *tsSalesExceptions, *tsJobs, *tsPurchasing,
      *tsPurchDefaults, *tsPurchExceptions, *tsTransfer, *tsAR, *tsAP, *tsBanking, *tsEarnings;
  ui::TPanel *pnlARTransfer, *pnlAPTransfer;
  ui::TRadioButton *rbItemCat, *rbCustType;
  ui::TCheckBox* chkIncludeInactive;
  ui::TButton *btnSave, *btnPurchDescNew, *btnPurchDescDelete;
  ui::TGroupBox *gbBank, *gbMerchant, *gbCreditCard;
  db::TMemData memSalesExc, memPurchDesc, memBank, memMerchant, memCreditCard;
  db::TDataSource dsSalesExc, dsPurchDesc, dsBank, dsMerchant, dsCreditCard;
  ui::TDBGrid *grdSalesExc, *grdPurchDesc, *grdBank, *grdMerchant, *grdCreditCard;

 protected:
  void SetUpWindow() override;
  void FreeWindowData() override;

 private:
  void BuildPages();
  void ApplyLayout();
  void ShowAccount(const TGLMapField& f, const std::string& account, const std::string& text);
  void FillSales();
  void FillBanks();
  void ReadLists();
  void ShowPage(const std::string& page);
  // Pick or clear; false when nothing changed.
  bool PickOrClear(const std::string& title, int button, std::string& account, std::string& description,
                   bool listCell, bool descriptorAccount);
  std::string ByCaption() const;
  // What the window would save, as text: the account fields, the mapping kind and the exception lists, or
  // (banks) the three bank lists, which are read again whenever the inactive banks are shown or hidden.
  std::string EntriesText(bool banks);
  bool EntriesChanged();  // anything differs from what the window showed when it opened
  bool closeQuietly_ = false, puttingBack_ = false;
  std::string shownEntries_, shownBanks_;
};

void RegisterAccountAssignmentsWindow();

}  // namespace brulrpt
