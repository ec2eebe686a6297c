/*
 * Runs a lookup's searches a page at a time, shows the rows in a grid and hands out the fields of
 * the chosen one. Searches pass through RunSearch, which answers from the loaded rows where it can
 * and otherwise calls RequeryList. The object criteria_ holds the search being asked for and
 * lastRun_ the one last answered. The total behind a full page is counted later, from the
 * application's queue, or as soon as paging needs it. InitForm creates the criteria and the
 * binding that most methods rely on, and DoneForm drops the criteria again.
 */
#include "core/ui/lookups/popdrp_sql_lookup.h"

#include <algorithm>
#include <utility>

#include "core/ui/lookups/popdrp_intfc.h"
#include "platform/base/strings.h"
#include "platform/db/db_error.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/application.h"

namespace coreui {

TFrmPopDrpSQLLookup::TFrmPopDrpSQLLookup(ui::TComponent* owner) : TFrmPopOrDrop(owner) {
  SetCaption("Lookup");
  // The form sees keys before the focused control does, so the paging keys work wherever the focus
  // is.
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { FormKeyDown(key, shift); };
  OnActivate = [this](ui::TComponent*) { FormActivate(); };
  OnHide = [this](ui::TComponent*) { FormHide(); };

  pnlTop = new ui::TPanel(this);
  pnlTop->SetName("pnlTop");
  pnlTop->SetParent(this);
  pnlTop->SetBounds(0, 0, Width(), 25);
  pnlTop->SetAlign(ui::TAlign::alTop);
  // The paging strip stays hidden until UpdatePagingControls finds more than one page or a count
  // still to come.
  pnlTop->Hide();
  lblChunk = new ui::TLabel(this);
  lblChunk->SetName("lblChunk");
  lblChunk->SetParent(pnlTop);
  lblChunk->SetAlign(ui::TAlign::alRight);
  lblChunk->SetCaption("0 to 0 of 0");
  Panel1 = new ui::TPanel(this);
  Panel1->SetName("Panel1");
  Panel1->SetParent(pnlTop);
  Panel1->SetBounds(0, 0, 52, 25);
  Panel1->BevelOuter = ui::TBevelCut::bvNone;
  Panel1->SetAlign(ui::TAlign::alLeft);
  btnPrev = new ui::TSpeedButton(this);
  btnPrev->SetName("btnPrev");
  btnPrev->SetParent(Panel1);
  btnPrev->SetBounds(2, 1, 23, 23);
  btnPrev->SetHint("Previous (Ctrl+PgUp)");
  btnNext = new ui::TSpeedButton(this);
  btnNext->SetName("btnNext");
  btnNext->SetParent(Panel1);
  btnNext->SetBounds(27, 1, 23, 23);
  btnNext->SetHint("Next (Ctrl+PgDn)");
  btnPrev->Glyph = ui::StockGlyph(ui::TStockGlyph::Prior);
  btnNext->Glyph = ui::StockGlyph(ui::TStockGlyph::Next);
  for (ui::TSpeedButton* b : {btnPrev, btnNext}) b->ShowHint = true;
  btnPrev->OnClick = [this](ui::TComponent*) { btnPrevClick(); };
  btnNext->OnClick = [this](ui::TComponent*) { btnNextClick(); };

  pnlBotLeft = new ui::TPanel(this);
  pnlBotLeft->SetName("pnlBotLeft");
  pnlBotLeft->SetParent(pnlBott);
  pnlBotLeft->BevelOuter = ui::TBevelCut::bvNone;
  pnlBotLeft->SetAlign(ui::TAlign::alClient);
  edtSearch = new ui::TButtonEdit(this);
  edtSearch->SetName("edtSearch");
  edtSearch->SetParent(pnlBotLeft);
  edtSearch->SetBounds(6, 6, 200, 21);
  edtSearch->Buttons(0) = ui::GlyphButton(ui::TStockGlyph::Search, "Search");
  // The button's index matters: edtSearchButtonClick takes 1 for Clear and 0 for a plain search.
  edtSearch->AddButton(ui::GlyphButton(ui::TStockGlyph::Clear, "Clear"));
  edtSearch->OnButtonClick = [this](ui::TComponent*, int index) { edtSearchButtonClick(index); };
  edtSearch->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { edtSearchKeyDown(key, shift); };

  grdList = new ui::TDBGrid(this);
  grdList->SetName("grdList");
  grdList->SetParent(this);
  grdList->SetAlign(ui::TAlign::alClient);
  grdList->ReadOnly = true;
  grdList->IncSearch = true;
  grdList->AutoWidth = true;
  grdList->SetDataSource(&dsList);
  grdList->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { grdListKeyDown(key, shift); };
  grdList->OnDblClick = [this](ui::TComponent*) { grdListDblClick(); };
  grdList->OnCustomDrawCell = [this](ui::TDBGrid& grid, ui::TCellDrawInfo& info) {
    auto it = customDraw_.find(info.Column);
    if (it != customDraw_.end()) it->second(grid, info);
  };

  dsList.SetDataSet(&qryList);
  // Both queries report here, so OnSql also hears the counts and key checks, not just the list
  // searches.
  qryList.BeforeOpen = [this](db::TDataSet& dataSet) { qryBeforeOpen(dataSet); };
  qryUtil.BeforeOpen = [this](db::TDataSet& dataSet) { qryBeforeOpen(dataSet); };
  qryList.AfterClose = [this](db::TDataSet&) { qryListAfterClose(); };
}

// The grid is a child control, freed after the data source it shows: it lets go first.
TFrmPopDrpSQLLookup::~TFrmPopDrpSQLLookup() {
  // The handler calls into the grid, so a close of the query from here on must not reach it.
  qryList.AfterClose = nullptr;
  grdList->SetDataSource(nullptr);
}

void TFrmPopDrpSQLLookup::InitForm() {
  TFrmPopOrDrop::InitForm();
  SetUpDatabase();
  AutoColumnWidth = true;
  deactivationPending_ = false;
  // The form owns this binding, and SetBinding relies on that to tell that it may free it when
  // another takes its place.
  binding_ = new TInternalPopDrpIntfc(this);
  binding_->SetLookup(this);
  lastRun_ = CreateCriteria();
  CopyFlagsTo(*lastRun_);
  criteria_ = CreateCriteria();
  CopyFlagsTo(*criteria_);
  PageSize = criteria_->PageSize;
  // The setters write into binding_ and criteria_, so they come after both have been created. The
  // controls are filled last, because SetSearchText follows the case rule just set.
  SetDropButton(0);
  SetDelayedTypeAhead(true);
  SetDropDownOnNoMatch(false);
  SetCaseSensitive(false);
  CopyCriteriaToControls();
}

void TFrmPopDrpSQLLookup::DoneForm() {
  // Closing the list may still write into lastRun_, to drop a pending count, so it comes before
  // the criteria are reset.
  CloseList();
  criteria_.reset();
  lastRun_.reset();
  TFrmPopOrDrop::DoneForm();
}

void TFrmPopDrpSQLLookup::BeforePopup() {
  TFrmPopOrDrop::BeforePopup();
  // A modal lookup searches here, just before it is shown; the drop-down methods search by
  // themselves before they call DropDown.
  RunSearch();
}

// The binding writes the key first; a write that fails turns the outcome into a cancel for everyone told.
void TFrmPopDrpSQLLookup::DoCloseCallback(uint8_t result) {
  if (binding_ && binding_->CloseHandler) {
    try {
      // Called from a copy, because the handler may unbind its target and so clear CloseHandler
      // while it runs.
      TPopDrpCloseEvent handler = binding_->CloseHandler;
      handler(*this, result);
    } catch (const base::Exception&) {
      result = prCancelled;
      result_ = prCancelled;
    }
  }
  // Any value other than accepted or cancelled reaches the OnClose callback as prNone.
  const uint8_t outcome = result == prAccepted || result == prCancelled ? result : prNone;
  if (binding_ && binding_->OnClose) {
    TPopDrpCloseEvent onClose = binding_->OnClose;
    onClose(*this, outcome);
  }
  grdList->EndIncSearch();
  TFrmPopOrDrop::DoCloseCallback(result);
}

// While the modal window is up only its modal result reports the outcome.
ui::TModalResult TFrmPopDrpSQLLookup::Popup() {
  // The callback is taken away for the modal run and put back on both ways out; without the catch
  // an exception would lose it for good.
  TPopDrpCloseEvent onClose = binding_ ? std::exchange(binding_->OnClose, nullptr) : nullptr;
  auto restore = [&] {
    if (binding_) binding_->OnClose = std::move(onClose);
  };
  ui::TModalResult result;
  try {
    result = TFrmPopOrDrop::Popup();
  } catch (...) {
    restore();
    throw;
  }
  restore();
  return result;
}

std::string TFrmPopDrpSQLLookup::KeyFieldName() const {
  std::string name;
  criteria_->GetKeyFieldName(name);
  return name;
}

void TFrmPopDrpSQLLookup::GetKeyValue(std::string& text) { GetFieldText(KeyFieldName(), text); }

// Mode, page and key text are not touched: callers set those first. RunSearch starts with this
// step, so the box's text goes into the criteria of a key search too.
void TFrmPopDrpSQLLookup::CopyControlsToCriteria() {
  criteria_->PageSize = PageSize;
  criteria_->ContainsText = base::Trim(edtSearch->Text());
  CopyFlagsTo(*criteria_);
}

void TFrmPopDrpSQLLookup::CopyCriteriaToControls() {
  PageSize = criteria_->PageSize;
  SetSearchText(criteria_->ContainsText);
}

void TFrmPopDrpSQLLookup::ResetCriteria() { criteria_->ResetSearch(); }

// Code, not typing, fills the box: it follows the box's case rule itself.
void TFrmPopDrpSQLLookup::SetSearchText(const std::string& text) { edtSearch->SetText(criteria_->NormaliseCase(text)); }

bool TFrmPopDrpSQLLookup::LocateSearchText() {
  if (!qryList.Active()) return false;
  return qryList.Locate(KeyFieldName(), criteria_->GetContainsText(), AdjustLocateOptions(db::loPartialKey));
}

// Even a contains search is looked up by the start of the key here. A text that occurs only inside
// the keys is not found, and RunSearch then goes to the database.
bool TFrmPopDrpSQLLookup::LocateSearch() {
  if (criteria_->Mode == TLookupCriteria::smContains) return LocateSearchText();
  if (!qryList.Active()) return false;
  return qryList.Locate(KeyFieldName(), criteria_->GetKeyText(), AdjustLocateOptions(db::loPartialKey));
}

// Decides whether the loaded rows can answer. The result is a row count, 1 when a row was merely
// located among the loaded ones, or 0 for no match, so callers should test for more than 0.
int TFrmPopDrpSQLLookup::RunSearch() {
  CopyControlsToCriteria();
  if (HasRows()) {
    const bool samePage = criteria_->Page == lastRun_->Page;
    int compared = criteria_->CompareTo(*lastRun_);
    // The rows shown belong to a wider search when the last one was answered from them.
    if (compared == 0 && answeredFromRows_) compared = 1;
    // Say the rows were loaded for "A" and "AB" was then found among them. Asking for "AB" again
    // compares as 0 but is handled as 1, so its row is located again instead of all the "A" rows
    // counting as matches.
    switch (compared) {
      case 0:
        if (samePage) return RowCount();
        break;
      case 1:
        if (samePage && LocateSearch()) {
          // Recording the text makes the next search compare with the one just answered, although
          // the rows still come from the earlier query.
          lastRun_->KeyText = criteria_->KeyText;
          lastRun_->ContainsText = criteria_->ContainsText;
          answeredFromRows_ = true;
          return 1;
        }
        criteria_->Page = 1;
        break;
      default: criteria_->Page = 1; break;
    }
  }
  return RequeryList();
}

// Runs the query for the page in criteria_ and settles the total, then rebuilds the grid and
// records the search in lastRun_. If opening fails, lastRun_ keeps the earlier search.
int TFrmPopDrpSQLLookup::RequeryList() {
  qryList.DisableControls();
  // The destructor enables the controls again even when the query throws; otherwise the grid would
  // stay frozen.
  struct TReenable {
    db::TDataSet& dataSet;
    ~TReenable() { dataSet.EnableControls(); }
  } reenable{qryList};
  // The -1 of a closed list differs from any row count, so page 1 is then counted afresh.
  const int oldCount = qryList.Active() ? RowCount() : -1;
  // The query is closed directly, because CloseList would drop the pending count before the choice
  // below is made.
  qryList.Close();
  TLookupCriteria& c = *criteria_;
  // Paging on within the search shown needs its total; any other search counts afresh.
  if (CountPending()) {
    if (lastRun_->CompareTo(c) == 0 && !answeredFromRows_)
      ResolveCount();
    else
      DropPendingCount();
  }
  c.PageSize = PageSize;
  std::string sql;
  c.BuildSql(sql);
  qryList.SQL = sql;
  qryList.Open();
  qryList.First();
  const int count = qryList.RecordCount();
  // A full page may have more after it and needs a count query. A short page is the last one, and
  // its total follows: 12 rows on page 3 with a page size of 50 give 2 * 50 + 12 = 112.
  const bool fullPage = count == PageSize;
  const bool recount = c.Mode == TLookupCriteria::smBeginsWith || (c.Page == 1 && count != oldCount) ||
                       lastRun_->CompareTo(c) != 0 || lastRun_->RecordCount < 0;
  if (recount && fullPage)
    DeferCount();
  else if (recount)
    c.RecordCount = (c.Page - 1) * PageSize + count;
  else
    c.RecordCount = lastRun_->RecordCount;  // paging within one search: the total stands
  UpdatePagingControls();
  BuildGridColumns();
  FitColumnWidths();
  // Before the form is showing, the button is left alone; FormActivate sets it later.
  if (Showing()) btnOK->SetEnabled(count > 0);
  // Must follow the recount test above, which compares with the earlier search. It also carries
  // the new total over for paging.
  lastRun_->Assign(c);
  answeredFromRows_ = false;
  return count;
}

void TFrmPopDrpSQLLookup::DeferCount() {
  TLookupCriteria& c = *criteria_;
  // A provisional total that covers the pages seen so far: on page 2 with a page size of 50 it is
  // 100, and the label reads "51 to 100 of ...".
  c.RecordCount = c.Page * PageSize;
  std::string sql;
  c.BuildCountSql(sql);
  pendingCountSql_ = sql;
  ui::Application().QueueFor(*this, [this, sql] {
    // The SQL text serves as the ticket. If the count has been settled, dropped or replaced by
    // another search in the meantime, the texts differ and this call does nothing.
    if (pendingCountSql_ == sql) ResolveCount();
  });
}

// The total of the last search is unknown from now on, so the next query counts again.
void TFrmPopDrpSQLLookup::DropPendingCount() {
  if (!CountPending()) return;
  pendingCountSql_.reset();
  lastRun_->RecordCount = -1;
}

void TFrmPopDrpSQLLookup::ResolveCount() {
  if (!CountPending()) return;
  // Cleared before the count runs, so the queued call finds nothing left to do and the paging
  // strip no longer shows a count in progress.
  const std::string sql = *std::exchange(pendingCountSql_, std::nullopt);
  const int total = RunCount(sql);
  criteria_->RecordCount = total;
  lastRun_->RecordCount = total;
  UpdatePagingControls();
}

// Counts at once for the criteria as they stand; the controls are not read and the total is not
// stored.
int TFrmPopDrpSQLLookup::CountRows() {
  std::string sql;
  criteria_->BuildCountSql(sql);
  return RunCount(sql);
}

// The total is the first field of the first row. The utility query is shared with ValidateKey, so
// it is closed both before and after use.
int TFrmPopDrpSQLLookup::RunCount(const std::string& sql) {
  qryUtil.Close();
  qryUtil.SQL = sql;
  qryUtil.Open();
  const int total = qryUtil.Fields(0).AsInteger();
  qryUtil.Close();
  return total;
}

void TFrmPopDrpSQLLookup::UpdatePagingControls() {
  const TLookupCriteria& c = *criteria_;
  const bool counting = CountPending();
  // A total of 50 fits a page size of 50 and needs no strip. During a count the strip stays, since
  // the provisional total says nothing about further rows.
  if (!counting && PageSize >= c.RecordCount) {
    pnlTop->Hide();
    return;
  }
  // With a page size of 50 and a total of 112, page 3 shows "101 to 112 of 112": the last number
  // is the smaller of 112 and 150.
  const int first = (c.Page - 1) * PageSize + 1, last = std::min(c.RecordCount, c.Page * PageSize);
  lblChunk->SetCaption(std::to_string(first) + " to " + std::to_string(last) + " of " +
                       (counting ? std::string("...") : std::to_string(c.RecordCount)));
  // While counting, a full page may have more after it: Next stays on and settles the total first.
  const bool hasNext = counting || c.HasNextPage();
  btnPrev->SetEnabled(c.HasPrevPage());
  btnPrev->SetHint(c.HasPrevPage() ? "Show previous " + std::to_string(PageSize) + " records" : "");
  btnNext->SetEnabled(hasNext);
  btnNext->SetHint(hasNext ? "Show next " + std::to_string(PageSize) + " records" : "");
  pnlTop->Show();
}

void TFrmPopDrpSQLLookup::BuildGridColumns() {
  grdList->BeginUpdate();
  grdList->ClearColumns();
  // The map is keyed by column pointers, which are no longer valid once the columns have been
  // cleared.
  customDraw_.clear();
  grdList->KeyFieldName = KeyFieldName();
  grdList->AutoWidth = AutoColumnWidth;
  const TPopDrpColDefs& defs = criteria_->Columns();
  for (int i = 0; i < defs.Count(); ++i) {
    const TPopDrpColDef& def = defs.Items(i);
    // A column defined in the criteria but not returned by the query is skipped.
    if (!qryList.FindField(def.FieldName)) continue;
    ui::TGridColumn* column = grdList->CreateColumn(def.FieldName, def.Caption);
    column->HeaderAlignment = column->Alignment;
    if (def.CheckBox) {
      column->Kind = ui::TColumnKind::ckCheck;
      // GetFieldBool reads the same "T" as true.
      column->CheckedValue = "T";
      column->UncheckedValue = "F";
      column->HeaderAlignment = ui::TAlignment::taCenter;
    } else if (!def.DisplayFormat.empty()) {
      column->Kind = ui::TColumnKind::ckCurrency;
      column->DisplayFormat = def.DisplayFormat;
    }
    column->SetIndex(i);
    if (def.Width > 0) column->SetWidth(def.Width);
    column->SetVisible(def.Visible);
    column->ReadOnly = true;
    if (def.CustomDraw) customDraw_[column] = def.CustomDraw;
  }
  grdList->EndUpdate();
}

void TFrmPopDrpSQLLookup::FitColumnWidths() {
  // With automatic widths the grid spreads the columns itself. Otherwise a defined width of 0 asks
  // for a fit to the content, and other widths stay as BuildGridColumns set them.
  if (AutoColumnWidth) return;
  const TPopDrpColDefs& defs = criteria_->Columns();
  for (int i = 0; i < defs.Count(); ++i)
    if (defs.Items(i).Width == 0)
      if (ui::TGridColumn* column = grdList->ColumnByFieldName(defs.Items(i).FieldName)) grdList->BestFit(column);
}

int TFrmPopDrpSQLLookup::DropDownSearchAt(const ui::TRect& anchor, const std::string& text, TPopDrpCloseEvent onClose) {
  // Unlike in Popup, this callback stays on the binding after the drop-down has closed, and
  // passing none removes the earlier one.
  binding_->OnClose = std::move(onClose);
  const int count = SearchContains(text);
  DropDown(anchor);
  FocusDroppedDown();
  return count;
}

int TFrmPopDrpSQLLookup::DropDownSearch(const ui::TControl& control, const std::string& text, TPopDrpCloseEvent onClose) {
  return DropDownSearchAt(TfrmDropDown::GetControlScreenRect(control), text, std::move(onClose));
}

void TFrmPopDrpSQLLookup::DropDownForText(const std::string& text, const ui::TRect& anchor) {
  const TLookupCriteria& last = *lastRun_;
  // After a key search that found rows the box shows the text searched for, not the completed key.
  // If it found none, the text is shown unless it is the very one that failed: a failed "ZZ"
  // leaves the box empty, so the drop-down does not open on the same empty result. The box's text
  // is compared, because it has been through the case rule.
  if (last.Mode != TLookupCriteria::smBeginsWith) {
    SetSearchText(text);
  } else if (!HasRows()) {
    SetSearchText(text);
    if (edtSearch->Text() == last.GetKeyText()) SetSearchText("");
  } else {
    SetSearchText(last.KeyText);
  }
  criteria_->Mode = TLookupCriteria::smContains;
  criteria_->Page = 1;
  if (RunSearch() > 0 && !text.empty())
    qryList.Locate(KeyFieldName(), text, AdjustLocateOptions(db::loPartialKey));
  DropDown(anchor);
  FocusDroppedDown();
}

void TFrmPopDrpSQLLookup::SetUpDatabase() { SetDatabaseName("JOBDATA2"); }

int TFrmPopDrpSQLLookup::SearchContains(const std::string& text) {
  SetSearchText(text);
  criteria_->Mode = TLookupCriteria::smContains;
  criteria_->Page = 1;
  return RunSearch();
}

// Finds the keys that begin with the text and leaves the search box as it is.
int TFrmPopDrpSQLLookup::SearchKey(const std::string& text) {
  criteria_->Mode = TLookupCriteria::smBeginsWith;
  criteria_->KeyText = text;
  criteria_->Page = 1;
  return RunSearch();
}

int TFrmPopDrpSQLLookup::SearchKeyWithFallback(const std::string& text, int typedLength) {
  const int count = SearchKey(text);
  // A completed "AB1200" with the cursor at 2 that finds nothing is searched again as "AB". With
  // the cursor at the end there is no shorter text to try.
  if (count > 0 || typedLength >= ui::Utf8Length(text)) return count;
  const auto chars = ui::Utf8Decode(text);
  criteria_->KeyText = ui::Utf8Encode(std::vector<char32_t>(chars.begin(), chars.begin() + std::max(0, typedLength)));
  return RunSearch();
}

// Empties the search without running a query; the next search finds the list closed and goes to
// the database.
void TFrmPopDrpSQLLookup::ClearSearch() {
  criteria_->Mode = TLookupCriteria::smContains;
  ResetCriteria();
  criteria_->Page = 1;
  SetSearchText("");
  DropPendingCount();
  qryList.Close();
}

// The loaded rows and lastRun_ stay as they are; it is the next search that replaces them if need
// be.
void TFrmPopDrpSQLLookup::ResetCriteriaAndControls() {
  ResetCriteria();
  CopyCriteriaToControls();
}

// An empty key counts as valid. The loaded rows can confirm a key but not rule it out, since they
// are just one page, so a miss is settled by a count in the database.
bool TFrmPopDrpSQLLookup::ValidateKey(const std::string& key) {
  if (key.empty()) return true;
  CopyControlsToCriteria();
  std::string sql;
  criteria_->BuildKeyCountSql(key, sql);
  // Checked ahead of the loaded rows, so a lookup without key SQL fails each time and not just
  // when its rows lack the key.
  if (base::Trim(sql).empty()) throw EPopDropSQLLookupException("There is no valid key SQL defined.");
  if (criteria_->CompareTo(*lastRun_) <= 1 && HasRows() &&
      qryList.Locate(KeyFieldName(), key, AdjustLocateOptions(0)))
    return true;
  // Has to come before CloseList, which marks the total in lastRun_ as unknown when a count was
  // pending; assigned afterwards, the provisional total would overwrite that mark.
  lastRun_->Assign(*criteria_);
  answeredFromRows_ = false;
  CloseList();
  try {
    qryUtil.Close();
    qryUtil.SQL = sql;
    qryUtil.Open();
    const int found = qryUtil.Fields(0).AsInteger();
    qryUtil.Close();
    return found > 0;
  } catch (const db::EDatabaseError& error) {
    throw EPopDropSQLLookupException("An error occurred validating key value.\n" + error.ServerMessage());
  } catch (const base::Exception& error) {
    throw EPopDropSQLLookupException("An error occurred validating key value.\n" + error.Message());
  }
}

// Null stands for no row as well as for an unknown field. The getters below turn it into an empty
// text, 0, false or a null variant, so callers cannot tell the two apart.
db::TField* TFrmPopDrpSQLLookup::SelectedField(const std::string& name) {
  if (!HasRows()) return nullptr;
  return qryList.FindField(name);
}

void TFrmPopDrpSQLLookup::GetFieldText(const std::string& name, std::string& text) {
  db::TField* field = SelectedField(name);
  text = field ? field->AsString() : std::string();
}

double TFrmPopDrpSQLLookup::GetFieldFloat(const std::string& name) {
  db::TField* field = SelectedField(name);
  return field && !field->IsNull() ? field->AsFloat() : 0.0;
}

int TFrmPopDrpSQLLookup::GetFieldInt(const std::string& name) {
  db::TField* field = SelectedField(name);
  return field && !field->IsNull() ? field->AsInteger() : 0;
}

bool TFrmPopDrpSQLLookup::GetFieldBool(const std::string& name) {
  std::string text;
  GetFieldText(name, text);
  // Only the first letter counts, so "T", "t" and "True" are all true.
  return !text.empty() && (text[0] == 'T' || text[0] == 't');
}

void TFrmPopDrpSQLLookup::GetFieldVariant(const std::string& name, base::Variant& value) {
  db::TField* field = SelectedField(name);
  value = field ? field->AsVariant() : base::Variant::Null();
}

// Counts the rows of the loaded page; the total of the search is in the criteria's RecordCount.
int TFrmPopDrpSQLLookup::RowCount() { return qryList.Active() ? qryList.RecordCount() : 0; }

// Both sides go through the case rule. Without a row the key is empty.
bool TFrmPopDrpSQLLookup::KeyEquals(const std::string& text) {
  std::string key;
  GetKeyValue(key);
  return criteria_->NormaliseCase(text) == criteria_->NormaliseCase(key);
}

int TFrmPopDrpSQLLookup::PrevPage() {
  ResolveCount();
  if (!criteria_->PrevPage()) return -1;
  return RunSearch();
}

// Whether there is a next page depends on the total, so a pending count is settled first. A result
// of -1 means there was no page to go to; otherwise the changed page number makes RunSearch query
// again.
int TFrmPopDrpSQLLookup::NextPage() {
  ResolveCount();
  if (!criteria_->NextPage()) return -1;
  return RunSearch();
}

void TFrmPopDrpSQLLookup::SetCaseSensitive(bool on) {
  criteria_->CaseSensitive = on;
  // Without case sensitivity the box turns typing into capitals, in step with the locate options
  // and the criteria.
  edtSearch->SetCharCase(on ? ui::TEditCharCase::ecNormal : ui::TEditCharCase::ecUpperCase);
}

bool TFrmPopDrpSQLLookup::CaseSensitive() const { return criteria_->CaseSensitive; }

db::TLocateOptions TFrmPopDrpSQLLookup::AdjustLocateOptions(db::TLocateOptions options) const {
  // Only the case bit is changed; other options, such as the partial key, pass through.
  return CaseSensitive() ? options & ~db::loCaseInsensitive : options | db::loCaseInsensitive;
}

// These setters need the binding made in InitForm; IsSearchBusy also copes with there being none.
void TFrmPopDrpSQLLookup::SetDropButton(int index) { binding_->DropButton = index; }
void TFrmPopDrpSQLLookup::SetDelayedTypeAhead(bool on) { binding_->Delayed = on; }
void TFrmPopDrpSQLLookup::SetDropDownOnNoMatch(bool on) { binding_->DropDownOnNoMatch = on; }
bool TFrmPopDrpSQLLookup::IsSearchBusy() const { return binding_ && binding_->IsBusy(); }
void TFrmPopDrpSQLLookup::SetAfterWriteCallback(TPopDrpWriteEvent callback) { binding_->AfterWrite = std::move(callback); }

void TFrmPopDrpSQLLookup::SetBinding(TPopDrpIntfc* binding) {
  // Setting the same binding again must stop here, or the one in use would be freed below.
  if (binding == binding_) return;
  TPopDrpIntfc* old = binding_;
  binding_ = binding;
  // A binding owned by someone else is just let go.
  if (old && old->Owner() == this) old->Free();
}

void TFrmPopDrpSQLLookup::HookOwnerFormDeactivate(ui::TForm* form) { binding_->HookOwnerForm(form); }
void TFrmPopDrpSQLLookup::OwnerDeactivated(ui::TComponent* sender) { binding_->OwnerFormDeactivate(sender); }

void TFrmPopDrpSQLLookup::BindControl(ui::TCustomEdit* control, TPopDrpSearchEvent afterSearch,
                                      TPopDrpCloseEvent onClose) {
  binding_->Bind(control, std::move(afterSearch), std::move(onClose));
}
void TFrmPopDrpSQLLookup::BindEditWithOnClose(ui::TCustomEdit* edit, TPopDrpCloseEvent onClose) {
  binding_->Bind(edit, nullptr, std::move(onClose));
}
void TFrmPopDrpSQLLookup::BindEdit(ui::TCustomEdit* edit) { binding_->Bind(edit, nullptr, nullptr); }
void TFrmPopDrpSQLLookup::BindControlDelayed(ui::TCustomEdit* control, TPopDrpSearchEvent afterSearch,
                                             TPopDrpCloseEvent onClose) {
  binding_->BindDelayed(control, std::move(afterSearch), std::move(onClose));
}
void TFrmPopDrpSQLLookup::BindEditDelayedWithOnClose(ui::TCustomEdit* edit, TPopDrpCloseEvent onClose) {
  binding_->BindDelayed(edit, nullptr, std::move(onClose));
}
void TFrmPopDrpSQLLookup::BindEditDelayed(ui::TCustomEdit* edit) { binding_->BindDelayed(edit, nullptr, nullptr); }
// Any callbacks set before stay in force, because BindColumn leaves them alone; the tree list
// variant below replaces both.
void TFrmPopDrpSQLLookup::BindGridColumn(ui::TGridColumn* column) { binding_->BindColumn(column); }
void TFrmPopDrpSQLLookup::BindTreeListColumn(ui::TGridColumn* column, TPopDrpSearchEvent afterSearch,
                                             TPopDrpCloseEvent onClose) {
  binding_->BindColumn(column);
  binding_->AfterSearch = std::move(afterSearch);
  binding_->OnClose = std::move(onClose);
}

void TFrmPopDrpSQLLookup::CloseList() {
  // The criteria may already be gone during destruction, and dropping a pending count would reach
  // into them.
  if (IsDestroying()) return;
  DropPendingCount();
  qryList.Close();
}

void TFrmPopDrpSQLLookup::SetDatabaseName(const std::string& name) {
  // The queries are closed before the name changes, so no rows from the former database stay in
  // the list.
  qryList.Close();
  qryUtil.Close();
  qryList.DatabaseName = name;
  qryUtil.DatabaseName = name;
}

void TFrmPopDrpSQLLookup::DisableDisplay() {
  // The flag makes repeated calls count once. DisableControls calls add up, so a second one
  // without its match would leave the grid frozen after the next show.
  if (displayDisabled_) return;
  displayDisabled_ = true;
  qryList.DisableControls();
}

void TFrmPopDrpSQLLookup::EnableDisplay() {
  if (!displayDisabled_) return;
  displayDisabled_ = false;
  qryList.EnableControls();
}

void TFrmPopDrpSQLLookup::DoShow() {
  TFrmPopOrDrop::DoShow();
  EnableDisplay();
}

void TFrmPopDrpSQLLookup::FormHide() { DisableDisplay(); }

void TFrmPopDrpSQLLookup::FormActivate() {
  EnableDisplay();
  // A search made before the form was showing could not set the button, so it catches up here.
  btnOK->SetEnabled(HasRows());
}

void TFrmPopDrpSQLLookup::DoClose(ui::TCloseAction& action) {
  TFrmPopOrDrop::DoClose(action);
  // The base class may refuse the close; the screen's deactivation then stays pending until a
  // close goes through.
  if (action == ui::TCloseAction::caNone || !deactivationPending_) return;
  // Cleared before the binding is called, so the deactivation is finished once for each time it
  // was put off.
  deactivationPending_ = false;
  if (binding_ && !binding_->IsDestroying()) binding_->FinishPendingDeactivation();
}

void TFrmPopDrpSQLLookup::btnPrevClick() { PrevPage(); }
void TFrmPopDrpSQLLookup::btnNextClick() { NextPage(); }

// The key is used up even when the button is hidden or disabled, so Ctrl+PgDn on the last page
// does not reach the grid. Once the form has handled it, the focused control's handler sees 0 and
// does nothing more.
bool TFrmPopDrpSQLLookup::PagingKey(int& key, ui::TShiftState shift) {
  if (!(shift & ui::ssCtrl) || (key != ui::vk::Next && key != ui::vk::Prior)) return false;
  ui::TSpeedButton* button = key == ui::vk::Next ? btnNext : btnPrev;
  if (button->Showing() && button->EnabledChain()) key == ui::vk::Next ? btnNextClick() : btnPrevClick();
  key = 0;
  return true;
}

void TFrmPopDrpSQLLookup::FormKeyDown(int& key, ui::TShiftState shift) { PagingKey(key, shift); }

void TFrmPopDrpSQLLookup::edtSearchButtonClick(int index) {
  if (binding_ && binding_->IsBusy()) return;
  if (index == 1) {
    SetSearchText("");
    // With the list closed, the search below cannot answer from the old rows and loads the
    // unfiltered list.
    CloseList();
  }
  criteria_->Mode = TLookupCriteria::smContains;
  criteria_->Page = 1;
  if (RunSearch() > 0 && grdList->CanFocus()) grdList->SetFocus();
}

void TFrmPopDrpSQLLookup::edtSearchKeyDown(int& key, ui::TShiftState shift) {
  if (key == ui::vk::Escape) {
    HandleHostKey(key);
    key = 0;
  } else if (key == ui::vk::Return) {
    key = 0;
    edtSearchButtonClick(0);
  } else {
    PagingKey(key, shift);
  }
}

void TFrmPopDrpSQLLookup::grdListKeyDown(int& key, ui::TShiftState shift) {
  if (PagingKey(key, shift)) return;
  if (key != ui::vk::Return && key != ui::vk::Escape) return;
  if (InHost()) {
    // The key is cleared before it is handed to the host, which may close the drop-down while
    // handling it.
    const int pressed = key;
    key = 0;
    // Outside a drop-down only Enter is handled here; Escape stays as it is for the window.
    HandleHostKey(pressed);
  } else if (key == ui::vk::Return) {
    key = 0;
    Accept();
  }
}

// Letters typed into the list were a search among the rows that have gone.
void TFrmPopDrpSQLLookup::qryListAfterClose() { grdList->EndIncSearch(); }

void TFrmPopDrpSQLLookup::qryBeforeOpen(db::TDataSet& dataSet) {
  if (!OnSql) return;
  if (auto* query = dynamic_cast<db::TQuery*>(&dataSet)) OnSql(*this, query->SQL.Text());
}

// Puts a button 22 wide at the edit's right edge that acts as its drop button. The click handler
// holds references to the edit and the lookup, so both must outlive the button.
ui::TButton* MakeLookupButton(ui::TComponent* owner, ui::TWinControl* parent, ui::TCustomEdit& edit,
                              TFrmPopDrpSQLLookup& lookup, const std::string& name, const std::string& hint) {
  auto* button = ui::Create<ui::TButton>(owner);
  button->SetName(name);
  button->SetParent(parent);
  button->SetCaption("...");
  button->SetHint(hint);
  button->ShowHint = true;
  button->SetBounds(edit.Left() + edit.Width(), edit.Top(), 22, edit.Height());
  button->OnClick = [&edit, &lookup](ui::TComponent*) {
    // The binding is fetched at each click, so one set later through SetBinding is used as well.
    TPopDrpIntfc* binding = lookup.Binding();
    if (!binding || edit.ReadOnly() || !edit.EnabledChain()) return;
    if (edit.CanFocus()) edit.SetFocus();
    binding->EditButtonClick(&edit, binding->DropButton);
  };
  return button;
}

}  // namespace coreui
