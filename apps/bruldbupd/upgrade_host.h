#pragma once
// What the update of one database offers the script runner, the code steps and the conversions that run
// inside it: the update's connection (JOBDATA2, open on the working copy), the working-copy path on which
// every script text runs, the status line and a chance for the window to stay responsive.
#include <string>

namespace db {
class TDatabase;
}

namespace dbupd {

class TUpgradeHost {
 public:
  virtual ~TUpgradeHost() = default;
  virtual db::TDatabase* GetDatabase() = 0;
  virtual std::string GetWorkingPath() = 0;
  virtual void SetStatus(const std::string& text) {}
  virtual void ProcessMessages() {}
};

}  // namespace dbupd
