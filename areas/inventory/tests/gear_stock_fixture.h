#pragma once
// Locations MAIN and DOCK and the item GEAR (average cost 3, received at MAIN), for the stock line screens.
#include "areas/items/tests/char_test_support.h"

namespace inventory_test {

class GearStockTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('MAIN')");
    Exec("INSERT INTO LOCATIONS (LOCID) VALUES ('DOCK')");
    AddItem("GEAR", ", AVGCOST, LOCATIONR", ", 3, 'MAIN'");
  }
};

}  // namespace inventory_test
