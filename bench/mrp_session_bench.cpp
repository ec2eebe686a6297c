// A whole MRP session on the embedded engine: 10,000 items in 1,250 chains of bills six levels deep (six made
// items over two bought ones), open sales-order demand for every top item. The session is created, then each
// level has every line ticked and is converted until the session finishes. The raw side reads every row the
// session wrote and writes as many plan rows through one prepared insert, in one transaction, rolled back; beside
// it a bare scan of the rows the session reads.
// The session again over 100,000 items, for its cost against size (goals: under 60 s, and ten times the items in
// at most eleven times the time).

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "areas/mrp/engine/mrp_obj.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/bom_settings_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace mrp_session_bench {

constexpr int kMadeLevels = 6;
const int kChains = bench_support::Scaled(1250);  // 8 items a chain

const char* const kReadTables[] = {"ITEM", "BOMLIST", "BOMMASTER", "BOMDEL", "JOBS", "JOBDETL"};
const char* const kWrittenTables[] = {"MRPLEVEL", "MRPPLAN", "MRPPLANPEG", "JOBS", "JOBDETL", "PORDER", "PODETL"};

struct Env {
  testing_support::TempDatabases dbs;
  std::unique_ptr<core::TdmVyx_IBO> ibo;
  explicit Env(int chains) {
    db::TDatabase& company = dbs.Company();
    company.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE C INTEGER = 0; DECLARE L INTEGER; DECLARE N INTEGER = 100; "
        "DECLARE P VARCHAR(30); BEGIN "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('TSO', 'Sales Orders'); "
        "INSERT INTO JOBTYPE (JOBTYPE, CLASSGROUP) VALUES ('TMK', 'Make Jobs'); "
        "UPDATE SETUP SET AUTOJOB = 'T', DEFJOBTYPE = 'TMK'; "
        "INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, ZQJOBSEQUENCE) VALUES (1, 'STD', 'F'); "
        "INSERT INTO CURCODES (CURCODE, DEFAULTCUR, CURSYMBOL, CURCODES_ACTIVE) VALUES ('USD', 'Y', '$', 'T'); "
        "INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'USD', 1, CURRENT_DATE - 30); "
        "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('SA', 'Active', 'USD'); "
        "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY) VALUES ('SB', 'Active', 'USD'); "
        "INSERT INTO JOBS (JOBNO, JOBTYPE, JOBSTATS) VALUES ('SO1', 'TSO', 'ORDERED'); "
        // The levels are known here; the bill triggers would walk every chain again on each row.
        "UPDATE MRPSETUP SET MRPSETUP_MAXBOMLEVEL_ON = 'F'; "
        "WHILE (C < " + std::to_string(chains) + ") DO BEGIN "
        "  L = 0; "
        "  WHILE (L < " + std::to_string(kMadeLevels) + ") DO BEGIN "
        "    P = 'C' || LPAD(C, 5, '0') || 'L' || L; "
        "    INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, MAKETOORDER, ITEM_MAXBOMLEVEL, OMULTI, ISINTEGER) "
        "      VALUES (:P, :P, 'EA', 'M', 'F', :L, 1, 'F'); "
        "    L = L + 1; END "
        "  INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, MAKETOORDER, ITEM_MAXBOMLEVEL, OMULTI, ISINTEGER, SUPPLIER) "
        "    VALUES ('C' || LPAD(:C, 5, '0') || 'P0', 'Bought', 'EA', 'P', 'F', 6, 1, 'F', 'SA'); "
        "  INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, MAKETOORDER, ITEM_MAXBOMLEVEL, OMULTI, ISINTEGER, SUPPLIER) "
        "    VALUES ('C' || LPAD(:C, 5, '0') || 'P1', 'Bought', 'EA', 'P', 'F', 6, 1, 'F', 'SB'); "
        "  L = 0; "
        "  WHILE (L < " + std::to_string(kMadeLevels) + ") DO BEGIN "
        "    P = 'C' || LPAD(C, 5, '0') || 'L' || L; "
        "    INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) VALUES (:N, :P, 'STD', 'B'); "
        "    INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (:N + 1, :N, 'STD', :P, 1); "
        "    IF (L < " + std::to_string(kMadeLevels - 1) + ") THEN "
        "      INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, USAGE, LINNO, INVTYPE, UOM) VALUES "
        "        (:N + 2, :N + 1, :P, 'C' || LPAD(:C, 5, '0') || 'L' || (:L + 1), 'Input', 1, 10, 'S', 'EA'); "
        "    ELSE BEGIN "
        "      INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, USAGE, LINNO, INVTYPE, UOM) VALUES "
        "        (:N + 2, :N + 1, :P, 'C' || LPAD(:C, 5, '0') || 'P0', 'Input', 2, 10, 'S', 'EA'); "
        "      INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INOUT, USAGE, LINNO, INVTYPE, UOM) VALUES "
        "        (:N + 3, :N + 1, :P, 'C' || LPAD(:C, 5, '0') || 'P1', 'Input', 3, 20, 'S', 'EA'); "
        "    END "
        "    N = N + 4; L = L + 1; END "
        "  INSERT INTO JOBDETL (JOBDETNO, JOBNO, REFID, QTY, ACTQTY, REQDATE, LINETYPE, INOUT) VALUES "
        "    (:C + 1, 'SO1', 'C' || LPAD(:C, 5, '0') || 'L0', 2, 0, DATEADD(2 DAY TO CURRENT_DATE), 'Stock', 'Input'); "
        "  C = C + 1; END "
        "UPDATE MRPSETUP SET MRPSETUP_MAXBOMLEVEL_ON = 'T'; END");
    // Index statistics as a database in use has them (a restore or the engine's own maintenance computes
    // them); the template's were taken over empty tables and would have the engine scan whole bills.
    std::vector<std::string> indexes;
    {
      db::TQuery q;
      q.SetDatabase(&company);
      q.SQL = "SELECT TRIM(RDB$INDEX_NAME) FROM RDB$INDICES WHERE RDB$RELATION_NAME IN ('ITEM', 'BOMLIST', "
              "'BOMMASTER', 'BOMDEL', 'JOBS', 'JOBDETL')";
      for (q.Open(); !q.Eof(); q.Next()) indexes.push_back(q.Fields(0).AsString());
      q.Close();
    }
    for (const std::string& index : indexes) company.ExecuteImmediate("SET STATISTICS INDEX " + index);
    ibo = std::make_unique<core::TdmVyx_IBO>();
    ibo->ConfigureConnection("", dbs.CompanyPath());
    ibo->IB_Vyx_Connection.Connect();
    shell::TLoginUtils::SetCurrentUserNum(7);
  }
  ~Env() {
    shell::TLoginUtils::SetCurrentUserNum(0);
    core::FreeBomSettings();
    core::FreeDecimalSettings();
    core::TVyxQueryObj::ReleaseAllQueries();
    ibo.reset();
  }
};

double RowsOf(db::TDatabase& company, const std::string& table) {
  db::TQuery q;
  q.SetDatabase(&company);
  q.SQL = "SELECT COUNT(*) FROM " + table;
  q.Open();
  const double n = q.Fields(0).AsFloat();
  q.Close();
  return n;
}

// The raw engine over the same rows: every column of every row the session wrote read back, and as many plan
// rows written through one prepared insert in one transaction, rolled back; the milliseconds taken.
double RawSameRows(db::TDatabase& company, double rows) {
  const auto begin = std::chrono::steady_clock::now();
  size_t bytes = 0;
  for (const char* t : kWrittenTables) {
    db::TQuery q;
    q.SetDatabase(&company);
    q.SQL = std::string("SELECT * FROM ") + t;
    q.Open();
    for (; !q.Eof(); q.Next())
      for (int i = 0; i < q.FieldCount(); ++i) bytes += q.Fields(i).AsString().size();
    q.Close();
  }
  benchmark::DoNotOptimize(bytes);
  company.StartTransaction();
  db::TQuery ins;
  ins.SetDatabase(&company);
  ins.SQL = "INSERT INTO MRPPLAN (MRPPLAN_ID, MRPPLAN_LEVELID, MRPPLAN_ITEMID, MRPPLAN_PLANQTY, MRPPLAN_ACTQTY, "
            "MRPPLAN_REQUIRED, MRPPLAN_JOBSTART, MRPPLAN_JOBFINISH) VALUES (:ID, 1, 'C00000L0', :Q, :Q, CURRENT_DATE, "
            "CURRENT_DATE, CURRENT_DATE)";
  ins.Prepare();
  for (int i = 0; i < static_cast<int>(rows); ++i) {
    ins.ParamByName("ID").SetAsFloat(1e9 + i);
    ins.ParamByName("Q").SetAsFloat(i % 7 + 1);
    ins.ExecSQL();
  }
  company.Rollback();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// The rows the session must read, before it runs: every row of the items, bills and open jobs with their lines,
// scanned once with no join, sort or condition; the milliseconds taken.
double BareScan(db::TDatabase& company) {
  const auto begin = std::chrono::steady_clock::now();
  int rows = 0;
  for (const char* t : kReadTables) {
    db::TQuery q;
    q.SetDatabase(&company);
    q.SQL = std::string("SELECT * FROM ") + t;
    for (q.Open(); !q.Eof(); q.Next()) ++rows;
  }
  benchmark::DoNotOptimize(rows);
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

// Every level ticked and converted until the session is finished; the number of levels.
int RunSession(mrp::TMRPObj& obj) {
  mrp::TMRPSessionRec s;
  obj.CreateSession(s);
  int levels = 0;
  while (s.Id != -1 && s.Status < mrp::msFinished && levels < 20) {
    obj.SelectAllPlanLines(s, true, "");
    mrp::TMRPSessionRec next;
    obj.ConvertLevel(s, "", next);
    s = next;
    ++levels;
  }
  return levels;
}

void Session(benchmark::State& state, int chains) {
  int levels = 0;
  double written = 0, raw = 0, scan = 0;
  for (auto _ : state) {
    bench_support::Pause(state);
    auto env = std::make_unique<Env>(chains);
    scan = BareScan(env->dbs.Company());
    bench_support::Resume(state);
    {
      mrp::TMRPObj obj;
      levels = RunSession(obj);
    }
    bench_support::Pause(state);
    written = 0;
    for (const char* t : kWrittenTables) written += RowsOf(env->dbs.Company(), t);
    if (RowsOf(env->dbs.Company(), "MRPBATCH WHERE MRPBATCH_CURRSTATUS = 3") != 1) state.SkipWithError("not finished");
    raw = RawSameRows(env->dbs.Company(), written);
    env.reset();
    bench_support::Resume(state);
  }
  state.counters["raw engine ms"] = raw;
  state.counters["bare scan ms"] = scan;
  state.counters["levels"] = levels;
  state.counters["rows written"] = written;
}

void BM_MrpSession(benchmark::State& state) { Session(state, kChains); }
BRUL_BENCHMARK(BM_MrpSession)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_MrpSessionTenTimes(benchmark::State& state) { Session(state, 10 * kChains); }
BRUL_BENCHMARK(BM_MrpSessionTenTimes)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace mrp_session_bench
