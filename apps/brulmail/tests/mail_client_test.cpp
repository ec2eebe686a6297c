/*
 * Drives the e-mail client from its start check, through the compose window and its dialogs, to
 * the history row left by a sent message. The forms are the real ones, working on a test database,
 * while scripted handlers stand in for the user. A handler or an expected dialog has to be
 * registered before the call that opens the window. The MailStart tests go through
 * TEmailClientRun; the ComposeWindow tests skip that check and open the forms themselves.
 */
#include "apps/brulmail/mail_client.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "apps/brulmail/mail_program.h"
#include "apps/brulmail/tests/mail_fixture.h"
#include "testing/ui/ui_script.h"

using namespace brulmail;
using brulmail_test::kLaunchToken;
using brulmail_test::MailTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;
namespace fs = std::filesystem;

namespace {

class MailStart : public MailTest {
 protected:
  // Recipient and name carry blanks on both sides and the default folder is a single blank, so
  // each run also shows that the arguments are trimmed.
  std::vector<std::string> Args(const std::string& token, const std::string& folder = " ",
                                const std::string& kind = "cust") {
    return {token, Dbs().CompanyPath(), "MAILER", " buyer@acme.example ", folder, " Acme ", kind};
  }
};

// A run needs both the token from the settings file and a CURUSERS row for this user on this
// computer. The steps add one condition at a time, so each refusal has a single cause.
TEST_F(MailStart, OnlyTheTokenAndASessionHereLetTheProgramRun) {
  AddMailbox("127.0.0.1", 2525, "10");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, kNotFromMainProgram, ui::mrOk).Times(3);
    // Three refusals, one error box each: a token that differs only in case, no arguments at all,
    // and the right token while CURUSERS has no row for the user.
    for (const auto& args : {Args("vm41ltkn"), std::vector<std::string>{}, Args(kLaunchToken)}) {
      TEmailClientRun run;
      EXPECT_FALSE(run.Start(args));
    }
    EXPECT_EQ(ui::Application().Title(), "Vyx Email");
  }
  // Signed in on another computer only.
  Exec("insert into CURUSERS (CURUSERS_ID, USNAME, USID, HOSTNAMES) values (2, 'MAILER', 9001, 'elsewhere')");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, kNotFromMainProgram, ui::mrOk);
    TEmailClientRun run;
    EXPECT_FALSE(run.Start(Args(kLaunchToken)));
  }
  // This row joins the one for the other computer, so a session elsewhere does not stop a user who
  // is also signed in here.
  SignIn();
  TEmailClientRun run;
  ASSERT_TRUE(run.Start(Args(kLaunchToken)));
  EXPECT_EQ(run.Args().UserName, "MAILER");
  EXPECT_EQ(run.Args().Recipient, "buyer@acme.example");
  EXPECT_EQ(run.Args().Name, "Acme");
  EXPECT_EQ(run.Args().AttachmentFolder, "");
  EXPECT_EQ(run.Args().LinkType, 1);
  TModalScript modals;
  std::string to, from, body;
  // The handler runs while Run is showing the window, so it copies the texts out for the checks
  // below; setting the modal result then closes the window and lets Run return.
  modals.On<TfrmVyxEmailClient>([&](TfrmVyxEmailClient& w) {
    to = w.edtTo->Text();
    from = w.lblFromAddress->Caption();
    body = w.HtmlEditor->GetPlainText();
    w.SetModalResult(ui::mrCancel);
  });
  run.Run();
  EXPECT_EQ(to, "buyer@acme.example");
  EXPECT_EQ(from, "sales@tulip.example");
  // The new message already holds the signature, which the fixture stored in SETUP.EMALMEMO.
  EXPECT_NE(body.find("Regards, Tulip"), std::string::npos);
  EXPECT_EQ(ui::Application().Title(), "Vyx Email Client");
}

// The kind is trimmed and compared as a whole word: " Supp " gives 2, while "customer" matches
// neither kind and gives 0.
TEST(MailArgs, TheLinkKindIsReadInAnyCase) {
  struct {
    const char* kind;
    int link;
  } cases[] = {{"cust", 1}, {"CUST", 1}, {" Supp ", 2}, {"", 0}, {" ", 0}, {"customer", 0}};
  for (const auto& c : cases)
    EXPECT_EQ(ReadMailArgs({"t", "db", "u", " ", " ", " ", c.kind}).LinkType, c.link) << c.kind;
  // Six arguments without the kind are still read, and a blank recipient becomes an empty one.
  EXPECT_EQ(ReadMailArgs({"t", "db", "u", " ", " ", " "}).Recipient, "");
}

class ComposeWindow : public MailTest {
 protected:
  // The settings are read once here, with EXTEMAIL at '0'. A test that changes the user's settings
  // has to read them again instead of using info_.
  void SetUp() override {
    MailTest::SetUp();
    AddMailbox("127.0.0.1", 2525, "10");
    TUserEmailInfo info;
    std::string message;
    ASSERT_TRUE(TEmailUtils::GetUserEmailInfo("MAILER", info, message));
    info_ = info;
  }
  // The attachments the window lists for the folder argument.
  std::vector<std::string> AttachedFor(const std::string& folder) {
    TModalScript modals;
    std::vector<std::string> names;
    modals.On<TfrmVyxEmailClient>([&](TfrmVyxEmailClient& w) {
      for (int i = 0; i < w.lbxAttachments->Items().Count(); ++i) names.push_back(w.lbxAttachments->Items()[i]);
      w.SetModalResult(ui::mrCancel);
    });
    ShowEmailClientWindow(info_, "", 1, "Acme", folder);
    return names;
  }
  TUserEmailInfo info_;
};

// Each refused name simply gives an empty list; the window still opens. The folder outside holds a
// file, so following the link or the full path would show up as "secret.txt".
TEST_F(ComposeWindow, OnlyAPlainSubFolderOfEmailAttachIsAttached) {
  const std::string root = TEmailUtils::GetAttachmentFolder();
  fs::create_directories(root + "abcdefghij");
  std::ofstream(root + "abcdefghij/quote.pdf") << "q";
  fs::create_directories(folder_ + "/x");
  std::ofstream(folder_ + "/x/secret.txt") << "s";
  // "linked" is a plain name directly under the root, so the check on the name alone would let it
  // through; the link itself has to be refused.
  fs::create_symlink(folder_ + "/x", root + "linked");
  EXPECT_EQ(AttachedFor(" abcdefghij "), std::vector<std::string>{"quote.pdf"});
  for (const std::string& folder : std::vector<std::string>{"", " ", "nosuchfolder", "../x", "..", ".", "linked", folder_ + "/x"})
    EXPECT_TRUE(AttachedFor(folder).empty()) << folder;
}

// Paths are compared without regard to case, and the entry added first keeps its own spelling. The
// test creates neither file, so adding one to the list does not depend on its being there.
TEST_F(ComposeWindow, AFileIsAttachedOnceWhateverTheCaseOfItsPath) {
  ui::TOwned<TfrmVyxEmailClient> w(ui::Create<TfrmVyxEmailClient>(nullptr));
  TScriptedDialogs dialogs;
  dialogs.ExpectOpenFile({"/data/Quotes/Q1.pdf"});
  dialogs.ExpectOpenFile({"/DATA/quotes/q1.PDF"});
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This file is already attached", ui::mrOk);
  w->mnuAddAttachClick();
  w->mnuAddAttachClick();
  ASSERT_EQ(w->lbxAttachments->Items().Count(), 1);
  EXPECT_EQ(w->lbxAttachments->Items()[0], "Q1.pdf");
  EXPECT_EQ(w->AttachmentPath(0), "/data/Quotes/Q1.pdf");
  EXPECT_EQ(w->lbxAttachments->ItemIndex(), 0);
  // The menu on the list names the entry it removes.
  w->lbxAttachmentsMouseDown(ui::TMouseButton::mbRight, 5, 5);
  EXPECT_EQ(w->mnuRemoveAttach->Caption(), "Remove Attachment: Q1.pdf");
  EXPECT_TRUE(w->mnuAttachments->IsOpen());
  w->mnuRemoveAttachClick();
  EXPECT_EQ(w->lbxAttachments->Items().Count(), 0);
  // The same click now falls on an empty list, so the menu has no entry to name and hides both
  // commands.
  w->lbxAttachmentsMouseDown(ui::TMouseButton::mbRight, 5, 5);
  EXPECT_FALSE(w->mnuRemoveAttach->Visible());
  EXPECT_FALSE(w->mnuOpenAttach->Visible());
}

// The order is fixed: the customer, its contacts, the billing customer, then that customer's
// contacts. "No Mail" has no address and is left out.
TEST_F(ComposeWindow, TheCustomersPickerListsItsAddressContactsThenTheBillingCustomers) {
  Exec("insert into CUST (CUSTNAME, EMAIL, BILLINGCUST) values ('Acme', 'office@acme.example', 'Acme Holding')");
  Exec("insert into CUST (CUSTNAME, EMAIL) values ('Acme Holding', 'ap@holding.example')");
  Exec("insert into CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, EMAIL) values (1, 'Acme', 'Ann Buyer', 'ann@acme.example')");
  Exec("insert into CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, EMAIL) values (2, 'Acme', 'No Mail', '')");
  Exec("insert into CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, EMAIL) values (3, 'Acme Holding', 'Hal Payer', "
       "'hal@holding.example')");
  ui::TOwned<TfrmEmailContacts> picker(ui::Create<TfrmEmailContacts>(nullptr));
  picker->Fill("Acme", 1);
  std::vector<std::string> rows;
  for (picker->tblContacts.First(); !picker->tblContacts.Eof(); picker->tblContacts.Next())
    rows.push_back(picker->tblContacts.FieldByName("CONTACTNAME").AsString() + "|" +
                   picker->tblContacts.FieldByName("CONTACTEMAIL").AsString() + "|" +
                   picker->tblContacts.FieldByName("CONTACTTYPE").AsString());
  EXPECT_EQ(rows, (std::vector<std::string>{"Acme|office@acme.example|Customer",
                                            "Ann Buyer|ann@acme.example|Customer Contact",
                                            "Acme Holding|ap@holding.example|Billing Customer",
                                            "Hal Payer|hal@holding.example|Billing Contact"}));
  Exec("insert into SUPPLIER (SUPPNAME, EMAIL) values ('Bolts Ltd', ' sales@bolts.example ')");
  Exec("insert into SCONTACTS (UNIQNO, SUPPNAME, CONTNAME, EMAIL) values (1, 'Bolts Ltd', 'Bo', 'bo@bolts.example')");
  // A second Fill replaces the earlier rows, hence 2 and not 6, and leaves the cursor on the first
  // row, which is read here without a call to First. The supplier's address is stored with blanks
  // around it and comes out trimmed.
  picker->Fill("Bolts Ltd", 2);
  EXPECT_EQ(picker->tblContacts.RecordCount(), 2);
  EXPECT_EQ(picker->tblContacts.FieldByName("CONTACTEMAIL").AsString(), "sales@bolts.example");
  EXPECT_EQ(picker->tblContacts.FieldByName("CONTACTTYPE").AsString(), "Supplier");
}

// With link type 0 there is neither a customer nor a supplier to look up, so the buttons must
// return without opening the picker.
TEST_F(ComposeWindow, PickedAddressesAreAppendedAndLinkTypeZeroPicksNothing) {
  Exec("insert into CUST (CUSTNAME, EMAIL) values ('Acme', 'office@acme.example')");
  ui::TOwned<TfrmVyxEmailClient> w(ui::Create<TfrmVyxEmailClient>(nullptr));
  w->Name = "Acme";
  w->LinkType = 0;
  {
    TModalScript none;  // a picker shown here fails the test
    w->btnToClick();
    w->btnCCClick();
    w->btnBCCClick();
  }
  EXPECT_EQ(w->edtTo->Text(), "");
  w->LinkType = 1;
  TModalScript modals;
  // One registration answers both clicks on To. The second pick is appended after ", " although
  // the address is already there: duplicates are not removed.
  modals.On<TfrmEmailContacts>([](TfrmEmailContacts& p) { p.btnOkClick(); });
  w->btnToClick();
  w->btnToClick();
  EXPECT_EQ(w->edtTo->Text(), "office@acme.example, office@acme.example");
  // A customer with nothing to pick leaves the field as it was.
  w->Name = "Nobody";
  w->btnCCClick();
  EXPECT_EQ(w->edtCC->Text(), "");
}

TEST_F(ComposeWindow, TheBodyEditorGivesHtmlAndPlainTextAndShowsTheAlignment) {
  ui::TOwned<TfrmVyxEmailClient> w(ui::Create<TfrmVyxEmailClient>(nullptr));
  TfrmVyxHTMLEditor& editor = *w->HtmlEditor;
  EXPECT_EQ(editor.Parent(), w->pnlBody);
  editor.SetHtml("<p>Hello <b>there</b></p><p style=\"text-align:center\">Centred</p>");
  // The marker text on the clipboard shows that reading the plain text does not go through the
  // clipboard at the user's expense.
  ui::Clipboard().SetAsText("kept");
  EXPECT_EQ(editor.GetPlainText(), "Hello there\r\nCentred");
  EXPECT_EQ(ui::Clipboard().AsText(), "kept");
  EXPECT_EQ(editor.GetHtml().find("charset=unicode"), std::string::npos);
  EXPECT_NE(editor.GetHtml().find("<b>there</b>"), std::string::npos);
  // Puts the caret, with nothing selected, inside "Centred". The buttons are checked after
  // RefreshToolbar, which brings them in line with the new position.
  editor.edtHtml->SetSelection(editor.edtHtml->Document().Length() - 2, 0);
  editor.RefreshToolbar();
  EXPECT_TRUE(editor.btnCenter->Down());
  EXPECT_FALSE(editor.btnLeft->Down());
  EXPECT_FALSE(editor.btnRight->Down());
  // Positions 7 and 8 are the "he" of "there": wholly bold and in the first paragraph, which is
  // aligned left.
  editor.edtHtml->SetSelection(7, 2);
  editor.RefreshToolbar();
  EXPECT_TRUE(editor.btnBold->Down());
  EXPECT_TRUE(editor.btnLeft->Down());
  EXPECT_FALSE(editor.btnCenter->Down());
  EXPECT_EQ(CommandStateOf(editor.QueryStatus(cmdBold)), TCommandState::Latched);
  editor.edtHtml->SetReadOnly(true);
  EXPECT_FALSE(editor.Exec(cmdBold));
}

// The font button opens the font dialog on the selection's font and sets what was chosen; the link button asks
// for address and text, and the text takes the selection's place as the link.
TEST_F(ComposeWindow, TheFontAndLinkButtonsGoThroughTheirDialogs) {
  ui::TOwned<TfrmVyxEmailClient> w(ui::Create<TfrmVyxEmailClient>(nullptr));
  TfrmVyxHTMLEditor& editor = *w->HtmlEditor;
  editor.SetHtml("<p>Hello <b>there</b> all</p>");
  editor.edtHtml->SetSelection(6, 5);
  EXPECT_EQ(CommandStateOf(editor.QueryStatus(cmdBold)), TCommandState::Latched);
  // Characters 0 to 10 are "Hello there": six plain ones and five bold ones, so the state is
  // neither on nor off.
  editor.edtHtml->SetSelection(0, 11);
  EXPECT_EQ(CommandStateOf(editor.QueryStatus(cmdBold)), TCommandState::Mixed) << "half bold";
  EXPECT_EQ(CommandStateOf(editor.QueryStatus(cmdItalic)), TCommandState::Enabled);

  testing_support::TScriptedDialogs dialogs;
  ui::TFont chosen;
  chosen.Name = "Courier New";
  chosen.Size = 14;
  // The chosen style is italic alone. It replaces the selection's style instead of adding to it,
  // which is why bold is off afterwards.
  chosen.Style = ui::fsItalic;
  dialogs.ExpectFont(chosen);
  editor.edtHtml->SetSelection(6, 5);
  EXPECT_TRUE(editor.Exec(cmdFont));
  EXPECT_TRUE(dialogs.LastFontAsked().Style & ui::fsBold) << "opened on the selection's font";
  EXPECT_EQ(editor.edtHtml->CurrentFontName(), "Courier New");
  EXPECT_EQ(editor.edtHtml->ItalicState(), ui::THtmlFormatState::hsOn);
  EXPECT_EQ(editor.edtHtml->BoldState(), ui::THtmlFormatState::hsOff) << "bold left unticked";
  EXPECT_NE(editor.GetHtml().find("Courier New"), std::string::npos);

  dialogs.ExpectLink("https://brul.example/help", "our help");
  editor.edtHtml->SetSelection(12, 3);  // "all"
  EXPECT_TRUE(editor.Exec(cmdHyperlink));
  EXPECT_EQ(dialogs.LastLinkAsked().Text, "all");
  EXPECT_EQ(editor.GetPlainText(), "Hello there our help");
  EXPECT_NE(editor.GetHtml().find("<a href=\"https://brul.example/help\">our help</a>"), std::string::npos);
  // When the link dialog is not accepted, Exec returns false.
  dialogs.ExpectLink("", "", false);
  EXPECT_FALSE(editor.Exec(cmdHyperlink));
}

TEST_F(ComposeWindow, SendingThroughTheDesktopMailProgramHandsOverTheMessageAndRecordsIt) {
  // A stand-in xdg-email first on the PATH writes down its arguments.
  const std::string bin = folder_ + "/bin", out = folder_ + "/xdg-args";
  fs::create_directories(bin);
  std::ofstream(bin + "/xdg-email") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\" >> '" << out
                                    << "'; done\nexit 0\n";
  fs::permissions(bin + "/xdg-email", fs::perms::owner_all);
  const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", (bin + ":" + oldPath).c_str(), 1);
  Exec("update USETUP set EXTEMAIL = '1'");
  // With EXTEMAIL at '1' the settings count as complete even without a mailbox row.
  Exec("delete from MAILBOXES");
  TUserEmailInfo info;
  std::string message;
  ASSERT_TRUE(TEmailUtils::GetUserEmailInfo("MAILER", info, message));
  std::ofstream(folder_ + "/quote.pdf") << "q";
  TModalScript modals;
  modals.On<TfrmVyxEmailClient>([&](TfrmVyxEmailClient& w) {
    w.edtCC->SetText("cc@acme.example");
    w.edtSubject->SetText("Your quote");
    w.HtmlEditor->SetHtml("<p>See <b>attached</b></p>");
    w.AddAttachment(folder_ + "/quote.pdf");
    w.btnSendClick();
  });
  ShowEmailClientWindow(info, "buyer@acme.example", 2, "Bolts Ltd", "");
  setenv("PATH", oldPath.c_str(), 1);
  std::ifstream in(out);
  std::stringstream args;
  args << in.rdbuf();
  // The body goes over as plain text, without the bold mark-up, and the recipient comes last with
  // no option before it. Bcc is empty, so no option for it appears.
  EXPECT_EQ(args.str(), "--utf8\n--cc\ncc@acme.example\n--subject\nYour quote\n--body\nSee attached\n--attach\n" +
                            folder_ + "/quote.pdf\nbuyer@acme.example\n");
  // Link type 2 puts the row in MAILFILES_SUPP. Its FOLDERID is the name of the sub-folder under
  // EmailAttach that holds the attachment copies, so the row leads back to the files.
  const std::string folder = Rows("select FOLDERID from MAILFILES_SUPP");
  EXPECT_EQ(Rows("select SUPPNAME, ATTACHED, RECIPIENTS, CCTO, SUBJECT from MAILFILES_SUPP"),
            "Bolts Ltd,T,buyer@acme.example,cc@acme.example,Your quote");
  EXPECT_TRUE(fs::exists(TEmailUtils::GetAttachmentFolder() + folder + "/quote.pdf"));
  EXPECT_EQ(ui::Application().FormCount(), 0) << "the window stays open after sending";
}

TEST_F(ComposeWindow, TheEditorNoticeIsNeverDueHereAndItsAnswersAreKept) {
  EXPECT_FALSE(VistaWarningDue());
  ShowVistaEmailWarning();  // shows nothing: a modal here would fail the test
  ui::TOwned<TfrmVistaEmailWarning> notice(ui::Create<TfrmVistaEmailWarning>(nullptr));
  EXPECT_EQ(notice->memText->Lines().size(), 3u);
  notice->Button2Click();  // no installer package: the notice stays
  EXPECT_EQ(notice->ModalResult(), ui::mrNone);
  notice->chkDontRemind->SetChecked(true);
  notice->Button1Click();
  EXPECT_EQ(notice->ModalResult(), ui::mrNo);
  // Closing with the box ticked stores "False", meaning the notice is not wanted again.
  EXPECT_EQ(TVyxConfig().ReadVistaWarning(), "False");
  // Removes the file holding that answer so that it cannot reach another test.
  fs::remove(TVyxConfig::FileName());
}

}  // namespace
