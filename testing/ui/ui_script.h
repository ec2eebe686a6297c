#pragma once
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"

namespace testing_support {

// Raised (after the test is marked failed) when code under test shows a dialog or modal form nobody
// expected. Not a base::Exception, so screens that catch their own errors do not swallow it.
class EUnexpectedUi : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class TDialogKind { Message, ShowMessage, Input, OpenFile, SaveFile, Folder, Color, PrinterSetup, Font, Link, Print };

// One dialog as it was shown.
struct TShownDialog {
  TDialogKind Kind = TDialogKind::Message;
  ui::TMsgDlgType Type = ui::TMsgDlgType::mtInformation;
  std::string Caption, Text;
  ui::TMsgDlgButtons Buttons = 0;
  ui::TMsgDlgBtn DefaultButton = ui::mbOK;
};

// Dialogs answered from a script: the test states what it expects ("a confirmation containing 'exit'
// is answered Yes"); an expectation is used once unless marked Always(); a dialog that matches none fails
// the test with its text. Every dialog shown is recorded. Installs itself for its lifetime.
class TScriptedDialogs : public ui::IDialogs {
 public:
  class Expectation {
   public:
    Expectation& Always() { repeat_ = true; return *this; }  // answers every matching dialog
    Expectation& Times(int n) { count_ = n; return *this; }

   private:
    friend class TScriptedDialogs;
    TDialogKind kind_ = TDialogKind::Message;
    bool anyType_ = true;
    ui::TMsgDlgType type_ = ui::TMsgDlgType::mtInformation;
    std::string containing_;
    ui::TModalResult answer_ = ui::mrOk;
    bool accept_ = true;
    std::string value_;
    std::vector<std::string> files_;
    ui::TColor color_ = ui::clBlack;
    ui::TFont font_;
    ui::TLinkRequest link_;
    ui::TPrintRequest print_;
    bool repeat_ = false;
    int count_ = 1, used_ = 0;
  };

  TScriptedDialogs();
  ~TScriptedDialogs() override;  // an expectation never used fails the test
  TScriptedDialogs(const TScriptedDialogs&) = delete;
  TScriptedDialogs& operator=(const TScriptedDialogs&) = delete;

  // A message dialog of the type whose text contains `containing` (without regard to case) is answered.
  Expectation& Expect(ui::TMsgDlgType type, const std::string& containing, ui::TModalResult answer);
  Expectation& ExpectAny(const std::string& containing, ui::TModalResult answer);  // any type
  Expectation& ExpectShowMessage(const std::string& containing);
  Expectation& ExpectInput(const std::string& promptContaining, const std::string& value, bool ok = true);
  Expectation& ExpectOpenFile(const std::vector<std::string>& files, bool ok = true);
  Expectation& ExpectSaveFile(const std::string& file, bool ok = true);
  Expectation& ExpectFolder(const std::string& folder, bool ok = true);
  Expectation& ExpectColor(ui::TColor color, bool ok = true);
  Expectation& ExpectPrinterSetup(bool ok = true);
  // The font dialog answers with the font; the link dialog with the address and text.
  Expectation& ExpectFont(const ui::TFont& font, bool ok = true);
  Expectation& ExpectLink(const std::string& address, const std::string& text, bool ok = true);
  // The print dialog answers with pages from..to (page numbers, or every page) in that many copies.
  Expectation& ExpectPrint(int fromPage, int toPage, int copies, bool pageNumbers = true, bool ok = true);

  const std::vector<TShownDialog>& Shown() const { return shown_; }
  std::vector<std::string> Texts() const;
  bool WasShown(const std::string& containing) const;
  void Verify();  // fails the test for each expectation not used up; called by the destructor
  // Last input-query password flag and file-dialog request, for tests that check how a dialog was asked.
  bool LastInputWasPassword() const { return lastPassword_; }
  const ui::TFileDialogRequest& LastFileRequest() const { return lastFile_; }
  // What the last folder, font and link dialogs were opened on.
  const std::string& LastFolderRoot() const { return lastRoot_; }
  const ui::TFont& LastFontAsked() const { return lastFont_; }
  const ui::TLinkRequest& LastLinkAsked() const { return lastLink_; }
  const ui::TPrintRequest& LastPrintAsked() const { return lastPrint_; }

  ui::TModalResult MessageDlg(const ui::TMessageRequest& request) override;
  void ShowMessage(const std::string& text) override;
  bool InputQuery(const std::string& caption, const std::string& prompt, std::string& value, bool password) override;
  bool FileDialog(ui::TFileDialogRequest& request) override;
  bool SelectFolder(const std::string& caption, std::string& folder) override;
  bool SelectColor(ui::TColor& color) override;
  bool PrinterSetup(ui::TPrinterSettings& settings) override;
  bool SelectFolderIn(const std::string& caption, const std::string& root, std::string& folder) override;
  bool SelectFont(ui::TFont& font) override;
  bool EditLink(ui::TLinkRequest& link) override;
  bool PrintDialog(ui::TPrintRequest& request) override;

 private:
  Expectation* Match(const TShownDialog& shown);
  [[noreturn]] void Unexpected(const TShownDialog& shown);
  Expectation& Add(Expectation e);
  std::vector<std::unique_ptr<Expectation>> expected_;
  std::vector<TShownDialog> shown_;
  ui::IDialogs* previous_;
  bool lastPassword_ = false;
  ui::TFileDialogRequest lastFile_;
  std::string lastRoot_;
  ui::TFont lastFont_;
  ui::TLinkRequest lastLink_;
  ui::TPrintRequest lastPrint_;
  bool verified_ = false;
};

// Answers the modal forms that code under test opens: a handler registered for a form class sets
// values, presses buttons or sets the modal result. A modal form with no handler fails the test.
// Installs itself as the application's modal runner for its lifetime.
class TModalScript {
 public:
  TModalScript();
  ~TModalScript();
  TModalScript(const TModalScript&) = delete;
  TModalScript& operator=(const TModalScript&) = delete;

  template <class F>
  void On(std::function<void(F&)> handler) {
    handlers_.push_back([handler](ui::TForm& form) {
      if (auto* f = dynamic_cast<F*>(&form)) {
        handler(*f);
        return true;
      }
      return false;
    });
  }
  // By class name (as TComponent::ClassName gives it).
  void OnClass(const std::string& className, std::function<void(ui::TForm&)> handler);
  // Forms shown modally, by class name, in order.
  const std::vector<std::string>& Shown() const { return shown_; }

 private:
  void Run(ui::TForm& form);
  std::vector<std::function<bool(ui::TForm&)>> handlers_;
  std::vector<std::string> shown_;
  std::function<void(ui::TForm&)> previous_;
};

// A clock the test steps: Advance moves the time, runs the timers due and the idle processing.
class TTestClock : public ui::IClock {
 public:
  explicit TTestClock(base::TDateTime start = base::TDateTime(45000.0));  // installs itself
  ~TTestClock() override;
  TTestClock(const TTestClock&) = delete;
  TTestClock& operator=(const TTestClock&) = delete;

  base::TDateTime Now() override;
  int64_t TickCount() override { return ticks_; }
  void Advance(int64_t ms);
  void Set(base::TDateTime now) { now_ = now; }
  static void Idle() { ui::Application().Idle(); }

 private:
  base::TDateTime now_;
  int64_t ticks_ = 0;
  ui::IClock* previous_;
};

// Runs the work queued for the user-interface thread, as an event loop would, until `until` holds or half a
// minute has passed: for work that other threads hand back to it. Whether `until` holds at the end.
bool ProcessMessagesUntil(const std::function<bool()>& until);

}  // namespace testing_support
