// The ageing procedures over 200,000 open invoices each: AR_AGING_DETAIL over customer invoices with a part
// payment on every fourth, AP_AGING_DETAIL over supplier invoices likewise, all parties, by due date, every row
// read (goal 2 s each); beside them the two statements each procedure runs, bare. Each procedure again
// over a tenth of the invoices and parties, for how its cost grows with the company (goal: ten times the
// invoices in at most eleven times the time). Beside them a bare scan of the rows the statements read.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace aging_bench {

const int kInvoices = bench_support::Scaled(200000), kParties = bench_support::Scaled(2000);

// The parties and open invoices, a part payment on every fourth.
std::string FillStatement(int invoices, int parties) {
  return "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(parties) +
         ") DO BEGIN INSERT INTO CUST (CUSTNAME, PHONE) VALUES ('C' || LPAD(:K, 5, '0'), '555'); "
         "INSERT INTO SUPPLIER (SUPPNAME, PHONE) VALUES ('S' || LPAD(:K, 5, '0'), '555'); K = K + 1; END "
         "K = 0; WHILE (K < " +
         std::to_string(invoices) +
         ") DO BEGIN INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, "
         "INVDATE, DUEDATE) VALUES (:K + 1, 'J' || :K, 1, '', 'INV' || :K, 'C' || LPAD(MOD(:K, " +
         std::to_string(parties) +
         "), 5, '0'), 'Printed', 100 + MOD(:K, 400), CURRENT_DATE - MOD(:K, 150), CURRENT_DATE - MOD(:K, "
         "150) + 30); INSERT INTO EXPENSEHEAD (EXPENSENO, SUPPLIER, SINVOICENO, ORDDATE, DUEDATE, TOTAL, "
         "APPROAMT, AMOUNTPAID) VALUES (:K + 1, 'S' || LPAD(MOD(:K, " +
         std::to_string(parties) +
         "), 5, '0'), 'SI' || :K, CURRENT_DATE - MOD(:K, 150), CURRENT_DATE - MOD(:K, 150) + 30, 100 + "
         "MOD(:K, 400), 100 + MOD(:K, 400), 0); IF (MOD(:K, 4) = 0) THEN BEGIN INSERT INTO PAYMENT "
         "(PAYMENTNO, REFNO, AMOUNT, TYPES, PAYDATE) VALUES (:K + 1, :K + 1, 40, 'CHQ', CURRENT_DATE - 1); "
         "INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, REVERSED, TOTAL, PDISCOUNT, PDDATE) "
         "VALUES (:K + 1, :K + 1, 'T', 'F', 40, 0, CURRENT_DATE - 1); END K = K + 1; END END";
}

// The statistics of the payment indexes, as a database in use has them.
void SetStatistics(db::TDatabase& company) {
  company.ExecuteImmediate("SET STATISTICS INDEX PAYMENTREFNO");
  company.ExecuteImmediate("SET STATISTICS INDEX IX_EXPENSEPAID_EXPENSEHEADNO");
}

struct Env : bench_support::TCompanyEnv {
  Env() : TCompanyEnv(FillStatement(kInvoices, kParties)) { SetStatistics(dbs.Company()); }
};

Env& Environment() {
  static Env env;
  return env;
}

// Reads every row of the statement, in the company of the environment or in `company` when given.
void ReadRows(benchmark::State& state, const std::string& sql, db::TDatabase* company = nullptr) {
  if (!company) Environment();
  int rows = 0;
  for (auto _ : state) {
    db::TQuery q;
    if (company) q.SetDatabase(company);
    q.SQL = sql;
    rows = 0;
    for (q.Open(); !q.Eof(); q.Next()) ++rows;
  }
  state.counters["rows"] = rows;
}

void ReadAll(benchmark::State& state, const std::string& procedure, db::TDatabase* company = nullptr) {
  ReadRows(state, "select * from " + procedure + "('', current_date, 'D', 30, 60, 90)", company);
}

void BM_ARAgingDetail(benchmark::State& state) { ReadAll(state, "AR_AGING_DETAIL"); }
BRUL_BENCHMARK(BM_ARAgingDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_APAgingDetail(benchmark::State& state) { ReadAll(state, "AP_AGING_DETAIL"); }
BRUL_BENCHMARK(BM_APAgingDetail)->Unit(benchmark::kMillisecond)->Iterations(3);

// The statements each procedure runs, bare and read to their ends: its open items in number order with their party
// (read by the procedure for each open row, and every row is open here), and the paid sums grouped by invoice,
// which it merges with them.
void ReadStatements(benchmark::State& state, const std::string& items, const std::string& paid,
                    db::TDatabase* company = nullptr) {
  if (!company) Environment();
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (const std::string* sql : {&paid, &items}) {
      db::TQuery q;
      if (company) q.SetDatabase(company);
      q.SQL = *sql;
      for (q.Open(); !q.Eof(); q.Next()) ++rows;
    }
  }
  state.counters["rows"] = rows;
}

void ARStatements(benchmark::State& state, db::TDatabase* company) {
  ReadStatements(state,
                 "SELECT I.REFNO, I.JOBNO, I.CUSTNAME, IIF(I.INVUNINO <> '', TRIM(I.INVUNINO), TRIM(I.JOBNO) || "
                 "IIF(I.SUBNO <> '', '-' || TRIM(I.SUBNO), '')), I.INVDATE, I.DUEDATE, COALESCE(I.AMOUNT, 0), "
                 "I.TERMSDESC, C.PHONE, C.TRADINGNAME FROM INVOICE I LEFT JOIN CUST C ON C.CUSTNAME = I.CUSTNAME "
                 "WHERE I.STATUS IN ('Printed', 'Credited') AND I.INVDATE + 0 <= CURRENT_DATE ORDER BY I.REFNO",
                 "SELECT P.REFNO, SUM(P.AMOUNT) AS PAID FROM PAYMENT P WHERE P.REFNO IS NOT NULL AND "
                 "P.PAYDATE <= CURRENT_DATE GROUP BY P.REFNO ORDER BY P.REFNO",
                 company);
}

void BM_ARSelectBare(benchmark::State& state) { ARStatements(state, nullptr); }
BRUL_BENCHMARK(BM_ARSelectBare)->Unit(benchmark::kMillisecond)->Iterations(3);

void APStatements(benchmark::State& state, db::TDatabase* company) {
  ReadStatements(state,
                 "SELECT H.EXPENSENO, H.SUPPLIER, H.SINVOICENO, CAST(H.ORDDATE AS DATE), CAST(H.DUEDATE AS DATE), "
                 "COALESCE(H.TOTAL, 0), H.TERMSDESC, S.PHONE, S.TRADINGNAME FROM EXPENSEHEAD H "
                 "LEFT JOIN SUPPLIER S ON S.SUPPNAME = H.SUPPLIER WHERE H.ORDDATE + 0 < CURRENT_DATE + 1 "
                 "ORDER BY H.EXPENSENO",
                 "SELECT P.EXPENSEHEADNO, SUM(COALESCE(P.TOTAL, 0) + COALESCE(P.PDISCOUNT, 0)) AS PAID FROM "
                 "EXPENSEPAID P WHERE P.EXPENSEHEADNO IS NOT NULL AND P.PAID = 'T' AND (P.REVERSED IS NULL OR "
                 "P.REVERSED <> 'T') AND P.PDDATE < CURRENT_DATE + 1 GROUP BY P.EXPENSEHEADNO ORDER BY "
                 "P.EXPENSEHEADNO",
                 company);
}

void BM_APSelectBare(benchmark::State& state) { APStatements(state, nullptr); }
BRUL_BENCHMARK(BM_APSelectBare)->Unit(benchmark::kMillisecond)->Iterations(3);

// The rows the statements must read, each table scanned once in its stored order with no join, sort or sum: the
// limit no statement over them can beat.
void ReadScans(benchmark::State& state, const std::vector<std::string>& scans) {
  Environment();
  int rows = 0;
  for (auto _ : state) {
    rows = 0;
    for (const std::string& sql : scans) {
      db::TQuery q;
      q.SQL = sql;
      for (q.Open(); !q.Eof(); q.Next()) ++rows;
    }
  }
  state.counters["rows"] = rows;
}

void BM_ARScanBare(benchmark::State& state) {
  ReadScans(state, {"SELECT I.REFNO, I.JOBNO, I.CUSTNAME, I.INVUNINO, I.SUBNO, I.INVDATE, I.DUEDATE, I.AMOUNT, "
                    "I.TERMSDESC, I.STATUS FROM INVOICE I",
                    "SELECT P.REFNO, P.AMOUNT, P.PAYDATE FROM PAYMENT P", "SELECT C.CUSTNAME, C.PHONE, C.TRADINGNAME FROM CUST C"});
}
BRUL_BENCHMARK(BM_ARScanBare)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_APScanBare(benchmark::State& state) {
  ReadScans(state, {"SELECT H.EXPENSENO, H.SUPPLIER, H.SINVOICENO, H.ORDDATE, H.DUEDATE, H.TOTAL, H.TERMSDESC FROM "
                    "EXPENSEHEAD H",
                    "SELECT P.EXPENSEHEADNO, P.PAID, P.REVERSED, P.TOTAL, P.PDISCOUNT, P.PDDATE FROM EXPENSEPAID P",
                    "SELECT S.SUPPNAME, S.PHONE, S.TRADINGNAME FROM SUPPLIER S"});
}
BRUL_BENCHMARK(BM_APScanBare)->Unit(benchmark::kMillisecond)->Iterations(3);

// A company of a tenth of the invoices and parties, beside the full one.
std::unique_ptr<testing_support::TempDatabases> tenth;

db::TDatabase& Tenth() {
  if (!tenth) {
    tenth = std::make_unique<testing_support::TempDatabases>();
    tenth->Company().ExecuteImmediate(FillStatement(std::max(1, kInvoices / 10), std::max(1, kParties / 10)));
    SetStatistics(tenth->Company());
  }
  return tenth->Company();
}

void BM_ARAgingDetailTenth(benchmark::State& state) { ReadAll(state, "AR_AGING_DETAIL", &Tenth()); }
BRUL_BENCHMARK(BM_ARAgingDetailTenth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_APAgingDetailTenth(benchmark::State& state) { ReadAll(state, "AP_AGING_DETAIL", &Tenth()); }
BRUL_BENCHMARK(BM_APAgingDetailTenth)->Unit(benchmark::kMillisecond)->Iterations(3);

// The statements alone over the tenth: how much of the procedures' growth is the engine's own reads.
void BM_ARSelectBareTenth(benchmark::State& state) { ARStatements(state, &Tenth()); }
BRUL_BENCHMARK(BM_ARSelectBareTenth)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_APSelectBareTenth(benchmark::State& state) { APStatements(state, &Tenth()); }
BRUL_BENCHMARK(BM_APSelectBareTenth)->Unit(benchmark::kMillisecond)->Iterations(3);

BRUL_BENCH_AT_END([] { tenth.reset(); });

}  // namespace aging_bench
