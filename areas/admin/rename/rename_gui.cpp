/*
 * Builds the form that changes an ID and, below the entry fields, lists past changes from a
 * history table with paging, a filter and output. Each way of loading the list goes through
 * LoadHistory, which wraps LoadHistoryOnce with error handling and picks one of four lazily built
 * queries by paging and filter state. RunChangeSequence drives a rename: validate, confirm, open a
 * transaction, rename, commit or roll back, then reset the fields and reload. Initialise must run
 * before the first paint load, and SetHistorySource must supply the SQL parts between the two.
 */
#include "areas/admin/rename/rename_gui.h"

#include <exception>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/rename_filter_popup.h"
#include "core/ui/grid/edit_page_size.h"
#include "core/ui/grid/grid_output.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/vyx_screen_utils.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace admin {

namespace {

void ShowInfo(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK); }

}  // namespace

TfrmRenameGUI::TfrmRenameGUI(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmRenameGUI");
  SetCaption("ID Change");
  SetBounds(0, 0, 720, 560);
  SetPosition(ui::TPosition::poScreenCenter);
  alMain = ui::Create<ui::TActionList>(this);
  alMain->SetName("alMain");
  actOutput = ui::Create<ui::TAction>(this);
  actOutput->SetName("actOutput");
  actOutput->SetCaption("&Output");
  actOutput->SetHint("Output the list (Alt-O)");
  actOutput->SetActionList(alMain);
  actOutput->OnExecute = [this](ui::TComponent*) { actOutputExecute(); };
  actClose = ui::Create<ui::TAction>(this);
  actClose->SetName("actClose");
  actClose->SetCaption("&Close");
  actClose->SetHint("Close this screen (Alt-C)");
  actClose->SetActionList(alMain);
  actClose->OnExecute = [this](ui::TComponent*) { actCloseExecute(); };

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 96);
  lblOldId = coreui::MakeLabel(this, pnlTop, "lblOldId", "Old ID:", 12, 16, 150);
  edtOldId = ui::Create<ui::TButtonEdit>(this);
  edtOldId->SetName("edtOldId");
  edtOldId->SetParent(pnlTop);
  edtOldId->SetBounds(170, 12, 300, 21);
  lblNewId = coreui::MakeLabel(this, pnlTop, "lblNewId", "New ID:", 12, 44, 150);
  edtNewId = ui::Create<ui::TEdit>(this);
  edtNewId->SetName("edtNewId");
  edtNewId->SetParent(pnlTop);
  edtNewId->SetBounds(170, 40, 300, 21);
  btnChange = coreui::MakeButton(this, pnlTop, "btnChange", "Change", "", 484, 38);
  btnChange->OnClick = [this](ui::TComponent*) { btnChangeClick(); };
  chkTradingName = ui::Create<ui::TCheckBox>(this);
  chkTradingName->SetName("chkTradingName");
  chkTradingName->SetParent(pnlTop);
  chkTradingName->SetCaption("Set Trading Name same as New Customer Name");
  chkTradingName->SetBounds(170, 68, 340, 20);
  chkTradingName->SetVisible(false);

  pnlHistory = coreui::MakePanel(this, this, "pnlHistory", ui::TAlign::alClient, 0);
  tbHistory = ui::Create<ui::TToolBar>(this);
  tbHistory->SetName("tbHistory");
  tbHistory->SetParent(pnlHistory);
  tbHistory->SetAlign(ui::TAlign::alTop);
  tbHistory->ShowCaptions = true;
  tbHistory->ButtonWidth = 64;
  tbHistory->AddButton("&Output", {}, "tbOutput")->SetAction(actOutput);
  pnlBottom = coreui::MakePanel(this, pnlHistory, "pnlBottom", ui::TAlign::alBottom, 40);
  pnlPagination = coreui::MakePanel(this, pnlBottom, "pnlPagination", ui::TAlign::alLeft, 210);
  btnPrev = coreui::MakeButton(this, pnlPagination, "btnPrev", "&Prev", "", 4, 8, 50);
  btnPrev->OnClick = [this](ui::TComponent*) { btnPrevClick(); };
  lblPage = coreui::MakeLabel(this, pnlPagination, "lblPage", "Page #", 60, 12, 90);
  btnNext = coreui::MakeButton(this, pnlPagination, "btnNext", "&Next", "", 154, 8, 50);
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };
  popPagination = ui::Create<ui::TPopupMenu>(this);
  popPagination->SetName("popPagination");
  miPaginate = popPagination->Items()->AddItem(
      "Paginate", [this](ui::TComponent*) { miPaginateClick(); }, "miPaginate", this);
  miPaginate->SetChecked(true);
  miEditPageSize = popPagination->Items()->AddItem(
      "&Edit Page Size", [this](ui::TComponent*) { miEditPageSizeClick(); }, "miEditPageSize", this);
  pnlPagination->SetPopupMenu(popPagination);
  lblFilter = coreui::MakeLabel(this, pnlBottom, "lblFilter", "No Filter", 216, 12, 180);
  btnSetFilter = coreui::MakeButton(this, pnlBottom, "btnSetFilter", "Set Filter", "", 400, 8, 76);
  btnSetFilter->OnClick = [this](ui::TComponent*) { btnSetFilterClick(); };
  btnClearFilter = coreui::MakeButton(this, pnlBottom, "btnClearFilter", "Clear Filter", "", 480, 8, 76);
  btnClearFilter->OnClick = [this](ui::TComponent*) { btnClearFilterClick(); };
  lblRecordCount = coreui::MakeLabel(this, pnlBottom, "lblRecordCount", "0 records", 562, 12, 70);
  btnClose = coreui::MakeButton(this, pnlBottom, "btnClose", "&Close", "", 636, 8, 70);
  btnClose->SetAction(actClose);

  grdHistory = ui::Create<ui::TDBGrid>(this);
  grdHistory->SetName("grdHistory");
  grdHistory->SetParent(pnlHistory);
  grdHistory->SetAlign(ui::TAlign::alClient);
  grdHistory->ReadOnly = true;
  // Rows are found again after a reload by this key, so the REC_ID column stays in the grid
  // although it is hidden.
  grdHistory->KeyFieldName = "REC_ID";
  grdHistory->AddBand("ID Change History");
  colRecId = grdHistory->CreateColumn("REC_ID", "REC_ID");
  colRecId->SetVisible(false);
  colOldId = grdHistory->CreateColumn("OLD_ID", "Old ID");
  colNewId = grdHistory->CreateColumn("NEW_ID", "New ID");
  colUser = grdHistory->CreateColumn("FIRSTLASTNAME", "User");
  colTime = grdHistory->CreateColumn("TRXN_TIME", "Time");
  for (ui::TGridColumn* c : {colOldId, colNewId, colUser, colTime}) c->SetWidth(160);
  colTime->Kind = ui::TColumnKind::ckDate;
  grdHistory->SetDataSource(&dsHistory);

  progress_ = ui::Create<coreui::TfrmProgressBar>(this);
  // The first load waits for the first paint after Initialise. LoadHistoryOnce sets loadedOnce_
  // before it pumps messages, so paints that arrive during the load do not start a second one.
  OnPaint = [this](ui::TComponent*) {
    if (initialised_ && !loadedOnce_) LoadHistory({});
  };
}

// The data source is detached first, so the grid no longer follows a dataset while the queries
// close. Slots in queries_ that were never needed are still null.
TfrmRenameGUI::~TfrmRenameGUI() {
  dsHistory.SetDataSet(nullptr);
  for (auto& paged : queries_)
    for (auto& q : paged)
      if (q) q->Close();
}

// Puts the form in its starting state. It empties the SQL line lists, so a SetHistorySource call
// made earlier would be lost.
void TfrmRenameGUI::Initialise() {
  Title = "ID Change";
  MaxIdLength = 50;
  UpperCaseIds = false;
  filterActive_ = false;
  recordCount_ = 0;
  HistoryColumnLines.clear();
  HistoryWhereLines.clear();
  HistoryOrderLines.clear();
  pageSize_ = 20000;
  pageNumber_ = 1;
  paginate_ = true;
  SetupScreen();
  // The length and case limits are copied into the edit here, so changing MaxIdLength or
  // UpperCaseIds afterwards does not alter the edit. The filter popup and RunChangeSequence read
  // the members afresh.
  edtNewId->SetMaxLength(MaxIdLength);
  edtNewId->SetCharCase(UpperCaseIds ? ui::TEditCharCase::ecUpperCase : ui::TEditCharCase::ecNormal);
  initialised_ = true;
}

void TfrmRenameGUI::SetupScreen() {
  grdHistory->SetColor(core::TVyxUtils::ReadOnlyColor);
  coreui::TVyxUtils::ApplyGridColours(*grdHistory);
  coreui::ApplyReadOnlyEditLook(*this);
  SetActiveControl(grdHistory);
  UpdateStatusLabels();
  UpdatePagination();
}

// Fills the three SQL fragments that HistorySql joins. The names go into the text unquoted and
// unescaped, so they must be plain identifiers from code, not user input. Call it before the first
// load, because HistoryQuery keeps each SQL text once built.
void TfrmRenameGUI::SetHistorySource(const std::string& table, const std::string& recId, const std::string& oldId,
                                     const std::string& newId, const std::string& time,
                                     const std::string& userColumn, const std::string& oldFilter,
                                     const std::string& newFilter) {
  // The aliases must match the field names of the grid columns. The left join keeps history rows
  // whose user has no UNAMES entry; their name is then null.
  HistoryColumnLines = {"  H." + recId + " REC_ID, H." + oldId + " OLD_ID, H." + newId + " NEW_ID, H." + time +
                            " TRXN_TIME,",
                        "  U.LASTNAME || ', ' || U.FIRSTNAME FIRSTLASTNAME",
                        "from " + table + " H",
                        "  left join UNAMES U on U.UNAM_UNIQNO = H." + userColumn};
  // The caret is the escape character, so a pattern that should match a literal percent sign or
  // underscore must write it as ^% or ^_. Both conditions share one parameter name, so a row
  // matches on either its old or its new ID.
  HistoryWhereLines = {"where", "  (H." + oldFilter + " like :SEARCH_VALUE escape '^')",
                       "  or (H." + newFilter + " like :SEARCH_VALUE escape '^')"};
  // Sorts by position: column 4 of the select list is TRXN_TIME, so the newest change comes first.
  // Adding or moving a column before it would change the sort.
  HistoryOrderLines = {"order by", "  4 DESC"};
}

std::string TfrmRenameGUI::HistorySql(bool paged, bool filtered) const {
  std::string sql = "select   \r\n";
  // The row limits must stand directly after "select", ahead of the column list.
  if (paged) sql += "  first :FIRST skip :SKIP \r\n";
  auto add = [&sql](const std::vector<std::string>& lines) {
    for (const std::string& line : lines) sql += line + "\r\n";
  };
  add(HistoryColumnLines);
  if (filtered) add(HistoryWhereLines);
  add(HistoryOrderLines);
  return sql;
}

// Returns the query for one combination of paging and filter, creating and preparing it on first
// use. For example, paged with no filter is queries_[1][0], named qryHistoryPaged. The form keeps
// ownership, so the reference stays valid as long as the slot does.
db::TQuery& TfrmRenameGUI::HistoryQuery(bool paged, bool filtered) {
  std::unique_ptr<db::TQuery>& q = queries_[paged ? 1 : 0][filtered ? 1 : 0];
  if (!q) {
    q = std::make_unique<db::TQuery>(std::string("qryHistory") + (paged ? "Paged" : "All") +
                                     (filtered ? "Filtered" : ""));
    q->SetDatabase(core::TDMVyx::GetJobDatabase());
    q->SQL.SetText(HistorySql(paged, filtered));
    q->Prepare();
    q->AfterScroll = [this](db::TDataSet&) {
      // Scrolling caused by opening and positioning is ignored, since recordCount_ and morePages_
      // do not yet describe the new rows; LoadHistoryOnce updates the paging controls itself at
      // the end.
      if (!loading_) UpdatePagination();
    };
  }
  return *q;
}

// Gives the key of the selected row, or a null Variant when nothing is open or the list is empty.
// Callers take it before reloading, because the reload closes current_.
base::Variant TfrmRenameGUI::CurrentRecId() const {
  if (!current_ || !current_->Active() || current_->IsEmpty()) return {};
  return current_->FieldByName("REC_ID").Value();
}

// Reloads the list and tries to select the row with keepRecId; a null value selects the first row.
// A standard exception is reported here and does not reach the caller.
void TfrmRenameGUI::LoadHistory(const base::Variant& keepRecId) {
  try {
    LoadHistoryOnce(keepRecId);
  } catch (const std::exception& e) {
    // LoadHistoryOnce may have stopped at any step, so the loading flag, progress window, counts
    // and enabled state are all put back before the message appears.
    loading_ = false;
    progress_->Hide();
    if (current_) current_->Close();
    recordCount_ = 0;
    morePages_ = false;
    SetInputEnabled(true);
    UpdateStatusLabels();
    UpdatePagination();
    core::ShowErrorBox("Error while loading " + Title + " history records:\r\r" + e.what());
    // One reset follows a failed load; when its reload fails as well the grid stays empty.
    if (recovering_) return;
    // ResetInput calls LoadHistory again, this time unfiltered. The flag lets that inner call
    // report its own failure and return, which ends the recursion after one retry.
    recovering_ = true;
    try {
      ResetInput();
    } catch (...) {
      recovering_ = false;
      throw;
    }
    recovering_ = false;
  }
}

// Performs one load and lets exceptions pass to LoadHistory, which undoes the partial state.
void TfrmRenameGUI::LoadHistoryOnce(const base::Variant& keepRecId) {
  loadedOnce_ = true;
  loading_ = true;
  progress_->Reset();
  progress_->Show();
  SetInputEnabled(false);
  ShowProgress(0, 0, "Loading " + Title + " history ...", 100);
  if (current_) {
    // The old query may be a different one from the query opened next, so it is closed before
    // current_ is replaced. Controls are disabled meanwhile to keep the grid from redrawing.
    current_->DisableControls();
    current_->Close();
    current_->EnableControls();
  }
  db::TQuery& q = HistoryQuery(paginate_, filterActive_);
  current_ = &q;
  dsHistory.SetDataSet(&q);
  if (paginate_) {
    q.ParamByName("FIRST").SetAsInteger(pageSize_);
    // Pages count from 1 while SKIP counts rows to pass over: page 3 with a size of 20000 skips
    // 40000 rows and starts at row 40001.
    q.ParamByName("SKIP").SetAsInteger((pageNumber_ - 1) * pageSize_);
  }
  if (filterActive_) q.ParamByName("SEARCH_VALUE").SetAsString(filterPattern_);
  q.Open();
  recordCount_ = q.RecordCount();
  // A full page is taken to mean that more may follow: with a size of 20000, 20000 rows give true
  // and 19999 give false. Without paging it is false.
  morePages_ = paginate_ && recordCount_ >= pageSize_;
  q.First();
  // The kept row may be filtered out or lie on another page; the cursor then goes back to the
  // first row.
  if (!keepRecId.IsNull() && !q.Locate("REC_ID", keepRecId)) q.First();
  ShowProgress(recordCount_, 0, "Loading of " + Title + " history is complete.", recordCount_);
  loading_ = false;
  SetInputEnabled(true);
  progress_->Hide();
  // Focus is set after input is enabled again, since a control inside a disabled panel cannot take
  // it.
  coreui::TVyxUtils::FocusControl(grdHistory);
  UpdateStatusLabels();
  UpdatePagination();
}

// Updates the progress window at most once a second for the same message, while a new message is
// shown at once. If a text was drawn at tick 5000, a repeat at 5400 is dropped and one at 6000 is
// drawn.
void TfrmRenameGUI::ShowProgress(int position, int minimum, const std::string& message, int maximum) {
  const int64_t now = ui::Application().TickCount();
  if (progressShown_ && now - lastProgressTick_ < 1000 && progress_->GetMessage() == message) return;
  progress_->SetMinValue(minimum);
  progress_->SetMaxValue(maximum);
  progress_->SetProgress(position);
  progress_->SetMessage(message);
  // Handles waiting events so the window repaints during long work. Handlers can therefore run in
  // the middle of a load, which is why callers disable input first.
  ui::Application().ProcessMessages();
  lastProgressTick_ = now;
  progressShown_ = true;
}

// This is a plain switch, not a counter: one call with true enables input even after several with
// false. The actions are refreshed last because Output depends on the panel state set here.
void TfrmRenameGUI::SetInputEnabled(bool enabled) {
  pnlTop->SetEnabled(enabled);
  pnlHistory->SetEnabled(enabled);
  UpdateActions();
}

void TfrmRenameGUI::UpdateActions() { actOutput->SetEnabled(pnlHistory->Enabled() && recordCount_ > 0); }

void TfrmRenameGUI::UpdateStatusLabels() {
  btnClearFilter->SetEnabled(filterActive_);
  lblRecordCount->SetCaption(std::to_string(recordCount_) + " records");
  if (filterActive_)
    lblFilter->SetCaption("Filter: " + filterDescription_ + " " + (filterMode_ == 1 ? "contains" : "starts with") +
                          " \"" + filterValue_ + "\"");
  else
    lblFilter->SetCaption("No Filter");
  UpdateActions();
}

void TfrmRenameGUI::UpdatePagination() {
  // The buttons are hidden when everything fits on page 1, and the label then reads "All Records".
  // On a later page they stay visible even with no further rows, so the user can go back.
  const bool navigation = paginate_ && !(pageNumber_ == 1 && !morePages_);
  btnPrev->SetVisible(navigation);
  btnNext->SetVisible(navigation);
  btnNext->SetEnabled(morePages_);
  btnPrev->SetEnabled(pageNumber_ > 1);
  lblPage->SetCaption(navigation ? "Page " + std::to_string(pageNumber_) : "All Records");
  pnlPagination->SetHint(paginate_ ? "Pagination: On\r\nPage Size: " + std::to_string(pageSize_) + "\r\n" +
                                         "-----------------------" + "\r\n" + "(right click to modify)"
                                   : "Pagination: Off\r\n-----------------------\r\n(right click to modify)");
  miPaginate->SetChecked(paginate_);
}

void TfrmRenameGUI::btnNextClick() {
  // There is no upper check here; UpdatePagination keeps the button disabled unless morePages_ is
  // true.
  ++pageNumber_;
  LoadHistory({});
}

void TfrmRenameGUI::btnPrevClick() {
  if (pageNumber_ > 1) --pageNumber_;
  LoadHistory({});
}

void TfrmRenameGUI::miPaginateClick() {
  const base::Variant keep = CurrentRecId();
  paginate_ = !paginate_;
  miPaginate->SetChecked(paginate_);
  // The kept row is looked for on page 1 only when paging is switched on; with paging off the
  // whole list is searched.
  pageNumber_ = 1;
  LoadHistory(keep);
}

void TfrmRenameGUI::miEditPageSizeClick() {
  const int size = coreui::TfrmEditPageSize::AskPageSize(pageSize_);
  // An unchanged size skips the reload and leaves the current page as it is.
  if (size == pageSize_) return;
  const base::Variant keep = CurrentRecId();
  // Page numbers mean different rows under a new size: page 3 starts at row 40001 with 20000 per
  // page but at row 1001 with 500, so paging restarts.
  pageNumber_ = 1;
  pageSize_ = size;
  LoadHistory(keep);
}

void TfrmRenameGUI::btnSetFilterClick() {
  const base::Variant keep = CurrentRecId();
  SetInputEnabled(false);
  coreui::TRenameFilterPopupRec rec;
  try {
    // The popup opens with the active filter, or with mode 0 and an empty value when there is
    // none.
    rec = coreui::TfrmRenameFilterPopup::Execute(colOldId->Caption() + " or " + colNewId->Caption(),
                                                 filterActive_ ? filterMode_ : 0,
                                                 filterActive_ ? filterValue_ : std::string(), "Set History Filter",
                                                 MaxIdLength);
  } catch (...) {
    // An exception would otherwise leave both panels disabled, so input is restored before it is
    // passed on.
    SetInputEnabled(true);
    throw;
  }
  SetInputEnabled(true);
  if (rec.Confirmed) {
    filterActive_ = true;
    filterDescription_ = rec.FieldDescription;
    filterMode_ = rec.MatchMode;
    filterValue_ = rec.SearchValue;
    // The pattern is what the query receives; filterValue_ and filterMode_ serve the label and the
    // next opening of the popup.
    filterPattern_ = rec.LikePattern;
    UpdateStatusLabels();
    pageNumber_ = 1;
    LoadHistory(keep);
  }
  coreui::TVyxUtils::FocusControl(grdHistory);
}

void TfrmRenameGUI::btnClearFilterClick() {
  const base::Variant keep = CurrentRecId();
  // The old filter texts may stay, because they are read only while filterActive_ is true.
  filterActive_ = false;
  UpdateStatusLabels();
  pageNumber_ = 1;
  LoadHistory(keep);
  coreui::TVyxUtils::FocusControl(grdHistory);
}

void TfrmRenameGUI::actOutputExecute() {
  SetInputEnabled(false);
  base::TStringList leftOut;
  // REC_ID is the hidden key column, so it is named as one to omit from the output.
  leftOut.Add("REC_ID");
  try {
    coreui::TFrmGridOutput::Execute(grdHistory, grdHistory->Bands(0).Caption, &leftOut);
  } catch (...) {
    SetInputEnabled(true);
    throw;
  }
  SetInputEnabled(true);
}

// Clears both ID fields and the filter, then reloads. It runs after a rename attempt and as the
// recovery step of a failed load.
void TfrmRenameGUI::ResetInput() {
  edtOldId->SetText("");
  edtNewId->SetText("");
  filterActive_ = false;
  UpdateStatusLabels();
  LoadHistory({});
}

// Runs the whole ID change. Stops before Rename through a failed check, a refusal or
// PrepareTransaction returning false keep the typed IDs so the user can correct them; once Rename
// has been tried, the fields are cleared whether or not it worked.
void TfrmRenameGUI::RunChangeSequence() {
  // The new ID is trimmed, has its quotes replaced and is upper-cased if required before
  // validation, so the checks and Rename see the same text. The old ID is passed on exactly as
  // entered.
  std::string newId = core::TVyxUtils::ReplaceQuotesWithBackquote(base::Trim(edtNewId->Text()));
  if (UpperCaseIds) newId = base::UpperCase(newId);
  const std::string oldId = edtOldId->Text();
  SetInputEnabled(false);
  std::string problem;
  try {
    // An empty result means the IDs are acceptable; other text is shown as the reason for refusal.
    problem = ValidateRename(oldId, newId);
  } catch (const std::exception& e) {
    core::ShowErrorBox(std::string("Error in ValidateRename:\r\r") + e.what());
    SetInputEnabled(true);
    return;
  }
  if (!problem.empty()) {
    core::ShowErrorBox(problem);
    SetInputEnabled(true);
    return;
  }
  try {
    // The confirmation comes before the transaction begins, so no transaction is held open while
    // the user decides.
    if (!ConfirmWhereUsed(oldId)) {
      SetInputEnabled(true);
      return;
    }
  } catch (const std::exception& e) {
    core::ShowErrorBox(WhereUsedErrorPrefix() + e.what());
    SetInputEnabled(true);
    return;
  }
  try {
    core::BeginQueryTransaction();
    if (!PrepareTransaction()) {
      core::RollbackQueryTransaction();
      SetInputEnabled(true);
      return;
    }
    bool done = false;
    try {
      done = Rename(oldId, newId);
      // False from Rename means nothing is to be kept: the transaction is rolled back and no
      // message is shown here.
      if (done) {
        progress_->Reset();
        progress_->Show();
        ShowProgress(0, 0, "Committing changes ...", 100);
        core::CommitQueryTransaction();
        progress_->Hide();
        ShowInfo(CompletionMessage());
      } else {
        core::RollbackQueryTransaction();
        progress_->Hide();
      }
    } catch (const std::exception& e) {
      // Covers an exception from Rename or from the commit, so a partly done change is rolled back
      // before the error box waits for the user.
      core::RollbackQueryTransaction();
      progress_->Hide();
      core::ShowErrorBox(std::string("Error in Rename:\r\r") + e.what());
    }
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
  }
  // Reloading after the transaction has ended makes the list reflect its outcome.
  ResetInput();
  SetInputEnabled(true);
}

}  // namespace admin
