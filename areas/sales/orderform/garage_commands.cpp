// The side panel's commands of the order and job form: the quote, job sheet, traveler and pick-list prints, the
// reports menu, the grid output, speed entry of lines, the links to the job screens, the credit status and the
// header's status "Change"; and the job totals, the quiet status display, the lines' job discount and the
// resource planner's settings dialogs.
#include <cmath>

#include "areas/jobs/control/job_ctrl_pnl.h"
#include "areas/jobs/control/job_reopen.h"
#include "areas/jobs/job/garage_jr.h"
#include "areas/sales/customers/cust_followup.h"
#include "areas/sales/orderform/garage.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/mainwin/report_runner.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/program_state.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/jobs/garage_proxy.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/mrp/planner_dialogs.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Null and text of nothing but spaces count alike as blank, because the text is trimmed before the
// empty test: "  " is blank, "0" is not.
bool CommandFieldBlank(const db::TField& field) { return field.IsNull() || base::Trim(field.AsString()).empty(); }

// The entry goes in at the end of the menu, so the order of the calls is the order on screen. An
// empty click is allowed: the wrapper tests it first, which lets callers pass {} and set their own
// OnClick on the returned item.
ui::TMenuItem* CommandMenuItem(ui::TComponent* owner, ui::TPopupMenu* menu, const char* name, const char* caption,
                               std::function<void()> click) {
  auto* item = new ui::TMenuItem(owner);
  item->SetName(name);
  item->SetCaption(caption);
  item->OnClick = [click = std::move(click)](ui::TComponent*) {
    if (click) click();
  };
  menu->Items()->Add(item);
  return item;
}

ui::TPopupMenu* CommandPopup(ui::TComponent* owner, const char* name) {
  auto* menu = new ui::TPopupMenu(owner);
  menu->SetName(name);
  return menu;
}

// The main-window item whose rights decide a link entry.
std::string LinkMenuItem(coreui::TLinkTarget target) {
  // The linker takes the target as a plain integer, so the enumerator's numeric value is what
  // picks the menu item name.
  return coreui::TVyxFormLinker::GetScreenMenuItem(static_cast<int>(target));
}

}  // namespace

// The print services are function slots that may be empty. The slot is tested in the condition and
// called in the same statement; with an empty slot the user gets a notice naming the screen. The
// report entries built below follow the same pattern.
void TfrmJobs::mnuDetailJobCostClick() {
  if (auto& print = coreui::JobPrintServices().ShowJobCostReport) print(false, CommandJobNo(), "Cost");
  else shell::ShowScreenNotice("Detail Job Cost", "TfrmJobCostRep");
}

// Besides the job number, the report is told whether ckFixed is ticked on the form at the moment
// of the click.
void TfrmJobs::mnuDetailJobProfitClick() {
  if (auto& print = coreui::JobPrintServices().PrintJobProfitReport) print(false, CommandJobNo(), ckFixed->Checked());
  else shell::ShowScreenNotice("Detail Job Profit", "TfrmJobProfitRep");
}

void TfrmJobs::mnuResourceListClick() {
  if (auto& print = coreui::JobPrintServices().PrintJobResourceList) print(CommandJobNo());
  else shell::ShowScreenNotice("Job Resource List", "TfrmResReport");
}

// Expects the base to have made btnLink, btnCreditStatus, nfBtn1, nfBtn2, btnCustomise,
// lblChangeStatus and PopupDocuments already, since they are used here without a test. The
// remaining buttons, menus and entries are created here, so the other methods that use them need
// this to have run first.
void TfrmJobs::BuildCommandControls() {
  // The side panel, below the job and invoice buttons.
  btnLink->SetCaption("&Links");
  // The column of buttons goes down in steps of 31: 268, 299, 330, 361, 392, 423. With a height of
  // 27 that leaves a gap of 4, so a button put in between means moving all those below it.
  btnCreditStatus->SetTop(268);
  nfBtn1->SetCaption("Quote");
  nfBtn1->SetHint("Print Quotation");
  nfBtn1->SetTop(299);
  nfBtn3 = coreui::MakeButton(this, Panel3, "nfBtn3", "Reports  ", "Reports available", 8, 330, 102, 27);
  bbnPrintList = coreui::MakeButton(this, Panel3, "bbnPrintList", "Out&put  ", "Output from the List", 8, 361, 102, 27);
  btnCustomise->SetTop(392);
  btnCustomise->SetHint("Customise the Job List");
  nfbSpeed = coreui::MakeButton(this, Panel3, "nfbSpeed", "&Speed Entry", "", 8, 423, 102, 27);
  // Starts disabled; UpdateSpeedEntryButton turns it on once the lines grid is showing and a job
  // is open.
  nfbSpeed->SetEnabled(false);
  Label66 = coreui::MakeLabel(this, Panel3, "Label66", "Values", 8, 456, 102);

  nfBtn1->OnClick = [this](ui::TComponent*) { nfBtn1Click(); };
  nfBtn2->OnClick = [this](ui::TComponent*) { nfBtn2Click(); };
  nfBtn3->OnClick = [this](ui::TComponent*) { nfBtn3Click(); };
  bbnPrintList->OnClick = [this](ui::TComponent*) { bbnPrintListClick(); };
  btnCustomise->OnClick = [this](ui::TComponent*) { btnCustomiseClick(); };
  nfbSpeed->OnClick = [this](ui::TComponent*) { nfbSpeedClick(); };
  btnLink->OnClick = [this](ui::TComponent*) { btnLinkClick(); };
  btnCreditStatus->OnClick = [this](ui::TComponent*) { btnCreditStatusClick(); };
  lblChangeStatus->OnClick = [this](ui::TComponent*) { lblChangeStatusClick(); };
  lblChangeStatus->SetCursor(ui::crHandPoint);
  lblChangeStatus->SetFontColor(ui::clBlue);

  // The documents menu: its first entry is the base's.
  JobSheet1 = PopupDocuments->Items()->Items(0);
  // The entry was taken by position, so PopupDocuments must already hold at least one item, and
  // the job sheet must be the first of them.
  JobSheet1->SetName("JobSheet1");
  JobSheet1->OnClick = [this](ui::TComponent*) { JobSheet1Click(); };
  Traveler1 = CommandMenuItem(this, PopupDocuments, "Traveler1", "Traveler", [this] { Traveler1Click(); });
  PickList1 = CommandMenuItem(this, PopupDocuments, "PickList1", "Pick List", [this] { PickList1Click(); });

  pumReports = CommandPopup(this, "pumReports");
  // Makes a report entry in two steps: the item is created with no action, then gets a handler
  // that needs the item's own pointer to look at its visibility. That pointer does not exist until
  // CommandMenuItem returns.
  auto report = [this](const char* name, const char* caption, std::function<void()> click) {
    ui::TMenuItem* item = CommandMenuItem(this, pumReports, name, caption, {});
    // An entry the user's menu rights hide does nothing, also when it is clicked by program.
    item->OnClick = [item, click = std::move(click)](ui::TComponent*) {
      // Visibility is read at the time of the click and not when the menu is built, so rights
      // applied later still count.
      if (item->Visible() && click) click();
    };
    return item;
  };
  DetailJobCost1 = report("DetailJobCost1", "Detail Job Cost", [this] { mnuDetailJobCostClick(); });
  DetailJobProfit1 = report("DetailJobProfit1", "Detail Job Profit", [this] { mnuDetailJobProfitClick(); });
  JobResourceList1 = report("JobResourceList1", "Job Resource List", [this] { mnuResourceListClick(); });
  // In a caption a single & marks the shortcut letter, so it is doubled to show as one. The notice
  // text below is not a caption and has it once.
  JobCostsValues1 = report("JobCostsValues1", "Job Costs && Values", [this] {
    if (auto& show = coreui::JobPrintServices().ShowJobValue) show(CommandJobNo());
    else shell::ShowScreenNotice("Job Costs & Values", "TfrmJobValue");
  });
  JobsProfitReport1 = report("JobsProfitReport1", "Jobs Profit Report", [] {
    if (auto& show = coreui::JobPrintServices().ShowJobsProfitReport) show(false);
    else shell::ShowScreenNotice("Jobs Profit Report", "TfrmNewJobsProfitRpt");
  });
  // Shares its service with the entry above; the flag alone tells them apart, false for the report
  // and true for the edit entry. The two business profit entries work the same way.
  JobsProfitRepot1 = report("JobsProfitRepot1", "Edit Jobs Profit Report", [] {
    if (auto& show = coreui::JobPrintServices().ShowJobsProfitReport) show(true);
    else shell::ShowScreenNotice("Jobs Profit Report", "TfrmNewJobsProfitRpt");
  });
  BusinessProfitReport1 = report("BusinessProfitReport1", "Business Profit Report", [] {
    if (auto& show = coreui::JobPrintServices().ShowBusinessProfitReport) show(false);
    else shell::ShowScreenNotice("Business Profit Report", "TfrmNewBusinessProtRpt");
  });
  BusinessProfitReport2 = report("BusinessProfitReport2", "Edit Business Profit Report", [] {
    if (auto& show = coreui::JobPrintServices().ShowBusinessProfitReport) show(true);
    else shell::ShowScreenNotice("Business Profit Report", "TfrmNewBusinessProtRpt");
  });
  SalesRankedbyCustomer1 = report("SalesRankedbyCustomer1", "Sales Ranked by Customer", [] {
    if (auto& show = coreui::JobPrintServices().ShowSalesRankedByCustomer) show(false);
    else shell::ShowScreenNotice("Sales Ranked by Customer", "TfrmSaleRankedByCust");
  });
  StockAvailabilityReport1 = report("StockAvailabilityReport1", "Job Shortage Report", [this] {
    if (auto& print = coreui::JobPrintServices().PrintJobShortage) print(CommandJobNo());
    else shell::ShowScreenNotice("Job Shortage Report", "TfrmStkAvail");
  });
  JobStockListing1 = report("JobStockListing1", "Job Inventory List", [this] {
    if (auto& print = coreui::JobPrintServices().PrintJobInventoryList) print(CommandJobNo());
    else shell::ShowScreenNotice("Job Inventory List", "TfrmStkList");
  });
  FollowUpReport1 = report("FollowUpReport1", "Follow-Up Report", [] { ShowFollowUpReport(); });
  CustomerStatement1 = report("CustomerStatement1", "Customer Statement", [] {
    if (auto& show = coreui::JobPrintServices().ShowCustStatement) show(false);
    else shell::ShowScreenNotice("Customer Statement", "TfrmCustStatement");
  });
  report("DetailJobWarranty1", "Warranty Sheet", [this] {
    if (auto& print = coreui::JobPrintServices().PrintWarrantySheet) print(false, CommandJobNo());
    else shell::ShowScreenNotice("Warranty Sheet", "TfrmWarSheet");
  });
  for (const char* caption : {"Invoice Report", "Payment Report", "Business Activity Report", "Tax Summary"})
    report("", caption, std::string(caption) != "Payment Report" ? std::function<void()>() : [] {
      if (auto& show = coreui::JobPrintServices().ShowPaymentReport) show();
      else shell::ShowScreenNotice("Payment Report", "TfrmPayReport");
    });

  // The link menus: an entry acts for the open job while the main window's item of its screen is shown.
  Popupsale = CommandPopup(this, "Popupsale");
  PopupLinkJob = CommandPopup(this, "PopupLinkJob");
  // Builds a link entry whose handler makes the common checks and then hands the job number to
  // open. The number comes from tblJobs, the open record, and not from the highlighted list row as
  // in CommandJobNo.
  auto link = [this](ui::TPopupMenu* menu, const char* name, const char* caption, coreui::TLinkTarget target,
                     std::function<void(const std::string& jobNo)> open) {
    ui::TMenuItem* item = CommandMenuItem(this, menu, name, caption, {});
    item->OnClick = [this, target, open = std::move(open)](ui::TComponent*) {
      // The right is asked for again at the click. The visibility set by btnLinkClick is refreshed
      // just when the popup opens, so a click that comes by another way would otherwise skip the
      // test.
      if (!coreui::TVyxFormLinker::CanOpenMenuItem(LinkMenuItem(target))) return;
      if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
      open(tblJobs.FieldByName("JOBNO").AsString());
    };
    return item;
  };
  using coreui::TLinkTarget;
  using coreui::TVyxFormLinker;
  // The one link entry that reads the job's lines again once its screen call returns; the others
  // leave the datasets as they are.
  OrderPicking1 = link(Popupsale, "OrderPicking1", "Order Picking", TLinkTarget::OrderPicking, [this](const std::string& no) {
    TVyxFormLinker::ShowOrderPickingInMode(no, 0);
    if (tblJobdet.Active()) tblJobdet.Refresh();
  });
  JobSubcontracting1 = link(PopupLinkJob, "JobSubcontracting1", "Job Subcontracting", TLinkTarget::JobSubcontracting,
                            [](const std::string& no) { TVyxFormLinker::ShowJobSubcontracting(no); });
  JobIssues1 = link(PopupLinkJob, "JobIssues1", "Job Issues", TLinkTarget::JobIssues,
                    [](const std::string& no) { TVyxFormLinker::ShowJobIssues(no); });
  JobLabor1 = link(PopupLinkJob, "JobLabor1", "Job Labor", TLinkTarget::JobLabor,
                   [](const std::string& no) { TVyxFormLinker::ShowJobLabor(no, 0, ""); });
  JobReceipts1 = link(PopupLinkJob, "JobReceipts1", "Job Receipts", TLinkTarget::JobReceipts,
                      [](const std::string& no) { TVyxFormLinker::ShowJobReceipts(no); });
  JobSchedule1 = link(PopupLinkJob, "JobSchedule1", "Job Schedule", TLinkTarget::JobSchedule,
                      [](const std::string& no) { TVyxFormLinker::ShowJobSchedule(no); });
  JobInquiry1 = link(PopupLinkJob, "JobInquiry1", "Job Inquiry", TLinkTarget::JobInquiry,
                     [](const std::string& no) { TVyxFormLinker::ShowJobInquiry(no); });
  // The two reports take the header as saved; a screen already open is only brought to the front.
  JobCost1 = link(PopupLinkJob, "JobCost1", "Job Cost", TLinkTarget::JobProfit, [this](const std::string& no) {
    // This test comes before the post, so that when the report may not be opened the user's
    // unsaved header edit stays pending and is not written for nothing.
    if (!TVyxFormLinker::CanOpenMenuItemForForm(LinkMenuItem(TLinkTarget::JobProfit), TLinkTarget::JobProfit)) return;
    if (!PostIfEditing(tblJobs, true)) return;
    TVyxFormLinker::ShowJobProfit(no);
  });
  JobTransactions1 =
      link(PopupLinkJob, "JobTransactions1", "Job Transactions", TLinkTarget::JobTransactions, [this](const std::string& no) {
        // Same order as for the job cost: first whether the screen may open, then the post, and
        // the screen last. A header that fails to post stops the entry.
        if (!TVyxFormLinker::CanOpenMenuItemForForm(LinkMenuItem(TLinkTarget::JobTransactions),
                                                    TLinkTarget::JobTransactions))
          return;
        if (!PostIfEditing(tblJobs, true)) return;
        TVyxFormLinker::ShowJobTransactions(no);
      });

  // The lines' job discount, offered while the price column is focused.
  JobDisc = CommandPopup(this, "JobDisc");
  CalculateJobDiscount1 =
      CommandMenuItem(this, JobDisc, "CalculateJobDiscount1", "Calculate Job Discount", [this] { CalculateJobDiscount1Click(); });

  // The quote letter's style and its preview.
  rgLetterStyle = MakeControl<ui::TRadioGroup>(tbsQuote, "rgLetterStyle", "Report Style");
  // The index of the chosen style is what gets stored in QUOTEOUT: 0 for "Formal", 1 for "Letter",
  // 2 for "Letter with Detail", 3 for "Multi - Option". Reordering the captions or putting one in
  // between would change the meaning of the numbers already saved.
  rgLetterStyle->SetBounds(8, 8, 220, 110);
  rgLetterStyle->Columns = 1;
  for (const char* style : {"Formal", "Letter", "Letter with Detail", "Multi - Option"}) rgLetterStyle->Items().Add(style);
  rgLetterStyle->OnClick = [this](ui::TComponent*) { rgLetterStyleClick(); };
  LabelPrev = coreui::MakeLabel(this, tbsQuote, "LabelPrev", "Click for Preview of the above Quote Style", 8, 124, 260);
  LabelPrev->SetCursor(ui::crHandPoint);
  LabelPrev->SetFontColor(ui::clBlue);
  // Runs the same method as the Quote button, with the second flag true so that the print service
  // knows the call came from the label.
  LabelPrev->OnClick = [this](ui::TComponent*) { nfBtn1Click(false, true); };
  // The radio group is not bound to the record, so it is set from QUOTEOUT whenever the quote page
  // is turned to. rgLetterStyleClick carries the choice the other way.
  pgHead->OnChange = [this](ui::TComponent*) {
    if (pgHead->ActivePage() == tbsQuote && tblJobs.Active() && !tblJobs.IsEmpty())
      rgLetterStyle->SetItemIndex(tblJobs.FieldByName("QUOTEOUT").AsInteger());
  };

  // Beside the customer, clear of the service id above it and wide enough for a date and time.
  coreui::MakeLabel(this, TabMain, "lblJobFinishDate", "Finish Date", 404, 119, 68);
  // The label starts at 404 and is 68 wide, so it ends at 472, just where the edit begins. The
  // edit is read-only; lblChangeStatusClick fills it from ENDDATE.
  edtJobFinishDate = MakeControl<ui::TEdit>(TabMain, "edtJobFinishDate");
  edtJobFinishDate->SetBounds(472, 116, 136, 22);
  edtJobFinishDate->SetReadOnly(true);
}

// Pairs the link entries with names of menu items. The pointers are set in BuildCommandControls,
// so the list is of use after that has run. The names are matched as text and must follow any
// renaming of the items.
std::vector<std::pair<ui::TMenuItem*, std::string>> TfrmJobs::MainMenuCommandCopies() {
  return {{JobSubcontracting1, "MultiplePurchaseOrdersfromJobOrder1"},
          {JobIssues1, "JobIssuesReceipts3"},
          {JobReceipts1, "miJobReceipts"},
          {JobLabor1, "miJobTrackLabor"},
          {JobSchedule1, "JobScheduling1"},
          {JobInquiry1, "JobInquiry1"},
          {JobCost1, "JobCostProfit1"},
          {JobTransactions1, "JobTransactions1"},
          {OrderPicking1, "SalesOrderPicking1"}};
}

// On the list page the highlighted row wins over the open record: with the list on job 1002 and
// tblJobs on 1001 the result is 1002. On the other pages, or with an empty list, it is the open
// record, and with neither an empty string. The report entries pass that on untested.
std::string TfrmJobs::CommandJobNo() {
  if (tnJobs->ActivePage() == tbsList && qryJobs.Active() && !qryJobs.IsEmpty())
    return qryJobs.FieldByName("JOBNO").AsString();
  return tblJobs.Active() && !tblJobs.IsEmpty() ? tblJobs.FieldByName("JOBNO").AsString() : std::string();
}

// ---- Prints

void TfrmJobs::nfBtn1Click(bool fromMainMenu, bool fromLabel) {
  // Without an open job that has a number the click does nothing, and no edit on the form is
  // touched.
  if (!tblJobs.Active() || tblJobs.IsEmpty() || CommandFieldBlank(tblJobs.FieldByName("JOBNO"))) return;
  // A payment or invoice row still being edited is dropped, not saved, before the lines and the
  // header are posted.
  for (db::TDataSet* pending : std::initializer_list<db::TDataSet*>{&tblPayment_, &tblinvoice})
    if (pending->Active() && pending->IsEditing()) pending->Cancel();
  // The lines go first. If they fail to post, the || stops there: the header is not tried and
  // nothing is printed.
  if (!PostIfEditing(tblJobdet, true) || !PostIfEditing(tblJobs, true)) return;
  if (CommandFieldBlank(tblJobs.FieldByName("CUSTNAME")) || CommandFieldBlank(tblJobs.FieldByName("CUSTDELNAME"))) {
    ui::WarningBox("Sorry - A Customer name is required");
    return;
  }
  auto& print = coreui::JobPrintServices().PrintQuoteSheet;
  if (!print) {
    shell::ShowScreenNotice("Quote", "TfrmQuoteSheet");
    return;
  }
  // QUOTEOUT gives the letter style, as set by rgLetterStyleClick, and ISMAIL counts as set when
  // its text is exactly "T".
  print(fromMainMenu, CommandJobNo(), tblJobs.FieldByName("QUOTEOUT").AsInteger(), "Quote", ckFixed->Checked(),
        fromLabel, tblJobs.FieldByName("ISMAIL").AsString() == "T");
}

// Unsaved lines and header are posted before anything else. In "MakeJobs" mode the traveler then
// starts straight away; in the other modes the documents menu drops down, and its entries do the
// printing.
void TfrmJobs::nfBtn2Click() {
  if (!PostIfEditing(tblJobdet, true) || !PostIfEditing(tblJobs, true)) return;
  if (!tblJobs.Active() || tblJobs.IsEmpty() || CommandFieldBlank(tblJobs.FieldByName("JOBNO"))) return;
  if (core::CurrentJobListMode == "MakeJobs") {
    Traveler1Click();
    return;
  }
  coreui::PopupMenuBelowControl(nfBtn2, PopupDocuments);
}

// The checks run from the cheapest to the most specific: active window, posting, job number,
// customer names, the despatch conditions, the purchase number. Each failed one leaves before the
// print service is reached.
void TfrmJobs::JobSheet1Click() {
  // The form lives inside the proxy window, which is then the active form.
  ui::TForm* active = ui::Screen().ActiveForm();
  const coreui::TfrmGarageProxy* proxy = coreui::TfrmGarageProxy::Instance();
  // Without a proxy instance only this form itself counts as active. With any other window in
  // front the click is ignored.
  if (active != this && (!proxy || active != proxy)) return;
  if (!PostIfEditing(tblJobdet, true) || !PostIfEditing(tblJobs, true)) return;
  if (!tblJobs.Active() || tblJobs.IsEmpty() || CommandFieldBlank(tblJobs.FieldByName("JOBNO"))) return;
  if (CommandFieldBlank(tblJobs.FieldByName("CUSTNAME")) || CommandFieldBlank(tblJobs.FieldByName("CUSTDELNAME"))) {
    ui::WarningBox("Sorry - A Customer name is required");
    return;
  }
  // The entry's caption is the switch between the two documents. It must read exactly "Despatch";
  // an added & or a translation would print the job sheet and skip the despatch checks below.
  const bool despatch = JobSheet1->Caption() == "Despatch";
  if (despatch) {
    // A zero amount blocks the note when there is an invoice row. With the table closed or empty
    // the test is passed over and printing goes on.
    if (tblinvoice.Active() && !tblinvoice.IsEmpty() && tblinvoice.FieldByName("AMOUNT").AsFloat() == 0) {
      ui::WarningBox("Sorry - The Despatch Note can not be printed with a zero total");
      return;
    }
    if (!PostIfEditing(tblinvoice, true)) return;
    // A payment being edited is kept if it has both a non-zero amount and a date; otherwise the
    // edit is cancelled. An amount of 50 with no date is dropped. A kept row is left in edit and
    // not posted here.
    if (tblPayment_.Active() && tblPayment_.IsEditing() &&
        !(tblPayment_.FieldByName("AMOUNT").AsFloat() != 0 && !tblPayment_.FieldByName("PAYDATE").IsNull()))
      tblPayment_.Cancel();
  }
  // Whether a purchase number is required depends on both the customer and the contract. PONUMBER
  // matters just when that answer is yes.
  if (core::IsCustomerPONeeded(tblJobs.FieldByName("CUSTNAME").AsString(), tblJobs.FieldByName("CONTRACT").AsString()) &&
      CommandFieldBlank(tblJobs.FieldByName("PONUMBER"))) {
    ui::WarningBox("Sorry - A purchase number is required");
    base::Abort();
  }
  auto& print = coreui::JobPrintServices().PrintJobSheet;
  if (!print) {
    shell::ShowScreenNotice("Job Sheet", "TfrmJobSheet");
    return;
  }
  print(false, CommandJobNo(), despatch);
  // Reached only after the print call, so the status shown on the form is brought up to date for a
  // printed sheet and not for a refused one.
  ShowJobStatus();
}

// Starts the report runner for the open record, whatever row the list is on, and posts nothing
// itself. nfBtn2Click has already saved the edits when it calls this.
void TfrmJobs::Traveler1Click() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  shell::StartReportRunner("TRAV", tblJobs.FieldByName("JOBNO").AsString());
}

// The job type's class group picks the report: "Sales Orders" gives PICKSO, and any other group,
// an unknown one included, gives PICKWO.
void TfrmJobs::PickList1Click() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  const std::string group = core::TJobUtils::GetJobTypeClassGroup(tblJobs.FieldByName("JOBTYPE").AsString());
  shell::StartReportRunner(group == "Sales Orders" ? "PICKSO" : "PICKWO", tblJobs.FieldByName("JOBNO").AsString());
}

void TfrmJobs::nfBtn3Click() { coreui::PopupMenuBelowControl(nfBtn3, pumReports); }

void TfrmJobs::bbnPrintListClick() {
  ui::TTabSheet* page = tnJobs->ActivePage();
  const std::string jobNo = dbeJobNo->Text();
  auto caption = [](ui::TDBGrid* grid, const std::string& text) {
    // The grid's first band serves as the heading. It is added on the first output, and after that
    // its text is replaced, so repeated outputs do not pile up bands.
    if (grid->BandCount() == 0) grid->AddBand(text);
    else grid->Bands(0).Caption = text;
  };
  if (page == tbsList) {
    coreui::ShowGridOutputMenu("JobList", dbgJobs, bbnPrintList);
  } else if (page == tbsStage) {
    caption(dxDBGstage, "Job Stages for (" + jobNo + ")");
    coreui::ShowGridOutputMenu("JobStages", dxDBGstage, bbnPrintList);
  } else if (page == tbsDetail) {
    caption(dbJobDetl, "Job Details for (" + jobNo + ")");
    coreui::ShowGridOutputMenu("JobDetails", dbJobDetl, bbnPrintList);
  } else {
    // Pages without a grid of their own here pass a null grid, with the form's name as the key of
    // the output.
    coreui::ShowGridOutputMenu(Name(), nullptr, bbnPrintList);
  }
}

void TfrmJobs::btnCustomiseClick() { coreui::ShowGridColumnSettings(*this, *dbgJobs); }

// ---- Speed entry

void TfrmJobs::UpdateSpeedEntryButton() {
  // Both page controls count: the detail page must be in front and, inside it, the lines page.
  const bool linesGrid = tnJobs->ActivePage() == tbsDetail && pgDetail->ActivePage() == tbsDetailLines;
  // A hidden IOPanel means there is no choice of inputs or outputs, and the lines then count as
  // inputs. While it is visible, the first radio button must be chosen.
  const bool inputs = !IOPanel->Visible() || RadioGroup1->ItemIndex() == 0;
  nfbSpeed->SetEnabled(linesGrid && inputs && tblJobs.Active() && !tblJobs.IsEmpty());
}

// Checks the mode, outputs, open job and credit block, then runs the entry for the job and brings
// the totals, header, lines and credit flag up to date in that order.
void TfrmJobs::nfbSpeedClick() {
  const std::string& mode = core::CurrentJobListMode;
  // The number tells SpeedEnter what sort of job it is filling: 0 for sales jobs, 1 for make jobs,
  // 2 for quotes. Any other list mode ends with the error.
  int kind = 0;
  if (mode == "SalesJobs") kind = 0;
  else if (mode == "MakeJobs") kind = 1;
  else if (mode == "QuoteJobs") kind = 2;
  else {
    ui::ErrorBox("Error: Speed Entry is not available for " + mode + "orders.");
    return;
  }
  if (mode == "MakeJobs" && IOPanel->Visible() && RadioGroup1->ItemIndex() == 1) {
    ui::WarningBox("Speed Entry is not available for job outputs.");
    return;
  }
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  // The block holds for real sales orders; templates and other jobs go on even when SOEntryBlocked
  // is set.
  if (IsSalesOrderNotTemplate() && SOEntryBlocked) {
    core::TCustUtils::ShowSOEntryBlocked("INSERT", SOEntryBlocked, SOCreditFlag);
    return;
  }
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  // A false result ends the click here, so the totals, the credit flag and the Cancel button stay
  // as they were.
  if (!jobs::TGarageJr::Instance().SpeedEnter(kind, jobNo)) return;
  bbnCancel->SetEnabled(false);
  dbJobDetlLINETYPE->ReadOnly = true;
  // The return value is not needed; the call is made to fill JobTotals. With ckFixed ticked the
  // figures stay as they are.
  if (!ckFixed->Checked()) LoadJobTotals();
  // Comes before the two refreshes, so that the rows read again include whatever the recalculation
  // wrote.
  if (mode == "MakeJobs") core::RecalcJobLineCostRatio(jobNo);
  tblJobs.Refresh();
  if (tblJobdet.Active()) tblJobdet.Refresh();
  // CreditExceeded goes one way here: once true, the check is skipped, and a result other than
  // over the limit leaves the flag alone.
  if (IsSalesOrderNotTemplate() && !CreditExceeded &&
      core::TCustUtils::CheckCustomerCredit(tblJobs.FieldByName("CUSTNAME").AsString(), AccountingConfig(), false,
                                            false, true, false) == core::ccrOverLimit)
    CreditExceeded = true;
}

// ---- Links, credit status and the status change

void TfrmJobs::btnLinkClick() {
  // Header, stages and lines are saved in this order before a menu opens, so that the linked
  // screens find the job as it stands on the form. The first one that fails to post stops the
  // click.
  for (db::TDataSet* pending : std::initializer_list<db::TDataSet*>{&tblJobs, &tblstage, &tblJobdet})
    if (!PostIfEditing(*pending, true)) return;
  ui::TTabSheet* page = tnJobs->ActivePage();
  if (page != tbsList && page != tbsHeader && page != tbsStage && page != tbsDetail) return;
  const std::string& mode = core::CurrentJobListMode;
  // Entries whose main-window item may not be opened are hidden, worked out anew each time the
  // menu drops down.
  auto follow = [](ui::TMenuItem* item, coreui::TLinkTarget target) {
    item->SetVisible(coreui::TVyxFormLinker::CanOpenMenuItem(LinkMenuItem(target)));
  };
  // Sales jobs have a menu of their own with the picking entry, make jobs the longer one. In other
  // modes, quotes among them, no menu opens.
  if (mode == "SalesJobs") {
    follow(OrderPicking1, coreui::TLinkTarget::OrderPicking);
    coreui::PopupMenuBelowControl(btnLink, Popupsale);
  } else if (mode == "MakeJobs") {
    using coreui::TLinkTarget;
    follow(JobIssues1, TLinkTarget::JobIssues);
    follow(JobLabor1, TLinkTarget::JobLabor);
    follow(JobSubcontracting1, TLinkTarget::JobSubcontracting);
    follow(JobReceipts1, TLinkTarget::JobReceipts);
    follow(JobSchedule1, TLinkTarget::JobSchedule);
    follow(JobInquiry1, TLinkTarget::JobInquiry);
    follow(JobCost1, TLinkTarget::JobProfit);
    follow(JobTransactions1, TLinkTarget::JobTransactions);
    coreui::PopupMenuBelowControl(btnLink, PopupLinkJob);
  }
}

void TfrmJobs::btnCreditStatusClick() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  core::TCustUtils::ShowCreditStatus(tblJobs.FieldByName("CUSTNAME").AsString(), core::csmStatus);
}

// The current status picks the screen: a job that is not closed goes to the control panel, a
// closed one to the reopen screen. Each has its own access test, and pending header edits are
// saved before either.
void TfrmJobs::lblChangeStatusClick() {
  if (!PostIfEditing(tblJobs, true)) return;
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  // Trimmed because the stored text may carry padding: "CLOSED  " still counts as closed.
  if (base::Trim(tblJobs.FieldByName("JOBSTATS").AsString()) != "CLOSED") {
    if (!coreui::TVyxFormLinker::CanOpenMenuItem(LinkMenuItem(coreui::TLinkTarget::JobControlPanel))) {
      coreui::TVyxFormLinker::ShowNoAccessWarning();
      return;
    }
    // Bound controls stay still while the panel is open. Both ways out must enable them again, or
    // the form would stop following the record after an exception.
    tblJobs.DisableControls();
    try {
      jobs::TFrmJobCtrlPnl::ShowModalForJob(jobNo);
    } catch (...) {
      tblJobs.EnableControls();
      throw;
    }
    tblJobs.EnableControls();
    // The panel is given just the job number and not this dataset, so the record is read again
    // before its status and end date are shown.
    tblJobs.Refresh();
    SetStatusTextQuietly(tblJobs.FieldByName("JOBSTATS").AsString());
    const db::TField& end = tblJobs.FieldByName("ENDDATE");
    edtJobFinishDate->SetText(end.IsNull() ? std::string() : base::ShortDateTimeText(end.AsDateTime()));
    return;
  }
  if (!coreui::TVyxFormLinker::CanOpenMenuItem("miJobReopen")) {
    coreui::TVyxFormLinker::ShowNoAccessWarning();
    return;
  }
  jobs::TfrmJobReopen::ShowReopen(jobNo, true);
  tblJobs.Refresh();
  SetStatusTextQuietly(tblJobs.FieldByName("JOBSTATS").AsString());
}

// Puts the header into edit if need be and stores the index, without posting. The value is written
// when something later posts the header, as nfBtn1Click does before it prints.
void TfrmJobs::rgLetterStyleClick() {
  if (!tblJobs.Active() || tblJobs.IsEmpty()) return;
  if (!tblJobs.IsEditing()) tblJobs.Edit();
  tblJobs.FieldByName("QUOTEOUT").SetAsInteger(rgLetterStyle->ItemIndex());
}

// ---- Totals and the status display

double TfrmJobs::LoadJobTotals() {
  // Needs an open job, as JOBNO is read without a test. The result is the amount without tax; tax,
  // total and ratio are left in JobTotals.
  db::TStoredProc& proc = core::DataSpc().SpcJobTotal;
  core::TDataSpc::SetParamsByPosition(proc, {base::Variant(tblJobs.FieldByName("JOBNO").AsString())});
  proc.ExecProc();
  // Both parts are rounded before they are added, so the total equals the sum of the figures
  // shown.
  const double tax = core::MathUtils().Round2(proc.ParamByName("TAXAMOUNT").AsFloat());
  const double amount = core::MathUtils().Round2(proc.ParamByName("JOBAMOUNT").AsFloat());
  JobTotals.tax = tax;
  JobTotals.net = amount;
  JobTotals.total = tax + amount;
  // The ratio is tax over net: a net of 100 and tax of 15 give 115 / 100 - 1 = 0.15. A zero net
  // gives 0 instead of a division by zero.
  JobTotals.taxRatio = amount != 0 ? JobTotals.total / amount - 1 : 0;
  return amount;
}

// Looks the stored status up as it is, without trimming, and acts just while the header page is in
// front.
void TfrmJobs::SelectStatusInCombo() {
  if (tnJobs->ActivePage() != tbsHeader || !tblJobs.Active() || tblJobs.IsEmpty()) return;
  cboStatus->SetItemIndex(cboStatus->Items().IndexOf(tblJobs.FieldByName("JOBSTATS").AsString()));
}

// Shows a status without running the combo's OnChange, so that displaying what is already stored
// is not taken for a change by the user.
void TfrmJobs::SetStatusTextQuietly(const std::string& status) {
  ui::TNotifyEvent change = std::move(cboStatus->OnChange);
  // A moved-from handler need not be empty, so it is cleared outright. It is put back on the
  // exception path as well, or the combo would stay deaf from then on.
  cboStatus->OnChange = nullptr;
  try {
    cboStatus->SetText(base::Trim(status));
  } catch (...) {
    cboStatus->OnChange = std::move(change);
    throw;
  }
  cboStatus->OnChange = std::move(change);
}

// ---- The job discount

void TfrmJobs::CalculateJobDiscount1Click() {
  // An empty set of lines is accepted while it is being edited: that is the first line of a job,
  // typed but not yet posted.
  if (!tblJobdet.Active() || (tblJobdet.IsEmpty() && !tblJobdet.IsEditing())) return;
  // The base is the uninvoiced total when invoicing by "Actual Qty", otherwise the job's amount
  // without tax. The second way also refreshes JobTotals.
  const double jobTotal = InvoiceBasis() == "Actual Qty" ? CalcUninvoicedTotals() : LoadJobTotals();
  const core::TRegionalFormats& formats = core::RegionalFormats();
  std::string entry;
  // A total under one keeps its leading 0 ("0.00", not ".00").
  if (!ui::InputQuery("Calculate Discount on Job Total (" + formats.CurrencyString +
                          base::FormatFloat("#,##0.00", jobTotal) + ")",
                      "Please enter a discount percentage", entry))
    return;
  double percent = 0;
  if (!core::TryReadTypedNumber(entry, percent)) {
    ui::ErrorBox("The number entered was not a valid number");
    return;
  }
  // Half away from zero with no fuzz of its own: the 0.000001 taken off is the whole allowance, so 10 % of 0.05
  // comes to 0.00.
  const long double scale = std::pow(10.0L, formats.CurrencyDecimals);
  // With two decimals the scale is 100. For a total of 250 and 7.5 %: 18.75 - 0.000001 =
  // 18.749999, times 100 = 1874.9999, rounded 1875, back to 18.75.
  const double price =
      static_cast<double>(std::round((static_cast<long double>(jobTotal) * percent / 100 - 0.000001L) * scale) / scale);
  if (!tblJobdet.IsEditing()) tblJobdet.Edit();
  // The discount is a line of quantity -1 at a positive price, so 18.75 lowers the job by 18.75.
  // It is written into the current line, and posting is left to the user or a later command.
  tblJobdet.FieldByName("QTY").SetAsFloat(-1);
  tblJobdet.FieldByName("UNITPRCE").SetAsFloat(price);
}

// ---- The resource planner's settings

void TfrmJobs::ResourcesType1Click() {
  // An empty slot makes the click do nothing, with no notice, unlike the report entries above. The
  // planner commands that follow do the same.
  if (coreui::PlannerDialogs().ResourceTypes) coreui::PlannerDialogs().ResourceTypes();
}

void TfrmJobs::PlannerBoardSetup1Click() {
  if (coreui::PlannerDialogs().PlannerSetup) coreui::PlannerDialogs().PlannerSetup();
}

void TfrmJobs::MRPHorizonTimeSetup1Click() {
  if (coreui::PlannerDialogs().MRPHorizon) coreui::PlannerDialogs().MRPHorizon();
}

void TfrmJobs::CapacityView1Click() {
  if (coreui::PlannerDialogs().CapacityView) coreui::PlannerDialogs().CapacityView();
}

void TfrmJobs::WorkList1Click() {
  if (coreui::PlannerDialogs().WorkList) coreui::PlannerDialogs().WorkList();
}

void TfrmJobs::ResourceWorkList1Click() {
  if (coreui::PlannerDialogs().ResourceWorkList) coreui::PlannerDialogs().ResourceWorkList();
}

void TfrmJobs::TimeSheetEntry1Click() {
  if (coreui::PlannerDialogs().TimeSheetEntry) coreui::PlannerDialogs().TimeSheetEntry();
}

}  // namespace sales
