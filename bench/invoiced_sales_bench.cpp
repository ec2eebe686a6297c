// The invoiced sales reports over 500,000 invoice lines (50,000 printed invoices of 10 lines, on 5,000 jobs of
// the four invoicing methods, 500 customers): the sales-by-customer detail and the ranked-by-item report, each
// built and read to its last row, beside the four branch statements of the same union fetched alone.

#include <string>

#include "areas/analysis/sales/sale_ranked_forms.h"
#include "areas/analysis/sales/sales_detail_forms.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "bench/count_rows.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace invoiced_sales_bench {

// Measures two sales reports and, for each, the database work beneath it. All four benchmarks
// share one seeded environment, built on first use and outside the timed loops. The report
// benchmarks let a form build its queries and results; the raw ones ask the same kind of form for
// its union description, then run the branches separately through ReadBranches. Comparing a pair
// shows what the union, the ranking and the form add to plain fetching.
constexpr int kLinesPerInvoice = 10;
// At full size this gives 10 invoices a job. The seed divides by kJobs, so it must not be zero,
// and job numbers are padded to five digits, so more than 100,000 jobs would no longer get
// distinct numbers.
const int kJobs = bench_support::Scaled(5000), kInvoices = bench_support::Scaled(50000);

struct Env : bench_support::TCompanyEnv {
  // The remainder of K by 4 picks a job's invoicing method: 0 is actual quantity, 1 percentage, 2
  // fixed price with a discount of 10, and 3 fixed price without one. Invoices go round the jobs:
  // with 5,000 jobs, K = 12345 belongs to J02345 with serial 3 and Customer 345, the same customer
  // the job has. Its lines are numbered 123451 to 123460 and carry items IT0415 to IT0424.
  Env()
      : TCompanyEnv(
            "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE L INTEGER; BEGIN "
            "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('ACT', 'Sales Orders', 'Actual Qty'); "
            "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) VALUES ('PCT', 'Sales Orders', 'Percentage'); "
            "WHILE (K < 500) DO BEGIN INSERT INTO CUST (CUSTNAME) VALUES ('Customer ' || LPAD(:K, 3, '0')); "
            "K = K + 1; END "
            "K = 0; WHILE (K < 2000) DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('IT' || LPAD(:K, 4, "
            "'0'), 'Item ' || :K); K = K + 1; END "
            "K = 0; WHILE (K < " +
            std::to_string(kJobs) +
            ") DO BEGIN INSERT INTO JOBS (JOBNO, JOBTYPE, SCUSTNAME, FIXED, FIXEDPRICE, FIXEDDISC) VALUES ('J' || "
            "LPAD(:K, 5, '0'), IIF(MOD(:K, 4) = 1, 'PCT', 'ACT'), 'Customer ' || LPAD(MOD(:K, 500), 3, '0'), "
            "IIF(MOD(:K, 4) >= 2, 'T', 'F'), 1000, IIF(MOD(:K, 4) = 2, 10, NULL)); K = K + 1; END "
            "K = 0; WHILE (K < " +
            std::to_string(kInvoices) +
            ") DO BEGIN INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, CUSTNAME, SCUSTNAME, INVDATE, PERCENT, NETT, "
            "TAX, AMOUNT, STATUS) VALUES (:K + 1, 'J' || LPAD(MOD(:K, " +
            std::to_string(kJobs) + "), 5, '0'), :K / " + std::to_string(kJobs) + " + 1, (:K / " +
            std::to_string(kJobs) + " + 1), 'Customer ' || LPAD(MOD(MOD(:K, " + std::to_string(kJobs) +
            "), 500), 3, '0'), 'Customer ' || LPAD(MOD(MOD(:K, " + std::to_string(kJobs) +
            "), 500), 3, '0'), CURRENT_DATE - MOD(:K, 300), 50, 100, 10, 110, 'Printed'); "
            "L = 0; WHILE (L < " +
            std::to_string(kLinesPerInvoice) +
            ") DO BEGIN INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, REFID, DESCRIPT, TYPES, LINETYPE, QTY, "
            "UNITPRCE, EXTPRICE, TAX) VALUES (:K * " +
            std::to_string(kLinesPerInvoice) + " + :L + 1, 'J' || LPAD(MOD(:K, " + std::to_string(kJobs) +
            "), 5, '0'), :K / " + std::to_string(kJobs) + " + 1, (:K / " + std::to_string(kJobs) +
            " + 1), 'IT' || LPAD(MOD(:K * 7 + :L, 2000), 4, '0'), 'Line', 'Stock', 'Stock', 2, 10, 20, 2); "
            "L = L + 1; END K = K + 1; END END") {}
};

Env& Environment() {
  static Env env;
  return env;
}

int ReadAll(db::TDataSet& q) { return bench_support::ReadAllFields(q); }

template <class Form>
Form* AllDatesForm() {
  // The form is created without an owner, so the caller has to delete it. The date mode is set
  // here so that the reports and the raw branches cover the same invoices.
  auto* form = ui::Create<Form>(nullptr);
  form->DateGroup->SetMode(analysis::kModeAll);
  return form;
}

void BM_SalesByCustomerDetail(benchmark::State& state) {
  Environment();
  auto* form = AllDatesForm<analysis::TfrmSaleDetailByCust>();
  int rows = 0;
  for (auto _ : state) {
    // Queries kept from the pass before are dropped, so that each pass pays for building and
    // opening its own.
    core::TVyxQueryObj::ReleaseAllQueries();
    form->BuildQueries();
    rows = ReadAll(form->qryDetail);
  }
  state.counters["rows"] = rows;
  // The rate takes the value as work per iteration: 500,000 lines in three passes over six seconds
  // would show as 250,000 a second.
  state.counters["lines/s"] =
      benchmark::Counter(kInvoices * kLinesPerInvoice, benchmark::Counter::kIsIterationInvariantRate);
  delete form;
}
BRUL_BENCHMARK(BM_SalesByCustomerDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

// The union's four branches, each opened alone and read to its last row.
int ReadBranches(const analysis::TSalesLinesUnion& u) {
  int rows = 0;
  // The loop counts through the enumerators from first to last, so the branch values must stay
  // contiguous and a new branch has to lie between these two.
  for (int branch = analysis::sbActualQty; branch <= analysis::sbFixed; ++branch) {
    // A new query per branch means no statement, parameter or open cursor carries over to the next
    // one.
    db::TQuery q;
    analysis::BuildSalesLinesBranch(u, branch).ApplyTo(q);
    q.Open();
    rows += ReadAll(q);
  }
  return rows;
}

void BM_RawSalesByCustomerBranches(benchmark::State& state) {
  Environment();
  auto* form = AllDatesForm<analysis::TfrmSaleDetailByCust>();
  // The description is taken once before timing, so the loop measures turning it into SQL, opening
  // and fetching, but not the form's own work.
  const analysis::TSalesLinesUnion u = form->DetailUnion();
  int rows = 0;
  for (auto _ : state) rows = ReadBranches(u);
  state.counters["rows"] = rows;
  delete form;
}
BRUL_BENCHMARK(BM_RawSalesByCustomerBranches)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SalesRankedByItem(benchmark::State& state) {
  Environment();
  auto* form = AllDatesForm<analysis::TfrmSaleRankedByItemDescriptor>();
  int rows = 0;
  for (auto _ : state) {
    core::TVyxQueryObj::ReleaseAllQueries();
    form->BuildQueries();
    // This counts the ranked rows, not the invoice lines behind them, whereas the lines/s figure
    // below still uses the seeded line count.
    rows = form->memRanked.RecordCount();
  }
  state.counters["rows"] = rows;
  state.counters["lines/s"] =
      benchmark::Counter(kInvoices * kLinesPerInvoice, benchmark::Counter::kIsIterationInvariantRate);
  delete form;
}
BRUL_BENCHMARK(BM_SalesRankedByItem)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_RawSalesByItemBranches(benchmark::State& state) {
  Environment();
  auto* form = AllDatesForm<analysis::TfrmSaleRankedByItemDescriptor>();
  // These are the source lines before ranking, so the row count here is the sum over the branches
  // and need not match that of the ranked report.
  const analysis::TSalesLinesUnion u = form->LinesUnion();
  int rows = 0;
  for (auto _ : state) rows = ReadBranches(u);
  state.counters["rows"] = rows;
  delete form;
}
BRUL_BENCHMARK(BM_RawSalesByItemBranches)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace invoiced_sales_bench
