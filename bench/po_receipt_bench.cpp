// One purchase-order receipt of 1,000 stock lines, each received into two locations, posted as one batch tree
// in one transaction: 2,000 receipt rows and ledger posts and 1,000 purchase-line updates (goal under 1 s).

#include <memory>
#include <string>

#include "areas/inventory/posting/po_rec_trxn.h"
#include "bench/bench_main.h"
#include "bench/count_rows.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace po_receipt_bench {

// Times the posting of one receipt tree through TPORecTrxn::Execute. Each iteration seeds a fresh
// company database with the timer paused, builds the tree of lines, receipts and items in memory
// and executes it with the timer running, then checks the row counts and tears everything down
// with the timer paused again. Lines sets both the number of seeded purchase lines and the number
// of lines in the tree, so the two sides always match.
const int Lines = bench_support::Scaled(1000);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO PORDER (PONUM) VALUES ('PO1')");
  // Counter I = 0 gives ITEM-0000 with UNIQU_ 1, and PostReceipt rebuilds the same pairs from
  // "ITEM-%04d" and i + 1. Codes stay distinct up to 10,000 lines, since LPAD cuts a longer number
  // to four characters.
  company.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(Lines) +
                           ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, AVGCOST) VALUES ('ITEM-' || "
                           "LPAD(:I, 4, '0'), 'Bench item', 1); INSERT INTO PODETL (UNIQU_, PONUM, TYPES, REFERENCE, "
                           "QTY) VALUES (:I + 1, 'PO1', 'Stock', 'ITEM-' || LPAD(:I, 4, '0'), 10); I = I + 1; END END");
  return dbs;
}

using bench_support::Count;

void PostReceipt(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    core::FreeDecimalSettings();
    bench_support::Resume(state);
    {
      // The inner block destroys the tree before the queries and the database are released.
      inventory::TPORecTrxn receipt;
      receipt.PONum = "PO1";
      receipt.UserName = "bench";
      for (int i = 0; i < Lines; ++i) {
        char code[16];
        std::snprintf(code, sizeof code, "ITEM-%04d", i);
        inventory::TPODetlTrxn* line = receipt.AddDetl();
        line->Uniqu = i + 1;
        line->Reference = code;
        line->IsStock = true;
        line->Price = 2.5;
        line->TransRef = "Received for PO: PO1";
        for (const char* loc : {"A", "B"}) {
          inventory::TPOItemTrxn* item = line->AddRecs()->AddItem();
          // Two items of 5, one per location, add up to the 10 ordered, which the QTYR = 10 check
          // relies on.
          item->Qty = item->CharQty = 5;
          item->Location = loc;
        }
      }
      receipt.Execute(1, &dbs->Company());
    }
    bench_support::Pause(state);
    if (Count(dbs->Company(), "SELECT COUNT(*) FROM ITEMH") != 2 * Lines ||
        Count(dbs->Company(), "SELECT COUNT(*) FROM PODETL WHERE QTYR = 10") != Lines)
      state.SkipWithError("the receipt does not hold every row");
    // Query objects and settings go first, while the database still exists.
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["posts/s"] =
      benchmark::Counter(2.0 * Lines * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(PostReceipt)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace po_receipt_bench
