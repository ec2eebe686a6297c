#pragma once
// The Firebird client API, seen only by the data layer's own sources.
#include <firebird/Interface.h>

#include <string>

namespace db {
class TDatabase;
// A failure said the connection to the server broke: every connection checks its own on its next use.
void NoteConnectionLost();
}

namespace db::fb {

Firebird::IMaster* Master();
Firebird::IUtil* Util();

// A status holder that turns a failed call into EDatabaseError with the server's message.
class Status {
 public:
  Status();
  ~Status();
  Status(const Status&) = delete;
  Status& operator=(const Status&) = delete;
  Firebird::CheckStatusWrapper* operator&() { return &wrapper_; }
  bool Failed() const;
  // Raises when the last call failed; statement names the SQL for the message. With the database the
  // statement ran on, a failed record lock is told apart (LockFailure) and explained.
  void Check(const std::string& statement = {}, TDatabase* db = nullptr);
  [[noreturn]] void Raise(const std::string& statement = {}, TDatabase* db = nullptr);
  long GdsCode() const;
  bool Has(long code) const;  // whether the code stands anywhere in the failure, not only first
  void Clear() { wrapper_.init(); }

 private:
  Firebird::IStatus* status_;
  Firebird::CheckStatusWrapper wrapper_;
};

template <class T>
void Release(T*& ptr) {
  if (ptr) ptr->release();
  ptr = nullptr;
}

}  // namespace db::fb
