#include "platform/ui/model/dialogs.h"

namespace ui {

// Expects exactly one button flag; zero or a combination of flags matches no case and gives
// mrNone.
TModalResult ButtonResult(TMsgDlgBtn button) {
  switch (button) {
    case mbYes: return mrYes;
    case mbNo: return mrNo;
    case mbOK: return mrOk;
    case mbCancel: return mrCancel;
    case mbAbort: return mrAbort;
    case mbRetry: return mrRetry;
    case mbIgnore: return mrIgnore;
    case mbAll: return mrAll;
    case mbNoToAll: return mrNoToAll;
    case mbYesToAll: return mrYesToAll;
    case mbClose: return mrClose;
    default: return mrNone;
  }
}

const char* MsgDlgTypeName(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return "Warning";
    case TMsgDlgType::mtError: return "Error";
    case TMsgDlgType::mtInformation: return "Information";
    case TMsgDlgType::mtConfirmation: return "Confirm";
    default: return "";
  }
}

namespace {

class TRefusingDialogs : public IDialogs {
  // Being noreturn lets the overrides below that return a value end without a return statement.
  // The text passed in ends up in the exception message, which shows which dialog was asked for.
  [[noreturn]] static void Refuse(const std::string& what) {
    throw EInvalidOperation("A dialog was raised with no dialog service installed: " + what);
  }

 public:
  TModalResult MessageDlg(const TMessageRequest& r) override { Refuse(r.Text); }
  void ShowMessage(const std::string& text) override { Refuse(text); }
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string&, bool) override {
    Refuse(caption + ": " + prompt);
  }
  bool FileDialog(TFileDialogRequest& r) override { Refuse(r.Save ? "save file " + r.Title : "open file " + r.Title); }
  bool SelectFolder(const std::string& caption, std::string&) override { Refuse("folder " + caption); }
  bool SelectColor(TColor&) override { Refuse("colour"); }
  bool PrinterSetup(TPrinterSettings&) override { Refuse("printer set-up"); }
  bool SelectFolderIn(const std::string& caption, const std::string&, std::string&) override {
    Refuse("folder " + caption);
  }
  bool SelectFont(TFont&) override { Refuse("font"); }
  bool EditLink(TLinkRequest&) override { Refuse("link"); }
};

TRefusingDialogs refusing;
// Null means no service is installed. The pointer is not owned: nothing here deletes it, so the
// installer must keep the object alive while it is in place.
IDialogs* installed = nullptr;

}  // namespace

IDialogs& Dialogs() { return installed ? *installed : refusing; }

// Returns the earlier service, or null, so a caller can put it back afterwards; passing null
// brings the refusing service back.
IDialogs* InstallDialogs(IDialogs* dialogs) {
  IDialogs* previous = installed;
  installed = dialogs;
  return previous;
}

// Tests bits from the lowest upwards, so a set with bits 4 and 8 yields the button valued 4. A set
// with no bit up to mbClose falls back to mbOK.
static TMsgDlgBtn FirstButton(TMsgDlgButtons buttons) {
  for (unsigned b = 1; b <= mbClose; b <<= 1)
    if (buttons & b) return static_cast<TMsgDlgBtn>(b);
  return mbOK;
}

TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, TMsgDlgBtn defaultButton) {
  return Dialogs().MessageDlg(MessageRequest(text, type, buttons, defaultButton));
}

TMessageRequest MessageRequest(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                               TMsgDlgBtn defaultButton) {
  TMessageRequest r;
  r.Text = text;
  r.Type = type;
  r.Buttons = buttons;
  // The toolkit's default: OK, else Yes, else the first button there is.
  r.DefaultButton = defaultButton ? defaultButton
                    : (buttons & mbOK) ? mbOK
                    : (buttons & mbYes) ? mbYes
                                        : FirstButton(buttons);
  r.Caption = MsgDlgTypeName(type);
  return r;
}

void ShowMessage(const std::string& text) { Dialogs().ShowMessage(text); }
void WarningBox(const std::string& text) { MessageDlg(text, TMsgDlgType::mtWarning, mbOK); }
void ErrorBox(const std::string& text) { MessageDlg(text, TMsgDlgType::mtError, mbOK); }
void InformationBox(const std::string& text) { MessageDlg(text, TMsgDlgType::mtInformation, mbOK); }

bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool password) {
  return Dialogs().InputQuery(caption, prompt, value, password);
}

std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue) {
  std::string value = defaultValue;
  // The service edits a copy, so a cancelled query returns the default even if the copy was
  // changed.
  return Dialogs().InputQuery(caption, prompt, value, false) ? value : defaultValue;
}

bool TOpenDialog::Execute() {
  TFileDialogRequest r;
  r.Save = save_;
  r.Title = Title;
  r.Filter = Filter;
  r.FilterIndex = FilterIndex;
  r.DefaultExt = DefaultExt;
  r.InitialDir = InitialDir;
  r.FileName = FileName;
  r.MultiSelect = MultiSelect;
  r.OverwritePrompt = OverwritePrompt;
  r.FileMustExist = FileMustExist;
  // Cancelling leaves every field of the dialog as it was before the call.
  if (!Dialogs().FileDialog(r)) return false;
  Files = r.Files;
  // A service may fill in only FileName; it then becomes the single entry of Files. With Files
  // holding "a" and "b", the next line sets FileName to "a".
  if (Files.empty() && !r.FileName.empty()) Files.push_back(r.FileName);
  FileName = Files.empty() ? r.FileName : Files.front();
  FilterIndex = r.FilterIndex;
  return true;
}

std::string TClipboard::AsText() const { return backend_ ? backend_->GetText() : text_; }

// With a backend in place text_ is left untouched, so removing the backend brings back the text
// stored before it.
void TClipboard::SetAsText(const std::string& text) {
  if (backend_) backend_->SetText(text);
  else text_ = text;
}

IClipboardBackend* TClipboard::InstallBackend(IClipboardBackend* backend) {
  IClipboardBackend* previous = backend_;
  backend_ = backend;
  return previous;
}

// Created on the first call and shared by all callers, so a backend installed through it affects
// each of them.
TClipboard& Clipboard() {
  static TClipboard clipboard;
  return clipboard;
}

}  // namespace ui
