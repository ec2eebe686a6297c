#include "areas/ledger/setup/gl_account_change.h"

#include <exception>
#include <functional>

#include "areas/ledger/setup/gl_account_refs.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/sql/sql_utils.h"
#include "platform/base/strings.h"

namespace ledger {

namespace {

bool ChartHolds(const std::string& code) {
  return core::RoutineFirstText("Select FULL_ACCOUNT from GLSTRUCTURE where FULL_ACCOUNT = " + core::SqlStr(code)) ==
         base::TrimRight(code);
}

// Runs the work in a transaction of its own; on any error rolls back and raises the lead, the cause and the
// closing line.
void InTransaction(const std::string& closing, const std::function<void()>& work) {
  core::BeginQueryTransaction();
  try {
    work();
    core::CommitQueryTransaction();
  } catch (const std::exception& e) {
    core::RollbackQueryTransaction();
    throw core::EVyxError(std::string(kUpdateErrorLead) + e.what() + "\r\r" + closing);
  }
}

}  // namespace

std::string CheckChangeToAccount(const std::string& newAccount) {
  const std::string code = base::Trim(newAccount);
  if (code.empty()) return "The Account Code cannot be blank.";
  if (ChartHolds(code)) return "This GL account already exists.";
  return {};
}

std::string CheckMergeIntoAccount(const std::string& existingAccount, const std::string& intoAccount) {
  const std::string into = base::Trim(intoAccount);
  if (into.empty()) return "Please select the GL account into which to merge.";
  if (into == base::Trim(existingAccount)) return "The two GL accounts cannot be the same.";
  if (!core::RoutineHasRow("Select FULL_ACCOUNT from GLSTRUCTURE where FULL_ACCOUNT = " + core::SqlStr(into)))
    return "This is not a valid GL account.";
  return {};
}

void ChangeGLAccount(const std::string& oldAccount, const std::string& newAccount) {
  InTransaction("The GL account has not been changed.",
                [&] { ReplaceGLAccount(true, true, base::Trim(newAccount), oldAccount); });
}

void MergeGLAccount(const std::string& oldAccount, const std::string& intoAccount) {
  const std::string old = base::Trim(oldAccount);
  InTransaction("The GL account has not been merged.", [&] {
    ReplaceGLAccount(false, true, intoAccount, oldAccount);
    const std::string uniqueNo =
        core::RoutineFirstText("select UNIQUENO from GLSTRUCTURE where FULL_ACCOUNT = " + core::SqlStr(old));
    core::ExecRoutineSql(
        "insert into GLSTRUCTURE_LOG(UNIQUENO, OLD_ACCOUNT, NEW_ACCOUNT, CHANGE_TYPE, CHANGE_DATE) values ( " +
        core::SqlStr(uniqueNo) + ", " + core::SqlStr(old) + ", " + core::SqlStr(intoAccount) + ", 'M', " +
        core::SqlDate(core::GetServerDate()) + ")");
    core::ExecRoutineSql("delete from GLSTRUCTURE where FULL_ACCOUNT = " + core::SqlStr(old));
  });
}

std::vector<TXRefAccount> AbsorbedCostAccounts() {
  auto q = core::OpenRoutineQuery(
      "select AA.full_account, S.description, S.gl_xref \n"
      "from GLACCTASSIGN AA, GLSTRUCTURE S \n"
      "where S.full_account = AA.full_account and \n"
      "AA.MFG_ABSORBED_COST = 'T' \n"
      "order by AA.full_account ");
  std::vector<TXRefAccount> rows;
  for (; !q->Eof(); q->Next())
    rows.push_back({q->Fields(0).AsString(), q->Fields(1).AsString(), q->Fields(2).AsString()});
  return rows;
}

std::string AbsorbedCostCountWarning(int count) {
  return std::to_string(count) + " Absorbed Mfg Cost GL Accounts " + "were found. " + "\r\n" +
         "There should be 14 such accounts. " + "\r\n\r\n" +
         "Most likely, the missing accounts have not been specified in " + "GL Account Assignments." + "\r\n\r\n" +
         "If you choose to specify an X-Ref account here, the GL Accounts " +
         "listed here will still get updated.  However you should then be sure " +
         "to specify the remaining Absorbed Mfg Cost GL accounts in GL Account " +
         "Assignments, and to specify this X-Ref account for those GL Accounts " +
         "in the main GL Chart of Accounts screen.";
}

std::string CheckXRefAccount(const std::string& xref, int accountCount) {
  if (base::Trim(xref).empty()) return "The X-Ref Account cannot be blank.";
  if (accountCount == 0) return "No Absorbed Mfg Cost GL accounts were found - nothing to post.";
  return {};
}

void SetAbsorbedCostXRef(const std::vector<TXRefAccount>& accounts, const std::string& xref) {
  const std::string code = base::Trim(xref);
  InTransaction("No X-Ref accounts have not been changed.", [&] {
    for (const auto& a : accounts)
      core::ExecRoutineSql("Update GLSTRUCTURE set GL_XREF = " + core::SqlStr(code) +
                           " where FULL_ACCOUNT = " + core::SqlStr(a.FullAccount));
  });
}

}  // namespace ledger
