/*
 * Edits where one item is stocked: its receipt and primary locations, its additional locations,
 * given as a location group or as a list, and the item's capacity at each location. LoadItem reads
 * the stored state into the controls, two memory tables and pending_; user edits then reach
 * pending_, added_, removed_ and the bits of changes_ through the change handlers. SaveChanges
 * validates, turns the differences from the stored state into SQL, runs it in one transaction and
 * loads the item again. While loading_ is set, the handlers of the edits, radio buttons and grid
 * cells ignore changes, so code that fills controls raises it first. The same form runs inside a
 * host panel or as a modal dialog.
 */
#include "areas/items/locations/item_locations.h"

#include <exception>
#include <tuple>

#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/sql_statement_maker.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace items {

using core::SqlStr;

namespace {

// The column shows only what the query selects, so a criteria class that calls this must also add
// L.NON_ISSUE in its AddSelectFields.
void ShowTransitoryColumn(coreui::TLookupCriteria& crit) {
  coreui::TPopDrpColDef& c = crit.AddColumn("NON_ISSUE", "Transitory");
  c.CheckBox = true;
  c.Width = 120;
}

// Sets only the database and the text, in spite of its name; the caller binds any parameters and
// then calls Open itself.
db::TQuery& OpenCompany(db::TQuery& q, const std::string& sql) {
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.SQL.SetText(sql);
  return q;
}

// Only the capacity column can be edited here. The other columns are facts about the location
// itself, not about this item at that location.
ui::TDBGrid* MakeLocationGrid(ui::TForm* owner, ui::TWinControl* parent, const std::string& name,
                              db::TDataSource* source) {
  auto* g = ui::Create<ui::TDBGrid>(owner);
  g->SetName(name);
  g->SetParent(parent);
  g->SetAlign(ui::TAlign::alClient);
  for (auto [field, caption, width] : {std::tuple{"LOCID", "Location ID", 110}, {"DESCRIPT", "Description", 220}}) {
    ui::TGridColumn* c = g->CreateColumn(field, caption);
    c->ReadOnly = true;
    c->SetWidth(width);
  }
  ui::TGridColumn* transitory = g->CreateColumn("NON_ISSUE", "Transitory");
  transitory->Kind = ui::TColumnKind::ckCheck;
  transitory->ReadOnly = true;
  transitory->SetWidth(80);
  // A cell accepts 0 to 9999999, the same range as the edits from MakeCapacityEdit, so a value
  // typed in one place fits in the other. A 0 means no capacity and ends in CapacityChanged as a
  // removal.
  ui::TGridColumn* capacity = g->CreateColumn("CAPACITY", "Capacity");
  capacity->Kind = ui::TColumnKind::ckSpin;
  capacity->MinValue = 0;
  capacity->MaxValue = 9999999;
  capacity->Alignment = ui::TAlignment::taRightJustify;
  capacity->SetWidth(90);
  // Bound after its columns exist: a grid bound to open rows without columns makes its own.
  g->SetDataSource(source);
  return g;
}

ui::TSpinEdit* MakeCapacityEdit(ui::TForm* owner, ui::TWinControl* parent, const std::string& name, int left,
                                int top) {
  auto* e = ui::Create<ui::TSpinEdit>(owner);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, 90, 24);
  // Float type, because CAPACITY is a float field and fractions have to survive the round trip.
  e->ValueType = ui::TSpinValueType::vtFloat;
  e->MinValue = 0;
  e->MaxValue = 9999999;
  return e;
}

}  // namespace

// ---- lookups

void TLocShowNonIssCrit::DefineColumns() {
  coreui::TLocationCrit::DefineColumns();
  ShowTransitoryColumn(*this);
}

void TLocShowNonIssCrit::AddSelectFields() {
  coreui::TLocationCrit::AddSelectFields();
  Builder().AddColumn("L.NON_ISSUE");
}

// Transitory locations are left out here and again in AddKeyWhere. Both overrides are needed, or a
// location hidden from one kind of search would still be found by the other.
void TLocNoNonIssCrit::AddContainsWhere() {
  coreui::TLocationCrit::AddContainsWhere();
  Builder().AddWhere("L.NON_ISSUE = " + core::SqlBool(false));
}

void TLocNoNonIssCrit::AddKeyWhere() {
  coreui::TLocationCrit::AddKeyWhere();
  Builder().AddWhere("L.NON_ISSUE = " + core::SqlBool(false));
}

void TLocNotInCritShowNonIss::DefineColumns() {
  coreui::TLocNotInCrit::DefineColumns();
  ShowTransitoryColumn(*this);
}

void TLocNotInCritShowNonIss::AddSelectFields() {
  coreui::TLocNotInCrit::AddSelectFields();
  Builder().AddColumn("L.NON_ISSUE");
}

// ---- screen

TFrmItemLocations::TFrmItemLocations(ui::TComponent* owner)
    : ui::TForm(owner), memGroup("memGroup"), memByLoc("memByLoc") {
  SetName("FrmItemLocations");
  SetCaption("Item Locations");
  SetBounds(0, 0, 640, 520);
  // The tables get their fields before BuildLayout binds grids to them, and BuildLayout must run
  // before the lookups are attached, because these need the two location edits to exist.
  DefineRows(memGroup);
  DefineRows(memByLoc);
  dsGroup.SetDataSet(&memGroup);
  dsByLoc.SetDataSet(&memByLoc);
  BuildLayout();
  ReceiptLookup = ui::Create<TFrmPopDrpRecLocLook>(this);
  PrimaryLookup = ui::Create<TFrmPopDrpPrimLook>(this);
  AddLookup = ui::Create<TFrmPopDrpLocAddAddl>(this);
  for (coreui::TFrmPopDrpSQLLookup* l : {static_cast<coreui::TFrmPopDrpSQLLookup*>(ReceiptLookup),
                                        static_cast<coreui::TFrmPopDrpSQLLookup*>(PrimaryLookup)})
    l->SetDropDownOnNoMatch(true);
  // Putting the chosen ID into the edit is enough: the edit's OnChange calls SetReceiptLocation,
  // which refreshes the description and capacity and marks the change.
  ReceiptLookup->BindEditWithOnClose(edtReceipt, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == ui::mrOk) edtReceipt->SetText(ReceiptLookup->GetLocationId());
  });
  PrimaryLookup->BindEditWithOnClose(edtPrimary, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == ui::mrOk) edtPrimary->SetText(PrimaryLookup->GetLocationId());
  });
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  // Button states are worked out again when the application is idle, so no edit handler has to
  // update them.
  coreui::UpdateWhenIdle(this, [this] { ActionList1Update(); });
}

TFrmItemLocations::~TFrmItemLocations() {
  memGroup.Close();
  memByLoc.Close();
}

// The four fields carry the same names as the columns selected in LoadItem and LoadGroupRows,
// which is what lets CopyFrom fill the tables. A column added to one query has to be added here
// and to the other query as well.
void TFrmItemLocations::DefineRows(db::TMemData& rows) {
  rows.FieldDefs.Add("LOCID", db::TFieldType::ftString, 30);
  rows.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 100);
  rows.FieldDefs.Add("NON_ISSUE", db::TFieldType::ftString, 1);
  rows.FieldDefs.Add("CAPACITY", db::TFieldType::ftFloat);
  rows.CreateDataSet();
  // The table's address tells which grid a change comes from, so that CapacityChanged does not
  // write back into the row being edited.
  const TCapSource source = &rows == &memGroup ? csGroupRow : csLocationRow;
  // An emptied cell is passed on as 0 and so counts as removing the capacity.
  rows.FieldByName("CAPACITY").OnChange = [this, &rows, source](db::TField& f) {
    if (loading_) return;
    CapacityChanged(source, f.IsNull() ? 0 : f.AsFloat(), rows.FieldByName("LOCID").AsString());
  };
}

void TFrmItemLocations::BuildLayout() {
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnSave = coreui::MakeButton(this, pnlButtons, "btnSave", "&Save", "Save Changes", 450, 8);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Close", "Cancel Changes", 540, 8);
  btnSave->OnClick = [this](ui::TComponent*) { actItmLocSaveExecute(); };
  btnCancel->OnClick = [this](ui::TComponent*) { actItmLocCancelExecute(); };

  pnlHeader = coreui::MakePanel(this, this, "pnlHeader", ui::TAlign::alTop, 40);
  auto edit = [this](const std::string& name, int left, int width) {
    auto* e = ui::Create<ui::TEdit>(this);
    e->SetName(name);
    e->SetParent(pnlHeader);
    e->SetBounds(left, 8, width, 24);
    e->SetReadOnly(true);
    return e;
  };
  coreui::MakeLabel(this, pnlHeader, "lblItemId", "Item ID:", 8, 12, 50);
  edtItemId = edit("edtItemId", 60, 130);
  coreui::MakeLabel(this, pnlHeader, "lblDescript", "Description:", 200, 12, 75);
  edtDescript = edit("edtDescript", 280, 220);
  coreui::MakeLabel(this, pnlHeader, "lblUom", "UM:", 510, 12, 30);
  edtUom = edit("edtUom", 545, 80);

  pnlLocations = coreui::MakePanel(this, this, "pnlLocations", ui::TAlign::alTop, 90);
  lblLocation = coreui::MakeLabel(this, pnlLocations, "lblLocation", "Location", 80, 4, 100);
  lblCapacity = coreui::MakeLabel(this, pnlLocations, "lblCapacity", "Capacity", 420, 4, 90);
  lblReceipt = coreui::MakeLabel(this, pnlLocations, "lblReceipt", "Receipt:", 8, 28, 70);
  lblPrimary = coreui::MakeLabel(this, pnlLocations, "lblPrimary", "Primary:", 8, 58, 70);
  auto locEdit = [this](const std::string& name, int top) {
    auto* e = ui::Create<ui::TButtonEdit>(this);
    e->SetName(name);
    e->SetParent(pnlLocations);
    e->SetBounds(80, top, 120, 24);
    e->SetCharCase(ui::TEditCharCase::ecUpperCase);
    return e;
  };
  edtReceipt = locEdit("edtReceipt", 24);
  edtPrimary = locEdit("edtPrimary", 54);
  lblReceiptDesc = coreui::MakeLabel(this, pnlLocations, "lblReceiptDesc", "", 210, 28, 200);
  lblPrimaryDesc = coreui::MakeLabel(this, pnlLocations, "lblPrimaryDesc", "", 210, 58, 200);
  seReceiptCap = MakeCapacityEdit(this, pnlLocations, "seReceiptCap", 420, 24);
  sePrimaryCap = MakeCapacityEdit(this, pnlLocations, "sePrimaryCap", 420, 54);
  // LoadItem also sets this text; the loading_ test keeps that from being taken for a user's edit
  // and from running a description query.
  edtReceipt->OnChange = [this](ui::TComponent*) {
    if (!loading_) SetReceiptLocation(base::Trim(edtReceipt->Text()));
  };
  edtPrimary->OnChange = [this](ui::TComponent*) {
    if (!loading_) SetPrimaryLocation(base::Trim(edtPrimary->Text()));
  };
  seReceiptCap->OnChange = [this](ui::TComponent*) {
    if (!loading_) CapacityChanged(csReceipt, seReceiptCap->Value());
  };
  sePrimaryCap->OnChange = [this](ui::TComponent*) {
    if (!loading_) CapacityChanged(csPrimary, sePrimaryCap->Value());
  };

  gbAddl = ui::Create<ui::TGroupBox>(this);
  gbAddl->SetName("gbAddl");
  gbAddl->SetCaption(" Additional Locations ");
  gbAddl->SetParent(this);
  // The top is placed below pnlLocations before the alignment is set, so that the box docks under
  // that panel and not above it.
  gbAddl->SetTop(pnlLocations->Top() + pnlLocations->Height());
  gbAddl->SetHeight(50);
  gbAddl->SetAlign(ui::TAlign::alTop);
  auto radio = [this](const std::string& name, const std::string& caption, int left) {
    auto* r = ui::Create<ui::TRadioButton>(this);
    r->SetName(name);
    r->SetCaption(caption);
    r->SetParent(gbAddl);
    r->SetBounds(left, 20, 150, 20);
    // LoadItem checks one of these buttons in code, and the loading_ test keeps that from setting
    // chKind.
    r->OnClick = [this](ui::TComponent*) {
      if (!loading_) actLocsTypeClickExecute();
    };
    return r;
  };
  rbGroup = radio("rbGroup", "Location &Group", 10);
  rbByLoc = radio("rbByLoc", "Assign By &Location", 170);
  rbNone = radio("rbNone", "&None", 330);

  pnlAddl = coreui::MakePanel(this, this, "pnlAddl", ui::TAlign::alClient, 0);
  pnlGroup = coreui::MakePanel(this, pnlAddl, "pnlGroup", ui::TAlign::alTop, 36);
  coreui::MakeLabel(this, pnlGroup, "lblLocGroup", "Location Group", 8, 10, 100);
  cbxLocGroup = ui::Create<ui::TComboBox>(this);
  cbxLocGroup->SetName("cbxLocGroup");
  cbxLocGroup->SetParent(pnlGroup);
  cbxLocGroup->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cbxLocGroup->SetBounds(110, 6, 150, 24);
  cbxLocGroup->OnSelect = [this](ui::TComponent*) { cbxLocGroupCloseUp(); };
  lblGroupDesc = coreui::MakeLabel(this, pnlGroup, "lblGroupDesc", "", 270, 10, 250);
  pnlAddRemove = coreui::MakePanel(this, pnlAddl, "pnlAddRemove", ui::TAlign::alRight, 96);
  btnAdd = coreui::MakeButton(this, pnlAddRemove, "btnAdd", "&Add", "Add Location", 6, 8);
  btnRemove = coreui::MakeButton(this, pnlAddRemove, "btnRemove", "&Remove", "Remove Location", 6, 40);
  btnAdd->OnClick = [this](ui::TComponent*) { actAddlLocAddExecute(); };
  btnRemove->OnClick = [this](ui::TComponent*) { actAddLocDelExecute(); };
  // Both grids fill the same panel; LayoutPanels makes at most one of them visible.
  grdGroup = MakeLocationGrid(this, pnlAddl, "grdGroup", &dsGroup);
  grdByLoc = MakeLocationGrid(this, pnlAddl, "grdByLoc", &dsByLoc);
}

std::string TFrmItemLocations::LocationDescription(const std::string& locId) {
  db::TQuery q;
  OpenCompany(q, "SELECT L.DESCRIPT FROM LOCATIONS L WHERE L.LOCID = :LOCID");
  q.ParamByName("LOCID").SetAsString(locId);
  q.Open();
  return q.Eof() ? std::string() : q.Fields(0).AsString();
}

// The combo items and groupIds_ are filled in step, so an item index is also an index into
// groupIds_. The IDs are listed in order of their descriptions, not of the IDs themselves.
void TFrmItemLocations::LoadGroupList() {
  groupIds_.clear();
  cbxLocGroup->Items().Clear();
  db::TQuery q;
  OpenCompany(q, "SELECT LC.LOCCLASSID, LC.DESCRIPT FROM LOCCLASS LC ORDER BY LC.DESCRIPT");
  for (q.Open(); !q.Eof(); q.Next()) {
    groupIds_.push_back(q.Fields(0).AsString());
    cbxLocGroup->Items().Add(q.Fields(0).AsString());
  }
}

// With nothing selected the index is -1 and the result is empty text, which callers treat as no
// group.
std::string TFrmItemLocations::SelectedGroup() const {
  const int i = cbxLocGroup->ItemIndex();
  return i >= 0 && i < static_cast<int>(groupIds_.size()) ? groupIds_[static_cast<size_t>(i)] : std::string();
}

// These letters are also the values stored in LOCATIONS_TYPE. With neither of the first two
// buttons checked the answer is 'N'.
char TFrmItemLocations::Kind() const {
  if (rbGroup->Checked()) return 'G';
  if (rbByLoc->Checked()) return 'L';
  return 'N';
}

// Discards any unsaved edits without asking. The Done guard lowers loading_ on every way out,
// including the early return for an unknown item and an exception from a query.
void TFrmItemLocations::LoadItem(const std::string& itemCode) {
  loading_ = true;
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{loading_};
  itemCode_ = itemCode;
  added_.clear();
  removed_.clear();
  pending_.clear();
  memGroup.EmptyTable();
  memByLoc.EmptyTable();
  // Group rows hold capacities of one item, so the remembered group is forgotten here. Otherwise
  // LoadGroupRows could take a group with the same ID for already loaded.
  loadedGroup_.clear();
  LoadGroupList();
  // Cleared before LayoutPanels runs below, since LoadGroupRows tests chCapacity and should show a
  // fresh item's capacities just as they were read.
  changes_ = 0;

  db::TQuery q;
  // Descriptions and capacities come from subselects, so an item whose location is blank or has no
  // capacity still gives its row, with nulls in those columns.
  OpenCompany(q,
              "SELECT I.ITEMCODE, I.DESCRIPT, I.UOM, I.LOCATION, I.LOCATIONR, I.LOCCLASS, I.LOCATIONS_TYPE,"
              " (SELECT L.DESCRIPT FROM LOCATIONS L WHERE L.LOCID = I.LOCATIONR) RECEIPT_LOC_DESC,"
              " (SELECT L.DESCRIPT FROM LOCATIONS L WHERE L.LOCID = I.LOCATION) PRIMARY_LOC_DESC,"
              " (SELECT C.CAPACITY FROM ITEM_CAPACITY C WHERE C.ITEMCODE = I.ITEMCODE AND C.LOCID = I.LOCATIONR)"
              " RECEIPT_CAPACITY,"
              " (SELECT C.CAPACITY FROM ITEM_CAPACITY C WHERE C.ITEMCODE = I.ITEMCODE AND C.LOCID = I.LOCATION)"
              " PRIMARY_CAPACITY"
              " FROM ITEM I WHERE I.ITEMCODE = :ITEMCODE");
  q.ParamByName("ITEMCODE").SetAsString(itemCode);
  q.Open();
  // For an unknown item the three editing panels are disabled, and found_ makes
  // BuildSaveStatements return nothing.
  found_ = !q.Eof();
  for (ui::TWinControl* c : {static_cast<ui::TWinControl*>(pnlLocations), static_cast<ui::TWinControl*>(gbAddl),
                             static_cast<ui::TWinControl*>(pnlAddl)})
    c->SetEnabled(found_);
  if (!found_) return;
  edtItemId->SetText(q.FieldByName("ITEMCODE").AsString());
  edtDescript->SetText(q.FieldByName("DESCRIPT").AsString());
  edtUom->SetText(q.FieldByName("UOM").AsString());
  // These values stay as read until the next load; BuildSaveStatements compares the controls with
  // them to find out which columns changed.
  stored_.Receipt = q.FieldByName("LOCATIONR").AsString();
  stored_.Primary = q.FieldByName("LOCATION").AsString();
  stored_.Kind = q.FieldByName("LOCATIONS_TYPE").AsString();
  stored_.LocClass = q.FieldByName("LOCCLASS").AsString();
  // Kept apart because the text of a null and of an empty column look the same, and the save must
  // know whether LOCCLASS still needs clearing.
  stored_.LocClassNull = q.FieldByName("LOCCLASS").IsNull();
  edtReceipt->SetText(stored_.Receipt);
  edtPrimary->SetText(stored_.Primary);
  lblReceiptDesc->SetCaption(q.FieldByName("RECEIPT_LOC_DESC").AsString());
  lblPrimaryDesc->SetCaption(q.FieldByName("PRIMARY_LOC_DESC").AsString());
  ShowCapacity(seReceiptCap, q.FieldByName("RECEIPT_CAPACITY").AsFloat());
  ShowCapacity(sePrimaryCap, q.FieldByName("PRIMARY_CAPACITY").AsFloat());
  UpdatePrimaryCapVisible();
  // Stays at -1 when the stored group is no longer in the list, so SelectedGroup then gives empty
  // text.
  cbxLocGroup->SetItemIndex(-1);
  for (size_t i = 0; i < groupIds_.size(); ++i)
    if (groupIds_[i] == stored_.LocClass) cbxLocGroup->SetItemIndex(static_cast<int>(i));

  db::TQuery caps;
  OpenCompany(caps, "SELECT IC.LOCID, IC.CAPACITY FROM ITEM_CAPACITY IC WHERE IC.ITEMCODE = :ITEMCODE ORDER BY IC.LOCID");
  caps.ParamByName("ITEMCODE").SetAsString(itemCode);
  // Status 'O' marks a record as stored and unchanged. CapacityChanged turns it into 'M' for a new
  // value or 'D' for a removal, and adds records that are not yet stored as 'N'.
  for (caps.Open(); !caps.Eof(); caps.Next()) pending_.push_back({caps.Fields(0).AsString(), caps.Fields(1).AsFloat(), 'O'});

  db::TQuery locs;
  // The left join keeps locations that have no capacity for this item; their cell is null.
  OpenCompany(locs,
              "SELECT L.LOCID, L.DESCRIPT, L.NON_ISSUE, IC.CAPACITY FROM ITEM_LOCATIONS IL"
              " JOIN LOCATIONS L ON L.LOCID = IL.LOCID"
              " LEFT JOIN ITEM_CAPACITY IC ON IC.LOCID = IL.LOCID AND IC.ITEMCODE = IL.ITEMCODE"
              " WHERE IL.ITEMCODE = :ITEMCODE ORDER BY L.LOCID");
  locs.ParamByName("ITEMCODE").SetAsString(itemCode);
  locs.Open();
  memByLoc.CopyFrom(locs, false);
  memByLoc.First();

  // Any stored type other than "G" or "L", blank included, shows as None.
  const std::string kind = stored_.Kind;
  (kind == "G" ? rbGroup : kind == "L" ? rbByLoc : rbNone)->SetChecked(true);
  LayoutPanels();
  // Cleared once more so that nothing done during the load counts as an unsaved change.
  changes_ = 0;
}

// Does nothing when this group's rows are already there; an empty table is read again. It runs
// both inside LoadItem and after a user's choice, so it puts loading_ back to its former value and
// does not simply lower it.
void TFrmItemLocations::LoadGroupRows(const std::string& locClassId) {
  if (locClassId == loadedGroup_ && memGroup.Active() && !memGroup.IsEmpty()) return;
  const bool wasLoading = loading_;
  loading_ = true;
  db::TQuery q;
  OpenCompany(q,
              "SELECT L.LOCID, L.DESCRIPT, L.NON_ISSUE, IC.CAPACITY FROM LOCATIONCLASS LG"
              " JOIN LOCATIONS L ON L.LOCID = LG.LOCID"
              " LEFT JOIN ITEM_CAPACITY IC ON IC.LOCID = LG.LOCID AND IC.ITEMCODE = :ITEMCODE"
              " WHERE LG.LOCCLASSID = :LOCCLASSID ORDER BY L.LOCID");
  q.ParamByName("ITEMCODE").SetAsString(itemCode_);
  q.ParamByName("LOCCLASSID").SetAsString(locClassId);
  q.Open();
  memGroup.EmptyTable();
  memGroup.CopyFrom(q, false);
  loadedGroup_ = locClassId;
  // Capacities typed before the group was chosen show in its rows.
  if (changes_ & chCapacity)
    for (const TPendingCapacity& p : pending_)
      ShowRowCapacity(memGroup, p.LocId, p.Status == 'D' ? 0 : p.Capacity);
  memGroup.First();
  loading_ = wasLoading;
  lblGroupDesc->SetVisible(!locClassId.empty());
  std::string desc;
  if (!locClassId.empty()) {
    db::TQuery d;
    OpenCompany(d, "SELECT LC.DESCRIPT FROM LOCCLASS LC WHERE LC.LOCCLASSID = :ID");
    d.ParamByName("ID").SetAsString(locClassId);
    d.Open();
    if (!d.Eof()) desc = d.Fields(0).AsString();
  }
  lblGroupDesc->SetCaption(desc);
}

// Group rows are read only once the group kind is showing. Without a selected group this passes
// empty text, which also hides the description label.
void TFrmItemLocations::LayoutPanels() {
  const char kind = Kind();
  pnlAddl->SetVisible(kind != 'N');
  pnlGroup->SetVisible(kind == 'G');
  pnlAddRemove->SetVisible(kind == 'L');
  grdGroup->SetVisible(kind == 'G');
  grdByLoc->SetVisible(kind == 'L');
  if (kind == 'G') LoadGroupRows(SelectedGroup());
}

// Capacity is kept per item and location, so when receipt and primary name the same place there is
// a single figure. The primary edit is then hidden and the receipt edit stands for both.
void TFrmItemLocations::UpdatePrimaryCapVisible() {
  sePrimaryCap->SetVisible(base::Trim(edtReceipt->Text()) != base::Trim(edtPrimary->Text()));
}

// The pointer goes into the pending_ vector and must not be used after a push_back or erase on it.
TFrmItemLocations::TPendingCapacity* TFrmItemLocations::FindPending(const std::string& locId) {
  for (TPendingCapacity& p : pending_)
    if (p.LocId == locId) return &p;
  return nullptr;
}

// Gives -1 for a capacity marked for removal and -2 when there is no record. Callers only test for
// a value above 0, so both show as blank.
double TFrmItemLocations::GetPendingCapacity(const std::string& locId) const {
  for (const TPendingCapacity& p : pending_)
    if (p.LocId == locId) return p.Status == 'D' ? -1 : p.Capacity;
  return -2;
}

// Zero and negative values blank the edit. It is written only when its content differs, which
// avoids needless change events.
void TFrmItemLocations::ShowCapacity(ui::TSpinEdit* edit, double value) {
  if (value > 0) {
    if (edit->Value() != value) edit->SetValue(value);
  } else if (!edit->Text().empty()) {
    edit->Clear();
  }
}

// Does nothing when the location is not in the table. Locate moves the current row, so the
// bookmark brings the user's row back afterwards.
void TFrmItemLocations::ShowRowCapacity(db::TMemData& rows, const std::string& locId, double value) {
  if (!rows.Active()) return;
  db::TBookmark mark = rows.GetBookmark();
  if (rows.Locate("LOCID", base::Variant(locId))) {
    db::TField& cap = rows.FieldByName("CAPACITY");
    // A row is put into edit only for a real difference: for 50 when the cell is null or holds
    // another number, for 0 only when the cell is not yet null.
    const bool change = value > 0 ? cap.IsNull() || cap.AsFloat() != value : !cap.IsNull();
    if (change) {
      rows.Edit();
      if (value > 0)
        cap.SetAsFloat(value);
      else
        cap.Clear();
      rows.Post();
    }
  }
  if (mark && rows.BookmarkValid(mark)) rows.GotoBookmark(mark);
}

void TFrmItemLocations::SetReceiptLocation(const std::string& locId) {
  lblReceiptDesc->SetCaption(locId.empty() ? std::string() : LocationDescription(locId));
  const bool wasLoading = loading_;
  // Showing the new location's figure must not look like typing. If the location has 20 stored,
  // setting 20 in the edit would otherwise reach CapacityChanged and mark that record 'M', though
  // nobody changed it.
  loading_ = true;
  ShowCapacity(seReceiptCap, GetPendingCapacity(locId));
  loading_ = wasLoading;
  UpdatePrimaryCapVisible();
  changes_ |= chReceipt;
}

// Works as SetReceiptLocation does, for the other pair of controls. Both end in
// UpdatePrimaryCapVisible, because a change to either location can make the two equal or
// different.
void TFrmItemLocations::SetPrimaryLocation(const std::string& locId) {
  lblPrimaryDesc->SetCaption(locId.empty() ? std::string() : LocationDescription(locId));
  const bool wasLoading = loading_;
  loading_ = true;
  ShowCapacity(sePrimaryCap, GetPendingCapacity(locId));
  loading_ = wasLoading;
  UpdatePrimaryCapVisible();
  changes_ |= chPrimary;
}

void TFrmItemLocations::CapacityChanged(TCapSource source, double value, const std::string& rowLocId) {
  // The updates at the end of this method fire the change events of other controls and tables,
  // which lead back here; guard_ makes those inner calls return at once. This relies on the
  // TCapSource values not being 0.
  if (guard_) return;
  guard_ = source;
  struct Clear {
    uint8_t& g;
    ~Clear() { g = 0; }
  } clear{guard_};
  const std::string locId = source == csReceipt   ? base::Trim(edtReceipt->Text())
                            : source == csPrimary ? base::Trim(edtPrimary->Text())
                                                  : rowLocId;
  if (locId.empty()) return;
  TPendingCapacity* row = FindPending(locId);
  // The status records which statement the save needs. A stored 50 set to 0 becomes 'D'; typing 30
  // afterwards makes it 'M' with 30, an update, as the row still exists in the database. A new 20
  // stays 'N' through further edits.
  if (value > 0) {
    if (row) {
      if (row->Status != 'N') row->Status = 'M';
      row->Capacity = value;
    } else {
      pending_.push_back({locId, value, 'N'});
    }
  } else if (row) {
    // A record that was never stored is simply dropped. Entering 20 for a new location and then 0
    // leaves no statement to run.
    if (row->Status == 'N')
      pending_.erase(pending_.begin() + (row - pending_.data()));
    else
      row->Status = 'D';
  }
  changes_ |= chCapacity;
  // Each other place that shows this location follows, while the source is skipped because the
  // user is still editing it. With A as both receipt and primary, 40 typed for the receipt also
  // goes into the hidden primary edit and into A's row in the grids.
  if (source != csReceipt && base::Trim(edtReceipt->Text()) == locId) ShowCapacity(seReceiptCap, value);
  if (source != csPrimary && base::Trim(edtPrimary->Text()) == locId) ShowCapacity(sePrimaryCap, value);
  if (source != csGroupRow) ShowRowCapacity(memGroup, locId, value);
  if (source != csLocationRow) ShowRowCapacity(memByLoc, locId, value);
}

void TFrmItemLocations::cbxLocGroupCloseUp() {
  const std::string group = SelectedGroup();
  // Choosing the group already loaded is no change and must not set chGroup.
  if (group.empty() || group == loadedGroup_) return;
  LoadGroupRows(group);
  changes_ |= chGroup;
}

// Lists belonging to the kind being left are kept, so switching back before saving shows them
// again; the save looks only at the kind then selected.
void TFrmItemLocations::actLocsTypeClickExecute() {
  changes_ |= chKind;
  LayoutPanels();
}

void TFrmItemLocations::actAddlLocAddExecute() {
  base::TStringList& excluded = AddLookup->GetExcludedLocations();
  // The lookup object is reused, so exclusions from the previous call have to go first.
  excluded.Clear();
  // Locations already listed are not offered again, so none is added twice.
  std::set<std::string> listed;
  for (memByLoc.First(); !memByLoc.Eof(); memByLoc.Next()) listed.insert(memByLoc.FieldByName("LOCID").AsString());
  for (const std::string& id : listed) excluded.Add(id);
  if (AddLookup->Popup() != ui::mrOk) return;
  // An ID that is blank or already listed is refused even after mrOk, as a second check behind the
  // exclusion list.
  const std::string locId = AddLookup->GetLocationId();
  if (locId.empty() || listed.count(locId)) return;
  std::string descript, nonIssue;
  AddLookup->GetFieldText("DESCRIPT", descript);
  AddLookup->GetFieldText("NON_ISSUE", nonIssue);
  // Raised so that filling in CAPACITY below is not recorded as an edit; the figure comes from
  // pending_ in the first place.
  const bool wasLoading = loading_;
  loading_ = true;
  memByLoc.Append();
  memByLoc.FieldByName("LOCID").SetAsString(locId);
  memByLoc.FieldByName("DESCRIPT").SetAsString(descript);
  memByLoc.FieldByName("NON_ISSUE").SetAsString(nonIssue);
  const double pending = GetPendingCapacity(locId);
  if (pending > 0) memByLoc.FieldByName("CAPACITY").SetAsFloat(pending);
  memByLoc.Post();
  loading_ = wasLoading;
  changes_ |= chAdded;
  // Adding back a location removed since the load only cancels the removal. Its row is still in
  // ITEM_LOCATIONS, and putting it in added_ would insert it a second time.
  if (!removed_.erase(locId)) added_.insert(locId);
}

void TFrmItemLocations::actAddLocDelExecute() {
  if (!memByLoc.Active() || memByLoc.IsEmpty()) return;
  // Read before the delete, which moves the table to another row.
  const std::string locId = memByLoc.FieldByName("LOCID").AsString();
  memByLoc.Delete();
  changes_ |= chRemoved;
  // A location added since the load was never stored, so removing it cancels the addition and
  // needs no delete. The location's capacity record is left as it is.
  if (!added_.erase(locId)) removed_.insert(locId);
}

// Gathers all problems before showing one message, so the user need not save repeatedly to find
// them. The kind None asks for no additional location.
bool TFrmItemLocations::ValidateChanges() {
  std::vector<std::string> problems;
  const std::string over = base::Trim(lblLocation->Caption());
  if (base::Trim(edtReceipt->Text()).empty())
    problems.push_back(lblReceipt->Caption() + " " + over + " requires a value.");
  if (base::Trim(edtPrimary->Text()).empty())
    problems.push_back(lblPrimary->Caption() + " " + over + " requires a value.");
  if (Kind() == 'G' && SelectedGroup().empty()) problems.push_back("Location Group requires a value.");
  if (Kind() == 'L' && memByLoc.IsEmpty()) problems.push_back("At least one Addtional Location is required.");
  if (problems.empty()) return true;
  std::string text;
  for (const std::string& p : problems) text += (text.empty() ? "" : "\r\n") + p;
  ui::MessageDlg("Sorry - Item Location changes could not be saved:\r\n" + text, ui::TMsgDlgType::mtWarning,
                 ui::mbOK);
  return false;
}

// Only builds the text and runs nothing. The result is empty for an unknown item or when nothing
// differs from the stored state.
std::vector<std::string> TFrmItemLocations::BuildSaveStatements() {
  std::vector<std::string> sql;
  if (!found_) return sql;
  // Ends a row edit still open in a grid, so that a capacity just typed can reach pending_ before
  // the list is read.
  memGroup.CheckBrowseMode();
  memByLoc.CheckBrowseMode();
  const char kind = Kind();
  const std::string receipt = base::Trim(edtReceipt->Text());
  const std::string primary = base::Trim(edtPrimary->Text());
  // Only the group kind keeps a group. After a change from group to another kind this is empty,
  // and the LOCCLASS test below then clears the column unless it was already null.
  const std::string locClass = kind == 'G' ? SelectedGroup() : std::string();

  core::TSQLUpdateMaker item;
  item.TableName = "ITEM";
  if (receipt != stored_.Receipt) item.AddStringOrNull("LOCATIONR", receipt);
  if (primary != stored_.Primary) item.AddStringOrNull("LOCATION", primary);
  // An item whose stored type was blank shows as None and gets "N" written here, since "N" differs
  // from the empty text.
  if (std::string(1, kind) != stored_.Kind) item.AddStringValue("LOCATIONS_TYPE", std::string(1, kind));
  if (locClass.empty() ? !stored_.LocClassNull : locClass != stored_.LocClass)
    item.AddStringOrNull("LOCCLASS", locClass);
  item.AddKeyString("ITEMCODE", itemCode_);
  if (item.IsValid()) sql.push_back(item.GetSQL());

  // Without a location ID the key is the item alone, and a delete then takes all of the item's
  // rows. Pass an empty ID only when that is wanted.
  auto keyed = [this](core::TSQLStatementMaker& m, const std::string& locId) {
    m.TableName = "ITEM_LOCATIONS";
    m.AddKeyString("ITEMCODE", itemCode_);
    if (!locId.empty()) m.AddKeyString("LOCID", locId);
  };
  if (kind == 'L') {
    for (const std::string& id : added_) {
      core::TSQLInsertMaker ins;
      ins.TableName = "ITEM_LOCATIONS";
      ins.AddStringValue("ITEMCODE", itemCode_);
      ins.AddStringValue("LOCID", id);
      sql.push_back(ins.GetSQL());
    }
    for (const std::string& id : removed_) {
      core::TSQLDeleteMaker del;
      keyed(del, id);
      sql.push_back(del.GetSQL());
    }
  } else if (stored_.Kind == "L") {
    // Leaving the location list drops all of its stored rows; added_ and removed_ no longer matter
    // then.
    core::TSQLDeleteMaker del;
    keyed(del, {});
    sql.push_back(del.GetSQL());
  }

  // Runs for each kind, as capacities also belong to the receipt and primary locations. Records
  // still marked 'O' match the database and give no statement.
  for (const TPendingCapacity& p : pending_) {
    if (p.Status == 'N') {
      core::TSQLInsertMaker ins;
      ins.TableName = "ITEM_CAPACITY";
      ins.AddStringValue("ITEMCODE", itemCode_);
      ins.AddStringValue("LOCID", p.LocId);
      ins.AddFloatValue("CAPACITY", p.Capacity);
      sql.push_back(ins.GetSQL());
    } else if (p.Status == 'M' || p.Status == 'D') {
      std::unique_ptr<core::TSQLStatementMaker> m;
      if (p.Status == 'M') {
        m = std::make_unique<core::TSQLUpdateMaker>();
        m->AddFloatValue("CAPACITY", p.Capacity);
      } else {
        m = std::make_unique<core::TSQLDeleteMaker>();
      }
      m->TableName = "ITEM_CAPACITY";
      m->AddKeyString("ITEMCODE", itemCode_);
      m->AddKeyString("LOCID", p.LocId);
      sql.push_back(m->GetSQL());
    }
  }
  return sql;
}

// Returns true when the statements were committed and also when there was nothing to write. After
// a failure the form keeps its edits, so the user can try again.
bool TFrmItemLocations::SaveChanges() {
  memGroup.CheckBrowseMode();
  memByLoc.CheckBrowseMode();
  if (!ValidateChanges()) return false;
  const std::vector<std::string> sql = BuildSaveStatements();
  if (sql.empty()) return true;
  db::TDatabase* company = core::TDMVyx::GetJobDatabase();
  try {
    // One transaction covers the item, its locations and its capacities, so a failing statement
    // leaves none of them half changed.
    company->StartTransaction();
    for (const std::string& s : sql) company->Execute(s);
    company->Commit();
  } catch (const std::exception& e) {
    // The exception may come from StartTransaction itself, in which case there is nothing to roll
    // back.
    if (company->InTransaction()) company->Rollback();
    core::ShowErrorBox(std::string("An error occured updating Item Locations.\r\n") + e.what() + "\r\n" +
                       "No changes were made.");
    return false;
  }
  // Reading back resets the pending lists. Without it the next save would insert the same
  // locations and 'N' capacities again.
  LoadItem(itemCode_);
  changes_ = 0;
  return true;
}

void TFrmItemLocations::ActionList1Update() {
  // The button panel is hidden when the form sits in a host panel, and its buttons then need no
  // upkeep.
  if (pnlButtons->Visible()) {
    btnSave->SetEnabled(IsChanged());
    btnCancel->SetCaption(IsChanged() ? "&Cancel" : "&Close");
  }
  if (pnlAddRemove->Visible()) btnRemove->SetEnabled(memByLoc.Active() && !memByLoc.IsEmpty());
}

void TFrmItemLocations::actItmLocSaveExecute() {
  if (SaveChanges() && IsModal()) SetModalResult(ui::mrOk);
}

void TFrmItemLocations::actItmLocCancelExecute() {
  // Cleared before closing, so that FormCloseQuery does not ask about changes the user has just
  // chosen to drop.
  changes_ = 0;
  if (IsModal())
    SetModalResult(ui::mrCancel);
  else
    Close();
}

// Yes saves and closes, but a failed save keeps the form open. No closes and drops the edits. Any
// other answer stays on the form.
bool TFrmItemLocations::FormCloseQuery() {
  if (!IsChanged()) return true;
  const ui::TModalResult answer = coreui::TDlgSaveLoseCanc::AskSaveLoseCancel(
      "CAUTION: You have not updated your changes.\r\nWhat would you like to do?", ui::TMsgDlgType::mtWarning);
  if (answer == ui::mrYes) {
    if (!SaveChanges()) return false;
    // Makes a modal caller see the save as mrOk even though the user started by closing the
    // window.
    SetModalResult(ui::mrOk);
    return true;
  }
  return answer == ui::mrNo;
}

// The caller keeps the form pointer and must start it as null; the first call creates the form,
// owned by the host's owner, and later calls reuse it. Asking for the item already loaded leaves
// unsaved edits alone, while another item replaces them without a question, so the caller has to
// settle them first.
void ShowItemLocationsInPanel(TFrmItemLocations*& form, const std::string& itemCode, ui::TWinControl* host) {
  if (!form) {
    form = ui::Create<TFrmItemLocations>(host->Owner());
    form->Constraints = {};
    form->pnlButtons->SetVisible(false);
    form->pnlHeader->SetVisible(false);
    form->SetBorderStyle(ui::TFormBorderStyle::bsNone);
    form->SetParent(host);
    form->SetAlign(ui::TAlign::alClient);
    form->BringToFront();
    form->Show();
  }
  if (form->LoadedItem() != itemCode) form->LoadItem(itemCode);
}

// Creates a fresh form for each call and frees it after the dialog closes. The modal result is
// copied out first because the form no longer exists after Free.
int ShowItemLocationsModal(const std::string& itemCode) {
  auto* form = ui::Create<TFrmItemLocations>(&ui::Application());
  form->LoadItem(itemCode);
  form->pnlButtons->SetVisible(true);
  form->ClearChanges();
  const ui::TModalResult result = form->ShowModal();
  form->Free();
  return result;
}

}  // namespace items
