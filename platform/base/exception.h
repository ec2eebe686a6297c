#pragma once
#include <stdexcept>
#include <string>

namespace base {

// Root of every error the suite raises on purpose; what() is the text shown to the user.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

// The silent refusal: handlers raise it to stop an action without a message.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

[[noreturn]] inline void Abort() { throw EAbort(); }

class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// A file that could not be read (EFOpenError) or written (EFCreateError); the message names the file.
class EFileError : public Exception {
 public:
  using Exception::Exception;
};

class EFOpenError : public EFileError {
 public:
  using EFileError::EFileError;
};

class EFCreateError : public EFileError {
 public:
  using EFileError::EFileError;
};

}  // namespace base
