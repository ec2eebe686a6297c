/*
 * Lays out a guide once, in the constructor, as one sheet per page with the tabs hidden, and from
 * then on only switches between the sheets. Back and Next both go through ShowPage, which keeps
 * the active sheet, the coloured title and the two buttons in step. A page's Video button hands
 * its page number to btnVideoClick, which opens the address made of the link server and
 * GuideVideoPath.
 */
#include "areas/mrp/settings/guide_pages.h"

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/control_makers.h"
#include "platform/os/launch.h"

namespace mrp {

// The form keeps a reference to pages, not a copy, and reads it again whenever a video is opened.
// The caller's vector must therefore outlive the form, so a temporary or a local vector will not
// do.
TfrmGuidePages::TfrmGuidePages(ui::TComponent* owner, const std::string& name, const std::string& caption,
                               const std::vector<TGuidePage>& pages, const std::string& videoFolder)
    : coreui::TVyxForm(owner), pages_(pages), videoFolder_(videoFolder) {
  SetName(name);
  SetCaption(caption);
  SetBounds(0, 0, 860, 520);
  SetPosition(ui::TPosition::poScreenCenter);
  pnlLeft = coreui::MakePanel(this, this, "pnlLeft", ui::TAlign::alLeft, 200);
  auto* pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 44);
  btnBack = coreui::MakeButton(this, pnlBottom, "btnBack", "Back", "", 560, 10);
  btnNext = coreui::MakeButton(this, pnlBottom, "btnNext", "Next", "", 650, 10);
  btnCancel = coreui::MakeButton(this, pnlBottom, "btnCancel", "Cancel", "", 760, 10);
  btnBack->OnClick = [this](ui::TComponent*) { btnBackClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  pcGuidelines = shell::PlaceControl<ui::TPageControl>(this, this, "pcGuidelines", 200, 0, 660, 476);
  pcGuidelines->SetAlign(ui::TAlign::alClient);
  for (size_t i = 0; i < pages.size(); ++i) {
    const TGuidePage& page = pages[i];
    const std::string n = std::to_string(i + 1);
    ui::TTabSheet* sheet = pcGuidelines->AddPage(page.caption, "tsPage" + n);
    // With its tab hidden a sheet can be reached only through ShowPage, so the title colours and
    // buttons cannot fall out of step.
    sheet->SetTabVisible(false);
    int top = 12;
    int h = 0;
    for (const char* headline : page.headlines) {
      ui::TLabel* label =
          coreui::MakeLabel(this, sheet, "lblHeadline" + n + "_" + std::to_string(++h), headline, 12, top, 620);
      label->SetFontStyle(ui::fsBold);
      label->WordWrap = true;
      label->SetWidth(620);  // made as wide as its text before it wrapped
      top += 30;
    }
    ui::TLabel* body = coreui::MakeLabel(this, sheet, "lblBody" + n, page.body, 12, top + 6, 620);
    body->WordWrap = true;
    body->AutoSize = false;
    body->SetBounds(12, top + 6, 620, 120);
    ui::TButton* video = coreui::MakeButton(this, sheet, "btnVideo" + n, "Video", "", 12, top + 140);
    // Copied into the handler by value, since the loop variable is gone by the time the button is
    // clicked.
    const int index = static_cast<int>(i);
    video->OnClick = [this, index](ui::TComponent*) { btnVideoClick(index); };
    VideoButtons.push_back(video);
    PageCaptions.push_back(
        coreui::MakeLabel(this, pnlLeft, "lblPage" + n, page.caption, 12, 12 + static_cast<int>(i) * 26, 176));
  }
  ShowPage(0);
}

// With three pages, index 0 disables Back and index 2 disables Next. With no pages the last index
// is -1, so both are disabled.
void TfrmGuidePages::ShowPage(int pageIndex) {
  pcGuidelines->SetActivePageIndex(pageIndex);
  for (size_t i = 0; i < PageCaptions.size(); ++i)
    PageCaptions[i]->SetFontColor(static_cast<int>(i) == pageIndex ? ui::clBlue : ui::clBlack);
  btnBack->SetEnabled(pageIndex > 0);
  btnNext->SetEnabled(pageIndex < pcGuidelines->PageCount() - 1);
}

void TfrmGuidePages::btnBackClick() {
  if (pcGuidelines->ActivePageIndex() > 0) ShowPage(pcGuidelines->ActivePageIndex() - 1);
}

void TfrmGuidePages::btnNextClick() {
  if (pcGuidelines->ActivePageIndex() < pcGuidelines->PageCount() - 1) ShowPage(pcGuidelines->ActivePageIndex() + 1);
}

void TfrmGuidePages::btnCancelClick() { Close(); }

std::string GuideVideoPath(const std::string& videoFolder, const TGuidePage& page) {
  return "/videos/" + videoFolder + "/" + page.video + "/";
}

std::string TfrmGuidePages::PageVideoPath(int pageIndex) const {
  // A page number outside the list throws std::out_of_range instead of reading past the end.
  return GuideVideoPath(videoFolder_, pages_.at(static_cast<size_t>(pageIndex)));
}

void TfrmGuidePages::btnVideoClick(int pageIndex) {
  os::OpenDocument(shell::LinkServerAddress() + PageVideoPath(pageIndex));
}

}  // namespace mrp
