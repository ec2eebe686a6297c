/*
 * Checks the item lookups, small calculations and database rules that TItemUtils offers, plus
 * loading and saving through TItemObj. Tests add rows with AddItem or Exec, call the static method
 * and compare its result, often changing the same row and asking again. Many statements have no
 * WHERE clause and rely on the test having added a single item. Some tests address triggers and
 * procedures of the database directly, because the application code depends on them.
 */
#include "areas/items/master/item_utils.h"

#include <gtest/gtest.h>

#include "areas/items/master/item_obj.h"
#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/vyx_error.h"
#include "testing/ui/ui_script.h"

using items::TItemUtils;
using items_test::ItemsDbTest;

namespace {

using ItemUtils = ItemsDbTest;

// A missing item is no error. Two results tell it apart from an existing row with blank columns:
// the order policy is -1 here but 0 for a null column, and the status is 3 here but 2 for a null
// or unknown text.
TEST_F(ItemUtils, AMissingItemGivesTheNeutralValues) {
  const std::string none = "NO-SUCH-ITEM";
  EXPECT_EQ(TItemUtils::GetEstCost(none), 0);
  EXPECT_EQ(TItemUtils::GetLastCost(none), 0);
  EXPECT_EQ(TItemUtils::GetAvgCost(none), 0);
  EXPECT_EQ(TItemUtils::GetLastOrEstCost(none), 0);
  EXPECT_EQ(TItemUtils::GetDescription(none), "");
  EXPECT_EQ(TItemUtils::GetMORP(none), "");
  EXPECT_EQ(TItemUtils::GetMakeToOrder(none), "F");
  EXPECT_EQ(TItemUtils::GetItemOrderPolicy(none), -1);
  EXPECT_EQ(TItemUtils::GetItemStatus(none), 3);
  EXPECT_EQ(TItemUtils::GetMaxBOMLevel(none), 0);
  EXPECT_FALSE(TItemUtils::Exists(none));
  EXPECT_FALSE(TItemUtils::UpperExists(none));
  EXPECT_FALSE(TItemUtils::GetCustMade(none));
  EXPECT_FALSE(TItemUtils::HasItemHistory(none));
  EXPECT_FALSE(TItemUtils::HasChar(none));
  EXPECT_FALSE(TItemUtils::ItemHasBOM(none));
  EXPECT_FALSE(TItemUtils::ItemIsForSale(none));
}

TEST_F(ItemUtils, ColumnsOfAnExistingItem) {
  // The extra columns and values are pasted into the INSERT as they stand, so both lists begin
  // with a comma and must keep the same order.
  AddItem("A-1",
          ", UOM, CATEGORY, COST, LASTCOST, AVGCOST, MORP, MAKETOORDER, "
          "ITEM_ORDERPOLICY, ITEM_MAXBOMLEVEL",
          ", 'EA', 'RAW', 12.5, 0, 3.25, 'M', NULL, NULL, NULL");
  EXPECT_EQ(TItemUtils::GetUOM("A-1"), "EA");
  EXPECT_EQ(TItemUtils::GetItemCategory("A-1"), "RAW");
  EXPECT_EQ(TItemUtils::GetAvgCost("A-1"), 3.25);
  EXPECT_EQ(TItemUtils::GetLastOrEstCost("A-1"),
            12.5); // last cost 0: the estimate
  EXPECT_EQ(TItemUtils::GetMORP("A-1"), "M");
  EXPECT_EQ(TItemUtils::GetMakeToOrder("A-1"), "F");   // null
  EXPECT_EQ(TItemUtils::GetItemOrderPolicy("A-1"), 0); // null reads 0
  EXPECT_EQ(TItemUtils::GetMaxBOMLevel("A-1"), 0);
  Exec("UPDATE ITEM SET LASTCOST = 0.0001, MAKETOORDER = 'T', ITEM_ORDERPOLICY "
       "= 2, ITEM_MAXBOMLEVEL = 4");
  // Any last cost above zero wins over the estimate of 12.5, even one that would vanish when
  // rounded to two decimals.
  EXPECT_EQ(TItemUtils::GetLastOrEstCost("A-1"), 0.0001);
  EXPECT_EQ(TItemUtils::GetMakeToOrder("A-1"), "T");
  EXPECT_EQ(TItemUtils::GetItemOrderPolicy("A-1"), 2);
  EXPECT_EQ(TItemUtils::GetMaxBOMLevel("A-1"), 4);
}

// Only the exact spellings "Active" and "In-Active" give 0 and 1. Lower case, empty and null all
// fall to 2, so a status written in another case is not treated as active.
TEST_F(ItemUtils, TheStatusNumberComparesWithCase) {
  AddItem("S-1");
  const struct {
    const char *stored;
    int status;
  } cases[] = {
      {"Active", 0}, {"In-Active", 1}, {"active", 2}, {"", 2}, {nullptr, 2}};
  for (const auto &c : cases) {
    // A null pointer has to become a null Variant, since the empty text is a separate case in the
    // table.
    Exec("UPDATE ITEM SET ITEMSTATUS = ?",
         {c.stored ? base::Variant(c.stored) : base::Variant::Null()});
    EXPECT_EQ(TItemUtils::GetItemStatus("S-1"), c.status)
        << (c.stored ? c.stored : "null");
  }
}

TEST_F(ItemUtils, ExistsIsExactAndUpperExistsIgnoresCase) {
  AddItem("BOLT-M8");
  EXPECT_TRUE(TItemUtils::Exists("BOLT-M8"));
  EXPECT_FALSE(TItemUtils::Exists("bolt-m8"));
  EXPECT_TRUE(TItemUtils::UpperExists("bolt-m8"));
  EXPECT_EQ(Value("SELECT ITEMCODE_UPPER FROM ITEM"), "BOLT-M8");
}

// Whatever the caller writes to ITEMCODE_UPPER is replaced on insert, and a change of ITEMCODE
// refreshes it on update. UpperExists can therefore rely on the column without the callers
// maintaining it.
TEST_F(ItemUtils, TheUpperCodeIsKeptByTheDatabase) {
  Exec("INSERT INTO ITEM (ITEMCODE, ITEMCODE_UPPER) VALUES ('abc', 'something "
       "else')");
  EXPECT_EQ(Value("SELECT ITEMCODE_UPPER FROM ITEM"), "ABC");
  Exec("UPDATE ITEM SET ITEMCODE = 'xyz'");
  EXPECT_EQ(Value("SELECT ITEMCODE_UPPER FROM ITEM"), "XYZ");
}

TEST_F(ItemUtils, ForSaleByPriceAtTwoDecimalsOrByAPriceRow) {
  Exec("INSERT INTO ICATEG (CATEGORY) VALUES ('CAT')");
  // A price of 0.004 is 0.00 at two decimals and does not make the item sellable, while 0.01 does.
  AddItem("P-1", ", PRICE, CATEGORY", ", 0.004, 'CAT'");
  EXPECT_FALSE(TItemUtils::ItemIsForSale("P-1"));
  Exec("UPDATE ITEM SET PRICE = 0.01");
  EXPECT_TRUE(TItemUtils::ItemIsForSale("P-1"));
  Exec("UPDATE ITEM SET PRICE = 0");
  // The first three rows name the item itself. The last names its category, which is why P-1 was
  // given 'CAT'.
  const char *rows[] = {
      "INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE) VALUES (1, 'P-1')",
      "INSERT INTO CUSTITEM (ID, AITEM) VALUES (1, 'P-1')",
      "INSERT INTO CUSTTI (ID, AITEM) VALUES (1, 'P-1')",
      "INSERT INTO CUSTTICA (ID, AITEM) VALUES (1, 'CAT')"};
  const char *clear[] = {"DELETE FROM BREAKPRICE", "DELETE FROM CUSTITEM",
                         "DELETE FROM CUSTTI", "DELETE FROM CUSTTICA"};
  // Each row is removed before the next one is added, so every source is shown to be enough on its
  // own and its removal to end the sale.
  for (int i = 0; i < 4; ++i) {
    Exec(rows[i]);
    EXPECT_TRUE(TItemUtils::ItemIsForSale("P-1")) << rows[i];
    Exec(clear[i]);
    EXPECT_FALSE(TItemUtils::ItemIsForSale("P-1")) << clear[i];
  }
}

// The procedure returns only the sign of the comparison: 5 against 2 gives 1, not 3. At two
// decimals 0.004 equals 0 but 0.005 is already greater, and 1.23456 equals 1.23459 at four.
TEST_F(ItemUtils, CompareDoublesComparesAtTheDecimals) {
  const struct {
    double a, b;
    int decimals, result;
  } cases[] = {{0.004, 0, 2, 0},
               {0.005, 0, 2, 1},
               {-0.01, 0, 2, -1},
               {1.23456, 1.23459, 4, 0},
               {5, 2, 0, 1}};
  for (const auto &c : cases)
    EXPECT_EQ(Value("SELECT COMPARE_RESULT FROM COMPARE_DOUBLES(?, ?, ?)",
                    {c.a, c.b, c.decimals}),
              std::to_string(c.result))
        << c.a << " vs " << c.b;
}

// A step of 0 returns the amount unrounded, and an amount already on a multiple must stay there.
// In binary, 0.07 / 0.01 comes out slightly above 7, so a bare ceiling would give 0.08. The
// tolerance allows for the last bits of the multiplication.
TEST_F(ItemUtils, RoundUpToMultiple) {
  const struct {
    double step, amount, expected;
  } cases[] = {{0.05, 1.23, 1.25}, {0, 1.23456789, 1.23456789},
               {0.1, 1.10, 1.10},  {0.25, 1.0, 1.0},
               {0.05, 1.25, 1.25}, {1, 10.2, 11},
               {0.01, 0.07, 0.07}};
  for (const auto &c : cases)
    EXPECT_NEAR(TItemUtils::RoundUpToMultiple(c.step, c.amount), c.expected,
                1e-12)
        << c.step << ", " << c.amount;
}

// Outer blanks are removed before the comparison but the case must match, so "po line" gets 9 just
// as a blank text does. Numbers without a policy name read "Unassigned".
TEST_F(ItemUtils, ProjectionSourcesAreTrimmedButCompareWithCase) {
  EXPECT_EQ(TItemUtils::GetProjSourceType(" PO LINE "), 2);
  EXPECT_EQ(TItemUtils::GetProjSourceType("po line"), 9);
  EXPECT_EQ(TItemUtils::GetProjSourceType("   "), 9);
  EXPECT_EQ(TItemUtils::GetProjSourceType("JOB INPUT NEW"), 8);
  EXPECT_EQ(TItemUtils::GetProjSourceCaption(8), "Job Input");
  EXPECT_EQ(TItemUtils::GetOrderPolicyName(3), "Stocking Safety");
  EXPECT_EQ(TItemUtils::GetOrderPolicyName(7), "Unassigned");
}

TEST_F(ItemUtils, SetLeadDaysRefusesNegativeDays) {
  AddItem("L-1", ", LEADTIME", ", 5");
  EXPECT_THROW(
      {
        try {
          TItemUtils::SetLeadDays("L-1", -1);
        } catch (const std::exception &e) {
          EXPECT_STREQ(e.what(), "TItemUtils.SetLeadDays attempted to set Lead "
                                 "Days less than zero for \"L-1\"");
          // The inner handler checks the text and then rethrows, because EXPECT_THROW has to see
          // the exception leave the block.
          throw;
        }
      },
      std::exception);
  // The refusal must come before any write, so the 5 is still stored. Zero itself is allowed, as
  // the next call shows.
  EXPECT_EQ(Value("SELECT LEADTIME FROM ITEM"), "5");
  TItemUtils::SetLeadDays("L-1", 0);
  EXPECT_EQ(Value("SELECT LEADTIME FROM ITEM"), "0");
}

TEST_F(ItemUtils, WholeTableChecksOfTheMrpSetUp) {
  EXPECT_FALSE(TItemUtils::ZeroLeadDaysPurchExist());
  EXPECT_FALSE(TItemUtils::ZeroJobDaysMfgExist());
  AddItem("P-1", ", MORP, LEADTIME, ITEMSTATUS", ", 'P', 0, 'Active'");
  // CUSTMADE marks the one-off item, which the check passes over until a bill exists for it. The
  // BOMLIST row below turns the result to true without any change to the item.
  AddItem("M-1", ", MORP, JOBDAYS, ITEMSTATUS, CUSTMADE",
          ", 'M', 0, 'Active', 'T'");
  EXPECT_TRUE(TItemUtils::ZeroLeadDaysPurchExist());
  EXPECT_FALSE(
      TItemUtils::ZeroJobDaysMfgExist()); // a one-off item without a bill
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, BOM_TYPE) VALUES (1, 'M-1', "
       "'F')");
  EXPECT_TRUE(TItemUtils::ZeroJobDaysMfgExist());
  EXPECT_TRUE(TItemUtils::ItemHasBOM("M-1"));
  EXPECT_EQ(TItemUtils::GetBOMTypeStrCached("M-1"), "F");

  EXPECT_FALSE(TItemUtils::ManualOrderPolicyExists(true, true));
  // P-1 is a purchased item, so the answer follows the second flag alone: true for (false, true),
  // false for (true, false). M-1 still has no policy and adds nothing.
  Exec("UPDATE ITEM SET ITEM_ORDERPOLICY = 2 WHERE ITEMCODE = 'P-1'");
  EXPECT_TRUE(TItemUtils::ManualOrderPolicyExists(true, true));
  EXPECT_TRUE(TItemUtils::ManualOrderPolicyExists(false, true));
  EXPECT_FALSE(TItemUtils::ManualOrderPolicyExists(true, false));
}

TEST_F(ItemUtils, EarliestUseIsTheFirstPickOrIssueOfTheLedger) {
  AddItem("A-1");
  // Without ledger rows the result is the zero date, not an error.
  EXPECT_EQ(TItemUtils::GetEarliestUse("A-1").value, 0);
  // The earliest row is a BEGBAL, which is not a use, and the rows are out of date order. The
  // answer must be the PICK of 17 February, not the first ISSUE entered.
  const char* rows[][2] = {{"BEGBAL", "2024/01/05"}, {"ISSUE", "2024/03/09"}, {"PICK", "2024/02/17"},
                           {"ISSUE", "2024/04/01"}};
  int id = 0;
  for (const auto& r : rows)
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, TYPES, DAT_, QTY) VALUES (?, 'A-1', ?, ?, -1)",
         {++id, r[0], r[1]});
  EXPECT_EQ(TItemUtils::GetEarliestUse("A-1"), base::EncodeDate(2024, 2, 17));
}

TEST_F(ItemUtils, HasCharCountsOnlyCharacteristicsThatAreNotFixed) {
  AddItem("C-1");
  Exec("INSERT INTO ITEMCHAR (CHARNAME, FIXED) VALUES ('COLOUR', 'T')");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME) VALUES ('C-1', 'COLOUR')");
  EXPECT_FALSE(TItemUtils::HasChar("C-1"));
  // A null FIXED counts as not fixed, so the characteristic now qualifies although it was never
  // set to 'F'.
  Exec("UPDATE ITEMCHAR SET FIXED = NULL");
  EXPECT_TRUE(TItemUtils::HasChar("C-1"));
}

TEST_F(ItemUtils, TheQueriesArePreparedOnceAndReusedAcrossCalls) {
  AddItem("Q-1");
  // This call prepares the query if nothing has yet. The count is taken afterwards as a baseline,
  // and codes without a row must reuse the prepared query too.
  TItemUtils::GetDescription("Q-1");
  const int64_t prepared = core::TVyxQueryObj::PrepareCount();
  for (const char *code : {"Q-1", "Q-2", "Q-3"})
    TItemUtils::GetDescription(code);
  EXPECT_EQ(core::TVyxQueryObj::PrepareCount(), prepared);
}

TEST_F(ItemUtils, ActiveStockCountWarningShowsTheFirstTenCounts) {
  CreateTableIfMissing("STMASTER", "UNUM DOUBLE PRECISION NOT NULL PRIMARY "
                                   "KEY, STNO INTEGER, STSTATUS VARCHAR(20)");
  CreateTableIfMissing(
      "STDETAIL",
      "UNUM DOUBLE PRECISION NOT NULL PRIMARY KEY, STNUM DOUBLE PRECISION, "
      "ITEMCODE VARCHAR(30)");
  AddItem("K-1");
  EXPECT_FALSE(TItemUtils::ItemOnActiveStockCount("K-1", true));
  // Twelve open counts get the numbers 101 to 112, two more than the warning lists.
  for (int i = 1; i <= 12; ++i) {
    Exec("INSERT INTO STMASTER (UNUM, STNO, STSTATUS) VALUES (?, ?, 'New')",
         {i, 100 + i});
    Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE) VALUES (?, ?, 'K-1')",
         {i, i});
  }
  // A posted count is not active. If it were included, the box would report 13 counts and start
  // its list with 999.
  Exec(
      "INSERT INTO STMASTER (UNUM, STNO, STSTATUS) VALUES (50, 999, 'Posted')");
  Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE) VALUES (50, 50, 'K-1')");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "This item is on 12 active stock counts", ui::mrOk);
  EXPECT_TRUE(TItemUtils::ItemOnActiveStockCount("K-1", true));
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  const std::string &text = dialogs.Shown()[0].Text;
  EXPECT_NE(text.find("Stock count numbers (showing first 10):\r\n112, 111, "
                      "110, 109, 108, 107, 106, 105, 104, 103"),
            std::string::npos)
      << text;
  // Newest first, the ten numbers shown end at 103, so 102 is the first one cut off.
  EXPECT_EQ(text.find("102"), std::string::npos);
  EXPECT_TRUE(
      TItemUtils::ItemOnActiveStockCount("K-1", false)); // no second box
}

TEST_F(ItemUtils, TheItemObjectLoadsAndSavesItsMrpNote) {
  EXPECT_EQ(items::TItemObj::Load("NONE"), nullptr);
  AddItem("N-1", ", UOM, MORP", ", 'EA', 'P'");
  auto item = items::TItemObj::Load("N-1");
  // Load gives a null pointer for an unknown code, so the result has to be checked before it is
  // used.
  ASSERT_NE(item, nullptr);
  EXPECT_FALSE(item->IsNew);
  EXPECT_EQ(item->MakeOrBuy, "P");
  item->MRPNote = "Order in pairs";
  item->SaveMRPNote();
  EXPECT_EQ(Value("SELECT ITEM_MRPNOTE FROM ITEM"), "Order in pairs");
  // A note of blanks is stored as null, so "no note" has one form in the table.
  item->MRPNote = "   ";
  item->SaveMRPNote();
  EXPECT_EQ(Value("SELECT ITEM_MRPNOTE FROM ITEM"), "<null>");
  // An object made without Load counts as new and defaults to a made item.
  EXPECT_TRUE(items::TItemObj().IsNew);
  EXPECT_EQ(items::TItemObj().MakeOrBuy, "M");
}

} // namespace
