/*
 * Builds three shop scheduling dialogs and fills them. The job inquiry and the load inquiry follow
 * the same path: the constructor lays out the controls and declares the columns of an in-memory
 * table, Load runs the queries and copies their rows into that table, and the grid shows it
 * through a data source. Load must therefore come after construction and before ShowModal, which
 * blocks until the dialog closes. The date pop-up works differently: it is shown without blocking,
 * Setup gives it a grid column and a callback, a changed date goes to that callback, and closing
 * frees the form.
 */
#include "areas/mrp/calendar/rem_job_days_screens.h"

#include "areas/mrp/schedule/hours_popup.h"
#include "areas/mrp/schedule/inquiry_rows.h"
#include "areas/mrp/schedule/work_centre_schedule.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/hover_note.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

using db::TFieldType;

std::string Days(double value) { return base::FormatFloat("0.##;-0.##", value); }

// The column has to exist already, because the looked-up pointer is used at once; both
// constructors therefore call DefineRows first. A summed column shows its footer total in the same
// format as its cells.
void NumberColumn(ui::TDBGrid& grid, const char* field, const char* format, bool summed) {
  ui::TGridColumn* column = grid.ColumnByFieldName(field);
  column->DisplayFormat = format;
  column->Alignment = ui::TAlignment::taRightJustify;
  if (summed) {
    column->FooterKind = ui::TSummaryKind::skSum;
    column->FooterFormat = format;
  }
}

// The start is SQL text rather than a date, so that a caller can pass either a date literal from
// SqlDate or an expression such as CURRENT_TIMESTAMP. It is pasted into the statement as it stands
// and must be valid SQL. A call that returns no row counts as 0 days.
double ShopDays(const std::string& from, base::TDateTime thru) {
  db::TQuery q;
  q.SQL = "SELECT SHOPDAYS FROM SP_CALC_SHOPDAYS(" + from + ", " + core::SqlDate(thru) +
          ", NULL, NULL, NULL, NULL, NULL, NULL, NULL)";
  q.Open();
  const double days = q.Eof() ? 0 : NumOrZero(q, "SHOPDAYS");
  q.Close();
  return days;
}

// The procedure name becomes part of the statement text, so callers pass fixed names; only the job
// number is quoted by SqlStr. The procedure must return a REMJOBDAYS column, and the result is
// rounded to two decimals here, unlike that of ShopDays.
double ProcDays(const std::string& proc, const std::string& jobNo) {
  db::TQuery q;
  q.SQL = "SELECT REMJOBDAYS FROM " + proc + "(" + core::SqlStr(jobNo) + ")";
  q.Open();
  const double days = q.Eof() ? 0 : NumOrZero(q, "REMJOBDAYS");
  q.Close();
  return core::MathUtils().Round2(days);
}

}  // namespace

// ---- Remaining Job Days Inquiry --------------------------------------------------------------------

TfrmCalcRemJobDays::TfrmCalcRemJobDays(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCalcRemJobDays");
  SetCaption("Remaining Job Days Inquiry");
  SetBounds(0, 0, 1120, 560);
  struct TEditDef {
    ui::TEdit** edit;
    const char *name, *label;
    int left, top;
  };
  // The rows at heights 64, 92 and 120 each read as a subtraction: the first box minus the second
  // gives the third. Days to Req and Rem Job Days each take part in two of these rows, which is
  // why they have a second box that Load fills with the same value.
  const TEditDef edits[] = {
      {&edtJobNo, "edtJobNo", "Job No", 8, 8},          {&edtJobQty, "edtJobQty", "Job Qty", 200, 8},
      {&edtPrimaryOutput, "edtPrimaryOutput", "Primary Output", 392, 8},
      {&edtDescription, "edtDescription", "Description", 584, 8},
      {&edtUM, "edtUM", "UM", 776, 8},                  {&edtRequired, "edtRequired", "Required", 8, 36},
      {&edtFinishDate, "edtFinishDate", "Finish Date", 200, 36},
      {&edtDaysToReq, "edtDaysToReq", "Days to Req", 8, 64},
      {&edtRemSeqDays, "edtRemSeqDays", "Rem Seq Days", 200, 64},
      {&edtPriority, "edtPriority", "Priority", 412, 64},
      {&edtDaysToReq2, "edtDaysToReq2", "Days to Req", 8, 92},
      {&edtRemJobDays, "edtRemJobDays", "Rem Job Days", 200, 92},
      {&edtSlackToReq, "edtSlackToReq", "Slack to Req", 412, 92},
      {&edtDaysToFinish, "edtDaysToFinish", "Days to Finish", 8, 120},
      {&edtRemJobDays2, "edtRemJobDays2", "Rem Job Days", 200, 120},
      {&edtSlackToFinish, "edtSlackToFinish", "Slack to Finish", 412, 120},
  };
  for (const TEditDef& e : edits) {
    // Skipping the first three characters drops the "edt" prefix, so the label of edtJobNo is
    // named lblJobNo.
    coreui::MakeLabel(this, this, std::string("lbl") + (e.name + 3), e.label, e.left, e.top + 2, 90);
    *e.edit = ReadOnlyEdit(this, e.name, e.left + 92, e.top);
  }
  const coreui::THoverNote jobDaysNote = coreui::MakeHoverNote(
      this, this, "RemJobDaysHelp", 200 + 92 + 94, 95, "",
      {"Rem Job Days = Rem Setup Days + Rem Labor Days +", "Days to Next + Queue"}, 300);
  imgRemJobDaysHelp = jobDaysNote.Image;
  pnlRemJobDaysHelp = jobDaysNote.Note;
  const coreui::THoverNote seqDaysNote = coreui::MakeHoverNote(
      this, this, "RemSeqDaysHelp", 200 + 92 + 94, 67, "", {"Rem Seq Days = Rem Setup Days + Rem Labor Days +", "Days to Next"},
      300, true);
  imgRemSeqDaysHelp = seqDaysNote.Image;
  pnlRemSeqDaysHelp = seqDaysNote.Note;
  // The sales order boxes sit on a panel of their own so that Load can show or hide them together.
  pnlSalesOrder = shell::PlaceControl<ui::TPanel>(this, this, "pnlSalesOrder", 584, 36, 500, 26);
  coreui::MakeLabel(this, pnlSalesOrder, "lblSONo", "SO No", 0, 2, 40);
  edtSONo = ReadOnlyEdit(pnlSalesOrder, "edtSONo", 42, 0);
  coreui::MakeLabel(this, pnlSalesOrder, "lblSOLine", "Line No", 140, 2, 50);
  edtSOLine = ReadOnlyEdit(pnlSalesOrder, "edtSOLine", 192, 0, 50);
  coreui::MakeLabel(this, pnlSalesOrder, "lblSOCustomer", "Customer", 250, 2, 60);
  edtCustomer = ReadOnlyEdit(pnlSalesOrder, "edtCustomer", 312, 0, 180);
  btnClose = CloseButton(this, "C&lose", 1030);
  dsSequences.SetDataSet(&mdSequences);
  grdWorkCenters = ReadOnlyGrid(this, "grdWorkCenters", dsSequences, 152, "REFNO");
  grdWorkCenters->ShowFooter = true;
  grdWorkCenters->AddBand("Work Center List");
  // REFNO and REMQTY carry no caption. REFNO must stay in the table even so: it is the grid's key
  // field, and ShowHoursOfRow reads it to identify the sequence.
  DefineRows(mdSequences, *grdWorkCenters,
             {{"STAGE", "Sequence", TFieldType::ftString, 30},
              {"PROCESS_ID", "Process ID", TFieldType::ftString, 30},
              {"WORKCENTERNAME", "Work Center", TFieldType::ftString, 30},
              {"ISOUTSIDE", "Subcon", TFieldType::ftString, 1},
              {"SATAUS", "Status", TFieldType::ftString, 20},
              {"REMSETUP_JDAYS", "Rem Setup Days", TFieldType::ftFloat, 0},
              {"REMLABOR_JDAYS", "Rem Labor Days", TFieldType::ftFloat, 0},
              {"DAYSTONEXT", "Days to Next", TFieldType::ftFloat, 0},
              {"REMSEQDAYS", "Rem Seq Days", TFieldType::ftFloat, 0},
              {"WC_QDAYS", "Queue Days", TFieldType::ftFloat, 0},
              {"REMJOBDAYS", "Rem Job Days", TFieldType::ftFloat, 0},
              {"WC_JHOURSDAY", "Job Hrs/Day", TFieldType::ftFloat, 0},
              {"REMSETUPHRS", "Rem Setup Hrs", TFieldType::ftFloat, 0},
              {"REMLABORHRS", "Rem Labor Hrs", TFieldType::ftFloat, 0},
              {"REFNO", nullptr, TFieldType::ftFloat, 0},
              {"REMQTY", nullptr, TFieldType::ftFloat, 0}});
  grdWorkCenters->ColumnByFieldName("ISOUTSIDE")->Kind = ui::TColumnKind::ckCheck;
  // The day columns get footer totals, while the hour columns below are only formatted.
  for (const char* f : {"REMSETUP_JDAYS", "REMLABOR_JDAYS", "DAYSTONEXT", "REMSEQDAYS", "WC_QDAYS", "REMJOBDAYS"})
    NumberColumn(*grdWorkCenters, f, "0.##;-0.##", true);
  for (const char* f : {"WC_JHOURSDAY", "REMSETUPHRS", "REMLABORHRS"}) NumberColumn(*grdWorkCenters, f, "0.00", false);
  grdWorkCenters->ColumnByFieldName("REMJOBDAYS")->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.FontStyle |= ui::fsBold;
  };
  // Clicks matter only in the two hour columns. The focused column may be null, so it is tested
  // before its name is read.
  grdWorkCenters->OnClick = [this](ui::TComponent*) {
    ui::TGridColumn* column = grdWorkCenters->FocusedColumn();
    if (column && column->FieldName() == "REMSETUPHRS") ShowHoursOfRow(THoursKind::Setup);
    if (column && column->FieldName() == "REMLABORHRS") ShowHoursOfRow(THoursKind::Labor);
  };
}

// Works on the current row of mdSequences, not on a row passed in. The kind selects one field
// name, which supplies both the hours handed over and the column under which the breakdown
// appears, so the two can't drift apart.
TfrmHoursPopup* TfrmCalcRemJobDays::ShowHoursOfRow(THoursKind kind) {
  if (!TfrmWorkCentreScheduling::Instance() || mdSequences.IsEmpty()) return nullptr;
  const char* field = kind == THoursKind::Setup ? "REMSETUPHRS" : "REMLABORHRS";
  return ShowSequenceHours(kind, mdSequences.FieldByName("REFNO").AsFloat(), mdSequences.FieldByName(field).AsFloat(),
                           grdWorkCenters->ColumnByFieldName(field), this);
}

// Runs in three steps: the job's heading, the list of sequences, then the day counts and the
// differences between them. The four day counts are also kept in public members, unformatted,
// beside the text in the boxes.
void TfrmCalcRemJobDays::Load(const std::string& jobNo) {
  JobNo = jobNo;
  const base::TDateTime today = core::GetServerDate();
  edtJobNo->SetText(jobNo);
  const std::string job = core::SqlStr(jobNo);
  db::TQuery head;
  // Only the primary output is read, so the quantity and description are those of one output even
  // if the job makes several. The sales order joins are left joins that also require a non-blank
  // PEGGEDTO: a job linked to no order still returns its row, with those columns null.
  head.SQL = "SELECT JO.QTY AS JOB_QTY, JO.REFID, JDO.DESCRIPT, JDO.UNIT, J.JOBSTATS, J.NEEDDATE AS REQUIRED_DATE, "
             "J.ENDDATE AS FINISH_DATE, J.PEGGEDTO AS LINKED_SO, J2.CUSTNAME AS LINKED_SO_CUST, "
             "JD.SORTNO AS LINKED_SO_LINE, JO.QTY - JO.ACTQTY AS REM_QTY "
             "FROM SP_JOB_OUTPUTS(" + job + ") JO JOIN JOBS J ON J.JOBNO = JO.JOBNO "
             "JOIN JOBDETL JDO ON JDO.JOBDETNO = JO.JOBDETNO "
             "LEFT JOIN JOBS J2 ON J2.JOBNO = J.PEGGEDTO AND TRIM(COALESCE(J.PEGGEDTO, '')) <> '' "
             "LEFT JOIN JOBDETL JD ON JD.JOBNO = J.PEGGEDTO AND JD.JOBDETNO = J.PEGGLINEID "
             "AND TRIM(COALESCE(J.PEGGEDTO, '')) <> '' WHERE JO.PRIMOUT = 'T'";
  head.Open();
  // Both dates start at 0, which stands for "no date" below: a null column leaves the 0 in place
  // and the box is then blank.
  base::TDateTime required, finish;
  bool linked = false;
  if (!head.Eof()) {
    edtJobQty->SetText(base::FloatToStr(NumOrZero(head, "JOB_QTY")));
    edtPrimaryOutput->SetText(head.FieldByName("REFID").AsString());
    edtDescription->SetText(head.FieldByName("DESCRIPT").AsString());
    edtUM->SetText(head.FieldByName("UNIT").AsString());
    if (!head.FieldByName("REQUIRED_DATE").IsNull()) required = head.FieldByName("REQUIRED_DATE").AsDateTime();
    if (!head.FieldByName("FINISH_DATE").IsNull()) finish = head.FieldByName("FINISH_DATE").AsDateTime();
    edtRequired->SetText(required.value ? base::ShortDateText(required) : "");
    edtFinishDate->SetText(finish.value ? base::ShortDateText(finish) : "");
    const std::string so = base::Trim(head.FieldByName("LINKED_SO").AsString());
    // PEGGEDTO is trimmed before the test, so a value of blanks counts as no link and the sales
    // order panel stays hidden.
    linked = !so.empty();
    if (linked) {
      edtSONo->SetText(so);
      edtSOLine->SetText(head.FieldByName("LINKED_SO_LINE").AsString());
      edtCustomer->SetText(head.FieldByName("LINKED_SO_CUST").AsString());
    }
  }
  head.Close();
  pnlSalesOrder->SetVisible(linked);

  db::TQuery seq;
  seq.SQL = "SELECT * FROM SP_JOB_JOBDAYS_REMAINING(" + job + ")";
  // Old rows are removed first, so calling Load again replaces the list instead of adding to it.
  mdSequences.EmptyTable();
  for (seq.Open(); !seq.Eof(); seq.Next()) {
    AppendFields(mdSequences, seq,
                 {"STAGE", "PROCESS_ID", "WORKCENTERNAME", "ISOUTSIDE", "SATAUS", "REMSETUP_JDAYS", "REMLABOR_JDAYS",
                  "DAYSTONEXT", "WC_QDAYS", "REMJOBDAYS", "WC_JHOURSDAY", "REMSETUPHRS", "REMLABORHRS", "REFNO",
                  "REMQTY"});
    // The procedure's REMSEQDAYS is not used; the figure is added up here and has to be set before
    // Post stores the row. Queue days are left out: setup 0.5, labor 2 and 1 day to next give 3.5,
    // whatever WC_QDAYS holds.
    mdSequences.FieldByName("REMSEQDAYS")
        .SetAsFloat(NumOrZero(seq, "REMSETUP_JDAYS") + NumOrZero(seq, "REMLABOR_JDAYS") + NumOrZero(seq, "DAYSTONEXT"));
    mdSequences.Post();
  }
  seq.Close();
  // Filling leaves the cursor at the end, so it goes back to the first row, which ShowHoursOfRow
  // then uses until the user picks another.
  mdSequences.First();

  // The days to the required date are counted from the server's date, so a wrong clock on the
  // workstation doesn't change them.
  DaysToReq = ShopDays(core::SqlDate(today), required);
  RemSeqDays = ProcDays("SP_JOB_JOBDAYS_REM_NOQ", jobNo);
  RemJobDays = ProcDays("SP_JOB_JOBDAYS_REM_ABBREV", jobNo);
  // This count starts at the database's current timestamp, which includes the time of day, whereas
  // the one to the required date starts from a date literal.
  DaysToFinish = ShopDays("CURRENT_TIMESTAMP", finish);
  const core::TMathUtils& math = core::MathUtils();
  edtDaysToReq->SetText(Days(DaysToReq));
  edtDaysToReq2->SetText(Days(DaysToReq));
  edtRemSeqDays->SetText(Days(RemSeqDays));
  edtRemJobDays->SetText(Days(RemJobDays));
  edtRemJobDays2->SetText(Days(RemJobDays));
  edtDaysToFinish->SetText(Days(DaysToFinish));
  // With 10 days to the required date, 7.25 sequence days and 8.5 job days, Priority is 2.75 and
  // Slack to Req is 1.5. A negative figure means more days of work remain than there are days
  // left. The differences are rounded again because the ShopDays results are not.
  edtPriority->SetText(Days(math.Round2(DaysToReq - RemSeqDays)));
  edtSlackToReq->SetText(Days(math.Round2(DaysToReq - RemJobDays)));
  edtSlackToFinish->SetText(Days(math.Round2(DaysToFinish - RemJobDays)));
}

// The form is freed here after ShowModal returns, so it must not also free itself on closing.
void ShowRemJobDaysInquiry(const std::string& jobNo) {
  auto* form = ui::Create<TfrmCalcRemJobDays>(&ui::Application());
  form->Load(jobNo);
  form->ShowModal();
  form->Free();
}

// ---- Load Inquiry ----------------------------------------------------------------------------------

TfrmWorkCenterLoadInq::TfrmWorkCenterLoadInq(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmWorkCenterLoadInq");
  SetCaption("Load Inquiry");
  SetBounds(0, 0, 1120, 480);
  int left = 8;
  // Each box is ticked before its click handler is attached, so building the form can't start a
  // query. The names are made from the captions, for example chkStarted.
  for (auto [box, caption] : {std::pair{&chkStarted, "Started"}, std::pair{&chkReady, "Ready"},
                              std::pair{&chkNext, "Next"}, std::pair{&chkOpen, "Open"}, std::pair{&chkNew, "New"}}) {
    *box = shell::PlaceControl<ui::TCheckBox>(this, this, std::string("chk") + caption, left, 10, 80, 20);
    (*box)->SetCaption(caption);
    (*box)->SetChecked(true);
    (*box)->OnClick = [this](ui::TComponent*) {
      // A click reloads at once, but only when a work centre has been set; without a name the
      // query would have nothing to match.
      if (!WorkCenterName.empty()) Load();
    };
    left += 88;
  }
  btnOutput = coreui::MakeButton(this, this, "btnOutput", "&Output", "", 940, 8, 80);
  btnOutput->OnClick = [this](ui::TComponent*) { coreui::TFrmGridOutput::Execute(grdLoad, Caption(), nullptr); };
  btnClose = CloseButton(this, "Cl&ose", 1030);
  dsLoad.SetDataSet(&mdLoad);
  grdLoad = ReadOnlyGrid(this, "grdLoad", dsLoad, 40, "REFNO");
  grdLoad->ShowFooter = true;
  grdLoad->AddBand("Work Center Scheduling Seq-Stage Status");
  DefineRows(mdLoad, *grdLoad,
             {{"SATAUS", "Status", TFieldType::ftString, 20},
              {"JOBNO", "Job No", TFieldType::ftString, 10},
              {"STAGE", "Sequence", TFieldType::ftString, 30},
              {"PROCESS_ID", "Process ID", TFieldType::ftString, 30},
              {"HOURS_TYPE", "Hrs Type", TFieldType::ftString, 8},
              {"STAGE_REMSETUPHRS", "Setup Hrs", TFieldType::ftFloat, 0},
              {"STAGE_REMLABORHRS", "Labor Hrs", TFieldType::ftFloat, 0},
              {"TOTAL_HRS", "Total Hrs", TFieldType::ftFloat, 0},
              {"REMQTY", "Rem Qty", TFieldType::ftFloat, 0},
              {"PRIMARY_OUTPUT", "Primary Output", TFieldType::ftString, 30},
              {"PRIMARY_OUT_DESC", "Description", TFieldType::ftString, 100},
              {"JOBNAME", "Job Name", TFieldType::ftString, 50},
              {"REFNO", nullptr, TFieldType::ftFloat, 0}});
  // Only Total Hrs gets a footer sum, and TotalHours depends on it.
  for (const char* f : {"STAGE_REMSETUPHRS", "STAGE_REMLABORHRS", "TOTAL_HRS", "REMQTY"})
    NumberColumn(*grdLoad, f, "0.00;-,0.00", std::string(f) == "TOTAL_HRS");
}

// Reads the work centre from WorkCenterName, which must be set beforehand, and the wanted statuses
// from the check boxes. It runs again on each click of a box and rebuilds the whole list.
void TfrmWorkCenterLoadInq::Load() {
  SetCaption("Load Inquiry - " + WorkCenterName);
  db::TQuery q;
  // ORDER BY 2 refers to STATUS_SORT by its position, so a column inserted ahead of it would
  // change the order of the list. It puts Started first, then Ready, Next, Open and finally the
  // rest. The outputs and quantity procedures are left joined, so a stage is still listed when
  // they return nothing for it.
  q.SQL = "SELECT B.SATAUS, CASE B.SATAUS WHEN 'Started' THEN 0 WHEN 'Ready' THEN 1 WHEN 'Next' THEN 2 "
          "WHEN 'Open' THEN 3 ELSE 4 END AS STATUS_SORT, B.JOBNO, B.STAGE, A.JOBNAME, B.PROCESS_ID, B.REFNO, "
          "B.STAGE_REMSETUPHRS, B.STAGE_REMLABORHRS, "
          "CASE WHEN B.BACKFLUSH = 'T' THEN 'Standard' ELSE 'Actual' END AS HOURS_TYPE, "
          "C.REFID AS PRIMARY_OUTPUT, CO.DESCRIPT AS PRIMARY_OUT_DESC, D.STAGE_QTY_REMAINING AS REMQTY "
          "FROM STAGE B JOIN JOBS A ON A.JOBNO = B.JOBNO "
          "LEFT JOIN SP_JOB_OUTPUTS(A.JOBNO) C ON C.PRIMOUT = 'T' "
          "LEFT JOIN JOBDETL CO ON CO.JOBDETNO = C.JOBDETNO "
          "LEFT JOIN SP_JOB_STAGE_QTY_REMAINING(B.REFNO) D ON 1 = 1 "
          "WHERE B.WORKCENTERNAME = :WORKCENTERNAME AND (A.JOBSTATS = 'RELEASED' OR (:INCLUDENEWSTATUS = 1 AND "
          "A.JOBSTATS = 'NEW')) AND ((:STARTED = 1 AND B.SATAUS = 'Started') OR (:READY = 1 AND B.SATAUS = 'Ready') "
          "OR (:NEXT = 1 AND B.SATAUS = 'Next') OR (:OPEN = 1 AND B.SATAUS = 'Open') OR (:NEW = 1 AND B.SATAUS = "
          "'New')) ORDER BY 2, B.JOBNO, B.STAGE";
  q.ParamByName("WORKCENTERNAME").SetAsString(WorkCenterName);
  // Fixed at 1, so stages of jobs with status NEW are included along with released ones. The New
  // check box is a separate matter: it filters on the status of the stage, not that of the job.
  q.ParamByName("INCLUDENEWSTATUS").SetAsInteger(1);
  // Each ticked box admits one stage status. With all five unticked no condition can hold and the
  // list is empty.
  q.ParamByName("STARTED").SetAsInteger(chkStarted->Checked() ? 1 : 0);
  q.ParamByName("READY").SetAsInteger(chkReady->Checked() ? 1 : 0);
  q.ParamByName("NEXT").SetAsInteger(chkNext->Checked() ? 1 : 0);
  q.ParamByName("OPEN").SetAsInteger(chkOpen->Checked() ? 1 : 0);
  q.ParamByName("NEW").SetAsInteger(chkNew->Checked() ? 1 : 0);
  mdLoad.EmptyTable();
  for (q.Open(); !q.Eof(); q.Next()) {
    AppendFields(mdLoad, q,
                 {"SATAUS", "JOBNO", "STAGE", "PROCESS_ID", "HOURS_TYPE", "STAGE_REMSETUPHRS", "STAGE_REMLABORHRS",
                  "REMQTY", "PRIMARY_OUTPUT", "PRIMARY_OUT_DESC", "JOBNAME", "REFNO"});
    // The total isn't a column of the query. It is worked out per row before Post, so 1.5 setup
    // and 6 labor hours give 7.5.
    mdLoad.FieldByName("TOTAL_HRS").SetAsFloat(NumOrZero(q, "STAGE_REMSETUPHRS") + NumOrZero(q, "STAGE_REMLABORHRS"));
    mdLoad.Post();
  }
  q.Close();
  mdLoad.First();
}

// Takes the sum from the grid's footer instead of adding up the rows, so it agrees with what the
// user sees. An empty footer value counts as 0.
double TfrmWorkCenterLoadInq::TotalHours() {
  const base::Variant v = grdLoad->FooterValue(grdLoad->ColumnByFieldName("TOTAL_HRS"));
  return v.IsNullOrEmpty() ? 0 : v.AsFloat();
}

void ShowLoadInquiry(const std::string& workCenterName) {
  // If an inquiry is already open, it is brought forward and the call ends here, without loading
  // the requested work centre.
  if (coreui::TVyxForm::ActivateInstance<TfrmWorkCenterLoadInq>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmWorkCenterLoadInq>();
  // The name has to be set before Load, which uses it for both the caption and the query.
  form->WorkCenterName = workCenterName;
  form->Load();
  form->ShowModal();
  form->Free();
}

// ---- Change Date -----------------------------------------------------------------------------------

TfrmChangeDate::TfrmChangeDate(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmChangeDate");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetBounds(0, 0, 220, 110);
  lblTitle = coreui::MakeLabel(this, this, "lblTitle", "", 8, 4, 200);
  coreui::MakeLabel(this, this, "lblFrom", "From:", 8, 28, 40);
  dtpFrom = shell::PlaceControl<ui::TDateTimePicker>(this, this, "dtpFrom", 52, 26, 150, 22);
  // The old date is for reference only; the new one is entered in the picker below.
  dtpFrom->SetReadOnly(true);
  coreui::MakeLabel(this, this, "lblTo", "To:", 8, 54, 40);
  dtpTo = shell::PlaceControl<ui::TDateTimePicker>(this, this, "dtpTo", 52, 52, 150, 22);
  btnSave = coreui::MakeButton(this, this, "btnSave", "&Save", "", 40, 80, 80);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 126, 80, 80);
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Close(); };
  // Clicking elsewhere closes the pop-up just as Cancel does, and the entered date is dropped.
  OnDeactivate = [this](ui::TComponent*) { Close(); };
  // Closing frees the form, so no caller may free it or use its pointer afterwards.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
}

// Must run before the pop-up is shown. The column has to outlive the pop-up, because it is kept
// and passed to the handler on saving.
void TfrmChangeDate::Setup(ui::TGridColumn* column, const std::string& title, TChangeDateHandler handler) {
  column_ = column;
  handler_ = std::move(handler);
  SetCaption(title);
  lblTitle->SetCaption(title);
  db::TField* field = column->Field();
  // An empty cell gives a start date of 0. Both pickers start from this value, so saving without a
  // change calls no handler.
  StartDate = field && !field->IsNull() ? field->AsDateTime() : base::TDateTime();
  dtpFrom->SetDateTime(StartDate);
  dtpTo->SetDateTime(StartDate);
  PlacedAt = UnderCell(column, Width());
  SetBounds(PlacedAt.X, PlacedAt.Y, Width(), Height());
}

// A cleared picker and a date of 0 or less both become 0, which tells the handler to remove the
// date. If the cell was empty to begin with, 0 equals StartDate and nothing is called.
void TfrmChangeDate::btnSaveClick() {
  const base::TDateTime to = dtpTo->IsNull() ? base::TDateTime() : dtpTo->DateTime();
  const base::TDateTime newDate = to.value > 0 ? to : base::TDateTime();
  // The handler may refresh the caller's grid, so the pop-up lets go of it first.
  OnDeactivate = nullptr;
  // The handler runs before Close, while the form and the members it is called with still exist.
  if (newDate.value != StartDate.value && handler_) handler_(column_, newDate);
  Close();
}

// With the cell's lower right corner at (500, 300) on the screen and a width of 220, the result is
// (280, 300). The row is the focused one, so the caller must have focused the wanted cell.
ui::TPoint UnderCell(ui::TGridColumn* column, int width) {
  ui::TDBGrid* grid = column->Grid();
  const ui::TRect cell = grid->CellRect(grid->FocusedRow(), column);
  const ui::TPoint corner = grid->ClientToScreen({cell.Right, cell.Bottom});
  return {corner.X - width, corner.Y};
}

TfrmChangeDate* ShowChangeDate(ui::TGridColumn* column, const std::string& title, TChangeDateHandler handler,
                               ui::TForm* caller) {
  // The cast gives both branches the same pointer type. With a caller as owner, the pop-up is
  // freed along with that form if it is still open.
  ui::TComponent* owner = caller ? static_cast<ui::TComponent*>(caller) : &ui::Application();
  // A pop-up whose handler opens the next one is still closing: it gives up its name.
  if (ui::TComponent* closing = owner->FindComponent("frmChangeDate")) closing->SetName("");
  auto* form = ui::Create<TfrmChangeDate>(owner);
  // Setup places the form under its cell, so it comes before Show to keep the pop-up from
  // appearing elsewhere first.
  form->Setup(column, title, std::move(handler));
  form->Show();
  return form;
}

}  // namespace mrp
