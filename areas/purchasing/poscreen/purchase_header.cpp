// The "Header" page of the purchase-order screen: new, copied, closed and deleted orders, the supplier
// with its defaults and addresses, and the checks of a header save.
#include <cmath>
#include <tuple>

#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/purchasing/setup/po_type_dialog.h"
#include "areas/purchasing/suppliers/supp_dialogs.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/jobs/job_deletion.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/purchasing/po_selection.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/purchasing/purch_ord.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/sql/table_lookup.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/add_field_editors.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/exception.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// Rounds to cents with halves going away from zero: 0.125 becomes 12.5, then 13, then 0.13, and
// -0.125 becomes -0.13. ShowOrderTotals uses it on the sums read from the order lines.
double Round2(double v) { return std::round(v * 100.0) / 100.0; }

// Null, empty and whitespace-only values all count as blank. The address code uses this so that an
// empty column of a delivery address does not wipe out a value the order already has.
bool Blank(const base::Variant& v) { return v.IsNull() || base::Trim(v.AsString()).empty(); }

// The lines of the order received beyond (or, for returns, short of) what supplier invoices matched.
constexpr const char* kUnmatchedLines =
    "SELECT COUNT(*) FROM PODETL WHERE PONUM = :PONUM AND (CLOSED IS NULL OR CLOSED <> 'T') AND "
    "(((SELECT COMPARE_RESULT FROM COMPARE_INV_QTY(QTY, 0)) >= 0 AND "
    "(SELECT COMPARE_RESULT FROM COMPARE_INV_QTY(QTYR, MATCHED)) > 0) OR "
    "((SELECT COMPARE_RESULT FROM COMPARE_INV_QTY(QTY, 0)) < 0 AND "
    "(SELECT COMPARE_RESULT FROM COMPARE_INV_QTY(QTYR, MATCHED)) < 0))";

// The status pick: a refused status (its box was shown) brings the stored status back into the edit.
class TStatusPick : public ui::TDBComboBox {
 public:
  using ui::TDBComboBox::TDBComboBox;

 protected:
  void Select() override {
    try {
      // The refusal comes from the STATUS validation set up in BuildHeaderPage, which aborts when
      // dbstatusChange returns false. Nothing but EAbort is caught here, so a real error still
      // reaches the caller.
      ui::TDBComboBox::Select();
    } catch (const base::EAbort&) {
      LoadField();
    }
  }
};

}  // namespace

// Creates the controls of the header page and then hooks the events of qryPurchase. It belongs
// before the dataset is first opened, because the field checks are attached in AfterOpen. It is
// also meant to run once: AfterPost wraps the handler found there, so a second run would wrap its
// own wrapper and do the work after a save twice.
void TfrmPurchase::BuildHeaderPage() {
  PageControl1 = coreui::MakePageControl(this, Head, "PageControl1");
  tsMain = PageControl1->AddPage("Main", "tsMain");
  tsAdditional = PageControl1->AddPage("Additional Info", "tsAdditional");
  tsSource = PageControl1->AddPage("Source", "tsSource");
  // Makes a caption and a data-bound edit as one pair, the edit starting 94 to the right of the
  // caption. With left 8 the edit begins at 102, which is why the combo boxes and the memo placed
  // by hand below also use 102.
  auto edit = [this](ui::TWinControl* parent, const std::string& name, const std::string& field,
                     const std::string& caption, int left, int top, int width) {
    coreui::MakeLabel(this, parent, "lbl" + name, caption, left, top + 4, 90);
    auto* e = ui::Create<ui::TDBEdit>(this);
    e->SetName(name);
    e->SetParent(parent);
    e->SetBounds(left + 94, top, width, 24);
    e->SetDataSource(dsPurchase.get());
    e->SetDataField(field);
    return e;
  };
  edtPONum = edit(tsMain, "edtPONum", "PONUM", "PO No", 8, 8, 120);
  // The number is settled by SelectPONumber before the record is appended, so it is shown here but
  // cannot be typed over.
  edtPONum->SetEnabled(false);
  edtDescript = edit(tsMain, "edtDescript", "DESCRIPT", "Description", 8, 36, 260);
  coreui::MakeLabel(this, tsMain, "lblStatus", "Status", 8, 68, 90);
  dbstatus = ui::Create<TStatusPick>(this);
  dbstatus->SetName("dbstatus");
  dbstatus->SetParent(tsMain);
  dbstatus->SetBounds(102, 64, 120, 24);
  for (const char* s : {"Quote", "Opened", "Printed", "Closed"}) dbstatus->Items().Add(s);
  dbstatus->SetDataSource(dsPurchase.get());
  dbstatus->SetDataField("STATUS");
  edtRaisDate = edit(tsMain, "edtRaisDate", "RAISDATE", "Creation Date", 8, 92, 120);
  edtReqDate = edit(tsMain, "edtReqDate", "REQDATE", "Due Date", 8, 120, 120);
  edtHeaderTax = edit(tsMain, "edtHeaderTax", "TAXBAC", "Tax Code", 8, 148, 120);
  HeaderTaxLookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
  HeaderTaxLookup->SetActiveOnly(true);
  HeaderTaxLookup->SetDropDownOnNoMatch(true);
  HeaderTaxLookup->BindEdit(edtHeaderTax);
  btnHeaderTax = coreui::MakeLookupButton(this, tsMain, *edtHeaderTax, *HeaderTaxLookup, "btnHeaderTax", "Select a Tax Code");
  coreui::MakeLabel(this, tsMain, "lblPOType", "PO Type", 8, 180, 90);
  cboPOType = ui::Create<ui::TDBComboBox>(this);
  cboPOType->SetName("cboPOType");
  cboPOType->SetParent(tsMain);
  cboPOType->SetBounds(102, 176, 120, 24);
  // The types are read once, while the page is built. A type added to POTYPES afterwards does not
  // show up in this list until the page is built again.
  for (auto rows = core::OpenRoutineQuery("SELECT POTYPE FROM POTYPES ORDER BY POTYPE"); !rows->Eof(); rows->Next())
    cboPOType->Items().Add(rows->Fields(0).AsString());
  cboPOType->SetDataSource(dsPurchase.get());
  cboPOType->SetDataField("POTYPE");
  edtFunctions = edit(tsMain, "edtFunctions", "FUNCTIONS", "Function", 8, 204, 120);
  // The value follows the PO type: the OnChange handler of POTYPE, set in AfterOpen below, looks
  // it up in POTYPES and writes it.
  edtFunctions->SetReadOnly(true);
  coreui::MakeLabel(this, tsMain, "lblNotes", "Notes", 8, 236, 90);
  memNote = ui::Create<ui::TDBMemo>(this);
  memNote->SetName("memNote");
  memNote->SetParent(tsMain);
  memNote->SetBounds(102, 232, 260, 70);
  memNote->SetDataSource(dsPurchase.get());
  memNote->SetDataField("NOTE");

  // Supplier detail and the delivery address.
  pcSupplier = ui::Create<ui::TPageControl>(this);
  pcSupplier->SetName("pcSupplier");
  pcSupplier->SetParent(tsMain);
  pcSupplier->SetBounds(376, 4, 390, 262);
  tsSuppAddress = pcSupplier->AddPage("Supplier Address", "tsSuppAddress");
  tsContactDetails = pcSupplier->AddPage("Contact Details", "tsContactDetails");
  coreui::MakeLabel(this, tsSuppAddress, "lblSupplier", "Supplier", 4, 8, 90);
  edtSupplier = ui::Create<ui::TDBEdit>(this);
  edtSupplier->SetName("edtSupplier");
  edtSupplier->SetParent(tsSuppAddress);
  edtSupplier->SetBounds(98, 4, 270, 24);
  edtSupplier->SetDataSource(dsPurchase.get());
  edtSupplier->SetDataField("SUPPNAME");
  edtSupplier->OnDblClick = [this](ui::TComponent*) {
    // A supplier can be chosen only while the order is being inserted, in step with the SUPPNAME
    // validation below, which refuses a change on a stored order. The lookup is created on first
    // use and kept for later double clicks.
    if (qryPurchase->State() != db::TDataSetState::dsInsert) return;
    if (!SupplierLookup) SupplierLookup = ui::Create<coreui::TFrmPopDrpSuppActiveOnly>(this);
    if (SupplierLookup->Popup() == ui::mrOk) SelectSupplier(SupplierLookup->GetSupplierName());
  };
  edtSupplier->OnExit = [this](ui::TComponent*) { TypedSupplier(); };
  coreui::MakeLabel(this, tsSuppAddress, "lblTradingNameCaption", "Trading Name", 4, 32, 90);
  lblTradingName = coreui::MakeLabel(this, tsSuppAddress, "lblTradingName", "", 98, 32, 270);
  edtAddr1 = edit(tsSuppAddress, "edtAddr1", "ADDR1", "Address", 4, 52, 270);
  edtAddr1->SetHint("Either 'Double Click' or select the 'Lookup' button for delivery addresses");
  edtAddr1->OnDblClick = [this](ui::TComponent*) { PickPhysicalAddress(); };
  edtAddr1->OnEnter = [this](ui::TComponent*) { btnPick->SetEnabled(true); };
  edtAddr1->OnExit = [this](ui::TComponent*) { btnPick->SetEnabled(false); };
  edtAddr2 = edit(tsSuppAddress, "edtAddr2", "ADDR2", "", 4, 78, 270);
  edtAddr3 = edit(tsSuppAddress, "edtAddr3", "ADDR3", "City", 4, 104, 270);
  edtAddr4 = edit(tsSuppAddress, "edtAddr4", "ADDR4", "Country", 4, 130, 270);
  edtAddState = edit(tsSuppAddress, "edtAddState", "ADDSTATE", "State", 4, 156, 90);
  edtAddCode = edit(tsSuppAddress, "edtAddCode", "ADDCODE", "Code", 200, 156, 74);
  edtContact = edit(tsSuppAddress, "edtContact", "CONTACT", "Contact", 4, 182, 200);
  btnContact = coreui::MakeButton(this, tsSuppAddress, "btnContact", "...", "Supplier Contacts", 302, 182, 24, 24);
  btnContact->OnClick = [this](ui::TComponent*) {
    TfrmSupplierContacts::ShowContacts(qryPurchase->Active() ? qryPurchase->FieldByName("SUPPNAME").AsString() : "");
  };
  dxDBShipMethod = edit(tsSuppAddress, "dxDBShipMethod", "SHIPMETHOD", "Ship Method", 4, 208, 200);
  dxDBShipMethod->OnDblClick = [this](ui::TComponent*) { PickShipMethod(false); };
  dxDBShipMethod->OnExit = [this](ui::TComponent*) {
    // Blank text is skipped because PickShipMethod(true) would put the order into edit mode and
    // clear the field, merely because the user tabbed through the edit.
    if (!base::Trim(dxDBShipMethod->Text()).empty()) PickShipMethod(true);
  };
  edit(tsContactDetails, "edtPhone", "PHONE", "Phone", 4, 4, 200);
  edit(tsContactDetails, "edtFax", "FAX", "Fax", 4, 30, 200);
  edit(tsContactDetails, "edtMobile", "MOBILE", "Mobile", 4, 56, 200);
  edit(tsContactDetails, "edtEmail", "EMAIL", "E-mail", 4, 82, 270);
  // A double click opens the main window's set-up screen of the list.
  const std::tuple<const char*, const char*, const char*, const char*, const char*> picks[] = {
      {"cboRegion", "REGION", "Region", "SELECT SUPPREGION FROM SUREGION ORDER BY SUPPREGION", "SupplierRegion1"},
      {"cboCode", "CODE", "Supplier Code", "SELECT SUPPCODE FROM SUPPCODE ORDER BY SUPPCODE", "SupplierCode1"},
      {"cboType", "TYPES", "Type", "SELECT SUPPTYPE FROM SUPPTYPE ORDER BY SUPPTYPE", "SupplierType1"}};
  // The three boxes take the tops 108, 134 and 160. The loop leaves pickTop at 186, from which the
  // check box below is placed at 188.
  int pickTop = 108;
  for (const auto& [name, field, caption, sql, setupItem] : picks) {
    coreui::MakeLabel(this, tsContactDetails, std::string("lbl") + name, caption, 4, pickTop + 4, 90);
    auto* box = ui::Create<ui::TDBComboBox>(this);
    box->SetName(name);
    box->SetParent(tsContactDetails);
    box->SetBounds(98, pickTop, 170, 24);
    for (auto rows = core::OpenRoutineQuery(sql); !rows->Eof(); rows->Next()) box->Items().Add(rows->Fields(0).AsString());
    box->SetDataSource(dsPurchase.get());
    box->SetDataField(field);
    // The menu item name is copied into the handler, since the handler outlives the loop and its
    // array. The command is looked up at the moment of the double click, and if there is none the
    // click does nothing.
    box->OnDblClick = [box, item = std::string(setupItem)](ui::TComponent*) {
      if (const shell::TMenuCommand* command = shell::FindMenuCommand(item)) (*command)(box);
    };
    pickTop += 26;
  }
  chkEmailDocs = ui::Create<ui::TDBCheckBox>(this);
  chkEmailDocs->SetName("chkEmailDocs");
  chkEmailDocs->SetParent(tsContactDetails);
  chkEmailDocs->SetCaption(" Email Documents");
  chkEmailDocs->SetBounds(98, pickTop + 2, 170, 20);
  chkEmailDocs->SetDataSource(dsPurchase.get());
  chkEmailDocs->SetDataField("ISMAIL");
  const char* deliver[] = {"DADDR1", "DADDR2", "DADDR3", "DADDR4"};
  // The tops are 292, 318, 344 and 370, so the State and Code edits at 396 continue the same step
  // of 26.
  for (int i = 0; i < 4; ++i)
    edtDAddr[i] = edit(tsMain, std::string("edt") + deliver[i], deliver[i], "", 380, 292 + 26 * i, 270);
  // Over the address lines it captions, which sit past the room their own empty captions keep.
  coreui::MakeLabel(this, tsMain, "lblDeliverTo", " Deliver To Address ", 474, 274, 200);
  edtDAddState = edit(tsMain, "edtDAddState", "DADDSTATE", "State", 380, 396, 90);
  edtDAddCode = edit(tsMain, "edtDAddCode", "DADDCODE", "Code", 576, 396, 74);

  coreui::MakeLabel(this, tsMain, "lblOrderValueCaption", "Order Value", 8, 320, 90);
  lblOrderValue = coreui::MakeLabel(this, tsMain, "lblOrderValue", "0.00", 102, 320, 100);
  lblTaxName = coreui::MakeLabel(this, tsMain, "lblTaxName", core::GetTaxSettings().GetColumnString(core::TTaxSettingsObj::colTaxName), 8, 344, 90);
  lblTaxValue = coreui::MakeLabel(this, tsMain, "lblTaxValue", "0.00", 102, 344, 100);
  coreui::MakeLabel(this, tsMain, "lblTotalValueCaption", "Total Value", 8, 368, 90);
  lblTotalValue = coreui::MakeLabel(this, tsMain, "lblTotalValue", "0.00", 102, 368, 100);

  // Additional fields, the order's source and its creator, and the currency panel.
  gbAddFields = ui::Create<ui::TGroupBox>(this);
  gbAddFields->SetName("gbAddFields");
  gbAddFields->SetParent(tsAdditional);
  gbAddFields->SetAlign(ui::TAlign::alClient);
  coreui::MakeLabel(this, tsSource, "lblSourceCaption", "Source", 8, 12, 90);
  lblSource = coreui::MakeLabel(this, tsSource, "lblSource", "", 102, 12, 120);
  btnSourceInfo = coreui::MakeButton(this, tsSource, "btnSourceInfo", "...", "", 226, 8, 24, 22);
  coreui::MakeLabel(this, tsSource, "lblCreatedByCaption", "Created by", 8, 40, 90);
  lblCreatedBy = coreui::MakeLabel(this, tsSource, "lblCreatedBy", "", 102, 40, 200);
  pnlHeaderFX = coreui::MakePanel(this, tsMain, "pnlHeaderFX", ui::TAlign::alBottom, 64);
  const char* fxNames[] = {"lblFXCode", "lblFXDescription", "lblFXRate", "lblFXInverse", "lblFXNote", "shpFX"};
  // Lays the labels out in two rows of three: index 4 gets column 1 and row 1, which is left 228
  // and top 32. ShowHeaderCurrency hands these labels on by index, so the order of the names
  // matters and not just their places.
  for (int i = 0; i < 6; ++i) lblHeaderFX[i] = coreui::MakeLabel(this, pnlHeaderFX, fxNames[i], "", 8 + (i % 3) * 220, 6 + (i / 3) * 26, 210);
  PageControl1->OnChange = [this](ui::TComponent*) { RefreshHeaderPage(); };

  btnAdd->OnClick = [this](ui::TComponent*) { btnAddClick(); };
  btnCopy->OnClick = [this](ui::TComponent*) { btnCopyClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  // One button serves two pages, so the active page decides whether it picks a supplier address or
  // a reference for an order line.
  btnPick->OnClick = [this](ui::TComponent*) {
    if (pgPurchase->ActivePage() == Head) PickPhysicalAddress();
    if (pgPurchase->ActivePage() == Detail) PickLineReference();
  };

  // Gives a new record its defaults during Append. Values that depend on the user's choice, such
  // as the number, the type and the supplier, are written afterwards by btnAddClick and
  // SelectSupplier. Without a SETUP row the delivery address and the tax code stay unset, while
  // the other defaults are still given.
  qryPurchase->OnNewRecord = [this](db::TDataSet& d) {
    auto setup = core::OpenRoutineQuery("SELECT ADDR1, ADDR2, ADDR3, ADDR4, ADDSTATE, ADDCODE, DEFETAC FROM SETUP");
    if (!setup->Eof()) {
      const char* targets[] = {"DADDR1", "DADDR2", "DADDR3", "DADDR4", "DADDSTATE", "DADDCODE", "TAXBAC"};
      // Columns are matched by position alone: the seventh, DEFETAC, goes to TAXBAC. A column
      // added to the SELECT must be added at the same place in targets, and the count of 7 raised
      // with it.
      for (int i = 0; i < 7; ++i) d.FieldByName(targets[i]).SetValue(setup->Fields(i).Value());
    }
    d.FieldByName("RAISDATE").SetAsDateTime(base::Date());
    d.FieldByName("REQDATE").SetAsDateTime(base::Date());
    d.FieldByName("STATUS").SetAsString("Opened");
    d.FieldByName("TAXORIGIN_ID").SetAsInteger(0);
    d.FieldByName("CURCODE").SetAsString(HomeCurrency);
    d.FieldByName("ONEOFF").SetAsString("F");
    d.FieldByName("PORDER_UNAMESID").SetAsFloat(shell::TLoginUtils::GetCurrentUserNum());
    d.FieldByName("PORDER_SOURCE").SetAsInteger(0);
    d.FieldByName("PORDER_CREATETIME").SetAsDateTime(core::GetServerTimestamp());
  };
  // The field handlers are put in place on every open, before any row can be edited.
  qryPurchase->AfterOpen = [this](db::TDataSet& d) {
    // Refuses a blank type without a message, because Abort raises a silent exception.
    d.FieldByName("POTYPE").OnValidate = [](db::TField& f) {
      if (base::Trim(f.AsString()).empty()) base::Abort();
    };
    d.FieldByName("POTYPE").OnChange = [](db::TField& f) {
      f.DataSet()->FieldByName("FUNCTIONS").SetAsString(
          core::RoutineFirstText("SELECT FUNCTIONS FROM POTYPES WHERE POTYPE = :t", {{"t", f.AsString()}}));
    };
    // The supplier brought the currency, tax group and addresses with it, so it is fixed once the
    // order has been stored. During an insert it may still be changed, and SelectSupplier then
    // replaces those defaults.
    d.FieldByName("SUPPNAME").OnValidate = [this](db::TField& f) {
      if (f.DataSet()->State() != db::TDataSetState::dsInsert)
        throw core::EVyxError("You may not change an existing PO's Supplier.");
    };
    d.FieldByName("STATUS").OnValidate = [this](db::TField& f) {
      if (!dbstatusChange(f.AsString())) base::Abort();
    };
    BindHeaderTaxField(d);
  };
  qryPurchase->BeforePost = [this](db::TDataSet&) { HeaderBeforePost(); };
  // Keeps the handler that was already assigned, so that it runs as well. It is called after the
  // flags and CurrentPONum are brought up to date and before the list is reloaded.
  const db::TDataSetNotifyEvent afterPost = qryPurchase->AfterPost;
  qryPurchase->AfterPost = [this, afterPost](db::TDataSet& d) {
    // True only if HeaderBeforePost began the transaction itself. A transaction that was already
    // open when the save started is left for whoever opened it to commit.
    if (ownCloseTransaction_) {
      ownCloseTransaction_ = false;
      core::TDMVyx::GetJobDatabase()->Commit();
    }
    // The request to close lines belongs to the save just done. Left set, it could close the lines
    // of another order when that one is saved with the status Closed.
    CloseLinesOnSave = false;
    NewPOPending = false;
    CurrentPONum = d.FieldByName("PONUM").AsString();
    if (afterPost) afterPost(d);
    // The saved order is read back as stored, alone, until the list is entered or refreshed; not while closing.
    if (!Loading) ReloadList(CurrentPONum);
  };
  // If storing the header fails, the rollback also takes back the closing of the lines done in
  // HeaderBeforePost. CloseLinesOnSave stays set, so a second attempt to save closes the lines
  // again in a new transaction.
  qryPurchase->OnPostError = [this](db::TDataSet&, db::EDatabaseError&, bool&) {
    if (ownCloseTransaction_) {
      ownCloseTransaction_ = false;
      core::TDMVyx::GetJobDatabase()->Rollback();
    }
  };
}

void TfrmPurchase::RefreshHeaderPage() {
  // The result says whether any additional fields were built; the tab is hidden when there are
  // none.
  tsAdditional->SetTabVisible(
      coreui::BuildAddFieldEditors(this, gbAddFields, dsPurchase.get(), "Purchasing", AddFieldLabels, AddFieldEditors));
  // A record being inserted counts as a row even if the list has none. Without one of the two
  // there is no current order to read, so the source falls back to 0 and the creator to an empty
  // text.
  const bool row = qryPurchase->Active() && (qryPurchase->State() == db::TDataSetState::dsInsert || ListHasRows());
  const int source = row ? qryPurchase->FieldByName("PORDER_SOURCE").AsInteger() : 0;
  // Source 1 is MRP and 2 is Subcontract; any other value, including the 0 of a new order, is
  // shown as Manual. The info button exists for MRP orders alone.
  lblSource->SetCaption(source == 1 ? "MRP" : source == 2 ? "Subcontract" : "Manual");
  btnSourceInfo->SetVisible(source == 1);
  std::string creator;
  if (row) {
    auto user = core::OpenRoutineQuery("SELECT FIRSTNAME, LASTNAME FROM UNAMES WHERE UNAM_UNIQNO = :u",
                                       {{"u", qryPurchase->FieldByName("PORDER_UNAMESID").Value()}});
    if (!user->Eof()) {
      const std::string first = base::Trim(user->Fields(0).AsString()), last = base::Trim(user->Fields(1).AsString());
      // The space is added only when both names are there, so a user with just a last name is not
      // shown with a blank in front.
      creator = first.empty() ? last : last.empty() ? first : first + " " + last;
    }
  }
  lblCreatedBy->SetCaption(creator);
  ShowTradingName();
  ShowHeaderCurrency();
}

// The trading name is not stored on the order. It is read from the supplier by name, so it shows
// what the supplier record says now, and an empty caption when there is no current order.
void TfrmPurchase::ShowTradingName() {
  const bool row = qryPurchase->Active() && (qryPurchase->State() == db::TDataSetState::dsInsert || ListHasRows());
  lblTradingName->SetCaption(row ? core::RoutineFirstText("SELECT TRADINGNAME FROM SUPPLIER WHERE SUPPNAME = :s",
                                                          {{"s", qryPurchase->FieldByName("SUPPNAME").AsString()}})
                                 : std::string());
}

void TfrmPurchase::ShowHeaderCurrency() {
  const bool row = qryPurchase->Active() && (qryPurchase->State() == db::TDataSetState::dsInsert || ListHasRows());
  const std::string code = row ? qryPurchase->FieldByName("CURCODE").AsString() : std::string();
  // An order without a currency code is treated like one in the home currency: there is no
  // exchange rate worth showing, so the whole panel goes away.
  if (code.empty() || code == HomeCurrency) {
    pnlHeaderFX->SetVisible(false);
    return;
  }
  // The rate comes from the order itself and not from the currency table. NewPOPending merely
  // picks the note, because the rate of an order not yet saved is still today's one.
  core::TFXUtils::ShowFXInfoPanel(code, HomeCurrency, qryPurchase->FieldByName("CURRATE").AsFloat(),
                                  NewPOPending ? "(current rates)" : "(rates when PO created)", pnlHeaderFX,
                                  lblHeaderFX[0], lblHeaderFX[1], lblHeaderFX[2], lblHeaderFX[3], lblHeaderFX[4], lblHeaderFX[5]);
}

// ---- new, cancel, copy and delete ----------------------------------------------------------------

void TfrmPurchase::btnAddClick() {
  const std::string prefix = "Error while creating the new PO:\r\n\r\n";
  // The checks run from the cheapest to the one that asks the user, and every early return comes
  // before the new record is appended. The home currency comes first because the new order starts
  // out in it.
  if (HomeCurrency.empty()) {
    ui::MessageDlg(prefix + "The Home Currency has not yet been selected.", ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  const core::TCurrencyRec home = core::TFXUtils::GetCurrencyRecByCode(HomeCurrency);
  // With false as the first flag the failure is used as returned text, which is shown under the
  // common prefix. SelectSupplier passes true there and relies on an exception instead.
  const std::string failure = core::TFXUtils::CheckCurrency(home, false, true, true, true);
  if (!failure.empty()) {
    ui::MessageDlg(prefix + failure, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // An edit still open on the current order is settled before a number is asked for. If that does
  // not succeed, no new order is begun.
  if (!PostPending(*qryPurchase)) return;
  if (!SelectPONumber({}, true)) return;
  const std::string number = core::SelectedPONumber();
  if (number.empty()) return;
  // Set before the page is refreshed, because ShowHeaderCurrency reads it for its note. It also
  // tells btnCancelClick to remove the lines of the unsaved order, and is reset after a successful
  // post.
  NewPOPending = true;
  // Forgets the supplier of the previous new order. Otherwise entering the same supplier again
  // would look already applied to TypedSupplier, and this order would get the name without the
  // defaults.
  AppliedSupplier.clear();
  pgPurchase->SetActivePage(Head);
  SetButtonStates(pgHeader);
  ReloadList(number);
  // Append runs OnNewRecord, which fills in the defaults, so the number, type, currency and rate
  // have to be written after it.
  qryPurchase->Append();
  qryPurchase->FieldByName("PONUM").SetAsString(number);
  qryPurchase->FieldByName("POTYPE").SetAsString(core::SelectedPOType());
  qryPurchase->FieldByName("CURCODE").SetAsString(HomeCurrency);
  // A rate of 0 is stored as 1, which leaves amounts as they are when they are converted, while 0
  // would wipe them out or end up as a divisor. ApplySupplierDefaults keeps the same rule.
  qryPurchase->FieldByName("CURRATE").SetAsFloat(home.ForeignPerHome == 0 ? 1 : home.ForeignPerHome);
  pnlHeaderFX->SetVisible(false);
  RefreshHeaderPage();
  ShowOrderTotals();
  UpdateScreenState();
  // Comes after UpdateScreenState so that nothing set there can leave the supplier disabled on a
  // new order, and before the focus call, since a disabled edit cannot take the focus.
  edtSupplier->SetEnabled(true);
  coreui::SetFocusIfPossible(edtSupplier);
}

// Cancels from the inside out. On the Detail page it drops a line edit and stops there, with the
// header untouched. On another page a line edit still open is dropped first, then the header edit,
// and the screen returns to the list.
void TfrmPurchase::btnCancelClick() {
  if (pgPurchase->ActivePage() == Detail || qryLines->IsEditing()) {
    if (qryLines->IsEditing()) qryLines->Cancel();
    if (pgPurchase->ActivePage() == Detail) return;
  }
  if (!qryPurchase->IsEditing()) return;
  if (!qryPurchase->FieldByName("INVDATE").IsNull()) {
    qryPurchase->Cancel();
  } else if (NewPOPending) {
    // Lines may already be stored for an order whose header was never saved, and they would be
    // left without an order. The number is read before Cancel, because cancelling an insert throws
    // the record away.
    DeletePOLines(qryPurchase->FieldByName("PONUM").AsString());
    qryPurchase->Cancel();
    NewPOPending = false;
  } else {
    qryPurchase->Cancel();
  }
  // The status pick that asked for the closing was cancelled together with the edit, so a later
  // save must not act on it.
  CloseLinesOnSave = false;
  pgPurchase->SetActivePage(List);
  SetButtonStates(pgList);
  UpdateScreenState();
}

// Opens no transaction of its own: DeletePO calls it inside the one it started, while
// btnCancelClick calls it on its own.
void TfrmPurchase::DeletePOLines(const std::string& poNumber) {
  core::ExecRoutineSql("DELETE FROM PODETL WHERE PONUM = :PONUM", {{"PONUM", poNumber}});
}

void TfrmPurchase::btnCopyClick() {
  // The copy is built as a fresh order through TPurchOrd and not by duplicating rows. It takes
  // over the description, the note and the stock and descriptor lines, gets today's server date
  // for both dates, and may go to another supplier. No price of the source is read, and
  // qryPurchase stays on the source order until the new one is saved.
  if (!ListHasRows()) return;
  const std::string sourcePO = qryPurchase->FieldByName("PONUM").AsString();
  const TSelectSupplierResult supplier = TfrmSelectSupplier::Execute(qryPurchase->FieldByName("SUPPNAME").AsString());
  if (!supplier.Selected) return;
  if (!SelectPONumber(supplier.SupplierName, false)) return;
  std::string newNumber;
  try {
    core::TDMPoUtil module;
    core::TPurchOrd order;
    order.SetDMPoUtil(&module);
    order.Clear();
    order.SetPOType(core::SelectedPOType());
    // The number picked by the user is passed on only if the order does not number itself. That is
    // why the final number is taken from order.PONum after Save and not from the selection.
    if (!order.AutoNumber) order.SetManualPONum(core::SelectedPONumber());
    order.SetSupplier(supplier.SupplierName);
    order.SingleReqDate = true;
    order.RaiseDate = order.ReqDate = base::DateOf(core::GetServerDate());
    order.Description = qryPurchase->FieldByName("DESCRIPT").AsString();
    order.Note = qryPurchase->FieldByName("NOTE").AsString();
    order.Source = 0;
    auto lines = core::OpenRoutineQuery("SELECT TYPES, REFERENCE, QTY, DESCRIPT, NOTE FROM PODETL WHERE PONUM = :p "
                                        "ORDER BY LINE",
                                        {{"p", sourcePO}});
    for (; !lines->Eof(); lines->Next()) {
      const std::string type = base::Trim(lines->Fields(0).AsString());
      // Lines of other types are left out of the copy. For an order with two Stock lines and one
      // of another type, the new order gets two lines.
      if (type != "Stock" && type != "Descriptor") continue;
      core::TPurchOrdDetail& line = order.AddDetail();
      line.SetQty(lines->Fields(2).AsFloat());
      if (type == "Stock") line.SetItemID(lines->Fields(1).AsString());
      else line.SetDescriptorID(lines->Fields(1).AsString());
      // Written after the item or descriptor is set, so the wording of the source order is what
      // the line ends up with.
      line.Descript = lines->Fields(3).AsString();
      line.SetNote(lines->Fields(4).AsString());
      line.Source = 0;
    }
    order.Save();
    newNumber = order.PONum;
  } catch (const core::EPuchOrdException& e) {
    // Order errors are shown and the method stops before the reload, so the list stays on the
    // source order. Exceptions of other kinds go on to the caller.
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // The new row has to be read into the list before Locate can find it.
  ReloadList({});
  qryPurchase->Locate("PONUM", base::Variant(newNumber));
  CurrentPONum = newNumber;
  UpdateScreenState();
}

// On the Detail page the button deletes a line, and on the list page the whole order. On the
// Header page it does nothing.
void TfrmPurchase::btnDeleteClick() {
  if (pgPurchase->ActivePage() == Detail) {
    DeleteLine();
    return;
  }
  if (pgPurchase->ActivePage() == List && ListHasRows()) DeletePO();
}

void TfrmPurchase::DeletePO() {
  if (ui::MessageDlg("Are you sure you wish to Delete this Purchase Order?", ui::TMsgDlgType::mtWarning,
                     ui::mbYes | ui::mbNo) != ui::mrYes)
    return;
  // Kept in a local because the statements below and the reload take away the row it comes from.
  const std::string po = qryPurchase->FieldByName("PONUM").AsString();
  // Receipts point to order lines through UNIQU_ and not to the order, hence the join. A single
  // receipt on any line is enough to refuse the deletion.
  if (core::RoutineHasRow("SELECT FIRST 1 R.UNUM FROM PORECS R JOIN PODETL D ON D.UNIQU_ = R.UNIQU_ WHERE D.PONUM = :p",
                          {{"p", po}})) {
    ui::ShowMessage("Sorry - You can't delete this Purchase Order because there have been receipts");
    return;
  }
  db::TDatabase* company = core::TDMVyx::GetJobDatabase();
  try {
    company->StartTransaction();
    // Job lines bought through this order go back to subcontracting.
    core::ExecRoutineSql("UPDATE JOBDETL SET PONAME = '' WHERE JOBDETNO IN "
                         "(SELECT JOBDETNO FROM PODETL WHERE PONUM = :p AND JOBDETNO IS NOT NULL AND JOBDETNO <> 0)",
                         {{"p", po}});
    core::DeletePOCharTempOfPO(po);
    // The lines go after the job update, which finds its job lines through PODETL. If they were
    // deleted first, the subselect would come back empty and PONAME would keep the number of an
    // order that is gone.
    DeletePOLines(po);
    core::ExecRoutineSql("DELETE FROM PORDER WHERE PONUM = :p", {{"p", po}});
    company->Commit();
  } catch (const std::exception& e) {
    // The test is needed because StartTransaction is inside the try as well: if it fails, there is
    // nothing to roll back.
    if (company->InTransaction()) company->Rollback();
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  ReloadList({});
  // The deleted number must not stay current. The order the reloaded list stands on takes its
  // place, or an empty text when no orders are left.
  CurrentPONum = ListHasRows() ? qryPurchase->FieldByName("PONUM").AsString() : std::string();
  UpdateScreenState();
}

// ---- supplier ------------------------------------------------------------------------------------

int TfrmPurchase::CheckSupplierName(const std::string& name) {
  // Returns 3 for a blank supplier, 2 for one that exists and 1 for an unknown one;
  // HeaderBeforePost picks its message by these codes. Blankness is judged by the text in the
  // edit, existence by the name passed in.
  if (base::Trim(edtSupplier->Text()).empty()) return 3;
  return TSuppUtils::Exists(name) ? 2 : 1;
}

// Runs when the user leaves the supplier edit and turns the typed text into a full selection. It
// acts during an insert alone, since a stored order keeps its supplier.
void TfrmPurchase::TypedSupplier() {
  if (!qryPurchase->Active() || qryPurchase->State() != db::TDataSetState::dsInsert) return;
  const std::string typed = base::Trim(edtSupplier->Text());
  if (typed.empty()) return;
  // The name as the supplier is stored (names are unique without regard to case).
  const std::string name =
      core::RoutineFirstText("SELECT SUPPNAME FROM SUPPLIER WHERE SUPPNAME_UPPER = UPPER(:u)", {{"u", typed}});
  if (name.empty()) return;  // no such supplier: the save says so
  // Compares with the supplier whose defaults were last applied, so that passing through the edit
  // again does not overwrite fields the user has changed since. If ABC is applied and the user
  // types abc, the lookup gives ABC, the names match, and just the spelling in the field is
  // corrected.
  if (name != AppliedSupplier) {
    // The focus is just leaving the edit, so it is not pulled back as it is after a pick from the
    // lookup.
    SelectSupplier(name, false);
  } else if (qryPurchase->FieldByName("SUPPNAME").AsString() != name) {
    // The supplier whose defaults the order has, typed again in another way: only its name is put back.
    qryPurchase->FieldByName("SUPPNAME").SetAsString(name);
  }
}

// All checks on the supplier and its currency come before the order is touched, so a refused
// supplier costs the order its supplier name and nothing else. AppliedSupplier is kept in that
// case, because the fields still hold the defaults of the supplier applied before.
void TfrmPurchase::SelectSupplier(const std::string& name, bool refocus) {
  core::TCurrencyRec currency;
  try {
    if (!TSuppUtils::Exists(name)) throw core::EVyxError("Supplier " + name + " does not exist.");
    if (TSuppUtils::GetSupplierStatus(name) != 0) throw core::EVyxError("Supplier " + name + " is not active.");
    currency = core::TFXUtils::GetCurrencyRecByCode(TSuppUtils::GetSuppCurrency(name));
    // The returned text is not used here, so only an exception from the check can stop the
    // selection.
    core::TFXUtils::CheckCurrency(currency, true, true, true, true);
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Error while selecting the supplier:\r\n\r\n") + e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    if (!qryPurchase->IsEditing()) qryPurchase->Edit();
    qryPurchase->FieldByName("SUPPNAME").Clear();
    return;
  }
  if (!qryPurchase->IsEditing()) qryPurchase->Edit();
  // The name must be in the record before ApplySupplierDefaults runs, because that method reads
  // SUPPNAME from there and takes no name as a parameter.
  qryPurchase->FieldByName("SUPPNAME").SetAsString(name);
  AppliedSupplier = name;
  ApplySupplierDefaults(currency.Code, currency.ForeignPerHome);
  ApplySupplierTax(name);
  if (refocus) coreui::SetFocusIfPossible(edtSupplier);
  ShowTradingName();
  ShowHeaderCurrency();
}

// Needs the order in insert or edit state with SUPPNAME already set. Currency and rate are written
// first and stay even if no supplier row is found. The address comes from the supplier's delivery
// address if there is exactly one, otherwise from the supplier itself.
void TfrmPurchase::ApplySupplierDefaults(const std::string& currencyCode, double currencyRate) {
  db::TDataSet& po = *qryPurchase;
  const std::string name = po.FieldByName("SUPPNAME").AsString();
  po.FieldByName("CURCODE").SetAsString(currencyCode);
  po.FieldByName("CURRATE").SetAsFloat(currencyRate == 0 ? 1 : currencyRate);
  auto supp = core::OpenRoutineQuery(
      "SELECT TAXGRP, SHIPMETHOD, TYPES, REGION, CODES, ISMAIL, CONTACT, EMAIL, MOBILE, FAX, PHONE, SUPPADD1, SUPPADD2, "
      "SUPPADD3, SUPPADD4, SUPPACODE, SUPPSTATE FROM SUPPLIER WHERE SUPPNAME = :s",
      {{"s", name}});
  if (supp->Eof()) return;
  auto value = [&](const char* field) { return supp->FieldByName(field).Value(); };
  const std::pair<const char*, const char*> direct[] = {{"COMPGRP", "TAXGRP"}, {"SHIPMETHOD", "SHIPMETHOD"},
                                                        {"TYPES", "TYPES"},     {"REGION", "REGION"},
                                                        {"CODE", "CODES"},      {"CONTACT", "CONTACT"},
                                                        {"EMAIL", "EMAIL"},     {"MOBILE", "MOBILE"},
                                                        {"FAX", "FAX"},         {"PHONE", "PHONE"}};
  // Copied as they are, nulls included, so nothing of a supplier chosen earlier stays behind in
  // these fields. The names differ in places: COMPGRP takes TAXGRP and CODE takes CODES.
  for (const auto& [to, from] : direct) po.FieldByName(to).SetValue(value(from));
  // Whatever is not exactly T, a null included, becomes F, so the check box has a definite state.
  po.FieldByName("ISMAIL").SetAsString(supp->FieldByName("ISMAIL").AsString() == "T" ? "T" : "F");
  auto addresses = core::OpenRoutineQuery(
      "SELECT SUPPADD1, SUPPADD2, SUPPADD3, SUPPADD4, SUPPACODE, SUPPSTATE, CONTACT, FAX, PHONE FROM SUPPDEL "
      "WHERE SUPPNAME = :s",
      {{"s", name}});
  const char* addressTo[] = {"ADDR1", "ADDR2", "ADDR3", "ADDR4", "ADDCODE", "ADDSTATE"};
  const char* addressFrom[] = {"SUPPADD1", "SUPPADD2", "SUPPADD3", "SUPPADD4", "SUPPACODE", "SUPPSTATE"};
  bool single = false;
  // Finds out whether there is exactly one address without counting: with one row, Next runs into
  // the end and single is true; with two it does not. First brings the cursor back to the row that
  // is copied below.
  if (!addresses->Eof()) {
    addresses->Next();
    single = addresses->Eof();
    addresses->First();
  }
  if (single) {
    for (int i = 0; i < 6; ++i) po.FieldByName(addressTo[i]).SetValue(addresses->FieldByName(addressFrom[i]).Value());
    // Contact, fax and phone were already filled from the supplier, so a blank in the delivery
    // address leaves the supplier's value standing. The address columns above are copied even when
    // blank.
    for (const char* f : {"CONTACT", "FAX", "PHONE"})
      if (!Blank(addresses->FieldByName(f).Value())) po.FieldByName(f).SetValue(addresses->FieldByName(f).Value());
    return;
  }
  // With no delivery address, or with several to choose from, the supplier's own address is used.
  // The columns have the same names in both tables, so addressFrom serves for both. The user can
  // still pick one of several through PickPhysicalAddress.
  for (int i = 0; i < 6; ++i) po.FieldByName(addressTo[i]).SetValue(value(addressFrom[i]));
  const std::string contact = base::Trim(supp->FieldByName("CONTACT").AsString());
  if (contact.empty()) return;
  TSupplierContactInfoRec info;
  TSuppUtils::GetSupplierContact(name, contact, info);
  if (!info.Found) return;
  const std::pair<const char*, const std::string*> fromContact[] = {
      {"CONTACT", &info.CONTNAME}, {"FAX", &info.FAX}, {"PHONE", &info.PHONE}, {"EMAIL", &info.EMAIL}, {"MOBILE", &info.MOBILE}};
  // Details of the contact's own record win over the general ones of the supplier, but just where
  // they are filled in: a contact with a mobile number and no fax changes MOBILE and leaves FAX
  // alone.
  for (const auto& [field, text] : fromContact)
    if (!base::Trim(*text).empty()) po.FieldByName(field).SetAsString(*text);
}

void TfrmPurchase::PickPhysicalAddress() {
  const std::string supplier = base::Trim(edtSupplier->Text());
  // Asked beforehand so that the user gets a plain message and not an empty lookup.
  if (!core::RoutineHasRow("SELECT FIRST 1 SUPPDELID FROM SUPPDEL WHERE SUPPNAME = :s", {{"s", supplier}})) {
    ui::MessageDlg("Sorry - There are no physical addresses for this Supplier", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  const std::string chosen = coreui::ShowQueryLookup(
      "SUPPDEL", "DELNAME,SUPPNAME,SUPPADD1,SUPPADD2,SUPPADD3,SUPPADD4,CONTACT,PHONE,FAX,SUPPACODE", "T,F,T,T,T,T,T,T,T,T",
      "Delivery Name,Supplier Name,Address 1,Address 2,Address 3,Address 4,Contact,Phone,Fax,Code,", "DELNAME", "DELNAME",
      "Select a Physical Address", {}, "SUPPNAME = " + core::SqlStr(supplier), "DELNAME", 0, {});
  // An empty result means nothing was picked, and the order keeps its address.
  if (!chosen.empty()) ApplyPhysicalAddress(chosen);
  coreui::SetFocusIfPossible(edtAddr1);
}

// With validate false it offers the list on a double click; with validate true it checks the text
// typed. The order is put into edit mode only once there is something to write.
void TfrmPurchase::PickShipMethod(bool validate) {
  if (!qryPurchase->Active() || (!qryPurchase->IsEditing() && !ListHasRows())) return;
  const std::string typed = dxDBShipMethod->Text();
  const std::string chosen = coreui::KnownCode(
      "SHIPMETHODS", "SHIPMETHOD",
      coreui::ValidateOrShowQueryLookup("SHIPMETHODS", "SHIPMETHOD,METHODDESC,SUPPNAME", "T,T,T",
                                        "Ship Method, Description, Supplier,", "SHIPMETHOD", "SHIPMETHOD",
                                        "Select a Ship Method", typed, {}, "SHIPMETHOD", 0, validate, {}));
  // Leaving the list without a choice keeps the present ship method. When validating, an empty
  // result means the typed text is not a known method, and the field is cleared below.
  if (!validate && chosen.empty()) return;
  if (!qryPurchase->IsEditing()) qryPurchase->Edit();
  if (chosen.empty()) qryPurchase->FieldByName("SHIPMETHOD").Clear();
  else qryPurchase->FieldByName("SHIPMETHOD").SetAsString(chosen);
}

void TfrmPurchase::ApplyPhysicalAddress(const std::string& delName) {
  auto row = core::OpenRoutineQuery(
      "SELECT SUPPADD1, SUPPADD2, SUPPADD3, SUPPADD4, SUPPSTATE, SUPPACODE, CONTACT, PHONE, FAX FROM SUPPDEL "
      "WHERE SUPPNAME = :s AND DELNAME = :d",
      {{"s", base::Trim(edtSupplier->Text())}, {"d", delName}});
  if (row->Eof()) return;
  if (!qryPurchase->IsEditing()) qryPurchase->Edit();
  const char* always[] = {"ADDR1", "ADDR2", "ADDR3", "ADDR4"};
  // The four address lines are overwritten even with blanks. Otherwise a two-line address picked
  // after a four-line one would keep the last two lines of the old address.
  for (int i = 0; i < 4; ++i) qryPurchase->FieldByName(always[i]).SetValue(row->Fields(i).Value());
  // The numbers are column positions in the SELECT above: 4 is SUPPSTATE and 8 is FAX. They must
  // be changed along with the column list.
  const std::pair<const char*, int> whenGiven[] = {{"ADDSTATE", 4}, {"ADDCODE", 5}, {"CONTACT", 6}, {"PHONE", 7}, {"FAX", 8}};
  for (const auto& [field, index] : whenGiven)
    if (!Blank(row->Fields(index).Value())) qryPurchase->FieldByName(field).SetValue(row->Fields(index).Value());
}

// ---- status, totals and save ---------------------------------------------------------------------

bool TfrmPurchase::dbstatusChange(const std::string& picked) {
  if (base::Trim(picked).empty()) return false;
  // Picking another status withdraws a closing agreed to before, so going from Closed back to
  // Opened and saving leaves the lines open.
  if (picked != "Closed") {
    CloseLinesOnSave = false;
    return true;
  }
  const std::string po = qryPurchase->FieldByName("PONUM").AsString();
  // Reads the status from the table, because the record in the dataset may hold an unsaved one. An
  // order already stored as closed needs neither the checks nor the question again.
  const std::string stored = core::RoutineFirstText("SELECT STATUS FROM PORDER WHERE PONUM = :p", {{"p", po}});
  if (base::UpperCase(base::Trim(stored)) == "CLOSED") return true;
  // With 10 ordered, 6 received and 4 matched the line counts and the closing is refused; with 6
  // matched it does not. For a return of -5 with -3 received and -1 matched it counts too.
  if (core::RoutineFirstFloat(kUnmatchedLines, {{"PONUM", po}}) > 0) {
    ui::MessageDlg("This PO cannot be closed because one or more lines have a received quantity that has not been fully "
                   "matched in the PO Invoices screen.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  // The question is asked only if there are open lines, because the second half of the condition
  // is not evaluated otherwise.
  if (!core::PurchaseOrderAllLinesClosed(po) &&
      ui::MessageDlg("This PO has some detail lines that are still open.\r\rClosing this PO will close any remaining open "
                     "PO lines as well.\r\rOK to close this PO?",
                     ui::TMsgDlgType::mtWarning, ui::mbYes | ui::mbNo) != ui::mrYes)
    return false;
  // Just a note for the save: the lines are closed in HeaderBeforePost, so cancelling the edit
  // leaves them as they were.
  CloseLinesOnSave = true;
  return true;
}

void TfrmPurchase::ShowOrderTotals() {
  const std::string po = qryPurchase->Active() ? qryPurchase->FieldByName("PONUM").AsString() : std::string();
  if (po.empty()) return;
  // SUM without GROUP BY gives one row even for an order without lines, so the result needs no Eof
  // test.
  auto sums = core::OpenRoutineQuery("SELECT SUM(EXTPRICE), SUM(GST) FROM PODETL WHERE PONUM = :p", {{"p", po}});
  OrderValue = Round2(sums->Fields(0).AsFloat());
  TaxValue = Round2(sums->Fields(1).AsFloat());
  // Adds the rounded parts so that the three captions agree with each other. 10.375 and 1.375 are
  // shown as 10.38 and 1.38 with a total of 11.76, although the exact sum is 11.75.
  TotalValue = Round2(OrderValue + TaxValue);
  lblOrderValue->SetCaption(base::FormatFloat("0.00", OrderValue));
  lblTaxValue->SetCaption(base::FormatFloat("0.00", TaxValue));
  lblTotalValue->SetCaption(base::FormatFloat("0.00", TotalValue));
}

// Runs before each post of the header and stops it by raising an exception. The checks come first
// and the write to PODETL last, so a failed check leaves no transaction open and no line closed.
void TfrmPurchase::HeaderBeforePost() {
  db::TDataSet& po = *qryPurchase;
  switch (CheckSupplierName(po.FieldByName("SUPPNAME").AsString())) {
    case 1:
      ui::MessageDlg("This supplier does not exist.", ui::TMsgDlgType::mtError, ui::mbOK);
      // Abort raises an exception, so control does not fall through into the next case.
      base::Abort();
    case 3:
      ui::MessageDlg("Sorry - The Supplier Name is a required field", ui::TMsgDlgType::mtWarning, ui::mbOK);
      base::Abort();
    default:
      break;
  }
  // An order with an invoice date is saved as closed whatever was picked. This stands before the
  // test on the status further down, which has to see the final value.
  if (!po.FieldByName("INVDATE").IsNull()) po.FieldByName("STATUS").SetAsString("Closed");
  // The number was chosen when the order was begun, and another user may have saved an order under
  // it since. An existing order being edited would find itself, so the test is limited to inserts.
  if (po.State() == db::TDataSetState::dsInsert && core::PurchaseOrderExists(po.FieldByName("PONUM").AsString()))
    throw core::EVyxError("Sorry - This PO Number already exists");
  if (po.FieldByName("RAISDATE").IsNull()) throw core::EVyxError("You need to enter a Creation Date.");
  if (po.FieldByName("REQDATE").IsNull()) throw core::EVyxError("You need to enter a Due Date.");
  if (CloseLinesOnSave && po.FieldByName("STATUS").AsString() == "Closed") {
    // The header and the closing of its open lines are one save.
    db::TDatabase* company = core::TDMVyx::GetJobDatabase();
    // Joins a transaction that is already running, and otherwise starts one and marks it as its
    // own. AfterPost commits and OnPostError rolls back by that mark.
    if (!company->InTransaction()) {
      company->StartTransaction();
      ownCloseTransaction_ = true;
    }
    core::ExecRoutineSql("UPDATE PODETL SET CLOSED = 'T' WHERE PONUM = :p AND (CLOSED IS NULL OR CLOSED <> 'T')",
                         {{"p", po.FieldByName("PONUM").AsString()}});
  }
}

}  // namespace purchasing
