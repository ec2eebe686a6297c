// The account reconciliation's cash book over 20,000 open rows of one bank account (8,000 customer payments of as
// many invoices,
// 6,000 supplier payments, 4,000 register rows, 2,000 customer deposits), loaded as it opens: the statement read,
// the memory table built from the sources and sorted, the matched totals read (goal under 2 s); and every line's
// marks written back.

#include <string>

#include "areas/ledger/banking/reconcile.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "core/data/sql/sql_utils.h"
#include "platform/ui/model/application.h"

namespace reconcile_bench {

struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv(
            "EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
            "WHILE (K < 8000) DO BEGIN INSERT INTO INVOICE (REFNO, JOBNO, CUSTNAME) VALUES (:K + 1, 'J' || :K, "
            "'Acme'); INSERT INTO PAYMENT (PAYMENTNO, REFNO, BANKCODE, AMOUNT, TYPES, PGROUP, "
            "PAYDATE, PAYREF) VALUES (:K + 1, :K + 1, 'BANK', MOD(:K, 97) + 1, 'Check', :K + 1, CURRENT_DATE - MOD(:K, "
            "60), 'R' || :K); K = K + 1; END K = 0; "
            "WHILE (K < 6000) DO BEGIN INSERT INTO EXPENSEPAID (EXPENSENO, BANKCODE, TOTAL, PDDATE, PAID, EGROUP, "
            "CHECKNO, PAYTYPE, SUPPLIER) VALUES (:K + 1, 'BANK', MOD(:K, 53) + 1, CURRENT_DATE - MOD(:K, 60), 'T', "
            ":K + 1, IIF(MOD(:K, 2) = 0, 'C' || :K, NULL), 'Check', 'Parts Co'); K = K + 1; END K = 0; "
            "WHILE (K < 4000) DO BEGIN INSERT INTO BANKTRANSFER (UNIID, BANKCODE, AMOUNT, ISDEPOSIT, TRANSDATE, "
            "TYPES, TRANSREF) VALUES (:K + 1, 'BANK', MOD(:K, 31) + 1, IIF(MOD(:K, 2) = 0, 'T', 'F'), CURRENT_DATE - "
            "MOD(:K, 60), 'Transfer', 'T' || :K); K = K + 1; END K = 0; "
            "WHILE (K < 2000) DO BEGIN INSERT INTO CUSTDEPOSIT (UNIID, BANKCODE, DEPOSITAMOUNT, DEPOSITDATE, "
            "DEPOSITREF, CUSTNAME) VALUES (:K + 1, 'BANK', MOD(:K, 41) + 1, CURRENT_DATE - MOD(:K, 60), 'D' || :K, "
            "'Acme'); K = K + 1; END END") {
    dbs.Company().ExecuteImmediate(
        "INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, BACC_RECONCILE) VALUES ('BANK', 'Bank', 'B', 'T')");
  }
  core::TDataSpc spc;
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_LoadCashBook(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<ledger::TfrmBusCash>(&ui::Application());
  form->Prepare("BANK", "Bank", "NEW", 0);
  int rows = 0;
  for (auto _ : state) {
    form->LoadReconciliation();
    rows = form->dxMemData.RecordCount();
  }
  if (rows != 20000) state.SkipWithError("the cash book does not hold every open row");
  state.counters["lines"] = rows;
  form->Free();
}
BRUL_BENCHMARK(BM_LoadCashBook)->Unit(benchmark::kMillisecond)->Iterations(3);

// Every line's marks written back to its source in one transaction, as Save & Close, Update and the journal buttons
// do first.
void BM_SaveMatchMarks(benchmark::State& state) {
  Environment();
  auto* form = ui::Create<ledger::TfrmBusCash>(&ui::Application());
  form->Prepare("BANK", "Bank", "NEW", 0);
  form->LoadReconciliation();
  form->btnMatchAllClick();
  for (auto _ : state) {
    core::BeginQueryTransaction();
    form->SaveMatchMarks();
    core::CommitQueryTransaction();
  }
  state.counters["lines/s"] = benchmark::Counter(20000.0 * static_cast<double>(state.iterations()),
                                                 benchmark::Counter::kIsRate);
  form->Free();
}
BRUL_BENCHMARK(BM_SaveMatchMarks)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace reconcile_bench
