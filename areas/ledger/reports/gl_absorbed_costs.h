#pragma once
// "Absorbed Mfg Costs": for a range of periods, the debits, credits and net of every account the account
// assignments mark as an absorbed manufacturing cost account, each account once.
#include <string>

#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace ledger {

class TfrmGLRptAbsorbedMfgCosts : public ui::TForm {
 public:
  explicit TfrmGLRptAbsorbedMfgCosts(ui::TComponent* owner = nullptr);
  ~TfrmGLRptAbsorbedMfgCosts() override;
  static TfrmGLRptAbsorbedMfgCosts* Instance();

  void btnOkClick();
  void BuildReport();

  ui::TComboBox *edtPeriodFrom, *edtPeriodTo;
  ui::TCheckBox* ckInclZero;
  ui::TButton *btnOk, *btnCancel;
  db::TQuery qryGL{"qryGL"};
  rpt::TppDBPipeline GLRpt{"GLRpt", &qryGL};
  rpt::TppReport RptAbsorbedMfgCosts;
  std::string RangeText;
};

// Opens the single screen, or brings it to the front; it does not block other screens.
void ShowAbsorbedMfgCosts();

}  // namespace ledger
