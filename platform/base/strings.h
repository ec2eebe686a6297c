#pragma once
#include <fmt/format.h>

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"

namespace base {

std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);  // ASCII letters only, as the stored codes are
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);  // <0, 0, >0 without regard to case
// Hash and equality of a map keyed by names, letter case aside (as SameText); both take a string_view of the key.
struct SameTextHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const;
};
struct SameTextEqual {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};
int CompareStr(std::string_view a, std::string_view b);

std::string IntToStr(int64_t value);
bool TryStrToInt(std::string_view s, int32_t& out);
bool TryStrToInt64(std::string_view s, int64_t& out);
int32_t StrToInt(std::string_view s);  // raises EConvertError
int32_t StrToIntDef(std::string_view s, int32_t def);
int64_t StrToInt64Def(std::string_view s, int64_t def);

// Fifteen significant digits, "." as the decimal point whatever the locale, no trailing zeros.
std::string FloatToStr(double value);
bool TryStrToFloat(std::string_view s, double& out);
double StrToFloat(std::string_view s);  // raises EConvertError
double StrToFloatDef(std::string_view s, double def);

// Dates as text: "YYYY-MM-DD", "HH:NN:SS" and both joined by a space (time left out at midnight).
std::string DateToStr(TDateTime dt);
std::string TimeToStr(TDateTime dt);
std::string DateTimeToStr(TDateTime dt);
bool TryStrToDateTime(std::string_view s, TDateTime& out);
TDateTime StrToDateTime(std::string_view s);  // raises EConvertError

// Positions are 1-based and 0 means "not found", as the string positions of stored texts and formulas are.
int Pos(std::string_view sub, std::string_view s);  // an empty `sub` is never found
int PosEx(std::string_view sub, std::string_view s, int offset = 1);  // search from `offset`; 0 when out of range
// From `index` (below 1 reads as 1) at most `count` characters; past the end or a count below 1 gives "".
std::string Copy(std::string_view s, int index, int count);
int LastDelimiter(std::string_view delimiters, std::string_view s);  // 1-based position of the last one, or 0

enum TReplaceFlags : unsigned { rfNone = 0, rfReplaceAll = 1, rfIgnoreCase = 2 };
constexpr TReplaceFlags operator|(TReplaceFlags a, TReplaceFlags b) {
  return static_cast<TReplaceFlags>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
// Replaces the first occurrence, or every one with rfReplaceAll; replaced text is not searched again.
std::string StringReplace(std::string_view s, std::string_view old_pattern, std::string_view new_pattern,
                          TReplaceFlags flags = rfNone);

// 'it''s' for it's: the quote doubled inside and put around.
std::string QuotedStr(std::string_view s, char quote = '\'');
// The reverse: text inside the leading quote up to its closing quote, doubled quotes read as one. Text that
// does not start with the quote comes back unchanged.
std::string DequotedStr(std::string_view s, char quote = '\'');

// Argument order as the routines have always had it: the searched-for text first, except in ContainsText.
bool StartsText(std::string_view sub, std::string_view s);
bool EndsText(std::string_view sub, std::string_view s);
bool ContainsText(std::string_view s, std::string_view sub);
bool StartsStr(std::string_view sub, std::string_view s);
bool EndsStr(std::string_view sub, std::string_view s);
bool ContainsStr(std::string_view s, std::string_view sub);

// Upper-case hexadecimal, at least `digits` long; a negative value shows its two's complement at its own type's
// width, so IntToHex(-1) of an int is "FFFFFFFF".
std::string IntToHexBits(uint64_t bits, int width_bytes, int digits);
template <std::integral T>
std::string IntToHex(T value, int digits = 0) {
  return IntToHexBits(static_cast<uint64_t>(static_cast<std::make_unsigned_t<T>>(value)), sizeof(T), digits);
}

std::string StringOfChar(char c, int count);
std::string PadLeft(std::string_view s, int width, char fill = ' ');   // right-aligns `s` in `width`
std::string PadRight(std::string_view s, int width, char fill = ' ');  // never cuts a longer `s`

std::string BoolToStr(bool value, bool use_words = false);  // "-1"/"0", or "True"/"False"
bool TryStrToBool(std::string_view s, bool& out);  // "True"/"False" without regard to case, or any number
bool StrToBool(std::string_view s);  // raises EConvertError
bool StrToBoolDef(std::string_view s, bool def);

// {fmt} formatting ("{:>8.2f}"); the format is checked at compile time, or pass fmt::runtime(text).
template <typename... Args>
std::string Format(fmt::format_string<Args...> format, Args&&... args) {
  return fmt::format(format, std::forward<Args>(args)...);
}

// Text for XML and HTML: & < > as entities, and " too unless `quotes` is false (element text that keeps its
// quotes); `lineBreaks` also writes line feeds as "&#10;", so that an attribute or cell keeps them.
std::string XmlEscape(std::string_view s, bool quotes = true, bool lineBreaks = false);

// Splits at every character of `delimiters`; empty pieces are kept, and "" gives no pieces at all.
std::vector<std::string> SplitString(std::string_view s, std::string_view delimiters);

}  // namespace base
