#include "areas/analysis/operations/job_hours_dv.h"

#include "areas/reports/dataviews/job_dv_defs.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/base/strings.h"

namespace analysis {

using coreui::MakeChoiceGroup;
using coreui::MakeDVButtons;
using coreui::MakeValueGroup;
using coreui::RunDataView;
using coreui::TDVSessionList;

namespace {

const char* const kHoursType =
    "case coalesce(S.BACKFLUSH,'F') when 'T' then 'Standard' else 'Actual' end LABORHOURSTYPE";
const char* const kJobHoursOutput = "JOBDETL JD on (JD.JOBNO = LE.JOBNO and coalesce(JD.PRIMOUT,'F') = 'T') ";

std::string AndTerm(const std::string& condition) {
  return condition.empty() ? std::string() : "and " + condition + " ";
}

}  // namespace

TfrmJobProductionHoursDataView::TfrmJobProductionHoursDataView(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmJobProductionHoursDataView");
  SetCaption("Total Job Hours");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 940, 480);
  const auto click = [this] { RadioButtonClick(); };
  Buttons = MakeDVButtons(this, this, true, "btnView");
  // The job group of the shared layout is not one of this screen's: it stays hidden.
  TJobDVGroups groups =
      MakeJobDVGroups(this, this, "Transaction Date", "Primary Output ID", "Job Number", 8, 400, click);
  Date = groups.Date;
  Output = groups.Output;
  groups.Job.gb->SetVisible(false);
  WC = MakeValueGroup(this, this,
                      {"gbWC", "rbWCAll", "rbWCOne", "edtWCOne", "rbWCSome", "pnlWCSome", "chklstWC", "rbWCInclude",
                       "rbWCExclude"},
                      "Work Center", 416, 8, 400, click);
  ui::TGroupBox* gbRptType = nullptr;
  const auto types = MakeChoiceGroup(this, this, "gbRptType", "Report Type",
                                     {{"rbHeader", "Summary"}, {"rbDetail", "Detail"}}, 416, 204, 400,
                                     [this] { RadioButtonClick(); }, &gbRptType);
  rbHeader = types[0];
  rbDetail = types[1];
  gbRptType->SetHeight(76);
  chkInclSequence = shell::PlaceControl<ui::TCheckBox>(this, gbRptType, "chkInclSequence", 8, 46, 240, 20);
  chkInclSequence->SetCaption("Include Sequence column");
  auto* gbHours = shell::PlaceControl<ui::TGroupBox>(this, this, "gbLaborHoursType", 416, 288, 400, 48);
  gbHours->SetCaption("Labor Hours Type");
  chkStandard = shell::PlaceControl<ui::TCheckBox>(this, gbHours, "chkStandard", 8, 20, 120, 20);
  chkStandard->SetCaption("Standard");
  chkActual = shell::PlaceControl<ui::TCheckBox>(this, gbHours, "chkActual", 140, 20, 120, 20);
  chkActual->SetCaption("Actual");
  chkStandard->OnClick = [this](ui::TComponent*) { RadioButtonClick(); };
  chkActual->OnClick = [this](ui::TComponent*) { RadioButtonClick(); };
  Date.gb->OnEnter = [this](ui::TComponent*) { gbDateEnter(); };
  Date.gb->OnExit = [this](ui::TComponent*) { gbDateExit(); };
  Output.gb->OnEnter = [this](ui::TComponent*) { gbItemEnter(); };
  Output.gb->OnExit = [this](ui::TComponent*) { gbItemExit(); };
  Buttons.btnView->OnClick = [this](ui::TComponent*) { btnViewClick(); };
  Buttons.btnReset->OnClick = [this](ui::TComponent*) { btnResetClick(); };
  Buttons.btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  BindJobDVPick(Output, OutputList, true);
  BindJobDVPick(WC, WCList, true);
  ResetCriteria();
  LoadOutputList();
  LoadWorkCenterList();
  UpdateCriteriaVisibility();
}

void TfrmJobProductionHoursDataView::ShowJobProductionHoursDataView() {
  ui::TOwned<TfrmJobProductionHoursDataView> form(
      coreui::TVyxForm::CreateSingleInstance<TfrmJobProductionHoursDataView>());
  form->ShowModal();
}

void TfrmJobProductionHoursDataView::ResetCriteria() {
  rbDetail->SetChecked(true);
  chkInclSequence->SetChecked(true);
  Date.Reset();
  Output.Reset(false, false);
  WC.Reset(false, false);
  chkStandard->SetChecked(true);
  chkActual->SetChecked(true);
  UpdateCriteriaVisibility();
}

void TfrmJobProductionHoursDataView::UpdateCriteriaVisibility() {
  Date.UpdateVisibility();
  Output.gb->SetVisible(rbDetail->Checked());
  Output.UpdateVisibility();
  WC.UpdateVisibility();
  chkInclSequence->SetVisible(rbHeader->Checked());
}

void TfrmJobProductionHoursDataView::gbDateExit() {
  if (JobDVDateText(Date) == dateText_) return;
  LoadOutputList();
  LoadWorkCenterList();
}

void TfrmJobProductionHoursDataView::gbItemExit() {
  if (JobDVSelectionText(Output) != outputText_) LoadWorkCenterList();
}

std::string TfrmJobProductionHoursDataView::DateCondition() const {
  if (Date.rbAll->Checked()) return {};
  return "(LE.WORKDATE >= :WorkDateFrom and LE.WORKDATE < :WorkDateTo)";
}

void TfrmJobProductionHoursDataView::LoadOutputList() {
  if (!rbDetail->Checked()) {
    OutputList.Clear(Output);
    return;
  }
  const std::string where = DateCondition();
  base::TDateTime from, to;
  JobDVDateBounds(Date, from, to);
  TDVSessionList none;
  OutputList.Load(Output,
                  "select distinct coalesce(JD.REFID,'') PRIMOUTID, I.DESCRIPT from LABORENTRY LE left outer join " +
                      std::string(kJobHoursOutput) + "left outer join ITEM I on (I.ITEMCODE = JD.REFID) " +
                      (where.empty() ? std::string() : "where " + where + " ") + "order by JD.REFID",
                  where.empty() ? "" : "WorkDateFrom", "WorkDateTo", from, to, none);
}

void TfrmJobProductionHoursDataView::LoadWorkCenterList() {
  const bool detail = rbDetail->Checked();
  const std::string date = DateCondition();
  base::TDateTime from, to;
  JobDVDateBounds(Date, from, to);
  TDVSessionList sessions;
  std::string output;
  try {
    if (detail) output = JobDVCondition("JD.REFID", Output, sessions);
  } catch (...) {
    sessions.ClearTempRows();
    throw;
  }
  WCList.Load(WC,
              "select distinct coalesce(LE.WORKCENTERNAME,'') WORKCENTERNAME, coalesce(WC.DESCRIPT,'') DESCRIPT "
              "from LABORENTRY LE " +
                  (detail ? "left outer join " + std::string(kJobHoursOutput) : std::string()) +
                  "left outer join WORKCENTER WC on (WC.WORKCENTERNAME = LE.WORKCENTERNAME) "
                  "where coalesce(LE.WORKCENTERNAME,'') <> '' " +
                  AndTerm(date) + AndTerm(output) + "order by 1",
              date.empty() ? "" : "WorkDateFrom", "WorkDateTo", from, to, sessions);
}

bool TfrmJobProductionHoursDataView::ValidateCriteria() {
  if (!chkStandard->Checked() && !chkActual->Checked())
    return coreui::DVCritError("Please choose either Standard or Actual labor hours.");
  if (!CheckJobFinishDates(Date, "Transaction Date")) return false;
  if (rbDetail->Checked()) {
    // The output group's own order of checks: the empty list first, then the empty edit.
    if (!CheckJobDVGroup(Output, "Primary Output")) return false;
  }
  return CheckJobDVGroup(WC, "Work Center");
}

void TfrmJobProductionHoursDataView::btnViewClick() {
  if (!ValidateCriteria()) return;
  const bool summary = rbHeader->Checked();
  RunDataView(Sessions, nullptr, [this, summary] {
    if (summary)
      coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<reports::TTotalJobHoursSummaryDVDef>(),
                                                          [this](coreui::TDVSQL& sql) { BuildSummaryQuery(sql); });
    else
      coreui::TfrmDataViewGridScreen::ShowDataViewOfClass(coreui::DVDefKindOf<reports::TTotalJobHoursDetailDVDef>(),
                                                          [this](coreui::TDVSQL& sql) { BuildDetailQuery(sql); });
  });
}

void TfrmJobProductionHoursDataView::AddSharedWhere(coreui::TDVSQL& sql) {
  const std::string wc = JobDVCondition("LE.WORKCENTERNAME", WC, Sessions);
  if (!wc.empty()) sql.AddWhere(wc);
  const std::string date = DateCondition();
  if (!date.empty()) sql.AddWhere(date);
  // Both types ticked: no condition at all.
  if (chkStandard->Checked() && !chkActual->Checked()) sql.AddWhere("coalesce(S.BACKFLUSH,'F') = 'T' ");
  if (chkActual->Checked() && !chkStandard->Checked()) sql.AddWhere("coalesce(S.BACKFLUSH,'F') = 'F' ");
}

void TfrmJobProductionHoursDataView::BindDates(coreui::TDVSQL& sql) const {
  if (Date.rbAll->Checked()) return;
  base::TDateTime from, to;
  JobDVDateBounds(Date, from, to);
  sql.ParamByName("WorkDateFrom").SetAsDateTime(from);
  sql.ParamByName("WorkDateTo").SetAsDateTime(to);
}

void TfrmJobProductionHoursDataView::BuildSummaryQuery(coreui::TDVSQL& sql) {
  const bool sequence = chkInclSequence->Checked();
  for (const char* c : {"LE.WORKDATE", sequence ? "LE.STAGE" : "cast('' as varchar(10)) STAGE", "LE.WORKCENTERNAME",
                        "S.MACHINESID", "coalesce(S.PROCESS_ID,'') PROCESS_ID",
                        "coalesce(sum(LE.LABORHOUR),0) LABORHOUR", "coalesce(sum(LE.LSETUPHOUR),0) LSETUPHOUR",
                        kHoursType})
    sql.AddColumn(c);
  sql.AddFrom("LABORENTRY LE");
  sql.AddJoin("STAGE S", "(S.REFNO = LE.REFNO)", "LEFT OUTER JOIN");
  AddSharedWhere(sql);
  sql.AddOrderBy("LE.WORKDATE");
  sql.AddGroupBy("LE.WORKDATE");
  if (sequence) sql.AddGroupBy("LE.STAGE");
  for (const char* g : {"LE.WORKCENTERNAME", "S.MACHINESID", "S.PROCESS_ID", "S.BACKFLUSH"}) sql.AddGroupBy(g);
  BindDates(sql);
}

void TfrmJobProductionHoursDataView::BuildDetailQuery(coreui::TDVSQL& sql) {
  for (const char* c :
       {"LE.WORKDATE", "LE.JOBNO", "LE.STAGE", "LE.WORKCENTERNAME", "S.MACHINESID",
        "coalesce(S.PROCESS_ID,'') PROCESS_ID", "coalesce(LE.LABORHOUR,0) LABORHOUR",
        "coalesce(LE.LSETUPHOUR,0) LSETUPHOUR", kHoursType, "coalesce(JD.REFID,'') PRIMOUTID",
        "coalesce(JD.BOMMETHOD,'') REVISION", "coalesce(JD.DESCRIPT,'') JDDESCRIPT",
        "coalesce(I.ITEMCODE,'') || ' - ' || coalesce(I.DESCRIPT,'') ITEMID_DESC", "coalesce(LE.COMPQTY,0) COMPQTY",
        "coalesce(LE.SCRAPQTY,0) SCRAPQTY", "coalesce(LE.EMPNO,0) EMPNO", "coalesce(E.FIRSTNAME,'') FIRSTNAME",
        "coalesce(E.LASTNAME,'') LASTNAME",
        "case coalesce(LE.EMPNO,0) when 0 then '' else LE.EMPNO || ' - ' || coalesce(E.LASTNAME,'') || ', ' || "
        "coalesce(E.FIRSTNAME,'') end WORKER",
        "JD.UNIT UOM"})
    sql.AddColumn(c);
  sql.AddFrom("LABORENTRY LE");
  sql.AddJoin("JOBDETL JD", "(JD.JOBNO = LE.JOBNO and coalesce(JD.PRIMOUT,'F') = 'T')", "LEFT OUTER JOIN");
  sql.AddJoin("ITEM I", "(I.ITEMCODE = JD.REFID)", "LEFT OUTER JOIN");
  sql.AddJoin("EMPLOYEES E", "(E.EMPLOYEENO = coalesce(LE.EMPNO,0))", "LEFT OUTER JOIN");
  sql.AddJoin("STAGE S", "(S.REFNO = LE.REFNO)", "LEFT OUTER JOIN");
  const std::string output = JobDVCondition("JD.REFID", Output, Sessions);
  if (!output.empty()) sql.AddWhere(output);
  AddSharedWhere(sql);
  sql.AddOrderBy("LE.WORKDATE");
  sql.AddOrderBy("LE.JOBNO");
  BindDates(sql);
}

}  // namespace analysis
