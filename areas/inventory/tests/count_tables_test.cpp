// The count and cycle-code tables: what the database itself keeps in order.
#include <gtest/gtest.h>

#include "areas/inventory/tests/stock_count_fixture.h"

namespace inventory_test {
namespace {

class CountTables : public StockCountDbTest {};

// Item A may sit in code 1 and code 2 at once; only the second A within code 1 is refused, so
// uniqueness covers the pair of code and item.
TEST_F(CountTables, ACycleCodeTakesItsItemsAlongAndHoldsAnItemOnce) {
  Exec("INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE) VALUES (1, 'Fast')");
  Exec("INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE) VALUES (2, 'Slow')");
  Exec("INSERT INTO STCYCLE_ITEM (STCYCLE_ITEM_ID, STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) VALUES (11, 1, 'A')");
  Exec("INSERT INTO STCYCLE_ITEM (STCYCLE_ITEM_ID, STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) VALUES (12, 2, 'A')");
  EXPECT_ANY_THROW(Exec(
      "INSERT INTO STCYCLE_ITEM (STCYCLE_ITEM_ID, STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) VALUES (13, 1, 'A')"));
  // The inserts never set STCYCLE_CODE_UPPER, so the database must fill it from 'Fast' itself.
  EXPECT_EQ(Value("SELECT STCYCLE_ID FROM STCYCLE WHERE STCYCLE_CODE_UPPER = 'FAST'"), "1");
  // No statement here deletes the members. They go with their code, and the row of code 2 stays.
  Exec("DELETE FROM STCYCLE WHERE STCYCLE_ID = 1");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STCYCLE_ITEM WHERE STCYCLE_ITEM_CYCID = 1"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM STCYCLE_ITEM WHERE STCYCLE_ITEM_CYCID = 2"), 1);
}

TEST_F(CountTables, ALineMustBelongToACount) {
  // No count 99 was inserted, so the line has no parent.
  EXPECT_ANY_THROW(Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE) VALUES (1, 99, 'A')"));
}

}  // namespace
}  // namespace inventory_test
