// The order list of the order and job form over 100,000 sales orders: the list query built and opened as the
// Search button does, then the row under the cursor loaded into the header as the list's timer does. Beside it,
// the raw engine opening the same statement and reading the same header row.

#include <string>

#include "areas/sales/orderform/garage.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"

namespace order_list_bench {

const int kOrders = bench_support::Scaled(100000);

struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
                    "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('SO', 'Sales Orders'); "
                    "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('MJ', 'Make Jobs'); "
                    "WHILE (K < " + std::to_string(kOrders) +
                    ") DO BEGIN INSERT INTO JOBS (JOBNO, JOBNAME, JOBSTATS, JOBTYPE, CUSTNAME, PONUMBER, ISQUOTE, "
                    "CRETDATE) VALUES ('SO' || LPAD(:K, 7, '0'), 'Order number ' || :K, "
                    "IIF(MOD(:K, 10) = 0, 'CLOSED', 'ORDERED'), IIF(MOD(:K, 20) = 1, 'MJ', 'SO'), "
                    "'Customer ' || MOD(:K, 500), 'PO' || :K, 'F', CURRENT_DATE - MOD(:K, 365)); K = K + 1; END END") {
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_OrderListWithRowUnderCursor(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<sales::TfrmJobs>(&ui::Application());
  form->dbcOrdered->SetChecked(true);
  form->dbcInvoiced->SetChecked(true);
  int rows = 0;
  for (auto _ : state) {
    sales::TfrmJobs::LastLoadedJobNo().clear();
    form->nfbSearchClick();
    form->qryJobs.First();
    form->Timer1->Fire();
    benchmark::DoNotOptimize(form->tblJobs.FieldByName("JOBNAME").AsString());
    rows = form->ListLoadsAll() ? form->qryJobs.RecordCount() : -1;
  }
  state.counters["loads_all"] = rows >= 0 ? 1 : 0;
  form->Free();
}
BRUL_BENCHMARK(BM_OrderListWithRowUnderCursor)->Unit(benchmark::kMillisecond);

// The engine alone: the list statement opened and its first row read, then the header row by its key.
void BM_RawOrderListFirstRow(benchmark::State& state) {
  Environment();
  sales::TJobListFilter filter;
  filter.mode = "SalesJobs";
  filter.statuses = {"ORDERED", "INVOICED"};
  const std::string sql = sales::BuildJobListSql(filter);
  for (auto _ : state) {
    db::TQuery list;
    list.SQL = sql;
    list.Open();
    const std::string jobNo = list.FieldByName("JOBNO").AsString();
    db::TQuery header;
    header.SQL = "SELECT * FROM JOBS WHERE JOBNO = :JOBNO";
    header.ParamByName("JOBNO").SetAsString(jobNo);
    header.Open();
    benchmark::DoNotOptimize(header.FieldByName("JOBNAME").AsString());
  }
}
BRUL_BENCHMARK(BM_RawOrderListFirstRow)->Unit(benchmark::kMillisecond);

}  // namespace order_list_bench
