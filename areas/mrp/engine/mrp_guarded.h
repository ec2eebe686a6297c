#pragma once
// The transaction rule shared by the session object's sources.
#include <stdexcept>
#include <string>
#include <type_traits>

#include "areas/mrp/engine/mrp_obj.h"
#include "core/data/modules/vyx_error.h"

namespace mrp {

template <class Body>
auto TMRPObj::Guarded(const char* errorText, Body body) -> decltype(body()) {
  core::TdmVyx_IBO& ibo = core::DmVyx_IBO();
  bool started = false;
  try {
    started = ibo.StartTransaction(transaction_);
    if constexpr (std::is_void_v<decltype(body())>) {
      body();
      if (started) ibo.Commit(transaction_);
    } else {
      auto result = body();
      if (started) ibo.Commit(transaction_);
      return result;
    }
  } catch (const std::exception& e) {
    if (started) {
      try {
        ibo.Rollback(transaction_);
      } catch (...) {
        // The original failure is the one to report.
      }
    }
    throw core::EVyxError(std::string(errorText) + "\r\n" + e.what());
  }
}

}  // namespace mrp
