#pragma once
// What every brulrpt window shares: the values of the run (its command line, the database and the company),
// the company's print settings, display formats and small routines, and the saved option sets ("layouts")
// of a report class in RPTSET_MASTER and RPTSET_DETAIL.
//
// Reused rather than repeated here: LIKE patterns are core::TVyxUtils::MakeLikePattern, focusing a control
// is coreui::SetFocusIfPossible.
#include <functional>
#include <string>
#include <vector>

#include "platform/base/datetime.h"

namespace db {
class TDatabase;
}

namespace brulrpt {

// The command line as brulrpt takes it: launch token, database ("server:path"), report code and key.
struct TRunArgs {
  std::string Token, Database, Code, Key;
};
TRunArgs& RunArgs();
// Appended to the help topic of a few windows; start-up sets it to the report code.
std::string& HelpTopicSuffix();
// The database path and company name of the run, set by each window as it connects.
std::string& DatabasePath();
std::string& CompanyName();
// The report launcher's company data location box while the launcher is open (none otherwise).
std::function<std::string()>& LauncherDatabaseText();

// The database argument; when it is blank, the launcher's box, or empty without a launcher.
std::string GetDatabasePath();
// "select COMPANY from SETUP": the trimmed name, or the database path when it is blank. Without a SETUP row
// an error box "ERROR: This company does not have a system record." and false.
bool LoadCompanyName(db::TDatabase& database);
std::string GetGlobalPaperSize(db::TDatabase& database);  // "Letter" when blank; empty without SETUP
int GetUnitCostDecimals(db::TDatabase& database);          // 0 without SETUP
// The home currency's symbol, trimmed.
std::string GetDefaultCurrencySymbol(db::TDatabase& database);

// "positive;negative" by the regional settings; the symbol given (trimmed) or else the home currency's.
std::string BuildNumberDisplayFormat(db::TDatabase& database, int decimals, bool money, bool grouping, bool fixedDecimals,
                                     const std::string& currencySymbol);
// A display format whose "$" prints as the platform's currency symbol (RegionalFormats().CurrencyString).
std::string CurrencySymbolMask(const std::string& mask);
// Month/day/four-digit year without leading zeros.
std::string DateToMDYText(base::TDateTime date);
// The program's short date form (base::ShortDateMask), as the printed dates show it.
const std::string& ShortDateMask();
std::string ShortDateText(base::TDateTime date);
// Halves away from zero, with no tolerance: a value stored just below a half rounds down.
double RoundToPlaces(int decimals, double value);
void RepeatChar(int count, char c, std::string& text);
// "Insert into T (A, B) Values (:A, :B)" over the table's columns in their stored order.
std::string BuildInsertStatement(db::TDatabase& database, const std::string& tableName);
inline std::string BoolToTF(bool flag) { return flag ? "T" : "F"; }

// ---- Layouts. Writes run in the connection's transaction (started when none is active, committed at the
// end); a failure rolls back what they started, shows the message and reports false (0 for an id).
int AddReportLayout(db::TDatabase& database, const std::string& reportClass, const std::string& name);
bool AddReportLayoutDetails(db::TDatabase& database, const std::vector<std::string>& codes,
                            const std::vector<std::string>& values, int id);
bool DeleteReportLayoutDetails(db::TDatabase& database, int id);
bool DeleteReportLayout(db::TDatabase& database, const std::string& reportClass, const std::string& name);
bool SetDefaultReportLayout(db::TDatabase& database, const std::string& reportClass, const std::string& name);
int GetReportLayoutId(db::TDatabase& database, const std::string& reportClass, const std::string& name);
// True, after the warning "The layout name already exists.", when the class has the name.
bool ReportLayoutExists(db::TDatabase& database, const std::string& reportClass, const std::string& name);
// Warns and fails for a blank name or one of more than 40 characters (trimmed).
bool ValidReportLayoutName(const std::string& name);
// The layout of the class and the name exactly as given; both lists empty when there is none.
void LoadReportLayout(db::TDatabase& database, const std::string& reportClass, const std::string& name,
                      std::vector<std::string>& values, std::vector<std::string>& codes);
// The value of the code (compared upper-cased), the default when there is none.
std::string GetLayoutSetting(const std::vector<std::string>& codes, const std::vector<std::string>& values,
                             const std::string& code, const std::string& defaultValue);
void AddLayoutSetting(std::vector<std::string>& codes, std::vector<std::string>& values, const std::string& code,
                      const std::string& value);

}  // namespace brulrpt
