/*
 * Runs the stock count screen: a list of counts, the detail page of the selected one, and the
 * generation of new counts from on-hand quantities. The static entry points create the form in one
 * of three modes, and InitScreen sets the dates and loads the list; the page control's two events
 * guard and carry out the move between list and detail. For a new count, the cycle code or custom
 * list path fills ItemSql and LocationSql, BuildStockCount writes the rows in trnStockCount_, and
 * AfterCountCreated reloads the list on the result. Counts have two numbers: STNO is what the user
 * sees, while UNUM is the key that status checks, updates and detail lines use.
 */
#include "areas/inventory/counts/stock_count.h"

#include <exception>

#include "areas/inventory/counts/stock_count_select.h"
#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/session_lists.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

// A read-only grid filling its page, with its columns by field and caption.
ui::TDBGrid* ReadOnlyGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name,
                          db::TDataSource& source, std::initializer_list<std::pair<const char*, const char*>> columns) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  grid->SetDataSource(&source);
  grid->ReadOnly = true;
  for (const auto& [field, caption] : columns) grid->CreateColumn(field, caption);
  return grid;
}

// The test is on the sum and so belongs in a HAVING clause. Rows of +5 and -5 in one group net to
// zero and the group is dropped, though neither row is zero. The statement has to use the alias H
// for ITEMH.
std::string NonZeroSumCondition() { return NonZeroInvQtySql("SUM(H.QTY)"); }

}  // namespace

// Count numbers are held as doubles; this format prints 1042 without decimals or separators.
std::string CountNoText(double number) { return base::FormatFloat("0", number); }

bool StockCountsAllowed() {
  // With no hook installed the counts are allowed; otherwise the visibility of the menu item
  // decides.
  const auto& shown = coreui::TVyxFormLinker::Hooks().menuItemShown;
  return !shown || shown("StockTake1");
}

// The handler is a function-local static returned by reference: other code assigns it once for all
// instances. It is empty until then, so miCycleCodeClick tests it before calling.
std::function<void(TfrmStockCount&)>& TfrmStockCount::OnNewFromCycleCode() {
  static std::function<void(TfrmStockCount&)> handler;
  return handler;
}

TfrmStockCount::TfrmStockCount(ui::TComponent* owner)
    : coreui::TVyxForm(owner), qryList("qryList"), qryDetail("qryDetail") {
  SetName("frmStockCount");
  SetCaption("Stock Counts");
  SetBounds(0, 0, 900, 560);
  dsList.SetDataSet(&qryList);
  // The detail page shows mdDetail, not qryDetail directly, so edits sit in mdDetail and have to
  // be posted there before the page or form is left.
  dsDetail.SetDataSet(&mdDetail);
  trnStockCount_.SetConnection(&core::DmVyx_IBO().IB_Vyx_Connection);
  // All of these share trnStockCount_, so a status check with lock, the writes that depend on it
  // and a rollback act as one unit. A new query that takes part in a count's work belongs in this
  // list.
  for (db::TQuery* q : {&qryWork_, &qryStatus_, &qryDetailStatus_, &qryChange_, &qryCharsPosted_, &qryHasChars_,
                        &qryCharCols_, &qryAddSet_, &qryAddSetDet_, &qryCharNote_, &qryItems_, &qryLocations_,
                        &qryCharSets_, &qryInsMaster_, &qryInsDetail_, &qryDetail, &qryTrxnsAfter_, &qryAvgCost_,
                        &qryOtherDiff_, &qryUpdDetail_, &qryDelDetail_, &qryCharSum_, &qryUncounted_, &qryPostable_,
                        &qryCheckLine_, &qryCycle_})
    core::DmVyx_IBO().BindCursor(*q, trnStockCount_);
  core::DmVyx_IBO().BindStoredProc(spNextNo_, trnStockCount_);
  // These three use the job database, the same one transObj_ is given, and are not bound to
  // trnStockCount_ here.
  for (db::TQuery* q : {&qryPostLine_, &qryPostFlags_, &qryPostCheck_}) q->SetDatabase(core::TDMVyx::GetJobDatabase());
  transObj_ = ui::Create<TItemTransObj>(this, core::TDMVyx::GetJobDatabase());
  // The detail table is built before the layout, because BuildLayout ends by building the detail
  // grid.
  BuildDetailTable();
  BuildLayout();
  progress_ = ui::Create<coreui::TfrmProgressBar>(this);
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    // Posts a row still being edited, so the last entry is not dropped when the form closes.
    // Closing then destroys the form instead of hiding it.
    if (mdDetail.IsEditing()) mdDetail.Post();
    action = ui::TCloseAction::caFree;
  };
}

TfrmStockCount::~TfrmStockCount() {
  qryList.Close();
  qryDetail.Close();
  mdDetail.Close();
}

void TfrmStockCount::BuildLayout() {
  pgcStockCount = coreui::MakePageControl(this, this, "pgcStockCount");
  tsList = pgcStockCount->AddPage("List", "tsList");
  tsDetail = pgcStockCount->AddPage("Detail", "tsDetail");
  // OnChanging may refuse the move while the old page is still active; OnChange runs with the new
  // page active and opens or closes the detail.
  pgcStockCount->OnChanging = [this](ui::TComponent*, bool& allow) { pgcStockCountChanging(allow); };
  pgcStockCount->OnChange = [this](ui::TComponent*) { pgcStockCountChange(); };

  pnlListTop = coreui::MakePanel(this, tsList, "pnlListTop", ui::TAlign::alTop, 64);
  lblFrom = coreui::MakeLabel(this, pnlListTop, "lblFrom", "From", 8, 10, 40);
  dtpFrom = shell::PlaceControl<ui::TDateTimePicker>(this, pnlListTop, "dtpFrom", 50, 6, 110, 24);
  lblThru = coreui::MakeLabel(this, pnlListTop, "lblThru", "Thru", 170, 10, 40);
  dtpThru = shell::PlaceControl<ui::TDateTimePicker>(this, pnlListTop, "dtpThru", 210, 6, 110, 24);
  for (ui::TDateTimePicker* d : {dtpFrom, dtpThru}) d->OnChange = [this](ui::TComponent*) { DateChanged(); };
  auto statusBox = [this](const std::string& name, int left) {
    auto* box = shell::PlaceControl<ui::TCheckBox>(this, pnlListTop, name, left, 8, 80, 20);
    box->SetCaption(name == "chxNew" ? kCountNew : kCountUpdated);
    box->SetChecked(true);
    box->OnMouseDown = [this, box](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) {
      chxStatusMouseDown(*box);
    };
    box->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { chxStatusMouseUp(); };
    // Keys are swallowed so the boxes change by mouse alone. The rule that one status stays
    // checked and the reload of the list both hang on the mouse events, and a toggle by the space
    // bar would bypass them.
    box->OnKeyDown = [](ui::TComponent*, int& key, ui::TShiftState) { key = 0; };
    box->OnKeyPress = [](ui::TComponent*, char32_t& key) { key = 0; };
    return box;
  };
  chxNew = statusBox("chxNew", 340);
  chxUpdated = statusBox("chxUpdated", 430);
  lblListBand = coreui::MakeLabel(this, pnlListTop, "lblListBand", "", 8, 40, 600);

  pnlListButtons = coreui::MakePanel(this, tsList, "pnlListButtons", ui::TAlign::alBottom, 40);
  btnNew = coreui::MakeButton(this, pnlListButtons, "btnNew", "&New", "Create a new stock count", 8, 8);
  popNew = ui::Create<ui::TPopupMenu>(this);
  popNew->SetName("popNew");
  miCycleCode = popNew->Items()->AddItem(
      "Cycle Code", [this](ui::TComponent*) { miCycleCodeClick(); }, "miCycleCode", this);
  miCycleCode->SetHint("Use a Cycle Code item list for new count");
  miCustomList = popNew->Items()->AddItem(
      "Custom List", [this](ui::TComponent*) { miCustomListClick(); }, "miCustomList", this);
  miCustomList->SetHint("Create a custom item list for new count");
  btnNew->OnClick = [this](ui::TComponent*) {
    // The point (0, button height) is the button's lower left corner, so the menu drops down
    // beneath it.
    const ui::TPoint at = btnNew->ClientToScreen(ui::TPoint{0, btnNew->Height()});
    popNew->Popup(at.X, at.Y);
  };
  btnPost = coreui::MakeButton(this, pnlListButtons, "btnPost", "&Post", "Post this stock count", 100, 8);
  btnPost->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnDelete = coreui::MakeButton(this, pnlListButtons, "btnDelete", "Delete", "Delete this stock count", 192, 8);
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnOutput = coreui::MakeButton(this, pnlListButtons, "btnOutput", "Output", "Output the list", 284, 8);
  btnOutput->OnClick = [this](ui::TComponent*) { btnOutputClick(); };
  btnClose = coreui::MakeButton(this, pnlListButtons, "btnClose", "&Close", "", 800, 8);
  btnClose->SetAnchors(ui::akRight | ui::akBottom);
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  grdList = ReadOnlyGrid(this, tsList, "grdList", dsList,
                         {{"STNO", "Stock Count ID"},
                          {"STDATE_DISP", "Creation Date"},
                          {"STMASTER_UPDATE_DATE_DISP", "Update Date"},
                          {"DESCRIPT", "Description"},
                          {"STSTATUS", "Status"},
                          {"STCYCLE_CODE", "Cycle Code"}});
  grdList->OnDblClick = [this](ui::TComponent*) { grdListDblClick(); };
  // While LoadMasterList opens and positions the query, loading_ holds this back; the load calls
  // UpdateListButtons itself once the final row is current.
  qryList.AfterScroll = [this](db::TDataSet&) {
    if (!loading_) UpdateListButtons();
  };

  pnlDetailTop = coreui::MakePanel(this, tsDetail, "pnlDetailTop", ui::TAlign::alTop, 30);
  lblDetailBand = coreui::MakeLabel(this, pnlDetailTop, "lblDetailBand", "", 8, 8, 600);
  BuildDetailGrid();
}

// ---- Entry points ---------------------------------------------------------------------------------------

TfrmStockCount* TfrmStockCount::Instance() { return FindInstance<TfrmStockCount>(); }

namespace {

// Closes an open screen first (and lets its closing run), then makes, gates and initialises a new one. Null
// when the start-up set-up has not released the screens yet.
TfrmStockCount* OpenNew(int mode, double countNo) {
  if (TfrmStockCount* open = TfrmStockCount::Instance()) {
    open->Free();
    ui::Application().ProcessMessages();
  }
  TfrmStockCount* form = coreui::TVyxForm::CreateSingleInstance<TfrmStockCount>();
  if (!core::ShellGate().isBetaBuild && core::GetStartupMode() != 2) {
    core::ShowScreenNotAvailable();
    form->Free();
    return nullptr;
  }
  // Comes after the gate, so a refused screen loads no data.
  form->InitScreen(mode, countNo);
  return form;
}

}  // namespace

void TfrmStockCount::ShowStockCounts() {
  // Only a screen in plain list mode is reused. One opened on a count or for detail only is
  // replaced by OpenNew, because its mode is fixed when InitScreen runs.
  if (TfrmStockCount* open = Instance(); open && open->Mode() == smList) {
    open->Show();
    open->BringToFront();
    return;
  }
  if (TfrmStockCount* form = OpenNew(smList, 0)) form->Show();
}

// Opens the list with the given count selected. If the count lies outside the default range of one
// year, LoadMasterList falls back to the first row.
void TfrmStockCount::ShowStockCountNo(double countNo) {
  if (TfrmStockCount* form = OpenNew(smListOnCount, countNo)) form->Show();
}

void TfrmStockCount::ShowStockCountDetail(int top, int left, double countNo) {
  TfrmStockCount* form = OpenNew(smDetailOnly, countNo);
  if (!form) return;
  // InitScreen has already loaded the list for this count. The row count is tested first so that
  // the field is not read from an empty list, and the number is compared to make sure the current
  // row is the one asked for.
  if (form->ListCount() == 0 || form->qryList.FieldByName("STNO").AsFloat() != countNo) {
    core::ShowErrorBox("Unable to find Stock Count No. " + CountNoText(countNo));
    form->Free();
    return;
  }
  // The page is switched from code, so both page events are run by hand. The list page is still
  // active here, which makes the first call check that the master row exists; run after the
  // switch, it would take the detail branch and refuse, as this mode does not let the user leave
  // the detail.
  bool allow = true;
  form->pgcStockCountChanging(allow);
  if (!allow) {
    core::ShowErrorBox("Unable to display detail records for Stock Count No. " + CountNoText(countNo));
    form->Free();
    return;
  }
  form->pgcStockCount->SetActivePage(form->tsDetail);
  form->pgcStockCountChange();
  // Both values must be non-zero to move the form; a zero in either keeps its default place.
  if (top != 0 && left != 0) {
    form->SetTop(top);
    form->SetLeft(left);
  }
  form->Show();
}

// Returns 0 when the screen is refused or no count was made. In the second case the form is closed
// again, while on success it stays open on the new count.
double TfrmStockCount::CreateFromCycleCode(const TNewSCfromCycleCountRec& rec) {
  TfrmStockCount* form = OpenNew(smList, 0);
  if (!form) return 0;
  form->Show();
  const double stno = form->NewCountFromCycleCode(rec);
  if (stno == 0) form->Close();
  return stno;
}

// ---- Initialisation and the list -------------------------------------------------------------------------

void TfrmStockCount::SetDatesQuietly(base::TDateTime from, base::TDateTime thru) {
  // Without the flag each SetDate could set off a reload through DateChanged, the first one with a
  // half-changed range that ValidateDateRange might refuse.
  datesQuiet_ = true;
  dtpFrom->SetDate(from);
  dtpThru->SetDate(thru);
  datesQuiet_ = false;
}

void TfrmStockCount::InitScreen(int mode, double countNo) {
  // Set before anything else, because LoadMasterList picks its where clause and its band text by
  // mode_.
  mode_ = mode;
  if (mode_ == smDetailOnly) {
    chxNew->SetChecked(true);
    chxUpdated->SetChecked(true);
    SetCaption("Stock Count Detail");
    tsList->SetTabVisible(false);
  }
  const base::TDateTime today = base::DateOf(core::GetServerDate());
  const base::DateParts parts = base::DecodeDate(today);
  base::TDateTime from;
  const int yearsBack = mode_ == smDetailOnly ? 100 : 1;
  // Same day one year back, or 100 years for detail only. On 29 February 2024 the date 29 February
  // 2023 does not exist, so the fallback of 365 days gives 1 March 2023. In detail-only mode the
  // range is validated but does not filter the statement.
  if (!base::TryEncodeDate(parts.year - yearsBack, parts.month, parts.day, from)) from = base::IncDay(today, -365);
  SetDatesQuietly(from, today);
  for (ui::TDBGrid* grid : {grdList, grdDetail}) {
    grid->SetColor(core::TVyxUtils::ReadOnlyColor);
    coreui::TVyxUtils::ApplyGridColours(*grid);
  }
  for (const char* field : {"QTYONHAND", "QTYCOUNT", "QTYDIFF"})
    core::GetDecimalSettings().SetInvQtyDisplayFormat(grdDetail->ColumnByFieldName(field));
  pgcStockCount->SetActivePage(tsList);
  // Plain list mode passes 0, which LoadMasterList takes as no particular count and starts on the
  // first row.
  LoadMasterList(mode_ == smList ? 0 : countNo);
}

bool TfrmStockCount::ValidateDateRange() {
  // Later tests overwrite earlier ones, so a single message appears: with both dates empty it is
  // the one for Thru. The order is compared only when both dates are present, and equal dates are
  // accepted.
  std::string error;
  ui::TWinControl* field = nullptr;
  if (dtpFrom->IsNull()) {
    error = "A valid \"From\" Creation Date is required";
    field = dtpFrom;
  }
  if (dtpThru->IsNull()) {
    error = "A valid \"Thru\" Creation Date is required";
    field = dtpThru;
  }
  if (!dtpFrom->IsNull() && !dtpThru->IsNull() && dtpThru->Date() < dtpFrom->Date()) {
    error = "The \"From\" Creation Date must come before the \"Thru\" date";
    field = dtpThru;
  }
  if (error.empty()) return true;
  core::ShowErrorBox(error);
  if (field->CanFocus()) field->SetFocus();
  return false;
}

void TfrmStockCount::LoadMasterList(double countNo) {
  // A refused range returns before the query is closed, so the previous list stays on screen.
  if (!ValidateDateRange()) return;
  loading_ = true;
  try {
    qryList.Close();
    std::string sql =
        "select SM.STNO, SM.STDATE, CAST(SM.STDATE AS DATE) STDATE_DISP, SM.STMASTER_UPDATE_DATE, "
        "CAST(SM.STMASTER_UPDATE_DATE AS DATE) STMASTER_UPDATE_DATE_DISP, SM.DESCRIPT, SM.STSTATUS, SM.UNUM, "
        "SM.STMASTER_STCYCLE_ID, STC.STCYCLE_CODE from STMASTER SM left join STCYCLE STC on "
        "STC.STCYCLE_ID = SM.STMASTER_STCYCLE_ID ";
    // Status filters only when exactly one box is checked. With New alone the parameter is 'New';
    // with both boxes checked no condition is added.
    const bool onlyOne = chxNew->Checked() != chxUpdated->Checked();
    if (mode_ == smDetailOnly) {
      sql += "where SM.STNO = :STNO ";
    } else {
      // The upper bound is exclusive and is bound to the day after Thru. STDATE carries a time, so
      // with Thru at 31 March the limit is 1 April and a count made on 31 March at 15:20 is still
      // included.
      sql += "where SM.STDATE >= :FROMDATE and SM.STDATE < :THRUDATE ";
      if (onlyOne) sql += "and SM.STSTATUS = :STSTATUS ";
    }
    // New sorts before Updated, and within each status the highest count number comes first.
    sql += "order by SM.STSTATUS ascending, SM.STNO descending";
    qryList.SQL.SetText(sql);
    if (mode_ == smDetailOnly) {
      qryList.ParamByName("STNO").SetAsFloat(countNo);
    } else {
      qryList.ParamByName("FROMDATE").SetAsDateTime(dtpFrom->Date());
      qryList.ParamByName("THRUDATE").SetAsDateTime(base::IncDay(dtpThru->Date(), 1));
      if (onlyOne) qryList.ParamByName("STSTATUS").SetAsString(chxNew->Checked() ? kCountNew : kCountUpdated);
    }
    qryList.Open();
    listCount_ = qryList.RecordCount();
    // Falls back to the first row when no count was asked for or the one asked for is not in the
    // result, for example after the filter has changed.
    if (countNo == 0 || !qryList.Locate("STNO", base::Variant(countNo))) qryList.First();
    if (mode_ == smDetailOnly) {
      lblListBand->SetCaption(" Stock Count No. " + CountNoText(countNo));
    } else {
      const std::string kind = !onlyOne ? "New and Updated" : chxNew->Checked() ? kCountNew : kCountUpdated;
      lblListBand->SetCaption(kind + " Stock Counts  " + base::ShortDateText(dtpFrom->Date()) + " - " +
                              base::ShortDateText(dtpThru->Date()));
    }
    loading_ = false;
    UpdateListButtons();
  } catch (const std::exception& e) {
    loading_ = false;
    throw core::EVyxError(std::string("An error occurred while loading stock count master records.\r\n") + e.what());
  }
}

void TfrmStockCount::UpdateListButtons() {
  const bool hasRows = qryList.Active() && !qryList.IsEmpty();
  // Only a New count may be posted or deleted. This reflects the row as loaded; btnDeleteClick
  // reads the status again from the database before it acts.
  const bool isNew = hasRows && qryList.FieldByName("STSTATUS").AsString() == kCountNew;
  btnPost->SetEnabled(isNew);
  btnDelete->SetEnabled(isNew);
  btnOutput->SetEnabled(hasRows);
}

double TfrmStockCount::SelectedUnum() {
  // Returns 0 for no selection, which callers treat as nothing to work on.
  if (!qryList.Active() || qryList.IsEmpty()) return 0;
  return qryList.FieldByName("UNUM").AsFloat();
}

void TfrmStockCount::chxStatusMouseDown(ui::TCheckBox& pressed) {
  ui::TCheckBox& other = &pressed == chxNew ? *chxUpdated : *chxNew;
  // Runs before the press toggles the box. If New is the only box checked and is pressed, Updated
  // is checked here and New is remembered, so that chxStatusMouseUp can check it again after the
  // toggle has cleared it. One status therefore stays selected.
  if (pressed.Checked() && !other.Checked()) {
    other.SetChecked(true);
    keepChecked_ = &pressed;
  }
}

void TfrmStockCount::chxStatusMouseUp() {
  // The press that would have left no status checked ends with both checked.
  if (keepChecked_) keepChecked_->SetChecked(true);
  keepChecked_ = nullptr;
  // Read before the reload, since LoadMasterList closes the query; the number lets it return to
  // the same row.
  const double stno = qryList.Active() && !qryList.IsEmpty() ? qryList.FieldByName("STNO").AsFloat() : 0;
  LoadMasterList(stno);
}

void TfrmStockCount::DateChanged() {
  if (datesQuiet_) return;
  // With no box remembered in keepChecked_, this amounts to a reload that keeps the selected
  // count.
  chxStatusMouseUp();
}

void TfrmStockCount::btnOutputClick() {
  base::TStringList excluded;
  // STDATE and STMASTER_UPDATE_DATE are the full timestamps behind the date-only fields in the
  // grid, and UNUM is an internal key, so none of them goes into the output.
  for (const char* field : {"STDATE", "STMASTER_UPDATE_DATE", "UNUM"}) excluded.Add(field);
  coreui::TFrmGridOutput::Execute(grdList, "Stock Counts", &excluded);
}

void TfrmStockCount::grdListDblClick() {
  // Goes through the same two events as a click on the tab, so a count that has been deleted
  // meanwhile is refused here as well.
  bool allow = true;
  pgcStockCountChanging(allow);
  if (!allow) return;
  pgcStockCount->SetActivePage(tsDetail);
  pgcStockCountChange();
}

// Leaving the list needs a selected row whose master record still exists. A posted count, status
// 1, is let through, so its detail can still be opened. Leaving the detail first posts the row
// being edited and is then refused in detail-only mode, where the list tab is hidden.
void TfrmStockCount::pgcStockCountChanging(bool& allow) {
  if (pgcStockCount->ActivePage() == tsList) {
    if (!qryList.Active() || qryList.IsEmpty()) {
      allow = false;
      return;
    }
    const int status = MasterRecStatus(SelectedUnum());
    if (status == -1) {
      ShowMasterStatusMessage(status);
      allow = false;
    }
    return;
  }
  if (mdDetail.IsEditing()) mdDetail.Post();
  if (mode_ == smDetailOnly) allow = false;
}

void TfrmStockCount::pgcStockCountChange() {
  if (pgcStockCount->ActivePage() == tsDetail)
    OpenDetail();
  else
    CloseDetail();
}

// ---- The screen's transaction ------------------------------------------------------------------------------

bool TfrmStockCount::HasRow(db::TQuery& query) {
  // Parameters must be bound beforehand. The query is closed again, so callers learn only whether
  // a row exists.
  query.Open();
  const bool any = !query.Eof();
  query.Close();
  return any;
}

// The text is replaced only when it differs, so repeated calls with the same statement do not set
// it again. Since the query object is reused, callers bind every parameter each time. Closing
// first also ends a result set left open by an earlier use.
db::TQuery& TfrmStockCount::Statement(db::TQuery& query, const std::string& sql) {
  query.Close();
  if (query.SQL.Text() != sql) query.SQL.SetText(sql);
  return query;
}

// Returns -1 when the row is gone, 0 while it is New and 1 for any other status;
// ShowMasterStatusMessage uses the same numbers. With locked, Firebird holds the row until the
// transaction ends, so the check and a write that relies on it belong in one transaction.
int TfrmStockCount::MasterRecStatus(double unum, bool locked) {
  return InTransaction("An error occurred in MasterRecStatus.\r\n", [&] {
    db::TQuery& q = Statement(qryStatus_, std::string("select STSTATUS from STMASTER where UNUM = :UNUM") +
                                              (locked ? " with lock" : ""));
    q.ParamByName("UNUM").SetAsFloat(unum);
    q.Open();
    const int status = q.Eof() ? -1 : q.Fields(0).AsString() == kCountNew ? 0 : 1;
    q.Close();
    return status;
  });
}

int TfrmStockCount::DetailRecStatus(double uninum, bool locked) {
  return InTransaction("An error occurred in DetailRecStatus.\r\n", [&] {
    const std::string sql = "select STDETAIL_POSTED from STDETAIL where UNINUM = :UNINUM";
    db::TQuery& q = Statement(qryDetailStatus_, locked ? sql + " with lock" : sql);
    q.ParamByName("UNINUM").SetAsFloat(uninum);
    q.Open();
    // Same scheme as MasterRecStatus: -1 for a missing line, 1 for a posted one, 0 for a line
    // still open.
    const int status = q.Eof() ? -1 : q.Fields(0).AsInteger() == 1 ? 1 : 0;
    q.Close();
    return status;
  });
}

void TfrmStockCount::ShowMasterStatusMessage(int status) {
  if (status == -1) ui::WarningBox("This stock count has been deleted, and can no longer be edited, deleted, or posted.");
  if (status == 1) ui::WarningBox("This stock count has been posted, and can no longer be edited, deleted, or posted.");
}

void TfrmStockCount::ShowDetailStatusMessage(int status) {
  if (status == -1)
    ui::WarningBox("This item/location detail record has been deleted, and can no longer be edited, deleted, or posted.");
  if (status == 1) ui::WarningBox("This item/location detail record has been posted, and can no longer be edited or posted.");
}

// Changes the status only if the row still has the old one. A false result means that another
// session got there first or the row is gone, and the caller must not go on as if it owned the
// change. Moving to Updated stamps the time; moving back to New clears it.
bool TfrmStockCount::ChangeCountStatus(const std::string& newStatus, const std::string& oldStatus, double unum) {
  return InTransaction("An error occurred in ChangeCountStatus.\r\n", [&] {
    db::TQuery& q =
        Statement(qryChange_,
                  "update STMASTER set STSTATUS = :NEWSTATUS, STMASTER_UPDATE_DATE = CASE WHEN :NEWSTATUS2 = 'Updated' "
                  "THEN CURRENT_TIMESTAMP ELSE NULL END where UNUM = :UNUM and STSTATUS = :OLDSTATUS");
    q.ParamByName("NEWSTATUS").SetAsString(newStatus);
    q.ParamByName("NEWSTATUS2").SetAsString(newStatus);
    q.ParamByName("UNUM").SetAsFloat(unum);
    q.ParamByName("OLDSTATUS").SetAsString(oldStatus);
    q.ExecSQL();
    return q.RowsAffected() > 0;
  });
}

double TfrmStockCount::NextUniqNo() {
  // The procedure is prepared on first use, and its name doubles as the flag for that. A failure
  // clears the name again, so the next call retries instead of executing an unprepared procedure.
  // The inner transaction gets no error prefix because the catch adds one.
  if (spNextNo_.StoredProcName.empty()) {
    try {
      spNextNo_.StoredProcName = "ZNUM2";
      InTransaction({}, [&] { spNextNo_.Prepare(); });
    } catch (const std::exception& e) {
      spNextNo_.StoredProcName.clear();
      throw core::EVyxError(std::string("An error occurred while initializing TfrmStockCount.NextUniqNo.\r\n") +
                            e.what());
    }
  }
  return InTransaction("An error occurred in NextUniqNo.\r\n", [&] {
    spNextNo_.ExecProc();
    return spNextNo_.ParamByName("NEXTUNUMBER").AsFloat();
  });
}

bool TfrmStockCount::BatchHasCharsTransferred(double unum) {
  return InTransaction("An error occurred in BatchHasCharsTransferred.\r\n", [&] {
    // Looks for one posted line of the count. STDETAIL.STNUM holds the master's UNUM, not the
    // visible STNO, so passing the count number would find the wrong lines or none.
    db::TQuery& q =
        Statement(qryCharsPosted_, "select first 1 UNINUM from STDETAIL where STNUM = :UNUM and STDETAIL_POSTED = 1");
    q.ParamByName("UNUM").SetAsFloat(unum);
    return HasRow(q);
  });
}

// ---- Deletion ---------------------------------------------------------------------------------------------

void TfrmStockCount::btnDeleteClick() {
  const double unum = SelectedUnum();
  if (unum == 0) return;
  // Asked before the confirmation: once a line has been posted, the count has to stay.
  if (BatchHasCharsTransferred(unum)) {
    ui::WarningBox(
        "This stock count cannot be deleted.\r\n\r\nIt has items with characteristics whose count has already "
        "been posted.");
    return;
  }
  const std::string question = "Delete " + CountNoText(qryList.FieldByName("STNO").AsFloat()) + " - " +
                               qryList.FieldByName("DESCRIPT").AsString() + "?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  // Read again after the question, because another session may have posted or deleted the count
  // while the box was open.
  if (const int status = MasterRecStatus(unum); status != 0) {
    ShowMasterStatusMessage(status);
    LoadMasterList(0);
    return;
  }
  InTransaction("An error occurred while deleting the stock count.\r\n", [&] {
    // The condition on 'New' covers the moment between the status check and the delete: a count
    // posted in that gap matches no row and is kept.
    db::TQuery& q = Statement(qryWork_, "delete from STMASTER where UNUM = :UNUM and STSTATUS = 'New'");
    q.ParamByName("UNUM").SetAsFloat(unum);
    q.ExecSQL();
  });
  LoadMasterList(0);
}

// ---- Generation -------------------------------------------------------------------------------------------

bool TfrmStockCount::ItemHasChars(const std::string& itemCode) {
  return InTransaction("An error occurred in ItemHasChars.\r\n", [&] {
    db::TQuery& q = Statement(qryHasChars_,
                              "select first 1 U.UDFNAME from ITEMUDF U join ITEMCHAR C on C.CHARNAME = U.UDFNAME "
                              "where U.ITEMCODE = :ITEMCODE and " + std::string(kVariableCharCondition));
    q.ParamByName("ITEMCODE").SetAsString(itemCode);
    return HasRow(q);
  });
}

void TfrmStockCount::LoadCharStrucs(const std::string& itemCode) {
  charStrucs_.clear();
  InTransaction("An error occurred in LoadCharStrucs.\r\n", [&] {
    // Firebird's system tables supply the type and length of each characteristic's column in
    // ITEMH. The join drops a characteristic without such a column, so this can come back empty
    // for an item that ItemHasChars accepts. Ordering by field position gives a stable column
    // order.
    db::TQuery& q = Statement(
        qryCharCols_,
        "select TRIM(RF.RDB$FIELD_NAME) FIELDNAME, F.RDB$FIELD_TYPE FIELDTYPE, F.RDB$FIELD_LENGTH FIELDLENGTH, "
        "C.DESCRIPT from ITEMUDF U join ITEMCHAR C on C.CHARNAME = U.UDFNAME join RDB$RELATION_FIELDS RF on "
        "RF.RDB$RELATION_NAME = 'ITEMH' and RF.RDB$FIELD_NAME = U.UDFNAME join RDB$FIELDS F on "
        "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE where U.ITEMCODE = :ITEMCODE and " +
            std::string(kVariableCharCondition) + " order by RF.RDB$FIELD_POSITION");
    q.ParamByName("ITEMCODE").SetAsString(itemCode);
    for (q.Open(); !q.Eof(); q.Next()) {
      TCharStruc column;
      column.FieldName = base::Trim(q.FieldByName("FIELDNAME").AsString());
      // The names go into the set statement as they stand; anything but a plain column name is left out.
      if (!core::IsPlainIdentifier(column.FieldName)) continue;
      // The type name decides where BuildStockCount stores a value: 27 becomes DOUBLE, then letter
      // N and STDCSD_VALUE_N; 35 becomes TIMESTAMP, then letter D and STDCSD_VALUE_D. VARCHAR and
      // OTHER are both stored as text.
      switch (q.FieldByName("FIELDTYPE").AsInteger()) {
        case 37:
          column.FieldType = "VARCHAR";
          break;
        case 35:
          column.FieldType = "TIMESTAMP";
          break;
        case 27:
          column.FieldType = "DOUBLE";
          break;
        default:
          column.FieldType = "OTHER";
      }
      column.FieldLength = q.FieldByName("FIELDLENGTH").AsInteger();
      column.Caption = q.FieldByName("DESCRIPT").AsString();
      charStrucs_.push_back(column);
    }
    q.Close();
  });
}

// Needs at least one column, since an empty list would leave a dangling comma; the caller checks
// this. For columns LOT and BIN it selects SUM(QTY), LOT, BIN and groups by LOT, BIN, giving one
// row per distinct combination at a location. Column names cannot be bound as parameters, so they
// are pasted in; item and location are bound.
std::string TfrmStockCount::CharSetSql(const std::vector<TCharStruc>& columns) {
  std::string list;
  for (const TCharStruc& column : columns) list += (list.empty() ? "" : ", ") + column.FieldName;
  return "SELECT DISTINCT SUM(QTY) QTY, " + list +
         " FROM ITEMH H WHERE ITEMCODE = :THISITEM and ITEMLOC = :THISLOC GROUP BY " + list + " HAVING " +
         NonZeroSumCondition();
}

double TfrmStockCount::AddCharSet(double uninum, double quantity) {
  // The number is drawn first because it is both the key of the new row and the return value,
  // which becomes the parent of the set's AddCharSetDet rows.
  const double id = NextUniqNo();
  InTransaction("An error occurred in AddCharSet.\r\n", [&] {
    db::TQuery& q = Statement(qryAddSet_,
                              "insert into STDETAIL_CHARSET (STDETAIL_UNINUM, STD_CHARSET_IDNO, STD_CHARSET_QTY) "
                              "values (:UNINUM, :IDNO, :QTY)");
    q.ParamByName("UNINUM").SetAsFloat(uninum);
    q.ParamByName("IDNO").SetAsFloat(id);
    q.ParamByName("QTY").SetAsFloat(quantity);
    q.ExecSQL();
  });
  return id;
}

void TfrmStockCount::AddCharSetDet(double parentId, const std::string& columnName, const std::string& typeLetter,
                                   base::TDateTime dateValue, double numberValue, const std::string& textValue) {
  const double id = NextUniqNo();
  InTransaction("An error occurred in AddCharSetDet.\r\n", [&] {
    db::TQuery& q =
        Statement(qryAddSetDet_,
                  "insert into STDETAIL_CHARSET_DET (STDCSD_PARENT_IDNO, STDCSD_IDNO, STDCSD_UDFNAME, STDCSD_TYPE, "
                  "STDCSD_VALUE_S, STDCSD_VALUE_N, STDCSD_VALUE_D) values (:PARENT, :IDNO, :UDFNAME, :STYPE, "
                  ":VALUE_S, :VALUE_N, :VALUE_D)");
    q.ParamByName("PARENT").SetAsFloat(parentId);
    q.ParamByName("IDNO").SetAsFloat(id);
    q.ParamByName("UDFNAME").SetAsString(columnName);
    q.ParamByName("STYPE").SetAsString(typeLetter);
    // The statement is reused for every characteristic, so all three values are cleared before one
    // is set. Otherwise a date row followed by a number row could carry the old date along.
    for (const char* name : {"VALUE_S", "VALUE_N", "VALUE_D"}) q.ParamByName(name).Clear();
    if (typeLetter == "N")
      q.ParamByName("VALUE_N").SetAsFloat(numberValue);
    else if (typeLetter == "D")
      q.ParamByName("VALUE_D").SetAsDateTime(dateValue);
    else
      q.ParamByName("VALUE_S").SetAsString(textValue);
    q.ExecSQL();
  });
}

void TfrmStockCount::UpdateSTDCharNote(double uninum, const std::vector<std::string>& lines) {
  // Replaces the whole CHARDETAILS text with a heading and one line per set, such as "QTY = 12;
  // LOT = A7".
  std::string note = "Characteristic Details :\r";
  for (const std::string& line : lines) note += line + "\r\n";
  InTransaction("An error occurred in UpdateSTDCharNote.\r\n", [&] {
    db::TQuery& q = Statement(qryCharNote_, "update STDETAIL set CHARDETAILS = :NOTE where UNINUM = :UNINUM");
    q.ParamByName("NOTE").SetAsBlob(note);
    q.ParamByName("UNINUM").SetAsFloat(uninum);
    q.ExecSQL();
  });
}

void TfrmStockCount::ShowProgress(int position, int minimum, const std::string& text, int maximum) {
  const int64_t now = ui::Application().TickCount();
  // Repeats of the same text within a second are dropped, so a long run is not slowed by
  // redrawing: updates 200 and 900 ms after the last one are skipped, one after 1000 ms is drawn.
  // A changed text passes at once, and so does the first call after lastProgressTick_ is set to
  // -1.
  if (lastProgressTick_ >= 0 && now - lastProgressTick_ < 1000 && text == lastProgressText_) return;
  lastProgressTick_ = now;
  lastProgressText_ = text;
  progress_->SetMinValue(minimum);
  progress_->SetMaxValue(maximum);
  progress_->SetProgress(position);
  progress_->SetMessage(text);
  progress_->Show();
  // Lets the progress window repaint during the run. User input gets through as well, which is why
  // BuildStockCount disables the page control meanwhile.
  ui::Application().ProcessMessages();
}

// Creates one count from ItemSql and LocationSql, which must be set beforehand: the first runs
// once, the second once per item, and each location it returns becomes a STDETAIL line. A cycleId
// of 0 means the count belongs to no cycle code. Returns the new STNO, or 0 when nothing was
// countable; errors roll back and are raised again.
double TfrmStockCount::BuildStockCount(const std::string& description, double cycleId) {
  core::TDecimalSettingsObj& decimals = core::GetDecimalSettings();
  processedLines_ = 0;
  lastProgressTick_ = -1;
  ShowProgress(0, 0, "Generating Stock Count ...", 100);
  pgcStockCount->SetEnabled(false);
  // Each way out has to call this: no items, failure and normal end. A path that missed it would
  // leave the screen disabled behind the progress window.
  auto finish = [this] {
    progress_->Hide();
    pgcStockCount->SetEnabled(true);
  };
  // True only when this call opened the transaction. Commit and rollback below depend on it, so
  // inside a transaction that is already running the decision stays with whoever started it.
  const bool started = core::DmVyx_IBO().StartTransaction(trnStockCount_);
  double stno = 0, unum = 0;
  std::string itemInHand;
  try {
    qryItems_.Close();
    qryItems_.SQL.SetText(ItemSql);
    qryLocations_.Close();
    qryLocations_.SQL.SetText(LocationSql);
    qryItems_.Open();
    if (qryItems_.Eof()) {
      qryItems_.Close();
      // Nothing has been written at this point; the commit merely ends the transaction before the
      // message box waits for the user.
      if (started) core::DmVyx_IBO().Commit(trnStockCount_);
      finish();
      ui::InformationBox("There were no stock items selected");
      return 0;
    }
    const int itemCount = qryItems_.RecordCount();
    db::TQuery& master = Statement(qryInsMaster_,
                                   "insert into STMASTER (STNO, STDATE, DESCRIPT, STSTATUS, UNUM, "
                                   "STMASTER_STCYCLE_ID) values (:STNO, CURRENT_TIMESTAMP, :DESCRIPT, 'New', "
                                   ":UNUM, :CYCLEID)");
    db::TQuery& detail = Statement(qryInsDetail_,
                                   "insert into STDETAIL (STNUM, ITEMCODE, DESCRIPT, UOM, LOCATION, QTYONHAND, "
                                   "UNINUM, COST, STDETAIL_HASCHARS, STDETAIL_ERROR_CODE, STDETAIL_POSTED) values "
                                   "(:STNUM, :ITEMCODE, :DESCRIPT, :UOM, :LOCATION, :QTYONHAND, :UNINUM, :COST, "
                                   ":HASCHARS, 0, 0)");
    int itemsDone = 0;
    for (; !qryItems_.Eof(); qryItems_.Next()) {
      itemInHand = qryItems_.FieldByName("ITEMCODE").AsString();
      // Closed before the new item is bound; the statement text itself stays the same for all
      // items.
      qryLocations_.Close();
      qryLocations_.ParamByName("THISITEM").SetAsString(itemInHand);
      qryLocations_.Open();
      if (!qryLocations_.Eof()) {
        const std::string itemDescription = qryItems_.FieldByName("DESCRIPT").AsString();
        const std::string uom = qryItems_.FieldByName("UOM").AsString();
        // Taken once per item, so all locations of the item carry the same rounded cost as it
        // stood at generation.
        const double cost = decimals.RoundUnitCost(qryItems_.FieldByName("AVGCOST").AsFloat());
        // Two separate facts: hasChars is stored on the line as STDETAIL_HASCHARS, while withSets
        // says that usable columns were found and sets can be written. An item can have the first
        // without the second.
        const bool hasChars = ItemHasChars(itemInHand);
        bool withSets = false;
        if (hasChars) {
          LoadCharStrucs(itemInHand);
          withSets = !charStrucs_.empty();
          if (withSets) {
            qryCharSets_.Close();
            // The columns differ from item to item, so the statement is rebuilt here; across the
            // item's locations only its parameters change.
            qryCharSets_.SQL.SetText(CharSetSql(charStrucs_));
          }
        }
        for (; !qryLocations_.Eof(); qryLocations_.Next()) {
          // The master row is written with the first line, so items without any location do not
          // leave an empty count behind or use up a count number. The zero in unum marks that no
          // master exists yet.
          if (unum == 0) {
            stno = core::TDBUtils::NextStockCountNo();
            unum = NextUniqNo();
            master.ParamByName("STNO").SetAsFloat(stno);
            master.ParamByName("DESCRIPT").SetAsString(description);
            master.ParamByName("UNUM").SetAsFloat(unum);
            if (cycleId == 0)
              master.ParamByName("CYCLEID").Clear();
            else
              master.ParamByName("CYCLEID").SetAsFloat(cycleId);
            master.ExecSQL();
          }
          const std::string location = qryLocations_.FieldByName("ITEMLOC").AsString();
          const double uninum = NextUniqNo();
          // Links the line to its master by UNUM, the key that the status and posting checks
          // search by.
          detail.ParamByName("STNUM").SetAsFloat(unum);
          detail.ParamByName("ITEMCODE").SetAsString(itemInHand);
          detail.ParamByName("DESCRIPT").SetAsString(itemDescription);
          detail.ParamByName("UOM").SetAsString(uom);
          detail.ParamByName("LOCATION").SetAsString(location);
          // The on-hand quantity is fixed in the line at this moment, so the count compares
          // against the stock as it was when generated.
          detail.ParamByName("QTYONHAND")
              .SetAsFloat(decimals.RoundInvQuantity(qryLocations_.FieldByName("QTY").AsFloat()));
          detail.ParamByName("UNINUM").SetAsFloat(uninum);
          detail.ParamByName("COST").SetAsFloat(cost);
          detail.ParamByName("HASCHARS").SetAsInteger(hasChars ? 1 : 0);
          detail.ExecSQL();
          ++processedLines_;
          if (!withSets) continue;
          std::vector<std::string> lines;
          qryCharSets_.Close();
          qryCharSets_.ParamByName("THISITEM").SetAsString(itemInHand);
          qryCharSets_.ParamByName("THISLOC").SetAsString(location);
          for (qryCharSets_.Open(); !qryCharSets_.Eof(); qryCharSets_.Next()) {
            // Rounded before it is stored, so the set's row and the note line show the same
            // quantity.
            const double quantity = decimals.RoundInvQuantity(qryCharSets_.FieldByName("QTY").AsFloat());
            const double setId = AddCharSet(uninum, quantity);
            std::string line = "QTY = " + base::FloatToStr(quantity);
            for (const TCharStruc& column : charStrucs_) {
              db::TField& field = qryCharSets_.FieldByName(column.FieldName);
              std::string letter = "S", text;
              double number = 0;
              base::TDateTime date;
              // Each characteristic value is kept twice: typed, in its own detail row, and as text
              // in the note. A null number or date leaves the text empty.
              if (column.FieldType == "DOUBLE") {
                letter = "N";
                number = field.AsFloat();
                text = field.IsNull() ? "" : base::FloatToStr(number);
              } else if (column.FieldType == "TIMESTAMP") {
                letter = "D";
                date = field.AsDateTime();
                text = field.IsNull() ? "" : base::ShortDateTimeText(date);
              } else {
                text = field.AsString();
              }
              line += "; " + column.FieldName + " = " + text;
              AddCharSetDet(setId, column.FieldName, letter, date, number, text);
            }
            lines.push_back(line);
          }
          qryCharSets_.Close();
          // When the location has no set with a non-zero quantity, no note is written.
          if (!lines.empty()) UpdateSTDCharNote(uninum, lines);
        }
      }
      qryLocations_.Close();
      // Items without a location count too, so the position reaches itemCount at the end.
      ShowProgress(++itemsDone, 0, "Generating Stock Count ...", itemCount);
    }
    qryItems_.Close();
  } catch (const std::exception& e) {
    // The result sets are closed before the rollback that removes the partly built count. If the
    // transaction belongs to a caller, the exception raised below tells it to undo the work. The
    // message names the item being handled, which is blank if the failure came before the first
    // one.
    for (db::TQuery* q : {&qryItems_, &qryLocations_, &qryCharSets_}) q->Close();
    if (started) core::DmVyx_IBO().Rollback(trnStockCount_);
    processedLines_ = 0;
    finish();
    throw core::EVyxError("An error occurred in BuildStockCount.\r\n\r\nItem: " + itemInHand + "\r\n" + e.what());
  }
  ShowProgress(0, 0, "Stock Count generation is complete.", 100);
  // Commit and finish come before the message boxes, so neither an open transaction nor a disabled
  // screen waits for the user to press OK.
  if (started) core::DmVyx_IBO().Commit(trnStockCount_);
  finish();
  if (stno != 0)
    ui::InformationBox("Generation is complete.\r\n\r\nNew stock count no. " + CountNoText(stno) + " has been created.\r\n\r\n" +
           std::to_string(processedLines_) + " Item/Location combinations were processed.");
  else
    ui::WarningBox(
        "Generation is complete.\r\n\r\nHowever, a new stock count has NOT been created.\r\n\r\nThe parameters you "
        "specified did not result in any countable Item/Location combinations.");
  return stno;
}

// Selects the active items assigned to the cycle code. Inactive items are left out even if still
// assigned, and without InclZeroQty so are items whose on-hand quantity is zero. The code's number
// is written into the text, as BuildStockCount binds no parameter for the item statement.
std::string TfrmStockCount::CycleCodeItemSql(const TNewSCfromCycleCountRec& rec) {
  core::TSelectBuilder b;
  AddCountItemColumns(b);
  b.AddFrom("STCYCLE", "SC");
  b.AddJoin("STCYCLE_ITEM SCI", "SCI.STCYCLE_ITEM_CYCID = SC.STCYCLE_ID", "JOIN");
  b.AddJoin("ITEM I", "I.ITEMCODE = SCI.STCYCLE_ITEM_ITEMCODE", "JOIN");
  b.AddWhere("(SC.STCYCLE_ID = " + core::SqlFloat(rec.CycleId) + ")");
  b.AddWhere("(I.ITEMSTATUS = 'Active')");
  if (!rec.InclZeroQty) b.AddWhere("(" + NonZeroInvQtySql("I.QTYONHAND") + ")");
  b.AddOrderBy("I.ITEMCODE");
  return b.GetSQL();
}

std::string TfrmStockCount::CycleCodeLocationSql(const TNewSCfromCycleCountRec& rec) {
  core::TSelectBuilder b;
  StartLocationSql(b);
  // BuildStockCount binds THISITEM for each item and reads ITEMLOC and QTY from the result, so
  // these names must not change on one side alone. InclZeroQty is passed on so that items and
  // locations follow the same choice.
  b.AddWhere("H.ITEMCODE = :THISITEM");
  AddActiveLocations(b);
  FinishLocationSql(b, rec.InclZeroQty);
  return b.GetSQL();
}

void TfrmStockCount::AfterCountCreated(double stno) {
  // Widens the filters so that the new count is visible. With a range of 1 to 15 March and today
  // 20 March, Thru moves to 20 March; a From of 25 March would move back to 19 March. The dates
  // are set quietly, so the list is loaded once, on the new count.
  if (!chxNew->Checked()) chxNew->SetChecked(true);
  const base::TDateTime today = base::DateOf(core::GetServerDate());
  base::TDateTime from = dtpFrom->Date(), thru = dtpThru->Date();
  if (thru < today) thru = today;
  if (from > today) from = base::IncDay(today, -1);
  SetDatesQuietly(from, thru);
  LoadMasterList(stno);
}

double TfrmStockCount::NewCountFromCycleCode(const TNewSCfromCycleCountRec& rec) {
  // BuildStockCount takes both statements from these members, so they are set first. A result of 0
  // leaves the list and its filters as they were.
  ItemSql = CycleCodeItemSql(rec);
  LocationSql = CycleCodeLocationSql(rec);
  const double stno = BuildStockCount(rec.Description, rec.CycleId);
  if (stno != 0) AfterCountCreated(stno);
  return stno;
}

void TfrmStockCount::miCycleCodeClick() {
  if (OnNewFromCycleCode()) OnNewFromCycleCode()(*this);
}

void TfrmStockCount::NewCountFromCustomList() {
  ui::TOwned<TFrmStkCntSelect> dialog(ui::Create<TFrmStkCntSelect>(this));
  if (dialog->ShowModal() != ui::mrOk) return;
  const std::string description = dialog->GetDescription();
  ItemSql = dialog->GetItemSql();
  LocationSql = dialog->GetLocationSql();
  // Identifies the temporary rows of the dialog's selection. They are cleared after the build and
  // not before it, because the dialog's statements may read them while the count is generated.
  tempSessionNo_ = dialog->TempSessionNo;
  double stno = 0;
  try {
    // A blank description or a missing statement skips the build; stno stays 0 and the list is not
    // reloaded.
    if (!base::Trim(description).empty() && !ItemSql.empty() && !LocationSql.empty())
      stno = BuildStockCount(description, 0);
  } catch (...) {
    // The same cleanup as on the normal path, so a failed build leaves no temporary rows of this
    // session; the error then goes on to the caller.
    if (tempSessionNo_ != 0) core::ClearTempData(tempSessionNo_);
    tempSessionNo_ = 0;
    throw;
  }
  if (tempSessionNo_ != 0) core::ClearTempData(tempSessionNo_);
  tempSessionNo_ = 0;
  if (stno != 0) AfterCountCreated(stno);
}

}  // namespace inventory
