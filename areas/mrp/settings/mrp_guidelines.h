#pragma once
// "MRP Guidelines": twelve read-only pages on lead days, job days, order policies, time to shipment, supply
// pipelines and daily MRP practice, each with a video, paged with "Back" and "Next".
#include <string>

#include "areas/mrp/settings/guide_pages.h"

namespace mrp {

class TfrmMRPSettingsWiz : public TfrmGuidePages {
 public:
  explicit TfrmMRPSettingsWiz(ui::TComponent* owner = nullptr);

  // Brings the open screen to the front, or opens it (not modal); it is freed when closed.
  static void ShowMRPGuidelines();
  static std::string VideoPath(int pageIndex);
};

}  // namespace mrp
