// brul_po_receipts_demo OUTPUT.png [lines]
// The PO receipts screen on a fresh copy of the template databases, as Qt shows it: a stock line received into
// two locations, on the "Receipt Details" page (or, with "lines", the "Receipts" page). Runs under any Qt
// platform (xvfb-run, offscreen).
#include <cstdio>
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/purchasing/po_receipts.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_query_obj.h"
#include "apps/screen_demos/demo_databases.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "testing/db_fixture.h"

namespace po_receipts_demo {

// Seeds a temporary company with one part-received order, then drives the receipts screen through
// the calls a user's typing would lead to and saves its picture. The order must be in the database
// before the screen opens, and the received quantity is posted on the order line before it is
// split over locations in the form's line module. The page is chosen once the data is in place.
// Exit codes are 2 for wrong usage, 1 for a failure and 0 for a saved picture.
int Main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png [lines]\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  const bool linesPage = argc > 2 && std::string(argv[2]) == "lines";
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  // Failure is the starting state: a saved picture alone turns it into 0, and an exception puts it
  // back to 1.
  int status = 1;
  {
    testing_support::TempDatabases databases;
    try {
      demos::ConnectDemoDatabases(databases).GetDBRegID();
      core::SetCurrentUserNameSource([] { return std::string("ANN"); });
      db::TDatabase& company = databases.Company();
      for (const char* loc : {"MAIN", "DOCK"})
        company.Execute("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES (?, ?)",
                        {std::string(loc), std::string(loc) + " store"});
      company.Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, LOCATIONR, LOCATION, AVGCOST) VALUES ('BRG-6204', "
                      "'Ball bearing 6204 2RS', 'EA', 'MAIN', 'MAIN', 3.85)");
      company.Execute("INSERT INTO SUPPLIER (SUPPNAME, TRADINGNAME) VALUES ('Acme Bearings', 'Acme Bearings Ltd')");
      company.Execute("INSERT INTO PORDER (PONUM, SUPPNAME, STATUS, CURCODE) VALUES ('PO1024', 'Acme Bearings', "
                      "'Printed', '')");
      // Of 100 ordered, 20 are already received, so 80 are outstanding and the 50 received below
      // stay within the order.
      company.Execute("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, QTYR, PRICE, UNIT, "
                      "PODETL_DUEDATE) VALUES (1, 'PO1024', 1, 'Stock', 'BRG-6204', 'Ball bearing 6204 2RS', 100, 20, "
                      "3.85, 'EA', '2026/12/18')");
      company.Execute("INSERT INTO PODETL (UNIQU_, PONUM, LINE, TYPES, REFERENCE, DESCRIPT, QTY, PRICE, UNIT) VALUES "
                      "(2, 'PO1024', 2, 'Misc', 'FREIGHT', 'Freight to site', 1, 45, 'EA')");
      purchasing::TFrmPOReceipts::ShowReceipts("PO1024", 0);
      // The form is looked up by its class, as the result of ShowReceipts is not used here.
      auto* form = coreui::TVyxForm::FindInstance<purchasing::TFrmPOReceipts>();
      form->SetBounds(40, 40, 1000, 560);
      form->dxPoDetl.First();
      form->dxPoDetl.Edit();
      form->dxPoDetl.FieldByName("RECEIPT_QTY").SetText("50");
      form->dxPoDetl.Post();
      purchasing::TDmPoDetlTrxn* module = form->GetLineModule();
      // The split adds up to the 50 entered on the order line: 30 stay on the first location line
      // and 20 go to DOCK. Each part is posted before the next step, so that AppendLine does not
      // start with an edit still open.
      module->SetLineQty(30);
      module->PostPendingEdit();
      module->AppendLine();
      module->SetLineLocation("DOCK");
      module->SetLineQty(20);
      module->PostPendingEdit();
      form->dxEditDocRef->SetText("PACKSLIP 7731");
      form->ActionList1Update();
      form->Paint();
      form->PageControl1->UserSelectPage(linesPage ? form->tbsReceipts : form->tbsRecDetails);
      qtui::TQtApplication::Flush();
      status = qtui::GrabFormsToPng(app.Renderer(), {form}, output) ? 0 : 1;
      form->Free();
      ui::Application().ProcessMessages();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      status = 1;
    }
    // Placed after the catch so that it also runs when a step failed, and inside the block so that
    // it runs before the temporary databases are destroyed.
    demos::ReleaseDemoDatabases();
  }
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}

BRUL_SCREEN_DEMO(brul_po_receipts_demo, Main);

}  // namespace po_receipts_demo
