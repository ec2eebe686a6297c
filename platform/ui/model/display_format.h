#pragma once
#include <string>

#include "platform/base/datetime.h"
#include "platform/base/variant.h"

namespace ui {

// Number masks as display formats use them: '0' a digit always shown, '#' a digit when significant, ','
// thousands grouping, '.' the decimal point, text in quotes or any other character kept as it is; up to
// three ';'-separated sections for positive, negative and zero values. An empty mask gives the shortest form.
std::string FormatNumber(const std::string& mask, double value);

// Date masks as base::FormatDateMask reads them; an empty mask gives the program's short date form (with the time
// when there is one).
std::string FormatDate(const std::string& mask, base::TDateTime value);

// A value as a control shows it with a display format (numbers, dates), or its plain text; a date without a
// format in the short date form.
std::string FormatValue(const base::Variant& value, const std::string& mask);

}  // namespace ui
