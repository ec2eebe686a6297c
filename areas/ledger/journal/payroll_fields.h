#pragma once
// The fields of a payroll export's records, apart from the import screen so that they can be read alone.
#include <string>
#include <vector>

namespace ledger {

// Where a layout keeps each value: field positions from 0, -1 where it has none. A layout has one signed amount
// or a debit and a credit column.
struct TPayrollLayout {
  const char* button;
  const char* caption;
  int minimum, account, amount, debit, credit, checkNo, payee;
  bool generic;  // may start at line 2 (the file's first line holding column headings)
};
extern const TPayrollLayout kPayrollLayouts[6];

// The fields of one record: a double quote toggles the quoted state (a comma inside quotes is text) and is
// dropped; every field trimmed; padded with empty fields to `minimum`.
std::vector<std::string> SplitPayrollFields(const std::string& line, int minimum = 0);
// An amount field with every "$" removed, read in the workstation's number format; false when it is no number.
bool ReadPayrollAmount(const std::string& field, double& value);

}  // namespace ledger
