/*
 * Builds the Customers screen in code and runs it: a searchable customer list, the chosen
 * customer's details, contacts, service contracts, delivery addresses and attached documents. The
 * list query and the one-customer query are tied together by link_; scrolling the list just raises
 * ListChanged, and the chosen row is read when the user leaves the List page. Page changes post
 * pending edits first and then open the new page's data by customer name. Flags steer the flow:
 * Adding while a new customer is typed, Edited when the list needs searching again, Switching,
 * settingTax_ and loadingDel_ while code rather than the user makes a change. Dataset events carry
 * the saving rules, and delivery addresses are edited in an in-memory table whose BeforePost
 * stores them in the database. The show functions at the end check the defaults, keep to one open
 * instance, and may be given a name for which a customer is created at once.
 */
#include "areas/sales/customers/cust_screen.h"

#include "areas/sales/customers/cust_docs.h"
#include "areas/sales/customers/cust_master.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/grid/grid_fields.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/grid/grid_settings_dlg.h"
#include "core/ui/lookups/neighbour_services.h"
#include "core/ui/lookups/currency_lookups.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/reports/print_labels.h"
#include "core/ui/reports/report_layout_pick.h"
#include "core/ui/sales/customer_hooks.h"
#include "core/ui/screens/add_field_editors.h"
#include "core/ui/screens/button_column.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/currency_caption.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/post_showing_error.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

// Makes a query on the job database and leaves it closed; the caller owns it. Those with a
// :parameter in their text must have it set before Open. The live flag asks for a result that can
// be edited, which the customer, contact and contract queries need and the list does not.
std::unique_ptr<db::TQuery> NewJobQuery(const std::string& name, const std::string& sql, bool live) {
  auto q = std::make_unique<db::TQuery>(name);
  q->SetDatabase(core::TDMVyx::GetJobDatabase());
  q->SQL = sql;
  q->RequestLive = live;
  return q;
}

// The row being edited, or with asLoaded the row as it was read (before this edit).
TCustDelRow DeliveryRowOf(db::TDataSet& data, bool asLoaded = false) {
  // The same column names serve both readings: OldValue gives what was read from the table, Value
  // what the row holds now. BeforePost takes one of each and passes the pair to StoreDeliveryRow.
  auto value = [&](const char* column) {
    db::TField& field = data.FieldByName(column);
    return asLoaded ? field.OldValue() : field.Value();
  };
  auto text = [&](const char* column) { return value(column).AsString(); };
  TCustDelRow row;
  row.CustDelID = value("CUSTDELID").AsFloat();
  row.CustName = text("CUSTNAME");
  row.CustID = text("CUSTID");
  row.DelName = text("DELNAME");
  row.Add1 = text("CUSTADD1");
  row.Add2 = text("CUSTADD2");
  row.Add3 = text("CUSTADD3");
  row.Add4 = text("CUSTADD4");
  row.State = text("CUSTSTATE");
  row.PostCode = text("CUSTACODE");
  row.Contact = text("CONTACT");
  row.Phone = text("PHONE");
  row.Fax = text("FAX");
  row.ShipMethod = text("SHIPMETHOD");
  row.MapRefID = text("MAPREFID");
  row.TaxCode = text("TAXCODE");
  // Null, blank or anything other than "T" counts as not the default, so the stored flag is one of
  // two letters.
  row.DefaultD = text("DEFAULTD") == "T" ? "T" : "F";
  row.TravelDist = value("TRAVELDIST").AsFloat();
  // The grid shows the tax source as words; the row to be stored carries it as a flag. "Main
  // Address" or an empty field gives false.
  row.DeliveryTaxSource = text("TAXSOURCE") == "Delivery Address";
  return row;
}

// The data source refers to the dataset without owning it, so the dataset has to outlive it or be
// detached first.
std::unique_ptr<db::TDataSource> SourceOf(db::TDataSet* data) {
  auto ds = std::make_unique<db::TDataSource>();
  ds->SetDataSet(data);
  return ds;
}

// Makes a grid that fills what its parent has left, so panels aligned to the parent's edges share
// the space with it. The data source may be null, as for the documents grid, which gets its rows
// later. The name is set here because AddColumns builds column names from it.
ui::TDBGrid* MakeGrid(ui::TComponent* owner, ui::TWinControl* parent, const std::string& name, db::TDataSource* ds) {
  auto* grid = ui::Create<ui::TDBGrid>(owner);
  grid->SetName(name);
  grid->SetParent(parent);
  grid->SetAlign(ui::TAlign::alClient);
  grid->SetDataSource(ds);
  return grid;
}

// The ship method or zone picked from its list (validate off), or the typed one when it is in the list and else the
// one picked; empty when none.
std::string LookUpShipCode(const std::string& field, const std::string& typed, bool validate) {
  // Any field other than SHIPMETHOD is treated as the ship zone. The field name is also the key
  // column of its table, so it serves both the lookup and the final check by KnownCode.
  const bool method = field == "SHIPMETHOD";
  const std::string looked =
      method ? coreui::ValidateOrShowQueryLookup("SHIPMETHODS", "SHIPMETHOD,METHODDESC,SUPPNAME", "T,T,T",
                                                 "Ship Method, Description, Supplier,", "SHIPMETHOD", "SHIPMETHOD",
                                                 "Select a Ship Method", typed, "", "SHIPMETHOD", 0, validate, "")
             : coreui::ValidateOrShowQueryLookup("SHIPZONES", "SHIPZONE,DESCRIPT", "T,T", "Ship Zone, Description, ",
                                                 "SHIPZONE", "SHIPZONE", "Select a Ship Zone", typed, "", "SHIPZONE",
                                                 0, validate, "");
  return coreui::KnownCode(method ? "SHIPMETHODS" : "SHIPZONES", field, looked);
}

// Column names are the grid's name followed by the field, for example gridContactsPHONE and
// gridCustDelPHONE, so the same field can appear in two grids of this form without a name clash.
void AddColumns(ui::TDBGrid& grid, std::initializer_list<std::pair<const char*, const char*>> columns) {
  for (const auto& [field, caption] : columns) grid.CreateColumn(field, caption, grid.Name() + field);
}

// The name and the caller given to the show routine, read by the screen as it is made.
std::string& GivenCustomer() {
  // CreateSingleInstance is called without a customer name, so the name waits here between
  // CreateCustomerScreen and the constructor. It is cleared straight after the screen is made;
  // otherwise the next plain opening would start by creating that customer again.
  static std::string name;
  return name;
}

}  // namespace

// Builds the screen in a fixed order: buttons and pages, then queries with their data sources and
// events, then the controls that bind to those sources, and last the settings and FirstPaint,
// which runs the first search. A control moved above its data source would be bound to a null
// pointer.
TfrmCust::TfrmCust(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmCust");
  SetCaption("Customers");
  SetBounds(0, 0, 1000, 680);
  // A given name switches the screen to create mode for its whole life: FirstPaint adds the
  // customer, and Cancel closes the screen with a false result.
  GivenName = GivenCustomer();
  CreateMode = !GivenName.empty();

  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alRight, 96);
  coreui::TButtonColumn column(this, pnlButtons, 6, 8, 30);
  auto button = [&](const std::string& name, const std::string& caption, std::function<void()> click) {
    return column.Add(name, caption, "", std::move(click));
  };
  bbnAdd = button("bbnAdd", "&New", [this] { bbnAddClick(); });
  btnDelete = button("btnDelete", "&Delete", [this] { btnDeleteClick(); });
  bbnCancel = button("bbnCancel", "&Cancel ", [this] { bbnCancelClick(); });
  btnEmail = button("btnEmail", "&Email  ", [this] { btnEmailClick(); });
  btnNotes = button("btnNotes", "No&tes", [this] { btnNotesClick(); });
  // The notice appears when there is a customer but ShowContactSchedule returns false. Without a
  // customer the click does nothing.
  btnSchedule = button("btnSchedule", "&Schedule", [this] {
    if (!CurrentName().empty() && !coreui::ShowContactSchedule("Customer", CurrentName()))
      shell::ShowScreenNotice("Contact Schedule", "TfrmContactSchedule");
  });
  btnLabels = button("btnLabels", "&Labels", [this] { btnLabelsClick(); });
  btnHistory = button("btnHistory", "&History", [this] {
    if (!CurrentName().empty()) coreui::ShowCustHistory(CurrentName());
  });
  btnBalance = column.Add("btnBalance", "&Balance", "Customer Balance Screen", [this] {
    if (!CurrentName().empty()) coreui::ShowCustBalance(CurrentName());
  });
  btnCreditStatus = button("btnCreditStatus", "Credit Stat&us", [this] {
    if (!CurrentName().empty()) core::TCustUtils::ShowCreditStatus(CurrentName(), core::csmStatus);
  });
  bbnPrintList = button("bbnPrintList", "Out&put", [this] { bbnPrintListClick(); });
  btnCustomize = button("btnCustomize", "Customi&ze", [this] { coreui::ShowGridColumnSettings(*this, *grdBrowse); });
  // Balance and Credit Status are shown for configurations 1 and 2. With another value the buttons
  // still exist, hidden, so UpdateControls can go on enabling them without a test.
  const int accountingConfig = core::GetLedgerSettings().GetAccountingConfig();
  btnBalance->SetVisible(accountingConfig == 1 || accountingConfig == 2);
  btnCreditStatus->SetVisible(accountingConfig == 1 || accountingConfig == 2);
  bbnOk = button("bbnOk", "Cl&ose", [this] { bbnOkClick(); });

  tnCatalog = coreui::MakePageControl(this, this, "tnCatalog");
  tsList = tnCatalog->AddPage("List", "tsList");
  tsDetail = tnCatalog->AddPage("Detail", "tsDetail");
  tsAdditional = tnCatalog->AddPage("Additional", "tsAdditional");
  tsDocuments = tnCatalog->AddPage("Documents", "tsDocuments");
  // OnChanging may refuse the move and is where pending edits are posted; OnChange then loads the
  // new page. Code that moves pages with SetActivePage calls tnCatalogChange itself afterwards
  // when it needs that loading.
  tnCatalog->OnChanging = [this](ui::TComponent*, bool& allow) { tnCatalogChanging(allow); };
  tnCatalog->OnChange = [this](ui::TComponent*) { tnCatalogChange(); };

  // The list query starts without SQL. bbnSearchClick supplies the text through link_, built from
  // the shown fields, the active filter and the search text.
  qryCustList = NewJobQuery("qryCustList", {}, false);
  qryCust = NewJobQuery("qryCust", "select * from cust where custname=:cust", true);
  qryCust->UpdateTable = "CUST";
  qryCust->StampFields = "CUSTID";  // renewed on every save
  qryContacts = NewJobQuery("qryContacts", "Select * from ccontacts where Custname = :id  order by UNIQNO", true);
  qryContacts->UpdateTable = "CCONTACTS";
  qryContracts = NewJobQuery("qryContracts", "Select * from custcont where CUST = :id order by CUSTCONTUNINO desc", true);
  qryContracts->UpdateTable = "CUSTCONT";
  dsCustList = SourceOf(qryCustList.get());
  dsCust = SourceOf(qryCust.get());
  dsContacts = SourceOf(qryContacts.get());
  dsContracts = SourceOf(qryContracts.get());
  // Ties the list to the customer query: the key is read from CUSTNAME in the list and goes into
  // the :cust parameter. Both names must stay in step with the SQL above.
  link_ = {qryCustList.get(), qryCust.get(), "CUSTNAME", "cust"};

  // Scrolling does not read the customer, which would cost a query per row passed. The flag makes
  // tnCatalogChange read it once when another page is opened.
  qryCustList->AfterScroll = [this](db::TDataSet&) { ListChanged = true; };
  qryCust->OnNewRecord = [this](db::TDataSet& data) { SetNewCustomerDefaults(data); };
  // Edited tells the return to the List page that the list no longer shows what is stored and has
  // to be searched again.
  qryCust->AfterInsert = [this](db::TDataSet&) {
    Edited = true;
    UpdateControls();
  };
  qryCust->AfterEdit = [this](db::TDataSet& data) {
    // Kept so that the duplicate check can tell the customer's own name from someone else's.
    NameAtEditStart = data.FieldByName("CUSTNAME").AsString();
    Edited = true;
    UpdateControls();
  };
  // Whether the customer has its own tax code is chosen with radio buttons, not held in a column,
  // so the choice is handed to the save rules separately.
  qryCust->BeforePost = [this](db::TDataSet& data) { PrepareCustomerForSave(data, rbExceptionTax->Checked()); };
  qryCust->AfterPost = [this](db::TDataSet& data) {
    // The first save of a new customer. The query's parameter still names the customer selected
    // before New, so the list is searched again, moved to the new row, and the query reopened
    // under the new name. The name is taken first because closing the query drops the row, and
    // Adding is cleared first so that the calls below treat this as an ordinary customer.
    if (Adding) {
      const std::string name = data.FieldByName("CUSTNAME").AsString();
      Adding = false;
      bbnSearchClick();
      LocateInList(name);
      qryCust->Close();
      qryCust->ParamByName("cust").Value = base::Variant(name);
      qryCust->Open();
    }
    UpdateControls();
  };
  qryCust->AfterCancel = [this](db::TDataSet&) { UpdateControls(); };
  // Runs on each opening of the customer query, not just the first. It hooks the field rules and
  // then makes the currency text and the tax radio buttons match the row just read.
  qryCust->AfterOpen = [this](db::TDataSet& data) {
    data.FieldByName("CUSTNAME").OnValidate = [this](db::TField& f) {
      if (f.IsNull()) return;
      // While a customer is edited its starting name is passed along, so retyping "North" for the
      // customer "North" is not taken as a duplicate. On a new row there is no such name and an
      // empty one is passed. The exception refuses the value before it reaches the row.
      if (IsDuplicateCustomerName(f.AsString(), qryCust->State() == db::TDataSetState::dsEdit ? NameAtEditStart : ""))
        throw core::EVyxError("Sorry - A Duplicate Customer Name is not allowed.");
    };
    data.FieldByName("TYPES").OnChange = [this](db::TField&) { ApplyCustomerType(*qryCust); };
    data.FieldByName("TAXMATRIX").OnChange = [this](db::TField&) { UpdateControls(); };
    data.FieldByName("FCURRENCY").OnChange = [this](db::TField& f) {
      // The currency is checked when an existing customer is changed but not on a row being
      // inserted. The description beside the field is refreshed in both cases.
      if (!f.IsNull() && qryCust->IsEditing() && qryCust->State() != db::TDataSetState::dsInsert) SelectCurrency(f.AsString());
      ShowCurrencyInfo();
    };
    ShowCurrencyInfo();
    data.FieldByName("DISCCODE").OnValidate = [](db::TField& f) { CheckDiscountCode(f.AsString()); };
    data.FieldByName("PRICECODE").OnValidate = [](db::TField& f) { CheckPriceLevel(f.AsString()); };
    // Setting the radio buttons can fire their click handler, which would put the customer into
    // edit and clear delivery tax codes. The flag makes that handler return, so merely opening a
    // customer changes nothing.
    settingTax_ = true;
    // The tax choice is read back from the data: a customer with a tax code is an exception, one
    // without it takes the default. An empty query also shows Default.
    const bool exception = !data.IsEmpty() && !data.FieldByName("TAXCODE").IsNull();
    rbExceptionTax->SetChecked(exception);
    rbDefaultTax->SetChecked(!exception);
    settingTax_ = false;
  };
  // The name links the contact to its customer. qryContacts selects by CUSTNAME, so a row without
  // it would not come back in the list.
  qryContacts->OnNewRecord = [this](db::TDataSet& data) {
    data.FieldByName("UNIQNO").SetAsFloat(shell::GetNextUniqueNo());
    data.FieldByName("CUSTNAME").SetAsString(CurrentName());
  };
  // Reads the stored contacts back after a save. The main contact box takes its choices from the
  // same dataset, so it sees the new contact as well.
  qryContacts->AfterPost = [this](db::TDataSet&) { OpenContacts(); };
  // Keeps the rule of one open contract per customer. No row exists yet to be left out of the
  // check, so -1 stands in for its support number; BeforePost passes the row's real number. EAbort
  // stops the insert, and bbnAddClick swallows it because the message has been shown.
  qryContracts->BeforeInsert = [this](db::TDataSet&) {
    if (HasOtherOpenContract(CurrentName(), -1)) {
      ui::MessageDlg("Sorry - There is an existing Active Contract", ui::TMsgDlgType::mtWarning, ui::mbOK);
      throw base::EAbort();
    }
  };
  qryContracts->OnNewRecord = [this](db::TDataSet& data) {
    // One number serves as both the row's key and its support number.
    const double no = shell::GetNextUniqueNo();
    data.FieldByName("CUSTCONTUNINO").SetAsFloat(no);
    data.FieldByName("SUPPORTNO").SetAsFloat(no);
    data.FieldByName("CUST").SetAsString(CurrentName());
    data.FieldByName("STARTDATE").SetAsDateTime(base::Date());
    data.FieldByName("STATUS").SetAsString("Open");
  };
  qryContracts->BeforePost = [](db::TDataSet& data) {
    // The second half of the one-open-contract rule: it catches a closed contract being set back
    // to "Open". The comparison ignores case, and the row's own support number is passed so that
    // it does not count against itself.
    if (base::SameText(data.FieldByName("STATUS").AsString(), "Open") &&
        HasOtherOpenContract(data.FieldByName("CUST").AsString(), data.FieldByName("SUPPORTNO").AsFloat())) {
      ui::MessageDlg("Sorry - There is an existing Active Contract", ui::TMsgDlgType::mtWarning, ui::mbOK);
      throw base::EAbort();
    }
    // An empty stop date is passed as ZeroDate, since a null field has no date to hand over.
    ValidateContract(data.FieldByName("CONTRACTID").AsString(), data.FieldByName("STARTDATE").AsDateTime(),
                     data.FieldByName("STOPDATE").IsNull() ? base::ZeroDate : data.FieldByName("STOPDATE").AsDateTime());
  };

  // List page.
  listPage_ = coreui::MakeMasterListPage(
      this, tsList,
      {"nfBtnRefresh", 110, dsCustList.get(), [this] { bbnSearchClick(); },
       [this] {
         // ListFields is filled in FirstPaint. Until then a search would have no columns to
         // select, so changes made while the screen is being built are ignored.
         if (!ListFields.empty()) bbnSearchClick();
       },
       [this] { tnCatalog->UserSelectPage(tsDetail); }});
  pnlSearch = listPage_.pnlSearch;
  edtSearch = listPage_.edtSearch;
  rbActive = listPage_.rbActive;
  rbNonActive = listPage_.rbNonActive;
  rbAll = listPage_.rbAll;
  nfBtnRefresh = listPage_.btnRefresh;
  grdBrowse = listPage_.grdBrowse;
  // The fixed size is 110 by 20; callers give just the position. The form owns the button, while
  // the parent decides where it shows.
  auto radio = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption, int left, int y) {
    auto* r = ui::Create<ui::TRadioButton>(this);
    r->SetName(name);
    r->SetCaption(caption);
    r->SetParent(parent);
    r->SetBounds(left, y, 110, 20);
    return r;
  };

  // Detail page: the Main sheet and the Delivery & Billing sheet.
  pcDetail = coreui::MakePageControl(this, tsDetail, "pcDetail");
  tsMain = pcDetail->AddPage("Main", "tsMain");
  // The doubled ampersand shows as a single one; a single ampersand in a caption would mark a
  // shortcut letter instead.
  tsDelivery = pcDetail->AddPage("Delivery && Billing", "tsDelivery");
  // Delivery addresses are keyed by the customer's name, so the sheets can't be switched until
  // there is a customer row with a name.
  pcDetail->OnChanging = [this](ui::TComponent*, bool& allow) {
    allow = qryCust->Active() && !qryCust->IsEmpty() && !qryCust->FieldByName("CUSTNAME").IsNull();
  };
  pcDetail->OnChange = [this](ui::TComponent*) {
    // The customer is saved before its addresses are loaded, because address rows take the
    // customer's name and their storing reads its tax code. If the save is refused, the addresses
    // are not loaded. Going the other way, a pending address row is posted.
    if (pcDetail->ActivePage() == tsDelivery) {
      if (coreui::PostShowingError(*qryCust)) LoadDeliveryAddresses(CurrentName(), 0);
      LoadCodeLists();
    } else {
      coreui::PostShowingError(mdCustDel);
    }
    UpdateControls();
  };
  {
    using db::TFieldType;
    // The names match the CUSTDEL columns because LoadDeliveryAddresses copies values by field
    // name; a column added there needs a field here to be carried. TAXSOURCE is worked out by the
    // screen from the tax code. The table has to be created before the grid columns and the field
    // event below refer to its fields.
    auto& defs = mdCustDel.FieldDefs;
    defs.Add("CUSTDELID", TFieldType::ftFloat);
    for (const char* name : {"CUSTNAME", "DELNAME", "CUSTADD1", "CUSTADD2", "CUSTADD3", "CUSTADD4", "SHIPMETHOD"})
      defs.Add(name, TFieldType::ftString, 50);
    for (const char* name : {"CUSTID", "CUSTSTATE", "CUSTACODE", "PHONE", "FAX", "MAPREFID"})
      defs.Add(name, TFieldType::ftString, 20);
    defs.Add("CONTACT", TFieldType::ftString, 30);
    defs.Add("TAXCODE", TFieldType::ftString, 10);
    defs.Add("TAXSOURCE", TFieldType::ftString, 16);
    defs.Add("DEFAULTD", TFieldType::ftString, 1);
    defs.Add("TRAVELDIST", TFieldType::ftFloat);
    mdCustDel.CreateDataSet();
  }
  dsCustDel = SourceOf(&mdCustDel);
  mdCustDel.OnNewRecord = [this](db::TDataSet& data) {
    // Loading appends a row per stored address. Without this return each would be given
    // new-address defaults, including an ID from NewDeliveryRow.
    if (loadingDel_) return;
    const TCustDelRow row = NewDeliveryRow(CurrentName());
    data.FieldByName("CUSTNAME").SetAsString(row.CustName);
    data.FieldByName("CUSTID").SetAsString(row.CustID);
    data.FieldByName("CONTACT").SetAsString(row.Contact);
    data.FieldByName("PHONE").SetAsString(row.Phone);
    data.FieldByName("FAX").SetAsString(row.Fax);
    data.FieldByName("CUSTDELID").SetAsFloat(row.CustDelID);
    data.FieldByName("TAXSOURCE").SetAsString("Main Address");
    data.FieldByName("DEFAULTD").SetAsString(row.DefaultD);
  };
  // The address is written to the database here, before the in-memory row is accepted. An
  // exception therefore stops both, and the grid keeps the row open with the user's typing in it.
  mdCustDel.BeforePost = [this](db::TDataSet& data) {
    if (loadingDel_) return;
    // Noted now because the insert state is gone by the time AfterPost asks whether the row was
    // new.
    delWasNew_ = data.State() == db::TDataSetState::dsInsert;
    // A ship method typed into the row is stored only as one of the list.
    if (!base::Trim(data.FieldByName("SHIPMETHOD").AsString()).empty()) DeliveryShipMethodLookup(true);
    // Read after the ship method lookup, which may have replaced or cleared the typed method.
    TCustDelRow row = DeliveryRowOf(data);
    // The values as loaded go along with the new ones, so the store can tell what the user started
    // from.
    const TCustDelRow loaded = DeliveryRowOf(data, true);
    try {
      StoreDeliveryRow(row, delWasNew_, qryCust->FieldByName("TAXCODE").AsString(), &loaded);
    } catch (const db::EDatabaseError& e) {
      // Another user changed or removed the address: once the refusal is shown, the list reads it again.
      if (e.Lock() == db::LockFailure::UpdateConflict)
        ui::Application().QueueFor(*this, [this, id = row.CustDelID] {
          // Runs from the application's queue, after the failed post has finished unwinding;
          // reloading inside BeforePost would pull the row out from under it. The edit is
          // cancelled first, and the address ID was copied into the lambda because the local row
          // no longer exists.
          if (mdCustDel.IsEditing()) mdCustDel.Cancel();
          LoadDeliveryAddresses(CurrentName(), id);
        });
      throw;
    } catch (...) {
      // StoreDeliveryRow may have altered the default flag before failing. The grid takes the flag
      // as the row now has it, and the exception goes on to stop the post.
      data.FieldByName("DEFAULTD").SetAsString(row.DefaultD);
      throw;
    }
    // Storing may adjust the delivery name, so the stored form is copied back for the grid to
    // show.
    data.FieldByName("DELNAME").SetAsString(row.DelName);
    // A tax code is kept just for addresses that use their own. With "Main Address" it is cleared,
    // which is also what makes the next load show "Main Address" again.
    if (!row.DeliveryTaxSource) data.FieldByName("TAXCODE").Clear();
  };
  mdCustDel.AfterPost = [this](db::TDataSet& data) {
    if (loadingDel_) return;
    // When an existing address is saved as the default, SetDefaultDeliveryRow is called and the
    // list reloaded, so the flags of the other rows are shown as stored. The reload posts rows
    // itself, but loadingDel_ is set during it, so this handler does not call itself in a loop.
    if (data.FieldByName("DEFAULTD").AsString() == "T" && !delWasNew_) {
      SetDefaultDeliveryRow(CurrentName(), data.FieldByName("CUSTDELID").AsFloat());
      LoadDeliveryAddresses(CurrentName(), data.FieldByName("CUSTDELID").AsFloat());
    }
    UpdateControls();
  };
  gridCustDel = MakeGrid(this, tsDelivery, "gridCustDel", dsCustDel.get());
  AddColumns(*gridCustDel, {{"DELNAME", "Delivery Name"},
                            {"CUSTADD1", "Address Line 1"},
                            {"CUSTADD2", "Address Line 2"},
                            {"CUSTADD3", "City"},
                            {"CUSTSTATE", "State"},
                            {"CUSTACODE", "Postal Code"},
                            {"CUSTADD4", "Country"},
                            {"CONTACT", "Contact"},
                            {"PHONE", "Phone"},
                            {"FAX", "Fax"},
                            {"SHIPMETHOD", "Ship Method"},
                            {"TRAVELDIST", "Travel Distance"},
                            {"MAPREFID", "Map Reference"},
                            {"TAXSOURCE", "Tax Source"},
                            {"TAXCODE", "Tax Code"},
                            {"DEFAULTD", "Default"}});
  // The cell's button picks from the list with validation off, so cancelling leaves the method
  // alone. Typed text is checked in BeforePost instead.
  if (ui::TGridColumn* shipMethod = gridCustDel->ColumnByFieldName("SHIPMETHOD")) {
    shipMethod->Kind = ui::TColumnKind::ckButton;
    shipMethod->OnButtonClick = [this](ui::TGridColumn&, int) { DeliveryShipMethodLookup(false); };
  }
  if (ui::TGridColumn* source = gridCustDel->ColumnByFieldName("TAXSOURCE")) {
    source->Kind = ui::TColumnKind::ckPickList;
    source->PickList = {"Main Address", "Delivery Address"};
    // The two texts are compared word for word in DeliveryRowOf and ShowDeliveryTaxCodeState, so
    // nothing else may be typed here. Changing the wording means changing those places and
    // LoadDeliveryAddresses too.
    source->PickListOnly = true;
  }
  gridCustDel->ColumnByFieldName("DEFAULTD")->Kind = ui::TColumnKind::ckCheck;
  if (ui::TGridColumn* taxCode = gridCustDel->ColumnByFieldName("TAXCODE")) {
    taxCode->Kind = ui::TColumnKind::ckButton;
    ExceptionTaxCodeLookup()->BindGridColumn(taxCode);
  }
  // An address taxed as the main address has no code of its own to type.
  mdCustDel.FieldByName("TAXSOURCE").OnChange = [this](db::TField& source) {
    // During loading the tax code has just been copied from the table; reacting here could clear
    // it.
    if (loadingDel_) return;
    if (source.AsString() == "Main Address") mdCustDel.FieldByName("TAXCODE").Clear();
    ShowDeliveryTaxCodeState();
  };
  // Read-only belongs to the whole grid column, not to a row, so it is set again whenever another
  // address becomes current.
  mdCustDel.AfterScroll = [this](db::TDataSet&) { ShowDeliveryTaxCodeState(); };
  auto* billing = coreui::MakePanel(this, tsDelivery, "pnlBilling", ui::TAlign::alBottom, 56);
  CodeLookup(billing, "BILLINGCUST", "Billing Customer", 8, 6, "CUST", "CUSTNAME", "CUSTNAME", "");
  coreui::MakeLabel(this, billing, "lblBillingNote",
                    "(Note : This is only needed if invoices are sent and recorded against a different customer)", 8,
                    32, 560);

  // The lower sheets go first so that the main panel fills what they leave.
  pcLower = coreui::MakePageControl(this, tsMain, "pcLower", ui::TAlign::alBottom);
  pcLower->SetHeight(128);
  tsNotes = pcLower->AddPage("Notes", "tsNotes");
  tsOrdering = pcLower->AddPage("Ordering && Shipping", "tsOrdering");
  tsPricing = pcLower->AddPage("Pricing", "tsPricing");
  tsFinancial = pcLower->AddPage("Financial", "tsFinancial");
  tsForms = pcLower->AddPage("Forms", "tsForms");
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(tsNotes);
  memNotes->SetAlign(ui::TAlign::alClient);
  memNotes->SetDataSource(dsCust.get());
  memNotes->SetDataField("NOTES");
  // Makes a check box bound to the customer row and named after its field, for example chkRSTATE.
  // The caller chooses the parent, so the same helper serves the main panel and the lower sheets.
  const auto check = [this](ui::TWinControl* parent, const char* field, const std::string& caption, int left,
                            int top, int width) {
    auto* c = ui::Create<ui::TDBCheckBox>(this);
    c->SetName(std::string("chk") + field);
    c->SetCaption(caption);
    c->SetParent(parent);
    c->SetBounds(left, top, width, 20);
    c->SetDataSource(dsCust.get());
    c->SetDataField(field);
    c->NullUnchecked = true;  // a flag never set is not set: no half-set box
    return c;
  };

  auto* box = coreui::MakePanel(this, tsMain, "pnlMain", ui::TAlign::alClient, 0);
  edtCustName = FieldEdit(box, "CUSTNAME", "Customer Name", 8, 8);
  // Leaving the name box fills an empty trading name with the customer name. A trading name
  // already entered stays, and nothing happens unless the row is being edited.
  edtCustName->OnExit = [this](ui::TComponent*) {
    if (qryCust->IsEditing() && base::Trim(qryCust->FieldByName("TRADINGNAME").AsString()).empty())
      qryCust->FieldByName("TRADINGNAME").SetAsString(qryCust->FieldByName("CUSTNAME").AsString());
  };
  edtAdd1 = FieldEdit(box, "CUSTADD1", "Address Details", 8, 36);
  FieldEdit(box, "CUSTADD2", "", 8, 64);
  FieldEdit(box, "CUSTADD3", "City", 8, 92);
  FieldEdit(box, "CUSTSTATE", "State", 8, 120, 110);
  FieldEdit(box, "CUSTACODE", "Code", 8, 148, 110);
  FieldEdit(box, "CUSTADD4", "Country", 8, 176);
  FieldEdit(box, "TRADINGNAME", "Trading Name", 8, 204);
  FieldEdit(box, "CREATEDATE", "Creation Date", 8, 232, 110);
  FieldEdit(box, "XREF_CODE", "X-Ref Code", 8, 260, 150);
  FieldEdit(box, "PHONE", "Phone", 380, 8, 150);
  FieldEdit(box, "FAX", "Fax", 380, 36, 150);
  FieldEdit(box, "MOBILE", "Mobile", 380, 64, 150);
  FieldEdit(box, "EMAIL", "Email", 380, 92, 260);
  FieldEdit(box, "WEB", "Web", 380, 120, 260);
  CodeLookup(box, "CUSTSTATUS", "Status", 380, 148, "CUSTSTATUS", "CSTATUS,DESCRIPT", "CSTATUS", "")
      ->SetHint("Either select from the drop down list or 'Double Click' for editing of the list");
  // Make-job types stand for internal jobs, not customers.
  CodeLookup(box, "TYPES", "Customer Type", 380, 176, "CUSTTYPE where coalesce(MAKEJOB_TYPE, 'F') <> 'T'",
             "CUSTTYPE,DESCRPT", "CUSTTYPE", "mnuEditCustType");
  edtCurrency = FieldEdit(box, "FCURRENCY", "Currency", 380, 204, 60);
  lblCurrencyDesc = coreui::MakeLabel(this, box, "lblCurrencyDesc", "", 580, 207, 200);
  // The terms' days and month end follow the terms picked; they are not typed.
  edtTerms = FieldEdit(box, "TERMSDESC", "Payment Terms", 380, 232, 200);
  edtTerms->SetReadOnly(true);
  btnTerms = coreui::MakeButton(this, box, "btnTerms", "...", "", 716, 232, 24);
  btnTerms->OnClick = [this](ui::TComponent*) { TermsButtonClick(); };
  edtDays = FieldEdit(box, "DAYS", "Days", 380, 260, 50);
  edtDays->SetReadOnly(true);
  chkEOM = check(box, "EOM", "From End of Month", 580, 261, 160);
  chkEOM->SetReadOnly(true);
  coreui::MakeLabel(this, box, "lblClassification", "Classification", 380, 292, 128);
  const char* hint = "Either select from the drop down list or 'Double Click' for editing of the list";
  CodeLookup(box, "REF2", "Comm Code", 380, 314, "SALECODE", "CODE,DESCRIPT", "CODE", "SalesCode2")->SetHint(hint);
  CodeLookup(box, "REF1", "Sales Region", 380, 342, "SREGION", "REGION,DESCRIPT", "REGION", "SaleRegion1")
      ->SetHint(hint);
  CodeLookup(box, "LEADID", "Lead Source", 380, 370, "LEAD", "LEADID,LEADDESC", "LEADID", "LeadSource1")
      ->SetHint(hint);
  CodeLookup(tsOrdering, "CONTRACTID", "Default Customer Contract", 380, 64, "CONTRACT", "CONTRACTID,DESCRIPION",
             "CONTRACTID", "mnuContract")
      ->SetHint(hint);
  // Typed codes are checked against their lists when left; the buttons pick from them.
  const struct {
    const char* field;
    const char* caption;
    int top;
  } shipping[] = {{"SHIPMETHOD", "Ship Method", 8}, {"SHIPZONE", "Ship Zone", 36}};
  // Builds the edit and pick button for both codes. Leaving the edit checks the typed code, while
  // the button opens the list with validation off.
  for (const auto& code : shipping) {
    ui::TDBEdit* edit = FieldEdit(tsOrdering, code.field, code.caption, 8, code.top, 176);
    auto* pick = coreui::MakeButton(this, tsOrdering, std::string("btn") + code.field, "...", "", 318, code.top, 24);
    // Copied into a string that each handler captures by value, since the loop's reference and the
    // array are gone when the handlers run.
    const std::string field = code.field;
    pick->OnClick = [this, field](ui::TComponent*) { ShipCodeLookup(field, false); };
    edit->OnExit = [this, edit, field](ui::TComponent*) {
      // An emptied box is not looked up, so a code can be removed without the list appearing.
      if (!base::Trim(edit->Text()).empty()) ShipCodeLookup(field, true);
    };
    (field == "SHIPMETHOD" ? edtShipMethod : edtShipZone) = edit;
  }
  FieldEdit(tsOrdering, "MAPREFID", "Map Reference", 380, 8, 150);
  FieldEdit(tsOrdering, "TRAVELDIST", "Travel Distance", 380, 36, 80);
  check(tsOrdering, "PONEEDED", "Must Have Purchase Order Recorded when Confirming Order", 8, 66, 360);
  edtPriceCode = FieldEdit(tsPricing, "PRICECODE", "Price Level", 8, 8, 150);
  btnPriceCode = coreui::MakeButton(this, tsPricing, "btnPriceCode", "...", "", 294, 8, 24);
  btnPriceCode->OnClick = [this](ui::TComponent*) { PriceCodeButtonClick(); };
  edtDiscCode = FieldEdit(tsPricing, "DISCCODE", "Discount Code", 8, 36, 150);
  btnDiscCode = coreui::MakeButton(this, tsPricing, "btnDiscCode", "...", "", 294, 36, 24);
  btnDiscCode->OnClick = [this](ui::TComponent*) { DiscCodeButtonClick(); };
  FieldEdit(tsFinancial, "TAXREFERENCE", "Tax Reference Number", 8, 8, 260);
  FieldEdit(tsFinancial, "BANKNAME", "Bank Name", 8, 36, 200);
  FieldEdit(tsFinancial, "BANKACCOUNTNO", "Bank Account Number", 8, 64, 260);
  coreui::MakeLabel(this, box, "lblPrintingOptions", "Printing Options", 8, 370, 128);
  check(box, "RSTATE", "Receives Statement", 140, 368, 200);
  check(box, "ISMAIL", "Email Documents", 140, 392, 200);
  coreui::MakeLabel(this, box, "lblTaxSource", "Tax Code Source", 8, 292, 128);
  rbDefaultTax = radio(box, "rbDefaultTax", "Default", 140, 290);
  rbExceptionTax = radio(box, "rbExceptionTax", "Exception", 140, 314);
  // With no caption FieldEdit makes no label. It places the box 132 to the right of the given 120,
  // at 252, and the next line moves it to 250, beside the Exception button.
  edtTaxCode = FieldEdit(box, "TAXCODE", "", 120, 314, 100);
  edtTaxCode->SetLeft(250);
  chkTaxGroup = check(box, "TAXMATRIX", "Tax Group", 140, 340, 100);
  // The helper named it chkTAXMATRIX; it is renamed here, so FindComponent has to use the new
  // name.
  chkTaxGroup->SetName("chkTaxGroup");
  edtTaxGrp = FieldEdit(box, "TAXGRP", "", 120, 338, 100);
  edtTaxGrp->SetLeft(250);
  ExceptionTaxCodeLookup()->BindEdit(edtTaxCode);
  ui::Create<coreui::TFrmPopDrpTaxGroupLook>(this)->BindEdit(edtTaxGrp);
  {
    // Checks the currency code the lookup ended with; an empty code is skipped. It is called when
    // a typed code is found and when a choice in the popup is accepted, so both ways of entering a
    // currency show the same message.
    const auto chosen = [this](coreui::TFrmPopDrpSQLLookup& lookup) {
      std::string code;
      lookup.GetKeyValue(code);
      if (!code.empty()) SelectCurrency(code);
    };
    ui::Create<coreui::TFrmPopDrpCurrencyActiveOnly>(this)->BindControl(
        edtCurrency,
        [chosen](coreui::TFrmPopDrpSQLLookup& lookup, bool found) {
          if (found) chosen(lookup);
        },
        [chosen](coreui::TFrmPopDrpSQLLookup& lookup, uint8_t result) {
          if (result == coreui::prAccepted) chosen(lookup);
        });
  }
  for (ui::TRadioButton* r : {rbDefaultTax, rbExceptionTax})
    r->OnClick = [this](ui::TComponent*) {
      // Returns when code rather than the user is setting the buttons, or when there is no
      // customer to change. Without it AfterOpen would put each customer it shows into edit.
      if (settingTax_ || !qryCust->Active() || qryCust->IsEmpty()) return;
      if (!qryCust->IsEditing()) qryCust->Edit();
      // Default means no code of its own, so the field is emptied. Exception leaves the field as
      // it is, and UpdateControls shows the box to type in. The delivery addresses are matched
      // against the value after this step.
      if (rbDefaultTax->Checked()) qryCust->FieldByName("TAXCODE").Clear();
      ClearMatchingDeliveryTaxCodes(CurrentName(), qryCust->FieldByName("TAXCODE").AsString());
      UpdateControls();
    };

  const std::pair<const char*, const char*> layouts[] = {{"SHIPPINGTEMP", "Packing List Layout"},
                                                         {"INVOICETEMP", "Invoice Layout"},
                                                         {"ACKTEMP", "Acknowledgment Layout"},
                                                         {"QUOTETEMP", "Quote Layout"}};
  // Places the four layouts in two columns of two. Indexes 0 and 1 go to the left at tops 8 and
  // 36; indexes 2 and 3 go to 380 at the same tops.
  int layout = 0;
  for (const auto& [field, caption] : layouts) {
    const int left = layout < 2 ? 8 : 380, top = 8 + 28 * (layout % 2);
    // The layout name can't be typed; LayoutButtonClick sets it from the layout chosen.
    FieldEdit(tsForms, field, caption, left, top, 180)->SetReadOnly(true);
    auto* pick = coreui::MakeButton(this, tsForms, std::string("btn") + field, "...", "", left + 316, top, 24);
    pick->OnClick = [this, name = std::string(field)](ui::TComponent*) { LayoutButtonClick(name); };
    LayoutButtons.push_back(pick);
    ++layout;
  }

  // Additional page: the customer it belongs to stays in sight over its fields and lists.
  auto* additionalName = coreui::MakePanel(this, tsAdditional, "pnlAdditionalName", ui::TAlign::alTop, 30);
  coreui::MakeLabel(this, additionalName, "lblAdditionalName", "Customer Name", 8, 7, 128);
  // A second, read-only view of CUSTNAME. It has its own name because the Detail page already has
  // a box called edtCUSTNAME on this form.
  auto* nameCopy = ui::Create<ui::TDBEdit>(this);
  nameCopy->SetName("edtAdditionalName");
  nameCopy->SetParent(additionalName);
  nameCopy->SetBounds(140, 4, 260, 22);
  nameCopy->SetDataSource(dsCust.get());
  nameCopy->SetDataField("CUSTNAME");
  nameCopy->SetReadOnly(true);
  gbUserFields = ui::Create<ui::TGroupBox>(this);
  gbUserFields->SetName("gbUserFields");
  gbUserFields->SetCaption("Additional Fields");
  gbUserFields->SetParent(tsAdditional);
  gbUserFields->SetAlign(ui::TAlign::alTop);
  gbUserFields->SetHeight(190);
  auto* contactsBox = coreui::MakePanel(this, tsAdditional, "pnlContacts", ui::TAlign::alBottom, 260);
  // Each list's caption sits in a band of its own above it, clear of the rows above.
  const auto captionBand = [this](ui::TWinControl* parent, const std::string& name, const std::string& caption) {
    auto* band = coreui::MakePanel(this, parent, "pnl" + name + "Caption", ui::TAlign::alTop, 22);
    coreui::MakeLabel(this, band, "lbl" + name, caption, 8, 4, 200);
  };
  captionBand(contactsBox, "Contacts", "All Contacts");
  auto* mainContact = coreui::MakePanel(this, contactsBox, "pnlMainContact", ui::TAlign::alTop, 30);
  coreui::MakeLabel(this, mainContact, "lblMainContact", "Main Contact Name", 8, 7, 128);
  cmbMainContact = ui::Create<ui::TDBLookupComboBox>(this);
  cmbMainContact->SetName("cmbMainContact");
  cmbMainContact->SetParent(mainContact);
  cmbMainContact->SetBounds(140, 4, 220, 22);
  cmbMainContact->SetHint("Either select from the drop down list or for new contacts - create these in the Additional tab");
  cmbMainContact->SetDataSource(dsCust.get());
  // The box stores the contact's name in the customer row but lists names from the contacts query,
  // so that query must be open for the current customer before the list can offer anything.
  cmbMainContact->SetDataField("CONTACT");
  cmbMainContact->KeyField = cmbMainContact->ListField = "CONTNAME";
  cmbMainContact->SetListSource(dsContacts.get());
  gridContacts = MakeGrid(this, contactsBox, "gridContacts", dsContacts.get());
  AddColumns(*gridContacts, {{"CPOSITION", "Type"},
                             {"CONTNAME", "Contact"},
                             {"DESCRIPT", "Description"},
                             {"PHONE", "Phone"},
                             {"FAX", "Fax"},
                             {"MOBILE", "Mobile"},
                             {"EMAIL", "Email"}});
  captionBand(tsAdditional, "Contracts", "Service Contracts");
  gridContracts = MakeGrid(this, tsAdditional, "gridContracts", dsContracts.get());
  AddColumns(*gridContracts, {{"SUPPORTNO", "Support No"},
                              {"CONTRACTID", "Contract ID"},
                              {"DESCRIPION", "Description"},
                              {"STATUS", "Status"},
                              {"STARTDATE", "Start Date"},
                              {"STOPDATE", "End Date"}});
  // The support number is assigned when the row is created and is what the open-contract check
  // uses to recognise the row.
  gridContracts->ColumnByFieldName("SUPPORTNO")->ReadOnly = true;
  if (ui::TGridColumn* status = gridContracts->ColumnByFieldName("STATUS")) {
    status->Kind = ui::TColumnKind::ckPickList;
    status->PickList = {"Open", "Closed"};
  }
  for (const char* date : {"STARTDATE", "STOPDATE"}) gridContracts->ColumnByFieldName(date)->Kind = ui::TColumnKind::ckDate;
  // A contract's ID and description are chosen when it is added and stay as stored.
  const auto lockContract = [this](bool open) {
    // The lock is on the columns, so it applies to the whole grid at once. It opens when a
    // contract is inserted and closes after the post or cancel, leaving existing contracts locked.
    for (const char* field : {"CONTRACTID", "DESCRIPION"}) gridContracts->ColumnByFieldName(field)->ReadOnly = !open;
  };
  lockContract(false);
  qryContracts->AfterInsert = [this, lockContract](db::TDataSet&) {
    lockContract(true);
    gridContracts->SetFocusedColumn(gridContracts->ColumnByFieldName("CONTRACTID"));
  };
  qryContracts->AfterPost = [lockContract](db::TDataSet&) { lockContract(false); };
  qryContracts->AfterCancel = [lockContract](db::TDataSet&) { lockContract(false); };

  // Documents page.
  auto* docButtons = coreui::MakePanel(this, tsDocuments, "pnlDocButtons", ui::TAlign::alTop, 34);
  btnAddEditDoc = coreui::MakeButton(this, docButtons, "btnAddEditDoc", "Add / Edit Attached Documents", "", 8, 5, 190);
  btnViewDoc = coreui::MakeButton(this, docButtons, "btnViewDoc", "View Attached Document", "", 204, 5, 160);
  btnAddEditDoc->OnClick = [this](ui::TComponent*) { btnAddEditDocClick(); };
  btnViewDoc->OnClick = [this](ui::TComponent*) { DocList->ViewDocument(); };
  // Left without a dataset; DocList is given this source and the grid when the Documents page is
  // shown.
  dsCustDocs = std::make_unique<db::TDataSource>();
  gridCustDocs = MakeGrid(this, tsDocuments, "gridCustDocs", nullptr);
  gridCustDocs->ReadOnly = true;
  gridCustDocs->OnDblClick = [this](ui::TComponent*) { DocList->ViewDocument(); };

  // Creation.
  DocList = ui::Create<TfrmCustDoc>(this);
  // These settings are read once. A change to the tax or currency settings shows when the screen
  // is next opened.
  TaxMatrixOn = core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxMatrix) == "T";
  MultiCurrency = core::TFXUtils::IsMultiCurrency();
  HomeCurrency = core::TFXUtils::GetDefaultCurrencyCode();
  // Hides the currency box, its label and its description together when one currency is in use.
  // The label was made inside FieldEdit and is found by its name; the cast skips it if none is
  // found.
  for (ui::TComponent* c : {static_cast<ui::TComponent*>(edtCurrency), FindComponent("lblFCURRENCY"),
                            static_cast<ui::TComponent*>(lblCurrencyDesc)})
    if (auto* control = dynamic_cast<ui::TControl*>(c)) control->SetVisible(MultiCurrency);
  core::TSysDefUtils::ApplyWindowState("SCREENCUST", *this);
  // The menu item is ticked while the screen is open and unticked in OnClose. The main window or
  // the item may be absent, so both are tested.
  if (shell::TfrmAppMain* main = shell::AppMain())
    if (ui::TMenuItem* item = main->MenuItem("mnuEditCust")) item->SetChecked(true);
  // Contacts and then the customer are saved before closing. If either is refused the form stays
  // open with the error shown, and the menu tick and layout are left untouched.
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) {
    if (!coreui::PostShowingError(*qryContacts) || !coreui::PostShowingError(*qryCust)) {
      action = ui::TCloseAction::caNone;
      return;
    }
    if (shell::TfrmAppMain* main = shell::AppMain())
      if (ui::TMenuItem* item = main->MenuItem("mnuEditCust")) item->SetChecked(false);
    coreui::SaveGridLayout(*this);
    coreui::FreeLookupEditSources(*this);
    action = ui::TCloseAction::caFree;
  };
  // Comes last because it uses MultiCurrency and HomeCurrency, the grids and the buttons, and in
  // create mode already adds and saves a customer.
  FirstPaint();
}

// Members are destroyed after this body but before the base class, while the grids belong to the
// form. They are detached here so that none is left pointing at a data source or query that has
// gone. The scroll event is removed so that closing the list can't call back into a half-destroyed
// form.
TfrmCust::~TfrmCust() {
  coreui::FreeLookupEditSources(*this);
  qryCustList->AfterScroll = nullptr;
  for (ui::TDBGrid* grid : {grdBrowse, gridContacts, gridContracts, gridCustDocs, gridCustDel})
    grid->SetDataSource(nullptr);
  dsCustDocs->SetDataSet(nullptr);
}

// Makes an edit bound to the customer row, with a label in front when a caption is given. The
// label is 128 wide and the edit starts 132 from the left: at left 8 the label ends at 136 and the
// edit begins at 140. Names are "edt" and "lbl" plus the field, so a field can be placed once per
// form this way.
ui::TDBEdit* TfrmCust::FieldEdit(ui::TWinControl* parent, const std::string& field, const std::string& caption,
                                 int left, int top, int width) {
  if (!caption.empty()) coreui::MakeLabel(this, parent, "lbl" + field, caption, left, top + 3, 128);
  auto* edit = ui::Create<ui::TDBEdit>(this);
  edit->SetName("edt" + field);
  edit->SetParent(parent);
  edit->SetBounds(left + 132, top, width, 22);
  edit->SetDataSource(dsCust.get());
  edit->SetDataField(field);
  return edit;
}

// Finishes the screen once the controls exist: the list's columns, the user's saved layout on top
// of them, the first search, the starting pages, and in create mode the new customer. The layout
// is loaded after the columns because it adjusts columns that must already be there.
void TfrmCust::FirstPaint() {
  const int recordBuffer =
      coreui::SetUpMasterListColumns(*grdBrowse, "CUSTOMER", "CUST", "CUSTNAME", core::TFXUtils::IsMultiCurrency());
  // A customer of a foreign currency stands out in the list's Currency column.
  grdBrowse->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // Selected rows are left alone so the highlight keeps its own colours. The rest lets through
    // just the currency column, and just when several currencies are in use.
    if (!MultiCurrency || info.Selected || !base::SameText(info.Column->FieldName(), "FCURRENCY")) return;
    const std::string code = base::Trim(info.Value.IsNull() ? std::string() : info.Value.AsString());
    // A customer with no currency is not marked as foreign, nor is one whose code differs from the
    // home code in letter case alone.
    if (code.empty() || base::SameText(code, HomeCurrency)) return;
    info.FontColor = 0x006400;  // red 0, green 100, blue 0
    info.FontStyle |= ui::fsBold;
  };
  if (coreui::UserMayDefineGrids()) coreui::LoadGridLayout(*this);
  // The searches take their columns from here, so this must come before the first bbnSearchClick.
  // CUSTNAME is the fallback, being the key that links the list to the customer.
  ListFields = coreui::FieldNamesOf(*qryCustList);
  if (ListFields.empty()) ListFields = "CUSTNAME";
  bbnSearchClick();
  coreui::ShowListFooter(*grdBrowse, *qryCustList, recordBuffer);
  tnCatalog->SetActivePage(tsList);
  bbnOk->SetCaption("Cl&ose");
  pcDetail->SetActivePage(tsMain);
  pcLower->SetActivePage(tsNotes);
  if (CreateMode) {
    bbnAdd->SetVisible(false);
    btnDelete->SetVisible(false);
    // Create mode starts with a successful result, since bbnAddClick saves the customer straight
    // away. Cancel is what turns it to false.
    ModalResultFlag = true;
    bbnOk->SetCaption("O&K");
    bbnAddClick();
    // The name was supplied by the caller and is already saved, so typing starts at the address.
    edtCustName->SetEnabled(false);
    coreui::SetFocusIfPossible(edtAdd1);
  }
  UpdateControls();
}

// The key from link_ by which contacts, contracts, delivery addresses and documents are looked up.
// The button handlers treat an empty name as no customer chosen.
std::string TfrmCust::CurrentName() const { return link_.CurrentKey(); }

// Rebuilds the list from the search text, the active filter and the shown columns. It runs from
// Refresh, after a new customer is saved, after a delete, and on returning to the list when
// something was edited.
void TfrmCust::bbnSearchClick() {
  coreui::PostShowingError(*qryCust);
  const std::string text = listPage_.SearchText();
  std::string where;
  // With no search text the where clause stays empty and the status filter alone limits the list.
  if (!text.empty()) core::BuildGridSearchSql(*grdBrowse, "CUST", ListFields, where, "where", false, true, text, "");
  link_.ReopenList(CustomerListSql(ListFields, listPage_.StatusFilter(), where));
  // Reopening may leave a different row selected, so the customer must be read again before
  // another page shows it. Edited is cleared because the list has just been brought up to date.
  ListChanged = true;
  Edited = false;
  UpdateControls();
}

void TfrmCust::LocateInList(const std::string& name) { link_.Locate(name); }

// Opens the customer selected in the list and marks it as read. Handlers that need the customer's
// fields while the List page is showing call this first.
void TfrmCust::LoadSelectedCustomer() {
  link_.OpenListed();
  ListChanged = false;
}

// Sets buttons and boxes from the current page, the edit states and the tax choice. It keeps no
// state of its own, so it can be called after anything that may have changed them, and the
// handlers here end with it for that reason.
void TfrmCust::UpdateControls() {
  ui::TTabSheet* page = tnCatalog->ActivePage();
  const bool listed = link_.Listed();
  btnDelete->SetEnabled(page == tsAdditional || (page == tsList && listed));
  bbnAdd->SetEnabled(page == tsList || page == tsDetail || page == tsAdditional);
  bbnCancel->SetEnabled(qryCust->IsEditing() || qryContacts->IsEditing() || qryContracts->IsEditing() ||
                        mdCustDel.IsEditing());
  // The name can be typed while a customer is being added, but not when the caller supplied it or
  // once the customer is stored.
  edtCustName->SetEnabled(Adding && !CreateMode);
  for (ui::TButton* b : {btnEmail, btnNotes, btnSchedule, btnLabels, btnHistory, btnBalance, btnCreditStatus,
                         bbnPrintList, btnCustomize})
    b->SetEnabled(!Adding);
  edtTaxCode->SetVisible(rbExceptionTax->Checked());
  memNotes->SetEnabled(!Adding);
  chkTaxGroup->SetVisible(TaxMatrixOn);
  // The box needs the tax matrix setting and a ticked group on the row. The query is tested for a
  // row first, because this also runs before a customer has been opened.
  edtTaxGrp->SetVisible(TaxMatrixOn && qryCust->Active() && !qryCust->IsEmpty() &&
                        qryCust->FieldByName("TAXMATRIX").AsString() == "T");
}

void TfrmCust::tnCatalogChanging(bool& allow) {
  // bbnAddClick moves to Detail on purpose, perhaps from an empty list; the checks below would
  // refuse that.
  if (Switching) return;
  // The other pages show the selected customer, so the list can't be left without one.
  if (tnCatalog->ActivePage() == tsList && !link_.Listed()) {
    allow = false;
    return;
  }
  // Posts in turn and stops at the first refusal, so the user sees one error at a time and stays
  // on the page where it can be put right.
  if (!coreui::PostShowingError(*qryCust) || !coreui::PostShowingError(mdCustDel) || !coreui::PostShowingError(*qryContacts) ||
      !coreui::PostShowingError(*qryContracts))
    allow = false;
}

// Loads what the newly shown page needs. A scrolled list is followed first, so the contacts,
// contracts and documents opened below belong to the right customer.
void TfrmCust::tnCatalogChange() {
  ui::TTabSheet* page = tnCatalog->ActivePage();
  // Skipped while adding, since reading the list's customer would replace the new row.
  if (page != tsList && ListChanged && !Adding) LoadSelectedCustomer();
  if (page == tsList) {
    pcLower->SetActivePage(tsNotes);
    Adding = false;
    link_.ReturnToList(Edited, [this] { bbnSearchClick(); });
    // Searching again raises this flag. Clearing it afterwards means the customer is read again
    // when the user moves to another row, not simply for having visited the list.
    ListChanged = false;
  } else if (page == tsDetail) {
    OpenContacts();
    pcDetail->SetActivePage(tsMain);
    LoadCodeLists();
  } else if (page == tsAdditional) {
    OpenContacts();
    OpenContracts();
    ShowAdditionalFields();
  } else if (page == tsDocuments) {
    qryCustDoc();
  }
  UpdateControls();
}

// Reopens the contacts for the current customer. A pending contact is posted first, since closing
// would lose it. That post fires AfterPost, which calls this method again; the inner call finds
// nothing more to post and reopens the query, so the nesting ends there.
void TfrmCust::OpenContacts() {
  coreui::PostShowingError(*qryContacts);
  qryContacts->Close();
  qryContacts->ParamByName("id").Value = base::Variant(CurrentName());
  qryContacts->Open();
}

// Refills the in-memory table from CUSTDEL for one customer and selects the given address; an ID
// of 0 leaves the first one selected.
void TfrmCust::LoadDeliveryAddresses(const std::string& customer, double idToSelect) {
  db::TQuery q;
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.SQL = "select * from CUSTDEL where CUSTNAME = :CUSTNAME order by DELNAME";
  q.ParamByName("CUSTNAME").Value = base::Variant(customer);
  q.Open();
  // While set, the table's events neither add defaults nor store rows, so copying rows in doesn't
  // write them back to the database.
  loadingDel_ = true;
  mdCustDel.DisableControls();
  mdCustDel.EmptyTable();
  for (; !q.Eof(); q.Next()) {
    mdCustDel.Append();
    for (int i = 0; i < mdCustDel.FieldCount(); ++i) {
      db::TField& field = mdCustDel.Fields(i);
      // Fields without a matching column in the query are skipped; TAXSOURCE is set just below.
      if (db::TField* source = q.FindField(field.FieldName)) field.SetValue(source->Value());
    }
    // The source is derived, not read: an address with tax code "X1" shows "Delivery Address", one
    // with an empty or blank code shows "Main Address".
    mdCustDel.FieldByName("TAXSOURCE").SetAsString(
        base::Trim(q.FieldByName("TAXCODE").AsString()).empty() ? "Main Address" : "Delivery Address");
    mdCustDel.Post();
  }
  mdCustDel.First();
  if (idToSelect != 0) mdCustDel.Locate("CUSTDELID", base::Variant(idToSelect));
  mdCustDel.EnableControls();
  loadingDel_ = false;
}

void TfrmCust::DeleteDeliveryAddress() {
  if (!mdCustDel.Active() || mdCustDel.IsEmpty()) return;
  if (ui::MessageDlg("Do you wish to delete this Delivery Name?", ui::TMsgDlgType::mtWarning, ui::mbOKCancel) != ui::mrOk)
    return;
  // A row still being inserted has not been stored, so cancelling it is enough.
  if (mdCustDel.State() == db::TDataSetState::dsInsert) {
    mdCustDel.Cancel();
    return;
  }
  // Drops unsaved changes so that they are not posted on the way, and the ID below is that of the
  // stored row.
  if (mdCustDel.IsEditing()) mdCustDel.Cancel();
  core::TCustUtils::DeleteCustDel(CurrentName(), mdCustDel.FieldByName("CUSTDELID").AsFloat());
  LoadDeliveryAddresses(CurrentName(), 0);
}

// Makes a combo bound to the customer row and records it in codeLists_; its choices are loaded
// later by LoadCodeLists. The table text may carry a where clause, as the customer type's does.
// Double-clicking runs the menu command named by setupItem, if one is registered, to edit the
// list.
ui::TDBLookupComboBox* TfrmCust::CodeLookup(ui::TWinControl* parent, const std::string& field,
                                            const std::string& caption, int left, int top, const std::string& table,
                                            const std::string& columns, const std::string& key,
                                            const std::string& setupItem) {
  coreui::MakeLabel(this, parent, "lbl" + field, caption, left, top + 3, 128);
  auto* combo = ui::Create<ui::TDBLookupComboBox>(this);
  combo->SetName("cmb" + field);
  combo->SetParent(parent);
  combo->SetBounds(left + 132, top, 200, 22);
  combo->SetDataSource(dsCust.get());
  combo->SetDataField(field);
  combo->OnDblClick = [combo, setupItem](ui::TComponent*) {
    if (const shell::TMenuCommand* command = shell::FindMenuCommand(setupItem)) (*command)(combo);
  };
  codeLists_.push_back({combo, table, columns, key, setupItem});
  return combo;
}

// Fills the recorded combos. It runs each time the Detail page or its Delivery sheet is opened, so
// codes added in the meantime appear.
void TfrmCust::LoadCodeLists() {
  for (const TCodeList& list : codeLists_)
    coreui::SetupLookupEditQuery(list.Table, list.Columns, list.Key, list.Key, list.Combo);
}

// The editors are bound to dsCust, so what is typed in them belongs to the customer row and is
// saved along with it.
void TfrmCust::ShowAdditionalFields() {
  coreui::BuildAddFieldEditors(this, gbUserFields, dsCust.get(), "Customers", UserFieldLabels, UserFieldControls);
}

// The tax codes a customer or its delivery address may take in place of the default: active ones other than
// the default sales code.
coreui::TFrmPopDrpTaxCodeLook* TfrmCust::ExceptionTaxCodeLookup() {
  // A new lookup per call, owned by the form: one is bound to the delivery grid's column, the
  // other to the customer's tax code box.
  auto* lookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
  lookup->SetActiveOnly(true);
  lookup->ExcludeDefaultSales = true;
  return lookup;
}

void TfrmCust::ShowCurrencyInfo() {
  if (!MultiCurrency || !qryCust->Active() || qryCust->IsEmpty()) return;
  coreui::ShowCurrencyCaption(*lblCurrencyDesc, qryCust->FieldByName("FCURRENCY").AsString(), HomeCurrency);
}

// Checks that a currency can be used and shows the reason if not. It writes nothing; the code
// reaches the customer row through the bound edit.
bool TfrmCust::SelectCurrency(const std::string& code) {
  const core::TCurrencyRec rec = core::TFXUtils::GetCurrencyRecByCode(code);
  const std::string problem = core::TFXUtils::CheckCurrency(rec, false, true, true, true);
  if (problem.empty()) return true;
  ui::MessageDlg("Error while selecting the currency:\r\n\r\n" + problem, ui::TMsgDlgType::mtError, ui::mbOK);
  return false;
}

// Lets the user pick payment terms and copies their description, month-end flag and days into the
// customer row. Cancelling leaves the customer untouched.
void TfrmCust::TermsButtonClick() {
  if (!qryCust->Active() || qryCust->IsEmpty()) return;
  const std::string term = coreui::ChooseFromQueryLookup(
      "CUSTTERMS", "DESCRIPT,TERMDAYS,EOM,CTERMS_CCARD", "T,T,T,T",
      "Term Description,Days Due,From End of Month,Credit Card?,", "DESCRIPT", "DESCRIPT", "Select a Customer Term",
      base::Trim(qryCust->FieldByName("TERMSDESC").AsString()), "", "DESCRIPT", 0, "").value_or(std::string());
  if (term.empty()) return;
  db::TQuery q;
  q.SetDatabase(core::TDMVyx::GetJobDatabase());
  q.SQL = "select DESCRIPT, TERMDAYS, EOM from CUSTTERMS where DESCRIPT = :DESCRIPT";
  q.ParamByName("DESCRIPT").Value = base::Variant(term);
  q.Open();
  // The lookup returns the description alone, so the terms are read again by it. If they have gone
  // in the meantime nothing is changed, and the customer is not put into edit.
  if (q.Eof()) return;
  if (!qryCust->IsEditing()) qryCust->Edit();
  qryCust->FieldByName("TERMSDESC").SetValue(q.FieldByName("DESCRIPT").Value());
  qryCust->FieldByName("EOM").SetValue(q.FieldByName("EOM").Value());
  qryCust->FieldByName("DAYS").SetValue(q.FieldByName("TERMDAYS").Value());
}

// Allows typing a tax code when the current address uses its own. With no address the column is
// locked; a first address still being typed makes the table count as empty while it is in edit,
// hence both tests.
void TfrmCust::ShowDeliveryTaxCodeState() {
  if (ui::TGridColumn* taxCode = gridCustDel->ColumnByFieldName("TAXCODE"))
    taxCode->ReadOnly = mdCustDel.IsEmpty() && !mdCustDel.IsEditing()
                            ? true
                            : mdCustDel.FieldByName("TAXSOURCE").AsString() != "Delivery Address";
}

// Shared by the grid's button (validate off) and BeforePost (validate on). In BeforePost the row
// is already being edited, so Edit is called just for the button.
void TfrmCust::DeliveryShipMethodLookup(bool validate) {
  if (!mdCustDel.Active() || (mdCustDel.IsEmpty() && !mdCustDel.IsEditing())) return;
  const std::string chosen =
      LookUpShipCode("SHIPMETHOD", base::Trim(mdCustDel.FieldByName("SHIPMETHOD").AsString()), validate);
  // A button pick that is cancelled leaves the method as it was; a typed one is the one found or none.
  if (!validate && chosen.empty()) return;
  if (!mdCustDel.IsEditing()) mdCustDel.Edit();
  if (chosen.empty())
    mdCustDel.FieldByName("SHIPMETHOD").Clear();
  else
    mdCustDel.FieldByName("SHIPMETHOD").SetAsString(chosen);
}

void TfrmCust::ShipCodeLookup(const std::string& field, bool validate) {
  if (!qryCust->Active() || qryCust->IsEmpty()) return;
  const bool method = field == "SHIPMETHOD";
  ui::TDBEdit* edit = method ? edtShipMethod : edtShipZone;
  // On leaving the box its text is used, as the field may not have received it yet. The button
  // starts from the value in the row.
  const std::string typed = base::Trim(validate ? edit->Text() : qryCust->FieldByName(field).AsString());
  const std::string chosen = LookUpShipCode(field, typed, validate);
  // A button pick that is cancelled leaves the code as it was; a typed code is the one found or none.
  if (!validate && chosen.empty()) return;
  if (!qryCust->IsEditing()) qryCust->Edit();
  if (chosen.empty())
    qryCust->FieldByName(field).Clear();
  else
    qryCust->FieldByName(field).SetAsString(chosen);
  // The box still holds what was typed, so it is set as well; otherwise it could put the old text
  // back into the field.
  edit->SetText(chosen);
}

namespace cust_screen_picks {

// Relies on the code table having the same name as its key column and as the row's field: for
// PRICECODE it reads "select PRICECODE from PRICECODE where PRICECODE = :CODE". Returns true when
// a code was put into the row, which is then left in edit for the caller to post.
bool PickCodeInto(db::TDataSet& row, const std::string& field, const std::string& fields, const std::string& captions,
                  const std::string& title) {
  if (!row.Active() || (row.IsEmpty() && !row.IsEditing())) return false;
  const std::string chosen = coreui::ChooseFromQueryLookup(field, fields, "T,T,T", captions, field, field, title,
                                                     base::Trim(row.FieldByName(field).AsString()), "", field, 0, "").value_or(std::string());
  // An empty answer means the pick was cancelled. A code is also confirmed against its table, so
  // one that isn't stored there does not reach the row.
  if (chosen.empty() ||
      !core::RoutineHasRow("select " + field + " from " + field + " where " + field + " = :CODE", {{"CODE", chosen}}))
    return false;
  if (!row.IsEditing()) row.Edit();
  row.FieldByName(field).SetAsString(chosen);
  return true;
}

}  // namespace cust_screen_picks

// Works on the dataset passed in rather than on the screen's own, so the row can be another one
// with a PRICECODE field.
bool PickPriceLevelInto(db::TDataSet& row) {
  return cust_screen_picks::PickCodeInto(row, "PRICECODE", "PRICECODE,DESCRIPT,PERCENTBASE",
                                         "Price Code,Description,Percentage Basis", "Select a Price Code");
}

bool PickDiscountCodeInto(db::TDataSet& row) {
  return cust_screen_picks::PickCodeInto(row, "DISCCODE", "DISCCODE,DESCRIPT,DISCBASIS",
                                         "Discount Code,Description,Discount Basis", "Select a Discount Code");
}

void TfrmCust::PriceCodeButtonClick() { PickPriceLevelInto(*qryCust); }

void TfrmCust::DiscCodeButtonClick() { PickDiscountCodeInto(*qryCust); }

// Unlike OpenContacts this does not post first; tnCatalogChanging has already posted a pending
// contract when the user moves between pages.
void TfrmCust::OpenContracts() {
  qryContracts->Close();
  qryContracts->ParamByName("id").Value = base::Variant(CurrentName());
  qryContracts->Open();
}

// The field is one of the four layout columns given when the buttons were made. The customer goes
// into edit after a layout has been chosen, so cancelling leaves it unedited.
void TfrmCust::LayoutButtonClick(const std::string& field) {
  if (!qryCust->Active() || qryCust->IsEmpty()) return;
  std::string name;
  if (!coreui::ChooseReportLayout(name)) return;
  if (!qryCust->IsEditing()) qryCust->Edit();
  qryCust->FieldByName(field).SetAsString(name);
}

void TfrmCust::qryCustDoc() { DocList->ShowListOn(CurrentName(), *dsCustDocs, *gridCustDocs); }

void TfrmCust::btnAddEditDocClick() {
  if (CurrentName().empty()) {
    ui::MessageDlg("An Customer name is Required", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  TfrmCustDoc::ShowForCustomer(CurrentName());
  // Documents may have been added or changed in that screen, so the list is shown afresh.
  qryCustDoc();
}

// Adds whatever the current page holds: a contract or contact on Additional, an address on the
// Delivery sheet, otherwise a customer.
void TfrmCust::bbnAddClick() {
  try {
    if (tnCatalog->ActivePage() == tsAdditional) {
      // The two grids share the page, so keyboard focus decides. Without focus in the contracts
      // grid a contact is added.
      if (gridContracts->Focused()) {
        coreui::PostShowingError(*qryContracts);
        qryContracts->Append();
      } else {
        qryContacts->Append();
      }
      UpdateControls();
      return;
    }
    // Both flags must be set before the page changes: Adding keeps tnCatalogChange from reading
    // the selected customer, and Switching lets the move pass tnCatalogChanging even with an empty
    // list.
    Adding = true;
    Switching = true;
    if (tnCatalog->ActivePage() != tsDetail) {
      tnCatalog->SetActivePage(tsDetail);
      tnCatalogChange();
    }
    ListChanged = false;
    // A row can be appended only to an open query, and no customer may have been opened yet.
    if (!qryCust->Active()) LoadSelectedCustomer();
    // True just when the user was already on this sheet, as arriving from another page selects
    // Main. Adding stands for a new customer, so it is taken back before the address is appended.
    if (pcDetail->ActivePage() == tsDelivery) {
      Adding = false;
      mdCustDel.Append();
      Switching = false;
      UpdateControls();
      return;
    }
    // If the customer is already being edited, a second New does not start another row.
    if (!qryCust->IsEditing()) qryCust->Append();
    settingTax_ = true;
    rbDefaultTax->SetChecked(true);
    settingTax_ = false;
    if (CreateMode) {
      qryCust->FieldByName("CUSTNAME").SetAsString(GivenName);
      // Saved at once so the caller's customer exists; AfterPost then opens it again for the
      // remaining details to be typed.
      qryCust->Post();
    } else {
      coreui::SetFocusIfPossible(edtCustName);
    }
  } catch (const base::EAbort&) {
  } catch (const std::exception& e) {
    ui::ShowMessage(e.what());
  }
  // Reached after an exception as well, so a failed New does not leave the page checks switched
  // off. The address branch returns early and resets the flag itself.
  Switching = false;
  UpdateControls();
}

// Cancels what the current page is editing. On Additional and the Delivery sheet the customer's
// own edit is left alone.
void TfrmCust::bbnCancelClick() {
  if (tnCatalog->ActivePage() == tsAdditional) {
    if (qryContracts->IsEditing()) qryContracts->Cancel();
    if (qryContacts->IsEditing()) qryContacts->Cancel();
    UpdateControls();
    return;
  }
  if (tnCatalog->ActivePage() == tsDetail && pcDetail->ActivePage() == tsDelivery) {
    if (mdCustDel.IsEditing()) mdCustDel.Cancel();
    UpdateControls();
    return;
  }
  // Read before Cancel, which ends the insert state.
  const bool wasAdding = qryCust->State() == db::TDataSetState::dsInsert;
  if (qryCust->IsEditing()) qryCust->Cancel();
  Edited = false;
  // An abandoned new customer has no row to show on Detail, so the screen goes back to the list.
  // An abandoned change stays on the page with the stored values.
  if (wasAdding) {
    Adding = false;
    tnCatalog->SetActivePage(tsList);
    tnCatalogChange();
  }
  UpdateControls();
  // The caller asked for a new customer, so cancelling ends the screen and tells it so.
  if (CreateMode) {
    ModalResultFlag = false;
    Close();
  }
}

// Deletes according to the page and the focused grid. The customer itself can be deleted from the
// List page alone.
void TfrmCust::btnDeleteClick() {
  ui::TTabSheet* page = tnCatalog->ActivePage();
  if (page == tsAdditional) {
    if (gridContracts->Focused()) {
      if (!qryContracts->Active() || qryContracts->IsEmpty()) return;
      if (ui::MessageDlg("Do you wish to delete this Contract?", ui::TMsgDlgType::mtWarning, ui::mbOKCancel) == ui::mrOk)
        qryContracts->Delete();
      return;
    }
    if (!qryContacts->Active() || qryContacts->IsEmpty()) return;
    if (ui::MessageDlg("Are you sure you wish to delete this Contact?", ui::TMsgDlgType::mtWarning, ui::mbOKCancel) !=
        ui::mrOk)
      return;
    // A contact still being inserted is not in the table yet, so it is cancelled instead of
    // deleted.
    if (qryContacts->State() == db::TDataSetState::dsInsert) {
      qryContacts->Cancel();
      return;
    }
    if (qryContacts->IsEditing()) qryContacts->Cancel();
    try {
      DeleteContact(CurrentName(), qryContacts->FieldByName("UNIQNO").AsFloat());
    } catch (const std::exception& e) {
      ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    }
    // The customer row holds its main contact's name, so it is read again after the delete.
    if (qryCust->Active()) qryCust->Refresh();
    OpenContacts();
    return;
  }
  if (page == tsDetail && pcDetail->ActivePage() == tsDelivery) {
    DeleteDeliveryAddress();
    return;
  }
  if (page != tsList || !qryCustList->Active() || qryCustList->IsEmpty()) return;
  // Scrolling the list has not read the customer, so the selected one is opened before its name is
  // taken for the check.
  LoadSelectedCustomer();
  const std::string name = CurrentName();
  // The reason a customer must stay, or empty when it may go. It is asked before the confirmation,
  // so the user isn't asked about a delete that would be refused.
  const std::string refusal = CustomerDeleteRefusal(name);
  if (!refusal.empty()) {
    ui::MessageDlg(refusal, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  if (ui::MessageDlg("Do you wish to delete this Customer?", ui::TMsgDlgType::mtInformation, ui::mbYesNo) != ui::mrYes)
    return;
  // Closed before the delete so that the screen holds no open row of a customer about to vanish,
  // and the search below has nothing of it to post.
  qryCust->Close();
  try {
    DeleteCustomer(name);
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
  // Also runs after a failed delete, so the list shows what is really stored.
  bbnSearchClick();
}

void TfrmCust::btnEmailClick() {
  const std::string name = CurrentName();
  if (name.empty()) return;
  // On the List page the open customer may be an earlier one, so the selected one is read before
  // its email address is used.
  LoadSelectedCustomer();
  shell::LaunchEmailProgram(qryCust->IsEmpty() ? std::string() : qryCust->FieldByName("EMAIL").AsString(), {}, 1, name);
}

void TfrmCust::btnNotesClick() {
  const std::string name = CurrentName();
  if (name.empty()) return;
  shell::OpenNotesScreen("Customer", name, btnNotes);
}

// The flag says whether the List page is showing.
void TfrmCust::btnLabelsClick() {
  coreui::PrintMasterLabels("CUST", CurrentName(), tnCatalog->ActivePage() == tsList, grdBrowse);
}

// The two pages are paired with their grids and output names, so the active page decides whether
// customers or contacts are put out.
void TfrmCust::bbnPrintListClick() {
  coreui::ShowMasterOutput(*this, tnCatalog->ActivePage(),
                           {tsList, tsAdditional, grdBrowse, gridContacts, "CustomerList", "ContactsList"},
                           CurrentName(), bbnPrintList);
}

// Contacts and the delivery address are posted here, the customer in OnClose. A refusal leaves the
// screen open.
void TfrmCust::bbnOkClick() {
  if (!coreui::PostShowingError(*qryContacts) || !coreui::PostShowingError(mdCustDel)) return;
  Close();
}

namespace {

// The screen made for the given customer, or none when the defaults are missing (said in a warning) or
// the screen is open already (brought to the front).
TfrmCust* CreateCustomerScreen(const std::string& customerName) {
  // The checks come before the screen is made, so missing defaults leave nothing to clean up.
  const std::string missing = CheckCustomerScreenDefaults();
  if (!missing.empty()) {
    ui::MessageDlg(missing, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return nullptr;
  }
  if (coreui::TVyxForm::ActivateInstance<TfrmCust>()) return nullptr;
  // Must be set before the form is made, as its constructor reads it, and emptied afterwards for
  // the next opening.
  GivenCustomer() = customerName;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmCust>();
  GivenCustomer().clear();
  return form;
}

}  // namespace

// Returns as soon as the screen is shown, so the result reflects how it was opened, not what the
// user does in it later. False also covers missing defaults and a screen already open.
bool TfrmCust::ShowCustomers(const std::string& customerName, const std::string& callingScreen) {
  TfrmCust* form = CreateCustomerScreen(customerName);
  if (!form) return false;
  form->Show();
  // In create mode the Detail page is showing, and focus stays on the address.
  if (form->tnCatalog->ActivePage() == form->tsList) coreui::SetFocusIfPossible(form->grdBrowse);
  return form->ModalResultFlag;
}

// Waits until the screen is closed. In create mode the result is true unless the user cancelled.
bool TfrmCust::ShowCustomersModal(const std::string& customerName, const std::string& callingScreen, bool) {
  TfrmCust* form = CreateCustomerScreen(customerName);
  if (!form) return false;
  form->ShowModal();
  // Copied before Release, after which the form must not be read.
  const bool result = form->ModalResultFlag;
  form->Release();
  return result;
}

// Makes the menu commands known to the shell; until it has run the screen can't be opened through
// mnuEditCust. That command passes an empty name, so the screen opens on the list, not in create
// mode.
void InstallCustomerCommands() {
  shell::RegisterMenuCommand("mnuEditCust", std::function<void()>([] { TfrmCust::ShowCustomers({}, {}); }));
  // The list's columns; a Customers screen opened afterwards shows them.
  shell::RegisterMenuCommand("mnuCustomerList", std::function<void()>([] { coreui::ShowListFieldEditor("Customer"); }));
}

}  // namespace sales
