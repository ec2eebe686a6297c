/*
 * Seeds a quote with its customer, currency, company details and four lines, connects a data
 * module to the same database, and prints the quote sheet to the preview. The preview runs as a
 * modal window, so the picture is taken from two nested timers started before printing: the first
 * finds and sizes the window, the second grabs and dismisses it. Dismissing it lets the print call
 * return, and the saved flag then decides the result.
 */
#include "apps/screenshot/quote_demo.h"

#include <QApplication>
#include <QTimer>
#include <memory>

#include "areas/reports/forms/quote_sheet.h"
#include "core/data/modules/dm_vyx_ibo.h"
#include "core/ui/reports/report_routines.h"
#include "platform/qt/report/report_preview.h"
#include "testing/db_fixture.h"

int QuoteDemo(testing_support::TempDatabases& databases, const std::string& output) {
  for (const char* sql :
       {"insert into CURCODES (CURCODE, DESCRIPT, CURSYMBOL, DEFAULTCUR, CURCODES_ACTIVE) values ('USD', 'Dollar', "
        "'$', 'Y', 'T')",
        "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')",
        "insert into CUST (CUSTNAME, TRADINGNAME) values ('Harbour Marine', 'Harbour Marine Pty Ltd')",
        "update SETUP set COMPANY = 'Northfield Fabrication', ADDR1 = '12 Foundry Lane', ADDR2 = 'Northfield', "
        "ADDSTATE = 'QLD', ADDCODE = '4051', TAXNAME = 'GST', TAXNO = '51 824 753 556', PRINTZO = 'F'",
        "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE, XQTY) values (1, 'BRK-2', 'Customer', "
        "'Harbour Marine', 'HM-40012', 1)",
        "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, CUSTDELNAME, JOBNAME, CUSTADD1, CUSTADD2, "
        "CUSTSTATE, CUSTACODE, DELADD1, DELADD2, DELSTATE, DELACODE, CONTACT, TERMSDESC, SHIPMETHOD, PONUMBER, "
        "FCURRENCY, CURRATE, JOBS_QUOTE_DATE, JOBNOTES, QUOTEOUT) values ('Q1042', 'SO', 'NEW', 'T', 'Harbour "
        "Marine', 'Harbour Marine', 'Deck fittings for the pontoon refit', '9 Dock Rd', 'Harbourside', 'QLD', '4021', "
        "'Berth 4, Pier Rd', 'Harbourside', 'QLD', '4021', 'Ann Lee', '30 days', 'Courier', 'PO-7781', 'USD', 1, "
        "'2026-12-14', 'Prices hold for 30 days.', 0)"})
    databases.Company().Execute(sql);
  const char* lines[][4] = {{"BOLT-10", "Hex bolt M10, galvanised", "120", "0.35"},
                            {"BRK-2", "Angle bracket 90 x 90", "35", "2.75"},
                            {"CLEAT-6", "Mooring cleat 150 mm", "12", "18.40"},
                            {"WELD", "Welding labour (hours)", "6", "85.00"}};
  // Each pass writes one quote line, with i + 1 as both its key and its sort number. The first
  // line is 120 at 0.35, so the extended price is 42 and the tax, a tenth of it, 4.2. The FX
  // columns repeat the same amounts because the quote's CURRATE is 1.
  for (int i = 0; i < 4; ++i) {
    const double qty = std::stod(lines[i][2]), price = std::stod(lines[i][3]);
    databases.Company().Execute(
        "insert into JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, TYPES, REFID, DESCRIPT, QTY, UNIT, UNITPRCE, "
        "EXTPRICE, FXUNITPRCE, FXEXTPRICE, TAX, FXTAX) values (" +
        std::to_string(i + 1) + ", 'Q1042', " + std::to_string(i + 1) + ", 'Stock', 'Stock', '" + lines[i][0] +
        "', '" + lines[i][1] + "', " + lines[i][2] + ", 'EA', " + lines[i][3] + ", " + std::to_string(qty * price) +
        ", " + lines[i][3] + ", " + std::to_string(qty * price) + ", " + std::to_string(qty * price / 10) + ", " +
        std::to_string(qty * price / 10) + ")");
  }
  // Connects by path to the database just seeded, once all rows are in. The pointer is held to the
  // end of the function, so the connection outlasts the printing.
  auto ibo = std::make_unique<core::TdmVyx_IBO>();
  ibo->ConfigureConnection("", databases.CompanyPath());
  ibo->IB_Vyx_Connection.Connect();
  qtui::InstallReportDevices();
  // Must be set before printing, because the timer below looks for a preview window.
  coreui::ReportPrintSettings().ShowPreview = true;
  bool saved = false;
  // The timer fires only once an event loop runs, here the one inside the print call below. If the
  // active modal widget is then not a preview window, the cast gives null and saved stays false.
  QTimer::singleShot(400, [&] {
    auto* window = dynamic_cast<qtui::TPreviewWindow*>(QApplication::activeModalWidget());
    if (!window) return;
    window->resize(1000, 900);
    // The second delay lets the resized window lay out and repaint before the grab. reject() comes
    // last, as it ends the modal window that is being pictured.
    QTimer::singleShot(300, [&saved, window, output] {
      saved = window->grab().save(QString::fromStdString(output), "PNG");
      window->reject();
    });
  });
  // A preview from the order form's label: the status stays.
  reports::PrintQuoteSheet(false, "Q1042", 0, "Quote", false, true, false);
  return saved ? 0 : 1;
}
