/*
 * Seeds six sample items into the company database, then pictures one of two views of the same
 * ordered query: a worksheet filled from its rows, or the query form that runs it. Either way the
 * window is placed, the application flushed and the window grabbed to the PNG. The result starts
 * at 1 and turns 0 only when the grab succeeds. The stay flag matters only on the worksheet path.
 */
#include "apps/screenshot/queries_demo.h"

#include <QCoreApplication>
#include <string>

#include "areas/admin/queries/export_query.h"
#include "areas/reports/tools/work_sheet.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

int QueriesDemo(qtui::TQtApplication& app, testing_support::TempDatabases& databases, const std::string& output,
                bool worksheet, bool stay) {
  const char* items[][4] = {{"BOLT-10", "Hex bolt M10", "0.35", "1200"},   {"NUT-10", "Hex nut M10", "0.08", "4000"},
                            {"WASH-10", "Flat washer M10", "0.02", "5200"}, {"PLATE-A", "Base plate 200x200", "12.4", "35"},
                            {"BRKT-L", "Bracket, left", "4.75", "120"},     {"BRKT-R", "Bracket, right", "4.75", "118"}};
  // The table holds text, so cost and minimum pass through std::stod to be bound as numbers:
  // "0.35" goes in as 0.35. Text that is not a number would throw here.
  for (const auto& item : items)
    databases.Company().Execute("insert into ITEM (ITEMCODE, DESCRIPT, COST, MINQTY) values (?, ?, ?, ?)",
                                {std::string(item[0]), std::string(item[1]), std::stod(item[2]), std::stod(item[3])});
  const std::string sql = "SELECT ITEMCODE, DESCRIPT, COST, MINQTY FROM ITEM ORDER BY ITEMCODE";
  int result = 1;
  if (worksheet) {
    reports::ShowWorksheet();
    reports::TfrmWorkSht* sheet = reports::TfrmWorkSht::Instance();
    sheet->qry_.SQL = sql;
    sheet->qry_.Open();
    // The rows must be in the sheet before the query closes, and the selection must be set before
    // SummaryClick runs.
    sheet->KPIResults();
    sheet->qry_.Close();
    sheet->cxSpreadBook->SetSelection({2, 1, 2, 6});
    sheet->SummaryClick(0);
    sheet->SetBounds(20, 20, 900, 560);
    qtui::TQtApplication::Flush();
    result = qtui::GrabFormsToPng(app.Renderer(), {sheet}, output) ? 0 : 1;
    if (stay) {
      // Pumps Qt events and the UI's own messages in turn until Instance() returns null. By then
      // the sheet pointer is stale, which is why this path returns without the ClearAll and Close
      // below.
      while (reports::TfrmWorkSht::Instance()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        ui::Application().ProcessMessages();
      }
      return result;
    }
    sheet->cxSpreadBook->ClearAll();
    sheet->Close();
  } else {
    ui::TOwned<admin::TfrmExportQuery> form(ui::Create<admin::TfrmExportQuery>(nullptr));
    form->FirstOpening = false;
    form->RunQuery(sql);
    form->SetBounds(20, 20, 820, 420);
    form->Show();
    qtui::TQtApplication::Flush();
    result = qtui::GrabFormsToPng(app.Renderer(), {form.get()}, output) ? 0 : 1;
    form->Unexported = false;
    form->Hide();
  }
  ui::Application().ProcessMessages();
  return result;
}
