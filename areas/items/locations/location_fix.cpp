/*
 * Finds stored location values that match no row of LOCATIONS and lets the user replace each with
 * a valid one. BadValues reads the stock ledger ITEMH first and then the columns in
 * LocationColumns, and the merged result fills an in-memory table shown in the grid. The user
 * picks replacements through a lookup whose filter depends on the current row, and
 * actUpdateExecute writes them to the same columns before searching again. The blank and null
 * cases travel as marker texts, which ConditionOf turns back into SQL conditions. The hooked_ flag
 * separates the user's choices from changes the screen makes itself.
 */
#include "areas/items/locations/location_fix.h"

#include <algorithm>
#include <cmath>

#include "areas/items/locations/location_edit.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/text_extent.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace items {

using core::SqlStr;

namespace {

// Refers to LOCATIONS by the alias L, so it can only be added to a query that uses that alias. It
// keeps the locations that no ledger row names.
const char* const kNoHistory = "NOT EXISTS (SELECT H.ITEMCODE FROM ITEMH H WHERE H.ITEMLOC = L.LOCID)";

// Returns a reference to the pointer, so the opener can fill it and the destructor can clear it.
// It holds the modeless screen only; the modal one is never stored here.
TFrmLocationFix*& RepairScreen() {
  static TFrmLocationFix* screen = nullptr;
  return screen;
}

// A null does not equal '', so it falls through to the ELSE, where COALESCE gives it its own
// marker. SQL comparison pads with blanks, so a value of spaces only gets the blank marker too.
std::string MarkerExpression(const std::string& column) {
  return " CASE " + column + " WHEN " + "''" + " THEN " + SqlStr(kBlankLocMarker) + " ELSE COALESCE(" + column + ", " +
         SqlStr(kNullLocMarker) + ") END BAD_LOC";
}

// The pointer is dereferenced at once, so a job database must be available before any search or
// update here.
db::TDatabase& Company() { return *core::TDMVyx::GetJobDatabase(); }

// Whether an ascending index of the table leads with the column.
bool LeadsAnIndex(const std::string& table, const std::string& column) {
  db::TQuery q;
  q.SetDatabase(&Company());
  // Names are compared as the system tables store them, so table and column must be passed in
  // upper case. Field position 0 is the first column of an index; a null type or inactive flag
  // counts as 0, meaning ascending and active. A descending index is not counted, because the
  // stepping in BadValues needs MIN and the next higher value.
  q.SQL.SetText(
      "SELECT COUNT(*) FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME WHERE "
      "I.RDB$RELATION_NAME = " + SqlStr(table) + " AND S.RDB$FIELD_NAME = " + SqlStr(column) +
      " AND S.RDB$FIELD_POSITION = 0 AND COALESCE(I.RDB$INDEX_TYPE, 0) = 0 AND COALESCE(I.RDB$INDEX_INACTIVE, 0) = 0");
  q.Open();
  const bool found = q.Fields(0).AsInteger() > 0;
  q.Close();
  return found;
}

// A row of the bad values: the value (or its marker) and, for the stock ledger, the quantity at it.
struct TBadValue {
  std::string Loc;
  // Stays 0 for values found outside the ledger, where no quantity is summed.
  double Qty = 0;
};

// The values of table.column that name no location, each once as its marker, in the order of ORDER BY 1 (the
// text's code points, trailing blanks aside). An indexed column is stepped through from one value to the next,
// a look at one row for each value, where a pass over a ledger of millions tests every row; qty, when given, is
// then summed over each bad value's rows alone. The engine walks the index from the last of the bounds given:
// from > V alone it would start at V and read each of V's rows, while V || ASCII_CHAR(1) lies past them and
// takes nothing that > V takes.
std::vector<TBadValue> BadValues(const std::string& table, const std::string& alias, const std::string& column,
                                 const std::string& qty, bool skipNonStock) {
  const std::string col = alias + "." + column;
  db::TQuery q;
  q.SetDatabase(&Company());
  if (!LeadsAnIndex(table, column)) {
    // The values are grouped before each is looked for among the locations: a table's rows name few of them.
    q.SQL.SetText("SELECT" + MarkerExpression("D.V") + (qty.empty() ? "" : ", SUM(D.QTY) QTY") + " FROM (SELECT " +
                  col + " V" + (qty.empty() ? "" : ", SUM(" + alias + "." + qty + ") QTY") + " FROM " + table + " " +
                  alias + " GROUP BY 1) D WHERE " +
                  (skipNonStock ? std::string("(COALESCE(D.V,'') <> 'Non-Stock') AND ") : std::string()) +
                  "(D.V = '' OR D.V IS NULL OR NOT EXISTS (SELECT L.LOCID FROM LOCATIONS L WHERE L.LOCID = D.V)) "
                  "GROUP BY 1 ORDER BY 1");
  } else {
    q.ParamCheck = false;  // :V is the block's own variable
    // Without a quantity column the block still has to assign its QTY output, so it assigns NULL,
    // and the reading loop below does not look at it.
    auto total = [&](const std::string& where) {
      return qty.empty() ? std::string("NULL") : "(SELECT SUM(" + qty + ") FROM " + table + " WHERE " + where + ")";
    };
    // With A1, B2, B2 and X9 stored and only X9 missing from LOCATIONS, V goes A1, B2, X9, and one
    // row comes out, for X9. The next lookup finds nothing, V becomes null and the loop ends. MIN
    // and the > test both pass over nulls, so these need the separate EXISTS after the loop. On an
    // empty table MIN is null and the loop never starts.
    q.SQL.SetText(
        "EXECUTE BLOCK RETURNS (BAD_LOC VARCHAR(255) CHARACTER SET UTF8, QTY DOUBLE PRECISION) AS DECLARE V TYPE OF "
        "COLUMN " + table + "." + column + "; BEGIN V = (SELECT MIN(" + column + ") FROM " + table +
        "); WHILE (V IS NOT NULL) DO BEGIN IF (" + (skipNonStock ? "V <> 'Non-Stock' AND " : "") +
        "(V = '' OR NOT EXISTS (SELECT L.LOCID FROM LOCATIONS L WHERE L.LOCID = :V))) THEN BEGIN BAD_LOC = CASE "
        "WHEN V = '' THEN " + SqlStr(kBlankLocMarker) + " ELSE V END; QTY = " + total(column + " = :V") +
        "; SUSPEND; END V = (SELECT FIRST 1 " + column + " FROM " + table + " WHERE " + column + " > :V AND " +
        column + " >= :V || ASCII_CHAR(1) ORDER BY " + column + "); END IF (EXISTS (SELECT 1 FROM " + table +
        " WHERE " + column + " IS NULL)) THEN BEGIN BAD_LOC = " + SqlStr(kNullLocMarker) +
        "; QTY = " + total(column + " IS NULL") + "; SUSPEND; END END");
  }
  std::vector<TBadValue> values;
  // The grouped query has no QTY column when qty is empty, so the field is read only when a
  // quantity was asked for.
  for (q.Open(); !q.Eof(); q.Next())
    values.push_back({q.FieldByName("BAD_LOC").AsString(), qty.empty() ? 0 : q.FieldByName("QTY").AsFloat()});
  q.Close();
  // For a value of blanks only, find_last_not_of gives npos, and npos + 1 wraps to 0, so the key
  // is empty rather than an error.
  auto key = [](const std::string& v) { return v.substr(0, v.find_last_not_of(' ') + 1); };
  // The block returns index order with the null marker last, while the grouped query follows the
  // database's collation. Sorting again here gives both routes the same order.
  std::stable_sort(values.begin(), values.end(),
                   [&](const TBadValue& a, const TBadValue& b) { return key(a.Loc) < key(b.Loc); });
  return values;
}

}  // namespace

// ---- lookup

void TLocFixCrit::AssignTo(coreui::TLookupCriteria& dest) const {
  coreui::TLocationCrit::AssignTo(dest);
  // The base part is copied whatever the target is; Free is copied only when the target is also a
  // TLocFixCrit.
  if (auto* d = dynamic_cast<TLocFixCrit*>(&dest); d && d != this) d->Free = Free;
}

// Criteria that differ only in Free count as different, because the same search text then gives
// another list.
bool TLocFixCrit::SameFilters(const coreui::TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TLocFixCrit*>(&other);
  return o && coreui::TLocationCrit::SameFilters(other) && o->Free == Free;
}

// The limit is added here and in AddKeyWhere alike, so a location with ledger rows can't slip in
// through one kind of search while the other leaves it out.
void TLocFixCrit::AddContainsWhere() {
  coreui::TLocationCrit::AddContainsWhere();
  if (Free) Builder().AddWhere(kNoHistory);
}

void TLocFixCrit::AddKeyWhere() {
  coreui::TLocationCrit::AddKeyWhere();
  if (Free) Builder().AddWhere(kNoHistory);
}

TFrmPopDrpLocFixLook::TFrmPopDrpLocFixLook(ui::TComponent* owner) : coreui::TFrmPopDrpLocationLook(owner) {}

// The null test lets this run again without adding a second panel. The panel takes its height and
// the button its bounds from the base form's controls, so the base InitForm must come first.
void TFrmPopDrpLocFixLook::InitForm() {
  coreui::TFrmPopDrpLocationLook::InitForm();
  if (pnlNewLoc) return;
  pnlNewLoc = ui::Create<ui::TPanel>(this);
  pnlNewLoc->SetName("pnlNewLoc");
  pnlNewLoc->BevelInner = ui::TBevelCut::bvNone;
  pnlNewLoc->BevelOuter = ui::TBevelCut::bvNone;
  pnlNewLoc->SetParent(this);
  pnlNewLoc->SetHeight(pnlBott->Height());
  pnlNewLoc->SetAlign(ui::TAlign::alBottom);
  btnNewLoc = ui::Create<ui::TButton>(this);
  btnNewLoc->SetName("btnNewLoc");
  btnNewLoc->SetCaption("Create &New Location");
  btnNewLoc->SetParent(pnlNewLoc);
  btnNewLoc->SetBounds(btnOK->Left(), btnOK->Top(), btnOK->Width(), btnOK->Height());
  // Measures the caption without its & sign, which is not drawn as a character, and adds 10 for
  // the margins. The centring on the next line needs this width, so it has to be set before it.
  btnNewLoc->SetWidth(coreui::MeasureText(btnNewLoc->Font(), coreui::StripAccelerator(btnNewLoc->Caption()), 0, false).X + 10);
  btnNewLoc->SetLeft(static_cast<int>(pnlNewLoc->Width() / 2.0 - btnNewLoc->Width() / 2.0));
  btnNewLoc->SetAnchors(ui::akTop);
  btnNewLoc->OnClick = [this](ui::TComponent*) { btnNewLocClick(); };
  pnlNewLoc->SetVisible(Free());
}

// BeforeSearch sets Free for the current grid row. Run after the base call, it would leave the
// list searched with the setting of the row used before.
void TFrmPopDrpLocFixLook::BeforePopup() {
  if (BeforeSearch) BeforeSearch();
  coreui::TFrmPopDrpLocationLook::BeforePopup();
}

void TFrmPopDrpLocFixLook::DropDownForText(const std::string& text, const ui::TRect& anchor) {
  if (BeforeSearch) BeforeSearch();
  coreui::TFrmPopDrpLocationLook::DropDownForText(text, anchor);
}

bool TFrmPopDrpLocFixLook::Free() { return dynamic_cast<TLocFixCrit&>(Criteria()).Free; }

// May be called before InitForm has made the panel; InitForm then reads Free itself to decide
// whether the panel shows.
void TFrmPopDrpLocFixLook::SetFree(bool free) {
  dynamic_cast<TLocFixCrit&>(Criteria()).Free = free;
  if (pnlNewLoc) pnlNewLoc->SetVisible(free);
}

// Searches again with the text still in the search box, so a new location can appear in the list.
// If nothing was created, or the new id doesn't match that text, the cursor goes to the first row
// instead.
void TFrmPopDrpLocFixLook::btnNewLocClick() {
  const std::string created = ShowNewLocationDialog();
  SearchContains(edtSearch->Text());
  if (!created.empty() && qryList.Active() && qryList.Locate("LOCID", base::Variant(created))) return;
  if (qryList.Active()) qryList.First();
}

// ---- screen

const std::vector<std::vector<std::string>>& TFrmLocationFix::LocationColumns() {
  // Each entry is table, alias, column. The search and the update both walk this list, so a column
  // added here is checked and corrected together. ITEMH is left out because both handle it
  // separately, before the list.
  static const std::vector<std::vector<std::string>> columns = {
      {"ITEM", "I", "LOCATION"},      {"ITEM", "IR", "LOCATIONR"},     {"DETLENTR", "D", "LOCATION"},
      {"PORECS", "P", "LOCATION"},    {"SYSTEMDEF", "SDI", "LOCATIONI"}, {"SYSTEMDEF", "SDR", "LOCATIONR"},
      {"PICKCHAR", "PC", "ITEMLOC"},  {"TRANSH", "TNF", "LOCFROM"},    {"TRANSH", "TNT", "LOCTO"},
      {"TRANSH", "TNT", "LOCTRANS"},  {"LOCATIONCLASS", "LC", "LOCID"}};
  return columns;
}

// Reverses the markers set by BadValues. A null needs IS NULL, since an equals test would match no
// row; other values are quoted through SqlStr, so X9 becomes = 'X9'.
std::string TFrmLocationFix::ConditionOf(const std::string& badLoc) {
  if (badLoc == kBlankLocMarker) return " = ''";
  if (badLoc == kNullLocMarker) return " IS NULL";
  return " = " + SqlStr(badLoc);
}

TFrmLocationFix::TFrmLocationFix(ui::TComponent* owner) : ui::TForm(owner), memBadLocs("memBadLocs") {
  SetName("FrmLocationFix");
  SetCaption("Invalid Locations");
  SetBounds(0, 0, 640, 440);
  memBadLocs.FieldDefs.Add("BAD_LOC", db::TFieldType::ftString, 30);
  memBadLocs.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
  memBadLocs.FieldDefs.Add("GOOD_LOC", db::TFieldType::ftString, 10);
  memBadLocs.CreateDataSet();
  dsBadLocs.SetDataSet(&memBadLocs);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn column(this, pnlButtons);
  btnUpdate = column.Add("btnUpdate", "&Update", "Update Location Corrections");
  btnClose = column.Add("btnClose", "&Close", "");
  btnStock = column.Add("btnStock", "&Stock", "View Current Inventory at Location");
  btnOutput = column.Add("btnOutput", "&output", "Output Grid");
  btnLocations = column.Add("btnLocations", "&Locations", "Edit Locations");
  btnUpdate->OnClick = [this](ui::TComponent*) { actUpdateExecute(); };
  // One button serves as Cancel while corrections are pending and as Close otherwise; Pending is
  // asked at the click.
  btnClose->OnClick = [this](ui::TComponent*) { Pending() ? actCancelExecute() : actCloseExecute(); };
  btnStock->OnClick = [this](ui::TComponent*) { actViewInventoryExecute(); };
  btnOutput->OnClick = [this](ui::TComponent*) { coreui::ShowGridOutputMenu("Stock Adjustment", grdBadLocs, btnOutput); };
  btnLocations->OnClick = [](ui::TComponent*) { ShowLocationsScreenModal(); };

  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 50);
  lblTitle = coreui::MakeLabel(this, pnlTop, "lblTitle", "", 8, 4, 500);
  lblTitle->SetFontColor(ui::clRed);
  lblTitle->SetFontStyle(ui::fsBold);
  pbProgress = ui::Create<ui::TProgressBar>(this);
  pbProgress->SetName("pbProgress");
  pbProgress->SetParent(pnlTop);
  pbProgress->SetBounds(8, 24, 500, 18);
  pnlTop->SetVisible(false);
  pnlNote = coreui::MakePanel(this, this, "pnlNote", ui::TAlign::alTop, 44);
  coreui::MakeLabel(this, pnlNote, "lblNote1", "Please review the list of Invalid Locations below.", 8, 4, 500);
  coreui::MakeLabel(this, pnlNote, "lblNote2",
                    "Enter a Valid Location for each Invalid Location then Update your changes.", 8, 22, 500);

  grdBadLocs = ui::Create<ui::TDBGrid>(this);
  grdBadLocs->SetName("grdBadLocs");
  grdBadLocs->SetParent(this);
  grdBadLocs->SetAlign(ui::TAlign::alClient);
  grdBadLocs->KeyFieldName = "recid";
  ui::TGridColumn* bad = grdBadLocs->CreateColumn("BAD_LOC", "Invalid Location");
  bad->ReadOnly = true;
  // Changes only the text drawn. The BAD_LOC field keeps the marker, which ConditionOf and
  // PrepareLookup compare against.
  grdBadLocs->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (!info.Column || info.Column->FieldName() != "BAD_LOC") return;
    if (info.Text == kBlankLocMarker) info.Text = "<blank location - no longer valid>";
    else if (info.Text == kNullLocMarker) info.Text = "<no location specified>";
  };
  ui::TGridColumn* qty = grdBadLocs->CreateColumn("QTY", "On Hand Qty");
  qty->ReadOnly = true;
  qty->Alignment = ui::TAlignment::taRightJustify;
  core::ApplyInvQtyFormat(qty);
  ui::TGridColumn* good = grdBadLocs->CreateColumn("GOOD_LOC", "Valid Location");
  good->Kind = ui::TColumnKind::ckButton;
  grdBadLocs->SetDataSource(&dsBadLocs);  // after the columns: bound to open rows without columns it makes its own

  LocLookup = ui::Create<TFrmPopDrpLocFixLook>(this);
  LocLookup->SetDropDownOnNoMatch(true);
  LocLookup->BeforeSearch = [this] { PrepareLookup(); };
  memBadLocs.FieldByName("GOOD_LOC").OnChange = [this](db::TField&) { GoodLocationChosen(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  coreui::UpdateWhenIdle(this, [this] { ActionList1Update(); });
  btnUpdate->SetEnabled(false);
}

// A modal screen may be destroyed while the modeless one is still open, so the shared pointer is
// cleared only when it points to this screen.
TFrmLocationFix::~TFrmLocationFix() {
  if (RepairScreen() == this) RepairScreen() = nullptr;
  memBadLocs.Close();
}

void TFrmLocationFix::Step() { pbProgress->SetPosition(pbProgress->Position() + 1); }

void TFrmLocationFix::AddBadLoc(const std::string& badLoc, double qty) {
  memBadLocs.Append();
  memBadLocs.FieldByName("BAD_LOC").SetAsString(badLoc);
  memBadLocs.FieldByName("QTY").SetAsFloat(qty);
  memBadLocs.Post();
}

// The ledger comes first because only its rows carry a quantity. If X9 has 12 in ITEMH and is also
// used in ITEM, the row made from ITEMH stays with 12 and Locate keeps the second one out.
// 'Non-Stock' is passed over in the listed columns but not in the ledger.
void TFrmLocationFix::FindInvalidLocations() {
  memBadLocs.EmptyTable();
  for (const TBadValue& v : BadValues("ITEMH", "H", "ITEMLOC", "QTY", false)) AddBadLoc(v.Loc, v.Qty);
  Step();
  for (const auto& c : LocationColumns()) {
    for (const TBadValue& v : BadValues(c[0], c[1], c[2], {}, true))
      if (!memBadLocs.Locate("BAD_LOC", base::Variant(v.Loc))) AddBadLoc(v.Loc, 0);
    Step();
  }
}

// Used for the first search and after each update. It rebuilds the rows from the database, puts
// the buttons back to their state without changes, and returns how many invalid values are left,
// which callers use to decide whether to show or close the screen.
int TFrmLocationFix::SearchWithProgress() {
  lblTitle->SetCaption(" Please wait, seaching for invalid locations...");
  pbProgress->SetPosition(0);
  // With the 11 listed columns the maximum is 14. The opening step, the ledger and the columns
  // make 13, and the bar is set to full at the end.
  pbProgress->SetMax(static_cast<int>(LocationColumns().size()) + 3);
  pnlTop->SetVisible(true);
  Step();
  // Off while the rows are replaced, so that no field change made here is taken for a user's
  // choice.
  hooked_ = false;
  for (ui::TButton* b : {btnClose, btnStock, btnOutput}) b->SetEnabled(false);
  FindInvalidLocations();
  btnUpdate->SetEnabled(false);
  btnClose->SetCaption("&Close");
  btnClose->SetHint("");
  if (!memBadLocs.IsEmpty()) {
    memBadLocs.First();
    hooked_ = true;
    LocLookup->BindGridColumn(grdBadLocs->ColumnByFieldName("GOOD_LOC"));
  }
  pbProgress->SetPosition(pbProgress->Max());
  pnlTop->SetVisible(false);
  for (ui::TButton* b : {btnClose, btnStock, btnOutput}) b->SetEnabled(true);
  ActionList1Update();
  return memBadLocs.RecordCount();
}

// For the blank and null rows the lookup offers only locations without ledger rows, and shows the
// button for creating one. For a row such as X9 it offers locations with history as well.
void TFrmLocationFix::PrepareLookup() {
  const std::string bad = memBadLocs.IsEmpty() ? std::string() : memBadLocs.FieldByName("BAD_LOC").AsString();
  LocLookup->SetFree(bad == kBlankLocMarker || bad == kNullLocMarker);
}

// Runs on each change of GOOD_LOC, also those made by code, and acts only while hooked_ is set.
void TFrmLocationFix::GoodLocationChosen() {
  if (!hooked_) return;
  btnUpdate->SetEnabled(true);
  btnClose->SetCaption("&Cancel");
  btnClose->SetHint("Cancel Changes");
}

void TFrmLocationFix::ActionList1Update() {
  const bool rows = memBadLocs.Active() && !memBadLocs.IsEmpty();
  // The rows test comes first, so the field is not read when the table is empty.
  btnStock->SetEnabled(rows && !base::Trim(memBadLocs.FieldByName("BAD_LOC").AsString()).empty());
  btnOutput->SetEnabled(rows);
}

void TFrmLocationFix::actUpdateExecute() {
  btnUpdate->SetEnabled(false);
  // Settles an edit still open in the grid before the loop starts moving through the rows.
  memBadLocs.CheckBrowseMode();
  for (ui::TButton* b : {btnClose, btnStock, btnOutput}) b->SetEnabled(false);
  lblTitle->SetCaption(" Please wait, updating invalid locations...");
  pbProgress->SetPosition(0);
  pbProgress->SetMax(static_cast<int>(LocationColumns().size()) * 2 + 6);
  pnlTop->SetVisible(true);
  // Each statement stands alone: what ran before a failure stays done and drops out of the next search.
  try {
    for (memBadLocs.First(); !memBadLocs.Eof(); memBadLocs.Next()) {
      const std::string good = base::Trim(memBadLocs.FieldByName("GOOD_LOC").AsString());
      // Rows without a replacement are left alone and turn up again in the search that follows.
      if (good.empty()) continue;
      const std::string k = ConditionOf(memBadLocs.FieldByName("BAD_LOC").AsString());
      Company().Execute("UPDATE ITEMH SET ITEMLOC = " + SqlStr(good) + " WHERE ITEMLOC" + k);
      // Must run before the loop below renames LOCID in LOCATIONCLASS. If group G1 holds both X9
      // and A1 and X9 is to become A1, renaming would list A1 twice in G1, so the X9 row is
      // deleted. A group that holds X9 but not A1 keeps its row, and the loop renames it.
      Company().Execute("DELETE FROM LOCATIONCLASS LC WHERE LC.LOCID" + k +
                        " AND EXISTS (SELECT LC2.LOCCLASSID FROM LOCATIONCLASS LC2" +
                        " WHERE LC2.LOCCLASSID = LC.LOCCLASSID" + " AND LC2.LOCID = " + SqlStr(good) + ")");
      Step();
      for (const auto& c : LocationColumns()) {
        Company().Execute("UPDATE " + c[0] + " SET " + c[2] + " = " + SqlStr(good) + " WHERE " + c[2] + k);
        Step();
      }
      Company().Execute("DELETE FROM INVALID_LOCATIONS WHERE LOCID" + k);
    }
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
  grdBadLocs->SetEnabled(true);
  // Runs after a failure too, so the grid shows what is still invalid in the database. A modal
  // screen closes by itself only when nothing is left.
  const int left = SearchWithProgress();
  if (IsModal() && left == 0) SetModalResult(ui::mrOk);
}

void TFrmLocationFix::actCancelExecute() {
  // Clearing GOOD_LOC fires the same change event as a user's choice. With hooked_ still set, it
  // would enable Update and turn the button back into Cancel.
  hooked_ = false;
  for (memBadLocs.First(); !memBadLocs.Eof(); memBadLocs.Next()) {
    memBadLocs.Edit();
    memBadLocs.FieldByName("GOOD_LOC").Clear();
    memBadLocs.Post();
  }
  memBadLocs.First();
  hooked_ = !memBadLocs.IsEmpty();
  btnUpdate->SetEnabled(false);
  btnClose->SetCaption("&Close");
  btnClose->SetHint("");
}

void TFrmLocationFix::actCloseExecute() {
  if (IsModal())
    SetModalResult(ui::mrOk);
  else
    Close();
}

void TFrmLocationFix::actViewInventoryExecute() {
  if (memBadLocs.IsEmpty()) return;
  coreui::ShowLocationInventory(memBadLocs.FieldByName("BAD_LOC").AsString());
}

// Returns true when the screen may close. mrNo is the answer that gives up the changes; any other
// answer keeps the screen open.
bool TFrmLocationFix::FormCloseQuery() {
  if (!Pending()) return true;
  return coreui::TDlgSaveLoseCanc::AskLoseCancel(
             "CAUTION: You have not updated your current Location corrections.\r\nAre you sure you wish to close the " +
                 base::Trim(Caption()) + " screen and" + " lose your changes?",
             ui::TMsgDlgType::mtWarning, "Close") == ui::mrNo;
}

// ---- opening

TFrmLocationFix* OpenLocationRepair() { return RepairScreen(); }

// Reuses the open screen if there is one. It is shown before the search, so the progress bar can
// be seen, and it stays open when nothing is found.
void ShowLocationRepair() {
  TFrmLocationFix*& screen = RepairScreen();
  if (!screen) screen = ui::Create<TFrmLocationFix>(&ui::Application());
  if (!screen->Visible()) screen->Show();
  if (screen->SearchWithProgress() == 0)
    ui::MessageDlg("No invalid locations where detected.", ui::TMsgDlgType::mtInformation, ui::mbOK);
}

// Searches before showing, so with nothing invalid only the message appears and the result is 0.
// The screen is made for this one call and freed at its end.
int ShowLocationRepairModal() {
  auto* screen = ui::Create<TFrmLocationFix>(&ui::Application());
  int result = 0;
  if (screen->SearchWithProgress() == 0)
    ui::MessageDlg("No invalid locations where detected.", ui::TMsgDlgType::mtInformation, ui::mbOK);
  else
    result = screen->ShowModal();
  screen->Free();
  return result;
}

// Starts the repair only when a value listed in INVALID_LOCATIONS is still used in ITEMH; one
// matching row is enough. Bad values in the other tables don't trigger it, though the repair
// screen then lists them as well.
void CheckInvalidLocationsAtStartup() {
  db::TQuery q;
  q.SetDatabase(&Company());
  q.SQL.SetText("SELECT IL.LOCID FROM INVALID_LOCATIONS IL JOIN ITEMH H ON (IL.LOCID = H.ITEMLOC)");
  q.Open();
  if (q.Eof()) return;
  q.Close();
  ui::MessageDlg(
      "The blank location and/or invalid locations were detected in your transaction history.\rThe blank location is "
      "no longer valid.\rYou will need to convert all invalid locations to a valid location.\rThe Location Repair "
      "Utility will start now.",
      ui::TMsgDlgType::mtWarning, ui::mbOK);
  ShowLocationRepairModal();
}

}  // namespace items
