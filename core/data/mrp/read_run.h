#pragma once
// One read of the second connection in the caller's transaction, or in one of its own that it starts,
// commits and, on failure, rolls back; a failure is raised again as the message with the cause on the next
// line.
#include <functional>
#include <string>

#include "core/data/modules/dm_vyx_ibo.h"

namespace core {

void RunRead(TIB_Transaction& own, TIB_Transaction* given, const std::string& failureMessage,
             const std::function<void(TIB_Transaction* transaction)>& body);

}  // namespace core
