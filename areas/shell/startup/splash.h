#pragma once
// The two windows that frame a run: the splash window while the program starts and the closing-progress
// window while the order and job form closes its tables.
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/timer.h"

namespace shell {

class TfrmSpl : public ui::TForm {
 public:
  explicit TfrmSpl(ui::TComponent* owner);
  void FormCreate();
  ui::TImage* Image1;
  ui::TLabel *Label1, *Label2, *Label3;
};

class TfrmSplash : public TfrmSpl {
 public:
  explicit TfrmSplash(ui::TComponent* owner);
  void FormCreate();
  void TimerTimer();
  ui::TTimer* Timer;
};

// Creates and shows the splash window when there is none.
void ShowSplash();
// Waits until the splash has been up for its time, then frees it.
void CloseSplashWhenDone();
// The splash window while it lives.
TfrmSplash* SplashWindow();

class TfrmCloseVyx : public ui::TForm {
 public:
  explicit TfrmCloseVyx(ui::TComponent* owner);
  ui::TLabel* Label1;
  ui::TProgressBar* CloseProgress;
};

void StepCloseProgress(TfrmCloseVyx& window);

}  // namespace shell
