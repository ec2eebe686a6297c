/*
 * Checks the customer rules against a real database: defaults, list, saving, deleting, delivery
 * addresses, contacts, contracts and the follow-up query. A typical test arranges rows with SQL,
 * calls the sales functions, and then compares the stored rows or the text of the refusal. Where
 * several refusals could apply at once, the expected text also fixes which one comes first. The
 * suite for two users changes the same row over a second connection between this user's read and
 * save.
 */
#include "areas/sales/customers/cust_master.h"

#include <gtest/gtest.h>

#include "areas/sales/tests/cust_fixture.h"

namespace {

using namespace sales;
using cust_test::CustMaster;

TEST_F(CustMaster, MissingDefaultsAreNamedInOrder) {
  EXPECT_EQ(CheckCustomerScreenDefaults(), "");
  Exec("UPDATE SETUP SET DEFCUSTP = NULL, NONTAXSHIPTAXCODE = '  '");
  // The settings were already read by the first check, so the cached queries must go before the
  // changed SETUP row can be seen. The two blanks in NONTAXSHIPTAXCODE count as missing, just like
  // the null.
  core::TVyxQueryObj::ReleaseAllQueries();
  EXPECT_EQ(CheckCustomerScreenDefaults(),
            "This screen cannot be used until the following system default settings have been specified: \r\r"
            "Customer Type\rNon-Tax Shipping Tax Code\r");
}

TEST_F(CustMaster, ListFiltersOnStatusAndNeverShowsTheCompanyItself) {
  EXPECT_EQ(ListNames("Active"), (std::vector<std::string>{"Acme"}));
  EXPECT_EQ(ListNames("Non-Active"), (std::vector<std::string>{"Bolt Works"}));
  EXPECT_EQ(ListNames(""), (std::vector<std::string>{"Acme", "Bolt Works"}));
  // With no company name to leave out, the company's own row joins the other two, which gives 3.
  Exec("UPDATE SETUP SET CUSTNAME = NULL");
  EXPECT_EQ(ListNames("").size(), 3u);
}

// The second argument is the name the record had before the edit, "" for a new one. "acme" typed
// over "Bolt Works" clashes with Acme, while "Acme" kept as "Acme" does not.
TEST_F(CustMaster, DuplicateNamesIgnoreCaseButTheEditedNamePasses) {
  EXPECT_TRUE(IsDuplicateCustomerName("ACME", ""));
  EXPECT_TRUE(IsDuplicateCustomerName("acme", "Bolt Works"));
  EXPECT_FALSE(IsDuplicateCustomerName("Acme", "Acme"));
  EXPECT_FALSE(IsDuplicateCustomerName("Zenith", ""));
}

TEST_F(CustMaster, EachSaveGivesANewCustIdAndStoresQuotesAsBackquotes) {
  auto cust = LiveCustomer("Acme");
  cust->Edit();
  ASSERT_EQ(SaveError(*cust), "");
  const std::string first = cust->FieldByName("CUSTID").AsString();
  cust->Post();
  cust->Edit();
  ASSERT_EQ(SaveError(*cust), "");
  EXPECT_NE(cust->FieldByName("CUSTID").AsString(), first);
  // The fixture inserts customers with CUSTID '1', so this shows that the very first save already
  // replaced it.
  EXPECT_NE(first, "1");
  cust->Append();
  SetNewCustomerDefaults(*cust);
  // The outer blanks are trimmed, and both the single and the double quotes turn into backquotes,
  // which gives O`Brien `Ltd`.
  cust->FieldByName("CUSTNAME").SetAsString("  O'Brien \"Ltd\" ");
  ASSERT_EQ(SaveError(*cust), "");
  cust->Post();
  // A null in a concatenation makes the whole result null, so this one comparison also proves that
  // each of the six columns was filled. The type and terms come from SETUP, and the 30 days and
  // EOM flag from the matching CUSTTERMS row.
  EXPECT_EQ(Value("select TYPES || '|' || TERMSDESC || '|' || DAYS || '|' || EOM || '|' || RSTATE || '|' || ISMAIL "
                  "from CUST where CUSTNAME = 'O`Brien `Ltd`'"),
            "Retail|30 Days|30|T|T|F");
}

// "Email Docs - Customers && Suppliers" is the T/F default of a new customer's ISMAIL, whatever else the
// setting may hold (an old documents folder would not fit the flag at all).
TEST_F(CustMaster, ANewCustomerMailsDocumentsOnlyWhenTheSettingIsTicked) {
  const std::pair<base::Variant, const char*> cases[] = {
      {base::Variant("T"), "T"}, {base::Variant("t"), "T"}, {base::Variant("F"), "F"},
      {base::Variant("C:\\Vyx\\MailDocs"), "F"}, {base::Variant::Null(), "F"}};
  int n = 0;
  for (const auto& [setting, expected] : cases) {
    // The cached queries are not released between cases, so the new customer defaults have to pick
    // up the changed setting by themselves.
    Exec("UPDATE SETUP SET EMALDOCS = ?", {setting});
    auto cust = LiveCustomer("Acme");
    cust->Append();
    SetNewCustomerDefaults(*cust);
    // A fresh name per case keeps the save from being refused as a duplicate.
    const std::string name = "Mail " + std::to_string(++n);
    cust->FieldByName("CUSTNAME").SetAsString(name);
    ASSERT_EQ(SaveError(*cust), "");
    cust->Post();
    EXPECT_EQ(Value("select ISMAIL from CUST where CUSTNAME = '" + name + "'"), expected) << setting.AsString();
  }
}

TEST_F(CustMaster, SaveChecksComeInOrderAndAnInactiveCurrencyOnlyStopsActiveCustomers) {
  struct Case {
    const char* column;
    const char* value;
    bool exceptionTax;
    const char* error;
  } cases[] = {
      {"TYPES", "", false, "You need to enter a customer type"},
      {"TAXCODE", " ", true, "Tax Code selection is required in the Exception field."},
      {"TAXMATRIX", "T", false, "Tax Group selection is required."},
      {"FCURRENCY", "XXX", false, "The currency code is not valid."},
      {"FCURRENCY", "OLD", false,
       "The currency code is not active.  Either activate the currency on the Currency table under General Ledger "
       "setup or select an active currency for this customer."},
  };
  for (const Case& c : cases) {
    // Each case spoils one column of an otherwise valid row and never posts it, so the next case
    // loads Acme unchanged.
    auto cust = LiveCustomer("Acme");
    cust->Edit();
    cust->FieldByName(c.column).SetAsString(c.value);
    EXPECT_EQ(SaveError(*cust, c.exceptionTax), c.error) << c.column;
  }
  // The same inactive currency that was refused above passes once the customer is Non-Active. The
  // save also clears tax fields that do not apply: the code because exceptionTax is false, the
  // group because the customer has no tax matrix.
  auto cust = LiveCustomer("Acme");
  cust->Edit();
  cust->FieldByName("FCURRENCY").SetAsString("OLD");
  cust->FieldByName("CUSTSTATUS").SetAsString("Non-Active");
  cust->FieldByName("TAXCODE").SetAsString("EXC");
  cust->FieldByName("TAXGRP").SetAsString("G1");
  EXPECT_EQ(SaveError(*cust, false), "");
  EXPECT_TRUE(cust->FieldByName("TAXCODE").IsNull());  // "Default" tax source
  EXPECT_TRUE(cust->FieldByName("TAXGRP").IsNull());   // no tax group
}

// The reasons pile up and none is removed, so each new message must win over those before it. The
// checks therefore run in the reverse of the order seen here: sales orders first, the Bill-To
// reference last.
TEST_F(CustMaster, DeleteRefusalsComeInOrder) {
  EXPECT_EQ(CustomerDeleteRefusal("Acme"), "");
  // Acme is its own Bill-To customer here, and even that reference blocks the delete.
  Exec("UPDATE CUST SET BILLINGCUST = 'Acme' WHERE CUSTNAME = 'Acme'");
  EXPECT_EQ(CustomerDeleteRefusal("Acme"),
            "This customer is a Bill-To customer for another customer and cannot be deleted.");
  // Acme appears only in SCUSTNAME, so this order must not trigger the stronger refusal for the
  // customer's own orders, which the J1 row below does.
  Exec("INSERT INTO JOBS (JOBNO, CUSTNAME, SCUSTNAME) VALUES ('J2', 'Bolt Works', 'Acme')");
  EXPECT_EQ(CustomerDeleteRefusal("Acme"),
            "This customer is a Sold To or a Ship To customer on sales order(s) and cannot be deleted.");
  Exec("INSERT INTO ASSET (ASSETID, CUSTOMER) VALUES ('A1', 'Acme')");
  EXPECT_EQ(CustomerDeleteRefusal("Acme"), "This customer has Assets and cannot be deleted.");
  Exec("INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME) VALUES (1, 'Acme')");
  EXPECT_EQ(CustomerDeleteRefusal("Acme"), "This customer has deposits and cannot be deleted.");
  Exec("INSERT INTO INVOICE (REFNO, JOBNO, CUSTNAME) VALUES (1, 'J9', 'Acme')");
  EXPECT_EQ(CustomerDeleteRefusal("Acme"), "This customer has invoices and cannot be deleted.");
  Exec("INSERT INTO JOBS (JOBNO, CUSTNAME) VALUES ('J1', 'Acme')");
  EXPECT_EQ(CustomerDeleteRefusal("Acme"), "This customer has sales orders or jobs and cannot be deleted.");
}

TEST_F(CustMaster, DeleteTakesTheDependantsAndLeavesOtherCustomers) {
  for (const char* owner : {"Acme", "Bolt Works"}) {
    const base::Variant o{std::string(owner)};
    // Gives the two owners separate keys, 10 and 20, in each of the tables.
    const double base = owner[0] == 'A' ? 10 : 20;
    Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (?, ?, 'Ann')", {base::Variant(base), o});
    Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME) VALUES (?, ?, 'Main')", {base::Variant(base), o});
    Exec("INSERT INTO CUSTCONT (CUSTCONTUNINO, CUST) VALUES (?, ?)", {base::Variant(base), o});
    Exec("INSERT INTO CUSTDOC (CUSTDOC_ID, CUSTID) VALUES (?, ?)", {base::Variant(base), o});
    Exec("INSERT INTO CUSTITEM (ID, ACUST) VALUES (?, ?)", {base::Variant(base), o});
    Exec("INSERT INTO CUSTDESC (ID, ACUST) VALUES (?, ?)", {base::Variant(base), o});
    Exec("INSERT INTO XITEMCODES (UNUM, CORSNAME, XTYPE) VALUES (?, ?, 'Customer')", {base::Variant(base), o});
  }
  DeleteCustomer("Acme");
  // Each entry holds a table and the column that carries the customer's name, and the loop appends
  // the value, as in "select count(*) from CUSTDEL where CUSTNAME = 'Acme'". In CUSTDOC the name
  // is stored in CUSTID.
  for (const char* table : {"CCONTACTS where CUSTNAME", "CUSTDEL where CUSTNAME", "CUSTCONT where CUST",
                            "CUSTDOC where CUSTID", "CUSTITEM where ACUST", "CUSTDESC where ACUST",
                            "XITEMCODES where CORSNAME", "CUST where CUSTNAME"}) {
    EXPECT_EQ(Count(std::string("select count(*) from ") + table + " = 'Acme'"), 0) << table;
    EXPECT_EQ(Count(std::string("select count(*) from ") + table + " = 'Bolt Works'"), 1) << table;
  }
}

TEST_F(CustMaster, AFailingDeleteKeepsEveryRow) {
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (1, 'Acme', 'Ann')");
  // A row that refers to the customer and refuses its delete.
  Exec("CREATE TABLE KEEPER (CUSTNAME VARCHAR(50) REFERENCES CUST (CUSTNAME))");
  // The foreign key from this row makes the database refuse to delete the CUST row.
  Exec("INSERT INTO KEEPER VALUES ('Acme')");
  try {
    DeleteCustomer("Acme");
    FAIL() << "the delete went through";
  } catch (const core::EVyxError& e) {
    // Only the start is compared, because the text after it depends on the error that was caught.
    EXPECT_EQ(std::string(e.what()).rfind("An error occurred while deleting the customer:\r\n", 0), 0u);
  }
  EXPECT_EQ(Count("select count(*) from CUST where CUSTNAME = 'Acme'"), 1);
  // The contact must still be there too: the delete is all or nothing, so dependants removed
  // before the failure have to come back.
  EXPECT_EQ(Count("select count(*) from CCONTACTS where CUSTNAME = 'Acme'"), 1);
}

// NewDeliveryRow only prepares a row; the default flag depends on what is already stored. The
// first row must therefore be stored before the second is made, or the second would not come out
// as "F".
TEST_F(CustMaster, FirstDeliveryAddressIsTheDefaultAndTickingAnotherClearsTheRest) {
  TCustDelRow first = NewDeliveryRow("Acme");
  EXPECT_EQ(first.DefaultD, "T");
  first.DelName = " Main ";
  StoreDeliveryRow(first, true, "");
  // StoreDeliveryRow trims the name in the caller's row as well as in the table.
  EXPECT_EQ(first.DelName, "Main");
  TCustDelRow second = NewDeliveryRow("Acme");
  EXPECT_EQ(second.DefaultD, "F");
  EXPECT_NE(second.CustDelID, first.CustDelID);
  second.DelName = "Depot";
  StoreDeliveryRow(second, true, "");
  SetDefaultDeliveryRow("Acme", second.CustDelID);
  // The inner query sorts by name so that list() joins the rows in a predictable order.
  EXPECT_EQ(Value("select list(DELNAME || DEFAULTD) from (select DELNAME, DEFAULTD from CUSTDEL order by DELNAME)"),
            "DepotT,MainF");
}

TEST_F(CustMaster, DeliveryRowRefusals) {
  TCustDelRow main = NewDeliveryRow("Acme");
  main.DelName = "Main";
  StoreDeliveryRow(main, true, "");
  // Takes the row by value, so changes made during validation do not leak into the later checks.
  auto refusal = [](TCustDelRow row, const std::string& custTax) {
    try {
      ValidateDeliveryRow(row, custTax);
    } catch (const core::EVyxError& e) {
      return std::string(e.what());
    }
    return std::string();
  };
  TCustDelRow dup = NewDeliveryRow("Acme");
  // The different case and the trailing blank do not make the name distinct from "Main".
  dup.DelName = "main ";
  EXPECT_EQ(refusal(dup, ""), "Duplicate delivery names are not allowed.");
  TCustDelRow other = NewDeliveryRow("Bolt Works");
  other.DelName = "Main";
  EXPECT_EQ(refusal(other, ""), "");  // another customer's name
  // The row is already stored, so validation has to leave it out when it looks for the same name.
  EXPECT_EQ(refusal(main, ""), "");   // the row itself
  TCustDelRow blank = NewDeliveryRow("Bolt Works");
  EXPECT_EQ(refusal(blank, ""), "You need to enter a Delivery name");
  other.TaxCode = "EXC";
  // With its own tax source, an address needs a code that is neither blank nor equal to the
  // customer's, here EXC.
  other.DeliveryTaxSource = true;
  EXPECT_EQ(refusal(other, "EXC").rfind("The Delivery Address Tax Code may not be the same as", 0), 0u);
  other.TaxCode = "";
  EXPECT_EQ(refusal(other, "EXC").rfind("The Delivery Address Tax Code must be selected", 0), 0u);
}

// Two users on the run's server (the embedded engine without one): the other user's change is committed on a
// connection of its own between this user's reading of the address and the save.
class CustMasterTwoUsers : public CustMaster {
 protected:
  std::string CompanyServer() const override { return testing_support::TestServerOrNone(); }
};

TEST_F(CustMasterTwoUsers, ADeliveryAddressSaveNeverOverwritesAnotherUsersChange) {
  struct Case {
    const char* mine;    // the field this user changes to "Mine"
    const char* theirs;  // what the other user did meanwhile
    bool refused;
    const char* stored;  // CUSTADD1 | CUSTADD2 | PHONE afterwards
  };
  // Every case starts from "1 Quay", a blank second line and "555". A save is refused only when
  // the field being changed was changed to something else meanwhile, or the row is gone. A change
  // to another field survives beside this user's, and equal values or null against '' are no
  // conflict.
  const Case cases[] = {
      {"CUSTADD1", "update CUSTDEL set CUSTADD1 = 'Theirs'", true, "Theirs|<null>|555"},
      {"CUSTADD1", "update CUSTDEL set PHONE = 'Theirs'", false, "Mine|<null>|Theirs"},
      {"CUSTADD1", "update CUSTDEL set CUSTADD1 = 'Mine'", false, "Mine|<null>|555"},
      {"CUSTADD2", "update CUSTDEL set CUSTADD2 = ''", false, "1 Quay|Mine|555"},  // blank either way
      {"CUSTADD1", "delete from CUSTDEL", true, "<null>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mine) + " after " + c.theirs);
    // Starts each case with an empty table, since the previous one may have left its row changed
    // or deleted.
    Exec("delete from CUSTDEL");
    TCustDelRow loaded = NewDeliveryRow("Acme");
    loaded.DelName = "Main";
    loaded.Add1 = "1 Quay";
    loaded.Phone = "555";
    StoreDeliveryRow(loaded, true, "");
    Dbs().OpenOtherUser()->Execute(c.theirs);
    // The copy takes the edit while loaded keeps the values as first read. Passing loaded along
    // lets the save tell which fields this user changed and what they held before.
    TCustDelRow edited = loaded;
    (std::string(c.mine) == "CUSTADD1" ? edited.Add1 : edited.Add2) = "Mine";
    EXPECT_EQ(testing_support::DatabaseRefusal([&] { StoreDeliveryRow(edited, false, "", &loaded); }),
              c.refused ? "Record not found or changed by another user" : "");
    // max() yields one row even from an empty table, and the outer coalesce turns its null into
    // "<null>" for the deleted case. nullif makes '' and null read the same.
    EXPECT_EQ(Value("select coalesce(max(coalesce(CUSTADD1, '<null>') || '|' || coalesce(nullif(CUSTADD2, ''), "
                    "'<null>') || '|' || PHONE), '<null>') from CUSTDEL"),
              c.stored);
  }
}

TEST_F(CustMaster, ClearingMatchingDeliveryTaxCodesUsesTheEffectiveCode) {
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) VALUES (1, 'Acme', 'A', 'GST')");
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, TAXCODE) VALUES (2, 'Acme', 'B', 'EXC')");
  // An empty customer code stands for the default one, GST from SETUP.DEFJTAC, so address A loses
  // its code and B keeps EXC.
  ClearMatchingDeliveryTaxCodes("Acme", "");
  EXPECT_EQ(Value("select list(coalesce(TAXCODE, '-')) from (select TAXCODE from CUSTDEL order by CUSTDELID)"), "-,EXC");
  ClearMatchingDeliveryTaxCodes("Acme", "EXC");
  EXPECT_EQ(Count("select count(*) from CUSTDEL where TAXCODE is not null"), 0);
}

TEST_F(CustMaster, DeletingTheMainContactClearsCustContact) {
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (1, 'Acme', 'Ann')");
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (2, 'Acme', 'Bob')");
  // There is no where clause, so Bolt Works also gets Ann as its contact. That later shows that
  // the delete clears only Acme's field, although the names match.
  Exec("UPDATE CUST SET CONTACT = 'Ann'");
  // Bob is not the main contact, so CONTACT has to stay.
  DeleteContact("Acme", 2);
  EXPECT_EQ(Value("select CONTACT from CUST where CUSTNAME = 'Acme'"), "Ann");
  DeleteContact("Acme", 1);
  EXPECT_EQ(Value("select CONTACT from CUST where CUSTNAME = 'Acme'"), "<null>");
  EXPECT_EQ(Value("select CONTACT from CUST where CUSTNAME = 'Bolt Works'"), "Ann");
  EXPECT_EQ(Count("select count(*) from CCONTACTS"), 0);
}

TEST_F(CustMaster, OnlyOneOpenContractPerCustomer) {
  const double no = AddContract("Acme");
  // The new contract uses one number for both its key and SUPPORTNO. The number is held as a
  // double, so both sides convert it to an integer to avoid comparing decimals.
  EXPECT_EQ(Value("select STATUS || cast(SUPPORTNO as bigint) from CUSTCONT where CUSTCONTUNINO = " +
                  std::to_string(int64_t(no))),
            "Open" + std::to_string(int64_t(no)));
  EXPECT_THROW(AddContract("Acme"), core::EVyxError);
  EXPECT_NO_THROW(AddContract("Bolt Works"));
  // The second argument is the contract left out of the search, so the open one does not block
  // itself.
  EXPECT_FALSE(HasOtherOpenContract("Acme", no));  // the open one changing itself
  Exec("INSERT INTO CUSTCONT (CUSTCONTUNINO, SUPPORTNO, CUST, STATUS) VALUES (1, 1, 'Acme', 'Closed')");
  EXPECT_TRUE(HasOtherOpenContract("Acme", 1));  // reopening the closed one
  EXPECT_THROW(ValidateContract(" ", base::ZeroDate, base::ZeroDate), core::EVyxError);
  EXPECT_THROW(ValidateContract("C1", base::EncodeDate(2026, 5, 2), base::EncodeDate(2026, 5, 1)), core::EVyxError);
  // ZeroDate stands for no end date, which is accepted with any start.
  EXPECT_NO_THROW(ValidateContract("C1", base::EncodeDate(2026, 5, 2), base::ZeroDate));
}

TEST_F(CustMaster, PickedSoldToContactCopiesOnlyTheDetailsItHas) {
  Exec("INSERT INTO JOBS (JOBNO, CUSTNAME, CUSTPHO, CUSTFAX, EMAIL) VALUES ('J1', 'Acme', '111', '222', 'old@x')");
  // Only FAX is given, so the job's fax changes from 222 to 999 while phone 111 and the old e-mail
  // must survive the empty fields.
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, FAX) VALUES (1, 'Acme', 'Ann', '999')");
  db::TQuery jobs, contact;
  jobs.SetDatabase(&Company());
  jobs.SQL = "select * from JOBS where JOBNO = 'J1'";
  jobs.RequestLive = true;
  jobs.Open();
  contact.SetDatabase(&Company());
  contact.SQL = "select * from CCONTACTS where CUSTNAME = 'Acme'";
  contact.Open();
  // The two calls differ only in the kind of contact and between them fill both CONTACT and
  // SOCONTACT. The test does not call Edit itself, and a single Post stores both changes.
  ApplyPickedContact(jobs, "JOBS", "SoldTo", contact);
  ApplyPickedContact(jobs, "JOBS", "", contact);
  jobs.Post();
  EXPECT_EQ(Value("select CONTACT || '|' || SOCONTACT || '|' || CUSTPHO || '|' || CUSTFAX || '|' || EMAIL from JOBS"),
            "Ann|Ann|111|999|old@x");
}

TEST_F(CustMaster, FollowUpTakesJobNotesOfBothDaysInclusive) {
  auto note = [&](int id, const char* source, const char* status, const char* when) {
    Exec(std::string("INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, STATUS, NOTETYPE, NDATE) VALUES (?, ?, ?, 'Call', '") +
             when + "')",
         {base::Variant(id), base::Variant(std::string(source)), base::Variant(std::string(status))});
  };
  note(1, "Job", "Open", "2026-03-01 00:00:00");
  note(2, "Job", "Closed", "2026-03-08 00:00:00");  // the To date at midnight
  note(3, "Job", "Open", "2026-03-08 15:30:00");
  note(4, "Job", "Open", "2026-03-09 00:00:00");
  note(5, "Customer", "Open", "2026-03-02 00:00:00");
  note(6, "Job", "Open", "2026-02-28 23:59:00");
  db::TQuery q;
  q.SetDatabase(&Company());
  auto ids = [&](int status) {
    // The From value carries the time 9:00, which must be ignored, or note 1 at midnight would be
    // missed. The To day counts in full, so 15:30 on 8 March is in and midnight on 9 March is out.
    OpenFollowUpQuery(q, base::EncodeDateTime(2026, 3, 1, 9, 0, 0, 0), base::EncodeDate(2026, 3, 8), status);
    std::string list;
    for (; !q.Eof(); q.Next()) list += q.FieldByName("JOBNOTSID").AsString() + " ";
    return list;
  };
  // Status 0 takes notes of either status, 1 only the open ones and 2 only the closed ones. The
  // same query object is reopened for each call.
  EXPECT_EQ(ids(0), "1 2 3 ");
  EXPECT_EQ(ids(1), "1 3 ");
  EXPECT_EQ(ids(2), "2 ");
}

}  // namespace
