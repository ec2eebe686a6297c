/*
 * Holds a number as decimal digits and a point position, and does its rounding on those digits. A
 * value comes in from a double or a scaled integer, is brought to one normal form, may be rounded,
 * and leaves as digit strings or a scaled integer. Normalize runs after each conversion and each
 * rounding that changes the digits, because the zero test and the digit positions rely on that
 * form.
 */
#include "platform/base/decimal_text.h"

#include <charconv>
#include <cstdlib>

namespace base {

DecimalText DecimalText::FromDouble(double value, int significant) {
  if (significant < 1) significant = 1;
  if (significant > 17) significant = 17;
  // printf rounds the exact binary value half to even (1234.5 at four digits gives 1234); take fifteen digits
  // first and round those, half away from zero.
  const int printed = significant > 15 ? significant : 15;
  // to_chars gives what printf's "%.*e" gives, at a fraction of its cost: reports format every number.
  char buf[64];
  // The precision counts digits after the point and one stands before it, hence printed - 1.
  auto end = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, printed - 1).ptr;
  *end = '\0';
  DecimalText d;
  const char* p = buf;
  if (*p == '-') {
    d.negative = true;
    ++p;
  }
  for (; *p && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9') d.digits += *p;
  // Scientific form has one digit before the point and this form has none, so the exponent grows
  // by one: 2.675e+00 becomes digits 2675 with point 1.
  d.point = (*p == 'e' ? std::atoi(p + 1) : 0) + 1;
  d.Normalize();
  if (significant < printed) d.RoundToSignificant(significant);
  return d;
}

DecimalText DecimalText::FromScaled(int64_t value, int scale) {
  DecimalText d;
  d.negative = value < 0;
  // Negated as unsigned, since the lowest int64 has no positive counterpart.
  uint64_t mag = value < 0 ? -static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  d.digits = std::to_string(mag);
  d.point = static_cast<int>(d.digits.size()) - scale;
  d.Normalize();
  return d;
}

void DecimalText::Normalize() {
  size_t lead = 0;
  while (lead < digits.size() && digits[lead] == '0') ++lead;
  digits.erase(0, lead);
  // Dropping a leading zero moves the point; dropping a trailing one does not change the value.
  point -= static_cast<int>(lead);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  if (digits.empty()) {
    negative = false;
    point = 0;
  }
}

void DecimalText::RoundAtDigit(int keep) {
  if (keep >= static_cast<int>(digits.size())) return;
  // The first digit lies at least one place below the rounding digit, so the value is under half a
  // unit and becomes zero.
  if (keep < 0) {
    digits.clear();
    Normalize();
    return;
  }
  bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (up) {
    // Nines carry to the left: 9.96 at one decimal keeps "99", which turns to "00", gains a
    // leading 1 and moves the point, giving 10.
    int i = keep - 1;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i >= 0) {
      ++digits[i];
    } else {
      digits.insert(digits.begin(), '1');
      ++point;
    }
  }
  Normalize();
}

void DecimalText::RoundToDecimals(int decimals) { RoundAtDigit(point + decimals); }

void DecimalText::RoundToSignificant(int count) { RoundAtDigit(count < 0 ? 0 : count); }

std::string DecimalText::IntegerDigits() const {
  if (point <= 0) return "";
  std::string r = digits.substr(0, point);
  r.append(point - r.size(), '0');
  return r;
}

std::string DecimalText::FractionDigits(int count) const {
  std::string r;
  r.reserve(count > 0 ? count : 0);
  for (int i = 0; i < count; ++i) {
    // Positions outside the stored digits are zeros: 0.05 is digits "5" with point -1, so its
    // decimals read 0, then 5.
    int at = point + i;
    r += (at >= 0 && at < static_cast<int>(digits.size())) ? digits[at] : '0';
  }
  return r;
}

int DecimalText::FractionLength() const {
  int n = static_cast<int>(digits.size()) - point;
  return n > 0 ? n : 0;
}

bool DecimalText::ToScaled(int scale, int64_t& out) const {
  DecimalText r = *this;
  r.RoundToDecimals(scale);
  if (r.IsZero()) {
    out = 0;
    return true;
  }
  // More than 19 digits cannot fit an int64, and refusing them here also bounds the string built
  // next.
  if (r.point + scale > 19) return false;
  std::string all = r.IntegerDigits() + r.FractionDigits(scale);
  uint64_t mag = 0;
  for (char c : all) {
    uint64_t digit = static_cast<uint64_t>(c - '0');
    if (mag > (UINT64_MAX - digit) / 10) return false;
    mag = mag * 10 + digit;
  }
  uint64_t limit = r.negative ? static_cast<uint64_t>(INT64_MAX) + 1 : static_cast<uint64_t>(INT64_MAX);
  if (mag > limit) return false;
  out = r.negative ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
  return true;
}

}  // namespace base
