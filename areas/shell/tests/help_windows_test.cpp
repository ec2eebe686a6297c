/*
 * Drives the web links window and the about box as a user would, against a test company database.
 * Scripted dialogs answer each question, and the results are read both from the form and from the
 * WEBLINKS table, so a test can tell a pending row from a stored one. Rows needed at the start are
 * inserted before the window is opened.
 */
#include <gtest/gtest.h>

#include "areas/shell/mainwin/about_box.h"
#include "areas/shell/mainwin/web_links.h"
#include "platform/os/program.h"
#include "shell_fixture.h"

namespace {

using shell::TfrmWebLinks;
using shell_test::ShellDbTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

class WebLinks : public ShellDbTest {
 protected:
  // Goes through the same call the program uses, then looks the window up; the result is null if
  // none was opened.
  TfrmWebLinks* Open() {
    shell::ShowWebLinks();
    return coreui::TVyxForm::FindInstance<TfrmWebLinks>();
  }
  // Frees a window the test left open and lets queued messages run before the base class takes its
  // own set-up down.
  void TearDown() override {
    if (auto* form = coreui::TVyxForm::FindInstance<TfrmWebLinks>()) form->Free();
    ui::Application().ProcessMessages();
    ShellDbTest::TearDown();
  }
  // Joins all rows into one text, as "A=x;B=y", so a single comparison covers count and content;
  // an empty table gives "".
  std::string Links() { return Text(Company(), "select list(DESCRIPT || '=' || LINK, ';') from WEBLINKS"); }
};

TEST_F(WebLinks, OneWindowThatKeepsIncompleteRowsFromClosing) {
  TfrmWebLinks* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->Visible());
  shell::ShowWebLinks();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmWebLinks>(), form);
  EXPECT_FALSE(form->bbnCancel->Enabled());

  form->bbnAdd->UserClick();
  EXPECT_TRUE(form->bbnCancel->Enabled());
  // Only one of the two fields is filled, which is what makes the close below refuse.
  form->tblWebLinks.FieldByName("DESCRIPT").SetAsString("Supplier portal");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "You need to fill in all fields", ui::mrOk);
    form->UserClose();
  }
  ASSERT_EQ(coreui::TVyxForm::FindInstance<TfrmWebLinks>(), form);  // still open, the row still pending
  EXPECT_TRUE(form->tblWebLinks.IsEditing());
  form->tblWebLinks.FieldByName("LINK").SetAsString("https://portal.example");
  // With both fields filled the same close now stores the pending row, without a separate save.
  form->UserClose();
  ui::Application().ProcessMessages();
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmWebLinks>(), nullptr);
  EXPECT_EQ(Links(), "Supplier portal=https://portal.example");
}

TEST_F(WebLinks, DeleteAsksFirst) {
  Exec(Company(), "insert into WEBLINKS (DESCRIPT, LINK) values ('A', 'https://a.example')");
  Exec(Company(), "insert into WEBLINKS (DESCRIPT, LINK) values ('B', 'https://b.example')");
  TfrmWebLinks* form = Open();
  {
    TScriptedDialogs dialogs;
    // Answering Cancel must leave both rows in place.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete Current Record?", ui::mrCancel);
    form->bbnDeleteClick();
  }
  EXPECT_EQ(form->tblWebLinks.RecordCount(), 2);
  {
    TScriptedDialogs dialogs;
    // The current row is the first, A, so B is what remains.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete Current Record?", ui::mrOk);
    form->bbnDeleteClick();
  }
  EXPECT_EQ(Links(), "B=https://b.example");
  // A pending new row is only dropped.
  form->bbnAddClick();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete Current Record?", ui::mrOk);
    form->bbnDeleteClick();
  }
  EXPECT_FALSE(form->tblWebLinks.IsEditing());
  EXPECT_EQ(Links(), "B=https://b.example");
  // Ctrl+Delete in the grid asks too.
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete record?", ui::mrOk);
    form->dbgTableGrid->SetFocus();
    // The grid asks with its own wording, which shows that this path is separate from the
    // button's.
    form->dbgTableGrid->UserKey(ui::vk::Delete, ui::ssCtrl);
    EXPECT_EQ(dialogs.Shown().size(), 1u);
  }
  EXPECT_EQ(Links(), "");
}

TEST_F(WebLinks, EnterWalksTheColumnsAndAddsARowAtTheEnd) {
  Exec(Company(), "insert into WEBLINKS (DESCRIPT, LINK) values ('A', 'https://a.example')");
  TfrmWebLinks* form = Open();
  auto columns = form->dbgTableGrid->VisibleColumns();
  ASSERT_EQ(columns.size(), 2u);
  form->dbgTableGrid->SetFocusedColumn(columns[0]);
  // The handler takes the key by reference and sets it to 0 once used, so it must be loaded again
  // before the second call.
  char32_t enter = U'\r';
  form->dbgTableGridKeyPress(enter);
  EXPECT_EQ(enter, 0u);
  EXPECT_EQ(form->dbgTableGrid->FocusedColumn(), columns[1]);
  enter = U'\r';
  form->dbgTableGridKeyPress(enter);
  // Enter on the last column of the last row wraps to the first column and begins a new row.
  EXPECT_EQ(form->dbgTableGrid->FocusedColumn(), columns[0]);
  EXPECT_EQ(form->tblWebLinks.State(), db::TDataSetState::dsInsert);
  form->bbnCancelClick();
  EXPECT_FALSE(form->tblWebLinks.IsEditing());
  EXPECT_FALSE(form->bbnCancel->Enabled());
}

TEST_F(ShellDbTest, AboutShowsTheVersionsAndTheWebSite) {
  os::SetProgramVersion({7, 2, 1, 9});
  const std::string settings = Dbs().Folder() + "/brul.ini";
  shell_test::WriteFile(settings, "[Help]\nWebSite=https://vendor.test\n");
  setenv("BRUL_CONFIG", settings.c_str(), 1);
  TModalScript modal;
  // The handler runs while the box is showing, so it must be registered before ShowAboutBox, and
  // its click on OK ends the showing.
  modal.On<shell::TAboutBox>([](shell::TAboutBox& box) {
    EXPECT_EQ(box.Caption(), "About Vyx");
    EXPECT_EQ(box.lblVersion->Caption(), "7.2.1");
    EXPECT_EQ(box.lblDBVersion->Caption(), "769");
    EXPECT_EQ(box.lblHyperlink->Caption(), "https://vendor.test");
    // The button's right edge lies 3 units inside the client area and its lower edge 7, whatever
    // size the box has.
    EXPECT_EQ(box.OKButton->Left() + box.OKButton->Width(), box.ClientWidth() - 3);
    EXPECT_EQ(box.OKButton->Top() + box.OKButton->Height(), box.ClientHeight() - 7);
    box.OKButton->UserClick();
  });
  shell::ShowAboutBox();
  // Proves the box was shown exactly once; otherwise the checks inside the handler could be
  // skipped unnoticed.
  EXPECT_EQ(modal.Shown(), std::vector<std::string>{"TAboutBox"});
  unsetenv("BRUL_CONFIG");
  os::SetProgramVersion({1, 0, 0, 0});
}

}  // namespace
