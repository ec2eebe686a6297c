#include "platform/base/format_float.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/decimal_text.h"
#include "platform/base/strings.h"

namespace base {

namespace {

bool IsQuote(char c) { return c == '\'' || c == '"'; }

// Sections split at ';' outside quoted text; only the first three count.
std::vector<std::string_view> SplitSections(std::string_view mask) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  char quote = 0;
  for (size_t i = 0; i < mask.size(); ++i) {
    char c = mask[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (IsQuote(c)) {
      quote = c;
    } else if (c == ';') {
      sections.push_back(mask.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(mask.substr(start));
  if (sections.size() > 3) sections.resize(3);
  return sections;
}

bool IsExponentAt(std::string_view s, size_t i) {
  return (s[i] == 'E' || s[i] == 'e') && i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-');
}

struct MaskInfo {
  int int_places = 0;   // '0' and '#' before the point
  int int_min = 0;      // integer digits always shown: from the first '0' on
  int frac_places = 0;  // placeholders after the point
  int frac_min = 0;     // decimals always shown: up to the last '0'
  bool thousands = false;
  bool scientific = false;
  int exp_min = 0;  // '0's after E+ / E-
  // A plain section is literal text, at most one unbroken run of '0', '#', '.' and ',' (with up to
  // kPlainDecimals decimals), and literal text: its number can be written in one go, without the placeholder walk.
  bool plain = false;
  bool shows_number = false;  // the run has a placeholder before the point, or the point
  std::string prefix, suffix;  // the literal text on either side of the run, unquoted
};

constexpr int kPlainDecimals = 24;

bool IsRunChar(char c) { return c == '0' || c == '#' || c == '.' || c == ','; }

void ScanPlain(std::string_view s, MaskInfo& m) {
  enum { kBefore, kInRun, kAfter } at = kBefore;
  bool point = false;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == 'E' || c == 'e') return;
    if (IsRunChar(c)) {
      if (at == kAfter) return;
      at = kInRun;
      point = point || c == '.';
      continue;
    }
    if (at == kInRun) at = kAfter;
    std::string& literal = at == kBefore ? m.prefix : m.suffix;
    if (IsQuote(c)) {
      size_t close = s.find(c, i + 1);
      if (close == std::string_view::npos) close = s.size();
      literal.append(s.substr(i + 1, close - i - 1));
      i = close;
    } else {
      literal += c;
    }
  }
  m.plain = m.frac_places <= kPlainDecimals;
  m.shows_number = m.int_places > 0 || point;
}

MaskInfo ScanSection(std::string_view s) {
  MaskInfo m;
  bool after_point = false;
  int first_zero = -1;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (IsQuote(c)) {
      size_t close = s.find(c, i + 1);
      i = close == std::string_view::npos ? s.size() : close;
    } else if (m.scientific) {
      continue;  // after the exponent, placeholders are spent
    } else if (c == '0' || c == '#') {
      if (after_point) {
        ++m.frac_places;
        if (c == '0') m.frac_min = m.frac_places;
      } else {
        if (c == '0' && first_zero < 0) first_zero = m.int_places;
        ++m.int_places;
      }
    } else if (c == '.') {
      after_point = true;
    } else if (c == ',') {
      m.thousands = true;
    } else if (IsExponentAt(s, i)) {
      m.scientific = true;
      for (i += 2; i < s.size() && s[i] == '0'; ++i) ++m.exp_min;
      --i;
    }
  }
  m.int_min = first_zero < 0 ? 0 : m.int_places - first_zero;
  if (m.exp_min > 4) m.exp_min = 4;
  if (!m.scientific) ScanPlain(s, m);
  return m;
}

// Decimals shown: the placeholders' digits less the trailing zeros of the optional ones.
std::string TrimFraction(std::string f, int keep) {
  while (static_cast<int>(f.size()) > keep && f.back() == '0') f.pop_back();
  return f;
}

std::string ExponentText(int exponent, bool always_sign, int min_digits) {
  std::string digits = std::to_string(std::abs(exponent));
  if (static_cast<int>(digits.size()) < min_digits) digits.insert(0, min_digits - digits.size(), '0');
  return (exponent < 0 ? "-" : (always_sign ? "+" : "")) + digits;
}

class SectionWriter {
 public:
  SectionWriter(std::string_view section, const MaskInfo& m, std::string int_digits, std::string frac_digits,
                int exponent)
      : s_(section), m_(m), int_(std::move(int_digits)), frac_(std::move(frac_digits)), exponent_(exponent) {}

  std::string Write(bool minus) {
    out_.reserve(s_.size() + int_.size() + int_.size() / 3 + 1);
    if (minus) out_ += '-';
    bool after_point = false, exponent_done = false;
    int int_seen = 0, frac_seen = 0;
    for (size_t i = 0; i < s_.size(); ++i) {
      char c = s_[i];
      if (IsQuote(c)) {
        size_t close = s_.find(c, i + 1);
        if (close == std::string_view::npos) close = s_.size();
        out_.append(s_.substr(i + 1, close - i - 1));
        i = close;
      } else if (exponent_done && (c == '0' || c == '#')) {
        continue;
      } else if (c == '0' || c == '#') {
        if (after_point) {
          if (frac_seen < static_cast<int>(frac_.size())) out_ += frac_[frac_seen];
          ++frac_seen;
        } else {
          IntegerPlaceholder(int_seen++);
        }
      } else if (c == '.') {
        if (after_point) continue;
        after_point = true;
        if (m_.int_places == 0) EmitIntegerDigits(0);
        if (!frac_.empty()) out_ += '.';
      } else if (c == ',') {
        continue;
      } else if (!exponent_done && m_.scientific && IsExponentAt(s_, i)) {
        exponent_done = true;
        out_ += c;
        out_ += ExponentText(exponent_, s_[i + 1] == '+', std::max(m_.exp_min, 1));
        i += 2;
        while (i < s_.size() && s_[i] == '0') ++i;
        --i;
      } else {
        out_ += c;
      }
    }
    return std::move(out_);
  }

 private:
  // Placeholder k of n before the point stands for the digit of power n-1-k; the first one also takes every
  // digit the mask has no room for.
  void IntegerPlaceholder(int k) {
    int power = m_.int_places - 1 - k;
    if (k == 0) {
      EmitIntegerDigits(power);
    } else if (power < static_cast<int>(int_.size())) {
      EmitDigit(power);
    }
  }

  void EmitIntegerDigits(int down_to_power) {
    for (int p = static_cast<int>(int_.size()) - 1; p >= down_to_power; --p) EmitDigit(p);
  }

  void EmitDigit(int power) {
    out_ += int_[int_.size() - 1 - power];
    if (m_.thousands && !m_.scientific && power > 0 && power % 3 == 0) out_ += ',';
  }

  std::string_view s_;
  const MaskInfo& m_;
  std::string int_, frac_;
  int exponent_;
  std::string out_;
};

std::string PadIntegerDigits(std::string digits, int min) {
  if (static_cast<int>(digits.size()) < min) digits.insert(0, min - digits.size(), '0');
  return digits;
}

std::string FormatWithSection(std::string_view section, const MaskInfo& m, DecimalText d, bool minus) {
  if (!m.scientific) {
    std::string int_digits = PadIntegerDigits(d.IntegerDigits(), m.int_min);
    std::string frac = TrimFraction(d.FractionDigits(m.frac_places), m.frac_min);
    return SectionWriter(section, m, std::move(int_digits), std::move(frac), 0).Write(minus);
  }
  // The mantissa keeps as many integer digits as the mask has placeholders before the point.
  int exponent = d.IsZero() ? 0 : d.point - m.int_places;
  d.point = m.int_places;
  std::string int_digits = PadIntegerDigits(d.IsZero() ? "" : d.IntegerDigits(), m.int_min);
  std::string frac = TrimFraction(d.FractionDigits(m.frac_places), m.frac_min);
  return SectionWriter(section, m, std::move(int_digits), std::move(frac), exponent).Write(minus);
}

void RoundForMask(DecimalText& d, const MaskInfo& m) {
  if (m.scientific)
    d.RoundToSignificant(std::max(m.int_places + m.frac_places, 1));
  else
    d.RoundToDecimals(m.frac_places);
}

// A mask split into its sections and each section read, kept for the masks used last: a report formats every
// value of a column with the same mask.
struct ParsedMask {
  bool used = false;
  std::string mask;
  std::vector<std::pair<size_t, size_t>> sections;  // offset and length in mask
  std::vector<MaskInfo> infos;
  std::string_view Section(size_t i) const { return std::string_view(mask).substr(sections[i].first, sections[i].second); }
};

const ParsedMask& Parsed(std::string_view mask) {
  static thread_local std::array<ParsedMask, 8> kept;
  static thread_local size_t next = 0;
  for (const ParsedMask& p : kept)
    if (p.used && p.mask == mask) return p;
  ParsedMask& p = kept[next];
  next = (next + 1) % kept.size();
  p.used = true;
  p.mask.assign(mask);
  p.sections.clear();
  p.infos.clear();
  for (std::string_view section : SplitSections(p.mask)) {
    p.sections.emplace_back(static_cast<size_t>(section.data() - p.mask.data()), section.size());
    p.infos.push_back(ScanSection(section));
  }
  return p;
}

// The section of a zero, negative or positive value; a missing or empty one falls back to the first.
size_t SectionFor(const ParsedMask& parsed, bool zero, bool negative) {
  const size_t i = zero ? 2 : (negative ? 1 : 0);
  return i < parsed.sections.size() && parsed.sections[i].second > 0 ? i : 0;
}

constexpr uint64_t kPow10[] = {1, 10, 100, 1000, 10000};

// An amount of four decimals in a plain section, as FormatDecimal writes it, from the integer itself; false
// where the section is not plain, and FormatDecimal must write it.
bool FormatScaledPlain(const ParsedMask& parsed, int64_t raw, std::string& out) {
  size_t index = SectionFor(parsed, raw == 0, raw < 0);
  const MaskInfo* m = &parsed.infos[index];
  if (!m->plain) return false;
  const uint64_t magnitude = raw < 0 ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
  // Rounded half away from zero to the section's decimals, in steps of its last decimal (at most four).
  const int scale = std::min(m->frac_places, 4);
  uint64_t units = magnitude;
  if (scale < 4) {
    const uint64_t step = kPow10[4 - scale];
    units = magnitude / step + (2 * (magnitude % step) >= step ? 1 : 0);
  }
  bool minus = raw < 0 && index == 0;
  if (units == 0 && raw != 0) {
    // Rounded away to nothing: it prints as a zero does, without a sign.
    index = SectionFor(parsed, true, false);
    m = &parsed.infos[index];
    if (!m->plain) return false;
    minus = false;
  }
  out.reserve(m->prefix.size() + m->suffix.size() + 40);
  if (minus) out += '-';
  out += m->prefix;
  if (m->shows_number) {
    const uint64_t integer = units / kPow10[scale];
    uint64_t fraction = units % kPow10[scale];
    char frac[kPlainDecimals];
    for (int i = scale - 1; i >= 0; --i, fraction /= 10) frac[i] = static_cast<char>('0' + fraction % 10);
    std::fill(frac + scale, frac + m->frac_places, '0');
    int fracLength = m->frac_places;
    while (fracLength > m->frac_min && frac[fracLength - 1] == '0') --fracLength;
    char digits[24];
    int length = 0;
    if (integer > 0) length = static_cast<int>(std::to_chars(digits, digits + sizeof digits, integer).ptr - digits);
    const int shown = std::max(length, m->int_min);
    for (int k = 0; k < shown; ++k) {
      const int power = shown - 1 - k;
      out += power < length ? digits[length - 1 - power] : '0';
      if (m->thousands && power > 0 && power % 3 == 0) out += ',';
    }
    if (fracLength > 0) {
      out += '.';
      out.append(frac, static_cast<size_t>(fracLength));
    }
  }
  out += m->suffix;
  return true;
}

std::string FormatDecimal(const ParsedMask& parsed, const DecimalText& value) {
  size_t index = SectionFor(parsed, value.IsZero(), value.negative);
  DecimalText d = value;
  RoundForMask(d, parsed.infos[index]);
  // Rounded away to nothing: it prints as a zero does, without a sign.
  if (d.IsZero() && !value.IsZero()) index = SectionFor(parsed, true, false);
  const bool minus = d.negative && index == 0;
  return FormatWithSection(parsed.Section(index), parsed.infos[index], std::move(d), minus);
}

std::string Grouped(const std::string& int_digits) {
  std::string r;
  for (size_t i = 0; i < int_digits.size(); ++i) {
    if (i > 0 && (int_digits.size() - i) % 3 == 0) r += ',';
    r += int_digits[i];
  }
  return r;
}

std::string Scientific(DecimalText d, int precision, int exp_digits, bool pad_mantissa, bool always_sign) {
  d.RoundToSignificant(precision);
  int exponent = d.IsZero() ? 0 : d.point - 1;
  std::string mantissa = d.IsZero() ? "0" : d.digits.substr(0, 1);
  std::string rest = d.digits.size() > 1 ? d.digits.substr(1) : "";
  if (pad_mantissa) rest.append(precision - 1 - rest.size(), '0');
  if (!rest.empty()) mantissa += "." + rest;
  return (d.negative ? "-" : "") + mantissa + "E" + ExponentText(exponent, always_sign, exp_digits);
}

std::string FormatDecimalF(DecimalText d, TFloatFormat format, int precision, int digits) {
  digits = std::clamp(digits, 0, 18);
  switch (format) {
    case ffGeneral: {
      if (d.IsZero()) return "0";
      if (d.point > precision || d.point < -3) return Scientific(d, precision, std::min(digits, 4), false, false);
      std::string int_digits = d.IntegerDigits();
      std::string frac = d.FractionDigits(d.FractionLength());
      return (d.negative ? "-" : "") + (int_digits.empty() ? "0" : int_digits) + (frac.empty() ? "" : "." + frac);
    }
    case ffExponent:
      return Scientific(d, precision, std::min(digits, 4), true, true);
    case ffFixed:
    case ffNumber: {
      if (d.point > precision) return Scientific(d, precision, 0, true, true);
      d.RoundToDecimals(digits);
      std::string int_digits = d.IntegerDigits();
      if (int_digits.empty()) int_digits = "0";
      if (format == ffNumber) int_digits = Grouped(int_digits);
      return (d.negative ? "-" : "") + int_digits + (digits > 0 ? "." + d.FractionDigits(digits) : "");
    }
  }
  return "";
}

}  // namespace

std::string FormatFloat(std::string_view mask, double value) {
  if (!std::isfinite(value) || mask.empty()) return FloatToStr(value);
  return FormatDecimal(Parsed(mask), DecimalText::FromDouble(value));
}

std::string FormatCurr(std::string_view mask, Currency value) {
  if (mask.empty()) return value.ToString();
  const ParsedMask& parsed = Parsed(mask);
  std::string out;
  if (FormatScaledPlain(parsed, value.Raw(), out)) return out;
  return FormatDecimal(parsed, DecimalText::FromScaled(value.Raw(), 4));
}

std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  if (!std::isfinite(value)) return FloatToStr(value);
  precision = std::clamp(precision, 1, 15);
  return FormatDecimalF(DecimalText::FromDouble(value, precision), format, precision, digits);
}

std::string CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return FormatDecimalF(DecimalText::FromScaled(value.Raw(), 4), format, 19, digits);
}

}  // namespace base
