// brul_jt_scr_config_demo OUTPUT.png
// "Job Type Screen Configuration" for a sales order type with its class defaults, over a fresh copy of the
// template databases, as Qt shows it.
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/sales/orderform/garage.h"
#include "core/data/modules/program_state.h"
#include "core/data/sales/job_type_utils.h"
#include "core/ui/jobs/jobs_layout_text.h"
#include "core/ui/sales/jt_scr_config.h"

namespace jt_scr_config_demo {

int Main(int argc, char** argv) {
  return screen_demo::Run(argc, argv, [](db::TDatabase& company) -> ui::TForm* {
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
    auto* jobs = ui::Create<sales::TfrmJobs>(&ui::Application());
    coreui::BuildJobsGridColumnConfig(*jobs);
    base::TStringList defaults;
    core::TJobTypeUtils::GetJobtypeDefaultObjStrList("Sales Orders", defaults);
    company.Execute("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP, INVOICEF, CTLFIL) VALUES "
                    "('SO', 'Sales orders', 'Sales Orders', 'Actual Qty', ?)",
                    {base::Variant(defaults.Text())});
    std::string text;
    coreui::GetDefaultJobsScreenConfig(*jobs, text);
    coreui::ApplyJobsScreenConfig(*jobs, text);
    coreui::ApplyJobsScreenConfig(*jobs, defaults.Text());
    auto* dialog = ui::Create<coreui::TfrmJTScrConfig>(&ui::Application());
    dialog->Setup(*jobs, *jobs->dbJobDetl, "SO");
    dialog->SetBounds(20, 20, 420, 640);
    dialog->Show();
    return dialog;
  });
}

BRUL_SCREEN_DEMO(brul_jt_scr_config_demo, Main);

}  // namespace jt_scr_config_demo
