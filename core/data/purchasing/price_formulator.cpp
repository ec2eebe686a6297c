#include "core/data/purchasing/price_formulator.h"

#include <optional>

namespace core {

TPriceFormulator::TPriceFormulator() : evaluator_(4) {
  // Stored formulas name their words in capitals; any other spelling is left for the evaluator to refuse.
  evaluator_.Hooks.OnWord = [this](std::string_view name) -> std::optional<eval::TValue> {
    if (name == "QTY") return eval::TValue(Qty);
    if (name == "BASEPRICE") return eval::TValue(BasePrice ? BasePrice() : 0.0);
    if (name == "COST") return eval::TValue(Cost ? Cost() : 0.0);
    return std::nullopt;
  };
}

double TPriceFormulator::Calculate() { return evaluator_.EvaluateNumber(Formula); }

}  // namespace core
