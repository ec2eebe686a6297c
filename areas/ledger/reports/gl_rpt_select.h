#pragma once
// "GL Transaction Listing": the ledger rows of a range of accounts over a range of periods or dates, one
// group per account with its debit and credit totals.
#include <string>

#include "core/ui/lookups/account_lookups.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace ledger {

class TfrmGLRptSelect : public ui::TForm {
 public:
  explicit TfrmGLRptSelect(ui::TComponent* owner = nullptr);

  void btnOkClick();
  void rbClick();
  void FromAccountChosen();
  void ThruAccountChosen();
  void BuildReport();

  ui::TRadioButton *rbPeriod, *rbDate;
  ui::TComboBox *edtPeriodFrom, *edtPeriodTo;
  ui::TDateTimePicker *dxDateEdit1, *dxDateEdit2;
  ui::TCheckBox* ZeroValue;
  ui::TButtonEdit *dxButtonEditGLFROM, *dxButtonEditGLTHRU;
  ui::TButton *btnOk, *btnCancel;
  coreui::TFrmPopDrpGLCodeLook *lkpFrom, *lkpThru;
  db::TQuery qryGL{"qryGL"};
  rpt::TppDBPipeline GLRpt{"GLRpt", &qryGL};
  rpt::TppReport RptGL;
  std::string RangeText, GLRangeText;
};

void ShowTransactionListing();

}  // namespace ledger
