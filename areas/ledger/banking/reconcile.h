#pragma once
// Account reconciliation: the account choice and the cash book that matches an account's recorded movements
// against its statement, posts the statement (RECONCIL) and marks the matched and ignored source rows with it.
#include <map>
#include <string>

#include "core/ui/screens/form_placement.h"
#include "platform/ui/model/application.h"

#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/report/report.h"
#include "platform/report/pipeline.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ledger {

// An account's starting RECONCIL row ('New', balance 0, posted); BEGINBAL 'T' when `beginBal`.
void InsertOpeningReconciliation(const std::string& bankCode, bool beginBal);
// Every BANKACCS row matching `accounts` (a condition on B) without any RECONCIL row gets its starting row.
void InsertMissingOpeningReconciliations(const std::string& accounts, bool beginBal);

// The one screen of its kind: an open one comes to the front, else one is shown modally and released.
template <class T>
void ShowModalSingleScreen() {
  if (T* open = T::Instance()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  auto* form = ui::Create<T>(&ui::Application());
  form->ShowModal();
  form->Free();
}

// "Include inactive accounts" (chkInactive), unchecked, at the left of a button strip.
ui::TCheckBox* MakeInactiveAccountsBox(ui::TForm& form, ui::TWinControl* parent);
// Shift+F9 on the form runs the field help for the control under the mouse.
void ShowFieldHelpOnShiftF9(ui::TForm& form);
// The screen-lock name that keeps one cash book per account across users.
std::string ReconcileLockName(const std::string& bankCode);

// The words the cash book uses for an account type: income and expense words, fee-button caption.
struct TReconWords {
  std::string Income, Expense, FeeCaption;
};
TReconWords ReconWordsFor(const std::string& acctType);

class TfrmBusCash : public ui::TForm {
 public:
  explicit TfrmBusCash(ui::TComponent* owner = nullptr);
  ~TfrmBusCash() override;
  std::string ClassName() const override { return "TfrmBusCash"; }

  static void StartReconciliation(const std::string& code, const std::string& description);
  static void ShowReconciliation(const std::string& code, const std::string& description, double reconId);
  // The open cash book, if any.
  static TfrmBusCash* Instance();

  void Prepare(const std::string& code, const std::string& description, const std::string& mode, double reconId);
  void LoadReconciliation();
  void LoadRows();
  void ReadTotals();
  void ShowOverview();
  void SaveMatchMarks();
  double MatchedAmount() const;
  double Difference() const;

  void ToggleMatch();   // the focused line
  void ToggleIgnore();
  void btnMatchAllClick();
  void btnUnMatchAllClick();
  void EdNewBalanceExit();
  void btnUpdateClick();
  void btnSaveClick();
  void btnReportClick();
  void btnCloseClick() { Close(); }
  void JournalClick(const std::string& kind);
  void DisplayDetails();

  std::string BankCode, BankDesc, AcctType, MerchFeesAccount, Mode = "NEW";
  double ReconId = 0;
  double IncomeTotal = 0, ExpenseTotal = 0;
  bool PrevBalanceTypable = false;
  TReconWords Words;

  db::TMemData dxMemData;
  db::TDataSource dsMem;
  ui::TDBGrid* dxDBGrid3;
  ui::TEdit *ednewref, *ednewdesc;
  ui::TDateTimePicker* dtpdate;
  ui::TCurrencyEdit *EdPrevBalance, *EdNewBalance, *edChgInBankBal, *edBalance2, *edThisBalance, *edpayment,
      *edexpense, *edAdjust, *edBalance;
  ui::TLabel *lblMatchedInfo, *lblIncome, *lblExpense;
  ui::TButton *btnSave, *btnUpdate, *btnReport, *btnClose, *btnMatchAll, *btnUnMatchAll, *btnFees, *btnInterest,
      *btnMerchFees;

  // "Bank Reconciliation Report": the statement (one row) and the lines.
  db::TMemData memStatement;
  rpt::TppDBPipeline ppStatement{"ppStatement", &memStatement}, ppLines{"ppLines", &dxMemData};
  rpt::TppReport ppReportcashbook2;

 private:
  void BuildReport();
  void ReadHeader();
  void AddLine(const std::string& types, const base::Variant& payDate, const std::string& payType,
               const std::string& payRef, const std::string& name, double amount, const std::string& match,
               const std::string& ignore, const std::string& depositRef, double groupId, const std::string& source,
               double bankDepId, double merchTsfrId);
  void MatchChange();
  void IgnoreChange();
  void WriteStatement(bool posted, double reconId, double bankClear);
  bool inMatch_ = false, inIgnore_ = false, loading_ = false;
  std::map<double, db::TBookmark> depositLines_;
};

class TfrmBankCdSel : public ui::TForm {
 public:
  explicit TfrmBankCdSel(ui::TComponent* owner = nullptr);
  ~TfrmBankCdSel() override;
  std::string ClassName() const override { return "TfrmBankCdSel"; }
  static TfrmBankCdSel* Instance();

  void LoadAccounts();
  void btnReconcileClick();
  void btnHistoryClick();

  db::TMemData memAccounts;
  db::TDataSource dsAccounts;
  ui::TDBGrid* dbgAccounts;
  ui::TCheckBox* chkInactive;
  ui::TButton *btnOutput, *btnReconcile, *btnHistory, *btnClose;
};

void ShowAccountReconciliation();

}  // namespace ledger
