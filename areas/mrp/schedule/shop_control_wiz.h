#pragma once
// "Shop Control Guidelines": twelve read-only pages on running the shop to the master schedule (job release,
// worker assignments, issues, labour, subcontracting, receipts, participation, required dates, reopened
// jobs and capacities), each with a video, paged with "Back" and "Next".
#include <string>

#include "areas/mrp/settings/guide_pages.h"

namespace mrp {

class TfrmShopControlWiz : public TfrmGuidePages {
 public:
  explicit TfrmShopControlWiz(ui::TComponent* owner = nullptr);

  // Brings the open screen to the front, or opens it (not modal); it is freed when closed.
  static void ShowShopControlGuidelines();
};

}  // namespace mrp
