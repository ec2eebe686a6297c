#pragma once
#include <cstdint>
#include <string>
#include <variant>

#include "platform/base/currency.h"
#include "platform/base/datetime.h"

namespace base {

enum class VarType { Empty, Null, Integer, Int64, Double, Currency, String, Boolean, Date };

// A value of any field or parameter kind. Empty (never set) and Null (the database's NULL) differ.
class Variant {
 public:
  struct NullTag {
    friend bool operator==(NullTag, NullTag) { return true; }
  };
  Variant() = default;
  Variant(NullTag) : v_(NullTag{}) {}
  Variant(int v) : v_(static_cast<int32_t>(v)) {}
  Variant(int64_t v) : v_(v) {}
  Variant(long long v) : v_(static_cast<int64_t>(v)) {}
  Variant(double v) : v_(v) {}
  Variant(Currency v) : v_(v) {}
  Variant(const std::string& v) : v_(v) {}
  Variant(std::string&& v) : v_(std::move(v)) {}
  Variant(const char* v) : v_(std::string(v)) {}
  Variant(bool v) : v_(v) {}
  Variant(TDateTime v) : v_(v) {}

  static Variant Null() { return Variant(NullTag{}); }

  VarType Type() const { return static_cast<VarType>(v_.index()); }
  bool IsEmpty() const { return Type() == VarType::Empty; }
  bool IsNull() const { return Type() == VarType::Null; }
  bool IsNullOrEmpty() const { return IsEmpty() || IsNull(); }
  bool IsNumeric() const;

  // Conversions as a dataset field makes them; Null and Empty read as 0, '' or false.
  std::string AsString() const&;
  std::string AsString() &&;  // moves a held string out
  const std::string* HeldString() const { return std::get_if<std::string>(&v_); }  // the text itself, else null
  int32_t AsInteger() const;
  int64_t AsInt64() const;
  double AsFloat() const;
  Currency AsCurrency() const;
  bool AsBoolean() const;
  TDateTime AsDateTime() const;

  bool operator==(const Variant& other) const;  // same kind and value; numbers compare by value

 private:
  std::variant<std::monostate, NullTag, int32_t, int64_t, double, Currency, std::string, bool, TDateTime> v_;
  friend struct VariantAccess;
};

// Order of two values as lists sort them: nulls first, money exactly, integers exactly, other numbers and
// dates by value, anything else as text without regard to case. <0, 0 or >0.
int CompareVariants(const Variant& a, const Variant& b);

}  // namespace base
