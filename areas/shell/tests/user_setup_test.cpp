// User Setup: new, copied, renamed, reset and deleted users, with what they keep and what they may not do.
#include <gtest/gtest.h>

#include <cstdlib>

#include "areas/shell/startup/cipher.h"
#include "areas/shell/setup/email_user_setup.h"
#include "areas/shell/users/user_object.h"
#include "areas/shell/users/user_setup.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/data/modules/error_box.h"
#include "core/ui/dialogs/input_dialogs.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/drawing/canvas.h"
#include "shell_fixture.h"

namespace {

using shell::TfrmEditUsers;
using shell_test::ShellDbTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Turns a stored MENUOPT back into its list of menu names. The key is made from the user name, so
// the check also proves under which name the text was enciphered: a list copied or renamed without
// being enciphered again would not read back here.
std::string Decipher(const std::string& stored, const std::string& name) {
  return shell::CipherText(stored, shell::MakeCipherKey(shell::MenuListPassPhrase(name)), false);
}

// Opens the real User Setup screen over a test company, with BOSS logged in as an administrator,
// and puts back the process-wide state it changes: the error box handler, BRUL_CONFIG, the main
// form and the user object. Tests drive the screen through its controls and check the result with
// SQL on the company database.
class UserSetup : public ShellDbTest {
 protected:
  // The order matters: the base fixture has to run first because the folder and the tables come
  // from it, and the menu, the main form and the logged-in user have to stand before the screen is
  // opened.
  void SetUp() override {
    ShellDbTest::SetUp();
    previousErrorBox_ = core::UseDialogsForErrorBox();
    // A std::string cannot be built from a null pointer, hence the test before the second getenv.
    // An unset variable and an empty one both end up as "", and TearDown unsets the variable for
    // both.
    previousConfig_ = std::getenv("BRUL_CONFIG") ? std::getenv("BRUL_CONFIG") : "";
    config_ = Dbs().Folder() + "/brul.ini";
    shell_test::WriteFile(config_, "");
    setenv("BRUL_CONFIG", config_.c_str(), 1);
    // A main window with a small menu: the menu rights are chosen from it.
    previousMain_ = ui::Application().MainForm();
    main_ = std::make_unique<ui::TForm>();
    menu_ = new ui::TMainMenu(main_.get());
    // The component names given here, not the captions, are what MENUOPT lists. In menu order they
    // are mnuFile, Exit1, mnuManager, mnuEditUsers, the order in which the expected lists below
    // are written.
    ui::TMenuItem* file = menu_->Items()->AddItem("&File", {}, "mnuFile", main_.get());
    file->AddItem("E&xit", {}, "Exit1", main_.get());
    ui::TMenuItem* manager = menu_->Items()->AddItem("&Manager", {}, "mnuManager", main_.get());
    manager->AddItem("User Setup", {}, "mnuEditUsers", main_.get());
    main_->SetMenu(menu_);
    ui::Application().SetMainForm(main_.get());
    // BOSS has administrator level "T" and is the current user as well, which the tests for
    // deleting oneself and for the rights tree depend on.
    me_ = AddUser("BOSS", "secret", "T");
    shell::TLoginUtils::SetCurrentUserNum(me_);
    shell::TLoginUtils::SetCurrentUserName("BOSS");
    shell::ShowUserSetup();
    // ShowUserSetup returns nothing used here, so the open screen is looked up by its class. If it
    // is not found, the fatal assertion skips the test body, but TearDown still runs.
    form = coreui::TVyxForm::FindInstance<TfrmEditUsers>();
    ASSERT_NE(form, nullptr);
  }
  void TearDown() override {
    // The pointer is null when SetUp failed before or at the lookup. The screen goes first and the
    // waiting messages are handled while the main form and its menu still exist.
    if (form) form->Free();
    ui::Application().ProcessMessages();
    // The application has to let go of the test's main form before that form is destroyed on the
    // next line, or it would keep a dangling pointer.
    ui::Application().SetMainForm(previousMain_);
    main_.reset();
    if (previousConfig_.empty()) unsetenv("BRUL_CONFIG");
    else setenv("BRUL_CONFIG", previousConfig_.c_str(), 1);
    shell::ResetUserObject();
    core::SetErrorBoxHandler(previousErrorBox_);
    ShellDbTest::TearDown();
  }
  // Leaves the new row in the insert state. Nothing is written until the caller posts, either with
  // PostPendingEdits or by a click that posts first.
  void NewUser(const std::string& typed) {
    form->btnNew->Click();
    form->edtUserName->UserType(typed);
    form->edtFirstName->UserType("Ann");
  }
  std::string Field(const std::string& sql) { return Text(Company(), sql); }
  // Moves the screen's own user table to the row, so that the pages and buttons work on that user.
  // It returns false for a name the open table does not hold.
  bool Select(const std::string& name) { return form->tblUnames.Locate("USERNAME", base::Variant(name)); }
  // The memo that Delete shows for a user with history.
  std::string DeletionMemo(const std::string& name) {
    // Users added by SQL after the screen was opened are not in its open table until it is
    // refreshed.
    form->tblUnames.Refresh();
    EXPECT_TRUE(Select(name));
    TModalScript modals;
    std::string memo;
    // The handler runs inside the Click below, while the memo is modal, and has to close it or the
    // click would not return. If no memo appears, the text stays empty and the caller's searches
    // in it fail.
    modals.On<coreui::TfrmMemoDlg>([&](coreui::TfrmMemoDlg& dlg) {
      memo = dlg.RichEdit1->Text();
      dlg.SetModalResult(ui::mrOk);
    });
    form->btnDelete->Click();
    return memo;
  }

  TfrmEditUsers* form = nullptr;
  core::TErrorBoxHandler previousErrorBox_;
  // The number of the BOSS row, as AddUser returned it.
  double me_ = 0;
  std::string config_, previousConfig_;
  ui::TForm* previousMain_ = nullptr;
  // Owns the main form, and through it the menu and its items, so menu_ is only a borrowed
  // pointer.
  std::unique_ptr<ui::TForm> main_;
  ui::TMainMenu* menu_ = nullptr;
};

// Follows one new user from typing to the stored rows: the name in capitals, a row in USETUP, and
// every item of the main menu as its rights. The second half checks that a name differing only in
// case is taken as a duplicate.
TEST_F(UserSetup, ANewUserGetsItsSetupRowAndTheDefaultRightsButNoBuiltInPassword) {
  NewUser("smith");
  form->PostPendingEdits();
  EXPECT_EQ(Field("select USERNAME from UNAMES where USERNAME = 'SMITH'"), "SMITH");
  // No default password is set for the installation: the user has none and sets one at the first login.
  EXPECT_EQ(Field("select coalesce(PWORD, '') || '|' || ADLEVEL || ACTIVEUSER from UNAMES where USERNAME = 'SMITH'"),
            "|FT");
  EXPECT_EQ(Decipher(Field("select MENUOPT from UNAMES where USERNAME = 'SMITH'"), "SMITH"),
            "mnuFile,Exit1,mnuManager,mnuEditUsers");
  // Twelve flags are joined into one text, so a single comparison covers them: the first ten are
  // T, and the last two, GRIDDEF and AUTOLOADJOBS, are F.
  EXPECT_EQ(Field("select TEMPLATE || JOB || QUOTED || RELEASED || FINISHED || INVOICED || PAID || STARTUP || JOBEDIT "
                  "|| CANINVOICE || GRIDDEF || AUTOLOADJOBS from USETUP join UNAMES on USET_UNAM_UNIQNO = UNAM_UNIQNO "
                  "where USERNAME = 'SMITH'"),
            "TTTTTTTTTTFF");

  // The same name again, typed in lower case, is refused before anything is written.
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "This User Name already exists.", ui::mrOk);
  NewUser("Smith");
  // New posts the pending row before it would begin another. The refusal therefore comes from this
  // click, and the table stays in dsInsert with the refused row still open.
  form->btnNew->Click();
  EXPECT_EQ(Count(Company(), "select count(*) from UNAMES where upper(USERNAME) = 'SMITH'"), 1);
  EXPECT_EQ(form->tblUnames.State(), db::TDataSetState::dsInsert);
  // Drops the refused row, so that closing the screen in TearDown does not meet a pending insert
  // with a duplicate name.
  form->btnCancelClick();
}

// Checks both ends of the default password: it is stored in a form that still matches at login,
// and the reset dialog offers it but accepts an empty entry in its place.
TEST_F(UserSetup, AnInstallationsDefaultPasswordIsStoredAsItsHash) {
  // The file is written after the screen was opened, so the test passes only if the setting is
  // read later than that.
  shell_test::WriteFile(config_, "[Users]\nDefaultPassword=start1\n");
  NewUser("JONES");
  form->PostPendingEdits();
  const std::string stored = Field("select PWORD from UNAMES where USERNAME = 'JONES'");
  EXPECT_NE(stored, "");
  // The capital spelling is looked for because that is how the default is offered in the reset
  // dialog below. Finding it in PWORD would mean the password was stored readable.
  EXPECT_EQ(stored.find("START1"), std::string::npos);
  EXPECT_TRUE(shell::UserPasswordMatches(shell::LoginPasswordText("start1"), stored));
  // A reset to an empty entry says "blank" and leaves the user without a password.
  ASSERT_TRUE(Select("JONES"));
  TScriptedDialogs dialogs;
  TModalScript modals;
  // The dialog is caught by its class name and then used as a TVyxStrDialog; the reference cast
  // throws if it is another kind of form. OK has to stay enabled for the emptied entry, since that
  // is how a password is taken away.
  modals.OnClass("TBlankOKDlg", [](ui::TForm& dlg) {
    auto& d = dynamic_cast<coreui::TVyxStrDialog&>(dlg);
    EXPECT_EQ(d.Text(), "START1");
    d.Edit()->SetText("");
    EXPECT_TRUE(d.btnOk->Enabled());
    d.btnOk->Click();
  });
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Reset this user's password to blank?", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "User's password has been reset to blank.", ui::mrOk);
  form->btnResetPW->Click();
  // The coalesce lets a null and an empty PWORD both count as no password.
  EXPECT_EQ(Field("select coalesce(PWORD, '') from UNAMES where USERNAME = 'JONES'"), "");
  EXPECT_EQ(form->ActiveControl(), form->grdUsers) << "the list has the focus again";
}

// The source is an administrator with a short menu list, a setup row and three groups. The copy
// has to take over all of these except ADLEVEL, which becomes F.
TEST_F(UserSetup, CopyUserCopiesTheGroupsAndTheRightsButNeverTheAdministratorFlag) {
  const double source = AddUser("CLERK", "x", "T");
  // The list is enciphered with CLERK's key while the copy is read with CLERK2's, so the copy has
  // to decipher the list and encipher it again rather than take over the column as it is.
  Exec(Company(), "update UNAMES set MENUOPT = ? where UNAM_UNIQNO = ?",
       {shell::CipherText("mnuFile,Exit1", shell::MakeCipherKey(shell::MenuListPassPhrase("CLERK")), true), source});
  // GRIDDEF is T here although a newly made user gets F, so the T expected in the copy's row can
  // only come from the source.
  Exec(Company(), "insert into USETUP (USET_UNAM_UNIQNO, JOBTYPES, GRIDDEF) values (?, 'SO,JOB', 'T')", {source});
  for (int i = 1; i <= 3; ++i)
    Exec(Company(), "insert into UGROUP (UNIID, TYPEGROUP, GROUPID, USNAME) values (?, 'Company Standard', ?, 'CLERK')",
         {9000.0 + i, "G" + std::to_string(i)});
  form->rbAll->SetChecked(true);
  form->tblUnames.Refresh();
  ASSERT_TRUE(Select("CLERK"));
  TScriptedDialogs dialogs;
  // The name is entered in small letters with blanks around it; the checks below expect it as
  // CLERK2, trimmed and in capitals.
  dialogs.ExpectInput("Add New User Name", " clerk2 ");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "The initial password for the user just created is  \r\r" +
                                                     std::string(27, ' ') + "blank",
                 ui::mrOk);
  form->btnCopyUser->Click();
  EXPECT_EQ(Field("select ADLEVEL || ACTIVEUSER from UNAMES where USERNAME = 'CLERK2'"), "FT");
  EXPECT_EQ(Decipher(Field("select MENUOPT from UNAMES where USERNAME = 'CLERK2'"), "CLERK2"), "mnuFile,Exit1");
  // The source rows have the numbers 9001 to 9003. Leaving these out of the count shows that the
  // three copies got numbers of their own and that the source rows were not simply moved.
  EXPECT_EQ(Count(Company(), "select count(*) from UGROUP where USNAME = 'CLERK2' and UNIID not in (9001, 9002, 9003)"), 3);
  // The inner select sorts the groups before they are joined, so the text does not depend on the
  // order in which the rows were copied.
  EXPECT_EQ(Field("select list(GROUPID, ',') from (select GROUPID from UGROUP where USNAME = 'CLERK2' order by GROUPID)"),
            "G1,G2,G3");
  EXPECT_EQ(Field("select JOBTYPES || GRIDDEF from USETUP join UNAMES on USET_UNAM_UNIQNO = UNAM_UNIQNO where USERNAME = 'CLERK2'"),
            "SO,JOBT");
}

// Picks a group through the lookup dialog and checks that only the group has to be chosen: the
// type and the user name reach the row without being entered by the test.
TEST_F(UserSetup, TheDocumentGroupPickListOffersTheGroupsOfItsTypeAndTheNamesHaveTheirSizes) {
  Exec(Company(), "insert into DOCGROUPS (GROUPID, GROUPNAME) values ('ENG', 'Engineering')");
  Exec(Company(), "insert into DOCGROUPS (GROUPID, GROUPNAME) values ('QA', 'Quality')");
  ASSERT_TRUE(Select("BOSS"));
  form->pcMain->UserSelectPage(form->tsDocGroups);
  // With the document groups page in front, the same New button inserts into tblUgroup instead of
  // adding a user, as the next assertion checks.
  form->btnNew->Click();
  ASSERT_EQ(form->tblUgroup.State(), db::TDataSetState::dsInsert);
  std::vector<std::string> offered, titles;
  testing_support::TModalScript modal;
  modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& f) {
    titles.push_back(f.Caption());
    for (f.qrySearch_.First(); !f.qrySearch_.Eof(); f.qrySearch_.Next())
      offered.push_back(f.qrySearch_.FieldByName("GROUPID").AsString());
    // Reading the offered rows left the query at its end, so the wanted row has to be found again
    // before OK takes it. The assertion leaves only this handler when it fails, not the whole
    // test.
    ASSERT_TRUE(f.qrySearch_.Locate("GROUPID", base::Variant("QA")));
    f.bbnOk->Click();
  });
  form->GroupIdButtonClick();
  EXPECT_EQ(titles, std::vector<std::string>{"Select a Company Standard Group"});
  EXPECT_EQ(offered, (std::vector<std::string>{"ENG", "QA"}));
  EXPECT_EQ(form->tblUgroup.FieldByName("GROUPID").AsString(), "QA");
  form->tblUgroup.Post();
  EXPECT_EQ(Field("select GROUPID || '/' || TYPEGROUP from UGROUP where USNAME = 'BOSS'"), "QA/Company Standard");
  for (ui::TDBEdit* edit : {form->edtUserName, form->edtFirstName, form->edtLastName}) EXPECT_EQ(edit->MaxLength(), 50);
  EXPECT_TRUE(form->KeyPreview) << "F6 to F9 reach the screen's help keys";
}

// Three tables hold the user by name, and MENUOPT is enciphered with the name, so a rename has to
// change all of them together. The test first tries a name that is taken, where nothing may move,
// and then a free one.
TEST_F(UserSetup, ARenamedUserKeepsTheRightsAndTheRowsKeptUnderTheName) {
  const double user = AddUser("OLDNAME", "x");
  Exec(Company(), "update UNAMES set MENUOPT = ? where UNAM_UNIQNO = ?",
       {shell::CipherText("mnuManager,mnuEditUsers", shell::MakeCipherKey(shell::MenuListPassPhrase("OLDNAME")), true),
        user});
  Exec(Company(), "insert into UGROUP (UNIID, TYPEGROUP, GROUPID, USNAME) values (9100, 'KPI', 'SALES', 'OLDNAME')");
  Exec(Company(), "insert into MAILBOXES (MAILBOXES_ID, USERNAMES) values (9101, 'OLDNAME')");
  Exec(Company(),
       "insert into UFILTERDEFAULTS (UFD_ID, UFD_USERNAME, UFD_SCREEN, UFD_FILTER, UFD_VALUE) values (9102, 'OLDNAME', 'JOBS', 'NEW', 'T')");
  form->tblUnames.Refresh();
  // A name another user has is refused, and nothing moves.
  ASSERT_TRUE(Select("OLDNAME"));
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "This User Name already exists.", ui::mrOk);
    form->edtFirstName->UserType("x");  // the name can be changed while the row is being edited
    // The name goes in with SetText rather than UserType, so the focus is set first, as it would
    // be for a user working in that field.
    form->edtUserName->SetFocus();
    form->edtUserName->SetText("boss");
    form->btnNew->Click();
    // Takes back the refused name. The row leaves the edit state, which is why the name field is
    // found disabled again a few lines down.
    form->btnCancelClick();
  }
  EXPECT_EQ(Field("select USNAME from UGROUP where UNIID = 9100"), "OLDNAME");
  ASSERT_TRUE(Select("OLDNAME"));
  EXPECT_FALSE(form->edtUserName->Enabled());
  form->edtFirstName->UserType("x");
  form->edtUserName->SetFocus();
  form->edtUserName->SetText("newname");
  form->PostPendingEdits();
  // The row is found by its number because its name has just changed. The number is a double, so
  // to_string writes it as 12.000000 for 12, which SQL still compares as a number.
  EXPECT_EQ(Decipher(Field("select MENUOPT from UNAMES where UNAM_UNIQNO = " + std::to_string(user)), "NEWNAME"),
            "mnuManager,mnuEditUsers");
  EXPECT_EQ(Field("select USNAME from UGROUP where UNIID = 9100"), "NEWNAME");
  EXPECT_EQ(Field("select USERNAMES from MAILBOXES where MAILBOXES_ID = 9101"), "NEWNAME");
  EXPECT_EQ(Field("select UFD_USERNAME from UFILTERDEFAULTS where UFD_ID = 9102"), "NEWNAME");
  shell::TLoginUtils::SetCurrentUserName("NEWNAME");
  // Reads the list with the shell's own function too, not only with the helper above, and with the
  // renamed user as the current one.
  EXPECT_EQ(shell::DecipherUserMenuList("NEWNAME", Field("select MENUOPT from UNAMES where USERNAME = 'NEWNAME'")).CommaText(),
            "mnuManager,mnuEditUsers");
}

// Goes through the ways a deletion can end: refused with a memo for a user with history, refused
// for oneself and for ADMIN, answered with a new ADMIN row, and carried out for a user nobody
// refers to.
TEST_F(UserSetup, DeletingRefusesUsersWithHistoryAndTheLastAdminComesBack) {
  const double clerk = AddUser("CLERK", "x");
  // The history hangs on the user's number, not on the name. One row in each of two tables gives
  // the two counts of 1 that the memo has to show.
  Exec(Company(), "insert into JOBS (JOBNO, JOBS_UNAMESID) values ('J1', ?)", {clerk});
  Exec(Company(), "insert into BOM_COMP_SWAP (SWAP_BATCH, BOM_COMP_SWAP_USERNUM) values (77, ?)", {clerk});
  const std::string memo = DeletionMemo("CLERK");
  EXPECT_NE(memo.find("User ID CLERK cannot be deleted."), std::string::npos) << memo;
  EXPECT_NE(memo.find("User created 1 Jobs/SO/Quotes"), std::string::npos) << memo;
  EXPECT_NE(memo.find("User replaced 1 BOM components"), std::string::npos) << memo;
  EXPECT_EQ(Count(Company(), "select count(*) from UNAMES where USERNAME = 'CLERK'"), 1);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "You may not delete yourself.", ui::mrOk);
    ASSERT_TRUE(Select("BOSS"));
    form->btnDelete->Click();
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "The ADMIN user ID may not be deleted.", ui::mrOk);
    ASSERT_TRUE(Select("ADMIN"));
    form->btnDelete->Click();
  }
  // Deleting the last ADMIN row through the table makes a new, active one.
  ASSERT_TRUE(Select("ADMIN"));
  // The number is kept to tell a newly made ADMIN row from the old one, since both have the same
  // name.
  const std::string before = Field("select UNAM_UNIQNO from UNAMES where USERNAME = 'ADMIN'");
  // The button refuses ADMIN, as shown above, so the table's own Delete is called to reach the
  // code that puts the row back.
  form->tblUnames.Delete();
  // The expected text reads as administrator T, active T, and nothing after the bar because the
  // new row has no password.
  EXPECT_EQ(Field("select ADLEVEL || ACTIVEUSER || '|' || coalesce(PWORD, '') from UNAMES where USERNAME = 'ADMIN'"),
            "TT|");
  EXPECT_NE(Field("select UNAM_UNIQNO from UNAMES where USERNAME = 'ADMIN'"), before);
  // A user without history goes, with the rows kept under the name.
  AddUser("TEMP", "x");
  Exec(Company(), "insert into UGROUP (UNIID, TYPEGROUP, GROUPID, USNAME) values (9200, 'KPI', 'X', 'TEMP')");
  form->tblUnames.Refresh();
  ASSERT_TRUE(Select("TEMP"));
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete user ID TEMP?", ui::mrYes);
  form->btnDelete->Click();
  EXPECT_EQ(Count(Company(), "select count(*) from UNAMES where USERNAME = 'TEMP'"), 0);
  EXPECT_EQ(Count(Company(), "select count(*) from UGROUP where USNAME = 'TEMP'"), 0);
}

// A run of the process replacement and a change of the shop rates, each keyed by its own number, keep their user.
TEST_F(UserSetup, ProcessReplacementsAndShopRateChangesKeepTheirUser) {
  const double clerk = AddUser("CLERK", "x");
  // Two batches for the same user have to be counted as 2, while the single rate change below
  // gives 1, so the two lines of the memo cannot be mistaken for each other.
  Exec(Company(), "insert into BOM_PROCESS_SWAP (SWAP_BATCH, BOM_PROCESS_SWAP_USERNUM) values (1, ?)", {clerk});
  Exec(Company(), "insert into BOM_PROCESS_SWAP (SWAP_BATCH, BOM_PROCESS_SWAP_USERNUM) values (2, ?)", {clerk});
  Exec(Company(),
       "insert into SHOPRATESHIST (SHOPRATESHIST_ID, CHANGED, SHOPRATESHIST_USERNUM, LABORRATE) values (3, current_date, "
       "?, 42)",
       {clerk});
  const std::string memo = DeletionMemo("CLERK");
  EXPECT_NE(memo.find("User replaced 2 WC/Subcon processes"), std::string::npos) << memo;
  EXPECT_NE(memo.find("User changed shop rates 1 times"), std::string::npos) << memo;
  EXPECT_EQ(Count(Company(), "select count(*) from UNAMES where USERNAME = 'CLERK'"), 1);
}

// Checks the way from MENUOPT to the ticks and back. An ordinary user's ticks are stored when the
// page is left, while an administrator's cannot be clicked away.
TEST_F(UserSetup, TheRightsTreeTicksTheUsersItemsAndAnAdministratorsAll) {
  const double clerk = AddUser("CLERK", "x");
  Exec(Company(), "update UNAMES set MENUOPT = ? where UNAM_UNIQNO = ?",
       {shell::CipherText("mnuManager,mnuEditUsers", shell::MakeCipherKey(shell::MenuListPassPhrase("CLERK")), true),
        clerk});
  form->tblUnames.Refresh();
  ASSERT_TRUE(Select("CLERK"));
  form->pcMain->UserSelectPage(form->tsModules);
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsModules);
  // Joins the names of the ticked items in tree order, so the result can be compared with a
  // deciphered list. Nodes without a menu item behind them are left out.
  auto ticked = [&] {
    std::string names;
    for (ui::TTreeNode* n : form->tvRights->AllNodes())
      if (n->Data && n->CheckState() == ui::TCheckBoxState::cbChecked)
        names += (names.empty() ? "" : ",") + static_cast<ui::TMenuItem*>(n->Data)->Name();
    return names;
  };
  EXPECT_EQ(ticked(), "mnuManager,mnuEditUsers");
  EXPECT_EQ(form->tvRights->FindNode("Exit")->CheckState(), ui::TCheckBoxState::cbUnchecked);
  form->tvRights->UserToggleCheck(form->tvRights->FindNode("Exit"));
  form->pcMain->UserSelectPage(form->tsList);
  // Exit1 comes first because the list is written in menu order, not in the order of the clicks.
  // mnuFile is missing: ticking an item does not tick the one above it.
  EXPECT_EQ(Decipher(Field("select MENUOPT from UNAMES where USERNAME = 'CLERK'"), "CLERK"),
            "Exit1,mnuManager,mnuEditUsers");
  // An administrator has every item, and a click does not take one away.
  ASSERT_TRUE(Select("BOSS"));
  form->pcMain->UserSelectPage(form->tsModules);
  EXPECT_EQ(ticked(), "mnuFile,Exit1,mnuManager,mnuEditUsers");
  form->tvRights->UserToggleCheck(form->tvRights->FindNode("User Setup"));
  EXPECT_EQ(ticked(), "mnuFile,Exit1,mnuManager,mnuEditUsers");
  EXPECT_EQ(Decipher(Field("select MENUOPT from UNAMES where USERNAME = 'BOSS'"), "BOSS"),
            "mnuFile,Exit1,mnuManager,mnuEditUsers");
}

// A user's unticked items are grey; unticking one by a click greys the items below it as well, which keep their
// own ticks, and ticking it again brings them back.
TEST_F(UserSetup, TheRightsTreeGreysUntickedItemsAndThoseBelowAClickedOffOne) {
  const double clerk = AddUser("CLERK", "x");
  // mnuFile is ticked but Exit1 is not, so Exit is grey for want of its own tick and not because
  // of its parent. The list is also out of menu order, which must not matter.
  Exec(Company(), "update UNAMES set MENUOPT = ? where UNAM_UNIQNO = ?",
       {shell::CipherText("mnuManager,mnuEditUsers,mnuFile", shell::MakeCipherKey(shell::MenuListPassPhrase("CLERK")),
                          true),
        clerk});
  form->tblUnames.Refresh();
  ASSERT_TRUE(Select("CLERK"));
  form->pcMain->UserSelectPage(form->tsModules);
  ui::TCheckTree& tree = *form->tvRights;
  // Calls the tree's drawing step with a fresh canvas and looks at the font colour it leaves, so
  // no window has to be painted.
  auto grey = [&](const char* text) {
    ui::TCanvas canvas;
    tree.CustomDrawItem(tree.FindNode(text), canvas);
    return canvas.Font.Color == ui::clGray;
  };
  auto ticked = [&](const char* text) { return tree.FindNode(text)->CheckState() == ui::TCheckBoxState::cbChecked; };
  EXPECT_FALSE(grey("Manager"));
  EXPECT_FALSE(grey("User Setup"));
  EXPECT_TRUE(grey("Exit"));
  tree.UserToggleCheck(tree.FindNode("Manager"));
  EXPECT_TRUE(grey("Manager"));
  EXPECT_TRUE(grey("User Setup"));
  // The item is drawn grey only because of the item above it; its own tick is still there, so
  // ticking Manager again is enough to bring it back.
  EXPECT_TRUE(ticked("User Setup"));
  tree.UserToggleCheck(tree.FindNode("Manager"));
  EXPECT_FALSE(grey("Manager"));
  EXPECT_FALSE(grey("User Setup"));
}

}  // namespace

namespace {

// Leaving the page is what saves it, as there is no visible Save button. BOSS has no mailbox yet,
// so the page starts from the company's values in SETUP, and these are what the new row has to
// hold.
TEST_F(UserSetup, LeavingTheEmailPageWithValidDefaultsWritesTheMailbox) {
  Exec(Company(), "update SETUP set EMAIL = 'office@x.example', HOSTNAME = 'smtp.x.example', PORT = 25, "
                  "AUTHREQUIRED = 'F', EMAILTIMEOUT = 30");
  ASSERT_TRUE(Select("BOSS"));
  form->pcMain->UserSelectPage(form->tsEmail);
  ASSERT_NE(form->EmailSetup, nullptr);
  EXPECT_EQ(form->EmailSetup->edtAddress->Text(), "office@x.example");
  EXPECT_FALSE(form->EmailSetup->btnSave->Visible());
  form->pcMain->UserSelectPage(form->tsList);
  EXPECT_EQ(Field("select MAILADDRESS || '|' || SMTPHOST || '|' || SMTPPORT || '|' || STYLE from MAILBOXES "
                  "where USERNAMES = 'BOSS'"),
            "office@x.example|smtp.x.example|25|0");

  // Settings that do not validate are dropped after the warning.
  Exec(Company(), "delete from MAILBOXES");
  // Demanding a login while no password is given makes the same defaults invalid.
  Exec(Company(), "update SETUP set AUTHREQUIRED = 'T'");
  form->pcMain->UserSelectPage(form->tsEmail);
  EXPECT_TRUE(form->EmailSetup->chkAuthentication->Checked());
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "Password cannot be blank.", ui::mrOk);
    form->pcMain->UserSelectPage(form->tsList);
  }
  // The warning does not hold the user on the page: the change to the list goes through, and only
  // the mailbox is not written.
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsList);
  EXPECT_EQ(Count(Company(), "select count(*) from MAILBOXES"), 0);
}

}  // namespace
