// A receipt of a 200-line purchase order, every line a stock line, posted through the receipts screen's Update
// against the same statements run directly in one transaction (goal: within 3x of the direct statements).

#include <memory>
#include <string>

#include "areas/purchasing/po_receipts.h"
#include "bench/bench_main.h"
#include "bench/count_rows.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/db/database.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace po_receipts_screen_bench {

// Compares one posting done two ways against identically seeded databases. ScreenUpdate opens the
// receipts form, types a quantity into each line and times only the Update action; RawStatements
// times a hand-written transaction of comparable statements. Both receive 5 of the 10 ordered on
// every line and both must pass Posted, so the two rates describe the same amount of posted work.
// Each iteration seeds, checks and drops its own database outside the timing.
const int Lines = bench_support::Scaled(200);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO LOCATIONS (LOCID) VALUES ('A')");
  company.ExecuteImmediate("INSERT INTO SUPPLIER (SUPPNAME) VALUES ('ACME')");
  company.ExecuteImmediate("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('PO1', 'ACME', 'Opened')");
  company.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(Lines) +
                           ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, AVGCOST, LOCATIONR) VALUES ('ITEM-' || "
                           "LPAD(:I, 4, '0'), 'Bench item', 1, 'A'); INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, "
                           "REFERENCE, QTY, PRICE) VALUES (:I + 1, 'PO1', :I + 1, 'Stock', 'ITEM-' || LPAD(:I, 4, "
                           "'0'), 10, 2.5); I = I + 1; END END");
  return dbs;
}

// Runs before the form is opened and again after it is gone, so queries and settings from one
// iteration's database are not carried into the next.
void Release() {
  core::TVyxQueryObj::ReleaseAllQueries();
  core::FreeDecimalSettings();
  core::FreeVyxSystemSettings();
}

// With 200 lines both counts must be 200: one ledger row per line, as each line goes to a single
// location, and 5 received on every purchase line.
bool Posted(db::TDatabase& company) {
  return bench_support::Count(company, "SELECT COUNT(*) FROM ITEMH") == Lines &&
         bench_support::Count(company, "SELECT COUNT(*) FROM PODETL WHERE QTYR = 5") == Lines;
}

void ScreenUpdate(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    Release();
    // Opening the form and filling in the quantities stay outside the timing.
    purchasing::TFrmPOReceipts::ShowReceipts("PO1", 0);
    auto* form = coreui::TVyxForm::FindInstance<purchasing::TFrmPOReceipts>();
    // Each row needs its own Edit and Post around the change, and Post has to come before Next so
    // that the quantity is stored on the row it was typed into.
    for (form->dxPoDetl.First(); !form->dxPoDetl.Eof(); form->dxPoDetl.Next()) {
      form->dxPoDetl.Edit();
      form->dxPoDetl.FieldByName("RECEIPT_QTY").SetText("5");
      form->dxPoDetl.Post();
    }
    bench_support::Resume(state);
    form->actUpdateExecute();
    bench_support::Pause(state);
    if (!Posted(dbs->Company())) state.SkipWithError("the receipt does not hold every row");
    // The form is freed and the waiting messages are handled before the queries, settings and
    // database it worked with are let go.
    form->Free();
    ui::Application().ProcessMessages();
    Release();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(Lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

// What the posting runs, statement by statement: the receipt number, time, rate and header; per line the
// receipt row's number, the item locked and its ledger summed, the ledger row, the item's quantity and costs,
// the receipt row and the purchase line.
void RawStatements(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    db::TDatabase& company = dbs->Company();
    bench_support::Resume(state);
    company.StartTransaction();
    // Advances the receipt generator by one. The later GEN_ID(PORECEIPT_GEN, 0) calls read it
    // without moving it, so the header and all receipt rows carry this same number.
    bench_support::Count(company, "SELECT GEN_ID(PORECEIPT_GEN, 1) FROM RDB$DATABASE");
    bench_support::Count(company, "SELECT COUNT(*) FROM RDB$DATABASE WHERE CURRENT_TIMESTAMP IS NOT NULL");
    bench_support::Count(company, "SELECT COUNT(*) FROM CURTABLE WHERE CURCODE = '' AND FROMDATE <= CURRENT_TIMESTAMP");
    company.ExecuteImmediate("INSERT INTO PO_RECEIPTS (PORECEIPTNO, PO_RECEIPT_DT, USERNAME) VALUES "
                             "(GEN_ID(PORECEIPT_GEN, 0), CURRENT_TIMESTAMP, 'bench')");
    for (int i = 0; i < Lines; ++i) {
      char code[16];
      std::snprintf(code, sizeof code, "ITEM-%04d", i);
      const std::string item = code;
      const double uniq = i + 1;
      // Only the cost of drawing a number matters here: the result is dropped, and UNIQFORREC
      // takes uniq (i + 1) in both ITEMH and PORECS, which keeps the two rows linked.
      bench_support::Count(company, "SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE");
      // WITH LOCK holds the item row until the commit, so it comes before the ledger is summed and
      // the item is updated.
      bench_support::Count(company, "SELECT AVGCOST FROM ITEM WHERE ITEMCODE = '" + item + "' WITH LOCK");
      bench_support::Count(company, "SELECT COALESCE(SUM(QTY), 0) FROM ITEMH WHERE ITEMCODE = '" + item + "'");
      company.Execute("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, REFERENCE, UNIQFORREC) "
                      "VALUES (GEN_ID(NEXTUNIID, 1), ?, 'A', 'POREC', CURRENT_TIMESTAMP, 5, 2.5, 'Received for PO: "
                      "PO1', ?)",
                      {item, uniq});
      // The seed sets no QTYONHAND, and NULL + 5 would stay NULL, hence the COALESCE. The costs
      // are literals because they are known beforehand.
      company.Execute("UPDATE ITEM SET QTYONHAND = COALESCE(QTYONHAND, 0) + 5, AVGCOST = 2.5, LASTCOST = 2.5 WHERE "
                      "ITEMCODE = ?",
                      {item});
      company.Execute("INSERT INTO PORECS (UNIQFORREC, PORECEIPTNO, PONUM, UNIQU_, REFERENCE, PRICE, RDATE, QTYR, "
                      "POSTED, LOCATION, REFID, DESCRIPT, GLCOST, FXPRICE) VALUES (?, GEN_ID(PORECEIPT_GEN, 0), 'PO1', "
                      "?, 'Received for PO: PO1', 2.5, CURRENT_TIMESTAMP, 5, 'Posted', 'A', ?, ?, 2.5, 2.5)",
                      {uniq, uniq, item, item + " receipt"});
      // Has to follow the PORECS insert, because QTYR is recomputed from the receipt rows: one row
      // of 5 gives 5, while no rows would give NULL.
      company.Execute("UPDATE PODETL PD SET QTYR = (SELECT SUM(PR2.QTYR) FROM PORECS PR2 WHERE PR2.UNIQU_ = "
                      "PD.UNIQU_), FINALDELI = 'F' WHERE UNIQU_ = ?",
                      {uniq});
    }
    company.Commit();
    bench_support::Pause(state);
    if (!Posted(company)) state.SkipWithError("the statements do not hold every row");
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(Lines) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(ScreenUpdate)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(RawStatements)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace po_receipts_screen_bench
