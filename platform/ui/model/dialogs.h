#pragma once
#include <string>
#include <vector>

#include "platform/ui/model/component.h"
#include "platform/ui/model/control.h"
#include "platform/ui/model/form.h"

namespace ui {

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned {
  mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8, mbAbort = 16, mbRetry = 32, mbIgnore = 64, mbAll = 128,
  mbNoToAll = 256, mbYesToAll = 512, mbHelp = 1024, mbClose = 2048
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNo = mbYes | mbNo, mbYesNoCancel = mbYes | mbNo | mbCancel,
                         mbOKCancel = mbOK | mbCancel, mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

TModalResult ButtonResult(TMsgDlgBtn button);
const char* MsgDlgTypeName(TMsgDlgType type);  // "Warning", "Error", "Information", "Confirm", ""

struct TMessageRequest {
  std::string Caption;  // empty: the type's caption
  std::string Text;
  TMsgDlgType Type = TMsgDlgType::mtInformation;
  TMsgDlgButtons Buttons = mbOK;
  TMsgDlgBtn DefaultButton = mbOK;
  // Centred in the main window's work area rather than over the active window.
  bool CenterOnMainWorkArea = false;
};

struct TFileDialogRequest {
  bool Save = false;
  std::string Title;
  std::string Filter;  // "Text files (*.txt)|*.txt|All files|*.*"
  int FilterIndex = 1;
  std::string DefaultExt;
  std::string InitialDir;
  std::string FileName;
  bool MultiSelect = false, OverwritePrompt = false, FileMustExist = false;
  // Filled when the user chose.
  std::vector<std::string> Files;
};

// A link to insert: its address and the text that shows it.
struct TLinkRequest {
  std::string Address, Text;
};

struct TPrinterSettings {
  std::string PrinterName;
  bool Landscape = false;
  int Copies = 1;
  bool Collation = true;             // copies one whole set after another
  std::string BinName = "Default";   // the paper source; "Default" leaves it to the printer
  std::string PaperName = "Letter";
};

// The print dialog of a document of pages: the printer and copies, and which pages. The pages there are
// (MinPage..MaxPage) and the range offered come in; the choice comes back in the same fields.
struct TPrintRequest {
  TPrinterSettings Printer;
  int MinPage = 1, MaxPage = 1;
  int FromPage = 1, ToPage = 1;
  bool PageNumbers = false;  // the range FromPage..ToPage is chosen, else every page
};

// Every dialog a screen can raise. The Qt renderer installs its implementation; tests install the
// scripted one; screens never talk to a toolkit for these.
class IDialogs {
 public:
  virtual ~IDialogs() = default;
  virtual TModalResult MessageDlg(const TMessageRequest& request) = 0;
  virtual void ShowMessage(const std::string& text) = 0;
  virtual bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                          bool password) = 0;
  virtual bool FileDialog(TFileDialogRequest& request) = 0;  // open or save
  virtual bool SelectFolder(const std::string& caption, std::string& folder) = 0;
  virtual bool SelectColor(TColor& color) = 0;
  virtual bool PrinterSetup(TPrinterSettings& settings) = 0;
  // A folder at or below the root folder (the picker does not browse above it); the default asks as
  // SelectFolder does.
  virtual bool SelectFolderIn(const std::string& caption, const std::string& root, std::string& folder) {
    (void)root;
    return SelectFolder(caption, folder);
  }
  // The font dialog, opened on the font given; the link dialog (address and text). A service without them
  // answers as if the person cancelled.
  virtual bool SelectFont(TFont& font) {
    (void)font;
    return false;
  }
  virtual bool EditLink(TLinkRequest& link) {
    (void)link;
    return false;
  }
  virtual bool PrintDialog(TPrintRequest& request) {
    (void)request;
    return false;
  }
};

// The installed service. With none installed every dialog raises EInvalidOperation carrying its text,
// so that a headless run never waits for a person.
IDialogs& Dialogs();
// Installs a service (not owned) and returns the previous one (null for the built-in refusal).
IDialogs* InstallDialogs(IDialogs* dialogs);

// The toolkit's free functions, through the service.
TModalResult MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                        TMsgDlgBtn defaultButton = static_cast<TMsgDlgBtn>(0));
// The request MessageDlg makes of its arguments: the type's caption, and OK, else Yes, else the first button
// there is as the default when none is given.
TMessageRequest MessageRequest(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
                               TMsgDlgBtn defaultButton = static_cast<TMsgDlgBtn>(0));
void ShowMessage(const std::string& text);
// The one-button boxes screens show most: MessageDlg with OK alone.
void WarningBox(const std::string& text);
void ErrorBox(const std::string& text);
void InformationBox(const std::string& text);
bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool password = false);
std::string InputBox(const std::string& caption, const std::string& prompt, const std::string& defaultValue);

// Dialog components as screens place them; Execute goes through the service.
class TOpenDialog : public TComponent {
 public:
  using TComponent::TComponent;
  std::string Title, Filter, DefaultExt, InitialDir, FileName;
  int FilterIndex = 1;
  bool MultiSelect = false, FileMustExist = false, OverwritePrompt = false;
  std::vector<std::string> Files;
  virtual bool Execute();

 protected:
  bool save_ = false;
};

class TSaveDialog : public TOpenDialog {
 public:
  explicit TSaveDialog(TComponent* owner = nullptr) : TOpenDialog(owner) { save_ = true; }
};

class TFolderDialog : public TComponent {
 public:
  using TComponent::TComponent;
  std::string Caption, Folder;
  bool Execute() { return Dialogs().SelectFolder(Caption, Folder); }
};

class TColorDialog : public TComponent {
 public:
  using TComponent::TComponent;
  TColor Color = clBlack;
  bool Execute() { return Dialogs().SelectColor(Color); }
};

class TFontDialog : public TComponent {
 public:
  using TComponent::TComponent;
  TFont Font;
  bool Execute() { return Dialogs().SelectFont(Font); }
};

class TPrinterSetupDialog : public TComponent {
 public:
  using TComponent::TComponent;
  TPrinterSettings Settings;
  bool Execute() { return Dialogs().PrinterSetup(Settings); }
};

class TPrintDialog : public TComponent {
 public:
  using TComponent::TComponent;
  TPrintRequest Request;
  bool Execute() { return Dialogs().PrintDialog(Request); }
};

// The text on the clipboard; the renderer installs a backend that reaches the desktop's clipboard.
class IClipboardBackend {
 public:
  virtual ~IClipboardBackend() = default;
  virtual std::string GetText() = 0;
  virtual void SetText(const std::string& text) = 0;
};

class TClipboard {
 public:
  std::string AsText() const;
  void SetAsText(const std::string& text);
  bool HasText() const { return !AsText().empty(); }
  void Clear() { SetAsText(""); }
  IClipboardBackend* InstallBackend(IClipboardBackend* backend);

 private:
  IClipboardBackend* backend_ = nullptr;
  std::string text_;
};

TClipboard& Clipboard();

}  // namespace ui
