// Report output: a 2,000-page report of ten lines a page over a query of the company database, printed to PDF
// (pages per second of the whole print: generation, page count pass, PDF writing), and the time its first page
// takes to reach the preview, which pulls pages one at a time.

#include <chrono>
#include <filesystem>

#include "bench/bench_main.h"
#include "platform/db/query.h"
#include "platform/report/page_stream.h"
#include "platform/report/pdf_device.h"
#include "platform/report/report.h"
#include "testing/db_fixture.h"

namespace report_bench {

const int kPages = bench_support::Scaled(2000);
constexpr int kLinesPerPage = 10;

// The listing's rows and layout.
struct TListing {
  TListing();
  testing_support::TempDatabases dbs;
  db::TQuery q;
  rpt::TppDBPipeline pipe{"ppBDELines", &q};
  rpt::TppReport r;
};

TListing::TListing() {
  auto& db = dbs.Company();
  db.ExecuteImmediate("CREATE TABLE BENCH_LINES (ID INTEGER NOT NULL PRIMARY KEY, ITEM VARCHAR(20), "
                      "DESCRIPT VARCHAR(60), QTY DOUBLE PRECISION, PRICE DOUBLE PRECISION)");
  // Rows made by the server itself, so that setting up stays quick.
  db.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= " + std::to_string(kPages * kLinesPerPage) +
      ") DO BEGIN INSERT INTO BENCH_LINES VALUES (:I, 'ITEM-' || :I, 'Description of line ' || :I, MOD(:I, 17) + 1, "
      ":I * 0.25); I = I + 1; END END");
  q.SQL = "SELECT ID, ITEM, DESCRIPT, QTY, PRICE FROM BENCH_LINES ORDER BY ID";
  r.AddPipeline(&pipe);
  r.SetDataPipeline(&pipe);
  r.PrintSetup.SetPaperName("A4");
  // Ten 25 mm lines fill the 250 mm between header and footer.
  r.PrintSetup.mmMarginTop = r.PrintSetup.mmMarginBottom = 6350;
  r.HeaderBand().mmHeight = 13000;
  r.FooterBand().mmHeight = 20000;
  r.DetailBand().mmHeight = 25000;
  auto& title = r.HeaderBand().Add<rpt::TppLabel>("ppTitle");
  title.Caption = "Line listing";
  title.mmWidth = 80000;
  title.mmHeight = 6000;
  title.Font.Size = 14;
  const char* fields[] = {"ID", "ITEM", "DESCRIPT", "QTY", "PRICE"};
  int lefts[] = {0, 15000, 50000, 130000, 155000};
  for (int i = 0; i < 5; ++i) {
    auto& t = r.DetailBand().Add<rpt::TppDBText>(std::string("ppField") + std::to_string(i));
    t.DataField = fields[i];
    t.mmLeft = lefts[i];
    t.mmWidth = i == 2 ? 75000 : 25000;
    t.mmHeight = 5000;
    if (i >= 3) {
      t.DisplayFormat = "#,0.00";
      t.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
    }
  }
  auto& page = r.FooterBand().Add<rpt::TppSystemVariable>("ppPage");
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  page.mmWidth = 60000;
  page.mmHeight = 5000;
}

void BM_ReportToPdf(benchmark::State& state) {
  TListing l;
  auto& q = l.q;
  auto& r = l.r;
  std::string file = l.dbs.Folder() + "/bench.pdf";
  int pages = 0;
  for (auto _ : state) {
    q.Close();
    rpt::TppPDFDevice device;
    device.FileName = file;
    r.PrintToDevice(device);
    pages = r.LastPageCount();
  }
  if (pages != kPages) state.SkipWithError(("expected 2000 pages, got " + std::to_string(pages)).c_str());
  state.counters["pages"] = pages;
  state.counters["pages_per_second"] =
      benchmark::Counter(static_cast<double>(pages) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["pdf_kib"] = static_cast<double>(std::filesystem::file_size(file)) / 1024.0;
}

BRUL_BENCHMARK(BM_ReportToPdf)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// From asking for the preview's first page to having it; dropping the unfinished stream is not timed.
void BM_FirstPageOnScreen(benchmark::State& state) {
  TListing l;
  int pageNo = 0;
  for (auto _ : state) {
    l.q.Close();
    auto start = std::chrono::steady_clock::now();
    auto stream = std::make_unique<rpt::TppPageStream>(l.r);
    rpt::TppPage page;
    if (stream->Next(page)) pageNo = page.AbsolutePageNo;
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    stream.reset();
  }
  if (pageNo != 1) state.SkipWithError("no first page");
}

BRUL_BENCHMARK(BM_FirstPageOnScreen)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

}  // namespace report_bench
