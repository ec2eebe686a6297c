/*
 * Evaluates sales formulas whose words are bound by the caller. Bound values are kept as text and
 * turned into numbers by the evaluator's word hook when a formula names them, so a bad text fails
 * just the formulas that use it. Bind the words before calling Evaluate; they stay bound until
 * replaced or cleared.
 */
#include "core/data/sales/sales_formula.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "platform/base/strings.h"
#include "platform/eval/eval_error.h"

namespace core {

namespace {

// A number written with "." as decimal point and nothing else.
double WordNumber(const std::string& word, const std::string& text, bool blankIsZero) {
  const std::string trimmed = base::Trim(text);
  if (trimmed.empty() && blankIsZero) return 0;
  double value = 0;
  const char* end = trimmed.data() + trimmed.size();
  auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
  // The whole text has to be read: 12,5 stops at the comma and fails instead of counting as 12.
  if (trimmed.empty() || ec != std::errc() || ptr != end)
    throw eval::EEvalError(word + " is not a number: '" + text + "'");
  return value;
}

}  // namespace

TSalesFormula::TSalesFormula() {
  evaluator_.Hooks.OnWord = [this](std::string_view name) -> std::optional<eval::TValue> {
    const std::string word = UpperCaseWords ? base::UpperCase(std::string(name)) : std::string(name);
    // Tested before the bound words, so a binding named PI has no effect.
    if (word == "PI") return WordNumber(word, "3.14159265358979", false);
    auto found = words_.find(word);
    if (found == words_.end()) return std::nullopt;
    return WordNumber(word, found->second.text, found->second.blankIsZero);
  };
}

void TSalesFormula::SetWord(const std::string& name, double value) {
  // Passing through text limits the value to 15 digits: the sum 0.1 + 0.2 is bound as 0.3.
  words_[base::UpperCase(name)] = {FormulaNumberText(value), false};
}

void TSalesFormula::SetWordText(const std::string& name, const std::string& text, bool blankIsZero) {
  words_[base::UpperCase(name)] = {text, blankIsZero};
}

double TSalesFormula::Evaluate(const std::string& formula) {
  const double result = evaluator_.EvaluateNumber(formula);
  if (!std::isfinite(result)) throw eval::EEvalError("The formula gives no number");
  return result;
}

double TestFreightRule(const std::string& formula) {
  TSalesFormula evaluator;
  for (const char* word : {"SHIPZONE", "SHIPWEIGHT", "SHIPVOLUME", "SHIPPIECES"}) evaluator.SetWord(word, 123);
  return evaluator.Evaluate(formula);
}

std::string FormulaNumberText(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.15g", value);
  return text;
}

}  // namespace core
