// The customer readers of the areas below receivables.
#include "core/data/receivables/cust_utils.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"

namespace {

class CustUtilsTest : public core_tests::CodesTest {};

TEST_F(CustUtilsTest, TheCustomersDiscountElseItsTypesElseNone) {
  Exec("INSERT INTO CUSTDISC (CUSTNAME, DISC) VALUES ('ACME', 7.5)");
  Exec("INSERT INTO CUSTDISC (CUSTNAME, DISC) VALUES ('BLANK', NULL)");
  Exec("INSERT INTO CUSTTYPEDISC (CUSTTYPE, DISC) VALUES ('TRADE', 4)");
  struct Case {
    const char *customer, *type;
    double disc;
  };
  const Case cases[] = {{"ACME", "TRADE", 7.5}, {"OTHER", "TRADE", 4}, {"BLANK", "TRADE", 4},
                        {"OTHER", "RETAIL", 0}, {"OTHER", "", 0}};
  for (const Case& c : cases)
    EXPECT_EQ(core::TCustUtils::GetDiscountFromCustOrType(c.customer, c.type), c.disc) << c.customer << c.type;
}

}  // namespace
