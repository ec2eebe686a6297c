/*
 * Prints the open routing sequences queued at each machine or work centre, with a running total of
 * the remaining hours. The base screen does the work, and the work-centre screen overrides the
 * texts, the lookup, the key list and the SQL fragments. A print turns the choices on screen into
 * a query, copies its rows into mdSchedule, sums the hours there and runs the report over that
 * copy. The rows must come ordered by key, since both the running total and the report group start
 * anew when KEY_ID changes.
 */
#include "areas/mrp/schedule/machine_schedule.h"

#include <tuple>
#include <utility>

#include "areas/mrp/schedule/schedule_reports.h"
#include "core/ui/lookups/work_centre_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"

namespace mrp {

using jobs::trAll;
using jobs::trOne;
using jobs::trSome;
using jobs::TTrxnRange;

TfrmMachineSchedule::TfrmMachineSchedule(ui::TComponent* owner, const std::string& name) : coreui::TVyxForm(owner) {
  SetName(name);
  SetCaption("Machine Schedule");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 570, 470);
  gbKey = std::make_unique<jobs::TModeRadios>(this, this, "gbKey", " Machine ID ", "rbKey",
                                              std::vector<TTrxnRange>{trOne, trSome, trAll}, 8, 8, 270, 220);
  KeyEdit = std::make_unique<jobs::TRangeEdits>(this, *gbKey, "edtKey", "edtKeyThru");
  KeyList = std::make_unique<jobs::TCheckListPart>(this, *gbKey, "cklKey", "rbKeyInclude", "rbKeyExclude");
  // Some is answered by the check list here, not by a from-thru range, so KeyEdit is only ever
  // told One or All.
  gbKey->OnChange = [this](TTrxnRange mode) {
    KeyEdit->Show(mode == trOne ? trOne : trAll);
    KeyList->Panel->SetVisible(mode == trSome);
  };
  // The group and its list are moved into the members because BuildQuery reads them long after
  // this local has gone.
  TJobStatusChoice statuses = MakeJobStatusChoice(this, this, " Job Status ", 286, 8);
  gbJobStatus = std::move(statuses.Group);
  JobStatuses = std::move(statuses.List);
  gbSeqStatus = SelectionGroup(this, this, "gbSeqStatus", " Sequence Status ", 8, 236, 548, 50);
  int left = 12;
  // The boxes stand at 12, 116, 220, 324 and 428. New starts unticked, so a first print leaves out
  // the sequences with that status.
  for (auto [box, boxName, caption, on] :
       {std::tuple{&chkOpen, "chkOpen", "Open", true}, std::tuple{&chkStarted, "chkStarted", "Started", true},
        std::tuple{&chkNext, "chkNext", "Next", true}, std::tuple{&chkReady, "chkReady", "Ready", true},
        std::tuple{&chkNew, "chkNew", "New", false}}) {
    *box = GroupCheck(this, gbSeqStatus, boxName, caption, left, 20, 90);
    (*box)->SetChecked(on);
    left += 104;
  }
  const TJobDateSort sort = MakeJobDateSort(this, this, " Sort Option ", 294);
  gbSort = sort.Box;
  rbJobStart = sort.ByStart;
  rbJobFinish = sort.ByFinish;
  std::tie(BitBtn1, BitBtn2) = jobs::MakePrintAndExit(this, this, 370, 360);
  BitBtn1->OnClick = [this](ui::TComponent*) { BitBtn1Click(); };
  BitBtn2->OnClick = [this](ui::TComponent*) { Close(); };
  // caNone leaves the freeing to ReleaseInstance, so the close itself does nothing more to the
  // form.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    qrySchedule.Close();
    action = ui::TCloseAction::caNone;
    ReleaseInstance();
  };
  gbKey->SetMode(trAll);
  gbJobStatus->SetMode(trAll);
  ppMachineSchedule.Name = "ppMachineSchedule";
  BuildLayout();
}

// Covers a screen that is destroyed without passing through OnClose.
TfrmMachineSchedule::~TfrmMachineSchedule() { qrySchedule.Close(); }

// Kept out of the constructor because a virtual call made there would run the base version, and a
// work-centre screen would be set up as a machine one.
void TfrmMachineSchedule::Initialise() {
  SetUpScheduleKind();
  LoadKeyList();
}

// Each class looks up its own instance, so an open machine screen is not taken for the work-centre
// one.
TfrmMachineSchedule* TfrmMachineSchedule::Instance() { return FindInstance<TfrmMachineSchedule>(); }
void TfrmMachineSchedule::ShowSchedule() { ShowScheduleOf<TfrmMachineSchedule>(); }
TfrmWCSchedule* TfrmWCSchedule::Instance() { return FindInstance<TfrmWCSchedule>(); }
void TfrmWCSchedule::ShowSchedule() { ShowScheduleOf<TfrmWCSchedule>(); }

void TfrmMachineSchedule::ReleaseInstance() { Release(); }

// The lookup serves the From edit alone, as One is the only mode that reads typed text.
void TfrmMachineSchedule::SetUpScheduleKind() {
  SetCaption("Machine Schedule");
  gbKey->Box->SetCaption(" Machine ID ");
  KeyLookup = ui::Create<coreui::TFrmPopDrpMachine>(this);
  KeyLookup->BindEdit(KeyEdit->From);
  Kind = "Machine";
}

void TfrmWCSchedule::SetUpScheduleKind() {
  SetCaption("Work Center Schedule");
  gbKey->Box->SetCaption(" Work Center ID ");
  KeyLookup = ui::Create<coreui::TFrmPopDrpWCWrkCent>(this);
  KeyLookup->BindEdit(KeyEdit->From);
  Kind = "WC";
}

// Read once per screen: showing a screen that is already open skips Initialise, so a machine added
// meanwhile appears only after closing and reopening.
void TfrmMachineSchedule::LoadKeyList() {
  KeyList->Fill(ColumnTexts("Select MACHINESID from MACHINES order by MACHINESID "));
}

// The same in-house test as in KindWhere, where a null ISOUTSIDE counts as in-house, so the list
// offers no centre the query would drop.
void TfrmWCSchedule::LoadKeyList() {
  KeyList->Fill(ColumnTexts(
      "Select WORKCENTERNAME from WORKCENTER where ISOUTSIDE is null or ISOUTSIDE = 'F' order by WORKCENTERNAME"));
}

// Run before each print, since BuildLayout puts the machine wording on the report of both kinds.
// The override must set the same four components.
void TfrmMachineSchedule::SetReportCaptions() {
  SetReportLabel(ppMachineSchedule, "ppTitle", "Machine Schedule");
  SetReportLabel(ppMachineSchedule, "ppLblKeyTitle", "Machine ID");
  ShowReportComponent(ppMachineSchedule, "ppLblTHOURSDAY", false);
  ShowReportComponent(ppMachineSchedule, "ppTHOURSDAY", false);
}

void TfrmWCSchedule::SetReportCaptions() {
  SetReportLabel(ppMachineSchedule, "ppTitle", "Work Center Schedule");
  SetReportLabel(ppMachineSchedule, "ppLblKeyTitle", "Work Center ID");
  ShowReportComponent(ppMachineSchedule, "ppLblTHOURSDAY", true);
  ShowReportComponent(ppMachineSchedule, "ppTHOURSDAY", true);
}

// Puts the statement together from the kind's fragments and loads it into qrySchedule without
// opening it. Remaining labour is the remaining quantity over UTILIZATION * PARTSHOUR: 100 left at
// 1 * 20 gives 5 hours, and a null or zero product gives 0 instead of a division by zero.
// ACCUM_HOURS is selected as 0 only to give the copied rows a column to write the sum into.
std::string TfrmMachineSchedule::BuildQuery() {
  // Null quantities count as none: a sequence nobody booked against yet still has its work.
  std::string sql =
      "SELECT DISTINCT " + KeyColumns() +
      ", A.STARDATE, A.ENDDATE, A.JOBNO, A.JOBNAME, C.STAGE, C.SATAUS, D.THOURSDAY, D.JHOURSDAY, C.STARTQTY, "
      "(select STAGE_QTY_REMAINING from SP_JOB_STAGE_QTY_REMAINING(C.REFNO)) REMQTY, "
      "(select D_RESULT from ROUND_NUM(coalesce(C.SETUPHOURS,0), 2)) EST_SHOURS, "
      "(select D_RESULT from ROUND_NUM(coalesce(C.EST_LHOURS,0), 2)) EST_LHOURS, "
      "(select D_RESULT from ROUND_NUM(coalesce(C.SETUPHOURS,0) - coalesce(C.LSETUPHOUR,0), 2)) REM_SHOURS, "
      "case when coalesce(C.UTILIZATION * C.PARTSHOUR,0) = 0 then 0 else (select D_RESULT from ROUND_NUM((select "
      "STAGE_QTY_REMAINING from SP_JOB_STAGE_QTY_REMAINING(C.REFNO)) / (C.UTILIZATION * C.PARTSHOUR), 2)) end "
      "REM_LHOURS, cast(0 as double precision) ACCUM_HOURS "
      "FROM jobs A, Stage C, WORKCENTER D" +
      KindFrom() +
      " WHERE A.jobno = C.jobno" + KindWhere() +
      " and C.SATAUS <> 'Closed' and D.WORKCENTERNAME = C.WORKCENTERNAME and A.JOBSTATS <> 'CLOSED' and "
      "A.JOBSTATS <> 'TEMPLATE'" +
      " and ((coalesce(C.STARTQTY,0) <= coalesce(C.STARTQTY,0) - coalesce(C.COMPQTY,0) - coalesce(C.SCRAPQTY,0) "
      "and C.SETUPHOURS <> 0 and C.LSETUPHOUR <> 0) or coalesce(C.STARTQTY,0) <> coalesce(C.COMPQTY,0) + "
      "coalesce(C.SCRAPQTY,0))";
  // One goes in as a parameter, Some as a list of ticked keys; All still drops sequences without a
  // key.
  const TTrxnRange key = gbKey->Mode();
  if (key == trOne)
    sql += " and " + KeyColumn() + " = :ItemFrom";
  else if (key == trSome)
    sql += " and " + KeyColumn() + " in( " + KeyList->SqlList() + " )";
  else
    sql += " and " + KeyColumn() + " is not null";
  sql += JobStatusCondition(*gbJobStatus, *JobStatuses);
  // Unticked statuses are excluded rather than ticked ones included, so a status outside these
  // five stays in the report whatever the boxes say.
  for (auto [box, status] : {std::pair{chkOpen, "Open"}, std::pair{chkStarted, "Started"}, std::pair{chkNext, "Next"},
                             std::pair{chkReady, "Ready"}, std::pair{chkNew, "New"}})
    if (!box->Checked()) sql += std::string(" and C.SATAUS <> '") + status + "'";
  // Column 1 is KEY_ID, so every KeyColumns override has to name it first. The date then sets the
  // order in which the hours add up.
  sql += rbJobFinish->Checked() ? " order by 1, A.ENDDATE " : " order by 1, A.STARDATE ";
  qrySchedule.Close();
  qrySchedule.SQL.SetText(sql);
  // Bound after the text is set and only for One, the one mode whose statement holds :ItemFrom.
  if (key == trOne) qrySchedule.ParamByName("ItemFrom").SetAsString(KeyEdit->FromText());
  return sql;
}

// Needs rows already sorted by KEY_ID and open for editing. Two M1 rows with 2 + 3 and 1 + 4 hours
// get 5 and 10, and a following M2 row with 1 + 1 starts again at 2. The controls are held off
// during the walk, and the cursor ends on the first row.
void TfrmMachineSchedule::AccumulateHours(db::TDataSet& rows) {
  rows.DisableControls();
  std::string key;
  double sum = 0;
  bool first = true;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    const std::string rowKey = rows.FieldByName("KEY_ID").AsString();
    if (first || rowKey != key) sum = 0;
    first = false;
    key = rowKey;
    sum += rows.FieldByName("REM_SHOURS").AsFloat() + rows.FieldByName("REM_LHOURS").AsFloat();
    rows.Edit();
    rows.FieldByName("ACCUM_HOURS").SetAsFloat(sum);
    rows.Post();
  }
  rows.First();
  rows.EnableControls();
}

// The sums are written to the in-memory copy, which is what plSchedule feeds to the report, so the
// query can be closed as soon as it is copied.
void TfrmMachineSchedule::BitBtn1Click() {
  BuildQuery();
  qrySchedule.Open();
  mdSchedule.Close();
  mdSchedule.CopyFrom(qrySchedule, true);
  qrySchedule.Close();
  AccumulateHours(mdSchedule);
  SetReportCaptions();
  PrintSchedule(ppMachineSchedule, this);
}

void TfrmMachineSchedule::BuildLayout() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  rpt::TppReport& r = ppMachineSchedule;
  PlaceScheduleHeader(r, plSchedule, "Machine Schedule", 18);
  // Breaks on each change of KEY_ID; a key whose rows were scattered would get several headers.
  rpt::TppGroup& group = r.AddGroup("ppGroupKey", "KEY_ID");
  group.DataPipelineName = plSchedule.Name;
  rpt::TppBand& gh = group.HeaderBand();
  gh.mmHeight = 24000;
  Label(gh, "ppLblKeyTitle", "Machine ID", 0, 1, 30);
  Field(gh, "ppKEY_ID", plSchedule, "KEY_ID", 32, 1, 40);
  Field(gh, "ppKEY_DESCRIPT", plSchedule, "KEY_DESCRIPT", 74, 1, 80);
  Label(gh, "ppLblJHOURSDAY", "Job Hours / Day:", 158, 1, 32);
  Field(gh, "ppJHOURSDAY", plSchedule, "JHOURSDAY", 190, 1, 16).DisplayFormat = kScheduleHours;
  Label(gh, "ppLblTHOURSDAY", "Total Hours / Day:", 210, 1, 34);
  Field(gh, "ppTHOURSDAY", plSchedule, "THOURSDAY", 244, 1, 16).DisplayFormat = kScheduleHours;
  // These two headings span the column pairs below: Planned stands over Setup and Labor at 182 and
  // 199, Remaining over those at 218 and 235.
  Label(gh, "ppLblPlanned", "Planned Hours", 182, 9, 34);
  Label(gh, "ppLblRemaining", "Remaining Hours", 218, 9, 34);
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  // The captions go into the group header at 15, under the key line, so they repeat for each key.
  // Each column starts 1 or 2 after the end of the one before, so widening one means moving those
  // to its right.
  PlaceScheduleColumns(gh, 15, d, plSchedule,
                       {{"STARDATE", "Job Start", 0, 20, kScheduleDate},
                        {"ENDDATE", "Job Finish", 21, 20, kScheduleDate},
                        {"JOBNO", "Job No", 42, 18},
                        {"JOBNAME", "Job Name", 61, 50},
                        {"STAGE", "Sequence", 112, 24},
                        {"SATAUS", "Sequence Status", 137, 26},
                        {"REMQTY", "Rem Qty", 164, 16, kScheduleQty},
                        {"EST_SHOURS", "Setup", 182, 16, kScheduleHours},
                        {"EST_LHOURS", "Labor", 199, 16, kScheduleHours},
                        {"REM_SHOURS", "Setup", 218, 16, kScheduleHours},
                        {"REM_LHOURS", "Labor", 235, 16, kScheduleHours},
                        {"ACCUM_HOURS", "Cumulative Hours", 252, 24, kScheduleHours}});
}

}  // namespace mrp
