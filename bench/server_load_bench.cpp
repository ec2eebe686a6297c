// Many users on the Firebird server at once: 1, 5, 20 and 50 user processes (scenario_user), each with its own
// connection and login, post the month's documents for a bounded time through the areas' own objects: stock receipts
// and transfers, a job's issues and receipts, sales order lines picked and invoiced, supplier invoices, customer
// payments, all over the same four items in any order; then 1, 5, 10 and 20 users pick and ship one shared order.
// After each run the books are checked (nothing lost, doubled or half-written, on hand against the ledger, the jobs'
// cost, the customer's and supplier's balances, the trial balance, each shared order line shipped as its shipments'
// lines hold). Prints per run documents a second, conflicts retried, failures and the slowest document, and at the
// end the ratio of 50 users' pace to 5 users'.
//
// It uses the server of BRUL_TEST_SERVER (with BRUL_DB_USER, BRUL_DB_PASSWORD) when set, else starts one of its own
// with scripts/fb-server.sh and stops it at the end. Each run posts for 20 s x BRUL_BENCH_FACTOR (at least 2 s).
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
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

#include "bench/bench_main.h"
#include "platform/db/tests/helper_process.h"
#include "scenarios/user/document_mix.h"
#include "testing/db_fixture.h"

// Given by the build (brul_build_paths).
extern const char* const BRUL_SCENARIO_USER;
extern const char* const BENCH_FB_SERVER_SCRIPT;

extern "C" char** environ;

namespace server_load_bench {

const double Seconds = std::max(2.0, 20 * bench_support::Factor());

// Runs a program to its end; true when it ended with 0.
bool RunToEnd(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t child = 0;
  int status = 0;
  return posix_spawnp(&child, argv[0], nullptr, nullptr, argv.data(), environ) == 0 &&
         waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The server of this run: the one the environment names, or one started here and stopped at the end.
class TServer {
 public:
  static const std::string& Address() {
    static TServer server;
    return server.address_;
  }
  static void Stop() {
    if (!folder().empty()) RunToEnd({"bash", BENCH_FB_SERVER_SCRIPT, "stop", folder()});
    folder().clear();
  }

 private:
  TServer() {
    if (const char* given = std::getenv("BRUL_TEST_SERVER"); given && *given) {
      address_ = given;
      return;
    }
    const std::string dir = testing_support::MakeTempFolder("brul-load-server");
    std::filesystem::remove(dir);  // the script makes it, with its own modes
    if (!RunToEnd({"bash", BENCH_FB_SERVER_SCRIPT, "start", dir})) return;
    folder() = dir;
    std::ifstream env(dir + "/env");
    for (std::string line; std::getline(env, line);) {
      const size_t eq = line.find('=');
      if (eq != std::string::npos) setenv(line.substr(0, eq).c_str(), line.substr(eq + 1).c_str(), 1);
    }
    if (const char* started = std::getenv("BRUL_TEST_SERVER")) address_ = started;
  }
  static std::string& folder() {
    static std::string f;
    return f;
  }
  std::string address_;
};

// Documents a second by number of users, for the ratio at the end.
std::map<int, double>& Paces() {
  static std::map<int, double> paces;
  return paces;
}

// The users post the documents of `kinds` (scenario_user's list) for the run's seconds; the books checked after.
void Run(benchmark::State& state, const std::string& kinds, bool keepPace) {
  const int users = static_cast<int>(state.range(0));
  for (auto _ : state) {
    const std::string& server = TServer::Address();
    if (server.empty()) {
      state.SkipWithError("no Firebird server: scripts/fb-server.sh did not start one");
      return;
    }
    testing_support::TempDatabases dbs(server);
    scenarios::SeedMixCompany(dbs.Company(), users);

    std::vector<std::unique_ptr<testing_support::HelperProcess>> processes;
    for (int u = 0; u < users; ++u) {
      testing_support::HelperProcess::Options options;
      options.program = BRUL_SCENARIO_USER;
      processes.push_back(std::make_unique<testing_support::HelperProcess>(
          std::vector<std::string>{dbs.CompanyLocation(), "U" + std::to_string(u), "mix", std::to_string(Seconds),
                                   std::to_string(u), kinds},
          options));
    }
    std::vector<scenarios::TMixCounts> counts(users);
    std::vector<std::string> ends(users), errors(users);
    std::vector<std::vector<std::string>> conflictTexts(users);
    std::vector<std::thread> followers;
    const auto started = std::chrono::steady_clock::now();
    for (int u = 0; u < users; ++u)
      followers.emplace_back([&, u] {
        bool keep = false;
        for (;;) {
          const std::string line = processes[u]->ReadLine(std::chrono::seconds(static_cast<int>(Seconds) + 120));
          if (line.rfind("error: ", 0) == 0) {
            keep = errors[u].empty();
            if (keep) errors[u] = line;
          } else if (line.rfind("conflict: ", 0) == 0) {
            keep = false;
            conflictTexts[u].push_back(line.substr(10, line.find(" (transaction") - 10));
          } else if (keep && line.rfind("done ", 0) != 0) {
            errors[u] += "\n  " + line;  // the rest of the first error's text
          }
          if (line.empty() || line.rfind("done ", 0) == 0 || line.rfind("failed: ", 0) == 0) {
            ends[u] = line;
            break;
          }
        }
      });
    for (auto& f : followers) f.join();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    scenarios::TMixCounts total;
    long usersFailed = 0;
    for (int u = 0; u < users; ++u) {
      const int status = processes[u]->Wait();
      if (!counts[u].Read(ends[u]) || status != 0) {
        ++usersFailed;
        std::fprintf(stderr, "user U%d ended with %d: %s\n", u, status, ends[u].c_str());
      }
      if (!errors[u].empty()) std::fprintf(stderr, "user U%d: %s\n", u, errors[u].c_str());
      total.Add(counts[u]);
    }
    // What the retried conflicts said, each text once with how often.
    std::map<std::string, int> conflictKinds;
    for (const auto& texts : conflictTexts)
      for (const std::string& t : texts) ++conflictKinds[t];
    for (const auto& [text, times] : conflictKinds) std::printf("  %d x conflict: %s\n", times, text.c_str());
    // Read in a transaction begun after the users' last commit.
    dbs.Company().Close();
    dbs.Company().Open();
    const std::vector<std::string> faults = scenarios::MixFaults(dbs.Company(), total);
    for (const std::string& f : faults) std::fprintf(stderr, "the books after %d users: %s\n", users, f.c_str());

    const double pace = static_cast<double>(total.Documents()) / Seconds;
    if (keepPace) Paces()[users] = pace;
    state.SetIterationTime(wall);
    state.counters["docs/s"] = pace;
    state.counters["conflicts"] = static_cast<double>(total.conflicts);
    state.counters["failures"] = static_cast<double>(total.failures + usersFailed);
    state.counters["slowest_ms"] = static_cast<double>(total.slowestMs);
    std::string kinds;
    for (int k = 0; k < scenarios::MixKinds; ++k)
      kinds += std::string(k ? ", " : "") + scenarios::MixKindName(static_cast<scenarios::TMixKind>(k)) + " " +
               std::to_string(total.posted[k]);
    std::printf(
        "%d users for %.0f s: %ld documents, %.1f a second; %ld conflicts retried, %ld failures; slowest document %ld "
        "ms (%s); %s; books %s\n",
        users, Seconds, total.Documents(), pace, total.conflicts, total.failures + usersFailed, total.slowestMs,
        scenarios::MixKindName(total.slowestKind), kinds.c_str(), faults.empty() ? "hold" : "DO NOT HOLD");
    std::fflush(stdout);
    if (!faults.empty())
      state.SkipWithError("the books do not hold after the run (see above)");
    else if (total.failures + usersFailed > 0)
      state.SkipWithError("documents failed (see above)");
  }
}
void Users(benchmark::State& state) { Run(state, "all", true); }
BRUL_BENCHMARK(Users)->Arg(1)->Arg(5)->Arg(20)->Arg(50)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// Every user picks the one shared order and ships it, over and over: the picks of one user come between the
// reading and the writing of another's shipment, and the order's shipment numbers are drawn by all at once.
void SharedOrderShipping(benchmark::State& state) { Run(state, "shipment", false); }
BRUL_BENCHMARK(SharedOrderShipping)
    ->Arg(1)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

BRUL_BENCH_AT_END([] {
  const auto& paces = Paces();
  if (paces.count(5) && paces.count(50) && paces.at(5) > 0)
    std::printf("50 users' pace against 5 users': %.2f (%.1f against %.1f documents a second)\n",
                paces.at(50) / paces.at(5), paces.at(50), paces.at(5));
  TServer::Stop();
});

}  // namespace server_load_bench
