#pragma once
// The documents a job inherits: those of its customer, of the items and of the descriptors on its lines
// that are marked to be copied to jobs. A retrieve replaces the inherited rows of JOBDOC and leaves the
// job's own rows alone.
#include <memory>
#include <string>

#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_error.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace core {

class EJobDocError : public EVyxError {
 public:
  using EVyxError::EVyxError;
};

class TJobDocUtilsDM {
 public:
  // With a transaction, works in it and never ends it; with none, works in one of its own on the second
  // connection. Prepares every statement.
  explicit TJobDocUtilsDM(TIB_Transaction* transaction = nullptr);
  ~TJobDocUtilsDM();
  TJobDocUtilsDM(const TJobDocUtilsDM&) = delete;
  TJobDocUtilsDM& operator=(const TJobDocUtilsDM&) = delete;

  TIB_Transaction* Transaction() const { return transaction_; }
  // Replaces the job's inherited rows with fresh copies of their sources. Raises EJobDocError; what it
  // started it rolls back.
  void RefreshJobDocuments(const std::string& jobNo);
  // True when a refresh of the job, just written, or of any job numbered after it, would neither copy nor
  // remove a row: no document is marked to be copied to jobs, and no inherited row is filed under the job's
  // number or a number no job has. Jobs written one after another without documents ask once.
  bool NewJobsInheritNone(const std::string& jobNo);
  double NextUniID();  // ZNUM2

 private:
  void CopyRows(const std::string& jobNo);

  std::unique_ptr<TIB_Transaction> ownTransaction_;
  TIB_Transaction* transaction_;
  // The statements go before the transaction they run in.
  db::TQuery deleteInherited_, insertDoc_, sources_;
  db::TStoredProc zNum2_;
};

// Replaces the job's inherited documents in a transaction of its own and commits it.
void RetrieveJobDocuments(const std::string& jobNo);

}  // namespace core
