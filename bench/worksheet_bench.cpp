// The query worksheet loading a 100,000-row, 10-column result: the statement opened in its read-only
// transaction and every record written into the active sheet as typed cells under the grey labels (goal: within
// 3x the raw fetch) / the raw fetch: the same statement read to its end through the data layer, every field's text
// taken.

#include <memory>
#include <string>

#include "areas/reports/tools/work_sheet.h"
#include "bench/bench_main.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace worksheet_bench {

const int kRows = bench_support::Scaled(100000);
const char* const kStatement =
    "SELECT ID, CODE, DESCRIPT, QTY, PRICE, STAMP, LOCATION, BINNO, WEIGHT, NOTE FROM WS_ROWS ORDER BY ID";

std::unique_ptr<testing_support::TempDatabases> Company() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate(
      "CREATE TABLE WS_ROWS (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(30), DESCRIPT VARCHAR(100), "
      "QTY DOUBLE PRECISION, PRICE NUMERIC(18,4), STAMP TIMESTAMP, LOCATION VARCHAR(20), BINNO INTEGER, "
      "WEIGHT DOUBLE PRECISION, NOTE VARCHAR(60))");
  // A tenth of the notes are null, as a result's blank cells are.
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kRows) +
      ") DO BEGIN I = I + 1; INSERT INTO WS_ROWS VALUES (:I, 'ROW' || :I, 'Row number ' || :I, :I * 0.5, :I / 7.0, "
      "DATEADD(:I SECOND TO TIMESTAMP '2024-01-01 00:00:00'), 'LOC' || MOD(:I, 50), MOD(:I, 400), :I * 0.013, "
      "IIF(MOD(:I, 10) = 0, NULL, 'Note ' || :I)); END END");
  return dbs;
}

void BM_QueryIntoWorksheet(benchmark::State& state) {
  auto dbs = Company();
  int rows = 0;
  bool complete = true;
  for (auto _ : state) {
    bench_support::Pause(state);
    ui::TOwned<reports::TfrmWorkSht> sheet(ui::Create<reports::TfrmWorkSht>(nullptr));
    bench_support::Resume(state);
    sheet->qry_.SQL = kStatement;
    sheet->qry_.Open();
    sheet->KPIResults();
    sheet->qry_.Close();
    bench_support::Pause(state);
    rows = sheet->RowCounter - 1;
    complete = complete && sheet->cxSpreadBook->ActiveSheet().CellText(0, rows) == std::to_string(rows);
    sheet.reset();
    bench_support::Resume(state);
  }
  if (!complete) state.SkipWithError("the last row is missing");
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_QueryIntoWorksheet)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawFetch(benchmark::State& state) {
  auto dbs = Company();
  int rows = 0;
  size_t chars = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = kStatement;
    q.OwnReadOnlyTransaction = true;
    q.Open();
    rows = 0;
    for (; !q.Eof(); q.Next(), ++rows)
      for (int i = 0; i < q.FieldCount(); ++i) chars += q.Fields(i).AsString().size();
  }
  benchmark::DoNotOptimize(chars);
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace worksheet_bench
