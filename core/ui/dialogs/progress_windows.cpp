/*
 * Builds three windows in code and manages their lifetimes. TfrmProgressBar is a component that
 * holds a separate form and passes settings on to it; its calls do nothing once the form is gone.
 * Each please-wait window hangs on one static pointer: a show call creates the window when the
 * pointer is null and otherwise reuses it, and a hide call clears the pointer before freeing the
 * window. The temporary one also releases itself when it loses activation. The pointers have no
 * locking, so calls belong on the user-interface thread.
 */
#include "core/ui/dialogs/progress_windows.h"

#include <filesystem>
#include <vector>

#include "platform/ui/model/application.h"

namespace coreui {

namespace {
constexpr int kMaxStatusLength = 255;

// Counts decoded characters, not bytes, so the cut can't fall inside a multi-byte UTF-8 sequence;
// text of exactly count characters comes back whole.
std::string FirstCharacters(const std::string& text, int count) {
  const auto chars = ui::Utf8Decode(text);
  if (static_cast<int>(chars.size()) <= count) return text;
  return ui::Utf8Encode(std::vector<char32_t>(chars.begin(), chars.begin() + count));
}

// Returns the pointer by reference, so callers can both test it and replace it.
TfrmPlsWait*& SharedWindow() {
  static TfrmPlsWait* window = nullptr;
  return window;
}

TfrmPlsWaitTemp*& TempWindow() {
  static TfrmPlsWaitTemp* window = nullptr;
  return window;
}
}  // namespace

// ---- TfrmProgressBarBase

TfrmProgressBarBase::TfrmProgressBarBase(ui::TComponent* owner) : ui::TForm(owner) {
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetBorderIcons(0);
  SetCaption("");
  SetClientWidth(372);
  SetClientHeight(78);
  SetPosition(ui::TPosition::poScreenCenter);
  lblMessage = new ui::TLabel(this);
  lblMessage->SetName("lblMessage");
  lblMessage->SetParent(this);
  lblMessage->SetBounds(8, 12, 356, 13);
  bar = new ui::TProgressBar(this);
  bar->SetName("bar");
  bar->SetParent(this);
  bar->SetBounds(8, 40, 356, 20);
  bar->SetAnchors(ui::akLeft | ui::akTop | ui::akRight);
  bar->SetFontColor(ui::clNavy);  // the gauge's foreground
}

// ---- TfrmProgressBar

TfrmProgressBar::TfrmProgressBar(ui::TComponent* owner) : ui::TComponent(owner) {
  form_ = ui::Create<TfrmProgressBarBase>(owner);
  // The form belongs to the given owner, which may free it first; this request makes the form
  // report its end to Notification.
  form_->FreeNotification(this);
}

TfrmProgressBar::~TfrmProgressBar() {
  if (form_) form_->Free();
}

void TfrmProgressBar::Notification(ui::TComponent* component, ui::TOperation operation) {
  // Without this reset the destructor would free the form a second time.
  if (operation == ui::TOperation::opRemove && component == form_) form_ = nullptr;
  ui::TComponent::Notification(component, operation);
}

std::string TfrmProgressBar::GetMessage() const { return form_ ? form_->lblMessage->Caption() : std::string(); }

void TfrmProgressBar::SetMessage(const std::string& text) {
  if (form_) form_->lblMessage->SetCaption(text);
}

void TfrmProgressBar::SetMinValue(int n) {
  if (form_) form_->bar->SetMin(n);
}

void TfrmProgressBar::SetMaxValue(int n) {
  if (form_) form_->bar->SetMax(n);
}

void TfrmProgressBar::SetProgress(int n) {
  if (form_) form_->bar->SetPosition(n);
}

void TfrmProgressBar::Reset() {
  if (!form_) return;
  form_->bar->SetMin(0);
  form_->bar->SetMax(100);
  form_->bar->SetPosition(0);
}

void TfrmProgressBar::Show() {
  if (!form_) return;
  form_->SetFormStyle(ui::TFormStyle::fsStayOnTop);
  form_->Show();
}

void TfrmProgressBar::Hide() {
  if (!form_) return;
  form_->SetFormStyle(ui::TFormStyle::fsNormal);
  form_->Hide();
}

// ---- TfrmPlsWait

TfrmPlsWait::TfrmPlsWait(ui::TComponent* owner) : ui::TForm(owner) {
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetBorderIcons(0);
  SetClientWidth(306);
  SetClientHeight(84);
  SetPosition(ui::TPosition::poScreenCenter);
  GroupBox1 = new ui::TGroupBox(this);
  GroupBox1->SetName("GroupBox1");
  GroupBox1->SetParent(this);
  GroupBox1->SetAlign(ui::TAlign::alClient);
  Animate1 = new TAnimate(this);
  Animate1->SetName("Animate1");
  Animate1->SetParent(GroupBox1);
  Animate1->SetBounds(12, 18, 48, 48);
  Animate1->StopFrame = 16;
  lblStatus = new ui::TLabel(this);
  lblStatus->SetName("lblStatus");
  lblStatus->SetParent(GroupBox1);
  lblStatus->AutoSize = false;
  lblStatus->SetBounds(66, 34, 233, 13);
  const std::string clip = ui::Application().ExeDir() + "timer.avi";
  // The error_code overload reports a failed lookup as false instead of throwing, and the window
  // then shows no clip.
  std::error_code error;
  if (std::filesystem::exists(clip, error)) {
    Animate1->FileName = clip;
    Animate1->Active = true;
  }
}

void TfrmPlsWait::SetStatus(const std::string& text) { lblStatus->SetCaption(FirstCharacters(text, kMaxStatusLength)); }

void ShowPleaseWait(const std::string& status, const std::string& caption) {
  TfrmPlsWait*& window = SharedWindow();
  if (!window) {
    window = ui::Create<TfrmPlsWait>(nullptr);
    window->SetCaption(caption.empty() ? ui::Application().Title() : caption);
  }
  window->SetStatus(status);
  window->Show();
  // Draws the status at once, since the caller's work may keep the message loop from running.
  window->Repaint();
}

void HidePleaseWait() {
  TfrmPlsWait*& window = SharedWindow();
  if (!window) return;
  TfrmPlsWait* old = window;
  window = nullptr;
  old->Free();
}

TfrmPlsWait* PleaseWaitWindow() { return SharedWindow(); }

// ---- TfrmPlsWaitTemp

void TfrmPlsWaitTemp::ShowWait(const std::string& status, const std::string& caption) {
  TfrmPlsWaitTemp*& window = TempWindow();
  if (!window) {
    window = ui::Create<TfrmPlsWaitTemp>(nullptr);
    // Runs when the user turns elsewhere. Release is used because the window is still inside its
    // own event, where Free would destroy it under the running handler.
    window->OnDeactivate = [](ui::TComponent* sender) {
      TfrmPlsWaitTemp*& current = TempWindow();
      if (current != sender) return;
      current->OnDeactivate = nullptr;
      current->Release();
      current = nullptr;
    };
  }
  // Set on every call, so a reused window takes the new caption, unlike in ShowPleaseWait.
  window->SetCaption(caption.empty() ? "Please Wait ..." : caption);
  window->SetStatus(status);
  window->Show();
  window->Repaint();
}

void TfrmPlsWaitTemp::HideWait() {
  TfrmPlsWaitTemp*& window = TempWindow();
  if (!window) return;
  TfrmPlsWaitTemp* old = window;
  window = nullptr;
  // Taken off before Close, so a deactivation caused by closing can't release a window that Free
  // is about to destroy.
  old->OnDeactivate = nullptr;
  old->Close();
  old->Free();
}

TfrmPlsWaitTemp* TfrmPlsWaitTemp::Current() { return TempWindow(); }

}  // namespace coreui
