#pragma once
// "Tax Summary": day by day over a period, the net amounts and tax of customer invoices or payments against
// those of supplier invoices or payments. The days are worked out in EXPSUM, which each connection sees on
// its own, so two users' runs never mix.
#include <string>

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

// The day (DAY_), net (NETT_) and tax (TAX_) totals of a table's rows per day of the period :FROMDATE up to
// :TODATE (the day after the period), with a condition that starts with " and ".
std::string SummaryDays(const std::string& table, const std::string& dateColumn, const std::string& condition);
// Empties EXPSUM of the connection and fills it with one row per day of the period that has expense or
// income, by the two day selects, both dates whole days: the expense days first, then the income days
// merged into them. Committed unless a transaction was already open.
void FillExpenseIncomeDays(db::TDatabase& database, const std::string& expenseDays, const std::string& incomeDays,
                           base::TDateTime from, base::TDateTime to);
// Supplier invoices or payments against printed customer invoices or payments.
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
