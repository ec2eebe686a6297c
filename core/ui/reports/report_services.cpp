#include "core/ui/reports/report_services.h"

#include "core/data/settings/setup_utils.h"
#include "platform/base/strings.h"
#include "platform/db/dataset.h"

namespace coreui {

namespace {
TGridPrintPreview& PreviewHook() {
  static TGridPrintPreview preview;
  return preview;
}
}  // namespace

void CloseOwnedDataSets(const std::vector<db::TDataSet*>& dataSets) {
  try {
    for (auto it = dataSets.rbegin(); it != dataSets.rend(); ++it)
      if (*it && (*it)->Active()) (*it)->Close();
  } catch (...) {
  }
}

void TComponentPrinter::Preview() {
  if (CurrentLink && PreviewHook()) PreviewHook()(*CurrentLink);
}

void SetGridPrintPreview(TGridPrintPreview preview) { PreviewHook() = std::move(preview); }

TVCLPrintDm::TVCLPrintDm(ui::TComponent* owner) : ui::TComponent(owner) { ApplyPaperSize(); }

void TVCLPrintDm::ApplyPaperSize() {
  const std::string paper = base::UpperCase(base::Trim(core::GetSetupString("GLOBALPAPERSIZE")));
  if (paper == "A4") PrintListControlLink1.PaperNumber = 9;
  if (paper == "LETTER") PrintListControlLink1.PaperNumber = 1;
}

}  // namespace coreui
