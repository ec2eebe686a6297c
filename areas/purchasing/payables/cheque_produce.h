#pragma once
// "Preview Payments": the work rows of a payment run, from which invoices can still be struck ("Do Not Pay"),
// with the check register, before the run goes on to its checks or payments.
#include <string>

#include "areas/purchasing/payables/check_run_post.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

class TfrmChequeProduce : public coreui::TVyxForm {
 public:
  explicit TfrmChequeProduce(ui::TComponent* owner = nullptr);
  ~TfrmChequeProduce() override;

  // Called by "Pay" of payment processing.
  static void ShowPreviewPayments(const std::string& bankCode, const std::string& method, const std::string& payType,
                                  double sessionNo, base::TDateTime payDate);

  ui::TComboBox* cbBankAcct;
  ui::TEdit *edtMethod, *edtPayDate, *edtPayType;
  ui::TDBGrid* dxDBGrid1;
  ui::TButton *btnPrintChecks, *btnRegister, *btnOutput, *btnClose;
  db::TMemData memPayments;
  db::TDataSource dsPayments;
  TCheckRunValues Run;
  // Of the BANKACCS row shown.
  double BankChequeNo = 0, BankLinesOfPaper = 0;

  void Setup(const TCheckRunValues& run);
  void LoadList();
  // Ticks "Do Not Pay" on the current row and posts it: the row leaves the run at once.
  void DoNotPayCurrent();
  void btnPrintChecksClick();
  void btnRegisterClick();
  void btnOutputClick();

 private:
  void ShowBankRow();
  bool loading_ = false;
};

}  // namespace purchasing
