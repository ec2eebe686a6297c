/*
 * Checks the lookups of TDescUtils, which take a descriptor ID or type code and read the answer
 * from the database. Rows are inserted with plain SQL first, so each expectation compares a stored
 * value, a missing row or an unusual value with what the helper returns. The helpers are static,
 * so the tests share nothing but the fixture's database.
 */
#include "areas/items/descriptors/desc_utils.h"

#include <gtest/gtest.h>

#include "areas/items/tests/items_fixture.h"

using items::TDescUtils;
using items_test::ItemsDbTest;

namespace {

using DescUtils = ItemsDbTest;

TEST_F(DescUtils, ValuesOfADescriptorAndOfAMissingOne) {
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNITPRCE, UNITCOST, TYPES, "
       "SUPPLIER, UNIT) "
       "VALUES ('FREIGHT', 'Freight', 12.5, 7.25, 'SVC', 'Acme', 'EA')");
  Exec("INSERT INTO DESCTYPE (DESCTYPE, DESCRPT) VALUES ('SVC', 'Service')");
  EXPECT_EQ(TDescUtils::GetUnitPrice("FREIGHT"), 12.5);
  EXPECT_EQ(TDescUtils::GetUnitCost("FREIGHT"), 7.25);
  EXPECT_EQ(TDescUtils::GetDescription("FREIGHT"), "Freight");
  EXPECT_EQ(TDescUtils::GetType("FREIGHT"), "SVC");
  EXPECT_EQ(TDescUtils::GetSupplier("FREIGHT"), "Acme");
  EXPECT_EQ(TDescUtils::GetUOM("FREIGHT"), "EA");
  EXPECT_EQ(TDescUtils::GetTypeDescription("SVC"), "Service");
  // A missing descriptor raises no error: numbers read as 0, text as empty, kit pricing as "F" and
  // the status as not active.
  EXPECT_EQ(TDescUtils::GetUnitPrice("NONE"), 0);
  EXPECT_EQ(TDescUtils::GetDescription("NONE"), "");
  EXPECT_EQ(TDescUtils::GetKitSPrice("NONE"), "F");
  EXPECT_FALSE(TDescUtils::IsActive("NONE"));
}

TEST_F(DescUtils, KitPricingReadsTOnlyForAStoredUpperT) {
  Exec("INSERT INTO DESCRIPT (ID) VALUES ('K')");
  // Anything but an exact upper-case T reads as F, including lower-case t and null.
  const struct {
    const char *stored;
    const char *read;
  } cases[] = {{"T", "T"}, {"t", "F"}, {"", "F"}, {nullptr, "F"}, {"F", "F"}};
  for (const auto &c : cases) {
    Exec("UPDATE DESCRIPT SET KITSPRICE = ?",
         {c.stored ? base::Variant(c.stored) : base::Variant::Null()});
    EXPECT_EQ(TDescUtils::GetKitSPrice("K"), c.read)
        << (c.stored ? c.stored : "null");
  }
}

TEST_F(DescUtils, PresenceAndStatus) {
  Exec("INSERT INTO DESCRIPT (ID, DESCRIPT_STATUS) VALUES ('LABOUR', 1)");
  EXPECT_TRUE(TDescUtils::Exists("LABOUR"));
  // Exists compares the case exactly, while UpperExists finds LABOUR from "labour".
  EXPECT_FALSE(TDescUtils::Exists("labour"));
  EXPECT_TRUE(TDescUtils::UpperExists("labour"));
  // The status is inverted compared with a flag: 1 means inactive and 0 means active.
  EXPECT_FALSE(TDescUtils::IsActive("LABOUR"));
  Exec("UPDATE DESCRIPT SET DESCRIPT_STATUS = 0");
  EXPECT_TRUE(TDescUtils::IsActive("LABOUR"));
  Exec("INSERT INTO DESCTYPE (DESCTYPE, DESCRPT) VALUES ('MFGOH', 'Stored "
       "text')");
  // For this type the fixed text wins over the description stored in DESCTYPE.
  EXPECT_EQ(TDescUtils::GetTypeDescription("MFGOH"), "Mfg Overhead");
  // LINKCODE is the parent and REFCODE the component. KIT counts as a parent through this row
  // alone, without a descriptor of its own.
  Exec("INSERT INTO XREFCODES (UNUM, LINKCODE, REFCODE) VALUES (1, 'KIT', "
       "'LABOUR')");
  EXPECT_TRUE(TDescUtils::IsSalesKitComponent("LABOUR"));
  EXPECT_FALSE(TDescUtils::IsSalesKitParent("LABOUR"));
  EXPECT_TRUE(TDescUtils::IsSalesKitParent("KIT"));
}

} // namespace
