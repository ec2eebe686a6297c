#pragma once
// "Batch Posting": step 1 pre-processes the unposted ledger rows, step 2 posts them (TGenerateGL does the work).
#include "areas/ledger/posting/generate_gl.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace ledger {

class TfrmGenerateGL : public coreui::TVyxForm {
 public:
  explicit TfrmGenerateGL(ui::TComponent* owner = nullptr);
  ~TfrmGenerateGL() override;

  // The lock and the opening checks; false (after their message) when the screen must close.
  bool CanStay();
  void btnProcessClick();
  void btndoClick();
  void nfBtn1Click();
  void btnShowClick();
  void Button1Click() { Close(); }

  // Gives the "GLPOST" lock back when this screen took it; the destructor does it too.
  void ReleaseLock();

  TGenerateGL Run;
  ui::TPanel *Panel1, *Panel2;
  ui::TLabel *lblNumber, *lblStep1, *lblStep2;
  ui::TProgressBar* ProgressBar1;
  ui::TButton *btnProcess, *btndo, *nfBtn1, *btnShow, *Button1;

 private:
  void ShowProgress(int position, int maximum);
  void EnableButtons(bool enabled);
  void ShowRunFailure(const std::exception& e);
  TGenerateGL::TLock lock_ = TGenerateGL::TLock::Failed;
};

// Warns that an expense type has no account and lets the user pick one from the chart; "" when cancelled.
std::string ChooseExpenseTypeAccount(const std::string& expenseType);

// Opens the screen modally when its lock and checks allow, and frees it afterwards.
void ShowBatchPosting();

}  // namespace ledger
