/*
 * Turns money amounts into exact ten-thousandths and back, and multiplies and divides them.
 * Doubles go through DecimalText for their rounding, while text is read digit by digit, so it
 * never passes through a binary fraction. Products and quotients are taken in 128 bits and brought
 * back to the scale by one shared rounding division. Input that is malformed or out of range
 * raises EConvertError, and a zero divisor raises the base Exception.
 */
#include "platform/base/currency.h"

#include <charconv>
#include <cmath>

#include "platform/base/decimal_text.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"

namespace base {

namespace {
__extension__ typedef __int128 int128;

// Rounds half away from zero: the sign is set aside first, because adding half the divisor rounds
// properly only on magnitudes. For -7 / 2 this gives (7 + 1) / 2 = 4, then -4.
int64_t RoundDiv(int128 num, int128 den) {
  if (den == 0) throw Exception("Division by zero");
  bool negative = (num < 0) != (den < 0);
  if (num < 0) num = -num;
  if (den < 0) den = -den;
  int128 q = (num + den / 2) / den;
  return static_cast<int64_t>(negative ? -q : q);
}
}  // namespace

Currency Currency::FromDouble(double value) {
  // Rounded on the text of 15 significant digits, so 2.675 stays 2.675 and not 2.67499999, and 0.00015 becomes
  // 0.0002 (scaling the double first gives 1.4999999 ten-thousandths and rounds the wrong way).
  if (!std::isfinite(value)) throw EConvertError("Invalid floating point value for a currency");
  int64_t raw;
  if (!DecimalText::FromDouble(value).ToScaled(4, raw))
    throw EConvertError("'" + FloatToStr(value) + "' is out of the currency range");
  return FromRaw(raw);
}

Currency Currency::FromString(const std::string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int128 units = 0;
  int64_t frac = 0;
  int fracDigits = 0;
  bool any = false, point = false;
  int roundDigit = -1;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) { point = true; continue; }
    if (c < '0' || c > '9') throw EConvertError("'" + text + "' is not a valid currency value");
    any = true;
    if (!point) {
      units = units * 10 + (c - '0');
      // Stops a long run of digits early; the exact limit is tested below, once the fraction is
      // known.
      if (units > INT64_MAX / Scale + 1) throw EConvertError("'" + text + "' is out of the currency range");
    } else if (fracDigits < 4) {
      frac = frac * 10 + (c - '0');
      ++fracDigits;
    } else if (roundDigit < 0) {
      roundDigit = c - '0';
    }
  }
  if (!any) throw EConvertError("'" + text + "' is not a valid currency value");
  while (fracDigits < 4) { frac *= 10; ++fracDigits; }
  // Only the fifth decimal decides the rounding; later ones are just checked to be digits.
  // "-1.23456" gives 1 * 10000 + 2345 + 1 = 12346, stored as -12346.
  int128 raw = units * Scale + frac + (roundDigit >= 5 ? 1 : 0);
  if (raw > (negative ? -static_cast<int128>(INT64_MIN) : static_cast<int128>(INT64_MAX)))
    throw EConvertError("'" + text + "' is out of the currency range");
  return FromRaw(static_cast<int64_t>(negative ? -raw : raw));
}

std::string Currency::ToString() const {
  // Written into one buffer: a grid shows every currency cell through here.
  uint64_t mag = raw_ < 0 ? -static_cast<uint64_t>(raw_) : static_cast<uint64_t>(raw_);
  char buf[32];
  char* p = buf;
  if (raw_ < 0) *p++ = '-';
  p = std::to_chars(p, buf + sizeof buf, mag / Scale).ptr;
  uint64_t frac = mag % Scale;
  if (frac) {
    *p++ = '.';
    char digits[4];
    for (int i = 3; i >= 0; --i, frac /= 10) digits[i] = static_cast<char>('0' + frac % 10);
    int n = 4;
    while (digits[n - 1] == '0') --n;
    for (int i = 0; i < n; ++i) *p++ = digits[i];
  }
  return std::string(buf, p);
}

Currency Currency::operator*(Currency o) const {
  // The raw product carries eight decimals, so one division by Scale restores four.
  return FromRaw(RoundDiv(static_cast<int128>(raw_) * o.raw_, Scale));
}

Currency Currency::operator/(Currency o) const {
  // Scaling the dividend first keeps four decimals: 1 / 3 is 100000000 / 30000, raw 3333.
  return FromRaw(RoundDiv(static_cast<int128>(raw_) * Scale, o.raw_));
}

}  // namespace base
