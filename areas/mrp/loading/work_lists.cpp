/*
 * Shows planned work for a date range in a read-only grid with a detail page, both fed from the
 * in-memory table mdList. A refresh empties mdList with its controls disabled, then ForEachRow
 * runs a statement over the chosen dates and AddRow copies each result row, and FinishList sorts
 * the rows and turns the controls back on. The resource list inherits the whole screen and
 * replaces the refresh, the captions and the visibility of a note and a column. Rows pass through
 * the table rather than straight from the query because the daily list merges two statements.
 */
#include "areas/mrp/loading/work_lists.h"

#include "areas/mrp/loading/window_placement.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"

namespace mrp {

namespace {

// Both lists are built by the same protected constructor, so they share this section: whichever
// closes last decides where either one opens next.
const char* const kPlacementSection = "frmDailyWorkList";

// The last moment of a day, so that rows stamped at any time of the To date count.
base::TDateTime DayEnd(base::TDateTime day) { return base::DateOf(day) + (86399.999 / 86400.0); }

// Zero stands for "no date" from here on: AddRow leaves the date field null for it, and SortKey
// turns it into the text "0", which puts the row ahead of the resource's dated rows.
base::TDateTime DateOrZero(const db::TField& f) { return f.IsNull() ? base::TDateTime(0.0) : f.AsDateTime(); }

}  // namespace

TfrmDailyWorkList::TfrmDailyWorkList(ui::TComponent* owner)
    : TfrmDailyWorkList(owner, "frmDailyWorkList", "Daily Work List") {}

TfrmDailyWorkList::TfrmDailyWorkList(ui::TComponent* owner, const std::string& name, const std::string& caption)
    : coreui::TVyxForm(owner), mdList("mdList"), qryList("qryList") {
  SetName(name);
  SetCaption(caption);
  SetBounds(0, 0, 980, 600);
  SetPosition(ui::TPosition::poScreenCenter);
  qryList.SetDatabase(core::TDMVyx::GetJobDatabase());
  using db::TFieldType;
  auto& d = mdList.FieldDefs;
  d.Add("RESPONSID", TFieldType::ftString, 30);
  d.Add("REALSTART", TFieldType::ftDateTime);
  d.Add("QTY", TFieldType::ftFloat);
  d.Add("JOBNO", TFieldType::ftString, 10);
  d.Add("REALEND", TFieldType::ftDateTime);
  d.Add("OPERNAME", TFieldType::ftString, 30);
  d.Add("DESCRIPT", TFieldType::ftString, 60);
  d.Add("NOTES_1", TFieldType::ftMemo);
  d.Add("NOTES", TFieldType::ftMemo);
  d.Add("CUSTNAME", TFieldType::ftString, 50);
  // Holds the result of SortKey. Of the 70 characters, up to 30 go to the resource, which leaves
  // 40 for the number's text.
  d.Add("SortFieldRESTIME", TFieldType::ftString, 70);
  mdList.CreateDataSet();
  dsList.SetDataSet(&mdList);

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 40);
  coreui::MakeLabel(this, pnlTop, "lblFrom", "From Date", 8, 12, 70);
  dtpFrom = coreui::PlaceControl<ui::TDateTimePicker>(this, pnlTop, "dtpFrom", 80, 8, 110, 22);
  coreui::MakeLabel(this, pnlTop, "lblTo", "To Date", 210, 12, 60);
  dtpTo = coreui::PlaceControl<ui::TDateTimePicker>(this, pnlTop, "dtpTo", 272, 8, 110, 22);
  dtpFrom->SetDateTime(base::Date());
  dtpTo->SetDateTime(base::Date());
  btnRefresh = coreui::MakeButton(this, pnlTop, "btnRefresh", "&Refresh", "", 400, 7);
  btnRefresh->OnClick = [this](ui::TComponent*) { btnRefreshClick(); };
  lblNote = coreui::MakeLabel(this, pnlTop, "lblNote", "", 500, 12, 420);
  lblNote->SetVisible(false);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "Out&put", "", 8, 8);
  btnCustomise = coreui::MakeButton(this, pnlButtons, "btnCustomise", "C&ustomise", "", 98, 8);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "Cl&ose", "", 188, 8);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnCustomise->OnClick = [this](ui::TComponent*) { btnCustomiseClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pcMain = coreui::MakePageControl(this, this, "pcMain");
  tsList = pcMain->AddPage("List", "tsList");
  tsDetail = pcMain->AddPage("Detail", "tsDetail");
  // Customising applies to the grid, so the button is enabled on the list page alone.
  pcMain->OnChange = [this](ui::TComponent*) { btnCustomise->SetEnabled(pcMain->ActivePage() == tsList); };

  grdList = ui::Create<ui::TDBGrid>(this);
  grdList->SetName("grdList");
  grdList->SetParent(tsList);
  grdList->SetAlign(ui::TAlign::alClient);
  grdList->ReadOnly = true;
  grdList->ShowFooter = true;
  grdList->CreateColumn("RESPONSID", "Resource", "colRESPONSID");
  grdList->CreateColumn("REALSTART", "Start Time", "colREALSTART");
  ui::TGridColumn* hours = grdList->CreateColumn("QTY", "Hours", "colQTY");
  hours->FooterKind = ui::TSummaryKind::skSum;
  hours->DisplayFormat = "0.###";
  grdList->CreateColumn("JOBNO", "Job No", "colJOBNO")->FooterKind = ui::TSummaryKind::skCount;
  grdList->CreateColumn("REALEND", "End Time", "colREALEND");
  grdList->CreateColumn("OPERNAME", "Operation", "colOPERNAME");
  grdList->CreateColumn("DESCRIPT", "Description", "colDESCRIPT");
  grdList->CreateColumn("CUSTNAME", "Customer", "colCUSTNAME")->SetVisible(false);
  grdList->OnDblClick = [this](ui::TComponent*) { ShowDetail(); };
  grdList->SetDataSource(&dsList);  // after the columns: an open dataset would give the grid default ones

  struct TDetail {
    const char* field;
    const char* caption;
  };
  const TDetail details[] = {{"JOBNO", "Job No"},         {"REALSTART", "Start Time"}, {"RESPONSID", "Resource"},
                             {"QTY", "Hours"},            {"OPERNAME", "Operation"},   {"DESCRIPT", "Description"},
                             {"CUSTNAME", "Customer"},    {"REALEND", "Finish Time"}};
  int top = 12;
  // Each pair sits 28 below the one before: the first edit is at 12, the second at 40 and the
  // eighth at 208. The field name also forms the control names, such as lblJOBNO and edtJOBNO, so
  // a field may appear once in the table.
  for (const TDetail& detail : details) {
    coreui::MakeLabel(this, tsDetail, std::string("lbl") + detail.field, detail.caption, 8, top + 4, 100);
    ui::TDBEdit* edit =
        coreui::MakeDBEdit(this, tsDetail, &dsList, std::string("edt") + detail.field, detail.field, 112, top, 300);
    edit->SetReadOnly(true);
    top += 28;
  }
  // The edits and memos are bound to the same data source as the grid, so the detail page follows
  // the grid's current row without any loading of its own.
  auto memo = [this](const std::string& suffix, const std::string& title, const std::string& field, int left) {
    coreui::MakeLabel(this, tsDetail, "lbl" + suffix, title, left, 12, 200);
    auto* m = coreui::PlaceControl<ui::TDBMemo>(this, tsDetail, "mem" + suffix, left, 32, 250, 200);
    m->SetDataSource(&dsList);
    m->SetDataField(field);
    m->SetReadOnly(true);
    return m;
  };
  memo("OperationNotes", "Operation Notes", "NOTES_1", 440);
  memo("JobLineNotes", "Job Line Notes", "NOTES", 700);

  // Comes after the default bounds and the centred position set above, which stay in force when no
  // usable placement is stored.
  RestoreWindowPlacement(*this, kPlacementSection);
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    SaveWindowPlacement(*this, kPlacementSection);
    // The form is freed once it closes, so a pointer to it must not be kept beyond that.
    action = ui::TCloseAction::caFree;
  };
  pcMain->SetActivePage(tsList);
}

// The data source and table are members of this class and are destroyed before the base class part
// that holds the controls. Every data-aware control is therefore detached first; otherwise it
// would be left pointing at a data source that no longer exists.
TfrmDailyWorkList::~TfrmDailyWorkList() {
  grdList->SetDataSource(nullptr);
  for (int i = ComponentCount() - 1; i >= 0; --i)
    if (auto* aware = dynamic_cast<ui::TDataAware*>(Components(i))) aware->SetDataSource(nullptr);
}

void TfrmDailyWorkList::ShowDailyWorkList() {
  // A list that is already open is only activated: it keeps its dates and rows until the user
  // refreshes it.
  if (ActivateInstance<TfrmDailyWorkList>()) return;
  TfrmDailyWorkList* form = CreateSingleInstance<TfrmDailyWorkList>();
  // The first fill is done here and not in the shared constructor, because a virtual call made
  // there would run the daily refresh even while a resource list is being built.
  form->btnRefreshClick();
  form->Show();
}

// Resource "Lathe1" with a start of 45000.25 gives "LATHE145000.25". The number is compared as
// text, which follows time order while the whole-day parts have the same number of digits:
// 45000.25 comes before 45000.5.
std::string TfrmDailyWorkList::SortKey(const std::string& resource, base::TDateTime start) {
  // Upper case, so that the list orders without regard to case.
  return base::UpperCase(resource) + base::Trim(base::FloatToStr(start.value));
}

void TfrmDailyWorkList::AddRow(const std::string& resource, base::TDateTime start, base::TDateTime end,
                               const base::Variant& hours, const std::string& jobNo, const std::string& operation,
                               const std::string& description, const std::string& operationNotes,
                               const std::string& lineNotes, const std::string& customer) {
  mdList.Append();
  mdList.FieldByName("RESPONSID").SetAsString(resource);
  // A zero date is not written, so the cell stays blank instead of showing the calendar's day
  // zero.
  if (start.value != 0) mdList.FieldByName("REALSTART").SetAsDateTime(start);
  if (end.value != 0) mdList.FieldByName("REALEND").SetAsDateTime(end);
  // The hours travel as a variant, so the source field's value is handed on without first being
  // turned into a number.
  mdList.FieldByName("QTY").SetValue(hours);
  mdList.FieldByName("JOBNO").SetAsString(jobNo);
  mdList.FieldByName("OPERNAME").SetAsString(operation);
  mdList.FieldByName("DESCRIPT").SetAsString(description);
  mdList.FieldByName("NOTES_1").SetAsString(operationNotes);
  mdList.FieldByName("NOTES").SetAsString(lineNotes);
  mdList.FieldByName("CUSTNAME").SetAsString(customer);
  mdList.FieldByName("SortFieldRESTIME").SetAsString(SortKey(resource, start));
  mdList.Post();
}

// Ends every refresh and undoes its DisableControls. The sort is needed because the daily list
// appends all its blocked time after the job rows; sorting on the key puts both kinds together
// under their resource. First then moves the cursor from the last appended row to the top.
void TfrmDailyWorkList::FinishList() {
  mdList.SortOn("SortFieldRESTIME");
  mdList.EnableControls();
  mdList.First();
}

// The statement must contain both :SDATE and :EDATE, since both are set each time. They run from
// midnight of the From date to the end of the To date, so equal dates cover one full day and a
// From date after the To date yields no rows. The callback gets the query standing on the current
// row and must not move or close it, because the loop does the stepping.
void TfrmDailyWorkList::ForEachRow(const std::string& sql, const std::function<void(db::TQuery&)>& add) {
  qryList.Close();
  qryList.SQL.SetText(sql);
  qryList.ParamByName("SDATE").SetAsDateTime(base::DateOf(dtpFrom->Date()));
  qryList.ParamByName("EDATE").SetAsDateTime(DayEnd(dtpTo->Date()));
  qryList.Open();
  for (qryList.First(); !qryList.Eof(); qryList.Next()) add(qryList);
  qryList.Close();
}

// The range is tested on STARTDATE, while the times shown and sorted on are REALSTART and REALEND.
// Both statements add to the same emptied table, so their order does not affect the finished list.
void TfrmDailyWorkList::btnRefreshClick() {
  mdList.DisableControls();
  mdList.EmptyTable();
  // The daily loading's columns come first, the job line's second (their duplicates named _1), the operation's
  // third: the operation's notes are NOTES_1.
  ForEachRow(
      "select * from dailyloading,jobdetl,operations,jobs where jobdetl.JOBDETNO = dailyloading.JOBDETLNO and "
      "operations.UNIID = jobdetl.OPERUNIID and jobs.jobno = jobdetl.jobno and dailyloading.STARTDATE >= :SDATE and "
      "dailyloading.STARTDATE <= :EDATE order by dailyloading.RESPONSID,dailyloading.realstart",
      [this](db::TQuery& q) {
        AddRow(q.FieldByName("RESPONSID").AsString(), DateOrZero(q.FieldByName("REALSTART")),
               DateOrZero(q.FieldByName("REALEND")), q.FieldByName("QTY").Value(), q.FieldByName("JOBNO").AsString(),
               q.FieldByName("OPERNAME").AsString(), q.FieldByName("DESCRIPT").AsString(),
               q.FieldByName("NOTES_1").AsString(), q.FieldByName("NOTES").AsString(),
               q.FieldByName("CUSTNAME").AsString());
      });
  // Blocked time is stored under job number '0' and is read from the daily loading table alone,
  // without the joins to job line, operation and job. The fixed text "Blocked Time" takes the
  // operation's place, the reason becomes the description, and notes and customer stay empty.
  ForEachRow(
      "select * from dailyloading where jobno = '0' and STARTDATE >= :SDATE and STARTDATE <= :EDATE order by "
      "RESPONSID,realstart",
      [this](db::TQuery& q) {
        AddRow(q.FieldByName("RESPONSID").AsString(), DateOrZero(q.FieldByName("REALSTART")),
               DateOrZero(q.FieldByName("REALEND")), q.FieldByName("QTY").Value(), q.FieldByName("JOBNO").AsString(),
               "Blocked Time", q.FieldByName("REASONDESC").AsString(), "", "", "");
      });
  FinishList();
}

void TfrmDailyWorkList::ShowDetail() {
  // With no rows there is no current record for the detail page to show.
  if (mdList.IsEmpty()) return;
  pcMain->SetActivePage(tsDetail);
  // Set here as well, so the button is right whether or not a page change made in code raises
  // OnChange.
  btnCustomise->SetEnabled(false);
}

void TfrmDailyWorkList::btnOutputClick() {
  if (pcMain->ActivePage() == tsList) {
    // GridCaption is virtual, so the shared output code titles the grid for whichever list is
    // open.
    grdList->SetCaption(GridCaption());
    coreui::ShowGridOutputMenu("WorkList", grdList, btnOutput);
  } else {
    coreui::ShowGridOutputMenu("WorkList", nullptr, btnOutput);
  }
}

void TfrmDailyWorkList::btnCustomiseClick() {
  if (pcMain->ActivePage() == tsList) grdList->ShowCustomization(true);
}

// ---- the resource work list ---------------------------------------------------------------------

TfrmResourceWorkList::TfrmResourceWorkList(ui::TComponent* owner)
    : TfrmDailyWorkList(owner, "frmResourceWorkList", "Resource Work List") {
  lblNote->SetCaption("Please Note: The date range is for start dates held against the resource");
  lblNote->SetVisible(true);
  // Relies on the shared constructor having already created the column, hidden.
  grdList->ColumnByFieldName("CUSTNAME")->SetVisible(true);
}

void TfrmResourceWorkList::ShowResourceWorkList() {
  if (ActivateInstance<TfrmResourceWorkList>()) return;
  TfrmResourceWorkList* form = CreateSingleInstance<TfrmResourceWorkList>();
  form->btnRefreshClick();
  form->Show();
}

// Here the start and end shown are the booking's own STARTDATE and ENDDATE, so the date range and
// the Start Time column use the same field. One statement is enough, as this list has no blocked
// time. The select list names the job line's notes before the operation's, the same order that
// makes the operation's notes NOTES_1 in the daily list.
void TfrmResourceWorkList::btnRefreshClick() {
  mdList.DisableControls();
  mdList.EmptyTable();
  ForEachRow(
      "select Resources.*, JOBDETL.QTY,JOBDETL.Notes, OPERATIONS.OPERNAME,OPERATIONS.NOTES,JOBS.CUSTname from "
      "Resources,jobdetl,operations,JOBS where jobdetl.JOBDETNO = Resources.JOBDETLNO and operations.UNIID = "
      "jobdetl.OPERUNIID and JOBS.JOBNO = JOBDETL.JOBNO and Resources.STARTDATE >= :SDATE and Resources.STARTDATE "
      "<= :EDATE order by Resources.RESPONSID,Resources.STARTDATE",
      [this](db::TQuery& q) {
        AddRow(q.FieldByName("RESPONSID").AsString(), DateOrZero(q.FieldByName("STARTDATE")),
               DateOrZero(q.FieldByName("ENDDATE")), q.FieldByName("QTY").Value(), q.FieldByName("JOBNO").AsString(),
               q.FieldByName("OPERNAME").AsString(), q.FieldByName("DESCRIPT").AsString(),
               q.FieldByName("NOTES_1").AsString(), q.FieldByName("NOTES").AsString(),
               q.FieldByName("CUSTNAME").AsString());
      });
  FinishList();
}

}  // namespace mrp
