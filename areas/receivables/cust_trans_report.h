#pragma once
// "Customer Transaction Report ": for each customer of a range, its invoices, payments and deposits of a date
// range, one below the other.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/datetime.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace receivables {

class TfrmCustomerTransactionRep : public coreui::TVyxForm {
 public:
  explicit TfrmCustomerTransactionRep(ui::TComponent* owner = nullptr);
  ~TfrmCustomerTransactionRep() override;

  static void ShowCustomerTransactionReport();

  ui::TComboBox *dxLookupcustF, *dxLookupcustT;
  ui::TEdit *dtpStartDte, *dtpEndDte;
  ui::TButton *BitBtn1, *BitBtn2;
  db::TQuery qryCust{"qryCust"}, qryInvoices{"qryInvoices"}, qryPayments{"qryPayments"}, qryDeposits{"qryDeposits"};
  rpt::TppDBPipeline ppDBCust{"ppDBCust", &qryCust}, ppDBInvoice{"ppDBInvoice", &qryInvoices},
      ppDBPayment{"ppDBPayment", &qryPayments}, ppDBDeposit{"ppDBDeposit", &qryDeposits};
  rpt::TppReport ppCustomerTraReport;

  void OpenReportQueries();
  void BitBtn1Click();

 private:
  void BuildLayout();
  std::string custFrom_, custTo_;
};

}  // namespace receivables
