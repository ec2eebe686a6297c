#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/model/application.h"
#include "platform/ui/controls/folder_picker.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/controls/tray_icon.h"
#include "testing/ui/ui_script.h"

namespace ui {
namespace {

using Log = std::vector<std::string>;

// An edit to hold the focus and a cancel button that Escape would press. The button lets a test
// see whether a hook really kept Escape from the dialog, since a press would set the modal result
// to mrCancel.
class TfrmWithEdit : public TForm {
 public:
  explicit TfrmWithEdit(TComponent* owner) : TForm(owner) {
    edtName = new TEdit(this);
    edtName->SetParent(this);
    btnCancel = new TButton(this);
    btnCancel->SetParent(this);
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
  }
  TEdit* edtName;
  TButton* btnCancel;
};

// Removes the hook at the end of the test whatever happens, so later tests see plain key handling.
class THookGuard {
 public:
  explicit THookGuard(TKeyHook hook) : handle_(Application().AddKeyHook(std::move(hook))) {}
  ~THookGuard() { Remove(); }
  // Handle 0 stands for "no hook held". Clearing it lets a test remove the hook early and the
  // destructor run afterwards without removing it twice.
  void Remove() {
    if (handle_) Application().RemoveKeyHook(handle_);
    handle_ = 0;
  }

 private:
  int handle_;
};

TEST(KeyHook, SeesF1BeforeTheFocusedEditAndTheFormAndCanTakeIt) {
  TOwned<TfrmWithEdit> f(Create<TfrmWithEdit>(nullptr));
  Log log;
  // KeyPreview puts the form ahead of its focused control, so an untaken key shows the whole path:
  // hook, form, edit.
  f->KeyPreview = true;
  f->OnKeyDown = [&](TComponent*, int& key, TShiftState) { log.push_back("form " + std::to_string(key)); };
  f->edtName->OnKeyDown = [&](TComponent*, int& key, TShiftState) { log.push_back("edit " + std::to_string(key)); };
  f->edtName->OnKeyUp = [&](TComponent*, int& key, TShiftState) { log.push_back("up " + std::to_string(key)); };
  f->Show();
  f->edtName->SetFocus();

  THookGuard hook([&](const TKeyMessage& m, bool& handled) {
    log.push_back("hook " + std::to_string(m.Message) + " " + std::to_string(m.Key));
    if (!handled && m.Message == TKeyMessage::KeyDown && m.Key == vk::F1) handled = true;
  });
  f->edtName->UserKey(vk::F1);
  // A key taken on its way down reaches neither form nor edit, but its release still goes to the
  // edit. The hook logs nothing for the release.
  EXPECT_EQ(log, (Log{"hook 256 112", "up 112"}));

  log.clear();
  f->edtName->UserKey(vk::F2);  // a key the hook lets pass goes on as before
  EXPECT_EQ(log, (Log{"hook 256 113", "form 113", "edit 113", "up 113"}));

  log.clear();
  hook.Remove();
  f->edtName->UserKey(vk::F1);
  EXPECT_EQ(log, (Log{"form 112", "edit 112", "up 112"}));
}

TEST(KeyHook, TakesKeysFromAModalDialogBeforeItsOwnKeys) {
  TOwned<TfrmWithEdit> d(Create<TfrmWithEdit>(nullptr));
  Log log;
  d->KeyPreview = true;
  d->OnKeyDown = [&](TComponent*, int& key, TShiftState) { log.push_back("dialog " + std::to_string(key)); };
  THookGuard hook([&](const TKeyMessage& m, bool& handled) {
    log.push_back("hook " + std::to_string(m.Key));
    if (m.Key == vk::F1 || m.Key == vk::Escape) handled = true;
  });
  testing_support::TModalScript modal;
  // The script's handler runs while ShowModal is waiting, so the keys below are sent with the
  // dialog's modal loop in progress. The click on the cancel button at the end is what lets
  // ShowModal return.
  modal.On<TfrmWithEdit>([&](TfrmWithEdit& dialog) {
    dialog.edtName->UserKey(vk::F1);
    dialog.edtName->UserKey(vk::Escape);  // taken: the cancel button is not pressed
    EXPECT_EQ(dialog.ModalResult(), mrNone);
    dialog.edtName->UserKey(vk::F5);
    dialog.btnCancel->UserClick();
  });
  EXPECT_EQ(d->ShowModal(), mrCancel);
  // F1 (112) and Escape (27) stop at the hook; F5 (116) is let pass and goes on to the dialog's
  // own handler.
  EXPECT_EQ(log, (Log{"hook 112", "hook 27", "hook 116", "dialog 116"}));
}

TEST(KeyHook, EveryHookSeesTheKeyInTheOrderAddedWithTheHandledFlag) {
  TOwned<TfrmWithEdit> f(Create<TfrmWithEdit>(nullptr));
  f->Show();
  Log log;
  THookGuard first([&](const TKeyMessage&, bool& handled) {
    log.push_back(handled ? "first handled" : "first");
    // Marking the key as handled does not end the round: the hooks after this one are still called
    // and find the flag already true.
    handled = true;
  });
  // Declared ahead of the second hook, which captures it by reference, and filled in below with
  // the handle of the hook that logs "third". That is the hook the second one removes.
  int secondHandle = 0;
  THookGuard second([&](const TKeyMessage&, bool& handled) {
    log.push_back(handled ? "second handled" : "second");
    Application().RemoveKeyHook(secondHandle);  // a hook may take itself out while it runs
  });
  secondHandle = Application().AddKeyHook([&](const TKeyMessage&, bool&) { log.push_back("third"); });
  f->edtName->UserKey(vk::F1, ssCtrl);
  f->edtName->UserKey(vk::F1);
  // Removal during a key takes effect from the next one: "third" is still logged for the first
  // key, though the second hook has just removed it, and is absent for the second key.
  EXPECT_EQ(log, (Log{"first", "second handled", "third", "first", "second handled"}));
}

TEST(KeyHook, AKeyTheRendererHookedAlreadyIsNotHookedAgain) {
  TOwned<TfrmWithEdit> f(Create<TfrmWithEdit>(nullptr));
  f->Show();
  int hooked = 0, edit = 0;
  f->edtName->OnKeyDown = [&](TComponent*, int&, TShiftState) { ++edit; };
  THookGuard hook([&](const TKeyMessage&, bool&) { ++hooked; });
  // The mark says that hooks have already run for the coming key. That key skips them and clears
  // the mark, so the next one is hooked again; the edit receives both, hence a count of 2.
  Application().KeyHooksRan = true;
  f->edtName->UserKey(vk::F1);
  EXPECT_EQ(hooked, 0);
  EXPECT_FALSE(Application().KeyHooksRan) << "the mark covers one key only";
  f->edtName->UserKey(vk::F1);
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(edit, 2);
}

// Typed characters go down as keys first: the hooks see the key that types each one (a capital with Shift) and
// may take it, so that it types nothing.
TEST(KeyHook, SeesTheKeysOfCharactersTypedAndCanTakeThem) {
  TOwned<TfrmWithEdit> f(Create<TfrmWithEdit>(nullptr));
  f->Show();
  f->edtName->SetFocus();
  Log log;
  THookGuard hook([&](const TKeyMessage& m, bool& handled) {
    log.push_back(std::to_string(m.Key) + (m.Shift & ssShift ? "+shift" : ""));
    // A letter's key code is that of its capital, so 'Q' (81) matches a typed small q as well.
    // Shift is told apart only by the shift state.
    if (m.Key == 'Q') handled = true;
  });
  // Six characters give five hook calls, as '-' brings none. The q is taken and types nothing,
  // which leaves "aB1 -".
  for (char32_t c : std::u32string(U"aB1 q-")) f->edtName->UserKeyPress(c);
  EXPECT_EQ(f->edtName->Text(), "aB1 -");
  EXPECT_EQ(log, (Log{"65", "66+shift", "49", "32", "81"})) << "a character without a key of its own is not hooked";

  log.clear();
  Application().KeyHooksRan = true;  // the renderer ran them for this key already
  f->edtName->UserKeyPress(U'q');
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(f->edtName->Text(), "aB1 -q");
}

TEST(Beep, EveryBeepIsCountedAndReachesTheRenderer) {
  int sounded = 0;
  auto previous = Application().OnBeep;
  Application().OnBeep = [&] { ++sounded; };
  // The count runs on for the whole program, so only the difference says anything about the two
  // beeps made here.
  const int before = Application().BeepCount();
  Beep();
  Beep();
  // The handler refers to a local counter, so the previous one goes back before the test returns.
  Application().OnBeep = previous;
  EXPECT_EQ(Application().BeepCount() - before, 2);
  EXPECT_EQ(sounded, 2);
}

// A backend that records what the desktop would show.
class TRecordingTray : public ITrayBackend {
 public:
  bool available = true;
  Log log;
  bool Available() override { return available; }
  // The result tells the icon whether the desktop shows it, and Shown() follows it. The call is
  // logged even when the answer is no.
  bool Update(TTrayIcon& icon) override {
    log.push_back(std::string(icon.Visible() ? "show " : "hide ") + icon.Tip());
    return available;
  }
  void Remove(TTrayIcon& icon) override { log.push_back("remove " + icon.Tip()); }
};

TEST(TrayIcon, ALeftDoubleClickOnTheCallbackOpensTheWindow) {
  TOwned<TForm> window(Create<TForm>(nullptr));
  TOwned<TTrayIcon> tray(Create<TTrayIcon>(nullptr));
  tray->SetTip("Update");
  tray->SetVisible(true);
  Log seen;
  tray->OnMouse = [&](TTrayIcon*, int mouse) {
    seen.push_back(std::to_string(mouse));
    if (mouse == trm::LButtonDblClk) window->Show();
  };
  EXPECT_EQ(tray->CallbackMessage, 1025);
  EXPECT_FALSE(tray->Perform(1024, 515)) << "another message number is not the icon's";
  EXPECT_TRUE(tray->Perform(1025, trm::RButtonDown));
  EXPECT_FALSE(window->Visible());
  // 515 is the left double click the handler looks for. Both mouse messages on the icon's own
  // number are noted, but only this one opens the window.
  EXPECT_TRUE(tray->Perform(1025, 515));
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(seen, (Log{"516", "515"}));
}

TEST(TrayIcon, TheDesktopFollowsTipAndVisibilityAndLosesTheIconWithIt) {
  TRecordingTray desktop;
  TOwned<TTrayIcon> early(Create<TTrayIcon>(nullptr));
  early->SetTip("early");
  ITrayBackend* previous = InstallTrayBackend(&desktop);
  EXPECT_EQ(desktop.log, (Log{"hide early"})) << "an icon made before the backend reaches it on install";
  // The early icon goes while the backend is still installed; clearing the log afterwards keeps
  // its lines out of the comparison below.
  early.reset();
  desktop.log.clear();
  {
    TOwned<TTrayIcon> tray(Create<TTrayIcon>(nullptr));
    tray->SetTip("Update");
    tray->SetVisible(true);
    EXPECT_TRUE(tray->Shown());
    tray->SetTip("Checking for Updates...");
    tray->SetTip("Checking for Updates...");  // unchanged: the desktop is not bothered
    tray->SetTip("Update");
    // From here the backend refuses. The next tip is still sent to it, which gives "show Stopped"
    // in the log, but Shown() turns false.
    desktop.available = false;
    tray->SetTip("Stopped");
    EXPECT_FALSE(tray->Shown()) << "no notification area: the icon says it does not show";
    EXPECT_FALSE(TTrayIcon::TrayAvailable());
  }
  // The recording backend is a local object, so the previous one has to be back in place before it
  // is destroyed. The tray icon of the inner block is already gone and has logged its removal.
  InstallTrayBackend(previous);
  EXPECT_EQ(desktop.log, (Log{"hide Update", "show Update", "show Checking for Updates...", "show Update",
                              "show Stopped", "remove Stopped"}));
}

TEST(TrayIcon, WithoutABackendItKeepsItsStateAndDoesNotShow) {
  TOwned<TTrayIcon> tray(Create<TTrayIcon>(nullptr));
  tray->SetVisible(true);
  tray->SetTip("MS Outlook Task Synchronizer - Started");
  EXPECT_TRUE(tray->Visible());
  EXPECT_FALSE(tray->Shown());
  EXPECT_EQ(tray->Tip(), "MS Outlook Task Synchronizer - Started");
}

// Records the folder the picker opens at, then answers as scripted.
class TFolderRecorder : public testing_support::TScriptedDialogs {
 public:
  std::vector<std::string> opened;
  bool SelectFolder(const std::string& caption, std::string& folder) override {
    // The argument carries the opening folder in and the answer out, so it has to be noted before
    // the base class overwrites it.
    opened.push_back(folder);
    return TScriptedDialogs::SelectFolder(caption, folder);
  }
};

TEST(FolderPicker, OpensAtTheStartOrElseTheRootFolderAndReportsTheChoice) {
  TFolderRecorder dialogs;
  // The answers are used up in this order, one for each call below; the third is a cancelled
  // dialog.
  dialogs.ExpectFolder("/data/out");
  dialogs.ExpectFolder("/srv/brul/exports");
  dialogs.ExpectFolder("", false);
  std::string folder = "old";
  EXPECT_TRUE(BrowseForFolder("Select the Output File Location", "/data", "/srv/brul/", folder));
  EXPECT_EQ(folder, "/data/out");
  EXPECT_TRUE(BrowseForFolder("Select the destination directory", "", "/srv/brul/", folder));
  EXPECT_EQ(folder, "/srv/brul/exports");
  // A cancelled dialog returns false and leaves the folder empty; the earlier choice is not kept.
  EXPECT_FALSE(BrowseForFolder("Select the destination directory", "/data", "", folder));
  EXPECT_EQ(folder, "");
  EXPECT_EQ(dialogs.opened, (std::vector<std::string>{"/data", "/srv/brul/", "/data"}));
  EXPECT_EQ(dialogs.Shown().front().Caption, "Select the Output File Location");
  EXPECT_EQ(dialogs.LastFolderRoot(), "/srv/brul/") << "the desktop's picker is told its root";
}

TEST(FolderPicker, AFolderIsWithinItsRootByPath) {
  // The comparison goes by whole path parts: a trailing slash makes no difference, "/srv/brul2" is
  // not inside "/srv/brul" though it begins with the same letters, and ".." is resolved first. An
  // empty root admits any folder.
  struct TCase {
    const char *folder, *root;
    bool within;
  } cases[] = {
      {"/srv/brul", "/srv/brul/", true},          {"/srv/brul/exports/", "/srv/brul", true},
      {"/srv/brul2", "/srv/brul", false},         {"/srv", "/srv/brul", false},
      {"/srv/brul/../other", "/srv/brul", false}, {"/anything", "", true},
  };
  for (const TCase& c : cases) EXPECT_EQ(FolderIsWithin(c.folder, c.root), c.within) << c.folder << " in " << c.root;
}

}  // namespace
}  // namespace ui
