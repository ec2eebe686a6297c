#pragma once
#include "platform/base/exception.h"

namespace core {

// Root of the errors the areas raise on purpose; the exception manager shows them as a plain error box.
class EVyxError : public base::Exception {
 public:
  using base::Exception::Exception;
};

// Errors of the shared lists (duplicate or missing names).
class EListsError : public EVyxError {
 public:
  using EVyxError::EVyxError;
};

}  // namespace core
