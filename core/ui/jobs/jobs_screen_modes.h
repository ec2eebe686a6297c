#pragma once
// Switching the order and job form between its three lists (make jobs, sales orders, quotes): captions, tabs,
// columns, buttons, the status check boxes with each user's saved defaults and the status pick list.
#include <string>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/items.h"

namespace coreui {

class TfrmJobsBase;

// On the program's order and job form; false (after the "not available" message) when the start-up wizard has
// not opened the mode yet. Without a form nothing happens and the result is false.
bool ApplyJobModeCaptions(const std::string& mode);
bool ApplyJobModeCaptions(TfrmJobsBase& form, const std::string& mode);
void FillJobStatusList(const std::string& mode, ui::TItems& items, bool templateOnly);
void EnableJobAddButtons(const std::string& mode);
void EnableJobAddButtons(TfrmJobsBase& form, const std::string& mode);
void LayoutJobStatusPanel(const std::string& mode, ui::TWinControl& panel);

}  // namespace coreui
