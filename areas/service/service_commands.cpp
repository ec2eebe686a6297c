#include "areas/service/service_commands.h"

#include "areas/service/archive_viewer.h"
#include "areas/service/asset_screen.h"
#include "areas/service/service_defaults.h"
#include "areas/service/service_history_report.h"
#include "areas/shell/mainwin/menu_commands.h"

namespace service {

void InstallServiceCommands() {
  shell::RegisterMenuCommand("mnuAssetsEvents", std::function<void()>([] { TfrmAsset::ShowServiceAssets(); }));
  shell::RegisterMenuCommand("AssetHistoryReport1", std::function<void()>([] { ShowServiceHistoryReport(); }));
  shell::RegisterMenuCommand("ServiceSetup1", std::function<void()>([] { ShowServiceDefaults(); }));
  shell::RegisterMenuCommand("ArchiveReader1", std::function<void()>([] { ShowArchiveViewer(); }));
}

}  // namespace service
