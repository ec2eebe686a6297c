/*
 * Asks for ranges of jobs in a modal form and prints each job's lines with planned against actual
 * cost. The constructor builds the controls and the report layout, whose handlers are registered
 * by name and read the two queries as the report prints. OK runs the job lines query first and
 * sums it by job, then runs the job query with the full criteria, and prints or opens the
 * designer. The job sums and the criteria lines are filled before printing starts, since the
 * footer variance and the memo take their values from them.
 */
#include "areas/reports/forms/job_cost_rep.h"

#include <memory>

#include "areas/reports/forms/job_report_layout.h"

#include "core/data/settings/setup_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_helpers.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/report/preview.h"
#include "platform/ui/controls/containers.h"

namespace reports {

namespace {

using coreui::layout::Field;
using coreui::layout::kMoneyFormat;
using coreui::layout::Label;
using coreui::layout::Put;

// Returns a reference to the one static pointer, so callers both read and assign it through the
// call. It is null while no form is open.
TfrmJobCostRep*& OpenJobCost() {
  static TfrmJobCostRep* open = nullptr;
  return open;
}

struct TJobCostArgs {
  bool Design = false;
  std::string JobNo, TitleWord;
};

TJobCostArgs& JobCostArgs() {
  static TJobCostArgs args;
  return args;
}

// A null or blank field counts as 0, so the sums and variances below need no null checks of their
// own.
double Num(db::TDataSet& q, const char* field) {
  const base::Variant v = q.FieldByName(field).Value();
  return v.IsNullOrEmpty() ? 0.0 : v.AsFloat();
}

}  // namespace

// Both zeros are caught first because each would end in a division by zero. With planned 50 and
// actual 60, 50 / 60 is 0.833, 100 / 0.833 is 120, and the result is 20, an overrun. With planned
// 80 and actual 60 the result is -25.
double PercentVariance(double planned, double actual) {
  if (planned == 0 || actual == 0) return 0;
  return 100 / (planned / actual) - 100;
}

TfrmJobCostRep::TfrmJobCostRep(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmJobCostRep");
  SetCaption("Job Cost Report");
  SetBounds(0, 0, 460, 360);
  gbRanges = ui::Create<ui::TGroupBox>(this);
  gbRanges->SetName("gbRanges");
  gbRanges->SetParent(this);
  gbRanges->SetCaption("Selection Ranges && Options");
  gbRanges->SetBounds(8, 8, 440, 280);
  // The row position is shared by the lambdas below, which capture it by reference. A row's
  // caption and controls must be made before it moves on by 28: the first row stands at 20, the
  // second at 48.
  int top = 20;
  auto caption = [&](const std::string& name, const std::string& text) {
    auto* l = ui::Create<ui::TLabel>(this);
    l->SetName(name);
    l->SetParent(gbRanges);
    l->SetCaption(text);
    l->SetBounds(8, top + 3, 90, 16);
  };
  auto combo = [&](const std::string& name, int left) {
    auto* c = ui::Create<ui::TComboBox>(this);
    c->SetName(name);
    c->SetParent(gbRanges);
    c->SetBounds(left, top, 160, 22);
    return c;
  };
  // The pickers start out null, and a null date sets no limit when OK builds the criteria.
  auto date = [&](const std::string& name, int left) {
    auto* d = ui::Create<ui::TDateTimePicker>(this);
    d->SetName(name);
    d->SetParent(gbRanges);
    d->SetBounds(left, top, 160, 22);
    d->AllowNull = true;
    d->SetNull();
    return d;
  };
  // The pointers come in by reference because the lambda assigns the form's own members. Both
  // boxes of a range share one row, and only then does the row position advance.
  auto pair = [&](const std::string& label, const std::string& text, ui::TComboBox*& from, ui::TComboBox*& to,
                  const std::string& fromName, const std::string& toName) {
    caption(label, text);
    from = combo(fromName, 100);
    to = combo(toName, 270);
    top += 28;
  };
  pair("lblJobNo", "Job #", ddcJobNO, ddcJobNO2, "ddcJobNO", "ddcJobNO2");
  pair("lblJobType", "Job Type", ddcJobType, ddcJobType2, "ddcJobType", "ddcJobType2");
  pair("lblCust", "Customer", ddcCust, ddcCust2, "ddcCust", "ddcCust2");
  pair("lblProject", "Project", ddcProject, ddcProject2, "ddcProject", "ddcProject2");
  caption("lblStatus", "Status");
  ddcStatus = combo("ddcStatus", 100);
  for (const char* s : {"NEW", "QUOTED", "ORDERED", "RELEASED", "FINISHED", "INVOICED", "CLOSED", "TEMPLATE"})
    ddcStatus->Items().Add(s);
  // The status row has a single box and is not made by the pair lambda, so it moves the row
  // position itself.
  top += 28;
  auto dates = [&](const std::string& label, const std::string& text, ui::TDateTimePicker*& from,
                   ui::TDateTimePicker*& to, const std::string& fromName, const std::string& toName) {
    caption(label, text);
    from = date(fromName, 100);
    to = date(toName, 270);
    top += 28;
  };
  dates("lblStart", "Start Date", dddStart, dddStart2, "dddStart", "dddStart2");
  dates("lblEnd", "End Date", dddEnd, dddEnd2, "dddEnd", "dddEnd2");
  dates("lblReq", "Required Date", dddReq, dddReq2, "dddReq", "dddReq2");
  btnOK = ui::Create<ui::TButton>(this);
  btnOK->SetName("btnOK");
  btnOK->SetParent(this);
  btnOK->SetCaption("&OK");
  btnOK->SetBounds(270, 300, 80, 26);
  btnOK->OnClick = [this](ui::TComponent*) { btnOKClick(); };
  btnCancel = ui::Create<ui::TButton>(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetBounds(360, 300, 80, 26);
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };

  ppBDEJobHeader.SkipWhenNoRecords = true;
  // Ties the lines to the job being printed by equal JOBNO. The lines query is limited by job
  // number alone, so this link is what leaves out lines of jobs that the other criteria reject.
  ppBDEJobDetailbyTypes.MasterDataPipeline = &ppBDEJobHeader;
  ppBDEJobDetailbyTypes.MasterFieldLinks = {{"JOBNO", "JOBNO"}};
  // The two fields are not columns of the table: the handler set below works them out for each
  // row. They are added here, before OK first opens the query, and the layout then uses them like
  // stored fields.
  QryJobDetailbyTypes.AddCalcField("ExtActCost", db::TFieldType::ftFloat);
  QryJobDetailbyTypes.AddCalcField("CostVar", db::TFieldType::ftFloat);
  QryJobDetailbyTypes.OnCalcFields = [this](db::TDataSet& q) { QryJobDetailbyTypesCalcFields(q); };
  ppDetJobCost.Name = "ppDetJobCost";
  ppDetJobCost.PassSetting = 1;
  ppDetJobCost.PrintSetup.PaperName = "Letter";
  ppDetJobCost.PrintSetup.Orientation = static_cast<int>(rpt::TppOrientation::poLandscape);
  BuildLayout();
}

TfrmJobCostRep::~TfrmJobCostRep() {
  // The shared pointer is cleared only if it still refers to this form, so destroying another
  // instance does not make the open one look closed.
  if (OpenJobCost() == this) OpenJobCost() = nullptr;
}

// Handlers are registered under names first, and the components then refer to them by those names.
// A name changed in one place must be changed in the other too, or the event finds no handler.
void TfrmJobCostRep::BuildLayout() {
  rpt::TppReport& r = ppDetJobCost;
  r.AddPipeline(&ppBDEJobHeader);
  r.AddPipeline(&ppBDEJobDetailbyTypes);
  r.Handlers.Register("ppDetJobCostBeforePrint", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppDetJobCostBeforePrint(); }));
  r.Handlers.Register("ppDetJobCostAfterPrint", rpt::TppNotifyEvent([](rpt::TppPersistent&) {}));
  r.Handlers.Register("ppDetJobCostPreviewFormCreate", rpt::TppNotifyEvent([this](rpt::TppPersistent&) {
                        if (ppDetJobCost.Preview()) ppDetJobCost.Preview()->WindowState = rpt::TppWindowState::wsMaximized;
                      }));
  r.Handlers.Register("ppMemo1Print", rpt::TppNotifyEvent([this](rpt::TppPersistent&) { ppMemo1Print(); }));
  // The function is captured by value because the registered event outlives this call, while the
  // lambda's parameter does not.
  auto calc = [&r](const char* name, std::function<double()> fn) {
    r.Handlers.Register(name, rpt::TppCalcEvent([fn](rpt::TppVariable&, base::Variant& value) { value = fn(); }));
  };
  calc("ppVariable8Calc", [this] { return LineQtyVariance(); });
  calc("ppVariable9Calc", [this] { return LineCostVariance(); });
  calc("ppVariable1Calc", [this] { return JobTotalVariance(); });
  r.SetEventName("BeforePrint", "ppDetJobCostBeforePrint");
  r.SetEventName("AfterPrint", "ppDetJobCostAfterPrint");
  r.SetDataPipeline(&ppBDEJobHeader);

  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 16000;
  Label(h, "ppLblTitle", "Detail Job Cost Report", 0, 0, 120).Font.Size = 14;
  PrintStamp(h, 180);

  const TJobLinesLayout layout = JobLinesSubReport(r, ppBDEJobHeader, ppBDEJobDetailbyTypes, 260);
  rpt::TppChildReport& lines = layout.Lines;
  rpt::TppGroup& job = layout.Job;
  rpt::TppBand& jh = job.HeaderBand();
  ColumnCaptions(jh, {{"ppLblTypes", "Item Type", 0, 20},         {"ppLblRef", "Ref ID / Description", 21, 50},
                  {"ppLblQty", "Order Qty", 72, 16},          {"ppLblActQty", "Actual Qty", 89, 16},
                  {"ppLblQtyVar", "Qty Variance", 106, 18},   {"ppLblUnitCost", "Order Cost", 125, 18},
                  {"ppLblActCost", "Actual Cost", 144, 18},   {"ppLblCostVar", "Cost Variance", 163, 18},
                  {"ppLblExtCost", "Total Order Cost", 182, 24}, {"ppLblExtAct", "Total Actual Cost", 207, 24},
                  {"ppLblTotVar", "Total Cost Variance", 232, 28}}, 8);
  // Starts a new group whenever STAGEID changes. This relies on the lines query sorting by stage
  // within the job; unsorted lines would repeat the same stage heading.
  rpt::TppGroup& stage = lines.AddGroup("ppGroupStage", "STAGEID");
  stage.HeaderBand().mmHeight = 5000;
  Label(stage.HeaderBand(), "ppLblStage", "Stage", 0, 0, 15);
  Put<rpt::TppLine>(stage.HeaderBand(), "ppLineStage", 0, 4, 260).mmHeight = 300;
  Field(stage.HeaderBand(), "ppSTAGEID", ppBDEJobDetailbyTypes, "STAGEID", 16, 0, 60);
  rpt::TppBand& ld = lines.DetailBand();
  ld.mmHeight = 10000;
  auto money = [&](rpt::TppBand& band, const char* name, const char* field, int left, int width) {
    Field(band, name, ppBDEJobDetailbyTypes, field, left, 0, width).DisplayFormat = kMoneyFormat;
  };
  auto percent = [](rpt::TppBand& band, const std::string& name, const std::string& handler, int left, int width) {
    HandlerVariable(band, name, handler, left, width, "0 %");
  };
  Field(ld, "ppTYPES", ppBDEJobDetailbyTypes, "TYPES", 0, 0, 20);
  Field(ld, "ppREFID", ppBDEJobDetailbyTypes, "REFID", 21, 0, 50);
  Field(ld, "ppDESCRIPT", ppBDEJobDetailbyTypes, "DESCRIPT", 21, 5, 120);
  Field(ld, "ppQTY", ppBDEJobDetailbyTypes, "QTY", 72, 0, 16);
  Field(ld, "ppACTQTY", ppBDEJobDetailbyTypes, "ACTQTY", 89, 0, 16);
  percent(ld, "ppVariable8", "ppVariable8Calc", 106, 18);
  money(ld, "ppUNITCOST", "UNITCOST", 125, 18);
  money(ld, "ppACTCOST", "ACTCOST", 144, 18);
  percent(ld, "ppVariable9", "ppVariable9Calc", 163, 18);
  money(ld, "ppEXTCOST", "EXTCOST", 182, 24);
  money(ld, "ppExtActCost", "ExtActCost", 207, 24);
  Field(ld, "ppCostVar", ppBDEJobDetailbyTypes, "CostVar", 232, 0, 28).DisplayFormat = "0 %";
  rpt::TppBand& jf = job.FooterBand();
  jf.mmHeight = 8000;
  // Adds a total that starts again with each job. The printed totals are counted by the report
  // itself, while the variance beside them comes from the sums gathered in btnOKClick.
  auto sum = [&](const char* name, const char* field, int left) {
    auto& c = Put<rpt::TppDBCalc>(jf, name, left, 1, 24);
    c.DataPipeline = &ppBDEJobDetailbyTypes;
    c.DataPipelineName = ppBDEJobDetailbyTypes.Name;
    c.DataField = field;
    c.ResetGroup = "ppGroupJob";
    c.DisplayFormat = kMoneyFormat;
  };
  sum("ppDBCalcExtCost", "EXTCOST", 182);
  sum("ppDBCalcExtAct", "ExtActCost", 207);
  percent(jf, "ppVariable1", "ppVariable1Calc", 232, 28);

  // The criteria stand in the page footer, under every page.
  rpt::TppBand& f = r.FooterBand();
  f.mmHeight = 30000;
  Label(f, "ppLblCriteria", "Selection Criteria", 0, 2, 60);
  auto& memo = Put<rpt::TppMemo>(f, "ppMemo1", 0, 8, 200);
  memo.mmHeight = 20000;
  // The memo is filled when it prints, since the criteria are not known until OK is clicked, long
  // after the layout is built.
  memo.SetEventName("OnPrint", "ppMemo1Print");
}

// Fills both boxes of each range from one sorted query, then presets the two ends of the job range
// to the given number, so that OK without further input reports that single job.
void TfrmJobCostRep::FormCreate(const std::string& jobNo) {
  const struct {
    ui::TComboBox *from, *to;
    const char* column;
    const char* table;
  } lists[] = {{ddcJobNO, ddcJobNO2, "JOBNO", "JOBS"},
               {ddcJobType, ddcJobType2, "JOBTYPE", "JOBTYPE"},
               {ddcCust, ddcCust2, "CUSTNAME", "CUST"},
               {ddcProject, ddcProject2, "PROJECTID", "PROJECTS"}};
  for (const auto& l : lists) {
    auto q = core::OpenRoutineQuery(std::string("select ") + l.column + " from " + l.table + "\norder by " + l.column);
    for (; !q->Eof(); q->Next())
      for (ui::TComboBox* c : {l.from, l.to}) c->Items().Add(q->Fields(0).AsString());
  }
  ddcJobNO->SetText(jobNo);
  ddcJobNO2->SetText(jobNo);
}

void TfrmJobCostRep::btnOKClick() {
  // The form stays open after a run, so without this the criteria of earlier runs would pile up in
  // the memo.
  CriteriaLines.clear();
  // Parameters are bound once the whole statement is written: each new line of SQL drops the bound values.
  struct TCrit {
    std::string column, param, caption, op, shown;
    base::Variant value;
  };
  auto text = [](ui::TComboBox* c) { return base::Trim(c->Text()); };
  // Builds and opens one query. A criterion with blank text is dropped; the first one kept starts
  // with WHERE and the rest with AND. Job ends 100 and 200 give JOBNO >= :JOBNO AND JOBNO <=
  // :JOBNO2. A criterion that carries a value is bound as a date, others as text. The pointers
  // kept in the list stay valid because the criteria outlive the call.
  auto run = [this](db::TQuery& q, const std::string& head, const std::vector<TCrit>& crits, const std::string& tail) {
    q.Close();
    std::string sql = head;
    std::vector<const TCrit*> used;
    for (const TCrit& c : crits) {
      if (base::Trim(c.shown).empty()) continue;
      sql += std::string(used.empty() ? " WHERE " : " AND ") + c.column + " " + c.op + " :" + c.param + " ";
      used.push_back(&c);
    }
    q.SQL = sql + tail;
    for (const TCrit* c : used) {
      if (c->value.IsNullOrEmpty())
        q.ParamByName(c->param).SetAsString(c->shown);
      else
        q.ParamByName(c->param).SetAsDateTime(c->value.AsDateTime());
      if (!c->caption.empty() && &q == &qryJobs) CriteriaLines.push_back(c->caption + ": " + c->shown);
    }
    q.Open();
  };
  // The sort order serves the report: by job for the link to the header, then by stage for the
  // stage groups.
  run(QryJobDetailbyTypes, "select * from jobdetl ",
      {{"JOBNO", "JOBNO", "", ">=", text(ddcJobNO), {}}, {"JOBNO", "JOBNO2", "", "<=", text(ddcJobNO2), {}}},
      "order by jobno,stageid,types");
  // Adds up planned and actual cost per job before printing, so the footer can show a variance of
  // totals, which is not the sum of the line variances. ExtActCost is calculated as each row is
  // visited.
  jobSums_.clear();
  for (QryJobDetailbyTypes.First(); !QryJobDetailbyTypes.Eof(); QryJobDetailbyTypes.Next()) {
    auto& s = jobSums_[QryJobDetailbyTypes.FieldByName("JOBNO").AsString()];
    s.first += Num(QryJobDetailbyTypes, "EXTCOST");
    s.second += Num(QryJobDetailbyTypes, "ExtActCost");
  }
  // The pass above leaves the query at its end, so it is rewound for the report.
  QryJobDetailbyTypes.First();
  // Gives the text for the memo and the date for the parameter. A null picker gives blank text,
  // which makes the run lambda skip the criterion.
  auto date = [](ui::TDateTimePicker* d) {
    return d->IsNull() ? std::make_pair(std::string(), base::Variant()) : std::make_pair(d->DisplayText(), base::Variant(d->Date()));
  };
  std::vector<TCrit> crits = {
      {"JOBNO", "JOBNO", "Job Number From", ">=", text(ddcJobNO), {}},
      {"JOBNO", "JOBNO2", "Job Number To", "<=", text(ddcJobNO2), {}},
      {"JOBTYPE", "JOBTYPE", "Job Type From", ">=", text(ddcJobType), {}},
      {"JOBTYPE", "JOBTYPE2", "Job Type To", "<=", text(ddcJobType2), {}},
      {"CUSTNAME", "CUSTNAME", "Customer From", ">=", text(ddcCust), {}},
      {"CUSTNAME", "CUSTNAME2", "Customer To", "<=", text(ddcCust2), {}},
      {"PROJNO", "PROJNO", "Project From", ">=", text(ddcProject), {}},
      {"PROJNO", "PROJNO2", "Project To", "<=", text(ddcProject2), {}},
      {"JOBSTATS", "JOBSTATS", "Job Status", "=", text(ddcStatus), {}}};
  const struct {
    const char* column;
    const char* param;
    const char* caption;
    const char* op;
    ui::TDateTimePicker* edit;
  } dates[] = {{"STARDATE", "STARDATE", "Start Date From", ">=", dddStart},
               {"STARDATE", "STARDATE2", "Start Date To", "<=", dddStart2},
               {"ENDDATE", "ENDDATE", "End Date From", ">=", dddEnd},
               {"ENDDATE", "ENDDATE2", "End Date To", "<=", dddEnd2},
               {"NEEDDATE", "NEEDDATE", "Required Date From", ">=", dddReq},
               {"NEEDDATE", "NEEDDATE2", "Required Date To", "<=", dddReq2}};
  for (const auto& d : dates) {
    auto [shown, value] = date(d.edit);
    crits.push_back({d.column, d.param, d.caption, d.op, shown, value});
  }
  run(qryJobs, "select * from jobs ", crits, "order by JOBNO");
  if (Design)
    coreui::DesignReport(ppDetJobCost, "");
  else
    coreui::PrintOwnReport(ppDetJobCost);
}

// With ACTCOST 12 and ACTQTY 5 the actual total is 60; against an EXTCOST of 50 the variance is
// 20. If either total is 0 the variance is set to 100 rather than the 0 that PercentVariance would
// return.
void TfrmJobCostRep::QryJobDetailbyTypesCalcFields(db::TDataSet& lines) {
  const double extAct = Num(lines, "ACTCOST") * Num(lines, "ACTQTY");
  const double extCost = Num(lines, "EXTCOST");
  lines.FieldByName("ExtActCost").SetAsFloat(extAct);
  lines.FieldByName("CostVar").SetAsFloat(extAct == 0 || extCost == 0 ? 100 : PercentVariance(extCost, extAct));
}

double TfrmJobCostRep::LineQtyVariance() {
  return PercentVariance(Num(QryJobDetailbyTypes, "QTY"), Num(QryJobDetailbyTypes, "ACTQTY"));
}

double TfrmJobCostRep::LineCostVariance() {
  return PercentVariance(Num(QryJobDetailbyTypes, "UNITCOST"), Num(QryJobDetailbyTypes, "ACTCOST"));
}

// Looks up the sums of the job on which the job query now stands, so it depends on the report
// moving that query along. Sums of 200 and 250 give 25. A job without lines, or with either sum 0,
// shows 100.
double TfrmJobCostRep::JobTotalVariance() {
  auto it = jobSums_.find(qryJobs.Active() && !qryJobs.IsEmpty() ? qryJobs.FieldByName("JOBNO").AsString() : "");
  if (it == jobSums_.end() || it->second.first == 0 || it->second.second == 0) return 100;
  return PercentVariance(it->second.first, it->second.second);
}

// Hides the stage caption, rule and value when the STAGES setting is off. The grouping itself
// stays, and a component that the layout lacks is passed over.
void TfrmJobCostRep::ppDetJobCostBeforePrint() {
  const bool stages = core::GetSetupBoolean("STAGES");
  for (const char* name : {"ppLblStage", "ppLineStage", "ppSTAGEID"})
    if (rpt::TppComponent* c = ppDetJobCost.FindComponent(name)) coreui::SafeReportComponentShowOrHide(c, stages);
}

void TfrmJobCostRep::ppMemo1Print() {
  if (auto* memo = dynamic_cast<rpt::TppMemo*>(ppDetJobCost.FindComponent("ppMemo1"))) memo->Lines = CriteriaLines;
}

void TfrmJobCostRep::FormClose() {
  qryJobs.Close();
  QryJobDetailbyTypes.Close();
}

// Keeps to one form at a time: if one is open it is brought forward and keeps its own job range
// and caption. Otherwise the call blocks in ShowModal until the form closes, then closes the
// queries.
void ShowJobCostReport(bool design, const std::string& jobNo, const std::string& titleWord) {
  JobCostArgs() = {design, jobNo, titleWord};
  if (TfrmJobCostRep* open = OpenJobCost()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  ui::TOwned<TfrmJobCostRep> form(ui::Create<TfrmJobCostRep>(nullptr));
  // Set before ShowModal, so that a call arriving while the form is up finds it. The destructor
  // clears it again.
  OpenJobCost() = form.get();
  form->Design = design;
  form->SetCaption("Job " + titleWord);
  form->FormCreate(jobNo);
  form->ShowModal();
  form->FormClose();
}

}  // namespace reports
