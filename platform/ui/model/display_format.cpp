#include "platform/ui/model/display_format.h"

#include "platform/base/format_float.h"

#include <cmath>
#include <vector>

#include "platform/base/date_text.h"
#include "platform/base/decimal_text.h"
#include "platform/base/strings.h"

namespace ui {

std::string FormatNumber(const std::string& mask, double value) {
  if (mask.empty()) return base::FloatToStr(value);
  return base::FormatFloat(mask, value);
}

std::string FormatDate(const std::string& mask, base::TDateTime value) {
  if (mask.empty()) return base::ShortDateTimeText(value);
  return base::FormatDateMask(mask, value);
}

std::string FormatValue(const base::Variant& value, const std::string& mask) {
  if (value.IsNullOrEmpty()) return {};
  if (value.Type() == base::VarType::Date) return FormatDate(mask, value.AsDateTime());
  if (mask.empty()) return value.AsString();
  // Up to fifteen significant digits a number reads the same through a double, so those are formatted from
  // their exact digits, which spares the conversion; longer ones keep the double's rounding.
  constexpr int64_t kExactThroughDouble = 1000000000000000;  // 10^15, as four-decimal currency units
  switch (value.Type()) {
    case base::VarType::Currency: {
      const base::Currency c = value.AsCurrency();
      if (c.Raw() > -kExactThroughDouble && c.Raw() < kExactThroughDouble) return base::FormatCurr(mask, c);
      return FormatNumber(mask, value.AsFloat());
    }
    case base::VarType::Integer:
    case base::VarType::Int64: {
      const int64_t n = value.AsInt64();
      if (n > -kExactThroughDouble / base::Currency::Scale && n < kExactThroughDouble / base::Currency::Scale)
        return base::FormatCurr(mask, base::Currency::FromInt(n));
      return FormatNumber(mask, value.AsFloat());
    }
    case base::VarType::Double: return FormatNumber(mask, value.AsFloat());
    default: return value.AsString();
  }
}

}  // namespace ui
