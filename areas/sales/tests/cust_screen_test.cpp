/*
 * Drives the customer screen as a user would, by clicking, choosing pages and setting fields, and
 * checks both what it shows and what the test database then holds. Open shows the screen and
 * returns at once, while answers to message boxes and modal windows have to be scripted before the
 * step that brings them up. The pages work on one current customer, usually Acme, and the shared
 * Add and Delete buttons act on the page that is showing. Some edits reach the database at once,
 * others only when the customer's query is posted.
 */
#include "areas/sales/customers/cust_screen.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "areas/sales/customers/cust_contacts.h"
#include "areas/sales/tests/cust_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/grid/grid_fields.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/tests/program_folder_fixture.h"
#include "core/ui/lookups/currency_lookups.h"
#include "core/ui/lookups/popdrp_intfc.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/sales/customer_hooks.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmCust;

class CustScreen : public cust_test::CustMaster {
 protected:
  // ShowCustomers does not hand back the form, so it is looked up afterwards; the result is null
  // if the screen refused to open.
  TfrmCust* Open() {
    TfrmCust::ShowCustomers({}, {});
    return coreui::TVyxForm::FindInstance<TfrmCust>();
  }
  // Moves the list query's own cursor to the end, so the current row may no longer be the one it
  // was before the call.
  std::vector<std::string> Listed(TfrmCust& form) {
    std::vector<std::string> names;
    for (form.qryCustList->First(); !form.qryCustList->Eof(); form.qryCustList->Next())
      names.push_back(form.qryCustList->FieldByName("CUSTNAME").AsString());
    return names;
  }
};

TEST_F(CustScreen, MissingDefaultsKeepTheScreenShut) {
  // An empty text and a null both count as not specified, and each adds its own line to the
  // warning.
  Exec("UPDATE SETUP SET DEFCUSTP = '', NONTAXSHIPTAXCODE = NULL");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "This screen cannot be used until the following system default settings have been specified: "
                 "\r\rCustomer Type\rNon-Tax Shipping Tax Code\r",
                 ui::mrOk);
  EXPECT_FALSE(TfrmCust::ShowCustomers({}, {}));
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmCust>(), nullptr);
}

TEST_F(CustScreen, StatusButtonsFilterTheListWithoutTheCompanyItself) {
  TfrmCust* form = Open();
  ASSERT_NE(form, nullptr);
  // Acme is the active customer and Bolt Works the inactive one; the screen opens on the active
  // ones. The lists are compared whole, so a row for the company itself would make them fail.
  EXPECT_EQ(Listed(*form), (std::vector<std::string>{"Acme"}));
  form->rbAll->SetChecked(true);
  EXPECT_EQ(Listed(*form), (std::vector<std::string>{"Acme", "Bolt Works"}));
  form->rbNonActive->SetChecked(true);
  EXPECT_EQ(Listed(*form), (std::vector<std::string>{"Bolt Works"}));
  // Goes back to both statuses, so that the search alone is what drops Acme. The search ignores
  // case: "bolt" finds Bolt Works.
  form->rbAll->SetChecked(true);
  form->edtSearch->SetText("bolt");
  form->nfBtnRefresh->Click();
  EXPECT_EQ(Listed(*form), (std::vector<std::string>{"Bolt Works"}));
}

TEST_F(CustScreen, TheBalanceButtonSaysWhatItOpensAndOpensTheCurrentCustomersBalance) {
  std::string shown;
  coreui::SetShowCustBalanceProc([&](const std::string& customer) { shown = customer; });
  TfrmCust* form = Open();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->btnBalance->Caption(), "&Balance");
  EXPECT_EQ(form->btnBalance->Hint(), "Customer Balance Screen");
  form->btnBalance->Click();
  // The callback refers to the local shown, so it is taken out before the test ends.
  coreui::SetShowCustBalanceProc({});
  EXPECT_EQ(shown, "Acme");
}

TEST_F(CustScreen, ANewCustomerNamedLikeAnotherIsRefusedAndAQuotedOneSaved) {
  TfrmCust* form = Open();
  form->bbnAdd->Click();
  ASSERT_EQ(form->qryCust->State(), db::TDataSetState::dsInsert);
  EXPECT_TRUE(form->edtCustName->Enabled());
  // The name is checked as the field is set, not at Post, and without regard to case, since the
  // stored customer is Acme.
  EXPECT_THROW(form->qryCust->FieldByName("CUSTNAME").SetAsString("ACME"), core::EVyxError);
  // The apostrophe is stored as a backquote, so whatever looks this customer up later has to use
  // the changed name.
  form->qryCust->FieldByName("CUSTNAME").SetAsString("O'Brien");
  form->qryCust->Post();
  // Type, currency and terms were never entered here; the new customer got them as defaults.
  EXPECT_EQ(Value("select TYPES || FCURRENCY || TERMSDESC from CUST where CUSTNAME = 'O`Brien'"), "RetailUSD30 Days");
  EXPECT_EQ(form->qryCustList->FieldByName("CUSTNAME").AsString(), "O`Brien");
  // The saved name of the customer being edited passes its own check.
  form->qryCust->Edit();
  EXPECT_NO_THROW(form->qryCust->FieldByName("CUSTNAME").SetAsString("O`Brien"));
  form->qryCust->Cancel();
}

TEST_F(CustScreen, DeleteRefusesABillToCustomerAndOtherwiseTakesItsRows) {
  // Acme is its own Bill-To customer, and that alone is enough to have the delete refused.
  Exec("UPDATE CUST SET BILLINGCUST = 'Acme' WHERE CUSTNAME = 'Acme'");
  TfrmCust* form = Open();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "This customer is a Bill-To customer for another customer and cannot be deleted.", ui::mrOk);
  form->btnDelete->Click();
  EXPECT_EQ(Count("select count(*) from CUST where CUSTNAME = 'Acme'"), 1);
  Exec("UPDATE CUST SET BILLINGCUST = NULL");
  // A contact of the customer, which has to go with it: a row left behind would still name a
  // customer that no longer exists.
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (1, 'Acme', 'Ann')");
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Do you wish to delete this Customer?", ui::mrYes);
  form->btnDelete->Click();
  EXPECT_EQ(Count("select count(*) from CUST where CUSTNAME = 'Acme'"), 0);
  EXPECT_EQ(Count("select count(*) from CCONTACTS"), 0);
  EXPECT_TRUE(Listed(*form).empty());
}

TEST_F(CustScreen, CreateModeSavesTheCustomerAtOnceAndCancelAnswersFalse) {
  auto modal = std::make_unique<testing_support::TModalScript>();
  bool nameLocked = false;
  std::string okCaption;
  modal->On<TfrmCust>([&](TfrmCust& form) {
    nameLocked = !form.edtCustName->Enabled();
    okCaption = form.bbnOk->Caption();
    form.bbnCancel->Click();
  });
  // The customer is stored before the window gets its answer. Cancel makes the call return false,
  // yet the row is there with its status and type filled in; the name is locked because the caller
  // has already given it.
  EXPECT_FALSE(TfrmCust::ShowCustomersModal("Zenith", "frmAsset", false));
  EXPECT_TRUE(nameLocked);
  EXPECT_EQ(okCaption, "O&K");
  EXPECT_EQ(Value("select CUSTSTATUS || TYPES from CUST where CUSTNAME = 'Zenith'"), "ActiveRetail");

  ui::Application().ProcessMessages();
  // Ended on its own line, because the assignment below would create the second script while the
  // first one is still alive.
  modal.reset();
  modal = std::make_unique<testing_support::TModalScript>();
  modal->On<TfrmCust>([&](TfrmCust& form) { form.bbnOk->Click(); });
  EXPECT_TRUE(TfrmCust::ShowCustomersModal("Yonder", "frmAsset", false));
  EXPECT_EQ(Count("select count(*) from CUST where CUSTNAME = 'Yonder'"), 1);
}

TEST_F(CustScreen, ContactsAndContractsOnTheAdditionalPage) {
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (1, 'Acme', 'Ann')");
  Exec("UPDATE CUST SET CONTACT = 'Ann' WHERE CUSTNAME = 'Acme'");
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsAdditional);
  ASSERT_EQ(form->tnCatalog->ActivePage(), form->tsAdditional);
  // The page names its customer, not to be changed there.
  auto* name = dynamic_cast<ui::TDBEdit*>(form->FindComponent("edtAdditionalName"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->Text(), "Acme");
  EXPECT_TRUE(name->ReadOnly());
  EXPECT_EQ(form->qryContacts->RecordCount(), 1);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Are you sure you wish to delete this Contact?", ui::mrOk);
  // The button that deletes a customer from the list page deletes the current contact here. It
  // also clears the customer's CONTACT, which named Ann and would otherwise point to nobody.
  form->btnDelete->Click();
  EXPECT_EQ(Value("select CONTACT from CUST where CUSTNAME = 'Acme'"), "<null>");
  EXPECT_EQ(Count("select count(*) from CCONTACTS"), 0);

  form->qryContracts->Append();
  form->qryContracts->FieldByName("CONTRACTID").SetAsString("C1");
  form->qryContracts->Post();
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - There is an existing Active Contract", ui::mrOk);
  // The open contract C1 blocks another one. The message explains this to the user, and the EAbort
  // then stops the append. The count below also shows that a new contract becomes Open without its
  // status being entered.
  EXPECT_THROW(form->qryContracts->Append(), base::EAbort);
  EXPECT_EQ(Count("select count(*) from CUSTCONT where CUST = 'Acme' and STATUS = 'Open'"), 1);
}

}  // namespace

namespace {

TEST_F(CustScreen, TheDocumentsPageListsOnlyTheCustomersOwnEntriesByDescription) {
  // Entry 2 keeps its file in DOCSTORE and has to show the file name from there, while entries 1
  // and 3 hold their path in DIREC.
  Exec("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME) VALUES (50, 'Scan', 'scan.pdf')");
  Exec("INSERT INTO CUSTDOC (CUSTDOC_ID, CUSTID, DESCRIPT, DIREC, CUSTDOC_DOCTYPE) VALUES (1, 'Acme', 'zeta', "
       "'/tmp/z.txt', 1)");
  Exec("INSERT INTO CUSTDOC (CUSTDOC_ID, CUSTID, DESCRIPT, CUSTDOC_DOCTYPE, CUSTDOC_DOCSTOREID) VALUES (2, 'Acme', "
       "'Alpha', 3, 50)");
  Exec("INSERT INTO CUSTDOC (CUSTDOC_ID, CUSTID, DESCRIPT, DIREC, CUSTDOC_DOCTYPE) VALUES (3, 'Bolt Works', 'Beta', "
       "'/tmp/b.txt', 1)");
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsDocuments);
  db::TDataSet* list = form->dsCustDocs->DataSet();
  ASSERT_NE(list, nullptr);
  std::string shown;
  // The order is by description, not by ID: Alpha has ID 2 and zeta ID 1. Beta belongs to Bolt
  // Works and must not appear.
  for (list->First(); !list->Eof(); list->Next())
    shown += list->FieldByName("DESCRIPT").AsString() + "=" + list->FieldByName("FILE_PATH").AsString() + ";";
  EXPECT_EQ(shown, "Alpha=scan.pdf;zeta=/tmp/z.txt;");
}

}  // namespace

namespace {

TEST_F(CustScreen, TheContactPickWritesTheChosenContactIntoTheShipment) {
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (1, 'Acme', 'Ann')");
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (2, 'Acme', 'Bob')");
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (3, 'Bolt Works', 'Cy')");
  Exec("INSERT INTO SHIPMASTER (UNIID, CONTACT) VALUES (1, 'Old')");
  db::TQuery shipment;
  shipment.SetDatabase(&Company());
  shipment.SQL = "select * from SHIPMASTER";
  // Asks for a result that can be edited, because the pick writes the chosen contact into this
  // open row.
  shipment.RequestLive = true;
  shipment.Open();
  int listed = 0;
  std::vector<std::string> shown;
  {
    testing_support::TModalScript modal;
    // First round: the pick is cancelled, so the shipment must keep its contact Old. Only the two
    // contacts of Acme may be offered, not the one of Bolt Works.
    modal.On<sales::TfrmCustomerContacts>([&](sales::TfrmCustomerContacts& pick) {
      listed = pick.qryContacts.RecordCount();
      for (ui::TGridColumn* column : pick.grdContacts->VisibleColumns()) shown.push_back(column->FieldName());
      pick.btnCancel->Click();
    });
    sales::ShowCustomerContacts("Acme", "SHIPPING", "", &shipment);
  }
  EXPECT_EQ(listed, 2);
  EXPECT_EQ(shown, (std::vector<std::string>{"CPOSITION", "CONTNAME", "DESCRIPT", "PHONE", "FAX", "EMAIL", "MOBILE"}));
  EXPECT_EQ(shipment.FieldByName("CONTACT").AsString(), "Old");
  {
    testing_support::TModalScript modal;
    modal.On<sales::TfrmCustomerContacts>([&](sales::TfrmCustomerContacts& pick) {
      // Moves from Ann to Bob, so the choice is seen to follow the current row and not simply the
      // first one.
      pick.qryContacts.Last();
      pick.btnSelect->Click();
    });
    sales::ShowCustomerContacts("Acme", "SHIPPING", "", &shipment);
  }
  // The pick sets the field in the open row but leaves saving to its caller, so the table shows
  // Bob only after this.
  shipment.Post();
  EXPECT_EQ(Value("select CONTACT from SHIPMASTER"), "Bob");
}

}  // namespace

namespace {

TEST_F(CustScreen, ALayoutIsStoredByItsNameInsideTheReportsFolderAndRefusedOutsideIt) {
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsDetail);
  const std::string reports = ui::Application().ExeDir() + "Reports";
  testing_support::TScriptedDialogs dialogs;
  // Only the part below the Reports folder is kept, without its extension:
  // Reports/cust/acme_invoice.rtm is stored as cust/acme_invoice.
  dialogs.ExpectOpenFile({reports + "/cust/acme_invoice.rtm"});
  form->LayoutButtons[1]->Click();
  EXPECT_EQ(form->qryCust->FieldByName("INVOICETEMP").AsString(), "cust/acme_invoice");
  // A file from elsewhere brings up the error and leaves the field null, so a stored layout name
  // can be read as relative to the Reports folder.
  dialogs.ExpectOpenFile({"/tmp/elsewhere/quote.rtm"});
  dialogs.Expect(ui::TMsgDlgType::mtError, "The layout must be a file inside the Reports folder " + reports, ui::mrOk);
  form->LayoutButtons[3]->Click();
  EXPECT_TRUE(form->qryCust->FieldByName("QUOTETEMP").IsNull());
  form->qryCust->Post();
  EXPECT_EQ(Value("select INVOICETEMP from CUST where CUSTNAME = 'Acme'"), "cust/acme_invoice");
}

}  // namespace

namespace {

// The three lists of one customer show the customer's own columns under their captions, not the row keys.
TEST_F(CustScreen, TheDeliveryContactAndContractListsShowTheirColumnsUnderTheirCaptions) {
  TfrmCust* form = Open();
  // Joins field name and caption of the visible columns in their order, so one comparison catches
  // a wrong caption, a moved column and a row key that shows.
  const auto shown = [](ui::TDBGrid* grid) {
    std::string text;
    for (ui::TGridColumn* column : grid->VisibleColumns()) text += column->FieldName() + "=" + column->Caption() + ";";
    return text;
  };
  const std::pair<ui::TDBGrid*, const char*> cases[] = {
      {form->gridCustDel,
       "DELNAME=Delivery Name;CUSTADD1=Address Line 1;CUSTADD2=Address Line 2;CUSTADD3=City;CUSTSTATE=State;"
       "CUSTACODE=Postal Code;CUSTADD4=Country;CONTACT=Contact;PHONE=Phone;FAX=Fax;SHIPMETHOD=Ship Method;"
       "TRAVELDIST=Travel Distance;MAPREFID=Map Reference;TAXSOURCE=Tax Source;TAXCODE=Tax Code;DEFAULTD=Default;"},
      {form->gridContacts, "CPOSITION=Type;CONTNAME=Contact;DESCRIPT=Description;PHONE=Phone;FAX=Fax;MOBILE=Mobile;"
                           "EMAIL=Email;"},
      {form->gridContracts, "SUPPORTNO=Support No;CONTRACTID=Contract ID;DESCRIPION=Description;STATUS=Status;"
                            "STARTDATE=Start Date;STOPDATE=End Date;"},
  };
  for (const auto& [grid, expected] : cases) EXPECT_EQ(shown(grid), expected) << grid->Name();
}

// An address taxed at the main address has no tax code to type; choosing its own tax source opens the column, and
// going back clears the code. A stored contract keeps its ID; a new one takes it.
TEST_F(CustScreen, TheDeliveryTaxCodeAndTheContractIdAreTypedOnlyWhereTheyMayChange) {
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, DEFAULTD) VALUES (1, 'Acme', 'Main', 'T')");
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsDetail);
  form->pcDetail->UserSelectPage(form->tsDelivery);
  db::TMemData& rows = form->mdCustDel;
  ui::TGridColumn* taxCode = form->gridCustDel->ColumnByFieldName("TAXCODE");
  // The address was stored without a tax code, so its source reads Main Address.
  ASSERT_EQ(rows.FieldByName("TAXSOURCE").AsString(), "Main Address");
  EXPECT_TRUE(taxCode->ReadOnly);
  EXPECT_EQ(form->gridCustDel->ColumnByFieldName("DEFAULTD")->Kind, ui::TColumnKind::ckCheck);
  rows.Edit();
  rows.FieldByName("TAXSOURCE").SetAsString("Delivery Address");
  EXPECT_FALSE(taxCode->ReadOnly);
  rows.FieldByName("TAXCODE").SetAsString("ZERO");
  rows.FieldByName("TAXSOURCE").SetAsString("Main Address");
  EXPECT_TRUE(taxCode->ReadOnly);
  EXPECT_TRUE(rows.FieldByName("TAXCODE").IsNull());
  // Drops the tax changes, so the ship method steps below start from the row as it is stored.
  rows.Cancel();
  // A ship method typed into the row is kept when it is one of the list; another opens the list, and none chosen
  // stores none.
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, METHODDESC) VALUES (1, 'COURIER', 'Next day')");
  {
    // No window is expected here: COURIER is in the list, and Shown has to stay empty.
    testing_support::TModalScript none;
    rows.Edit();
    rows.FieldByName("SHIPMETHOD").SetAsString("COURIER");
    rows.Post();
    EXPECT_TRUE(none.Shown().empty());
  }
  {
    testing_support::TModalScript modal;
    modal.On<coreui::TfrmqryLookup>([](coreui::TfrmqryLookup& lookup) { lookup.bbnCancel->Click(); });
    rows.Edit();
    rows.FieldByName("SHIPMETHOD").SetAsString("BOAT");
    rows.Post();
    EXPECT_EQ(modal.Shown().size(), 1u);
  }
  // COURIER was saved by the first Post. Cancelling the list after BOAT stores null, so neither
  // the unknown method nor the earlier one is left in the row.
  EXPECT_EQ(Value("select coalesce(SHIPMETHOD, '<none>') from CUSTDEL where CUSTDELID = 1"), "<none>");

  form->tnCatalog->UserSelectPage(form->tsAdditional);
  ui::TGridColumn* contractId = form->gridContracts->ColumnByFieldName("CONTRACTID");
  // The ID can be typed only while the contract is being added, and the focus goes straight to it.
  // Once posted, the same column is locked again, because a stored contract keeps its ID.
  form->qryContracts->Append();
  EXPECT_FALSE(contractId->ReadOnly);
  EXPECT_EQ(form->gridContracts->FocusedColumn(), contractId);
  form->qryContracts->FieldByName("CONTRACTID").SetAsString("C1");
  form->qryContracts->Post();
  EXPECT_TRUE(contractId->ReadOnly);
}

TEST_F(CustScreen, DeliveryAddressesAreStoredAtOnceWithOneDefault) {
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsDetail);
  form->pcDetail->UserSelectPage(form->tsDelivery);
  ASSERT_EQ(form->pcDetail->ActivePage(), form->tsDelivery);
  db::TMemData& rows = form->mdCustDel;
  form->bbnAdd->Click();
  ASSERT_EQ(rows.State(), db::TDataSetState::dsInsert);
  // The first address of a customer becomes the default by itself; the second, added below, does
  // not.
  EXPECT_EQ(rows.FieldByName("DEFAULTD").AsString(), "T");
  rows.FieldByName("DELNAME").SetAsString("Main");
  rows.Post();
  form->bbnAdd->Click();
  EXPECT_EQ(rows.FieldByName("DEFAULTD").AsString(), "F");
  // Counts as the same name as Main, since case and the trailing blank are ignored. The refused
  // Post leaves the row in insert, so the name can be corrected to Depot and posted.
  rows.FieldByName("DELNAME").SetAsString("main ");
  EXPECT_THROW(rows.Post(), core::EVyxError);
  rows.FieldByName("DELNAME").SetAsString("Depot");
  rows.Post();
  // The inner select sorts by name before list joins the rows, so the text to compare has a fixed
  // order. Each name is followed by its default flag.
  EXPECT_EQ(Value("select list(DELNAME || DEFAULTD) from (select DELNAME, DEFAULTD from CUSTDEL order by DELNAME)"),
            "DepotF,MainT");
  // Ticking Depot has to take the mark off Main in the table too, or the customer would have two
  // defaults.
  ASSERT_TRUE(rows.Locate("DELNAME", base::Variant(std::string("Depot"))));
  rows.Edit();
  rows.FieldByName("DEFAULTD").SetAsString("T");
  rows.Post();
  EXPECT_EQ(Value("select list(DELNAME || DEFAULTD) from (select DELNAME, DEFAULTD from CUSTDEL order by DELNAME)"),
            "DepotT,MainF");
  EXPECT_EQ(rows.FieldByName("DELNAME").AsString(), "Depot");  // reloaded with the ticked row selected
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Do you wish to delete this Delivery Name?", ui::mrOk);
  // Depot is still the current row after the reload, so it is the one deleted, and Main is left.
  form->btnDelete->Click();
  EXPECT_EQ(Value("select list(DELNAME) from CUSTDEL"), "Main");
  EXPECT_EQ(rows.RecordCount(), 1);
}

}  // namespace

namespace {

// Two users on the run's server (the embedded engine without one): the other user changes the address on a
// connection of his own while this user's screen shows it.
class CustScreenTwoUsers : public CustScreen {
 protected:
  std::string CompanyServer() const override { return testing_support::TestServerOrNone(); }
};

TEST_F(CustScreenTwoUsers, AnAddressAnotherUserChangedIsRefusedAndShownAgainAsStored) {
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, CUSTADD1, PHONE, DEFAULTD) VALUES (1, 'Acme', 'Main', "
       "'1 Quay', '555', 'T')");
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsDetail);
  form->pcDetail->UserSelectPage(form->tsDelivery);
  db::TMemData& rows = form->mdCustDel;
  ASSERT_EQ(rows.FieldByName("CUSTADD1").AsString(), "1 Quay");
  // Changes the row behind the screen, which still holds 1 Quay as the value it read. Both users
  // now alter the same field, and the later save must not silently overwrite the earlier one.
  Dbs().OpenOtherUser()->Execute("UPDATE CUSTDEL SET CUSTADD1 = '2 Dock'");
  rows.Edit();
  rows.FieldByName("CUSTADD1").SetAsString("3 Pier");
  EXPECT_EQ(testing_support::DatabaseRefusal([&] { rows.Post(); }), "Record not found or changed by another user");
  // Lets pending messages run before the checks below, by which time the refused edit must be
  // dropped and the row read again.
  ui::Application().ProcessMessages();
  EXPECT_EQ(rows.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(rows.FieldByName("CUSTADD1").AsString(), "2 Dock");  // read again: the other user's address
  // A field the other user left alone saves over his change, which stays.
  rows.Edit();
  rows.FieldByName("PHONE").SetAsString("777");
  // The empty text stands for a Post that was not refused. The address now matches what the table
  // holds, and only the phone differs.
  EXPECT_EQ(testing_support::DatabaseRefusal([&] { rows.Post(); }), "");
  EXPECT_EQ(Value("select CUSTADD1 || '|' || PHONE from CUSTDEL"), "2 Dock|777");
}

TEST_F(CustScreen, ACustomerTypeBringsItsCodesAndUnknownCodesAreRefused) {
  Exec("INSERT INTO DISCCODE (UNIQNUM, DISCCODE) VALUES (701, 'TRADE')");
  Exec("INSERT INTO PRICECODE (UNIQNUM, PRICECODE) VALUES (702, 'LIST')");
  Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DISCCODE, PRICECODE) VALUES ('Dealer', 'TRADE', 'LIST')");
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsDetail);
  form->qryCust->Edit();
  // Choosing the type copies its discount and price code into the customer, so neither is entered
  // by hand here.
  form->qryCust->FieldByName("TYPES").SetAsString("Dealer");
  EXPECT_EQ(form->qryCust->FieldByName("DISCCODE").AsString(), "TRADE");
  EXPECT_EQ(form->qryCust->FieldByName("PRICECODE").AsString(), "LIST");
  form->qryCust->FieldByName("TYPES").SetAsString("Retail");  // no such type: the codes stay
  EXPECT_EQ(form->qryCust->FieldByName("DISCCODE").AsString(), "TRADE");
  // Refused although TRADE exists: a discount code has to match in case as well, unlike a
  // customer's name, where ACME counts as Acme.
  EXPECT_THROW(form->qryCust->FieldByName("DISCCODE").SetAsString("trade"), core::EVyxError);
  EXPECT_THROW(form->qryCust->FieldByName("PRICECODE").SetAsString("NONE"), core::EVyxError);
  form->qryCust->Post();
  EXPECT_EQ(Value("select DISCCODE || PRICECODE from CUST where CUSTNAME = 'Acme'"), "TRADELIST");
}

}  // namespace

namespace {

TEST_F(CustScreen, AdditionalFieldsShowOnlyWhenDefinedAndTermsComeFromTheirPick) {
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsAdditional);
  EXPECT_FALSE(form->gbUserFields->Visible());
  Exec("INSERT INTO ADDFIELDS (ADDMODULE, NOOFADDFIELDS, ADDFLABEL1, VALIDATEF1, LISTF1) "
       "VALUES ('Customers', 1, 'Grade', 'T', 'Gold, Silver')");
  // The definition was added while the page was already showing. Leaving the page and coming back
  // makes the screen read it, and one label appears for the one field defined.
  form->tnCatalog->UserSelectPage(form->tsList);
  form->tnCatalog->UserSelectPage(form->tsAdditional);
  EXPECT_TRUE(form->gbUserFields->Visible());
  EXPECT_EQ(form->UserFieldLabels.size(), 1u);

  Exec("INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (904, '7 Days', 7, 'F')");
  form->tnCatalog->UserSelectPage(form->tsDetail);
  testing_support::TModalScript modal;
  modal.OnClass("TfrmqryLookup", [](ui::TForm& lookup) { lookup.SetModalResult(ui::mrCancel); });
  form->btnTerms->Click();  // cancelled: nothing changes
  // A cancelled pick must not even put the customer into edit, or the screen would ask for a save
  // with nothing changed.
  EXPECT_NE(form->qryCust->State(), db::TDataSetState::dsEdit);
}

}  // namespace

namespace {

// The codes of the customer's tax and currency are picked from their lists, not typed unchecked.
TEST_F(CustScreen, TheTaxCodesTaxGroupAndCurrencyArePickedFromLookups) {
  TfrmCust* form = Open();
  // Finds a lookup by the address of the control or grid column it is bound to. A place without a
  // lookup yields null from the map, the cast keeps it null, and the check after it fails.
  std::map<const void*, coreui::TFrmPopDrpSQLLookup*> bound;
  for (int i = 0; i < form->ComponentCount(); ++i)
    if (auto* lookup = dynamic_cast<coreui::TFrmPopDrpSQLLookup*>(form->Components(i)); lookup && lookup->Binding()) {
      if (lookup->Binding()->BoundControl()) bound[lookup->Binding()->BoundControl()] = lookup;
      if (lookup->Binding()->BoundColumn()) bound[lookup->Binding()->BoundColumn()] = lookup;
    }
  ui::TGridColumn* deliveryTax = form->gridCustDel->ColumnByFieldName("TAXCODE");
  for (const void* place : {static_cast<const void*>(form->edtTaxCode), static_cast<const void*>(deliveryTax)}) {
    auto* tax = dynamic_cast<coreui::TFrmPopDrpTaxCodeLook*>(bound[place]);
    ASSERT_NE(tax, nullptr);
    // The customer's own exception code and the one of a delivery address follow the same rule:
    // the pick offers active codes and leaves out the default sales code, which needs no
    // exception.
    EXPECT_TRUE(tax->ActiveOnly());
    EXPECT_TRUE(tax->ExcludeDefaultSales);
  }
  EXPECT_EQ(deliveryTax->Kind, ui::TColumnKind::ckButton);
  EXPECT_NE(dynamic_cast<coreui::TFrmPopDrpTaxGroupLook*>(bound[form->edtTaxGrp]), nullptr);
  EXPECT_NE(dynamic_cast<coreui::TFrmPopDrpCurrencyActiveOnly*>(bound[form->edtCurrency]), nullptr);
}

TEST_F(CustScreen, TheShipMethodAndZoneComeFromTheirListsAndAnUnknownTypedCodeIsCleared) {
  Exec("INSERT INTO SHIPMETHODS (SMUNIID, SHIPMETHOD, METHODDESC) VALUES (1, 'COURIER', 'Next day')");
  Exec("INSERT INTO SHIPZONES (SHIPZONE, DESCRIPT) VALUES ('NORTH', 'North island')");
  TfrmCust* form = Open();
  ASSERT_TRUE(form->qryCustList->Locate("CUSTNAME", base::Variant("Acme")));
  form->tnCatalog->UserSelectPage(form->tsDetail);
  // The handler runs later, inside the button's click, so it holds copies of column and value; the
  // arguments themselves are gone once choose has returned.
  auto choose = [](testing_support::TModalScript& modal, const std::string& column, const std::string& value) {
    modal.On<coreui::TfrmqryLookup>([column, value](coreui::TfrmqryLookup& lookup) {
      ASSERT_TRUE(lookup.qrySearch_.Locate(column, base::Variant(value)));
      lookup.bbnOk->Click();
    });
  };
  for (auto [field, value] : {std::pair{"SHIPMETHOD", "COURIER"}, {"SHIPZONE", "NORTH"}}) {
    // A new script in each round, so that Shown counts just the window opened by this button.
    testing_support::TModalScript modal;
    choose(modal, field, value);
    dynamic_cast<ui::TButton*>(form->FindComponent(std::string("btn") + field))->Click();
    EXPECT_EQ(modal.Shown().size(), 1u) << field;
  }
  EXPECT_EQ(form->qryCust->FieldByName("SHIPMETHOD").AsString(), "COURIER");
  EXPECT_EQ(form->qryCust->FieldByName("SHIPZONE").AsString(), "NORTH");
  // A known method typed is taken as it is; an unknown one opens the list, and nothing chosen clears it.
  {
    testing_support::TModalScript none;
    form->edtShipMethod->SetText("COURIER");
    form->ShipCodeLookup("SHIPMETHOD", true);
    EXPECT_TRUE(none.Shown().empty());
  }
  testing_support::TModalScript modal;
  modal.On<coreui::TfrmqryLookup>([](coreui::TfrmqryLookup& lookup) { lookup.bbnCancel->Click(); });
  form->edtShipMethod->SetText("BOAT");
  form->ShipCodeLookup("SHIPMETHOD", true);
  EXPECT_EQ(modal.Shown().size(), 1u);
  EXPECT_TRUE(form->qryCust->FieldByName("SHIPMETHOD").IsNull());
  EXPECT_EQ(form->edtShipMethod->Text(), "");
  form->qryCust->Cancel();
}

TEST_F(CustScreen, ChoosingTheDefaultTaxSourceClearsTheCodeAndTheAddressesCarryingIt) {
  Exec("UPDATE CUST SET TAXCODE = 'EXC' WHERE CUSTNAME = 'Acme'");
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) VALUES (1, 'Acme', 'Depot', 'GST')");
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) VALUES (2, 'Acme', 'Yard', 'OTH')");
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsDetail);
  EXPECT_TRUE(form->rbExceptionTax->Checked());
  EXPECT_TRUE(form->edtTaxCode->Visible());
  // Clears the customer's code in the open record and writes to the addresses straight away:
  // CUSTDEL is read below before the customer is posted. Depot's GST repeats the default sales
  // code and is cleared, while Yard's OTH differs from it and stays.
  form->rbDefaultTax->SetChecked(true);
  EXPECT_TRUE(form->qryCust->FieldByName("TAXCODE").IsNull());
  EXPECT_FALSE(form->edtTaxCode->Visible());
  // Without an exception code the default sales tax code is the one an address may not repeat.
  EXPECT_EQ(Value("select list(coalesce(TAXCODE, '-')) from (select TAXCODE from CUSTDEL order by CUSTDELID)"),
            "-,OTH");
  form->qryCust->Post();
  EXPECT_EQ(Value("select TAXCODE from CUST where CUSTNAME = 'Acme'"), "<null>");
}

}  // namespace

namespace {

TEST_F(CustScreen, TheTaxGroupShowsOnlyForACompanyTaxedByGroupsAndIsClearedWhenUnticked) {
  Exec("UPDATE SETUP SET TAXMATRIX = 'T'");
  // The tax settings are held in memory, so the change made by SQL takes effect only after this,
  // and the screen has to be opened later still.
  core::ReloadTaxSettings();
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsDetail);
  EXPECT_TRUE(form->chkTaxGroup->Visible());
  EXPECT_FALSE(form->edtTaxGrp->Visible());
  form->qryCust->Edit();
  // Two flags share this name. The one in SETUP makes the tick box appear for the company; the
  // customer's own, set here, makes the group itself appear.
  form->qryCust->FieldByName("TAXMATRIX").SetAsString("T");
  EXPECT_TRUE(form->edtTaxGrp->Visible());
  form->qryCust->FieldByName("TAXGRP").SetAsString("G1");
  form->qryCust->Post();
  EXPECT_EQ(Value("select TAXGRP from CUST where CUSTNAME = 'Acme'"), "G1");
  form->qryCust->Edit();
  // Unticking hides the group at once. The stored G1 must go too, or a customer no longer taxed by
  // group would still carry one; it is null after the Post.
  form->qryCust->FieldByName("TAXMATRIX").SetAsString("F");
  EXPECT_FALSE(form->edtTaxGrp->Visible());
  form->qryCust->Post();
  EXPECT_EQ(Value("select TAXGRP from CUST where CUSTNAME = 'Acme'"), "<null>");
}

}  // namespace

namespace {

TEST_F(CustScreen, AForeignCurrencyShowsBoldGreenAndOneWithoutARateIsReported) {
  Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('EUR', 'Euro', 5, 'N', 'T')");
  Exec("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE, TODATE) VALUES (6, 'EUR', 0.5, "
       "cast('2000-01-01' as date), null)");
  // NOR gets no row in CURTABLE and so has no rate, while EUR has a rate of 0.5 from 2000 on
  // without an end date.
  Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('NOR', 'No rate', 7, 'N', "
       "'T')");
  TfrmCust* form = Open();
  ASSERT_TRUE(form->MultiCurrency);
  form->tnCatalog->UserSelectPage(form->tsDetail);
  EXPECT_EQ(form->lblCurrencyDesc->Caption(), "Dollar");
  EXPECT_FALSE(form->lblCurrencyDesc->Font().Style & ui::fsBold);
  form->qryCust->Edit();
  form->qryCust->FieldByName("FCURRENCY").SetAsString("EUR");
  EXPECT_EQ(form->lblCurrencyDesc->Caption(), "Euro");
  EXPECT_TRUE(form->lblCurrencyDesc->Font().Style & ui::fsBold);
  EXPECT_EQ(form->lblCurrencyDesc->Font().Color, ui::TColor(0x006400));
  testing_support::TScriptedDialogs dialogs;
  // Has to be expected before the field is set, as the message comes up during that very step and
  // not at Post.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Error while selecting the currency:\r\n\r\n", ui::mrOk);
  form->qryCust->FieldByName("FCURRENCY").SetAsString("NOR");
}

TEST_F(CustScreen, TheListPaintsAForeignCustomersCurrencyBoldGreen) {
  Exec("INSERT INTO CURCODES (CURCODE, DESCRIPT, UID, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('EUR', 'Euro', 5, 'N', 'T')");
  Exec("UPDATE CUST SET FCURRENCY = 'USD'");
  // Takes the first name in sort order, so that the foreign customer lands in grid row 0, the row
  // painted below.
  Exec("UPDATE CUST SET FCURRENCY = 'EUR' WHERE CUSTNAME = (SELECT MIN(CUSTNAME) FROM CUST)");
  TfrmCust* form = Open();
  ui::TDBGrid& grid = *form->grdBrowse;
  ui::TGridColumn* currency = grid.ColumnByFieldName("FCURRENCY");
  ASSERT_NE(currency, nullptr);
  ui::TGridColumn* name = grid.ColumnByFieldName("CUSTNAME");
  grid.SetFocusedRow(1);  // the foreign row unselected
  const ui::TCellDrawInfo foreign = grid.DrawCell(0, currency);
  EXPECT_EQ(foreign.Text, "EUR");
  EXPECT_TRUE(foreign.FontStyle & ui::fsBold);
  EXPECT_EQ(foreign.FontColor, ui::TColor(0x006400));
  // The marking belongs to the currency cell alone; the name in the same row stays plain.
  EXPECT_FALSE(grid.DrawCell(0, name).FontStyle & ui::fsBold);
  EXPECT_FALSE(grid.DrawCell(1, currency).FontStyle & ui::fsBold);  // the home currency
}

}  // namespace

namespace {

TEST_F(CustScreen, TheTypeDropDownOffersNoMakeJobType) {
  // Three states of one flag: Retail says F, Dealer leaves it null and STOCK says T. Only T keeps
  // a type out of the list, so a test for F alone would lose Dealer.
  Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT, MAKEJOB_TYPE) VALUES ('Retail', 'Shops', 'F')");
  Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES ('Dealer', 'Trade')");
  Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT, MAKEJOB_TYPE) VALUES ('STOCK', 'Make to stock', 'T')");
  TfrmCust* form = Open();
  form->tnCatalog->UserSelectPage(form->tsDetail);
  auto* types = form->Find<ui::TDBLookupComboBox>("cmbTYPES");
  ASSERT_NE(types, nullptr);
  ASSERT_NE(types->ListSource(), nullptr);
  db::TDataSet* list = types->ListSource()->DataSet();
  std::vector<std::string> offered;
  for (list->First(); !list->Eof(); list->Next()) offered.push_back(list->FieldByName("CUSTTYPE").AsString());
  EXPECT_EQ(offered, (std::vector<std::string>{"Dealer", "Retail"}));
}

}  // namespace

namespace {

TEST_F(CustScreen, CustomersListTabChoosesTheColumnsTheNextCustomersScreenShows) {
  sales::InstallCustomerCommands();
  const shell::TMenuCommand* command = shell::FindMenuCommand("mnuCustomerList");
  ASSERT_NE(command, nullptr);
  testing_support::TModalScript modal;
  // The command opens the editor as a modal window, so what to do in it is laid down before the
  // command is called.
  modal.On<coreui::TfrmGridFields>([](coreui::TfrmGridFields& editor) {
    EXPECT_EQ(editor.Caption(), "Customers - List Tab");
    const int row = editor.FindRow("CUSTSTATE");
    ASSERT_GE(row, 0);
    editor.Row(row).Visible = "Yes";
    editor.Row(row).DisplayLabel = "State";
    EXPECT_TRUE(editor.UserSaveAndClose());
  });
  (*command)(nullptr);
  ASSERT_EQ(modal.Shown(), std::vector<std::string>{"TfrmGridFields"});
  // Opened after the editor has saved, since the choice is for the next customers screen. The
  // column must now be there under the caption State that was typed in the editor.
  TfrmCust* form = Open();
  ASSERT_NE(form, nullptr);
  ui::TGridColumn* state = form->grdBrowse->ColumnByFieldName("CUSTSTATE");
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->Caption(), "State");
}

}  // namespace

namespace {

// A user who keeps grid layouts finds the list as left: its columns in the order moved to, their widths and its
// sort. For a user without the right nothing is written, and the designed list comes back.
TEST_F(CustScreen, TheListComesBackAsAUserWhoKeepsGridLayoutsLeftIt) {
  coreui_tests::TProgramFolder program;
  const double clerk = LogIn("CLERK", "T");
  // A second customer in the list gives the descending sort something to turn round: Zenith Tools
  // has to come above Acme.
  AddCustomer("Zenith Tools");
  auto rearrangeAndClose = [this] {
    TfrmCust* form = Open();
    ASSERT_NE(form, nullptr);
    ui::TDBGrid& grid = *form->grdBrowse;
    grid.ColumnByFieldName("PHONE")->SetIndex(0);
    grid.ColumnByFieldName("CUSTNAME")->SetWidth(333);
    grid.ColumnByFieldName("CUSTNAME")->SetSortOrder(ui::TSortOrder::soDescending);
    form->Close();
    // The closed form is gone only after pending messages have run. Without this the next Open
    // could find the old form instead of one that reads its layout anew.
    ui::Application().ProcessMessages();
    ASSERT_EQ(coreui::TVyxForm::FindInstance<TfrmCust>(), nullptr);
  };
  rearrangeAndClose();
  TfrmCust* form = Open();
  ASSERT_NE(form, nullptr);
  ui::TDBGrid& grid = *form->grdBrowse;
  ui::TGridColumn* name = grid.ColumnByFieldName("CUSTNAME");
  EXPECT_EQ(grid.Columns(0)->FieldName(), "PHONE");
  EXPECT_EQ(name->Width(), 333);
  EXPECT_EQ(name->SortOrder(), ui::TSortOrder::soDescending);
  EXPECT_EQ(grid.CellText(0, name), "Zenith Tools");
  form->Close();
  ui::Application().ProcessMessages();

  SetGridDef(clerk, "F");
  // Removes the file of the first round, so that a file found after the second round could only
  // have been written without the right to do so.
  std::filesystem::remove(coreui::GridLayoutFilePath());
  rearrangeAndClose();
  EXPECT_FALSE(std::filesystem::exists(coreui::GridLayoutFilePath()));
  form = Open();
  ASSERT_NE(form, nullptr);
  // The second round made the same changes as the first, so the designed first column and the lack
  // of a sort show that nothing of it was kept.
  EXPECT_EQ(form->grdBrowse->Columns(0)->FieldName(), "CUSTNAME");
  EXPECT_EQ(form->grdBrowse->ColumnByFieldName("CUSTNAME")->SortOrder(), ui::TSortOrder::soNone);
}

}  // namespace

namespace {

TEST_F(CustScreen, AFlagNeverSetShowsUntickedAndASetOneAsStored) {
  // The two nulls stand for flags that were never set. They have to show like the stored F, as
  // plainly unticked and not as some third state.
  Exec("UPDATE CUST SET ISMAIL = NULL, PONEEDED = NULL, RSTATE = 'T', EOM = 'F' WHERE CUSTNAME = 'Acme'");
  TfrmCust* form = Open();
  ASSERT_NE(form, nullptr);
  form->tnCatalog->UserSelectPage(form->tsDetail);
  struct Case {
    const char* box;
    ui::TCheckBoxState state;
  };
  for (const Case& c : {Case{"chkISMAIL", ui::TCheckBoxState::cbUnchecked},
                        Case{"chkPONEEDED", ui::TCheckBoxState::cbUnchecked},
                        Case{"chkRSTATE", ui::TCheckBoxState::cbChecked}, Case{"chkEOM", ui::TCheckBoxState::cbUnchecked}}) {
    SCOPED_TRACE(c.box);
    auto* box = form->Find<ui::TDBCheckBox>(c.box);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->State(), c.state);
  }
  // Ticked by a person, the never-set flag is stored as set.
  auto* mail = form->Find<ui::TDBCheckBox>("chkISMAIL");
  mail->UserClick();
  form->qryCust->Post();
  EXPECT_EQ(Value("select ISMAIL from CUST where CUSTNAME = 'Acme'"), "T");
}

}  // namespace
