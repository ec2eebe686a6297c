/*
 * Builds and runs one modal dialog that serves both the login and the change of a password. Both
 * public entries go through Execute, which creates the dialog, sets mode and default name, calls
 * PrepareControls, shows it and frees it. The constructor lays out the login form and
 * PrepareControls reshapes it for a password change, where edtUN holds the current password, edtPW
 * the new one and edtVP its repetition. Enter leads from field to field and ends in mrOk, as the
 * OK button does.
 */
#include "areas/shell/startup/logon_dialog.h"

#include "areas/shell/mainwin/place_control.h"
#include "areas/shell/startup/shell_globals.h"
#include "platform/base/strings.h"
#include "platform/os/program.h"

namespace shell {

namespace {

constexpr char32_t kEnter = U'\r';
const char* const PasswordChangeFailedText =
    "There is an error either with your Old Password or the New and Confirm Password didn`t match - Please re-enter";

}  // namespace

TdlgLogon::TdlgLogon(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("dlgLogon");
  SetCaption("Log in to Vyx");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetColor(ui::clWhite);
  SetClientWidth(440);
  SetClientHeight(200);
  KeyPreview = true;

  imgLogon = PlaceControl<ui::TImage>(this, this, "imgLogon", 8, 8, 120, 184);
  imgLogon->Stretch = true;
  const std::string picture = os::ProgramFolderFile("Logon.jpg");
  if (os::FileExists(picture)) {
    try {
      imgLogon->LoadFromFile(picture);
    } catch (const std::exception&) {
      // The dialog works without its picture.
    }
  }
  // Tests the picture and not the file, so a missing file and a load that failed with nothing
  // loaded both lead here.
  if (imgLogon->Picture().Empty()) {
    // Without the installation's own picture the left side would stand empty: a person's figure of the icon
    // theme, at its own proportions, takes its place.
    imgLogon->SetPicture(ui::TPicture::ThemeIcon("avatar-default", 96));
    imgLogon->Stretch = false;
    imgLogon->Center = true;
  }

  pnlTitle = PlaceControl<ui::TPanel>(this, this, "pnlTitle", 136, 8, 296, 33);
  pnlTitle->SetCaption("Log in to Vyx");
  pnlTitle->SetColor(ui::clWhite);
  pnlTitle->BevelOuter = ui::TBevelCut::bvNone;
  pnlTitle->SetFontStyle(ui::fsBold);

  lblUN = PlaceControl<ui::TLabel>(this, this, "lblUN", 160, 60, 100, 17);
  lblUN->SetCaption("User Name");
  lblPW = PlaceControl<ui::TLabel>(this, this, "lblPW", 160, 92, 100, 17);
  lblPW->SetCaption("Password");
  lblVP = PlaceControl<ui::TLabel>(this, this, "lblVP", 140, 124, 110, 17);
  lblVP->SetCaption("Confirm Password");
  lblVP->SetVisible(false);

  edtUN = PlaceControl<ui::TEdit>(this, this, "edtUN", 280, 56, 150, 23);
  edtPW = PlaceControl<ui::TEdit>(this, this, "edtPW", 280, 88, 150, 23);
  edtVP = PlaceControl<ui::TEdit>(this, this, "edtVP", 260, 120, 170, 23);
  edtPW->SetPasswordChar(U'*');
  edtVP->SetPasswordChar(U'*');
  edtVP->SetVisible(false);
  int order = 0;
  // The counter runs on into the buttons: the fields get 0 to 2, OK 3 and Cancel 4. Capitals in
  // the fields agree with LoginPasswordText.
  for (ui::TEdit* edit : {edtUN, edtPW, edtVP}) {
    edit->SetCharCase(ui::TEditCharCase::ecUpperCase);
    edit->SetTabOrder(order++);
  }
  edtUN->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtUNKeyPress(key); };
  edtPW->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtPWKeyPress(key); };
  edtVP->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtVPKeyPress(key); };

  bbnOK = PlaceControl<ui::TButton>(this, this, "bbnOK", 268, 160, 75, 27);
  bbnOK->SetCaption("&OK");
  bbnOK->SetModalResult(ui::mrOk);
  bbnOK->SetTabOrder(order++);
  bbnCancel = PlaceControl<ui::TButton>(this, this, "bbnCancel", 355, 160, 75, 27);
  bbnCancel->SetCaption("&Cancel");
  bbnCancel->SetModalResult(ui::mrCancel);
  bbnCancel->SetCancel(true);
  bbnCancel->SetTabOrder(order++);
  bbnCancel->OnClick = [this](ui::TComponent*) { bbnCancelClick(); };
}

void TdlgLogon::SetMode(TMode mode) { mode_ = mode; }

// Needs the mode and the default name set before. The login branch does not undo the changes made
// below, so a dialog once prepared for a password change cannot serve as a login.
void TdlgLogon::PrepareControls() {
  if (mode_ == TMode::Login) {
    edtUN->SetText(base::UpperCase(defaultUserName_));
    edtPW->Clear();
    // With a name already filled in, typing starts at the password.
    SetActiveControl(edtUN->Text().empty() ? edtUN : edtPW);
    return;
  }
  SetCaption("Change Password");
  pnlTitle->SetCaption("Change Password");
  lblVP->SetVisible(true);
  edtVP->SetVisible(true);
  edtVP->Clear();
  lblUN->SetCaption("Current Password");
  lblPW->SetCaption("New Password");
  lblUN->SetLeft(lblVP->Left());
  lblPW->SetLeft(lblVP->Left());
  // The upper boxes take the confirm box's place and width: left 280 and width 150 become 260 and
  // 170, so the right edge stays at 430.
  edtUN->SetBounds(edtVP->Left(), edtUN->Top(), edtVP->Width(), edtUN->Height());
  edtPW->SetBounds(edtVP->Left(), edtPW->Top(), edtVP->Width(), edtPW->Height());
  // This box now takes a password, so it is masked like the other two.
  edtUN->SetPasswordChar(U'*');
  edtUN->Clear();
  edtPW->Clear();
  SetActiveControl(edtUN);
}

void TdlgLogon::edtUNKeyPress(char32_t& key) {
  if (key != kEnter) return;
  // The key comes by reference; zeroing it marks Enter as used up.
  key = 0;
  // A login needs a name before Enter moves on. An empty current password may pass and is left to
  // `accept`.
  if (mode_ == TMode::ChangePassword || !edtUN->Text().empty()) edtPW->SetFocus();
}

void TdlgLogon::edtPWKeyPress(char32_t& key) {
  if (key != kEnter) return;
  key = 0;
  if (mode_ == TMode::Login)
    SetModalResult(ui::mrOk);
  else
    edtVP->SetFocus();
}

void TdlgLogon::edtVPKeyPress(char32_t& key) {
  if (key != kEnter) return;
  key = 0;
  SetModalResult(ui::mrOk);
}

void TdlgLogon::bbnCancelClick() {
  // Only a cancelled login sets the program-wide flag; giving up a password change leaves it
  // alone.
  if (mode_ == TMode::Login) LoginCancelled = true;
}

// Sets OK without any check, so it is for a dialog being confirmed. Password and Confirm are not
// compared here; `accept` receives both.
TLogonRec TdlgLogon::Entries() const {
  TLogonRec rec;
  rec.OK = true;
  rec.UserName = edtUN->Text();
  rec.Password = edtPW->Text();
  rec.Confirm = edtVP->Text();
  return rec;
}

TLogonRec TdlgLogon::Execute(TMode mode, const std::string& defaultUserName,
                             const std::function<bool(const TLogonRec&)>& accept) {
  TdlgLogon* dialog = CreateSingleInstance<TdlgLogon>();
  TLogonRec rec;
  try {
    dialog->SetMode(mode);
    dialog->SetDefaultUserName(defaultUserName);
    dialog->PrepareControls();
    // Without `accept` no handler is set and the first OK closes the dialog. The reference to
    // `accept` stays valid because ShowModal runs within this call.
    if (accept)
      dialog->OnCloseQuery = [dialog, &accept](ui::TComponent*, bool& canClose) {
        // Cancelling closes without asking `accept`; entries it takes close the dialog too.
        if (dialog->ModalResult() != ui::mrOk || accept(dialog->Entries())) return;
        ui::MessageDlg(PasswordChangeFailedText, ui::TMsgDlgType::mtError, ui::mbOK);
        canClose = false;
        dialog->edtUN->SetFocus();
        dialog->edtUN->SelectAll();
      };
    // The entries must be read before Free. After a cancel, rec keeps its default OK of false.
    if (dialog->ShowModal() == ui::mrOk) rec = dialog->Entries();
  } catch (...) {
    // An exception, such as one from `accept`, must not leave the dialog behind.
    dialog->Free();
    throw;
  }
  dialog->Free();
  return rec;
}

// No `accept` is passed, so checking the name and password is up to the caller.
TLogonRec TdlgLogon::ExecuteLogon(const std::string& defaultUserName) { return Execute(TMode::Login, defaultUserName); }
TLogonRec TdlgLogon::ExecuteChangePassword(const std::function<bool(const TLogonRec&)>& accept) {
  return Execute(TMode::ChangePassword, {}, accept);
}

}  // namespace shell
