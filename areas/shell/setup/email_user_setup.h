#pragma once
// "User Email Settings": a user's outgoing mail (MAILBOXES) and mail option (USETUP.EXTEMAIL); shown modally
// for the logged-in user or embedded without buttons in the user maintenance.
#include <string>
#include <utility>
#include <vector>

#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace shell {

class TfrmEmailUserSetup : public ui::TForm {
 public:
  explicit TfrmEmailUserSetup(ui::TComponent* owner);

  void LoadSettings(const std::string& userName);
  // Shows the collected messages in one warning; false when there were any.
  bool ValidateSettings();
  // Writes the settings when they changed and are valid; false when they were not written.
  bool SaveSettings();
  void UpdateOptionFields();
  void btnSaveClick();
  void btnCloseClick();
  void edtPortKeyPress(char32_t& key);
  bool Changed = false;

  ui::TEdit *edtAddress, *edtServer, *edtPort, *edtUserName, *edtPassword, *edtTimeout;
  ui::TRadioButton *rbSmtp, *rbLegacy;
  ui::TLabel *lblDescription, *lblUser, *lblServer, *lblPort, *lblUserName, *lblPassword, *lblTimeout, *lblSeconds,
      *lblNote;
  ui::TCheckBox *chkAuthentication, *chkSecure;
  ui::TButton *btnSave, *btnClose;

 private:
  void MarkChanged();
  std::string userName_;
  double userNumber_ = 0;
  bool loading_ = false;
  bool typed_ = false;  // the user changed something (the defaults of a user without a mailbox are no change)
};

// The user's MAILBOXES row gets these columns (names and SQL literals); inserted when the user has none.
void WriteMailbox(const std::string& userName, const std::vector<std::pair<std::string, std::string>>& columns);
// USETUP.EXTEMAIL of the user: 1 for the legacy option, else 0; the row is inserted when missing.
void WriteUserMailOption(double userNumber, bool legacy);

// A mail time-out box takes 1 to 300 seconds: a figure typed outside goes to the nearer end when the box is left.
void KeepTimeoutInRange(ui::TCustomEdit* edit);

// Modal for the logged-in user (by number); the modal result.
ui::TModalResult ShowEmailSettings(double userNumber);
// Creates the screen inside the panel on first use (no border, filling it, without buttons) and loads the
// settings of the user with that number.
TfrmEmailUserSetup* EmbedEmailSettings(TfrmEmailUserSetup*& holder, ui::TWinControl* panel, double userNumber);

}  // namespace shell
