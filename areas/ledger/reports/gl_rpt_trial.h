#pragma once
// "Summary Trial Balance": every account's beginning balance at the start of a range of periods in one fiscal
// year, its debits and credits in the range and its ending balance. Income-statement accounts start each
// fiscal year at zero; their earlier years go to the retained earnings account.
#include <string>

#include "areas/ledger/reports/report_parts.h"
#include "platform/db/mem_data.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace ledger {

// The rows of the balance, one per account of the chart (FULL_ACCOUNT order), from first.Start to last.End;
// fiscalYearStart is the start of the fiscal year's first period; retainedEarnings the REACCT account.
void FillTrialBalance(db::TMemData& rows, base::TDateTime start, base::TDateTime end, base::TDateTime fiscalYearStart,
                      const std::string& retainedEarnings, bool includeZero);
void DefineTrialBalanceFields(db::TMemData& rows);

class TfrmGLRptTrial : public ui::TForm {
 public:
  explicit TfrmGLRptTrial(ui::TComponent* owner = nullptr);
  static TfrmGLRptTrial* Instance();
  ~TfrmGLRptTrial() override;

  void btnOkClick();
  void BuildReport();

  ui::TComboBox *edtPeriodFrom, *edtPeriodTo;
  ui::TCheckBox* ckInclZero;
  ui::TButton *btnOk, *btnCancel;
  db::TMemData memTBSummary{"memTBSummary"};
  rpt::TppDBPipeline GLRpt{"GLRpt", &memTBSummary};
  rpt::TppReport RptGLtrial;
  std::string RangeText;
};

void ShowTrialBalance();

}  // namespace ledger
