/*
 * Works the desktop links form as a user would and checks what it stores in SCREENDOC and whether
 * the main window still shows its shortcut panel. Each test gives Run a handler that plays while
 * the form is open as a modal dialog, then reads the table once the form has closed. All tests
 * start from one stored link, "Price list".
 */
#include <gtest/gtest.h>

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/setup/screen_doc.h"
#include "areas/shell/tests/shell_fixture.h"

namespace {

using shell::TfrmScreenDoc;
using shell_test::ShellDbTest;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

class DesktopLinks : public ShellDbTest {
 protected:
  void SetUp() override {
    ShellDbTest::SetUp();
    shell::ClearMenuCommands();
    // Stored before the main window is created, so the window starts with one link and Panel74
    // visible.
    Exec(Company(), "insert into SCREENDOC (DESCRIPT, DIREC) values ('Price list', '/srv/docs/prices.txt')");
    main_ = ui::Application().CreateForm<shell::TfrmAppMain>();
    ui::Application().SetMainForm(main_);
  }
  // The forms go before the base class takes down the connection module and the databases.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ui::Application().SetMainForm(nullptr);
    ShellDbTest::TearDown();
  }
  // The menu command returns only when the form has closed, so the script can be a local and
  // callers can check the table straight after.
  void Run(std::function<void(TfrmScreenDoc&)> handler) {
    TModalScript modals;
    modals.On<TfrmScreenDoc>(std::move(handler));
    main_->RunMenuCommand("DesktopLinks1");
  }
  // A null DIREC would make the whole joined text null and drop the row from the list, hence the
  // coalesce: a link without a file reads "Drawings=". An empty table gives an empty string.
  std::string Rows() { return Text(Company(), "select list(DESCRIPT || '=' || coalesce(DIREC, ''), ';') from SCREENDOC"); }
  // Not owned here; the loop in TearDown frees it with the other forms.
  shell::TfrmAppMain* main_ = nullptr;
};

TEST_F(DesktopLinks, ARowWithoutADescriptionIsDroppedSilently) {
  EXPECT_TRUE(main_->Panel74->Visible());
  Run([](TfrmScreenDoc& form) {
    TScriptedDialogs dialogs;  // any message fails the test
    form.btnNew->UserClick();
    // Browse depends on the focused column: it is off until the DIREC column gets the focus.
    EXPECT_FALSE(form.btnBrowse->Enabled());
    form.grdDocs->SetFocusedColumn(form.grdDocs->ColumnByFieldName("DIREC"));
    EXPECT_TRUE(form.btnBrowse->Enabled());
    // Spaces alone count as no description, and the filled-in path does not save the row.
    form.qryScreenDoc.FieldByName("DESCRIPT").SetAsString("   ");
    form.qryScreenDoc.FieldByName("DIREC").SetAsString("/srv/docs/other.txt");
    form.btnNew->UserClick();  // the blank row goes, a new one starts
    form.qryScreenDoc.FieldByName("DESCRIPT").SetAsString("Drawings");
    form.btnOK->UserClick();
  });
  EXPECT_EQ(Rows(), "Price list=/srv/docs/prices.txt;Drawings=");
}

TEST_F(DesktopLinks, BrowseWritesTheChosenExistingFile) {
  Run([](TfrmScreenDoc& form) {
    TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({"/srv/docs/new-prices.txt"});
    form.grdDocs->SetFocusedColumn(form.grdDocs->ColumnByFieldName("DIREC"));
    // A double click in the DIREC column opens the same kind of file choice as a browse, and the
    // chosen path replaces the old one.
    form.grdDocs->UserDblClick();
    EXPECT_TRUE(dialogs.LastFileRequest().FileMustExist);
    EXPECT_EQ(dialogs.LastFileRequest().Filter, "*.doc|*.doc|*.txt|*.txt|*.*|*.*");
    form.btnOK->UserClick();
  });
  EXPECT_EQ(Rows(), "Price list=/srv/docs/new-prices.txt");
}

TEST_F(DesktopLinks, DeletingTheLastRowHidesTheShortcutPanel) {
  Run([](TfrmScreenDoc& form) {
    TScriptedDialogs dialogs;
    // Four clicks on Delete use three answers. No keeps the stored row; the first Yes drops the
    // new row, leaving 1; the second Yes drops the stored one, leaving 0; the fourth click finds
    // nothing and asks nothing.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Please confirm to delete", ui::mrNo);
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Please confirm to delete", ui::mrYes).Times(2);
    form.btnDelete->UserClick();
    EXPECT_EQ(form.qryScreenDoc.RecordCount(), 1);
    form.btnNew->UserClick();
    form.btnDelete->UserClick();  // only the new row goes
    EXPECT_FALSE(form.qryScreenDoc.IsEditing());
    EXPECT_EQ(form.qryScreenDoc.RecordCount(), 1);
    form.btnDelete->UserClick();
    form.btnDelete->UserClick();  // nothing left: no question
    form.btnOK->UserClick();
  });
  EXPECT_EQ(Rows(), "");
  EXPECT_FALSE(main_->Panel74->Visible());
}

}  // namespace
