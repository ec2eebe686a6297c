// The expense report over 100,000 expense lines (10,000 supplier invoices of ten lines on 50 GL accounts, all in
// the month) printed to PDF on the invoice basis: the statement read, the lines grouped by account and the pages
// written (goal: under 10 s on the embedded engine).

#include <filesystem>
#include <memory>
#include <string>

#include "areas/purchasing/payables/exp_report.h"
#include "bench/bench_main.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace exp_report_bench {

// Times the whole path from opening the report form to the finished PDF, over a company seeded
// once per benchmark run. Each pass creates the form, points its report at a file, prints, notes
// the page count and lets the form go. Cached queries and settings are shared program state, so
// Release clears them both after the new company is made and before it is destroyed.
constexpr int LinesPerInvoice = 10;
const int Invoices = bench_support::Scaled(10000);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE L INTEGER; BEGIN WHILE (I < " + std::to_string(Invoices) +
      ") DO BEGIN INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, DUEDATE, NETT, TAX, TOTAL) VALUES "
      "(:I + 1, 'SUPP' || MOD(:I, 300), 'INV' || :I, DATEADD(MOD(:I, 28) DAY TO DATE '2025-03-01'), DATE "
      "'2025-04-30', 1000, 100, 1100); L = 0; WHILE (L < " +
      std::to_string(LinesPerInvoice) +
      ") DO BEGIN INSERT INTO EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, FULL_ACCOUNT, NETT, TAX, TOTAL, PONAME) VALUES "
      "(:I * 100 + :L + 1000000, :I + 1, '6' || LPAD(MOD(:I + :L, 50), 3, '0'), 100, 10, 110, 'PO' || :I); L = L + 1; "
      "END I = I + 1; END END");
  return dbs;
}

void Release() {
  core::TVyxQueryObj::ReleaseAllQueries();
  core::FreeDecimalSettings();
  core::FreeLedgerSettings();
}

void ExpenseReportToPdf(benchmark::State& state) {
  auto dbs = Seed();
  Release();
  const std::string folder = testing_support::MakeTempFolder("brul-exp-bench");
  int pages = 0;
  for (auto _ : state) {
    auto* form = coreui::TVyxForm::CreateSingleInstance<purchasing::TfrmExpReport>();
    rpt::TppReport& report =
        form->OpenReport({base::EncodeDate(2025, 3, 1), base::EncodeDate(2025, 3, 31), "", ""}, false);
    // The device, the dialog switch and the file name must be set before Print, so that it writes
    // the file unattended.
    report.DeviceType = "PDFFile";
    report.ShowPrintDialog = false;
    report.SetTextFileName(folder + "/expenses.pdf");
    report.Print();
    // The report is reached through the form, so its page count is read before the form is
    // released.
    pages = report.LastPageCount();
    form->Release();
    // Running the messages here, inside the timing, lets the released form finish closing before
    // the next pass asks for its single instance.
    ui::Application().ProcessMessages();
  }
  if (!std::filesystem::exists(folder + "/expenses.pdf")) state.SkipWithError("no PDF was written");
  Release();
  state.counters["pages"] = pages;
  // The benchmark library divides this total by the measured time: two passes at full size count
  // 200,000 lines.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(Invoices * LinesPerInvoice) *
                                                     static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  std::filesystem::remove_all(folder);
}

BRUL_BENCHMARK(ExpenseReportToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace exp_report_bench
