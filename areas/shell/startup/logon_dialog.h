#pragma once
// The logon dialog: user name and password, or (password-change mode) current, new and confirmed password.
#include <functional>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

struct TLogonRec {
  bool OK = false;
  std::string UserName;  // password-change mode: the current password
  std::string Password;  // password-change mode: the new password
  std::string Confirm;   // password-change mode: the new password again
};

class TdlgLogon : public coreui::TVyxForm {
 public:
  enum class TMode { Login, ChangePassword };

  explicit TdlgLogon(ui::TComponent* owner);

  static TLogonRec ExecuteLogon(const std::string& defaultUserName);
  // OK stands only once `accept` takes the entries; until then the dialog stays open over them, the error shown
  // (the person re-enters the passwords or cancels).
  static TLogonRec ExecuteChangePassword(const std::function<bool(const TLogonRec&)>& accept);

  void SetMode(TMode mode);
  TMode Mode() const { return mode_; }
  void SetDefaultUserName(const std::string& name) { defaultUserName_ = name; }
  void PrepareControls();

  void edtUNKeyPress(char32_t& key);
  void edtPWKeyPress(char32_t& key);
  void edtVPKeyPress(char32_t& key);
  void bbnCancelClick();

  ui::TImage* imgLogon;
  ui::TPanel* pnlTitle;
  ui::TLabel *lblUN, *lblPW, *lblVP;
  ui::TEdit *edtUN, *edtPW, *edtVP;
  ui::TButton *bbnOK, *bbnCancel;

 private:
  static TLogonRec Execute(TMode mode, const std::string& defaultUserName,
                           const std::function<bool(const TLogonRec&)>& accept = {});
  TLogonRec Entries() const;
  TMode mode_ = TMode::Login;
  std::string defaultUserName_;
};

}  // namespace shell
