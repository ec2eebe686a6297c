// Posting 100,000 stock transactions in queued lists of 100 (one transaction per list) through TItemTransList,
// against a bare client-library loop that runs the same statements: per list the server time, per post the lock
// of the item row, the ledger sum, a number from NEXTUNIID, the ITEMH insert and the ITEM update. 999 items
// share the posts; one item more, with 100,000 ledger rows of its own, takes one post of every list. Each post
// leaves its row for the general ledger through the stock ledger's trigger, on both sides.
#include <firebird/Interface.h>
#include <ibase.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "areas/inventory/views/item_trans_list.h"
#include "bench/bare_client.h"
#include "bench/bench_main.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/sql/math_utils.h"
#include "core/data/sql/sql_utils.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace stock_post_bench {

constexpr int PerList = 100;
const int Lists = bench_support::Scaled(1000), Items = bench_support::Scaled(999), HeavyRows = bench_support::Scaled(100000);

// A fresh company database with the items and the long ledger of the heavy item.
std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& company = dbs->Company();
  company.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(Items) +
                           ") DO BEGIN INSERT INTO ITEM (ITEMCODE, DESCRIPT, AVGCOST, PRICE, CHANGEPRICEWITHLASTCOST, "
                           "COSTTOPRICEPERCENT) VALUES ('ITEM-' || LPAD(:I, 4, '0'), 'Bench item', 1, 2, "
                           "IIF(MOD(:I, 2) = 0, 'T', 'F'), 20); I = I + 1; END END");
  company.ExecuteImmediate("INSERT INTO ITEM (ITEMCODE, DESCRIPT, AVGCOST, QTYONHAND) VALUES ('HEAVY', 'Heavy', 1, " +
                           std::to_string(HeavyRows) + ")");
  company.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(HeavyRows) +
                           ") DO BEGIN INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST) VALUES "
                           "(GEN_ID(NEXTUNIID, 1), 'HEAVY', 'MAIN', 'BEGBAL', CURRENT_TIMESTAMP, 1, 1); I = I + 1; "
                           "END END");
  return dbs;
}

// The posts of one list: 99 of the items in turn and one of the heavy item; receipts and issues take turns.
struct Post {
  std::string item;
  double qty, cost;
  bool receipt;
};
Post PostOf(int list, int entry) {
  char code[16];
  std::snprintf(code, sizeof code, "ITEM-%04d", (list * (PerList - 1) + entry) % Items);
  const bool receipt = (list + entry) % 2 == 0;
  return {entry == PerList - 1 ? "HEAVY" : code, receipt ? 3.0 : -1.0, receipt ? 2.5 + entry % 7 : 1.75, receipt};
}

// The stock ledger and the items agree, and every post left its row for the general ledger.
bool LedgerMatches(db::TDatabase& company) {
  db::TQuery q;
  q.SetDatabase(&company);
  q.SQL = "SELECT COUNT(*) FROM ITEM I WHERE I.QTYONHAND <> (SELECT COALESCE(SUM(H.QTY), 0) FROM ITEMH H "
          "WHERE H.ITEMCODE = I.ITEMCODE)";
  q.Open();
  if (q.Fields(0).AsInteger() != 0) return false;
  q.Close();
  q.SQL = "SELECT COUNT(*) FROM LEDGERTRANS WHERE TRANSTYPE = 'InventoryAdjustment' AND BEGBAL = 'F'";
  q.Open();
  return q.Fields(0).AsInteger() == Lists * PerList;
}

// ---- the posting objects

void ListPosting(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    core::FreeDecimalSettings();
    bench_support::Resume(state);
    ui::TOwned<inventory::TItemTransList> list(ui::Create<inventory::TItemTransList>(nullptr, &dbs->Company()));
    for (int l = 0; l < Lists; ++l) {
      list->Clear();
      list->DefaultTransDate = base::TDateTime(0.0);
      for (int e = 0; e < PerList; ++e) {
        Post p = PostOf(l, e);
        inventory::TItemTransObj* t = list->AddTrans()->Trans.get();
        t->SetItemCd(p.item);
        t->SetItemLoc("MAIN");
        t->TransQty = p.qty;
        t->TransCost = p.cost;
        t->UpdateItemAvgCost = p.receipt;
      }
      list->PostAll();
    }
    list.reset();
    bench_support::Pause(state);
    if (!LedgerMatches(dbs->Company())) state.SkipWithError("quantities on hand differ from the ledger, or a post left no ledger row");
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeDecimalSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["posts/s"] =
      benchmark::Counter(static_cast<double>(Lists) * PerList * state.iterations(), benchmark::Counter::kIsRate);
}

// ---- bare client library

using bench_support::Bare;

// A prepared SELECT of one row with at most one text parameter, read as doubles or timestamps.
struct BareSelect {
  Firebird::IStatement* stmt = nullptr;
  Firebird::IMessageMetadata *in = nullptr, *out = nullptr;
  std::vector<unsigned char> inBuf, outBuf;
  BareSelect(Bare& b, Firebird::ITransaction* tra, const char* sql) {
    stmt = b.att->prepare(&b.status, tra, 0, sql, 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    in = stmt->getInputMetadata(&b.status);
    out = stmt->getOutputMetadata(&b.status);
    inBuf.resize(in->getMessageLength(&b.status));
    outBuf.resize(out->getMessageLength(&b.status));
  }
  ~BareSelect() {
    in->release();
    out->release();
  }
  // False when there is no row.
  bool Run(Bare& b, Firebird::ITransaction* tra, const std::string* param) {
    if (param) {
      unsigned off = in->getOffset(&b.status, 0), nul = in->getNullOffset(&b.status, 0);
      uint16_t n = static_cast<uint16_t>(param->size());
      std::memcpy(&inBuf[off], &n, 2);
      std::memcpy(&inBuf[off + 2], param->data(), n);
      *reinterpret_cast<int16_t*>(&inBuf[nul]) = 0;
    }
    Firebird::IResultSet* rs = stmt->openCursor(&b.status, tra, param ? in : nullptr, param ? inBuf.data() : nullptr,
                                                out, 0);
    bool found = rs->fetchNext(&b.status, outBuf.data()) == Firebird::IStatus::RESULT_OK;
    rs->close(&b.status);
    return found;
  }
  double Double(Bare& b, unsigned column) {
    if (*reinterpret_cast<int16_t*>(&outBuf[out->getNullOffset(&b.status, column)])) return 0;
    const unsigned char* p = &outBuf[out->getOffset(&b.status, column)];
    if (out->getType(&b.status, column) == SQL_INT64) {
      int64_t v;
      std::memcpy(&v, p, 8);
      return static_cast<double>(v);
    }
    double v;
    std::memcpy(&v, p, 8);
    return v;
  }
};

void BarePosting(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    core::FreeDecimalSettings();
    const int decimals = core::GetDecimalSettings().GetInvQtyDecimals();
    bench_support::Resume(state);
    {
      Bare bare(dbs->CompanyPath());
      auto& st = bare.status;
      const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                   isc_tpb_wait};
      Firebird::ITransaction* prep = bare.att->startTransaction(&st, sizeof tpb, tpb);
      BareSelect now(bare, prep, "SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE");
      BareSelect lock(bare, prep, "SELECT AVGCOST FROM ITEM WHERE ITEMCODE = ? WITH LOCK");
      BareSelect sum(bare, prep, "SELECT SUM(QTY) AS TOTQTY FROM ITEMH WHERE ITEMCODE = ?");
      BareSelect next(bare, prep, "SELECT GEN_ID(NEXTUNIID, 1) NEXTREFNO FROM RDB$DATABASE");
      prep->commit(&st);
      for (int l = 0; l < Lists; ++l) {
        Firebird::ITransaction* tra = bare.att->startTransaction(&st, sizeof tpb, tpb);
        now.Run(bare, tra, nullptr);
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, &now.outBuf[now.out->getOffset(&st, 0)], sizeof ts);
        const base::TDateTime date(ts.timestamp_date - 15018 + ts.timestamp_time / 864000000.0);
        for (int e = 0; e < PerList; ++e) {
          Post p = PostOf(l, e);
          lock.Run(bare, tra, &p.item);
          const double oldAvg = lock.Double(bare, 0);
          sum.Run(bare, tra, &p.item);
          const double oldQty = sum.Double(bare, 0), newQty = oldQty + p.qty;
          double newAvg = oldAvg;
          if (p.receipt && oldQty + p.qty > 0) newAvg = (oldQty * oldAvg + p.qty * p.cost) / (oldQty + p.qty);
          next.Run(bare, tra, nullptr);
          const double id = next.Double(bare, 0);
          std::string insert =
              "INSERT INTO ITEMH ( ITEMHUNO, ITEMCODE, DAT_, TYPES, REFERENCE, QTY, COST, ITEMLOC, QTYONHAND, AVGCOST, "
              "UNIQFORREC, ITEMH_JOBNO ) VALUES ( " +
              core::SqlFloat(id) + ", " + core::SqlStr(p.item) + ", " + core::SqlDateTime(date) + ", 'STKADJ', '', " +
              core::SqlFloat(p.qty) + ", " + core::SqlFloat(p.cost) + ", 'MAIN', " + core::SqlFloat(newQty) + ", " +
              core::FormatFloatDecimals(core::MathUtils().RoundHalfAway(decimals, newAvg), decimals) +
              ", GEN_ID(NEXTUNIID, 1), NULL)";
          bare.att->execute(&st, tra, 0, insert.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
          std::string update = "UPDATE ITEM SET QTYONHAND = " + core::SqlFloat(newQty) +
                               ", PRICE = CASE CHANGEPRICEWITHLASTCOST WHEN 'T' THEN " + core::SqlFloat(p.cost) +
                               " * (1 + (COSTTOPRICEPERCENT/100)) ELSE PRICE END";
          if (p.receipt) update += ", AVGCOST = " + core::SqlFloat(newAvg);
          update += " WHERE ITEMCODE = " + core::SqlStr(p.item);
          bare.att->execute(&st, tra, 0, update.c_str(), 3, nullptr, nullptr, nullptr, nullptr);
        }
        tra->commit(&st);
      }
      now.stmt->free(&st);
      lock.stmt->free(&st);
      sum.stmt->free(&st);
      next.stmt->free(&st);
    }
    bench_support::Pause(state);
    if (!LedgerMatches(dbs->Company())) state.SkipWithError("quantities on hand differ from the ledger, or a post left no ledger row");
    core::FreeDecimalSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["posts/s"] =
      benchmark::Counter(static_cast<double>(Lists) * PerList * state.iterations(), benchmark::Counter::kIsRate);
}

BRUL_BENCHMARK(BarePosting)->Unit(benchmark::kMillisecond)->Iterations(1);
BRUL_BENCHMARK(ListPosting)->Unit(benchmark::kMillisecond)->Iterations(1);

BRUL_BENCH_AT_END([] {
  const double bare = bench_support::Rate("BarePosting/iterations:1", "posts/s");
  const double layer = bench_support::Rate("ListPosting/iterations:1", "posts/s");
  if (bare > 0 && layer > 0)
    std::printf("stock posting: bare %.0f posts/s, TItemTransList %.0f posts/s, at %.0f %% of bare (goal 80 %%)\n",
                bare, layer, 100.0 * layer / bare);
});

}  // namespace stock_post_bench
