#pragma once
#include <string>
#include <string_view>

#include "platform/base/currency.h"

namespace base {

// Masks: '0' a digit always shown, '#' a digit shown when significant, '.' the decimal point, ',' anywhere turns on
// thousands separators, "E+00"/"E-00" scientific (E- shows only a negative exponent's sign), text in '...' or "..."
// as it stands, and up to three sections "positive;negative;zero". A negative section prints no minus sign of its
// own; an empty one falls back to the first. Rounding is half away from zero on the value's fifteen significant
// digits, and a value that rounds to zero is zero (no "-0.00"). "." and "," always print as '.' and ','.
std::string FormatFloat(std::string_view mask, double value);
std::string FormatCurr(std::string_view mask, Currency value);  // exact: works on all four decimals

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber };

// ffGeneral: shortest text of `precision` significant digits, scientific from 1E<precision> up and below 0.0001,
//   the exponent at least `digits` long. ffExponent: d.ddd...E+dd with `precision` digits in all.
// ffFixed / ffNumber: `digits` decimals (ffNumber with thousands separators); a value with more than `precision`
//   integer digits falls back to ffExponent. `precision` is held to 1..15 so that no binary noise shows.
std::string FloatToStrF(double value, TFloatFormat format, int precision, int digits);
std::string CurrToStrF(Currency value, TFloatFormat format, int digits);

}  // namespace base
