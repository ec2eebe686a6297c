/*
 * Checks the window that sends a text message to a resource's mobile number by way of a message
 * server. The fixture supplies what the window reads: the server's name in DBPath.txt, resources
 * with and without a number, and one job whose details can be inserted. Run shows the window and
 * passes it to a handler, so the steps on the form happen inside the handler and results needed
 * later are copied out. A test that needs a port of its own sets MessagePort before calling Run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "areas/shell/tests/shell_fixture.h"
#include "areas/shell/setup/text_client.h"
#include "core/data/modules/error_box.h"
#include "testing/text_message_server.h"

namespace {

using shell::TfrmTextClient;
using shell_test::ShellDbTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

class TextClient : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    // Errors now appear as dialogs, which the tests can script. The handler that was in place is
    // kept so that TearDown can put it back.
    previousBox_ = core::UseDialogsForErrorBox();
    shell::TLoginUtils::SetCurrentUserName("ANNE");
    // The server's name is the part before the first colon, here 127.0.0.1.
    shell_test::WriteFile(Dbs().Folder() + "/DBPath.txt", "127.0.0.1:/srv/brul\n");
    Exec(Company(), "insert into RESPONS (RESPONSID, MOBILE) values ('FITTER', '0400 123')");
    Exec(Company(), "insert into RESPONS (RESPONSID, MOBILE) values ('WELDER', '0400 456')");
    Exec(Company(), "insert into RESPONS (RESPONSID, MOBILE) values ('PAINTER', '')");
    Exec(Company(), "insert into JOBS (JOBNO, JOBNAME, CUSTDELNAME, DELADD1, CONTACT, CUSTPHO) values "
                    "('J100', 'Gate frame', 'Acme', '1 Road', 'Sam', '555')");
  }
  void TearDown() override {
    core::SetErrorBoxHandler(previousBox_);
    // The port is shared by all windows of this kind, so a test's own port must not reach the next
    // test.
    shell::TfrmTextClient::MessagePort = net::TTextMsgClient::DefaultPort;
    ShellDbTest::TearDown();
  }
  void Run(const std::string& resource, bool fromJob, const std::string& jobNo,
           std::function<void(TfrmTextClient&)> handler) {
    TModalScript modals;
    modals.On<TfrmTextClient>(std::move(handler));
    shell::ShowTextClient(resource, fromJob, jobNo);
  }
  core::TErrorBoxHandler previousBox_;
};

TEST_F(TextClient, AMessageHoldsAtMost160Characters) {
  Run("WELDER", false, "", [](TfrmTextClient& form) {
    EXPECT_EQ(form.cbxResource->Text(), "WELDER");
    EXPECT_EQ(form.lblMobile->Caption(), "Mobile No. 0400 456");
    EXPECT_FALSE(form.mnuInsertFromJob->Visible());
    form.memMessage->SetFocus();
    // 159 letters and one "é" make 160 characters but 161 bytes in UTF-8, so the limit has to
    // count characters.
    form.memMessage->UserType(std::string(159, 'x') + "é");
    EXPECT_EQ(form.lblCounter->Caption(), "Character : 160 of 160");
    form.memMessage->UserType("y");
    // The 161st character is not taken, and the counter stays at 160.
    EXPECT_EQ(form.lblCounter->Caption(), "Character : 160 of 160");
    form.btnClose->UserClick();
  });
}

TEST_F(TextClient, WithoutTheServerNameOrAMobileNumberTheWindowDoesNotOpen) {
  {
    // The inner block ends this script before the second case sets up its own dialogs.
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Unable to get server name, you maybe missing file DBPath.txt", ui::mrOk);
    std::filesystem::remove(Dbs().Folder() + "/DBPath.txt");
    TModalScript modals;  // a window would fail the test
    shell::ShowTextClient("WELDER", false, "");
  }
  shell_test::WriteFile(Dbs().Folder() + "/DBPath.txt", "127.0.0.1:/srv/brul\n");
  Exec(Company(), "update RESPONS set MOBILE = null");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "No resources were found with mobile numbers", ui::mrOk);
  TModalScript modals;
  shell::ShowTextClient("WELDER", false, "");
}

TEST_F(TextClient, TheMessageGoesToTheServerWithTheSenderAndMobileNumber) {
  testing_support::TTextMessageServer server;
  ASSERT_TRUE(server.Active());
  TfrmTextClient::MessagePort = server.Port();
  bool closed = false;
  Run("", true, "J100", [&](TfrmTextClient& form) {
    ASSERT_TRUE(form.mnuInsertFromJob->Visible());
    {
      TScriptedDialogs dialogs;
      dialogs.Expect(ui::TMsgDlgType::mtInformation, "You have not typed a message", ui::mrOk);
      form.btnSend->UserClick();
    }
    // A name that is not in RESPONS leaves the number blank, and sending is then refused with a
    // warning.
    form.cbxResource->SetText("NOBODY");
    EXPECT_EQ(form.lblMobile->Caption(), "Mobile No. ");
    form.CurrentJobNumber1->Click();
    form.JoDescription1->Click();
    form.CustomerName1->Click();
    {
      TScriptedDialogs dialogs;
      dialogs.Expect(ui::TMsgDlgType::mtWarning, "The selected resource has no mobile number", ui::mrOk);
      form.btnSend->UserClick();
    }
    form.cbxResource->UserSelectText("FITTER");
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Message queued to server for sending", ui::mrOk);
    form.btnSend->UserClick();
    // The form is gone after Run, so whether it has closed itself is noted here.
    closed = form.ModalResult() != ui::mrNone;
  });
  EXPECT_TRUE(closed);
  const auto posts = server.Posts();
  ASSERT_EQ(posts.size(), 1u);
  // The sender line holds the user's name and the number of the resource chosen last, each
  // followed by a semicolon.
  EXPECT_EQ(posts[0].Sender, "ANNE;0400 123;");
  // Three menu clicks gave these six lines, in the order of the clicks and joined by CR LF.
  EXPECT_EQ(posts[0].Text, "J100\r\nGate frame\r\nAcme\r\n1 Road\r\nCON:Sam\r\nPH:555");
}

TEST_F(TextClient, AFailedConnectionOnlyResetsTheCaption) {
  {
    testing_support::TTextMessageServer closed;  // a port that nobody listens on once it is gone
    TfrmTextClient::MessagePort = closed.Port();
  }
  Run("FITTER", false, "", [](TfrmTextClient& form) {
    form.memMessage->SetText("Call the office");
    TScriptedDialogs dialogs;  // no message
    form.btnSend->UserClick();
    EXPECT_EQ(form.Caption(), "Send Text Message");
    // The window has not closed, so the text can be sent again.
    EXPECT_EQ(form.ModalResult(), ui::mrNone);
    form.btnClose->UserClick();
  });
}

TEST_F(TextClient, AServerNameThatDoesNotResolveIsReportedAndTheWindowStays) {
  // Names under .invalid are reserved and never resolve, so the lookup fails on every network.
  shell_test::WriteFile(Dbs().Folder() + "/DBPath.txt", "nosuchhost.invalid:/srv/brul\n");
  Run("FITTER", false, "", [](TfrmTextClient& form) {
    form.memMessage->SetText("Call the office");
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Server nosuchhost.invalid was not found", ui::mrOk);
    form.btnSend->UserClick();
    EXPECT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(form.Caption(), "Send Text Message");
    EXPECT_EQ(form.ModalResult(), ui::mrNone);
    form.btnClose->UserClick();
  });
}

}  // namespace
