/*
 * Keeps the program-wide inventory defaults, created on first use and dropped on request, and
 * defines their columns. One accessor returns the object as it stands, the other rereads an
 * existing one first. References taken before freeing must not be used afterwards.
 */
#include "core/data/settings/inventory_settings_obj.h"

#include <algorithm>


namespace core {

namespace {
std::unique_ptr<TInventorySettingsObj>& InventorySettingsInstance() {
  static std::unique_ptr<TInventorySettingsObj> instance;
  return instance;
}
}  // namespace

TInventorySettingsObj& GetInventorySettings() {
  CreateSettingsInstance(InventorySettingsInstance());
  return *InventorySettingsInstance();
}

TInventorySettingsObj& GetInventorySettingsLoaded() {
  // Avoids a second read when the instance was only now created.
  if (!CreateSettingsInstance(InventorySettingsInstance())) InventorySettingsInstance()->Load();
  return *InventorySettingsInstance();
}

void FreeInventorySettings() { InventorySettingsInstance().reset(); }

void TInventorySettingsObj::DefineColumns() {
  // NULL means that no default was chosen, unlike the preset P below.
  DefineColumnAt(colItemUM, "ITEMUM", base::Variant::Null());
  DefineColumnAt(colItemMorP, "ITEMMORP", std::string("P"));
  DefineColumnAt(colLocationR, "LOCATIONR", base::Variant::Null());
  DefineColumnAt(colLocationI, "LOCATIONI", base::Variant::Null());
  DefineColumnAt(colDescriptorUM, "DESCRIPTORUM", base::Variant::Null());
  DefineColumnAt(colIssPrimPrefill, "ISS_PRIM_PREFILL", base::Variant::Null());
  DefineColumnAt(colMaxSortRec, "ITEMLIST_MAXSORTREC", DefaultSortRecs);
}

// Values outside the limits move to the nearer one instead of being refused.
int TInventorySettingsObj::ClampSortRecords(int records) { return std::clamp(records, MinSortRecs, MaxSortRecs); }

}  // namespace core
