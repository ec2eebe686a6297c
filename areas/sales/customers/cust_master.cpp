/*
 * Holds the rules for customers and their delivery addresses, contacts and service contracts,
 * apart from the screens that use them. Some functions check or complete a dataset row or a
 * TCustDelRow that the caller holds, others write to the job database at once, and a broken rule
 * is mostly reported by throwing EVyxError with the text for the user. The two deletes run in a
 * transaction, joining one that is already open. StoreDeliveryRow ties the address part together:
 * it validates, turns the row into column values and inserts or updates it. The last functions
 * serve the contact picker and the follow-up report.
 */
#include "areas/sales/blank_field.h"
#include "areas/sales/customers/cust_master.h"

#include "areas/shell/startup/app_db_dm.h"
#include "core/data/ledger/fx_utils.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/email_utils.h"
#include "core/data/modules/master_data_readers.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/modules/vyx_utils.h"
#include "core/data/receivables/cust_utils.h"
#include "core/data/settings/sysdef_utils.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/as_loaded.h"
#include "platform/db/query.h"

namespace sales {

namespace {

db::TDatabase& JobDb() { return *core::TDMVyx::GetJobDatabase(); }

// The column goes into the statement as it stands, so it must be the name of a SETUP column and
// not user input. The result is trimmed, so a setting that holds only blanks counts as missing.
std::string SetupText(const std::string& column) {
  return base::Trim(core::RoutineFirstText("select first 1 " + column + " from SETUP"));
}


// True when the statement gives at least one row. The values are bound by name, so each name in
// the list must appear as a parameter in the SQL.
bool Found(const std::string& sql, const std::vector<std::pair<std::string, base::Variant>>& values) {
  db::TQuery q;
  q.SetDatabase(&JobDb());
  q.SQL = sql;
  for (const auto& [name, value] : values) q.ParamByName(name).Value = value;
  q.Open();
  return !q.Eof();
}

// Blank text becomes null, so an emptied field is stored as null and not as spaces. Other text is
// passed on as it is, including blanks at its ends.
base::Variant TextOrNull(const std::string& text) {
  return base::Trim(text).empty() ? base::Variant() : base::Variant(text);
}

}  // namespace

// Goes through all the settings before it returns, so the user sees every missing one in a single
// message, each on its own line.
std::string CheckCustomerScreenDefaults() {
  std::string missing;
  if (core::TFXUtils::GetDefaultCurrencyCode().empty()) missing += "Home Currency\r";
  if (SetupText("DEFCUSTP").empty()) missing += "Customer Type\r";
  if (SetupText("DEFCUSTTERMS").empty()) missing += "Customer Payment Terms\r";
  if (SetupText("DEFJTAC").empty()) missing += "Sales Tax Code\r";
  if (SetupText("NONTAXSHIPTAXCODE").empty()) missing += "Non-Tax Shipping Tax Code\r";
  if (missing.empty()) return {};
  return "This screen cannot be used until the following system default settings have been specified: \r\r" + missing;
}

std::string CustomerListSql(const std::string& listFields, const std::string& status, const std::string& searchWhere) {
  std::string sql = "select " + listFields + " from cust ";
  // A search brings its own "where", so the fixed condition follows it with "and"; without a
  // search the "where" is added here. Alternatives joined by "or" in searchWhere need brackets, or
  // the conditions added after them would bind to the last alternative only.
  sql += searchWhere.empty() ? std::string("where ") : searchWhere + " and ";
  // A company without a SETUP name must still list its customers.
  sql += "CUSTNAME not in (SELECT CUSTNAME from setup where CUSTNAME is not null) ";
  if (!status.empty()) sql += "and CUSTSTATUS = " + core::SqlStr(status) + " ";
  return sql + "ORDER BY CUSTNAME";
}

// An unchanged name passes without a query. Changing "Acme" to "ACME" also passes, because the row
// still stored as "Acme" is left out by the second condition; it is refused only if a further row
// matches without regard to case.
bool IsDuplicateCustomerName(const std::string& typed, const std::string& nameAtEditStart) {
  if (!nameAtEditStart.empty() && typed == nameAtEditStart) return false;
  return Found("select first 1 CUSTNAME from CUST where upper(CUSTNAME) = upper(:NEWNAME) and CUSTNAME <> :OLDNAME",
               {{"NEWNAME", base::Variant(typed)}, {"OLDNAME", base::Variant(nameAtEditStart)}});
}

// All checks come before the first write, so a refused save leaves the row as the user typed it
// and takes no number for CUSTID. The row is not posted here.
void PrepareCustomerForSave(db::TDataSet& cust, bool exceptionTax) {
  if (BlankField(cust.FieldByName("CUSTNAME"))) throw core::EVyxError("You need to enter a customer name");
  if (BlankField(cust.FieldByName("TYPES"))) throw core::EVyxError("You need to enter a customer type");
  if (exceptionTax && BlankField(cust.FieldByName("TAXCODE")))
    throw core::EVyxError("Tax Code selection is required in the Exception field.");
  const bool taxMatrix = cust.FieldByName("TAXMATRIX").AsString() == "T";
  if (taxMatrix && BlankField(cust.FieldByName("TAXGRP"))) throw core::EVyxError("Tax Group selection is required.");
  const std::string currency = cust.FieldByName("FCURRENCY").AsString();
  if (!core::TFXUtils::CurrencyExists(currency)) throw core::EVyxError("The currency code is not valid.");
  // An inactive currency is refused only for an Active customer, so customers with another status
  // can still be saved with it.
  if (cust.FieldByName("CUSTSTATUS").AsString() == "Active" && !core::TFXUtils::IsCurrencyActive(currency))
    throw core::EVyxError(
        "The currency code is not active.  Either activate the currency on the Currency table under General Ledger "
        "setup or select an active currency for this customer.");
  // The number arrives as a double and is written with no decimals, so the text id has no
  // fractional part.
  cust.FieldByName("CUSTID").SetAsString(core::FormatFloatDecimals(shell::GetNextUniqueNo(), 0));
  // Together with the check above this keeps TAXCODE filled exactly when the tax source is the
  // exception. TAXGRP follows TAXMATRIX in the same way further down.
  if (!exceptionTax) cust.FieldByName("TAXCODE").Clear();
  for (const char* flag : {"RSTATE", "ISMAIL"})
    if (cust.FieldByName(flag).IsNull()) cust.FieldByName(flag).SetAsString("F");
  // The stored name can differ from the typed one, since blanks at the ends go and quotes are
  // replaced. Code that goes on to use the name as a key should read it back from the row.
  cust.FieldByName("CUSTNAME")
      .SetAsString(core::TVyxUtils::ReplaceQuotesWithBackquote(base::Trim(cust.FieldByName("CUSTNAME").AsString())));
  if (!taxMatrix) cust.FieldByName("TAXGRP").Clear();
}

// An empty or unknown type leaves both codes alone. A known type replaces both, whatever the row
// held before, so codes chosen by hand are lost when the type is applied again.
void ApplyCustomerType(db::TDataSet& cust) {
  const std::string type = cust.FieldByName("TYPES").AsString();
  if (type.empty()) return;
  db::TQuery q;
  q.SetDatabase(&JobDb());
  q.SQL = "select DISCCODE, PRICECODE from CUSTTYPE where CUSTTYPE = :CUSTTYPE";
  q.ParamByName("CUSTTYPE").Value = base::Variant(type);
  q.Open();
  if (q.Eof()) return;
  cust.FieldByName("DISCCODE").SetValue(q.FieldByName("DISCCODE").Value());
  cust.FieldByName("PRICECODE").SetValue(q.FieldByName("PRICECODE").Value());
}

// An empty code passes, since a customer need not have a discount; CheckPriceLevel treats its code
// the same way.
void CheckDiscountCode(const std::string& code) {
  if (!code.empty() && !Found("select first 1 DISCCODE from DISCCODE where DISCCODE = :CODE", {{"CODE", base::Variant(code)}}))
    throw core::EVyxError("Discount Code does not exist");
}

void CheckPriceLevel(const std::string& code) {
  if (!code.empty() &&
      !Found("select first 1 PRICECODE from PRICECODE where PRICECODE = :CODE", {{"CODE", base::Variant(code)}}))
    throw core::EVyxError("Price Level does not exist");
}

// Expects the new row to be open for editing already. The tax fields start in a state that
// PrepareCustomerForSave accepts, but the name is left for the user, so the row cannot be saved
// untouched. The default type is only written here; its discount code and price level come from
// ApplyCustomerType.
void SetNewCustomerDefaults(db::TDataSet& cust) {
  cust.FieldByName("CUSTSTATUS").SetAsString(core::TSysDefUtils::GetSystemDefString("CUSTSTATUS"));
  cust.FieldByName("CREATEDATE").SetAsDateTime(base::Date());
  cust.FieldByName("TAXMATRIX").SetAsString("F");
  cust.FieldByName("TAXGRP").Clear();
  cust.FieldByName("RSTATE").SetAsString("T");
  cust.FieldByName("TYPES").SetAsString(SetupText("DEFCUSTP"));
  cust.FieldByName("FCURRENCY").SetAsString(core::TFXUtils::GetDefaultCurrencyCode());
  cust.FieldByName("ISMAIL").SetAsString(core::TEmailUtils::GetEmailDocsSetting());
  const std::string terms = core::GetDefaultTermsName();
  // The three terms fields are filled together or not at all, so a system without default terms
  // does not give the customer a number of days with no description.
  if (!terms.empty()) {
    cust.FieldByName("EOM").SetAsString(core::GetDefaultTermsEOM());
    cust.FieldByName("DAYS").SetAsInteger(core::GetDefaultTermDays());
    cust.FieldByName("TERMSDESC").SetAsString(terms);
  }
}

// The first check that hits decides the message, so a customer with both jobs and invoices is
// refused for the jobs. DeleteCustomer does not repeat these checks; call this first.
std::string CustomerDeleteRefusal(const std::string& customer) {
  using core::TCustUtils;
  if (TCustUtils::JobsExist(customer)) return "This customer has sales orders or jobs and cannot be deleted.";
  if (TCustUtils::HasInvoices(customer)) return "This customer has invoices and cannot be deleted.";
  if (TCustUtils::HasDeposits(customer)) return "This customer has deposits and cannot be deleted.";
  if (TCustUtils::HasAssets(customer)) return "This customer has Assets and cannot be deleted.";
  if (TCustUtils::JobsExistSoldToShipTo(customer))
    return "This customer is a Sold To or a Ship To customer on sales order(s) and cannot be deleted.";
  if (TCustUtils::IsBillingCust(customer))
    return "This customer is a Bill-To customer for another customer and cannot be deleted.";
  return {};
}

void DeleteCustomer(const std::string& customer) {
  db::TDatabase& db = JobDb();
  // The CUST row goes in the same transaction as its dependants, so a failure keeps the whole customer.
  const bool started = core::StartTransactionIfNone(db);
  try {
    core::TCustUtils::DeleteCustomerDetails(customer);
    db.Execute("delete from CUST where CUSTNAME = ?", {base::Variant(customer)});
    core::CommitIfStarted(db, started);
  } catch (const std::exception& e) {
    // The flag limits the rollback to a transaction opened by this call. Inside a caller's
    // transaction the error is passed on and the caller has to undo the work.
    core::RollbackIfStarted(db, started);
    throw core::EVyxError(std::string("An error occurred while deleting the customer:\r\n") + e.what());
  }
}

// ---- delivery addresses

TCustDelRow NewDeliveryRow(const std::string& customer) {
  // Nothing is stored yet. If the customer is not found, the id and contact details stay empty and
  // the row is still returned.
  TCustDelRow row;
  row.CustName = customer;
  db::TQuery q;
  q.SetDatabase(&JobDb());
  q.SQL = "select CUSTID, CONTACT, PHONE, FAX from CUST where CUSTNAME = :CUSTNAME";
  q.ParamByName("CUSTNAME").Value = base::Variant(customer);
  q.Open();
  if (!q.Eof()) {
    row.CustID = q.FieldByName("CUSTID").AsString();
    row.Contact = q.FieldByName("CONTACT").AsString();
    row.Phone = q.FieldByName("PHONE").AsString();
    row.Fax = q.FieldByName("FAX").AsString();
  }
  // The id is drawn now and not at the insert, so it is already there when ValidateDeliveryRow
  // leaves the row itself out of the search for duplicates. An abandoned row uses up its number.
  row.CustDelID = shell::GetNextUniqueNo();
  row.DefaultD = core::TCustUtils::HasDefaultCustDel(customer) ? "F" : "T";
  return row;
}

// Changes the row as well as checking it: the name is trimmed, and a row without a name loses its
// default flag before the error is thrown.
void ValidateDeliveryRow(TCustDelRow& row, const std::string& customerTaxCode) {
  if (base::Trim(row.DelName).empty()) {
    row.DefaultD = "F";
    throw core::EVyxError("You need to enter a Delivery name");
  }
  row.DelName = base::Trim(row.DelName);
  if (!row.TaxCode.empty() && row.TaxCode == customerTaxCode)
    throw core::EVyxError(
        "The Delivery Address Tax Code may not be the same as \r\nthe Customer Tax Code exception.  If you would "
        "like \r\nthe Delivery Address to use the same Tax Code, then \r\nset the Delivery Address Tax Source to "
        "\"Main Address\".");
  if (base::Trim(row.TaxCode).empty() && row.DeliveryTaxSource)
    throw core::EVyxError(
        "The Delivery Address Tax Code must be selected if the \r\nDelivery Address Tax Source is set to "
        "\"Delivery\r\nAddress\".  If you would like the Delivery Address to \r\nuse the same Tax Code as the "
        "Customer itself, then \r\nset the Delivery Address Tax Source to \"Main Address\".");
  // Names must differ within one customer regardless of case, so "Depot" and "DEPOT" clash, while
  // two customers may both have a "Depot". The id condition keeps an edited address from clashing
  // with itself.
  if (Found("select first 1 CUSTDELID from CUSTDEL where CUSTNAME = :CUSTNAME and UPPER(DELNAME) = UPPER(:DELNAME) "
            "and CUSTDELID <> :CUSTDELID",
            {{"CUSTNAME", base::Variant(row.CustName)},
             {"DELNAME", base::Variant(row.DelName)},
             {"CUSTDELID", base::Variant(row.CustDelID)}}))
    throw core::EVyxError("Duplicate delivery names are not allowed.");
}

namespace {

// The columns an address writes, in the order of the insert, with the row's values.
const std::vector<std::string>& DeliveryColumns() {
  // The order is shared by three places: this list, DeliveryValues and the insert in
  // StoreDeliveryRow. An update pairs names and values by index, so a column added or moved in one
  // place must be changed in all three or values end up in the wrong columns.
  static const std::vector<std::string> columns = {"DELNAME",  "CUSTADD1", "CUSTADD2",   "CUSTADD3", "CONTACT",
                                                   "PHONE",    "FAX",      "CUSTACODE",  "CUSTSTATE", "CUSTADD4",
                                                   "MAPREFID", "TRAVELDIST", "TAXCODE", "DEFAULTD", "SHIPMETHOD"};
  return columns;
}

// PostCode goes to CUSTACODE and State to CUSTSTATE, in eighth and ninth place. The name, distance
// and default flag are passed as they are, the other texts become null when blank.
std::vector<base::Variant> DeliveryValues(const TCustDelRow& row) {
  return {base::Variant(row.DelName),   TextOrNull(row.Add1),        TextOrNull(row.Add2),    TextOrNull(row.Add3),
          TextOrNull(row.Contact),      TextOrNull(row.Phone),       TextOrNull(row.Fax),     TextOrNull(row.PostCode),
          TextOrNull(row.State),        TextOrNull(row.Add4),        TextOrNull(row.MapRefID), base::Variant(row.TravelDist),
          TextOrNull(row.TaxCode),      base::Variant(row.DefaultD), TextOrNull(row.ShipMethod)};
}

}  // namespace

void StoreDeliveryRow(TCustDelRow& row, bool isNew, const std::string& customerTaxCode, const TCustDelRow* loaded) {
  ValidateDeliveryRow(row, customerTaxCode);
  // An address that takes its tax from the main address keeps no code of its own. This must come
  // before the values are built, or the old code would be written.
  if (!row.DeliveryTaxSource) row.TaxCode.clear();
  std::vector<base::Variant> values = DeliveryValues(row);
  if (isNew) {
    // The insert names its key columns after the 15 shared ones, so these three follow in the same
    // order: customer name, address id, customer id.
    values.push_back(base::Variant(row.CustName));
    values.push_back(base::Variant(row.CustDelID));
    values.push_back(TextOrNull(row.CustID));
    JobDb().Execute(
        "insert into CUSTDEL (DELNAME, CUSTADD1, CUSTADD2, CUSTADD3, CONTACT, PHONE, FAX, CUSTACODE, CUSTSTATE, CUSTADD4, "
        "MAPREFID, TRAVELDIST, TAXCODE, DEFAULTD, SHIPMETHOD, CUSTNAME, CUSTDELID, CUSTID) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        values);
    return;
  }
  // Only what this user changed is written, and only while the address still holds what the screen read, so
  // another user's change of the same address is not overwritten unseen.
  if (!loaded) throw core::EVyxError("The delivery address is saved without the values it was read with.");
  TCustDelRow asRead = *loaded;
  // The row as read gets the same clearing as the new one. An address on the main address both
  // before and after then has null on both sides, and TAXCODE does not count as changed.
  if (!asRead.DeliveryTaxSource) asRead.TaxCode.clear();
  const std::vector<base::Variant> read = DeliveryValues(asRead);
  std::vector<db::TLoadedColumn> columns;
  for (size_t i = 0; i < DeliveryColumns().size(); ++i) columns.push_back({DeliveryColumns()[i], read[i], values[i]});
  db::UpdateAsLoaded(JobDb(), "CUSTDEL",
                     {{"CUSTNAME", base::Variant(row.CustName)}, {"CUSTDELID", base::Variant(row.CustDelID)}}, columns);
}

// One statement moves the flag, so there is no moment with two defaults or none. With address 11
// as default and 12 chosen, 11 becomes 'F' and 12 'T', while a third address marked 'F' is not
// touched. The id must belong to the customer, or the old default is cleared and no new one set.
void SetDefaultDeliveryRow(const std::string& customer, double custDelId) {
  JobDb().Execute(
      "update CUSTDEL set DEFAULTD = case when CUSTDELID = ? then 'T' else 'F' end where CUSTNAME = ? and "
      "(CUSTDELID = ? or DEFAULTD = 'T')",
      {base::Variant(custDelId), base::Variant(customer), base::Variant(custDelId)});
}

// Keeps stored addresses in line with ValidateDeliveryRow, which refuses an address code equal to
// the customer's own. With a blank customer code the system's default sales tax code is compared
// instead.
void ClearMatchingDeliveryTaxCodes(const std::string& customer, const std::string& customerTaxCode) {
  const std::string code = base::Trim(customerTaxCode).empty() ? core::GetTaxSettings().DefaultSalesTaxCode()
                                                                : customerTaxCode;
  JobDb().Execute("update custdel set taxcode = null where custname = ? and taxcode = ?",
                  {base::Variant(customer), base::Variant(code)});
}

// ---- contacts and contracts

void DeleteContact(const std::string& customer, double uniqNo) {
  db::TDatabase& db = JobDb();
  const bool started = core::StartTransactionIfNone(db);
  try {
    // This has to run before the delete, because it finds the contact's name through its CCONTACTS
    // row; with that row gone the subselect gives null and CUST.CONTACT would keep the deleted
    // name.
    db.Execute(
        "update CUST set CONTACT = null where CUSTNAME = ? and CONTACT = (select CONTNAME from CCONTACTS where "
        "UNIQNO = ?)",
        {base::Variant(customer), base::Variant(uniqNo)});
    db.Execute("delete from CCONTACTS where UNIQNO = ? and CUSTNAME = ?", {base::Variant(uniqNo), base::Variant(customer)});
    core::CommitIfStarted(db, started);
  } catch (const std::exception& e) {
    core::RollbackIfStarted(db, started);
    throw core::EVyxError(std::string("An error occurred while deleting the contact:\r\n") + e.what());
  }
}

// "is distinct from" also counts an open contract whose SUPPORTNO is null; with "<>" the
// comparison would be unknown and that contract would be missed.
bool HasOtherOpenContract(const std::string& customer, double supportNo) {
  return Found("Select first 1 CUSTCONTUNINO from custcont WHERE upper(STATUS) = 'OPEN' and CUST = :CUSTNAME and "
               "supportno is distinct from :SUPPORTNO",
               {{"CUSTNAME", base::Variant(customer)}, {"SUPPORTNO", base::Variant(supportNo)}});
}

double AddContract(const std::string& customer) {
  // There is no contract of its own to leave out yet, so -1 is passed as a number that is not
  // expected to occur, and any open contract blocks the new one.
  if (HasOtherOpenContract(customer, -1)) throw core::EVyxError("Sorry - There is an existing Active Contract");
  const double no = shell::GetNextUniqueNo();
  // The same number serves as the row's key and as its first SUPPORTNO, so the returned value can
  // be used for either.
  JobDb().Execute(
      "insert into CUSTCONT (CUSTCONTUNINO, SUPPORTNO, CUST, STARTDATE, STATUS) values (?, ?, ?, ?, 'Open')",
      {base::Variant(no), base::Variant(no), base::Variant(customer), base::Variant(base::Date())});
  return no;
}

void ValidateContract(const std::string& contractId, base::TDateTime startDate, base::TDateTime stopDate) {
  if (base::Trim(contractId).empty()) throw core::EVyxError("Sorry - A Contract ID is required");
  // ZeroDate stands for a contract without an end and passes. A contract may end on the day it
  // starts.
  if (stopDate != base::ZeroDate && stopDate < startDate) throw core::EVyxError("Sorry - End Date is earlier than Start Date");
}

// ---- contact picker, follow-up report

void ApplyPickedContact(db::TDataSet& target, const std::string& targetKind, const std::string& role,
                        db::TDataSet& contact) {
  // Gives empty text when the contact query is closed or has no rows. The contact name is written
  // even then, so choosing from an empty list blanks the target's contact.
  auto text = [&](const char* column) {
    return contact.Active() && !contact.IsEmpty() ? contact.FieldByName(column).AsString() : std::string();
  };
  target.Edit();
  if (targetKind == "SHIPPING") {
    target.FieldByName("CONTACT").SetAsString(text("CONTNAME"));
    return;
  }
  if (role != "SoldTo") {
    target.FieldByName("SOCONTACT").SetAsString(text("CONTNAME"));
    return;
  }
  target.FieldByName("CONTACT").SetAsString(text("CONTNAME"));
  const std::pair<const char*, const char*> copies[] = {{"PHONE", "CUSTPHO"}, {"FAX", "CUSTFAX"}, {"EMAIL", "EMAIL"}};
  // A contact without a phone, fax or e-mail leaves what the order already has, so the header may
  // combine the new name with older details.
  for (const auto& [from, to] : copies)
    if (!text(from).empty()) target.FieldByName(to).SetAsString(text(from));
}

// The range is half open: from 3 to 5 March the query takes notes from 3 March 00:00 up to but not
// including 6 March 00:00, so one at 17:30 on the 5th is found. A statusIndex other than 1 or 2
// gives all notes.
void OpenFollowUpQuery(db::TQuery& query, base::TDateTime dateFrom, base::TDateTime dateTo, int statusIndex) {
  query.Close();
  std::string sql = "Select * From JobNotes\nwhere\nNDate >= :SDATE\nand NDate < :EDATE\nand SOURCE='Job'\n";
  if (statusIndex == 1 || statusIndex == 2) sql += "and STATUS = :STATUS\n";
  query.SQL = sql + "Order By NDate, NOTETYPE";
  query.ParamByName("SDATE").Value = base::Variant(base::DateOf(dateFrom));
  // The whole To day counts, whatever the time of day of a note.
  query.ParamByName("EDATE").Value = base::Variant(base::IncDay(base::DateOf(dateTo)));
  // The same condition as where the clause is added; the two must stay alike, since STATUS exists
  // as a parameter only when the SQL names it.
  if (statusIndex == 1 || statusIndex == 2)
    query.ParamByName("STATUS").Value = base::Variant(std::string(statusIndex == 1 ? "Open" : "Closed"));
  query.Open();
}

}  // namespace sales
