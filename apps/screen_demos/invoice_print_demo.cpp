// brul_invoice_print_demo OUTPUT.png
// A sales invoice reprinted from the customer history, in the print preview of the program's own layout, on a
// fresh copy of the template databases: identified by its invoice number, sold to another customer than it is
// billed to, half of the job charged, a deposit taken off and notes on the first page. Runs under any Qt
// platform (xvfb-run, offscreen).
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/screen_demos/preview_shot.h"
#include "apps/screen_demos/screen_demo.h"
#include "areas/receivables/invoice_print.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/reports/report_routines.h"
#include "platform/qt/report/report_preview.h"

namespace invoice_print_demo {

// Builds one invoice with four lines in temporary databases, then reprints it with the preview
// turned on and saves a picture of that preview. Setup goes from the outside in: Qt application,
// temporary program folder, databases, report devices. Teardown runs the other way, with queries
// released before the databases close and the folder deleted last. The exit code is 2 for wrong
// usage, 1 if no picture was saved and 0 otherwise.
int Main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  // The program name is pointed into this fresh folder, so paths taken from it do not lead to a
  // real installation.
  const std::string folder = testing_support::MakeTempFolder("brul-invoice-demo");
  ui::Application().SetExeName(folder + "/brulmain");
  bool saved = false;
  {
    testing_support::TempDatabases databases;
    db::TDatabase& company = databases.Company();
    shell::TLoginUtils::SetCurrentUserName("ANN");
    // The invoice amounts are literals that must agree with each other: NETT 1285 plus TAX 128.50
    // gives AMOUNT 1413.50, and less DEPOSITS 400 that leaves NETAMOUNT 1013.50. The FX columns
    // repeat the same figures.
    for (const char* sql : {
             "INSERT INTO CURCODES (CURCODE, CURSYMBOL, DEFAULTCUR, CURCODES_DISPLAY_FMT, CURCODES_DECIMALS) VALUES "
             "('USD', '$', 'Y', 0, 2)",
             "UPDATE SETUP SET INVONAME = 'Tax Invoice', CREDNAME = 'Credit Note', DEFAULTINV = 'T', PRINTZO = 'F', "
             "REMIT = 'F'",
             "INSERT INTO CUST (CUSTNAME, TRADINGNAME) VALUES ('Harbour Marine', 'Harbour Marine Ltd')",
             "INSERT INTO JOBS (JOBNO, JOBNAME, CUSTNAME, SCUSTNAME, SOCONTACT, PONUMBER, JOBSTATS, TERMSDESC) VALUES "
             "('SO1001', 'Conveyor line', 'Harbour Marine', 'Northfield Foods', 'Dana Reid', 'PO-7781', 'INVOICED', "
             "'30 Days')",
             "INSERT INTO INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO, CUSTNAME, CUSTADD1, CUSTADD2, CUSTADD3, STATUS, "
             "AMOUNT, TAX, NETT, FXAMOUNT, FXTAX, FXNETT, PERCENT, LABELDEPOSIT, DEPOSITS, LABELDUE, NETAMOUNT, NOTES, "
             "TERMSDESC, INVDATE) VALUES (1, 'SO1001', 1, '1', 'INV-20417', 'Harbour Marine', '3 Quay Road', "
             "'Port Ellis', 'WA 6160', 'Printed', 1413.50, 128.50, 1285, 1413.50, 128.50, 1285, 50, 'Less Deposit', "
             "400, 'Amount Due', 1013.50, 'First half of the conveyor line; the rest on commissioning.', '30 Days', "
             "current_date)",
         })
      company.Execute(sql);
    struct Line {
      const char* ref;
      const char* descript;
      double qty, price;
    } lines[] = {{"CONV-1M", "Conveyor, 1 m section", 2, 450}, {"ROLLER-50", "Roller, 50 mm", 12, 25},
                 {"BRACKET-S", "Side bracket", 8, 10}, {"INSTALL", "Installation, first stage", 1, 45}};
    int no = 1;
    // The job number, SERNO 1 and SUBNO '1' tie each line to the INVOICE row above. The counter
    // serves as both line keys and as SORTNO, so the array order is the sort order. The extended
    // price is worked out here: 2 conveyor sections at 450 give 900.
    for (const Line& l : lines) {
      company.Execute("INSERT INTO INVDETL (ITEMHUNO, INVDETLNO, JOBNO, SERNO, SUBNO, REFID, DESCRIPT, QTY, UNIT, "
                      "UNITPRCE, EXTPRICE, FXUNITPRCE, FXEXTPRICE, SORTNO) VALUES (?, ?, 'SO1001', 1, '1', ?, ?, ?, "
                      "'Ea', ?, ?, ?, ?, ?)",
                      {no, no, std::string(l.ref), std::string(l.descript), l.qty, l.price, l.qty * l.price, l.price,
                       l.qty * l.price, no});
      ++no;
    }
    qtui::InstallReportDevices();
    // These settings are shared by the whole program, so they are reset to their defaults before
    // the preview is switched on.
    coreui::ReportPrintSettings() = {};
    coreui::ReportPrintSettings().ShowPreview = true;
    // Printing is handed over as a callback because the picture has to be taken while the preview
    // is open.
    saved = screen_demo::SavePreviewWhilePrinting(
        [] {
          // Both the job number and the invoice number must match the seeded INVOICE row, in JOBNO
          // and INVUNINO.
          receivables::TfrmInvoicePrint::PrintInvoice(false, "SO1001", false, false, false, "frmCustHis", "INV-20417",
                                                      false);
        },
        output, 1000, 1100);
    // Messages still waiting are handled while the databases are open, before the queries go.
    ui::Application().ProcessMessages();
    core::TVyxQueryObj::ReleaseAllQueries();
  }
  // Cleared before the folder it points into is removed.
  ui::Application().SetExeName("");
  std::filesystem::remove_all(folder);
  if (saved) std::printf("%s\n", output.c_str());
  return saved ? 0 : 1;
}

BRUL_SCREEN_DEMO(brul_invoice_print_demo, Main);

}  // namespace invoice_print_demo
