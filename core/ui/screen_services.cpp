/*
 * Fills the hooks of the screens, three sets through their own installers and two with lambdas
 * that ask for DmModule only when called, not at installation.
 */
#include "core/ui/screen_services.h"

#include "core/ui/dm_module.h"
#include "core/ui/export_grid.h"
#include "core/ui/form_placement.h"
#include "core/ui/screen_hooks.h"
#include "core/ui/spell_check.h"

namespace coreui {

void InstallScreenServices() {
  InstallFormPlacementHooks();
  InstallCustomerDataHooks();
  InstallGridExportHooks();
  TScreenHooks& hooks = ScreenHooks();
  hooks.ShowMeNow = [](ui::TForm& form) { DmModule().ShowMeNow(form); };
  hooks.ShowPopMenuNow = [](ui::TForm& form) { DmModule().ShowPopMenuNow(form); };
}

}  // namespace coreui
