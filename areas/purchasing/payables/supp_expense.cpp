/*
 * Runs the supplier invoice screen: a list of invoices, a detail page for one invoice, and a page
 * of its payments. Entry holds the invoice being viewed or typed; HeaderEdited and LineEdited
 * carry typed values into it, and ShowHeader and ShowLines copy its state back to the controls.
 * Entry.Mode (0 viewing, 1 editing, 2 new) decides what may be typed and which buttons work, and
 * loading_ marks changes made by code so that they are not taken for typing. TfrmSuppExpBegBal
 * reuses the screen for beginning balances, and InstallPayablesCommands connects the payables menu
 * commands to their screens.
 */
#include "areas/purchasing/payables/supp_expense.h"

#include "areas/purchasing/payables/ap_aging_dv.h"
#include "areas/purchasing/payables/cc_charges.h"
#include "areas/purchasing/invoices/stand_expense.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "areas/purchasing/payables/exp_report.h"
#include "areas/purchasing/payables/supp_exp_reg.h"

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/purchasing/payables/payment_details_dv.h"
#include "areas/purchasing/payables/payment_types.h"
#include "areas/purchasing/payables/supp_exp_pay.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/ledger/tax_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// Money in the lists as the header's boxes show it.
constexpr const char* kMoneyFormat = ",0.00;-,0.00";

// A zero date stands for "none" and shows as an empty box instead of the calendar's first day.
std::string DateText(base::TDateTime d) { return d.value == 0 ? std::string() : base::ShortDateText(d); }
// Blank or unreadable text gives the zero date, which DateText shows as blank again, so a mistyped
// date ends up as no date.
base::TDateTime TypedDate(const std::string& text) {
  base::TDateTime d;
  return base::TryShortDateTextToDateTime(base::Trim(text), d) ? base::DateOf(d) : base::TDateTime();
}

}  // namespace

// Creates the three pages with their controls, tables and handlers but loads no invoices;
// SetupScreen does that once the form exists.
TfrmSuppExpense::TfrmSuppExpense(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSuppExpense");
  SetCaption("Supplier Invoices");
  SetBounds(0, 0, 1000, 640);

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  // Stores the new button in the member passed by reference, so UpdateButtons can reach it later,
  // and wraps the click so that callers need not take a sender.
  auto button = [&](ui::TButton*& b, const std::string& name, const std::string& caption, int left,
                    std::function<void()> click) {
    b = coreui::MakeButton(this, buttons, name, caption, "", left, 8);
    b->OnClick = [click](ui::TComponent*) { click(); };
  };
  button(btnAdd, "btnAdd", "&New", 8, [this] { btnAddClick(); });
  button(btnEdit, "btnEdit", "&Edit", 96, [this] { btnEditClick(); });
  button(btnupdate, "btnupdate", "&Update", 184, [this] { btnupdateClick(); });
  button(bbnCancel, "bbnCancel", "&Cancel", 272, [this] { bbnCancelClick(); });
  button(bbnDelete, "bbnDelete", "&Reverse", 360, [this] { bbnDeleteClick(); });
  button(btnPay, "btnPay", "&Pay", 448, [this] { btnPayClick(); });
  // Outputs the grid of the page in front: payments on the Payments page, otherwise the invoice
  // list. The lines of an invoice have their own output button.
  button(btnOutput, "btnOutput", "&Output", 536, [this] {
    if (PageControl1->ActivePage() == tbsPayments)
      coreui::ShowGridOutputMenu("Paid Listing", grdPaid, btnOutput);
    else
      coreui::ShowGridOutputMenu("ExpenseListing", grdList, btnOutput);
  });
  button(btnRefresh, "btnRefresh", "&Refresh", 624, [this] { RefreshList(SelectedExpenseNo()); });
  button(bbnClose, "bbnClose", "&Close", 900, [this] { Close(); });

  PageControl1 = new ui::TPageControl(this);
  PageControl1->SetName("PageControl1");
  PageControl1->SetParent(this);
  PageControl1->SetAlign(ui::TAlign::alClient);
  tbsList = PageControl1->AddPage("List", "tbsList");
  tbsDetail = PageControl1->AddPage("Invoice Detail", "tbsDetail");
  tbsPayments = PageControl1->AddPage("Payments", "tbsPayments");
  // Guards leaving a page. The list is left for a new invoice or a selected row, as the other
  // pages would have nothing to show. Leaving the detail page while an invoice is being typed
  // saves it first, without the question btnupdateClick asks.
  PageControl1->OnChanging = [this](ui::TComponent*, bool& allow) {
    if (PageControl1->ActivePage() == tbsList)
      allow = Entry.Mode == 2 || SelectedExpenseNo() != 0;
    else if (PageControl1->ActivePage() == tbsDetail && Entry.Mode != 0)
      allow = Entry.Save();  // a failed save keeps the user on the invoice
  };
  // Fills the page just opened. Detail loads the selected invoice for viewing when nothing is
  // being typed; in modes 1 and 2 Entry already holds the invoice, and loading would overwrite it.
  // Going back to the list selects the invoice Entry holds.
  PageControl1->OnChange = [this](ui::TComponent*) {
    if (PageControl1->ActivePage() == tbsDetail && Entry.Mode == 0) Entry.Load(SelectedExpenseNo(), 0);
    if (PageControl1->ActivePage() == tbsPayments) OpenPayments();
    if (PageControl1->ActivePage() == tbsList) RefreshList(Entry.Header.EXPENSENO);
    ShowHeader();
    ShowLines();
    UpdateButtons();
  };

  auto* listTop = coreui::MakePanel(this, tbsList, "pnlListTop", ui::TAlign::alTop, 36);
  NPC = MakeCheck(listTop, "NPC", "Non-Paid Invoices", 8, true);
  PPC = MakeCheck(listTop, "PPC", "Partially Paid Invoices", 160, true);
  FPC = MakeCheck(listTop, "FPC", "Fully Paid Invoices", 330, false);
  POIC = MakeCheck(listTop, "POIC", "PO Invoices", 480, true);
  // These three boxes choose by payment status and pass through a check that at least one stays
  // ticked. The PO box is independent of them and just reloads the list.
  for (ui::TCheckBox* c : {NPC, PPC, FPC}) c->OnClick = [this](ui::TComponent*) { StatusBoxClicked(); };
  POIC->OnClick = [this](ui::TComponent*) { RefreshList(SelectedExpenseNo()); };
  SearchText = MakeTextEdit(listTop, "SearchText", 620, 6, 200);
  // The search runs on Enter, not on each letter. Setting the key to 0 marks it as used, so it
  // gets no further handling.
  SearchText->OnKeyPress = [this](ui::TComponent*, char32_t& key) {
    if (key == U'\r') {
      key = 0;
      RefreshList();
    }
  };
  grdList = MakeClientGrid(this, tbsList, "grdList", dsList, qryList);
  grdList->OnDblClick = [this](ui::TComponent*) {
    if (SelectedExpenseNo() != 0) ShowStoredInvoice();
  };
  // The tax column of the list is headed with the name kept in SETUP, or "Tax" when none is
  // stored.
  const std::string taxName = [] {
    const std::string t = core::RoutineFirstText("select first 1 TAXNAME from SETUP");
    return t.empty() ? std::string("Tax") : t;
  }();
  struct Col {
    const char* field;
    std::string caption;
  };
  for (const Col& c : {Col{"SUPPLIER", "Supplier"}, Col{"SINVOICENO", "Invoice No"}, Col{"REF", "Reference"},
                       Col{"ORDDATE", "Invoice Date"}, Col{"DUEDATE", "Due Date"}, Col{"NETT", "Nett"},
                       Col{"TAX", taxName}, Col{"TOTAL", "Total"}, Col{"AMOUNTPAID", "Paid"},
                       Col{"TERMSDESC", "Terms"}})
    grdList->CreateColumn(c.field, c.caption);
  for (const char* money : {"NETT", "TAX", "TOTAL", "AMOUNTPAID"})
    grdList->ColumnByFieldName(money)->DisplayFormat = kMoneyFormat;

  auto* head = coreui::MakePanel(this, tbsDetail, "pnlHeader", ui::TAlign::alTop, 180);
  // Places the label and hooks the box's exit to HeaderEdited, so a value is taken over when the
  // user leaves the box. Boxes created without this helper, such as the notes, need their own
  // handler.
  auto place = [&](ui::TCustomEdit* e, const std::string& name, const std::string& caption, int left, int top) {
    coreui::MakeLabel(this, head, "lbl" + name, caption, left, top + 4, 90);
    e->OnExit = [this, e](ui::TComponent*) {
      if (!loading_) HeaderEdited(e);
    };
  };
  auto field = [&](ui::TEdit*& e, const std::string& name, const std::string& caption, int left, int top) {
    e = MakeTextEdit(head, name, left + 95, top, 120);
    place(e, name, caption, left, top);
  };
  auto lookupField = [&](ui::TButtonEdit*& e, const std::string& name, const std::string& caption, int left, int top) {
    e = MakeLookupEdit(head, name, left + 95, top, 120);
    place(e, name, caption, left, top);
  };
  lookupField(edtSupp, "edtSupp", "Supplier", 8, 6);
  field(edtInvNo, "edtInvNo", "Invoice No", 8, 36);
  field(edtRef, "edtRef", "Reference", 8, 66);
  field(edtOrdDate, "edtOrdDate", "Invoice Date", 240, 6);
  field(edtGLPostDate, "edtGLPostDate", "GL Post Date", 240, 36);
  field(edtDueDate, "edtDueDate", "Due Date", 240, 66);
  field(dxDBButtonEdit1, "dxDBButtonEdit1", "Terms", 480, 6);
  field(edtTermDays, "edtTermDays", "Term Days", 480, 36);
  lookupField(edtTaxCode, "edtTaxCode", "Tax Code", 480, 66);
  field(edtNett, "edtNett", "Nett", 720, 6);
  field(edtTax, "edtTax", "Tax", 720, 36);
  field(edtTotal, "edtTotal", "Total", 720, 66);
  // On a new invoice the number comes after the supplier: entering this box with no supplier shows
  // a message and sends the user back to the supplier box.
  edtInvNo->OnEnter = [this](ui::TComponent*) {
    if (Entry.Mode == 2 && base::Trim(Entry.Header.SUPPLIER).empty()) {
      ui::MessageDlg("Need a supplier Name first", ui::TMsgDlgType::mtWarning, ui::mbOK);
      coreui::SetFocusIfPossible(edtSupp);
    }
  };
  // Sits right beside the terms box, which ends at 480 + 95 + 120 = 695.
  auto* termsButton = coreui::MakeButton(this, head, "btnTerms", "...", "Select a Term", 697, 6, 22, 24);
  // Works in modes 1 and 2. Closing the picker without a choice changes nothing; a choice is
  // passed to HeaderEdited by hand, since setting the text is not the same as leaving the box.
  termsButton->OnClick = [this](ui::TComponent*) {
    if (Entry.Mode == 0) return;
    const std::string chosen = PickSupplierTerms("Select a Term", Entry.Header.TERMSDESC);
    if (chosen.empty()) return;
    dxDBButtonEdit1->SetText(chosen);
    HeaderEdited(dxDBButtonEdit1);
  };
  auto* suppLookup = ui::Create<coreui::TFrmPopDrpSuppLook>(this);
  suppLookup->ShowStatusBoxes(true);
  suppLookup->SetActiveChecked(true);
  // A pick takes effect at once instead of waiting for the box to be left. HeaderEdited then
  // rewrites the box from the header, so the later exit finds equal text and does not select the
  // supplier a second time.
  suppLookup->BindEditDelayedWithOnClose(edtSupp, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == 1 && !loading_) HeaderEdited(edtSupp);
  });
  auto* taxLookup = ui::Create<coreui::TFrmPopDrpTaxCodeLook>(this);
  taxLookup->SetActiveOnly(true);
  taxLookup->BindEditDelayedWithOnClose(edtTaxCode, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    if (result == 1 && !loading_) HeaderEdited(edtTaxCode);
  });
  coreui::MakeLabel(this, head, "lblNotes", "Notes", 240, 100, 40);
  memNotes = ui::Create<ui::TMemo>(head);
  memNotes->SetName("memNotes");
  memNotes->SetParent(head);
  memNotes->SetBounds(284, 96, 190, 54);
  // Notes go straight into the header without HeaderEdited, as no other value depends on them
  // here. They can be changed in mode 1 too.
  memNotes->OnExit = [this](ui::TComponent*) {
    if (!loading_ && Entry.Mode != 0) Entry.Header.NOTES = memNotes->Text();
  };
  lblBegBal = coreui::MakeLabel(this, head, "lblBegBal", "Beginning Balance Invoice", 8, 100, 200);
  lblTaxSource = coreui::MakeLabel(this, head, "lblTaxSource", "", 480, 100, 200);
  // Under the notes, clear of them: the amounts still to distribute are read while the lines are typed.
  lblUnmatched = coreui::MakeLabel(this, head, "lblUnmatched", "", 8, 156, 600);

  auto* lineButtons = coreui::MakePanel(this, tbsDetail, "pnlLineButtons", ui::TAlign::alBottom, 36);
  auto lineButton = [&](ui::TButton*& b, const std::string& name, const std::string& caption, int left,
                        std::function<void()> click) {
    b = coreui::MakeButton(this, lineButtons, name, caption, "", left, 6);
    b->OnClick = [click](ui::TComponent*) { click(); };
  };
  lineButton(btnLineNew, "btnLineNew", "Ne&w", 8, [this] { btnLineNewClick(); });
  lineButton(btnLineDelete, "btnLineDelete", "Delete", 96, [this] { btnLineDeleteClick(); });
  lineButton(btnLineCancel, "btnLineCancel", "Cancel", 184, [this] { btnLineCancelClick(); });
  lineButton(btnLineOutput, "btnLineOutput", "Output", 272,
             [this] { coreui::ShowGridOutputMenu("Detail Listing", dxDBGrid1, btnLineOutput); });

  using FT = db::TFieldType;
  // memLines is a display copy of Entry.Lines in the same order: record n is Lines[n - 1].
  // LineEdited and btnLineDeleteClick count on this, so rows must not be added or sorted here
  // apart from ShowLines.
  memLines.FieldDefs.Add("EXPENSENO", FT::ftFloat);
  memLines.FieldDefs.Add("FULL_ACCOUNT", FT::ftString, 40);
  memLines.FieldDefs.Add("GLDESC", FT::ftString, 50);
  for (const char* f : {"NETT", "TAX", "TOTAL"}) memLines.FieldDefs.Add(f, FT::ftFloat);
  memLines.FieldDefs.Add("PAYHOLD", FT::ftString, 1);
  memLines.FieldDefs.Add("TAXACTC", FT::ftString, 10);
  memLines.FieldDefs.Add("REFID", FT::ftString, 50);
  memLines.FieldDefs.Add("NOTES", FT::ftString, 250);
  memLines.FieldDefs.Add("EXDT_BANKCODE", FT::ftString, 30);
  memLines.CreateDataSet();
  // Each row the user finishes goes through Entry before it is stored, so the stored row carries
  // the values Entry worked out. ShowLines posts rows too, and loading_ keeps those out.
  memLines.BeforePost = [this](db::TDataSet&) {
    if (!loading_) LineEdited();
  };
  dxDBGrid1 = MakeClientGrid(this, tbsDetail, "dxDBGrid1", dsLines, memLines);
  for (const Col& c : {Col{"FULL_ACCOUNT", "GL Account"}, Col{"GLDESC", "GL Description"}, Col{"NETT", "Net Amt"},
                       Col{"TAX", "Tax Amt"}, Col{"TOTAL", "Total Amt"}, Col{"PAYHOLD", "Pay Hold"},
                       Col{"TAXACTC", "Tax Code"}, Col{"REFID", "Reference"}, Col{"NOTES", "Line Item Note"},
                       Col{"EXDT_BANKCODE", "Bank Account"}}) {
    ui::TGridColumn* col = dxDBGrid1->CreateColumn(c.field, c.caption);
    if (std::string(c.field) == "PAYHOLD") col->Kind = ui::TColumnKind::ckCheck;
  }
  for (const char* money : {"NETT", "TAX", "TOTAL"}) dxDBGrid1->ColumnByFieldName(money)->DisplayFormat = kMoneyFormat;
  dxDBGrid1->TabMovesColumns = true;
  // Accounts assigned as current or retained earnings take no expenses.
  auto* glLookup = ui::Create<coreui::TFrmPopDrpGLCodeLook>(this);
  glLookup->SetExcludeEarningsAccounts(true);
  glLookup->BindGridColumn(dxDBGrid1->ColumnByFieldName("FULL_ACCOUNT"));

  auto* payTop = coreui::MakePanel(this, tbsPayments, "pnlPayTop", ui::TAlign::alTop, 32);
  ckShowVoid = MakeCheck(payTop, "ckShowVoid", "  Show Void Records", 8, false);
  ckShowVoid->OnClick = [this](ui::TComponent*) { OpenPayments(); };
  grdPaid = MakeClientGrid(this, tbsPayments, "grdPaid", dsPaid, qryPaid);

  // Comes after the columns were created, so that a saved layout has columns to apply to.
  coreui::LoadGridLayout(*this);
  // Closing saves a pending invoice; one that cannot be saved keeps the screen open on it, so that what was
  // typed is not lost: the user completes it or cancels it.
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) {
    if (Entry.Mode == 0 || Entry.Save()) return;
    canClose = false;
    ShowHeader();
    ShowLines();
    UpdateButtons();
  };
  // Keeps the handler already in place and calls it first; replacing it outright would lose
  // whatever closing work it does.
  auto closing = OnClose;
  OnClose = [this, closing](ui::TComponent* sender, ui::TCloseAction& action) {
    if (closing) closing(sender, action);
    coreui::SaveGridLayout(*this);
  };
  PageControl1->SetActivePage(tbsList);
}

// The queries, tables and data sources are members and are destroyed before the base class part of
// the form, so the grids are detached first.
TfrmSuppExpense::~TfrmSuppExpense() {
  grdList->SetDataSource(nullptr);
  dxDBGrid1->SetDataSource(nullptr);
  grdPaid->SetDataSource(nullptr);
}

// A number above -1 asks for that invoice to be opened; the menu passes -1 for the plain list. An
// invoice the list's filters leave out is not found, and the list is shown instead. When the
// screen is already open it is activated and the number is not used.
void TfrmSuppExpense::ShowSupplierInvoices(double expenseNo) {
  if (coreui::TVyxForm::ActivateInstance<TfrmSuppExpense>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmSuppExpense>();
  form->SetupScreen();
  if (expenseNo > -1 && form->RefreshList(expenseNo))
    form->ShowStoredInvoice();
  else
    form->RefreshList();
  ShowModalFreed(form);
}

// Prepares the ordinary invoice screen and loads the list. TfrmSuppExpBegBal has its own version,
// which hides what is made visible here.
void TfrmSuppExpense::SetupScreen() {
  SetCaption("Supplier Invoices");
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{btnPay, NPC, PPC, FPC, POIC}) c->SetVisible(true);
  if (ui::TGridColumn* c = dxDBGrid1->ColumnByFieldName("EXDT_BANKCODE")) c->ReadOnly = true;
  RefreshList();
}

// The flag is cleared before NewInvoice, so the right kind of invoice is set while the new one is
// prepared.
void TfrmSuppExpense::InitNewInvoice() {
  Entry.BegBal = false;
  Entry.NewInvoice();
}

std::string TfrmSuppExpense::GetBaseListSql() { return kSuppExpenseBaseSql; }

// Returns 0 when the list is closed or empty. Callers take 0 as "no invoice", so this test belongs
// before reading any other field of the current row.
double TfrmSuppExpense::SelectedExpenseNo() {
  return qryList.Active() && !qryList.IsEmpty() ? qryList.FieldByName("EXPENSENO").AsFloat() : 0;
}

// Rebuilds the query from the boxes and the search text, then tries to select the given invoice
// again. Returns true when that invoice is in the new list; with number 0 it returns false
// although the list was loaded.
bool TfrmSuppExpense::RefreshList(double expenseNo) {
  TSuppExpListFilter f;
  f.NonPaid = NPC->Checked();
  f.PartlyPaid = PPC->Checked();
  f.FullyPaid = FPC->Checked();
  f.POInvoices = POIC->Checked();
  f.SearchText = SearchText->Text();
  loading_ = true;
  qryList.Close();
  qryList.SetDatabase(core::TDMVyx::GetJobDatabase());
  qryList.SQL.SetText(BuildSuppExpenseListSql(GetBaseListSql(), f));
  // The parameter is set when there is a search text; with an empty one it is not touched.
  if (!f.SearchText.empty()) qryList.ParamByName("SEARCH").SetAsString(f.SearchText);
  qryList.Open();
  const bool found = expenseNo != 0 && qryList.Locate("EXPENSENO", expenseNo, 0);
  loading_ = false;
  UpdateButtons();
  return found;
}

// With the three status boxes off nothing could be listed, so the two unpaid ones are ticked again
// after a message. loading_ is set meanwhile, so a click raised by SetChecked returns at the top
// instead of starting another reload.
void TfrmSuppExpense::StatusBoxClicked() {
  if (loading_) return;
  if (!NPC->Checked() && !PPC->Checked() && !FPC->Checked()) {
    ui::MessageDlg("The filters that you have selected would never display any invoices.  Changing the filter "
                   "settings now to display all unpaid invoices.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    loading_ = true;
    NPC->SetChecked(true);
    PPC->SetChecked(true);
    loading_ = false;
  }
  RefreshList(SelectedExpenseNo());
}

void TfrmSuppExpense::btnAddClick() {
  if (PageControl1->ActivePage() != tbsList) return;
  InitNewInvoice();
  PageControl1->SetActivePage(tbsDetail);
  ShowHeader();
  ShowLines();
  UpdateButtons();
  coreui::SetFocusIfPossible(edtSupp);
}

// Opens the selected invoice for viewing. The class of the screen tells Entry whether it is a
// beginning balance, and when loading fails the user stays on the list.
void TfrmSuppExpense::ShowStoredInvoice() {
  Entry.BegBal = dynamic_cast<TfrmSuppExpBegBal*>(this) != nullptr;
  if (!Entry.Load(SelectedExpenseNo(), 0)) return;
  PageControl1->SetActivePage(tbsDetail);
  ShowHeader();
  ShowLines();
  UpdateButtons();
}

void TfrmSuppExpense::btnEditClick() {
  const double no = SelectedExpenseNo();
  // An invoice with a full-payment date is not opened for editing; UpdateButtons disables the
  // button by the same test.
  if (no == 0 || !qryList.FieldByName("FULLPAYDATE").IsNull()) return;
  Entry.BegBal = dynamic_cast<TfrmSuppExpBegBal*>(this) != nullptr;
  Entry.Load(no, 1);
  PageControl1->SetActivePage(tbsDetail);
  ShowHeader();
  ShowLines();
  UpdateButtons();
}

// Returns true when the invoice was saved. The Enabled test applies CanUpdate to calls that do not
// come from a mouse click as well. After a failed save the screen is redrawn from Entry and the
// user stays on the invoice.
bool TfrmSuppExpense::btnupdateClick() {
  if (!btnupdate->Enabled()) return false;
  if (ui::MessageDlg("Save this invoice?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes)
    return false;
  // Noted before saving, so the answer does not depend on the mode Save leaves behind.
  const bool wasNew = Entry.Mode == 2;
  if (!Entry.Save()) {
    ShowHeader();
    ShowLines();
    UpdateButtons();
    return false;
  }
  const double no = Entry.Header.EXPENSENO;
  // Offered for new invoices with credit card terms, not after an edit. The payment screen gets
  // the number of the invoice just saved, and the reload further down then shows what changed.
  if (wasNew && TSuppUtils::SuppTermsAreCreditCard(Entry.Header.TERMSDESC) &&
      ui::MessageDlg("The invoice you just created has Credit Card payment terms.\rWould you like to record payment "
                     "for this invoice now?",
                     ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) == ui::mrYes)
    TfrmSuppExpPay::ShowPaymentForInvoice("SINGLE", no);
  LeaveDetail();
  RefreshList(no);
  return true;
}

// Ends typing and goes back to the list. The mode must be 0 before the page changes, because the
// page control's OnChanging saves an invoice whose mode is not 0, and bbnCancelClick uses this
// method to throw one away.
void TfrmSuppExpense::LeaveDetail() {
  Entry.Mode = 0;
  Entry.EditLine = -1;
  loading_ = true;
  PageControl1->SetActivePage(tbsList);
  loading_ = false;
  ShowLines();
  UpdateButtons();
}

void TfrmSuppExpense::bbnCancelClick() {
  if (Entry.Mode == 0) {
    ui::MessageDlg("not in edit/insert mode", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  const std::string question = Entry.Mode == 1 ? "Cancel your changes to this invoice?" : "Cancel adding this invoice?";
  if (ui::MessageDlg(question, ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes) return;
  Entry.Lines.clear();
  LeaveDetail();
  RefreshList(SelectedExpenseNo());
}

// Works from the list on the selected invoice. Reverse is told whether this is the beginning
// balance screen, and the list is reloaded when it reports success.
void TfrmSuppExpense::bbnDeleteClick() {
  const double no = SelectedExpenseNo();
  if (no == 0 || PageControl1->ActivePage() != tbsList) return;
  if (TSuppExpenseEntry::Reverse(no, dynamic_cast<TfrmSuppExpBegBal*>(this) != nullptr)) RefreshList();
}

void TfrmSuppExpense::btnPayClick() {
  const double no = SelectedExpenseNo();
  // The beginning balance screen hides the pay button, so testing Visible keeps payment out of
  // that screen.
  if (no == 0 || !btnPay->Visible()) return;
  TfrmSuppExpPay::ShowPaymentForInvoice("SINGLE", no);
  RefreshList(no);
}

// Lines can be added to a new invoice but not to a stored one. When Entry refuses the line, the
// header and buttons are still redrawn, but the grid and focus stay where they are.
void TfrmSuppExpense::btnLineNewClick() {
  if (Entry.Mode != 2) return;
  const bool added = Entry.NewLine();
  if (added) ShowLines();
  ShowHeader();
  UpdateButtons();
  if (!added) return;
  // The new line is typed from its account on.
  memLines.Last();
  dxDBGrid1->SetFocusedColumn(dxDBGrid1->ColumnByFieldName("FULL_ACCOUNT"));
  coreui::SetFocusIfPossible(dxDBGrid1);
}

void TfrmSuppExpense::btnLineDeleteClick() {
  // A line still being edited has to be finished or cancelled before one is deleted.
  if (Entry.Mode != 2 || Entry.Lines.empty() || Entry.EditLine >= 0) return;
  // Record numbers start at 1 and Entry.Lines at 0, so the third row is Lines[2]. An empty or
  // unpositioned table gives a negative row and stops here.
  const int row = memLines.RecNo() - 1;
  if (row < 0) return;
  if (ui::MessageDlg("Delete this line?", ui::TMsgDlgType::mtConfirmation, ui::mbYes | ui::mbNo) != ui::mrYes) return;
  Entry.DeleteLine(row);
  ShowHeader();
  ShowLines();
  UpdateButtons();
}

void TfrmSuppExpense::btnLineCancelClick() {
  if (Entry.EditLine < 0) return;
  Entry.CancelLine();
  ShowHeader();
  ShowLines();
  UpdateButtons();
}

// Takes one box's value into Entry, using the setters where other values may depend on it, then
// redraws the header from the result. For supplier, invoice number, terms and tax code, unchanged
// text is skipped, so tabbing through a box does not apply it again.
void TfrmSuppExpense::HeaderEdited(ui::TCustomEdit* e) {
  if (Entry.Mode == 0) return;
  try {
    const std::string text = e->Text();
    if (e == edtSupp && text != Entry.Header.SUPPLIER) {
      Entry.SelectSupplier(base::Trim(text));
    } else if (e == edtInvNo && text != Entry.Header.SINVOICENO) {
      Entry.SetInvoiceNo(text);
    } else if (e == edtRef) {
      Entry.Header.REF = text;
    } else if (e == edtOrdDate) {
      const base::TDateTime d = TypedDate(text);
      // Dates are compared by value, not by text, so the same day written in another way is not
      // taken as a change.
      if (d.value != Entry.Header.ORDDATE.value) Entry.SetInvoiceDate(d);
    } else if (e == edtGLPostDate) {
      const base::TDateTime d = TypedDate(text);
      if (d.value != Entry.Header.GLPOSTDATE.value) Entry.SetGLPostDate(d);
    } else if (e == edtDueDate) {
      Entry.Header.DUEDATE = TypedDate(text);
    } else if (e == dxDBButtonEdit1 && text != Entry.Header.TERMSDESC) {
      Entry.SetTerms(text);
    } else if (e == edtTermDays) {
      // The fraction is cut, not rounded: 30.7 becomes 30 days.
      Entry.SetTermDays(static_cast<int>(ParseAmount(text)));
    } else if (e == edtTaxCode && text != Entry.Header.TAXACTC) {
      Entry.SetTaxCode(base::Trim(text));
    } else if (e == edtNett) {
      Entry.SetNett(ParseAmount(text));
    } else if (e == edtTax) {
      Entry.SetTax(ParseAmount(text));
    } else if (e == edtTotal) {
      Entry.SetTotal(ParseAmount(text));
    }
  } catch (const std::exception& ex) {
    // A value Entry rejects is reported, and the redraw that follows replaces the typed text with
    // what Entry holds.
    ui::MessageDlg(ex.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
  ShowHeader();
  UpdateButtons();
}

// Copies the header into the boxes and sets what may be typed in the current mode. loading_ is on
// throughout, so events raised by setting the boxes do not come back as edits.
void TfrmSuppExpense::ShowHeader() {
  const TSuppExpHeader& h = Entry.Header;
  loading_ = true;
  edtSupp->SetText(h.SUPPLIER);
  edtInvNo->SetText(h.SINVOICENO);
  edtRef->SetText(h.REF);
  edtOrdDate->SetText(DateText(h.ORDDATE));
  edtGLPostDate->SetText(DateText(h.GLPOSTDATE));
  edtDueDate->SetText(DateText(h.DUEDATE));
  dxDBButtonEdit1->SetText(h.TERMSDESC);
  edtTermDays->SetText(std::to_string(h.TERMDAYS));
  edtTaxCode->SetText(h.TAXACTC);
  edtNett->SetText(Amount2(h.NETT));
  edtTax->SetText(Amount2(h.TAX));
  edtTotal->SetText(Amount2(h.TOTAL));
  lblBegBal->SetVisible(h.BEGBAL == "T");
  lblTaxSource->SetCaption(core::TTaxObj::OriginToStr(h.TAXORIGIN_ID));
  lblUnmatched->SetCaption("Unmatched " + Amount2(h.UNMATCHAMT) + "   Untaxed " + Amount2(h.UNTAXAMT) +
                           "   Approved " + Amount2(h.APPROAMT) + "   Pay Hold " + Amount2(h.PAYHOLDAMT));
  // Mode 1 keeps the invoice's identity and amounts; mode 0 everything.
  const bool all = Entry.Mode == 2, some = Entry.Mode != 0;
  for (ui::TCustomEdit* e : std::initializer_list<ui::TCustomEdit*>{edtSupp, edtInvNo, edtRef, edtOrdDate, edtGLPostDate,
                                                                    edtTaxCode, edtNett, edtTax, edtTotal})
    e->SetReadOnly(!all);
  // The lookup buttons go along with their read-only boxes, so a value cannot be picked where it
  // cannot be typed. The control is told of a change when the visibility really differs.
  for (ui::TButtonEdit* e : {edtSupp, edtTaxCode})
    if (e->Buttons(0).Visible != all) {
      e->Buttons(0).Visible = all;
      e->ButtonsChanged();
    }
  for (ui::TEdit* e : {edtDueDate, dxDBButtonEdit1, edtTermDays}) e->SetReadOnly(!some);
  memNotes->SetText(h.NOTES);
  memNotes->SetReadOnly(!some);
  loading_ = false;
}

// Rebuilds the grid's rows from Entry.Lines, then sets which columns are shown and writable. It
// empties the table, so it must not be called while a row is being posted; LineEdited updates its
// row in place for that reason.
void TfrmSuppExpense::ShowLines() {
  loading_ = true;
  memLines.EmptyTable();
  for (const TSuppExpLine& l : Entry.Lines) {
    memLines.Append();
    memLines.FieldByName("EXPENSENO").SetAsFloat(l.EXPENSENO);
    memLines.FieldByName("FULL_ACCOUNT").SetAsString(l.FULL_ACCOUNT);
    memLines.FieldByName("GLDESC").SetAsString(l.GLDESC);
    memLines.FieldByName("NETT").SetAsFloat(l.NETT);
    memLines.FieldByName("TAX").SetAsFloat(l.TAX);
    memLines.FieldByName("TOTAL").SetAsFloat(l.TOTAL);
    // The grid shows the reverse of the stored flag: APPRO "F" is a ticked hold, and any other
    // value, blank included, is no hold.
    memLines.FieldByName("PAYHOLD").SetAsString(l.APPRO == "F" ? "T" : "F");
    memLines.FieldByName("TAXACTC").SetAsString(l.TAXACTC);
    memLines.FieldByName("REFID").SetAsString(l.REFID);
    memLines.FieldByName("NOTES").SetAsString(l.NOTES);
    memLines.FieldByName("EXDT_BANKCODE").SetAsString(l.EXDT_BANKCODE);
    memLines.Post();
  }
  // Puts the cursor back on the line being edited: EditLine 2 is record 3, and a negative EditLine
  // means no line is in edit.
  if (Entry.EditLine >= 0) memLines.SetRecNo(Entry.EditLine + 1);
  // The account columns appear for an ordinary invoice with SUPPINVUNO 0. A beginning balance
  // hides them whether it is known by its header or by the screen it is opened in.
  const bool shownAccounts = Entry.Header.BEGBAL != "T" && Entry.Header.SUPPINVUNO == 0 &&
                             dynamic_cast<TfrmSuppExpBegBal*>(this) == nullptr;
  for (const char* f : {"FULL_ACCOUNT", "GLDESC"})
    if (ui::TGridColumn* c = dxDBGrid1->ColumnByFieldName(f)) c->SetVisible(shownAccounts);
  for (int i = 0; i < dxDBGrid1->ColumnCount(); ++i) {
    ui::TGridColumn* c = dxDBGrid1->Columns(i);
    const std::string& f = c->FieldName();
    // In mode 1 the hold and the note of a line stay open to change. Bank account and account
    // description are read-only in each mode.
    c->ReadOnly = Entry.Mode == 0 || f == "EXDT_BANKCODE" || f == "GLDESC" ||
                  (Entry.Mode == 1 && f != "PAYHOLD" && f != "NOTES");
  }
  loading_ = false;
}

// Runs inside the post of a grid row: passes the changed fields to Entry, then writes Entry's
// version of the line back into the row before it is stored.
void TfrmSuppExpense::LineEdited() {
  const int row = memLines.RecNo() - 1;
  if (Entry.Mode == 0 || row < 0 || row >= static_cast<int>(Entry.Lines.size())) return;
  try {
    Entry.BeginLineEdit(row);
    // A copy on purpose: the setters below change the line itself, and the comparisons need the
    // values from before the edit.
    const TSuppExpLine l = Entry.Lines[static_cast<size_t>(row)];
    const std::string account = memLines.FieldByName("FULL_ACCOUNT").AsString();
    if (account != l.FULL_ACCOUNT) Entry.SetLineAccount(account);
    // One amount is applied per post, looked for in the order total, net, tax. On a line of 100 +
    // 10 = 110, typing both a total of 220 and a net of 150 passes on the 220, and the net shown
    // afterwards is the one Entry holds.
    if (memLines.FieldByName("TOTAL").AsFloat() != l.TOTAL)
      Entry.SetLineTotal(memLines.FieldByName("TOTAL").AsFloat());
    else if (memLines.FieldByName("NETT").AsFloat() != l.NETT)
      Entry.SetLineNett(memLines.FieldByName("NETT").AsFloat());
    else if (memLines.FieldByName("TAX").AsFloat() != l.TAX)
      Entry.SetLineTax(memLines.FieldByName("TAX").AsFloat());
    Entry.SetLinePayHold(row, memLines.FieldByName("PAYHOLD").AsString() == "T");
    // A reference this time, so the two assignments reach the line in Entry. They come before
    // PostLine so that it finishes the line with them in place.
    TSuppExpLine& now = Entry.Lines[static_cast<size_t>(row)];
    now.NOTES = memLines.FieldByName("NOTES").AsString();
    now.REFID = memLines.FieldByName("REFID").AsString();
    Entry.PostLine();
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
  }
  // Also reached after an error, so the row then shows what Entry kept and not the rejected input.
  const TSuppExpLine& shown = Entry.Lines[static_cast<size_t>(row)];
  memLines.FieldByName("FULL_ACCOUNT").SetAsString(shown.FULL_ACCOUNT);
  memLines.FieldByName("GLDESC").SetAsString(shown.GLDESC);
  memLines.FieldByName("NETT").SetAsFloat(shown.NETT);
  memLines.FieldByName("TAX").SetAsFloat(shown.TAX);
  memLines.FieldByName("TOTAL").SetAsFloat(shown.TOTAL);
  memLines.FieldByName("PAYHOLD").SetAsString(shown.APPRO == "F" ? "T" : "F");
  ShowHeader();
  UpdateButtons();
}

// Lists the payments of the invoice in Entry while one is being typed, otherwise of the row
// selected in the list.
void TfrmSuppExpense::OpenPayments() {
  qryPaid.Close();
  qryPaid.SetDatabase(core::TDMVyx::GetJobDatabase());
  std::string sql =
      "select PDDATE, CHECKNO, PAYTYPE, BANKCODE, PAYREF, SELECTAMT, PDISCOUNT, TOTAL, REVERSED from EXPENSEPAID "
      "where EXPENSEHEADNO = :NO";
  // The null test is needed because in SQL a null REVERSED compared with 'T' is not true, and
  // payments never marked either way would drop out.
  if (!ckShowVoid->Checked()) sql += " and (REVERSED is null or REVERSED <> 'T')";
  qryPaid.SQL.SetText(sql + " order by PDDATE");
  qryPaid.ParamByName("NO").SetAsFloat(Entry.Mode == 0 ? SelectedExpenseNo() : Entry.Header.EXPENSENO);
  qryPaid.Open();
}

// Sets the buttons from the page in front, the selected row and Entry's state. Nothing calls it by
// itself when these change, so code that changes them must call it afterwards.
void TfrmSuppExpense::UpdateButtons() {
  const bool list = PageControl1->ActivePage() == tbsList;
  const bool detail = PageControl1->ActivePage() == tbsDetail;
  const double no = SelectedExpenseNo();
  const bool row = no != 0;
  btnAdd->SetEnabled(list);
  btnEdit->SetEnabled(list && row && qryList.FieldByName("FULLPAYDATE").IsNull());
  btnupdate->SetEnabled(detail && Entry.CanUpdate());
  bbnCancel->SetEnabled(detail && Entry.Mode != 0);
  // The order of the tests matters: CanReverse is asked when the list is in front and a row is
  // selected, so it is not called with number 0.
  bbnDelete->SetEnabled(list && row && TSuppExpenseEntry::CanReverse(no));
  // Payment is open while the paid and approved amounts differ at two decimals: 60.00 paid of
  // 100.00 approved enables the button, 100.00 of 100.00 does not. With nothing approved and
  // nothing paid it stays off as well.
  btnPay->SetEnabled(list && btnPay->Visible() && row &&
                     core::CompareAtDecimals(qryList.FieldByName("AMOUNTPAID").AsFloat(),
                                             qryList.FieldByName("APPROAMT").AsFloat(), 2) != 0);
  btnOutput->SetEnabled((list && row) || (PageControl1->ActivePage() == tbsPayments && qryPaid.Active() &&
                                          !qryPaid.IsEmpty()));
  btnRefresh->SetEnabled(list);
  const bool lines = !Entry.Lines.empty();
  btnLineNew->SetEnabled(detail && Entry.Mode == 2);
  btnLineCancel->SetEnabled(detail && Entry.Mode != 0 && Entry.EditLine >= 0);
  btnLineDelete->SetEnabled(detail && Entry.Mode == 2 && lines && Entry.EditLine < 0);
  // Output of the lines waits until no line is in edit, as does deleting, while cancelling needs
  // one that is.
  btnLineOutput->SetEnabled(detail && lines && Entry.EditLine < 0);
}

// ---- Beginning balances

TfrmSuppExpBegBal::TfrmSuppExpBegBal(ui::TComponent* owner) : TfrmSuppExpense(owner) { SetName("frmSuppExpBegBal"); }

// Sets the flag on Entry before the screen is prepared, then shows the form as
// ShowSupplierInvoices does, though without opening a particular invoice.
void TfrmSuppExpBegBal::ShowBeginningBalances() {
  if (coreui::TVyxForm::ActivateInstance<TfrmSuppExpBegBal>()) return;
  auto* form = coreui::TVyxForm::CreateSingleInstance<TfrmSuppExpBegBal>();
  form->Entry.BegBal = true;
  form->SetupScreen();
  ShowModalFreed(form);
}

// Hides payment, the filter boxes and the account columns. RefreshList still reads the hidden
// boxes, which keep the constructor's settings: fully paid off, the others on.
void TfrmSuppExpBegBal::SetupScreen() {
  SetCaption("AP Beginning Balances");
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{btnPay, NPC, PPC, FPC, POIC}) c->SetVisible(false);
  for (const char* f : {"FULL_ACCOUNT", "GLDESC", "EXDT_BANKCODE"})
    if (ui::TGridColumn* c = dxDBGrid1->ColumnByFieldName(f)) c->SetVisible(false);
  RefreshList();
}

void TfrmSuppExpBegBal::InitNewInvoice() {
  Entry.BegBal = true;
  Entry.NewInvoice();
  // Set after NewInvoice, so that preparing the header cannot wipe it. ShowHeader shows the
  // beginning balance label by this mark, and ShowLines hides the account columns by it.
  Entry.Header.BEGBAL = "T";
}

// Narrows the shared list query to beginning balances. The text starts with "and", so the base
// query has to end inside its where clause.
std::string TfrmSuppExpBegBal::GetBaseListSql() { return std::string(kSuppExpenseBaseSql) + " and BEGBAL = 'T'"; }

// Ties menu item names to the screens they open, and has to run before those items are used. The
// names are lookup keys and must match the menu's own. PrintCheques1 opens the check layout
// designer and not a check run, and beginning balances are reached through a shell hook instead of
// a menu name.
void InstallPayablesCommands() {
  shell::RegisterMenuCommand("mnuEnterExp", [] { TfrmSuppExpense::ShowSupplierInvoices(-1); });
  shell::RegisterMenuCommand("PaymentTypes2", [] { TfrmPaymentTypes::ShowPaymentTypes(); });
  shell::RegisterMenuCommand("PaymentProcessing2", [] { TfrmSuppExpPay::ShowPaymentProcessing(); });
  shell::RegisterMenuCommand("PrintCheques1", [] { TfrmChequeRun2::DesignCheckLayout(); });
  shell::RegisterMenuCommand("PaymentRegister1", [] { TfrmSuppExpReg::ShowPaymentRegister(); });
  shell::RegisterMenuCommand("miMiscCreditCardCharges", [] { TfrmCreditCardCharges::ShowCreditCardCharges(); });
  shell::RegisterMenuCommand("StandardExpense1", [] { TfrmStandExpense::ShowRecurringInvoices(); });
  shell::RegisterMenuCommand("miExpenseReport", [] { TfrmExpReport::ShowExpenseReport(); });
  shell::RegisterMenuCommand("mnuAPAging", [] { TfrmAPAgingDataView::ShowSupplierAging(); });
  shell::RegisterMenuCommand("miPaymentDetailsDV", [] { TfrmPaymentDetailsDataView::ShowPaymentDetails(); });
  shell::ShellHooks().ShowAPBeginningBalances = [] { TfrmSuppExpBegBal::ShowBeginningBalances(); };
}

}  // namespace purchasing
