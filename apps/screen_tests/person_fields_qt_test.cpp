// Dialogs and fields of the sample company as a person meets them through the widgets: a refused password change
// kept open for the correction, item IDs typed into the item fields of screens, and the options page of Main Setup.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <string>

#include "apps/screen_tests/sample_qt_fixture.h"
#include "areas/shell/startup/app_login.h"
#include "areas/shell/startup/logon_dialog.h"
#include "testing/ui/ui_script.h"

namespace {

using screen_tests::TSampleQtTest;
using testing_support::TScriptedDialogs;

class PersonFieldsQt : public TSampleQtTest {
 protected:
  std::string Text(const std::string& sql) { return ShellDbTest::Text(Company(), sql); }
};

// File > Change Password with a wrong current password: the error, then the same dialog with what was typed, where
// the right current password is typed over the wrong one and OK changes the password.
TEST_F(PersonFieldsQt, ARefusedPasswordChangeKeepsTheDialogOpenForTheCorrection) {
  ASSERT_TRUE(shell::SetUserPassword("ADMIN", "OLDPASS"));
  shell::TfrmAppMain& main = ShowMainWindow();
  int shown = 0;
  Modals["TdlgLogon"] = [&](ui::TForm& form) {
    auto& dialog = dynamic_cast<shell::TdlgLogon&>(form);
    ++shown;
    if (shown == 1) {
      EXPECT_EQ(dialog.Caption(), "Change Password");
      TypeInto(dialog.edtUN, "WRONG");
      TypeInto(dialog.edtPW, "NEWPASS");
      TypeInto(dialog.edtVP, "NEWPASS");
    } else {
      // Still on screen with the entries, ready to be corrected.
      EXPECT_TRUE(Widget(&dialog)->isVisible());
      EXPECT_EQ(dialog.edtUN->Text(), "WRONG");
      EXPECT_EQ(dialog.edtVP->Text(), "NEWPASS");
      TypeInto(dialog.edtUN, "OLDPASS");
    }
    Click(dialog.bbnOK);
  };
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "There is an error either with your Old Password or the New and Confirm Password didn`t match - "
                 "Please re-enter",
                 ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Your Password was changed successfully", ui::mrOk);
  ChooseMenu(main, {"&File", "Change Password"});
  EXPECT_EQ(shown, 2);
  shell::TAppLogin login;
  EXPECT_EQ(login.CheckUserCredentials("ADMIN", "NEWPASS"), "T");
}

}  // namespace
