// The main body of every benchmark program: picks the program by the name it was started under (or its first
// argument), runs that program's benchmarks and end steps, and frees what the programs share, prepared
// statements and settings before the databases they belong to.
#include "bench/bench_main.h"

#include <firebird/Interface.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <vector>

#include "areas/mrp/settings/mrp_settings.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/ledger/tax_settings_obj.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"

namespace bench_support {
namespace {

struct Registry {
  std::set<std::string> programs;
  std::vector<benchmark::internal::Benchmark*> benchmarks;
  std::map<std::string, std::vector<std::function<void()>>> atEnd;
  std::map<std::string, std::map<std::string, double>> rates;  // counters by benchmark, program left off
};

Registry& Reg() {
  static Registry registry;
  return registry;
}

// Keeps every run's counters for the end steps, and reports as the chosen format does.
template <class Base>
class CounterReporter : public Base {
 public:
  using Base::Base;
  void ReportRuns(const std::vector<benchmark::BenchmarkReporter::Run>& runs) override {
    Base::ReportRuns(runs);
    for (const auto& run : runs) {
      std::string name = run.benchmark_name();
      const auto slash = name.find('/');
      if (slash != std::string::npos) name = name.substr(slash + 1);
      for (const auto& [counter, value] : run.counters) Reg().rates[name][counter] = value;
    }
  }
};

// The filter of one program: its own benchmarks, narrowed by the filter the command line gave.
std::string ProgramFilter(const std::string& program, const std::string& given) {
  if (program.empty()) return given;
  std::string spec = "^" + program + "/";
  if (given.empty() || given == "." || given == "all") return spec;
  if (given[0] == '^') return spec + given.substr(1);
  return spec + ".*(" + given + ")";
}

void FreeShared() {
  core::FreeTaxSettings();
  core::TVyxQueryObj::ReleaseAllQueries();
  mrp::FreeMrpSettings();
  core::FreeDecimalSettings();
  core::FreeLedgerSettings();
  core::SetCurrentUserNameSource(nullptr);
  core::FreeSysDBObj();
  core::FreeVyxSystemSettings();
}

}  // namespace

std::string ProgramOf(const char* file) { return std::filesystem::path(file).stem().string(); }

std::string BenchName(const char* file, const char* function) {
  const std::string program = ProgramOf(file);
  Reg().programs.insert(program);
  return program + "/" + function;
}

bool AtEnd(const char* file, std::function<void()> step) {
  Reg().atEnd[ProgramOf(file)].push_back(std::move(step));
  return true;
}

double Factor() {
  static const double factor = [] {
    const char* text = std::getenv("BRUL_BENCH_FACTOR");
    if (!text || !*text) return 1.0;
    char* end = nullptr;
    const double value = std::strtod(text, &end);
    if (*end || !(value > 0) || !std::isfinite(value)) {
      std::fprintf(stderr, "BRUL_BENCH_FACTOR=%s is not a positive number\n", text);
      std::exit(2);
    }
    return value;
  }();
  return factor;
}

int Scaled(int n, int least) {
  const double scaled = std::round(n * Factor());
  return scaled < least ? least : scaled > 2e9 ? 2000000000 : static_cast<int>(scaled);
}

void Resume(benchmark::State& state) {
  if (!state.error_occurred()) bench_support::Resume(state);
}

void Pause(benchmark::State& state) {
  if (!state.error_occurred()) bench_support::Pause(state);
}

benchmark::internal::Benchmark* Track(benchmark::internal::Benchmark* registered) {
  Reg().benchmarks.push_back(registered);
  return registered;
}

double Rate(const std::string& benchmark, const std::string& counter) {
  const auto run = Reg().rates.find(benchmark);
  if (run == Reg().rates.end()) return 0;
  const auto value = run->second.find(counter);
  return value == run->second.end() ? 0 : value->second;
}

namespace {

extern "C" char** environ;

// brul_bench without a program: every program in a process of its own, one after the other, with the same
// options; the status is that of the first which failed.
int RunEachProgram(const std::vector<std::string>& options) {
  for (const std::string& option : options)
    if (option.rfind("--benchmark_out=", 0) == 0) {
      std::fprintf(stderr,
                   "brul_bench runs each program in a process of its own, which would each write %s anew: name a "
                   "program (brul_bench po_receipt_bench --benchmark_out=...), or run scripts/bench.sh\n",
                   option.c_str() + 16);
      return 2;
    }
  int status = 0;
  for (const std::string& program : Reg().programs) {
    std::vector<std::string> args{"brul_bench", program};
    args.insert(args.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(nullptr);
    pid_t child = 0;
    int result = posix_spawn(&child, "/proc/self/exe", nullptr, nullptr, argv.data(), environ);
    int waited = 0;
    if (result == 0 && waitpid(child, &waited, 0) == child && WIFEXITED(waited) && WEXITSTATUS(waited) == 0) continue;
    std::fprintf(stderr, "%s: failed\n", program.c_str());
    if (status == 0) status = 1;
  }
  return status;
}

int Run(int argc, char** argv) {
  std::string program = std::filesystem::path(argv[0]).filename().string();
  if (program == "brul_bench") program.clear();
  std::string format = "console";
  std::vector<std::string> options;  // as given, for the programs run one process each
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) format = argv[i] + 19;
    options.push_back(argv[i]);
  }
  benchmark::Initialize(&argc, argv);
  if (program.empty() && argc > 1 && argv[1][0] != '-') {
    program = argv[1];
    for (int i = 1; i + 1 < argc; ++i) argv[i] = argv[i + 1];
    --argc;
  }
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if (!program.empty() && !Reg().programs.count(program)) {
    std::fprintf(stderr, "no benchmark program '%s'; the programs are:\n", program.c_str());
    for (const auto& p : Reg().programs) std::fprintf(stderr, "  %s\n", p.c_str());
    return 2;
  }
  const std::string given = benchmark::GetBenchmarkFilter();
  if (!given.empty() && given[0] == '-') {
    std::fprintf(stderr, "a negative filter is not taken: name the benchmarks to run\n");
    return 2;
  }
  if (program.empty()) return RunEachProgram(options);
  // A smoke pass: every benchmark once, on the small data the factor makes.
  if (Factor() < 1)
    for (benchmark::internal::Benchmark* b : Reg().benchmarks) b->Iterations(1)->Repetitions(1);
  const std::string spec = ProgramFilter(program, given);
  int status = 0;
  try {
    if (format == "json") {
      CounterReporter<benchmark::JSONReporter> reporter;
      benchmark::RunSpecifiedBenchmarks(&reporter, spec);
    } else {
      // Colours only on a terminal, as the library's own reporter does.
      CounterReporter<benchmark::ConsoleReporter> reporter(isatty(STDOUT_FILENO)
                                                               ? benchmark::ConsoleReporter::OO_ColorTabular
                                                               : benchmark::ConsoleReporter::OO_Tabular);
      benchmark::RunSpecifiedBenchmarks(&reporter, spec);
    }
  } catch (const Firebird::FbException& e) {
    char buf[1024];
    Firebird::fb_get_master_interface()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    std::fprintf(stderr, "%s\n", buf);
    status = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 1;
  }
  for (auto& step : Reg().atEnd[program]) step();
  FreeShared();
  benchmark::Shutdown();
  return status;
}

}  // namespace
}  // namespace bench_support

int main(int argc, char** argv) { return bench_support::Run(argc, argv); }
