// The shipping page of the order and job form: the order's shipments and their lines, a new shipment taking
// everything made or picked and not yet shipped, its freight (from the ship method, between home and order
// currency, written to the freight line on save), the delivery-address pick, deletion and the shipping prints.
#include <cstdio>

#include "areas/sales/customers/cust_contacts.h"
#include "areas/sales/orderform/garage.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/sales/shipment_freight.h"
#include "core/data/sales/shipment_utils.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/next_number.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/jobs/job_print_services.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/reports/print_labels.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace sales {

namespace {

constexpr const char* kNoShipmentForStatus =
    "A shipment cannot be generated for an order with Status 'NEW' or 'QUOTED'.";
constexpr const char* kPickNow = "No items have been picked for shipment. \r\rDo you wish to pick items now?";
constexpr const char* kInvoicedShipment = "This shipment has been invoiced and cannot be deleted.";
constexpr const char* kNoDeliveryAddress = "Sorry - There are no delivery addresses for this customer";

// The rounding here reaches the database: the home charge is read back from its edit's text on
// save, so a computed 12.344 is stored as 12.34.
std::string Money(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

double EditNumber(const ui::TCustomEdit* edit) { return core::ReadTypedNumber(edit->Text()); }

// An edit turns read-only but stays enabled, while other controls are disabled. Code can still set
// the text of a locked edit, which is how the tax and total edits are filled.
void Lock(ui::TWinControl* control, bool locked) {
  if (auto* edit = dynamic_cast<ui::TCustomEdit*>(control)) edit->SetReadOnly(locked);
  else control->SetEnabled(!locked);
  control->SetTabStop(!locked);
  control->SetColor(locked ? ui::clBtnFace : ui::clWindow);
}

// Returns a reference so that the page's build and release can both assign the pointer. It does
// not own the form.
TfrmJobs*& ShippingForm() {
  static TfrmJobs* form = nullptr;
  return form;
}

// A dataset already in edit or insert state is left as it is, so pending changes and a new record
// are kept. A closed dataset is ignored.
void PutInEdit(db::TDataSet& dataSet) {
  if (dataSet.Active() && !dataSet.IsEditing()) dataSet.Edit();
}

}  // namespace

// Creates the controls and ties the page together through dataset events: editing, posting,
// scrolling and deleting a shipment drive the freight edits, the Cancel button and the locks. The
// datasets are wired here but opened later, by ShippingPageShown.
void TfrmJobs::BuildShippingPage() {
  PgcShip = coreui::MakePageControl(this, TabShipping, "PgcShip");
  TabShipMain = ui::Create<ui::TTabSheet>(this);
  TabShipMain->SetName("TabShipMain");
  TabShipMain->SetCaption("Main");
  TabShipMain->SetPageControl(PgcShip);
  TabShipDetails = ui::Create<ui::TTabSheet>(this);
  TabShipDetails->SetName("TabShipDetails");
  TabShipDetails->SetCaption("Details");
  TabShipDetails->SetPageControl(PgcShip);
  // Detail lines hang on a stored shipment, so the Main tab can be left only when the pending edit
  // was posted and a shipment exists.
  PgcShip->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (PgcShip->ActivePage() != TabShipMain) return;
    if (!PostIfEditing(tblShipMaster_, true) || !tblShipMaster_.Active() || tblShipMaster_.IsEmpty()) allow = false;
  };
  // The lines are read again on each visit, since a new or deleted shipment changes them behind
  // the grid. On the actual quantity basis SHIPQTY cannot be typed over. Coming back to Main
  // refills the freight edits.
  PgcShip->OnChange = [this](ui::TComponent*) {
    if (PgcShip->ActivePage() == TabShipDetails) {
      if (tblShipDetl_.Active()) tblShipDetl_.Refresh();
      if (ui::TGridColumn* qty = dxDBGrid2->ColumnByFieldName("SHIPQTY")) qty->ReadOnly = ActualQtyBasis;
      if (ui::TGridColumn* refDate = dxDBGrid2->ColumnByFieldName("SHIPDETL_REFDATE"))
        refDate->SetVisible(dbJobDetlREFDATE->Visible());
    } else {
      ShowShipmentFreight(CurrentShipmentKey());
    }
  };

  // The two queries form a chain: :JOBNO comes from the current order and :UNIID below from the
  // current shipment. A shipment's lines therefore need its UNIID to be set first.
  tblShipMaster_.SQL = "select * from SHIPMASTER where JOBNO = :JOBNO order by JOBNO, SHIPNO, UNIID";
  tblShipMaster_.RequestLive = true;
  tblShipMaster_.UpdateTable = "SHIPMASTER";
  tblShipMaster_.SetDataSource(&dsJobs);
  dsShipMaster.SetDataSet(&tblShipMaster_);
  tblShipDetl_.SQL = "select * from SHIPDETL where SHIPUNIID = :UNIID order by SHIPUNIID, SORTNO";
  tblShipDetl_.RequestLive = true;
  tblShipDetl_.UpdateTable = "SHIPDETL";
  tblShipDetl_.SetDataSource(&dsShipMaster);
  dsShipDetl.SetDataSet(&tblShipDetl_);
  tblShipMaster_.OnNewRecord = [this](db::TDataSet&) { tblShipMaster_NewRecord(); };
  tblShipMaster_.AfterEdit = [this](db::TDataSet&) { btnCancelShip->SetEnabled(true); };
  // The charge stands in a plain edit and not in a SHIPMASTER field. It is captured before the
  // post because ShowShipmentFreight may refill the edit from the stored line before AfterPost
  // writes it.
  tblShipMaster_.BeforePost = [this](db::TDataSet&) { capturedHomeFreight_ = EditNumber(edtFreightHome); };
  tblShipMaster_.AfterPost = [this](db::TDataSet&) { tblShipMaster_AfterPost(); };
  tblShipMaster_.AfterCancel = [this](db::TDataSet&) { btnCancelShip->SetEnabled(false); };
  // The freight line is found through the shipment's UNIID, which has to be read while the record
  // is still the current one.
  tblShipMaster_.BeforeDelete = [this](db::TDataSet&) {
    core::DeleteShipmentFreightLine(tblShipMaster_.FieldByName("UNIID").AsFloat());
  };
  tblShipMaster_.AfterDelete = [this](db::TDataSet&) { btnCancelShip->SetEnabled(false); };
  tblShipMaster_.AfterScroll = [this](db::TDataSet&) { tblShipMaster_AfterScroll(); };
  // The handlers are set on the opened dataset's fields, so this runs at each opening. Filling a
  // new record changes several of these fields in turn; newShipment_ silences them and
  // BitBtn1Click calculates once at the end.
  tblShipMaster_.AfterOpen = [this](db::TDataSet&) {
    for (const char* name : {"NOOFCARTONS", "TWEIGHT", "TCUBIC", "SHIPZONE", "SHIPMETHOD"})
      if (db::TField* field = tblShipMaster_.FindField(name))
        field->OnChange = [this](db::TField&) {
          if (!newShipment_) CalcFreightFromShipMethod(tblShipMaster_.FieldByName("SHIPMETHOD").AsString());
        };
  };

  // The shipments and the current one's edits.
  ui::TPanel* buttons = coreui::MakePanel(this, TabShipMain, "pnlShipButtons", ui::TAlign::alBottom, 36);
  nfBtn7 = coreui::MakeButton(this, buttons, "nfBtn7", "Delete Shipment", "", 8, 6, 110);
  btnCancelShip = coreui::MakeButton(this, buttons, "btnCancelShip", "Cancel", "Undo the last entry", 124, 6);
  btnCancelShip->SetEnabled(false);
  nfBtnShipPrint = coreui::MakeButton(this, buttons, "nfBtnShipPrint", "&Print", "Print Shipping List", 214, 6);
  BitBtn1 = coreui::MakeButton(this, buttons, "BitBtn1", "New Shipment  ", "Create a new Shipment", 304, 6, 110);
  nfBtn7->OnClick = [this](ui::TComponent*) { nfBtn7Click(); };
  btnCancelShip->OnClick = [this](ui::TComponent*) { btnCancelShipClick(); };
  nfBtnShipPrint->OnClick = [this](ui::TComponent*) { nfBtnShipPrintClick(); };
  BitBtn1->OnClick = [this](ui::TComponent*) { BitBtn1Click(); };

  dxDBGrid3 = ui::Create<ui::TDBGrid>(this);
  dxDBGrid3->SetName("dxDBGrid3");
  dxDBGrid3->SetParent(TabShipMain);
  dxDBGrid3->SetAlign(ui::TAlign::alTop);
  dxDBGrid3->SetHeight(110);
  dxDBGrid3->SetDataSource(&dsShipMaster);
  for (auto [field, title] : {std::pair{"JOBNO", "Job No"}, {"SHIPNO", "Ship No"}, {"SHIPDATE", "Date"},
                              {"SHIPPED", "Invoiced"}, {"SHIPMETHOD", "Ship Method"},
                              {"SHIPREF", "Shipment Description"}, {"DELADD1", "Address 1"}, {"DELADD2", "Address 2"},
                              {"DELADD3", "Address 3"}, {"DELADD4", "Address 4"}, {"UNIID", "Shipment ID"}})
    dxDBGrid3->CreateColumn(field, title, std::string("dxDBGrid3") + field)->ReadOnly = true;
  dxDBGrid3->ColumnByFieldName("SHIPPED")->Kind = ui::TColumnKind::ckCheck;
  dxDBGrid3->OnDblClick = [this](ui::TComponent*) {
    if (tblShipMaster_.Active() && !tblShipMaster_.IsEmpty()) PgcShip->UserSelectPage(TabShipDetails);
  };
  dxDBGrid3->OnEnter = [this](ui::TComponent*) {
    PostIfEditing(tblShipMaster_, true);
    ShowShipmentFreight(CurrentShipmentKey());
  };

  ui::TPanel* edits = coreui::MakePanel(this, TabShipMain, "pnlShipEdits", ui::TAlign::alClient, 0);
  // The label takes 122 pixels and the edit starts 124 to the right of the given left, so 8 puts
  // the edit at 132 and 380 puts it at 504. The date edit and the notes below use those same
  // positions directly.
  auto dbEdit = [&](const std::string& name, const std::string& caption, const std::string& field, int left,
                    int top, int width) {
    coreui::MakeLabel(this, edits, "lbl" + name, caption, left, top + 3, 122);
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName(name);
    e->SetParent(edits);
    e->SetBounds(left + 124, top, width, 21);
    e->SetDataSource(&dsShipMaster);
    e->SetDataField(field);
    return e;
  };
  auto pickButton = [&](const std::string& name, ui::TDBEdit* edit, std::function<void()> click) {
    ui::TButton* b = coreui::MakeButton(this, edits, name, "...", "", edit->Left() + edit->Width() + 2, edit->Top(),
                                        22, 21);
    b->OnClick = [click](ui::TComponent*) { click(); };
    return b;
  };
  dbeShipCustDel = dbEdit("dbeShipCustDel", "Cust && Delivery Name ", "CUSTDELNAME", 8, 8, 200);
  dbeShipCustDel->SetReadOnly(true);
  DBEdit25 = dbEdit("DBEdit25", "", "DELNAME", 8, 32, 200);
  btnShipDelName = pickButton("btnShipDelName", DBEdit25, [this] { DBEdit25ButtonClick(); });
  // These lists are the groups SetShipmentEditable locks together, so an edit added to the page
  // belongs in the list whose rule it should follow. Ship method and zone stay out of them because
  // they have a rule of their own.
  ShipAddressEdits = {DBEdit25};
  // The four address lines land at 56, 80, 104 and 128, which leaves 152 for the code and 176 for
  // the state.
  int lineTop = 56;
  for (const char* field : {"DELADD1", "DELADD2", "DELADD3", "DELADD4"}) {
    ShipAddressEdits.push_back(dbEdit(std::string("dbeShip") + field, "", field, 8, lineTop, 200));
    lineTop += 24;
  }
  ShipAddressEdits.push_back(dbEdit("dbeShipDELACODE", "Code", "DELACODE", 8, lineTop, 80));
  ShipAddressEdits.push_back(dbEdit("dbeShipDELSTATE", "State", "DELSTATE", 8, lineTop + 24, 120));
  dbeShipNo = dbEdit("dbeShipNo", "Shipment No", "SHIPNO", 380, 8, 80);
  coreui::MakeLabel(this, edits, "lblShipDate", "Shipment Date", 380, 35, 120);
  dbeShipDate = ui::Create<ui::TDBDateEdit>(this);
  dbeShipDate->SetName("dbeShipDate");
  dbeShipDate->SetParent(edits);
  dbeShipDate->SetBounds(504, 32, 110, 21);
  dbeShipDate->SetDataSource(&dsShipMaster);
  dbeShipDate->SetDataField("SHIPDATE");
  dxDBButtonEdit3 = dbEdit("dxDBButtonEdit3", "Ship Method", "SHIPMETHOD", 380, 56, 130);
  btnShipMethod = pickButton("btnShipMethod", dxDBButtonEdit3, [this] { dxDBButtonEdit3ButtonClick(); });
  dxDBButtonEdit1 = dbEdit("dxDBButtonEdit1", "Ship Zone", "SHIPZONE", 380, 80, 130);
  btnShipZone = pickButton("btnShipZone", dxDBButtonEdit1, [this] { dxDBButtonEdit1ButtonClick(); });
  dxDBButtonEdit4 = dbEdit("dxDBButtonEdit4", "Contact", "CONTACT", 380, 104, 130);
  btnShipContact = pickButton("btnShipContact", dxDBButtonEdit4, [this] { dxDBButtonEdit4ButtonClick(); });
  ShipAddressEdits.push_back(dxDBButtonEdit4);
  ShipMeasureEdits = {dbEdit("dbeShipPacks", "Packs", "NOOFCARTONS", 380, 128, 80),
                      dbEdit("dbeShipWeight", "Total Weight", "TWEIGHT", 380, 152, 80),
                      dbEdit("dbeShipVolume", "Total Volume", "TCUBIC", 380, 176, 80)};
  ShipTextEdits = {dbEdit("dbeShipTraceId", "Tracking Number", "TRACEID", 380, 200, 130),
                   dbEdit("dbeShipRef", "Shipment Description", "SHIPREF", 380, 224, 130)};
  coreui::MakeLabel(this, edits, "lblShipNotes", "Shipment Notes", 8, 232, 120);
  dbmShipNotes = ui::Create<ui::TDBMemo>(this);
  dbmShipNotes->SetName("dbmShipNotes");
  dbmShipNotes->SetParent(edits);
  dbmShipNotes->SetBounds(132, 232, 200, 60);
  dbmShipNotes->SetDataSource(&dsShipMaster);
  dbmShipNotes->SetDataField("SHIPNOTES");
  auto check = [&](const std::string& name, const std::string& caption, const std::string& field, int top) {
    auto* c = ui::Create<ui::TDBCheckBox>(this);
    c->SetName(name);
    c->SetParent(edits);
    c->SetCaption(caption);
    c->SetBounds(8, top, 300, 19);
    c->SetDataSource(&dsShipMaster);
    c->SetDataField(field);
    return c;
  };
  dbcPrintZeroLines = check("dbcPrintZeroLines", "Exclude zero value items from Packing List", "PRINTZEROLINES", 300);
  dbcShipped = check("dbcShipped", "Invoiced", "SHIPPED", 322);
  // The invoiced mark is for display here, and SetShipmentEditable does not unlock it.
  Lock(dbcShipped, true);

  // These edits are not bound to a dataset: ShowShipmentFreight fills them and the change handlers
  // keep them in step. The left column holds the order currency and the right one, without
  // captions, the home currency.
  auto freightEdit = [&](const std::string& name, const std::string& caption, int left, int top) {
    if (!caption.empty()) coreui::MakeLabel(this, edits, "lbl" + name, caption, left - 124, top + 3, 120);
    auto* e = ui::Create<ui::TEdit>(this);
    e->SetName(name);
    e->SetParent(edits);
    e->SetBounds(left, top, 90, 21);
    e->Alignment = ui::TAlignment::taRightJustify;
    return e;
  };
  edtFreight = freightEdit("edtFreight", "Shipping Charges", 800, 8);
  edtFreightHome = freightEdit("edtFreightHome", "", 896, 8);
  edtFreightTax = freightEdit("edtFreightTax", "Tax", 800, 32);
  edtFreightTaxHome = freightEdit("edtFreightTaxHome", "", 896, 32);
  edtFreightTotal = freightEdit("edtFreightTotal", "Total", 800, 56);
  edtFreightTotalHome = freightEdit("edtFreightTotalHome", "", 896, 56);
  for (ui::TEdit* e : {edtFreightTax, edtFreightTaxHome, edtFreightTotal, edtFreightTotalHome}) Lock(e, true);
  for (ui::TEdit* e : {edtFreight, edtFreightHome})
    e->OnKeyPress = [this](ui::TComponent*, char32_t& key) { edtFreightKeyPress(key); };
  // Both charge edits can be typed in and each updates the other, which is why
  // FreightChargeChanged needs a guard against answering itself.
  edtFreight->OnChange = [this](ui::TComponent*) { edtFreightChange(); };
  edtFreightHome->OnChange = [this](ui::TComponent*) { edtFreightHomeChange(); };

  // The current shipment's lines.
  dxDBGrid2 = ui::Create<ui::TDBGrid>(this);
  dxDBGrid2->SetName("dxDBGrid2");
  dxDBGrid2->SetParent(TabShipDetails);
  dxDBGrid2->SetAlign(ui::TAlign::alClient);
  dxDBGrid2->SetDataSource(&dsShipDetl);
  for (auto [field, title] :
       {std::pair{"SORTNO", "Line No"}, {"REFID", "Reference ID"}, {"DESCRIPT", "Description"}, {"UNIT", "UM"},
        {"SHIPQTY", "Ship Qty"}, {"BPRINT", "Print"}, {"SHIPDETL_EXPECTED_SHIP_DATE", "Expected Ship"},
        {"SHIPDETL_REFDATE", "Ref Date"}})
    dxDBGrid2->CreateColumn(field, title, std::string("dxDBGrid2") + field);

  pmShipPrint = ui::Create<ui::TPopupMenu>(this);
  for (auto [caption, click] : {std::pair<const char*, void (TfrmJobs::*)()>{"Packing List", &TfrmJobs::Shipmentlist2Click},
                                {"Edit Packing List", &TfrmJobs::EditForm1Click},
                                {"Shipping Labels", &TfrmJobs::ShippingLabels1Click}}) {
    auto* item = new ui::TMenuItem(this);
    item->SetCaption(caption);
    // The member pointer is copied into the handler by an init-capture, because the loop's
    // structured binding is gone by the time the item is clicked.
    item->OnClick = [this, click = click](ui::TComponent*) { (this->*click)(); };
    pmShipPrint->Items()->Add(item);
  }

  // Picked characteristics go on the shipment the latest form has open; a destroyed form answers no more.
  ShippingForm() = this;
  // The form is looked up at each call and not captured, so clearing the pointer is enough to
  // detach it. Without a form or a current shipment the key is 0 and the answer is false.
  core::SetOpenShipmentProvider([](double& key) {
    TfrmJobs* form = ShippingForm();
    key = form ? form->CurrentShipmentKey() : 0;
    return key != 0;
  });
}

// A form opened later may have taken the pointer over, and closing the older one must not cut it
// off. This has to run before the form is destroyed.
void TfrmJobs::ReleaseShippingPage() {
  if (ShippingForm() == this) ShippingForm() = nullptr;
}

// Zero stands for no shipment, and callers test for it. A record being added has its key as soon
// as UNIID is set, before it is posted. The cast is there because the dataset is read through a
// non-const reference.
double TfrmJobs::CurrentShipmentKey() const {
  auto& ship = const_cast<db::TQuery&>(tblShipMaster_);
  if (!ship.Active() || ship.IsEmpty()) return 0;
  return ship.FieldByName("UNIID").AsFloat();
}

// ActualQtyBasis is settled first, since the visible freight edits, the SHIPQTY column and the
// saving of the freight line depend on it. The shipments are closed and opened again so that they
// are read afresh for the current order.
void TfrmJobs::ShippingPageShown() {
  bbnAddLine->SetEnabled(false);
  btnInvoice->SetEnabled(false);
  ActualQtyBasis = InvoiceBasis() == "Actual Qty";
  if (tblShipMaster_.Active()) tblShipMaster_.Close();
  tblShipMaster_.Open();
  if (!tblShipDetl_.Active()) tblShipDetl_.Open();
  PgcShip->SetActivePage(TabShipMain);
  const bool hasShipment = !tblShipMaster_.IsEmpty();
  SetShipmentEditable(hasShipment);
  const std::string currency = tblJobs.FieldByName("FCURRENCY").AsString();
  // An order without a currency counts as home currency. One with a currency counts as foreign
  // unless its CURCODES row carries the default mark "Y".
  const bool foreign = !base::Trim(currency).empty() &&
                       core::RoutineFirstText("select DEFAULTCUR from CURCODES where CURCODE = :CUR",
                                              {{"CUR", currency}}) != "Y";
  const bool taxed = core::TTaxObj::IsShippingTaxable(tblJobs.FieldByName("TAXACTC").AsString());
  // On the actual quantity basis a taxed foreign order shows all six amounts, while an untaxed
  // order in home currency shows just the home charge. On another basis none is shown.
  const bool show = ActualQtyBasis;
  edtFreightHome->SetVisible(show);
  edtFreight->SetVisible(show && foreign);
  edtFreightTaxHome->SetVisible(show && taxed);
  edtFreightTotalHome->SetVisible(show && taxed);
  edtFreightTax->SetVisible(show && taxed && foreign);
  edtFreightTotal->SetVisible(show && taxed && foreign);
  ShowShipmentFreight(CurrentShipmentKey());
}

// Checks the order's status, offers picking when nothing is ready, then builds the shipment inside
// a transaction. The Append does most of the work, because tblShipMaster_NewRecord writes the
// lines before the header is posted.
void TfrmJobs::BitBtn1Click() {
  PostIfEditing(tblShipMaster_, true);
  ShowShipmentFreight(CurrentShipmentKey());
  const std::string status = JobStatus();
  if (status == "NEW" || status == "QUOTED") {
    ui::MessageDlg(kNoShipmentForStatus, ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  // A line counts when its made or picked quantity differs from the shipped one, with null taken
  // as 0: 10 made and 4 shipped leaves 6. It is a lambda because the question is asked again after
  // picking, which may have changed the answer.
  auto nothingToShip = [&] {
    return !core::RoutineHasRow(
        "select JOBDETNO from JOBDETL where JOBNO = :JOBNO and COALESCE(ACTQTY, 0) - COALESCE(SHIPQTY, 0) <> 0",
        {{"JOBNO", jobNo}});
  };
  if (nothingToShip()) {
    if (ui::MessageDlg(kPickNow, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    if (!coreui::TVyxFormLinker::ShowOrderPicking(jobNo) || nothingToShip()) return;
  }
  if (!tblShipMaster_.Active()) tblShipMaster_.Open();
  // The shipment's lines, the order lines' shipped quantities and its header commit together or not at all.
  db::TDatabase& database = core::getDatabase(nullptr);
  // The flag goes to the commit and the rollback, so that a transaction that was already open is
  // left to whoever opened it.
  const bool started = core::StartTransactionIfNone(database);
  double key = 0;
  try {
    // Append fires tblShipMaster_NewRecord, which reports through newShipmentEmpty_ that no lines
    // were made. The empty header is then cancelled and the transaction rolled back.
    tblShipMaster_.Append();
    if (newShipmentEmpty_) {
      tblShipMaster_.Cancel();
      core::RollbackIfStarted(database, started);
      return;
    }
    key = tblShipMaster_.FieldByName("UNIID").AsFloat();
    // The field handlers were silent while the record was filled, so the freight is worked out
    // here from the final zone, weight, volume and packs. It must come before the post, whose
    // BeforePost captures the charge.
    CalcFreightFromShipMethod(tblShipMaster_.FieldByName("SHIPMETHOD").AsString());
    // A number another user stored first is drawn again.
    core::PostWithNextNumber(tblShipMaster_, "SHIPNO", "UX_SHIPMASTER_JOBNO_SHIPNO", [this] {
      return SetShipmentNumber(tblShipMaster_.FieldByName("JOBNO").AsString());
    });
    core::ShipmentStep("header");
    core::CommitIfStarted(database, started);
  } catch (const std::exception& e) {
    // Another user stored this number first, or the save failed: none of the shipment was written.
    core::RollbackIfStarted(database, started);
    // The unsaved header is dropped before the refresh. Both datasets are then read again, because
    // the shipped quantities written with the lines were rolled back too.
    if (tblShipMaster_.IsEditing()) tblShipMaster_.Cancel();
    tblShipMaster_.Refresh();
    if (tblJobdet.Active()) tblJobdet.Refresh();
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  core::ShipmentStep("committed");
  if (tblShipDetl_.Active()) tblShipDetl_.Refresh();
  if (tblJobdet.Active()) tblJobdet.Refresh();
  SetShipmentEditable(true);
  ShowShipmentFreight(key);
  if (DBEdit25->CanFocus()) DBEdit25->SetFocus();
}

// Fills the header from the order and creates the lines. The UNIID is drawn before
// CreateShipmentDetails, as the lines refer to it, and weight and volume are worked out after the
// lines exist.
void TfrmJobs::tblShipMaster_NewRecord() {
  newShipment_ = true;
  newShipmentEmpty_ = false;
  // The destructor lowers newShipment_ on the early return and on an exception as well. Left
  // raised, it would keep the freight edits from being shown or recalculated. newShipmentEmpty_
  // outlives the call on purpose, for BitBtn1Click to read.
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{newShipment_};
  db::TDataSet& s = tblShipMaster_;
  const std::string jobNo = tblJobs.FieldByName("JOBNO").AsString();
  s.FieldByName("JOBNO").SetAsString(jobNo);
  for (const char* f : {"DELADD1", "DELADD2", "DELADD3", "DELADD4", "DELACODE", "DELSTATE", "CUSTDELNAME", "DELNAME"})
    s.FieldByName(f).SetValue(tblJobs.FieldByName(f).Value());
  // The shipment gets a tax code of its own when tax follows the delivery address and that address
  // has one; otherwise this step leaves TAXACTC alone.
  if (core::GetTaxSettings().IsTaxBasisDelivery()) {
    const std::string code = core::TTaxObj::GetCustDelTaxCode(tblJobs.FieldByName("CUSTNAME").AsString(),
                                                             tblJobs.FieldByName("DELNAME").AsString());
    if (!code.empty()) s.FieldByName("TAXACTC").SetAsString(code);
  }
  s.FieldByName("SHIPDATE").SetAsDateTime(base::Date());
  s.FieldByName("NOOFCARTONS").SetAsFloat(1);
  s.FieldByName("SHIPREF").SetAsString("Shipping");
  s.FieldByName("SHIPZONE").SetAsString(core::GetCustomerShipZone(tblJobs.FieldByName("CUSTDELNAME").AsString()));
  s.FieldByName("CONTACT").SetValue(tblJobs.FieldByName("SOCONTACT").Value());
  s.FieldByName("SHIPPED").SetAsString("F");
  s.FieldByName("PRINTZEROLINES").SetAsString("F");
  const double key = core::GetDMVyx().GetNextUNumber();
  s.FieldByName("UNIID").SetAsFloat(key);
  s.FieldByName("SHIPMETHOD").SetValue(tblJobs.FieldByName("SHIPMETHOD").Value());
  // Without lines the method stops before a shipment number is drawn or the order is marked as
  // shipped.
  if (!core::CreateShipmentDetails(jobNo, key)) {
    newShipmentEmpty_ = true;
    return;
  }
  // Drawn under the order lines' lock, which the job's other shipments wait for: it follows theirs.
  SetShipmentNumber(jobNo);
  core::MarkJobFullyShipped(jobNo);
  core::TShipmentMeasures m;
  if (core::CalcShipmentWeightVolume(key, m)) {
    s.FieldByName("TWEIGHT").SetAsString(base::Format("{}", m.weight));
    s.FieldByName("TCUBIC").SetAsString(base::Format("{}", m.volume));
  }
  s.FieldByName("NOOFCARTONS").SetAsFloat(m.packs);
  shipWeight_ = m.weight;
  shipVolume_ = m.volume;
  shipPacks_ = m.packs;
}

// Number and key are set together so that a redrawn number cannot leave an old key behind. Job
// "1024" with shipment 3 gives "1024-3"; the cast to a whole number keeps decimals out of the key.
// The labels are printed by this key.
double TfrmJobs::SetShipmentNumber(const std::string& jobNo) {
  const double shipNo = core::GetNextShipNo(jobNo);
  tblShipMaster_.FieldByName("SHIPNO").SetAsFloat(shipNo);
  tblShipMaster_.FieldByName("SHIPNOKEY")
      .SetAsString(base::Trim(jobNo) + "-" + base::Format("{}", static_cast<long long>(shipNo)));
  return shipNo;
}

// The result goes into the home charge edit, and its change handler derives the tax, the total and
// the order currency amount. An unknown ship method leaves the present charge standing.
void TfrmJobs::CalcFreightFromShipMethod(const std::string& shipMethod) {
  if (!tblShipMaster_.Active()) return;
  core::TFreightFormulaValues values{tblShipMaster_.FieldByName("SHIPZONE").AsString(),
                                     tblShipMaster_.FieldByName("TWEIGHT").AsString(),
                                     tblShipMaster_.FieldByName("TCUBIC").AsString(),
                                     tblShipMaster_.FieldByName("NOOFCARTONS").AsFloat()};
  const core::TShipMethodFreight freight = core::CalcFreightFromShipMethod(shipMethod, values);
  if (!freight.found) return;
  edtFreightHome->SetText(Money(freight.freight));
}

// The rate stored with the shipment's freight line comes first, so a later change of the order's
// rate does not move it. Next comes the order's CURRATE, and 1 when that is 0 too, so the result
// is not 0.
double TfrmJobs::GetShipmentRate() {
  core::TJobDetlFreightInfo info;
  double rate = 0;
  if (core::GetShipmentFreightInfo(CurrentShipmentKey(), info)) rate = info.curRate;
  if (rate == 0) rate = tblJobs.FieldByName("CURRATE").AsFloat();
  return rate == 0 ? 1 : rate;
}

// One handler serves both charge edits, so the text is taken from the focused control. Keys above
// 127 are refused before the cast to char could turn them into another character. A key set to 0
// is swallowed.
void TfrmJobs::edtFreightKeyPress(char32_t& key) {
  auto* edit = dynamic_cast<ui::TCustomEdit*>(ActiveControl());
  const std::string text = edit ? edit->Text() : std::string();
  if (key > 127 || !core::TVyxNumChr::IsPositiveNumberKey(static_cast<char>(key), text)) {
    key = 0;
    ui::Beep();
  }
}

// One charge edit changed: its tax and total, and, unless the other charge edit is the one changing it, the
// other charge; the shipment then has something to save.
void TfrmJobs::FreightChargeChanged(ui::TEdit* charge, ui::TEdit* tax, ui::TEdit* total, ui::TEdit* other,
                                    bool fromHome) {
  // Text set while a record is being created or stored amounts are being shown is not user input.
  // Without this return, merely looking at a shipment would put it in edit state.
  if (newShipment_ || freightFilling_) return;
  const std::string code = tblJobs.FieldByName("TAXACTC").AsString();
  const core::TFreightAmounts a =
      core::SplitFreightCharge(EditNumber(charge), fromHome, GetShipmentRate(),
                               core::TTaxObj::IsShippingTaxable(code), core::TTaxObj::GetTaxCodeRate(code));
  total->SetText(Money(a.total));
  tax->SetText(Money(a.tax));
  // Setting the other charge fires its own handler, which fills that side's tax and total and
  // stops here. Without the guard the two edits would answer each other, and the rounding to two
  // decimals could change what the user is typing.
  if (freightGuard_) return;
  freightGuard_ = true;
  other->SetText(Money(a.otherCharge));
  freightGuard_ = false;
  // The dataset does not notice typing in an unbound edit. Edit state makes the later save post
  // the shipment, and so write the freight line.
  PutInEdit(tblShipMaster_);
}

void TfrmJobs::edtFreightChange() {
  FreightChargeChanged(edtFreight, edtFreightTax, edtFreightTotal, edtFreightHome, false);
}

void TfrmJobs::edtFreightHomeChange() {
  FreightChargeChanged(edtFreightHome, edtFreightTaxHome, edtFreightTotalHome, edtFreight, true);
}

// Shows the stored amounts as they are, without recalculating them. Key 0 and a shipment without a
// freight line both show 0.00 in all six edits. The flag stays up while the texts are set and
// falls on any way out.
void TfrmJobs::ShowShipmentFreight(double shipmentKey) {
  if (newShipment_) return;
  core::TJobDetlFreightInfo info;
  const bool found = shipmentKey != 0 && core::GetShipmentFreightInfo(shipmentKey, info);
  freightFilling_ = true;
  struct TClear {
    bool& flag;
    ~TClear() { flag = false; }
  } clear{freightFilling_};
  edtFreight->SetText(Money(found ? info.fxUnitPrice : 0));
  edtFreightTax->SetText(Money(found ? info.fxTax : 0));
  edtFreightTotal->SetText(Money(found ? info.fxUnitPrice + info.fxTax : 0));
  edtFreightHome->SetText(Money(found ? info.unitPrice : 0));
  edtFreightTaxHome->SetText(Money(found ? info.tax : 0));
  edtFreightTotalHome->SetText(Money(found ? info.unitPrice + info.tax : 0));
}

// Saving a shipment also carries its address, contact and ship method back to the order, and then
// brings the freight line up to the captured charge.
void TfrmJobs::tblShipMaster_AfterPost() {
  btnCancelShip->SetEnabled(false);
  CopyShipmentAddressToOrder();
  const double key = tblShipMaster_.FieldByName("UNIID").AsFloat();
  // An existing freight line is updated even when the charge is now 0, so clearing the edit takes
  // effect. A new line is made just for a charge other than 0.
  if (ActualQtyBasis) {
    if (core::ShipmentHasFreightLine(key))
      core::UpdateShipmentFreightLine(capturedHomeFreight_, key);
    else if (capturedHomeFreight_ != 0)
      core::CreateShipmentFreightLine(capturedHomeFreight_, key);
  }
  SetShipmentEditable(!tblShipMaster_.IsEmpty());
}

// The lines follow the current shipment even while the page is hidden; the freight query and the
// locks are skipped until it is visible.
void TfrmJobs::tblShipMaster_AfterScroll() {
  if (tblShipDetl_.Active()) tblShipDetl_.Refresh();
  if (!TabShipping->Visible()) return;
  ShowShipmentFreight(CurrentShipmentKey());
  SetShipmentEditable(tblShipMaster_.Active() && !tblShipMaster_.IsEmpty() &&
                      tblShipMaster_.FieldByName("SHIPPED").AsString() != "T");
}

// Three rules apply. Date, address, measures and charges need the caller's consent and a shipment
// not yet invoiced; method and zone need an existing one not invoiced; tracking number,
// description, notes and the packing list option need just an existing one. An invoiced shipment
// can thus still get its tracking number. SHIPPED is not read when there is no record.
void TfrmJobs::SetShipmentEditable(bool editable) {
  const bool exists = tblShipMaster_.Active() && !tblShipMaster_.IsEmpty();
  const bool open = !exists || tblShipMaster_.FieldByName("SHIPPED").AsString() != "T";
  Lock(dbeShipNo, true);
  Lock(dbeShipDate, !(editable && open));
  for (ui::TDBEdit* e : ShipAddressEdits) Lock(e, !(editable && open));
  for (ui::TDBEdit* e : ShipMeasureEdits) Lock(e, !(editable && open));
  for (ui::TEdit* e : {edtFreight, edtFreightHome}) Lock(e, !(editable && open));
  for (ui::TButton* b : {btnShipDelName, btnShipContact}) b->SetEnabled(editable && open);
  for (ui::TDBEdit* e : {dxDBButtonEdit3, dxDBButtonEdit1}) Lock(e, !(exists && open));
  for (ui::TButton* b : {btnShipMethod, btnShipZone}) b->SetEnabled(exists && open);
  for (ui::TDBEdit* e : ShipTextEdits) Lock(e, !exists);
  Lock(dbcPrintZeroLines, !exists);
  Lock(dbmShipNotes, !exists);
  for (ui::TEdit* e : {edtFreightTax, edtFreightTaxHome, edtFreightTotal, edtFreightTotalHome}) Lock(e, true);
}

// The order is put in edit state at the first difference and posted once at the end, so a save
// that changes none of these values writes nothing to it. The contact goes by different names:
// CONTACT here, SOCONTACT on the order.
void TfrmJobs::CopyShipmentAddressToOrder() {
  bool changed = false;
  for (auto [from, to] : {std::pair{"DELADD1", "DELADD1"}, {"DELADD2", "DELADD2"}, {"DELADD3", "DELADD3"},
                          {"DELADD4", "DELADD4"}, {"DELSTATE", "DELSTATE"}, {"DELACODE", "DELACODE"},
                          {"CONTACT", "SOCONTACT"}, {"SHIPMETHOD", "SHIPMETHOD"}}) {
    const std::string value = tblShipMaster_.FieldByName(from).AsString();
    if (value == tblJobs.FieldByName(to).AsString()) continue;
    PutInEdit(tblJobs);
    tblJobs.FieldByName(to).SetAsString(value);
    changed = true;
  }
  if (changed) tblJobs.Post();
}

// Cancel restores the bound fields, but the freight edits are not bound, so they are filled again
// from the stored line.
void TfrmJobs::btnCancelShipClick() {
  if (tblShipMaster_.Active() && tblShipMaster_.IsEditing()) tblShipMaster_.Cancel();
  btnCancelShip->SetEnabled(false);
  ShowShipmentFreight(CurrentShipmentKey());
  SetShipmentEditable(tblShipMaster_.Active() && !tblShipMaster_.IsEmpty());
}

// Pending edits are posted first, so the checks see the saved state. An invoiced shipment is
// refused, and one that has lines needs a second confirmation.
void TfrmJobs::nfBtn7Click() {
  PostIfEditing(tblShipMaster_, true);
  ShowShipmentFreight(CurrentShipmentKey());
  if (CurrentShipmentKey() == 0) return;
  if (tblShipMaster_.FieldByName("SHIPPED").AsString() == "T") {
    ui::MessageDlg(kInvoicedShipment, ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  if (ui::MessageDlg("Are you sure you wish to delete this record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) !=
      ui::mrYes)
    return;
  const double key = CurrentShipmentKey();
  if (core::RoutineHasRow("select UNIID from SHIPDETL where SHIPUNIID = :KEY", {{"KEY", key}})) {
    if (ui::MessageDlg("Ship Details Exist. Do you still wish to delete?", ui::TMsgDlgType::mtConfirmation,
                       ui::mbYesNo) != ui::mrYes)
      return;
    // The lines and the picked characteristics go before the header, because the second call still
    // needs SHIPNO from the current record. Delete then fires BeforeDelete, which removes the
    // freight line. The order lines are refreshed afterwards to show their quantities.
    core::DeleteShipment(key);
    core::ClearPickCharShipment(tblJobs.FieldByName("JOBNO").AsString(),
                                tblShipMaster_.FieldByName("SHIPNO").AsFloat());
    tblShipMaster_.Delete();
    if (tblJobdet.Active()) tblJobdet.Refresh();
  } else {
    tblShipMaster_.Delete();
  }
  if (tblShipDetl_.Active()) tblShipDetl_.Refresh();
  ShowShipmentFreight(CurrentShipmentKey());
  SetShipmentEditable(!tblShipMaster_.IsEmpty());
}

// Order lines and shipment are posted before the menu opens, so a print started from it works from
// saved data. The menu opens at the button's lower left corner.
void TfrmJobs::nfBtnShipPrintClick() {
  PostIfEditing(tblJobdet, true);
  PostIfEditing(tblShipMaster_, true);
  ShowShipmentFreight(CurrentShipmentKey());
  if (CurrentShipmentKey() == 0) return;
  const ui::TPoint at = nfBtnShipPrint->ClientToScreen({0, nfBtnShipPrint->Height()});
  pmShipPrint->Popup(at.X, at.Y);
}

namespace {

// The report screen is reached through a service slot that may be unset; a notice is shown then.
// The design flag tells editing the form from printing it.
void ShipReport(const std::string& jobNo, bool design, double key) {
  if (auto& print = coreui::JobPrintServices().ShowShipReport) {
    print(jobNo, design, key);
    return;
  }
  shell::ShowScreenNotice("Packing List", "TfrmShipReport");
}

}  // namespace

void TfrmJobs::Shipmentlist2Click() { ShipReport(tblJobs.FieldByName("JOBNO").AsString(), false, CurrentShipmentKey()); }

void TfrmJobs::EditForm1Click() { ShipReport(tblJobs.FieldByName("JOBNO").AsString(), true, CurrentShipmentKey()); }

// One label is asked for per pack. The cast cuts a fraction off, so 2.5 packs ask for 2 labels.
void TfrmJobs::ShippingLabels1Click() {
  if (CurrentShipmentKey() == 0) return;
  const std::string key = tblShipMaster_.FieldByName("SHIPNOKEY").AsString();
  const int labels = static_cast<int>(tblShipMaster_.FieldByName("NOOFCARTONS").AsFloat());
  coreui::PrintLabels("SHIPMASTER", key, labels);
}

// Tax and phone details follow the delivery address, so they are left alone when no address was
// loaded.
void TfrmJobs::DBEdit25ButtonClick() {
  if (!LoadDeliveryAndSetFocus(tblShipMaster_.FieldByName("CUSTDELNAME").AsString(), tblShipMaster_, DBEdit25))
    return;
  ApplyDeliveryTax();
  RefreshContactPhoneFax();
}

// Returns true once an address was copied, and false when there is none or the user chose none.
// Any dataset other than the order or the shipments is refused with an exception, because the
// copying below knows just these two.
bool TfrmJobs::LoadDeliveryAndSetFocus(const std::string& customer, db::TDataSet& target, ui::TWinControl* edit) {
  if (&target != &tblJobs && &target != &tblShipMaster_)
    throw core::EVyxError("Not enough destination datasets alloted in LoadDeliveryAndSetFocus()");
  // Remembers whether this call opened the edit, so that finding no address does not cancel
  // changes the user had already begun.
  const bool putInEdit = target.Active() && !target.IsEditing();
  if (putInEdit) target.Edit();
  const std::string name = base::Trim(customer);
  auto addresses = core::OpenRoutineQuery("select * from custdel where custname = :custname", {{"custname", name}});
  // The count decides the course: none ends with a message, a single address is taken without
  // asking, and several open the lookup.
  int count = 0;
  for (; !addresses->Eof(); addresses->Next()) ++count;
  if (count == 0) {
    addresses->Close();
    ui::MessageDlg(kNoDeliveryAddress, ui::TMsgDlgType::mtInformation, ui::mbOK);
    if (putInEdit) target.Cancel();
    return false;
  }
  addresses->First();
  if (count > 1) {
    const std::string chosen = coreui::ShowQueryLookup(
        "CUSTDEL", "DELNAME,CUSTNAME,CUSTADD1,CUSTADD2,CUSTADD3,CUSTADD4,CONTACT,PHONE,FAX,CUSTACODE,CUSTDELID",
        "T,F,T,T,T,T,T,T,T,T,F,", "Delivery Name,Customer Name,Address 1,Address 2,Address 3,Address 4,Contact,Phone,Fax,Code,ID,",
        "DELNAME", "DELNAME", "Select a Delivery Address", "", " CUSTNAME = " + core::SqlStr(name), "", 0, "");
    if (chosen.empty()) return false;
    bool located = false;
    // CopyDeliveryAddress reads the current row, so the query is moved to the chosen name. With a
    // single address it already stands there.
    for (addresses->First(); !addresses->Eof(); addresses->Next())
      if (addresses->FieldByName("DELNAME").AsString() == chosen) {
        located = true;
        break;
      }
    if (!located) return false;
  }
  if (&target == &tblJobs) {
    CopyDeliveryAddress(*addresses, tblJobs, true, true, true);
  } else {
    // A shipment's pick goes to the order as well. The shipment takes code and state even when
    // blank, to match the chosen address, while the order keeps its own when they are blank. The
    // order is left in edit state and is not posted here.
    CopyDeliveryAddress(*addresses, tblShipMaster_, false, true, false);
    PutInEdit(tblJobs);
    CopyDeliveryAddress(*addresses, tblJobs, true, true, true);
  }
  addresses->Close();
  if (edit && edit->CanFocus()) edit->SetFocus();
  return true;
}

// Name and address lines are copied even when blank, so no line of the former address remains.
// Contact, phone, fax and ship method replace the target's values just when filled, and phone and
// fax go to the order alone.
void TfrmJobs::CopyDeliveryAddress(db::TDataSet& address, db::TDataSet& target, bool onlyFilledCodeState,
                                   bool shipMethod, bool phoneFax) {
  const bool header = &target == &tblJobs;
  auto text = [&](const char* f) { return address.FieldByName(f).AsString(); };
  target.FieldByName("DELNAME").SetAsString(text("DELNAME"));
  for (int i = 1; i <= 4; ++i)
    target.FieldByName("DELADD" + std::to_string(i)).SetAsString(text(("CUSTADD" + std::to_string(i)).c_str()));
  // The address query may lack either column, so each is looked up first. With onlyFilledCodeState
  // set, a blank CUSTSTATE leaves the target's DELSTATE as it was.
  for (auto [from, to] : {std::pair{"CUSTACODE", "DELACODE"}, {"CUSTSTATE", "DELSTATE"}}) {
    if (!address.FindField(from)) continue;
    if (!onlyFilledCodeState || !base::Trim(text(from)).empty()) target.FieldByName(to).SetAsString(text(from));
  }
  if (!base::Trim(text("CONTACT")).empty())
    target.FieldByName(header ? "SOCONTACT" : "CONTACT").SetAsString(text("CONTACT"));
  if (header && phoneFax) {
    if (!base::Trim(text("PHONE")).empty()) target.FieldByName("CUSTPHO").SetAsString(text("PHONE"));
    if (!base::Trim(text("FAX")).empty() && target.FindField("CUSTFAX"))
      target.FieldByName("CUSTFAX").SetAsString(text("FAX"));
  }
  if (shipMethod && address.FindField("SHIPMETHOD") && !base::Trim(text("SHIPMETHOD")).empty())
    target.FieldByName("SHIPMETHOD").SetAsString(text("SHIPMETHOD"));
}

void TfrmJobs::dxDBButtonEdit3ButtonClick() {
  const std::string chosen = coreui::ShowQueryLookup("SHIPMETHODS", "SHIPMETHOD,METHODDESC,SUPPNAME", "",
                                                     "Ship Method, Description, Supplier,", "SHIPMETHOD", "SHIPMETHOD",
                                                     "Select a Ship Method", "", "", "", 0, "");
  // A choice is dropped when the lookup was left empty or there is no shipment to take it.
  // Otherwise setting the field fires its change handler, which recalculates the freight.
  if (chosen.empty() || CurrentShipmentKey() == 0) return;
  PutInEdit(tblShipMaster_);
  tblShipMaster_.FieldByName("SHIPMETHOD").SetAsString(chosen);
}

void TfrmJobs::dxDBButtonEdit1ButtonClick() {
  const std::string chosen = coreui::ShowQueryLookup("SHIPZONES", "SHIPZONE,DESCRIPT", "", "Ship Zone, Description, ",
                                                     "SHIPZONE", "SHIPZONE", "Select a Ship Zone", "", "", "", 0, "");
  if (chosen.empty() || CurrentShipmentKey() == 0) return;
  // SHIPZONE has the same change handler as the ship method, so a new zone also recalculates the
  // freight.
  PutInEdit(tblShipMaster_);
  tblShipMaster_.FieldByName("SHIPZONE").SetAsString(chosen);
}

// Settles the order's ship method from typed text. A method found in SHIPMETHODS is kept, an
// unknown one opens the lookup with the typed text, and blank text clears the field. The text is
// handed back trimmed, replaced or empty to match what was stored.
void TfrmJobs::dxDBShipMethodValidate(std::string& text) {
  const std::string typed = base::Trim(text);
  std::string method;
  if (!typed.empty()) {
    if (core::RoutineHasRow("select SHIPMETHOD from SHIPMETHODS where SHIPMETHOD = :SHIPMETHOD",
                            {{"SHIPMETHOD", typed}})) {
      method = typed;
    } else {
      const std::string chosen = coreui::ShowQueryLookup(
          "SHIPMETHODS", "SHIPMETHOD,METHODDESC,SUPPNAME", "", "Ship Method, Description, Supplier,", "SHIPMETHOD",
          "SHIPMETHOD", "Select a Ship Method", typed, "", "", 0, "");
      // The typed text was just found not to be a ship method, so getting it back from the lookup
      // counts as no choice and the field is cleared.
      if (chosen != typed) method = chosen;
    }
  }
  PutInEdit(tblJobs);
  if (method.empty())
    tblJobs.FieldByName("SHIPMETHOD").Clear();
  else
    tblJobs.FieldByName("SHIPMETHOD").SetAsString(method);
  text = method;
}

// The contact list is opened for the shipment's delivery customer and is handed the shipment
// dataset, so it needs a current record there. The phone and fax shown are refreshed afterwards.
void TfrmJobs::dxDBButtonEdit4ButtonClick() {
  if (!tblShipMaster_.Active() || tblShipMaster_.IsEmpty()) return;
  ShowCustomerContacts(tblShipMaster_.FieldByName("CUSTDELNAME").AsString(), "SHIPPING", "", &tblShipMaster_);
  RefreshContactPhoneFax();
}

}  // namespace sales
