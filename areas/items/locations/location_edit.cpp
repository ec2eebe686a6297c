/*
 * Lets the user maintain locations, location groups, the membership between them and the items
 * that use them, and offers a small dialog that adds one location. Both screens keep their edits
 * in a table-edit object whose sub-tables hang on the current row, so grids on the other pages are
 * bound again after a page change or a save. Edits stay pending until Save, while the small dialog
 * inserts at once. Before a location is deleted or made inactive, queries collect what still uses
 * it and the user is told what to remove. The modeless screens live in static pointers and are
 * reused; modal ones are made for one showing and freed.
 */
#include "areas/items/locations/location_edit.h"

#include <cmath>
#include <exception>

#include "areas/items/locations/item_locations.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/tables/dataset_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace items {

using core::SqlStr;

namespace {

constexpr ui::TColor kReadOnlyGrey = static_cast<ui::TColor>(0xE9ECED);  // red 237, green 236, blue 233

// Returns a reference to the pointer, so ShowLocationsScreen can store a new screen through it and
// the screen's destructor can set it back to null.
TFrmLocationEdit*& LocationsScreen() {
  static TFrmLocationEdit* screen = nullptr;
  return screen;
}

TFrmLocGroupEdit*& GroupsScreen() {
  static TFrmLocGroupEdit* screen = nullptr;
  return screen;
}

// For message text. Apostrophes inside the text are not doubled, so values meant for SQL go
// through SqlStr, SqlQuotedList or a parameter instead.
std::string Quoted(const std::string& text) { return "'" + text + "'"; }

bool AskYesNo(const std::string& text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

void Error(const std::string& text) { ui::MessageDlg(text, ui::TMsgDlgType::mtError, ui::mbOK); }

// The location as a one-row table, so each statement binds it once.
const char* const kLocParam = "(SELECT CAST(:LOCID AS VARCHAR(30)) LOCID FROM RDB$DATABASE) P";

// Closes the query first, so one that is still open from an earlier load, such as qryItems, can
// take new text and be opened again. Parameters are set by the caller after this call, because
// they belong to the new text.
db::TQuery& Prepare(db::TQuery& q, const std::string& sql) {
  q.Close();
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.SQL.SetText(sql);
  return q;
}

// The statement must contain the LOCID parameter. No row and a null both come back as 0, so a SUM
// over no stock reads as 0 and an existence test that finds nothing fails a check for greater than
// 0.
double SelectNumber(const std::string& sql, const std::string& locId) {
  db::TQuery q;
  Prepare(q, sql);
  q.ParamByName("LOCID").SetAsString(locId);
  q.Open();
  return q.Eof() || q.Fields(0).IsNull() ? 0 : q.Fields(0).AsFloat();
}

// Add and Delete carry the page's own actions: on a page of members they assign and remove.
struct PageActions {
  const char* addCaption;
  const char* addHint;
  const char* deleteCaption;
  const char* deleteHint;
};

// Called from the button update of both screens, so captions and hints follow the active page
// without the page change code having to set them.
void ShowPageActions(ui::TButton* add, ui::TButton* del, const PageActions& a) {
  add->SetCaption(a.addCaption);
  add->SetHint(a.addHint);
  del->SetCaption(a.deleteCaption);
  del->SetHint(a.deleteHint);
}

// Returns a panel with two read-only fields and no data bound yet: the caller sets the data source
// and fields. Each screen makes one and moves it between its detail pages by changing its parent,
// rather than building one per page.
ui::TPanel* InfoPanel(ui::TForm* owner, ui::TDBEdit*& id, ui::TDBEdit*& desc, const std::string& idCaption,
                      const std::string& descCaption) {
  ui::TPanel* p = coreui::MakePanel(owner, owner, "pnlInfo", ui::TAlign::alTop, 60);
  coreui::MakeLabel(owner, p, "lblInfoId", idCaption, 8, 8, 160);
  coreui::MakeLabel(owner, p, "lblInfoDesc", descCaption, 180, 8, 200);
  id = ui::Create<ui::TDBEdit>(owner);
  id->SetName("edtInfoId");
  id->SetParent(p);
  id->SetBounds(8, 28, 160, 24);
  id->SetReadOnly(true);
  desc = ui::Create<ui::TDBEdit>(owner);
  desc->SetName("edtInfoDesc");
  desc->SetParent(p);
  desc->SetBounds(180, 28, 300, 24);
  desc->SetReadOnly(true);
  return p;
}

// The grid takes the space its parent has left, so controls docked to an edge of the same parent,
// such as the notes memo, are placed beside it and not over it.
ui::TDBGrid* Grid(ui::TForm* owner, ui::TWinControl* parent, const std::string& name, db::TDataSource* source,
                  std::initializer_list<std::pair<const char*, const char*>> columns) {
  auto* g = ui::Create<ui::TDBGrid>(owner);
  g->SetName(name);
  g->SetParent(parent);
  g->SetAlign(ui::TAlign::alClient);
  for (auto [field, caption] : columns) g->CreateColumn(field, caption);
  g->SetDataSource(source);  // after the columns: bound to open rows without columns it would make its own
  return g;
}

// The field must already be a column of the grid, as the result of the lookup is used without a
// test. The two strings are the stored values, for example ACTIVE and INACTIVE for a status or T
// and F for a flag.
void CheckColumn(ui::TDBGrid* grid, const std::string& field, const std::string& on, const std::string& off) {
  ui::TGridColumn* c = grid->ColumnByFieldName(field);
  c->Kind = ui::TColumnKind::ckCheck;
  c->CheckedValue = on;
  c->UncheckedValue = off;
}

// Cells of a key column that is typed only on a new row: grey on stored rows.
void GreyStoredKeys(ui::TDBGrid* grid, const std::string& keyField, core::TTableEditObj* obj) {
  grid->ColumnByFieldName(keyField)->OnCustomDrawCell = [obj](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // Without an open data set there is no row whose update state could be asked for, so the cell
    // keeps its normal colours.
    if (!obj->EditDataSet().Active()) return;
    const bool isNew = obj->GetUpdateState() == core::rusInserted;
    info.Color = isNew ? ui::clWindow : kReadOnlyGrey;
    info.FontColor = ui::clWindowText;
  };
  // Other columns leave the allow flag as it came in. The handlers hold plain pointers to the grid
  // and the table-edit object, so the object has to live as long as the grid can raise events.
  grid->OnEditing = [obj, keyField](ui::TDBGrid&, ui::TGridColumn* column, bool& allow) {
    if (column && column->FieldName() == keyField)
      allow = obj->GetUpdateState() == core::rusInserted;
  };
  // On a stored row the key cannot be typed into, so typing there searches the list instead.
  const auto searchOnStoredKey = [grid, obj, keyField](ui::TComponent*) {
    // The focused column can be null, which turns the search off. A new row turns it off too,
    // because there the typed keys are meant for the cell itself.
    ui::TGridColumn* column = grid->FocusedColumn();
    grid->IncSearch = column && column->FieldName() == keyField && obj->EditDataSet().Active() &&
                      obj->GetUpdateState() != core::rusInserted;
  };
  // Both events are needed: moving to another row can change the row state, and moving to another
  // column can enter or leave the key column.
  grid->OnFocusedRowChanged = searchOnStoredKey;
  grid->OnFocusedColumnChanged = searchOnStoredKey;
}

// Success means that Save did not throw; its return value is ignored. TLocGroupTableObj::Save
// returns false when there was nothing to write, and that still counts as success here. On an
// error the message is shown and the caller keeps its page and rows as they are.
bool RunSave(core::TTableEditObj& obj) {
  try {
    obj.Save();
    return true;
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
}

}  // namespace

// ---- table-edit objects

void TLocClsLocObj::DefineColumns() {
  // DESCRIPT and LOC_DESCR are two different texts: the first is the row's own column, which
  // actLocAddExecute fills with the group's description, the second is the location's description
  // fetched through the join for display.
  DefineColumnAt(0, "LOCCLASSID", base::Variant::Null());
  DefineColumnAt(1, "DESCRIPT", base::Variant::Null());
  DefineColumnAt(2, "LOCID", base::Variant::Null());
  DefineColumnAt(3, "UNIID", base::Variant::Null());
  AddKeyColumn("LOCID");
  AddOrderByColumn("LOCCLASSID");
  AddOrderByColumn("LOCID");
  core::TMRJoin& join = AddJoin("LOCATIONS", "", "JOIN", QualifyColumn("LOCID") + " = " + "#JOINALIAS#" + "LOCID");
  AddJoinColumn("DESCRIPT LOC_DESCR", join);
}

void TLocClsLocObj::InitNewRow() {
  TSubTableEditObj::InitNewRow();
  BeginUpdate();
  // The negative row id is a temporary key, since grdLocs tells its rows apart by UNIID and
  // several unsaved rows may exist at once. Row id 7 gives -7, which stays until InsertCurrentRow
  // puts a real number in its place.
  EditDataSet().FieldByName("UNIID").SetAsFloat(-static_cast<double>(GetRowId()));
  EndUpdate();
}

void TLocClsLocObj::InsertCurrentRow() {
  // The number is fetched when the row is written, so a row that is added and then cancelled uses
  // none up. It is fetched before BeginUpdate, so a failure here leaves no update bracket open.
  const double id = core::GetNextUniqueRefNo(GetDatabaseName());
  BeginUpdate();
  core::EditIfNotEditing(EditDataSet());
  EditDataSet().FieldByName("UNIID").SetAsFloat(id);
  // The new number has to be posted before the base class inserts the row, or the temporary
  // negative one would go into the database.
  EditDataSet().Post();
  EndUpdate();
  TSubTableEditObj::InsertCurrentRow();
}

// Fills the joined display column of a row added on screen, which has not come through the select
// that joins it. The row is left in edit state, so the caller has to post it.
void TLocClsLocObj::SetLocDescription(const std::string& text) {
  BeginUpdate();
  core::EditIfNotEditing(EditDataSet());
  EditDataSet().FieldByName("LOC_DESCR").SetAsString(text);
  EndUpdate();
}

// Walks the rows of the current group, including unsaved ones, so that a location just assigned is
// also left out of the next lookup. The result is empty when the data set is closed.
std::vector<std::string> TLocClsLocObj::LocationIds() {
  std::vector<std::string> ids;
  db::TDataSet& d = EditDataSet();
  if (!d.Active()) return ids;
  db::TBookmark mark = d.GetBookmark();
  for (d.First(); !d.Eof(); d.Next()) ids.push_back(d.FieldByName("LOCID").AsString());
  // The walk moved the data set's current row, which the grid and the delete action share, so the
  // earlier row is restored while its bookmark still holds.
  if (mark && d.BookmarkValid(mark)) d.GotoBookmark(mark);
  return ids;
}

void TLocGroupTableObj::DefineColumns() {
  DefineKeyColumnAt(0, "LOCCLASSID", "Location Group Code", base::Variant::Null());
  AddOrderByColumn("LOCCLASSID");
  DefineColumnAt(1, "DESCRIPT", base::Variant::Null());
  AddRequiredColumn("DESCRIPT", "Location Group Description");
}

bool TLocGroupTableObj::Save() {
  // Posting comes first so that text still in the row editor counts in the change test below;
  // otherwise a last edit could be taken for nothing to save.
  PostRow();
  db::TField* id = FindField("LOCCLASSID");
  // The group code is remembered before saving, because the current row may be a different one
  // afterwards.
  const base::Variant groupId = id ? id->Value() : base::Variant::Null();
  if (!IsChanged && !HasModifiedSubTables()) return false;
  const bool saved = TTableEditObj::Save();
  // After a save the cursor returns to the remembered group. If the code is A1 and Locate finds
  // it, that call has already moved there and the condition is false. With an empty code, a closed
  // data set or a group that was deleted, the first row is chosen instead.
  if (saved && !(EditDataSet().Active() && !groupId.IsNullOrEmpty() && EditDataSet().Locate("LOCCLASSID", groupId)))
    MoveFirst();
  return saved;
}

TFrmLocGroupLookup::TFrmLocGroupLookup(ui::TComponent* owner) : coreui::TFrmPopDrpSQLLookup(owner) {
  SetCaption("Select Location Group");
}

namespace {

// Lists location groups less those the current location already belongs to. The list, its count
// and the key list are built by the same method, so they apply the same exclusion.
class TLocGroupLookCrit : public coreui::TLookupCriteriaOf<TLocGroupLookCrit> {
 public:
  // Not owned: it points at the Excluded vector of the lookup form. The vector is read whenever a
  // statement is built, so the caller can refill it before each popup without making new criteria.
  std::vector<std::string>* Excluded = nullptr;
  void DefineColumns() override {
    AddColumn("LOCCLASSID", "Loc Group").Width = 100;
    AddColumn("DESCRIPT", "Description").Width = 200;
  }
  void AssignTo(coreui::TLookupCriteria& dest) const override {
    coreui::TLookupCriteria::AssignTo(dest);
    // A copy shares the same vector, so it sees later changes too. Without this a copied criteria
    // object would list groups that are already assigned.
    if (auto* d = dynamic_cast<TLocGroupLookCrit*>(&dest)) d->Excluded = Excluded;
  }
  // Two criteria objects usually point at the same vector, so comparing them could not show that
  // its contents have changed. Answering false makes them count as different.
  bool SameFilters(const coreui::TLookupCriteria&) const override { return false; }
  void BuildListSql() override { Build(false); }
  void BuildKeyListSql() override { Build(false); }
  void BuildListCountSql(std::string& sql) override {
    Build(true);
    sql = Builder().GetSQL();
  }
  void BuildKeyListCountSql(std::string& sql) override { BuildListCountSql(sql); }
  // Looks for the code among all groups and does not apply the exclusion, unlike the list and its
  // count.
  void BuildKeyCountSql(const std::string& key, std::string& sql) override {
    sql = "SELECT COUNT(*) FROM LOCCLASS WHERE LOCCLASSID = " + SqlStr(key);
  }

 private:
  void Build(bool count) {
    auto& b = Builder();
    b.Clear();
    if (count) {
      b.AddColumn("COUNT(DISTINCT LOCCLASSID)");
    } else {
      b.Distinct = true;
      b.AddColumn("LOCCLASSID");
      b.AddColumn("DESCRIPT");
      b.AddOrderBy("1");
    }
    b.AddFrom("LOCCLASS", "");
    // An empty list adds no condition, since NOT IN with empty brackets is not valid SQL.
    if (Excluded && !Excluded->empty()) b.AddWhere("LOCCLASSID NOT IN (" + core::SqlQuotedList(*Excluded) + ")");
  }
};

}  // namespace

std::unique_ptr<coreui::TLookupCriteria> TFrmLocGroupLookup::CreateCriteria() {
  auto crit = coreui::NewCriteria<TLocGroupLookCrit>();
  // Hands the criteria the address of this form's vector, so the form has to outlive them. The
  // cast to a reference throws if the factory ever returns another type, rather than leaving the
  // exclusion unset.
  dynamic_cast<TLocGroupLookCrit&>(*crit).Excluded = &Excluded;
  return crit;
}

// ---- removal rules

void OpenLocationItems(db::TQuery& q, const std::string& locId) {
  // Gives one row per item that uses the location in at least one way. The join condition follows
  // LOCATIONS_TYPE: assigned locations bring in an item of type L, group membership one of type G.
  // The four flags look at the tables directly, whatever the type is. Their T and F values feed
  // the check columns of the stock items page as well as GetLocationRemovalSteps.
  Prepare(q, std::string("SELECT I.ITEMCODE, I.DESCRIPT,"
                         " CASE WHEN I.LOCATION = P.LOCID THEN 'T' ELSE 'F' END PRIMARY_LOC,"
                         " CASE WHEN I.LOCATIONR = P.LOCID THEN 'T' ELSE 'F' END RECEIPT_LOC,"
                         " CASE WHEN EXISTS (SELECT IL.LOCID FROM ITEM_LOCATIONS IL WHERE IL.ITEMCODE = I.ITEMCODE"
                         "   AND IL.LOCID = P.LOCID) THEN 'T' ELSE 'F' END ADDL_LOCS,"
                         " CASE WHEN EXISTS (SELECT LC.LOCID FROM LOCATIONCLASS LC WHERE LC.LOCCLASSID = I.LOCCLASS"
                         "   AND LC.LOCID = P.LOCID) THEN 'T' ELSE 'F' END GROUP_LOC"
                         " FROM ") +
                 kLocParam +
                 " JOIN ITEM I ON (I.LOCATION = P.LOCID OR I.LOCATIONR = P.LOCID"
                 " OR (I.LOCATIONS_TYPE = 'L' AND EXISTS (SELECT IL.LOCID FROM ITEM_LOCATIONS IL"
                 "   WHERE IL.ITEMCODE = I.ITEMCODE AND IL.LOCID = P.LOCID))"
                 " OR (I.LOCATIONS_TYPE = 'G' AND EXISTS (SELECT LC.LOCID FROM LOCATIONCLASS LC"
                 "   WHERE LC.LOCCLASSID = I.LOCCLASS AND LC.LOCID = P.LOCID)))"
                 " ORDER BY I.ITEMCODE");
  q.ParamByName("LOCID").SetAsString(locId);
  q.Open();
}

// Returns one instruction for each kind of use, or an empty string when the location is free,
// which both callers take as permission to go on. If item X has the location as primary and item Y
// reaches it through a group, the result holds two steps, however many other items use it in those
// two ways.
std::string GetLocationRemovalSteps(const std::string& locId) {
  bool primary = false, receipt = false, addl = false, group = false;
  db::TQuery q;
  OpenLocationItems(q, locId);
  // The loop ends early once the four kinds have been found, as further items could add nothing to
  // the text.
  for (; !q.Eof() && !(primary && receipt && addl && group); q.Next()) {
    primary = primary || q.FieldByName("PRIMARY_LOC").AsString() == "T";
    receipt = receipt || q.FieldByName("RECEIPT_LOC").AsString() == "T";
    addl = addl || q.FieldByName("ADDL_LOCS").AsString() == "T";
    group = group || q.FieldByName("GROUP_LOC").AsString() == "T";
  }
  db::TQuery d;
  // The defaults come from a single settings row: field 0 is compared as the receipt location and
  // field 1 as the primary one, so the column order matters. With no row neither default applies.
  Prepare(d, "SELECT FIRST 1 SD.LOCATIONR, SD.LOCATIONI FROM SYSTEMDEF SD");
  d.Open();
  const bool defReceipt = !d.Eof() && d.Fields(0).AsString() == locId;
  const bool defPrimary = !d.Eof() && d.Fields(1).AsString() == locId;
  std::string steps;
  auto step = [&](bool found, const char* text) {
    // Every step begins with a blank line, so the text can be put straight after the words
    // "please: " or after another step.
    if (found) steps += "\r\n\r\nRemove " + Quoted(locId) + text;
  };
  step(primary, " from all Item's Primary location.");
  step(receipt, " from all Item's Receipt location.");
  step(addl, " from all Item's Assigned Locations.");
  step(group, " from all Location Groups.");
  step(defReceipt, " from Inventory Default Receipt Location.");
  step(defPrimary, " from Inventory Default Primary Location.");
  return steps;
}

// ---- Locations screen

TFrmLocationEdit::TFrmLocationEdit(ui::TComponent* owner) : ui::TForm(owner), qryItems("qryItems") {
  SetName("FrmLocationEdit");
  SetCaption("Locations");
  SetBounds(0, 0, 760, 520);
  // The table-edit object must exist before BuildLayout, which binds grids to it and passes it to
  // the key column handlers.
  Locations = core::TTableRowObj::Create<TLocationEditObj>();
  dsLocations.SetDataSet(&Locations->EditDataSet());
  dsItems.SetDataSet(&qryItems);
  BuildLayout();
  GroupLookup = ui::Create<TFrmLocGroupLookup>(this);
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  OnShow = [this](ui::TComponent*) {
    if (pgcLocations->ActivePage() == tsLocations && grdLocations->CanFocus()) grdLocations->SetFocus();
  };
  coreui::UpdateWhenIdle(this, [this] { ActionList1Update(); });
}

TFrmLocationEdit::~TFrmLocationEdit() {
  // A modal screen is a separate instance, so freeing it must leave the pointer to the modeless
  // screen alone. Only the instance stored there clears it.
  if (LocationsScreen() == this) LocationsScreen() = nullptr;
  qryItems.Close();
  Locations->Close();
}

void TFrmLocationEdit::BuildLayout() {
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn buttons(this, pnlButtons);
  btnAdd = buttons.Add("btnAdd", "&Add", "");
  btnDelete = buttons.Add("btnDelete", "&Delete", "");
  btnSave = buttons.Add("btnSave", "&Save", "");
  btnCancel = buttons.Add("btnCancel", "&Cancel", "");
  btnInventory = buttons.Add("btnInventory", "&Inventory", "View Current Inventory at Location");
  // Close sits where Cancel is and Edit where Add is.
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 8, btnCancel->Top());
  btnEdit = coreui::MakeButton(this, pnlButtons, "btnEdit", "&Edit", "Edit Item Locations", 8, btnAdd->Top());
  // Add and Delete are shared between the pages, so the action is picked at click time from the
  // active page, matching the captions that ActionList1Update sets.
  btnAdd->OnClick = [this](ui::TComponent*) {
    pgcLocations->ActivePage() == tsLocGroups ? actLocGrpAddExecute() : actAddLocExecute();
  };
  btnDelete->OnClick = [this](ui::TComponent*) {
    pgcLocations->ActivePage() == tsLocGroups ? actLocGrpDelExecute() : actDelLocExecute();
  };
  btnSave->OnClick = [this](ui::TComponent*) { actSaveExecute(); };
  btnCancel->OnClick = [this](ui::TComponent*) { actCancelExecute(); };
  btnClose->OnClick = [this](ui::TComponent*) { actCloseExecute(); };
  btnInventory->OnClick = [this](ui::TComponent*) { actLocInvExecute(); };
  btnEdit->OnClick = [this](ui::TComponent*) { actLocItmEditExecute(); };

  pgcLocations = coreui::MakePageControl(this, this, "pgcLocations");
  tsLocations = pgcLocations->AddPage("&Locations", "tsLocations");
  tsLocGroups = pgcLocations->AddPage("Location &Groups", "tsLocGroups");
  tsStockItems = pgcLocations->AddPage("S&tock Items", "tsStockItems");
  pgcLocations->OnChanging = [this](ui::TComponent*, bool& allow) { pgcLocationsChanging(allow); };
  pgcLocations->OnChange = [this](ui::TComponent*) { pgcLocationsChange(); };

  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(tsLocations);
  memNotes->SetAlign(ui::TAlign::alBottom);
  memNotes->SetHeight(90);
  memNotes->SetDataSource(&dsLocations);
  memNotes->SetDataField("NOTES");
  grdLocations = Grid(this, tsLocations, "grdLocations", &dsLocations,
                      {{"LOCID", "Location ID"}, {"DESCRIPT", "Description"}, {"NON_ISSUE", "Transitory"},
                       {"LOCSTATUS", "Active"}});
  grdLocations->KeyFieldName = "LOCID";
  CheckColumn(grdLocations, "NON_ISSUE", "T", "F");
  CheckColumn(grdLocations, "LOCSTATUS", "ACTIVE", "INACTIVE");
  // The status cannot be typed or ticked directly. A click on its cell goes to ToggleStatus, which
  // may refuse the change.
  grdLocations->ColumnByFieldName("LOCSTATUS")->ReadOnly = true;
  GreyStoredKeys(grdLocations, "LOCID", Locations.get());
  grdLocations->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton, ui::TShiftState, int x, int y) {
    int row = -1;
    ui::TGridColumn* column = nullptr;
    if (grdLocations->CellAt(x, y, row, column) && column && column->FieldName() == "LOCSTATUS") ToggleStatus();
  };

  pnlInfo = InfoPanel(this, edtInfoId, edtInfoDesc, "Location ID", "Location Description");
  pnlInfo->SetParent(tsLocGroups);
  edtInfoId->SetDataSource(&dsLocations);
  edtInfoId->SetDataField("LOCID");
  edtInfoDesc->SetDataSource(&dsLocations);
  edtInfoDesc->SetDataField("DESCRIPT");
  ui::TPanel* groupItems = coreui::MakePanel(this, tsLocGroups, "pnlGroupItems", ui::TAlign::alBottom, 160);
  // The list fills its panel: its caption has a strip of its own above it.
  coreui::MakeLabel(this, coreui::MakePanel(this, groupItems, "pnlGroupItemsCaption", ui::TAlign::alTop, 22),
                    "lblGroupItems", "Items assigned to Location Group:", 8, 4, 250);
  grdGroupItems = Grid(this, groupItems, "grdGroupItems", &dsGroupItems,
                       {{"ITEMCODE", "Item Code"}, {"DESCRIPT", "Description"}});
  grdGroupItems->KeyFieldName = "ITEMCODE";
  grdGroupItems->ReadOnly = true;
  grdGroups = Grid(this, tsLocGroups, "grdGroups", &dsGroups, {{"LOCCLASSID", "Location Group"}, {"DESCRIPT", "Description"}});
  grdGroups->KeyFieldName = "UNIID";
  grdGroups->ReadOnly = true;
  // The items shown below belong to the focused group, so each move to another group needs a new
  // binding.
  grdGroups->OnFocusedRowChanged = [this](ui::TComponent*) { BindGroupItems(); };

  grdItems = Grid(this, tsStockItems, "grdItems", &dsItems,
                  {{"ITEMCODE", "Item Code"}, {"DESCRIPT", "Description"}, {"PRIMARY_LOC", "Primary"},
                   {"RECEIPT_LOC", "Receipt"}, {"ADDL_LOCS", "Additional"}, {"GROUP_LOC", "Loc Group"}});
  for (const char* f : {"PRIMARY_LOC", "RECEIPT_LOC", "ADDL_LOCS", "GROUP_LOC"}) CheckColumn(grdItems, f, "T", "F");
  grdItems->ReadOnly = true;
}

// Null when there is no current location, and the callers test for that. The rows returned are
// those of the current location, so fetch them again after the row changes or the table is loaded
// instead of keeping the pointer.
TLocGroupMembersObj* TFrmLocationEdit::Groups() {
  if (!Locations->EditDataSet().Active() || Locations->GetRowCount() == 0) return nullptr;
  return &Locations->GetSubTable<TLocGroupMembersObj>();
}

// Trimmed, so an id of blanks counts as missing in the page check. Empty as well when the field is
// not there.
std::string TFrmLocationEdit::CurrentLocId() {
  db::TField* f = Locations->FindField("LOCID");
  return f ? base::Trim(f->AsString()) : std::string();
}

void TFrmLocationEdit::Reload() {
  pgcLocations->SetActivePage(tsLocations);
  // The two detail sources are detached before loading, so their grids are not left on sub-table
  // rows of a location that the load replaces. They are bound again when the groups page is
  // opened.
  dsGroups.SetDataSet(nullptr);
  dsGroupItems.SetDataSet(nullptr);
  Locations->Load();
  btnSave->SetEnabled(false);
  ActionList1Update();
}

bool TFrmLocationEdit::HasChanges() { return Locations->IsChanged || Locations->HasModifiedSubTables(); }

// Runs when the application is idle and also straight after actions. Everything is worked out
// afresh from the rows, the pending changes and the active page, so no action has to keep track of
// button states.
void TFrmLocationEdit::ActionList1Update() {
  const bool changed = HasChanges();
  const bool onLocations = pgcLocations->ActivePage() == tsLocations;
  const bool onGroups = pgcLocations->ActivePage() == tsLocGroups;
  const bool onItems = pgcLocations->ActivePage() == tsStockItems;
  const bool hasRows = Locations->EditDataSet().Active() && Locations->GetRowCount() > 0;
  const bool isNew = hasRows && Locations->GetUpdateState() == core::rusInserted;
  btnSave->SetEnabled(changed);
  btnCancel->SetVisible(changed);
  btnClose->SetVisible(!changed);
  btnInventory->SetVisible(onLocations);
  // A new location is not stored yet, so there is no inventory to look up for it.
  btnInventory->SetEnabled(hasRows && !isNew);
  btnEdit->SetVisible(onItems);
  btnAdd->SetVisible(!onItems);
  btnDelete->SetVisible(!onItems);
  ShowPageActions(btnAdd, btnDelete, onGroups ? PageActions{"&Assign", "Assign Location Group", "&Remove", ""}
                                              : PageActions{"&Add", "", "&Delete", ""});
  if (onGroups) {
    btnAdd->SetEnabled(true);
    TLocGroupMembersObj* g = Groups();
    btnDelete->SetEnabled(g && g->GetRowCount() > 0);
  } else {
    btnAdd->SetEnabled(true);
    btnDelete->SetEnabled(hasRows && Locations->IsDeletable());
  }
  btnEdit->SetEnabled(hasRows && !isNew && qryItems.Active() && !qryItems.IsEmpty());
}

void TFrmLocationEdit::actAddLocExecute() {
  Locations->AppendRow();
  if (pgcLocations->ActivePage() == tsLocations) grdLocations->SetFocusedColumn(grdLocations->ColumnByFieldName("LOCID"));
  ActionList1Update();
}

// The checks run from hard to soft: recorded use, then uses the user can undo, then the
// confirmation. Any of them can end the action with the row untouched.
void TFrmLocationEdit::actDelLocExecute() {
  if (!Locations->EditDataSet().Active() || Locations->GetRowCount() == 0) return;
  const std::string locId = CurrentLocId();
  const std::string descript = Locations->FindField("DESCRIPT")->AsString();
  if (!locId.empty()) {
    // The one-row table yields a 1 if any of the tests holds and no row otherwise, which
    // SelectNumber turns into 0. The ITEM test already stops a location that is an item's primary
    // or receipt location, so GetLocationRemovalSteps below is left to catch assigned locations,
    // groups and the inventory defaults.
    const double used = SelectNumber(
        std::string("SELECT 1 USED FROM ") + kLocParam +
            " WHERE EXISTS (SELECT H.ITEMLOC FROM ITEMH H WHERE H.ITEMLOC = P.LOCID)"
            " OR EXISTS (SELECT D.LOCATION FROM DETLENTR D WHERE D.LOCATION = P.LOCID)"
            " OR EXISTS (SELECT I.ITEMCODE FROM ITEM I WHERE I.LOCATION = P.LOCID OR I.LOCATIONR = P.LOCID)"
            " OR EXISTS (SELECT R.LOCATION FROM PORECS R WHERE R.LOCATION = P.LOCID)"
            " OR EXISTS (SELECT S.LOCATION FROM STDETAIL S WHERE S.LOCATION = P.LOCID)",
        locId);
    if (used > 0) {
      ui::WarningBox("Sorry - You cannot delete this location (" + descript + "), because it is assigned as the " +
           "primary or reciept location of an item.");
      return;
    }
  }
  const std::string steps = GetLocationRemovalSteps(locId);
  if (!steps.empty()) {
    Error("Sorry - Location " + Quoted(locId) + " cannot be deleted. In order to delete " + Quoted(locId) +
          ", please: " + steps);
    return;
  }
  if (AskYesNo("Are you sure you want to delete Location " + descript + "?")) Locations->DeleteRow();
  ActionList1Update();
}

// Making a location active needs no checks. Making it inactive has to pass three: no stock, no
// remaining use by items or defaults, and no open stock count.
void TFrmLocationEdit::ToggleStatus() {
  if (!Locations->EditDataSet().Active() || Locations->GetRowCount() == 0) return;
  db::TDataSet& d = Locations->EditDataSet();
  // The change is posted at once so that HasChanges sees it and the Save button comes on, but it
  // reaches the database with the next save.
  auto set = [&](const char* status) {
    core::EditIfNotEditing(d);
    d.FieldByName("LOCSTATUS").SetAsString(status);
    Locations->PostRow();
    ActionList1Update();
  };
  // Whatever is not exactly ACTIVE, an empty status included, is switched to ACTIVE.
  if (d.FieldByName("LOCSTATUS").AsString() != "ACTIVE") {
    set("ACTIVE");
    return;
  }
  const std::string locId = CurrentLocId();
  std::string steps;
  const double stock = SelectNumber("SELECT SUM(H.QTY) FROM ITEMH H WHERE H.ITEMLOC = :LOCID", locId);
  // The total is rounded to a whole number first, so a remainder of 0.4 becomes 0 and does not
  // block, while 0.5 becomes 1 and does. A negative total does not block either.
  if (std::round(stock) > 0) steps += "\r\n\r\nRemove all stock from Location " + Quoted(locId) + ".";
  // The stock step and the usage steps are joined into one message, so the user sees the whole
  // list at once.
  steps += GetLocationRemovalSteps(locId);
  if (!steps.empty()) {
    Error("Sorry - Location " + Quoted(locId) + " cannot be changed to Inactive. In order to Inactivate " +
          Quoted(locId) + ", please: " + steps);
    return;
  }
  // Asked last, once nothing else stands in the way. FIRST 1 1 returns the number 1 for the first
  // match, which is enough to know that a count with status New holds this location.
  const double counting = SelectNumber(
      "SELECT FIRST 1 1 FROM STMASTER SM JOIN STDETAIL SD ON SM.UNUM = SD.STNUM"
      " WHERE SM.STSTATUS = 'New' AND SD.LOCATION = :LOCID",
      locId);
  if (counting > 0) {
    Error("Sorry - Location " + Quoted(locId) + " cannot be changed to Inactive as it is currently being " +
          "used in an active Stock Count.");
    return;
  }
  set("INACTIVE");
}

// Returns false when the save failed, leaving page, rows and pending changes for another try. On
// the groups page the selected group is remembered by its code and looked up again afterwards.
bool TFrmLocationEdit::actSaveExecute() {
  const bool onGroups = pgcLocations->ActivePage() == tsLocGroups;
  std::string groupId;
  if (onGroups)
    if (TLocGroupMembersObj* g = Groups()) groupId = g->FindField("LOCCLASSID") ? g->FindField("LOCCLASSID")->AsString() : "";
  if (!RunSave(*Locations)) return false;
  // Reuses the page change handler to bind the detail grids again, as the save may have replaced
  // the sub-tables they showed.
  pgcLocationsChange();
  if (onGroups)
    if (TLocGroupMembersObj* g = Groups())
      if (groupId.empty() || !g->Locate("LOCCLASSID", {base::Variant(groupId)})) g->MoveFirst();
  ActionList1Update();
  return true;
}

// A modal screen ends through its modal result, which ShowModal returns to the caller; a modeless
// one has to be closed.
void TFrmLocationEdit::actCloseExecute() {
  if (IsModal())
    SetModalResult(ui::mrCancel);
  else
    Close();
}

void TFrmLocationEdit::actLocInvExecute() {
  const std::string locId = CurrentLocId();
  if (locId.empty()) return;
  coreui::ShowLocationInventory(locId);
}

void TFrmLocationEdit::actLocGrpAddExecute() {
  TLocGroupMembersObj* g = Groups();
  if (!g) return;
  base::TStringList ids;
  g->GetGroupIds(ids);
  // The exclusion is rebuilt from the current rows for each popup, so groups assigned but not yet
  // saved are left out, and groups removed a moment ago can be picked again.
  GroupLookup->Excluded.clear();
  for (int i = 0; i < ids.Count(); ++i) GroupLookup->Excluded.push_back(ids[i]);
  if (GroupLookup->Popup() != ui::mrOk) return;
  std::string id, descript;
  GroupLookup->GetFieldText("LOCCLASSID", id);
  GroupLookup->GetFieldText("DESCRIPT", descript);
  if (id.empty()) return;
  g->AppendRow();
  db::TDataSet& d = g->EditDataSet();
  core::EditIfNotEditing(d);
  d.FieldByName("LOCCLASSID").SetAsString(id);
  d.FieldByName("DESCRIPT").SetAsString(descript);
  g->PostRow();
  // The appended group is now the current one, so the item list below has to follow it.
  BindGroupItems();
  ActionList1Update();
}

void TFrmLocationEdit::actLocGrpDelExecute() {
  TLocGroupMembersObj* g = Groups();
  if (!g || g->GetRowCount() == 0) return;
  if (AskYesNo("Are you sure you want to remove Location Group " + Quoted(g->FindField("LOCCLASSID")->AsString()) +
               "?"))
    g->DeleteRow();
  BindGroupItems();
  ActionList1Update();
}

void TFrmLocationEdit::actLocItmEditExecute() {
  if (!qryItems.Active() || qryItems.IsEmpty()) return;
  // The item screen saves on its own, apart from this screen's pending changes. The list is read
  // again only after such a save, since an item may no longer use this location.
  if (ShowItemLocationsModal(qryItems.FieldByName("ITEMCODE").AsString()) == ui::mrOk) LoadItemList();
}

// Binds the item list to the current group of the current location, two levels below the main
// table. Call it after anything that changes the current group; with no group the grid is emptied
// rather than left on the old rows.
void TFrmLocationEdit::BindGroupItems() {
  TLocGroupMembersObj* g = Groups();
  if (!g || g->GetRowCount() == 0) {
    dsGroupItems.SetDataSet(nullptr);
    return;
  }
  dsGroupItems.SetDataSet(&g->GetSubTable<TItemLocGroupKept>().EditDataSet());
}

void TFrmLocationEdit::LoadItemList() { OpenLocationItems(qryItems, CurrentLocId()); }

// Posts the row being edited before the page is left, so the next page works with what was typed.
// Leaving the first page is refused while the current location has no id, because the groups and
// items shown next are looked up by it.
void TFrmLocationEdit::pgcLocationsChanging(bool& allow) {
  if (pgcLocations->ActivePage() == tsLocations) {
    Locations->PostRow();
    if (Locations->GetRowCount() > 0 && CurrentLocId().empty()) {
      ui::WarningBox("Sorry - you have to enter a Location ID");
      allow = false;
    }
  } else if (pgcLocations->ActivePage() == tsLocGroups) {
    if (TLocGroupMembersObj* g = Groups()) g->PostRow();
  }
}

// Also called after a save to refresh the visible page. The information panel is moved to
// whichever detail page is open, and the item list is queried anew on each visit.
void TFrmLocationEdit::pgcLocationsChange() {
  if (pgcLocations->ActivePage() == tsLocGroups) {
    TLocGroupMembersObj* g = Groups();
    dsGroups.SetDataSet(g ? &g->EditDataSet() : nullptr);
    BindGroupItems();
  } else if (pgcLocations->ActivePage() == tsStockItems) {
    pnlInfo->SetParent(tsStockItems);
    LoadItemList();
  }
  if (pgcLocations->ActivePage() == tsLocGroups) pnlInfo->SetParent(tsLocGroups);
  ActionList1Update();
}

bool TFrmLocationEdit::FormCloseQuery() {
  if (!HasChanges()) return true;
  // The answer mrNo stands for losing the changes, so that is the one answer that lets the screen
  // close.
  return coreui::TDlgSaveLoseCanc::AskLoseCancel(
             "CAUTION: You have not updated your current Location changes.\r\nAre you sure you wish to close the " +
                 base::Trim(Caption()) + " screen and" + " lose your changes?",
             ui::TMsgDlgType::mtWarning, "Close") == ui::mrNo;
}

// ---- Location Groups screen

TFrmLocGroupEdit::TFrmLocGroupEdit(ui::TComponent* owner) : ui::TForm(owner), qryItems("qryItems") {
  SetName("FrmLocGroupEdit");
  SetCaption("Location Groups");
  SetBounds(0, 0, 700, 480);
  Groups = core::TTableRowObj::Create<TLocGroupTableObj>();
  dsGroups.SetDataSet(&Groups->EditDataSet());
  dsItems.SetDataSet(&qryItems);
  BuildLayout();
  LocLookup = ui::Create<coreui::TFrmPopDrpLocNotIn>(this);
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  OnShow = [this](ui::TComponent*) {
    if (pgcLocGroups->ActivePage() == tsGroups && grdLocGroup->CanFocus()) grdLocGroup->SetFocus();
  };
  coreui::UpdateWhenIdle(this, [this] { ActionList1Update(); });
}

TFrmLocGroupEdit::~TFrmLocGroupEdit() {
  // As on the Locations screen, only the shared instance clears the shared pointer.
  if (GroupsScreen() == this) GroupsScreen() = nullptr;
  qryItems.Close();
  Groups->Close();
}

void TFrmLocGroupEdit::BuildLayout() {
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn column(this, pnlButtons);
  btnAdd = column.Add("btnAdd", " &Add ", "Add Location Group");
  btnDelete = column.Add("btnDelete", "&Delete", "Delete Location Group");
  btnSave = column.Add("btnSave", " &Save ", "");
  btnCancel = column.Add("btnCancel", "&Cancel", "");
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "&Close", "", 8, btnCancel->Top());
  btnEdit = coreui::MakeButton(this, pnlButtons, "btnEdit", "&Edit", "Edit Item Locations", 8, btnAdd->Top());
  btnAdd->OnClick = [this](ui::TComponent*) {
    pgcLocGroups->ActivePage() == tsLocations ? actLocAddExecute() : actAddExecute();
  };
  btnDelete->OnClick = [this](ui::TComponent*) {
    pgcLocGroups->ActivePage() == tsLocations ? actLocDeleteExecute() : actDeleteExecute();
  };
  btnSave->OnClick = [this](ui::TComponent*) { actSaveExecute(); };
  btnCancel->OnClick = [this](ui::TComponent*) { Reload(); };
  btnClose->OnClick = [this](ui::TComponent*) { IsModal() ? SetModalResult(ui::mrCancel) : Close(); };
  btnEdit->OnClick = [this](ui::TComponent*) { actItemEditExecute(); };

  pgcLocGroups = coreui::MakePageControl(this, this, "pgcLocGroups");
  tsGroups = pgcLocGroups->AddPage("Locaton &Groups", "tsGroups");
  tsLocations = pgcLocGroups->AddPage("&Locations", "tsLocations");
  tsStockItems = pgcLocGroups->AddPage("S&tock Items", "tsStockItems");
  pgcLocGroups->OnChanging = [this](ui::TComponent*, bool& allow) { pgcLocGroupsChanging(allow); };
  pgcLocGroups->OnChange = [this](ui::TComponent*) { pgcLocGroupsChange(); };
  grdLocGroup = Grid(this, tsGroups, "grdLocGroup", &dsGroups, {{"LOCCLASSID", "Location Group"}, {"DESCRIPT", "Description"}});
  grdLocGroup->KeyFieldName = "TRO_INTERNALROWID";
  GreyStoredKeys(grdLocGroup, "LOCCLASSID", Groups.get());
  grdLocGroup->ColumnByFieldName("DESCRIPT")->OnEditorChange = [this](ui::TGridColumn&, ui::TCustomEdit&) {
    // Typing in the description editor changes nothing in the table until the row is posted. This
    // flag lets Save and Cancel appear from the first keystroke; a successful save or a reload
    // clears it.
    typedDescription_ = true;
  };
  pnlInfo = InfoPanel(this, edtInfoId, edtInfoDesc, "Location Group ID", "Location Group Description");
  pnlInfo->SetParent(tsLocations);
  edtInfoId->SetDataSource(&dsGroups);
  edtInfoId->SetDataField("LOCCLASSID");
  edtInfoDesc->SetDataSource(&dsGroups);
  edtInfoDesc->SetDataField("DESCRIPT");
  grdLocs = Grid(this, tsLocations, "grdLocs", &dsLocs, {{"LOCID", "Location ID"}, {"LOC_DESCR", "Description"}});
  grdLocs->KeyFieldName = "UNIID";
  grdLocs->ReadOnly = true;
  grdItems = Grid(this, tsStockItems, "grdItems", &dsItems, {{"ITEMCODE", "Item ID"}, {"DESCRIPT", "Description"}});
  grdItems->ReadOnly = true;
}

void TFrmLocGroupEdit::Reload() {
  pgcLocGroups->SetActivePage(tsGroups);
  dsLocs.SetDataSet(nullptr);
  Groups->Load();
  typedDescription_ = false;
  ActionList1Update();
}

bool TFrmLocGroupEdit::HasChanges() { return Groups->IsChanged || Groups->HasModifiedSubTables(); }

void TFrmLocGroupEdit::ActionList1Update() {
  const bool changed = HasChanges();
  const bool hasRows = Groups->EditDataSet().Active() && Groups->GetRowCount() > 0;
  const bool onLocs = pgcLocGroups->ActivePage() == tsLocations;
  const bool onItems = pgcLocGroups->ActivePage() == tsStockItems;
  const bool isNew = hasRows && Groups->GetUpdateState() == core::rusInserted;
  btnSave->SetEnabled(typedDescription_ || changed);
  btnCancel->SetVisible(typedDescription_ || changed);
  // Close and Cancel share one position in the button column, so exactly one of them is shown.
  btnClose->SetVisible(!btnCancel->Visible());
  btnEdit->SetVisible(onItems);
  btnAdd->SetVisible(!onItems);
  btnDelete->SetVisible(!onItems);
  ShowPageActions(btnAdd, btnDelete,
                  onLocs ? PageActions{"&Assign", "Aassign Location", "&Remove", "Remove Location"}
                         : PageActions{" &Add ", "Add Location Group", "&Delete", "Delete Location Group"});
  if (onLocs)
    btnDelete->SetEnabled(hasRows && Groups->GetSubTable<TLocClsLocObj>().GetRowCount() > 0);
  else
    btnDelete->SetEnabled(hasRows);
  btnEdit->SetEnabled(hasRows && !isNew && qryItems.Active() && !qryItems.IsEmpty());
}

void TFrmLocGroupEdit::actAddExecute() {
  Groups->AppendRow();
  if (pgcLocGroups->ActivePage() == tsGroups) grdLocGroup->SetFocusedColumn(grdLocGroup->ColumnByFieldName("LOCCLASSID"));
  ActionList1Update();
}

void TFrmLocGroupEdit::actDeleteExecute() {
  if (!Groups->EditDataSet().Active() || Groups->GetRowCount() == 0) return;
  const std::string groupId = base::Trim(Groups->FindField("LOCCLASSID")->AsString());
  // Items still assigned to the group would keep the id of a group that no longer exists.
  if (!groupId.empty() && Groups->GetUpdateState() != core::rusInserted) {
    // The check is skipped for a group that was never saved, as no stored item can refer to it.
    // Items are matched by type G together with the group code, the same rule that LoadItemList
    // uses.
    db::TQuery q;
    Prepare(q, "SELECT I.ITEMCODE FROM ITEM I WHERE I.LOCATIONS_TYPE = 'G' AND I.LOCCLASS = :LOCCLASSID ORDER BY I.ITEMCODE");
    q.ParamByName("LOCCLASSID").SetAsString(groupId);
    std::string steps;
    // Each item gets its own step here, so the user can open them one by one, whereas the location
    // checks name each kind of use once.
    for (q.Open(); !q.Eof(); q.Next())
      steps += "\r\n\r\nRemove " + Quoted(groupId) + " from Item " + Quoted(q.Fields(0).AsString()) + "'s Location Group.";
    if (!steps.empty()) {
      Error("Sorry - Location Group " + Quoted(groupId) + " cannot be deleted. In order to delete " + Quoted(groupId) +
            ", please: " + steps);
      return;
    }
  }
  if (AskYesNo("Are you sure you want to delete Location Group " + groupId + "?")) Groups->DeleteRow();
  ActionList1Update();
}

bool TFrmLocGroupEdit::actSaveExecute() {
  std::string locId;
  const bool onLocs = pgcLocGroups->ActivePage() == tsLocations;
  if (onLocs && Groups->GetRowCount() > 0) {
    db::TField* f = Groups->GetSubTable<TLocClsLocObj>().FindField("LOCID");
    // The row is remembered by LOCID and not by UNIID, because saving replaces the temporary UNIID
    // of a new row: one that was -7 could not be found again under that number.
    if (f) locId = f->AsString();
  }
  if (!RunSave(*Groups)) return false;
  typedDescription_ = false;
  // Binds the locations grid to the current sub-table again before the search below moves its
  // current row.
  pgcLocGroupsChange();
  if (onLocs && Groups->GetRowCount() > 0) {
    TLocClsLocObj& locs = Groups->GetSubTable<TLocClsLocObj>();
    if (locId.empty() || !locs.Locate("LOCID", {base::Variant(locId)})) locs.MoveFirst();
  }
  ActionList1Update();
  return true;
}

void TFrmLocGroupEdit::actLocAddExecute() {
  if (Groups->GetRowCount() == 0) return;
  TLocClsLocObj& locs = Groups->GetSubTable<TLocClsLocObj>();
  base::TStringList& excluded = LocLookup->GetExcludedLocations();
  // The lookup form keeps its list between popups, so it is cleared first; otherwise locations of
  // a group viewed earlier would stay hidden.
  excluded.Clear();
  for (const std::string& id : locs.LocationIds()) excluded.Add(id);
  if (LocLookup->Popup() != ui::mrOk) return;
  const std::string locId = LocLookup->GetLocationId();
  if (locId.empty()) return;
  locs.AppendRow();
  db::TDataSet& d = locs.EditDataSet();
  core::EditIfNotEditing(d);
  // This is the group's description, copied into the membership row. The location's own
  // description goes into LOC_DESCR below.
  d.FieldByName("DESCRIPT").SetAsString(Groups->FindField("DESCRIPT")->AsString());
  d.FieldByName("LOCID").SetAsString(locId);
  locs.PostRow();
  // Sets the description the grid shows for the new row. It leaves the row in edit state, hence
  // the second post.
  locs.SetLocDescription(LocLookup->GetDescription());
  locs.PostRow();
  ActionList1Update();
}

void TFrmLocGroupEdit::actLocDeleteExecute() {
  if (Groups->GetRowCount() == 0) return;
  TLocClsLocObj& locs = Groups->GetSubTable<TLocClsLocObj>();
  if (locs.GetRowCount() == 0) return;
  if (AskYesNo("Are you sure you want to remove Location " + Quoted(locs.FindField("LOCID")->AsString()) + "?"))
    locs.DeleteRow();
  ActionList1Update();
}

void TFrmLocGroupEdit::actItemEditExecute() {
  if (!qryItems.Active() || qryItems.IsEmpty()) return;
  if (ShowItemLocationsModal(qryItems.FieldByName("ITEMCODE").AsString()) == ui::mrOk) LoadItemList();
}

void TFrmLocGroupEdit::LoadItemList() {
  Prepare(qryItems,
          "SELECT I.ITEMCODE, I.DESCRIPT FROM ITEM I WHERE I.LOCATIONS_TYPE = 'G' AND I.LOCCLASS = :LOCCLASSID"
          " ORDER BY I.ITEMCODE");
  qryItems.ParamByName("LOCCLASSID").SetAsString(Groups->GetRowCount() > 0 ? Groups->FindField("LOCCLASSID")->AsString() : "");
  qryItems.Open();
}

// Same rule as on the Locations screen: post first, then refuse to leave while the group has no
// code, since its locations and items are found by that code.
void TFrmLocGroupEdit::pgcLocGroupsChanging(bool& allow) {
  if (pgcLocGroups->ActivePage() == tsGroups) {
    Groups->PostRow();
    if (Groups->GetRowCount() > 0 && base::Trim(Groups->FindField("LOCCLASSID")->AsString()).empty()) {
      ui::WarningBox("Sorry - you have to enter a Location Group ID");
      allow = false;
    }
  } else if (pgcLocGroups->ActivePage() == tsLocations && Groups->GetRowCount() > 0) {
    Groups->GetSubTable<TLocClsLocObj>().PostRow();
  }
}

void TFrmLocGroupEdit::pgcLocGroupsChange() {
  if (pgcLocGroups->ActivePage() == tsLocations) {
    pnlInfo->SetParent(tsLocations);
    // The sub-table belongs to the current group, so it is bound afresh on each visit to the page;
    // without a group the grid is detached.
    dsLocs.SetDataSet(Groups->GetRowCount() > 0 ? &Groups->GetSubTable<TLocClsLocObj>().EditDataSet() : nullptr);
  } else if (pgcLocGroups->ActivePage() == tsStockItems) {
    pnlInfo->SetParent(tsStockItems);
    LoadItemList();
  }
  ActionList1Update();
}

bool TFrmLocGroupEdit::FormCloseQuery() {
  if (!HasChanges()) return true;
  return coreui::TDlgSaveLoseCanc::AskLoseCancel("CAUTION: You have not updated your changes.\r\nAre you sure you wish to close the " +
                                                     base::Trim(Caption()) + " screen and lose your changes?",
                                                 ui::TMsgDlgType::mtWarning, "Close") == ui::mrNo;
}

// ---- New Location dialog

TFrmQickLocation::TFrmQickLocation(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("FrmQickLocation");
  SetCaption("New Location");
  SetBounds(0, 0, 360, 200);
  lblLocId = coreui::MakeLabel(this, this, "lblLocId", "Location ID", 8, 12, 100);
  lblDescript = coreui::MakeLabel(this, this, "lblDescript", "Description", 8, 44, 100);
  auto edit = [this](const std::string& name, int top) {
    auto* e = ui::Create<ui::TEdit>(this);
    e->SetName(name);
    e->SetParent(this);
    e->SetBounds(110, top, 230, 24);
    e->OnChange = [this](ui::TComponent*) { UpdateOk(); };
    return e;
  };
  edtLocId = edit("edtLocId", 8);
  edtLocId->SetCharCase(ui::TEditCharCase::ecUpperCase);
  // Setting the key to 0 swallows it, so no space can be typed anywhere in the id.
  edtLocId->OnKeyPress = [](ui::TComponent*, char32_t& key) {
    if (key == U' ') key = 0;
  };
  edtDescript = edit("edtDescript", 40);
  // Refuses a space while everything left of the caret is blank, so the text cannot start with
  // typed spaces. With the caret after "Bay" the space is accepted, so "Bay 4" can be entered.
  edtDescript->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    if (key == U' ' && base::Trim(edtDescript->Text().substr(0, static_cast<size_t>(edtDescript->SelStart()))).empty())
      key = 0;
  };
  auto check = [this](const std::string& name, const std::string& caption, int left) {
    auto* c = ui::Create<ui::TCheckBox>(this);
    c->SetName(name);
    c->SetCaption(caption);
    c->SetParent(this);
    c->SetBounds(left, 76, 110, 20);
    c->OnClick = [this](ui::TComponent*) { UpdateOk(); };
    return c;
  };
  chkActive = check("chkActive", "&Active", 110);
  chkActive->SetChecked(true);
  chkTransitory = check("chkTransitory", "&Transitory", 230);
  btnOk = coreui::MakeButton(this, this, "btnOk", "&OK", "", 160, 130, 84);
  btnCancel = coreui::MakeButton(this, this, "btnCancel", "&Cancel", "", 256, 130, 84);
  btnOk->SetEnabled(false);
  btnOk->OnClick = [this](ui::TComponent*) { btnOkClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { SetModalResult(ui::mrCancel); };
}

void TFrmQickLocation::UpdateOk() {
  if (!btnOk) return;  // while the dialog is being built
  btnOk->SetEnabled(!base::Trim(edtLocId->Text()).empty() && !base::Trim(edtDescript->Text()).empty());
}

void TFrmQickLocation::btnOkClick() {
  // Trimmed and put in upper case again here, so that the value checked and the value stored are
  // the same.
  const std::string id = base::UpperCase(base::Trim(edtLocId->Text()));
  const std::string descript = base::Trim(edtDescript->Text());
  if (id.empty() || descript.empty()) {
    ui::WarningBox("Sorry - Both " + lblLocId->Caption() + " and " + lblDescript->Caption() + " require a value.");
    return;
  }
  db::TQuery q;
  // The stored id is compared in upper case as well, so an existing bin1 also stops a new BIN1.
  // The message quotes the id as it is stored.
  Prepare(q, "SELECT L.LOCID, L.DESCRIPT FROM LOCATIONS L WHERE UPPER(L.LOCID) = :LOCID");
  q.ParamByName("LOCID").SetAsString(id);
  q.Open();
  if (!q.Eof()) {
    ui::WarningBox("Sorry - Location ID " + Quoted(q.Fields(0).AsString()) + " already exists " + "with the description " +
         Quoted(q.Fields(1).AsString()) + ".");
    return;
  }
  q.Close();
  // Writes straight to the database without a table-edit object, so the location exists as soon as
  // the dialog closes with OK and needs no later save.
  core::TDMVyx::GetJobDatabase()->Execute(
      "INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS, NON_ISSUE, UNIID) VALUES (?, ?, ?, ?, ?)",
      {base::Variant(id), base::Variant(descript), base::Variant(chkActive->Checked() ? "ACTIVE" : "INACTIVE"),
       base::Variant(chkTransitory->Checked() ? "T" : "F"), base::Variant(core::GetNextUniqueRefNo())});
  // Set after the insert has gone through, so a failed insert leaves neither an id nor an OK
  // result for ShowNewLocationDialog to pass on.
  CreatedId = id;
  SetModalResult(ui::mrOk);
}

// ---- opening

TFrmLocationEdit* OpenLocationsScreen() { return LocationsScreen(); }
// Returns the modeless screen, or null if there is none. It neither creates the screen nor shows
// it.
TFrmLocGroupEdit* OpenLocationGroupsScreen() { return GroupsScreen(); }

void ShowLocationsScreen() {
  TFrmLocationEdit*& screen = LocationsScreen();
  if (!screen) screen = ui::Create<TFrmLocationEdit>(&ui::Application());
  // Rows are loaded when the screen is new or was hidden. A screen that is already visible is just
  // brought up, so its pending changes are kept.
  if (!screen->Visible()) screen->Reload();
  screen->Show();
}

// True means the caller may go on: there was no visible screen, it had no changes, or the user
// saved or dropped them. The screen is hidden, not freed, and can be shown again later.
bool CloseOpenLocationsScreen() {
  TFrmLocationEdit* screen = LocationsScreen();
  if (!screen || !screen->Visible()) return true;
  if (!screen->HasChanges()) {
    screen->Hide();
    return true;
  }
  const ui::TModalResult answer = coreui::TDlgSaveLoseCanc::AskSaveLoseCancel(
      "The Locations form is currently open with unsaved changes.\rIn order to proceed you must either save or "
      "cancel those changes.\rWhat you you like to do?",
      ui::TMsgDlgType::mtWarning);
  if (answer == ui::mrNo) {
    // Reloading before hiding drops the pending changes, so the hidden screen does not hold on to
    // them.
    screen->Reload();
    screen->Hide();
    return true;
  }
  if (answer != ui::mrYes) return false;
  try {
    // Calls Save on the table directly, not through actSaveExecute, so an exception arrives here
    // and can be reported as the reason the caller cannot continue.
    screen->Locations->Save();
    // Changes that remain after a save without an exception are treated as a failure too, so the
    // screen is not hidden with unsaved rows.
    if (screen->HasChanges()) throw std::runtime_error("Unexpected save failure");
    screen->Hide();
    return true;
  } catch (const std::exception& e) {
    ui::WarningBox(std::string("The attempt to save changes to Locations failed:\r") + e.what());
    screen->Show();
    return false;
  }
}

int ShowLocationsScreenModal() {
  // The modal screen is a second instance with its own rows, so the modeless one has to be settled
  // first; otherwise two sets of changes to the same locations could be open together. If the user
  // cancels there, the result is 0 and nothing is shown.
  if (!CloseOpenLocationsScreen()) return 0;
  auto* screen = ui::Create<TFrmLocationEdit>(&ui::Application());
  screen->Reload();
  const int result = screen->ShowModal();
  screen->Free();
  return result;
}

// Returns the new id, or an empty string when the dialog was cancelled or the open Locations
// screen could not be closed. The id is copied out before the dialog is freed.
std::string ShowNewLocationDialog() {
  if (!CloseOpenLocationsScreen()) return {};
  auto* dialog = ui::Create<TFrmQickLocation>(&ui::Application());
  std::string id;
  if (dialog->ShowModal() == ui::mrOk) id = dialog->CreatedId;
  dialog->Free();
  return id;
}

// Follows the same pattern as ShowLocationsScreen: one instance, made on first use and loaded
// again only when it was not visible.
void ShowLocationGroupsScreen() {
  TFrmLocGroupEdit*& screen = GroupsScreen();
  if (!screen) screen = ui::Create<TFrmLocGroupEdit>(&ui::Application());
  if (!screen->Visible()) screen->Reload();
  screen->Show();
}

}  // namespace items
