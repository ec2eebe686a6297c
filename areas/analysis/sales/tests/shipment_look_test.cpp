// The shipment lookup over SHIPMASTER.
#include "areas/analysis/sales/shipment_look.h"

#include <gtest/gtest.h>

#include "core/ui/tests/lookup_screen_fixture.h"

namespace {

using analysis::TfrmPopDrpShipmentLook;
using lookup_tests::Names;

// Seeds four shipments for the searches. Two share a customer, so a name search has more than one
// hit, and one carries an apostrophe in both number and customer to prove that quotes in typed
// text do not break the statement.
class ShipmentLook : public lookup_tests::LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    Ship(1, "SH-100", "Harbour Marine");
    Ship(2, "SH-200", "Northfield Foods");
    Ship(3, "O'NEIL-1", "O'Neil Traders");
    Ship(4, "SH-300", "Harbour Marine");
  }
  void Ship(double id, const char* no, const char* customer) {
    Exec("insert into SHIPMASTER (UNIID, SHIPNOKEY, CUSTDELNAME, SHIPPED) values (?, ?, ?, 'F')", {id, no, customer});
  }
};

TEST_F(ShipmentLook, AnEmptySearchListsEveryShipmentByNumber) {
  auto* lookup = New<TfrmPopDrpShipmentLook>();
  EXPECT_EQ(lookup->Caption(), "Shipment Lookup");
  EXPECT_EQ(lookup->SearchContains(""), 4);
  // O'NEIL-1 was inserted third but comes first, so the order is that of the number and not of
  // insertion.
  EXPECT_EQ(Column(*lookup, "SHIPNOKEY"), (Names{"O'NEIL-1", "SH-100", "SH-200", "SH-300"}));
}

TEST_F(ShipmentLook, APartOfTheShipToNameFindsThatCustomersShipments) {
  auto* lookup = New<TfrmPopDrpShipmentLook>();
  EXPECT_EQ(lookup->SearchContains("harbour"), 2);
  EXPECT_EQ(Column(*lookup, "SHIPNOKEY"), (Names{"SH-100", "SH-300"}));
}

TEST_F(ShipmentLook, ANumberTypedInLowerCaseOrWithAQuoteIsFound) {
  auto* lookup = New<TfrmPopDrpShipmentLook>();
  EXPECT_TRUE(lookup->ValidateKey("sh-200"));
  // ValidateKey wants the whole number: "sh-2" only begins SH-200 and is refused, while SearchKey
  // below accepts the beginning "sh-1" and finds SH-100.
  EXPECT_FALSE(lookup->ValidateKey("sh-2"));
  EXPECT_TRUE(lookup->ValidateKey("o'neil-1"));
  EXPECT_EQ(lookup->SearchKey("sh-1"), 1);
  EXPECT_EQ(Column(*lookup, "SHIPNOKEY"), Names{"SH-100"});
  EXPECT_EQ(lookup->SearchContains("O'NEIL"), 1);
  EXPECT_EQ(Column(*lookup, "SHIPNOKEY"), Names{"O'NEIL-1"});
}

}  // namespace
