#pragma once
// The program-wide values of the application shell: the build flag, the open company, the login state.
#include <string>
#include <vector>

#include "core/data/modules/program_state.h"

namespace shell {

// The application's title; it also names the lock that tells whether another instance runs.
inline const std::string ApplicationTitle = "Vyx Manufacturing";

// Whether this program is a beta build (a build setting); the program body copies it into IsBetaBuild.
extern const bool BuildIsBeta;
inline bool IsBetaBuild = false;

// The command line after the program name, as the program body received it.
inline std::vector<std::string> CommandLineArgs;

// The open company database; the alias is the shared routines' own program-wide value.
inline std::string& CompanyAliasName = core::CompanyAliasName;
inline bool DemoMode = false;
inline std::string CompanyDatabaseLocation;

// The login: the user's level ("T" administrator, "F" limited; the shared routines' value) and the outcome
// flags.
inline std::string& CurrentUserLevel = core::CurrentUserAdminLevel;
inline bool LoginCancelled = false;
inline bool LoginAttemptsExceeded = false;
inline bool DuplicateSession = false;
inline bool SessionRefused = false;

// Set by the main window: the locale's currency decimals, the user's rights to invoice and to keep grid
// layouts, and the normalised ledger settings.
inline int LocaleCurrencyDecimals = 2;
inline bool UserCanInvoice = false;
inline bool UserCanEditGridDefs = false;
inline std::string GLLedgerType, GLPostingSetup, GLAddLedgers, GLArOption;

// Back to the state of a fresh start (tests run several starts in one process).
void ResetShellState();

}  // namespace shell
