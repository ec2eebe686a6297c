#pragma once
// The user-defined fields of customers, suppliers and items as the module's ADDFIELDS row describes them:
// at most six, each a text field (ADFIELDn) or a date field (ADDATEn) under the label the user gave it.
#include <string>
#include <vector>

namespace admin {

struct TUserFieldDef {
  int Number = 0;  // 1 to 6
  bool IsText = true;
  std::string Label;
  bool Validated = false;         // a text field whose values must come from its list
  std::vector<std::string> List;  // the entries of a validated field
  std::string Column() const { return (IsText ? "ADFIELD" : "ADDATE") + std::to_string(Number); }
};

// The fields in use of the module ("Customers", "Suppliers", "Items"); none without its row.
std::vector<TUserFieldDef> ReadUserFieldDefs(const std::string& module);

}  // namespace admin
