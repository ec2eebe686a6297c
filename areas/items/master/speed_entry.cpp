/*
 * Lets a user collect items with quantities: an item list above, a grid of chosen entries below,
 * and a small modal quantity dialog between them. A key, click or drop in the list goes through
 * NotifySelect, which fills a notice object and calls the window's SelectFromList; that prepares
 * the dialog, shows it, and appends, updates or removes an entry. Entries live twice, as rows of
 * dxEntries and as item code to quantity in Quantities, and the two must change together because
 * both grids draw their quantity column from the map. Derived windows extend this with stage and
 * bill of material data by overriding the steps that define fields, prepare the dialog and write
 * it back. Those steps run from InitForm in a fixed order, so an override calls its base first and
 * may rely on what the base has built.
 */
#include "areas/items/master/speed_entry.h"

#include <algorithm>
#include <cstdlib>

#include "core/data/settings/decimal_settings.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/typed_number.h"
#include "core/ui/grid/grid_col_defs.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/base/strings.h"
#include "platform/ui/drawing/canvas.h"

namespace items {

namespace {
constexpr ui::TColor kLightGrey = static_cast<ui::TColor>(0xE9ECED);  // red 237, green 236, blue 233
// The timer started by a mouse press fires after this many milliseconds, and the drag begins then,
// so a plain click does not start one at once.
constexpr int kDragHoldMs = 250;
constexpr int kVkSubtract = 109;  // the keypad's minus key
}  // namespace

// ---- quantity dialog ----------------------------------------------------------------------------------

TDlgItemEntry::TDlgItemEntry(ui::TComponent* owner, const std::string& unitCaption, const std::string& descCaption,
                             const std::string& itemIdCaption)
    : coreui::TVyxDialog(owner), unitCaption_(unitCaption), descCaption_(descCaption), itemIdCaption_(itemIdCaption) {
  SetName("DlgItemEntry");
  SetCaption("Add");
  SetWidth(300);
  // OK and Cancel are taken out of the tab order, which leaves Tab to the edits that accept input.
  btnOk->SetTabStop(false);
  btnCancel->SetTabStop(false);
}

// The rows are built here and not in the constructor, because a virtual call made from a base
// constructor would not reach TDlgItemEntryStage::CreateRows.
void TDlgItemEntry::AfterConstruction() {
  coreui::TVyxDialog::AfterConstruction();
  CreateRows();
}

// Makes an edit that only displays a value. It has no place on the dialog until AddRow registers
// it, since LayoutRows positions just the controls found in rows_.
ui::TEdit* TDlgItemEntry::ReadOnlyText(const std::string& name) {
  auto* edit = ui::Create<ui::TEdit>(this);
  edit->SetName(name);
  edit->SetParent(this);
  edit->SetReadOnly(true);
  edit->SetTabStop(false);
  edit->SetColor(kLightGrey);
  return edit;
}

// The order of rows_ is the order from top to bottom. A position that is negative or past the last
// row appends; any other inserts ahead of the row now at that position.
ui::TLabel* TDlgItemEntry::AddRow(const std::string& caption, ui::TControl* control, int position) {
  auto* label = ui::Create<ui::TLabel>(this);
  label->SetCaption(caption);
  label->SetParent(this);
  label->Alignment = ui::TAlignment::taRightJustify;
  const TRow row{label, control};
  if (position < 0 || position >= static_cast<int>(rows_.size()))
    rows_.push_back(row);
  else
    rows_.insert(rows_.begin() + position, row);
  return label;
}

void TDlgItemEntry::CreateRows() {
  edtItemId = ReadOnlyText("edtItemId");
  edtDescript = ReadOnlyText("edtDescript");
  edtUnit = ReadOnlyText("edtUnit");
  edtQty = ui::Create<ui::TEdit>(this);
  edtQty->SetName("edtQty");
  edtQty->SetParent(this);
  ui::TFont font = edtQty->Font();
  font.Style = ui::fsBold;
  font.Color = ui::clBlue;
  edtQty->SetFont(font);
  edtQty->AutoSelect = true;
  AddRow(itemIdCaption_, edtItemId);
  AddRow(descCaption_, edtDescript);
  lblQty = AddRow(GetQtyCaption(), edtQty);
  AddRow(unitCaption_, edtUnit);
  edtQty->SetTabOrder(0);
  // Each change of the text decides afresh whether OK is available.
  edtQty->OnChange = [this](ui::TComponent*) { UpdateOk(); };
  // Digits and one decimal separator only: a negative quantity cannot be typed.
  edtQty->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    // The range test comes before the cast because narrowing to char can turn a foreign character
    // into a digit: code 304 would become 48, which is '0'. Setting key to 0 drops the keystroke.
    if (key > 127 || !core::TVyxNumChr::IsPositiveNumberKey(static_cast<char>(key), edtQty->Text())) key = 0;
  };
}

// The canvas must be given the dialog's font first, or the width would be measured in another font
// than the one the edits show.
int TDlgItemEntry::TextWidth(const std::string& text) const {
  ui::TCanvas canvas;
  canvas.Font = Font();
  return canvas.TextWidth(text);
}

// Places the rows and sizes the dialog around them. ShowHook runs it once, at the first showing;
// later showings only adjust the width through FitWidth, which depends on the controlLeft_,
// controlWidth_ and initialClientWidth_ set here.
void TDlgItemEntry::LayoutRows() {
  ui::TCanvas canvas;
  canvas.Font = Font();
  // A text height of 13 gives a row height of 19 (39 / 2, rounded down). Each control is then 23
  // high and the rows start 28 apart, at 5, 33, 61 and so on.
  const int rowHeight = canvas.TextHeight("T") * 3 / 2;
  captionWidth_ = 75;
  controlLeft_ = captionWidth_ + 6;
  controlWidth_ = ClientWidth() - controlLeft_ - 5;
  // Controls start at 81, so a client width of 160 would leave them 74 wide. The dialog then grows
  // by 75 to 235 and the controls become 149 wide.
  if (controlWidth_ < 75) {
    SetClientWidth(ClientWidth() + 75);
    controlWidth_ = ClientWidth() - controlLeft_ - 5;
  }
  // Kept so that FitWidth can bring the dialog back to this width after a long description has
  // stretched it.
  initialClientWidth_ = ClientWidth();
  for (const TRow& row : rows_) captionWidth_ = std::max(captionWidth_, canvas.TextWidth(row.Label->Caption()) + 5);
  int top = 5;
  for (const TRow& row : rows_) {
    row.Label->SetBounds(0, top + 2, captionWidth_, rowHeight);
    row.Control->SetBounds(controlLeft_, top, controlWidth_, rowHeight + 4);
    top += rowHeight + 4 + 5;
  }
  // The buttons keep their distance below the last row.
  const int below = ClientHeight() - btnOk->Top();
  // The gap below the buttons had to be measured before this move; afterwards btnOk's top no
  // longer tells the old distance.
  btnOk->SetTop(top + 5);
  btnCancel->SetTop(top + 5);
  SetClientHeight(top + 5 + below);
  // Hook for a derived dialog that rearranges controls, called once the bounds of all rows are
  // set.
  AfterLayout();
}

// Fits the controls to the longer of item ID and description. With an initial control width of
// 214, a text needing 260 widens controls and dialog by 46; a following one needing 120 brings
// both back to 214. One needing 230 while the width is 260 changes nothing, as it fits now but
// would not fit the initial width.
void TDlgItemEntry::FitWidth() {
  const int needed = std::max(TextWidth(edtItemId->Text()), TextWidth(edtDescript->Text())) + 5;
  int width = controlWidth_;
  if (needed > width)
    width = needed;
  else if (initialClientWidth_ - controlLeft_ - 5 >= needed)
    width = initialClientWidth_ - controlLeft_ - 5;
  if (width == controlWidth_) return;
  const int grow = width - controlWidth_;
  controlWidth_ = width;
  SetClientWidth(ClientWidth() + grow);
  for (const TRow& row : rows_) row.Control->SetWidth(row.Control->Width() + grow);
}

// The item texts must already be set when the dialog is shown, since FitWidth measures them. The
// layout comes first because FitWidth starts from the widths it stores.
void TDlgItemEntry::ShowHook() {
  if (!laidOut_) {
    LayoutRows();
    laidOut_ = true;
  }
  FitWidth();
  SetActiveControl(edtQty);
  // A digit typed in a grid opens the dialog and becomes the first character of the quantity.
  // Typing 25 there opens it with "2", and the 5 lands behind it.
  if (typedKey_ >= '0' && typedKey_ <= '9') {
    edtQty->SetText(std::string(1, typedKey_));
    edtQty->SetSelStart(1);
    // With no selection left and the caret behind the digit, the next key adds to it instead of
    // replacing it.
    edtQty->SetSelLength(0);
  } else {
    // Without a typed digit the old quantity is selected whole, so typing replaces it.
    edtQty->SelectAll();
  }
  UpdateOk();
}

// Blank text counts as 0, which SelectFromList and EditEntry take as a wish to remove the entry.
double TDlgItemEntry::GetQty() const {
  // Text that is not a number reads as below nought, which OK refuses.
  double qty = 0;
  if (base::Trim(edtQty->Text()).empty()) return 0;
  return core::TryReadTypedNumber(edtQty->Text(), qty) ? qty : -1;
}

// Sets the quantity and the baseline that HasChanged compares with. Zero is shown as blank, and
// since GetQty reads blank as 0, an untouched dialog for a new item counts as unchanged.
void TDlgItemEntry::SetQty(double qty) {
  startQty_ = qty;
  edtQty->SetText(qty == 0 ? std::string() : core::LoadDecimalSettings().FormatInvQuantity(qty));
  UpdateOk();
}

bool TDlgItemEntry::HasChanged() const { return GetQty() != startQty_; }

// For a new item the baseline is 0, so OK waits for a quantity above 0. For an entry of 5, a blank
// or 0 enables OK and leads to removal, while unreadable text gives -1 and keeps it disabled.
void TDlgItemEntry::UpdateOk() { btnOk->SetEnabled(HasChanged() && GetQty() >= 0); }

// ---- speed list ---------------------------------------------------------------------------------------

void TFrmItemListSpeed::InitForm() {
  TFrmItemList::InitForm();
  // One notice object is refilled for each selection, so its contents hold until the next one.
  // TFrmItmLstSpdBom::FillSelectObj needs it to be a TItemSelectBomObj in that list.
  selectObj_ = CreateSelectObj();
  ItemIdCaption = CriterionLabels()[icItemId];
  DescCaption = CriterionLabels()[icDescription];
  UnitCaption = CriterionLabels()[icUom];
  GridItemList->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { GridKeyDown(key, shift); };
  GridItemList->OnKeyPress = [this](ui::TComponent*, char32_t& key) { GridKeyPress(key); };
  GridItemList->OnDblClick = [this](ui::TComponent*) { NotifySelect(0, false); };
  // A single click selects the item only on the "+" column; elsewhere it takes a double click. The
  // null test covers clicks before CreateColumns has made the column.
  GridItemList->OnClick = [this](ui::TComponent*) {
    if (colSelector && GridItemList->FocusedColumn() == colSelector) NotifySelect(0, false);
  };
  GridItemList->AutoWidth = true;
  edtTextSearch->SetTabStop(true);
}

void TFrmItemListSpeed::HookToolbarPanel(coreui::TCritPnlChx* clone) {
  TFrmItemList::HookToolbarPanel(clone);
  // The list is worked from the keyboard: Tab goes from the grid to the search box, past the copies.
  for (int i = 0; i < clone->GetCount(); ++i) clone->GetCheckBox(i)->SetTabStop(false);
}

// Replaces the column choice with five fixed columns. FillSelectObj and CreateColumns find their
// data by these field names, so taking one out would leave its part of the notice empty. The
// captions set here also reach the entry dialog and the lower grid, which copy them in the
// window's InitForm.
void TFrmItemListSpeed::BeforeLoad() {
  core::TSelCols& columns = Criteria().Columns;
  columns.Clear();
  const std::pair<const char*, const char*> fixed[] = {
      {"ITEMCODE", "Item ID"}, {"DESCRIPT", "Description"}, {"UOM", "UM"}, {"CATEGORY", "Category"}, {"MORP", "M or P"}};
  for (const auto& [name, caption] : fixed) columns.AddColumn(std::string("I.") + name, name, caption);
  ItemIdCaption = "Item ID";
  DescCaption = "Description";
  UnitCaption = "UM";
  lblItemCaption->SetCaption(" " + ItemIdCaption + ": ");
  lblDescCaption->SetCaption(" " + DescCaption + ": ");
}

// Adds two columns that have no field behind them, the "+" selector and the quantity, to those of
// the base list. The looked-up columns can be null, which later uses have to test.
void TFrmItemListSpeed::CreateColumns() {
  TFrmItemList::CreateColumns();
  colItemCode = GridItemList->ColumnByFieldName("ITEMCODE");
  colDescript = GridItemList->ColumnByFieldName("DESCRIPT");
  colUom = GridItemList->ColumnByFieldName("UOM");
  colSelector = GridItemList->CreateColumn({}, {}, "colSelector");
  colSelector->SetIndex(0);
  colSelector->SetWidth(25);
  colSelector->ReadOnly = true;
  colSelector->Sizable = colSelector->Movable = colSelector->Sortable = false;
  // The cell has no data, so its "+" is supplied at drawing time.
  colSelector->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    info.Text = "+";
    info.Alignment = ui::TAlignment::taCenter;
    info.FontStyle = ui::fsBold;
    info.FontColor = info.Selected ? ui::clHighlightText : ui::clBtnShadow;
  };
  colQty = GridItemList->CreateColumn({}, "Qty", "colQty");
  colQty->SetWidth(50);
  colQty->ReadOnly = true;
  colQty->HeaderAlignment = ui::TAlignment::taRightJustify;
  colQty->Alignment = ui::TAlignment::taRightJustify;
  // Takes the index of the UM column, so that the quantity stands next to its unit.
  if (colUom) colQty->SetIndex(colUom->Index());
  // Asks the window for the quantity by item code. The code is read from the row being drawn and
  // not from the current record, which may be another row.
  colQty->OnGetText = [this](ui::TGridColumn&, int dataRow, std::string& text) {
    db::TField* code = qryItemList->FindField("ITEMCODE");
    text = code && QtyText ? QtyText(qryItemList->ValueAt(dataRow, *code).AsString()) : std::string();
  };
}

// Turns keys into selections. A key that is handled is set to 0 so the grid does not act on it as
// well; the others pass through unchanged.
void TFrmItemListSpeed::GridKeyDown(int& key, ui::TShiftState shift) {
  ui::TGridColumn* column = GridItemList->FocusedColumn();
  // Ctrl+Page Down fetches the next chunk, but only while its button is visible and enabled;
  // otherwise the key keeps its normal effect in the grid.
  if (key == ui::vk::Next && (shift & ui::ssCtrl)) {
    if (!btnNextChunk->Visible() || !btnNextChunk->Enabled()) return;
    key = 0;
    btnNextChunkClick();
  } else if (key == ui::vk::Return || key == ui::vk::Insert) {
    key = 0;
    NotifySelect(0, false);
  } else if (key == ui::vk::Delete) {
    key = 0;
    NotifySelect(0, true);
  } else if (column != colQty) {
    // Ctrl+Space takes the sort order off the focused column. The selector and quantity columns
    // are left out, as neither has a field to sort by.
    if (key == ui::vk::Space && (shift & ui::ssCtrl) && column && column != colSelector) {
      key = 0;
      column->SetSortOrder(ui::TSortOrder::soNone);
    }
  } else if (key == ui::vk::Back) {
    key = 0;
    NotifySelect(0, true);
  }
}

// A digit on the quantity column opens the dialog with that digit already entered. In other
// columns digits stay with the grid, where they can serve its incremental search.
void TFrmItemListSpeed::GridKeyPress(char32_t& key) {
  if (GridItemList->FocusedColumn() != colQty || key < U'0' || key > U'9') return;
  const char digit = static_cast<char>(key);
  key = 0;
  NotifySelect(digit, false);
}

// Gives empty text when the query has no such field, so a notice can be filled whatever columns
// were loaded.
std::string TFrmItemListSpeed::FieldText(const char* name) const {
  db::TField* f = qryItemList->FindField(name);
  return f ? f->AsString() : std::string();
}

// Reads the list's current record, so a caller must have moved to the wanted item first. A key of
// 0 means that no digit was typed, and remove asks for the entry to be taken out.
void TFrmItemListSpeed::FillSelectObj(char key, bool remove) {
  selectObj_->ItemCode = FieldText("ITEMCODE");
  selectObj_->Description = FieldText("DESCRIPT");
  selectObj_->Uom = FieldText("UOM");
  selectObj_->Key = key;
  selectObj_->Remove = remove;
  selectObj_->ListRow = GridItemList->FocusedRow();
}

// The common route for keys, clicks and drops. The dialog opens inside the OnSelect call, so this
// returns after the user has closed it.
void TFrmItemListSpeed::NotifySelect(char key, bool remove) {
  // Switching the search off and on starts a new incremental search.
  GridItemList->IncSearch = false;
  GridItemList->IncSearch = true;
  // The search is reset even when nothing can be selected; an empty list has no record to fill a
  // notice from.
  if (!OnSelect || RecordCount() == 0) return;
  FillSelectObj(key, remove);
  OnSelect(*selectObj_);
}

// Reads a given grid row without moving the current record. A row that does not exist gives an
// empty code.
std::string TFrmItemListSpeed::ItemCodeAt(int row) {
  if (!colItemCode || row < 0 || !GridItemList->RowExists(row)) return {};
  return GridItemList->CellValue(row, colItemCode).AsString();
}

void TFrmItmLstSpdBom::FillSelectObj(char key, bool remove) {
  TFrmItemListSpeed::FillSelectObj(key, remove);
  // The cast to a reference throws std::bad_cast if the notice object is of another class, so the
  // list that uses this must create a TItemSelectBomObj.
  auto& notice = dynamic_cast<TItemSelectBomObj&>(*selectObj_);
  notice.Morp = FieldText("MORP");
  notice.SubBomType = FieldText("SUB_BOM_TYPE");
  db::TField* lno = qryItemList->FindField("SUB_BOMLNO");
  // Kept as a Variant so that an item without a bill of material stays null; BomRowTypeText tests
  // for that.
  notice.SubBomLno = lno ? lno->Value() : base::Variant();
}

// ---- window -------------------------------------------------------------------------------------------

TFrmSpeedEntItem::TFrmSpeedEntItem(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmSpeedEntItem");
  SetCaption("Speed Entry");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 640, 560);
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);
  pnlTop = ui::Create<ui::TPanel>(this);
  pnlTop->SetCaption("");
  pnlTop->SetParent(this);
  pnlTop->SetAlign(ui::TAlign::alTop);
  pnlTop->SetHeight(300);
  pnlSelected = ui::Create<ui::TPanel>(this);
  pnlSelected->SetCaption("");
  // The strip with the buttons sits at the bottom of the top panel, so it moves along with the
  // splitter and the list gets the room above it.
  pnlSelected->SetParent(pnlTop);
  pnlSelected->SetAlign(ui::TAlign::alBottom);
  pnlSelected->SetHeight(30);
  lblSelected = ui::Create<ui::TLabel>(this);
  lblSelected->SetCaption("   Selected Items");
  lblSelected->SetParent(pnlSelected);
  lblSelected->SetFontStyle(ui::fsBold);
  lblSelected->SetBounds(0, 8, 200, 16);
  btnTransfer = ui::Create<ui::TButton>(this);
  btnTransfer->SetName("btnTransfer");
  btnTransfer->SetCaption("&Transfer");
  btnTransfer->SetHint("Transfer Selected Items");
  btnTransfer->SetParent(pnlSelected);
  btnTransfer->SetBounds(460, 3, 80, 24);
  btnTransfer->OnClick = [this](ui::TComponent*) { actTransferExecute(); };
  btnCancel = ui::Create<ui::TButton>(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetHint("Cancel Speed Entry");
  btnCancel->SetParent(pnlSelected);
  btnCancel->SetBounds(545, 3, 80, 24);
  btnCancel->OnClick = [this](ui::TComponent*) { actCancelExecute(); };
  auto* splitter = ui::Create<ui::TSplitter>(this);
  splitter->SetParent(this);
  splitter->SetAlign(ui::TAlign::alTop);
  // The splitter and pnlTop are both aligned to the top; starting at the panel's height puts the
  // splitter underneath it.
  splitter->SetBounds(0, pnlTop->Height(), Width(), 4);
  grdEntries = ui::Create<ui::TDBGrid>(this);
  grdEntries->SetName("grdEntries");
  grdEntries->SetParent(this);
  grdEntries->SetAlign(ui::TAlign::alClient);
  // The item code identifies a row. SelectFromList keeps it unique by updating an entry that
  // exists instead of adding a second.
  grdEntries->KeyFieldName = "ITEMCD";
  grdEntries->SetColor(kLightGrey);
  timDrag = ui::Create<ui::TTimer>(this);
  timDrag->SetInterval(kDragHoldMs);
  timDrag->SetEnabled(false);
  timDrag->OnTimer = [this](ui::TComponent*) { timDragTimer(); };
  // The fields that all the windows share. Derived ones add theirs in DefineEntryFields, before
  // InitForm creates the dataset.
  dxEntries.FieldDefs.Add("ITEMCD", db::TFieldType::ftString, 30);
  dxEntries.FieldDefs.Add("DESCRIPTION", db::TFieldType::ftString, 60);
  dxEntries.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  dxEntries.FieldDefs.Add("UM", db::TFieldType::ftString, 8);
  dsEntries = std::make_unique<db::TDataSource>();
  dsEntries->SetDataSet(&dxEntries);
}

// The data source and dataset are members and are destroyed before the base form's part, so the
// grid has to let go of them first.
TFrmSpeedEntItem::~TFrmSpeedEntItem() { grdEntries->SetDataSource(nullptr); }

// InitForm is called here because it and the factories it uses are overridden in derived windows,
// which a constructor call would not reach.
void TFrmSpeedEntItem::AfterConstruction() {
  ui::TForm::AfterConstruction();
  InitForm();
}

// A negative index leaves the column where it was created; derived windows pass an index to place
// theirs further left.
ui::TGridColumn* TFrmSpeedEntItem::AddEntryColumn(const std::string& field, const std::string& caption, int width,
                                                  int index) {
  ui::TGridColumn* column = grdEntries->CreateColumn(field, caption, "col" + field);
  column->SetWidth(width);
  if (index >= 0) column->SetIndex(index);
  return column;
}

void TFrmSpeedEntItem::DrawPlusMinus(ui::TCellDrawInfo& info, const char* sign) {
  info.Text = sign;
  info.Alignment = ui::TAlignment::taCenter;
  info.FontStyle = ui::fsBold;
  info.FontColor = info.Selected ? ui::clHighlightText : ui::clBtnShadow;
}

// The order matters: the dialog takes its captions from the list, the quantity column takes its
// caption from the dialog, and the fields must be complete before the dataset is created and
// attached to the grid. Derived versions call this first and then work on the objects it made.
void TFrmSpeedEntItem::InitForm() {
  Quantities.clear();
  ItemList = GetListClass();
  ItemList->LoadList(false);
  // These two callbacks are the list's link to the window: one reports a selection, the other
  // fetches the quantity to draw.
  ItemList->OnSelect = [this](const TItemSelectObj& notice) { SelectFromList(notice); };
  ItemList->QtyText = [this](const std::string& code) { return DrawQtyCol(code); };
  ui::TDBGrid* list = ItemList->GridItemList;
  list->SetColor(kLightGrey);
  list->ShowGrid = false;
  list->OnEnter = [this, list](ui::TComponent*) { GridEnter(*list); };
  list->OnExit = [this, list](ui::TComponent*) { GridExit(*list); };
  list->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    if (button == ui::TMouseButton::mbLeft) ItemListMouseDown(x, y);
  };
  list->OnMouseUp = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int, int) { GridDragMouseUp(); };
  list->OnDragOver = [this](ui::TComponent* s, ui::TComponent* src, int x, int y, ui::TDragState, bool& accept) {
    GridDragOver(s, src, x, y, accept);
  };
  list->OnDragDrop = [this](ui::TComponent* s, ui::TComponent* src, int x, int y) { GridDragDrop(s, src, x, y); };
  list->OnEndDrag = [this](ui::TComponent*, ui::TComponent*, int, int) { GridEndDrag(); };

  grdEntries->ShowGrid = false;
  grdEntries->ReadOnly = true;
  grdEntries->OnEnter = [this](ui::TComponent*) { GridEnter(*grdEntries); };
  grdEntries->OnExit = [this](ui::TComponent*) { GridExit(*grdEntries); };
  grdEntries->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { grdEntriesKeyDown(key, shift); };
  grdEntries->OnKeyPress = [this](ui::TComponent*, char32_t& key) { grdEntriesKeyPress(key); };
  grdEntries->OnDblClick = [this](ui::TComponent*) { grdEntriesDblClick(); };
  grdEntries->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    if (button == ui::TMouseButton::mbLeft) grdEntriesMouseDown(x, y);
  };
  // Both grids share the drag handlers, which tell the direction of a drag by comparing sender and
  // source.
  grdEntries->OnMouseUp = list->OnMouseUp;
  grdEntries->OnDragOver = list->OnDragOver;
  grdEntries->OnDragDrop = list->OnDragDrop;
  grdEntries->OnEndDrag = list->OnEndDrag;

  EntryDialog = CreateEntryDialog(ItemList->UnitCaption, ItemList->DescCaption, ItemList->ItemIdCaption);
  DefineEntryFields();
  dxEntries.CreateDataSet();
  grdEntries->SetDataSource(dsEntries.get());
  grdEntries->ClearColumns();
  colMinus = grdEntries->CreateColumn({}, {}, "colMinus");
  colMinus->SetWidth(20);
  colMinus->ReadOnly = true;
  colMinus->Sizable = colMinus->Movable = false;
  colMinus->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) { DrawPlusMinus(info, "-"); };
  AddEntryColumn("ITEMCD", ItemList->ItemIdCaption, 113);
  AddEntryColumn("DESCRIPTION", ItemList->DescCaption, 245);
  colEntryQty = AddEntryColumn("QTY", EntryDialog->GetQtyCaption(), 81);
  colEntryQty->ReadOnly = true;
  colEntryQty->HeaderAlignment = ui::TAlignment::taRightJustify;
  colEntryQty->Alignment = ui::TAlignment::taRightJustify;
  // Shows the quantity from Quantities and not the QTY field, so both grids give the same text for
  // an item, and a row whose code is not in the map shows blank.
  colEntryQty->OnGetText = [this](ui::TGridColumn&, int dataRow, std::string& text) {
    text = DrawQtyCol(dxEntries.ValueAt(dataRow, dxEntries.FieldByName("ITEMCD")).AsString());
  };
  AddEntryColumn("UM", ItemList->UnitCaption, 63);
  CreateEntryColumns();
  // Relies on the list's CreateColumns having run, since colQty is made there. Caption and width
  // are copied so that the two quantity columns match.
  ItemList->colQty->SetCaption(EntryDialog->GetQtyCaption());
  ItemList->colQty->SetWidth(colEntryQty->Width());
  OnShow = [this](ui::TComponent*) {
    colMinus->SetWidth(20);
    if (ItemList->GridItemList->CanFocus()) SetActiveControl(ItemList->GridItemList);
  };
  ActionList1Update();
}

// Makes a new list with each call, despite the name, so InitForm calls it once and keeps the
// result.
TFrmItemListSpeed* TFrmSpeedEntItem::GetListClass() {
  return TFrmItemList::CreateEmbedded<TFrmItemListSpeed>(Name() + "FrmItemList", this, pnlTop);
}

TDlgItemEntry* TFrmSpeedEntItem::CreateEntryDialog(const std::string& unit, const std::string& desc,
                                                   const std::string& id) {
  return ui::Create<TDlgItemEntry>(this, unit, desc, id);
}

// Null means the item has not been selected, which timDragTimer uses as a plain test. The pointer
// leads into Quantities and must not be kept across changes to it.
const double* TFrmSpeedEntItem::findItemCdQty(const std::string& itemCode) const {
  auto it = Quantities.find(itemCode);
  return it == Quantities.end() ? nullptr : &it->second;
}

std::string TFrmSpeedEntItem::DrawQtyCol(const std::string& itemCode) const {
  const double* qty = findItemCdQty(itemCode);
  return qty ? core::LoadDecimalSettings().FormatInvQuantity(*qty) : std::string();
}

// Makes the entry the current record and leaves it so; the edit or delete that follows acts on
// that record. The controls are disabled meanwhile so the grid does not follow the search.
bool TFrmSpeedEntItem::LocateEntry(const std::string& itemCode) {
  if (dxEntries.IsEmpty()) return false;
  if (dxEntries.FieldByName("ITEMCD").AsString() == itemCode) return true;
  dxEntries.DisableControls();
  const bool found = dxEntries.Locate("ITEMCD", base::Variant(itemCode));
  dxEntries.EnableControls();
  return found;
}

// When found is true, the entry must be the current record, because the old quantity is read from
// it. The dialog is reused, so each opening sets all its values anew, the typed key included.
void TFrmSpeedEntItem::PrepareAddDialog(const TItemSelectObj& notice, bool found) {
  EntryDialog->edtItemId->SetText(notice.ItemCode);
  EntryDialog->edtDescript->SetText(notice.Description);
  EntryDialog->edtUnit->SetText(notice.Uom);
  EntryDialog->SetTypedKey(notice.Key);
  EntryDialog->SetQty(found ? dxEntries.FieldByName("QTY").AsFloat() : 0);
}

void TFrmSpeedEntItem::PrepareEditDialog() {
  EntryDialog->edtItemId->SetText(dxEntries.FieldByName("ITEMCD").AsString());
  EntryDialog->edtDescript->SetText(dxEntries.FieldByName("DESCRIPTION").AsString());
  EntryDialog->edtUnit->SetText(dxEntries.FieldByName("UM").AsString());
  EntryDialog->SetQty(dxEntries.FieldByName("QTY").AsFloat());
}

// Handles one notice from the list. For an entry of 5, typing 8 updates the row, while blank or 0
// removes it; an item not yet entered is appended. Cancel leaves everything as it was.
void TFrmSpeedEntItem::SelectFromList(const TItemSelectObj& notice) {
  const bool found = LocateEntry(notice.ItemCode);
  if (notice.Remove) {
    if (found) RemoveEntry(notice.ItemCode);
    return;
  }
  PrepareAddDialog(notice, found);
  if (EntryDialog->ShowModal() != ui::mrOk) return;
  if (EntryDialog->GetQty() == 0)
    RemoveEntry(notice.ItemCode);
  else if (found)
    UpdateEntry();
  else
    AppendEntry();
}

// Writes the dialog into the current record, which must already be in insert or edit state; the
// callers post it afterwards. Derived windows add their own fields here.
void TFrmSpeedEntItem::DialogToEntry() {
  dxEntries.FieldByName("ITEMCD").SetAsString(EntryDialog->edtItemId->Text());
  dxEntries.FieldByName("DESCRIPTION").SetAsString(EntryDialog->edtDescript->Text());
  dxEntries.FieldByName("UM").SetAsString(EntryDialog->edtUnit->Text());
  dxEntries.FieldByName("QTY").SetAsFloat(EntryDialog->GetQty());
}

void TFrmSpeedEntItem::AppendEntry() {
  // A change still open on another row is saved before the new row is started.
  if (dxEntries.State() != db::TDataSetState::dsBrowse) dxEntries.Post();
  dxEntries.Append();
  DialogToEntry();
  dxEntries.Post();
  // Keeps the map in step with the row just posted, so that both grids show the new quantity.
  UpdItemCdQty(EntryDialog->edtItemId->Text(), EntryDialog->GetQty());
  grdEntries->SetFocusedColumn(colEntryQty);
  ActionList1Update();
}

void TFrmSpeedEntItem::UpdateEntry() {
  // A record already in edit or insert state is written to as it is; only one being browsed has to
  // be opened first.
  if (dxEntries.State() == db::TDataSetState::dsBrowse) dxEntries.Edit();
  DialogToEntry();
  dxEntries.Post();
  if (!EntryDialog->edtItemId->Text().empty()) UpdItemCdQty(EntryDialog->edtItemId->Text(), EntryDialog->GetQty());
  grdEntries->SetFocusedColumn(colEntryQty);
  // Hook for derived windows; the stage windows use it to put the running stage back into the
  // dialog.
  EntryUpdated();
}

// Takes the item out of both stores. The map entry goes even when no row is found, so the upper
// list cannot keep showing a quantity for it.
void TFrmSpeedEntItem::RemoveEntry(const std::string& itemCode) {
  if (!dxEntries.IsEmpty() && LocateEntry(itemCode)) {
    // Has to be read before the deletion, which changes both numbers. Record numbers start at 1,
    // so the last of five rows is number 5.
    const bool wasLast = dxEntries.RecNo() == dxEntries.RecordCount();
    dxEntries.Delete();
    EntryRemoved(wasLast);
  }
  if (!itemCode.empty()) Quantities.erase(itemCode);
  ActionList1Update();
}

void TFrmSpeedEntItem::RemoveByCode(const std::string& itemCode) {
  RemoveEntry(itemCode);
  // The upper list draws its quantities from Quantities and its own data has not changed, so it
  // has to be told to repaint.
  ItemList->GridItemList->ui::TControl::Invalidate();
}

void TFrmSpeedEntItem::EditEntry(char key) {
  if (dxEntries.IsEmpty()) return;
  PrepareEditDialog();
  // ShowHook puts the typed digit into the quantity, so it must be set before the dialog opens. A
  // key of 0 clears the digit of an earlier opening.
  EntryDialog->SetTypedKey(key);
  if (EntryDialog->ShowModal() != ui::mrOk) return;
  if (EntryDialog->GetQty() != 0) {
    UpdateEntry();
    ItemList->GridItemList->ui::TControl::Invalidate();
  } else {
    // A quantity of 0 or a blank one removes the entry instead of saving it.
    RemoveByCode(EntryDialog->edtItemId->Text());
  }
}

// Moves a row by copying its values, deleting it and inserting it ahead of the target row. With A,
// B, C, D, moving 1 to 3 gives B, A, C, D, and moving 4 to 2 gives A, D, B, C. Numbers below 1 are
// refused. It works on the dataset directly and not through RemoveEntry, so Quantities and the
// running stage stay untouched.
void TFrmSpeedEntItem::MoveEntry(int fromRecNo, int toRecNo) {
  if (fromRecNo == toRecNo || fromRecNo < 1 || toRecNo < 1) return;
  dxEntries.SetRecNo(fromRecNo);
  // Copies all the fields, so those added by derived windows move along too.
  std::vector<base::Variant> values;
  for (int i = 0; i < dxEntries.FieldCount(); ++i) values.push_back(dxEntries.Fields(i).Value());
  const std::string target = [&] {
    dxEntries.SetRecNo(toRecNo);
    return dxEntries.FieldByName("ITEMCD").AsString();
  }();
  dxEntries.SetRecNo(fromRecNo);
  dxEntries.Delete();
  // The target is found again by its code, because the deletion shifts the record numbers behind
  // the removed row.
  dxEntries.Locate("ITEMCD", base::Variant(target));
  dxEntries.Insert();
  for (int i = 0; i < dxEntries.FieldCount(); ++i) dxEntries.Fields(i).SetValue(values[static_cast<size_t>(i)]);
  dxEntries.Post();
}

// Empties rows and map together; a map left filled would keep the old quantities on show in the
// upper list.
void TFrmSpeedEntItem::ClearAll() {
  dxEntries.Close();
  dxEntries.Open();
  Quantities.clear();
  ItemList->GridItemList->ui::TControl::Invalidate();
  ActionList1Update();
}

void TFrmSpeedEntItem::SetExcludedItems(const base::TStringList& codes) {
  ItemList->SetExcludedItems(codes);
  // The new exclusions take effect with a fresh search. Nothing here takes out items that have
  // already been entered.
  ItemList->Search();
}

// Finds the code by grid row without moving the current record, as mouse and drag work with rows
// that need not be current.
std::string TFrmSpeedEntItem::EntryCodeAt(int row) {
  ui::TGridColumn* code = grdEntries->ColumnByFieldName("ITEMCD");
  if (!code || row < 0 || !grdEntries->RowExists(row)) return {};
  return grdEntries->CellValue(row, code).AsString();
}

void TFrmSpeedEntItem::grdEntriesKeyDown(int& key, ui::TShiftState shift) {
  (void)shift;
  if (!dxEntries.Active() || dxEntries.IsEmpty()) return;
  ui::TGridColumn* column = grdEntries->FocusedColumn();
  // Copied before anything is removed, since the current record is another one afterwards.
  const std::string code = dxEntries.FieldByName("ITEMCD").AsString();
  // Delete and the keypad's minus remove the entry from any column, Backspace only from the
  // quantity column. Return removes it on the minus column and opens the dialog elsewhere.
  if (key == ui::vk::Delete || key == kVkSubtract) {
    key = 0;
    RemoveByCode(code);
  } else if (key == ui::vk::Return) {
    key = 0;
    if (column == colMinus)
      RemoveByCode(code);
    else
      EditEntry(0);
  } else if (column == colEntryQty && key == ui::vk::Back) {
    key = 0;
    RemoveByCode(code);
  }
}

void TFrmSpeedEntItem::grdEntriesKeyPress(char32_t& key) {
  if (grdEntries->FocusedColumn() != colEntryQty || key < U'0' || key > U'9' || dxEntries.IsEmpty()) return;
  const char digit = static_cast<char>(key);
  key = 0;
  EditEntry(digit);
}

void TFrmSpeedEntItem::grdEntriesDblClick() {
  if (dxEntries.Active() && !dxEntries.IsEmpty()) EditEntry(0);
}

// A press on the minus column removes the row at once. Anywhere else it notes grid and row and
// starts the timer, which decides on a drag.
void TFrmSpeedEntItem::grdEntriesMouseDown(int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  if (!grdEntries->CellAt(x, y, row, column)) return;
  if (column == colMinus) {
    RemoveByCode(EntryCodeAt(row));
    return;
  }
  dragGrid_ = grdEntries;
  dragRow_ = row;
  timDrag->SetEnabled(true);
}

void TFrmSpeedEntItem::ItemListMouseDown(int x, int y) {
  int row = -1;
  ui::TGridColumn* column = nullptr;
  // The "+" column starts no drag, because a click there already selects the item.
  if (!ItemList->GridItemList->CellAt(x, y, row, column) || column == ItemList->colSelector) return;
  dragGrid_ = ItemList->GridItemList;
  dragRow_ = row;
  timDrag->SetEnabled(true);
}

// Runs once for each press, so it switches itself off first. A row below 0 means that no drag is
// pending.
void TFrmSpeedEntItem::timDragTimer() {
  timDrag->SetEnabled(false);
  if (dragRow_ < 0 || !dragGrid_) return;
  // An item already selected is edited in the lower grid, not dragged there again.
  if (dragGrid_ == ItemList->GridItemList && findItemCdQty(ItemList->ItemCodeAt(dragRow_))) return;
  dragGrid_->BeginDrag();
}

// Decides where a drag may be dropped. The upper list accepts entries, which removes them; the
// lower grid accepts list items anywhere, even below its rows, but its own rows only on a
// different row.
void TFrmSpeedEntItem::GridDragOver(ui::TComponent* sender, ui::TComponent* source, int x, int y, bool& accept) {
  accept = false;
  if (dragRow_ < 0) return;
  if (sender == ItemList->GridItemList) {
    accept = source == grdEntries;
  } else if (sender == grdEntries) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    const bool onRow = grdEntries->CellAt(x, y, row, column);
    if (source == ItemList->GridItemList)
      accept = true;
    else if (source == grdEntries)
      accept = onRow && row != dragRow_;
  }
}

void TFrmSpeedEntItem::GridDragDrop(ui::TComponent* sender, ui::TComponent* source, int x, int y) {
  const int from = dragRow_;
  // Cleared before acting, because the drop can open the modal dialog, and events handled
  // meanwhile must not find the old row.
  dragRow_ = -1;
  if (from < 0) return;
  if (sender == ItemList->GridItemList && source == grdEntries) {
    RemoveByCode(EntryCodeAt(from));
  } else if (sender == grdEntries && source == ItemList->GridItemList) {
    // NotifySelect works on the list's current record, so the dragged item has to be made current
    // first.
    if (ItemList->LocateItem(ItemList->ItemCodeAt(from))) ItemList->NotifySelect(0, false);
  } else if (sender == grdEntries && source == grdEntries) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    // Data rows count from 0 and record numbers from 1, so dragging data row 0 onto data row 2
    // calls MoveEntry with 1 and 3.
    if (grdEntries->CellAt(x, y, row, column))
      MoveEntry(grdEntries->DataRowOf(from) + 1, grdEntries->DataRowOf(row) + 1);
  }
}

// The grid that has the focus shows its lines and bold text.
void TFrmSpeedEntItem::GridEnter(ui::TDBGrid& grid) {
  grid.ShowGrid = true;
  ui::TFont font = grid.Font();
  font.Style |= ui::fsBold;
  grid.SetFont(font);
}

void TFrmSpeedEntItem::GridExit(ui::TDBGrid& grid) {
  grid.ShowGrid = false;
  ui::TFont font = grid.Font();
  // Takes off bold alone and leaves the font's other styles as they are.
  font.Style &= ~static_cast<ui::TFontStyles>(ui::fsBold);
  grid.SetFont(font);
}

// ---- sales orders ---------------------------------------------------------------------------------------

void TFrmSpeedEntItemSO::InitForm() {
  // The base call creates the list, so its criteria can be changed only after it. They take effect
  // in the search that ends ResetForSale.
  TFrmSpeedEntItem::InitForm();
  TItemCritItemList& criteria = ItemList->Criteria();
  criteria.ExcludePhantomBoms = true;
  criteria.CallerProfile = 2;
  ResetForSale();
}

void TFrmSpeedEntItemSO::ResetForSale() {
  ItemList->Criteria().ForSaleItem = 0;
  // The drop-down's frame is brought into line with the changed criterion, so that it shows what
  // the search uses.
  ItemList->CriteriaDropDown->GetCritFrame()->RefreshFromCriteria();
  ItemList->Search();
}

// ---- stages -----------------------------------------------------------------------------------------

TDlgItemEntryStage::TDlgItemEntryStage(ui::TComponent* owner, const std::string& unitCaption,
                                       const std::string& descCaption, const std::string& itemIdCaption)
    : TDlgItemEntry(owner, unitCaption, descCaption, itemIdCaption) {}

// Adds sequence and work center to the base rows. Both edits are read-only: their text comes
// through SetStage, mostly from the stage lookup.
void TDlgItemEntryStage::CreateRows() {
  TDlgItemEntry::CreateRows();
  edtSequence = ui::Create<TEditFlat>(this);
  edtSequence->SetName("edtSequence");
  edtSequence->SetParent(this);
  edtSequence->SetReadOnly(true);
  ui::TFont font = edtSequence->Font();
  font.Style = ui::fsBold;
  font.Color = ui::clBlue;
  edtSequence->SetFont(font);
  edtWorkCenter = ReadOnlyText("edtWorkCenter");
  // Positions 2 and 3 put these rows behind the first two and ahead of the others; the second
  // number already counts the row inserted just before.
  AddRow("Sequence", edtSequence, 2);
  AddRow("Work Center", edtWorkCenter, 3);
  edtSequence->SetTabOrder(1);
  edtSequence->OnChange = [this](ui::TComponent*) { UpdateOk(); };
  edtSequence->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { SequenceKeyDown(key); };
  edtSequence->OnKeyPress = [this](ui::TComponent*, char32_t& key) { SequenceKeyPress(key); };
  // Up and Down switch between quantity and sequence; SequenceKeyDown does the same in the other
  // direction.
  edtQty->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key != ui::vk::Up && key != ui::vk::Down) return;
    key = 0;
    SetActiveControl(edtSequence);
  };
  auto button = [this](const char* name, const char* caption) {
    auto* b = ui::Create<ui::TSpeedButton>(this);
    b->SetName(name);
    b->SetCaption(caption);
    b->SetParent(this);
    b->Flat = true;
    return b;
  };
  btnStageLookup = button("btnStageLookup", "...");
  btnStageLookup->OnClick = [this](ui::TComponent*) { OpenStageLookup(edtSequence->Text()); };
  btnStageClear = button("btnStageClear", "x");
  btnStageClear->OnClick = [this](ui::TComponent*) { ClearStage(); };
}

// The two buttons stand square right of the Sequence edit, which gives up their room.
void TDlgItemEntryStage::AfterLayout() {
  // With an edit of height 23 and width 214 at left 81, the edit shrinks by 47 to 167. The buttons
  // then stand at 248 and 272, and the second ends at 295, where the edit ended before.
  const int h = edtSequence->Height();
  edtSequence->SetWidth(edtSequence->Width() - (2 * h + 1));
  const int left = edtSequence->Left() + edtSequence->Width();
  btnStageLookup->SetBounds(left, edtSequence->Top(), h, h);
  btnStageClear->SetBounds(left + h + 1, edtSequence->Top(), h, h);
}

// The edit is read-only, so deleting keys would do nothing by themselves; here they clear the
// whole stage.
void TDlgItemEntryStage::SequenceKeyDown(int& key) {
  if (key == ui::vk::Back || key == ui::vk::Delete) {
    key = 0;
    ClearStage();
  } else if (key == ui::vk::Up || key == ui::vk::Down) {
    key = 0;
    SetActiveControl(edtQty);
  }
}

// A printable ASCII character opens the lookup and is handed over as the start of the search. Tab,
// Return and other control characters pass through.
void TDlgItemEntryStage::SequenceKeyPress(char32_t& key) {
  if (key == U'\t' || key == U'\r' || key < 32 || key > 126) return;
  const std::string text(1, static_cast<char>(key));
  key = 0;
  OpenStageLookup(text);
}

void TDlgItemEntryStage::OpenStageLookup(const std::string& searchText) {
  // The lookup is null until the stage window's InitForm assigns it; until then the request does
  // nothing.
  if (StageLookup) StageLookup->DropDownUnderAndLocate(*edtSequence, searchText);
}

// A new stage alone counts as a change only for an entry that already has a quantity. Moving an
// entry of 5 from stage 10 to 20 enables OK, but picking a stage for a new item with no quantity
// does not.
bool TDlgItemEntryStage::HasChanged() const {
  return TDlgItemEntry::HasChanged() || (StartQty() > 0 && edtSequence->Text() != StartStage);
}

void TDlgItemEntryStage::SetStage(const std::string& stage, const std::string& workCentre) {
  edtSequence->SetText(stage);
  edtWorkCenter->SetText(workCentre);
  UpdateOk();
}

// As wide as the routing's own columns, so no code or description is cut short on its way in or back.
void TFrmSpeedEntItemStage::DefineStageLookupFields(db::TMemData& stages) {
  stages.FieldDefs.Add("STAGE", db::TFieldType::ftString, 30);
  stages.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 100);
  stages.FieldDefs.Add("WORKCENTERNAME", db::TFieldType::ftString, 30);
  stages.FieldDefs.Add("PROCESS_ID", db::TFieldType::ftString, 30);
  stages.FieldDefs.Add("ISOUTSIDE", db::TFieldType::ftString, 1);
  stages.FieldDefs.Add("STAGEUID", db::TFieldType::ftFloat);
  stages.CreateDataSet();
}

// The base call creates the dialog that receives the lookup at the end. The lookup's dataset is
// created before CreateStageLookup attaches it.
void TFrmSpeedEntItemStage::InitForm() {
  TFrmSpeedEntItem::InitForm();
  DefineStageLookupFields(dxStageLookup);
  CreateStageLookup();
  StageDialog().StageLookup = StageLookup;
}

// Called from the base InitForm ahead of CreateDataSet, as fields have to be defined by then.
void TFrmSpeedEntItemStage::DefineEntryFields() {
  dxEntries.FieldDefs.Add("STAGEID", db::TFieldType::ftString, 30);
  dxEntries.FieldDefs.Add("STAGEWC", db::TFieldType::ftString, 30);
}

void TFrmSpeedEntItemStage::CreateEntryColumns() {
  // The minus column has index 0, so 1 and 2 place these columns between it and the item code.
  colStage = AddEntryColumn("STAGEID", "Sequence", 76, 1);
  colStageWc = AddEntryColumn("STAGEWC", "Work Center", 100, 2);
}

void TFrmSpeedEntItemStage::CreateStageLookup() {
  StageLookup = ui::Create<TFrmStageLookup>(this);
  StageLookup->SetDataSet(&dxStageLookup);
  coreui::TGridColDefs defs;
  for (const char* field : {"STAGE", "DESCRIPT", "WORKCENTERNAME", "PROCESS_ID", "ISOUTSIDE", "STAGEUID"}) {
    coreui::TGridColDef* def = defs.AddColumn(field, coreui::TBomUtils::GetFieldCaption(coreui::TBomLevel::blStage, field));
    if (std::string(field) == "ISOUTSIDE") def->SetTFBoolean(true);
  }
  StageLookup->ApplyColumnDefs(defs);
  // The chosen stage goes straight into the dialog, where SetStage also decides again on OK.
  StageLookup->OnSelect = [this](coreui::TFrmPopDrpDSetList& lookup, db::TDataSet*) {
    StageDialog().SetStage(lookup.GetFieldText(StageLookup->KeyFieldName),
                           lookup.GetFieldText(StageLookup->WorkCentreFieldName));
  };
}

// StageDialog works on the dialog as a TDlgItemEntryStage, so this window and those derived from
// it must create that class or a descendant.
TDlgItemEntry* TFrmSpeedEntItemStage::CreateEntryDialog(const std::string& unit, const std::string& desc,
                                                        const std::string& id) {
  return ui::Create<TDlgItemEntryStage>(this, unit, desc, id);
}

void TFrmSpeedEntItemStage::SetStageId(const std::string& stage) {
  StageDialog().SetStage(stage, StageDialog().edtWorkCenter->Text());
}

void TFrmSpeedEntItemStage::SetStageWorkCentre(const std::string& workCentre) {
  StageDialog().SetStage(StageDialog().edtSequence->Text(), workCentre);
}

// An existing row shows its own stage; what the dialog showed before is put aside as the running default.
void TFrmSpeedEntItemStage::RememberRunning() {
  // The dialog's texts must be saved before SetStage overwrites them. If stage 20 was running and
  // a row with stage 10 is opened, 20 is put aside and 10 shown; after the update
  // GiveRunningDefault brings 20 back.
  TDlgItemEntryStage& dlg = StageDialog();
  RunningStage = dlg.edtSequence->Text();
  RunningWorkCentre = dlg.edtWorkCenter->Text();
  dlg.StartStage = dxEntries.FieldByName("STAGEID").AsString();
  dlg.SetStage(dlg.StartStage, dxEntries.FieldByName("STAGEWC").AsString());
}

// For a new item the dialog keeps the stage it last showed, so a series of items can go to one
// stage without choosing it again.
void TFrmSpeedEntItemStage::PrepareAddDialog(const TItemSelectObj& notice, bool found) {
  TFrmSpeedEntItem::PrepareAddDialog(notice, found);
  if (found)
    RememberRunning();
  else
    StageDialog().StartStage.clear();
  // Needed once more, because the base has already judged OK with the StartStage of the previous
  // opening.
  StageDialog().UpdateOk();
}

void TFrmSpeedEntItemStage::PrepareEditDialog() {
  TFrmSpeedEntItem::PrepareEditDialog();
  RememberRunning();
  StageDialog().UpdateOk();
}

// Prefers the stage put aside earlier, then the current record of the stage lookup, and otherwise
// leaves the stage blank.
void TFrmSpeedEntItemStage::GiveRunningDefault() {
  if (!RunningStage.empty() || !RunningWorkCentre.empty())
    StageDialog().SetStage(RunningStage, RunningWorkCentre);
  else if (dxStageLookup.Active() && !dxStageLookup.IsEmpty())
    StageDialog().SetStage(dxStageLookup.FieldByName("STAGE").AsString(),
                           dxStageLookup.FieldByName("WORKCENTERNAME").AsString());
  else
    StageDialog().SetStage({}, {});
}

void TFrmSpeedEntItemStage::EntryUpdated() { GiveRunningDefault(); }

// With the last row gone, the next new item takes the stage of the last row that still has one.
void TFrmSpeedEntItemStage::EntryRemoved(bool wasLast) {
  if (wasLast && !dxEntries.IsEmpty()) {
    // Searches upwards from the end: with stages 10, 20 and blank, the third row is passed over
    // and 20 is taken. If no row has a stage, the running one stays as it was.
    for (int r = dxEntries.RecordCount(); r >= 1; --r) {
      dxEntries.SetRecNo(r);
      if (dxEntries.FieldByName("STAGEID").AsString().empty()) continue;
      RunningStage = dxEntries.FieldByName("STAGEID").AsString();
      RunningWorkCentre = dxEntries.FieldByName("STAGEWC").AsString();
      break;
    }
    // The search has moved the current record, so it is set back to the last row.
    dxEntries.Last();
  }
  GiveRunningDefault();
}

void TFrmSpeedEntItemStage::DialogToEntry() {
  TFrmSpeedEntItem::DialogToEntry();
  dxEntries.FieldByName("STAGEID").SetAsString(StageDialog().edtSequence->Text());
  dxEntries.FieldByName("STAGEWC").SetAsString(StageDialog().edtWorkCenter->Text());
}

// ---- job lines ----------------------------------------------------------------------------------------

void TFrmSpeedEntItemJob::InitForm() {
  TFrmSpeedEntItemStage::InitForm();
  TItemCritItemList& criteria = ItemList->Criteria();
  criteria.ExcludeMakeToOrder = true;
  criteria.ExcludePhantomBoms = true;
  criteria.CallerProfile = 1;
  // The base call has already loaded the list, so the criteria changed since then need another
  // search.
  ItemList->Search();
}

// Refills the stage lookup with the stages of one job, in stage order, and returns their number, 0
// if the job has none. It does not change the stage that the dialog shows.
int TFrmSpeedEntItemJob::LoadJobStages(const std::string& jobNo) {
  dxStageLookup.Close();
  dxStageLookup.Open();
  db::TQuery qryJobStage;
  qryJobStage.SQL.SetText(
      "SELECT S.STAGE, S.DESCRIPT, S.WORKCENTERNAME, S.PROCESS_ID, S.ISOUTSIDE, S.REFNO FROM STAGE S WHERE "
      "S.JOBNO=:JOBNO ORDER BY S.STAGE");
  qryJobStage.ParamByName("JOBNO").SetAsString(jobNo);
  qryJobStage.Open();
  int count = 0;
  for (; !qryJobStage.Eof(); qryJobStage.Next(), ++count) {
    dxStageLookup.Append();
    for (const char* field : {"STAGE", "DESCRIPT", "WORKCENTERNAME", "PROCESS_ID", "ISOUTSIDE"})
      dxStageLookup.FieldByName(field).SetValue(qryJobStage.FieldByName(field).Value());
    dxStageLookup.FieldByName("STAGEUID").SetValue(qryJobStage.FieldByName("REFNO").Value());
    dxStageLookup.Post();
  }
  qryJobStage.Close();
  // Appending leaves the last stage current. GiveRunningDefault takes the current record as its
  // default, so the first stage has to be selected here.
  dxStageLookup.First();
  return count;
}

// ---- bills of material ------------------------------------------------------------------------------

void TItemCritItemListBom::AddFrom() {
  TItemCritItemList::AddFrom();
  // A left join keeps items that have no bill of material; their joined columns are null.
  Builder().AddJoin("BOMLIST BL", "BL.PITEMCODE = " + QualifiedName("ITEMCODE"), "LEFT JOIN");
}

// These aliases are the names under which TFrmItmLstSpdBom::FillSelectObj looks the values up.
void TItemCritItemListBom::AddColumns() {
  TItemCritItemList::AddColumns();
  Builder().AddColumnAs("BL.BOMLNO", "SUB_BOMLNO");
  Builder().AddColumnAs("BL.BOM_TYPE", "SUB_BOM_TYPE");
}

// The status filter of the BOM speed list is fixed by its caller.
void TFraCritItmLstSpdBom::CreateCheckPanels() {
  TFraItemCritItemListSpeed::CreateCheckPanels();
  if (coreui::TCritPnlTriValChx* status = CheckPanel(icStatus)) status->SetBoxesEnabled(false);
}

// This window needs the list whose notices carry the bill of material fields that PrepareAddDialog
// reads.
TFrmItemListSpeed* TFrmSpeedEntItemBom::GetListClass() {
  return TFrmItemList::CreateEmbedded<TFrmItmLstSpdBom>(Name() + "FrmItemList", this, pnlTop);
}

TDlgItemEntry* TFrmSpeedEntItemBom::CreateEntryDialog(const std::string& unit, const std::string& desc,
                                                      const std::string& id) {
  return ui::Create<TDlgItemEntryBom>(this, unit, desc, id);
}

// Unlike the job and sales order windows, this one does not exclude phantom bills by itself;
// SetExcludePhantomBoms does so on request.
void TFrmSpeedEntItemBom::InitForm() {
  TFrmSpeedEntItemStage::InitForm();
  TItemCritItemList& criteria = ItemList->Criteria();
  criteria.ExcludeMakeToOrder = true;
  criteria.CallerProfile = 3;
  ItemList->Search();
}

void TFrmSpeedEntItemBom::DefineEntryFields() {
  TFrmSpeedEntItemStage::DefineEntryFields();
  dxEntries.FieldDefs.Add("MORP", db::TFieldType::ftString, 1);
  dxEntries.FieldDefs.Add("SUB_BOMLNO", db::TFieldType::ftFloat);
  dxEntries.FieldDefs.Add("SUB_BOM_TYPE", db::TFieldType::ftString, 12);
}

void TFrmSpeedEntItemBom::CreateEntryColumns() {
  TFrmSpeedEntItemStage::CreateEntryColumns();
  // The two stage columns give up 10 each, 76 to 66 and 100 to 90, towards the 60 that the type
  // column takes.
  colStage->SetWidth(colStage->Width() - 10);
  colStageWc->SetWidth(colStageWc->Width() - 10);
  ui::TGridColumn* type = AddEntryColumn("SUB_BOM_TYPE", "Type", 60, 3);
  // The text is worked out from three fields of the row being drawn, so it is not stored anywhere.
  type->OnGetText = [this](ui::TGridColumn&, int dataRow, std::string& text) {
    text = BomRowTypeText(dxEntries.ValueAt(dataRow, dxEntries.FieldByName("MORP")).AsString(),
                          dxEntries.ValueAt(dataRow, dxEntries.FieldByName("SUB_BOMLNO")),
                          dxEntries.ValueAt(dataRow, dxEntries.FieldByName("SUB_BOM_TYPE")).AsString());
  };
  AddEntryColumn("SUB_BOMLNO", "SUB_BOMLNO", 5)->SetVisible(false);
  AddEntryColumn("MORP", "MORP", 5)->SetVisible(false);
}

void TFrmSpeedEntItemBom::SetExcludePhantomBoms() {
  ItemList->Criteria().ExcludePhantomBoms = true;
  ItemList->Search();
}

// Takes the values from the list's notice even for an item already entered, so saving refreshes
// them in the row. A notice of another class is passed over, since the pointer cast gives null.
void TFrmSpeedEntItemBom::PrepareAddDialog(const TItemSelectObj& notice, bool found) {
  TFrmSpeedEntItemStage::PrepareAddDialog(notice, found);
  if (const auto* bom = dynamic_cast<const TItemSelectBomObj*>(&notice)) {
    BomDialog().Morp = bom->Morp;
    BomDialog().SubBomLno = bom->SubBomLno;
    BomDialog().SubBomType = bom->SubBomType;
  }
}

// DialogToEntry writes these values back on saving. Without loading them here, a change of
// quantity would put the previous item's values into this row.
void TFrmSpeedEntItemBom::PrepareEditDialog() {
  TFrmSpeedEntItemStage::PrepareEditDialog();
  BomDialog().Morp = dxEntries.FieldByName("MORP").AsString();
  BomDialog().SubBomLno = dxEntries.FieldByName("SUB_BOMLNO").Value();
  BomDialog().SubBomType = dxEntries.FieldByName("SUB_BOM_TYPE").AsString();
}

void TFrmSpeedEntItemBom::DialogToEntry() {
  TFrmSpeedEntItemStage::DialogToEntry();
  dxEntries.FieldByName("MORP").SetAsString(BomDialog().Morp);
  // Stored as a Variant, so a null number stays null in the row.
  dxEntries.FieldByName("SUB_BOMLNO").SetValue(BomDialog().SubBomLno);
  dxEntries.FieldByName("SUB_BOM_TYPE").SetAsString(BomDialog().SubBomType);
}

// Gives the caption for the type column. Anything but "M", a row without a bill number, an empty
// type and an unknown letter all come out as "Item".
std::string BomRowTypeText(const std::string& morp, const base::Variant& subBomLno, const std::string& subBomType) {
  if (morp != "M" || subBomLno.IsNullOrEmpty() || subBomType.empty()) return "Item";
  // The letter's position becomes the TBomType value, so this string must follow the order of that
  // enum. Type "c" is raised to "C", found at position 2, and captioned as the TBomType with value
  // 2.
  const std::string codes = "BFCPS";
  const size_t k = codes.find(static_cast<char>(std::toupper(static_cast<unsigned char>(subBomType[0]))));
  return k == std::string::npos ? "Item" : BomTypeCaption(static_cast<TBomType>(k));
}

}  // namespace items
