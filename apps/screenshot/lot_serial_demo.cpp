/*
 * Seeds two items with stock history by lot and by serial number, then takes two pictures: the
 * criteria screen first, then the data view that its View button opens. The second picture is
 * taken by a timer callback, which must run while the button's click is still in progress, since
 * the status it sets is returned soon after. Any step that fails leaves the result at 1.
 */
#include "apps/screenshot/lot_serial_demo.h"

#include <QTimer>
#include <string>

#include "areas/analysis/operations/inventory_oh_lot_serial_dv.h"
#include "core/ui/dataviews/data_view_grid_screen.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/item_hist_chars.h"

int LotSerialDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output) {
  db::TDatabase& c = databases.Company();
  // The columns have to exist before the history inserts below can name them.
  testing_support::AddItemHistCharColumn(c, "LOTNO", false);
  testing_support::AddItemHistCharColumn(c, "SERIALNO", false);
  for (const char* sql :
       {"insert into ITEMCHAR (CHARNAME, DESCRIPT, SERIALC, STATUS) values ('LOTNO', 'Lot Number', 'F', 'A')",
        "insert into ITEMCHAR (CHARNAME, DESCRIPT, SERIALC, STATUS) values ('SERIALNO', 'Serial Number', 'T', 'A')",
        "insert into ICATEG (CATEGORY, DESCRIPT) values ('RESIN', 'Resins')",
        "insert into ICATEG (CATEGORY, DESCRIPT) values ('PUMPS', 'Pumps')",
        "insert into LOCATIONS (LOCID, DESCRIPT) values ('MAIN', 'Main store')",
        "insert into LOCATIONS (LOCID, DESCRIPT) values ('YARD', 'Yard')",
        "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, QTYONHAND, UOM, PRICE, "
        "COST, AVGCOST) values ('EPOXY-5L', 'EPOXY-5L', 'Epoxy resin 5 l', 'RESIN', 'P', 'Active', 42, 'EA', 38, 21, "
        "20.5)",
        "insert into ITEM (ITEMCODE, ITEMCODE_UPPER, DESCRIPT, CATEGORY, MORP, ITEMSTATUS, QTYONHAND, UOM, PRICE, "
        "COST, AVGCOST) values ('PUMP-200', 'PUMP-200', 'Bilge pump 200 l/min', 'PUMPS', 'M', 'Active', 3, 'EA', 410, "
        "250, 248)",
        "insert into ITEMUDF (ITEMCODE, UDFNAME) values ('EPOXY-5L', 'LOTNO')",
        "insert into ITEMUDF (ITEMCODE, UDFNAME) values ('PUMP-200', 'SERIALNO')"})
    c.Execute(sql);
  int no = 0;
  // A column name cannot be a bound parameter, so it is joined into the SQL text, while the values
  // are bound. The captured counter gives each row its own ITEMHUNO, from 1 to 6.
  const auto hist = [&](const char* item, const char* loc, double qty, const char* column, const char* value) {
    c.Execute(std::string("insert into ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, DAT_, QTY, COST, ") + column +
                  ") values (?, ?, ?, 'POREC', current_timestamp, ?, 1, ?)",
              {base::Variant(++no), base::Variant(item), base::Variant(loc), base::Variant(qty), base::Variant(value)});
  };
  // The quantities add up to each item's QTYONHAND: 20 + 12 + 10 = 42 for the resin and 1 + 1 + 1
  // = 3 for the pump. Lot L2026-131 lies in both locations.
  hist("EPOXY-5L", "MAIN", 20, "LOTNO", "L2026-118");
  hist("EPOXY-5L", "MAIN", 12, "LOTNO", "L2026-131");
  hist("EPOXY-5L", "YARD", 10, "LOTNO", "L2026-131");
  hist("PUMP-200", "MAIN", 1, "SERIALNO", "SN-000417");
  hist("PUMP-200", "MAIN", 1, "SERIALNO", "SN-000418");
  hist("PUMP-200", "YARD", 1, "SERIALNO", "SN-000420");

  auto* screen = coreui::TVyxForm::CreateSingleInstance<analysis::TfrmInventoryOHLotSerialDV>();
  screen->SetBounds(20, 20, 860, 580);
  screen->Loc.rbSome->SetChecked(true);
  screen->Loc.chkList->SetChecked(0, true);
  screen->Loc.chkList->SetChecked(1, true);
  screen->Show();
  qtui::TQtApplication::Flush();
  // The criteria screen alone beside the output, then the grid it opens.
  const std::string criteriaPng = output.substr(0, output.rfind('.')) + "-criteria.png";
  // For out.png the name is out-criteria.png; a path without a dot gets the suffix after its whole
  // text.
  if (!qtui::GrabFormsToPng(app.Renderer(), {screen}, criteriaPng)) return 1;
  int status = 1;
  // Set before the click because code after it would come too late to find the grid open. The
  // callback writes to locals by reference, so it relies on this function not having returned yet.
  // If no grid is found, status stays 1.
  QTimer::singleShot(500, [&app, &status, &output, screen] {
    auto* grid = coreui::TVyxForm::FindInstance<coreui::TfrmDataViewGridScreen>();
    if (!grid) return;
    grid->SetWindowState(ui::TWindowState::wsNormal);
    grid->SetBounds(20, 20, 1180, 330);
    qtui::TQtApplication::Flush();
    status = qtui::GrabFormsToPng(app.Renderer(), {grid}, output) ? 0 : 1;
    // Closes the grid so that the click that opened it can finish.
    grid->btnClose->UserClick();
  });
  screen->Buttons.btnView->UserClick();
  screen->Close();
  screen->Release();
  ui::Application().ProcessMessages();
  return status;
}
