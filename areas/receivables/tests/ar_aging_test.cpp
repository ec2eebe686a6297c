// The ageing of open receivables as of a date, and the status and lateness procedures of customer payments.
#include <gtest/gtest.h>

#include "ar_fixture.h"

namespace {

class ARAgingTest : public receivables_tests::ARScreenTest {
 protected:
  // An invoice of `customer` dated `daysAgo` back, due 30 days after it.
  void Invoice(double refNo, double amount, int daysAgo, const char* customer = "ACME") {
    Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, INVDATE, DUEDATE) "
         "values (?, 'J' || cast(? as integer), 1, 'B', '', ?, 'Printed', ?, current_date - cast(? as integer), "
         "current_date - cast(? as integer) + 30)",
         {refNo, refNo, customer, amount, daysAgo, daysAgo});
  }
  void Pay(double no, double refNo, double amount, int daysAgo) {
    Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, TYPES, PAYDATE) values (?, ?, ?, 'CHQ', current_date - "
         "cast(? as integer))",
         {no, refNo, amount, daysAgo});
  }
  // "REFNO:OPEN:AGE:current/1/2/3/4" of the rows as of `asOfDaysAgo` days back.
  std::vector<std::string> Aged(const char* ageBy, int asOfDaysAgo = 0, const std::string& customer = "",
                                int max1 = 30, int max2 = 60, int max3 = 90) {
    return Column(
        "select cast(REFNO as integer) || ':' || cast(OPENAMOUNT as integer) || ':' || AGE || ':' || "
        "cast(AGEDAMT_CURRENT as integer) || '/' || cast(AGEDAMT_1 as integer) || '/' || cast(AGEDAMT_2 as integer) "
        "|| '/' || cast(AGEDAMT_3 as integer) || '/' || cast(AGEDAMT_4 as integer) from AR_AGING_DETAIL(:P1, "
        "current_date - cast(:P2 as integer), :P3, :P4, :P5, :P6) order by REFNO",
        {customer, asOfDaysAgo, std::string(ageBy), max1, max2, max3});
  }
};

TEST_F(ARAgingTest, EachOpenAmountLiesInExactlyOneBucketAsOfTheDate) {
  Exec("insert into CUST (CUSTNAME) values ('BETA')");
  Invoice(1, 100, 10);
  Invoice(2, 200, 30);
  Invoice(3, 300, 31);
  Invoice(4, 400, 75);
  Invoice(5, 500, 120);
  Invoice(6, 600, 200, "BETA");
  Invoice(7, 700, 5);  // paid in full
  Pay(1, 2, 50, 5);
  Pay(2, 7, 700, 3);
  Pay(3, 4, 400, 1);  // after an as-of date two days back
  EXPECT_EQ(Aged("I"), (std::vector<std::string>{"1:100:10:0/100/0/0/0", "2:150:30:0/150/0/0/0",
                                                 "3:300:31:0/0/300/0/0", "5:500:120:0/0/0/0/500",
                                                 "6:600:200:0/0/0/0/600"}));
  EXPECT_EQ(Aged("D"), (std::vector<std::string>{"1:100:-20:100/0/0/0/0", "2:150:0:150/0/0/0/0",
                                                 "3:300:1:0/300/0/0/0", "5:500:90:0/0/0/500/0",
                                                 "6:600:170:0/0/0/0/600"}));
  // Two days back the payment of yesterday does not count: invoice 4 is open again.
  EXPECT_EQ(Aged("D", 2), (std::vector<std::string>{"1:100:-22:100/0/0/0/0", "2:150:-2:150/0/0/0/0",
                                                    "3:300:-1:300/0/0/0/0", "4:400:43:0/0/400/0/0",
                                                    "5:500:88:0/0/0/500/0", "6:600:168:0/0/0/0/600"}));
  // Before a payment was made the invoice owes its whole amount; an invoice dated after the date is not there.
  EXPECT_EQ(Aged("I", 6), (std::vector<std::string>{"1:100:4:0/100/0/0/0", "2:200:24:0/200/0/0/0",
                                                    "3:300:25:0/300/0/0/0", "4:400:69:0/0/0/400/0",
                                                    "5:500:114:0/0/0/0/500", "6:600:194:0/0/0/0/600"}));
  // Other periods move the limits.
  EXPECT_EQ(Aged("I", 0, "ACME", 15, 45, 75), (std::vector<std::string>{"1:100:10:0/100/0/0/0", "2:150:30:0/0/150/0/0",
                                                                        "3:300:31:0/0/300/0/0", "5:500:120:0/0/0/0/500"}));
  EXPECT_EQ(Aged("I", 0, "BETA"), (std::vector<std::string>{"6:600:200:0/0/0/0/600"}));
  EXPECT_TRUE(Aged("I", 0, "NOBODY").empty());
  EXPECT_EQ(Text("select INVOICE_NO from AR_AGING_DETAIL('BETA', current_date, 'I', 30, 60, 90)"), "J6-B");
  Exec("update INVOICE set INVUNINO = 'INV6' where REFNO = 6");
  EXPECT_EQ(Text("select INVOICE_NO from AR_AGING_DETAIL('BETA', current_date, 'I', 30, 60, 90)"), "INV6");
}

// The invoice's number is its unique number without surrounding blanks, or, where that is empty or blank, its
// job number and its sub-number if it has one; blanks inside a number and characters below the blank stay.
TEST_F(ARAgingTest, TheInvoiceNumberIsTheUniqueNumberOrElseTheJobAndItsSubNumber) {
  struct TCase {
    base::Variant uniqueNo, subNo;
    const char *jobNo, *shown;
  };
  const base::Variant null;
  const TCase cases[] = {{"INV1", "B", "J1", "INV1"},      {"  INV2 ", "B", "J2", "INV2"},
                         {"", "B", "J3", "J3-B"},          {"   ", " C ", "J4", "J4-C"},
                         {null, null, "J5", "J5"},         {null, "", " J6 ", "J6"},
                         {"", "  ", "J7", "J7"},           {"A B ", "B", "J8", "A B"},
                         {"\tX ", "B", "J9", "\tX"},      {"", "\t", "J10", "J10-\t"}};
  double refNo = 0;
  for (const TCase& c : cases)
    Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, INVDATE) "
         "values (?, ?, 1, ?, ?, 'ACME', 'Printed', 10, current_date)",
         {++refNo, std::string(c.jobNo), c.subNo, c.uniqueNo});
  std::vector<std::string> shown;
  for (const TCase& c : cases) shown.push_back(std::string(c.shown));
  EXPECT_EQ(Column("select INVOICE_NO from AR_AGING_DETAIL('', current_date, 'I', 30, 60, 90) order by REFNO"), shown);
}

// Payments of invoices that are not listed (not printed, no such invoice, no invoice at all) reach no other
// invoice, in whatever order the invoice numbers and payments come.
TEST_F(ARAgingTest, PaymentsOfUnlistedInvoicesReachNoOther) {
  Invoice(10, 100, 10);
  Invoice(20, 200, 10);
  Invoice(30, 300, 10);
  Invoice(40, 400, 10);
  Exec("update INVOICE set STATUS = 'Draft' where REFNO = 20");
  Pay(1, 20, 150, 1);  // on the unprinted invoice
  Pay(2, 25, 60, 1);   // on no invoice
  Pay(3, 30, 70, 1);
  Pay(4, 30, 30, 2);
  Pay(5, 5, 90, 1);    // below the first invoice
  Pay(6, 99, 90, 1);   // beyond the last
  Exec("insert into PAYMENT (PAYMENTNO, REFNO, AMOUNT, TYPES, PAYDATE) values (7, null, 80, 'CHQ', current_date)");
  Pay(8, 40, 400, 1);  // paid in full: not listed, and its payment goes nowhere else
  EXPECT_EQ(Aged("I"), (std::vector<std::string>{"10:100:10:0/100/0/0/0", "30:200:10:0/200/0/0/0"}));
  // Two days back only the older part payment of invoice 30 counts.
  EXPECT_EQ(Aged("I", 2), (std::vector<std::string>{"10:100:8:0/100/0/0/0", "30:270:8:0/270/0/0/0",
                                                    "40:400:8:0/400/0/0/0"}));
}

// Each row carries its customer's phone and trading name, as a join of the customer to the row gives them: over
// runs of one customer, customers in turn, a customer paid in full between, one with no customer row and one
// with none named.
TEST_F(ARAgingTest, EachRowCarriesItsCustomersPhoneAndTradingName) {
  Exec("update CUST set PHONE = '555-1', TRADINGNAME = 'Acme Trading' where CUSTNAME = 'ACME'");
  Exec("insert into CUST (CUSTNAME, PHONE) values ('BETA', '555-2')");
  Exec("insert into CUST (CUSTNAME, TRADINGNAME) values ('GAMMA', 'Gamma Ltd')");
  const char* const customers[] = {"ACME", "ACME", "BETA", "GAMMA", "ACME", "BETA", "BETA", "NOBODY", "ACME", ""};
  double refNo = 0;
  for (const char* customer : customers) Invoice(++refNo, 100, 10, customer);
  Exec("update INVOICE set CUSTNAME = null where REFNO = 10");
  Pay(1, 6, 100, 1);  // BETA's first of two paid in full: the next row is BETA's again
  // The rows with the party's columns of the procedure (alias A) or of the customer joined to them (alias C).
  auto rows = [&](const std::string& party, const std::string& customer) {
    return Column("select cast(A.REFNO as integer) || ':' || coalesce(A.CUSTNAME, '-') || ':' || coalesce(" + party +
                      ".PHONE, '-') || ':' || coalesce(" + party +
                      ".TRADINGNAME, '-') from AR_AGING_DETAIL(:P1, current_date, 'I', 30, 60, 90) A" +
                      (party == "C" ? " left join CUST C on C.CUSTNAME = A.CUSTNAME" : "") + " order by A.REFNO",
                  {customer});
  };
  auto own = [&](const std::string& customer) { return rows("A", customer); };
  auto joined = [&](const std::string& customer) { return rows("C", customer); };
  EXPECT_EQ(own(""), (std::vector<std::string>{"1:ACME:555-1:Acme Trading", "2:ACME:555-1:Acme Trading",
                                               "3:BETA:555-2:-", "4:GAMMA:-:Gamma Ltd", "5:ACME:555-1:Acme Trading",
                                               "7:BETA:555-2:-", "8:NOBODY:-:-", "9:ACME:555-1:Acme Trading",
                                               "10:-:-:-"}));
  for (const char* customer : {"", "ACME", "BETA", "NOBODY"}) EXPECT_EQ(own(customer), joined(customer)) << customer;
}

TEST_F(ARAgingTest, PaymentStatusAndDaysLate) {
  struct TCase {
    const char *reversed, *reversal, *nsf, *status;
  };
  for (const TCase& c : {TCase{"T", "F", "T", "Reversed-NSF"}, TCase{"F", "T", "T", "Reversal-NSF"},
                         TCase{"T", "F", "F", "Reversed"}, TCase{"F", "T", "F", "Reversal"}, TCase{"F", "F", "T", ""},
                         TCase{"F", "F", "F", ""}})
    EXPECT_EQ(Text("select CUST_PMT_STATUS from SP_CUST_PAYMENT_STATUS(:P1, :P2, :P3)",
                   {std::string(c.reversed), std::string(c.reversal), std::string(c.nsf)}),
              c.status)
        << c.reversed << c.reversal << c.nsf;
  for (auto [paidAfterDue, late] : {std::pair{5, 5}, {0, 0}, {-3, 0}})
    EXPECT_EQ(Number("select DAYS_LATE from SP_CALC_DAYS_LATE(current_date, current_date + cast(:P1 as integer))",
                     {paidAfterDue}),
              late);
  EXPECT_EQ(Number("select DAYS_LATE from SP_CALC_DAYS_LATE(null, current_date)"), 0);
}

}  // namespace
