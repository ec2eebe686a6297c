#pragma once
// The financial statements: the balance sheet at an as-of date and the income statement over a range of
// periods, both grouped by account type, class and group in their print order, and the check that lists the
// accounts whose type, class and group do not fit together (left off both statements).
#include <functional>
#include <string>

#include "core/ui/grid/form_outputer.h"
#include "platform/db/mem_data.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/model/form.h"

namespace ledger {

// The rows both statements print: the account and its type, class and group with their print order, and
// AMOUNT, the amount as printed (assets, costs and expenses debit-positive, the rest credit-positive).
void DefineStatementFields(db::TMemData& rows);

// The layout both share: groups by type, class and group (the "(None)" group without heading or total), an
// account line of account and description, and the totals of group, class and type.
void BuildStatementLayout(rpt::TppReport& report, rpt::TppDBPipeline& pipeline, const std::string& title,
                          bool balanceSheet);

class TfrmGLCheckTCGSetup : public ui::TForm {
 public:
  explicit TfrmGLCheckTCGSetup(ui::TComponent* owner = nullptr);
  // Shows the list modally when some account fails the check; true when it did.
  static bool CheckAccountSetup();
  // The accounts that fail: true when there is at least one.
  bool FillList();

  ui::TTreeList* treeOld;
  ui::TLabel* lblNote;
  ui::TButton *btnOutput, *btnClose;
  coreui::TFormOutputer* Outputer;
};

class TfrmBalance : public ui::TForm {
 public:
  explicit TfrmBalance(ui::TComponent* owner = nullptr);
  ~TfrmBalance() override;
  static TfrmBalance* Instance();

  void FormShow();
  void RunReport();

  ui::TDateTimePicker* EndofDate;
  ui::TCheckBox* chkHideZeroBalance;
  ui::TButton *btnOk, *btnCancel;
  db::TMemData memEquity_{"memEquity_"};
  rpt::TppDBPipeline rptEquity{"rptEquity", &memEquity_};
  rpt::TppReport rptBalanceSheet;
  double RetainedEarnings = 0, CurrentEarnings = 0;
  // Called with the report just before it prints (tests print to a file).
  std::function<void(rpt::TppReport&)> OnPrinting;

 private:
  bool checked_ = false;
};

class TfrmGLProfitRpt : public ui::TForm {
 public:
  explicit TfrmGLProfitRpt(ui::TComponent* owner = nullptr);
  ~TfrmGLProfitRpt() override;
  static TfrmGLProfitRpt* Instance();

  void FormShow();
  void btnOkClick();

  ui::TComboBox *edtPeriodFrom, *edtPeriodTo;
  ui::TButton *btnOk, *btnCancel;
  db::TMemData memEquity_{"memEquity_"};
  rpt::TppDBPipeline rptEquity{"rptEquity", &memEquity_};
  rpt::TppReport rptProfitLoss;
  double GrossProfit = 0, NetIncome = 0;
  std::function<void(rpt::TppReport&)> OnPrinting;

 private:
  bool checked_ = false;
};

void ShowBalanceSheet();
void ShowIncomeStatement();

}  // namespace ledger
