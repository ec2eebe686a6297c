#pragma once
// "Pay Date & Starting Check No": the first check number of a printed run, and whether the bank account's next
// check number follows the run.
#include "areas/purchasing/payables/check_run_post.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/std_controls.h"

namespace purchasing {

class TfrmCheckRun : public coreui::TVyxForm {
 public:
  explicit TfrmCheckRun(ui::TComponent* owner = nullptr);

  static void ShowCheckRun(const TCheckRunValues& run, int startingCheckNo);

  ui::TEdit *edtBankAcct, *edtPrintDate, *edtStartNo;
  ui::TCheckBox* ckUpdateNext;
  ui::TButton *btnOK, *btnCancel;
  TCheckRunValues Run;

  void Setup(const TCheckRunValues& run, int startingCheckNo);
  void btnOKClick();
};

}  // namespace purchasing
