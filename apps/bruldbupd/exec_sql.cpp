#include "apps/bruldbupd/exec_sql.h"

#include <exception>

#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/db/database.h"

namespace dbupd {

// COMMIT alone: the statement's own transaction is committed below in any case, and the engine must not end
// that transaction behind the connection's back.
bool IsBareCommit(const std::string& sql) {
  std::string text = base::UpperCase(base::Trim(sql));
  if (!text.empty() && text.back() == ';') text = base::Trim(text.substr(0, text.size() - 1));
  return text == "COMMIT" || text == "COMMIT WORK";
}

void TVyxUtils::ExecSQLUsingIB(const std::string& path, const std::string& sql) {
  try {
    db::TDatabase database;  // its own, unnamed: datasets of the run never find it by name
    database.Location = path;
    database.Open();
    database.StartTransaction();
    try {
      if (!IsBareCommit(sql)) database.ExecuteImmediate(sql);
      if (database.InTransaction()) database.Commit();
    } catch (...) {
      if (database.InTransaction()) database.Rollback();
      throw;
    }
    database.Close();
  } catch (const std::exception& e) {
    throw base::Exception(std::string("Error occured calling TVyxUtils.ExecSQLUsingIB:\r\n\r\n") + e.what());
  }
}

}  // namespace dbupd
