#pragma once
#include <string>
#include <utility>

#include "platform/base/exception.h"

namespace db {

// What kept a write from a record another connection holds. Firebird 3 reports all of these with one
// status (deadlock / update conflict / concurrent transaction N); the data layer tells them apart.
enum class LockFailure {
  None,
  Locked,          // the other change is unfinished and the transaction does not wait (LOCK TIMEOUT=0)
  Timeout,         // the other change is still unfinished after the lock timeout
  UpdateConflict,  // the other change was committed while this one waited: read the record again
  Deadlock,        // two changes each wait for a record the other holds (found by the server)
};

// A failure of the database or of the dataset layer. Server errors carry the server's text, its SQL
// code and GDS code, and the statement that failed. A failed record lock also says which kind it was
// and the table the statement writes (when the statement names one).
class EDatabaseError : public base::Exception {
 public:
  explicit EDatabaseError(const std::string& message) : base::Exception(message), serverMessage_(message) {}
  EDatabaseError(const std::string& serverMessage, int sqlCode, long gdsCode, const std::string& statement)
      : base::Exception(Compose(serverMessage, statement)),
        serverMessage_(serverMessage),
        statement_(statement),
        sqlCode_(sqlCode),
        gdsCode_(gdsCode) {}
  EDatabaseError(const std::string& serverMessage, int sqlCode, long gdsCode, const std::string& statement,
                 LockFailure lock, const std::string& table)
      : EDatabaseError(serverMessage, sqlCode, gdsCode, statement) {
    lock_ = lock;
    table_ = table;
  }

  const std::string& ServerMessage() const { return serverMessage_; }
  const std::string& Statement() const { return statement_; }
  int SqlCode() const { return sqlCode_; }
  long GdsCode() const { return gdsCode_; }
  LockFailure Lock() const { return lock_; }
  const std::string& Table() const { return table_; }
  // For a failed record lock: which record, as a person reads it ("The record of table ITEM", "A record written by
  // procedure GETNXINVNO").
  const std::string& Record() const { return record_; }
  void SetRecord(std::string record) { record_ = std::move(record); }
  // The connection to the server broke (the server restarted, the network failed): nothing of the statement's
  // transaction was kept, and the connection opens again on its next use.
  bool ConnectionLost() const { return connectionLost_; }
  void SetConnectionLost() { connectionLost_ = true; }

 private:
  static std::string Compose(const std::string& message, const std::string& statement) {
    return statement.empty() ? message : message + "\nStatement: " + statement;
  }
  std::string serverMessage_, statement_, table_, record_;
  int sqlCode_ = 0;
  long gdsCode_ = 0;
  LockFailure lock_ = LockFailure::None;
  bool connectionLost_ = false;
};

// Well-known GDS codes the layers above test for.
namespace gds {
constexpr long UniqueKeyViolation = 335544665;  // isc_unique_key_violation
constexpr long NoDuplicate = 335544349;         // isc_no_dup
constexpr long ForeignKey = 335544466;          // isc_foreign_key
constexpr long LockConflict = 335544345;        // isc_lock_conflict: LockFailure::Locked
constexpr long Deadlock = 335544336;            // isc_deadlock: LockFailure::Deadlock
constexpr long LockTimeout = 335544510;         // isc_lock_timeout: LockFailure::Timeout
constexpr long UpdateConflict = 335544451;      // isc_update_conflict: LockFailure::UpdateConflict
constexpr long ReadOnlyTransaction = 335544361; // isc_read_only_trans
constexpr long IoError = 335544344;             // isc_io_error (file missing, unreadable)
}  // namespace gds

}  // namespace db
