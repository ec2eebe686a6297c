/*
 * Provides the pop-up lookups for bank accounts and GL accounts. Criteria objects hold the filters
 * and add them to the query; the forms let the user change them through check boxes or radio
 * buttons. CopyFlagsTo writes the controls into a criteria object and CopyCriteriaToControls
 * writes one back, with a flag set meanwhile so that the click handlers do not search. A click by
 * the user reruns the listed search. The by-GL classes derive from the bank account ones and add a
 * filter on one GL account.
 */
#include "core/ui/lookups/account_lookups.h"

#include "core/data/sql/sql_utils.h"
#include "core/ui/lookups/lookup_filter_controls.h"
#include "core/ui/lookups/supplier_lookups.h"
#include "platform/base/strings.h"

namespace coreui {

using core::SqlStr;

// ---- TBankAcctCrit

static const TKeyedLookupTable bankAccountTable{
    "BANKACCS",
    "B",
    "B.BANKCODE",
    "B.DESCRIPT",
    {"B.BANKCODE", "B.DESCRIPT",
     "cast( case bacc_accttype when 'B' then 'Bank Account' else case bacc_accttype when 'C' then 'Credit Card' "
     "else case bacc_accttype when 'M' then 'Merchant Account' else '' end end end as varchar(20)) ACCTTYPE",
     "B.BACC_SUPPNAME", "B.GLACCOUNT", "B.BACC_ACTIVE"}};

TBankAcctCrit::TBankAcctCrit() : TLookupCriteriaOf(bankAccountTable) {}

// The base part is copied to whatever criteria comes in; the flags follow only if the destination
// is a bank account criteria too, and not this same object.
void TBankAcctCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TBankAcctCrit*>(&dest); d && d != this) {
    d->ShowBank = ShowBank;
    d->ShowCreditCard = ShowCreditCard;
    d->ShowMerchant = ShowMerchant;
    d->ShowActive = ShowActive;
    d->ShowInactive = ShowInactive;
  }
}

// Puts the filters back as well as the texts: all three kinds and active accounts on, inactive
// ones off, the same state in which the form creates its boxes.
void TBankAcctCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  ShowBank = ShowCreditCard = ShowMerchant = ShowActive = true;
  ShowInactive = false;
}

// Criteria of another class give a null cast and so count as different.
bool TBankAcctCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TBankAcctCrit*>(&other);
  return o && o->ShowBank == ShowBank && o->ShowCreditCard == ShowCreditCard && o->ShowMerchant == ShowMerchant &&
         o->ShowActive == ShowActive && o->ShowInactive == ShowInactive;
}

void TBankAcctCrit::DefineColumns() {
  AddColumn("BANKCODE", "Bank Account ID");
  AddColumn("DESCRIPT", "Description");
  AddColumn("ACCTTYPE", "Type      ");
  AddColumn("BACC_SUPPNAME", "Supplier");
  AddColumn("GLACCOUNT", "GL Account");
}

// Kinds are filtered by exclusion, one condition for each kind switched off. With bank and
// merchant accounts on and credit cards off, only the <> 'C' condition is added; with all three
// on, none is.
void TBankAcctCrit::AddContainsFilters() {
  auto& b = Builder();
  // Active and inactive together need no condition. ShowActive alone selects 'T', and ShowInactive
  // alone selects 'F'.
  if (!(ShowActive && ShowInactive)) b.AddWhere(ShowActive ? "B.BACC_ACTIVE = 'T'" : "B.BACC_ACTIVE = 'F'");
  if (!ShowBank) b.AddWhere("(B.BACC_ACCTTYPE <> 'B')");
  if (!ShowCreditCard) b.AddWhere("(B.BACC_ACCTTYPE <> 'C')");
  if (!ShowMerchant) b.AddWhere("(B.BACC_ACCTTYPE <> 'M')");
}

void TBankAcctByGLCrit::AssignTo(TLookupCriteria& dest) const {
  TBankAcctCrit::AssignTo(dest);
  if (auto* d = dynamic_cast<TBankAcctByGLCrit*>(&dest); d && d != this) d->GLAccount = GLAccount;
}

// Tests for its own class first, because the inherited comparison would accept a plain
// TBankAcctCrit, which has no GLAccount to compare.
bool TBankAcctByGLCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TBankAcctByGLCrit*>(&other);
  return o && TBankAcctCrit::SameFilters(other) && o->GLAccount == GLAccount;
}

void TBankAcctByGLCrit::AddContainsFilters() {
  TBankAcctCrit::AddContainsFilters();
  // An empty account means no restriction, not accounts without a GL account.
  if (!GLAccount.empty()) Builder().AddWhere("B.GLACCOUNT =  " + SqlStr(GLAccount));
}

// ---- TFrmPopDrpBankAcctLook

TFrmPopDrpBankAcctLook::TFrmPopDrpBankAcctLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("Bank Account Lookup");
  pnlFilt = NewBottomFilterPanel(this, "pnlFilt", 24);
  // Fills the box members as it creates them, so the handlers can only be attached afterwards. The
  // starting ticks must agree with TBankAcctCrit::ClearSearchTexts.
  AddFilterBoxes(this, pnlFilt,
                 {
                     {cbBankAcct, "cbBankAcct", "Bank Accounts", "", true, 100},
                     {cbCrCard, "cbCrCard", "Credit Cards", "", true, 90},
                     {cbMerchant, "cbMerchant", "Merchant Accounts", "", true, 120},
                     {chkActive, "chkActive", "Active", "Show / Hide Active Bank Accounts", true, 60},
                     {chkInActive, "chkInActive", "Inactive", "Show / Hide InActive Bank Accounts", false, 70},
                 });
  for (ui::TCheckBox* kind : {cbBankAcct, cbCrCard, cbMerchant}) kind->OnClick = [this](ui::TComponent*) { cbKindChange(); };
  chkActive->OnClick = [this](ui::TComponent*) { chkActiveClick(); };
  chkInActive->OnClick = [this](ui::TComponent*) { chkInActiveClick(); };
}

void TFrmPopDrpBankAcctLook::CopyFlagsTo(TLookupCriteria& criteria) const {
  // A cast to a reference throws std::bad_cast for another class, so a subclass that overrides
  // CreateCriteria must still return something derived from TBankAcctCrit.
  auto& c = dynamic_cast<TBankAcctCrit&>(criteria);
  c.ShowBank = cbBankAcct->Checked();
  c.ShowCreditCard = cbCrCard->Checked();
  c.ShowMerchant = cbMerchant->Checked();
  c.ShowActive = chkActive->Checked();
  c.ShowInactive = chkInActive->Checked();
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpBankAcctLook::CreateCriteria() { return NewCriteria<TBankAcctCrit>(); }

void TFrmPopDrpBankAcctLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  const auto& c = dynamic_cast<TBankAcctCrit&>(Criteria());
  // While this is set, RerunForFilter does nothing, so a click raised by setting a box cannot
  // start a search with only some of the boxes updated.
  settingBoxes_ = true;
  cbBankAcct->SetChecked(c.ShowBank);
  cbCrCard->SetChecked(c.ShowCreditCard);
  cbMerchant->SetChecked(c.ShowMerchant);
  chkActive->SetChecked(c.ShowActive);
  chkInActive->SetChecked(c.ShowInactive);
  settingBoxes_ = false;
}

void TFrmPopDrpBankAcctLook::RerunForFilter() {
  if (!settingBoxes_) RerunListedSearch(*this);
}

void TFrmPopDrpBankAcctLook::cbKindChange() { RerunForFilter(); }
void TFrmPopDrpBankAcctLook::chkActiveClick() { PairBoxClick(*this, settingBoxes_, *chkActive, *chkInActive); }
void TFrmPopDrpBankAcctLook::chkInActiveClick() { PairBoxClick(*this, settingBoxes_, *chkInActive, *chkActive); }

// Blank text stands for all kinds, so "  " gives "BCM" and " C " gives "C". The letters are looked
// up in upper case only.
static std::string KindLetters(const std::string& letters) {
  const std::string trimmed = base::Trim(letters);
  return trimmed.empty() ? "BCM" : trimmed;
}

// Presets the ticks: "BC" ticks bank accounts and credit cards and clears merchant accounts. The
// criteria are then filled from the controls and copied back, which leaves both sides equal.
void TFrmPopDrpBankAcctLook::SetAccountTypes(const std::string& letters) {
  accountTypes_ = KindLetters(letters);
  cbBankAcct->SetChecked(accountTypes_.find('B') != std::string::npos);
  cbCrCard->SetChecked(accountTypes_.find('C') != std::string::npos);
  cbMerchant->SetChecked(accountTypes_.find('M') != std::string::npos);
  CopyControlsToCriteria();
  CopyCriteriaToControls();
}

// Decides which kind boxes the user may change. Ticks and criteria stay as they are, so a caller
// that also wants a preset uses SetAccountTypes.
void TFrmPopDrpBankAcctLook::SetAllowedAccountTypes(const std::string& letters) {
  allowedAccountTypes_ = KindLetters(letters);
  cbBankAcct->SetEnabled(allowedAccountTypes_.find('B') != std::string::npos);
  cbCrCard->SetEnabled(allowedAccountTypes_.find('C') != std::string::npos);
  cbMerchant->SetEnabled(allowedAccountTypes_.find('M') != std::string::npos);
}

void TFrmPopDrpBankAcctLook::SetActiveOnly(bool value) {
  activeOnly_ = value;
  SetActiveOnlyBoxes(*chkActive, *chkInActive, value);
}

std::string TFrmPopDrpBankAcctLook::GetBankCode() {
  std::string key;
  GetKeyValue(key);
  return key;
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpBankAcctLookByGL::CreateCriteria() {
  return NewCriteria<TBankAcctByGLCrit>();
}

// No control shows the GL account, so it is copied from the form's own field each time; otherwise
// criteria filled from the controls would lose the restriction.
void TFrmPopDrpBankAcctLookByGL::CopyFlagsTo(TLookupCriteria& criteria) const {
  TFrmPopDrpBankAcctLook::CopyFlagsTo(criteria);
  dynamic_cast<TBankAcctByGLCrit&>(criteria).GLAccount = glAccount_;
}

// An account of blanks becomes empty, which lifts the restriction and leaves the caption as it is.
void TFrmPopDrpBankAcctLookByGL::SetGLAccount(const std::string& account) {
  glAccount_ = base::Trim(account);
  if (!glAccount_.empty()) SetCaption("Select the Bank Account for GL Account " + glAccount_);
  dynamic_cast<TBankAcctByGLCrit&>(Criteria()).GLAccount = glAccount_;
  CopyCriteriaToControls();
}

// ---- TGLCodeCrit

namespace {
// Ties the one-letter account type to the name stored in ACCT_TYPE and to the criteria's flag. The
// member pointer lets copying, comparing and filtering loop over one table, so a further type
// needs a row here, plus its radio button and its case in SetAccountType.
struct TGLType {
  char letter;
  const char* typeName;
  bool TGLCodeCrit::*flag;
};
constexpr TGLType glTypes[] = {
    {'A', "Assets", &TGLCodeCrit::Assets},         {'L', "Liabilities", &TGLCodeCrit::Liabilities},
    {'O', "Equity", &TGLCodeCrit::Equity},         {'I', "Income", &TGLCodeCrit::Income},
    {'C', "Cost of Sales", &TGLCodeCrit::CostOfSales}, {'E', "Expenses", &TGLCodeCrit::Expenses},
};
}  // namespace

static const TKeyedLookupTable glAccountTable{
    "GLSTRUCTURE",
    "G",
    "G.FULL_ACCOUNT",
    "G.DESCRIPTION",
    {"G.FULL_ACCOUNT", "G.DESCRIPTION", "G.ACCT_TYPE", "G.ACCT_CLASS", "G.ACCT_GROUP"}};

TGLCodeCrit::TGLCodeCrit() : TLookupCriteriaOf(glAccountTable) {}

void TGLCodeCrit::AssignTo(TLookupCriteria& dest) const {
  TLookupCriteria::AssignTo(dest);
  if (auto* d = dynamic_cast<TGLCodeCrit*>(&dest); d && d != this) {
    d->AllTypes = AllTypes;
    for (const TGLType& t : glTypes) d->*t.flag = this->*t.flag;
    d->ExcludeEarnings = ExcludeEarnings;
    d->AccountType = AccountType;
  }
}

// An empty AccountType selects all types, and "L" sets Liabilities alone. Text of another length,
// or a letter not in the table, sets no flag at all, and then no type condition is added.
void TGLCodeCrit::SetTypeFlagsFromAccountType() {
  AllTypes = AccountType.empty();
  for (const TGLType& t : glTypes) this->*t.flag = AccountType.size() == 1 && AccountType[0] == t.letter;
}

// Goes back to the preset account type rather than to all types, so a lookup opened for "E" still
// lists expenses after a clear.
void TGLCodeCrit::ClearSearchTexts() {
  TLookupCriteria::ClearSearchTexts();
  SetTypeFlagsFromAccountType();
}

bool TGLCodeCrit::SameFilters(const TLookupCriteria& other) const {
  auto* o = dynamic_cast<const TGLCodeCrit*>(&other);
  if (!o || o->AllTypes != AllTypes || o->ExcludeEarnings != ExcludeEarnings || o->AccountType != AccountType)
    return false;
  // The type flags are compared one by one, since two criteria can agree on everything above and
  // still have different buttons chosen.
  for (const TGLType& t : glTypes)
    if (o->*t.flag != this->*t.flag) return false;
  return true;
}

void TGLCodeCrit::DefineColumns() {
  AddColumn("FULL_ACCOUNT", "GL Account");
  AddColumn("DESCRIPTION", "Description");
  AddColumn("ACCT_TYPE", "Type");
  AddColumn("ACCT_CLASS", "Class");
  AddColumn("ACCT_GROUP", "Group");
}

// Leaves out each account that GLACCTASSIGN assigns to one of the two listed types. The subquery
// refers to the outer row through the alias G, which must stay the one given in glAccountTable.
void TGLCodeCrit::AddKeyFilters() {
  if (!ExcludeEarnings) return;
  Builder().AddWhere(
      "NOT EXISTS (SELECT AA.GLTYPE FROM GLACCTASSIGN AA WHERE AA.FULL_ACCOUNT = G.FULL_ACCOUNT AND AA.GLTYPE IS NOT "
      "NULL AND AA.GLTYPE IN ('CURREARNEQTY', 'RETEARNEQTY'))");
}

// Written for one flag at a time, which is what the radio buttons and SetTypeFlagsFromAccountType
// produce. The comparison uses the full name, so Assets gives G.ACCT_TYPE = 'Assets', not the
// letter.
void TGLCodeCrit::AddContainsFilters() {
  if (!AllTypes)
    for (const TGLType& t : glTypes)
      if (this->*t.flag) Builder().AddWhere("G.ACCT_TYPE = " + SqlStr(t.typeName));
}

// ---- TFrmPopDrpGLCodeLook

TFrmPopDrpGLCodeLook::TFrmPopDrpGLCodeLook(ui::TComponent* owner) : TFrmPopDrpSQLLookup(owner) {
  SetCaption("GL Account Lookup");
  pnlFilt = NewBottomFilterPanel(this, "pnlFilt", 24);
  struct TButtonDef {
    // A reference to the form's member, so the loop below stores each new button in the form
    // itself.
    ui::TRadioButton*& button;
    const char *name, *caption;
    int width;
  } buttons[] = {
      {rbAll, "rbAll", "ALL", 45},          {rbAsset, "rbAsset", "Asset", 55},
      {rbLiability, "rbLiability", "Liability", 65}, {rbEquity, "rbEquity", "Equity", 60},
      {rbIncome, "rbIncome", "Income", 60},    {rbCOGS, "rbCOGS", "Cost of Sales", 95},
      {rbExpense, "rbExpense", "Expense", 65},
  };
  int left = 7;
  for (TButtonDef& def : buttons) {
    def.button = new ui::TRadioButton(this);
    def.button->SetName(def.name);
    def.button->SetParent(pnlFilt);
    def.button->SetCaption(def.caption);
    def.button->SetBounds(left, 4, def.width, 17);
    def.button->OnClick = [this](ui::TComponent*) { rbTypeClick(); };
    // Each button starts 4 pixels after the last one ends: 7, then 7 + 45 + 4 = 56, then 56 + 55 +
    // 4 = 115.
    left += def.width + 4;
  }
  rbAll->SetChecked(true);
}

void TFrmPopDrpGLCodeLook::CopyFlagsTo(TLookupCriteria& criteria) const {
  auto& c = dynamic_cast<TGLCodeCrit&>(criteria);
  c.AllTypes = rbAll->Checked();
  c.Assets = rbAsset->Checked();
  c.Liabilities = rbLiability->Checked();
  c.Equity = rbEquity->Checked();
  c.Income = rbIncome->Checked();
  c.CostOfSales = rbCOGS->Checked();
  c.Expenses = rbExpense->Checked();
  // These two have no control. The form's fields hold them, and CopyCriteriaToControls reads them
  // back.
  c.ExcludeEarnings = ExcludeEarnings;
  c.AccountType = AccountType;
}

std::unique_ptr<TLookupCriteria> TFrmPopDrpGLCodeLook::CreateCriteria() { return NewCriteria<TGLCodeCrit>(); }

void TFrmPopDrpGLCodeLook::CopyCriteriaToControls() {
  TFrmPopDrpSQLLookup::CopyCriteriaToControls();
  const auto& c = dynamic_cast<TGLCodeCrit&>(Criteria());
  // Keeps rbTypeClick from searching while the buttons change one after the other and do not yet
  // match the criteria.
  settingButtons_ = true;
  const std::pair<ui::TRadioButton*, bool> states[] = {
      {rbAll, c.AllTypes},   {rbAsset, c.Assets},       {rbLiability, c.Liabilities}, {rbEquity, c.Equity},
      {rbIncome, c.Income},  {rbCOGS, c.CostOfSales},   {rbExpense, c.Expenses}};
  for (const auto& [button, on] : states) button->SetChecked(on);
  settingButtons_ = false;
  ExcludeEarnings = c.ExcludeEarnings;
  AccountType = c.AccountType;
}

void TFrmPopDrpGLCodeLook::rbTypeClick() {
  if (!settingButtons_) RerunListedSearch(*this);
}

// Chooses the button for a one-letter type: " L " is trimmed and selects Liability. Empty text,
// longer text and unknown letters fall back to ALL. The field is set before the criteria are
// filled, because CopyFlagsTo reads it.
void TFrmPopDrpGLCodeLook::SetAccountType(const std::string& letter) {
  AccountType = base::Trim(letter);
  ui::TRadioButton* button = rbAll;
  if (AccountType.size() == 1) {
    switch (AccountType[0]) {
      case 'A': button = rbAsset; break;
      case 'L': button = rbLiability; break;
      case 'O': button = rbEquity; break;
      case 'I': button = rbIncome; break;
      case 'C': button = rbCOGS; break;
      case 'E': button = rbExpense; break;
      default: break;
    }
  }
  settingButtons_ = true;
  button->SetChecked(true);
  settingButtons_ = false;
  CopyControlsToCriteria();
  CopyCriteriaToControls();
}

// Searches at once, while SetAccountType only brings buttons and criteria into line.
void TFrmPopDrpGLCodeLook::SetExcludeEarningsAccounts(bool value) {
  ExcludeEarnings = value;
  RunSearch();
}

std::string TFrmPopDrpGLCodeLook::GetGLAccount() {
  std::string key;
  GetKeyValue(key);
  return key;
}

// Gives the content of ACCT_TYPE, which the filter compares with full names such as "Assets", not
// the letter that SetAccountType takes.
std::string TFrmPopDrpGLCodeLook::GetAccountType() { return LookupFieldText(*this, "ACCT_TYPE"); }
std::string TFrmPopDrpGLCodeLook::GetDescription() { return LookupFieldText(*this, "DESCRIPTION"); }

}  // namespace coreui
