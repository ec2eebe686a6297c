#pragma once
// A program folder of its own for a test: the application's program file is placed in a fresh temporary
// folder, so that Reports, ArchiveFiles and per-user folders land there; the folder goes afterwards.
#include <filesystem>
#include <string>

#include "testing/db_fixture.h"
#include "platform/ui/model/application.h"

namespace coreui_tests {

class TProgramFolder {
 public:
  TProgramFolder() : folder_(testing_support::MakeTempFolder("brul-prog")) {
    ui::Application().SetExeName(folder_ + "/brulmain");
  }
  ~TProgramFolder() {
    ui::Application().SetExeName("");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  TProgramFolder(const TProgramFolder&) = delete;
  TProgramFolder& operator=(const TProgramFolder&) = delete;
  const std::string& Folder() const { return folder_; }
  std::string Path(const std::string& relative) const { return folder_ + "/" + relative; }

 private:
  std::string folder_;
};

}  // namespace coreui_tests
