#pragma once
#include <string>

#include "platform/base/exception.h"

namespace db {

// A failure of the database or of the dataset layer. Server errors carry the server's text, its SQL
// code and GDS code, and the statement that failed.
class EDatabaseError : public base::Exception {
 public:
  explicit EDatabaseError(const std::string& message) : base::Exception(message), serverMessage_(message) {}
  EDatabaseError(const std::string& serverMessage, int sqlCode, long gdsCode, const std::string& statement)
      : base::Exception(Compose(serverMessage, statement)),
        serverMessage_(serverMessage),
        statement_(statement),
        sqlCode_(sqlCode),
        gdsCode_(gdsCode) {}

  const std::string& ServerMessage() const { return serverMessage_; }
  const std::string& Statement() const { return statement_; }
  int SqlCode() const { return sqlCode_; }
  long GdsCode() const { return gdsCode_; }

 private:
  static std::string Compose(const std::string& message, const std::string& statement) {
    return statement.empty() ? message : message + "\nStatement: " + statement;
  }
  std::string serverMessage_, statement_;
  int sqlCode_ = 0;
  long gdsCode_ = 0;
};

// Well-known GDS codes the layers above test for.
namespace gds {
constexpr long UniqueKeyViolation = 335544665;  // isc_unique_key_violation
constexpr long NoDuplicate = 335544349;         // isc_no_dup
constexpr long ForeignKey = 335544466;          // isc_foreign_key
constexpr long LockConflict = 335544345;        // isc_lock_conflict
constexpr long Deadlock = 335544336;            // isc_deadlock
constexpr long ReadOnlyTransaction = 335544361; // isc_read_only_trans
constexpr long IoError = 335544344;             // isc_io_error (file missing, unreadable)
}  // namespace gds

}  // namespace db
