#include "areas/mrp/schedule/sub_wc_schedule.h"

#include <tuple>

#include "areas/mrp/schedule/schedule_reports.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace mrp {

using jobs::trAll;
using jobs::trOne;
using jobs::trSome;
using jobs::TTrxnRange;

namespace {

const char* const kOutsideWorkCentres =
    "select WORKCENTERNAME from WORKCENTER where ISOUTSIDE is not null and ISOUTSIDE = 'T' order by WORKCENTERNAME";

}  // namespace

TfrmSubWorkCenterSchedule::TfrmSubWorkCenterSchedule(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSubWorkCenterSchedule");
  SetCaption("Subcontractor Schedule");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 570, 400);
  KeyPreview = true;
  gbWorkCenter = std::make_unique<jobs::TModeRadios>(this, this, "gbWorkCenter", "Work Center ID", "rbWC",
                                                     std::vector<TTrxnRange>{trOne, trSome, trAll}, 8, 8, 270, 220);
  cbWorkCenter = ui::Create<ui::TComboBox>(this);
  cbWorkCenter->SetName("cbWorkCenter");
  cbWorkCenter->SetParent(gbWorkCenter->Box);
  cbWorkCenter->SetBounds(10, 40, 200, 22);
  WorkCenters = std::make_unique<jobs::TCheckListPart>(this, *gbWorkCenter, "cklWorkCenter", "rbWCInclude",
                                                       "rbWCExclude");
  gbWorkCenter->OnChange = [this](TTrxnRange mode) {
    cbWorkCenter->SetVisible(mode == trOne);
    WorkCenters->Panel->SetVisible(mode == trSome);
  };
  cbWorkCenter->OnDblClick = [this](ui::TComponent*) { cbWorkCenterDblClick(); };
  TJobStatusChoice statuses = MakeJobStatusChoice(this, this, "Job Status", 286, 8);
  gbJobStatus = std::move(statuses.Group);
  JobStatuses = std::move(statuses.List);
  const TJobDateSort sort = MakeJobDateSort(this, this, "Sort Option", 236);
  gbSort = sort.Box;
  rbJobStart = sort.ByStart;
  rbJobFinish = sort.ByFinish;
  std::tie(BitBtn1, BitBtn2) = jobs::MakePrintAndExit(this, this, 370, 300);
  BitBtn1->OnClick = [this](ui::TComponent*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](ui::TComponent*) { Close(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qrySchedule.Close();
    action = ui::TCloseAction::caFree;
  };
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == ui::vk::F9 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(*this);
      key = 0;
    }
  };
  const std::vector<std::string> outside = ColumnTexts(kOutsideWorkCentres);
  for (const std::string& name : outside) cbWorkCenter->Items().Add(name);
  WorkCenters->Fill(outside);
  for (const char* ticked : {"ORDERED", "RELEASED", "FINISHED", "INVOICED"})
    JobStatuses->List->SetChecked(JobStatuses->List->Items().IndexOf(ticked), true);
  gbWorkCenter->SetMode(trOne);
  gbJobStatus->SetMode(trSome);
  ppSubWorkCenterSchedule.Name = "ppSubWorkCenterSchedule";
  BuildLayout();
  coreui::FitFormHeightToCaption(this);
}

TfrmSubWorkCenterSchedule::~TfrmSubWorkCenterSchedule() { qrySchedule.Close(); }

TfrmSubWorkCenterSchedule* TfrmSubWorkCenterSchedule::Instance() {
  return FindInstance<TfrmSubWorkCenterSchedule>();
}

void TfrmSubWorkCenterSchedule::ShowSubcontractorSchedule() {
  if (TfrmSubWorkCenterSchedule* open = Instance()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  CreateSingleInstance<TfrmSubWorkCenterSchedule>()->Show();
}

void TfrmSubWorkCenterSchedule::cbWorkCenterDblClick() {
  const std::string chosen = coreui::ShowQueryLookup(
      "WORKCENTER", "WORKCENTERNAME,DESCRIPT", "", "Work center Name,Description", "WORKCENTERNAME",
      "WORKCENTERNAME", "Select a Work center Name", cbWorkCenter->Text(), "ISOUTSIDE is not null and ISOUTSIDE = 'T'",
      "WORKCENTERNAME", 0, "");
  if (!chosen.empty()) cbWorkCenter->SetText(chosen);
}

std::string TfrmSubWorkCenterSchedule::BuildQuery() {
  std::string sql =
      "select distinct C.WORKCENTERNAME, A.STARDATE, A.ENDDATE, A.JOBNO, A.JOBNAME, B.PONAME, C.STAGE, C.SATAUS, "
      "C.SUPPNAME, (select STAGE_QTY_REMAINING from SP_JOB_STAGE_QTY_REMAINING(C.REFNO)) REMQTY "
      "from jobs A, jobdetl B, Stage C, WORKCENTER D "
      "where A.jobno = B.jobno and A.jobno = C.jobno and B.STAGEID = C.STAGE and C.SATAUS <> 'Closed' and "
      "D.WORKCENTERNAME = C.WORKCENTERNAME and D.ISOUTSIDE is not null and D.ISOUTSIDE = 'T' and A.JOBSTATS <> "
      "'CLOSED' and A.JOBSTATS <> 'TEMPLATE'";
  const TTrxnRange wc = gbWorkCenter->Mode();
  if (wc == trOne)
    sql += " and C.WORKCENTERNAME = :ItemFrom";
  else if (wc == trSome)
    sql += " and C.WORKCENTERNAME in( " + WorkCenters->SqlList() + " )";
  sql += JobStatusCondition(*gbJobStatus, *JobStatuses);
  sql += " group by C.WORKCENTERNAME, A.STARDATE,A.ENDDATE,A.jobno, A.jobname, B.PONAME, C.Stage, C.SATAUS, "
         "C.SUPPNAME, C.REFNO";
  sql += rbJobFinish->Checked() ? " order by C.WORKCENTERNAME, A.ENDDATE " : " order by C.WORKCENTERNAME, A.STARDATE ";
  qrySchedule.Close();
  qrySchedule.SQL.SetText(sql);
  if (wc == trOne) qrySchedule.ParamByName("ItemFrom").SetAsString(base::Trim(cbWorkCenter->Text()));
  return sql;
}

void TfrmSubWorkCenterSchedule::BitBtn1Click() {
  BuildQuery();
  qrySchedule.Open();
  PrintSchedule(ppSubWorkCenterSchedule, this);
}

void TfrmSubWorkCenterSchedule::BuildLayout() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  rpt::TppReport& r = ppSubWorkCenterSchedule;
  PlaceScheduleHeader(r, plSchedule, "Subcontractor Schedule", 18);
  Label(r.HeaderBand(), "ppLblSelections", "Selections:", 0, 9, 30);
  rpt::TppGroup& group = r.AddGroup("ppGroupWorkCenter", "WORKCENTERNAME");
  group.DataPipelineName = plSchedule.Name;
  rpt::TppBand& gh = group.HeaderBand();
  gh.mmHeight = 13000;
  Label(gh, "ppLblWorkCenter", "Work Center ID:", 0, 1, 30);
  Field(gh, "ppWORKCENTERNAME", plSchedule, "WORKCENTERNAME", 32, 1, 60);
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  PlaceScheduleColumns(gh, 7, d, plSchedule,
                       {{"STARDATE", "Job Start", 0, 20, kScheduleDate},
                        {"ENDDATE", "Job Finish", 21, 20, kScheduleDate},
                        {"JOBNO", "Job No", 42, 18},
                        {"JOBNAME", "Job Name", 61, 56},
                        {"STAGE", "Seq-Stage", 118, 26},
                        {"SATAUS", "Seq-Status", 145, 22},
                        {"REMQTY", "Rem Qty", 168, 16, kScheduleQty},
                        {"SUPPNAME", "Supplier", 187, 56},
                        {"PONAME", "PO No", 244, 26}});
}

}  // namespace mrp
