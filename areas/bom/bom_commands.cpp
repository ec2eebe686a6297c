#include "areas/bom/bom_commands.h"

#include <functional>

#include "areas/bom/bom_form.h"
#include "areas/bom/bom_rollup_form.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace bom {

void InstallBomCommands() {
  // The main menu's "Bills of Manufacturing" and the toolbar's "BOM" share the command.
  shell::RegisterMenuCommand("BillofMaterial1", std::function<void()>([] { TFrmBOMPersist::ShowBomScreen(); }));
  InstallCostRollupCommands();
}

}  // namespace bom
