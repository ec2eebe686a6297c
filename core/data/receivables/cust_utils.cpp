/*
 * Answers questions about customers, their terms, deposits, addresses, bank accounts and credit
 * from the database, and makes the customer-wide changes: renaming, deleting details and setting
 * defaults. Most methods pass a key, an SQL text and parameters to a few local helpers, which run
 * the query on behalf of the single TCustUtils instance and turn a missing row into an empty text,
 * a zero or false. Statements whose text varies go through the Routine functions instead. The
 * credit check combines the customer's flags with a stored procedure's total and reports a refusal
 * through a callback that has to be registered beforehand.
 */
#include "core/data/receivables/cust_utils.h"

#include <utility>
#include <vector>

#include "core/data/modules/db_utils.h"
#include "core/data/modules/keyed_query.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/progress_callback.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"
#include "platform/ui/model/dialogs.h"

namespace core {

namespace {

using TParamList = TSqlParams;

// The key identifies the query under the shared instance, so two different SQL texts should not
// use the same key. The result is a reference to a query this function does not hand over; callers
// that open it themselves close it again.
db::TQuery& Keyed(const std::string& key, const std::string& sql, const TParamList& params) {
  return BoundQuery(TCustUtils::Instance(), key, sql, params);
}

base::Variant First(const std::string& key, const std::string& sql, const TParamList& params = {}) {
  return QueryFirstValue(Keyed(key, sql, params));
}

// No row, a NULL and an empty value all come back as an empty string, so a caller cannot tell an
// unknown customer from a blank column.
std::string FirstText(const std::string& key, const std::string& sql, const TParamList& params = {}) {
  const base::Variant v = First(key, sql, params);
  return v.IsNullOrEmpty() ? std::string() : base::Trim(v.AsString());
}

// whenNone covers a NULL or empty column as well as a missing row. The ID lookups pass -1 so that
// "none" differs from a stored number.
double FirstFloat(const std::string& key, const std::string& sql, const TParamList& params = {}, double whenNone = 0) {
  const base::Variant v = First(key, sql, params);
  return v.IsNullOrEmpty() ? whenNone : v.AsFloat();
}

// Tests the value of the first column, not the presence of a row: a row whose first column is NULL
// counts as not found. The select should therefore name a column that is filled in, such as a key.
bool Found(const std::string& key, const std::string& sql, const TParamList& params) {
  return !First(key, sql, params).IsNull();
}

void Exec(const std::string& key, const std::string& sql, const TParamList& params) {
  Keyed(key, sql, params).ExecSQL();
}

// The open amount of a deposit, each part rounded to cents first so that a deposit used up exactly is closed.
const std::string kOpenDepositAmount =
    "((select D_RESULT from ROUND_NUM(DEPOSITAMOUNT, 2)) - (select D_RESULT from ROUND_NUM(APPLIEDAMOUNT, 2)) - "
    "(select D_RESULT from ROUND_NUM(RETURNAMOUNT, 2)))";

// One column of a receivables-total procedure, with the customer as a literal.
double ProcedureTotal(const std::string& procedure, const std::string& column, const std::string& customer) {
  // SqlStr quotes the customer alone. Procedure and column go into the text as they are, so they
  // have to be fixed names, as in the four callers below.
  return RoutineFirstFloat("select " + column + " from " + procedure + "(" + SqlStr(customer) + ")");
}

TCustUtils::TCreditStatusProc& CreditStatusProc() {
  // A static inside the function is built on first use, so the callback can be registered from
  // another unit's start-up code whatever the initialisation order. It is empty until
  // SetCreditStatusProc is called.
  static TCustUtils::TCreditStatusProc proc;
  return proc;
}

}  // namespace

TCustUtils& TCustUtils::Instance() {
  static TCustUtils instance;
  return instance;
}

// ---- Customer facts

std::string TCustUtils::GetCustCurrency(const std::string& customer) {
  return FirstText("GetCustCurrency", "select FCURRENCY from CUST where CUSTNAME = :CUSTNAME",
                   {{"CUSTNAME", customer}});
}

std::string TCustUtils::GetBillingCust(const std::string& customer) {
  return FirstText("GetBillingCust", "select BILLINGCUST from CUST where CUSTNAME = :CUSTNAME",
                   {{"CUSTNAME", customer}});
}

std::string TCustUtils::GetEmail(const std::string& customer) {
  return FirstText("GetEmail", "select EMAIL from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

void TCustUtils::GetBillingAddrInfo(const std::string& customer, TCustBillingAddrInfo& info) {
  // The fields are read by position, and CUSTADD4 stands last in the select, after state and post
  // code. A change to the column list has to be matched in the indexes below.
  db::TQuery& q = Keyed("GetBillingAddrInfo",
                        "select CUSTADD1, CUSTADD2, CUSTADD3, CUSTSTATE, CUSTACODE, CUSTADD4 from CUST "
                        "where CUSTNAME = :CUSTNAME",
                        {{"CUSTNAME", customer}});
  q.Open();
  // For an unknown customer info keeps whatever it held, so the caller has to clear a record that
  // it reuses.
  if (!q.Eof()) {
    info.Addr1 = base::Trim(q.Fields(0).AsString());
    info.Addr2 = base::Trim(q.Fields(1).AsString());
    info.Addr3 = base::Trim(q.Fields(2).AsString());
    info.State = base::Trim(q.Fields(3).AsString());
    info.PostCode = base::Trim(q.Fields(4).AsString());
    info.Addr4 = base::Trim(q.Fields(5).AsString());
  }
  q.Close();
}

void TCustUtils::GetCustTermsInfo(const std::string& customer, TCustTermsInfo& info) {
  db::TQuery& q = Keyed("GetCustTermsInfo", "select TERMSDESC, DAYS, EOM from CUST where CUSTNAME = :CUSTNAME",
                        {{"CUSTNAME", customer}});
  q.Open();
  if (!q.Eof()) {
    info.TermsDesc = q.Fields(0).AsString();
    // A NULL day count becomes 0 and a fraction is cut off. As with the address, an unknown
    // customer leaves info untouched.
    info.Days = q.Fields(1).IsNull() ? 0 : static_cast<int>(q.Fields(1).AsFloat());
    info.EOM = q.Fields(2).AsString();
  }
  q.Close();
}

std::string TCustUtils::GetType(const std::string& customer) {
  return FirstText("GetType", "select TYPES from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

std::string TCustUtils::GetCustID(const std::string& customer) {
  return FirstText("GetCustID", "select CUSTID from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

namespace {

// 0 "Active", 1 "Non-Active", 2 another status, 3 no row.
int StatusOfFirstRow(db::TQuery& q) {
  q.Open();
  int status = 3;
  if (!q.Eof()) {
    const std::string value = q.Fields(0).AsString();
    // The comparison is exact, so a status in other capitals or with extra spaces counts as 2.
    status = value == "Active" ? 0 : value == "Non-Active" ? 1 : 2;
  }
  q.Close();
  return status;
}

}  // namespace

int TCustUtils::GetCustStatus(const std::string& customer) {
  return StatusOfFirstRow(
      Keyed("GetCustStatus", "select CUSTSTATUS from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}}));
}

int TCustUtils::GetCustStatusUpper(const std::string& customer) {
  // CUSTNAME_UPPER is compared with the name in capitals and without leading spaces, so " acme"
  // finds "Acme". Names that differ merely in case share one such value, hence the limit to one
  // row.
  return StatusOfFirstRow(Keyed("GetCustStatusUpper",
                                "select first 1 CUSTSTATUS from CUST where CUSTNAME_UPPER = :NAME",
                                {{"NAME", base::UpperCase(base::TrimLeft(customer))}}));
}

bool TCustUtils::Exists(const std::string& customer) {
  return Found("Exists", "select CUSTNAME from CUST where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

bool TCustUtils::UpperExists(const std::string& customer) {
  return Found("UpperExists", "select first 1 CUSTNAME from CUST where CUSTNAME_UPPER = :NAME",
               {{"NAME", base::UpperCase(base::TrimLeft(customer))}});
}

bool TCustUtils::IsBillingCust(const std::string& customer) {
  // True when some customer is billed through this one, which includes a customer that names
  // itself as its billing customer.
  return Found("IsBillingCust", "select first 1 CUSTNAME from CUST where BILLINGCUST = :CUSTNAME",
               {{"CUSTNAME", customer}});
}

// ---- Existence tests

bool TCustUtils::JobsExist(const std::string& customer) {
  return Found("JobsExist", "select first 1 JOBNO from JOBS where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

bool TCustUtils::JobsExistSoldToShipTo(const std::string& customer) {
  // JobsExist looks at CUSTNAME alone, so a job that has the customer just as sold-to or ship-to
  // is found here and not there. The parameter appears twice in the text but is given once.
  return Found("JobsExistSoldToShipTo",
               "select first 1 JOBNO from JOBS where SCUSTNAME = :CUSTNAME or CUSTDELNAME = :CUSTNAME",
               {{"CUSTNAME", customer}});
}

bool TCustUtils::HasInvoices(const std::string& customer) {
  return Found("HasInvoices", "select first 1 REFNO from INVOICE where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

bool TCustUtils::HasDeposits(const std::string& customer) {
  return Found("HasDeposits", "select first 1 UNIID from CUSTDEPOSIT where CUSTNAME = :CUSTNAME",
               {{"CUSTNAME", customer}});
}

bool TCustUtils::HasAssets(const std::string& customer) {
  return Found("HasAssets", "select first 1 ASSETID from ASSET where CUSTOMER = :CUSTNAME", {{"CUSTNAME", customer}});
}

bool TCustUtils::ContactExists(const std::string& customer, const std::string& contact) {
  return Found("ContactExists",
               "select first 1 UNIQNO from CCONTACTS where CUSTNAME = :CUSTNAME and CONTNAME = :CONTNAME",
               {{"CUSTNAME", customer}, {"CONTNAME", contact}});
}

bool TCustUtils::DeliveryAddrExists(const std::string& customer, const std::string& delName) {
  return Found("DeliveryAddrExists",
               "select first 1 DELNAME from CUSTDEL where CUSTNAME = :CUSTNAME and DELNAME = :DELNAME",
               {{"CUSTNAME", customer}, {"DELNAME", delName}});
}

bool TCustUtils::SOHasOpenDeposits(const std::string& orderNo) {
  // Reversed deposits do not count. A deposit of 100 with 70 applied and 20 returned has 10 left
  // and is open; with 30 returned nothing is left and it is closed.
  return Found("SOHasOpenDeposits",
               "select first 1 UNIID from CUSTDEPOSIT where JOBNO = :JOBNO and CUDP_REVERSED = 'F' and " +
                   kOpenDepositAmount + " > 0",
               {{"JOBNO", orderNo}});
}

bool TCustUtils::CustHasOpenUnassignedDeposits(const std::string& customer) {
  // A deposit without an order may hold either NULL or an empty JOBNO, and an equality test
  // against '' would miss the NULLs.
  return Found("CustHasOpenUnassignedDeposits",
               "select first 1 UNIID from CUSTDEPOSIT where CUSTNAME = :CUSTNAME and CUDP_REVERSED = 'F' and "
               "(JOBNO is null or JOBNO = '') and " +
                   kOpenDepositAmount + " > 0",
               {{"CUSTNAME", customer}});
}

// ---- Discounts

double TCustUtils::GetDiscount(const std::string& customer) {
  return GetDiscountFromCustOrType(customer, GetType(customer));
}

double TCustUtils::GetDiscountFromCustOrType(const std::string& customer, const std::string& custType) {
  // A CUSTDISC row without a discount leaves it to the type, as order pricing has always read it.
  base::Variant disc = First("GetDiscountFromCustOrType1", "select DISC from CUSTDISC where CUSTNAME = :CUSTNAME",
                             {{"CUSTNAME", customer}});
  // The type is asked when the customer has no CUSTDISC row or the row's DISC is empty. With 5 on
  // the customer and 10 on the type the result is 5; without the customer's 5 it is 10; with
  // neither it is 0.
  if (disc.IsNullOrEmpty())
    disc = First("GetDiscountFromCustOrType2", "select DISC from CUSTTYPEDISC where CUSTTYPE = :CUSTTYPE",
                 {{"CUSTTYPE", custType}});
  return disc.IsNullOrEmpty() ? 0 : disc.AsFloat();
}

// ---- Payment terms and defaults

bool TCustUtils::CustTermsAreCreditCard(const std::string& terms) {
  // Unknown terms and a NULL flag read as an empty text, so both count as not being card terms.
  return FirstText("CustTermsAreCreditCard", "select CTERMS_CCARD from CUSTTERMS where DESCRIPT = :DESCRIPT",
                   {{"DESCRIPT", terms}}) == "T";
}

std::string TCustUtils::GetBankAcctFromCustTerms(const std::string& terms) {
  return FirstText("GetBankAcctFromCustTerms", "select CTERMS_BANKCODE from CUSTTERMS where DESCRIPT = :DESCRIPT",
                   {{"DESCRIPT", terms}});
}

std::string TCustUtils::GetPayTypeFromCustTerms(const std::string& terms) {
  return FirstText("GetPayTypeFromCustTerms", "select CTERMS_PTYPE from CUSTTERMS where DESCRIPT = :DESCRIPT",
                   {{"DESCRIPT", terms}});
}

std::string TCustUtils::GetTermsEOMByTerm(const std::string& terms) {
  return FirstText("GetTermsEOMByTerm", "select EOM from CUSTTERMS where DESCRIPT = :DESCRIPT", {{"DESCRIPT", terms}});
}

int TCustUtils::GetTermsDaysByTerm(const std::string& terms) {
  // Unknown terms give 0, the same as terms that are due at once.
  return static_cast<int>(FirstFloat("GetTermsDaysByTerm", "select TERMDAYS from CUSTTERMS where DESCRIPT = :DESCRIPT",
                                     {{"DESCRIPT", terms}}));
}

namespace {
// The tail of a select, starting with a space so that it can follow a column name directly. The
// default is taken from the SETUP row with the lowest SETUP_ID; if that names no terms, no
// CUSTTERMS row matches and the callers return an empty text or 0.
const std::string kDefaultTerms =
    " from CUSTTERMS where DESCRIPT = (select first 1 DEFCUSTTERMS from SETUP order by SETUP_ID)";
}

std::string TCustUtils::GetDefaultTermsDesc() {
  return FirstText("GetDefaultTermsDesc", "select DESCRIPT" + kDefaultTerms);
}

std::string TCustUtils::GetDefaultTermsEOM() { return FirstText("GetDefaultTermsEOM", "select EOM" + kDefaultTerms); }

int TCustUtils::GetDefaultTermsDays() {
  return static_cast<int>(FirstFloat("GetDefaultTermsDays", "select TERMDAYS" + kDefaultTerms));
}

std::string TCustUtils::GetDefaultCustomerType() {
  return FirstText("GetDefaultCustomerType", "select first 1 DEFCUSTP from SETUP order by SETUP_ID");
}

std::string TCustUtils::GetDefaultCustPayType() {
  return FirstText("GetDefaultCustPayType", "select first 1 CUSTPAYTYPE from SYSTEMDEF order by SYSTEMDEF_ID");
}

std::string TCustUtils::GetDefaultBankAccount() {
  return FirstText("GetDefaultBankAccount", "select first 1 CUSTBANKACC from SYSTEMDEF order by SYSTEMDEF_ID");
}

std::string TCustUtils::GetPayMethodFromCustPayType(const std::string& payType) {
  // Customer payment types are kept in PAYTYPE_AR, apart from the supplier payment types in
  // PAYTYPES.
  return FirstText("GetPayMethodFromCustPayType", "select PTAR_METHOD from PAYTYPE_AR where PTAR_PTYPE = :PTYPE",
                   {{"PTYPE", payType}});
}

// ---- Contacts and delivery addresses

void TCustUtils::SetDefaultContact(const std::string& customer, const std::string& contact) {
  Exec("SetDefaultContact", "update CUST set CONTACT = :CONTACT where CUSTNAME = :CUSTNAME",
       {{"CONTACT", contact}, {"CUSTNAME", customer}});
}

bool TCustUtils::HasDefaultCustDel(const std::string& customer) {
  return Found("HasDefaultCustDel", "select first 1 DELNAME from CUSTDEL where CUSTNAME = :CUSTNAME and DEFAULTD = 'T'",
               {{"CUSTNAME", customer}});
}

double TCustUtils::GetDefaultDelID(const std::string& customer) {
  // Returns -1 when the customer has no default address, so the result has to be tested before it
  // is used as a key.
  return FirstFloat("GetDefaultDelID",
                    "select first 1 CUSTDELID from CUSTDEL where CUSTNAME = :CUSTNAME and DEFAULTD = 'T'",
                    {{"CUSTNAME", customer}}, -1);
}

double TCustUtils::GetDelIDByName(const std::string& customer, const std::string& delName) {
  return FirstFloat("GetDelIDByName",
                    "select first 1 CUSTDELID from CUSTDEL where CUSTNAME = :CUSTNAME and DELNAME = :DELNAME",
                    {{"CUSTNAME", customer}, {"DELNAME", delName}}, -1);
}

void TCustUtils::ClearDefaultCustDel(const std::string& customer) {
  // Clears the mark on all of the customer's addresses. To move the default, call this first and
  // SetDefaultDel second; the other way round the new default would be cleared too.
  Exec("ClearDefaulCustDel", "update CUSTDEL set DEFAULTD = 'F' where CUSTNAME = :CUSTNAME", {{"CUSTNAME", customer}});
}

void TCustUtils::SetDefaultDel(double delId) {
  // Marks this one address and leaves the others as they are. Without ClearDefaultCustDel before
  // it, a customer could have two defaults, and GetDefaultDelID takes one row without any
  // ordering.
  Exec("SetDefaultDel", "update CUSTDEL set DEFAULTD = 'T' where CUSTDELID = :CUSTDELID", {{"CUSTDELID", delId}});
}

void TCustUtils::DeleteCustDel(const std::string& customer, double delId) {
  // Both the customer and the ID have to match, so an ID that belongs to another customer deletes
  // nothing.
  Exec("DeleteCustDel", "delete from CUSTDEL where CUSTNAME = :CUSTNAME and CUSTDELID = :CUSTDELID",
       {{"CUSTNAME", customer}, {"CUSTDELID", delId}});
}

// ---- Bank accounts

std::string TCustUtils::GetBankAcctType(const std::string& bankCode) {
  return FirstText("GetBankAcctType", "select BACC_ACCTTYPE from BANKACCS where BANKCODE = :BANKCODE",
                   {{"BANKCODE", bankCode}});
}

std::string TCustUtils::GetBankAcctTypeDesc(const std::string& acctType) {
  if (acctType == "B") return "Bank Account";
  if (acctType == "C") return "Credit Card";
  if (acctType == "M") return "Merchant Account";
  return {};
}

std::string TCustUtils::GetBankAcctGLAccount(const std::string& bankCode, const std::string& kind) {
  // The column comes from a fixed list, never from the caller's text.
  const char* column = kind == "I"   ? "GLACCT_INTEREST"
                       : kind == "F" ? "GLACCT_FEES"
                       : kind == "M" ? "GLACCT_MERCHFEES"
                                     : "GLACCOUNT";
  // Any kind other than I, F or M, an empty one included, reads the account's main GLACCOUNT.
  return RoutineFirstText(std::string("select ") + column + " from BANKACCS where BANKCODE = :BANKCODE",
                          {{"BANKCODE", bankCode}});
}

std::string TCustUtils::GetBankDescription(const std::string& bankCode) {
  return FirstText("GetBankDescription", "select DESCRIPT from BANKACCS where BANKCODE = :BANKCODE",
                   {{"BANKCODE", bankCode}});
}

bool TCustUtils::IsBankAcctActive(const std::string& bankCode) {
  // An unknown bank code or a NULL flag counts as inactive.
  return FirstText("IsBankAcctActive", "select BACC_ACTIVE from BANKACCS where BANKCODE = :BANKCODE",
                   {{"BANKCODE", bankCode}}) == "T";
}

std::string TCustUtils::GetMerchAcctTransferTo(const std::string& bankCode) {
  return FirstText("GetMerchAcctTransferTo",
                   "select BACC_MERCH_TSFR_TO_BANKCODE from BANKACCS where BANKCODE = :BANKCODE",
                   {{"BANKCODE", bankCode}});
}

int TCustUtils::CountOfBanksUsingGL(const std::string& glAccount) {
  // Counts just the main GLACCOUNT column; accounts used for interest, fees or merchant fees are
  // not seen.
  return static_cast<int>(FirstFloat(
      "CountOfBanksUsingGL", "select count(*) from BANKACCS where GLACCOUNT = :GLACCOUNT", {{"GLACCOUNT", glAccount}}));
}

std::string TCustUtils::GetBankDepositSlipLayout(const std::string& bankCode) {
  return FirstText("GetBankDepositSlipLayout",
                   "select BANKACCS_DEPOSIT_SLIP_TEMPLATE from BANKACCS where BANKCODE = :BANKCODE",
                   {{"BANKCODE", bankCode}});
}

double TCustUtils::GetLastReconciledBalance(const std::string& bankCode) {
  // The highest RECONID among the posted reconciliations is taken as the last one, so a
  // reconciliation still in progress does not affect the balance.
  return RoutineFirstFloat(
      "select first 1 NEWBLAN from RECONCIL where BANKCODE = :BANKCODE and POSTED = 'T' order by RECONID desc",
      {{"BANKCODE", bankCode}});
}

double TCustUtils::GetUnpostedBankMovement(const std::string& bankCode) {
  // In SQL a comparison with NULL is not true, so rows that were never marked would be lost
  // without the second test. The brackets keep the "or" together when the text is joined to other
  // conditions with "and".
  const std::string unposted = "(POSTED <> 'T' or POSTED is null)";
  const TSqlParams bank = {{"BANKCODE", bankCode}};
  const auto sum = [&bank](const std::string& sql) { return RoutineFirstFloat(sql, bank); };
  // Counts payments that are dated, marked as paid and not reversed.
  const double supplierPayments =
      sum("select sum(TOTAL) from EXPENSEPAID where BANKCODE = :BANKCODE and PDDATE is not null and PAID = 'T' and "
          "(REVERSED <> 'T' or REVERSED is null) and " +
          unposted);
  const double transfersOut =
      sum("select sum(AMOUNT) from BANKTRANSFER where BANKCODE = :BANKCODE and ISDEPOSIT = 'F' and " + unposted);
  // The bank code and the reversal stand on the header while amount and posting stand on the
  // lines, hence the join. Lines of one transaction can therefore be counted in part when some are
  // already posted.
  const double cardCharges =
      sum("select sum(D.CCED_AMOUNT) from CCARD_EXP_DTL D join CCARD_EXP_HDR H on H.CCEH_TRANNO = D.CCED_TRANNO "
          "where H.CCEH_BANKCODE = :BANKCODE and H.CCEH_REVERSED = 'F' and "
          "(D.CCED_POSTED = 'F' or D.CCED_POSTED = '' or D.CCED_POSTED is null)");
  // Rounding and discount entries settle an invoice without money reaching the bank. The coalesce
  // keeps payments whose TYPES is NULL, since NULL not in (...) would drop them.
  const double customerPayments = sum("select sum(AMOUNT) from PAYMENT where BANKCODE = :BANKCODE and " + unposted +
                                      " and upper(coalesce(TYPES, '')) not in ('ROUNDING', 'DISCOUNT')");
  const double customerDeposits =
      sum("select sum(DEPOSITAMOUNT) from CUSTDEPOSIT where BANKCODE = :BANKCODE and "
          "CUDP_REVERSED = 'F' and " +
          unposted);
  const double transfersIn =
      sum("select sum(AMOUNT) from BANKTRANSFER where BANKCODE = :BANKCODE and ISDEPOSIT = 'T' and " + unposted);
  // Money in minus money out. With 100 transferred in, 50 in deposits and 200 in payments against
  // 30 in card charges, 20 transferred out and 100 paid to suppliers, the result is 350 - 150 =
  // 200; a negative result means more went out.
  return (transfersIn + customerDeposits + customerPayments) - (cardCharges + transfersOut + supplierPayments);
}

// ---- Customer-wide updates

std::string TCustUtils::ValidateRename(const std::string& oldName, const std::string& newName) {
  // An empty result means that the rename may go ahead. The new name is tested trimmed, the old
  // one as given.
  const std::string name = base::Trim(newName);
  if (name.empty()) return "New Customer required";
  if (Exists(name)) return "A Customer already exists with that name";
  // This also finds the customer being renamed, so a change of case alone is refused: for "Acme"
  // to "ACME" the exact test finds nothing, but the upper-case test finds "Acme" itself.
  if (UpperExists(name)) return "A Customer already exists with that name (but the case is slightly different)";
  if (oldName.empty()) return "Old Customer required";
  if (!Exists(oldName)) return "Old Customer does not exist";
  return {};
}

bool TCustUtils::Rename(const std::string& oldName, const std::string& newName, bool alsoTradingName,
                        TProgressCallback* progress) {
  // Refuses without saying why; a caller that wants to show the reason calls ValidateRename
  // itself. Nothing has been written and no progress shown at this point.
  if (!ValidateRename(oldName, newName).empty()) return false;
  // The name is stored as checked: trimmed.
  const std::string name = base::Trim(newName);
  if (progress) progress->Start("Changing Customer Name ...", alsoTradingName ? 29 : 28);
  // Ties one progress step to one statement. Progress may be null, which the calls to Start and
  // Finish test for themselves.
  const auto exec = [progress](const std::string& key, const std::string& sql, const TParamList& params) {
    TProgressStep step(progress);
    Exec(key, sql, params);
  };
  struct TNameColumn {
    const char* table;
    const char* column;
    const char* condition;
  };
  // The places that store the customer by name. JOBS, INVOICE and SHIPMASTER appear once per name
  // column, because one row can name different customers in each. CUSTDOC.CUSTID is matched
  // against the name here, unlike CUSTDEL.CUSTID further down. The BILLINGCUST entry moves the
  // customers that are billed through the renamed one.
  static const TNameColumn columns[] = {
      {"ASSET", "CUSTOMER", ""},          {"CCONTACTS", "CUSTNAME", ""}, {"CUSTDEPOSIT", "CUSTNAME", ""},
      {"CUSTDOC", "CUSTID", ""},          {"JOBDETL", "BILLCUST", ""},   {"JOBS", "CUSTNAME", ""},
      {"JOBS", "SCUSTNAME", ""},          {"JOBS", "CUSTDELNAME", ""},   {"INVOICE", "CUSTNAME", ""},
      {"INVOICE", "SCUSTNAME", ""},       {"PAYMASTER", "CUSTOMER", ""}, {"SHIPMASTER", "CUSTDELNAME", ""},
      {"SHIPMASTER", "DELNAME", ""},      {"CUSTCONT", "CUST", ""},      {"CUSTDESC", "ACUST", ""},
      {"CUSTITEM", "ACUST", ""},          {"CUSTDISC", "CUSTNAME", ""},  {"CUSTUDF", "CUSTNAME", ""},
      {"MAILFILES_CUST", "CUSTNAME", ""}, {"CUST", "BILLINGCUST", ""},
  };
  const TParamList names = {{"NEWNAME", name}, {"OLDNAME", oldName}};
  // The key includes the column as well as the table, since tables with several name columns need
  // a separate query for each.
  for (const TNameColumn& c : columns)
    exec(std::string("Rename") + c.table + c.column,
         std::string("update ") + c.table + " set " + c.column + " = :NEWNAME where " + c.column + " = :OLDNAME" +
             c.condition,
         names);
  // The delivery addresses move with the customer and keep naming it by its CUSTID.
  exec("RenameCUSTDEL",
       "update CUSTDEL set CUSTNAME = :NEWNAME, CUSTID = (select C.CUSTID from CUST C where C.CUSTNAME = :OLDNAME) "
       "where CUSTNAME = :OLDNAME",
       names);
  // REFID1 is matched together with SOURCEREF, so a ledger row from another source that happens to
  // hold the same text is left alone. The two LEDGERTRANS updates use the reference type in the
  // same way.
  exec("RenameGLFILE",
       "update GLFILE set REFID1 = :NEWNAME where REFID1 = :OLDNAME and SOURCEREF in ('SalesCostofGoods', "
       "'SalesInvTax', 'SalesInvoices', 'SalesPaymentTax', 'SalesPayments')",
       names);
  exec("RenameLEDGERTRANS1",
       "update LEDGERTRANS set REFID1 = :NEWNAME where REFID1 = :OLDNAME and REFTYPE1 = 'CUSTOMER'", names);
  exec("RenameLEDGERTRANS3",
       "update LEDGERTRANS set REFID3 = :NEWNAME where REFID3 = :OLDNAME and REFTYPE3 = 'CUSTOMER'", names);
  // Suppliers and manufacturers share CORSNAME with customers, so XTYPE has to be tested or a
  // supplier of the same name would be renamed too.
  exec("RenameXITEMCODES", "update XITEMCODES set CORSNAME = :NEWNAME where CORSNAME = :OLDNAME and XTYPE = 'Customer'",
       names);
  // Must come after the CUSTDEL update, whose subselect still looks the customer up under the old
  // name; with the order reversed it would find no row and set CUSTID to NULL. The trading name
  // update comes after this one because it finds the row by the new name.
  exec("RenameCUST", "update CUST set CUSTNAME = :NEWNAME where CUSTNAME = :OLDNAME", names);
  if (alsoTradingName)
    exec("RenameTradingName", "update CUST set TRADINGNAME = :NEWNAME where CUSTNAME = :NEWNAME", {{"NEWNAME", name}});
  // Records the old name as it was passed and the new one as stored, with the user's number and
  // the database server's time.
  exec("RenameHistory",
       "insert into CUSTRENAMEHIST (CUSTRENAMEHIST_ID, CUSTRENAMEHIST_OLDCUSTNAME, CUSTRENAMEHIST_NEWCUSTNAME, "
       "CUSTRENAMEHIST_USERNUM, CUSTRENAMEHIST_TIME) values (:ID, :OLDNAME, :NEWNAME, :USERNUM, current_timestamp)",
       {{"ID", TDBUtils::GetNextRefNo()}, {"OLDNAME", oldName}, {"NEWNAME", name}, {"USERNUM", CurrentUserNum()}});
  if (progress) progress->Finish("Customer Name change is complete.");
  return true;
}

void TCustUtils::DeleteCustomerDetails(const std::string& customer) {
  // Deletes the dependent rows but not the CUST row itself, and does not look at jobs, invoices,
  // deposits or assets; the existence tests above answer for those. Each table occurs once, so its
  // name is enough to make the key distinct.
  static const std::pair<const char*, const char*> columns[] = {
      {"CCONTACTS", "CUSTNAME"}, {"CUSTDOC", "CUSTID"}, {"CUSTDEL", "CUSTNAME"},  {"CUSTCONT", "CUST"},
      {"CUSTDESC", "ACUST"},     {"CUSTITEM", "ACUST"}, {"CUSTDISC", "CUSTNAME"}, {"CUSTUDF", "CUSTNAME"},
  };
  for (const auto& [table, column] : columns)
    Exec(std::string("Delete") + table, std::string("delete from ") + table + " where " + column + " = :CUSTNAME",
         {{"CUSTNAME", customer}});
  // Handled apart from the list because XTYPE has to limit it to customers; other kinds of cross
  // reference may carry the same name.
  Exec("DeleteXITEMCODES", "delete from XITEMCODES where CORSNAME = :CUSTNAME and XTYPE = 'Customer'",
       {{"CUSTNAME", customer}});
}

// ---- Credit

TCustCreditSettings TCustUtils::GetCustCreditSettings(const std::string& customer) {
  db::TQuery& q = Keyed("GetCustCreditSettings",
                        "select CHECK_CREDIT_LIMIT, BLOCK_SO, BLOCK_PICK, WARN_SO from CUST where CUSTNAME = :CUSTNAME",
                        {{"CUSTNAME", customer}});
  TCustCreditSettings settings;
  q.Open();
  // An unknown customer gets the record's initial settings. For a known one, just "T" switches a
  // flag on, so NULL reads as off.
  if (!q.Eof()) {
    settings.CheckCreditLimit = q.Fields(0).AsString() == "T";
    settings.SOBlocked = q.Fields(1).AsString() == "T";
    settings.PickBlocked = q.Fields(2).AsString() == "T";
    settings.WarnSO = q.Fields(3).AsString() == "T";
  }
  q.Close();
  return settings;
}

double TCustUtils::GetOpenSOTotal(const std::string& customer) {
  return ProcedureTotal("AR_OPENJOB_UNINVOICED_TOT", "OPENJOB_UNINVOICED_TOT", customer);
}

double TCustUtils::GetUnpaidInvoicesTotal(const std::string& customer) {
  return ProcedureTotal("AR_INVOICES_UNPAID_TOT", "INVOICES_UNPAID_TOT", customer);
}

double TCustUtils::GetOpenDepositsTotal(const std::string& customer) {
  return ProcedureTotal("AR_DEPOSITS_OPEN_TOT", "DEPOSITS_OPEN_TOT", customer);
}

double TCustUtils::GetAvailableCredit(const std::string& customer) {
  return ProcedureTotal("AR_CUST_AVAIL_CREDIT", "AVAIL_CREDIT", customer);
}

bool TCustUtils::CreditWithinLimit(const std::string& customer, int accountingConfig,
                                   const TCustCreditSettings& settings) {
  // The limit is enforced under configurations 1 and 2 alone, and for customers with the check
  // switched on. Both tests come before the procedure call, so it is not run when its result would
  // not matter.
  if (accountingConfig != 1 && accountingConfig != 2) return true;
  if (!settings.CheckCreditLimit) return true;
  // Credit used up exactly still passes: 0 is within the limit, -0.01 is over it.
  return GetAvailableCredit(customer) >= 0;
}

int TCustUtils::CheckCustomerCredit(const std::string& customer, int accountingConfig, bool checkSOBlock,
                                    bool checkWarning, bool checkCreditLimit, bool checkPickBlock) {
  const TCustCreditSettings settings = GetCustCreditSettings(customer);
  // Shows the status and returns the code in one step, so that a refusal is not returned without
  // being reported.
  const auto refuse = [&customer](unsigned char mode, int code) {
    ShowCreditStatus(customer, mode);
    return code;
  };
  // The first reason found ends the check, so at most one status is shown. A customer who is both
  // blocked and over the limit gets ccrSOBlocked when checkSOBlock is set, and the credit
  // procedure is not run.
  if (checkSOBlock && settings.SOBlocked) return refuse(csmSOEntryBlocked, ccrSOBlocked);
  if (checkPickBlock && settings.PickBlocked) return refuse(csmPickBlocked, ccrPickBlocked);
  if (checkCreditLimit && !CreditWithinLimit(customer, accountingConfig, settings))
    return refuse(csmCreditLimitExceeded, ccrOverLimit);
  // The warning comes last so that it cannot hide a block or an exceeded limit. It returns its own
  // code, not ccrPassed, and the caller decides whether to go on.
  if (checkWarning && settings.WarnSO) return refuse(csmCreditWarning, ccrWarning);
  return ccrPassed;
}

void TCustUtils::ShowSOEntryBlocked(const std::string& mode, bool soBlocked, bool /*overLimit*/) {
  if (!soBlocked) return;
  // The mode chooses the opening sentence; with any mode other than INSERT or EDIT the text begins
  // with the line break.
  const std::string first = mode == "INSERT" ? "New lines cannot be added to this Sales Order."
                            : mode == "EDIT" ? "Line item totals cannot be changed."
                                             : "";
  ui::MessageDlg(first + "\n" + "Sales Order entry is blocked for this customer.", ui::TMsgDlgType::mtWarning,
                 ui::mbOK);
}

// Replaces the callback used before; an empty one turns the display off.
void TCustUtils::SetCreditStatusProc(TCreditStatusProc proc) { CreditStatusProc() = std::move(proc); }

void TCustUtils::ShowCreditStatus(const std::string& customer, unsigned char mode) {
  // Without a registered callback nothing is shown, and CheckCustomerCredit still returns its
  // code.
  if (CreditStatusProc()) CreditStatusProc()(customer, mode);
}

}  // namespace core
