/*
 * Connects menu commands, record links and hooks of the core layer to the bill-of-material
 * screens. InstallBomCommands only hands over callables; a screen opens later, when the menu, the
 * linker or a core caller runs its callable. Menu commands are found by the name given as a
 * string, so a name changed here has to change in the menu as well.
 */
#include "areas/bom/bom_commands.h"

#include <functional>

#include "areas/bom/usage/bom_comp_swap.h"
#include "areas/bom/editor/bom_explorer.h"
#include "areas/bom/editor/bom_form.h"
#include "areas/bom/rollup/bom_rollup_detail.h"
#include "areas/bom/rollup/bom_rollup_form.h"
#include "areas/bom/bom_settings_form.h"
#include "areas/bom/routing/job_task.h"
#include "areas/bom/workcentres/machine_form.h"
#include "areas/bom/workcentres/prcs_category_form.h"
#include "areas/bom/workcentres/shop_rates.h"
#include "areas/bom/routing/stage_prcs_swap.h"
#include "areas/bom/workcentres/subcntr_form.h"
#include "areas/bom/workcentres/work_center_form.h"
#include "areas/bom/usage/where_used_bom.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/ui/bom/where_used_hook.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/neighbour_services.h"

namespace bom {

void InstallBomCommands() {
  // The main menu's "Bills of Manufacturing" and the toolbar's "BOM" share the command.
  shell::RegisterMenuCommand("BillofMaterial1", std::function<void()>([] { TFrmBOMPersist::ShowBomScreen(); }));
  // The menu has no item at hand, so this goes through ChooseAndShow, while the link and the hook
  // further down bring a code with them. The form class to use is passed in as an argument.
  shell::RegisterMenuCommand("WhereUsedInquiry1", std::function<void()>([] {
                               TFrmWhereUsedBom::ChooseAndShow(WhereUsedClassOf<TFrmWhereUsedBomPickable>());
                             }));
  // Without the BOM right the linker asks for the bill read-only.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::Bom, coreui::TVyxFormLinker::TOpenProc([](const coreui::TLinkArgs& args) {
                                    // Both calls get the same key, and the result of the one
                                    // chosen goes back to the linker.
                                    return args.ViewOnly ? TfrmBOM::ViewBomForItem(args.Key)
                                                         : TFrmBOMPersist::ShowBomForItem(args.Key);
                                  }));
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::WhereUsed,
                                  coreui::TVyxFormLinker::TOpenKeyProc([](const std::string& code) {
                                    TFrmWhereUsedBom::ShowForItem(WhereUsedClassOf<TFrmWhereUsedBomPickable>(), code);
                                    // The link type wants a yes or no, and this one answers yes as
                                    // soon as the call has returned.
                                    return true;
                                  }));
  // The two callables are matched by position, so their order must stay: first the one taking a
  // line type and a code, then the one taking an item code, whose result is returned to the
  // caller.
  coreui::SetWhereUsedProcs({[](const std::string& lineType, const std::string& code) {
                               TFrmWhereUsedBom::ShowForLineType(WhereUsedClassOf<TFrmWhereUsedBomPickable>(),
                                                                 lineType, code);
                             },
                             [](const std::string& itemCode) {
                               return TFrmWhereUsedMsg::ShowStatusBlocked(WhereUsedClassOf<TFrmWhereUsedMsg>(),
                                                                          itemCode);
                             }});
  shell::RegisterMenuCommand("Machines1", std::function<void()>([] { TFrmMachine::ShowMachines(); }));
  shell::RegisterMenuCommand("JobTaskNotes1", std::function<void()>([] { TfrmJobTask::ShowTaskTemplates(); }));
  shell::RegisterMenuCommand("WorkCenters1", std::function<void()>([] { TFrmWorkCenter::ShowWorkCenters(); }));
  shell::RegisterMenuCommand("miSubcontractors", std::function<void()>([] { TFrmSubCntr::ShowSubcontractors(); }));
  shell::RegisterMenuCommand("miProcessCategories", std::function<void()>([] { TFrmPrcsCategory::ShowCategories(); }));
  shell::RegisterMenuCommand("miBomProcessSwap", std::function<void()>([] { TFrmStagePrcsSwap::ShowProcessReplace(); }));
  shell::RegisterMenuCommand("miShopRates", std::function<void()>([] { TFrmShopRatesCalc::Execute(); }));
  shell::RegisterMenuCommand("miBomComponentReplace",
                             std::function<void()>([] { TFrmBomCompSwap::ShowComponentReplace(); }));
  shell::RegisterMenuCommand("miBomExplorer", std::function<void()>([] { TFrmBomExplorer::ShowBomExplorer(); }));
  // Already a plain function without arguments, so it is stored without a lambda around it.
  shell::RegisterMenuCommand("DefaultWorkCentreSetup1", std::function<void()>(ShowBomDefaults));
  shell::RegisterMenuCommand("miBOMGuidelines", std::function<void()>([] { TfrmBOMWiz::ShowGuidelines(); }));
  // The cost roll-up registers its own commands; calling it here means one call installs both
  // sets.
  InstallCostRollupCommands();
  // Lets core code open the cost detail for an item without naming the form class.
  coreui::SetShowEstCostDetailProc([](const std::string& itemCode) { TfrmFixedCostBD::ShowEstCostDetail(itemCode); });
}

}  // namespace bom
