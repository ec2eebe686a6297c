/*
 * Provides the setup screens for supplier types, supplier terms, PO types and manufacturers, and
 * ties them to menu commands. Each constructor builds the common frame around a table, opens the
 * table, adds the grid columns and then calls FinishFrame. For terms, PO types and manufacturers
 * the rules sit in the table's own events, assigned before it is opened: new rows get their
 * defaults there, and a BeforePost handler stops a bad row by throwing. Deleting a type or term is
 * refused while it is the default; deleting a manufacturer instead clears or replaces the
 * references to it in one transaction.
 */
#include "areas/purchasing/setup/purch_setup.h"

#include "areas/purchasing/purch_utils.h"
#include "areas/purchasing/setup/po_type_dialog.h"
#include "areas/purchasing/suppliers/supplier_screen.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/startup_wiz.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/mrp/mrp_facts.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

constexpr const char* kIsDefault = "This is set as a default, please change the default before you delete.";
constexpr ui::TColor kReadOnlyColour = core::TVyxUtils::ReadOnlyColor;

bool Confirm(const std::string& text) {
  return ui::MessageDlg(text, ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes;
}

// A box shown, then the post or delete abandoned.
[[noreturn]] void RefuseWith(const std::string& text, ui::TMsgDlgType type = ui::TMsgDlgType::mtWarning) {
  ui::MessageDlg(text, type, ui::mbOK);
  // Throws the silent EAbort, which leaves the running dataset event and so stops the operation
  // without a second message.
  base::Abort();
}

// Swaps both kinds of quote for a backquote and keeps the length: 6'x4" becomes 6`x4`.
std::string Backquoted(std::string text) {
  for (char& c : text)
    if (c == '\'' || c == '"') c = '`';
  return text;
}

std::string Text(const db::TDataSet& data, const std::string& field) {
  // The cast is there because the field lookup is not const, while CurrentKey and other const
  // methods need to read fields.
  return const_cast<db::TDataSet&>(data).FieldByName(field).AsString();
}

// Active is tested first, so a closed dataset counts as having no row and IsEmpty is not asked of
// it.
bool HasRow(const db::TDataSet& data) { return data.Active() && !const_cast<db::TDataSet&>(data).IsEmpty(); }

// Runs a delete, keeping quiet about a refusal whose box was shown already.
void DeleteQuietly(db::TDataSet& data) {
  // Only the silent abort is swallowed; a database error still reaches the caller.
  try {
    data.Delete();
  } catch (const base::EAbort&) {
  }
}

// The table on the company database in key order.
void OnCompanyTable(db::TTable& table, const std::string& name, const std::string& key) {
  // Must run before the table is opened, as each screen's constructor does.
  table.SetDatabase(core::TDMVyx::GetJobDatabase());
  table.TableName = name;
  table.IndexFieldNames = key;
}

template <class T>
void ShowModalScreen() {
  // The form is created without an owner, so it has to be freed here once the modal loop ends.
  auto* form = ui::Create<T>(nullptr);
  form->ShowModal();
  form->Free();
}

}  // namespace

// ---- supplier types ---------------------------------------------------------------------------------

TfrmSupptype::TfrmSupptype(ui::TComponent* owner) : TPurchSetupForm(owner) {
  SetName("frmSupptype");
  SetCaption("Supplier Types Screen");
  BuildFrame("Default Supplier Type:", dm.tblSUPPTYPE, nullptr);
  dm.tblSUPPTYPE.Open();
  grid->CreateColumn("SUPPTYPE", "Supplier Type", "colSUPPTYPE");
  grid->CreateColumn("DESCRPT", "Description", "colDESCRPT");
  // The same name is given to IsDefault in btnDeleteClick; change both together, or the delete
  // would test a different default from the one this frame works with.
  FinishFrame("DEFSUPPTP");
}

// Unhooks the grid before the members and the base class are torn down, so it cannot follow a data
// source into a dataset that is going away.
TfrmSupptype::~TfrmSupptype() { grid->SetDataSource(nullptr); }

// An empty string stands for "no current row", whether the table is closed or has no records.
std::string TfrmSupptype::CurrentKey() const {
  return HasRow(dm.tblSUPPTYPE) ? Text(dm.tblSUPPTYPE, "SUPPTYPE") : std::string();
}

void TfrmSupptype::btnDeleteClick() {
  if (IsDefault("DEFSUPPTP")) {
    ui::WarningBox(kIsDefault);
    return;
  }
  if (HasRow(dm.tblSUPPTYPE) && Confirm("Delete the Current Record?")) DeleteQuietly(dm.tblSUPPTYPE);
}

// ---- supplier terms ---------------------------------------------------------------------------------

TfrmSuppTerms::TfrmSuppTerms(ui::TComponent* owner) : TPurchSetupForm(owner), tblTerms("tblTerms") {
  SetName("frmSuppTerms");
  SetCaption("Supplier Terms");
  OnCompanyTable(tblTerms, "SUPPTERMS", "DESCRIPT");
  BuildFrame("Default Terms:", tblTerms, nullptr);
  btnClose->SetCaption("Cl&ose");
  pnlCreditCard = coreui::MakePanel(this, this, "pnlCreditCard", ui::TAlign::alBottom, 36);
  coreui::MakeLabel(this, pnlCreditCard, "lblBankAcct", "Credit Card Account", 8, 10, 120);
  cboBankAcct = ui::Create<ui::TDBComboBox>(this);
  cboBankAcct->SetName("cboBankAcct");
  cboBankAcct->SetParent(pnlCreditCard);
  cboBankAcct->SetBounds(130, 6, 180, 24);
  coreui::MakeLabel(this, pnlCreditCard, "lblPayType", "Default Payment Type", 320, 10, 130);
  cboPayType = ui::Create<ui::TDBComboBox>(this);
  cboPayType->SetName("cboPayType");
  cboPayType->SetParent(pnlCreditCard);
  cboPayType->SetBounds(452, 6, 180, 24);
  // The two lists offer card accounts and card payment types, the same kinds BeforePost insists
  // on. They are read once, so an account added while the screen is open does not appear.
  for (auto rows = core::OpenRoutineQuery("SELECT BANKCODE FROM BANKACCS WHERE BACC_ACCTTYPE = 'C' ORDER BY BANKCODE");
       !rows->Eof(); rows->Next())
    cboBankAcct->Items().Add(rows->Fields(0).AsString());
  for (auto rows = core::OpenRoutineQuery("SELECT PTYPE FROM PAYTYPES WHERE METHOD = 'CCARD' ORDER BY PTYPE");
       !rows->Eof(); rows->Next())
    cboPayType->Items().Add(rows->Fields(0).AsString());
  cboBankAcct->SetDataSource(&ds);
  cboBankAcct->SetDataField("STERMS_BANKCODE");
  cboPayType->SetDataSource(&ds);
  cboPayType->SetDataField("STERMS_PTYPE");

  // The flags are written as "F" and the discount as zero so that a new term starts as an ordinary
  // one without discount. The days due stay blank for the user to fill in.
  tblTerms.OnNewRecord = [](db::TDataSet& d) {
    d.FieldByName("TERMID").SetAsFloat(shell::GetNextUniqueNo());
    d.FieldByName("DISCPERCENT").SetAsFloat(0);
    d.FieldByName("DISCDAYS").SetAsInteger(0);
    d.FieldByName("STERMS_CCARD").SetAsString("F");
    d.FieldByName("EOM").SetAsString("F");
  };
  tblTerms.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  tblTerms.AfterPost = [this](db::TDataSet& d) {
    // Copied before the close, since the current row is lost with it.
    const std::string descript = d.FieldByName("DESCRIPT").AsString();
    d.Close();
    d.Open();
    // Reopening puts the cursor back at the start, so the table is walked to the row just posted,
    // ignoring case.
    for (d.First(); !d.Eof(); d.Next())
      if (base::SameText(d.FieldByName("DESCRIPT").AsString(), descript)) break;
    RefreshCreditCardState();
  };
  // The card panel belongs to the current row, so it has to be refreshed on each move.
  tblTerms.AfterScroll = [this](db::TDataSet&) { RefreshCreditCardState(); };
  tblTerms.AfterOpen = [this](db::TDataSet& d) {
    // Hooked on opening rather than once in the constructor, because AfterPost closes and reopens
    // the table and the hook must be there afterwards too.
    d.FieldByName("STERMS_CCARD").OnChange = [this](db::TField& f) { CreditCardChanged(f.AsString() == "T"); };
  };
  tblTerms.Open();
  grid->CreateColumn("DESCRIPT", "Description", "colDESCRIPT");
  grid->CreateColumn("TERMDAYS", "Days Due", "colTERMDAYS");
  grid->CreateColumn("EOM", "From End of Month", "colEOM")->Kind = ui::TColumnKind::ckCheck;
  grid->CreateColumn("DISCPERCENT", "Discount %", "colDISCPERCENT");
  grid->CreateColumn("DISCDAYS", "Discount Days", "colDISCDAYS");
  ui::TGridColumn* card = grid->CreateColumn("STERMS_CCARD", "Credit Card?", "colSTERMS_CCARD");
  card->Kind = ui::TColumnKind::ckCheck;
  // The card column shows only when the accounting configuration is 2 or higher.
  card->SetVisible(core::GetLedgerSettings().GetAccountingConfig() >= 2);
  for (const char* field : {"TERMDAYS", "EOM", "DISCPERCENT", "DISCDAYS"})
    grid->ColumnByFieldName(field)->OnCustomDrawCell = [this](ui::TDBGrid&, ui::TCellDrawInfo& info) {
      if (IsCreditCardRow()) info.Color = kReadOnlyColour;
    };
  FinishFrame("DEFSUPPTERMS");
  // Sets the state for the row the screen opens on, now that the columns exist.
  RefreshCreditCardState();
}

TfrmSuppTerms::~TfrmSuppTerms() {
  grid->SetDataSource(nullptr);
  cboBankAcct->SetDataSource(nullptr);
  cboPayType->SetDataSource(nullptr);
  // The table is a member and goes before the base class does; without this, a scroll during its
  // teardown could call back into a form already half destroyed.
  tblTerms.AfterScroll = nullptr;
}

std::string TfrmSuppTerms::CurrentKey() const { return HasRow(tblTerms) ? Text(tblTerms, "DESCRIPT") : std::string(); }

bool TfrmSuppTerms::IsCreditCardRow() const {
  // Anything but "T", a blank included, counts as ordinary terms.
  return tblTerms.Active() && Text(tblTerms, "STERMS_CCARD") == "T";
}

void TfrmSuppTerms::SetCreditCard(bool on) {
  // A field can be written only in edit or insert state. The row is left unposted, so BeforePost
  // still judges it later.
  if (!tblTerms.IsEditing()) tblTerms.Edit();
  tblTerms.FieldByName("STERMS_CCARD").SetAsString(on ? "T" : "F");  // the tick box of the grid does the same
}

void TfrmSuppTerms::CreditCardChanged(bool on) {
  // The row is changed first and the display second, since the refresh reads the tick and the
  // fields back from the row.
  coreui::ApplyCardTermsTick(tblTerms, "STERMS_", on);
  RefreshCreditCardState();
}

void TfrmSuppTerms::RefreshCreditCardState() { coreui::ShowCardTermsState(*grid, *pnlCreditCard, IsCreditCardRow()); }

// Runs before each post of a term, whether from a button or from leaving the row. Each refusal
// throws with its text, so the first failing check decides the message and the row stays unposted.
void TfrmSuppTerms::BeforePost() {
  auto refuse = [](const std::string& text) { throw core::EVyxError(text); };
  const std::string descript = base::Trim(Text(tblTerms, "DESCRIPT"));
  if (descript.empty()) refuse("Please enter a terms description");
  // Card terms need both an account and a payment type. Blanks are caught first, so the lookups
  // below run only on real values.
  if (IsCreditCardRow()) {
    const std::string bank = base::Trim(Text(tblTerms, "STERMS_BANKCODE"));
    const std::string payType = base::Trim(Text(tblTerms, "STERMS_PTYPE"));
    if (bank.empty()) refuse("You must select a Credit Card Account for credit card terms.");
    if (payType.empty()) refuse("You must select a default payment type for credit card terms.");
    // Being filled in is not enough: the method behind the payment type must be CCARD, and the
    // account's type must be C.
    if (TSuppUtils::GetPayMethodFromSuppPayType(payType) != "CCARD") refuse("The payment type must be of credit card type.");
    if (core::TCustUtils::GetBankAcctType(bank) != "C")
      refuse("The banking account specified must be a Credit Card Account.");
  }
  // Only an insert is looked up, since an edited row saved under its own description would find
  // itself.
  if (tblTerms.State() == db::TDataSetState::dsInsert &&
      core::RoutineHasRow("SELECT DESCRIPT FROM SUPPTERMS WHERE DESCRIPT = :d", {{"d", Text(tblTerms, "DESCRIPT")}}))
    refuse("Sorry - This is a Duplicate Term");
}

void TfrmSuppTerms::btnDeleteClick() {
  // Asked before the confirmation, so the user is not made to confirm a delete that would be
  // refused anyway.
  if (IsDefault("DEFSUPPTERMS")) {
    ui::WarningBox(kIsDefault);
    return;
  }
  if (HasRow(tblTerms) && Confirm("Delete this Supplier Term?")) DeleteQuietly(tblTerms);
}

// ---- PO types ---------------------------------------------------------------------------------------

std::string TfrmPOTypedef::ReportsFolder() { return ui::Application().ExeDir() + "Reports"; }

TfrmPOTypedef::TfrmPOTypedef(ui::TComponent* owner) : TPurchSetupForm(owner), tblTypes("tblTypes") {
  SetName("frmPOTypedef");
  SetCaption("PO Types");
  OnCompanyTable(tblTypes, "POTYPES", "POTYPE");
  BuildFrame("Default PO Type:", tblTypes, nullptr);
  btnClose->SetCaption("&Ok");
  tblTypes.OnNewRecord = [this](db::TDataSet& d) {
    // Clears the name kept from an earlier edit, so that it cannot be taken for the new row's.
    OldType.clear();
    d.FieldByName("FUNCTIONS").SetAsString("Order");
    // "T" is the value the PO type dialog tests for, so a new type has its numbers drawn unless
    // the tick is removed.
    d.FieldByName("AUTONUM").SetAsString("T");
  };
  // Kept trimmed, because BeforePost compares it with the trimmed new value.
  tblTypes.BeforeEdit = [this](db::TDataSet& d) { OldType = base::Trim(d.FieldByName("POTYPE").AsString()); };
  tblTypes.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  tblTypes.Open();
  grid->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    ui::TGridColumn* column = grid->FocusedColumn();
    // The prefix becomes the front of the PO number, so it is held to the same characters as the
    // number typed in the PO type dialog. Other columns accept these keys.
    if (column && column->FieldName() == "TYPEPREFIX") RefuseQuoteLikeKey(key);
  };
  grid->CreateColumn("POTYPE", "PO Type", "colPOTYPE");
  grid->CreateColumn("DESCRIPT", "Description", "colDESCRIPT");
  grid->CreateColumn("TYPEPREFIX", "Prefix", "colTYPEPREFIX");
  ui::TGridColumn* autoNum = grid->CreateColumn("AUTONUM", "Auto Numbering", "colAUTONUM");
  autoNum->Kind = ui::TColumnKind::ckCheck;
  // In startup mode 1 the numbering can be seen but not changed in the grid.
  autoNum->ReadOnly = shell::GetStartupMode() == 1;
  for (const char* field : {"PORDERTEMP", "POTYPES_GOODS_RECVD_TEMPLATE"}) {
    ui::TGridColumn* layout = grid->CreateColumn(
        field, std::string(field) == "PORDERTEMP" ? "PO Layout" : "PO Goods Received Note Layout", std::string("col") + field);
    layout->Kind = ui::TColumnKind::ckButton;
    // The field name is captured by value because the loop variable is gone by the time the button
    // is clicked.
    layout->OnButtonClick = [this, name = std::string(field)](ui::TGridColumn&, int) { SelectLayout(name); };
  }
  // Hidden, though the field is still filled: a new record gets "Order".
  grid->CreateColumn("FUNCTIONS", "Functions", "colFUNCTIONS")->SetVisible(false);
  FinishFrame("DEFPOTYPE");
}

TfrmPOTypedef::~TfrmPOTypedef() { grid->SetDataSource(nullptr); }

std::string TfrmPOTypedef::CurrentKey() const { return HasRow(tblTypes) ? Text(tblTypes, "POTYPE") : std::string(); }

void TfrmPOTypedef::BeforePost() {
  const std::string type = base::Trim(Text(tblTypes, "POTYPE"));
  if (type.empty()) throw core::EVyxError("Please enter the PO Type");
  if (base::Trim(Text(tblTypes, "DESCRIPT")).empty()) throw core::EVyxError("Please enter the Type Description");
  // An existing type keeps its name, which PORDER rows refer to by text. Both sides are trimmed,
  // so "PO" against "PO " is no change.
  if (tblTypes.State() == db::TDataSetState::dsEdit && type != OldType)
    throw core::EVyxError("The PO Type may not be changed");
  const std::string stored = Backquoted(Text(tblTypes, "POTYPE"));
  // Written back only when a quote was replaced, so an unaffected field is not touched.
  if (stored != Text(tblTypes, "POTYPE")) tblTypes.FieldByName("POTYPE").SetAsString(stored);
}

void TfrmPOTypedef::btnDeleteClick() {
  if (!HasRow(tblTypes)) return;
  if (IsDefault("DEFPOTYPE")) {
    ui::WarningBox(kIsDefault);
    return;
  }
  if (!Confirm("Delete this PO Type?")) return;
  // One matching order is enough to refuse, hence FIRST 1. The check comes after the confirmation
  // and directly before the delete.
  if (core::RoutineHasRow("SELECT FIRST 1 PONUM FROM PORDER WHERE POTYPE = :t", {{"t", CurrentKey()}})) {
    ui::WarningBox("Cannot delete - there are existing POs with this PO type.");
    return;
  }
  tblTypes.Delete();
}

void TfrmPOTypedef::SelectLayout(const std::string& field) {
  // A row still being inserted may have its layout chosen too, even when the table holds no
  // records yet.
  if (!HasRow(tblTypes) && tblTypes.State() != db::TDataSetState::dsInsert) return;
  const bool goodsNote = field == "POTYPES_GOODS_RECVD_TEMPLATE";
  ui::TFileDialogRequest request;
  request.Filter = "Report templates (*.rtm)|*.rtm";
  request.DefaultExt = "rtm";
  request.InitialDir = ReportsFolder();
  // The field holds the bare layout name, so the extension is added for the dialog: "MyOrder" is
  // offered as "MyOrder.rtm".
  const std::string current = Text(tblTypes, field);
  if (goodsNote) {
    request.Title = "Select the PO Goods Received Note Form Layout";
    // A goods received note without a layout suggests a standard file; a PO layout without one
    // suggests nothing.
    request.FileName = current.empty() ? "ppPOReceivedNotes.rtm" : current + ".rtm";
  } else if (!current.empty()) {
    request.FileName = current + ".rtm";
  }
  if (!ui::Dialogs().FileDialog(request) || request.Files.empty()) return;
  std::string name, message;
  // Turns the picked path into the name to store, or supplies the message that explains the
  // refusal.
  if (!ReportLayoutName(ReportsFolder(), request.Files.front(), name, message)) {
    ui::MessageDlg(message, ui::TMsgDlgType::mtError, ui::mbOK);
    return;
  }
  // Editing begins only once a file has been accepted, so a cancelled or refused choice leaves the
  // row as it was.
  if (!tblTypes.IsEditing()) tblTypes.Edit();
  tblTypes.FieldByName(field).SetAsString(name);
}

// ---- manufacturers ----------------------------------------------------------------------------------

TfrmManufacturers::TfrmManufacturers(ui::TComponent* owner)
    : TPurchSetupForm(owner), tblManu("tblManu"), qryItems("qryItems"), qrySuppliers("qrySuppliers") {
  SetName("frmManufacturers");
  SetCaption("Manufacturers");
  OnCompanyTable(tblManu, "MANUFACTURERS", "MANUNAME");
  pcManu = coreui::MakePageControl(this, this, "pcManu");
  tsManufacturers = pcManu->AddPage("Manufacturers", "tsManufacturers");
  tsItems = pcManu->AddPage("Items", "tsItems");
  BuildFrame("", tblManu, tsManufacturers);
  // BuildFrame makes the default controls for each setup screen; manufacturers have no default, so
  // they are hidden, and FinishFrame gets an empty name below.
  lblDefaultCaption->SetVisible(false);
  lblDefault->SetVisible(false);
  btnSetDefault->SetVisible(false);
  pcManu->SetAlign(ui::TAlign::alClient);
  memNotes = ui::Create<ui::TDBMemo>(this);
  memNotes->SetName("memNotes");
  memNotes->SetParent(tsManufacturers);
  memNotes->SetAlign(ui::TAlign::alBottom);
  memNotes->SetHeight(80);
  tblManu.OnNewRecord = [this](db::TDataSet& d) {
    OldName.clear();
    d.FieldByName("MANUID").SetAsFloat(shell::GetNextUniqueNo());
  };
  tblManu.BeforeEdit = [this](db::TDataSet& d) { OldName = base::Trim(d.FieldByName("MANUNAME").AsString()); };
  tblManu.BeforePost = [this](db::TDataSet&) { BeforePost(); };
  tblManu.Open();
  grid->CreateColumn("MANUNAME", "Manufacturer", "colMANUNAME");
  for (auto [field, caption] : {std::pair{"WEB", "Web Site"}, std::pair{"PHONE", "Phone"}, std::pair{"FAX", "Fax"},
                                std::pair{"EMAIL", "E-mail"}})
    grid->CreateColumn(field, caption, std::string("col") + field);
  memNotes->SetDataSource(&ds);
  memNotes->SetDataField("NOTES");

  qryItems.SetDatabase(core::TDMVyx::GetJobDatabase());
  // The left join keeps links whose item code has no ITEM row; they show without a description.
  // LoadItems supplies :MANUNAME.
  qryItems.SQL =
      "SELECT X.LINKCODE, I.DESCRIPT, X.REFCODE FROM XITEMCODES X LEFT JOIN ITEM I ON I.ITEMCODE = X.LINKCODE "
      "WHERE X.XTYPE = 'Manufacturer' AND X.CORSNAME = :MANUNAME ORDER BY I.DESCRIPT";
  qrySuppliers.SetDatabase(core::TDMVyx::GetJobDatabase());
  qrySuppliers.SQL =
      "SELECT CORSNAME, REFCODE FROM XITEMCODES WHERE XTYPE = 'Supplier' AND LINKCODE = :LINKCODE ORDER BY CORSNAME";
  dsItems.SetDataSet(&qryItems);
  // Links the queries as master and detail: :LINKCODE is taken from the current item row, so the
  // lower grid follows the upper one.
  qrySuppliers.SetDataSource(&dsItems);
  dsSuppliers.SetDataSet(&qrySuppliers);
  grdSuppliers = ui::Create<ui::TDBGrid>(this);
  grdSuppliers->SetName("grdSuppliers");
  grdSuppliers->SetParent(tsItems);
  grdSuppliers->SetAlign(ui::TAlign::alBottom);
  grdSuppliers->SetHeight(140);
  grdSuppliers->Bands(0).Caption = "Suppliers";
  grdItems = ui::Create<ui::TDBGrid>(this);
  grdItems->SetName("grdItems");
  grdItems->SetParent(tsItems);
  grdItems->SetAlign(ui::TAlign::alClient);
  grdItems->CreateColumn("LINKCODE", "Item Code", "colLINKCODE");
  grdItems->CreateColumn("DESCRIPT", "Description", "colItemDESCRIPT");
  grdItems->CreateColumn("REFCODE", "Mfg Part No", "colREFCODE");
  grdSuppliers->CreateColumn("CORSNAME", "Supplier Name", "colCORSNAME");
  grdSuppliers->CreateColumn("REFCODE", "Supplier Part No", "colSuppREFCODE");
  for (ui::TDBGrid* g : {grdItems, grdSuppliers}) {
    g->ReadOnly = true;
    g->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) { info.Color = kReadOnlyColour; };
  }
  grdItems->SetDataSource(&dsItems);
  grdSuppliers->SetDataSource(&dsSuppliers);
  pcManu->SetActivePage(tsManufacturers);
  // OnChanging runs before the switch and can forbid it; OnChange runs after it and loads the page
  // just shown.
  pcManu->OnChanging = [this](ui::TComponent*, bool& allow) { pcManuChanging(allow); };
  pcManu->OnChange = [this](ui::TComponent*) {
    UpdateButtons();
    if (pcManu->ActivePage() != tsManufacturers) LoadItems();
  };
  // Starting, posting or cancelling an edit changes which buttons apply, so they follow the
  // dataset's state.
  ds.OnStateChange = [this](db::TDataSource&) { UpdateButtons(); };
  FinishFrame({});
  UpdateButtons();
}

// New, Cancel and Delete act on the manufacturer table, so they are off on the Items page. Cancel
// also needs an edit in progress, and Delete is off during an insert because that row is not
// stored yet.
void TfrmManufacturers::UpdateButtons() {
  const bool first = pcManu->ActivePage() == tsManufacturers;
  btnNew->SetEnabled(first);
  btnCancel->SetEnabled(first && tblManu.IsEditing());
  btnDelete->SetEnabled(first && tblManu.State() != db::TDataSetState::dsInsert);
}

TfrmManufacturers::~TfrmManufacturers() {
  // Cleared first, since the handler reads the table and buttons and must not run while they are
  // being taken apart.
  ds.OnStateChange = nullptr;
  grid->SetDataSource(nullptr);
  memNotes->SetDataSource(nullptr);
  grdItems->SetDataSource(nullptr);
  grdSuppliers->SetDataSource(nullptr);
  // Cuts the detail query from the items, so closing them does not make it follow.
  qrySuppliers.SetDataSource(nullptr);
}

std::string TfrmManufacturers::CurrentKey() const { return HasRow(tblManu) ? Text(tblManu, "MANUNAME") : std::string(); }

void TfrmManufacturers::BeforePost() {
  const std::string name = base::Trim(Text(tblManu, "MANUNAME"));
  if (name.empty()) RefuseWith("A Manufacturer Name is Required", ui::TMsgDlgType::mtInformation);
  const bool inserting = tblManu.State() == db::TDataSetState::dsInsert;
  // The comparison is exact apart from outer spaces, so even a change of case is refused. Links
  // and items hold the manufacturer by name, and a rename here would leave them behind.
  if (!inserting && name != OldName) RefuseWith("The Manufacturer Name cannot be changed.");
  // Upper case on both sides makes "Bolts" a duplicate of "BOLTS". Edited rows are left out
  // because they would find themselves.
  if (inserting && core::RoutineHasRow("SELECT MANUNAME FROM MANUFACTURERS WHERE UPPER(MANUNAME) = :n",
                                       {{"n", base::UpperCase(name)}}))
    RefuseWith("Sorry - This is a Duplicate Manufacturer Name");
}

void TfrmManufacturers::pcManuChanging(bool& allow) {
  // Coming back from the Items page is always allowed; the conditions below apply only to leaving
  // the manufacturer page.
  if (pcManu->ActivePage() != tsManufacturers) return;
  // The pending row must be posted and a row must be current, because LoadItems searches by that
  // row's stored name.
  if (!PostPending() || !HasRow(tblManu)) allow = false;
}

void TfrmManufacturers::LoadItems() {
  qryItems.Close();
  // A parameter takes effect at the next opening, so the query is closed first and reopened after.
  qryItems.ParamByName("MANUNAME").SetAsString(CurrentKey());
  qryItems.Open();
  // Reopened after the items, so that it starts from the item row now current.
  qrySuppliers.Close();
  qrySuppliers.Open();
}

void TfrmManufacturers::btnDeleteClick() {
  // An edit in progress is settled first; if it cannot be posted, nothing is deleted.
  if (!PostPending()) return;
  if (!HasRow(tblManu) || !Confirm("Delete the Current Record?")) return;
  const std::string name = CurrentKey();
  if (!DeleteManufacturer(name)) return;
  // The row was removed by a separate statement and not through this table, so the table must be
  // reopened to drop it from the grid.
  tblManu.Close();
  tblManu.Open();
}

// Removes a manufacturer together with its links, returning false after a message when it is
// refused or fails. The MRP check comes before the transaction, so a refusal has nothing to undo.
bool TfrmManufacturers::DeleteManufacturer(const std::string& name) {
  if (core::MfgrInActiveMRPLevel(name)) {
    ui::MessageDlg("You may not delete this manufacturer because it is in the active MRP batch.",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  db::TDatabase* company = core::TDMVyx::GetJobDatabase();
  try {
    company->StartTransaction();
    core::ExecRoutineSql("UPDATE MRPPLAN SET MRPPLAN_MANUFACTURER = NULL WHERE MRPPLAN_MANUFACTURER = :m", {{"m", name}});
    // The item codes are collected before the links are deleted, because the links are the only
    // list of the items concerned.
    std::vector<std::string> items;
    for (auto rows = core::OpenRoutineQuery(
             "SELECT DISTINCT LINKCODE FROM XITEMCODES WHERE XTYPE = 'Manufacturer' AND CORSNAME = :m", {{"m", name}});
         !rows->Eof(); rows->Next())
      items.push_back(rows->Fields(0).AsString());
    core::ExecRoutineSql("DELETE FROM XITEMCODES WHERE XTYPE = 'Manufacturer' AND CORSNAME = :m", {{"m", name}});
    for (const std::string& item : items) {
      // Items whose own manufacturer is a different one lose just the link and keep their field.
      if (!core::RoutineHasRow("SELECT ITEMCODE FROM ITEM WHERE ITEMCODE = :i AND MANUFACTURER = :m",
                               {{"i", item}, {"m", name}}))
        continue;
      // Picks the remaining link with the lowest UNUM. With links A (4), B (7) and C (9), deleting
      // A gives the item B. It must follow the delete above, or A itself would be found again.
      const base::Variant next = core::RoutineFirstValue(
          "SELECT FIRST 1 CORSNAME FROM XITEMCODES WHERE XTYPE = 'Manufacturer' AND LINKCODE = :i ORDER BY UNUM",
          {{"i", item}});
      core::ExecRoutineSql("UPDATE ITEM SET MANUFACTURER = :n WHERE ITEMCODE = :i", {{"n", next}, {"i", item}});
    }
    // The manufacturer's own row goes last, after the references to it have been dealt with, and
    // the commit makes all the steps final together.
    core::ExecRoutineSql("DELETE FROM MANUFACTURERS WHERE MANUNAME = :m", {{"m", name}});
    company->Commit();
  } catch (const std::exception& e) {
    // The start of the transaction lies inside the try as well, so the failure may have come
    // before there was anything to roll back.
    if (company->InTransaction()) company->Rollback();
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
  return true;
}

// ---- openers ----------------------------------------------------------------------------------------

void ShowSupplierTypes() { ShowModalScreen<TfrmSupptype>(); }
void ShowSupplierTerms() { ShowModalScreen<TfrmSuppTerms>(); }
void ShowPOTypes() { ShowModalScreen<TfrmPOTypedef>(); }

void ShowManufacturers() {
  // An instance already open is brought forward instead of a second one being created; the other
  // three openers create a new form each time.
  if (auto* open = coreui::TVyxForm::FindInstance<TfrmManufacturers>()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  ShowModalScreen<TfrmManufacturers>();
}

// Must run before these menu entries can open their screens. The strings are the keys the commands
// are registered under, so they have to match the menu's own names.
void InstallPurchSetupCommands() {
  shell::RegisterMenuCommand("SupplierType1", std::function<void()>(ShowSupplierTypes));
  shell::RegisterMenuCommand("SupplierTerms1", std::function<void()>(ShowSupplierTerms));
  shell::RegisterMenuCommand("mnuPurchaseType", std::function<void()>(ShowPOTypes));
  shell::RegisterMenuCommand("Manufacturers1", std::function<void()>(ShowManufacturers));
}

}  // namespace purchasing
