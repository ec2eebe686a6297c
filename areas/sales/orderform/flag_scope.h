#pragma once
// A flag set for the lifetime of a scope that puts back what it was, also when a rule raises: the order form's
// guards against rules that would run each other.

namespace sales {

class TFlagScope {
 public:
  explicit TFlagScope(bool& flag) : flag_(flag), saved_(flag) { flag_ = true; }
  ~TFlagScope() { flag_ = saved_; }
  TFlagScope(const TFlagScope&) = delete;
  TFlagScope& operator=(const TFlagScope&) = delete;

 private:
  bool& flag_;
  bool saved_;
};

}  // namespace sales
