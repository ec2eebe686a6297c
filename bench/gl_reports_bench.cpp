// The GL reports over 1,000,000 GLFILE rows of 2,000 accounts in two fiscal years of twelve periods: the summary
// trial balance of a range of periods (goal under 5 s), and a four-column spreadsheet (two actual columns,
// a budget column and a formula over them) of every account (goal under 5 s).

#include <string>

#include "areas/ledger/reports/gl_analysis.h"
#include "areas/ledger/reports/gl_rpt_trial.h"
#include "bench/bench_main.h"
#include "core/data/modules/data_spc.h"
#include "platform/base/datetime.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

namespace gl_reports_bench {

// Seeds one ledger and runs two reports over it, each calling the report code directly and filling
// an in-memory table. The company is built once, on the first call of Environment, and the reports
// share it. Each benchmark ends by checking for 2,000 result rows, one for each seeded account, so
// a report that drops accounts shows up as an error and not as a good time.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    db::TDatabase& c = dbs.Company();
    // Periods end a day before the next month starts, so 202402 ends on 2024-02-29. Ledger row K =
    // 2003 is a credit on account 00003 dated 2024-06-27; the 730 dates run to 2024-12-30, so each
    // falls in a seeded period. Since 2000 is even, even accounts get debits only and odd ones
    // credits only. Both accounts set in GLSETUP, 00002 and 00008, are of type Equity. The fourth
    // column's formula refers to the other three by their column names.
    c.ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE K INTEGER = 0; DECLARE Y INTEGER; DECLARE M INTEGER; BEGIN "
        "Y = 2023; WHILE (Y <= 2024) DO BEGIN M = 1; WHILE (M <= 12) DO BEGIN INSERT INTO GLPERIODS (PERIODID, "
        "PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) VALUES (:Y || LPAD(:M, 2, '0'), LPAD(:M, 2, '0'), :Y, "
        "CAST(:Y || '-' || :M || '-01' AS DATE), DATEADD(-1 DAY TO DATEADD(1 MONTH TO CAST(:Y || '-' || :M || '-01' AS "
        "DATE)))); M = M + 1; END Y = Y + 1; END "
        "WHILE (K < 2000) DO BEGIN INSERT INTO GLSTRUCTURE (UNIQUENO, FULL_ACCOUNT, DESCRIPTION, ACCT_TYPE) VALUES (:K "
        "+ 1, LPAD(:K, 5, '0'), 'Account ' || :K, DECODE(MOD(:K, 6), 0, 'Assets', 1, 'Liabilities', 2, 'Equity', 3, "
        "'Income', 4, 'Cost of Sales', 'Expenses')); "
        "INSERT INTO GLBUDGET (UNIQID, ACCTNO, BUDGETNO, BPERIODID, AMOUNT) VALUES (:K + 1, LPAD(:K, 5, '0'), 'Plan', "
        "'202406', 100); K = K + 1; END K = 0; "
        "WHILE (K < " + std::to_string(bench_support::Scaled(1000000)) +
        ") DO BEGIN INSERT INTO GLFILE (UNIQID, ACCOTNO, DEBIT, CREDIT, DATETRANS) VALUES (:K + 1, "
        "LPAD(MOD(:K, 2000), 5, '0'), IIF(MOD(:K, 2) = 0, MOD(:K, 1000) / 7.0, 0), IIF(MOD(:K, 2) = 1, MOD(:K, 1000) "
        "/ 7.0, 0), DATEADD(DAY, MOD(:K, 730), DATE '2023-01-01')); K = K + 1; END "
        "INSERT INTO GLBUDGETNO (BUDGETNO, DESCRIPT) VALUES ('Plan', 'Plan'); "
        "UPDATE GLSETUP SET REACCT = '00002', CEACCT = '00008'; "
        "INSERT INTO GLANALYSIS (ANALYSISID, NONZERO) VALUES ('Bench', 'F'); "
        "INSERT INTO GLANALCOLS (ANALYSISID, UID, ACOLNAME, ACOLTYPE, ACOLYEAR, ACOLPERIOD, ACOLPERIOD2) VALUES "
        "('Bench', 1, 'ThisYear', 'Actual', 'C', '01', 'C'); "
        "INSERT INTO GLANALCOLS (ANALYSISID, UID, ACOLNAME, ACOLTYPE, ACOLYEAR, ACOLPERIOD, ACOLPERIOD2) VALUES "
        "('Bench', 2, 'LastYear', 'Actual', 'P', '01', 'C'); "
        "INSERT INTO GLANALCOLS (ANALYSISID, UID, ACOLNAME, ACOLTYPE, ACOLYEAR, ACOLPERIOD, ACOLPERIOD2) VALUES "
        "('Bench', 3, 'Budget', 'Plan', 'C', 'C', 'C'); "
        "INSERT INTO GLANALCOLS (ANALYSISID, UID, ACOLNAME, ACOLTYPE, ACOLYEAR, ACOLPERIOD, ACOLPERIOD2, ACOLFORMULA) "
        "VALUES ('Bench', 4, 'Change', 'Calculated', 'C', 'C', 'C', 'ThisYear - LastYear + Budget'); "
        "END");
    // Firebird does not refresh an index's stored selectivity as rows are inserted. Recomputing it
    // after the bulk load lets the optimizer choose plans by the real data.
    c.ExecuteImmediate("SET STATISTICS INDEX IX_GLFILE_DATETRANS");
    c.ExecuteImmediate("SET STATISTICS INDEX IX_GLFILE_ACCOTNO");
  }
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_TrialBalance(benchmark::State& state) {
  Environment();
  // One table serves all three passes, so the check below also requires that each pass replaces
  // the rows of the last: adding them up would give 6,000.
  db::TMemData rows("memTBSummary");
  for (auto _ : state)
    ledger::FillTrialBalance(rows, base::EncodeDate(2024, 3, 1), base::EncodeDate(2024, 6, 30),
                             base::EncodeDate(2024, 1, 1), "00002", true);
  // The account count is fixed at 2,000 and does not follow the scaling of the ledger rows.
  if (rows.RecordCount() != 2000) state.SkipWithError("the trial balance does not hold every account");
}
BRUL_BENCHMARK(BM_TrialBalance)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_Spreadsheet(benchmark::State& state) {
  Environment();
  // Declared ahead of the form so that it outlives it, since locals are destroyed in reverse
  // order.
  core::TDataSpc spc;
  ui::TOwned<ledger::TfrmGLAnalysis> form(ui::Create<ledger::TfrmGLAnalysis>(nullptr));
  // The analysis is selected and the current period entered before Generate runs. 202406 is also
  // the one period for which the seed holds budget amounts, 100 for each account, so the budget
  // column has figures to read.
  form->tblAnalysis.Locate("ANALYSISID", std::string("Bench"));
  form->cbxCurrent->SetText("202406");
  for (auto _ : state) form->Generate();
  if (form->memResults.RecordCount() != 2000) state.SkipWithError("the spreadsheet does not hold every account");
}
BRUL_BENCHMARK(BM_Spreadsheet)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace gl_reports_bench
