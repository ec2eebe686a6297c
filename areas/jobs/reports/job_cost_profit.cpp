/*
 * Builds and prints the job profit or job cost report, comparing estimated with actual cost for a
 * chosen set of jobs. The screen's radio groups and check lists become SQL fragments, which each
 * query appends and then binds. Print settles total or unit costs first, then fills the queries
 * and memory tables, sums each block per job, sets the captions and prints. The layout is built
 * once in the constructor; later runs change only its texts and visibility. ReportType, PlannedQty
 * and ActualQty are shared by the row calculations, so they must be set before any data is opened.
 */
#include "areas/jobs/reports/job_cost_profit.h"

#include <cmath>
#include <tuple>
#include <vector>

#include "areas/items/descriptors/desc_utils.h"
#include "areas/jobs/reports/job_report_layout.h"
#include "areas/shell/startup/app_version.h"
#include "core/data/jobs/job_lines.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

using namespace jobs::layout;

// Dollar format with thousands separators; the part after the semicolon prints a negative amount
// in parentheses, so -12.5 shows as ($12.50).
const char* const kCostMoney = "$#,0.00;($#,0.00)";
const char* const kPercent = "0.00 %";

// The order the cost summary prints its classes in; a class not listed is left out.
const char* const kSummaryOrder[] = {"SHIP", "MISC", "Material", "SUBCON", "MFGOH", "LABOR", "SETUP"};

// Folds the classes of job lines for printing: both overheads become MFGOH, while labor and setup
// lines count as MISC. The text ends in a space so that the FROM clause can follow directly.
const char* const kDetlClassCase =
    "case JOBDETL.TYPES when 'FIXOH' then 'MFGOH' when 'VAROH' then 'MFGOH' when 'LABOR' then 'MISC' when 'SETUP' "
    "then 'MISC' else JOBDETL.TYPES end TYPES ";

// Reads a number with null or empty as zero, which also covers a SUM over no rows.
double NumOf(const db::TDataSet& q, const char* field) {
  const base::Variant v = q.FieldByName(field).Value();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

// Two decimals cut toward zero; the small nudge keeps a product such as 0.29 × 10000 from falling to 2899.
double CutToHundredths(double ratio) {
  // A ratio of 0.12345 scales to 1234.5, is cut to 1234 and comes back as 12.34 percent. The nudge
  // takes the sign of the value, so negative ratios are cut toward zero in the same way.
  const double scaled = ratio * 10000;
  return std::trunc(scaled + (scaled < 0 ? -1e-7 : 1e-7)) / 100;
}

// Defines the columns of a memory table afresh and creates it empty. String columns are 60 wide,
// the other types take size 0.
void MakeTable(db::TMemData& t, const std::vector<std::pair<const char*, db::TFieldType>>& fields) {
  t.Close();
  t.FieldDefs.Clear();
  for (const auto& [name, type] : fields)
    t.FieldDefs.Add(name, type, type == db::TFieldType::ftString ? 60 : 0);
  t.CreateDataSet();
}

}  // namespace

// ---- the lookup

void TJobnoJCCrit::ClearSearchTexts() {
  // The two statuses go in after the inherited call, so nothing that call does to Statuses can
  // remove them again.
  coreui::TJobLookCrit::ClearSearchTexts();
  Statuses.Add("CLOSED");
  Statuses.Add("FINISHED");
}

// ---- the figures

bool IsNearZero(double x) { return x > -0.000001 && x < 0.000001; }

// The order of the tests matters: no variance gives 0 even when the estimate is also zero, and
// only then does a missing estimate give 100 in place of a division by zero. A variance of 25 on
// an estimate of 200 gives 12.5.
double VariancePercent(double variance, double estimate) {
  if (IsNearZero(variance)) return 0;
  if (IsNearZero(estimate)) return 100;
  return CutToHundredths(variance / estimate);
}

// Margin relates profit to price, markup relates it to cost. Price 200 and cost 150 give a margin
// of 25 and, with a profit of 50, a markup of 33.33. The two guards keep the divisors away from
// zero: a price that rounds to zero gives 0 and is tested first, then a cost that rounds to zero
// gives 100 in both modes.
double ProfitPercent(bool margin, double price, double cost, double profit) {
  if (core::RoundTo2Decimals(price) == 0) return 0;
  if (core::RoundTo2Decimals(cost) == 0) return 100;
  return margin ? CutToHundredths(1 - cost / price) : CutToHundredths(profit / cost);
}

// Takes the discount off and rounds to the currency's decimals. The tiny subtraction tips an exact
// half downward: 0.25 less 50 percent is 0.125, becomes 0.124999 and rounds to 0.12 at two
// decimals.
double FixedNetPrice(double price, double discountPercent, int currencyDecimals) {
  return core::RoundToDecimals(currencyDecimals, price * (1 - discountPercent / 100) - 0.000001);
}

// Turns the captions ticked in the cost class list into the codes stored in the database, as a
// fragment beginning with "and". stageCost says whether it is meant for the stage costs or for the
// job lines, because the two treat labor and setup differently.
std::string CostClassCondition(const std::vector<std::string>& includedNames, bool stageCost) {
  std::vector<std::string> codes;
  auto has = [&](const char* name) {
    for (const std::string& n : includedNames)
      if (n == name) return true;
    return false;
  };
  if (has("Material")) codes.push_back("Stock");
  // Setup and Labor select stage costs only. Ticked alone they leave the code list empty for job
  // lines, and that query then returns no rows.
  if (stageCost && has("Setup")) codes.push_back("SETUP");
  if (stageCost && has("Labor")) codes.push_back("LABOR");
  if (has("Subcontract")) codes.push_back("SUBCON");
  if (has("Mfg OH")) codes.insert(codes.end(), {"FIXOH", "VAROH"});
  if (has("Misc")) {
    codes.push_back("MISC");
    // Job lines with these codes print as MISC through kDetlClassCase, so ticking Misc has to
    // fetch them too. For stage costs they stay separate classes with their own captions.
    if (!stageCost) codes.insert(codes.end(), {"LABOR", "SETUP"});
  }
  if (has("Ship")) codes.push_back("SHIP");
  const std::string column = stageCost ? "STAGECOST.Types" : "Types";
  // The names are the classes the user means under Include and Exclude alike: none of them leaves no row.
  if (codes.empty()) return "and " + column + " = '@@@###' ";
  // Joins the codes with commas, for example 'FIXOH', 'VAROH' when only Mfg OH is included.
  std::string list;
  for (const std::string& c : codes) list += (list.empty() ? "" : ", ") + core::SqlStr(c);
  return "and " + column + " in (" + list + ") ";
}

// ---- the screen

TfrmJobCostProfit::TfrmJobCostProfit(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmJobCostProfit");
  SetCaption("Job Profit");
  SetFormStyle(ui::TFormStyle::fsStayOnTop);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 560, 430);
  gbJobNo = new TModeRadios(this, this, "gbJobNo", " Job No ", "rbJob", {trOne, trSome, trAll}, 8, 8, 260, 100);
  // The edits are placed in the radio group, so the group has to exist first; the OnChange handler
  // then shows the edits that fit the chosen mode.
  JobEdits = std::make_unique<TRangeEdits>(this, *gbJobNo, "edtFrom", "edtThru");
  gbJobNo->OnChange = [this](TTrxnRange mode) { JobEdits->Show(mode); };
  FromLookup = ui::Create<TfrmPopDrpJobnoJCLook>(this);
  FromLookup->BindEdit(JobEdits->From);
  FromLookup->SetDropDownOnNoMatch(true);
  ThruLookup = ui::Create<TfrmPopDrpJobnoJCLook>(this);
  ThruLookup->BindEdit(JobEdits->Thru);
  ThruLookup->SetDropDownOnNoMatch(true);

  gbCostClass =
      new TModeRadios(this, this, "gbCostClass", " Cost Class ", "rbCostClass", {trSome, trAll}, 280, 8, 260, 200);
  CostClasses = std::make_unique<TCheckListPart>(this, *gbCostClass, "cklCostClass", "rbCostInclude", "rbCostExclude");
  // CostClassCondition compares these captions literally. A caption changed here without changing
  // it there would silently drop its class from the filter.
  CostClasses->Fill({"Material", "Setup", "Labor", "Subcontract", "Mfg OH", "Misc", "Ship"});
  gbCostClass->OnChange = [this](TTrxnRange mode) { CostClasses->Panel->SetVisible(mode == trSome); };

  gbJobStatus = new TModeRadios(this, this, "gbJobStatus", " Job Status ", "rbStatus", {trSome, trAll}, 8, 116, 260,
                                150);
  Statuses = std::make_unique<TCheckListPart>(this, *gbJobStatus, "cklStatus", "rbStatusInclude", "rbStatusExclude");
  // These captions serve as data as well: they go into the SQL status lists, and ConfirmUnitCosts
  // compares them with FINISHED and CLOSED.
  Statuses->Fill({"NEW", "RELEASED", "FINISHED", "CLOSED"});
  gbJobStatus->OnChange = [this](TTrxnRange mode) { Statuses->Panel->SetVisible(mode == trSome); };

  TIncludeBoxes include(this, this, " Include ", 280, 216,
                        {{"chkJobProfit", "Job Profit"},
                         {"chkCostSummary", "Cost Summary"},
                         {"chkRoutingDetail", "Routing Detail"},
                         {"chkLineItemDetail", "Line Item Detail"}});
  gbInclude = include.Box;
  // The indexes follow the order of the list passed to TIncludeBoxes above, so reordering that
  // list means reordering these assignments.
  chkJobProfit = include.Boxes[0];
  chkCostSummary = include.Boxes[1];
  chkRoutingDetail = include.Boxes[2];
  chkLineItemDetail = include.Boxes[3];
  std::tie(BitBtn1, BitBtn2) = MakePrintAndExit(this, this, 360, 360);
  BitBtn1->OnClick = [this](ui::TComponent*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](ui::TComponent*) { BitBtn2Click(); };
  // The form frees itself when it closes, which is why ShowJobCostProfit looks the instance up
  // again before it touches the pointer.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };

  for (db::TQuery* q : {&qrySelectedJobs, &qryJobHeader, &qryRouting, &qryLineItems}) q->DatabaseName = core::GetDatabaseName();
  // The database does not return these four columns; CalcCostRow fills them for each row. They
  // have to be defined before the queries are opened, and the report layout reads them by these
  // names.
  for (db::TQuery* q : {&qryRouting, &qryLineItems})
    for (const char* f : {"EstCost", "ActCost", "Variances", "PerVariance"}) q->AddCalcField(f, db::TFieldType::ftFloat);
  // Both queries share one calculation and differ only in the source columns: planned and booked
  // stage cost here, extended and actual line cost below.
  qryRouting.OnCalcFields = [this](db::TDataSet& q) { CalcCostRow(q, "PLANNEDCOST", "COST"); };
  qryLineItems.OnCalcFields = [this](db::TDataSet& q) { CalcCostRow(q, "EXTCOST", "ACTUALCOST"); };
  // One row per job for the profit block. It carries the columns of both report modes, since the
  // profit view and the totals view read the same table.
  MakeTable(tblJobProfit, {{"JOBNO", db::TFieldType::ftString},
                           {"TotalPrice", db::TFieldType::ftFloat},
                           {"EstCost", db::TFieldType::ftFloat},
                           {"EstProfit", db::TFieldType::ftFloat},
                           {"EstMarkup", db::TFieldType::ftFloat},
                           {"ACTCOST", db::TFieldType::ftFloat},
                           {"ACTProfit", db::TFieldType::ftFloat},
                           {"ACTMarkup", db::TFieldType::ftFloat},
                           {"JOBSTATS", db::TFieldType::ftString},
                           {"Variance", db::TFieldType::ftFloat},
                           {"VariancePer", db::TFieldType::ftFloat}});
  // The two summary tables have the same columns. The first receives whole-job amounts, the second
  // the amounts as they print, in print order.
  for (db::TMemData* t : {&tblCostSummary, &tblSortedCostSummary})
    MakeTable(*t, {{"JOBNO", db::TFieldType::ftString},
                   {"TYPES", db::TFieldType::ftString},
                   {"TOTALCOST", db::TFieldType::ftFloat},
                   {"TOTALACTCOST", db::TFieldType::ftFloat},
                   {"Variances", db::TFieldType::ftFloat},
                   {"PerVariance", db::TFieldType::ftFloat},
                   {"DESCRPT", db::TFieldType::ftString}});

  coreui::FitFormHeightToCaption(this);
  // The starting modes are set only after the OnChange handlers and the edits and lists they reach
  // have been created.
  gbJobNo->SetMode(trOne);
  gbCostClass->SetMode(trAll);
  gbJobStatus->SetMode(trAll);
  BuildLayout();
}

// The radio groups were made with new and are deleted here; the edits and check lists built on
// them are held by smart pointers and need no delete.
TfrmJobCostProfit::~TfrmJobCostProfit() {
  for (db::TQuery* q : {&qrySelectedJobs, &qryJobHeader, &qryRouting, &qryLineItems}) q->Close();
  delete gbJobNo;
  delete gbCostClass;
  delete gbJobStatus;
}

TfrmJobCostProfit* TfrmJobCostProfit::Instance() { return FindInstance<TfrmJobCostProfit>(); }

// Keeps to a single screen. When one is already open it is brought to the front with the job and
// modes it was opened with, and the arguments of this call are ignored. Otherwise the new screen
// runs modally, so the call returns after it is closed.
bool TfrmJobCostProfit::ShowJobCostProfit(const std::string& jobNo, int serviceFlag, int reportMode) {
  TfrmJobCostProfit* form = Instance();
  if (form != nullptr) {
    coreui::RestoreAndBringToFront(form);
    return true;
  }
  form = CreateSingleInstance<TfrmJobCostProfit>();
  form->SetServiceMode(serviceFlag);
  form->SetReportMode(reportMode);
  form->SetFixedJob(jobNo);
  // The report mode is also put into the shared help context, as text, before the screen is shown.
  shell::HelpContext().JobCostProfitMode = std::to_string(reportMode);
  form->ShowModal();
  // Closing normally frees the form already, so the local pointer may be dangling here. Comparing
  // it with the registered instance avoids freeing it twice.
  if (Instance() == form) form->Free();
  return true;
}

// Ties the screen to one job. An empty or blank number leaves the selection free. Otherwise the
// job controls are locked and the status box is hidden, and from then on a non-empty FixedJob also
// switches the status conditions off in the queries.
void TfrmJobCostProfit::SetFixedJob(const std::string& jobNo) {
  FixedJob = base::Trim(jobNo);
  if (FixedJob.empty()) return;
  gbJobNo->SetMode(trOne);
  for (ui::TRadioButton* rb : gbJobNo->Radio) rb->SetEnabled(false);
  JobEdits->From->SetEnabled(false);
  JobEdits->From->SetText(FixedJob);
  gbJobStatus->Box->SetVisible(false);
}

// Mode 0 is the profit report; any other value is the cost report, which prints totals and
// variances in place of prices and profits.
void TfrmJobCostProfit::SetReportMode(int mode) {
  ReportMode = mode;
  chkJobProfit->SetCaption(mode == 0 ? "Job Profit" : "Job Totals");
  SetCaption(GetReportTitle());
}

// A non-zero service flag clears and disables Routing Detail. Going back to 0 enables the box
// again but does not restore its tick.
void TfrmJobCostProfit::SetServiceMode(int service) {
  ServiceFlag = service;
  chkRoutingDetail->SetEnabled(service == 0);
  if (service != 0) chkRoutingDetail->SetChecked(false);
  SetCaption(GetReportTitle());
}

// Composed from both modes: service flag 1 with report mode 0 gives "Service Job Profit Report",
// and 0 with 1 gives "Job Cost Report". The window caption and the printed heading both take it
// from here.
std::string TfrmJobCostProfit::GetReportTitle() const {
  return std::string(ServiceFlag != 0 ? "Service " : "") + (ReportMode == 0 ? "Job Profit" : "Job Cost") + " Report";
}

// The result is placed inside IN ( ... ) in the job, cost summary, stage cost and line item
// queries, so these agree on which job types belong to the report.
std::string TfrmJobCostProfit::GetJobTypeListSql() const {
  return ServiceFlag == 0 ? core::GetMakeToStockJobTypesSql() : core::GetServiceJobTypesSql();
}

// Tells whether percentages are shown as margin. A setup table without rows counts as margin; with
// a row, anything other than T means markup. The figures and the column headings both ask here, so
// they follow the same setting.
bool TfrmJobCostProfit::UsesMarginPercent() {
  db::TQuery q("qryMargin");
  q.DatabaseName = core::GetDatabaseName();
  q.SQL = "SELECT margin FROM setup";
  q.Open();
  return q.Eof() || base::Trim(q.Fields(0).AsString()) == "T";
}

// Asks for total or unit costs. reportType is written only after OK, so Cancel returns false and
// leaves the caller's value as it was.
bool TfrmJobCostProfit::AskReportType(int& reportType) {
  // The dialog lives on the stack without an owner, and it owns the controls created below, so
  // they go when the function returns.
  ui::TForm dialog(nullptr);
  dialog.SetName("frmReportOptions");
  dialog.SetCaption("Report Options");
  dialog.SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  dialog.SetPosition(ui::TPosition::poScreenCenter);
  dialog.SetBounds(0, 0, 260, 170);
  auto* group = ui::Create<ui::TRadioGroup>(&dialog);
  group->SetName("rgReportType");
  group->SetParent(&dialog);
  group->SetCaption("Select Report Type");
  group->SetBounds(12, 8, 228, 80);
  group->Items().Add("Total Costs");
  group->Items().Add("Unit Costs");
  group->SetItemIndex(0);
  auto button = [&](const char* name, const char* caption, int left, ui::TModalResult result) {
    auto* b = ui::Create<ui::TButton>(&dialog);
    b->SetName(name);
    b->SetParent(&dialog);
    b->SetCaption(caption);
    b->SetBounds(left, 100, 84, 25);
    b->SetModalResult(result);
  };
  button("btnOK", "&OK", 60, ui::mrOk);
  button("btnCancel", "&Cancel", 156, ui::mrCancel);
  if (dialog.ShowModal() != ui::mrOk) return false;
  // Only the second choice gives 1; everything else, including no selection, falls back to total
  // costs.
  reportType = group->ItemIndex() == 1 ? 1 : 0;
  return true;
}

// Returns true at once when no warning is needed. A fixed job is judged by its own status;
// otherwise the status selection decides, so "all" warns and a list warns if it includes anything
// besides FINISHED and CLOSED.
bool TfrmJobCostProfit::ConfirmUnitCosts() {
  bool due = false;
  if (!FixedJob.empty()) {
    const std::string status = core::TJobUtils::GetJobStatus(FixedJob);
    due = status != "FINISHED" && status != "CLOSED";
  } else if (gbJobStatus->Mode() == trAll) {
    due = true;
  } else {
    for (const std::string& s : Statuses->IncludedItems()) due = due || (s != "FINISHED" && s != "CLOSED");
  }
  if (!due) return true;
  return ui::MessageDlg("WARNING: You have selected one or more Jobs that are not yet FINISHED.  The unit Actual "
                        "Costs will NOT be accurate.  Are you sure you wish to print the report?",
                        ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbCancel) == ui::mrYes;
}

bool TfrmJobCostProfit::BitBtn1Click() {
  // Each print starts from total costs with neutral quantities, so a unit cost choice from an
  // earlier print does not carry over.
  ReportType = 0;
  PlannedQty = ActualQty = 1;
  // Unit costs are offered only for a single non-service job whose type has the To-Stock invoice
  // format. Cancelling the question cancels the print.
  if (ServiceFlag == 0 && gbJobNo->Mode() == trOne) {
    const std::string job = JobEdits->FromText();
    if (core::TJobUtils::GetJobTypeInvoiceFormat(core::TJobUtils::GetJobType(job)) == "To-Stock" &&
        !AskReportType(ReportType))
      return false;
  }
  if (ReportType == 1) {
    if (!ConfirmUnitCosts()) return false;
    // Estimates are divided by the planned quantity and actuals by the actual one. They are read
    // before the data is opened, because the calculated fields use them while rows are being read.
    PlannedQty = core::TJobUtils::GetFirstLineQty(JobEdits->FromText());
    ActualQty = core::TJobUtils::GetFirstLineActQty(JobEdits->FromText());
  }
  OpenReportData();
  PrintJobReport(ppJobCostProfit, this);
  return true;
}

// Runs the queries for one print. The selected jobs come first because the profit block walks
// them. Tables are emptied and detail queries closed up front, so a block that is no longer ticked
// does not keep rows from the previous print.
void TfrmJobCostProfit::OpenReportData() {
  OpenSelectedJobs();
  OpenJobHeader();
  tblJobProfit.EmptyTable();
  tblSortedCostSummary.EmptyTable();
  qryRouting.Close();
  qryLineItems.Close();
  if (chkJobProfit->Checked()) BuildJobProfit();
  if (chkCostSummary->Checked()) BuildCostSummary();
  if (chkRoutingDetail->Checked()) OpenStageCost(qryRouting);
  if (chkLineItemDetail->Checked()) OpenLineItemDetail();
  // The totals' percent of each block, per job, from the rows as they print.
  auto sums = [](db::TDataSet& q, const char* est, const char* var, std::map<std::string, std::pair<double, double>>& out) {
    // Cleared before the Active test, so a block that was not opened loses the sums of an earlier
    // print as well.
    out.clear();
    if (!q.Active()) return;
    for (q.First(); !q.Eof(); q.Next()) {
      // The pair holds the estimate first and the variance second; TotalPercent relies on that
      // order.
      auto& s = out[q.FieldByName("JOBNO").AsString()];
      s.first += NumOf(q, est);
      s.second += NumOf(q, var);
    }
    // The summing loop leaves the cursor at the end, so it is moved back to the first row for
    // printing.
    q.First();
  };
  sums(tblSortedCostSummary, "TOTALCOST", "Variances", summarySums_);
  sums(qryRouting, "EstCost", "Variances", routingSums_);
  sums(qryLineItems, "EstCost", "Variances", lineSums_);
  ApplyCaptions();
}

// Gives the job condition for the column named by the caller: a range, one job, or nothing for all
// jobs. It names parameters in place of values, so a query built with it needs BindJobParams
// before it is opened.
std::string TfrmJobCostProfit::JobFilter(const std::string& column) const {
  if (gbJobNo->Mode() == trSome) return "and  " + column + " >= :ItemF and " + column + " <= :ItemT ";
  if (gbJobNo->Mode() == trOne) return "and " + column + " = :ItemF ";
  return {};
}

// The mode tests mirror those in JobFilter, so only parameters which that fragment put into the
// SQL are looked up.
void TfrmJobCostProfit::BindJobParams(db::TQuery& q) const {
  if (gbJobNo->Mode() != trAll) q.ParamByName("ItemF").SetAsString(JobEdits->FromText());
  if (gbJobNo->Mode() == trSome) q.ParamByName("ItemT").SetAsString(JobEdits->ThruText());
}

// Adds nothing for a fixed job, which therefore prints whatever its status is, even though the
// hidden status box still has a mode.
std::string TfrmJobCostProfit::StatusFilter(const std::string& column) {
  if (!FixedJob.empty() || gbJobStatus->Mode() != trSome) return {};
  return "and " + column + " in( " + Statuses->SqlList() + " )";
}

std::string TfrmJobCostProfit::CostClassFilter(bool stageCost) {
  if (gbCostClass->Mode() != trSome) return {};
  return CostClassCondition(CostClasses->IncludedItems(), stageCost);
}

// Opens the master list of the report, one row per job in job number order. It also brings the
// pegging and fixed price columns that AddJobProfitRow needs to work out the price.
void TfrmJobCostProfit::OpenSelectedJobs() {
  qrySelectedJobs.Close();
  qrySelectedJobs.SQL =
      "select JOBNO, JOBTYPE, JOBSTATS, JOBNAME, PEGGEDTO, PEGGLINEID, FIXED, FIXEDPRICE, FIXEDDISC from jobs where  "
      "Jobno is not null AND JOBS.JOBTYPE IN (" +
      GetJobTypeListSql() + ") " + JobFilter("jobno") + StatusFilter("JOBSTATS") + " ORDER BY JOBNO ";
  BindJobParams(qrySelectedJobs);
  qrySelectedJobs.Open();
}

// Opens the output item, customer and quantities shown under the job heading. The inner joins mean
// that only jobs of the Make Jobs class group with a primary output line get a row. The customer
// of a pegged job is taken from the sales order it is pegged to, otherwise from the job itself.
void TfrmJobCostProfit::OpenJobHeader() {
  std::string jobs;
  const TTrxnRange mode = gbJobNo->Mode();
  if (mode == trSome)
    jobs = " AND J1.JOBNO >= " + core::SqlStr(JobEdits->FromText()) + " AND J1.JOBNO <= " +
           core::SqlStr(JobEdits->ThruText());
  if (mode == trOne) jobs = " AND J1.JOBNO = " + core::SqlStr(JobEdits->FromText());
  std::string status;
  // Same rule as StatusFilter, written against the J1 alias: a fixed job is not filtered by
  // status.
  if (FixedJob.empty() && gbJobStatus->Mode() == trSome) status = " AND J1.JOBSTATS IN ( " + Statuses->SqlList() + " )";
  qryJobHeader.Close();
  qryJobHeader.SQL =
      "SELECT J1.JOBNO, J1.JOBSTATS, J1.JOBNAME, CASE WHEN J1.PEGGEDTO IS NOT NULL AND J1.PEGGEDTO <> '' THEN "
      "(SELECT FIRST 1 J2.CUSTNAME FROM JOBS J2 JOIN JOBTYPE T2 ON T2.JOBTYPE = J2.JOBTYPE WHERE J2.JOBNO = "
      "J1.PEGGEDTO AND T2.CLASSGROUP = 'Sales Orders') ELSE J1.CUSTNAME END CUSTNAME, D.REFID, D.QTY, D.ACTQTY "
      "FROM JOBS J1 JOIN JOBTYPE T ON T.JOBTYPE = J1.JOBTYPE JOIN JOBDETL D ON D.JOBNO = J1.JOBNO AND D.INOUT = "
      "'Output' AND D.PRIMOUT = 'T' WHERE T.CLASSGROUP = 'Make Jobs'" +
      jobs + status + " ORDER BY J1.JOBNO";
  qryJobHeader.Open();
}

// Adds one profit row for each selected job, then rewinds both datasets, because the report reads
// them from the start.
void TfrmJobCostProfit::BuildJobProfit() {
  if (qrySelectedJobs.IsEmpty()) return;
  for (qrySelectedJobs.First(); !qrySelectedJobs.Eof(); qrySelectedJobs.Next()) AddJobProfitRow();
  qrySelectedJobs.First();
  tblJobProfit.First();
}

// Works out one job's price, costs, profits and percentages and stores them as one row. Costs are
// line costs plus, for job types with stages, the stage costs: lines of 300 and planned stages of
// 200 make an estimate of 500.
void TfrmJobCostProfit::AddJobProfitRow() {
  const std::string job = qrySelectedJobs.FieldByName("JOBNO").AsString();
  const std::string jobType = qrySelectedJobs.FieldByName("JOBTYPE").AsString();
  db::TQuery q("qryJobTotals");
  q.DatabaseName = core::GetDatabaseName();
  // Output lines are what the job produces, so they are kept out of its price and cost.
  q.SQL =
      "select sum(EXTPRICE) totalprice, sum(EXTCOST) totalcost, sum(ACTQTY*ACTCOST) totalActCost from JOBDETL where "
      "JOBNO = :JOBNO and INOUT <> 'Output'";
  q.ParamByName("JOBNO").SetAsString(job);
  q.Open();
  const double linePrice = NumOf(q, "TOTALPRICE"), lineCost = NumOf(q, "TOTALCOST"),
               lineActCost = NumOf(q, "TOTALACTCOST");
  q.Close();

  double price = 0;
  bool hasPrice = false;
  const bool fixed = base::Trim(qrySelectedJobs.FieldByName("FIXED").AsString()) == "T";
  // Jobs to stock and non-charge jobs take their price from the line they are pegged to. Without
  // both a pegged job and a line id the price stays zero, and the row shows costs without a
  // profit.
  if (core::TJobUtils::IsToStockJobType(jobType) || core::TJobUtils::IsNonChargeJobType(jobType)) {
    const std::string pegged = base::Trim(qrySelectedJobs.FieldByName("PEGGEDTO").AsString());
    const double peggedLine = NumOf(qrySelectedJobs, "PEGGLINEID");
    if (!pegged.empty() && peggedLine != 0) price = core::GetJobLineExtPrice(peggedLine);
    hasPrice = price != 0;
  } else {
    // Other jobs use the fixed price less its discount when FIXED is T, and otherwise the sum of
    // their line prices.
    price = fixed ? FixedNetPrice(NumOf(qrySelectedJobs, "FIXEDPRICE"), NumOf(qrySelectedJobs, "FIXEDDISC"),
                                  core::RegionalFormats().CurrencyDecimals)
                  : linePrice;
    hasPrice = core::RoundTo2Decimals(price) != 0;
  }
  // Stage costs are added only for job types that use stages, to the estimate and the actual
  // alike, so the two stay comparable.
  const bool stages = core::TJobUtils::JobTypeUsesStages(jobType);
  const double estCost = lineCost + (stages ? core::GetJobPlannedCost(job) : 0);
  const double actCost = lineActCost + (stages ? core::GetJobStageCostTotal(job) : 0);
  const bool margin = UsesMarginPercent();
  const double estProfit = hasPrice ? price - estCost : 0;
  const double estMarkup = ProfitPercent(margin, price, estCost, estProfit);
  const bool priced = core::RoundTo2Decimals(price) != 0;
  // A job without a price reports zero actual profit and percentage; otherwise its whole cost
  // would appear as a loss.
  const double actProfit = priced ? price - actCost : 0;
  const double actMarkup = priced ? ProfitPercent(margin, price, actCost, actProfit) : 0;

  const bool unit = ReportType == 1;
  // A fixed price is shown whole even in a unit cost report, while other prices are divided by the
  // planned quantity.
  const double shownPrice = unit && !fixed ? price / PlannedQty : price;
  const double shownEst = unit ? estCost / PlannedQty : estCost;
  const double shownAct = unit ? actCost / ActualQty : actCost;
  tblJobProfit.Append();
  tblJobProfit.FieldByName("JOBNO").SetAsString(job);
  tblJobProfit.FieldByName("TotalPrice").SetAsFloat(shownPrice);
  tblJobProfit.FieldByName("EstCost").SetAsFloat(shownEst);
  tblJobProfit.FieldByName("EstProfit").SetAsFloat(estProfit);
  tblJobProfit.FieldByName("EstMarkup").SetAsFloat(estMarkup);
  tblJobProfit.FieldByName("ACTCOST").SetAsFloat(shownAct);
  tblJobProfit.FieldByName("ACTProfit").SetAsFloat(actProfit);
  tblJobProfit.FieldByName("ACTMarkup").SetAsFloat(actMarkup);
  tblJobProfit.FieldByName("JOBSTATS").SetAsString(qrySelectedJobs.FieldByName("JOBSTATS").AsString());
  // The variance is taken from the figures as shown. With an estimate of 500 for 10 planned and an
  // actual of 540 for 12 made, the unit costs are 50 and 45, the variance is -5 and the percentage
  // -10.
  tblJobProfit.FieldByName("Variance").SetAsFloat(shownAct - shownEst);
  tblJobProfit.FieldByName("VariancePer").SetAsFloat(VariancePercent(shownAct - shownEst, shownEst));
  tblJobProfit.Post();
}

// Adds job lines and stage costs together per job and cost class, then writes the result twice:
// whole-job amounts in map order, and the printed amounts in the order of kSummaryOrder.
void TfrmJobCostProfit::BuildCostSummary() {
  struct TClassRow {
    std::string Descr;
    double Est = 0, Act = 0;
  };
  // Remembers the jobs in the order they were first met, since the map below sorts by its own key
  // order.
  std::vector<std::string> jobOrder;
  std::map<std::string, std::map<std::string, TClassRow>> rows;
  // Finds or creates the row of a job and class. The description is looked up once, on creation,
  // and Material is looked up under the code "Mat.". The returned reference stays valid while
  // further rows are added, because map entries do not move.
  auto row = [&](const std::string& job, const std::string& types) -> TClassRow& {
    if (rows.find(job) == rows.end()) jobOrder.push_back(job);
    auto& byType = rows[job];
    auto it = byType.find(types);
    if (it == byType.end()) {
      it = byType.emplace(types, TClassRow{}).first;
      it->second.Descr = items::TDescUtils::GetTypeDescription(types == "Material" ? "Mat." : types);
    }
    return it->second;
  };
  db::TQuery q("qryCostSummary");
  q.DatabaseName = core::GetDatabaseName();
  // The class expression is the fourth column, and both GROUP BY and ORDER BY refer to it by that
  // number. Adding a column in front of it means changing both.
  q.SQL = std::string("Select jobdetl.Jobno, sum(EXTCOST) as totalcost, sum(ACTQTY*ACTCOST) as totalActCost, ") +
          kDetlClassCase +
          "from jobdetl,JOBS Where INOUT <> 'Output'  and INOUT <> 'Phant' and jobdetl.jobno = jobs.jobno AND "
          "JOBS.JOBTYPE IN (" +
          GetJobTypeListSql() + ") " + CostClassFilter(false) + JobFilter("jobdetl.JOBNO") +
          "Group by jobdetl.Jobno, 4 order by jobdetl.Jobno, 4";
  BindJobParams(q);
  q.Open();
  for (; !q.Eof(); q.Next()) {
    std::string types = base::Trim(q.FieldByName("TYPES").AsString());
    // Stock lines are renamed to the name that kSummaryOrder lists; under their stored code they
    // would be left out of the printed table.
    if (types == "Stock") types = "Material";
    TClassRow& r = row(q.FieldByName("JOBNO").AsString(), types);
    r.Est += NumOf(q, "TOTALCOST");
    r.Act += NumOf(q, "TOTALACTCOST");
  }
  q.Close();
  // The same query object is reused for the stage costs. Classes found in both sources, such as
  // MFGOH or SUBCON, add up in one row, while LABOR and SETUP rows come from here alone, since job
  // lines of those classes were folded into MISC.
  OpenStageCost(q);
  for (; !q.Eof(); q.Next()) {
    TClassRow& r = row(q.FieldByName("JOBNO").AsString(), base::Trim(q.FieldByName("TYPES").AsString()));
    r.Est += NumOf(q, "PLANNEDCOST");
    r.Act += NumOf(q, "COST");
  }
  q.Close();
  tblCostSummary.EmptyTable();
  tblSortedCostSummary.EmptyTable();
  for (const std::string& job : jobOrder)
    for (const auto& [types, r] : rows[job]) {
      tblCostSummary.Append();
      tblCostSummary.FieldByName("JOBNO").SetAsString(job);
      tblCostSummary.FieldByName("TYPES").SetAsString(types);
      tblCostSummary.FieldByName("TOTALCOST").SetAsFloat(r.Est);
      tblCostSummary.FieldByName("TOTALACTCOST").SetAsFloat(r.Act);
      tblCostSummary.FieldByName("Variances").SetAsFloat(r.Act - r.Est);
      tblCostSummary.FieldByName("PerVariance").SetAsFloat(VariancePercent(r.Act - r.Est, r.Est));
      tblCostSummary.FieldByName("DESCRPT").SetAsString(r.Descr);
      tblCostSummary.Post();
    }
  const bool unit = ReportType == 1;
  // Only this second table is divided down to unit costs, and its percentages are worked out again
  // from the divided amounts.
  for (const std::string& job : jobOrder)
    for (const char* types : kSummaryOrder) {
      auto it = rows[job].find(types);
      // A class without costs for this job gets no line, so the block lists only what was found.
      if (it == rows[job].end()) continue;
      const double est = unit ? it->second.Est / PlannedQty : it->second.Est;
      const double act = unit ? it->second.Act / ActualQty : it->second.Act;
      tblSortedCostSummary.Append();
      tblSortedCostSummary.FieldByName("JOBNO").SetAsString(job);
      tblSortedCostSummary.FieldByName("TYPES").SetAsString(types);
      tblSortedCostSummary.FieldByName("TOTALCOST").SetAsFloat(est);
      tblSortedCostSummary.FieldByName("TOTALACTCOST").SetAsFloat(act);
      tblSortedCostSummary.FieldByName("Variances").SetAsFloat(act - est);
      tblSortedCostSummary.FieldByName("PerVariance").SetAsFloat(VariancePercent(act - est, est));
      tblSortedCostSummary.FieldByName("DESCRPT").SetAsString(it->second.Descr);
      tblSortedCostSummary.Post();
    }
  tblSortedCostSummary.First();
}

// Fills the given query with stage costs, for the routing block and for the cost summary. Rows
// whose planned and actual costs are both zero or null are left out. Both halves of the union
// share this condition, so a filter added here applies to each.
void TfrmJobCostProfit::OpenStageCost(db::TQuery& q) {
  const std::string where =
      "WHERE STAGECOST.REFNO = STAGE.REFNO and STAGECOST.jobno = jobs.jobno AND JOBS.JOBTYPE IN (" +
      GetJobTypeListSql() +
      ") AND ((coalesce(STAGECOST.PLANNEDCOST,0) <> 0) or (coalesce(STAGECOST.COST,0) <> 0)) " +
      CostClassFilter(true) + JobFilter("STAGECOST.JOBNO");
  q.Close();
  // The first half returns the non-overhead costs as they are; the second adds fixed and variable
  // overhead of a stage into one MFGOH row, so 30 and 20 print as 50. The final ORDER BY uses
  // column positions for job, stage and class, which must be kept in step with the select lists.
  q.SQL =
      "SELECT STAGECOST.JOBNO,STAGE.STAGE,STAGECOST.PLANNEDCOST,STAGECOST.COST,STAGE.WORKCENTERNAME,Stage.SATAUS, "
      "stagecost.TYPES, STAGE.PROCESS_ID FROM STAGECOST,STAGE,JOBS " +
      where +
      "and (STAGECOST.TYPES <> 'FIXOH' and STAGECOST.TYPES <> 'VAROH') union all SELECT "
      "STAGECOST.JOBNO,STAGE.STAGE,sum(STAGECOST.PLANNEDCOST) PLANNEDCOST,sum(STAGECOST.COST) "
      "COST,STAGE.WORKCENTERNAME,Stage.SATAUS, cast('MFGOH' as varchar(8)) TYPES, STAGE.PROCESS_ID FROM "
      "STAGECOST,STAGE,JOBS " +
      where +
      "and (STAGECOST.TYPES = 'FIXOH' or STAGECOST.TYPES = 'VAROH') group by STAGECOST.JOBNO,STAGE.STAGE,"
      "STAGE.WORKCENTERNAME,Stage.SATAUS, STAGE.PROCESS_ID order by 1,2,7 ";
  BindJobParams(q);
  q.Open();
}

// Opens one row per job line, leaving out output and phantom lines, with the same class folding
// and filter as the line part of the summary. EXTCOST and ACTUALCOST are the columns that
// CalcCostRow reads.
void TfrmJobCostProfit::OpenLineItemDetail() {
  qryLineItems.Close();
  qryLineItems.SQL = std::string("Select jobdetl.JOBNO, REFID,DESCRIPT,EXTCOST,(ACTQTY*ACTCOST) as ACTUALCOST, ") +
                     kDetlClassCase +
                     "from jobdetl,jobs Where INOUT <> 'Output' and JOBDETL.INOUT <> 'Phant' and jobdetl.jobno = "
                     "jobs.jobno AND JOBS.JOBTYPE IN (" +
                     GetJobTypeListSql() + ") " + CostClassFilter(false) + JobFilter("jobdetl.jobno") +
                     "ORDER BY jobdetl.JOBNO,REFID";
  BindJobParams(qryLineItems);
  qryLineItems.Open();
}

// Fills the calculated columns of a routing or line item row. It divides only for unit costs, and
// the variance comes from the divided amounts, so the printed columns agree with each other.
void TfrmJobCostProfit::CalcCostRow(db::TDataSet& q, const char* estField, const char* actField) {
  const bool unit = ReportType == 1;
  const double est = NumOf(q, estField) / (unit ? PlannedQty : 1);
  const double act = NumOf(q, actField) / (unit ? ActualQty : 1);
  q.FieldByName("EstCost").SetAsFloat(est);
  q.FieldByName("ActCost").SetAsFloat(act);
  q.FieldByName("Variances").SetAsFloat(act - est);
  q.FieldByName("PerVariance").SetAsFloat(VariancePercent(act - est, est));
}

// Gives the percentage for the totals line of the job being printed. It is worked out from the
// sums because row percentages cannot be added: estimates of 100 and 300 with variances of 10 and
// -30 give -20 on 400, or -5 percent. A job without rows in the block gives 0.
double TfrmJobCostProfit::TotalPercent(const std::map<std::string, std::pair<double, double>>& sums) const {
  if (!qrySelectedJobs.Active()) return 0;
  auto it = sums.find(ppJobs.GetFieldAsString("JOBNO"));
  if (it == sums.end()) return 0;
  return VariancePercent(it->second.second, it->second.first);
}

// ---- the layout

void TfrmJobCostProfit::BuildLayout() {
  // Builds the layout once. Component names matter here, because ApplyCaptions finds the parts by
  // name before each print.
  rpt::TppReport& r = ppJobCostProfit;
  r.Name = "ppJobCostProfit";
  r.PassSetting = static_cast<int>(rpt::TppPassSetting::psTwoPass);
  r.PrintSetup.PaperName = "Letter";
  for (rpt::TppDBPipeline* p : {&ppJobs, &ppJobHeader, &ppJobProfit, &ppCostSummary, &ppRouting, &ppLineItems}) {
    r.AddPipeline(p);
    if (p == &ppJobs) continue;
    // Each block's pipeline follows the master job by JOBNO, so a block prints only the rows of
    // the current job. The master itself is skipped above, since it cannot be linked to itself.
    p->MasterDataPipeline = &ppJobs;
    p->MasterFieldLinks = {{"JOBNO", "JOBNO"}};
  }
  r.SetDataPipeline(&ppJobs);
  // Registers a handler that sets a total percentage while the report prints. It keeps a reference
  // to the map, not a copy, so it sees the sums of the current print; the map must therefore be a
  // member that lives as long as the form.
  auto percentOf = [this, &r](const char* handler, const std::map<std::string, std::pair<double, double>>& sums) {
    r.Handlers.Register(handler, rpt::TppNotifyEvent([this, &sums](rpt::TppPersistent& c) {
                          static_cast<rpt::TppVariable&>(c).SetValue(base::Variant(TotalPercent(sums)));
                        }));
  };
  // These names have to match the handler names passed to totalsBlock further down, as they are
  // the link between the printed variable and its sums.
  percentOf("ppSummaryPercentPrint", summarySums_);
  percentOf("ppRoutingPercentPrint", routingSums_);
  percentOf("ppLinesPercentPrint", lineSums_);

  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 22000;
  PageHeading(h, "Job Profit Report", 150);
  Label(h, "ppLblReportType", "Total Costs", 0, 8, 60);

  // Starts each job on a new page, with its number, status and name in the group heading.
  rpt::TppGroup& job = r.AddGroup("ppGroupJob", "JOBNO");
  job.NewPage = true;
  rpt::TppBand& jh = job.HeaderBand();
  jh.mmHeight = 24000;
  LabelledFields(jh, ppJobs,
                 {{"ppLblJobNo", "Job No:", "ppJOBNO", "JOBNO", 0, 0},
                  {"ppLblStatus", "Status:", "ppJOBSTATS", "JOBSTATS", 100, 0},
                  {"ppLblDescription", "Description:", "ppJOBNAME", "JOBNAME", 0, 5}},
                 65);
  rpt::TppChildReport& head = Block(jh, "ppSubJobHeader", ppJobHeader, 190, 10);
  rpt::TppBand& hd = head.DetailBand();
  hd.mmHeight = 12000;
  LabelledFields(hd, ppJobHeader,
                 {{"ppLblOutputID", "Output ID:", "ppREFID", "REFID", 0, 0},
                  {"ppLblCustomer", "Customer:", "ppCUSTNAME", "CUSTNAME", 100, 0},
                  {"ppLblJobQty", "Job Qty:", "ppQTY", "QTY", 0, 5},
                  {"ppLblActQty", "Act Qty:", "ppACTQTY", "ACTQTY", 100, 5}},
                 60);

  // The profit (or totals) block.
  rpt::TppGroup& profit = r.AddGroup("ppGroupProfit", "JOBNO");
  rpt::TppBand& ph = profit.HeaderBand();
  ph.mmHeight = 2000;
  rpt::TppChildReport& pr = Block(ph, "ppSubProfit", ppJobProfit, 190);
  rpt::TppBand& pt = pr.TitleBand();
  pt.mmHeight = 12000;
  Label(pt, "ppLblProfitTitle", "Job Profit:", 0, 1, 40).Font.Style |= rpt::fsBold;
  Captions(pt, 6,
           {{"ppLblTotalPrice", "Total Price", 0, 26}, {"ppLblEstCost", "Est Cost", 27, 26},
            {"ppLblEstProfit", "Est Profit", 54, 26}, {"ppLblEstMarkup", "Est Markup %", 81, 26},
            {"ppLblActCost", "Act Cost", 108, 26}, {"ppLblActProfit", "Act Profit", 135, 26},
            {"ppLblActMarkup", "Act Markup %", 162, 26}});
  // These captions overlap the set above. ApplyCaptions shows one set or the other depending on
  // the report mode, and the two sets of fields below work the same way.
  Captions(pt, 6,
           {{"ppLblTotEstCost", "Est Cost", 0, 30}, {"ppLblTotActCost", "Act Cost", 31, 30},
            {"ppLblTotVariance", "Variance", 62, 30}, {"ppLblTotPerVariance", "% Variance", 93, 30}});
  rpt::TppBand& pd = pr.DetailBand();
  pd.mmHeight = 6000;
  Fields(pd, ppJobProfit, 0,
         {{"ppTotalPrice", "TotalPrice", 0, 26, kCostMoney}, {"ppEstCost", "EstCost", 27, 26, kCostMoney},
          {"ppEstProfit", "EstProfit", 54, 26, kCostMoney}, {"ppEstMarkup", "EstMarkup", 81, 26, kPercent},
          {"ppACTCOST", "ACTCOST", 108, 26, kCostMoney}, {"ppACTProfit", "ACTProfit", 135, 26, kCostMoney},
          {"ppACTMarkup", "ACTMarkup", 162, 26, kPercent}});
  Fields(pd, ppJobProfit, 0,
         {{"ppTotEstCost", "EstCost", 0, 30, kCostMoney}, {"ppTotActCost", "ACTCOST", 31, 30, kCostMoney},
          {"ppTotVariance", "Variance", 62, 30, kCostMoney}, {"ppTotPerVariance", "VariancePer", 93, 30, kPercent}});

  // Lays out the shared form of the last three blocks: a title with column captions, the detail
  // fields, and a totals line. The prefix goes into the component names, so it has to differ for
  // each block.
  auto totalsBlock = [&](rpt::TppChildReport& block, const std::string& prefix, const std::string& title,
                         const std::vector<TColumn>& captions, const std::vector<TColumn>& fields,
                         const std::vector<TColumn>& sums, const std::string& percentHandler, int percentLeft) {
    rpt::TppBand& t = block.TitleBand();
    t.mmHeight = 13000;
    Label(t, "ppLbl" + prefix + "Title", title, 0, 2, 60).Font.Style |= rpt::fsBold;
    Captions(t, 7, captions);
    rpt::TppBand& d = block.DetailBand();
    d.mmHeight = 5000;
    Fields(d, *block.DataPipeline, 0, fields);
    rpt::TppBand& s = block.SummaryBand();
    s.mmHeight = 7000;
    Label(s, "ppLbl" + prefix + "Totals", "Totals:", 0, 1, 30).Font.Style |= rpt::fsBold;
    Sums(s, *block.DataPipeline, 1, sums);
    // The total percentage is filled in by its handler at print time; the other totals are sums of
    // a column.
    PrintedNumber(s, "pp" + prefix + "TotalPercent", percentHandler, percentLeft, 1, 24, kPercent);
  };

  rpt::TppGroup& summary = r.AddGroup("ppGroupSummary", "JOBNO");
  summary.HeaderBand().mmHeight = 2000;
  // ppSumTotalCost and ppSumTOTALCOST are two components whose names differ only in case: the
  // first is the total, the second the detail field.
  totalsBlock(Block(summary.HeaderBand(), "ppSubSummary", ppCostSummary, 190), "Summary", "Cost Summary:",
              {{"ppLblSumClass", "Cost Class", 0, 22}, {"ppLblSumDescription", "Description", 23, 50},
               {"ppLblSumEstCost", "Est Cost", 74, 26}, {"ppLblSumActCost", "Act Cost", 101, 26},
               {"ppLblSumVariance", "Variance", 128, 26}, {"ppLblSumPerVariance", "% Variance", 155, 24}},
              {{"ppSumTYPES", "TYPES", 0, 22}, {"ppSumDESCRPT", "DESCRPT", 23, 50},
               {"ppSumTOTALCOST", "TOTALCOST", 74, 26, kCostMoney},
               {"ppSumTOTALACTCOST", "TOTALACTCOST", 101, 26, kCostMoney},
               {"ppSumVariances", "Variances", 128, 26, kCostMoney},
               {"ppSumPerVariance", "PerVariance", 155, 24, kPercent}},
              {{"ppSumTotalCost", "TOTALCOST", 74, 26, kCostMoney},
               {"ppSumTotalActCost", "TOTALACTCOST", 101, 26, kCostMoney},
               {"ppSumTotalVariance", "Variances", 128, 26, kCostMoney}},
              "ppSummaryPercentPrint", 155);

  rpt::TppGroup& routing = r.AddGroup("ppGroupRouting", "JOBNO");
  routing.HeaderBand().mmHeight = 2000;
  totalsBlock(Block(routing.HeaderBand(), "ppSubRouting", ppRouting, 190), "Routing", "Routing Detail:",
              {{"ppLblRtSequence", "Sequence", 0, 18}, {"ppLblRtWorkCenter", "Work Center", 19, 34},
               {"ppLblRtProcess", "Process ID", 54, 24}, {"ppLblRtClass", "Cost Class", 79, 20},
               {"ppLblRtEstCost", "Est Cost", 100, 22}, {"ppLblRtActCost", "Act Cost", 123, 22},
               {"ppLblRtVariance", "Variance", 146, 22}, {"ppLblRtPerVariance", "% Variance", 169, 21}},
              {{"ppRtSTAGE", "STAGE", 0, 18}, {"ppRtWORKCENTERNAME", "WORKCENTERNAME", 19, 34},
               {"ppRtPROCESS_ID", "PROCESS_ID", 54, 24}, {"ppRtTYPES", "TYPES", 79, 20},
               {"ppRtEstCost", "EstCost", 100, 22, kCostMoney}, {"ppRtActCost", "ActCost", 123, 22, kCostMoney},
               {"ppRtVariances", "Variances", 146, 22, kCostMoney},
               {"ppRtPerVariance", "PerVariance", 169, 21, kPercent}},
              {{"ppRtTotalEst", "EstCost", 100, 22, kCostMoney}, {"ppRtTotalAct", "ActCost", 123, 22, kCostMoney},
               {"ppRtTotalVariance", "Variances", 146, 22, kCostMoney}},
              "ppRoutingPercentPrint", 169);

  // The line items go into the detail band, so they print after the group headings that carry the
  // other blocks.
  totalsBlock(Block(r.DetailBand(), "ppSubLines", ppLineItems, 190), "Lines", "Line Items Detail:",
              {{"ppLblLnItem", "Item ID", 0, 30}, {"ppLblLnDescription", "Description", 31, 60},
               {"ppLblLnClass", "Cost Class", 92, 18}, {"ppLblLnEstCost", "Est Cost", 111, 20},
               {"ppLblLnActCost", "Act Cost", 132, 20}, {"ppLblLnVariance", "Variance", 153, 18},
               {"ppLblLnPerVariance", "% Variance", 172, 18}},
              {{"ppLnREFID", "REFID", 0, 30}, {"ppLnDESCRIPT", "DESCRIPT", 31, 60}, {"ppLnTYPES", "TYPES", 92, 18},
               {"ppLnEstCost", "EstCost", 111, 20, kCostMoney}, {"ppLnActCost", "ActCost", 132, 20, kCostMoney},
               {"ppLnVariances", "Variances", 153, 18, kCostMoney},
               {"ppLnPerVariance", "PerVariance", 172, 18, kPercent}},
              {{"ppLnTotalEst", "EstCost", 111, 20, kCostMoney}, {"ppLnTotalAct", "ActCost", 132, 20, kCostMoney},
               {"ppLnTotalVariance", "Variances", 153, 18, kCostMoney}},
              "ppLinesPercentPrint", 172);
  r.DetailBand().mmHeight = 2000;
}

// Adjusts the finished layout to the current options before each print. Every text and visibility
// is set outright, not toggled, so nothing remains from the previous print.
void TfrmJobCostProfit::ApplyCaptions() {
  rpt::TppReport& r = ppJobCostProfit;
  // A name that is not found gives null and the change is skipped without a message, so a
  // component renamed in BuildLayout has to be renamed here too.
  auto label = [&r](const char* name) { return dynamic_cast<rpt::TppLabel*>(r.FindComponent(name)); };
  auto show = [&r](const char* name, bool visible) {
    if (rpt::TppComponent* c = r.FindComponent(name)) c->Visible = visible;
  };
  if (auto* t = label("ppLblTitle")) t->Caption = GetReportTitle();
  const bool unit = ReportType == 1;
  if (auto* t = label("ppLblReportType")) t->Caption = unit ? "Unit Costs" : "Total Costs";
  const bool margin = UsesMarginPercent();
  const bool profit = ReportMode == 0;
  if (auto* t = label("ppLblProfitTitle")) t->Caption = profit ? "Job Profit:" : "Job Totals:";
  // Captions and fields are switched together, and the list below is switched the opposite way, so
  // just one of the overlapping sets is visible.
  for (const char* n : {"ppLblTotalPrice", "ppLblEstCost", "ppLblEstProfit", "ppLblEstMarkup", "ppLblActCost",
                        "ppLblActProfit", "ppLblActMarkup", "ppTotalPrice", "ppEstCost", "ppEstProfit", "ppEstMarkup",
                        "ppACTCOST", "ppACTProfit", "ppACTMarkup"})
    show(n, profit);
  for (const char* n : {"ppLblTotEstCost", "ppLblTotActCost", "ppLblTotVariance", "ppLblTotPerVariance",
                        "ppTotEstCost", "ppTotActCost", "ppTotVariance", "ppTotPerVariance"})
    show(n, !profit);
  if (auto* t = label("ppLblTotalPrice")) t->Caption = unit ? "Unit Price" : "Total Price";
  // The heading names the same measure that ProfitPercent was asked to calculate, as both take it
  // from UsesMarginPercent.
  if (auto* t = label("ppLblEstMarkup")) t->Caption = margin ? "Est Margin %" : "Est Markup %";
  if (auto* t = label("ppLblActMarkup")) t->Caption = margin ? "Act Margin %" : "Act Markup %";
  for (const char* n : {"ppLblEstCost", "ppLblTotEstCost", "ppLblSumEstCost", "ppLblRtEstCost", "ppLblLnEstCost"})
    if (auto* t = label(n)) t->Caption = unit ? "Est Unit Cost" : "Est Cost";
  for (const char* n : {"ppLblActCost", "ppLblTotActCost", "ppLblSumActCost", "ppLblRtActCost", "ppLblLnActCost"})
    if (auto* t = label(n)) t->Caption = unit ? "Act Unit Cost" : "Act Cost";
  // A block left out of Include prints nothing, not even its heading.
  show("ppSubProfit", chkJobProfit->Checked());
  show("ppSubSummary", chkCostSummary->Checked());
  show("ppSubRouting", chkRoutingDetail->Checked());
  show("ppSubLines", chkLineItemDetail->Checked());
}

}  // namespace jobs
