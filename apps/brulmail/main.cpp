// brulmail TOKEN "server:path" "user" "recipient" "attachment folder" "name" "CUST|SUPP": the e-mail
// client brulmain starts. "--screenshot FILE" (anywhere) saves a picture of the compose window once it shows
// and closes it.
#include <QTimer>

#include <exception>
#include <string>
#include <vector>

#include "apps/brulmail/mail_client.h"
#include "apps/brulmail/mail_program.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/settings/regional_formats.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"

int main(int argc, char** argv) {
  auto [args, screenshot, menuItem, previewShot] = qtui::ParseScreenshotArgs(argc, argv);
  qtui::TQtApplication app(argc, argv);
  // Every date the program shows reads in the user's regional form.
  core::ApplyRegionalDateForm();
  ui::Application().SetMainThread();
  core::UseDialogsForErrorBox();
  int status = 1;
  {
    brulmail::TEmailClientRun run;
    try {
      if (run.Start(args)) {
        status = 0;
        if (!screenshot.empty()) {
          QTimer::singleShot(600, [&] {
            auto* window = coreui::TVyxForm::FindInstance<brulmail::TfrmVyxEmailClient>();
            if (!window || !qtui::GrabFormsToPng(app.Renderer(), {window}, screenshot)) status = 2;
            if (window) window->Close();
          });
        }
        run.Run();
      }
    } catch (const std::exception& e) {
      // The database cannot be reached, or fails on the way: the run ends with the server's message.
      core::ShowErrorBox(e.what());
      status = 1;
    }
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    core::TVyxQueryObj::ReleaseAllQueries();
  }
  return status;
}
