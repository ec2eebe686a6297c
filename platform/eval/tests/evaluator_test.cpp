/*
 * Runs formulas through an evaluator whose word hook plays three hosts: KPI columns, freight
 * values and sheet columns. A formula is compiled into the evaluator's cache, and its names are
 * looked up through the hook while it runs. The hooks read the test's variables by reference or
 * return constants, so changed data shows up without compiling again.
 */
#include "platform/eval/evaluator.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/base/strings.h"
#include "platform/eval/eval_error.h"
#include "platform/eval/tests/value_printer.h"

namespace eval {
namespace {

// A KPI host: N1..N5 and TARGET are numbers, T1..T5 texts; unknown N-columns read 0.
TEST(Evaluator, KpiFormulaWithNumberAndTextWords) {
  std::map<std::string, TValue> columns = {{"N1", 80}, {"N2", 20}, {"T1", "Sales"}};
  double target = 90;
  TEvaluator ev;
  ev.Hooks.OnWord = [&](std::string_view name) -> std::optional<TValue> {
    std::string n = base::UpperCase(name);
    if (n == "TARGET") return TValue(target);
    // Stored columns come first; the range checks below give defaults only for valid names without
    // a value, so T3 is an empty text.
    if (auto it = columns.find(n); it != columns.end()) return it->second;
    if (n.size() == 2 && n[0] == 'N' && n[1] >= '1' && n[1] <= '5') return TValue(0);
    if (n.size() == 2 && n[0] == 'T' && n[1] >= '1' && n[1] <= '5') return TValue("");
    return std::nullopt;
  };
  const char* status = "if N1 + N2 >= TARGET then Result := 1 else Result := 2";
  EXPECT_EQ(ev.EvaluateNumber(status), 1);
  target = 120;
  EXPECT_EQ(ev.EvaluateNumber(status), 2);
  // 80 / (80 + 20) * 100 is 80, and N5 adds its default 0.
  EXPECT_EQ(ev.EvaluateNumber("RND(N1 / (N1 + N2) * 100) + N5"), 80);
  EXPECT_EQ(ev.Evaluate("T1 + ' ' + T3"), TValue("Sales "));
  EXPECT_EQ(ev.Cache().Size(), 3u);  // the status formula was compiled once
}

TEST(Evaluator, FreightRuleTestValues) {
  TEvaluator ev;
  ev.Hooks.OnWord = [](std::string_view name) -> std::optional<TValue> {
    for (const char* w : {"SHIPZONE", "SHIPWEIGHT", "SHIPVOLUME", "SHIPPIECES"})
      if (name == w) return TValue(123);
    return std::nullopt;
  };
  EXPECT_EQ(ev.EvaluateNumber("SHIPWEIGHT * 2"), 246);
  // 123 * 1.5 is 184.5, and RND(12.3) adds 12.
  EXPECT_EQ(ev.EvaluateNumber("SHIPPIECES * 1.5 + RND(SHIPVOLUME / 10)"), 196.5);
  EXPECT_THROW(ev.EvaluateNumber("SHIPWEIGHT * RATE"), EEvalError);
  EXPECT_NO_THROW(ev.Check("SHIPWEIGHT * RATE"));  // words are only known when run
  EXPECT_THROW(ev.Check("SHIPWEIGHT *"), EEvalError);
}

TEST(Evaluator, SheetColumnsByDisplayName) {
  std::map<std::string, double> row = {{"SALES", 1000}, {"COST", 640}};
  TEvaluator ev;
  ev.Hooks.OnWord = [&](std::string_view name) -> std::optional<TValue> {
    auto it = row.find(base::UpperCase(name));
    if (it == row.end()) return std::nullopt;
    return TValue(it->second);
  };
  EXPECT_EQ(ev.EvaluateNumber("Sales - Cost"), 360);
  row["COST"] = 0;
  // With a cost of 0 this is 1000 / 1000 * 100; the next formula divides by that 0 and must throw.
  EXPECT_EQ(ev.EvaluateNumber("(Sales - Cost) / Sales * 100"), 100);
  EXPECT_THROW(ev.EvaluateNumber("Sales / Cost"), EEvalError);
}

}  // namespace
}  // namespace eval
