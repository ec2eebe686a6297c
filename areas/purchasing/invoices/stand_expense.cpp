/*
 * Edits the recurring invoice templates of SEXPENSE in a memory table and starts their transfer
 * into supplier invoices. Load copies the rows in; posting a row runs BeforePost, which checks it
 * and has Store write it back to the database before the memory table accepts it. Field and
 * control events fill in dependent values such as the next date and the tax origin. The loading_
 * flag mutes most of these handlers while code, not the user, sets values. The transfer reads the
 * database table, so pending edits are saved first, and the templates are reset and read again
 * afterwards.
 */
#include "areas/purchasing/invoices/stand_expense.h"

#include <exception>

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/purchasing/invoices/supp_inv_utils.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// These texts fill the combo box and are the values BeforePost accepts. NextRecurringDate compares
// against the same spellings, so a text changed here alone would no longer move the date forward.
const char* const kFrequencies[] = {"Weekly", "Monthly", "Quarterly", "Yearly", "Other"};
// Load and Store both run through this list, so each name has to be a field of memRecurring as
// well as a column of SEXPENSE. A field missing here would be neither read nor saved.
const char* const kColumns[] = {"EXPENSENO", "REFID",    "DESCRIPT", "SUPPLIER", "FULL_ACCOUNT", "TAXACTC",
                                "TAXORIGIN_ID", "FREQUE", "AMOUNT",   "LTRADATE", "NEDATE",       "ORDDATE",
                                "DUEDATE",   "SINVOICENO", "NETT",    "TRANSFER", "PAYMENT_REF",  "NOTES"};

bool Blank(const db::TField& f) { return f.IsNull() || base::Trim(f.AsString()).empty(); }

}  // namespace

TfrmStandExpense::TfrmStandExpense(ui::TComponent* owner) : coreui::TVyxForm(owner), memRecurring("memRecurring") {
  SetName("frmStandExpense");
  SetCaption("Recurring Invoices");
  SetBounds(0, 0, 980, 600);
  using FT = db::TFieldType;
  memRecurring.FieldDefs.Add("EXPENSENO", FT::ftFloat);
  for (auto [name, size] : {std::pair{"REFID", 50}, std::pair{"DESCRIPT", 50}, std::pair{"SUPPLIER", 50},
                            std::pair{"FULL_ACCOUNT", 40}, std::pair{"TAXACTC", 10}})
    memRecurring.FieldDefs.Add(name, FT::ftString, size);
  memRecurring.FieldDefs.Add("TAXORIGIN_ID", FT::ftInteger);
  memRecurring.FieldDefs.Add("FREQUE", FT::ftString, 20);
  memRecurring.FieldDefs.Add("AMOUNT", FT::ftFloat);
  for (const char* f : {"LTRADATE", "NEDATE", "ORDDATE", "DUEDATE"}) memRecurring.FieldDefs.Add(f, FT::ftDateTime);
  memRecurring.FieldDefs.Add("SINVOICENO", FT::ftString, 30);
  memRecurring.FieldDefs.Add("NETT", FT::ftFloat);
  memRecurring.FieldDefs.Add("TRANSFER", FT::ftString, 1);
  memRecurring.FieldDefs.Add("PAYMENT_REF", FT::ftString, 100);
  memRecurring.FieldDefs.Add("NOTES", FT::ftMemo);
  memRecurring.CreateDataSet();
  dsRecurring.SetDataSet(&memRecurring);
  memRecurring.BeforePost = [this](db::TDataSet& d) { BeforePost(d); };
  // Load scrolls with every row it appends; the buttons are refreshed once at its end instead.
  memRecurring.AfterScroll = [this](db::TDataSet&) {
    if (!loading_) UpdateButtons();
  };
  memRecurring.FieldByName("FREQUE").OnChange = [this](db::TField&) { FrequencyChosen(); };
  memRecurring.FieldByName("LTRADATE").OnChange = [this](db::TField&) { FrequencyChosen(); };
  // A tax code changed by the user no longer comes from the supplier, so its origin goes back to
  // 0. Code that sets the code together with its origin turns loading_ on to get past this.
  memRecurring.FieldByName("TAXACTC").OnChange = [this](db::TField&) {
    if (!loading_) memRecurring.FieldByName("TAXORIGIN_ID").SetAsInteger(0);
  };
  memRecurring.FieldByName("TAXORIGIN_ID").OnChange = [this](db::TField& f) {
    lblTaxSource->SetCaption(core::TTaxObj::OriginToStr(f.AsInteger()));
  };

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnNew = coreui::MakeButton(this, buttons, "btnNew", "&New", "", 8, 8);
  btnCancel = coreui::MakeButton(this, buttons, "btnCancel", "C&ancel", "", 100, 8);
  btnDelete = coreui::MakeButton(this, buttons, "btnDelete", "&Delete", "", 192, 8);
  btnSave = coreui::MakeButton(this, buttons, "btnSave", "&Save", "", 284, 8);
  btnTransfer = coreui::MakeButton(this, buttons, "btnTransfer", "&Transfer", "", 376, 8);
  btnClose = coreui::MakeButton(this, buttons, "btnClose", "&Close", "", 880, 8);
  btnNew->OnClick = [this](ui::TComponent*) { btnNewClick(); };
  btnCancel->OnClick = [this](ui::TComponent*) { btnCancelClick(); };
  btnDelete->OnClick = [this](ui::TComponent*) { btnDeleteClick(); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnTransfer->OnClick = [this](ui::TComponent*) { btnTransferClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };

  auto* detail = coreui::MakePanel(this, this, "pnlDetail", ui::TAlign::alTop, 220);
  auto edit = [&](const std::string& field, const std::string& caption, int left, int top, int width) {
    coreui::MakeLabel(this, detail, "lbl" + field, caption, left, top + 4, 110);
    auto* e = new ui::TDBEdit(this);
    e->SetName("edt" + field);
    e->SetParent(detail);
    e->SetBounds(left + 114, top, width, 22);
    e->SetDataSource(&dsRecurring);
    e->SetDataField(field);
    return e;
  };
  edtREFID = edit("REFID", "Invoice ID", 8, 8, 160);
  edtDESCRIPT = edit("DESCRIPT", "Description", 8, 36, 300);
  edtSUPPLIER = edit("SUPPLIER", "Supplier", 8, 64, 200);
  edtFULL_ACCOUNT = edit("FULL_ACCOUNT", "GL Account", 8, 92, 160);
  edtTAXACTC = edit("TAXACTC", "Tax Code", 8, 120, 100);
  coreui::MakeLabel(this, detail, "lblTaxSourceCaption", "Tax Source", 8, 152, 110);
  lblTaxSource = coreui::MakeLabel(this, detail, "lblTaxSource", "", 122, 152, 200);
  edtPAYMENT_REF = edit("PAYMENT_REF", "Payment Reference", 8, 176, 300);
  coreui::MakeLabel(this, detail, "lblFREQUE", "Frequency", 460, 12, 110);
  cbFREQUE = ui::Create<ui::TComboBox>(detail);
  cbFREQUE->SetName("cbFREQUE");
  cbFREQUE->SetParent(detail);
  cbFREQUE->SetBounds(574, 8, 120, 24);
  cbFREQUE->SetStyle(ui::TComboBoxStyle::csDropDownList);
  for (const char* f : kFrequencies) cbFREQUE->Items().Add(f);
  // The combo box is not bound to the dataset, so its choice is carried into the row by hand.
  // Setting FREQUE fires that field's OnChange, which works out the next date.
  cbFREQUE->OnChange = [this](ui::TComponent*) {
    if (loading_ || memRecurring.IsEmpty()) return;
    if (!memRecurring.IsEditing()) memRecurring.Edit();
    memRecurring.FieldByName("FREQUE").SetAsString(cbFREQUE->Text());
  };
  edtAMOUNT = edit("AMOUNT", "Default Amount", 460, 36, 120);
  edtLTRADATE = edit("LTRADATE", "Last Transaction", 460, 64, 120);
  edtNEDATE = edit("NEDATE", "Next Pay Date", 460, 92, 120);
  coreui::MakeLabel(this, detail, "lblNOTES", "Recurring Invoices Notes:", 460, 124, 160);
  memNOTES = ui::Create<ui::TMemo>(detail);
  memNOTES->SetName("memNOTES");
  memNOTES->SetParent(detail);
  memNOTES->SetBounds(460, 144, 480, 66);
  // The memo is not bound either; its text reaches the row when the focus leaves it. The
  // comparison keeps a mere visit to the memo from putting the row into edit mode.
  memNOTES->OnExit = [this](ui::TComponent*) {
    if (loading_ || memRecurring.IsEmpty() || memNOTES->Text() == memRecurring.FieldByName("NOTES").AsString())
      return;
    if (!memRecurring.IsEditing()) memRecurring.Edit();
    memRecurring.FieldByName("NOTES").SetAsString(memNOTES->Text());
  };

  auto* suppLookup = ui::Create<coreui::TFrmPopDrpSuppLook>(this);
  // Only a confirmed choice brings in the supplier's tax code; closing the look-up in another way
  // leaves the row's own code alone.
  suppLookup->BindEditWithOnClose(edtSUPPLIER, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == ui::mrOk) SupplierChosen();
  });
  auto* glLookup = ui::Create<coreui::TFrmPopDrpGLCodeLook>(this);
  glLookup->SetExcludeEarningsAccounts(true);
  glLookup->BindEdit(edtFULL_ACCOUNT);
  auto* taxLookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
  taxLookup->SetActiveOnly(true);
  taxLookup->BindEdit(edtTAXACTC);
  coreui::MakeLookupButton(this, detail, *edtSUPPLIER, *suppLookup, "btnSUPPLIER", "Select a Supplier");
  coreui::MakeLookupButton(this, detail, *edtFULL_ACCOUNT, *glLookup, "btnFULL_ACCOUNT", "Select a GL Account");
  coreui::MakeLookupButton(this, detail, *edtTAXACTC, *taxLookup, "btnTAXACTC", "Select a Tax Code");

  dxDBGrid1 = MakeClientGrid(this, this, "dxDBGrid1", dsRecurring, memRecurring);
  struct Col {
    const char *field, *caption;
    int width;
  };
  for (const Col& c : {Col{"REFID", "Invoice ID", 120}, Col{"NEDATE", "Next Pay Date", 100},
                       Col{"SINVOICENO", "Invoice No.", 110}, Col{"NETT", "Trans Amount", 100},
                       Col{"ORDDATE", "Invoice Date", 100}, Col{"DUEDATE", "Due Date", 100},
                       Col{"TRANSFER", "Transfer", 60}, Col{"SUPPLIER", "Supplier", 200}}) {
    ui::TGridColumn* col = dxDBGrid1->CreateColumn(c.field, c.caption);
    col->SetWidth(c.width);
    // The grid is meant for the values of the next transfer; these three belong to the template
    // and are changed in the detail panel. The read-only flag also selects the cell colour below.
    const std::string f = c.field;
    col->ReadOnly = f == "REFID" || f == "NEDATE" || f == "SUPPLIER";
  }
  dxDBGrid1->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    if (info.Column && info.Column->ReadOnly) info.Color = core::TVyxUtils::ReadOnlyColor;
  };
  dxDBGrid1->ColumnByFieldName("TRANSFER")->Kind = ui::TColumnKind::ckCheck;
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  decimals.SetHomeCurrencyFormat(dxDBGrid1->ColumnByFieldName("NETT"));
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };
  ResetAndLoad();
}

// The dataset and its data source are members and are destroyed before the base class part of the
// form, so the grid is detached while both still exist.
TfrmStandExpense::~TfrmStandExpense() { dxDBGrid1->SetDataSource(nullptr); }

void TfrmStandExpense::ShowRecurringInvoices() {
  ShowModalFreed(coreui::TVyxForm::CreateSingleInstance<TfrmStandExpense>());
}

// The reset comes first so that Load shows its result. Marks, invoice numbers and amounts entered
// for a transfer that was not run are lost here.
void TfrmStandExpense::ResetAndLoad() {
  TSuppInvUtils::ResetRecurringInv();
  Load(0);
}

// Reads all templates again and moves to the one with this number; 0, or a number no longer found,
// selects the first row.
void TfrmStandExpense::Load(double expenseNo) {
  // With the flag on, Post skips BeforePost's checks and does not write each row straight back to
  // SEXPENSE, and setting FREQUE or LTRADATE does not recalculate the stored next date.
  loading_ = true;
  memRecurring.DisableControls();
  memRecurring.EmptyTable();
  auto q = core::OpenRoutineQuery("select * from SEXPENSE order by EXPENSENO");
  for (; !q->Eof(); q->Next()) {
    memRecurring.Append();
    for (const char* f : kColumns) memRecurring.FieldByName(f).SetValue(q->FieldByName(f).Value());
    memRecurring.Post();
  }
  if (expenseNo == 0 || !memRecurring.Locate("EXPENSENO", expenseNo)) memRecurring.First();
  memRecurring.EnableControls();
  loading_ = false;
  UpdateButtons();
}

// Brings the buttons and the unbound controls in line with the current row. It leaves loading_ off
// on return, so code that still needs the flag must not call this halfway.
void TfrmStandExpense::UpdateButtons() {
  const bool editing = memRecurring.IsEditing(), rows = !memRecurring.IsEmpty();
  btnCancel->SetEnabled(editing);
  btnSave->SetEnabled(editing);
  btnDelete->SetEnabled(rows);
  btnTransfer->SetEnabled(rows);
  // Filling the combo box and the memo from the row must not count as a user's choice, which would
  // put the row into edit mode.
  loading_ = true;
  cbFREQUE->SetItemIndex(rows ? cbFREQUE->Items().IndexOf(memRecurring.FieldByName("FREQUE").AsString()) : -1);
  memNOTES->SetText(rows ? memRecurring.FieldByName("NOTES").AsString() : std::string());
  lblTaxSource->SetCaption(rows ? core::TTaxObj::OriginToStr(memRecurring.FieldByName("TAXORIGIN_ID").AsInteger())
                                : std::string());
  loading_ = false;
  // For the other frequencies the next date is calculated from the last transaction, so it can be
  // typed only for "Other".
  const bool other = rows && memRecurring.FieldByName("FREQUE").AsString() == "Other";
  edtNEDATE->SetReadOnly(!other);
  edtNEDATE->SetColor(other ? ui::clWindow : core::TVyxUtils::ReadOnlyColor);
}

void TfrmStandExpense::btnNewClick() {
  // An edit still open on the current row is settled before the new row is appended; if its checks
  // throw, no new row is started.
  memRecurring.CheckBrowseMode();
  memRecurring.Append();
  loading_ = true;
  memRecurring.FieldByName("EXPENSENO").SetAsFloat(TSuppInvUtils::NextRecurringInvRefNo());
  memRecurring.FieldByName("AMOUNT").SetAsFloat(0);
  memRecurring.FieldByName("NETT").SetAsFloat(0);
  memRecurring.FieldByName("TRANSFER").SetAsString("F");
  memRecurring.FieldByName("TAXORIGIN_ID").SetAsInteger(0);
  loading_ = false;
  // This is set after loading_ is off so that its OnChange runs. No frequency is chosen yet, so
  // NextRecurringDate hands today back and both the next date and the due date start as today.
  memRecurring.FieldByName("LTRADATE").SetAsDateTime(base::Date());
  UpdateButtons();
  edtREFID->SetFocus();
}

// Works out the next date from the last transaction: 31 January with "Monthly" gives the last day
// of February. The due date is overwritten with the same date. For "Other" the result is the last
// transaction date itself, as a start for typing. An empty last transaction counts as today.
void TfrmStandExpense::FrequencyChosen() {
  if (loading_ || !memRecurring.IsEditing()) return;
  const db::TField& last = memRecurring.FieldByName("LTRADATE");
  const base::TDateTime next = TSuppInvUtils::NextRecurringDate(memRecurring.FieldByName("FREQUE").AsString(),
                                                                last.IsNull() ? base::TDateTime() : last.AsDateTime());
  memRecurring.FieldByName("NEDATE").SetAsDateTime(next);
  memRecurring.FieldByName("DUEDATE").SetAsDateTime(next);
  // The change may be to or from "Other", which locks or unlocks the next date.
  UpdateButtons();
}

void TfrmStandExpense::SupplierChosen() {
  if (memRecurring.IsEmpty()) return;
  if (!memRecurring.IsEditing()) memRecurring.Edit();
  core::TTaxInfo tax;
  core::TTaxObj::GetSupplierTaxInfo(base::Trim(memRecurring.FieldByName("SUPPLIER").AsString()), tax);
  // The flag keeps the tax code's OnChange from setting the origin to 0. The origin is set after
  // it is off again, and its own handler, which ignores the flag, updates the caption.
  loading_ = true;
  memRecurring.FieldByName("TAXACTC").SetAsString(tax.Code);
  loading_ = false;
  memRecurring.FieldByName("TAXORIGIN_ID").SetAsInteger(tax.Origin);
}

// An exception thrown here stops the post, so the row stays in edit mode with its values and
// nothing is stored. The supplier and frequency are checked on every save.
void TfrmStandExpense::BeforePost(db::TDataSet& d) {
  if (loading_) return;
  const std::string supplier = base::Trim(d.FieldByName("SUPPLIER").AsString());
  if (!core::RoutineHasRow("select 1 from SUPPLIER where SUPPNAME = :S", {{"S", supplier}}))
    throw core::EVyxError("The Supplier does not exist");
  const std::string frequency = base::Trim(d.FieldByName("FREQUE").AsString());
  if (frequency.empty()) throw core::EVyxError("Please enter a frequency");
  if (std::find(std::begin(kFrequencies), std::end(kFrequencies), frequency) == std::end(kFrequencies))
    throw core::EVyxError("Invalid frequency.");
  // The working values matter only to a row marked for transfer, so an unmarked template may be
  // saved without them.
  if (d.FieldByName("TRANSFER").AsString() == "T") {
    if (Blank(d.FieldByName("SINVOICENO"))) throw core::EVyxError("The Invoice No. is a required field.");
    // The amount is tested as rounded, so 0.004 is refused as well as 0. Negative amounts pass.
    if (core::MathUtils().Round2(d.FieldByName("NETT").AsFloat()) == 0)
      throw core::EVyxError("The transfer amount must not be zero.");
    if (TSuppInvUtils::InvoiceExists(supplier, d.FieldByName("SINVOICENO").AsString()))
      throw core::EVyxError(
          "This invoice number already exists for this supplier.  Please use a different invoice number.");
    if (d.FieldByName("ORDDATE").IsNull()) throw core::EVyxError("Invoice Date required.");
    if (d.FieldByName("DUEDATE").IsNull()) throw core::EVyxError("Due Date required.");
    if (d.FieldByName("ORDDATE").AsDateTime().value > d.FieldByName("DUEDATE").AsDateTime().value)
      throw core::EVyxError("Due Date cannot be before Invoice Date.");
    if (Blank(d.FieldByName("TAXACTC"))) throw core::EVyxError("Tax Code required.");
    if (Blank(d.FieldByName("FULL_ACCOUNT"))) throw core::EVyxError("GL Account required.");
    if (core::RoutineHasRow("select first 1 1 from BANKACCS where GLACCOUNT = :A",
                            {{"A", base::Trim(d.FieldByName("FULL_ACCOUNT").AsString())}}))
      throw core::EVyxError(
          "This GL Account is used by one of your banking accounts (bank, credit card, or merchant account) and "
          "cannot be used in a supplier or recurring invoice.\r\n\r\nAll inter-banking account transactions are now "
          "handled by the Credit Card Payment, Bank Account Transfer, and Merchant Account Transfer screens.");
  }
  // The database is written last, after every check has passed; if this throws, the memory row is
  // not posted either.
  Store(d);
}

// Builds the column and parameter lists from kColumns, so "EXPENSENO, REFID" goes with
// ":EXPENSENO, :REFID". Matching on EXPENSENO lets one statement insert a new template or update a
// stored one.
void TfrmStandExpense::Store(db::TDataSet& d) {
  core::TSqlParams params;
  std::string columns, values, sets;
  for (const char* f : kColumns) {
    params.push_back({f, d.FieldByName(f).Value()});
    columns += std::string(columns.empty() ? "" : ", ") + f;
    values += std::string(values.empty() ? ":" : ", :") + f;
    sets += std::string(sets.empty() ? "" : ", ") + f + " = :" + f;
  }
  core::ExecRoutineSql("update or insert into SEXPENSE (" + columns + ") values (" + values + ") matching (EXPENSENO)",
                       params);
}

void TfrmStandExpense::btnSaveClick() {
  if (!memRecurring.IsEditing()) return;
  // The number is kept because Load empties the table and needs it to find the row again. If Post
  // throws, the reload is not reached and the edit survives.
  const double no = memRecurring.FieldByName("EXPENSENO").AsFloat();
  memRecurring.Post();
  Load(no);
}

void TfrmStandExpense::btnCancelClick() {
  if (memRecurring.IsEditing()) memRecurring.Cancel();
  UpdateButtons();
}

void TfrmStandExpense::btnDeleteClick() {
  if (memRecurring.IsEmpty()) return;
  if (ui::MessageDlg("Do you want to delete this record?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // A new row was never stored, so cancelling it is enough. After the cancel the cursor is on
  // another row, and the delete below would remove that one from the database.
  if (memRecurring.State() == db::TDataSetState::dsInsert) {
    memRecurring.Cancel();
  } else {
    // Pending changes are dropped first, so that the number is read from the row as it was loaded.
    memRecurring.Cancel();
    core::ExecRoutineSql("delete from SEXPENSE where EXPENSENO = :NO",
                         {{"NO", memRecurring.FieldByName("EXPENSENO").AsFloat()}});
  }
  Load(0);
}

void TfrmStandExpense::btnTransferClick() {
  // The transfer selects its rows from SEXPENSE, so a mark still being edited has to be saved
  // first. If the save throws, no transfer is started.
  if (memRecurring.IsEditing()) btnSaveClick();
  int result = 0;
  // On an error the changes are rolled back and the message has been shown; leaving here keeps the
  // marks and numbers for another try.
  if (!WriteInOneTransaction([&] { result = TSuppInvUtils::TransferRecurringInv(); })) return;
  if (result == 0) {
    ui::MessageDlg("The Recurring Invoices were transferred successfully.", ui::TMsgDlgType::mtInformation, ui::mbOK);
  } else if (result & 1) {
    ui::MessageDlg("No records to transfer.  You must first mark records with the \"Transfer\" flag before "
                   "transfering Recurring Invoices in to the Supplier Invoice system.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
  } else {
    std::string text = "Some of your invoices did not transfer, due to the following error(s):\r\n\r\n";
    if (result & 2)
      text += "Invoice date is not valid.  Make sure it is not prior to the financial cut off date, or after the "
              "forward cutoff days limit.\r\n";
    if (result & 4) text += "Duplicate invoice number would be created.\r\n";
    ui::MessageDlg(text, ui::TMsgDlgType::mtWarning, ui::mbOK);
  }
  // This also clears the marks, numbers and amounts of the rows that were refused, so they have to
  // be entered again.
  ResetAndLoad();
}

void TfrmStandExpense::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (!memRecurring.IsEditing()) return;
  canClose = ui::MessageDlg("Changes have been made.  Are you sure you wish to exit without saving changes?",
                            ui::TMsgDlgType::mtWarning, ui::mbYesNo) == ui::mrYes;
  // Cancelling here leaves no open edit behind when the form goes away; answering No keeps both
  // the form and the edit.
  if (canClose) memRecurring.Cancel();
}

}  // namespace purchasing
