/*
 * Provides lookups whose SQL or data the caller supplies, in groups that share no state.
 * TGenSQLLookCrit holds a base statement and WHERE templates, fills the typed text into them, and
 * leaves literal values for its form to bind just before a query opens. TFrmPopDrpDSetGrid shows a
 * caller's dataset, and its list variant reports the accepted row through a callback.
 * TfrmqryLookup is a modal search dialog: PrepareQueryLookup has to run first, because
 * RunQuerySearch needs the stored statement parts and the grid columns it creates.
 * ChooseFromQueryLookup keeps that order, and the other query functions build on it.
 */
#include "core/ui/lookups/sql_lookups.h"

#include <algorithm>
#include <utility>

#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/regional_formats.h"
#include "core/data/tables/dataset_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/short_strings.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/application.h"

namespace coreui {

// ---- TGenSQLLookCrit

void TGenSQLLookCrit::AssignTo(TLookupCriteria& dest) const {
  // The literal value travels with the templates, because the form binds it from the criteria it
  // holds when a query opens.
  TLookupCriteria::AssignTo(dest);
  auto* d = dynamic_cast<TGenSQLLookCrit*>(&dest);
  if (!d || d == this) return;
  d->base_.CopyFrom(base_);
  d->search_.CopyFrom(search_);
  d->key_.CopyFrom(key_);
  d->keyCheck_.CopyFrom(keyCheck_);
  d->literalValue_ = literalValue_;
}

void TGenSQLLookCrit::Clear() {
  TLookupCriteria::Clear();
  base_.Clear();
  search_.Clear();
  key_.Clear();
  keyCheck_.Clear();
  literalValue_.clear();
}

// Copies the template and replaces its markers, matched in any letter case. With value AB, X =
// :ParamQuoted becomes X = 'AB' and X LIKE :ParamWildcard becomes X LIKE 'AB%'. Inserted text is
// not scanned again, so a value that spells a marker stays plain data. The literal marker remains
// in the SQL, and its value is kept in literalValue_ for BindLiteral.
std::string TGenSQLLookCrit::SubstituteParams(const std::string& templateText, const std::string& value) {
  static const std::string quoted = ":PARAMQUOTED", literal = ":PARAMLITERAL", wildcard = ":PARAMWILDCARD";
  // Markers are looked up in the capital copy at the same index, while the output is taken from
  // the original, so quoted constants in the template keep their letter case.
  const std::string upper = base::UpperCase(templateText);
  std::string out;
  size_t i = 0;
  while (i < templateText.size()) {
    if (upper.compare(i, quoted.size(), quoted) == 0) {
      out += core::SqlStr(value);
      i += quoted.size();
    } else if (upper.compare(i, literal.size(), literal) == 0) {
      // Written in capitals whatever the template had, because BindLiteral looks for exactly this
      // spelling.
      out += literal;
      literalValue_ = value;
      i += literal.size();
    } else if (upper.compare(i, wildcard.size(), wildcard) == 0) {
      // Only the wildcard form trims the value; the other two use it as given.
      out += core::SqlStr(base::Trim(value) + "%");
      i += wildcard.size();
    } else {
      out += templateText[i++];
    }
  }
  return out;
}

// Gives the condition for the current mode. The flag stays false when there is none to add: in
// contains mode for a blank text or a missing search template, in key mode for a missing key
// template. A blank key text is still substituted, so a wildcard template then becomes LIKE '%'.
std::string TGenSQLLookCrit::ModeWhere(bool& substituted) {
  substituted = false;
  if (Mode == smContains) {
    if (base::Trim(ContainsText).empty() || !search_.HasWhere()) return {};
    substituted = true;
    return SubstituteParams(search_.GetWhereText(), GetContainsText());
  }
  if (!key_.HasWhere()) return {};
  substituted = true;
  return SubstituteParams(key_.GetWhereText(), GetKeyText());
}

void TGenSQLLookCrit::BuildList() {
  auto& b = Builder();
  // Works on a copy, so base_ keeps the caller's statement and each build starts afresh from it.
  b.CopyFrom(base_);
  bool substituted = false;
  const std::string where = ModeWhere(substituted);
  if (substituted) b.AddWhere(where);
}

// Takes only the tables and conditions of the base statement; its columns give way to the count
// and its order is not needed. The mode condition is the one BuildList adds, so the count fits the
// list.
void TGenSQLLookCrit::BuildCount(std::string& sql) {
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  b.CopyTablesFrom(base_);
  b.CopyWhereFrom(base_);
  bool substituted = false;
  const std::string where = ModeWhere(substituted);
  if (substituted) b.AddWhere(where);
  sql = b.GetSQL();
}

void TGenSQLLookCrit::BuildKeyCountSql(const std::string& key, std::string& sql) {
  // Without a template the statement would count all rows and accept any key, so it is refused.
  if (!keyCheck_.HasWhere()) throw EPopDropSQLLookupException("There is no valid key where clause defined.");
  auto& b = Builder();
  b.Clear();
  b.AddColumn("COUNT(*)");
  // The base conditions are not copied, so a key counts as existing even when the list itself
  // would filter it out.
  b.CopyTablesFrom(base_);
  b.AddWhere(SubstituteParams(keyCheck_.GetWhereText(), key));
  sql = b.GetSQL();
}

// The same text is not enough: a changed base condition or search template brings other rows for
// it.
bool TGenSQLLookCrit::SameContainsText(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TGenSQLLookCrit*>(&other);
  return o && TLookupCriteria::SameContainsText(other) && base_.SameWhere(o->base_) && search_.SameWhere(o->search_);
}

bool TGenSQLLookCrit::SameKeyText(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TGenSQLLookCrit*>(&other);
  return o && TLookupCriteria::SameKeyText(other) && key_.SameWhere(o->key_);
}

// ---- TFrmPopDrpGenSQLLookup

TFrmPopDrpGenSQLLookup::TFrmPopDrpGenSQLLookup(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  OnActivate = [this](ui::TComponent*) { FormActivate(); };
  for (db::TQuery* query : {&qryList, &qryUtil}) {
    // The handler already present is kept and called after the literal is bound. Each query
    // captures its own copy.
    auto previous = query->BeforeOpen;
    query->BeforeOpen = [this, previous](db::TDataSet& dataSet) {
      BindLiteral(dataSet);
      if (previous) previous(dataSet);
    };
  }
}

void TFrmPopDrpGenSQLLookup::BindLiteral(db::TDataSet& dataSet) {
  auto* query = dynamic_cast<db::TQuery*>(&dataSet);
  // Statements without the marker have no such parameter, so they pass untouched.
  if (!query || query->SQL.Text().find(":PARAMLITERAL") == std::string::npos) return;
  // The value is read when the query opens, so it is the one left by the latest substitution in
  // the current criteria.
  query->ParamByName(TGenSQLLookCrit::LiteralParamName).SetAsString(GetCriteria().LiteralValue());
}

void TFrmPopDrpGenSQLLookup::InitForm() {
  AlwaysQuery = false;
  Constraints.MaxWidth = ui::Screen().Width;
  TFrmPopDrpSQLLookup::InitForm();
  // 0 means not yet decided; BuildGridColumns settles it at its first run. Clearing the two flags
  // lets each kind of display fit its width once more.
  ColumnMode = 0;
  PopupWidthFitted = DropDownWidthFitted = false;
}

// Without a search template the typed text could not narrow the list; FormActivate hides the
// search box for the same reason.
bool TFrmPopDrpGenSQLLookup::CanTypeAhead() { return TFrmPopDrpSQLLookup::CanTypeAhead() && HasSearchTemplate(); }

void TFrmPopDrpGenSQLLookup::FormActivate() {
  TFrmPopDrpSQLLookup::FormActivate();
  edtSearch->SetVisible(HasSearchTemplate());
}

int TFrmPopDrpGenSQLLookup::RunSearch() {
  // Drops the rows already fetched before the base search runs.
  if (AlwaysQuery) qryList.Close();
  return TFrmPopDrpSQLLookup::RunSearch();
}

// Walks the list until the callback accepts a row and leaves the cursor there. The result is the
// number of rows, not a position, so callers can only test it for being above 0. After a miss the
// cursor returns to the row it came from.
int TFrmPopDrpGenSQLLookup::FindRowByCallback() {
  if (!OnLocate || !qryList.Active()) return 0;
  const db::TBookmark previous = qryList.GetBookmark();
  for (qryList.First(); !qryList.Eof(); qryList.Next())
    if (OnLocate(qryList, GetCriteria())) return RowCount();
  qryList.GotoBookmark(previous);
  return 0;
}

bool TFrmPopDrpGenSQLLookup::LocateSearchText() { return OnLocate ? FindRowByCallback() > 0 : false; }

void TFrmPopDrpGenSQLLookup::BuildGridColumns() {
  TGenSQLLookCrit& c = GetCriteria();
  // Decided once and remembered: 1 keeps the caller's columns, 2 makes them from the query's
  // fields. Deciding anew would go wrong after mode 2 has filled the columns, since they would
  // then look like the caller's.
  if (ColumnMode == 0) ColumnMode = c.Columns().Count() == 0 ? 2 : 1;
  // In mode 2 the columns are made again whenever the query is open, so they follow a statement
  // whose fields have changed.
  if (ColumnMode == 2 && qryList.Active()) {
    c.Columns().Clear();
    for (int i = 0; i < qryList.FieldCount(); ++i) {
      db::TField& field = qryList.Fields(i);
      c.AddColumn(field.FieldName, ProperCase(field.Label()));
    }
  }
  TFrmPopDrpSQLLookup::BuildGridColumns();
}

// Width that shows the visible columns and a scroll bar, or 0 when there is nothing to fit.
// Columns of 100, 150 and 80 give 330 + 17 = 347; on a screen 1920 wide the result stops at 1728,
// nine tenths of it.
int TFrmPopDrpGenSQLLookup::FittedWidth() {
  if (grdList->AutoWidth) return 0;
  int sum = 0;
  for (int i = 0; i < grdList->ColumnCount(); ++i)
    if (grdList->Columns(i)->Visible()) sum += grdList->Columns(i)->Width();
  if (sum <= 0) return 0;
  constexpr int scrollBarWidth = 17;
  return std::min(sum + scrollBarWidth, ui::Screen().Width * 9 / 10);
}

void TFrmPopDrpGenSQLLookup::BeforePopup() {
  TFrmPopDrpSQLLookup::BeforePopup();
  // Fitted once after InitForm. The flag is set even when FittedWidth gives 0, so there is no
  // second try.
  if (PopupWidthFitted) return;
  PopupWidthFitted = true;
  if (const int width = FittedWidth(); width > 0) SetClientWidth(width);
}

// Like BeforePopup, but the drop-down sizes its host, and it has its own flag because a form may
// be shown both ways.
void TFrmPopDrpGenSQLLookup::BeforeDropDown() {
  TFrmPopDrpSQLLookup::BeforeDropDown();
  if (DropDownWidthFitted) return;
  DropDownWidthFitted = true;
  if (const int width = FittedWidth(); width > 0) Host()->SetWidth(width);
}

// ---- TFrmPopDrpDSetGrid

TFrmPopDrpDSetGrid::TFrmPopDrpDSetGrid(ui::TComponent* owner) : TFrmPopOrDrop(owner) {
  MainGrid = new ui::TDBGrid(this);
  MainGrid->SetName("MainGrid");
  MainGrid->SetParent(this);
}

// The grid is a component owned by the form and goes only after the data source member, so it is
// detached first.
TFrmPopDrpDSetGrid::~TFrmPopDrpDSetGrid() { MainGrid->SetDataSource(nullptr); }

void TFrmPopDrpDSetGrid::InitForm() {
  TFrmPopOrDrop::InitForm();
  // SetDataSet has to come after InitForm, which forgets an earlier dataset here.
  dataSet_ = nullptr;
  MainGrid->SetDataSource(&DataSource);
  MainGrid->SetAlign(ui::TAlign::alClient);
  MainGrid->ReadOnly = true;
  MainGrid->AutoWidth = true;
}

// The dataset stays the caller's and must live as long as the form uses it. The pointer is kept
// beside the data source because HasRows, GetFieldText and the locating work on it directly.
void TFrmPopDrpDSetGrid::SetDataSet(db::TDataSet* dataSet) {
  dataSet_ = dataSet;
  DataSource.SetDataSet(dataSet);
}

// Opens over the column's cell in the focused row. A cell 100 by 20 whose corner lies at 340, 260
// on the screen gives the rectangle 340, 260, 440, 280.
void TFrmPopDrpDSetGrid::DropDownAtColumn(ui::TGridColumn* column) {
  if (!column || !column->Grid() || !column->Grid()->DataSource())
    throw core::EVyxError("Error registering Dx Grid Button Column: Column does not have a column.");
  ui::TDBGrid& grid = *column->Grid();
  const ui::TRect cell = grid.CellRect(grid.FocusedRow(), column);
  const ui::TPoint topLeft = grid.ClientToScreen({cell.Left, cell.Top});
  DropDown({topLeft.X, topLeft.Y, topLeft.X + cell.Width(), topLeft.Y + cell.Height()});
}

// Drops down first, then looks for the value in the first grid column. Case is ignored and a
// beginning is enough, so ab finds ABC. A miss is not reported.
void TFrmPopDrpDSetGrid::DropDownUnderAndLocate(const ui::TControl& control, const std::string& value) {
  DropDownUnder(control);
  if (!value.empty() && HasRows() && MainGrid->ColumnCount() > 0)
    dataSet_->Locate(MainGrid->Columns(0)->FieldName(), value, db::loCaseInsensitive | db::loPartialKey);
}

void TFrmPopDrpDSetGrid::ApplyColumnDefs(TGridColDefs& defs) { defs.ApplyToGrid(dataSet_, *MainGrid); }

bool TFrmPopDrpDSetGrid::HasRows() const { return dataSet_ && core::DataSetIsOpenWithRecords(*dataSet_); }

// No rows, an unknown field and an empty value all give an empty text, so the caller cannot tell
// them apart.
std::string TFrmPopDrpDSetGrid::GetFieldText(const std::string& name) const {
  if (!HasRows()) return {};
  db::TField* field = dataSet_->FindField(name);
  return field ? field->AsString() : std::string();
}

void TFrmPopDrpDSetList::InitForm() {
  TFrmPopDrpDSetGrid::InitForm();
  Host()->SetHeight(200);
  // One click, Enter or Escape settles the choice, which is why the bottom panel is hidden below.
  MainGrid->OnClick = [this](ui::TComponent*) { Accept(); };
  MainGrid->OnKeyUp = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key == ui::vk::Return) Accept();
    if (key == ui::vk::Escape) Cancel();
  };
  pnlBott->Hide();
  // OnSelect runs when the form closes and only after acceptance; it finds the dataset on its
  // current row.
  OnCloseCallback = [this](TFrmPopOrDrop&, uint8_t result) {
    if (result == prAccepted && OnSelect) OnSelect(*this, GetDataSet());
  };
}

// ---- The query lookup

std::string GetCommaField(const std::string& list, int index) {
  // Items count from 1 and are trimmed. For "a, b,c" and index 2 the text between the commas at 1
  // and 4 is " b", which gives "b". An index past the last item gives an empty text, which the
  // callers read as not specified.
  int current = 1;
  size_t start = 0;
  while (current < index) {
    const size_t comma = list.find(',', start);
    if (comma == std::string::npos) return {};
    start = comma + 1;
    ++current;
  }
  const size_t end = list.find(',', start);
  return base::Trim(list.substr(start, end == std::string::npos ? std::string::npos : end - start));
}

// Creates the controls and their handlers only. The query has no statement and the grid no
// prepared columns until PrepareQueryLookup fills them.
TfrmqryLookup::TfrmqryLookup(ui::TComponent* owner) : ui::TForm(owner) {
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 500, 400);
  pnlBottom = new ui::TPanel(this);
  pnlBottom->SetName("pnlBottom");
  pnlBottom->SetParent(this);
  pnlBottom->SetBounds(0, 0, Width(), 64);
  pnlBottom->SetAlign(ui::TAlign::alBottom);
  lblSearch = new ui::TLabel(this);
  lblSearch->SetName("lblSearch");
  lblSearch->SetParent(pnlBottom);
  lblSearch->SetCaption("Search for the following text");
  lblSearch->SetBounds(8, 4, 200, 13);
  feSearchText = new ui::TButtonEdit(this);
  feSearchText->SetName("feSearchText");
  feSearchText->SetParent(pnlBottom);
  feSearchText->SetBounds(8, 20, 220, 21);
  feSearchText->SetHint("Use (Enter) key to Search or (Ctrl+C) to Clear");
  feSearchText->ShowHint = true;
  // Button 0 clears, button 1 searches: each shows its own picture, as two alike "..." could not be told apart.
  feSearchText->Buttons(0) = ui::GlyphButton(ui::TStockGlyph::Clear, "Clear");
  feSearchText->AddButton(ui::GlyphButton(ui::TStockGlyph::Search, "Search"));
  feSearchText->OnButtonClick = [this](ui::TComponent*, int index) { feSearchTextButtonClick(index); };
  feSearchText->OnKeyPress = [this](ui::TComponent*, char32_t& key) { feSearchTextKeyPress(key); };
  feSearchText->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    feSearchTextKeyDown(key, shift);
  };
  feSearchText->OnEnter = [this](ui::TComponent*) { feSearchTextEnter(); };
  feSearchText->OnExit = [this](ui::TComponent*) { feSearchTextExit(); };
  auto button = [this](const char* name, const char* caption, int left) {
    auto* b = new ui::TButton(this);
    b->SetName(name);
    b->SetParent(pnlBottom);
    b->SetCaption(caption);
    b->SetBounds(left, 18, 75, 25);
    return b;
  };
  // Shares its place with the History button, and both start hidden. They cannot appear together,
  // since one is shown for table ITEM and the other for CUST.
  nfBtnQty = button("nfBtnQty", "Stoc&k Status", 236);
  nfBtnQty->SetHint("Show Stock Status Detail");
  nfBtnQty->OnClick = [this](ui::TComponent*) { nfBtnQtyClick(); };
  nfBtnQty->Hide();
  btnCHist = button("btnCHist", "&History", 236);
  btnCHist->SetHint("Customer History Screen");
  btnCHist->OnClick = [this](ui::TComponent*) { btnCHistClick(); };
  btnCHist->Hide();
  bbnOk = button("bbnOk", "&OK", 330);
  bbnOk->SetModalResult(ui::mrOk);
  bbnOk->SetDefault(true);
  bbnCancel = button("bbnCancel", "&Cancel", 410);
  bbnCancel->SetModalResult(ui::mrCancel);
  bbnCancel->SetCancel(true);

  grdBrowse = new ui::TDBGrid(this);
  grdBrowse->SetName("grdBrowse");
  grdBrowse->SetParent(this);
  grdBrowse->SetAlign(ui::TAlign::alClient);
  grdBrowse->ReadOnly = true;
  grdBrowse->IncSearch = true;
  grdBrowse->IncSearchColor = ui::clYellow;
  grdBrowse->SetDataSource(&dsBrowse);
  grdBrowse->OnDblClick = [this](ui::TComponent*) { grdBrowseDblClick(); };
  dsBrowse.SetDataSet(&qrySearch_);
  qrySearch_.DatabaseName = "JOBDATA2";
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

TfrmqryLookup::~TfrmqryLookup() { grdBrowse->SetDataSource(nullptr); }

bool TfrmqryLookup::HasRows() const { return core::DataSetIsOpenWithRecords(qrySearch_); }

// Builds the statement from the parts that PrepareQueryLookup stored and does nothing without
// them. The conditions are the typed text over the text columns shown, then the caller's fixed
// condition.
void TfrmqryLookup::RunQuerySearch() {
  if (SearchFields.empty()) return;
  const std::string text = feSearchText->Text();
  // Every text column shown is compared, without regard to case, with the typed text, which is bound as a
  // parameter and never written into the statement.
  std::string any;
  for (int i = 0; i < grdBrowse->ColumnCount(); ++i) {
    // Only columns present in the grid are searched, so a field hidden by its visible flag is not,
    // and neither are numbers or dates.
    const db::TField* field = grdBrowse->Columns(i)->Field();
    if (!field || (field->DataType() != db::TFieldType::ftString && field->DataType() != db::TFieldType::ftMemo))
      continue;
    any += (any.empty() ? "UPPER(" : " or UPPER(") + field->FieldName + ") LIKE CAST(:SEARCHTEXT AS VARCHAR(1000))";
  }
  // The brackets hold the or parts together when the fixed condition follows with and.
  std::string where = any.empty() ? std::string() : "(" + any + ")";
  if (!SearchWhere.empty()) where += (where.empty() ? "" : " and ") + SearchWhere;
  std::string sql = "SELECT " + SearchFields + " from " + SearchTable;
  if (!where.empty()) sql += " where " + where;
  if (!SearchOrderBy.empty()) sql += " order by " + SearchOrderBy;
  qrySearch_.Close();
  qrySearch_.SQL = sql;
  // The parameter exists only if at least one text column used it. Typed ab is bound as %AB%, so
  // it may stand anywhere in a column.
  if (!any.empty()) qrySearch_.ParamByName("SEARCHTEXT").SetAsString("%" + base::UpperCase(text) + "%");
  qrySearch_.Open();
  // Before the window is shown there is no focus to move, and an empty result is handled
  // differently.
  if (shown_) {
    if (HasRows()) SetFocusIfPossible(grdBrowse);
  } else if (!HasRows() && !text.empty()) {
    // The first search finds nothing: the window opens on the whole list instead.
    feSearchText->SetText("");
    // Runs once more at most: the text is now blank, so the second run cannot come back here.
    RunQuerySearch();
  }
}

// Clearing also searches, which brings the whole list back; button 1 searches with the text as it
// stands.
void TfrmqryLookup::feSearchTextButtonClick(int index) {
  if (index == 0) feSearchText->SetText("");
  RunQuerySearch();
}

void TfrmqryLookup::feSearchTextKeyPress(char32_t& key) {
  if (key == U'\r') {
    // A key set to 0 counts as handled and goes no further.
    key = 0;
    RunQuerySearch();
  } else if (key == 3) {  // Ctrl+C
    key = 0;
    feSearchTextButtonClick(0);
  }
}

// Enter searches and Ctrl+C clears while the box has the focus, where the form would otherwise give Enter to its
// "&OK" and Escape to its "&Cancel" by their captions; Escape does nothing here.
void TfrmqryLookup::feSearchTextKeyDown(int& key, ui::TShiftState shift) {
  const bool plain = !(shift & (ui::ssCtrl | ui::ssAlt | ui::ssShift));
  if (key == ui::vk::Return && plain) {
    key = 0;
    RunQuerySearch();
  } else if (key == 'C' && (shift & ui::ssCtrl) && !(shift & (ui::ssAlt | ui::ssShift))) {
    key = 0;
    feSearchTextButtonClick(0);
  } else if (key == ui::vk::Escape && plain) {
    key = 0;
  }
}

// Takes Enter and Escape away from the two buttons while the user is typing. feSearchTextExit
// gives them back, so in the grid Enter accepts and Escape cancels.
void TfrmqryLookup::feSearchTextEnter() {
  bbnOk->SetDefault(false);
  bbnCancel->SetCancel(false);
}

void TfrmqryLookup::feSearchTextExit() {
  bbnOk->SetDefault(true);
  bbnCancel->SetCancel(true);
}

void TfrmqryLookup::FormShow() {
  // From here on a search that finds rows moves the focus to the grid, and one that finds none
  // leaves the empty list standing.
  shown_ = true;
  SetFocusIfPossible(feSearchText);
}

// Goes through the button, so a double click closes the dialog with the same modal result as OK.
void TfrmqryLookup::grdBrowseDblClick() { bbnOk->Click(); }

void TfrmqryLookup::nfBtnQtyClick() {
  if (!HasRows()) return;
  // The caller's field list decides whether the code is there; without it the button does nothing.
  // The history button depends on CUSTNAME in the same way.
  db::TField* field = qrySearch_.FindField("itemcode");
  if (field) ShowStockStatus(field->AsString(), 0, 0, -1);
}

void TfrmqryLookup::btnCHistClick() {
  if (!HasRows()) return;
  db::TField* field = qrySearch_.FindField("CUSTNAME");
  if (field) ShowCustHistory(field->AsString());
}

// No value means cancelled, or OK on an empty list. An empty string means OK was given but no
// result field was named or found, so callers can tell the two cases apart.
std::optional<std::string> ChooseFromQueryLookup(const std::string& table, const std::string& fields,
                                                 const std::string& visibleFlags, const std::string& captions,
                                                 const std::string& resultField, const std::string& keyField,
                                                 const std::string& caption, const std::string& searchText,
                                                 const std::string& where, const std::string& orderBy, int helpContext,
                                                 const std::string& currencyFlags) {
  // The form is released through Free on every way out, also when preparing or searching throws.
  std::unique_ptr<TfrmqryLookup, void (*)(TfrmqryLookup*)> form(ui::Create<TfrmqryLookup>(nullptr),
                                                                  [](TfrmqryLookup* f) { f->Free(); });
  PrepareQueryLookup(*form, table, fields, visibleFlags, captions, keyField, caption, where, orderBy, helpContext,
                     currencyFlags);
  const std::string upperTable = base::UpperCase(base::Trim(table));
  form->btnCHist->SetVisible(upperTable == "CUST");
  // Searching before the window is shown lets a text that finds nothing fall back to the whole
  // list.
  if (!searchText.empty()) {
    form->feSearchText->SetText(searchText);
    form->RunQuerySearch();
  }
  if (form->ShowModal() != ui::mrOk || !form->HasRows()) return std::nullopt;
  if (resultField.empty()) return std::string();
  db::TField* field = form->qrySearch_.FindField(resultField);
  return field ? field->AsString() : std::string();
}

// Cancelling gives back the search text, so a caller that assigns the result keeps what was
// entered.
std::string ShowQueryLookup(const std::string& table, const std::string& fields, const std::string& visibleFlags,
                            const std::string& captions, const std::string& resultField,
                            const std::string& keyField, const std::string& caption, const std::string& searchText,
                            const std::string& where, const std::string& orderBy, int helpContext,
                            const std::string& currencyFlags) {
  return ChooseFromQueryLookup(table, fields, visibleFlags, captions, resultField, keyField, caption, searchText, where,
                               orderBy, helpContext, currencyFlags)
      .value_or(searchText);
}

// Passes a code through only if the table has it, otherwise gives an empty one; an empty code is
// not looked up.
std::string KnownCode(const std::string& table, const std::string& column, const std::string& code) {
  return !code.empty() && core::ValueExistsInTable(table, column, code, true) ? code : std::string();
}

// Stores the parts for later searches, opens the unsearched list and makes the grid columns from
// its fields. The flag and caption lists go by position, the first item belonging to the first
// field.
void PrepareQueryLookup(TfrmqryLookup& lookup, const std::string& table, const std::string& fields,
                        const std::string& visibleFlags, const std::string& captions, const std::string& keyField,
                        const std::string& caption, const std::string& where, const std::string& orderBy,
                        int helpContext, const std::string& currencyFlags) {
  TfrmqryLookup* form = &lookup;
  form->HelpContext = helpContext;
  form->SearchTable = table;
  form->SearchWhere = where;
  form->SearchOrderBy = orderBy;
  form->SearchFields = fields;
  form->SetCaption(caption);
  form->nfBtnQty->SetVisible(base::UpperCase(base::Trim(table)) == "ITEM");

  std::string sql = "Select " + fields + " from " + table + " ";
  if (!where.empty()) sql += " where " + where;
  if (!orderBy.empty()) sql += " Order By " + orderBy;
  db::TQuery& query = form->qrySearch_;
  query.SQL = sql;
  // Must be open before the columns are made, because they come from the fields of the result.
  query.Open();

  ui::TDBGrid& grid = *form->grdBrowse;
  grid.BeginUpdate();
  grid.ClearColumns();
  for (int i = 0; i < query.FieldCount(); ++i) {
    const int item = i + 1;
    // Only an F hides a field; a blank or missing flag shows it. Flags "T,F" with three fields
    // show the first and the third.
    if (GetCommaField(visibleFlags, item) == "F") continue;
    db::TField& field = query.Fields(i);
    ui::TGridColumn* column = grid.CreateColumn(field.FieldName, GetCommaField(captions, item));
    if (GetCommaField(currencyFlags, item) == "T") {
      column->Kind = ui::TColumnKind::ckCurrency;
      column->DisplayFormat = core::MakeCurrencyMask(2, true, core::RegionalFormats().CurrencyString);
    }
  }
  grid.EndUpdate();
  grid.KeyFieldName = keyField;
  // From 15000 rows on, the grid neither loads everything at once nor offers its filter.
  const bool large = query.RecordCount() > 14999;
  form->LoadAllRecords = !large;
  form->AutoFilter = !large;

  grid.BestFitAll();
  int sum = 0;
  for (int i = 0; i < grid.ColumnCount(); ++i) sum += grid.Columns(i)->Width();
  // Adds to the columns what the form needs around the grid, and 2 pixels for each column but one.
  // Three columns of 450 in all, in a form 20 wider than its grid, give 450 + 20 + 4 = 474; the
  // result is kept between 400 and 700.
  const int width = sum + form->Width() - grid.Width() + 2 * grid.ColumnCount() - 2;
  form->SetWidth(std::clamp(width, 400, 700));
}

// With validate set, a value found exactly once is returned without a dialog. No match, or
// several, opens the lookup with the value as its search text, and cancelling there returns the
// value unchanged.
std::string ValidateOrShowQueryLookup(const std::string& table, const std::string& fields,
                                      const std::string& visibleFlags, const std::string& captions,
                                      const std::string& resultField, const std::string& keyField,
                                      const std::string& caption, const std::string& keyValue,
                                      const std::string& where, const std::string& orderBy, int helpContext,
                                      bool validate, [[maybe_unused]] const std::string& currencyFlags) {
  if (validate) {
    db::TQuery query;
    query.DatabaseName = "JOBDATA2";
    query.SQL = "SELECT " + resultField + " FROM " + table + " WHERE " + resultField + " = :KEY";
    query.ParamByName("KEY").SetAsString(keyValue);
    query.Open();
    const bool once = query.RecordCount() == 1;
    query.Close();
    if (once) return keyValue;
  }
  return ShowQueryLookup(table, fields, visibleFlags, captions, resultField, keyField, caption, keyValue, where,
                         orderBy, helpContext, "F");
}

}  // namespace coreui
