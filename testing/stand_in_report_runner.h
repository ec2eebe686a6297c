#pragma once
// Tests of screens that start the report runner: a stand-in brulrpt that records its arguments.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/os/program.h"

namespace testing_support {

// A stand-in report runner (or another companion program) in the program's folder that writes its arguments,
// one a line.
class StandInReportRunner {
 public:
  explicit StandInReportRunner(const std::string& name = "brulrpt")
      : program_(os::ProgramPath(name)), out_(program_ + ".args") {
    std::filesystem::remove(out_);
    std::ofstream(program_) << "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > \"" << out_ << ".tmp\"\nmv \""
                            << out_ << ".tmp\" \"" << out_ << "\"\n";
    std::filesystem::permissions(program_, std::filesystem::perms::owner_all);
  }
  ~StandInReportRunner() {
    std::filesystem::remove(program_);
    std::filesystem::remove(out_);
  }
  std::vector<std::string> Args() {
    for (int i = 0; i < 100 && !std::filesystem::exists(out_); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::vector<std::string> lines;
    std::ifstream in(out_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  std::string program_, out_;
};

}  // namespace testing_support
