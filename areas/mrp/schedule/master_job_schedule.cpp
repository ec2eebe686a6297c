/*
 * Prints make jobs by date, number or item, either as a job list or as a list of the jobs' primary
 * outputs. One screen serves both: SetMode switches the caption, the item controls and the size,
 * and resets the choices. The print button checks the choices, has BuildQuery write the statement
 * into the query of the current mode, opens it and runs the matching report. Both reports are laid
 * out once in the constructor, and as their pages start they fetch the texts of the selections
 * from the screen. The lookup criteria at the top limit the job-number search to new and released
 * jobs.
 */
#include "areas/mrp/schedule/master_job_schedule.h"

#include <tuple>

#include "areas/mrp/schedule/schedule_reports.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/lookup_conditions.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

using jobs::trAll;
using jobs::trOne;
using jobs::trSome;
using jobs::TTrxnRange;

namespace {

// The customer of the sales order a job is pegged to; null for a job pegged to nothing or to another kind of
// document (a quote).
const char* const kPeggedCustomer =
    "(select J2.CUSTNAME from JOBS J2 join JOBTYPE T2 on T2.JOBTYPE = J2.JOBTYPE where J2.JOBNO = J1.PEGGEDTO and "
    "T2.CLASSGROUP = 'Sales Orders' and J1.PEGGEDTO is not null and J1.PEGGEDTO <> '')";

}  // namespace

// ---- The job-number lookup

void TJobnoMJSCrit::ClearSearchTexts() { coreui::TJobLookCrit::ClearSearchTexts(); }

// Blank text adds no condition, leaving the status test of AddWhere alone. SqlStr turns the text
// into an SQL literal, as it goes straight into the statement.
void TJobnoMJSCrit::AddContainsWhere() {
  if (base::Trim(ContainsText).empty()) return;
  const std::string text = core::SqlStr(GetContainsText());
  Builder().AddWhere("(J.JOBNO CONTAINING " + text + " OR J.JOBNAME CONTAINING " + text + ")");
}

// Starts from an empty where so that conditions of an earlier search don't pile up. The status
// test holds in both modes; outside the contains mode the typed key must begin the job number.
void TJobnoMJSCrit::AddWhere() {
  Builder().SetWhereText({});
  Builder().AddWhere("((J.JOBSTATS = 'NEW') or (J.JOBSTATS = 'RELEASED'))");
  if (Mode == smContains)
    AddContainsWhere();
  else
    Builder().AddWhere(coreui::BeginsWithCondition("J.JOBNO", GetKeyText(), false));
}

// Counts the jobs with exactly this number, testing no status. The distinct keeps a job at one
// even if a join of AddFrom repeats its row.
void TJobnoMJSCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(distinct J.JOBNO)");
  AddFrom();
  b.AddWhere("J.JOBNO = " + core::SqlStr(NormaliseCase(key)));
  sql = b.GetSQL();
}

// ---- The screen

TfrmMasterJobSchedule::TfrmMasterJobSchedule(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmMasterJobSchedule");
  SetCaption("Master Job Schedule");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 570, 537);
  gbJobNo = std::make_unique<jobs::TModeRadios>(this, this, "gbJobNo", " Job No ", "rbJob",
                                                std::vector<TTrxnRange>{trOne, trSome, trAll}, 8, 8, 260, 100);
  JobEdits = std::make_unique<jobs::TRangeEdits>(this, *gbJobNo, "edtJobFrom", "edtJobThru");
  // All three range groups work alike: the mode decides which edits are shown, and BuildQuery
  // reads the same mode to decide which of them count.
  gbJobNo->OnChange = [this](TTrxnRange mode) { JobEdits->Show(mode); };
  gbCustomer = std::make_unique<jobs::TModeRadios>(this, this, "gbCustomer", " Customer ", "rbCust",
                                                   std::vector<TTrxnRange>{trOne, trSome, trAll}, 8, 116, 260, 100);
  CustEdits = std::make_unique<jobs::TRangeEdits>(this, *gbCustomer, "edtCustFrom", "edtCustThru");
  gbCustomer->OnChange = [this](TTrxnRange mode) { CustEdits->Show(mode); };
  for (jobs::TModeRadios* g : {gbJobNo.get(), gbCustomer.get()}) g->Radio[trAll]->SetCaption("ALL");
  gbItem = std::make_unique<jobs::TModeRadios>(this, this, "gbItem", " Item ID ", "rbItem",
                                               std::vector<TTrxnRange>{trOne, trSome, trAll}, 8, 224, 260, 100);
  ItemEdits = std::make_unique<jobs::TRangeEdits>(this, *gbItem, "edtItemFrom", "edtItemThru");
  gbItem->OnChange = [this](TTrxnRange mode) { ItemEdits->Show(mode); };
  // No One mode here: a single type is picked by ticking it in the list, which shows only for
  // Some.
  gbJobType = std::make_unique<jobs::TModeRadios>(this, this, "gbJobType", " Job Type ", "rbJobType",
                                                  std::vector<TTrxnRange>{trSome, trAll}, 276, 8, 280, 200);
  JobTypes = std::make_unique<jobs::TCheckListPart>(this, *gbJobType, "cklJobType", "rbJobTypeInclude",
                                                    "rbJobTypeExclude");
  gbJobType->OnChange = [this](TTrxnRange mode) { JobTypes->Panel->SetVisible(mode == trSome); };

  gbJobStatus = SelectionGroup(this, this, "gbJobStatus", " Job Status ", 276, 216, 280, 50);
  chkReleased = GroupCheck(this, gbJobStatus, "chkReleased", "Released", 12, 20, 100);
  chkNew = GroupCheck(this, gbJobStatus, "chkNew", "New", 130, 20, 100);
  gbSort = SelectionGroup(this, this, "gbSort", " Sort Option ", 276, 274, 280, 150);
  // The lambda moves top on by 24 per call, giving 20, 44, 68, 92 and 116. By Item ID comes last,
  // so hiding it in the master mode leaves no gap.
  int top = 20;
  auto radio = [&](const char* name, const char* caption) {
    ui::TRadioButton* rb = GroupRadio(this, gbSort, name, caption, 12, top, 200);
    top += 24;
    return rb;
  };
  rbStartDate = radio("rbStartDate", "By Start Date");
  rbFinishDate = radio("rbFinishDate", "By Finish Date");
  rbRequiredDate = radio("rbRequiredDate", "By Required Date");
  rbJobNo = radio("rbJobNo", "By Job No");
  rbItemId = radio("rbItemId", "By Item ID");

  std::tie(BitBtn1, BitBtn2) = jobs::MakePrintAndExit(this, this, 370, 440);
  BitBtn1->OnClick = [this](ui::TComponent*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](ui::TComponent*) { Close(); };
  // Closing frees the form, so the next ShowMasterJobSchedule builds a new one.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };

  auto bind = [](coreui::TFrmPopDrpSQLLookup* lookup, ui::TCustomEdit* edit) {
    lookup->BindEdit(edit);
    lookup->SetDropDownOnNoMatch(true);
  };
  // From and Thru each have a lookup of their own, as each is bound to one edit. The form owns
  // them all.
  JobFromLookup = ui::Create<TfrmPopDrpJobnoMJSLook>(this);
  JobThruLookup = ui::Create<TfrmPopDrpJobnoMJSLook>(this);
  CustFromLookup = ui::Create<coreui::TFrmPopDrpCustLook>(this);
  CustThruLookup = ui::Create<coreui::TFrmPopDrpCustLook>(this);
  ItemFromLookup = ui::Create<coreui::TFrmPopDrpItemMLookup>(this);
  ItemThruLookup = ui::Create<coreui::TFrmPopDrpItemMLookup>(this);
  bind(JobFromLookup, JobEdits->From);
  bind(JobThruLookup, JobEdits->Thru);
  bind(CustFromLookup, CustEdits->From);
  bind(CustThruLookup, CustEdits->Thru);
  bind(ItemFromLookup, ItemEdits->From);
  bind(ItemThruLookup, ItemEdits->Thru);

  // The names must be set before BuildLayout, which derives the name of each report's start-page
  // handler from them.
  ppMasterJobSchedule.Name = "ppMasterJobSchedule";
  ppJobOutputSchedule.Name = "ppJobOutputSchedule";
  BuildLayout(ppMasterJobSchedule, plMasterJob, false);
  BuildLayout(ppJobOutputSchedule, plJobOutputs, true);
  coreui::FitFormHeightToCaption(this);
  // Comes last because SetMode moves the buttons and resets every filter, so all of those controls
  // must exist by then.
  SetMode(mdMasterJobs);
}

// A print leaves its query open, so either may still be open here.
TfrmMasterJobSchedule::~TfrmMasterJobSchedule() {
  qryMasterJob.Close();
  qryJobOutputs.Close();
}

TfrmMasterJobSchedule* TfrmMasterJobSchedule::Instance() { return FindInstance<TfrmMasterJobSchedule>(); }

// An open screen is reused even if it is in the other mode. Calling this with mdJobOutputs while
// the master schedule is up turns that same window into the outputs one and clears what was
// chosen.
void TfrmMasterJobSchedule::ShowMasterJobSchedule(int mode) {
  TfrmMasterJobSchedule* form = Instance();
  if (form)
    coreui::RestoreAndBringToFront(form);
  else
    form = CreateSingleInstance<TfrmMasterJobSchedule>();
  form->SetMode(mode);
  form->Show();
}

// Anything other than mdJobOutputs counts as mdMasterJobs, so mode_ holds only these two values.
void TfrmMasterJobSchedule::SetMode(int mode) {
  mode_ = mode == mdJobOutputs ? mdJobOutputs : mdMasterJobs;
  const bool outputs = mode_ == mdJobOutputs;
  SetCaption(outputs ? "Job Outputs Schedule" : "Master Job Schedule");
  SetHeight(outputs ? 626 : 537);
  gbItem->Box->SetVisible(outputs);
  rbItemId->SetVisible(outputs);
  // Read after SetHeight, since the buttons keep 40 above the bottom of the client area and the
  // two modes differ in height.
  BitBtn1->SetTop(ClientHeight() - 40);
  BitBtn2->SetTop(ClientHeight() - 40);
  ResetFilters();
}

// Returns to everything selected, both statuses ticked and start-date order. The item group is
// reset even while hidden, so no item text from an earlier outputs session survives a change of
// mode.
void TfrmMasterJobSchedule::ResetFilters() {
  core::FillMakeJobTypeList("jobtype", "jobtype", JobTypes->List->Items());
  JobTypes->rbInclude->SetChecked(true);
  for (jobs::TModeRadios* g : {gbJobNo.get(), gbCustomer.get(), gbItem.get(), gbJobType.get()}) g->SetMode(trAll);
  for (jobs::TRangeEdits* e : {JobEdits.get(), CustEdits.get(), ItemEdits.get()}) {
    e->From->SetText("");
    e->Thru->SetText("");
  }
  rbStartDate->SetChecked(true);
  chkReleased->SetChecked(true);
  chkNew->SetChecked(true);
}

// Writes the statement for the current mode into q, binds its values and leaves it closed for the
// caller to open. At least one status box must be ticked, which BitBtn1Click checks first.
std::string TfrmMasterJobSchedule::BuildQuery(db::TQuery& q) {
  const bool outputs = mode_ == mdJobOutputs;
  std::string sql =
      "select J1.JOBNO, J1.JOBNAME, J1.JOBSTATS, J1.STARDATE, J1.ENDDATE, J1.NEEDDATE, " + std::string(kPeggedCustomer) +
      " CUSTNAME";
  // A null quantity counts as 0: QTY 10 with ACTQTY 4 leaves 6, and with a null ACTQTY it leaves
  // 10.
  if (outputs)
    sql += ", JD.REFID, JD.DESCRIPT, JD.QTY, JD.ACTQTY, coalesce(JD.QTY,0) - coalesce(JD.ACTQTY,0) REMQTY";
  sql += " from JOBS J1 join JOBTYPE T1 on T1.JOBTYPE = J1.JOBTYPE";
  // An inner join, so the rows are outputs, not jobs: a job with two primary outputs prints twice
  // and one with none not at all.
  if (outputs) sql += " join JOBDETL JD on JD.JOBNO = J1.JOBNO and JD.INOUT = 'Output' and JD.PRIMOUT = 'T'";
  sql += " where T1.CLASSGROUP = 'Make Jobs'";
  // Values are gathered along with the conditions that name them and bound at the end, so a
  // parameter is set only if the text holds it.
  std::vector<std::pair<std::string, base::Variant>> params;
  const TTrxnRange jobs = gbJobNo->Mode(), custs = gbCustomer->Mode(), items = gbItem->Mode();
  // Both ends of the range are included; All adds neither condition nor parameter.
  if (jobs == trSome) {
    sql += " and J1.JOBNO >= :JOBFROM and J1.JOBNO <= :JOBTHRU";
    params = {{"JOBFROM", JobEdits->FromText()}, {"JOBTHRU", JobEdits->ThruText()}};
  } else if (jobs == trOne) {
    sql += " and J1.JOBNO = :JOBFROM";
    params = {{"JOBFROM", JobEdits->FromText()}};
  }
  // The last branch takes New for granted when Released is unticked, relying on the caller to have
  // refused the case of neither.
  if (chkNew->Checked() && chkReleased->Checked())
    sql += " and (J1.JOBSTATS = 'NEW' or J1.JOBSTATS = 'RELEASED')";
  else
    sql += chkReleased->Checked() ? " and J1.JOBSTATS = 'RELEASED'" : " and J1.JOBSTATS = 'NEW'";
  if (gbJobType->Mode() == trSome) sql += " and J1.JOBTYPE in ( " + JobTypes->SqlList() + " )";
  // The subquery is repeated because a where clause can't use the CUSTNAME alias of the select.
  // For a job not pegged to a sales order it yields null, which fails these comparisons, so such
  // jobs print only under All, with a blank customer.
  if (custs == trSome) {
    sql += std::string(" and ") + kPeggedCustomer + " >= :CUST_FROM and " + kPeggedCustomer + " <= :CUST_THRU";
    params.push_back({"CUST_FROM", CustEdits->FromText()});
    params.push_back({"CUST_THRU", CustEdits->ThruText()});
  } else if (custs == trOne) {
    sql += std::string(" and ") + kPeggedCustomer + " = :CUST_FROM";
    params.push_back({"CUST_FROM", CustEdits->FromText()});
  }
  // The item conditions need the JD join, so they are tied to the outputs mode as well as to the
  // item choice.
  if (outputs && items == trSome) {
    sql += " and JD.REFID >= :ITEMFROM and JD.REFID <= :ITEMTHRU";
    params.push_back({"ITEMFROM", ItemEdits->FromText()});
    params.push_back({"ITEMTHRU", ItemEdits->ThruText()});
  } else if (outputs && items == trOne) {
    sql += " and JD.REFID = :ITEMFROM";
    params.push_back({"ITEMFROM", ItemEdits->FromText()});
  }
  // Start date is also the fallback, and By Item ID counts only with outputs, where JD is joined.
  if (rbFinishDate->Checked())
    sql += " order by J1.ENDDATE";
  else if (rbRequiredDate->Checked())
    sql += " order by J1.NEEDDATE";
  else if (rbJobNo->Checked())
    sql += " order by J1.jobno";
  else if (outputs && rbItemId->Checked())
    sql += " order by JD.REFID";
  else
    sql += " order by J1.STARDATE";
  // The order matters: close the old result, replace the text, then bind, as the parameters belong
  // to the new text.
  q.Close();
  q.SQL.SetText(sql);
  for (const auto& [name, value] : params) q.ParamByName(name).Value = value;
  return sql;
}

// Shows the first problem found and returns false without touching the query or the report. One
// needs the From text, while Some needs both ends.
bool TfrmMasterJobSchedule::BitBtn1Click() {
  auto refuse = [](const char* message) {
    ui::MessageDlg(message, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  };
  if (!chkNew->Checked() && !chkReleased->Checked()) return refuse("Please choose a job status");
  if (gbCustomer->Mode() == trOne && CustEdits->FromText().empty()) return refuse("Need a customer Name");
  if (gbCustomer->Mode() == trSome && (CustEdits->FromText().empty() || CustEdits->ThruText().empty()))
    return refuse("Need customer Name");
  if (gbJobNo->Mode() == trOne && JobEdits->FromText().empty()) return refuse("Need a job number");
  if (gbJobNo->Mode() == trSome && (JobEdits->FromText().empty() || JobEdits->ThruText().empty()))
    return refuse("Need job number");
  // The item texts are checked only for outputs, the one mode that shows and uses them.
  if (mode_ == mdJobOutputs && ((gbItem->Mode() == trOne && ItemEdits->FromText().empty()) ||
                                (gbItem->Mode() == trSome && (ItemEdits->FromText().empty() ||
                                                              ItemEdits->ThruText().empty()))))
    return refuse("Need an Item ID");
  // Query and report are picked by the same mode and must stay paired. The query is left open
  // after the print, until the next BuildQuery on it or the destructor closes it.
  db::TQuery& q = mode_ == mdJobOutputs ? qryJobOutputs : qryMasterJob;
  BuildQuery(q);
  q.Open();
  PrintSchedule(mode_ == mdJobOutputs ? ppJobOutputSchedule : ppMasterJobSchedule, this);
  return true;
}

// Called as a page of the report starts, so the labels show the choices on screen at that time. It
// tells the two reports apart by address rather than by mode_.
void TfrmMasterJobSchedule::SetSelectionTexts(rpt::TppReport& r) {
  const bool outputs = &r == &ppJobOutputSchedule;
  struct TSelection {
    const char* key;  // the labels ppLbl<key>Sel, pp<key>FromSel, ppLbl<key>ThruSel and pp<key>ThruSel
    TTrxnRange mode;
    const jobs::TRangeEdits* edits;
    const char *oneCaption, *allText, *thruCaption;
  };
  const TSelection selections[] = {
      {"Job", gbJobNo->Mode(), JobEdits.get(), "Job No:", "All Jobs", "To"},
      {"Cust", gbCustomer->Mode(), CustEdits.get(), "Customer:", outputs ? "All Customers" : "All Customer",
       outputs ? "To" : "To:"},
      {"Item", gbItem->Mode(), ItemEdits.get(), "Item ID:", "All Items", "To:"}};
  // A job range reads "From: 100 To 200", a single job "Job No: 100" and all of them "Job No: All
  // Jobs". The thru labels get their text in any case and are merely hidden unless the mode is
  // Some. The names are put together from the key and must match those BuildLayout creates.
  for (const TSelection& s : selections) {
    const std::string key = s.key;
    SetReportLabel(r, "ppLbl" + key + "Sel", s.mode == trSome ? "From:" : s.oneCaption);
    SetReportLabel(r, "pp" + key + "FromSel", s.mode == trAll ? s.allText : s.edits->FromText());
    SetReportLabel(r, "ppLbl" + key + "ThruSel", s.thruCaption);
    SetReportLabel(r, "pp" + key + "ThruSel", s.edits->ThruText());
    ShowReportComponent(r, "ppLbl" + key + "ThruSel", s.mode == trSome);
    ShowReportComponent(r, "pp" + key + "ThruSel", s.mode == trSome);
  }
}

// Lays out one report, with columns by the outputs flag and not by mode_, because the constructor
// calls it for both before any mode is set.
void TfrmMasterJobSchedule::BuildLayout(rpt::TppReport& r, rpt::TppDBPipeline& pipe, bool outputs) {
  using coreui::layout::Label;
  PlaceScheduleHeader(r, pipe, outputs ? "Job Outputs Schedule" : "Master Job Schedule", 24);
  std::vector<TScheduleColumn> columns;
  if (outputs)
    columns = {{"REFID", "Item ID", 0, 28},          {"JOBNO", "Job No", 29, 18},
               {"DESCRIPT", "Description", 48, 50},   {"JOBSTATS", "Status", 99, 18},
               {"STARDATE", "Start Date", 118, 20, kScheduleDate},   {"ENDDATE", "Finish Date", 139, 20, kScheduleDate},
               {"NEEDDATE", "Required Date", 160, 22, kScheduleDate}, {"CUSTNAME", "Customer", 183, 40},
               {"QTY", "Req Qty", 224, 16, kScheduleQty}, {"ACTQTY", "Act Qty", 241, 16, kScheduleQty},
               {"REMQTY", "Rem Qty", 258, 16, kScheduleQty}};
  else
    columns = {{"JOBNO", "Job No", 0, 22},          {"JOBNAME", "Description", 23, 70},
               {"JOBSTATS", "Status", 94, 20},       {"STARDATE", "Start Date", 115, 24, kScheduleDate},
               {"ENDDATE", "Finish Date", 140, 24, kScheduleDate},  {"NEEDDATE", "Required Date", 165, 26, kScheduleDate},
               {"CUSTNAME", "Customer", 192, 70}};
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  PlaceScheduleColumns(r.HeaderBand(), 18, d, pipe, columns);
  // The selections go into the summary band and so print once, after the last job. The outputs
  // band is 6 mm taller to hold the third line, Item.
  rpt::TppSummaryBand& s = r.SummaryBand();
  s.mmHeight = outputs ? 26000 : 20000;
  Label(s, "ppLblSelections", "Selections:", 0, 2, 30);
  int top = 8;
  // The lines stand at 8, 13 and 18. The labels start empty and are filled by SetSelectionTexts;
  // the master report stops before Item.
  for (const char* key : {"Job", "Cust", "Item"}) {
    if (std::string(key) == "Item" && !outputs) break;
    const std::string k = key;
    Label(s, "ppLbl" + k + "Sel", "", 4, top, 24);
    Label(s, "pp" + k + "FromSel", "", 30, top, 60);
    Label(s, "ppLbl" + k + "ThruSel", "", 94, top, 12);
    Label(s, "pp" + k + "ThruSel", "", 108, top, 60);
    top += 5;
  }
  // The handler is registered under a name made from the report's own, and the event refers to it
  // by that name. The lambda keeps a reference to r, so the report must stay where it is for as
  // long as it can print.
  const std::string handler = r.Name + "StartPage";
  r.Handlers.Register(handler, rpt::TppNotifyEvent([this, &r](rpt::TppPersistent&) { SetSelectionTexts(r); }));
  r.SetEventName("OnStartPage", handler);
}

}  // namespace mrp
