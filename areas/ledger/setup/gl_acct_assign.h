/*
 * Form class and small entry records that tie edit boxes, grid columns and GL account lookups
 * together. A TGLEntry describes an account held in an edit box and a TGLEntryCol one held in a
 * grid column; both carry an integer id, and the lookups are kept by that same id. The form holds
 * its TAcctAssignData by value, next to in-memory tables and data sources for its grids.
 */
#pragma once
// "Account Assignments": the default GL account of every kind of ledger posting, the sales, COGS and
// purchase exceptions and the GL accounts of the bank, credit-card and merchant accounts.
#include <string>
#include <vector>

#include "areas/ledger/setup/gl_acct_assign_data.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/lookups/descriptor_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

// The GL account lookup of one account entry of the screen.
class TFrmPopDrpGLCodeLookGLAA : public coreui::TFrmPopDrpGLCodeLook {
 public:
  using coreui::TFrmPopDrpGLCodeLook::TFrmPopDrpGLCodeLook;
  // Starts at -1, which is no valid index into Lookups, so an unassigned lookup can be told from
  // the one of entry 0.
  int EntryId = -1;
};

struct TGLEntry {
  int id;
  ui::TButtonEdit* edit;
  ui::TLabel* label;
};

// Names its fields as strings because the account and its description sit in the current row of a
// table, not in a control of their own.
struct TGLEntryCol {
  int id;
  db::TMemData* table;
  ui::TGridColumn* column;
  std::string accountField, descriptionField, typeFilter;
};

class TfrmGLAcctAssign : public coreui::TVyxForm {
 public:
  explicit TfrmGLAcctAssign(ui::TComponent* owner = nullptr);
  ~TfrmGLAcctAssign() override;

  void btnSaveClick();
  void btnExitClick();
  void rbItemCatClick();
  void rbCustTypeClick();
  void chkIncludeInactiveClick();
  void edtInvFinButtonClick(ui::TComponent* sender, int buttonIndex);
  void grdPurchExcFULL_ACCOUNTButtonClick(const TGLEntryCol& entry);
  void btnPurchDescNewClick();
  void btnPurchDescDeleteClick();
  void btnPurchDescCancelClick();
  bool FormCloseQuery();

  ui::TButtonEdit* Field(const std::string& name) const;
  ui::TLabel* FieldLabel(const std::string& name) const;

  TAcctAssignData Data;
  std::vector<TGLEntry> Entries;
  std::vector<TGLEntryCol> ColumnEntries;
  std::vector<TFrmPopDrpGLCodeLookGLAA*> Lookups;  // 45, by entry id
  coreui::TFrmPopDrpDescriptorActiveOnly* DescriptorLookup = nullptr;
  // CheckForSave and Write work on the vectors in Data, not on these tables, so grid edits have to
  // be copied into Data before either is called.
  db::TMemData memSalesExc, memPurchExc, memBank, memCreditCard, memMerchant;
  db::TDataSource dsSalesExc, dsPurchExc, dsBank, dsCreditCard, dsMerchant;
  ui::TPageControl *pgMain, *pgBanking;
  ui::TTabSheet *tsInventory, *tsSales, *tsJobs, *tsPurchasing, *tsAR, *tsAP, *tsEarnings, *tsTransfer, *tsBanking,
      *tsItemCategories, *tsBankAccounts, *tsCreditCards, *tsMerchants;
  ui::TPanel *pnlARTransfer, *pnlAPTransfer;
  ui::TDBGrid *grdSalesExc, *grdPurchExc, *grdBank, *grdCreditCard, *grdMerchant;
  ui::TRadioButton *rbItemCat, *rbCustType;
  ui::TCheckBox* chkIncludeInactive;
  ui::TButton *btnSave, *btnExit, *btnPurchDescNew, *btnPurchDescDelete, *btnPurchDescCancel;
  bool Loading = false, BankChanged = false, CloseWithoutAsking = false, MustClose = false;

 private:
  void BuildControls();
  void Open();
  void ApplyLayout();
  void FillTables();
  void FillSales();
  void FillBanks();
  void ReadTables();
  void PostPending();
  void ShowPage(const std::string& page);
};

void ShowAccountAssignments();

}  // namespace ledger
