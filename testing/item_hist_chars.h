#pragma once
// Characteristic columns of the stock ledger for tests: assigning a characteristic to items adds a column named
// as the characteristic to ITEMH, and for a Table characteristic its "_LKUP" twin.
#include <string>

#include "platform/db/database.h"

namespace testing_support {

inline void AddItemHistCharColumn(db::TDatabase& company, const std::string& charName, bool withLookup = true,
                                  const std::string& type = "VARCHAR(40)") {
  company.ExecuteImmediate("ALTER TABLE ITEMH ADD " + charName + " " + type);
  if (withLookup) company.ExecuteImmediate("ALTER TABLE ITEMH ADD " + charName + "_LKUP " + type);
}

}  // namespace testing_support
