#include "areas/service/service_commands.h"

#include "areas/service/action_list.h"
#include "areas/service/archive_viewer.h"
#include "areas/service/asset_screen.h"
#include "areas/service/notes_screen.h"
#include "areas/service/service_defaults.h"
#include "areas/service/service_history_report.h"
#include "areas/service/service_record_form.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace service {

void InstallServiceCommands() {
  shell::RegisterMenuCommand("mnuAssetsEvents", std::function<void()>([] { TfrmAsset::ShowServiceAssets(); }));
  shell::RegisterMenuCommand("AssetHistoryReport1", std::function<void()>([] { ShowServiceHistoryReport(); }));
  shell::RegisterMenuCommand("ServiceSetup1", std::function<void()>([] { ShowServiceDefaults(); }));
  shell::RegisterMenuCommand("ArchiveReader1", std::function<void()>([] { ShowArchiveViewer(); }));
  shell::RegisterMenuCommand("mnuContract", std::function<void()>([] { ShowServiceContracts(); }));
  shell::RegisterMenuCommand("Project1", std::function<void()>([] { ShowProjects(); }));
  shell::RegisterMenuCommand("NotesScreen1", std::function<void()>([] { ShowNotesScreen(); }));
  shell::RegisterMenuCommand("NotesActionReport1", std::function<void()>([] { ShowActionReport(); }));
  shell::RegisterMenuCommand("mnuActionList", std::function<void()>([] { ShowActionList(); }));
}

}  // namespace service
