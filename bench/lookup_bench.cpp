// A lookup over an ITEMS table of 1,000,000 rows, as a screen opens it: the lookup is created and shows its
// first page (the COUNT that a full page asks for follows once the page is up), a begins-with key search
// as typing runs it, and the next page. Beside them, the raw engine cost of the same statements. Counters: rows on the page and the
// statements the lookup sent.

#include <memory>
#include <string>

#include "bench/bench_main.h"
#include "bench/lookup_bench_support.h"
#include "core/data/sql/sql_utils.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace lookup_bench {

class TItemCrit : public coreui::TLookupCriteriaOf<TItemCrit> {
 public:
  void DefineColumns() override {
    AddColumn("CODE", "Code").Width = 100;
    AddColumn("DESCRIPT", "Description");
  }
  void BuildListSql() override { Build(true, false); }
  void BuildKeyListSql() override { Build(false, false); }
  void BuildListCountSql(std::string& sql) override { sql = Build(true, true); }
  void BuildKeyListCountSql(std::string& sql) override { sql = Build(false, true); }

 private:
  std::string Build(bool contains, bool count) {
    auto& b = Builder();
    b.Clear();
    if (count) {
      b.AddColumn("COUNT(*)");
    } else {
      b.AddColumn("I.CODE");
      b.AddColumn("I.DESCRIPT");
    }
    b.AddFrom("ITEMS", "I");
    b.SetWhereText({});
    if (contains && !GetContainsText().empty()) b.AddWhere(coreui::ContainingCondition("I.DESCRIPT", GetContainsText()));
    if (!contains && !GetKeyText().empty()) b.AddWhere(coreui::BeginsWithCondition("I.CODE", GetKeyText()));
    if (!count) b.AddOrderBy(contains ? "I.CODE" : "UPPER(I.CODE)");
    return b.GetSQL();
  }
};

class TFrmItemLookup : public coreui::TFrmPopDrpSQLLookup {
 public:
  using TFrmPopDrpSQLLookup::TFrmPopDrpSQLLookup;
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TItemCrit>(); }
};

// ITEMS: ITEM-0000000 to ITEM-0999999, with the key and an index on the upper-cased key that begins-with
// searches use.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& company = dbs.Company();
    company.ExecuteImmediate("CREATE TABLE N (I INTEGER NOT NULL PRIMARY KEY)");
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < 1000) DO BEGIN INSERT INTO N VALUES (:K); "
        "K = K + 1; END END");
    company.ExecuteImmediate("CREATE TABLE ITEMS (CODE VARCHAR(20) NOT NULL, DESCRIPT VARCHAR(60))");
    company.ExecuteImmediate(
        "INSERT INTO ITEMS SELECT 'ITEM-' || LPAD(A.I * 1000 + B.I, 7, '0'), 'Item number ' || (A.I * 1000 + B.I) "
        "FROM N A CROSS JOIN N B");
    company.ExecuteImmediate("ALTER TABLE ITEMS ADD CONSTRAINT PK_ITEMS PRIMARY KEY (CODE)");
    company.ExecuteImmediate("CREATE INDEX ITEMS_CODE_UPPER ON ITEMS COMPUTED BY (UPPER(CODE))");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

// The page size of the company's settings (20000 unless set), or a small one.
void OpenFirstPage(benchmark::State& state, int pageSize, bool withTotal) {
  Environment();
  bench_support::OpenFirstPage<TFrmItemLookup>(state, pageSize, withTotal);
}

void BM_LookupFirstPageShown(benchmark::State& state) { OpenFirstPage(state, 0, false); }
BRUL_BENCHMARK(BM_LookupFirstPageShown)->Unit(benchmark::kMillisecond);

void BM_LookupFirstPageWithTotal(benchmark::State& state) { OpenFirstPage(state, 0, true); }
BRUL_BENCHMARK(BM_LookupFirstPageWithTotal)->Unit(benchmark::kMillisecond);

void BM_LookupFirstPageOf100Shown(benchmark::State& state) { OpenFirstPage(state, 100, false); }
BRUL_BENCHMARK(BM_LookupFirstPageOf100Shown)->Unit(benchmark::kMillisecond);

// Typing a key: a begins-with search for a fresh prefix each time.
void BM_LookupKeySearch(benchmark::State& state) {
  Environment();
  bench_support::Screen screen;
  auto* lookup = ui::Create<TFrmItemLookup>(screen.form);
  int n = 0, rows = 0;
  for (auto _ : state) {
    rows = lookup->SearchKey("item-0" + std::to_string(100 + n++ % 800));
    benchmark::DoNotOptimize(rows);
  }
  state.counters["rows"] = rows;
  lookup->Free();
}
BRUL_BENCHMARK(BM_LookupKeySearch)->Unit(benchmark::kMillisecond);

void BM_LookupNextPage(benchmark::State& state) {
  Environment();
  bench_support::Screen screen;
  auto* lookup = ui::Create<TFrmItemLookup>(screen.form);
  lookup->PageSize = 100;
  lookup->SearchContains("");
  for (auto _ : state) {
    if (lookup->NextPage() < 0) {
      bench_support::Pause(state);
      lookup->Criteria().Page = 1;
      lookup->RunSearch();
      bench_support::Resume(state);
    }
  }
  lookup->Free();
}
BRUL_BENCHMARK(BM_LookupNextPage)->Unit(benchmark::kMillisecond);

// The raw engine: the same first page of 20000 rows read to its end, and the COUNT.
void BM_RawFirstPage(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = "SELECT FIRST 20000 SKIP 0 I.CODE,I.DESCRIPT FROM ITEMS I ORDER BY I.CODE";
    q.Open();
    benchmark::DoNotOptimize(q.RecordCount());
  }
}
BRUL_BENCHMARK(BM_RawFirstPage)->Unit(benchmark::kMillisecond);

void BM_RawCount(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery q;
    q.SQL = "SELECT COUNT(*) FROM ITEMS I";
    q.Open();
    benchmark::DoNotOptimize(q.Fields(0).AsInteger());
  }
}
BRUL_BENCHMARK(BM_RawCount)->Unit(benchmark::kMillisecond);

}  // namespace lookup_bench
