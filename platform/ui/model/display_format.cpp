#include "platform/ui/model/display_format.h"

#include "platform/base/format_float.h"

#include <cmath>
#include <vector>

#include "platform/base/decimal_text.h"
#include "platform/base/strings.h"

namespace ui {

std::string FormatNumber(const std::string& mask, double value) {
  if (mask.empty()) return base::FloatToStr(value);
  return base::FormatFloat(mask, value);
}

std::string FormatDate(const std::string& mask, base::TDateTime value) {
  static const char* months[] = {"January", "February", "March", "April", "May", "June", "July",
                                 "August", "September", "October", "November", "December"};
  static const char* days[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  if (mask.empty()) return base::DateTimeToStr(value);
  base::DateParts d;
  base::TimeParts t;
  base::DecodeDateTime(value, d, t);
  bool ampm = base::ContainsText(mask, "am/pm");
  std::string out;
  auto two = [](int v) { return base::PadLeft(std::to_string(v), 2, '0'); };
  bool lastWasHour = false;
  for (size_t i = 0; i < mask.size();) {
    auto run = [&](char c) {
      size_t n = 0;
      while (i + n < mask.size() && std::tolower(static_cast<unsigned char>(mask[i + n])) == c) ++n;
      return n;
    };
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mask[i])));
    if (c == '"' || c == '\'') {
      size_t end = mask.find(mask[i], i + 1);
      out += mask.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
      i = end == std::string::npos ? mask.size() : end + 1;
      continue;
    }
    if (base::StartsText("am/pm", mask.substr(i))) {
      out += t.hour < 12 ? "AM" : "PM";
      i += 5;
      continue;
    }
    size_t n = (c == 'y' || c == 'm' || c == 'd' || c == 'h' || c == 'n' || c == 's') ? run(c) : 0;
    if (c == 'y') out += n <= 2 ? two(d.year % 100) : std::to_string(d.year);
    else if (c == 'm' && lastWasHour && n <= 2) out += n == 1 ? std::to_string(t.minute) : two(t.minute);
    else if (c == 'm') out += n == 1 ? std::to_string(d.month) : n == 2 ? two(d.month) : n == 3 ? std::string(months[d.month - 1]).substr(0, 3) : months[d.month - 1];
    else if (c == 'd') {
      int dow = base::DayOfWeek(value) - 1;
      out += n == 1 ? std::to_string(d.day) : n == 2 ? two(d.day) : n == 3 ? std::string(days[dow]).substr(0, 3) : days[dow];
    } else if (c == 'h') {
      int h = ampm ? (t.hour % 12 == 0 ? 12 : t.hour % 12) : t.hour;
      out += n == 1 ? std::to_string(h) : two(h);
    } else if (c == 'n') out += n == 1 ? std::to_string(t.minute) : two(t.minute);
    else if (c == 's') out += n == 1 ? std::to_string(t.second) : two(t.second);
    else {
      out += mask[i];
      n = 1;
    }
    if (c != ':' && c != ' ') lastWasHour = c == 'h';
    i += n;
  }
  return out;
}

std::string FormatValue(const base::Variant& value, const std::string& mask) {
  if (value.IsNullOrEmpty()) return {};
  if (mask.empty()) return value.AsString();
  // Up to fifteen significant digits a number reads the same through a double, so those are formatted from
  // their exact digits, which spares the conversion; longer ones keep the double's rounding.
  constexpr int64_t kExactThroughDouble = 1000000000000000;  // 10^15, as four-decimal currency units
  switch (value.Type()) {
    case base::VarType::Date: return FormatDate(mask, value.AsDateTime());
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
