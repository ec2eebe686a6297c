#pragma once
// The invariants the books of a company keep after every step of its month, checked by SQL of their own: stock,
// receivables, payables, received-not-invoiced and the ledger. Shared by the headless road and the one worked
// through the program's widgets.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/variant.h"
#include "platform/db/database.h"

namespace scenarios {

// What the road put at each location of each item: {item, location} -> quantity.
using TExpectedStock = std::map<std::pair<std::string, std::string>, double>;

// The first column of the first row as a number (0 without a row or for NULL); values bound as :P1, :P2...
double Number(db::TDatabase& company, const std::string& sql, const std::vector<base::Variant>& values = {});

// The invariants the books do not keep, each said with its figures; empty when the books hold.
std::vector<std::string> BookFaults(db::TDatabase& company, const TExpectedStock& expected = {});

// Every invariant the books must keep, with the step named in each failure (gtest expectations).
void CheckBooks(db::TDatabase& company, const TExpectedStock& expected, const std::string& step);

}  // namespace scenarios
