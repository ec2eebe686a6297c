// The job transactions report over 100,000 labour entries of 100 make jobs, printed to a PDF file through its
// screen: the four sections' statements, the routing section's rows with their totals, every page written.
// Goal: under 5 s. The raw figure fetches the routing statement's rows alone.

#include <cstdio>
#include <memory>
#include <string>

#include "areas/jobs/reports/job_trans_screen.h"
#include "bench/bench_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "platform/db/database.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace job_trans_report_bench {

// At full scale each job gets 100,000 / 100 = 1,000 entries.
const int kEntries = bench_support::Scaled(100000), kJobs = bench_support::Scaled(100);

struct Env {
  testing_support::TempDatabases dbs;
  std::string pdf;
  Env() {
    db::TDatabase& company = dbs.Company();
    company.ExecuteImmediate("INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('MAKE', 'Make Jobs', 'To-Stock')");
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kJobs) +
        ") DO BEGIN INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('J' || LPAD(:I, 4, '0'), 'MAKE', "
        "'RELEASED'); I = I + 1; END END");
    // Entry 205 goes to job J0005 (205 mod 100), stage 0030 (205 mod 7 is 2) and employee 6 (205
    // mod 20 is 5), dated one day before 30 June 2026. With 200 entries a day, the full set
    // reaches back over 500 days.
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kEntries) +
        ") DO BEGIN INSERT INTO LABORENTRY (UNIID, REFNO, JOBNO, STAGE, EMPNO, LABORHOUR, LSETUPHOUR, LABORCOST, "
        "SETUPCOST, FIXOHCOST, VAROHCOST, WORKDATE) VALUES (:I + 1, 1, 'J' || LPAD(MOD(:I, " +
        std::to_string(kJobs) +
        "), 4, '0'), LPAD(MOD(:I, 7) * 10 + 10, 4, '0'), MOD(:I, 20) + 1, 1.5, 0.25, 45, 7.5, 3, 2, "
        "DATEADD(-(:I / 200) DAY TO TIMESTAMP '2026-06-30 08:00')); I = I + 1; END END");
    pdf = dbs.Folder() + "/jobtrans.pdf";
    // The hook sends the printing to a file and not to a preview or printer. It captures this, so
    // Env must stay at one address while the hook is set.
    jobs::JobReportPrinting() = [this](rpt::TppReport& r) {
      r.DeviceType = "PDFFile";
      r.SetTextFileName(pdf);
    };
  }
  // The hook is cleared first, because it points into the object being destroyed.
  ~Env() {
    jobs::JobReportPrinting() = {};
    core::TVyxQueryObj::ReleaseAllQueries();
  }
};

// The page count pdfinfo reads from the file; 0 when it cannot.
int PdfPages(const std::string& pdf) {
  // The deleter closes the pipe on every return. popen starts a shell, so it succeeds even where
  // pdfinfo is not installed; the loop then reads nothing and the result is 0.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("pdfinfo '" + pdf + "' 2>/dev/null").c_str(), "r"), pclose);
  if (!pipe) return 0;
  char line[256];
  int pages = 0;
  // A line such as "Page size:" matches only as far as "Page" and leaves pages untouched, so the
  // loop goes on to the line with the count.
  while (fgets(line, sizeof line, pipe.get()))
    if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
  return pages;
}

// Seeded on the first call, whichever benchmark makes it, and then shared by the others. The calls
// stand before the timed loops, so the seed is not measured.
Env& TheEnv() {
  static Env env;
  return env;
}

void BM_JobTransactionsToPdf(benchmark::State& state) {
  Env& env = TheEnv();
  for (auto _ : state) {
    // Removes the file of the previous iteration, so the page count below cannot come from an
    // older print.
    std::remove(env.pdf.c_str());
    ui::TOwned<jobs::TfrmJobTransactios> form(ui::Create<jobs::TfrmJobTransactios>(nullptr));
    form->gbDates->SetMode(jobs::trAll);
    form->BitBtn1Click();
    state.counters["rows"] = form->qryRouting.RecordCount();
  }
  // Counted after the loop, from the file of the last iteration, so running pdfinfo is not timed.
  state.counters["pages"] = PdfPages(env.pdf);
}
// Judged by elapsed time, which also includes waiting for the disk and not just the processor time
// of this thread.
BRUL_BENCHMARK(BM_JobTransactionsToPdf)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The statements of the four sections opened and read through, without printing.
void BM_JobTransactionsData(benchmark::State& state) {
  TheEnv();
  for (auto _ : state) {
    ui::TOwned<jobs::TfrmJobTransactios> form(ui::Create<jobs::TfrmJobTransactios>(nullptr));
    form->gbDates->SetMode(jobs::trAll);
    form->OpenTransactions();
    // Moving to the last row makes the dataset fetch everything, so the time covers the whole read
    // and the count is complete.
    form->qryRouting.Last();
    state.counters["rows"] = form->qryRouting.RecordCount();
  }
}
BRUL_BENCHMARK(BM_JobTransactionsData)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

// The SQL comes from the same generator with all dates chosen, but no form is created and no
// totals are added up.
void BM_RoutingRawFetch(benchmark::State& state) {
  TheEnv();
  jobs::TJobTrxnCriteria c;
  c.Dates = jobs::trAll;
  for (auto _ : state) {
    auto q = core::OpenRoutineQuery(jobs::RoutingTrxnSql(c), {});
    // Reading every field as text and counting those that are not empty makes the loop touch all
    // the data. DoNotOptimize keeps the compiler from dropping that work.
    int n = 0;
    for (; !q->Eof(); q->Next())
      for (int i = 0; i < q->FieldCount(); ++i) n += static_cast<int>(!q->Fields(i).AsString().empty());
    benchmark::DoNotOptimize(n);
  }
}
BRUL_BENCHMARK(BM_RoutingRawFetch)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace job_trans_report_bench
