// brulcheck Vrel [Silent]: the update check.
#include <QTimer>

#include <string>
#include <vector>

#include "apps/brulcheck/brulcheck.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"

int main(int argc, char** argv) {
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("Vyx Updates");
  auto* form = ui::Create<brulcheck::TfrmBrulcheckMain>(std::vector<std::string>(argv + 1, argv + argc));
  form->Start();
  if (form->Ended()) return 0;
  if (!form->Silent()) form->Show();
  // The check runs once the window (or the tray icon) is up.
  QTimer::singleShot(0, [form] { form->CheckForUpdates(); });
  ui::Application().Run();
  return 0;
}
