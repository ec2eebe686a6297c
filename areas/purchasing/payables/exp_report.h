#pragma once
// "Expense Report": supplier-invoice expense lines and credit-card charges by GL account for a date range, on
// the invoice dates or, prorated by what was paid, on the payment dates.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace purchasing {

struct TExpReportRange {
  base::TDateTime From, To;  // dates; To included
  std::string GLFrom, GLTo;  // both empty: every account
};

// The statements of the two bases (DISTINCT, credit-card lines united), with :DATEFROM and :DAYAFTERTO.
std::string ExpensePaidSql(const TExpReportRange& range);
std::string ExpenseInvoiceSql(const TExpReportRange& range);

class TfrmExpReport : public coreui::TVyxForm {
 public:
  explicit TfrmExpReport(ui::TComponent* owner = nullptr);
  ~TfrmExpReport() override;

  static void ShowExpenseReport();

  ui::TEdit *edtDateFrom, *edtDateTo;
  ui::TButtonEdit *edtGLFrom, *edtGLTo;  // each drops the expense accounts down from its button
  ui::TRadioGroup* rgBasis;  // 0 "Invoice Date", 1 "Payment Date"
  ui::TButton *btnOk, *btnCancel;
  db::TQuery qryPaid{"qryPaid"}, qryHead{"qryHead"};
  rpt::TppDBPipeline BDEPaid{"BDEPaid", &qryPaid}, BDEHead{"BDEHead", &qryHead};
  rpt::TppReport ppExpPaid, ppExpInvoice;

  // The checks of "&Ok"; the range when they pass.
  bool ReadRange(TExpReportRange& range);
  // The basis' report with its statement opened over the range.
  rpt::TppReport& OpenReport(const TExpReportRange& range, bool paid);
  // Opens the basis' statement and prints its report; false when a check stopped it.
  bool btnOkClick();
  rpt::TppReport& Report() { return rgBasis->ItemIndex() == 1 ? ppExpPaid : ppExpInvoice; }

 private:
  void BuildLayout(rpt::TppReport& report, rpt::TppDBPipeline& pipe, bool paid);
  TExpReportRange range_;
};

}  // namespace purchasing
