/*
 * Maintains the accounts in BANKACCS (bank, credit card and merchant accounts) on a form with a
 * list page and a detail page. The list row picks the code, PageControl1Change loads that account
 * into qryBANKACCSLive, and the controls edit it until btnUpdateClick validates and posts.
 * editMode_ is 0 for browsing, 1 for editing and 2 for adding; it follows the events of the live
 * query, and UpdateControls derives buttons, visibility and GL lookups from it and from the
 * account kind. Changing the kind, inactivating and deleting are checked against the tables that
 * refer to the code.
 */
#include "areas/ledger/banking/bank_acct.h"

#include <exception>
#include <map>
#include <utility>
#include <vector>

#include "areas/ledger/banking/banking_parts.h"
#include "areas/ledger/ledger_screen_parts.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "core/ui/screens/control_makers.h"
#include "core/ui/screens/form_placement.h"
#include "core/ui/screens/screen_helpers.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

namespace ledger {

namespace {

// The position of a letter is the item index in the type box: 0 is B (Bank Account), 1 is C
// (Credit Card), 2 is M (Merchant Account). The letters here and the items added in the
// constructor have to stay in the same order.
const char* const kKinds = "BCM";

// Each usage kind and the statements that find the code there (any row counts).
const std::map<std::string, std::vector<std::string>>& UsageStatements() {
  // The keys are labels shared with DeleteRefusals and the callers of IsBankCodeUsedIn. Mostly
  // they are table names, but BANKACCS-MTTB stands for merchant accounts that name this code as
  // their transfer target. Each statement stops at the first row, as existence is enough.
  static const std::map<std::string, std::vector<std::string>> statements = {
      {"EXPENSEDETL", {"select first 1 1 from EXPENSEDETL where EXDT_BANKCODE = :CODE"}},
      {"BANKTRANSFER", {"select first 1 1 from BANKTRANSFER where BANKCODE = :CODE"}},
      {"SYSTEMDEF", {"select first 1 1 from SYSTEMDEF where CUSTBANKACC = :CODE or SUPPBANKACC = :CODE"}},
      {"PAYMASTER", {"select first 1 1 from PAYMASTER where BANKCODE = :CODE"}},
      {"PAYMENT", {"select first 1 1 from PAYMENT where BANKCODE = :CODE"}},
      {"CUSTDEPOSIT", {"select first 1 1 from CUSTDEPOSIT where BANKCODE = :CODE"}},
      {"EXPENSEPAID", {"select first 1 1 from EXPENSEPAID where BANKCODE = :CODE"}},
      {"BATCHDET", {"select first 1 1 from BATCHDET where BANKCODE = :CODE"}},
      {"DEPOSIT", {"select first 1 1 from DEPOSIT where BANKCODE = :CODE"}},
      {"CUSTTERMS", {"select first 1 1 from CUSTTERMS where CTERMS_BANKCODE = :CODE"}},
      {"SUPPTERMS", {"select first 1 1 from SUPPTERMS where STERMS_BANKCODE = :CODE"}},
      {"MERCH_TSFR_HDR",
       {"select first 1 1 from MERCH_TSFR_HDR where MTRH_FROM_MERCHBANKCODE = :CODE or MTRH_TO_BANKCODE = :CODE"}},
      {"CCARD_EXP_HDR", {"select first 1 1 from CCARD_EXP_HDR where CCEH_BANKCODE = :CODE"}},
      {"BANKACCS-MTTB", {"select first 1 1 from BANKACCS where BACC_MERCH_TSFR_TO_BANKCODE = :CODE"}},
  };
  return statements;
}

// An ordered list and not a map, because bbnDeleteClick shows the message of the first usage it
// finds. Each key needs an entry in UsageStatements: a label unknown there counts as unused and
// would not block the deletion.
const std::vector<std::pair<std::string, std::string>>& DeleteRefusals() {
  static const std::vector<std::pair<std::string, std::string>> refusals = {
      {"EXPENSEDETL", "This bank account has been used in a bank transfer or supplier invoice and cannot be deleted."},
      {"BANKTRANSFER", "This bank account has been used in a bank transfer and cannot be deleted."},
      {"SYSTEMDEF",
       "This bank account is specified as one of your default bank accounts in the System Defaults screen of the "
       "Admin menu, and cannot be deleted."},
      {"PAYMASTER", "This bank account has been used in a customer payment and cannot be deleted."},
      {"PAYMENT", "This bank account has been used in a customer payment and cannot be deleted."},
      {"CUSTDEPOSIT", "This bank account has been used in a customer deposit and cannot be deleted."},
      {"EXPENSEPAID", "This bank account has been used in a supplier payment and cannot be deleted."},
      {"BATCHDET", "This bank account has been used in a journal entry and cannot be deleted."},
      {"DEPOSIT", "This bank account has been used in a bank deposit slip and cannot be deleted."},
      {"CUSTTERMS", "This bank account occurs in a Customer Terms and cannot be deleted."},
      {"SUPPTERMS", "This bank account occurs in a Supplier Terms and cannot be deleted."},
      {"MERCH_TSFR_HDR",
       "This bank account has had a merchant account transfer made to or from it, and cannot be deleted."},
      {"CCARD_EXP_HDR", "This account has had credit card charges made to it, and cannot be deleted."},
      {"BANKACCS-MTTB",
       "This bank account has been specified as the default Transfer-to account for a merchant account and cannot "
       "be deleted."},
  };
  return refusals;
}

// Creates a label and a bound edit on one row. The label is named after the field, not the edit,
// and is handed back when the caller passes a pointer, so that UpdateControls can hide or
// recaption it. A maxLength of 0 sets no limit.
ui::TDBEdit* Edit(ui::TForm& form, ui::TWinControl* parent, ui::TLabel** label, const std::string& name,
                  const std::string& caption, db::TDataSource& source, const std::string& field, int top, int width,
                  int maxLength) {
  ui::TLabel* l = coreui::MakeLabel(&form, parent, "lbl" + field, caption, 8, top + 3, 150);
  if (label) *label = l;
  ui::TDBEdit* edit = MakeDataEdit(form, parent, name, source, field, 160, top, width);
  if (maxLength > 0) edit->SetMaxLength(maxLength);
  return edit;
}

}  // namespace

TfrmBankAcct::TfrmBankAcct(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("frmBankAcct");
  SetCaption("Banking Accounts");
  SetBounds(0, 0, 700, 560);

  // A placeholder that yields no rows; RefreshList replaces the whole statement at the end of the
  // constructor.
  qryList.SQL = "select BANKCODE from BANKACCS where 1 = 0";
  dsList.SetDataSet(&qryList);
  qryBANKACCSLive.SQL = "select * from BANKACCS where BANKCODE = :BANKCODE";
  qryBANKACCSLive.RequestLive = true;
  qryBANKACCSLive.UpdateTable = "BANKACCS";
  dsBANKACCSLive.SetDataSet(&qryBANKACCSLive);

  const TListDetailFrame frame = MakeListDetailFrame(*this, "&Delete");
  pnlButtons = frame.pnlButtons;
  bbnAdd = frame.bbnAdd;
  btnUpdate = frame.btnUpdate;
  bfnCancel = frame.bfnCancel;
  bbnDelete = frame.bbnDelete;
  bbnClose = frame.bbnClose;
  PageControl1 = frame.PageControl1;
  tsList = frame.tsList;
  tsDetail = frame.tsDetail;

  ui::TPanel* filters = coreui::MakePanel(this, tsList, "pnlFilters", ui::TAlign::alBottom, 56);
  auto box = [&](const std::string& name, const std::string& caption, int left, int top, bool checked) {
    auto* c = new ui::TCheckBox(this);
    c->SetName(name);
    c->SetParent(filters);
    c->SetCaption(caption);
    c->SetBounds(left, top, 150, 20);
    // The initial tick is set before the handler is attached, so it cannot start a refresh while
    // the grid and the detail controls do not exist yet.
    c->SetChecked(checked);
    c->OnClick = [this](ui::TComponent*) { chkBankAccountsClick(); };
    return c;
  };
  chkBankAccounts = box("chkBankAccounts", "Bank Accounts", 8, 6, true);
  chkCreditCards = box("chkCreditCards", "Credit Cards", 160, 6, true);
  chkMerchantAccounts = box("chkMerchantAccounts", "Merchant Accounts", 312, 6, true);
  chkInclInactive = box("chkInclInactive", "Include inactive accounts", 8, 30, false);
  chkInclInactive->SetWidth(200);
  dxDBGrid1 = MakeDataGrid(*this, tsList, "dxDBGrid1", "Banking Accounts", dsList, ui::TAlign::alClient);
  dxDBGrid1->CreateColumn("BANKCODE", "Banking Account", "colBankCode")->SetWidth(140);
  dxDBGrid1->CreateColumn("DESCRIPT", "Description", "colDescript")->SetWidth(220);
  dxDBGrid1->CreateColumn("ACCTTYPEDESC", "Type", "colType")->SetWidth(120);
  ui::TGridColumn* active = dxDBGrid1->CreateColumn("BACC_ACTIVE", "Active", "colActive");
  active->Kind = ui::TColumnKind::ckCheck;
  active->SetWidth(50);

  ui::TWinControl* d = tsDetail;
  edtBANKCODE = Edit(*this, d, nullptr, "edtBANKCODE", "Banking Account", dsBANKACCSLive, "BANKCODE", 8, 200, 30);
  edtDESCRIPT = Edit(*this, d, nullptr, "edtDESCRIPT", "Description", dsBANKACCSLive, "DESCRIPT", 34, 300, 50);
  coreui::MakeLabel(this, d, "lblType", "Type", 8, 63, 150);
  edtPickAcctType = new ui::TComboBox(this);
  edtPickAcctType->SetName("edtPickAcctType");
  edtPickAcctType->SetParent(d);
  edtPickAcctType->SetBounds(160, 60, 160, 22);
  edtPickAcctType->SetStyle(ui::TComboBoxStyle::csDropDownList);
  // Same order as kKinds. This box is not bound to the data: SetPickFromKind copies the kind into
  // it, and edtPickAcctTypeChange writes the choice back.
  for (const char* text : {"Bank Account", "Credit Card", "Merchant Account"}) edtPickAcctType->Items().Add(text);
  edtBACC_ACTIVE = new ui::TDBCheckBox(this);
  edtBACC_ACTIVE->SetName("edtBACC_ACTIVE");
  edtBACC_ACTIVE->SetParent(d);
  edtBACC_ACTIVE->SetCaption("Active");
  edtBACC_ACTIVE->SetBounds(340, 60, 80, 20);
  edtBACC_ACTIVE->SetDataSource(&dsBANKACCSLive);
  edtBACC_ACTIVE->SetDataField("BACC_ACTIVE");
  edtBACC_SUPPNAME = Edit(*this, d, &lblSupplier, "edtBACC_SUPPNAME", "Supplier", dsBANKACCSLive, "BACC_SUPPNAME", 86,
                          300, 50);
  edtBACC_MERCH_TSFR_TO_BANKCODE = Edit(*this, d, &lblTransferTo, "edtBACC_MERCH_TSFR_TO_BANKCODE",
                                        "Transfer To Bank Account", dsBANKACCSLive, "BACC_MERCH_TSFR_TO_BANKCODE", 112,
                                        200, 30);
  edtBACC_MERCHFEE_PCT =
      Edit(*this, d, &lblFeePct, "edtBACC_MERCHFEE_PCT", "Trxn Fee %", dsBANKACCSLive, "BACC_MERCHFEE_PCT", 138, 80, 0);

  grpGLAccounts = new ui::TGroupBox(this);
  grpGLAccounts->SetName("grpGLAccounts");
  grpGLAccounts->SetParent(d);
  grpGLAccounts->SetCaption(" GL Accounts ");
  grpGLAccounts->SetBounds(8, 166, 560, 150);
  ui::TWinControl* g = grpGLAccounts;
  edtGLACCOUNT = Edit(*this, g, &lblGLACCOUNT, "edtGLACCOUNT", "Asset", dsBANKACCSLive, "GLACCOUNT", 18, 200, 40);
  edtGLACCT_INTEREST = Edit(*this, g, &lblGLACCT_INTEREST, "edtGLACCT_INTEREST", "Interest Income", dsBANKACCSLive,
                            "GLACCT_INTEREST", 44, 200, 40);
  edtGLACCT_FEES =
      Edit(*this, g, &lblGLACCT_FEES, "edtGLACCT_FEES", "Bank Charges", dsBANKACCSLive, "GLACCT_FEES", 70, 200, 40);
  edtGLACCT_MERCHFEES = Edit(*this, g, &lblGLACCT_MERCHFEES, "edtGLACCT_MERCHFEES", "Merchant Fees", dsBANKACCSLive,
                             "GLACCT_MERCHFEES", 96, 200, 40);
  // The hint reads as one line under the accounts: beside them it runs past the group.
  lblHint1 = coreui::MakeLabel(this, g, "lblHint1", "To change GL Accounts, use the Account Assignments", 8, 124, 180);
  // Places the second hint right after the first, whatever width the first has. A first label at 8
  // with a width of 180 puts the second at 192.
  const int afterHint1 = lblHint1->Left() + lblHint1->Width() + 4;
  lblHint2 = coreui::MakeLabel(this, g, "lblHint2", "option from the GL menu.", afterHint1, 124, 180);

  pnlCheckStuff = new ui::TPanel(this);
  pnlCheckStuff->SetName("pnlCheckStuff");
  pnlCheckStuff->SetParent(d);
  pnlCheckStuff->SetBounds(8, 322, 560, 190);
  ui::TWinControl* c = pnlCheckStuff;
  edtCHEQUENO = Edit(*this, c, nullptr, "edtCHEQUENO", "Starting Check No.", dsBANKACCSLive, "CHEQUENO", 4, 100, 0);
  edtBACC_CHECK_STUBS =
      Edit(*this, c, nullptr, "edtBACC_CHECK_STUBS", "Stubs per Page", dsBANKACCSLive, "BACC_CHECK_STUBS", 30, 40, 1);
  edtLINESOFPAPER =
      Edit(*this, c, nullptr, "edtLINESOFPAPER", "Lines per Stub", dsBANKACCSLive, "LINESOFPAPER", 56, 40, 2);
  coreui::MakeLabel(this, c, "lblLinesHint1", "[1-9   if 2 stubs per page]", 210, 50, 200);
  coreui::MakeLabel(this, c, "lblLinesHint2", "[1-18 if 1 stub per page]", 210, 66, 200);
  edtCHEQUERTM =
      Edit(*this, c, nullptr, "edtCHEQUERTM", "Check Style File Name", dsBANKACCSLive, "CHEQUERTM", 82, 220, 30);
  edtCHEQUERTM->SetReadOnly(true);
  btnChequeRtm = coreui::MakeButton(this, c, "btnChequeRtm", "...", "Choose the check layout", 384, 82, 24, 22);
  edtCURRENCY_WORD =
      Edit(*this, c, nullptr, "edtCURRENCY_WORD", "Currency Text", dsBANKACCSLive, "CURRENCY_WORD", 108, 150, 30);
  edtBACC_CURSYMBOL =
      Edit(*this, c, nullptr, "edtBACC_CURSYMBOL", "Currency Symbol", dsBANKACCSLive, "BACC_CURSYMBOL", 134, 40, 2);
  coreui::MakeLabel(this, c, "lblCustomLayout", "Deposit Slip Form Layout", 8, 163, 150);
  edtCustomLayout = new ui::TButtonEdit(this);
  edtCustomLayout->SetName("edtCustomLayout");
  edtCustomLayout->SetParent(c);
  edtCustomLayout->SetBounds(160, 160, 260, 22);
  edtCustomLayout->SetReadOnly(true);  // its own "..." button picks, the "X" beside it clears
  ui::TEditButton clear;
  clear.Kind = ui::TEditButtonKind::bkText;
  clear.Caption = "X";
  edtCustomLayout->AddButton(clear);

  lkpTransferTo = ui::Create<coreui::TFrmPopDrpBankAcctLook>(this);
  // Sets the lookup up for active bank accounts. ValidateAccount tests kind and activity again at
  // saving, since the target may have changed after it was stored.
  lkpTransferTo->SetAccountTypes("B");
  lkpTransferTo->SetAllowedAccountTypes("B");
  lkpTransferTo->SetActiveOnly(true);
  lkpTransferTo->SetDropDownOnNoMatch(true);
  lkpTransferTo->BindEdit(edtBACC_MERCH_TSFR_TO_BANKCODE);
  // Makes a GL account lookup and ties it to its edit. The account type it searches is left open
  // here and is set by bbnAddClick and UpdateControls.
  auto glLookup = [&](ui::TDBEdit* edit) {
    auto* l = ui::Create<coreui::TFrmPopDrpGLCodeLook>(this);
    l->SetExcludeEarningsAccounts(true);
    l->SetDropDownOnNoMatch(true);
    l->BindEdit(edit);
    return l;
  };
  lkpGLACCOUNT = glLookup(edtGLACCOUNT);
  lkpGLACCT_INTEREST = glLookup(edtGLACCT_INTEREST);
  lkpGLACCT_FEES = glLookup(edtGLACCT_FEES);
  lkpGLACCT_MERCHFEES = glLookup(edtGLACCT_MERCHFEES);
  auto* supplierLookup = ui::Create<coreui::TFrmPopDrpSuppLook>(this);
  supplierLookup->SetDropDownOnNoMatch(true);
  supplierLookup->BindEdit(edtBACC_SUPPNAME);

  // Gives a new account values that the checks accept: kind B, two stubs with nine lines each,
  // which is the limit for two, and check number 1. The code, the description and the GL accounts
  // are left for the user.
  qryBANKACCSLive.OnNewRecord = [this](db::TDataSet& ds) {
    ds.FieldByName("BACC_ACCTTYPE").SetAsString("B");
    ds.FieldByName("BACC_ACTIVE").SetAsString("T");
    ds.FieldByName("BACC_RECONCILE").SetAsString("T");
    ds.FieldByName("CHEQUENO").SetAsFloat(1);
    ds.FieldByName("BACC_CHECK_STUBS").SetAsInteger(2);
    ds.FieldByName("LINESOFPAPER").SetAsFloat(9);
    ds.FieldByName("CHEQUERTM").SetAsString("ch-Check-Stub-Stub");
    ds.FieldByName("CURRENCY_WORD").SetAsString("Dollars");
    ds.FieldByName("BACC_CURSYMBOL").SetAsString("$");
    ds.FieldByName("BACC_MERCHFEE_PCT").SetAsFloat(0);
  };
  qryBANKACCSLive.AfterOpen = [this](db::TDataSet& ds) {
    // Attached at each open, because OpenRow closes and reopens the query for another account.
    ds.FieldByName("BACC_CHECK_STUBS").OnChange = [this](db::TField&) { edtBACC_CHECK_STUBSChange(); };
  };
  // Editing through a bound control and Edit calls in code both arrive here, so the mode becomes 1
  // without each caller setting it. Appending does not go through this event, which is why
  // bbnAddClick sets mode 2 itself.
  qryBANKACCSLive.AfterEdit = [this](db::TDataSet&) { SetEditMode(1); };
  qryBANKACCSLive.AfterCancel = [this](db::TDataSet&) { SetEditMode(0); };

  bbnAdd->OnClick = [this](ui::TComponent*) { bbnAddClick(); };
  btnUpdate->OnClick = [this](ui::TComponent*) { btnUpdateClick(); };
  bfnCancel->OnClick = [this](ui::TComponent*) { bfnCancelClick(); };
  bbnDelete->OnClick = [this](ui::TComponent*) { bbnDeleteClick(); };
  bbnClose->OnClick = [this](ui::TComponent*) { bbnCloseClick(); };
  dxDBGrid1->OnDblClick = [this](ui::TComponent*) { dxDBGrid1DblClick(); };
  PageControl1->OnChanging = [this](ui::TComponent*, bool& allow) { PageControl1Changing(allow); };
  PageControl1->OnChange = [this](ui::TComponent*) { PageControl1Change(); };
  edtPickAcctType->OnChange = [this](ui::TComponent*) { edtPickAcctTypeChange(); };
  // The lines follow the stubs as they are typed, not only once the box is left.
  edtBACC_CHECK_STUBS->OnChange = [this](ui::TComponent*) {
    const std::string stubs = base::Trim(edtBACC_CHECK_STUBS->Text());
    // Other text, such as an emptied box, is not written while typing. Writing the field runs its
    // own change handler, which sets the lines: typing 1 gives 18 and typing 2 gives 9.
    if ((stubs == "1" || stubs == "2") && qryBANKACCSLive.Active() && qryBANKACCSLive.IsEditing())
      qryBANKACCSLive.FieldByName("BACC_CHECK_STUBS").SetAsInteger(stubs == "1" ? 1 : 2);
  };
  btnChequeRtm->OnClick = [this](ui::TComponent*) { edtCHEQUERTMButtonClick(); };
  edtCustomLayout->OnButtonClick = [this](ui::TComponent*, int index) { edtCustomLayoutButtonClick(index); };
  OnShow = [this](ui::TComponent*) { FormShow(); };
  OnCloseQuery = [this](ui::TComponent*, bool& canClose) { FormCloseQuery(canClose); };

  RefreshList();
  PageControl1->SetActivePage(tsList);
  SetEditMode(0);
}

TfrmBankAcct::~TfrmBankAcct() {
  // The handlers are removed first, because the Cancel below would otherwise run SetEditMode and
  // UpdateControls on a form that is being destroyed.
  qryBANKACCSLive.AfterCancel = nullptr;
  qryBANKACCSLive.AfterEdit = nullptr;
  for (db::TDataSet* ds : {static_cast<db::TDataSet*>(&qryBANKACCSLive), static_cast<db::TDataSet*>(&qryList)})
    if (ds->Active()) {
      // A pending edit or insert is dropped before closing, so that nothing half entered is left
      // when the query closes.
      if (ds->IsEditing()) ds->Cancel();
      ds->Close();
    }
}

void TfrmBankAcct::FormShow() { PrepareShow(); }

void TfrmBankAcct::PrepareShow() {
  SetCaption("Banking Accounts");
  pnlCheckStuff->SetVisible(true);
  UpdateControls();
}

// Returns the trimmed text of a field of the live account, or an empty string when the query is
// closed or has no row. An insert into an empty result is let through, since its values are there
// to read. Callers can therefore ask at any time, even on the List page.
std::string TfrmBankAcct::Field(const std::string& name) const {
  auto& q = const_cast<db::TQuery&>(qryBANKACCSLive);
  if (!q.Active() || (q.IsEmpty() && !q.IsEditing())) return {};
  return base::Trim(q.FieldByName(name).AsString());
}

std::string TfrmBankAcct::CurrentKind() const { return Field("BACC_ACCTTYPE"); }

// Rebuilds the list from the four boxes and tries to stay on the same account. With Bank and
// Merchant ticked the filter ends in ('B', 'M').
void TfrmBankAcct::RefreshList() {
  std::vector<std::string> kinds;
  if (chkBankAccounts->Checked()) kinds.push_back(core::SqlStr("B"));
  if (chkCreditCards->Checked()) kinds.push_back(core::SqlStr("C"));
  if (chkMerchantAccounts->Checked()) kinds.push_back(core::SqlStr("M"));
  std::string list;
  for (const auto& k : kinds) list += (list.empty() ? "" : ", ") + k;
  // With no kind ticked the list would be empty and "in ()" is not valid SQL. X is none of the
  // three kinds, so the statement runs and finds no account of them.
  if (list.empty()) list = core::SqlStr("X");
  // The code has to be read before the query closes. If the account no longer passes the filter,
  // Locate does not find it.
  const base::Variant key = qryList.Active() && !qryList.IsEmpty() ? qryList.FieldByName("BANKCODE").Value()
                                                                  : base::Variant::Null();
  qryList.Close();
  qryList.SQL =
      "select BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_ACTIVE, cast(case BACC_ACCTTYPE when 'B' then 'Bank Account' "
      "when 'C' then 'Credit Card' when 'M' then 'Merchant Account' else '' end as varchar(20)) as AcctTypeDesc "
      "from BANKACCS where " +
      std::string(chkInclInactive->Checked() ? "BACC_ACTIVE in ('T', 'F')" : "BACC_ACTIVE = 'T'") +
      " and BACC_ACCTTYPE in (" + list + ") order by BACC_ACCTTYPE, BANKCODE";
  qryList.Open();
  if (!key.IsNull()) qryList.Locate("BANKCODE", key);
  UpdateControls();
}

void TfrmBankAcct::SetEditMode(int mode) {
  editMode_ = mode;
  UpdateControls();
}

// Safe to call after any change, as it works out everything from the mode, the active page and the
// kind of the live row. ValidateAccount relies on the result: it demands a GL account just where
// the edit is visible, and puts the label captions into its messages.
void TfrmBankAcct::UpdateControls() {
  const bool onList = PageControl1->ActivePage() == tsList;
  const bool onDetail = !onList;
  const bool hasRows = qryList.Active() && !qryList.IsEmpty();
  bbnAdd->SetEnabled(editMode_ == 0 && onList);
  bbnDelete->SetEnabled(editMode_ == 0 && onList && hasRows);
  btnUpdate->SetEnabled(editMode_ == 1 || editMode_ == 2);
  bfnCancel->SetEnabled(editMode_ == 1 || editMode_ == 2);

  const std::string kind = CurrentKind();
  pnlCheckStuff->SetVisible(onDetail && kind == "B");
  auto show = [](ui::TLabel* label, ui::TControl* edit, bool visible) {
    label->SetVisible(visible);
    edit->SetVisible(visible);
  };
  show(lblGLACCT_INTEREST, edtGLACCT_INTEREST, kind == "B");
  show(lblGLACCT_MERCHFEES, edtGLACCT_MERCHFEES, kind == "B" || kind == "M");
  show(lblGLACCT_FEES, edtGLACCT_FEES, kind == "B" || kind == "C");
  // The caption follows the kind: for a credit card this account is "Credit Card Fees", and the
  // main account below is a liability looked up under L. A bank or merchant account has an asset
  // looked up under A.
  lblGLACCT_FEES->SetCaption(kind == "C" ? "Credit Card Fees" : "Bank Charges");
  show(lblSupplier, edtBACC_SUPPNAME, onDetail && kind != "M");
  show(lblTransferTo, edtBACC_MERCH_TSFR_TO_BANKCODE, kind == "M");
  show(lblFeePct, edtBACC_MERCHFEE_PCT, kind == "M");
  const bool asset = kind == "B" || kind == "M";
  lblGLACCOUNT->SetCaption(asset ? "Asset" : "Liability");
  lkpGLACCOUNT->SetAccountType(asset ? "A" : "L");

  const bool isNew = editMode_ == 2;
  edtBANKCODE->SetReadOnly(!isNew);
  edtBANKCODE->SetColor(isNew ? ui::clWindow : kReadOnlyColor);
  // GL accounts can be entered while adding; for an existing account they are locked, and the
  // hints say where to change them.
  for (ui::TDBEdit* e : {edtGLACCOUNT, edtGLACCT_INTEREST, edtGLACCT_FEES, edtGLACCT_MERCHFEES}) e->SetEnabled(isNew);
  lblHint1->SetVisible(!isNew);
  lblHint2->SetVisible(!isNew);
}

// Loads one account by its code into the live query. Callers deal with a pending edit before they
// come here, and have to test for an empty result themselves.
void TfrmBankAcct::OpenRow(const std::string& bankCode) {
  qryBANKACCSLive.Close();
  qryBANKACCSLive.ParamByName("BANKCODE").SetAsString(bankCode);
  qryBANKACCSLive.Open();
}

// Shows the kind of the live row in the type box. settingPick_ is raised around the change so that
// edtPickAcctTypeChange does not take it for a choice by the user and start an edit.
void TfrmBankAcct::SetPickFromKind() {
  settingPick_ = true;
  const std::string kind = CurrentKind();
  // The test for an empty kind is needed because find of an empty string returns 0, which would
  // show Bank Account. As it is, M gives 2, and an empty or unknown kind gives -1, no selection.
  const size_t index = kind.empty() ? std::string::npos : std::string(kKinds).find(kind);
  edtPickAcctType->SetItemIndex(index == std::string::npos ? -1 : static_cast<int>(index));
  settingPick_ = false;
}

void TfrmBankAcct::bbnAddClick() {
  // Opens the query on a code that no account should have, which gives an open, empty result to
  // append to.
  OpenRow("\x01no such account");
  qryBANKACCSLive.Append();
  // Set before the page switch: in mode 2 PageControl1Changing lets the user in even with an empty
  // list, and PageControl1Change does not load the list row over the new one.
  SetEditMode(2);
  SetPickFromKind();
  // A new account has no stored kind, so btnUpdateClick has no earlier kind to compare with.
  listedKind_.clear();
  PageControl1->SetActivePage(tsDetail);
  lkpGLACCOUNT->SetAccountType("A");
  lkpGLACCT_INTEREST->SetAccountType("I");
  lkpGLACCT_FEES->SetAccountType("E");
  lkpGLACCT_MERCHFEES->SetAccountType("E");
  SetDepositSlipLayout();
  UpdateControls();
  coreui::SetFocusIfPossible(edtBANKCODE);
}

void TfrmBankAcct::dxDBGrid1DblClick() {
  // Just selects the page; the account itself is loaded by PageControl1Change, and the veto in
  // PageControl1Changing applies as for a click on the tab.
  if (!qryList.IsEmpty()) PageControl1->UserSelectPage(tsDetail);
}

// Refuses to leave the list when it has no row to show, unless an account is being added. Leaving
// Detail with a pending edit depends on the user's answer.
void TfrmBankAcct::PageControl1Changing(bool& allowChange) {
  if (editMode_ != 2 && qryList.IsEmpty()) {
    allowChange = false;
    return;
  }
  if (PageControl1->ActivePage() == tsDetail && qryBANKACCSLive.Active() && qryBANKACCSLive.IsEditing())
    allowChange = AskLeaveUnsaved();
}

// Returns false when the user wants to stay, and then nothing has changed. Otherwise the pending
// changes are dropped and the mode is 0.
bool TfrmBankAcct::AskLeaveUnsaved() {
  if (!Ask("Changes have been made.  Exit without saving these changes?")) return false;
  // Has to be read before Cancel, because AfterCancel sets the mode to 0 and the difference
  // between a new and an existing account would be lost.
  const bool wasNew = editMode_ == 2;
  qryBANKACCSLive.Cancel();
  SetEditMode(0);
  if (wasNew) RefreshList();
  return true;
}

// On arriving at Detail, loads the account of the current list row. A new account is already in
// the live query and is left alone.
void TfrmBankAcct::PageControl1Change() {
  if (PageControl1->ActivePage() == tsDetail && editMode_ != 2) {
    const std::string code = qryList.FieldByName("BANKCODE").AsString();
    OpenRow(code);
    // The list may be older than the table. If the account is gone, the user is told and sent back
    // to a refreshed list.
    if (qryBANKACCSLive.IsEmpty()) {
      Inform("This bank account no longer exists - another user may have deleted it.");
      PageControl1->SetActivePage(tsList);
      RefreshList();
      SetEditMode(0);
      return;
    }
    // Remembers the kind as stored. The row's own kind changes as soon as the user picks another,
    // so btnUpdateClick needs this copy to see what the account was.
    listedKind_ = CurrentKind();
    SetPickFromKind();
    SetDepositSlipLayout();
  }
  UpdateControls();
}

// Applies a kind picked by the user. An existing account is first checked against records that
// depend on its present kind; then the kind is written and the fields that go with it are
// adjusted. Nothing is stored until btnUpdateClick posts.
void TfrmBankAcct::edtPickAcctTypeChange() {
  if (settingPick_ || !qryBANKACCSLive.Active()) return;
  if (!qryBANKACCSLive.IsEditing()) qryBANKACCSLive.Edit();
  const int index = edtPickAcctType->ItemIndex();
  if (index < 0 || index > 2) return;
  const std::string newKind(1, kKinds[index]);
  const bool existing = qryBANKACCSLive.State() == db::TDataSetState::dsEdit;
  // For a new account the old kind stays empty, so none of the checks below apply: nothing can
  // refer to it yet.
  const std::string oldKind = existing ? CurrentKind() : "";
  const std::string code = Field("BANKCODE");
  auto refuse = [&](const std::string& message) {
    // The row still holds the old kind, so the box is put back to it before the exception ends the
    // handler. Without this the box would show a kind the account does not have.
    SetPickFromKind();
    throw core::EVyxError(message);
  };
  if (existing) {
    // Supplier terms that are marked as credit card need an account of that kind. The same holds
    // further down for customer terms and merchant accounts.
    if (oldKind == "C" && newKind != "C" &&
        core::RoutineHasRow("select first 1 1 from SUPPTERMS where STERMS_BANKCODE = :CODE and STERMS_CCARD = 'T'",
                            {{"CODE", code}}))
      refuse("The Type cannot be changed from Credit Card because this account is specified for a Supplier Terms "
             "that is a credit card.");
    if (oldKind == "M" && newKind != "M" &&
        core::RoutineHasRow("select first 1 1 from CUSTTERMS where CTERMS_BANKCODE = :CODE and CTERMS_CCARD = 'T'",
                            {{"CODE", code}}))
      refuse("The Type cannot be changed from Merchant Account because this account is specified for a Customer "
             "Terms that is a credit card.");
    if (oldKind == "B" && newKind != "B") {
      // These usages count as transactions of a bank account. One hit is enough to refuse; for an
      // account found in PAYMENT, the usages after it are not queried.
      for (const char* usage :
           {"EXPENSEDETL", "BANKTRANSFER", "PAYMASTER", "PAYMENT", "CUSTDEPOSIT", "EXPENSEPAID", "BATCHDET"})
        if (IsBankCodeUsedIn(code, usage))
          refuse("The Type cannot be changed from Bank Account because transactions have already occurred for this "
                 "account.");
      if (core::RoutineHasRow("select first 1 1 from BANKACCS where BACC_ACCTTYPE = 'M' and "
                              "BACC_MERCH_TSFR_TO_BANKCODE = :CODE",
                              {{"CODE", code}}))
        refuse("The Type cannot be changed from Bank Account because this account has been specified as the "
               "default transfer-to bank account for a merchant account.");
    } else if (oldKind == "C" && newKind != "C" && IsBankCodeUsedIn(code, "CCARD_EXP_HDR")) {
      refuse("The Type cannot be changed from Credit Card because credit card charges have already been entered for "
             "this account.");
    } else if (oldKind == "M" && newKind != "M") {
      if (core::RoutineHasRow("select first 1 1 from MERCH_TSFR_HDR where MTRH_FROM_MERCHBANKCODE = :CODE",
                              {{"CODE", code}}))
        refuse("The Type cannot be changed from Merchant Account because merchant account transfers have already "
               "been entered for this account.");
      // This one is a question and not a refusal: payments still waiting for a transfer do not
      // block the change. If the user does not answer Yes, the box goes back to the old kind and
      // the handler ends without an error.
      if (core::RoutineHasRow("select first 1 1 from BK_GET_UNTRANSF_MERCH_DTL(:CODE)", {{"CODE", code}}) &&
          ui::MessageDlg("This account has customer credit card payments that have not yet been included on a "
                         "merchant account transfer.\r\rIf you change the type of this account, those payments will "
                         "NOT be available for inclusion in a merchant account transfer (even if you later change "
                         "the type of this account back to Merchant Account).\r\rDo you still wish to change the "
                         "account type?",
                         ui::TMsgDlgType::mtWarning, ui::mbYesNo) != ui::mrYes) {
        SetPickFromKind();
        return;
      }
    }
  }
  qryBANKACCSLive.FieldByName("BACC_ACCTTYPE").SetAsString(newKind);
  // Merchant accounts have no supplier, and UpdateControls hides the field for them, so a value
  // left there could not be seen or removed.
  if (newKind == "M") qryBANKACCSLive.FieldByName("BACC_SUPPNAME").Clear();
  // An existing merchant account that becomes another kind loses its transfer target and fee
  // percentage, whose fields are then hidden, and its reconcile flag goes back to T.
  if (oldKind == "M" && newKind != "M") {
    qryBANKACCSLive.FieldByName("BACC_MERCH_TSFR_TO_BANKCODE").Clear();
    qryBANKACCSLive.FieldByName("BACC_RECONCILE").SetAsString("T");
    qryBANKACCSLive.FieldByName("BACC_MERCHFEE_PCT").SetAsFloat(0);
  }
  // Becoming a merchant account turns the reconcile flag off, both for a new account and for an
  // existing one of another kind.
  if (oldKind != "M" && newKind == "M") qryBANKACCSLive.FieldByName("BACC_RECONCILE").SetAsString("F");
  UpdateControls();
}

// Sets the lines per stub to the largest number ValidateAccount allows: 18 for one stub, 9 for
// two. It overwrites a number typed earlier. A null or other count leaves the lines alone and is
// refused at saving.
void TfrmBankAcct::edtBACC_CHECK_STUBSChange() {
  if (!qryBANKACCSLive.Active() || !qryBANKACCSLive.IsEditing()) return;
  const db::TField& stubs = qryBANKACCSLive.FieldByName("BACC_CHECK_STUBS");
  if (stubs.IsNull()) return;
  if (stubs.AsInteger() == 1) qryBANKACCSLive.FieldByName("LINESOFPAPER").SetAsFloat(18);
  if (stubs.AsInteger() == 2) qryBANKACCSLive.FieldByName("LINESOFPAPER").SetAsFloat(9);
}

void TfrmBankAcct::edtCHEQUERTMButtonClick() {
  std::string name;
  // Without a picked layout nothing is changed, and the row is not put into edit either.
  if (!PickBareLayout("", "", name)) return;
  if (!qryBANKACCSLive.IsEditing()) qryBANKACCSLive.Edit();
  qryBANKACCSLive.FieldByName("CHEQUERTM").SetAsString(name);
}

void TfrmBankAcct::edtCustomLayoutButtonClick(int buttonIndex) {
  // Index 0 is the edit's own "..." button; the X added in the constructor comes after it.
  if (buttonIndex == 0)
    ChooseDepositSlipLayout();
  else
    ClearDepositSlipLayout();
}

void TfrmBankAcct::ChooseDepositSlipLayout() {
  const std::string current = Field("BANKACCS_DEPOSIT_SLIP_TEMPLATE");
  // The name is stored without its extension, so ".rtm" is added for the dialog. An account
  // without a layout of its own starts from ppDeposit.rtm.
  std::string name;
  if (!PickBareLayout("Select the Deposit Slip Form Layout", current.empty() ? "ppDeposit.rtm" : current + ".rtm",
                      name))
    return;
  if (!qryBANKACCSLive.IsEditing()) qryBANKACCSLive.Edit();
  qryBANKACCSLive.FieldByName("BANKACCS_DEPOSIT_SLIP_TEMPLATE").SetAsString(name);
  SetDepositSlipLayout();
}

void TfrmBankAcct::ClearDepositSlipLayout() {
  // Returning early keeps a click on X from starting an edit, and so a question about unsaved
  // changes, when there is nothing to clear.
  if (Field("BANKACCS_DEPOSIT_SLIP_TEMPLATE").empty()) return;
  if (!qryBANKACCSLive.IsEditing()) qryBANKACCSLive.Edit();
  qryBANKACCSLive.FieldByName("BANKACCS_DEPOSIT_SLIP_TEMPLATE").Clear();
  SetDepositSlipLayout();
}

// The edit is not bound to the data, so this has to be called after each load or change of the
// field. The text in angle brackets is display only; the field itself stays blank. A layout of the
// account's own is shown in blue.
void TfrmBankAcct::SetDepositSlipLayout() {
  const std::string name = Field("BANKACCS_DEPOSIT_SLIP_TEMPLATE");
  edtCustomLayout->SetText(name.empty() ? "<Use System Default>" : name);
  edtCustomLayout->SetFontColor(name.empty() ? ui::clWindowText : ui::clBlue);
}

// Tells whether the code occurs under the given usage label. An unknown label returns false, the
// same as "not used", so a misspelt one would silently let a deletion or a change of kind through.
bool TfrmBankAcct::IsBankCodeUsedIn(const std::string& bankCode, const std::string& usage) {
  const auto& statements = UsageStatements();
  auto it = statements.find(usage);
  if (it == statements.end()) return false;
  for (const std::string& sql : it->second)
    if (core::RoutineHasRow(sql, {{"CODE", bankCode}})) return true;
  return false;
}

// Runs the checks before a post and stops at the first failure, with the message shown and the
// focus on the control concerned. The common fields come first, then those of bank and merchant
// accounts, then the conditions for being inactive. It relies on UpdateControls having set the
// visibility for the present kind.
bool TfrmBankAcct::ValidateAccount() {
  auto fail = [](const std::string& message, ui::TControl* focus) {
    ShowError(message);
    coreui::SetFocusIfPossible(focus);
    return false;
  };
  const std::string code = Field("BANKCODE");
  const std::string kind = CurrentKind();
  if (code.empty()) return fail("Bank Account ID is required.", edtBANKCODE);
  const std::vector<std::pair<ui::TDBEdit*, ui::TLabel*>> accounts = {
      {edtGLACCOUNT, lblGLACCOUNT}, {edtGLACCT_INTEREST, lblGLACCT_INTEREST}, {edtGLACCT_FEES, lblGLACCT_FEES}};
  auto blank = [this](ui::TDBEdit* e) { return Field(e->DataField()).empty(); };
  // The code can be typed just for a new account, so the duplicate check belongs here. GL accounts
  // are compulsory now because they are locked once the account exists.
  if (qryBANKACCSLive.State() == db::TDataSetState::dsInsert) {
    if (core::RoutineHasRow("select BANKCODE from BANKACCS where BANKCODE = " + core::SqlStr(code)))
      return fail("This Bank Account ID already exists.", edtBANKCODE);
    for (const auto& [edit, label] : accounts)
      if (edit->Visible() && blank(edit)) return fail("Please provide the " + label->Caption() + " GL account.", edit);
    // The merchant fee account is not in the list above, since it is needed just when a merchant
    // account charges a fee. A percentage of 0 lets it stay blank.
    if (kind == "M" && qryBANKACCSLive.FieldByName("BACC_MERCHFEE_PCT").AsFloat() != 0 &&
        edtGLACCT_MERCHFEES->Visible() && blank(edtGLACCT_MERCHFEES))
      return fail("You have specified a transaction fee percentage. You must also provide the Merchant Fees GL "
                  "account.",
                  edtGLACCT_MERCHFEES);
  } else {
    for (const auto& [edit, label] : accounts)
      if (edit->Visible() && blank(edit)) {
        // The user cannot enter GL accounts here for an existing account, so a gap is a warning
        // and does not stop the save. The break keeps several gaps from giving several warnings.
        Warn("One or more of the GL accounts is missing.\r\rThe changes you made here will be saved.  Please use "
             "the Account Assignments option from the GL menu to specify these GL accounts.");
        break;
      }
  }
  if (Field("DESCRIPT").empty()) return fail("Description is required.", edtDESCRIPT);
  if (kind == "B") {
    const std::string layout = Field("CHEQUERTM");
    if (layout.empty()) return fail("Please provide the Check Style File Name.", edtCHEQUERTM);
    // The stored name becomes a path: a folder in it would reach outside the Reports folder.
    if (!IsBareLayoutName(layout))
      return fail("The Check Style File Name must be the name of a file in the Reports folder, without a folder.",
                  edtCHEQUERTM);
    // The layout file has to contain the text ppCheckLine. The stored name "ch-Check-Stub" is
    // looked up as ch-Check-Stub.rtm in the Reports folder. Unlike the other checks, this one
    // throws, so btnUpdateClick ends before the post.
    if (!core::TextFileContains(BankReportsFolder() + "/" + layout + ".rtm", "ppCheckLine"))
      throw core::EVyxError(
          "The Check style file name(" + layout +
          ") that is specified for this bank account will not work with the Accounts Payable changes introduced in "
          "build 101. " +
          "You must specify a check format that is compatable with build 101 or later." + "\r" +
          "There are 5 standard compatable check RTM format files to choose from" + "\rch-Stub-Check-Stub.rtm" +
          "\rch-Stub-Stub-Check.rtm" + "\rch-Check-Stub-Stub.rtm" + "\rch-Stub-Check.rtm" + "\rch-Check-Stub.rtm");
    const db::TField& stubsField = qryBANKACCSLive.FieldByName("BACC_CHECK_STUBS");
    // A null count becomes 0 and so fails the range test below.
    const int stubs = stubsField.IsNull() ? 0 : stubsField.AsInteger();
    const double lines = qryBANKACCSLive.FieldByName("LINESOFPAPER").AsFloat();
    if (stubs < 1 || stubs > 2) return fail("The number of check stubs must be 1 or 2.", edtBACC_CHECK_STUBS);
    // The limit depends on the stubs: 10 lines are refused with two stubs and accepted with one,
    // where the limit is 18. The defaults set by edtBACC_CHECK_STUBSChange sit exactly on these
    // limits.
    if (stubs == 2 && (lines < 1 || lines > 9))
      return fail("Lines per Page must be between 1 and 9 when there are 2 check stubs.", edtLINESOFPAPER);
    if (stubs == 1 && (lines < 1 || lines > 18))
      return fail("Lines per Page must be between 1 and 18 when there is 1 check stub.", edtLINESOFPAPER);
    if (qryBANKACCSLive.FieldByName("CHEQUENO").AsFloat() < 1)
      return fail("Starting Check No. cannot be less than 1.", edtCHEQUENO);
  }
  if (kind == "M") {
    const std::string to = Field("BACC_MERCH_TSFR_TO_BANKCODE");
    if (to.empty()) return fail("Please provide the Transfer To Bank Account.", edtBACC_MERCH_TSFR_TO_BANKCODE);
    // The edit can hold typed text, so the kind and the activity of the target are looked up by
    // its code and do not rest on the lookup's filter.
    if (core::TCustUtils::GetBankAcctType(to) != "B")
      return fail("The Transfer To Bank Account must be a Bank Account.", edtBACC_MERCH_TSFR_TO_BANKCODE);
    if (!core::TCustUtils::IsBankAcctActive(to))
      return fail("The Transfer To Bank Account must be an ACTIVE Bank Account.", edtBACC_MERCH_TSFR_TO_BANKCODE);
    const double pct = qryBANKACCSLive.FieldByName("BACC_MERCHFEE_PCT").AsFloat();
    // Both ends are allowed: 0 means no fee, and 100 is still accepted.
    if (pct < 0 || pct > 100)
      return fail("The Transaction Fee Percent must be between 0 and 100.", edtBACC_MERCHFEE_PCT);
  }
  // An account that is a system default or the transfer target of a merchant account has to stay
  // active, because those settings still point to it.
  if (Field("BACC_ACTIVE") == "F") {
    if (IsBankCodeUsedIn(code, "SYSTEMDEF")) {
      Warn("This bank account is specified as one of your default bank accounts in the System Defaults screen of "
           "the Admin menu, and cannot be inactivated.");
      coreui::SetFocusIfPossible(edtBACC_ACTIVE);
      return false;
    }
    if (IsBankCodeUsedIn(code, "BANKACCS-MTTB")) {
      Warn("This bank account has been specified as the default Transfer-to account for a merchant account and "
           "cannot be inactivated.");
      coreui::SetFocusIfPossible(edtBACC_ACTIVE);
      return false;
    }
  }
  return true;
}

// Validates and posts the live row, then returns to the list with the saved account selected. If a
// check fails, the row stays in edit on the Detail page.
void TfrmBankAcct::btnUpdateClick() {
  if (!qryBANKACCSLive.Active() || !qryBANKACCSLive.IsEditing()) return;
  if (!ValidateAccount()) return;
  // State and code are read before Post, because posting ends the insert or edit state that tells
  // a new account from an existing one.
  const bool existing = qryBANKACCSLive.State() == db::TDataSetState::dsEdit;
  const std::string code = Field("BANKCODE");
  qryBANKACCSLive.Post();
  // The pool holds receipts of merchant accounts only; an account that stops being one gives its rows up.
  if (existing && listedKind_ == "M" && CurrentKind() != "M") {
    // An account loaded as M and saved as B loses its rows in both tables. listedKind_ is compared
    // here because the live row already holds the new kind.
    core::ExecRoutineSql("delete from MERCH_TSFR_UNTRANSF_P where MTUNP_BANKCODE = " + core::SqlStr(code));
    core::ExecRoutineSql("delete from MERCH_TSFR_UNTRANSF_D where MTUND_BANKCODE = " + core::SqlStr(code));
  }
  listedKind_ = CurrentKind();
  PageControl1->SetActivePage(tsList);
  RefreshList();
  // RefreshList tries to stay on the row that was selected before, which for a new account is a
  // different one, so the saved code is looked up here. The filter may hide it, for example after
  // it was made inactive.
  qryList.Locate("BANKCODE", base::Variant(code));
  // Post runs neither of the events that set the mode, so it is set back here.
  SetEditMode(0);
}

void TfrmBankAcct::bfnCancelClick() {
  // Read before Cancel, whose event sets the mode to 0.
  const bool wasNew = editMode_ == 2;
  if (qryBANKACCSLive.Active() && qryBANKACCSLive.IsEditing()) qryBANKACCSLive.Cancel();
  SetEditMode(0);
  if (wasNew) {
    PageControl1->SetActivePage(tsList);
    RefreshList();
  } else {
    // An existing account stays open on Detail. The type box and the layout text are not bound to
    // the data, so Cancel does not restore them and they are refreshed by hand.
    SetPickFromKind();
    SetDepositSlipLayout();
  }
}

void TfrmBankAcct::bbnDeleteClick() {
  if (qryList.IsEmpty()) return;
  const std::string code = qryList.FieldByName("BANKCODE").AsString();
  // Asks the table and not the list, which may still show an account that another user has
  // deleted.
  if (!core::RoutineHasRow("select BANKCODE from BANKACCS where BANKCODE = :CODE", {{"CODE", code}})) {
    Inform("This Bank Account no longer exists - another user may have deleted it.");
    RefreshList();
    return;
  }
  // The first usage found gives the message and ends the attempt before the user is asked to
  // confirm.
  for (const auto& [usage, message] : DeleteRefusals())
    if (IsBankCodeUsedIn(code, usage)) {
      Inform(message);
      return;
    }
  if (ui::MessageDlg("Delete the " + code + " Bank Account?", ui::TMsgDlgType::mtConfirmation, ui::mbOKCancel) !=
      ui::mrOk)
    return;
  try {
    core::BeginQueryTransaction();
    core::ExecRoutineSql("delete from BANKACCS where BANKCODE = " + core::SqlStr(code));
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    try {
      // A failure of the rollback itself is ignored, so that the message below reports the error
      // that stopped the deletion.
      core::RollbackQueryTransaction();
    } catch (const std::exception&) {
    }
    ShowError(std::string("An unexpected error caused deletion of the Bank Account to fail.\r\n") + e.what());
  }
  // Runs after success and failure alike, so the list shows what the table holds now.
  RefreshList();
  coreui::SetFocusIfPossible(dxDBGrid1);
}

// Closing is allowed unless an edit is pending on Detail and the user chooses to stay. A confirmed
// exit has already cancelled the row by the time the form closes.
void TfrmBankAcct::FormCloseQuery(bool& canClose) {
  canClose = true;
  if (PageControl1->ActivePage() == tsDetail && qryBANKACCSLive.Active() && qryBANKACCSLive.IsEditing())
    canClose = AskLeaveUnsaved();
}

// Looks for the form among those already open and brings it forward instead of opening a second
// one. A new form is shown modally, and its owner object frees it when this function ends, also
// when ShowModal throws.
void ShowBankAccounts() {
  for (int i = 0; i < ui::Application().FormCount(); ++i)
    if (auto* open = dynamic_cast<TfrmBankAcct*>(ui::Application().Forms(i))) {
      coreui::RestoreAndBringToFront(open);
      return;
    }
  ui::TOwned<TfrmBankAcct> form(ui::Create<TfrmBankAcct>(&ui::Application()));
  form->ShowModal();
}

}  // namespace ledger
