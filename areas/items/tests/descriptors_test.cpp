/*
 * Drives the descriptor screen and the sales kit screens against a small set of linked rows,
 * checking what is saved, refused, deleted and shown. A test opens the screen on an ID, selects
 * pages, edits the dataset behind the controls and calls SavePending or a button handler, then
 * reads the tables back with SQL. Expected message boxes and modal forms are scripted before the
 * call that raises them. The list page and the detail dataset are separate, so a save can leave
 * the list waiting for a refresh until its page is selected again.
 */
#include "areas/items/descriptors/descriptors.h"

#include <gtest/gtest.h>

#include "areas/items/descriptors/sales_kits.h"
#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/notes_context.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "testing/ui/ui_script.h"

using namespace items;
using namespace items_test;

namespace {

// Descriptors LAB (labour, on a bill of material line), KIT (a kit parent of LAB and stock item BOLT) and
// FEE; stock items BOLT and OLD (inactive).
class Descriptors : public ItemsDbTest {
 protected:
  // The base setup has to run first because every insert below needs its database. Types, category
  // and descriptors come before the bill of material line and the kit rows that name them.
  void SetUp() override {
    ItemsDbTest::SetUp();
    Exec("INSERT INTO DESCTYPE (DESCTYPE, DESCRPT, DEST_ACTIVE) VALUES ('LABOUR', 'Labour', 'T')");
    Exec("INSERT INTO DESCTYPE (DESCTYPE, DESCRPT, DEST_ACTIVE) VALUES ('SERVICE', 'Service', 'T')");
    Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('GEN', 'General')");
    for (const char* id : {"FEE", "KIT", "LAB"})
      Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, TYPES, UNIT, CATEGORY, DESCRIPT_STATUS) VALUES (?, ?, 'LABOUR', "
           "'HOURS-LONG', 'GEN', 0)",
           {id, std::string("Desc ") + id});
    AddItem("BOLT", ", UOM, ITEMSTATUS", ", 'EA', 'Active'");
    AddItem("OLD", ", UOM, ITEMSTATUS", ", 'EA', 'In-Active'");
    Exec("INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE, DESCRIPT, DESCTYPE) VALUES (1, 'BOLT', 'LAB', "
         "'X', 'Desc LAB', 'LABOUR')");
    Kit("KIT", "LAB", "Descriptor", 1);
    Kit("KIT", "BOLT", "Stock", 2);
  }
  // The screen is freed while its database still exists. The tax settings and the notes context
  // live outside the fixture, so they are reset here to keep one test from affecting the next.
  void TearDown() override {
    if (TfrmDesc* s = OpenDescriptorScreen()) s->Free();
    core::FreeTaxSettings();
    core::ClearNotesContext();
    ItemsDbTest::TearDown();
  }
  // Writes one component line: LINKCODE holds the parent, REFCODE the component, and ITEMORDESC
  // tells whether the component is a descriptor or a stock item. The caller supplies a distinct
  // unum for each line.
  void Kit(const std::string& parent, const std::string& component, const std::string& kind, int unum) {
    Exec("INSERT INTO XREFCODES (UNUM, LINKCODE, REFCODE, ITEMORDESC, XTYPE, XQTY) VALUES (?, ?, ?, ?, 'KitSet', 1)",
         {unum, parent, component, kind});
  }
  // Opens the screen, on the given ID if there is one, and returns the open instance. The pointer
  // belongs to the screen's own lifetime and TearDown frees it, so tests must not.
  TfrmDesc* Screen(const std::string& id = {}) {
    ShowDescriptorScreen(id);
    return OpenDescriptorScreen();
  }
  // A new descriptor typed on the Detail page.
  void TypeNew(TfrmDesc& s, const std::string& id) {
    // Puts the dataset into a new record, which the field assignments below need. Nothing is
    // posted here; the caller decides when to save.
    s.btnAddClick();
    db::TDataSet& d = s.qryDesc;
    d.FieldByName("ID").SetAsString(id);
    d.FieldByName("DESCRIPT").SetAsString("New one");
    d.FieldByName("TYPES").SetAsString("SERVICE");
    d.FieldByName("CATEGORY").SetAsString("GEN");
  }
};

TEST_F(Descriptors, ANewIdEqualToAStockItemInAnyCaseIsRefusedAndQuotesBecomeBackquotes) {
  // This system default becomes the unit of a new descriptor, as the saved row shows further down.
  Exec("UPDATE SYSTEMDEF SET DESCRIPTORUM = 'EACH'");
  TfrmDesc* s = Screen();
  EXPECT_EQ(s->grdList->DataSet()->RecordCount(), 3);
  TypeNew(*s, "bolt");
  EXPECT_EQ(s->qryDesc.FieldByName("TAXMATRIX").AsString(), "F");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Descriptor bolt already exists as a stock item.", ui::mrOk);
  // A refused save returns -1 and keeps the typed record, so the next attempts only have to change
  // the ID. Here "bolt" clashes with stock item BOLT despite the case.
  EXPECT_EQ(s->SavePending(), -1);
  dialogs.Expect(ui::TMsgDlgType::mtError, "Descriptor fee already exists.", ui::mrOk);
  // The message names "fee" without the blanks, so the ID is trimmed before it is compared with
  // FEE, again ignoring case.
  s->qryDesc.FieldByName("ID").SetAsString(" fee ");
  EXPECT_EQ(s->SavePending(), -1);
  // Outer blanks go, and both kinds of quote turn into backquotes, giving O`Neil `X`.
  s->qryDesc.FieldByName("ID").SetAsString(" O'Neil \"X\" ");
  EXPECT_EQ(s->SavePending(), 1);
  EXPECT_EQ(Value("SELECT ID FROM DESCRIPT WHERE DESCRIPT = 'New one'"), "O`Neil `X`");
  // None of these three was typed: the unit comes from the system default, the factor is 1 and the
  // cost is 0.
  EXPECT_EQ(Value("SELECT UNIT || '/' || CAST(FIXCON AS INTEGER) || '/' || CAST(UNITCOST AS INTEGER) FROM DESCRIPT"
                  " WHERE DESCRIPT = 'New one'"),
            "EACH/1/0");
  // The list comes back on the new descriptor.
  EXPECT_TRUE(s->ListRefreshPending());
  // Selecting the list page carries out the pending refresh, which must land on the new row under
  // its converted ID.
  s->pgDesc->UserSelectPage(s->tsList);
  EXPECT_EQ(s->CurrentListId(), "O`Neil `X`");
}

TEST_F(Descriptors, AChangedDescriptionAndTypeReachTheBillOfMaterialLinesAtOnce) {
  TfrmDesc* s = Screen("LAB");
  ASSERT_EQ(s->CurrentListId(), "LAB");
  s->pgDesc->UserSelectPage(s->tsDetail);
  ASSERT_EQ(s->pgDesc->ActivePage(), s->tsDetail);
  s->qryDesc.Edit();
  s->qryDesc.FieldByName("DESCRIPT").SetAsString("Skilled labour");
  s->qryDesc.FieldByName("TYPES").SetAsString("SERVICE");
  // Nothing has been posted yet, so the bill of material line was updated by the field changes
  // themselves.
  EXPECT_EQ(Value("SELECT DESCRIPT || '/' || DESCTYPE FROM BOMDEL WHERE BOMDNO = 1"), "Skilled labour/SERVICE");
  s->qryDesc.Cancel();  // the lines keep them whether or not the descriptor is saved
  EXPECT_EQ(Value("SELECT DESCRIPT FROM DESCRIPT WHERE ID = 'LAB'"), "Desc LAB");
  EXPECT_EQ(Value("SELECT DESCRIPT FROM BOMDEL WHERE BOMDNO = 1"), "Skilled labour");
}

TEST_F(Descriptors, MakingADescriptorInactiveIsRefusedWhileAPurchasingExceptionNamesIt) {
  Exec("INSERT INTO GLEXCEPTION (GLEXCEPTION_ID, TRANSTYPE, REFTYPE1, REFID1) VALUES (1, 'PurchasingReceipts', "
       "'DESCRIPTOR', 'FEE')");
  TfrmDesc* s = Screen("FEE");
  s->pgDesc->UserSelectPage(s->tsDetail);
  s->qryDesc.Edit();
  // A status of 1 makes the descriptor inactive, which is what brings the exception check into
  // play.
  s->qryDesc.FieldByName("DESCRIPT_STATUS").SetAsInteger(1);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "before designating it as not active.", ui::mrOk);
  EXPECT_EQ(s->SavePending(), -1);
  Exec("DELETE FROM GLEXCEPTION");
  // The edit survived the refusal, so once the exception row is gone the same pending change saves
  // without being typed again.
  EXPECT_EQ(s->SavePending(), 1);
  EXPECT_EQ(Value("SELECT DESCRIPT_STATUS FROM DESCRIPT WHERE ID = 'FEE'"), "1");
}

TEST_F(Descriptors, AKitParentIsDeletedWithItsKitRowsAndAKitComponentIsRefused) {
  Exec("INSERT INTO CUSTDESC (ID, ACUST, ADESC) VALUES (1, 'ACME', 'KIT')");
  Exec("INSERT INTO SUPPDESC (ID, ASUPP, ADESC) VALUES (1, 'SUPPLY', 'KIT')");
  Exec("INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE) VALUES (1, 'Descriptor', 'KIT')");
  Exec("INSERT INTO DESCDOC (DESCDOC_ID, DESCRIPTID) VALUES (1, 'KIT')");
  // The fixture's line carries INVTYPE 'X'; it is switched to 'D' for the refusal that follows.
  Exec("UPDATE BOMDEL SET INVTYPE = 'D'");
  TfrmDesc* s = Screen("LAB");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the LAB descriptor?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "LAB has been used on a bill of material, and cannot be deleted.", ui::mrOk);
  s->bbnDeleteClick();
  // LAB is both on a bill of material and in a kit, and the bill of material is reported first.
  // Removing that line lets the second refusal show.
  Exec("DELETE FROM BOMDEL");
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the LAB descriptor?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "LAB has been used as a component of a Sales Kit, and cannot be deleted.",
                 ui::mrOk);
  s->bbnDeleteClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DESCRIPT WHERE ID = 'LAB'"), 1);

  // The delete button acts on the current list row, so the list is moved to KIT first.
  ASSERT_TRUE(s->grdList->DataSet()->Locate("ID", base::Variant("KIT")));
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the KIT descriptor?", ui::mrYes);
  s->bbnDeleteClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DESCRIPT WHERE ID = 'KIT'"), 0);
  // Every one of these tables held rows for KIT only, so a count of zero shows that the linked
  // rows went with the descriptor.
  for (const char* table : {"XREFCODES", "CUSTDESC", "SUPPDESC", "JOBNOTES", "DESCDOC"})
    EXPECT_EQ(Count(std::string("SELECT COUNT(*) FROM ") + table), 0) << table;
  EXPECT_EQ(s->CurrentListId(), "LAB");  // the row that followed
}

TEST_F(Descriptors, DocumentsOfTheStoreListTheStoresFileName) {
  Exec("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME) VALUES (7, 'Manual', 'manual.pdf')");
  // This document has no path of its own; its file name has to come from DOCSTORE row 7.
  Exec("INSERT INTO DESCDOC (DESCDOC_ID, DESCRIPTID, DESCRIPT, DIREC, DESCDOC_DOCTYPE, DESCDOC_DOCSTOREID) VALUES (1, "
       "'FEE', 'b manual', NULL, 3, 7)");
  Exec("INSERT INTO DESCDOC (DESCDOC_ID, DESCRIPTID, DESCRIPT, DIREC, DESCDOC_DOCTYPE) VALUES (2, 'FEE', 'A site', "
       "'https://example.org', 2)");
  TfrmDesc* s = Screen("FEE");
  s->pgDesc->UserSelectPage(s->tsDetail);
  s->pgDesc->UserSelectPage(s->tsDocuments);
  db::TDataSet& docs = *s->grdDocs->DataSet();
  ASSERT_EQ(docs.RecordCount(), 2);
  // "A site" comes first although it was inserted second. Type 2 shows as a web link with its own
  // path, type 3 as an embedded document with the stored file name.
  docs.First();
  EXPECT_EQ(docs.FieldByName("DOCSOURCE").AsString() + " " + docs.FieldByName("FILE_PATH").AsString(),
            "Web Link https://example.org");
  docs.Next();
  EXPECT_EQ(docs.FieldByName("DOCSOURCE").AsString() + " " + docs.FieldByName("FILE_PATH").AsString(),
            "Embedded Doc manual.pdf");
}

// Two users on the run's server (the embedded engine without one): the other user writes the descriptor's notes on
// a connection of his own while this user's notes page shows them.
class DescriptorsTwoUsers : public Descriptors {
 protected:
  std::string CompanyServer() const override { return testing_support::TestServerOrNone(); }
};

TEST_F(DescriptorsTwoUsers, NotesAnotherUserWroteMeanwhileAreKeptAndShown) {
  Exec("UPDATE DESCRIPT SET DNOTES = 'Ring the bell' WHERE ID = 'FEE'");
  TfrmDesc* s = Screen("FEE");
  s->pgDesc->UserSelectPage(s->tsNotes);
  ASSERT_EQ(s->memNotes->Text(), "Ring the bell");
  // Written after this user's notes page was read, so the text held by the screen is out of date
  // when it is saved.
  Dbs().OpenOtherUser()->Execute("UPDATE DESCRIPT SET DNOTES = 'Use the side door' WHERE ID = 'FEE'");
  s->memNotes->SetText("Call first");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "", ui::mrOk);
  // Sends the error box through the scripted dialogs for this one save. The previous handler is
  // put back straight after, so later errors are reported as before.
  const core::TErrorBoxHandler previous = core::UseDialogsForErrorBox();
  EXPECT_EQ(s->SavePending(), -1);
  core::SetErrorBoxHandler(previous);
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Text, "Record not found or changed by another user");
  // The refused save must not have overwritten the other user's text.
  EXPECT_EQ(Value("SELECT DNOTES FROM DESCRIPT WHERE ID = 'FEE'"), "Use the side door");
  EXPECT_EQ(s->memNotes->Text(), "Use the side door");  // read again
  s->memNotes->SetText("Use the side door; call first");
  // After the reload the screen holds the current text again, so a second save goes through.
  // Saving only notes returns 0, where saving a descriptor record returns 1.
  EXPECT_EQ(s->SavePending(), 0);
  EXPECT_EQ(Value("SELECT DNOTES FROM DESCRIPT WHERE ID = 'FEE'"), "Use the side door; call first");
}

TEST_F(Descriptors, NotesAreSavedApartAndTheNotesContextBindsTheRecord) {
  TfrmDesc* s = Screen("FEE");
  s->pgDesc->UserSelectPage(s->tsNotes);
  s->memNotes->SetText("Call first");
  EXPECT_EQ(s->SavePending(), 0);
  EXPECT_EQ(Value("SELECT DNOTES FROM DESCRIPT WHERE ID = 'FEE'"), "Call first");
  // Notes do not appear in the list, and saving them asks for no refresh of it.
  EXPECT_FALSE(s->ListRefreshPending());
  testing_support::TScriptedDialogs dialogs;
  dialogs.ExpectAny("Activity Notes", ui::mrOk);
  s->btnNotesClick();
  EXPECT_EQ(core::NotesContextSource, "Descriptor");
  EXPECT_EQ(core::NotesContextReference, "FEE");
  // The source and reference carry the record, while the filter must not contain the ID as literal
  // text.
  EXPECT_EQ(core::NotesContextFilter.find("FEE"), std::string::npos);
}

TEST_F(Descriptors, PriceAndCostShowTheHomeCurrencyAndFollowItWhenTheScreenIsActivated) {
  Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURSYMBOL) VALUES ('USD', 'Dollar', 'Y', '$')");
  Exec("UPDATE DESCRIPT SET UNITPRCE = 12.5, UNITCOST = 3 WHERE ID = 'FEE'");
  TfrmDesc* s = Screen("FEE");
  s->pgDesc->UserSelectPage(s->tsDetail);
  ASSERT_TRUE(s->qryDesc.Active());
  // rfind from position 0 is a prefix test, so the check fixes the symbol and the leading digits
  // but not how many decimals follow.
  EXPECT_EQ(s->edtPrice->Text().rfind("$12.5", 0), 0u) << s->edtPrice->Text();
  EXPECT_EQ(s->edtCost->Text().rfind("$3.", 0), 0u) << s->edtCost->Text();
  Exec("UPDATE CURCODES SET CURSYMBOL = 'NZ$'");
  // The symbol was changed behind the open screen; activating the screen must pick it up without
  // reopening.
  s->OnActivate(s);
  EXPECT_EQ(s->edtPrice->Text().rfind("NZ$12.5", 0), 0u) << s->edtPrice->Text();
}

TEST_F(Descriptors, TheScreenOpensMaximisedWhenTheSystemDefaultsSaySo) {
  // An UPDATE on an empty table would change nothing, so a row is made sure of first.
  if (Count("SELECT COUNT(*) FROM SYSTEMDEF") == 0) Exec("INSERT INTO SYSTEMDEF (SYSTEMDEF_ID) VALUES (1)");
  Exec("UPDATE SYSTEMDEF SET SCREENDESC = 'Maximized'");
  EXPECT_EQ(Screen()->WindowState(), ui::TWindowState::wsMaximized);
}

TEST_F(Descriptors, TypingInTheListFindsTheIdAndMarksTheMatchInYellow) {
  TfrmDesc* s = Screen("FEE");
  ui::TDBGrid& grid = *s->grdList;
  // The search works on the focused column, so ID must be focused before the key is typed. From
  // FEE, the letter L moves to LAB.
  grid.SetFocusedColumn(grid.ColumnByFieldName("ID"));
  grid.UserKeyPress(U'L');
  EXPECT_EQ(grid.DataSet()->FieldByName("ID").AsString(), "LAB");
  EXPECT_EQ(grid.DrawCell(grid.FocusedRow(), grid.ColumnByFieldName("ID")).SearchColor, ui::clYellow);
}

// ---- sales kits

class SalesKits : public Descriptors {
 protected:
  // Appends a component on the Detail page of the one-kit screen and posts it; the error box text, if any.
  std::string AddComponent(TfrmDescXRefKitset& f, const std::string& kind, const std::string& id) {
    // Appends, fills and posts one line while the error box is captured, then restores the
    // previous handler. A refused line is cancelled so that the next call starts from a settled
    // dataset. An empty result means the line was accepted.
    f.bbnAddClick();
    f.qryXRef.FieldByName("ITEMORDESC").SetAsString(kind);
    f.qryXRef.FieldByName("REFCODE").SetAsString(id);
    std::string shown;
    auto previous = core::SetErrorBoxHandler([&](const std::string& m) { shown = m; });
    f.PostPending();
    core::SetErrorBoxHandler(previous);
    if (!shown.empty()) f.bbnCancelClick();
    return shown;
  }
};

TEST_F(SalesKits, ComponentChecksRefuseTheParentAnInactiveItemAndAnotherKitParent) {
  testing_support::TModalScript modal;
  std::vector<std::string> errors;
  // Collects the results inside the modal form and compares them after it has closed, because the
  // kit screen exists only while ShowSalesKitScreen runs.
  modal.On<TfrmDescXRefKitset>([&](TfrmDescXRefKitset& f) {
    EXPECT_EQ(f.Caption(), "Sales Kit for FEE");
    EXPECT_TRUE(f.chkParentPrice->Focused());
    EXPECT_EQ(f.edtId->Color(), core::TVyxUtils::ReadOnlyColor);
    EXPECT_FALSE(f.tsList->TabVisible());
    errors.push_back(AddComponent(f, "Descriptor", "FEE"));
    errors.push_back(AddComponent(f, "Stock", "OLD"));
    errors.push_back(AddComponent(f, "Descriptor", "KIT"));
    errors.push_back(AddComponent(f, "Descriptor", "LAB"));  // a component may be in several kits
    EXPECT_EQ(f.qryXRef.FieldByName("DESCRIPT").AsString(), "Desc LAB");
    // The descriptor's unit "HOURS-LONG" has ten characters and arrives cut to eight.
    EXPECT_EQ(f.qryXRef.FieldByName("UOM").AsString(), "HOURS-LO");
    EXPECT_EQ(f.qryXRef.FieldByName("XQTY").AsFloat(), 1);
    f.bbnOk->Click();
  });
  ShowSalesKitScreen("FEE", false, true);
  // Checked with ASSERT before indexing; if the form was never shown, the vector would be empty.
  ASSERT_EQ(errors.size(), 4u);
  EXPECT_EQ(errors[0], "FEE is the Sales Kit parent.  It cannot be a component of itself.");
  EXPECT_EQ(errors[1], "OLD is inactive and cannot be added to a Sales Kit.");
  EXPECT_EQ(errors[2], "KIT is currently a Sales Kit parent.\r\rIt cannot be used as a component on another Sales Kit.");
  EXPECT_EQ(errors[3], "");
  // Four lines were tried and only LAB was accepted, so the refused ones left nothing behind.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XREFCODES WHERE LINKCODE = 'FEE' AND XTYPE = 'KitSet'"), 1);
}

TEST_F(SalesKits, ADeletedKitLeavesItsParentDescriptorAndDropsOutOfTheList) {
  testing_support::TModalScript modal;
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete this Sales Kit?", ui::mrYes);
  int listed = -1;
  modal.On<TfrmDescXRefKitset>([&](TfrmDescXRefKitset& f) {
    // The fixture's two component lines share one parent, so they list as a single kit.
    ASSERT_EQ(f.qryList.RecordCount(), 1);
    f.btnDeleteClick();
    listed = f.qryList.RecordCount();
    f.bbnOk->Click();
  });
  ShowSalesKitsList({}, true);
  EXPECT_EQ(listed, 0);
  // Both component lines of KIT are gone, while the parent stays as an ordinary descriptor.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XREFCODES"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM DESCRIPT WHERE ID = 'KIT'"), 1);
}

TEST_F(SalesKits, TheDescriptorsScreenRefusesAnInactiveOrComponentDescriptorAsANewKitParent) {
  TfrmDesc* s = Screen("LAB");
  testing_support::TScriptedDialogs dialogs;
  // Answering yes is not enough: LAB is already a component of KIT, so the handler throws after
  // the confirmation.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "LAB is not currently a Sales Kit parent.", ui::mrYes);
  EXPECT_THROW(s->btnSalesKitClick(), core::EVyxError);
  // KIT is a parent already, so its kit opens with both components and no question is asked.
  ASSERT_TRUE(s->grdList->DataSet()->Locate("ID", base::Variant("KIT")));
  testing_support::TModalScript modal;
  modal.On<TfrmDescXRefKitset>([](TfrmDescXRefKitset& f) {
    EXPECT_EQ(f.qryXRef.RecordCount(), 2);
    f.bbnOk->Click();
  });
  s->btnSalesKitClick();
  EXPECT_EQ(modal.Shown(), (std::vector<std::string>{"TfrmDescXRefKitset"}));
}

TEST_F(SalesKits, EnterOnAListRowOpensItsDetailPage) {
  TfrmDesc* s = Screen("LAB");
  EXPECT_TRUE(s->grdList->Focused());
  // Return on the focused list row must switch the page and also load that row's record into the
  // detail dataset.
  s->grdList->UserKey(ui::vk::Return);
  EXPECT_EQ(s->pgDesc->ActivePage(), s->tsDetail);
  EXPECT_EQ(s->qryDesc.FieldByName("ID").AsString(), "LAB");

  testing_support::TModalScript modal;
  modal.On<TfrmDescXRefKitset>([](TfrmDescXRefKitset& f) {
    EXPECT_TRUE(f.dxDBGridlist->Focused());
    // The kit list follows the same rule, and the two lines on the detail page show that the
    // components of the chosen kit were loaded.
    f.dxDBGridlist->UserKey(ui::vk::Return);
    EXPECT_EQ(f.pgKitset->ActivePage(), f.tsDetail);
    EXPECT_EQ(f.qryXRef.RecordCount(), 2);
    f.bbnOk->Click();
  });
  ShowSalesKitsList({}, true);
  EXPECT_EQ(modal.Shown(), (std::vector<std::string>{"TfrmDescXRefKitset"}));
}

}  // namespace
