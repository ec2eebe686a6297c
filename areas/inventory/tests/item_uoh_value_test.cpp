// The quantity and book value of an item over a date range, as the inventory value report reads them.
#include <gtest/gtest.h>

#include "core/data/tests/company_rows.h"
#include "testing/db_fixture.h"

namespace {

using core_test::ExecCommitted;
using core_test::SelectRows;

class ItemUohValue : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    // Three days of I1: 10 at 2 on the 1st (morning and evening), -4 at 2.5 on the 2nd, 0.4 at 0.01 on the 3rd.
    for (const char* sql : {
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (1, 'I1', '2024-03-01 08:00', 6, 2)",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (2, 'I1', '2024-03-01 23:59', 4, 2)",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (3, 'I1', '2024-03-02 00:00', -4, 2.5)",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (4, 'I1', '2024-03-03 12:00', 0.4, 0.01)",
             "insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST) values (5, 'I2', '2024-03-01 12:00', 1, null)",
         })
      ExecCommitted(Company(), sql);
  }
  std::string Value(const std::string& args) {
    return SelectRows(Company(), "select UOH, TOT_VALUE from SP_ITEM_UOH_VALUE(" + args + ")");
  }
};

TEST_F(ItemUohValue, SumsTheRowsOfTheRange) {
  struct {
    const char* args;
    const char* result;
  } cases[] = {
      // From a day to the day after it: that day exactly.
      {"'I1', '2024-03-01', '2024-03-02', 2", "10,20"},
      {"'I1', '2024-03-02', '2024-03-03', 2", "-4,-10"},
      // No lower bound: everything before the end.
      {"'I1', null, '2024-03-03', 2", "6,10"},
      {"'I1', null, '2024-03-04', 2", "6.4,10.004"},
      // At no decimals the quantity rounds; the value does not.
      {"'I1', '2024-03-03', '2024-03-04', 0", "0,0.004"},
      {"'I1', '2024-03-03', '2024-03-04', null", "0.4,0.004"},
      // A row without a cost has no value; an item without rows gives one row of zeros.
      {"'I2', null, '2024-03-04', 2", "1,0"},
      {"'NONE', null, '2024-03-04', 2", "0,0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Value(c.args), c.result) << c.args;
}

}  // namespace
