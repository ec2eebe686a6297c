/*
 * Drives the document manager, the store entry dialog, the attachment wizard and the job document
 * list against a test database. The fixtures seed a small set of rows whose ids the tests rely on.
 * A modal screen blocks its caller, so its script is registered by form class before the call that
 * opens it, and message boxes and file choosers are answered from a queue of expected dialogs.
 * Results are mostly read back with separate SQL, which shows what was stored and not just what a
 * screen displays.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/data/modules/error_box.h"
#include "core/ui/docs/embedded_manager.h"
#include "core/ui/docs/job_docs.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;

namespace {

// Stored documents 7 "Manual" (two items and one job use it, another job too) and 8 "Spec" (unused); an
// item's web link that points to no stored document.
class EmbeddedDocs : public testing_support::DbTest {
 protected:
  // The base set-up comes first because the inserts need its database. Row 3 is the odd one out: a
  // web link whose store id is -1, there to show that deletes never reach rows without a stored
  // document.
  void SetUp() override {
    DbTest::SetUp();
    previous_ = core::SetErrorBoxHandler([this](const std::string& m) { Errors.push_back(m); });
    Exec("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME) VALUES (7, 'Manual', 'manual.pdf')");
    Exec("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME) VALUES (8, 'Spec', 'spec.pdf')");
    Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT, ITEMDOC_DOCTYPE, ITEMDOC_DOCSTOREID) VALUES (1, 'A', "
         "'m', 3, 7)");
    Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT, ITEMDOC_DOCTYPE, ITEMDOC_DOCSTOREID) VALUES (2, 'B', "
         "'m', 3, 7)");
    Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT, DIREC, ITEMDOC_DOCTYPE, ITEMDOC_DOCSTOREID) VALUES (3, "
         "'B', 'w', 'https://example.org', 2, -1)");
    Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, JOBDOC_DOCTYPE, JOBDOC_DOCSTOREID) VALUES (4, 'J1', "
         "'m', 3, 7)");
    Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, JOBDOC_DOCTYPE, JOBDOC_DOCSTOREID) VALUES (5, 'J2', "
         "'m', 3, 7)");
  }
  // The handler captures this fixture, so the previous one is put back before the fixture goes
  // away.
  void TearDown() override {
    core::SetErrorBoxHandler(previous_);
    DbTest::TearDown();
  }
  void Exec(const std::string& sql, const std::vector<base::Variant>& values = {}) { Company().Execute(sql, values); }
  // Returns the first column of the first row as an integer, which is why tests also use it to
  // fetch a document id through a CAST.
  int Count(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText(sql);
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // Walks the live dataset and so moves its cursor, leaving it on the first row. Sorting makes the
  // comparison independent of the query's own order.
  static std::vector<std::string> Descriptions(db::TDataSet& docs) {
    std::vector<std::string> out;
    for (docs.First(); !docs.Eof(); docs.Next()) out.push_back(docs.FieldByName("DOCSTORE_DESC").AsString());
    docs.First();
    std::sort(out.begin(), out.end());
    return out;
  }
  std::vector<std::string> Errors;

 private:
  core::TErrorBoxHandler previous_;
};

// The uses are counted anew at each click. Job row 5 is removed before the first click, giving "1
// Jobs", and put back before the second, giving "2 Jobs".
TEST_F(EmbeddedDocs, DeletingAUsedDocumentNamesItsUsesAndRemovesThemWithIt) {
  auto* manager = ui::Create<TfrmManageEmbeddedAttachments>(&ui::Application());
  EXPECT_EQ(manager->Caption(), "Embedded Attached Documents");
  // Delete acts on the list's current row, so the cursor has to stand on document 7.
  ASSERT_TRUE(manager->List.GetQuery().Locate("DOCSTORE_ID", base::Variant(7.0)));
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "This document is currently attached to:\r\n\r\n2 Items\r\n1 Jobs\r\n", ui::mrNo);
  // Two jobs use it by now.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "2 Items\r\n2 Jobs\r\n\r\nAre you sure you wish to delete it?",
                 ui::mrYes);
  Exec("DELETE FROM JOBDOC WHERE JOBDOC_ID = 5");
  manager->btnDeleteClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCSTORE"), 2) << "No deletes nothing";
  Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, JOBDOC_DOCTYPE, JOBDOC_DOCSTOREID) VALUES (5, 'J2', "
       "'m', 3, 7)");
  // The list was reloaded even though the answer was No, so the row is located again before the
  // second click.
  ASSERT_TRUE(manager->List.GetQuery().Locate("DOCSTORE_ID", base::Variant(7.0)));
  manager->btnDeleteClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCSTORE WHERE DOCSTORE_ID = 7"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMDOC WHERE ITEMDOC_DOCSTOREID = 7"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBDOC"), 0);
  // Row 3 survives because its store id is -1 and not 7, whereas both job rows pointed to 7 and
  // are gone.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMDOC WHERE ITEMDOC_ID = 3"), 1);
  EXPECT_EQ(Descriptions(manager->List.GetQuery()), (std::vector<std::string>{"Spec"})) << "reloaded";
  manager->Free();
}

TEST_F(EmbeddedDocs, DeleteOnAnEmptyListAsksThePlainQuestionAndLeavesLinksWithoutADocumentAlone) {
  auto* manager = ui::Create<TfrmManageEmbeddedAttachments>(&ui::Application());
  // No asset row is seeded, so this filter gives an empty list and there is no current document.
  manager->cbxUsedIn->SetText("Asset Docs");
  manager->Reload();
  ASSERT_TRUE(manager->List.GetQuery().IsEmpty());
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure you wish to delete this document?", ui::mrYes);
  manager->btnDeleteClick();
  // Expect also accepts a part of the text, as the fragments in the previous test show, so the
  // whole question is compared here.
  EXPECT_EQ(dialogs.Shown().at(0).Text, "Are you sure you wish to delete this document?");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCSTORE"), 2);
  // Answering Yes must not run the deletes with -1 as the id: that would remove web link row 3 and
  // leave two item rows.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMDOC"), 3) << "the web link's store id is -1 as well";
  manager->Free();
}

// Document 7 has two item rows and two job rows, so a plain join would list "Manual" twice under
// either filter. A caption that matches no filter falls back to all documents, and likewise kind
// 99 gets the caption "All".
TEST_F(EmbeddedDocs, TheFilterListsEachDocumentOnceAndAnUnknownCaptionListsAll) {
  TEmbeddedAttachmentsList list;
  const struct {
    const char* caption;
    std::vector<std::string> expected;
  } cases[] = {{"Job Docs", {"Manual"}}, {"Item Docs", {"Manual"}}, {"Customer Docs", {}},
               {"All", {"Manual", "Spec"}}, {"Nothing like it", {"Manual", "Spec"}}};
  for (const auto& c : cases) {
    list.LoadKind(list.GetFilterKind(c.caption));
    EXPECT_EQ(Descriptions(list.GetQuery()), c.expected) << c.caption;
  }
  EXPECT_EQ(list.GetFilterCaption(99), "All");
  list.GetQuery().Close();
}

TEST_F(EmbeddedDocs, TheManagersNewImportsAndShowsAllAgain) {
  const std::string file = (std::filesystem::temp_directory_path() / ("brul_doc_" + std::to_string(getpid()) +
                                                                      ".txt")).string();
  std::ofstream(file) << "first version";
  auto* manager = ui::Create<TfrmManageEmbeddedAttachments>(&ui::Application());
  // Starting from a narrow filter makes the later check meaningful: the import has no job row, so
  // it shows up only if New switches back to "All".
  manager->cbxUsedIn->SetText("Job Docs");
  manager->Reload();
  {
    // The scripts live in their own block, so the second script for the same dialog class further
    // down starts afresh.
    testing_support::TModalScript modal;
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({file});
    modal.On<TfrmDocStoreEntry>([&](TfrmDocStoreEntry& f) {
      f.edtDescription->SetText("Drawing");
      f.ChooseFile();
      f.btnSave->Click();
    });
    manager->btnNewClick();
  }
  EXPECT_EQ(manager->cbxUsedIn->Text(), "All");
  EXPECT_EQ(Descriptions(manager->List.GetQuery()), (std::vector<std::string>{"Drawing", "Manual", "Spec"}));
  const double id = Count("SELECT CAST(DOCSTORE_ID AS INTEGER) FROM DOCSTORE WHERE DOCSTORE_DESC = 'Drawing'");
  manager->Free();

  // Saved again without a new file: the bytes and the creation time stay, name and update time change.
  Exec("UPDATE DOCSTORE SET DOCSTORE_UPDATED = '2001-01-01', DOCSTORE_CREATED = '2001-01-01' WHERE DOCSTORE_ID = ?",
       {id});
  testing_support::TModalScript modal;
  modal.On<TfrmDocStoreEntry>([&](TfrmDocStoreEntry& f) {
    EXPECT_EQ(f.edtDescription->Text(), "Drawing");
    f.edtDescription->SetText("Drawing rev B");
    f.btnSave->Click();
  });
  // Passing an existing id opens the dialog on that document instead of importing, and the same id
  // comes back as the saved one.
  double saved = -1;
  EXPECT_TRUE(TfrmDocStoreEntry::Execute(id, saved));
  EXPECT_EQ(saved, id);
  // Size 13 is the length of "first version", so the content was kept. Both dates were set back to
  // 2001 beforehand, so an update time that moved stands out from a creation time that did not.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DOCSTORE WHERE DOCSTORE_DESC = 'Drawing rev B' AND DOCSTORE_SIZE = 13 AND "
                  "DOCSTORE_CREATED = '2001-01-01' AND DOCSTORE_UPDATED > '2001-01-01'"),
            1);
  std::filesystem::remove(file);
}

// ---- the attachment wizard

TEST_F(EmbeddedDocs, ALegacyRowOpensOnTheKindPageWithTheChoiceItsLocationSuggests) {
  // Kind 0 says nothing about the source, so the wizard goes by the location. Two leading
  // backslashes or an empty text select the linked choice; other text selects the web choice, even
  // a drive path such as C:\docs\a.pdf.
  const struct {
    const char* location;
    bool linked, web;
  } cases[] = {{"\\\\srv\\docs\\a.pdf", true, false}, {"https://example.org/a", false, true},
               {"C:\\docs\\a.pdf", false, true}, {"", true, false}};
  for (const auto& c : cases) {
    testing_support::TModalScript modal;
    modal.On<TfrmAttachmentDlg>([&](TfrmAttachmentDlg& f) {
      EXPECT_EQ(f.pgPages->ActivePage(), f.tsKind) << c.location;
      EXPECT_EQ(f.rbLinked->Checked(), c.linked) << c.location;
      EXPECT_EQ(f.rbWeb->Checked(), c.web) << c.location;
      EXPECT_EQ(f.lblTitle->Caption(), "Select Document Type");
      f.btnCancel->Click();
    });
    TAttachmentDlgRec rec{0, c.location, -1};
    EXPECT_FALSE(TfrmAttachmentDlg::Execute(rec, 1));
    EXPECT_EQ(rec.Location, c.location) << "cancelled leaves the record";
  }
}

TEST_F(EmbeddedDocs, ThePictureVariantOffersTwoChoices) {
  testing_support::TModalScript modal;
  modal.On<TfrmImgAttachmentDlg>([&](TfrmImgAttachmentDlg& f) {
    EXPECT_EQ(f.Caption(), "Select a Image or Web Page");
    EXPECT_TRUE(f.rbLinked->Visible());
    EXPECT_FALSE(f.rbWeb->Visible());
    EXPECT_TRUE(f.rbEmbedded->Visible());
    EXPECT_EQ(f.rbEmbedded->Top(), 80);
    EXPECT_EQ(f.rbEmbedded->Caption(), "Embedded Image");
    // The base dialog's default filter names all files only, so finding *.jpg shows that the
    // picture variant sets its own.
    EXPECT_NE(f.FileFilter.find("*.jpg"), std::string::npos);
    f.btnCancel->Click();
  });
  TAttachmentDlgRec rec;
  TfrmImgAttachmentDlg::Execute(rec, 1);
}

// Validate takes the value by reference and may rewrite it, so each check below assigns the value
// again before calling. Kind 2 is a web link, and an address without a scheme is refused; kind 1
// is a linked document.
TEST_F(EmbeddedDocs, TheWizardsChecksRefuseABareHostAndALocalFileNobodyShares) {
  core::TFileSystem fs;
  TfrmAttachmentDlgLogic logic(fs);
  std::string value = "www.example.com", message;
  EXPECT_FALSE(logic.Validate(2, value, message));
  EXPECT_EQ(message, "Please specifiy a URL.");
  const std::string file = (std::filesystem::temp_directory_path() / ("brul_link_" + std::to_string(getpid()) +
                                                                      ".txt")).string();
  // The file has to exist, otherwise the refusal would be "File not found." and the folder check
  // would not be reached.
  std::ofstream(file) << "x";
  // The shared folders come from this environment variable. First it names a folder that does not
  // contain the file, then the temporary directory that does.
  setenv("BRUL_SHARED_FOLDERS", "/nowhere", 1);
  value = file;
  EXPECT_FALSE(logic.Validate(1, value, message));
  EXPECT_EQ(message, "You may only attach linked documents that are contained within folders which are setup for "
                     "Windows file sharing.");
  setenv("BRUL_SHARED_FOLDERS", std::filesystem::temp_directory_path().string().c_str(), 1);
  value = "  " + file + " ";
  EXPECT_TRUE(logic.Validate(1, value, message));
  // Blanks around the path are dropped and the result is the canonical path. The expected value is
  // made canonical too, since the temporary directory may itself be a symbolic link.
  EXPECT_EQ(value, std::filesystem::canonical(file).string());
  // The environment belongs to the whole process, so a value left behind would reach later tests.
  unsetenv("BRUL_SHARED_FOLDERS");
  value = "/no/such/file";
  EXPECT_FALSE(logic.Validate(1, value, message));
  EXPECT_EQ(message, "File not found.");
  std::filesystem::remove(file);
}

TEST_F(EmbeddedDocs, ImportingInTheWizardAndAttachingReturnsTheNewDocument) {
  const std::string file = (std::filesystem::temp_directory_path() / ("brul_imp_" + std::to_string(getpid()) +
                                                                      ".txt")).string();
  std::ofstream(file) << "drawing";
  testing_support::TModalScript modal;
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectOpenFile({file});
  // The entry dialog opens while the wizard is still showing, so both scripts are registered
  // before the wizard starts, and each is picked by its form class.
  modal.On<TfrmDocStoreEntry>([&](TfrmDocStoreEntry& f) {
    f.edtDescription->SetText("Imported");
    f.ChooseFile();
    f.btnSave->Click();
  });
  modal.On<TfrmAttachmentDlg>([&](TfrmAttachmentDlg& f) {
    f.rbEmbedded->SetChecked(true);
    f.btnNext->Click();
    f.btnImport->Click();
    EXPECT_EQ(f.cbxEmbeddedDocFilter->Text(), "All");
    // No row is picked before this click, so the result depends on the import having left the new
    // document as the current one.
    f.btnNext->Click();
  });
  TAttachmentDlgRec rec;
  ASSERT_TRUE(TfrmAttachmentDlg::Execute(rec, 2));
  EXPECT_EQ(rec.SourceKind, 3);
  // For an embedded document the location is the bare file name without its directory; the store
  // id is what identifies the document.
  EXPECT_EQ(rec.Location, std::filesystem::path(file).filename().string());
  EXPECT_EQ(rec.DocStoreId, Count("SELECT CAST(DOCSTORE_ID AS INTEGER) FROM DOCSTORE WHERE DOCSTORE_DESC = "
                                  "'Imported'"));
  std::filesystem::remove(file);
}

// The record starts as embedded document 7, so the wizard opens on the embedded page and Back
// leads to the choice of kind. Kind and location are replaced while the store id stays 7, so
// callers must go by SourceKind, not by the id, to tell what an attachment is.
TEST_F(EmbeddedDocs, ChoosingAWebLinkForAnEmbeddedEntryKeepsTheOldStoreId) {
  testing_support::TModalScript modal;
  modal.On<TfrmAttachmentDlg>([&](TfrmAttachmentDlg& f) {
    EXPECT_EQ(f.pgPages->ActivePage(), f.tsEmbedded);
    f.btnBack->Click();
    f.rbWeb->SetChecked(true);
    f.btnNext->Click();
    f.edtUrl->SetText("https://example.org/manual");
    f.btnNext->Click();
  });
  TAttachmentDlgRec rec{3, "manual.pdf", 7};
  ASSERT_TRUE(TfrmAttachmentDlg::Execute(rec, 2));
  EXPECT_EQ(rec.SourceKind, 2);
  EXPECT_EQ(rec.Location, "https://example.org/manual");
  EXPECT_EQ(rec.DocStoreId, 7);
}

TEST_F(EmbeddedDocs, TheWizardsManageButtonOpensTheManager) {
  testing_support::TModalScript modal;
  // Expectations inside a script count only if it runs, so the flag proves that the manager was
  // really opened.
  bool managed = false;
  modal.On<TfrmManageEmbeddedAttachments>([&](TfrmManageEmbeddedAttachments& f) {
    managed = true;
    f.btnClose->Click();
  });
  modal.On<TfrmAttachmentDlg>([&](TfrmAttachmentDlg& f) {
    EXPECT_TRUE(f.btnManage->Visible());
    f.btnManage->Click();
    f.btnCancel->Click();
  });
  TAttachmentDlgRec rec{3, "manual.pdf", 7};
  TfrmAttachmentDlg::Execute(rec, 2);
  EXPECT_TRUE(managed);
}

// ---- the job's document list

class JobDocs : public EmbeddedDocs {
 protected:
  // Adds to job J1 a row of undefined kind (10) and an inherited web link (11). With row 4 from
  // the base fixture J1 has three documents; row 5 belongs to J2 and must not appear.
  void SetUp() override {
    EmbeddedDocs::SetUp();
    Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, DIREC, DOCFROM, JOBDOC_DOCTYPE, JOBDOC_DOCSTOREID) "
         "VALUES (10, 'J1', 'drawing', '\\\\srv\\docs\\d.pdf', NULL, 0, -1)");
    Exec("INSERT INTO JOBDOC (JOBDOC_ID, JOBDOC_JOBNO, DESCRIPT, DIREC, DOCFROM, JOBDOC_DOCTYPE, JOBDOC_DOCSTOREID) "
         "VALUES (11, 'J1', 'Colours', 'https://example.org/ral', 'FromDesc', 2, -1)");
    screen_ = ui::Create<TfrmJobDoc>(&ui::Application());
    screen_->Show();
    screen_->SetRecordKey("J1");
  }
  void TearDown() override {
    // The screen holds an open query on the test database, so it is freed before the database is
    // taken down.
    screen_->Free();
    EmbeddedDocs::TearDown();
  }
  // Old messages are cleared first, so the returned text stems from this save alone. An empty
  // string means that no error box was raised.
  std::string Save() {
    Errors.clear();
    screen_->btnSaveClick();
    return Errors.empty() ? std::string() : Errors.back();
  }
  TfrmJobDoc* screen_ = nullptr;
};

TEST_F(JobDocs, TheListIsOrderedWithoutRegardToCaseAndShowsWhereRowsCameFrom) {
  EXPECT_EQ(screen_->Caption(), "Job Documents (\"J1\")");
  db::TDataSet& list = screen_->GetListQuery();
  std::vector<std::string> rows;
  for (list.First(); !list.Eof(); list.Next())
    rows.push_back(list.FieldByName("DESCRIPT").AsString() + ":" + list.FieldByName("DOCSOURCE").AsString() + ":" +
                   list.FieldByName("DOCFROM").AsString());
  // Each entry reads description, source, origin. Kinds 2, 0 and 3 appear as "Web Link",
  // "Undefined" and "Embedded Doc", and a NULL origin reads as an empty text.
  EXPECT_EQ(rows, (std::vector<std::string>{"Colours:Web Link:FromDesc", "drawing:Undefined:", "m:Embedded Doc:"}));
  EXPECT_NE(screen_->gridDoc->ColumnByFieldName("DOCFROM"), nullptr);
  // TfrmJobDoc returns an empty copy-to-job column name, and the check box is hidden for it.
  EXPECT_FALSE(screen_->chkCopyToJob->Visible());
}

TEST_F(JobDocs, AnUndefinedRowShowsRedAndCannotBeViewed) {
  ASSERT_TRUE(screen_->GetListQuery().Locate("JOBDOC_ID", base::Variant(10.0)));
  screen_->btnEditClick();
  EXPECT_EQ(screen_->lblDocSource->Caption(), "Undefined");
  // The low byte of a TColor is red, so 0x0000FF is pure red and not blue.
  EXPECT_EQ(screen_->lblDocSource->Font().Color, ui::TColor(0x0000FF));
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Changes must be either saved or canceled before leaving this screen.",
                 ui::mrOk);
  // OK during an edit only warns; the edit has to be ended by Save or Cancel before the screen can
  // close.
  screen_->btnOKClick();
  EXPECT_TRUE(screen_->Visible()) << "stays open while editing";
  screen_->btnCancelClick();
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Unable to browse an undefined attachment.  Please edit this record and confirm the files location "
                 "first.",
                 ui::mrOk);
  screen_->ViewDocument();
}

// Descriptions are compared with regard to case, and a description and a source may each occur
// only once within a job. The later steps check that an edited row is not compared with itself and
// that saving leaves DOCFROM alone.
TEST_F(JobDocs, TheChecksNameTheJobAndAnEditedInheritedRowKeepsItsOrigin) {
  screen_->btnNewClick();
  screen_->edtDescription->SetText("colours");
  screen_->SetAttachment({2, "https://example.org/other", -1});
  EXPECT_EQ(Save(), "") << "descriptions differ in case";
  screen_->btnNewClick();
  screen_->edtDescription->SetText("Colours");
  screen_->SetAttachment({2, "https://example.org/other2", -1});
  // The web address is a new one, so only the description, equal to that of row 11, can cause this
  // refusal.
  EXPECT_EQ(Save(), "There is already an document attachment for this Job with the same Description");
  // A refused save keeps the new row in edit, so it is corrected and saved again without another
  // New.
  screen_->edtDescription->SetText("Colours 2");
  screen_->SetAttachment({3, "manual.pdf", 7});
  // The description is free now, but row 4 already attaches document 7 to J1.
  EXPECT_EQ(Save(), "This file is already attached to this Job");
  screen_->btnCancelClick();

  ASSERT_TRUE(screen_->GetListQuery().Locate("JOBDOC_ID", base::Variant(11.0)));
  screen_->btnEditClick();
  screen_->edtDescription->SetText("RAL colours");
  // Only the description changed, so the row still has the address it had before; counting the row
  // itself would refuse every edit that keeps its source.
  EXPECT_EQ(Save(), "") << "its own source does not count";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBDOC WHERE JOBDOC_ID = 11 AND DESCRIPT = 'RAL colours' AND DOCFROM = "
                  "'FromDesc'"),
            1);
  // The row saved first came from the user and not from another record, so its origin is NULL, and
  // its id is a positive reference number.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM JOBDOC WHERE DESCRIPT = 'colours' AND DOCFROM IS NULL AND JOBDOC_ID > 0"), 1);
}

}  // namespace
