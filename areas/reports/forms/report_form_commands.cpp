/*
 * Connects menu command names and three callbacks of lower areas to the report forms, in one call
 * that opens nothing itself. Commands are stored by name as std::function objects, so a form is
 * built only when its command fires. The commands fall into two groups: those that run a report
 * and those that open a report class in the template editor.
 */
#include "areas/reports/forms/report_form_commands.h"

#include <functional>

#include "areas/jobs/material/job_issue_hist.h"
#include "areas/purchasing/po_rec_hist.h"
#include "areas/reports/forms/aging_reports.h"
#include "areas/reports/forms/char_trans_reports.h"
#include "areas/reports/forms/item_reports.h"
#include "areas/reports/forms/label_reports.h"
#include "areas/reports/forms/prt_lbls.h"
#include "areas/reports/forms/rpt_1099.h"
#include "areas/reports/templates/rpt_edit.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/lookups/neighbour_services.h"

namespace reports {

void InstallReportFormCommands() {
  using TShow = std::function<void()>;
  InstallAgingReportCommands();
  shell::RegisterMenuCommand("ItemListing1", TShow(ShowItemListing));
  shell::RegisterMenuCommand("TransactionHistory1", TShow(ShowItemTransactionsReport));
  shell::RegisterMenuCommand("TrxnsItemCharacteristic1", TShow(ShowItemTransByCharact));
  shell::RegisterMenuCommand("TrxnsSerialNumber1", TShow(ShowItemTransBySerialNum));
  // Both 1099 commands share one function; the flag picks the criteria screen (false) or the
  // layout designer (true).
  shell::RegisterMenuCommand("mnu1099", TShow([] { ShowRpt1099(false); }));
  shell::RegisterMenuCommand("mnu1099Edit", TShow([] { ShowRpt1099(true); }));
  InstallPrintLabels();
  shell::RegisterMenuCommand("mnuPrintItemLabel", TShow([] { TRptItemLabel::ShowForItem(""); }));
  // The item, purchasing and job code hold only a procedure taking a code or number, so they can
  // open labels without including the label forms.
  coreui::SetShowItemLabelProc([](const std::string& itemCode) { TRptItemLabel::ShowForItem(itemCode); });
  purchasing::SetPORecLabelProc([](double itemHUno) { TRptPORecLabel::ShowForReceipt(itemHUno); });
  jobs::TFrmJobIssueHist::SetReceiptLabel([](double itemHUno) { TRptJobRecLabel::ShowForReceipt(itemHUno); });

  // The template argument alone decides which report class is edited; nothing checks it against
  // the command name, so each pair must be matched by hand.
  shell::RegisterMenuCommand("mnuItemLabel", TShow([] { TfrmRptEdit::EditReportClass<TRptItemLabel>(); }));
  shell::RegisterMenuCommand("mnuJobReceiptsLbl", TShow([] { TfrmRptEdit::EditReportClass<TRptJobRecLabel>(); }));
  shell::RegisterMenuCommand("mnuPOReceiptsLbl", TShow([] { TfrmRptEdit::EditReportClass<TRptPORecLabel>(); }));
  shell::RegisterMenuCommand("mnuTemplates", TShow([] { TfrmRptEdit::EditReportClass<TRptTemplate>(); }));
  shell::RegisterMenuCommand("miEditARAgingDetail", TShow([] { TfrmRptEdit::EditReportClass<TRptARAgingDetail>(); }));
  shell::RegisterMenuCommand("miEditARAgingSummary", TShow([] { TfrmRptEdit::EditReportClass<TRptARAgingSummary>(); }));
  shell::RegisterMenuCommand("miEditAPAgingDetail", TShow([] { TfrmRptEdit::EditReportClass<TRptAPAgingDetail>(); }));
  shell::RegisterMenuCommand("miEditAPAgingSummary", TShow([] { TfrmRptEdit::EditReportClass<TRptAPAgingSummary>(); }));
}

}  // namespace reports
