// Opening the member page of one item of a cycle code of 25,000 members at page size 10,000: the page is
// looked up in the server's page list (SP_CYCLE_ITEM_PAGELIST) and that page of members loaded, the item
// under the cursor. Goal: under 300 ms.

#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/stock_count_bench_env.h"

namespace cycle_member_page_bench {

// Three pages of the screen's fixed page size of 10,000, at every factor.
constexpr int Members = 25000;

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate(
      "INSERT INTO STCYCLE (STCYCLE_ID, STCYCLE_CODE, STCYCLE_DESC, STCYCLE_ACTIVE) VALUES (1, 'BIG', 'Bench', 'T')");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(Members) +
      ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('I' || LPAD(:I, 5, '0'), 'Bench item'); INSERT INTO "
      "STCYCLE_ITEM (STCYCLE_ITEM_ID, STCYCLE_ITEM_CYCID, STCYCLE_ITEM_ITEMCODE) VALUES (100000 + :I, 1, 'I' || "
      "LPAD(:I, 5, '0')); I = I + 1; END END");
  return dbs;
}

void KeepItemOfPageThree(benchmark::State& state) {
  auto run = std::make_unique<bench_support::TCycleCountBenchRun>(Seed());
  inventory::TfrmCycleCount* form = run->form.get();
  form->InitScreen(inventory::TfrmCycleCount::cmMaintain);
  form->pgcMain->SetActivePage(form->tsItems);
  form->pgcMainChange();  // page 1, a whole page: the next load looks its page up
  for (auto _ : state) {
    form->LoadMemberPage("I24321");
    bench_support::Pause(state);
    if (form->MemberPage() != 3 || form->qryItems.FieldByName("STCYCLE_ITEM_ITEMCODE").AsString() != "I24321")
      state.SkipWithError("the item's page was not opened");
    form->btnPrevClick();
    form->btnPrevClick();  // back on page 1 for the next round
    bench_support::Resume(state);
  }
  run.reset();
}

BRUL_BENCHMARK(KeepItemOfPageThree)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace cycle_member_page_bench
