/*
 * Drives the customer-name merge form against a test database in which names differing in letter
 * case alone can coexist. Where a test has duplicates, the expected dialogs and a modal handler
 * are registered before Run is called, since Run itself brings up the alert and the form. The
 * handler plays the user: it ticks Keep and clicks Merge or Abort while the form is open. What Run
 * returns and what the tables hold afterwards is then checked.
 */
#include "apps/bruldbupd/cust_name_cleanup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/exception.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

using dbupd::TfrmCustNameCleaup;

class CustNameCleanup : public testing_support::DbTest {
 protected:
  // A database from before the update that makes customer names unique in any letter case.
  void SetUp() override {
    // The index comes with the base set-up, so it can be dropped only afterwards. With it in
    // place, inserting ACME after Acme would fail.
    DbTest::SetUp();
    Company().ExecuteImmediate("DROP INDEX IX_CUST_CUSTNAME_UPPER");
  }
  void Customer(const std::string& name, const std::string& id = {}) {
    Company().Execute("INSERT INTO CUST (CUSTNAME, CUSTID) VALUES (?, ?)", {name, id});
  }
  // Reads the first field of the first row, so the SQL has to yield a row even when nothing
  // matches, as COUNT(*) does.
  int Count(const std::string& sql) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL = sql;
    q.Open();
    return q.Fields(0).AsInteger();
  }
  // Ticks Keep on the named rows, then merges.
  static void KeepAndMerge(TfrmCustNameCleaup& f, const std::vector<std::string>& kept) {
    for (const std::string& name : kept) {
      // A failed ASSERT returns from this helper only, before the click: the calling handler goes
      // on with Merge not pressed.
      ASSERT_TRUE(f.memCustomers.Locate("CUSTNAME", base::Variant(name)));
      f.memCustomers.Edit();
      f.memCustomers.FieldByName("KEEP").SetAsString("T");
    }
    f.btnMerge->Click();
  }
  static constexpr const char* kAlert = "Update Alert: Duplicate Customer records found";
};

TEST_F(CustNameCleanup, WithoutDuplicatesNothingIsShown) {
  Customer("Acme");
  Customer("Bolt Works");
  testing_support::TScriptedDialogs dialogs;
  // No dialog or form is scripted, so Run has to report success by itself. A null database is an
  // exception, not a false result.
  EXPECT_TRUE(TfrmCustNameCleaup::Run(&Company()));
  EXPECT_TRUE(dialogs.Shown().empty());
  EXPECT_THROW(TfrmCustNameCleaup::Run(nullptr), base::Exception);
}

TEST_F(CustNameCleanup, TheKeptCustomerTakesWhatCanMoveAndTheRestGoes) {
  Customer("Acme", "A-OLD");
  Customer("ACME", "A-KEPT");
  // Some rows pair a customer reference with a foreign one of the same text. GLFILE is told apart
  // by SOURCEREF, XITEMCODES by XTYPE, and LEDGERTRANS per reference: REFID1 is a CUSTOMER and
  // moves, while REFID3 in the same row is a SUPPLIER and stays Acme.
  const std::vector<std::string> rows = {
      "INSERT INTO CCONTACTS (UNIQNO, CUSTNAME) VALUES (1, 'Acme')",
      "INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, CUSTID) VALUES (1, 'Acme', 'Works', 'A-OLD')",
      "INSERT INTO CUSTDOC (CUSTDOC_ID, CUSTID) VALUES (1, 'Acme')",
      "INSERT INTO JOBS (JOBNO, CUSTNAME, SCUSTNAME, CUSTDELNAME) VALUES ('S1', 'Acme', 'Acme', 'Acme')",
      "INSERT INTO JOBS (JOBNO, CUSTNAME) VALUES ('S2', 'aCME')",  // another spelling is not this customer's
      "INSERT INTO JOBDETL (JOBDETNO, JOBNO, BILLCUST) VALUES (1, 'S1', 'Acme')",
      "INSERT INTO SHIPMASTER (UNIID, CUSTDELNAME) VALUES (1, 'Acme')",
      "INSERT INTO INVOICE (REFNO, JOBNO, CUSTNAME, SCUSTNAME) VALUES (1, 'S1', 'Acme', 'Acme')",
      "INSERT INTO PAYMASTER (PAYMASTNO, CUSTOMER) VALUES (1, 'Acme')",
      "INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME) VALUES (1, 'Acme')",
      "INSERT INTO GLFILE (UNIQID, REFID1, SOURCEREF) VALUES (1, 'Acme', 'SalesInvoices')",
      "INSERT INTO GLFILE (UNIQID, REFID1, SOURCEREF) VALUES (2, 'Acme', 'PurchasingInvoices')",
      "INSERT INTO LEDGERTRANS (UNID, REFID1, REFTYPE1, REFID3, REFTYPE3) VALUES (1, 'Acme', 'CUSTOMER', 'Acme', 'SUPPLIER')",
      "INSERT INTO ASSET (ASSETID, CUSTOMER) VALUES ('AS1', 'Acme')",
      "INSERT INTO CUSTCONT (CUSTCONTUNINO, CUST) VALUES (1, 'Acme')",
      "INSERT INTO CUSTITEM (ID, ACUST, AITEM) VALUES (1, 'Acme', 'BOLT')",
      "INSERT INTO CUSTDESC (ID, ACUST) VALUES (1, 'Acme')",
      "INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (1, 'BOLT', 'Customer', 'Acme')",
      "INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (2, 'BOLT', 'Supplier', 'Acme')",
      "INSERT INTO CUSTDISC (CUSTNAME, DISC) VALUES ('Acme', 5)",
      "INSERT INTO CUSTUDF (UNIID, CUSTNAME) VALUES (1, 'Acme')",
      "INSERT INTO TEMPBALANCE (CUSTNAME, BALANCE) VALUES ('Acme', 10)",
  };
  for (const std::string& sql : rows) Company().Execute(sql);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, kAlert, ui::mrOk);
  testing_support::TModalScript modals;
  std::vector<std::string> listed;
  modals.On<TfrmCustNameCleaup>([&](TfrmCustNameCleaup& f) {
    for (f.memCustomers.First(); !f.memCustomers.Eof(); f.memCustomers.Next())
      listed.push_back(f.memCustomers.FieldByName("CUSTNAME").AsString() + " so " +
                       f.memCustomers.FieldByName("SOCOUNT").AsString() + " xref " +
                       f.memCustomers.FieldByName("ITEMXREFCOUNT").AsString());
    KeepAndMerge(f, {"ACME"});
  });
  EXPECT_TRUE(TfrmCustNameCleaup::Run(&Company()));
  // Acme counts one order, S1, as S2 is spelled aCME, and one cross reference, as the Supplier row
  // is left out. ACME has none yet because the list is read before the merge.
  EXPECT_EQ(listed, (std::vector<std::string>{"ACME so 0 xref 0", "Acme so 1 xref 1"}));
  // Each query must give exactly 1, including those proving that a row was left alone.
  for (const char* moved : {
           "SELECT COUNT(*) FROM CCONTACTS WHERE CUSTNAME = 'ACME'",
           "SELECT COUNT(*) FROM CUSTDEL WHERE CUSTNAME = 'ACME' AND CUSTID = 'A-KEPT'",
           "SELECT COUNT(*) FROM CUSTDOC WHERE CUSTID = 'ACME'",
           "SELECT COUNT(*) FROM JOBS WHERE CUSTNAME = 'ACME' AND SCUSTNAME = 'ACME' AND CUSTDELNAME = 'ACME'",
           "SELECT COUNT(*) FROM JOBS WHERE JOBNO = 'S2' AND CUSTNAME = 'aCME'",
           "SELECT COUNT(*) FROM JOBDETL WHERE BILLCUST = 'ACME'",
           "SELECT COUNT(*) FROM SHIPMASTER WHERE CUSTDELNAME = 'ACME'",
           "SELECT COUNT(*) FROM INVOICE WHERE CUSTNAME = 'ACME' AND SCUSTNAME = 'ACME'",
           "SELECT COUNT(*) FROM PAYMASTER WHERE CUSTOMER = 'ACME'",
           "SELECT COUNT(*) FROM CUSTDEPOSIT WHERE CUSTNAME = 'ACME'",
           "SELECT COUNT(*) FROM GLFILE WHERE UNIQID = 1 AND REFID1 = 'ACME'",
           "SELECT COUNT(*) FROM GLFILE WHERE UNIQID = 2 AND REFID1 = 'Acme'",
           "SELECT COUNT(*) FROM LEDGERTRANS WHERE REFID1 = 'ACME' AND REFID3 = 'Acme'",
           "SELECT COUNT(*) FROM ASSET WHERE CUSTOMER = 'ACME'",
           "SELECT COUNT(*) FROM XITEMCODES WHERE UNUM = 2 AND CORSNAME = 'Acme'",
           "SELECT COUNT(*) FROM CUST",
       })
    EXPECT_EQ(Count(moved), 1) << moved;
  // Where a query has no filter, a zero shows that the row was deleted and not renamed to ACME.
  for (const char* gone : {"SELECT COUNT(*) FROM CUSTCONT", "SELECT COUNT(*) FROM CUSTITEM",
                           "SELECT COUNT(*) FROM CUSTDESC", "SELECT COUNT(*) FROM XITEMCODES WHERE XTYPE = 'Customer'",
                           "SELECT COUNT(*) FROM CUSTDISC", "SELECT COUNT(*) FROM CUSTUDF",
                           "SELECT COUNT(*) FROM TEMPBALANCE", "SELECT COUNT(*) FROM CUST WHERE CUSTNAME = 'Acme'"})
    EXPECT_EQ(Count(gone), 0) << gone;
}

TEST_F(CustNameCleanup, EachGroupMustKeepExactlyOneAndAGroupOfThreeMergesIntoItsOne) {
  for (const char* name : {"A&B", "a&b", "Zed", "ZED", "zed"}) Customer(name);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, kAlert, ui::mrOk);
  // The ampersand is doubled because a single one marks a shortcut key in captions. Neither group
  // has a tick at this point, yet one message is expected: checking stops at the first group that
  // fails.
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "You must select one record for each Customer duplicate to keep.  Customer \"A&&B\" has no records "
                 "selected.",
                 ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "You must select only one record for each Customer duplicate to keep.  Customer \"ZED\" has too "
                 "many records selected.",
                 ui::mrOk);
  testing_support::TModalScript modals;
  modals.On<TfrmCustNameCleaup>([&](TfrmCustNameCleaup& f) {
    f.btnMerge->Click();  // nothing kept
    // a&b is now a valid choice, but Zed and zed are two ticks in one group. All five customers
    // must survive, so a valid group is not merged while another one fails.
    KeepAndMerge(f, {"a&b", "Zed", "zed"});
    EXPECT_EQ(f.memCustomers.RecordCount(), 5);
    EXPECT_EQ(Count("SELECT COUNT(*) FROM CUST"), 5);
    ASSERT_TRUE(f.memCustomers.Locate("CUSTNAME", base::Variant(std::string("zed"))));
    f.memCustomers.Edit();
    // Clearing zed leaves one tick per group; those for a&b and Zed are still set from the
    // previous attempt.
    f.memCustomers.FieldByName("KEEP").SetAsString("F");
    f.btnMerge->Click();
  });
  EXPECT_TRUE(TfrmCustNameCleaup::Run(&Company()));
  EXPECT_EQ(dialogs.Shown().size(), 3u);
  // Five customers less A&B, ZED and zed leaves two.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CUST"), 2);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM CUST WHERE CUSTNAME IN ('a&b', 'Zed')"), 2);
}

TEST_F(CustNameCleanup, AFailedMergeShowsWhyKeepsTheScreenAndAbortingFailsTheUpdate) {
  Customer("Acme");
  Customer("ACME");
  // The trigger names this exception, so the exception must exist first. Together they make the
  // delete from CUST fail, which breaks the merge from inside the database.
  Company().ExecuteImmediate("CREATE EXCEPTION E_KEEP_CUST 'customer kept'");
  Company().ExecuteImmediate("CREATE TRIGGER T_KEEP_CUST FOR CUST BEFORE DELETE AS BEGIN EXCEPTION E_KEEP_CUST; END");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, kAlert, ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtError, "TfrmCustNameCleaup error: Error while merging records.", ui::mrOk);
  testing_support::TModalScript modals;
  modals.On<TfrmCustNameCleaup>([&](TfrmCustNameCleaup& f) {
    KeepAndMerge(f, {"ACME"});
    // The failure neither closes the form nor empties the list, so the user can still choose.
    // Abort then ends it and Run returns false.
    EXPECT_FALSE(f.Result);
    EXPECT_EQ(f.memCustomers.RecordCount(), 2);
    f.btnAbort->Click();
  });
  EXPECT_FALSE(TfrmCustNameCleaup::Run(&Company()));
  // ASSERT rather than EXPECT because element 1 is read next: element 0 is the alert, element 1
  // the merge error, which must carry the database's own message.
  ASSERT_EQ(dialogs.Shown().size(), 2u);
  EXPECT_NE(dialogs.Shown()[1].Text.find("customer kept"), std::string::npos) << dialogs.Shown()[1].Text;
}

}  // namespace
