// The imports of customer contacts and delivery addresses, suppliers and supplier contacts: keys found or
// added, the mapped columns written, the one default address per customer, and the company's defaults.
#include <gtest/gtest.h>

#include "areas/admin/import/import_contacts.h"
#include "areas/admin/import/import_cust_del_addr.h"
#include "areas/admin/import/import_suppliers.h"
#include "areas/admin/import/tests/admin_import_fixture.h"

namespace admin_tests {
namespace {

using admin::TfrmImportCustomerContacts;
using admin::TfrmImportCustomerDelAddr;
using admin::TfrmImportSupplierContacts;
using admin::TfrmImportSuppliers;

// Gives the customers two different tax starting points: Acme has its own code T15, Beta has none
// and falls back to the company's GST. The basis starts as D, so an address can store its own tax
// code unless a test changes the setting.
class PartyImportTest : public AdminImportTest {
 protected:
  void SetUp() override {
    AdminImportTest::SetUp();
    Exec("INSERT INTO CUST (CUSTNAME, CUSTID, TAXCODE) VALUES ('Acme', 'A1', 'T15')");
    Exec("INSERT INTO CUST (CUSTNAME, CUSTID) VALUES ('Beta', 'B1')");
    for (const char* code : {"GST", "T15", "ZERO"}) Exec("INSERT INTO TAXACT (TAXACTC) VALUES (?)", {code});
    Exec("UPDATE SETUP SET DEFJTAC = 'GST', SALETAXBAS = 'D'");
  }
  // Each address of the customer as "name:DEFAULTD", by name.
  std::vector<std::string> Defaults(const std::string& customer) {
    std::vector<std::string> out;
    db::TQuery q;
    q.SQL = "select DELNAME, DEFAULTD from CUSTDEL where CUSTNAME = :C order by DELNAME";
    q.ParamByName("C").SetAsString(customer);
    for (q.Open(); !q.Eof(); q.Next()) out.push_back(q.Fields(0).AsString() + ":" + q.Fields(1).AsString());
    return out;
  }
  void AddAddress(int id, const std::string& customer, const std::string& name, const std::string& isDefault) {
    Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, DEFAULTD) VALUES (?, ?, ?, ?)",
         {id, customer, name, isDefault});
  }
};

TEST_F(PartyImportTest, TheFirstAddressOfACustomerBecomesItsDefaultAndTheLinesLandInTheAddressColumns) {
  ExpectSuccess();
  // Beta starts without addresses, so Depot, the first row, takes the default and the later two
  // get F. City lands in CUSTADD3, Country in CUSTADD4, and CUSTID is copied from the customer.
  Run<TfrmImportCustomerDelAddr>(
      "Customer Name,Delivery Name,Address Line 1,Address Line 2,City,State,Postal Code,Country\r\n"
      "Beta,Depot,1 Dock Rd,Unit 4,Hull,East,HU1 1AA-0000-0000,UK\r\nBeta,Yard,,,,,,\r\nBeta,Shop,,,,,,\r\n");
  EXPECT_EQ(Defaults("Beta"), (std::vector<std::string>{"Depot:T", "Shop:F", "Yard:F"}));
  EXPECT_EQ(Text("select CUSTADD1 || '/' || CUSTADD2 || '/' || CUSTADD3 || '/' || CUSTSTATE || '/' || CUSTACODE || '/' "
                 "|| CUSTADD4 || '/' || CUSTID from CUSTDEL where DELNAME = 'Depot'"),
            "1 Dock Rd/Unit 4/Hull/East/HU1 1AA-0000-0000/UK/B1");
}

TEST_F(PartyImportTest, TheDefaultFlagMovesTheDefaultAndOneDefaultRemains) {
  struct Case {
    const char* rows;
    std::vector<std::string> after;
  };
  // Only the flag is mapped besides the keys. When Depot gives up the default, Shop gets it; Shop
  // comes before Yard by both number and name.
  const Case cases[] = {
      // "T" on another address moves the default to it.
      {"Acme,Yard,T\r\n", {"Depot:F", "Shop:F", "Yard:T"}},
      // "F" on the default hands it to another address.
      {"Acme,Depot,F\r\n", {"Depot:F", "Shop:T", "Yard:F"}},
      // "T" on the default and "F" on another change nothing.
      {"Acme,Depot,T\r\nAcme,Yard,F\r\n", {"Depot:T", "Shop:F", "Yard:F"}},
      // A new address given "T" takes the default.
      {"Acme,Gate,T\r\n", {"Depot:F", "Gate:T", "Shop:F", "Yard:F"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    // Each case starts again from three Acme addresses with Depot as the default, so one case's
    // move cannot leak into the next.
    Exec("DELETE FROM CUSTDEL");
    AddAddress(1, "Acme", "Depot", "T");
    AddAddress(2, "Acme", "Shop", "F");
    AddAddress(3, "Acme", "Yard", "F");
    ExpectSuccess();
    Run<TfrmImportCustomerDelAddr>(std::string("Customer Name,Delivery Name,Default\r\n") + c.rows);
    EXPECT_EQ(Defaults("Acme"), c.after);
  }
  // The only address of a customer stays its default.
  AddAddress(9, "Beta", "Main", "T");
  // The F has no other address to hand the default to, so the import succeeds and the T stays.
  ExpectSuccess();
  Run<TfrmImportCustomerDelAddr>("Customer Name,Delivery Name,Default\r\nBeta,Main,F\r\n");
  EXPECT_EQ(Defaults("Beta"), (std::vector<std::string>{"Main:T"}));
}

TEST_F(PartyImportTest, AContactOfAnotherCustomerIsAnError) {
  // Nora belongs to Beta, so Beta's row passes and the same name under Acme fails; the error also
  // keeps Beta's address out of the table.
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME) VALUES (1, 'Beta', 'Nora')");
  auto form =
      Run<TfrmImportCustomerDelAddr>("Customer Name,Delivery Name,Contact\r\nBeta,Depot,Nora\r\nAcme,Depot,Nora\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"3:1:Customer, \"Acme\", Contact, \"Nora\", does not exists in "
                                                      "the Customer Contacts table"}));
  EXPECT_EQ(Number("select count(*) from CUSTDEL"), 0);
}

TEST_F(PartyImportTest, AnAddressStoresATaxCodeOnlyUnderTheDeliveryBasisAndOnlyWhereItDiffers) {
  AddAddress(1, "Acme", "Depot", "T");
  // A stored code is needed so that the first run can show it left alone and the second can show
  // it cleared.
  Exec("UPDATE CUSTDEL SET TAXCODE = 'ZERO'");
  const std::string file =
      "Customer Name,Delivery Name,Tax Code\r\nAcme,Depot,T15\r\nAcme,Yard,ZERO\r\n"
      "Beta,Main,GST\r\nBeta,Other,T15\r\n";
  // Under basis B the codes in the file are not written: Depot keeps ZERO and the three new
  // addresses have none.
  Exec("UPDATE SETUP SET SALETAXBAS = 'B'");
  ExpectSuccess();
  Run<TfrmImportCustomerDelAddr>(file);
  EXPECT_EQ(Text("select list(DELNAME || ':' || coalesce(TAXCODE, '-'), ',') from (select * from CUSTDEL order by "
                 "CUSTDELID)"),
            "Depot:ZERO,Yard:-,Main:-,Other:-");
  // Under D a code is compared with what the customer would use. Acme's own is T15, so Depot's T15
  // is stored as none and Yard's ZERO is kept; Beta falls back to GST, so Main is none and Other
  // keeps T15.
  Exec("UPDATE SETUP SET SALETAXBAS = 'D'");
  ExpectSuccess();
  Run<TfrmImportCustomerDelAddr>(file);
  EXPECT_EQ(Text("select list(DELNAME || ':' || coalesce(TAXCODE, '-'), ',') from (select * from CUSTDEL order by "
                 "CUSTDELID)"),
            "Depot:-,Yard:ZERO,Main:-,Other:T15");
  // A code that is no tax code is refused whatever the basis.
  auto form = Run<TfrmImportCustomerDelAddr>("Customer Name,Delivery Name,Tax Code\r\nAcme,Depot,NONE\r\n");
  EXPECT_EQ(form->ErrorList.ErrorCount(), 1);
}

TEST_F(PartyImportTest, AnExistingContactWithOnlyItsKeysMappedIsUnchangedButCanBecomeTheMainContact) {
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, PHONE) VALUES (7, 'Acme', 'Nora', '555')");
  ExpectSuccess().Times(2);
  // Main Contact is written to the customer, not to the contact, so Nora keeps the phone and
  // number while CUST.CONTACT changes. Ivan's F adds a contact without displacing Nora.
  Run<TfrmImportCustomerContacts>("Customer Name,Contact Name,Main Contact\r\nAcme,Nora,T\r\nAcme,Ivan,F\r\n");
  EXPECT_EQ(Row("select PHONE, UNIQNO from CCONTACTS where CONTNAME = 'Nora'"), "555/7");
  EXPECT_EQ(Text("select CONTACT from CUST where CUSTNAME = 'Acme'"), "Nora");
  EXPECT_EQ(Number("select count(*) from CCONTACTS where CUSTNAME = 'Acme' and CONTNAME = 'Ivan'"), 1);
  // Main Contact is not mapped this time, so the customer's main contact must stay Nora.
  Run<TfrmImportCustomerContacts>("Customer Name,Contact Name,Phone,Email\r\nAcme,Nora,777,n@acme.test\r\n");
  EXPECT_EQ(Text("select PHONE || '/' || EMAIL from CCONTACTS where CONTNAME = 'Nora'"), "777/n@acme.test");
  EXPECT_EQ(Text("select CONTACT from CUST where CUSTNAME = 'Acme'"), "Nora");
}

// Adds supplier terms, a type and currencies to the party data, whose tax codes these tests also
// use; here the default tax code comes from DEFETAC.
class SupplierImportTest : public PartyImportTest {
 protected:
  void SetUp() override {
    PartyImportTest::SetUp();
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Y', 'T')");
    Exec("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('OLD', 'N', 'F')");
    Exec("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('Net 30', 30, 'F')");
    Exec("INSERT INTO SUPPTYPE (SUPPTYPE) VALUES ('TRADE')");
    Exec("UPDATE SETUP SET DEFSUPPTERMS = 'Net 30', DEFSUPPTP = 'TRADE', DEFETAC = 'GST', EMALDOCS = 'T'");
  }
  std::unique_ptr<TfrmImportSuppliers> RunSuppliers(const std::string& text) {
    // The form is built here rather than through Run because HomeCurrency has to be set before the
    // file is imported.
    auto form = coreui::TfrmImportGUI::Create<TfrmImportSuppliers>();
    form->HomeCurrency = "USD";
    RunAgain(*form, text);
    return form;
  }
  std::string Supplier(const std::string& column, const std::string& name) {
    return Row("select " + column + " from SUPPLIER where SUPPNAME = :P1", {name});
  }
};

TEST_F(SupplierImportTest, NewSuppliersTakeTheDefaultsAndQuotesBecomeBackquotes) {
  ExpectSuccess();
  // In CSV a doubled quote inside quotes is one quote, so the field reads Bolt "Co" and is stored
  // as Bolt `Co`.
  RunSuppliers("Supplier Name,Tax Code,City\r\n\"Bolt \"\"Co\"\"\",GST,Leeds\r\nNuts,T15,York\r\n");
  EXPECT_EQ(Supplier("TERMSDESC, DAYS, TYPES, FCURRENCY, SUPPSTATUS, "
                     "ISMAIL, TRADINGNAME, SUPPADD3",
                     "Bolt `Co`"),
            "Net 30/30/TRADE/USD/Active/T/Bolt `Co`/Leeds");
  EXPECT_TRUE(Scalar("select TAXCODE from SUPPLIER where SUPPNAME = 'Bolt `Co`'").IsNull()) << "the default is none";
  EXPECT_EQ(Supplier("TAXCODE", "Nuts"), "T15");
}

TEST_F(SupplierImportTest, AnInactiveCurrencyRefusesANewSupplierButNotANonActiveOne) {
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, PHONE) VALUES ('Old Co', 'Non-Active', 'USD', '1')");
  // Old Co is Non-Active and may take OLD, while New Co would be created and is refused. One error
  // stops the whole file, so Old Co is written only when it runs alone.
  auto form = RunSuppliers("Supplier Name,Currency,Phone\r\nOld Co,OLD,222\r\nNew Co,OLD,333\r\n");
  EXPECT_EQ(Results(*form), (std::vector<std::string>{"3:1:Supplier New Co has an inactive currency code (OLD)"}));
  EXPECT_EQ(Number("select count(*) from SUPPLIER"), 1);
  ExpectSuccess();
  RunAgain(*form, "Supplier Name,Currency,Phone\r\nOld Co,OLD,222\r\n");
  // TYPES was null in the seeded row and shows as "-": the default TRADE is for new suppliers.
  EXPECT_EQ(Supplier("FCURRENCY, PHONE, SUPPSTATUS, TYPES", "Old Co"), "OLD/222/Non-Active/-")
      << "an update writes the mapped columns only";
}

TEST_F(SupplierImportTest, TheCurrencyRuleFindsAnExistingSuppliersStatusWhateverTheLetterCase) {
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Old Co', 'Non-Active', 'USD')");
  Exec("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Live Co', 'Active', 'USD')");
  // The first two names must both find Old Co, despite letter case and leading spaces. Live Co is
  // active, so its row is refused.
  const struct {
    const char* name;
    bool refused;
  } cases[] = {{"OLD CO", false}, {"  old co", false}, {"LIVE CO", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!c.refused) ExpectSuccess();
    auto form = RunSuppliers(std::string("Supplier Name,Currency,Phone\r\n") + c.name + ",OLD,555\r\n");
    const std::string refusal = std::string("Supplier ") + c.name + " has an inactive currency code (OLD)";
    // One comparison covers both outcomes: a refused name must leave exactly this message, and an
    // accepted one must not.
    EXPECT_EQ(Results(*form) == std::vector<std::string>{"2:1:" + refusal}, c.refused);
  }
  EXPECT_EQ(Supplier("PHONE", "Old Co"), "555");
  EXPECT_TRUE(Scalar("select PHONE from SUPPLIER where SUPPNAME = 'Live Co'").IsNull());
}

TEST_F(SupplierImportTest, ASupplierContactCanBecomeTheMainContact) {
  Exec("INSERT INTO SUPPLIER (SUPPNAME) VALUES ('Bolt Co')");
  ExpectSuccess();
  // Unlike in the customer test, the contact is new here: one row both adds Sam and makes Sam the
  // supplier's main contact.
  Run<TfrmImportSupplierContacts>("Supplier Name,Contact Name,Phone,Main Contact\r\nBolt Co,Sam,555,T\r\n");
  EXPECT_EQ(Text("select PHONE from SCONTACTS where SUPPNAME = 'Bolt Co' and CONTNAME = 'Sam'"), "555");
  EXPECT_EQ(Supplier("CONTACT", "Bolt Co"), "Sam");
  // Nobody is not a supplier, and a contact row does not create one, so the row is an error.
  auto form = Run<TfrmImportSupplierContacts>("Supplier Name,Contact Name\r\nNobody,Sam\r\n");
  EXPECT_EQ(form->ErrorList.ErrorCount(), 1);
}

}  // namespace
}  // namespace admin_tests
