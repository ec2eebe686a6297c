/*
 * Describes the six payroll file layouts and turns the text of one record into fields and amounts.
 * SplitPayrollFields pads a record to its layout's minimum, so that the layout's positions can
 * index the result directly, and ReadPayrollAmount then converts the amount fields.
 */
#include "areas/ledger/journal/payroll_fields.h"

#include <charconv>

#include "core/data/settings/regional_formats.h"
#include "platform/base/strings.h"

namespace ledger {

// The index of an entry is the layout number used by the import screen, so the order matters.
// Every position must stay below the entry's minimum.
const TPayrollLayout kPayrollLayouts[6] = {
    {"rbCheckMarkEmployee", "CheckMark Payroll - Employee Payments", 7, 3, 5, -1, -1, 1, 4, false},
    {"rbCheckMarkEmployer", "CheckMark Payroll - Employer Payments", 7, 1, 2, -1, -1, -1, 3, false},
    {"rbDetailSingle", "Detail (Account, Amount, Check, Name) ", 4, 0, 1, -1, -1, 2, 3, true},
    {"rbDetailSplit", "Detail (Account, Debit, Credit, Check, Name)", 5, 0, -1, 1, 2, 3, 4, true},
    {"rbSummarySingle", "Summary (Account, Amount) ", 2, 0, 1, -1, -1, -1, -1, true},
    {"rbSummarySplit", "Summary (Account, Debit, Credit)", 3, 0, -1, 1, 2, -1, -1, true},
};

std::vector<std::string> SplitPayrollFields(const std::string& line, int minimum) {
  std::string text = line;
  // A field is stored when its comma is met, so the last one needs a comma too. "a,b" and "a,b,"
  // both give two fields.
  if (text.empty() || text.back() != ',') text += ',';
  std::vector<std::string> fields;
  std::string field;
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      fields.push_back(base::Trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  if (!field.empty()) fields.push_back(base::Trim(field));  // an unclosed quote runs to the line's end
  while (static_cast<int>(fields.size()) < minimum) fields.emplace_back();
  return fields;
}

bool ReadPayrollAmount(const std::string& field, double& value) {
  std::string text;
  for (char c : field)
    if (c != '$') text += c;
  text = base::Trim(text);
  const std::string separator = core::RegionalFormats().DecimalSeparator;
  // Only the workstation's decimal separator is one: a point elsewhere, or a thousands separator, is no number.
  if (separator != ".") {
    if (text.find('.') != std::string::npos) return false;
    for (size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, at + 1))
      text.replace(at, separator.size(), ".");
  }
  // std::from_chars accepts a leading minus but no plus.
  if (!text.empty() && text.front() == '+') text.erase(0, 1);
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed: with a point as separator, "1,234.50" stops at the comma and
  // is refused. The value may have been changed even then, so callers rely on the result.
  return error == std::errc() && stop == end;
}

}  // namespace ledger
