/*
 * Keeps the history of ledger posting runs and offers the small updates and deletes used around
 * them. A run's key ties its history row to the rows it touched.
 */
#include "core/data/ledger/ledger_post_history.h"

#include "core/data/sql/routine_sql.h"

namespace core {

void InsertLedgerPostHistory(int numberOfRecords, int glNo, const std::string& postMethod, double runKey,
                             base::TDateTime postDate) {
  ExecRoutineSql(
      "insert into GLLEDPOSTHIST (LEDPOSTUID, POSTDATE, STATUS, NOOFRECS, GLNO, POSTMETHOD) "
      "values (:LEDPOSTUID, :POSTDATE, 'Posted', :NOOFRECS, :GLNO, :POSTMETHOD)",
      {{"LEDPOSTUID", runKey},
       {"POSTDATE", postDate},
       {"NOOFRECS", numberOfRecords},
       {"GLNO", glNo},
       {"POSTMETHOD", postMethod}});
}

// Despite the general name the only status it sets is Reversed. Run key and GL number must both
// match, so other GL numbers under the same key stay as they are.
void SetLedgerPostStatus(int glNo, double runKey) {
  ExecRoutineSql("update GLLEDPOSTHIST set STATUS = 'Reversed' where LEDPOSTUID = :LEDPOSTUID and GLNO = :GLNO",
                 {{"LEDPOSTUID", runKey}, {"GLNO", glNo}});
}

// A table name cannot be a bound parameter, so it is joined into the text and must be a valid
// identifier.
void DeleteByLedgerPostId(const std::string& table, double runKey) {
  ExecRoutineSql("delete from " + table + " where LEDPOSTUID = :LEDPOSTUID", {{"LEDPOSTUID", runKey}});
}

// Sets empty text, not NULL.
void UpdateLedgerTransField(const std::string& column, const std::string& keyColumn, double runKey) {
  ExecRoutineSql("update LEDGERTRANS set " + column + " = '' where " + keyColumn + " = :RUNKEY", {{"RUNKEY", runKey}});
}

// An unknown account or type gives empty text, which callers must handle besides D and C.
std::string GetAccountNormalSide(const std::string& fullAccount) {
  const std::string type =
      RoutineFirstText("select ACCT_TYPE from GLSTRUCTURE where FULL_ACCOUNT = :ACCOUNT", {{"ACCOUNT", fullAccount}});
  if (type == "Expenses" || type == "Assets") return "D";
  if (type == "Income" || type == "Liabilities" || type == "Equity") return "C";
  return {};
}

void SetPOStatus(const std::string& poNumber, const std::string& status) {
  ExecRoutineSql("update PORDER set STATUS = :STATUS where PONUM = :PONUM", {{"STATUS", status}, {"PONUM", poNumber}});
}

}  // namespace core
