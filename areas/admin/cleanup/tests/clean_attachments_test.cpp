// The attachment-path clean-up over the six attachment tables of a fresh company database: a scratch folder
// under the program's folder counts as the shared folder; a temporary folder stands for a local disk.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "areas/admin/cleanup/clean_file_action.h"
#include "areas/admin/cleanup/clean_file_attachments.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/os/program.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace admin_tests {
namespace {

using admin::TfrmCleanFileAction;
using admin::TfrmCleanFileAttachments;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

class CleanAttachmentsTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    const std::string name = "att-share-" + std::to_string(::getpid());
    shareName = name;
    share = os::ProgramFolder() + name + "/";
    std::filesystem::create_directories(share + "moved");
    local = testing_support::MakeTempFolder("att-local") + "/";
    setenv("BRUL_SHARED_FOLDERS", share.c_str(), 1);
    modal.On<TfrmCleanFileAction>([this](TfrmCleanFileAction& action) { onAction(action); });
  }
  void TearDown() override {
    unsetenv("BRUL_SHARED_FOLDERS");
    std::filesystem::remove_all(share);
    std::filesystem::remove_all(local);
    DbTest::TearDown();
  }
  static std::string Touch(const std::string& file) {
    std::ofstream(file) << "x";
    return file;
  }
  void Doc(const char* table, int id, const std::string& path, int type) {
    const std::string t = table;
    const std::string prefix = t == "ASETDOC" ? "ASSETDOC" : t;
    Company().Execute("INSERT INTO " + t + " (" + prefix + "_ID, DIREC, " + prefix + "_DOCTYPE) VALUES (?, ?, ?)",
                      {id, path, type});
  }
  std::string Row(const std::string& table, int id) {
    const std::string prefix = table == "ASETDOC" ? "ASSETDOC" : table;
    db::TQuery q;
    q.SQL = "SELECT DIREC, " + prefix + "_DOCTYPE FROM " + table + " WHERE " + prefix + "_ID = :ID";
    q.ParamByName("ID").SetAsInteger(id);
    q.Open();
    if (q.Eof()) return "gone";
    return q.Fields(0).AsString() + "|" + q.Fields(1).AsString();
  }
  ui::TOwned<TfrmCleanFileAttachments> Screen() {
    ui::TOwned<TfrmCleanFileAttachments> form(ui::Create<TfrmCleanFileAttachments>(nullptr, ""));
    form->AutoRepairAll(true);
    form->AutoRepairAll(false);
    form->ScanAll();
    return form;
  }
  static std::vector<std::string> Problems(TfrmCleanFileAttachments& form) {
    std::vector<std::string> out;
    for (form.mdProblems.First(); !form.mdProblems.Eof(); form.mdProblems.Next())
      out.push_back(form.mdProblems.FieldByName("AttachmentType").AsString() + ":" +
                    form.mdProblems.FieldByName("AttachmentCalcKey").AsString() + ":" +
                    form.mdProblems.FieldByName("AttachmentDispPath").AsString());
    form.mdProblems.First();
    return out;
  }
  // The row of the problem list with that path becomes the current one.
  static void Select(TfrmCleanFileAttachments& form, const std::string& path) {
    ASSERT_TRUE(form.mdProblems.Locate("AttachmentDispPath", path));
  }
  std::string share, shareName, local;
  TScriptedDialogs dialogs;
  TModalScript modal;
  std::function<void(TfrmCleanFileAction&)> onAction;
};

TEST_F(CleanAttachmentsTest, AutomaticRepairWritesWhatNeedsNoChoice) {
  Touch(share + "a.pdf");
  Touch(share + "b.pdf");
  Doc("ITEMDOC", 1, "{AppPath}/" + shareName + "/a.pdf", 1);
  Doc("ITEMDOC", 2, "  ", 1);                          // an empty link goes
  Doc("ITEMDOC", 3, "", 3);                            // but not an embedded document
  Doc("CUSTDOC", 4, "https://example.com/spec", 0);    // an untyped web link becomes one
  Doc("SUPPDOC", 5, share + "b.pdf", 0);               // an untyped reachable file becomes a link
  Doc("DESCDOC", 6, local + "missing.pdf", 3);         // embedded: never listed
  Company().Execute("INSERT INTO ITEM (ITEMCODE, PICTURE, ITEM_PICDOCTYPE) VALUES ('P1', '', 0)");
  auto form = Screen();
  EXPECT_EQ(Row("ITEMDOC", 1), share + "a.pdf|1");
  EXPECT_EQ(Row("ITEMDOC", 2), "gone");
  EXPECT_EQ(Row("ITEMDOC", 3), "|3");
  EXPECT_EQ(Row("CUSTDOC", 4), "https://example.com/spec|2");
  EXPECT_EQ(Row("SUPPDOC", 5), share + "b.pdf|1");
  EXPECT_TRUE(Problems(*form).empty());
  EXPECT_FALSE(form->HasProblems());
  EXPECT_FALSE(form->btnFixLink->Enabled());
}

TEST_F(CleanAttachmentsTest, EveryItemPictureWithAPathIsRepairedOrListedWhateverItBeginsWith) {
  Touch(share + "shared.jpg");
  Touch(local + "here.jpg");
  const auto item = [this](const char* code, const base::Variant& path, int type) {
    Company().Execute("INSERT INTO ITEM (ITEMCODE, PICTURE, ITEM_PICDOCTYPE) VALUES (?, ?, ?)", {code, path, type});
  };
  item("NONE", base::Variant(), 0);
  item("EMPTY", "", 0);
  item("BLANK", "   ", 1);
  item("TAB", "\t" + local + "gone.jpg", 1);  // below the blank in the character order
  item("LOCAL", local + "here.jpg", 1);
  item("SHARED", share + "shared.jpg", 0);
  auto form = Screen();
  std::vector<std::string> problems = Problems(*form);
  std::sort(problems.begin(), problems.end());
  EXPECT_EQ(problems, (std::vector<std::string>{"Item Picture:LOCAL:" + local + "here.jpg",
                                                "Item Picture:TAB:\t" + local + "gone.jpg"}));
  EXPECT_TRUE(form->HasProblems());
  db::TQuery q;
  q.SQL = "SELECT PICTURE || '|' || ITEM_PICDOCTYPE FROM ITEM WHERE ITEMCODE = 'SHARED'";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), share + "shared.jpg|1");
}

TEST_F(CleanAttachmentsTest, NothingToRepairShowsOnlyTheNotice) {
  Touch(share + "a.pdf");
  Doc("ITEMDOC", 1, share + "a.pdf", 1);
  dialogs.Expect(ui::TMsgDlgType::mtInformation,
                 "All attached file links appear to be correct with no change necessary.", ui::mrOk);
  EXPECT_TRUE(admin::ShowCleanFileAttachments("", false));
  EXPECT_TRUE(modal.Shown().empty());
  EXPECT_TRUE(admin::ShowCleanFileAttachments("", true));  // check only: silent
}

TEST_F(CleanAttachmentsTest, LinksOutsideEverySharedFolderAreListedAndFixLinkFixesEveryOneOfThatPath) {
  Touch(local + "outside.pdf");
  Touch(share + "moved/report.pdf");
  Doc("ITEMDOC", 1, local + "outside.pdf", 1);
  Doc("CUSTDOC", 2, local + "gone/report.pdf", 1);
  Doc("SUPPDOC", 3, local + "GONE/report.pdf", 1);
  Company().Execute("UPDATE ITEMDOC SET ITEMID = 'WIDGET' WHERE ITEMDOC_ID = 1");
  auto form = Screen();
  EXPECT_EQ(Problems(*form), (std::vector<std::string>{"Item Doc:WIDGET:" + local + "outside.pdf",
                                                       "Supplier Doc::" + local + "GONE/report.pdf",
                                                       "Customer Doc::" + local + "gone/report.pdf"}));
  Select(*form, local + "gone/report.pdf");
  onAction = [&](TfrmCleanFileAction& action) {
    EXPECT_EQ(action.Caption(), "Select File for Move");
    EXPECT_EQ(action.StoredFileName, "report.pdf");
    action.edtLocation->SetText(share + "moved/report.pdf");
    action.btnMoveClick();
  };
  form->btnFixLinkClick();
  EXPECT_EQ(Problems(*form), (std::vector<std::string>{"Item Doc:WIDGET:" + local + "outside.pdf"}));
  EXPECT_EQ(form->PendingFixCount(), 2);
  EXPECT_TRUE(form->btnSave->Enabled());
  EXPECT_EQ(Row("CUSTDOC", 2), local + "gone/report.pdf|1");  // nothing written before Save
  form->btnSaveClick();
  EXPECT_EQ(Row("CUSTDOC", 2), share + "moved/report.pdf|1");
  EXPECT_EQ(Row("SUPPDOC", 3), share + "moved/report.pdf|1");
  EXPECT_EQ(Row("ITEMDOC", 1), local + "outside.pdf|1");
}

TEST_F(CleanAttachmentsTest, ThePlaceChosenMustBeAnExistingFileInASharedFolder) {
  Touch(local + "here.pdf");
  onAction = [&](TfrmCleanFileAction& action) {
    const std::pair<std::string, const char*> refusals[] = {
        {"  ", "Please select the new location for the file"},
        {share + "none.pdf", "File does not exist"},
        {local + "here.pdf", "Attached documents must be placed in folders which are setup for Windows file sharing."}};
    for (const auto& [place, message] : refusals) {
      dialogs.ExpectAny(message, ui::mrOk);
      action.edtLocation->SetText(place);
      action.btnMoveClick();
      EXPECT_EQ(action.ModalResult(), ui::mrNone) << place;
    }
    action.btnCancel->Click();
  };
  EXPECT_EQ(TfrmCleanFileAction::Execute(local + "x.pdf", false), "");
  onAction = [&](TfrmCleanFileAction& action) {
    EXPECT_EQ(action.Caption(), "Select Directory for Batch Move");
    dialogs.ExpectAny("Directory does not exist", ui::mrOk);
    action.edtLocation->SetText(share + "nowhere");
    action.btnMoveClick();
    action.edtLocation->SetText(share + "moved");
    action.btnMoveClick();
  };
  EXPECT_EQ(TfrmCleanFileAction::Execute(local, true), share + "moved");
}

TEST_F(CleanAttachmentsTest, TheEditsButtonADoubleClickOrEnterOpenThePicker) {
  const struct {
    bool batch;
    std::function<void(TfrmCleanFileAction&)> open;
  } cases[] = {
      {false, [](TfrmCleanFileAction& a) { a.edtLocation->UserClickButton(0); }},
      {false, [](TfrmCleanFileAction& a) { a.edtLocation->UserDblClick(); }},
      {false, [](TfrmCleanFileAction& a) { a.edtLocation->UserKeyPress(13); }},
      {true, [](TfrmCleanFileAction& a) { a.edtLocation->UserClickButton(0); }},
      {true, [](TfrmCleanFileAction& a) { a.edtLocation->UserKeyPress(13); }},
  };
  for (const auto& c : cases) {
    if (c.batch)
      dialogs.ExpectFolder(share + "moved");
    else
      dialogs.ExpectOpenFile({share + "moved/report.pdf"});
    ui::TOwned<TfrmCleanFileAction> action(
        ui::Create<TfrmCleanFileAction>(nullptr, c.batch ? local + "old/" : local + "old/report.pdf", c.batch));
    c.open(*action);
    EXPECT_EQ(action->edtLocation->Text(), c.batch ? share + "moved" : share + "moved/report.pdf") << c.batch;
    const testing_support::TShownDialog& shown = dialogs.Shown().back();
    if (c.batch) {
      EXPECT_EQ(shown.Caption, "Select the destination directory");
    } else {
      EXPECT_EQ(dialogs.LastFileRequest().Filter,
                "Exact Match (report.pdf)|report.pdf|All pdf files (*.pdf)|*.pdf|All files (*.*)|*.*");
      EXPECT_EQ(shown.Kind, testing_support::TDialogKind::OpenFile);
    }
  }
}

// The location edit's button, a double click on it and Enter in it each open the picker and put its file in the
// edit; Enter is the edit's, not the "Move" button's, so nothing is refused or accepted by it.
TEST_F(CleanAttachmentsTest, TheButtonADoubleClickAndEnterEachOpenTheFilePicker) {
  const std::pair<const char*, std::function<void(ui::TButtonEdit&)>> ways[] = {
      {"button", [](ui::TButtonEdit& e) { e.UserClickButton(0); }},
      {"double click", [](ui::TButtonEdit& e) { e.UserDblClick(); }},
      {"Enter", [](ui::TButtonEdit& e) { e.UserKey(ui::vk::Return, 0); }}};
  onAction = [&](TfrmCleanFileAction& action) {
    action.SetActiveControl(action.edtLocation);
    for (const auto& [way, open] : ways) {
      SCOPED_TRACE(way);
      const std::string file = share + way + ".pdf";
      dialogs.ExpectOpenFile({file});
      open(*action.edtLocation);
      EXPECT_EQ(action.edtLocation->Text(), file);
      EXPECT_EQ(action.ModalResult(), ui::mrNone);
    }
    EXPECT_EQ(dialogs.Shown().size(), 3u) << "only the three pickers showed";
    action.btnCancel->Click();
  };
  EXPECT_EQ(TfrmCleanFileAction::Execute(local + "x.pdf", false), "");
}

TEST_F(CleanAttachmentsTest, BatchFixLinkSkipsFilesMissingInTheNewFolder) {
  Touch(share + "moved/one.pdf");
  Doc("ITEMDOC", 1, local + "old/one.pdf", 1);
  Doc("ITEMDOC", 2, local + "old/two.pdf", 1);
  Doc("ITEMDOC", 3, local + "other/one.pdf", 1);
  auto form = Screen();
  Select(*form, local + "old/one.pdf");
  onAction = [&](TfrmCleanFileAction& action) {
    EXPECT_EQ(action.StoredPath, local + "old/");
    action.edtLocation->SetText(share + "moved");
    action.btnMoveClick();
  };
  form->btnBatchFixLinkClick();
  EXPECT_EQ(Problems(*form), (std::vector<std::string>{"Item Doc::" + local + "old/two.pdf",
                                                       "Item Doc::" + local + "other/one.pdf"}));
  EXPECT_EQ(form->PendingFixCount(), 1);
  form->btnResetClick();
  EXPECT_EQ(form->PendingFixCount(), 0);
  EXPECT_EQ(Problems(*form).size(), 3u);
}

TEST_F(CleanAttachmentsTest, DeletedLinksGoOnSaveAndAnItemPictureIsOnlyEmptied) {
  Doc("ITEMDOC", 1, local + "old/one.pdf", 1);
  Doc("ITEMDOC", 2, local + "old/two.pdf", 1);
  Company().Execute("INSERT INTO ITEM (ITEMCODE, PICTURE, ITEM_PICDOCTYPE) VALUES ('P1', ?, 1)",
                    {local + "old/pic.png"});
  auto form = Screen();
  ASSERT_EQ(Problems(*form).size(), 3u);
  Select(*form, local + "old/pic.png");
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "Are you sure you wish to delete all attached documents in the \"" + local + "old/\" folder?",
                 ui::mrYes);
  form->btnBatchDeleteLinkClick();
  EXPECT_TRUE(Problems(*form).empty());
  form->btnSaveClick();
  EXPECT_EQ(Row("ITEMDOC", 1), "gone");
  EXPECT_EQ(Row("ITEMDOC", 2), "gone");
  db::TQuery q;
  q.SQL = "SELECT PICTURE FROM ITEM WHERE ITEMCODE = 'P1'";
  q.Open();
  ASSERT_FALSE(q.Eof());
  EXPECT_EQ(q.Fields(0).AsString(), "");
}

TEST_F(CleanAttachmentsTest, ClosingWithPendingFixesAsksToSaveLoseOrCancel) {
  Doc("ITEMDOC", 1, local + "old/one.pdf", 1);
  auto form = Screen();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "delete attached document \"" + local + "old/one.pdf\"?",
                 ui::mrYes);
  form->btnDeleteLinkClick();
  ASSERT_EQ(form->PendingFixCount(), 1);
  std::string question;
  ui::TModalResult answer = ui::mrCancel;
  modal.On<coreui::TDlgSaveLoseCanc>([&](coreui::TDlgSaveLoseCanc& dlg) {
    question = dlg.lblMsg->Caption();
    dlg.SetModalResult(answer);
  });
  bool canClose = true;
  form->FormCloseQuery(canClose);
  EXPECT_FALSE(canClose);
  EXPECT_EQ(question,
            "You have pending changes.\r\nWhat would you like to save before closing the Convert attached documents "
            "and images to UNC paths screen?");
  answer = ui::mrNo;
  form->FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(Row("ITEMDOC", 1), local + "old/one.pdf|1");
  answer = ui::mrYes;
  form->FormCloseQuery(canClose);
  EXPECT_TRUE(canClose);
  EXPECT_EQ(Row("ITEMDOC", 1), "gone");
}

TEST_F(CleanAttachmentsTest, TheScreenOpensOnProblemsAndTheCheckOnlyRunWarnsInstead) {
  Doc("ITEMDOC", 1, local + "old/one.pdf", 1);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "To fix these attachment entries go to Utilities -> Repair File "
                 "Attachments.", ui::mrOk);
  EXPECT_TRUE(admin::ShowCleanFileAttachments("", true));
  modal.On<TfrmCleanFileAttachments>([](TfrmCleanFileAttachments& form) {
    EXPECT_EQ(form.mdProblems.RecordCount(), 1);
    form.btnCancelClick();
  });
  EXPECT_FALSE(admin::ShowCleanFileAttachments("", false));
}

}  // namespace
}  // namespace admin_tests
