// bruldbupd /SYNCSYS | /SYNCCOMPANY "server:path" | /ALL | /MASS folder [switches]: brings databases to the
// program's version (see /PARAMHELP). "--screenshot FILE" (anywhere) saves a picture of the window when the
// run has ended.
#include <string>
#include <vector>

#include "apps/bruldbupd/upgrade_form.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"

int main(int argc, char** argv) {
  auto [args, screenshot, menuItem, previewShot] = qtui::ParseScreenshotArgs(argc, argv);
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetMainThread();
  core::UseDialogsForErrorBox();
  const int status = dbupd::DbUpdateProgramBody(args, [&](dbupd::TfrmUpgrade& window) {
    if (screenshot.empty()) return;
    window.Unattended = true;  // the picture is taken at the end; no box waits for an answer
    window.OnFinished = [&app, &window, screenshot] { qtui::GrabFormsToPng(app.Renderer(), {&window}, screenshot); };
  });
  core::TVyxQueryObj::ReleaseAllQueries();
  return status;
}
