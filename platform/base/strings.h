#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/base/datetime.h"

namespace base {

std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
std::string UpperCase(std::string_view s);  // ASCII letters only, as the stored codes are
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
int CompareText(std::string_view a, std::string_view b);  // <0, 0, >0 without regard to case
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

}  // namespace base
