#include "apps/brulmain/main_program_body.h"

#include <QTimer>
#include <cstdio>
#include <string>
#include <vector>

#include "areas/shell/logon_dialog.h"
#include "areas/shell/main_program.h"
#include "core/data/sys_db_obj.h"
#include "core/data/vyx_query_obj.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/application.h"
#include "platform/ui/dialogs.h"

namespace {

// The run with its windows on the screen; with a screenshot file, the logon dialog is photographed and
// cancelled once it shows.
class TScreenMainProgram : public shell::TMainProgram {
 public:
  TScreenMainProgram(qtui::TQtApplication& app, std::string screenshot) : app_(app), screenshot_(std::move(screenshot)) {}
  bool ScreenshotSaved = false;

 protected:
  void BeforeLogin() override {
    if (screenshot_.empty()) return;
    auto* timer = new QTimer(&app_);
    timer->setInterval(200);
    QObject::connect(timer, &QTimer::timeout, [this, timer] {
      auto* dialog = dynamic_cast<shell::TdlgLogon*>(ui::Application().FindForm("TdlgLogon"));
      if (!dialog || !dialog->Visible()) return;
      timer->stop();
      ScreenshotSaved = qtui::GrabFormsToPng(app_.Renderer(), {dialog}, screenshot_);
      std::printf("%s%s\n", ScreenshotSaved ? "" : "could not save ", screenshot_.c_str());
      dialog->bbnCancel->UserClick();
    });
    timer->start();
  }

 private:
  qtui::TQtApplication& app_;
  std::string screenshot_;
};

}  // namespace

int MainProgramBody(int argc, char** argv) {
  std::vector<std::string> args;
  std::string screenshot;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--screenshot" && i + 1 < argc)
      screenshot = argv[++i];
    else
      args.push_back(arg);
  }
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetMainThread();
  int status = 1;
  {
    TScreenMainProgram program(app, screenshot);
    try {
      status = program.Run(args);
    } catch (const std::exception& e) {
      ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
      status = 1;
    }
    if (!screenshot.empty()) status = program.ScreenshotSaved ? 0 : 1;
    // Windows go before the databases they read, the held queries before their connections.
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::TVyxQueryObj::ReleaseAllQueries();
  }
  core::FreeSysDBObj();
  return status;
}
