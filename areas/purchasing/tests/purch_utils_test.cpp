/*
 * Exercises the supplier and purchase order helpers directly, without screens, against rows that
 * the tests insert themselves. Lookups are checked for both found and missing keys, and renames
 * are checked first for the reason they are refused and then for their effect across the tables
 * that hold a supplier name. The rename fixture builds on the three suppliers of the basic one and
 * also resets the global MRP hooks. Shared query objects are released around each test, before the
 * database is taken down.
 */
#include "areas/purchasing/purch_utils.h"

#include <gtest/gtest.h>

#include "core/data/modules/vyx_query_obj.h"
#include "core/data/mrp/mrp_facts.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

using namespace purchasing;

namespace {

// Seeds one supplier for each stored status, so that tests can pick a name by the state they need.
class PurchUtilsTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    // The currency has a trailing blank on purpose: the lookup is expected to return EU without
    // it.
    Company().Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Acme', 'Active', 'EU ')");
    Company().Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS) VALUES ('Old', 'Non-Active')");
    Company().Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS) VALUES ('Wait', 'On Hold')");
  }
  void TearDown() override {
    // Released ahead of the base TearDown, so that no shared query outlives the database it was
    // used on.
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
};

TEST_F(PurchUtilsTest, SupplierStatusAndCurrency) {
  // The codes are 0 for Active, 1 for Non-Active, 2 for On Hold and 3 when the supplier does not
  // exist. A missing supplier is thus told apart from an inactive one, whereas the currency lookup
  // just returns an empty string.
  EXPECT_EQ(TSuppUtils::GetSupplierStatus("Acme"), 0);
  EXPECT_EQ(TSuppUtils::GetSupplierStatus("Old"), 1);
  EXPECT_EQ(TSuppUtils::GetSupplierStatus("Wait"), 2);
  EXPECT_EQ(TSuppUtils::GetSupplierStatus("Nobody"), 3);
  EXPECT_EQ(TSuppUtils::GetSuppCurrency("Acme"), "EU");
  EXPECT_EQ(TSuppUtils::GetSuppCurrency("Nobody"), "");
}

TEST_F(PurchUtilsTest, RenameCheckGivesTheFirstFailingReason) {
  struct Case {
    const char* oldName;
    const char* newName;
    const char* message;
  };
  // Names are trimmed before comparing, so two blanks count as missing and " Acme " matches Acme.
  // A match that differs only in case has its own message. An empty old name also does not exist,
  // but the "required" reason is reported first.
  const Case cases[] = {
      {"Acme", "  ", "New Supplier required"},
      {"Old", " Acme ", "A Supplier already exists with that name"},
      {"Old", "ACME", "A Supplier already exists with that name (but the case is slightly different)"},
      {"", "Fresh", "Old Supplier required"},
      {"Ghost", "Fresh", "Old Supplier does not exist"},
      {"Acme", "Fresh", ""},
  };
  for (const Case& c : cases) {
    // The marker proves that a valid rename clears the message; leaving it untouched would fail
    // the last row.
    std::string message = "unset";
    TSuppUtils::ValidateRename(c.oldName, c.newName, message);
    EXPECT_EQ(message, c.message) << c.oldName << " -> " << c.newName;
  }
}

TEST_F(PurchUtilsTest, PurchaseOrderLineLookups) {
  Company().Execute("INSERT INTO PORDER (PONUM, SUPPNAME) VALUES ('P1', 'Acme')");
  // The order line has key 5 and its receipt key 77. Keeping the numbers apart shows that the
  // receipt lookup returns the line's key and not its own.
  Company().Execute(
      "INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE, JOBNO) VALUES (5, 'P1', 'Stock', 'BOLT', 'J1')");
  Company().Execute("INSERT INTO PORECS (UNUM, UNIQU_, UNIQFORREC) VALUES (1, 5, 77)");
  EXPECT_EQ(TPOUtils::GetPODetlByPORec(77), 5);
  // An unknown receipt gives 0 rather than an error, so callers have to treat 0 as "no line".
  EXPECT_EQ(TPOUtils::GetPODetlByPORec(78), 0);
  EXPECT_TRUE(TPOUtils::PODetlHasReceipts(5));
  EXPECT_FALSE(TPOUtils::PODetlHasReceipts(6));
  EXPECT_EQ(TPOUtils::GetPONumByPODetl(5), "P1");
  // The item of a line comes from its REFERENCE column, and TYPES tells what kind of item that is.
  EXPECT_EQ(TPOUtils::GetPOLineItemID(5), "BOLT");
  EXPECT_EQ(TPOUtils::GetPOLineItemType(5), "Stock");
  EXPECT_EQ(TPOUtils::GetPOLineJobno(5), "J1");
  EXPECT_EQ(TPOUtils::GetSuppName("P1"), "Acme");
  EXPECT_TRUE(TSuppUtils::SupplierHasPOs("Acme"));
  EXPECT_FALSE(TSuppUtils::SupplierHasPOs("Old"));
}

}  // namespace

namespace {

// Adds a counting helper and the reset of the MRP hooks to the basic supplier fixture.
class SupplierRenameTest : public PurchUtilsTest {
 protected:
  void TearDown() override {
    // The hooks are global and would otherwise make later tests see an active session.
    core::MRPFacts() = {};
    PurchUtilsTest::TearDown();
  }
  // No database is set on the query, so it relies on the default connection being the company
  // database that the tests write to. The count comes back as a double, which is exact for the
  // small values compared here.
  double Count(const std::string& sql) {
    db::TQuery q;
    q.SQL = sql;
    q.Open();
    const double n = q.Fields(0).AsFloat();
    q.Close();
    return n;
  }
};

TEST_F(SupplierRenameTest, MrpSessionUsingTheSupplierRefusesTheRename) {
  // Reports an active session at level 42. The second hook accepts only Acme at that same level,
  // so the refusal depends on the level being passed from one to the other.
  core::MRPFacts().GetCurrentSession = [](double& level) {
    level = 42;
    return true;
  };
  core::MRPFacts().IsSupplierInLevel = [](const std::string& supplier, double level) {
    return supplier == "Acme" && level == 42;
  };
  std::string message;
  TSuppUtils::ValidateRename("Acme", "Fresh", message);
  EXPECT_EQ(message, "Old Supplier is in the active MRP batch");
  // Rename must refuse by itself, whether or not the caller validated first, and leave the old
  // supplier in place.
  EXPECT_FALSE(TSuppUtils::Rename("Acme", "Fresh", false));
  EXPECT_TRUE(TSuppUtils::Exists("Acme"));
  // The session is still active but does not use Wait, so the check is made per supplier. The
  // message from the earlier refusal must also be cleared.
  TSuppUtils::ValidateRename("Wait", "Fresh", message);
  EXPECT_EQ(message, "");
}

TEST_F(SupplierRenameTest, RenameWritesTheNewNameEverywhereAndOneHistoryRow) {
  auto exec = [this](const std::string& sql) { Company().Execute(sql); };
  exec("INSERT INTO PORDER (PONUM, SUPPNAME) VALUES ('P1', 'Acme')");
  exec("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME) VALUES (1, 'Acme')");
  exec("INSERT INTO SUPPITEM (ID, ASUPP, AITEM) VALUES (1, 'Acme', 'BOLT')");
  exec("INSERT INTO BANKTRANSFER (UNIID, SUPPNAME) VALUES (1, 'Acme')");
  exec("INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_SUPPLIER) VALUES (1, 'Acme')");
  // Several tables hold names of more than one kind. They get a supplier row and a second row with
  // the same name but another kind, which must keep the old name.
  exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (1, 'BOLT', 'Supplier', 'Acme')");
  exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (2, 'BOLT', 'Manufacturer', 'Acme')");
  exec("INSERT INTO GLFILE (UNIQID, REFID1, SOURCEREF) VALUES (1, 'Acme', 'PurchasingReceipts')");
  exec("INSERT INTO GLFILE (UNIQID, REFID1, SOURCEREF) VALUES (2, 'Acme', 'SalesInvoices')");
  // The two ledger rows mirror each other: in row 1 the first reference is the supplier and the
  // third a customer, in row 2 the reverse. Each reference must be judged by its own type column,
  // not by the row or the name.
  exec("INSERT INTO LEDGERTRANS (UNID, REFID1, REFTYPE1, REFID3, REFTYPE3) VALUES (1, 'Acme', 'SUPPLIER', 'Acme', 'CUSTOMER')");
  exec("INSERT INTO LEDGERTRANS (UNID, REFID1, REFTYPE1, REFID3, REFTYPE3) VALUES (2, 'Acme', 'CUSTOMER', 'Acme', 'SUPPLIER')");
  exec("INSERT INTO SUPPDOC (SUPPDOC_ID, SUPPID, DESCRIPT) VALUES (1, 'Acme', 'Price list')");
  exec("INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE) VALUES (1, 'Supplier', 'Acme')");
  exec("INSERT INTO JOBNOTES (JOBNOTSID, SOURCE, REFERENCE) VALUES (2, 'Customer', 'Acme')");

  // With true as the last argument, the trading name is also expected to become the new name.
  ASSERT_TRUE(TSuppUtils::Rename("Acme", "Acme Ltd", true));
  // Every query is written to find exactly one row. Those that still look for Acme cover the rows
  // a rename must not touch, and the last one covers the single history entry.
  for (const char* sql :
       {"SELECT COUNT(*) FROM PORDER WHERE SUPPNAME = 'Acme Ltd'", "SELECT COUNT(*) FROM SCONTACTS WHERE SUPPNAME = 'Acme Ltd'",
        "SELECT COUNT(*) FROM SUPPITEM WHERE ASUPP = 'Acme Ltd'", "SELECT COUNT(*) FROM BANKTRANSFER WHERE SUPPNAME = 'Acme Ltd'",
        "SELECT COUNT(*) FROM MRPPLAN WHERE MRPPLAN_SUPPLIER = 'Acme Ltd'",
        "SELECT COUNT(*) FROM XITEMCODES WHERE CORSNAME = 'Acme Ltd' AND XTYPE = 'Supplier'",
        "SELECT COUNT(*) FROM XITEMCODES WHERE CORSNAME = 'Acme' AND XTYPE = 'Manufacturer'",
        "SELECT COUNT(*) FROM GLFILE WHERE UNIQID = 1 AND REFID1 = 'Acme Ltd'",
        "SELECT COUNT(*) FROM GLFILE WHERE UNIQID = 2 AND REFID1 = 'Acme'",
        "SELECT COUNT(*) FROM LEDGERTRANS WHERE UNID = 1 AND REFID1 = 'Acme Ltd' AND REFID3 = 'Acme'",
        "SELECT COUNT(*) FROM LEDGERTRANS WHERE UNID = 2 AND REFID1 = 'Acme' AND REFID3 = 'Acme Ltd'",
        "SELECT COUNT(*) FROM SUPPLIER WHERE SUPPNAME = 'Acme Ltd' AND TRADINGNAME = 'Acme Ltd'",
        "SELECT COUNT(*) FROM SUPPDOC WHERE SUPPID = 'Acme Ltd'",
        "SELECT COUNT(*) FROM JOBNOTES WHERE JOBNOTSID = 1 AND REFERENCE = 'Acme Ltd'",
        "SELECT COUNT(*) FROM JOBNOTES WHERE JOBNOTSID = 2 AND REFERENCE = 'Acme'",
        "SELECT COUNT(*) FROM SUPPRENAMEHIST WHERE SUPPRENAMEHIST_OLDSUPPNAME = 'Acme' AND "
        "SUPPRENAMEHIST_NEWSUPPNAME = 'Acme Ltd' AND SUPPRENAMEHIST_TIME IS NOT NULL"})
    EXPECT_EQ(Count(sql), 1) << sql;
  EXPECT_FALSE(TSuppUtils::Exists("Acme"));
}

TEST_F(SupplierRenameTest, TermsLookups) {
  auto exec = [this](const std::string& sql) { Company().Execute(sql); };
  exec("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM, STERMS_CCARD, STERMS_BANKCODE, STERMS_PTYPE) "
       "VALUES ('Card', 0, 'F', 'T', 'VISA', 'CC')");
  exec("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('Net 30', 30, 'T')");
  exec("UPDATE SETUP SET DEFSUPPTERMS = 'Net 30', DEFSUPPTP = 'Parts'");
  exec("INSERT INTO PAYTYPES (PTYPE, METHOD) VALUES ('CC', 'CCARD')");
  // The supplier's own 14 days and end-of-month T differ from the 0 and F of its Card terms, so
  // the checks below show that the supplier row wins over the terms it names.
  exec("UPDATE SUPPLIER SET DAYS = 14, EOM = 'T', TERMSDESC = 'Card' WHERE SUPPNAME = 'Acme'");
  EXPECT_EQ(TSuppUtils::GetTermsDays("Acme"), 14);
  // This supplier was inserted without days, and the result is 0.
  EXPECT_EQ(TSuppUtils::GetTermsDays("Old"), 0);
  EXPECT_EQ(TSuppUtils::GetTermsEOM("Acme"), "T");
  EXPECT_EQ(TSuppUtils::GetTermsDesc("Acme"), "Card");
  EXPECT_TRUE(TSuppUtils::SuppTermsAreCreditCard("Card"));
  // Net 30 was inserted without a card flag, which must read as not being a card.
  EXPECT_FALSE(TSuppUtils::SuppTermsAreCreditCard("Net 30"));
  EXPECT_EQ(TSuppUtils::GetBankAcctFromSuppTerms("Card"), "VISA");
  EXPECT_EQ(TSuppUtils::GetPayTypeFromSuppTerms("Card"), "CC");
  EXPECT_EQ(TSuppUtils::GetPayTypeFirstByMethod("CCARD"), "CC");
  EXPECT_EQ(TSuppUtils::GetPayMethodFromSuppPayType("CC"), "CCARD");
  EXPECT_EQ(TSuppUtils::GetTermsDaysByTerm("Net 30"), 30);
  EXPECT_EQ(TSuppUtils::GetTermsEOMByTerm("Net 30"), "T");
  // The default lookups go through SETUP to the named terms: DEFSUPPTERMS holds Net 30, whose row
  // gives 30 days and T.
  EXPECT_EQ(TSuppUtils::GetDefaultTermsDesc(), "Net 30");
  EXPECT_EQ(TSuppUtils::GetDefaultTermsDays(), 30);
  EXPECT_EQ(TSuppUtils::GetDefaultSuppTermsEOM(), "T");
  EXPECT_EQ(TSuppUtils::GetDefaultSupplierType(), "Parts");
}

TEST_F(SupplierRenameTest, ContactsAndTheDefaultContact) {
  Company().Execute("INSERT INTO SCONTACTS (UNIQNO, SUPPNAME, CONTNAME, CPOSITION, EMAIL) VALUES (9, 'Acme', 'Ann', 'Buyer', 'a@x')");
  EXPECT_TRUE(TSuppUtils::ContactExists("Acme", "Ann"));
  EXPECT_FALSE(TSuppUtils::ContactExists("Acme", "Bob"));
  TSupplierContactInfoRec info;
  // The marker shows that a failed lookup only reports Found as false and leaves this field alone,
  // so callers must test Found before using the record.
  info.EMAIL = "kept";
  TSuppUtils::GetSupplierContact("Acme", "Bob", info);
  EXPECT_FALSE(info.Found);
  EXPECT_EQ(info.EMAIL, "kept");
  // The same record is reused, so a successful lookup has to overwrite the old values, including
  // the marker.
  TSuppUtils::GetSupplierContact("Acme", "Ann", info);
  EXPECT_TRUE(info.Found);
  EXPECT_EQ(info.UNIQNO, 9);
  EXPECT_EQ(info.CPOSITION, "Buyer");
  EXPECT_EQ(info.EMAIL, "a@x");
  // The default contact is kept by name in the supplier's CONTACT column, not by the contact's key
  // 9.
  TSuppUtils::SetDefaultContact("Acme", "Ann");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM SUPPLIER WHERE SUPPNAME = 'Acme' AND CONTACT = 'Ann'"), 1);
  // Only the code and the template are given. With nothing said about being active, the type must
  // still count as active below.
  Company().Execute("INSERT INTO POTYPES (POTYPE, POTYPES_GOODS_RECVD_TEMPLATE) VALUES ('STD', 'ppGRN')");
  EXPECT_EQ(TPOUtils::GetGoodsRecvdTemplate("STD"), "ppGRN");
  EXPECT_EQ(TPOUtils::CountOfActivePOTypes(), 1);
}

}  // namespace
