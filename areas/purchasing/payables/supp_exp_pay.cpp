/*
 * Lists unpaid supplier invoices, lets the user tick them and adjust amounts and discounts, then
 * hands the ticked ones to the payment preview. A static opener stores its parameters, which the
 * constructor reads before it builds the controls and loads EXPENSEHEAD rows into memExpense. A
 * grid edit goes through BeforePost to one of the row methods, which rewrite the row through
 * RecalcRow while g_recalculating keeps BeforePost quiet. NetPayTotal is kept by adding
 * differences, so each row method must know what the row counted for before. Paying replaces the
 * user's rows in EXPENSEPAID_TEMP and opens the preview under SessionNo.
 */
#include "areas/purchasing/payables/supp_exp_pay.h"

#include <map>

#include "areas/purchasing/invoices/amount_text.h"
#include "areas/purchasing/payables/cheque_produce.h"
#include "areas/purchasing/payables/payment_types.h"
#include "areas/purchasing/payables/supp_expense.h"
#include "areas/purchasing/purch_utils.h"
#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "areas/shell/users/user_object.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/db_utils.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/round_cents.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/dialogs/progress_windows.h"
#include "core/ui/grid/grid_layout_file.h"
#include "core/ui/lookups/account_lookups.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/date_text.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace purchasing {

namespace {

// What the opening routine hands the screen before it is created.
struct TOpenParams {
  // Empty for the full list. Any other text means one invoice, found by ExpenseNo, and "BANKTRANS"
  // also locks the bank account.
  std::string Mode;
  double ExpenseNo = 0;
  std::string BankCode, PayType, Supplier;
};
// One shared slot, because the constructor takes only an owner. Each opening overwrites the whole
// struct, so nothing is carried over from the previous one.
TOpenParams& Params() {
  static TOpenParams params;
  return params;
}
// Set while a row is recalculated or the list loaded, so that the writes do not recalculate again.
bool g_recalculating = false;

// The destructor clears the flag instead of restoring its earlier value, so guards do not nest:
// when an inner one ends, the outer scope is no longer guarded.
struct TGuard {
  TGuard() { g_recalculating = true; }
  ~TGuard() { g_recalculating = false; }
};

using core::RoundCents;

// Shows the warning itself, so a caller only has to return when the answer is true.
bool InUse() {
  if (!coreui::TVyxForm::FindInstance<TfrmSuppExpPay>()) return false;
  ui::MessageDlg("Payment processing is in use.  Please try again later.", ui::TMsgDlgType::mtWarning, ui::mbOK);
  return true;
}

// The parameters must be stored before the screen is opened, since its constructor reads them and
// loads the list at once.
void OpenWith(const TOpenParams& params) {
  Params() = params;
  shell::OpenSingleModal<TfrmSuppExpPay>();
}

// The right to pay follows the main menu: a missing or hidden "PaymentProcessing2" item means no
// access.
bool MayProcessPayments() {
  shell::TfrmAppMain* main = shell::AppMain();
  if (!main) return true;  // no main window (tests, programs without one): nothing is withheld
  ui::TMenuItem* item = main->MenuItem("PaymentProcessing2");
  return item && shell::IsMenuItemShown(item);
}

// Drops the time of day so that dates compare as whole days. A null field gives the zero date,
// which lies before any real cutoff or payment date.
base::TDateTime DateOfField(const db::TField& f) { return f.IsNull() ? base::TDateTime() : base::DateOf(f.AsDateTime()); }

}  // namespace

TfrmSuppExpPay::TfrmSuppExpPay(ui::TComponent* owner) : coreui::TVyxForm(owner) {
  SetName("frmSuppExpPay");
  SetCaption("Payment Processing");
  SetBounds(0, 0, 1000, 600);
  // Copied, so the values used below do not depend on the shared slot staying unchanged.
  const TOpenParams p = Params();
  Mode = p.Mode;
  ExpenseNo = p.ExpenseNo;

  auto* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 100);
  rgSelection = ui::Create<ui::TRadioGroup>(top);
  rgSelection->SetName("rgSelection");
  rgSelection->SetParent(top);
  rgSelection->SetBounds(8, 4, 180, 60);
  rgSelection->Items().Add("Display All");
  rgSelection->Items().Add("Pay Selections Only");
  // Set before OnClick is assigned, so choosing the default cannot start a load while the table
  // and grid are not built yet.
  rgSelection->SetItemIndex(0);
  rgSelection->OnClick = [this](ui::TComponent*) { rgSelectionClick(); };
  coreui::MakeLabel(this, top, "lblDueDate", "Pay All with Due Dates thru", 200, 8, 170);
  DueDate = MakeTextEdit(top, "DueDate", 380, 4, 100);
  DueDate->OnExit = [this](ui::TComponent*) { DueDateChanged(); };
  ckDiscount = MakeCheck(top, "ckDiscount", " Pay All within Discount Period", 200, false);
  ckDiscount->SetBounds(200, 36, 220, 20);
  ckDiscount->OnClick = [this](ui::TComponent*) { ckDiscountClick(); };
  coreui::MakeLabel(this, top, "lblPaymentDate", "Payment Date", 500, 8, 90);
  PaymentDate = MakeTextEdit(top, "PaymentDate", 600, 4, 100);
  PaymentDate->SetText(base::ShortDateText(base::Date()));
  PaymentDate->OnExit = [this](ui::TComponent*) { PaymentDateChanged(); };
  coreui::MakeLabel(this, top, "lblPaymentType", "Payment Type", 500, 38, 90);
  PaymentType = MakeLookupEdit(top, "PaymentType", 600, 34, 140);
  PaymentType->SetText(p.PayType);
  PaymentTypeLookup = ui::Create<TFrmPopDrpPaymentTypeAPLook>(this);
  PaymentTypeLookup->BindEdit(PaymentType);
  coreui::MakeLabel(this, top, "lblCashAccount", "Banking Account", 760, 8, 100);
  CashAccount = MakeLookupEdit(top, "CashAccount", 860, 4, 120);
  CashAccount->SetText(p.BankCode);
  coreui::MakeLabel(this, top, "lblSupp", "Supplier", 760, 38, 100);
  edtSupp = MakeClearableEdit(top, "edtSupp", 860, 34, 120, [this] { SupplierChanged(); });
  edtSupp->SetText(p.Supplier);  // before the change handler, which reloads
  edtSupp->OnExit = [this](ui::TComponent*) { SupplierChanged(); };
  auto* suppLookup = ui::Create<coreui::TFrmPopDrpSuppLook>(this);
  suppLookup->BindEditDelayedWithOnClose(edtSupp, [this](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
    // Only a lookup closed with result 1 reloads the list; any other way of closing it leaves the
    // ticks and amounts alone.
    if (result == 1) SupplierChanged();
  });
  auto* bankLookup = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
  BankLookup = bankLookup;
  // Both kinds are allowed at first. Entering the field narrows the lookup to the kind that fits
  // the payment type typed by then, and btnUpDatePayClick checks the pair again because the type
  // can change afterwards.
  bankLookup->SetAllowedAccountTypes("BC");
  bankLookup->SetAccountTypes("BC");
  bankLookup->BindEditDelayed(CashAccount);
  CashAccount->OnEnter = [this, bankLookup](ui::TComponent*) {
    // Card payment types are paid from card accounts, all others from bank accounts.
    bankLookup->SetAccountTypes(TSuppUtils::GetPayMethodFromSuppPayType(base::Trim(PaymentType->Text())) == "CCARD"
                                    ? "C"
                                    : "B");
  };
  coreui::MakeLabel(this, top, "lblSelectAmount", "Net Pay Total", 200, 70, 100);
  SelectAmount = MakeTextEdit(top, "SelectAmount", 300, 66, 120);
  SelectAmount->SetReadOnly(true);

  auto* buttons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  btnUpDatePay = coreui::MakeButton(this, buttons, "btnUpDatePay", "Pay", "", 8, 8);
  btnUpDatePay->OnClick = [this](ui::TComponent*) { btnUpDatePayClick(); };
  nfBtn1 = coreui::MakeButton(this, buttons, "nfBtn1", "Drill Down", "", 100, 8);
  nfBtn1->OnClick = [this](ui::TComponent*) { nfBtn1Click(); };
  bbnCancel = coreui::MakeButton(this, buttons, "bbnCancel", "&Cancel", "", 192, 8);
  bbnCancel->OnClick = [this](ui::TComponent*) { CancelCurrentEdit(); };
  bbnOk = coreui::MakeButton(this, buttons, "bbnOk", "&Close", "", 900, 8);
  bbnOk->OnClick = [this](ui::TComponent*) { Close(); };

  using FT = db::TFieldType;
  memExpense.FieldDefs.Add("EXPENSENO", FT::ftFloat);
  memExpense.FieldDefs.Add("SUPPLIER", FT::ftString, 50);
  memExpense.FieldDefs.Add("DUEDATE", FT::ftDateTime);
  memExpense.FieldDefs.Add("SINVOICENO", FT::ftString, 30);
  memExpense.FieldDefs.Add("ORDDATE", FT::ftDateTime);
  memExpense.FieldDefs.Add("REMAMOUNT", FT::ftFloat);
  memExpense.FieldDefs.Add("SELECT", FT::ftString, 1);
  for (const char* f : {"AMOUNT", "DISAMOUNT", "PAYAMOUNT"}) memExpense.FieldDefs.Add(f, FT::ftFloat);
  memExpense.FieldDefs.Add("PAYREF", FT::ftString, 100);
  for (const char* f : {"DISCPERCENT", "TERMDAYS", "DISCOUNTDUE"}) memExpense.FieldDefs.Add(f, FT::ftFloat);
  memExpense.FieldDefs.Add("DISCDAYS", FT::ftInteger);
  memExpense.FieldDefs.Add("PAYSELECT", FT::ftString, 1);
  for (const char* f : {"TAXRATIO", "TOTAL", "NETT", "TAX"}) memExpense.FieldDefs.Add(f, FT::ftFloat);
  // What the row held when last recalculated, so that a grid edit tells which value the user changed.
  memExpense.FieldDefs.Add("PREV_SELECT", FT::ftString, 1);
  for (const char* f : {"PREV_AMOUNT", "PREV_DISAMOUNT"}) memExpense.FieldDefs.Add(f, FT::ftFloat);
  memExpense.CreateDataSet();
  // Finds what the user changed by comparing the row with its PREV_ fields, and handles the first
  // difference only. The tick comes first: ticking a row and typing an amount in the same edit
  // gives the full remaining amount, because SelectCurrent overwrites AMOUNT. In the same way a
  // new amount replaces a discount typed along with it.
  memExpense.BeforePost = [this](db::TDataSet& d) {
    if (g_recalculating) return;
    const bool sel = d.FieldByName("SELECT").AsString() == "T";
    if (sel != (d.FieldByName("PREV_SELECT").AsString() == "T")) {
      SelectCurrent(sel);
    } else if (d.FieldByName("AMOUNT").AsFloat() != d.FieldByName("PREV_AMOUNT").AsFloat()) {
      SetCurrentAmount(d.FieldByName("AMOUNT").AsFloat());
    } else if (d.FieldByName("DISAMOUNT").AsFloat() != d.FieldByName("PREV_DISAMOUNT").AsFloat()) {
      SetCurrentDiscount(d.FieldByName("DISAMOUNT").AsFloat());
    }
  };
  dxDBGrid1 = MakeClientGrid(this, this, "dxDBGrid1", dsExpense, memExpense);
  bbnCancel->SetEnabled(false);
  // Cancel is available only while a row is being edited, which is also the only time
  // CancelCurrentEdit does anything.
  dsExpense.OnStateChange = [this](db::TDataSource&) { bbnCancel->SetEnabled(memExpense.IsEditing()); };
  dxDBGrid1->AddBand("Expense Payment");
  struct Col {
    const char* field;
    const char* caption;
    bool readOnly;
    int width;
  };
  core::TDecimalSettingsObj& decimals = core::LoadDecimalSettings();
  for (const Col& c : {Col{"SUPPLIER", "Supplier", true, 160}, Col{"DUEDATE", "Due Date", true, 90},
                       Col{"SINVOICENO", "Invoice No", true, 100}, Col{"ORDDATE", "Invoice Date", true, 90},
                       Col{"REMAMOUNT", "Remaining Amt", true, 100}, Col{"SELECT", "Pay", false, 40},
                       Col{"AMOUNT", "Pay Amt", false, 90}, Col{"DISAMOUNT", "Discount Amt", false, 90},
                       Col{"PAYAMOUNT", "Net Pay Amt", true, 100}, Col{"PAYREF", "Pay Reference", false, 180}}) {
    ui::TGridColumn* col = dxDBGrid1->CreateColumn(c.field, c.caption);
    col->ReadOnly = c.readOnly;
    col->SetWidth(c.width);
    if (std::string(c.field) == "SELECT") col->Kind = ui::TColumnKind::ckCheck;
    // A substring search, which works because no other column name in the list occurs inside this
    // text. A new column called "PAY", for example, would match and get the money format.
    if (std::string("REMAMOUNT AMOUNT DISAMOUNT PAYAMOUNT").find(c.field) != std::string::npos)
      decimals.SetHomeCurrencyFormat(col);
  }
  // The columns must exist before the saved layout is applied to them.
  coreui::LoadGridLayout(*this);
  // The handler already in place is kept and run first; the layout is saved after it.
  auto closing = OnClose;
  OnClose = [this, closing](ui::TComponent* sender, ui::TCloseAction& action) {
    if (closing) closing(sender, action);
    coreui::SaveGridLayout(*this);
  };
  // These two come last because they use the controls, the table and the handlers set up above.
  ApplyMode();
  LoadList();
}

// Unhooks the handler and the grid first, so that a state change while the members are destroyed
// cannot reach bbnCancel or a grid still bound to dsExpense.
TfrmSuppExpPay::~TfrmSuppExpPay() {
  dsExpense.OnStateChange = nullptr;
  dxDBGrid1->SetDataSource(nullptr);
}

// Opens the full list with the default bank account and payment type from the system settings.
void TfrmSuppExpPay::ShowPaymentProcessing() {
  OpenWith({"", 0, core::TSysDefUtils::GetSystemDefString("SUPPBANKACC"),
            core::TSysDefUtils::GetSystemDefString("SUPPPAYTYPE"), ""});
}

// Opens the screen for one invoice. Its terms decide the defaults: credit card terms bring their
// own account and payment type, all others take the system settings. If the invoice is not found,
// terms and supplier stay empty.
void TfrmSuppExpPay::ShowPaymentForInvoice(const std::string& mode, double expenseNo) {
  if (InUse()) return;
  if (!MayProcessPayments()) {
    ui::MessageDlg("You do not have access to Payment Processing.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  TOpenParams p{mode, expenseNo, "", "", ""};
  std::string terms;
  if (auto q = core::OpenRoutineQuery("select TERMSDESC, SUPPLIER from EXPENSEHEAD where EXPENSENO = :NO",
                                      {{"NO", expenseNo}});
      !q->Eof()) {
    terms = q->Fields(0).AsString();
    p.Supplier = q->Fields(1).AsString();
  }
  if (TSuppUtils::SuppTermsAreCreditCard(terms)) {
    p.BankCode = TSuppUtils::GetBankAcctFromSuppTerms(terms);
    p.PayType = TSuppUtils::GetPayTypeFromSuppTerms(terms);
  } else {
    p.BankCode = core::TSysDefUtils::GetSystemDefString("SUPPBANKACC");
    p.PayType = core::TSysDefUtils::GetSystemDefString("SUPPPAYTYPE");
  }
  OpenWith(p);
}

// The caller names the bank account; with mode "BANKTRANS" the user cannot change it on the
// screen.
void TfrmSuppExpPay::ShowPaymentForBankTransfer(const std::string& mode, const std::string& bankCode,
                                                double expenseNo) {
  if (InUse()) return;
  OpenWith({mode, expenseNo, bankCode, core::TSysDefUtils::GetSystemDefString("SUPPPAYTYPE"), ""});
}

// With a single invoice there is nothing to filter, so the controls that pick or filter rows are
// switched off. Payment date and payment type stay open in every mode.
void TfrmSuppExpPay::ApplyMode() {
  const bool single = !Mode.empty();
  for (ui::TWinControl* c : std::initializer_list<ui::TWinControl*>{DueDate, ckDiscount, rgSelection, nfBtn1, edtSupp})
    c->SetEnabled(!single);
  CashAccount->SetEnabled(Mode != "BANKTRANS");
}

// Text that is not a date gives the zero date, which btnUpDatePayClick tests for before paying.
base::TDateTime TfrmSuppExpPay::PayDate() const {
  base::TDateTime d;
  return base::TryShortDateTextToDateTime(base::Trim(PaymentDate->Text()), d) ? base::DateOf(d) : base::TDateTime();
}

// Returns false for an empty or unreadable date and then leaves cutoff untouched, so callers may
// use cutoff only after a true result.
bool TfrmSuppExpPay::HasDueCutoff(base::TDateTime& cutoff) const {
  base::TDateTime d;
  if (base::Trim(DueDate->Text()).empty() || !base::TryShortDateTextToDateTime(base::Trim(DueDate->Text()), d)) return false;
  cutoff = base::DateOf(d);
  return true;
}

// A discount is earned when the payment date is past neither the due date nor the last discount
// day; both days still count. An invoice of 1 March with 10 discount days, due 31 March, earns it
// when paid on 11 March but not on 12 March.
bool TfrmSuppExpPay::InDiscountWindow() const {
  const base::TDateTime pay = PayDate();
  const base::TDateTime due = DateOfField(memExpense.FieldByName("DUEDATE"));
  const base::TDateTime disc = DateOfField(memExpense.FieldByName("ORDDATE")) +
                               memExpense.FieldByName("DISCDAYS").AsInteger();
  return pay.value <= due.value && pay.value <= disc.value;
}

void TfrmSuppExpPay::ShowTotal() {
  SelectAmount->SetText(core::LoadDecimalSettings().FormatMoney(false, NetPayTotal));
}

// Copies one invoice into the list as an unpaid choice. SELECT and PREV_SELECT stay unset, which
// reads as not ticked, and the PREV_ amounts start equal to the zero amounts so that the row does
// not look edited. The row's TOTAL starts at zero too; the invoice total in the query serves only
// the filter in LoadList.
void TfrmSuppExpPay::AppendRow(db::TDataSet& head, double remaining) {
  memExpense.Append();
  for (const char* f : {"EXPENSENO", "SUPPLIER", "DUEDATE", "SINVOICENO", "ORDDATE", "DISCPERCENT", "TERMDAYS",
                        "DISCDAYS", "TAXRATIO"})
    memExpense.FieldByName(f).SetValue(head.FieldByName(f).Value());
  memExpense.FieldByName("REMAMOUNT").SetAsFloat(remaining);
  memExpense.FieldByName("PAYREF").SetValue(head.FieldByName("REF").Value());
  for (const char* f : {"AMOUNT", "DISCOUNTDUE", "DISAMOUNT", "PAYAMOUNT", "TOTAL", "NETT", "TAX", "PREV_AMOUNT",
                        "PREV_DISAMOUNT"})
    memExpense.FieldByName(f).SetAsFloat(0);
  memExpense.Post();
}

namespace {
// Ends in a space so that a where clause can be appended. Nulls count as zero, and BALTOPAY is
// what is approved but not yet paid: 500 approved with 120 paid leaves 380.
const char* const kHeadColumns =
    "select EXPENSENO, SUPPLIER, DUEDATE, SINVOICENO, ORDDATE, coalesce(DISCPERCENT, 0) DISCPERCENT, "
    "coalesce(TERMDAYS, 0) TERMDAYS, coalesce(DISCDAYS, 0) DISCDAYS, coalesce(TAXRATIO, 0) TAXRATIO, REF, "
    "coalesce(TOTAL, 0) TOTAL, coalesce(APPROAMT, 0) - coalesce(AMOUNTPAID, 0) BALTOPAY from EXPENSEHEAD ";
}

// Rebuilds the list from the database, which drops all ticks and typed amounts and starts the
// total at zero. A mode selects by invoice number alone, otherwise a supplier narrows the unpaid
// invoices, otherwise all unpaid ones are read.
void TfrmSuppExpPay::LoadList() {
  TGuard guard;
  memExpense.DisableControls();
  memExpense.EmptyTable();
  NetPayTotal = 0;
  std::unique_ptr<db::TQuery> q;
  if (!Mode.empty()) {
    q = core::OpenRoutineQuery(std::string(kHeadColumns) + "where EXPENSENO = :NO", {{"NO", ExpenseNo}});
  } else if (const std::string supp = base::Trim(edtSupp->Text()); !supp.empty()) {
    q = core::OpenRoutineQuery(std::string(kHeadColumns) + "where FULLPAYDATE is null and SUPPLIER = :SUPP "
                                                           "order by DUEDATE",
                               {{"SUPP", supp}});
  } else {
    q = core::OpenRoutineQuery(std::string(kHeadColumns) + "where FULLPAYDATE is null order by DUEDATE");
  }
  // Looked up once before the loop; both references give the values of whichever row the query
  // stands on.
  const db::TField& total = q->FieldByName("TOTAL");
  const db::TField& balance = q->FieldByName("BALTOPAY");
  for (; !q->Eof(); q->Next()) {
    // A settled balance hides an invoice, except a zero invoice, which is always offered.
    if (core::CompareAtDecimals(total.AsFloat(), 0, 2) != 0 && core::CompareAtDecimals(balance.AsFloat(), 0, 2) == 0)
      continue;
    AppendRow(*q, balance.AsFloat());
  }
  q->Close();
  memExpense.First();
  memExpense.EnableControls();
  // The loading is over, so the flag is dropped here; SelectCurrent sets its own guard while it
  // writes.
  g_recalculating = false;
  // An invoice opened on its own is ticked at once, with its full balance and any discount.
  if (!Mode.empty() && !memExpense.IsEmpty()) SelectCurrent(true);
  ShowTotal();
}

// Reads just the invoices that meet the due date or the discount choice and ticks every one of
// them. With neither choice made, no query runs and the list stays empty.
void TfrmSuppExpPay::LoadSelectionsOnly() {
  {
    TGuard guard;
    memExpense.EmptyTable();
    NetPayTotal = 0;
    base::TDateTime cutoff;
    const bool byDue = HasDueCutoff(cutoff);
    const bool byDisc = ckDiscount->Checked();
    const std::string due = "(APPROAMT - AMOUNTPAID > 0.001 or APPROAMT - AMOUNTPAID < -0.001) and DUEDATE < :DAYAFTERCUTOFF";
    const std::string disc = "DISCPERCENT > 0 and dateadd(DISCDAYS day to ORDDATE) >= :PAYDATE and DUEDATE >= :PAYDATE";
    std::string where;
    if (byDue && byDisc)
      where = "(" + due + ") or (" + disc + ")";
    else if (byDue)
      where = due;
    else if (byDisc)
      where = disc;
    if (!where.empty()) {
      core::TSqlParams params;
      // The day after the cutoff is used with "less than", so a due date with a time of day still
      // counts: for a cutoff of 15 March, 15 March 14:30 is included.
      if (byDue) params.push_back({"DAYAFTERCUTOFF", cutoff + 1});
      if (byDisc) params.push_back({"PAYDATE", PayDate()});
      auto q = core::OpenRoutineQuery(std::string(kHeadColumns) + "where " + where + " order by DUEDATE", params);
      for (; !q->Eof(); q->Next()) AppendRow(*q, q->FieldByName("BALTOPAY").AsFloat());
      q->Close();
    }
  }
  // Runs after the block above has ended its guard, because RecalcRow sets and clears the flag for
  // each row.
  for (memExpense.First(); !memExpense.Eof(); memExpense.Next()) SelectCurrent(true);
  memExpense.First();
  ShowTotal();
}

// Changes only rows whose tick differs from the wanted one. Rows already ticked are not
// recalculated, so amounts typed into them survive. The test reads the current row of memExpense,
// which this loop moves.
void TfrmSuppExpPay::SelectWhere(const std::function<bool()>& test, bool selected) {
  for (memExpense.First(); !memExpense.Eof(); memExpense.Next()) {
    const bool now = memExpense.FieldByName("SELECT").AsString() == "T";
    if (now != selected && test()) SelectCurrent(selected);
  }
  memExpense.First();
}

// "Display All" reloads everything and then ticks what the two choices pick; a row needs to meet
// only one of them. The discount test here looks at the discount days alone, while the amount of
// the discount is settled by InDiscountWindow, which also looks at the due date.
void TfrmSuppExpPay::rgSelectionClick() {
  if (rgSelection->ItemIndex() == 1) {
    LoadSelectionsOnly();
    return;
  }
  LoadList();
  base::TDateTime cutoff;
  const bool byDue = HasDueCutoff(cutoff);
  const base::TDateTime pay = PayDate();
  // Reads cutoff, so it is used only in the branches where byDue is true.
  auto dueOk = [&] { return DateOfField(memExpense.FieldByName("DUEDATE")).value <= cutoff.value; };
  auto discOk = [&] {
    return pay.value <= (DateOfField(memExpense.FieldByName("ORDDATE")) +
                         memExpense.FieldByName("DISCDAYS").AsInteger()).value;
  };
  if (byDue && ckDiscount->Checked())
    SelectWhere([&] { return dueOk() || discOk(); }, true);
  else if (byDue)
    SelectWhere(dueOk, true);
  else if (ckDiscount->Checked())
    SelectWhere(discOk, true);
}

// The payment date decides which discounts are earned, so the list is loaded and ticked again with
// the new date. Amounts typed by hand are lost in this.
void TfrmSuppExpPay::PaymentDateChanged() { rgSelectionClick(); }

// A single invoice is selected by its number, so the supplier plays no part then and no reload is
// needed.
void TfrmSuppExpPay::SupplierChanged() {
  if (Mode.empty()) LoadList();
}

void TfrmSuppExpPay::DueDateChanged() {
  if (rgSelection->ItemIndex() == 1) {
    LoadSelectionsOnly();
    return;
  }
  base::TDateTime cutoff;
  const base::TDateTime pay = PayDate();
  auto due = [&] { return DateOfField(memExpense.FieldByName("DUEDATE")); };
  auto discEnd = [&] {
    return DateOfField(memExpense.FieldByName("ORDDATE")) + memExpense.FieldByName("DISCDAYS").AsInteger();
  };
  // With a cutoff, the two passes split the list: rows due up to that day are ticked, later ones
  // unticked. For 15 March, a row due on the 15th is ticked and one due on the 16th is not.
  if (HasDueCutoff(cutoff)) {
    SelectWhere([&] { return due().value <= cutoff.value; }, true);
    SelectWhere([&] { return due().value > cutoff.value; }, false);
  } else if (ckDiscount->Checked()) {
    // With no cutoff but the discount choice on, only rows past their last discount day are
    // unticked; the rest keep the state they have.
    SelectWhere([&] { return pay.value > discEnd().value; }, false);
  } else {
    SelectWhere([] { return true; }, false);
  }
}

// Ticking the box adds the rows still within their discount days. Clearing it releases those same
// rows, except the ones the due date cutoff also covers: with a cutoff of 15 March, a discount row
// due on the 10th stays ticked and one due on the 20th is released. Rows outside the discount days
// are not touched.
void TfrmSuppExpPay::ckDiscountClick() {
  if (rgSelection->ItemIndex() == 1) {
    LoadSelectionsOnly();
    return;
  }
  base::TDateTime cutoff;
  const bool byDue = HasDueCutoff(cutoff);
  const base::TDateTime pay = PayDate();
  auto inDisc = [&] {
    return pay.value <= (DateOfField(memExpense.FieldByName("ORDDATE")) +
                         memExpense.FieldByName("DISCDAYS").AsInteger()).value;
  };
  if (ckDiscount->Checked()) {
    SelectWhere(inDisc, true);
  } else {
    SelectWhere(
        [&] {
          const bool keptByDue =
              byDue && DateOfField(memExpense.FieldByName("DUEDATE")).value <= cutoff.value;
          return inDisc() && !keptByDue;
        },
        false);
  }
}

// Splits the payment into tax and net. The net is the payment less the rounded tax, so the two add
// up to the payment: 99.99 at a ratio of 0.0825 gives 8.25 tax and 91.74 net. The row must already
// be in edit state, as it is inside RecalcRow.
void TfrmSuppExpPay::ApplyPayAmount(double payAmount) {
  const double tax = RoundCents(memExpense.FieldByName("TAXRATIO").AsFloat() * payAmount);
  memExpense.FieldByName("PAYAMOUNT").SetAsFloat(payAmount);
  memExpense.FieldByName("TAX").SetAsFloat(tax);
  memExpense.FieldByName("NETT").SetAsFloat(RoundCents(payAmount - tax));
}

namespace {
// Writes the current row under the guard, remembering what the user's next edit is compared with. A row the
// user is editing (a grid edit being posted) is left to that post.
template <class F>
void RecalcRow(db::TDataSet& d, F&& write) {
  TGuard guard;
  const bool own = !d.IsEditing();
  if (own) d.Edit();
  write();
  // Taken after write(), so the next edit is compared with the recalculated figures and not with
  // those they replaced.
  d.FieldByName("PREV_SELECT").SetValue(d.FieldByName("SELECT").Value());
  d.FieldByName("PREV_AMOUNT").SetValue(d.FieldByName("AMOUNT").Value());
  d.FieldByName("PREV_DISAMOUNT").SetValue(d.FieldByName("DISAMOUNT").Value());
  if (own) d.Post();
}
}  // namespace

// Ticking pays the whole remaining amount less any discount earned; unticking clears the row's
// amounts. With 200 remaining and 2 percent earned, the discount is 4 and the payment 196.
void TfrmSuppExpPay::SelectCurrent(bool selected) {
  if (memExpense.IsEmpty()) return;
  // PREV_SELECT is used because SELECT already holds the new tick when the call comes from
  // BeforePost. The old payment is read before the row is rewritten, and only the difference goes
  // into the total: ticking a row again at 196 adds 196 - 196 = 0.
  const double before = memExpense.FieldByName("PREV_SELECT").AsString() == "T"
                            ? memExpense.FieldByName("PAYAMOUNT").AsFloat()
                            : 0;
  RecalcRow(memExpense, [&] {
    memExpense.FieldByName("SELECT").SetAsString(selected ? "T" : "F");
    if (selected) {
      const double remaining = memExpense.FieldByName("REMAMOUNT").AsFloat();
      const double disc =
          InDiscountWindow() ? RoundCents(memExpense.FieldByName("DISCPERCENT").AsFloat() * remaining / 100) : 0;
      memExpense.FieldByName("AMOUNT").SetAsFloat(remaining);
      memExpense.FieldByName("DISAMOUNT").SetAsFloat(disc);
      ApplyPayAmount(RoundCents(remaining - disc));
      NetPayTotal += memExpense.FieldByName("PAYAMOUNT").AsFloat() - before;
    } else {
      NetPayTotal -= before;
      for (const char* f : {"AMOUNT", "DISCOUNTDUE", "DISAMOUNT", "TOTAL", "PAYAMOUNT", "NETT", "TAX"})
        memExpense.FieldByName(f).SetAsFloat(0);
    }
  });
  ShowTotal();
}

// Works the discount out afresh from the typed amount, replacing the one in the row. With 2
// percent earned, typing 50 gives a discount of 1 and a payment of 49; if the ticked row stood at
// 196 before, the total falls by 147.
void TfrmSuppExpPay::SetCurrentAmount(double amount) {
  if (memExpense.IsEmpty()) return;
  const double before = memExpense.FieldByName("PREV_SELECT").AsString() == "T"
                            ? memExpense.FieldByName("PAYAMOUNT").AsFloat()
                            : 0;
  RecalcRow(memExpense, [&] {
    const double disc =
        InDiscountWindow() ? RoundCents(memExpense.FieldByName("DISCPERCENT").AsFloat() * amount / 100) : 0;
    memExpense.FieldByName("AMOUNT").SetAsFloat(amount);
    memExpense.FieldByName("DISAMOUNT").SetAsFloat(disc);
    ApplyPayAmount(RoundCents(amount - disc));
    NetPayTotal += memExpense.FieldByName("PAYAMOUNT").AsFloat() - before;
  });
  ShowTotal();
}

// Takes the typed discount as it is, rounded to cents, without asking whether the discount period
// still runs. An amount of 200 with 10 typed pays 190, and tax and net follow from that.
void TfrmSuppExpPay::SetCurrentDiscount(double discount) {
  if (memExpense.IsEmpty()) return;
  // The running total is left alone here; "Pay" sums the rows afresh.
  RecalcRow(memExpense, [&] {
    memExpense.FieldByName("DISAMOUNT").SetAsFloat(RoundCents(discount));
    ApplyPayAmount(RoundCents(memExpense.FieldByName("AMOUNT").AsFloat() - RoundCents(discount)));
  });
}

// The payment shown during the edit is taken off the total before Cancel, and the restored one is
// added after it, because Cancel puts the stored values back into the field.
void TfrmSuppExpPay::CancelCurrentEdit() {
  if (!memExpense.IsEditing()) return;
  const bool selected = memExpense.FieldByName("PREV_SELECT").AsString() == "T";
  if (selected) NetPayTotal -= memExpense.FieldByName("PAYAMOUNT").AsFloat();
  memExpense.Cancel();
  if (selected) NetPayTotal += memExpense.FieldByName("PAYAMOUNT").AsFloat();
  ShowTotal();
}

// Removes the row from the list in memory only; the invoice in EXPENSEHEAD stays. Its payment
// leaves the total first, as it cannot be read once the row is gone.
void TfrmSuppExpPay::DeleteCurrent() {
  if (memExpense.IsEmpty()) return;
  if (memExpense.FieldByName("PREV_SELECT").AsString() == "T") NetPayTotal -= memExpense.FieldByName("PAYAMOUNT").AsFloat();
  memExpense.Delete();
  ShowTotal();
}

// Runs the checks, stores the ticked rows and opens the preview. A failed check shows its message
// and returns false with the screen still open and nothing written; true is returned after the
// preview, when the screen closes.
bool TfrmSuppExpPay::btnUpDatePayClick() {
  // Finishes an edit still open in the grid, so the checks below see the recalculated row.
  memExpense.CheckBrowseMode();
  const std::string payType = PaymentType->Text();
  const std::string bankCode = CashAccount->Text();
  if (base::Trim(payType).empty()) {
    ui::MessageDlg("Payment Type is required", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (base::Trim(bankCode).empty()) {
    ui::MessageDlg("Bank Account is required", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  if (base::Trim(PaymentDate->Text()).empty() || PayDate().value == 0) {
    ui::ErrorBox("The Payment Date is required.");
    coreui::SetFocusIfPossible(PaymentDate);
    return false;
  }
  // Zero means the date is accepted; any other code is the index of its reason text.
  if (const int code = core::IsGlTrxnDateValid(false, PayDate()); code != 0) {
    ui::ErrorBox("The Payment Date is not valid: " + core::GlTrxnDateReasonTexts.at(static_cast<size_t>(code)));
    coreui::SetFocusIfPossible(PaymentDate);
    return false;
  }
  if (memExpense.IsEmpty()) {
    ui::MessageDlg("No items have been selected for payment.", ui::TMsgDlgType::mtWarning, ui::mbOK);
    return false;
  }
  {
    coreui::ShowPleaseWait("Checking Supplier Totals...");
    // Credits may be paid along with invoices as long as no supplier ends below zero: ticked rows
    // of 30 and -50 come to -20 and stop the run, while exactly 0 passes. Unticked rows add
    // nothing. The map sorts by name, so order keeps the list's own sequence and the message names
    // the first such supplier as listed.
    std::map<std::string, double> totals;
    std::vector<std::string> order;
    for (memExpense.First(); !memExpense.Eof(); memExpense.Next()) {
      const std::string supp = memExpense.FieldByName("SUPPLIER").AsString();
      if (!totals.count(supp)) order.push_back(supp);
      totals[supp] += memExpense.FieldByName("SELECT").AsString() == "T"
                          ? memExpense.FieldByName("PAYAMOUNT").AsFloat()
                          : 0;
    }
    coreui::HidePleaseWait();
    for (const std::string& supp : order)
      if (core::CompareAtDecimals(totals[supp], 0, 2) < 0) {
        ui::MessageDlg("The items you have selected will result in a payment of less than zero (" +
                           base::FormatFloat("$#,##0.00", totals[supp]) + ") to supplier " + supp + ". \r\n\r\n" +
                           "No checks will be generated.  Please modify the items that you have selected for this "
                           "supplier so that a negative payment does not result.",
                       ui::TMsgDlgType::mtWarning, ui::mbOK);
        return false;
      }
  }
  // Account and payment type must agree: a "C" account goes with the method "CCARD" and a "B"
  // account with any other. Every other kind of account is refused first.
  const std::string kind = core::TCustUtils::GetBankAcctType(bankCode);
  const std::string method = TSuppUtils::GetPayMethodFromSuppPayType(base::Trim(payType));
  if (kind != "C" && kind != "B") {
    ui::ErrorBox("Only Bank Accounts and Credit Card Accounts may be selected here.");
    coreui::SetFocusIfPossible(CashAccount);
    return false;
  }
  if (kind == "C" && method != "CCARD") {
    ui::ErrorBox("Only credit card payment types can be used with a Credit Card Account.");
    coreui::SetFocusIfPossible(PaymentType);
    return false;
  }
  if (kind == "B" && method == "CCARD") {
    ui::ErrorBox("Credit card payment types can only be used with a Credit Card Account.");
    coreui::SetFocusIfPossible(PaymentType);
    return false;
  }
  // Marks the rows of this run and is passed to the preview with them.
  SessionNo = core::TDBUtils::GetNextRefNo();
  const std::string user = shell::TLoginUtils::GetCurrentUserName();
  db::TDatabase* company = core::TDMVyx::GetJobDatabase();
  // A transaction already open belongs to the caller, who then commits or rolls back. Only one
  // started here is ended here.
  const bool own = !company->InTransaction();
  if (own) company->StartTransaction();
  try {
    // Clears what this user's earlier runs left behind; rows of other users stay. Being in the
    // same transaction as the inserts, the old rows come back if an insert fails and the
    // transaction is rolled back.
    core::ExecRoutineSql("delete from EXPENSEPAID_TEMP where USERNAME = :USERNAME", {{"USERNAME", user}});
    for (memExpense.First(); !memExpense.Eof(); memExpense.Next()) {
      if (memExpense.FieldByName("SELECT").AsString() != "T") continue;
      auto f = [this](const char* name) { return memExpense.FieldByName(name).Value(); };
      // EXPENSEHEADNO takes the invoice's number, while EXPENSENO gets a new unique number for the
      // payment row. SELECTAMT is the amount before discount and TOTAL the payment after it, so
      // 200 less 4 is stored as 200, 4 and 196. The discount goes into both DISCOUNTDUE and
      // PDISCOUNT.
      core::ExecRoutineSql(
          "insert into EXPENSEPAID_TEMP (EXPENSEHEADNO, EXPENSENO, ORDDATE, DUEDATE, PDDATE, SUPPLIER, SINVOICENO, "
          "BANKCODE, PAYTYPE, PAYREF, REMAINAMT, SELECTAMT, DISCPERCENT, DISCOUNTDUE, PDISCOUNT, NETT, TAX, TOTAL, "
          "SESSIONID, USERNAME, EXPT_PAY_METHOD) values (:EXPENSEHEADNO, :EXPENSENO, :ORDDATE, :DUEDATE, :PDDATE, "
          ":SUPPLIER, :SINVOICENO, :BANKCODE, :PAYTYPE, :PAYREF, :REMAINAMT, :SELECTAMT, :DISCPERCENT, :DISCOUNTDUE, "
          ":PDISCOUNT, :NETT, :TAX, :TOTAL, :SESSIONID, :USERNAME, :EXPT_PAY_METHOD)",
          {{"EXPENSEHEADNO", f("EXPENSENO")}, {"EXPENSENO", shell::GetNextUniqueNo()}, {"ORDDATE", f("ORDDATE")},
           {"DUEDATE", f("DUEDATE")}, {"PDDATE", PayDate()}, {"SUPPLIER", f("SUPPLIER")},
           {"SINVOICENO", f("SINVOICENO")}, {"BANKCODE", bankCode}, {"PAYTYPE", payType}, {"PAYREF", f("PAYREF")},
           {"REMAINAMT", f("REMAMOUNT")}, {"SELECTAMT", f("AMOUNT")}, {"DISCPERCENT", f("DISCPERCENT")},
           {"DISCOUNTDUE", f("DISAMOUNT")}, {"PDISCOUNT", f("DISAMOUNT")}, {"NETT", f("NETT")}, {"TAX", f("TAX")},
           {"TOTAL", f("PAYAMOUNT")}, {"SESSIONID", SessionNo}, {"USERNAME", user},
           {"EXPT_PAY_METHOD", method}});
    }
    if (own) company->Commit();
  } catch (...) {
    // Checked again because the failure may have come from Commit, after which the transaction may
    // no longer be open. The error is passed on, so no preview opens.
    if (own && company->InTransaction()) company->Rollback();
    throw;
  }
  memExpense.First();
  // The preview names the method of the type exactly as typed, and says so when there is none.
  auto typed = core::OpenRoutineQuery("select METHOD from PAYTYPES where PTYPE = :PTYPE", {{"PTYPE", payType}});
  const std::string previewMethod = typed->Eof() ? "No found" : typed->Fields(0).AsString();
  // Releases the query before the preview opens.
  typed.reset();
  TfrmChequeProduce::ShowPreviewPayments(bankCode, previewMethod, payType, SessionNo, PayDate());
  Close();
  return true;
}

// Opens the invoice of the current row, and does nothing when the list is empty.
void TfrmSuppExpPay::nfBtn1Click() {
  if (memExpense.IsEmpty()) return;
  TfrmSuppExpense::ShowSupplierInvoices(memExpense.FieldByName("EXPENSENO").AsFloat());
}

}  // namespace purchasing
