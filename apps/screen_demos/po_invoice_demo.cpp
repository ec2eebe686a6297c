// brul_po_invoice_demo OUTPUT.png
// The PO Invoices screen on a fresh copy of the template databases, as Qt shows it: a new invoice of a supplier
// with two of its three received lines matched and the typed amounts equal to the matched ones. Runs under any
// Qt platform (xvfb-run, offscreen).
#include <cstdio>
#include <string>

#include "apps/screen_demos/demo_databases.h"
#include "areas/purchasing/invoices/po_invoice_screen.h"
#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "platform/base/datetime.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

int main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  int status = 1;
  {
    testing_support::TempDatabases databases;
    try {
      demos::ConnectDemoDatabases(databases).GetDBRegID();
      core::SetCurrentUserNameSource([] { return std::string("ANN"); });
      db::TDatabase& company = databases.Company();
      const base::TDateTime today = base::Date();
      company.Execute("INSERT INTO CURCODES (CURCODE, DESCRIPT, DEFAULTCUR, CURCODES_ACTIVE) VALUES ('USD', "
                      "'Dollar', 'Y', 'T')");
      company.Execute("INSERT INTO CURTABLE (UID, CURCODE, CURRATE, FROMDATE) VALUES (1, 'USD', 1, ?)", {today - 400});
      company.Execute("INSERT INTO GLPERIODS (PERIODID, PERIODNO, PERIODYEAR, STARTDATE, ENDDATE) VALUES ('209901', "
                      "'01', '2099', ?, ?)",
                      {today - 400, today + 400});
      company.Execute("INSERT INTO FSETUP (FSETUP_ID, FDATE, FORWARD_CUTOFF_DAYS) VALUES (1, ?, 30)", {today - 400});
      company.Execute("UPDATE SYSTEMDEF SET SUPPSTATUS = 'Active'");
      company.Execute("INSERT INTO TAXACT (TAXACTC, CODETAXRATE, NONTAX, TAXSHIP) VALUES ('GST', 10, 'F', 'T')");
      company.Execute("INSERT INTO TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATER, LINORDER) VALUES (1, 'GST', 'STATE', "
                      "10, 1)");
      company.Execute("INSERT INTO SUPPTERMS (DESCRIPT, TERMDAYS, EOM) VALUES ('30 Days', 30, 'T')");
      company.Execute("INSERT INTO SUPPLIER (SUPPNAME, SUPPSTATUS, FCURRENCY, TERMSDESC) VALUES ('Acme Bearings', "
                      "'Active', 'USD', '30 Days')");
      company.Execute("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS) VALUES ('PO1024', 'Acme Bearings', 'Printed')");
      struct Line {
        int key;
        const char* ref;
        const char* text;
        double qty, received, price;
      } lines[] = {{1, "BRG-6204", "Ball bearing 6204 2RS", 100, 60, 3.85},
                   {2, "BRG-6305", "Ball bearing 6305 ZZ", 40, 40, 6.10},
                   {3, "SEAL-40", "Shaft seal 40 mm", 200, 50, 0.95}};
      for (const Line& l : lines) {
        company.Execute("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, SUPPPARTNO, DESCRIPT, QTY, QTYR, "
                        "PRICE, SUPPUM, MULTIPLIER, EXRATE, TAXACTC, CLOSED) VALUES (?, 'PO1024', ?, 'Other', ?, ?, ?, "
                        "?, ?, ?, 'EA', 1, 1, 'GST', 'F')",
                        {l.key, l.key * 10, std::string(l.ref), std::string(l.ref), std::string(l.text), l.qty,
                         l.received, l.price});
        company.Execute("INSERT INTO PORECS (UNIQU_, UNIQFORREC, PONUM, PRICE, QTYR) VALUES (?, ?, 'PO1024', ?, ?)",
                        {l.key, l.key, l.price, l.received});
      }
      purchasing::TfrmPOINV::ShowPOInvoices();
      auto* form = coreui::TVyxForm::FindInstance<purchasing::TfrmPOINV>();
      form->SetBounds(40, 40, 1100, 560);
      form->btnAdd->Click();
      form->edtSupplier->UserSelectText("Acme Bearings");
      form->SetInvoiceNo("INV-88120");
      form->MatchLine(0, true);
      form->MatchLine(1, true);
      form->edtFCNETT->SetText("475.00");
      form->edtFCTAX->SetText("47.50");
      form->edtFCSHIP->SetText("0.00");
      form->Paint();
      qtui::TQtApplication::Flush();
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
      form->Free();
      ui::Application().ProcessMessages();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    demos::ReleaseDemoDatabases();
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}
