/*
 * Loads the account assignments from the database into memory, checks them and writes them back.
 * GLAssignTypes links the GLTYPE stored in the database to the edit name that keys Accounts and
 * Labels, and loading, checking and saving all rely on that link. Load reads GLSETUP first,
 * because the mapping found there decides which sales exceptions are fetched. CheckForSave must
 * run before Write: it copies the inventory account to two dependent entries and reports the first
 * problem, whereas Write checks nothing itself and replaces the stored settings in one
 * transaction.
 */
#include "areas/ledger/setup/gl_acct_assign_data.h"

#include <algorithm>
#include <memory>

#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/db/query.h"

namespace ledger {

// Each row gives the stored GLTYPE, the edit name used as key, the title shown in messages and the
// flag written to MFG_ABSORBED_COST. The array size must follow the rows: too many fail to
// compile, while too few leave empty entries at the end that Load and Write would still walk
// through.
const std::array<TGLAssignType, 34> GLAssignTypes = {{
    {"INVTFINASSET", "edtInvFin", "Inventory", false},
    {"INVTSEMIASSET", "edtInvSemi", "Semi-Finished Goods (Asset)", false},
    {"INVTRAWASSET", "edtInvRaw", "Raw Material (Asset)", false},
    {"INVTADJEXP", "edtInvAdj", "Inventory Adjustments (Cost of Sales)", true},
    {"SALESINCOME", "edtSalesSales", "Sales (Income)", false},
    {"COGSEXP", "edtInvCOGS", "Cost of Goods Sold (Cost of Sales)", false},
    {"SALESTAXLIAB", "edtSalesTaxLiab", "Sales Tax Payable (Liability)", false},
    {"SALESSHIPINCOME", "edtSalesFrt", "Shipping Income (Income)", false},
    {"PICKNOTINVCASSET", "edtSalesPick", "Picked Not Invoiced (Asset)", true},
    {"SVCJOBLABOREXP", "edtServiceJobLabor", "Accrued Service Labor (Cost of Sales)", true},
    {"INVTWIPASSET", "edtInvWIP", "Work in Process (Asset)", false},
    {"JOBLABOREXP", "edtJobADL", "Absorbed Labor (Cost of Sales or Expense)", true},
    {"JOBSUBCONEXP", "edtJobSUBCON", "Absorbed Subcontract Cost (Cost of Sales or Expense)", true},
    {"JOBMISCEXP", "edtJobMISC", "Absorbed Misc Cost (Cost of Sales or Expense)", true},
    {"JOBFOHEXP", "edtJobAFO", "Absorbed Mfg Overhead (Cost of Sales or Expense)", true},
    {"JOBVARIANCEEXP", "edtJobWIPVar", "WIP Adjustments (Cost of Sales)", true},
    {"PORNILIAB", "edtPORNI", "Received Not Invoiced (Liability)", true},
    {"POSHIPEXP", "edtPOFrt", "PO Shipping Cost (Cost of Sales)", true},
    {"POTAXEXP", "edtPOTax", "Purchase Tax (Expense or Liability)", true},
    {"POVARIANCEEXP", "edtPOVar", "RNI Adjustments (Cost of Sales)", true},
    {"ARASSET", "edtAcctgAR", "Accounts Receivable (Asset)", false},
    {"ARTAXPORTIONASSET", "edtARTax", "AR - Tax Portion (Asset)", false},
    {"ARDISCTAKENCONINC", "edtAcctgARDisc", "AR Discounts Taken (contra-Income)", false},
    {"CUSTDEPOSITLIAB", "edtCustDep", "Customer Deposits (Liability)", false},
    {"APLIAB", "edtAcctgAP", "Accounts Payable (Liability)", false},
    {"APTAXPORTIONLIAB", "edtAPTax", "AP - Tax Portion (Liability)", false},
    {"CURREARNEQTY", "edtAcctgCE", "Current Earnings (Equity)", false},
    {"RETEARNEQTY", "edtAcctgRE", "Retained Earnings (Equity)", false},
    {"MISCPURCHEXP", "edtMiscPurch", "Misc Purchases (Expense)", true},
    {"ARTRANSFER", "edtARTransfer", "AR Voucher Transfers (Asset)", false},
    {"APTRANSFER", "edtAPTransfer", "AP Voucher Transfers (Liability)", false},
    {"APDISCTAKENCONEXP", "edtAPDisc", "AP Discounts Taken (Cost of Sales)", false},
    {"SALESSHIPEXP", "edtSalesShipExp", "SO Shipping Cost (contra-Income)", false},
    {"SALESMISCEXP", "edtSalesMiscExp", "Misc Sales Cost (Cost of Sales)", true},
}};

const char* const kToggleInactiveBanksQuestion =
    "You have already made changes to the bank account settings here.\r\rTHESE CHANGES WILL BE LOST if you "
    "toggle the active/inactive account setting. \r\rDo you still wish to toggle the active/inactive account "
    "setting?";

// Compares the edit name exactly, including case. The result points into the constant table, so it
// stays valid and must not be freed; an unknown name gives nullptr, which Title turns into an
// empty string.
const TGLAssignType* FindGLAssignType(const std::string& field) {
  for (const TGLAssignType& t : GLAssignTypes)
    if (field == t.field) return &t;
  return nullptr;
}

// Works out which parts of the screen apply; CheckForSave uses the same result, so an account is
// not demanded on a tab that is hidden. Type "M" with AR option "T" gives the AR tab and a reduced
// banking tab without the transfer panel for AR; "M" with another option gives that panel and
// neither tab. Other ledger types keep the defaults of the struct, except that "G" drops the
// transfer tab.
TAcctAssignLayout TAcctAssignLayout::For(const std::string& ledgerType, const std::string& arOption) {
  TAcctAssignLayout l;
  const bool financialTransfer = ledgerType == "M";
  const bool arInProgram = arOption == "T";
  if (financialTransfer) {
    l.bankingTab = arInProgram;
    l.reducedBanks = arInProgram;
    l.creditCards = l.merchants = false;
    l.apTab = false;
    l.arTab = arInProgram;
    l.arTransferPanel = !arInProgram;
  }
  if (ledgerType == "G") l.transferTab = false;
  return l;
}

namespace {

// Strips padding so that later exact comparisons, such as LedgerType == "M" or the lookup by
// GLTYPE, work on the bare code.
std::string TrimmedField(db::TQuery& q, const std::string& field) {
  const std::string text = q.FieldByName(field).AsString();
  return base::Trim(text);
}

std::string TypeLabel(const std::string& description, const std::string& type) {
  return description + " (" + type + ")";
}

// Names in the list must match the parameters in the SQL. Values are bound rather than spliced
// into the text, so a quote in an account or descriptor cannot break the statement.
void Run(const std::string& sql, const std::vector<std::pair<std::string, std::string>>& values) {
  db::TQuery q;
  q.SQL = sql;
  for (const auto& [name, value] : values) q.ParamByName(name).SetAsString(value);
  q.ExecSQL();
}

}  // namespace

// The option is tested before the table, since the table holds titles for these two fields as well
// and would otherwise win.
std::string TAcctAssignData::Title(const std::string& field) const {
  if (Options.invoiceTransferTitles) {
    if (field == "edtARTransfer") return "AR Invoice Transfers (Asset)";
    if (field == "edtAPTransfer") return "PO Invoice Transfers (Liability)";
  }
  const TGLAssignType* type = FindGLAssignType(field);
  return type ? type->title : std::string();
}

// Uses find, so asking about a field adds no entry to Accounts; a field that was not loaded reads
// the same as a blank one.
std::string TAcctAssignData::Trimmed(const std::string& field) const {
  auto it = Accounts.find(field);
  return it == Accounts.end() ? std::string() : base::Trim(it->second);
}

void TAcctAssignData::Load(bool includeInactive) {
  Accounts.clear();
  Labels.clear();
  {
    db::TQuery q;
    q.SQL = "select * from GLSETUP ";
    q.Open();
    // Only the first row is read. If the table is empty, LedgerType, ArOption and Aa30Done keep
    // whatever they held before, as only Accounts and Labels are cleared above.
    if (!q.Eof()) {
      LedgerType = TrimmedField(q, "LEDGERTYPE");
      ArOption = TrimmedField(q, "ML_AR_OPTION");
      MapBy = TrimmedField(q, "MAPSALESCOGSBY");
      Aa30Done = TrimmedField(q, "AA30DONE");
      Account("edtAcctgCE") = q.FieldByName("CEACCT").AsString();
      Account("edtAcctgRE") = q.FieldByName("REACCT").AsString();
    }
    q.Close();
  }
  // Earnings accounts of GLSETUP that the chart no longer holds are dropped.
  for (const char* field : {"edtAcctgCE", "edtAcctgRE"}) {
    // An account missing from the chart is blanked, so CheckForSave will ask for it again unless
    // the GLACCTASSIGN row read further down supplies one.
    const std::string code = Trimmed(field);
    if (code.empty()) continue;
    db::TQuery q;
    q.SQL = "select description, acct_type from glstructure where full_account = :ACCT";
    q.ParamByName("ACCT").SetAsString(code);
    q.Open();
    if (q.Eof())
      Account(field).clear();
    else
      Labels[field] = TypeLabel(q.Fields(0).AsString(), q.Fields(1).AsString());
    q.Close();
  }
  {
    db::TQuery q;
    // The outer join keeps assignments that have no matching chart account. An inner join would
    // lose the rows with a blank account, which are to be shown as "no account selected".
    q.SQL = "select a.GLTYPE, a.FULL_ACCOUNT, b.DESCRIPTION, b.ACCT_TYPE from GLACCTASSIGN a left outer join "
            "GLSTRUCTURE b on b.FULL_ACCOUNT = a.FULL_ACCOUNT";
    q.Open();
    std::map<std::string, std::vector<std::string>> byType;
    for (; !q.Eof(); q.Next()) {
      const std::string type = TrimmedField(q, "GLTYPE");
      // The first row met for a GLTYPE counts and later duplicates are skipped. The vector holds
      // account, description and account type in that order, read below as 0, 1 and 2.
      if (!byType.count(type))
        byType[type] = {TrimmedField(q, "FULL_ACCOUNT"), TrimmedField(q, "DESCRIPTION"), TrimmedField(q, "ACCT_TYPE")};
    }
    q.Close();
    // Walks the fixed table instead of the rows, so unknown GLTYPE values are ignored. Current and
    // retained earnings are in the table too: a stored row overrides the value taken from GLSETUP,
    // and without one the GLSETUP value stays.
    for (const TGLAssignType& t : GLAssignTypes) {
      auto it = byType.find(t.glType);
      if (it == byType.end()) continue;
      Account(t.field) = it->second[0];
      Labels[t.field] = it->second[0].empty() ? "no account selected" : TypeLabel(it->second[1], it->second[2]);
    }
  }
  LoadPurchaseExceptions();
  // Blank or unknown mappings fall back to customer type, so from here on MapBy is either "I" or
  // "C".
  if (MapBy != "I") MapBy = "C";
  LoadSalesExceptions(MapBy);
  LoadBankLists(includeInactive);
}

// The inner joins leave out exceptions whose descriptor or account no longer exists. Write
// replaces the stored set with what is in Purchases, so rows left out here do not survive a save.
void TAcctAssignData::LoadPurchaseExceptions() {
  Purchases.clear();
  db::TQuery q;
  q.SQL = "Select GLX.REFID1, GLX.FULL_ACCOUNT, D.descript as DESC_DESC, GLS.description as GL_DESC "
          "from GLEXCEPTION GLX, DESCRIPT D, GLSTRUCTURE GLS "
          "where TRANSTYPE = 'PurchasingReceipts' "
          "and REFTYPE1 = 'DESCRIPTOR' "
          "and D.ID = GLX.REFID1 "
          "and GLS.FULL_ACCOUNT = GLX.FULL_ACCOUNT ";
  q.Open();
  for (; !q.Eof(); q.Next())
    Purchases.push_back({TrimmedField(q, "REFID1"), TrimmedField(q, "DESC_DESC"), TrimmedField(q, "FULL_ACCOUNT"),
                         TrimmedField(q, "GL_DESC")});
  q.Close();
}

// Builds one row for each category or customer type, including those without an exception, whose
// accounts come back blank and can then be filled in. It replaces Sales, so edits not yet written
// are lost when the mapping is switched.
void TAcctAssignData::LoadSalesExceptions(const std::string& code) {
  Sales.clear();
  const bool byCategory = code == "I";
  const std::string refType = byCategory ? "ITEM CATEGORY" : "CUSTOMER TYPE";
  // The coalesce matters: comparing a null MAKEJOB_TYPE with 'T' yields unknown, which would
  // silently drop those customer types.
  const std::string keys = byCategory ? "select C.CATEGORY as ICAT_CTYPE, C.DESCRIPT as ICAT_CTYPE_DESC from ICATEG C"
                                      : "select C.CUSTTYPE as ICAT_CTYPE, C.DESCRPT as ICAT_CTYPE_DESC from CUSTTYPE C "
                                        "where coalesce(C.MAKEJOB_TYPE,'F') <> 'T'";
  // Builds a scalar subquery for the account, or wraps it in a second one that fetches the
  // account's description. "first 1" keeps each to a single row, since a scalar subquery that
  // returns more is an error. The transaction type is spliced into the SQL, so pass fixed literals
  // only.
  auto sub = [&](const std::string& transType, bool description) {
    const std::string account = "(select first 1 X.FULL_ACCOUNT from GLEXCEPTION X where X.REFID1 = K.ICAT_CTYPE "
                                "and X.TRANSTYPE = '" + transType + "' and X.REFTYPE1 = :REFTYPE)";
    return description ? "(select first 1 S.DESCRIPTION from GLSTRUCTURE S where S.FULL_ACCOUNT = " + account + ")"
                       : account;
  };
  db::TQuery q;
  q.SQL = "select K.ICAT_CTYPE, K.ICAT_CTYPE_DESC, " + sub("SalesInvoices", false) + " as GL_SALES, " +
          sub("SalesInvoices", true) + " as GL_SALES_DESC, " + sub("SalesCostofGoods", false) + " as GL_COGS, " +
          sub("SalesCostofGoods", true) + " as GL_COGS_DESC from (" + keys + ") K order by K.ICAT_CTYPE";
  // The name REFTYPE occurs four times in the finished statement, once for each account and each
  // description column, and this one call is meant to serve them all.
  q.ParamByName("REFTYPE").SetAsString(refType);
  q.Open();
  for (; !q.Eof(); q.Next())
    Sales.push_back({TrimmedField(q, "ICAT_CTYPE"), TrimmedField(q, "ICAT_CTYPE_DESC"), TrimmedField(q, "GL_SALES"),
                     TrimmedField(q, "GL_SALES_DESC"), TrimmedField(q, "GL_COGS"), TrimmedField(q, "GL_COGS_DESC")});
  q.Close();
  // Records the mapping the rows belong to, because Write derives the reference type of the sales
  // exceptions from MapBy.
  MapBy = byCategory ? "I" : "C";
}

// Accounts filtered out as inactive are neither checked nor changed on save, since CheckForSave
// and Write go through the loaded lists alone.
void TAcctAssignData::LoadBankLists(bool includeInactive) {
  db::TQuery q;
  q.SQL = std::string("select BK.bankcode, BK.BACC_ACTIVE, BK.glaccount, BK.glacct_interest, BK.glacct_fees, "
                      "BK.glacct_merchfees from bankaccs BK where BK.bacc_accttype = :BKTYPE ") +
          (includeInactive ? "" : "and BK.BACC_ACTIVE = 'T' ") + "order by BK.bankcode";
  // One prepared statement serves the three lists; it must be closed before the next type is bound
  // and opened.
  for (auto [type, list] : {std::pair{"B", &Banks}, {"C", &CreditCards}, {"M", &Merchants}}) {
    list->clear();
    q.ParamByName("BKTYPE").SetAsString(type);
    q.Open();
    for (; !q.Eof(); q.Next())
      list->push_back({TrimmedField(q, "BANKCODE"), TrimmedField(q, "BACC_ACTIVE"), TrimmedField(q, "GLACCOUNT"),
                       TrimmedField(q, "GLACCT_INTEREST"), TrimmedField(q, "GLACCT_FEES"),
                       TrimmedField(q, "GLACCT_MERCHFEES")});
    q.Close();
  }
}

// Stops at the first problem, in the order general accounts, banking, duplicate descriptors,
// incomplete exceptions, earnings accounts. The third part of a refusal names the page concerned
// and is empty for the general accounts. The callback runs only when incomplete purchase
// exceptions exist, and false from it refuses the save.
TAcctAssignRefusal TAcctAssignData::CheckForSave(const std::function<bool(const std::string&)>& askIncomplete) {
  // Semi-finished goods and raw material follow the inventory account, which is why neither is in
  // the required list below. The copy is made even when the check goes on to refuse.
  Account("edtInvSemi") = Account("edtInvRaw") = Account("edtInvFin");
  const TAcctAssignLayout layout = Layout();

  // The order of insertion is the order in which missing accounts are listed in the message.
  std::vector<const char*> required;
  if (layout.arTab) required.insert(required.end(), {"edtAcctgAR", "edtARTax", "edtAcctgARDisc", "edtCustDep"});
  required.insert(required.end(), {"edtInvCOGS", "edtInvFin", "edtInvAdj", "edtInvWIP", "edtSalesSales",
                                   "edtSalesPick", "edtSalesFrt", "edtSalesTaxLiab", "edtServiceJobLabor",
                                   "edtSalesShipExp", "edtSalesMiscExp", "edtJobADL", "edtJobAFO", "edtJobSUBCON",
                                   "edtJobMISC", "edtJobWIPVar"});
  if (LedgerType == "G") required.insert(required.end(), {"edtAcctgAP", "edtAPTax", "edtAPDisc"});
  required.insert(required.end(),
                  {"edtAcctgCE", "edtAcctgRE", "edtPORNI", "edtPOFrt", "edtPOTax", "edtMiscPurch", "edtPOVar"});
  // With AR option "T" the AR panel is off, so only edtAPTransfer is added; otherwise both
  // transfer accounts are needed.
  if (LedgerType == "M") {
    if (layout.arTransferPanel) required.push_back("edtARTransfer");
    required.push_back("edtAPTransfer");
  }
  std::string titles;
  // Each title is preceded by a line break: with edtInvFin and edtAcctgRE blank, the list reads
  // Inventory on one line and Retained Earnings (Equity) on the next.
  for (const char* field : required)
    if (Trimmed(field).empty()) titles += "\r" + Title(field);
  titles = base::TrimRight(titles);
  if (!titles.empty())
    return {TAcctAssignRefusal::rkWarning,
            "You have not specified a GL account for the following:\r\r" + titles + "\r\rPlease specify a GL account "
            "for every setting.", ""};

  auto count = [](const std::vector<TBankAccounts>& rows, auto missing) {
    return static_cast<int>(std::count_if(rows.begin(), rows.end(), missing));
  };
  if (layout.bankingTab) {
    // In the reduced layout with this option set, a bank with an asset account but no interest
    // account passes; in other cases the same bank is counted as incomplete.
    const bool assetOnly = layout.reducedBanks && Options.reducedBanksAssetOnly;
    const int n = count(Banks, [assetOnly](const TBankAccounts& b) {
      return b.glAccount.empty() || (!assetOnly && (b.interest.empty() || b.fees.empty()));
    });
    if (n > 0)
      return {TAcctAssignRefusal::rkWarning,
              "A GL account has not been specified for\r" + std::to_string(n) + " of your Bank Account(s).\r\rYou "
              "MUST specify an Asset, Interest, and Charges GL account for each Bank Account.", "Bank Accounts"};
    // Merchants and credit cards are checked inside the banking branch, so they are skipped
    // altogether when the banking tab is not shown.
    if (layout.merchants) {
      const int m = count(Merchants, [](const TBankAccounts& b) { return b.glAccount.empty(); });
      if (m > 0)
        return {TAcctAssignRefusal::rkWarning,
                "A GL account has not been specified for\r" + std::to_string(m) + " of your Merchant Account(s).\r\r"
                "You MUST specify an Asset account for each Merchant Account.", "Merchant Accounts"};
    }
    if (layout.creditCards) {
      const int c = count(CreditCards, [](const TBankAccounts& b) { return b.glAccount.empty() || b.fees.empty(); });
      if (c > 0)
        return {TAcctAssignRefusal::rkWarning,
                "A GL account has not been specified for\r" + std::to_string(c) + " of your Credit Card Account(s)."
                "\r\rYou MUST specify a Liability and Fees account for each Credit Card Account.", "Credit Cards"};
    }
  }

  const std::string purchasePage = "Purchasing, Exceptions";
  for (const TPurchaseException& row : Purchases) {
    // Incomplete rows start no duplicate search, as they are handled by the question below.
    if (!Options.oneExceptionPerDescriptor || row.refId.empty() || row.account.empty()) continue;
    // The count includes the row itself, so 1 means unique. It also includes rows without an
    // account: descriptor A once with an account and once without gives 2 and is refused.
    const auto same = std::count_if(Purchases.begin(), Purchases.end(),
                                    [&](const TPurchaseException& p) { return p.refId == row.refId; });
    if (same > 1)
      return {TAcctAssignRefusal::rkError, "There is more than 1 entry for " + row.refId + ".", purchasePage};
  }
  // A row lacking either half counts once. Of three rows, one complete, one without a descriptor
  // and one blank, the question reports 2; after a yes, Write leaves those two out.
  const auto incomplete = std::count_if(Purchases.begin(), Purchases.end(), [](const TPurchaseException& p) {
    return p.refId.empty() || p.account.empty();
  });
  if (incomplete > 0) {
    const std::string n = std::to_string(incomplete);
    if (!askIncomplete("A GL account or Descriptor has not been specified for\r" + n +
                       " of your Descriptor Purchasing exception(s).\r\rTransactions for the " + n +
                       " exceptions(s) with missing information will not be able to post.\r\rOK to save without "
                       "these settings?"))
      return {TAcctAssignRefusal::rkDeclined, "", purchasePage};
  }
  // Both are non-blank by this point, since the required list above already refused a missing one.
  const std::string ce = Trimmed("edtAcctgCE"), re = Trimmed("edtAcctgRE");
  for (const TPurchaseException& row : Purchases)
    if (!row.account.empty() && (row.account == ce || row.account == re))
      return {TAcctAssignRefusal::rkWarning,
              "The Current Earnings or Retained Earnings GL Account has been assigned to one or more of your "
              "Descriptor Purchasing exception(s).\r\rPlease specify some other GL Account for these.",
              purchasePage};
  // A default refusal is the go-ahead to call Write.
  return {};
}

// All statements run between begin and commit, so a failure halfway leaves the deleted rows in
// place once rolled back. New statements belong inside the try block.
void TAcctAssignData::Write() {
  core::BeginQueryTransaction();
  try {
    Run("delete from GLINVSOURCE", {});
    Run("delete from GLINVDETAIL", {});
    // Rows are found by BANKCODE and each list writes only its own columns: merchants leave
    // interest and fees as stored, and credit cards leave interest and merchant fees.
    for (const TBankAccounts& b : Banks)
      Run("update BANKACCS set GLACCOUNT = :THISGL, GLACCT_INTEREST = :INTGL, GLACCT_FEES = :FEESGL, "
          "GLACCT_MERCHFEES = :MERCHFEESGL where BANKCODE = :THISBANK",
          {{"THISGL", b.glAccount}, {"INTGL", b.interest}, {"FEESGL", b.fees}, {"MERCHFEESGL", b.merchFees},
           {"THISBANK", b.bankCode}});
    for (const TBankAccounts& b : Merchants)
      Run("update BANKACCS set GLACCOUNT = :THISGL, GLACCT_MERCHFEES = :MERCHFEESGL where BANKCODE = :THISBANK",
          {{"THISGL", b.glAccount}, {"MERCHFEESGL", b.merchFees}, {"THISBANK", b.bankCode}});
    for (const TBankAccounts& b : CreditCards)
      Run("update BANKACCS set GLACCOUNT = :THISGL, GLACCT_FEES = :FEESGL where BANKCODE = :THISBANK",
          {{"THISGL", b.glAccount}, {"FEESGL", b.fees}, {"THISBANK", b.bankCode}});
    // Deletes by transaction type whatever the reference type, so after a switch from customer
    // type to item category the old customer type exceptions go too. This has to come before the
    // inserts below.
    for (const char* trans : {"SalesInvoices", "SalesCostofGoods", "PurchasingReceipts"})
      Run("delete from GLEXCEPTION where TRANSTYPE = :THISTRANS", {{"THISTRANS", trans}});
    const std::string insert =
        "Insert into GLEXCEPTION (TRANSTYPE,REFTYPE1,REFID1,FULL_ACCOUNT) "
        "values (:THISTRANSTYPE,:THISREFTYPE1,:THISREFID1,:THISGL) ";
    auto exception = [&](const std::string& trans, const std::string& refType, const std::string& id,
                         const std::string& account) {
      Run(insert, {{"THISTRANSTYPE", base::Trim(trans)}, {"THISREFTYPE1", base::Trim(refType)},
                   {"THISREFID1", base::Trim(id)}, {"THISGL", base::Trim(account)}});
    };
    // These strings must stay the same as those in LoadSalesExceptions, or saved exceptions would
    // not be found on the next load.
    const std::string refType = MapBy == "I" ? "ITEM CATEGORY" : "CUSTOMER TYPE";
    for (const TSalesException& s : Sales) {
      // Sales and COGS are stored as separate rows: a category with only a sales account produces
      // one insert, one with both produces two, and one with neither leaves nothing behind.
      if (!s.sales.empty()) exception("SalesInvoices", refType, s.key, s.sales);
      if (!s.cogs.empty()) exception("SalesCostofGoods", refType, s.key, s.cogs);
    }
    for (const TPurchaseException& p : Purchases)
      if (!p.refId.empty() && !p.account.empty()) exception("PurchasingReceipts", "DESCRIPTOR", p.refId, p.account);
    // There is no where clause because GLSETUP is treated as a single row, just as Load reads only
    // its first. The earnings accounts are stored here and again in GLACCTASSIGN below; both must
    // get the same value because Load reads both.
    Run("update GLSETUP set MAPSALESCOGSBY = :MAPBY, AA30DONE = :DONE30, CEACCT = :CE, REACCT = :RE, "
        "GLMETHODCHGD = :GLMC",
        {{"MAPBY", MapBy}, {"DONE30", "T"}, {"CE", Account("edtAcctgCE")}, {"RE", Account("edtAcctgRE")},
         {"GLMC", "F"}});
    // The table is emptied and rebuilt from GLAssignTypes, so a GLTYPE that is not listed there
    // disappears. Every listed type gets a row, even with a blank account.
    Run("delete from GLACCTASSIGN", {});
    for (const TGLAssignType& t : GLAssignTypes)
      Run("insert into GLACCTASSIGN (GLTYPE, MFG_ABSORBED_COST, FULL_ACCOUNT) values (:GLT, :ABSORBED, :ACCT) ",
          {{"GLT", t.glType}, {"ABSORBED", t.absorbed ? "T" : "F"}, {"ACCT", Account(t.field)}});
    core::CommitQueryTransaction();
  } catch (...) {
    // Undoes the partial work, then rethrows so that the caller learns the save failed instead of
    // taking it as done.
    core::RollbackQueryTransaction();
    throw;
  }
}

}  // namespace ledger
