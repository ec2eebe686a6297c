#pragma once
#include <cstdint>
#include <functional>

#include "core/ui/lookups/drop_down.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

class TFrmPopOrDrop;
class TfrmDropDownSubFrm;

// Outcomes of a lookup; the same numbers as the modal results OK and Cancel.
constexpr uint8_t prNone = 0, prAccepted = 1, prCancelled = 2;

using TPopOrDropCloseEvent = std::function<void(TFrmPopOrDrop& form, uint8_t result)>;

// The base of every lookup form: shown modally over the screen that asked (Popup) or hosted in its own
// drop-down under an edit or a grid cell (DropDown). Accept and Cancel set the result (1 or 2); the close
// callback hears it whichever way the form was shown.
class TFrmPopOrDrop : public ui::TForm {
 public:
  explicit TFrmPopOrDrop(ui::TComponent* owner = nullptr);
  void BeforeDestruction() override;

  ui::TPanel *pnlBott, *pnlBotRight;
  ui::TButton *btnCancel, *btnOK;

  virtual void InitForm();
  virtual void DoneForm() {}
  virtual bool CanAccept() { return true; }
  virtual void BeforePopup() {}
  virtual void BeforeDropDown() {}
  virtual void DoCloseCallback(uint8_t result);
  virtual ui::TModalResult Popup();
  virtual void DropDown(const ui::TRect& anchor);

  void Accept();
  void Cancel();
  void DropDownUnder(const ui::TControl& control);
  void ShowNonModal();
  void CenterOver(const ui::TControl& control);
  void SaveDesignBounds();
  void RestoreDesignBounds();
  void HandleHostKey(int key);
  void ShowTitlePanel();

  void btnOKClick() { Accept(); }
  void btnCancelClick() { Cancel(); }

  uint8_t Result() const { return result_; }
  bool Closed() const { return closed_; }
  bool InHost() const;
  TfrmDropDownSubFrm* Host() const { return host_; }
  ui::TPanel* TitlePanel() const { return titlePanel_; }
  TPopOrDropCloseEvent OnCloseCallback;

 protected:
  void DoCreate() override;
  void DoShow() override;  // result 0; then the show event
  void DoClose(ui::TCloseAction& action) override;
  void FormDeactivate();
  uint8_t result_ = prNone;

 private:
  struct TDesignBounds {
    int Left = 0, Top = 0, Width = 0, Height = 0;
    ui::TSizeConstraints Constraints;
  };
  void CloseSelf(ui::TModalResult modalResult);
  TfrmDropDownSubFrm* host_ = nullptr;
  TDesignBounds design_;
  bool closed_ = true;
  ui::TPanel* titlePanel_ = nullptr;
};

// The drop-down that hosts one lookup form (the guest) in its client area. Enter accepts the guest, Esc and a
// click outside cancel it; either way the host closes and lets the guest go.
class TfrmDropDownSubFrm : public TfrmDropDownSize {
 public:
  explicit TfrmDropDownSubFrm(ui::TComponent* owner = nullptr);

  void HostAndShow(TFrmPopOrDrop* guest, const ui::TRect& anchor);
  void TakeGuestConstraints();
  void ClearAcceptCallback() override;
  void CancelDropDown() override;
  void AcceptDropDown() override;
  TFrmPopOrDrop* Guest() const { return guest_; }
  // Closes the host without a word to the guest (the guest has already decided).
  void CloseHost();
  // From here on the host's deactivation cancels nothing: the guest is closing it.
  void BeginClosing() { closing_ = true; }
  // Lets the guest go: it leaves the client area hidden and becomes a free window again.
  void ReleaseGuest();
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

 private:
  TFrmPopOrDrop* guest_ = nullptr;
};

// A pop-up or drop-down with one OK button; in a drop-down it shows a bold title strip.
class TOkPopDrp : public TFrmPopOrDrop {
 public:
  using TFrmPopOrDrop::TFrmPopOrDrop;
  void InitForm() override;
  void BeforeDropDown() override;
  void BeforePopup() override;

 protected:
  void DoShow() override;
};

}  // namespace coreui
