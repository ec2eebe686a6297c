#include "platform/db/fb_api.h"

#include <ibase.h>

#include "platform/db/db_error.h"

namespace db::fb {

Firebird::IMaster* Master() {
  static Firebird::IMaster* master = Firebird::fb_get_master_interface();
  return master;
}

Firebird::IUtil* Util() { return Master()->getUtilInterface(); }

Status::Status() : status_(Master()->getStatus()), wrapper_(status_) {}
Status::~Status() { status_->dispose(); }

bool Status::Failed() const {
  return (const_cast<Firebird::CheckStatusWrapper&>(wrapper_).getState() & Firebird::IStatus::STATE_ERRORS) != 0;
}

long Status::GdsCode() const {
  const intptr_t* v = const_cast<Firebird::CheckStatusWrapper&>(wrapper_).getErrors();
  // The vector is isc_arg_gds, code, ...; the first code names the error.
  return (v && v[0] == isc_arg_gds) ? static_cast<long>(v[1]) : 0;
}

void Status::Check(const std::string& statement) {
  if (Failed()) Raise(statement);
}

void Status::Raise(const std::string& statement) {
  const intptr_t* vector = wrapper_.getErrors();
  std::string message;
  char buf[1024];
  const ISC_STATUS* pv = reinterpret_cast<const ISC_STATUS*>(vector);
  while (fb_interpret(buf, sizeof buf, &pv)) {
    if (!message.empty()) message += "\n";
    message += buf;
  }
  long gds = GdsCode();
  int sqlCode = static_cast<int>(isc_sqlcode(reinterpret_cast<const ISC_STATUS*>(vector)));
  wrapper_.init();
  if (message.empty()) message = "Unknown database error";
  throw EDatabaseError(message, sqlCode, gds, statement);
}

}  // namespace db::fb
