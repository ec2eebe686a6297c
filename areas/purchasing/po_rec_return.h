#pragma once
// The return dialog of a stock PO receipt row: stock leaves the receipt's location again, with the
// characteristic values of the row being returned.
#include <string>

#include "areas/inventory/entry/inv_dialogs.h"

namespace purchasing {

class TFrmPoRecReturn : public inventory::TFrmInvIssueReturn {
 public:
  explicit TFrmPoRecReturn(ui::TComponent* owner = nullptr);
};

}  // namespace purchasing
