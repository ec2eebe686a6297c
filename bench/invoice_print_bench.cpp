// Printing a sales invoice of 500 lines to a PDF file through the invoice layout (pipelines opened, lines read,
// pages made and written; goal 1 s).

#include <cstdlib>
#include <filesystem>
#include <string>

#include "areas/receivables/invoice_print.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "core/data/ledger/ledger_settings.h"
#include "core/data/modules/data_spc.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/ui/model/application.h"

namespace invoice_print_bench {

// Times the whole path from a stored invoice to a finished PDF. The environment is seeded once
// with a single invoice, and each pass then builds a new print form, opens the invoice and its
// lines, points the layout at a file and prints. Opening must come before printing, since the
// layout is fed by what the form has opened.
const int kLines = bench_support::Scaled(500);

struct Env : bench_support::TCompanyEnv {
  // The base class gets the line seed, so it is handled before the body below adds the header
  // rows. Quantities cycle from 1 to 9 and the extended price follows them: K = 10 gives quantity
  // 2 and 5.00.
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN WHILE (K < " + std::to_string(kLines) +
                    ") DO BEGIN INSERT INTO INVDETL (ITEMHUNO, JOBNO, SERNO, INVDETLNO, SORTNO, REFID, DESCRIPT, "
                    "QTY, UNIT, UNITPRCE, EXTPRICE, FXUNITPRCE, FXEXTPRICE, TAX, FXTAX) VALUES (:K + 1, 'SO1', 1, "
                    ":K + 1, :K, 'ITEM' || :K, 'Line description of item ' || :K, MOD(:K, 9) + 1, 'EA', 2.5, "
                    "(MOD(:K, 9) + 1) * 2.5, 2.5, (MOD(:K, 9) + 1) * 2.5, 0.25, 0.25); K = K + 1; END END") {
    for (const char* sql : {
             "INSERT INTO CURCODES (CURCODE, DEFAULTCUR) VALUES ('USD', 'Y')",
             "INSERT INTO CUST (CUSTNAME) VALUES ('Acme')",
             "INSERT INTO JOBS (JOBNO, CUSTNAME, JOBSTATS) VALUES ('SO1', 'Acme', 'OPEN')",
             "INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, STATUS, AMOUNT, TAX, NETT, FXAMOUNT, "
             "FXTAX, FXNETT, INVDATE) VALUES (1, 'SO1', 1, '', 'INV1', 'Acme', 'Printed', 7000, 125, 6875, 7000, 125, "
             "6875, CURRENT_DATE)",
         })
      dbs.Company().ExecuteImmediate(sql);
  }
  // Being a member, this is constructed after the base class with its databases and destroyed
  // before them.
  core::TDataSpc spc;
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_PrintInvoicePdf(benchmark::State& state) {
  Environment();
  // The process number in the name keeps two runs at the same time from writing to one file.
  const std::string file =
      (std::filesystem::temp_directory_path() / ("brul-invoice-" + std::to_string(getpid()) + ".pdf")).string();
  for (auto _ : state) {
    receivables::TfrmInvoicePrint form;
    if (!form.OpenInvoice("SO1", "INV1")) state.SkipWithError("no invoice");
    form.OpenLines();
    rpt::TppReport& report = form.Layout();
    // Device, dialog and file name have to be set before Print, which would otherwise not know to
    // write this file unattended.
    report.DeviceType = "PDFFile";
    report.ShowPrintDialog = false;
    report.SetTextFileName(file);
    report.Print();
  }
  // The size is that of the last pass's file, so it is read before the removal below; setting
  // BRUL_KEEP_PDF leaves the file for inspection.
  state.counters["PDF bytes"] = static_cast<double>(std::filesystem::file_size(file));
  if (std::getenv("BRUL_KEEP_PDF") == nullptr) std::filesystem::remove(file);
}
BRUL_BENCHMARK(BM_PrintInvoicePdf)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace invoice_print_bench
