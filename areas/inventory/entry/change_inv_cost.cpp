/*
 * Lists active items in stock, takes a new cost for any of them and posts the changes to ITEM and
 * ITEMH. ShowChangeInvCost resets and shows the form, btnRetrieveClick fills the memory table
 * behind the grid, and btnUpdateClick posts each row with a new cost inside one transaction.
 * PostItem takes an item's stock out at the old average and puts it back at the new cost, location
 * by location, through ChangeCost. The flag loading_ quiets the table's events while code rather
 * than the person changes rows. AnyNewCost decides what may be updated, cleared or abandoned.
 */
#include "areas/inventory/entry/change_inv_cost.h"

#include <fmt/format.h>

#include <tuple>

#include "areas/shell/mainwin/place_control.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/dialogs/list_dialog.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/fields.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace inventory {

namespace {

// Carries the item filter from ShowChangeInvCost to FormShow. It keeps its value until the next
// SetPresetFilter, so a call without a filter must pass an empty string to get an unfiltered form.
std::string& PresetItemFilter() {
  static std::string filter;
  return filter;
}

core::TDecimalSettingsObj& CostDecimals() { return core::GetDecimalSettings(); }

}  // namespace

// Writes month, day and a two-digit year, then the time on the 24-hour clock: 7 March 2031,
// 14:05:09 becomes 03/07/31 14:05:09.
std::string PostingDateText(base::TDateTime dt) {
  base::DateParts d;
  base::TimeParts t;
  base::DecodeDateTime(dt, d, t);
  return fmt::format("{:02}/{:02}/{:02} {:02}:{:02}:{:02}", d.month, d.day, d.year % 100, t.hour, t.minute, t.second);
}

// Adds the type only when no row has it yet, so it can be called each time the form is prepared
// without making duplicates.
void EnsureItemType(const std::string& type, const std::string& description) {
  double count = 0;
  core::SelectFloat("SELECT COUNT(*) CNT  FROM ITYPE WHERE TYPES = " + core::SqlStr(type), "CNT", count);
  if (count == 0)
    core::ExecSqlQuery("INSERT INTO ITYPE (TYPES ,DESCRIPT) VALUES (" + core::SqlStr(type) + ", " +
                       core::SqlStr(description) + ")");
}

// The order of the later steps matters: the fields are defined before the table is created, and
// only then can handlers be attached to them. The posting object gets the database here, and the
// update uses that same database for its transaction and its queries.
TfrmChangeInvCostFrm::TfrmChangeInvCostFrm(ui::TComponent* owner)
    : coreui::TVyxForm(owner), dSetItemWork("dSetItemWork"),
      trans_(ui::Create<TItemTransObj>(nullptr, &core::getDatabase(nullptr))) {
  SetName("frmChangeInvCostFrm");
  SetCaption("Change Inventory Cost");
  SetClientWidth(900);
  SetClientHeight(560);

  pnlFilter = coreui::MakePanel(this, this, "pnlFilter", ui::TAlign::alTop, 132);
  coreui::MakeLabel(this, pnlFilter, "lblItemId", "Item ID", 8, 12, 80);
  edtItemId = shell::PlaceControl<ui::TEdit>(this, pnlFilter, "edtItemId", 90, 8, 160, 22);
  coreui::MakeLabel(this, pnlFilter, "lblItemDescr", "Description", 8, 40, 80);
  edtItemDescr = shell::PlaceControl<ui::TEdit>(this, pnlFilter, "edtItemDescr", 90, 36, 240, 22);
  coreui::MakeLabel(this, pnlFilter, "lblCategories", "Categories", 350, 12, 80);
  lbxICategSrc = shell::PlaceControl<ui::TCheckListBox>(this, pnlFilter, "lbxICategSrc", 430, 8, 220, 90);
  chxIAllCateg = shell::PlaceControl<ui::TCheckBox>(this, pnlFilter, "chxIAllCateg", 430, 104, 220, 20);
  chxIAllCateg->SetCaption("Select &All Categories");
  btnRetrieve = coreui::MakeButton(this, pnlFilter, "btnRetrieve", "Create &List", "", 680, 8, 110);
  btnCriteria = coreui::MakeButton(this, this, "btnCriteria", "Hide Filter Panel", "", 680, 140, 110);
  lblCriteriaDescr = coreui::MakeLabel(this, this, "lblCriteriaDescr", "", 8, 144, 660);

  pnlBottom = coreui::MakePanel(this, this, "pnlBottom", ui::TAlign::alBottom, 40);
  btnClose = coreui::MakeButton(this, pnlBottom, "btnClose", "Cl&ose", "", 800, 8);
  btnClose->SetAnchors(ui::akRight | ui::akBottom);

  pgcMain = shell::PlaceControl<ui::TPageControl>(this, this, "pgcMain", 8, 168, 884, 350);
  tsItems = pgcMain->AddPage("Item List", "tsItems");
  tsLog = pgcMain->AddPage("Log", "tsLog");
  lblMessage = coreui::MakeLabel(this, this, "lblMessage", "", 16, 146, 600);
  coreui::MakeLabel(this, tsItems, "lblReference", "Default Reference", 8, 10, 110);
  edtReference = shell::PlaceControl<ui::TEdit>(this, tsItems, "edtReference", 120, 6, 220, 22);
  btnApplyRefs =
      coreui::MakeButton(this, tsItems, "btnApplyRefs", "Apply Default Reference to all New Cost rows", "", 350, 4, 280);
  btnClearRefs = coreui::MakeButton(this, tsItems, "btnClearRefs", "Clear Reference from all rows", "", 636, 4, 190);
  btnMassReplace = coreui::MakeButton(this, tsItems, "btnMassReplace", "&Mass Replace", "", 8, 34, 100);
  btnUpdate = coreui::MakeButton(this, tsItems, "btnUpdate", "&Update", "", 116, 34);
  btnClear = coreui::MakeButton(this, tsItems, "btnClear", "&Clear", "", 206, 34);
  txtRows = coreui::MakeLabel(this, tsItems, "txtRows", "", 300, 38, 100);
  lblTransDt = coreui::MakeLabel(this, tsItems, "lblTransDt", "", 410, 38, 200);
  lblErr = coreui::MakeLabel(this, tsItems, "lblErr",
                             "An error caused the update process to abort.  See the log for details.", 8, 296, 500);
  lblErr->SetFontColor(ui::clRed);
  grdNewCosts = shell::PlaceControl<ui::TDBGrid>(this, tsItems, "grdNewCosts", 8, 64, 864, 228);
  memLog = ui::Create<ui::TMemo>(this);
  memLog->SetName("memLog");
  memLog->SetParent(tsLog);
  memLog->SetAlign(ui::TAlign::alClient);
  memLog->SetReadOnly(true);

  for (const auto& [name, type, size] : std::initializer_list<std::tuple<const char*, db::TFieldType, int>>{
           {"ITEMCODE", db::TFieldType::ftString, 30},
           {"DESCRIPT", db::TFieldType::ftString, 100},
           {"UOM", db::TFieldType::ftString, 8},
           {"COST", db::TFieldType::ftFloat, 0},
           {"LASTCOST", db::TFieldType::ftFloat, 0},
           {"AVGCOST", db::TFieldType::ftFloat, 0},
           {"NEWCOST", db::TFieldType::ftFloat, 0},
           {"REFERENCE", db::TFieldType::ftString, 50},
           {"QTYONHAND", db::TFieldType::ftFloat, 0},
           {"LASTPORECEIPT", db::TFieldType::ftDateTime, 0}})
    dSetItemWork.FieldDefs.Add(name, type, size);
  dSetItemWork.CreateDataSet();
  dSetItemWork.FieldByName("NEWCOST").OnValidate = [this](db::TField& f) { dSetItemWorkNEWCOSTValidate(f); };
  // UpdateButtons scans the whole table, so it is skipped while loading_ is set. The scan starts
  // after the post, when the row is no longer being edited, so AnyNewCost does not post again and
  // set this off endlessly.
  dSetItemWork.AfterPost = [this](db::TDataSet&) {
    if (!loading_) UpdateButtons();
  };
  // Switches the buttons on as soon as the value changes, before the row is posted. Otherwise the
  // person would have to leave the row first; btnUpdateClick posts the pending row itself.
  dSetItemWork.FieldByName("NEWCOST").OnChange = [this](db::TField&) {
    if (!loading_) {
      btnUpdate->SetEnabled(true);
      btnClear->SetEnabled(true);
    }
  };
  dsItemWork.SetDataSet(&dSetItemWork);
  for (const auto& [field, caption] : std::initializer_list<std::pair<const char*, const char*>>{
           {"ITEMCODE", "Item ID"},
           {"DESCRIPT", "Description"},
           {"UOM", "UM"},
           {"LASTPORECEIPT", "Last Receipt"},
           {"COST", "Est. Cost"},
           {"LASTCOST", "Last Cost"},
           {"AVGCOST", "Inv Cost"},
           {"NEWCOST", "New Cost"},
           {"REFERENCE", "Reference"}})
    grdNewCosts->CreateColumn(field, caption)->ReadOnly = std::string(field) != "NEWCOST" && std::string(field) != "REFERENCE";
  // Bound after its columns exist, or the grid makes a column of its own for every field.
  grdNewCosts->SetDataSource(&dsItemWork);
  // An empty or zero New Cost means no change and shows nothing.
  grdNewCosts->ColumnByFieldName("NEWCOST")->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (info.Value.IsNull() || info.Value.AsFloat() == 0) info.Text.clear();
  };
  grdNewCosts->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) { GridKeyDown(key); };
  grdNewCosts->OnKeyPress = [this](ui::TComponent*, char32_t& key) { GridKeyPress(key); };

  btnRetrieve->OnClick = [this](ui::TComponent*) { btnRetrieveClick(); };
  btnCriteria->OnClick = [this](ui::TComponent*) { btnCriteriaClick(); };
  btnApplyRefs->OnClick = [this](ui::TComponent*) { btnApplyRefsClick(); };
  btnClearRefs->OnClick = [this](ui::TComponent*) { btnClearRefsClick(); };
  btnMassReplace->OnClick = [this](ui::TComponent*) { btnMassReplaceClick(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnClear->OnClick = [this](ui::TComponent*) { btnClearClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  chxIAllCateg->OnClick = [this](ui::TComponent*) { chxIAllCategClick(); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  // Leaves canClose as it came when nothing would be lost, or after a failed update, whose log
  // message already asks the person to leave the screen. AnyNewCost posts a pending edit first, so
  // a cost still being entered counts as well.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    if (updateFailed_ || !AnyNewCost()) return;
    canClose = ui::MessageDlg("Do you want to abandon the new costs you have entered?", ui::TMsgDlgType::mtConfirmation,
                              ui::mbYes | ui::mbCancel) == ui::mrYes;
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction&) { dSetItemWork.EmptyTable(); };
}

// The table and data source are members and are destroyed before the base class, so the grid lets
// go of them first.
TfrmChangeInvCostFrm::~TfrmChangeInvCostFrm() { grdNewCosts->SetDataSource(nullptr); }

void TfrmChangeInvCostFrm::SetPresetFilter(const std::string& itemFilter) { PresetItemFilter() = itemFilter; }

// Puts the form back to its starting state, with no list, all categories ticked and an empty log.
// It has to run before Show, because FormShow may fill in the item filter and build the list at
// once, and this would wipe both.
void TfrmChangeInvCostFrm::InitForm() {
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  for (const char* name : {"COST", "LASTCOST", "AVGCOST", "NEWCOST"})
    decimals.SetUnitCostDisplayFormat(&dSetItemWork.FieldByName(name));
  decimals.SetInvQtyDisplayFormat(&dSetItemWork.FieldByName("QTYONHAND"));
  // The history rows written by ChangeCost carry this type, so it has to exist before the first
  // post.
  EnsureItemType("COSTCHG", "Cost Change");
  // The server's time is taken once per opening, and each history row posted until the form is
  // prepared again carries it.
  postingDate_ = core::GetServerTimestamp();
  lblTransDt->SetCaption("Posting Date: " + PostingDateText(postingDate_));
  LoadCategories();
  edtItemId->SetText("");
  edtItemDescr->SetText("");
  chxIAllCateg->SetChecked(true);
  // Called directly, so the category list is ticked to match the box whether or not SetChecked
  // raises a click.
  chxIAllCategClick();
  ShowFilter(true);
  memLog->SetLines({});
  UpdateLogPage();
  updateFailed_ = false;
  lblErr->SetVisible(false);
  loading_ = true;
  dSetItemWork.EmptyTable();
  loading_ = false;
  tsItems->SetTabVisible(false);
  lblMessage->SetCaption("Enter Selection Filters, then click Create List button");
  lblMessage->SetVisible(true);
  criteria_.clear();
  lblCriteriaDescr->SetCaption("");
  txtRows->SetCaption("");
  edtReference->SetText(DefaultReference);
  EnableEditing(true);
  btnUpdate->SetEnabled(false);
  btnClear->SetEnabled(false);
}

void TfrmChangeInvCostFrm::LoadCategories() {
  lbxICategSrc->Items().Clear();
  db::TQuery q;
  q.SQL.SetText("SELECT CATEGORY FROM ICATEG ORDER BY CATEGORY");
  for (q.Open(); !q.Eof(); q.Next()) lbxICategSrc->Items().Add(q.Fields(0).AsString());
  q.Close();
}

// Ticks or unticks the whole list. Changing a single category does not come back to this box, so
// BuildListSql goes by the categories' own ticks.
void TfrmChangeInvCostFrm::chxIAllCategClick() {
  lbxICategSrc->CheckAll(chxIAllCateg->Checked() ? ui::TCheckBoxState::cbChecked : ui::TCheckBoxState::cbUnchecked);
}

void TfrmChangeInvCostFrm::ShowFilter(bool show) {
  pnlFilter->SetVisible(show);
  btnCriteria->SetCaption(show ? "Hide Filter Panel" : "Show Filter Panel");
}

void TfrmChangeInvCostFrm::btnCriteriaClick() { ShowFilter(!pnlFilter->Visible()); }

std::string TfrmChangeInvCostFrm::GetBaseSQL() {
  return "SELECT ITEMCODE, DESCRIPT, UOM, AVGCOST, 0 NEWCOST, CATEGORY, LASTCOST, COST, QTYONHAND, "
         "cast('12-31-1899' AS TIMESTAMP) LASTPORECEIPT FROM ITEM";
}

// Supplies the word WHERE as well, which is why BuildListSql can add each further condition with
// AND. Zero is judged at the inventory quantity decimals.
std::string TfrmChangeInvCostFrm::GetStockFilterSQL() {
  return "WHERE ((select COMPARE_RESULT from COMPARE_DOUBLES(ITEM.QTYONHAND,0," +
         std::to_string(core::GetDecimalSettings().GetInvQtyDecimals()) + ")) = 1) ";
}

// Builds the list query and, alongside it, the readable criteria_ that btnRetrieveClick shows.
// Item and description match from the start of the text, ignoring case: an item entry of ab gives
// LIKE 'AB%' and the description Item: 'ab'. Parts of the description are joined by a bar, and
// with no filter it reads List All Items.
std::string TfrmChangeInvCostFrm::BuildListSql() {
  std::vector<std::string> conditions{"ITEMSTATUS = " + core::SqlStr("Active")};
  std::vector<std::string> described;
  const std::string item = base::Trim(edtItemId->Text()), descr = base::Trim(edtItemDescr->Text());
  if (!item.empty()) {
    conditions.push_back("UPPER(ITEMCODE) LIKE " + core::SqlStr(base::UpperCase(item) + "%"));
    described.push_back("Item: " + core::SqlStr(item));
  }
  if (!descr.empty()) {
    conditions.push_back("UPPER(DESCRIPT) LIKE " + core::SqlStr(base::UpperCase(descr) + "%"));
    described.push_back("Desc: " + core::SqlStr(descr));
  }
  std::vector<std::string> ticked;
  bool all = true;
  for (int i = 0; i < lbxICategSrc->Items().Count(); ++i) {
    if (lbxICategSrc->Checked(i))
      ticked.push_back(lbxICategSrc->Items()[i]);
    else
      all = false;
  }
  // With everything ticked no category condition is added, so items whose category is empty or
  // absent from ICATEG are listed too. The same holds when there are no categories at all.
  if (!all) {
    std::string list, shown;
    for (const std::string& c : ticked) {
      list += (list.empty() ? "" : ", ") + core::SqlStr(c);
      shown += (shown.empty() ? "" : ", ") + c;
    }
    // No category ticked lists nothing, as an empty IN list would.
    conditions.push_back(list.empty() ? std::string("1 = 0") : "CATEGORY IN (" + list + ")");
    described.push_back("Cat: " + shown);
  }
  criteria_.clear();
  for (const std::string& d : described) criteria_ += (criteria_.empty() ? "" : " | ") + d;
  if (criteria_.empty()) criteria_ = "List All Items";
  std::string sql = GetBaseSQL() + " " + GetStockFilterSQL();
  for (const std::string& c : conditions) sql += " AND " + c;
  const std::string order = GetOrderSQL();
  if (!order.empty()) sql += " " + order;
  return sql;
}

// Tells whether some row has a new cost other than null or 0, stopping at the first. It posts a
// row being edited, so that the cost just typed is seen, and returns to the row the person was on.
bool TfrmChangeInvCostFrm::AnyNewCost() {
  if (!dSetItemWork.Active()) return false;
  if (dSetItemWork.IsEditing()) dSetItemWork.Post();
  bool any = false;
  const auto mark = dSetItemWork.GetBookmark();
  dSetItemWork.DisableControls();
  for (dSetItemWork.First(); !dSetItemWork.Eof() && !any; dSetItemWork.Next())
    any = !dSetItemWork.FieldByName("NEWCOST").IsNull() && dSetItemWork.FieldByName("NEWCOST").AsFloat() != 0;
  // The bookmark is tested first because it may not point to a row, for instance in an empty
  // table.
  if (dSetItemWork.BookmarkValid(mark)) dSetItemWork.GotoBookmark(mark);
  dSetItemWork.EnableControls();
  return any;
}

// Replaces all rows of the work table with those of the source. NEWCOST and REFERENCE are not
// copied and start out null, so a fresh list has nothing to update.
void TfrmChangeInvCostFrm::FillWorkTable(db::TDataSet& source) {
  loading_ = true;
  dSetItemWork.DisableControls();
  dSetItemWork.EmptyTable();
  for (source.First(); !source.Eof(); source.Next()) {
    dSetItemWork.Append();
    for (const char* name : {"ITEMCODE", "DESCRIPT", "UOM", "COST", "LASTCOST", "AVGCOST", "QTYONHAND"})
      dSetItemWork.FieldByName(name).SetValue(source.FieldByName(name).Value());
    // The list query gives every item the same stand-in receipt date, on the last day of 1899: no receipt is known,
    // so the column stays empty rather than show that day.
    const db::TField& receipt = source.FieldByName("LASTPORECEIPT");
    // Dates are day numbers in which 31 December 1899 is 1, so the test lets through dates from 1
    // January 1900, number 2, on.
    if (!receipt.IsNull() && receipt.AsDateTime().value >= 2)
      dSetItemWork.FieldByName("LASTPORECEIPT").SetAsDateTime(receipt.AsDateTime());
    dSetItemWork.Post();
  }
  dSetItemWork.First();
  dSetItemWork.EnableControls();
  loading_ = false;
}

// Returns false only when the person chooses to keep the costs already entered; an empty result
// still returns true. The question comes before the query because filling the table discards those
// costs.
bool TfrmChangeInvCostFrm::btnRetrieveClick() {
  if (AnyNewCost() && ui::MessageDlg("Do you want to abandon the New Costs you entered?",
                                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return false;
  db::TQuery q;
  q.SQL.SetText(BuildListSql());
  q.Open();
  FillWorkTable(q);
  q.Close();
  lblCriteriaDescr->SetCaption(criteria_);
  const int rows = dSetItemWork.RecordCount();
  txtRows->SetCaption("Rows: " + std::to_string(rows));
  if (rows == 0) {
    tsItems->SetTabVisible(false);
    lblMessage->SetCaption("No rows were found for the current criteria");
    lblMessage->SetVisible(true);
  } else {
    lblMessage->SetVisible(false);
    tsItems->SetTabVisible(true);
    pgcMain->SetActivePage(tsItems);
    ShowFirstItem();
  }
  UpdateButtons();
  return true;
}

void TfrmChangeInvCostFrm::ShowFirstItem() {
  dSetItemWork.First();
  // Puts the cursor where the next entry is expected. The focus is moved only if the grid can take
  // it.
  grdNewCosts->SetFocusedColumn(grdNewCosts->ColumnByFieldName("NEWCOST"));
  if (grdNewCosts->CanFocus()) grdNewCosts->SetFocus();
}

// Refuses a value by raising, so it never reaches the row. Negative costs, the present average
// cost and items without positive stock are turned down. An average of 5.00 refuses 5.00 as a new
// cost, since posting it would change nothing.
void TfrmChangeInvCostFrm::dSetItemWorkNEWCOSTValidate(db::TField& field) {
  // Clearing the cell must pass whatever the item's stock or average, since it is how an entry is
  // withdrawn.
  if (field.IsNull()) return;
  const core::TDecimalSettingsObj& decimals = CostDecimals();
  const double value = field.AsFloat();
  if (decimals.CompareUnitCosts(value, 0) < 0)
    throw core::EVyxError("Sorry, you cannot enter a negative new cost. Use Esc to clear.");
  const double avg = dSetItemWork.FieldByName("AVGCOST").AsFloat();
  if (decimals.CompareUnitCosts(value, avg) == 0)
    throw core::EVyxError("Sorry, the Inv Cost is already " + decimals.FormatUnitCost(avg) + ". " + "Use Esc to clear.");
  if (!loading_ && decimals.CompareInvQuantities(dSetItemWork.FieldByName("QTYONHAND").AsFloat(), 0) <= 0)
    throw core::EVyxError(
        "Sorry, you cannot change the cost of an item with a negative or zero stock quantity. Use Esc to clear.");
}

// Delete and Backspace empty the whole cell, in the two editable columns only. The key is set to 0
// so that the grid does not act on it as well, and the row is posted at once, which brings the
// buttons up to date.
void TfrmChangeInvCostFrm::GridKeyDown(int& key) {
  if (key != ui::vk::Delete && key != ui::vk::Back) return;
  ui::TGridColumn* column = grdNewCosts->FocusedColumn();
  if (!column || dSetItemWork.IsEmpty()) return;
  const std::string field = base::UpperCase(column->FieldName());
  if (field != "NEWCOST" && field != "REFERENCE") return;
  key = 0;
  grdNewCosts->HideEditor();
  if (!dSetItemWork.IsEditing()) dSetItemWork.Edit();
  dSetItemWork.FieldByName(field).Clear();
  // A reference describes the cost change, so it goes when the cost goes. Clearing the reference
  // alone leaves the cost.
  if (field == "NEWCOST") dSetItemWork.FieldByName("REFERENCE").Clear();
  dSetItemWork.Post();
}

void TfrmChangeInvCostFrm::GridKeyPress(char32_t& key) {
  // No exponent in a cost.
  if (key == U'e' || key == U'E') key = U'a';
}

void TfrmChangeInvCostFrm::btnClearClick() {
  // Each row is posted in turn, and loading_ keeps each post from scanning the table again;
  // UpdateButtons runs once at the end instead.
  loading_ = true;
  dSetItemWork.DisableControls();
  for (dSetItemWork.First(); !dSetItemWork.Eof(); dSetItemWork.Next()) {
    dSetItemWork.Edit();
    dSetItemWork.FieldByName("NEWCOST").Clear();
    dSetItemWork.FieldByName("REFERENCE").Clear();
    dSetItemWork.Post();
  }
  dSetItemWork.First();
  dSetItemWork.EnableControls();
  loading_ = false;
  UpdateButtons();
}

// Writes the reference only to rows with a new cost, replacing any reference they had. The pending
// edit is posted first, so a cost just typed is included.
void TfrmChangeInvCostFrm::btnApplyRefsClick() {
  if (dSetItemWork.IsEditing()) dSetItemWork.Post();
  const std::string reference = edtReference->Text();
  dSetItemWork.DisableControls();
  const auto mark = dSetItemWork.GetBookmark();
  for (dSetItemWork.First(); !dSetItemWork.Eof(); dSetItemWork.Next()) {
    const db::TField& cost = dSetItemWork.FieldByName("NEWCOST");
    if (cost.IsNull() || cost.AsFloat() == 0) continue;
    dSetItemWork.Edit();
    dSetItemWork.FieldByName("REFERENCE").SetAsString(reference);
    dSetItemWork.Post();
  }
  if (dSetItemWork.BookmarkValid(mark)) dSetItemWork.GotoBookmark(mark);
  dSetItemWork.EnableControls();
}

// Clears the reference on all rows, with or without a new cost; PostItem then falls back on the
// default for those it posts.
void TfrmChangeInvCostFrm::btnClearRefsClick() {
  if (dSetItemWork.IsEditing()) dSetItemWork.Post();
  dSetItemWork.DisableControls();
  const auto mark = dSetItemWork.GetBookmark();
  for (dSetItemWork.First(); !dSetItemWork.Eof(); dSetItemWork.Next()) {
    dSetItemWork.Edit();
    dSetItemWork.FieldByName("REFERENCE").Clear();
    dSetItemWork.Post();
  }
  if (dSetItemWork.BookmarkValid(mark)) dSetItemWork.GotoBookmark(mark);
  dSetItemWork.EnableControls();
}

// Applies the rules of the New Cost check without raising, and also turns down 0. With stock 12
// and average 4.50, a candidate of 5.10 passes and 4.50 does not; with stock 0 neither does.
bool TfrmChangeInvCostFrm::CanReplaceCost(double qtyOnHand, double avgCost, double candidate) {
  const core::TDecimalSettingsObj& decimals = CostDecimals();
  return decimals.CompareUnitCosts(candidate, 0) > 0 && decimals.CompareUnitCosts(candidate, avgCost) != 0 &&
         decimals.CompareInvQuantities(qtyOnHand, 0) > 0;
}

// Choice 0 takes the last cost and any other value the estimated cost. Candidates are tested
// before they are set, because the field's own check would raise and stop the run halfway.
void TfrmChangeInvCostFrm::MassReplace(int choice) {
  if (dSetItemWork.IsEditing()) dSetItemWork.Post();
  const char* source = choice == 0 ? "LASTCOST" : "COST";
  dSetItemWork.DisableControls();
  const auto mark = dSetItemWork.GetBookmark();
  for (dSetItemWork.First(); !dSetItemWork.Eof(); dSetItemWork.Next()) {
    const double candidate = dSetItemWork.FieldByName(source).AsFloat();
    const bool replace = CanReplaceCost(dSetItemWork.FieldByName("QTYONHAND").AsFloat(),
                                        dSetItemWork.FieldByName("AVGCOST").AsFloat(), candidate);
    db::TField& cost = dSetItemWork.FieldByName("NEWCOST");
    // A row whose candidate cannot be used loses the cost it had, so afterwards each new cost in
    // the list comes from the chosen source. References are left as they are.
    if (replace) {
      dSetItemWork.Edit();
      cost.SetAsFloat(candidate);
      dSetItemWork.Post();
    } else if (!cost.IsNull() && cost.AsFloat() != 0) {
      dSetItemWork.Edit();
      cost.Clear();
      dSetItemWork.Post();
    }
  }
  if (dSetItemWork.BookmarkValid(mark)) dSetItemWork.GotoBookmark(mark);
  dSetItemWork.EnableControls();
  UpdateButtons();
}

// The dialog is shown again for as long as it returns -2. Results other than 0 and 1 leave the
// rows alone.
void TfrmChangeInvCostFrm::btnMassReplaceClick() {
  int choice = -2;
  while (choice == -2) choice = coreui::ShowRadioListDialog("Mass Replace", "Replace Inv Cost with:", {"Last Cost", "Est Cost"}, 0);
  if (choice == 0 || choice == 1) MassReplace(choice);
}

void TfrmChangeInvCostFrm::UpdateButtons() {
  const bool any = AnyNewCost();
  btnUpdate->SetEnabled(any);
  btnClear->SetEnabled(any);
}

// Locks whatever could change the rows or rebuild the list while an update runs. Update and Clear
// are not in the list; UpdateButtons sets those by whether a new cost exists.
void TfrmChangeInvCostFrm::EnableEditing(bool on) {
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{pnlFilter, btnCriteria, btnApplyRefs, btnClearRefs,
                                                              btnMassReplace, edtReference})
    c->SetEnabled(on);
  grdNewCosts->ReadOnly = !on;
}

void TfrmChangeInvCostFrm::AddLog(const std::string& line) {
  memLog->AddLine(line);
  UpdateLogPage();
}

// The log page shows only when it has lines. They build up over several updates until InitForm
// empties the log.
void TfrmChangeInvCostFrm::UpdateLogPage() { tsLog->SetTabVisible(!memLog->Lines().empty()); }

// Posts all new costs or none. Returns false when there is nothing to post or the person declines,
// true after the commit, and raises the error again after a rollback.
bool TfrmChangeInvCostFrm::btnUpdateClick() {
  if (dSetItemWork.IsEditing()) dSetItemWork.Post();
  if (!AnyNewCost()) {
    ui::MessageDlg("Sorry - you must first define a New Cost for at least one item.", ui::TMsgDlgType::mtInformation,
                   ui::mbOK);
    return false;
  }
  if (ui::MessageDlg("Update the costs of all items selected?", ui::TMsgDlgType::mtConfirmation,
                     ui::mbYes | ui::mbCancel) != ui::mrYes)
    return false;
  // Remembered before the loop moves through the table, so the rebuilt list can return to the same
  // item.
  const std::string current = dSetItemWork.FieldByName("ITEMCODE").AsString();
  EnableEditing(false);
  db::TDatabase& database = *trans_->Database();
  bool started = false;
  try {
    // The update needs a transaction of its own: joining a pending one would make its commit or
    // rollback decide over other work too. Raised here, started is still false, and the handler
    // leaves that transaction alone.
    if (database.InTransaction()) throw core::EVyxError("There is a currently pending transaction.");
    database.StartTransaction();
    started = true;
    AddLog("Begin changing item costs.");
    core::LoadDecimalSettings();
    dSetItemWork.DisableControls();
    for (dSetItemWork.First(); !dSetItemWork.Eof(); dSetItemWork.Next()) {
      const db::TField& cost = dSetItemWork.FieldByName("NEWCOST");
      if (!cost.IsNull() && cost.AsFloat() != 0) PostItem();
    }
    dSetItemWork.EnableControls();
    database.Commit();
  } catch (const std::exception& e) {
    dSetItemWork.EnableControls();
    updateFailed_ = true;
    // Lines logged for items posted before the failure stay in the log although their changes are
    // rolled back. The closing message below tells the person that nothing was kept.
    lblErr->SetVisible(true);
    AddLog(std::string("An error occured to halt the process: ") + e.what());
    // A transaction that was pending before belongs to someone else.
    if (started && database.InTransaction()) database.Rollback();
    AddLog(
        "Problems were encountered while posting the last update.  Because of this, NO PART of the update will be "
        "posted.  Please exit this screen, and try again.");
    pgcMain->SetActivePage(tsLog);
    EnableEditing(true);
    throw;
  }
  AddLog("All item costs were successfully changed.");
  EnableEditing(true);
  loading_ = true;  // the list is built again without asking about the costs just posted
  dSetItemWork.EmptyTable();
  loading_ = false;
  btnRetrieveClick();
  // The item may have dropped out of the rebuilt list, so the result of the search is not relied
  // on.
  if (!current.empty()) dSetItemWork.Locate("ITEMCODE", current);
  pgcMain->SetActivePage(tsLog);  // the rebuilt list turns to the items; the person reads the log first
  return true;
}

// Revalues one item by posting its stock out and in again. With 6 and 4 in two locations, average
// 5.00 and new cost 8.00, it posts -6 and -4 at 5.00, then 6 and 4 at 8.00. The quantities end as
// they began, and the average becomes 8.00. It must run inside the transaction begun by
// btnUpdateClick, since a stop between the two halves would leave stock missing.
void TfrmChangeInvCostFrm::PostItem() {
  const core::TDecimalSettingsObj& decimals = CostDecimals();
  const int costDecimals = decimals.GetUnitCostDecimals();
  const std::string item = dSetItemWork.FieldByName("ITEMCODE").AsString();
  const double oldAvg = decimals.RoundUnitCost(dSetItemWork.FieldByName("AVGCOST").AsFloat());
  const double newCost = decimals.RoundUnitCost(dSetItemWork.FieldByName("NEWCOST").AsFloat());
  const std::string rowRef = base::Trim(dSetItemWork.FieldByName("REFERENCE").AsString());
  // The row's own reference comes first, then the default typed on the form, then the built-in
  // one, so blanks alone never reach the history.
  const std::string reference = !rowRef.empty()                           ? rowRef
                                : !base::Trim(edtReference->Text()).empty() ? edtReference->Text()
                                                                             : DefaultReference;
  // The item's row is locked before its stock is read, so no other post of the item slips in between.
  trans_->GetLockedItemAvgCost(item);
  std::vector<TLocStock> stock;
  {
    db::TQuery q;
    // Reads through the database that holds the transaction, so the query runs under the lock just
    // taken. An item without ITEMH rows yields no locations, and nothing is posted for it.
    q.SetDatabase(trans_->Database());
    q.SQL.SetText(
        "SELECT I.ITEMCODE, H.ITEMLOC, I.AVGCOST, SUM(H.QTY) LOCQTY FROM ITEM I JOIN ITEMH H ON H.ITEMCODE = "
        "I.ITEMCODE WHERE I.ITEMCODE = " +
        core::SqlStr(item) + " GROUP BY I.ITEMCODE, H.ITEMLOC, I.AVGCOST");
    for (q.Open(); !q.Eof(); q.Next())
      stock.push_back({q.FieldByName("ITEMLOC").AsString(), q.FieldByName("AVGCOST").AsFloat(),
                       q.FieldByName("LOCQTY").AsFloat()});
    q.Close();
  }
  // Compares the average read under the lock with the one listed on screen. If another post
  // changed it since, the new cost was chosen on an outdated figure, and raising here undoes the
  // whole update.
  auto checkUnchanged = [&](const TLocStock& s) {
    if (core::CompareAtDecimals(decimals.RoundUnitCost(s.AvgCost), oldAvg, costDecimals) != 0)
      throw core::EVyxError("The Avg Cost of Item \"" + item + "\" has changed");
  };
  // All locations are emptied before any is filled. Once the history quantity is 0, the first
  // positive entry sets the average to the new cost outright; filling one location while others
  // still held stock at the old cost would blend the two.
  for (const TLocStock& s : stock) {
    checkUnchanged(s);
    ChangeCost(item, s.Location, reference, -decimals.RoundInvQuantity(s.Qty), decimals.RoundUnitCost(s.AvgCost));
  }
  for (const TLocStock& s : stock) {
    checkUnchanged(s);
    ChangeCost(item, s.Location, reference, decimals.RoundInvQuantity(s.Qty), newCost);
  }
}

// Posts one movement: works out the item's new quantity and average, updates ITEM and adds the
// ITEMH row. The quantity is signed, negative for stock going out, and the average covers the item
// over all locations.
void TfrmChangeInvCostFrm::ChangeCost(const std::string& item, const std::string& location,
                                      const std::string& reference, double qty, double cost) {
  const core::TDecimalSettingsObj& decimals = CostDecimals();
  const int qtyDecimals = decimals.GetInvQtyDecimals(), costDecimals = decimals.GetUnitCostDecimals();
  db::TDatabase& database = *trans_->Database();
  const double historyId = core::GetNextUniqueRefNo(database.DatabaseName);
  const double recordId = core::GetNextUniqueRefNo(database.DatabaseName);
  const double q = decimals.RoundInvQuantity(qty), c = decimals.RoundUnitCost(cost);
  const double a = decimals.RoundUnitCost(trans_->GetLockedItemAvgCost(item));
  // Read before the new row is inserted, so it does not include this movement. In the example of 6
  // and 4 it is 10, then 4, 0 and 6 over the four calls.
  const double h = decimals.RoundInvQuantity(trans_->GetItemHistQty(item));
  const double onHand = h + q;
  double avg = a;
  bool negative = false;
  // Stock coming in on top of positive stock is weighted: 10 at 2.00 plus 5 at 3.50 gives 37.50 /
  // 15 = 2.50. Coming in on zero or negative stock and leaving a positive total, it sets the
  // average to its own cost. In all other cases, stock going out among them, the average stays,
  // which also keeps the division away from a zero total.
  if (decimals.CompareInvQuantities(q, 0) > 0 && decimals.CompareInvQuantities(h, 0) > 0)
    avg = (h * a + q * c) / (h + q);
  else if (decimals.CompareInvQuantities(q, 0) > 0 && decimals.CompareInvQuantities(onHand, 0) > 0)
    avg = c;
  // A negative average is not stored: the former one is kept, and the person is warned after both
  // writes.
  if (decimals.CompareUnitCosts(avg, 0) < 0) {
    avg = a;
    negative = true;
  }
  avg = decimals.RoundUnitCost(avg);
  // ITEM and the history row get the same rounded average and the same quantity on hand, so the
  // latest ITEMH row agrees with the item.
  database.ExecuteImmediate("UPDATE ITEM SET AVGCOST = " + core::FormatFloatDecimals(avg, costDecimals) + "," +
                            " QTYONHAND = " + core::FormatFloatDecimals(onHand, qtyDecimals) +
                            " WHERE ITEMCODE = " + core::SqlStr(item));
  database.ExecuteImmediate(
      "INSERT INTO ITEMH ( ITEMCODE, DAT_, TYPES, REFERENCE, QTY, COST, ITEMLOC, ITEMHUNO, UNIQFORREC, QTYONHAND, "
      "AVGCOST ) VALUES (" +
      core::SqlStr(item) + ", " + core::SqlDateTime(postingDate_) + ", " + core::SqlStr("COSTCHG") + ", " +
      core::SqlStr(reference) + ", " + core::FormatFloatDecimals(q, qtyDecimals) + ", " +
      core::FormatFloatDecimals(c, costDecimals) + ", " + core::SqlStr(location) + ", " + core::SqlFloat(historyId) +
      ", " + core::SqlFloat(recordId) + ", " + core::FormatFloatDecimals(onHand, qtyDecimals) + ", " +
      core::FormatFloatDecimals(avg, costDecimals) + ")");
  AddLog("Item ID: " + item + " " + (location.empty() ? std::string("with no location") : "for location " + location) +
         " was changed to qty " + core::FormatFloatDecimals(q, qtyDecimals) + ", cost " +
         core::FormatFloatDecimals(c, costDecimals) + " on " + PostingDateText(postingDate_));
  if (negative) TItemTransObj::ShowNegativeAvgCostWarning(item, a);
}

// With a preset filter the list is built as soon as the form appears. Without one the form waits
// for the person to enter filters.
void TfrmChangeInvCostFrm::FormShow() {
  const std::string filter = PresetItemFilter();
  if (filter.empty()) return;
  edtItemId->SetText(filter);
  btnRetrieveClick();
}

// Sets the filter first because Show leads to FormShow, which reads it. One form is reused, and it
// is reset only while hidden, so calling this with the form already on screen keeps the costs
// entered there.
void ShowChangeInvCost(const std::string& itemFilter) {
  TfrmChangeInvCostFrm::SetPresetFilter(itemFilter);
  TfrmChangeInvCostFrm* form = coreui::TVyxForm::FindInstance<TfrmChangeInvCostFrm>();
  if (!form) form = coreui::TVyxForm::CreateSingleInstance<TfrmChangeInvCostFrm>();
  if (!form->Visible()) form->InitForm();
  form->Show();
}

}  // namespace inventory
