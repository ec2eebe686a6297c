/*
 * Converts a Variant to the plain types and compares two of them. Each conversion switches on the
 * kind held in v_, handles the kinds that need exact or special treatment, and leaves the rest to
 * AsFloat. AsInteger narrows what AsInt64 gives. Equality and CompareVariants build on these
 * conversions, choosing the narrowest common type that keeps the digits: Currency, then int64,
 * then double.
 */
#include "platform/base/variant.h"

#include <cmath>

#include "platform/base/exception.h"
#include "platform/base/strings.h"

namespace base {

// Boolean and Date are left out although AsFloat can read them; operator== relies on this to keep
// true and -1 unequal.
bool Variant::IsNumeric() const {
  switch (Type()) {
    case VarType::Integer: case VarType::Int64: case VarType::Double: case VarType::Currency: return true;
    default: return false;
  }
}

std::string Variant::AsString() && {
  // Takes the string's buffer without copying, leaving this Variant with a String of unspecified
  // content.
  if (Type() == VarType::String) return std::move(std::get<std::string>(v_));
  return static_cast<const Variant&>(*this).AsString();
}

std::string Variant::AsString() const& {
  switch (Type()) {
    case VarType::Empty: case VarType::Null: return "";
    case VarType::Integer: return std::to_string(std::get<int32_t>(v_));
    case VarType::Int64: return std::to_string(std::get<int64_t>(v_));
    case VarType::Double: return FloatToStr(std::get<double>(v_));
    case VarType::Currency: return std::get<Currency>(v_).ToString();
    case VarType::String: return std::get<std::string>(v_);
    case VarType::Boolean: return std::get<bool>(v_) ? "True" : "False";
    case VarType::Date: return DateTimeToStr(std::get<TDateTime>(v_));
  }
  // Each VarType has its case above, so a Variant that holds a value does not get here.
  return "";
}

// The common fallback of the other conversions, so a change here also reaches AsInt64, AsCurrency,
// AsBoolean and AsDateTime. An Int64 beyond 2^53 may lose its last digits.
double Variant::AsFloat() const {
  switch (Type()) {
    case VarType::Empty: case VarType::Null: return 0.0;
    case VarType::Integer: return std::get<int32_t>(v_);
    case VarType::Int64: return static_cast<double>(std::get<int64_t>(v_));
    case VarType::Double: return std::get<double>(v_);
    case VarType::Currency: return std::get<Currency>(v_).ToDouble();
    case VarType::String: return StrToFloat(std::get<std::string>(v_));
    case VarType::Boolean: return std::get<bool>(v_) ? -1.0 : 0.0;
    case VarType::Date: return std::get<TDateTime>(v_).value;
  }
  return 0.0;
}

int64_t Variant::AsInt64() const {
  switch (Type()) {
    case VarType::Integer: return std::get<int32_t>(v_);
    case VarType::Int64: return std::get<int64_t>(v_);
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      int64_t r;
      // Whole numbers are parsed as integers first to keep all their digits: "9007199254740993"
      // read through a double would end in 2.
      if (TryStrToInt64(s, r)) return r;
      return std::llround(StrToFloat(s));
    }
    case VarType::Currency: return std::llround(std::get<Currency>(v_).ToDouble());
    // Double, Boolean, Date, Empty and Null: rounded with halves away from zero, so 2.5 gives 3
    // and -2.5 gives -3.
    default: return std::llround(AsFloat());
  }
}

int32_t Variant::AsInteger() const {
  int64_t v = AsInt64();
  // The range must be checked before the cast, which would otherwise drop the high bits silently.
  if (v < INT32_MIN || v > INT32_MAX) throw EConvertError("'" + AsString() + "' is not a valid integer value");
  return static_cast<int32_t>(v);
}

Currency Variant::AsCurrency() const {
  switch (Type()) {
    case VarType::Currency: return std::get<Currency>(v_);
    case VarType::Integer: return Currency::FromInt(std::get<int32_t>(v_));
    case VarType::Int64: return Currency::FromInt(std::get<int64_t>(v_));
    // Text goes straight to Currency without passing through a double, so its decimals are not
    // disturbed by binary rounding.
    case VarType::String: return Currency::FromString(Trim(std::get<std::string>(v_)));
    default: return Currency::FromDouble(AsFloat());
  }
}

bool Variant::AsBoolean() const {
  switch (Type()) {
    case VarType::Empty: case VarType::Null: return false;
    case VarType::Boolean: return std::get<bool>(v_);
    case VarType::String: {
      const std::string& s = std::get<std::string>(v_);
      if (SameText(s, "True") || s == "T" || s == "t" || s == "Y" || s == "y") return true;
      // Empty text is settled as false here, before the numeric reading below, which raises on
      // text that is no number.
      if (SameText(s, "False") || s == "F" || s == "f" || s == "N" || s == "n" || s.empty()) return false;
      return StrToFloat(s) != 0.0;
    }
    default: return AsFloat() != 0.0;
  }
}

TDateTime Variant::AsDateTime() const {
  switch (Type()) {
    case VarType::Date: return std::get<TDateTime>(v_);
    case VarType::String: return StrToDateTime(std::get<std::string>(v_));
    // A number is taken as a day count with the time as its fraction: 45000.5 is noon of day
    // 45000.
    default: return TDateTime(AsFloat());
  }
}

bool Variant::operator==(const Variant& other) const {
  if (IsNumeric() && other.IsNumeric()) {
    // One Currency side is enough to bring both to four decimals, so 0.3 as Currency equals the
    // double 0.1 + 0.2.
    if (Type() == VarType::Currency || other.Type() == VarType::Currency) return AsCurrency() == other.AsCurrency();
    if ((Type() == VarType::Integer || Type() == VarType::Int64) &&
        (other.Type() == VarType::Integer || other.Type() == VarType::Int64))
      return AsInt64() == other.AsInt64();
    return AsFloat() == other.AsFloat();
  }
  // std::variant compares the kind first and the value second, so 1 and "1" differ and text is
  // case-sensitive.
  return v_ == other.v_;
}

int CompareVariants(const Variant& a, const Variant& b) {
  bool an = a.IsNullOrEmpty(), bn = b.IsNullOrEmpty();
  // Settles nulls before any conversion, which would read them as 0 or "" and mix them with real
  // values.
  if (an || bn) return an == bn ? 0 : an ? -1 : 1;
  auto isInt = [](const Variant& v) { return v.Type() == VarType::Integer || v.Type() == VarType::Int64; };
  // Dates join the numbers here, so a date can be ordered against a number by its day count.
  auto isValue = [](const Variant& v) { return v.IsNumeric() || v.Type() == VarType::Date; };
  if (a.Type() == VarType::Currency && b.Type() == VarType::Currency) {
    Currency x = a.AsCurrency(), y = b.AsCurrency();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (isInt(a) && isInt(b)) {
    int64_t x = a.AsInt64(), y = b.AsInt64();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  if (isValue(a) && isValue(b)) {
    double x = a.AsFloat(), y = b.AsFloat();
    return x < y ? -1 : x > y ? 1 : 0;
  }
  // Pairs with text or a Boolean on either side end up here, so the number 10 and the text "9" are
  // compared as texts, not by value.
  return CompareText(a.AsString(), b.AsString());
}

}  // namespace base
