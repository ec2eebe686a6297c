#pragma once
// The inventory defaults, the inventory columns of the single SYSTEMDEF row: what new stock items and
// descriptors start with, the default receipt and primary (issue) locations, whether issues of stock spread
// over several locations pre-fill from the primary one, and how many records an item list still sorts.
// The item master below the inventory area reads them, so the object lives here.
#include <memory>
#include <string>

#include "core/data/settings/one_row_settings_obj.h"

namespace core {

class TInventorySettingsObj : public TOneRowSettingsObj {
 public:
  // The order is the index readers address the columns by.
  enum { colItemUM, colItemMorP, colLocationR, colLocationI, colDescriptorUM, colIssPrimPrefill, colMaxSortRec };
  static constexpr int MinSortRecs = 100, MaxSortRecs = 1000000, DefaultSortRecs = 1000;

  std::string GetTableName() const override { return "SYSTEMDEF"; }

  std::string ItemUM() const { return GetColumnString(colItemUM); }
  // "M" manufactured or "P" purchased; "P" while none is stored.
  std::string ItemMorP() const { return GetColumnString(colItemMorP); }
  std::string ReceiptLocation() const { return GetColumnString(colLocationR); }
  std::string PrimaryLocation() const { return GetColumnString(colLocationI); }
  std::string DescriptorUM() const { return GetColumnString(colDescriptorUM); }
  bool IssPrimPrefill() const { return GetColumnBoolean(colIssPrimPrefill); }
  // Item lists with fewer rows than this load them all; 1000 while none is stored.
  int MaxSortRecords() const { return GetColumnInteger(colMaxSortRec); }
  static int ClampSortRecords(int records);

 protected:
  void DefineColumns() override;
};

// The program-wide instance, created and loaded on first use.
TInventorySettingsObj& GetInventorySettings();
// The same after re-reading the row, so a change saved elsewhere shows.
TInventorySettingsObj& GetInventorySettingsLoaded();
// Forgets it (the company database closed); the next use loads it again.
void FreeInventorySettings();

}  // namespace core
