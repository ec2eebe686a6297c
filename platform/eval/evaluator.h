#pragma once
#include <string_view>

#include "platform/eval/compile_cache.h"
#include "platform/eval/program.h"

namespace eval {

// What a host holds to evaluate user-written text: its hooks and a cache of compiled texts. A price formula
// object sets OnWord to answer QTY and BASEPRICE, then calls EvaluateNumber for each line.
class TEvaluator {
 public:
  explicit TEvaluator(size_t cacheCapacity = 64) : cache_(cacheCapacity) {}

  TEvalHooks Hooks;

  TValue Evaluate(std::string_view source) { return cache_.Get(source)->Run(Hooks); }
  double EvaluateNumber(std::string_view source) { return cache_.Get(source)->RunNumber(Hooks); }
  // Compiles without running, for checking a formula when it is typed in.
  void Check(std::string_view source) { cache_.Get(source); }

  TCompileCache& Cache() { return cache_; }

 private:
  TCompileCache cache_;
};

}  // namespace eval
