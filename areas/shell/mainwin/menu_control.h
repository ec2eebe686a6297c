#pragma once
// Menu activation: the modules of the main menu that a company switches on or off (SETUP.CONFIGMNU1, a
// module tree) and the single menu items switched off for everybody (SETUP.CONFIGMNU2). The window is made
// once after the main window, applies both at its creation and stays hidden until shown.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/base/string_list.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_view.h"

namespace shell {

class TfrmAppMain;

struct TModuleDef {
  std::string Group, Caption, Action;
  std::vector<std::string> Components;  // further main-window components bound to the action
};
const std::vector<TModuleDef>& ModuleCatalogue();
// "AB", "A" or "" for a module caption.
std::string ModuleCode(const std::string& caption);

// Tick images of the trees' nodes.
constexpr int imgTicked = 2, imgUnticked = 3, imgTickedDisabled = 4, imgUntickedDisabled = 5;

class TfrmMenuControl : public coreui::TVyxForm {
 public:
  TfrmMenuControl(ui::TComponent* owner, TfrmAppMain* main);

  void FormCreate();
  void LoadModuleTree();
  void LoadModuleDescriptions();
  void ApplyMainFunctions();
  void ApplyElectives();
  void tvModulesClickNode(ui::TTreeNode* node);
  void tvModulesChange();
  void BuildDetailTree();
  void tvDetailClickNode(ui::TTreeNode* node);
  void pcMainChange();
  void btnSaveCloseClick();
  void btnCloseClick();
  void FormClose(ui::TCloseAction& action);

  // The switched-off menu items of SETUP.CONFIGMNU2.
  base::TStringList ReadCompanyMenuConfig();
  // Adds the components of every module whose action exists in the main window and is hidden.
  void GetDeactivatedModuleItems(base::TStringList& list) const;
  // Both configurations were still empty when the window was created: the menus were never activated.
  bool NeverActivated() const { return neverActivated_; }
  bool ModuleActive(const std::string& caption) const;

  db::TTable tblSetup;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsMain, *tsDetail;
  ui::TTreeView *tvModules, *tvDetail;
  ui::TMemo* memNote;
  ui::TButton *btnSaveClose, *btnClose, *btnExpandAll, *btnCollapseAll;

 private:
  void BuildDesignTree();
  void RemoveModuleNode(const std::string& caption);
  void ApplyGroup(const std::string& group);
  void SetNodeTick(ui::TTreeNode* node, bool ticked, bool recurse);
  void RestoreStoredConfig();
  TfrmAppMain* main_;
  std::vector<TModuleDef> catalogue_;
  std::map<std::string, std::string> descriptions_;
  std::set<std::string> hiddenAtFirstVisit_, hiddenByDetail_;
  bool moduleChanged_ = false, detailChanged_ = false, firstDetailVisit_ = true, neverActivated_ = false;
};

// Makes the window of the run (applying the configurations) and tells the main window about it.
TfrmMenuControl* CreateMenuControl(TfrmAppMain* main);
// Shows it modally (the company set-up's "Menu Activations" button).
void ShowMenuControl();

}  // namespace shell
