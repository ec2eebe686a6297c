#pragma once
#include <cstdint>

namespace core {

// The process-wide rounding object. Amounts are binary floating point, so a value such as 2.675 is held as
// 2.67499999...; rounding first nudges the value away from zero by a fuzz of 10^-(n+3) (n = 0..12) and then
// rounds half away from zero, in extended precision. Exactly one instance exists (MathUtils()); creating a
// second raises "Attempted to load multiple TMathUtils instances".
class TMathUtils {
 public:
  TMathUtils();
  ~TMathUtils();
  TMathUtils(const TMathUtils&) = delete;
  TMathUtils& operator=(const TMathUtils&) = delete;

  // Negative decimals round to tens, hundreds and so on; outside 0..12 no fuzz is added.
  double RoundHalfAway(int decimals, long double value) const;
  double Round2(long double value) const { return RoundHalfAway(2, value); }
  // The ceiling of the magnitude of RoundHalfAway, with the value's sign.
  int32_t RoundUpAway(int decimals, long double value) const;
  // 1 when a > b, -1 when a < b, 0 when they are equal at the decimals.
  int CompareAtDecimals(double a, double b, int decimals) const;
  int CompareRounded(int decimals, double a, double b) const;
  int CompareScaledDifference(int decimals, double a, double b) const;
  double RoundHalfAwayN(int decimals, long double value) const { return RoundHalfAway(decimals, value); }

 private:
  long double Round(int decimals, long double value) const;
  long double fuzz_[13];
};

TMathUtils& MathUtils();

// MathUtils().CompareAtDecimals.
int CompareAtDecimals(double a, double b, int decimals);

}  // namespace core
