#include "platform/eval/value.h"

#include <charconv>
#include <cmath>

#include "platform/base/strings.h"

namespace eval {

namespace {
const std::string kEmptyText;
const std::shared_ptr<IScriptObject> kNoObject;
}  // namespace

const std::string& TValue::String() const {
  const std::string* s = std::get_if<std::string>(&v_);
  return s ? *s : kEmptyText;
}

bool TValue::Boolean() const {
  const bool* b = std::get_if<bool>(&v_);
  return b ? *b : false;
}

const std::shared_ptr<IScriptObject>& TValue::Object() const {
  const auto* o = std::get_if<std::shared_ptr<IScriptObject>>(&v_);
  return o ? *o : kNoObject;
}

std::string TValue::ToText() const {
  switch (Kind()) {
    case TValueKind::Empty: return "";
    case TValueKind::Number: return base::FloatToStr(Number());
    case TValueKind::String: return String();
    case TValueKind::Boolean: return Boolean() ? "True" : "False";
    case TValueKind::Object: return "(object)";
  }
  return "";
}

TValue TValue::FromVariant(const base::Variant& v) {
  switch (v.Type()) {
    case base::VarType::Empty:
    case base::VarType::Null: return TValue();
    case base::VarType::String: return TValue(v.AsString());
    case base::VarType::Boolean: return TValue(v.AsBoolean());
    default: return TValue(v.AsFloat());
  }
}

base::Variant TValue::ToVariant() const {
  switch (Kind()) {
    case TValueKind::Number: return base::Variant(Number());
    case TValueKind::String: return base::Variant(String());
    case TValueKind::Boolean: return base::Variant(Boolean());
    default: return base::Variant();
  }
}

const char* KindName(TValueKind kind) {
  switch (kind) {
    case TValueKind::Empty: return "Empty";
    case TValueKind::Number: return "Number";
    case TValueKind::String: return "String";
    case TValueKind::Boolean: return "Boolean";
    case TValueKind::Object: return "Object";
  }
  return "?";
}

namespace {

// 10^0 .. 10^22 are exact doubles.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

double RoundByText(double x) {
  char buf[40];
  auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  double out = x;
  std::from_chars(buf, res.ptr, out);
  return out;
}

}  // namespace

double RoundToSignificant(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  double a = std::fabs(x);
  // Whole numbers below 10^15 already have at most 15 digits.
  if (a < 1e15 && x == std::trunc(x)) return x;
  // Fast road for 1 <= |x| < 10^15 (prices, quantities): scale by an exact power of ten so that the 15 digits
  // become an integer, round that, scale back. fma gives the exact product's error, so a product that the
  // multiplication rounded onto a half is sent the way the exact value lies; the result is the same double as
  // printing 15 digits and reading them back, which the slow road does.
  if (a >= 1 && a < 1e15) {
    int p = 0;
    while (p < 14 && a >= kPow10[p + 1]) ++p;
    double scale = kPow10[14 - p];
    double y = x * scale;
    double err = std::fma(x, scale, -y);
    double r = std::nearbyint(y);
    if (std::fabs(y - r) == 0.5) {
      double lo = std::floor(y);
      if (err > 0) r = lo + 1;
      else if (err < 0) r = lo;
    }
    return r / scale;
  }
  return RoundByText(x);
}

}  // namespace eval
