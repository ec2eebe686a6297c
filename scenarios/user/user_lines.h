#pragma once
// What a user process says, a line at a time for the program that started it, and which failures are worth another try.
#include <cstdio>
#include <exception>
#include <string>

#include "platform/db/db_error.h"

namespace scenarios {

inline void Say(const std::string& text) {
  std::printf("%s\n", text.c_str());
  std::fflush(stdout);
}

// Every record lock the data layer could not get (changed meanwhile, still locked, a deadlock) is worth another round;
// a posting object passes the data layer's message on as its own.
inline bool IsConflict(const std::exception& e) {
  if (auto* d = dynamic_cast<const db::EDatabaseError*>(&e)) return d->Lock() != db::LockFailure::None;
  return std::string(e.what()).find("another user") != std::string::npos;
}

}  // namespace scenarios
