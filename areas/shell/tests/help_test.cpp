/*
 * Checks how the active screen becomes a help topic, how the topic becomes a web address, and how
 * that address reaches a browser. The fixture points the settings at a temporary folder and fixes
 * the program version, and the expected addresses are built from both. Version, help context,
 * document opener and active-window hook are global state, so what a test changes there is put
 * back afterwards. Browsers are replaced by small programs whose arguments or failures the tests
 * observe.
 */
#include "areas/shell/startup/app_version.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "areas/shell/startup/shell_globals.h"
#include "platform/os/launch.h"
#include "platform/os/program.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/foreign_window.h"
#include "shell_fixture.h"
#include "testing/ui/ui_script.h"

// Given by the build (brul_build_paths).
extern const char* const SHELL_UPDATE_PROBE;

// Screens of other areas, as far as their help topic goes.
class TfrmGarageProxy : public ui::TForm {
 public:
  using ui::TForm::TForm;
};
// The class name itself is under test: in lower case it begins the expected topic.
class TfrmTableEdit : public ui::TForm {
 public:
  using ui::TForm::TForm;
};
class TfrmCust : public ui::TForm {
 public:
  using ui::TForm::TForm;
};

namespace {

class Help : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = testing_support::MakeTempFolder();
    // The fourth number, 345, appears in none of the expected version texts.
    os::SetProgramVersion({7, 2, 1, 345});
    const char* previous = std::getenv("BRUL_CONFIG");
    // The value is copied because the setenv below may invalidate the pointer from getenv;
    // hadConfig_ tells an unset variable from an empty one.
    savedConfig_ = previous ? previous : "";
    hadConfig_ = previous != nullptr;
    setenv("BRUL_CONFIG", (folder_ + "/brul.ini").c_str(), 1);
    shell_test::WriteFile(folder_ + "/brul.ini", "[Help]\nBaseAddress=https://help.test\n");
    // A test may leave this global true, so each one starts from false.
    shell::IsBetaBuild = false;
  }
  void TearDown() override {
    os::ClearProgramVersion();
    os::SetProgramVersion({1, 0, 0, 0});
    os::SetDocumentOpener({});
    unsetenv("BRUL_PROBE_OUT");
    if (hadConfig_) setenv("BRUL_CONFIG", savedConfig_.c_str(), 1); else unsetenv("BRUL_CONFIG");
    for (ui::TForm* f : forms_) f->Free();
    std::filesystem::remove_all(folder_);
  }
  // Shows and activates a screen of the given class, making it the one the topic is taken from.
  // The form is remembered and freed in TearDown, so tests must not free it.
  template <class T>
  T* ActiveScreen(const std::string& caption = {}) {
    T* form = ui::Create<T>(&ui::Application());
    form->SetCaption(caption);
    form->Show();
    form->Activate();
    forms_.push_back(form);
    return form;
  }
  std::string folder_, savedConfig_;
  bool hadConfig_ = false;
  std::vector<ui::TForm*> forms_;
};

TEST_F(Help, VersionText) {
  EXPECT_EQ(shell::TAppVersionUtils::GetVersionString(false), "7.2.1");
  EXPECT_EQ(shell::TAppVersionUtils::GetVersionString(true), "Build 7.2.1");
  shell::IsBetaBuild = true;
  EXPECT_EQ(shell::TAppVersionUtils::GetVersionString(true), "BETA Build 7.2.1");
  // With no version known, GetVersion returns false and the text falls back to zeros.
  os::ClearProgramVersion();
  shell::TVersionRec v;
  EXPECT_FALSE(shell::TAppVersionUtils::GetVersion(v));
  EXPECT_EQ(shell::TAppVersionUtils::GetVersionString(false), "0.0.0");
}

TEST_F(Help, TopicOfTheActiveScreen) {
  shell::TVyxHelp help;
  // For this screen the topic is built from JobsKind in lower case, not from its class name.
  shell::HelpContext().JobsKind = "MakeJobs";
  ActiveScreen<TfrmGarageProxy>();
  EXPECT_EQ(help.GetActiveFormTopic(), "tfrmjobsmakejobs");
  EXPECT_EQ(help.HelpAddress(help.GetActiveFormTopic()), "https://help.test/f1tfrmjobsmakejobs?version=7.2.1");
  // Here the caption joins the class name, in lower case and without its blank.
  ActiveScreen<TfrmTableEdit>("Stock Categories");
  EXPECT_EQ(help.GetActiveFormTopic(), "tfrmtableeditstockcategories");
  ActiveScreen<TfrmCust>();
  EXPECT_EQ(help.GetActiveFormTopic(), "tfrmcust");
  shell::HelpContext() = {};
}

// While a window of the renderer is active (a print preview over a screen), the topic is that window's class,
// which no mapping changes; when the screen is active again, its own topic.
TEST_F(Help, APreviewWindowHasItsOwnTopicUnmapped) {
  shell::TVyxHelp help;
  shell::HelpContext().JobsKind = "MakeJobs";
  ActiveScreen<TfrmGarageProxy>();
  bool previewActive = true;
  // The lambda reads previewActive by reference, so flipping the variable switches the answer; an
  // empty name means no such window is active. It must be removed before the variable goes out of
  // scope.
  ui::ActiveForeignWindowClass() = [&] { return previewActive ? std::string("TppPrintPreview") : std::string(); };
  EXPECT_EQ(help.GetActiveFormTopic(), "tppprintpreview");
  previewActive = false;
  EXPECT_EQ(help.GetActiveFormTopic(), "tfrmjobsmakejobs");
  ui::ActiveForeignWindowClass() = nullptr;
  shell::HelpContext() = {};
}

TEST_F(Help, F1OpensTheTopicOnceInTheBrowser) {
  const std::string out = folder_ + "/opened";
  // Set before the opener is started, since a child process inherits the environment as it is
  // then.
  setenv("BRUL_PROBE_OUT", out.c_str(), 1);
  os::SetDocumentOpener({SHELL_UPDATE_PROBE});
  ActiveScreen<TfrmCust>();
  shell::TF1Capture capture;
  bool handled = false;
  capture.HandleMessage(shell::TF1Capture::WM_KEYDOWN, 113, handled);  // F2: not ours
  EXPECT_FALSE(handled);
  capture.HandleMessage(shell::TF1Capture::WM_KEYDOWN, shell::TF1Capture::VK_F1, handled);
  EXPECT_TRUE(handled);
  EXPECT_EQ(shell_test::ReadProbeArgs(out), std::vector<std::string>{"https://help.test/f1tfrmcust?version=7.2.1"});
  // Removing the first result makes the next read show only what is opened from here on. As
  // handled is still true, the second F1 must open nothing, leaving the one address from
  // ShowHelpTopic.
  std::filesystem::remove(out);
  capture.HandleMessage(shell::TF1Capture::WM_KEYDOWN, shell::TF1Capture::VK_F1, handled);  // already handled
  shell::ShowHelpTopic("tfrmstartupwiztask12");
  EXPECT_EQ(shell_test::ReadProbeArgs(out),
            std::vector<std::string>{"https://help.test/f1tfrmstartupwiztask12?version=7.2.1"});
}

// An address the opener gives up (no browser takes it), or an opener that cannot start, is reported; an opener
// that takes the address is not.
TEST_F(Help, AnAddressNoBrowserOpensIsReported) {
  struct TCase {
    std::vector<std::string> opener;
    const char* reported;  // nullptr: nothing
  } cases[] = {{{"false"}, "no web browser on this computer took it"},
               {{folder_ + "/no-such-opener"}, "could not be opened"},
               {{"true"}, nullptr}};
  for (const TCase& c : cases) {
    os::SetDocumentOpener(c.opener);
    // The outcome arrives as queued work, so the loop polls: up to 500 x 10 ms = 5 s where a
    // report is expected, 30 x 10 ms = 300 ms where none is.
    shell::OpenWebAddress("https://help.test/f1tfrmactionlist");
    // "true" answers at once: a short wait is enough to see that nothing comes.
    for (int i = 0; i < (c.reported ? 500 : 30) && ui::Application().PendingQueued() == 0; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The script must exist before ProcessMessages, which runs the queued report and so shows its
    // dialog.
    testing_support::TScriptedDialogs dialogs;
    if (c.reported) dialogs.Expect(ui::TMsgDlgType::mtWarning, c.reported, ui::mrOk);
    ui::Application().ProcessMessages();
    ASSERT_EQ(dialogs.Texts().size(), c.reported ? 1u : 0u) << c.opener[0];
    if (c.reported) {
      EXPECT_NE(dialogs.Texts()[0].find("The page https://help.test/f1tfrmactionlist could not be opened"),
                std::string::npos);
    }
  }
}

}  // namespace
