#include "areas/purchasing/purch_utils.h"

#include <gtest/gtest.h>

#include "core/data/modules/vyx_query_obj.h"
#include "testing/db_fixture.h"

using namespace purchasing;

namespace {

class PurchUtilsTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    core::TVyxQueryObj::ReleaseAllQueries();
    Company().Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Acme', 'Active', 'EU ')");
    Company().Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS) VALUES ('Old', 'Non-Active')");
    Company().Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS) VALUES ('Wait', 'On Hold')");
  }
  void TearDown() override {
    core::TVyxQueryObj::ReleaseAllQueries();
    DbTest::TearDown();
  }
};

TEST_F(PurchUtilsTest, SupplierStatusAndCurrency) {
  EXPECT_EQ(TSuppUtils::GetSupplierStatus("Acme"), 0);
  EXPECT_EQ(TSuppUtils::GetSupplierStatus("Old"), 1);
  EXPECT_EQ(TSuppUtils::GetSupplierStatus("Wait"), 2);
  EXPECT_EQ(TSuppUtils::GetSupplierStatus("Nobody"), 3);
  EXPECT_EQ(TSuppUtils::GetSuppCurrency("Acme"), "EU");
  EXPECT_EQ(TSuppUtils::GetSuppCurrency("Nobody"), "");
}

TEST_F(PurchUtilsTest, RenameCheckGivesTheFirstFailingReason) {
  struct Case {
    const char* oldName;
    const char* newName;
    const char* message;
  };
  const Case cases[] = {
      {"Acme", "  ", "New Supplier required"},
      {"Old", " Acme ", "A Supplier already exists with that name"},
      {"Old", "ACME", "A Supplier already exists with that name (but the case is slightly different)"},
      {"", "Fresh", "Old Supplier required"},
      {"Ghost", "Fresh", "Old Supplier does not exist"},
      {"Acme", "Fresh", ""},
  };
  for (const Case& c : cases) {
    std::string message = "unset";
    TSuppUtils::ValidateRename(c.oldName, c.newName, message);
    EXPECT_EQ(message, c.message) << c.oldName << " -> " << c.newName;
  }
}

TEST_F(PurchUtilsTest, PurchaseOrderLineLookups) {
  Company().Execute("INSERT INTO PORDER (PONUM, SUPPNAME) VALUES ('P1', 'Acme')");
  Company().Execute(
      "INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE, JOBNO) VALUES (5, 'P1', 'Stock', 'BOLT', 'J1')");
  Company().Execute("INSERT INTO PORECS (UNUM, UNIQU_, UNIQFORREC) VALUES (1, 5, 77)");
  EXPECT_EQ(TPOUtils::GetPODetlByPORec(77), 5);
  EXPECT_EQ(TPOUtils::GetPODetlByPORec(78), 0);
  EXPECT_TRUE(TPOUtils::PODetlHasReceipts(5));
  EXPECT_FALSE(TPOUtils::PODetlHasReceipts(6));
  EXPECT_EQ(TPOUtils::GetPONumByPODetl(5), "P1");
  EXPECT_EQ(TPOUtils::GetPOLineItemID(5), "BOLT");
  EXPECT_EQ(TPOUtils::GetPOLineItemType(5), "Stock");
  EXPECT_EQ(TPOUtils::GetPOLineJobno(5), "J1");
  EXPECT_EQ(TPOUtils::GetSuppName("P1"), "Acme");
  EXPECT_TRUE(TSuppUtils::SupplierHasPOs("Acme"));
  EXPECT_FALSE(TSuppUtils::SupplierHasPOs("Old"));
}

}  // namespace
