#include "core/data/sql/math_utils.h"

#include <array>
#include <cmath>

#include "core/data/modules/vyx_error.h"
#include "platform/base/exception.h"

namespace core {

namespace {
bool instanceExists = false;

// 10^0 to 10^27 are exact in the extended type, so the products are the values pow gives, without its cost
// on every rounding.
constexpr int kExactPowers = 28;
long double PowerOfTen(int n) {
  static const std::array<long double, kExactPowers> exact = [] {
    std::array<long double, kExactPowers> powers{};
    long double p = 1;
    for (long double& v : powers) {
      v = p;
      p *= 10;
    }
    return powers;
  }();
  if (n >= 0 && n < kExactPowers) return exact[static_cast<size_t>(n)];
  return std::pow(10.0L, static_cast<long double>(n));
}

// Whether an extended value can be held in a 64-bit integer.
bool FitsInt64(long double v) { return v >= -9223372036854775808.0L && v < 9223372036854775808.0L; }
}  // namespace

TMathUtils::TMathUtils() {
  if (instanceExists) throw EVyxError("Attempted to load multiple TMathUtils instances");
  instanceExists = true;
  for (int n = 0; n <= 12; ++n) fuzz_[n] = PowerOfTen(-(n + 3));
}

TMathUtils::~TMathUtils() { instanceExists = false; }

long double TMathUtils::Round(int decimals, long double x) const {
  if (decimals >= 0 && decimals <= 12) x += x >= 0 ? fuzz_[decimals] : -fuzz_[decimals];
  // A negative count divides by an exact power of ten: multiplying by 0.01, which no binary number holds
  // exactly, would turn 1250 into 12.4999... and round it down.
  const long double p = PowerOfTen(decimals < 0 ? -decimals : decimals);
  const long double y = decimals < 0 ? x / p : x * p;
  const long double whole = std::trunc(y);
  const long double r = whole + std::trunc((y - whole) * 2);
  return decimals < 0 ? r * p : r / p;
}

double TMathUtils::RoundHalfAway(int decimals, long double value) const {
  const long double r = Round(decimals, value);
  // r / 10^n once more in double, so that the result is the double nearest the rounded decimal (2.35, not
  // the double next to it that an extended quotient can round to).
  if (decimals > 0 && decimals <= 22) {
    const long double scaled = r * PowerOfTen(decimals);
    const long double units = std::round(scaled);
    if (std::fabs(units) < 9007199254740992.0L)
      return static_cast<double>(units) / static_cast<double>(PowerOfTen(decimals));
  }
  return static_cast<double>(r);
}

int32_t TMathUtils::RoundUpAway(int decimals, long double value) const {
  const long double r = RoundHalfAway(decimals, value);
  const long double up = std::ceil(std::fabs(r));
  if (up > 2147483647.0L) throw base::EConvertError("Value out of range for RoundUpAway");
  const int32_t magnitude = static_cast<int32_t>(up);
  return r < 0 ? -magnitude : magnitude;
}

int TMathUtils::CompareAtDecimals(double a, double b, int decimals) const {
  const double diff = a - b;
  if (std::fabs(diff) > 1) return diff > 0 ? 1 : -1;
  return CompareRounded(decimals, a, b);
}

int TMathUtils::CompareRounded(int decimals, double a, double b) const {
  const long double p = PowerOfTen(decimals);
  const long double ra = Round(0, static_cast<long double>(a) * p);
  const long double rb = Round(0, static_cast<long double>(b) * p);
  // A scaled value past 64 bits cannot be compared as an integer; the scaled difference decides instead.
  if (!FitsInt64(ra) || !FitsInt64(rb)) return CompareScaledDifference(decimals, a, b);
  const int64_t ia = static_cast<int64_t>(ra), ib = static_cast<int64_t>(rb);
  return ia > ib ? 1 : (ia < ib ? -1 : 0);
}

int TMathUtils::CompareScaledDifference(int decimals, double a, double b) const {
  const long double d = std::nearbyint((static_cast<long double>(a) - b) * PowerOfTen(decimals));
  return d > 0 ? 1 : (d < 0 ? -1 : 0);
}

namespace {
// Made when the unit initialises, as the one instance of the program.
TMathUtils theMathUtils;
}  // namespace

TMathUtils& MathUtils() { return theMathUtils; }

int CompareAtDecimals(double a, double b, int decimals) { return MathUtils().CompareAtDecimals(a, b, decimals); }

}  // namespace core
