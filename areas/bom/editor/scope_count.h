#pragma once

namespace bom {

// Keeps a counter up for a scope: the events that look at it do nothing meanwhile.
struct TScopeCount {
  explicit TScopeCount(int& n) : count(n) { ++count; }
  ~TScopeCount() { --count; }
  TScopeCount(const TScopeCount&) = delete;
  TScopeCount& operator=(const TScopeCount&) = delete;
  int& count;
};

}  // namespace bom
