// Price formulas run once per order line, PO line and MRP suggestion; this measures one evaluation of a typical
// formula through the evaluator a host holds (compile cache plus word hook).

#include <string>

#include "bench/bench_main.h"
#include "platform/eval/evaluator.h"
#include "platform/eval/lexer.h"

namespace eval_bench {

const char* kPriceFormula =
    "RND((BASEPRICE * (1 - QTY / 1000) + COST * 0.15) * 100) / 100 + QTY mod 12 * 0.05 + 1";

// The hook a price formula host installs: three words, values of the line being priced.
struct TLine {
  double Qty = 0, BasePrice = 12.5, Cost = 9.25;
};

void InstallHooks(eval::TEvalHooks& hooks, const TLine& line) {
  hooks.OnWord = [&line](std::string_view name) -> std::optional<eval::TValue> {
    if (name == "QTY") return eval::TValue(line.Qty);
    if (name == "BASEPRICE") return eval::TValue(line.BasePrice);
    if (name == "COST") return eval::TValue(line.Cost);
    return std::nullopt;
  };
}

void BM_PriceFormulaCached(benchmark::State& state) {
  TLine line;
  eval::TEvaluator evaluator;
  InstallHooks(evaluator.Hooks, line);
  int i = 0;
  for (auto _ : state) {
    line.Qty = ++i % 500;
    benchmark::DoNotOptimize(evaluator.EvaluateNumber(kPriceFormula));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["tokens"] = static_cast<double>(eval::Tokenize(kPriceFormula).size() - 1);
}
BRUL_BENCHMARK(BM_PriceFormulaCached)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

// The same without the cache look-up, for a host that keeps the compiled program itself.
void BM_PriceFormulaPrecompiled(benchmark::State& state) {
  TLine line;
  eval::TEvalHooks hooks;
  InstallHooks(hooks, line);
  eval::TProgram program(kPriceFormula);
  int i = 0;
  for (auto _ : state) {
    line.Qty = ++i % 500;
    benchmark::DoNotOptimize(program.RunNumber(hooks));
  }
  state.SetItemsProcessed(state.iterations());
}
BRUL_BENCHMARK(BM_PriceFormulaPrecompiled)->Iterations(1'000'000)->Unit(benchmark::kNanosecond);

void BM_PriceFormulaCompile(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(eval::TProgram(kPriceFormula));
  state.SetItemsProcessed(state.iterations());
}
BRUL_BENCHMARK(BM_PriceFormulaCompile);

}  // namespace eval_bench
