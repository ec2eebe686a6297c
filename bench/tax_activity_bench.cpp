// The tax code activity report over 100,000 invoice lines (25,000 printed invoices, a quarter of them
// fixed-price) and 50,000 customer payments, with 20,000 supplier invoices of two lines and 50,000 supplier
// payments, in one year: the four sections on each basis (goal under 5 s each).

#include <string>

#include "areas/ledger/tax/tax_activity.h"
#include "bench/bench_main.h"
#include "platform/base/datetime.h"
#include "testing/db_fixture.h"

namespace tax_activity_bench {

// Rows that agree with each other, shared by both benchmarks: at full size a printed invoice's
// NETT 400 and TAX 40 are its four lines of 100 and 10, and two payments of 220 settle its 440.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
        "INSERT INTO TAXACT (TAXACTC, DESCRIPT, NONTAX) VALUES ('GST', 'Goods tax', 'F'); "
        "INSERT INTO TAXACT (TAXACTC, DESCRIPT, NONTAX) VALUES ('PST', 'Provincial tax', 'F'); "
        "INSERT INTO TAXACT (TAXACTC, DESCRIPT, NONTAX) VALUES ('EX', 'Exempt', 'T'); "
        "WHILE (K < 2500) DO BEGIN INSERT INTO JOBS (JOBNO, TAXACTC, FIXED) VALUES ('S' || :K, IIF(MOD(:K, 2) = 0, "
        "'GST', 'PST'), IIF(MOD(:K, 4) = 0, 'T', 'F')); K = K + 1; END K = 0; "
        "WHILE (K < " + std::to_string(bench_support::Scaled(25000)) +
        ") DO BEGIN INSERT INTO INVOICE (REFNO, JOBNO, SERNO, INVUNINO, INVDATE, CUSTNAME, STATUS, "
        "NETT, TAX, AMOUNT, PERCENT) VALUES (:K + 1, 'S' || MOD(:K, 2500), :K / 2500 + 1, 'I' || :K, DATEADD(DAY, "
        "MOD(:K, 365), DATE '2025-01-01'), 'C' || MOD(:K, 300), 'Printed', 400, 40, 440, IIF(MOD(:K, 10) = 0, 50, "
        "100)); K = K + 1; END K = 0; "
        "WHILE (K < " + std::to_string(bench_support::Scaled(100000)) +
        ") DO BEGIN INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, EXTPRICE, TAX, TAXACTC) VALUES (:K + "
        "1, 'S' || MOD(:K / 4, 2500), :K / 10000 + 1, 100, 10, DECODE(MOD(:K, 3), 0, 'GST', 1, 'PST', 'EX')); "
        "K = K + 1; END K = 0; "
        "WHILE (K < " + std::to_string(bench_support::Scaled(50000)) +
        ") DO BEGIN INSERT INTO PAYMENT (PAYMENTNO, REFNO, AMOUNT, TAX, NETT, PAYDATE, TYPES, PAYREF) "
        "VALUES (:K + 1, MOD(:K, " + std::to_string(bench_support::Scaled(25000)) +
        ") + 1, 220, 20, 200, DATEADD(DAY, MOD(:K, 365), DATE '2025-01-01'), 'Cheque', "
        "'R' || :K); K = K + 1; END K = 0; "
        "WHILE (K < " + std::to_string(bench_support::Scaled(20000)) +
        ") DO BEGIN INSERT INTO EXPENSEHEAD (EXPENSENO, SINVOICENO, SUPPLIER, ORDDATE, NETT, TAX, "
        "TOTAL) VALUES (:K + 1, 'B' || :K, 'V' || MOD(:K, 200), DATEADD(DAY, MOD(:K, 365), TIMESTAMP '2025-01-01 "
        "10:00:00'), 200, 20, 220); "
        "INSERT INTO EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, TAXACTC, NETT, TAX, TOTAL) VALUES (:K * 2 + 1, :K + 1, "
        "'GST', 100, 10, 110); "
        "INSERT INTO EXPENSEDETL (EXPENSENO, EXPENSEHEADNO, TAXACTC, NETT, TAX, TOTAL) VALUES (:K * 2 + 2, :K + 1, "
        "'PST', 100, 10, 110); K = K + 1; END K = 0; "
        "WHILE (K < " + std::to_string(bench_support::Scaled(50000)) +
        ") DO BEGIN INSERT INTO EXPENSEPAID (EXPENSENO, EXPENSEHEADNO, PAID, TOTAL, PDDATE, "
        "PDISCOUNT) VALUES (:K + 1, MOD(:K, " + std::to_string(bench_support::Scaled(20000)) +
        ") + 1, 'T', 110, DATEADD(DAY, MOD(:K, 365), TIMESTAMP '2025-01-01 "
        "09:00:00'), IIF(MOD(:K, 5) = 0, 2, 0)); K = K + 1; END END");
  }
};

Env& Environment() {
  // Built on the first call and kept until the program ends, so the second benchmark reuses the
  // rows of the first.
  static Env env;
  return env;
}

void Run(benchmark::State& state, bool paymentBasis) {
  // Called before the loop and only for its effect, so the inserts stay out of the measured time.
  Environment();
  ledger::TTaxActivityData data;
  int rows = 0;
  for (auto _ : state) {
    data.Fill(ledger::TTaxActivityData::ttAll, paymentBasis, base::EncodeDate(2025, 1, 1),
              base::EncodeDate(2025, 12, 31));
    // Assigned, not added up, so the counter shows the size of one report and not the sum over the
    // passes.
    rows = data.memSuppInv.RecordCount() + data.memCustInv.RecordCount() + data.memSuppPay.RecordCount() +
           data.memCustPay.RecordCount();
  }
  // Zero only if all four sections came back empty; such a run would otherwise pass as a very fast
  // one.
  if (rows == 0) state.SkipWithError("the report found nothing");
  state.counters["rows"] = rows;
}

void BM_ActivityInvoiceBasis(benchmark::State& state) { Run(state, false); }
BRUL_BENCHMARK(BM_ActivityInvoiceBasis)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ActivityPaymentBasis(benchmark::State& state) { Run(state, true); }
BRUL_BENCHMARK(BM_ActivityPaymentBasis)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace tax_activity_bench
