#pragma once
// One-line questions about master data that screens of many areas ask: a column of a customer, supplier or
// contact, MRPSETUP, assets, purchase-order lines, ledger periods, whether a table or column exists, customer
// item numbers and cross-references. Each opens its own query on JOBDATA2 and binds its values; column and
// table names are the caller's program constants.
#include <string>

namespace core {

// The column's text when it is a text column of the row; empty otherwise (blank column, no row, null, other
// type). A database error is shown in an error box and gives empty.
std::string GetCustomerFieldText(const std::string& customer, const std::string& column);
std::string GetSupplierFieldText(const std::string& supplier, const std::string& column);
// Any column type as text, empty when null or no row; database errors pass.
std::string GetContactFieldText(const std::string& customer, const std::string& contact, const std::string& column);
std::string GetMrpSetupText(const std::string& column);

std::string GetAssetContraId(const std::string& assetId);
bool AssetHasEvents(const std::string& assetId);
// The order's highest line number + 10; 10 for an order without lines (or only line 0).
double GetNextPOLineNo(const std::string& poNumber);
bool PurchaseOrderAllLinesClosed(const std::string& poNumber);  // a null CLOSED counts as open
// MAX(PERIODID) of the year's periods, through the main data module's scratch query; empty when none.
std::string GetLastPeriodOfYear(const std::string& year);
// Whether GLSTRUCTURE exists; when not and warn is set, says so in a warning box.
bool CheckGLStructureDefined(bool warn);
bool IsColumnMissing(const std::string& column, const std::string& table);  // false also when the query fails

// EOM, DESCRIPT and TERMDAYS of the terms that SETUP.DEFCUSTTERMS names; empty or 0 when there are none.
std::string GetDefaultTermsEOM();
std::string GetDefaultTermsName();
int GetDefaultTermDays();
// Whether an expense (EXPENSEHEAD) belongs to the PO invoice whose SUPPINV.UNO is given.
bool ExpenseExists(double supplierInvoiceUno);
// No paid, unreversed payment belongs to an expense of the PO invoice.
bool ExpenseHasNoPayments(double supplierInvoiceUno);
// The calendar's days marked 'T'; 7 when none is or the calendar is missing.
int CountCalendarWorkDays(const std::string& calendarName);
// The working days a week of the shop calendar, as the lead-day conversion divides by them.
inline int GetCalendarWeekDays(const std::string& calendarName) { return CountCalendarWorkDays(calendarName); }
// The SERVER NAME parameter of the company alias (CompanyAliasName); `serverName` is left as it is without one.
void GetMainAliasServerName(std::string& serverName);
// True when the file (after ExpandTemplatePath) exists and a line contains the text, without regard to case.
bool TextFileContains(const std::string& fileName, const std::string& text);

double GetNextCustItemNo();    // NEXTCUSTITEMNO
double PeekCustomerItemNo();   // the generator's current value, 100000 when none is returned
void EnsureCustItemNoGeneratorBase();  // raises CUST_ITEM_NO_GEN to 100000 when it is not above
// An XITEMCODES row (XQTY 1) under a new unique number, which is returned.
double InsertCrossReference(const std::string& xType, const std::string& correspondentName,
                            const std::string& linkCode, const std::string& refCode, const std::string& description,
                            const std::string& unit);

}  // namespace core
