/*
 * Runs the screen on which labor is entered, posted and reversed for one released job. Choosing a
 * job copies its inside stages into two memory tables, one for backflushed stages and one for the
 * rest. Entries and status marks wait there until an Update posts the whole tab in one transaction
 * and both tables are read back. Rows in the second table can take their hours from a calculator
 * panel that nets a time span against breaks. Two shared flags steer the event handlers: loading_
 * mutes the reactions to program-made field changes, and closing_ lets tab changes and closing
 * pass without a question.
 */
#include "areas/jobs/labor/job_track_labor.h"

#include "areas/jobs/labor/labor_reversal.h"

#include <algorithm>
#include <cmath>

#include "areas/jobs/inquiry/progress_boxes.h"
#include "areas/jobs/job/seq_status_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/jobs/job_status_rules.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/lookups/drop_down.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/messenger_svc.h"
#include "platform/base/date_text.h"
#include "platform/base/exception.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

namespace {

// Returns the pointer by reference, so the constructor can register the form here and the
// destructor can clear it. ShowLabor uses it to reuse an open form instead of building a second
// one.
TfrmJobTrackLabor*& TheInstance() {
  static TfrmJobTrackLabor* instance = nullptr;
  return instance;
}

std::string QtyText(double value) { return base::FloatToStr(core::GetDecimalSettings().RoundInvQuantity(value)); }

// Seconds are cut off, not rounded: 27,930,000 ms gives 7 hours and 465 % 60 = 45 minutes, so
// "07:45" although 30 seconds are left over. The result has five characters, which fits the buffer
// with its terminator.
std::string HourMinute(base::TDateTime value) {
  const int64_t ms = TimeOfDayMs(value);
  char text[8];
  std::snprintf(text, sizeof text, "%02d:%02d", static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60));
  return text;
}

// "hh:nn" or "hhnn"; false for anything else.
bool ParseHourMinute(const std::string& text, base::TDateTime& value) {
  std::string digits;
  // Only the digits are kept, so the separator plays no part: "7:30" and "730" both arrive as
  // "730".
  for (char c : text)
    if (c >= '0' && c <= '9') digits += c;
  // At least three digits guarantee one for the hours, so the first stoi below is not handed an
  // empty string; "1:5" is therefore refused. The upper limit of four also rules out overflow.
  if (digits.size() < 3 || digits.size() > 4) return false;
  // The last two digits are the minutes and whatever precedes them the hours: "730" gives 7 and
  // 30, stored as 450 / 1440 = 0.3125 of a day.
  const int h = std::stoi(digits.substr(0, digits.size() - 2)), m = std::stoi(digits.substr(digits.size() - 2));
  if (h > 23 || m > 59) return false;
  value = base::TDateTime((h * 60 + m) / 1440.0);
  return true;
}

// Words for a status mark that waits in SATAUS for the next posting. An empty result means the row
// carries no such mark, and StatusButtonClick relies on that to choose between undoing a pending
// change and offering a new one.
std::string PendingWords(const std::string& status) {
  if (status == "CloseShort") return "closed short";
  if (status == "Reopened") return "reopened";
  if (status == "-> Next") return "changed to status of Next";
  if (status == "-> Ready") return "changed to status of Ready";
  if (status == "-> Started") return "changed to status of Started";
  return {};
}

// Loads one tab's rows: the BACKFLUSH parameter is 'T' for Standard and 'F' for Actual, and a null
// flag counts as 'F'. The constant columns exist so that the memory copy gets typed fields to
// edit. ORIG_STATUS starts equal to SATAUS, and a later difference between the two is what marks a
// pending status change. OVER_UNDER is filled for closed stages alone: 8 completed of 10 started
// gives -2.
const char* const kSequenceSql =
    "SELECT S.REFNO, S.STAGE, S.WORKCENTERNAME, S.PROCESS_ID, S.STAGE_SORTNO, CAST(S.SATAUS AS VARCHAR(20)) SATAUS, "
    "CAST(S.SATAUS AS VARCHAR(20)) ORIG_STATUS, COALESCE(S.COMPQTY, 0) COMPQTY, COALESCE(S.SCRAPQTY, 0) SCRAPQTY, "
    "COALESCE((SELECT STAGE_QTY_REMAINING FROM SP_JOB_STAGE_QTY_REMAINING(S.REFNO)), 0) QTY_REM, "
    "CAST(0 AS DOUBLE PRECISION) NEW_COMPL, CAST(0 AS DOUBLE PRECISION) NEW_SCRAP, "
    "CAST(CASE WHEN S.SATAUS = 'Closed' THEN COALESCE(S.COMPQTY, 0) - COALESCE(S.STARTQTY, 0) ELSE 0 END AS "
    "DOUBLE PRECISION) OVER_UNDER, CAST(CASE WHEN S.SATAUS = 'Closed' THEN 'T' ELSE 'F' END AS CHAR(1)) "
    "FINISHED_FLAG, CAST(COALESCE(W.WC_PARTIAL_WORKER, 'F') AS CHAR(1)) WC_PARTIAL_WORKER, "
    "CAST(0 AS DOUBLE PRECISION) SETUP_COST, CAST(0 AS DOUBLE PRECISION) LABOR_COST, "
    "COALESCE(S.LABORHOUR, 0) LABORHOUR, COALESCE(S.LSETUPHOUR, 0) LSETUPHOUR, "
    "CAST('Labor' AS VARCHAR(10)) NEW_ACTION, CAST(0 AS DOUBLE PRECISION) NEW_HOURS, "
    "CAST(0 AS DOUBLE PRECISION) NEW_STARTTIME, CAST(0 AS DOUBLE PRECISION) NEW_ENDTIME, "
    "CAST(0 AS DOUBLE PRECISION) NEW_BREAKHRS, CAST('' AS VARCHAR(10)) NEW_SHIFT "
    "FROM STAGE S LEFT JOIN WORKCENTER W ON (W.WORKCENTERNAME = S.WORKCENTERNAME) "
    "WHERE S.JOBNO = :JOBNO AND S.ISOUTSIDE = 'F' AND COALESCE(S.BACKFLUSH, 'F') = :BACKFLUSH ORDER BY S.STAGE";

}  // namespace

// ---- creation

TfrmJobTrackLabor::TfrmJobTrackLabor(ui::TComponent* owner)
    : coreui::TVyxForm(owner),
      qryJobList("qryJobList"),
      qryWorkers("qryWorkers"),
      qrySequences("qrySequences"),
      qryShifts("qryShifts"),
      qryShiftBreaks("qryShiftBreaks"),
      qryJobTrxns("qryJobTrxns"),
      qryJobTrxnCounts("qryJobTrxnCounts"),
      dxStandard("dxStandard"),
      dxActual("dxActual"),
      dxBreaks("dxBreaks"),
      labSettings_("JOBDATA2"),
      qryLabor_("qryLabor"),
      qryInputs_("qryInputs"),
      qryClosed_("qryClosed") {
  SetName("frmJobTrackLabor");
  SetCaption("Job Labor");
  EscapeCloses = true;  // it has no Close button: Escape and the close box close it
  SetBounds(0, 0, 900, 640);
  // The queries share one database name, so they run on the same connection settings as the
  // posting, which takes its database from qryJobList.
  for (db::TQuery* q :
       {&qryJobList, &qryWorkers, &qrySequences, &qryShifts, &qryShiftBreaks, &qryLabor_, &qryInputs_, &qryClosed_,
        &qryJobTrxns, &qryJobTrxnCounts})
    q->DatabaseName = core::GetDatabaseName();
  // REVERSED_UNIID is filled on a reversal and names the entry it undoes. REVERESED_BY is filled
  // when some other entry reverses this one, but the subquery hands back this row's own key, so
  // test it for null and don't read it as the key of the reversal. FIXOHCOST carries fixed and
  // variable overhead added together.
  qryJobTrxns.SQL =
      "SELECT LE.UNIID, LE.WORKDATE, LE.STAGE, S.PROCESS_ID, LE.WORKCENTERNAME, CASE WHEN LE.BCOMPLETE = 'T' THEN "
      "'Standard' ELSE 'Actual' END RECORDTYPE, LE.EMPNO, E.LASTNAME, LE.PAYRATETYPE, LE.LSETUPHOUR, LE.LABORHOUR, "
      "LE.COMPQTY, LE.SCRAPQTY, LE.SETUPCOST, LE.LABORCOST, COALESCE(LE.FIXOHCOST, 0) + COALESCE(LE.VAROHCOST, 0) "
      "FIXOHCOST, LE.REVERSED_UNIID, (SELECT FIRST 1 R.REVERSED_UNIID FROM LABORENTRY R WHERE R.REVERSED_UNIID = "
      "LE.UNIID) REVERESED_BY, LE.LABR_START_TIME, LE.LABR_STOP_TIME, LE.LABR_PARTIAL_WORKER, LE.LABR_BREAK_HOURS "
      "FROM LABORENTRY LE LEFT JOIN EMPLOYEES E ON (E.EMPLOYEENO = LE.EMPNO) LEFT JOIN STAGE S ON (S.REFNO = "
      "LE.REFNO) WHERE LE.JOBNO = :JOBNO ORDER BY LE.WORKDATE DESC, LE.UNIID";
  // COUNT skips nulls and the CASE has no ELSE, so each column counts just its own kind of entry.
  // LoadJobTransactions uses the two numbers to decide what the history grid shows.
  qryJobTrxnCounts.SQL =
      "SELECT COUNT(CASE WHEN BCOMPLETE = 'T' THEN 1 END) BF, COUNT(CASE WHEN COALESCE(BCOMPLETE, 'F') <> 'T' THEN 1 "
      "END) LAB FROM LABORENTRY WHERE JOBNO = :JOBNO";
  dsJobTrxns.SetDataSet(&qryJobTrxns);
  // The conditions on status, job type and inside stages match those in IsReleasedLaborJob. Change
  // them together, or a job could pass the check and then not be found in this list. A zero or
  // missing output quantity is shown as 1.
  qryJobList.SQL =
      "SELECT J.JOBNO, J.CUSTNAME, J.JOBSTATS, J.JOBNAME, COALESCE(NULLIF(JO.QTY,0),1) JOB_QTY FROM JOBS J "
      "JOIN SP_JOB_TYPE_MAKE JT ON (J.JOBTYPE = JT.JOBTYPE) LEFT JOIN SP_JOB_OUTPUTS(J.JOBNO) JO ON "
      "(JO.PRIMOUT = 'T') WHERE J.JOBSTATS = 'RELEASED' AND J.JOBNO IN (SELECT JOBNO FROM STAGE S WHERE "
      "S.ISOUTSIDE = 'F') ORDER BY J.JOBNO";
  // EMPLOYEENO is cast to text, which is why SelectWorker searches with a string. The left join
  // keeps workers without a matching shift; for them WMSHIFT_UNID is null.
  qryWorkers.SQL =
      "SELECT CAST(E.EMPLOYEENO AS VARCHAR(10)) EMPLOYEENO, E.LASTNAME, E.FIRSTNAME, E.UNIID, E.EMPL_SHIFT_CODE, "
      "S.WMSHIFT_START SHIFT_START, S.WMSHIFT_STOP SHIFT_STOP, S.WMSHIFT_UNID FROM EMPLOYEES E LEFT JOIN "
      "WORKMASTSHIFT S ON (S.WMSHIFT_CODE = E.EMPL_SHIFT_CODE) WHERE E.EMSTATUS = 'Active' ORDER BY E.EMPLOYEENO";
  qrySequences.SQL = kSequenceSql;
  qryShifts.SQL = "select * from WORKMASTSHIFT order by WMSHIFT_SEQ";
  qryShiftBreaks.SQL = "select * from WORKMASTSHIFT_DT order by WMSHDT_START";
  qryLabor_.SQL = GetLaborSeqStatusSQL();
  qryInputs_.SQL = GetInputsStatusSQL();
  qryClosed_.SQL = GetInsideSeqStatusSQL();
  dsStandard.SetDataSet(&dxStandard);
  dsActual.SetDataSet(&dxActual);
  dsBreaks.SetDataSet(&dxBreaks);

  coreui::MakeLabel(this, this, "lblJobNo", "Job No", 8, 8, 50);
  edtJobNo = shell::PlaceControl<ui::TButtonEdit>(this, this, "edtJobNo", 60, 6, 90, 22);
  edtJobNo->Buttons(0).Kind = ui::TEditButtonKind::bkDown;
  edtJobNo->OnButtonClick = [this](ui::TComponent*, int) { DropDownJobs(); };
  // The second function answers true when the job is released with inside stages and SelectJob has
  // taken it. SelectJob can still refuse, for instance when the user chooses to keep entries that
  // are not posted.
  coreui::TakeTypedNumber(
      edtJobNo, [this] { return jobNo_; },
      [this](const std::string& typed) { return CheckReleasedLaborJob(typed) && SelectJob(typed); });
  coreui::MakeLabel(this, this, "lblJobName", "Job Name", 160, 8, 60);
  edtJobName = shell::PlaceControl<ui::TEdit>(this, this, "edtJobName", 222, 6, 220, 22);
  edtJobName->SetReadOnly(true);
  coreui::MakeLabel(this, this, "lblJobQty", "Job Qty", 450, 8, 50);
  edtJobQty = shell::PlaceControl<ui::TEdit>(this, this, "edtJobQty", 500, 6, 80, 22);
  edtJobQty->SetReadOnly(true);
  // Reads jobNo_ at the time of the call, so the progress boxes built here, before a job is
  // chosen, ask about whichever job is current when they are used.
  const auto jobNo = [this] { return jobNo_; };
  MakeProgressBox(this, this, "Seq", " Seq Status ", 8, TProgressList::ClosedSequences, jobNo, gbSeq, lblSeq,
                  btnSeqStatus);
  MakeProgressBox(this, this, "Hours", " Hours Status ", 112, TProgressList::Hours, jobNo, gbHours, lblHours,
                  btnHoursStatus);
  MakeProgressBox(this, this, "Subcon", " Subcon Status ", 216, TProgressList::SubconInputs, jobNo, gbSubcon, lblSubcon,
                  btnSubconStatus);
  btnLinks = coreui::MakeButton(this, this, "btnLinks", "&Links", "", 700, 6);
  btnOutput = coreui::MakeButton(this, this, "btnOutput", "Output", "", 790, 6);

  pgcMain = ui::Create<ui::TPageControl>(this);
  pgcMain->SetName("pgcMain");
  pgcMain->SetParent(this);
  pgcMain->SetBounds(0, 84, 900, 556);
  tbsStandard = pgcMain->AddPage("Standard Hours", "tbsStandard");
  tbsActual = pgcMain->AddPage("Actual Hours", "tbsActual");
  tbsTransactions = pgcMain->AddPage("Job Transactions", "tbsTransactions");
  // Shares its place on the page with the grid below; LoadJobTransactions shows one and hides the
  // other.
  lblNoJobTrxns = coreui::MakeLabel(this, tbsTransactions, "lblNoJobTrxns", "There is no Job History data to display",
                                    8, 12, 400);
  grdJobTrxns = shell::PlaceControl<ui::TDBGrid>(this, tbsTransactions, "grdJobTrxns", 8, 8, 880, 448);
  grdJobTrxns->SetDataSource(&dsJobTrxns);
  grdJobTrxns->ReadOnly = true;
  // LoadJobTransactions and the loop below look these columns up by field name, so a renamed field
  // has to be changed there and in the query as well.
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"UNIID", "UNIID"}, {"WORKDATE", "Date"}, {"STAGE", "Sequence"}, {"PROCESS_ID", "Process ID"},
           {"WORKCENTERNAME", "Work Center"}, {"RECORDTYPE", "Hrs Type"}, {"EMPNO", "Worker"},
           {"LASTNAME", "Last Name"}, {"PAYRATETYPE", "PAYRATETYPE"}, {"LSETUPHOUR", "Setup Hrs"},
           {"LABORHOUR", "Labor Hrs"}, {"COMPQTY", "Completed"}, {"SCRAPQTY", "SCRAPQTY"},
           {"SETUPCOST", "Setup Cost"}, {"LABORCOST", "Labor Cost"}, {"FIXOHCOST", "MfgOH Cost"},
           {"REVERSED_UNIID", "Reverses"}, {"REVERESED_BY", "REVERESED_BY"}, {"LABR_START_TIME", "Start Time"},
           {"LABR_STOP_TIME", "End Time"}, {"LABR_PARTIAL_WORKER", "Multi-Clockin"},
           {"LABR_BREAK_HOURS", "Break Hrs"}})
    grdJobTrxns->CreateColumn(field, caption, std::string("grdJobTrxns") + field);
  // The entry's key only tells a reversal from what it reverses; nobody reads it.
  for (const char* hidden : {"UNIID", "PAYRATETYPE", "SCRAPQTY", "REVERSED_UNIID", "REVERESED_BY"})
    grdJobTrxns->ColumnByFieldName(hidden)->SetVisible(false);
  // Reversals red, reversed entries maroon.
  grdJobTrxns->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // The low byte of the colour value is red, so 0x0000FF is full red and 0x000080 the darker
    // maroon. A reversal is tested for first and wins over the other colour.
    if (!info.ValueOf("REVERSED_UNIID").IsNullOrEmpty())
      info.FontColor = static_cast<ui::TColor>(0x0000FF);
    else if (!info.ValueOf("REVERESED_BY").IsNullOrEmpty())
      info.FontColor = static_cast<ui::TColor>(0x000080);
  };
  btnReverse = coreui::MakeButton(this, tbsTransactions, "btnReverse", "&Reverse", "", 780, 464);
  btnReverse->OnClick = [this](ui::TComponent*) { btnReverseClick(); };
  // Whether an entry can be reversed depends on the row, so the button is set again each time the
  // current row changes.
  qryJobTrxns.AfterScroll = [this](db::TDataSet&) { UpdateReverseButton(); };

  // Standard Hours
  coreui::MakeLabel(this, tbsStandard, "lblStdWorkDate", "Work Date", 8, 10, 60);
  dtpStdWorkDate = shell::PlaceControl<ui::TDateTimePicker>(this, tbsStandard, "dtpStdWorkDate", 70, 6, 110, 22);
  lblStdWorker = coreui::MakeLabel(this, tbsStandard, "lblStdWorker", "Worker", 200, 10, 50);
  edtStdWorker = shell::PlaceControl<ui::TButtonEdit>(this, tbsStandard, "edtStdWorker", 250, 6, 70, 22);
  lblStdWorkerName = coreui::MakeLabel(this, tbsStandard, "lblStdWorkerName", "", 330, 10, 200);
  btnStdWorkerTrxns =
      coreui::MakeButton(this, tbsStandard, "btnStdWorkerTrxns", "View Worker Transactions", "", 540, 4, 160);
  btnStdWorkerTrxns->OnClick = [this](ui::TComponent*) { ViewWorkerTransactions(true); };
  grdStandard = shell::PlaceControl<ui::TDBGrid>(this, tbsStandard, "grdStandard", 8, 36, 880, 420);
  grdStandard->SetDataSource(&dsStandard);
  btnStdStatus = coreui::MakeButton(this, tbsStandard, "btnStdStatus", "Status", "", 8, 464);
  btnStdPreFill = coreui::MakeButton(this, tbsStandard, "btnStdPreFill", "&Pre-Fill", "", 100, 464);
  btnStdPreFillAll = coreui::MakeButton(this, tbsStandard, "btnStdPreFillAll", "Pre-Fill &All", "", 192, 464);
  btnStdUpdate = coreui::MakeButton(this, tbsStandard, "btnStdUpdate", "&Update", "Update Backflush", 780, 464);
  btnStdStatus->OnClick = [this](ui::TComponent*) { StatusButtonClick(true); };
  btnStdPreFill->OnClick = [this](ui::TComponent*) { PreFillRow(dxStandard); };
  btnStdPreFillAll->OnClick = [this](ui::TComponent*) { PreFillAll(); };
  btnStdUpdate->OnClick = [this](ui::TComponent*) { btnStdUpdateClick(); };

  // Actual Hours
  coreui::MakeLabel(this, tbsActual, "lblLaborWorkDate", "Work Date", 8, 10, 60);
  dtpLaborWorkDate = shell::PlaceControl<ui::TDateTimePicker>(this, tbsActual, "dtpLaborWorkDate", 70, 6, 110, 22);
  coreui::MakeLabel(this, tbsActual, "lblLaborWorker", "Worker", 200, 10, 50);
  edtLaborWorker = shell::PlaceControl<ui::TButtonEdit>(this, tbsActual, "edtLaborWorker", 250, 6, 70, 22);
  lblLaborWorkerName = coreui::MakeLabel(this, tbsActual, "lblLaborWorkerName", "", 330, 10, 200);
  btnLaborWorkerTrxns =
      coreui::MakeButton(this, tbsActual, "btnLaborWorkerTrxns", "View Worker Transactions", "", 540, 4, 160);
  btnLaborWorkerTrxns->OnClick = [this](ui::TComponent*) { ViewWorkerTransactions(false); };
  grdLabor = shell::PlaceControl<ui::TDBGrid>(this, tbsActual, "grdLabor", 8, 36, 880, 420);
  grdLabor->SetDataSource(&dsActual);
  btnLaborStatus = coreui::MakeButton(this, tbsActual, "btnLaborStatus", "Status", "", 8, 464);
  btnLaborPreFill = coreui::MakeButton(this, tbsActual, "btnLaborPreFill", "&Pre-Fill", "", 100, 464);
  btnLaborUpdate = coreui::MakeButton(this, tbsActual, "btnLaborUpdate", "&Update", "Update Labor Hours", 780, 464);
  btnLaborStatus->OnClick = [this](ui::TComponent*) { StatusButtonClick(false); };
  btnLaborPreFill->OnClick = [this](ui::TComponent*) { PreFillRow(dxActual); };
  btnLaborUpdate->OnClick = [this](ui::TComponent*) { btnLaborUpdateClick(); };
  // The init-capture in the handler below is needed because C++17 does not let a lambda capture a
  // structured binding by its plain name.
  for (auto [edit, standard] : {std::pair{edtStdWorker, true}, std::pair{edtLaborWorker, false}}) {
    edit->Buttons(0).Kind = ui::TEditButtonKind::bkDown;
    edit->OnButtonClick = [this, standard = standard](ui::TComponent*, int) { DropDownWorkers(standard); };
  }
  // Leaving the box blank keeps the worker chosen before. Text that is not a number becomes -1,
  // and a number the worker list lacks changes nothing, because SelectWorker then returns before
  // it stores anything.
  edtStdWorker->OnExit = [this](ui::TComponent*) {
    if (!base::Trim(edtStdWorker->Text()).empty()) SelectWorker(true, base::StrToIntDef(edtStdWorker->Text(), -1));
  };
  edtLaborWorker->OnExit = [this](ui::TComponent*) {
    if (!base::Trim(edtLaborWorker->Text()).empty()) SelectWorker(false, base::StrToIntDef(edtLaborWorker->Text(), -1));
  };

  // One table describes both grids, so shared columns stay in the same order. The three flags say
  // whether a column starts visible and whether it is left out of the other tab's grid altogether;
  // a column left out cannot be looked up there by name later.
  const auto columns = [](ui::TDBGrid* grid, bool standard) {
    struct Col {
      const char *field, *caption;
      bool visible, standardOnly, actualOnly;
    };
    static const Col cols[] = {{"STAGE", "Sequence", true, false, false},
                               {"PROCESS_ID", "Process ID", true, false, false},
                               {"WORKCENTERNAME", "Work Center", true, false, false},
                               {"SATAUS", "Status", true, false, false},
                               {"NEW_ACTION", "Action", true, false, true},
                               {"NEW_HOURS", "Hours", true, false, true},
                               {"QTY_REM", "Remaining", true, false, false},
                               {"NEW_COMPL", "Completed", true, false, false},
                               {"COMPQTY", "Completed TD", true, false, false},
                               {"OVER_UNDER", "Over/Under", true, false, false},
                               {"FINISHED_FLAG", "Finished", true, false, false},
                               {"NEW_SCRAP", "Scrap Qty", false, false, false},
                               {"SCRAPQTY", "Scrap TD", false, false, false},
                               {"SETUP_COST", "Setup Cost", false, true, false},
                               {"LABOR_COST", "Labor Cost", false, true, false},
                               {"LSETUPHOUR", "Setup Hrs", false, false, true},
                               {"LABORHOUR", "Labor Hrs", false, false, true},
                               {"ORIG_STATUS", "Orig Status", false, false, false},
                               {"STAGE_SORTNO", "STAGE_SORTNO", false, false, false}};
    for (const Col& c : cols) {
      if ((c.standardOnly && !standard) || (c.actualOnly && standard)) continue;
      ui::TGridColumn* column = grid->CreateColumn(c.field, c.caption);
      column->SetVisible(c.visible);
      const std::string f = c.field;
      // Four fields can be typed into at all. For those, the OnEditing handler still asks
      // CanEditCell about the current row, so this setting is the coarse filter and that function
      // the fine one.
      column->ReadOnly = !(f == "NEW_COMPL" || f == "NEW_ACTION" || f == "NEW_HOURS" || f == "FINISHED_FLAG");
      if (f == "SATAUS") column->Kind = ui::TColumnKind::ckButton;
      if (f == "FINISHED_FLAG") column->Kind = ui::TColumnKind::ckCheck;
      if (f == "NEW_ACTION") {
        column->Kind = ui::TColumnKind::ckPickList;
        column->PickList = {"Labor", "Setup"};
      }
      if (f == "OVER_UNDER")
        column->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
          // A closed stage that fell short shows red and one that ran over shows green: 8
          // completed of 10 gives -2 in red. Null counts as 0 and keeps the normal font.
          const base::Variant v = info.ValueOf("OVER_UNDER");
          const double d = v.IsNullOrEmpty() ? 0 : v.AsFloat();
          if (d != 0) {
            info.FontColor = d < 0 ? ui::clRed : ui::clGreen;
            info.FontStyle = info.FontStyle | ui::fsBold;
          }
        };
    }
  };
  columns(grdStandard, true);
  columns(grdLabor, false);
  grdLabor->ColumnByFieldName("NEW_HOURS")->Kind = ui::TColumnKind::ckButton;
  grdLabor->ColumnByFieldName("NEW_HOURS")->OnButtonClick = [this](ui::TGridColumn&, int) { grdLaborNEW_HOURSPopup(); };
  // The background shows which cells take input. It repeats rules from CanEditCell because it has
  // to judge the row being drawn, while CanEditCell reads the current record. A change to closed
  // rows, setup rows or calculator times belongs in both places; the test on the remaining
  // quantity is made in CanEditCell alone.
  for (ui::TDBGrid* grid : {grdStandard, grdLabor})
    grid->OnCustomDrawCell = [this, grid](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      const std::string field = info.Column ? info.Column->FieldName() : std::string();
      const std::string status = info.ValueOf("SATAUS").AsString();
      // The two status columns keep the colours they came with.
      if (field == "SATAUS" || field == "ORIG_STATUS") return;
      const bool closed = status == "Closed";
      const bool setup = grid == grdLabor && info.ValueOf("NEW_ACTION").AsString() == "Setup";
      const bool editable = field == "NEW_COMPL"       ? !(closed || setup)
                            : field == "FINISHED_FLAG" ? !(closed || status != info.ValueOf("ORIG_STATUS").AsString())
                            : field == "NEW_ACTION"    ? !closed && labSettings_.SetupEntryMode
                            : field == "NEW_HOURS"     ? !closed && info.ValueOf("NEW_STARTTIME").AsFloat() == 0 &&
                                                         info.ValueOf("NEW_ENDTIME").AsFloat() == 0
                                                   : false;
      info.Color = editable ? ui::clWindow : core::TVyxUtils::ReadOnlyColor;
      // A cost of zero is drawn blank, so rows without a preview stay empty. The value in the
      // table is untouched.
      if ((field == "SETUP_COST" || field == "LABOR_COST") && info.ValueOf(field).AsFloat() == 0) info.Text.clear();
    };

  for (ui::TDBGrid* grid : {grdStandard, grdLabor})
    grid->OnEditing = [this, grid](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
      allow = column && !closing_ && CanEditCell(grid == grdStandard, column->FieldName());
    };

  pmLinks = ui::Create<ui::TPopupMenu>(this);
  // The menu handler takes its own copy of click, since it runs long after this helper and its
  // parameters are gone.
  const auto link = [this](const std::string& caption, std::function<void()> click) {
    auto* item = new ui::TMenuItem(this);
    item->SetCaption(caption);
    item->OnClick = [click](ui::TComponent*) { click(); };
    pmLinks->Items()->Add(item);
  };
  link("Jobs", [this] { LinkJobs(); });
  link("Job Issues", [this] { LinkJobIssues(); });
  link("Job Receipts", [this] { LinkJobReceipts(); });
  link("Job Control Panel", [this] { LinkJobControlPanel(); });
  link("Job Inquiry", [this] { LinkJobInquiry(); });
  btnLinks->OnClick = [this](ui::TComponent*) {
    const ui::TRect r = coreui::TfrmDropDown::GetControlScreenRect(*btnLinks);
    pmLinks->Popup(r.Left, r.Bottom);
  };
  // Both buttons need a job to work on; SelectJob enables them once one is loaded.
  btnLinks->SetEnabled(false);
  btnOutput->SetEnabled(false);

  // The hours calculator.
  pnlHoursCalc = shell::PlaceControl<ui::TPanel>(this, tbsActual, "pnlHoursCalc", 300, 60, 420, 380);
  pnlHoursCalc->SetCaption("");
  coreui::MakeLabel(this, pnlHoursCalc, "lblHoursCalc", "Hours Calculator", 8, 6, 200)->SetFontStyle(ui::fsBold);
  coreui::MakeLabel(this, pnlHoursCalc, "lblStartTime", "Start Time", 8, 30, 70);
  edtStartTime = shell::PlaceControl<ui::TEdit>(this, pnlHoursCalc, "edtStartTime", 80, 28, 60, 22);
  lblTimeSource = coreui::MakeLabel(this, pnlHoursCalc, "lblTimeSource", "", 146, 30, 90);
  coreui::MakeLabel(this, pnlHoursCalc, "lblEndTime", "End Time", 8, 56, 70);
  edtEndTime = shell::PlaceControl<ui::TEdit>(this, pnlHoursCalc, "edtEndTime", 80, 54, 60, 22);
  btnShiftEnd = coreui::MakeButton(this, pnlHoursCalc, "btnShiftEnd", "S&hift End",
                                   "Set End Time to ending time of the shift", 146, 52, 80);
  coreui::MakeLabel(this, pnlHoursCalc, "lblGross", "Gross Hrs", 250, 30, 60);
  lblGrossHrs = coreui::MakeLabel(this, pnlHoursCalc, "lblGrossHrs", "0.00", 320, 30, 60);
  coreui::MakeLabel(this, pnlHoursCalc, "lblBreak", "Break Hrs", 250, 50, 60);
  lblBreakHrs = coreui::MakeLabel(this, pnlHoursCalc, "lblBreakHrs", "0.00", 320, 50, 60);
  coreui::MakeLabel(this, pnlHoursCalc, "lblNet", "Net Hrs", 250, 70, 60);
  lblNetHrs = coreui::MakeLabel(this, pnlHoursCalc, "lblNetHrs", "0.00", 320, 70, 60);
  lblNetHrs->SetFontStyle(ui::fsBold);
  lblNetHrs->SetFontColor(ui::clGreen);
  coreui::MakeLabel(this, pnlHoursCalc, "lblShift", "Shift", 8, 84, 70);
  edtShift = shell::PlaceControl<ui::TEdit>(this, pnlHoursCalc, "edtShift", 80, 82, 80, 22);
  btnHoursLoadBreaks = coreui::MakeButton(this, pnlHoursCalc, "btnHoursLoadBreaks", "Load &Breaks", "", 166, 80, 90);
  // The break table stays open for as long as the form exists. Code that wants it blank calls
  // EmptyTable instead of closing it, so the grid keeps its fields.
  dxBreaks.FieldDefs.Add("DT_SHIFT_CODE", db::TFieldType::ftString, 10);
  dxBreaks.FieldDefs.Add("DT_START", db::TFieldType::ftDateTime);
  dxBreaks.FieldDefs.Add("DT_STOP", db::TFieldType::ftDateTime);
  dxBreaks.FieldDefs.Add("DT_DESCRIPTION", db::TFieldType::ftString, 50);
  dxBreaks.CreateDataSet();
  grdBreaks = shell::PlaceControl<ui::TDBGrid>(this, pnlHoursCalc, "grdBreaks", 8, 112, 404, 180);
  grdBreaks->SetDataSource(&dsBreaks);
  grdBreaks->ClearColumns();  // the open memory table gave it one column per field
  grdBreaks->AddBand("Breaks");
  for (const auto& [field, caption] : {std::pair{"DT_START", "Start Time"}, {"DT_STOP", "End Time"}}) {
    ui::TGridColumn* column = grdBreaks->CreateColumn(field, caption);
    column->DisplayFormat = "hh:nn";
  }
  // This column has no field behind it. Its text is worked out for the row being drawn and stays
  // blank while either time is missing.
  ui::TGridColumn* hours = grdBreaks->CreateColumn("", "Hours");
  hours->ReadOnly = true;
  hours->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const base::Variant s = info.ValueOf("DT_START"), e = info.ValueOf("DT_STOP");
    info.Text = s.IsNullOrEmpty() || e.IsNullOrEmpty()
                    ? std::string()
                    : base::FormatFloat("###0.00", HoursBetween(s.AsDateTime(), e.AsDateTime()));
  };
  grdBreaks->CreateColumn("DT_DESCRIPTION", "Description")->ReadOnly = true;
  grdBreaks->CreateColumn("DT_SHIFT_CODE", "Shift")->ReadOnly = true;
  btnAddBreak = coreui::MakeButton(this, pnlHoursCalc, "btnAddBreak", "+", "Add a new break (CTRL Num+)", 8, 296, 30);
  btnDeleteBreak =
      coreui::MakeButton(this, pnlHoursCalc, "btnDeleteBreak", "-", "Delete this break (CTRL Num-)", 42, 296, 30);
  btnCancelBreak =
      coreui::MakeButton(this, pnlHoursCalc, "btnCancelBreak", "x", "Cancel add/edit of this break", 76, 296, 30);
  btnUnloadBreaks = coreui::MakeButton(this, pnlHoursCalc, "btnUnloadBreaks", "Unload Brea&ks",
                                       "Delete all breaks and go back to Start Time", 110, 296, 100);
  btnHoursCalcAccept =
      coreui::MakeButton(this, pnlHoursCalc, "btnHoursCalcAccept", "&Save", "Save changes then exit", 8, 340, 80);
  btnHoursCalcClear = coreui::MakeButton(this, pnlHoursCalc, "btnHoursCalcClear", "&Reset",
                                         "Clear these entries and reset hours worked to 0", 96, 340, 80);
  btnHoursCalcCancel = coreui::MakeButton(this, pnlHoursCalc, "btnHoursCalcCancel", "E&xit",
                                          "Exit without saving any changes", 184, 340, 80);
  btnShiftEnd->OnClick = [this](ui::TComponent*) { btnShiftEndClick(); };
  btnHoursLoadBreaks->OnClick = [this](ui::TComponent*) { btnHoursLoadBreaksClick(); };
  btnUnloadBreaks->OnClick = [this](ui::TComponent*) { btnUnloadBreaksClick(); };
  btnHoursCalcAccept->OnClick = [this](ui::TComponent*) { btnHoursCalcAcceptClick(); };
  btnHoursCalcClear->OnClick = [this](ui::TComponent*) { btnHoursCalcClearClick(); };
  btnHoursCalcCancel->OnClick = [this](ui::TComponent*) { btnHoursCalcCancelClick(); };
  // A row still being edited is posted first, so its values are kept before the new one begins.
  // The new row starts at 0:00 to 0:00 and enters the totals when it is posted.
  btnAddBreak->OnClick = [this](ui::TComponent*) {
    if (dxBreaks.IsEditing()) dxBreaks.Post();
    dxBreaks.Append();
    dxBreaks.FieldByName("DT_START").SetAsDateTime(base::ZeroDate);
    dxBreaks.FieldByName("DT_STOP").SetAsDateTime(base::ZeroDate);
  };
  // Ctrl with the numeric pad's plus or minus presses the add or delete button, as their hints say.
  grdBreaks->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    constexpr int kNumPadPlus = 107, kNumPadMinus = 109;
    // Without Ctrl, the two keys keep their ordinary use for typing in the grid.
    if (!(shift & ui::ssCtrl) || (key != kNumPadPlus && key != kNumPadMinus)) return;
    ui::TButton* button = key == kNumPadPlus ? btnAddBreak : btnDeleteBreak;
    // Clearing the key marks it as handled, so the grid does not also react to it. Going through
    // the button keeps its hidden and disabled states in force for the keyboard too.
    key = 0;
    if (button->Visible() && button->Enabled()) button->Click();
  };
  btnDeleteBreak->OnClick = [this](ui::TComponent*) {
    if (!dxBreaks.IsEmpty() && !dxBreaks.IsEditing()) dxBreaks.Delete();
    RecalcHours();
  };
  // Cancel has to come before RecalcHours, because RecalcHours reaches CurrentBreaks, and that
  // posts any edit still open. The other way round, the break the user wanted dropped would be
  // saved.
  btnCancelBreak->OnClick = [this](ui::TComponent*) {
    if (dxBreaks.IsEditing()) dxBreaks.Cancel();
    RecalcHours();
  };
  // RecalcHours walks this same table, but CurrentBreaks posts only while a row is being edited.
  // That keeps this handler from setting itself off again.
  dxBreaks.AfterPost = [this](db::TDataSet&) { RecalcHours(); };
  // Text that cannot be read as a time is replaced by the value held before, while a good entry is
  // rewritten in full form: "730" becomes "07:30" and "25:00" brings back the old time. Both times
  // go through SetCalcTimes, so the totals follow at once.
  const auto timeEdit = [this](ui::TEdit* edit, bool start) {
    edit->OnExit = [this, edit, start](ui::TComponent*) {
      base::TDateTime value;
      if (!ParseHourMinute(edit->Text(), value)) value = start ? calcStart_ : calcEnd_;
      SetCalcTimes(start ? value : calcStart_, start ? calcEnd_ : value);
    };
  };
  timeEdit(edtStartTime, true);
  timeEdit(edtEndTime, false);
  edtShift->OnExit = [this](ui::TComponent*) { edtShiftChange(); };
  pnlHoursCalc->SetVisible(false);

  // One updater serves both the cost preview and the posting. FillEntry resets it before each use,
  // so nothing from the previous row carries over.
  updater_ = std::make_unique<TActualCostUpdater>("JOBDATA2");
  updater_->OwnTransaction = false;  // its inserts run in the posting's transaction

  dtpStdWorkDate->SetDate(base::Date());
  dtpLaborWorkDate->SetDate(base::Date());
  pgcMain->SetActivePage(tbsStandard);
  pgcMain->SetVisible(false);
  qryShifts.Open();
  qryShiftBreaks.Open();
  // The breaks are read once into shiftBreaks_, and the calculator picks from that list without
  // another query. Breaks changed while the form is open are seen after it is closed and opened
  // again. Shift codes are trimmed here because LoadBreaksForCalc passes a trimmed code to look
  // for.
  for (qryShiftBreaks.First(); !qryShiftBreaks.Eof(); qryShiftBreaks.Next())
    shiftBreaks_.push_back({base::Trim(qryShiftBreaks.FieldByName("WMSHDT_SHIFT_CODE").AsString()),
                            qryShiftBreaks.FieldByName("WMSHDT_DESCRIPTION").AsString(),
                            qryShiftBreaks.FieldByName("WMSHDT_START").AsDateTime(),
                            qryShiftBreaks.FieldByName("WMSHDT_STOP").AsDateTime()});
  // The progress boxes have nothing to say until a job's statuses are read, so they start hidden.
  for (auto [box, label] : {std::pair{gbSeq, lblSeq}, {gbHours, lblHours}, {gbSubcon, lblSubcon}})
    ShowProgressStatus(*box, *label, psHidden);

  // The old page is still the active one at this point, so ConfirmDiscardEntries looks at the tab
  // being left. With closing_ set, the change passes unasked.
  pgcMain->OnChanging = [this](ui::TComponent*, bool& allow) { allow = closing_ || ConfirmDiscardEntries(); };
  // Back on the screen with nothing pending, the rows show what other screens posted meanwhile.
  OnActivate = [this](ui::TComponent*) {
    // With entries pending on either tab, nothing is read again, since reloading would wipe them.
    if (jobNo_.empty() || closing_ || HasPendingEntries(true) || HasPendingEntries(false)) return;
    // The tab is noted before ShowTabs runs, because ShowTabs may prefer the tab of the requested
    // sequence. The user then gets back the tab they left, provided it still has rows to show.
    ui::TTabSheet* tab = pgcMain->ActivePage();
    LoadSequences();
    ShowTabs();
    if (tab && tab->TabVisible()) {
      closing_ = true;
      pgcMain->SetActivePage(tab);
      closing_ = false;
    }
  };
  // lastTab_ remembers the user's choice for the next job or reload. The history is read on
  // arrival at its tab, so it includes what was posted in the meantime.
  pgcMain->OnChange = [this](ui::TComponent*) {
    lastTab_ = pgcMain->ActivePage();
    if (lastTab_ == tbsTransactions) LoadJobTransactions();
    UpdateReverseButton();
  };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = ConfirmDiscardEntries(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    // Set before the data sets close, so handlers that fire on the way down neither ask about
    // entries nor open an editor.
    closing_ = true;
    for (db::TDataSet* d : std::initializer_list<db::TDataSet*>{&qryJobList, &qryWorkers, &qrySequences, &qryShifts,
                                                                &qryShiftBreaks, &dxStandard, &dxActual,
                                                                &qryJobTrxns, &qryJobTrxnCounts})
      d->Close();
    // The form frees itself when closed. The destructor then clears the shared pointer, and the
    // next ShowLabor builds a new form.
    action = ui::TCloseAction::caFree;
  };
  Outputer = new coreui::TFormOutputer(this);
  Outputer->DefaultTitle = "Job Labor";
  Outputer->SetButtonAndGrids(btnOutput, {grdStandard, grdLabor, grdJobTrxns});
  // Registered as the last step, so an exception during construction cannot leave the shared
  // pointer aimed at a form that was not finished.
  TheInstance() = this;
}

TfrmJobTrackLabor::~TfrmJobTrackLabor() {
  // Clears the pointer only if it still refers to this form, so the end of one form cannot
  // unregister another.
  if (TheInstance() == this) TheInstance() = nullptr;
}

TfrmJobTrackLabor* TfrmJobTrackLabor::Instance() { return TheInstance(); }

namespace {

// Shared by the check made when a job is chosen and by the one inside the posting, so both
// refusals read alike.
std::string NotReleasedLaborJobText(const std::string& jobNo) {
  return "'" + jobNo + "' is not a RELEASED job with labor routings.";
}

}  // namespace

// Asks the database and not the loaded list, so it sees the job's present status even when the
// list was read a while ago. The count starts at 0, so a query that yields nothing means no.
bool TfrmJobTrackLabor::IsReleasedLaborJob(const std::string& jobNo) {
  double count = 0;
  core::SelectFloat(
      "SELECT COUNT(*) CNT FROM JOBS J JOIN SP_JOB_TYPE_MAKE JT ON (J.JOBTYPE = JT.JOBTYPE) WHERE "
      "J.JOBSTATS = 'RELEASED' AND J.JOBNO IN (SELECT JOBNO FROM STAGE S where S.ISOUTSIDE='F') AND "
      "J.JOBNO = " +
          core::SqlStr(jobNo),
      "CNT", count);
  return count > 0;
}

bool TfrmJobTrackLabor::CheckReleasedLaborJob(const std::string& jobNo) {
  if (IsReleasedLaborJob(jobNo)) return true;
  ui::MessageDlg(NotReleasedLaborJobText(jobNo), ui::TMsgDlgType::mtWarning, ui::mbOK);
  return false;
}

// Opens the screen or brings up the one already open. The job is checked before any form is
// created, so a wrong number costs a warning and nothing else. An empty job number is allowed and
// opens the screen without a job.
void TfrmJobTrackLabor::ShowLabor(const std::string& jobNumber, bool modal, const std::string& sequence) {
  const std::string jobNo = base::Trim(jobNumber);
  if (!jobNo.empty() && !CheckReleasedLaborJob(jobNo)) return;
  TfrmJobTrackLabor* form = TheInstance();
  if (!form) form = ui::Create<TfrmJobTrackLabor>(&ui::Application());
  // Set before SelectJob, because SelectJob ends in ShowTabs, which uses it to pick the tab and
  // the row.
  form->requestedSequence_ = base::Trim(sequence);
  // The job list and the labor settings are read when the form is not on screen yet. A form
  // already showing keeps the settings it was opened with.
  if (!form->Visible()) {
    if (!form->LoadJobList()) {
      ui::MessageDlg("There are currently no RELEASED jobs with labor routings.", ui::TMsgDlgType::mtInformation,
                     ui::mbOK);
      // The form was not shown, so no close event will free it; it has to be done here.
      form->Free();
      return;
    }
    form->ApplyLaborSettings();
  }
  // If the user keeps their entries, or the job is missing from the list, the call ends without
  // showing anything. A form that was hidden stays registered and is used by the next call.
  if (!jobNo.empty() && jobNo != form->jobNo_ && !form->SelectJob(jobNo)) return;
  if (modal)
    form->ShowModal();
  else
    form->Show();
}

// False means there is no job to work on, and ShowLabor then gives up the form. The workers are
// read again together with the jobs, so both lists have the same age.
bool TfrmJobTrackLabor::LoadJobList() {
  qryJobList.Close();
  qryJobList.Open();
  if (qryJobList.IsEmpty()) return false;
  qryWorkers.Close();
  qryWorkers.Open();
  return true;
}

// Switches the grids between two ways of reporting progress. In completions mode the user types
// quantities and the Finished tick is hidden; otherwise the quantity columns are hidden and the
// tick fills in the quantity behind the scenes, through the handler set in AttachRowEvents.
void TfrmJobTrackLabor::ApplyLaborSettings() {
  labSettings_.Load();
  const bool quantities = labSettings_.CompletionsMode;
  for (ui::TDBGrid* grid : {grdStandard, grdLabor}) {
    grid->ColumnByFieldName("FINISHED_FLAG")->SetVisible(!quantities);
    for (const char* f : {"NEW_COMPL", "COMPQTY", "OVER_UNDER", "QTY_REM"})
      grid->ColumnByFieldName(f)->SetVisible(quantities);
  }
  grdLabor->ColumnByFieldName("NEW_ACTION")->ReadOnly = !labSettings_.SetupEntryMode;
  btnStdPreFill->SetVisible(quantities);
  btnLaborPreFill->SetVisible(quantities);
  // The same button serves both modes: PreFillAll fills in the remaining quantity and sets the
  // tick, so what differs is what the user sees of it.
  btnStdPreFillAll->SetCaption(quantities ? "Pre-Fill &All" : "Finish &All");
  btnStdPreFillAll->SetHint(quantities ? "" : "Mark all remaining open sequences as Finished");
  const bool worker = labSettings_.WorkerSelectionRequired;
  for (ui::TControl* c :
       std::initializer_list<ui::TControl*>{lblStdWorker, edtStdWorker, lblStdWorkerName, btnStdWorkerTrxns})
    c->SetVisible(worker);
  // The standard grid waits for a worker only when the settings require one, while actual hours
  // need one in any case. A negative worker number means none has been chosen.
  grdStandard->SetVisible(!worker || stdWorker_ >= 0);
  grdLabor->SetVisible(laborWorker_ >= 0);
}

// ---- job and rows

bool TfrmJobTrackLabor::SelectJob(const std::string& jobNumber) {
  const std::string jobNo = base::Trim(jobNumber);
  // Choosing the current job again changes nothing and does not read it again, so pending entries
  // survive.
  if (jobNo == jobNo_) return true;
  // If the user agrees, the entries are cleared in here; if not, the old job stays in place with
  // its rows.
  if (!jobNo_.empty() && !ConfirmDiscardEntries()) return false;
  if (!qryJobList.Active()) LoadJobList();
  // Besides testing that the job is listed, Locate moves the query to its row, from which the name
  // and quantity are read just below.
  if (!qryJobList.Locate("JOBNO", {base::Variant(jobNo)})) return false;
  jobNo_ = jobNo;
  edtJobNo->SetText(jobNo);
  edtJobName->SetText(qryJobList.FieldByName("JOBNAME").AsString());
  edtJobQty->SetText(QtyText(qryJobList.FieldByName("JOB_QTY").AsFloat()));
  // The lowest stage is taken over all of the job's stages, outside ones included, so it may be
  // one that neither tab lists. The overage question in valCompScrapLessThaRemaining is offered
  // for this stage alone.
  db::TField* first = core::SelectFieldValue(
      "select coalesce(min(STAGE),'') STAGE from STAGE where JOBNO = " + core::SqlStr(jobNo), "STAGE");
  firstSequence_ = first ? base::Trim(first->AsString()) : std::string();
  // The rows have to be in place first, because ShowTabs counts them for the captions and hides a
  // tab without any.
  LoadSequences();
  ShowTabs();
  btnLinks->SetEnabled(true);
  btnOutput->SetEnabled(true);
  return true;
}

// Sets up the chain of reactions within a row, again after every load. A Finished tick sets
// NEW_COMPL, NEW_COMPL is validated, and on the standard tab its change then refreshes the cost
// preview. On the actual tab, switching the action to Setup sets NEW_COMPL to 0, since setup work
// completes no pieces.
void TfrmJobTrackLabor::AttachRowEvents(db::TMemData& rows, bool standardTab) {
  rows.FieldByName("NEW_COMPL").OnValidate = [this, &rows](db::TField& field) {
    valCompScrapLessThaRemaining(rows, field);
  };
  if (standardTab)
    rows.FieldByName("NEW_COMPL").OnChange = [this](db::TField&) { ComplOrScrapChange(); };
  else
    rows.FieldByName("NEW_ACTION").OnChange = [&rows](db::TField& field) {
      if (field.AsString() == "Setup") rows.FieldByName("NEW_COMPL").SetAsFloat(0);
    };
  // Works in tick mode only: with 12 remaining, ticking enters 12 as completed and unticking
  // enters 0. The loading_ test keeps rows being filled or reset by code from gaining quantities
  // this way.
  rows.FieldByName("FINISHED_FLAG").OnChange = [this, &rows](db::TField& field) {
    if (loading_ || labSettings_.CompletionsMode) return;
    rows.FieldByName("NEW_COMPL").SetAsFloat(field.AsString() == "T" ? rows.FieldByName("QTY_REM").AsFloat() : 0);
  };
  rows.AfterPost = [this, standardTab](db::TDataSet&) {
    if (!loading_) UpdateButtons(standardTab);
  };
  // Update becomes available as soon as a cell is being edited, before the row is posted, so the
  // user can go straight from typing to the button. PostEntries posts the open row itself.
  // AfterPost later settles whether anything is really pending.
  rows.AfterEdit = [this, standardTab](db::TDataSet&) {
    if (!loading_) (standardTab ? btnStdUpdate : btnLaborUpdate)->SetEnabled(true);
  };
}

void TfrmJobTrackLabor::LoadSequences() {
  // A counter and not a plain flag, so that such blocks can nest: the handlers stay quiet until
  // the outermost one has ended.
  ++loading_;
  for (bool standard : {true, false}) {
    db::TMemData& rows = Rows(standard);
    rows.Close();
    qrySequences.Close();
    qrySequences.ParamByName("JOBNO").SetAsString(jobNo_);
    // The two loads differ in this flag alone, so a stage appears on exactly one of the two tabs.
    qrySequences.ParamByName("BACKFLUSH").SetAsString(standard ? "T" : "F");
    qrySequences.Open();
    rows.CopyFrom(qrySequences, true);
    qrySequences.Close();
    AttachRowEvents(rows, standard);
    rows.First();
  }
  --loading_;
  if (!dxStandard.IsEmpty() || !dxActual.IsEmpty()) RefreshIndicators();
  // Freshly read rows hold no entries, so there is nothing to post until the user edits again.
  btnStdUpdate->SetEnabled(false);
  btnLaborUpdate->SetEnabled(false);
}

void TfrmJobTrackLabor::RefreshIndicators() {
  ReadJobProgressStatuses(jobNo_, qryLabor_, nullptr, qryInputs_, qryClosed_, statuses_);
  ShowProgressStatus(*gbSeq, *lblSeq, statuses_.Closed);
  ShowProgressStatus(*gbHours, *lblHours, statuses_.Hours);
  ShowProgressStatus(*gbSubcon, *lblSubcon, statuses_.SubconIssues);
}

// Chooses the tab in a fixed order: the one holding the requested sequence, then the one last used
// if it is still shown, then Standard, then Actual. With no rows in either table the current page
// stays.
void TfrmJobTrackLabor::ShowTabs() {
  pgcMain->SetVisible(!jobNo_.empty());
  if (jobNo_.empty()) return;
  const int nStd = dxStandard.RecordCount(), nAct = dxActual.RecordCount();
  tbsStandard->SetCaption("Standard Hours (" + std::to_string(nStd) + ")");
  tbsActual->SetCaption("Actual Hours (" + std::to_string(nAct) + ")");
  tbsStandard->SetTabVisible(nStd > 0);
  tbsActual->SetTabVisible(nAct > 0);
  tbsTransactions->SetTabVisible(true);
  // The active page may stay the same when the job changes, so the history is read here and not
  // left to the tab's change event.
  if (pgcMain->ActivePage() == tbsTransactions) LoadJobTransactions();
  ui::TTabSheet* target = nullptr;
  ++loading_;
  closing_ = true;  // choosing the tab here asks nothing
  // Locate also moves to the row, so the user lands on the sequence asked for. The request stays
  // in force until the next ShowLabor call, so a reload after a posting returns to it too.
  if (!requestedSequence_.empty()) {
    if (nStd > 0 && dxStandard.Locate("STAGE", {base::Variant(requestedSequence_)}))
      target = tbsStandard;
    else if (nAct > 0 && dxActual.Locate("STAGE", {base::Variant(requestedSequence_)}))
      target = tbsActual;
  }
  if (!target && lastTab_ && lastTab_->TabVisible()) target = lastTab_;
  if (!target) target = nStd > 0 ? tbsStandard : nAct > 0 ? tbsActual : nullptr;
  if (target) pgcMain->SetActivePage(target);
  closing_ = false;
  --loading_;
  lastTab_ = pgcMain->ActivePage();
}

bool TfrmJobTrackLabor::StandardActive() const { return pgcMain->ActivePage() == tbsStandard; }

// Returns false and leaves the current worker alone when the number is not among the active
// employees. The labor side also keeps the worker's shift, which the calculator uses for its
// default shift and its Shift End button.
bool TfrmJobTrackLabor::SelectWorker(bool standardTab, int employeeNo) {
  if (!qryWorkers.Active()) qryWorkers.Open();
  if (!qryWorkers.Locate("EMPLOYEENO", {base::Variant(std::to_string(employeeNo))})) return false;
  const std::string last = base::Trim(qryWorkers.FieldByName("LASTNAME").AsString());
  const std::string firstName = base::Trim(qryWorkers.FieldByName("FIRSTNAME").AsString());
  // The comma appears only when there is a first name, so a worker with just a last name is shown
  // without a trailing one.
  const std::string name = firstName.empty() ? last : last + ", " + firstName;
  if (standardTab) {
    stdWorker_ = employeeNo;
    edtStdWorker->SetText(std::to_string(employeeNo));
    lblStdWorkerName->SetCaption(name);
    grdStandard->SetVisible(true);
  } else {
    laborWorker_ = employeeNo;
    edtLaborWorker->SetText(std::to_string(employeeNo));
    lblLaborWorkerName->SetCaption(name);
    laborWorkerShift_ = base::Trim(qryWorkers.FieldByName("EMPL_SHIFT_CODE").AsString());
    // Tested on the joined shift's key and not on the worker's code, so a code that matches no
    // shift counts as having none. The Shift End button is then hidden and the stop time stays
    // empty.
    laborWorkerHasShift_ = !qryWorkers.FieldByName("WMSHIFT_UNID").IsNull();
    laborShiftStop_ = laborWorkerHasShift_ ? qryWorkers.FieldByName("SHIFT_STOP").AsDateTime() : base::TDateTime();
    grdLabor->SetVisible(true);
    btnLaborPreFill->SetEnabled(true);
    rememberedBreaks_.clear();
  }
  return true;
}

namespace {

// A drop-down list over one of the screen's own queries, with the given columns.
coreui::TFrmPopDrpDSetList* MakeListDropDown(ui::TComponent* owner, db::TQuery& rows,
                                             std::initializer_list<std::pair<const char*, const char*>> columns) {
  auto* list = ui::Create<coreui::TFrmPopDrpDSetList>(owner);
  list->SetDataSet(&rows);
  coreui::TGridColDefs defs;
  for (const auto& [field, caption] : columns) defs.AddColumn(field, caption);
  list->ApplyColumnDefs(defs);
  return list;
}

}  // namespace

void TfrmJobTrackLabor::DropDownJobs() {
  if (!qryJobList.Active()) LoadJobList();
  if (!JobDropDown) {
    JobDropDown = MakeListDropDown(this, qryJobList, {{"JOBNO", "Job No"}, {"JOBNAME", "Job Name"}});
    JobDropDown->OnSelect = [this](coreui::TFrmPopDrpDSetList& list, db::TDataSet*) {
      const std::string jobNo = base::Trim(list.GetFieldText("JOBNO"));
      // When the new job is refused, the box gets the old number back, so it agrees with the rows
      // still on screen.
      if (jobNo != jobNo_ && !SelectJob(jobNo)) edtJobNo->SetText(jobNo_);
    };
  }
  JobDropDown->DropDownUnderAndLocate(*edtJobNo, base::Trim(edtJobNo->Text()));
}

void TfrmJobTrackLabor::DropDownWorkers(bool standardTab) {
  if (!qryWorkers.Active()) qryWorkers.Open();
  if (!WorkerDropDown)
    WorkerDropDown = MakeListDropDown(this, qryWorkers,
                                      {{"EMPLOYEENO", "Worker"}, {"LASTNAME", "Last Name"}, {"FIRSTNAME", "First Name"}});
  // One list serves both tabs, so its handler is replaced at every opening; otherwise the choice
  // could go to the tab that opened it last time.
  WorkerDropDown->OnSelect = [this, standardTab](coreui::TFrmPopDrpDSetList& list, db::TDataSet*) {
    SelectWorker(standardTab, base::StrToIntDef(base::Trim(list.GetFieldText("EMPLOYEENO")), -1));
  };
  ui::TButtonEdit* edit = standardTab ? edtStdWorker : edtLaborWorker;
  WorkerDropDown->DropDownUnderAndLocate(*edit, base::Trim(edit->Text()));
}

// Tells whether a tab holds anything an Update would write: a quantity, hours on the actual tab,
// or a status that differs from the original. Asking has a side effect, as an open edit is posted
// first so that its value counts. The bookmark brings the user back to their row.
bool TfrmJobTrackLabor::HasPendingEntries(bool standardTab) {
  db::TMemData& rows = Rows(standardTab);
  if (!rows.Active() || rows.IsEmpty()) return false;
  if (rows.IsEditing()) rows.Post();
  bool pending = false;
  const db::TBookmark mark = rows.GetBookmark();
  for (rows.First(); !rows.Eof() && !pending; rows.Next())
    pending = rows.FieldByName("NEW_COMPL").AsFloat() != 0 || rows.FieldByName("NEW_SCRAP").AsFloat() != 0 ||
              (!standardTab && rows.FieldByName("NEW_HOURS").AsFloat() != 0) ||
              rows.FieldByName("SATAUS").AsString() != rows.FieldByName("ORIG_STATUS").AsString();
  rows.GotoBookmark(mark);
  return pending;
}

// Corrects the early enabling done in AfterEdit: a quantity typed and then set back to 0 leaves
// nothing pending, and the button goes grey again.
void TfrmJobTrackLabor::UpdateButtons(bool standardTab) {
  (standardTab ? btnStdUpdate : btnLaborUpdate)->SetEnabled(HasPendingEntries(standardTab));
}

void TfrmJobTrackLabor::ClearRows(db::TMemData& rows, bool standardTab) {
  // Keeps validation, the cost preview and the button update quiet while rows are reset. It also
  // matters for the loop: without it, every Post would start a walk through the same table in
  // HasPendingEntries.
  ++loading_;
  for (rows.First(); !rows.Eof(); rows.Next()) {
    rows.Edit();
    rows.FieldByName("NEW_SCRAP").SetAsFloat(0);
    rows.FieldByName("NEW_COMPL").SetAsFloat(0);
    rows.FieldByName("SATAUS").SetAsString(rows.FieldByName("ORIG_STATUS").AsString());
    // In tick mode the Finished tick follows the original status: a stage that was closed gets its
    // tick back, any other loses it.
    if (!labSettings_.CompletionsMode)
      rows.FieldByName("FINISHED_FLAG").SetAsString(rows.FieldByName("ORIG_STATUS").AsString() == "Closed" ? "T" : "F");
    if (!standardTab) {
      rows.FieldByName("NEW_HOURS").SetAsFloat(0);
      rows.FieldByName("NEW_ACTION").SetAsString("Labor");
      // RowHasTimes takes zero start and end times to mean that none were entered, so the
      // calculator will offer its defaults for this row again.
      for (const char* f : {"NEW_STARTTIME", "NEW_ENDTIME", "NEW_BREAKHRS"}) rows.FieldByName(f).SetAsFloat(0);
      rows.FieldByName("NEW_SHIFT").SetAsString("");
    }
    rows.Post();
  }
  --loading_;
}

// True means the caller may go on, either because nothing is pending or because the user agreed to
// lose it, in which case the rows are already cleared. Only the tab in front is examined; leaving
// a tab by hand comes through here too, so entries are not left behind on a hidden one.
bool TfrmJobTrackLabor::ConfirmDiscardEntries() {
  const bool standard = StandardActive();
  if (!HasPendingEntries(standard)) return true;
  if (ui::MessageDlg("You have not updated your entries. Are you sure you wish to close the screen and lose your "
                     "entries?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbCancel) != ui::mrYes)
    return false;
  ClearRows(Rows(standard), standard);
  return true;
}

// Stops a completed quantity above what remains, except on the job's first stage, where the user
// may accept it: 12 typed against 10 remaining asks about an overage of 2. On later stages the
// same entry is an error.
void TfrmJobTrackLabor::valCompScrapLessThaRemaining(db::TMemData& rows, db::TField& field) {
  if (loading_ || rows.State() == db::TDataSetState::dsInsert) return;
  const double completed = field.AsFloat(), remaining = rows.FieldByName("QTY_REM").AsFloat();
  // Zero is let through before the comparison, because a stage can have a negative remainder: 0 is
  // greater than -2, and clearing the field would otherwise be refused.
  if (completed == 0 || !(completed > remaining)) return;
  const std::string stage = base::Trim(rows.FieldByName("STAGE").AsString());
  const std::string lines = "Sequence\t" + stage + "\rWork Center\t" + rows.FieldByName("WORKCENTERNAME").AsString() +
                            "\r\rCompleted\t" + QtyText(completed) + "\rRemaining\t" + QtyText(remaining);
  if (stage == firstSequence_) {
    if (ui::MessageDlg("The Completed quantity is greater than the Remaining quantity.\r\r" + lines + "\rOverage\t" +
                           QtyText(completed - remaining) + "\r\rDo you wish to accept the overage?",
                       ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo) != ui::mrYes)
      throw base::EAbort();
    return;
  }
  ui::MessageDlg("The Completed quantity cannot exceed the Remaining quantity.\r\r" + lines, ui::TMsgDlgType::mtError,
                 ui::mbOK);
  // The exception is what rejects the value, as returning would accept it. It carries no text
  // because the user has just been told the reason.
  throw base::EAbort();
}

// Previews setup and labor cost for the current standard row by running the posting's own
// calculation without writing anything. It works on dxStandard directly because AttachRowEvents
// connects it to that table only.
void TfrmJobTrackLabor::ComplOrScrapChange() {
  if (loading_) return;
  db::TMemData& rows = dxStandard;
  if (rows.FieldByName("NEW_COMPL").AsFloat() == 0) {
    rows.FieldByName("SETUP_COST").SetAsFloat(0);
    rows.FieldByName("LABOR_COST").SetAsFloat(0);
    return;
  }
  double setup = 0, labor = 0;
  // Both costs start at 0 and are read after FillEntry succeeds, so a refused calculation shows as
  // blank cells. Other kinds of exception are not caught here and reach the caller.
  try {
    FillEntry(rows, true, false);
    setup = updater_->TotalSetupCost;
    labor = updater_->TotalLaborCost;
  } catch (const EJobCostingException&) {
    // A preview the costing refuses (no worker yet) shows nothing; the posting says why.
  }
  rows.FieldByName("SETUP_COST").SetAsFloat(setup);
  rows.FieldByName("LABOR_COST").SetAsFloat(labor);
}

void TfrmJobTrackLabor::PreFillRow(db::TMemData& rows) {
  if (!rows.Active() || rows.IsEmpty()) return;
  // Looks at the original status and not at the pending one: a stage marked Reopened still counts
  // as closed here until the reopening has been posted and read back.
  if (rows.FieldByName("ORIG_STATUS").AsString() == "Closed") {
    ui::MessageDlg(
        "This sequence is closed and cannot be pre-filled.  You must first reopen the sequence in order "
        "to enter additional completions.",
        ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  rows.Edit();
  // Writing the quantity sets off validation, which passes because the value equals the remainder,
  // and on the standard tab the cost preview as well.
  rows.FieldByName("NEW_COMPL").SetAsFloat(rows.FieldByName("QTY_REM").AsFloat());
  rows.FieldByName("FINISHED_FLAG").SetAsString("T");
  rows.Post();
}

// Closed stages are skipped here so that PreFillRow does not show its warning for each of them.
// PreFillRow posts the row, which leads to HasPendingEntries walking this same table; the bookmark
// there is what keeps this loop at its place.
void TfrmJobTrackLabor::PreFillAll() {
  for (dxStandard.First(); !dxStandard.Eof(); dxStandard.Next())
    if (dxStandard.FieldByName("ORIG_STATUS").AsString() != "Closed") PreFillRow(dxStandard);
}

// ---- status changes

void TfrmJobTrackLabor::StatusButtonClick(bool standardTab) {
  db::TMemData& rows = Rows(standardTab);
  if (!rows.Active() || rows.IsEmpty()) return;
  if (rows.IsEditing()) rows.Post();
  // Copied out now because UpdateTab may reload both tables, after which the current row is a
  // different one.
  const std::string stage = rows.FieldByName("STAGE").AsString();
  const std::string status = rows.FieldByName("SATAUS").AsString();
  const std::string words = PendingWords(status);
  // Puts the cursor back on the stage after a possible reload. Both tables are searched; the one
  // without the stage just reports that it is not found.
  const auto backToSequence = [&] {
    for (bool s : {true, false})
      if (Rows(s).Active()) Rows(s).Locate("STAGE", {base::Variant(stage)});
  };
  // A row with a pending mark can only have it undone; choosing another change takes a second
  // click. This comes before the editability test, so undoing does not depend on it.
  if (!words.empty()) {
    if (TSeqStatusUtils::ConfirmUndoStatusAction(words)) {
      rows.Edit();
      rows.FieldByName("SATAUS").SetAsString(rows.FieldByName("ORIG_STATUS").AsString());
      // Without this, restoring the tick of a closed stage below would set off its handler, which
      // would enter the remaining quantity as completed just after it was set to 0.
      ++loading_;
      rows.FieldByName("NEW_COMPL").SetAsFloat(0);
      rows.FieldByName("NEW_SCRAP").SetAsFloat(0);
      if (!labSettings_.CompletionsMode && rows.FieldByName("ORIG_STATUS").AsString() == "Closed")
        rows.FieldByName("FINISHED_FLAG").SetAsString("T");
      if (!standardTab) {
        rows.FieldByName("NEW_HOURS").SetAsFloat(0);
        rows.FieldByName("NEW_ACTION").SetAsString("Labor");
      }
      --loading_;
      rows.Post();
    }
    backToSequence();
    return;
  }
  if (!CanEditCell(standardTab, "SATAUS")) return;
  const int change = TSeqStatusUtils::ChooseStatusChange(jobNo_, stage, true, status);
  if (change == scCloseShort) {
    // A stage may not be closed with fewer pieces than a later one has. With 5 posted and 3 typed
    // the total is 8; if a later stage on either tab has 9, posted and typed together, closing is
    // refused. A later stage with exactly 8 does not stand in the way.
    const double total = rows.FieldByName("COMPQTY").AsFloat() + rows.FieldByName("NEW_COMPL").AsFloat();
    double later = 0;
    for (bool s : {true, false}) {
      db::TMemData& r = Rows(s);
      if (!r.Active() || r.IsEmpty()) continue;
      const db::TBookmark mark = r.GetBookmark();
      // Later means greater in text order, so the test depends on stage codes that sort correctly
      // as text, such as "010" before "020".
      for (r.First(); !r.Eof(); r.Next())
        if (r.FieldByName("STAGE").AsString() > stage)
          later = std::max(later, r.FieldByName("COMPQTY").AsFloat() + r.FieldByName("NEW_COMPL").AsFloat());
      r.GotoBookmark(mark);
    }
    if (later > total) {
      ui::MessageDlg(
          "This sequence cannot be closed short.\r\rThere are later sequences that already have a "
          "completed quantity that is greater than the completed quantity of the sequence being closed.",
          ui::TMsgDlgType::mtError, ui::mbOK);
    } else {
      rows.Edit();
      rows.FieldByName("SATAUS").SetAsString("CloseShort");
      rows.Post();
      // Closing short takes effect at once. The call posts the whole tab, so other entries waiting
      // there go along, and it passes through the same worker, date and overlap checks; if one of
      // them refuses, the mark stays pending.
      UpdateTab(standardTab);
    }
  } else if (change == scToReady || change == scToStarted) {
    // These two changes just leave a mark in the row, which is written with the next Update and
    // can be undone until then.
    rows.Edit();
    rows.FieldByName("SATAUS").SetAsString(change == scToReady ? "-> Ready" : "-> Started");
    rows.Post();
  } else if (change == scReopen) {
    rows.Edit();
    rows.FieldByName("SATAUS").SetAsString("Reopened");
    if (!labSettings_.CompletionsMode) {
      // The tick is removed without its handler running, so the completed quantity is left as it
      // is.
      ++loading_;
      rows.FieldByName("FINISHED_FLAG").SetAsString("F");
      --loading_;
    }
    rows.Post();
    // A stage that was closed short, say with 8 of 10 and so -2, is reopened in the database right
    // away. Any other reopening waits for Update.
    if (rows.FieldByName("OVER_UNDER").AsFloat() < 0) UpdateTab(standardTab);
  }
  backToSequence();
}

// Decides for the current row of a tab whether a field may be edited; a field not named here is
// refused. The grids' OnEditing handler and StatusButtonClick both depend on it.
bool TfrmJobTrackLabor::CanEditCell(bool standardTab, const std::string& field) {
  db::TMemData& rows = Rows(standardTab);
  if (!rows.Active() || rows.IsEmpty()) return false;
  const bool closed = rows.FieldByName("SATAUS").AsString() == "Closed";
  if (field == "SATAUS")
    return TSeqStatusUtils::IsStatusEditable(rows.FieldByName("STAGE").AsString(),
                                             rows.FieldByName("SATAUS").AsString(),
                                             rows.FieldByName("FINISHED_FLAG").AsString(), standardTab,
                                             labSettings_.CompletionsMode, rows.FieldByName("QTY_REM").AsFloat());
  if (field == "NEW_COMPL") {
    if (closed || (!standardTab && rows.FieldByName("NEW_ACTION").AsString() == "Setup")) return false;
    // The stage with sort number 1 takes a quantity even when nothing remains. Other stages need a
    // remainder that differs from 0 at two decimals, so a leftover from rounding such as 0.001
    // does not open the cell.
    return rows.FieldByName("STAGE_SORTNO").AsInteger() == 1 ||
           core::CompareAtDecimals(rows.FieldByName("QTY_REM").AsFloat(), 0, 2) != 0;
  }
  // The tick is locked once a status change is pending, so one row does not carry two competing
  // statements about being finished.
  if (field == "FINISHED_FLAG")
    return !closed && rows.FieldByName("SATAUS").AsString() == rows.FieldByName("ORIG_STATUS").AsString();
  // Hours that came from the calculator cannot be typed over, since they would no longer agree
  // with the stored times and breaks. Resetting the calculator clears the times and frees the
  // cell.
  if (field == "NEW_HOURS") return !standardTab && !closed && !RowHasTimes(rows);
  if (field == "NEW_ACTION") return !standardTab && !closed && labSettings_.SetupEntryMode;
  return false;
}

// ---- posting

void TfrmJobTrackLabor::btnStdUpdateClick() {
  if (labSettings_.WorkerSelectionRequired && stdWorker_ < 0) {
    ui::MessageDlg("Please specify the Worker.", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // Zero means the date is accepted. Any other result stops the posting and puts the cursor back
  // in the date box.
  if (core::IsGlTrxnDateValid(true, dtpStdWorkDate->Date()) != 0) {
    if (dtpStdWorkDate->CanFocus()) dtpStdWorkDate->SetFocus();
    return;
  }
  PostEntries(true);
  coreui::GetMessengerSvc().PublishText(coreui::ptLabourPosted, jobNo_);
}

// Lets the posting start once the date is accepted, no timed row overlaps another row or an entry
// already posted, and a worker has been chosen. The overlap check also posts a row still being
// edited.
void TfrmJobTrackLabor::btnLaborUpdateClick() {
  if (core::IsGlTrxnDateValid(true, dtpLaborWorkDate->Date()) != 0) {
    if (dtpLaborWorkDate->CanFocus()) dtpLaborWorkDate->SetFocus();
    return;
  }
  if (!CheckLaborTimeOverlaps()) return;
  if (laborWorker_ < 0) {
    ui::MessageDlg("Worker cannot be blank.\r\n", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  PostEntries(false);
  coreui::GetMessengerSvc().PublishText(coreui::ptLabourPosted, jobNo_);
}

// A status change posted at once goes through the same checks and notice as the tab's Update button.
void TfrmJobTrackLabor::UpdateTab(bool standardTab) {
  if (standardTab) btnStdUpdateClick();
  else btnLaborUpdateClick();
}

// Hands one row to the cost updater. With post false it just leaves the totals in the updater for
// the preview; with post true it writes the entry. The updater is told not to open a transaction
// of its own, so a posting call needs one already running, as PostEntries provides.
void TfrmJobTrackLabor::FillEntry(db::TMemData& rows, bool standardTab, bool post) {
  TActualCostUpdater& u = *updater_;
  // Clears what the previous row left, such as start and stop times, which are filled in below
  // only for rows that have them.
  u.Reset();
  u.Mode = standardTab ? kCostModeStandard : kCostModeLabor;
  u.JobNo = jobNo_;
  u.JobName = edtJobName->Text();
  u.Stage = rows.FieldByName("STAGE").AsString();
  u.RefNo = rows.FieldByName("REFNO").AsFloat();
  u.PartialWorker = rows.FieldByName("WC_PARTIAL_WORKER").AsString();
  u.WorkDate = (standardTab ? dtpStdWorkDate : dtpLaborWorkDate)->Date();
  u.ScrapQty = rows.FieldByName("NEW_SCRAP").AsFloat();
  u.CompletedQty = rows.FieldByName("NEW_COMPL").AsFloat();
  if (standardTab) {
    // Worker 0 stands for an entry without a worker. It is also sent when a worker was picked
    // earlier but the settings don't ask for one.
    u.WorkerNo = labSettings_.WorkerSelectionRequired && stdWorker_ > 0 ? stdWorker_ : 0;
  } else {
    u.WorkerNo = laborWorker_ > 0 ? laborWorker_ : 0;
    const double hours = rows.FieldByName("NEW_HOURS").AsFloat();
    // The hours go to one side only: 2.5 hours under "Labor" are 2.5 labor and 0 setup hours, and
    // under any other action the reverse.
    const bool labor = rows.FieldByName("NEW_ACTION").AsString() == "Labor";
    u.EnteredLaborHours = labor ? hours : 0;
    u.EnteredSetupHours = labor ? 0 : hours;
    // The row stores bare times of day. LaborPeriod combines them with the work date into the
    // start and stop that are posted.
    if (RowHasTimes(rows)) {
      LaborPeriod(u.WorkDate, base::TDateTime(rows.FieldByName("NEW_STARTTIME").AsFloat()),
                  base::TDateTime(rows.FieldByName("NEW_ENDTIME").AsFloat()), u.StartTime, u.StopTime);
      u.BreakHours = rows.FieldByName("NEW_BREAKHRS").AsFloat();
    }
  }
  u.Apply(post);
}

// One nonzero time is enough, so work from 0:00 to 8:00 counts as timed even though its start is
// zero. Both at 0:00 means no times were entered. The comparison is made in whole milliseconds,
// not on raw fractions of a day.
bool TfrmJobTrackLabor::RowHasTimes(db::TMemData& rows) {
  return TimeOfDayMs(base::TDateTime(rows.FieldByName("NEW_STARTTIME").AsFloat())) != 0 ||
         TimeOfDayMs(base::TDateTime(rows.FieldByName("NEW_ENDTIME").AsFloat())) != 0;
}

// Writes the entry first and the status second, so a stage closed short already has its typed
// quantity posted. A row with nothing but a status mark skips the entry, and a row without changes
// writes nothing.
void TfrmJobTrackLabor::PostRow(db::TMemData& rows, bool standardTab) {
  const bool quantities = rows.FieldByName("NEW_COMPL").AsFloat() != 0 || rows.FieldByName("NEW_SCRAP").AsFloat() != 0;
  if (quantities || (!standardTab && rows.FieldByName("NEW_HOURS").AsFloat() != 0)) FillEntry(rows, standardTab, true);
  const std::string status = rows.FieldByName("SATAUS").AsString();
  if (status != rows.FieldByName("ORIG_STATUS").AsString())
    core::SetSequenceStatus(status, rows.FieldByName("REFNO").AsFloat());
}

// Posts all rows of one tab or none of them. The entries stay in the table when it fails, so the
// user can correct them and try again; they are replaced only after a commit. The result is false
// for a failed check or a rolled-back posting.
bool TfrmJobTrackLabor::PostEntries(bool standardTab) {
  std::string errors;
  if (base::Trim(jobNo_).empty()) errors += "The Job No cannot be blank.\r\n";
  if (base::Trim(edtJobName->Text()).empty()) errors += "The Job Name cannot be blank.\r\n";
  if (!((standardTab ? dtpStdWorkDate : dtpLaborWorkDate)->Date().value > 0)) errors += "The Work Date is invalid.\r\n";
  if (!errors.empty()) {
    ui::MessageDlg(errors, ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  db::TDatabase& database = qryJobList.Database();
  db::TMemData& rows = Rows(standardTab);
  // Tells the handlers below whether the transaction is this method's own. It is still false when
  // the check for a pending transaction throws, so that other transaction is left running.
  bool started = false;
  try {
    if (database.InTransaction()) throw core::EVyxError("There is currently a pending transaction.");
    database.StartTransaction();
    started = true;
    // The job was RELEASED when the screen loaded it; another user may have finished or closed it since.
    core::RequireJobStatusAtSave(database, jobNo_, "J.JOBSTATS = 'RELEASED'", NotReleasedLaborJobText(jobNo_));
    // A cell may still be open when Update is clicked; posting it here gets its value into the
    // loop.
    if (rows.IsEditing()) rows.Post();
    for (rows.First(); !rows.Eof(); rows.Next()) PostRow(rows, standardTab);
    // Runs once after the last row and before the commit, so it works with all of the new entries,
    // and its changes are kept or undone together with them.
    if (!jobNo_.empty()) core::ExecSqlQuery("EXECUTE PROCEDURE CALCJOBSTGSTATUS " + core::SqlStr(jobNo_));
    database.Commit();
  } catch (const core::EJobStatusRefused& e) {
    if (started && database.InTransaction()) database.Rollback();
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtWarning, ui::mbOK);
    LoadJobTransactions();
    return false;
  } catch (const std::exception& e) {
    // Only this posting's own transaction is undone; one that was pending before is not ours to end.
    if (started && database.InTransaction()) database.Rollback();
    ui::MessageDlg(std::string("An unexpected error caused the update to fail.\r\n") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    LoadJobTransactions();
    return false;
  }
  // Stands outside the try block because the labor is committed by now: trouble from here on must
  // not be reported as a failed update.
  FinishJobIfDone();
  if (!ReloadAfterCommit("labor")) {
    // What the tab still shows is posted, so it goes, lest a second Update post it again.
    if (rows.Active()) ClearRows(rows, standardTab);
    (standardTab ? btnStdUpdate : btnLaborUpdate)->SetEnabled(false);
  }
  return true;
}

// After a commit the sequences are read back; a read that fails says what was posted, not that it failed.
bool TfrmJobTrackLabor::ReloadAfterCommit(const std::string& posted) {
  try {
    LoadSequences();
    ShowTabs();
    return true;
  } catch (const std::exception& e) {
    // The parameter is the noun for this sentence, "labor" or "reversal" in the calls here.
    ui::MessageDlg("The " + posted + " was posted, but the sequences of Job " + jobNo_ + " could not be reloaded:\n" +
                       e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    // The history is a separate read and may still work when the sequences could not be loaded, so
    // it gets its own attempt.
    try {
      LoadJobTransactions();
    } catch (const std::exception&) {
      // The error above already names the failing read.
    }
    return false;
  }
}

// The labour is committed by now; the finish is its own change, all of it or none, and a finish that cannot be
// made says so without calling the posting a failure (its entries are gone from the screen once it reloads).
void TfrmJobTrackLabor::FinishJobIfDone() {
  const std::string jobNo = base::Trim(edtJobNo->Text());
  if (jobNo.empty()) return;
  db::TDatabase& database = db::Session().DatabaseByName(core::TJobUtils::Instance().DatabaseName());
  bool started = false;
  try {
    // A job with stages that cannot be closed yet is the normal case after a posting, so this
    // leaves quietly and before any transaction is opened.
    if (!core::CanCloseJobStages(jobNo)) return;
    // started is true only if the transaction was opened here. The helpers below take it so that
    // they end this method's own transaction and leave one that was already running.
    started = core::StartTransactionIfNone(database);
    if (core::TJobUtils::UpdateJobStatus(jobNo, "FINISHED")) {
      // Part of the same transaction, so the daily loading goes only if the job really becomes
      // FINISHED.
      core::DeleteJobDailyLoading(jobNo);
      core::CommitIfStarted(database, started);
    } else {
      core::RollbackIfStarted(database, started);  // the status change showed its own failure
    }
  } catch (const std::exception& e) {
    core::RollbackIfStarted(database, started);
    ui::MessageDlg("The labor was posted, but Job " + jobNo + " could not be set to FINISHED status:\n" + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
  }
}

// Checks the timed rows in two rounds, first against one another and then against entries already
// posted for the worker, and stops at the first overlap found. Rows with hours but no times have
// nothing to compare and are skipped. Nothing is written, so it can run before the posting starts.
bool TfrmJobTrackLabor::CheckLaborTimeOverlaps() {
  std::vector<TLaborInterval> rows;
  if (dxActual.Active()) {
    if (dxActual.IsEditing()) dxActual.Post();
    const base::TDateTime day = dtpLaborWorkDate->Date();
    for (dxActual.First(); !dxActual.Eof(); dxActual.Next()) {
      if (!RowHasTimes(dxActual)) continue;
      TLaborInterval row;
      LaborPeriod(day, base::TDateTime(dxActual.FieldByName("NEW_STARTTIME").AsFloat()),
                  base::TDateTime(dxActual.FieldByName("NEW_ENDTIME").AsFloat()), row.Start, row.Stop);
      row.EmpNo = laborWorker_;
      row.JobNo = jobNo_;
      row.Stage = dxActual.FieldByName("STAGE").AsString();
      // The work center's flag travels with the interval, because both rounds take it into
      // account: FindLaborOverlap receives it in the row, the stored procedure as a parameter.
      row.PartialWorker = dxActual.FieldByName("WC_PARTIAL_WORKER").AsString() == "T";
      row.RefNo = dxActual.FieldByName("REFNO").AsFloat();
      rows.push_back(row);
    }
  }
  // The pair returned by FindLaborOverlap indexes this sorted list, so the order must not change
  // between the search and the message. Rows with equal start times keep their grid order.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const TLaborInterval& a, const TLaborInterval& b) { return a.Start < b.Start; });
  const auto span = [](base::TDateTime s, base::TDateTime e) {
    return base::ShortDateTimeText(s) + " - " + base::ShortDateTimeText(e);
  };
  if (const auto pair = FindLaborOverlap(rows)) {
    const TLaborInterval &a = rows[pair->first], &b = rows[pair->second];
    ui::MessageDlg("Unable to post labor entries.\r\rThe start/stop time intervals for sequences " +
                       base::Trim(a.Stage) + " and " + base::Trim(b.Stage) + " overlap each other:\r\r" + a.Stage +
                       "\t" + span(a.Start, a.Stop) + "\r" + b.Stage + "\t" + span(b.Start, b.Stop),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  db::TQuery q("qryConflicts");
  q.DatabaseName = core::GetDatabaseName();
  q.SQL =
      "SELECT JOBNO, STAGE, REFNO, EMPNO, LABR_START_TIME, LABR_STOP_TIME FROM "
      "JOB_LABOR_TIME_CONFLICTS(:EMPNO, :START_TIME, :STOP_TIME, :WC_PARTIAL_WORKER, :REFNO)";
  // The query is run again for each interval. The first record that comes back is enough to refuse
  // the posting, and an empty result means the interval is free.
  for (const TLaborInterval& row : rows) {
    q.Close();
    q.ParamByName("EMPNO").SetAsInteger(row.EmpNo);
    q.ParamByName("START_TIME").SetAsDateTime(row.Start);
    q.ParamByName("STOP_TIME").SetAsDateTime(row.Stop);
    q.ParamByName("WC_PARTIAL_WORKER").SetAsString(row.PartialWorker ? "T" : "F");
    q.ParamByName("REFNO").SetAsFloat(row.RefNo);
    q.Open();
    if (q.Eof()) continue;
    ui::MessageDlg(
        "Unable to post labor entries.\r\rThe following previously posted labor entry overlaps in time "
        "with \rthe entry you are attempting to post for sequence " +
            base::Trim(row.Stage) + ":\r\r" + q.FieldByName("JOBNO").AsString() + "\t\t" +
            q.FieldByName("STAGE").AsString() + "\t" +
            span(q.FieldByName("LABR_START_TIME").AsDateTime(), q.FieldByName("LABR_STOP_TIME").AsDateTime()) +
            "\r\rThe entry you are attempting to post:\r\r" + row.JobNo + "\t\t" + row.Stage + "\t" +
            span(row.Start, row.Stop),
        ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

void TfrmJobTrackLabor::ViewWorkerTransactions(bool standardTab) {
  // Both "none chosen" and worker 0 are turned away, since the popup needs one real worker. The
  // work date is passed as both ends of the range, so it lists that single day.
  if (WorkerNo(standardTab) <= 0) {
    ui::MessageDlg("Please select a worker", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  const base::TDateTime day = (standardTab ? dtpStdWorkDate : dtpLaborWorkDate)->Date();
  TfrmWorkerTransactionsPopup::ShowForWorker((standardTab ? lblStdWorkerName : lblLaborWorkerName)->Caption(), day,
                                             day, WorkerNo(standardTab));
}

// Reads the job's posted entries again and fits the page to them. Without a job both counts stay
// 0, which hides the grid and shows the notice in its place.
void TfrmJobTrackLabor::LoadJobTransactions() {
  qryJobTrxns.Close();
  qryJobTrxnCounts.Close();
  int bf = 0, lab = 0;
  if (!jobNo_.empty()) {
    qryJobTrxnCounts.ParamByName("JOBNO").SetAsString(jobNo_);
    qryJobTrxnCounts.Open();
    bf = qryJobTrxnCounts.FieldByName("BF").AsInteger();
    lab = qryJobTrxnCounts.FieldByName("LAB").AsInteger();
    qryJobTrxnCounts.Close();
    qryJobTrxns.ParamByName("JOBNO").SetAsString(jobNo_);
    qryJobTrxns.Open();
  }
  grdJobTrxns->SetVisible(bf > 0 || lab > 0);
  lblNoJobTrxns->SetVisible(!grdJobTrxns->Visible());
  // These columns matter for actual hours. With 3 backflush entries and no others the grid is
  // shown without them; one actual entry is enough to bring them in.
  for (const char* field : {"LSETUPHOUR", "LABORHOUR", "LASTNAME", "LABR_START_TIME", "LABR_STOP_TIME"})
    grdJobTrxns->ColumnByFieldName(field)->SetVisible(lab > 0);
  UpdateReverseButton();
}

// An entry can be reversed once, and a reversal itself cannot be. The test for an open, filled
// list comes first, so the fields are not read when there is no current row.
void TfrmJobTrackLabor::UpdateReverseButton() {
  const bool listed = pgcMain->ActivePage() == tbsTransactions && qryJobTrxns.Active() && !qryJobTrxns.IsEmpty();
  btnReverse->SetEnabled(listed && qryJobTrxns.FieldByName("REVERSED_UNIID").IsNull() &&
                         qryJobTrxns.FieldByName("REVERESED_BY").IsNull());
}

bool TfrmJobTrackLabor::btnReverseClick() {
  if (!qryJobTrxns.Active() || qryJobTrxns.IsEmpty()) return false;
  // The button is already disabled for such rows; these tests repeat the rule here and tell the
  // user which of the two cases applies.
  if (!qryJobTrxns.FieldByName("REVERSED_UNIID").IsNull()) {
    ui::ShowMessage("This entry is a reversal.");
    return false;
  }
  if (!qryJobTrxns.FieldByName("REVERESED_BY").IsNull()) {
    ui::ShowMessage("This entry is already reversed.");
    return false;
  }
  // The dialog starts from the entry's own work date, and the same variable is then passed on as
  // the date of the reversal.
  base::TDateTime date = qryJobTrxns.FieldByName("WORKDATE").AsDateTime();
  if (!TfrmReverseLabEntry::Execute(date)) return false;
  // Taken before the reversal and the reload, which close the list it is read from.
  const double uniid = qryJobTrxns.FieldByName("UNIID").AsFloat();
  try {
    ReverseLaborEntry(uniid, date);
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("An unexpected error caused the reversal to fail.\r\n") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  if (ReloadAfterCommit("reversal")) {
    // ShowTabs, called during the reload, may have moved to another tab. This returns to the
    // history without a question and reads it again, so the new reversal and the changed colours
    // are visible.
    closing_ = true;
    pgcMain->SetActivePage(tbsTransactions);
    closing_ = false;
    LoadJobTransactions();
  }
  coreui::GetMessengerSvc().PublishText(coreui::ptLabourPosted, jobNo_);
  return true;
}

// ---- the hours calculator

std::vector<TLaborBreak> TfrmJobTrackLabor::CurrentBreaks() {
  std::vector<TLaborBreak> breaks;
  // An open edit is posted so that the list includes it. The walk then leaves the cursor at the
  // end of the table, not on the row where it started.
  if (dxBreaks.IsEditing()) dxBreaks.Post();
  for (dxBreaks.First(); !dxBreaks.Eof(); dxBreaks.Next())
    breaks.push_back({dxBreaks.FieldByName("DT_SHIFT_CODE").AsString(),
                      dxBreaks.FieldByName("DT_DESCRIPTION").AsString(), dxBreaks.FieldByName("DT_START").AsDateTime(),
                      dxBreaks.FieldByName("DT_STOP").AsDateTime()});
  return breaks;
}

// Derives the three totals from the stored times and the break rows, and is called after every
// change to either. From 8:00 to 16:30 is 8.5 gross; with 0.75 hours of breaks, 7.75 net. The
// result stays in the members, from which grdLaborNEW_HOURSCloseUp later copies it to the row.
void TfrmJobTrackLabor::RecalcHours() {
  GrossHours = HoursBetween(calcStart_, calcEnd_);
  BreakHours = SumBreakHours(CurrentBreaks());
  NetHours = core::MathUtils().Round2(static_cast<long double>(GrossHours) - BreakHours);
  lblGrossHrs->SetCaption(base::FormatFloat("##0.00", GrossHours));
  lblBreakHrs->SetCaption(base::FormatFloat("##0.00", BreakHours));
  lblNetHrs->SetCaption(base::FormatFloat("##0.00", NetHours));
}

// Both times are changed through this method, so the stored values, the text boxes and the totals
// stay in agreement. The boxes are rewritten from the stored values, which also replaces whatever
// form the user typed.
void TfrmJobTrackLabor::SetCalcTimes(base::TDateTime start, base::TDateTime end) {
  calcStart_ = OnBaseDay(start, 0);
  calcEnd_ = OnBaseDay(end, 0);
  edtStartTime->SetText(HourMinute(calcStart_));
  edtEndTime->SetText(HourMinute(calcEnd_));
  RecalcHours();
}

// Opens the calculator for the current row. A row that has times gets them back with its breaks; a
// row without gets a suggested start, and an end if the work date is today.
void TfrmJobTrackLabor::grdLaborNEW_HOURSPopup() {
  if (!dxActual.Active() || dxActual.IsEmpty()) return;
  edtStartTime->SetReadOnly(false);
  edtEndTime->SetReadOnly(false);
  btnShiftEnd->SetVisible(laborWorkerHasShift_);
  dxBreaks.EmptyTable();
  calcAccepted_ = false;
  if (RowHasTimes(dxActual)) {
    edtShift->SetText(dxActual.FieldByName("NEW_SHIFT").AsString());
    lblTimeSource->SetCaption("");
    const double ref = dxActual.FieldByName("REFNO").AsFloat();
    // rememberedBreaks_ can hold several breaks under one REFNO, and equal_range yields just those
    // of this row. They live in memory only; the row itself stores no more than their total.
    const auto [from, to] = rememberedBreaks_.equal_range(ref);
    for (auto it = from; it != to; ++it) {
      dxBreaks.Append();
      dxBreaks.FieldByName("DT_SHIFT_CODE").SetAsString(it->second.ShiftCode);
      dxBreaks.FieldByName("DT_DESCRIPTION").SetAsString(it->second.Description);
      dxBreaks.FieldByName("DT_START").SetAsDateTime(it->second.Start);
      dxBreaks.FieldByName("DT_STOP").SetAsDateTime(it->second.Stop);
      dxBreaks.Post();
    }
    // Called after the breaks are in the table, so the totals it works out already include them.
    SetCalcTimes(base::TDateTime(dxActual.FieldByName("NEW_STARTTIME").AsFloat()),
                 base::TDateTime(dxActual.FieldByName("NEW_ENDTIME").AsFloat()));
    // The breaks were picked for these very times, so the times are locked while breaks are
    // present. Unloading the breaks makes them editable again.
    const bool breaks = !dxBreaks.IsEmpty();
    edtStartTime->SetReadOnly(breaks);
    edtEndTime->SetReadOnly(breaks);
    if (breaks) btnShiftEnd->SetVisible(false);
    grdBreaks->SetVisible(breaks);
    btnHoursLoadBreaks->SetEnabled(!breaks);
    btnHoursCalcClear->SetEnabled(true);
  } else {
    edtShift->SetText(laborWorkerShift_);
    double start = 0;
    std::string source;
    // The procedure suggests a start time and says where it comes from, which is shown beside the
    // box. No row leaves the start at 0:00 and the label blank. A worker number below 0 is sent as
    // 0.
    db::TQuery& q = core::OpenSqlQuery("select START_TIME, TIME_SOURCE from SP_LABOR_START_TIME_DEFAULT(" +
                                       core::SqlDate(dtpLaborWorkDate->Date()) + ", " +
                                       std::to_string(std::max(laborWorker_, 0)) + ")");
    if (!q.Eof()) {
      start = q.FieldByName("START_TIME").AsFloat();
      source = base::Trim(q.FieldByName("TIME_SOURCE").AsString());
    }
    lblTimeSource->SetCaption(source == "L" ? "(Last Trxn)" : source == "S" ? "(Shift Start)" : "");
    // The end is suggested only when the work date is the server's current day, and then it is the
    // server's time of day. For any other day it stays at 0:00 for the user to fill in.
    base::TDateTime end{};
    if (base::DateOf(dtpLaborWorkDate->Date()) == core::GetServerDate()) {
      double now = 0;
      core::SelectFloat("select TIME_FRACTIONOFDAY from SP_TIME_AS_FRACTION_OF_DAY(CURRENT_TIMESTAMP)",
                        "TIME_FRACTIONOFDAY", now);
      end = base::TDateTime(now);
    }
    SetCalcTimes(base::TDateTime(start), end);
    grdBreaks->SetVisible(false);
    btnHoursLoadBreaks->SetEnabled(true);
    // There is nothing saved in this row yet that a reset could clear.
    btnHoursCalcClear->SetEnabled(false);
  }
  pnlHoursCalc->SetVisible(true);
}

// Replaces whatever the table held with the breaks that LoadShiftBreaks picks for the current
// times and shift, so loading twice does not double them.
void TfrmJobTrackLabor::LoadBreaksForCalc() {
  dxBreaks.EmptyTable();
  for (const TLaborBreak& b : LoadShiftBreaks(calcStart_, calcEnd_, base::Trim(edtShift->Text()), shiftBreaks_)) {
    dxBreaks.Append();
    dxBreaks.FieldByName("DT_SHIFT_CODE").SetAsString(b.ShiftCode);
    dxBreaks.FieldByName("DT_DESCRIPTION").SetAsString(b.Description);
    dxBreaks.FieldByName("DT_START").SetAsDateTime(b.Start);
    dxBreaks.FieldByName("DT_STOP").SetAsDateTime(b.Stop);
    dxBreaks.Post();
  }
}

void TfrmJobTrackLabor::btnHoursLoadBreaksClick() {
  // Breaks are chosen by the time span, so there has to be one first. This also catches a user who
  // leaves the shift box before entering times.
  if (GrossHours == 0) {
    ui::MessageDlg("Please enter the main start and stop times before processing breaks.", ui::TMsgDlgType::mtWarning,
                   ui::mbOK);
    if (edtStartTime->CanFocus()) edtStartTime->SetFocus();
    return;
  }
  grdBreaks->SetVisible(true);
  btnHoursLoadBreaks->SetEnabled(false);
  LoadBreaksForCalc();
  // From here the times are locked, as changing them would leave breaks chosen for a different
  // span. btnUnloadBreaksClick lifts the lock.
  edtStartTime->SetReadOnly(true);
  edtEndTime->SetReadOnly(true);
  RecalcHours();
}

// Leaving the shift box loads that shift's breaks, replacing the ones shown. The visibility test
// keeps this quiet when the box loses focus because the panel is closing.
void TfrmJobTrackLabor::edtShiftChange() {
  if (pnlHoursCalc->Visible()) btnHoursLoadBreaksClick();
}

// Undoes what loading breaks has locked: the times can be edited, breaks can be loaded again, and
// the Shift End button returns if the worker has a shift. An unfinished edit is cancelled first,
// since the row is about to be dropped anyway.
void TfrmJobTrackLabor::btnUnloadBreaksClick() {
  if (dxBreaks.IsEditing()) dxBreaks.Cancel();
  dxBreaks.EmptyTable();
  grdBreaks->SetVisible(false);
  edtStartTime->SetReadOnly(false);
  edtEndTime->SetReadOnly(false);
  btnShiftEnd->SetVisible(laborWorkerHasShift_);
  btnHoursLoadBreaks->SetEnabled(true);
  RecalcHours();
}

// laborShiftStop_ is meaningful only for a worker with a shift, and the button is hidden for the
// others.
void TfrmJobTrackLabor::btnShiftEndClick() { SetCalcTimes(calcStart_, laborShiftStop_); }

bool TfrmJobTrackLabor::btnHoursCalcAcceptClick() {
  if (dxBreaks.IsEditing()) dxBreaks.Post();
  RecalcHours();
  // Zero hours cannot be saved from here; bringing a row back to zero is the job of the Reset
  // button, which does not pass this test.
  if (NetHours <= 0) {
    ui::MessageDlg("Net hours must be greater than 0.", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  if (TimeOfDayMs(calcStart_) != 0 || TimeOfDayMs(calcEnd_) != 0) {
    // Compared with the server's clock, so a wrong clock on the user's machine does not affect the
    // limits.
    const base::TDateTime now = core::GetServerTimestamp();
    base::TDateTime start, end;
    LaborPeriod(dtpLaborWorkDate->Date(), calcStart_, calcEnd_, start, end);
    // Work may not start in the future, but it may end there. With the present time Monday 14:00,
    // an end at Tuesday 06:00 brings a warning and is saved, while an end at Tuesday 15:00 is more
    // than 24 hours ahead and is refused.
    if (start >= now) {
      ui::MessageDlg("The start time (" + base::ShortDateTimeText(start) + ") \ris beyond the current time (" +
                         base::ShortDateTimeText(now) + ").",
                     ui::TMsgDlgType::mtError, ui::mbOK);
      return false;
    }
    if (end > now + 1.0) {
      ui::MessageDlg("The end time (" + base::ShortDateTimeText(end) +
                         ") \ris more than 24 hours beyond the current time (" + base::ShortDateTimeText(now) + ").",
                     ui::TMsgDlgType::mtError, ui::mbOK);
      return false;
    }
    if (end > now)
      ui::MessageDlg("The end time (" + base::ShortDateTimeText(end) + ") \ris beyond the current time (" +
                         base::ShortDateTimeText(now) + ").",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
    // Breaks can be added or changed by hand after loading, so they are compared with the work
    // period once more before the net hours are accepted.
    if (!BreaksInsidePeriod(dtpLaborWorkDate->Date(), calcStart_, calcEnd_, CurrentBreaks())) {
      ui::MessageDlg(kBreakOutsidePeriod, ui::TMsgDlgType::mtError, ui::mbOK);
      return false;
    }
  }
  grdLaborNEW_HOURSCloseUp(true);
  return true;
}

// Hides the panel in either case and writes to the current row only when accepted. Times are
// stored as fractions of a day, so 7:30 becomes 0.3125, and FillEntry adds the work date when
// posting.
void TfrmJobTrackLabor::grdLaborNEW_HOURSCloseUp(bool accepted) {
  pnlHoursCalc->SetVisible(false);
  if (accepted && dxActual.Active() && !dxActual.IsEmpty()) {
    const double ref = dxActual.FieldByName("REFNO").AsFloat();
    dxActual.Edit();
    dxActual.FieldByName("NEW_HOURS").SetAsFloat(NetHours);
    dxActual.FieldByName("NEW_STARTTIME").SetAsFloat(calcStart_.value);
    dxActual.FieldByName("NEW_ENDTIME").SetAsFloat(calcEnd_.value);
    dxActual.FieldByName("NEW_SHIFT").SetAsString(base::Trim(edtShift->Text()));
    dxActual.FieldByName("NEW_BREAKHRS").SetAsFloat(BreakHours);
    dxActual.Post();
    // The earlier breaks of this row are removed first, because emplace adds to the same key:
    // saving twice would otherwise bring each break back twice the next time.
    rememberedBreaks_.erase(ref);
    for (const TLaborBreak& b : CurrentBreaks()) rememberedBreaks_.emplace(ref, b);
  }
  // The colour of the hours cell depends on whether the row has times, so the grid is redrawn to
  // match the new state.
  static_cast<ui::TControl*>(grdLabor)->Invalidate();
}

// Leaves the row as it was before the calculator opened, including times and breaks saved earlier.
void TfrmJobTrackLabor::btnHoursCalcCancelClick() {
  if (ui::MessageDlg("Exit without saving any changes?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) ==
      ui::mrYes)
    grdLaborNEW_HOURSCloseUp(false);
}

// Resets through the accepting path: the zero times and hours are written to the row, and its
// remembered breaks are erased because the table is empty by then. The check for positive net
// hours is in the Save button's handler and so does not get in the way.
void TfrmJobTrackLabor::btnHoursCalcClearClick() {
  if (ui::MessageDlg("Clear these Hours Calculator entries and reset hours worked for this sequence to zero?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  if (dxBreaks.IsEditing()) dxBreaks.Cancel();
  dxBreaks.EmptyTable();
  edtStartTime->SetReadOnly(false);
  edtEndTime->SetReadOnly(false);
  edtShift->SetText("");
  SetCalcTimes(base::TDateTime(), base::TDateTime());
  // Set outright so that the row gets exactly 0, whatever RecalcHours makes of two equal times.
  GrossHours = BreakHours = NetHours = 0;
  grdLaborNEW_HOURSCloseUp(true);
}

// ---- links

void TfrmJobTrackLabor::LinkJobs() {
  // Opens the other screen first and closes this one only if that worked, so a refused menu right
  // leaves the user here. Close still passes through OnCloseQuery, which asks about pending
  // entries. The links to issues and receipts follow the same pattern.
  if (coreui::TVyxFormLinker::CanOpenMenuItem("ManufacturingJobs1") && coreui::TVyxFormLinker::ShowJobs(jobNo_))
    Close();
}
void TfrmJobTrackLabor::LinkJobIssues() {
  if (coreui::TVyxFormLinker::CanOpenMenuItem("JobIssuesReceipts3") && coreui::TVyxFormLinker::ShowJobIssues(jobNo_))
    Close();
}
void TfrmJobTrackLabor::LinkJobReceipts() {
  if (coreui::TVyxFormLinker::CanOpenMenuItem("miJobReceipts") && coreui::TVyxFormLinker::ShowJobReceipts(jobNo_))
    Close();
}
// The control panel and the inquiry open beside this form, which stays open with its entries.
void TfrmJobTrackLabor::LinkJobControlPanel() { coreui::TVyxFormLinker::ShowJobControlPanel(jobNo_); }
void TfrmJobTrackLabor::LinkJobInquiry() { coreui::TVyxFormLinker::ShowJobInquiry(jobNo_); }

}  // namespace jobs
