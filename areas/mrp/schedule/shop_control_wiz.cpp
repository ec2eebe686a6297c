#include "areas/mrp/schedule/shop_control_wiz.h"

namespace mrp {

namespace {

const std::vector<TGuidePage>& Pages() {
  static const std::vector<TGuidePage> pages = {
      {"Introduction",
       {"Shop Control Guidelines", "Please take note of the changes that have been made to the following key settings:"},
       "Shop control executes the master schedule: jobs are released in the order of their multi-level assembly as "
       "material becomes available, sequences are assigned to workers in priority order within their work centres, "
       "material is issued and labor updated as the work happens, subcontract POs are generated and received as "
       "needed, and finished items are received and their jobs closed. Following these guidelines improves how well "
       "sales orders meet their required dates.",
       "introduction"},
      {"Master Schedule",
       {"Use MRP to generate the master schedule"},
       "Do not plan the master schedule by hand: only MRP coordinates the dates of supply with the dependent demand "
       "that waits for it.",
       "master-schedule"},
      {"Job Release",
       {"Do not release jobs without allocated material"},
       "Material availability starts jobs in the order of their assembly and reschedules them. A job released without "
       "its material allocated distorts the allocation of every other job.",
       "job-release"},
      {"Worker Assignments",
       {"Assign job sequences in priority order"},
       "The Work Center Schedule screen puts the jobs in priority order by the remaining days of their sequences "
       "against their required dates. Assign the sequences to workers in that order.",
       "worker-assignments"},
      {"Job Issues",
       {"Issue material in real time"},
       "Issue the material of a sequence through the Work Center Schedule screen before the sequence starts, so that "
       "the quantities on hand stay accurate.",
       "job-issues"},
      {"Job Labor",
       {"Enter labor as job sequences are finished"},
       "The queues show the shop as it is only when labor is entered through the Work Center Schedule screen as each "
       "sequence finishes.",
       "job-labor"},
      {"Job Subcontracting",
       {"Process subcontract POs in real time"},
       "Generate subcontract POs through the Job Subcontracting screen and receive them through the PO Receipts "
       "screen as the work goes out and comes back.",
       "job-subcontracting"},
      {"Job Receipts",
       {"Always receive finished items at a reasonable cost"},
       "Receive finished items in the Job Receipts screen at a reasonable unit cost, never at one that is plainly "
       "wrong.",
       "job-receipts"},
      {"User Participation",
       {"Require 100% participation among shop personnel"},
       "Every worker and supervisor enters his own issues, hours, subcontract POs, receipts and releases, without "
       "delay.",
       "user-participation"},
      {"SO Required Dates",
       {"Do not change SO required dates"},
       "Leave the required date of a sales-order line as it is even when the job that supplies it runs late, so that "
       "the line keeps its priority in the Shipment Planner of the Order Picking screen.",
       "so-required-dates"},
      {"Job Reopen",
       {"Never reopen closed jobs for cost correction"},
       "The cost differences of a closed job are already posted to the variance accounts; reversing and redoing its "
       "transactions cannot correct them.",
       "job-reopen"},
      {"Work Center Capacities",
       {"Do not change WC capacities to reflect daily deployments"},
       "Total Hours / Day, Job Hours / Day and Buffer Days stay fixed and change only with a real change of capacity, "
       "such as a shift, a machine or a workstation added or taken away.",
       "work-center-capacities"},
  };
  return pages;
}

}  // namespace

TfrmShopControlWiz::TfrmShopControlWiz(ui::TComponent* owner)
    : TfrmGuidePages(owner, "frmShopControlWiz", "Shop Control Guidelines", Pages(), "shop-control-guidelines") {
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
}

void TfrmShopControlWiz::ShowShopControlGuidelines() { ShowGuide<TfrmShopControlWiz>(); }

}  // namespace mrp
