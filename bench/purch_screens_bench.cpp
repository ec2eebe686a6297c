// The Purchase Orders screen over 100,000 orders and the Suppliers screen over 20,000 suppliers: each
// created and shown with its list's first page of cells and its footer read as the first paint shows them. Beside each,
// the raw engine reading the first rows of the same statement.

#include <algorithm>
#include <string>

#include "areas/purchasing/poscreen/purchase_screen.h"
#include "areas/purchasing/suppliers/supplier_screen.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "bench/company_bench_env.h"
#include "bench/grid_first_page.h"
#include "testing/db_fixture.h"

namespace purch_screens_bench {

// Times how long two purchasing lists take to show their first page, next to a plain query
// fetching the first rows of the same data. One company database, seeded on first use, serves all
// four benchmarks, and each asks for it before its loop so that the seeding is not timed. The
// screen benchmarks open a form, look it up by type, paint it, read its first page of cells and
// then free it with the clock paused. The raw ones build, open and partly fetch a new query in
// each pass.
const int kOrders = bench_support::Scaled(100000);
const int kSuppliers = bench_support::Scaled(20000);

struct Env : bench_support::TCompanyEnv {
  // The server runs the two loops itself, suppliers first. Both pad the supplier number to six
  // digits, so the names match: with 20,000 suppliers, order 20,005 gets 'Supplier 000005'.
  // Statuses rotate on K modulo 4, so order 3 is 'Closed' and a quarter of the orders fall outside
  // the open statuses.
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
                    "INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR) VALUES ('USD', 'Dollar', 'Y'); "
                    "UPDATE SETUP SET DEFSUPPTP = 'General', DEFSUPPTERMS = '30 Days', DEFETAC = 'GST'; "
                    "WHILE (K < " + std::to_string(kSuppliers) + ") DO BEGIN "
                    "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES, PHONE, FAX) VALUES "
                    "('Supplier ' || LPAD(:K, 6, '0'), 'Active', 'USD', 'General', '555-' || :K, '556-' || :K); "
                    "K = K + 1; END K = 0; "
                    "WHILE (K < " + std::to_string(kOrders) + ") DO BEGIN "
                    "INSERT INTO PORDER (PONUM, STATUS, SUPPNAME, DESCRIPT, CONTACT, ADDR1, RAISDATE, REQDATE) VALUES "
                    "('PO' || LPAD(:K, 7, '0'), DECODE(MOD(:K, 4), 0, 'Quote', 1, 'Opened', 2, 'Printed', 'Closed'), "
                    "'Supplier ' || LPAD(MOD(:K, " + std::to_string(kSuppliers) + "), 6, '0'), 'Order number ' || :K, "
                    "'Buyer', 'Street ' || :K, CURRENT_DATE, CURRENT_DATE + 30); K = K + 1; END END") {
    shell::TLoginUtils::SetCurrentUserName("BENCH");
  }
};

// Built on the first call and kept until the program exits, so whichever benchmark runs first pays
// for the seeding, before its own timing starts.
Env& Environment() {
  static Env env;
  return env;
}

using bench_support::ReadFirstPage;

void BM_PurchaseOrdersFirstPage(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    purchasing::TfrmPurchase::ShowPurchaseOrders({}, {});
    // The show call hands back no form here, so it is found by its type. Freeing it in each pass
    // keeps a form from an earlier pass from being the one found.
    auto* form = coreui::TVyxForm::FindInstance<purchasing::TfrmPurchase>();
    form->Paint();
    rows = ReadFirstPage(*form->PurchaseGrid);
    bench_support::Pause(state);
    form->Free();
    // Messages still queued after the free are handled while the clock is stopped, not in the next
    // pass's timed part.
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_PurchaseOrdersFirstPage)->Unit(benchmark::kMillisecond);

void BM_RawPurchaseOrdersFirstRows(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    // With the seeded statuses this keeps three orders in four, 75,000 of 100,000, and the
    // zero-padded PONUM makes text order the same as number order.
    q.SQL = "SELECT * FROM PORDER WHERE (STATUS = 'Quote' OR STATUS = 'Opened' OR STATUS = 'Printed') ORDER BY PONUM";
    q.Open();
    // The fetch stops early instead of reading the whole result, and DoNotOptimize keeps the
    // compiler from discarding its value.
    benchmark::DoNotOptimize(q.FetchTo(39));
  }
}
BRUL_BENCHMARK(BM_RawPurchaseOrdersFirstRows)->Unit(benchmark::kMillisecond);

void BM_SuppliersFirstPage(benchmark::State& state) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    purchasing::TfrmSupplier::ShowSuppliers({});
    auto* form = coreui::TVyxForm::FindInstance<purchasing::TfrmSupplier>();
    form->Paint();
    rows = ReadFirstPage(*form->grdBrowse);
    bench_support::Pause(state);
    form->Free();
    ui::Application().ProcessMessages();
    bench_support::Resume(state);
  }
  state.counters["rows"] = rows;
}
BRUL_BENCHMARK(BM_SuppliersFirstPage)->Unit(benchmark::kMillisecond);

void BM_RawSuppliersFirstRows(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    // Each seeded supplier is 'Active', so unlike the order query this filter removes nothing.
    q.SQL = "select SUPPNAME,PHONE,FAX,TYPES from Supplier where SUPPSTATUS = 'Active'  order by suppname";
    q.Open();
    benchmark::DoNotOptimize(q.FetchTo(39));
  }
}
BRUL_BENCHMARK(BM_RawSuppliersFirstRows)->Unit(benchmark::kMillisecond);

}  // namespace purch_screens_bench
