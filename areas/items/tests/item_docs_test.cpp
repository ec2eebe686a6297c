/*
 * Drives the document screens for items and descriptors together with the attachment wizard they
 * open, and checks the saved ITEMDOC rows. The wizard is modal, so a script for it must be
 * registered before btnSelectClick; the script runs while that call is waiting. What the wizard
 * returns sits in the screen until the user saves, and only then is it checked and written. Error
 * texts are caught by swapping the error handler for the duration of a call.
 */
#include "areas/items/stockitems/item_docs.h"

#include <gtest/gtest.h>

#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/error_box.h"
#include "testing/ui/ui_script.h"

using namespace items;
using namespace items_test;
using coreui::TfrmAttachmentDlg;

namespace {

// Item W1 with a web link "b site"; stored documents "Manual" (used by an item) and "Spec" (by a descriptor).
class ItemDocs : public ItemsDbTest {
 protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    AddItem("W1");
    Exec("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME) VALUES (7, 'Manual', 'manual.pdf')");
    Exec("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME) VALUES (8, 'Spec', 'spec.pdf')");
    // These two links decide which stored document belongs to which filter: "Manual" is attached
    // to an item and "Spec" only to a descriptor.
    Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT, DIREC, ITEMDOC_DOCTYPE, ITEMDOC_DOCSTOREID) VALUES (1001, "
         "'OTHER', 'x', NULL, 3, 7)");
    Exec("INSERT INTO DESCDOC (DESCDOC_ID, DESCRIPTID, DESCRIPT, DIREC, DESCDOC_DOCTYPE, DESCDOC_DOCSTOREID) VALUES (1, "
         "'D', 'x', NULL, 3, 8)");
    // Kind 2 is a web link; it carries its address in DIREC and -1 in place of a store number.
    Exec("INSERT INTO ITEMDOC (ITEMDOC_ID, ITEMID, DESCRIPT, DIREC, ITEMDOC_DOCTYPE, ITEMDOC_DOCSTOREID, "
         "ITEMDOC_COPYTOJOB) VALUES (1002, 'W1', 'b site', 'https://example.org/b', 2, -1, 'F')");
    screen_ = ui::Create<TfrmItemDoc>(&ui::Application());
    screen_->Show();
    // The key is set after the rows are inserted, so the screen opens on an item that already has
    // its document.
    screen_->SetRecordKey("W1");
  }
  void TearDown() override {
    screen_->Free();
    ItemsDbTest::TearDown();
  }
  // The item's rows by description, one "description:path:type:store id:copy flag" each.
  std::string Rows() {
    db::TQuery q;
    q.SetDatabase(&Company());
    // DIREC is NULL for stored documents, and concatenating a NULL would turn the whole line into
    // NULL, hence the COALESCE. Sorting on the upper-cased description gives an order that does
    // not depend on case.
    q.SQL.SetText("SELECT DESCRIPT || ':' || COALESCE(DIREC, '<null>') || ':' || ITEMDOC_DOCTYPE || ':' || "
                  "CAST(ITEMDOC_DOCSTOREID AS INTEGER) || ':' || ITEMDOC_COPYTOJOB FROM ITEMDOC WHERE ITEMID = 'W1' "
                  "ORDER BY UPPER(DESCRIPT)");
    std::string rows;
    for (q.Open(); !q.Eof(); q.Next()) rows += (rows.empty() ? "" : " | ") + q.Fields(0).AsString();
    return rows;
  }
  // Saves, returning the error box text (empty when saved).
  std::string Save() {
    std::string shown;
    // The handler writes to a local variable, so the previous one must be back in place before
    // this method returns.
    auto previous = core::SetErrorBoxHandler([&](const std::string& m) { shown = m; });
    screen_->btnSaveClick();
    core::SetErrorBoxHandler(previous);
    return shown;
  }
  TfrmItemDoc* screen_ = nullptr;
};

TEST_F(ItemDocs, AStoredDocumentChosenInTheWizardIsSavedWithoutAPathAndListedWithTheStoresFileName) {
  EXPECT_EQ(screen_->Caption(), "Item Documents (\"W1\")");
  screen_->btnNewClick();
  // The surrounding spaces are expected to be gone in the saved row.
  screen_->edtDescription->SetText("  A manual ");
  testing_support::TModalScript modal;
  std::vector<std::string> offered;
  // Next leads from the kind page to the list of stored documents, where its caption turns into
  // "Attach"; the second click ends the wizard.
  modal.On<TfrmAttachmentDlg>([&](TfrmAttachmentDlg& f) {
    EXPECT_EQ(f.cbxEmbeddedDocFilter->Text(), "Item Docs");
    EXPECT_EQ(f.pgPages->ActivePage(), f.tsKind);
    f.rbEmbedded->SetChecked(true);
    f.btnNext->Click();
    EXPECT_EQ(f.btnNext->Caption(), "Attach");
    db::TDataSet& docs = *f.gridEmbeddedDocs->DataSet();
    for (docs.First(); !docs.Eof(); docs.Next()) offered.push_back(docs.FieldByName("DOCSTORE_DESC").AsString());
    // The loop leaves the data set behind its last row, so it has to return to the first one
    // before there is a document to attach.
    docs.First();
    f.btnNext->Click();
  });
  screen_->btnSelectClick();
  EXPECT_EQ(offered, (std::vector<std::string>{"Manual"}));
  // Kind 3 is a stored document. The screen shows the store's file name, but the saved row keeps a
  // NULL path and refers to the document by its number 7.
  EXPECT_EQ(screen_->GetDocSource(), 3);
  EXPECT_EQ(screen_->edtFileLocation->Text(), "manual.pdf");
  ASSERT_EQ(Save(), "");
  EXPECT_EQ(screen_->EditMode(), 0);
  EXPECT_EQ(Rows(), "A manual:<null>:3:7:T | b site:https://example.org/b:2:-1:F");
  EXPECT_GT(screen_->GetDocumentID(), 0);
  // The number is sent through the database so that both sides are turned into text in the same
  // way.
  EXPECT_EQ(Value("SELECT ITEMDOC_ID FROM ITEMDOC WHERE DESCRIPT = 'A manual'"),
            Value("SELECT CAST(? AS DOUBLE PRECISION) FROM RDB$DATABASE", {screen_->GetDocumentID()}));
  // Ordered by description without regard to case, on the saved entry.
  db::TDataSet& list = screen_->GetListQuery();
  EXPECT_EQ(list.FieldByName("DESCRIPT").AsString(), "A manual");
  EXPECT_EQ(list.FieldByName("FILE_PATH").AsString(), "manual.pdf");
  EXPECT_EQ(list.FieldByName("DOCSOURCE").AsString(), "Embedded Doc");
  EXPECT_EQ(list.RecNo(), 1);
}

TEST_F(ItemDocs, EditingKeepsTheIdAndTheChecksRefuseDuplicatesOfOtherRowsOnly) {
  screen_->btnEditClick();
  EXPECT_EQ(screen_->GetDocumentID(), 1002);
  screen_->edtDescription->SetText("B site renamed");
  screen_->chkCopyToJob->SetChecked(true);
  // The duplicate check must leave out the row being edited, or no document could be saved again
  // with its source unchanged.
  ASSERT_EQ(Save(), "");  // the same source as its own row passes
  EXPECT_EQ(Rows(), "B site renamed:https://example.org/b:2:-1:T");

  screen_->btnNewClick();
  screen_->edtDescription->SetText("B site renamed");
  EXPECT_EQ(Save(), "There is already an document attachment for this Item with the same Description");
  screen_->edtDescription->SetText("Again");
  // Addresses are compared without regard to case, so this one counts as already attached.
  screen_->SetAttachment({2, "HTTPS://EXAMPLE.ORG/B", -1});
  EXPECT_EQ(Save(), "This file is already attached to this Item");
  // The same place passes under kind 1, because a duplicate needs both the kind and the place to
  // match.
  screen_->SetAttachment({1, "HTTPS://EXAMPLE.ORG/B", -1});  // the same place as another kind
  EXPECT_EQ(Save(), "");
  screen_->btnNewClick();
  // One character over the limit of 50. Once the description is corrected, the next save gets as
  // far as the missing location.
  screen_->edtDescription->SetText(std::string(51, 'x'));
  EXPECT_EQ(Save(), "Description must be no more than 50 characters");
  screen_->edtDescription->SetText("No place");
  EXPECT_EQ(Save(), "File Location must be specified");
  // Refused saves leave the new entry open in mode 2 for correction; a successful save returns to
  // mode 0.
  EXPECT_EQ(screen_->EditMode(), 2);
}

TEST_F(ItemDocs, TheWizardRefusesAUrlWithoutSchemeAndTheDescriptorScreenStartsOnItsKind) {
  screen_->btnEditClick();
  testing_support::TModalScript modal;
  testing_support::TScriptedDialogs dialogs;
  std::string refused;
  auto previous = core::SetErrorBoxHandler([&](const std::string& m) { refused = m; });
  modal.On<TfrmAttachmentDlg>([&](TfrmAttachmentDlg& f) {
    // The edited row is a web link already, so the wizard skips the kind page and opens on the web
    // page.
    EXPECT_TRUE(f.rbWeb->Checked());
    EXPECT_EQ(f.pgPages->ActivePage(), f.tsWeb);
    f.edtUrl->SetText("example.org/c");
    f.btnNext->Click();
    // The refused address must not close the wizard: the result is still mrNone, and the same
    // dialog goes on to accept the corrected address, whose spaces are trimmed.
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.edtUrl->SetText(" https://example.org/c ");
    f.btnNext->Click();
  });
  screen_->btnSelectClick();
  core::SetErrorBoxHandler(previous);
  EXPECT_EQ(refused, "Please specifiy a URL.");
  EXPECT_EQ(screen_->edtFileLocation->Text(), "https://example.org/c");

  // The descriptor screen uses the same wizard but starts it with its own document filter, and
  // cancelling leaves the kind at 0.
  auto* desc = ui::Create<TfrmDescDoc>(&ui::Application());
  desc->SetRecordKey("D");
  desc->btnNewClick();
  testing_support::TModalScript more;
  std::string filter;
  more.On<TfrmAttachmentDlg>([&](TfrmAttachmentDlg& f) {
    filter = f.cbxEmbeddedDocFilter->Text();
    f.btnCancel->Click();
  });
  desc->btnSelectClick();
  EXPECT_EQ(filter, "Descriptor Docs");
  EXPECT_EQ(desc->GetDocSource(), 0);
  desc->Free();
}

TEST_F(ItemDocs, ALegacyRowStartsTheWizardOnTheKindPageWithTheLinkedChoiceForAUncPath) {
  // Kind 0 is undefined, so the wizard can't skip the kind page. It suggests "linked" from the
  // path, which reads \\server\share\a.pdf once the C++ escapes are resolved.
  Exec("UPDATE ITEMDOC SET ITEMDOC_DOCTYPE = 0, DIREC = '\\\\server\\share\\a.pdf' WHERE ITEMDOC_ID = 1002");
  // The row was changed behind the screen's back, so the list has to be read again before the
  // screen can show it.
  screen_->RefreshList(-1);
  testing_support::TScriptedDialogs dialogs;
  // The warning is scripted before ViewDocument, which raises it for a kind it can't open.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Unable to browse an undefined attachment.", ui::mrOk);
  screen_->ViewDocument();
  screen_->btnEditClick();
  testing_support::TModalScript modal;
  modal.On<TfrmAttachmentDlg>([&](TfrmAttachmentDlg& f) {
    EXPECT_TRUE(f.rbLinked->Checked());
    EXPECT_EQ(f.pgPages->ActivePage(), f.tsKind);
    EXPECT_EQ(f.edtPath->Text(), "\\\\server\\share\\a.pdf");
    f.btnCancel->Click();
  });
  screen_->btnSelectClick();
  // The wizard's suggestion alone changes nothing: after Cancel the screen still holds kind 0.
  EXPECT_EQ(screen_->GetDocSource(), 0);
}

}  // namespace
