/*
 * Builds SELECT statements for stock items from the user's criteria and shows the result in a
 * grid, with a criteria toolbar and a bar for the current item. The criteria object writes both
 * the list and the count statement; RunQuery executes them, works out the row figures and then
 * tells listeners about the current item. Toolbar and drop-down edits are copied into the criteria
 * frame before a search starts. A variant fills the criteria's columns in BeforeLoad, which has to
 * happen before the query is built and the grid columns are made.
 */
#include "areas/items/master/item_list.h"

#include <algorithm>
#include <vector>

#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"

namespace items {

namespace {

// Rows of a page read when it opens, about a grid's screenful; a page of more is read as it is shown.
constexpr int kRowsReadAtOnce = 50;

// Runs the clean-up of a search however it ends, so that a failing statement leaves the grid attached and
// the notices on.
class TScopeExit {
 public:
  explicit TScopeExit(std::function<void()> f) : f_(std::move(f)) {}
  // Runs during stack unwinding too, so the function given must not throw: an exception leaving a
  // destructor ends the process. A copy of this object would run the function a second time, so
  // keep it as a plain local.
  ~TScopeExit() { f_(); }

 private:
  std::function<void()> f_;
};
}  // namespace

// ---- criteria -----------------------------------------------------------------------------------------

TItemCritItemList::TItemCritItemList() : TItemCriteriaObj(kListTextSearchChoices) {
  TItemCritItemList::Clear();
  // A setting of zero or less falls back to 20000. RunQuery relies on a positive page size, since
  // its row limit is page number times page size.
  const int size = core::GetVyxSystemSettings().LookupPageSize();
  PageSize = size > 0 ? size : 20000;
}

void TItemCritItemList::Clear() {
  TItemCriteriaObj::Clear();
  SimpleTextSearch = true;
}

// Gives a statement that returns the fields but no rows, as long as ITEM holds no null item codes.
// LoadList needs those fields to set up the grid without reading items.
void TItemCritItemList::AddEmptyWhere() { Builder().AddWhere(QualifiedName("ITEMCODE") + " IS NULL"); }

void TItemCritItemList::AddColumns() {
  for (int i = 0; i < Columns.Count(); ++i) Builder().AddColumn(Columns.GetColumn(i).GetSelectText());
  // With no columns defined the whole item row is selected, and CreateColumns then lets the grid
  // make its default columns.
  if (Columns.Count() == 0) Builder().AddColumn(QualifiedName("*"));
}

std::string TItemCritItemList::BuildListSql(bool empty) {
  core::TSelectBuilder& b = Builder();
  b.Clear();
  // Pages are cumulative: page 3 with a size of 100 asks for the first 300 rows and skips none.
  // The next page therefore makes the list longer and keeps the earlier rows in it.
  b.FirstCount = PageNo * PageSize;
  b.SkipCount = 0;
  AddColumns();
  AddFrom();
  if (empty)
    AddEmptyWhere();
  else
    AddWhere();
  // A fixed order is what makes a longer page begin with the same rows as the shorter one before
  // it.
  b.AddOrderBy("ITEMCODE");
  return b.GetSQL();
}

// Uses the same FROM and WHERE as the list, so both cover the same items, but sets no row limit.
// It clears and refills the builder the list statement uses, so the list's SQL text must be taken
// before this is called.
std::string TItemCritItemList::BuildCountSql() {
  core::TSelectBuilder& b = Builder();
  b.Clear();
  b.FirstCount = 0;
  b.SkipCount = 0;
  b.AddColumn("COUNT(*)");
  AddFrom();
  AddWhere();
  return b.GetSQL();
}

std::unique_ptr<core::TCriteriaObj> TFraItemCritItemList::CreateCriteriaObj() {
  return std::make_unique<TItemCritItemList>();
}

void TFraItemCritItemList::InitSearchMode() {
  TfraItemCrit::InitSearchMode();
  // Set after the inherited call so that this choice stands. Of the four check criteria, icSale is
  // the one left out.
  CopyKinds = {icMorP, icStatus, icOneOff};
}

// ---- list ---------------------------------------------------------------------------------------------

TFrmItemList::TFrmItemList(ui::TComponent* owner) : ui::TForm(owner) {
  SetCaption("Stock Items");
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);
  auto panel = [this](ui::TWinControl* parent, const std::string& name, ui::TAlign align, int size) {
    auto* p = ui::Create<ui::TPanel>(this);
    p->SetName(name);
    p->SetCaption("");
    p->SetParent(parent);
    p->SetAlign(align);
    // The size is a width for side panels and a height for the others; a panel that fills its
    // parent ignores it.
    if (align == ui::TAlign::alLeft || align == ui::TAlign::alRight)
      p->SetWidth(size);
    else if (align != ui::TAlign::alClient)
      p->SetHeight(size);
    return p;
  };
  auto speed = [this](ui::TWinControl* parent, const std::string& name, const std::string& hint) {
    auto* b = ui::Create<ui::TSpeedButton>(this);
    b->SetName(name);
    b->SetHint(hint);
    b->ShowHint = true;
    b->SetParent(parent);
    b->SetBounds(1, 2, 24, 24);
    return b;
  };
  auto label = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption) {
    auto* l = ui::Create<ui::TLabel>(this);
    l->SetName(name);
    l->SetCaption(caption);
    l->SetParent(parent);
    return l;
  };
  pnlBottom = panel(this, "pnlBottom", ui::TAlign::alBottom, 30);
  auto* pnlReset = panel(pnlBottom, "pnlReset", ui::TAlign::alRight, 26);
  btnCriteriaReset = speed(pnlReset, "btnCriteriaReset", "Reset List Lookup Criteria");
  btnCriteriaReset->Glyph = ui::StockGlyph(ui::TStockGlyph::Undo);
  pnlCriteria = panel(pnlBottom, "pnlCriteria", ui::TAlign::alRight, 28);
  btnCriteriaDropdown = speed(pnlCriteria, "btnCriteriaDropdown", "Define List Lookup Criteria");
  btnCriteriaDropdown->Glyph = ui::TPicture::ThemeIcon("document-properties");
  pnlCount = panel(pnlBottom, "pnlCount", ui::TAlign::alRight, 90);
  lblCount = label(pnlCount, "lblCount", "0 of 0");
  btnNextChunk = speed(pnlCount, "btnNextChunk", "Next");
  btnNextChunk->SetCaption("Next");
  pnlFilter = panel(pnlBottom, "pnlFilter", ui::TAlign::alClient, 0);
  pnlCheckStrip = panel(pnlFilter, "pnlCheckStrip", ui::TAlign::alNone, 0);
  pnlCheckStrip->SetBounds(0, 0, 10, 24);
  edtTextSearch = ui::Create<ui::TButtonEdit>(this);
  edtTextSearch->SetName("edtTextSearch");
  edtTextSearch->SetParent(pnlFilter);
  edtTextSearch->SetBounds(12, 3, 200, 24);
  // Button 0 searches, button 1 clears and searches.
  edtTextSearch->ClearButtons();
  edtTextSearch->AddButton(ui::GlyphButton(ui::TStockGlyph::Search, "Search"));
  edtTextSearch->AddButton(ui::GlyphButton(ui::TStockGlyph::Clear, "Clear"));

  pnlTop = panel(this, "pnlTop", ui::TAlign::alTop, 24);
  lblItemCaption = label(pnlTop, "lblItemCaption", "  Item ID:  ");
  lblItemCode = label(pnlTop, "lblItemCode", "");
  lblDescCaption = label(pnlTop, "lblDescCaption", "  Description:  ");
  lblDescript = label(pnlTop, "lblDescript", "");
  btnPrevItem = speed(pnlTop, "btnPrevItem", "Goto previous Item");
  btnNextItem = speed(pnlTop, "btnNextItem", "Goto next Item");
  lblDescript->AutoSize = false;
  // These three labels decide where the next one starts, so a new caption or font lays the bar out
  // again. The description is not watched because its width is whatever room is left.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblItemCaption, lblItemCode, lblDescCaption})
    c->Subscribe([this](ui::TComponent&, const ui::TChange& change) {
      if (change.prop == ui::TProp::Caption || change.prop == ui::TProp::Font) ArrangeTopBar();
    });
  pnlTop->Subscribe([this](ui::TComponent&, const ui::TChange& change) {
    if (change.prop == ui::TProp::Bounds) ArrangeTopBar();
  });
  ArrangeTopBar();

  GridItemList = ui::Create<ui::TDBGrid>(this);
  GridItemList->SetName("GridItemList");
  GridItemList->SetParent(this);
  GridItemList->SetAlign(ui::TAlign::alClient);
  GridItemList->SetTabOrder(0);
  GridItemList->IncSearch = true;
  qryItemCount = std::make_unique<db::TQuery>("qryItemCount");
  qryItemList = std::make_unique<db::TQuery>("qryItemList");
  dsItemList = std::make_unique<db::TDataSource>();
  // The grid is not attached here; RunQuery attaches it to this source once a query has run.
  dsItemList->SetDataSet(qryItemList.get());
  qryItemList->AfterScroll = [this](db::TDataSet&) { qryItemListAfterScroll(); };

  btnCriteriaReset->OnClick = [this](ui::TComponent*) { btnCriteriaResetClick(); };
  btnCriteriaDropdown->OnClick = [this](ui::TComponent*) { btnCriteriaDropdownClick(); };
  btnNextChunk->OnClick = [this](ui::TComponent*) { btnNextChunkClick(); };
  btnPrevItem->OnClick = [this](ui::TComponent*) { btnPrevItemClick(); };
  btnNextItem->OnClick = [this](ui::TComponent*) { btnNextItemClick(); };
  edtTextSearch->OnButtonClick = [this](ui::TComponent*, int index) { edtTextSearchButtonClick(index); };
  edtTextSearch->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtTextSearchKeyPress(key); };
  OnShow = [this](ui::TComponent*) { UpdateNavButtons(); };
}

TFrmItemList::~TFrmItemList() {
  // ArrangeTopBar returns at once while this flag is set, so changes raised during destruction no
  // longer reach labels and buttons that may be gone.
  arranging_ = true;  // the bar's controls go from here on
  // The queries and the data source are members and are destroyed before the base class, so the
  // grid has to let go of them first.
  GridItemList->SetDataSource(nullptr);
}

// The top bar reads caption, code, caption, description from the left, each after the width of the one before, and
// keeps the two navigation buttons at its right end; the description takes the room between.
void TFrmItemList::ArrangeTopBar() {
  // Keeps a change raised by the layout itself from starting a second pass inside the first.
  if (arranging_) return;
  arranging_ = true;
  const int right = pnlTop->ClientWidth();
  // In a bar 400 wide the next button starts at 374 and the previous one at 348, and the
  // description ends at 344.
  btnNextItem->SetBounds(right - 26, 0, 24, 24);
  btnPrevItem->SetBounds(right - 52, 0, 24, 24);
  int x = 0;
  for (ui::TLabel* l : {lblItemCaption, lblItemCode, lblDescCaption}) {
    l->SetBounds(x, 5, 1, 15);  // grows to its caption
    // An empty label adds no gap, so without an item code the description caption moves up.
    x = l->Left() + l->Width() + (l->Caption().empty() ? 0 : 4);
  }
  // In a narrow bar the room left can be negative, hence the floor of zero.
  lblDescript->SetBounds(x, 5, std::max(0, right - 56 - x), 15);
  arranging_ = false;
}

void TFrmItemList::AfterConstruction() {
  ui::TForm::AfterConstruction();
  // Called here and not in the constructor because InitForm calls CreateCriteriaDropDown, which a
  // variant replaces; during base construction the variant's version would not be reached.
  InitForm();
}

void TFrmItemList::EmbedInto(ui::TWinControl* panel) {
  SetParent(panel);
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetAlign(ui::TAlign::alClient);
  Show();
}

void TFrmItemList::InitForm() {
  core::LoadDecimalSettings();
  GridItemList->OnSortChanged = [this](ui::TDBGrid&, ui::TGridColumn*) { UpdateNavButtons(); };
  GridItemList->OnFocusedRowChanged = [this](ui::TComponent*) { UpdateNavButtons(); };
  itemCount_ = 0;
  suspendNotices_ = 0;
  // Must come first: the toolbar panels set up below are placed by this drop-down's criteria
  // frame.
  CriteriaDropDown = CreateCriteriaDropDown();
  CriteriaDropDown->GetCritFrame()->PlaceCheckPanelsIn(
      pnlCheckStrip, edtTextSearch, [this](void*, coreui::TCritPnlChx* clone) { HookToolbarPanel(clone); }, nullptr);
  TItemCritItemList& crit = Criteria();
  crit.PageNo = 1;
  btnNextChunk->SetHint("Next " + std::to_string(crit.PageSize));
  ShowCriteriaOnToolbar();
}

TfrmDrpDwnItemCrit2* TFrmItemList::CreateCriteriaDropDown() { return ui::Create<TFrmDrpDwnItmCritItemList>(this); }

void TFrmItemList::HookToolbarPanel(coreui::TCritPnlChx* clone) {
  // A changed check on the toolbar searches at once, without a button press.
  clone->OnChanged = [this](ui::TComponent*) { ToolbarChanged(); };
}

// Brings the stored criteria into the frame and onto the toolbar but runs no query, so the rows
// shown stay as they are until the next search or load.
void TFrmItemList::LoadStoredCriteria() {
  CriteriaDropDown->GetCritFrame()->LoadStoredCriteria(*this);
  ShowCriteriaOnToolbar();
}

void TFrmItemList::SaveStoredCriteria() { CriteriaDropDown->GetCritFrame()->SaveStoredCriteria(); }

void TFrmItemList::ShowCriteriaOnToolbar() {
  std::string text;
  CriteriaDropDown->GetCritFrame()->SaveToPanel(pnlCheckStrip, text);
  // The box is left empty for a detail search, so it does not show a text that plays no part in
  // the result.
  edtTextSearch->SetText(CriteriaDropDown->GetCritFrame()->IsTextSearch() ? text : std::string());
}

int TFrmItemList::CountItems() {
  qryItemCount->Close();
  qryItemCount->SQL = Criteria().BuildCountSql();
  qryItemCount->Open();
  const int count = qryItemCount->Fields(0).AsInteger();
  qryItemCount->Close();
  return count;
}

// Runs one search and returns the number of rows the page holds, which may be more than have been
// read so far. The grid is detached and notices are held back while the statement changes; both
// are restored before the listeners are called.
int TFrmItemList::RunQuery(int page, bool empty) {
  TItemCritItemList& crit = Criteria();
  crit.PageNo = page;
  // Called before the SQL is built, so a handler can still change the criteria for this search.
  if (OnBeforeSearch) OnBeforeSearch(*this);
  ++suspendNotices_;
  GridItemList->SetDataSource(nullptr);
  int n = 0;
  {
    // Declared before the first statement runs, so an error in opening or counting also restores
    // the grid and the notice counter.
    TScopeExit cleanup([this] {
      GridItemList->SetDataSource(dsItemList.get());
      --suspendNotices_;
    });
    qryItemList->Close();
    qryItemList->SQL = crit.BuildListSql(empty);
    qryItemList->Open();
    const int limit = crit.PageNo * crit.PageSize;
    // A long page is read as the grid shows it: its rows may carry sums over each item's history, which
    // thousands of rows would pay for at once. The count of the criteria tells how many rows it holds.
    int count = -1;
    // When more rows remain than the first batch, the total comes from a count statement.
    // Otherwise everything has been read and the record count is exact.
    if (qryItemList->FetchTo(kRowsReadAtOnce)) {
      count = CountItems();
      // The count runs after the list was opened and can differ from it, so rows already fetched
      // set the lower bound and the page limit the upper. A count of 25000 with a limit of 20000
      // gives 20000.
      n = std::min(std::max(count, qryItemList->FetchedCount()), limit);
    } else {
      n = qryItemList->RecordCount();
    }
    listed_ = n;
    UpdateCriteriaButton();
    bool more = false;
    // A full page may have more behind it. With 25000 items and a limit of 20000 the caption reads
    // 20000 of 25000 and the next button shows; with exactly 20000 it reads 20000 and the button
    // is hidden. A count made above is reused.
    if (n == limit) {
      itemCount_ = count >= 0 ? count : CountItems();
      more = itemCount_ > limit;
    } else {
      itemCount_ = n;
    }
    btnNextChunk->SetVisible(more);
    lblCount->SetCaption(more ? " " + std::to_string(n) + " of " + std::to_string(itemCount_)
                              : " " + std::to_string(n));
  }
  if (OnAfterSearch) OnAfterSearch(*this);
  UpdateNavButtons();
  // Has to follow the block above, because it does nothing while notices are suspended.
  NotifyItemChanged();
  FormatColumns();
  return n;
}

void TFrmItemList::UpdateCriteriaButton() {
  btnCriteriaDropdown->SetHint(Criteria().GetDescription());
  pnlCriteria->SetColor(Criteria().HasCriteria() ? ui::clRed : ui::clBtnFace);
}

// BeforeLoad comes first because variants define there the columns that the query selects. Without
// rows, the query is still opened empty so that CreateColumns can find its fields, and is closed
// afterwards.
void TFrmItemList::LoadList(bool withRows) {
  BeforeLoad();
  RunQuery(1, !withRows);
  GridItemList->KeyFieldName = "ITEMCODE";
  CreateColumns();
  // RunQuery has formatted the columns already, but CreateColumns has just replaced them.
  FormatColumns();
  if (!withRows) CloseList();
}

void TFrmItemList::CreateColumns() {
  GridItemList->BeginUpdate();
  GridItemList->ClearColumns();
  const core::TSelCols& columns = Criteria().Columns;
  if (columns.Count() == 0) {
    GridItemList->CreateDefaultColumns();
  } else {
    for (int i = 0; i < columns.Count(); ++i) {
      const core::TSelCol& c = columns.GetColumn(i);
      // A column whose alias is not a field of the open result is left out of the grid.
      if (!qryItemList->FindField(c.GetAlias())) continue;
      ui::TGridColumn* column = GridItemList->CreateColumn(c.GetAlias(), c.GetCaption(), "col" + c.GetAlias());
      column->SetVisible(c.Visible);
      column->ReadOnly = !c.Editable;
      column->HeaderAlignment = column->Alignment;
    }
  }
  GridItemList->EndUpdate();
}

// Columns the grid does not have are passed over, so this can run before CreateColumns and for
// variants with different columns.
void TFrmItemList::FormatColumns() {
  if (ui::TGridColumn* c = GridItemList->ColumnByFieldName("QTYONHAND")) core::ApplyInvQtyFormat(c);
  for (const char* cost : {"AVGCOST", "LASTCOST", "COST"})
    if (ui::TGridColumn* c = GridItemList->ColumnByFieldName(cost)) core::ApplyUnitCostFormat(c);
  if (ui::TGridColumn* c = GridItemList->ColumnByFieldName("PRICE")) core::ApplyUnitPriceFormatShown(c, false);
}

void TFrmItemList::Refresh(bool fromPageOne) {
  if (fromPageOne)
    Search();
  else
    LoadPage(Criteria().PageNo);
}

// Compares totals and nothing else, so changes that leave the number of matching items the same do
// not cause a reload. The selected code is noted before the reload, which may move the current
// row, and is looked up again afterwards.
bool TFrmItemList::RefreshIfCountChanged() {
  if (CountItems() == itemCount_) return false;
  const std::string code = GetSelectedItemCode();
  LoadPage(Criteria().PageNo);
  if (!code.empty()) LocateItem(code);
  return true;
}

std::string TFrmItemList::GetSelectedItemCode() const {
  if (!qryItemList->Active() || qryItemList->IsEmpty()) return {};
  db::TField* field = qryItemList->FindField("ITEMCODE");
  return field ? field->AsString() : std::string();
}

int TFrmItemList::RecordCount() const {
  if (!qryItemList->Active()) return 0;
  // While rows are still being read, the query knows just those fetched so far, so the figure
  // worked out by RunQuery is given instead.
  return qryItemList->AllFetched() ? qryItemList->RecordCount() : listed_;
}

// Moves to the item and sends one notice when it is found. When it is not, the former row is
// restored and no notice is sent from here.
bool TFrmItemList::LocateItem(const std::string& itemCode) {
  if (!qryItemList->Active()) return false;
  const int row = qryItemList->RecNo();
  bool found = false;
  ++suspendNotices_;
  {
    TScopeExit resume([this] { --suspendNotices_; });
    found = qryItemList->Locate("ITEMCODE", base::Variant(itemCode));
    if (!found && row > 0) qryItemList->SetRecNo(row);
  }
  if (found) NotifyItemChanged();
  return found;
}

void TFrmItemList::CloseList() {
  qryItemList->Close();
  qryItemCount->Close();
  lblCount->SetCaption(" ");
}

void TFrmItemList::NotifyItemChanged() {
  // A counter and not a flag, so nested suspensions each have to end before notices resume.
  if (suspendNotices_ > 0) return;
  const bool row = qryItemList->Active() && !qryItemList->IsEmpty();
  // With no current row, or without the field in the result, the label is emptied so that it does
  // not keep the previous item.
  lblItemCode->SetCaption(row && qryItemList->FindField("ITEMCODE") ? qryItemList->FieldByName("ITEMCODE").AsString()
                                                                    : std::string());
  lblDescript->SetCaption(row && qryItemList->FindField("DESCRIPT") ? qryItemList->FieldByName("DESCRIPT").AsString()
                                                                    : std::string());
  if (OnItemChanged) OnItemChanged(*this);
}

void TFrmItemList::UpdateNavButtons() {
  const int row = GridItemList->FocusedRow();
  btnPrevItem->SetEnabled(row > 0);
  // Asks the grid for the following row instead of comparing with a count, as a long page may be
  // read in part.
  btnNextItem->SetEnabled(row >= 0 && GridItemList->RowExists(row + 1));
}

void TFrmItemList::btnPrevItemClick() {
  if (GridItemList->FocusedRow() > 0) GridItemList->SetFocusedRow(GridItemList->FocusedRow() - 1);
  UpdateNavButtons();
}

void TFrmItemList::btnNextItemClick() {
  const int row = GridItemList->FocusedRow();
  if (GridItemList->RowExists(row + 1)) GridItemList->SetFocusedRow(row + 1);
  UpdateNavButtons();
}

void TFrmItemList::ToolbarChanged() {
  // The search reads its criteria from the frame, so the toolbar's state has to be copied there
  // first.
  CriteriaDropDown->GetCritFrame()->LoadFromPanel(pnlCheckStrip, edtTextSearch->Text());
  Search();
}

void TFrmItemList::CriteriaAccepted() {
  // The opposite direction to ToolbarChanged: the drop-down has changed the frame, and the toolbar
  // is brought into line before searching.
  ShowCriteriaOnToolbar();
  Search();
}

void TFrmItemList::btnCriteriaDropdownClick() {
  // Takes over text typed but not yet searched, so the drop-down opens with what the toolbar
  // shows.
  CriteriaDropDown->GetCritFrame()->LoadFromPanel(pnlCheckStrip, edtTextSearch->Text());
  CriteriaDropDown->DropDownUnder(*pnlFilter, [this](coreui::TfrmDropDown*) { CriteriaAccepted(); });
}

void TFrmItemList::btnCriteriaResetClick() {
  CriteriaDropDown->GetCritFrame()->ClearCriteria();
  Search();
}

void TFrmItemList::edtTextSearchButtonClick(int index) {
  if (index == 1) edtTextSearch->SetText("");
  ToolbarChanged();
}

void TFrmItemList::edtTextSearchKeyPress(char32_t& key) {
  if (key != U'\r') return;
  // The key is passed by reference; zeroing it marks Enter as handled, so the edit does not
  // process it as well.
  key = 0;
  ToolbarChanged();
}

// ---- variants ---------------------------------------------------------------------------------------

namespace {

// Refers to the item table as I, so it works as long as ItemAlias keeps its default. An item
// without history rows gives NULL here, not 0.
const char* const kQtyOnHandSql = "(SELECT SUM(H.QTY) FROM ITEMH H WHERE H.ITEMCODE = I.ITEMCODE)";
const char* const kCharCountSql = "(SELECT COUNT(*) FROM ITEMUDF IC WHERE IC.ITEMCODE = I.ITEMCODE)";

int IndexOfAlias(const core::TSelCols& columns, const std::string& alias) {
  for (int i = 0; i < columns.Count(); ++i)
    if (columns.GetColumn(i).GetAlias() == alias) return i;
  return -1;
}

// Moves one column and keeps the order of the others: with A, B, C, D, moving D to place 1 gives
// A, D, B, C. An unknown alias changes nothing, a place past the end means last, and a negative
// place is not allowed.
void MoveColumnTo(core::TSelCols& columns, const std::string& alias, int place) {
  const int from = IndexOfAlias(columns, alias);
  if (from < 0 || from == place) return;
  std::vector<core::TSelCol> order;
  // The columns are copied out because the set is cleared before being refilled.
  for (int i = 0; i < columns.Count(); ++i) order.push_back(columns.GetColumn(i));
  core::TSelCol moved = order[static_cast<size_t>(from)];
  order.erase(order.begin() + from);
  order.insert(order.begin() + std::min(place, static_cast<int>(order.size())), moved);
  columns.Clear();
  // AddColumn makes the entry from its expression; the assignment then restores the rest, such as
  // alias, caption and visibility.
  for (const core::TSelCol& c : order) columns.AddColumn(c.Expression) = c;
}

}  // namespace

void TFrmMastItemList::BeforeLoad() {
  TFrmItemList::BeforeLoad();
  TItemCritItemList& crit = Criteria();
  core::TSelCols& columns = crit.Columns;
  // The set is rebuilt on each load, so columns from an earlier load are not added twice.
  columns.Clear();
  int recordBuffer = 0;
  std::string fieldList;
  coreui::GetMasterListFields("ITEM", recordBuffer, fieldList);
  for (const auto& [field, caption] : coreui::SplitMasterListFields(fieldList)) {
    // Upper case, because the aliases are compared with upper-case literals here and in the
    // variants.
    const std::string name = base::UpperCase(base::Trim(field));
    // The name becomes part of the SQL text, so anything but a plain identifier is dropped.
    if (!core::IsPlainIdentifier(name)) continue;
    if (name == "QTYONHAND")
      columns.AddColumn(kQtyOnHandSql, name, caption);
    else  // qualified: a criteria join (BOMLIST) has columns of the same names
      columns.AddColumn(crit.QualifiedName(name), name, caption);
  }
  // The item code is needed whatever the field list says: it orders the list, is the grid's key
  // field, and is what LocateItem and GetSelectedItemCode read.
  if (!columns.FindByAlias("ITEMCODE")) columns.AddColumn(crit.QualifiedName("ITEMCODE"), "ITEMCODE", "Item ID");
  MoveColumnTo(columns, "ITEMCODE", 0);
}

void TItemCritItemListChrs::AddColumns() {
  TItemCritItemList::AddColumns();
  // Added to the statement but not to Columns, so a grid with defined columns does not show it;
  // GetCharCount reads it from the current row.
  Builder().AddColumnAs(kCharCountSql, "CHARCOUNT");
}

std::unique_ptr<core::TCriteriaObj> TFraItemCritItemListChrs::CreateCriteriaObj() {
  return std::make_unique<TItemCritItemListChrs>();
}

TfrmDrpDwnItemCrit2* TFrmAdjustItemList::CreateCriteriaDropDown() {
  return ui::Create<TFrmDrpDwnItmCritItemListChrs>(this);
}

void TFrmAdjustItemList::BeforeLoad() {
  // Must run first, since it clears the column set. The columns below are then added just where
  // the field list did not name them already.
  TFrmMastItemList::BeforeLoad();
  TItemCritItemList& crit = Criteria();
  core::TSelCols& columns = crit.Columns;
  if (!columns.FindByAlias("QTYONHAND")) columns.AddColumn(kQtyOnHandSql, "QTYONHAND", "Qty OH ");
  if (!columns.FindByAlias("AVGCOST")) columns.AddColumn(crit.QualifiedName("AVGCOST"), "AVGCOST", "Cost ");
  if (!columns.FindByAlias("COST")) columns.AddColumn(crit.QualifiedName("COST"), "COST", "Est Cost ");
  // Place 1 is directly behind the item code, which the inherited call has put at 0.
  MoveColumnTo(columns, "QTYONHAND", 1);
}

void TFrmAdjustItemList::LoadList(bool withRows) {
  TFrmMastItemList::LoadList(withRows);
  ui::TGridColumn* qty = GridItemList->ColumnByFieldName("QTYONHAND");
  if (qty == nullptr) return;
  if (ui::TGridColumn* code = GridItemList->ColumnByFieldName("ITEMCODE"))
    qty->SetIndex(code->Index() + (qty->Index() > code->Index() ? 1 : 0));
  // Grid columns carry no font of their own: the cells are drawn bold.
  qty->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.FontStyle |= ui::fsBold; };
}

int TFrmAdjustItemList::GetCharCount() const {
  // A closed or empty list counts as 0, the same as an item without any ITEMUDF rows.
  if (!qryItemList->Active() || qryItemList->IsEmpty()) return 0;
  db::TField* field = qryItemList->FindField("CHARCOUNT");
  return field ? field->AsInteger() : 0;
}

}  // namespace items
