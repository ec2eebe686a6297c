/*
 * Keeps compiled programs by source text so that repeated evaluation parses each text once. A list
 * holds the programs in order of use and owns the texts; a map finds list entries through views of
 * those texts. One mutex guards both, and compiling happens between two locked sections.
 */
#include "platform/eval/compile_cache.h"

namespace eval {

// Zero is raised to 1, so the entry just added survives the trimming in Get.
TCompileCache::TCompileCache(size_t capacity) : capacity_(capacity == 0 ? 1 : capacity) {}

std::shared_ptr<const TProgram> TCompileCache::Get(std::string_view source) {
  {
    std::lock_guard lock(mutex_);
    auto it = index_.find(source);
    if (it != index_.end()) {
      order_.splice(order_.begin(), order_, it->second);
      return it->second->second;
    }
  }
  // Compiled outside the lock: a long script does not hold up other threads' look-ups.
  auto program = std::make_shared<const TProgram>(source);
  std::lock_guard lock(mutex_);
  auto it = index_.find(source);
  if (it != index_.end()) return it->second->second;  // another thread got there first
  order_.emplace_front(std::string(source), program);
  index_.emplace(std::string_view(order_.front().first), order_.begin());
  while (order_.size() > capacity_) {
    // The map goes first: its key is a view of the text that pop_back frees.
    index_.erase(std::string_view(order_.back().first));
    order_.pop_back();
  }
  return program;
}

size_t TCompileCache::Size() const {
  std::lock_guard lock(mutex_);
  return order_.size();
}

void TCompileCache::Clear() {
  std::lock_guard lock(mutex_);
  index_.clear();
  order_.clear();
}

}  // namespace eval
