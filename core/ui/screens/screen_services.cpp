/*
 * Fills the shared hook table with calls into the main data module and makes AnswerScreenHelpKey
 * the handler for keys a form leaves unhandled. The lambdas look up DmModule() on each call and
 * hold no pointer to it.
 */
#include "core/ui/screens/screen_services.h"

#include "core/ui/screens/dm_module.h"
#include "core/ui/screens/field_help.h"
#include "core/ui/grid/export_grid.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_hooks.h"
#include "core/ui/dialogs/spell_check.h"

namespace coreui {

void InstallScreenServices() {
  InstallFormPlacementHooks();
  InstallCustomerDataHooks();
  InstallGridExportHooks();
  TScreenHooks& hooks = ScreenHooks();
  hooks.ShowMeNow = [](ui::TForm& form) { DmModule().ShowMeNow(form); };
  hooks.ShowPopMenuNow = [](ui::TForm& form) { DmModule().ShowPopMenuNow(form); };
  InstallFieldHelpWindows(DmModule());
  ui::TForm::UnhandledKeyDown() = AnswerScreenHelpKey;
}

void AnswerScreenHelpKey(ui::TForm& form, int& key, ui::TShiftState shift) {
  // A zero key tells the sender that the key is used up; keys that HandleScreenHelpKey does not
  // know pass on unchanged.
  if (HandleScreenHelpKey(form, key, shift)) key = 0;
}

}  // namespace coreui
