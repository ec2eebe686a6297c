// The inventory value report of 20,000 items over 1,000,000 stock history rows (50 an item, spread over a
// year): every page of the preview made, as of today, against the same item query with SP_ITEM_UOH_VALUE
// opened bare and read to its end.
#include "apps/brulrpt/inventory_value.h"
#include "apps/brulrpt/rpt_utils.h"
#include "bench/answer_yes.h"
#include "bench/bench_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace inventory_value_bench {

// Seeds one pair of temporary databases and times two ways of getting the same valuation from
// them. Preview drives the report form until its pages exist, while ItemQueryBare runs the item
// statement directly, so the gap between the two is the cost of the form and its page layout. Both
// reach the data through TheEnv() before their timed loops, so seeding is not measured.
constexpr int kRowsPerItem = 50;
const int kItems = bench_support::Scaled(20000);

struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    // The categories go in first because the bare query joins ITEM to ICATEG with an inner join.
    // History numbers are (i - 1) * 50 + k, so item 1 takes 1 to 50 and item 2 takes 51 to 100
    // without a clash. Row 50 lies 350 days back, and the quantities cycle through -1 to 4 and
    // then -2, which leaves 48 on hand per item.
    c.ExecuteImmediate(
        "execute block as declare i integer = 1; declare k integer; begin"
        " insert into ICATEG (CATEGORY, DESCRIPT) values ('C1', 'One');"
        " insert into ICATEG (CATEGORY, DESCRIPT) values ('C2', 'Two');"
        " while (i <= " + std::to_string(kItems) + ") do begin"
        "  insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, UOM, MORP, COST, AVGCOST) values"
        "   ('IT' || lpad(:i, 5, '0'), 'Item ' || :i, 'C' || (mod(:i, 2) + 1), 'EA', 'P', 1.25, 1.5);"
        "  k = 1;"
        "  while (k <= " + std::to_string(kRowsPerItem) + ") do begin"
        "   insert into ITEMH (ITEMHUNO, ITEMCODE, DAT_, QTY, COST, TYPES) values"
        "    ((:i - 1) * " + std::to_string(kRowsPerItem) +
        " + :k, 'IT' || lpad(:i, 5, '0'), dateadd(day, -7 * :k, current_date), mod(:k, 7) - 2, 1.5,"
        "     'RECEIPT');"
        "   k = k + 1; end"
        "  i = i + 1; end"
        " end");
  }
  // A destructor body runs before the members are destroyed, so the queries are released while the
  // databases still exist.
  ~Env() { core::TVyxQueryObj::ReleaseAllQueries(); }
};

Env& TheEnv() {
  static Env env;
  return env;
}

void Preview(benchmark::State& state) {
  bench_support::TAnswerYes answers;
  // The answers stand in for real dialogs so that no prompt waits for a user; the previous handler
  // goes back only after the form is freed.
  ui::IDialogs* previous = ui::InstallDialogs(&answers);
  brulrpt::RunArgs() = {"", TheEnv().dbs.CompanyPath(), "IVAL", ""};
  auto* w = ui::Create<brulrpt::TfrmMainIVAL>(nullptr);
  w->Start();
  w->dtFrom->SetDate(base::Date());
  int pages = 0;
  for (auto _ : state) {
    w->PrintReport();
    w->Report()->Preview()->MakeAllPages();
    pages = w->Report()->Preview()->PageCount();
  }
  state.counters["pages"] = pages;
  w->Free();
  ui::InstallDialogs(previous);
}
BRUL_BENCHMARK(Preview)->Unit(benchmark::kMillisecond)->Iterations(2);

void ItemQueryBare(benchmark::State& state) {
  db::TQuery q;
  q.SetDatabase(&TheEnv().dbs.Company());
  // The procedure takes its item code from the row of A, so it is evaluated per item; the left
  // join on a true condition keeps an item for which it returns no row.
  q.SQL.SetText(
      "select A.ITEMCODE, A.DESCRIPT, A.CATEGORY, A.UOM, A.MORP, A.QTYONHAND, A.AVGCOST, A.LASTCOST, A.COST,"
      " A.ITEMSTATUS, B.DESCRIPT as CATDESCRIPT, V.UOH as C_QTY, V.TOT_VALUE as C_EXT"
      " from ITEM A join ICATEG B on B.CATEGORY = A.CATEGORY"
      " left join SP_ITEM_UOH_VALUE(A.ITEMCODE, :FROM_DATE, :END_DATE, :QTYDECIMALS) V on 1 = 1 order by A.ITEMCODE");
  double sum = 0;
  for (auto _ : state) {
    // Closing first makes the second pass execute the statement again with freshly set parameters.
    q.Close();
    q.ParamByName("FROM_DATE").Clear();
    q.ParamByName("END_DATE").SetAsDate(base::TDateTime(base::Date().value + 1));
    q.ParamByName("QTYDECIMALS").SetAsInteger(2);
    for (q.Open(); !q.Eof(); q.Next()) sum += q.FieldByName("C_EXT").AsFloat();
  }
  benchmark::DoNotOptimize(sum);
}
BRUL_BENCHMARK(ItemQueryBare)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace inventory_value_bench
