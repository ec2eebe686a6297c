#pragma once
#include <compare>
#include <cstdint>
#include <string>

namespace base {

// Money as an exact count of ten-thousandths, as NUMERIC(18,4) stores it.
class Currency {
 public:
  static constexpr int64_t Scale = 10000;

  constexpr Currency() = default;
  static constexpr Currency FromRaw(int64_t raw) { Currency c; c.raw_ = raw; return c; }
  static Currency FromDouble(double value);  // rounds half away from zero at the fourth decimal
  static constexpr Currency FromInt(int64_t units) { return FromRaw(units * Scale); }
  // Parses "-12.3456" (no thousands separators); raises EConvertError on anything else.
  static Currency FromString(const std::string& text);

  constexpr int64_t Raw() const { return raw_; }
  double ToDouble() const { return static_cast<double>(raw_) / Scale; }
  std::string ToString() const;  // shortest form: "12.5", "-3", "0.0001"

  constexpr auto operator<=>(const Currency&) const = default;
  constexpr Currency operator-() const { return FromRaw(-raw_); }
  constexpr Currency operator+(Currency o) const { return FromRaw(raw_ + o.raw_); }
  constexpr Currency operator-(Currency o) const { return FromRaw(raw_ - o.raw_); }
  Currency operator*(Currency o) const;  // rounded to four decimals
  Currency operator/(Currency o) const;
  Currency operator*(int64_t n) const { return FromRaw(raw_ * n); }
  Currency& operator+=(Currency o) { raw_ += o.raw_; return *this; }
  Currency& operator-=(Currency o) { raw_ -= o.raw_; return *this; }

 private:
  int64_t raw_ = 0;
};

}  // namespace base
