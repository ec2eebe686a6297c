#pragma once
// One step of a screen on the second connection, or on the company database: run in a transaction started
// here only when none is active, and committed or rolled back only when started here; a failure is raised
// again as EVyxError with the step's message before the server's.
#include <string>
#include <type_traits>

#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_dm.h"
#include "core/data/modules/vyx_error.h"
#include "platform/db/database.h"

namespace core {

template <class F>
auto InIboTransaction(TIB_Transaction& transaction, const std::string& prefix, F&& work) -> decltype(work()) {
  const bool started = DmVyx_IBO().StartTransaction(transaction);
  try {
    if constexpr (std::is_void_v<decltype(work())>) {
      work();
      if (started) DmVyx_IBO().Commit(transaction);
    } else {
      auto result = work();
      if (started) DmVyx_IBO().Commit(transaction);
      return result;
    }
  } catch (const std::exception& e) {
    if (started) DmVyx_IBO().Rollback(transaction);
    throw EVyxError(prefix + e.what());
  }
}

template <class F>
void InCompanyTransaction(const std::string& prefix, F&& work) {
  db::TDatabase* db = TDMVyx::GetJobDatabase();
  const bool started = !db->InTransaction();
  if (started) db->StartTransaction();
  try {
    work();
    if (started) db->Commit();
  } catch (const std::exception& e) {
    if (started && db->InTransaction()) db->Rollback();
    throw EVyxError(prefix + e.what());
  }
}

}  // namespace core
