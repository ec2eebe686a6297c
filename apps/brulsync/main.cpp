// brulsync [1]: the task synchroniser; "1" (the start-up entry's form) starts the timer and hides the window.
#include <string>
#include <vector>

#include "apps/brulsync/brulsync.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"

int main(int argc, char** argv) {
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("Task Synchronizer Vrel to MS Outlook");
  auto* form = ui::Create<brulsync::Tmainfrm>(std::vector<std::string>(argv + 1, argv + argc));
  ui::Application().SetMainForm(form);
  if (!form->Start()) return 1;
  if (!(argc > 1 && std::string(argv[1]) == "1")) form->Show();
  ui::Application().Run();
  return 0;
}
