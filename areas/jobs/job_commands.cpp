/*
 * Connects the jobs screens to the main menu, the form linker and a few callbacks that other
 * screens call. A single function does all of it by registering lambdas; the screens are opened
 * later, when a menu item or link runs its lambda. Menu handlers for job screens pass an empty job
 * number, while link handlers pass on the key they are given and report back whether the screen
 * opened. The lambdas capture nothing, so no state is kept here between calls.
 */
#include "areas/jobs/job_commands.h"

#include <functional>

#include "areas/inventory/views/dispatch_report.h"
#include "areas/jobs/control/job_ctrl_pnl.h"
#include "areas/jobs/control/job_reopen.h"
#include "areas/jobs/inquiry/job_inq_frames.h"
#include "areas/jobs/inquiry/job_inquiry.h"
#include "areas/jobs/job/garage_jr.h"
#include "areas/jobs/job/job_defaults.h"
#include "areas/jobs/job/make_job_types.h"
#include "areas/jobs/labor/job_lab_settings.h"
#include "areas/jobs/labor/job_track_labor.h"
#include "areas/jobs/labor/shifts.h"
#include "areas/jobs/material/job_issue_hist.h"
#include "areas/jobs/material/job_ln_issue_screen.h"
#include "areas/jobs/material/job_receipts.h"
#include "areas/jobs/reports/job_cost_profit.h"
#include "areas/jobs/reports/job_trans_screen.h"
#include "areas/jobs/workers/workers.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/lookups/form_linker.h"

namespace jobs {

void InstallJobCommands() {
  shell::RegisterMenuCommand("ManufacturingJobs1",
                             std::function<void()>([] { coreui::TfrmGarageProxy::ShowMakeJobs(""); }));
  shell::RegisterMenuCommand("mnuJobLaborDefaults", std::function<void()>([] { ShowJobLaborDefaults(""); }));
  shell::RegisterMenuCommand("ToStockCustomerSetup1", std::function<void()>([] { ShowMJDefault(); }));
  // Passed without a lambda because it is called with no arguments; openers that are given fixed
  // arguments here need the wrapper to supply them.
  shell::RegisterMenuCommand("MakeJobTypes1", std::function<void()>(ShowMakeJobTypes));
  shell::RegisterMenuCommand("miJobReceipts", std::function<void()>([] { TFrmJobReceipts::ShowReceipts(""); }));
  // The linker needs a yes or no from its opener. The result here is whether an instance of the
  // screen exists after the call, so an instance that was already open counts as success too.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::JobReceipts,
                                  coreui::TVyxFormLinker::TOpenKeyProc([](const std::string& jobNo) {
                                    TFrmJobReceipts::ShowReceipts(jobNo);
                                    return TFrmJobReceipts::Instance() != nullptr;
                                  }));
  shell::RegisterMenuCommand("JobInquiry1", std::function<void()>([] { TFrmJobInq::ShowForJob("", 0); }));
  // Here the result of ShowForJob itself is handed to the linker, with no look at an instance.
  // Page 0 is the same page the menu command opens.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::JobInquiry, coreui::TVyxFormLinker::TOpenKeyProc(
                                      [](const std::string& jobNo) { return TFrmJobInq::ShowForJob(jobNo, 0); }));
  // Unlike the link above, this callback lets its caller choose the page, and it drops the result
  // of ShowForJob.
  SetOpenJobInquiry([](const std::string& jobNo, int page) { TFrmJobInq::ShowForJob(jobNo, page); });
  // The order and job form's routing and speed-entry companion is made, and prepares the form, on first show.
  coreui::TfrmGarageProxy::SetFirstPreparation(
      [](coreui::TfrmJobsBase& form) { TGarageJr::Instance().PrepareJobsForm(form); });
  InstallJobIssueCommands();
  // The issue history screen reaches the inventory report through this callback, so the dependence
  // on the inventory view stays here. afterPrint is handed on untouched; whether and when it runs
  // is up to the report.
  TFrmJobIssueHist::SetDispatchReport(
      [](const std::string& reportClass, const std::string& batches, const std::function<void()>& afterPrint) {
        inventory::ShowDispatchReport(reportClass, batches, afterPrint);
      });
  shell::RegisterMenuCommand("miShifts", std::function<void()>([] { ShowShifts(); }));
  shell::RegisterMenuCommand("Employees1", std::function<void()>([] { TfrmEmployees::ShowWorkers(); }));
  shell::RegisterMenuCommand("EmployeeType1", std::function<void()>([] { ShowWorkerTypes(); }));
  shell::RegisterMenuCommand("miJobReopen", std::function<void()>([] { TfrmJobReopen::ShowReopen("", false); }));
  shell::RegisterMenuCommand("miJobTrackLabor",
                             std::function<void()>([] { TfrmJobTrackLabor::ShowLabor("", false, ""); }));
  // Takes the whole argument set instead of a bare key, because a labour link also carries a
  // sequence and whether to show the screen modally. The menu command above gives the neutral
  // values for the same three arguments: no job, not modal, no sequence.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::JobLabor,
                                  coreui::TVyxFormLinker::TOpenProc([](const coreui::TLinkArgs& args) {
                                    TfrmJobTrackLabor::ShowLabor(args.Key, args.Modal, args.Sequence);
                                    return TfrmJobTrackLabor::Instance() != nullptr;
                                  }));
  // This command and the next open the same screen and differ only in the last argument, 0 here
  // and 1 there. The link below passes 1, so it matches miJobCost.
  shell::RegisterMenuCommand("JobCostProfit1",
                             std::function<void()>([] { TfrmJobCostProfit::ShowJobCostProfit("", 0, 0); }));
  shell::RegisterMenuCommand("miJobCost",
                             std::function<void()>([] { TfrmJobCostProfit::ShowJobCostProfit("", 0, 1); }));
  // Besides the opener, this target gets an activate procedure tied to the form class by its
  // template argument. If another form takes over the target, both lambdas must change together.
  coreui::TVyxFormLinker::Install(
      coreui::TLinkTarget::JobProfit,
      coreui::TVyxFormLinker::TOpenKeyProc(
          [](const std::string& jobNo) { return TfrmJobCostProfit::ShowJobCostProfit(jobNo, 0, 1); }),
      coreui::TVyxFormLinker::TActivateProc([] { return coreui::TVyxForm::ActivateInstance<TfrmJobCostProfit>(); }));
  shell::RegisterMenuCommand("JobTransactions1",
                             std::function<void()>([] { TfrmJobTransactios::ShowJobTransactions(""); }));
  // Combines the two patterns above: success is judged by the instance, and activation is given
  // separately.
  coreui::TVyxFormLinker::Install(
      coreui::TLinkTarget::JobTransactions, coreui::TVyxFormLinker::TOpenKeyProc([](const std::string& jobNo) {
        TfrmJobTransactios::ShowJobTransactions(jobNo);
        return TfrmJobTransactios::Instance() != nullptr;
      }),
      coreui::TVyxFormLinker::TActivateProc([] { return coreui::TVyxForm::ActivateInstance<TfrmJobTransactios>(); }));
  shell::RegisterMenuCommand("MassReleaseClose1", std::function<void()>([] { TFrmJobCtrlPnl::ShowPanel(""); }));
  // The same key handler pattern as for job receipts, with no activate procedure.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::JobControlPanel,
                                  coreui::TVyxFormLinker::TOpenKeyProc([](const std::string& jobNo) {
                                    TFrmJobCtrlPnl::ShowPanel(jobNo);
                                    return TFrmJobCtrlPnl::Instance() != nullptr;
                                  }));
}

}  // namespace jobs
