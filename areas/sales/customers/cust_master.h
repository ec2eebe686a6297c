#pragma once
// The rules of the customer master without its screen: the defaults it needs, the list statement, the
// checks of a save, the delete, and the customer's delivery addresses, contacts and service contracts.
// A customer is known everywhere by CUST.CUSTNAME.
#include <string>

#include "platform/base/datetime.h"

namespace db {
class TDataSet;
class TQuery;
}  // namespace db

namespace sales {

// The text naming the system defaults the screen cannot work without, empty when all are set.
std::string CheckCustomerScreenDefaults();

// The customer list's statement; the status is "Active", "Non-Active" or empty for all. searchWhere is the
// "where (... like ...)" part of a text search, empty for none. The company's own customer never shows.
std::string CustomerListSql(const std::string& listFields, const std::string& status,
                            const std::string& searchWhere = {});

// Whether another customer has the typed name, ignoring case; the name the edit started with passes.
bool IsDuplicateCustomerName(const std::string& typed, const std::string& nameAtEditStart);

// The checks and completions of a CUST row before it is stored (raise core::EVyxError, the row stays in
// edit): name, type, tax source and group, currency; then a new CUSTID, the cleared tax code and group,
// the flags and the stored form of the name. exceptionTax is the "Exception" tax source.
void PrepareCustomerForSave(db::TDataSet& cust, bool exceptionTax);
// The field rules while a CUST row is edited: a known customer type brings its discount code and price
// level; a discount code or price level must exist (raise core::EVyxError).
void ApplyCustomerType(db::TDataSet& cust);
void CheckDiscountCode(const std::string& code);
void CheckPriceLevel(const std::string& code);
// The defaults of a new CUST row: status, creation date, flags, type, currency and payment terms.
void SetNewCustomerDefaults(db::TDataSet& cust);

// The refusal of a customer delete, in the order the checks run; empty when it may be deleted.
std::string CustomerDeleteRefusal(const std::string& customer);
// Deletes the customer with its contacts, addresses, contracts, documents, prices, descriptions, discounts,
// user fields and cross-references in one transaction: on a failure nothing is deleted and the error
// ("An error occurred while deleting the customer:\r\n" and the cause) passes on.
void DeleteCustomer(const std::string& customer);

// ---- delivery addresses (CUSTDEL)
struct TCustDelRow {
  double CustDelID = 0;
  std::string CustName, CustID, DelName, Add1, Add2, Add3, State, PostCode, Add4, Contact, Phone, Fax,
      ShipMethod, MapRefID, TaxCode, DefaultD = "F";
  double TravelDist = 0;
  bool DeliveryTaxSource = false;  // "Delivery Address"; "Main Address" otherwise
};
// A new row of the customer: its contact, phone and fax, a new id, the default flag when it has none yet.
TCustDelRow NewDeliveryRow(const std::string& customer);
// The checks of a row before it is stored (raise core::EVyxError); trims the name. customerTaxCode is the
// customer's exception tax code.
void ValidateDeliveryRow(TCustDelRow& row, const std::string& customerTaxCode);
// Validates and writes the row at once (insert when new). An edit writes the fields that differ from loaded, the
// row as the screen read it, and is refused ("Record not found or changed by another user") when another user
// changed one of them, or deleted the address, meanwhile.
void StoreDeliveryRow(TCustDelRow& row, bool isNew, const std::string& customerTaxCode,
                      const TCustDelRow* loaded = nullptr);
// Makes the address the customer's only default one.
void SetDefaultDeliveryRow(const std::string& customer, double custDelId);
// Clears the address tax codes equal to the customer's effective code (its exception, else the default).
void ClearMatchingDeliveryTaxCodes(const std::string& customer, const std::string& customerTaxCode);

// ---- contacts (CCONTACTS) and service contracts (CUSTCONT)
// Deletes the contact; when it is the customer's main contact CUST.CONTACT is cleared first.
void DeleteContact(const std::string& customer, double uniqNo);
// Whether the customer has an open contract other than the one with that support number.
bool HasOtherOpenContract(const std::string& customer, double supportNo);
// A new open contract starting today; refused ("Sorry - There is an existing Active Contract") while one
// is open. Gives its number.
double AddContract(const std::string& customer);
// The checks of a contract row before it is stored (raise core::EVyxError).
void ValidateContract(const std::string& contractId, base::TDateTime startDate, base::TDateTime stopDate);

// ---- the contact picker and the follow-up report
// Writes the contact into the order header (target "JOBS", role "SoldTo" also its phone, fax and e-mail
// when it has them) or the shipment (target "SHIPPING"). The dataset is put in edit.
void ApplyPickedContact(db::TDataSet& target, const std::string& targetKind, const std::string& role,
                        db::TDataSet& contact);
// Opens the follow-up query: the "Job" notes whose action date lies within the two days, both included;
// statusIndex 0 all, 1 open, 2 closed.
void OpenFollowUpQuery(db::TQuery& query, base::TDateTime dateFrom, base::TDateTime dateTo, int statusIndex);

}  // namespace sales
