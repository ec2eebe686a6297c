#pragma once
// The second user of a company on the test server: this test program again, as a process of its own running
// one suite of peer tests, told by its environment where the company is and where the two processes leave each
// other signal files; it says what it does in lines that begin "peer: ".
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/db/database.h"
#include "platform/db/tests/helper_process.h"
#include "testing/db_fixture.h"

namespace scenarios {

inline std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Waits for the other process's signal file; false after a minute.
inline bool AwaitSignal(const std::string& folder, const std::string& name) {
  for (int i = 0; i < 600; ++i) {
    if (std::filesystem::exists(folder + "/" + name)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}
inline void Signal(const std::string& folder, const std::string& name) { std::ofstream(folder + "/" + name) << name; }

// The peer suite's tests (a gtest filter), run with the environment changed by `env`.
inline std::unique_ptr<testing_support::HelperProcess> StartPeer(const std::string& tests,
                                                                 const std::map<std::string, std::string>& env) {
  testing_support::HelperProcess::Options options;
  options.program = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const auto& [name, value] : env) options.env[name] = value;
  return std::make_unique<testing_support::HelperProcess>(std::vector<std::string>{"--gtest_filter=" + tests},
                                                          options);
}

// The peer's next "peer: " line; empty when it ended or said nothing within a minute.
inline std::string PeerSays(testing_support::HelperProcess& peer) {
  for (int guard = 0; guard < 1000; ++guard) {
    const std::string line = peer.ReadLine(std::chrono::seconds(60));
    if (line.empty() || line.rfind("peer: ", 0) == 0) return line;
  }
  return {};
}

// What the peer says, for the process that started it.
inline void Say(const std::string& text) {
  std::printf("peer: %s\n", text.c_str());
  std::fflush(stdout);
}

// The peer's own databases: the shared company at `location` ("host/port:path" or a path) and a system
// database of its own, copied from the template into a folder the peer removes when it ends.
struct TPeerDatabases {
  explicit TPeerDatabases(const std::string& location) : folder(testing_support::MakeTempFolder("brul-peer")) {
    std::filesystem::copy_file(std::filesystem::path(testing_support::TemplateFolder()) / "system.fdb",
                               folder + "/System.fdb");
    company = std::make_unique<db::TDatabase>("JOBDATA2");
    company->Location = location;
    company->Open();
    system = std::make_unique<db::TDatabase>("SystemDB");
    system->Location = folder + "/System.fdb";
  }
  ~TPeerDatabases() {
    company.reset();
    system.reset();
    std::filesystem::remove_all(folder);
  }
  std::string folder;
  std::unique_ptr<db::TDatabase> company, system;
};

}  // namespace scenarios
