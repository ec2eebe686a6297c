// Opening the Items tab of an MRP analysis code of 50,000 items at the page of its last item, page size
// 10,000: the page is looked up in the server's page list (SP_MRPSETAN_ITEM_PAGELIST) and that page of items
// loaded, the item under the cursor. Goal: under 1 s.

#include <memory>
#include <string>

#include "areas/mrp/settings/mrp_analysis_codes.h"
#include "bench/bench_main.h"
#include "bench/stock_count_bench_env.h"

namespace mrp_analysis_page_bench {

// Five pages of the screen's fixed page size of 10,000, at every factor.
constexpr int kItems = 50000;

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate(
      "INSERT INTO MRPSETAN (MRPSETAN_ID, MRPSETAN_CODE, MRPSETAN_DESC, MRPSETAN_MORP) VALUES (1, 'BIG', 'Bench', 'P')");
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(kItems) +
      ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP) VALUES ('P' || LPAD(:I, 5, '0'), 'Bench item', 'P'); "
      "INSERT INTO MRPSETAN_ITEM (MRPSETAN_ITEM_ID, MRPSETAN_ITEM_MASTID, MRPSETAN_ITEM_ITEMCODE) VALUES (100000 + "
      ":I, 1, 'P' || LPAD(:I, 5, '0')); I = I + 1; END END");
  return dbs;
}

void OpenThePageOfTheLastItem(benchmark::State& state) {
  auto run = std::make_unique<bench_support::TScreenBenchRun<mrp::TfrmMRPAnalysisCodes>>(Seed());
  mrp::TfrmMRPAnalysisCodes* form = run->form.get();
  form->LoadCodeList(0);
  form->pgcMain->SetActivePage(form->tsItems);
  form->pgcMainChange();  // page 1, a whole page: the next load looks its page up
  const std::string last = "P" + std::string(5 - std::to_string(kItems - 1).size(), '0') + std::to_string(kItems - 1);
  for (auto _ : state) {
    form->LoadMemberPage(last);
    bench_support::Pause(state);
    if (form->MemberPage() != 5 || form->CurrentMemberItem() != last) state.SkipWithError("the item's page was not opened");
    for (int i = 0; i < 4; ++i) form->btnPrevClick();  // back on page 1 for the next round
    bench_support::Resume(state);
  }
  run.reset();
}

BRUL_BENCHMARK(OpenThePageOfTheLastItem)->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace mrp_analysis_page_bench
