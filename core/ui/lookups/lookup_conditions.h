#pragma once
// Condition texts the standard lookups share. Every value reaches the text as an SQL literal.
#include <string>

#include "platform/base/string_list.h"

namespace coreui {

// column NOT IN ('a', 'b''c'); empty when the list is.
std::string NotInCondition(const std::string& column, const base::TStringList& values);
// column IN ('a', 'b'); empty when the list is.
std::string InCondition(const std::string& column, const base::TStringList& values);
// A sorted list that ignores duplicates: the excluded names and codes of the lookups.
void MakeSortedNoDuplicates(base::TStringList& list);
// Whether more than one currency is active; false while the company database is not open.
bool IsMultiCurrency();

}  // namespace coreui
