/*
 * Text helpers for trimming, comparing, searching, converting and escaping, working on bytes with
 * case folding limited to ASCII letters. Conversions from text share one pattern: a Try function
 * trims the input, requires all of it to be used and reports success, and the raising and
 * defaulting variants are built on it. Integers and floating-point numbers share the sign check,
 * and booleans fall back on the floating-point reader. Search functions that return positions
 * count from 1 and use 0 for absent, on top of an internal search that counts from 0.
 */
#include "platform/base/strings.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/base/decimal_text.h"
#include "platform/base/exception.h"

namespace base {

namespace {
// The unsigned cast matters: where char is signed, bytes of 0x80 and above are negative and would
// pass as blanks, so trimming would eat into UTF-8 text.
bool IsSpace(char c) { return static_cast<unsigned char>(c) <= ' '; }
// Only ASCII letters change, so the bytes of multi-byte UTF-8 characters pass through and the
// locale has no influence.
char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// Where `sub` starts in `s` at or after `from`, comparing case-insensitively when asked; npos when absent.
size_t Find(std::string_view s, std::string_view sub, size_t from, bool ignore_case) {
  // Testing from against the size first keeps the unsigned subtraction from wrapping. An empty sub
  // counts as absent, which StringReplace depends on: an empty match would never move it forward.
  if (sub.empty() || from > s.size() || sub.size() > s.size() - from) return std::string_view::npos;
  if (!ignore_case) return s.find(sub, from);
  for (size_t i = from; i + sub.size() <= s.size(); ++i)
    if (SameText(s.substr(i, sub.size()), sub)) return i;
  return std::string_view::npos;
}

// A sign other than one leading '-' (as from_chars takes it) is refused: "+-5" is no number.
bool StripPlus(std::string& t) {
  // Blank input and a lone "+" are both refused, so the callers never parse an empty string.
  if (t.empty()) return false;
  if (t[0] == '+') {
    t.erase(0, 1);
    if (t.empty() || t[0] == '-') return false;
  }
  return true;
}
}  // namespace

std::string Trim(std::string_view s) { return TrimRight(TrimLeft(s)); }

std::string TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && IsSpace(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && IsSpace(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Upper(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = Lower(c);
  return r;
}

// Bytes are compared unsigned after folding to upper case, which puts '_' after the letters. When
// one string is the start of the other, the shorter comes first: "ab" before "ABC".
int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = Upper(a[i]), y = Upper(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int CompareStr(std::string_view a, std::string_view b) {
  int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

// Names are mostly asked for in their own spelling, which the plain comparison settles without folding.
bool SameText(std::string_view a, std::string_view b) {
  // Folding never changes the length, so different sizes settle the answer at once.
  return a.size() == b.size() && (a == b || CompareText(a, b) == 0);
}

// Strings that SameText calls equal must hash alike, or a hashed container would miss them; "Name"
// and "NAME" both hash the bytes of "NAME".
size_t SameTextHash::operator()(std::string_view s) const {
  size_t h = 14695981039346656037ull;
  for (char c : s) {
    const unsigned char u = static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c);  // as SameText folds
    h = (h ^ u) * 1099511628211ull;
  }
  return h;
}

std::string IntToStr(int64_t value) { return std::to_string(value); }

bool TryStrToInt64(std::string_view s, int64_t& out) {
  std::string t = Trim(s);
  if (!StripPlus(t)) return false;
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  // from_chars stops quietly at the first character it cannot use, so "12x" parses as 12 and only
  // the end check refuses it. In that case out has already been written, so use it only after a
  // true result.
  return ec == std::errc() && ptr == t.data() + t.size();
}

// Parsing in 64 bits first lets a value such as 3000000000 be read and then refused by range
// instead of wrapping. On failure out is left untouched.
bool TryStrToInt(std::string_view s, int32_t& out) {
  int64_t v;
  if (!TryStrToInt64(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

int32_t StrToInt(std::string_view s) {
  int32_t v;
  if (!TryStrToInt(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid integer value");
  return v;
}

int32_t StrToIntDef(std::string_view s, int32_t def) {
  int32_t v;
  return TryStrToInt(s, v) ? v : def;
}

int64_t StrToInt64Def(std::string_view s, int64_t def) {
  int64_t v;
  return TryStrToInt64(s, v) ? v : def;
}

std::string FloatToStr(double value) {
  // These words are for output only; TryStrToFloat refuses them when read back.
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value > 0 ? "INF" : "-INF";
  // Built from the digits, not with printf's %G, whose decimal point follows the C locale (a Qt program sets it
  // from the environment, and a German one would print "1,5").
  DecimalText d = DecimalText::FromDouble(value, 15);
  // Checked before the sign is added, so a negative zero prints as "0" and not "-0".
  if (d.IsZero()) return "0";
  std::string s = d.negative ? "-" : "";
  // Very large and very small values take the exponent form: one digit, then a point and the
  // remaining digits if there are more, then E and the exponent, as in "1.5E20" or "1E20".
  if (d.point > 15 || d.point < -3) {
    s += d.digits.substr(0, 1);
    if (d.digits.size() > 1) s += "." + d.digits.substr(1);
    return s + "E" + std::to_string(d.Exponent());
  }
  std::string int_digits = d.IntegerDigits();
  // A value below one has no integer digits, so a zero is put in front: "0.5", not ".5".
  s += int_digits.empty() ? "0" : int_digits;
  if (d.FractionLength() > 0) s += "." + d.FractionDigits(d.FractionLength());
  return s;
}

bool TryStrToFloat(std::string_view s, double& out) {
  std::string t = Trim(s);
  if (!StripPlus(t)) return false;
  // from_chars also reads "inf" and "nan"; typed numbers are digits only.
  if (t.find_first_of("iInN") != std::string::npos) return false;
  // Reads '.' as the decimal point in any locale. An exponent is accepted, and a value too large
  // for a double, such as "1e999", fails.
  auto [ptr, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && ptr == t.data() + t.size();
}

double StrToFloat(std::string_view s) {
  double v;
  if (!TryStrToFloat(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid floating point value");
  return v;
}

double StrToFloatDef(std::string_view s, double def) {
  double v;
  return TryStrToFloat(s, v) ? v : def;
}

std::string DateToStr(TDateTime dt) {
  DateParts d = DecodeDate(dt);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string TimeToStr(TDateTime dt) {
  TimeParts t = DecodeTime(dt);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", t.hour, t.minute, t.second);
  return buf;
}

// A value at exactly midnight prints as a date alone, a form TryStrToDateTime reads back with zero
// time.
std::string DateTimeToStr(TDateTime dt) {
  std::string s = DateToStr(dt);
  if (SplitDateTime(dt).ms != 0) s += " " + TimeToStr(dt);
  return s;
}

bool TryStrToDateTime(std::string_view s, TDateTime& out) {
  std::string t = Trim(s);
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0, ms = 0;
  char sep1 = 0, sep2 = 0;
  int date_end = 0, time_end = 0, sec_end = 0;
  // %n marks how far each form read, so that trailing text ("2024-01-02x") is refused.
  if (std::sscanf(t.c_str(), "%d%c%d%c%d%n", &y, &sep1, &mo, &sep2, &d, &date_end) < 5) return false;
  // Both separators must be the same one, so "2024-01/02" is refused.
  if (sep1 != sep2 || (sep1 != '-' && sep1 != '/' && sep1 != '.')) return false;
  size_t used = static_cast<size_t>(date_end);
  if (used < t.size()) {
    const char* rest = t.c_str() + used;
    // Seconds are optional. For " 10:20" only time_end is set, to 6, and sec_end stays 0; for "
    // 10:20:30" they are 6 and 9. The larger is the true end, and a dangling colon as in "10:20:"
    // is left over and refused below.
    if (!IsSpace(rest[0]) || std::sscanf(rest, " %d:%d%n:%d%n", &h, &mi, &time_end, &se, &sec_end) < 2) return false;
    used += static_cast<size_t>(std::max(time_end, sec_end));
    if (sec_end > 0 && used < t.size() && t[used] == '.') {
      // A fraction of a second: ".5" is 500 ms; digits past the millisecond are dropped.
      int scale = 100, digits = 0;
      for (++used; used < t.size() && t[used] >= '0' && t[used] <= '9'; ++used, ++digits) {
        ms += (t[used] - '0') * scale;
        // Integer division brings the scale to 0 after three digits, so ".1234" adds 100, 20, 3
        // and 0 for 123 ms.
        scale /= 10;
      }
      if (digits == 0) return false;
    }
    if (used != t.size()) return false;
  }
  TDateTime date, time;
  if (!TryEncodeDate(y, mo, d, date) || !TryEncodeTime(h, mi, se, ms, time)) return false;
  // Before the zero date the time counts away from it: 1899-12-29 06:00 is -1.25.
  out = TDateTime(date.value < 0 ? date.value - time.value : date.value + time.value);
  return true;
}

TDateTime StrToDateTime(std::string_view s) {
  TDateTime r;
  if (!TryStrToDateTime(s, r)) throw EConvertError("'" + std::string(s) + "' is not a valid date and time");
  return r;
}

int Pos(std::string_view sub, std::string_view s) { return PosEx(sub, s, 1); }

int PosEx(std::string_view sub, std::string_view s, int offset) {
  // Rejecting offsets below 1 first makes the cast to an unsigned size valid.
  if (offset < 1 || static_cast<size_t>(offset) > s.size()) return 0;
  size_t at = Find(s, sub, static_cast<size_t>(offset - 1), false);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string Copy(std::string_view s, int index, int count) {
  // A start before the string is moved to 1 without shortening count, so Copy("hello", -1, 2)
  // gives "he". A count past the end is cut by substr, while a start past the end must be caught
  // below because substr would throw.
  if (index < 1) index = 1;
  if (count < 1 || static_cast<size_t>(index) > s.size()) return "";
  return std::string(s.substr(static_cast<size_t>(index - 1), static_cast<size_t>(count)));
}

int LastDelimiter(std::string_view delimiters, std::string_view s) {
  size_t at = s.find_last_of(delimiters);
  return at == std::string_view::npos ? 0 : static_cast<int>(at) + 1;
}

std::string StringReplace(std::string_view s, std::string_view old_pattern, std::string_view new_pattern,
                          TReplaceFlags flags) {
  const bool ignore_case = flags & rfIgnoreCase;
  std::string r;
  size_t from = 0;
  while (true) {
    size_t at = Find(s, old_pattern, from, ignore_case);
    if (at == std::string_view::npos) break;
    r.append(s.substr(from, at - from));
    r.append(new_pattern);
    // The search resumes behind the matched source text, so inserted text is never searched again:
    // replacing every "a" in "aa" with "aa" gives "aaaa" and ends.
    from = at + old_pattern.size();
    if (!(flags & rfReplaceAll)) break;
  }
  r.append(s.substr(from));
  return r;
}

std::string QuotedStr(std::string_view s, char quote) {
  std::string r(1, quote);
  for (char c : s) {
    r += c;
    if (c == quote) r += quote;
  }
  r += quote;
  return r;
}

// Undoes QuotedStr. Text that does not begin with the quote comes back unchanged, anything after
// the closing quote is dropped, and a missing closing quote means reading to the end.
std::string DequotedStr(std::string_view s, char quote) {
  if (s.empty() || s[0] != quote) return std::string(s);
  std::string r;
  for (size_t i = 1; i < s.size(); ++i) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        r += quote;
        ++i;
      } else {
        break;
      }
    } else {
      r += s[i];
    }
  }
  return r;
}

bool StartsText(std::string_view sub, std::string_view s) {
  return sub.size() <= s.size() && SameText(s.substr(0, sub.size()), sub);
}

bool EndsText(std::string_view sub, std::string_view s) {
  return sub.size() <= s.size() && SameText(s.substr(s.size() - sub.size()), sub);
}

bool ContainsText(std::string_view s, std::string_view sub) {
  // The empty string is contained in everything; it needs its own test because Find reports it as
  // absent.
  return sub.empty() || Find(s, sub, 0, true) != std::string_view::npos;
}

bool StartsStr(std::string_view sub, std::string_view s) { return s.substr(0, sub.size()) == sub; }

bool EndsStr(std::string_view sub, std::string_view s) {
  // The size test comes first because the subtraction would otherwise wrap and make substr throw.
  return sub.size() <= s.size() && s.substr(s.size() - sub.size()) == sub;
}

bool ContainsStr(std::string_view s, std::string_view sub) { return s.find(sub) != std::string_view::npos; }

std::string IntToHexBits(uint64_t bits, int width_bytes, int digits) {
  static const char hex[] = "0123456789ABCDEF";
  // Cuts a sign-extended negative down to its own width: -1 with two bytes gives "FFFF". Eight
  // bytes skip the mask, as shifting a 64-bit value by 64 is undefined.
  if (width_bytes < 8) bits &= (uint64_t{1} << (8 * width_bytes)) - 1;
  std::string r;
  // Digits are gathered lowest first and reversed at the end, so zeros appended in between become
  // leading ones: 0x1A with four digits goes "A1", "A100", "001A". The body runs once even for
  // zero, giving "0", and a longer number is never cut to digits.
  do {
    r += hex[bits & 0xF];
    bits >>= 4;
  } while (bits);
  while (static_cast<int>(r.size()) < digits) r += '0';
  std::reverse(r.begin(), r.end());
  return r;
}

std::string StringOfChar(char c, int count) { return count > 0 ? std::string(static_cast<size_t>(count), c) : ""; }

// Width counts bytes. A string already that wide gives a count of zero or less, for which
// StringOfChar adds nothing, so it is returned whole.
std::string PadLeft(std::string_view s, int width, char fill) {
  return StringOfChar(fill, width - static_cast<int>(s.size())) + std::string(s);
}

std::string PadRight(std::string_view s, int width, char fill) {
  return std::string(s) + StringOfChar(fill, width - static_cast<int>(s.size()));
}

std::string BoolToStr(bool value, bool use_words) {
  if (use_words) return value ? "True" : "False";
  return value ? "-1" : "0";
}

// Takes the words in any case, or else a number, where anything but zero is true; both forms of
// BoolToStr therefore read back. On failure out is not changed.
bool TryStrToBool(std::string_view s, bool& out) {
  std::string t = Trim(s);
  if (SameText(t, "True")) {
    out = true;
    return true;
  }
  if (SameText(t, "False")) {
    out = false;
    return true;
  }
  double v;
  if (!TryStrToFloat(t, v)) return false;
  out = v != 0.0;
  return true;
}

bool StrToBool(std::string_view s) {
  bool v;
  if (!TryStrToBool(s, v)) throw EConvertError("'" + std::string(s) + "' is not a valid boolean value");
  return v;
}

bool StrToBoolDef(std::string_view s, bool def) {
  bool v;
  return TryStrToBool(s, v) ? v : def;
}

std::vector<std::string> SplitString(std::string_view s, std::string_view delimiters) {
  std::vector<std::string> r;
  // Empty input gives no items, although otherwise there is one more item than separators: "a,,b"
  // gives three and "a," gives two, the last one empty.
  if (s.empty()) return r;
  size_t from = 0;
  while (true) {
    size_t at = s.find_first_of(delimiters, from);
    r.emplace_back(s.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
    if (at == std::string_view::npos) break;
    from = at + 1;
  }
  return r;
}

// Works in a single pass over the source, so the '&' of an entity just written is not escaped
// again: "a<b&c" becomes "a&lt;b&amp;c". Set both flags for text inside a double-quoted attribute,
// where a bare quote would end the value and a parser would turn a raw line break into a space.
std::string XmlEscape(std::string_view s, bool quotes, bool lineBreaks) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += quotes ? "&quot;" : "\""; break;
      case '\n': out += lineBreaks ? "&#10;" : "\n"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace base
