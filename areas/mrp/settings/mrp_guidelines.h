#pragma once
// "MRP Guidelines": twelve read-only pages on lead days, job days, order policies, time to shipment, supply
// pipelines and daily MRP practice, each with a video, paged with "Back" and "Next".
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace mrp {

class TfrmMRPSettingsWiz : public coreui::TVyxForm {
 public:
  explicit TfrmMRPSettingsWiz(ui::TComponent* owner = nullptr);

  // Brings the open screen to the front, or opens it (not modal); it is freed when closed.
  static void ShowMRPGuidelines();

  void btnBackClick();
  void btnNextClick();
  void btnCancelClick();
  void btnVideoClick(int pageIndex);
  void ShowPage(int pageIndex);

  // The web address of a page's video, under the installation's link server.
  static std::string VideoPath(int pageIndex);

  ui::TPageControl* pcGuidelines;
  ui::TPanel* pnlLeft;
  std::vector<ui::TLabel*> PageCaptions;
  std::vector<ui::TButton*> VideoButtons;
  ui::TButton *btnBack, *btnNext, *btnCancel;
};

}  // namespace mrp
