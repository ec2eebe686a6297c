/*
 * Gives the report windows their shared run values, company settings, number and date texts, and
 * saved layouts. The run values are function-local statics returned by reference, so a change by
 * one caller is seen by all. Readers open a TStatement and take its rows, while the layout writers
 * hand their SQL as a lambda to LayoutWrite, which handles the transaction and the error boxes. A
 * layout is one RPTSET_MASTER row, found by class and description, with RPTSET_DETAIL rows tied to
 * its id, so AddReportLayout has to come before AddReportLayoutDetails.
 */
#include "apps/brulrpt/rpt_utils.h"

#include <cmath>
#include <exception>

#include "core/data/ledger/fx_utils.h"
#include "core/data/modules/error_box.h"
#include "core/data/settings/number_display_formats.h"
#include "core/data/settings/regional_formats.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/base/utf8_length.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/text_layout.h"
#include "platform/ui/model/dialogs.h"

namespace brulrpt {

namespace {

constexpr const char* kNoSystemRecord = "ERROR: This company does not have a system record.";

// Binds a query to its database and text, ready for parameters. It is used as a local, so the
// query ends with the caller's scope, also when an exception leaves it.
struct TStatement {
  explicit TStatement(db::TDatabase& database, const std::string& sql) {
    q.SetDatabase(&database);
    q.SQL.SetText(sql);
  }
  db::TQuery q;
};

// A statement on the layout of a class and a name (trimmed): :CLASS and :DESCRIPTION.
void ExecOnLayout(db::TDatabase& database, const std::string& sql, const std::string& reportClass,
                  const std::string& name) {
  TStatement s(database, sql);
  s.q.ParamByName("CLASS").SetAsString(reportClass);
  // Names are trimmed here and in GetReportLayoutId alike, so " Weekly " is stored as "Weekly" and
  // found again under either spelling.
  s.q.ParamByName("DESCRIPTION").SetAsString(base::Trim(name));
  s.q.ExecSQL();
}

// A layout write in the connection's transaction: started here when none is active, and then committed or
// rolled back here; one that was already active is left to its owner.
template <class Work>
bool LayoutWrite(db::TDatabase& database, const char* startError, const char* commitError, Work work) {
  // Records who owns the transaction: only one started here may be committed or rolled back here.
  bool started = false;
  try {
    if (!database.InTransaction()) {
      database.StartTransaction();
      started = true;
    }
  } catch (const std::exception&) {
    core::ShowErrorBox(startError);
    return false;
  }
  // Does nothing for a caller's transaction. A failing rollback is swallowed so that the first
  // error is the one reported.
  auto rollback = [&] {
    if (!started) return;
    try {
      database.Rollback();
    } catch (const std::exception&) {
    }
  };
  try {
    work();
  } catch (const std::exception& e) {
    // The rollback comes before the box, so the transaction is not held open while the message is
    // shown.
    rollback();
    core::ShowErrorBox(e.what());
    return false;
  }
  // In a caller's transaction, true means only that the statements ran; nothing is permanent until
  // the owner commits. After a failure, too, the owner decides what happens to the statements that
  // had already run.
  if (!started) return true;
  try {
    database.Commit();
  } catch (const std::exception&) {
    // Without this the connection could stay in the transaction, and the next LayoutWrite would
    // take it for a caller's and not commit its own work.
    rollback();
    core::ShowErrorBox(commitError);
    return false;
  }
  return true;
}

}  // namespace

TRunArgs& RunArgs() {
  static TRunArgs args;
  return args;
}

std::string& HelpTopicSuffix() {
  static std::string suffix;
  return suffix;
}

std::string& DatabasePath() {
  static std::string path;
  return path;
}

std::string& CompanyName() {
  static std::string name;
  return name;
}

std::function<std::string()>& LauncherDatabaseText() {
  static std::function<std::string()> text;
  return text;
}

std::string GetDatabasePath() {
  // Trimming serves the test only; the argument is returned as it was given.
  if (!base::Trim(RunArgs().Database).empty()) return RunArgs().Database;
  // The function object is tested before the call because calling an empty std::function throws.
  return LauncherDatabaseText() ? LauncherDatabaseText()() : std::string();
}

bool LoadCompanyName(db::TDatabase& database) {
  TStatement s(database, "select COMPANY from SETUP");
  s.q.Open();
  if (s.q.Eof()) {
    core::ShowErrorBox(kNoSystemRecord);
    return false;
  }
  const std::string company = base::Trim(s.q.Fields(0).AsString());
  // DatabasePath has to be set before this call, or a blank company name leaves CompanyName empty
  // as well.
  CompanyName() = company.empty() ? base::Trim(DatabasePath()) : company;
  return true;
}

std::string GetGlobalPaperSize(db::TDatabase& database) {
  TStatement s(database, "select GLOBALPAPERSIZE from SETUP");
  s.q.Open();
  if (s.q.Eof()) {
    core::ShowErrorBox(kNoSystemRecord);
    // An empty result means there is no SETUP row and the user has been told; a blank setting
    // gives "Letter" instead, so callers can tell the two apart.
    return {};
  }
  const std::string paper = base::Trim(s.q.Fields(0).AsString());
  return paper.empty() ? "Letter" : paper;
}

int GetUnitCostDecimals(db::TDatabase& database) {
  TStatement s(database, "select DECIMAL_UNIT_COST from SETUP");
  s.q.Open();
  // No error box here, unlike the two readers above: 0 stands both for a missing row and for a
  // stored 0.
  return s.q.Eof() ? 0 : s.q.Fields(0).AsInteger();
}

std::string GetDefaultCurrencySymbol(db::TDatabase&) { return base::Trim(core::TFXUtils::GetHomeCurrencySymbol()); }

std::string BuildNumberDisplayFormat(db::TDatabase& database, int decimals, bool money, bool grouping, bool fixedDecimals,
                                     const std::string& currencySymbol) {
  // Stays empty when money is false. For money the first non-blank wins: the symbol given, then
  // the home currency's, then a single space.
  std::string symbol;
  if (money) {
    symbol = base::Trim(currencySymbol);
    if (symbol.empty()) symbol = GetDefaultCurrencySymbol(database);
    // The core format reads blank as "no symbol"; an empty home symbol means the same here.
    if (symbol.empty()) symbol = " ";
  }
  return core::MakeDisplayFormat(decimals, money, grouping, symbol, fixedDecimals);
}

std::string CurrencySymbolMask(const std::string& mask) {
  std::string quoted = "\"" + core::RegionalFormats().CurrencyString + "\"", out;
  // The quotes make the format treat the symbol as literal text. With the currency string "kr",
  // the mask $#,##0.00 becomes "kr"#,##0.00.
  for (char c : mask) out += c == '$' ? quoted : std::string(1, c);
  return out;
}

// 5 March 2024 gives 3/5/2024, whatever the regional settings are.
std::string DateToMDYText(base::TDateTime date) {
  const base::DateParts d = base::DecodeDate(date);
  return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}

const std::string& ShortDateMask() { return base::ShortDateMask(); }

std::string ShortDateText(base::TDateTime date) { return base::ShortDateText(date); }

// The doubled fraction truncates to -1, 0 or 1 and so decides the last step. With one decimal,
// 0.25 scales to 2.5, whole is 2, the fraction adds 1, and the result is 0.3; -0.25 gives -0.3.
// With two decimals, 1.005 scales to just under 100.5, the fraction adds 0, and the result is 1.
double RoundToPlaces(int decimals, double value) {
  const double m = std::pow(10.0, decimals);
  const double scaled = value * m;
  const double whole = std::trunc(scaled);
  return (whole + std::trunc(2 * (scaled - whole))) / m;
}

void RepeatChar(int count, char c, std::string& text) {
  // Appends to what the text already holds. The test matters because a negative count cast to
  // size_t would become a huge length.
  if (count > 0) text.append(static_cast<size_t>(count), c);
}

std::string BuildInsertStatement(db::TDatabase& database, const std::string& tableName) {
  // The name is compared with the system table as stored, and Firebird keeps unquoted names in
  // upper case, so pass it that way. A table that is not found raises no error here and yields
  // empty brackets.
  TStatement s(database,
               "select trim(RDB$FIELD_NAME) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = :TABLE_NAME"
               " order by RDB$FIELD_POSITION");
  s.q.ParamByName("TABLE_NAME").SetAsString(tableName);
  s.q.Open();
  std::string columns, params;
  for (; !s.q.Eof(); s.q.Next()) {
    const std::string column = base::Trim(s.q.Fields(0).AsString());
    columns += (columns.empty() ? "" : ", ") + column;
    params += (params.empty() ? ":" : ", :") + column;
  }
  return "Insert into " + tableName + " (" + columns + ")" + " Values (" + params + ")";
}

// ---- Layouts

int AddReportLayout(db::TDatabase& database, const std::string& reportClass, const std::string& name) {
  // The new row starts with default 'F'; only SetDefaultReportLayout changes that. Nothing here
  // tests for a duplicate name, as that is what ReportLayoutExists is for. The id is read back by
  // class and name once the write has succeeded.
  const bool ok = LayoutWrite(database, "ERROR: Unable to start the master layout record transaction.",
                              "ERROR: Unable to commit the master layout record transaction.", [&] {
                                ExecOnLayout(database,
                                             "insert into RPTSET_MASTER (RPTSETM_CLASS, RPTSETM_DESC, RPTSETM_DEFAULT)"
                                             " values (:CLASS, :DESCRIPTION, 'F')",
                                             reportClass, name);
                              });
  return ok ? GetReportLayoutId(database, reportClass, name) : 0;
}

bool AddReportLayoutDetails(db::TDatabase& database, const std::vector<std::string>& codes,
                            const std::vector<std::string>& values, int id) {
  // All pairs go through one LayoutWrite, so when it starts the transaction itself, a failure at
  // the third pair also takes back the first two.
  return LayoutWrite(database, "ERROR: Unable to start the transaction to add layout detail records.",
                     "ERROR: Unable to commit the transaction to add layout detail records.", [&] {
                       TStatement s(database,
                                    "insert into RPTSET_DETAIL (RPTSETD_MASTUNID, RPTSETD_SETCODE, RPTSETD_SETVALUE)"
                                    " values (:ID, :CODE, :SETVALUE)");
                       for (size_t i = 0; i < codes.size(); ++i) {
                         s.q.ParamByName("ID").SetAsInteger(id);
                         s.q.ParamByName("CODE").SetAsString(codes[i]);
                         // The codes set the number of rows: three codes with two values store an
                         // empty third value, and surplus values are ignored.
                         s.q.ParamByName("SETVALUE").SetAsString(i < values.size() ? values[i] : std::string());
                         s.q.ExecSQL();
                       }
                     });
}

// The master row stays, so the same id can take a new set from AddReportLayoutDetails. The two
// calls form one unit only inside a transaction the caller has started.
bool DeleteReportLayoutDetails(db::TDatabase& database, int id) {
  return LayoutWrite(database, "ERROR: Unable to start the transaction to delete layout detail records.",
                     "ERROR: Unable to commit the transaction to delete layout detail records.", [&] {
                       TStatement s(database, "delete from RPTSET_DETAIL where RPTSETD_MASTUNID = :ID");
                       s.q.ParamByName("ID").SetAsInteger(id);
                       s.q.ExecSQL();
                     });
}

bool DeleteReportLayout(db::TDatabase& database, const std::string& reportClass, const std::string& name) {
  // The statement names the master row only. DeleteReportLayoutDetails needs the id, which can no
  // longer be looked up by name once this row is gone, so read it first.
  return LayoutWrite(database, "ERROR: Unable to start the deletion transaction.",
                     "ERROR: Unable to commit the deletion transaction.", [&] {
                       ExecOnLayout(database,
                                    "delete from RPTSET_MASTER where RPTSETM_CLASS = :CLASS and RPTSETM_DESC = :DESCRIPTION",
                                    reportClass, name);
                     });
}

bool SetDefaultReportLayout(db::TDatabase& database, const std::string& reportClass, const std::string& name) {
  return LayoutWrite(database, "ERROR: Unable to start the transaction to change default status.",
                     "ERROR: Unable to commit the transaction to change default status.", [&] {
                       // The whole class is cleared before the one layout is set; in the other
                       // order the new default would be wiped. The name must be that of an
                       // existing layout, since one that matches no row leaves the class without a
                       // default.
                       TStatement all(database, "update RPTSET_MASTER set RPTSETM_DEFAULT = 'F' where RPTSETM_CLASS = :CLASS");
                       all.q.ParamByName("CLASS").SetAsString(reportClass);
                       all.q.ExecSQL();
                       ExecOnLayout(database,
                                    "update RPTSET_MASTER set RPTSETM_DEFAULT = 'T'"
                                    " where RPTSETM_CLASS = :CLASS and RPTSETM_DESC = :DESCRIPTION",
                                    reportClass, name);
                     });
}

int GetReportLayoutId(db::TDatabase& database, const std::string& reportClass, const std::string& name) {
  TStatement s(database,
               "select first 1 RPTSETM_UNID from RPTSET_MASTER where RPTSETM_CLASS = :CLASS and RPTSETM_DESC = :DESCRIPTION");
  s.q.ParamByName("CLASS").SetAsString(reportClass);
  s.q.ParamByName("DESCRIPTION").SetAsString(base::Trim(name));
  s.q.Open();
  // 0 means "no such layout", and ReportLayoutExists relies on that.
  return s.q.Eof() ? 0 : s.q.Fields(0).AsInteger();
}

bool ReportLayoutExists(db::TDatabase& database, const std::string& reportClass, const std::string& name) {
  if (GetReportLayoutId(database, reportClass, name) == 0) return false;
  ui::WarningBox("The layout name already exists.");
  return true;
}

bool ValidReportLayoutName(const std::string& name) {
  const std::string trimmed = base::Trim(name);
  // The length is taken after trimming, so 40 characters with blanks around them pass. It is not a
  // byte count: 40 accented letters take 80 bytes in UTF-8 and still fit.
  if (base::Utf8Length(trimmed) > 40) {
    ui::WarningBox("The layout name cannot exceed 40 characters.");
    return false;
  }
  if (trimmed.empty()) {
    ui::WarningBox("The layout name cannot be blank.");
    return false;
  }
  return true;
}

// The values list comes before the codes list here, the reverse of GetLayoutSetting and
// AddLayoutSetting. Both have the same type, so a swapped call still compiles.
void LoadReportLayout(db::TDatabase& database, const std::string& reportClass, const std::string& name,
                      std::vector<std::string>& values, std::vector<std::string>& codes) {
  values.clear();
  codes.clear();
  // The query asks for no order, so look settings up by code and not by position.
  TStatement s(database,
               "select D.RPTSETD_SETCODE, D.RPTSETD_SETVALUE from RPTSET_DETAIL D"
               " join RPTSET_MASTER M on M.RPTSETM_UNID = D.RPTSETD_MASTUNID"
               " where M.RPTSETM_CLASS = :CLASS and M.RPTSETM_DESC = :DESCRIPTION");
  s.q.ParamByName("CLASS").SetAsString(reportClass);
  // Not trimmed, unlike in GetReportLayoutId, so pass the name as it is stored.
  s.q.ParamByName("DESCRIPTION").SetAsString(name);
  s.q.Open();
  for (; !s.q.Eof(); s.q.Next()) {
    // Both lists grow together, which keeps a code and its value at the same index.
    codes.push_back(s.q.Fields(0).AsString());
    values.push_back(s.q.Fields(1).AsString());
  }
}

std::string GetLayoutSetting(const std::vector<std::string>& codes, const std::vector<std::string>& values,
                             const std::string& code, const std::string& defaultValue) {
  const std::string wanted = base::UpperCase(code);
  // The first match wins, and the shorter list bounds the search. A stored empty value is returned
  // as it is; the default is only for a code that is not there.
  for (size_t i = 0; i < codes.size() && i < values.size(); ++i)
    if (base::UpperCase(codes[i]) == wanted) return values[i];
  return defaultValue;
}

// Does not look for an existing entry: if a code is added twice, GetLayoutSetting keeps returning
// the first value.
void AddLayoutSetting(std::vector<std::string>& codes, std::vector<std::string>& values, const std::string& code,
                      const std::string& value) {
  codes.push_back(code);
  values.push_back(value);
}

}  // namespace brulrpt
