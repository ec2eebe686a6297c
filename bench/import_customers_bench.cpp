// The CSV import: a 50 MB file parsed into rows (goal under 2 s), and 50,000 new customers imported through
// the customer import screen in one run, every row checked and written (goal under 30 s).

#include <filesystem>
#include <fstream>
#include <string>

#include "areas/admin/import/import_customers.h"
#include "bench/answer_yes.h"
#include "bench/bench_main.h"
#include "bench/import_run.h"
#include "core/data/imports/csv_parser.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "testing/db_fixture.h"
#include "testing/import_mapping.h"

namespace import_customers_bench {

using bench_support::TAnswerYes;

std::string CsvText(int rows) {
  std::string text = "Customer Name,Address Line 1,City,Phone,Credit Limit,Notes,Last\r\n";
  text.reserve(static_cast<size_t>(rows) * 110);
  for (int i = 0; i < rows; ++i) {
    const std::string n = std::to_string(i);
    text += "Customer " + n + ",\"" + n + " High Street, Unit 4\",Leeds,0113 555 " + n +
            ",1500.50,\"Deliver to the "
            "back door, \"\"ring twice\"\"\",x\r\n";
  }
  return text;
}

void BM_Parse50MB(benchmark::State& state) {
  const std::string text = CsvText(440000);
  core::TImportErrorList errors;
  core::TCSVParser parser(&errors);
  parser.UseHeadingLine = false;
  parser.Dataset().SetImportType(10);
  for (auto _ : state) {
    if (!parser.ParseText(text)) state.SkipWithError(parser.Message.c_str());
  }
  state.counters["MB"] = static_cast<double>(text.size()) / 1e6;
  state.counters["rows"] = parser.Dataset().RowCount();
}
BRUL_BENCHMARK(BM_Parse50MB)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ImportCustomers50k(benchmark::State& state) {
  const int kRows = bench_support::Scaled(50000);
  bench_support::RunImportBench<admin::TfrmImportCustomers>(
      state,
      "EXECUTE BLOCK AS BEGIN "
      "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Y', 'T'); "
      "INSERT INTO CUSTTERMS (TERMID, DESCRIPT, TERMDAYS, EOM) VALUES (916, 'Net 30', 30, 'F'); "
      "UPDATE SETUP SET DEFCUSTTERMS = 'Net 30', DEFCUSTP = 'RETAIL', DEFJTAC = 'GST'; END",
      CsvText(kRows), kRows, [](admin::TfrmImportCustomers& form) { form.HomeCurrency = "USD"; });
}
BRUL_BENCHMARK(BM_ImportCustomers50k)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace import_customers_bench
