/*
 * Lists posted stock counts in a read-only grid and lets a click on a count number open that
 * count. ShowHistory drives the screen: it frees an open one, makes a new form, sets the cycle
 * filter, loads and then shows. SetCycleFilter changes state and captions without reading data, so
 * LoadData has to follow it. LoadData turns the filter and the page state into the query and
 * leaves the row count that the buttons and the grid click depend on. A single pointer to the open
 * screen is shared by ShowHistory, Instance and the teardown code.
 */
#include "areas/inventory/counts/stock_count_hist.h"

#include <cmath>

#include "areas/inventory/counts/stock_count.h"
#include "areas/inventory/views/list_helpers.h"
#include "areas/items/master/item_utils.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_dm.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace inventory {

namespace {

// Returns a reference to the static pointer, so callers can set it as well as read it. It is null
// while no history is open.
TfrmStockCountHist*& OpenStockCountHist() {
  static TfrmStockCountHist* open = nullptr;
  return open;
}

}  // namespace

TfrmStockCountHist::TfrmStockCountHist(ui::TComponent* owner) : coreui::TVyxForm(owner), qryHist("qryHist") {
  SetName("frmStockCountHist");
  SetCaption("Stock Count History");
  SetBounds(0, 0, 760, 480);
  qryHist.SetDatabase(core::TDMVyx::GetJobDatabase());
  countLinks_ = StockCountsAllowed();
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 48);
  lblBand = coreui::MakeLabel(this, pnlTop, "lblBand", "", 8, 6, 600);
  chxCycleFilter = shell::PlaceControl<ui::TCheckBox>(this, pnlTop, "chxCycleFilter", 8, 24, 400, 20);
  chxCycleFilter->OnClick = [this](ui::TComponent*) { chxCycleFilterClick(); };
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnCollapse = coreui::MakeButton(this, pnlButtons, "btnCollapse", "Collapse", "Collapse all groups", 8, 8);
  btnCollapse->OnClick = [this](ui::TComponent*) { grdHist->FullCollapse(); };
  btnExpand = coreui::MakeButton(this, pnlButtons, "btnExpand", "Expand", "Expand all groups", 100, 8);
  btnExpand->OnClick = [this](ui::TComponent*) { grdHist->FullExpand(); };
  btnOutput = coreui::MakeButton(this, pnlButtons, "btnOutput", "Output", "Output the list", 192, 8);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 284, 8);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  // UpdateControls at the end of this constructor hands the page panel, its buttons and its menu
  // items to paging_, and nothing else here makes them, so this call has to come before it.
  PlacePagePanel(*this, pnlButtons, "Prev", "Next");
  grdHist = ui::Create<ui::TDBGrid>(this);
  grdHist->SetName("grdHist");
  grdHist->SetParent(this);
  grdHist->SetAlign(ui::TAlign::alClient);
  grdHist->ReadOnly = true;
  grdHist->ShowGroupPanel = true;
  grdHist->KeyFieldName = "UNUM";
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"STNO", "Stock Count ID"},
           {"DESCRIPT", "Description"},
           {"STSTATUS", "Status"},
           {"STDATE", "Creation Date"},
           {"STMASTER_UPDATE_DATE", "Update Date"},
           {"STCYCLE_CODE", "Cycle Code"}})
    grdHist->CreateColumn(field, caption)->ReadOnly = true;
  // UNUM is the grid's key field and must stay a column although the user doesn't see it.
  // btnOutputClick names the same two fields, so a column hidden here should be added there too.
  for (const char* hidden : {"UNUM", "STMASTER_STCYCLE_ID"}) grdHist->CreateColumn(hidden, hidden)->SetVisible(false);
  // A count number looks like a link under the same conditions that the hand cursor and
  // grdHistClick use: the user may open counts, and the number is neither null nor 0. Keep the
  // three in step, or a cell will look clickable and do nothing.
  grdHist->ColumnByFieldName("STNO")->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (countLinks_ && !info.Value.IsNull() && info.Value.AsFloat() != 0) {
      info.FontColor = ui::clBlue;
      info.FontStyle |= ui::fsBold | ui::fsUnderline;
    } else {
      info.FontColor = ui::clWindowText;
    }
  };
  grdHist->OnClick = [this](ui::TComponent*) { grdHistClick(); };
  grdHist->OnMouseMove = [this](ui::TComponent*, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    bool link = false;
    if (countLinks_ && grdHist->CellAt(x, y, row, column) && column &&
        base::UpperCase(column->FieldName()) == "STNO") {
      // The value comes from the cell under the pointer, not from qryHist, whose current row may
      // be a different one while the mouse merely moves.
      const base::Variant stno = grdHist->DrawCell(row, column).Value;
      link = !stno.IsNull() && stno.AsFloat() != 0;
    }
    grdHist->SetCursor(link ? ui::crHandPoint : ui::crDefault);
  };
  dsHist.SetDataSet(&qryHist);
  coreui::TVyxUtils::ApplyGridColours(*grdHist);
  OnDestroy = [this](ui::TComponent*) {
    // The comparison keeps a form that is going away from clearing the pointer when it already
    // refers to another form. The destructor repeats the test, so whichever runs second finds
    // nothing left to do.
    if (OpenStockCountHist() == this) OpenStockCountHist() = nullptr;
  };
  UpdateControls();
}

TfrmStockCountHist::~TfrmStockCountHist() {
  if (OpenStockCountHist() == this) OpenStockCountHist() = nullptr;
  // The grid lets go of the data first: dsHist and qryHist are members and are destroyed before
  // the base class part of the form.
  grdHist->SetDataSource(nullptr);
  qryHist.Close();
}

TfrmStockCountHist* TfrmStockCountHist::Instance() { return OpenStockCountHist(); }

void TfrmStockCountHist::ShowHistory(int top, int left, double cycleId) {
  if (OpenStockCountHist()) OpenStockCountHist()->Free();
  auto* form = ui::Create<TfrmStockCountHist>(&ui::Application());
  OpenStockCountHist() = form;
  // The filter must be set before LoadData, which reads cycleId_ both for the SQL and for its
  // parameter.
  form->SetCycleFilter(cycleId);
  form->LoadData();
  form->Show();
  if (top != 0 && left != 0) {
    form->SetTop(top);
    form->SetLeft(left);
  }
}

// The two flags decide which parameters exist: FIRST and SKIP with paginate, THIS_CYCLEID with
// cycleFilter. LoadData must set them under the same conditions. The left join keeps counts that
// have no cycle code, and the fixed order is what makes first/skip pages follow on from each
// other.
std::string TfrmStockCountHist::BuildSql(bool paginate, bool cycleFilter) {
  std::string sql = "select ";
  if (paginate) sql += "first :FIRST skip :SKIP ";
  sql +=
      "SM.UNUM, SM.STNO, SM.DESCRIPT, SM.STSTATUS, CAST(SM.STDATE AS DATE) STDATE, "
      "CAST(SM.STMASTER_UPDATE_DATE AS DATE) STMASTER_UPDATE_DATE, SM.STMASTER_STCYCLE_ID, STC.STCYCLE_CODE "
      "from STMASTER SM left join STCYCLE STC on STC.STCYCLE_ID = SM.STMASTER_STCYCLE_ID where ";
  if (cycleFilter) sql += "SM.STMASTER_STCYCLE_ID = :THIS_CYCLEID and ";
  return sql + "SM.STSTATUS = 'Updated' order by SM.STNO";
}

void TfrmStockCountHist::SetCycleFilter(double cycleId) {
  cycleId_ = cycleId;
  // Setting the check box from code may raise its click event; quiet_ makes chxCycleFilterClick
  // ignore it, so no load starts from within this method.
  quiet_ = true;
  if (cycleId != 0) {
    items::TItemUtils::GetCycleCountRec(cycleId, cycle_);
    chxCycleFilter->SetCaption("Cycle Count Code Filter:  " + cycle_.Code);
    chxCycleFilter->SetChecked(true);
    chxCycleFilter->SetVisible(true);
    lblBand->SetCaption("Updated Stock Counts: Cycle Code " + base::Trim(cycle_.Code) + " - " +
                        base::Trim(cycle_.Description));
  } else {
    cycle_ = {};
    chxCycleFilter->SetVisible(false);
    chxCycleFilter->SetChecked(false);
    lblBand->SetCaption("Updated Stock Counts - All Cycle Codes");
  }
  quiet_ = false;
}

void TfrmStockCountHist::LoadData() {
  coreui::ShowPleaseWait("Loading Data...", "Stock Count History");
  try {
    grdHist->SetDataSource(nullptr);
    qryHist.Close();
    qryHist.SQL.SetText(BuildSql(paging_.Paginate, cycleId_ != 0));
    if (paging_.Paginate) {
      qryHist.ParamByName("FIRST").SetAsInteger(paging_.PageSize);
      // Page numbers start at 1: page 3 at 5000 rows a page skips (3 - 1) * 5000 = 10000 rows.
      qryHist.ParamByName("SKIP").SetAsInteger((paging_.Page - 1) * paging_.PageSize);
    }
    if (cycleId_ != 0) qryHist.ParamByName("THIS_CYCLEID").SetAsFloat(cycleId_);
    qryHist.Open();
    rowCount_ = qryHist.RecordCount();
    // No separate count is run; a full page is taken as the sign that more may follow. At a page
    // size of 5000, 5000 rows give true and 4999 give false. Without paging it is false.
    paging_.MorePages = paging_.Paginate && rowCount_ >= paging_.PageSize;
    qryHist.First();
    grdHist->SetDataSource(&dsHist);
  } catch (...) {
    // The wait window is taken down before the error travels on, as the normal path below is not
    // reached.
    coreui::HidePleaseWait();
    throw;
  }
  coreui::HidePleaseWait();
  UpdateControls();
}

void TfrmStockCountHist::UpdateControls() {
  const bool rows = rowCount_ > 0;
  for (ui::TButton* b : {btnCollapse, btnExpand, btnOutput}) b->SetEnabled(rows);
  paging_.Show({pnlPage, btnPrev, btnNext, lblPage, popPage, miPaginate, miEditPageSize});
}

void TfrmStockCountHist::chxCycleFilterClick() {
  // Only unticking acts. SetCycleFilter(0) then hides the box, so the filter can't be ticked again
  // on this screen. The page goes back to 1 because the old page number belonged to the filtered
  // list.
  if (quiet_ || chxCycleFilter->Checked()) return;
  SetCycleFilter(0);
  paging_.Page = 1;
  LoadData();
}

void TfrmStockCountHist::btnPrevClick() {
  if (paging_.Prev()) LoadData();
}

void TfrmStockCountHist::btnNextClick() {
  if (paging_.Next()) LoadData();
}

void TfrmStockCountHist::miPaginateClick() {
  // Reloads without a test, since switching paging changes the SQL text itself.
  paging_.TogglePaginate();
  LoadData();
}

void TfrmStockCountHist::miEditPageSizeClick() {
  if (paging_.EditPageSize()) LoadData();
}

void TfrmStockCountHist::btnOutputClick() {
  base::TStringList hidden;
  hidden.Add("UNUM");
  hidden.Add("STMASTER_STCYCLE_ID");
  coreui::TFrmGridOutput::Execute(grdHist, Caption(), &hidden);
}

void TfrmStockCountHist::grdHistClick() {
  ui::TGridColumn* column = grdHist->FocusedColumn();
  if (!countLinks_ || !column || base::UpperCase(column->FieldName()) != "STNO" || rowCount_ == 0) return;
  // Read from the query's current row, so this relies on the focused grid row being that row.
  const double stno = qryHist.FieldByName("STNO").AsFloat();
  if (stno == 0) return;
  // Just below the clicked row, 30 pixels in from this screen's left edge.
  const int rowHeight = 18;
  // Height less ClientHeight is the window frame and title. With Top 100, Height 480, ClientHeight
  // 450, the grid at 48 and a cell bottom of 60: 130 + 48 + (60 + 9) = 247.
  const int top = Top() + Height() - ClientHeight() + grdHist->Top() +
                  static_cast<int>(std::ceil(grdHist->CellRect(grdHist->FocusedRow(), column).Bottom + rowHeight / 2.0));
  TfrmStockCount::ShowStockCountDetail(top, Left() + 30, stno);
}

}  // namespace inventory
