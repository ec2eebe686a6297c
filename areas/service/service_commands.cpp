/*
 * Connects main-menu item names with the functions that open the service windows. Nothing is
 * opened while the connections are made: the lambdas capture nothing and only call their function
 * when they are invoked. The contact schedule has no menu name here and is handed over as a
 * procedure instead.
 */
#include "areas/service/service_commands.h"

#include "areas/service/action_list.h"
#include "areas/service/archive_viewer.h"
#include "areas/service/asset_screen.h"
#include "areas/service/common_text.h"
#include "areas/service/company_standards.h"
#include "areas/service/contact_schedule.h"
#include "areas/service/notes_screen.h"
#include "areas/service/service_defaults.h"
#include "areas/service/service_history_report.h"
#include "areas/service/service_record_form.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/sales/customer_hooks.h"

namespace service {

// The names are plain strings, so the compiler cannot tell when one no longer matches its menu
// item; a renamed item needs the same change here.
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
  shell::RegisterMenuCommand("CommonText1", std::function<void()>([] { ShowCommonTexts(); }));
  shell::RegisterMenuCommand("CompanyStandardSetup1", std::function<void()>([] { ShowCompanyStandardsSetup(); }));
  shell::RegisterMenuCommand("CompanyStandards1", std::function<void()>([] { ShowCompanyStandards(); }));
  // Handing over a procedure lets code in core open this window without depending on the service
  // area; the caller supplies the kind and the name.
  coreui::SetShowContactScheduleProc(
      [](const std::string& kind, const std::string& name) { ShowContactSchedule(kind, name); });
}

}  // namespace service
