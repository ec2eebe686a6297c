/*
 * Shows, day by day on a bar chart, the hours available, loaded and blocked for one resource,
 * resource type or work centre, with a drill-down to the rows behind a loading bar. The screen's
 * controls are read into a filter value, which supplies both the SQL text and its parameters, so
 * the chart and the detail list select job rows by the same rules. A refresh runs the two sum
 * queries, fills their series, then asks the core capacity functions for the available hours of
 * each day. A click on a loading bar narrows a copy of the filter to that day and opens the detail
 * form modally.
 */
#include "areas/mrp/loading/capacity_view.h"

#include <cmath>

#include "areas/mrp/loading/window_placement.h"
#include "core/data/jobs/job_operations.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/screens/control_makers.h"
#include "platform/report/chart_link.h"
#include "platform/ui/model/application.h"

namespace mrp {

namespace {

// The order is shared with Statuses in the filter and with the tick array in Filter(): index 0 is
// New and index 3 is Released. Reordering one without the others would filter on the wrong status.
const char* const kStatusNames[4] = {"NEW", "QUOTED", "ORDERED", "RELEASED"};
// In the order of TLoadingLevel, because Filter() casts the combo box index straight to that enum;
// the list queries and chart titles are indexed the same way.
const char* const kLevelNames[3] = {"Resource", "ResourceType", "WorkCenter"};
const char* const kPlacementSection = "frmCapacityView";

// The last moment of a day, so that rows stamped at any time of the end date count.
base::TDateTime EndOfDay(base::TDateTime day) { return base::DateOf(day) + (86399.999 / 86400.0); }

}  // namespace

// ---- the filter ---------------------------------------------------------------------------------

std::string TLoadingFilter::LoadingFromWhere() const {
  // Each level has its own joins to get from a loading row to the thing selected, but all bind the
  // choice as :SEL, so SetParams needs no knowledge of the level. JOBS is joined in every case
  // because the status test at the end reads it.
  std::string sql;
  switch (Level) {
    case TLoadingLevel::Resource:
      sql = "from DAILYLOADING, JOBS where JOBS.JOBNO = DAILYLOADING.JOBNO and DAILYLOADING.RESPONSID = :SEL";
      break;
    case TLoadingLevel::ResourceType:
      sql = "from DAILYLOADING, JOBS, RESPONS, RSPNTYPE where JOBS.JOBNO = DAILYLOADING.JOBNO and "
            "RESPONS.RESPONSID = DAILYLOADING.RESPONSID and RSPNTYPE.TYPEID = RESPONS.TYPEID and "
            "RESPONS.typeid = :SEL";
      break;
    // A work centre is found through the job: loading row to job detail, job detail to operation,
    // operation to work centre name. The resource that does the work plays no part in the match.
    case TLoadingLevel::WorkCenter:
      sql = "from DAILYLOADING, JOBS, JOBDETL, OPERATIONS where JOBS.JOBNO = DAILYLOADING.JOBNO and "
            "JOBDETL.JOBDETNO = DAILYLOADING.JOBDETLNO and OPERATIONS.UNIID = JOBDETL.OPERUNIID and "
            "OPERATIONS.WORKCENTERNAME = :SEL";
      break;
  }
  // The text ends inside the where clause, so callers can append only group by or order by. The in
  // list has four fixed places however many statuses are ticked; SetParams fills the spare ones.
  return sql + " and JOBS.JOBSTATS in (:ST1, :ST2, :ST3, :ST4) and DAILYLOADING.STARTDATE between :SDATE and :EDATE";
}

// Blocked time is held in the same table under job number '0'. No job is joined, so the status
// ticks have no influence on these hours and the text carries no :ST parameters.
std::string TLoadingFilter::BlockedFromWhere() const {
  std::string sql;
  switch (Level) {
    case TLoadingLevel::Resource:
      sql = "from DAILYLOADING where DAILYLOADING.RESPONSID = :SEL";
      break;
    case TLoadingLevel::ResourceType:
      sql = "from DAILYLOADING, RESPONS where RESPONS.RESPONSID = DAILYLOADING.RESPONSID and RESPONS.TYPEID = :SEL";
      break;
    // With no job detail to go through, the work centre is matched by the resources listed for it
    // in WCRESOURCES, unlike in LoadingFromWhere. A resource listed under two work centres has its
    // blocked hours counted in both.
    case TLoadingLevel::WorkCenter:
      sql = "from DAILYLOADING, WCRESOURCES where WCRESOURCES.RESPONSID = DAILYLOADING.RESPONSID and "
            "WCRESOURCES.WORKCENTERNAME = :SEL";
      break;
  }
  return sql + " and DAILYLOADING.JOBNO = '0' and DAILYLOADING.STARTDATE between :SDATE and :EDATE";
}

// Call this after the SQL text is set, since the parameters are looked up by name in it, and
// before the query is opened.
void TLoadingFilter::SetParams(db::TQuery& query) const {
  query.ParamByName("SEL").SetAsString(Selection);
  query.ParamByName("SDATE").SetAsDateTime(base::DateOf(From));
  // Both bounds are inclusive. If From and To are the same day, the range still runs from midnight
  // to a millisecond before the next midnight, so a row stamped 14:30 is found.
  query.ParamByName("EDATE").SetAsDateTime(EndOfDay(To));
  // One method serves both texts: the blocked one has no :ST1, so the statuses are skipped for it.
  // An unticked status is bound as "NONE" to keep its place in the list; with just Released ticked
  // the values are NONE, NONE, NONE, RELEASED.
  if (query.SQL.Text().find(":ST1") != std::string::npos)
    for (int i = 0; i < 4; ++i)
      query.ParamByName("ST" + std::to_string(i + 1)).SetAsString(Statuses[i] ? kStatusNames[i] : "NONE");
}

// ---- loading details ----------------------------------------------------------------------------

TfrmLoadingDetails::TfrmLoadingDetails(ui::TComponent* owner, const TLoadingFilter& filter, base::TDateTime day,
                                       const std::string& dayLabel)
    : coreui::TVyxForm(owner), qryDetails("qryDetails") {
  SetName("frmLoadingDetails");
  SetCaption("Loading Details for : " + dayLabel);
  SetBounds(0, 0, 620, 420);
  SetPosition(ui::TPosition::poScreenCenter);
  ui::TPanel* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "&Close", "", 8, 8);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  // The caller's level, selection and statuses are kept and just the dates are narrowed, so the
  // rows listed are chosen by the same conditions that the chart's sums use.
  TLoadingFilter oneDay = filter;
  oneDay.From = oneDay.To = day;
  qryDetails.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryDetails.SQL.SetText(
      "select DAILYLOADING.RESPONSID, DAILYLOADING.REALSTART, DAILYLOADING.QTY, DAILYLOADING.JOBNO, "
      "DAILYLOADING.REALEND " +
      oneDay.LoadingFromWhere() + " order by DAILYLOADING.RESPONSID, DAILYLOADING.REALSTART");
  oneDay.SetParams(qryDetails);
  qryDetails.Open();
  dsDetails.SetDataSet(&qryDetails);
  grdDetails = ui::Create<ui::TDBGrid>(this);
  grdDetails->SetName("grdDetails");
  grdDetails->SetParent(this);
  grdDetails->SetAlign(ui::TAlign::alClient);
  grdDetails->ReadOnly = true;
  grdDetails->ShowFooter = true;
  grdDetails->CreateColumn("RESPONSID", "Resource", "colRESPONSID");
  grdDetails->CreateColumn("REALSTART", "Start Time", "colREALSTART");
  grdDetails->CreateColumn("QTY", "Hours", "colQTY")->FooterKind = ui::TSummaryKind::skSum;
  grdDetails->CreateColumn("JOBNO", "Job No", "colJOBNO")->FooterKind = ui::TSummaryKind::skCount;
  grdDetails->CreateColumn("REALEND", "End Time", "colREALEND");
  grdDetails->SetDataSource(&dsDetails);  // after the columns: an open dataset would give the grid default ones
}

// The query and data source are members and are destroyed before the base class, while the grid
// belongs to the form as its owner. Detaching it here keeps the grid from holding a pointer to a
// data source that is gone.
TfrmLoadingDetails::~TfrmLoadingDetails() { grdDetails->SetDataSource(nullptr); }

// ---- the view -----------------------------------------------------------------------------------

TfrmCapacityView::TfrmCapacityView(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qrySelection("qrySelection"), qryLoading("qryLoading"), qryBlocked("qryBlocked") {
  SetName("frmCapacityView");
  SetCaption("Capacity View");
  SetBounds(0, 0, 1000, 640);
  SetPosition(ui::TPosition::poScreenCenter);
  for (db::TQuery* q : {&qrySelection, &qryLoading, &qryBlocked}) q->SetDatabase(core::TDMVyx::GetJobDatabase());

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 96);
  coreui::MakeLabel(this, pnlTop, "lblLevel", "Level", 8, 12, 60);
  cbLevel = coreui::PlaceControl<ui::TComboBox>(this, pnlTop, "cbLevel", 70, 8, 140, 22);
  cbLevel->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* level : kLevelNames) cbLevel->Items().Add(level);
  cbLevel->SetItemIndex(0);
  cbLevel->OnSelect = [this](ui::TComponent*) { LoadSelectionList(); };
  coreui::MakeLabel(this, pnlTop, "lblSelection", "Selection", 8, 42, 60);
  cbSelection = coreui::PlaceControl<ui::TComboBox>(this, pnlTop, "cbSelection", 70, 38, 200, 22);
  coreui::MakeLabel(this, pnlTop, "lblStartDate", "Start Date", 290, 12, 70);
  dtpStart = coreui::PlaceControl<ui::TDateTimePicker>(this, pnlTop, "dtpStart", 362, 8, 110, 22);
  coreui::MakeLabel(this, pnlTop, "lblEndDate", "End Date", 290, 42, 70);
  dtpEnd = coreui::PlaceControl<ui::TDateTimePicker>(this, pnlTop, "dtpEnd", 362, 38, 110, 22);
  const base::TDateTime today = base::Date();
  dtpStart->SetDateTime(today);
  // Both ends count, so the starting range covers eight days.
  dtpEnd->SetDateTime(today + 7);
  gbStatus = coreui::PlaceControl<ui::TGroupBox>(this, pnlTop, "gbStatus", 490, 4, 240, 86);
  gbStatus->SetCaption("Status of Jobs to be Included");
  auto tick = [this](const std::string& name, const std::string& caption, int left, int top) {
    auto* c = coreui::PlaceControl<ui::TCheckBox>(this, gbStatus, name, left, top, 100, 20);
    c->SetCaption(caption);
    return c;
  };
  chkNew = tick("chkNew", "New", 8, 22);
  chkQuoted = tick("chkQuoted", "Quoted", 120, 22);
  chkOrdered = tick("chkOrdered", "Ordered", 8, 50);
  chkReleased = tick("chkReleased", "Released", 120, 50);
  // Agrees with the default in TLoadingFilter. It is set before the click handlers are attached
  // below, because a refresh needs the chart and series, which are created further down.
  chkReleased->SetChecked(true);
  for (ui::TCheckBox* c : {chkNew, chkQuoted, chkOrdered, chkReleased})
    c->OnClick = [this](ui::TComponent*) { btnRefreshClick(); };
  // The button lambda captures this by reference, so raising it by 90 further down starts a second
  // column: Refresh and Print stand at 744, Close at 834.
  int left = 744;
  auto button = [&](const std::string& name, const std::string& caption, int top) {
    ui::TButton* b = coreui::MakeButton(this, pnlTop, name, caption, "", left, top);
    return b;
  };
  btnRefresh = button("btnRefresh", "&Refresh", 8);
  btnPrint = button("btnPrint", "&Print", 38);
  left += 90;
  btnClose = button("btnClose", "&Close", 8);
  btnRefresh->OnClick = [this](ui::TComponent*) { btnRefreshClick(); };
  btnPrint->OnClick = [this](ui::TComponent*) { btnPrintClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 36);
  btnScrollLeft = coreui::MakeButton(this, pnlBottom, "btnScrollLeft", "<", "", 8, 6, 30);
  btnZoomIn = coreui::MakeButton(this, pnlBottom, "btnZoomIn", "Zoom In", "", 48, 6);
  btnZoomOut = coreui::MakeButton(this, pnlBottom, "btnZoomOut", "Zoom Out", "", 138, 6);
  btnResetZoom = coreui::MakeButton(this, pnlBottom, "btnResetZoom", "Reset Zoom", "", 228, 6);
  lblNote = coreui::MakeLabel(this, pnlBottom, "lblNote",
                              "(Please Note : Click on the loading bars for detail drill down)", 330, 10, 420);
  btnScrollRight = coreui::MakeButton(this, pnlBottom, "btnScrollRight", ">", "", 940, 6, 30);
  btnScrollRight->SetAnchors(ui::akRight | ui::akTop);
  // Enabled by zooming or scrolling, and disabled again by a reset or a refresh.
  btnResetZoom->SetEnabled(false);
  btnZoomIn->OnClick = [this](ui::TComponent*) { ZoomIn(); };
  btnZoomOut->OnClick = [this](ui::TComponent*) { ZoomOut(); };
  btnResetZoom->OnClick = [this](ui::TComponent*) { ResetZoom(); };
  btnScrollLeft->OnClick = [this](ui::TComponent*) { ScrollLeft(); };
  btnScrollRight->OnClick = [this](ui::TComponent*) { ScrollRight(); };

  chtLoading = ui::Create<ui::TChart>(this);
  chtLoading->SetName("chtLoading");
  chtLoading->SetParent(this);
  chtLoading->SetAlign(ui::TAlign::alClient);
  chtLoading->SetTitle("Capacity Loading View");
  chtLoading->LeftAxis.Title.Caption = "Hours";
  chtLoading->BottomAxis.DateTime = true;
  chtLoading->BottomAxis.DateTimeFormat = "dd-mmm-yy";
  chtLoading->BottomAxis.Visible = false;  // until the first refresh
  // With mbNone the three bars of a day share one place instead of standing side by side. That
  // makes the order of the calls below matter: Available is added first, as the background for
  // Loading and Blocked.
  auto series = [this](const std::string& name, const std::string& title, ui::TColor color, bool marks) {
    auto* s = ui::Create<ui::TBarSeries>(this);
    s->SetName(name);
    s->Title = title;
    s->SeriesColor = color;
    s->MultiBar = ui::TMultiBar::mbNone;
    s->Marks.Visible = marks;
    s->ValueFormat = "#,##0.#";
    chtLoading->AddSeries(s);
    return s;
  };
  serAvailable = series("serAvailable", "Available", ui::clLime, false);
  serLoading = series("serLoading", "Loading", ui::clBlue, true);
  serBlocked = series("serBlocked", "Blocked", ui::clRed, true);
  chtLoading->OnClickSeries = [this](ui::TChart*, ui::TChartSeries* s, int index, ui::TMouseButton, ui::TShiftState,
                                     int, int) { ChartClickSeries(s, index); };
  // Fills the list for the level preset above; after this it is reloaded whenever the user picks a
  // level.
  LoadSelectionList();
  RestoreWindowPlacement(*this, kPlacementSection);
  // The placement has to be saved while the window still exists. caFree then makes the form delete
  // itself, so no caller may keep or delete a pointer to it.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    SaveWindowPlacement(*this, kPlacementSection);
    action = ui::TCloseAction::caFree;
  };
}

TfrmCapacityView::~TfrmCapacityView() = default;

void TfrmCapacityView::ShowCapacityView() {
  if (ActivateInstance<TfrmCapacityView>()) return;
  CreateSingleInstance<TfrmCapacityView>()->Show();
}

// A snapshot of the controls at the moment of the call; later changes on screen do not reach a
// filter already taken.
TLoadingFilter TfrmCapacityView::Filter() const {
  TLoadingFilter f;
  // An index of -1, meaning nothing is chosen, counts as the first level, Resource.
  // LoadSelectionList applies the same fallback, so the list and the filter agree.
  f.Level = static_cast<TLoadingLevel>(cbLevel->ItemIndex() < 0 ? 0 : cbLevel->ItemIndex());
  f.Selection = cbSelection->Text();
  f.From = dtpStart->Date();
  f.To = dtpEnd->Date();
  const ui::TCheckBox* ticks[4] = {chkNew, chkQuoted, chkOrdered, chkReleased};
  for (int i = 0; i < 4; ++i) f.Statuses[i] = ticks[i]->Checked();
  return f;
}

// The three queries alias their key column to RESPONSID, so one loop can read any of them. They
// stand in the order of TLoadingLevel, and "order by 1" sorts by that key whatever its real name
// is.
void TfrmCapacityView::LoadSelectionList() {
  static const char* const lists[3] = {
      "select RESPONSID, DESCRIPT from RESPONS", "select TYPEID as RESPONSID, DESCRPT as DESCRIPT from RSPNTYPE",
      "select WORKCENTERNAME as RESPONSID, DESCRIPT from WORKCENTER"};
  const int level = cbLevel->ItemIndex() < 0 ? 0 : cbLevel->ItemIndex();
  qrySelection.Close();
  qrySelection.SQL.SetText(std::string(lists[level]) + " order by 1");
  qrySelection.Open();
  cbSelection->Items().Clear();
  for (qrySelection.First(); !qrySelection.Eof(); qrySelection.Next())
    cbSelection->Items().Add(qrySelection.FieldByName("RESPONSID").AsString());
  qrySelection.Close();
  // A choice made under the previous level means nothing under the new one. The chart is left as
  // it is until the next refresh.
  cbSelection->SetText("");
}

// Expects an open query with the columns STARTDATE and TQTY, and closes it when done. The time of
// day is cut off so that a bar gets the same X value as that day's Available bar, and so that a
// click on it yields a whole day.
void TfrmCapacityView::FillSeries(ui::TBarSeries& series, db::TQuery& query) {
  series.Clear();
  for (query.First(); !query.Eof(); query.Next())
    series.AddXY(base::DateOf(query.FieldByName("STARTDATE").AsDateTime()).value,
                 query.FieldByName("TQTY").AsFloat());
  query.Close();
}

// Runs for the Refresh button and for a click on any status box. The filter is taken once at the
// start, so the title, both queries and the capacity loop work from the same values.
void TfrmCapacityView::btnRefreshClick() {
  const TLoadingFilter f = Filter();
  static const char* const titles[3] = {"Capacity Loading View for : ", "Capacity Loading View for Resource Type : ",
                                        "Capacity Loading View for WorkCenter : "};
  chtLoading->SetTitle(titles[static_cast<int>(f.Level)] + f.Selection);
  // Closed before its text is replaced; the order from here on is text, parameters, open, fill.
  qryLoading.Close();
  qryLoading.SQL.SetText("select DAILYLOADING.STARTDATE, sum(dailyloading.qty) as tqty " + f.LoadingFromWhere() +
                         " group by DAILYLOADING.STARTDATE order by DAILYLOADING.STARTDATE");
  f.SetParams(qryLoading);
  qryLoading.Open();
  FillSeries(*serLoading, qryLoading);
  qryBlocked.Close();
  qryBlocked.SQL.SetText("select DAILYLOADING.STARTDATE, sum(dailyloading.qty) as tqty " + f.BlockedFromWhere() +
                         " group by DAILYLOADING.STARTDATE order by DAILYLOADING.STARTDATE");
  f.SetParams(qryBlocked);
  qryBlocked.Open();
  FillSeries(*serBlocked, qryBlocked);
  serAvailable->Clear();
  // Capacity comes from a function call per day rather than from a query, so days without any
  // loading get a bar too. From the 1st to the 3rd gives three bars; a start date after the end
  // date gives none.
  for (base::TDateTime day = base::DateOf(f.From); day <= base::DateOf(f.To); day = day + 1) {
    double hours = 0;
    switch (f.Level) {
      case TLoadingLevel::Resource:
        hours = core::GetResourceCapacity(f.Selection, day);
        break;
      case TLoadingLevel::ResourceType:
        hours = core::GetResourceTypeCapacity(f.Selection, day);
        break;
      case TLoadingLevel::WorkCenter:
        hours = core::GetWorkCenterCapacity(f.Selection, day);
        break;
    }
    serAvailable->AddXY(day.value, hours);
  }
  // The new data is shown unzoomed, which is why the reset button is turned off here as well. The
  // zoom is undone before LastPage so that paging starts from the full view.
  chtLoading->BottomAxis.Visible = true;
  chtLoading->UndoZoom();
  btnResetZoom->SetEnabled(false);
  chtLoading->LastPage();
  chtLoading->Invalidate();
}

void TfrmCapacityView::ZoomIn() {
  chtLoading->ZoomPercent(120);
  btnResetZoom->SetEnabled(true);
}

void TfrmCapacityView::ZoomOut() {
  chtLoading->ZoomPercent(80);
  btnResetZoom->SetEnabled(true);
}

// Scrolling shifts the visible range just as zooming does, so it also enables the reset button,
// which is the way back to the full view.
void TfrmCapacityView::ScrollLeft() {
  chtLoading->ScrollBottom(-0.1);
  btnResetZoom->SetEnabled(true);
}

void TfrmCapacityView::ScrollRight() {
  chtLoading->ScrollBottom(0.1);
  btnResetZoom->SetEnabled(true);
}

void TfrmCapacityView::ResetZoom() {
  chtLoading->UndoZoom();
  btnResetZoom->SetEnabled(false);
}

void TfrmCapacityView::btnPrintClick() {
  // The report takes its title from the chart, so it names the selection of the last refresh;
  // before the first one it is the plain "Capacity Loading View".
  rpt::TChartLink link;
  link.Component = chtLoading;
  link.ReportTitle = chtLoading->Title.Text;
  link.Preview();
}

void TfrmCapacityView::ChartClickSeries(ui::TChartSeries* series, int valueIndex) {
  // The flag stops a second click from opening another detail form while one is up. The index is
  // checked before it is used to read a point from the series.
  if (series != serLoading || detailsOpen_ || valueIndex < 0 || valueIndex >= series->Count()) return;
  // FillSeries stored the date as the X value, so the day can be read straight back from the bar.
  const base::TDateTime day(series->Values(valueIndex).X);
  detailsOpen_ = true;
  try {
    ui::TOwned<TfrmLoadingDetails> details(
        ui::Create<TfrmLoadingDetails>(&ui::Application(), Filter(), day, chtLoading->PointLabel(*series, valueIndex)));
    details->ShowModal();
  } catch (...) {
    detailsOpen_ = false;
    throw;
  }
  detailsOpen_ = false;
}

}  // namespace mrp
