// The customer detail ageing report over 100,000 open invoices of 1,000
// customers, aged by due date: the form's statement opened and the shipped
// template laid out over every row (goal: within 2x the procedure's rows
// fetched raw, the second figure).

#include <fstream>
#include <iterator>
#include <string>

#include "areas/reports/forms/aging_reports.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "platform/db/query.h"
#include "platform/report/device.h"
#include "platform/report/draw_page.h"
#include "platform/ui/model/application.h"

// Times a form-driven report against a plain fetch of the stored procedure's rows, both over one
// generated company database. The database and the template text live in a single Env, which the
// first benchmark to run builds before its timed loop starts. The report benchmark then creates,
// fills, lays out and frees a form on each pass, while the fetch benchmark only opens a query and
// walks it to its end. Each reports its row count, so the two times can be checked to cover the
// same amount of data.
extern const char* const BENCH_SHIPPED_REPORTS_DIR;

namespace aging_report_bench {

const int kInvoices = bench_support::Scaled(100000), kCustomers = bench_support::Scaled(1000);

struct Env : bench_support::TCompanyEnv {
  // Customer names come from K modulo the customer count, so every invoice finds its customer:
  // with 1000 customers, K = 1234 belongs to C00234. Due dates run from 30 days ahead (K = 0) to
  // 119 days past (K = 149), then repeat. A payment of 40 never settles an invoice, as the
  // smallest amount is 100.
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kCustomers) +
                    ") DO BEGIN INSERT INTO CUST (CUSTNAME, PHONE) VALUES ('C' || "
                    "LPAD(:K, 5, '0'), '555'); K = K + "
                    "1; END K = 0; WHILE (K < " +
                    std::to_string(kInvoices) +
                    ") DO BEGIN INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, "
                    "INVUNINO, CUSTNAME, STATUS, AMOUNT, "
                    "INVDATE, DUEDATE) VALUES (:K + 1, 'J' || :K, 1, '', 'INV' || :K, "
                    "'C' || LPAD(MOD(:K, " +
                    std::to_string(kCustomers) +
                    "), 5, '0'), 'Printed', 100 + MOD(:K, 400), CURRENT_DATE - MOD(:K, "
                    "150), CURRENT_DATE - MOD(:K, "
                    "150) + 30); IF (MOD(:K, 4) = 0) THEN INSERT INTO PAYMENT "
                    "(PAYMENTNO, REFNO, AMOUNT, TYPES, "
                    "PAYDATE) VALUES (:K + 1, :K + 1, 40, 'CHQ', CURRENT_DATE - 1); K "
                    "= K + 1; END END") {
    // Runs after the rows are in, since the engine does not refresh an index's selectivity as rows
    // are inserted and the optimizer would plan from the old figure.
    dbs.Company().ExecuteImmediate("SET STATISTICS INDEX PAYMENTREFNO");
    std::ifstream in(std::string(BENCH_SHIPPED_REPORTS_DIR) + "/TRptARAgingDetail/CustomerDetailAging.rtm",
                     std::ios::binary);
    layout.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  std::string layout;
};

Env& Environment() {
  static Env env;
  return env;
}

// Counts the pages, as a device that keeps nothing: what is measured is the report, not an output format.
class TCountingDevice : public rpt::TppDevice {
 public:
  std::string DeviceName() const override { return "Counting"; }
  void ReceivePage(const rpt::TppPage&) override { ++Pages; }
  int Pages = 0;
};

void BM_CustomerDetailAgingReport(benchmark::State& state) {
  Env& env = Environment();
  int pages = 0, rows = 0;
  for (auto _ : state) {
    auto* form = ui::Create<reports::TRptARAgingDetail>(&ui::Application());
    form->rbDueDate->SetChecked(true);
    form->PrepareData();
    // The form's pipeline is kept across the template load and set again after it, so the layout
    // reads the rows PrepareData opened whatever the load does to DataPipeline.
    rpt::TppDBPipeline* main = form->ppRpt.DataPipeline;
    form->ppRpt.LoadFromText(env.layout);
    form->ppRpt.SetDataPipeline(main);
    // A new device for each pass, so the counter shows the pages of one report and not the sum of
    // the passes.
    TCountingDevice device;
    form->ppRpt.Generate(device);
    pages = device.Pages;
    // Read before Free, which destroys the form and its query.
    rows = form->qryAging.RecordCount();
    form->Free();
  }
  state.counters["pages"] = pages;
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_CustomerDetailAgingReport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The procedure's rows in the report's order, fetched raw.
void BM_ProcedureFetchRaw(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    q.SQL =
        "select * from AR_AGING_DETAIL('', current_date, 'D', 30, 60, 90) "
        "order by CUSTNAME, INVDATE, INVOICE_NO";
    rows = 0;
    for (q.Open(); !q.Eof(); q.Next()) ++rows;
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_ProcedureFetchRaw)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace aging_report_bench
