// brulrpt TOKEN "server:path" CODE [KEY]: one report window of the company, started by brulmain.
// "--screenshot FILE" (anywhere) saves a picture of the window once it shows and ends the run.
#include <QTimer>

#include <string>
#include <vector>

#include "apps/brulrpt/rpt_program.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/screenshot_arg.h"
#include "platform/qt/report/report_preview.h"
#include "platform/ui/model/application.h"

int main(int argc, char** argv) {
  std::string screenshot;
  const std::vector<std::string> args = qtui::TakeScreenshotArgument(argc, argv, screenshot);
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetMainThread();
  qtui::InstallReportDevices();
  core::UseDialogsForErrorBox();
  int status = 1;
  {
    brulrpt::TReportRunner runner;
    if (runner.Start(args)) {
      if (!screenshot.empty()) {
        QTimer::singleShot(300, [&] {
          ui::TForm* window = runner.Window();
          if (!qtui::GrabFormsToPng(app.Renderer(), {window}, screenshot)) status = 2;
          window->Close();
        });
      }
      runner.Run();
    }
    if (status != 2) status = runner.ExitCode();
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::TVyxQueryObj::ReleaseAllQueries();
  }
  return status;
}
