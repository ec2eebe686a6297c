#pragma once
// The "Chart Of Accounts Screen": lists, searches, adds, edits and deletes GL accounts, keeps budget amounts
// per account and period, shows an account's postings, and changes, merges and cross-references accounts.
#include <map>
#include <set>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace ledger {

enum class TChartFilter { All, Assets, Liabilities, Equity, Income, CostOfSales, Expenses };

// The account list's statement; with a search the parameter SEARCHTEXT takes the pattern "%text%".
std::string ChartOfAccountsSql(bool withSearch, TChartFilter filter);

// Whether an account counts as used by an assignment under the accounting configuration: `assignType` is
// the GLTYPE of its first assignment row (none when it has no row).
bool AccountUsedInAssignments(int config, const std::string* assignType, bool inExceptions, bool inBankAccounts);

class TfrmChartOfAcct : public coreui::TVyxForm {
 public:
  explicit TfrmChartOfAcct(ui::TComponent* owner = nullptr);
  ~TfrmChartOfAcct() override;

  bool LoadAccounts(const std::string& locateCode = {});
  void ReadUsageLists();
  void pgCOAChanging(bool& allowChange);
  void pgCOAChange();
  void bbnAddClick();
  void btnDeleteClick();
  void bbnCancelClick();
  void bbnPrintListClick();
  void btnChangeGLClick();
  void btnMergeGLClick();
  void btnMfgXRefClick();
  void FilterClick();
  void FormCloseQuery(bool& canClose);
  void SetTypeClassGroup(int comboIndex);
  void UpdateButtons();

  db::TQuery qryCOA, qryBudget, qryTrans, qryTypeCombos, qryPeriods, qryBudgetNos;
  db::TDataSource dsCOA, dsBudget, dsTrans;
  ui::TPageControl* pgCOA;
  ui::TTabSheet *tsList, *tsDetail, *tsBudget, *tsTrans;
  ui::TDBGrid *COAGrid, *dxDBGrid1, *dxDBGrid2;
  ui::TRadioButton *rbAll, *rbAsset, *rbLiability, *rbEquity, *rbIncome, *rbCOGS, *rbExpense;
  ui::TEdit* feSearchText;
  ui::TButton* nfBtn5;
  ui::TDBEdit *editFullAccount, *editDescription, *dxDBEdit1, *editClass, *editGroup;
  ui::TComboBox* dxDBExtLookupEditACCT_TYPE;
  ui::TDBMemo* memNotes;
  ui::TPanel* pnlButtons;
  ui::TButton *bbnAdd, *btnDelete, *bbnCancel, *bbnPrintList, *bbnOk, *btnChangeGL, *btnMergeGL, *btnMfgXRef;
  ui::TStatusBar* StatusBar1;
  int AccountingConfig = 2;
  bool Adding = false;

 private:
  void AccountBeforePost(db::TDataSet& d);
  void AccountBeforeEdit(db::TDataSet& d);
  void BudgetBeforePost(db::TDataSet& d);
  void NewBudget();
  void LoadBudgets(double locateId = 0);
  void LoadTransactions();
  bool StorePending(db::TDataSet& d);
  std::string FocusedCode();
  TChartFilter Filter() const;
  // Refreshes after a change, merge or X-ref update; on failure closes the screen and raises.
  void RefreshAfterUpdate(const std::string& code, const std::string& successLine);
  std::map<std::string, std::string> assignTypes_;
  std::set<std::string> exceptions_, bankAccounts_;
  bool changeWarned_ = false, mergeWarned_ = false;
};

// Opens the screen modally; refuses while it is open already.
void ShowChartOfAccounts();

}  // namespace ledger
