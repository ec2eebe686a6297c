#pragma once
// Supplier price formulas: the evaluator with the words QTY, BASEPRICE and COST of one item or descriptor.
#include <functional>
#include <string>

#include "platform/eval/evaluator.h"

namespace core {

class TPriceFormulator {
 public:
  TPriceFormulator();

  std::string Formula;
  std::string ID;  // the item or descriptor
  double Qty = 0;
  bool IsDescriptor = false;
  // What BASEPRICE and COST read for the ID; the module that owns the formulator supplies them.
  std::function<double()> BasePrice, Cost;

  // Raises the evaluator's error for a formula that does not give a number, also one that runs past the step limit.
  double Calculate();

 private:
  eval::TEvaluator evaluator_;
};

}  // namespace core
