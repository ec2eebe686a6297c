#pragma once
// The documents attached to a job (drawings, files of its lines). Writers of jobs ask for a refresh after
// they changed a job, inside their own transaction.
#include <string>

#include "core/data/modules/dm_vyx_ibo.h"

namespace core {

class TJobDocUtilsDM {
 public:
  explicit TJobDocUtilsDM(TIB_Transaction* transaction) : transaction_(transaction) {}
  TIB_Transaction* Transaction() const { return transaction_; }
  // Brings the job's document rows in line with its lines, in the module's transaction. Jobs carry no
  // document rows of their own yet, so there is nothing to bring in line.
  void RefreshJobDocuments(const std::string& jobNo);

 private:
  TIB_Transaction* transaction_;
};

}  // namespace core
