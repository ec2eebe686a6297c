#pragma once
// "Tax Summary": day by day over a period, the net amounts and tax of customer invoices or payments against
// those of supplier invoices or payments. The days are worked out in EXPSUM, which each connection sees on
// its own, so two users' runs never mix.
#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace ledger {

// Empties EXPSUM of the connection and fills it with one row per day of the period that has expense or
// income, both dates whole days.
void FillTaxSummary(db::TDatabase& database, bool paymentBasis, base::TDateTime from, base::TDateTime to);

class TfrmExpRange : public coreui::TVyxForm {
 public:
  explicit TfrmExpRange(ui::TComponent* owner = nullptr);

  void btnOkClick();
  void BuildReport();

  ui::TGroupBox *gbBasis, *gbDates;
  ui::TRadioButton *rbRptBasisInvoice, *rbRptBasisPayment;
  ui::TDateTimePicker *dtpRangeSt, *dtpRangeFn;
  ui::TButton *btnOk, *btnClose;
  db::TQuery qryExpSum{"qryExpSum"};
  rpt::TppDBPipeline plExpSum{"plExpSum", &qryExpSum};
  rpt::TppReport ppReport1;
};

// The menu command.
void ShowTaxSummaryReport();

}  // namespace ledger
