/*
 * Runs a caller's write as one unit on the jobs database, joining a pending transaction or
 * starting one, and turns a standard exception into an error box and a false result.
 */
#include "areas/jobs/job/jobs_transaction.h"

#include <exception>

#include "core/data/jobs/job_neighbours.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"
#include "platform/ui/model/dialogs.h"

namespace jobs {

bool RunInJobsTransaction(const std::string& failureText, const std::function<void()>& write) {
  db::TDatabase& database = db::Session().DatabaseByName(core::TJobUtils::Instance().DatabaseName());
  // Declared outside the try so that the handler can tell a joined transaction from one started
  // here.
  bool started = false;
  try {
    started = core::StartTransactionIfNone(database);
    write();
    core::CommitIfStarted(database, started);
    return true;
  } catch (const std::exception& e) {
    core::RollbackIfStarted(database, started);
    ui::MessageDlg(failureText.empty() ? std::string(e.what()) : failureText + "\n" + e.what(),
                   ui::TMsgDlgType::mtError, ui::mbOK);
    return false;
  }
}

}  // namespace jobs
