// brul_so_bookings_demo OUTPUT.png
// The Sales Order Bookings criteria screen over a few orders of a fresh company (OUTPUT.png), and the
// bookings summary grid it opens with its footer sums (OUTPUT-grid.png). Runs under any Qt platform
// (xvfb-run, offscreen).
#include <QTimer>

#include "apps/screen_demos/screen_demo.h"
#include "areas/analysis/sales/so_open_bookings_dv.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "core/ui/dataviews/dv_criteria.h"

namespace so_bookings_demo {

// Takes two pictures in one run: the criteria screen, which goes back to screen_demo::Run, and the
// grid that it opens. The builder fixes today's date, seeds customers, orders and their lines, and
// shows the screen. It then arms a timer and clicks View; the timer's callback finds the grid,
// saves it under a name derived from the output argument and closes it.
int Main(int argc, char** argv) {
  const std::string output = argc > 1 ? argv[1] : "";
  return screen_demo::Run(argc, argv, [&output](db::TDatabase& company) -> ui::TForm* {
    using base::Variant;
    // The orders below are dated 12 June 2026, so pinning today to 30 June keeps them in the
    // current month whenever the demo runs.
    coreui::SetDVTodayForTesting([] { return base::EncodeDate(2026, 6, 30); });
    company.Execute("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) VALUES ('SO', 'Sales order', 'Sales Orders')");
    company.Execute("INSERT INTO JOBTYPE (JOBTYPE, DESCRIPT, CLASSGROUP) VALUES ('WEB', 'Web order', 'Sales Orders')");
    for (const char* c : {"Acme Marine", "Harbour Supplies", "Nordic Boats"})
      company.Execute("INSERT INTO CUST (CUSTNAME, TRADINGNAME, TYPES) VALUES (?, ?, 'Dealer')",
                      {Variant(c), Variant(std::string(c) + " Ltd")});
    // Number, customer, status and job type; the insert below binds them in a different order.
    const char* orders[][4] = {{"SO1001", "Acme Marine", "ORDERED", "SO"},
                               {"SO1002", "Harbour Supplies", "INVOICED", "SO"},
                               {"SO1003", "Nordic Boats", "FINISHED", "WEB"},
                               {"SO1004", "Acme Marine", "CLOSED", "SO"}};
    int line = 0;
    for (const auto& o : orders) {
      company.Execute("INSERT INTO JOBS (JOBNO, JOBNAME, JOBTYPE, JOBSTATS, SCUSTNAME, CUSTNAME, NEEDDATE, "
                      "JOBS_SALES_ORDER_DATE, CRETDATE) VALUES (?, ?, ?, ?, ?, ?, TIMESTAMP '2026-07-10', "
                      "TIMESTAMP '2026-06-12', TIMESTAMP '2026-06-12')",
                      {Variant(o[0]), Variant(std::string("Order ") + o[0]), Variant(o[3]), Variant(o[2]),
                       Variant(o[1]), Variant(o[1])});
      for (int n = 1; n <= 3; ++n) {
        ++line;
        company.Execute("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, REFID, DESCRIPT, QTY, ACTQTY, "
                        "UNITPRCE, EXTPRICE, TAX, EXTCOST) VALUES (?, ?, ?, 'Freeform', ?, 'Line', ?, 0, 25, ?, ?, ?)",
                        {Variant(line), Variant(o[0]), Variant(n), Variant("PART-" + std::to_string(n)),
                         Variant(line), Variant(line * 25.0), Variant(line * 2.5), Variant(line * 15.0)});
      }
    }
    auto* screen = coreui::TVyxForm::CreateSingleInstance<analysis::TfrmSalesOrderBookingsDataView>();
    screen->SetBounds(20, 20, 940, 640);
    screen->Show();
    qtui::TQtApplication::Flush();
    // out.png gives out-grid.png; a name without a dot is kept whole, as rfind then returns npos.
    const std::string gridPng = output.substr(0, output.rfind('.')) + "-grid.png";
    // Armed before the click on View, so it can still run if that click blocks in an event loop
    // until the grid is closed. The file name is copied because the callback may run after this
    // function has returned.
    QTimer::singleShot(500, [gridPng] {
      auto* grid = coreui::TVyxForm::FindInstance<coreui::TfrmDataViewGridScreen>();
      if (!grid) return;
      grid->SetWindowState(ui::TWindowState::wsNormal);
      grid->SetBounds(20, 20, 1180, 360);
      qtui::TQtApplication::Flush();
      qtui::GrabFormsToPng(qtui::TQtApplication::Instance()->Renderer(), {grid}, gridPng);
      grid->btnClose->UserClick();
    });
    screen->Buttons.btnView->UserClick();
    screen->SetActiveControl(nullptr);
    return screen;
  });
}

BRUL_SCREEN_DEMO(brul_so_bookings_demo, Main);

}  // namespace so_bookings_demo
