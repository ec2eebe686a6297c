// The ledger rows of receivables documents, left by the company database's triggers:
// - the batch posting's opening step that flags 5,000 printed invoices of four lines (two stock lines, a
//   descriptor, a free-form line) for the ledger, each writing its sale, tax and cost rows (goal under 3 s),
//   beside the same flagging with the invoice trigger switched off;
// - 10,000 customer payment rows inserted as prepared statements in one transaction, each leaving its net and
//   tax rows, beside the same inserts with the payment's ledger trigger switched off (goal within 1.5 times).

#include <cstdio>
#include <memory>
#include <string>

#include "areas/ledger/posting/generate_gl.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace ledger_documents_bench {

const int kInvoices = bench_support::Scaled(5000);
const int kPayments = bench_support::Scaled(10000);

double Count(db::TDatabase& c, const std::string& sql) {
  db::TQuery q;
  q.SetDatabase(&c);
  q.SQL = sql;
  q.Open();
  return q.Fields(0).AsFloat();
}

// A company with its customer, items, descriptor and the printed, unflagged invoices, each with a receipt.
std::unique_ptr<testing_support::TempDatabases> Seed() {
  auto dbs = std::make_unique<testing_support::TempDatabases>();
  db::TDatabase& c = dbs->Company();
  for (const char* sql : {
           "INSERT INTO GLSETUP (GLSETUP_ID, LEDGERTYPE, ML_AR_OPTION, MAPSALESCOGSBY, AA30DONE) "
           "VALUES (1, 'G', 'F', 'C', 'T')",
           "INSERT INTO CUST (CUSTNAME, TYPES) VALUES ('Acme', 'TRADE')",
           "INSERT INTO BANKACCS (BANKCODE, BACC_ACCTTYPE) VALUES ('BANK', 'B')",
           "INSERT INTO ITEM (ITEMCODE, CATEGORY) VALUES ('BOLT', 'HARDWARE')",
           "INSERT INTO ITEM (ITEMCODE, CATEGORY) VALUES ('NUT', 'HARDWARE')",
           "INSERT INTO DESCRIPT (ID, TYPES, CATEGORY) VALUES ('FREIGHT', 'SHIP', 'CARRIAGE')",
       })
    c.ExecuteImmediate(sql);
  const std::string line =
      "INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, SUBNO, LINETYPE, REFID, TYPES, EXTPRICE, TAX, EXTCOST) VALUES ";
  c.ExecuteImmediate(
      "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kInvoices) +
      ") DO BEGIN "
      "INSERT INTO JOBS (JOBNO, JOBTYPE, CUSTNAME) VALUES ('SO' || :K, 'SALE', 'Acme'); "
      "INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, TAX, NETT, INVDATE) "
      "VALUES (:K + 1, 'SO' || :K, 1, '1', 'INV' || :K, 'Acme', 'Printed', 154, 14, 140, CURRENT_DATE); " +
      line + "(4 * :K + 1, 'SO' || :K, 1, '1', 'Stock', 'BOLT', 'Stock', 60, 6, 30); " + line +
      "(4 * :K + 2, 'SO' || :K, 1, '1', 'Stock', 'NUT', 'Stock', 40, 4, 20); " + line +
      "(4 * :K + 3, 'SO' || :K, 1, '1', 'Descriptor', 'FREIGHT', 'SHIP', 20, 2, 0); " + line +
      "(4 * :K + 4, 'SO' || :K, 1, '1', 'Freeform', 'Fitting', 'MISC', 20, 2, 0); "
      "INSERT INTO PAYMASTER (PAYMASTNO, CUSTOMER, PAYDATE, BANKCODE) VALUES (:K + 1, 'Acme', CURRENT_DATE, 'BANK'); "
      "K = K + 1; END END");
  return dbs;
}

void Release(benchmark::State& state, bool withTrigger) {
  shell::TLoginUtils::SetCurrentUserNum(41);
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    db::TDatabase& c = dbs->Company();
    if (!withTrigger) c.ExecuteImmediate("ALTER TRIGGER INVOICE_LEDGERTRANS INACTIVE");
    core::FreeLedgerSettings();
    bench_support::Resume(state);
    {
      ledger::TGenerateGL gl;
      gl.Open();
    }
    bench_support::Pause(state);
    const double flagged = Count(c, "SELECT COUNT(*) FROM INVOICE WHERE TRIGGERRUN = 'T'");
    const double rows = Count(c, "SELECT COUNT(*) FROM LEDGERTRANS");
    // Per invoice: four sale and four tax rows, and the cost rows of the two stock lines.
    if (flagged != kInvoices || rows != (withTrigger ? 10.0 * kInvoices : 0))
      state.SkipWithError("the invoices were not flagged or did not leave their rows");
    core::TVyxQueryObj::ReleaseAllQueries();
    core::FreeLedgerSettings();
    dbs.reset();
    bench_support::Resume(state);
  }
}

void ReleaseInvoices(benchmark::State& state) { Release(state, true); }
void ReleaseWithoutTrigger(benchmark::State& state) { Release(state, false); }

void Insert(benchmark::State& state, bool withTrigger) {
  for (auto _ : state) {
    bench_support::Pause(state);
    auto dbs = Seed();
    db::TDatabase& c = dbs->Company();
    if (!withTrigger) c.ExecuteImmediate("ALTER TRIGGER PAYMENT_LEDGERTRANS INACTIVE");
    db::TQuery insert;
    insert.SetDatabase(&c);
    insert.SQL =
        "INSERT INTO PAYMENT (PAYMENTNO, REFNO, PAYMASTNO, JOBNO, AMOUNT, TAX, NETT, TYPES, BANKCODE, PAYDATE, "
        "PAYREF) VALUES (:PAYMENTNO, :REFNO, :PAYMASTNO, :JOBNO, 77, 7, 70, 'CHQ', 'BANK', CURRENT_DATE, 'R1')";
    insert.Prepare();
    bench_support::Resume(state);
    c.StartTransaction();
    for (int i = 0; i < kPayments; ++i) {
      const int invoice = i % kInvoices;
      insert.ParamByName("PAYMENTNO").Value = 1000000.0 + i;
      insert.ParamByName("REFNO").Value = invoice + 1.0;
      insert.ParamByName("PAYMASTNO").Value = invoice + 1.0;
      insert.ParamByName("JOBNO").Value = "SO" + std::to_string(invoice) + "-1";
      insert.ExecSQL();
    }
    c.Commit();
    bench_support::Pause(state);
    if (Count(c, "SELECT COUNT(*) FROM LEDGERTRANS") != (withTrigger ? 2.0 * kPayments : 0))
      state.SkipWithError("the payments did not leave their rows");
    insert.Close();
    dbs.reset();
    bench_support::Resume(state);
  }
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(kPayments) * state.iterations(), benchmark::Counter::kIsRate);
}

void InsertPayments(benchmark::State& state) { Insert(state, true); }
void InsertWithoutTrigger(benchmark::State& state) { Insert(state, false); }

BRUL_BENCHMARK(ReleaseWithoutTrigger)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BRUL_BENCHMARK(ReleaseInvoices)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BRUL_BENCHMARK(InsertWithoutTrigger)->Unit(benchmark::kMillisecond)->Iterations(1);
BRUL_BENCHMARK(InsertPayments)->Unit(benchmark::kMillisecond)->Iterations(1);

BRUL_BENCH_AT_END([] {
  const double raw = bench_support::Rate("InsertWithoutTrigger/iterations:1", "rows/s");
  const double layer = bench_support::Rate("InsertPayments/iterations:1", "rows/s");
  if (raw > 0 && layer > 0)
    std::printf("payments: %.0f rows/s without the ledger trigger, %.0f rows/s with it: %.2f times (goal 1.5)\n",
                raw, layer, raw / layer);
});

}  // namespace ledger_documents_bench
