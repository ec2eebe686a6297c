/*
 * Runs a two-page window: a list of work centres, and the job sequences waiting at the one the
 * list stands on. The current row of mdList is the shared selection; header, queue totals,
 * schedule query and work centre updates all take their key from it, so code that moves that row
 * must put it back or mean the change. LoadSchedule rebuilds mdSchedule from a stored procedure,
 * sorts it and then redraws header, queue, status bar and buttons. The flags loading_ and
 * rewriting_ mark values set by code, so that the handlers do not take them for user input. The
 * Print ticks in mdSchedule decide which rows reach the dispatch report.
 */
#include "areas/mrp/schedule/work_centre_schedule.h"

#include "areas/mrp/mrp_controls.h"

#include "areas/mrp/calendar/rem_job_days_screens.h"
#include "areas/mrp/mrp_images.h"
#include "core/data/modules/vyx_utils.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "areas/jobs/job/seq_status_utils.h"
#include "areas/jobs/labor/job_lab_settings.h"
#include "areas/mrp/schedule/schedule_reports.h"
#include "areas/mrp/schedule/inquiry_rows.h"
#include "areas/mrp/schedule/link_menu.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/jobs/job_stages.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/report/bands.h"
#include "platform/report/components.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace mrp {

namespace {

using db::TFieldType;

constexpr ui::TColor kGreen = 0x008000;
// The part after the semicolon formats negative figures, so 1234.5 shows as "1,234.50" and -2 as
// "-2.00". CapacityEdited also compares figures through this format, so its number of decimals
// decides what counts as a change.
constexpr const char* kCapacityFormat = ",0.00;-,0.00";

// ISSUESTATUS: 0 nothing to issue, 1 none issued, 2 some, 3 and above all.
std::string MaterialText(int status) {
  if (status <= 0) return "N/A";
  if (status == 1) return "None";
  return status == 2 ? "Some" : "All";
}
// Splits the codes at the same points as MaterialText, and both draw the Material column, so they
// must change together. A status of 0 or less gives -1 instead of an image index.
int MaterialPicture(int status) {
  if (status <= 0) return -1;
  if (status == 1) return TMrpImages::Index(TMrpImage::Shortage);
  return TMrpImages::Index(status == 2 ? TMrpImage::ShortageLater : TMrpImage::Available);
}

// Halves go away from zero: 0.125 gives 0.13 and -0.125 gives -0.13. A load of 12.5 hours at 8
// hours a day is 1.5625 and comes out as 1.56.
double Round2(double v) { return std::round(v * 100) / 100; }

// First sort key of the schedule. The comparison is exact, so the caller trims the status first; a
// status outside the four, such as "New", ranks 4 and sorts last.
int StatusRank(const std::string& status) {
  static const char* const order[] = {"Started", "Ready", "Next", "Open"};
  for (int i = 0; i < 4; ++i)
    if (status == order[i]) return i;
  return 4;
}

// Puts the "\r" between the copies and not after the last, so three copies of "x" give "x\rx\rx".
// A count of zero or less gives an empty text.
std::string Repeat(const std::string& line, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) text += (i ? "\r" : "") + line;
  return text;
}

// The text the reports sort a row by: 10000 as "00000.00", the job's creation date as YYYYMMDD, the sequence.
std::string SortCombo(const db::TField& created, const std::string& sequence) {
  std::string date;
  if (!created.IsNull()) {
    const base::DateParts p = base::DecodeDate(created.AsDateTime());
    // Month and day are padded to two digits so that comparing the texts also compares the dates.
    // Unpadded, "2024315" for 15 March would sort after "20241001" for 1 October.
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    date = std::to_string(p.year) + two(p.month) + two(p.day);
  }
  // A job created on 5 March 2024 with sequence "10" gives "10000.002024030510". Without a
  // creation date the middle part is simply left out, giving "10000.0010".
  return base::FormatFloat("00000.00", 10000) + date + sequence;
}

// Holds one query row until all are read, so that they can be sorted before mdSchedule is filled.
// The keys of values must be field names of mdSchedule, because LoadSchedule writes each pair by
// name; rank, priority, finish and jobNo are the sort keys as plain types.
struct TScheduleRow {
  std::map<std::string, base::Variant> values;
  int rank = 4;
  double priority = 0, finish = 0;
  std::string jobNo;
};

}  // namespace

// Collects the write-in lines in two parts: fixed is printed once and repeated is printed
// LaborLinesNum times below it. With hours that are not "Standard", setup mode "A", completions
// "F" and two lines, the result is one Setup Worker line and then two Labor Worker lines ending in
// "Finished? ____". The result is empty when labor lines are switched off or their number is not
// above zero.
std::string DispatchLaborLines(const TDispatchLaborSettings& s, const std::string& hoursType) {
  if (!s.LaborLines || s.LaborLinesNum <= 0) return {};
  const bool quantities = s.CompletionsMode == "Q";
  const std::string tail = quantities ? "  Qty ___________" : "  Finished? ____";
  const std::string times = " _______________________  Start ___________  End ___________";
  std::string fixed, repeated;
  // Every type other than the exact text "Standard", an empty one included, gets lines with start
  // and end times. LoadSchedule therefore trims the type before passing it.
  if (hoursType != "Standard") {
    // Any mode but "S" gives setup a line of its own, without the quantity or finished question,
    // since that belongs to the labor lines. Mode "S" has a single kind of worker line.
    if (s.SetupEntryMode != "S") {
      fixed = "Setup Worker" + times;
      repeated = "Labor Worker" + times + tail;
    } else {
      repeated = "Worker" + times + tail;
    }
  } else if (s.StdWorkerReqd) {
    // Quantity lines are repeated for several workers to fill in, while the finished question
    // appears once whatever LaborLinesNum says.
    if (quantities)
      repeated = "Worker _______________________  Completed Qty ___________";
    else
      fixed = "Worker _______________________  Finished? ____";
  } else {
    fixed = quantities ? "Completed Qty ___________" : "Finished? ____";
  }
  const std::string block = repeated.empty() ? std::string() : Repeat(repeated, s.LaborLinesNum);
  // Either part can be empty, and the "\r" is added only between two filled parts, so the memo
  // never starts or ends with a blank line.
  if (fixed.empty()) return block;
  return block.empty() ? fixed : fixed + "\r" + block;
}

// The order of the steps matters. Columns are looked up by name only after DefineRows has run for
// their grid, and the inactive box is set before LoadList reads it. LaborSettings is filled before
// any schedule is loaded, because LoadSchedule turns it into the LABORLINES text of each row.
TfrmWorkCentreScheduling::TfrmWorkCentreScheduling(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmWorkCentreScheduling");
  SetCaption("Work Center Schedule");
  SetBounds(0, 0, 1200, 680);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alTop, 38);
  btnRefresh = coreui::MakeButton(this, pnlButtons, "btnRefresh", "&Refresh", "", 8, 6, 80);
  btnRefresh->OnClick = [this](ui::TComponent*) {
    // The reload empties the table and ends on its first row, so the key of the current row is
    // kept here to find it again. Passing false also drops the user's Print ticks and starts from
    // the default ones.
    const base::Variant refNo = mdSchedule.IsEmpty() ? base::Variant() : mdSchedule.FieldByName("REFNO").Value();
    LoadSchedule(false);
    if (!refNo.IsNull()) mdSchedule.Locate("REFNO", refNo);
  };
  btnDispatch = coreui::MakeButton(this, pnlButtons, "btnDispatch", "&Dispatch List", "", 92, 6, 100);
  btnDispatch->OnClick = [this](ui::TComponent*) { DispatchList(); };
  btnLinks = coreui::MakeButton(this, pnlButtons, "btnLinks", "&Links", "Where Used Inquiry", 196, 6, 80);
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "&Output", "", 280, 6, 80);
  btnOutput->OnClick = [this](ui::TComponent*) {
    if (!OnSchedulePage())
      OutputVisibleColumns(*grdList, "Work Centers", {});
    else
      OutputVisibleColumns(*grdSchedule, "Schedule", {"RemJobDays_IMG", "Print", "Labor_IMG"});
  };
  // A speed button takes no focus, so a click leaves the capacity box it undoes unwritten.
  btnCancel = shell::PlaceControl<ui::TSpeedButton>(this, pnlButtons, "btnCancel", 364, 6, 80, 25);
  btnCancel->SetCaption("&Cancel");
  btnCancel->Flat = false;
  btnCancel->SetEnabled(false);
  // ShowHeader refills the boxes from the mdList row, which discards the typed text, and disables
  // this button again.
  btnCancel->OnClick = [this](ui::TComponent*) { ShowHeader(); };
  btnClose = CloseButton(this, "Cl&ose", 1100);
  btnClose->SetParent(pnlButtons);
  btnClose->SetTop(6);
  btnClose->SetAnchors(ui::akTop | ui::akRight);

  pcMain = coreui::MakePageControl(this, this, "pcMain");
  tsList = pcMain->AddPage("Work Centers", "tsList");
  tsSchedule = pcMain->AddPage("Schedule", "tsSchedule");
  pcMain->OnChange = [this](ui::TComponent*) { PageChanged(); };
  ui::TPanel* listTop = coreui::MakePanel(this, tsList, "pnlListTop", ui::TAlign::alTop, 30);
  chkInclInactive = shell::PlaceControl<ui::TCheckBox>(this, listTop, "chkInclInactive", 8, 5, 220, 20);
  chkInclInactive->SetCaption("Include Inactive Work Centers");
  BuildScheduleHeader();
  links_ = std::make_unique<TLinkMenu>(this);
  links_->CurrentJob = [this] {
    return mdSchedule.IsEmpty() ? std::string() : mdSchedule.FieldByName("JobNo").AsString();
  };
  using L = coreui::TVyxFormLinker;
  // Evaluated when a menu item is chosen, not when the menu is built, so it gives the sequence of
  // the row that is current at that moment.
  auto sequence = [this] { return mdSchedule.FieldByName("SeqStage").AsString(); };
  links_->Add("Job Control Panel", "MassReleaseClose1", true, [](const std::string& job) { L::ShowJobControlPanel(job); });
  links_->Add("Jobs", "ManufacturingJobs1", true, [](const std::string& job) { L::ShowJobs(job); });
  links_->Add("Job Issues", "", true, [](const std::string& job) { L::ShowJobIssues(job); });
  links_->Add("Job Labor", "", true, [this, sequence](const std::string& job) {
    L::ShowJobLabor(job, 1, sequence());
    // Posted labor can change the remaining hours and the status, so the rows are read again; true
    // keeps the order numbers and Print ticks already on screen.
    LoadSchedule(true);
  });
  links_->Add("Job Receipts", "", true, [](const std::string& job) { L::ShowJobReceipts(job); });
  links_->Add("Job Inquiry", "JobInquiry1", true, [](const std::string& job) { L::ShowJobInquiry(job); });
  links_->Add("Job Schedule", "JobScheduling1", true, [](const std::string& job) { L::ShowJobSchedule(job); });
  links_->Add("Job Traveler", "", true, [](const std::string& job) { L::PrintJobTraveler(job); });
  btnLinks->OnClick = [this](ui::TComponent*) {
    links_->Update();
    coreui::PopupMenuBelowControl(btnLinks, links_->Menu());
  };
  dsList.SetDataSet(&mdList);
  grdList = ReadOnlyGrid(this, "grdList", dsList, 0, "WORKCENTERNAME");
  grdList->AddBand("Work Center Scheduling Opening List");
  grdList->SetParent(tsList);
  grdList->SetAlign(ui::TAlign::alClient);
  grdList->OnDblClick = [this](ui::TComponent*) {
    if (!mdList.IsEmpty()) ShowSchedulePage();
  };
  DefineRows(mdList, *grdList,
             {{"WORKCENTERNAME", "Work Center", TFieldType::ftString, 30},
              {"DESCRIPT", "WC Description", TFieldType::ftString, 100},
              {"QDAYS", "Queue Days", TFieldType::ftFloat, 0},
              {"LOAD_DAYS", "Load Days", TFieldType::ftFloat, 0},
              {"BUFFERDAYS", "Buffer Days", TFieldType::ftFloat, 0},
              {"WC_QCONTROL", "Q-Control", TFieldType::ftString, 1},
              {"MACHINE_COUNT", "# Machines", TFieldType::ftInteger, 0},
              {"THOURSDAY", "Tot Hrs/Day", TFieldType::ftFloat, 0},
              {"JHOURSDAY", "Job Hrs/Day", TFieldType::ftFloat, 0},
              {"LASTPRINT", "Last Printed", TFieldType::ftDateTime, 0}});
  dsSchedule.SetDataSet(&mdSchedule);
  grdSchedule = ReadOnlyGrid(this, "grdSchedule", dsSchedule, 0, "REFNO");
  grdSchedule->AddBand("Work Center Scheduling Seq-Stage Status");
  grdSchedule->SetParent(tsSchedule);
  grdSchedule->SetAlign(ui::TAlign::alClient);
  // Only notices without a field, which concern the record as a whole, update the status bar and
  // buttons. A change to a single field is passed over.
  dsSchedule.OnDataChange = [this](db::TDataSource&, db::TField* field) {
    if (!field) ScheduleRowChanged();
  };
  // Fields with a null caption serve the code and the report: REFNO is the key for finding a row
  // again, the NEXTSEQ_ fields drive the queue warning, and LABORLINES is the memo of the dispatch
  // list. Any key added to the row map in LoadSchedule needs its field here.
  DefineRows(mdSchedule, *grdSchedule,
             {{"SortNo", "Order", TFieldType::ftInteger, 0},
              {"SATAUS", "Status", TFieldType::ftString, 20},
              {"PRIORITY", "Priority", TFieldType::ftFloat, 0},
              {"REMDAYS_IMG", "Rem Days", TFieldType::ftInteger, 0},
              {"NEXTWORKCENTER", "Next WC", TFieldType::ftString, 30},
              {"JobNo", "Job No", TFieldType::ftString, 10},
              {"ISSUESTATUS", "Material", TFieldType::ftInteger, 0},
              {"ISFIRSTSEQ", "First Seq", TFieldType::ftString, 1},
              {"SeqStage", "Sequence", TFieldType::ftString, 30},
              {"PROCESS_ID", "Process ID", TFieldType::ftString, 30},
              {"Machine", "Machine", TFieldType::ftString, 30},
              {"LABOR_IMG", "Labor", TFieldType::ftInteger, 0},
              {"HOURS_TYPE", "Hrs Type", TFieldType::ftString, 10},
              {"SetupHrs", "Setup Hrs", TFieldType::ftFloat, 0},
              {"LaborHrs", "Labor Hrs", TFieldType::ftFloat, 0},
              {"TotalHrs", "Total Hrs", TFieldType::ftFloat, 0},
              {"RemQty", "Rem Qty", TFieldType::ftFloat, 0},
              {"TotalDays", "Job Days", TFieldType::ftFloat, 0},
              {"PRIMARY_OUTPUT", "Primary Output", TFieldType::ftString, 30},
              {"PRIMARY_OUT_DESC", "Description", TFieldType::ftString, 100},
              {"JobName", "Job Name", TFieldType::ftString, 60},
              {"Print", "Print", TFieldType::ftString, 1},
              {"REFNO", nullptr, TFieldType::ftFloat, 0},
              {"WORKCENTERNAME", nullptr, TFieldType::ftString, 30},
              {"QueueHrs", nullptr, TFieldType::ftFloat, 0},
              {"NEXTSEQ_WC_QDAYS", nullptr, TFieldType::ftFloat, 0},
              {"NEXTSEQ_WC_BUFFERDAYS", nullptr, TFieldType::ftFloat, 0},
              {"NEXTSEQ_WC_QCONTROL", nullptr, TFieldType::ftString, 1},
              {"NEXTSEQ_ISSUBCON", nullptr, TFieldType::ftString, 1},
              {"JOBSTATS", nullptr, TFieldType::ftString, 10},
              {"JobFinish", nullptr, TFieldType::ftDateTime, 0},
              {"ONTIMESCORE", nullptr, TFieldType::ftFloat, 0},
              {"CRETDATE", nullptr, TFieldType::ftDateTime, 0},
              {"SORT_COMBO", nullptr, TFieldType::ftString, 60},
              {"LABORLINES", nullptr, TFieldType::ftMemo, 0}});
  grdSchedule->ColumnByFieldName("PRIORITY")->DisplayFormat = "0.##;-0.##";
  // The stored flags show as ticks.
  grdList->ColumnByFieldName("WC_QCONTROL")->Kind = ui::TColumnKind::ckCheck;
  grdSchedule->ColumnByFieldName("ISFIRSTSEQ")->Kind = ui::TColumnKind::ckCheck;
  // Of the cells only the Print tick is the user's, and not on a New row.
  grdSchedule->ReadOnly = false;
  for (int i = 0; i < grdSchedule->ColumnCount(); ++i)
    grdSchedule->Columns(i)->ReadOnly = grdSchedule->Columns(i)->FieldName() != "Print";
  grdSchedule->ColumnByFieldName("Print")->Kind = ui::TColumnKind::ckCheck;
  grdSchedule->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
    if (column && column->FieldName() == "Print") allow = CanEditPrint();
  };
  // The check also runs when code writes the field, which is why LoadSchedule raises rewriting_
  // while it fills the rows.
  mdSchedule.FieldByName("Print").OnValidate = [this](db::TField& print) { ConfirmPrintMark(print); };
  // The read-only cells in grey (Print too on a New row), then the pictures.
  grdSchedule->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const std::string f = info.Column->FieldName();
    const bool editable = f == "Machine" || (f == "Print" && base::Trim(info.ValueOf("SATAUS").AsString()) != "New");
    if (!editable && !Highlighted(info)) info.Color = core::TVyxUtils::ReadOnlyColor;
  };
  // The field holds 2 for late and 1 for on time, as LoadSchedule sets it from the sign of the day
  // balance.
  ShowImageColumn(grdSchedule->ColumnByFieldName("REMDAYS_IMG"), [](int late) {
    return TMrpImages::Index(late == 2 ? TMrpImage::RemDaysLate : TMrpImage::RemDaysOnTime);
  });
  ShowImageColumn(grdSchedule->ColumnByFieldName("LABOR_IMG"), WhenOne(TMrpImage::Labor));
  ShowImageColumn(grdSchedule->ColumnByFieldName("ISSUESTATUS"), MaterialPicture, true);
  // The field keeps the numeric code, from which the picture is chosen; only the displayed text
  // becomes a word. An empty value stays empty instead of turning into "N/A".
  grdSchedule->ColumnByFieldName("ISSUESTATUS")->OnGetText = [](ui::TGridColumn&, int, std::string& text) {
    if (!text.empty()) text = MaterialText(std::atoi(text.c_str()));
  };
  for (const char* icon : {"REMDAYS_IMG", "LABOR_IMG"}) grdSchedule->ColumnByFieldName(icon)->SetWidth(24);
  // Queue Days: bold under queue control, green while under the buffer, red at or over it.
  grdList->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!Highlighted(info)) info.Color = core::TVyxUtils::ReadOnlyColor;
    // Only "F" leaves the cell plain; an empty flag counts as queue control, as it does in
    // InitialPrintMark and ShowQueue.
    if (info.Column->FieldName() != "QDAYS" || info.ValueOf("WC_QCONTROL").AsString() == "F") return;
    info.FontStyle = ui::fsBold;
    // Leaves after the bold style is set but before the colour, so a highlighted cell keeps its
    // own text colour.
    if (Highlighted(info)) return;
    const base::Variant buffer = info.ValueOf("BUFFERDAYS");
    const double queue = info.Value.IsNull() ? 0 : info.Value.AsFloat();
    // A work centre without a buffer has nothing to stay under, so its queue is red. With a buffer
    // of 5, a queue of 4.9 is green and one of exactly 5 is red.
    info.FontColor = !buffer.IsNull() && queue < buffer.AsFloat() ? kGreen : ui::clRed;
  };
  // The status cell's button changes the status; the hours and the next work centre drop their pop-ups down from
  // the cell's button, as a person sees it offered.
  const auto cellButton = [this](const char* field, ui::TEditButtonKind kind, std::function<void()> open) {
    ui::TGridColumn* column = grdSchedule->ColumnByFieldName(field);
    column->Kind = ui::TColumnKind::ckButton;
    column->Buttons = {ui::TEditButton{"", kind}};
    // The action is moved into the handler because cellButton and its arguments are gone once the
    // constructor ends, while the column keeps the handler. The check for an empty table spares
    // the actions from reading a row that is not there.
    column->OnButtonClick = [this, open = std::move(open)](ui::TGridColumn&, int) {
      if (!mdSchedule.IsEmpty()) open();
    };
  };
  cellButton("SATAUS", ui::TEditButtonKind::bkEllipsis, [this] { AskStatusChange(); });
  cellButton("SetupHrs", ui::TEditButtonKind::bkDown, [this] { ShowHoursOfRow(THoursKind::Setup); });
  cellButton("LaborHrs", ui::TEditButtonKind::bkDown, [this] { ShowHoursOfRow(THoursKind::Labor); });
  cellButton("NEXTWORKCENTER", ui::TEditButtonKind::bkDown, [this] { ShowNextSequence(); });
  // The focused column tells which cell was clicked. Only the labor branch reloads at once; issued
  // material reaches the schedule through the ptJobMaterialIssued notice instead.
  grdSchedule->OnClick = [this](ui::TComponent*) {
    ui::TGridColumn* column = grdSchedule->FocusedColumn();
    if (!column || mdSchedule.IsEmpty()) return;
    const std::string job = mdSchedule.FieldByName("JobNo").AsString();
    if (column->FieldName() == "REMDAYS_IMG") {
      ShowRemJobDaysInquiry(job);
    } else if (column->FieldName() == "LABOR_IMG") {
      L::ShowJobLabor(job, 1, mdSchedule.FieldByName("SeqStage").AsString());
      LoadSchedule(true);
    } else if (column->FieldName() == "ISSUESTATUS") {
      L::ShowJobIssues(job, mdSchedule.FieldByName("WORKCENTERNAME").AsString());
    }
  };
  grdSchedule->OnDblClick = [this](ui::TComponent*) {
    ui::TGridColumn* column = grdSchedule->FocusedColumn();
    if (column && column->FieldName() == "NEXTWORKCENTER") ShowNextSequence();
  };
  const base::Variant incl = core::RoutineFirstValue("select SCP_INCL_INACTIVES from SETUP");
  loading_ = true;
  // A setting that was never stored counts as ticked, so inactive work centres are listed until an
  // "F" has been saved.
  chkInclInactive->SetChecked(incl.IsNullOrEmpty() || incl.AsString() == "T");
  loading_ = false;
  chkInclInactive->OnClick = [this](ui::TComponent*) {
    if (!loading_) LoadList();
  };
  const jobs::TSafeJobLabSetObj labour;
  // Turns the yes/no settings into the letters DispatchLaborLines tests: "A" or "S" for setup
  // entry, "Q" or "F" for completions. They are read once, so a change to the settings shows only
  // in a newly opened window.
  LaborSettings = {labour.SetupEntryMode ? "A" : "S", labour.CompletionsMode ? "Q" : "F",
                   labour.WorkerSelectionRequired, labour.IncludeLaborLines, labour.LinesPerSequence};
  ppWorkcenterScheduling.Name = "WorkcenterScheduling";
  BuildDispatchLayout();
  LoadList();
  pcMain->SetActivePage(tsList);
  UpdateButtons();
  core::TSysDefUtils::ApplyWindowState("SCREENSHOPCTRLPNL", *this);
  // Both handlers capture this, so each subscription made here needs its Unsubscribe in the
  // destructor.
  coreui::GetMessengerSvc().Subscribe(coreui::ptLabourPosted, this,
                                      [this](coreui::TStringObject& notice) { NoticeRefresh(&notice); });
  coreui::GetMessengerSvc().Subscribe(coreui::ptJobMaterialIssued, this,
                                      [this](coreui::TStringObject& notice) { NoticeRefresh(&notice); });
}

TfrmWorkCentreScheduling::~TfrmWorkCentreScheduling() {
  // The handler updates the status bar and the buttons. It is detached first so that a late change
  // of the data does not reach controls that are being torn down.
  dsSchedule.OnDataChange = nullptr;
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptLabourPosted, this);
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptJobMaterialIssued, this);
  // The setting is saved as the window goes. An exception leaving a destructor would end the
  // program, so a failed save is dropped and the old setting stays.
  try {
    StoreIncludeInactive();
  } catch (const std::exception&) {
  }
}

// The update has no where clause and the constructor reads back the first value, so the choice is
// shared by everyone on this database and the last window closed decides it.
void TfrmWorkCentreScheduling::StoreIncludeInactive() {
  core::ExecRoutineSql("update SETUP set SCP_INCL_INACTIVES = " +
                       core::SqlStr(chkInclInactive->Checked() ? "T" : "F"));
}

TfrmWorkCentreScheduling* TfrmWorkCentreScheduling::Instance() { return FindInstance<TfrmWorkCentreScheduling>(); }

// Keeps to one window: an open one is brought forward with its state as it is, and a new one is
// made only when there is none.
void TfrmWorkCentreScheduling::ShowWorkCentreSchedule() {
  if (Instance()) {
    ActivateInstance<TfrmWorkCentreScheduling>();
    return;
  }
  CreateSingleInstance<TfrmWorkCentreScheduling>()->Show();
}

// Chooses the Print tick a row starts with. If the next work centre is under queue control and its
// queue has reached the buffer, only Started rows are ticked; otherwise Ready rows are too. With
// buffer 3 and queue 5 a Ready row stays unticked, with buffer 5 and queue 3 it is ticked, and
// equal figures count as full.
bool TfrmWorkCentreScheduling::InitialPrintMark(const std::string& status, const std::string& nextQControl,
                                                double nextBufferDays, double nextQueueDays) {
  const std::string s = base::Trim(status);
  const bool readyOrStarted = s == "Ready" || s == "Started";
  if (nextQControl != "F" && !(nextBufferDays > nextQueueDays)) return s == "Started";
  return readyOrStarted;
}

// Returns the name as stored, without trimming, because it is used as the key in queries and
// updates. Code that compares it with typed text trims both sides. It is empty when the list has
// no rows.
std::string TfrmWorkCentreScheduling::CurrentWorkCentre() {
  return mdList.IsEmpty() ? std::string() : mdList.FieldByName("WORKCENTERNAME").AsString();
}

// Queue and load figures come from tree_, so that is loaded before the rows are built. The list
// ends on its first row, which means a reload also resets the selected work centre.
void TfrmWorkCentreScheduling::LoadList() {
  tree_.Load(true);
  // A null ISOUTSIDE counts as an in-house work centre. WC_ACTIVE has no such allowance: with the
  // filter on, a null there leaves the work centre out.
  std::string sql = "select * from WORKCENTER WC where (ISOUTSIDE is null or ISOUTSIDE = 'F') ";
  if (!chkInclInactive->Checked()) sql += "and (WC_ACTIVE = 'T') ";
  sql += "order by WC.WORKCENTERNAME ";
  auto q = core::OpenRoutineQuery(sql);
  mdList.DisableControls();
  mdList.EmptyTable();
  for (; !q->Eof(); q->Next()) {
    AppendFields(mdList, *q,
                 {"WORKCENTERNAME", "DESCRIPT", "BUFFERDAYS", "WC_QCONTROL", "THOURSDAY", "JHOURSDAY", "LASTPRINT"});
    const std::string name = q->FieldByName("WORKCENTERNAME").AsString();
    const core::TWorkCenterData* data = tree_.Find(name);
    const double hoursDay = q->FieldByName("THOURSDAY").AsFloat();
    mdList.FieldByName("QDAYS").SetValue(data ? data->QueueDays : 0.0);
    // Load days are the load hours over the total hours per day: 100 hours at 16 a day give 6.25.
    // Zero hours per day, or a work centre that tree_ does not know, gives 0 and avoids the
    // division. RefreshListRow repeats this formula and has to match.
    mdList.FieldByName("LOAD_DAYS").SetValue(data && hoursDay != 0 ? Round2(data->LoadHours / hoursDay) : 0.0);
    // Runs one count query for each work centre listed. The count later decides whether the
    // Machine column shows in the grid and on the report.
    mdList.FieldByName("MACHINE_COUNT")
        .SetValue(core::RoutineFirstValue("SELECT COUNT(*) MCOUNT FROM MACHINES M WHERE M.WORKCENTERNAME = " +
                                          core::SqlStr(name)));
    mdList.Post();
  }
  mdList.First();
  mdList.EnableControls();
}

// Builds the controls above the schedule grid and the dataset behind the work centre picker. The
// handlers that act on a changed value test loading_ first, because ShowHeader sets the same
// controls from code.
void TfrmWorkCentreScheduling::BuildScheduleHeader() {
  pnlHeader = coreui::MakePanel(this, tsSchedule, "pnlHeader", ui::TAlign::alTop, 128);
  auto caption = [this](ui::TWinControl* parent, const std::string& name, const std::string& text, int left, int top,
                        int width) { return coreui::MakeLabel(this, parent, name, text, left, top, width); };
  // A read-only figure with its caption on its left.
  auto figure = [this, &caption](ui::TWinControl* parent, const std::string& name, const std::string& text, int top,
                                 int left) {
    // Drops the "edt" prefix, so "edtQueueHours" gets the label "lblQueueHours". The width leaves
    // a gap of 4 before the box: with left at 104 the label is 90 wide and runs from 10 to 100.
    caption(parent, "lbl" + name.substr(3), text, 10, top + 4, left - 14);
    ui::TEdit* edit = ReadOnlyEdit(this, parent, name, left, top, 80);
    edit->Alignment = ui::TAlignment::taRightJustify;
    return edit;
  };
  caption(pnlHeader, "lblWorkCenter", "Work Center", 8, 8, 160);
  edtWorkCenter = shell::PlaceControl<ui::TButtonEdit>(this, pnlHeader, "edtWorkCenter", 8, 26, 170, 22);
  edtWorkCenter->Buttons(0).Kind = ui::TEditButtonKind::bkDown;
  edtWorkCenter->OnButtonClick = [this](ui::TComponent*, int) { DropDownWorkCentres(); };
  edtWorkCenter->OnExit = [this](ui::TComponent*) {
    if (!loading_) TypeWorkCentre(edtWorkCenter->Text());
  };
  // Enter acts like leaving the box, and clearing the key stops its further handling. When the box
  // is left afterwards, the name already matches the selection, so TypeWorkCentre only redraws the
  // header.
  edtWorkCenter->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    if (key != '\r') return;
    key = 0;
    TypeWorkCentre(edtWorkCenter->Text());
  };
  edtWCDescript = ReadOnlyEdit(this, pnlHeader, "edtWCDescript", 8, 54, 250);

  gbQueue = shell::PlaceControl<ui::TGroupBox>(this, pnlHeader, "gbQueue", 266, 4, 300, 118);
  gbQueue->SetCaption(" Queue ");
  edtQueueHours = figure(gbQueue, "edtQueueHours", "Queue Hours", 18, 104);
  edtQueueDays = figure(gbQueue, "edtQueueDays", "Queue Days", 44, 104);
  caption(gbQueue, "lblQueueNote", "(Started && Ready)", 190, 36, 104);
  chkQControl = shell::PlaceControl<ui::TCheckBox>(this, gbQueue, "chkQControl", 10, 78, 140, 20);
  chkQControl->SetCaption("Queue Control");
  chkQControl->OnClick = [this](ui::TComponent*) {
    if (!loading_) SetQueueControl(chkQControl->Checked());
  };

  gbCapacity = shell::PlaceControl<ui::TGroupBox>(this, pnlHeader, "gbCapacity", 574, 4, 236, 118);
  gbCapacity->SetCaption(" Capacity ");
  int top = 18;
  // Each tuple carries the address of a member pointer, so the loop can store the box it makes in
  // the right member. The last item is the database column, which CapacityEdited uses both to
  // update WORKCENTER and to find the field in mdList.
  for (auto [edit, name, text, field] :
       {std::tuple{&edtJHoursDay, "edtJHoursDay", "Job Hours / Day", "JHOURSDAY"},
        std::tuple{&edtTHoursDay, "edtTHoursDay", "Total Hours / Day", "THOURSDAY"},
        std::tuple{&edtBufferDays, "edtBufferDays", "Buffer Days", "BUFFERDAYS"}}) {
    caption(gbCapacity, std::string("lbl") + (name + 3), text, 10, top + 4, 120);
    *edit = shell::PlaceControl<ui::TEdit>(this, gbCapacity, name, 140, top, 80, 22);
    (*edit)->Alignment = ui::TAlignment::taRightJustify;
    // The handlers outlive the loop, so they capture copies of the control pointer and the column
    // name, not the loop's own variables.
    ui::TEdit* box = *edit;
    const std::string column = field;
    box->OnExit = [this, box, column](ui::TComponent*) {
      if (!loading_) CapacityEdited(column, box->Text());
    };
    // Any typed change makes Cancel available; ShowHeader switches it off again once the boxes
    // match the stored figures.
    box->OnChange = [this](ui::TComponent*) {
      if (!loading_) btnCancel->SetEnabled(!mdList.IsEmpty());
    };
    top += 30;
  }

  gbSeqStatus = shell::PlaceControl<ui::TGroupBox>(this, pnlHeader, "gbSeqStatus", 818, 4, 140, 118);
  gbSeqStatus->SetCaption(" Sequence Status ");
  top = 18;
  // The last item is the starting tick: Open sequences are left out until asked for. The ticks are
  // set before OnClick is assigned, so they do not start a load while the window is being built.
  for (auto [box, name, text, on] :
       {std::tuple{&chkNext, "chkNext", "Next", true}, std::tuple{&chkStarted, "chkStarted", "Started", true},
        std::tuple{&chkReady, "chkReady", "Ready", true}, std::tuple{&chkOpen, "chkOpen", "Open", false}}) {
    *box = shell::PlaceControl<ui::TCheckBox>(this, gbSeqStatus, name, 12, top, 110, 20);
    (*box)->SetCaption(text);
    (*box)->SetChecked(on);
    (*box)->OnClick = [this](ui::TComponent*) {
      // Off the schedule page nothing needs loading, because PageChanged reads the boxes afresh
      // when the page is opened.
      if (!loading_ && OnSchedulePage() && !CurrentWorkCentre().empty()) LoadSchedule(true);
    };
    top += 24;
  }

  gbTotalLoad = shell::PlaceControl<ui::TGroupBox>(this, pnlHeader, "gbTotalLoad", 966, 4, 220, 118);
  gbTotalLoad->SetCaption("Total Load");
  edtLoadHours = figure(gbTotalLoad, "edtLoadHours", "Load Hours", 18, 100);
  edtLoadDays = figure(gbTotalLoad, "edtLoadDays", "Load Days", 44, 100);
  btnLoadInquiry = coreui::MakeButton(this, gbTotalLoad, "btnLoadInquiry", "Load &Inquiry", "Load Inquiry", 100, 78, 100);
  btnLoadInquiry->OnClick = [this](ui::TComponent*) { ShowTotalLoadInquiry(); };

  sbSchedule = shell::PlaceControl<ui::TStatusBar>(this, tsSchedule, "sbSchedule", 0, 0, 1000, 22);
  sbSchedule->SetAlign(ui::TAlign::alBottom);
  sbSchedule->AddPanel("Job No: ", 200);
  sbSchedule->AddPanel("Job Name: ", 500);

  dsPick.SetDataSet(&mdPick);
  for (auto [field, type, size] :
       {std::tuple{"WORKCENTERNAME", TFieldType::ftString, 30}, std::tuple{"DESCRIPT", TFieldType::ftString, 100},
        std::tuple{"BUFFERDAYS", TFieldType::ftFloat, 0}, std::tuple{"QDAYS", TFieldType::ftFloat, 0},
        std::tuple{"LOAD_DAYS", TFieldType::ftFloat, 0}, std::tuple{"LASTPRINT", TFieldType::ftString, 30}})
    mdPick.FieldDefs.Add(field, type, size);
  mdPick.CreateDataSet();
}

bool TfrmWorkCentreScheduling::OnSchedulePage() const { return pcMain->ActivePage() == tsSchedule; }

// PageChanged is called explicitly so that the schedule is reloaded even when this page is already
// showing, as it is when another work centre is picked in the header.
void TfrmWorkCentreScheduling::ShowSchedulePage() {
  pcMain->SetActivePage(tsSchedule);
  PageChanged();
}

// Opening the schedule page always loads afresh, so order numbers and Print ticks start from their
// defaults. Going back to the list posts a tick still being edited and then renews the figures of
// the selected row.
void TfrmWorkCentreScheduling::PageChanged() {
  if (OnSchedulePage()) {
    LoadSchedule(false);
  } else {
    if (mdSchedule.IsEditing()) mdSchedule.Post();
    RefreshListRow();
  }
  UpdateButtons();
}

// Reloads tree_ but rewrites only the current row, since that is the work centre the user was
// working on. The other rows keep their figures until the next LoadList.
void TfrmWorkCentreScheduling::RefreshListRow() {
  if (mdList.IsEmpty()) return;
  tree_.Load(true);
  const core::TWorkCenterData* data = tree_.Find(CurrentWorkCentre());
  const double hoursDay = mdList.FieldByName("THOURSDAY").AsFloat();
  mdList.Edit();
  mdList.FieldByName("QDAYS").SetValue(data ? data->QueueDays : 0.0);
  mdList.FieldByName("LOAD_DAYS").SetValue(data && hoursDay != 0 ? Round2(data->LoadHours / hoursDay) : 0.0);
  mdList.Post();
}

// Depends on both the page and the current row, so it runs on page changes and on row changes.
// Links also needs a job number in the row, because the menu's actions are given one.
void TfrmWorkCentreScheduling::UpdateButtons() {
  const bool schedule = OnSchedulePage();
  btnRefresh->SetVisible(schedule);
  btnDispatch->SetEnabled(schedule);
  btnLinks->SetEnabled(schedule && !mdSchedule.IsEmpty() && !mdSchedule.FieldByName("JobNo").AsString().empty());
}

void TfrmWorkCentreScheduling::ScheduleRowChanged() {
  const bool row = !mdSchedule.IsEmpty();
  sbSchedule->SetPanelText(0, "Job No: " + (row ? mdSchedule.FieldByName("JobNo").AsString() : std::string()));
  sbSchedule->SetPanelText(1, "Job Name: " + (row ? mdSchedule.FieldByName("JobName").AsString() : std::string()));
  UpdateButtons();
}

// Copies the current mdList row into the header boxes. It doubles as the undo for Cancel, for an
// unknown work centre name and for a refused capacity figure, because it overwrites whatever was
// typed.
void TfrmWorkCentreScheduling::ShowHeader() {
  const bool row = !mdList.IsEmpty();
  auto text = [&](const char* field) { return row ? mdList.FieldByName(field).AsString() : std::string(); };
  auto figure = [&](const char* field) {
    // A null figure leaves the box empty while a stored zero shows "0.00", the same distinction
    // CapacityEdited makes when it saves.
    return row && !mdList.FieldByName(field).IsNull() ? base::FormatFloat(kCapacityFormat, mdList.FieldByName(field).AsFloat())
                                                      : std::string();
  };
  // Without this flag, setting the tick below could run SetQueueControl and write to the database,
  // and filling the boxes would enable Cancel.
  loading_ = true;
  edtWorkCenter->SetText(text("WORKCENTERNAME"));
  edtWCDescript->SetText(text("DESCRIPT"));
  edtJHoursDay->SetText(figure("JHOURSDAY"));
  edtTHoursDay->SetText(figure("THOURSDAY"));
  edtBufferDays->SetText(figure("BUFFERDAYS"));
  chkQControl->SetChecked(text("WC_QCONTROL") == "T");
  loading_ = false;
  btnCancel->SetEnabled(false);
  // Uses tree_ as it was last loaded and does not reload it, so redrawing the header costs no
  // query.
  const core::TWorkCenterData* data = row ? tree_.Find(CurrentWorkCentre()) : nullptr;
  const double hoursDay = row ? mdList.FieldByName("THOURSDAY").AsFloat() : 0;
  LoadHours = data ? data->LoadHours : 0;
  LoadDays = data && hoursDay != 0 ? Round2(LoadHours / hoursDay) : 0;
  edtLoadHours->SetText(base::FormatFloat(kCapacityFormat, LoadHours));
  edtLoadDays->SetText(base::FormatFloat(kCapacityFormat, LoadDays));
  btnLoadInquiry->SetEnabled(row);
  ShowQueue();  // its colour follows the buffer days
}

// Shows the totals last read by RefreshQueue, with the same bold and colour rule as the Queue Days
// cell in the list. It has to run again whenever the queue control flag or the buffer changes,
// even if the queue itself has not.
void TfrmWorkCentreScheduling::ShowQueue() {
  edtQueueHours->SetText(base::FormatFloat(kCapacityFormat, QueueHours));
  edtQueueDays->SetText(base::FormatFloat(kCapacityFormat, QueueDays));
  const bool watched = !mdList.IsEmpty() && mdList.FieldByName("WC_QCONTROL").AsString() != "F";
  edtQueueDays->SetFontStyle(watched ? ui::fsBold : ui::TFontStyles{});
  edtQueueDays->SetFontColor(!watched                                                               ? ui::clWindowText
                             : mdList.FieldByName("BUFFERDAYS").AsFloat() > QueueDays ? kGreen
                                                                                      : ui::clRed);
}

// Offers only work centres that have some load; one without load can still be reached by typing
// its name. The rows are collected anew at each opening, so they follow the current list.
void TfrmWorkCentreScheduling::DropDownWorkCentres() {
  mdPick.DisableControls();
  mdPick.EmptyTable();
  // The loop walks mdList itself, whose current row is the selected work centre. Without the
  // bookmark the selection would end up at the end of the list.
  const db::TBookmark mark = mdList.GetBookmark();
  mdList.DisableControls();
  for (mdList.First(); !mdList.Eof(); mdList.Next()) {
    if (!(mdList.FieldByName("LOAD_DAYS").AsFloat() > 0)) continue;
    AppendFields(mdPick, mdList, {"WORKCENTERNAME", "DESCRIPT", "BUFFERDAYS", "QDAYS", "LOAD_DAYS"});
    const db::TField& printed = mdList.FieldByName("LASTPRINT");
    // The picker's LASTPRINT is a text field, unlike the date in mdList, so a work centre that was
    // never printed shows as blank.
    mdPick.FieldByName("LASTPRINT").SetAsString(printed.IsNull() ? std::string() : printed.AsString());
    mdPick.Post();
  }
  mdList.GotoBookmark(mark);
  mdList.EnableControls();
  mdPick.First();
  mdPick.EnableControls();
  // Made at the first opening and used again afterwards. It stays tied to mdPick, which is why
  // refilling that dataset is enough to renew its contents.
  if (!WorkCentrePicker) {
    WorkCentrePicker = ui::Create<coreui::TFrmPopDrpDSetList>(this);
    WorkCentrePicker->SetDataSet(&mdPick);
    coreui::TGridColDefs defs;
    for (auto [field, text] : {std::pair{"WORKCENTERNAME", "Work Center"}, std::pair{"DESCRIPT", "Description"},
                               std::pair{"BUFFERDAYS", "Buffer Days"}, std::pair{"QDAYS", "Queue Days"},
                               std::pair{"LOAD_DAYS", "Load Days"}, std::pair{"LASTPRINT", "Last Printed"}})
      defs.AddColumn(field, text);
    WorkCentrePicker->ApplyColumnDefs(defs);
    // A picked name takes the same path as a typed one, so both load the schedule by the same
    // rules.
    WorkCentrePicker->OnSelect = [this](coreui::TFrmPopDrpDSetList& list, db::TDataSet*) {
      TypeWorkCentre(list.GetFieldText("WORKCENTERNAME"));
    };
  }
  WorkCentrePicker->DropDownUnderAndLocate(*edtWorkCenter, base::Trim(edtWorkCenter->Text()));
}

// Has three outcomes: the name already selected only redraws the header, an empty or unknown name
// restores the old one and returns false, and any other name moves the selection and loads its
// schedule. Leaving the box without a change therefore costs no reload.
bool TfrmWorkCentreScheduling::TypeWorkCentre(const std::string& typed) {
  const std::string name = base::Trim(typed);
  if (name == base::Trim(CurrentWorkCentre())) {
    ShowHeader();
    return true;
  }
  const db::TBookmark mark = mdList.GetBookmark();
  if (name.empty() || !mdList.Locate("WORKCENTERNAME", base::Variant(name), db::loCaseInsensitive)) {
    // Puts the selection back before the header is drawn, because ShowHeader shows whatever row
    // mdList stands on.
    mdList.GotoBookmark(mark);
    ShowHeader();
    return false;
  }
  ShowSchedulePage();
  return true;
}

// The database is written first, so if that fails the exception leaves mdList with its old flag.
// The queue is then redrawn because its bold style and colour depend on the flag.
void TfrmWorkCentreScheduling::SetQueueControl(bool on) {
  if (mdList.IsEmpty()) return;
  const std::string flag = on ? "T" : "F";
  core::ExecRoutineSql("update WORKCENTER set WC_QCONTROL = :V where WORKCENTERNAME = :WORKCENTERNAME",
                       {{"V", flag}, {"WORKCENTERNAME", CurrentWorkCentre()}});
  mdList.Edit();
  mdList.FieldByName("WC_QCONTROL").SetAsString(flag);
  mdList.Post();
  // The tick is set for callers other than the box itself; the flag keeps that from calling this
  // method a second time through OnClick.
  loading_ = true;
  chkQControl->SetChecked(on);
  loading_ = false;
  ShowQueue();
}

// Runs when a capacity box is left, whether or not anything was typed. It saves only a real
// change, reports a refused value, and ends with ShowHeader so that the box shows the stored
// figure again.
void TfrmWorkCentreScheduling::CapacityEdited(const std::string& field, const std::string& text) {
  if (mdList.IsEmpty()) return;
  std::string digits;
  // The boxes show thousands separators, so the commas come out before the text is converted:
  // "1,234.50" is read as 1234.5.
  for (char c : base::Trim(text))
    if (c != ',') digits += c;
  double value = 0;
  const bool number = digits.empty() || base::TryStrToFloat(digits, value);
  const db::TField& current = mdList.FieldByName(field);
  // Compares the figures as displayed, not as stored. A stored 7.456 shows as "7.46", and leaving
  // the box untouched must not write the rounded value back. An empty box is unchanged only if the
  // stored figure is null.
  const bool unchanged = current.IsNull() ? digits.empty()
                                          : !digits.empty() && number &&
                                                base::FormatFloat(kCapacityFormat, value) ==
                                                    base::FormatFloat(kCapacityFormat, current.AsFloat());
  if (unchanged) {
    ShowHeader();
    return;
  }
  // A bad number and a negative buffer both arrive as EVyxError and are shown to the user.
  // Exceptions of other kinds pass on to the caller, and the closing ShowHeader is then skipped.
  try {
    if (!number) throw core::EVyxError("'" + base::Trim(text) + "' is not a valid number.");
    // An emptied box clears the figure: no capacity is known, which is not a capacity of nothing.
    SetCapacity(field, digits.empty() ? base::Variant() : base::Variant(value));
  } catch (const core::EVyxError& e) {
    core::ShowErrorBox(e.what());
  }
  ShowHeader();
}

// Opens the pop-up under the matching hours column for the current row, passing that row's hours
// along with its REFNO. Returns null when there is no row.
TfrmHoursPopup* TfrmWorkCentreScheduling::ShowHoursOfRow(THoursKind kind) {
  if (mdSchedule.IsEmpty()) return nullptr;
  const bool setup = kind == THoursKind::Setup;
  ui::TGridColumn* column = grdSchedule->ColumnByFieldName(setup ? "SetupHrs" : "LaborHrs");
  return ShowSequenceHours(kind, mdSchedule.FieldByName("REFNO").AsFloat(),
                           mdSchedule.FieldByName(setup ? "SetupHrs" : "LaborHrs").AsFloat(), column, this);
}

void TfrmWorkCentreScheduling::ShowTotalLoadInquiry() {
  if (!mdList.IsEmpty()) ShowLoadInquiry(CurrentWorkCentre());
}

// Needs the name exactly as listed, while TypeWorkCentre ignores case. It returns false without
// loading anything when the list lacks the work centre, for example an inactive one that was
// filtered out.
bool TfrmWorkCentreScheduling::SelectWorkCentre(const std::string& name) {
  if (!mdList.Locate("WORKCENTERNAME", base::Variant(name))) return false;
  ShowSchedulePage();
  return true;
}

// Rebuilds the schedule of the selected work centre in stages: save what the user set, query,
// compute each row, sort, fill mdSchedule, redraw. With keepOrder true, order numbers and Print
// ticks survive for rows that are still there; with false, all of them start afresh. The table
// ends on its first row, so a caller that wants the old position must locate it again.
void TfrmWorkCentreScheduling::LoadSchedule(bool keepOrder) {
  const std::string wc = CurrentWorkCentre();
  try {
    // Loaded before anything is touched: if it fails, the error is shown and the old schedule
    // stays on screen.
    remJobDays_.Load();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return;
  }
  std::map<double, std::pair<base::Variant, std::string>> saved;
  // A tick still being edited is posted first, so that the walk below saves it too.
  if (mdSchedule.IsEditing()) mdSchedule.Post();
  if (keepOrder)
    for (mdSchedule.First(); !mdSchedule.Eof(); mdSchedule.Next())
      saved[mdSchedule.FieldByName("REFNO").AsFloat()] = {mdSchedule.FieldByName("SortNo").Value(),
                                                          mdSchedule.FieldByName("Print").AsString()};
  // A work centre without machines has nothing to show in this column, so it is hidden.
  grdSchedule->ColumnByFieldName("Machine")
      ->SetVisible(!mdList.IsEmpty() && mdList.FieldByName("MACHINE_COUNT").AsInteger() > 0);
  // Job Days need both daily figures to be non-zero but divide by the job hours: 2 setup and 10
  // labor hours at 8 job hours a day give 1.5. Otherwise the cell is null, not zero.
  const double thoursDay = mdList.IsEmpty() ? 0 : mdList.FieldByName("THOURSDAY").AsFloat();
  const double jhoursDay = mdList.IsEmpty() ? 0 : mdList.FieldByName("JHOURSDAY").AsFloat();
  auto q = core::OpenRoutineQuery(
      "select * from SP_SCP_DETAIL(:WORKCENTERNAME, :STARTED, :READY, :NEXT, :OPEN, 0, 0) "
      "order by PRIORITY, ENDDATE, JOBNO",
      {{"WORKCENTERNAME", wc},
       {"STARTED", chkStarted->Checked() ? 1 : 0},
       {"READY", chkReady->Checked() ? 1 : 0},
       {"NEXT", chkNext->Checked() ? 1 : 0},
       {"OPEN", chkOpen->Checked() ? 1 : 0}});
  std::vector<TScheduleRow> rows;
  for (; !q->Eof(); q->Next()) {
    TScheduleRow r;
    auto v = [&](const char* field) { return q->FieldByName(field).Value(); };
    auto num = [&](const char* field) { return q->FieldByName(field).AsFloat(); };
    const std::string status = base::Trim(q->FieldByName("SATAUS").AsString());
    const double setup = num("REMSETUPHRS"), labour = num("REMRUNHRS");
    r.jobNo = q->FieldByName("JOBNO").AsString();
    r.rank = StatusRank(status);
    // Rounded before sorting so that the order agrees with the displayed value: 1.001 and 1.004
    // both count as 1, and the finish date then decides between them.
    r.priority = std::round(num("PRIORITY") * 100) / 100;
    // A missing finish date becomes 0, which places the row ahead of dated ones with the same rank
    // and priority.
    r.finish = q->FieldByName("ENDDATE").IsNull() ? 0 : q->FieldByName("ENDDATE").AsDateTime().value;
    // QueueHrs counts only Started and Ready rows, as the note beside the queue totals says. The
    // on-time score is REMSHOPDAYSREQ less the job's remaining days: 3 less 5 is -2, and a
    // negative balance gives REMDAYS_IMG 2, the late picture, while zero or more gives 1.
    r.values = {{"REFNO", v("REFNO")},
                {"WORKCENTERNAME", v("WORKCENTERNAME")},
                {"JobNo", v("JOBNO")},
                {"JobName", v("JOBNAME")},
                {"SeqStage", v("STAGE")},
                {"SATAUS", v("SATAUS")},
                {"PROCESS_ID", v("PROCESS_ID")},
                {"HOURS_TYPE", v("HOURS_TYPE")},
                {"JOBSTATS", v("JOBSTATS")},
                {"RemQty", v("REMQTY")},
                {"SetupHrs", setup},
                {"LaborHrs", labour},
                {"TotalHrs", setup + labour},
                {"QueueHrs", status == "Started" || status == "Ready" ? setup + labour : 0.0},
                {"TotalDays", thoursDay != 0 && jhoursDay != 0 ? base::Variant(Round2((setup + labour) / jhoursDay))
                                                              : base::Variant::Null()},
                {"NEXTWORKCENTER", v("NEXTWORKCENTER")},
                {"NEXTSEQ_WC_QDAYS", v("NEXTSEQ_WC_QDAYS")},
                {"NEXTSEQ_WC_BUFFERDAYS", v("NEXTSEQ_WC_BUFFERDAYS")},
                {"NEXTSEQ_WC_QCONTROL", v("NEXTSEQ_WC_QCONTROL")},
                {"NEXTSEQ_ISSUBCON", v("NEXTSEQ_ISSUBCON")},
                {"ISFIRSTSEQ", std::string(q->FieldByName("SEQSORTNO").AsInteger() == 1 ? "T" : "F")},
                {"Machine", v("MACHINESID")},
                {"JobFinish", v("ENDDATE")},
                {"PRIORITY", r.priority},
                {"ONTIMESCORE", Round2(num("REMSHOPDAYSREQ") - remJobDays_.GetRemJobDays(r.jobNo))},
                {"ISSUESTATUS", v("ISSUESTATUS")},
                {"REMDAYS_IMG", num("REMSHOPDAYSREQ") - remJobDays_.GetRemJobDays(r.jobNo) < 0 ? 2 : 1},
                {"LABOR_IMG", 1},
                {"PRIMARY_OUTPUT", v("PRIMARY_OUTPUT")},
                {"PRIMARY_OUT_DESC", v("PRIMARY_OUT_DESC")},
                {"CRETDATE", v("CRETDATE")},
                {"SORT_COMBO", SortCombo(q->FieldByName("CRETDATE"), q->FieldByName("STAGE").AsString())},
                {"LABORLINES", DispatchLaborLines(LaborSettings, base::Trim(q->FieldByName("HOURS_TYPE").AsString()))},
                {"Print", std::string(InitialPrintMark(status, q->FieldByName("NEXTSEQ_WC_QCONTROL").AsString(),
                                                       num("NEXTSEQ_WC_BUFFERDAYS"), num("NEXTSEQ_WC_QDAYS"))
                                          ? "T"
                                          : "F")}};
    rows.push_back(std::move(r));
  }
  // Orders by status rank, then priority, finish date and job number. The sort is stable, so
  // sequences that tie on all four keep the order in which the query returned them.
  std::stable_sort(rows.begin(), rows.end(), [](const TScheduleRow& a, const TScheduleRow& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.priority != b.priority) return a.priority < b.priority;
    if (a.finish != b.finish) return a.finish < b.finish;
    return a.jobNo < b.jobNo;
  });
  if (mdSchedule.IsEditing()) mdSchedule.Post();
  mdSchedule.DisableControls();
  mdSchedule.EmptyTable();
  // Writing "T" into Print would otherwise run ConfirmPrintMark and could ask its question for one
  // row after another.
  rewriting_ = true;
  // Clears the flag when the function is left by any path, an exception included. If it stayed
  // set, later ticks by the user would no longer be checked.
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{rewriting_};
  int sortNo = 0;
  for (TScheduleRow& r : rows) {
    mdSchedule.Append();
    for (const auto& [field, value] : r.values) mdSchedule.FieldByName(field).SetValue(value);
    mdSchedule.FieldByName("SortNo").SetAsInteger(++sortNo);
    // Overwrites the fresh number and the default tick with the saved ones. With keepOrder false
    // the map is empty, so nothing is found; a row that is new since the last load keeps its fresh
    // values.
    auto it = saved.find(r.values["REFNO"].AsFloat());
    if (it != saved.end()) {
      mdSchedule.FieldByName("SortNo").SetValue(it->second.first);
      mdSchedule.FieldByName("Print").SetAsString(it->second.second);
    }
    mdSchedule.Post();
  }
  mdSchedule.First();
  mdSchedule.EnableControls();
  // ShowHeader draws the queue with the previous totals; RefreshQueue then reads the new ones and
  // draws it again. ScheduleRowChanged is called directly so that status bar and buttons also fit
  // an empty result.
  ShowHeader();
  RefreshQueue();
  ScheduleRowChanged();
  // Counts completed loads only; the early return after a failed remJobDays_ load does not reach
  // it.
  ++ScheduleLoads;
}

bool TfrmWorkCentreScheduling::CanEditPrint() {
  return !mdSchedule.IsEmpty() && base::Trim(mdSchedule.FieldByName("SATAUS").AsString()) != "New";
}

// Acts as the field's validator, so it sees each new value before it is accepted. Unticking never
// asks. A tick asks when the next work centre's flag is "T" and its queue is not below the buffer,
// so 5 days against a buffer of 5 does ask. Any answer but Yes aborts, which refuses the value
// without a further message.
void TfrmWorkCentreScheduling::ConfirmPrintMark(db::TField& print) {
  if (rewriting_ || print.AsString() != "T") return;
  if (mdSchedule.FieldByName("NEXTSEQ_WC_QCONTROL").AsString() == "T" &&
      !(mdSchedule.FieldByName("NEXTSEQ_WC_QDAYS").AsFloat() < mdSchedule.FieldByName("NEXTSEQ_WC_BUFFERDAYS").AsFloat()) &&
      ui::MessageDlg("This job's next work center is subject to queue control and does not have open capacity at "
                     "this time.  Are you sure you wish to schedule this job sequence?",
                     ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
    base::Abort();
}

// Sets the tick from code but through the same validator, so the queue warning can appear here
// too. Returns false when the row may not be marked or the user declines.
bool TfrmWorkCentreScheduling::SetPrint(bool ticked) {
  if (!CanEditPrint()) return false;
  mdSchedule.Edit();
  try {
    mdSchedule.FieldByName("Print").SetAsString(ticked ? "T" : "F");
  } catch (const base::EAbort&) {
    // The refused write leaves the row in edit mode; cancelling restores it, so a later Post has
    // nothing half-done to store.
    mdSchedule.Cancel();
    return false;
  }
  mdSchedule.Post();
  return true;
}

// Offers the status choices for the current row and applies the chosen one. A choice outside the
// three mapped below, such as none at all, changes nothing and returns false.
bool TfrmWorkCentreScheduling::AskStatusChange() {
  if (mdSchedule.IsEmpty()) return false;
  const int change = jobs::TSeqStatusUtils::ChooseStatusChange(
      mdSchedule.FieldByName("JobNo").AsString(), mdSchedule.FieldByName("SeqStage").AsString(), false,
      mdSchedule.FieldByName("SATAUS").AsString());
  // These texts go unchanged to SetSequenceStatus, so they are codes for it and not merely labels.
  const char* status = change == jobs::scToReady     ? "-> Ready"
                       : change == jobs::scToStarted ? "-> Started"
                       : change == jobs::scReopen    ? "Reopened"
                                                     : nullptr;
  if (!status) return false;
  return ApplyStatusChange(status);
}

// Writes the machine to the stage and mirrors it in the row. No reload follows, because neither
// the sort nor the computed hours use the machine.
void TfrmWorkCentreScheduling::SetMachine(const std::string& machineId) {
  if (mdSchedule.IsEmpty()) return;
  core::ExecRoutineSql("update STAGE set MACHINESID = :MACHINESID where REFNO = :REFNO",
                       {{"MACHINESID", machineId}, {"REFNO", mdSchedule.FieldByName("REFNO").AsFloat()}});
  mdSchedule.Edit();
  mdSchedule.FieldByName("Machine").SetAsString(machineId);
  mdSchedule.Post();
}

// Writes the new status and has the job's stage statuses recalculated in one transaction, so
// neither is kept without the other. Returns whether both were committed.
bool TfrmWorkCentreScheduling::ApplyStatusChange(const std::string& newStatus) {
  if (mdSchedule.IsEmpty()) return false;
  // Key and job number are copied now, because the reload below empties the table they come from.
  const double refNo = mdSchedule.FieldByName("REFNO").AsFloat();
  const std::string jobNo = mdSchedule.FieldByName("JobNo").AsString();
  bool written = true;
  try {
    core::BeginQueryTransaction();
    try {
      core::SetSequenceStatus(newStatus, refNo);
      core::ExecRoutineSql("EXECUTE PROCEDURE CALCJOBSTGSTATUS " + core::SqlStr(jobNo));
      core::CommitQueryTransaction();
    } catch (...) {
      core::RollbackQueryTransaction();
      throw;
    }
  } catch (const std::exception& e) {
    written = false;
    core::ShowErrorBox(std::string("An unexpected error caused the update to fail.") + "\r\n" + e.what());
  }
  // Reloads after a failure too, so the grid shows what the database really holds. A sequence
  // whose new status is not ticked in the header drops out of the list, and the search for it then
  // finds nothing.
  LoadSchedule(true);
  mdSchedule.Locate("REFNO", base::Variant(refNo));
  return written;
}

// Reacts to labor or material posted elsewhere, but reloads only if the schedule page is showing
// and lists that job. A missing notice or an empty job number matches no row. The reload starts
// from the default order and ticks, then returns to the row that was current.
void TfrmWorkCentreScheduling::NoticeRefresh(coreui::TStringObject* notice) {
  if (!OnSchedulePage() || mdSchedule.IsEmpty()) return;
  const std::string jobNo = notice ? notice->Text : std::string();
  const base::Variant current = mdSchedule.FieldByName("REFNO").Value();
  bool listed = false;
  // Reads the rows by index, so the search does not move the current row or disturb the grid.
  for (int i = 0; i < mdSchedule.RecordCount() && !listed; ++i)
    listed = !jobNo.empty() && mdSchedule.ValueAt(i, mdSchedule.FieldByName("JobNo")).AsString() == jobNo;
  if (!listed) return;
  LoadSchedule(false);
  mdSchedule.Locate("REFNO", current);
}

// Shows the sequence that follows the current one, using a separate query when that step is
// subcontracted. Returns false when there is nothing to show. The query is kept in a member
// because the panel is handed the query object itself.
bool TfrmWorkCentreScheduling::ShowNextSequence() {
  if (mdSchedule.IsEmpty()) return false;
  const std::string jobNo = mdSchedule.FieldByName("JobNo").AsString();
  const bool subcontracted = mdSchedule.FieldByName("NEXTSEQ_ISSUBCON").AsString() == "T";
  if (subcontracted) {
    NextSequence = core::OpenRoutineQuery(SubconSequenceSql("NEXTSEQ_", jobNo));
    if (NextSequence->Eof()) return false;
  } else {
    NextSequence = core::OpenRoutineQuery("select * from SP_JOB_STAGE_NEXTSEQ_WC_Q_TOTAL(" + core::SqlStr(jobNo) +
                                          ", " + core::SqlStr(mdSchedule.FieldByName("SeqStage").AsString()) + ")");
    // A missing row or a REFNO of 0 both mean that no sequence follows, and the user is told so.
    // The subcontracted branch above returns without a message.
    if (NextSequence->Eof() || NextSequence->FieldByName("NEXTSEQ_REFNO").AsFloat() == 0) {
      ui::MessageDlg("This is the final sequence for this job.", ui::TMsgDlgType::mtInformation, ui::mbOK);
      return false;
    }
  }
  NextSequencePanel = ShowSequencePanel(this, grdSchedule->ColumnByFieldName("NEXTWORKCENTER"), "Next Sequence",
                                        *NextSequence, "NEXTSEQ_", subcontracted);
  return true;
}

// The totals come from the database for the whole work centre, not from the loaded rows, so the
// status boxes in the header do not alter them. No result row counts as zero.
void TfrmWorkCentreScheduling::RefreshQueue() {
  auto q = core::OpenRoutineQuery("select * from SP_JOB_WC_QUEUE_TOTAL( " + core::SqlStr(CurrentWorkCentre()) +
                                  ", null)");
  QueueHours = q->Eof() ? 0 : q->FieldByName("WC_QUEUE_TOTAL_HOURS").AsFloat();
  QueueDays = q->Eof() ? 0 : q->FieldByName("WC_QUEUE_TOTAL_DAYS").AsFloat();
  ShowQueue();
}

// Saves one figure of the selected work centre, where null means not known. The field name is
// built into the statement, as a column cannot be passed as a parameter, so it must be a column of
// WORKCENTER that mdList also holds.
void TfrmWorkCentreScheduling::SetCapacity(const std::string& field, const base::Variant& value) {
  if (mdList.IsEmpty()) return;
  // Checked before anything is written, so a refused buffer reaches neither the database nor the
  // list. A null buffer passes.
  if (field == "BUFFERDAYS" && !value.IsNull() && value.AsFloat() < 0) throw core::EVyxError("Buffer Days cannot be less than zero.");
  core::ExecRoutineSql("update WORKCENTER set " + field + " = :V where WORKCENTERNAME = :WORKCENTERNAME",
                       {{"V", value}, {"WORKCENTERNAME", CurrentWorkCentre()}});
  mdList.Edit();
  mdList.FieldByName(field).SetValue(value);
  mdList.Post();
  if (field == "THOURSDAY") RefreshQueue();
  // The daily hours feed the Job Days of each row, so the rows are rebuilt with order and ticks
  // kept. The work centre's own buffer is not used in any row; it only affects the queue colour.
  if (field != "BUFFERDAYS") LoadSchedule(true);
}

// Prints the ticked rows by filtering mdSchedule while the report runs. A pending tick is posted
// first so that the filter sees it.
void TfrmWorkCentreScheduling::DispatchList() {
  if (mdList.IsEmpty()) return;
  if (mdSchedule.IsEditing()) mdSchedule.Post();
  mdSchedule.OnFilterRecord = [](db::TDataSet& d, bool& accept) { accept = d.FieldByName("Print").AsString() == "T"; };
  mdSchedule.SetFiltered(true);
  try {
    PrintSchedule(ppWorkcenterScheduling, this);
  } catch (...) {
    // The filter must come off on failure too; otherwise the grid would go on showing only the
    // ticked rows, and the next reload would save the order of those alone.
    mdSchedule.SetFiltered(false);
    throw;
  }
  mdSchedule.SetFiltered(false);
  // Reached only when printing raised no exception, so a failed run leaves the old date. The list
  // row and the table both get today's date, without a time.
  mdList.Edit();
  mdList.FieldByName("LASTPRINT").SetAsDateTime(base::Date());
  mdList.Post();
  core::ExecRoutineSql("update WORKCENTER set LASTPRINT = :LASTPRINT where WORKCENTERNAME = :WORKCENTERNAME",
                       {{"LASTPRINT", base::Date()}, {"WORKCENTERNAME", CurrentWorkCentre()}});
}

// Lays the report out once, from the constructor, before any work centre is loaded. Whatever
// depends on the selected work centre is therefore left to the start-page handler at the end.
void TfrmWorkCentreScheduling::BuildDispatchLayout() {
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport& r = ppWorkcenterScheduling;
  PlaceScheduleHeader(r, plSchedule, "Work Center Dispatch List", 20);
  // Placed empty to reserve the spot; the start-page handler finds it by this name and writes the
  // work centre into it.
  Label(r.HeaderBand(), "ppWorkCenterLine", "", 0, 7, 150);
  const char* const hours = "#,0.00;-#,0.00";
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
  // Works together with Stretch on the memo below: the memo grows with its number of labor lines,
  // and the band has to grow with it to make room.
  d.PrintHeight = static_cast<int>(rpt::TppPrintHeight::phDynamic);
  PlaceScheduleColumns(r.HeaderBand(), 15, d, plSchedule,
                       {{"JobNo", "Job No", 0, 18},
                        {"JobName", "Job Name", 19, 56},
                        {"SeqStage", "Sequence", 76, 26},
                        {"SATAUS", "Status", 103, 18},
                        {"RemQty", "Rem Qty", 122, 18, hours},
                        {"SetupHrs", "Setup Hrs", 141, 18, hours},
                        {"LaborHrs", "Labor Hrs", 160, 18, hours},
                        {"Machine", "Machine", 180, 28},
                        {"HOURS_TYPE", "Hrs Type", 209, 20},
                        {"TotalHrs", "Total Hrs", 230, 20, hours}});
  auto& lines = Put<rpt::TppDBMemo>(d, "ppLABORLINES", 19, 5, 230);
  lines.DataPipeline = &plSchedule;
  lines.DataPipelineName = plSchedule.Name;
  lines.DataField = "LABORLINES";
  lines.Stretch = true;
  lines.mmHeight = 1000;
  rpt::TppSummaryBand& s = r.SummaryBand();
  s.mmHeight = 8000;
  Label(s, "ppLblTotal", "Total :", 122, 2, 18);
  // The left positions repeat those of the three hour columns above, so a moved column needs its
  // total moved as well. The sums cover the rows the report prints, which are the ticked ones.
  for (auto [field, left] : {std::pair{"SetupHrs", 141}, std::pair{"LaborHrs", 160}, std::pair{"TotalHrs", 230}}) {
    auto& sum = Put<rpt::TppDBCalc>(s, std::string("ppSum") + field, left, 2, 18);
    sum.DataPipelineName = plSchedule.Name;
    sum.DataField = field;
    sum.DisplayFormat = hours;
    sum.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
  // The handler is registered under a name and tied to the event by the same name below, so the
  // two texts must match. It reads the work centre at print time, which lets one layout serve
  // whichever is selected.
  r.Handlers.Register("WorkcenterSchedulingStartPage", rpt::TppNotifyEvent([this](rpt::TppPersistent&) {
                        rpt::TppReport& report = ppWorkcenterScheduling;
                        const bool machines = !mdList.IsEmpty() && mdList.FieldByName("MACHINE_COUNT").AsInteger() > 0;
                        SetReportLabel(report, "ppWorkCenterLine",
                                       base::Trim(mdList.FieldByName("DESCRIPT").AsString()) + " (" +
                                           base::Trim(CurrentWorkCentre()) + ")");
                        // Heading and value are switched together, so a work centre without
                        // machines prints neither an empty column nor a lone heading.
                        ShowReportComponent(report, "ppLblMachine", machines);
                        ShowReportComponent(report, "ppMachine", machines);
                      }));
  r.SetEventName("OnStartPage", "WorkcenterSchedulingStartPage");
}

}  // namespace mrp
