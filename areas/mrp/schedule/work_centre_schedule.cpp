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

// ISSUESTATUS: 0 nothing to issue, 1 none issued, 2 some, 3 and above all.
std::string MaterialText(int status) {
  if (status <= 0) return "N/A";
  if (status == 1) return "None";
  return status == 2 ? "Some" : "All";
}
int MaterialPicture(int status) {
  if (status <= 0) return -1;
  if (status == 1) return TMrpImages::Index(TMrpImage::Shortage);
  return TMrpImages::Index(status == 2 ? TMrpImage::ShortageLater : TMrpImage::Available);
}

double Round2(double v) { return std::round(v * 100) / 100; }

int StatusRank(const std::string& status) {
  static const char* const order[] = {"Started", "Ready", "Next", "Open"};
  for (int i = 0; i < 4; ++i)
    if (status == order[i]) return i;
  return 4;
}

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
    auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
    date = std::to_string(p.year) + two(p.month) + two(p.day);
  }
  return base::FormatFloat("00000.00", 10000) + date + sequence;
}

struct TScheduleRow {
  std::map<std::string, base::Variant> values;
  int rank = 4;
  double priority = 0, finish = 0;
  std::string jobNo;
};

}  // namespace

std::string DispatchLaborLines(const TDispatchLaborSettings& s, const std::string& hoursType) {
  if (!s.LaborLines || s.LaborLinesNum <= 0) return {};
  const bool quantities = s.CompletionsMode == "Q";
  const std::string tail = quantities ? "  Qty ___________" : "  Finished? ____";
  const std::string times = " _______________________  Start ___________  End ___________";
  std::string fixed, repeated;
  if (hoursType != "Standard") {
    if (s.SetupEntryMode != "S") {
      fixed = "Setup Worker" + times;
      repeated = "Labor Worker" + times + tail;
    } else {
      repeated = "Worker" + times + tail;
    }
  } else if (s.StdWorkerReqd) {
    if (quantities)
      repeated = "Worker _______________________  Completed Qty ___________";
    else
      fixed = "Worker _______________________  Finished? ____";
  } else {
    fixed = quantities ? "Completed Qty ___________" : "Finished? ____";
  }
  const std::string block = repeated.empty() ? std::string() : Repeat(repeated, s.LaborLinesNum);
  if (fixed.empty()) return block;
  return block.empty() ? fixed : fixed + "\r" + block;
}

TfrmWorkCentreScheduling::TfrmWorkCentreScheduling(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmWorkCentreScheduling");
  SetCaption("Work Center Schedule");
  SetBounds(0, 0, 1200, 680);
  chkInclInactive = shell::PlaceControl<ui::TCheckBox>(this, this, "chkInclInactive", 8, 8, 200, 20);
  chkInclInactive->SetCaption("Include Inactive Work Centers");
  int left = 220;
  for (auto [box, name, caption, on] :
       {std::tuple{&chkNext, "chkNext", "Next", true}, std::tuple{&chkStarted, "chkStarted", "Started", true},
        std::tuple{&chkReady, "chkReady", "Ready", true}, std::tuple{&chkOpen, "chkOpen", "Open", false}}) {
    *box = shell::PlaceControl<ui::TCheckBox>(this, this, name, left, 8, 70, 20);
    (*box)->SetCaption(caption);
    (*box)->SetChecked(on);
    (*box)->OnClick = [this](ui::TComponent*) {
      if (!loading_ && !CurrentWorkCentre().empty()) LoadSchedule(true);
    };
    left += 74;
  }
  btnRefresh = coreui::MakeButton(this, this, "btnRefresh", "&Refresh", "", 540, 6, 80);
  btnRefresh->OnClick = [this](ui::TComponent*) {
    const base::Variant refNo = mdSchedule.IsEmpty() ? base::Variant() : mdSchedule.FieldByName("REFNO").Value();
    LoadSchedule(false);
    if (!refNo.IsNull()) mdSchedule.Locate("REFNO", refNo);
  };
  btnDispatch = coreui::MakeButton(this, this, "btnDispatch", "&Dispatch List", "", 624, 6, 100);
  btnDispatch->OnClick = [this](ui::TComponent*) { DispatchList(); };
  btnClose = CloseButton(this, "Cl&ose", 1110);
  btnLinks = coreui::MakeButton(this, this, "btnLinks", "&Links", "Where Used Inquiry", 728, 6, 80);
  btnOutput = coreui::MakeButton(this, this, "btnOutput", "&Output", "", 812, 6, 80);
  btnOutput->OnClick = [this](ui::TComponent*) {
    if (mdSchedule.IsEmpty())
      OutputVisibleColumns(*grdList, "Work Centers", {});
    else
      OutputVisibleColumns(*grdSchedule, "Schedule", {"RemJobDays_IMG", "Print", "Labor_IMG"});
  };
  links_ = std::make_unique<TLinkMenu>(this);
  links_->CurrentJob = [this] {
    return mdSchedule.IsEmpty() ? std::string() : mdSchedule.FieldByName("JobNo").AsString();
  };
  using L = coreui::TVyxFormLinker;
  auto sequence = [this] { return mdSchedule.FieldByName("SeqStage").AsString(); };
  links_->Add("Job Control Panel", "MassReleaseClose1", true, [](const std::string& job) { L::ShowJobControlPanel(job); });
  links_->Add("Jobs", "ManufacturingJobs1", true, [](const std::string& job) { L::ShowJobs(job); });
  links_->Add("Job Issues", "", true, [](const std::string& job) { L::ShowJobIssues(job); });
  links_->Add("Job Labor", "", true, [this, sequence](const std::string& job) {
    L::ShowJobLabor(job, 1, sequence());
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
  grdList = ReadOnlyGrid(this, "grdList", dsList, 36, "WORKCENTERNAME");
  grdList->SetHeight(200);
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
  grdSchedule = ReadOnlyGrid(this, "grdSchedule", dsSchedule, 244, "REFNO");
  DefineRows(mdSchedule, *grdSchedule,
             {{"SortNo", "Order", TFieldType::ftInteger, 0},
              {"SATAUS", "Status", TFieldType::ftString, 20},
              {"PRIORITY", "Priority", TFieldType::ftFloat, 0},
              {"REMDAYS_IMG", " ", TFieldType::ftInteger, 0},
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
  // Of the cells only the Print tick is the user's, and not on a New row.
  grdSchedule->ReadOnly = false;
  for (int i = 0; i < grdSchedule->ColumnCount(); ++i)
    grdSchedule->Columns(i)->ReadOnly = grdSchedule->Columns(i)->FieldName() != "Print";
  grdSchedule->ColumnByFieldName("Print")->Kind = ui::TColumnKind::ckCheck;
  grdSchedule->OnEditing = [this](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
    if (column && column->FieldName() == "Print") allow = CanEditPrint();
  };
  mdSchedule.FieldByName("Print").OnValidate = [this](db::TField& print) { ConfirmPrintMark(print); };
  // The read-only cells in grey (Print too on a New row), then the pictures.
  grdSchedule->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    const std::string f = info.Column->FieldName();
    const bool editable = f == "Machine" || (f == "Print" && base::Trim(info.ValueOf("SATAUS").AsString()) != "New");
    if (!editable && !Highlighted(info)) info.Color = core::TVyxUtils::ReadOnlyColor;
  };
  ShowImageColumn(grdSchedule->ColumnByFieldName("REMDAYS_IMG"), [](int late) {
    return TMrpImages::Index(late == 2 ? TMrpImage::RemDaysLate : TMrpImage::RemDaysOnTime);
  });
  ShowImageColumn(grdSchedule->ColumnByFieldName("LABOR_IMG"), WhenOne(TMrpImage::Labor));
  ShowImageColumn(grdSchedule->ColumnByFieldName("ISSUESTATUS"), MaterialPicture, true);
  grdSchedule->ColumnByFieldName("ISSUESTATUS")->OnGetText = [](ui::TGridColumn&, int, std::string& text) {
    if (!text.empty()) text = MaterialText(std::atoi(text.c_str()));
  };
  for (const char* icon : {"REMDAYS_IMG", "LABOR_IMG"}) grdSchedule->ColumnByFieldName(icon)->SetWidth(24);
  // Queue Days: bold under queue control, green while under the buffer, red at or over it.
  grdList->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!Highlighted(info)) info.Color = core::TVyxUtils::ReadOnlyColor;
    if (info.Column->FieldName() != "QDAYS" || info.ValueOf("WC_QCONTROL").AsString() == "F") return;
    info.FontStyle = ui::fsBold;
    if (Highlighted(info)) return;
    const base::Variant buffer = info.ValueOf("BUFFERDAYS");
    const double queue = info.Value.IsNull() ? 0 : info.Value.AsFloat();
    info.FontColor = !buffer.IsNull() && queue < buffer.AsFloat() ? kGreen : ui::clRed;
  };
  grdSchedule->OnClick = [this](ui::TComponent*) {
    ui::TGridColumn* column = grdSchedule->FocusedColumn();
    if (!column || mdSchedule.IsEmpty()) return;
    const std::string job = mdSchedule.FieldByName("JobNo").AsString();
    using L = coreui::TVyxFormLinker;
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
  grdSchedule->ColumnByFieldName("SATAUS")->OnButtonClick = [this](ui::TGridColumn&, int) { AskStatusChange(); };
  const base::Variant incl = core::RoutineFirstValue("select SCP_INCL_INACTIVES from SETUP");
  loading_ = true;
  chkInclInactive->SetChecked(incl.IsNullOrEmpty() || incl.AsString() == "T");
  loading_ = false;
  chkInclInactive->OnClick = [this](ui::TComponent*) {
    if (!loading_) LoadList();
  };
  const jobs::TSafeJobLabSetObj labour;
  LaborSettings = {labour.SetupEntryMode ? "A" : "S", labour.CompletionsMode ? "Q" : "F",
                   labour.WorkerSelectionRequired, labour.IncludeLaborLines, labour.LinesPerSequence};
  ppWorkcenterScheduling.Name = "WorkcenterScheduling";
  BuildDispatchLayout();
  LoadList();
  core::TSysDefUtils::ApplyWindowState("SCREENSHOPCTRLPNL", *this);
  coreui::GetMessengerSvc().Subscribe(coreui::ptLabourPosted, this,
                                      [this](coreui::TStringObject& notice) { NoticeRefresh(&notice); });
  coreui::GetMessengerSvc().Subscribe(coreui::ptJobMaterialIssued, this,
                                      [this](coreui::TStringObject& notice) { NoticeRefresh(&notice); });
}

TfrmWorkCentreScheduling::~TfrmWorkCentreScheduling() {
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptLabourPosted, this);
  coreui::GetMessengerSvc().Unsubscribe(coreui::ptJobMaterialIssued, this);
  try {
    StoreIncludeInactive();
  } catch (const std::exception&) {
  }
}

void TfrmWorkCentreScheduling::StoreIncludeInactive() {
  core::ExecRoutineSql("update SETUP set SCP_INCL_INACTIVES = " +
                       core::SqlStr(chkInclInactive->Checked() ? "T" : "F"));
}

TfrmWorkCentreScheduling* TfrmWorkCentreScheduling::Instance() { return FindInstance<TfrmWorkCentreScheduling>(); }

void TfrmWorkCentreScheduling::ShowWorkCentreSchedule() {
  if (Instance()) {
    ActivateInstance<TfrmWorkCentreScheduling>();
    return;
  }
  CreateSingleInstance<TfrmWorkCentreScheduling>()->Show();
}

bool TfrmWorkCentreScheduling::InitialPrintMark(const std::string& status, const std::string& nextQControl,
                                                double nextBufferDays, double nextQueueDays) {
  const std::string s = base::Trim(status);
  const bool readyOrStarted = s == "Ready" || s == "Started";
  if (nextQControl != "F" && !(nextBufferDays > nextQueueDays)) return s == "Started";
  return readyOrStarted;
}

std::string TfrmWorkCentreScheduling::CurrentWorkCentre() {
  return mdList.IsEmpty() ? std::string() : mdList.FieldByName("WORKCENTERNAME").AsString();
}

void TfrmWorkCentreScheduling::LoadList() {
  tree_.Load(true);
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
    mdList.FieldByName("LOAD_DAYS").SetValue(data && hoursDay != 0 ? Round2(data->LoadHours / hoursDay) : 0.0);
    mdList.FieldByName("MACHINE_COUNT")
        .SetValue(core::RoutineFirstValue("SELECT COUNT(*) MCOUNT FROM MACHINES M WHERE M.WORKCENTERNAME = " +
                                          core::SqlStr(name)));
    mdList.Post();
  }
  mdList.First();
  mdList.EnableControls();
}

bool TfrmWorkCentreScheduling::SelectWorkCentre(const std::string& name) {
  if (!mdList.Locate("WORKCENTERNAME", base::Variant(name))) return false;
  LoadSchedule(false);
  return true;
}

void TfrmWorkCentreScheduling::LoadSchedule(bool keepOrder) {
  const std::string wc = CurrentWorkCentre();
  try {
    remJobDays_.Load();
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return;
  }
  std::map<double, std::pair<base::Variant, std::string>> saved;
  if (mdSchedule.IsEditing()) mdSchedule.Post();
  if (keepOrder)
    for (mdSchedule.First(); !mdSchedule.Eof(); mdSchedule.Next())
      saved[mdSchedule.FieldByName("REFNO").AsFloat()] = {mdSchedule.FieldByName("SortNo").Value(),
                                                          mdSchedule.FieldByName("Print").AsString()};
  grdSchedule->ColumnByFieldName("Machine")
      ->SetVisible(!mdList.IsEmpty() && mdList.FieldByName("MACHINE_COUNT").AsInteger() > 0);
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
    r.priority = std::round(num("PRIORITY") * 100) / 100;
    r.finish = q->FieldByName("ENDDATE").IsNull() ? 0 : q->FieldByName("ENDDATE").AsDateTime().value;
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
  std::stable_sort(rows.begin(), rows.end(), [](const TScheduleRow& a, const TScheduleRow& b) {
    if (a.rank != b.rank) return a.rank < b.rank;
    if (a.priority != b.priority) return a.priority < b.priority;
    if (a.finish != b.finish) return a.finish < b.finish;
    return a.jobNo < b.jobNo;
  });
  if (mdSchedule.IsEditing()) mdSchedule.Post();
  mdSchedule.DisableControls();
  mdSchedule.EmptyTable();
  rewriting_ = true;
  struct TDone {
    bool& flag;
    ~TDone() { flag = false; }
  } done{rewriting_};
  int sortNo = 0;
  for (TScheduleRow& r : rows) {
    mdSchedule.Append();
    for (const auto& [field, value] : r.values) mdSchedule.FieldByName(field).SetValue(value);
    mdSchedule.FieldByName("SortNo").SetAsInteger(++sortNo);
    auto it = saved.find(r.values["REFNO"].AsFloat());
    if (it != saved.end()) {
      mdSchedule.FieldByName("SortNo").SetValue(it->second.first);
      mdSchedule.FieldByName("Print").SetAsString(it->second.second);
    }
    mdSchedule.Post();
  }
  mdSchedule.First();
  mdSchedule.EnableControls();
  RefreshQueue();
  ++ScheduleLoads;
}

bool TfrmWorkCentreScheduling::CanEditPrint() {
  return !mdSchedule.IsEmpty() && base::Trim(mdSchedule.FieldByName("SATAUS").AsString()) != "New";
}

void TfrmWorkCentreScheduling::ConfirmPrintMark(db::TField& print) {
  if (rewriting_ || print.AsString() != "T") return;
  if (mdSchedule.FieldByName("NEXTSEQ_WC_QCONTROL").AsString() == "T" &&
      !(mdSchedule.FieldByName("NEXTSEQ_WC_QDAYS").AsFloat() < mdSchedule.FieldByName("NEXTSEQ_WC_BUFFERDAYS").AsFloat()) &&
      ui::MessageDlg("This job's next work center is subject to queue control and does not have open capacity at "
                     "this time.  Are you sure you wish to schedule this job sequence?",
                     ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
    base::Abort();
}

bool TfrmWorkCentreScheduling::SetPrint(bool ticked) {
  if (!CanEditPrint()) return false;
  mdSchedule.Edit();
  try {
    mdSchedule.FieldByName("Print").SetAsString(ticked ? "T" : "F");
  } catch (const base::EAbort&) {
    mdSchedule.Cancel();
    return false;
  }
  mdSchedule.Post();
  return true;
}

bool TfrmWorkCentreScheduling::AskStatusChange() {
  if (mdSchedule.IsEmpty()) return false;
  const int change = jobs::TSeqStatusUtils::ChooseStatusChange(
      mdSchedule.FieldByName("JobNo").AsString(), mdSchedule.FieldByName("SeqStage").AsString(), false,
      mdSchedule.FieldByName("SATAUS").AsString());
  const char* status = change == jobs::scToReady     ? "-> Ready"
                       : change == jobs::scToStarted ? "-> Started"
                       : change == jobs::scReopen    ? "Reopened"
                                                     : nullptr;
  if (!status) return false;
  return ApplyStatusChange(status);
}

void TfrmWorkCentreScheduling::SetMachine(const std::string& machineId) {
  if (mdSchedule.IsEmpty()) return;
  core::ExecRoutineSql("update STAGE set MACHINESID = :MACHINESID where REFNO = :REFNO",
                       {{"MACHINESID", machineId}, {"REFNO", mdSchedule.FieldByName("REFNO").AsFloat()}});
  mdSchedule.Edit();
  mdSchedule.FieldByName("Machine").SetAsString(machineId);
  mdSchedule.Post();
}

bool TfrmWorkCentreScheduling::ApplyStatusChange(const std::string& newStatus) {
  if (mdSchedule.IsEmpty()) return false;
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
  LoadSchedule(true);
  mdSchedule.Locate("REFNO", base::Variant(refNo));
  return written;
}

void TfrmWorkCentreScheduling::NoticeRefresh(coreui::TStringObject* notice) {
  if (mdSchedule.IsEmpty()) return;
  const std::string jobNo = notice ? notice->Text : std::string();
  const base::Variant current = mdSchedule.FieldByName("REFNO").Value();
  bool listed = false;
  for (int i = 0; i < mdSchedule.RecordCount() && !listed; ++i)
    listed = !jobNo.empty() && mdSchedule.ValueAt(i, mdSchedule.FieldByName("JobNo")).AsString() == jobNo;
  if (!listed) return;
  LoadSchedule(false);
  mdSchedule.Locate("REFNO", current);
}

bool TfrmWorkCentreScheduling::ShowNextSequence() {
  if (mdSchedule.IsEmpty()) return false;
  const std::string jobNo = mdSchedule.FieldByName("JobNo").AsString();
  if (mdSchedule.FieldByName("NEXTSEQ_ISSUBCON").AsString() == "T") {
    NextSequence = core::OpenRoutineQuery(SubconSequenceSql("NEXTSEQ_", jobNo));
    return !NextSequence->Eof();
  }
  NextSequence = core::OpenRoutineQuery("select * from SP_JOB_STAGE_NEXTSEQ_WC_Q_TOTAL(" + core::SqlStr(jobNo) + ", " +
                                        core::SqlStr(mdSchedule.FieldByName("SeqStage").AsString()) + ")");
  if (NextSequence->Eof() || NextSequence->FieldByName("NEXTSEQ_REFNO").AsFloat() == 0) {
    ui::MessageDlg("This is the final sequence for this job.", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return false;
  }
  return true;
}

void TfrmWorkCentreScheduling::RefreshQueue() {
  auto q = core::OpenRoutineQuery("select * from SP_JOB_WC_QUEUE_TOTAL( " + core::SqlStr(CurrentWorkCentre()) +
                                  ", null)");
  QueueHours = q->Eof() ? 0 : q->FieldByName("WC_QUEUE_TOTAL_HOURS").AsFloat();
  QueueDays = q->Eof() ? 0 : q->FieldByName("WC_QUEUE_TOTAL_DAYS").AsFloat();
}

void TfrmWorkCentreScheduling::SetCapacity(const std::string& field, double value) {
  if (mdList.IsEmpty()) return;
  if (field == "BUFFERDAYS" && value < 0) throw core::EVyxError("Buffer Days cannot be less than zero.");
  core::ExecRoutineSql("update WORKCENTER set " + field + " = :V where WORKCENTERNAME = :WORKCENTERNAME",
                       {{"V", value}, {"WORKCENTERNAME", CurrentWorkCentre()}});
  mdList.Edit();
  mdList.FieldByName(field).SetValue(value);
  mdList.Post();
  if (field == "THOURSDAY") RefreshQueue();
  if (field != "BUFFERDAYS") LoadSchedule(true);
}

void TfrmWorkCentreScheduling::DispatchList() {
  if (mdList.IsEmpty()) return;
  if (mdSchedule.IsEditing()) mdSchedule.Post();
  mdSchedule.OnFilterRecord = [](db::TDataSet& d, bool& accept) { accept = d.FieldByName("Print").AsString() == "T"; };
  mdSchedule.SetFiltered(true);
  try {
    PrintSchedule(ppWorkcenterScheduling, this);
  } catch (...) {
    mdSchedule.SetFiltered(false);
    throw;
  }
  mdSchedule.SetFiltered(false);
  mdList.Edit();
  mdList.FieldByName("LASTPRINT").SetAsDateTime(base::Date());
  mdList.Post();
  core::ExecRoutineSql("update WORKCENTER set LASTPRINT = :LASTPRINT where WORKCENTERNAME = :WORKCENTERNAME",
                       {{"LASTPRINT", base::Date()}, {"WORKCENTERNAME", CurrentWorkCentre()}});
}

void TfrmWorkCentreScheduling::BuildDispatchLayout() {
  using coreui::layout::Label;
  using coreui::layout::Put;
  rpt::TppReport& r = ppWorkcenterScheduling;
  PlaceScheduleHeader(r, plSchedule, "Work Center Dispatch List", 20);
  Label(r.HeaderBand(), "ppWorkCenterLine", "", 0, 7, 150);
  const char* const hours = "#,0.00;-#,0.00";
  rpt::TppDetailBand& d = r.DetailBand();
  d.mmHeight = 5000;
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
  for (auto [field, left] : {std::pair{"SetupHrs", 141}, std::pair{"LaborHrs", 160}, std::pair{"TotalHrs", 230}}) {
    auto& sum = Put<rpt::TppDBCalc>(s, std::string("ppSum") + field, left, 2, 18);
    sum.DataPipelineName = plSchedule.Name;
    sum.DataField = field;
    sum.DisplayFormat = hours;
    sum.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
  }
  r.Handlers.Register("WorkcenterSchedulingStartPage", rpt::TppNotifyEvent([this](rpt::TppPersistent&) {
                        rpt::TppReport& report = ppWorkcenterScheduling;
                        const bool machines = !mdList.IsEmpty() && mdList.FieldByName("MACHINE_COUNT").AsInteger() > 0;
                        SetReportLabel(report, "ppWorkCenterLine",
                                       base::Trim(mdList.FieldByName("DESCRIPT").AsString()) + " (" +
                                           base::Trim(CurrentWorkCentre()) + ")");
                        ShowReportComponent(report, "ppLblMachine", machines);
                        ShowReportComponent(report, "ppMachine", machines);
                      }));
  r.SetEventName("OnStartPage", "WorkcenterSchedulingStartPage");
}

}  // namespace mrp
