// The database update's two long steps: the bill-of-material recursion check over 2,000 bills of five
// levels (goal: under 10 s), and the locked working and backup copies of a 1 GB database file
// (goal: within twice the time cp and a flush take for the same two copies).

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "apps/bruldbupd/file_mgr.h"
#include "bench/bench_main.h"
#include "core/data/reports/bom_circular_check.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace dbupd_bench {

namespace fs = std::filesystem;

// 400 groups of five manufactured items, one a level; each bill lists the next level's item of its
// own group and of the next group (shared sub-assemblies) and three purchased parts.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE G INTEGER = 0; DECLARE L INTEGER; DECLARE K INTEGER = 0; DECLARE D INTEGER = 0; "
        "DECLARE P INTEGER; BEGIN "
        "P = 0; WHILE (P < 3) DO BEGIN INSERT INTO ITEM (ITEMCODE, MORP) VALUES ('PART' || :P, 'P'); P = P + 1; END "
        "WHILE (G < 400) DO BEGIN L = 0; WHILE (L < 5) DO BEGIN "
        "INSERT INTO ITEM (ITEMCODE, MORP) VALUES ('M' || :G || '-' || :L, 'M'); L = L + 1; END G = G + 1; END "
        "G = 0; WHILE (G < 400) DO BEGIN L = 0; WHILE (L < 5) DO BEGIN K = K + 1; "
        "INSERT INTO BOMLIST (BOMLNO, PITEMCODE) VALUES (:K, 'M' || :G || '-' || :L); "
        "INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD) VALUES (:K, :K, 'A'); "
        "IF (L < 4) THEN BEGIN "
        "D = D + 1; INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE, BOMMNO) "
        "VALUES (:D, 'M' || :G || '-' || :L, 'M' || :G || '-' || (:L + 1), 'S', :K); "
        "D = D + 1; INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE, BOMMNO) "
        "VALUES (:D, 'M' || :G || '-' || :L, 'M' || MOD(:G + 1, 400) || '-' || (:L + 1), 'S', :K); END "
        "P = 0; WHILE (P < 3) DO BEGIN D = D + 1; INSERT INTO BOMDEL (BOMDNO, PITEMCODE, CITEMCODE, INVTYPE, BOMMNO) "
        "VALUES (:D, 'M' || :G || '-' || :L, 'PART' || :P, 'S', :K); P = P + 1; END "
        "L = L + 1; END G = G + 1; END END");
  }
};
Env& Environment() {
  static Env env;
  return env;
}

class TCountingCheck : public core::TBOMCircularCheck {
 public:
  int queries = 0;

 protected:
  db::TParam& ComponentParam(const std::string& name) override {
    ++queries;
    return core::TBOMCircularCheck::ComponentParam(name);
  }
};

void BM_RecursionCheck(benchmark::State& state) {
  Environment();
  int queries = 0;
  for (auto _ : state) {
    TCountingCheck check;
    if (!check.Execute()) state.SkipWithError("a loop was found in bills without one");
    queries = check.queries;
  }
  state.counters["component_queries"] = queries;
  state.counters["bills"] = 2000;
}
BRUL_BENCHMARK(BM_RecursionCheck)->Unit(benchmark::kMillisecond)->Iterations(1);

// A whole number of the copy's 1 MiB blocks.
const std::size_t kFileSize = std::size_t(bench_support::Scaled(1024)) << 20;

std::string BigFile() {
  static std::string path = [] {
    std::string folder = testing_support::MakeTempFolder("brul-dbupd-bench");
    std::string p = folder + "/big.fdb";
    std::ofstream out(p, std::ios::binary);
    std::string block(1 << 20, '\0');
    for (std::size_t i = 0; i < kFileSize / block.size(); ++i) {
      block[i % block.size()] = char(i);
      out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    return p;
  }();
  return path;
}

void Clean(const std::string& path) {
  fs::remove(path + "_upd");
  fs::remove(path + "_bak");
}

void BM_LockAndCopy(benchmark::State& state) {
  std::string path = BigFile();
  for (auto _ : state) {
    dbupd::TDBUpdFileMgr mgr;
    mgr.AddFile(path);
    mgr.LockAndCopy();
    bench_support::Pause(state);
    mgr.RevertFiles();
    bench_support::Resume(state);
  }
  Clean(path);
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(kFileSize));
}
BRUL_BENCHMARK(BM_LockAndCopy)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The same two copies with cp, each flushed to the disk as the manager flushes its copies.
void BM_CpAndSync(benchmark::State& state) {
  std::string path = BigFile();
  std::string command = "cp '" + path + "' '" + path + "_upd' && sync '" + path + "_upd' && cp '" + path + "' '" +
                        path + "_bak' && sync '" + path + "_bak'";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
    bench_support::Pause(state);
    Clean(path);
    bench_support::Resume(state);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(kFileSize));
  fs::remove_all(fs::path(path).parent_path());
}
BRUL_BENCHMARK(BM_CpAndSync)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace dbupd_bench
