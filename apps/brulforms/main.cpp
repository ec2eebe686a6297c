// brulforms [/LETTER | /A4] [/CUSTOM | /RESTORE] [/NOBACKUP] [/NOCLOSE]: the report-forms update wizard.
// Exit status 0 when the restore or update ran to its end, 255 otherwise.
#include <string>
#include <vector>

#include "apps/brulforms/brulforms.h"
#include "platform/os/program.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"

int main(int argc, char** argv) {
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("brulforms");
  auto* form = ui::Create<brulforms::TfrmMain>(std::vector<std::string>(argv + 1, argv + argc), os::ProgramFolder());
  ui::Application().SetMainForm(form);
  form->Start();
  if (form->Ended() || form->Done()) return form->ExitCode();
  ui::Application().Run();
  return form->ExitCode();
}
