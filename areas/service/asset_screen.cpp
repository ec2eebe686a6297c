/*
 * Builds the service asset screen in code and runs it: a searchable list, and pages for the
 * details, lines and authorisations of one asset. The list has its own query, and RememberedId
 * carries the chosen row to the other pages, where PositionAsset opens the editable record.
 * Between pages, pcMainChanging posts what is pending and pcMainChange loads what the new page
 * needs. Data set events keep buttons and status bar in step through UpdateControls and
 * ShowStatus. The constructor must create queries and sources before the pages that bind to them.
 */
#include "areas/service/asset_screen.h"

#include "areas/sales/customers/cust_screen.h"
#include "areas/service/asset_history.h"
#include "areas/service/service_docs.h"
#include "areas/service/service_search.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/reports/kpi_screen_link.h"
#include "core/ui/reports/print_labels.h"
#include "core/ui/screens/add_field_editors.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace service {

namespace {

// The upper limit for additional-field columns in the list, however many are configured.
constexpr int kMaxAssetAddFields = 6;
constexpr const char* kAssetMenuItem = "mnuAssetsEvents";
constexpr const char* kDropDownHint = "Either select from the drop down list or 'Double Click' for editing of the list";

// A table name makes the query editable and names the table its changes go to. With an empty name
// it just reads, as for the list, the catalogues and the events.
std::unique_ptr<db::TQuery> AssetQuery(const std::string& name, const std::string& sql, const std::string& table) {
  auto q = std::make_unique<db::TQuery>(name);
  q->SetDatabase(core::TDMVyx::GetJobDatabase());
  q->SQL = sql;
  q->RequestLive = !table.empty();
  q->UpdateTable = table;
  return q;
}

std::unique_ptr<db::TDataSource> AssetSource(db::TDataSet* data) {
  auto ds = std::make_unique<db::TDataSource>();
  ds->SetDataSet(data);
  return ds;
}

// The first `count` characters of a UTF-8 text.
std::string FirstCharacters(const std::string& text, size_t count) {
  size_t i = 0, characters = 0;
  while (i < text.size() && characters < count) {
    // Steps over one lead byte and then over its continuation bytes, those of the form 10xxxxxx,
    // so a character is not cut in half. For an "é" of two bytes followed by "ab", a count of 2
    // returns three bytes.
    ++i;
    while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    ++characters;
  }
  return text.substr(0, i);
}

// Shows in the main menu whether this screen is open. Without a main window or the item, nothing
// happens.
void TickAssetMenuItem(bool ticked) {
  if (shell::TfrmAppMain* main = shell::AppMain())
    if (ui::TMenuItem* item = main->MenuItem(kAssetMenuItem)) item->SetChecked(ticked);
}

}  // namespace

// The order matters: buttons, then queries and sources, then the data set handlers, then the
// pages, and at the end the first loading of the list.
TfrmAsset::TfrmAsset(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmAsset");
  SetCaption("Service Assets");
  SetBounds(0, 0, 1040, 680);
  KeyPreview = true;
  sbStatus = ui::Create<ui::TStatusBar>(this);
  sbStatus->SetName("sbStatus");
  sbStatus->SetParent(this);
  sbStatus->SetAlign(ui::TAlign::alBottom);
  sbStatus->AddPanel({}, 240);
  sbStatus->AddPanel({}, 500);

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 112);
  coreui::TButtonColumn column(this, pnlButtons, 8, 8, 30, 96);
  // Stacks a button under the previous one, so the order of these calls is the order on the
  // screen.
  auto button = [&](const std::string& name, const std::string& caption, std::function<void()> click) {
    return column.Add(name, caption, "", std::move(click));
  };
  bbnAdd = button("bbnAdd", "&New Asset", [this] { bbnAddClick(); });
  btnCopyAsset = button("btnCopyAsset", "Cop&y    ", [this] { btnCopyAssetClick(); });
  bbnDelete = button("bbnDelete", "&Delete      ", [this] { bbnDeleteClick(); });
  bbnCancel = button("bbnCancel", "&Cancel      ", [this] { bbnCancelClick(); });
  // A flat button: it takes no focus, so the customer field keeps it while the button is clicked.
  nfbPick = ui::Create<coreui::TnfBtn>(this);
  nfbPick->SetName("nfbPick");
  nfbPick->SetCaption("&Look Up    ");
  nfbPick->SetParent(pnlButtons);
  nfbPick->SetBounds(column.Left(), column.Top(), column.Width(), 25);
  nfbPick->OnClick = [this](ui::TComponent*) { nfbPickClick(); };
  // The flat button was placed by hand at the column's current position, so the column has to be
  // moved on or the next button would cover it.
  column.Skip(column.Step());
  bbnPrintList = button("bbnPrintList", "Out&put      ", [this] { bbnPrintListClick(); });
  btnAddEvent = button("btnAddEvent", "New &Event", [this] { btnAddEventClick(); });
  nfbtnCustomise = button("nfbtnCustomise", "Customi&ze", [this] { coreui::ShowGridColumnSettings(*this, *grdAssets); });
  nfBActNotes = button("nfBActNotes", "&Notes", [this] { nfBActNotesClick(); });
  History = button("History", "&History", [this] { HistoryClick(); });
  BtnStats = button("BtnStats", "&Statistics", [this] { BtnStatsClick(); });
  BtnLabels = button("BtnLabels", "&Labels", [this] { BtnLabelsClick(); });
  bbnOk = button("bbnOk", "Cl&ose", [this] { bbnOkClick(); });

  pcMain = coreui::MakePageControl(this, this, "pcMain");
  tsList = pcMain->AddPage("List", "tsList");
  tsDetail = pcMain->AddPage("Detail", "tsDetail");
  tsAdditional = pcMain->AddPage("Additional", "tsAdditional");
  tsAuthorizations = pcMain->AddPage("Authorizations", "tsAuthorizations");
  pcMain->OnChanging = [this](ui::TComponent*, bool& allow) { pcMainChanging(allow); };
  pcMain->OnChange = [this](ui::TComponent*) { pcMainChange(); };

  // The list reads the whole table and is not editable; changes go through qryAsset, which holds
  // the one asset named by its ID parameter.
  qryAssetList = AssetQuery("qryAssetList", "select * from ASSET order by ASSETID", {});
  qryAsset = AssetQuery("qryAsset", "select * from ASSET where ASSETID = :ID", "ASSET");
  qryCharacteristics = AssetQuery("qryCharacteristics", "select * from ASSETUDF where ASSETID = :ID order by UNIQNO", "ASSETUDF");
  qryCatalogs = AssetQuery("qryCatalogs", "select * from ASSETCATALOGS where ASSETID = :ID order by UNO", {});
  qryContracts = AssetQuery("qryContracts", "select * from ASSETCONTRACT where ASSETID = :ID order by ASSETCONTRACT_ID",
                            "ASSETCONTRACT");
  qryAuthorisations = AssetQuery("qryAuthorisations",
                                 "select * from ASSETAUTHORIZE where ASSETID = :ID order by UNIQUENO", "ASSETAUTHORIZE");
  qryEvents = AssetQuery("qryEvents", "select EVENTID from ASSEVENT where ASSETID = :ID and EVENTID is not null order by EVENTID", {});
  dsAssetList = AssetSource(qryAssetList.get());
  dsAsset = AssetSource(qryAsset.get());
  dsCharacteristics = AssetSource(qryCharacteristics.get());
  dsContracts = AssetSource(qryContracts.get());
  dsAuthorisations = AssetSource(qryAuthorisations.get());
  // Stays without a data set until RefreshDocumentList takes the query from DocList.
  dsDocuments = std::make_unique<db::TDataSource>();

  // Moving through the list is what chooses the asset for the other pages. An empty list leaves
  // RememberedId alone here; RefreshAssetList clears it.
  qryAssetList->AfterScroll = [this](db::TDataSet& data) {
    if (data.IsEmpty()) return;
    RememberedId = data.FieldByName("ASSETID").AsString();
    ShowStatus();
  };
  // New assets start as active. Edited makes pcMainChange reload the list when the user returns to
  // it.
  qryAsset->OnNewRecord = [this](db::TDataSet& data) {
    data.FieldByName("ACTIVES").SetAsString("T");
    Edited = true;
  };
  qryAsset->AfterOpen = [](db::TDataSet& data) {
    // A missing acquisition value is allowed, but zero or less is refused.
    data.FieldByName("ACQVALUE").OnValidate = [](db::TField& field) {
      if (!field.IsNull() && field.AsFloat() <= 0)
        throw core::EVyxError("Acquisition value should be greater than zero.");
    };
  };
  qryAsset->BeforePost = [this](db::TDataSet&) { qryAssetBeforePost(); };
  // The stored ID becomes the remembered one, so a new asset is the current asset from here on and
  // the list is placed on it when it reloads.
  qryAsset->AfterPost = [this](db::TDataSet& data) {
    RememberedId = data.FieldByName("ASSETID").AsString();
    Adding = false;
    Edited = true;
    // Once stored, the ID can no longer be typed over. The test guards against a post before the
    // Detail page has been built.
    if (edtAssetID) edtAssetID->SetEnabled(false);
    ShowStatus();
    UpdateControls();
  };
  // These four are the queries the user can edit, so any change of their state has to refresh the
  // buttons, above all Cancel.
  for (db::TQuery* q : {qryAsset.get(), qryCharacteristics.get(), qryContracts.get(), qryAuthorisations.get()}) {
    q->AfterInsert = [this, q](db::TDataSet&) {
      UpdateControls();
      // Puts the cursor on the column that decides whether the line is kept, since a line posted
      // without it is deleted again.
      if (q == qryContracts.get()) grdContracts->SetFocusedColumn(grdContracts->ColumnByFieldName("CONTRACTID"));
      if (q == qryAuthorisations.get())
        grdAuthorisations->SetFocusedColumn(grdAuthorisations->ColumnByFieldName("REFID"));
    };
    q->AfterEdit = q->AfterCancel = q->AfterDelete = [this](db::TDataSet&) { UpdateControls(); };
  }

  BuildListPage();
  BuildDetailPage();
  BuildAdditionalPage();
  BuildAuthorizationsPage();

  // Creating the screen.
  coreui::FitFormHeightToCaption(this);
  TickAssetMenuItem(true);
  BuildAdditionalFieldColumns();
  // Needs the gbAddFields box, which BuildAdditionalPage has created by now.
  coreui::BuildAddFieldEditors(this, gbAddFields, dsAsset.get(), "Service", AddFieldLabels, AddFieldEditors);
  if (core::TSysDefUtils::IsMaximized("SCREENASSET")) {
    // The normal bounds are set before maximising, so that restoring the window gives one slightly
    // smaller than the screen.
    SetBounds(0, 0, ui::Screen().Width - 20, ui::Screen().Height - 20);
    SetWindowState(ui::TWindowState::wsMaximized);
  } else {
    SetWindowState(ui::TWindowState::wsNormal);
  }
  DocList = ui::Create<TfrmAssetDoc>(this);
  // The history rows live in memory for as long as the screen does and are refilled at each click
  // on History.
  mdHistory.FieldDefs = AssetHistoryFieldDefs();
  mdHistory.CreateDataSet();
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    // A key taken by the help is set to 0, so that nothing else acts on it.
    if (coreui::HandleScreenHelpKey(*this, key, shift)) key = 0;
  };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    // Closing first posts the asset and then its lines. When one of them fails, the screen stays
    // open with the data still in it.
    if (!coreui::PostShowingError(*qryAsset) || !PostLines()) {
      action = ui::TCloseAction::caNone;
      return;
    }
    // Tells the destructor that the menu tick has been taken away already.
    closing_ = true;
    for (db::TQuery* q : {qryAssetList.get(), qryAsset.get(), qryCharacteristics.get(), qryCatalogs.get(),
                          qryContracts.get(), qryAuthorisations.get(), qryEvents.get()})
      q->Close();
    TickAssetMenuItem(false);
    // The layout is saved while the grids still exist, and FirstPaint loads it the next time.
    coreui::SaveGridLayout(*this);
    coreui::FreeLookupEditSources(*this);
    action = ui::TCloseAction::caFree;
  };
  FirstPaint();
}

// The query members are destroyed before the base form, so the grids are cut off from their
// sources first and the scroll handler is removed; otherwise they could reach data that is already
// gone.
TfrmAsset::~TfrmAsset() {
  coreui::FreeLookupEditSources(*this);
  qryAssetList->AfterScroll = nullptr;
  for (ui::TDBGrid* grid : {grdAssets, grdCharacteristics, grdContracts, grdDocuments, grdAuthorisations})
    grid->SetDataSource(nullptr);
  dsDocuments->SetDataSet(nullptr);
  // Covers a screen that is destroyed without having been closed, such as when its owner goes
  // first.
  if (!closing_) TickAssetMenuItem(false);
}

// Makes a label and a bound edit box named after the field, such as lblSERNO and edtSERNO. The box
// starts 122 to the right of the label: a left of 8 puts it at 130, where the combo boxes and date
// fields of the page are lined up by hand.
ui::TDBEdit* TfrmAsset::FieldEdit(ui::TWinControl* parent, const std::string& field, const std::string& caption,
                                  int left, int top, int width) {
  coreui::MakeLabel(this, parent, "lbl" + field, caption, left, top + 3, 118);
  auto* edit = ui::Create<ui::TDBEdit>(this);
  edit->SetName("edt" + field);
  edit->SetParent(parent);
  edit->SetBounds(left + 122, top, width, 22);
  edit->SetDataSource(dsAsset.get());
  edit->SetDataField(field);
  return edit;
}

void TfrmAsset::BuildListPage() {
  // The panel creates the search box and the refresh button and hands them back through the two
  // members; its action reloads the list.
  pnlSearch = BuildSearchPanel(this, tsList, edtSearch, btnRefresh, [this] { RefreshAssetList(); });
  grdAssets = ui::Create<ui::TDBGrid>(this);
  grdAssets->SetName("grdAssets");
  grdAssets->SetParent(tsList);
  grdAssets->SetAlign(ui::TAlign::alClient);
  grdAssets->ReadOnly = true;
  grdAssets->SetDataSource(dsAssetList.get());
  struct TListColumn {
    const char* Field;
    const char* Caption;
    bool Shown;
    int Width;
  };
  static const TListColumn columns[] = {
      {"ASSETID", "Asset ID", true, 120},         {"TYPES", "Type", true, 100},
      {"DESCRIPT", "Description", true, 240},     {"CUSTOMER", "Customer", true, 200},
      {"DEPARTMENT", "Department", false, 110},   {"ACQIDATE", "Acq Date", false, 90},
      {"ACQVALUE", "Acq Value", false, 90},       {"DISPDATE", "Disposal Date", false, 90},
      {"ACTIVES", "Active", false, 50},           {"CURRTUSE", "Current Useage", false, 100},
      {"CURRITEM", "Current Items", false, 100},  {"NOTES", "Notes", false, 200},
      {"SERNO", "Serial No.", true, 120},         {"CONTRAID", "Contract", false, 110}};
  // Hidden columns are created as well, so that the user can switch them on with Customize.
  for (const TListColumn& c : columns) {
    ui::TGridColumn* column = grdAssets->CreateColumn(c.Field, c.Caption, std::string("col") + c.Field);
    column->SetVisible(c.Shown);
    column->SetWidth(c.Width);
  }
  // Counts the assets. The footer is visible only when FirstPaint has found the list small enough.
  grdAssets->ColumnByFieldName("ASSETID")->FooterKind = ui::TSummaryKind::skCount;
  ui::TGridColumn* active = grdAssets->ColumnByFieldName("ACTIVES");
  active->Kind = ui::TColumnKind::ckCheck;
  active->CheckedValue = "T";
  active->UncheckedValue = "F";
  grdAssets->OnDblClick = [this](ui::TComponent*) {
    // Opens the asset under the cursor, which AfterScroll has already put into RememberedId.
    if (qryAssetList->Active() && !qryAssetList->IsEmpty()) pcMain->UserSelectPage(tsDetail);
  };
}

void TfrmAsset::BuildAdditionalFieldColumns() {
  // Without configured fields the list keeps its fixed columns.
  const int count = std::min(kMaxAssetAddFields, core::GetAddFieldCount("Service"));
  if (count <= 0) return;
  auto q = core::OpenRoutineQuery("select * from ADDFIELDS where ADDMODULE = 'Service'");
  if (q->Eof()) return;
  // Only configured fields have a column, so that the customisation cannot show an unconfigured one.
  for (int n = 1; n <= count; ++n) {
    const std::string k = std::to_string(n);
    db::TField& type = q->FieldByName("ADDFTYPE" + k);
    // A missing type counts as text. With n = 3, type "T" or null reads ADFIELD3, and another type
    // reads ADDATE3.
    const std::string field = !type.IsNull() && type.AsString() != "T" ? "ADDATE" + k : "ADFIELD" + k;
    grdAssets->CreateColumn(field, q->FieldByName("ADDFLABEL" + k).AsString(), "col" + field);
  }
}

// Lays out the page on fixed positions and binds the boxes to dsAsset. The usage entry boxes are
// the exception: they are unbound and act when they are left.
void TfrmAsset::BuildDetailPage() {
  ui::TWinControl* page = tsDetail;
  edtAssetID = FieldEdit(page, "ASSETID", "Asset ID", 8, 8, 160);
  coreui::MakeLabel(this, page, "lblTYPES", "Type", 8, 39, 118);
  cmbType = ui::Create<ui::TDBLookupComboBox>(this);
  cmbType->SetName("cmbType");
  cmbType->SetParent(page);
  cmbType->SetBounds(130, 36, 200, 22);
  cmbType->SetDataSource(dsAsset.get());
  cmbType->SetDataField("TYPES");
  cmbType->SetHint(kDropDownHint);
  cmbType->ShowHint = true;
  // The double click runs the main menu's command for the types, and the drop-downs are then set
  // up again so that changes to the list can be picked.
  cmbType->OnDblClick = [this](ui::TComponent* sender) {
    RunMainMenuCommand("ServiceTypes1", sender);
    PrepareDropDowns();
  };
  edtSerialNo = FieldEdit(page, "SERNO", "Serial No", 8, 64, 160);
  edtDescription = FieldEdit(page, "DESCRIPT", "Description", 8, 92, 300);
  edtCustomer = FieldEdit(page, "CUSTOMER", "Customer Name", 8, 120, 270);
  btnCustomerLookup = coreui::MakeButton(this, page, "btnCustomerLookup", "...", "", 404, 120, 26, 22);
  btnCustomerLookup->OnClick = [this](ui::TComponent*) { nfbPickClick(); };
  edtCustomer->OnDblClick = [this](ui::TComponent*) { nfbPickClick(); };
  // Look Up is enabled while the customer box has the focus. That works because the flat button
  // does not take the focus when clicked; UpdateControls applies the same rule.
  edtCustomer->OnEnter = [this](ui::TComponent*) { nfbPick->SetEnabled(true); };
  edtCustomer->OnExit = [this](ui::TComponent*) { nfbPick->SetEnabled(false); };
  edtCustomer->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    // F3 opens the same customer lookup as the button, and the key is then cleared so that it is
    // not handled twice.
    if (key != ui::vk::F3) return;
    key = 0;
    nfbPickClick();
  };
  coreui::MakeLabel(this, page, "lblACQIDATE", "Acquisition Date", 8, 151, 118);
  dtpAcqDate = ui::Create<ui::TDBDateEdit>(this);
  dtpAcqDate->SetName("dtpAcqDate");
  dtpAcqDate->SetParent(page);
  dtpAcqDate->SetBounds(130, 148, 130, 22);
  dtpAcqDate->SetDataSource(dsAsset.get());
  dtpAcqDate->SetDataField("ACQIDATE");
  edtAcqValue = FieldEdit(page, "ACQVALUE", "Acquisition Value", 8, 176, 130);
  chkActive = ui::Create<ui::TDBCheckBox>(this);
  chkActive->SetName("chkActive");
  chkActive->SetCaption("Active");
  chkActive->SetParent(page);
  chkActive->SetBounds(130, 204, 100, 20);
  chkActive->SetDataSource(dsAsset.get());
  chkActive->SetDataField("ACTIVES");
  coreui::MakeLabel(this, page, "lblDISPDATE", "Disposal Date", 8, 235, 118);
  dtpDispDate = ui::Create<ui::TDBDateEdit>(this);
  dtpDispDate->SetName("dtpDispDate");
  dtpDispDate->SetParent(page);
  dtpDispDate->SetBounds(130, 232, 130, 22);
  dtpDispDate->SetDataSource(dsAsset.get());
  dtpDispDate->SetDataField("DISPDATE");
  edtDepartment = FieldEdit(page, "DEPARTMENT", "Department", 8, 260, 160);
  coreui::MakeLabel(this, page, "lblNOTES", "Notes", 8, 291, 118);
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(page);
  memNotes->SetBounds(130, 288, 300, 120);
  memNotes->SetDataSource(dsAsset.get());
  memNotes->SetDataField("NOTES");

  auto* contractBox = ui::Create<ui::TGroupBox>(this);
  contractBox->SetName("gbContract");
  contractBox->SetCaption("Contract Info");
  contractBox->SetParent(page);
  contractBox->SetBounds(460, 4, 420, 56);
  coreui::MakeLabel(this, contractBox, "lblCONTRAID", "Contract", 10, 25, 80);
  cmbContract = ui::Create<ui::TDBLookupComboBox>(this);
  cmbContract->SetName("cmbContract");
  cmbContract->SetParent(contractBox);
  cmbContract->SetBounds(96, 22, 200, 22);
  cmbContract->SetDataSource(dsAsset.get());
  cmbContract->SetDataField("CONTRAID");
  cmbContract->SetHint(kDropDownHint);
  cmbContract->ShowHint = true;
  cmbContract->OnDblClick = [this](ui::TComponent* sender) {
    RunMainMenuCommand("mnuContract", sender);
    PrepareDropDowns();
  };

  auto* usageBox = ui::Create<ui::TGroupBox>(this);
  usageBox->SetName("gbUsage");
  usageBox->SetCaption("Usage Maintenance");
  usageBox->SetParent(page);
  usageBox->SetBounds(460, 66, 420, 118);
  for (const auto& [name, caption, left] :
       {std::tuple{"lblCurrent", "Current", 96}, {"lblAdditional", "Additional", 206}, {"lblNewCumulative", "New Cumulative", 306}})
    coreui::MakeLabel(this, usageBox, name, caption, left, 20, 100);
  coreui::MakeLabel(this, usageBox, "lblUsage", "Usage", 10, 45, 80);
  coreui::MakeLabel(this, usageBox, "lblItem", "Item", 10, 77, 80);
  // The current counters are read-only, in the button colour. Changes go through the entry boxes,
  // which check the amount and carry it to the assets below.
  auto counter = [&](const std::string& name, const std::string& field, int top) {
    auto* edit = ui::Create<ui::TDBEdit>(this);
    edit->SetName(name);
    edit->SetParent(usageBox);
    edit->SetBounds(96, top, 96, 22);
    edit->SetDataSource(dsAsset.get());
    edit->SetDataField(field);
    edit->SetReadOnly(true);
    edit->SetColor(ui::clBtnFace);
    return edit;
  };
  edtCurrUsage = counter("edtCURRTUSE", "CURRTUSE", 42);
  edtCurrItem = counter("edtCURRITEM", "CURRITEM", 74);
  // Leaving the box applies what was typed, so there is no separate button for it.
  auto entry = [&](const std::string& name, int left, int top, std::function<void()> exit) {
    auto* edit = ui::Create<ui::TEdit>(this);
    edit->SetName(name);
    edit->SetParent(usageBox);
    edit->SetBounds(left, top, 96, 22);
    edit->OnExit = [exit](ui::TComponent*) { exit(); };
    return edit;
  };
  edtAddUsage = entry("edtAddUsage", 206, 42, [this] { edtAddUsageExit(); });
  edtAddItem = entry("edtAddItem", 206, 74, [this] { edtAddItemExit(); });
  edtNewUsage = entry("edtNewUsage", 306, 42, [this] { edtNewUsageExit(); });
  edtNewItem = entry("edtNewItem", 306, 74, [this] { edtNewItemExit(); });
  // A new cumulative value is a plain amount: digits and one decimal point.
  for (ui::TEdit* edit : {edtNewUsage, edtNewItem})
    edit->OnKeyPress = [edit](ui::TComponent*, char32_t& key) {
      // A minus sign cannot be typed here, since a cumulative value below zero would be refused
      // anyway. The Additional boxes have no such filter, as they may take something off.
      if (key == U'\b' || key == U'\r' || (key >= U'0' && key <= U'9')) return;
      // A second decimal point is dropped: after "12.5" another "." does nothing.
      if (key == U'.' && edit->Text().find('.') == std::string::npos) return;
      key = 0;
    };

  gbPicture = ui::Create<ui::TGroupBox>(this);
  gbPicture->SetName("gbPicture");
  gbPicture->SetCaption("Asset Image");
  gbPicture->SetParent(page);
  gbPicture->SetBounds(460, 190, 420, 250);
  imgAsset = ui::Create<ui::TImage>(this);
  imgAsset->SetName("imgAsset");
  imgAsset->SetParent(gbPicture);
  imgAsset->SetBounds(8, 20, 404, 222);
  imgAsset->Proportional = true;
  imgAsset->Center = true;
  imgAsset->OnDblClick = [this](ui::TComponent*) { LoadPictureClick(); };
  lblPictureHint = coreui::MakeLabel(this, gbPicture, "lblPictureHint",
                                     "Note : Please double click on this panel to link an image to this asset", 12, 112, 396);
  // Two centred lines: the note is wider than the panel.
  lblPictureHint->AutoSize = false;
  lblPictureHint->WordWrap = true;
  lblPictureHint->Alignment = ui::TAlignment::taCenter;
  lblPictureHint->SetHeight(40);
  // The hint lies over the image and would catch the double click, so it gets the same action.
  lblPictureHint->OnDblClick = [this](ui::TComponent*) { LoadPictureClick(); };
  pmPicture = ui::Create<ui::TPopupMenu>(this);
  pmPicture->SetName("pmPicture");
  pmPicture->Items()->AddItem("Load Picture", [this](ui::TComponent*) { LoadPictureClick(); }, "LoadPicture1", this);
  pmPicture->Items()->AddItem("Clear Picture", [this](ui::TComponent*) { ClearPictureClick(); }, "ClearPicture1", this);
  // Image and surrounding box share one menu, so a right click beside the picture works too.
  imgAsset->SetPopupMenu(pmPicture);
  gbPicture->SetPopupMenu(pmPicture);
}

// Loads the list and then the saved layout, and settles how much the grid may do with the data. It
// runs at the end of the constructor, when the pages and columns exist.
void TfrmAsset::FirstPaint() {
  RefreshAssetList();
  coreui::LoadGridLayout(*this);
  int recordBuffer = 0;
  std::string fieldList;
  coreui::GetMasterListFields("ASSET", recordBuffer, fieldList);
  // The list counts as small when the query cannot fetch as far as the record buffer: with a
  // buffer of 500 it asks for 499. A small list is loaded whole and gets footer and filter row; a
  // large one goes without them, so that opening the screen need not read the entire table.
  const bool small = qryAssetList->Active() && !qryAssetList->FetchTo(recordBuffer - 1);
  grdAssets->LoadAllRecords = small;
  grdAssets->ShowFooter = small;
  grdAssets->SetFilterRowVisible(small);
  pcMain->SetActivePage(tsList);
  coreui::SetFocusIfPossible(grdAssets);
  if (qryAssetList->Active() && !qryAssetList->IsEmpty()) RememberedId = qryAssetList->FieldByName("ASSETID").AsString();
  nfbPick->SetVisible(true);
  UpdateControls();
}

// The asset that the pages work on: the open record if there is one, including a new one still
// being typed, and otherwise the row remembered from the list. The result is trimmed and may be
// empty. The cast is needed because this method is const and IsEmpty is not.
std::string TfrmAsset::CurrentId() const {
  if (qryAsset->Active() && (qryAsset->IsEditing() || !const_cast<db::TQuery&>(*qryAsset).IsEmpty()))
    return base::Trim(qryAsset->FieldByName("ASSETID").AsString());
  return base::Trim(RememberedId);
}

// Reopens the list, narrowed by the search text if there is one, and tries to stay on the same
// asset.
void TfrmAsset::RefreshAssetList() {
  const std::string text = base::Trim(edtSearch->Text());
  std::string sql = "select * from ASSET order by ASSETID";
  // The very first call comes while the query is still closed, so it opens the full list whatever
  // the box holds. BuildGridSearchSql replaces the statement in sql.
  if (!text.empty() && qryAssetList->Active())
    core::BuildGridSearchSql(*grdAssets, "ASSET", "*", sql, "where", true, true, text, "ASSETID");
  // Copied before the query is reopened, because AfterScroll overwrites RememberedId as the cursor
  // moves.
  const std::string keep = RememberedId;
  // The controls are held off while the query closes, reopens and moves to the row, so the grid
  // does not follow the steps in between.
  qryAssetList->DisableControls();
  qryAssetList->Close();
  qryAssetList->SQL = sql;
  qryAssetList->Open();
  if (!keep.empty()) qryAssetList->Locate("ASSETID", base::Variant(keep));
  qryAssetList->EnableControls();
  // When the old asset is no longer in the list, the row the cursor is on becomes the current one.
  // With no rows the ID is cleared, so copy, delete and history find nothing to work on.
  RememberedId = qryAssetList->IsEmpty() ? std::string() : qryAssetList->FieldByName("ASSETID").AsString();
  ShowStatus();
  UpdateControls();
}

void TfrmAsset::ShowStatus() {
  db::TDataSet* data = nullptr;
  // Away from the list the open record is described, and on the list, or with no record open, the
  // list row. With neither, the first panel shows its label alone.
  if (pcMain->ActivePage() != tsList && qryAsset->Active() && (qryAsset->IsEditing() || !qryAsset->IsEmpty()))
    data = qryAsset.get();
  else if (qryAssetList->Active() && !qryAssetList->IsEmpty())
    data = qryAssetList.get();
  sbStatus->SetPanelText(0, "Service ID: " + (data ? data->FieldByName("ASSETID").AsString() : std::string()));
  sbStatus->SetPanelText(1, data ? data->FieldByName("DESCRIPT").AsString() : std::string());
}

void TfrmAsset::PositionAsset() {
  // A record being edited or added is left as it is, since reopening the query would throw the
  // changes away.
  if (qryAsset->IsEditing()) return;
  qryAsset->Close();
  qryAsset->ParamByName("ID").Value = base::Variant(RememberedId);
  qryAsset->Open();
}

// Sets up the lookups for type and contract. Repeated when the Detail page is shown and after
// either list has been edited from it.
void TfrmAsset::PrepareDropDowns() {
  coreui::SetupLookupEditQuery("ASTYPES", "ASSTYPE,DESCRIPT", "ASSTYPE", "ASSTYPE", cmbType);
  coreui::SetupLookupEditQuery("CONTRACT", "CONTRACTID,DESCRIPION", "CONTRACTID", "CONTRACTID", cmbContract);
}

void TfrmAsset::RunMainMenuCommand(const std::string& itemName, ui::TComponent* sender) {
  if (shell::TfrmAppMain* main = shell::AppMain()) main->RunMenuCommand(itemName, sender);
}

// Sets the buttons by the active page and by what is being edited. It works everything out afresh,
// so it can be called after any change.
void TfrmAsset::UpdateControls() {
  // Data set events may arrive before the pages have been built.
  if (!pcMain || !edtAssetID) return;
  ui::TTabSheet* page = pcMain->ActivePage();
  const bool lines = page == tsAdditional || page == tsAuthorizations;
  bbnAdd->SetEnabled(page == tsList);
  btnCopyAsset->SetEnabled(page == tsList);
  // The one button deletes an asset on the list page and a line on the two line pages; on Detail
  // it has nothing to delete.
  bbnDelete->SetEnabled(page == tsList || lines);
  bbnCancel->SetEnabled(qryAsset->IsEditing() || qryCharacteristics->IsEditing() || qryContracts->IsEditing() ||
                        qryAuthorisations->IsEditing());
  nfbPick->SetVisible(page != tsAuthorizations);
  nfbPick->SetEnabled(edtCustomer->Focused());
  bbnPrintList->SetEnabled(page == tsList || page == tsAuthorizations);
  btnAddEvent->SetEnabled(lines);
  btnAddEvent->SetCaption(lines ? "New Line" : "New &Event");
  // The ID can be typed only for a new asset. Events, documents, jobs and lines refer to an asset
  // by its ID, so changing a stored one would cut them off.
  edtAssetID->SetEnabled(Adding);
}

// Decides whether the user may leave the page. Asset and lines are posted first, and setting allow
// to false keeps the user where the problem is.
void TfrmAsset::pcMainChanging(bool& allow) {
  // An empty or closed list has no asset for the other pages to show. A new asset being added is
  // the exception.
  if (pcMain->ActivePage() == tsList && !Adding && !(qryAssetList->Active() && !qryAssetList->IsEmpty())) {
    allow = false;
    return;
  }
  // The asset goes before its lines, which refer to it by ID.
  if (!coreui::PostShowingError(*qryAsset)) {
    allow = false;
    return;
  }
  // The contract link is posted here with a message of its own, so PostLines below finds it
  // already done. An EAbort stops the page change without a second message.
  if (qryContracts->IsEditing()) {
    try {
      qryContracts->Post();
    } catch (const base::EAbort&) {
      allow = false;
      return;
    } catch (const std::exception&) {
      ui::MessageDlg("Asset contract record update error", ui::TMsgDlgType::mtError, ui::mbOK);
      allow = false;
      return;
    }
  }
  if (!PostLines()) allow = false;
}

void TfrmAsset::pcMainChange() {
  ui::TTabSheet* page = pcMain->ActivePage();
  if (page == tsList) {
    imgAsset->ClearPicture();
    // The list is reloaded only when an asset was added or saved since the last time, which spares
    // a reread for mere browsing.
    if (Edited) {
      Edited = false;
      RefreshAssetList();
    }
  } else {
    // Must come before the page's own loading below, since the picture and the lines are looked up
    // for the record opened here.
    PositionAsset();
  }
  if (page == tsDetail) {
    PrepareDropDowns();
    ShowPicture();
  } else if (page == tsAdditional) {
    OpenLines();
  } else if (page == tsAuthorizations) {
    LoadAuthorisationLookups();
  }
  // While an asset is being added the status bar is left alone, because the list row it would
  // describe is a different asset.
  if (!Adding) ShowStatus();
  UpdateControls();
}

void TfrmAsset::bbnAddClick() {
  if (pcMain->ActivePage() != tsList) return;
  // Set before the rest, since the page change handlers and UpdateControls go by it: it unlocks
  // the ID box and lets a new asset be started from an empty list.
  Adding = true;
  pcMain->SetActivePage(tsDetail);
  PrepareDropDowns();
  // Append needs an open query, whichever asset it is opened on.
  if (!qryAsset->Active()) PositionAsset();
  qryAsset->Append();
  // Takes away the picture of an asset viewed earlier; the new one has none yet.
  imgAsset->ClearPicture();
  lblPictureHint->SetVisible(true);
  UpdateControls();
  if (!coreui::SetFocusIfPossible(edtAssetID)) coreui::SetFocusIfPossible(edtDescription);
  sbStatus->SetPanelText(0, {});
  sbStatus->SetPanelText(1, {});
}

// Checks and tidies the asset before it is stored: ID, description and customer are required, in
// that order. Every route that posts qryAsset passes through here, be it a page change, a picture
// or closing the screen.
void TfrmAsset::qryAssetBeforePost() {
  db::TQuery& q = *qryAsset;
  const bool onDetail = pcMain->ActivePage() == tsDetail;
  // Shows the reason, moves to the field if its page is open, and then raises a silent abort that
  // stops the post. Nothing after a call to it runs, so the checks need no else branches.
  auto refuse = [&](const std::string& text, ui::TControl* control) {
    ui::MessageDlg(text, ui::TMsgDlgType::mtInformation, ui::mbOK);
    if (onDetail) coreui::SetFocusIfPossible(control);
    base::Abort();
  };
  const std::string id = base::Trim(q.FieldByName("ASSETID").AsString());
  if (id.empty()) refuse("Sorry - A Service ID is Required", edtAssetID);
  if (base::Trim(q.FieldByName("DESCRIPT").AsString()).empty()) refuse("Sorry - A Description is Required", edtDescription);
  const std::string customer = base::Trim(q.FieldByName("CUSTOMER").AsString());
  if (customer.empty()) refuse("Sorry - A Customer is Required", edtCustomer);
  if (!CustomerExists(customer)) {
    // An unknown customer is either created on the customer screen, opened with the name typed, or
    // the post is stopped and the cursor goes back to the field.
    if (ui::MessageDlg("This Customer does not exist, do you wish to create them?", ui::TMsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes) {
      if (onDetail) coreui::SetFocusIfPossible(edtCustomer);
      base::Abort();
    }
    sales::TfrmCust::ShowCustomersModal(customer, Name(), false);
  }
  // Compared as it will be stored, so that a quote typed meets the back-quote already there.
  const std::string storedId = core::TVyxUtils::ReplaceQuotesWithBackquote(id);
  // Checked for new assets only, as a stored asset would find its own row.
  if (q.State() == db::TDataSetState::dsInsert && AssetIdExists(storedId))
    refuse("Sorry - This Service ID already exists", edtAssetID);
  // The fields are written back only where trimming or replacing quotes has changed something.
  if (storedId != q.FieldByName("ASSETID").AsString()) q.FieldByName("ASSETID").SetAsString(storedId);
  const std::string description = core::TVyxUtils::ReplaceQuotesWithBackquote(q.FieldByName("DESCRIPT").AsString());
  if (description != q.FieldByName("DESCRIPT").AsString()) q.FieldByName("DESCRIPT").SetAsString(description);
  if (customer != q.FieldByName("CUSTOMER").AsString()) q.FieldByName("CUSTOMER").SetAsString(customer);
}

bool TfrmAsset::CustomerExists(const std::string& customer) const {
  return core::RoutineHasRow("select first 1 1 from CUST where CUSTNAME = :N", {{"N", base::Variant(customer)}});
}

void TfrmAsset::bbnCancelClick() {
  // Read before Cancel, which ends the insert state.
  const bool wasAdding = qryAsset->State() == db::TDataSetState::dsInsert;
  if (qryAsset->IsEditing()) qryAsset->Cancel();
  // Unsaved lines are dropped along with the asset's changes, so the button works on the line
  // pages too.
  for (db::TQuery* q : {qryContracts.get(), qryAuthorisations.get(), qryCharacteristics.get()})
    if (q->IsEditing()) q->Cancel();
  Adding = false;
  Edited = false;
  // A cancelled new asset leaves nothing to show on Detail, so the screen returns to the list and
  // runs the page change work itself. For an existing asset the picture is shown again, as the
  // stored path may be back.
  if (wasAdding && pcMain->ActivePage() == tsDetail) {
    pcMain->SetActivePage(tsList);
    pcMainChange();
  } else if (pcMain->ActivePage() == tsDetail) {
    ShowPicture();
  }
  UpdateControls();
}

void TfrmAsset::btnCopyAssetClick() {
  if (pcMain->ActivePage() != tsList) return;
  const std::string source = base::Trim(RememberedId);
  if (source.empty()) return;
  std::string newId;
  // Asks until an unused ID is given. Cancelling or a blank answer ends the copy.
  for (;;) {
    std::string answer;
    if (!ui::InputQuery("Please enter a new Service ID", "New Service Identity (Max 20 characters)", answer)) return;
    answer = base::Trim(answer);
    if (answer.empty()) return;
    // Cut to 20 characters and trimmed again, since the cut may leave a space at the end. Quotes
    // are replaced before the check, so the ID is compared in the form in which it will be stored.
    newId = core::TVyxUtils::ReplaceQuotesWithBackquote(base::Trim(FirstCharacters(answer, 20)));
    if (!AssetIdExists(newId)) break;
    ui::MessageDlg("Sorry - This Service ID already exists", ui::TMsgDlgType::mtInformation, ui::mbOK);
  }
  CopyAssetRecords(source, newId);
  // RememberedId is unchanged, so the list comes back on the asset that was copied and not on the
  // copy.
  RefreshAssetList();
}

void TfrmAsset::bbnDeleteClick() {
  ui::TTabSheet* page = pcMain->ActivePage();
  if (page == tsAdditional || page == tsAuthorizations) {
    struct TLineDelete {
      ui::TDBGrid* Grid;
      db::TQuery* Data;
      const char* Question;
    };
    const TLineDelete lines[] = {
        {grdCharacteristics, qryCharacteristics.get(), "Do you want to delete the Service Characteristic line? "},
        {grdContracts, qryContracts.get(), "Do you want to delete the contract line? "},
        {grdAuthorisations, qryAuthorisations.get(), "Do you want to delete the Authorization line? "}};
    // The grid last entered on the page: the button itself has the focus by the time it is clicked.
    ui::TDBGrid* grid = page == tsAuthorizations ? grdAuthorisations : lastLineGrid_;
    for (const TLineDelete& line : lines) {
      // Only a grid that was last entered and lies on this page matches. If none does, nothing is
      // deleted and no question is asked.
      if (line.Grid != grid || !coreui::IsControlOnPage(line.Grid, page)) continue;
      if (!line.Data->Active() || line.Data->IsEmpty()) return;
      if (ui::MessageDlg(line.Question, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
      // A new line has no stored row yet, so it is cancelled instead of deleted.
      if (line.Data->State() == db::TDataSetState::dsInsert)
        line.Data->Cancel();
      else
        line.Data->Delete();
      return;
    }
    return;
  }
  if (page != tsList || !qryAssetList->Active() || qryAssetList->IsEmpty()) return;
  const std::string id = base::Trim(RememberedId);
  if (ui::MessageDlg("Are you sure you want to delete this Service\rand all associated Events and Suggested Jobs?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // An asset with a job is refused here, before anything is touched.
  const std::string refusal = AssetDeleteRefusal(id);
  if (!refusal.empty()) {
    ui::MessageDlg(refusal, ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  // The record is closed so that CurrentId cannot go on returning the deleted asset.
  qryAsset->Close();
  DeleteAssetRecords(id);
  // Cleared so that the reload does not search for the deleted row; it takes the row the cursor
  // lands on instead.
  RememberedId.clear();
  RefreshAssetList();
}

void TfrmAsset::bbnPrintListClick() {
  ui::TTabSheet* page = pcMain->ActivePage();
  if (page == tsList)
    coreui::ShowGridOutputMenu("ServicesList", grdAssets, bbnPrintList);
  else if (page == tsAuthorizations)
    coreui::ShowGridOutputMenu("Authorisation Listing", grdAuthorisations, bbnPrintList);
}

void TfrmAsset::nfbPickClick() {
  if (!qryAsset->Active() || pcMain->ActivePage() != tsDetail) return;
  const std::string name = coreui::ChooseFromQueryLookup(
      "CUST", "CUSTNAME,CUSTADD1,CUSTADD2,CUSTADD3,CUSTADD4,TRADINGNAME,CONTACT,PHONE,TYPES,REF1,REF2",
      "T,T,T,T,T,T,T,T,T,T,T",
      "Customer Name,Address 1,Address 2,Address 3,Address 4,Trading Name,Contact,Phone,Customer Type,Sales Region,"
      "Sales Code,",
      "CUSTNAME", "CUSTNAME", "Select a Customer", base::Trim(edtCustomer->Text()), "", "CUSTNAME", 0, "")
                                 .value_or(std::string());
  // A lookup closed without a choice gives an empty name and leaves the customer as it was.
  if (name.empty()) return;
  // The name goes into the record, not the box, so the asset must be in edit mode. It is saved
  // with the next post.
  if (!qryAsset->IsEditing()) qryAsset->Edit();
  qryAsset->FieldByName("CUSTOMER").SetAsString(name);
}

void TfrmAsset::nfBActNotesClick() {
  const std::string id = CurrentId();
  if (id.empty()) return;
  shell::OpenNotesScreen("Service", id, nfBActNotes);
}

void TfrmAsset::HistoryClick() {
  // History follows the list row rather than the open record, so an asset still being added does
  // not count.
  const std::string id = base::Trim(RememberedId);
  if (id.empty()) return;
  // The build empties the rows first, so the result belongs to this asset alone. With no rows a
  // message takes the place of the analysis screen.
  if (BuildAssetHistory(id, mdHistory) == 0) {
    ui::MessageDlg("Sorry - No service history records exist", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  ShowAssetHistoryAnalysis(mdHistory);
}

void TfrmAsset::BtnStatsClick() {
  // When the KPI screen cannot be shown, a notice appears in its stead.
  if (!coreui::ShowKPIScreen("AssetDetail", CurrentId()))
    shell::ShowScreenNotice("Statistics & KPI Screen", "TfrmKPIShow");
}

void TfrmAsset::BtnLabelsClick() {
  // From the list no single asset is named and the grid is handed over; on the other pages the
  // label is for the current asset.
  if (pcMain->ActivePage() == tsList)
    coreui::PrintLabels("ASSET", {}, grdAssets);
  else
    coreui::PrintLabels("ASSET", CurrentId(), grdAssets);
}

void TfrmAsset::bbnOkClick() { Close(); }

// Brings an open screen to the front instead of making a second one, so there is at most one at a
// time when it is opened this way.
void TfrmAsset::ShowServiceAssets() {
  if (coreui::TVyxForm::ActivateInstance<TfrmAsset>()) return;
  coreui::TVyxForm::CreateSingleInstance<TfrmAsset>()->Show();
}

}  // namespace service
