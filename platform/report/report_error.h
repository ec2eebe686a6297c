#pragma once
#include <string>

#include "platform/base/exception.h"

namespace rpt {

// Errors of the report engine: template text that cannot be read, unknown classes, pipelines or handlers,
// device failures. The message names the object concerned so that a user editing a template can find it.
class ERptError : public base::Exception {
 public:
  using base::Exception::Exception;
};

// A template names an event handler that the owning form did not register (or registered for another event kind).
class ERptEventError : public ERptError {
 public:
  using ERptError::ERptError;
};

}  // namespace rpt
