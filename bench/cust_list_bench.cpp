// The Customers screen over 100,000 customers: created and shown with its list's first page of cells
// read as the first paint shows them. Beside it, the raw engine reading the first rows of the same statement.

#include <string>

#include "areas/sales/customers/cust_master.h"
#include "areas/sales/customers/cust_screen.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "bench/company_bench_env.h"
#include "bench/grid_first_page.h"

namespace cust_list_bench {

// Fills one company with customers and times two ways to the first rows of their list: the whole
// screen opened and painted, and a bare query. Both benchmarks share the environment that the
// first call of Environment makes, so neither may change its customers. Names are padded to six
// digits, which keeps them distinct up to 1,000,000 customers.
const int kCustomers = bench_support::Scaled(100000);

// Customers are numbered from 0 and those whose number divides by 10 are Non-Active, so at factor
// 1 the Active ones are 90,000 of the 100,000.
struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
                    "INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', 'Dollar', "
                    "'Y', 'T'); "
                    "UPDATE SETUP SET DEFCUSTP = 'Retail', DEFCUSTTERMS = '30 Days', DEFJTAC = 'GST', "
                    "NONTAXSHIPTAXCODE = 'NT', CUSTNAME = 'Customer 000000'; "
                    "WHILE (K < " + std::to_string(kCustomers) + ") DO BEGIN "
                    "INSERT INTO CUST (CUSTNAME, CUSTSTATUS, FCURRENCY, TYPES, PHONE, FAX) VALUES "
                    "('Customer ' || LPAD(:K, 6, '0'), IIF(MOD(:K, 10) = 0, 'Non-Active', 'Active'), 'USD', "
                    "'Retail', '555-' || :K, '556-' || :K); "
                    "K = K + 1; END END") {
    shell::TLoginUtils::SetCurrentUserName("BENCH");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_CustomersFirstPage(benchmark::State& state) {
  // Called before the loop so that filling the company stays out of the measured time.
  Environment();
  int rows = 0;
  for (auto _ : state) {
    sales::TfrmCust::ShowCustomers({}, {});
    auto* form = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
    form->Paint();
    rows = bench_support::ReadFirstPage(*form->grdBrowse);
    // Closing is not timed, but it must be done before the next pass, which finds its form by type
    // alone and could otherwise meet the old one.
    bench_support::Pause(state);
    form->Free();
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_CustomersFirstPage)->Unit(benchmark::kMillisecond);

void BM_RawCustomersFirstRows(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    // A new query for each pass, so none starts with rows that an earlier one has fetched.
    db::TQuery q;
    q.SQL = sales::CustomerListSql("CUSTNAME,PHONE,FAX,TYPES", "Active");
    q.Open();
    benchmark::DoNotOptimize(q.FetchTo(39));
  }
}
BRUL_BENCHMARK(BM_RawCustomersFirstRows)->Unit(benchmark::kMillisecond);

}  // namespace cust_list_bench
