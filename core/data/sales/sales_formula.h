#pragma once
// The formula language of sales: an arithmetic expression with "." as decimal point, the functions RND, INT, ABS,
// SQRT, EXP, SIN, COS and TAN (degrees) and the word PI, and the words a caller binds: the shipment's values in a
// freight formula, the elements' values in a quantity formula. A word matches a bound name written in capitals.
#include <map>
#include <string>

#include "platform/eval/evaluator.h"

namespace core {

class TSalesFormula {
 public:
  TSalesFormula();
  // The name is bound in capitals; a later binding of the same name replaces the earlier one.
  void SetWord(const std::string& name, double value);
  // A text that is no number makes the formula fail when it names the word; a blank one is 0 where allowed.
  void SetWordText(const std::string& name, const std::string& text, bool blankIsZero);
  void ClearWords() { words_.clear(); }
  // The formula's words handed over in capitals, so that one typed in small letters binds too.
  bool UpperCaseWords = false;
  // Raises eval::EEvalError when the formula cannot be read or evaluated, or gives no finite number.
  double Evaluate(const std::string& formula);

 private:
  struct TWord {
    std::string text;
    bool blankIsZero = false;
  };
  eval::TEvaluator evaluator_;
  std::map<std::string, TWord> words_;
};

// The shipment words SHIPZONE, SHIPWEIGHT, SHIPVOLUME and SHIPPIECES, each as 123: the ship methods screen's test.
double TestFreightRule(const std::string& formula);
// A number as the program's general format writes it: up to 15 significant digits, no trailing zeros.
std::string FormulaNumberText(double value);

}  // namespace core
