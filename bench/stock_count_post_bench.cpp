// Posting one stock count of 5,000 counted lines (5,000 items at one location, each a unit over or under
// its frozen quantity) through "&Post" of the Stock Counts screen: the error check of every line, then per
// line its re-read, its error flags again, the COUNT transaction and the flags written, in one transaction of
// the main connection. Beside it, the same statements prepared once in a bare client loop.

#include <algorithm>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "bench/bare_client.h"
#include "bench/bench_main.h"
#include "bench/stock_count_bench_env.h"
#include "platform/db/query.h"
#include "testing/ui/ui_script.h"

namespace stock_count_post_bench {

// Measures one posting in two ways on identically seeded databases: PostCount presses the form's
// button, and SameStatementsBare sends the statements itself. Posting changes the count's status,
// its lines and the ledger, so both seed a new database for every iteration, with the clock
// stopped. Both then compare the number of COUNT ledger rows with Lines, so the two times stand
// for the same amount of work. TMarked ties them together: it turns the form's named parameters
// into the positions the bare client needs.
const int Lines = bench_support::Scaled(5000);

std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("INSERT INTO LOCATIONS (LOCID, LOCSTATUS) VALUES ('MAIN', 'ACTIVE')");
  // The count is dated yesterday and the opening ledger rows below three days back, so the
  // balances were in place before the count.
  company.ExecuteImmediate(
      "INSERT INTO STMASTER (UNUM, STNO, STDATE, DESCRIPT, STSTATUS) VALUES (1, 1, DATEADD(-1 DAY TO "
      "CURRENT_TIMESTAMP), 'Bench count', 'New')");
  // The sign alternates: even items are counted at 11 with a difference of 1, odd ones at 9 with a
  // difference of -1. The ledger, the item and the frozen quantity all say 10, and the error and
  // posted flags start at 0.
  company.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE CODE VARCHAR(30); BEGIN WHILE (I < " + std::to_string(Lines) +
      ") DO BEGIN CODE = 'ITEM-' || LPAD(:I, 5, '0'); INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, AVGCOST, "
      "QTYONHAND) VALUES (:CODE, 'Bench item', 'EA', 1.5, 10); INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, "
      "TYPES, QTY, DAT_) VALUES (GEN_ID(NEXTUNIID, 1), :CODE, 'MAIN', 'BEGBAL', 10, DATEADD(-3 DAY TO "
      "CURRENT_TIMESTAMP)); INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, DESCRIPT, UOM, LOCATION, QTYONHAND, "
      "COST, QTYCOUNT, QTYDIFF, STDETAIL_HASCHARS, STDETAIL_ERROR_CODE, STDETAIL_POSTED) VALUES (GEN_ID(NEXTUNIID, "
      "1), 1, :CODE, 'Bench item', 'EA', 'MAIN', 10, 1.5, 10 + 1 - 2 * MOD(:I, 2), 1 - 2 * MOD(:I, 2), 0, 0, 0); "
      "I = I + 1; END END");
  return dbs;
}

void PostCount(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto run = std::make_unique<bench_support::TStockCountBenchRun>(Seed());
    testing_support::TScriptedDialogs dialogs;
    // The two answers the posting needs, the confirmation and the closing message, are laid out
    // before the click.
    dialogs.ExpectAny("Post stock count no. 1", ui::mrYes);
    dialogs.ExpectAny("STOCK COUNT 1 POSTED.", ui::mrOk);
    inventory::TfrmStockCount* form = run->form.get();
    form->InitScreen(inventory::TfrmStockCount::smList, 0);
    bench_support::Resume(state);
    form->btnUpdateClick();
    bench_support::Pause(state);
    // Lines is expected three ways: in the form's posted count, in the ledger rows written, and
    // with no line left in error.
    if (form->PostedLineCount() != Lines || form->ErrorLineCount() != 0 ||
        run->Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'COUNT'") != Lines)
      state.SkipWithError("the count did not post every line");
    run.reset();
    bench_support::Resume(state);
  }
  state.counters["lines/s"] =
      benchmark::Counter(static_cast<double>(Lines) * static_cast<double>(state.iterations()),
                         benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(PostCount)->Unit(benchmark::kMillisecond)->Iterations(3);

// A statement of the posting with its ":NAME" markers made '?', and where each name stands.
struct TMarked {
  db::ParsedSql parsed;
  explicit TMarked(const std::string& sql) : parsed(db::ParseSqlParams(sql)) {}
  // Gives the position of the first exact match. A name that is not in the statement gives the
  // number of names, one past the last valid position, so callers must use the names as the SQL
  // spells them.
  unsigned At(const std::string& name) const {
    return static_cast<unsigned>(std::find(parsed.names.begin(), parsed.names.end(), name) - parsed.names.begin());
  }
};

// The statements the posting runs, in its order, each prepared once and run on the bare client library in
// one read-committed transaction: the count's status and uncounted lines, the check of every line, the lines
// to post, and per line its check, the locked item, its ledger sum, a new number, the ledger row (with its
// trigger), the item's quantity and the line's flags. The reads of the lines are the posting's own texts.
void SameStatementsBare(benchmark::State& state) {
  using bench_support::TBareStatement;
  struct TLine {
    double uninum, qtyDiff, cost;
    std::string item, location;
  };
  for (auto _ : state) {
    bench_support::Pause(state);
    // The whole run is built to start from the same state as PostCount, though just its databases
    // and Count are used here.
    auto run = std::make_unique<bench_support::TStockCountBenchRun>(Seed());
    using inventory::TfrmStockCount;
    // Taken from the form's own functions, so a change to those texts reaches this side too.
    const TMarked all(TfrmStockCount::CheckedLinesSql(false)), one(TfrmStockCount::CheckedLinesSql(true)),
        postable(TfrmStockCount::PostableLinesSql());
    const std::time_t now = std::time(nullptr);
    // Firebird counts days from 17 November 1858, and 40587 is the day number of 1 January 1970 on
    // that scale; the -1 makes it yesterday, as in the seed. Times are ten-thousandths of a
    // second, so 01:00:00 is 36,000,000. The largest value, 863,990,000, fits in 32 bits. The
    // result is in UTC.
    const ISC_TIMESTAMP countDate{static_cast<ISC_DATE>(now / 86400 + 40587 - 1),
                                  static_cast<ISC_TIME>(now % 86400 * 10000)};
    // Adding the day back gives the present moment, used as the date of the ledger rows.
    const ISC_TIMESTAMP postTime{countDate.timestamp_date + 1, countDate.timestamp_time};
    bench_support::Resume(state);
    {
      // Connecting and preparing fall on the clock. The enclosing scope closes the statements and
      // the connection before the databases are removed.
      bench_support::Bare bare(run->dbs->CompanyPath());
      // With rec_version a read takes the latest committed version of a row instead of stopping at
      // a pending change; with wait, a conflicting write waits for the other transaction to end.
      const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_wait};
      Firebird::ITransaction* tra = bare.att->startTransaction(&bare.status, sizeof tpb, tpb);
      TBareStatement status(bare, tra,
                            "update STMASTER set STSTATUS = ?, STMASTER_UPDATE_DATE = CASE WHEN ? = 'Updated' THEN "
                            "CURRENT_TIMESTAMP ELSE NULL END where UNUM = ? and STSTATUS = ?");
      TBareStatement uncounted(bare, tra,
                               "select COUNT(*) UNCOUNTED from STDETAIL where STNUM = ? and QTYDIFF is null");
      TBareStatement checkAll(bare, tra, all.parsed.sql);
      TBareStatement lines(bare, tra, postable.parsed.sql);
      TBareStatement serverTime(bare, tra, "SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE");
      TBareStatement checkLine(bare, tra, one.parsed.sql);
      // Locking the item row before its ledger is summed keeps another posting of the same item
      // from coming between the sum and the quantity written back.
      TBareStatement lock(bare, tra, "SELECT AVGCOST FROM ITEM WHERE ITEMCODE = ? WITH LOCK");
      TBareStatement ledgerSum(bare, tra, "SELECT SUM(QTY) AS TOTQTY FROM ITEMH WHERE ITEMCODE = ?");
      TBareStatement nextId(bare, tra, "SELECT GEN_ID(NEXTUNIID, 1) NEXTREFNO FROM RDB$DATABASE");
      TBareStatement ledgerRow(bare, tra,
                               "INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, DAT_, TYPES, REFERENCE, QTY, COST, ITEMLOC, "
                               "QTYONHAND, AVGCOST, UNIQFORREC, ITEMH_JOBNO) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                               "GEN_ID(NEXTUNIID, 1), ?)");
      // PRICE changes for items flagged 'T' and otherwise keeps its value. The cast gives the
      // marker a definite type inside the calculation.
      TBareStatement item(bare, tra,
                          "UPDATE ITEM SET QTYONHAND = ?, PRICE = CASE CHANGEPRICEWITHLASTCOST WHEN 'T' THEN CAST(? "
                          "AS DOUBLE PRECISION) * (1 + (COSTTOPRICEPERCENT/100)) ELSE PRICE END WHERE ITEMCODE = ?");
      TBareStatement flags(bare, tra,
                           "update STDETAIL set STDETAIL_ERROR_CODE = ?, STDETAIL_POSTED = ? where UNINUM = ?");
      // The first transaction served to prepare the statements. They belong to the connection, so
      // they outlast this commit, and each later call names the transaction it runs in.
      tra->commit(&bare.status);

      tra = bare.att->startTransaction(&bare.status, sizeof tpb, tpb);
      status.Set(0, std::string("Updated"));
      // Markers are positional, so the new status is bound twice: once for the column and once for
      // the CASE. The last value restricts the update to a count that is still 'New'.
      status.Set(1, std::string("Updated"));
      status.Set(2, 1.0);
      status.Set(3, std::string("New"));
      status.Execute(tra);
      uncounted.Set(0, 1.0);
      uncounted.Read(tra);
      checkAll.SetTimestamp(all.At("THEDATE"), countDate);
      checkAll.Set(all.At("STNUM"), 1.0);
      checkAll.Read(tra);
      // The lines are collected before any is posted, so the cursor is not left open over rows the
      // loop below updates.
      std::vector<TLine> posting;
      lines.Set(postable.At("STNUM"), 1.0);
      lines.ReadEach(tra, [&](const TBareStatement& r) {
        // The struct's field order differs from the select's: columns 0, 3 and 4 are the numbers,
        // 1 and 2 the texts. A change in the column order of PostableLinesSql has to be followed
        // here.
        posting.push_back({r.Number(0), r.Number(3), r.Number(4), r.Text(1), r.Text(2)});
      });
      serverTime.Read(tra);
      for (const TLine& line : posting) {
        checkLine.SetTimestamp(one.At("THEDATE"), countDate);
        checkLine.Set(one.At("STNUM"), 1.0);
        checkLine.Set(one.At("UNINUM"), line.uninum);
        checkLine.Read(tra);
        lock.Set(0, line.item);
        const double avgCost = lock.ReadNumber(tra);
        ledgerSum.Set(0, line.item);
        // The sum is read before this line's ledger row exists, so the difference is added by
        // hand: 10 + 1 = 11 for an even item, 10 - 1 = 9 for an odd one. The same figure goes into
        // the ledger row and the item.
        const double onHand = ledgerSum.ReadNumber(tra) + line.qtyDiff;
        // This number becomes the row's key; the insert draws a second one from the same generator
        // for UNIQFORREC.
        ledgerRow.Set(0, nextId.ReadNumber(tra));
        ledgerRow.Set(1, line.item);
        ledgerRow.SetTimestamp(2, postTime);
        ledgerRow.Set(3, std::string("COUNT"));
        ledgerRow.Set(4, std::string("ID 1: Bench count"));
        ledgerRow.Set(5, line.qtyDiff);
        ledgerRow.Set(6, line.cost);
        ledgerRow.Set(7, line.location);
        ledgerRow.Set(8, onHand);
        ledgerRow.Set(9, avgCost);
        ledgerRow.SetNull(10);
        ledgerRow.Execute(tra);
        item.Set(0, onHand);
        item.Set(1, line.cost);
        item.Set(2, line.item);
        item.Execute(tra);
        // Error code 0 and posted 1, written last for the line, after its ledger row and item
        // quantity.
        flags.Set(0, 0.0);
        flags.Set(1, 1.0);
        flags.Set(2, line.uninum);
        flags.Execute(tra);
      }
      // One commit covers every line, so the status, ledger, quantities and flags become visible
      // together; the counts below, read over another connection, depend on it.
      tra->commit(&bare.status);
      if (static_cast<int>(posting.size()) != Lines) state.SkipWithError("the bare side did not post every line");
    }
    bench_support::Pause(state);
    // Checks the stored rows, as the test on the vector above shows just how many lines were
    // selected for posting.
    if (run->Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'COUNT'") != Lines ||
        run->Count("SELECT COUNT(*) FROM STDETAIL WHERE STDETAIL_POSTED = 1") != Lines)
      state.SkipWithError("the bare side did not write every ledger row and flag");
    run.reset();
    bench_support::Resume(state);
  }
}
BRUL_BENCHMARK(SameStatementsBare)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace stock_count_post_bench
