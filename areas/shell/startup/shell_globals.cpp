/*
 * Fixes the beta flag at compile time and puts the shell's program-wide values back to their
 * starting state.
 */
#include "areas/shell/startup/shell_globals.h"

#include "core/ui/grid/grid_layout_file.h"

namespace shell {

#ifdef BRUL_BETA_BUILD
const bool BuildIsBeta = true;
#else
const bool BuildIsBeta = false;
#endif

void ResetShellState() {
  IsBetaBuild = BuildIsBeta;
  CommandLineArgs.clear();
  CompanyAliasName.clear();
  DemoMode = false;
  CompanyDatabaseLocation.clear();
  CurrentUserLevel.clear();
  LoginCancelled = LoginAttemptsExceeded = DuplicateSession = SessionRefused = false;
  UserCanInvoice = UserCanEditGridDefs = false;
  // An empty check replaces whichever one an earlier run installed.
  coreui::SetGridLayoutRightCheck({});
  GLLedgerType.clear();
  GLPostingSetup.clear();
  GLAddLedgers.clear();
  GLArOption.clear();
}

}  // namespace shell
