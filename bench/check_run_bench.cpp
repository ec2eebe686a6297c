// A check run of 2,000 invoices over 300 suppliers: the suppliers listed and numbered, each supplier's check
// printed to PDF on the shipped three-part layout (a form per nine invoice lines), and the run posted in one
// transaction (goal: under 10 s on the embedded engine); again over a tenth of the invoices and suppliers, for
// its cost against size (goal: ten times the work in at most eleven times the time).

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>

#include "areas/purchasing/payables/check_report.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "bench/bench_main.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/reports/report_routines.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace check_run_bench {

const int Invoices = bench_support::Scaled(2000), Suppliers = bench_support::Scaled(300);

std::unique_ptr<testing_support::TempDatabases> Seed(const std::string& folder, int invoices, int suppliers) {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  // CHEQUERTM names the layout saved below, so the two names have to agree; CHEQUENO is the same
  // 1000 that Run passes as its first check number.
  company.ExecuteImmediate(
      "INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, CHEQUENO, LINESOFPAPER, CHEQUERTM, CURRENCY_WORD, "
      "BACC_CURSYMBOL) VALUES ('CHQ', 'Cheques', 'B', 1000, 9, 'ch-Stub-Check-Stub', 'Dollars', '$')");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(suppliers) +
      ") DO BEGIN INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME, SUPPADD1, SUPPSTATUS) VALUES ('SUPP' || LPAD(:I, 4, "
      "'0'), 'Supplier ' || :I || ' Ltd', :I || ' Main Street', 'Active'); I = I + 1; END END");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(invoices) +
      ") DO BEGIN INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, DUEDATE, NETT, TAX, TOTAL, "
      "APPROAMT, AMOUNTPAID) VALUES (:I + 1, 'SUPP' || LPAD(MOD(:I, " + std::to_string(suppliers) +
      "), 4, '0'), 'INV' || :I, CURRENT_DATE - 30, CURRENT_DATE, 100, 10, 110, 110, 0); I = I + 1; END END");
  std::filesystem::create_directories(folder + "/Reports");
  rpt::TppReport layout;
  purchasing::BuildCheckLayout(layout, "ch-Stub-Check-Stub");
  layout.SaveToFile(folder + "/Reports/ch-Stub-Check-Stub.rtm");
  return dbs;
}

// Each run's work rows take new numbers: the payments of the runs before stay.
void FillRun(db::TDatabase& company, int run) {
  // Run 0 numbers its rows from 100001 and run 1 from 200001, which keeps runs apart for up to
  // 100,000 invoices. EXPENSEHEADNO still holds the real invoice number. All invoices are selected
  // with 110 due whatever earlier runs paid, so each run has the same amount of work.
  company.ExecuteImmediate(
      "INSERT INTO EXPENSEPAID_TEMP (EXPENSENO, EXPENSEHEADNO, USERNAME, SESSIONID, ORDDATE, DUEDATE, PDDATE, "
      "SUPPLIER, SINVOICENO, BANKCODE, PAYTYPE, PAYREF, REMAINAMT, SELECTAMT, PDISCOUNT, NETT, TAX, TOTAL, "
      "EXPT_PAY_METHOD) SELECT EXPENSENO + " +
      std::to_string(100000 * (run + 1)) +
      ", EXPENSENO, 'ANN', 1, ORDDATE, DUEDATE, CURRENT_DATE, SUPPLIER, SINVOICENO, 'CHQ', 'CHEQUE', 'Ref', 110, "
      "110, 0, 100, 10, 110, 'PRINT' FROM EXPENSEHEAD");
}

// Drops the shared queries and the cached settings. Run calls it after seeding, so nothing held
// from another company is used, and again at the end while its own databases are still open.
void Release() {
  core::TVyxQueryObj::ReleaseAllQueries();
  core::FreeDecimalSettings();
  core::FreeLedgerSettings();
}

void Run(benchmark::State& state, int invoices, int suppliers) {
  const std::string folder = testing_support::MakeTempFolder("brul-check-bench");
  // Set before the seed and the run because the layout is stored under Reports in this same
  // folder; it is cleared again at the end, when the folder is deleted.
  ui::Application().SetExeName(folder + "/brulmain");
  auto dbs = Seed(folder, invoices, suppliers);
  Release();
  coreui::ReportPrintSettings() = {};
  int pdfs = 0, runs = 0;
  for (auto _ : state) {
    bench_support::Pause(state);
    FillRun(dbs->Company(), runs++);
    // The spool is emptied before each run, since the check below counts the PDFs found there and
    // would otherwise include those of the run before.
    std::filesystem::remove_all(folder + "/spool");
    bench_support::Resume(state);
    auto* form = coreui::TVyxForm::CreateSingleInstance<purchasing::TfrmChequeRun2>();
    form->Print.ppCheckPrint.SpoolFolder = folder + "/spool";
    purchasing::TCheckRunValues run;
    run.BankCode = "CHQ";
    run.Method = "PRINT";
    run.SessionNo = 1;
    run.PayDate = base::Date();
    run.FirstCheckNo = 1000;
    run.UpdateCounter = true;
    form->Setup(run);
    if (!form->PrintChecks()) state.SkipWithError("the checks did not print");
    // Posting reads the run and its lines from the form, so the form is released only afterwards.
    purchasing::PostCheckRunData(form->Run, form->Lines());
    form->Release();
    // Messages pending after the release are handled before the clock stops, so that work counts
    // towards the run.
    ui::Application().ProcessMessages();
    bench_support::Pause(state);
    pdfs = 0;
    for (const auto& f : std::filesystem::directory_iterator(folder + "/spool")) pdfs += f.path().extension() == ".pdf";
    // One PDF is expected per supplier, however many invoices its check covers.
    if (pdfs != suppliers) state.SkipWithError("not every check was printed");
    bench_support::Resume(state);
  }
  Release();
  state.counters["checks"] = pdfs;
  ui::Application().SetExeName("");
  std::filesystem::remove_all(folder);
}

void CheckRun(benchmark::State& state) { Run(state, Invoices, Suppliers); }
// The iteration count is fixed at two, so FillRun is called with runs 0 and 1.
BRUL_BENCHMARK(CheckRun)->Unit(benchmark::kMillisecond)->Iterations(2);

// 200 invoices over 30 suppliers at full scale, the same six or seven to a supplier as the large
// run. The lower bound of 1 keeps a heavily scaled-down run from dividing by zero suppliers in the
// seed.
void CheckRunTenth(benchmark::State& state) { Run(state, std::max(1, Invoices / 10), std::max(1, Suppliers / 10)); }
BRUL_BENCHMARK(CheckRunTenth)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace check_run_bench
