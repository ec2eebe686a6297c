#pragma once
#include <ostream>

#include "platform/eval/value.h"

namespace eval {

// Lets GoogleTest show values in failure messages.
inline void PrintTo(const TValue& v, std::ostream* os) {
  *os << KindName(v.Kind());
  if (v.IsString()) *os << " '" << v.String() << "'";
  else if (!v.IsEmpty()) *os << " " << v.ToText();
}

}  // namespace eval
