// The pages of the Stock Items screen that show and maintain the selected item, and the rules that run
// when its fields change or it is saved.
#include <cmath>

#include "areas/items/stockitems/item_docs.h"
#include "areas/items/master/item_utils.h"
#include "areas/items/stockitems/stock_mang.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/bom/bom_utils.h"
#include "core/ui/bom/where_used_hook.h"
#include "core/ui/dialogs/input_box.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace items {

namespace {

// Places a caption at left and the bound edit 104 pixels further right, so columns line up for a
// given left. The caption is handed back through label when the caller needs to reach it later.
ui::TDBEdit* MakeDbEdit(TfrmStockManager* form, ui::TWinControl* parent, db::TDataSource* source,
                        const std::string& name, const std::string& caption, const std::string& field, int left,
                        int top, int width, bool readOnly, ui::TLabel** label = nullptr) {
  ui::TLabel* l = coreui::MakeLabel(form, parent, "lbl" + name, caption, left, top + 3, 100);
  if (label) *label = l;
  auto* edit = ui::Create<ui::TDBEdit>(form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left + 104, top, width, 22);
  edit->SetDataSource(source);
  edit->SetDataField(field);
  edit->SetReadOnly(readOnly);
  return edit;
}

// The box is created disabled: it shows the field's value, and changing it is left to other means
// such as the MRP settings window.
ui::TDBCheckBox* MakeDbCheck(TfrmStockManager* form, ui::TWinControl* parent, db::TDataSource* source,
                             const std::string& name, const std::string& caption, const std::string& field, int left,
                             int top) {
  auto* box = ui::Create<ui::TDBCheckBox>(form);
  box->SetName(name);
  box->SetParent(parent);
  box->SetCaption(caption);
  box->SetBounds(left, top, 90, 20);
  box->SetDataSource(source);
  box->SetDataField(field);
  box->SetEnabled(false);
  return box;
}

ui::TEdit* MakeReadOnlyEdit(TfrmStockManager* form, ui::TWinControl* parent, const std::string& name, int left, int top,
                            int width) {
  auto* edit = ui::Create<ui::TEdit>(form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left, top, width, 22);
  edit->SetReadOnly(true);
  return edit;
}

// The main window's table editors of the lookup lists.
void RunMainMenuItem(const std::string& name) {
  if (shell::TfrmAppMain* main = shell::AppMain())
    if (ui::TMenuItem* item = main->MenuItem(name)) item->Click();
}

// The members are bare pointers and the drop-down handler keeps a copy of the struct for as long
// as the edit lives, so they must point to string literals or other text that lasts that long.
struct TLookupSource {
  const char *table, *columns, *key;
};

// A lookup edit whose list is read from its table each time it drops down; with a menu item, a double
// click opens that table's editor.
ui::TDBLookupComboBox* MakeLookupEdit(TfrmStockManager* form, ui::TWinControl* parent, db::TDataSource* source,
                                      const std::string& name, const std::string& caption, const std::string& field,
                                      int left, int top, TLookupSource list, const std::string& editorMenuItem) {
  coreui::MakeLabel(form, parent, "lbl" + name, caption, left, top + 3, 100);
  auto* edit = ui::Create<ui::TDBLookupComboBox>(form);
  edit->SetName(name);
  edit->SetParent(parent);
  edit->SetBounds(left + 104, top, 160, 22);
  edit->SetDataSource(source);
  edit->SetDataField(field);
  // The list is captured by value because the parameter is gone by the time the handler runs. The
  // key column is passed twice, so it fills both column arguments of the setup call.
  edit->OnDropDown = [edit, list](ui::TComponent*) {
    coreui::SetupLookupEditQuery(list.table, list.columns, list.key, list.key, edit);
  };
  if (!editorMenuItem.empty()) {
    edit->SetHint("Either select from the drop down list or 'Double Click' for editing of the list");
    edit->OnDblClick = [editorMenuItem](ui::TComponent*) { RunMainMenuItem(editorMenuItem); };
  }
  return edit;
}

// Trims the field, so a value made of blanks compares as empty in the required-field checks below.
std::string Text(db::TDataSet& q, const char* field) { return base::Trim(q.FieldByName(field).AsString()); }

}  // namespace

// Filters typing in the number edits; setting key to 0 discards the character. Digits, backspace
// and Enter pass, and a point passes if the text has none yet: after 12 a point is accepted, after
// 1.2 it is dropped. A minus sign is discarded, so negative numbers cannot be typed.
void TfrmStockManager::NumericKeyPress(const std::string& text, char32_t& key) {
  const bool digit = key >= U'0' && key <= U'9';
  if (digit || key == U'\b' || key == U'\r') return;
  if (key == U'.' && text.find('.') == std::string::npos) return;
  key = 0;
}

// Creates the item query with its event handlers, then the controls bound to it, then the MRP
// pages and the Links menu. The query and data source come first because the edits are given the
// data source as they are made. The query stays closed until LoadCurrentItem opens it.
void TfrmStockManager::BuildDetailPage() {
  qryItem = std::make_unique<db::TQuery>("qryItem");
  qryItem->RequestLive = true;
  qryItem->UpdateTable = "ITEM";
  // This calculated column turns the numeric order policy into its name. It has no counterpart in
  // ITEM and is filled by OnCalcFields below.
  qryItem->AddCalcField("ITEM_ORDERPOLICY_TXT", db::TFieldType::ftString, 15);
  dsItem = std::make_unique<db::TDataSource>();
  dsItem->SetDataSet(qryItem.get());
  qryItem->OnCalcFields = [](db::TDataSet& q) {
    q.FieldByName("ITEM_ORDERPOLICY_TXT")
        .SetAsString(TItemUtils::GetOrderPolicyName(q.FieldByName("ITEM_ORDERPOLICY").AsInteger()));
  };
  qryItem->AfterScroll = [this](db::TDataSet&) { qryItemAfterScroll(); };
  // Runs on each reload, since LoadCurrentItem closes and reopens the query. The scroll handler
  // goes first, so loadedCost_ holds the stored cost before the COST handler is attached and can
  // compare against it.
  qryItem->AfterOpen = [this](db::TDataSet&) {
    qryItemAfterScroll();
    auto& q = *qryItem;
    q.FieldByName("ITEMSTATUS").OnValidate = [this](db::TField& f) { qryItemITEMSTATUSValidate(f); };
    q.FieldByName("DESCRIPT").OnChange = [this](db::TField&) { qryItemDESCRIPTChange(); };
    q.FieldByName("COST").OnChange = [this](db::TField&) { qryItemCOSTChange(); };
    ApplyCostPriceFormats();
  };
  // Remembers which item is being edited and marks the list as due for a refresh; AfterCancel
  // withdraws that mark because nothing has changed.
  qryItem->AfterEdit = [this](db::TDataSet&) {
    loadedItem_ = Text(*qryItem, "ITEMCODE");
    listRefreshPending_ = true;
    UpdateControls();
  };
  qryItem->AfterCancel = [this](db::TDataSet&) {
    listRefreshPending_ = false;
    UpdateControls();
  };
  qryItem->BeforePost = [this](db::TDataSet&) { qryItemBeforePost(); };

  db::TDataSource* ds = dsItem.get();
  auto* top = coreui::MakePanel(this, tsDetail, "pnlDetailTop", ui::TAlign::alTop, 200);
  DBEditItemCode = MakeDbEdit(this, top, ds, "DBEditItemCode", "Item ID", "ITEMCODE", 8, 8, 160, true);
  DBEditItemCode->SetEnabled(false);
  DBEditDesc = MakeDbEdit(this, top, ds, "DBEditDesc", "Description", "DESCRIPT", 8, 34, 300, false);
  DBEditUOM = MakeDbEdit(this, top, ds, "DBEditUOM", "UM", "UOM", 8, 60, 80, false);
  DBLookupComboBox1 = MakeLookupEdit(this, top, ds, "DBLookupComboBox1", "Item Category", "CATEGORY", 8, 86,
                                     {"ICATEG", "CATEGORY,DESCRIPT", "CATEGORY"}, "EditItemCategory1");
  DBEditCreateDate = MakeDbEdit(this, top, ds, "DBEditCreateDate", "Creation Date", "CREATEDATE", 8, 112, 120, false);
  dxDBLookupEdit5 = MakeLookupEdit(this, top, ds, "dxDBLookupEdit5", "Status", "ITEMSTATUS", 8, 138,
                                   {"ITEMSTATUS", "ISTATUS,DESCRIPT", "ISTATUS"}, "");
  coreui::MakeLabel(this, top, "lblMorP", "Mfg/Purch", 430, 11, 100);
  dxDBPickEdit1 = ui::Create<ui::TDBComboBox>(this);
  dxDBPickEdit1->SetName("dxDBPickEdit1");
  dxDBPickEdit1->SetParent(top);
  dxDBPickEdit1->SetBounds(534, 8, 60, 22);
  dxDBPickEdit1->Items().Assign({"P", "M"});
  dxDBPickEdit1->SetDataSource(ds);
  dxDBPickEdit1->SetDataField("MORP");
  // Tied to the user's selection in the box, so loading a record does not set off the checks in
  // dxDBPickEdit1Change.
  dxDBPickEdit1->OnSelect = [this](ui::TComponent*) { dxDBPickEdit1Change(); };
  lblRevision = coreui::MakeLabel(this, top, "lblRevision", "Current Revision", 430, 37, 100);
  edtRevision = MakeReadOnlyEdit(this, top, "edtRevision", 534, 34, 120);
  lblBomType = coreui::MakeLabel(this, top, "lblBomType", "BOM Type", 430, 63, 100);
  edtBomType = MakeReadOnlyEdit(this, top, "edtBomType", 534, 60, 120);
  coreui::MakeLabel(this, top, "lblNote", "SO / PO Notes", 430, 89, 100);
  DBMemoNote = ui::Create<ui::TDBMemo>(this);
  DBMemoNote->SetName("DBMemoNote");
  DBMemoNote->SetParent(top);
  DBMemoNote->SetBounds(534, 86, 250, 74);
  DBMemoNote->SetDataSource(ds);
  DBMemoNote->SetDataField("NOTE");

  auto* costs = coreui::MakePanel(this, tsDetail, "pnlCosts", ui::TAlign::alRight, 330);
  DBEditcost = MakeDbEdit(this, costs, ds, "DBEditcost", "Estimated  Cost", "COST", 4, 8, 100, true);
  DBEditcost->OnExit = [this](ui::TComponent*) { DBEditcostExit(); };
  // Narrowed to make room for the detail button: the edit starts at 4 + 104 = 108 and now ends at
  // 184, just short of the button at 186. At the original 100 it would run to 208 and overlap.
  DBEditcost->SetWidth(76);
  auto* costDetail = coreui::MakeButton(this, costs, "DBEditcostButton", "...", "Est Cost Detail", 186, 8, 22, 22);
  costDetail->OnClick = [this](ui::TComponent*) { DBEditcostButtonClick(); };
  benEditStdCost = coreui::MakeButton(this, costs, "benEditStdCost", "Change Est Cost", "", 212, 7, 110, 24);
  benEditStdCost->OnClick = [this](ui::TComponent*) { benEditStdCostClick(); };
  DBEditAvgCost = MakeDbEdit(this, costs, ds, "DBEditAvgCost", "Inventory Cost", "AVGCOST", 4, 36, 100, true);
  DBEditLastCost = MakeDbEdit(this, costs, ds, "DBEditLastCost", "Last Cost", "LASTCOST", 4, 64, 100, true);
  DBEditLastCost->OnExit = [this](ui::TComponent*) { DBEditcostExit(); };
  btnEditLast = coreui::MakeButton(this, costs, "btnEditLast", "Change", "", 212, 63, 110, 24);
  btnEditLast->OnClick = [this](ui::TComponent*) { btnEditLastClick(); };
  DBEditPrice = MakeDbEdit(this, costs, ds, "DBEditPrice", "Base Price", "PRICE", 4, 92, 100, true);
  btnBasePrice = coreui::MakeButton(this, costs, "btnBasePrice", "Base Prices", "", 212, 91, 110, 24);
  btnBasePrice->OnClick = [this](ui::TComponent*) { btnBasePriceClick(); };
  auto* tax = ui::Create<ui::TGroupBox>(this);
  tax->SetName("gbTaxSource");
  tax->SetParent(costs);
  tax->SetCaption("Tax Code Source");
  tax->SetBounds(4, 124, 290, 110);
  rbDefaultTax = ui::Create<ui::TRadioButton>(this);
  rbDefaultTax->SetName("rbDefaultTax");
  rbDefaultTax->SetParent(tax);
  rbDefaultTax->SetCaption("Order Header");
  rbDefaultTax->SetBounds(8, 18, 110, 20);
  rbExceptionTax = ui::Create<ui::TRadioButton>(this);
  rbExceptionTax->SetName("rbExceptionTax");
  rbExceptionTax->SetParent(tax);
  rbExceptionTax->SetCaption("Exception");
  rbExceptionTax->SetBounds(8, 42, 90, 20);
  // One handler serves both buttons and reads which of them is checked.
  rbDefaultTax->OnClick = rbExceptionTax->OnClick = [this](ui::TComponent*) { rbDefaultTaxClick(); };
  DBEditTaxCode = ui::Create<ui::TDBEdit>(this);
  DBEditTaxCode->SetName("DBEditTaxCode");
  DBEditTaxCode->SetParent(tax);
  DBEditTaxCode->SetBounds(110, 40, 100, 22);
  DBEditTaxCode->SetDataSource(ds);
  DBEditTaxCode->SetDataField("TAXCODE");
  chkTaxGroup = ui::Create<ui::TCheckBox>(this);
  chkTaxGroup->SetName("chkTaxGroup");
  chkTaxGroup->SetParent(tax);
  chkTaxGroup->SetCaption("Tax Group");
  chkTaxGroup->SetBounds(8, 70, 90, 20);
  chkTaxGroup->OnClick = [this](ui::TComponent*) { chkTaxGroupClick(); };
  DBEditTaxGrp = ui::Create<ui::TDBEdit>(this);
  DBEditTaxGrp->SetName("DBEditTaxGrp");
  DBEditTaxGrp->SetParent(tax);
  DBEditTaxGrp->SetBounds(110, 68, 100, 22);
  DBEditTaxGrp->SetDataSource(ds);
  DBEditTaxGrp->SetDataField("TAXGRP");

  PageControlMRP = coreui::MakePageControl(this, tsDetail, "PageControlMRP");
  tsMRP = PageControlMRP->AddPage("MRP", "tsMRP");
  tsShipping = PageControlMRP->AddPage("Shipping", "tsShipping");
  tsMisc = PageControlMRP->AddPage("Misc", "tsMisc");
  tsAlternates = PageControlMRP->AddPage("Alternates (0)", "tsAlternates");
  tsCustomers = PageControlMRP->AddPage("Customers (0)", "tsCustomers");
  // Leaving a page saves what was edited on it: cross-reference rows on Alternates and Customers,
  // the item itself elsewhere. If the save fails, allow becomes false and the user stays on the
  // page with the entry still open.
  PageControlMRP->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (PageControlMRP->ActivePage() == tsAlternates || PageControlMRP->ActivePage() == tsCustomers)
      allow = PostXRefs();
    else
      allow = PostItem();
  };
  // OnChanging has already saved the old page, so the cross-reference query can now be opened for
  // the kind of link the new page shows.
  PageControlMRP->OnChange = [this](ui::TComponent*) {
    if (OnXRefPage()) OpenXRefs(XRefType());
    UpdateControls();
  };

  DBEditROL = MakeDbEdit(this, tsMRP, ds, "DBEditROL", "Reorder Point", "ROL", 8, 8, 80, true, &lblROL);
  DBEditROQ = MakeDbEdit(this, tsMRP, ds, "DBEditROQ", "Min Order", "ROQ", 8, 34, 80, true, &lblROQ);
  DBEditLead = MakeDbEdit(this, tsMRP, ds, "DBEditLead", "Lead Days", "LEADTIME", 8, 60, 80, true);
  DBEditOMulti = MakeDbEdit(this, tsMRP, ds, "DBEditOMulti", "Order Multiple", "OMULTI", 8, 86, 80, true, &lblOMulti);
  DBEditSupplyDays =
      MakeDbEdit(this, tsMRP, ds, "DBEditSupplyDays", "Supply Days", "SUPPLY_DAYS", 210, 8, 80, true, &lblSupplyDays);
  DBEditSpareStock =
      MakeDbEdit(this, tsMRP, ds, "DBEditSpareStock", "Spare Stock", "ITEM_SPARESTOCK", 210, 34, 80, true, &lblSpareStock);
  DBEditJobDays = MakeDbEdit(this, tsMRP, ds, "DBEditJobDays", "Job Days", "JOBDAYS", 210, 60, 80, true, &lblJobDays);
  DBEditRunSize = MakeDbEdit(this, tsMRP, ds, "DBEditRunSize", "Run Size", "STDCOSTQTY", 210, 86, 80, true, &lblRunSize);
  coreui::MakeLabel(this, tsMRP, "lblOrderPolicy", "Order Policy", 8, 115, 100);
  edtOrderPolicy = MakeReadOnlyEdit(this, tsMRP, "edtOrderPolicy", 112, 112, 120);
  lblRounding = coreui::MakeLabel(this, tsMRP, "lblRounding", "Job/PO", 8, 143, 50);
  chkRounding = MakeDbCheck(this, tsMRP, ds, "chkRounding", "Rounding", "ISINTEGER", 60, 140);
  lblCTO = coreui::MakeLabel(this, tsMRP, "lblCTO", "CTO", 160, 143, 30);
  chkCTO = MakeDbCheck(this, tsMRP, ds, "chkCTO", "", "MAKETOORDER", 192, 140);
  btnMRPSettings = coreui::MakeButton(this, tsMRP, "btnMRPSettings", "&MRP Settings", "Edit MRP Settings for this item",
                                      300, 140, 100, 24);
  btnMRPSettings->OnClick = [this](ui::TComponent*) { btnMRPSettingsClick(); };

  // Collects the free number fields of the Shipping and Misc pages so that one loop can attach the
  // key filter. A new number edit has to be added to this list to get it.
  std::vector<ui::TDBEdit*> numeric = {
      MakeDbEdit(this, tsShipping, ds, "DBEditUnitWeight", "Unit Weight", "UNITWEIGHT", 8, 8, 80, false),
      MakeDbEdit(this, tsShipping, ds, "DBEditUnitVolume", "Unit Volume", "UNITVOLUME", 8, 34, 80, false),
      MakeDbEdit(this, tsShipping, ds, "DBEditStdPack", "Std Pack", "STDPACK", 8, 60, 80, false)};
  DBEditBarcode = MakeDbEdit(this, tsShipping, ds, "DBEditBarcode", "Bar Code", "BARCODE", 8, 86, 160, false);
  dxDBLookupEditCode = MakeLookupEdit(this, tsShipping, ds, "dxDBLookupEditCode", "Warranty Code", "WARRCODE", 8, 112,
                                      {"WARRANTY", "CODE,DESCRIPT", "CODE"}, "WarrantyTypes1");
  numeric.push_back(MakeDbEdit(this, tsMisc, ds, "DBEditLength", "Length", "FIXLEN", 8, 8, 80, false));
  numeric.push_back(MakeDbEdit(this, tsMisc, ds, "DBEditWidth", "Width", "FIXWID", 8, 34, 80, false));
  numeric.push_back(MakeDbEdit(this, tsMisc, ds, "DBEditProportion", "Proportion", "FIXCON", 8, 60, 80, false));
  for (ui::TDBEdit* edit : numeric)
    edit->OnKeyPress = [edit](ui::TComponent*, char32_t& key) { NumericKeyPress(edit->Text(), key); };
  // While the item is edited the status bar follows the typed code and description.
  auto follow = [this](ui::TDBEdit* edit, int panel, const std::string& caption) {
    edit->OnChange = [this, edit, panel, caption](ui::TComponent*) {
      // The edits change as well when a record is loaded. Outside an edit the status bar is left
      // to other code, so this handler does not overwrite it.
      if (!qryItem->IsEditing()) return;
      StatusBar1->SetPanelText(panel, edit->Text().empty() ? std::string() : caption + edit->Text());
    };
  };
  follow(DBEditItemCode, 0, "Item ID: ");
  follow(DBEditDesc, 1, "Description: ");
  MakeDbEdit(this, tsMisc, ds, "DBEditDrawingNo", "Drawing No", "DRAWINGNO", 260, 8, 160, false);
  MakeDbEdit(this, tsMisc, ds, "DBEditTitle", "Title", "MTITLE", 260, 34, 200, false);

  pmLinks = ui::Create<ui::TPopupMenu>(this);
  pmLinks->SetName("pmLinks");
  miBillsofMaterial = pmLinks->Items()->AddItem("Bill of Manufacturing", [this](ui::TComponent*) { miBillsofMaterialClick(); },
                                               "miBillsofMaterial", this);
  miWhereUsed = pmLinks->Items()->AddItem("Where Used", [this](ui::TComponent*) { miWhereUsedClick(); }, "miWhereUsed", this);
  miMRPSettings =
      pmLinks->Items()->AddItem("MRP Settings", [this](ui::TComponent*) { miMRPSettingsClick(); }, "miMRPSettings", this);
  miBasePrices =
      pmLinks->Items()->AddItem("Base Prices", [this](ui::TComponent*) { miBasePricesClick(); }, "miBasePrices", this);
  // The setting is optional: if SETUP cannot be read, tax matrix use is taken as off and the
  // screen still opens.
  try {
    TaxMatrixOn = base::UpperCase(core::RoutineFirstText("select first 1 TAXMATRIX from SETUP")) == "T";
  } catch (const std::exception&) {
    TaxMatrixOn = false;
  }
}

// Calls the drop-down handlers by hand, so the three lists are read without waiting for the user
// to open them. Each one runs the same query as a real drop-down.
void TfrmStockManager::PrepareDetailLookups() {
  for (ui::TDBLookupComboBox* edit : {DBLookupComboBox1, dxDBLookupEdit5, dxDBLookupEditCode})
    if (edit->OnDropDown) edit->OnDropDown(edit);
}

// Needs the query open. It runs from AfterOpen, and so again on each reload of the item.
void TfrmStockManager::ApplyCostPriceFormats() {
  if (!qryItem->Active()) return;
  // Through the edits, which then show their value again in the new format.
  const std::string symbol = core::TFXUtils::GetHomeCurrencySymbol();
  for (ui::TDBEdit* edit : {DBEditcost, DBEditAvgCost, DBEditLastCost}) core::ApplyUnitCostFormatWithSymbol(edit, symbol);
  core::ApplyUnitPriceFormatWithSymbol(DBEditPrice, symbol);
  // The pattern shows up to four decimals and no trailing zeros, so 2.5000 appears as 2.5 and 10
  // stays 10. The part after the semicolon is for negative values.
  for (ui::TDBEdit* edit : {DBEditROL, DBEditROQ})
    core::SetComponentDisplayFormat(static_cast<ui::TComponent*>(edit), 4, "0.####;-0.####");
}

// Prefers the loaded record and falls back to the list's current row when the detail query is
// closed or empty. While a record is loaded, the result can therefore differ from the list's row
// until LoadCurrentItem runs.
std::string TfrmStockManager::ItemCode() const {
  if (qryItem->Active() && !qryItem->IsEmpty()) return qryItem->FieldByName("ITEMCODE").AsString();
  return CurrentItemCode();
}

// Makes qryItem hold the item the list stands on. An open edit is posted first; if BeforePost
// refuses it, the exception leaves before Close, so the user's entry is kept and the old item
// remains loaded. Callers that want a message and a false result instead call PostItem beforehand.
void TfrmStockManager::LoadCurrentItem() {
  if (qryItem->IsEditing()) qryItem->Post();
  qryItem->Close();
  qryItem->SQL = "select * from item where itemcode=:Aitem";
  qryItem->ParamByName("Aitem").Value = base::Variant(CurrentItemCode());
  qryItem->Open();
  ItemLoadPending = false;
  // The tax buttons are not bound to a field, so they have to be set from the record after each
  // load.
  ShowTaxSource();
}

bool TfrmStockManager::PostShowingError(db::TDataSet& data) { return coreui::PostShowingError(data); }

// The save used where the caller has to know the outcome: false means the record was not stored,
// and the caller should stop.
bool TfrmStockManager::PostItem() { return PostShowingError(*qryItem); }

// Keeps the code and cost as they were loaded. qryItemCOSTChange later measures a new cost against
// loadedCost_, so this has to run before the user can edit.
void TfrmStockManager::qryItemAfterScroll() {
  if (!qryItem->Active() || qryItem->IsEmpty()) return;
  loadedItem_ = Text(*qryItem, "ITEMCODE");
  loadedCost_ = qryItem->FieldByName("COST").AsFloat();
  if (PageControlStocks->ActivePage() == tsDetail) UpdateControls();
}

// Sets the tax controls from the record: a null TAXCODE means the order header decides, and a
// filled one is an exception. pageLoading_ is raised meanwhile, because a click handler set off by
// SetChecked would otherwise put the item into edit mode. The former value is put back, so a call
// made during a wider load does not end that state early.
void TfrmStockManager::ShowTaxSource() {
  if (!qryItem->Active() || qryItem->IsEmpty()) return;
  const bool was = pageLoading_;
  pageLoading_ = true;
  if (qryItem->FieldByName("TAXCODE").IsNull())
    rbDefaultTax->SetChecked(true);
  else
    rbExceptionTax->SetChecked(true);
  chkTaxGroup->SetChecked(qryItem->FieldByName("TAXMATRIX").AsString() == "T");
  pageLoading_ = was;
}

// The type is read from the item's BOMLIST row. Without a row or with a blank type the box shows
// undefined in red, and the normal colour is set again for the next item that has one.
void TfrmStockManager::ShowMfgHeader() {
  const std::string code = ItemCode();
  edtRevision->SetText(coreui::TBomUtils::GetDefaultMethod(code));
  const std::string type = base::Trim(core::RoutineFirstText("select BOM_TYPE from BOMLIST where PITEMCODE = :P", {{"P", code}}));
  const std::string name = type.empty() ? std::string() : coreui::TBomUtils::BomTypeName(coreui::TBomUtils::BomTypeOfCode(type));
  if (!type.empty()) {
    edtBomType->SetText(name);
    edtBomType->SetFontColor(ui::clWindowText);
  } else {
    edtBomType->SetText("undefined");
    edtBomType->SetFontColor(ui::clRed);
  }
}

// True if the item has history, is on a purchase order line of type Stock, or is in an MRP plan
// whose level has status 2. The queries run in that order and stop at the first hit, so an item
// with history costs one query.
bool TfrmStockManager::ItemHasActivity(const std::string& itemCode) {
  return core::RoutineHasRow("select first 1 ITEMCODE from ITEMH where ITEMCODE = :I", {{"I", itemCode}}) ||
         core::RoutineHasRow("select first 1 REFERENCE from PODETL where REFERENCE = :I and TYPES = 'Stock'",
                             {{"I", itemCode}}) ||
         core::RoutineHasRow("select first 1 P.MRPPLAN_ID from MRPPLAN P join MRPLEVEL L on P.MRPPLAN_LEVELID = "
                             "L.MRPLEVEL_ID where P.MRPPLAN_ITEMID = :I and L.MRPLEVEL_STATUS = 2",
                             {{"I", itemCode}});
}

// The field already holds the new choice when this runs, so a refusal puts the old letter back.
// Leaving P is refused once the item has activity, and going to P is refused while a BOM exists.
void TfrmStockManager::dxDBPickEdit1Change() {
  db::TField& morp = qryItem->FieldByName("MORP");
  const std::string code = Text(*qryItem, "ITEMCODE");
  if (base::Trim(morp.AsString()) != "P") {
    if (ItemHasActivity(code)) {
      ui::MessageDlg("This item is referenced in either Item History, Purchase Orders, or MRP. You cannot change this "
                     "to a Manufactured Item.",
                     ui::TMsgDlgType::mtWarning, ui::mbOK);
      morp.SetAsString("P");
    }
  } else if (TItemUtils::ItemHasBOM(code)) {
    ui::MessageDlg("A Bill of Manufacturing exists for this item. You cannot change this to a Purchased Item.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    morp.SetAsString("M");
  } else {
    // A Purchased item cannot be made to order, so the flag is reset together with the change.
    qryItem->FieldByName("MAKETOORDER").SetAsString("F");
  }
  UpdateControls();
}

// Guards the change to In-Active; other values pass at once. It first applies the hard refusals,
// then asks for consent, and last removes the item from cycle counts and analysis codes. EAbort
// makes the field reject the value without a further error message.
void TfrmStockManager::qryItemITEMSTATUSValidate(db::TField& field) {
  if (field.AsString() != "In-Active") return;
  const std::string code = Text(*qryItem, "ITEMCODE");
  // Counts BOM lines that use the item, but only for methods with status P or C whose parent item
  // is Active. A line under an inactive parent does not block the change.
  const double bomUses = core::RoutineFirstFloat(
      "select count(*) from BOMDEL D join BOMMASTER M on M.BOMMNO = D.BOMMNO join ITEM P on P.ITEMCODE = M.PITEMCODE "
      "where D.CITEMCODE = :I and M.METHOD_STATUS in ('P', 'C') and P.ITEMSTATUS = 'Active'",
      {{"I", code}});
  const double kitUses = core::RoutineFirstFloat(
      "select count(*) from XREFCODES where REFCODE = :I and XTYPE = 'KitSet'", {{"I", code}});
  if (bomUses > 0 || kitUses > 0) {
    // The where-used window of the bill-of-material area says where.
    coreui::ShowWhereUsedStatusBlocked(code);
    throw base::EAbort();
  }
  core::TMRPObj mrp;
  core::TMRPSessionRec session;
  mrp.GetCurrentSession(session);
  // A batchId of -1 stands for no session, so the level is looked up only when a batch exists.
  if (session.batchId != -1 && mrp.IsItemInLevel(code, mrp.CurrentLevel(session))) {
    ui::MessageDlg("You may not inactivate this item because it is in the active MRP batch.", ui::TMsgDlgType::mtError,
                   ui::mbOK);
    throw base::EAbort();
  }
  // A No to one of the questions throws, which leaves the whole validation. The questions come
  // before the first delete, so refusing the last one still leaves the item's assignments as they
  // were.
  auto ask = [](const std::string& text, ui::TMsgDlgType type) {
    if (ui::MessageDlg(text, type, ui::mbYesNo) != ui::mrYes) throw base::EAbort();
  };
  if (TItemUtils::ItemHasCycleCodes(code))
    ask("This item has been assigned to one or more cycle counts.\r\n\r\nIf you inactivate this item, it will be removed "
        "from all cycle counts to which it has been assigned.\r\n\r\nOK to inactivate this item?",
        ui::TMsgDlgType::mtWarning);
  if (TItemUtils::ItemHasMRPSetAnCodes(code))
    ask("This item has been assigned to one or more MRP analysis codes.\r\n\r\nIf you inactivate this item, it will be "
        "removed from all analysis codes to which it has been assigned.\r\n\r\nOK to inactivate this item?",
        ui::TMsgDlgType::mtWarning);
  // Policy 0 is the state the reset leads to, so an item already there is neither asked about nor
  // has its planning fields touched.
  const bool resetPolicy = qryItem->FieldByName("ITEM_ORDERPOLICY").AsInteger() != 0;
  if (resetPolicy)
    ask("If you inactivate this item, the item's Order Policy will be changed to 'To Order', the Reorder Point will be "
        "set to zero, and the Monthly Forecast values will be cleared.\r\n\r\nOK to inactivate this item?",
        ui::TMsgDlgType::mtConfirmation);
  TItemUtils::DeleteAllCycleCountsForItem(code);
  TItemUtils::DeleteAllMRPSetAnCodesForItem(code);
  if (resetPolicy)
    for (const char* f : {"ITEM_ORDERPOLICY", "ITEM_MINORDERPOLICY", "ROL", "PROJ_SALES", "PROJ_USAGE", "SAFETY_STOCK"})
      qryItem->FieldByName(f).SetAsInteger(0);
}

// BOMLIST and BOMDEL keep their own copy of the description, as parent and as component. Both are
// updated here so the BOM screens agree with the item.
void TfrmStockManager::qryItemDESCRIPTChange() {
  const std::string code = Text(*qryItem, "ITEMCODE");
  const base::Variant desc = qryItem->FieldByName("DESCRIPT").Value();
  core::ExecRoutineSql("Update BOMLIST SET DESCRIPT = :DESCRIPT where PITEMCODE=:PITEMCODE",
                       {{"DESCRIPT", desc}, {"PITEMCODE", code}});
  core::ExecRoutineSql("Update BOMDEL SET DESCRIPT = :DESCRIPT where CITEMCODE=:CITEMCODE",
                       {{"DESCRIPT", desc}, {"CITEMCODE", code}});
}

// Carries a new estimated cost into the cost breakdown rows of a Purchased item, then splits it
// into shipping and material cost. A cost of zero leaves these figures alone. costGuard_ blocks a
// nested call while the fields are being set, and is released on the error path too, since
// otherwise later changes would be ignored.
void TfrmStockManager::qryItemCOSTChange() {
  if (costGuard_) return;
  const double cost = qryItem->FieldByName("COST").AsFloat();
  if (cost == 0) return;
  costGuard_ = true;
  try {
    const std::string code = Text(*qryItem, "ITEMCODE");
    if (TItemUtils::GetMORP(code) == "P" && cost != loadedCost_) {
      // With a single breakdown row the whole cost belongs to that row, so it simply takes the new
      // value.
      if (TItemUtils::HasOneCostBreakDown(code)) {
        core::ExecRoutineSql(
            "UPDATE ITEMCOST SET THISLEVEL = :THISLEVEL,VALUETHISLEVEL = :VALUETHISLEVEL,AUTOVALUETHISLEVEL = "
            ":AUTOVALUETHISLEVEL where ITEMCODE = :ITEMCODE",
            {{"THISLEVEL", cost}, {"VALUETHISLEVEL", cost}, {"AUTOVALUETHISLEVEL", cost}, {"ITEMCODE", code}});
      } else if (TItemUtils::HasManyCostBreakDowns(code) && loadedCost_ != 0) {
        // Scaling needs a previous cost: from 0 the rows stay as they are.
        core::ExecRoutineSql(
            "UPDATE ITEMCOST SET THISLEVEL = THISLEVEL*:CostRatio,VALUETHISLEVEL = VALUETHISLEVEL*:CostRatio "
            ",AUTOVALUETHISLEVEL = AUTOVALUETHISLEVEL*:CostRatio where ITEMCODE = :ITEMCODE",
            {{"CostRatio", cost / loadedCost_}, {"ITEMCODE", code}});
      }
    }
    const double shipPer = qryItem->FieldByName("SHIPCOSTPER").AsFloat();
    // SHIPCOSTPER is a percentage of the cost. At 5 and a cost of 200, SHIPCOST becomes 10 and
    // MATCOST 190. At exactly 100 the SHIPCOST already on the record is kept, and only MATCOST is
    // worked out from it.
    if (shipPer != 100)
      qryItem->FieldByName("SHIPCOST").SetAsFloat(core::RoundToDecimals(2, shipPer * cost / 100));
    qryItem->FieldByName("MATCOST")
        .SetAsFloat(core::RoundToDecimals(2, cost - qryItem->FieldByName("SHIPCOST").AsFloat()));
  } catch (...) {
    costGuard_ = false;
    throw;
  }
  costGuard_ = false;
}

// The item's own row is passed over, so saving an item with an unchanged barcode is not taken for
// a duplicate. The rows are walked to the end because the first match may be the item itself.
bool TfrmStockManager::BarcodeInUse(const std::string& barcode, const std::string& itemCode) {
  auto q = core::OpenRoutineQuery("select ITEMCODE from ITEM where BARCODE=:ABARCODE", {{"ABARCODE", barcode}});
  for (; !q->Eof(); q->Next())
    if (q->Fields(0).AsString() != itemCode) return true;
  return false;
}

// Runs before each post of the item. The required-field checks throw before a field is altered, so
// a rejected record stays as the user typed it; PostItem turns the exception into a message. After
// them come the clean-up of tax fields, the barcode test and the analysis code question.
void TfrmStockManager::qryItemBeforePost() {
  db::TQuery& q = *qryItem;
  if (Text(q, "ITEMCODE").empty()) throw core::EVyxError("Please enter the Item Code");
  if (Text(q, "DESCRIPT").empty()) throw core::EVyxError("Sorry - Please enter the Item Description");
  if (Text(q, "UOM").empty()) throw core::EVyxError("Sorry - Please enter the Item Unit of Measure");
  // Written as not greater than zero so that zero, negative values and a value that is not a
  // number are all refused.
  if (!(q.FieldByName("OMULTI").AsFloat() > 0)) throw core::EVyxError("The Order Multiple cannot be zero or negative");
  if (Text(q, "CATEGORY").empty()) throw core::EVyxError("Please enter the Item Category");
  const std::string morp = q.FieldByName("MORP").AsString();
  if (q.FieldByName("MORP").IsNull() || (morp != "M" && morp != "P"))
    throw core::EVyxError("Sorry - Please specify whether this is a Manufactured or Purchased item");
  // The choice of exception exists only in the radio button until a code is entered, so the
  // control is read here instead of a field.
  if (rbExceptionTax->Checked() && Text(q, "TAXCODE").empty())
    throw core::EVyxError("Tax Code selection is required in the Exception field.");
  if (q.FieldByName("TAXMATRIX").AsString() == "T" && Text(q, "TAXGRP").empty())
    throw core::EVyxError("Tax Group selection is required.");
  // Drops codes that no longer apply, so a tax code typed before switching back to the order
  // header is not stored. TAXGRP is cleared only for an explicit F in TAXMATRIX.
  if (rbDefaultTax->Checked()) q.FieldByName("TAXCODE").Clear();
  if (q.FieldByName("TAXMATRIX").AsString() == "F") q.FieldByName("TAXGRP").Clear();
  const std::string barcode = Text(q, "BARCODE");
  // A duplicate barcode does not stop the save: the user is told, the barcode is blanked and the
  // rest of the record is posted.
  if (!barcode.empty() && BarcodeInUse(barcode, q.FieldByName("ITEMCODE").AsString())) {
    ui::MessageDlg("Sorry - The barcode you have entered already exists and was not saved", ui::TMsgDlgType::mtError,
                   ui::mbOK);
    q.FieldByName("BARCODE").SetAsString("");
  }
  if (Text(q, "ORDERPOLICY").empty()) q.FieldByName("ORDERPOLICY").SetAsString("Make-To-Order");
  const std::string code = Text(q, "ITEMCODE");
  // The value on the record is compared with the one TItemUtils reports for the code, to detect a
  // change of Mfg/Purch. Such a change takes the item out of its MRP analysis codes, and a No
  // cancels the post before they are deleted.
  if (morp != TItemUtils::GetMORP(code)) {
    if (TItemUtils::ItemHasMRPSetAnCodes(code)) {
      if (ui::MessageDlg("This item has been assigned to one or more MRP Analysis Codes.\r\n\r\nYou have changed the "
                         "Mfg/Purch setting of this item, so it will be removed from all Analysis Codes to which it has "
                         "been assigned.\r\n\r\nOK to change the Mfg/Purch setting of this item?",
                         ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes)
        throw base::EAbort();
    }
    TItemUtils::DeleteAllMRPSetAnCodesForItem(code);
  }
}

void TfrmStockManager::DBEditcostExit() {
  if (qryItem->Active() && qryItem->FieldByName("COST").AsFloat() < 0) {
    ui::MessageDlg("Sorry - The Cost can`t be less than zero", ui::TMsgDlgType::mtInformation, ui::mbOK);
    DBEditcost->SetText("");
    DBEditcost->SetFocus();
  }
}

// The edit is saved first, because the detail window is given only the item code and not the
// values on screen.
void TfrmStockManager::DBEditcostButtonClick() {
  if (!PostItem()) return;
  coreui::ShowEstCostDetail(ItemCode());
}

// An answer of 0 counts as no change, so this button cannot set the last cost to zero. Another
// value puts the item into edit mode and is left there for the user to save or cancel.
void TfrmStockManager::btnEditLastClick() {
  const double value =
      coreui::InputAmountDialog("Change Last Cost", "New Last Cost", qryItem->FieldByName("LASTCOST").AsFloat());
  if (value == 0) return;
  qryItem->Edit();
  qryItem->FieldByName("LASTCOST").SetAsFloat(value);
}

// The route depends on who makes the item. A Manufactured item takes its cost from a roll-up of
// its BOM and needs one to exist; a Purchased item has the cost typed in. A typed cost stays in
// the open edit until the item is posted.
void TfrmStockManager::benEditStdCostClick() {
  if (!PostItem()) return;
  const std::string code = Text(*qryItem, "ITEMCODE");
  if (qryItem->FieldByName("MORP").AsString() != "P") {
    if (!TItemUtils::ItemHasBOM(code)) {
      ui::MessageDlg("This item does not have a BOM.", ui::TMsgDlgType::mtError, ui::mbOK);
      return;
    }
    if (coreui::TVyxFormLinker::ShowCostRollup(code)) LoadCurrentItem();
    return;
  }
  coreui::TInputBoxResult answer;
  coreui::TInputBox::Execute(coreui::TInputBox::ibFloat, "Change Est Cost", "New Est Cost",
                             base::Variant(qryItem->FieldByName("COST").AsFloat()), answer);
  // The dialog's result is tested and not the amount, so zero can be entered here as a real value.
  if (answer.ModalResult != ui::mrOk) return;
  const double cost = answer.AsFloat;
  qryItem->Edit();
  // Setting the field sets off qryItemCOSTChange, which adjusts the breakdown, shipping and
  // material figures.
  qryItem->FieldByName("COST").SetAsFloat(cost);
  // For an item without costs or history, the estimate also serves as the starting last cost and
  // inventory cost. Once one of these has a value or there is history, they are left alone.
  if (qryItem->FieldByName("LASTCOST").AsFloat() == 0 && qryItem->FieldByName("AVGCOST").AsFloat() == 0 &&
      !TItemUtils::HasItemHistory(code)) {
    qryItem->FieldByName("LASTCOST").SetAsFloat(cost);
    qryItem->FieldByName("AVGCOST").SetAsFloat(cost);
  }
}

// Base prices are attached to a stored item, so after the save the row is looked up in ITEM before
// the price window opens.
void TfrmStockManager::btnBasePriceClick() {
  if (!PostItem()) return;
  const std::string code = qryItem->FieldByName("ITEMCODE").AsString();
  if (!core::RoutineHasRow("select ITEMCODE from ITEM where ITEMCODE = :ITEMCODE", {{"ITEMCODE", code}})) {
    ui::MessageDlg("This is a new item and must be saved first before applying a\r\nBase Price.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (coreui::TVyxFormLinker::ShowBasePrices(code)) LoadCurrentItem();
}

// Works on the item already loaded and then reloads it, so the read-only MRP edits on this page
// show the new settings. UpdateControls follows because the new values can affect which controls
// apply.
void TfrmStockManager::btnMRPSettingsClick() {
  if (qryItem->IsEditing()) qryItem->Post();
  if (coreui::TVyxFormLinker::ShowMrpSettings(ItemCode())) {
    LoadCurrentItem();
    UpdateControls();
  }
}

// Does nothing while ShowTaxSource is setting the buttons. Otherwise the click starts an edit;
// choosing the order header clears the code at once, while choosing the exception leaves it to be
// typed and BeforePost insists on it.
void TfrmStockManager::rbDefaultTaxClick() {
  if (pageLoading_ || !qryItem->Active() || qryItem->IsEmpty()) return;
  qryItem->Edit();
  if (rbDefaultTax->Checked()) qryItem->FieldByName("TAXCODE").Clear();
  UpdateControls();
}

// The box is not bound to the field, so its state is written to TAXMATRIX here as T or F. The
// group code is not touched until BeforePost, which requires one for T and clears it for F.
void TfrmStockManager::chkTaxGroupClick() {
  if (pageLoading_ || !qryItem->Active() || qryItem->IsEmpty()) return;
  qryItem->Edit();
  qryItem->FieldByName("TAXMATRIX").SetAsString(core::BoolToTF(chkTaxGroup->Checked()));
}

// ---- Documents ----------------------------------------------------------------------------------------

void TfrmStockManager::BuildDocumentsPage() {
  auto* bar = coreui::MakePanel(this, tsDocuments, "pnlDocButtons", ui::TAlign::alTop, 32);
  btnAddEditDoc = coreui::MakeButton(this, bar, "btnAddEditDoc", "Add / Edit Attached Documents", "", 4, 4, 190, 24);
  btnAddEditDoc->OnClick = [this](ui::TComponent*) { btnAddEditDocClick(); };
  btnViewDoc = coreui::MakeButton(this, bar, "btnViewDoc", "View Attached Document", "", 200, 4, 160, 24);
  btnViewDoc->OnClick = [this](ui::TComponent*) { btnViewDocClick(); };
  gridItemDocs = ui::Create<ui::TDBGrid>(this);
  gridItemDocs->SetName("gridItemDocs");
  gridItemDocs->SetParent(tsDocuments);
  gridItemDocs->SetAlign(ui::TAlign::alClient);
  gridItemDocs->ReadOnly = true;
  gridItemDocs->Bands(0).Caption = "Document List";
  gridItemDocs->OnDblClick = [this](ui::TComponent*) { btnViewDocClick(); };
  dsItemDocs = std::make_unique<db::TDataSource>();
}

// Points the grid at the documents of the current item. The TfrmItemDoc behind it is created on
// first use, owned by this form, and reused with a new key afterwards. The key is set before the
// list query is fetched, so the query is asked for the right item.
void TfrmStockManager::BindItemDocuments() {
  if (!ItemDocList) ItemDocList = ui::Create<TfrmItemDoc>(this);
  ItemDocList->SetRecordKey(ItemCode());
  dsItemDocs->SetDataSet(&ItemDocList->GetListQuery());
  // The grid is detached while its columns are cleared, so those of the former binding are gone
  // before it meets the query again.
  gridItemDocs->SetDataSource(nullptr);
  gridItemDocs->ClearColumns();
  gridItemDocs->SetDataSource(dsItemDocs.get());
}

// Documents are filed under the item code, so one must be present. The list is bound again
// afterwards to pick up what was added or changed in the window.
void TfrmStockManager::btnAddEditDocClick() {
  if (DBEditItemCode->Text().empty()) {
    ui::MessageDlg("An Item ID name is Required", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  ShowItemDocuments(ItemCode());
  BindItemDocuments();
}

// Serves the button and a double click in the grid. Before BindItemDocuments has run there is no
// list, and the click is ignored.
void TfrmStockManager::btnViewDocClick() {
  if (ItemDocList) ItemDocList->ViewDocument();
}

}  // namespace items
