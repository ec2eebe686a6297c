// Reading and writing 100,000 rows of ten columns through the dataset layer, and the same through a
// bare client-library loop, on the embedded engine; and changing two columns of 20,000 of them, each row saved
// on its own as a screen saves it. Prints both rates and the layer's share of the bare rate.
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "bench/bare_client.h"
#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "testing/db_fixture.h"

namespace db_bench {

// Rows also carry their number as ID, from 0 to Rows - 1, and the edit benchmarks change IDs 0 to
// EditedRows - 1. EditedRows must therefore stay at or below Rows, or DatasetEdit runs out of rows
// and reports a wrong row count.
const int Rows = bench_support::Scaled(100000);
const int EditedRows = bench_support::Scaled(20000);
// The column order fixes the indexes 0 to 9 that BareInsert uses for its offsets, so FLAG is 7 and
// N2 is 9. A change here needs the same change there.
const char* InsertSql =
    "INSERT INTO BENCH (ID, CODE, NAME, QTY, PRICE, COST, STAMP, FLAG, N1, N2) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
const char* InsertSqlNamed =
    "INSERT INTO BENCH (ID, CODE, NAME, QTY, PRICE, COST, STAMP, FLAG, N1, N2) "
    "VALUES (:ID, :CODE, :NAME, :QTY, :PRICE, :COST, :STAMP, :FLAG, :N1, :N2)";
// Both fetch loops read the columns by position, so this order must match their indexes. There is
// no ORDER BY, as the loops only count and sum.
const char* SelectSql = "SELECT ID, CODE, NAME, QTY, PRICE, COST, STAMP, FLAG, N1, N2 FROM BENCH";


// Creates the one table that the benchmarks share, inside temporary databases owned by this
// object.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    dbs.Company().ExecuteImmediate(
        "CREATE TABLE BENCH (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(20), NAME VARCHAR(60), QTY DOUBLE PRECISION, "
        "PRICE DOUBLE PRECISION, COST NUMERIC(18,4), STAMP TIMESTAMP, FLAG CHAR(1), N1 INTEGER, N2 BIGINT)");
  }
};
// The static is built on the first call, so the table is created once and rows left by one
// benchmark are there for the next.
Env& Environment() {
  static Env env;
  return env;
}

// The fetch benchmarks read the rows an insert benchmark left, or these.
void EnsureRows() {
  db::TDatabase& company = Environment().dbs.Company();
  db::TQuery count;
  count.SQL = "SELECT COUNT(*) FROM BENCH";
  count.Open();
  // Only the number of rows is compared, not their contents, so rows renamed by an edit benchmark
  // are kept. Another count, such as 0 after Recreate, empties and refills the table.
  if (count.Fields(0).AsInteger() == Rows) return;
  company.ExecuteImmediate("DELETE FROM BENCH");
  // The loop runs inside the engine as one statement, which avoids a client call for each row. It
  // gives the IDs 0 to Rows - 1 that the edit benchmarks rely on.
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE R INTEGER = 0; BEGIN WHILE (R < " + std::to_string(Rows) + ") DO BEGIN "
      "INSERT INTO BENCH VALUES (:R, 'ITEM-' || :R, 'A description of the item of medium length', :R * 0.5, 12.25, "
      "12.3456, TIMESTAMP '2023-03-15 06:00:00', 'T', MOD(:R, 7), :R * 1000); R = R + 1; END END");
}

// Empties the table but keeps its definition. Each insert round starts again at ID 0, so rows left
// from the round before would break the primary key.
void Recreate() {
  Env& e = Environment();
  e.dbs.Company().ExecuteImmediate("DELETE FROM BENCH");
}

// ---- bare client library ---------------------------------------------------------------------

using bench_support::Bare;

// Times one prepared statement executed once a row in a single transaction, with the commit inside
// the measured time as in DatasetInsert.
void BareInsert(benchmark::State& state) {
  Env& env = Environment();
  for (auto _ : state) {
    // Emptying the table and opening the connection are kept out of the measured time.
    bench_support::Pause(state);
    Recreate();
    Bare bare(env.dbs.CompanyPath());
    bench_support::Resume(state);
    auto& st = bare.status;
    Firebird::ITransaction* tra = bare.att->startTransaction(&st, 0, nullptr);
    Firebird::IStatement* stmt = bare.att->prepare(&st, tra, 0, InsertSql, 3, 0);
    Firebird::IMessageMetadata* meta = stmt->getInputMetadata(&st);
    // One message buffer serves every row. Its size and the place of each value and null flag come
    // from the prepared statement, not from a struct of our own.
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    unsigned off[10], nul[10];
    // A CHAR(1) can take more than one byte, depending on the character set, so its length in
    // bytes is asked for.
    unsigned flagLength = meta->getLength(&st, 7);
    for (unsigned i = 0; i < 10; ++i) {
      off[i] = meta->getOffset(&st, i);
      nul[i] = meta->getNullOffset(&st, i);
    }
    for (int r = 0; r < Rows; ++r) {
      std::memset(buf.data(), 0, buf.size());
      auto put32 = [&](int i, int32_t v) { std::memcpy(&buf[off[i]], &v, 4); };
      // A VARCHAR goes into the message as a two-byte length followed by the characters, without a
      // terminator. Nothing here checks the column size, so a longer text must still fit CODE's 20
      // or NAME's 60 characters.
      auto putStr = [&](int i, const char* s) {
        uint16_t n = static_cast<uint16_t>(std::strlen(s));
        std::memcpy(&buf[off[i]], &n, 2);
        std::memcpy(&buf[off[i] + 2], s, n);
      };
      char code[32];
      std::snprintf(code, sizeof code, "ITEM-%06d", r);
      put32(0, r);
      putStr(1, code);
      putStr(2, "A description of the item of medium length");
      double qty = r * 0.5, price = 12.25;
      std::memcpy(&buf[off[3]], &qty, 8);
      std::memcpy(&buf[off[4]], &price, 8);
      // NUMERIC(18,4) travels as a 64-bit integer scaled by 10,000, so 123456 stands for 12.3456.
      int64_t cost = 123456;
      std::memcpy(&buf[off[5]], &cost, 8);
      // The second value counts ten-thousandths of a second: 360,000,000 / 10,000 = 36,000
      // seconds, which is 10:00. The day part cycles through 1,000 days.
      ISC_TIMESTAMP ts{60000 + r % 1000, 360000000};
      std::memcpy(&buf[off[6]], &ts, sizeof ts);
      // A CHAR value fills its whole length, so the field is blanked before its first byte is set.
      std::memset(&buf[off[7]], ' ', flagLength);
      buf[off[7]] = 'T';
      put32(8, r % 7);
      int64_t n2 = r * 1000LL;
      std::memcpy(&buf[off[9]], &n2, 8);
      // A null indicator of 0 means that the value is present.
      for (unsigned i = 0; i < 10; ++i) *reinterpret_cast<int16_t*>(&buf[nul[i]]) = 0;
      stmt->execute(&st, tra, meta, buf.data(), nullptr, nullptr);
    }
    tra->commit(&st);
    meta->release();
    stmt->free(&st);
  }
  // kIsRate divides the total by the measured time, so the counter holds rows per second over all
  // rounds.
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(Rows) * state.iterations(), benchmark::Counter::kIsRate);
}

// The connection is opened once, outside the timing, while each round pays for its transaction,
// prepare, cursor and fetches.
void BareFetch(benchmark::State& state) {
  Env& env = Environment();
  EnsureRows();
  Bare bare(env.dbs.CompanyPath());
  auto& st = bare.status;
  double sink = 0;
  // The same kind of transaction the dataset layer reads in: read-only, read committed.
  const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version, isc_tpb_nowait};
  for (auto _ : state) {
    Firebird::ITransaction* tra = bare.att->startTransaction(&st, sizeof tpb, tpb);
    // The flag brings the column metadata along with the prepare, so asking for it next needs no
    // further request.
    Firebird::IStatement* stmt = bare.att->prepare(&st, tra, 0, SelectSql, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata* meta = stmt->getOutputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    unsigned off[10];
    for (unsigned i = 0; i < 10; ++i) off[i] = meta->getOffset(&st, i);
    Firebird::IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
    int n = 0;
    while (rs->fetchNext(&st, buf.data()) == Firebird::IStatus::RESULT_OK) {
      // Read every column, as a screen would.
      int32_t id; std::memcpy(&id, &buf[off[0]], 4);
      uint16_t l1; std::memcpy(&l1, &buf[off[1]], 2);
      std::string code(reinterpret_cast<char*>(&buf[off[1] + 2]), l1);
      uint16_t l2; std::memcpy(&l2, &buf[off[2]], 2);
      std::string name(reinterpret_cast<char*>(&buf[off[2] + 2]), l2);
      double qty, price; std::memcpy(&qty, &buf[off[3]], 8); std::memcpy(&price, &buf[off[4]], 8);
      int64_t cost; std::memcpy(&cost, &buf[off[5]], 8);
      ISC_TIMESTAMP ts; std::memcpy(&ts, &buf[off[6]], sizeof ts);
      char flag = static_cast<char>(buf[off[7]]);
      int32_t n1; std::memcpy(&n1, &buf[off[8]], 4);
      int64_t n2; std::memcpy(&n2, &buf[off[9]], 8);
      // Every value goes into the sum, which DoNotOptimize keeps alive; otherwise the compiler
      // could drop the reads.
      sink += id + code.size() + name.size() + qty + price + cost + ts.timestamp_date + flag + n1 + n2;
      ++n;
    }
    rs->close(&st);
    meta->release();
    stmt->free(&st);
    tra->commit(&st);
    if (n != Rows) state.SkipWithError("wrong row count");
  }
  benchmark::DoNotOptimize(sink);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(Rows) * state.iterations(), benchmark::Counter::kIsRate);
}

// The name and quantity of the first EditedRows rows, different in each round.
void BareEdit(benchmark::State& state) {
  Env& env = Environment();
  EnsureRows();
  Bare bare(env.dbs.CompanyPath());
  auto& st = bare.status;
  int round = 0;
  for (auto _ : state) {
    // The round number goes into both values, so each update really changes its row. In round 2,
    // row 3 gets "Renamed in round 2" and 3 * 0.5 + 2 = 3.5.
    ++round;
    Firebird::ITransaction* tra = bare.att->startTransaction(&st, 0, nullptr);
    Firebird::IStatement* stmt =
        bare.att->prepare(&st, tra, 0, "UPDATE BENCH SET NAME = ?, QTY = ? WHERE ID = ?", 3, 0);
    Firebird::IMessageMetadata* meta = stmt->getInputMetadata(&st);
    std::vector<unsigned char> buf(meta->getMessageLength(&st));
    unsigned off[3], nul[3];
    for (unsigned i = 0; i < 3; ++i) {
      off[i] = meta->getOffset(&st, i);
      nul[i] = meta->getNullOffset(&st, i);
    }
    char name[64];
    for (int r = 0; r < EditedRows; ++r) {
      std::memset(buf.data(), 0, buf.size());
      const int n = std::snprintf(name, sizeof name, "Renamed in round %d", round);
      const uint16_t length = static_cast<uint16_t>(n);
      std::memcpy(&buf[off[0]], &length, 2);
      std::memcpy(&buf[off[0] + 2], name, length);
      const double qty = r * 0.5 + round;
      std::memcpy(&buf[off[1]], &qty, 8);
      const int32_t id = r;
      std::memcpy(&buf[off[2]], &id, 4);
      for (unsigned i = 0; i < 3; ++i) *reinterpret_cast<int16_t*>(&buf[nul[i]]) = 0;
      stmt->execute(&st, tra, meta, buf.data(), nullptr, nullptr);
    }
    tra->commit(&st);
    meta->release();
    stmt->free(&st);
  }
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(EditedRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// ---- the dataset layer -----------------------------------------------------------------------

void DatasetInsert(benchmark::State& state) {
  Env& env = Environment();
  db::TDatabase& company = env.dbs.Company();
  for (auto _ : state) {
    bench_support::Pause(state);
    Recreate();
    bench_support::Resume(state);
    db::TQuery q;
    q.SQL = InsertSqlNamed;
    company.StartTransaction();
    // The parameters are looked up by name once, after the SQL is set, and the references are
    // reused, so the row loop does no name lookups.
    db::TParam& id = q.ParamByName("ID");
    db::TParam& code = q.ParamByName("CODE");
    db::TParam& name = q.ParamByName("NAME");
    db::TParam& qty = q.ParamByName("QTY");
    db::TParam& price = q.ParamByName("PRICE");
    db::TParam& cost = q.ParamByName("COST");
    db::TParam& stamp = q.ParamByName("STAMP");
    db::TParam& flag = q.ParamByName("FLAG");
    db::TParam& n1 = q.ParamByName("N1");
    db::TParam& n2 = q.ParamByName("N2");
    char text[32];
    for (int r = 0; r < Rows; ++r) {
      std::snprintf(text, sizeof text, "ITEM-%06d", r);
      id.SetAsInteger(r);
      code.SetAsString(text);
      name.SetAsString("A description of the item of medium length");
      qty.SetAsFloat(r * 0.5);
      price.SetAsFloat(12.25);
      cost.SetAsCurrency(base::Currency::FromRaw(123456));
      // The fraction is a quarter of a day, 06:00, and the day part cycles through 1,000 days.
      stamp.SetAsDateTime(base::TDateTime(45000.0 + r % 1000 + 0.25));
      flag.SetAsString("T");
      n1.SetAsInteger(r % 7);
      n2.SetAsLargeInt(r * 1000LL);
      q.ExecSQL();
    }
    company.Commit();
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(Rows) * state.iterations(), benchmark::Counter::kIsRate);
}

void DatasetFetch(benchmark::State& state) {
  EnsureRows();
  double sink = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = SelectSql;
    q.Open();
    // The fields are fetched once after Open and read again for each row, as Next moves the query
    // on beneath them.
    db::TField& id = q.Fields(0);
    db::TField& code = q.Fields(1);
    db::TField& name = q.Fields(2);
    db::TField& qty = q.Fields(3);
    db::TField& price = q.Fields(4);
    db::TField& cost = q.Fields(5);
    db::TField& stamp = q.Fields(6);
    db::TField& flag = q.Fields(7);
    db::TField& n1 = q.Fields(8);
    db::TField& n2 = q.Fields(9);
    int n = 0;
    for (; !q.Eof(); q.Next()) {
      sink += id.AsInteger() + code.AsString().size() + name.AsString().size() + qty.AsFloat() + price.AsFloat() +
              cost.AsCurrency().Raw() + stamp.AsDateTime().value + flag.AsString().size() + n1.AsInteger() +
              n2.AsLargeInt();
      ++n;
    }
    if (n != Rows) state.SkipWithError("wrong row count");
  }
  benchmark::DoNotOptimize(sink);
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(Rows) * state.iterations(), benchmark::Counter::kIsRate);
}

// The same change through a table as a screen holds it: each row edited and posted, in one transaction.
void DatasetEdit(benchmark::State& state) {
  Env& env = Environment();
  EnsureRows();
  db::TDatabase& company = env.dbs.Company();
  int round = 0;
  for (auto _ : state) {
    state.PauseTiming();
    db::TTable t;
    t.TableName = "BENCH";
    // Ordering by ID makes the first EditedRows rows the same ones that BareEdit addresses by key.
    // The edited columns are not part of this order, so a posted row keeps its place.
    t.IndexFieldNames = "ID";
    t.Open();
    state.ResumeTiming();
    ++round;
    const std::string name = "Renamed in round " + std::to_string(round);
    db::TField& nameField = t.FieldByName("NAME");
    db::TField& qty = t.FieldByName("QTY");
    company.StartTransaction();
    int r = 0;
    // Stops at EditedRows or at the end of the table, whichever comes first; the check after the
    // commit reports a short run.
    for (t.First(); r < EditedRows && !t.Eof(); t.Next(), ++r) {
      t.Edit();
      nameField.SetAsString(name);
      qty.SetAsFloat(r * 0.5 + round);
      t.Post();
    }
    company.Commit();
    if (r != EditedRows) state.SkipWithError("wrong row count");
  }
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(EditedRows) * state.iterations(), benchmark::Counter::kIsRate);
}

// The order matters: the inserts leave a full table for the fetches, and the edits come last, so
// the fetches read unedited rows.
BRUL_BENCHMARK(BareInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(DatasetInsert)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(BareFetch)->Unit(benchmark::kMillisecond)->Iterations(10);
BRUL_BENCHMARK(DatasetFetch)->Unit(benchmark::kMillisecond)->Iterations(10);
BRUL_BENCHMARK(BareEdit)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(DatasetEdit)->Unit(benchmark::kMillisecond)->Iterations(3);

BRUL_BENCH_AT_END([] {
  auto show = [](const char* what, const std::string& bareName, const std::string& layerName) {
    const double bare = bench_support::Rate(bareName, "rows/s"), layer = bench_support::Rate(layerName, "rows/s");
    // A pair without two positive rates prints nothing, which also avoids a division by zero.
    if (bare <= 0 || layer <= 0) return;
    std::printf("%s: bare %.0f rows/s, dataset layer %.0f rows/s, layer at %.0f %% of bare\n", what, bare, layer,
                100.0 * layer / bare);
  };
  // The names must match the registered ones, including the iterations suffix that the library
  // adds. Changing a count above means changing it here too.
  show("insert", "BareInsert/iterations:3", "DatasetInsert/iterations:3");
  show("fetch", "BareFetch/iterations:10", "DatasetFetch/iterations:10");
  show("edit", "BareEdit/iterations:3", "DatasetEdit/iterations:3");
});

}  // namespace db_bench
