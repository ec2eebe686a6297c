// The report windows for the screenshot demo: a listing of 300 items from a fresh company database in the preview
// (page 2, found text marked) or in the designer (the heading selected, its properties in the inspector).
#include "apps/screenshot/report_demo.h"

#include <QApplication>
#include <QLineEdit>
#include <QTimer>

#include "platform/db/query.h"
#include "platform/qt/report/report_designer.h"
#include "platform/qt/report/report_preview.h"
#include "platform/report/report.h"
#include "testing/db_fixture.h"

namespace {

// Fills the header, detail and footer bands of the caller's report. The report is given only the
// address of the pipeline, so the pipeline has to outlive it.
void BuildListing(rpt::TppReport& r, rpt::TppDBPipeline& pipe) {
  r.AddPipeline(&pipe);
  r.SetDataPipeline(&pipe);
  r.PrintSetup.DocumentName = "Item Listing";
  r.HeaderBand().mmHeight = 24000;
  auto& heading = r.HeaderBand().Add<rpt::TppLabel>("ppHeading");
  heading.Caption = "Item Listing";
  heading.Font.Size = 16;
  heading.Font.Style = rpt::fsBold;
  heading.mmWidth = 90000;
  heading.mmHeight = 8000;
  auto& box = r.HeaderBand().Add<rpt::TppShape>("ppBox");
  box.mmLeft = 130000;
  box.mmWidth = 66000;
  box.mmHeight = 12000;
  box.Brush.Color = 0xF0E0D0;
  // The bar code sits inside the box with equal side margins: the box runs from 130000 to 196000,
  // the code from 132000 to 194000.
  auto& bar = r.HeaderBand().Add<rpt::TppBarCode>("ppCode");
  bar.Data = "LIST-01";
  bar.mmLeft = 132000;
  bar.mmTop = 1000;
  bar.mmWidth = 62000;
  bar.mmHeight = 10000;
  const char* captions[] = {"ID", "Item", "Description", "Price"};
  // Captions and fields share these left edges, so a column moves as one. The description field is
  // 100000 wide from 55000 and ends at 155000, clear of the price at 160000.
  int lefts[] = {0, 20000, 55000, 160000};
  for (int i = 0; i < 4; ++i) {
    auto& c = r.HeaderBand().Add<rpt::TppLabel>("ppCaption" + std::to_string(i));
    c.Caption = captions[i];
    c.Font.Style = rpt::fsBold;
    c.mmLeft = lefts[i];
    c.mmTop = 16000;
    c.mmWidth = 30000;
    c.mmHeight = 5000;
  }
  // The captions end at 21000 and the rule spans 22000 to 23000, which keeps both inside the 24000
  // header.
  auto& rule = r.HeaderBand().Add<rpt::TppLine>("ppRule");
  rule.mmTop = 22000;
  rule.mmWidth = 197000;
  rule.mmHeight = 1000;
  r.DetailBand().mmHeight = 6000;
  const char* fields[] = {"ID", "ITEM", "DESCRIPT", "PRICE"};
  for (int i = 0; i < 4; ++i) {
    auto& t = r.DetailBand().Add<rpt::TppDBText>("ppField" + std::to_string(i));
    t.DataField = fields[i];
    t.mmLeft = lefts[i];
    t.mmWidth = i == 2 ? 100000 : 30000;
    t.mmHeight = 5000;
    // Only the price gets a format, with two fixed decimals: 3.5 prints as 3.50.
    if (i == 3) t.DisplayFormat = "#,0.00";
  }
  r.FooterBand().mmHeight = 10000;
  auto& page = r.FooterBand().Add<rpt::TppSystemVariable>("ppPage");
  page.VarType = static_cast<int>(rpt::TppVarType::vtPageSetDesc);
  page.mmLeft = 150000;
  page.mmTop = 3000;
  page.mmWidth = 45000;
  page.mmHeight = 5000;
  page.TextAlignment = static_cast<int>(rpt::TppTextAlignment::taRightJustified);
}

}  // namespace

// Uses a temporary database of its own. The query, pipeline and report are declared in that order
// so that they are destroyed in reverse, each before the object it points to.
bool ReportDemo(const std::string& output, bool designer) {
  testing_support::TempDatabases databases;
  auto& db = databases.Company();
  db.ExecuteImmediate("CREATE TABLE DEMO_ITEMS (ID INTEGER NOT NULL PRIMARY KEY, ITEM VARCHAR(20), "
                      "DESCRIPT VARCHAR(60), PRICE DOUBLE PRECISION)");
  // Runs the whole loop on the server as one statement. Row 77 becomes ITEM-77 with MOD(77, 7) =
  // 0, so 20 mm, and a price of 134.75; the sizes cycle from 20 to 50 mm.
  db.ExecuteImmediate("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 300) DO BEGIN INSERT INTO DEMO_ITEMS "
                      "VALUES (:I, 'ITEM-' || :I, 'Steel bracket, ' || (MOD(:I, 7) * 5 + 20) || ' mm', :I * 1.75); "
                      "I = I + 1; END END");
  db::TQuery q;
  q.SQL = "SELECT ID, ITEM, DESCRIPT, PRICE FROM DEMO_ITEMS ORDER BY ID";
  rpt::TppDBPipeline pipe("ppItems", &q);
  rpt::TppReport report;
  BuildListing(report, pipe);
  bool saved = false;
  if (designer) {
    rpt::TppDesigner model(report);
    model.SelectByName("ppHeading");
    qtui::TDesignerWindow window(model);
    window.resize(1200, 760);
    // Fires inside exec() below, while the locals captured by reference are still alive. accept()
    // ends that loop, so the grab has to come first.
    QTimer::singleShot(300, [&] {
      saved = window.grab().save(QString::fromStdString(output), "PNG");
      window.accept();
    });
    window.exec();
    return saved;
  }
  qtui::InstallReportDevices();
  // Set up before Print(), whose modal preview supplies the event loop. One NextPage() moves from
  // the first page to the second; setText() fills the visible search box, while FindText() does
  // the search.
  QTimer::singleShot(300, [&] {
    auto* window = dynamic_cast<qtui::TPreviewWindow*>(QApplication::activeModalWidget());
    if (!window) return;
    window->resize(1000, 760);
    window->NextPage();
    window->FindBox()->setText("ITEM-77");
    window->FindText("ITEM-77");
    // A further delay lets the page change and the marked text be painted. The window pointer and
    // the path are copied because the outer callback has returned by then.
    QTimer::singleShot(200, [&saved, window, output] {
      saved = window->grab().save(QString::fromStdString(output), "PNG");
      window->reject();
    });
  });
  // The screen device is what brings up the preview the timer waits for.
  report.DeviceType = "Screen";
  report.Print();
  return saved;
}
