#pragma once
// Posts the pending row of a dataset and gives the refusal's message, empty when the row was stored.
#include <string>

#include "core/data/modules/vyx_error.h"
#include "platform/db/dataset.h"

namespace ledger_tests {

inline std::string PostError(db::TDataSet& d) {
  try {
    d.Post();
    return {};
  } catch (const core::EVyxError& e) {
    return e.what();
  }
}

}  // namespace ledger_tests
