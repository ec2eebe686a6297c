#include "areas/mrp/settings/mrp_guidelines.h"

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/control_makers.h"
#include "platform/os/launch.h"

namespace mrp {

namespace {

struct TGuidelinePage {
  const char* caption;
  std::vector<const char*> headlines;
  const char* body;
  const char* video;
};

const std::vector<TGuidelinePage>& Pages() {
  static const std::vector<TGuidelinePage> pages = {
      {"Introduction",
       {"Introduction", "Time to Shipment MRP",
        "Please take note of the changes that have been made to the following key settings:"},
       "Planning responds only to the demand of current sales orders. Lead times, order policies and supply "
       "pipeline settings together give reliable times to shipment.",
       "introduction"},
      {"P Item Lead Days",
       {"All P items require a standard Lead Days for procurement time", "Never pad or inflate standard Lead Days"},
       "Lead days set PO due dates, the lead-time contribution to higher levels, planning periods and the tracking "
       "of late POs. Inflated values multiply up the levels of To Order items.",
       "p-item-lead-days"},
      {"M Item Job Days",
       {"All M items require a standard Job Days for production time", "Never pad or inflate standard Job Days"},
       "Job days set job start and finish dates, the lead-time contribution and time to shipment, planning periods "
       "and the tracking of late jobs.",
       "m-item-job-days"},
      {"Item Order Policy",
       {"All items require a standard Order Policy", "The Order Policy must reflect your actual planning behavior",
        "Avoid CTO job linking with standard items"},
       "To Order items contribute lead time, stocking items do not. Use the Monthly Demand policy for items with a "
       "steady demand and the Safety Factor policy for a reserve; CTO linking suits only one-off items.",
       "item-order-policy"},
      {"Time to Shipment Target",
       {"Refine Time to Shipment targets to reflect your marketing objectives"},
       "The target of a top-level M item comes from the lead times and order policies below it and sets the "
       "required dates of sales orders; a stocking policy removes it.",
       "time-to-shipment-target"},
      {"Supply Pipeline Settings",
       {"All Stocking items require a supply pipeline", "Do not use the Stocking (Manual) order policy",
        "Replace blanket POs with a supply pipeline"},
       "Monthly rates, the safety factor, the lead time and the supply days give a dynamic reorder point and "
       "minimum order.",
       "supply-pipeline-settings"},
      {"Long Lead Days Purchasing",
       {"Purchase long lead time items with a supply pipeline"},
       "The Monthly Demand policy with supply days for long-lead P items gives overlapping, staggered POs.",
       "long-lead-days-purchasing"},
      {"SO Required Date",
       {"Always leave the SO line Required Date as is for current orders",
        "Use the Expected Ship date for customer communications"},
       "The required date is an internal MRP date from the time-to-shipment target; the expected ship date is kept "
       "on the late supply screen.",
       "so-required-date"},
      {"Daily MRP Generation",
       {"Generate MRP on a daily basis to full completion", "Never create future jobs"},
       "Run and convert every level of an MRP session daily; future demand belongs on sales orders.",
       "daily-mrp-generation"},
      {"PO Price Verification",
       {"Verify and update supplier prices before PO conversion"},
       "Receipts set the inventory cost from the PO price, so prices are checked on the planned POs before "
       "conversion.",
       "po-price-verification"},
      {"Late PO Expediting",
       {"Expedite late POs on a daily basis"},
       "Late POs are followed up daily on the PO schedule screen.",
       "late-po-expediting"},
      {"Job Release",
       {"Release jobs only when materials are fully allocated"},
       "Releasing allocates materials in planned-start order and reschedules finish dates from the release date.",
       "job-release"},
  };
  return pages;
}

}  // namespace

TfrmMRPSettingsWiz::TfrmMRPSettingsWiz(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMRPSettingsWiz");
  SetCaption("MRP Guidelines");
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
  const std::vector<TGuidelinePage>& pages = Pages();
  for (size_t i = 0; i < pages.size(); ++i) {
    const TGuidelinePage& page = pages[i];
    const std::string n = std::to_string(i + 1);
    ui::TTabSheet* sheet = pcGuidelines->AddPage(page.caption, "tsPage" + n);
    sheet->SetTabVisible(false);
    int top = 12;
    int h = 0;
    for (const char* headline : page.headlines) {
      ui::TLabel* label =
          coreui::MakeLabel(this, sheet, "lblHeadline" + n + "_" + std::to_string(++h), headline, 12, top, 620);
      label->SetFontStyle(ui::fsBold);
      label->WordWrap = true;
      top += 30;
    }
    ui::TLabel* body = coreui::MakeLabel(this, sheet, "lblBody" + n, page.body, 12, top + 6, 620);
    body->WordWrap = true;
    body->AutoSize = false;
    body->SetHeight(120);
    ui::TButton* video = coreui::MakeButton(this, sheet, "btnVideo" + n, "Video", "", 12, top + 140);
    const int index = static_cast<int>(i);
    video->OnClick = [this, index](ui::TComponent*) { btnVideoClick(index); };
    VideoButtons.push_back(video);
    ui::TLabel* caption =
        coreui::MakeLabel(this, pnlLeft, "lblPage" + n, page.caption, 12, 12 + static_cast<int>(i) * 26, 176);
    PageCaptions.push_back(caption);
  }
  ShowPage(0);
}

void TfrmMRPSettingsWiz::ShowPage(int pageIndex) {
  pcGuidelines->SetActivePageIndex(pageIndex);
  for (size_t i = 0; i < PageCaptions.size(); ++i)
    PageCaptions[i]->SetFontColor(static_cast<int>(i) == pageIndex ? ui::clBlue : ui::clBlack);
  btnBack->SetEnabled(pageIndex > 0);
  btnNext->SetEnabled(pageIndex < pcGuidelines->PageCount() - 1);
}

void TfrmMRPSettingsWiz::btnBackClick() {
  if (pcGuidelines->ActivePageIndex() > 0) ShowPage(pcGuidelines->ActivePageIndex() - 1);
}

void TfrmMRPSettingsWiz::btnNextClick() {
  if (pcGuidelines->ActivePageIndex() < pcGuidelines->PageCount() - 1) ShowPage(pcGuidelines->ActivePageIndex() + 1);
}

void TfrmMRPSettingsWiz::btnCancelClick() { Close(); }

std::string TfrmMRPSettingsWiz::VideoPath(int pageIndex) {
  return std::string("/videos/mrp-guidelines/") + Pages().at(static_cast<size_t>(pageIndex)).video + "/";
}

void TfrmMRPSettingsWiz::btnVideoClick(int pageIndex) {
  os::OpenDocument(shell::LinkServerAddress() + VideoPath(pageIndex));
}

void TfrmMRPSettingsWiz::ShowMRPGuidelines() {
  if (ActivateInstance<TfrmMRPSettingsWiz>()) return;
  auto* form = CreateSingleInstance<TfrmMRPSettingsWiz>();
  form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  form->Show();
}

}  // namespace mrp
