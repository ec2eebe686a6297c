#pragma once
#include <string>

#include "core/data/modules/vyx_utils.h"

namespace dbupd {

// COMMIT or COMMIT WORK alone, with or without its terminator: each statement run here is committed by
// itself, so such a text has nothing left to do.
bool IsBareCommit(const std::string& sql);

class TVyxUtils : public core::TVyxUtils {
 public:
  // Runs the text as one statement, as it stands (colons are not parameters), on a connection and
  // transaction of its own to the database at `path` ("host:/path" on a server, a bare path on the
  // embedded engine), and commits it; a failure rolls it back and raises
  // "Error occured calling TVyxUtils.ExecSQLUsingIB:" with the reason.
  static void ExecSQLUsingIB(const std::string& path, const std::string& sql);
};

}  // namespace dbupd
