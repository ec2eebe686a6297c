// brul_check_print_demo OUTPUT.png
// A printed check in the print preview, on a fresh copy of the template databases: a supplier paid for four
// invoices from the operating account, on the three-part layout the program ships (stub, check, stub), with the
// amount in words. Runs under any Qt platform (xvfb-run, offscreen).
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/screen_demos/preview_shot.h"
#include "apps/screen_demos/screen_demo.h"
#include "areas/purchasing/payables/check_report.h"
#include "areas/purchasing/payables/cheque_run2.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/reports/report_routines.h"
#include "platform/base/datetime.h"
#include "platform/qt/report/report_preview.h"

namespace check_print_demo {

// Prepares a check layout, a supplier, a bank account and four selected invoices, then prints the
// check to the preview and saves that as the picture. The form finds its data by matching values,
// so user, bank code, method and session must agree between the inserted rows and the run. The
// inner block ends the databases' life before the temporary folder is removed. It returns 2 for a
// missing output name and 1 when no picture was saved.
int Main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  const std::string folder = testing_support::MakeTempFolder("brul-check-demo");
  // Set before the layout is saved, so that the Reports folder made below lies beside the
  // program's supposed path.
  ui::Application().SetExeName(folder + "/brulmain");
  bool saved = false;
  {
    testing_support::TempDatabases databases;
    db::TDatabase& company = databases.Company();
    // The same name stands in USERNAME of the payment rows below.
    shell::TLoginUtils::SetCurrentUserName("ANN");
    std::filesystem::create_directories(folder + "/Reports");
    {
      rpt::TppReport layout;
      purchasing::BuildCheckLayout(layout, "ch-Stub-Check-Stub");
      // The file name without its extension is what the bank account holds in CHEQUERTM.
      layout.SaveToFile(folder + "/Reports/ch-Stub-Check-Stub.rtm");
    }
    company.Execute("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME, SUPPADD1, SUPPADD2, SUPPADD3, SUPPSTATUS) VALUES "
                    "('Acme Bearings', 'Acme Bearings Pty Ltd', '14 Industrial Way', 'Northfield', 'QLD 4051', "
                    "'Active')");
    company.Execute("INSERT INTO BANKACCS (BANKCODE, DESCRIPT, BACC_ACCTTYPE, CHEQUENO, LINESOFPAPER, CHEQUERTM, "
                    "CURRENCY_WORD, BACC_CURSYMBOL) VALUES ('OPERATING', 'Operating', 'B', 1041, 9, "
                    "'ch-Stub-Check-Stub', 'Dollars', '$')");
    const base::TDateTime today = base::Date();
    struct Invoice {
      const char* number;
      int age;
      double total, disc;
    } invoices[] = {{"INV-88120", 40, 522.50, 0}, {"INV-88177", 32, 1000.00, 20.00}, {"INV-88203", 21, 310.25, 0},
                    {"INV-88241", 9, 1245.60, 24.91}};
    int no = 1;
    for (const Invoice& i : invoices) {
      // REMAINAMT and SELECTAMT take the full amount, NETT and TOTAL the amount less discount.
      // INV-88177 gives 1000.00 - 20.00 = 980.00, and the four invoices together make a check of
      // 3033.44. Each falls due 30 days after its order date, so the first, 40 days old, is 10
      // days overdue.
      company.Execute(
          "INSERT INTO EXPENSEPAID_TEMP (EXPENSENO, EXPENSEHEADNO, USERNAME, SESSIONID, ORDDATE, DUEDATE, PDDATE, "
          "SUPPLIER, SINVOICENO, BANKCODE, PAYTYPE, PAYREF, REMAINAMT, SELECTAMT, PDISCOUNT, NETT, TAX, TOTAL, "
          "EXPT_PAY_METHOD) VALUES (?, ?, 'ANN', 1, ?, ?, ?, 'Acme Bearings', ?, 'OPERATING', 'CHEQUE', ?, ?, ?, ?, "
          "?, 0, ?, 'PRINT')",
          {no + 100, no, today - i.age, today - i.age + 30, today, std::string(i.number),
           "Order " + std::to_string(4400 + no), i.total, i.total, i.disc, i.total - i.disc, i.total - i.disc});
      ++no;
    }
    // Installed before anything is printed, since the picture is taken from the Qt preview.
    qtui::InstallReportDevices();
    auto* form = coreui::TVyxForm::CreateSingleInstance<purchasing::TfrmChequeRun2>();
    purchasing::TCheckRunValues run;
    run.BankCode = "OPERATING";
    run.Method = "PRINT";
    run.SessionNo = 1;
    run.PayDate = today;
    // Equals the CHEQUENO stored for the bank account above.
    run.FirstCheckNo = 1041;
    form->Setup(run);
    form->ckPrintPreview->SetChecked(true);
    // "Print Preview" shows the print dialog first (accepted here), then the preview, which is saved.
    saved = screen_demo::SavePreviewWhilePrinting(
        [&] {
          // The work rows are chosen first, because PrintCheck takes no argument that says whom to
          // pay.
          form->Print.PointAtWorkRows("Acme Bearings", 1);
          form->PrintCheck();
        },
        output, 1000, 1100);
    form->Release();
    // Lets a release that waits in the message queue take place while the database still exists;
    // the shared queries are then let go for the same reason.
    ui::Application().ProcessMessages();
    core::TVyxQueryObj::ReleaseAllQueries();
  }
  ui::Application().SetExeName("");
  std::filesystem::remove_all(folder);
  if (saved) std::printf("%s\n", output.c_str());
  return saved ? 0 : 1;
}

BRUL_SCREEN_DEMO(brul_check_print_demo, Main);

}  // namespace check_print_demo
