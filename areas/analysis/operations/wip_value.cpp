/*
 * Values the open make jobs and prints the result. The form's constructor fills the type and job
 * lists; BuildWIPTable turns the choices into sub-selects, and BuildWIPRows runs a labour and a
 * job-line statement, adds both up per job in a map and writes the map to a memory table. The
 * report reads that table through its pipeline. ShowWIPValue opens the form, which prints and
 * closes at once, or brings forward the one already open.
 */
#include "areas/analysis/operations/wip_value.h"

#include <map>

#include "areas/analysis/sales/sales_report_layout.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/date_text.h"
#include "platform/base/datetime.h"
#include "platform/base/strings.h"

namespace analysis {

using coreui::layout::Label;
using coreui::layout::Put;

namespace {

// The order is shared with the array in BuildWIPRows, where index 0 is Material, 5 SubTot and 7
// NetWIP. Moving a name here without changing the indexes there would put amounts under the wrong
// field.
const char* const kAmountFields[] = {"Material", "LaborCost", "SetupCost", "FixedCost",
                                     "Other",    "SubTot",    "Receipt",   "NetWIP"};

// Gives conditions that each begin with "and", to follow an existing where clause in which the
// jobs table has alias A. Chosen types take the place of the class test, so the types passed in
// must already be make-job types, as those in the form's list are. With both selections empty and
// alias c, the result is just the test on c.classgroup.
std::string JobAndTypeWhere(const std::string& jobsIn, const std::string& typesIn, const std::string& classAlias) {
  std::string where;
  if (!jobsIn.empty()) where += "  and A.JOBNO in (" + jobsIn + ")";
  if (!typesIn.empty())
    where += "  and A.JOBTYPE in( " + typesIn + " )";
  else
    where += "  and " + classAlias + ".classgroup = 'Make Jobs'";
  return where;
}

// A sum over nothing but nulls is null, and so is COST * QTY when either is null; both count as 0
// here, so one unfilled posting doesn't spoil the job's total.
double Amount(const db::TField& field) {
  const base::Variant v = field.Value();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

}  // namespace

// The entries of the open jobs are reached from the jobs: the status index looks unselective to the engine, which
// would read every entry of the years of closed jobs to find them.
const char* const kOpenJobsIndex = "INDEX (JOBSTATUS, JOBSTATUS)";

// Begins with a space and "and", because callers append it straight after their last condition.
// The job list and the table both get their status test from here, so the list offers jobs of the
// same statuses as the table values.
std::string WIPStatusWhere(const std::string& alias) {
  return " and " + alias + ".JOBSTATS in (" + core::SqlStr("RELEASED") + ", " + core::SqlStr("FINISHED") + ")";
}

// Both statements join JOBTYPE, so a job whose type has no row there is left out even when its
// number is chosen. The status condition has to bring its own leading "and".
TWIPStatements WIPStatements(const std::string& statusWhere, const std::string& jobsIn, const std::string& typesIn) {
  TWIPStatements sql;
  // Each overhead sum on its own reads null as 0, so a job whose variable overhead is null on every entry keeps
  // its fixed overhead.
  sql.Labor =
      "select B.Jobno, sum(B.laborcost) LaborCost, sum(B.setupcost) SetupCost,\n"
      "  coalesce(sum(B.fixohcost), 0) + coalesce(sum(B.varohcost), 0) FixedCost\n"
      "from jobs A, Laborentry B, jobtype c\n"
      "where A.Jobno = B.jobno and c.jobtype = a.jobtype" +
      statusWhere + JobAndTypeWhere(jobsIn, typesIn, "c") + "\ngroup by B.jobno order by B.jobno";
  // The entries come back singly, not summed, because the line type and direction of each decide
  // its column in BuildWIPRows. The plan names each alias of the from list with its index, so a
  // change to the joined tables, their aliases or those indexes has to be made there as well.
  sql.Detail =
      "select A.Jobno, B.LINETYPE, B.INOUT, C.COST * C.QTY COST\n"
      "from jobs A, JOBDETL B, DETLENTR C, jobtype d\n"
      "where A.Jobno = B.jobno and C.JOBDETNO = B.JOBDETNO and d.jobtype = a.jobtype" +
      statusWhere + JobAndTypeWhere(jobsIn, typesIn, "d") + "\nPLAN SORT (JOIN (A " + kOpenJobsIndex +
      ", D INDEX (JOBTYPE0), B INDEX (DJOBNUMBER), C INDEX (IX_DETLENTR_JOBDETNO)))\norder by A.jobno, B.LINETYPE";
  return sql;
}

// Leaves an empty table that is ready for Append. The old definitions are cleared first, since a
// second build on the same form would otherwise add every field again.
void CreateWIPTable(db::TMemData& table) {
  table.Close();
  table.FieldDefs.Clear();
  table.FieldDefs.Add("JOBNO", db::TFieldType::ftString, 10);
  for (const char* f : kAmountFields) table.FieldDefs.Add(f, db::TFieldType::ftFloat);
  table.CreateDataSet();
}

void BuildWIPRows(db::TMemData& table, const std::string& statusWhere, const std::string& jobsIn,
                  const std::string& typesIn) {
  CreateWIPTable(table);
  // Amounts per job, kept in job order, before they become rows.
  struct Row {
    // Starts at zero, so a job found by only one of the statements has 0 in the columns that the
    // other would have filled.
    double v[8] = {};
  };
  // The map sorts by job number as text, and that becomes the order of the table and the report:
  // job "10" comes before job "9".
  std::map<std::string, Row> rows;
  db::TQuery q("qryWIP");
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  const TWIPStatements sql = WIPStatements(statusWhere, jobsIn, typesIn);
  q.SQL = sql.Labor;
  q.Open();
  {
    // These references belong to the labour result. The block ends them before the query is closed
    // and given its second statement, whose fields are looked up anew below.
    const db::TField &job = q.FieldByName("JOBNO"), &labor = q.FieldByName("LABORCOST"),
                     &setup = q.FieldByName("SETUPCOST"), &fixed = q.FieldByName("FIXEDCOST");
    for (; !q.Eof(); q.Next()) {
      Row& r = rows[job.AsString()];
      r.v[1] = Amount(labor);
      r.v[2] = Amount(setup);
      r.v[3] = Amount(fixed);
      // The labour statement returns one row per job, so the amounts are assigned, not added.
      // Labour 150, set-up 20 and overhead 13 start both the subtotal and the net at 183.
      r.v[5] = r.v[7] = r.v[1] + r.v[2] + r.v[3];
    }
  }
  q.Close();
  q.SQL = sql.Detail;
  q.Open();
  const db::TField &job = q.FieldByName("JOBNO"), &lineType = q.FieldByName("LINETYPE"),
                   &inOut = q.FieldByName("INOUT"), &costField = q.FieldByName("COST");
  for (; !q.Eof(); q.Next()) {
    // Adds to the row that the labour pass made, or starts a new one for a job without labour.
    Row& r = rows[job.AsString()];
    const double cost = Amount(costField);
    // Whatever isn't marked exactly "Output" counts as a cost: Stock lines go to Material, other
    // line types to Other. Outputs leave the subtotal alone and reduce only the net, which may
    // fall below zero: costs of 44 with receipts of 100 give -56.
    if (inOut.AsString() != "Output") {
      (lineType.AsString() == "Stock" ? r.v[0] : r.v[4]) += cost;
      r.v[5] += cost;
      r.v[7] += cost;
    } else {
      r.v[6] += cost;
      r.v[7] -= cost;
    }
  }
  q.Close();
  for (const auto& [jobNo, r] : rows) {
    table.Append();
    table.FieldByName("JOBNO").SetAsString(jobNo);
    for (int i = 0; i < 8; ++i) table.FieldByName(kAmountFields[i]).SetAsFloat(r.v[i]);
    table.Post();
  }
  table.First();
}

TfrmWIPValue::TfrmWIPValue(ui::TComponent* owner)
    : TSalesReportForm(owner, "frmWIPValue", "WIP Value Report", "&Print", "btnPrint", "E&xit", "btnExit") {
  handlesKeys_ = false;
  AddQuery(qryLists);
  TypeGroup = std::make_unique<TCheckListGroup>(this, pnlLeft, TGroupNames{"gbJobType", "", "rbTypeSome", "rbTypeAll"},
                                                "Job Type", "cklType", "rbTypeInclude", "rbTypeExclude");
  TypeGroup->ListPanel->SetName("pnlTypeList");
  JobsGroup = std::make_unique<TCheckListGroup>(this, pnlRight, TGroupNames{"gbJobs", "", "rbJobsSome", "rbJobsAll"},
                                                "Jobs", "cklJobs", "rbJobsInclude", "rbJobsExclude");
  JobsGroup->ListPanel->SetName("pnlJobsList");
  pnlDates = ui::Create<ui::TPanel>(this);
  pnlDates->SetName("pnlDates");
  pnlDates->SetParent(this);
  pnlDates->SetBounds(0, 0, 640, 60);
  pnlDates->SetAlign(ui::TAlign::alBottom);
  coreui::FitFormHeightToCaption(this);
  // Needs both groups to exist, since it fills them. As it runs in the constructor,
  // JobListStatusWhere resolves to this class's version; a derived form with its own condition has
  // to load the lists again from its own constructor.
  LoadSelectionLists();
  TypeGroup->SetMode(kModeAll);
  JobsGroup->SetMode(kModeAll);
  OnShow = [this](ui::TComponent*) { FormShow(); };
  BuildLayout();
}

TfrmWIPValue::~TfrmWIPValue() { tblWIPValue.Close(); }

void TfrmWIPValue::FormShow() { AdjustLayout(); }

// Hides the date panel and takes its height off the form. The test on visibility lets this run at
// every show without shrinking the form a second time. A derived form can override it to keep the
// panel.
void TfrmWIPValue::AdjustLayout() {
  if (!pnlDates->Visible()) return;
  pnlDates->SetVisible(false);
  SetClientHeight(ClientHeight() - pnlDates->Height());
}

// The aliases belong to the statements that use them: A is the jobs table in WIPStatements, D the
// one in LoadSelectionLists.
std::string TfrmWIPValue::JobStatusWhere() const { return WIPStatusWhere("A"); }
std::string TfrmWIPValue::JobListStatusWhere() const { return WIPStatusWhere("D"); }

void TfrmWIPValue::LoadSelectionLists() {
  std::vector<std::string> types, jobs;
  qryLists.Close();
  qryLists.SQL = "select JobType from JOBTYPE where CLASSGROUP = 'Make Jobs' order by JobType";
  qryLists.Open();
  for (; !qryLists.Eof(); qryLists.Next()) types.push_back(qryLists.Fields(0).AsString());
  qryLists.Close();
  TypeGroup->Fill(types);
  // The types just listed are saved as temporary rows, which the job statement selects from by
  // session. They may be cleared only after that statement has been read to its end, hence the
  // call at the bottom.
  const double session = core::SaveListToTempData(*TypeGroup->List, true, true);
  const std::string typesIn = core::GetTempDataSql(session);
  // A job is offered when its line entries add up to more than zero or when it has a labour entry;
  // the union lists a job with both only once. The table statements have no such test, so under
  // All a job with entries that sum to zero still gets a row.
  qryLists.SQL =
      "select D.JOBNO from JOBS D, JOBDETL E, DETLENTR F\n"
      "where D.Jobno = E.jobno and F.JobDetno = E.JobDetNo" +
      JobListStatusWhere() + " and D.JOBTYPE in (" + typesIn +
      ")\ngroup by D.JOBNO having sum(F.COST * F.QTY) > 0\nPLAN SORT (JOIN (D " + kOpenJobsIndex +
      ", E INDEX (DJOBNUMBER), F INDEX (IX_DETLENTR_JOBDETNO)))\n"
      "union\n"
      "select D.JOBNO from JOBS D where exists (select 1 from LABORENTRY E where D.JOBNO = E.JOBNO)" +
      JobListStatusWhere() + " and D.JOBTYPE in (" + typesIn + ")\norder by 1";
  qryLists.Open();
  for (; !qryLists.Eof(); qryLists.Next()) jobs.push_back(qryLists.Fields(0).AsString());
  qryLists.Close();
  JobsGroup->Fill(jobs);
  core::ClearTempData(session);
}

void TfrmWIPValue::BuildWIPTable() {
  coreui::TDVSessionList sessions;
  // Selections are turned into sub-selects in the same callback that reads the data, so the
  // session list they belong to lasts until both statements have run. A group that isn't set to
  // Some passes an empty string, which sets no limit.
  coreui::RunDataView(sessions, nullptr, [&] {
    const std::string jobsIn = JobsGroup->IsSome() ? sessions.SomeSubSelect(JobsGroup->Controls()) : std::string();
    const std::string typesIn = TypeGroup->IsSome() ? sessions.SomeSubSelect(TypeGroup->Controls()) : std::string();
    BuildWIPRows(tblWIPValue, JobStatusWhere() + ExtraLaborWhere(), jobsIn, typesIn);
  });
}

void TfrmWIPValue::btnPrintClick() {
  BuildWIPTable();
  if (tblWIPValue.RecordCount() > 0)
    coreui::PrintOwnReport(ppWIPValue);
  else
    coreui::ShowCenteredMessageDlg("There is nothing to report on - no data meets all the selection criteria.",
                                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  // Closing comes last, because the report reads its rows from the form's own table.
  btnExitClick();
}

// Runs before each print, so the date is that of printing and not of opening the form. The labels
// are looked up by name, and one that a template left out is skipped.
void TfrmWIPValue::SetReportCaptions() {
  if (auto* title = dynamic_cast<rpt::TppLabel*>(ppWIPValue.FindComponent("ppLblTitle")))
    title->Caption = "WIP Value";
  if (auto* asOf = dynamic_cast<rpt::TppLabel*>(ppWIPValue.FindComponent("ppLblAsOf")))
    asOf->Caption = "As of " + base::ShortDateText(base::Date());
}

void TfrmWIPValue::BuildLayout() {
  rpt::TppReport& r = ppWIPValue;
  SetUpReport(r, "ppWIPValue", ppWIPPipeline, true);
  r.PrintSetup.SetPaperName("Letter");
  // The report refers to its handlers by name, so the names registered here and those given to
  // SetEventName have to match.
  r.Handlers.Register("ppWIPValueBeforePrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { SetReportCaptions(); }));
  r.Handlers.Register("ppWIPValueAfterPrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppWIPValueAfterPrint(); }));
  r.SetEventName("BeforePrint", "ppWIPValueBeforePrint");
  r.SetEventName("AfterPrint", "ppWIPValueAfterPrint");
  rpt::TppBand& h = r.HeaderBand();
  // Properties beginning with mm are in thousandths of a millimetre, while the layout helpers take
  // whole millimetres: this band is 20 mm high, and the title's left edge of 70000 is the same as
  // the 70 given for the date label.
  h.mmHeight = 20000;
  AddReportHeader(h, "WIP Value", TPageCaption::PageSetDescription);
  auto& title = *dynamic_cast<rpt::TppLabel*>(r.FindComponent("ppLblTitle"));
  title.Font.Style |= rpt::fsBold;
  title.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taCentered);
  title.mmLeft = 70000;
  // The page-set description on the left, under the title row.
  if (rpt::TppComponent* page = r.FindComponent("ppPageDesc")) {
    page->mmLeft = 0;
    page->mmTop = 6000;
  }
  auto& asOf = Label(h, "ppLblAsOf", "As of", 70, 6, 120);
  asOf.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taCentered);
  AddColumnLabels(h, 14,
                  {{"ppLblJobNo", "Job No", 0, 24},
                   {"ppLblMaterial", "Material", 25, 26},
                   {"ppLblLabor", "Labor", 52, 26},
                   {"ppLblSetup", "Setup", 79, 26},
                   {"ppLblMfgOH", "Mfg OH", 106, 26},
                   {"ppLblOther", "Other Costs", 133, 26},
                   {"ppLblActual", "Actual Total", 160, 28},
                   {"ppLblReceipts", "(-) Job Receipts", 189, 30},
                   {"ppLblNetWIP", "(=) Net WIP", 220, 30}});
  // The detail row and the totals under it share their columns.
  const std::vector<TColumnField> amounts = {{"Material", "Material", 25, 26, kMoneyFormat},
                                             {"LaborCost", "LaborCost", 52, 26, kMoneyFormat},
                                             {"SetupCost", "SetupCost", 79, 26, kMoneyFormat},
                                             {"FixedCost", "FixedCost", 106, 26, kMoneyFormat},
                                             {"Other", "Other", 133, 26, kMoneyFormat},
                                             {"SubTot", "SubTot", 160, 28, kMoneyFormat},
                                             {"Receipt", "Receipt", 189, 30, kMoneyFormat},
                                             {"NetWIP", "NetWIP", 220, 30, kMoneyFormat}};
  std::vector<std::string> names;
  auto row = [&](const std::string& prefix, std::vector<TColumnField> fields) {
    // The fields hold plain pointers into the strings of names, so those strings must not move.
    // Two rows of eight amounts need 16 entries, which the reserve below sets aside before the
    // first call; a third row would need a larger reserve, or growth would leave the earlier
    // pointers dangling. Material becomes ppMaterial in the detail row and ppSumMaterial in the
    // totals.
    for (TColumnField& f : fields) f.Name = names.emplace_back(prefix + f.Field).c_str();
    return fields;
  };
  names.reserve(2 * amounts.size());
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 5000;
  AddFieldRow(d, ppWIPPipeline, 0, {{"ppJOBNO", "JOBNO", 0, 24}});
  AddFieldRow(d, ppWIPPipeline, 0, row("pp", amounts));
  rpt::TppBand& s = r.SummaryBand();
  s.mmHeight = 6000;
  Label(s, "ppLblTotals", "Totals", 0, 1, 24);
  AddSumRow(s, ppWIPPipeline, 1, row("ppSum", amounts));
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 4000;
  auto& line = Put<rpt::TppLine>(f, "ppFooterLine", 0, 1, 250);
  line.mmHeight = 1000;
}

TfrmWIPValue*& WIPValueInstance() { return OpenReportForm<TfrmWIPValue>(); }

void ShowWIPValue() {
  // A reference to the slot itself, so the test after ShowReportForm sees the form that was put
  // there in the meantime. If the slot is still empty, nothing is printed.
  TfrmWIPValue*& open = WIPValueInstance();
  if (open != nullptr) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  ShowReportForm<TfrmWIPValue>(false);
  if (open != nullptr) open->btnPrintClick();
}

}  // namespace analysis
