/*
 * Runs the purchasing setup screens and the PO type dialog against a seeded company database, then
 * checks the tables, the fields and the shared PO selection they leave behind. Setup screens are
 * opened through a scoped holder and driven by their own buttons and tables, while the modal
 * dialog is answered by a handler registered before the call that shows it. Message boxes take
 * their answers from a script, so each expectation is queued ahead of the click or post that
 * raises it. Refusals show up either as a scripted message with an abort or as an error that
 * carries the text.
 */
#include "areas/purchasing/setup/purch_setup.h"

#include <gtest/gtest.h>

#include "areas/purchasing/setup/po_type_dialog.h"
#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/mrp/mrp_facts.h"
#include "core/data/purchasing/po_selection.h"
#include "platform/base/exception.h"
#include "testing/ui/ui_script.h"

namespace purch_test {
namespace {

using namespace purchasing;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Supplier types, supplier terms and PO types share this wording, which lets one expectation with
// a repeat count cover all three deletes.
constexpr const char* kIsDefault = "This is set as a default, please change the default before you delete.";

// Adds two PO types that differ in how a number is obtained: PO is auto-numbered, while MAN has
// its number typed and prefixed with K-. PO is also the default, so it is preselected in the
// dialog and protected from deletion.
class PurchSetup : public PurchScreenTest {
 protected:
  void SetUp() override {
    // The base step must come first, because it sets up the database that the inserts below write
    // to.
    PurchScreenTest::SetUp();
    Exec("INSERT INTO POTYPES (POTYPE, DESCRIPT, TYPEPREFIX, AUTONUM) VALUES ('PO', 'Orders', 'PO', 'T')");
    Exec("INSERT INTO POTYPES (POTYPE, DESCRIPT, TYPEPREFIX, AUTONUM) VALUES ('MAN', 'Typed', 'K-', 'F')");
    Exec("UPDATE SETUP SET DEFPOTYPE = 'PO'");
  }
  // Holds a screen for the length of a block. The form is created without an owner, so the
  // destructor is what frees it, even when an ASSERT leaves the test early. Don't copy a holder:
  // both copies would free the same form.
  template <class T>
  struct TScreen {
    T* form = ui::Create<T>(nullptr);
    ~TScreen() { form->Free(); }
    T* operator->() { return form; }
  };
  // A step of 0 makes GEN_ID return the current value without advancing it, so reading the
  // generator does not disturb the count being tested.
  double Generator() { return std::stod(Value("SELECT GEN_ID(PONO_GEN, 0) FROM RDB$DATABASE")); }
};

// ---- PO type dialog

TEST_F(PurchSetup, ATypedNumberThatExistsIsRefusedAndTheDialogStaysOpen) {
  // Matches what the dialog builds from the typed text: prefix K- plus the trimmed 77 gives K-77,
  // which is then already taken.
  AddPO("K-77", "Opened");
  TModalScript modal;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "The new PO No. (K-77) already exists", ui::mrOk);
  // Prefix K- plus the nine typed digits makes 11 characters, one over the limit of 10.
  dialogs.Expect(ui::TMsgDlgType::mtError, "The new PO No. (K-123456789) has more than 10 characters.", ui::mrOk);
  std::vector<bool> openAfter;
  // Runs while SelectPONumber below is showing the dialog. One handler makes all three attempts,
  // since the first two leave the dialog open.
  modal.On<TfrmSelectPOType>([&](TfrmSelectPOType& dlg) {
    dlg.cboPOType->UserSelectText("MAN");
    EXPECT_TRUE(dlg.edtPONumber->Visible());
    dlg.edtPONumber->SetText(" 77 ");
    dlg.btnOK->Click();
    // A result of mrNone after OK means that the dialog was not closed. It is recorded here and
    // compared after the call returns.
    openAfter.push_back(dlg.ModalResult() == ui::mrNone);
    dlg.edtPONumber->SetText("123456789");
    dlg.btnOK->Click();
    openAfter.push_back(dlg.ModalResult() == ui::mrNone);
    dlg.edtPONumber->SetText("");
    const int before = ui::Application().BeepCount();
    // Of the six keys, only 7 and 8 are accepted; the apostrophe, comma, double quote and backtick
    // are refused, which gives the four beeps.
    dlg.edtPONumber->UserType("7'8,\"`");  // quote-like characters are not taken
    EXPECT_EQ(dlg.edtPONumber->Text(), "78");
    EXPECT_EQ(ui::Application().BeepCount() - before, 4) << "each refused key sounds";
    // The third attempt yields K-78, which is free and short enough, so this click closes the
    // dialog.
    dlg.btnOK->Click();
  });
  // The choice comes back through the shared selection read below; the return value only tells
  // whether one was made.
  EXPECT_TRUE(SelectPONumber({}, true));
  EXPECT_EQ(openAfter, (std::vector<bool>{true, true}));
  EXPECT_EQ(core::SelectedPONumber(), "K-78");
  EXPECT_EQ(core::SelectedPOType(), "MAN");
}

TEST_F(PurchSetup, AnAutoNumberedTypeDrawsANumberOnlyWhenAskedAndShowsNoNumberEntry) {
  TModalScript modal;
  // numberShown starts as the opposite of what is expected, so the check fails if the handler
  // never runs.
  bool numberShown = true, supplierShown = false;
  modal.On<TfrmSelectPOType>([&](TfrmSelectPOType& dlg) {
    EXPECT_EQ(dlg.cboPOType->Text(), "PO");  // the default type
    numberShown = dlg.edtPONumber->Visible();
    supplierShown = dlg.lblSupplierName->Visible();
    dlg.btnOK->Click();
  });
  const double before = Generator();
  ASSERT_TRUE(SelectPONumber({}, true));
  EXPECT_EQ(Generator(), before + 1);  // drawn although no order is saved
  // The number is the type's prefix followed by the new generator value without padding: a
  // generator at 0 before the call would give PO1.
  EXPECT_EQ(core::SelectedPONumber(), "PO" + std::to_string(static_cast<int>(before + 1)));
  EXPECT_FALSE(numberShown);
  EXPECT_FALSE(supplierShown);
  // A marker value shows that the call with false neither draws a number nor overwrites the one
  // already selected.
  core::SelectedPONumber() = "kept";
  // The same handler answers this second call and sets both flags again. Passing a supplier is
  // what makes the supplier label visible.
  ASSERT_TRUE(SelectPONumber("Acme", false));
  EXPECT_EQ(Generator(), before + 1);
  EXPECT_EQ(core::SelectedPONumber(), "kept");
  EXPECT_TRUE(supplierShown);
}

TEST_F(PurchSetup, TypeOnlyModeHidesTheNumberAndClosingCancels) {
  TModalScript modal;
  modal.On<TfrmSelectPOType>([](TfrmSelectPOType& dlg) {
    dlg.cboPOType->UserSelectText("MAN");
    // MAN takes a typed number and would show the entry in the normal mode, so hiding it here is
    // due to the type-only mode.
    EXPECT_FALSE(dlg.edtPONumber->Visible());
    dlg.btnOK->Click();
  });
  TMRPPOTypeSelRec chosen = TfrmSelectPOType::SelectPOTypeOnly();
  EXPECT_FALSE(chosen.Cancelled);
  EXPECT_EQ(chosen.POType, "MAN");
  TModalScript closing;
  closing.On<TfrmSelectPOType>([](TfrmSelectPOType& dlg) { dlg.SetModalResult(ui::mrCancel); });
  chosen = TfrmSelectPOType::SelectPOTypeOnly();
  EXPECT_TRUE(chosen.Cancelled);
  // The dialog has a default type, yet a cancelled choice must come back with an empty type so
  // that callers don't pick up the default.
  EXPECT_EQ(chosen.POType, "");
}

// ---- defaults and deletes

TEST_F(PurchSetup, TheDefaultOfEachTableCannotBeDeleted) {
  // The base fixture names General as the default in SETUP but adds no such row to SUPPTYPE, so
  // there would be nothing to locate without this insert.
  Exec("INSERT INTO SUPPTYPE (SUPPTYPE, DESCRPT) VALUES ('General', 'General')");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, kIsDefault, ui::mrOk).Times(3);
  {
    // Each screen lives in its own block and is freed before the next one opens.
    TScreen<TfrmSupptype> types;
    ASSERT_TRUE(types->dm.tblSUPPTYPE.Locate("SUPPTYPE", std::string("General")));
    types->btnDelete->Click();
  }
  {
    TScreen<TfrmSuppTerms> terms;
    ASSERT_TRUE(terms->tblTerms.Locate("DESCRIPT", std::string("30 Days")));
    terms->btnDelete->Click();
  }
  {
    TScreen<TfrmPOTypedef> types;
    ASSERT_TRUE(types->tblTypes.Locate("POTYPE", std::string("PO")));
    types->btnDelete->Click();
  }
  // The counts equal the rows seeded: one supplier type, one set of terms and two PO types.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPTYPE"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPTERMS"), 1);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM POTYPES"), 2);
}

TEST_F(PurchSetup, SupplierTypesKeepTheirRulesAndTheDefaultMoves) {
  Exec("INSERT INTO SUPPTYPE (SUPPTYPE, DESCRPT) VALUES ('General', 'General')");
  Exec("INSERT INTO SUPPTYPE (SUPPTYPE, DESCRPT) VALUES ('Local', 'Local')");
  Exec("INSERT INTO SUPPTYPE (SUPPTYPE, DESCRPT) VALUES ('Spare', 'Unused')");
  AddSupplier("Acme");  // of type General
  // Moves the only supplier to Local. Local is then blocked by use, General only by being the
  // default, and Spare by neither.
  Exec("UPDATE SUPPLIER SET TYPES = 'Local'");
  TScreen<TfrmSupptype> screen;
  db::TTable& t = screen->dm.tblSUPPTYPE;
  TScriptedDialogs dialogs;
  t.Append();
  // Differs from the stored Local only in case, so the duplicate check has to ignore case.
  t.FieldByName("SUPPTYPE").SetAsString("LOCAL");
  t.FieldByName("DESCRPT").SetAsString("again");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - Duplicates are not allowed", ui::mrOk);
  EXPECT_THROW(t.Post(), base::EAbort);
  // A refused post leaves the record being edited, so it is cancelled before the table is moved to
  // another row.
  t.Cancel();
  ASSERT_TRUE(t.Locate("SUPPTYPE", std::string("General")));
  t.Edit();
  t.FieldByName("SUPPTYPE").SetAsString("Common");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - You cannot make changes to the default supplier type", ui::mrOk);
  EXPECT_THROW(t.Post(), base::EAbort);
  t.Cancel();
  ASSERT_TRUE(t.Locate("SUPPTYPE", std::string("Local")));
  // The question is asked before the check for suppliers in use, so answering Yes still ends in a
  // refusal and the row stays.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Record?", ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - There are existing suppliers with this supplier type", ui::mrOk);
  screen->btnDelete->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPTYPE WHERE SUPPTYPE = 'Local'"), 1);
  ASSERT_TRUE(t.Locate("SUPPTYPE", std::string("Spare")));
  // The button has to update both the stored default in SETUP and the label on the open screen.
  screen->btnSetDefault->Click();
  EXPECT_EQ(Value("SELECT DEFSUPPTP FROM SETUP"), "Spare");
  EXPECT_EQ(screen->lblDefault->Caption(), "Spare");
  t.Append();
  // The apostrophe is stored as a backtick, so O'Neil is found below as O`Neil.
  t.FieldByName("SUPPTYPE").SetAsString("O'Neil");
  t.FieldByName("DESCRPT").SetAsString("Quoted");
  t.Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPTYPE WHERE SUPPTYPE = 'O`Neil'"), 1);
}

TEST_F(PurchSetup, CreditCardTermsNeedACardAccountAndACardPaymentType) {
  // VISA is of account type C and passes as a card account; CHQ is of type B and must be refused.
  // The payment types below are split in the same way by METHOD.
  Exec("INSERT INTO BANKACCS (BANKCODE, BACC_ACCTTYPE) VALUES ('VISA', 'C')");
  Exec("INSERT INTO BANKACCS (BANKCODE, BACC_ACCTTYPE) VALUES ('CHQ', 'B')");
  Exec("INSERT INTO PAYTYPES (PTYPE, METHOD) VALUES ('CARD', 'CCARD')");
  Exec("INSERT INTO PAYTYPES (PTYPE, METHOD) VALUES ('CHEQUE', 'CHECK')");
  TScreen<TfrmSuppTerms> screen;
  db::TTable& t = screen->tblTerms;
  t.Append();
  EXPECT_EQ(t.FieldByName("STERMS_CCARD").AsString(), "F");
  EXPECT_GT(t.FieldByName("TERMID").AsFloat(), 0);
  t.FieldByName("DESCRIPT").SetAsString("Card");
  t.FieldByName("TERMDAYS").SetAsInteger(14);
  // Turning the card option on replaces the 14 days just entered with 0, shows the card panel and
  // locks the days column.
  screen->SetCreditCard(true);
  EXPECT_EQ(t.FieldByName("TERMDAYS").AsInteger(), 0);
  EXPECT_TRUE(screen->pnlCreditCard->Visible());
  EXPECT_TRUE(screen->grid->ColumnByFieldName("TERMDAYS")->ReadOnly);
  struct Case {
    const char* bank;
    const char* payType;
    const char* message;
  };
  // Each row breaks exactly one rule and leaves the other field valid, so the message identifies
  // the check that fired.
  const Case cases[] = {{"", "CARD", "You must select a Credit Card Account for credit card terms."},
                        {"VISA", "", "You must select a default payment type for credit card terms."},
                        {"VISA", "CHEQUE", "The payment type must be of credit card type."},
                        {"CHQ", "CARD", "The banking account specified must be a Credit Card Account."}};
  for (const Case& c : cases) {
    t.FieldByName("STERMS_BANKCODE").SetAsString(c.bank);
    t.FieldByName("STERMS_PTYPE").SetAsString(c.payType);
    // The exception is caught by hand because its text is compared; ADD_FAILURE covers a post that
    // goes through.
    try {
      t.Post();
      ADD_FAILURE() << "posted; expected " << c.message;
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(std::string(e.what()), c.message);
    }
    // The record must survive the refusal in edit state, since the next case and the final valid
    // post reuse it.
    EXPECT_TRUE(t.IsEditing());
  }
  t.FieldByName("STERMS_BANKCODE").SetAsString("VISA");
  t.FieldByName("STERMS_PTYPE").SetAsString("CARD");
  t.Post();
  EXPECT_EQ(Value("SELECT STERMS_CCARD FROM SUPPTERMS WHERE DESCRIPT = 'Card'"), "T");
  EXPECT_EQ(t.FieldByName("DESCRIPT").AsString(), "Card");  // reread and positioned on the saved terms
  t.Append();
  t.FieldByName("DESCRIPT").SetAsString("Card");
  EXPECT_THROW(t.Post(), core::EVyxError);  // a duplicate term
  t.Cancel();
  ASSERT_TRUE(t.Locate("DESCRIPT", std::string("Card")));
  t.Edit();
  // Writing the field directly, not through SetCreditCard, must still clear the account and
  // payment type and hide the panel, so that logic has to follow the field itself.
  t.FieldByName("STERMS_CCARD").SetAsString("F");  // as the grid's tick box clears it
  EXPECT_TRUE(t.FieldByName("STERMS_BANKCODE").IsNull());
  EXPECT_TRUE(t.FieldByName("STERMS_PTYPE").IsNull());
  EXPECT_FALSE(screen->pnlCreditCard->Visible());
  t.Cancel();
}

TEST_F(PurchSetup, APOTypeInUseIsNotDeletedAndItsCodeCannotChange) {
  AddPO("K-1", "Opened");
  // AddPO fills in no PO type, so the order is tied to MAN here; without this the delete would
  // find no use of the type.
  Exec("UPDATE PORDER SET POTYPE = 'MAN'");
  Exec("INSERT INTO POTYPES (POTYPE, DESCRIPT, AUTONUM) VALUES ('OLD', 'Unused', 'T')");
  TScreen<TfrmPOTypedef> screen;
  db::TTable& t = screen->tblTypes;
  TScriptedDialogs dialogs;
  ASSERT_TRUE(t.Locate("POTYPE", std::string("MAN")));
  // Both deletes ask the question, for MAN and then for OLD, but only MAN goes on to the warning.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete this PO Type?", ui::mrYes).Times(2);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Cannot delete - there are existing POs with this PO type.", ui::mrOk);
  screen->btnDelete->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM POTYPES WHERE POTYPE = 'MAN'"), 1);
  ASSERT_TRUE(t.Locate("POTYPE", std::string("OLD")));
  screen->btnDelete->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM POTYPES WHERE POTYPE = 'OLD'"), 0);
  ASSERT_TRUE(t.Locate("POTYPE", std::string("MAN")));
  t.Edit();
  // The code may not change once saved; the edit is refused at Post rather than when the field is
  // set.
  t.FieldByName("POTYPE").SetAsString("MAN2");
  EXPECT_THROW(t.Post(), core::EVyxError);
  t.Cancel();
  t.Append();
  EXPECT_EQ(t.FieldByName("FUNCTIONS").AsString(), "Order");
  EXPECT_EQ(t.FieldByName("AUTONUM").AsString(), "T");
  t.Cancel();
}

TEST_F(PurchSetup, QuoteLikeKeysTypedIntoAPrefixAreRefusedWithABeep) {
  TScreen<TfrmPOTypedef> screen;
  db::TTable& t = screen->tblTypes;
  ASSERT_TRUE(t.Locate("POTYPE", std::string("MAN")));
  // Typed keys go to the focused column, so the prefix column is chosen first.
  screen->grid->SetFocusedColumn(screen->grid->ColumnByFieldName("TYPEPREFIX"));
  const int before = ui::Application().BeepCount();
  // Five keys are typed and only Q is accepted, which leaves four refusals and four beeps.
  screen->grid->UserTypeInCell("'Q,\"`");
  EXPECT_EQ(ui::Application().BeepCount() - before, 4);
  screen->grid->HideEditor();
  // Only the absence of the four refused characters is required, so the check holds whether Q
  // replaces the old prefix or is added to it.
  EXPECT_EQ(t.FieldByName("TYPEPREFIX").AsString().find_first_of("'\",`"), std::string::npos)
      << t.FieldByName("TYPEPREFIX").AsString();
  t.Cancel();
}

TEST_F(PurchSetup, ALayoutOutsideTheReportsFolderIsRefused) {
  TScreen<TfrmPOTypedef> screen;
  ASSERT_TRUE(screen->tblTypes.Locate("POTYPE", std::string("PO")));
  TScriptedDialogs dialogs;
  const std::string folder = TfrmPOTypedef::ReportsFolder();
  // A file under the Reports folder is stored relative to it and without its extension:
  // folder/po/ppOrder.rtm becomes po/ppOrder.
  dialogs.ExpectOpenFile({folder + "/po/ppOrder.rtm"});
  screen->SelectLayout("PORDERTEMP");
  EXPECT_EQ(screen->tblTypes.FieldByName("PORDERTEMP").AsString(), "po/ppOrder");
  dialogs.ExpectOpenFile({"/tmp/elsewhere/ppNote.rtm"});
  dialogs.Expect(ui::TMsgDlgType::mtError, "inside the Reports folder " + folder, ui::mrOk);
  // The field name passed in also decides the title and the suggested file name of the file
  // dialog. With a path outside the folder, the field stays null.
  screen->SelectLayout("POTYPES_GOODS_RECVD_TEMPLATE");
  EXPECT_EQ(dialogs.LastFileRequest().Title, "Select the PO Goods Received Note Form Layout");
  EXPECT_EQ(dialogs.LastFileRequest().FileName, "ppPOReceivedNotes.rtm");
  EXPECT_TRUE(screen->tblTypes.FieldByName("POTYPES_GOODS_RECVD_TEMPLATE").IsNull());
  screen->tblTypes.Cancel();
}

// ---- manufacturers

class Manufacturers : public PurchSetup {
 protected:
  // DRILL has references from both Bosch and Makita, SAW from Bosch alone, and both items prefer
  // Bosch. Deleting Bosch therefore covers an item with a replacement and one without.
  void SetUp() override {
    PurchSetup::SetUp();
    Exec("INSERT INTO MANUFACTURERS (MANUNAME, MANUID) VALUES ('Bosch', 1)");
    Exec("INSERT INTO MANUFACTURERS (MANUNAME, MANUID) VALUES ('Makita', 2)");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MANUFACTURER) VALUES ('DRILL', 'Drill', 'Bosch')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MANUFACTURER) VALUES ('SAW', 'Saw', 'Bosch')");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (1, 'DRILL', 'Manufacturer', 'Bosch', 'B1')");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (2, 'DRILL', 'Manufacturer', 'Makita', 'M1')");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) VALUES (3, 'SAW', 'Manufacturer', 'Bosch', 'B2')");
  }
};

TEST_F(Manufacturers, DeletingThePreferredManufacturerPointsTheItemAtTheOtherOne) {
  // Removing Bosch also removes its two references. DRILL then takes its remaining one, Makita,
  // while SAW has none left and its manufacturer becomes null.
  ASSERT_TRUE(TfrmManufacturers::DeleteManufacturer("Bosch"));
  EXPECT_EQ(Value("SELECT MANUFACTURER FROM ITEM WHERE ITEMCODE = 'DRILL'"), "Makita");
  EXPECT_EQ(Value("SELECT MANUFACTURER FROM ITEM WHERE ITEMCODE = 'SAW'"), "<null>");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES WHERE CORSNAME = 'Bosch'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM MANUFACTURERS"), 1);
}

TEST_F(Manufacturers, TheActiveMRPBatchKeepsItsManufacturer) {
  // These hooks are global; the base TearDown resets them so that later tests don't see an active
  // batch. Returning true reports a session, and its level is passed back through the reference.
  core::MRPFacts().GetCurrentSession = [](double& level) {
    level = 5;
    return true;
  };
  // Answers true only for Bosch at level 5, so the level from the session hook must be handed on
  // for the refusal to happen.
  core::MRPFacts().IsMfgrInLevel = [](const std::string& name, double level) { return name == "Bosch" && level == 5; };
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "You may not delete this manufacturer because it is in the active MRP batch.",
                 ui::mrOk);
  EXPECT_FALSE(TfrmManufacturers::DeleteManufacturer("Bosch"));
  // All three references remain, so the refusal must come before anything is deleted.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES"), 3);
  EXPECT_TRUE(TfrmManufacturers::DeleteManufacturer("Makita"));  // not used by the batch
}

TEST_F(Manufacturers, NamesAreRequiredUniqueInAnyCaseAndFixed) {
  TScreen<TfrmManufacturers> screen;
  db::TTable& t = screen->tblManu;
  TScriptedDialogs dialogs;
  t.Append();
  EXPECT_FALSE(t.FieldByName("MANUID").IsNull());
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "A Manufacturer Name is Required", ui::mrOk);
  EXPECT_THROW(t.Post(), base::EAbort);
  // The aborted post left the new record open, so the test fills in the name and posts again.
  // BOSCH clashes with the seeded Bosch regardless of case.
  t.FieldByName("MANUNAME").SetAsString("BOSCH");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This is a Duplicate Manufacturer Name", ui::mrOk);
  EXPECT_THROW(t.Post(), base::EAbort);
  t.Cancel();
  ASSERT_TRUE(t.Locate("MANUNAME", std::string("Makita")));
  t.Edit();
  t.FieldByName("MANUNAME").SetAsString("Makita Ltd");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "The Manufacturer Name cannot be changed.", ui::mrOk);
  EXPECT_THROW(t.Post(), base::EAbort);
  // Putting the original name back is enough to make the same edit valid, so the other fields of a
  // saved manufacturer remain editable.
  t.FieldByName("MANUNAME").SetAsString("Makita");
  t.FieldByName("WEB").SetAsString("makita.example");
  t.Post();
  EXPECT_EQ(Value("SELECT WEB FROM MANUFACTURERS WHERE MANUNAME = 'Makita'"), "makita.example");
  ASSERT_TRUE(t.Locate("MANUNAME", std::string("Bosch")));
  screen->pcManu->UserSelectPage(screen->tsItems);
  // Selecting the Items page shows the items of the current manufacturer: DRILL and SAW for Bosch.
  EXPECT_EQ(screen->qryItems.RecordCount(), 2);
}

TEST_F(Manufacturers, DeleteWaitsWhileANewOneIsTypedAndCancelServesOnlyAnEdit) {
  TScreen<TfrmManufacturers> screen;
  db::TTable& t = screen->tblManu;
  // Reads the state afresh at each call, as Cancel first and Delete second.
  const auto buttons = [&] {
    return std::pair{screen->btnCancel->Enabled(), screen->btnDelete->Enabled()};
  };
  EXPECT_EQ(buttons(), std::pair(false, true)) << "browsing";
  screen->btnNew->Click();
  EXPECT_EQ(buttons(), std::pair(true, false)) << "a new manufacturer being typed";
  screen->btnCancel->Click();
  EXPECT_EQ(buttons(), std::pair(false, true)) << "after Cancel";
  // Starts the edit on the table itself, so the buttons must follow the table's state and not just
  // clicks on the screen.
  t.Edit();
  EXPECT_EQ(buttons(), std::pair(true, true)) << "an existing one edited";
  t.Cancel();
  screen->pcManu->UserSelectPage(screen->tsItems);
  // Leaving the main page disables Cancel, Delete and New together, even though a manufacturer is
  // still current.
  EXPECT_EQ(buttons(), std::pair(false, false)) << "on the Items page";
  EXPECT_FALSE(screen->btnNew->Enabled());
}

}  // namespace
}  // namespace purch_test
