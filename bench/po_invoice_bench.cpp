// A supplier with 5,000 open purchase-order lines, each received: loading them as the working lines of a new
// PO invoice, and updating an invoice that matches 500 of them (goal: each under 1 s on the embedded engine).

#include <memory>
#include <string>

#include "areas/purchasing/invoices/po_invoice_entry.h"
#include "bench/bench_main.h"
#include "bench/count_rows.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/base/datetime.h"
#include "platform/db/database.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace po_invoice_bench {

// Measures the invoice entry object directly, without a form. Loading reuses one seeded database,
// while updating seeds a new one for each iteration because it closes the lines it matches. Cached
// queries and settings outlive a database, so Release runs around every change of database.
// Matched must not exceed Lines, since matching goes by index into the loaded lines.
const int Lines = bench_support::Scaled(5000);
const int Matched = bench_support::Scaled(500);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS) VALUES ('ACME', 'Active')");
  company.ExecuteImmediate("INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX) VALUES ('GST', 10, 'F')");
  company.ExecuteImmediate(
      "INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (1, 'GST', 'STATE', 10, 1)");
  // The period runs 400 days either side of today, so the current date falls inside it whenever
  // the benchmark runs.
  const base::TDateTime today = base::Date();
  company.Execute("INSERT INTO GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) VALUES ('209901', "
                  "'01', '2099', ?, ?)",
                  {today - 400, today + 400});
  company.Execute("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, ?, 30)", {today - 400});
  // Fifty orders of a hundred lines, each line received once.
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(Lines) +
      ") DO BEGIN IF (MOD(I, 100) = 0) THEN INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('PO' || (:I / 100), "
      "'ACME', 'Opened'); INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, QTY, MULTIPLIER, EXRATE, "
      "TAXACTC, CLOSED) VALUES (:I + 1, 'PO' || (:I / 100), :I + 1, 'Other', 'REF' || :I, 10, 1, 1, 'GST', 'F'); "
      "INSERT INTO PORECS (UNIQU_, UNIQFORREC, PONUM, PRICE, QTYR) VALUES (:I + 1, :I + 1, 'PO' || (:I / 100), 2.5, "
      "10); I = I + 1; END END");
  return dbs;
}

// Call it after seeding, before the new database is used, and again before that database is
// destroyed.
void Release() {
  core::TVyxQueryObj::ReleaseAllQueries();
  core::FreeDecimalSettings();
  core::FreeLedgerSettings();
}

// The supplier must be the seeded one. Starting the entry also loads its open lines, which is why
// LoadLines can check the count straight afterwards.
purchasing::TPOInvoiceEntry Start() {
  purchasing::TPOInvoiceEntry e;
  e.Start(900000, "ACME", "USD", 1, "");
  return e;
}

void LoadLines(benchmark::State& state) {
  auto dbs = Seed();
  Release();
  for (auto _ : state) {
    purchasing::TPOInvoiceEntry e = Start();
    if (e.Lines.size() != static_cast<size_t>(Lines)) state.SkipWithError("not every line was loaded");
  }
  Release();
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(Lines) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

void UpdateInvoice(benchmark::State& state) {
  testing_support::TScriptedDialogs dialogs;
  // Update reports success in a dialog; the script answers it in every iteration, so nobody has
  // to.
  dialogs.ExpectAny("Update successfully completed.", ui::mrOk).Always();
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    Release();
    purchasing::TPOInvoiceEntry e = Start();
    for (int i = 0; i < Matched; ++i) e.SetMatched(static_cast<size_t>(i), true);
    // The typed totals are copied from the matched ones, so this must follow the matching. At full
    // scale the matched goods are worth 500 * 25 = 12,500 before tax.
    e.SetTyped(e.MatchedNett, e.MatchedTax, e.MatchedShip);
    // A fixed number does not clash between iterations, because each has its own database.
    e.Header.INVNO = "BENCH-1";
    bench_support::Resume(state);
    const bool stored = e.Update();
    bench_support::Pause(state);
    // Every seeded line starts with CLOSED = 'F', so the lines counted as closed were closed by
    // this update.
    if (!stored || bench_support::Count(dbs->Company(), "SELECT COUNT(*) FROM SUPPINVDEL") != Matched ||
        bench_support::Count(dbs->Company(), "SELECT COUNT(*) FROM PODETL WHERE CLOSED = 'T'") != Matched)
      state.SkipWithError("the invoice does not hold every matched line");
    Release();
    dbs.reset();
    bench_support::Resume(state);
  }
  // Counts the matched lines, not all the lines loaded.
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(Matched) * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(LoadLines)->Unit(benchmark::kMillisecond)->Iterations(3);
BRUL_BENCHMARK(UpdateInvoice)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace po_invoice_bench
