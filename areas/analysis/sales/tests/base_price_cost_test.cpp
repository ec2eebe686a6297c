/*
 * Tests the base price and cost report against six items: which ones the item and category choices
 * select, how a limit cuts the list, and what is printed. SetUp fills the tables, Choose puts the
 * criteria on a form, and the tests then compare the query's rows or the printed texts. Tests that
 * switch the MARGIN setting in SETUP create a new form afterwards to see its effect.
 */
#include "areas/analysis/sales/base_price_cost.h"

#include <gtest/gtest.h>

#include "areas/analysis/sales/tests/sales_report_fixture.h"

using namespace analysis;

namespace {

using Names = std::vector<std::string>;

// A100 150 over 100 (CAT1), B200 90 over 100 (CAT2), C300 130 over 100 without a category, E500 110 over 100
// (CAT2); D400 has no price and F600 no cost.
class BasePrices : public analysis_tests::SalesReportTest {
 protected:
  void SetUp() override {
    SalesReportTest::SetUp();
    // D400 has a price of zero and F600 a null cost, so both kinds of missing value are covered;
    // neither item is in any expected list. A100 has two next prices, and the print test looks for
    // the lower one, 200.
    Exec({
        "insert into ICATEG (CATEGORY) values ('CAT1')",
        "insert into ICATEG (CATEGORY) values ('CAT2')",
        "insert into ITEM (ITEMCODE, DESCRIPT, PRICE, COST, CATEGORY) values ('A100', 'Alpha', 150, 100, 'CAT1')",
        "insert into ITEM (ITEMCODE, DESCRIPT, PRICE, COST, CATEGORY) values ('B200', 'Beta', 90, 100, 'CAT2')",
        "insert into ITEM (ITEMCODE, DESCRIPT, PRICE, COST, CATEGORY) values ('C300', 'Gamma', 130, 100, null)",
        "insert into ITEM (ITEMCODE, DESCRIPT, PRICE, COST, CATEGORY) values ('D400', 'Delta', 0, 50, 'CAT1')",
        "insert into ITEM (ITEMCODE, DESCRIPT, PRICE, COST, CATEGORY) values ('E500', 'Eps', 110, 100, 'CAT2')",
        "insert into ITEM (ITEMCODE, DESCRIPT, PRICE, COST, CATEGORY) values ('F600', 'Phi', 200, null, 'CAT1')",
        "insert into BREAKPRICE (UNIQNUM, ITEMCODE, NEXTPRICE) values (1, 'A100', 200)",
        "insert into BREAKPRICE (UNIQNUM, ITEMCODE, NEXTPRICE) values (2, 'A100', 300)",
    });
  }
  // Sets the item and category criteria in full, so one form can serve many cases without
  // leftovers from the last. The limit and the next-price box are not touched; a test sets those
  // itself.
  static void Choose(TfrmBasePriceCost& form, const char* itemMode, const std::string& from, const std::string& thru,
                     const char* categoryMode, const Names& ticked, bool include = true) {
    form.ItemGroup->SetMode(itemMode);
    form.ItemGroup->From->SetText(from);
    form.ItemGroup->Thru->SetText(thru);
    form.CategoryGroup->SetMode(categoryMode);
    // Only the One mode takes the edit's text, from the first ticked name; other modes clear it.
    // Comparing with a std::string compares the characters rather than the pointers.
    form.CategoryGroup->Edit->SetText(categoryMode == std::string(kModeOne) && !ticked.empty() ? ticked[0] : "");
    (include ? form.CategoryGroup->rbInclude : form.CategoryGroup->rbExclude)->SetChecked(true);
    // Goes through the whole list, so boxes ticked by an earlier case are unticked again.
    for (int i = 0; i < form.CategoryGroup->List->Items().Count(); ++i)
      form.CategoryGroup->List->SetChecked(
          i, std::find(ticked.begin(), ticked.end(), form.CategoryGroup->List->Items()[i]) != ticked.end());
  }
};

TEST_F(BasePrices, ItemAndCategoryChoicesAreJoinedByOr) {
  // An item is listed if either side selects it. In the B to D case with CAT2 excluded, B200 and
  // C300 come in by the item range, B200 in spite of its category, A100 comes in by its category,
  // and E500 by neither. All categories does not cover C300, which has none, and a One with an
  // empty edit selects nothing.
  const struct {
    const char* itemMode;
    const char* from;
    const char* thru;
    const char* categoryMode;
    Names ticked;
    bool include;
    Names items;
  } cases[] = {
      {kModeAll, "", "", kModeAll, {}, true, {"A100", "B200", "C300", "E500"}},
      {kModeNone, "", "", kModeAll, {}, true, {"A100", "B200", "E500"}},
      {kModeNone, "", "", kModeSome, {"CAT2"}, true, {"B200", "E500"}},
      {kModeOne, "C300", "", kModeSome, {"CAT1"}, true, {"A100", "C300"}},
      {kModeOne, "C300", "", kModeAll, {}, true, {"A100", "B200", "C300", "E500"}},
      {kModeOne, "A100", "", kModeSome, {}, true, {"A100"}},
      {kModeOne, "", "", kModeSome, {}, true, {}},
      {kModeSome, "B", "D", kModeSome, {"CAT2"}, false, {"A100", "B200", "C300"}},
      // One category: the category given in its edit.
      {kModeNone, "", "", kModeOne, {"CAT2"}, true, {"B200", "E500"}},
      {kModeOne, "C300", "", kModeOne, {"CAT1"}, true, {"A100", "C300"}},
      {kModeOne, "C300", "", kModeOne, {}, true, {"C300"}},
      {kModeAll, "", "", kModeOne, {"CAT1"}, true, {"A100", "B200", "C300", "E500"}},
  };
  auto* form = ui::Create<TfrmBasePriceCost>(nullptr);
  // These check the choices of a new form, so they must come before the first call of Choose.
  EXPECT_TRUE(form->ItemGroup->IsOne());
  EXPECT_TRUE(form->CategoryGroup->IsSome());
  // An ASSERT, because the next line dereferences the pointer.
  ASSERT_NE(form->CategoryGroup->rbOne, nullptr);
  EXPECT_EQ(form->CategoryGroup->rbOne->Caption(), "One");
  for (const auto& c : cases) {
    Choose(*form, c.itemMode, c.from, c.thru, c.categoryMode, c.ticked, c.include);
    form->OpenReport();
    EXPECT_EQ(Column(form->qryItemPriceCost, "ITEMCODE"), c.items) << c.itemMode << c.from << " " << c.categoryMode;
  }
  delete form;
}

TEST_F(BasePrices, LimitKeepsTheItemsAtOrBelowItNegativeOnesIncluded) {
  auto* form = ui::Create<TfrmBasePriceCost>(nullptr);
  Choose(*form, kModeAll, "", "", kModeAll, {});
  form->MarginMarkup->SetText("20%");
  form->OpenReport();
  EXPECT_EQ(Column(form->qryItemPriceCost, "ITEMCODE"), (Names{"B200", "E500"}));
  // Here the MARGIN column holds the markup over cost: B200 gives (90 - 100) / 100 = -10% and E500
  // gives 10%. A100 at 50% and C300 at 30% are above the limit of 20%.
  EXPECT_EQ(Numbers(form->qryItemPriceCost, "MARGIN"), (std::vector<double>{-10, 10}));
  // With margins the limit divides by the price: an item without a price is not listed, and not an error.
  Company().ExecuteImmediate("update SETUP set MARGIN = 'T'");
  // Measured against the price, B200 is at about -11.1%, E500 at 9.1%, C300 at 23.1% and A100 at
  // 33.3%, so the same two items remain.
  auto* byMargin = ui::Create<TfrmBasePriceCost>(nullptr);
  Choose(*byMargin, kModeAll, "", "", kModeAll, {});
  byMargin->MarginMarkup->SetText("20%");
  byMargin->OpenReport();
  EXPECT_EQ(Column(byMargin->qryItemPriceCost, "ITEMCODE"), (Names{"B200", "E500"}));
  delete byMargin;
  // A typed limit reaches the statement only as a number: other text is refused with a message, and the list
  // stays as it was.
  form->MarginMarkup->SetText("20) or (1=1");
  // ADD_FAILURE records the failure without ending the test, so the check of the list and the
  // delete below still run.
  try {
    form->OpenReport();
    ADD_FAILURE() << "the text was taken as a limit";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "'20) or (1=1' is not a valid number.");
  }
  EXPECT_EQ(Column(form->qryItemPriceCost, "ITEMCODE"), (Names{"B200", "E500"}));
  delete form;
}

// A100 sells at 150 over a cost of 100: a markup of 50 / 100 = 50% or a margin of 50 / 150 =
// 33.33%. Its next price of 200 gives 100 / 100 = 100% or 100 / 200 = 50%.
TEST_F(BasePrices, MarkupOrMarginBySetupPrintedWithTheNextPrice) {
  const struct {
    const char* setting;
    const char* label;
    const char* shown;
    const char* next;
  } cases[] = {{"F", "Fixed Markup%", "50%", "100%"}, {"T", "Margin", "33.33%", "50%"}};
  for (const auto& c : cases) {
    Company().ExecuteImmediate(std::string("update SETUP set MARGIN = '") + c.setting + "'");
    auto* form = ui::Create<TfrmBasePriceCost>(nullptr);
    // Some categories with none ticked adds no items, so the printed figures can only be those of
    // A100.
    Choose(*form, kModeOne, "A100", "", kModeSome, {});
    form->ckNextPrice->SetChecked(true);
    form->btnPrint->Click();
    const Names texts = PrintedTexts(form->ppItemPriceCost);
    EXPECT_TRUE(Has(texts, "Base Prices & Costs"));
    EXPECT_TRUE(Has(texts, c.label)) << c.setting;
    EXPECT_TRUE(Has(texts, c.shown)) << c.setting << testing::PrintToString(texts);
    EXPECT_TRUE(Has(texts, "$200.00")) << c.setting;
    EXPECT_TRUE(Has(texts, c.next)) << c.setting;
    EXPECT_TRUE(Has(texts, "Item ID A100"));
    delete form;
  }
  // An item without a next price leaves both next-price columns blank, where its own margin prints.
  {
    Company().ExecuteImmediate("update SETUP set MARGIN = 'F'");
    auto* form = ui::Create<TfrmBasePriceCost>(nullptr);
    Choose(*form, kModeOne, "C300", "", kModeSome, {});
    form->ckNextPrice->SetChecked(true);
    form->btnPrint->Click();
    const Names texts = PrintedTexts(form->ppItemPriceCost);
    EXPECT_TRUE(Has(texts, "Next Base"));
    // The item's own markup, (130 - 100) / 100. Together with the check for "0%" below, this needs
    // Has to match whole texts, since "30%" ends in "0%".
    EXPECT_TRUE(Has(texts, "30%"));
    EXPECT_FALSE(Has(texts, "$0.00")) << testing::PrintToString(texts);
    EXPECT_FALSE(Has(texts, "0%"));
    delete form;
  }
  // Without the box the next-price columns stay hidden.
  auto* form = ui::Create<TfrmBasePriceCost>(nullptr);
  // With all items chosen, A100 and its next price are in the list, so a missing "$200.00" shows
  // that the column is hidden. F600 also has a price of 200 but is not listed, as it has no cost.
  Choose(*form, kModeAll, "", "", kModeAll, {});
  form->btnPrint->Click();
  const Names texts = PrintedTexts(form->ppItemPriceCost);
  EXPECT_FALSE(Has(texts, "Next Base"));
  EXPECT_FALSE(Has(texts, "$200.00"));
  EXPECT_TRUE(Has(texts, "Item ID ALL"));
  delete form;
}

}  // namespace
