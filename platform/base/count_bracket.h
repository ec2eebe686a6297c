#pragma once
// Holds a counter up while it lives, so that events fired while a screen rebuilds or posts can see they are
// nested and do nothing.

namespace base {

class TCountBracket {
 public:
  explicit TCountBracket(int& count) : count_(count) { ++count_; }
  ~TCountBracket() { --count_; }
  TCountBracket(const TCountBracket&) = delete;
  TCountBracket& operator=(const TCountBracket&) = delete;

 private:
  int& count_;
};

}  // namespace base
