/*
 * Checks how item criteria become SQL conditions and readable descriptions, and how they are
 * copied, stored and restored. Most tests set fields on a fresh criteria object and compare the
 * generated text literally, so a changed order or bracket shows up at once. Others run the
 * statement through Select, which proves that the database accepts it and returns the right items.
 * The BOM variant adds its own joins and type filter to the same mechanism.
 */
#include "areas/items/master/item_criteria_obj.h"

#include <gtest/gtest.h>

#include "areas/items/tests/items_fixture.h"
#include "core/data/sql/sql_utils.h"

using namespace items;
using items_test::ItemsDbTest;

namespace {

class ItemCriteria : public ItemsDbTest {
protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    // The labels are shared between criteria objects, so they are read afresh for each test
    // instead of keeping what an earlier one loaded.
    TItemCriteriaObj::LoadCriterionLabels(true);
  }
  // The criteria's statement runs on the database: the codes it selects, in
  // order.
  std::string Select(TItemCriteriaObj &c) {
    // GetFromClause and GetWhereClause bring their own keywords, while GetFromText and
    // GetWhereText compared elsewhere do not. Sorting by code keeps the result independent of the
    // order in which rows are stored.
    db::TQuery &q =
        core::OpenSqlQuery("SELECT I.ITEMCODE " + c.GetFromClause() + " " +
                           c.GetWhereClause() + " ORDER BY I.ITEMCODE");
    std::string codes;
    for (; !q.Eof(); q.Next())
      codes += (codes.empty() ? "" : ",") + q.Fields(0).AsString();
    q.Close();
    return codes;
  }
};

TEST_F(ItemCriteria, PlainCriteriaSelectActiveNormalItems) {
  TItemCriteriaObj c;
  // The defaults already restrict the search to active, non-custom items, yet they do not count as
  // criteria: HasCriteria stays false.
  EXPECT_EQ(c.GetWhereText(), "I.ITEMSTATUS = 'Active' AND I.CUSTMADE = 'F'");
  EXPECT_EQ(c.GetFromText(), "ITEM I");
  EXPECT_EQ(c.GetDescription(), "Only active items\r\nOnly non-custom items");
  EXPECT_FALSE(c.HasCriteria());
  EXPECT_EQ(CriterionLabels()[icItemId],
            "ItemID"); // the default field list of the ITEM pick list
  EXPECT_EQ(CriterionLabels()[icUdf1], "User Defined 1");
}

// Each row names a case, sets fields on a new object and gives the exact condition expected. The
// status and custom-item defaults remain in the text unless a case changes them. User fields count
// from 0 in UdfTxt but from 1 in the table, so UdfTxt[2] gives ADFIELD3.
TEST_F(ItemCriteria, DetailConditions) {
  struct Case {
    const char *what;
    std::function<void(TItemCriteriaObj &)> set;
    const char *where;
  } cases[] = {
      {"code by index", [](TItemCriteriaObj &c) { c.ItemCd = "ab"; },
       "I.ITEMCODE_UPPER LIKE 'AB%' AND I.ITEMSTATUS = 'Active' AND I.CUSTMADE "
       "= 'F'"},
      {"code contained",
       [](TItemCriteriaObj &c) {
         c.ItemCd = "ab";
         // Turning this off swaps the upper-cased prefix match 'AB%' for a search anywhere in the
         // code with the text as typed.
         c.UseItemCdIndex = false;
       },
       "I.ITEMCODE CONTAINING 'ab' AND I.ITEMSTATUS = 'Active' AND I.CUSTMADE "
       "= 'F'"},
      {"description and unit",
       [](TItemCriteriaObj &c) {
         c.Description = "bolt";
         c.Uom = "EA";
       },
       "(I.DESCRIPT CONTAINING 'bolt' AND I.UOM CONTAINING 'EA') AND "
       "I.ITEMSTATUS = 'Active' AND I.CUSTMADE = 'F'"},
      {"category list",
       [](TItemCriteriaObj &c) {
         c.Category.List.Add("A");
         c.Category.List.Add("B");
       },
       "I.CATEGORY IN ('A', 'B') AND I.ITEMSTATUS = 'Active' AND I.CUSTMADE = "
       "'F'"},
      {"category text",
       [](TItemCriteriaObj &c) {
         // Text is used once the list mode is off. The quote in O'B has to be doubled, or it would
         // end the SQL literal early.
         c.Category.SetIsList(false);
         c.Category.Text = "O'B";
       },
       "I.CATEGORY CONTAINING 'O''B' AND I.ITEMSTATUS = 'Active' AND "
       "I.CUSTMADE = 'F'"},
      {"supplier exact",
       [](TItemCriteriaObj &c) {
         c.Supplier = "Acme";
         // The value 2 means no restriction for status and custom item, so only the supplier
         // condition is left. Suppliers live in another table, and EXISTS keeps an item with
         // several matching links from appearing more than once.
         c.ItemStatus = 2;
         c.CustomItem = 2;
       },
       "(EXISTS (SELECT XI.LINKCODE FROM XITEMCODES XI WHERE XI.XTYPE = "
       "'Supplier' AND XI.LINKCODE = I.ITEMCODE AND "
       "(XI.CORSNAME = 'Acme')))"},
      {"in-active, one-off, purchased",
       [](TItemCriteriaObj &c) {
         c.ItemStatus = 1;
         c.CustomItem = 1;
         c.SetMorP(1);
       },
       "I.MORP = 'P' AND I.ITEMSTATUS = 'In-Active' AND I.CUSTMADE = 'T'"},
      {"excluded items",
       [](TItemCriteriaObj &c) {
         // Added as B, A, A and expected as ('A', 'B'): the exclusion list is sorted and drops
         // duplicates.
         c.ExcludedItems.Add("B");
         c.ExcludedItems.Add("A");
         c.ExcludedItems.Add("A");
       },
       "I.ITEMSTATUS = 'Active' AND I.CUSTMADE = 'F' AND I.ITEMCODE NOT IN "
       "('A', 'B')"},
      {"user field list",
       [](TItemCriteriaObj &c) { c.UdfTxt[2].List.Add("red"); },
       "I.ADFIELD3 IN ('red') AND I.ITEMSTATUS = 'Active' AND I.CUSTMADE = "
       "'F'"},
  };
  for (const auto &cs : cases) {
    TItemCriteriaObj c;
    cs.set(c);
    EXPECT_EQ(c.GetWhereText(), cs.where) << cs.what;
  }
}

// Chosen fields are joined with OR here, where detail fields use AND. Supplier and supplier part
// share one EXISTS because both columns sit in the same table, and the supplier is matched by
// CONTAINING instead of by equality.
TEST_F(ItemCriteria, TheGeneralTextSearchMatchesSuppliersByContaining) {
  TItemCriteriaObj c;
  c.SimpleTextSearch = true;
  c.SearchText = "acm";
  c.IncludeSearchChoice(icItemId);
  c.IncludeSearchChoice(icSupplier);
  c.IncludeSearchChoice(icSuppPartNo);
  EXPECT_EQ(c.GetWhereText(),
            "(I.ITEMCODE_UPPER LIKE 'ACM%' OR (EXISTS (SELECT XI.LINKCODE FROM "
            "XITEMCODES XI WHERE XI.XTYPE = "
            "'Supplier' AND XI.LINKCODE = I.ITEMCODE AND (XI.CORSNAME "
            "CONTAINING 'acm' OR XI.REFCODE CONTAINING "
            "'acm')))) AND I.ITEMSTATUS = 'Active' AND I.CUSTMADE = 'F'");
  EXPECT_TRUE(c.HasCriteria());
  EXPECT_EQ(c.GetDescription(),
            "Only active items\r\nOnly non-custom items\r\nSearch for text "
            "'acm' in:\r\nItemID or Supplier or Supp Part #");
  // An empty search text removes the whole text condition although the choices are still ticked.
  c.SearchText.clear();
  EXPECT_EQ(c.GetWhereText(), "I.ITEMSTATUS = 'Active' AND I.CUSTMADE = 'F'");
  EXPECT_FALSE(c.HasCriteria());
}

TEST_F(ItemCriteria, TheStatementsRunOnTheDatabase) {
  AddItem("A-1", ", PRICE", ", 5");
  AddItem("A-2", ", PRICE", ", 0");
  // B-1 is a custom item, so the default criteria keep it out of every result below.
  AddItem("B-1", ", PRICE, CUSTMADE", ", 0, 'T'");
  Exec("INSERT INTO XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME) VALUES (1, "
       "'A-2', 'Supplier', 'Acme Ltd')");
  TItemCriteriaObj c;
  EXPECT_EQ(Select(c), "A-1,A-2");
  // 0 keeps items with a price, 1 those without one, and 2 lifts the filter again.
  c.ForSaleItem = 0;
  EXPECT_EQ(Select(c), "A-1");
  c.ForSaleItem = 1;
  EXPECT_EQ(Select(c), "A-2");
  c.ForSaleItem = 2;
  c.Supplier = "Acme";
  EXPECT_EQ(Select(c), ""); // a detail supplier matches exactly
  // The detail supplier "Acme" is still set but no longer applies in text search; its exact match
  // would find nothing, as the stored name is "Acme Ltd".
  c.SimpleTextSearch = true;
  c.SearchText = "Acme";
  c.IncludeSearchChoice(icSupplier);
  EXPECT_EQ(Select(c), "A-2");
  // A-2 has no BOM rows, so neither exclusion may drop it.
  c.ExcludePhantomBoms = true;
  c.ExcludeMakeToOrder = true;
  EXPECT_EQ(Select(c), "A-2");
}

TEST_F(ItemCriteria, MorPFollowsTheLimit) {
  TItemCriteriaObj c;
  // The limit takes effect in SetMorP: under limit 0 a requested 1 ends as 0, and limit 2 lets it
  // through.
  c.SetMorPLimit(0);
  c.SetMorP(1);
  EXPECT_EQ(c.MorP, 0);
  c.SetMorPLimit(2);
  c.SetMorP(1);
  EXPECT_EQ(c.MorP, 1);
}

TEST_F(ItemCriteria, ACopyExcludesTheSameItemsAndComparesEqual) {
  TItemCriteriaObj a;
  a.ExcludedItems.Add("X-1");
  a.Description = "bolt";
  TItemCriteriaObj b;
  b.Assign(a);
  EXPECT_TRUE(a.SameAs(&b));
  EXPECT_EQ(b.GetWhereText(), a.GetWhereText());
  // Adding to the copy must not reach the original. With a shared list the two would still compare
  // equal.
  b.ExcludedItems.Add("X-2");
  EXPECT_FALSE(a.SameAs(&b));
}

TEST_F(ItemCriteria, SearchChoicesAsText) {
  TItemCriteriaObj c;
  // Choices are bit numbers. "x" is no number and 40 does not fit a 32-bit mask, so both are
  // skipped and 5 and 20 remain.
  c.SearchChoicesFromText("x,5,20,40");
  EXPECT_EQ(c.SearchChoicesToText(), "5,20");
  EXPECT_EQ(c.TextSearchChoices, (1u << 5) | (1u << 20));
}

TEST_F(ItemCriteria, StoredCriteriaSkipABadChoiceAndRestoreTheRest) {
  TRegiItemCrit set;
  set.SimpleTextSearch = true;
  // The bad entry comes first to show that reading goes on after it; 5 is the number of
  // icDescription, and MorP is restored as well.
  set.TextSearchChoices.List.Add("x");
  set.TextSearchChoices.List.Add("5");
  set.MorP = 1;
  TItemCriteriaObj c;
  set.CopyToFiltered(&c, false);
  EXPECT_TRUE(c.SimpleTextSearch);
  EXPECT_EQ(c.TextSearchChoices, 1u << icDescription);
  EXPECT_EQ(c.MorP, 1);

  TItemCriteriaObj detail;
  detail.Category.List.Add("RAW");
  detail.ItemCd = "AB";
  TRegiItemCrit stored;
  stored.CopyFrom(&detail);
  // Only criteria in use get a stored part. The others stay null, so code reading a stored set
  // must check the pointer first.
  ASSERT_NE(stored.Category, nullptr);
  EXPECT_EQ(stored.UdfTxt[0], nullptr);
  TItemCriteriaObj back;
  stored.CopyToFiltered(&back, false);
  EXPECT_TRUE(back.SameAs(&detail));
}

TEST_F(ItemCriteria, BomCriteria) {
  TBomItemCritObj c;
  EXPECT_EQ(c.MorP, 0);
  EXPECT_TRUE(c.SimpleTextSearch);
  EXPECT_EQ(c.GetFromText(),
            "ITEM I JOIN BOMLIST BL ON (BL.PITEMCODE = I.ITEMCODE) JOIN "
            "BOMMASTER BM ON (BL.BOMLNO = BM.BOMLNO AND "
            "BL.DEFAULTMETHOD = BM.METHOD) LEFT JOIN BOMMDTYPE M ON "
            "(BL.DEFAULTMETHOD = M.METHOD)");
  // With no type chosen the filter stays in the statement and matches nothing, as the empty result
  // below shows, instead of vanishing and letting all BOMs through.
  c.SetBomTypes(0);
  EXPECT_NE(c.GetWhereText().find("BL.BOM_TYPE IN ('')"), std::string::npos);
  AddItem("M-1", ", MORP", ", 'M'");
  // The joins to BOMLIST and BOMMASTER are inner, so M-1 needs a row in each, tied by BOMLNO 1 and
  // method 'A'. BOMMDTYPE is a left join and can stay empty.
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (1, "
       "'M-1', 'A')");
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD) VALUES (1, 1, 'A')");
  EXPECT_EQ(Select(c), "");
  c.SetBomTypes(kAllBomTypes);
  EXPECT_EQ(Select(c), "M-1");
  c.SetBomTypes((1u << static_cast<int>(TBomType::bmtBom)) |
                (1u << static_cast<int>(TBomType::bmtFormula)));
  // The formula type is shown to users as 'Batch'; the first 25 characters cover exactly this
  // leading part.
  EXPECT_EQ(c.GetDescription().substr(0, 25), "BOM Type ('BOM', 'Batch')");
}

} // namespace
