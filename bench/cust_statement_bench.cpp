// Customer statements for 2,000 customers with 50,000 open invoices (a fifth of them part paid) printed to a PDF
// file through the statement screen: the candidates, the statement procedure, deposits and customer details read,
// two passes of the layout, the file written and the marking after it (goal 30 s).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "areas/receivables/cust_statement.h"
#include "bench/answer_yes.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "core/data/modules/data_spc.h"
#include "core/ui/reports/report_routines.h"
#include "platform/report/report.h"
#include "platform/ui/model/application.h"

namespace cust_statement_bench {

const int kCustomers = bench_support::Scaled(2000), kInvoices = bench_support::Scaled(50000);

struct Env : bench_support::TCompanyEnv {
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kCustomers) +
                    ") DO BEGIN INSERT INTO CUST (CUSTNAME, RSTATE, TRADINGNAME, CUSTADD1, CUSTADD2) VALUES ('C' || "
                    "LPAD(:K, 5, '0'), 'T', 'Customer ' || :K, :K || ' Main Street', 'Springfield'); K = K + 1; END "
                    "K = 0; WHILE (K < " +
                    std::to_string(kInvoices) +
                    ") DO BEGIN INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, "
                    "INVDATE, DUEDATE, CUSTSTAMT) VALUES (:K + 1, 'J' || :K, 1, '', 'INV' || :K, 'C' || LPAD(MOD(:K, " +
                    std::to_string(kCustomers) +
                    "), 5, '0'), 'Printed', 100 + MOD(:K, 400), CURRENT_DATE - MOD(:K, 150), CURRENT_DATE - MOD(:K, "
                    "150) + 30, 'Yes'); IF (MOD(:K, 5) = 0) THEN INSERT INTO PAYMENT (PAYMENTNO, REFNO, AMOUNT, "
                    "TYPES, PAYDATE) VALUES (:K + 1, :K + 1, 40, 'CHQ', CURRENT_DATE - 1); K = K + 1; END END") {}
  core::TDataSpc spc;
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_PrintStatementsPdf(benchmark::State& state) {
  Environment();
  bench_support::TAnswerYes answers;  // the fully-paid invoices are marked too, as a user answering Yes has it
  ui::IDialogs* previous = ui::InstallDialogs(&answers);
  const std::string file =
      (std::filesystem::temp_directory_path() / ("brul-statements-" + std::to_string(getpid()) + ".pdf")).string();
  coreui::ReportPrintSettings() = {};
  int pages = 0;
  for (auto _ : state) {
    receivables::ShowCustStatement(false);
    auto* form = coreui::TVyxForm::FindInstance<receivables::TfrmCustStNew>();
    form->OnPrinting = [&](rpt::TppReport& report) {
      report.DeviceType = "PDFFile";
      report.ShowPrintDialog = false;
      report.SetTextFileName(file);
    };
    form->btnOKClick();
    pages = form->ppCustStatement.PageCount();
    form->Free();
  }
  ui::InstallDialogs(previous);
  state.counters["pages"] = pages;
  state.counters["PDF MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
  if (std::getenv("BRUL_KEEP_PDF") == nullptr) std::filesystem::remove(file);
}
BRUL_BENCHMARK(BM_PrintStatementsPdf)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace cust_statement_bench
