/*
 * Runs the shipment helpers against a test database and checks what they leave in the job,
 * shipment and picked-characteristic tables. The tests start from the job type SO and job J1 that
 * the fixture inserts, add their own rows with plain SQL, call the free functions under test and
 * read the tables back. Steps within a test build on each other, so the order of the calls
 * matters.
 */
#include "core/data/sales/shipment_utils.h"

#include <gtest/gtest.h>

#include "core/data/tests/codes_fixture.h"

using namespace core;

namespace {

class ShipmentUtilsTest : public core_tests::CodesTest {
 protected:
  void SetUp() override {
    CodesTest::SetUp();
    // The blanks around Sheet and the NULL shipping template are deliberate: the template test
    // expects trimming and an empty string from them.
    Exec("INSERT INTO JOBTYPE (JOBTYPE, JOBSHEETTEMP, INVOICETEMP, SHIPPINGTEMP) VALUES ('SO', ' Sheet ', 'Inv', NULL)");
    Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, CUSTNAME) VALUES ('J1', 'SO', 'ACME')");
  }
  // Quantities are variants so that a test can store NULL, as for a line not yet made.
  void AddLine(double no, double sortNo, base::Variant qty, base::Variant made, base::Variant shipped,
               const std::string& job = "J1") {
    Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, REFID, QTY, ACTQTY, SHIPQTY, UNITPRCE) "
         "VALUES (?, ?, ?, 'PART', ?, ?, ?, 12.5)",
         {no, job, sortNo, qty, made, shipped});
  }
  double Shipped(double line) { return Number("SELECT SHIPQTY FROM JOBDETL WHERE JOBDETNO = :P1", {line}); }
};

TEST_F(ShipmentUtilsTest, ShipmentShipsWhatIsLeftAndDeletingItGivesItBack) {
  // Of 10 ordered, 8 are made and 5 shipped, so 8 - 5 = 3 can ship now and 10 - 8 = 2 stay on back
  // order.
  AddLine(1, 1, 10.0, 8.0, 5.0);
  AddLine(2, 2, 4.0, 4.0, 4.0);  // nothing left to ship
  Exec("INSERT INTO PICKCHAR (UNIID, JOBNO, JOBDETNO) VALUES (1, 'J1', 1)");
  ASSERT_TRUE(CreateShipmentDetails("J1", 500));

  EXPECT_EQ(Number("SELECT COUNT(*) FROM SHIPDETL WHERE SHIPUNIID = 500"), 1);
  // No WHERE is needed here and below, because the count above showed a single row.
  EXPECT_EQ(Number("SELECT SHIPQTY FROM SHIPDETL"), 3);
  EXPECT_EQ(Number("SELECT BACKQTY FROM SHIPDETL"), 2);
  EXPECT_EQ(Number("SELECT QTYISS FROM SHIPDETL"), 5);
  EXPECT_EQ(Text("SELECT BPRINT FROM SHIPDETL"), "T");
  EXPECT_EQ(Number("SELECT UNITPRCE FROM SHIPDETL"), 12.5);
  EXPECT_GT(Number("SELECT UNIID FROM SHIPDETL"), 0);
  EXPECT_EQ(Number("SELECT SHIPUNIID FROM PICKCHAR"), 500);
  // Creating the lines also raises the job line's shipped quantity, 5 + 3 = 8. That makes the job
  // fully shipped although 10 were ordered, since the comparison is with the quantity made.
  EXPECT_EQ(Shipped(1), 8);
  EXPECT_TRUE(JobIsFullyShipped("J1"));

  DeleteShipment(500);
  EXPECT_EQ(Shipped(1), 5);
  EXPECT_EQ(Shipped(2), 4);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM SHIPDETL"), 0);
  EXPECT_FALSE(JobIsFullyShipped("J1"));

  // Nothing left to ship on the second job: no lines.
  Exec("INSERT INTO JOBS (JOBNO) VALUES ('J2')");
  AddLine(3, 1, 2.0, 2.0, 2.0, "J2");
  EXPECT_FALSE(CreateShipmentDetails("J2", 501));
}

TEST_F(ShipmentUtilsTest, FullyShippedComparesInThousandths) {
  struct Case {
    double shipped;
    bool full;
  };
  // Against 2 made, 2.0004 and 1.9996 both round to 2.000 and match. 2.001 is a thousandth over
  // and fails, so shipping too much does not count as fully shipped either.
  const Case cases[] = {{2.0004, true}, {2.001, false}, {1.9996, true}};
  // Keeps counting across the cases, so after the loop line - 1 is the key of the last case's made
  // line.
  double line = 10;
  for (const Case& c : cases) {
    Exec("DELETE FROM JOBDETL");
    AddLine(++line, 1, 2.0, 2.0, c.shipped);
    AddLine(++line, 2, 1.0, base::Variant::Null(), 0.0);  // not made: does not count
    EXPECT_EQ(JobIsFullyShipped("J1"), c.full) << c.shipped;
  }
  MarkJobFullyShipped("J1");
  EXPECT_TRUE(JobIsFullyShipped("J1"));
  // The last case stored 1.9996, which already passed as full; the exact 2 shows that marking
  // wrote the made quantity.
  EXPECT_EQ(Shipped(line - 1), 2);
}

TEST_F(ShipmentUtilsTest, ShipmentNumbersCountPerJobAndCannotBeStoredTwice) {
  Exec("INSERT INTO JOBS (JOBNO, JOBTYPE, CUSTNAME) VALUES ('J2', 'SO', 'ACME')");
  EXPECT_EQ(GetNextShipNo("J1"), 1);
  Exec("INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPNO) VALUES (1, 'J1', 1)");
  // The gap tells the two rules apart: counting rows would give 3, the highest number plus one
  // gives 5.
  Exec("INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPNO) VALUES (2, 'J1', 4)");
  EXPECT_EQ(GetNextShipNo("J1"), 5);  // highest + 1, not the count
  EXPECT_EQ(GetNextShipNo("J2"), 1);  // another job's shipments do not count
  // The key 3 is unused, so it is the repeated pair of job and shipment number that is refused.
  EXPECT_ANY_THROW(Exec("INSERT INTO SHIPMASTER (UNIID, JOBNO, SHIPNO) VALUES (3, 'J1', 4)"));
}

TEST_F(ShipmentUtilsTest, ShippingMethodZoneAndContactsFallBackInOrder) {
  Exec("INSERT INTO CUST (CUSTNAME, SHIPMETHOD, SHIPZONE, CONTACT, PHONE, FAX) "
       "VALUES ('ACME', 'Road', 'NORTH', 'Ann', '111', '119')");
  // Depot has a blank method, no contact and no fax but a phone of its own, so each lookup below
  // falls back at a different point.
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, SHIPMETHOD, CONTACT, PHONE) VALUES (1, 'ACME', 'Depot', ' ', NULL, '222')");
  Exec("INSERT INTO CUSTDEL (CUSTDELID, CUSTNAME, DELNAME, SHIPMETHOD, CONTACT) VALUES (2, 'ACME', 'Air', 'Air freight', 'Bob')");
  Exec("INSERT INTO CCONTACTS (UNIQNO, CUSTNAME, CONTNAME, PHONE) VALUES (1, 'ACME', 'Cy', '333')");
  EXPECT_EQ(GetShipMethod("ACME", "Depot"), "Road");  // blank on the address
  EXPECT_EQ(GetShipMethod("ACME", "Air"), "Air freight");
  EXPECT_EQ(GetShipMethod("NOBODY", ""), "");
  EXPECT_EQ(GetCustomerShipZone("ACME"), "NORTH");

  // Starts with old text to show that the lookup overwrites it.
  std::string value = "stale";
  GetDeliveryContact("ACME", "Air", value);
  EXPECT_EQ(value, "Bob");
  GetDeliveryContact("ACME", "Depot", value);
  EXPECT_EQ(value, "Ann");

  GetJobContactPhone("J1", "ACME", "Depot", "Cy", value);
  EXPECT_EQ(value, "333");  // the job has none: the contact's
  GetJobContactPhone("J1", "ACME", "Depot", "", value);
  // Without a contact name the address's 222 comes before the customer's 111.
  EXPECT_EQ(value, "222");
  Exec("UPDATE JOBS SET CUSTPHO = '999' WHERE JOBNO = 'J1'");
  GetJobContactPhone("J1", "ACME", "Depot", "Cy", value);
  EXPECT_EQ(value, "999");
  // With no job given, and no fax on Cy or Depot, the customer's own number is the last resort.
  GetJobContactFax("", "ACME", "Depot", "Cy", value);
  EXPECT_EQ(value, "119");
}

TEST_F(ShipmentUtilsTest, PickedCharacteristicsAndTemplates) {
  Exec("INSERT INTO PICKCHAR (UNIID, JOBNO, JOBDETNO, SHIPUNIID, INVOICESUBNO) VALUES (1, 'J1', 7, 40, 'A')");
  Exec("INSERT INTO PICKCHAR (UNIID, JOBNO, JOBDETNO, SHIPUNIID, INVOICESUBNO) VALUES (2, 'J1', 7, NULL, 'B')");
  ClearPickCharInvoice("J1", "A");
  EXPECT_EQ(Text("SELECT INVOICESUBNO FROM PICKCHAR WHERE UNIID = 1"), "");
  EXPECT_EQ(Text("SELECT INVOICESUBNO FROM PICKCHAR WHERE UNIID = 2"), "B");

  SetPickCharShipment(7);  // no screen with an open shipment: nothing
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PICKCHAR WHERE SHIPUNIID IS NULL"), 1);
  // The provider is shared by the whole program, so the earlier one is kept and put back straight
  // after the call, before the checks.
  auto previous = SetOpenShipmentProvider([](double& key) {
    key = 41;
    return true;
  });
  SetPickCharShipment(7);
  SetOpenShipmentProvider(previous);
  EXPECT_EQ(Number("SELECT SHIPUNIID FROM PICKCHAR WHERE UNIID = 2"), 41);
  EXPECT_EQ(Number("SELECT SHIPUNIID FROM PICKCHAR WHERE UNIID = 1"), 40);
  ClearPickCharShipment("J1", 40);
  EXPECT_EQ(Number("SELECT COUNT(*) FROM PICKCHAR WHERE SHIPUNIID IS NULL"), 1);

  EXPECT_EQ(GetJobSheetTemplate("J1"), "Sheet");
  EXPECT_EQ(GetJobInvoiceTemplate("J1"), "Inv");
  EXPECT_EQ(GetJobShippingTemplate("J1"), "");
  EXPECT_EQ(GetJobSheetTemplate("NONE"), "");
  Exec("INSERT INTO POTYPES (POTYPE, PORDERTEMP) VALUES ('SUB', 'Subcon ')");
  Exec("INSERT INTO PORDER (PONUM, POTYPE) VALUES ('P1', 'SUB')");
  EXPECT_EQ(GetPOPrintTemplate("P1"), "Subcon");
  EXPECT_EQ(GetPOPrintTemplate("P2"), "");
}

}  // namespace
