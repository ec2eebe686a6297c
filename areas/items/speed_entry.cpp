/*
 * Lets the user pick items with quantities from a list and collects them as rows that the caller
 * reads after Transfer. A key or double-click in the list becomes a TItemSelectObj notice;
 * SelectFromList then fills the shared quantity dialog, and OK appends, rewrites or removes a row.
 * The rows live in dxEntries, while the Quantities map mirrors them by item code so that the
 * list's Qty column can be painted, and both must change together. The stage variants add a
 * sequence and work centre through virtual hooks, and the last classes extend the criteria with
 * the item's own bill of material.
 */
#include "areas/items/speed_entry.h"

#include <cstdlib>

#include "core/data/decimal_settings.h"
#include "platform/base/strings.h"

namespace items {

// ---- quantity dialog ----------------------------------------------------------------------------------

TDlgItemEntry::TDlgItemEntry(ui::TComponent* owner, const std::string& unitCaption, const std::string& descCaption,
                             const std::string& itemIdCaption)
    : coreui::TVyxDialog(owner) {
  SetName("DlgItemEntry");
  SetCaption("Add");
  SetWidth(300);
  btnOk->SetTabStop(false);
  btnCancel->SetTabStop(false);
  // Rows stand 26 pixels apart (5, 31, 57, 83); a derived dialog that adds rows goes on from 109.
  AddRow(lblItemId, edtItemId, itemIdCaption, 5, true);
  AddRow(lblDescript, edtDescript, descCaption, 31, true);
  AddRow(lblQty, edtQty, "Qty", 57, false);
  AddRow(lblUnit, edtUnit, unitCaption, 83, true);
  edtQty->SetTabOrder(0);
  edtQty->OnChange = [this](ui::TComponent*) { UpdateOk(); };
  // Only digits and one decimal separator: a negative quantity cannot be typed.
  edtQty->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    // 8 is the backspace character, which has to pass or a typed digit could not be erased.
    if (key == 8 || (key >= U'0' && key <= U'9')) return;
    if (key == U'.' && edtQty->Text().find('.') == std::string::npos) return;
    key = 0;
  };
}

// Creates one label and edit pair and stores both through the reference parameters, so the member
// pointers become valid only once their row has been added.
void TDlgItemEntry::AddRow(ui::TLabel*& label, ui::TEdit*& edit, const std::string& caption, int top, bool readOnly) {
  label = ui::Create<ui::TLabel>(this);
  label->SetCaption(caption);
  label->SetParent(this);
  label->SetBounds(5, top, 75, 20);
  edit = ui::Create<ui::TEdit>(this);
  edit->SetParent(this);
  edit->SetBounds(81, top, 210, 21);
  edit->SetReadOnly(readOnly);
  // The lowest byte of the colour is red: 0xED is 237, 0xEC is 236 and 0xE9 is 233.
  if (readOnly) edit->SetColor(static_cast<ui::TColor>(0xE9ECED));  // the read-only grey (237, 236, 233)
}

// An empty or blank text counts as 0, which the window treats as a request to remove the item.
double TDlgItemEntry::GetQty() const {
  const std::string text = base::Trim(edtQty->Text());
  return text.empty() ? 0 : std::strtod(text.c_str(), nullptr);
}

// Sets both the shown quantity and the baseline that HasChanged compares with. Zero is shown as an
// empty field, so the user can type at once without erasing a 0.
void TDlgItemEntry::SetQty(double qty) {
  // The baseline goes first, because UpdateOk compares the text with it.
  startQty_ = qty;
  edtQty->SetText(qty == 0 ? std::string() : core::LoadDecimalSettings().FormatInvQuantity(qty));
  UpdateOk();
}

// A digit replaces the whole quantity and the caret goes behind it, so typing continues the
// number: over a shown 12, the key 5 gives "5" and a following 0 gives "50". With any other key,
// such as the 0 sent when no digit was typed, the quantity stays as SetQty left it.
void TDlgItemEntry::SetTypedKey(char key) {
  if (key >= '0' && key <= '9') {
    edtQty->SetText(std::string(1, key));
    edtQty->SetSelStart(1);
  }
  UpdateOk();
}

bool TDlgItemEntry::HasChanged() const { return GetQty() != startQty_; }

// OK needs a real change. A new item starts at 0 and keeps OK disabled until a quantity is
// entered, while an existing 5 that is erased reads as 0, differs from 5 and enables OK, which
// then removes the row.
void TDlgItemEntry::UpdateOk() { btnOk->SetEnabled(HasChanged() && GetQty() >= 0); }

// ---- speed list ---------------------------------------------------------------------------------------

void TFrmItemListSpeed::InitForm() {
  TFrmItemList::InitForm();
  ItemIdCaption = CriterionLabels()[icItemId];
  DescCaption = CriterionLabels()[icDescription];
  UnitCaption = CriterionLabels()[icUom];
  GridItemList->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) { GridKeyDown(key, shift); };
  GridItemList->OnKeyPress = [this](ui::TComponent*, char32_t& key) { GridKeyPress(key); };
  GridItemList->OnDblClick = [this](ui::TComponent*) { NotifySelect(0, false); };
  GridItemList->AutoWidth = true;
}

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

void TFrmItemListSpeed::CreateColumns() {
  TFrmItemList::CreateColumns();
  // Both added columns are created without a field name: the selector is moved to the front, and
  // the quantity takes the place of the UOM column when there is one.
  colSelector = GridItemList->CreateColumn({}, {}, "colSelector");
  colSelector->SetIndex(0);
  colSelector->SetWidth(25);
  colSelector->ReadOnly = true;
  colQty = GridItemList->CreateColumn({}, "Qty", "colQty");
  colQty->SetWidth(50);
  colQty->ReadOnly = true;
  colQty->HeaderAlignment = ui::TAlignment::taRightJustify;
  if (ui::TGridColumn* uom = GridItemList->ColumnByFieldName("UOM")) colQty->SetIndex(uom->Index());
  // The text is fetched for the data row being painted, not for the current record, and goes
  // through the QtyText callback. Without a callback or an ITEMCODE field the cell stays empty.
  colQty->OnGetText = [this](ui::TGridColumn&, int dataRow, std::string& text) {
    db::TField* code = qryItemList->FindField("ITEMCODE");
    text = code && QtyText ? QtyText(qryItemList->ValueAt(dataRow, *code).AsString()) : std::string();
  };
}

// Turns keys into actions: Ctrl+Page Down loads the next chunk, Enter and Insert open the dialog,
// and Delete removes the item. Each handled key is set to 0 so that it is not processed a second
// time.
void TFrmItemListSpeed::GridKeyDown(int& key, ui::TShiftState shift) {
  if (key == ui::vk::Next && (shift & ui::ssCtrl) && btnNextChunk->Visible() && btnNextChunk->Enabled()) {
    key = 0;
    btnNextChunkClick();
  } else if (key == ui::vk::Return || key == ui::vk::Insert) {
    key = 0;
    NotifySelect(0, false);
  } else if (key == ui::vk::Delete) {
    key = 0;
    // Removal goes through the same notice as selection; the window drops the row without showing
    // the dialog.
    NotifySelect(0, true);
  } else if (key == ui::vk::Back && GridItemList->FocusedColumn() == colQty) {
    key = 0;
    NotifySelect(0, true);
  }
}

// A digit typed in the quantity column opens the dialog with that digit as the start of the
// quantity. In other columns the key passes through unchanged.
void TFrmItemListSpeed::GridKeyPress(char32_t& key) {
  if (GridItemList->FocusedColumn() != colQty || key < U'0' || key > U'9') return;
  const char digit = static_cast<char>(key);
  key = 0;
  NotifySelect(digit, false);
}

// Sends the current list row to OnSelect; key is the typed digit, or 0 when there was none.
// Nothing is sent when the list is empty or no handler is set, and a field the query lacks is sent
// as empty text.
void TFrmItemListSpeed::NotifySelect(char key, bool remove) {
  GridItemList->IncSearch = false;
  GridItemList->IncSearch = true;
  if (!OnSelect || RecordCount() == 0) return;
  TItemSelectObj notice;
  auto text = [this](const char* field) {
    db::TField* f = qryItemList->FindField(field);
    return f ? f->AsString() : std::string();
  };
  notice.ItemCode = text("ITEMCODE");
  notice.Description = text("DESCRIPT");
  notice.Uom = text("UOM");
  notice.Key = key;
  notice.Remove = remove;
  OnSelect(notice);
}

// ---- window -------------------------------------------------------------------------------------------

TFrmSpeedEntItem::TFrmSpeedEntItem(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmSpeedEntItem");
  SetCaption("Speed Entry");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 640, 560);
  pnlTop = ui::Create<ui::TPanel>(this);
  pnlTop->SetCaption("");
  pnlTop->SetParent(this);
  pnlTop->SetAlign(ui::TAlign::alTop);
  pnlTop->SetHeight(300);
  pnlSelected = ui::Create<ui::TPanel>(this);
  pnlSelected->SetCaption("");
  pnlSelected->SetParent(pnlTop);
  pnlSelected->SetAlign(ui::TAlign::alBottom);
  pnlSelected->SetHeight(30);
  lblSelected = ui::Create<ui::TLabel>(this);
  lblSelected->SetCaption("   Selected Items");
  lblSelected->SetParent(pnlSelected);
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
  grdEntries = ui::Create<ui::TDBGrid>(this);
  grdEntries->SetName("grdEntries");
  grdEntries->SetParent(this);
  grdEntries->SetAlign(ui::TAlign::alClient);
  grdEntries->KeyFieldName = "ITEMCD";
  dxEntries.FieldDefs.Add("ITEMCD", db::TFieldType::ftString, 30);
  dxEntries.FieldDefs.Add("DESCRIPTION", db::TFieldType::ftString, 60);
  dxEntries.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  dxEntries.FieldDefs.Add("UM", db::TFieldType::ftString, 8);
  dsEntries = std::make_unique<db::TDataSource>();
  dsEntries->SetDataSet(&dxEntries);
}

// The data source and dxEntries are members, destroyed before the base form part, so the grid has
// to let go of them while they still exist.
TFrmSpeedEntItem::~TFrmSpeedEntItem() { grdEntries->SetDataSource(nullptr); }

// InitForm runs here and not in the constructor, where a virtual call would not yet reach the
// override of a derived window.
void TFrmSpeedEntItem::AfterConstruction() {
  ui::TForm::AfterConstruction();
  InitForm();
}

// The order matters: the list comes first because the dialog takes its captions from it, and the
// data set must exist before the grid can build its default columns.
void TFrmSpeedEntItem::InitForm() {
  Quantities.clear();
  ItemList = CreateList();
  ItemList->LoadList(false);
  ItemList->OnSelect = [this](const TItemSelectObj& notice) { SelectFromList(notice); };
  ItemList->QtyText = [this](const std::string& code) { return QtyText(code); };
  EntryDialog = CreateEntryDialog(ItemList->UnitCaption, ItemList->DescCaption, ItemList->ItemIdCaption);
  dxEntries.CreateDataSet();
  grdEntries->SetDataSource(dsEntries.get());
  grdEntries->CreateDefaultColumns();
  if (ui::TGridColumn* qty = grdEntries->ColumnByFieldName("QTY")) qty->SetCaption(EntryDialog->GetQtyCaption());
  ItemList->colQty->SetCaption(EntryDialog->GetQtyCaption());
  ActionList1Update();
}

TFrmItemListSpeed* TFrmSpeedEntItem::CreateList() {
  return TFrmItemList::CreateEmbedded<TFrmItemListSpeed>(Name() + "FrmItemList", this, pnlTop);
}

TDlgItemEntry* TFrmSpeedEntItem::CreateEntryDialog(const std::string& unit, const std::string& desc,
                                                   const std::string& id) {
  return ui::Create<TDlgItemEntry>(this, unit, desc, id);
}

// Reads the map instead of searching dxEntries, so painting the list never moves the current row
// of the selected items. An item that is not selected gives an empty text.
std::string TFrmSpeedEntItem::QtyText(const std::string& itemCode) const {
  auto it = Quantities.find(itemCode);
  return it == Quantities.end() ? std::string() : core::LoadDecimalSettings().FormatInvQuantity(it->second);
}

// Besides answering, a hit leaves dxEntries on the item's row, and SelectFromList, UpdateEntry and
// RemoveEntry work on that position. The current row is tested first, which saves a search.
bool TFrmSpeedEntItem::LocateEntry(const std::string& itemCode) {
  if (dxEntries.IsEmpty()) return false;
  if (dxEntries.FieldByName("ITEMCD").AsString() == itemCode) return true;
  return dxEntries.Locate("ITEMCD", base::Variant(itemCode));
}

// Handles one notice from the list. A removal is done at once and ignored when the item has no
// row; otherwise the dialog is filled and shown, and its result decides between removing,
// rewriting and appending.
void TFrmSpeedEntItem::SelectFromList(const TItemSelectObj& notice) {
  const bool found = LocateEntry(notice.ItemCode);
  if (notice.Remove) {
    if (found) RemoveEntry(notice.ItemCode);
    return;
  }
  EntryDialog->edtItemId->SetText(notice.ItemCode);
  EntryDialog->edtDescript->SetText(notice.Description);
  EntryDialog->edtUnit->SetText(notice.Uom);
  // For an item already selected this reads the row LocateEntry has just moved to; a new item
  // starts at 0.
  EntryDialog->SetQty(found ? dxEntries.FieldByName("QTY").AsFloat() : 0);
  PrepareDialog(found);
  // The typed digit comes last because it overwrites the quantity SetQty has shown; the baseline
  // stays, so OK still compares with the old value.
  EntryDialog->SetTypedKey(notice.Key);
  if (EntryDialog->ShowModal() != ui::mrOk) return;
  if (EntryDialog->GetQty() == 0)
    RemoveEntry(notice.ItemCode);
  else if (found)
    UpdateEntry();
  else
    AppendEntry();
}

// Only copies values; the caller must have put dxEntries into insert or edit state and posts
// afterwards.
void TFrmSpeedEntItem::DialogToEntry() {
  dxEntries.FieldByName("ITEMCD").SetAsString(EntryDialog->edtItemId->Text());
  dxEntries.FieldByName("DESCRIPTION").SetAsString(EntryDialog->edtDescript->Text());
  dxEntries.FieldByName("UM").SetAsString(EntryDialog->edtUnit->Text());
  dxEntries.FieldByName("QTY").SetAsFloat(EntryDialog->GetQty());
}

void TFrmSpeedEntItem::AppendEntry() {
  // A row still being edited is written first, so that Append starts from browse state.
  if (dxEntries.State() != db::TDataSetState::dsBrowse) dxEntries.Post();
  dxEntries.Append();
  DialogToEntry();
  dxEntries.Post();
  Quantities[EntryDialog->edtItemId->Text()] = EntryDialog->GetQty();
  ActionList1Update();
}

// Rewrites the current row, so the caller must already stand on the item being edited. The number
// of rows does not change, which is why the Transfer button needs no update.
void TFrmSpeedEntItem::UpdateEntry() {
  dxEntries.Edit();
  DialogToEntry();
  dxEntries.Post();
  if (!EntryDialog->edtItemId->Text().empty()) Quantities[EntryDialog->edtItemId->Text()] = EntryDialog->GetQty();
  EntryUpdated();
}

// Takes the item out of both the rows and the map, so its quantity in the list turns blank too. An
// item that is not selected is tolerated: no row is deleted and the erase finds nothing.
void TFrmSpeedEntItem::RemoveEntry(const std::string& itemCode) {
  if (!dxEntries.IsEmpty() && LocateEntry(itemCode)) dxEntries.Delete();
  if (!itemCode.empty()) Quantities.erase(itemCode);
  ActionList1Update();
}

// Edits the row the selected items grid stands on, with the same dialog steps as SelectFromList
// but without a search. A quantity of 0 removes the row.
void TFrmSpeedEntItem::EditEntry(char key) {
  if (dxEntries.IsEmpty()) return;
  EntryDialog->edtItemId->SetText(dxEntries.FieldByName("ITEMCD").AsString());
  EntryDialog->edtDescript->SetText(dxEntries.FieldByName("DESCRIPTION").AsString());
  EntryDialog->edtUnit->SetText(dxEntries.FieldByName("UM").AsString());
  EntryDialog->SetQty(dxEntries.FieldByName("QTY").AsFloat());
  PrepareDialog(true);
  EntryDialog->SetTypedKey(key);
  if (EntryDialog->ShowModal() != ui::mrOk) return;
  if (EntryDialog->GetQty() != 0)
    UpdateEntry();
  else
    RemoveEntry(EntryDialog->edtItemId->Text());
}

// Record numbers count from 1. The row is copied, deleted and inserted again before the target:
// with A, B, C, moving 1 to 3 deletes A, finds C and gives B, A, C. Quantities stays as it is,
// since no item or quantity changes.
void TFrmSpeedEntItem::MoveEntry(int fromRecNo, int toRecNo) {
  if (fromRecNo == toRecNo || fromRecNo < 1 || toRecNo < 1) return;
  dxEntries.SetRecNo(fromRecNo);
  std::vector<base::Variant> values;
  for (int i = 0; i < dxEntries.FieldCount(); ++i) values.push_back(dxEntries.Fields(i).Value());
  // The target is remembered by item code, because deleting the source row shifts the record
  // numbers behind it.
  const std::string target = [&] {
    dxEntries.SetRecNo(toRecNo);
    return dxEntries.FieldByName("ITEMCD").AsString();
  }();
  dxEntries.SetRecNo(fromRecNo);
  dxEntries.Delete();
  dxEntries.Locate("ITEMCD", base::Variant(target));
  dxEntries.Insert();
  for (int i = 0; i < dxEntries.FieldCount(); ++i) dxEntries.Fields(i).SetValue(values[static_cast<size_t>(i)]);
  dxEntries.Post();
}

// Rows and map are emptied together; Cancel also comes through here, so the caller finds no
// selected items after it.
void TFrmSpeedEntItem::ClearAll() {
  dxEntries.Close();
  dxEntries.Open();
  Quantities.clear();
  ActionList1Update();
}

void TFrmSpeedEntItem::SetExcludedItems(const base::TStringList& codes) {
  ItemList->SetExcludedItems(codes);
  ItemList->Search();
}

// ---- stages -----------------------------------------------------------------------------------------

TDlgItemEntryStage::TDlgItemEntryStage(ui::TComponent* owner, const std::string& unitCaption,
                                       const std::string& descCaption, const std::string& itemIdCaption)
    : TDlgItemEntry(owner, unitCaption, descCaption, itemIdCaption) {
  lblQty->SetCaption(GetQtyCaption());
  AddRow(lblSequence, edtSequence, "Sequence", 109, true);
  AddRow(lblWorkCenter, edtWorkCenter, "Work Center", 135, true);
  edtSequence->SetTabOrder(1);
  edtSequence->OnChange = [this](ui::TComponent*) { UpdateOk(); };
}

// For an existing row, a different stage alone is enough to enable OK: quantity 4 moved from stage
// "10" to "20" can be accepted. A new item has a start quantity of 0 and still needs a quantity.
bool TDlgItemEntryStage::HasChanged() const {
  return TDlgItemEntry::HasChanged() || (StartQty() > 0 && edtSequence->Text() != StartStage);
}

void TDlgItemEntryStage::SetStage(const std::string& stage, const std::string& workCentre) {
  edtSequence->SetText(stage);
  edtWorkCenter->SetText(workCentre);
  UpdateOk();
}

// The base class has already opened dxEntries with its four fields, so the grid is detached and
// the data set closed before the two stage fields are added. The columns are then rebuilt to
// include them.
void TFrmSpeedEntItemStage::InitForm() {
  TFrmSpeedEntItem::InitForm();
  dxStageLookup.FieldDefs.Add("STAGE", db::TFieldType::ftString, 10);
  dxStageLookup.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 50);
  dxStageLookup.FieldDefs.Add("WORKCENTERNAME", db::TFieldType::ftString, 12);
  dxStageLookup.CreateDataSet();
  grdEntries->SetDataSource(nullptr);
  dxEntries.Close();
  dxEntries.FieldDefs.Add("STAGEID", db::TFieldType::ftString, 10);
  dxEntries.FieldDefs.Add("STAGEWC", db::TFieldType::ftString, 12);
  dxEntries.Open();
  grdEntries->SetDataSource(dsEntries.get());
  grdEntries->ClearColumns();
  grdEntries->CreateDefaultColumns();
  if (ui::TGridColumn* c = grdEntries->ColumnByFieldName("STAGEID")) c->SetCaption("Sequence");
  if (ui::TGridColumn* c = grdEntries->ColumnByFieldName("STAGEWC")) c->SetCaption("Work Center");
}

// StageDialog casts EntryDialog to this type by reference and throws if it is another one, so an
// override has to return a TDlgItemEntryStage or a class derived from it.
TDlgItemEntry* TFrmSpeedEntItemStage::CreateEntryDialog(const std::string& unit, const std::string& desc,
                                                        const std::string& id) {
  return ui::Create<TDlgItemEntryStage>(this, unit, desc, id);
}

// SetStage writes both fields, so this and SetStageWorkCentre pass the other field's present text
// back to keep it.
void TFrmSpeedEntItemStage::SetStageId(const std::string& stage) {
  StageDialog().SetStage(stage, StageDialog().edtWorkCenter->Text());
}

void TFrmSpeedEntItemStage::SetStageWorkCentre(const std::string& workCentre) {
  StageDialog().SetStage(StageDialog().edtSequence->Text(), workCentre);
}

// A new item keeps what the dialog last showed; an existing row shows its own stage, and the running
// default is put aside until the row is written.
void TFrmSpeedEntItemStage::PrepareDialog(bool existing) {
  TDlgItemEntryStage& dlg = StageDialog();
  if (!existing) {
    dlg.StartStage.clear();
    return;
  }
  // The shown stage has to be saved before SetStage below replaces it with the row's own.
  RunningStage = dlg.edtSequence->Text();
  RunningWorkCentre = dlg.edtWorkCenter->Text();
  HasRunning = true;
  // StartStage is set before SetStage, whose UpdateOk compares the sequence with it; the other way
  // round, OK would be judged against the previous row's stage.
  dlg.StartStage = dxEntries.FieldByName("STAGEID").AsString();
  dlg.SetStage(dlg.StartStage, dxEntries.FieldByName("STAGEWC").AsString());
}

// Fills the dialog for the next new item: the stage put aside by PrepareDialog if there is one,
// otherwise the current row of the stage lookup, otherwise blanks.
void TFrmSpeedEntItemStage::GiveRunningDefault() {
  if (HasRunning)
    StageDialog().SetStage(RunningStage, RunningWorkCentre);
  else if (!dxStageLookup.IsEmpty())
    StageDialog().SetStage(dxStageLookup.FieldByName("STAGE").AsString(),
                           dxStageLookup.FieldByName("WORKCENTERNAME").AsString());
  else
    StageDialog().SetStage({}, {});
}

// With "10" as the running stage, editing a row of stage "30" shows "30", and once the row is
// written the dialog returns to "10". AppendEntry does not call this, so a new item's stage simply
// stays in the dialog.
void TFrmSpeedEntItemStage::EntryUpdated() {
  GiveRunningDefault();
  HasRunning = false;
}

// Runs between Append or Edit and Post in the base class, so the stage fields are written in the
// same post as the other four.
void TFrmSpeedEntItemStage::DialogToEntry() {
  TFrmSpeedEntItem::DialogToEntry();
  dxEntries.FieldByName("STAGEID").SetAsString(StageDialog().edtSequence->Text());
  dxEntries.FieldByName("STAGEWC").SetAsString(StageDialog().edtWorkCenter->Text());
}

// The left join keeps items that have no bill of material; their SUB_ columns come back null,
// which BomRowTypeText shows as "Item".
void TItemCritItemListBom::AddFrom() {
  TItemCritItemList::AddFrom();
  Builder().AddJoin("BOMLIST BL", "BL.PITEMCODE = " + QualifiedName("ITEMCODE"), "LEFT JOIN");
}

void TItemCritItemListBom::AddColumns() {
  TItemCritItemList::AddColumns();
  Builder().AddColumnAs("BL.BOMLNO", "SUB_BOMLNO");
  Builder().AddColumnAs("BL.BOM_TYPE", "SUB_BOM_TYPE");
}

// The status filter of the BOM speed list is fixed by its caller.
void TFraCritItmLstSpdBom::CreateCheckPanels() {
  // The base class has to create the panels first, or there would be no status panel to lock.
  TFraItemCritItemListSpeed::CreateCheckPanels();
  if (coreui::TCritPnlTriValChx* status = CheckPanel(icStatus)) status->SetBoxesEnabled(false);
}

// Only an item with "M" in morp, a BOM number and a BOM type gets a BOM caption; everything else
// is "Item". Just the first letter of the type counts, in either case.
std::string BomRowTypeText(const std::string& morp, const base::Variant& subBomLno, const std::string& subBomType) {
  if (morp != "M" || subBomLno.IsNullOrEmpty() || subBomType.empty()) return "Item";
  // The position of a letter is used as the TBomType value, so this order must match the enum: "p"
  // becomes P, found at 3, and gives the caption of TBomType 3. An unknown letter falls back to
  // "Item".
  const std::string codes = "BFCPS";
  // The cast to unsigned char is needed because toupper is undefined for negative char values.
  const size_t k = codes.find(static_cast<char>(std::toupper(static_cast<unsigned char>(subBomType[0]))));
  return k == std::string::npos ? "Item" : BomTypeCaption(static_cast<TBomType>(k));
}

}  // namespace items
