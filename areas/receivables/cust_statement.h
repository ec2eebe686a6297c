#pragma once
// "Customer Statement": open-item statements of a range of customers as of an up-to date, with their aged
// totals and unapplied deposits; after printing, the invoices fully paid by that date may be marked off so that
// they leave the next statement. The layout is a template a user may replace, once or as the system default.
#include <functional>
#include <string>

#include "core/ui/dialogs/progress_throttle.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpCustStmnt;
class TfrmProgressBar;
}  // namespace coreui

namespace receivables {

class TfrmCustStNew : public coreui::TVyxForm {
 public:
  explicit TfrmCustStNew(ui::TComponent* owner = nullptr);
  ~TfrmCustStNew() override;

  // While set (the report-editing menu), OK opens the designer on the prepared statement instead of printing.
  static bool& EditFlag();

  void btnOKClick();
  // Turns CUSTSTAMT "Yes" into "No" for the candidates of the last OK fully paid by its up-to date.
  void MarkPaidPrintedInvoices();
  void ChooseCustomLayout();
  void ClearCustomLayout();
  void SaveExclPaidSetting();
  // Shows INVUNINO, or the job number and sub-number, as SETUP.DEFAULTINV says.
  void SetInvoiceNumberField();
  void EnableInputs(bool enabled);
  const std::string& CustomLayout() const { return customLayout_; }
  int CandidateCount() const { return candidates_; }

  ui::TEdit *edtFrom, *edtTo;
  ui::TDateTimePicker* edtDate;
  ui::TRadioGroup *RadG, *rgAgeBy;
  ui::TCheckBox *ChkNotPrintZero, *chkExcludeFullyPaid;
  ui::TButtonEdit* edtCustomLayout;
  ui::TButton *btnOK, *btnCancel;
  coreui::TFrmPopDrpCustStmnt *FromLookup = nullptr, *ToLookup = nullptr;
  coreui::TfrmProgressBar* Progress = nullptr;
  // Called with the statement just before it prints (after its template and device are set).
  std::function<void(rpt::TppReport&)> OnPrinting;

  db::TQuery qryCandAll, qryCandRange, qryStatement, qryDeposits, qryCustInfo, qrySetup;
  db::TMemData memBuckets{"memBuckets"};
  rpt::TppDBPipeline ppStatementPipe{"ppStatementPipe", &qryStatement};
  rpt::TppDBPipeline ppDepositPipe{"ppDepositPipe", &qryDeposits};
  rpt::TppDBPipeline ppCustomerPipe{"ppCustomerPipe", &qryCustInfo};
  rpt::TppDBPipeline ppBucketPipe{"ppBucketPipe", &memBuckets};
  rpt::TppDBPipeline ppSetupPipe{"ppSetupPipe", &qrySetup};
  rpt::TppReport ppCustStatement;

 private:
  void ShowProgress(const std::string& message);
  void HideProgress();
  void ShowLayoutName();
  void BuildStatementLayout();
  db::TQuery* candidates() { return lastRange_ ? &qryCandRange : &qryCandAll; }
  std::string customLayout_;
  base::TDateTime upTo_;
  bool lastRange_ = false;
  bool byDueDate_ = false;
  bool defaultInv_ = false;
  int candidates_ = 0;
  coreui::TProgressThrottle throttle_;
};

// The main menu's "Customer Statements" (false), the report-editing menu's "Customer Statement" (true) and the
// order form's "Customer Statement" (false).
void ShowCustStatement(bool edit);

}  // namespace receivables
