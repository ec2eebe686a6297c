/*
 * Runs the tax code screen on two in-memory tables, memList for the codes and memAuth for the
 * authority lines of the code in the current list row. LoadList and LoadAuth fill them by query,
 * while edits reach the database through TTaxObj in the BeforePost handlers, so a refused write
 * leaves the row unposted. The open page decides which table the buttons act on. While loading_ is
 * up, the table and filter events do nothing, which lets code fill tables and tick boxes quietly.
 * UpdateStates follows a load or change of state and derives the buttons and read-only columns
 * afresh.
 */
#include "areas/ledger/tax/tax_codes.h"

#include "areas/ledger/tax/tax_defaults.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/grid/dx_grid_util.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// The section after the semicolon formats negative rates; the # places show a decimal only where
// there is one, so short rates carry no trailing zeros.
constexpr const char* kRateFormat = "0.####,%;-0.####,%";

// Just a capital "T" counts as set. An empty field, as on a line whose flag was never filled in,
// reads as false.
bool IsFlagT(const db::TField& field) { return field.AsString() == "T"; }

// Guards a flag for the length of a scope.
struct TFlagScope {
  // Remembers the value found before raising the flag, so a scope opened inside another puts back
  // true, not false, when it ends.
  explicit TFlagScope(bool& flag) : flag_(flag), old_(flag) { flag = true; }
  // Runs on an exception too: if a query fails halfway through a load, loading_ still drops back
  // and the screen's events work again.
  ~TFlagScope() { flag_ = old_; }
  bool& flag_;
  bool old_;
};

ui::TDBGrid* CodesGrid(ui::TForm* form, ui::TWinControl* parent, const std::string& name, db::TDataSource& source) {
  auto* grid = new ui::TDBGrid(form);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  (void)source;  // bound once its columns are made, so that it makes none of its own
  return grid;
}

ui::TGridColumn* CodesCheckColumn(ui::TDBGrid* grid, const std::string& field, const std::string& caption,
                             const std::string& name) {
  ui::TGridColumn* c = grid->CreateColumn(field, caption, name);
  c->Kind = ui::TColumnKind::ckCheck;
  return c;
}

}  // namespace

TfrmTaxCodes::TfrmTaxCodes(ui::TComponent* owner) : TEmbeddable(owner) {
  SetName("frmTaxCodes");
  SetCaption("Tax Codes");
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 760, 480);

  // The defaults at the top.
  pnlTop = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 48);
  lblPurchCaption = coreui::MakeLabel(this, pnlTop, "lblPurchCaption", "Default Purchase Tax Code", 8, 6, 160);
  lblDefaultPurch = coreui::MakeLabel(this, pnlTop, "lblDefaultPurch", "", 172, 6, 120);
  lblSalesCaption = coreui::MakeLabel(this, pnlTop, "lblSalesCaption", "Default Sales Tax Code", 8, 26, 160);
  lblDefaultSales = coreui::MakeLabel(this, pnlTop, "lblDefaultSales", "", 172, 26, 120);
  lblDefaultPurch->SetFontStyle(ui::fsBold);
  lblDefaultSales->SetFontStyle(ui::fsBold);

  // The buttons on the right.
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 104);
  btnNew = coreui::MakeButton(this, pnlButtons, "btnNew", "&New", "", 10, 8, 84);
  btnSave = coreui::MakeButton(this, pnlButtons, "btnSave", "&Save", "", 10, 40, 84);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "", 10, 72, 84);
  btnDelete = coreui::MakeButton(this, pnlButtons, "btnDelete", "&Delete", "", 10, 104, 84);
  btnRefresh = coreui::MakeButton(this, pnlButtons, "btnRefresh", "&Refresh", "", 10, 136, 84);
  gbDefault = new ui::TGroupBox(this);
  gbDefault->SetName("gbDefault");
  gbDefault->SetParent(pnlButtons);
  gbDefault->SetCaption("Set as Default");
  gbDefault->SetBounds(4, 176, 96, 90);
  btnDefaultSales = coreui::MakeButton(this, gbDefault, "btnDefaultSales", "S&ales", "", 6, 22, 84);
  btnDefaultPurch = coreui::MakeButton(this, gbDefault, "btnDefaultPurch", "P&urchase", "", 6, 54, 84);
  btnClose = coreui::MakeButton(this, pnlButtons, "btnClose", "Cl&ose", "", 10, 280, 84);

  pcMain = new ui::TPageControl(this);
  pcMain->SetName("pcMain");
  pcMain->SetParent(this);
  pcMain->SetAlign(ui::TAlign::alClient);
  tsList = pcMain->AddPage("List", "tsList");
  tsAuth = pcMain->AddPage("Authorities", "tsAuth");
  tsBAS = pcMain->AddPage("BAS", "tsBAS");
  tsBAS->SetTabVisible(false);

  // The list of codes.
  memList.FieldDefs.Add("TaxCode", db::TFieldType::ftString, 10);
  memList.FieldDefs.Add("Descript", db::TFieldType::ftString, 50);
  memList.FieldDefs.Add("TaxRate", db::TFieldType::ftFloat);
  memList.FieldDefs.Add("NonTax", db::TFieldType::ftString, 1);
  memList.FieldDefs.Add("TaxShip", db::TFieldType::ftString, 1);
  memList.FieldDefs.Add("Active", db::TFieldType::ftString, 1);
  memList.CreateDataSet();
  dsList.SetDataSet(&memList);
  pnlFilter = coreui::MakePanel(this, tsList, "pnlFilter", ui::TAlign::alBottom, 30);
  chkActive = new ui::TCheckBox(this);
  chkActive->SetName("chkActive");
  chkActive->SetParent(pnlFilter);
  chkActive->SetCaption("Active");
  chkActive->SetBounds(8, 6, 80, 20);
  chkActive->SetChecked(true);
  chkInActive = new ui::TCheckBox(this);
  chkInActive->SetName("chkInActive");
  chkInActive->SetParent(pnlFilter);
  chkInActive->SetCaption("In-Active");
  chkInActive->SetBounds(96, 6, 90, 20);
  gridList = CodesGrid(this, tsList, "gridList", dsList);
  colTaxCode = gridList->CreateColumn("TaxCode", "Tax Code", "colTaxCode");
  colTaxCode->SetWidth(90);
  colDescript = gridList->CreateColumn("Descript", "Description", "colDescript");
  colDescript->SetWidth(220);
  colTaxRate = gridList->CreateColumn("TaxRate", "Tax Rate", "colTaxRate");
  colTaxRate->DisplayFormat = kRateFormat;
  // The rate is the sum of the code's authority lines, so it is changed on the Authorities page
  // and not typed here.
  colTaxRate->ReadOnly = true;
  colNonTax = CodesCheckColumn(gridList, "NonTax", "Non-Taxable", "colNonTax");
  colNonTax->ReadOnly = true;  // switched by clicking only
  colTaxShip = CodesCheckColumn(gridList, "TaxShip", "Tax Shipping", "colTaxShip");
  colActive = CodesCheckColumn(gridList, "Active", "Active", "colActive");
  gridList->SetDataSource(&dsList);

  // The authority lines of the chosen code.
  memAuth.FieldDefs.Add("TaxAuth", db::TFieldType::ftString, 50);
  memAuth.FieldDefs.Add("TaxRateR", db::TFieldType::ftFloat);
  memAuth.FieldDefs.Add("TaxOnTax", db::TFieldType::ftString, 1);
  memAuth.FieldDefs.Add("TaxRate", db::TFieldType::ftFloat);
  memAuth.FieldDefs.Add("UID", db::TFieldType::ftFloat);
  memAuth.FieldDefs.Add("Proportion", db::TFieldType::ftFloat);
  memAuth.FieldDefs.Add("LinOrder", db::TFieldType::ftInteger);
  memAuth.FieldDefs.Add("POD", db::TFieldType::ftString, 1);
  memAuth.CreateDataSet();
  // A line cannot go in without a rate. btnNewClick starts a new line at 0, so this bites when the
  // user empties the cell.
  memAuth.FieldByName("TaxRateR").Required = true;
  dsAuth.SetDataSet(&memAuth);
  pnlAuthHead = coreui::MakePanel(this, tsAuth, "pnlAuthHead", ui::TAlign::alTop, 40);
  coreui::MakeLabel(this, pnlAuthHead, "lblAuthCode", "Tax Code ", 8, 12, 60);
  edtAuthCode = new ui::TDBEdit(this);
  edtAuthCode->SetName("edtAuthCode");
  edtAuthCode->SetParent(pnlAuthHead);
  edtAuthCode->SetBounds(70, 8, 90, 22);
  // The header controls read the list's data source, not dsAuth, so they show the code whose lines
  // LoadAuth fetched. They are read-only because a change made here would put memList into edit
  // while the buttons look at memAuth.
  edtAuthCode->SetDataSource(&dsList);
  edtAuthCode->SetDataField("TaxCode");
  edtAuthCode->SetReadOnly(true);
  coreui::MakeLabel(this, pnlAuthHead, "lblAuthDescript", "Description", 170, 12, 70);
  edtAuthDescript = new ui::TDBEdit(this);
  edtAuthDescript->SetName("edtAuthDescript");
  edtAuthDescript->SetParent(pnlAuthHead);
  edtAuthDescript->SetBounds(244, 8, 220, 22);
  edtAuthDescript->SetDataSource(&dsList);
  edtAuthDescript->SetDataField("Descript");
  edtAuthDescript->SetReadOnly(true);
  chkAuthNonTax = new ui::TDBCheckBox(this);
  chkAuthNonTax->SetName("chkAuthNonTax");
  chkAuthNonTax->SetParent(pnlAuthHead);
  chkAuthNonTax->SetCaption("Non-Taxable");
  chkAuthNonTax->SetBounds(476, 10, 110, 20);
  chkAuthNonTax->SetDataSource(&dsList);
  chkAuthNonTax->SetDataField("NonTax");
  chkAuthNonTax->SetReadOnly(true);
  gridAuth = CodesGrid(this, tsAuth, "gridAuth", dsAuth);
  gridAuth->ShowFooter = true;
  colAuthTaxAuth = gridAuth->CreateColumn("TaxAuth", "Tax Authority", "colAuthTaxAuth");
  colAuthTaxAuth->Kind = ui::TColumnKind::ckButton;
  colAuthTaxAuth->Buttons = {ui::TEditButton{}};
  colAuthTaxAuth->SetWidth(220);
  colAuthTaxRateR = gridAuth->CreateColumn("TaxRateR", "Tax Rate", "colAuthTaxRateR");
  colAuthTaxRateR->DisplayFormat = kRateFormat;
  colAuthTaxOnTax = CodesCheckColumn(gridAuth, "TaxOnTax", "Tax On Tax", "colAuthTaxOnTax");
  colAuthTaxRate = gridAuth->CreateColumn("TaxRate", "Net %", "colAuthTaxRate");
  colAuthTaxRate->DisplayFormat = kRateFormat;
  colAuthTaxRate->ReadOnly = true;
  // Adds up the same TAXRATE values that LoadList sums in its query, so the footer agrees with the
  // rate the list shows for this code once the lines are saved.
  colAuthTaxRate->FooterKind = ui::TSummaryKind::skSum;
  colAuthTaxRate->FooterFormat = kRateFormat;
  colAuthUID = gridAuth->CreateColumn("UID", "UID", "colAuthUID");
  colAuthProportion = gridAuth->CreateColumn("Proportion", "Proportion", "colAuthProportion");
  colAuthLinOrder = gridAuth->CreateColumn("LinOrder", "Line", "colAuthLinOrder");
  // These columns hold what the service needs to find and order a line, UID and LinOrder among
  // them; they are carried in the row but kept from the user.
  for (ui::TGridColumn* c : {colAuthUID, colAuthProportion, colAuthLinOrder}) c->SetVisible(false);
  gridAuth->SetDataSource(&dsAuth);
  AuthLookup = ui::Create<coreui::TFrmPopDrpTaxAuthLook>(this);
  AuthLookup->BindGridColumn(colAuthTaxAuth);
  AuthLookup->SetDropDownOnNoMatch(true);

  // Events.
  memList.BeforePost = [this](db::TDataSet&) {
    if (!loading_) memList_BeforePost();
  };
  memAuth.BeforePost = [this](db::TDataSet&) {
    if (!loading_) memAuth_BeforePost();
  };
  memAuth.AfterPost = [this](db::TDataSet&) {
    if (!loading_) memAuth_AfterPost();
  };
  // Both tables share one handler, because a move, an insert, an edit, a cancel or a delete in
  // either can change which buttons and columns are open. AfterPost is left out here, as each
  // table needs its own follow-up.
  for (db::TMemData* table : {&memList, &memAuth}) {
    const auto update = [this](db::TDataSet&) {
      if (!loading_) UpdateStates();
    };
    table->AfterScroll = update;
    table->AfterInsert = update;
    table->AfterEdit = update;
    table->AfterCancel = update;
    table->AfterDelete = update;
  }
  memList.AfterPost = [this](db::TDataSet&) {
    if (loading_) return;
    // A saved code the filter hides brings both filters back, so that it stays in view.
    const bool active = IsFlagT(memList.FieldByName("Active"));
    if ((active && !chkActive->Checked()) || (!active && !chkInActive->Checked())) {
      {
        // Ticking the boxes would otherwise fire their OnClick and start a reload from FilterClick
        // for each. With the flag up both are set quietly, and the single LoadList below does the
        // work once the scope has ended.
        TFlagScope scope(loading_);
        chkActive->SetChecked(true);
        chkInActive->SetChecked(true);
      }
      LoadList(CurrentCode());
      return;
    }
    UpdateStates();
  };
  pcMain->OnChanging = [this](ui::TComponent*, bool& allow) { pcMainChanging(allow); };
  pcMain->OnChange = [this](ui::TComponent*) { pcMainChange(); };
  gridList->OnMouseDown = [this](ui::TComponent*, ui::TMouseButton button, ui::TShiftState, int x, int y) {
    if (button == ui::TMouseButton::mbLeft) gridListMouseDown(x, y);
  };
  gridList->OnEnter = [this](ui::TComponent*) { gridList->SetFocusedColumn(colTaxCode); };
  // A new code is typed along its row; Tab leaves the grid only from the last column (Shift+Tab from the first).
  gridList->TabMovesColumns = true;
  chkActive->OnClick = [this](ui::TComponent*) {
    if (!loading_) chkActiveClick();
  };
  chkInActive->OnClick = [this](ui::TComponent*) {
    if (!loading_) chkInActiveClick();
  };
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnRefresh->OnClick = [this](ui::TComponent*) { btnRefreshClick(); };
  btnDefaultSales->OnClick = [this](ui::TComponent*) { btnDefaultSalesClick(); };
  btnDefaultPurch->OnClick = [this](ui::TComponent*) { btnDefaultPurchClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pcMain->SetActivePage(tsList);
  // The order matters: ShowDefaults and the UpdateStates call that ends LoadList both read the tax
  // settings, so these are refreshed first.
  core::ReloadTaxSettings();
  ShowDefaults();
  LoadList();
}

TfrmTaxCodes::~TfrmTaxCodes() {
  // Unhooks the tables while they still exist. Members are destroyed after this body in reverse
  // order of declaration, which takes the data sources first and then memAuth and memList.
  dsList.SetDataSet(nullptr);
  dsAuth.SetDataSet(nullptr);
}

// These tests ask the table of the open page. ActiveTable gives memAuth on the Authorities page
// and memList on the other pages, so the same button code serves both.
bool TfrmTaxCodes::Browse() const { return ActiveTable().State() == db::TDataSetState::dsBrowse; }
bool TfrmTaxCodes::Edit() const { return ActiveTable().State() == db::TDataSetState::dsEdit; }
bool TfrmTaxCodes::Ins() const { return ActiveTable().State() == db::TDataSetState::dsInsert; }
bool TfrmTaxCodes::Empty() const { return const_cast<db::TMemData&>(ActiveTable()).IsEmpty(); }
bool TfrmTaxCodes::IsActive() { return !memList.IsEmpty() && IsFlagT(memList.FieldByName("Active")); }

std::string TfrmTaxCodes::CurrentCode() {
  // A first code being typed into an empty list has to count as a row, hence the IsEditing test;
  // with neither a row nor an insert the result is an empty string and no field is read.
  if (!memList.Active() || (memList.IsEmpty() && !memList.IsEditing())) return {};
  return base::Trim(memList.FieldByName("TaxCode").AsString());
}

void TfrmTaxCodes::ShowDefaults() {
  const core::TTaxSettingsObj& s = core::GetTaxSettings();
  lblDefaultPurch->SetCaption(s.DefaultPurchaseTaxCode());
  lblDefaultSales->SetCaption(s.DefaultSalesTaxCode());
}

void TfrmTaxCodes::LoadList(const std::string& code) {
  const std::string target = code.empty() ? CurrentCode() : code;
  {
    TFlagScope scope(loading_);
    // The coalesce gives a code without authority lines a rate of 0 instead of null. Lines of 0.05
    // and 0.02 make a rate of 0.07.
    std::string sql =
        "select TAXACTC, DESCRIPT, NONTAX, TAXSHIP, TAXACT_ACTIVE, coalesce((select sum(D.TAXRATE) from TAXDETAIL D "
        "where D.TAXACTC = A.TAXACTC), 0) TAXRATE from TAXACT A";
    // A where clause is needed only when the boxes differ. Active ticked alone gives the 'T' rows,
    // In-Active alone the 'F' rows, and two ticks leave the query unfiltered.
    if (chkActive->Checked() != chkInActive->Checked())
      sql += chkActive->Checked() ? " where A.TAXACT_ACTIVE = 'T'" : " where A.TAXACT_ACTIVE = 'F'";
    sql += " order by A.TAXACTC";
    db::TQuery q("qryList");
    q.SQL = sql;
    memList.DisableControls();
    memList.EmptyTable();
    for (q.Open(); !q.Eof(); q.Next()) {
      memList.Append();
      memList.FieldByName("TaxCode").SetAsString(q.FieldByName("TAXACTC").AsString());
      memList.FieldByName("Descript").SetAsString(q.FieldByName("DESCRIPT").AsString());
      memList.FieldByName("TaxRate").SetAsFloat(q.FieldByName("TAXRATE").AsFloat());
      memList.FieldByName("NonTax").SetAsString(q.FieldByName("NONTAX").AsString() == "T" ? "T" : "F");
      memList.FieldByName("TaxShip").SetAsString(q.FieldByName("TAXSHIP").AsString() == "T" ? "T" : "F");
      memList.FieldByName("Active").SetAsString(q.FieldByName("TAXACT_ACTIVE").AsString() == "T" ? "T" : "F");
      memList.Post();
    }
    // First sets the fallback: if the wanted code was deleted or is hidden by the filter, Locate
    // finds nothing and the list stays on its top row.
    memList.First();
    if (!target.empty()) memList.Locate("TaxCode", target, db::loCaseInsensitive);
    memList.EnableControls();
  }
  // Stands outside the block on purpose. UpdateStates returns at once while loading_ is up, so
  // inside the scope it would leave the buttons as they were before the load.
  UpdateStates();
}

void TfrmTaxCodes::LoadAuth(double uid) {
  // The lines belong to the list's current row, so memList must already stand on the right code.
  // An empty code is bound like another value and normally yields an empty grid.
  const std::string code = CurrentCode();
  {
    TFlagScope scope(loading_);
    db::TQuery q("qryAuth");
    q.SQL =
        "select TAXAUTH, TAXRATE, TAXRATER, UID, PROPORTION, TAXONTAX, LINORDER, POD from TAXDETAIL where TAXACTC = "
        ":CODE order by LINORDER";
    q.ParamByName("CODE").SetAsString(code);
    memAuth.DisableControls();
    memAuth.EmptyTable();
    for (q.Open(); !q.Eof(); q.Next()) {
      memAuth.Append();
      memAuth.FieldByName("TaxAuth").SetAsString(q.FieldByName("TAXAUTH").AsString());
      memAuth.FieldByName("TaxRate").SetAsFloat(q.FieldByName("TAXRATE").AsFloat());
      memAuth.FieldByName("TaxRateR").SetAsFloat(q.FieldByName("TAXRATER").AsFloat());
      memAuth.FieldByName("UID").SetAsFloat(q.FieldByName("UID").AsFloat());
      memAuth.FieldByName("Proportion").SetAsFloat(q.FieldByName("PROPORTION").AsFloat());
      memAuth.FieldByName("TaxOnTax").SetAsString(q.FieldByName("TAXONTAX").AsString() == "T" ? "T" : "F");
      memAuth.FieldByName("LinOrder").SetAsInteger(q.FieldByName("LINORDER").AsInteger());
      memAuth.FieldByName("POD").SetAsString(q.FieldByName("POD").AsString());
      memAuth.Post();
    }
    memAuth.First();
    // Zero stands for "no particular line" and leaves the cursor on the first one;
    // memAuth_AfterPost passes a real UID to return to the line just saved.
    if (uid != 0) memAuth.Locate("UID", uid);
    memAuth.EnableControls();
  }
  UpdateStates();
}

void TfrmTaxCodes::UpdateStates() {
  if (loading_) return;
  const bool editing = Edit() || Ins();
  btnSave->SetEnabled(editing);
  btnCancel->SetEnabled(editing);
  const bool browsingRows = Browse() && !Empty();
  // Delete is open only on a settled row. During an edit or insert the user has to save or cancel
  // first.
  btnDelete->SetEnabled(browsingRows && (List() || Auth()));
  const core::TTaxSettingsObj& s = core::GetTaxSettings();
  const std::string code = CurrentCode();
  const bool listRows = List() && browsingRows;
  // A code that is already the default cannot be chosen again, so at most the other button stays
  // open for it.
  btnDefaultPurch->SetEnabled(listRows && code != s.DefaultPurchaseTaxCode());
  btnDefaultSales->SetEnabled(listRows && code != s.DefaultSalesTaxCode());
  const bool listInsert = List() && memList.State() == db::TDataSetState::dsInsert;
  // From the list, the Authorities page opens for a settled row or for a new code, which
  // pcMainChanging posts on the way. While an existing row is being edited it is closed until the
  // user saves or cancels.
  tsAuth->SetEnabled((List() && (listInsert || (memList.State() == db::TDataSetState::dsBrowse && !memList.IsEmpty()))) ||
                     Auth() || BAS());
  // The code is the key that UpdTaxCode receives, with no old value beside it, so it can be typed
  // on a new row only. Renaming a saved code would leave the update pointing at a different key.
  colTaxCode->ReadOnly = !listInsert;
  // Guards the field read on the next line: with no row and no insert there is no NonTax value to
  // look at.
  const bool rowShown = memList.Active() && (!memList.IsEmpty() || memList.IsEditing());
  colTaxShip->ReadOnly = rowShown && IsFlagT(memList.FieldByName("NonTax"));
  // The default sales and purchase codes must stay active. This locks the cell, and
  // memList_BeforePost enforces the same rule when the row is posted.
  colActive->ReadOnly = !code.empty() && (code == s.DefaultPurchaseTaxCode() || code == s.DefaultSalesTaxCode());
  for (ui::TGridColumn* c : {colTaxCode, colTaxShip, colActive}) c->PropertiesChanged();
}

void TfrmTaxCodes::pcMainChanging(bool& allow) {
  if (List() && !tsAuth->Enabled()) {
    allow = false;
    return;
  }
  try {
    // Settles a pending edit or insert before the page, and with it ActiveTable, changes. If the
    // post throws, for example because a new row has no code, the message is shown and the user
    // stays on the row.
    ActiveTable().CheckBrowseMode();
  } catch (const std::exception& e) {
    ui::ErrorBox(e.what());
    allow = false;
  }
}

void TfrmTaxCodes::pcMainChange() {
  // Each page is read afresh on arrival. Coming back to the list this picks up rates changed by
  // edits to the authority lines; going to Authorities it fetches the lines of the row now
  // current.
  if (List()) LoadList();
  else if (Auth()) LoadAuth();
  else UpdateStates();
}

void TfrmTaxCodes::btnNewClick() {
  db::TMemData& table = ActiveTable();
  // A row still being edited is settled before another is appended; if its post is refused, the
  // exception leaves this method and no new row is started.
  table.CheckBrowseMode();
  if (List()) {
    memList.Append();
    memList.FieldByName("TaxCode").SetAsString("");
    memList.FieldByName("Descript").SetAsString("");
    memList.FieldByName("TaxRate").SetAsFloat(0);
    memList.FieldByName("TaxShip").SetAsString("F");
    memList.FieldByName("NonTax").SetAsString("F");
    memList.FieldByName("Active").SetAsString("T");
    // The new row is typed at once: the grid takes the focus from the button, on the Tax Code cell.
    coreui::SetFocusIfPossible(gridList);
    gridList->SetFocusedColumn(colTaxCode);
  } else if (Auth()) {
    const std::string code = CurrentCode();
    memAuth.Append();
    // Line number and UID are drawn before the user types. The insert needs both, and
    // memAuth_AfterPost uses the UID to find the line again after the reload.
    memAuth.FieldByName("LinOrder").SetAsInteger(core::TTaxObj::GetNextLinOrder(code));
    memAuth.FieldByName("UID").SetAsFloat(core::TDBUtils::GetNextRefNo());
    memAuth.FieldByName("TaxOnTax").SetAsString("F");
    memAuth.FieldByName("TaxRateR").SetAsFloat(0);
    memAuth.FieldByName("TaxRate").SetAsFloat(0);
    coreui::SetFocusIfPossible(gridAuth);
    gridAuth->SetFocusedColumn(colAuthTaxAuth);
  }
  UpdateStates();
}

void TfrmTaxCodes::btnSaveClick() {
  if (ActiveTable().IsEditing()) ActiveTable().Post();
}

void TfrmTaxCodes::btnCancelClick() {
  if (ActiveTable().IsEditing()) ActiveTable().Cancel();
}

void TfrmTaxCodes::btnRefreshClick() {
  if (Auth()) LoadAuth();
  else LoadList();
}

void TfrmTaxCodes::memList_BeforePost() {
  const core::TTaxSettingsObj& s = core::GetTaxSettings();
  db::TField& code = memList.FieldByName("TaxCode");
  const bool isDefault = code.AsString() == s.DefaultSalesTaxCode() || code.AsString() == s.DefaultPurchaseTaxCode();
  // A default code that was switched off is quietly switched on again instead of being refused.
  // This precedes the reads below, so the corrected value is what goes to the service.
  if (!IsFlagT(memList.FieldByName("Active")) && isDefault) memList.FieldByName("Active").SetAsString("T");
  const std::string description = memList.FieldByName("Descript").AsString();
  const bool active = IsFlagT(memList.FieldByName("Active")), shipTaxed = IsFlagT(memList.FieldByName("TaxShip")),
             nonTaxable = IsFlagT(memList.FieldByName("NonTax"));
  // An existing row goes out as an update under its unchanged code. The checks further down
  // concern only a new code, so this branch returns before them.
  if (memList.State() == db::TDataSetState::dsEdit) {
    core::TTaxObj::UpdTaxCode(code.AsString(), description, active, shipTaxed, nonTaxable);
    return;
  }
  // Trimming comes before both checks: a code of blanks counts as missing, and "A1 " is compared
  // and stored as "A1". Throwing here stops the post, so the row stays open for correction.
  const std::string trimmed = base::Trim(code.AsString());
  code.SetAsString(trimmed);
  if (trimmed.empty()) throw core::EVyxError("No Tax Code specified.");
  if (core::TTaxObj::TaxCodeExists(trimmed, true)) throw core::EVyxError("Tax Code \"" + trimmed + "\" already exists.");
  core::TTaxObj::InsTaxCode(trimmed, description, active, shipTaxed, nonTaxable);
}

void TfrmTaxCodes::gridListMouseDown(int x, int y) {
  const ui::TGridHitInfo hit = gridList->HitTest(x, y);
  // Reacts to the Non-Taxable cells alone; a press on the header, the empty area or another column
  // is left to the grid.
  if (hit.Kind != ui::TGridHitKind::htCell || hit.Column != colNonTax) return;
  if (memList.IsEmpty() && memList.State() != db::TDataSetState::dsInsert) return;
  // ToggleNonTaxable works on the current row, so the pressed cell has to become the current one
  // first. If a different column comes back, nothing is switched.
  if (coreui::TDxGridUtil::FocusPressedCell(*gridList, x, y) != colNonTax) return;
  ToggleNonTaxable();
}

void TfrmTaxCodes::ToggleNonTaxable() {
  const std::string code = CurrentCode();
  const bool inserting = memList.State() == db::TDataSetState::dsInsert;
  if (!IsFlagT(memList.FieldByName("NonTax"))) {
    // The question is put only when there is a rate to lose; a code at 0 is switched without
    // asking. An answer other than Yes leaves before anything has been touched.
    if (core::TTaxObj::GetTaxCodeRate(code) != 0 &&
        ui::MessageDlg("Setting this Tax Code to Non-Taxable will clear the Tax Rate information in the Authorities "
                       "tab.  Are you sure you want mark this Tax Code as Non-Taxable?",
                       ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
      return;
    core::TTaxObj::ClearTaxDetlRates(code);
    if (!memList.IsEditing()) memList.Edit();
    memList.FieldByName("NonTax").SetAsString("T");
    // A non-taxable code carries neither taxed shipping nor a rate. The rate in memList is a copy
    // of the summed lines, so it is set to 0 by hand to match the lines just cleared.
    memList.FieldByName("TaxShip").SetAsString("F");
    memList.FieldByName("TaxRate").SetAsFloat(0);
  } else {
    // The code used for untaxed shipping has to remain non-taxable, so the switch is refused until
    // the tax settings name another. A new row without a code yet passes this test.
    if (!code.empty() && code == core::GetTaxSettings().NonTaxShippingTaxCode()) {
      ui::ErrorBox(
          "This Tax Code is assigned as the Non-Tax Ship Code.  You must first assign another Non-Taxable Code as the "
          "Non-Tax Ship Code before making this Tax Code taxable.");
      return;
    }
    if (!memList.IsEditing()) memList.Edit();
    memList.FieldByName("NonTax").SetAsString("F");
  }
  // On a saved code the click is written at once through memList_BeforePost. A new row stays in
  // insert, since its code or description may still be missing, and goes out with the rest when
  // saved.
  if (!inserting) memList.Post();
  UpdateStates();
}

void TfrmTaxCodes::memAuth_BeforePost() {
  const double uid = memAuth.FieldByName("UID").AsFloat();
  const double rate = memAuth.FieldByName("TaxRateR").AsFloat();
  const bool taxOnTax = IsFlagT(memAuth.FieldByName("TaxOnTax"));
  db::TField& authority = memAuth.FieldByName("TaxAuth");
  if (memAuth.State() == db::TDataSetState::dsEdit) {
    // The UID alone identifies the line. The net rate is not passed on either path; the reload in
    // memAuth_AfterPost brings in what the database then holds.
    core::TTaxObj::UpdTaxDetail(authority.AsString(), taxOnTax, rate, uid);
    return;
  }
  const std::string trimmed = base::Trim(authority.AsString());
  authority.SetAsString(trimmed);
  if (trimmed.empty()) throw core::EVyxError("No Tax Authority specified.");
  core::TTaxObj::InsTaxDetail(CurrentCode(), trimmed, memAuth.FieldByName("LinOrder").AsInteger(), rate, taxOnTax, uid);
}

// The UID is passed by value, so it outlasts the emptying of memAuth inside LoadAuth and leads
// back to the saved line.
void TfrmTaxCodes::memAuth_AfterPost() { LoadAuth(memAuth.FieldByName("UID").AsFloat()); }

void TfrmTaxCodes::btnDeleteClick() {
  if (List()) {
    // Reloads only if the service reports the code deleted. LoadList then looks for the code that
    // has just gone, does not find it and ends on the first row.
    if (!memList.IsEmpty() && core::TTaxObj::DeleteTaxCode(CurrentCode())) LoadList();
  } else if (Auth() && !memAuth.IsEmpty()) {
    // Unlike an update, which goes by UID, a line is deleted by its code and line number.
    core::TTaxObj::DeleteTaxCodeDetail(CurrentCode(), memAuth.FieldByName("LinOrder").AsInteger());
    LoadAuth();
  }
}

void TfrmTaxCodes::SetAsDefault(bool purchase) {
  const std::string code = CurrentCode();
  if (TfrmTaxDefaultChange::ConfirmTaxDefaultChange(purchase, code)) {
    try {
      auto settings = core::TTableRowObj::Create<core::TTaxSettingsObj>();
      // colDefETac holds the purchase default and colDefJTac the sales default, the same pairing
      // that TfrmTaxDefaults::SaveSettings uses.
      settings->SetColumnString(purchase ? core::TTaxSettingsObj::colDefETac : core::TTaxSettingsObj::colDefJTac,
                                code);
      settings->Save();
    } catch (const std::exception& e) {
      ui::ErrorBox(e.what());
    }
  }
  // Runs after a refusal or an error as well as after a save, so the labels and buttons show what
  // is stored and not what was asked for.
  core::ReloadTaxSettings();
  ShowDefaults();
  UpdateStates();
}

void TfrmTaxCodes::FilterClick(ui::TCheckBox* clicked, ui::TCheckBox* other) {
  try {
    // At least one box stays ticked. With Active ticked alone, unticking it ticks In-Active, and
    // the list turns over to the inactive codes instead of going empty. The scope keeps that
    // second tick from starting a load of its own.
    if (!clicked->Checked() && !other->Checked()) {
      TFlagScope scope(loading_);
      other->SetChecked(true);
    }
    memList.CheckBrowseMode();
    LoadList(CurrentCode());
  } catch (...) {
  }
}

TfrmTaxCodes* TfrmTaxCodes::ShowTaxCodes(bool modal) {
  if (modal) {
    // The owner object frees the form when this block ends, hence the null result: there is
    // nothing left to point to.
    ui::TOwned<TfrmTaxCodes> form(ui::Create<TfrmTaxCodes>(&ui::Application()));
    form->ShowModal();
    return nullptr;
  }
  auto* form = ui::Create<TfrmTaxCodes>(&ui::Application());
  // A modeless form frees itself on closing, so the pointer returned below is good only until then
  // and the caller must not delete it.
  form->OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  form->Show();
  return form;
}

void ShowTaxCodes() { TfrmTaxCodes::ShowTaxCodes(true); }

}  // namespace ledger
