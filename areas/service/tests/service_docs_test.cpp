/*
 * Drives the document windows of assets, contracts and projects against a test database and
 * compares the rows they leave behind. The asset screen gets its key after it is created and
 * reports through the error box handler, while the other two take their owner on creation and ask
 * through message dialogs. The contract and project windows share one helper that types a row and
 * leaves it unposted, so each test decides whether Okay, a post or closing ends the edit. Their
 * differences are the point of several tests: closing saves a contract's row but loses a
 * project's. Each test frees the windows it creates.
 */
#include "areas/service/service_docs.h"

#include <gtest/gtest.h>

#include "core/data/modules/error_box.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace service;

namespace {

class ServiceDocs : public testing_support::DbTest {
 protected:
  void Exec(const std::string& sql) { Company().Execute(sql); }
  // "description:path" of the owner's rows, by description.
  std::string Rows(const std::string& table, const std::string& owner, const std::string& id) {
    db::TQuery q;
    q.SetDatabase(&Company());
    // Joining a NULL with "||" gives NULL, so a missing path is turned into an empty text to keep
    // the description visible. The fixed order makes the joined string comparable; two rows read
    // as "a:x | b:y".
    q.SQL.SetText("SELECT DESCRIPT || ':' || COALESCE(DIREC, '') FROM " + table + " WHERE " + owner +
                  " = :ID ORDER BY DESCRIPT, DIREC");
    q.ParamByName("ID").SetAsString(id);
    std::string rows;
    for (q.Open(); !q.Eof(); q.Next()) rows += (rows.empty() ? "" : " | ") + q.Fields(0).AsString();
    return rows;
  }
  // A new row typed into the window, with its path from the file dialog.
  static void AddRow(TfrmPlainDocList& w, const std::string& description, const std::string& path) {
    // The file to be picked is queued before the click that asks for it. The find button works
    // only while the path column has the focus, hence the change of column. The row is still in
    // edit on return.
    testing_support::TScriptedDialogs dialogs;
    dialogs.ExpectOpenFile({path});
    w.bbnNewClick();
    w.qryDoc.FieldByName("DESCRIPT").SetAsString(description);
    w.grdDoc->SetFocusedColumn(w.grdDoc->ColumnByFieldName("DIREC"));
    EXPECT_TRUE(w.nfbFind->Enabled());
    w.nfbFindClick();
  }
};

TEST_F(ServiceDocs, AssetDocumentsNameTheAssetInTheirChecks) {
  Exec("INSERT INTO ASETDOC (ASSETDOC_ID, ASETID, DESCRIPT, DIREC, ASSETDOC_DOCTYPE, ASSETDOC_DOCSTOREID) VALUES "
       "(1, 'PUMP-7', 'Manual', 'https://example.org/m', 2, -1)");
  auto* screen = ui::Create<TfrmAssetDoc>(&ui::Application());
  screen->SetRecordKey("PUMP-7");
  EXPECT_EQ(screen->Caption(), "Asset Documents (\"PUMP-7\")");
  screen->btnNewClick();
  screen->edtDescription->SetText("Manual again");
  // Differs from the stored link only in the case of the host name and is still taken for the same
  // document, although the description is new.
  screen->SetAttachment({2, "https://EXAMPLE.org/m", -1});
  std::string shown;
  // The handler writes to a local variable, so the previous one has to be back in place before the
  // test ends.
  auto previous = core::SetErrorBoxHandler([&](const std::string& m) { shown = m; });
  screen->btnSaveClick();
  EXPECT_EQ(shown, "This file is already attached to this Asset");
  // Escaped for C++; the path itself starts with two backslashes. It differs from the stored link,
  // so the save returns true and no message appears.
  screen->SetAttachment({1, "\\\\srv\\docs\\m.pdf", -1});
  shown.clear();
  EXPECT_TRUE(screen->btnSaveClick());
  core::SetErrorBoxHandler(previous);
  EXPECT_EQ(shown, "");
  EXPECT_EQ(Rows("ASETDOC", "ASETID", "PUMP-7"), "Manual:https://example.org/m | Manual again:\\\\srv\\docs\\m.pdf");
  screen->Free();
}

TEST_F(ServiceDocs, AContractRowWithoutADescriptionIsDroppedSilentlyAndOneFileMayBeListedTwice) {
  // A document of another contract. The window for C-1 has to start empty in spite of it.
  Exec("INSERT INTO CONTRDOC (CONTRDOC_ID, CONTRACTID, DESCRIPT, DIREC) VALUES (1, 'OTHER', 'x', '/x')");
  auto* w = ui::Create<TfrmContractDoc>(&ui::Application(), "C-1");
  EXPECT_EQ(w->Caption(), "Contract Documents");
  EXPECT_TRUE(w->qryDoc.IsEmpty());
  testing_support::TScriptedDialogs none;  // any message fails the test
  // Three blanks count as no description. Okay then drops the row and keeps the window open,
  // without a word about it.
  AddRow(*w, "   ", "/docs/terms.doc");
  w->bbnOkayClick();
  EXPECT_FALSE(w->qryDoc.IsEditing());
  EXPECT_TRUE(w->qryDoc.Active()) << "the window stays open";
  AddRow(*w, "Terms", "/docs/terms.doc");
  w->qryDoc.Post();
  // The same path as the row before, accepted here, unlike on the asset screen. This row is not
  // posted by the test: Okay saves it and then closes the data.
  AddRow(*w, "Terms copy", "/docs/terms.doc");
  w->bbnOkayClick();
  EXPECT_FALSE(w->qryDoc.Active()) << "closed";
  EXPECT_EQ(Rows("CONTRDOC", "CONTRACTID", "C-1"), "Terms:/docs/terms.doc | Terms copy:/docs/terms.doc");
  w->Free();
}

TEST_F(ServiceDocs, ClosingTheContractWindowSavesTheEditedRowTheProjectWindowLosesIt) {
  auto* contract = ui::Create<TfrmContractDoc>(&ui::Application(), "C-1");
  contract->Show();
  AddRow(*contract, "Drawing", "/docs/d.doc");
  // The row is still in edit when the window closes, and the contract window posts it.
  contract->Close();
  contract->Free();
  EXPECT_EQ(Rows("CONTRDOC", "CONTRACTID", "C-1"), "Drawing:/docs/d.doc");

  auto* project = ui::Create<TfrmProjectDoc>(&ui::Application(), "P-1");
  EXPECT_EQ(project->Caption(), "Project Documents");
  EXPECT_NE(project->grdDoc->ColumnByFieldName("PROJECTID"), nullptr);
  project->Show();
  AddRow(*project, "Drawing", "/docs/d.doc");
  // Same steps as for the contract, but the project window discards the row in edit, so nothing is
  // stored.
  project->Close();
  project->Free();
  EXPECT_EQ(Rows("PROJDOC", "PROJECTID", "P-1"), "");
}

TEST_F(ServiceDocs, DeleteAsksFirstAndOnlyTheContractWindowAsksOnAnEmptyList) {
  Exec("INSERT INTO PROJDOC (PROJDOC_ID, PROJECTID, DESCRIPT, DIREC) VALUES (1, 'P-1', 'Plan', '/p.doc')");
  auto* project = ui::Create<TfrmProjectDoc>(&ui::Application(), "P-1");
  {
    testing_support::TScriptedDialogs dialogs;
    // The answer No has to leave the row alone. The second answer is queued only after that has
    // been checked.
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Please confirm to delete", ui::mrNo);
    project->bbnDeleteClick();
    EXPECT_EQ(Rows("PROJDOC", "PROJECTID", "P-1"), "Plan:/p.doc");
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Please confirm to delete", ui::mrYes);
    project->bbnDeleteClick();
    EXPECT_EQ(Rows("PROJDOC", "PROJECTID", "P-1"), "");
  }
  {
    testing_support::TScriptedDialogs none;
    // The list is empty after the delete. With no dialog scripted, a question here would fail the
    // test.
    project->bbnDeleteClick();  // empty: asks nothing
  }
  project->Free();
  auto* contract = ui::Create<TfrmContractDoc>(&ui::Application(), "C-9");
  testing_support::TScriptedDialogs dialogs;
  // C-9 has no documents, yet the contract window still asks, and a Yes has to pass without an
  // error.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Please confirm to delete", ui::mrYes);
  contract->bbnDeleteClick();
  contract->Free();
}

}  // namespace
