#pragma once
#include <concepts>
#include <memory>
#include <string>
#include <variant>

#include "platform/base/variant.h"

namespace eval {

class IScriptObject;

enum class TValueKind { Empty, Number, String, Boolean, Object };

// A value of the language: a number (double), a text, a boolean, an object the host made reachable, or empty
// (a database NULL read from an object). Empty reads as 0, '' or False wherever an operator needs a value.
class TValue {
 public:
  TValue() = default;
  TValue(double v) : v_(v) {}
  template <std::integral T>
    requires(!std::same_as<T, bool>)
  TValue(T v) : v_(static_cast<double>(v)) {}
  TValue(bool v) : v_(v) {}
  TValue(std::string v) : v_(std::move(v)) {}
  TValue(const char* v) : v_(std::string(v)) {}
  TValue(std::shared_ptr<IScriptObject> v) : v_(std::move(v)) {}

  TValueKind Kind() const { return static_cast<TValueKind>(v_.index()); }
  bool IsEmpty() const { return Kind() == TValueKind::Empty; }
  bool IsNumber() const { return Kind() == TValueKind::Number; }
  bool IsString() const { return Kind() == TValueKind::String; }
  bool IsBoolean() const { return Kind() == TValueKind::Boolean; }
  bool IsObject() const { return Kind() == TValueKind::Object; }

  // The held value; Empty gives 0, '', False or null. Any other kind mismatch gives the same defaults, so
  // callers check Kind() first where a mismatch is an error.
  double Number() const {
    const double* d = std::get_if<double>(&v_);
    return d ? *d : 0.0;
  }
  const std::string& String() const;
  bool Boolean() const;
  const std::shared_ptr<IScriptObject>& Object() const;

  // For showing a value to a person or putting it in a text: numbers at 15 significant digits, booleans
  // "True"/"False", empty as "".
  std::string ToText() const;

  // Conversions for hosts that keep base::Variant (report variables, field values). Dates and currency become
  // numbers; Null and Empty become Empty; an object becomes Empty (a Variant cannot hold one).
  static TValue FromVariant(const base::Variant& v);
  base::Variant ToVariant() const;

  bool operator==(const TValue& other) const = default;

 private:
  std::variant<std::monostate, double, std::string, bool, std::shared_ptr<IScriptObject>> v_;
};

const char* KindName(TValueKind kind);

// x rounded to 15 significant digits, the precision formulas promise; 0, INF and NaN come back unchanged.
double RoundToSignificant(double x);

}  // namespace eval
