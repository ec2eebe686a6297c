#pragma once
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/eval/program.h"

namespace eval {

// Compiled programs by source text, the least recently used dropped first. A price formula is evaluated for
// every line of an order or every row of a sheet; compiling it once saves the parse each time.
class TCompileCache {
 public:
  explicit TCompileCache(size_t capacity = 64);

  // The compiled program of source; a syntax error raises EEvalError each time (failures are not kept).
  std::shared_ptr<const TProgram> Get(std::string_view source);

  size_t Size() const;
  void Clear();

 private:
  using TEntry = std::pair<std::string, std::shared_ptr<const TProgram>>;
  size_t capacity_;
  mutable std::mutex mutex_;
  std::list<TEntry> order_;  // most recently used first
  std::unordered_map<std::string_view, std::list<TEntry>::iterator> index_;  // keys point into order_
};

}  // namespace eval
