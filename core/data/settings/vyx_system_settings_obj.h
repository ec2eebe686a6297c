#pragma once
// The program's own settings in the SETUP row: the page size of the lookup pop-ups.
#include <memory>

#include "core/data/settings/one_row_settings_obj.h"

namespace core {

class TVyxSystemSettingsObj : public TOneRowSettingsObj {
 public:
  enum { colLookupPageSize };
  std::string GetTableName() const override { return "SETUP"; }
  int32_t LookupPageSize() const { return GetColumnInteger(colLookupPageSize); }

 protected:
  void DefineColumns() override { DefineColumnAt(colLookupPageSize, "LOOKUP_PAGE_SIZE", 20000); }
};

// The program-wide instance, created and loaded on first use.
TVyxSystemSettingsObj& GetVyxSystemSettings();
// Frees it (at the end of the program, or before its database closes for good); the next use loads it again.
void FreeVyxSystemSettings();

}  // namespace core
