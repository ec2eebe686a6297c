/*
 * Runs the data repairs and schema changes that belong to single database versions, where an
 * update needs more than plain SQL. RunExternalCode looks a phase and version up in the table from
 * Steps(), runs the matching function on the host's database and then closes and reopens that
 * database. Steps read whole result sets through Rows and write through Exec, while the two
 * procedure changes go through ExecSQLUsingIB on connections of their own. A false result means
 * the step refused or failed. Steps wrapped in Guarded log their errors and return false; others
 * let exceptions rise to the caller.
 */
#include "apps/bruldbupd/external_code.h"

#include <cmath>
#include <exception>
#include <functional>
#include <memory>

#include "apps/bruldbupd/clean_file_attachments.h"
#include "apps/bruldbupd/cust_name_cleanup.h"
#include "apps/bruldbupd/dbupd_log.h"
#include "apps/bruldbupd/exec_sql.h"
#include "apps/bruldbupd/fix_line_cards.h"
#include "apps/bruldbupd/inv_reversal_links.h"
#include "apps/bruldbupd/pick_char_fix.h"
#include "apps/bruldbupd/primary_output_cleanup.h"
#include "apps/bruldbupd/upgrade_host.h"
#include "areas/shell/startup/cipher.h"
#include "areas/shell/users/user_object.h"
#include "core/data/reports/bom_circular_check.h"
#include "platform/base/utf8_length.h"
#include "platform/base/exception.h"
#include "platform/base/format_float.h"
#include "platform/base/string_list.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/dialogs.h"

namespace dbupd {

// The eleven blanks match the width of "    Error: ", four blanks plus seven characters, so the
// two must change together.
void LogStepError(const std::string& text) { LogErrorLines(text, "    Error: ", std::string(11, ' ')); }

namespace {

using base::Variant;

// Raises instead of returning null, so callers can use the reference unchecked. Inside Guarded
// this becomes a logged failure; elsewhere it reaches the caller of RunExternalCode.
db::TDatabase& Db(TUpgradeHost& host) {
  db::TDatabase* database = host.GetDatabase();
  if (!database) throw base::Exception("ExternalCode error: No database given");
  return *database;
}

// The query is returned unopened so that Rows can still set its parameters before Open.
std::unique_ptr<db::TQuery> Select(TUpgradeHost& host, const std::string& sql) {
  auto q = std::make_unique<db::TQuery>();
  q->SetDatabase(&Db(host));
  q->SQL = sql;
  return q;
}

// Every row of a select, its columns as texts or nulls, read before anything is written.
std::vector<std::vector<Variant>> Rows(TUpgradeHost& host, const std::string& sql,
                                       const std::vector<std::pair<std::string, Variant>>& params = {}) {
  auto q = Select(host, sql);
  // Selects take named parameters (":L"), unlike Exec, whose "?" marks are filled by position.
  for (const auto& [name, value] : params) q->ParamByName(name).Value = value;
  q->Open();
  std::vector<std::vector<Variant>> rows;
  for (; !q->Eof(); q->Next()) {
    std::vector<Variant> row;
    // A null stays a null Variant, so a value read here can be written back by Exec without
    // turning into an empty text or a zero.
    for (int i = 0; i < q->FieldCount(); ++i)
      row.push_back(q->Fields(i).IsNull() ? Variant::Null() : q->Fields(i).Value());
    rows.push_back(std::move(row));
  }
  return rows;
}

// The values fill the "?" marks from left to right, so their order must follow the statement, with
// the key of the WHERE clause last.
void Exec(TUpgradeHost& host, const std::string& sql, const std::vector<Variant>& values = {}) {
  Db(host).Execute(sql, values);
}

// A step whose errors are logged and turned into a false result.
bool Guarded(const std::function<bool()>& step) {
  // Only exceptions derived from std::exception are turned into false; anything else passes
  // through. Writes that the step made before the error are not undone here.
  try {
    return step();
  } catch (const std::exception& e) {
    LogStepError(e.what());
    return false;
  }
}

// The n-th field (from 0) of a "field;caption;" entry.
std::string EntryField(const std::string& entry, size_t n) {
  // A field that the entry lacks reads as empty: for "ITEMCODE;Item;" field 0 is "ITEMCODE", field
  // 1 is "Item" and field 5 is "".
  std::vector<std::string> fields = base::SplitString(entry, ";");
  return n < fields.size() ? fields[n] : std::string();
}

// Every line gets a CRLF, the last one too, and an empty list gives an empty text. Readers of the
// stored text must expect the empty piece after the final break.
std::string JoinLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Dropping empty pieces keeps a trailing delimiter from turning into a blank entry, which would be
// written back as ";;".
std::vector<std::string> NonEmptyPieces(const std::string& text, const char* delimiters) {
  std::vector<std::string> pieces;
  for (const std::string& piece : base::SplitString(text, delimiters))
    if (!piece.empty()) pieces.push_back(piece);
  return pieces;
}

// ---- master lists -------------------------------------------------------------------------------------------

// Rewrites the field list of a master list through `edit`, which returns true when it changed the entries.
void EditMasterList(TUpgradeHost& host, const std::string& listName, bool anyCase,
                    const std::function<bool(std::vector<std::string>&)>& edit) {
  const std::string where = anyCase ? "UPPER(MASTERLIST) = UPPER(:L)" : "MASTERLIST = :L";
  auto rows = Rows(host, "SELECT FIELDLIST FROM MASTERLISTS WHERE " + where, {{"L", Variant(listName)}});
  // A list that is missing or blank is left as it is, and `edit` is not called.
  if (rows.empty() || base::Trim(rows[0][0].AsString()).empty()) return;
  std::vector<std::string> entries = NonEmptyPieces(rows[0][0].AsString(), ",\r\n");
  // Without a change nothing is written, so the stored text keeps its exact layout.
  if (!edit(entries)) return;
  // Each entry is rebuilt from its first two fields only, so anything after the caption is dropped
  // and line breaks between entries become commas, as in "ITEMCODE;Item;,QTYONHAND;On Hand;".
  std::string text;
  for (const std::string& entry : entries)
    text += (text.empty() ? "" : ",") + EntryField(entry, 0) + ";" + EntryField(entry, 1) + ";";
  Exec(host, "UPDATE MASTERLISTS SET FIELDLIST = ? WHERE " +
                 std::string(anyCase ? "UPPER(MASTERLIST) = UPPER(?)" : "MASTERLIST = ?"),
       {Variant(text), Variant(listName)});
}

// The flag works in opposite ways on the two names. With true the list is found in any case but
// the field must match exactly; with false the list name must match exactly and the field is
// compared through SameText.
void RemoveMasterListField(TUpgradeHost& host, const std::string& listName, const std::string& field, bool anyCase) {
  EditMasterList(host, listName, anyCase, [&](std::vector<std::string>& entries) {
    size_t before = entries.size();
    std::erase_if(entries, [&](const std::string& e) {
      return anyCase ? EntryField(e, 0) == field : base::SameText(EntryField(e, 0), field);
    });
    return entries.size() != before;
  });
}

bool Step262(TUpgradeHost& host) {
  return Guarded([&] { RemoveMasterListField(host, "SUPPLIER", "EXPENSETYPE", true); return true; });
}
bool Step445(TUpgradeHost& host) {
  return Guarded([&] { RemoveMasterListField(host, "ITEM", "PURTOORDER", true); return true; });
}
// Only an entry that still has the caption "QtyOH" is changed, so a caption someone has chosen
// stays. "QTYONHAND;QtyOH;" becomes "QTYONHAND;On Hand;".
bool Step507(TUpgradeHost& host) {
  return Guarded([&] {
    EditMasterList(host, "ITEM", true, [](std::vector<std::string>& entries) {
      bool changed = false;
      for (std::string& e : entries)
        if (base::Trim(EntryField(e, 0)) == "QTYONHAND" && base::Trim(EntryField(e, 1)) == "QtyOH") {
          e = EntryField(e, 0) + ";On Hand;";
          changed = true;
        }
      return changed;
    });
    return true;
  });
}
// Makes four separate edits, two fields in each of two lists. A list that is missing or lacks the
// field is passed over, but an exception ends the remaining edits.
bool Step730(TUpgradeHost& host) {
  return Guarded([&] {
    for (const char* list : {"Customer", "Supplier"})
      for (const char* field : {"CURCODE", "FCURRENCY"}) RemoveMasterListField(host, list, field, false);
    return true;
  });
}

// ---- job-type controls --------------------------------------------------------------------------------------

bool JobTypeControls(TUpgradeHost& host, const std::vector<std::tuple<std::string, std::string, int>>& changes) {
  // The changes are applied in the order given. An exception stops those that follow and makes the
  // step fail, while the earlier ones have already been executed.
  return Guarded([&] {
    for (const auto& [control, group, mode] : changes) SetJobTypeControl(host, control, group, mode);
    return true;
  });
}

// ---- menus --------------------------------------------------------------------------------------------------

std::string MenuKey(const std::string& userName) { return shell::MakeCipherKey(shell::MenuListPassPhrase(userName)); }

// A user's menu list as brulmain reads it; a list that does not decipher raises rather than reading as
// empty, so that no write replaces it.
base::TStringList MenuList(const std::string& userName, const std::string& stored) {
  // A blank text is a valid empty list and must not reach the cipher, so the caller can tell it
  // apart from a list that fails to decipher.
  if (base::Trim(stored).empty()) return {};
  return shell::MenuNamesFromCommaText(shell::CipherText(stored, MenuKey(userName), false));
}

// The key is derived from the user name, so the name must be the one given to MenuList; with
// another name the saved list could not be read back.
void SaveMenuList(TUpgradeHost& host, const Variant& userId, const std::string& userName,
                  const base::TStringList& list) {
  Exec(host, "UPDATE UNAMES SET MENUOPT = ? WHERE UNAM_UNIQNO = ?",
       {Variant(shell::CipherText(list.CommaText(), MenuKey(userName), true)), userId});
}

bool Step350(TUpgradeHost& host) {
  auto rows = Rows(host, "SELECT FIRST 1 CONFIGMNU2 FROM SETUP");
  if (rows.empty()) return true;
  // Splitting on the line feed and then stripping a carriage return accepts both kinds of line
  // ending. The empty piece after a final break is removed, since JoinLines would otherwise add a
  // blank line to the text.
  std::vector<std::string> lines = base::SplitString(rows[0][0].AsString(), "\n");
  for (std::string& line : lines)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  // The index is tested before it is lowered, so the unsigned counter stops at 0 and an empty list
  // skips the loop. The search runs from the end and removes one matching line, the last.
  for (size_t i = lines.size(); i-- > 0;)
    if (lines[i] == "mnuAccountingConfiguration") {
      lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
      Exec(host, "UPDATE SETUP SET CONFIGMNU2 = ?", {Variant(JoinLines(lines))});
      break;
    }
  return true;
}

bool Step446(TUpgradeHost& host) {
  bool ok = true;
  auto users = Rows(host, "SELECT UNAM_UNIQNO, USERNAME, MENUOPT FROM UNAMES");
  for (const auto& user : users) {
    // A user without a stored list cannot hold the first menu item, so there is nothing to extend.
    if (base::Trim(user[2].AsString()).empty()) continue;
    // The try block sits inside the loop: a list that cannot be read is logged and makes the step
    // return false, but the other users are still handled.
    try {
      const std::string name = user[1].AsString();
      base::TStringList list = MenuList(name, user[2].AsString());
      bool has3 = false, hasReceipts = false;
      for (int i = 0; i < list.Count(); ++i) {
        has3 = has3 || list[i] == "JobIssuesReceipts3";
        hasReceipts = hasReceipts || list[i] == "miJobReceipts";
      }
      // Only a user who has "JobIssuesReceipts3" and not yet "miJobReceipts" is written, so a
      // second run adds nothing.
      if (!has3 || hasReceipts) continue;
      list.Add("miJobReceipts");
      SaveMenuList(host, user[0], name, list);
    } catch (const std::exception& e) {
      LogStepError(e.what());
      ok = false;
    }
  }
  return ok;
}

bool Grants(TUpgradeHost& host, int version) {
  bool ok = true;
  // GrantMenuItem stands to the left of && so that it is called for each item even after one has
  // failed. With the operands swapped, the first failure would skip the rest.
  for (const std::string& item : GrantedMenuItems(version)) ok = GrantMenuItem(host, item) && ok;
  return ok;
}

// ---- rows -------------------------------------------------------------------------------------------------

double Round6Places(double value) { return std::round(value * 1e6) / 1e6; }  // std::round: half away from zero

std::string PercentText(double percent) {
  std::string text = base::FormatFloat("#.##", percent);
  return text;
}

bool Step281(TUpgradeHost& host) {
  auto setup = Rows(host, "SELECT FIRST 1 MARGIN FROM SETUP");
  // Margin is measured against price when the setting is 'T' or SETUP has no row, and against cost
  // otherwise.
  const bool onPrice = setup.empty() || setup[0][0].AsString() == "T";
  // COALESCE keeps job types whose class group is null; comparing null with 'Make Jobs' would be
  // neither true nor false and would drop their lines.
  auto lines = Rows(host,
                    "SELECT JD.JOBDETNO, JD.UNITPRCE, JD.UNITCOST FROM JOBDETL JD JOIN JOBS J ON J.JOBNO = JD.JOBNO "
                    "JOIN JOBTYPE T ON T.JOBTYPE = J.JOBTYPE WHERE COALESCE(T.CLASSGROUP, '') <> 'Make Jobs'");
  const size_t count = lines.size();
  for (size_t i = 0; i < count; ++i) {
    const double price = lines[i][1].IsNullOrEmpty() ? 0 : lines[i][1].AsFloat();
    const double cost = lines[i][2].IsNullOrEmpty() ? 0 : lines[i][2].AsFloat();
    double margin = 0;
    // The order of the tests guards both divisions. A cost that rounds to zero at six places gives
    // 100 whatever the price, and a zero price with a real cost leaves 0. For price 20 and cost 15
    // the margin is 5 / 20 * 100 = 25 on price, or 5 / 15 * 100 = 33.33 on cost.
    if (Round6Places(cost) == 0)
      margin = 100;
    else if (Round6Places(price) != 0)
      margin = (price - cost) / (onPrice ? price : cost) * 100;
    Exec(host, "UPDATE JOBDETL SET MARGIN = ? WHERE JOBDETNO = ?", {Variant(margin), lines[i][0]});
    // Progress is shown after every tenth line and after the last: 25 lines report at 10, 20 and
    // 25, which is 40, 80 and 100 percent. Testing the count as well ensures that a short run
    // still ends at 100.
    if ((i + 1) % 10 == 0 || i + 1 == count) {
      host.SetStatus("Processing DB281...  Percent Done: " + PercentText(double(i + 1) / double(count) * 100) + "%");
      host.ProcessMessages();
    }
  }
  return true;
}

bool Step345(TUpgradeHost& host) {
  // Columns and labels are paired by index, so the two arrays must keep the same length and order.
  static const char* const kColumns[] = {"ADD1", "ADD2", "EMCITY", "EMSTATE", "EMCODES", "COUNTRY",
                                         "PHONE", "FAX", "EMAIL", "WEB", "MOBILE"};
  static const char* const kLabels[] = {"Address 1", "Address 2", "City", "State/Province", "Postal Code", "Country",
                                        "Phone", "Fax", "Email", "Web", "Mobile"};
  std::string sql = "SELECT UNIID, NOTES";
  for (const char* column : kColumns) sql += std::string(", ") + column;
  for (const auto& row : Rows(host, sql + " FROM EMPLOYEES")) {
    std::string notes = row[1].AsString();
    bool appended = false;
    for (size_t i = 0; i < std::size(kColumns); ++i) {
      // The offset of 2 skips UNIID and NOTES, which come first in the select.
      const std::string value = row[i + 2].AsString();
      if (base::Trim(value).empty()) continue;
      // A line break is needed only after existing text or an earlier appended line, so blank
      // notes do not start with one. Notes "Night shift" and city "Leeds" give "Night shift", a
      // break, then "City: Leeds".
      if (!base::Trim(notes).empty() || appended) notes += "\r\n";
      notes += std::string(kLabels[i]) + ": " + value;
      appended = true;
    }
    if (appended) Exec(host, "UPDATE EMPLOYEES SET NOTES = ? WHERE UNIID = ?", {Variant(notes), row[0]});
  }
  return true;
}

// ---- stored procedures --------------------------------------------------------------------------------------

// PSQL that both procedures share: 10 to the power I_SCALE, by repeated multiplication in a BIGINT, and the
// test that a scaled value lies outside the BIGINT range.
const char* const kScaleMultiplier =
    "  MULTIPLIER = 1;\n"
    "  I = 0;\n"
    "  WHILE (I < I_SCALE) DO\n"
    "  BEGIN\n"
    "    MULTIPLIER = MULTIPLIER * 10;\n"
    "    I = I + 1;\n"
    "  END\n";
// The operand is pasted in twice as PSQL text, so it should be a plain variable name. The outer
// parentheses let two such tests be joined with OR.
std::string OutsideBigint(const std::string& value) {
  return "(" + value + " > 9223372036854775807 OR " + value + " < -9223372036854775808)";
}

bool Step426(TUpgradeHost& host) {
  const std::string path = host.GetWorkingPath();
  // The exception must exist and be committed before the procedure is altered, because Firebird
  // resolves the name when it compiles the body. ExecSQLUsingIB commits each statement by itself,
  // which makes this order sufficient. EXCEPTION_ROUNDNUM is used but not created here, so the
  // database must already have it.
  TVyxUtils::ExecSQLUsingIB(path, "CREATE EXCEPTION EXCEPTION_ROUNDNUM2 'Overflow in RoundNum stored procedure'");
  std::string sql =
      "ALTER PROCEDURE ROUND_NUM (D_NUM DOUBLE PRECISION, I_SCALE INTEGER)\n"
      "RETURNS (D_RESULT DOUBLE PRECISION)\n"
      "AS\n"
      "DECLARE VARIABLE MULTIPLIER BIGINT;\n"
      "DECLARE VARIABLE I INTEGER;\n"
      "BEGIN\n"
      "  IF (I_SCALE < 0) THEN EXCEPTION EXCEPTION_ROUNDNUM;\n";
  sql += kScaleMultiplier;
  sql += "  D_RESULT = COALESCE(D_NUM, 0) * MULTIPLIER;\n";
  // The range test has to come before the cast to BIGINT below, so that an oversized value raises
  // the named exception and not a conversion error.
  sql += "  IF " + OutsideBigint("D_RESULT") + " THEN EXCEPTION EXCEPTION_ROUNDNUM2;\n";
  // The cast to BIGINT does the rounding, since Firebird rounds to the nearest whole number here.
  // With scale 2, 1.237 becomes 123.7, then 124, then 1.24.
  sql +=
      "  D_RESULT = CAST(CAST(D_RESULT AS BIGINT) AS DOUBLE PRECISION) / MULTIPLIER;\n"
      "  SUSPEND;\n"
      "END";
  TVyxUtils::ExecSQLUsingIB(path, sql);
  return true;
}

bool Step434(TUpgradeHost& host) {
  const std::string path = host.GetWorkingPath();
  // Both exceptions are created before the procedure whose body names them, for the same reason as
  // in Step426.
  TVyxUtils::ExecSQLUsingIB(path, "CREATE EXCEPTION COMPARE_SCALE 'Invalid scale parameter sent to COMPARE_DOUBLES "
                                  "stored procedure'");
  TVyxUtils::ExecSQLUsingIB(path, "CREATE EXCEPTION COMPARE_OVERFLOW 'Overflow in COMPARE_DOUBLES stored procedure'");
  // Nulls count as 0. Equal values and values at least 1 apart are decided without scaling, so
  // large numbers that are far apart cannot raise the overflow exception. The scale is therefore
  // checked only when the difference is non-zero and smaller than 1.
  std::string sql =
      "ALTER PROCEDURE COMPARE_DOUBLES (D_NUM1 DOUBLE PRECISION, D_NUM2 DOUBLE PRECISION, I_SCALE INTEGER)\n"
      "RETURNS (COMPARE_RESULT INTEGER)\n"
      "AS\n"
      "DECLARE VARIABLE D_DIFF DOUBLE PRECISION;\n"
      "DECLARE VARIABLE MULTIPLIER BIGINT;\n"
      "DECLARE VARIABLE I INTEGER;\n"
      "DECLARE VARIABLE B1 BIGINT;\n"
      "DECLARE VARIABLE B2 BIGINT;\n"
      "BEGIN\n"
      "  D_NUM1 = COALESCE(D_NUM1, 0);\n"
      "  D_NUM2 = COALESCE(D_NUM2, 0);\n"
      "  D_DIFF = D_NUM1 - D_NUM2;\n"
      "  IF (D_DIFF = 0) THEN COMPARE_RESULT = 0;\n"
      "  ELSE IF (D_DIFF >= 1) THEN COMPARE_RESULT = 1;\n"
      "  ELSE IF (D_DIFF <= -1) THEN COMPARE_RESULT = -1;\n"
      "  ELSE\n"
      "  BEGIN\n"
      "  IF (I_SCALE < 0) THEN EXCEPTION COMPARE_SCALE;\n";
  sql += kScaleMultiplier;
  sql +=
      "  D_NUM1 = D_NUM1 * MULTIPLIER;\n"
      "  D_NUM2 = D_NUM2 * MULTIPLIER;\n";
  sql += "  IF (" + OutsideBigint("D_NUM1") + " OR " + OutsideBigint("D_NUM2") + ") THEN EXCEPTION COMPARE_OVERFLOW;\n";
  // The comparison is made on rounded whole numbers: 1.234 and 1.231 at scale 2 both become 123
  // and give 0, while at scale 3 they are 1234 and 1231 and give 1. Opposite signs are settled
  // first, so that B1 - B2 is taken only where it cannot leave the BIGINT range.
  sql +=
      "  B1 = CAST(D_NUM1 AS BIGINT);\n"
      "  B2 = CAST(D_NUM2 AS BIGINT);\n"
      "  IF (B1 > 0 AND B2 < 0) THEN COMPARE_RESULT = 1;\n"
      "  ELSE IF (B1 < 0 AND B2 > 0) THEN COMPARE_RESULT = -1;\n"
      "  ELSE COMPARE_RESULT = SIGN(B1 - B2);\n"
      "  END\n"
      "  SUSPEND;\n"
      "END";
  TVyxUtils::ExecSQLUsingIB(path, sql);
  return true;
}

// ---- refusals and repairs -----------------------------------------------------------------------------------

bool Step499(TUpgradeHost& host) {
  // This step changes no data. It returns false as a refusal, after logging the work centers that
  // someone has to correct before the update can run.
  return Guarded([&] {
    auto rows = Rows(host,
                     "SELECT WORKCENTERNAME FROM WORKCENTER WHERE ISOUTSIDE = 'T' AND "
                     "(SUPPNAME IS NULL OR SUPPNAME = '')");
    if (rows.empty()) return true;
    std::string names;
    for (const auto& row : rows) names += (names.empty() ? "" : ", ") + row[0].AsString();
    WriteLog(std::string("This update cannot proceed because there are subcontract Work Centers that do not have a "
                         "default supplier specified. \r\rThe following subcontract Work Centers do not have a "
                         "supplier: \r") +
             names + "\r" + "\r" + "Please specify a supplier for these Work Centers and then try " +
             "running the update again.");
    return false;
  });
}

bool Step566(TUpgradeHost& host) {
  return Guarded([&] {
    auto rows = Rows(host, "SELECT FIRST 1 METHOD FROM BOMDEFAULT");
    if (!rows.empty() && !rows[0][0].AsString().empty()) return true;
    // The method row is created first, and only if missing, so that the default set afterwards
    // names an existing method.
    if (Rows(host, "SELECT FIRST 1 METHOD FROM BOMMDTYPE WHERE METHOD = 'DEFAULT'").empty())
      Exec(host, "INSERT INTO BOMMDTYPE (METHOD, DESCRIPT) VALUES ('DEFAULT', 'Default Method')");
    Exec(host, "UPDATE BOMDEFAULT SET METHOD = 'DEFAULT'");
    return true;
  });
}

bool Step567(TUpgradeHost& host) {
  return Guarded([&] {
    // Firebird compares texts without their trailing blanks, so the lengths tell an untrimmed name.
    Exec(host, "UPDATE CUSTDEL SET DELNAME = TRIM(DELNAME) WHERE CHAR_LENGTH(DELNAME) <> CHAR_LENGTH(TRIM(DELNAME))");
    // A new name can collide with one already present, so the groups are read again until none is
    // left. If "Main_2" already existed, the next pass would find that pair and rename one of them
    // "Main_2_2".
    for (;;) {
      auto groups = Rows(host,
                         "SELECT CUSTNAME, UPPER(DELNAME) FROM CUSTDEL GROUP BY CUSTNAME, UPPER(DELNAME) "
                         "HAVING COUNT(*) > 1 ORDER BY CUSTNAME");
      if (groups.empty()) return true;
      for (const auto& group : groups) {
        auto rows = Rows(host,
                         "SELECT CUSTNAME, DELNAME, CUSTDELID FROM CUSTDEL WHERE CUSTNAME = :C AND UPPER(DELNAME) = :U",
                         {{"C", group[0]}, {"U", group[1]}});
        if (rows.empty()) continue;
        const std::string count = std::to_string(rows.size());
        // The column holds 50 characters: the base is cut by characters, never inside one.
        std::string base = rows[0][1].AsString();
        // The cut leaves room for the underscore and the longest number in the group. With 12
        // duplicates the number takes 2 characters, so the base is cut to 47, and 47 + 1 + 2 = 50.
        if (base::Utf8Length(base) + count.size() + 1 > 50) base = base::Utf8Left(base, 49 - count.size());
        // The first row keeps its name and the others take its spelling plus a number from 2 up:
        // "Main", "MAIN" and "main" become "Main", "Main_2" and "Main_3".
        for (size_t i = 1; i < rows.size(); ++i)
          Exec(host, "UPDATE CUSTDEL SET DELNAME = ? WHERE CUSTDELID = ?",
               {Variant(base + "_" + std::to_string(i + 1)), rows[i][2]});
      }
    }
  });
}

bool Step581(TUpgradeHost& host) {
  return Guarded([&] {
    // An item becomes 'P' only if it heads no BOMLIST row and neither flag is 'T'; otherwise it
    // becomes 'M'. Nulls need their own handling in both places: COALESCE for the flags, and IS
    // NULL for MORP because NOT IN is never true for a null. Items already marked 'M' or 'P' are
    // left alone.
    Exec(host,
         "UPDATE ITEM I SET MORP = CASE WHEN NOT EXISTS (SELECT 1 FROM BOMLIST B WHERE B.PITEMCODE = I.ITEMCODE) "
         "AND COALESCE(I.CUSTMADE, '') <> 'T' AND COALESCE(I.MAKETOORDER, '') <> 'T' THEN 'P' ELSE 'M' END "
         "WHERE I.MORP IS NULL OR I.MORP NOT IN ('M', 'P')");
    return true;
  });
}

// Does its own catching instead of using Guarded because a failure must also be shown to the user.
// A plain false from Run is only shown; an exception is shown and logged.
bool Step606(TUpgradeHost& host) {
  try {
    if (TfrmFixInvalidLineCards::Run(&Db(host))) return true;
    ui::MessageDlg("Failed to fix Invalid Line Cards.", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  } catch (const std::exception& e) {
    ui::MessageDlg(std::string("Unexpected error occurred during Cleanup Invalid Line Cards:\r\n\r\n") + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    LogStepError(e.what());
    return false;
  }
}

// The rows that name a work centre, marked by their table; stages also name a process and a supplier.
struct TWorkCentreRef {
  const char *Mark, *Table, *Key;
  bool Stage;
};
// Step720 finds the table again by its Mark, so each mark must be unique. Table and Key go into
// the SQL as text.
const TWorkCentreRef kWorkCentreRefs[] = {{"S", "STAGE", "REFNO", true},
                                          {"B", "BOMSTAGES", "STAGEUID", true},
                                          {"L", "LABORENTRY", "UNIID", false},
                                          {"M", "MACHINES", "UNIID", false}};

std::string NewInvalidWorkCentre(TUpgradeHost& host) {
  std::string name = "INVALID-WC";
  // The lambda captures the name by reference, so each call tests the current candidate:
  // INVALID-WC, then INVALID-WC2, INVALID-WC3 and so on until one is free.
  auto taken = [&] {
    return !Rows(host, "SELECT 1 FROM WORKCENTER WHERE WORKCENTERNAME = :N", {{"N", Variant(name)}}).empty();
  };
  for (int n = 2; taken(); ++n) name = "INVALID-WC" + std::to_string(n);
  Exec(host,
       "INSERT INTO WORKCENTER (WORKCENTERNAME, DESCRIPT, ISOUTSIDE, WORKCENTERUNINO, WC_ACTIVE, WC_QCONTROL, "
       "WC_COSTFACTOR_LABOR, WC_COSTFACTOR_SETUP, WC_COSTFACTOR_OH, WC_PARTIAL_WORKER) "
       "VALUES (?, 'Invalid Work Center', 'F', GEN_ID(NEXTUNIID, 1), 'T', 'F', 1, 1, 1, 'F')",
       {Variant(name)});
  // The process must be called DEFAULT, because that is the PROCESS_ID Step720 writes into the
  // stages it moves to this work center.
  Exec(host,
       "INSERT INTO WC_PROCESS (WORKCENTERNAME, PROCESS_ID, PROCESS_DESCR, PROCESS_ACTIVE, SETUPHOURS, PARTSHOUR, "
       "UTILIZATION, BACKFLUSH, QTYDAYS) VALUES (?, 'DEFAULT', 'Default', 'T', 0, 1, 1, 'F', 0)",
       {Variant(name)});
  return name;
}

bool Step720(TUpgradeHost& host) {
  return Guarded([&] {
    std::string sql;
    // One UNION ALL collects the rows of all four tables whose work center does not exist, each as
    // its mark and key.
    for (const TWorkCentreRef& ref : kWorkCentreRefs)
      sql += std::string(sql.empty() ? "" : " UNION ALL ") + "SELECT '" + ref.Mark + "', " + ref.Key + " FROM " +
             ref.Table + " WHERE WORKCENTERNAME NOT IN (SELECT WORKCENTERNAME FROM WORKCENTER)";
    std::string name;
    for (const auto& row : Rows(host, sql)) {
      // The placeholder is created on the first bad row and shared by the rest, so a database
      // without bad rows gains no extra work center.
      if (name.empty()) name = NewInvalidWorkCentre(host);
      const TWorkCentreRef* ref = nullptr;
      for (const TWorkCentreRef& r : kWorkCentreRefs)
        if (row[0].AsString() == r.Mark) ref = &r;
      if (!ref) throw base::Exception("Unexpected error in db 720");
      // Stages also have their process reset to the placeholder's own and their supplier cleared,
      // as their old values belonged to the work center that no longer exists.
      Exec(host,
           std::string("UPDATE ") + ref->Table + " SET WORKCENTERNAME = ?" +
               (ref->Stage ? ", PROCESS_ID = 'DEFAULT', SUPPNAME = ''" : "") + " WHERE " + ref->Key + " = ?",
           {Variant(name), row[1]});
    }
    return true;
  });
}

bool Step723(TUpgradeHost& host) {
  return Guarded([&] {
    // The joins use ON 1 = 1 because the procedures get the item's values as arguments and leave
    // nothing to match on. The calculation takes ROL, ROQ and SUPPLY_DAYS as input, the columns
    // updated below, so all results are read before the first update.
    auto rows = Rows(host,
                     "SELECT I.ITEMCODE, R.ROL, R.MINORDER, R.SUPPLYDAYS FROM ITEM I "
                     "LEFT JOIN SP_PLANNING_PERIODX(I.ITEMCODE) P ON 1 = 1 "
                     "LEFT JOIN SP_ROL_MINORDER_CALC(I.ITEMCODE, I.JOBDAYS, P.LEADTIME_CALDAYS, I.ROL, I.ROQ, "
                     "I.ITEM_ORDERPOLICY, I.ITEM_MINORDERPOLICY, I.PROJ_SALES, I.PROJ_USAGE, I.SAFETY_STOCK, "
                     "I.SUPPLY_DAYS) R ON 1 = 1 WHERE I.ITEM_ORDERPOLICY = 1 "
                     // An item whose calendar gives no planning period has no reorder level to take: it stays.
                     "AND P.LEADTIME_CALDAYS IS NOT NULL");
    // MINORDER, the third column, goes into ROQ.
    for (const auto& row : rows)
      Exec(host, "UPDATE ITEM SET ROL = ?, ROQ = ?, SUPPLY_DAYS = ? WHERE ITEMCODE = ?",
           {row[1], row[2], row[3], row[0]});
    return true;
  });
}

// Only detects the problem and repairs nothing: a circular reference brings up a message and fails
// the step.
bool Step577(TUpgradeHost& host) {
  return Guarded([&] {
    core::TBOMCircularCheck check(Db(host).DatabaseName);
    if (check.Execute()) return true;
    ui::MessageDlg("Circular BOM reference exists.  Please contact Support.", ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  });
}

// Run gives no result that is used here, so this step can fail only by raising, and it is not
// wrapped in Guarded.
bool Step518(TUpgradeHost& host) {
  TCleanFileAttachments clean(Db(host).DatabaseName);
  clean.DatabasePath = host.GetWorkingPath();
  clean.Run();
  return true;
}

// Phase and version are compared as exact text, so "0262" would not match "262". `run` returns
// false when the step failed or refused.
struct TStep {
  const char* phase;
  const char* version;
  std::function<bool(TUpgradeHost&)> run;
};

const std::vector<TStep>& Steps() {
  using C = std::vector<std::tuple<std::string, std::string, int>>;
  // Both helpers capture their argument by value, because the returned function stays in the
  // static table long after the argument is gone.
  auto controls = [](C changes) { return [changes](TUpgradeHost& h) { return JobTypeControls(h, changes); }; };
  auto grants = [](int version) { return [version](TUpgradeHost& h) { return Grants(h, version); }; };
  // The table is built once, on the first call. It is a lookup and not a sequence: the caller
  // decides when each version comes up, and a phase and version pair should appear once, since the
  // first match is the one that runs.
  static const std::vector<TStep> steps = {
      {"PRE", "262", Step262},
      {"PRE", "281", Step281},
      {"PRE", "345", Step345},
      {"PRE", "350", Step350},
      {"PRE", "377",
       controls({{"dbJobDetltaxactlookup", "Sales Orders", 2}, {"dbJobDetltaxactlookup", "Service Jobs", 2}})},
      {"PRE", "410", [](TUpgradeHost& h) { return Guarded([&] { return TfrmCustNameCleaup::Run(&Db(h)); }); }},
      {"PRE", "415", controls({{"dbJobDetlTaxOriginStr", "Sales Orders", 0},
                               {"dbJobDetlTaxOriginStr", "Service Jobs", 0},
                               {"dbJobDetlTaxOriginStr", "Make Jobs", 1},
                               {"dbJobDetlTaxOriginStr", "Project Jobs", 1}})},
      {"PRE", "426", Step426},
      {"PRE", "434", Step434},
      {"PRE", "441", controls({{"ServicePanel", "Service Jobs", 0}})},
      {"PRE", "445", Step445},
      {"PRE", "446", Step446},
      {"PRE", "458", grants(458)},
      {"PRE", "499", Step499},
      {"PRE", "507", Step507},
      {"PRE", "513", [](TUpgradeHost& h) { return Guarded([&] { return TfrmPrimaryOutputCleanup::Run(&Db(h)); }); }},
      {"PRE", "518", Step518},
      {"PRE", "534", controls({{"dbJobDetlTYPEs", "Make Jobs", 1},
                               {"dbJobDetlREFDATE", "Make Jobs", 1},
                               {"dbJobDetlREFCODE", "Make Jobs", 1},
                               {"dbJobDetlCOMPLETED", "Make Jobs", 1},
                               {"dbJobDetlISPHANTOM", "Make Jobs", 1},
                               {"dbJobDetlBOMMETHOD", "Make Jobs", 1},
                               {"dbJobDetlREFDATE", "Sales Orders", 1},
                               {"dbJobDetlREFCODE", "Sales Orders", 1}})},
      {"PRE", "539", controls({{"dbJobDetlUSDF1", "Make Jobs", 1}})},
      {"PRE", "566", Step566},
      {"PRE", "567", Step567},
      {"PRE", "581", Step581},
      {"PRE", "606", Step606},
      {"PRE", "691", [](TUpgradeHost& h) {
         // Three controls in three class groups make nine changes, all with mode 2, which removes
         // the control's entry.
         C changes;
         for (const char* control : {"dbJobDetlColumnFXUNITPRCE", "dbJobDetlColumnFXEXTPRICE", "dbJobDetlColumnFXTAX"})
           for (const char* group : {"Sales Orders", "Service Jobs", "Make Jobs"})
             changes.emplace_back(control, group, 2);
         return JobTypeControls(h, changes);
       }},
      {"PRE", "720", Step720},
      {"PRE", "723", Step723},
      {"POST", "450", [](TUpgradeHost& h) {
         // The object's Run yields nothing to test, so the step succeeds unless an exception
         // reaches Guarded.
         return Guarded([&] { TInvReversalLinksFixObj(&Db(h)).Run(); return true; });
       }},
      {"POST", "451", [](TUpgradeHost& h) {
         return Guarded([&] { TPickCharFixAllObj(&Db(h)).Run(); return true; });
       }},
      {"POST", "577", Step577},
      {"POST", "730", Step730},
      {"POST", "734", controls({{"dbJobDetlJOBDETL_EXPECTED_SHIP_DATE", "Sales Orders", 0},
                                {"dbJobDetlJOBDETL_EXPECTED_SHIP_DATE", "Service Jobs", 1},
                                {"dbJobDetlJOBDETL_EXPECTED_SHIP_DATE", "Make Jobs", 1},
                                {"dbJobDetlJOBDETL_EXPECTED_SHIP_DATE", "Project Jobs", 1}})},
      {"POST", "745", grants(745)},
      {"POST", "752", grants(752)},
      {"POST", "761", grants(761)},
  };
  return steps;
}

}  // namespace

// Mode 0 stores the control as True, mode 1 as False, and mode 2 removes it, for every job type of
// the class group. Errors are not caught here; JobTypeControls does that for the steps.
void SetJobTypeControl(TUpgradeHost& host, const std::string& control, const std::string& classGroup, int mode) {
  auto types = Rows(host, "SELECT JOBTYPE, CTLFIL FROM JOBTYPE WHERE CLASSGROUP = :G", {{"G", Variant(classGroup)}});
  for (const auto& type : types) {
    std::vector<std::string> kept;
    bool matched = false;
    for (const std::string& entry : NonEmptyPieces(type[1].AsString(), ", \r\n")) {
      // The old entry is dropped and a new one added at the end, which also merges duplicates.
      // Setting ServicePanel to mode 0 in "ServicePanel;False;" followed by "dbJobDetlUSDF1;True;"
      // gives "dbJobDetlUSDF1;True;" and then "ServicePanel;True;".
      if (EntryField(entry, 0) == control) {
        matched = true;
        continue;
      }
      kept.push_back(EntryField(entry, 0) + ";" + EntryField(entry, 1) + ";");
    }
    // A removal that found nothing leaves the row untouched; modes 0 and 1 write it in any case.
    if (mode == 2 && !matched) continue;
    if (mode != 2) kept.push_back(control + (mode == 0 ? ";True;" : ";False;"));
    Exec(host, "UPDATE JOBTYPE SET CTLFIL = ? WHERE JOBTYPE = ?", {Variant(JoinLines(kept)), type[0]});
  }
}

// One try block covers all users, so the first list that cannot be read ends the run with false,
// after earlier users have been saved. Unlike in Step446, a user with a blank list is included and
// receives the item.
bool GrantMenuItem(TUpgradeHost& host, const std::string& menuItem) {
  try {
    for (const auto& user : Rows(host, "SELECT UNAM_UNIQNO, USERNAME, MENUOPT FROM UNAMES")) {
      const std::string name = user[1].AsString(), stored = user[2].AsString();
      base::TStringList list = MenuList(name, stored);
      if (shell::IndexOfText(menuItem, list.ToVector(), false) < 0) list.Add(menuItem);
      SaveMenuList(host, user[0], name, list);
    }
    return true;
  } catch (const std::exception& e) {
    LogStepError(e.what());
    return false;
  }
}

// The returned reference points to a static list and stays valid. An unlisted version gives the
// empty list, for which Grants does nothing and returns true.
const std::vector<std::string>& GrantedMenuItems(int version) {
  static const std::vector<std::string> k458 = {
      "mnuInventoryDataViews", "mnuSalesDataViews", "mnuTaxDataViews", "mnuInventoryOHDV", "mnuInventoryListDV",
      "mnuSalesOrderOpenDataView", "mnuSalesOrderBookingsDataView", "mnuSOPickShipInvDataView", "mnuSalesTaxDetailDV",
      "mnuSalesTaxSummaryDV", "mnuSalesTaxAuthInvDV", "mnuSalesTaxAuthSummaryDV"};
  static const std::vector<std::string> k745 = {
      "miInventoryEducation", "miInventoryControlGuide", "miVideoInventoryControlOverview", "mnuInventoryDataViews",
      "miBOMEducation", "miBillofManufacturingGuide", "miCustomManufacturingGuide", "miBOMGuidelines",
      "miVideoBillofManufacturingOverview", "miVideoCustomManufacturingOverview", "mnuSalesDataViews",
      "miSellingPricesDataView", "miSalesOrderQuotesDataView", "miSalesEducation", "miSalesOrdersGuide",
      "miVideoSalesOrderOverview", "miVideoSellinginaforeigncurrency", "miMRPEducation", "miMRPGuide",
      "miMRPSettingsWizard", "miVideoMRPOverview", "miJobsEducation", "ShopControlGuide1", "WIPAccountingGuide1",
      "miShopControlGuidelines", "miVideoShopControlOverview", "miVideoJobSubcontracting",
      "miVideoProductCostingOverview", "miPurchEducation", "PurchasingGuide1", "miVideoPurchasingOverview",
      "miVideoPurchasinginaforeigncurrency", "miTransferEducation", "FinancialTransferGuide1",
      "miVideoFinancialTransferOverview"};
  static const std::vector<std::string> k752 = {"miLateSupply", "miPickingManager"};
  static const std::vector<std::string> k761 = {"miVideoManagingSODates"};
  static const std::vector<std::string> none;
  switch (version) {
    case 458: return k458;
    case 745: return k745;
    case 752: return k752;
    case 761: return k761;
    default: return none;
  }
}

bool RunExternalCode(TUpgradeHost& host, const std::string& phase, const std::string& version, bool isSystem) {
  // A system database runs no steps, and this counts as success.
  if (isSystem) return true;
  for (const TStep& step : Steps()) {
    if (phase != step.phase || version != step.version) continue;
    bool result = step.run(host);
    // The reopening happens after a false result too, but not when the step raises. Steps such as
    // 426 alter procedures through a separate connection, and reopening gives the host's database
    // a fresh one for whatever follows.
    db::TDatabase& database = Db(host);
    database.Close();
    database.Open();
    return result;
  }
  // Most versions need no code, so a pair without a step is a success and the database is not
  // reopened.
  return true;
}

}  // namespace dbupd
