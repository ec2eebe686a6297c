// The ageing of open supplier invoices as of a date: live payments up to that date count, voided and later ones
// do not, and each open amount lies in one bucket.
#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"

namespace {

class APAgingTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    Exec("insert into SUPPLIER (SUPPNAME, TRADINGNAME, PHONE) values ('Acme', 'Acme Supplies', '555-1')");
    Exec("insert into SUPPLIER (SUPPNAME) values ('Beta')");
  }
  // An invoice dated `daysAgo` back (in the afternoon), due 30 days after it.
  void Invoice(double no, const char* supplier, double total, int daysAgo) {
    Exec("insert into EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, DUEDATE, TOTAL, APPROAMT, AMOUNTPAID) "
         "values (?, ?, 'S' || cast(? as integer), dateadd(15 hour to cast(current_date - cast(? as integer) as "
         "timestamp)), cast(current_date - cast(? as integer) + 30 as timestamp), ?, ?, 0)",
         {no, supplier, no, daysAgo, daysAgo, total, total});
  }
  void Pay(double no, double invoice, double amount, double discount, int daysAgo, const char* reversed = "F") {
    Exec("insert into EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, TOTAL, PDISCOUNT, PDDATE) values (?, ?, "
         "'T', ?, ?, ?, dateadd(16 hour to cast(current_date - cast(? as integer) as timestamp)))",
         {no, invoice, reversed, amount, discount, daysAgo});
  }
  std::vector<std::string> Aged(const char* ageBy, int asOfDaysAgo = 0, const std::string& supplier = "") {
    db::TQuery q;
    q.SQL =
        "select cast(EXPENSENO as integer) || ':' || cast(OPENAMOUNT as integer) || ':' || AGE || ':' || "
        "cast(AGEDAMT_CURRENT as integer) || '/' || cast(AGEDAMT_1 as integer) || '/' || cast(AGEDAMT_2 as integer) "
        "|| '/' || cast(AGEDAMT_3 as integer) || '/' || cast(AGEDAMT_4 as integer) from AP_AGING_DETAIL(:S, "
        "current_date - cast(:D as integer), :A, 30, 60, 90) order by EXPENSENO";
    q.ParamByName("S").SetAsString(supplier);
    q.ParamByName("D").SetAsInteger(asOfDaysAgo);
    q.ParamByName("A").SetAsString(ageBy);
    std::vector<std::string> rows;
    for (q.Open(); !q.Eof(); q.Next()) rows.push_back(q.Fields(0).AsString());
    return rows;
  }
};

TEST_F(APAgingTest, OpenInvoicesAsOfADateInOneBucketEach) {
  Invoice(1, "Acme", 100, 0);    // dated today: in the as-of date's own day
  Invoice(2, "Acme", 200, 45);
  Invoice(3, "Acme", 300, 95);
  Invoice(4, "Beta", 400, 150);
  Pay(1, 2, 90, 10, 10);         // settled with its discount
  Pay(2, 2, 100, 0, 5);
  Pay(3, 3, 300, 0, 1, "T");     // voided
  Pay(4, 4, 400, 0, 0);          // today: after an as-of date of yesterday
  EXPECT_EQ(Aged("I"), (std::vector<std::string>{"1:100:0:0/100/0/0/0", "3:300:95:0/0/0/0/300"}));
  EXPECT_EQ(Aged("D"), (std::vector<std::string>{"1:100:-30:100/0/0/0/0", "3:300:65:0/0/0/300/0"}));
  EXPECT_EQ(Aged("D", 1), (std::vector<std::string>{"3:300:64:0/0/0/300/0", "4:400:119:0/0/0/0/400"}));
  EXPECT_EQ(Aged("I", 7), (std::vector<std::string>{"2:100:38:0/0/100/0/0", "3:300:88:0/0/0/300/0",
                                                    "4:400:143:0/0/0/0/400"}));
  EXPECT_EQ(Aged("I", 1, "Beta"), (std::vector<std::string>{"4:400:149:0/0/0/0/400"}));
  db::TQuery q;
  q.SQL = "select INVOICE_NO || '/' || TRADINGNAME || '/' || PHONE from AP_AGING_DETAIL('Acme', current_date, 'I', 30, "
          "60, 90) where EXPENSENO = 1";
  q.Open();
  EXPECT_EQ(q.Fields(0).AsString(), "S1/Acme Supplies/555-1");
}

// Each row carries its supplier's phone and trading name, as a join of the supplier to the row gives them: over
// runs of one supplier, suppliers in turn, a supplier paid in full between, one with no supplier row and one with
// none named.
TEST_F(APAgingTest, EachRowCarriesItsSuppliersPhoneAndTradingName) {
  Exec("insert into SUPPLIER (SUPPNAME, PHONE) values ('Gamma', '555-3')");
  const char* const suppliers[] = {"Acme", "Acme", "Beta", "Gamma", "Acme", "Beta", "Beta", "Nobody", "Acme", ""};
  double no = 0;
  for (const char* supplier : suppliers) Invoice(++no, supplier, 100, 10);
  Exec("update EXPENSEHEAD set SUPPLIER = null where EXPENSENO = 10");
  Pay(1, 6, 100, 0, 1);  // Beta's first of two paid in full: the next row is Beta's again
  // The rows with the party's columns of the procedure (alias A) or of the supplier joined to them (alias S).
  auto rows = [&](const std::string& party, const std::string& supplier) {
    db::TQuery q;
    q.SQL = "select cast(A.EXPENSENO as integer) || ':' || coalesce(A.SUPPNAME, '-') || ':' || coalesce(" + party +
            ".PHONE, '-') || ':' || coalesce(" + party +
            ".TRADINGNAME, '-') from AP_AGING_DETAIL(:S, current_date, 'I', 30, 60, 90) A" +
            (party == "S" ? " left join SUPPLIER S on S.SUPPNAME = A.SUPPNAME" : "") + " order by A.EXPENSENO";
    q.ParamByName("S").SetAsString(supplier);
    std::vector<std::string> result;
    for (q.Open(); !q.Eof(); q.Next()) result.push_back(q.Fields(0).AsString());
    return result;
  };
  EXPECT_EQ(rows("A", ""), (std::vector<std::string>{"1:Acme:555-1:Acme Supplies", "2:Acme:555-1:Acme Supplies",
                                                     "3:Beta:-:-", "4:Gamma:555-3:-", "5:Acme:555-1:Acme Supplies",
                                                     "7:Beta:-:-", "8:Nobody:-:-", "9:Acme:555-1:Acme Supplies",
                                                     "10:-:-:-"}));
  for (const char* supplier : {"", "Acme", "Beta", "Nobody"})
    EXPECT_EQ(rows("A", supplier), rows("S", supplier)) << supplier;
}

}  // namespace
