#pragma once
// "Payments Report": the customer payments of a date range grouped by payment type, with their tax.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/std_controls.h"

namespace receivables {

// The dates of the last payments and transaction reports, for their footers.
struct TReportDates {
  base::TDateTime From, To;
};
TReportDates& PaymentReportDates();
// A date edit of the payments and transaction reports' criteria.
ui::TEdit* ReportDateEdit(ui::TForm* form, const std::string& name, int left, int top);

// "Date From" when the screen opens: a month before today, the month's last day when that day does not exist.
base::TDateTime PaymentReportDefaultFrom(base::TDateTime today);
// The invoice number the payments report prints for a payment.
std::string PaymentReportInvoiceNo(bool defaultInv, const std::string& invUniNo, const std::string& jobNo,
                                   const std::string& subNo);

class TfrmPayReport : public coreui::TVyxForm {
 public:
  explicit TfrmPayReport(ui::TComponent* owner = nullptr);
  ~TfrmPayReport() override;

  static void ShowPaymentReport();

  ui::TEdit *dtpPayStartDte, *dtpPayEndDte;
  ui::TButton *BitBtn1, *BitBtn2;
  db::TQuery qryPayments{"qryPayments"};
  rpt::TppDBPipeline ppDBPayments{"ppDBPayments", &qryPayments};
  rpt::TppReport ppPaymentsReport;

  void OpenPaymentsQuery();
  // False when a date is missing.
  bool BitBtn1Click();

 private:
  void BuildLayout();
  bool defaultInv_ = false;
};

}  // namespace receivables
