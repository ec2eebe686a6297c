#pragma once
// The read-only guides of the MRP and shop-control practices: pages of headlines and a paragraph, each with a
// video, paged with "Back" and "Next" beside a list of the page titles (the current one in blue).
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"

namespace mrp {

struct TGuidePage {
  const char* caption;
  std::vector<const char*> headlines;
  const char* body;
  const char* video;  // the page's folder under the guide's video folder
};

// Where a page's video is, under the link server: /videos/<guide's folder>/<page's folder>/.
std::string GuideVideoPath(const std::string& videoFolder, const TGuidePage& page);

class TfrmGuidePages : public coreui::TVyxForm {
 public:
  void btnBackClick();
  void btnNextClick();
  void btnCancelClick();
  void btnVideoClick(int pageIndex);
  void ShowPage(int pageIndex);
  // The web address of a page's video, under the installation's link server.
  std::string PageVideoPath(int pageIndex) const;

  ui::TPageControl* pcGuidelines;
  ui::TPanel* pnlLeft;
  std::vector<ui::TLabel*> PageCaptions;
  std::vector<ui::TButton*> VideoButtons;
  ui::TButton *btnBack, *btnNext, *btnCancel;

 protected:
  TfrmGuidePages(ui::TComponent* owner, const std::string& name, const std::string& caption,
                 const std::vector<TGuidePage>& pages, const std::string& videoFolder);
  // Brings the open guide of the class to the front, or opens it (not modal); it is freed when closed.
  template <class T>
  static void ShowGuide() {
    if (ActivateInstance<T>()) return;
    T* form = CreateSingleInstance<T>();
    form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
    form->Show();
  }

 private:
  const std::vector<TGuidePage>& pages_;
  std::string videoFolder_;
};

}  // namespace mrp
