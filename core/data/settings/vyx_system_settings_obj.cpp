/*
 * Keeps one settings object in a function-local static; freeing it leaves earlier references
 * dangling, so callers should fetch it anew each time.
 */
#include "core/data/settings/vyx_system_settings_obj.h"

namespace core {

namespace {
std::unique_ptr<TVyxSystemSettingsObj>& SystemSettingsInstance() {
  static std::unique_ptr<TVyxSystemSettingsObj> instance;
  return instance;
}
}  // namespace

TVyxSystemSettingsObj& GetVyxSystemSettings() {
  CreateSettingsInstance(SystemSettingsInstance());
  return *SystemSettingsInstance();
}

void FreeVyxSystemSettings() { SystemSettingsInstance().reset(); }

}  // namespace core
