#pragma once
// What the benchmarks that measure a layer against the bare client library share: an attachment of the client
// library's own, and a main body that runs the benchmarks and keeps each one's rate for the comparison.
#include <benchmark/benchmark.h>
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench_support {

struct Bare {
  Firebird::IMaster* master = Firebird::fb_get_master_interface();
  Firebird::ThrowStatusWrapper status{master->getStatus()};
  Firebird::IAttachment* att = nullptr;
  explicit Bare(const std::string& path) {
    Firebird::IXpbBuilder* dpb = master->getUtilInterface()->getXpbBuilder(&status, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&status, isc_dpb_user_name, "SYSDBA");
    dpb->insertString(&status, isc_dpb_lc_ctype, "UTF8");
    Firebird::IProvider* prov = master->getDispatcher();
    att = prov->attachDatabase(&status, path.c_str(), dpb->getBufferLength(&status), dpb->getBuffer(&status));
    dpb->dispose();
    prov->release();
  }
  ~Bare() {
    try {
      att->detach(&status);
    } catch (const Firebird::FbException& e) {
      char buf[1024];
      master->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
      std::fprintf(stderr, "detach: %s\n", buf);
    }
    status.dispose();
  }
};

// Runs the benchmarks the command line selects; `rates` gets each one's counter of that name, by benchmark.
// Gives the process's exit code; a database error is printed.
inline int RunWithRates(int argc, char** argv, const std::string& counter, std::map<std::string, double>& rates) {
  class RateReporter : public benchmark::ConsoleReporter {
   public:
    RateReporter(const std::string& counter, std::map<std::string, double>& rates) : counter_(counter), rates_(rates) {}
    void ReportRuns(const std::vector<Run>& runs) override {
      ConsoleReporter::ReportRuns(runs);
      for (const Run& r : runs) {
        auto it = r.counters.find(counter_);
        if (it != r.counters.end()) rates_[r.benchmark_name()] = it->second;
      }
    }

   private:
    std::string counter_;
    std::map<std::string, double>& rates_;
  };
  benchmark::Initialize(&argc, argv);
  RateReporter reporter(counter, rates);
  try {
    benchmark::RunSpecifiedBenchmarks(&reporter);
  } catch (const Firebird::FbException& e) {
    char buf[1024];
    Firebird::fb_get_master_interface()->getUtilInterface()->formatStatus(buf, sizeof buf, e.getStatus());
    std::fprintf(stderr, "%s\n", buf);
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace bench_support
