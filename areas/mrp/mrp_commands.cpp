/*
 * Connects the MRP area to the rest of the program by handing out functions, so that lower layers
 * and the main menu can reach MRP without depending on it. InstallMrpFacts supplies the answers
 * about the running session, and InstallMrpCommands calls it first, then registers the menu
 * commands, screen hooks, link targets and planner dialogs. Installing opens no screen: the
 * registered functions do that when they are called. Most are plain static openers; the lambdas
 * add fixed arguments, error handling or a result for the caller.
 */
#include "areas/mrp/mrp_commands.h"

#include <functional>

#include "areas/mrp/calendar/job_days_inq.h"
#include "areas/mrp/calendar/shop_calendar.h"
#include "areas/mrp/engine/mrp_obj.h"
#include "areas/mrp/loading/batch_tn.h"
#include "areas/mrp/loading/capacity_view.h"
#include "areas/mrp/loading/mrp_horizon.h"
#include "areas/mrp/loading/planner_setup.h"
#include "areas/mrp/loading/response_type.h"
#include "areas/mrp/loading/work_lists.h"
#include "areas/mrp/mrp_images.h"
#include "areas/mrp/plan/mrp_history.h"
#include "areas/mrp/plan/mrp_main.h"
#include "areas/mrp/schedule/job_schedule.h"
#include "areas/mrp/schedule/late_supply.h"
#include "areas/mrp/schedule/machine_schedule.h"
#include "areas/mrp/schedule/master_job_schedule.h"
#include "areas/mrp/schedule/mat_alloc_screens.h"
#include "areas/mrp/schedule/po_schedule.h"
#include "areas/mrp/schedule/shop_control_wiz.h"
#include "areas/mrp/schedule/sub_wc_schedule.h"
#include "areas/mrp/schedule/work_centre_schedule.h"
#include "areas/mrp/settings/est_purch_costs.h"
#include "areas/mrp/settings/mrp_activation_wiz.h"
#include "areas/mrp/settings/mrp_analysis_codes.h"
#include "areas/mrp/settings/mrp_guidelines.h"
#include "areas/mrp/settings/mrp_settings.h"
#include "areas/mrp/settings/mrp_setup.h"
#include "areas/purchasing/setup/po_type_dialog.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/error_box.h"
#include "core/data/mrp/mat_alloc.h"
#include "core/data/mrp/mrp_facts.h"
#include "core/ui/bom/job_days_hook.h"
#include "core/ui/jobs/picking_services.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/mat_alloc_services.h"
#include "core/ui/mrp/planner_dialogs.h"
#include "core/ui/screens/form_placement.h"

namespace mrp {

// The areas below MRP ask it about the session in progress (the item, purchasing and stock screens refuse
// changes a running session depends on); each question reads the session as it is now.
void InstallMrpFacts() {
  // Inside this namespace the unqualified TMRPObj and TMRPSessionRec are MRP's own types, distinct
  // from the core ones of the same name that carry the question and answer. A negative Id means no
  // session is running; the level is then reported as -1 and CurrentLevel is not asked.
  core::TMRPObj::SetSessionProc([](core::TMRPSessionRec& answer) {
    TMRPObj mrp;
    TMRPSessionRec session;
    mrp.GetCurrentSession(session);
    answer.batchId = session.Id;
    answer.levelId = session.Id < 0 ? -1 : mrp.CurrentLevel(session);
  });
  core::TMRPObj::SetJobTypeInLevelProc(
      [](const std::string& jobType, double levelId) { return TMRPObj().IsJobTypeInLevel(jobType, levelId); });
  // Taken by reference, so that the assignments below fill the shared object and not a copy.
  core::TMRPFacts& facts = core::MRPFacts();
  // Returns whether a session is running and sets levelId in both cases, to -1 when there is none.
  // An Id of 0 counts as a session.
  facts.GetCurrentSession = [](double& levelId) {
    TMRPObj mrp;
    TMRPSessionRec session;
    mrp.GetCurrentSession(session);
    levelId = session.Id < 0 ? -1 : mrp.CurrentLevel(session);
    return session.Id >= 0;
  };
  facts.IsSupplierInLevel = [](const std::string& supplier, double levelId) {
    return TMRPObj().IsSupplierInLevel(supplier, levelId);
  };
  facts.IsMfgrInLevel = [](const std::string& manufacturer, double levelId) {
    return TMRPObj().IsMfgrInLevel(manufacturer, levelId);
  };
}

namespace {

// Order picking shows how far on-hand stock, handed out by priority, covers the order's lines.
coreui::TOrderAllocation AllocateOrderForPicking(const std::string& orderNo) {
  // A run for the one order still hands its items out over every open job by priority.
  core::TMatAlloc alloc(true);
  alloc.AllocateMaterials(nullptr, orderNo);
  coreui::TOrderAllocation result;
  const core::TMatAllocJob* job = alloc.FindJob(orderNo);
  // Found is set only after this check, so the caller can tell an order missing from the run apart
  // from one that received no stock.
  if (!job) return result;
  result.Found = true;
  result.FullyAllocated = job->FullyAllocated;
  // The lines are a string list whose text becomes the key of the result and whose attached object
  // holds the quantities. Entries without an allocation line object are skipped, and a repeated
  // key would keep the last line's figures.
  for (int i = 0; i < job->Lines.Count(); ++i)
    if (const auto* line = dynamic_cast<const core::TMatAllocLine*>(job->Lines.Objects(i)))
      result.Lines[job->Lines.Strings(i)] = {line->AllocatedQty, line->FullyAllocated};
  return result;
}

}  // namespace

void InstallMrpCommands() {
  InstallMrpFacts();
  TMrpImages::GetImageList();  // drawn once, before the first screen shows it
  shell::RegisterMenuCommand("MRPDefault1", std::function<void()>(ShowMRPDefaults));
  shell::RegisterMenuCommand("SchedulingCalendars1", std::function<void()>([] { TfrmShopCalEdit::ShowShopCalendar(); }));
  coreui::SetShowJobDaysCalcProc(TFrmJobDaysInq::ShowJobDaysCalc);
  coreui::SetShowJobMaterialAllocationProc(ShowJobMaterialAllocation);
  coreui::SetShowSOAllocationProc(TfrmSOMaterialAllocationDetail::ShowAllocation);
  // Picking gets the figures from this function and the screen with the details from the next one.
  coreui::SetOrderAllocationProc(AllocateOrderForPicking);
  coreui::SetShowOrderAllocationProc(TfrmSOMaterialAllocationDetail::ShowAllocation);
  shell::RegisterMenuCommand("miMRPSettingsWizard", std::function<void()>(TfrmMRPSettingsWiz::ShowMRPGuidelines));
  shell::RegisterMenuCommand("mnuMRP", std::function<void()>(TfrmMRPMain::ShowMRPScreen));
  shell::RegisterMenuCommand("miMRPAnalysisCodes", std::function<void()>(TfrmMRPAnalysisCodes::ShowCodes));
  // The PO level's conversion asks the purchasing area's PO type dialog.
  SetMRPSelectPOTypeProc([](std::string& poType) {
    const purchasing::TMRPPOTypeSelRec chosen = purchasing::TfrmSelectPOType::SelectPOTypeOnly();
    // A cancelled dialog returns false and leaves the caller's poType as it was.
    if (chosen.Cancelled) return false;
    poType = chosen.POType;
    return true;
  });
  // The menu opens the settings with 0 and no item, while the link below passes 3 and the item
  // code it was given.
  shell::RegisterMenuCommand("MRPSetup2", std::function<void()>([] { TfrmMRPSetup::ShowSettings(0, ""); }));
  coreui::TVyxFormLinker::Install(
      coreui::TLinkTarget::MrpSettings,
      [](const std::string& itemCode) {
        TfrmMRPSetup::ShowSettings(3, itemCode);
        return true;
      },
      [] {
        // This second function only brings forward a screen that is already open. It creates
        // nothing, and false tells the caller that there was no open screen.
        TfrmMRPSetup* open = TfrmMRPSetup::Instance();
        if (open) coreui::RestoreAndBringToFront(open);
        return open != nullptr;
      });
  // The job schedule refuses a job that is not NEW or RELEASED; the caller sees why.
  auto showJobSchedule = [](const std::string& jobNo) {
    // The exception is turned into a message box and a false result here, so it does not travel on
    // into the menu or the form linker. The linker receives the result; the menu command drops it.
    try {
      TfrmRescheduleJobs::ShowJobSchedule(jobNo);
      return true;
    } catch (const std::exception& e) {
      core::ShowErrorBox(e.what());
      return false;
    }
  };
  shell::RegisterMenuCommand("WorkCenterScheduling1",
                             std::function<void()>(TfrmWorkCentreScheduling::ShowWorkCentreSchedule));
  // The lambda is captured by value because the command runs long after this function has
  // returned, when a reference to the local would dangle. The menu names no job and so passes an
  // empty number.
  shell::RegisterMenuCommand("JobScheduling1", std::function<void()>([showJobSchedule] { showJobSchedule(""); }));
  // The explicit type selects the form of Install that opens by a text key; the purchase order
  // link further down uses the one that takes TLinkArgs. No function for bringing an open screen
  // forward is given here.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::JobSchedule, coreui::TVyxFormLinker::TOpenKeyProc(showJobSchedule));
  // This command and the next open the same screen class, and the mode passed in decides which of
  // the two schedules it shows.
  shell::RegisterMenuCommand("MasterJobSchedule1", std::function<void()>([] {
                               TfrmMasterJobSchedule::ShowMasterJobSchedule(TfrmMasterJobSchedule::mdMasterJobs);
                             }));
  shell::RegisterMenuCommand("JobOutputsSchedule1", std::function<void()>([] {
                               TfrmMasterJobSchedule::ShowMasterJobSchedule(TfrmMasterJobSchedule::mdJobOutputs);
                             }));
  shell::RegisterMenuCommand("MachineSchedule1", std::function<void()>(TfrmMachineSchedule::ShowSchedule));
  shell::RegisterMenuCommand("WorkCenterSchedule1", std::function<void()>(TfrmWCSchedule::ShowSchedule));
  shell::RegisterMenuCommand("SubcontractWCSchedule1",
                             std::function<void()>(TfrmSubWorkCenterSchedule::ShowSubcontractorSchedule));
  shell::RegisterMenuCommand("miShopControlGuidelines",
                             std::function<void()>(TfrmShopControlWiz::ShowShopControlGuidelines));
  // The entries are matched to the members by position alone. Keep them in the order of the
  // declaration: two swapped openers could still compile and would then open each other's screens.
  coreui::PlannerDialogs() = {TfrmResponseType::ShowResponseTypes,    TfrmPlannerSetup::ShowPlannerSetup,
                              [] { TfrmMRPHorizon::ShowMRPHorizon(); }, TfrmCapacityView::ShowCapacityView,
                              TfrmDailyWorkList::ShowDailyWorkList,     TfrmResourceWorkList::ShowResourceWorkList,
                              TfrmBatchTN::ShowTimeSheets};
  shell::RegisterMenuCommand("miEstPurchCost",
                             std::function<void()>(TfrmEstimatedPurchaseCosts::ShowEstimatedPurchaseCosts));
  shell::RegisterMenuCommand("miMRPHistory", std::function<void()>([] { TfrmMRPHist::ShowMRPHistory(0); }));
  shell::RegisterMenuCommand("miLateSupply", std::function<void()>(ShowLateSupply));
  shell::RegisterMenuCommand("POScheduling1", std::function<void()>(TfrmPOScheduling::ShowPOSchedule));
  coreui::TVyxFormLinker::Install(
      coreui::TLinkTarget::POSchedule,
      [](const coreui::TLinkArgs& args) {
        // An Id of 0 means no particular order line: the schedule opens as it does from the menu
        // and the link counts as followed. For any other Id the screen's own answer is passed
        // back.
        if (args.Id == 0) {
          TfrmPOScheduling::ShowPOSchedule();
          return true;
        }
        return TfrmPOScheduling::ShowForPOLine(args.Id);
      },
      [] {
        TfrmPOScheduling* open = TfrmPOScheduling::Instance();
        if (open) coreui::RestoreAndBringToFront(open);
        return open != nullptr;
      });
}

}  // namespace mrp
