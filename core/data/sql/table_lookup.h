#pragma once
// One-statement helpers of the routine unit: run SQL with an error box, test whether a value exists, read one
// value by one or two keys, build a grid search statement, and small yes/no questions about jobs, suppliers,
// customers and purchase orders. Table and column names are the caller's program constants; values are bound
// as parameters or written with SqlStr. Each routine opens its own query on JOBDATA2 unless it says it uses
// the main data module's temporary query, and starts no transaction.
#include <string>
#include <vector>

#include "platform/base/variant.h"

namespace db {
class TField;
}
namespace ui {
class TDBGrid;
}

namespace core {

// Runs the lines as one statement. On failure shows "SQL Error:" with the server's message and
// "On SQL statement:" with the statement text in an error box and returns false.
bool ExecSqlWithErrorBox(const std::vector<std::string>& lines);

bool ValueExistsInTable(const std::string& table, const std::string& column, const std::string& value,
                        bool caseSensitive);
bool FindRowByUpperValue(const std::string& column, const std::string& value, const std::string& table);
bool RowExistsByTwoKeys(const std::string& table, const std::string& column, const std::string& keyColumn1,
                        const std::string& keyColumn2, const std::string& keyValue1, const std::string& keyValue2);
// The column's value of the first row matching both text keys; false and an empty text when none.
bool LookupValueByTwoKeys(const std::string& table, const std::string& column, const std::string& keyColumn1,
                          const std::string& keyColumn2, const std::string& keyValue1, const std::string& keyValue2,
                          std::string& result);
// The same with the second key compared as a number.
bool LookupValueByTextAndNumberKey(const std::string& table, const std::string& column,
                                   const std::string& keyColumn1, const std::string& keyColumn2,
                                   const std::string& keyValue1, double keyValue2, std::string& result);
// Through the main data module's temporary query: the value when exactly one row matches, else false (the
// boolean) in the result.
void LookupFieldValue(const std::string& table, const std::string& column, const base::Variant& keyValue,
                      const std::string& keyColumn, base::Variant& result);
// Whether a row other than the one with that key holds the value in the column, ignoring case.
bool DuplicateValueExists(const std::string& table, const std::string& column, const std::string& keyColumn,
                          double keyValue, const std::string& value);
// Moves the field's dataset from its first row to the first row whose field equals the text; at the end
// (after the last row) when none does.
bool LocateTableValue(db::TField& field, const std::string& text, bool ignoreCase);
// A right-aligned string field gets the trimmed text padded in front to its size (or cut to it).
void SetPaddedFieldText(db::TField& field, const std::string& text);
// The "SERVER NAME" parameter of a database alias, empty when the alias has none.
std::string GetAliasServerNameParam(const std::string& aliasName);
// ADDFIELDS.NOOFADDFIELDS of the module, 0 when it has no row.
int GetAddFieldCount(const std::string& moduleName);

bool IsReservedWord(const std::string& word);

// A search over every string or memo column of the grid: "SELECT list from table where (c1 LIKE '%t%' or ...)"
// with the full flag, else the WHERE part alone appended to `statement`'s start.
void BuildGridSearchSql(ui::TDBGrid& grid, const std::string& table, const std::string& selectList,
                        std::string& statement, const std::string& whereWord, bool full, bool upperCase,
                        const std::string& searchText, const std::string& orderBy);

bool IsTrueText(const std::string& text);  // "T" or "TRUE", trimmed, without regard to case
bool IsAgingByDueDate();
std::string GetPOTransType();
bool JobTypeUsesOperations(const std::string& jobType);
bool JobTypeUsesScheduling(const std::string& jobType);
bool IsJobTypeUsed(const std::string& jobType);
bool ItemHasBOM(const std::string& itemCode);
bool PurchaseOrderExists(const std::string& poNumber);
bool SupplierIsMissing(const std::string& supplierName);
bool IsCustomerPONeeded(const std::string& customerName, const std::string& contractId);
double RoundToDecimals(int decimals, double value);
double RoundTo2Decimals(double value);

}  // namespace core
