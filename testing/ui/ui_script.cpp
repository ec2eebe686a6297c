/*
 * Lets a test run screen code without a person: scripted objects take over the application's
 * dialogs service, modal runner and clock, and put the former one back when destroyed. Objects of
 * the same kind that overlap must therefore be destroyed in reverse order of creation. A dialog is
 * recorded, matched against the expectations and answered from the one that fits; a modal form
 * goes to the first handler that accepts it. Whatever nobody expected marks the test failed and
 * then throws, which unwinds the code that opened it.
 */
#include "testing/ui/ui_script.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/base/strings.h"

namespace testing_support {

namespace {

const char* KindName(TDialogKind kind) {
  switch (kind) {
    case TDialogKind::Message: return "message";
    case TDialogKind::ShowMessage: return "ShowMessage";
    case TDialogKind::Input: return "input query";
    case TDialogKind::OpenFile: return "open-file dialog";
    case TDialogKind::SaveFile: return "save-file dialog";
    case TDialogKind::Folder: return "folder dialog";
    case TDialogKind::Color: return "colour dialog";
    case TDialogKind::PrinterSetup: return "printer set-up";
    case TDialogKind::Font: return "font dialog";
    case TDialogKind::Link: return "link dialog";
    case TDialogKind::Print: return "print dialog";
  }
  // Reached only by a value outside the enumeration, as the switch covers each named kind.
  return "dialog";
}

// Builds the wording used in failure messages, such as ShowMessage: "Saved". Only message dialogs
// name their type, because the other kinds are all recorded as mtCustom.
std::string Describe(const TShownDialog& d) {
  std::string s = KindName(d.Kind);
  if (d.Kind == TDialogKind::Message) s += std::string(" (") + ui::MsgDlgTypeName(d.Type) + ")";
  return s + ": \"" + d.Text + "\"";
}

}  // namespace

// InstallDialogs hands back the service it replaces, which the destructor needs to restore.
TScriptedDialogs::TScriptedDialogs() : previous_(ui::InstallDialogs(this)) {}

TScriptedDialogs::~TScriptedDialogs() {
  ui::InstallDialogs(previous_);
  // Skipped when the test has called Verify itself, so that a missing dialog is not reported
  // twice.
  if (!verified_) Verify();
}

TScriptedDialogs::Expectation& TScriptedDialogs::Add(Expectation e) {
  // Each expectation has its own heap object, so the reference returned for chaining Times or
  // Always stays valid when the vector grows.
  expected_.push_back(std::make_unique<Expectation>(std::move(e)));
  return *expected_.back();
}

TScriptedDialogs::Expectation& TScriptedDialogs::Expect(ui::TMsgDlgType type, const std::string& containing,
                                                        ui::TModalResult answer) {
  Expectation e;
  e.kind_ = TDialogKind::Message;
  e.anyType_ = false;
  e.type_ = type;
  e.containing_ = containing;
  e.answer_ = answer;
  return Add(std::move(e));
}

// The kind keeps its default, Message, so this matches a MessageDlg of any type but not a
// ShowMessage.
TScriptedDialogs::Expectation& TScriptedDialogs::ExpectAny(const std::string& containing, ui::TModalResult answer) {
  Expectation e;
  e.containing_ = containing;
  e.answer_ = answer;
  return Add(std::move(e));
}

TScriptedDialogs::Expectation& TScriptedDialogs::ExpectShowMessage(const std::string& containing) {
  Expectation e;
  e.kind_ = TDialogKind::ShowMessage;
  e.containing_ = containing;
  return Add(std::move(e));
}

TScriptedDialogs::Expectation& TScriptedDialogs::ExpectInput(const std::string& promptContaining,
                                                             const std::string& value, bool ok) {
  Expectation e;
  e.kind_ = TDialogKind::Input;
  e.containing_ = promptContaining;
  e.value_ = value;
  e.accept_ = ok;
  return Add(std::move(e));
}

// No text is set, so this fits any open-file dialog, whatever its title or filter.
TScriptedDialogs::Expectation& TScriptedDialogs::ExpectOpenFile(const std::vector<std::string>& files, bool ok) {
  Expectation e;
  e.kind_ = TDialogKind::OpenFile;
  e.files_ = files;
  e.accept_ = ok;
  return Add(std::move(e));
}

TScriptedDialogs::Expectation& TScriptedDialogs::ExpectSaveFile(const std::string& file, bool ok) {
  Expectation e;
  e.kind_ = TDialogKind::SaveFile;
  e.files_ = {file};
  e.accept_ = ok;
  return Add(std::move(e));
}

// Serves SelectFolderIn as well, since that call is answered through SelectFolder.
TScriptedDialogs::Expectation& TScriptedDialogs::ExpectFolder(const std::string& folder, bool ok) {
  Expectation e;
  e.kind_ = TDialogKind::Folder;
  e.value_ = folder;
  e.accept_ = ok;
  return Add(std::move(e));
}

TScriptedDialogs::Expectation& TScriptedDialogs::ExpectColor(ui::TColor color, bool ok) {
  Expectation e;
  e.kind_ = TDialogKind::Color;
  e.color_ = color;
  e.accept_ = ok;
  return Add(std::move(e));
}

TScriptedDialogs::Expectation& TScriptedDialogs::ExpectFont(const ui::TFont& font, bool ok) {
  Expectation e;
  e.kind_ = TDialogKind::Font;
  e.font_ = font;
  e.accept_ = ok;
  return Add(std::move(e));
}

TScriptedDialogs::Expectation& TScriptedDialogs::ExpectLink(const std::string& address, const std::string& text,
                                                            bool ok) {
  Expectation e;
  e.kind_ = TDialogKind::Link;
  e.link_ = {address, text};
  e.accept_ = ok;
  return Add(std::move(e));
}

TScriptedDialogs::Expectation& TScriptedDialogs::ExpectPrint(int fromPage, int toPage, int copies, bool pageNumbers,
                                                             bool ok) {
  Expectation e;
  e.kind_ = TDialogKind::Print;
  e.print_.FromPage = fromPage;
  e.print_.ToPage = toPage;
  e.print_.Printer.Copies = copies;
  e.print_.PageNumbers = pageNumbers;
  e.accept_ = ok;
  return Add(std::move(e));
}

TScriptedDialogs::Expectation& TScriptedDialogs::ExpectPrinterSetup(bool ok) {
  Expectation e;
  e.kind_ = TDialogKind::PrinterSetup;
  e.accept_ = ok;
  return Add(std::move(e));
}

// Searches in the order the expectations were added and uses up the first that fits. With "exit"
// answered No and then "exit" answered Yes, the first such dialog gets No and the second Yes. One
// marked Always is never used up, so it hides later ones that fit the same dialogs.
TScriptedDialogs::Expectation* TScriptedDialogs::Match(const TShownDialog& shown) {
  for (auto& e : expected_) {
    if (!e->repeat_ && e->used_ >= e->count_) continue;
    if (e->kind_ != shown.Kind) continue;
    if (shown.Kind == TDialogKind::Message && !e->anyType_ && e->type_ != shown.Type) continue;
    // An empty text to look for accepts any dialog of the right kind and type.
    if (!e->containing_.empty() && !base::ContainsText(shown.Text, e->containing_)) continue;
    ++e->used_;
    return e.get();
  }
  return nullptr;
}

// The failure is recorded before the throw, so the test fails even if the code under test catches
// the exception. It never returns, which is why callers use the matched pointer afterwards without
// another check.
void TScriptedDialogs::Unexpected(const TShownDialog& shown) {
  std::string message = "Unexpected " + Describe(shown);
  ADD_FAILURE() << message;
  throw EUnexpectedUi(message);
}

std::vector<std::string> TScriptedDialogs::Texts() const {
  std::vector<std::string> out;
  for (const auto& d : shown_) out.push_back(d.Text);
  return out;
}

bool TScriptedDialogs::WasShown(const std::string& containing) const {
  for (const auto& d : shown_)
    if (base::ContainsText(d.Text, containing)) return true;
  return false;
}

// Expectations marked Always are exempt, even if no dialog met them. One with Times(3) that was
// used twice gives a single failure. After an early call the destructor checks nothing more, so
// call this only when the last dialog is over.
void TScriptedDialogs::Verify() {
  verified_ = true;
  for (auto& e : expected_)
    if (!e->repeat_ && e->used_ < e->count_)
      ADD_FAILURE() << "Expected " << KindName(e->kind_) << " containing \"" << e->containing_
                    << "\" was not shown";
}

ui::TModalResult TScriptedDialogs::MessageDlg(const ui::TMessageRequest& request) {
  TShownDialog d{TDialogKind::Message, request.Type, request.Caption, request.Text, request.Buttons,
                 request.DefaultButton};
  // Recorded before matching, so Shown and Texts include a dialog that turns out to be unexpected.
  shown_.push_back(d);
  Expectation* e = Match(d);
  if (!e) Unexpected(d);
  // An answer with no button of its own on the dialog is a mistake in the test's script.
  bool offered = false;
  // Walks the button flags bit by bit up to mbClose and looks for an offered button whose result
  // equals the scripted answer. Answering mrYes to a box with only OK and Cancel finds none and
  // fails below.
  for (unsigned b = 1; b <= ui::mbClose; b <<= 1)
    if ((request.Buttons & b) && ui::ButtonResult(static_cast<ui::TMsgDlgBtn>(b)) == e->answer_) offered = true;
  if (!offered) {
    std::string message = "The script answers " + std::to_string(e->answer_) + " to " + Describe(d) +
                          ", which has no such button";
    ADD_FAILURE() << message;
    throw EUnexpectedUi(message);
  }
  return e->answer_;
}

void TScriptedDialogs::ShowMessage(const std::string& text) {
  TShownDialog d{TDialogKind::ShowMessage, ui::TMsgDlgType::mtCustom, "", text, ui::mbOK, ui::mbOK};
  shown_.push_back(d);
  // There is no answer to hand back, so the match only has to exist.
  if (!Match(d)) Unexpected(d);
}

bool TScriptedDialogs::InputQuery(const std::string& caption, const std::string& prompt, std::string& value,
                                  bool password) {
  TShownDialog d{TDialogKind::Input, ui::TMsgDlgType::mtCustom, caption, prompt, ui::mbOKCancel, ui::mbOK};
  shown_.push_back(d);
  lastPassword_ = password;
  Expectation* e = Match(d);
  if (!e) Unexpected(d);
  // A declined query leaves the caller's value as it was, even if the script supplied one.
  if (e->accept_) value = e->value_;
  return e->accept_;
}

bool TScriptedDialogs::FileDialog(ui::TFileDialogRequest& request) {
  // The Save flag decides whether an open-file or a save-file expectation can match. Title and
  // filter are joined as the recorded text, so both appear in failure messages.
  TShownDialog d{request.Save ? TDialogKind::SaveFile : TDialogKind::OpenFile, ui::TMsgDlgType::mtCustom,
                 request.Title, request.Title + " " + request.Filter, ui::mbOKCancel, ui::mbOK};
  shown_.push_back(d);
  // Copied before the answer is written, so LastFileRequest shows what the screen asked for and
  // not the scripted files.
  lastFile_ = request;
  Expectation* e = Match(d);
  if (!e) Unexpected(d);
  if (!e->accept_) return false;
  request.Files = e->files_;
  // Callers may read either the list or the single name, so the first file goes into both. An
  // accepted answer with no files empties the list but keeps the former name.
  if (!e->files_.empty()) request.FileName = e->files_.front();
  return true;
}

bool TScriptedDialogs::SelectFolder(const std::string& caption, std::string& folder) {
  TShownDialog d{TDialogKind::Folder, ui::TMsgDlgType::mtCustom, caption, caption, ui::mbOKCancel, ui::mbOK};
  shown_.push_back(d);
  Expectation* e = Match(d);
  if (!e) Unexpected(d);
  if (e->accept_) folder = e->value_;
  return e->accept_;
}

// Answered as a folder dialog; the root is kept for the test, which scripts an answer inside it or not.
bool TScriptedDialogs::SelectFolderIn(const std::string& caption, const std::string& root, std::string& folder) {
  lastRoot_ = root;
  return SelectFolder(caption, folder);
}

bool TScriptedDialogs::SelectFont(ui::TFont& font) {
  // Taken before the font is overwritten, so the test can see which font the dialog was opened on.
  lastFont_ = font;
  TShownDialog d{TDialogKind::Font, ui::TMsgDlgType::mtCustom, "", "font", ui::mbOKCancel, ui::mbOK};
  shown_.push_back(d);
  Expectation* e = Match(d);
  if (!e) Unexpected(d);
  if (e->accept_) font = e->font_;
  return e->accept_;
}

bool TScriptedDialogs::EditLink(ui::TLinkRequest& link) {
  lastLink_ = link;
  TShownDialog d{TDialogKind::Link, ui::TMsgDlgType::mtCustom, "", "link", ui::mbOKCancel, ui::mbOK};
  shown_.push_back(d);
  Expectation* e = Match(d);
  if (!e) Unexpected(d);
  if (e->accept_) link = e->link_;
  return e->accept_;
}

bool TScriptedDialogs::SelectColor(ui::TColor& color) {
  TShownDialog d{TDialogKind::Color, ui::TMsgDlgType::mtCustom, "", "colour", ui::mbOKCancel, ui::mbOK};
  shown_.push_back(d);
  Expectation* e = Match(d);
  if (!e) Unexpected(d);
  if (e->accept_) color = e->color_;
  return e->accept_;
}

// The settings are left untouched; the script decides only whether the set-up was accepted.
bool TScriptedDialogs::PrinterSetup(ui::TPrinterSettings&) {
  TShownDialog d{TDialogKind::PrinterSetup, ui::TMsgDlgType::mtCustom, "", "printer set-up", ui::mbOKCancel, ui::mbOK};
  shown_.push_back(d);
  Expectation* e = Match(d);
  if (!e) Unexpected(d);
  return e->accept_;
}

bool TScriptedDialogs::PrintDialog(ui::TPrintRequest& request) {
  lastPrint_ = request;
  TShownDialog d{TDialogKind::Print, ui::TMsgDlgType::mtCustom, "", "print", ui::mbOKCancel, ui::mbOK};
  shown_.push_back(d);
  Expectation* e = Match(d);
  if (!e) Unexpected(d);
  // Only the page range, the page-numbers choice and the copies come from the script; everything
  // else in the request keeps the caller's values.
  if (e->accept_) {
    request.FromPage = e->print_.FromPage;
    request.ToPage = e->print_.ToPage;
    request.PageNumbers = e->print_.PageNumbers;
    request.Printer.Copies = e->print_.Printer.Copies;
  }
  return e->accept_;
}

// ---- modal forms

TModalScript::TModalScript() : previous_(ui::Application().ModalRunner) {
  // The former runner is already saved by the initializer list. The lambda holds this object's
  // address, so the destructor has to take it out again.
  ui::Application().ModalRunner = [this](ui::TForm& form) { Run(form); };
}

TModalScript::~TModalScript() { ui::Application().ModalRunner = previous_; }

// Returning false passes the form on to the next handler. The name and handler are copied into the
// lambda, so the caller's arguments need not outlive this call.
void TModalScript::OnClass(const std::string& className, std::function<void(ui::TForm&)> handler) {
  handlers_.push_back([className, handler](ui::TForm& form) {
    if (!base::SameText(form.ClassName(), className)) return false;
    handler(form);
    return true;
  });
}

// Handlers are tried in the order they were registered, and the first to accept the form ends the
// search. They are not used up, so one handler answers every opening of its form, and one that is
// never called fails nothing.
void TModalScript::Run(ui::TForm& form) {
  shown_.push_back(form.ClassName());
  for (auto& h : handlers_)
    if (h(form)) {
      // Work the handler queued runs before the form's result is read, as in the form's own loop.
      ui::Application().ProcessMessages();
      return;
    }
  std::string message = "Unexpected modal form " + form.ClassName() + " \"" + form.Caption() + "\"";
  ADD_FAILURE() << message;
  throw EUnexpectedUi(message);
}

// ---- clock

TTestClock::TTestClock(base::TDateTime start) : now_(start), previous_(ui::Application().Clock()) {
  // The initializer list has read the former clock by now; reading it after this call would save
  // this object instead.
  ui::Application().SetClock(this);
}

TTestClock::~TTestClock() { ui::Application().SetClock(previous_); }

base::TDateTime TTestClock::Now() { return now_; }

// Date-times count in days, so 43,200,000 ms adds 0.5 and moves 45000.0 to 45000.5. The time jumps
// in one step before the timers run, so a timer due halfway through already sees the final time
// from Now. Set, in contrast, changes neither the tick count nor the timers.
void TTestClock::Advance(int64_t ms) {
  now_ = now_ + static_cast<double>(ms) / base::MSecsPerDay;
  ticks_ += ms;
  ui::Application().AdvanceTimers(ms);
  ui::Application().Idle();
}

// The limit runs on real time, not on a TTestClock, because the work comes from other threads.
// Queued work runs once before the first test of the condition, and the short sleep leaves those
// threads time to proceed. The condition is called repeatedly, and once more at the end, so it
// must bear repetition. Running out of time only returns false; failing the test is left to the
// caller.
bool ProcessMessagesUntil(const std::function<bool()>& until) {
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  ui::Application().ProcessMessages();
  while (!until() && std::chrono::steady_clock::now() < limit) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ui::Application().ProcessMessages();
  }
  return until();
}

}  // namespace testing_support
