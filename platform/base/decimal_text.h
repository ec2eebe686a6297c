#pragma once
#include <cstdint>
#include <string>

namespace base {

// A finite number as its decimal digits, so that rounding works on the digits a person sees and not on the
// binary value: 2.675 held in a double is 2.67499999..., but its fifteen significant digits read 2.675.
struct DecimalText {
  bool negative = false;
  std::string digits;  // significant digits without leading or trailing zeros; empty means zero
  int point = 0;       // the value is 0.<digits> x 10^point, so `point` digits stand before the decimal point

  // Rounded to `significant` digits (1..17) half away from zero; not for NaN or infinity.
  static DecimalText FromDouble(double value, int significant = 15);
  // Exactly value / 10^scale.
  static DecimalText FromScaled(int64_t value, int scale);

  bool IsZero() const { return digits.empty(); }
  int Exponent() const { return point - 1; }  // of the first digit in scientific notation
  // Both round half away from zero; a value that rounds to nothing becomes zero and loses its sign.
  void RoundToDecimals(int decimals);
  void RoundToSignificant(int count);
  std::string IntegerDigits() const;            // "" when the value is below one
  std::string FractionDigits(int count) const;  // exactly `count` digits after the point
  int FractionLength() const;                   // digits after the point that are not zero
  // Round to `scale` decimals and return value x 10^scale; false when it does not fit in an int64.
  bool ToScaled(int scale, int64_t& out) const;

 private:
  void Normalize();
  void RoundAtDigit(int keep);
};

}  // namespace base
