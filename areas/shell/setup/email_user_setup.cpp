/*
 * Edits one user's outgoing mail settings, in a modal window or embedded in a panel. LoadSettings
 * must run first: it fills the controls from the user's MAILBOXES row, or from the defaults in
 * SETUP, and remembers the user that SaveSettings writes for. Control events then report edits
 * through MarkChanged and show or hide fields through UpdateOptionFields. SaveSettings validates,
 * then writes MAILBOXES and USETUP in one transaction. Changed says that something is to be
 * written, typed_ that the user would lose input, and loading_ keeps the filling itself from
 * counting as an edit.
 */
#include "areas/shell/setup/email_user_setup.h"

#include <algorithm>

#include "areas/shell/startup/cipher.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/error_box.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace shell {

namespace {

const char* const SmtpText =
    "SMTP Email Client allows you to set up your own SMTP settings below, and will record all email history in the "
    "database.  This is our recommended setting.";
const char* const LegacyText = "This option is for companies running Microsoft Exchange Server 5.5 or earlier.";

// The key depends on the user name, so LoadSettings, which deciphers the password, and
// SaveSettings, which enciphers it, must pass the same name.
std::string MailKey(const std::string& userName) { return MakeCipherKey(MailPasswordPassPhrase(userName)); }

}  // namespace

TfrmEmailUserSetup::TfrmEmailUserSetup(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmEmailUserSetup");
  SetCaption("User Email Settings");
  SetClientWidth(500);
  SetClientHeight(380);
  SetPosition(ui::TPosition::poScreenCenter);
  auto label = [this](const std::string& name, const std::string& caption, int left, int top, int width = 200) {
    return coreui::MakeLabel(this, this, name, caption, left, top, width);
  };
  auto edit = [this](const std::string& name, int left, int top, int width, int maxLength) {
    auto* e = PlaceControl<ui::TEdit>(this, this, name, left, top, width, 23);
    e->SetMaxLength(maxLength);
    e->OnChange = [this](ui::TComponent*) { MarkChanged(); };
    return e;
  };
  label("lblAddress", "Reply-To Email Address", 10, 12, 170);
  edtAddress = edit("edtAddress", 180, 8, 300, 255);
  auto* grpOption = PlaceControl<ui::TGroupBox>(this, this, "grpOption", 10, 38, 470, 86);
  grpOption->SetCaption(" Email Option ");
  rbSmtp = PlaceControl<ui::TRadioButton>(this, grpOption, "rbSmtp", 10, 18, 180, 20);
  rbSmtp->SetCaption("SMTP Email Client");
  // Checked before OnClick is attached, so UpdateOptionFields cannot run while the fields it shows
  // or hides are still uncreated.
  rbSmtp->SetChecked(true);
  rbLegacy = PlaceControl<ui::TRadioButton>(this, grpOption, "rbLegacy", 200, 18, 250, 20);
  rbLegacy->SetCaption("Legacy Exchange Server Support");
  for (ui::TRadioButton* rb : {rbSmtp, rbLegacy})
    rb->OnClick = [this](ui::TComponent*) {
      UpdateOptionFields();
      MarkChanged();
    };
  lblDescription = coreui::MakeLabel(this, grpOption, "lblDescription", SmtpText, 10, 42, 450);
  lblDescription->AutoSize = false;
  lblDescription->WordWrap = true;
  lblDescription->SetBounds(10, 42, 450, 36);  // wraps within the group: the caption grew it to one line's width
  lblServer = label("lblServer", "Outgoing Mail Server (SMTP)", 10, 136, 170);
  edtServer = edit("edtServer", 180, 132, 300, 255);
  lblPort = label("lblPort", "Port", 10, 166, 170);
  edtPort = edit("edtPort", 180, 162, 60, 5);
  edtPort->Alignment = ui::TAlignment::taRightJustify;
  edtPort->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtPortKeyPress(key); };
  chkSecure = PlaceControl<ui::TCheckBox>(this, this, "chkSecure", 260, 164, 100, 20);
  chkSecure->SetCaption("SSL / TLS");
  chkSecure->OnClick = [this](ui::TComponent*) { MarkChanged(); };
  chkAuthentication = PlaceControl<ui::TCheckBox>(this, this, "chkAuthentication", 10, 194, 330, 20);
  chkAuthentication->SetCaption("Authentication Required for Outbound Email");
  chkAuthentication->OnClick = [this](ui::TComponent*) {
    UpdateOptionFields();
    MarkChanged();
  };
  lblUserName = label("lblUserName", "User Name", 30, 224, 150);
  edtUserName = edit("edtUserName", 180, 220, 300, 255);
  lblPassword = label("lblPassword", "Password", 30, 254, 150);
  edtPassword = edit("edtPassword", 180, 250, 200, 32);
  edtPassword->SetPasswordChar(U'*');
  lblTimeout = label("lblTimeout", "Timeout", 10, 284, 170);
  edtTimeout = edit("edtTimeout", 180, 280, 50, 3);
  edtTimeout->AllowedChars = "0123456789";
  KeepTimeoutInRange(edtTimeout);
  lblSeconds = label("lblSeconds", "seconds", 236, 284, 60);
  lblNote = label("lblNote", "NOTE: Do not change the timeout unless instructed to by support.", 10, 310, 470);
  lblUser = label("lblUser", "", 10, 348, 280);
  btnSave = coreui::MakeButton(this, this, "btnSave", "Save", "Save the email settings", 310, 344, 80);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnClose = coreui::MakeButton(this, this, "btnClose", "Close", "Close the window", 400, 344, 80);
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  UpdateOptionFields();
}

// Does nothing while LoadSettings fills the controls. Afterwards an edit sets both flags: Changed
// makes SaveSettings write, typed_ makes btnCloseClick ask first.
void TfrmEmailUserSetup::MarkChanged() {
  if (loading_) return;
  Changed = true;
  typed_ = true;
}

// Fills the form for one user and resets the change flags. loading_ stays set until the last
// control is filled, or the assignments could pass for typing. Without a MAILBOXES row the values
// come from SETUP, and are blank if that is empty too.
void TfrmEmailUserSetup::LoadSettings(const std::string& userName) {
  loading_ = true;
  userName_ = userName;
  userNumber_ = TLoginUtils::GetUserIDByName(userName);
  auto mailbox = core::OpenRoutineQuery(
      "select MAILADDRESS, SMTPHOST, SMTPPORT, SMTPUNAME, SMTPPSWORD, STYLE, USERNAMES, SECURE, TIMEOUT from MAILBOXES "
      "where USERNAMES = :THISUSER",
      {{"THISUSER", userName}});
  // Used only if the user has a mailbox row; otherwise the option from SETUP replaces it below.
  std::string option =
      core::RoutineFirstText("select EXTEMAIL from USETUP where USET_UNAM_UNIQNO = :USERNUM", {{"USERNUM", userNumber_}});
  const bool found = !mailbox->Eof();
  if (found) {
    edtAddress->SetText(mailbox->FieldByName("MAILADDRESS").AsString());
    edtServer->SetText(mailbox->FieldByName("SMTPHOST").AsString());
    edtPort->SetText(mailbox->FieldByName("SMTPPORT").IsNull() ? "" : mailbox->FieldByName("SMTPPORT").AsString());
    edtUserName->SetText(mailbox->FieldByName("SMTPUNAME").AsString());
    // SaveSettings writes STYLE as 1 with authentication and 0 without; a value other than 1 reads
    // as without.
    chkAuthentication->SetChecked(mailbox->FieldByName("STYLE").AsInteger() == 1);
    chkSecure->SetChecked(mailbox->FieldByName("SECURE").AsString() == "T");
    edtTimeout->SetText(mailbox->FieldByName("TIMEOUT").IsNull() ? "" : mailbox->FieldByName("TIMEOUT").AsString());
    std::string password;
    try {
      const std::string stored = mailbox->FieldByName("SMTPPSWORD").AsString();
      if (!stored.empty()) password = CipherText(stored, MailKey(userName), false);
    } catch (const std::exception&) {
      password.clear();  // a password that cannot be read is asked for again
    }
    edtPassword->SetText(password);
  } else {
    auto setup = core::OpenRoutineQuery(
        "Select EMAIL, EXTEMAIL, HOSTNAME, PORT, AUTHREQUIRED, EMAILSECURE, EMAILTIMEOUT from SETUP");
    edtAddress->SetText(setup->Eof() ? "" : setup->FieldByName("EMAIL").AsString());
    edtServer->SetText(setup->Eof() ? "" : setup->FieldByName("HOSTNAME").AsString());
    edtPort->SetText(setup->Eof() || setup->FieldByName("PORT").IsNull() ? "" : setup->FieldByName("PORT").AsString());
    chkSecure->SetChecked(!setup->Eof() && setup->FieldByName("EMAILSECURE").AsString() == "T");
    chkAuthentication->SetChecked(!setup->Eof() && setup->FieldByName("AUTHREQUIRED").AsString() == "T");
    edtTimeout->SetText(setup->Eof() || setup->FieldByName("EMAILTIMEOUT").IsNull()
                            ? ""
                            : setup->FieldByName("EMAILTIMEOUT").AsString());
    // No login is taken from SETUP, so if its defaults ask for SMTP with authentication, the user
    // must type both before the settings pass validation.
    edtUserName->SetText("");
    edtPassword->SetText("");
    option = setup->Eof() ? "" : setup->FieldByName("EXTEMAIL").AsString();
  }
  // Only "1" means legacy; an empty or other value selects SMTP, and the next line keeps the two
  // buttons opposite.
  rbLegacy->SetChecked(base::Trim(option) == "1");
  rbSmtp->SetChecked(!rbLegacy->Checked());
  auto user = core::OpenRoutineQuery("select FIRSTNAME, LASTNAME from UNAMES where USERNAME = :USERNAME",
                                     {{"USERNAME", userName}});
  lblUser->SetCaption(base::Trim(userName) + (user->Eof() ? std::string()
                                                        : " - " + user->FieldByName("FIRSTNAME").AsString() + " " +
                                                              user->FieldByName("LASTNAME").AsString()));
  loading_ = false;
  // Defaults of a user without a mailbox are written when the page is left; closing them loses nothing typed.
  Changed = !found;
  typed_ = false;
  UpdateOptionFields();
}

// Only visibility and the description change. Hidden boxes keep their text, and SaveSettings still
// writes it, so switching to legacy and back loses nothing.
void TfrmEmailUserSetup::UpdateOptionFields() {
  const bool smtp = !rbLegacy->Checked();
  for (ui::TControl* control : std::initializer_list<ui::TControl*>{
           lblServer, edtServer, lblPort, edtPort, chkAuthentication, chkSecure, lblTimeout, edtTimeout, lblSeconds,
           lblNote})
    control->SetVisible(smtp);
  // The login needs both SMTP and authentication: legacy hides it even while the authentication
  // box stays ticked.
  const bool credentials = smtp && chkAuthentication->Checked();
  for (ui::TControl* control : std::initializer_list<ui::TControl*>{lblUserName, edtUserName, lblPassword, edtPassword})
    control->SetVisible(credentials);
  lblDescription->SetCaption(smtp ? SmtpText : LegacyText);
}

void TfrmEmailUserSetup::edtPortKeyPress(char32_t& key) {
  // Digits, backspace (8) and Enter pass; another key is zeroed so that the box does not receive
  // it.
  if ((key >= U'0' && key <= U'9') || key == 8 || key == U'\r') return;
  key = 0;
  ui::MessageDlg("A number is required - no decimals, and non-negative.", ui::TMsgDlgType::mtWarning, ui::mbOK);
}

// Gathers the messages before showing them, so the user sees all gaps at once. Legacy needs just
// the address; SMTP also needs server and port, plus user name and password if authentication is
// ticked. Text of spaces counts as blank. Example: SMTP without authentication, with an address
// but no server or port, gives two messages.
bool TfrmEmailUserSetup::ValidateSettings() {
  std::vector<std::string> messages;
  if (base::Trim(edtAddress->Text()).empty()) messages.push_back("Reply-To Email Address cannot be blank.");
  if (!rbLegacy->Checked()) {
    if (base::Trim(edtServer->Text()).empty()) messages.push_back("Outgoing Mail Server (SMTP) cannot be blank.");
    if (base::Trim(edtPort->Text()).empty()) messages.push_back("Port cannot be blank.");
    if (chkAuthentication->Checked()) {
      if (base::Trim(edtUserName->Text()).empty()) messages.push_back("User Name cannot be blank.");
      if (base::Trim(edtPassword->Text()).empty()) messages.push_back("Password cannot be blank.");
    }
  }
  if (messages.empty()) return true;
  std::string text;
  for (const std::string& message : messages) text += (text.empty() ? "" : "\r") + message;
  ui::MessageDlg("User email setup is incorrect:\r\r" + text + "\r\rThese email settings cannot be saved.",
                 ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

// Returns true at once when nothing changed, without validating. After a failed write the flags
// stay as they were, so a later call tries again.
bool TfrmEmailUserSetup::SaveSettings() {
  if (!Changed) return true;
  if (!ValidateSettings()) return false;
  core::BeginQueryTransaction();
  try {
    WriteMailbox(userName_,
                 {{"MAILADDRESS", core::SqlStr(edtAddress->Text())},
                  {"SMTPHOST", core::SqlStr(edtServer->Text())},
                  {"SMTPPORT", core::SqlInt(base::StrToIntDef(base::Trim(edtPort->Text()), 0))},
                  {"SMTPUNAME", core::SqlStr(edtUserName->Text())},
                  {"SMTPPSWORD", core::SqlStr(CipherText(edtPassword->Text(), MailKey(userName_), true))},
                  {"SECURE", core::SqlStr(chkSecure->Checked() ? "T" : "F")},
                  {"TIMEOUT", core::SqlInt(base::StrToIntDef(base::Trim(edtTimeout->Text()), 0))},
                  {"STYLE", core::SqlInt(chkAuthentication->Checked() ? 1 : 0)}});
    WriteUserMailOption(userNumber_, rbLegacy->Checked());
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    // Rolled back before the box appears, so the transaction is not held open while the user
    // reads.
    core::RollbackQueryTransaction();
    core::ShowErrorBox(std::string("An unexpected error occurred during posting of the user email settings.\rAny "
                                   "changes to email settings will not be saved.\r\r") +
                       e.what());
    return false;
  }
  Changed = false;
  typed_ = false;
  return true;
}

void TfrmEmailUserSetup::btnSaveClick() {
  // SaveSettings skips validation when nothing changed, so the settings are checked here first;
  // otherwise an incomplete stored row would close as if it were fine. When this check fails
  // SaveSettings is not reached, so the warning shows once.
  if (!ValidateSettings() || !SaveSettings()) return;
  SetModalResult(ui::mrOk);
}

void TfrmEmailUserSetup::btnCloseClick() {
  // Asks on typed_, not Changed: defaults loaded for a user without a mailbox set Changed but may
  // be dropped without a question.
  if (typed_ && ui::MessageDlg("Changes were made.  Abandon the changes?", ui::TMsgDlgType::mtConfirmation,
                                ui::mbYesNo) != ui::mrYes)
    return;
  SetModalResult(ui::mrCancel);
}

// Counts the user's rows, then inserts or updates. The literals go into the SQL text unaltered, so
// the caller must prepare them, as SaveSettings does with SqlStr and SqlInt. The list must not be
// empty, or an update would have no assignment. Example: SECURE with 'T' adds ", SECURE" and ",
// 'T'" to the insert, or gives "set SECURE = 'T'" in the update. It starts no transaction itself.
void WriteMailbox(const std::string& userName, const std::vector<std::pair<std::string, std::string>>& columns) {
  const std::string name = core::SqlStr(userName);
  std::string names, values, assignments;
  for (const auto& [column, literal] : columns) {
    names += ", " + column;
    values += ", " + literal;
    assignments += (assignments.empty() ? "" : ", ") + column + " = " + literal;
  }
  if (core::RoutineFirstFloat("Select count(*) from MAILBOXES where  USERNAMES = " + name) == 0)
    core::ExecRoutineSql("insert into MAILBOXES(USERNAMES" + names + ") values( " + name + values + ")");
  else
    core::ExecRoutineSql("update MAILBOXES set " + assignments + " where USERNAMES = " + name);
}

// Inserts or updates like WriteMailbox. An update touches only EXTEMAIL and leaves the user's
// other USETUP columns alone.
void WriteUserMailOption(double userNumber, bool legacy) {
  const std::string number = core::SqlFloat(userNumber), option = legacy ? "1" : "0";
  if (core::RoutineFirstFloat("Select count(*) from USETUP where USET_UNAM_UNIQNO = " + number) == 0)
    core::ExecRoutineSql("insert into USETUP(USET_UNAM_UNIQNO, EXTEMAIL) values( " + number + ", " + option + ")");
  else
    core::ExecRoutineSql("update USETUP set EXTEMAIL = " + option + " where USET_UNAM_UNIQNO = " + number);
}

// Takes over the box's OnExit handler. Text that is no number, blank included, stays as typed.
// Examples: 0 becomes 1, 450 becomes 300, 45 stays. The text is set only when the value moved, so
// leaving the box with a figure in range does not mark the form as changed.
void KeepTimeoutInRange(ui::TCustomEdit* edit) {
  edit->OnExit = [edit](ui::TComponent*) {
    int32_t seconds = 0;
    if (!base::TryStrToInt(base::Trim(edit->Text()), seconds)) return;
    const int32_t kept = std::clamp<int32_t>(seconds, 1, 300);
    if (kept != seconds) edit->SetText(std::to_string(kept));
  };
}

ui::TModalResult ShowEmailSettings(double userNumber) {
  ui::TOwned<TfrmEmailUserSetup> form(ui::Create<TfrmEmailUserSetup>(&ui::Application()));
  const std::string userName = TLoginUtils::GetUserNameByID(userNumber);
  form->SetCaption("User Email Settings for " + base::Trim(userName));
  // Must come before ShowModal, which does not return until the window is closed.
  form->LoadSettings(userName);
  return form->ShowModal();
}

// The form is built once and kept in holder, which must start as null; the panel is its owner.
// Each call reloads the settings and overwrites unsaved input, so the caller must run SaveSettings
// before switching users: with both buttons hidden, nothing here saves by itself.
TfrmEmailUserSetup* EmbedEmailSettings(TfrmEmailUserSetup*& holder, ui::TWinControl* panel, double userNumber) {
  if (!holder) {
    holder = ui::Create<TfrmEmailUserSetup>(panel);
    holder->SetBorderStyle(ui::TFormBorderStyle::bsNone);
    holder->SetParent(panel);
    holder->SetAlign(ui::TAlign::alClient);
    holder->btnSave->SetVisible(false);
    holder->btnClose->SetVisible(false);
    holder->Show();
  }
  holder->LoadSettings(TLoginUtils::GetUserNameByID(userNumber));
  return holder;
}

}  // namespace shell
