#pragma once
#include <string>

#include "core/data/modules/vyx_utils.h"

namespace dbupd {

class TVyxUtils : public core::TVyxUtils {
 public:
  // Runs the text as one statement, as it stands (colons are not parameters), on a connection and
  // transaction of its own to the database at `path` ("host:/path" on a server, a bare path on the
  // embedded engine), and commits it; a failure rolls it back and raises
  // "Error occured calling TVyxUtils.ExecSQLUsingIB:" with the reason.
  static void ExecSQLUsingIB(const std::string& path, const std::string& sql);
};

}  // namespace dbupd
