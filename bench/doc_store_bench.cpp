// A 50 MB document saved into the store (TDocStoreRecord.Save: checks, digest, one INSERT) and exported from it
// (TDocStoreCache.GetDocumentFile: a numbered folder, the file written and made read-only), against the bare
// engine: the file's bytes read and written as a blob by one prepared INSERT, and the blob selected and
// written to a file.

#include <filesystem>
#include <fstream>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

#include "bench/bench_main.h"
#include "core/data/docs/doc_store.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace doc_store_bench {

// Times the document store and the bare engine on the same file and the same table. A static Env
// owns the databases, a temporary folder and the source file, and is built on first use. The two
// writers add a row on each pass, numbered by one shared counter; the two readers fetch a single
// document that SavedId stores once. Files exported by the cache go under the Env's folder, which
// is removed at exit.
const size_t kSize = static_cast<size_t>(bench_support::Scaled(50 << 20));

struct Env {
  testing_support::TempDatabases dbs;
  // Member order matters: source is built from folder, so folder has to be declared first.
  std::string folder = testing_support::MakeTempFolder("doc-store-bench");
  std::string source = folder + "/drawing.bin";
  Env() {
    // A fixed seed gives the same bytes on each run, and random content leaves nothing for
    // compression to gain.
    std::mt19937_64 random(7);
    std::string bytes(kSize, '\0');
    // Fills eight bytes at a time: the full 52,428,800 bytes take 6,553,600 numbers. With a scaled
    // size that is no multiple of eight, the last one to seven bytes stay zero.
    for (size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const uint64_t v = random();
      std::memcpy(bytes.data() + i, &v, 8);
    }
    std::ofstream(source, std::ios::binary) << bytes;
  }
  ~Env() {
    // Shared queries are released here because the databases, being a member, are destroyed only
    // after this body ends.
    core::TVyxQueryObj::ReleaseAllQueries();
    std::error_code ec;
    // The error_code form reports a failed removal without throwing, which would end the program
    // inside a destructor.
    std::filesystem::remove_all(folder, ec);
  }
};

Env& TheEnv() {
  static Env env;
  return env;
}

class TBenchFs : public core::TFileSystem {
 public:
  std::string GetTempPath() override { return TheEnv().folder + "/"; }
};

// Shared by both writers so that descriptions and bare IDs do not repeat: after five saves the
// first bare insert is "Bare 6" with ID 1000000006.
int next = 0;

void BM_DocStoreSave(benchmark::State& state) {
  TBenchFs fs;
  for (auto _ : state) {
    core::TDocStoreRecord record(fs);
    record.SetDescription("Drawing " + std::to_string(++next));
    record.SetSourceFile(TheEnv().source);
    record.Save();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_BareBlobWrite(benchmark::State& state) {
  db::TDatabase& company = TheEnv().dbs.Company();
  db::TQuery q;
  q.SetDatabase(&company);
  q.SQL.SetText("INSERT INTO DOCSTORE (DOCSTORE_ID, DOCSTORE_DESC, DOCSTORE_FILENAME, DOCSTORE_DATA)"
                " VALUES (:ID, :DESCRIPTION, 'drawing.bin', :DATA)");
  for (auto _ : state) {
    std::ifstream in(TheEnv().source, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    q.ParamByName("ID").SetAsFloat(1e9 + ++next);
    q.ParamByName("DESCRIPTION").SetAsString("Bare " + std::to_string(next));
    q.ParamByName("DATA").SetAsBlob(bytes.str());
    q.ExecSQL();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

// The static's initializer runs once, so whichever reader comes first pays for the save. Both call
// this before their loop, which keeps it out of the timing.
double SavedId() {
  static double id = [] {
    TBenchFs fs;
    core::TDocStoreRecord record(fs);
    record.SetDescription("Exported drawing");
    record.SetSourceFile(TheEnv().source);
    record.Save();
    return record.Id();
  }();
  return id;
}

void BM_DocStoreExport(benchmark::State& state) {
  TBenchFs fs;
  core::TDocStoreCache cache(fs);
  const double id = SavedId();
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache.GetDocumentFile(id));
    bench_support::Pause(state);
    // Clearing between passes, untimed, keeps a file exported earlier from standing in for a new
    // export.
    cache.Clear();
    bench_support::Resume(state);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_BareBlobRead(benchmark::State& state) {
  db::TDatabase& company = TheEnv().dbs.Company();
  const double id = SavedId();
  const std::string target = TheEnv().folder + "/bare.bin";
  db::TQuery q;
  q.SetDatabase(&company);
  q.SQL.SetText("SELECT DOCSTORE_DATA FROM DOCSTORE WHERE DOCSTORE_ID = :ID");
  for (auto _ : state) {
    // Closed first so that the new parameter value and Open start a fresh read of the blob.
    q.Close();
    q.ParamByName("ID").SetAsFloat(id);
    q.Open();
    // The stream is a temporary, so the file is flushed and closed within the timed statement.
    std::ofstream(target, std::ios::binary | std::ios::trunc) << q.Fields(0).AsString();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

BRUL_BENCHMARK(BM_DocStoreSave)->Unit(benchmark::kMillisecond)->Iterations(5);
BRUL_BENCHMARK(BM_BareBlobWrite)->Unit(benchmark::kMillisecond)->Iterations(5);
BRUL_BENCHMARK(BM_DocStoreExport)->Unit(benchmark::kMillisecond)->Iterations(5);
BRUL_BENCHMARK(BM_BareBlobRead)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace doc_store_bench
