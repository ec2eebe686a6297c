// brul_archive_viewer_demo OUTPUT.png
// The Archive Viewer on an archive ArchiveReport wrote: a packing list of two pages, shown in the print preview
// as it was printed (the first page in OUTPUT, the second in OUTPUT-2.png). Runs under any Qt platform (xvfb-run, offscreen).
#include <QTimer>
#include <cstdio>
#include <filesystem>
#include <string>

#include "apps/screen_demos/screen_demo.h"
#include "areas/service/archive_viewer.h"
#include "core/ui/grid/form_outputer.h"
#include "core/ui/reports/report_routines.h"
#include "platform/db/mem_data.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/report/report_preview.h"
#include "platform/report/components.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "testing/db_fixture.h"

namespace archive_viewer_demo {

int Main(int argc, char** argv) {
  if (argc < 2 || argv[1][0] == '-') {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  const std::string output = argv[1];
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brul");
  const std::string folder = testing_support::MakeTempFolder("brul-archive-demo");
  ui::Application().SetExeName(folder + "/brulmain");
  int status = 1;
  testing_support::TempDatabases databases;  // the report settings are read from the company
  try {
    // Thirty lines, twenty to a page: the archive holds two pages.
    db::TMemData lines;
    lines.FieldDefs.Add("LINE", db::TFieldType::ftString, 60);
    lines.CreateDataSet();
    for (int i = 1; i <= 30; ++i) {
      lines.Append();
      lines.FieldByName("LINE").SetAsString("Line " + std::to_string(i) + "   CONV-1M conveyor, 1 m   qty " +
                                            std::to_string(i % 4 + 1));
      lines.Post();
    }
    rpt::TppDBPipeline pipe{"ppLines", &lines};
    rpt::TppReport report;
    report.Name = "ppShip";
    report.AddPipeline(&pipe);
    report.SetDataPipeline(&pipe);
    auto& title = report.HeaderBand().Add<rpt::TppLabel>("ppTitle");
    title.Caption = "Packing List PL1001 - Harbour Marine Ltd";
    title.mmWidth = 150000;
    title.mmHeight = 8000;
    report.HeaderBand().mmHeight = 12000;
    report.DetailBand().mmHeight = 12000;
    auto& text = report.DetailBand().Add<rpt::TppDBText>("ppLine");
    text.DataField = "LINE";
    text.mmWidth = 150000;
    text.mmHeight = 5000;
    if (!coreui::ArchiveReport("Packing", "PL1001", report, "")) throw std::runtime_error("nothing archived");

    coreui::SetPrintPreviewHandler([&](rpt::TppPreview& preview) {
      qtui::TPreviewWindow window(preview);
      window.resize(900, 700);
      QTimer::singleShot(400, [&] {
        window.ZoomPageWidth();
        status = window.grab().save(QString::fromStdString(output), "PNG") ? 0 : 1;
        // The second page beside it: OUTPUT-2.png.
        window.NextPage();
        const std::string second = output.substr(0, output.rfind('.')) + "-2.png";
        if (!window.grab().save(QString::fromStdString(second), "PNG")) status = 1;
        window.reject();
      });
      window.exec();
    });
    service::TArchiveViewer viewer;
    viewer.ArchiveFileName = coreui::LastArchiveFile();
    if (!viewer.PrintToScreen()) status = 1;
    coreui::SetPrintPreviewHandler(nullptr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    status = 1;
  }
  ui::Application().SetExeName("");
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  if (status == 0) std::printf("%s\n", output.c_str());
  return status;
}

BRUL_SCREEN_DEMO(brul_archive_viewer_demo, Main);

}  // namespace archive_viewer_demo
