#include "core/data/settings/vyx_system_settings_obj.h"

namespace core {

namespace {
std::unique_ptr<TVyxSystemSettingsObj>& Instance() {
  static std::unique_ptr<TVyxSystemSettingsObj> instance;
  return instance;
}
}  // namespace

TVyxSystemSettingsObj& GetVyxSystemSettings() {
  CreateSettingsInstance(Instance());
  return *Instance();
}

void FreeVyxSystemSettings() { Instance().reset(); }

}  // namespace core
