// One purchase order of 500 lines printed to a PDF file through its report: the order and its lines read,
// the reference rows built, and every page written.

#include <filesystem>
#include <string>

#include "areas/purchasing/print/po_report.h"
#include "areas/shell/startup/login_utils.h"
#include "bench/bench_main.h"
#include "bench/company_bench_env.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/ui/reports/report_routines.h"
#include "testing/db_fixture.h"

namespace po_print_bench {

// Seeds one order and prints it again and again to the same PDF path, with a new report form each
// time. Building the form, reading the order, printing and destroying the form all fall inside the
// timing. The seeded database and output folder are created once, before the first iteration.
const int kLines = bench_support::Scaled(500);

struct Env : bench_support::TCompanyEnv {
  // The amounts of a line agree with each other: 2 at 1.5 and 24 supplier units at 0.125 both make
  // 3, and the tax of 0.3 is a tenth of that.
  Env()
      : TCompanyEnv("EXECUTE BLOCK AS DECLARE K INTEGER = 0; BEGIN "
                    "INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR) VALUES ('USD', 'Dollar', 'Y'); "
                    "INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TYPES) VALUES ('Acme', 'Active', 'USD', 'General'); "
                    "INSERT INTO PORDER (PONUM, STATUS, SUPPNAME, CURCODE, RAISDATE, REQDATE) "
                    "VALUES ('P1', 'Opened', 'Acme', 'USD', CURRENT_DATE, CURRENT_DATE + 30); "
                    "WHILE (K < " + std::to_string(kLines) + ") DO BEGIN "
                    "INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, SUPPPARTNO, DESCRIPT, QTY, SUPPQTY, UNIT, "
                    "PRICE, FXPRICE, FXEXTPRICE, FXGST, MANUFACTURER) VALUES (:K + 1, 'P1', :K + 1, 'Stock', 'ITEM' || :K, "
                    "'S' || :K, 'Item number ' || :K, 2, 24, 'EA', 1.5, 0.125, 3, 0.3, 'Maker'); K = K + 1; END END"),
        folder(testing_support::MakeTempFolder("brul-po-print")) {
    shell::TLoginUtils::SetCurrentUserName("BENCH");
  }
  std::string folder;
};

Env& Environment() {
  static Env env;
  return env;
}

void BM_PrintPOToPdf(benchmark::State& state) {
  Env& env = Environment();
  const std::string file = env.folder + "/PurchaseP1.PDF";
  int pages = 0;
  for (auto _ : state) {
    purchasing::TfrmPOReport form;
    form.Open("P1");
    // The report is opened and prepared first, then pointed at a file with the print dialog turned
    // off, so that Print runs unattended.
    coreui::PrepareReport(form.ppOrder, "");
    form.ppOrder.DeviceType = "PDFFile";
    form.ppOrder.ShowPrintDialog = false;
    form.ppOrder.SetTextFileName(file);
    form.ppOrder.Print();
    pages = form.ppOrder.LastPageCount();
  }
  state.counters["pages"] = pages;
  // file_size throws if the file does not exist, so this relies on a print having written it. The
  // size is that of the last print.
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(file));
}
BRUL_BENCHMARK(BM_PrintPOToPdf)->Unit(benchmark::kMillisecond);

}  // namespace po_print_bench
