// Database Queries over a 200,000-row result: the query run through the screen (read-only transaction, rows
// copied into the screen's own table, grid bound) and exported to CSV through "Export to CSV" (goal: within 2x
// the bare fetch plus the file write) / the bare fetch: the same statement read to its end through the data
// layer, every column's text written to a CSV file of the same form.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "areas/admin/queries/export_query.h"
#include "bench/answer_yes.h"
#include "bench/bench_main.h"
#include "platform/db/query.h"
#include "platform/os/launch.h"
#include "testing/db_fixture.h"

namespace export_query_bench {

const int kRows = bench_support::Scaled(200000);
const char* const kStatement = "SELECT ID, CODE, DESCRIPT, QTY, PRICE, STAMP FROM QB_ROWS ORDER BY ID";


std::unique_ptr<testing_support::TempDatabases> Company() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate(
      "CREATE TABLE QB_ROWS (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(30), DESCRIPT VARCHAR(100), "
      "QTY DOUBLE PRECISION, PRICE NUMERIC(18,4), STAMP TIMESTAMP)");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kRows) +
      ") DO BEGIN I = I + 1; INSERT INTO QB_ROWS VALUES (:I, 'ROW' || :I, 'Row number ' || :I || ', \"quoted\"', "
      ":I * 0.5, :I / 7.0, DATEADD(:I SECOND TO TIMESTAMP '2024-01-01 00:00:00')); END END");
  return dbs;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
  return out + "\"";
}

void BM_QueryAndExportCsv(benchmark::State& state) {
  auto dbs = Company();
  bench_support::TAnswerYesWithFile answers;
  ui::IDialogs* previous = ui::InstallDialogs(&answers);
  os::SetDocumentOpener({"true"});
  answers.File = dbs->Folder() + "/DatabaseQuery.csv";
  int rows = 0;
  for (auto _ : state) {
    bench_support::Pause(state);
    ui::TOwned<admin::TfrmExportQuery> form(ui::Create<admin::TfrmExportQuery>(nullptr));
    form->FirstOpening = false;
    bench_support::Resume(state);
    if (form->RunQuery(kStatement) != 0) state.SkipWithError("the query returned no rows");
    form->btnExportCSVClick();
    bench_support::Pause(state);
    rows = form->Result() ? form->Result()->RecordCount() : 0;
    if (form->Unexported) state.SkipWithError("the result was not exported");
    form.reset();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
  state.counters["MB"] = static_cast<double>(std::filesystem::file_size(answers.File)) / 1e6;
  os::SetDocumentOpener({});
  ui::InstallDialogs(previous);
}
BRUL_BENCHMARK(BM_QueryAndExportCsv)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareFetchAndWrite(benchmark::State& state) {
  auto dbs = Company();
  const std::string file = dbs->Folder() + "/bare.csv";
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = kStatement;
    std::ofstream out(file, std::ios::binary);
    q.Open();
    for (int i = 0; i < q.FieldCount(); ++i) out << (i ? "," : "") << q.Fields(i).FieldName;
    out << "\r\n";
    rows = 0;
    for (; !q.Eof(); q.Next(), ++rows) {
      for (int i = 0; i < q.FieldCount(); ++i) out << (i ? "," : "") << Quoted(q.Fields(i).AsString());
      out << "\r\n";
    }
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_BareFetchAndWrite)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace export_query_bench
