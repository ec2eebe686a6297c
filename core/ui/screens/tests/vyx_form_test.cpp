/*
 * Exercises the single-instance register of screens: opening, finding, activating, freeing and
 * refusing. The two screen classes add nothing of their own and differ only in type, which is
 * enough because the register goes by class name. The tests share one process-wide register and
 * the application's form list, so the fixture frees the remaining screens after each test. A
 * screen left behind would make the next CreateSingleInstance of its class raise.
 */
#include <gtest/gtest.h>

#include "core/ui/screens/vyx_form.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

class TfrmScreenA : public TVyxForm {
 public:
  using TVyxForm::TVyxForm;
};
class TfrmScreenB : public TVyxForm {
 public:
  using TVyxForm::TVyxForm;
};

class ScreenBase : public ::testing::Test {
 protected:
  // The list is walked from its end, so that a form leaving it does not shift the ones still to be
  // visited.
  void TearDown() override {
    // Screens left open by a test are freed so the next test starts with an empty register.
    for (int i = ui::Application().FormCount() - 1; i >= 0; --i)
      if (auto* f = dynamic_cast<TVyxForm*>(ui::Application().Forms(i))) f->Free();
    EXPECT_EQ(GetVyxFormMgr().Count(), 0);
  }
};

TEST_F(ScreenBase, OpeningAnOpenScreenClassBringsTheFirstToTheFront) {
  auto* a = TVyxForm::CreateSingleInstance<TfrmScreenA>();
  a->Show();
  auto* b = TVyxForm::CreateSingleInstance<TfrmScreenB>();
  b->Show();
  ASSERT_EQ(ui::Application().ActiveForm(), b);
  // Minimized on purpose: activation then has to restore the window as well as bring it forward.
  a->UserMinimize();

  EXPECT_TRUE(TVyxForm::ActivateInstance<TfrmScreenA>());
  EXPECT_EQ(ui::Application().ActiveForm(), a);
  EXPECT_EQ(a->WindowState(), ui::TWindowState::wsNormal);
  EXPECT_EQ(TVyxForm::FindInstance<TfrmScreenA>(), a);
}

TEST_F(ScreenBase, ASecondInstanceIsRefusedAndTheFirstStaysRegistered) {
  auto* a = TVyxForm::CreateSingleInstance<TfrmScreenA>();
  // Taken with the first screen already open, so any growth would come from the refused call.
  int forms = ui::Application().FormCount();
  try {
    TVyxForm::CreateSingleInstance<TfrmScreenA>();
    FAIL() << "no error";
  } catch (const base::Exception& e) {
    EXPECT_STREQ(e.what(), "Attempted to create multiple instances of TfrmScreenA");
  }
  EXPECT_EQ(ui::Application().FormCount(), forms);  // nothing was constructed
  EXPECT_EQ(GetVyxFormMgr().FindForm("tfrmscreena"), a);  // compared without regard to case
  EXPECT_EQ(a->Owner(), &ui::Application());
}

TEST_F(ScreenBase, FreeingAScreenUnregistersItAndAFreshOneCanOpen) {
  auto* a = TVyxForm::CreateSingleInstance<TfrmScreenA>();
  a->Free();
  // Activation and lookup both go through the register, so with the entry gone they give false and
  // null instead of reaching the freed screen.
  EXPECT_FALSE(TVyxForm::ActivateInstance<TfrmScreenA>());
  EXPECT_EQ(TVyxForm::FindInstance<TfrmScreenA>(), nullptr);
  auto* again = TVyxForm::CreateSingleInstance<TfrmScreenA>();
  EXPECT_EQ(TVyxForm::FindInstance<TfrmScreenA>(), again);
  delete again;  // a plain delete unregisters too
  EXPECT_EQ(TVyxForm::FindInstance<TfrmScreenA>(), nullptr);
}

TEST_F(ScreenBase, ADirectlyConstructedScreenLeavesTheRegisteredOneAlone) {
  auto* registered = TVyxForm::CreateSingleInstance<TfrmScreenA>();
  // Has the registered screen's class name but never enters the register. Its destruction removes
  // entries by pointer, so it finds none of its own.
  auto* loose = ui::Create<TfrmScreenA>(&ui::Application());
  loose->Free();
  EXPECT_EQ(TVyxForm::FindInstance<TfrmScreenA>(), registered);
}

TEST_F(ScreenBase, ActivateOrWarnWarnsOnlyWhenTheScreenIsOpen) {
  testing_support::TScriptedDialogs dialogs;
  EXPECT_FALSE(TVyxForm::ActivateInstanceOrWarn<TfrmScreenA>());
  auto* a = TVyxForm::CreateSingleInstance<TfrmScreenA>();
  a->SetCaption("Purchase Orders");
  a->Show();
  // The text names the screen by its caption, not its class. The warning comes after the screen
  // has been activated.
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Linking to Purchase Orders screen failed.  The screen is already opened and must be closed before "
                 "linking to it.",
                 ui::mrOk);
  EXPECT_TRUE(TVyxForm::ActivateInstanceOrWarn<TfrmScreenA>());
  EXPECT_EQ(dialogs.Shown().at(0).Buttons, ui::mbOK);
}

TEST_F(ScreenBase, RegisterRefusals) {
  auto* a = TVyxForm::CreateSingleInstance<TfrmScreenA>();
  struct Case {
    std::function<void()> call;
    std::string text;
  } cases[] = {
      {[] { GetVyxFormMgr().RegisterForm(nullptr); }, "Attempted to register a null "},
      {[a] { GetVyxFormMgr().RegisterForm(a); }, "Attempted to reregister TfrmScreenA"},
      {[] { GetVyxFormMgr().UnregisterForm("TfrmScreenB"); }, "Attempted to remove an unregistered TfrmScreenB"},
      {[] { TVyxFormMgr second; }, "Attempted to create multiple TVyxFormMgr instances"},
  };
  for (const auto& c : cases) {
    try {
      c.call();
      ADD_FAILURE() << "no error for " << c.text;
    } catch (const base::Exception& e) {
      // Only the beginning is compared, which lets the null case leave out the class name that
      // ends its message.
      EXPECT_TRUE(std::string(e.what()).starts_with(c.text)) << e.what();
    }
  }
  // The refused manager throws before it sets the instance pointer, and its own destructor does
  // not run, so the first one stays in place.
  EXPECT_EQ(TVyxFormMgr::Instance(), &GetVyxFormMgr());
}

}  // namespace
