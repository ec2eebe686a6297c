#include "apps/bruldbupd/exec_sql.h"

#include <exception>

#include "platform/base/exception.h"
#include "platform/db/database.h"

namespace dbupd {

void TVyxUtils::ExecSQLUsingIB(const std::string& path, const std::string& sql) {
  try {
    db::TDatabase database;  // its own, unnamed: datasets of the run never find it by name
    database.Location = path;
    database.Open();
    database.StartTransaction();
    try {
      database.ExecuteImmediate(sql);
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
