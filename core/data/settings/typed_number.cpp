/*
 * Turns text typed in a regional format into a double by rewriting it as plain digits with a
 * point. TryReadTypedNumber strips the sign, splits at the decimal sign, removes the grouping and
 * checks every character before converting. ReadTypedNumber adds a default for blank text and an
 * exception for the rest.
 */
#include "core/data/settings/typed_number.h"

#include "core/data/modules/vyx_error.h"
#include "platform/base/strings.h"

namespace core {

namespace {

bool AllDigits(std::string_view s) { return s.find_first_not_of("0123456789") == std::string_view::npos; }

// The whole digits without their separators; false when a group between separators is not three digits long.
bool UngroupedWhole(std::string_view whole, const std::string& separator, std::string& digits) {
  // Without a separator any length is accepted, so "1250" passes, as does the empty whole part of
  // ".5".
  if (separator.empty() || whole.find(separator) == std::string_view::npos) {
    digits = whole;
    return true;
  }
  digits.clear();
  size_t start = 0;
  for (bool first = true;; first = false) {
    const size_t end = whole.find(separator, start);
    const std::string_view group = whole.substr(start, end == std::string_view::npos ? end : end - start);
    // The first group may have one to three digits, later ones exactly three: "1,250" gives
    // "1250", while "12,50" and ",250" fail.
    if (first ? group.empty() || group.size() > 3 : group.size() != 3) return false;
    digits += group;
    if (end == std::string_view::npos) return true;
    start = end + separator.size();
  }
}

}  // namespace

bool TryReadTypedNumber(std::string_view text, double& value, const TRegionalFormats& formats) {
  std::string t = base::Trim(text);
  std::string sign;
  // The regional sign is tried first, then plain - and +. Only one sign is removed, so the second
  // one in "--1" fails the digit check.
  if (!formats.NegativeSign.empty() && t.rfind(formats.NegativeSign, 0) == 0) {
    sign = "-";
    t.erase(0, formats.NegativeSign.size());
  } else if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
    if (t[0] == '-') sign = "-";
    t.erase(0, 1);
  }
  const std::string& point = formats.DecimalSeparator.empty() ? std::string(".") : formats.DecimalSeparator;
  const size_t at = t.find(point);
  const std::string_view all(t);
  const std::string_view whole = all.substr(0, at);
  const std::string_view fraction = at == std::string::npos ? std::string_view() : all.substr(at + point.size());
  std::string digits;
  if (!UngroupedWhole(whole, formats.ThousandSeparator, digits)) return false;
  if (digits.empty() && fraction.empty()) return false;
  if (!AllDigits(digits) || !AllDigits(fraction)) return false;
  // For "-1,250.50" this builds "-1250.50"; ".5" becomes "0.5" and "12." becomes "12".
  std::string plain = sign + (digits.empty() ? "0" : digits);
  if (!fraction.empty()) plain += "." + std::string(fraction);
  return base::TryStrToFloat(plain, value);
}

std::string TypedNumberError(std::string_view text) {
  return "'" + base::Trim(text) + "' is not a valid number.";
}

double ReadTypedNumber(std::string_view text, double whenBlank, const TRegionalFormats& formats) {
  // Blank has to be caught here, because TryReadTypedNumber refuses it.
  if (base::Trim(text).empty()) return whenBlank;
  double value = 0;
  if (!TryReadTypedNumber(text, value, formats)) throw EVyxError(TypedNumberError(text));
  return value;
}

}  // namespace core
