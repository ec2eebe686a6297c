/*
 * Fills two read-only stock screens from the job database. The location screen runs one grouped
 * query for the items with a non-zero sum at the location and adds an item type to the frame's
 * list for each row; callers use ClearView, SetLocation and LoadItems in that order, since
 * LoadItems reads the stored location. The item screen gives its item code to a TDmItemInv, and
 * Reload rebuilds rows, header and grid from it. Each screen has one shared window whose static
 * pointer is reset on destruction, and the installer registers callbacks through which coreui code
 * opens these views.
 */
#include "areas/inventory/views/loc_inv.h"

#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/select_builder.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/application.h"

namespace inventory {

namespace {

ui::TEdit* GreyReadOnlyEdit(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, int left, int top,
                        int width) {
  auto* edit = shell::PlaceControl<ui::TEdit>(owner, parent, name, left, top, width, 22);
  edit->SetReadOnly(true);
  edit->SetColor(clReadOnlyGrey);
  return edit;
}

// Places a form in a parent without its border, filling the parent.
void Embed(ui::TForm& form, ui::TWinControl* parent) {
  form.SetParent(parent);
  form.SetBorderStyle(ui::TFormBorderStyle::bsNone);
  form.SetAlign(ui::TAlign::alClient);
  form.Show();
}

// Searches the owner's direct components and returns the first of type T, or null. The embedding
// callback uses it to find the form made on an earlier call.
template <class T>
T* ChildOf(ui::TComponent& owner) {
  for (int i = 0; i < owner.ComponentCount(); ++i)
    if (auto* found = dynamic_cast<T*>(owner.Components(i))) return found;
  return nullptr;
}

}  // namespace

// ---- Location inventory ----------------------------------------------------------------------------------

TFrmLocInv::TFrmLocInv(ui::TComponent* owner) : ui::TForm(owner), qryItemInfo("qryItemInfo"), qryItemList("qryItemList") {
  SetName("FrmLocInv");
  SetCaption("Location Inventory");
  SetBounds(0, 0, 640, 420);
  qryItemInfo.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryItemList.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryItemInfo.SQL.SetText("select LOCID, DESCRIPT, LOCSTATUS from LOCATIONS where LOCID = :LOCID");
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 36);
  coreui::MakeLabel(this, pnlTop, "lblLocId", "Location:", 8, 10, 60);
  edtLocId = GreyReadOnlyEdit(this, pnlTop, "edtLocId", 70, 7, 130);
  coreui::MakeLabel(this, pnlTop, "lblStatus", "Status:", 210, 10, 50);
  edtStatus = GreyReadOnlyEdit(this, pnlTop, "edtStatus", 262, 7, 90);
  edtDescr = GreyReadOnlyEdit(this, pnlTop, "edtDescr", 360, 7, 260);
  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnClose = coreui::MakeButton(this, pnlBottom, "btnClose", "&Close", "", 540, 8);
  btnClose->SetAnchors(ui::akRight | ui::akBottom);
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  FraItemFromTo1 = ui::Create<TFraItemFromTo>(this);
  FraItemFromTo1->SetName("FraItemFromTo1");
  FraItemFromTo1->SetParent(this);
  FraItemFromTo1->SetAlign(ui::TAlign::alClient);
  ClearView();
  FraItemFromTo1->SetTypeListClass<TInvTypeList>();
  FraItemFromTo1->SetSectionCaption(0, "Inventory Details");
  FraItemFromTo1->SetSectionCaption(1, "");
  FraItemFromTo1->SetSectionCaption(2, "");
  TInvTypeList& list = TypeList();
  // The frame is used here for display: adding and deleting are turned off, and the OnCanEdit
  // handler refuses each edit.
  list.AllowAdd = false;
  list.AllowDelete = false;
  list.OnCanEdit = [](TColSpec*, TFldCombo*, bool& canEdit) { canEdit = false; };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { qryItemList.Close(); };
}

TFrmLocInv::~TFrmLocInv() {
  qryItemList.Close();
  qryItemInfo.Close();
}

// Empties the header and the type list and leaves the frame disabled until LoadItems succeeds. The
// constructor calls this before the type list class is set, so the list pointer has to be tested
// for null.
void TFrmLocInv::ClearView() {
  locationId_.clear();
  for (ui::TEdit* e : {edtLocId, edtStatus, edtDescr}) e->SetText("");
  if (TInvTypeList* list = FraItemFromTo1->TypeListAs<TInvTypeList>()) {
    FraItemFromTo1->BeginLoad();
    list->Clear();
    FraItemFromTo1->RefreshTypes();
    FraItemFromTo1->EndLoad();
  }
  FraItemFromTo1->SetEnabled(false);
}

// The two markers get readable text in the edit, while locationId_ keeps the marker itself for
// ItemListSql. An id without a row in LOCATIONS is no error: the status stays blank, the
// description says the location is invalid, and LoadItems can still list stock booked there.
void TFrmLocInv::SetLocation(const std::string& locationId) {
  locationId_ = locationId;
  edtLocId->SetText(locationId == kBlankLocation  ? "<blank location>"
                    : locationId == kNullLocation ? "<null location>"
                                                  : locationId);
  qryItemInfo.Close();
  qryItemInfo.ParamByName("LOCID").SetAsString(locationId);
  qryItemInfo.Open();
  if (qryItemInfo.Eof()) {
    edtStatus->SetText("");
    edtDescr->SetText("<Invalid Location>");
  } else {
    edtStatus->SetText(qryItemInfo.FieldByName("LOCSTATUS").AsString());
    edtDescr->SetText(qryItemInfo.FieldByName("DESCRIPT").AsString());
  }
  qryItemInfo.Close();
}

// Sums the ledger rows per item and keeps the items whose total isn't 0: rows of 10 and -10 drop
// out, 10 and -4 stay, and so does a negative total. Null needs a condition of its own because an
// equality never matches it in SQL; other ids go through SqlStr, as they become part of the
// statement text.
std::string TFrmLocInv::ItemListSql(const std::string& locationId) {
  core::TSelectBuilder b;
  b.AddQualifiedColumn("H", "ITEMCODE");
  b.AddQualifiedColumn("I", "DESCRIPT");
  b.AddFrom("ITEMH", "H");
  b.AddJoin("ITEM I", "H.ITEMCODE = I.ITEMCODE", "JOIN");
  if (locationId == kBlankLocation)
    b.AddWhere("H.ITEMLOC = ''");
  else if (locationId == kNullLocation)
    b.AddWhere("H.ITEMLOC IS NULL");
  else
    b.AddWhere("H.ITEMLOC = " + core::SqlStr(locationId));
  b.AddGroupBy("H.ITEMCODE");
  // DESCRIPT is selected without an aggregate, so it has to be in the grouping as well.
  b.AddGroupBy("I.DESCRIPT");
  b.AddHaving("SUM(H.QTY) <> 0");
  b.AddOrderBy("H.ITEMCODE");
  return b.GetSQL();
}

// BeginLoad and EndLoad must pair up, so the catch block ends the load before rethrowing.
// SetEnabled(true) is reached after a full load only; after an exception the frame stays disabled,
// as ClearView left it.
void TFrmLocInv::LoadItems() {
  TInvTypeList& list = TypeList();
  FraItemFromTo1->BeginLoad();
  try {
    list.Clear();
    FraItemFromTo1->RefreshTypes();
    qryItemList.Close();
    qryItemList.SQL.SetText(ItemListSql(locationId_));
    for (qryItemList.Open(); !qryItemList.Eof(); qryItemList.Next()) {
      TInvTypeData* type = list.AddItemType();
      type->DefineCharColumns(qryItemList.FieldByName("ITEMCODE").AsString(),
                              qryItemList.FieldByName("DESCRIPT").AsString(), nullptr, this, nullptr);
      type->FromQtyDef->SetCaption("On Hand Qty");
      type->TransQtyDef->SetCaption("Transfer Qty");
      // For a blank or null location this passes the marker, not the text shown in the edit.
      type->LoadLocationFromRows(locationId_);
    }
    qryItemList.Close();
  } catch (...) {
    FraItemFromTo1->EndLoad();
    throw;
  }
  FraItemFromTo1->EndLoad();
  FraItemFromTo1->SetEnabled(true);
}

// Serves both ways of showing the form: the modal result ends a modal run, and Close ends a plain
// window.
void TFrmLocInv::btnCloseClick() {
  SetModalResult(ui::mrCancel);
  Close();
}

namespace {

// Returns the static pointer by reference so that the OnDestroy handler can set it to null.
// Without that, the next call would use a destroyed form.
TFrmLocInv*& LocationWindow() {
  static TFrmLocInv* window = nullptr;
  return window;
}

}  // namespace

void ShowLocationInventory(const std::string& locationId) {
  TFrmLocInv*& window = LocationWindow();
  if (!window) {
    window = ui::Create<TFrmLocInv>(&ui::Application());
    window->OnDestroy = [](ui::TComponent*) { LocationWindow() = nullptr; };
  }
  // The window is reused, so the previous location's items go first. Clearing also disables the
  // frame, which stays that way if loading throws.
  window->ClearView();
  window->SetLocation(locationId);
  window->LoadItems();
  window->Show();
}

void InstallLocationInventory() {
  // The form is created once per host and found again by its type on later calls, so size,
  // position and the hidden Close button are set up the first time only. The data is cleared and
  // loaded on each call.
  coreui::TFrmPopDrpLocInv::SetEmbedProc([](coreui::TFrmPopDrpLocInv& host, const std::string& locationId) {
    TFrmLocInv* form = ChildOf<TFrmLocInv>(host);
    if (!form) {
      form = ui::Create<TFrmLocInv>(&host);
      // The host takes the form's size before Embed, because the form then fills its parent and
      // follows the host's size instead.
      host.SetClientWidth(form->Width());
      host.SetClientHeight(form->Height());
      host.SetPosition(ui::TPosition::poScreenCenter);
      form->btnClose->Hide();
      form->pnlBottom->Hide();
      Embed(*form, &host);
    }
    form->ClearView();
    form->SetLocation(locationId);
    form->LoadItems();
    host.SetCaption(form->Caption());
  });
  coreui::SetShowLocationInventoryProc([](const std::string& locationId) { ShowLocationInventory(locationId); });
  coreui::SetShowItemInventoryProc([](const std::string& itemCode) { ShowItemInventory(itemCode); });
}

// ---- Item inventory ------------------------------------------------------------------------------------

TFrmItemInventory::TFrmItemInventory(ui::TComponent* owner)
    : ui::TForm(owner), qryItemInfo("qryItemInfo"), itemInv_(std::make_unique<TDmItemInv>()) {
  SetName("FrmItemInventory");
  SetCaption("Item Inventory");
  SetBounds(0, 0, 720, 420);
  itemInv_->SetMode(2);
  qryItemInfo.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryItemInfo.SQL.SetText("select ITEMCODE, DESCRIPT, AVGCOST from ITEM where ITEMCODE = :ITEMCODE");
  dsItemInfo.SetDataSet(&qryItemInfo);
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 64);
  gbxItemInfo = shell::PlaceControl<ui::TGroupBox>(this, pnlTop, "gbxItemInfo", 4, 2, 520, 58);
  coreui::MakeLabel(this, gbxItemInfo, "lblItemCode", "Item ID:", 8, 12, 60);
  edtItemCode = GreyReadOnlyEdit(this, gbxItemInfo, "edtItemCode", 70, 9, 160);
  coreui::MakeLabel(this, gbxItemInfo, "lblCost", "Cost:", 250, 12, 40);
  edtCost = GreyReadOnlyEdit(this, gbxItemInfo, "edtCost", 292, 9, 100);
  coreui::MakeLabel(this, gbxItemInfo, "lblDescript", "Description:", 8, 34, 60);
  edtDescript = GreyReadOnlyEdit(this, gbxItemInfo, "edtDescript", 70, 31, 440);
  pnlClient = coreui::MakePanel(this, this, "pnlClient", ui::TAlign::alClient, 0);
  auto* pnlTools = coreui::MakePanel(this, pnlClient, "pnlTools", ui::TAlign::alTop, 28);
  chxChars = shell::PlaceControl<ui::TCheckBox>(this, pnlTools, "chxChars", 8, 4, 150, 20);
  chxChars->SetCaption("&Display Lot/Serial");
  chxChars->SetHint("Display Lot/Serial Values");
  chxChars->SetChecked(true);
  // Clicks and the space bar toggle the box; code setting it does not reload.
  chxChars->OnClick = [this](ui::TComponent*) {
    if (!quietChars_) Reload();
  };
  btnLocInv = coreui::MakeButton(this, pnlTools, "btnLocInv", "...", "View Current Inventory at Location", 170, 2, 30, 23);
  btnLocInv->OnClick = [this](ui::TComponent*) { btnLocInvClick(); };
  grdiItemIv = ui::Create<ui::TDBGrid>(this);
  grdiItemIv->SetName("grdiItemIv");
  grdiItemIv->SetParent(pnlClient);
  grdiItemIv->SetAlign(ui::TAlign::alClient);
  grdiItemIv->ReadOnly = true;
  locPopup_ = ui::Create<coreui::TFrmPopDrpLocInv>(this);
  DefaultCharsChecked = true;
  SetShowItemHeader(true);
  SetShowCharsBox(true);
  SetCharsChecked(DefaultCharsChecked);
  SetShowGroupPanel(true);
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { itemInv_->Reset(); };
}

// The grid is detached first because itemInv_ is destroyed as a member before the base class frees
// the grid, which would otherwise still be bound to it.
TFrmItemInventory::~TFrmItemInventory() {
  itemInv_->SetGrid(nullptr);
  qryItemInfo.Close();
}

// A different item starts with the default state of the box; the same item keeps the user's choice
// and is just reloaded. The box's visibility is set again on each call, from HasChars after the
// reload.
void TFrmItemInventory::SetItemCode(const std::string& itemCode) {
  if (itemCode != itemInv_->GetItemCode()) {
    SetCharsChecked(DefaultCharsChecked);
    itemInv_->SetItemCode(itemCode);
  }
  Reload();
  chxChars->SetVisible(itemInv_->HasChars());
}

// IncludeChars is taken from the box between Reset and Prepare, so each load follows the box's
// current state. An item code missing from ITEM empties the three header edits, but the grid is
// still bound and its lines are counted.
int TFrmItemInventory::Reload() {
  TDmItemInv& inv = *itemInv_;
  inv.Reset();
  inv.IncludeChars = chxChars->Checked();
  inv.Prepare(true);
  qryItemInfo.Close();
  qryItemInfo.ParamByName("ITEMCODE").SetAsString(inv.GetItemCode());
  qryItemInfo.Open();
  const bool found = !qryItemInfo.Eof();
  edtItemCode->SetText(found ? qryItemInfo.FieldByName("ITEMCODE").AsString() : "");
  edtDescript->SetText(found ? qryItemInfo.FieldByName("DESCRIPT").AsString() : "");
  edtCost->SetText(found ? qryItemInfo.FieldByName("AVGCOST").AsString() : "");
  inv.BindGrid(grdiItemIv);
  const int lines = inv.GetLineCount();
  // The button works on the current row, so it's disabled at 0 lines. While hidden, it keeps its
  // last enabled state.
  if (btnLocInv->Visible()) btnLocInv->SetEnabled(lines > 0);
  return lines;
}

// Takes the location of the current row in dxItemInv; with no lines there is no ITEMLOC to read,
// so nothing opens.
void TFrmItemInventory::btnLocInvClick() {
  if (itemInv_->GetLineCount() == 0) return;
  locPopup_->SetLocation(itemInv_->dxItemInv.FieldByName("ITEMLOC").AsString());
  locPopup_->ShowNonModal();
}

void TFrmItemInventory::EmbedIn(ui::TWinControl* parent) { Embed(*this, parent); }
void TFrmItemInventory::SetShowItemHeader(bool show) { pnlTop->SetVisible(show); }
void TFrmItemInventory::SetShowLocationButton(bool show) { btnLocInv->SetVisible(show); }
void TFrmItemInventory::SetShowCharsBox(bool show) { chxChars->SetVisible(show); }
// quietChars_ keeps the OnClick handler from reloading. SetItemCode calls this before it passes on
// the new code, so a reload from here would run for the previous item.
void TFrmItemInventory::SetCharsChecked(bool checked) {
  quietChars_ = true;
  chxChars->SetChecked(checked);
  quietChars_ = false;
}
void TFrmItemInventory::SetShowGroupPanel(bool show) { grdiItemIv->ShowGroupPanel = show; }

namespace {

TFrmItemInventory*& ItemWindow() {
  static TFrmItemInventory* window = nullptr;
  return window;
}

}  // namespace

// SetItemCode reloads even when the item is the same, so calling this for an item already shown
// refreshes its stock.
void ShowItemInventory(const std::string& itemCode) {
  TFrmItemInventory*& window = ItemWindow();
  if (!window) {
    window = ui::Create<TFrmItemInventory>(&ui::Application());
    window->OnDestroy = [](ui::TComponent*) { ItemWindow() = nullptr; };
  }
  window->SetItemCode(itemCode);
  window->Show();
}

}  // namespace inventory
