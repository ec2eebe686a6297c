/*
 * Matches an account's open money lines to a new bank statement and posts them once the two agree,
 * or shows a posted statement read-only. The account list opens the cash book through RunCashBook,
 * which calls Prepare, then LoadReconciliation, then shows the form. LoadRows gathers payments,
 * deposits, register rows and card charges into dxMemData. Ticking a line changes IncomeTotal or
 * ExpenseTotal, and ShowOverview turns those into the difference that unlocks Update. Marks stay
 * in memory until Save, Update or a journal button runs SaveMatchMarks inside a transaction.
 */
#include "areas/ledger/banking/reconcile.h"

#include <cmath>
#include <exception>
#include <memory>
#include <set>
#include <vector>

#include "areas/ledger/banking/banking_parts.h"
#include "areas/ledger/banking/deposit_inq.h"
#include "areas/ledger/banking/reconcile_history.h"
#include "areas/ledger/ledger_screen_parts.h"
#include "areas/shell/startup/app_db_dm.h"
#include "areas/shell/startup/login_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/reports/print_layout.h"
#include "core/ui/reports/report_routines.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "core/ui/screens/screen_hooks.h"
#include "platform/ui/controls/menus.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace ledger {

namespace {

// Not an owner: the constructor sets it and the destructor clears it, so a non-null value means
// that a cash book exists. RunCashBook and the account list test it to keep a second session from
// opening.
TfrmBusCash* gCashBook = nullptr;
// Null while no account list exists. RunCashBook uses it to refresh the list after a cash book
// closes, so it has to be tested first.
TfrmBankCdSel* gAccountChoice = nullptr;

const char* const kInProgress =
    "A bank account reconciliation session is already in progress.\rPlease complete that session before starting "
    "another.";
// Also shown when the new balance is missing, because the description and the balance are required
// together.
const char* const kNeedDescription = "Please enter a New Statement Description.";

double RoundCents(double v) { return std::nearbyint(v * 100.0) / 100.0; }

// Null, empty and "F" all read as false. The trim lets a blank-padded "T " count as true, while a
// lower-case "t" does not.
bool IsT(const base::Variant& v) { return base::Trim(v.IsNullOrEmpty() ? std::string() : v.AsString()) == "T"; }
// Reduces a stored mark to exactly "T" or "F", so the blank marks that SaveMatchMarks writes come
// back as "F" when the lines are loaded.
std::string Flag(const db::TField& f) { return IsT(f.Value()) ? "T" : "F"; }

// Bank register kinds that a deposit slip gathers and that are marked in BANKTRANSFER.
bool IsRegisterType(const std::string& payType) {
  // The comparison is exact, including case. AddLine uses the set to decide what may be folded
  // into a slip, and SaveMatchMarks uses it to send marks back to BANKTRANSFER, so a new register
  // type must be added here to be handled by both.
  static const std::set<std::string> types = {"Transfer", "Journal", "SuppInv", "MerchAcct"};
  return types.count(payType) > 0;
}

// Makes an amount box in the home currency format. With typable false it is read-only and coloured
// to show that; ReadHeader and Prepare may still change this later for single boxes.
ui::TCurrencyEdit* MoneyEdit(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top,
                             bool typable) {
  auto* e = new ui::TCurrencyEdit(form);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, 110, 22);
  core::LoadDecimalSettings().SetHomeCurrencyFormat(e);
  if (!typable) {
    e->SetReadOnly(true);
    e->SetColor(kReadOnlyColor);
  }
  return e;
}

ui::TEdit* TextEdit(ui::TForm* form, ui::TWinControl* parent, const std::string& name, int left, int top, int width,
                    int maxLength) {
  auto* e = new ui::TEdit(form);
  e->SetName(name);
  e->SetParent(parent);
  e->SetBounds(left, top, width, 22);
  e->SetMaxLength(maxLength);
  return e;
}

}  // namespace

// Gives an account a first RECONCIL row, so that later code can rely on one being there. It is
// stored as posted with a closing balance of 0, which makes it the previous statement of the first
// real session. With beginBal set, ReadHeader lets the user type the opening balance in that
// session.
void InsertOpeningReconciliation(const std::string& bankCode, bool beginBal) {
  core::ExecRoutineSql(
      "insert into RECONCIL (REF, DAT_, DESCRPT, PREVBLAN, NEWBLAN, POSTED, RECONID, BANKCODE, BEGINBAL) values "
      "('New', :ADATE, 'New', 0, 0, 'T', :RECONID, :BANKCODE, :BEGINBAL)",
      {{"ADATE", base::Now()},
       {"RECONID", shell::GetNextUniqueNo()},
       {"BANKCODE", bankCode},
       {"BEGINBAL", beginBal ? base::Variant(std::string("T")) : base::Variant::Null()}});
}

// The accounts argument is a finished SQL condition on BANKACCS under the alias B and goes into
// the statement unchanged, so it must be written in code, as in "B.BACC_RECONCILE = 'T'".
void InsertMissingOpeningReconciliations(const std::string& accounts, bool beginBal) {
  auto missing = core::OpenRoutineQuery("select B.BANKCODE from BANKACCS B where " + accounts +
                                        " and not exists (select 1 from RECONCIL R where R.BANKCODE = B.BANKCODE)");
  // The codes are collected and the query closed before the first insert, because the inserts add
  // rows to RECONCIL, which the query itself tests.
  std::vector<std::string> codes;
  for (; !missing->Eof(); missing->Next()) codes.push_back(missing->FieldByName("BANKCODE").AsString());
  missing->Close();
  for (const std::string& code : codes) InsertOpeningReconciliation(code, beginBal);
}

// Taking and releasing the lock must both build the name here, since a different spelling would
// leave the lock in place. Account "CHQ1" gives "RECONCHQ1".
std::string ReconcileLockName(const std::string& bankCode) { return "RECON" + bankCode; }

// Gives the words for money in, money out and the fee button. They are singular because callers
// add the "s" or " Amt" themselves. The fee text is empty for type M, whose fee button Prepare
// hides.
TReconWords ReconWordsFor(const std::string& acctType) {
  if (acctType == "C") return {"Payment", "Charge", "Ccard Fees"};
  if (acctType == "M") return {"Payment", "Transfer", ""};
  return {"Deposit", "Payment", "Bank Charges"};
}

// ---- the cash book

TfrmBusCash::TfrmBusCash(ui::TComponent* owner) : ui::TForm(owner), dxMemData("dxMemData"), memStatement("memStatement") {
  // Builds the whole screen in code. The order matters: field definitions come first, then
  // CreateDataSet, and only then the field formats and change handlers, because the field objects
  // they need do not exist earlier. Nothing account-specific is known yet; Prepare supplies that.
  SetName("frmBusCash");
  SetBounds(0, 0, 1000, 640);
  gCashBook = this;
  // Holds "Income" or "Expense" and so decides which of the two amount fields carries the line's
  // money. MatchChange and SaveMatchMarks both branch on it.
  dxMemData.FieldDefs.Add("Types", db::TFieldType::ftString, 10);
  dxMemData.FieldDefs.Add("PayDate", db::TFieldType::ftDateTime);
  dxMemData.FieldDefs.Add("PayType", db::TFieldType::ftString, 30);
  dxMemData.FieldDefs.Add("PayRef", db::TFieldType::ftString, 40);
  dxMemData.FieldDefs.Add("Expense", db::TFieldType::ftFloat);
  dxMemData.FieldDefs.Add("Income", db::TFieldType::ftFloat);
  dxMemData.FieldDefs.Add("Match", db::TFieldType::ftString, 1);
  dxMemData.FieldDefs.Add("IGNORE", db::TFieldType::ftString, 1);
  dxMemData.FieldDefs.Add("Name", db::TFieldType::ftString, 50);
  dxMemData.FieldDefs.Add("DEPOSITREF", db::TFieldType::ftString, 40);
  // The key of the source rows behind the line. Its meaning depends on PayType: PGROUP for
  // payments, UNIID for customer deposits and register rows, EGROUP for supplier payments,
  // CCED_UNIQNO for card charges.
  dxMemData.FieldDefs.Add("GroupID", db::TFieldType::ftFloat);
  dxMemData.FieldDefs.Add("Source", db::TFieldType::ftString, 1);
  // The UNO of the deposit slip the line belongs to, or 0 when it is on none.
  dxMemData.FieldDefs.Add("BankDepID", db::TFieldType::ftFloat);
  dxMemData.FieldDefs.Add("MerchTsfrID", db::TFieldType::ftFloat);
  dxMemData.FieldDefs.Add("MatchText", db::TFieldType::ftString, 3);  // the report's "Yes"
  dsMem.SetDataSet(&dxMemData);

  auto* top = coreui::MakePanel(this, this, "pnlTop", ui::TAlign::alTop, 180);
  coreui::MakeLabel(this, top, "lblNewStatement", "New Statement", 8, 4, 200);
  coreui::MakeLabel(this, top, "lblRef", "Reference (optional)", 8, 28, 165);
  // The limits of 12 here and 40 for the description equal the sizes of REF and DESCRPT in
  // memStatement, so typed text fits the report row.
  ednewref = TextEdit(this, top, "ednewref", 175, 25, 120, 12);
  coreui::MakeLabel(this, top, "lblDate", "New Date", 8, 54, 165);
  dtpdate = new ui::TDateTimePicker(this);
  dtpdate->SetName("dtpdate");
  dtpdate->SetParent(top);
  dtpdate->SetBounds(175, 51, 110, 22);
  coreui::MakeLabel(this, top, "lblDesc", "New Statement Description", 8, 80, 165);
  ednewdesc = TextEdit(this, top, "ednewdesc", 175, 77, 190, 40);

  coreui::MakeLabel(this, top, "lblOverview", "Reconciliation Overview", 380, 4, 205);
  coreui::MakeLabel(this, top, "lblPrev", "(-) Previous Statement Balance", 380, 28, 205);
  // Starts read-only. ReadHeader opens it for typing while the account has nothing but its opening
  // row posted.
  EdPrevBalance = MoneyEdit(this, top, "EdPrevBalance", 590, 25, false);
  coreui::MakeLabel(this, top, "lblNew", "New Statement Balance", 380, 54, 205);
  EdNewBalance = MoneyEdit(this, top, "EdNewBalance", 590, 51, true);
  coreui::MakeLabel(this, top, "lblChg", "(=) Change in Account Balance", 380, 80, 205);
  edChgInBankBal = MoneyEdit(this, top, "edChgInBankBal", 590, 77, false);
  coreui::MakeLabel(this, top, "lblMatched2", "(-) Matched Amt", 380, 106, 205);
  edBalance2 = MoneyEdit(this, top, "edBalance2", 590, 103, false);
  coreui::MakeLabel(this, top, "lblDiff", "(=) Difference Needed to Match", 380, 132, 205);
  edThisBalance = MoneyEdit(this, top, "edThisBalance", 590, 129, false);
  lblMatchedInfo = coreui::MakeLabel(this, top, "lblMatchedInfo", "", 8, 158, 700);

  coreui::MakeLabel(this, top, "lblMatchedAmts", "Matched Amts", 715, 4, 200);
  lblIncome = coreui::MakeLabel(this, top, "lblIncome", "", 715, 28, 130);
  edpayment = MoneyEdit(this, top, "edpayment", 860, 25, false);
  lblExpense = coreui::MakeLabel(this, top, "lblExpense", "", 715, 54, 130);
  edexpense = MoneyEdit(this, top, "edexpense", 860, 51, false);
  coreui::MakeLabel(this, top, "lblAdjust", "(+) Adjustments", 715, 80, 130);
  edAdjust = MoneyEdit(this, top, "edAdjust", 860, 77, true);
  coreui::MakeLabel(this, top, "lblBalance", "(=) Matched Amt", 715, 106, 130);
  edBalance = MoneyEdit(this, top, "edBalance", 860, 103, false);

  auto* bottom = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  int left = 8;
  // Captures left by reference, so each call places its button 6 units after the one before: 8,
  // 114, 220 and so on for the buttons of width 100.
  auto button = [&](const std::string& name, const std::string& caption, int width = 100) {
    ui::TButton* b = coreui::MakeButton(this, bottom, name, caption, "", left, 8, width);
    left += width + 6;
    return b;
  };
  btnMatchAll = button("btnMatchAll", "Match All");
  btnUnMatchAll = button("btnUnMatchAll", "Un-Match All");
  btnFees = button("btnFees", "Bank Charges");
  btnInterest = button("btnInterest", "Interest Income");
  btnMerchFees = button("btnMerchFees", "Merchant Fees");
  btnSave = button("btnSave", "&Save && Close");
  btnUpdate = button("btnUpdate", "&Update", 70);
  btnReport = button("btnReport", "&Report", 70);
  btnClose = button("btnClose", "Cl&ose", 70);

  dxDBGrid3 = MakeDataGrid(*this, this, "dxDBGrid3", "", dsMem, ui::TAlign::alClient);
  dxDBGrid3->ShowFooter = true;
  // Columns are read-only unless changed afterwards, which is done below for the two tick columns
  // alone.
  auto column = [&](const std::string& field, const std::string& caption, int width) {
    ui::TGridColumn* c = dxDBGrid3->CreateColumn(field, caption, "col" + field);
    c->SetWidth(width);
    c->ReadOnly = true;
    return c;
  };
  // Bound to no field: the number comes from the zero-based grid row, so it follows the order on
  // screen and is not stored with the line.
  ui::TGridColumn* recNo = column("", "#", 40);
  recNo->OnGetText = [](ui::TGridColumn&, int row, std::string& text) { text = std::to_string(row + 1); };
  column("Types", "Type", 60);
  column("PayDate", "Pay Date", 80);
  ui::TGridColumn* payType = column("PayType", "Pay Type", 90);
  // The cell's button shows the details of a deposit or merchant transfer, as "Display Details" does.
  payType->Kind = ui::TColumnKind::ckButton;
  payType->Buttons.push_back(ui::TEditButton{});
  payType->OnButtonClick = [this](ui::TGridColumn&, int) { DisplayDetails(); };
  payType->OnCustomDrawCell = [](ui::TDBGrid&, ui::TCellDrawInfo& info) {
    // Blue marks the two kinds that DisplayDetails can open.
    if (info.Text == "Deposit" || info.Text == "MerchAcct") info.FontColor = ui::clBlue;
  };
  column("PayRef", "Pay Ref", 100);
  column("Name", "Name", 160);
  std::vector<ui::TGridColumn*> money;
  for (const char* side : {"Expense", "Income"}) {
    ui::TGridColumn* c = column(side, side, 90);
    c->FooterKind = ui::TSummaryKind::skSum;
    money.push_back(c);
  }
  for (const char* mark : {"Match", "IGNORE"}) {
    ui::TGridColumn* c = column(mark, mark == std::string("Match") ? "Match" : "Ignore", 50);
    c->Kind = ui::TColumnKind::ckCheck;
    // Typable here, but Prepare turns both tick columns read-only again when a posted statement is
    // shown.
    c->ReadOnly = false;
  }
  column("DEPOSITREF", "Deposit Ref", 100);
  column("GroupID", "Group ID", 80);
  dxMemData.CreateDataSet();
  for (ui::TGridColumn* c : money) core::LoadDecimalSettings().SetHomeCurrencyFormat(c);  // the fields exist now
  // A tick made in the grid and one set in code both pass through these handlers, which keep the
  // totals right. They also fire while AddLine fills a line, which is why LoadRows raises loading_
  // first.
  dxMemData.FieldByName("Match").OnChange = [this](db::TField&) { MatchChange(); };
  dxMemData.FieldByName("IGNORE").OnChange = [this](db::TField&) { IgnoreChange(); };

  // Holds one row with the statement's header and totals, written by btnReportClick just before
  // printing.
  memStatement.FieldDefs.Add("BANKCODE", db::TFieldType::ftString, 30);
  memStatement.FieldDefs.Add("DAT_", db::TFieldType::ftDateTime);
  memStatement.FieldDefs.Add("REF", db::TFieldType::ftString, 12);
  memStatement.FieldDefs.Add("DESCRPT", db::TFieldType::ftString, 40);
  for (const char* f : {"PREVBLAN", "NEWBLAN", "DIFFERENCE", "INCOME", "EXPENSE", "ADJUST", "TOTAL"})
    memStatement.FieldDefs.Add(f, db::TFieldType::ftFloat);
  memStatement.CreateDataSet();
  BuildReport();

  btnMatchAll->OnClick = [this](ui::TComponent*) { btnMatchAllClick(); };
  btnUnMatchAll->OnClick = [this](ui::TComponent*) { btnUnMatchAllClick(); };
  // The kind is chosen at the moment of the click, because AcctType is still empty while the
  // constructor runs.
  btnFees->OnClick = [this](ui::TComponent*) { JournalClick(AcctType == "C" ? "CRCARDFEES" : "FEES"); };
  btnInterest->OnClick = [this](ui::TComponent*) { JournalClick("INT"); };
  btnMerchFees->OnClick = [this](ui::TComponent*) { JournalClick("MERCHFEES"); };
  btnSave->OnClick = [this](ui::TComponent*) { btnSaveClick(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  btnReport->OnClick = [this](ui::TComponent*) { btnReportClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  // The overview is worked out when a balance or the adjustment is left, not while it is being
  // typed.
  EdNewBalance->OnExit = [this](ui::TComponent*) { EdNewBalanceExit(); };
  EdPrevBalance->OnExit = [this](ui::TComponent*) { ShowOverview(); };
  edAdjust->OnExit = [this](ui::TComponent*) { ShowOverview(); };
  auto* details = ui::Create<ui::TPopupMenu>(this);
  auto* item = new ui::TMenuItem(this);
  item->SetCaption("Display Details");
  item->OnClick = [this](ui::TComponent*) { DisplayDetails(); };
  details->Items()->Add(item);
  dxDBGrid3->SetPopupMenu(details);
  KeyPreview = true;
  OnKeyDown = [this](ui::TComponent*, int& key, ui::TShiftState shift) {
    const coreui::TScreenHooks& hooks = coreui::ScreenHooks();
    // Points at the hook instead of calling it, because a hook may be empty. The key is set to 0
    // even then, so the four function keys do not reach the focused control.
    const std::function<void(ui::TForm&)>* action = nullptr;
    if (key == 120) action = shift == ui::ssShift ? &hooks.ShowPopMenuNow : &hooks.ShowMeNow;  // F9
    if (key == 117) action = &hooks.SpellCheckActiveControl;                                    // F6
    if (key == 118) action = &hooks.RunThesaurus;                                               // F7
    if (key == 119) action = &hooks.SpeakActiveControl;                                         // F8
    if (!action) return;
    if (*action) (*action)(*this);
    key = 0;
  };
  // Closing just hides the form, as RunCashBook still holds it after ShowModal and frees it
  // itself.
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caHide; };
}

// Sets no OnClick handler; the screen that asks for the box must connect its own reload.
ui::TCheckBox* MakeInactiveAccountsBox(ui::TForm& form, ui::TWinControl* parent) {
  auto* box = new ui::TCheckBox(&form);
  box->SetName("chkInactive");
  box->SetParent(parent);
  box->SetCaption("Include inactive accounts");
  box->SetBounds(8, 10, 178, 20);
  return box;
}

// Replaces the form's OnKeyDown, so a form with key handling of its own should not call this.
// Capturing the form by reference works because the handler is stored in that same form. The key
// is swallowed only if the hook is set.
void ShowFieldHelpOnShiftF9(ui::TForm& form) {
  form.KeyPreview = true;
  form.OnKeyDown = [&form](ui::TComponent*, int& key, ui::TShiftState shift) {
    if (key == 120 && shift == ui::ssShift && coreui::ScreenHooks().ShowPopMenuNow) {
      coreui::ScreenHooks().ShowPopMenuNow(form);
      key = 0;
    }
  };
}

TfrmBusCash::~TfrmBusCash() {
  // Compared with this, so that destroying an older form does not wipe the pointer to a newer one.
  if (gCashBook == this) gCashBook = nullptr;
  dxMemData.Close();
  memStatement.Close();
}

TfrmBusCash* TfrmBusCash::Instance() { return gCashBook; }

namespace {

// One cash book per account across users: the lock is taken and read back; another user's lock is refused
// with the screen-locked warning.
bool TakeReconcileLock(const std::string& code) {
  const std::string name = ReconcileLockName(code);
  const double me = shell::TLoginUtils::GetCurrentUserNum();
  // A holder of -1 stands for nobody. A lock already held by the current user passes both tests
  // below and is accepted without being taken again.
  double holder = -1;
  base::TDateTime since;
  shell::TLoginUtils::GetScreenLock(name, holder, since);
  if (holder != -1 && holder != me) {
    shell::TLoginUtils::ShowScreenLockedMessage(name, "Account Reconciliation");
    return false;
  }
  if (holder == -1 && !shell::TLoginUtils::LockScreen(name)) return false;
  // Read back because another user may have taken the lock between the first look and LockScreen.
  // The session starts only if the lock now names this user.
  shell::TLoginUtils::GetScreenLock(name, holder, since);
  return holder == me;
}

// Runs one cash book from opening to closing. If one is already open it is brought to the front
// and the arguments are ignored. Prepare must come before LoadReconciliation, since loading
// depends on the mode, account and account type it stores.
void RunCashBook(const std::string& code, const std::string& description, const std::string& mode,
                 double reconId) {
  if (TfrmBusCash* open = TfrmBusCash::Instance()) {
    coreui::RestoreAndBringToFront(open);
    return;
  }
  // The history view writes nothing, so it takes no lock and may be opened while another user is
  // reconciling the account.
  const bool locking = mode == "NEW";
  if (locking && !TakeReconcileLock(code)) return;
  auto* form = ui::Create<TfrmBusCash>(&ui::Application());
  try {
    form->Prepare(code, description, mode, reconId);
    form->LoadReconciliation();
    form->ShowModal();
  } catch (...) {
    // Without this a failure while loading or showing would leave the form registered in gCashBook
    // and the account locked for other users. The error still goes on to the caller.
    form->Free();
    if (locking) shell::TLoginUtils::RemoveScreenLock(ReconcileLockName(code));
    throw;
  }
  form->Free();
  if (locking) shell::TLoginUtils::RemoveScreenLock(ReconcileLockName(code));
  // A posted statement changes the account's last date and balance, so the list is read again.
  if (gAccountChoice) gAccountChoice->LoadAccounts();
}

}  // namespace

// The id is 0 because a new statement gets its number only when it is written.
void TfrmBusCash::StartReconciliation(const std::string& code, const std::string& description) {
  RunCashBook(code, description, "NEW", 0);
}

// Takes no lock; reconId selects the statement row and, through RECONNO, the lines reconciled with
// it.
void TfrmBusCash::ShowReconciliation(const std::string& code, const std::string& description, double reconId) {
  RunCashBook(code, description, "HIST", reconId);
}

// Fits a new form to one account and mode. It stores the values that ReadHeader, LoadRows and
// ReadTotals read, so it must run first, and it sets wording, visible buttons and typing rights
// from the account type.
void TfrmBusCash::Prepare(const std::string& code, const std::string& description, const std::string& mode,
                          double reconId) {
  BankCode = code;
  BankDesc = description;
  Mode = mode;
  ReconId = reconId;
  AcctType = core::TCustUtils::GetBankAcctType(code);
  // Trimmed so that an account number of blanks counts as none, which hides the Merchant Fees
  // button.
  MerchFeesAccount = base::Trim(core::TCustUtils::GetBankAcctGLAccount(code, "M"));
  Words = ReconWordsFor(AcctType);
  const bool hist = Mode == "HIST";
  SetCaption((hist ? "Account Reconciliation History for : " : "Account Reconciliation for : ") + code + " (" +
             description + ")");
  coreui::FitFormHeightToCaption(this);
  lblIncome->SetCaption(Words.Income + "s");
  lblExpense->SetCaption("(-) " + Words.Expense + "s");
  for (int i = 0; i < dxDBGrid3->ColumnCount(); ++i) {
    ui::TGridColumn* c = dxDBGrid3->Columns(i);
    if (c->FieldName() == "Income") c->SetCaption(Words.Income + " Amt");
    if (c->FieldName() == "Expense") c->SetCaption(Words.Expense + " Amt");
    if (c->FieldName() == "Match" || c->FieldName() == "IGNORE") c->ReadOnly = hist;
  }
  btnFees->SetCaption(Words.FeeCaption);
  btnFees->SetVisible(AcctType == "B" || AcctType == "C");
  btnInterest->SetVisible(AcctType == "B");
  btnMerchFees->SetVisible(AcctType == "B" && !MerchFeesAccount.empty());
  for (ui::TButton* b : {btnSave, btnUpdate, btnFees, btnInterest, btnMerchFees, btnMatchAll, btnUnMatchAll})
    b->SetEnabled(!hist);
  // The buttons close up over the hidden ones.
  int left = 8;
  for (ui::TButton* b : {btnMatchAll, btnUnMatchAll, btnFees, btnInterest, btnMerchFees}) {
    if (!b->Visible()) continue;
    b->SetLeft(left);
    left += b->Width() + 6;
  }
  // The casts give the two kinds of edit box one common type for the list. Colours are set for
  // history alone and need no way back, because RunCashBook makes a new form for each run.
  for (ui::TCustomEdit* e : {static_cast<ui::TCustomEdit*>(ednewref), static_cast<ui::TCustomEdit*>(ednewdesc),
                             static_cast<ui::TCustomEdit*>(EdNewBalance), static_cast<ui::TCustomEdit*>(edAdjust)}) {
    e->SetReadOnly(hist);
    if (hist) e->SetColor(kReadOnlyColor);
  }
  dtpdate->SetEnabled(!hist);
  lblMatchedInfo->SetVisible(!hist);
}

// Fills the header boxes. History reads the chosen RECONCIL row. A new session reads the account's
// newest row, which is either a saved, unposted session to resume or the last posted statement to
// carry on from.
void TfrmBusCash::ReadHeader() {
  if (Mode == "HIST") {
    auto q = core::OpenRoutineQuery("select * from RECONCIL where RECONID = :RECONID", {{"RECONID", ReconId}});
    ednewref->SetText(base::Trim(q->FieldByName("REF").AsString()));
    ednewdesc->SetText(base::Trim(q->FieldByName("DESCRPT").AsString()));
    dtpdate->SetDate(q->FieldByName("DAT_").AsDateTime());
    EdPrevBalance->SetValue(q->FieldByName("PREVBLAN").AsFloat());
    EdNewBalance->SetValue(q->FieldByName("NEWBLAN").AsFloat());
    edAdjust->SetValue(q->FieldByName("ADJUST_AMOUNT").AsFloat());
    PrevBalanceTypable = false;
    EdPrevBalance->SetReadOnly(true);
    return;
  }
  const core::TSqlParams bank = {{"BANKCODE", BankCode}};
  // The newest row is read below without testing for an empty result, so at least one must exist
  // by then.
  if (!core::RoutineHasRow("select first 1 1 from RECONCIL where BANKCODE = :BANKCODE", bank))
    InsertOpeningReconciliation(BankCode, true);
  // True while the newest posted row is an opening row. WriteStatement does not set BEGINBAL on
  // the rows it inserts, so the first real statement closes the box and later opening balances
  // follow from the one before.
  PrevBalanceTypable =
      core::RoutineFirstText(
          "select first 1 BEGINBAL from RECONCIL where BANKCODE = :BANKCODE and POSTED = 'T' order by RECONID desc",
          bank) == "T";
  auto q = core::OpenRoutineQuery(
      "select first 1 * from RECONCIL where BANKCODE = :BANKCODE order by RECONID desc", bank);
  // An unposted row is a session kept by Save, so its own values come back.
  if (!IsT(q->FieldByName("POSTED").Value())) {
    ednewref->SetText(base::Trim(q->FieldByName("REF").AsString()));
    ednewdesc->SetText(base::Trim(q->FieldByName("DESCRPT").AsString()));
    EdPrevBalance->SetValue(q->FieldByName("PREVBLAN").AsFloat());
    EdNewBalance->SetValue(q->FieldByName("NEWBLAN").AsFloat());
    edAdjust->SetValue(q->FieldByName("ADJUST_AMOUNT").AsFloat());
  } else {
    ednewref->SetText("");
    ednewdesc->SetText("");
    // The last closing balance becomes the new opening balance: a statement closed at 1250 starts
    // the next at 1250.
    EdPrevBalance->SetValue(q->FieldByName("NEWBLAN").AsFloat());
    // Left blank instead of 0, so that Save and Update can tell a balance not yet entered from one
    // typed as zero.
    EdNewBalance->SetText("");
    edAdjust->SetValue(0);
  }
  dtpdate->SetDate(base::Date());
  EdPrevBalance->SetReadOnly(!PrevBalanceTypable);
  EdPrevBalance->SetColor(PrevBalanceTypable ? ui::clWindow : kReadOnlyColor);
}

// Also run after a post, to begin the next statement. The header comes first because ReadTotals
// ends in ShowOverview, which calculates with the balances and adjustment that ReadHeader has put
// in the boxes.
void TfrmBusCash::LoadReconciliation() {
  IncomeTotal = ExpenseTotal = 0;
  inMatch_ = inIgnore_ = false;
  ReadHeader();
  LoadRows();
  ReadTotals();
}

// Adds one line, or folds the amount into the line of its deposit slip. It must run with loading_
// set, because setting Match here would otherwise change the totals through MatchChange.
void TfrmBusCash::AddLine(const std::string& types, const base::Variant& payDate, const std::string& payType,
                          const std::string& payRef, const std::string& name, double amount, const std::string& match,
                          const std::string& ignore, const std::string& depositRef, double groupId,
                          const std::string& source, double bankDepId, double merchTsfrId) {
  std::string lineType = payType, lineRef = payRef, lineName = name;
  // The bank shows a slip as one amount, so customer deposits and register rows on it join its
  // line. With slip 7 at 300, a customer deposit of 50 on slip 7 raises that line to 350 and adds
  // no line. The line keeps the marks it already has. If slip 7 has no line yet, this item starts
  // one under the slip's own reference.
  if (bankDepId != 0 && (payType == "C/Deposit" || IsRegisterType(payType))) {
    auto it = depositLines_.find(bankDepId);
    if (it != depositLines_.end()) {
      dxMemData.GotoBookmark(it->second);
      dxMemData.Edit();
      db::TField& income = dxMemData.FieldByName("Income");
      // Only Income is raised, because expense lines are passed in with a bankDepId of 0 and
      // cannot get here.
      income.SetAsFloat(income.AsFloat() + amount);
      dxMemData.Post();
      return;
    }
    lineType = "Deposit";
    lineName = "Deposit Slip";
    lineRef = base::Trim(core::OpenSqlQuery("select DEPOSITREF from DEPOSIT where UNO = " + core::SqlFloat(bankDepId))
                             .FieldByName("DEPOSITREF")
                             .AsString());
  }
  dxMemData.Append();
  dxMemData.FieldByName("Types").SetAsString(types);
  dxMemData.FieldByName("PayDate").SetValue(payDate);
  dxMemData.FieldByName("PayType").SetAsString(lineType);
  dxMemData.FieldByName("PayRef").SetAsString(lineRef);
  dxMemData.FieldByName(types == "Income" ? "Income" : "Expense").SetAsFloat(amount);
  dxMemData.FieldByName("Match").SetAsString(match);
  dxMemData.FieldByName("IGNORE").SetAsString(ignore);
  dxMemData.FieldByName("Name").SetAsString(lineName);
  dxMemData.FieldByName("DEPOSITREF").SetAsString(depositRef);
  dxMemData.FieldByName("GroupID").SetAsFloat(groupId);
  dxMemData.FieldByName("Source").SetAsString(source);
  dxMemData.FieldByName("BankDepID").SetAsFloat(bankDepId);
  dxMemData.FieldByName("MerchTsfrID").SetAsFloat(merchTsfrId);
  dxMemData.Post();
  // Payment groups of one slip each get a line, and the last one added replaces the earlier
  // bookmark. That line takes the folded amounts, and SaveMatchMarks looks for the same line when
  // it writes their marks.
  if (bankDepId != 0 && lineType == "Deposit") depositLines_[bankDepId] = dxMemData.GetBookmark();
}

// Rebuilds the lines from the tables, one query per kind. Slips are read before customer deposits
// and register rows, so that their lines exist when those items are folded in.
void TfrmBusCash::LoadRows() {
  const bool hist = Mode == "HIST";
  core::TSqlParams params = {{"BANKCODE", BankCode}};
  // Added for history alone, since the statements of a new session have no RECONID parameter.
  if (hist) params.push_back({"RECONID", ReconId});
  // The rows of the session: open ones in a new session, those of the statement shown in the history.
  auto open = [hist](const std::string& alias, const std::string& posted = "POSTED",
                     const std::string& reconNo = "RECONNO") {
    // For the alias "P." a new session gives "coalesce(P.POSTED, 'F') in ('F', '')", so a null
    // flag counts as open, and history gives "P.RECONNO = :RECONID". Card charges pass their own
    // column names.
    return hist ? alias + reconNo + " = :RECONID" : "coalesce(" + alias + posted + ", 'F') in ('F', '')";
  };
  // ReadTotals leaves out the same two types for payments. The conditions must stay equal, or the
  // totals would count money that has no line.
  const std::string notRounding = "upper(coalesce(P.TYPES, '')) not in ('ROUNDING', 'DISCOUNT')";
  auto text = [](db::TQuery& q, const char* f) { return base::Trim(q.FieldByName(f).AsString()); };
  auto num = [](db::TQuery& q, const char* f) { return q.FieldByName(f).AsFloat(); };
  auto flag = [](db::TQuery& q, const char* f) { return Flag(q.FieldByName(f)); };

  // Keeps MatchChange and IgnoreChange quiet while stored marks are copied in; ReadTotals supplies
  // the totals for them afterwards.
  loading_ = true;
  dxMemData.DisableControls();
  dxMemData.EmptyTable();
  // The bookmarks point at lines that have just been removed.
  depositLines_.clear();
  try {
    // 1 and 2: customer payments not in a deposit, with or without a discount reference.
    for (bool discount : {false, true}) {
      // Two passes split the payments by whether they carry a discount reference. The second shows
      // that reference as the pay type in place of TYPES.
      const std::string disc = discount ? "(P.DISCOUNTREF <> '' and P.DISCOUNTREF is not null)"
                                        : "(P.DISCOUNTREF = '' or P.DISCOUNTREF is null)";
      // One line stands for one payment group. The having clause drops groups that cancel out,
      // such as 100 and -100.
      auto q = core::OpenRoutineQuery(
          "select P.PGROUP, P.PAYDATE, P.PAYREF, P.TYPES, P.DISCOUNTREF, P.MATCH, P.IGNORE, P.POSTED, P.DEPOSITREF, "
          "I.CUSTNAME, sum(P.AMOUNT) AMT from PAYMENT P join INVOICE I on I.REFNO = P.REFNO where P.BANKCODE = "
          ":BANKCODE and " + open("P.") + " and " + disc +
              " and (P.DEPOSITREF = '' or P.DEPOSITREF is null) and " + notRounding +
              " group by P.PGROUP, P.PAYDATE, P.PAYREF, P.TYPES, P.DISCOUNTREF, P.MATCH, P.IGNORE, P.POSTED, "
              "P.DEPOSITREF, I.CUSTNAME having sum(P.AMOUNT) <> 0",
          params);
      for (; !q->Eof(); q->Next())
        AddLine("Income", q->FieldByName("PAYDATE").Value(), text(*q, discount ? "DISCOUNTREF" : "TYPES"),
                text(*q, "PAYREF"), text(*q, "CUSTNAME"), num(*q, "AMT"), flag(*q, "MATCH"), flag(*q, "IGNORE"),
                text(*q, "DEPOSITREF"), num(*q, "PGROUP"), "", 0, 0);
    }
    {  // 3: deposit slips
      // Takes the payments with a DEPOSITREF, which the two passes above exclude, so a payment is
      // not listed twice. One slip can give several rows here, one for each PGROUP.
      auto q = core::OpenRoutineQuery(
          "select P.PGROUP, D.PAYDATE, P.MATCH, P.IGNORE, P.POSTED, P.DEPOSITREF, D.UNO, sum(P.AMOUNT) AMT from "
          "PAYMENT P join DEPOSIT D on D.UNO = P.DEPOSITNO where P.BANKCODE = :BANKCODE and " + open("P.") +
              " and P.DEPOSITREF <> '' and " + notRounding +
              " group by P.PGROUP, D.PAYDATE, P.MATCH, P.IGNORE, P.POSTED, P.DEPOSITREF, D.UNO having sum(P.AMOUNT) "
              "<> 0",
          params);
      for (; !q->Eof(); q->Next())
        AddLine("Income", q->FieldByName("PAYDATE").Value(), "Deposit", text(*q, "DEPOSITREF"), "Deposit Slip",
                num(*q, "AMT"), flag(*q, "MATCH"), flag(*q, "IGNORE"), text(*q, "DEPOSITREF"), num(*q, "PGROUP"), "",
                num(*q, "UNO"), 0);
    }
    {  // 4: customer deposits
      // Reversed deposits are left out. A BANKDEP_UNO other than 0 sends the row into its slip's
      // line in AddLine.
      auto q = core::OpenRoutineQuery(
          "select UNIID, DEPOSITDATE, DEPOSITREF, CUSTNAME, MATCH, IGNORE, BANKDEP_UNO, sum(DEPOSITAMOUNT) AMT from "
          "CUSTDEPOSIT where BANKCODE = :BANKCODE and UNIID is not null and CUDP_REVERSED = 'F' and " + open("") +
              " group by UNIID, DEPOSITDATE, DEPOSITREF, CUSTNAME, MATCH, IGNORE, BANKDEP_UNO having "
              "sum(DEPOSITAMOUNT) <> 0",
          params);
      for (; !q->Eof(); q->Next())
        AddLine("Income", q->FieldByName("DEPOSITDATE").Value(), "C/Deposit", text(*q, "DEPOSITREF"),
                text(*q, "CUSTNAME"), num(*q, "AMT"), flag(*q, "MATCH"), flag(*q, "IGNORE"), text(*q, "DEPOSITREF"),
                num(*q, "UNIID"), "", num(*q, "BANKDEP_UNO"), 0);
    }
    auto transfers = [&](bool in) {  // 5 and 9: the bank register
      // Serves both directions through ISDEPOSIT. The slip number is passed on for money in alone,
      // and the merchant transfer number is kept so that DisplayDetails can open it.
      auto q = core::OpenRoutineQuery(
          "select UNIID, TRANSDATE, TYPES, TRANSREF, SUPPNAME, MATCH, IGNORE, BANKDEP_UNO, MERCH_TSFR_HDR_TRANNO, "
          "sum(AMOUNT) AMT from BANKTRANSFER where BANKCODE = :BANKCODE and UNIID is not null and ISDEPOSIT = " +
              std::string(in ? "'T'" : "'F'") + " and " + open("") +
              " group by UNIID, TRANSDATE, TYPES, TRANSREF, SUPPNAME, MATCH, IGNORE, BANKDEP_UNO, "
              "MERCH_TSFR_HDR_TRANNO having sum(AMOUNT) <> 0",
          params);
      for (; !q->Eof(); q->Next())
        AddLine(in ? "Income" : "Expense", q->FieldByName("TRANSDATE").Value(), text(*q, "TYPES"),
                text(*q, "TRANSREF"), text(*q, "SUPPNAME"), num(*q, "AMT"), flag(*q, "MATCH"), flag(*q, "IGNORE"), "",
                num(*q, "UNIID"), "B", in ? num(*q, "BANKDEP_UNO") : 0, num(*q, "MERCH_TSFR_HDR_TRANNO"));
    };
    transfers(true);
    // 6 and 7: supplier payments with and without a cheque number
    for (bool cheque : {true, false}) {
      // The two passes have opposite conditions on CHECKNO, so a payment falls into one of them.
      // The reference shown is the cheque number in the first and PAYREF in the second.
      auto q = core::OpenRoutineQuery(
          "select EGROUP, PDDATE, " + std::string(cheque ? "CHECKNO" : "PAYREF") +
              " REF, PAYTYPE, MATCH, IGNORE, POSTED, SUPPLIER, sum(TOTAL) AMT from EXPENSEPAID where BANKCODE = "
              ":BANKCODE and " + open("") + " and PDDATE is not null and PAID = 'T' and coalesce(REVERSED, 'F') <> "
              "'T' and " + (cheque ? "(CHECKNO is not null and CHECKNO <> '')" : "(CHECKNO is null or CHECKNO = '')") +
              " group by EGROUP, PDDATE, " + (cheque ? "CHECKNO" : "PAYREF") +
              ", PAYTYPE, MATCH, IGNORE, POSTED, SUPPLIER",
          params);
      for (; !q->Eof(); q->Next())
        AddLine("Expense", q->FieldByName("PDDATE").Value(), text(*q, "PAYTYPE"), text(*q, "REF"),
                text(*q, "SUPPLIER"), num(*q, "AMT"), flag(*q, "MATCH"), flag(*q, "IGNORE"), "", num(*q, "EGROUP"), "",
                0, 0);
    }
    if (AcctType == "C") {  // 8: card charges
      // Card charges are listed row by row, without grouping, so CCED_UNIQNO identifies exactly
      // the row to mark later.
      auto q = core::OpenRoutineQuery(
          "select D.CCED_UNIQNO, D.CCED_POSTDATE, H.CCEH_REFERENCE, D.CCED_PAYEE, D.CCED_AMOUNT, D.CCED_MATCH, "
          "D.CCED_IGNORE from CCARD_EXP_DTL D left join CCARD_EXP_HDR H on H.CCEH_TRANNO = D.CCED_TRANNO where "
          "H.CCEH_BANKCODE = :BANKCODE and H.CCEH_REVERSED = 'F' and " +
              open("D.", "CCED_POSTED", "CCED_RECONNO"),
          params);
      for (; !q->Eof(); q->Next())
        AddLine("Expense", q->FieldByName("CCED_POSTDATE").Value(), "CardCharge", text(*q, "CCEH_REFERENCE"),
                text(*q, "CCED_PAYEE"), num(*q, "CCED_AMOUNT"), flag(*q, "CCED_MATCH"), flag(*q, "CCED_IGNORE"), "",
                num(*q, "CCED_UNIQNO"), "", 0, 0);
    }
    transfers(false);
    // Sorted at the end, since the queries add their lines kind by kind.
    dxMemData.SortOn("PayDate");
    dxMemData.First();
  } catch (...) {
    // Both must be undone on failure too, or ticks would stop changing the totals and the grid
    // would stay frozen.
    loading_ = false;
    dxMemData.EnableControls();
    throw;
  }
  loading_ = false;
  dxMemData.EnableControls();
}

// Sums the matched amounts from the tables, not from the lines on screen, so marks that are not
// yet saved are missing from the result. JournalClick therefore saves them first. After this,
// MatchChange keeps the totals current in memory.
void TfrmBusCash::ReadTotals() {
  const bool hist = Mode == "HIST";
  core::TSqlParams params = {{"BANKCODE", BankCode}};
  if (hist) params.push_back({"RECONID", ReconId});
  // Ignored rows are reconciled too but never count: only matched rows make the totals, in either mode.
  auto matched = [hist](const std::string& prefix) {
    return hist ? prefix + "RECONNO = :RECONID and " + prefix + "MATCH = 'T'"
                : "coalesce(" + prefix + "POSTED, 'F') in ('F', '') and " + prefix + "MATCH = 'T'";
  };
  auto sum = [&](const std::string& sql) { return core::RoutineFirstFloat(sql, params); };
  // The filters repeat those of LoadRows. A change to one needs the same change in the other, or
  // the totals would no longer agree with the ticked lines.
  ExpenseTotal =
      sum("select sum(TOTAL) from EXPENSEPAID where BANKCODE = :BANKCODE and " + matched("") +
          " and PDDATE is not null and PAID = 'T' and coalesce(REVERSED, 'F') <> 'T'") +
      sum("select sum(AMOUNT) from BANKTRANSFER where BANKCODE = :BANKCODE and ISDEPOSIT = 'F' and " + matched(""));
  // The card table has its own column names, so the shared condition cannot be used and is written
  // out here.
  if (AcctType == "C")
    ExpenseTotal += sum(
        "select sum(D.CCED_AMOUNT) from CCARD_EXP_DTL D join CCARD_EXP_HDR H on H.CCEH_TRANNO = D.CCED_TRANNO where "
        "H.CCEH_BANKCODE = :BANKCODE and H.CCEH_REVERSED = 'F' and " +
        std::string(hist ? "D.CCED_RECONNO = :RECONID" : "coalesce(D.CCED_POSTED, 'F') in ('F', '')") +
        " and D.CCED_MATCH = 'T'");
  IncomeTotal =
      sum("select sum(AMOUNT) from PAYMENT P where BANKCODE = :BANKCODE and " + matched("") +
          " and upper(coalesce(P.TYPES, '')) not in ('ROUNDING', 'DISCOUNT')") +
      sum("select sum(DEPOSITAMOUNT) from CUSTDEPOSIT where BANKCODE = :BANKCODE and CUDP_REVERSED = 'F' and " +
          matched("")) +
      sum("select sum(AMOUNT) from BANKTRANSFER where BANKCODE = :BANKCODE and ISDEPOSIT = 'T' and " + matched(""));
  // In history ShowOverview returns before it touches the button, so this is what leaves it
  // disabled there. In a new session it is enabled again if the statement balances.
  btnUpdate->SetEnabled(false);
  ShowOverview();
}

// The net movement explained so far: income 500 less expense 320 plus an adjustment of 20 gives
// 200.
double TfrmBusCash::MatchedAmount() const { return RoundCents(IncomeTotal - ExpenseTotal + edAdjust->Value()); }

// What is still to be matched. With a previous balance of 1000 and a new one of 1250 the change is
// 250; with 200 matched, 50 remains. A negative result means that more money out has to be
// matched.
double TfrmBusCash::Difference() const {
  return RoundCents((EdNewBalance->Value() - EdPrevBalance->Value()) - MatchedAmount());
}

// Refreshes the figures from the two totals and the typed balances, and must run after a change to
// any of them. Its second half decides whether the statement may be posted.
void TfrmBusCash::ShowOverview() {
  edpayment->SetValue(RoundCents(IncomeTotal));
  edexpense->SetValue(RoundCents(ExpenseTotal));
  edBalance->SetValue(MatchedAmount());
  edBalance2->SetValue(MatchedAmount());
  edChgInBankBal->SetValue(RoundCents(EdNewBalance->Value() - EdPrevBalance->Value()));
  const double difference = Difference();
  edThisBalance->SetValue(difference);
  // A posted statement just shows its figures; the balance test and its message belong to a new
  // session.
  if (Mode != "NEW") return;
  // One cent either way is accepted and two cents are not. The 1e-9 keeps a difference of exactly
  // 0.01 from failing through binary error.
  const bool balanced = std::fabs(difference) <= 0.01 + 1e-9;
  btnUpdate->SetEnabled(balanced);
  edThisBalance->SetBorderColor(balanced ? ui::clLime : ui::clRed);
  // The sign picks the word: 50 asks a bank account for more Deposits, -50 for more Payments.
  lblMatchedInfo->SetCaption(
      balanced ? "You are in balance with your new Statement Amount - To post this please click on the Update Button"
               : "You need to match more " + (difference >= 0 ? Words.Income : Words.Expense) +
                     "s to balance to your new Statement Amount");
}

void TfrmBusCash::EdNewBalanceExit() {
  // A blank opening balance becomes 0, so that the box shows the figure the change is worked out
  // from.
  if (EdPrevBalance->IsNullValue()) EdPrevBalance->SetValue(0);
  ShowOverview();
}

// ---- matching

void TfrmBusCash::MatchChange() {
  // Runs after the Match field has changed and moves the line's full amount into or out of its
  // total. Each call is taken as a real flip, which is why Match All and Un-Match All skip lines
  // that already have the wanted mark.
  if (loading_) return;
  const bool matched = IsT(dxMemData.FieldByName("Match").Value());
  const bool income = dxMemData.FieldByName("Types").AsString() == "Income";
  const double amount = dxMemData.FieldByName(income ? "Income" : "Expense").AsFloat();
  (income ? IncomeTotal : ExpenseTotal) += matched ? amount : -amount;
  // A line is matched or ignored, not both, so matching clears the ignore tick. The inMatch_ flag
  // keeps the nested IgnoreChange from answering.
  if (matched && !inIgnore_ && IsT(dxMemData.FieldByName("IGNORE").Value())) {
    inMatch_ = true;
    dxMemData.FieldByName("IGNORE").SetAsString("F");
    inMatch_ = false;
  }
  ShowOverview();
}

// Ignoring has no amount of its own to move. If the line was matched, clearing Match fires
// MatchChange, which takes the amount out: with 500 of income matched, ignoring a matched 80
// leaves 420.
void TfrmBusCash::IgnoreChange() {
  if (loading_ || inMatch_) return;
  if (IsT(dxMemData.FieldByName("IGNORE").Value()) && IsT(dxMemData.FieldByName("Match").Value())) {
    inIgnore_ = true;
    dxMemData.FieldByName("Match").SetAsString("F");
    inIgnore_ = false;
  }
}

// Does nothing on an empty list or outside a new session. The totals follow through the field's
// change handler, so they are not touched here.
void TfrmBusCash::ToggleMatch() {
  if (dxMemData.IsEmpty() || Mode != "NEW") return;
  dxMemData.Edit();
  dxMemData.FieldByName("Match").SetAsString(IsT(dxMemData.FieldByName("Match").Value()) ? "F" : "T");
  dxMemData.Post();
}

void TfrmBusCash::ToggleIgnore() {
  if (dxMemData.IsEmpty() || Mode != "NEW") return;
  dxMemData.Edit();
  dxMemData.FieldByName("IGNORE").SetAsString(IsT(dxMemData.FieldByName("IGNORE").Value()) ? "F" : "T");
  dxMemData.Post();
}

void TfrmBusCash::btnMatchAllClick() {
  // The whole part of a date value is the day and the fraction is the time, so floor lets an item
  // paid at 15:00 on the statement day still qualify: 45000.625 becomes 45000.
  const double statementDay = std::floor(dtpdate->Date().value);
  const db::TBookmark here = dxMemData.GetBookmark();
  for (dxMemData.First(); !dxMemData.Eof(); dxMemData.Next()) {
    if (IsT(dxMemData.FieldByName("Match").Value())) continue;
    if (std::floor(dxMemData.FieldByName("PayDate").AsDateTime().value) > statementDay) continue;
    dxMemData.Edit();
    // This also clears the ignore tick through MatchChange, so ignored lines dated up to the
    // statement day become matched.
    dxMemData.FieldByName("Match").SetAsString("T");
    dxMemData.Post();
  }
  // Returns to the line the user was on, if there was one and it still exists.
  if (here && dxMemData.BookmarkValid(here)) dxMemData.GotoBookmark(here);
}

void TfrmBusCash::btnUnMatchAllClick() {
  const db::TBookmark here = dxMemData.GetBookmark();
  for (dxMemData.First(); !dxMemData.Eof(); dxMemData.Next()) {
    const base::Variant m = dxMemData.FieldByName("Match").Value();
    // A blank mark is unmatched just like "F". Writing "F" over it could take an amount out of the
    // totals that was never added. Ignore ticks stay as they are.
    if (m.IsNullOrEmpty() || base::Trim(m.AsString()) == "F") continue;
    dxMemData.Edit();
    dxMemData.FieldByName("Match").SetAsString("F");
    dxMemData.Post();
  }
  if (here && dxMemData.BookmarkValid(here)) dxMemData.GotoBookmark(here);
}

// Opens the details by the numbers AddLine stored on the line. A folded customer deposit or
// register row appears under its slip, whose pay type is "Deposit".
void TfrmBusCash::DisplayDetails() {
  if (dxMemData.IsEmpty()) return;
  const std::string payType = base::Trim(dxMemData.FieldByName("PayType").AsString());
  if (payType == "Deposit")
    ShowDepositDetails(dxMemData.FieldByName("BankDepID").AsFloat());
  else if (payType == "MerchAcct")
    ShowMerchTsfrDetails(dxMemData.FieldByName("MerchTsfrID").AsFloat());
  else
    Inform("Details can only be shown for Deposits and Merchant Account Transfers.");
}

// ---- writing

void TfrmBusCash::SaveMatchMarks() {
  // Writes the marks of every line back to its source rows, changed or not. It opens no
  // transaction, so the caller must have one running. Posting first brings in a tick that is still
  // being edited.
  if (dxMemData.IsEditing()) dxMemData.Post();
  const db::TBookmark here = dxMemData.GetBookmark();
  // Each statement is prepared once for all the lines.
  std::map<std::string, std::unique_ptr<db::TQuery>> prepared;
  // The SQL text is the key, and values travel as parameters, so 200 payment lines share one
  // prepared update. The variable q is a reference into the map, which is how a new query gets
  // stored there.
  auto exec = [&prepared](const std::string& sql, const core::TSqlParams& params) {
    std::unique_ptr<db::TQuery>& q = prepared[sql];
    if (!q) q = core::NewRoutineQuery(sql, {});
    for (const auto& [name, value] : params) q->ParamByName(name).Value = value;
    q->ExecSQL();
  };
  for (dxMemData.First(); !dxMemData.Eof(); dxMemData.Next()) {
    const bool m = IsT(dxMemData.FieldByName("Match").Value());
    const bool ig = IsT(dxMemData.FieldByName("IGNORE").Value());
    // A line neither matched nor ignored writes blank marks.
    const std::string match = m || ig ? (m ? "T" : "F") : "";
    // A matched line writes T and F, an ignored one F and T.
    const std::string ignore = m || ig ? (ig ? "T" : "F") : "";
    const double group = dxMemData.FieldByName("GroupID").AsFloat();
    const double bankDep = dxMemData.FieldByName("BankDepID").AsFloat();
    const std::string payType = base::Trim(dxMemData.FieldByName("PayType").AsString());
    const bool income = dxMemData.FieldByName("Types").AsString() == "Income";
    const core::TSqlParams p = {{"MATCH", match}, {"IGNORE", ignore}, {"BANKCODE", BankCode}, {"ID", group}};
    auto mark = [&](const std::string& table, const std::string& where, const core::TSqlParams& params) {
      // BANKCODE is written with the marks, and btnUpdateClick later picks the rows to post by
      // that same code.
      exec("update " + table + " set MATCH = :MATCH, IGNORE = :IGNORE, BANKCODE = :BANKCODE where " + where, params);
    };
    // Tested before the direction of the line, because register rows occur as both income and
    // expense and go to the same table.
    if (IsRegisterType(payType)) {
      mark("BANKTRANSFER", "UNIID = :ID", p);
    } else if (payType == "CardCharge") {
      core::ExecSqlQuery("update CCARD_EXP_DTL set CCED_MATCH = " + core::SqlStr(match) + ", CCED_IGNORE = " +
                         core::SqlStr(ignore) + " where CCED_UNIQNO = " + core::SqlFloat(group));
    } else if (income && payType == "C/Deposit") {
      mark("CUSTDEPOSIT", "UNIID = :ID", p);
    } else if (income) {
      // A slip line stands for rows from up to three tables, so its marks may have to go to all of
      // them.
      if (payType == "Deposit" && bankDep != 0) {
        // The slip's payments are those of its group in this deposit. The deposit's customer deposits and register
        // rows were counted into one slip line of it only, and only that line marks them, or a second payment
        // group's line would overwrite their marks.
        core::TSqlParams d = p;
        d.push_back({"DEP", bankDep});
        mark("PAYMENT", "PGROUP = :ID and DEPOSITNO = :DEP", d);
        const auto holder = depositLines_.find(bankDep);
        // True when the current line is the one that AddLine remembered for this slip.
        if (holder != depositLines_.end() && holder->second == dxMemData.GetBookmark()) {
          const core::TSqlParams slip = {
              {"MATCH", match}, {"IGNORE", ignore}, {"BANKCODE", BankCode}, {"DEP", bankDep}};
          mark("CUSTDEPOSIT", "BANKDEP_UNO = :DEP", slip);
          mark("BANKTRANSFER", "BANKDEP_UNO = :DEP", slip);
        }
      } else {
        mark("PAYMENT", "PGROUP = :ID", p);
      }
    } else {
      // Expense lines that are neither register rows nor card charges are supplier payments.
      mark("EXPENSEPAID", "EGROUP = :ID", p);
    }
  }
  if (here && dxMemData.BookmarkValid(here)) dxMemData.GotoBookmark(here);
}

// Stores the statement row, either as a draft or as posted. An unposted newest row is overwritten,
// so a saved session does not leave a second row behind; otherwise a row is inserted. The
// bankClear value is used only when posting.
void TfrmBusCash::WriteStatement(bool posted, double reconId, double bankClear) {
  const core::TSqlParams bank = {{"BANKCODE", BankCode}};
  auto newest = core::OpenRoutineQuery(
      "select first 1 RECONID, POSTED from RECONCIL where BANKCODE = :BANKCODE order by RECONID desc", bank);
  const bool editSession = !newest->Eof() && !IsT(newest->FieldByName("POSTED").Value());
  const double oldId = editSession ? newest->FieldByName("RECONID").AsFloat() : 0;
  newest->Close();
  core::TSqlParams values = {{"PREVBLAN", EdPrevBalance->Value()},
                             {"REF", base::Trim(ednewref->Text())},
                             {"DAT_", dtpdate->Date()},
                             {"DESCRPT", base::Trim(ednewdesc->Text())},
                             {"NEWBLAN", EdNewBalance->Value()},
                             {"POSTED", std::string(posted ? "T" : "F")},
                             {"RECONID", reconId},
                             {"BANKCODE", BankCode},
                             {"ADJUST_AMOUNT", edAdjust->Value()}};
  // Added under the same condition as its column in the SQL below, so that parameters and text
  // stay in step.
  if (posted) values.push_back({"BANKCLEAR_TOTAL", bankClear});
  if (editSession) {
    // The update gives the row a new RECONID, so the row must be found by its old one. A fresh,
    // later number is passed on each write.
    values.push_back({"OLDID", oldId});
    core::ExecRoutineSql(
        "update RECONCIL set PREVBLAN = :PREVBLAN, REF = :REF, DAT_ = :DAT_, DESCRPT = :DESCRPT, NEWBLAN = :NEWBLAN, "
        "POSTED = :POSTED, RECONID = :RECONID, BANKCODE = :BANKCODE, ADJUST_AMOUNT = :ADJUST_AMOUNT" +
            std::string(posted ? ", BANKCLEAR_TOTAL = :BANKCLEAR_TOTAL" : "") + " where RECONID = :OLDID",
        values);
  } else {
    core::ExecRoutineSql(
        "insert into RECONCIL (PREVBLAN, REF, DAT_, DESCRPT, NEWBLAN, POSTED, RECONID, BANKCODE, ADJUST_AMOUNT" +
            std::string(posted ? ", BANKCLEAR_TOTAL" : "") +
            ") values (:PREVBLAN, :REF, :DAT_, :DESCRPT, :NEWBLAN, :POSTED, :RECONID, :BANKCODE, :ADJUST_AMOUNT" +
            (posted ? ", :BANKCLEAR_TOTAL" : "") + ")",
        values);
  }
}

void TfrmBusCash::btnUpdateClick() {
  // ShowOverview enables the button only within the one-cent tolerance, so testing it here also
  // stops a call made while the statement is out of balance.
  if (Mode != "NEW" || !btnUpdate->Enabled()) return;
  if (base::Trim(ednewdesc->Text()).empty() || EdNewBalance->IsNullValue()) {
    Inform(kNeedDescription);
    return;
  }
  // The marks, the reconciled flags, the bank-clearing total and the statement row go together or not at all.
  core::BeginQueryTransaction();
  try {
    // Must come first, because the updates below find their rows by the marks in the tables, not
    // by the lines on screen.
    SaveMatchMarks();
    // The same number goes into RECONNO of the rows and RECONID of the statement, which is how the
    // history finds its lines again.
    const double reconId = shell::GetNextUniqueNo();
    const core::TSqlParams p = {{"BANKCODE", BankCode}, {"RECONID", reconId}};
    // Ignored rows are closed along with matched ones and so leave the open list. Rows posted
    // earlier are passed over and keep the number of their own statement.
    for (const char* table : {"EXPENSEPAID", "PAYMENT", "CUSTDEPOSIT", "BANKTRANSFER"})
      core::ExecRoutineSql(std::string("update ") + table +
                               " set POSTED = 'T', RECONNO = :RECONID where BANKCODE = :BANKCODE and (MATCH = 'T' or "
                               "IGNORE = 'T') and coalesce(POSTED, 'F') <> 'T'",
                           p);
    // The charge rows are limited to this account through their header, which holds the bank code.
    if (AcctType == "C")
      core::ExecRoutineSql(
          "update CCARD_EXP_DTL D set D.CCED_POSTED = 'T', D.CCED_RECONNO = :RECONID where (D.CCED_MATCH = 'T' or "
          "D.CCED_IGNORE = 'T') and coalesce(D.CCED_POSTED, 'F') <> 'T' and exists (select 1 from CCARD_EXP_HDR H "
          "where H.CCEH_TRANNO = D.CCED_TRANNO and H.CCEH_BANKCODE = :BANKCODE)",
          p);
    // Rows just reconciled that went through the bank-clearing account, each counted once.
    auto cleared = [&](const std::string& amount, const std::string& table, const std::string& key) {
      // Depends on the RECONNO set just above, so it cannot run earlier. Using exists instead of a
      // join keeps a row whole: a payment of 100 with two ledger lines adds 100, not 200.
      return core::RoutineFirstFloat(
          "select sum(X." + amount + ") from " + table + " X where X.RECONNO = :RECONID and X.BANKCODE = :BANKCODE "
          "and X.PRE_BANKCLEAR = 'T' and exists (select 1 from LEDGERTRANS L join GLFILE G on G.LTUID = L.UNID "
          "where L.SOURCEID = X." + key + " and G.PRE_BANKCLEAR = 'T')",
          p);
    };
    // Supplier payments add and receipts subtract: payments of 300, supplier payments of 120 and
    // customer deposits of 50 give -300 + 120 - 50 = -230.
    const double bankClear = -cleared("AMOUNT", "PAYMENT", "PAYMENTNO") + cleared("TOTAL", "EXPENSEPAID", "EXPENSENO") -
                             cleared("DEPOSITAMOUNT", "CUSTDEPOSIT", "UNIID");
    WriteStatement(true, reconId, bankClear);
    core::CommitQueryTransaction();
  } catch (...) {
    core::RollbackQueryTransaction();
    throw;
  }
  // Printed before the boxes are cleared and the lines reloaded, because the report takes its
  // header and its lines from what is on screen.
  btnReportClick();
  ednewref->SetText("");
  ednewdesc->SetText("");
  EdNewBalance->SetText("");
  edAdjust->SetValue(0);
  // The row just posted is now the newest, so its closing balance becomes the previous balance,
  // and the reconciled lines drop out of the list.
  LoadReconciliation();
}

void TfrmBusCash::btnSaveClick() {
  if (Mode != "NEW") return;
  const bool noDesc = base::Trim(ednewdesc->Text()).empty();
  const bool noBalance = EdNewBalance->IsNullValue();
  // Both boxes blank is allowed and saves the marks alone. Both filled also saves a draft
  // statement. One without the other is refused.
  if (noDesc != noBalance) {
    Inform(kNeedDescription);
    return;
  }
  core::BeginQueryTransaction();
  try {
    SaveMatchMarks();
    // Written unposted, so ReadHeader resumes it the next time. The 0 is not stored, because a
    // draft has no bank-clearing total.
    if (!noDesc) WriteStatement(false, shell::GetNextUniqueNo(), 0);
    core::CommitQueryTransaction();
  } catch (...) {
    core::RollbackQueryTransaction();
    throw;
  }
  Close();
}

// Opens a journal entry for a fee or interest and then reloads, so that the new entry can be
// matched. The ticks are saved first, since LoadRows reads them back from the tables and would
// otherwise lose them; they stay saved even if the entry is given up.
void TfrmBusCash::JournalClick(const std::string& kind) {
  if (Mode != "NEW") return;
  core::BeginQueryTransaction();
  try {
    SaveMatchMarks();
    core::CommitQueryTransaction();
  } catch (...) {
    core::RollbackQueryTransaction();
    throw;
  }
  if (!TfrmBankReconJE::Execute(kind, BankCode)) return;
  // The header is not read again, so the reference, description and balances typed so far survive.
  IncomeTotal = ExpenseTotal = 0;
  LoadRows();
  ReadTotals();
  dtpdate->SetDate(base::Date());
}

// ---- the report

void TfrmBusCash::BuildReport() {
  using coreui::layout::Field;
  using coreui::layout::Label;
  // Lays the report out once, from the constructor. Values are taken through the two pipelines at
  // print time, so btnReportClick needs to fill only the data.
  rpt::TppReport& r = ppReportcashbook2;
  r.Name = "ppReportcashbook2";
  ppStatement.CurrentRecordOnly = true;
  r.AddPipeline(&ppStatement);
  r.AddPipeline(&ppLines);
  // The lines drive the detail band, while the statement pipeline stays on its one record for the
  // header.
  r.SetDataPipeline(&ppLines);
  rpt::TppBand& h = r.HeaderBand();
  h.mmHeight = 80000;
  Label(h, "ppTitle", "Bank Reconciliation Report", 0, 0, 120).Font.Size = 14;
  Label(h, "ppLblBank", "Bank Account ID: ", 0, 10, 35);
  Field(h, "ppBankCode", ppStatement, "BANKCODE", 36, 10, 60);
  Label(h, "ppLblPer", "Per Bank Statement:", 0, 18, 60);
  Field(h, "ppDate", ppStatement, "DAT_", 0, 24, 30);
  Field(h, "ppRef", ppStatement, "REF", 32, 24, 30);
  Field(h, "ppDescrpt", ppStatement, "DESCRPT", 64, 24, 80);
  int row = 30;
  for (auto [label, field] : {std::pair{"Opening Balance", "PREVBLAN"}, {"Closing Balance", "NEWBLAN"},
                              {"Difference", "DIFFERENCE"}}) {
    Label(h, std::string("ppLbl") + field, label, 0, row, 40);
    Field(h, std::string("pp") + field, ppStatement, field, 42, row, 30).DisplayFormat = "$,0.00;-$,0.00";
    row += 5;
  }
  Label(h, "ppLblReconciled", "Reconciled Items:", 100, 30, 60);
  row = 35;
  for (auto [label, field] :
       {std::pair{"Income", "INCOME"}, {"Expense", "EXPENSE"}, {"Adjustments", "ADJUST"}, {"Total", "TOTAL"}}) {
    Label(h, std::string("ppLblR") + field, label, 100, row, 30);
    Field(h, std::string("pp") + field, ppStatement, field, 132, row, 30).DisplayFormat = "$,0.00;-$,0.00";
    row += 5;
  }
  // Four total rows from 35 in steps of 5 end at 55, so the column headings stand at 58.
  row += 3;
  int left = 0;
  for (auto [caption, width] : {std::pair{"Date", 25}, {"Pay Type", 28}, {"Pay Reference", 35}, {"Income", 25},
                                {"Expense", 25}, {"Match", 14}, {"Name", 50}}) {
    Label(h, std::string("ppHd") + caption, caption, left, row, width);
    left += width + 2;
  }
  rpt::TppBand& d = r.DetailBand();
  d.mmHeight = 6000;
  left = 0;
  // Widths and order must match the heading list above, with the same gap of 2, or the values
  // would no longer stand under their headings.
  for (auto [field, width] : {std::pair{"PayDate", 25}, {"PayType", 28}, {"PayRef", 35}, {"Income", 25},
                              {"Expense", 25}, {"MatchText", 14}, {"Name", 50}}) {
    rpt::TppDBText& t = Field(d, std::string("ppLine") + field, ppLines, field, left, 0, width);
    if (std::string(field) == "Income" || std::string(field) == "Expense") t.DisplayFormat = "$,0.00;-$,0.00";
    left += width + 2;
  }
}

void TfrmBusCash::btnReportClick() {
  // History skips this test, because its header was read from a stored statement.
  if (Mode == "NEW" &&
      (base::Trim(ednewdesc->Text()).empty() || EdNewBalance->IsNullValue())) {
    Inform(kNeedDescription);
    return;
  }
  // Emptied first, so that the report finds exactly one statement row.
  memStatement.EmptyTable();
  memStatement.Append();
  memStatement.FieldByName("BANKCODE").SetAsString(BankCode);
  memStatement.FieldByName("DAT_").SetAsDateTime(dtpdate->Date());
  memStatement.FieldByName("REF").SetAsString(base::Trim(ednewref->Text()));
  memStatement.FieldByName("DESCRPT").SetAsString(base::Trim(ednewdesc->Text()));
  memStatement.FieldByName("PREVBLAN").SetAsFloat(EdPrevBalance->Value());
  memStatement.FieldByName("NEWBLAN").SetAsFloat(EdNewBalance->Value());
  // This is the change between the two balances, 250 for 1000 and 1250, not the amount still to be
  // matched. In a balanced statement it agrees with TOTAL to within a cent.
  memStatement.FieldByName("DIFFERENCE").SetAsFloat(RoundCents(EdNewBalance->Value() - EdPrevBalance->Value()));
  memStatement.FieldByName("INCOME").SetAsFloat(RoundCents(IncomeTotal));
  memStatement.FieldByName("EXPENSE").SetAsFloat(RoundCents(ExpenseTotal));
  memStatement.FieldByName("ADJUST").SetAsFloat(edAdjust->Value());
  memStatement.FieldByName("TOTAL").SetAsFloat(MatchedAmount());
  memStatement.Post();
  // "Match" prints "Yes" for matched lines only.
  loading_ = true;
  for (dxMemData.First(); !dxMemData.Eof(); dxMemData.Next()) {
    dxMemData.Edit();
    dxMemData.FieldByName("MatchText").SetAsString(IsT(dxMemData.FieldByName("Match").Value()) ? "Yes" : "");
    dxMemData.Post();
  }
  loading_ = false;
  dxMemData.First();
  coreui::PrintOwnReport(ppReportcashbook2);
}

// ---- the account choice

TfrmBankCdSel::TfrmBankCdSel(ui::TComponent* owner) : ui::TForm(owner), memAccounts("memAccounts") {
  // Builds the account list in code. LoadAccounts runs last, since it needs the created dataset,
  // the inactive box and the opening rows inserted on the way.
  SetName("frmBankCdSel");
  SetCaption("Account Reconciliation");
  SetBounds(0, 0, 720, 420);
  gAccountChoice = this;
  memAccounts.FieldDefs.Add("BANKCODE", db::TFieldType::ftString, 30);
  memAccounts.FieldDefs.Add("DESCRIPT", db::TFieldType::ftString, 100);
  memAccounts.FieldDefs.Add("ACCTTYPE", db::TFieldType::ftString, 20);
  memAccounts.FieldDefs.Add("LASTDATE", db::TFieldType::ftDate);  // the statement's day, without its time
  memAccounts.FieldDefs.Add("NEWBLAN", db::TFieldType::ftFloat);
  dsAccounts.SetDataSet(&memAccounts);
  auto* bottom = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 40);
  chkInactive = MakeInactiveAccountsBox(*this, bottom);
  btnOutput = coreui::MakeButton(this, bottom, "btnOutput", "Out&put  ", "", 190, 8);
  btnReconcile = coreui::MakeButton(this, bottom, "btnReconcile", "&Reconcile", "", 280, 8);
  btnHistory = coreui::MakeButton(this, bottom, "btnHistory", "&History  ", "", 370, 8);
  btnClose = coreui::MakeButton(this, bottom, "btnClose", "&Close", "", 460, 8);
  dbgAccounts = MakeDataGrid(*this, this, "dbgAccounts", "Business Accounts", dsAccounts, ui::TAlign::alClient);
  dbgAccounts->ShowFooter = true;
  dbgAccounts->SetColor(kReadOnlyColor);
  auto column = [&](const std::string& field, const std::string& caption, int width) {
    ui::TGridColumn* c = dbgAccounts->CreateColumn(field, caption, "col" + field);
    c->SetWidth(width);
    c->ReadOnly = true;
    return c;
  };
  column("BANKCODE", "Banking Account", 120);
  column("DESCRIPT", "Description", 200);
  column("ACCTTYPE", "Account Type", 100);
  column("LASTDATE", "Last Statement", 110);
  ui::TGridColumn* bal = column("NEWBLAN", "Statement Bal", 110);
  bal->FooterKind = ui::TSummaryKind::skSum;
  memAccounts.CreateDataSet();
  core::LoadDecimalSettings().SetHomeCurrencyFormat(bal);
  // Puts a literal in front of the format that the line before has set, so the two lines cannot
  // change places.
  bal->FooterFormat = "'Total Balance '" + bal->FooterFormat;

  // Every reconciled account has its starting row.
  InsertMissingOpeningReconciliations("B.BACC_RECONCILE = 'T'", true);
  coreui::FitFormHeightToCaption(this);

  chkInactive->OnClick = [this](ui::TComponent*) { LoadAccounts(); };
  btnOutput->OnClick = [this](ui::TComponent*) {
    coreui::ShowGridOutputMenu("BusinessAccounts", dbgAccounts, btnOutput);
  };
  btnReconcile->OnClick = [this](ui::TComponent*) { btnReconcileClick(); };
  dbgAccounts->OnDblClick = [this](ui::TComponent*) { btnReconcileClick(); };
  btnHistory->OnClick = [this](ui::TComponent*) { btnHistoryClick(); };
  btnClose->OnClick = [this](ui::TComponent*) { Close(); };
  OnClose = [](ui::TComponent*, ui::TCloseAction& action) { action = ui::TCloseAction::caHide; };
  ShowFieldHelpOnShiftF9(*this);
  LoadAccounts();
}

TfrmBankCdSel::~TfrmBankCdSel() {
  // Cleared so that RunCashBook does not refresh a list that is gone.
  if (gAccountChoice == this) gAccountChoice = nullptr;
  memAccounts.Close();
}

TfrmBankCdSel* TfrmBankCdSel::Instance() { return gAccountChoice; }

// Shows each account with the date and balance of its newest posted statement, so a saved draft
// does not appear here. Accounts of type M are left out, and inactive ones unless the box is
// ticked. RunCashBook calls it again after a session.
void TfrmBankCdSel::LoadAccounts() {
  memAccounts.EmptyTable();
  auto q = core::OpenRoutineQuery(
      "select B.BANKCODE, B.DESCRIPT, B.BACC_ACCTTYPE, (select first 1 R.DAT_ from RECONCIL R where R.BANKCODE = "
      "B.BANKCODE and R.POSTED = 'T' order by R.RECONID desc) LASTDATE, (select first 1 R.NEWBLAN from RECONCIL R "
      "where R.BANKCODE = B.BANKCODE and R.POSTED = 'T' order by R.RECONID desc) NEWBLAN from BANKACCS B where "
      "B.BACC_RECONCILE = 'T' and B.BACC_ACCTTYPE <> 'M'" +
      std::string(chkInactive->Checked() ? "" : " and B.BACC_ACTIVE = 'T'") + " order by B.BANKCODE");
  for (; !q->Eof(); q->Next()) {
    memAccounts.Append();
    memAccounts.FieldByName("BANKCODE").SetAsString(base::Trim(q->FieldByName("BANKCODE").AsString()));
    memAccounts.FieldByName("DESCRIPT").SetValue(q->FieldByName("DESCRIPT").Value());
    memAccounts.FieldByName("ACCTTYPE")
        .SetAsString(core::TCustUtils::GetBankAcctTypeDesc(q->FieldByName("BACC_ACCTTYPE").AsString()));
    // An account without a posted statement keeps an empty date. The floor drops the time, as
    // 45000.75 becomes 45000, because the field holds a day.
    if (!q->FieldByName("LASTDATE").IsNull())
      memAccounts.FieldByName("LASTDATE").SetAsDateTime(
          base::TDateTime(std::floor(q->FieldByName("LASTDATE").AsDateTime().value)));
    memAccounts.FieldByName("NEWBLAN").SetValue(q->FieldByName("NEWBLAN").Value());
    memAccounts.Post();
  }
  memAccounts.First();
}

void TfrmBankCdSel::btnReconcileClick() {
  if (memAccounts.IsEmpty()) {
    Inform("Sorry - An Account needs to be selected");
    return;
  }
  // RunCashBook would also bring the open form to the front, but without a word. Testing here lets
  // the user be told that the chosen account was not opened.
  if (TfrmBusCash* open = TfrmBusCash::Instance()) {
    coreui::RestoreAndBringToFront(open);
    Inform(kInProgress);
    return;
  }
  TfrmBusCash::StartReconciliation(memAccounts.FieldByName("BANKCODE").AsString(),
                                   memAccounts.FieldByName("DESCRIPT").AsString());
}

void TfrmBankCdSel::btnHistoryClick() {
  // With no account in the list there is no code to pass on, so the click does nothing.
  if (memAccounts.IsEmpty()) return;
  TfrmReconcileHistory::ShowHistory(memAccounts.FieldByName("BANKCODE").AsString(),
                                    memAccounts.FieldByName("DESCRIPT").AsString());
}

void ShowAccountReconciliation() { ShowModalSingleScreen<TfrmBankCdSel>(); }

}  // namespace ledger
