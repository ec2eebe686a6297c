// The profit margin detail by customer over 500,000 invoice lines (50,000 printed invoices of 10 lines with
// their costs, on 5,000 jobs of the four invoicing methods, 500 customers): the customers and the lines union
// built and read to the last row, beside the union's four branch statements fetched alone; and the detail
// report printed from those rows to a PDF file, its data built outside the timing.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "areas/analysis/sales/profit_margin_forms.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "bench/count_rows.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/reports/report_routines.h"
#include "platform/db/query.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"

namespace profit_margin_bench {

// Measures the profit detail at three depths over one shared seeded database: the form's own
// queries built and read in full, the branch statements of the lines union run one by one, and the
// report printed to a file. Seed returns a single EXECUTE BLOCK that TCompanyEnv receives, and
// Environment() builds that once. Each benchmark creates its own form through AllDatesForm and
// deletes it at the end.
constexpr int kLinesPerInvoice = 10;
const int kJobs = bench_support::Scaled(5000), kInvoices = bench_support::Scaled(50000);

std::string Seed() {
  const std::string jobs = std::to_string(kJobs), lines = std::to_string(kLinesPerInvoice);
  // These expressions are shared by the invoice and its lines so that their keys agree. With 5,000
  // jobs, K = 12345 gives job J02345, SERNO 12345 / 5000 + 1 = 3 by integer division, and Customer
  // 345. The nested MOD picks the same customer that the jobs loop gave that job.
  const std::string job = "'J' || LPAD(MOD(:K, " + jobs + "), 5, '0')", serNo = ":K / " + jobs + " + 1",
                    cust = "'Customer ' || LPAD(MOD(MOD(:K, " + jobs + "), 500), 3, '0')";
  // K mod 4 decides a job's invoicing: 0 is actual quantity, 1 percentage, 2 fixed price with a
  // discount of 10, 3 fixed price with none. Line numbers run on across invoices: K = 12345 with
  // 10 lines takes ITEMHUNO 123451 to 123460.
  return "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE L INTEGER; BEGIN "
         "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('ACT', 'Sales Orders', 'Actual Qty'); "
         "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('PCT', 'Sales Orders', 'Percentage'); "
         "WHILE (K < 500) DO BEGIN INSERT INTO CUST (CUSTNAME, TRADINGNAME) VALUES ('Customer ' || LPAD(:K, 3, "
         "'0'), 'Trading ' || :K); K = K + 1; END "
         "K = 0; WHILE (K < " + jobs +
         ") DO BEGIN INSERT INTO JOBS (JOBNO, JOBTYPE, SCUSTNAME, FIXED, FIXEDPRICE, FIXEDDISC) VALUES ('J' || "
         "LPAD(:K, 5, '0'), IIF(MOD(:K, 4) = 1, 'PCT', 'ACT'), 'Customer ' || LPAD(MOD(:K, 500), 3, '0'), "
         "IIF(MOD(:K, 4) >= 2, 'T', 'F'), 1000, IIF(MOD(:K, 4) = 2, 10, NULL)); K = K + 1; END "
         "K = 0; WHILE (K < " + std::to_string(kInvoices) +
         ") DO BEGIN INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, SCUSTNAME, INVDATE, "
         "PERCENT, NETT, TAX, AMOUNT, STATUS) VALUES (:K + 1, " + job + ", " + serNo + ", " + serNo + ", 'INV' || :K, " +
         cust + ", " + cust + ", CURRENT_DATE - MOD(:K, 300), 50, 100, 10, 110, 'Printed'); "
         "L = 0; WHILE (L < " + lines +
         ") DO BEGIN INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, REFID, DESCRIPT, TYPES, LINETYPE, QTY, UNIT, "
         "UNITPRCE, EXTPRICE, UNITCOST, ACTCOST, EXTCOST, TAX) VALUES (:K * " + lines + " + :L + 1, " + job + ", " +
         serNo + ", " + serNo +
         ", 'IT' || LPAD(MOD(:K * 7 + :L, 2000), 4, '0'), 'Line', 'Stock', 'Stock', 2, 'EA', 10, 20, 6, 6.5, 13, 2); "
         "L = L + 1; END K = K + 1; END END";
}

struct Env : bench_support::TCompanyEnv {
  Env() : TCompanyEnv(Seed()) {}
};

Env& Environment() {
  static Env env;
  return env;
}

int ReadAll(db::TDataSet& q) { return bench_support::ReadAllFields(q); }

// The form has no owner, so the caller must delete it. The all-dates mode keeps in the invoices,
// which reach back 299 days.
analysis::TfrmProfitDetailByCust* AllDatesForm() {
  auto* form = ui::Create<analysis::TfrmProfitDetailByCust>(nullptr);
  form->DateGroup->SetMode(analysis::kModeAll);
  return form;
}

void BM_ProfitByCustomerData(benchmark::State& state) {
  Environment();
  auto* form = AllDatesForm();
  int rows = 0;
  for (auto _ : state) {
    // Query objects from the previous iteration are let go, so each iteration builds its queries
    // anew.
    core::TVyxQueryObj::ReleaseAllQueries();
    form->BuildQueries();
    ReadAll(form->qryCustomer);
    rows = ReadAll(form->qryCustInv);
  }
  state.counters["rows"] = rows;
  // The count is for one iteration; this flag multiplies it by the number of iterations before
  // dividing by the time.
  state.counters["lines/s"] =
      benchmark::Counter(kInvoices * kLinesPerInvoice, benchmark::Counter::kIsIterationInvariantRate);
  delete form;
}
BRUL_BENCHMARK(BM_ProfitByCustomerData)->Unit(benchmark::kMillisecond)->Iterations(3);

// The union's four branches, each opened alone and read to its last row.
void BM_RawProfitByCustomerBranches(benchmark::State& state) {
  Environment();
  auto* form = AllDatesForm();
  // The branches are built from the form's own union definition, so they cover the same selection
  // as the form's query.
  const analysis::TSalesLinesUnion u = form->LinesUnion();
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    // Relies on the branch constants being consecutive from sbActualQty to sbFixed.
    for (int branch = analysis::sbActualQty; branch <= analysis::sbFixed; ++branch) {
      db::TQuery q;
      analysis::BuildSalesLinesBranch(u, branch).ApplyTo(q);
      q.Open();
      rows += ReadAll(q);
    }
  }
  state.counters["rows"] = rows;
  delete form;
}
BRUL_BENCHMARK(BM_RawProfitByCustomerBranches)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ProfitByCustomerPrintPdf(benchmark::State& state) {
  Environment();
  auto* form = AllDatesForm();
  // The process id keeps two simultaneous runs from writing to the same file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("brul-profit-" + std::to_string(getpid()) + ".pdf")).string();
  coreui::ReportPrintSettings() = {};
  rpt::TppReport& report = form->ppProfitDetailByCust;
  int pages = 0;
  for (auto _ : state) {
    bench_support::Pause(state);
    core::TVyxQueryObj::ReleaseAllQueries();
    form->BuildQueries();
    bench_support::Resume(state);
    // Device, dialog and file name must be set before Print; a print dialog would hold up an
    // unattended run.
    report.DeviceType = "PDFFile";
    report.ShowPrintDialog = false;
    report.SetTextFileName(file);
    report.Print();
    pages = report.PageCount();
  }
  state.counters["pages"] = pages;
  // Read before the file is removed; file_size throws if no file was written.
  state.counters["PDF MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  if (std::getenv("BRUL_KEEP_PDF") == nullptr) std::filesystem::remove(file);
  delete form;
}
BRUL_BENCHMARK(BM_ProfitByCustomerPrintPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace profit_margin_bench
