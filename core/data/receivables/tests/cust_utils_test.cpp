// The customer readers of the areas below receivables.
#include "core/data/receivables/cust_utils.h"

#include <gtest/gtest.h>

#include <tuple>

#include "core/data/modules/program_state.h"
#include "core/data/tests/codes_fixture.h"
#include "testing/ui/ui_script.h"

namespace {

// Adds no setup of its own: the test below inserts each discount row it relies on through the Exec
// helper of CodesTest.
class CustUtilsTest : public core_tests::CodesTest {};

// The lookup falls through three levels: the customer's own discount, the discount of the customer
// type, then 0. A CUSTDISC row whose DISC is NULL counts as no discount, so the search goes on to
// the type instead of stopping at 0.
TEST_F(CustUtilsTest, TheCustomersDiscountElseItsTypesElseNone) {
  Exec("INSERT INTO CUSTDISC (CUSTNAME, DISC) VALUES ('ACME', 7.5)");
  Exec("INSERT INTO CUSTDISC (CUSTNAME, DISC) VALUES ('BLANK', NULL)");
  Exec("INSERT INTO CUSTTYPEDISC (CUSTTYPE, DISC) VALUES ('TRADE', 4)");
  struct Case {
    const char *customer, *type;
    double disc;
  };
  // BLANK has a customer row without a value, so its 4 proves that NULL falls through to TRADE. An
  // unknown type and an empty type both end at 0.
  const Case cases[] = {
      {"ACME", "TRADE", 7.5}, {"OTHER", "TRADE", 4}, {"BLANK", "TRADE", 4}, {"OTHER", "RETAIL", 0}, {"OTHER", "", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(core::TCustUtils::GetDiscountFromCustOrType(c.customer, c.type), c.disc) << c.customer << c.type;
}

}  // namespace

namespace {

using core::TCustUtils;

// Sets up two job types in different class groups and swaps the credit window for a recorder, so a
// test can check both the result of a credit check and which windows it would have shown.
class CustCreditTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders')");
    Exec("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MAKE', 'Make Jobs')");
    // Each call is kept as customer and mode, for example "ACME:4", in the order the checks make
    // them.
    TCustUtils::SetCreditStatusProc([this](const std::string& customer, unsigned char mode) {
      Shown.push_back(customer + ":" + std::to_string(mode));
    });
  }
  void TearDown() override {
    // The callback captures this fixture and is registered through a static method, so it outlives
    // the test unless it is removed here. A later credit check would otherwise write to a Shown
    // that has been destroyed.
    TCustUtils::SetCreditStatusProc(nullptr);
    CodesTest::TearDown();
  }
  // The defaults give a customer whose limit is checked and who has no block or warning flag. The
  // flags are stored as the texts 'T' and 'F'.
  void AddCustomer(const std::string& name, double limit, const std::string& check = "T",
                   const std::string& blockSO = "F", const std::string& warn = "F",
                   const std::string& blockPick = "F") {
    Exec(
        "INSERT INTO CUST (CUSTNAME, CREDITLIMIT, CHECK_CREDIT_LIMIT, BLOCK_SO, WARN_SO, BLOCK_PICK) VALUES (?, ?, ?, "
        "?, ?, ?)",
        {name, limit, check, blockSO, warn, blockPick});
  }
  // An order line of the customer: qty ordered and invoiced at a price, with its tax.
  void AddOrderLine(const std::string& job, const std::string& type, const std::string& status, const std::string& cust,
                    double qty, double invoiced, double price, double tax) {
    // The order row is written with its first line only, so one order can take several lines. On
    // later calls for the same job the type, status and customer arguments have no effect.
    if (Scalar("SELECT JOBNO FROM JOBS WHERE JOBNO = :P1", {job}).IsNull())
      Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS, CUSTNAME) VALUES (?, ?, ?, ?)", {job, type, status, cust});
    // The line number comes from the database generator, so lines of different orders never
    // collide.
    Exec(
        "INSERT INTO JOBDETL (JOBDETNO, JOBNO, QTY, INVOICEQTY, UNITPRCE, TAX) VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, ?, "
        "?, ?)",
        {job, qty, invoiced, price, tax});
  }
  std::vector<std::string> Shown;
};

// Open orders, unpaid invoices and open deposits are each checked alone before the available
// credit that combines them. Every excluded row has an amount that would visibly change its total
// if it were counted.
TEST_F(CustCreditTest, ReceivablesTotalsOfTheDatabase) {
  AddCustomer("ACME", 1000);
  AddOrderLine("J1", "SO", "Open", "ACME", 10, 4, 5, 10);   // 6 x 5 + 6/10 of 10 = 36
  AddOrderLine("J1", "SO", "Open", "ACME", 0, 0, 5, 3);     // nothing ordered: nothing open
  AddOrderLine("J2", "SO", "Closed", "ACME", 10, 0, 5, 0);  // a closed order does not count
  AddOrderLine("J3", "MAKE", "Open", "ACME", 10, 0, 5, 0);  // nor a make job
  AddOrderLine("J4", "SO", "Open", "OTHER", 10, 0, 5, 0);   // nor another customer's order
  Exec(
      "INSERT INTO INVOICE (REFNO, JOBNO, SERNO, CUSTNAME, STATUS, AMOUNT) VALUES (1, 'J1', 1, 'ACME', 'Printed', "
      "100)");
  Exec(
      "INSERT INTO INVOICE (REFNO, JOBNO, SERNO, CUSTNAME, STATUS, AMOUNT) VALUES (2, 'J1', 2, 'ACME', 'Credited', "
      "-20)");
  Exec("INSERT INTO INVOICE (REFNO, JOBNO, SERNO, CUSTNAME, AMOUNT) VALUES (3, 'J1', 3, 'ACME', 500)");  // not printed
  // Brings invoice 1 down from 100 to 70; the credited invoice of -20 then leaves 50 unpaid.
  Exec("INSERT INTO PAYMENT (PAYMENTNO, REFNO, AMOUNT) VALUES (1, 1, 30)");
  // Open is what was neither applied nor returned: 50 - 10 - 5 = 35.
  Exec(
      "INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT) VALUES (1, 'ACME', 50, "
      "10, 5)");
  // A reversed deposit adds nothing; counted, it would lift the open total from 35 to 105.
  Exec("INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITAMOUNT, CUDP_REVERSED) VALUES (2, 'ACME', 70, 'T')");

  EXPECT_DOUBLE_EQ(TCustUtils::GetOpenSOTotal("ACME"), 36);
  EXPECT_DOUBLE_EQ(TCustUtils::GetUnpaidInvoicesTotal("ACME"), 50);  // 100 - 30 - 20
  EXPECT_DOUBLE_EQ(TCustUtils::GetOpenDepositsTotal("ACME"), 35);
  // Deposits raise the credit while orders and invoices lower it, which gives 949 here.
  EXPECT_DOUBLE_EQ(TCustUtils::GetAvailableCredit("ACME"), 1000 - 36 - 50 + 35);
  // A customer without a CUST row gets 0, not an error.
  EXPECT_DOUBLE_EQ(TCustUtils::GetAvailableCredit("NOBODY"), 0);
}

// The customer meets three conditions at once: blocked for sales orders, over the limit and
// flagged for a warning. The calls switch off the stronger checks one by one to show which is
// reported next, with a single window each time.
TEST_F(CustCreditTest, SalesOrderBlockComesFirstAndShowsOneWindow) {
  AddCustomer("ACME", 10, "T", "T", "T");
  AddOrderLine("J1", "SO", "Open", "ACME", 1, 0, 100, 0);  // 90 over the limit
  EXPECT_EQ(TCustUtils::CheckCustomerCredit("ACME", 1, true, true, true, false), core::ccrSOBlocked);
  EXPECT_EQ(Shown, std::vector<std::string>{"ACME:4"});
  Shown.clear();
  // The customer is still flagged BLOCK_SO, but the third argument switches that check off, so the
  // exceeded limit is reported.
  EXPECT_EQ(TCustUtils::CheckCustomerCredit("ACME", 1, false, true, true, false), core::ccrOverLimit);
  EXPECT_EQ(Shown, std::vector<std::string>{"ACME:1"});
  Shown.clear();
  // With the fifth argument off as well, the limit is not looked at and only the WARN_SO flag is
  // left.
  EXPECT_EQ(TCustUtils::CheckCustomerCredit("ACME", 1, false, true, false, false), core::ccrWarning);
  EXPECT_EQ(Shown, std::vector<std::string>{"ACME:2"});
}

TEST_F(CustCreditTest, CreditLimitCases) {
  AddCustomer("OVER", 10);
  AddOrderLine("J1", "SO", "Open", "OVER", 1, 0, 100, 0);
  // An open order of 100 against a limit of 100 leaves exactly 0, which still passes; only a
  // balance beyond the limit fails.
  AddCustomer("EXACT", 100);
  AddOrderLine("J2", "SO", "Open", "EXACT", 1, 0, 100, 0);
  // The customer's own 'F' wins over the configuration: 90 over the limit, yet passed even with
  // config 2.
  AddCustomer("UNCHECKED", 10, "F");
  AddOrderLine("J3", "SO", "Open", "UNCHECKED", 1, 0, 100, 0);
  struct Case {
    const char* customer;
    int config;
    int result;
  };
  // Config 0 turns the limit check off, while 1 and 2 both enforce it. A customer that does not
  // exist passes.
  const Case cases[] = {
      {"OVER", 0, core::ccrPassed},  {"OVER", 1, core::ccrOverLimit},   {"OVER", 2, core::ccrOverLimit},
      {"EXACT", 1, core::ccrPassed}, {"UNCHECKED", 2, core::ccrPassed}, {"NOBODY", 1, core::ccrPassed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(TCustUtils::CheckCustomerCredit(c.customer, c.config, true, true, true, true), c.result)
        << c.customer << " " << c.config;
  // Two of the six cases fail, and they alone show a window; a passed check is silent.
  EXPECT_EQ(Shown, (std::vector<std::string>{"OVER:1", "OVER:1"}));
}

TEST_F(CustCreditTest, PickBlockAloneAndTheSOEntryWarning) {
  // A limit of 0 would be no obstacle here because limit checking is off, so BLOCK_PICK is the one
  // flag that can have an effect.
  AddCustomer("ACME", 0, "F", "F", "F", "T");
  // The pick block is ignored unless the last argument asks for it, so order entry still passes
  // for this customer.
  EXPECT_EQ(TCustUtils::CheckCustomerCredit("ACME", 1, true, true, true, false), core::ccrPassed);
  EXPECT_EQ(TCustUtils::CheckCustomerCredit("ACME", 1, false, false, false, true), core::ccrPickBlocked);
  EXPECT_EQ(Shown, std::vector<std::string>{"ACME:3"});

  // Stands in for the user and answers the dialogs. The answer has to be queued before the call
  // that opens the dialog, and none is queued for the first call because it must show nothing.
  testing_support::TScriptedDialogs dialogs;
  TCustUtils::ShowSOEntryBlocked("INSERT", false, true);  // nothing, whatever the limit
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "New lines cannot be added to this Sales Order.", ui::mrOk);
  TCustUtils::ShowSOEntryBlocked("INSERT", true, false);
  // A count of one also proves that the first call stayed silent. ASSERT stops the test here,
  // since the next lines index the list.
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_EQ(dialogs.Shown()[0].Text,
            "New lines cannot be added to this Sales Order.\nSales Order entry is blocked for this customer.");
  EXPECT_EQ(dialogs.Shown()[0].Buttons, ui::mbOK);
}

class CustFactsTest : public core_tests::CodesTest {};

// The codes are 0 for Active, 1 for Non-Active, 2 for an empty or other text such as On Hold, and
// 3 when there is no such customer.
TEST_F(CustFactsTest, StatusByCustomer) {
  Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS) VALUES ('A', 'Active')");
  Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS) VALUES ('N', 'Non-Active')");
  Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS) VALUES ('B', '')");
  Exec("INSERT INTO CUST (CUSTNAME, CUSTSTATUS) VALUES ('O', 'On Hold')");
  const std::pair<const char*, int> cases[] = {{"A", 0}, {"N", 1}, {"B", 2}, {"O", 2}, {"UNKNOWN", 3}};
  for (const auto& [name, status] : cases) EXPECT_EQ(TCustUtils::GetCustStatus(name), status) << name;
}

// What is left of a deposit is rounded to cents before it counts as open: 10.004 - 10 leaves
// 0.004, which rounds to 0, so J1 has nothing open.
TEST_F(CustFactsTest, OpenDepositsRoundToCents) {
  Exec(
      "INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME, JOBNO, DEPOSITAMOUNT, APPLIEDAMOUNT, RETURNAMOUNT) "
      "VALUES (1, 'ACME', 'J1', 10.004, 10, 0)");
  Exec(
      "INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME, JOBNO, DEPOSITAMOUNT, CUDP_REVERSED) VALUES (2, 'ACME', 'J2', 10, "
      "'T')");
  // The applied and returned amounts are left NULL and count as zero, so the whole 10 is open.
  Exec("INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME, JOBNO, DEPOSITAMOUNT) VALUES (3, 'ACME', 'J3', 10)");
  EXPECT_FALSE(TCustUtils::SOHasOpenDeposits("J1"));
  EXPECT_FALSE(TCustUtils::SOHasOpenDeposits("J2"));
  EXPECT_TRUE(TCustUtils::SOHasOpenDeposits("J3"));
  // J3 still has 10 open, but that deposit names an order and so is not unassigned.
  EXPECT_FALSE(TCustUtils::CustHasOpenUnassignedDeposits("ACME"));
  Exec("INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME, DEPOSITAMOUNT) VALUES (4, 'ACME', 1)");
  EXPECT_TRUE(TCustUtils::CustHasOpenUnassignedDeposits("ACME"));
}

// The account lookup returns the fees account for "F" and the main account for the other types
// tried. The movement then adds up unposted money in and out of one bank account from five
// sources.
TEST_F(CustFactsTest, BankAccountFactsAndUnpostedMovement) {
  Exec("INSERT INTO BANKACCS (BANKCODE, GLACCOUNT, GLACCT_FEES) VALUES ('BANK', '1000', '6000')");
  EXPECT_EQ(TCustUtils::GetBankAcctGLAccount("BANK", "F"), "6000");
  EXPECT_EQ(TCustUtils::GetBankAcctGLAccount("BANK", "X"), "1000");
  EXPECT_EQ(TCustUtils::GetBankAcctGLAccount("BANK", "A' or 1=1 --"), "1000");
  Exec("INSERT INTO BANKTRANSFER (UNIID, BANKCODE, AMOUNT, ISDEPOSIT) VALUES (1, 'BANK', 100, 'T')");
  // Already posted, so its 900 must stay out of the movement.
  Exec("INSERT INTO BANKTRANSFER (UNIID, BANKCODE, AMOUNT, ISDEPOSIT, POSTED) VALUES (2, 'BANK', 900, 'T', 'T')");
  Exec("INSERT INTO BANKTRANSFER (UNIID, BANKCODE, AMOUNT, ISDEPOSIT) VALUES (3, 'BANK', 10, 'F')");
  Exec("INSERT INTO CUSTDEPOSIT (UNIID, CUSTNAME, BANKCODE, DEPOSITAMOUNT) VALUES (1, 'ACME', 'BANK', 20)");
  Exec("INSERT INTO PAYMENT (PAYMENTNO, BANKCODE, AMOUNT, TYPES) VALUES (1, 'BANK', 30, 'Cheque')");
  // A discount settles an invoice without bringing money into the bank, so its 5 is left out.
  Exec("INSERT INTO PAYMENT (PAYMENTNO, BANKCODE, AMOUNT, TYPES) VALUES (2, 'BANK', 5, 'Discount')");
  // The bank code is on the header and the amount on the detail row, so the 7 reaches this bank
  // only through the transaction number.
  Exec("INSERT INTO CCARD_EXP_HDR (CCEH_TRANNO, CCEH_BANKCODE) VALUES (1, 'BANK')");
  Exec("INSERT INTO CCARD_EXP_DTL (CCED_UNIQNO, CCED_TRANNO, CCED_AMOUNT) VALUES (1, 1, 7)");
  Exec("INSERT INTO EXPENSEPAID (EXPENSENO, BANKCODE, TOTAL, PDDATE, PAID) VALUES (1, 'BANK', 3, '2025-01-01', 'T')");
  Exec("INSERT INTO EXPENSEPAID (EXPENSENO, BANKCODE, TOTAL, PAID) VALUES (2, 'BANK', 300, 'T')");  // no date: not paid out
  // Money in is 150 and money out 20, so the movement is 130.
  EXPECT_DOUBLE_EQ(TCustUtils::GetUnpostedBankMovement("BANK"), (100 + 20 + 30) - (7 + 10 + 3));
}

// Fixes the current user at 7, because a rename records who did it, and sets up two customers
// where BRANCH is billed to ACME.
class CustRenameTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    core::SetCurrentUserNumSource([] { return 7.0; });
    Exec("INSERT INTO CUST (CUSTNAME, CUSTID) VALUES ('ACME', 'C-1')");
    Exec("INSERT INTO CUST (CUSTNAME, BILLINGCUST) VALUES ('BRANCH', 'ACME')");
  }
  void TearDown() override {
    // The user source is global, so it is reset to keep user 7 out of later tests.
    core::SetCurrentUserNumSource(nullptr);
    CodesTest::TearDown();
  }
};

// The new name is checked before the old one, and an exact match before one that differs in case.
// An empty message means the rename is allowed, and surrounding spaces are ignored, so " NEW "
// passes while two blanks count as no name.
TEST_F(CustRenameTest, RefusalsInTheirOrder) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"ACME", "  ", "New Customer required"},
      {"ACME", "BRANCH", "A Customer already exists with that name"},
      {"ACME", "branch", "A Customer already exists with that name (but the case is slightly different)"},
      {"", "NEW", "Old Customer required"},
      {"GONE", "NEW", "Old Customer does not exist"},
      {"ACME", " NEW ", ""},
  };
  for (const auto& [oldName, newName, message] : cases)
    EXPECT_EQ(TCustUtils::ValidateRename(oldName, newName), message) << oldName << "->" << newName;
  // Rename applies the same checks itself: "Branch" clashes with BRANCH, so it returns false and
  // changes nothing.
  EXPECT_FALSE(TCustUtils::Rename("ACME", "Branch", false));
  // Finds the row by CUSTID, which works whatever the name has become.
  EXPECT_EQ(Text("SELECT CUSTNAME FROM CUST WHERE CUSTID = 'C-1'"), "ACME");
}

TEST_F(CustRenameTest, RenamesEverywhereAndRecordsIt) {
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME) VALUES (1, 'ACME', 'Dock')");
  Exec("INSERT INTO JOBS (JOBNO, CUSTNAME, SCUSTNAME) VALUES ('J1', 'ACME', 'ACME')");
  Exec("INSERT INTO INVOICE (REFNO, JOBNO, CUSTNAME) VALUES (1, 'J1', 'ACME')");
  Exec("INSERT INTO ASSET (ASSETID, CUSTOMER) VALUES ('A1', 'ACME')");
  // REFID1 holds customers and suppliers alike and SOURCEREF tells them apart, so only the sales
  // row may follow the rename. The two XITEMCODES rows make the same point with XTYPE.
  Exec("INSERT INTO GLFILE (UNIQID, REFID1, SOURCEREF) VALUES (1, 'ACME', 'SalesInvoices')");
  Exec("INSERT INTO GLFILE (UNIQID, REFID1, SOURCEREF) VALUES (2, 'ACME', 'PurchasingInvoices')");
  Exec("INSERT INTO XITEMCODES (UNUM, CORSNAME, XTYPE) VALUES (1, 'ACME', 'Customer')");
  Exec("INSERT INTO XITEMCODES (UNUM, CORSNAME, XTYPE) VALUES (2, 'ACME', 'Supplier')");

  // The new name is given with spaces around it and must be stored without them everywhere.
  ASSERT_TRUE(TCustUtils::Rename("ACME", " ACME Ltd ", true));
  EXPECT_EQ(Text("SELECT CUSTNAME || TRADINGNAME FROM CUST WHERE CUSTID = 'C-1'"), "ACME LtdACME Ltd");
  EXPECT_EQ(Text("SELECT BILLINGCUST FROM CUST WHERE CUSTNAME = 'BRANCH'"), "ACME Ltd");
  // The delivery address was inserted without a CUSTID; after the rename it carries the customer's
  // C-1 as well as the new name.
  EXPECT_EQ(Text("SELECT CUSTNAME || '/' || CUSTID FROM CUSTDEL"), "ACME Ltd/C-1");
  EXPECT_EQ(Text("SELECT CUSTNAME || SCUSTNAME FROM JOBS"), "ACME LtdACME Ltd");
  EXPECT_EQ(Text("SELECT CUSTNAME FROM INVOICE"), "ACME Ltd");
  EXPECT_EQ(Text("SELECT CUSTOMER FROM ASSET"), "ACME Ltd");
  EXPECT_EQ(Text("SELECT REFID1 FROM GLFILE WHERE UNIQID = 1"), "ACME Ltd");
  EXPECT_EQ(Text("SELECT REFID1 FROM GLFILE WHERE UNIQID = 2"), "ACME");
  EXPECT_EQ(Text("SELECT CORSNAME FROM XITEMCODES WHERE UNUM = 2"), "ACME");
  EXPECT_EQ(Text("SELECT CUSTRENAMEHIST_OLDCUSTNAME || '>' || CUSTRENAMEHIST_NEWCUSTNAME FROM CUSTRENAMEHIST"),
            "ACME>ACME Ltd");
  EXPECT_EQ(CodesTest::Number("SELECT CUSTRENAMEHIST_USERNUM FROM CUSTRENAMEHIST"), 7);
}

}  // namespace
