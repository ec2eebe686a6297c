/*
 * Drives the supplier screen through its buttons, tabs and data fields, and checks both the
 * controls and the rows that reach the database. The SupplierScreen fixture supplies two suppliers
 * and the steps that tests share: opening the screen, starting a new record, editing a named one
 * and catching a refused save. SupplierDelete builds on it with rows in the tables that refer to a
 * supplier. Expected dialogs and modal handlers are registered before the action that brings them
 * up. Tests that install a schedule or label handler capture their own locals in it, so they take
 * it out again at the end.
 */
#include "areas/purchasing/suppliers/supplier_screen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "areas/purchasing/tests/purch_screen_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/grid/grid_fields.h"
#include "core/ui/lookups/currency_lookups.h"
#include "core/ui/reports/print_labels.h"
#include "core/ui/sales/customer_hooks.h"
#include "core/ui/screens/add_field_editors.h"
#include "core/data/modules/vyx_error.h"
#include "platform/base/exception.h"
#include "testing/ui/ui_script.h"

namespace purch_test {
namespace {

using namespace purchasing;
namespace fs = std::filesystem;

// Starts each test with Acme and Bolt Works, which gives one supplier to restrict and another to
// compare it with. The helpers work on a form that is already open, and leave the record in insert
// or edit state for the test to post or cancel.
class SupplierScreen : public PurchScreenTest {
 protected:
  void SetUp() override {
    PurchScreenTest::SetUp();
    AddSupplier("Acme");
    AddSupplier("Bolt Works");
  }
  // The form is looked up after the call, so a screen that refused to open comes back as nullptr.
  TfrmSupplier* Open(const std::string& name = {}) {
    TfrmSupplier::ShowSuppliers(name);
    return coreui::TVyxForm::FindInstance<TfrmSupplier>();
  }
  // A new supplier on the Detail tab, its name being set.
  void NewSupplier(TfrmSupplier& form) {
    form.bbnAdd->Click();
    // A failed ASSERT returns from this helper and not from the test that called it, so the test's
    // own checks still run afterwards.
    ASSERT_EQ(form.qrySupplier->State(), db::TDataSetState::dsInsert);
  }
  // Goes by way of the list tab, since the record shown on the detail tab follows the list's
  // position. The name is checked before Edit so that the wrong supplier is not put into edit
  // state. A caller that edits twice cancels or posts the first record in between.
  void Edit(TfrmSupplier& form, const std::string& name) {
    form.pcMain->UserSelectPage(form.tsList);
    form.LocateInList(name);
    form.pcMain->UserSelectPage(form.tsDetail);
    ASSERT_EQ(form.qrySupplier->FieldByName("SUPPNAME").AsString(), name);
    form.qrySupplier->Edit();
  }
  // Gives the message of a refused post, or an empty string when the post went through. Exceptions
  // other than EVyxError pass on to the test. After a refusal the record is still being edited, so
  // a test can correct a field and post again.
  std::string PostError(TfrmSupplier& form) {
    try {
      form.qrySupplier->Post();
    } catch (const core::EVyxError& e) {
      return e.what();
    }
    return {};
  }
};

TEST_F(SupplierScreen, MissingDefaultsAreNamedAndTheScreenStaysShut) {
  EXPECT_EQ(SupplierDefaultsMissing(), "");
  // One default is set to NULL and the other to an empty string; both have to be reported as
  // missing.
  Exec("UPDATE SETUP SET DEFSUPPTP = NULL, DEFETAC = ''");
  Exec("UPDATE CURCODES SET DEFAULTCUR = 'N'");
  // The check at the top has already read these settings, so the shared queries are released to
  // make the next call read the changed rows.
  core::TVyxQueryObj::ReleaseAllQueries();
  const std::string expected =
      "This screen cannot be used until the following system default settings have been specified: \r\r"
      "Home Currency\rSupplier Type\rPurchase Tax Code\r";
  EXPECT_EQ(SupplierDefaultsMissing(), expected);
  testing_support::TScriptedDialogs dialogs;
  // A piece of the long message is enough for the script to recognise the warning.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Home Currency", ui::mrOk);
  EXPECT_EQ(Open(), nullptr);
}

TEST_F(SupplierScreen, ScheduleOpensTheFollowUpSchedulesOfTheSupplierShown) {
  std::vector<std::string> opened;
  // The handler holds a reference to the local vector above, so it has to be removed before the
  // test returns.
  coreui::SetShowContactScheduleProc(
      [&](const std::string& kind, const std::string& name) { opened.push_back(kind + ":" + name); });
  TfrmSupplier* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->btnSchedule->Caption(), "&Schedule");
  // Begins with the supplier that stands second in the list, so the first click has to follow the
  // move and not the record the screen opened on.
  for (const char* name : {"Bolt Works", "Acme"}) {
    form->LocateInList(name);
    ASSERT_EQ(form->CurrentName(), name);
    form->UpdateControls();
    EXPECT_TRUE(form->btnSchedule->Enabled());
    form->btnSchedule->Click();
  }
  EXPECT_EQ(opened, (std::vector<std::string>{"Supplier:Bolt Works", "Supplier:Acme"}));
  // A new supplier is not saved yet: there is nobody to schedule for.
  NewSupplier(*form);
  EXPECT_FALSE(form->btnSchedule->Enabled());
  // Drops the unsaved record, so that the screen is not left in the middle of an insert.
  form->bbnCancelClick();
  coreui::SetShowContactScheduleProc(nullptr);
}

// The name is checked when the field is set, before any post. The dialog tells the user what is
// wrong, and EAbort then stops the change without a second message.
TEST_F(SupplierScreen, ANameLikeAnotherInOtherCaseIsADuplicate) {
  TfrmSupplier* form = Open();
  NewSupplier(*form);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This is a Duplicate Supplier Name", ui::mrOk);
  // "ACME " differs from the stored Acme in case and by a trailing space, and neither difference
  // may let it through.
  EXPECT_THROW(form->qrySupplier->FieldByName("SUPPNAME").SetAsString("ACME "), base::EAbort);
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES) VALUES ('O`Hara', 'Active', 'USD', 'General')");
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - This is a Duplicate Supplier Name", ui::mrOk);
  // The typed apostrophe has to be compared as the backquote that a saved name carries: o'hara
  // becomes o`hara, which matches O`Hara once case is ignored.
  EXPECT_THROW(form->qrySupplier->FieldByName("SUPPNAME").SetAsString("o'hara"), base::EAbort);
  // A name made of spaces is treated as no name at all, and is answered with an information box
  // where a duplicate gets a warning.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "A Supplier Name is Required", ui::mrOk);
  EXPECT_THROW(form->qrySupplier->FieldByName("SUPPNAME").SetAsString("  "), base::EAbort);
}

TEST_F(SupplierScreen, QuotesInANewNameAreSavedAsBackquotesWithTheDefaults) {
  TfrmSupplier* form = Open();
  NewSupplier(*form);
  EXPECT_TRUE(form->edtSuppName->Enabled());
  // The outer spaces are trimmed and both kinds of quote become backquotes, so this text is stored
  // as O`Brien `Tools`.
  form->qrySupplier->FieldByName("SUPPNAME").SetAsString(" O'Brien \"Tools\" ");
  form->qrySupplier->Post();
  EXPECT_EQ(Value("SELECT SUPPNAME FROM SUPPLIER WHERE SUPPNAME STARTING WITH 'O'"), "O`Brien `Tools`");
  // The defaults are joined into one string so that one comparison covers six columns. Joining
  // with || gives NULL as soon as one part is NULL, so a single default left unset fails the
  // check.
  EXPECT_EQ(Value("SELECT TYPES || '|' || FCURRENCY || '|' || TERMSDESC || '|' || EOM || '|' || ISMAIL || '|' || "
                  "SUPPSTATUS FROM SUPPLIER WHERE SUPPNAME = 'O`Brien `Tools`'"),
            "General|USD|30 Days|T|F|Active");
  EXPECT_EQ(Value("SELECT DAYS FROM SUPPLIER WHERE SUPPNAME = 'O`Brien `Tools`'"), "30");
  // Value returns the text <null> for a NULL column, so this shows that the new supplier was given
  // an id.
  EXPECT_NE(Value("SELECT SUPPID FROM SUPPLIER WHERE SUPPNAME = 'O`Brien `Tools`'"), "<null>");
  // After the post the list stands on the new supplier, under its stored name and not the one
  // typed.
  EXPECT_EQ(form->qrySupplierList->FieldByName("SUPPNAME").AsString(), "O`Brien `Tools`");
  EXPECT_FALSE(form->edtSuppName->Enabled());  // a saved name is not edited here
}

// One fault is made at a time and put right before the next, with the record staying in edit state
// throughout: supplier type, tax group, unknown currency, inactive currency.
TEST_F(SupplierScreen, SaveChecksComeInTheirOrder) {
  TfrmSupplier* form = Open();
  Edit(*form, "Acme");
  form->qrySupplier->FieldByName("TYPES").SetAsString("");
  EXPECT_EQ(PostError(*form), "Sorry - You need to enter a Supplier type");
  form->qrySupplier->FieldByName("TYPES").SetAsString("General");
  form->qrySupplier->FieldByName("TAXMATRIX").SetAsString("T");
  EXPECT_EQ(PostError(*form), "Tax Group selection is required.");
  form->qrySupplier->FieldByName("TAXMATRIX").SetAsString("F");
  form->qrySupplier->FieldByName("FCURRENCY").SetAsString("XXX");
  EXPECT_EQ(PostError(*form), "The currency code is not valid.");
  // EUR keeps its row in CURCODES and just loses its active mark, so it has to be told apart from
  // XXX, which gets the "not valid" message.
  Exec("UPDATE CURCODES SET CURCODES_ACTIVE = 'F' WHERE CURCODE = 'EUR'");
  form->qrySupplier->FieldByName("FCURRENCY").SetAsString("EUR");
  // rfind with position 0 can match at the start of the string and nowhere else, so this is a
  // "starts with" test that leaves the rest of the message open.
  EXPECT_EQ(PostError(*form).rfind("The currency code is not active.", 0), 0u);
}

TEST_F(SupplierScreen, TheCurrencyOfASupplierWithOrdersStays) {
  AddPO("P1", "Opened", "Acme");
  // Acme has an invoice as well as an order, so its refusal below also shows that orders are named
  // ahead of invoices.
  Exec("INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER) VALUES (2, 'Acme')");
  Exec("INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER) VALUES (1, 'Bolt Works')");
  TfrmSupplier* form = Open();
  Edit(*form, "Acme");
  form->qrySupplier->FieldByName("FCURRENCY").SetAsString("EUR");
  EXPECT_EQ(PostError(*form),
            "The supplier currency cannot be changed once purchase orders exist.  A new supplier must be created to "
            "accommodate purchase orders in a different currency.");
  // The refused currency is thrown away here, otherwise the record would still be in edit state
  // when Edit moves to the next supplier.
  form->qrySupplier->Cancel();
  Edit(*form, "Bolt Works");
  form->qrySupplier->FieldByName("FCURRENCY").SetAsString("EUR");
  EXPECT_EQ(PostError(*form), "The supplier currency cannot be changed once invoices exist.  A new supplier must be "
                              "created to accommodate invoices in a different currency.");
}

TEST_F(SupplierScreen, InactivatingASupplierOfTheMrpBatchIsRefused) {
  // These two functions stand in for the MRP batch: the first reports an active session and hands
  // out level 7, the second finds Acme at that level and nobody else. The refusal therefore
  // depends on the level being passed from one to the other.
  core::MRPFacts().GetCurrentSession = [](double& level) {
    level = 7;
    return true;
  };
  core::MRPFacts().IsSupplierInLevel = [](const std::string& supplier, double level) {
    return supplier == "Acme" && level == 7;
  };
  TfrmSupplier* form = Open();
  Edit(*form, "Acme");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "You may not inactivate this supplier because it is in the active MRP batch.",
                 ui::mrOk);
  // Refused as the status is set, so the change never gets as far as a post.
  EXPECT_THROW(form->qrySupplier->FieldByName("SUPPSTATUS").SetAsString("Non-Active"), base::EAbort);
  form->qrySupplier->Cancel();
  // Bolt Works is not in the level, and the same change is accepted and saved for it.
  Edit(*form, "Bolt Works");
  form->qrySupplier->FieldByName("SUPPSTATUS").SetAsString("Non-Active");
  form->qrySupplier->Post();
  EXPECT_EQ(Value("SELECT SUPPSTATUS FROM SUPPLIER WHERE SUPPNAME = 'Bolt Works'"), "Non-Active");
}

TEST_F(SupplierScreen, DeleteRefusalsNameWhatHoldsTheSupplier) {
  // Pairs one row that refers to Acme with the refusal that this row alone must cause.
  struct Case {
    const char* sql;
    const char* refusal;
  };
  const Case cases[] = {
      {"INSERT INTO PORDER (PONUM, SUPPNAME) VALUES ('P9', 'Acme')", "Sorry - Purchase Orders exist for this supplier. You cannot delete"},
      {"INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER) VALUES (9, 'Acme')", "Sorry - Expenses exist for this supplier. You cannot delete"},
      {"INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_SUPPLIER) VALUES (9, 'Acme')", "Sorry - MRP plan records exist for this supplier. You cannot delete"},
      {"INSERT INTO BANKACCS (BANKCODE, BACC_SUPPNAME) VALUES ('B9', 'Acme')", "This supplier is specified for one of your bank accounts and cannot be deleted."},
  };
  // With nothing referring to the supplier the refusal is empty, which stands for permission to
  // delete.
  EXPECT_EQ(SupplierDeleteRefusal("Acme"), "");
  for (const Case& c : cases) {
    Exec(c.sql);
    // The name is passed with spaces around it, so it has to be trimmed before it is looked up.
    EXPECT_EQ(SupplierDeleteRefusal(" Acme "), c.refusal);
    // All four tables are emptied after each case, whichever one was filled, so that an earlier
    // row cannot supply the refusal for a later case.
    Exec("DELETE FROM PORDER");
    Exec("DELETE FROM EXPENSEHEAD");
    Exec("DELETE FROM MRPPLAN");
    Exec("DELETE FROM BANKACCS");
  }
  Exec("INSERT INTO PORDER (PONUM, SUPPNAME) VALUES ('P9', 'Acme')");
  TfrmSupplier* form = Open("Acme");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - Purchase Orders exist for this supplier. You cannot delete",
                 ui::mrOk);
  // The same refusal now by way of the button: the message is shown, no question is asked, and the
  // supplier's row stays.
  form->btnDelete->Click();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPLIER WHERE SUPPNAME = 'Acme'"), 1);
}

// Adds the rows that a delete has to sort out. Item BOLT has three suppliers as sources, NUT has
// Acme alone, and PIN has Acme as a source but Second as its main supplier. Purchase prices, a
// contact, a document, a delivery address and a description complete the set, mostly under Acme.
class SupplierDelete : public SupplierScreen {
 protected:
  void SetUp() override {
    SupplierScreen::SetUp();
    AddSupplier("Second");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, SUPPLIER) VALUES ('BOLT', 'Bolt', 'Acme')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, SUPPLIER) VALUES ('NUT', 'Nut', 'Acme')");
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, SUPPLIER) VALUES ('PIN', 'Pin', 'Second')");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (1, 'BOLT', 'Supplier', 'Acme')");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (2, 'BOLT', 'Supplier', 'Second')");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (3, 'BOLT', 'Supplier', 'Bolt Works')");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (4, 'NUT', 'Supplier', 'Acme')");
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (5, 'PIN', 'Supplier', 'Acme')");
    // The same name and item as row 1 but as a manufacturer, so a delete that looked at CORSNAME
    // without XTYPE would take it too.
    Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (6, 'BOLT', 'Manufacturer', 'Acme')");
    Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM) VALUES (1, 'Acme', 'BOLT')");
    Exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM) VALUES (2, 'Second', 'BOLT')");
    Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME) VALUES (1, 'Acme', 'Al')");
    Exec("INSERT INTO SUPPDOC (SUPPDOC_ID, SUPPID, DESCRIPT, DIREC, SUPPDOC_DOCTYPE) VALUES (1, 'Acme', 'Terms', '/x', 1)");
    Exec("INSERT INTO SUPPDEL (SUPPDELID, SUPPNAME, DELNAME) VALUES (1, 'Acme', 'Depot')");
    Exec("INSERT INTO SUPPDESC (ID, ASUPP, ADESC) VALUES (1, 'Acme', 'D1')");
  }
  // Counts the rows that still carry the name Acme in the given column. The names go into the SQL
  // as they are, so they must be literals from the tests.
  int Remaining(const std::string& table, const std::string& column) {
    return Count("SELECT COUNT(*) FROM " + table + " WHERE " + column + " = 'Acme'");
  }
};

TEST_F(SupplierDelete, AnAcceptedDeleteCascadesAndMovesTheMainSupplier) {
  // The question is put together from what exists. Acme has sources and a price, so both
  // paragraphs appear; Bolt Works has the source in row 3 but no SUPPITEM row, so the one on
  // prices drops out.
  EXPECT_EQ(SupplierDeleteQuestion("Acme"),
            "This supplier is used in one or more Item Sources, which will also be deleted.\r\r"
            "This supplier has one or more Purchase Prices, which will also be deleted.\r\r"
            "Do you wish to delete this supplier?");
  EXPECT_EQ(SupplierDeleteQuestion("Bolt Works"),
            "This supplier is used in one or more Item Sources, which will also be deleted.\r\r"
            "Do you wish to delete this supplier?");
  TfrmSupplier* form = Open("Acme");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Do you wish to delete this supplier?", ui::mrYes);
  form->btnDelete->Click();
  EXPECT_EQ(Remaining("SUPPLIER", "SUPPNAME"), 0);
  EXPECT_EQ(Remaining("SCONTACTS", "SUPPNAME"), 0);
  EXPECT_EQ(Remaining("SUPPDOC", "SUPPID"), 0);
  EXPECT_EQ(Remaining("SUPPITEM", "ASUPP"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES WHERE CORSNAME = 'Acme' AND XTYPE = 'Supplier'"), 0);
  // The manufacturer link, row 6, outlives the supplier of the same name.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES WHERE CORSNAME = 'Acme' AND XTYPE = 'Manufacturer'"), 1);
  EXPECT_EQ(Value("SELECT SUPPLIER FROM ITEM WHERE ITEMCODE = 'BOLT'"), "Second");  // the oldest other source
  // NUT had no source besides Acme, so nobody is left to take over and its main supplier becomes
  // NULL.
  EXPECT_EQ(Value("SELECT SUPPLIER FROM ITEM WHERE ITEMCODE = 'NUT'"), "<null>");
  // PIN loses Acme as a source, but its main supplier was Second already and has to stay as it
  // was.
  EXPECT_EQ(Value("SELECT SUPPLIER FROM ITEM WHERE ITEMCODE = 'PIN'"), "Second");
  // Delivery addresses and descriptions are not part of the cascade: one row of each is still
  // there under the old name.
  EXPECT_EQ(Remaining("SUPPDEL", "SUPPNAME"), 1);
  EXPECT_EQ(Remaining("SUPPDESC", "ASUPP"), 1);
  // The open list has been read again, so the deleted supplier can no longer be found in it.
  EXPECT_FALSE(form->qrySupplierList->Locate("SUPPNAME", base::Variant("Acme")));
}

TEST_F(SupplierDelete, AFailureHalfWayDeletesNothing) {
  // The trigger makes the database refuse to delete a purchase price, which breaks the cascade at
  // one of its own steps.
  Company().ExecuteImmediate("CREATE EXCEPTION E_NO_PRICE_DELETE 'prices are kept'");
  Company().ExecuteImmediate(
      "CREATE TRIGGER T_NO_PRICE_DELETE FOR SUPPITEM BEFORE DELETE AS BEGIN EXCEPTION E_NO_PRICE_DELETE; END");
  // Called directly and not through the button, so no confirmation has to be scripted and the
  // exception reaches the test.
  EXPECT_THROW(DeleteSupplierRecords("Acme"), std::exception);
  EXPECT_EQ(Remaining("SUPPLIER", "SUPPNAME"), 1);
  EXPECT_EQ(Remaining("SCONTACTS", "SUPPNAME"), 1);
  EXPECT_EQ(Remaining("SUPPDOC", "SUPPID"), 1);
  // Rows 1, 4, 5 and 6 name Acme, so a count of 4 means that no link was lost, the manufacturer's
  // included.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM XITEMCODES WHERE CORSNAME = 'Acme'"), 4);
  EXPECT_EQ(Value("SELECT SUPPLIER FROM ITEM WHERE ITEMCODE = 'BOLT'"), "Acme");
  // The failed delete must also end its transaction; one left open would carry over into whatever
  // uses the connection next.
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(SupplierScreen, SearchAndStatusNarrowTheList) {
  // The doubled quote is SQL's way of writing one apostrophe. The row goes in past the screen, so
  // the name keeps a real apostrophe and the search below has to cope with it.
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES, PHONE) VALUES ('O''Hara', 'Non-Active', 'USD', 'General', '555')");
  TfrmSupplier* form = Open();
  // Walks the list query from its first row and leaves it at the end, so the screen's current
  // supplier has moved after each call.
  auto names = [form] {
    std::vector<std::string> out;
    db::TQuery& q = *form->qrySupplierList;
    for (q.First(); !q.Eof(); q.Next()) out.push_back(q.FieldByName("SUPPNAME").AsString());
    return out;
  };
  using Names = std::vector<std::string>;
  // The screen opens on active suppliers, so O'Hara is missing until rbAll is chosen.
  EXPECT_EQ(names(), (Names{"Acme", "Bolt Works"}));
  form->rbAll->SetChecked(true);
  EXPECT_EQ(names(), (Names{"Acme", "Bolt Works", "O'Hara"}));
  form->edtSearch->SetText("o'h");
  form->nfBtn5->Click();
  EXPECT_EQ(names(), Names{"O'Hara"});
  form->rbActive->SetChecked(true);
  // Search text and status apply together: "o'h" finds O'Hara, who is not active, so nothing is
  // left.
  EXPECT_EQ(names(), Names{});
  form->rbNonActive->SetChecked(true);
  EXPECT_EQ(names(), Names{"O'Hara"});
  // No click follows this time. The change of status on the next line reads the list again, and
  // the three names show that the empty search text is then in force.
  form->edtSearch->SetText("");
  form->rbAll->SetChecked(true);
  EXPECT_EQ(names().size(), 3u);
}

// The Add button follows the page that is showing: on the additional tab it starts a contact, on
// the physical address page a delivery address. Both must come out tied to Acme without the test
// setting the supplier.
TEST_F(SupplierScreen, ContactsAndAddressesTakeTheSupplierAndNewKeys) {
  TfrmSupplier* form = Open("Acme");
  form->pcMain->UserSelectPage(form->tsAdditional);
  // Checked before Add is clicked, because on another page the same click would start a different
  // kind of record.
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsAdditional);
  form->bbnAdd->Click();
  form->qryContacts->FieldByName("CONTNAME").SetAsString("Al");
  form->qryContacts->Post();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SCONTACTS WHERE SUPPNAME = 'Acme' AND UNIQNO > 0"), 1);
  EXPECT_TRUE(form->btnDelete->Enabled());
  form->pcMain->UserSelectPage(form->tsDetail);
  form->PageControl2->UserSelectPage(form->tsPhysical);
  ASSERT_EQ(form->PageControl2->ActivePage(), form->tsPhysical);
  form->bbnAdd->Click();
  ASSERT_TRUE(form->qrySuppDel->IsEditing());
  // The refused post leaves the new row in place, so the name can be filled in and the same row
  // posted again.
  EXPECT_THROW(form->qrySuppDel->Post(), core::EVyxError);  // "You need to enter a Delivery name"
  form->qrySuppDel->FieldByName("DELNAME").SetAsString("Depot");
  form->qrySuppDel->Post();
  EXPECT_EQ(Value("SELECT SUPPNAME FROM SUPPDEL WHERE DELNAME = 'Depot'"), "Acme");
}

TEST_F(SupplierScreen, TheMainContactIsPickedFromTheSuppliersOwnContacts) {
  Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME, DESCRIPT) VALUES (1, 'Acme', 'Al', 'Sales')");
  Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME, DESCRIPT) VALUES (2, 'Acme', 'Bo', 'Accounts')");
  Exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME, DESCRIPT) VALUES (3, 'Bolt Works', 'Cy', 'Owner')");
  TfrmSupplier* form = Open("Acme");
  form->pcMain->UserSelectPage(form->tsAdditional);
  ASSERT_EQ(form->pcMain->ActivePage(), form->tsAdditional);
  std::vector<std::string> offered;
  for (int i = 0; i < form->cmbMainContact->Items().Count(); ++i) offered.push_back(form->cmbMainContact->Items()[i]);
  // Each entry reads as the name, a dash and the description. Cy belongs to Bolt Works and is not
  // offered.
  EXPECT_EQ(offered, (std::vector<std::string>{"Al - Sales", "Bo - Accounts"}));
  form->cmbMainContact->UserSelectText("Bo - Accounts");
  // Choosing from the box has put the supplier record into edit state by itself; the test has not
  // called Edit.
  ASSERT_TRUE(form->qrySupplier->IsEditing());
  form->qrySupplier->Post();
  // The entry chosen was "Bo - Accounts", but the name alone is stored.
  EXPECT_EQ(Value("SELECT CONTACT FROM SUPPLIER WHERE SUPPNAME = 'Acme'"), "Bo");
}

TEST(ReportLayout, OnlyFilesInsideTheReportsFolderAreStoredByName) {
  struct Case {
    const char* file;
    bool ok;
    const char* name;
  };
  // The stored name is the path below the reports folder without its extension, so supp/acme.rtm
  // gives supp/acme. The third file begins with the folder but climbs out through "..", and the
  // last merely shares the first letters of the folder's name; a comparison of leading text would
  // accept both.
  const Case cases[] = {{"/opt/brul/Reports/ppOrder.rtm", true, "ppOrder"},
                        {"/opt/brul/Reports/supp/acme.rtm", true, "supp/acme"},
                        {"/opt/brul/Reports/../secret.rtm", false, ""},
                        {"/tmp/elsewhere.rtm", false, ""},
                        {"/opt/brul/ReportsX/a.rtm", false, ""}};
  for (const Case& c : cases) {
    std::string name, message;
    EXPECT_EQ(ReportLayoutName("/opt/brul/Reports", c.file, name, message), c.ok) << c.file;
    // The name is compared for accepted files alone; for a refused one the message has to tell the
    // user which folder is required.
    if (c.ok) EXPECT_EQ(name, c.name);
    else EXPECT_NE(message.find("/opt/brul/Reports"), std::string::npos);
  }
}

}  // namespace
}  // namespace purch_test

namespace purch_test {
namespace {

TEST_F(SupplierScreen, ATypedShipMethodStaysOnlyWhenItIsKnown) {
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, METHODDESC) VALUES (1, 'COURIER', 'Next day')");
  TfrmSupplier* form = Open();
  Edit(*form, "Acme");
  form->qrySupplier->FieldByName("SHIPMETHOD").SetAsString("COURIER");
  // No modal script exists yet, so a known method has to be accepted without opening the lookup.
  form->ShipMethodLookup(true);
  EXPECT_EQ(form->qrySupplier->FieldByName("SHIPMETHOD").AsString(), "COURIER");
  testing_support::TModalScript modal;
  // The lookup is matched by class name, and cancelling it stands for a user who finds no
  // replacement for BIKE. The unknown text is then cleared to NULL and not kept.
  modal.OnClass("TfrmqryLookup", [](ui::TForm& lookup) { lookup.SetModalResult(ui::mrCancel); });
  form->qrySupplier->FieldByName("SHIPMETHOD").SetAsString("BIKE");
  form->ShipMethodLookup(true);
  EXPECT_TRUE(form->qrySupplier->FieldByName("SHIPMETHOD").IsNull());
  EXPECT_EQ(modal.Shown(), std::vector<std::string>{"TfrmqryLookup"});
}

// Compares a supplier without orders or invoices, whose currency is open to change, with Acme,
// whose order P1 locks it. In the locked state the drop-down button gives way to an information
// image.
TEST_F(SupplierScreen, PointingAtTheLockedCurrencyExplainsWhyItCannotChange) {
  AddSupplier("Euro Parts", "EUR");
  AddPO("P1", "Opened", "Acme");
  TfrmSupplier* form = Open();
  ASSERT_TRUE(form->MultiCurrency);
  Edit(*form, "Euro Parts");  // no orders or invoices: the currency may change
  EXPECT_FALSE(form->edtCurrency->ReadOnly());
  EXPECT_FALSE(form->imgCurrencyInfo->Visible());
  ASSERT_TRUE(form->btnCurrency->Visible());  // its button drops the active currencies down
  form->btnCurrency->Click();
  EXPECT_TRUE(form->CurrencyLookup->InHost());
  // The lookup is closed before the record is cancelled, so that it is not left hanging open over
  // a record that has gone back to browsing.
  form->CurrencyLookup->Cancel();
  form->qrySupplier->Cancel();
  Edit(*form, "Acme");
  EXPECT_TRUE(form->edtCurrency->ReadOnly());
  EXPECT_FALSE(form->btnCurrency->Visible());
  ASSERT_TRUE(form->imgCurrencyInfo->Visible());
  EXPECT_FALSE(form->pnlCurrencyInfo->Visible());
  form->imgCurrencyInfo->UserMouseEnter();
  ASSERT_TRUE(form->pnlCurrencyInfo->Visible());
  // The panel opens 10 units below the lower edge of the image that brings it up.
  EXPECT_EQ(form->pnlCurrencyInfo->Top(), form->imgCurrencyInfo->Top() + form->imgCurrencyInfo->Height() + 10);
  std::vector<std::string> lines;
  // The explanation is spread over several labels, one for each line. The cast passes over
  // controls that are not labels, and the trailing spaces are part of the expected captions.
  for (int i = 0; i < form->pnlCurrencyInfo->ControlCount(); ++i)
    if (auto* label = dynamic_cast<ui::TLabel*>(form->pnlCurrencyInfo->Controls(i))) lines.push_back(label->Caption());
  EXPECT_EQ(lines, (std::vector<std::string>{"Why can't I change the currency?",
                                             "The currency cannot be changed because this supplier ",
                                             "already has POs or invoices.  A new supplier must be ",
                                             "created to accommodate POs or invoices in a different ", "currency."}));
  form->imgCurrencyInfo->UserMouseLeave();
  EXPECT_FALSE(form->pnlCurrencyInfo->Visible());
}

TEST_F(SupplierScreen, TheListsCurrencyCellsFollowTheForeignCurrencyRule) {
  AddSupplier("Euro Parts", "EUR");
  TfrmSupplier* form = Open();
  ui::TDBGrid& grid = *form->grdBrowse;
  ui::TGridColumn* currency = grid.ColumnByFieldName("FCURRENCY");
  ASSERT_NE(currency, nullptr);
  ui::TGridColumn* name = grid.ColumnByFieldName("SUPPNAME");
  for (int row = 0; row < grid.DataRowCount(); ++row) {
    // Drawing information is asked for cell by cell, and the name in the same row tells whether
    // bold is expected, so the check does not depend on the order of the list.
    const ui::TCellDrawInfo info = grid.DrawCell(row, currency);
    const bool foreign = grid.DrawCell(row, name).Text == "Euro Parts";
    EXPECT_EQ(static_cast<bool>(info.FontStyle & ui::fsBold), foreign);
    // A selected row uses the highlight text colour in place of the dark green, so the expected
    // colour depends on the selection.
    if (foreign) { EXPECT_EQ(info.FontColor, info.Selected ? ui::clHighlightText : ui::TColor(0x006400)); }
  }
}

TEST_F(SupplierScreen, TheGLAccountShowsItsDescriptionAndTheCurrencyIsLookedUp) {
  Exec("INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES (1, '5000', 'Purchases', 'E')");
  TfrmSupplier* form = Open();
  Edit(*form, "Bolt Works");
  form->qrySupplier->FieldByName("FULL_ACCOUNT").SetAsString("5000");
  // Setting the field is enough to bring up the description; nothing has been posted.
  EXPECT_EQ(form->lblGLDescription->Caption(), "Purchases");
  // Typing the start of an active currency completes it from the lookup.
  form->edtCurrency->UserType("E");
  EXPECT_EQ(form->qrySupplier->FieldByName("FCURRENCY").AsString(), "EUR");
  EXPECT_EQ(form->lblCurrencyDesc->Caption(), "Euro");
}

TEST_F(SupplierScreen, TheTaxCodeAndGLAccountButtonsDropTheirLookupsWhileTheyMayBeTyped) {
  Exec("INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES (1, '5000', 'Purchases', 'E')");
  TfrmSupplier* form = Open();
  Edit(*form, "Bolt Works");
  EXPECT_FALSE(form->btnTaxCode->Visible()) << "default tax source";
  // The tax code can be entered once the exception source is chosen, and its button appears with
  // that choice.
  form->rbExceptionTax->UserClick();
  ASSERT_TRUE(form->btnTaxCode->Visible());
  auto* glButton = dynamic_cast<ui::TButton*>(form->FindComponent("btnGLAccount"));
  ASSERT_NE(glButton, nullptr);
  for (ui::TButton* button : {form->btnTaxCode, glButton}) {
    // Adds the button's name to a failure message, since both buttons go through the same lines.
    SCOPED_TRACE(button->Name());
    button->Click();
    EXPECT_NE(purch_test::DroppedLookup(*form), nullptr);
  }
  form->qrySupplier->Cancel();
}

TEST_F(SupplierScreen, EmailDocumentsStandsUnderPrintingOptions) {
  TfrmSupplier* form = Open();
  Edit(*form, "Bolt Works");
  auto* group = dynamic_cast<ui::TLabel*>(form->FindComponent("lblPrintingOptions"));
  auto* box = dynamic_cast<ui::TDBCheckBox*>(form->FindComponent("chkISMAIL"));
  ASSERT_NE(group, nullptr);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(group->Caption(), "Printing Options");
  EXPECT_EQ(box->Caption(), "Email Documents");
  // Left and Top count from the parent, so the comparisons below mean something because both
  // controls have the same one.
  EXPECT_EQ(group->Parent(), box->Parent());
  // On the option's own row, the caption to its left.
  EXPECT_LT(group->Left() + group->Width(), box->Left() + 1);
  // The tops may differ by up to 9 units, which leaves room for a label and a check box being of
  // different heights.
  EXPECT_LT(std::abs(group->Top() - box->Top()), 10);
}

TEST_F(SupplierScreen, TheNotesWaitUntilANewSupplierIsSaved) {
  TfrmSupplier* form = Open();
  Edit(*form, "Bolt Works");
  EXPECT_TRUE(form->memNotes->Enabled());
  // The edit is given up before going back to the list, so that Add starts from a record at rest.
  form->qrySupplier->Cancel();
  form->pcMain->UserSelectPage(form->tsList);
  NewSupplier(*form);
  EXPECT_FALSE(form->memNotes->Enabled());
}

TEST_F(SupplierScreen, AForeignCurrencyShowsInBoldGreen) {
  AddSupplier("Euro Parts", "EUR");
  TfrmSupplier* form = Open();
  ASSERT_TRUE(form->MultiCurrency);
  Edit(*form, "Euro Parts");
  EXPECT_EQ(form->lblCurrencyDesc->Caption(), "Euro");
  EXPECT_TRUE(form->lblCurrencyDesc->Font().Style & ui::fsBold);
  // The label follows the field while the record is still being edited. USD is the home currency
  // here, so the bold goes again.
  form->qrySupplier->FieldByName("FCURRENCY").SetAsString("USD");
  EXPECT_EQ(form->lblCurrencyDesc->Caption(), "Dollar");
  EXPECT_FALSE(form->lblCurrencyDesc->Font().Style & ui::fsBold);
}

}  // namespace
}  // namespace purch_test

namespace purch_test {
namespace {

TEST_F(SupplierScreen, TheModalScreenShowsOneSupplierOnItsDetailTab) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "Supplier Nobody not found.", ui::mrOk);
  // No modal handler is registered at this point: an unknown name has to end in the error box,
  // without the screen running.
  TfrmSupplier::ShowSupplierModal("Nobody", true);
  testing_support::TModalScript modal;
  // These start out with values that the checks at the end reject, so a handler that never ran
  // cannot pass for a good result.
  int listed = 0;
  bool listTabShown = true;
  std::string shown;
  modal.On<TfrmSupplier>([&](TfrmSupplier& form) {
    listed = form.qrySupplierList->RecordCount();
    listTabShown = form.tsList->TabVisible();
    // Left empty when another page is active, so the one comparison below checks both the tab and
    // the supplier.
    shown = form.pcMain->ActivePage() == form.tsDetail ? form.qrySupplier->FieldByName("SUPPNAME").AsString() : "";
    form.bbnOk->Click();
  });
  TfrmSupplier::ShowSupplierModal("Bolt Works", true);
  EXPECT_EQ(listed, 1);
  EXPECT_FALSE(listTabShown);
  EXPECT_EQ(shown, "Bolt Works");
}

TEST_F(SupplierScreen, ADoubleClickOnTheListShowsTheSuppliersDetailAtItsAddress) {
  TfrmSupplier* form = Open();
  ASSERT_NE(form, nullptr);
  form->LocateInList("Bolt Works");
  form->grdBrowse->UserDblClick();
  EXPECT_EQ(form->pcMain->ActivePage(), form->tsDetail);
  EXPECT_EQ(form->qrySupplier->FieldByName("SUPPNAME").AsString(), "Bolt Works");
  // The cursor goes to the first address line, not to the name, which is closed to editing once a
  // supplier has been saved.
  EXPECT_EQ(form->ActiveControl(), form->edtAddress1);
}

TEST_F(SupplierScreen, PickListFieldsAcceptOnlyTheirChoices) {
  // The first field has a list of choices with validation switched on and becomes a combo box; the
  // second has type 'D' and becomes a date edit.
  Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, ADDFLABEL2, ADDFTYPE2, VALIDATEF1, LISTF1) "
       "VALUES ('Suppliers', 2, 'Grade', 'Audited', 'D', 'T', 'Gold, Silver')");
  TfrmSupplier* form = Open("Acme");
  form->pcMain->UserSelectPage(form->tsAdditional);
  ASSERT_EQ(form->UserFieldControls.size(), 2u);
  EXPECT_TRUE(form->gbUserFields->Visible());
  EXPECT_EQ(form->UserFieldLabels[0]->Caption(), "Grade");
  auto* grade = dynamic_cast<ui::TDBComboBox*>(form->UserFieldControls[0]);
  ASSERT_NE(grade, nullptr);
  EXPECT_NE(dynamic_cast<ui::TDBDateEdit*>(form->UserFieldControls[1]), nullptr);
  // The text is passed by reference and comes back trimmed, so " Silver " is accepted as "Silver".
  // The choices are separated by a comma and a space, which must not become part of "Silver"
  // either.
  std::string text = " Silver ";
  coreui::ValidatePickEntry(*grade, text);
  EXPECT_EQ(text, "Silver");
  text = "Bronze";
  try {
    coreui::ValidatePickEntry(*grade, text);
    // Reached when no exception came. The try block is used in place of EXPECT_THROW because the
    // wording of the message is checked as well.
    ADD_FAILURE() << "Bronze was accepted";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "\"Bronze\" is an invalid selection.  Pick a choice from the list.");
  }
}

}  // namespace
}  // namespace purch_test

namespace purch_test {
namespace {

TEST_F(SupplierScreen, LabelsAreForTheListedSuppliersOrTheShownOne) {
  coreui::TPrintLabelsRequest asked;
  // The handler keeps the latest request in a local variable, so it is taken out again before that
  // variable goes away.
  coreui::SetPrintLabelsHandler([&](const coreui::TPrintLabelsRequest& r) { asked = r; });
  TfrmSupplier* form = Open("Bolt Works");
  form->btnLabels->Click();
  EXPECT_EQ(asked.Kind, "SUPPLIER");
  // On the list tab the request carries the grid and no key, even though the screen was opened for
  // a named supplier. On the detail tab it is the reverse: a key and no grid.
  EXPECT_EQ(asked.KeyValue, "");
  EXPECT_EQ(asked.Grid, form->grdBrowse);
  form->pcMain->UserSelectPage(form->tsDetail);
  form->btnLabels->Click();
  EXPECT_EQ(asked.KeyValue, "Bolt Works");
  EXPECT_EQ(asked.Grid, nullptr);
  coreui::SetPrintLabelsHandler(nullptr);
}

}  // namespace
}  // namespace purch_test

namespace purch_test {
namespace {

TEST_F(SupplierScreen, WithOneActiveCurrencyTheCurrencyEditStaysHidden) {
  // Done before the screen opens. With EUR inactive one active currency is left, so MultiCurrency
  // is false and the label, edit, description and button are all hidden.
  Exec("UPDATE CURCODES SET CURCODES_ACTIVE = 'F' WHERE CURCODE = 'EUR'");
  TfrmSupplier* form = Open();
  EXPECT_FALSE(form->MultiCurrency);
  EXPECT_FALSE(form->edtCurrency->Visible());
  EXPECT_FALSE(form->lblCurrency->Visible());
  EXPECT_FALSE(form->lblCurrencyDesc->Visible());
  EXPECT_FALSE(form->btnCurrency->Visible());
}

TEST_F(SupplierScreen, SuppliersListTabChoosesTheColumnsTheNextSuppliersScreenShows) {
  // The commands have to be installed before the menu command can be found by name.
  InstallSupplierCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("mnuSupplierList");
  ASSERT_NE(command, nullptr);
  testing_support::TModalScript modal;
  modal.On<coreui::TfrmGridFields>([](coreui::TfrmGridFields& editor) {
    EXPECT_EQ(editor.Caption(), "Suppliers - List Tab");
    const int row = editor.FindRow("TRADINGNAME");
    // A failure here leaves the handler early, before the editor is saved and closed.
    ASSERT_GE(row, 0);
    editor.Row(row).Visible = "Yes";
    editor.Row(row).DisplayLabel = "Trades As";
    EXPECT_TRUE(editor.UserSaveAndClose());
  });
  (*command)(nullptr);
  ASSERT_EQ(modal.Shown(), std::vector<std::string>{"TfrmGridFields"});
  // Opened after the editor has saved its choice, because it is the next screen that has to show
  // the added column under its new caption.
  TfrmSupplier* form = Open();
  ASSERT_NE(form, nullptr);
  ui::TGridColumn* trading = form->grdBrowse->ColumnByFieldName("TRADINGNAME");
  ASSERT_NE(trading, nullptr);
  EXPECT_EQ(trading->Caption(), "Trades As");
}

}  // namespace
}  // namespace purch_test
