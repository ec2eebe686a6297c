/*
 * Hands the rebuild two callbacks that drive the please-wait window, and hides that window itself
 * before passing an exception on, so a failed rebuild does not leave it showing.
 */
#include "core/ui/jobs/item_level_codes_wait.h"

#include "core/data/jobs/item_level_codes.h"
#include "core/ui/dialogs/progress_windows.h"

namespace coreui {

void GenerateItemLevelCodesWithWait() {
  core::TLevelCodeProgress progress;
  progress.show = [](const std::string& status) { ShowPleaseWait(status); };
  progress.hide = [] { HidePleaseWait(); };
  try {
    core::GenerateItemLevelCodes(progress);
  } catch (...) {
    HidePleaseWait();
    throw;
  }
}

}  // namespace coreui
