// brulsync_shot OUTPUT.png: the synchroniser's window as Qt shows it, on settings of a temporary folder.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "apps/brulsync/brulsync.h"
#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"

// Fills a temporary folder with a company database, an alias file and a settings file, opens the
// window on them and saves its picture. The alias file and the settings are written before Start,
// which gets no "1" argument, so the timer stays stopped. It returns 2 without an output name, 1
// when the picture is not saved, and 0 otherwise.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
    return 2;
  }
  qtui::TQtApplication app(argc, argv);
  ui::Application().SetTitle("Task Synchronizer Vrel to MS Outlook");
  const std::string folder = std::filesystem::temp_directory_path().string() + "/brulsync-shot";
  std::filesystem::create_directories(folder);
  // A company of its own under the settings' alias, so that the window connects.
  std::filesystem::copy_file(std::filesystem::path(testing_support::TemplateFolder()) / "company.fdb",
                             folder + "/company.fdb", std::filesystem::copy_options::overwrite_existing);
  // The section is the default alias name, which the settings below leave unchanged.
  std::ofstream(folder + "/aliases.ini") << "[VRDBLIVE]\nSERVER NAME=" << folder << "/company.fdb\n";
  db::Session().SetAliasFile(folder + "/aliases.ini");
  auto* form = ui::Create<brulsync::Tmainfrm>(std::vector<std::string>{});
  form->SettingsPath = folder + "/outsync.dat";
  brulsync::TSyncSettings settings;
  settings.UserName = "ANN";
  settings.SyncFreq = 10;
  settings.LookAhead = 14;
  settings.TaskFolder = folder + "/tasks";
  brulsync::SaveSettings(form->SettingsPath, settings);
  form->Start();
  form->Show();
  qtui::TQtApplication::Flush();
  const bool saved = qtui::GrabFormsToPng(app.Renderer(), {form}, argv[1]);
  // The open database file lies in this folder, so it is closed before the folder is removed.
  form->Database.Close();
  std::filesystem::remove_all(folder);
  if (saved) std::printf("%s\n", argv[1]);
  return saved ? 0 : 1;
}
