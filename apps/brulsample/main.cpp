// brulsample [/NOPROMPT]: the sample-company restore.
#include <exception>
#include <string>
#include <vector>

#include "apps/brulsample/brulsample.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"

// The application object is created first because the restore talks through dialogs. The restore's
// result becomes the exit code; an exception, such as a failed copy, shows an error box and gives
// 1.
int main(int argc, char** argv) {
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("Restore Sample Company");
  try {
    return brulsample::RestoreSampleCompany(std::vector<std::string>(argv + 1, argv + argc));
  } catch (const std::exception& e) {
    ui::MessageDlg(e.what(), ui::TMsgDlgType::mtError, ui::mbOK);
    return 1;
  }
}
