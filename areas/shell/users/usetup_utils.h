#pragma once
// The current user's per-user settings (USETUP, the row of TLoginUtils::GetCurrentUserNum).
#include <string>

namespace shell {

class TUSetupUtils {
 public:
  // CANINVOICE is not "F" (blank counts as true); false without a row.
  static bool GetCanInvoice();
  // GRIDDEF is "T"; false without a row.
  static bool GetGridDef();
  static std::string GetJobTypes();
};

}  // namespace shell
