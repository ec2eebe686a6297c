#pragma once
// The one literal form of each kind of value in the SQL the program writes, the small text builders for
// conditions and expressions, and the shared query routines.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/currency.h"
#include "platform/base/datetime.h"
#include "platform/base/string_list.h"
#include "platform/base/variant.h"

namespace db {
class TDatabase;
class TCustomQuery;
class TQuery;
class TField;
}  // namespace db

namespace core {

class TNameValueList;

// The database name of the company database: "JOBDATA2". An empty database name means this one.
std::string GetDatabaseName();

// ---- Literals. Numbers always use ".", dates "/" and times ":", whatever the locale.

std::string SqlStr(std::string_view text);         // 'O''Brien'
// An unquoted identifier (a letter, then letters, digits, "_" or "$"; at most 63): the only form of a table,
// column or trigger name taken from data that may be written into SQL.
bool IsPlainIdentifier(const std::string& name);
std::string SqlStrOrNull(std::string_view text);   // NULL when blank, else SqlStr of the untrimmed text
// Mask "#0" for decimals <= 0, else "#0." and that many "#": at most 18 significant digits, trailing zeros
// dropped, the point only when a fraction remains; an integer part of 19 or more digits is written in the
// general format with 15 significant digits.
std::string FormatFloatDecimals(double value, int decimals);
std::string SqlFloat(double value);  // FormatFloatDecimals at 20 decimals
std::string SqlFloatOrNull(double value, double nullValue);
std::string SqlInt(int32_t value);
std::string SqlIntOrNull(int32_t value, int32_t nullValue);
std::string SqlCurrency(base::Currency value);
std::string SqlDate(base::TDateTime value);      // 'YYYY/MM/DD'
std::string SqlTime(base::TDateTime value);      // 'HH:NN:SS:ZZZ'
std::string SqlDateTime(base::TDateTime value);  // 'YYYY/MM/DD HH:NN:SS:ZZZ'
std::string SqlDateTimeOrNull(base::TDateTime value, base::TDateTime nullValue);
std::string SqlBool(bool value);  // 'T' / 'F'
std::string BoolToTFText(bool value);
bool TFToBool(std::string_view text);
bool AFlagToBool(std::string_view text);
std::string BoolToActiveFlag(bool value);  // A / I
std::string SqlActiveFlag(bool value);     // 'A' / 'I'
// The literal of the field's current value by its data type (a null field gives its empty value's literal);
// false for a missing field or a data type without a literal form.
bool FieldToSqlLiteral(const db::TField* field, std::string& literal);
std::string VariantToSqlLiteral(const base::Variant& value);  // a date-time variant writes the date only
std::string SqlEqualsOrIsNull(std::string_view column, const base::Variant& value);

// ---- Conditions and expressions.

std::string AppendWhereCondition(std::string_view clause, std::string_view condition);
std::string SqlParenthesize(std::string_view text);
std::string SqlAliasPrefix(std::string_view alias);
std::string SqlConcatWithSeparator(const std::vector<std::string>& parts, std::string_view separator = {});
std::string JoinQuotedStrings(const base::TStringList& list, std::string_view quote);
std::string JoinSingleQuotedStrings(const base::TStringList& list);
std::string SqlQuotedList(const std::vector<std::string>& texts);
std::string JoinFloatLiterals(const std::vector<double>& values, std::string_view quote = {});
std::string SqlCaseWhen(std::string_view x, std::string_view y, std::string_view a, std::string_view b);
std::string SqlCaseIf(std::string_view condition, std::string_view a, std::string_view b);
std::string SqlCaseFromList(std::string_view x, const TNameValueList& list, std::string_view elseText = {});
std::string SqlCaseBool(std::string_view x, std::string_view y);
std::string SqlCaseBoolIf(std::string_view condition);
std::string SqlCaseWhenTrue(std::string_view flag, std::string_view a, std::string_view b);
std::string SqlDivide(std::string_view a, std::string_view b);
std::string SqlCompareCall(std::string_view procedure, std::string_view a, std::string_view b);
std::string SqlCompareUnitCost(std::string_view a, std::string_view b);
std::string SqlCompareInvQty(std::string_view a, std::string_view b);
std::string SqlSafeDivideCompared(std::string_view a, std::string_view b, std::string_view fallback,
                                  std::string_view procedure);
std::string SqlSafeDivide(std::string_view a, std::string_view b, std::string_view fallback);
std::string SqlSafeDivideOrSelf(std::string_view a, std::string_view b);
std::string SqlSafePercentCompared(std::string_view a, std::string_view b, std::string_view fallback,
                                   std::string_view procedure);
std::string SqlPercentOrOne(std::string_view a, std::string_view b, std::string_view procedure);
std::string SqlUnitCostPercent(std::string_view a, std::string_view b);
std::string SqlSafeRatio(std::string_view a, std::string_view b, std::string_view fallback);
std::string SqlSafePercent(std::string_view a, std::string_view b, std::string_view fallback);
std::string SqlSafePercentOrZero(std::string_view a, std::string_view b);

// Job-type selections of the job screens and reports.
std::string GetMakeToStockJobTypesSql();
std::string GetServiceJobTypesSql();

// ---- Shared query routines. The shared query is one process-wide query: a result opened by one routine
// stays open only until the next call of any of them. Server errors pass to the caller unchanged.

db::TQuery& GetSqlUtilsQuery();
db::TQuery& OpenSqlQuery(const std::string& sql, const std::string& databaseName = {});
int64_t ExecSqlQuery(const std::string& sql, const std::string& databaseName = {});
// The named field of the first row; null when the query is not open, has no rows or lacks the field.
db::TField* SelectFieldValue(const std::string& sql, const std::string& fieldName,
                             const std::string& databaseName = {});
bool SelectFloat(const std::string& sql, const std::string& fieldName, double& value,
                 const std::string& databaseName = {});
base::TDateTime GetServerTimestamp(const std::string& databaseName = {});
base::TDateTime GetServerDate(const std::string& databaseName = {});
double GetNextUniqueRefNo(const std::string& databaseName = {});
double GetNextBatchNo(const std::string& databaseName = {});
bool GetTableDescription(const std::string& databaseName, const std::string& tableName, std::string& description);
bool TableExists(const std::string& databaseName, const std::string& tableName);

// The query's database, else the session's JOBDATA2; raises EVyxError when there is neither.
db::TDatabase& getDatabase(db::TCustomQuery* query);
// Raises "There is currently a pending transaction." when that database is in a transaction.
void BeginQueryTransaction(db::TCustomQuery* query = nullptr);
void CommitQueryTransaction(db::TCustomQuery* query = nullptr);
void RollbackQueryTransaction(db::TCustomQuery* query = nullptr);
// Posts (or deletes) the query's row in a transaction of its own; a failure is rolled back and rethrown.
void ChangeRowInOwnTransaction(db::TCustomQuery& query, bool post);

// The program-wide rule: start a transaction only when none is active, and commit or roll back only the one
// started. Keep the flag of StartTransactionIfNone and pass it to one of the others.
bool StartTransactionIfNone(db::TDatabase& database);
void CommitIfStarted(db::TDatabase& database, bool started);
void RollbackIfStarted(db::TDatabase& database, bool started);

// Runs the text directly on the database of getDatabase(query); returns the rows affected.
int64_t ExecuteOnDatabase(const std::string& sql, db::TCustomQuery* query = nullptr);

// Makes a trigger of the table active or inactive in a transaction of its own. Failures are shown in an
// error box and give false; a transaction already pending on the database raises.
bool SetTriggerActive(const std::string& tableName, const std::string& triggerName, bool active,
                      db::TCustomQuery* query = nullptr);

}  // namespace core
