// The main body of every benchmark program: picks the program by the name it was started under (or its first
// argument), runs that program's benchmarks and end steps, and frees what the programs share, prepared
// statements and settings before the databases they belong to.
#include "bench/bench_main.h"

#include <firebird/Interface.h>
#include <unistd.h>

#include <cstdio>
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

double Rate(const std::string& benchmark, const std::string& counter) {
  const auto run = Reg().rates.find(benchmark);
  if (run == Reg().rates.end()) return 0;
  const auto value = run->second.find(counter);
  return value == run->second.end() ? 0 : value->second;
}

namespace {

int Run(int argc, char** argv) {
  std::string program = std::filesystem::path(argv[0]).filename().string();
  if (program == "brul_bench") program.clear();
  std::string format = "console";
  for (int i = 1; i < argc; ++i)
    if (std::strncmp(argv[i], "--benchmark_format=", 19) == 0) format = argv[i] + 19;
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
  if (!program.empty() && !given.empty() && given[0] == '-') {
    std::fprintf(stderr, "a negative filter needs brul_bench without a program name\n");
    return 2;
  }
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
  for (auto& [name, steps] : Reg().atEnd)
    if (program.empty() || name == program)
      for (auto& step : steps) step();
  FreeShared();
  benchmark::Shutdown();
  return status;
}

}  // namespace
}  // namespace bench_support

int main(int argc, char** argv) { return bench_support::Run(argc, argv); }
