#pragma once
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// An animation clip shown in a window (the please-wait window's timer); empty when it has no file.
class TAnimate : public ui::TControl {
 public:
  explicit TAnimate(ui::TComponent* owner = nullptr) : ui::TControl(owner) {}
  std::string FileName;
  int StopFrame = 0;
  bool Active = false;
};

// The window of a progress window: a message over a gauge.
class TfrmProgressBarBase : public ui::TForm {
 public:
  explicit TfrmProgressBarBase(ui::TComponent* owner = nullptr);
  ui::TProgressBar* bar;
  ui::TLabel* lblMessage;
};

// A progress window for a long operation: the caller sets the message and the gauge as the work goes on,
// on the user-interface thread, and lets pending messages run between steps.
class TfrmProgressBar : public ui::TComponent {
 public:
  explicit TfrmProgressBar(ui::TComponent* owner = nullptr);
  ~TfrmProgressBar() override;
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

  std::string GetMessage() const;
  void SetMessage(const std::string& text);
  void SetMinValue(int n);
  void SetMaxValue(int n);
  void SetProgress(int n);  // kept within the gauge's range
  void Reset();             // 0 of 0..100
  void Show();              // on top of the other windows
  void Hide();

  TfrmProgressBarBase* Form() const { return form_; }

 private:
  TfrmProgressBarBase* form_;
};

// The small "please wait" window: a status line and an animation.
class TfrmPlsWait : public ui::TForm {
 public:
  explicit TfrmPlsWait(ui::TComponent* owner = nullptr);
  ui::TGroupBox* GroupBox1;
  ui::TLabel* lblStatus;
  TAnimate* Animate1;
  void SetStatus(const std::string& text);
};

// The please-wait window that goes by itself as soon as the user turns to another window.
class TfrmPlsWaitTemp : public TfrmPlsWait {
 public:
  using TfrmPlsWait::TfrmPlsWait;
  static void ShowWait(const std::string& status, const std::string& caption = {});
  static void HideWait();
  static TfrmPlsWaitTemp* Current();
};

// The shared please-wait window: made on first use (its caption then stays), freed by HidePleaseWait.
void ShowPleaseWait(const std::string& status, const std::string& caption = {});
void HidePleaseWait();
TfrmPlsWait* PleaseWaitWindow();

// Runs the work under the shared please-wait window, which goes in every case.
template <class F>
void WithPleaseWait(const std::string& status, F&& work) {
  ShowPleaseWait(status);
  try {
    work();
  } catch (...) {
    HidePleaseWait();
    throw;
  }
  HidePleaseWait();
}

}  // namespace coreui
