// 1,000 purchase orders of 10 stock lines each saved through TPurchOrd, one transaction per order on the
// second connection, against the same PORDER and PODETL rows inserted by two prepared statements (goal: the
// orders within 2x of the raw inserts).

#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/count_rows.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/purchasing/po_util.h"
#include "core/data/purchasing/purch_ord.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace purch_ord_bench {

const int Orders = bench_support::Scaled(1000);
constexpr int LinesPerOrder = 10;

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T')");
  company.ExecuteImmediate("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30)");
  company.ExecuteImmediate("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('Acme', 'Active', 'USD')");
  company.ExecuteImmediate("INSERT INTO POTYPES (POTYPE, TYPEPREFIX, AUTONUM) VALUES ('STD', 'P', 'T')");
  company.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(LinesPerOrder) +
                           ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LASTCOST) VALUES ('ITEM-' || :I, "
                           "'Bench item', 'EA', 2.5); I = I + 1; END END");
  return dbs;
}

using bench_support::Count;

void SaveOrders(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    core::FreeDecimalSettings();
    auto ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs->CompanyPath());
    bench_support::Resume(state);
    {
      core::TDMPoUtil module;  // one module for the run, as MRP hands it to its orders
      core::TPurchOrd order;
      order.SetDMPoUtil(&module);
      for (int o = 0; o < Orders; ++o) {
        order.Clear();
        order.SetPOType("STD");
        order.SetSupplier("Acme");
        for (int i = 0; i < LinesPerOrder; ++i) {
          core::TPurchOrdDetail& line = order.AddDetail();
          line.SetQty(i + 1);
          line.SetItemID("ITEM-" + std::to_string(i));
        }
        order.Save();
      }
    }
    bench_support::Pause(state);
    if (Count(dbs->Company(), "SELECT COUNT(*) FROM PODETL") != Orders * LinesPerOrder)
      state.SkipWithError("the orders do not hold every line");
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    ibo.reset();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["orders/s"] = benchmark::Counter(Orders * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// The same rows, one transaction per order, by two prepared inserts with the values already known.
void RawInserts(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    bench_support::Resume(state);
    {
      db::TDatabase& company = dbs->Company();
      db::TQuery head, line;
      head.SetDatabase(&company);
      line.SetDatabase(&company);
      head.SQL = "INSERT INTO PORDER (POTYPE, PONUM, SUPPNAME, RAISDATE, REQDATE, TAXBAC, CURCODE, CURRATE, STATUS, "
                 "ONEOFF, PORDER_CREATETIME, PORDER_SOURCE) VALUES ('STD', :PONUM, 'Acme', CURRENT_DATE, NULL, '', "
                 "'USD', 1, 'Opened', 'F', CURRENT_TIMESTAMP, 0)";
      line.SQL = "INSERT INTO PODETL (PONUM, UNIQU_, LINE, TYPES, REFERENCE, QTY, DESCRIPT, UNIT, PODETL_REQDATE, "
                 "PODETL_DUEDATE, PODETL_EXPDATE, SUPPPARTNO, SUPPUM, MULTIPLIER, SUPPQTY, PRICE, EXTPRICE, FXPRICE, "
                 "FXEXTPRICE, FCURRENCY, EXRATE, MATCHED, QTYR, PODETL_CREATETIME, PODETL_SOURCE) VALUES (:PONUM, "
                 "GEN_ID(NEXTUNIID, 1), :LINE, 'Stock', :REF, :QTY, 'Bench item', 'EA', CURRENT_DATE, CURRENT_DATE, "
                 "CURRENT_DATE, :REF, 'EA', 1, :QTY, 2.5, :EXT, 2.5, :EXT, 'USD', 1, 0, 0, CURRENT_TIMESTAMP, 0)";
      head.Prepare();
      line.Prepare();
      for (int o = 0; o < Orders; ++o) {
        const std::string po = "P" + std::to_string(o + 1);
        company.StartTransaction();
        head.ParamByName("PONUM").SetAsString(po);
        head.ExecSQL();
        for (int i = 0; i < LinesPerOrder; ++i) {
          line.ParamByName("PONUM").SetAsString(po);
          line.ParamByName("LINE").SetAsFloat(10.0 * (i + 1));
          line.ParamByName("REF").SetAsString("ITEM-" + std::to_string(i));
          line.ParamByName("QTY").SetAsFloat(i + 1);
          line.ParamByName("EXT").SetAsFloat(2.5 * (i + 1));
          line.ExecSQL();
        }
        company.Commit();
      }
    }
    bench_support::Pause(state);
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["orders/s"] = benchmark::Counter(Orders * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(SaveOrders)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(RawInserts)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace purch_ord_bench
