// brul_rpt_edit_demo OUTPUT.png
// The Edit Report screen of the Stock Item Label on a fresh copy of the template databases, with the shipped
// template and one of the company's own, in "New" mode with "From Template" chosen, as Qt shows it. Runs under
// any Qt platform (xvfb-run, offscreen).
#include "apps/screen_demos/screen_demo.h"
#include "areas/reports/forms/label_reports.h"
#include "areas/reports/templates/rpt_edit.h"
#include "areas/reports/templates/rpt_utils.h"

namespace rpt_edit_demo {

int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase&) -> ui::TForm* {
    using reports::TRptUtils;
    TRptUtils::CreateRTM("Stock Item Label", "TRptItemLabel", "StockItemLabel.rtm", 0, "");
    TRptUtils::CreateRTM("Shelf Label - Small", "TRptItemLabel", "", 1, "");
    TRptUtils::CreateRTM("Label - 3 Across", "TRptTemplate", "Label3Across.rtm", 0, "");
    auto* form = ui::Create<reports::TfrmRptEdit>(&ui::Application());
    form->SetReportClass(reports::TRptFormClass::Of<reports::TRptItemLabel>());
    form->SetBounds(40, 40, 640, 400);
    form->Show();
    form->btnNewClick();
    form->rbNewTemplate->SetChecked(true);
    form->edtNewName->SetText("Bin Label");
    // The input panel at its full height, as the slide ends.
    for (int i = 0; i < 40 && form->pnlReqInput->Height() != form->Animator->TargetHeight(); ++i)
      form->Animator->TimerTick();
    // The picture is of the input, not of leaving it: the demo closes without the question.
    form->OnCloseQuery = nullptr;
    return form;
  });
}

BRUL_SCREEN_DEMO(brul_rpt_edit_demo, Main);

}  // namespace rpt_edit_demo
