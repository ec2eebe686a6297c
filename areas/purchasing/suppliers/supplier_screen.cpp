/*
 * Maintains suppliers on one form, with a searchable list, a detail record, contacts, physical
 * addresses and documents, and holds the checks for deleting a supplier. List and record are
 * separate queries joined by link_: moving in the list only sets ListMoved, and the record is read
 * when another page is opened. Edits are posted on leaving a page, where field and before-post
 * handlers accept or refuse them, and Edited then marks the list as out of date. ShowSuppliers and
 * ShowSupplierModal pass starting values through static strings, set before the constructor runs
 * and cleared after it.
 */
#include "areas/purchasing/suppliers/supplier_screen.h"

#include "areas/purchasing/purch_utils.h"
#include "areas/purchasing/suppliers/supp_dialogs.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/email_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/mrp/mrp_facts.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/ui/grid/grid_fields.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/lookups/currency_lookups.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/reports/print_labels.h"
#include "core/ui/sales/customer_hooks.h"
#include "core/ui/screens/add_field_editors.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/currency_caption.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/hover_note.h"
#include "core/ui/screens/master_list_page.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/datetime.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {


namespace {

db::TDatabase& JobDb() { return *core::TDMVyx::GetJobDatabase(); }

// The statement must use the parameter name V. Only the presence of a row matters, so callers
// select a constant with first 1.
bool RowExists(const std::string& sql, const std::string& value) {
  db::TQuery q;
  q.SetDatabase(&JobDb());
  q.SQL = sql;
  q.ParamByName("V").Value = base::Variant(value);
  q.Open();
  return !q.Eof();
}

// The column name is pasted into the SQL, so pass fixed names only, never text from a user.
// Trimming makes a setting of blanks count as not set.
std::string SetupText(const std::string& column) {
  return base::Trim(core::RoutineFirstText("select first 1 " + column + " from SETUP"));
}

// Returns the query closed, so that callers can still set its text or parameters. live asks for a
// result set that can be edited; the editable queries also get an UpdateTable in the form's
// constructor.
std::unique_ptr<db::TQuery> NewJobQuery(const std::string& name, const std::string& sql, bool live) {
  auto q = std::make_unique<db::TQuery>(name);
  q->SetDatabase(&JobDb());
  q->SQL = sql;
  q->RequestLive = live;
  return q;
}

}  // namespace

// ---- rules without the screen ---------------------------------------------------------------------

std::string SupplierDefaultsMissing() {
  // One line is added for each missing default, so the user sees them all at once. An empty result
  // means the screen may open; both ways of opening it test this before creating the form.
  std::string missing;
  if (core::TFXUtils::GetDefaultCurrencyCode().empty()) missing += "Home Currency\r";
  if (SetupText("DEFSUPPTP").empty()) missing += "Supplier Type\r";
  if (SetupText("DEFSUPPTERMS").empty()) missing += "Supplier Payment Terms\r";
  if (SetupText("DEFETAC").empty()) missing += "Purchase Tax Code\r";
  if (missing.empty()) return {};
  return "This screen cannot be used until the following system default settings have been specified: \r\r" + missing;
}

std::string SupplierDeleteRefusal(const std::string& supplier) {
  // The first reason found is returned and later ones are not looked for; an empty text allows the
  // delete. DeleteSupplierRecords leaves the four tables tested here alone, so without this check
  // they could keep rows naming a supplier that is gone.
  const std::string name = base::Trim(supplier);
  if (RowExists("select first 1 1 from PORDER where SUPPNAME = :V", name))
    return "Sorry - Purchase Orders exist for this supplier. You cannot delete";
  if (RowExists("select first 1 1 from EXPENSEHEAD where SUPPLIER = :V", name))
    return "Sorry - Expenses exist for this supplier. You cannot delete";
  if (RowExists("select first 1 1 from MRPPLAN where MRPPLAN_SUPPLIER = :V", name))
    return "Sorry - MRP plan records exist for this supplier. You cannot delete";
  if (RowExists("select first 1 1 from BANKACCS where BACC_SUPPNAME = :V", name))
    return "This supplier is specified for one of your bank accounts and cannot be deleted.";
  return {};
}

std::string SupplierDeleteQuestion(const std::string& supplier) {
  const std::string name = base::Trim(supplier);
  // Only warns; the rows are removed by DeleteSupplierRecords. With both sources and prices the
  // text is two warnings parted by an empty line, another empty line, then the question. With
  // neither it is the question alone.
  std::string text;
  const bool sources = RowExists("select first 1 1 from XITEMCODES where CORSNAME = :V and XTYPE = 'Supplier'", name);
  const bool prices = RowExists("select first 1 1 from SUPPITEM where ASUPP = :V", name);
  if (sources) text += "This supplier is used in one or more Item Sources, which will also be deleted.\r";
  if (sources && prices) text += "\r";
  if (prices) text += "This supplier has one or more Purchase Prices, which will also be deleted.\r";
  if (sources || prices) text += "\r";
  return text + "Do you wish to delete this supplier?";
}

void DeleteSupplierRecords(const std::string& supplier) {
  const base::Variant name(base::Trim(supplier));
  db::TDatabase& db = JobDb();
  // started is true only if this call opened the transaction. Commit and rollback take it, so that
  // a transaction begun by the caller is left for the caller to finish.
  const bool started = core::StartTransactionIfNone(db);
  try {
    db.Execute("DELETE FROM SUPPDOC WHERE SUPPID = ?", {name});
    db.Execute("DELETE FROM SCONTACTS WHERE SUPPNAME = ?", {name});
    db.Execute("DELETE FROM SUPPLIER WHERE SUPPNAME = ?", {name});
    // The item's next source is the oldest remaining one.
    db.Execute(
        "UPDATE ITEM I SET I.SUPPLIER = (SELECT FIRST 1 X.CORSNAME FROM XITEMCODES X WHERE X.LINKCODE = I.ITEMCODE "
        "AND X.XTYPE = 'Supplier' AND X.CORSNAME IS DISTINCT FROM ? ORDER BY X.UNUM) "
        "WHERE I.SUPPLIER = ? AND I.ITEMCODE IN (SELECT S.LINKCODE FROM XITEMCODES S WHERE S.CORSNAME = ? AND "
        "S.XTYPE = 'Supplier')",
        {name, name, name});
    // Has to follow the ITEM update, which finds the affected items through these very rows.
    // Example: an item supplied by A has sources A (UNUM 3), B (UNUM 5) and C (UNUM 9); deleting A
    // gives it B. With A as its only source it gets a null supplier.
    db.Execute("DELETE FROM XITEMCODES WHERE CORSNAME = ? AND XTYPE = 'Supplier'", {name});
    db.Execute("DELETE FROM SUPPITEM WHERE ASUPP = ?", {name});
    core::CommitIfStarted(db, started);
  } catch (...) {
    core::RollbackIfStarted(db, started);
    throw;
  }
}

// ---- the screen -----------------------------------------------------------------------------------

std::string& TfrmSupplier::NameToLocate() {
  // Carries the wanted supplier into the constructor, because CreateSingleInstance is called
  // without arguments. The reference returned is the stored string itself, so callers assign to it
  // and clear it once the form is built.
  static std::string name;
  return name;
}

std::string& TfrmSupplier::ModalListSql() {
  // Empty for the ordinary screen. Any other text makes the constructor open just this statement,
  // which must have the parameter :SUPPNAME, instead of building the full list.
  static std::string sql;
  return sql;
}

// The order matters: queries and data sources first, since the tabs bind their editors to them;
// then the tabs, since the settings below touch their controls; then the list, its saved layout
// and the wanted position. UpdateControls comes last, once the controls exist.
TfrmSupplier::TfrmSupplier(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSupplier");
  SetCaption("Suppliers");
  SetBounds(0, 0, 1000, 640);
  StatusBar1 = ui::Create<ui::TStatusBar>(this);
  StatusBar1->SetName("StatusBar1");
  StatusBar1->SetParent(this);
  StatusBar1->SetAlign(ui::TAlign::alBottom);
  StatusBar1->AddPanel({}, 400);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 96);
  coreui::TButtonColumn column(this, pnlButtons, 6, 8, 30);
  auto button = [&](const std::string& name, const std::string& caption, std::function<void()> click) {
    return column.Add(name, caption, "", std::move(click));
  };
  bbnAdd = button("bbnAdd", "&New", [this] { bbnAddClick(); });
  bbnCancel = button("bbnCancel", "&Cancel", [this] { bbnCancelClick(); });
  btnDelete = button("btnDelete", "&Delete", [this] { btnDeleteClick(); });
  bbnPrintList = button("bbnPrintList", "Out&put", [this] { bbnPrintListClick(); });
  btnCustomize = button("btnCustomize", "Customi&ze", [this] { coreui::ShowGridColumnSettings(*this, *grdBrowse); });
  btnNotes = button("btnNotes", "No&tes", [this] { btnNotesClick(); });
  btnSchedule = button("btnSchedule", "&Schedule", [this] { btnScheduleClick(); });
  btnHistory = button("btnHistory", "&History", [this] { btnHistoryClick(); });
  btnLabels = button("btnLabels", "&Labels", [this] { btnLabelsClick(); });
  btnEmail = button("btnEmail", "E&mail", [this] { btnEmailClick(); });
  bbnOk = button("bbnOk", "Cl&ose", [this] { bbnOkClick(); });

  pcMain = coreui::MakePageControl(this, this, "pcMain");
  tsList = pcMain->AddPage("List", "tsList");
  tsDetail = pcMain->AddPage("Detail", "tsDetail");
  tsAdditional = pcMain->AddPage("Additional", "tsAdditional");
  tsDocuments = pcMain->AddPage("Documents", "tsDocuments");
  pcMain->OnChanging = [this](ui::TComponent*, bool& allow) { pcMainChanging(allow); };
  pcMain->OnChange = [this](ui::TComponent*) { pcMainChange(); };

  qrySupplierList = NewJobQuery("qrySupplierList", {}, false);
  qrySupplier = NewJobQuery("qrySupplier", "select * from supplier where suppname=:supp", true);
  qrySupplier->UpdateTable = "SUPPLIER";
  qrySupplier->StampFields = "SUPPID";  // renewed on every save
  qryContacts = NewJobQuery("qryContacts", "Select * from scontacts where suppname = :id  order by UNIQNO", true);
  qryContacts->UpdateTable = "SCONTACTS";
  qrySuppDel = NewJobQuery("qrySuppDel", "select * from SUPPDEL where SUPPNAME = :supp order by DELNAME", true);
  qrySuppDel->UpdateTable = "SUPPDEL";
  dsSupplierList = std::make_unique<db::TDataSource>();
  dsSupplierList->SetDataSet(qrySupplierList.get());
  // Ties the list's current SUPPNAME to the record query's supp parameter; CurrentName,
  // LocateInList and LoadSupplier all work through it.
  link_ = {qrySupplierList.get(), qrySupplier.get(), "SUPPNAME", "supp"};
  dsSupplier = std::make_unique<db::TDataSource>();
  dsSupplier->SetDataSet(qrySupplier.get());
  dsContacts = std::make_unique<db::TDataSource>();
  dsContacts->SetDataSet(qryContacts.get());
  dsSuppDel = std::make_unique<db::TDataSource>();
  dsSuppDel->SetDataSet(qrySuppDel.get());
  dsSuppDocs = std::make_unique<db::TDataSource>();
  // Scrolling does not read the record, it only marks it as out of date. pcMainChange reads it
  // when a page other than the list is opened, so browsing does not load every supplier passed
  // over.
  qrySupplierList->AfterScroll = [this](db::TDataSet&) {
    ListMoved = true;
    UpdateControls();
  };
  qrySupplier->BeforePost = [this](db::TDataSet&) { qrySupplierBeforePost(); };
  qrySupplier->AfterPost = [this](db::TDataSet&) { qrySupplierAfterPost(); };
  qrySupplier->OnNewRecord = [this](db::TDataSet&) { qrySupplierNewRecord(); };
  // Runs on every open, so the field handlers are in place each time the query is closed and
  // opened for another supplier.
  qrySupplier->AfterOpen = [this](db::TDataSet& data) {
    data.FieldByName("SUPPNAME").OnValidate = [this](db::TField& f) { SUPPNAMEValidate(f); };
    data.FieldByName("SUPPSTATUS").OnValidate = [this](db::TField& f) { SUPPSTATUSValidate(f); };
    data.FieldByName("FCURRENCY").OnChange = [this](db::TField&) { ShowCurrencyLook(); };
    data.FieldByName("FULL_ACCOUNT").OnChange = [this](db::TField&) { ShowGLDescription(); };
  };
  qrySupplier->AfterEdit = [this](db::TDataSet& data) {
    // Kept so that SUPPNAMEValidate can tell the record's own name from a duplicate.
    OriginalName = base::Trim(data.FieldByName("SUPPNAME").AsString());
    UpdateControls();
  };
  // Cancelling brings back the stored values, so the tax buttons and the currency caption, which
  // are not bound to a field, have to be set again.
  qrySupplier->AfterCancel = [this](db::TDataSet&) {
    ShowTaxSource();
    ShowCurrencyLook();
    UpdateControls();
  };
  // A new contact belongs to the supplier current in the list. Its UNIQNO decides its place, since
  // the contacts are read in that order.
  qryContacts->OnNewRecord = [this](db::TDataSet& data) {
    data.FieldByName("UNIQNO").SetAsFloat(shell::GetNextUniqueNo());
    data.FieldByName("SUPPNAME").SetAsString(CurrentName());
  };
  // Reopening puts the saved row in its UNIQNO order; the main contact box lists the same data.
  qryContacts->AfterPost = [this](db::TDataSet&) { OpenContacts(); };
  qrySuppDel->OnNewRecord = [this](db::TDataSet& data) {
    db::TQuery& s = *qrySupplier;
    data.FieldByName("SUPPDELID").SetAsFloat(shell::GetNextUniqueNo());
    // The address starts with copies of the supplier's values, so the supplier query must be open.
    // Changing a copy does not touch the supplier.
    for (const char* fieldName : {"SUPPNAME", "SUPPID", "CONTACT", "PHONE", "FAX", "TAXCODE"})
      data.FieldByName(fieldName).SetValue(s.FieldByName(fieldName).Value());
  };
  qrySuppDel->BeforePost = [](db::TDataSet& data) {
    if (base::Trim(data.FieldByName("DELNAME").AsString()).empty())
      throw core::EVyxError("You need to enter a Delivery name");
  };
  qrySuppDel->AfterPost = [this](db::TDataSet&) { OpenAddresses(); };
  for (db::TQuery* q : {qryContacts.get(), qrySuppDel.get()})
    q->AfterEdit = q->AfterInsert = q->AfterCancel = [this](db::TDataSet&) { UpdateControls(); };

  BuildListTab();
  BuildDetailTab();
  BuildAdditionalTab();
  BuildDocumentsTab();

  // Creating.
  MultiCurrency = core::TFXUtils::IsMultiCurrency();
  HomeCurrency = core::TFXUtils::GetDefaultCurrencyCode();
  TaxGroupsOn = core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxMatrix) == "T";
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{edtCurrency, lblCurrency, lblCurrencyDesc, btnCurrency})
    c->SetVisible(MultiCurrency);
  imgCurrencyInfo->SetVisible(false);
  // The table is tested before it is read, since the select would fail in a database without
  // GLSTRUCTURE. An empty table hides the page too.
  tsGLAccount->SetTabVisible(core::TableExists({}, "GLSTRUCTURE") &&
                             !core::RoutineFirstText("select first 1 1 from GLSTRUCTURE").empty());
  DocList = ui::Create<TfrmSuppDoc>(this);
  core::TSysDefUtils::ApplyWindowState("SCREENSUPP", *this);

  // The list, as the first paint sets it up.
  int recordBuffer = 0;
  // Both branches set recordBuffer for the footer. Only the ordinary screen fills ListFields; with
  // a modal text it stays empty, and the list page's second callback then does nothing, which
  // keeps the single supplier in view.
  if (ModalListSql().empty()) {
    recordBuffer = coreui::SetUpMasterListColumns(*grdBrowse, "SUPPLIER", "SUPPLIER", "SUPPNAME", MultiCurrency);
    ListFields = coreui::FieldNamesOf(*qrySupplierList);
    RefreshList();
  } else {
    std::string fieldList;
    coreui::GetMasterListFields("SUPPLIER", recordBuffer, fieldList);
    qrySupplierList->SQL = ModalListSql();
    qrySupplierList->ParamByName("SUPPNAME").Value = base::Variant(NameToLocate());
    qrySupplierList->Open();
  }
  coreui::ShowListFooter(*grdBrowse, *qrySupplierList, recordBuffer);
  // A supplier of a foreign currency stands out in the list's Currency column.
  grdBrowse->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (MultiCurrency && base::SameText(info.Column->FieldName(), "FCURRENCY"))
      coreui::DrawCurrencyCell(info, HomeCurrency);
  };
  coreui::LoadGridLayout(*this);
  if (!NameToLocate().empty()) LocateInList(NameToLocate());
  ListMoved = true;
  pcMain->SetActivePage(tsList);
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    // A record that cannot be saved keeps the window open. ShowSupplierModal depends on this: it
    // looks whether the form is still there after asking it to close.
    if (!PostShowingError(*qryContacts) || !PostShowingError(*qrySupplier)) {
      action = ui::TCloseAction::caNone;
      return;
    }
    if (shell::TfrmAppMain* main = shell::AppMain())
      if (ui::TMenuItem* item = main->MenuItem("SupplierScreen1")) item->SetChecked(false);
    coreui::SaveGridLayout(*this);
    coreui::FreeLookupEditSources(*this);
    action = ui::TCloseAction::caFree;
  };
  if (shell::TfrmAppMain* main = shell::AppMain())
    if (ui::TMenuItem* item = main->MenuItem("SupplierScreen1")) item->SetChecked(true);
  UpdateControls();
}

TfrmSupplier::~TfrmSupplier() {
  coreui::FreeLookupEditSources(*this);
  // The queries and sources are members and are destroyed before the base class, while the
  // controls belong to the form. The scroll handler and the links of the grids and the contact box
  // are therefore cut here first; a new grid belongs in the list below as well.
  qrySupplierList->AfterScroll = nullptr;
  for (ui::TDBGrid* grid : {grdBrowse, gridSuppDel, gridContacts, gridSuppDocs}) grid->SetDataSource(nullptr);
  cmbMainContact->SetListSource(nullptr);
  cmbMainContact->SetDataSource(nullptr);
  dsSuppDocs->SetDataSet(nullptr);
}

// Label and editor are named lbl and edt plus the field, and the currency label is later found by
// such a name. The label starts at left and the editor 114 further on: with left 356 and width 40
// the editor covers 470 to 510.
ui::TDBEdit* TfrmSupplier::FieldEdit(ui::TWinControl* parent, const std::string& field, const std::string& caption,
                                     int left, int top, int width) {
  coreui::MakeLabel(this, parent, "lbl" + field, caption, left, top + 3, 110);
  auto* edit = ui::Create<ui::TDBEdit>(this);
  edit->SetName("edt" + field);
  edit->SetParent(parent);
  edit->SetBounds(left + 114, top, width, 22);
  edit->SetDataSource(dsSupplier.get());
  edit->SetDataField(field);
  return edit;
}

// Like FieldEdit, but the choices come from a code table. The box is only registered in CodeLists
// here and gets its rows from LoadCodeLists. A double click runs the menu command named by
// SetupItem, if that command is registered; a list with no SetupItem has no such click.
ui::TDBLookupComboBox* TfrmSupplier::FieldLookup(ui::TWinControl* parent, const std::string& field,
                                                 const std::string& caption, int left, int top, int width,
                                                 const TCodeList& list) {
  coreui::MakeLabel(this, parent, "lbl" + field, caption, left, top + 3, 110);
  auto* combo = ui::Create<ui::TDBLookupComboBox>(this);
  combo->SetName("cmb" + field);
  combo->SetParent(parent);
  combo->SetBounds(left + 114, top, width, 22);
  combo->SetDataSource(dsSupplier.get());
  combo->SetDataField(field);
  if (!list.SetupItem.empty())
    combo->OnDblClick = [combo, item = list.SetupItem](ui::TComponent*) {
      if (const shell::TMenuCommand* command = shell::FindMenuCommand(item)) (*command)(combo);
    };
  CodeLists.push_back({combo, list});
  return combo;
}

// Run each time the Detail page is opened, so codes added in the meantime can appear.
void TfrmSupplier::LoadCodeLists() {
  for (auto& [combo, list] : CodeLists) coreui::SetupLookupEditQuery(list.Table, list.Columns, list.Key, list.Key, combo);
}

ui::TDBCheckBox* TfrmSupplier::DataCheck(ui::TWinControl* parent, const std::string& field, const std::string& caption,
                                         int left, int top) {
  auto* box = ui::Create<ui::TDBCheckBox>(this);
  box->SetName("chk" + field);
  box->SetCaption(caption);
  box->SetParent(parent);
  box->SetBounds(left, top, 160, 20);
  box->SetDataSource(dsSupplier.get());
  box->SetDataField(field);
  return box;
}

// The helper calls back into the form in three ways: to refresh the list, to refresh it only once
// ListFields is known, and to open the Detail page. The last move can be refused, for instance
// with no supplier listed, so the active page is checked before the focus is set.
void TfrmSupplier::BuildListTab() {
  listPage_ = coreui::MakeMasterListPage(
      this, tsList,
      {"nfBtn5", 84, dsSupplierList.get(), [this] { RefreshList(); },
       [this] {
         if (!ListFields.empty()) RefreshList();
       },
       [this] {
         pcMain->UserSelectPage(tsDetail);
         if (pcMain->ActivePage() == tsDetail) coreui::SetFocusIfPossible(edtAddress1);
       }});
  pnlSearch = listPage_.pnlSearch;
  edtSearch = listPage_.edtSearch;
  rbActive = listPage_.rbActive;
  rbNonActive = listPage_.rbNonActive;
  rbAll = listPage_.rbAll;
  nfBtn5 = listPage_.btnRefresh;
  grdBrowse = listPage_.grdBrowse;
}

void TfrmSupplier::BuildDetailTab() {
  pnlSide = coreui::MakePanel(this, tsDetail, "pnlSide", ui::TAlign::alRight, 236);
  FieldLookup(pnlSide, "TYPES", "Supplier Type", 4, 10, 110, {"SUPPTYPE", "SUPPTYPE,DESCRPT", "SUPPTYPE", "SupplierType1"});
  FieldLookup(pnlSide, "CODES", "Supplier Code", 4, 38, 110, {"SUPPCODE", "SUPPCODE,DESCRIPT", "SUPPCODE", "SupplierCode1"});
  FieldLookup(pnlSide, "REGION", "Supplier Region", 4, 66, 110,
              {"SUREGION", "SUPPREGION,DESCRIPT", "SUPPREGION", "SupplierRegion1"});
  PageControl2 = coreui::MakePageControl(this, tsDetail, "PageControl2");
  tsMainPage = PageControl2->AddPage("Main", "tsMainPage");
  tsPhysical = PageControl2->AddPage("Physical Addresses", "tsPhysical");
  // An address copies the supplier's name, so the sheet cannot be changed before a record with a
  // name is open.
  PageControl2->OnChanging = [this](ui::TComponent*, bool& allow) {
    allow = qrySupplier->Active() && !qrySupplier->FieldByName("SUPPNAME").IsNull();
  };
  PageControl2->OnChange = [this](ui::TComponent*) {
    if (PageControl2->ActivePage() == tsPhysical) {
      // The supplier is saved before its addresses are shown, since a new address is filled from
      // the supplier's fields. If the save is refused the address list is not opened.
      if (PostShowingError(*qrySupplier)) OpenAddresses();
    } else {
      PostShowingError(*qrySuppDel);
    }
    UpdateControls();
  };
  ui::TWinControl* main = tsMainPage;
  edtSuppName = FieldEdit(main, "SUPPNAME", "Supplier Name", 8, 8, 220);
  // Leaving the name box fills an empty trading name with the supplier name; a trading name
  // already there is kept.
  edtSuppName->OnExit = [this](ui::TComponent*) {
    if (qrySupplier->IsEditing() && base::Trim(qrySupplier->FieldByName("TRADINGNAME").AsString()).empty())
      qrySupplier->FieldByName("TRADINGNAME").SetAsString(qrySupplier->FieldByName("SUPPNAME").AsString());
  };
  FieldEdit(main, "TRADINGNAME", "Trading Name", 8, 34, 220);
  FieldEdit(main, "PHONE", "Phone", 8, 60, 160);
  edtAddress1 = FieldEdit(main, "SUPPADD1", "Address Details", 8, 86, 220);
  FieldEdit(main, "SUPPADD2", "", 8, 112, 220);
  FieldEdit(main, "SUPPADD3", "City", 8, 138, 220);
  FieldEdit(main, "SUPPSTATE", "State", 8, 164, 100);
  FieldEdit(main, "SUPPACODE", "Code", 8, 190, 100);
  FieldEdit(main, "SUPPADD4", "Country", 8, 216, 160);
  FieldEdit(main, "FAX", "Fax", 356, 8, 160);
  FieldEdit(main, "MOBILE", "Mobile", 356, 34, 160);
  FieldEdit(main, "WEB", "Web", 356, 60, 190);
  FieldEdit(main, "EMAIL", "Email", 356, 86, 190);
  FieldEdit(main, "CREATEDATE", "Creation Date", 356, 112, 120)->SetReadOnly(true);
  FieldLookup(main, "SUPPSTATUS", "Status", 356, 138, 120, {"SUPPSTATUS", "SSTATUS,DESCRIPT", "SSTATUS", ""});
  FieldEdit(main, "XREF_CODE", "X-Ref Code", 356, 164, 120);
  edtCurrency = FieldEdit(main, "FCURRENCY", "Currency", 356, 190, 40);

  lblCurrency = dynamic_cast<ui::TLabel*>(FindComponent("lblFCURRENCY"));
  lblCurrencyDesc = coreui::MakeLabel(this, main, "lblCurrencyDesc", "", 538, 193, 120);
  // Placed at 532 - 22 = 510, exactly where the currency box ends (356 + 114 + 40). UpdateControls
  // shows either this picture or the lookup button, depending on whether the currency is locked.
  const coreui::THoverNote currencyNote = coreui::MakeHoverNote(
      this, main, "CurrencyInfo", 532 - 22, 193, "Why can't I change the currency?",
      {"The currency cannot be changed because this supplier ", "already has POs or invoices.  A new supplier must be ",
       "created to accommodate POs or invoices in a different ", "currency."},
      330);
  imgCurrencyInfo = currencyNote.Image;
  pnlCurrencyInfo = currencyNote.Note;
  CurrencyLookup = ui::Create<coreui::TFrmPopDrpCurrencyActiveOnly>(this);
  CurrencyLookup->BindEditWithOnClose(edtCurrency, [this](coreui::TFrmPopDrpSQLLookup& lookup, uint8_t result) {
    if (result == coreui::prAccepted) CurrencyChosen(lookup);
  });
  // The currency's button, in the place of the picture that explains a locked currency.
  btnCurrency = coreui::MakeLookupButton(this, main, *edtCurrency, *CurrencyLookup, "btnCurrency", "Select a Currency");
  // Terms, days and end of month belong together, so their editors are read-only and
  // TermsButtonClick writes all three at once.
  edtTerms = FieldEdit(main, "TERMSDESC", "Payment Terms", 356, 216, 160);
  edtTerms->SetReadOnly(true);
  auto* termsButton = coreui::MakeButton(this, main, "btnTerms", "...", "", 632, 216, 28, 22);
  termsButton->OnClick = [this](ui::TComponent*) { TermsButtonClick(); };
  FieldEdit(main, "DAYS", "Days", 356, 242, 60)->SetReadOnly(true);
  DataCheck(main, "EOM", "From End of Month", 356, 270)->SetReadOnly(true);
  coreui::MakeLabel(this, main, "lblPrintingOptions", "Printing Options", 8, 247, 110);
  DataCheck(main, "ISMAIL", "Email Documents", 122, 244);
  coreui::MakeLabel(this, main, "lblTaxSource", "Tax Code Source", 8, 275, 110);
  rbDefaultTax = ui::Create<ui::TRadioButton>(this);
  rbDefaultTax->SetName("rbDefaultTax");
  rbDefaultTax->SetCaption("Default");
  rbDefaultTax->SetParent(main);
  rbDefaultTax->SetBounds(122, 272, 72, 20);
  rbExceptionTax = ui::Create<ui::TRadioButton>(this);
  rbExceptionTax->SetName("rbExceptionTax");
  rbExceptionTax->SetCaption("Exception");
  rbExceptionTax->SetParent(main);
  rbExceptionTax->SetBounds(196, 272, 84, 20);
  edtTaxCode = ui::Create<ui::TDBEdit>(this);
  edtTaxCode->SetName("edtTAXCODE");
  edtTaxCode->SetParent(main);
  edtTaxCode->SetBounds(284, 270, 60, 22);
  edtTaxCode->SetDataSource(dsSupplier.get());
  edtTaxCode->SetDataField("TAXCODE");
  auto* taxLookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
  taxLookup->SetActiveOnly(true);
  taxLookup->BindEdit(edtTaxCode);
  btnTaxCode = coreui::MakeLookupButton(this, main, *edtTaxCode, *taxLookup, "btnTaxCode", "Select a Tax Code");
  chkTaxGroup = ui::Create<ui::TCheckBox>(this);
  chkTaxGroup->SetName("chkTaxGroup");
  chkTaxGroup->SetCaption("Tax Group");
  chkTaxGroup->SetParent(main);
  chkTaxGroup->SetBounds(122, 298, 90, 20);
  edtTaxGrp = ui::Create<ui::TDBEdit>(this);
  edtTaxGrp->SetName("edtTAXGRP");
  edtTaxGrp->SetParent(main);
  edtTaxGrp->SetBounds(216, 296, 80, 22);
  edtTaxGrp->SetDataSource(dsSupplier.get());
  edtTaxGrp->SetDataField("TAXGRP");
  auto* taxGroupLookup = ui::Create<coreui::TFrmPopDrpTaxGroupLook>(this);
  taxGroupLookup->BindEdit(edtTaxGrp);
  btnTaxGrp = coreui::MakeLookupButton(this, main, *edtTaxGrp, *taxGroupLookup, "btnTaxGrp", "Select a Tax Group");
  // These three controls are not bound to fields. TaxSourceClick carries their state into TAXCODE
  // and TAXMATRIX, and ShowTaxSource sets them from there.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{rbDefaultTax, rbExceptionTax, chkTaxGroup})
    c->OnClick = [this](ui::TComponent*) { TaxSourceClick(); };

  pcLower = ui::Create<ui::TPageControl>(this);
  pcLower->SetName("pcLower");
  pcLower->SetParent(main);
  pcLower->SetBounds(8, 326, 652, 170);
  tsNotes = pcLower->AddPage("Notes", "tsNotes");
  tsShipping = pcLower->AddPage("Shipping", "tsShipping");
  tsTaxFinancial = pcLower->AddPage("Tax / Financial", "tsTaxFinancial");
  tsForms = pcLower->AddPage("Forms", "tsForms");
  tsGLAccount = pcLower->AddPage("GL Account", "tsGLAccount");
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(tsNotes);
  memNotes->SetAlign(ui::TAlign::alClient);
  memNotes->SetDataSource(dsSupplier.get());
  memNotes->SetDataField("NOTES");
  FieldEdit(tsShipping, "MAPREFID", "Map Reference", 8, 8, 120);
  FieldEdit(tsShipping, "TRAVELDIST", "Travel Distance", 8, 34, 80);
  edtShipMethod = FieldEdit(tsShipping, "SHIPMETHOD", "Ship Method", 8, 60, 140);
  auto* shipButton = coreui::MakeButton(this, tsShipping, "btnShipMethod", "...", "", 264, 60, 28, 22);
  shipButton->OnClick = [this](ui::TComponent*) { ShipMethodLookup(false); };
  // Typed text is checked on leaving the box, but an empty box is left alone, so a supplier may
  // have no ship method.
  edtShipMethod->OnExit = [this](ui::TComponent*) {
    if (qrySupplier->IsEditing() && !base::Trim(qrySupplier->FieldByName("SHIPMETHOD").AsString()).empty())
      ShipMethodLookup(true);
  };
  FieldLookup(tsShipping, "CONTRACTID", "Default Supplier Contract", 8, 86, 120,
              {"CONTRACT", "CONTRACTID,DESCRIPION", "CONTRACTID", "mnuContract"});
  FieldEdit(tsTaxFinancial, "TAXREFERENCE", "Tax ID Number", 8, 8, 140);
  FieldEdit(tsTaxFinancial, "BANKNAME", "Bank Name", 8, 34, 200);
  FieldEdit(tsTaxFinancial, "BANKACCOUNTNO", "Bank Account Number", 8, 60, 160);
  DataCheck(tsTaxFinancial, "PRINT1099", "Print 1099", 8, 88);
  edtPOLayout = FieldEdit(tsForms, "PORDERTEMP", "PO Layout", 8, 8, 240);
  edtQuoteLayout = FieldEdit(tsForms, "PQUOTETEMP", "Quote Layout", 8, 34, 240);
  auto* poButton = coreui::MakeButton(this, tsForms, "btnPOLayout", "...", "", 366, 8, 28, 22);
  // The field is looked up at the click, not when the button is built, because the query is still
  // closed at that point.
  poButton->OnClick = [this](ui::TComponent*) { LayoutButtonClick(qrySupplier->FieldByName("PORDERTEMP")); };
  auto* quoteButton = coreui::MakeButton(this, tsForms, "btnQuoteLayout", "...", "", 366, 34, 28, 22);
  quoteButton->OnClick = [this](ui::TComponent*) { LayoutButtonClick(qrySupplier->FieldByName("PQUOTETEMP")); };
  ui::TDBEdit* account = FieldEdit(tsGLAccount, "FULL_ACCOUNT", "Default GL Account", 8, 8, 160);
  lblGLDescription = coreui::MakeLabel(this, tsGLAccount, "lblGLDescription", "", 312, 11, 300);
  auto* glLookup = ui::Create<coreui::TFrmPopDrpGLCodeLook>(this);
  glLookup->SetDropDownOnNoMatch(true);
  glLookup->BindEdit(account);
  coreui::MakeLookupButton(this, tsGLAccount, *account, *glLookup, "btnGLAccount", "Select a GL Account");

  gridSuppDel = ui::Create<ui::TDBGrid>(this);
  gridSuppDel->SetName("gridSuppDel");
  gridSuppDel->SetParent(tsPhysical);
  gridSuppDel->SetAlign(ui::TAlign::alClient);
  gridSuppDel->SetDataSource(dsSuppDel.get());
  gridSuppDel->OnExit = [this](ui::TComponent*) { PostShowingError(*qrySuppDel); };
}

// Stacks the additional fields, the main contact and the contact grid. The group box stays empty
// until ShowUserFields fills it, when the page is opened.
void TfrmSupplier::BuildAdditionalTab() {
  gbUserFields = ui::Create<ui::TGroupBox>(this);
  gbUserFields->SetName("gbUserFields");
  gbUserFields->SetParent(tsAdditional);
  gbUserFields->SetCaption("Additional Fields");
  gbUserFields->SetAlign(ui::TAlign::alTop);
  gbUserFields->SetHeight(200);
  auto* contactPanel = coreui::MakePanel(this, tsAdditional, "pnlMainContact", ui::TAlign::alTop, 32);
  // The main contact is one of the supplier's own contacts, shown with its description.
  coreui::MakeLabel(this, contactPanel, "lblCONTACT", "Main Contact Name", 8, 8, 110);
  cmbMainContact = ui::Create<ui::TDBLookupComboBox>(this);
  cmbMainContact->SetName("cmbMainContact");
  cmbMainContact->SetParent(contactPanel);
  cmbMainContact->SetBounds(122, 5, 260, 22);
  cmbMainContact->SetDataSource(dsSupplier.get());
  cmbMainContact->SetDataField("CONTACT");
  cmbMainContact->KeyField = "CONTNAME";
  cmbMainContact->ListField = "CONTNAME;DESCRIPT";
  cmbMainContact->SetListSource(dsContacts.get());
  gridContacts = ui::Create<ui::TDBGrid>(this);
  gridContacts->SetName("gridContacts");
  gridContacts->SetParent(tsAdditional);
  gridContacts->SetAlign(ui::TAlign::alClient);
  gridContacts->Bands(0).Caption = "All Contacts";
  gridContacts->SetDataSource(dsContacts.get());
}

// The grid is left without data here; BindDocuments supplies it when the page is opened and again
// after Add / Edit.
void TfrmSupplier::BuildDocumentsTab() {
  auto* panel = coreui::MakePanel(this, tsDocuments, "pnlDocButtons", ui::TAlign::alTop, 34);
  btnAddEditDoc = coreui::MakeButton(this, panel, "btnAddEditDoc", "Add / Edit", "", 8, 5, 90);
  btnViewDoc = coreui::MakeButton(this, panel, "btnViewDoc", "View", "", 104, 5, 80);
  btnAddEditDoc->OnClick = [this](ui::TComponent*) { btnAddEditDocClick(); };
  btnViewDoc->OnClick = [this](ui::TComponent*) {
    if (DocList) DocList->ViewDocument();
  };
  gridSuppDocs = ui::Create<ui::TDBGrid>(this);
  gridSuppDocs->SetName("gridSuppDocs");
  gridSuppDocs->SetParent(tsDocuments);
  gridSuppDocs->SetAlign(ui::TAlign::alClient);
  gridSuppDocs->ReadOnly = true;
  gridSuppDocs->OnDblClick = [this](ui::TComponent*) {
    if (DocList) DocList->ViewDocument();
  };
}

std::string TfrmSupplier::CurrentName() const { return link_.CurrentKey(); }

// Saves a pending edit, builds the statement from search text and status, reopens the list and
// returns to the supplier that was current. Afterwards ListMoved is set, so the next page opened
// reads its record anew, and Edited is cleared, since the list has just been read again.
void TfrmSupplier::RefreshList() {
  PostShowingError(*qrySupplier);
  const std::string text = listPage_.SearchText();
  const std::string status = listPage_.StatusFilter();
  std::string sql;
  if (!text.empty()) {
    // The search helper is given the word where, so a status is added with and; without search
    // text the status brings the where itself. Both branches use ListFields, which must be filled
    // before this runs.
    core::BuildGridSearchSql(*grdBrowse, "Supplier", ListFields, sql, "where", true, true, text, "");
    if (!status.empty()) sql += " and SUPPSTATUS = " + core::SqlStr(status) + " ";
    sql += " ORDER BY SUPPNAME";
  } else {
    sql = "select " + ListFields + " from Supplier";
    if (!status.empty()) sql += " where SUPPSTATUS = " + core::SqlStr(status) + " ";
    sql += " order by suppname";
  }
  // Taken before ReopenList, because afterwards the list may stand on another row.
  const std::string current = CurrentName();
  link_.ReopenList(sql);
  if (!current.empty()) LocateInList(current);
  ListMoved = true;
  Edited = false;
  UpdateControls();
}

void TfrmSupplier::LocateInList(const std::string& name) { link_.Locate(name); }

// Reads the record of the supplier current in the list and clears ListMoved, so switching between
// the other pages does not read it again. The tax buttons and the currency caption have to be set
// separately, since they are not bound to fields.
void TfrmSupplier::LoadSupplier() {
  link_.OpenListed();
  ListMoved = false;
  ShowTaxSource();
  ShowCurrencyLook();
}

// Works out the state of the buttons and boxes afresh from the page, the queries and the record,
// so it can be called after any event. Many handlers end with it; a new control with a changing
// state belongs here.
void TfrmSupplier::UpdateControls() {
  if (!qrySupplier) return;
  ui::TTabSheet* page = pcMain->ActivePage();
  const bool inserting = qrySupplier->State() == db::TDataSetState::dsInsert;
  // A supplier counts as shown only when the list has a current name and no new record is being
  // typed, so the buttons that work on CurrentName stay off during an insert.
  const bool shown = CurrentName() != "" && !inserting;
  const bool onPhysical = page == tsDetail && PageControl2->ActivePage() == tsPhysical;
  // The name can be typed only for a new supplier. Orders, expenses, contacts and documents refer
  // to a supplier by name, so a changed name would part them from it.
  edtSuppName->SetEnabled(inserting);
  edtSuppName->SetReadOnly(!inserting);
  memNotes->SetEnabled(!inserting);
  bbnCancel->SetEnabled(qrySupplier->IsEditing() || qrySuppDel->IsEditing() || qryContacts->IsEditing());
  const bool hasAddresses = qrySuppDel->Active() && !qrySuppDel->IsEmpty();
  const bool hasContacts = qryContacts->Active() && !qryContacts->IsEmpty();
  // Delete works on what the page shows: a supplier, an address or a contact. These conditions
  // match the branches of btnDeleteClick.
  btnDelete->SetEnabled((page == tsList && shown) || (onPhysical && hasAddresses) || (page == tsAdditional && hasContacts));
  for (ui::TButton* b : {btnEmail, btnNotes, btnSchedule, btnLabels, btnHistory, bbnPrintList, btnCustomize})
    b->SetEnabled(shown);
  bbnAdd->SetEnabled(page == tsList || onPhysical || page == tsAdditional);
  const bool exception = rbExceptionTax->Checked();
  edtTaxCode->SetVisible(exception);
  btnTaxCode->SetVisible(exception);
  chkTaxGroup->SetVisible(TaxGroupsOn);
  edtTaxGrp->SetVisible(TaxGroupsOn && qrySupplier->Active() && qrySupplier->FieldByName("TAXMATRIX").AsString() == "T");
  btnTaxGrp->SetVisible(edtTaxGrp->Visible());
  if (MultiCurrency && qrySupplier->Active()) {
    const std::string name = base::Trim(qrySupplier->FieldByName("SUPPNAME").AsString());
    // Same rule as in qrySupplierBeforePost: once there are orders or invoices the currency stays.
    // A record being inserted is not asked about.
    const bool locked = !inserting && !name.empty() && (TSuppUtils::SupplierHasPOs(name) || TSuppUtils::SupplierHasInvoices(name));
    edtCurrency->SetReadOnly(locked);
    edtCurrency->SetColor(locked ? ui::TColor(0xE9ECED) : ui::clWindow);
    imgCurrencyInfo->SetVisible(locked);
    btnCurrency->SetVisible(!locked);
    if (!locked) pnlCurrencyInfo->SetVisible(false);
  }
}

bool TfrmSupplier::PostShowingError(db::TDataSet& data) { return coreui::PostShowingError(data); }

bool TfrmSupplier::PostAll() {
  // Stops at the first failure, so one error is shown at a time. The supplier goes first, so a
  // refused supplier also holds back its addresses and contacts.
  return PostShowingError(*qrySupplier) && PostShowingError(*qrySuppDel) && PostShowingError(*qryContacts);
}

void TfrmSupplier::pcMainChanging(bool& allow) {
  // The list may be left only with a supplier to show. NewSupplier is the exception, since that
  // record does not come from the list.
  if (pcMain->ActivePage() == tsList && !NewSupplier && !link_.Listed()) {
    allow = false;
    return;
  }
  if (!PostAll()) {
    allow = false;
    return;
  }
  // Whichever page is left, Detail opens on its main sheet next time, so that New pressed on the
  // list starts a supplier and not an address.
  PageControl2->SetActivePage(tsMainPage);
}

void TfrmSupplier::pcMainChange() {
  ui::TTabSheet* page = pcMain->ActivePage();
  // Must come before the page's own setup, which reads the name, tax and currency. A new supplier
  // is skipped, since its record is appended rather than read from the list.
  if (page != tsList && ListMoved && !NewSupplier) LoadSupplier();
  if (page == tsList) {
    pcLower->SetActivePage(tsNotes);
    NewSupplier = false;
    link_.ReturnToList(Edited, [this] { RefreshList(); });
    ListMoved = false;
  } else if (page == tsDetail) {
    LoadCodeLists();
    OpenContacts();
    ShowTaxSource();
    ShowGLDescription();
    ShowCurrencyLook();
  } else if (page == tsAdditional) {
    OpenContacts();
    ShowUserFields();
  } else if (page == tsDocuments) {
    BindDocuments();
  }
  UpdateControls();
}

void TfrmSupplier::OpenContacts() {
  // The parameter takes effect on opening, so the query is closed first. The main contact box
  // draws its choices from the same rows.
  qryContacts->Close();
  qryContacts->ParamByName("id").Value = base::Variant(CurrentName());
  qryContacts->Open();
  UpdateControls();
}

void TfrmSupplier::OpenAddresses() {
  qrySuppDel->Close();
  qrySuppDel->ParamByName("supp").Value = base::Variant(CurrentName());
  qrySuppDel->Open();
  UpdateControls();
}

void TfrmSupplier::BindDocuments() { DocList->ShowListOn(CurrentName(), *dsSuppDocs, *gridSuppDocs); }

void TfrmSupplier::btnAddEditDocClick() {
  if (base::Trim(edtSuppName->Text()).empty()) {
    ui::MessageDlg("An Supplier name is Required", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  TfrmSuppDoc::ShowDocuments(CurrentName());
  BindDocuments();
}

void TfrmSupplier::ShowUserFields() {
  coreui::BuildAddFieldEditors(this, gbUserFields, dsSupplier.get(), "Suppliers", UserFieldLabels, UserFieldControls);
}

void TfrmSupplier::TermsButtonClick() {
  if (!qrySupplier->Active()) return;
  // A lookup that gives no value is turned into an empty text, so both a cancel and a blank choice
  // leave the record unedited.
  const std::string term = coreui::ChooseFromQueryLookup(
      "SUPPTERMS", "DESCRIPT,TERMDAYS,EOM", "T,T,T", "Term Description,Days Due,From End of Month,", "DESCRIPT", "DESCRIPT",
      "Select a Supplier Term", qrySupplier->FieldByName("TERMSDESC").AsString(), "", "DESCRIPT", 0, "").value_or(std::string());
  if (term.empty()) return;
  if (!qrySupplier->IsEditing()) qrySupplier->Edit();
  qrySupplier->FieldByName("TERMSDESC").SetAsString(term);
  // Days and end of month are stored on the supplier beside the term, so all three have to be
  // written together.
  qrySupplier->FieldByName("EOM").SetAsString(TSuppUtils::GetTermsEOMByTerm(term));
  qrySupplier->FieldByName("DAYS").SetAsInteger(TSuppUtils::GetTermsDaysByTerm(term));
}

// With validate false the list is shown at the user's request; with true the typed code is checked
// on leaving the box.
void TfrmSupplier::ShipMethodLookup(bool validate) {
  if (!qrySupplier->Active()) return;
  const std::string method = coreui::KnownCode(
      "SHIPMETHODS", "SHIPMETHOD",
      coreui::ValidateOrShowQueryLookup("SHIPMETHODS", "SHIPMETHOD,METHODDESC,SUPPNAME", "T,T,T",
                                        "Ship Method, Description, Supplier,", "SHIPMETHOD", "SHIPMETHOD",
                                        "Select a Ship Method",
                                        base::Trim(qrySupplier->FieldByName("SHIPMETHOD").AsString()), "",
                                        "SHIPMETHOD", 0, validate, ""));
  if (!qrySupplier->IsEditing()) qrySupplier->Edit();
  // An empty answer clears the field to null rather than storing an empty text.
  if (method.empty())
    qrySupplier->FieldByName("SHIPMETHOD").Clear();
  else
    qrySupplier->FieldByName("SHIPMETHOD").SetAsString(method);
}

void TfrmSupplier::ShowGLDescription() {
  const std::string account = qrySupplier->Active() ? base::Trim(qrySupplier->FieldByName("FULL_ACCOUNT").AsString()) : "";
  lblGLDescription->SetCaption(account.empty() ? std::string()
                                               : core::RoutineFirstText("select DESCRIPTION from GLSTRUCTURE where FULL_ACCOUNT = :A",
                                                                        {{"A", base::Variant(account)}}));
}

// A chosen currency must pass the currency checks; a refused one leaves the supplier's currency as it was.
void TfrmSupplier::CurrencyChosen(coreui::TFrmPopDrpSQLLookup& lookup) {
  std::string code;
  lookup.GetKeyValue(code);
  const core::TCurrencyRec rec = core::TFXUtils::GetCurrencyRecByCode(code);
  const std::string problem = core::TFXUtils::CheckCurrency(rec, false, true, true, true);
  if (problem.empty()) return;
  ui::MessageDlg("Error while selecting the currency:\r\n\r\n" + problem, ui::TMsgDlgType::mtError, ui::mbOK);
  if (qrySupplier->IsEditing()) {
    const bool inserting = qrySupplier->State() == db::TDataSetState::dsInsert;
    // The field already holds the refused code. A new supplier goes back to the home currency, an
    // existing one to the currency stored for it.
    qrySupplier->FieldByName("FCURRENCY").SetAsString(inserting ? HomeCurrency : TSuppUtils::GetSuppCurrency(CurrentName()));
  }
  ShowCurrencyLook();
}

void TfrmSupplier::ShowCurrencyLook() {
  if (!MultiCurrency || !qrySupplier->Active()) return;
  coreui::ShowCurrencyCaption(*lblCurrencyDesc, qrySupplier->FieldByName("FCURRENCY").AsString(), HomeCurrency);
}

void TfrmSupplier::ShowTaxSource() {
  // Setting the buttons from the program can fire their click handler, which would start an edit
  // on a record that was only being looked at. The flag makes TaxSourceClick ignore those clicks.
  settingTax_ = true;
  const bool active = qrySupplier->Active() && !qrySupplier->IsEmpty();
  // A null TAXCODE means the default tax source; any stored code means an exception.
  const bool exception = active && !qrySupplier->FieldByName("TAXCODE").IsNull();
  (exception ? rbExceptionTax : rbDefaultTax)->SetChecked(true);
  chkTaxGroup->SetChecked(active && qrySupplier->FieldByName("TAXMATRIX").AsString() == "T");
  settingTax_ = false;
  UpdateControls();
}

void TfrmSupplier::TaxSourceClick() {
  if (settingTax_ || !qrySupplier->Active()) return;
  if (!qrySupplier->IsEditing()) qrySupplier->Edit();
  // Choosing Default removes the code at once. Choosing Exception leaves it empty until the user
  // picks one, and qrySupplierBeforePost refuses the record without it.
  if (rbDefaultTax->Checked()) qrySupplier->FieldByName("TAXCODE").Clear();
  qrySupplier->FieldByName("TAXMATRIX").SetAsString(chkTaxGroup->Checked() ? "T" : "F");
  UpdateControls();
}

// Gives an appended supplier its starting values. The tax group is off and empty, which the
// before-post check accepts, and the home currency holds until another is chosen.
void TfrmSupplier::qrySupplierNewRecord() {
  db::TQuery& q = *qrySupplier;
  const std::string status = core::RoutineFirstText("select first 1 SUPPSTATUS from SYSTEMDEF");
  if (!status.empty()) q.FieldByName("SUPPSTATUS").SetAsString(status);
  q.FieldByName("CREATEDATE").SetAsDateTime(base::Date());
  q.FieldByName("TAXMATRIX").SetAsString("F");
  q.FieldByName("TAXGRP").Clear();
  q.FieldByName("FCURRENCY").SetAsString(HomeCurrency);
  q.FieldByName("TERMSDESC").SetAsString(TSuppUtils::GetDefaultTermsDesc());
  // Without a default term, days and end of month are not filled in, so they do not describe a
  // term that is not there.
  if (!TSuppUtils::GetDefaultTermsDesc().empty()) {
    q.FieldByName("EOM").SetAsString(TSuppUtils::GetDefaultSuppTermsEOM());
    q.FieldByName("DAYS").SetAsInteger(TSuppUtils::GetDefaultTermsDays());
  }
  q.FieldByName("ISMAIL").SetAsString(core::TEmailUtils::GetEmailDocsSetting());
  q.FieldByName("TYPES").SetAsString(SetupText("DEFSUPPTP"));
}

// Gives the form in which a name is stored: trimmed, with single and double quotes turned into
// back quotes, so that Pipe 3" becomes Pipe 3`. The duplicate check and the save both use it and
// therefore compare and write the same text.
std::string StoredSupplierName(const std::string& typed) {
  std::string name = base::Trim(typed);
  for (char& c : name)
    if (c == '\'' || c == '"') c = '`';
  return name;
}

void TfrmSupplier::SUPPNAMEValidate(db::TField& field) {
  // Compared as it will be stored, so that "O'Hara" meets an "O`Hara" already there.
  const std::string name = StoredSupplierName(field.AsString());
  if (name.empty()) {
    ui::MessageDlg("A Supplier Name is Required", ui::TMsgDlgType::mtInformation, ui::mbOK);
    // Abort raises a silent exception: the value is refused, and the message already shown is the
    // only one.
    base::Abort();
  }
  // Entering a record's own name again is no duplicate. On an insert the name is looked up in any
  // case, since the record has no stored row yet.
  if (qrySupplier->State() != db::TDataSetState::dsInsert && name == OriginalName) return;
  if (core::ValueExistsInTable("SUPPLIER", "SUPPNAME", name, false)) {
    ui::MessageDlg("Sorry - This is a Duplicate Supplier Name", ui::TMsgDlgType::mtWarning, ui::mbOK);
    base::Abort();
  }
}

void TfrmSupplier::SUPPSTATUSValidate(db::TField& field) {
  if (field.AsString() != "Non-Active") return;
  if (core::SupplierInActiveMRPLevel(base::Trim(qrySupplier->FieldByName("SUPPNAME").AsString()))) {
    ui::MessageDlg("You may not inactivate this supplier because it is in the active MRP batch.",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    base::Abort();
  }
}

// Last gate before a supplier is written: an exception from here stops the save. The tax buttons
// are read as well as the fields, so they have to match the record, which ShowTaxSource sees to.
void TfrmSupplier::qrySupplierBeforePost() {
  db::TQuery& q = *qrySupplier;
  const bool inserting = q.State() == db::TDataSetState::dsInsert;
  if (base::Trim(q.FieldByName("SUPPNAME").AsString()).empty())
    throw core::EVyxError("Sorry - You need to enter a Supplier name");
  if (base::Trim(q.FieldByName("TYPES").AsString()).empty()) throw core::EVyxError("Sorry - You need to enter a Supplier type");
  if (rbExceptionTax->Checked() && base::Trim(q.FieldByName("TAXCODE").AsString()).empty())
    throw core::EVyxError("Tax Code selection is required in the Exception field.");
  if (q.FieldByName("TAXMATRIX").AsString() == "T" && base::Trim(q.FieldByName("TAXGRP").AsString()).empty())
    throw core::EVyxError("Tax Group selection is required.");
  const std::string currency = q.FieldByName("FCURRENCY").AsString();
  if (!core::TFXUtils::CurrencyExists(currency)) throw core::EVyxError("The currency code is not valid.");
  // A supplier that is not active may keep a currency that is no longer active; an active one may
  // not.
  if (q.FieldByName("SUPPSTATUS").AsString() == "Active" && !core::TFXUtils::IsCurrencyActive(currency))
    throw core::EVyxError(
        "The currency code is not active.  Either activate the currency on the Currency table under General Ledger "
        "setup or select an active currency for this supplier.");
  q.FieldByName("SUPPID").SetAsString(core::FormatFloatDecimals(shell::GetNextUniqueNo(), 0));
  // Makes the stored row agree with the buttons: null is how ShowTaxSource recognises the default
  // source.
  if (rbDefaultTax->Checked()) q.FieldByName("TAXCODE").Clear();
  if (q.FieldByName("ISMAIL").IsNull()) q.FieldByName("ISMAIL").SetAsString("F");
  const std::string name = StoredSupplierName(q.FieldByName("SUPPNAME").AsString());
  if (name != q.FieldByName("SUPPNAME").AsString()) {
    // The stored name is already checked; the back-quoted form must not run the checks again.
    auto validate = std::move(q.FieldByName("SUPPNAME").OnValidate);
    q.FieldByName("SUPPNAME").OnValidate = nullptr;
    q.FieldByName("SUPPNAME").SetAsString(name);
    q.FieldByName("SUPPNAME").OnValidate = std::move(validate);
  }
  // A group left over from when the box was ticked is dropped.
  if (q.FieldByName("TAXMATRIX").AsString() != "T") q.FieldByName("TAXGRP").Clear();
  // Compared with the currency on file, so other changes can still be saved when orders exist. The
  // box is normally locked by then; this also covers an order made while the record was being
  // edited.
  if (!inserting && currency != TSuppUtils::GetSuppCurrency(name)) {
    std::string word;
    if (TSuppUtils::SupplierHasPOs(name))
      word = "purchase orders";
    else if (TSuppUtils::SupplierHasInvoices(name))
      word = "invoices";
    if (!word.empty())
      throw core::EVyxError("The supplier currency cannot be changed once " + word +
                            " exist.  A new supplier must be created to accommodate " + word + " in a different currency.");
  }
}

void TfrmSupplier::qrySupplierAfterPost() {
  // Marks the list as out of date until the user returns to it. For a new supplier the list is
  // reloaded right here, and RefreshList clears the flag again.
  Edited = true;
  if (NewSupplier) {
    const std::string name = qrySupplier->FieldByName("SUPPNAME").AsString();
    qrySupplier->Close();
    // The parameter still names the supplier shown before, so the record is opened again under the
    // new name. The name is copied before Close, while the field can still be read.
    qrySupplier->ParamByName("supp").Value = base::Variant(name);
    qrySupplier->Open();
    RefreshList();
    LocateInList(name);
    NewSupplier = false;
    // RefreshList set it, but the record has just been read, so it need not be loaded again.
    ListMoved = false;
  }
  UpdateControls();
}

void TfrmSupplier::bbnAddClick() {
  try {
    if (pcMain->ActivePage() == tsAdditional) {
      qryContacts->Append();
      return;
    }
    // Set before the page changes, because pcMainChange would otherwise load the supplier current
    // in the list.
    NewSupplier = true;
    if (pcMain->ActivePage() != tsDetail) {
      pcMain->SetActivePage(tsDetail);
      pcMainChange();
    }
    if (PageControl2->ActivePage() == tsPhysical) {
      qrySuppDel->Append();
    } else {
      if (!qrySupplier->Active()) LoadSupplier();
      qrySupplier->Append();
      OriginalName.clear();
      // The buttons still show the previous supplier's tax source, and the before-post check reads
      // them.
      ShowTaxSource();
      coreui::SetFocusIfPossible(edtSuppName);
    }
  } catch (const base::EAbort&) {
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  UpdateControls();
}

void TfrmSupplier::bbnCancelClick() {
  if (pcMain->ActivePage() == tsAdditional) {
    if (qryContacts->IsEditing()) qryContacts->Cancel();
  } else {
    if (qrySuppDel->IsEditing()) qrySuppDel->Cancel();
    // Read before Cancel, which ends the insert state. A cancelled new supplier leaves nothing to
    // show on Detail, so the list is opened again; a cancelled edit stays on the page.
    const bool wasNew = qrySupplier->State() == db::TDataSetState::dsInsert;
    if (qrySupplier->IsEditing()) qrySupplier->Cancel();
    if (wasNew) {
      NewSupplier = false;
      pcMain->SetActivePage(tsList);
      pcMainChange();
    }
  }
  UpdateControls();
}

void TfrmSupplier::btnDeleteClick() {
  ui::TTabSheet* page = pcMain->ActivePage();
  if (page == tsAdditional) {
    if (!qryContacts->Active() || qryContacts->IsEmpty()) return;
    if (ui::MessageDlg("Are you sure you wish to delete this Contact?", ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) ==
        ui::mrOk)
      qryContacts->Delete();
  } else if (page == tsDetail && PageControl2->ActivePage() == tsPhysical) {
    if (!qrySuppDel->Active() || qrySuppDel->IsEmpty()) return;
    if (ui::MessageDlg("Are you sure you wish to delete this Physical Address?", ui::TMsgDlgType::mtConfirmation,
                       ui::mbOKCancel) == ui::mrOk) {
      qrySuppDel->Delete();
      OpenAddresses();
    }
  } else if (page == tsList) {
    const std::string name = CurrentName();
    if (name.empty()) return;
    const std::string refusal = SupplierDeleteRefusal(name);
    if (!refusal.empty()) {
      ui::MessageDlg(refusal, ui::TMsgDlgType::mtInformation, ui::mbOK);
      return;
    }
    if (ui::MessageDlg(SupplierDeleteQuestion(name), ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // The record query is closed first, so it does not hold the row that is about to go.
    qrySupplier->Close();
    try {
      DeleteSupplierRecords(name);
    } catch (const std::exception& e) {
      ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    }
    RefreshList();
  }
  UpdateControls();
}

void TfrmSupplier::bbnOkClick() {
  if (!PostShowingError(*qrySupplier) || !PostShowingError(*qryContacts)) return;
  Close();
}

void TfrmSupplier::bbnPrintListClick() {
  coreui::ShowMasterOutput(*this, pcMain->ActivePage(),
                           {tsList, tsAdditional, grdBrowse, gridContacts, "SupplierList", "ContactList"},
                           CurrentName(), bbnPrintList);
}

void TfrmSupplier::btnNotesClick() {
  const std::string name = CurrentName();
  if (name.empty()) return;
  shell::OpenNotesScreen("Supplier", name, btnNotes);
}

void TfrmSupplier::btnScheduleClick() {
  const std::string name = CurrentName();
  if (!name.empty() && !coreui::ShowContactSchedule("Supplier", name))
    shell::ShowScreenNotice("Contact Schedule", "TfrmSchedule");
}

void TfrmSupplier::btnHistoryClick() {
  const std::string name = CurrentName();
  if (!name.empty()) TfrmSuppHis::ShowHistory(name);
}

void TfrmSupplier::btnLabelsClick() {
  coreui::PrintMasterLabels("SUPPLIER", CurrentName(), pcMain->ActivePage() == tsList, grdBrowse);
}

void TfrmSupplier::btnEmailClick() {
  const std::string name = CurrentName();
  if (name.empty()) return;
  const std::string email = qrySupplier->Active() && !qrySupplier->IsEmpty()
                                ? qrySupplier->FieldByName("EMAIL").AsString()
                                : core::RoutineFirstText("select EMAIL from SUPPLIER where SUPPNAME = :N", {{"N", base::Variant(name)}});
  shell::LaunchEmailProgram(email, {}, 2, name);
}

void TfrmSupplier::LayoutButtonClick(db::TField& field) {
  std::string name;
  // Asked before Edit, so that a cancelled choice does not put the record into editing.
  if (!coreui::ChooseReportLayout(name)) return;
  if (!qrySupplier->IsEditing()) qrySupplier->Edit();
  field.SetAsString(name);
}

void TfrmSupplier::ShowSuppliers(const std::string& supplierName) {
  const std::string missing = SupplierDefaultsMissing();
  if (!missing.empty()) {
    ui::MessageDlg(missing, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // A screen already open is only brought forward, and the supplier name is then not used.
  if (coreui::TVyxForm::ActivateInstance<TfrmSupplier>()) return;
  // Read by the constructor and cleared straight after, so a later opening does not inherit the
  // name. ModalListSql is emptied to get the full list.
  NameToLocate() = supplierName;
  ModalListSql().clear();
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmSupplier>();
  NameToLocate().clear();
  form->Show();
  coreui::SetFocusIfPossible(form->grdBrowse);
}

// Shows one supplier in a window that has to be closed before the caller goes on. The list holds
// just that row, and detailOnly also hides the list page.
void TfrmSupplier::ShowSupplierModal(const std::string& supplierName, bool detailOnly) {
  const std::string missing = SupplierDefaultsMissing();
  if (!missing.empty()) {
    ui::MessageDlg(missing, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (TfrmSupplier* open = coreui::TVyxForm::FindInstance<TfrmSupplier>()) {
    open->Close();
    // Closing may only ask for the form to be freed later; the waiting messages are handled so
    // that it is gone before a new single instance is made.
    ui::Application().ProcessMessages();
    if (coreui::TVyxForm::FindInstance<TfrmSupplier>()) return;  // it kept an edit it could not save
  }
  if (!TSuppUtils::Exists(supplierName)) {
    ui::MessageDlg("Supplier " + supplierName + " not found.", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  NameToLocate() = supplierName;
  ModalListSql() = "Select * from Supplier  where SUPPNAME = :SUPPNAME order by suppname";
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmSupplier>();
  NameToLocate().clear();
  ModalListSql().clear();
  form->DetailOnly = detailOnly;
  if (detailOnly) {
    form->pcMain->SetActivePage(form->tsDetail);
    // The page was changed by the program, so its setup is called by hand. It reads the record,
    // because the constructor left ListMoved set.
    form->pcMainChange();
    form->tsList->SetTabVisible(false);
  }
  form->ShowModal();
  form->Release();
}

// Makes the screen and its column editor reachable by menu command name. SupplierScreen1 is also
// the menu item that the form ticks while it is open.
void InstallSupplierCommands() {
  shell::RegisterMenuCommand("SupplierScreen1", std::function<void()>([] { TfrmSupplier::ShowSuppliers({}); }));
  // The list's columns; a Suppliers screen opened afterwards shows them.
  shell::RegisterMenuCommand("mnuSupplierList", std::function<void()>([] { coreui::ShowListFieldEditor("Supplier"); }));
}

}  // namespace purchasing
