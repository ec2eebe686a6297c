/*
 * Runs the descriptor maintenance screen: a list page over one of two list queries, and detail,
 * notes and documents pages for the record picked there. Leaving the list goes through
 * OpenDescriptor, which loads that record into qryDesc; leaving another page goes through
 * SavePending, and a failure in either keeps the user on the page. Posting validates and
 * normalises the record in qryDescBeforePost, which also decides whether the list must be reloaded
 * when the user returns to it. The flags loading_, settingTax_ and adding_ tell handlers that the
 * code, not the user, is changing a control or a page. One instance exists at a time, registered
 * in Screen().
 */
#include "areas/items/descriptors/descriptors.h"

#include <exception>

#include "areas/items/descriptors/desc_utils.h"
#include "areas/items/descriptors/sales_kits.h"
#include "areas/items/master/item_utils.h"
#include "areas/items/stockitems/item_docs.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/error_log.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/inventory_settings_obj.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/bom/where_used_hook.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/db/as_loaded.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace items {

using core::SqlStr;

namespace {

// Returned by reference so that ShowDescriptorScreen can store the new form in it and the
// destructor can clear it; null means that no screen is open.
TfrmDesc*& Screen() {
  static TfrmDesc* screen = nullptr;
  return screen;
}

// The main window's Descriptors item; null without a main window (tests, other programs).
ui::TMenuItem* DescriptorsMenuItem() {
  shell::TfrmAppMain* main = shell::AppMain();
  return main ? main->MenuItem("mnuEditDesc") : nullptr;
}

db::TDatabase& Company() { return *core::TDMVyx::GetJobDatabase(); }

// The database is set before the text, and no query is opened here: parameters still have to be
// filled by the caller.
void Use(db::TQuery& q, const std::string& sql) {
  q.SetDatabase(&Company());
  q.SQL.SetText(sql);
}

// Trims the id and turns both kinds of quote into a backquote, so that " 5'A " becomes "5`A". Used
// for new ids alone; a stored id has to stay as it is to be found again.
std::string CleanId(const std::string& text) {
  std::string id = base::Trim(text);
  for (char& c : id)
    if (c == '\'' || c == '"') c = '`';
  return id;
}

// Does nothing for a control that cannot take the focus at the moment, such as one on a disabled
// page, so callers enable and show first.
void Focus(ui::TControl* c) {
  if (c->CanFocus()) c->SetFocus();
}

// Text made of spaces alone counts as blank, so a required field cannot be satisfied with the
// space bar.
bool Blank(db::TField& f) { return f.IsNull() || base::Trim(f.AsString()).empty(); }

// A "select first 1" use check: true when the statement finds a row for the id.
bool Used(const std::string& sql, const std::string& id) {
  // A query of its own for each check leaves the screen's queries and their positions alone. The
  // statement must name its parameter ID.
  db::TQuery q;
  Use(q, sql);
  q.ParamByName("ID").SetAsString(id);
  q.Open();
  return !q.Eof();
}

// Shared by both list queries, so the grid's columns fit whichever of them is attached. A column
// added to the grid has to be added here as well.
const char* const kListColumns = "SELECT D.ID, D.DESCRIPT, D.TYPES, D.DESCRIPT_STATUS, D.CATEGORY, D.SUPPLIER FROM DESCRIPT D";

}  // namespace

// Sets up the queries first, then the controls, then the handlers, because the controls bind to
// the data sources and the handlers use the controls. No list is read here; ShowDescriptorScreen
// calls LoadList once the form is visible.
TfrmDesc::TfrmDesc(ui::TComponent* owner)
    : ui::TForm(owner),
      qryAll("qryAll"),
      qryStatus("qryStatus"),
      qryDesc("qryDesc"),
      qryTypes("qryTypes"),
      qryCategories("qryCategories"),
      qryWarranties("qryWarranties") {
  SetName("frmDesc");
  SetCaption("Descriptors");
  SetBounds(0, 0, 820, 560);
  Use(qryAll, std::string(kListColumns) + " ORDER BY D.ID ASC");
  Use(qryStatus, std::string(kListColumns) + " WHERE D.DESCRIPT_STATUS = :THISSTATUS ORDER BY D.ID ASC");
  qryAll.Prepare();
  qryStatus.Prepare();
  Use(qryDesc,
      "SELECT D.ID, D.DESCRIPT, D.UNITPRCE, D.TYPES, D.UNIT, D.UNITCOST, D.SUPPLIER, D.DIMCONV, D.FIXLEN, D.FIXWID,"
      " D.FIXCON, D.WARRCODE, D.TAXGRP, D.TAXMATRIX, D.TAXCODE, D.KITSPRICE, D.FNAME, D.DESCIMAGE, D.NOTAXED,"
      " D.CATEGORY, D.DESCRIPT_STATUS FROM DESCRIPT D WHERE D.ID = :THISID");
  // This is the one query here that is edited and posted, so it names the table its changes are
  // written to.
  qryDesc.RequestLive = true;
  qryDesc.UpdateTable = "DESCRIPT";
  Use(qryTypes, "SELECT DT.DESCTYPE, DT.DESCRPT FROM DESCTYPE DT WHERE DT.DEST_ACTIVE = 'T' ORDER BY DT.DESCTYPE");
  Use(qryCategories, "SELECT C.CATEGORY, C.DESCRIPT FROM ICATEG C ORDER BY C.CATEGORY");
  Use(qryWarranties, "SELECT W.CODE, W.DESCRIPT FROM WARRANTY W ORDER BY W.CODE");
  dsDesc.SetDataSet(&qryDesc);
  dsTypes.SetDataSet(&qryTypes);
  dsCategories.SetDataSet(&qryCategories);
  dsWarranties.SetDataSet(&qryWarranties);
  BuildLayout();
  qryDesc.BeforePost = [this](db::TDataSet&) { qryDescBeforePost(); };
  qryDesc.AfterPost = [this](db::TDataSet&) { qryDescAfterPost(); };
  // Defaults for an appended record: status 0 is active, and a null TAXCODE means that the tax
  // code comes from the order header. CATEGORY starts empty and is refused as such by
  // qryDescBeforePost, so the user has to choose one.
  qryDesc.OnNewRecord = [this](db::TDataSet& d) {
    d.FieldByName("UNIT").SetAsString(core::GetInventorySettingsLoaded().DescriptorUM());
    d.FieldByName("CATEGORY").SetAsString("");
    d.FieldByName("TAXMATRIX").SetAsString("F");
    d.FieldByName("DESCRIPT_STATUS").SetAsInteger(0);
    d.FieldByName("TAXCODE").Clear();
  };
  // Field handlers are attached after each open, since OpenDescriptor and btnAddClick close and
  // reopen the query.
  qryDesc.AfterOpen = [this](db::TDataSet& d) {
    d.FieldByName("DESCRIPT").OnChange = [this](db::TField&) { DescriptChanged(); };
    d.FieldByName("TYPES").OnChange = [this](db::TField&) { TypesChanged(); };
    // The two amounts are treated differently: a negative cost throws, while a negative price
    // brings up a warning and nothing more. Zero and null pass both tests.
    d.FieldByName("UNITCOST").OnValidate = [](db::TField& f) {
      if (!f.IsNull() && f.AsFloat() < 0) throw core::EVyxError("Estimated Cost cannot be less than zero");
    };
    d.FieldByName("UNITPRCE").OnChange = [](db::TField& f) {
      if (!f.IsNull() && f.AsFloat() < 0)
        ui::MessageDlg("Sell Price cannot be less than zero", ui::TMsgDlgType::mtWarning, ui::mbOK);
    };
    ApplyPriceFormats();
  };
  // The formats are applied again whenever the form is activated, so a change of format or
  // currency symbol made on another screen shows here without reopening the record.
  OnActivate = [this](ui::TComponent*) { ApplyPriceFormats(); };
  // Read once for the life of the form; a change to this tax setting shows when the screen is next
  // opened.
  taxMatrix_ = core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxMatrix) == "T";
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { canClose = FormCloseQuery(); };
  // Closing frees the form, and its destructor then clears Screen(), so the next
  // ShowDescriptorScreen builds a new one.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caFree; };
  // Run at idle time, so buttons follow the edit state without a handler on each field.
  // UpdateControls must therefore stay cheap and free of side effects on the data.
  coreui::UpdateWhenIdle(this, [this] { UpdateControls(); });
}

TfrmDesc::~TfrmDesc() {
  // Clears the registration for the registered form alone, and takes the check mark off the menu
  // item that ShowDescriptorScreen set.
  if (Screen() == this) {
    Screen() = nullptr;
    if (ui::TMenuItem* item = DescriptorsMenuItem()) item->SetChecked(false);
  }
  for (db::TQuery* q : {&qryAll, &qryStatus, &qryDesc, &qryTypes, &qryCategories, &qryWarranties}) q->Close();
}

// Creates every page and control in code and wires the events. Handlers capture this and read the
// member pointers when they run, so a handler may refer to a control that is created further down.
void TfrmDesc::BuildLayout() {
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 100);
  coreui::TButtonColumn column(this, pnlButtons);
  btnAdd = column.Add("btnAdd", "&New", "Create a new record");
  btnDelete = column.Add("bbnDelete", "&Delete", "Delete the selected record");
  btnCancel = column.Add("btnCancel", "&Cancel", "");
  btnOutput = column.Add("btnOutput", "Out&put", "Output from the List");
  btnNotes = column.Add("btnNotes", "No&tes", "Activity Notes Screen");
  btnSalesKit = column.Add("btnSalesKit", "Sales Kit", "Sales Kit screen");
  btnWhereUsed = column.Add("btnWhereUsed", "Where Used", "Where Used Inquiry");
  btnClose = column.Add("btnClose", "Cl&ose", "");
  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnOutput->OnClick = [this](ui::TComponent*) {
    if (pgDesc->ActivePage() == tsList) coreui::ShowGridOutputMenu("DescriptorList", grdList, btnOutput);
  };
  btnNotes->OnClick = [this](ui::TComponent*) { btnNotesClick(); };
  btnSalesKit->OnClick = [this](ui::TComponent*) { btnSalesKitClick(); };
  btnWhereUsed->OnClick = [this](ui::TComponent*) { btnWhereUsedClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  pgDesc = coreui::MakePageControl(this, this, "pgDesc");
  tsList = pgDesc->AddPage("List", "tsList");
  tsDetail = pgDesc->AddPage("Detail", "tsDetail");
  tsNotes = pgDesc->AddPage("Notes", "tsNotes");
  tsDocuments = pgDesc->AddPage("Documents", "tsDocuments");
  // Vetoes a page change when its work fails. From the list the selected record has to open; from
  // the other pages pending edits have to be saved, where 0 and 1 from SavePending both mean go on
  // and -1 means stay.
  pgDesc->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (pgDesc->ActivePage() == tsList) {
      allow = OpenDescriptor();
    } else {
      allow = SavePending() >= 0;
    }
  };
  pgDesc->OnChange = [this](ui::TComponent*) { EnterPage(); };

  // List page.
  pnlListTop = coreui::MakePanel(this, tsList, "pnlListTop", ui::TAlign::alTop, 32);
  auto radio = [this](const std::string& name, const std::string& caption, int left) {
    auto* r = ui::Create<ui::TRadioButton>(this);
    r->SetName(name);
    r->SetCaption(caption);
    r->SetParent(pnlListTop);
    r->SetBounds(left, 6, 90, 20);
    // LoadList is given the selected id, so the selection survives a change of filter when the new
    // list holds that descriptor too.
    r->OnClick = [this](ui::TComponent*) {
      if (!loading_) LoadList(CurrentListId());
    };
    return r;
  };
  rbActive = radio("rbActive", "Active", 8);
  rbInactive = radio("rbInactive", "Inactive", 100);
  rbAll = radio("rbAll", "All", 200);
  // Checking the button in code could fire its OnClick, which would load the list before the grid
  // below exists; loading_ holds that back.
  loading_ = true;
  rbActive->SetChecked(true);
  loading_ = false;
  grdList = ui::Create<ui::TDBGrid>(this);
  grdList->SetName("grdList");
  grdList->SetParent(tsList);
  grdList->SetAlign(ui::TAlign::alClient);
  grdList->SetDataSource(&dsList);
  grdList->SetColor(core::TVyxUtils::ReadOnlyColor);
  grdList->ReadOnly = true;
  grdList->IncSearch = true;
  grdList->IncSearchColor = ui::clYellow;
  grdList->ShowFooter = true;
  grdList->AddBand("Descriptors");
  ui::TGridColumn* idCol = grdList->CreateColumn("ID", "Descriptor ID");
  idCol->SetWidth(120);
  idCol->FooterKind = ui::TSummaryKind::skCount;
  grdList->CreateColumn("DESCRIPT", "Description")->SetWidth(240);
  grdList->CreateColumn("TYPES", "Type")->SetWidth(80);
  ui::TGridColumn* active = grdList->CreateColumn("DESCRIPT_STATUS", "Active");
  active->Kind = ui::TColumnKind::ckCheck;
  // The column stores 0 for active and 1 for inactive, so the check mark belongs to "0". chkActive
  // on the detail page follows the same reversed rule.
  active->CheckedValue = "0";
  active->UncheckedValue = "1";
  // Hidden by default because the Active and Inactive lists hold one status each; LoadList shows
  // the column for the All list.
  active->SetVisible(false);
  grdList->CreateColumn("CATEGORY", "Category")->SetWidth(100);
  grdList->CreateColumn("SUPPLIER", "Supplier")->SetWidth(150);
  grdList->OnDblClick = [this](ui::TComponent*) { pgDesc->UserSelectPage(tsDetail); };
  grdList->OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState) {
    if (key != ui::vk::Return) return;
    // Clears the key so that Return is not handled a second time after the page has changed.
    key = 0;
    pgDesc->UserSelectPage(tsDetail);
  };

  // Detail page.
  int y = 8;
  // The label's name is built from y, for example "lbl36", which stays unique as long as y is
  // advanced after every label.
  auto label = [&](const std::string& caption) { coreui::MakeLabel(this, tsDetail, "lbl" + std::to_string(y), caption, 8, y + 4, 110); };
  auto dbEdit = [&](const std::string& name, const std::string& caption, const std::string& field, int width = 200) {
    label(caption);
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName(name);
    e->SetParent(tsDetail);
    e->SetBounds(120, y, width, 24);
    e->SetDataSource(&dsDesc);
    e->SetDataField(field);
    y += 28;
    return e;
  };
  auto lookupCombo = [&](const std::string& name, const std::string& caption, const std::string& field,
                         db::TDataSource* list, const std::string& key, const std::string& shown) {
    label(caption);
    auto* c = ui::Create<ui::TDBLookupComboBox>(this);
    c->SetName(name);
    c->SetParent(tsDetail);
    c->SetBounds(120, y, 200, 24);
    c->SetDataSource(&dsDesc);
    c->SetDataField(field);
    c->SetListSource(list);
    c->KeyField = key;
    c->ListField = shown;
    y += 28;
    return c;
  };
  edtId = dbEdit("edtId", "Descriptor ID", "ID");
  edtDescript = dbEdit("edtDescript", "Description", "DESCRIPT", 320);
  edtUnit = dbEdit("edtUnit", "UM", "UNIT", 80);
  cbxType = lookupCombo("cbxType", "Type", "TYPES", &dsTypes, "DESCTYPE", "DESCTYPE");
  edtPrice = dbEdit("edtPrice", "Sell Price", "UNITPRCE", 100);
  edtCost = dbEdit("edtCost", "Estimated Cost", "UNITCOST", 100);
  label("Default Supplier");
  // Filled as a plain list of names by OpenDescriptor instead of through a list source, so it is
  // built apart from the lookup combos.
  cbxSupplier = ui::Create<ui::TDBComboBox>(this);
  cbxSupplier->SetName("cbxSupplier");
  cbxSupplier->SetParent(tsDetail);
  cbxSupplier->SetBounds(120, y, 200, 24);
  cbxSupplier->SetDataSource(&dsDesc);
  cbxSupplier->SetDataField("SUPPLIER");
  y += 28;
  cbxCategory = lookupCombo("cbxCategory", "Category", "CATEGORY", &dsCategories, "CATEGORY", "CATEGORY");
  cbxWarranty = lookupCombo("cbxWarranty", "Warranty Code", "WARRCODE", &dsWarranties, "CODE", "CODE");
  chkActive = ui::Create<ui::TDBCheckBox>(this);
  chkActive->SetName("chkActive");
  chkActive->SetCaption("Active");
  chkActive->SetParent(tsDetail);
  chkActive->SetBounds(120, y, 100, 20);
  chkActive->SetDataSource(&dsDesc);
  chkActive->SetDataField("DESCRIPT_STATUS");
  chkActive->ValueChecked = "0";
  chkActive->ValueUnchecked = "1";
  y += 28;
  gbTaxSource = ui::Create<ui::TGroupBox>(this);
  gbTaxSource->SetName("gbTaxSource");
  gbTaxSource->SetCaption("Tax Code Source");
  gbTaxSource->SetParent(tsDetail);
  gbTaxSource->SetBounds(460, 8, 250, 130);
  auto taxRadio = [this](const std::string& name, const std::string& caption, int top) {
    auto* r = ui::Create<ui::TRadioButton>(this);
    r->SetName(name);
    r->SetCaption(caption);
    r->SetParent(gbTaxSource);
    r->SetBounds(10, top, 110, 20);
    return r;
  };
  rbOrderHeader = taxRadio("rbOrderHeader", "Order Header", 20);
  rbException = taxRadio("rbException", "Exception", 46);
  auto taxEdit = [this](const std::string& name, const std::string& field, int top) {
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName(name);
    e->SetParent(gbTaxSource);
    e->SetBounds(120, top, 110, 24);
    e->SetDataSource(&dsDesc);
    e->SetDataField(field);
    return e;
  };
  edtTaxCode = taxEdit("edtTaxCode", "TAXCODE", 44);
  chkTaxGroup = ui::Create<ui::TDBCheckBox>(this);
  chkTaxGroup->SetName("chkTaxGroup");
  chkTaxGroup->SetCaption("Tax Group");
  chkTaxGroup->SetParent(gbTaxSource);
  chkTaxGroup->SetBounds(10, 80, 110, 20);
  chkTaxGroup->SetDataSource(&dsDesc);
  chkTaxGroup->SetDataField("TAXMATRIX");
  edtTaxGrp = taxEdit("edtTaxGrp", "TAXGRP", 78);
  // Reacts to a click by the user. settingTax_ shuts it off while ReadTaxButtons sets the buttons,
  // as merely showing a record would otherwise put it into edit mode. Order Header clears the code
  // at once; Exception leaves the field for the user to fill, and qryDescBeforePost insists on it.
  auto taxClick = [this](bool header) {
    if (settingTax_ || !qryDesc.Active()) return;
    if (!qryDesc.IsEditing()) qryDesc.Edit();
    if (header) qryDesc.FieldByName("TAXCODE").Clear();
    UpdateControls();
  };
  // taxClick is copied into both handlers, because the local lambda is gone when BuildLayout
  // returns.
  rbOrderHeader->OnClick = [taxClick](ui::TComponent*) { taxClick(true); };
  rbException->OnClick = [taxClick](ui::TComponent*) { taxClick(false); };
  chkTaxGroup->OnClick = [this](ui::TComponent*) { UpdateControls(); };

  // Notes page.
  memNotes = ui::Create<ui::TMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(tsNotes);
  memNotes->SetAlign(ui::TAlign::alClient);
  // loading_ separates text put in by LoadNotes from typing by the user; typed text alone marks
  // the notes for saving.
  memNotes->OnChange = [this](ui::TComponent*) {
    if (!loading_) notesChanged_ = true;
  };

  // Documents page.
  ui::TPanel* docButtons = coreui::MakePanel(this, tsDocuments, "pnlDocButtons", ui::TAlign::alBottom, 36);
  btnAddDoc = coreui::MakeButton(this, docButtons, "btnAddDoc", "Add / Edit Attached Documents", "", 8, 6, 200);
  btnViewDoc = coreui::MakeButton(this, docButtons, "btnViewDoc", "View Attached Document", "", 216, 6, 180);
  btnAddDoc->OnClick = [this](ui::TComponent*) { btnAddDocClick(); };
  btnViewDoc->OnClick = [this](ui::TComponent*) { DocList->ViewDocument(); };
  DocList = ui::Create<TfrmDescDoc>(this);
  grdDocs = ui::Create<ui::TDBGrid>(this);
  grdDocs->SetName("grdDocs");
  grdDocs->SetParent(tsDocuments);
  grdDocs->SetAlign(ui::TAlign::alClient);
  grdDocs->SetDataSource(&dsDocs);
  grdDocs->ReadOnly = true;
  grdDocs->OnDblClick = [this](ui::TComponent*) { DocList->ViewDocument(); };
  grdDocs->AddBand("Document List");
  grdDocs->CreateColumn("DESCRIPT", "Description");
  grdDocs->CreateColumn("DOCSOURCE", "Source");
  grdDocs->CreateColumn("FILE_PATH", "Path");
}

// Depends on the radio buttons as they stand now. It matches the open query because a click on any
// of them reloads the list.
db::TQuery& TfrmDesc::ListQuery() { return rbAll->Checked() ? qryAll : qryStatus; }

// Gives an empty string when no list is attached, as during LoadList, or when the list has no
// rows. Callers use that as "nothing selected".
std::string TfrmDesc::CurrentListId() {
  db::TDataSet* d = dsList.DataSet();
  return d && d->Active() && !d->IsEmpty() ? d->FieldByName("ID").AsString() : std::string();
}

// Reloads the list for the chosen filter and puts the cursor on positionOn. The pages and buttons
// are disabled meanwhile and have to be enabled again on both the normal and the failing way out.
void TfrmDesc::LoadList(const std::string& positionOn) {
  refresh_ = false;
  pgDesc->SetEnabled(false);
  pnlButtons->SetEnabled(false);
  auto* progress = ui::Create<coreui::TfrmProgressBar>(this);
  try {
    progress->SetMaxValue(100);
    progress->SetMessage("Loading Descriptors ...");
    progress->Show();
    // The grid is detached before the queries are closed and attached again after the rows are in,
    // so it does not follow the query through the change.
    dsList.SetDataSet(nullptr);
    qryAll.Close();
    qryStatus.Close();
    db::TQuery& q = ListQuery();
    // Active asks for status 0 and Inactive for 1; qryAll has no such parameter.
    if (&q == &qryStatus) q.ParamByName("THISSTATUS").SetAsInteger(rbActive->Checked() ? 0 : 1);
    q.Open();
    grdList->ColumnByFieldName("DESCRIPT_STATUS")->SetVisible(rbAll->Checked());
    rowCount_ = q.RecordCount();
    progress->SetMessage("Loading of Descriptors is complete.");
    progress->Hide();
    dsList.SetDataSet(&q);
    // Falls back to the first row when no id is given or the id is not in this list, for example a
    // descriptor just made inactive while the Active list is shown.
    if (positionOn.empty() || !q.Locate("ID", base::Variant(positionOn))) q.First();
  } catch (const std::exception& e) {
    progress->Free();
    pgDesc->SetEnabled(true);
    pnlButtons->SetEnabled(true);
    throw core::EVyxError(std::string("An error occurred while loading the Descriptors list.\r\n") + e.what());
  }
  progress->Free();
  pgDesc->SetEnabled(true);
  pnlButtons->SetEnabled(true);
  // Comes after the pages are enabled again, since Focus skips a control that cannot take it.
  if (pgDesc->ActivePage() == tsList) Focus(grdList);
  UpdateControls();
}

// Decides whether the user may leave the list, and loads the selected record if so. Pending
// changes are saved first. An empty list refuses, except while btnAddClick is adding; in that case
// the page change is allowed and btnAddClick opens the query itself.
bool TfrmDesc::OpenDescriptor() {
  if (SavePending() < 0) return false;
  if (!adding_ && rowCount_ == 0) return false;
  if (adding_) return true;
  try {
    qryDesc.Close();
    qryDesc.ParamByName("THISID").SetAsString(CurrentListId());
    qryDesc.Open();
    // The seven values as opened, which qryDescBeforePost compares with those being posted. The
    // order must match the members of TStored, as it does where the posted values are gathered.
    stored_ = {qryDesc.FieldByName("ID").AsString(),       qryDesc.FieldByName("DESCRIPT").AsString(),
               qryDesc.FieldByName("TYPES").AsString(),    qryDesc.FieldByName("DESCRIPT_STATUS").AsString(),
               qryDesc.FieldByName("CATEGORY").AsString(), qryDesc.FieldByName("SUPPLIER").AsString(),
               qryDesc.FieldByName("WARRCODE").AsString()};
    firstPost_ = true;
    // Closed and reopened with each opened descriptor, so that types, categories and warranties
    // added elsewhere turn up in the combos.
    for (db::TQuery* q : {&qryTypes, &qryCategories, &qryWarranties}) {
      q->Close();
      q->Open();
    }
    cbxSupplier->Items().Clear();
    db::TQuery s;
    Use(s, "SELECT S.SUPPNAME FROM SUPPLIER S ORDER BY S.SUPPNAME");
    for (s.Open(); !s.Eof(); s.Next()) cbxSupplier->Items().Add(s.Fields(0).AsString());
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    return false;
  }
  return true;
}

// Sets the tax source buttons from the record: a null TAXCODE selects Order Header, a filled one
// Exception. Needed on entering the detail page and after a post or a cancel, because the buttons
// are not bound to a field and qryDescBeforePost goes by them.
void TfrmDesc::ReadTaxButtons() {
  if (!qryDesc.Active()) return;
  settingTax_ = true;
  (qryDesc.FieldByName("TAXCODE").IsNull() ? rbOrderHeader : rbException)->SetChecked(true);
  settingTax_ = false;
  UpdateControls();
}

// Loads what the new page shows. It runs after OnChanging has allowed the change, so a record
// opened from the list is already in qryDesc.
void TfrmDesc::EnterPage() {
  ui::TTabSheet* page = pgDesc->ActivePage();
  if (page == tsDetail) {
    ReadTaxButtons();
    Focus(edtDescript);
  } else if (page == tsDocuments) {
    LoadDocuments();
  } else if (page == tsNotes) {
    LoadNotes();
  } else if (page == tsList && refresh_) {
    LoadList(refreshId_);
  }
  UpdateControls();
}

// Needs an open qryDesc, so it runs after each open and returns at once when the form is activated
// with no record loaded.
void TfrmDesc::ApplyPriceFormats() {
  if (!qryDesc.Active()) return;
  const std::string symbol = core::TFXUtils::GetHomeCurrencySymbol();
  // Through the edits, which then show their value again in the new format.
  core::ApplyUnitPriceFormatWithSymbol(edtPrice, symbol);
  core::ApplyUnitCostFormatWithSymbol(edtCost, symbol);
}

// Derives visibility and enabling from the page, the edit state and the row count alone, so it can
// be called at any time and in any number.
void TfrmDesc::UpdateControls() {
  const bool onList = pgDesc->ActivePage() == tsList;
  const bool editing = qryDesc.Active() && qryDesc.IsEditing();
  const bool inserting = qryDesc.Active() && qryDesc.State() == db::TDataSetState::dsInsert;
  const bool hasRows = rowCount_ > 0;
  edtTaxCode->SetVisible(rbException->Checked());
  chkTaxGroup->SetVisible(taxMatrix_);
  // The Active test must come before FieldByName, because this also runs while no record is open.
  edtTaxGrp->SetVisible(taxMatrix_ && qryDesc.Active() && qryDesc.FieldByName("TAXMATRIX").AsString() == "T");
  btnCancel->SetEnabled(editing || (pgDesc->ActivePage() == tsNotes && notesChanged_));
  // The id can be typed for a new record only. Other tables refer to a descriptor by its id, so it
  // stays fixed once it is saved.
  edtId->SetEnabled(inserting);
  btnAdd->SetEnabled(onList);
  btnOutput->SetEnabled(onList);
  btnDelete->SetEnabled(onList && hasRows);
  // These three open other screens for a stored descriptor, so an unsaved new record does not
  // qualify.
  const bool recordButtons = (onList && hasRows) || (pgDesc->ActivePage() == tsDetail && !inserting);
  for (ui::TButton* b : {btnNotes, btnSalesKit, btnWhereUsed}) b->SetEnabled(recordButtons);
}

void TfrmDesc::btnAddClick() {
  // Tells OpenDescriptor, which runs inside the page change, not to load the selected row and not
  // to refuse an empty list. Reset right after, so that later page changes load a record as usual.
  adding_ = true;
  pgDesc->UserSelectPage(tsDetail);
  adding_ = false;
  try {
    qryDesc.Close();
    // An empty id opens the query for the sake of its fields, ready for Append; qryDescBeforePost
    // refuses to save a new record without an id.
    qryDesc.ParamByName("THISID").SetAsString("");
    qryDesc.Open();
    qryDesc.Append();
    firstPost_ = true;
    Focus(edtId);
  } catch (const std::exception& e) {
    core::ShowErrorBox(e.what());
    qryDesc.Close();
    pgDesc->SetActivePage(tsList);
  }
  UpdateControls();
}

// True when a purchasing receipts account assignment names this descriptor. It blocks both making
// the descriptor inactive and deleting it.
bool TfrmDesc::IsPurchasingException(const std::string& id) {
  return Used(
      "SELECT FIRST 1 GLX.GLEXCEPTION_ID FROM GLEXCEPTION GLX WHERE GLX.REFID1 = :ID"
      " AND GLX.TRANSTYPE = 'PurchasingReceipts' AND GLX.REFTYPE1 = 'DESCRIPTOR'",
      id);
}

// Checks the record, fills in defaults and decides on the list reload, in that order, so that a
// refused post changes neither. A throw from here stops the post, and SavePending shows its text
// and keeps the user on the page.
void TfrmDesc::qryDescBeforePost() {
  db::TDataSet& d = qryDesc;
  const bool isNew = d.State() == db::TDataSetState::dsInsert;
  const std::string id = isNew ? CleanId(d.FieldByName("ID").AsString()) : d.FieldByName("ID").AsString();
  auto fail = [](const std::string& text) { throw core::EVyxError(text); };
  if (isNew && id.empty()) fail("Sorry - A Descriptor ID is required");
  if (Blank(d.FieldByName("DESCRIPT"))) fail("Sorry - A Description is required");
  if (Blank(d.FieldByName("TYPES"))) fail("Sorry - A Descriptor Type is required");
  if (Blank(d.FieldByName("CATEGORY"))) fail("Please select a Category.");
  // Descriptors and stock items may not share an id, and case does not make a difference: a new
  // "abc" is refused when "ABC" exists. Existing records skip this, as they would find themselves.
  if (isNew) {
    if (TDescUtils::UpperExists(id)) fail("Descriptor " + id + " already exists.");
    if (TItemUtils::UpperExists(id)) fail("Descriptor " + id + " already exists as a stock item.");
  }
  // Length and width go together or are both left empty, and neither goes with a conversion
  // factor. Length 10 with no width is refused, and so is length 10 and width 5 with a factor of
  // 2.
  const bool len = !d.FieldByName("FIXLEN").IsNull(), wid = !d.FieldByName("FIXWID").IsNull(),
             conv = !d.FieldByName("DIMCONV").IsNull();
  if (len && conv) fail("Conversion Factor can not be filled with Fixed Length");
  if (len && !wid) fail("Fixed Width needs to be entered");
  if (wid && conv) fail("Conversion Factor can not be filled with Fixed Width");
  if (wid && !len) fail("Fixed Length needs to be entered");
  if (conv && (wid || len)) fail("Length and Width can not be entered with conversion factor");
  // Asked only when the status goes from something else to 1, so a descriptor that was already
  // inactive can still be edited.
  if (!isNew && d.FieldByName("DESCRIPT_STATUS").AsInteger() == 1 && stored_.Status != "1" && IsPurchasingException(id))
    fail("This descriptor has been set up as an Account Assignment - Purchasing exception.\rYou must delete this "
         "exception before designating it as not active.");
  // The button, not the field, tells what the user chose: Exception with an empty code is an
  // unfinished entry, while an empty code under Order Header is normal.
  if (rbException->Checked() && Blank(d.FieldByName("TAXCODE")))
    fail("Tax Code selection is required in the Exception field.");
  if (d.FieldByName("TAXMATRIX").AsString() == "T" && Blank(d.FieldByName("TAXGRP")))
    fail("Tax Group selection is required.");
  // Removes values that the chosen options no longer use, so a code or group left from an earlier
  // choice is not stored.
  if (rbOrderHeader->Checked()) d.FieldByName("TAXCODE").Clear();
  if (d.FieldByName("TAXMATRIX").AsString() != "T") d.FieldByName("TAXGRP").Clear();
  // Empty amounts are stored as numbers: FIXCON as 1, cost and price as 0.
  if (d.FieldByName("FIXCON").IsNull()) d.FieldByName("FIXCON").SetAsFloat(1);
  if (d.FieldByName("UNITCOST").IsNull()) d.FieldByName("UNITCOST").SetAsFloat(0);
  if (d.FieldByName("UNITPRCE").IsNull()) d.FieldByName("UNITPRCE").SetAsFloat(0);
  // Writes back the cleaned id, the one the duplicate checks above were made with.
  if (isNew) d.FieldByName("ID").SetAsString(id);
  const TStored now{id,
                    d.FieldByName("DESCRIPT").AsString(),
                    d.FieldByName("TYPES").AsString(),
                    d.FieldByName("DESCRIPT_STATUS").AsString(),
                    d.FieldByName("CATEGORY").AsString(),
                    d.FieldByName("SUPPLIER").AsString(),
                    d.FieldByName("WARRCODE").AsString()};
  // Covers the list's columns and the warranty code. Price, cost or tax changes do not count, as
  // the list does not show them.
  const bool same = now.Id == stored_.Id && now.Descript == stored_.Descript && now.Types == stored_.Types &&
                    now.Status == stored_.Status && now.Category == stored_.Category &&
                    now.Supplier == stored_.Supplier && now.WarrCode == stored_.WarrCode;
  // The reload is skipped for one case: the first post since opening, with the seven values
  // unchanged. Changing just the price from 10 to 12 leaves the list alone; a second post reloads
  // it in any case, because stored_ still holds the values from the opening. refreshId_ brings the
  // cursor back to this record.
  if (isNew || !(firstPost_ && same)) {
    refresh_ = true;
    refreshId_ = id;
  }
  firstPost_ = false;
}

void TfrmDesc::qryDescAfterPost() { ReadTaxButtons(); }

// The bill-of-material lines of the descriptor take the new description and type at once.
void TfrmDesc::DescriptChanged() {
  // A record being inserted has no saved id yet, so there are no lines to update. The same holds
  // in TypesChanged.
  if (!qryDesc.Active() || qryDesc.State() == db::TDataSetState::dsInsert) return;
  Company().Execute("Update BOMDEL SET DESCRIPT = ? where CITEMCODE=?",
                    {base::Variant(qryDesc.FieldByName("DESCRIPT").AsString()),
                     base::Variant(qryDesc.FieldByName("ID").AsString())});
}

void TfrmDesc::TypesChanged() {
  if (!qryDesc.Active() || qryDesc.State() == db::TDataSetState::dsInsert) return;
  Company().Execute("update BOMDEL set DESCTYPE = " + SqlStr(qryDesc.FieldByName("TYPES").AsString()) + " " +
                    "where CITEMCODE = " + SqlStr(qryDesc.FieldByName("ID").AsString()));
}

// Reads the notes in a query of their own, since qryDesc does not select DNOTES. The id comes from
// the open record, or from the list when none is open.
void TfrmDesc::LoadNotes() {
  db::TQuery q;
  Use(q, "SELECT D.DNOTES FROM DESCRIPT D WHERE D.ID = :THISID");
  q.ParamByName("THISID").SetAsString(qryDesc.Active() ? qryDesc.FieldByName("ID").AsString() : CurrentListId());
  q.Open();
  // Keeps the memo's OnChange from taking the loaded text for typing by the user.
  loading_ = true;
  const std::string notes = q.Eof() ? std::string() : q.Fields(0).AsString();
  // Holds the stored value exactly, with null kept apart from empty text, because SavePending
  // hands it over as the value the row should still have. The memo may show something else: notes
  // of spaces alone appear empty.
  loadedNotes_ = q.Eof() || q.Fields(0).IsNull() ? base::Variant::Null() : base::Variant(notes);
  memNotes->SetText(base::Trim(notes).empty() ? std::string() : notes);
  loading_ = false;
  notesChanged_ = false;
}

// Saves the record first and then the notes. Returns -1 when something failed, after telling the
// user; 0 when notes were written; 1 otherwise, whether a record was posted or nothing was
// pending. Callers test for below zero before they leave a page, close or open another screen.
int TfrmDesc::SavePending() {
  if (qryDesc.Active() && qryDesc.IsEditing()) {
    try {
      qryDesc.Post();
    } catch (const std::exception& e) {
      ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
      // The notes are left unsaved but still marked, so the next attempt picks them up.
      return -1;
    }
  }
  if (notesChanged_) {
    try {
      const std::string id = qryDesc.Active() ? qryDesc.FieldByName("ID").AsString() : CurrentListId();
      const std::string text = memNotes->Text();
      // An emptied memo is stored as null, not as empty text.
      const base::Variant written = text.empty() ? base::Variant::Null() : base::Variant(text);
      // Only over the notes as this screen read them: another user's notes written meanwhile are not lost.
      db::UpdateAsLoaded(Company(), "DESCRIPT", {{"ID", base::Variant(id)}}, {{"DNOTES", loadedNotes_, written}});
      // The text just written is what the next save has to find in the row; without this a second
      // save would clash with the first.
      loadedNotes_ = written;
      notesChanged_ = false;
      return 0;
    } catch (const db::EDatabaseError& e) {
      core::ShowErrorBox(core::UserErrorText(e));
      if (e.Lock() == db::LockFailure::UpdateConflict) LoadNotes();  // the notes as the other user left them
      return -1;
    } catch (const std::exception& e) {
      core::ShowErrorBox(e.what());
      return -1;
    }
  }
  return 1;
}

// Undoes one thing at a time. A new record is dropped and the user goes back to the list, an
// edited one returns to its stored values, and on the notes page EnterPage reads the notes again,
// which also clears notesChanged_.
void TfrmDesc::btnCancelClick() {
  if (qryDesc.Active() && qryDesc.State() == db::TDataSetState::dsInsert) {
    qryDesc.Cancel();
    pgDesc->SetActivePage(tsList);
  } else if (qryDesc.Active() && qryDesc.IsEditing()) {
    qryDesc.Cancel();
    // The cancelled edit may have changed the tax source buttons, which do not follow the record
    // by themselves.
    ReadTaxButtons();
  } else if (pgDesc->ActivePage() == tsNotes) {
    EnterPage();
  }
  UpdateControls();
}

// Deletes the selected descriptor after a confirmation, provided nothing uses it. The checks run
// before the transaction starts, and the first use found ends the attempt with its own message.
void TfrmDesc::bbnDeleteClick() {
  const std::string id = CurrentListId();
  if (id.empty()) return;
  if (ui::MessageDlg("Delete the " + id + " descriptor?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // Pairs a use check with the text shown after the id. The statements take the parameter ID, as
  // Used expects, and are tried from top to bottom.
  const std::pair<const char*, const char*> uses[] = {
      {"select first 1 JD.REFID from JOBDETL JD where JD.REFID = :ID and JD.LINETYPE = 'Descriptor'",
       " has been used on a job or SO, and cannot be deleted."},
      {"select first 1 ID.REFID from INVDETL ID where ID.REFID = :ID and ID.LINETYPE = 'Descriptor'",
       " has been used on an invoice, and cannot be deleted."},
      {"select first 1 PD.REFERENCE from PODETL PD where PD.REFERENCE = :ID and PD.TYPES = 'Descriptor'",
       " has been used on a PO, and cannot be deleted."},
      {"select first 1 BD.CITEMCODE from BOMDEL BD where BD.CITEMCODE = :ID and BD.INVTYPE = 'D'",
       " has been used on a bill of material, and cannot be deleted."},
      {"select first 1 X.REFCODE from XREFCODES X where X.REFCODE = :ID and X.ITEMORDESC = 'Descriptor'"
       " and X.XTYPE = 'KitSet'",
       " has been used as a component of a Sales Kit, and cannot be deleted."}};
  for (const auto& [sql, text] : uses)
    if (Used(sql, id)) {
      ui::MessageDlg(id + text, ui::TMsgDlgType::mtWarning, ui::mbOK);
      return;
    }
  if (IsPurchasingException(id))
    throw core::EVyxError("This descriptor has been set up as an Account Assignment - Purchasing exception.\rYou must "
                          "delete this exception before deleting the descriptor.");
  // The row to select afterwards has to be found while the deleted one is still in the list. If it
  // stays empty, LoadList goes to the first row.
  std::string next;
  {
    db::TQuery& q = ListQuery();
    q.Next();
    if (!q.Eof()) next = q.FieldByName("ID").AsString();
    else {
      q.Prior();
      q.Prior();
      if (q.FieldByName("ID").AsString() != id) next = q.FieldByName("ID").AsString();
    }
  }
  db::TDatabase& db = Company();
  try {
    // The dependent rows and the descriptor go together or not at all. The DESCRIPT row is deleted
    // last, after the rows that refer to it.
    db.StartTransaction();
    const base::Variant key(id);
    // Removes the kit of which this descriptor is the parent; kits that have it as a component
    // have already stopped the deletion above.
    db.Execute("delete from XREFCODES X where X.LINKCODE = ? and X.XTYPE = 'KitSet'", {key});
    db.Execute("delete from JOBNOTES where REFERENCE = ? and SOURCE = 'Descriptor'", {key});
    db.Execute("delete from CUSTDESC where ADESC = ?", {key});
    db.Execute("delete from CUSTTD where ADESC = ?", {key});
    db.Execute("delete from SUPPDESC where ADESC = ?", {key});
    db.Execute("delete from DESCDOC where DESCRIPTID = ?", {key});
    // Purchasing receipts assignments have been refused above, so this clears those of other
    // transaction types.
    db.Execute("delete from GLEXCEPTION where REFID1 = ? and REFTYPE1 = 'DESCRIPTOR'", {key});
    db.Execute("delete from DESCRIPT where ID = ?", {key});
    db.Commit();
  } catch (const std::exception& e) {
    // Starting the transaction may itself have failed, in which case there is nothing to roll
    // back.
    if (db.InTransaction()) db.Rollback();
    throw core::EVyxError(std::string("An unexpected error occurred, preventing deletion of the descriptor:\r\n") +
                          e.what());
  }
  LoadList(next);
  Focus(grdList);
}

// Opens the existing kit, or offers to create one. An existing parent opens whatever its status; a
// new one has to be active and must not be a component itself. The last argument is true for a new
// kit.
void TfrmDesc::btnSalesKitClick() {
  if (SavePending() < 0) return;
  // On the list page the selected row counts, because qryDesc may still hold the record opened
  // before. The notes and where-used buttons choose the id in the same way.
  const std::string id = qryDesc.Active() && pgDesc->ActivePage() != tsList ? qryDesc.FieldByName("ID").AsString()
                                                                            : CurrentListId();
  if (id.empty()) return;
  if (TDescUtils::IsSalesKitParent(id)) {
    ShowSalesKitScreen(id, false, false);
    return;
  }
  if (ui::MessageDlg(id + " is not currently a Sales Kit parent." + "\r" + "\r" + "Would you like to create a Sales Kit for " +
                         id + " now?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  if (!TDescUtils::IsActive(id))
    throw core::EVyxError(id + " is inactive and cannot be set up " + "as a Sales Kit parent.");
  if (TDescUtils::IsSalesKitComponent(id))
    throw core::EVyxError(id + " is a component of another Sales Kit " + "and cannot be specified as a parent Sales Kit.");
  ShowSalesKitScreen(id, false, true);
}

void TfrmDesc::btnNotesClick() {
  // Saved first, so the screen that opens finds the record as it now stands.
  if (SavePending() < 0) return;
  const std::string id = base::Trim(qryDesc.Active() && pgDesc->ActivePage() != tsList ? qryDesc.FieldByName("ID").AsString()
                                                                                       : CurrentListId());
  shell::OpenNotesScreen("Descriptor", id, btnNotes);
}

void TfrmDesc::btnWhereUsedClick() {
  if (SavePending() < 0) return;
  const std::string id = base::Trim(qryDesc.Active() && pgDesc->ActivePage() != tsList ? qryDesc.FieldByName("ID").AsString()
                                                                                       : CurrentListId());
  // Without a selected descriptor there is nothing to look up.
  if (id.empty()) return;
  coreui::ShowWhereUsedForLineType("Descriptor", id);
}

// Takes the grid off the document query while the key changes, then attaches the query for the new
// key. Also run after the document dialog, to show what was added there.
void TfrmDesc::LoadDocuments() {
  dsDocs.SetDataSet(nullptr);
  DocList->SetRecordKey(qryDesc.Active() ? qryDesc.FieldByName("ID").AsString() : CurrentListId());
  dsDocs.SetDataSet(&DocList->GetListQuery());
}

void TfrmDesc::btnAddDocClick() {
  // Uses the open record alone, without falling back on the list, so a missing or blank id ends in
  // the message.
  const std::string id = qryDesc.Active() ? base::Trim(qryDesc.FieldByName("ID").AsString()) : std::string();
  if (id.empty()) {
    ui::MessageDlg("Sorry - A Descriptor ID is Required", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  ShowDescriptorDocuments(id);
  LoadDocuments();
}

// Closing is refused while pending changes cannot be saved, so they are not lost with the form.
bool TfrmDesc::FormCloseQuery() { return SavePending() >= 0; }

// Null when the screen is not open; it does not create one.
TfrmDesc* OpenDescriptorScreen() { return Screen(); }

// Brings an open screen to the front as it stands, or creates one. descriptorId is used for a new
// screen alone, to place the list on that row.
void ShowDescriptorScreen(const std::string& descriptorId) {
  ui::TMenuItem* item = DescriptorsMenuItem();
  if (item && !item->Visible()) return;  // the user's menu rights leave descriptors out
  // A reference to the registration itself, so assigning the new form further down also registers
  // it.
  TfrmDesc*& screen = Screen();
  if (screen) {
    screen->SetWindowState(ui::TWindowState::wsNormal);
    screen->Activate();
    return;
  }
  screen = ui::Create<TfrmDesc>(&ui::Application());
  if (item) item->SetChecked(true);
  core::TSysDefUtils::ApplyWindowState("SCREENDESC", *screen);
  screen->pgDesc->SetActivePage(screen->tsList);
  screen->Show();
  // Comes after Show, because LoadList ends by focusing the grid, which a form not yet visible
  // could not take.
  screen->LoadList(descriptorId);
}

}  // namespace items
