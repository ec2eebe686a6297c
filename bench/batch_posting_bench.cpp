// Batch posting of 100,000 unposted ledger rows of five kinds (job variances, job receipts, sales invoices,
// supplier invoices, expense lines with their own account): pre-processed, then posted, through TGenerateGL,
// two GL lines a row. Beside it, the raw engine doing the same work as prepared statements: the clearing
// procedure and a read of every row for the pre-processing, then per row its two GLFILE inserts (a number
// drawn for each) and the posting mark, and one history row, in one transaction. The posting again over a tenth
// of the rows, for its cost against size (goal: ten times the rows in at most eleven times the time).

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "areas/ledger/posting/generate_gl.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bare_client.h"
#include "bench/bench_main.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace batch_posting_bench {

const int Rows = bench_support::Scaled(100000);

// Each name serves as both the GLTYPE and the account assigned to it, so a ledger line shows
// directly which assignment it came from.
const char* const kAssigned[] = {"JOBVARIANCEEXP", "INVTWIPASSET", "INVTFINASSET", "INVTSEMIASSET", "INVTRAWASSET",
                                 "INVTADJEXP", "PICKNOTINVCASSET", "SALESMISCEXP", "SVCJOBLABOREXP", "JOBMISCEXP",
                                 "JOBSUBCONEXP", "JOBLABOREXP", "JOBFOHEXP", "PORNILIAB", "MISCPURCHEXP", "POSHIPEXP",
                                 "APLIAB", "APTRANSFER", "APTAXPORTIONLIAB", "POTAXEXP", "POVARIANCEEXP",
                                 "APDISCTAKENCONEXP", "COGSEXP", "ARASSET", "ARTRANSFER", "ARTAXPORTIONASSET",
                                 "SALESINCOME", "SALESSHIPINCOME", "SALESSHIPEXP", "SALESTAXLIAB",
                                 "ARDISCTAKENCONINC", "CUSTDEPOSITLIAB"};

// A fresh company with its account assignments, a period around today and the unposted rows.
std::unique_ptr<testing_support::TempDatabases> Seed(int rows = Rows) {
  // The caller owns the databases. Every run needs a new set, because posting marks the rows and a
  // second pass over them would find nothing left to post.
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& c = dbs->Company();
  c.ExecuteImmediate(
      "INSERT INTO GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION, MAPSALESCOGSBY, AA30DONE, JOBTYPE, PAYTYPE, "
      "TRANSTYPE, INCOMETYPE) VALUES (1, 'G', 'F', 'C', 'T', 'BBJOB', 'BBPAY', 'BBTRANS', 'BBINC')");
  int n = 0;
  for (const char* a : kAssigned) {
    ++n;
    c.ExecuteImmediate("INSERT INTO GLACCTASSIGN (UNIID, GLTYPE, FULL_ACCOUNT) VALUES (" + std::to_string(n) + ", '" +
                       a + "', '" + a + "')");
    c.ExecuteImmediate("INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE) VALUES ('" + std::string(a) +
                       "', 'Assets')");
  }
  // Has no entry in GLACCTASSIGN: the expense rows name this account themselves, in FULL_ACCOUNT.
  c.ExecuteImmediate("INSERT INTO GLSTRUCTURE (FULL_ACCOUNT, ACCT_TYPE) VALUES ('OWNACCT', 'Expenses')");
  c.ExecuteImmediate("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, CURRENT_DATE - 400, 30)");
  // The period spans ten days either side of today, so the rows, all dated close to today, fall
  // within it even when a run passes midnight. Its number and year are plain labels that need not
  // agree with those dates.
  c.ExecuteImmediate(
      "INSERT INTO GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) "
      "VALUES ('200701', '01', '2007', CURRENT_DATE - 10, CURRENT_DATE + 10)");
  // MOD(I, 5) deals out the five kinds in turn. I = 1 gives UNID 2, a JobReceipts row of 11 with
  // BACODE X; I = 4 gives UNID 5, a MiscExpenses row of 14 on OWNACCT. Amounts run from 10 to 106
  // in whole numbers, and TRANSPOSTED is given no value, which leaves the rows unposted.
  c.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE K INTEGER; BEGIN WHILE (I < " + std::to_string(rows) +
      ") DO BEGIN K = MOD(I, 5); "
      "INSERT INTO LEDGERTRANS (UNID, TRANSTYPE, AMOUNT, SOURCEID, DATETRANS, DATECREATE, FULL_ACCOUNT, BACODE, "
      "REFID1, OTHERREF) VALUES (:I + 1, DECODE(:K, 0, 'JobVariance', 1, 'JobReceipts', 2, 'SalesInvoices', "
      "3, 'PurchasingInvoices', 'MiscExpenses'), 10 + MOD(:I, 97), :I + 1, CURRENT_DATE + 0.5, CURRENT_DATE, "
      "IIF(:K = 4, 'OWNACCT', NULL), IIF(:K = 1, 'X', NULL), 'R1', 'OTHER'); I = I + 1; END END");
  return dbs;
}

// Reads the first field of the first row without looking at Eof, so the statement must always give
// a row, as an aggregate without GROUP BY does.
double Count(db::TDatabase& c, const std::string& sql) {
  db::TQuery q;
  q.SetDatabase(&c);
  q.SQL = sql;
  q.Open();
  return q.Fields(0).AsFloat();
}

// Counts whole tables, which works only on a company seeded for this one run: 100,000 rows must
// give 200,000 GLFILE lines. Debits and credits are compared in total, not row by row. That sum
// comes last, so it is not asked of an empty GLFILE, where it would be null.
bool AllPosted(db::TDatabase& c, int rows) {
  return Count(c, "SELECT COUNT(*) FROM LEDGERTRANS WHERE TRANSPOSTED = 'T'") == rows &&
         Count(c, "SELECT COUNT(*) FROM GLFILE") == 2.0 * rows &&
         Count(c, "SELECT SUM(DEBIT) - SUM(CREDIT) FROM GLFILE") == 0;
}

// Takes the databases by reference and destroys them. The order matters: the check still needs the
// company, and the held queries and ledger settings must go before the databases they were made
// from.
void Finish(benchmark::State& state, std::unique_ptr<testing_support::TempDatabases>& dbs, int rows = Rows) {
  bench_support::Pause(state);
  // SkipWithError only marks the run as failed and returns, so the clean-up below happens either
  // way.
  if (!AllPosted(dbs->Company(), rows)) state.SkipWithError("not every row was posted with two balanced lines");
  core::TVyxQueryObj::ReleaseAllQueries();
  core::FreeLedgerSettings();
  dbs.reset();
  bench_support::Resume(state);
}

void Post(benchmark::State& state, int rows) {
  shell::TLoginUtils::SetCurrentUserNum(41);
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed(rows);
    // Drops ledger settings held from before, so that the ones read next come from the company
    // just seeded.
    core::FreeLedgerSettings();
    bench_support::Resume(state);
    {
      // Lives in a block of its own so that it is destroyed before Finish takes its databases
      // away.
      ledger::TGenerateGL gl;
      if (gl.TakeLock() != ledger::TGenerateGL::TLock::Held) {
        state.SkipWithError("the screen lock was not taken");
        break;
      }
      gl.Open();
      const auto start = std::chrono::steady_clock::now();
      const bool preProcessed = gl.PreProcess();
      const auto between = std::chrono::steady_clock::now();
      // Post runs only when the pre-processing succeeded; whichever of the two fails, the text is
      // then read from Message.
      if (!preProcessed || !gl.Post()) {
        state.SkipWithError(gl.Message.c_str());
        break;
      }
      // Where the time goes: the pre-processing pass and the posting pass.
      state.counters["pre-process ms"] = std::chrono::duration<double, std::milli>(between - start).count();
      // The clock is read here, after the condition above has run Post. Both times are assigned
      // and not added up, so with more iterations the last one would show.
      state.counters["post ms"] =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - between).count();
      std::printf("pre-processed: %d no period, %d no mapping; posted %d\n", gl.NoPeriodCount, gl.NoMappingCount,
                  gl.PostedCount);
      gl.Close();
    }
    Finish(state, dbs, rows);
  }
  // kIsRate divides the total by the measured time of the benchmark: 100,000 rows in 20 seconds
  // would show as 5,000 rows/s.
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(rows) * state.iterations(), benchmark::Counter::kIsRate);
}

void BatchPosting(benchmark::State& state) { Post(state, Rows); }

// A tenth of the rows, for how posting grows with them.
void BatchPostingTenth(benchmark::State& state) { Post(state, std::max(1, Rows / 10)); }

void RawStatements(benchmark::State& state) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    bench_support::Resume(state);
    db::TDatabase& c = dbs->Company();
    // Gives a prepared query that the caller owns and can run many times with new parameter
    // values.
    auto query = [&](const std::string& sql) {
      auto q = std::make_unique<db::TQuery>();
      q->SetDatabase(&c);
      q->SQL = sql;
      q->Prepare();
      return q;
    };
    // The IS NULL branch is what finds the seeded rows, since comparing a null with 'T' is never
    // true.
    const std::string unposted =
        "SELECT * FROM LEDGERTRANS WHERE ((TRANSPOSTED < 'T') OR (TRANSPOSTED > 'T') OR (TRANSPOSTED IS NULL))";
    // The pre-processing has a transaction of its own, committed before the posting begins.
    c.StartTransaction();
    query("EXECUTE PROCEDURE UPLGTRANSINIT")->ExecSQL();
    {
      auto rows = query(unposted);
      double sum = 0;
      for (rows->Open(); !rows->Eof(); rows->Next()) sum += rows->FieldByName("AMOUNT").AsFloat();
      // Uses the sum, so the compiler cannot drop the work of reading the amounts.
      benchmark::DoNotOptimize(sum);
    }
    c.Commit();
    c.StartTransaction();
    // RDB$DATABASE holds exactly one row, so each opening steps the generator once. Generators
    // stand outside transactions: a number drawn is not given back by a rollback.
    auto next = query("SELECT GEN_ID(NEXTUNIID, 1) FROM RDB$DATABASE");
    auto number = [&] {
      next->Open();
      const double v = next->Fields(0).AsFloat();
      // Closed so that the next call executes the statement again and draws a new number.
      next->Close();
      return v;
    };
    // Drawn once for the whole posting: the same number goes into every GLFILE line, every mark
    // and the history row, and ties them together.
    const double batch = number();
    auto insert = query(
        "INSERT INTO GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATECREATE, DATETRANS, SOURCEREF, OTHERREF, TEXTPRINT, "
        "JTYPE, LEDPOSTUID, LTUID, REFID1) VALUES (:UNIQID, :ACCOTNO, :DEBIT, :CREDIT, :DATECREATE, :DATETRANS, "
        ":SOURCEREF, :OTHERREF, 0, 'Operations', :LEDPOSTUID, :LTUID, :REFID1)");
    auto mark = query("EXECUTE PROCEDURE UPLGTRANSPOST (:UPDATEVALUE, :CONDIVALUE)");
    auto rows = query(unposted);
    int posted = 0;
    for (rows->Open(); !rows->Eof(); rows->Next()) {
      const double amount = rows->FieldByName("AMOUNT").AsFloat(), unid = rows->FieldByName("UNID").AsFloat();
      // Side 0 is the debit and side 1 the credit: an amount of 14 gives 14 and 0 on OWNACCT, then
      // 0 and 14 on APLIAB. The accounts are fixed for every kind of row, so no account lookup is
      // part of the raw figure.
      for (int side = 0; side < 2; ++side) {
        insert->ParamByName("UNIQID").Value = number();
        insert->ParamByName("ACCOTNO").Value = std::string(side == 0 ? "OWNACCT" : "APLIAB");
        insert->ParamByName("DEBIT").Value = side == 0 ? amount : 0.0;
        insert->ParamByName("CREDIT").Value = side == 0 ? 0.0 : amount;
        insert->ParamByName("DATECREATE").Value = rows->FieldByName("DATECREATE").AsDateTime();
        insert->ParamByName("DATETRANS").Value = rows->FieldByName("DATETRANS").AsDateTime();
        insert->ParamByName("SOURCEREF").Value = rows->FieldByName("TRANSTYPE").AsString();
        insert->ParamByName("OTHERREF").Value = rows->FieldByName("OTHERREF").AsString();
        insert->ParamByName("LEDPOSTUID").Value = batch;
        insert->ParamByName("LTUID").Value = unid;
        insert->ParamByName("REFID1").Value = rows->FieldByName("REFID1").AsString();
        insert->ExecSQL();
      }
      mark->ParamByName("UPDATEVALUE").Value = batch;
      mark->ParamByName("CONDIVALUE").Value = unid;
      mark->ExecSQL();
      ++posted;
    }
    rows->Close();
    auto history = query(
        "INSERT INTO GLLEDPOSTHIST (LEDPOSTUID, POSTDATE, STATUS, NOOFRECS, GLNO, POSTMETHOD) "
        "VALUES (:B, CURRENT_TIMESTAMP, 'Posted', :N, 1, 'Manual')");
    history->ParamByName("B").Value = batch;
    history->ParamByName("N").Value = posted;
    history->ExecSQL();
    // The lines, the marks and the history row become permanent together or not at all.
    c.Commit();
    Finish(state, dbs);
  }
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(Rows) * state.iterations(), benchmark::Counter::kIsRate);
}

// The iteration count becomes part of the name a benchmark reports under, as in
// RawStatements/iterations:1. Change it here and the names looked up in the end step must change
// too.
BRUL_BENCHMARK(RawStatements)->Unit(benchmark::kMillisecond)->Iterations(1);
BRUL_BENCHMARK(BatchPosting)->Unit(benchmark::kMillisecond)->Iterations(1);
BRUL_BENCHMARK(BatchPostingTenth)->Unit(benchmark::kMillisecond)->Iterations(1);

BRUL_BENCH_AT_END([] {
  const double raw = bench_support::Rate("RawStatements/iterations:1", "rows/s");
  const double layer = bench_support::Rate("BatchPosting/iterations:1", "rows/s");
  // Rate gives 0 for a benchmark that did not run, for instance one the filter left out; the line
  // is then not printed, which also avoids a division by zero. Rates of 20,000 raw and 5,000
  // through TGenerateGL would print 25 %.
  if (raw > 0 && layer > 0)
    std::printf("batch posting: raw %.0f rows/s, TGenerateGL %.0f rows/s, at %.0f %% of raw (goal 25 %%)\n", raw,
                layer, 100.0 * layer / raw);
});

}  // namespace batch_posting_bench
