/*
 * Checks the formula language of the sales rules: its functions, the words a caller binds to
 * values, and the failures that come as EEvalError. The test rule for freight evaluates a formula
 * with 123 for each shipment word, so three words added give 369.
 */
#include "core/data/sales/sales_formula.h"

#include <gtest/gtest.h>

#include "platform/eval/eval_error.h"

using namespace core;

namespace {

TEST(SalesFormula, TheTestRuleTakes123ForEachShipmentWord) {
  EXPECT_DOUBLE_EQ(TestFreightRule("SHIPWEIGHT * 2"), 246);
  EXPECT_DOUBLE_EQ(TestFreightRule("SHIPZONE + SHIPVOLUME + SHIPPIECES"), 369);
  EXPECT_EQ(FormulaNumberText(TestFreightRule("SHIPWEIGHT * 2")), "246");
  // Words match their names in capitals only; a word the rule does not know fails it.
  EXPECT_THROW(TestFreightRule("shipweight * 2"), eval::EEvalError);
  EXPECT_THROW(TestFreightRule("SHIPWEIGHT *"), eval::EEvalError);
}

TEST(SalesFormula, TheFunctionsAndPiAreTheLanguagesOwn) {
  struct Case {
    const char* formula;
    double value;
  };
  TSalesFormula formula;
  // RND takes halves to the even number (2.5 gives 2, 3.5 gives 4), INT cuts towards zero, and SIN
  // and COS take degrees.
  for (const Case& c : {Case{"RND(2.5)", 2}, {"RND(3.5)", 4}, {"INT(-2.7)", -2}, {"SIN(90)", 1}, {"COS(0)", 1},
                        {"ABS(-3)", 3}, {"SQRT(16)", 4}, {"PI", 3.14159265358979}})
    EXPECT_DOUBLE_EQ(formula.Evaluate(c.formula), c.value) << c.formula;
}

TEST(SalesFormula, BoundWordsAreNumbersAndATextThatIsNoneFails) {
  TSalesFormula formula;
  formula.SetWord("len", 1.5);  // bound in capitals
  formula.SetWord("WID", 2);
  EXPECT_DOUBLE_EQ(formula.Evaluate("LEN * WID * 2"), 6);
  formula.SetWordText("ZONE", "", true);
  EXPECT_DOUBLE_EQ(formula.Evaluate("ZONE + 1"), 1);
  // Binding a text that is no number is accepted; the failure comes when a formula uses the word.
  formula.SetWordText("ZONE", "NORTH", false);
  EXPECT_THROW(formula.Evaluate("ZONE + 1"), eval::EEvalError);
  EXPECT_THROW(formula.Evaluate("1 / 0"), eval::EEvalError);
  formula.ClearWords();
  EXPECT_THROW(formula.Evaluate("LEN"), eval::EEvalError);
}

}  // namespace
