/*
 * Lets a company choose which modules and single menu items the main window shows. FormCreate
 * builds a fixed module tree, drops the modules this program does not offer, loads the stored
 * ticks and applies them to the main window. Clicks in either tree act on the main window at once
 * and set a change flag, while the SETUP fields are written by the save button. FormClose looks at
 * those flags: if one is still set, it reads the stored state back and applies that again. The
 * window is hidden on closing, not freed, so its trees and sets last from one showing to the next.
 */
#include "areas/shell/mainwin/menu_control.h"

#include <filesystem>
#include <fstream>

#include "areas/shell/mainwin/app_main.h"
#include "areas/shell/startup/cipher.h"
#include "areas/shell/mainwin/place_control.h"
#include "core/ui/screens/nf_btn.h"
#include "core/ui/dialogs/progress_windows.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace shell {

// Captions are the key between this table and the module tree: ApplyGroup and FormCreate compare
// them with the node texts letter for letter. A caption changed here but not in BuildDesignTree
// makes FormCreate treat the module as gone and free its menu items. Group must be one of the two
// texts that ApplyMainFunctions and ApplyElectives pass.
const std::vector<TModuleDef>& ModuleCatalogue() {
  static const std::vector<TModuleDef> catalogue = {
      {"Main Functions", "Sales Commissions", "aSalesCommissions", {}},
      {"Main Functions", "Customer Payments", "aCustomerPayments", {}},
      {"Main Functions", "Supplier Expenses & Payments", "aSupplierExpensesPayments", {}},
      {"Main Functions", "Banking", "aCashbook", {}},
      {"Main Functions", "General Ledger", "aGeneralLedger", {}},
      {"Main Functions", "Jobs Module", "aJobsModule", {"MnuJobs"}},
      {"Main Functions", "Make Jobs", "aMakeJobs", {"ManufacturingJobs1", "ToStockJobs1", "PrintShopTravelers1"}},
      {"Main Functions", "Service Jobs", "aServiceJobs", {}},
      {"Main Functions", "Project Jobs", "aProjectJobs", {}},
      {"Main Functions", "Labor Entry", "aLaborEntry", {}},
      {"Main Functions", "Projects", "aProjects", {"Project1"}},
      {"Main Functions", "Configurator", "aConfigurator", {}},
      {"Main Functions", "Resource Scheduling", "aResourceScheduling", {}},
      {"Main Functions", "Service Module", "aServiceModule", {"MnuService", "ServiceSetup1"}},
      {"Main Functions", "Advanced Service", "aAdvancedService", {}},
      {"Main Functions", "Purchasing", "aPurchasing", {"nfBtn6", "Setup1", "MnuPurchasing"}},
      {"Main Functions", "Inventory", "aInventory", {"tbnInvent", "MnuInventory"}},
      {"Main Functions", "Locations", "aLocations", {"ItemLocations1", "ItemLocationClasses1", "mnuItemTransfer"}},
      {"Main Functions", "Forecasts", "aForecast", {}},
      {"Main Functions", "Point of Sale", "aPointofSale", {"ToolButton1"}},
      {"Main Functions", "Product Catalogs", "aProductCatalogs", {}},
      {"Main Functions", "Bills of Material", "aBillsofMaterial", {"tbnBOM", "MnuBOM"}},
      {"Main Functions", "Work Orders", "aWorkOrders", {}},
      {"Main Functions", "MRP", "aMRP", {}},
      {"Main Functions", "Cost Rollup", "aCostRollup", {}},
      {"Main Functions", "Sales Orders", "aSalesOrders", {}},
      {"Electives", "Supplier Catalog Import", "aSupplierCatalogImport", {}},
      {"Electives", "Formulas", "aFormulas", {}},
      {"Electives", "Product Matrix", "aProductMatrix", {}},
      {"Electives", "All Jobs", "aAllJobs", {}},
      {"Electives", "Documents Directory", "aCompanyStandards",
       {"CompanyStandardSetup1", "CompanyStandards1", "DocumentGroupSetup1"}},
      {"Electives", "Report Writer", "aReportWriter", {}},
      {"Electives", "Drawing Editor", "aDrawingEditor", {}},
      {"Electives", "Workflows", "aWorkflows", {"SalesWorkflows1", "ActivityNotesWorkflow1"}},
      {"Electives", "Brul-Statistics", "aBrulStatistics", {"BrulStatistics1", "BusinessKPIs1"}},
      {"Electives", "Operations", "aOperations", {}},
  };
  return catalogue;
}

// FormCreate looks for an 'A' in the result and takes such modules out of the tree. "Point of
// Sale" gives "AB", which holds an 'A', so its node goes; "Inventory" gives an empty text and
// stays.
std::string ModuleCode(const std::string& caption) {
  for (const char* c : {"Project Jobs", "Master Projects", "Configurator", "Advanced Service", "Point of Sale",
                        "Report Writer"})
    if (caption == c) return "AB";
  for (const char* c : {"Work Orders", "Product Matrix", "Drawing Editor", "Workflows", "Brul-Statistics"})
    if (caption == c) return "A";
  return {};
}

namespace {

// A greyed tick still counts as ticked, so states 2 and 4 give true, 3 and 5 false.
bool Ticked(const ui::TTreeNode* node) { return node->StateIndex == imgTicked || node->StateIndex == imgTickedDisabled; }
// The two group headings are never given a tick image, which is how they are told apart from
// module nodes. This needs the four image numbers to stay together at the top of the range.
bool IsCheckNode(const ui::TTreeNode* node) { return node->StateIndex >= imgTicked; }

// Takes out one '&' and leaves later ones: "E&xpand All" becomes "Expand All", and a doubled "&&"
// becomes a single "&".
std::string WithoutFirstAccelerator(const std::string& caption) {
  std::string text = caption;
  const size_t at = text.find('&');
  if (at != std::string::npos) text.erase(at, 1);
  return text;
}

}  // namespace

namespace {

// An item that a person cannot reach shows grey while it can be switched; one its module keeps off shows red.
void DetailNodeColour(ui::TCanvas& canvas, ui::TTreeNode* node) {
  // The root node of the detail tree carries no menu item and keeps its normal colour.
  if (!node || !node->Data) return;
  // Tested before visibility, so an item of a switched-off module is red even when it is hidden as
  // well.
  if (!node->CheckEnabled) {
    canvas.Font.Color = ui::clRed;
    return;
  }
  // Goes up through the parents because an item that is itself visible still cannot be reached
  // below a hidden one.
  for (auto* item = static_cast<ui::TMenuItem*>(node->Data); item; item = item->Parent())
    if (!item->Visible()) {
      canvas.Font.Color = ui::clGray;
      return;
    }
}

}  // namespace

// catalogue_ starts as a copy of the shared table, so FormCreate can narrow it for this window
// without changing what ModuleCatalogue returns. The main window learns of this window here
// already, before FormCreate calls back into it.
TfrmMenuControl::TfrmMenuControl(ui::TComponent* owner, TfrmAppMain* main)
    : coreui::TVyxForm(owner), tblSetup("tblSetup"), main_(main), catalogue_(ModuleCatalogue()) {
  SetName("frmMenuControl");
  main_->MenuControl = this;
  SetCaption("Menu Activations");
  SetClientWidth(620);
  SetClientHeight(460);
  SetPosition(ui::TPosition::poScreenCenter);
  tblSetup.TableName = "SETUP";
  pcMain = PlaceControl<ui::TPageControl>(this, this, "pcMain", 0, 0, 620, 420);
  pcMain->SetAnchors(ui::akLeft | ui::akTop | ui::akRight | ui::akBottom);
  tsMain = pcMain->AddPage("Main", "tsMain");
  tsDetail = pcMain->AddPage("Detail", "tsDetail");
  tvModules = PlaceControl<ui::TTreeView>(this, tsMain, "tvModules", 4, 4, 300, 380);
  tvModules->ReadOnly = true;
  memNote = PlaceControl<ui::TMemo>(this, tsMain, "memNote", 310, 4, 300, 380);
  memNote->SetReadOnly(true);
  memNote->SetText(
      "Tick the functions that apply to your company. This screen remains available so that legacy applications can "
      "be deactivated.");
  tvDetail = PlaceControl<ui::TTreeView>(this, tsDetail, "tvDetail", 4, 4, 604, 380);
  tvDetail->ReadOnly = true;
  btnExpandAll = PlaceControl<ui::TButton>(this, this, "btnExpandAll", 8, 428, 90, 25);
  btnExpandAll->SetCaption("E&xpand All");
  btnExpandAll->SetVisible(false);
  btnExpandAll->OnClick = [this](ui::TComponent*) { tvDetail->FullExpand(); };
  btnCollapseAll = PlaceControl<ui::TButton>(this, this, "btnCollapseAll", 104, 428, 90, 25);
  btnCollapseAll->SetCaption("Co&llapse All");
  btnCollapseAll->SetVisible(false);
  btnCollapseAll->OnClick = [this](ui::TComponent*) { tvDetail->FullCollapse(); };
  btnSaveClose = PlaceControl<ui::TButton>(this, this, "btnSaveClose", 400, 428, 110, 25);
  btnSaveClose->SetCaption("&Save && Close ");
  btnSaveClose->OnClick = [this](ui::TComponent*) { btnSaveCloseClick(); };
  btnClose = PlaceControl<ui::TButton>(this, this, "btnClose", 516, 428, 90, 25);
  btnClose->SetCaption("&Close");
  btnClose->OnClick = [this](ui::TComponent*) { btnCloseClick(); };
  // The click changes a tick, while the selection change below just shows the description. Moving
  // through the tree with the keyboard therefore reads the notes without switching anything.
  tvModules->OnClick = [this](ui::TComponent*) { tvModulesClickNode(tvModules->Selected()); };
  tvModules->OnChange = [this](ui::TComponent*, ui::TTreeNode*) { tvModulesChange(); };
  tvDetail->OnClick = [this](ui::TComponent*) { tvDetailClickNode(tvDetail->Selected()); };
  tvDetail->OnCustomDrawItem = [](ui::TTreeView&, ui::TCanvas& canvas, ui::TTreeNode* node, bool&) {
    DetailNodeColour(canvas, node);
  };
  pcMain->OnChange = [this](ui::TComponent*) { pcMainChange(); };
  OnCreate = [this](ui::TComponent*) { FormCreate(); };
  OnClose = [this](ui::TComponent*, ui::TCloseAction& action) { FormClose(action); };
}

// The nesting is a rule, not just layout: a module below another one cannot be switched while its
// parent is off, and goes off with it. Modules start ticked, which is the state a company without
// a stored tree gets.
void TfrmMenuControl::BuildDesignTree() {
  tvModules->Clear();
  auto check = [this](ui::TTreeNode* parent, const std::string& text) {
    ui::TTreeNode* node = tvModules->AddChild(parent, text);
    node->StateIndex = imgTicked;
    return node;
  };
  ui::TTreeNode* mainFunctions = tvModules->AddChild(nullptr, "Main Functions");
  check(mainFunctions, "Sales Commissions");
  ui::TTreeNode* jobs = check(mainFunctions, "Jobs Module");
  for (const char* c : {"Make Jobs", "Project Jobs", "Service Jobs", "Master Projects", "Configurator"}) check(jobs, c);
  check(check(mainFunctions, "Service Module"), "Advanced Service");
  check(mainFunctions, "Purchasing");
  ui::TTreeNode* inventory = check(mainFunctions, "Inventory");
  for (const char* c : {"Locations", "Point of Sale", "Product Catalogs", "Bills of Material"}) check(inventory, c);
  check(mainFunctions, "Forecasts");
  ui::TTreeNode* electives = tvModules->AddChild(nullptr, "Electives");
  for (const char* c : {"Supplier Catalog Import", "Formulas", "Product Matrix", "All Jobs", "Documents Directory",
                        "Report Writer", "Drawing Editor", "Workflows", "Brul-Statistics", "Operations"})
    check(electives, c);
}

// Leaves straight after the deletion, so the loop never goes on over a node list that has just
// changed. A caption without a node is ignored.
void TfrmMenuControl::RemoveModuleNode(const std::string& caption) {
  for (ui::TTreeNode* node : tvModules->AllNodes())
    if (node->Text() == caption) {
      node->Delete();
      return;
    }
}

// The order matters. The tree is trimmed before the stored ticks are loaded, the catalogue is then
// narrowed to the modules that still have a node, and just those are applied to the main window.
void TfrmMenuControl::FormCreate() {
  BuildDesignTree();
  if (auto* website = main_->MenuItem("Website1"); website && !website->Visible()) website->Free();
  for (const TModuleDef& module : ModuleCatalogue())
    if (ModuleCode(module.Caption).find('A') != std::string::npos) RemoveModuleNode(module.Caption);
  RemoveModuleNode("Master Projects");  // coded "AB", not in the catalogue
  for (const char* name : {"ShippingScreen1", "InvoiceScreen1"})
    if (auto* item = main_->MenuItem(name)) item->Free();
  // This one has no module code, so the loop above leaves it in place.
  RemoveModuleNode("Operations");
  LoadModuleTree();
  LoadModuleDescriptions();
  // Modules no longer in the tree take their buttons and menu items with them for this run.
  std::vector<TModuleDef> kept;
  for (const TModuleDef& module : catalogue_) {
    if (tvModules->FindNode(module.Caption)) {
      kept.push_back(module);
      continue;
    }
    // Toolbar buttons are hidden but menu items are freed, so later lookups by these names must
    // allow for null. A name that is neither kind of component, or is not found, is passed over.
    for (const std::string& name : module.Components) {
      ui::TComponent* component = main_->FindComponent(name);
      if (auto* button = dynamic_cast<coreui::TnfBtn*>(component)) button->SetVisible(false);
      if (auto* item = dynamic_cast<ui::TMenuItem*>(component)) item->Free();
    }
  }
  // From here on the removed modules are unknown to ApplyGroup and GetDeactivatedModuleItems.
  catalogue_ = kept;
  ApplyMainFunctions();
  ApplyElectives();
  main_->ApplyCompanyMenuConfig();
  main_->ApplyToolbarVisibility();
  main_->LayoutToolbar();
  // What was applied so far is the stored state and no choice of the user, so closing the window
  // now must not start a restore.
  moduleChanged_ = detailChanged_ = false;
  if (tvModules->GetFirstNode()) tvModules->SetSelected(tvModules->GetFirstNode());
}

// Runs at creation and again when unsaved changes are thrown away. The table is closed and opened
// first so that the ticks come from the row as it is now.
void TfrmMenuControl::LoadModuleTree() {
  tblSetup.Close();
  tblSetup.Open();
  db::TField& tree = tblSetup.FieldByName("CONFIGMNU1");
  db::TField& items = tblSetup.FieldByName("CONFIGMNU2");
  // Must be read before the defaults are written below, since afterwards CONFIGMNU1 is no longer
  // empty. Once true it stays true for the life of the window, even when a later call finds a
  // stored tree.
  neverActivated_ = neverActivated_ || (tree.IsNull() && items.IsNull());
  // The last argument gives the direction: false reads the field into the tree, true writes the
  // tree to the field.
  if (LoadOrSaveOutlineBlob(*tvModules, tree, false)) return;
  // Without a usable stored tree the company starts afresh: both fields are emptied, so the list
  // of single switched-off items goes too, and a fully ticked tree is stored.
  tblSetup.Edit();
  tree.Clear();
  items.Clear();
  tblSetup.Post();
  coreui::ShowPleaseWait("Please Wait - Updating Menu System...");
  for (ui::TTreeNode* node : tvModules->AllNodes())
    if (IsCheckNode(node)) node->StateIndex = imgTicked;
  LoadOrSaveOutlineBlob(*tvModules, tblSetup.FieldByName("CONFIGMNU1"), true);
  coreui::HidePleaseWait();
}

// Expects lines of the form caption=comma text and splits at the first '='.
// Inventory="Stock","Counts" gives the key "Inventory" and a note of two lines. Lines without '='
// are skipped, and a repeated caption keeps its last text. The name has no folder, so the file is
// looked for in the current directory; without it the map stays empty.
void TfrmMenuControl::LoadModuleDescriptions() {
  descriptions_.clear();
  std::ifstream in("MenuConf.dat");
  if (!in) return;
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    base::TStringList lines;
    lines.SetCommaText(base::TrimRight(line.substr(eq + 1)));
    descriptions_[line.substr(0, eq)] = lines.Text();
  }
}

// A module whose node was removed counts as inactive, just like one that is unticked.
bool TfrmMenuControl::ModuleActive(const std::string& caption) const {
  const ui::TTreeNode* node = tvModules->FindNode(caption);
  return node && Ticked(node);
}

// Looks at the node's own tick and not at its parents. This works because tvModulesClickNode
// unticks the nodes below a module together with it. Catalogue modules without a node keep
// whatever visibility their action has.
void TfrmMenuControl::ApplyGroup(const std::string& group) {
  for (ui::TTreeNode* node : tvModules->AllNodes())
    for (const TModuleDef& module : catalogue_)
      if (module.Group == group && module.Caption == node->Text()) main_->SetModuleActionVisible(module.Action, Ticked(node));
  main_->LayoutToolbar();
}

void TfrmMenuControl::ApplyMainFunctions() { ApplyGroup("Main Functions"); }
void TfrmMenuControl::ApplyElectives() { ApplyGroup("Electives"); }

void TfrmMenuControl::SetNodeTick(ui::TTreeNode* node, bool ticked, bool recurse) {
  if (IsCheckNode(node)) {
    // Keeps a greyed node greyed: unticking state 4 gives 5, not 3, and ticking state 3 gives 2.
    const bool disabled = node->StateIndex >= imgTickedDisabled;
    node->StateIndex = disabled ? (ticked ? imgTickedDisabled : imgUntickedDisabled) : (ticked ? imgTicked : imgUnticked);
    tvModules->NodeChanged(node, ui::TProp::Other);
  }
  if (recurse)
    for (int i = 0; i < node->Count(); ++i) SetNodeTick(node->Item(i), ticked, true);
}

// Applies the new state to the main window at once but stores nothing; moduleChanged_ tells the
// save button to write it and FormClose to undo it.
void TfrmMenuControl::tvModulesClickNode(ui::TTreeNode* node) {
  if (!node || !IsCheckNode(node) || !node->Parent()) return;
  // A module under an inactive module stays off.
  if (IsCheckNode(node->Parent()) && !Ticked(node->Parent())) return;
  const bool tick = !Ticked(node);
  // Unticking takes the modules below along, ticking does not bring them back. Switching Inventory
  // off also switches Locations off; switching Inventory on again leaves Locations off until it is
  // clicked itself.
  SetNodeTick(node, tick, !tick);
  ApplyMainFunctions();
  ApplyElectives();
  main_->ApplyToolbarVisibility();
  moduleChanged_ = true;
}

void TfrmMenuControl::tvModulesChange() {
  ui::TTreeNode* node = tvModules->Selected();
  // Without any descriptions the general text set in the constructor stays. With some loaded, a
  // node that has none empties the note.
  if (!node || descriptions_.empty()) return;
  auto it = descriptions_.find(node->Text());
  memNote->SetText(it == descriptions_.end() ? std::string() : it->second);
}

// Goes by the visibility of the actions in the main window, not by the ticks, so ApplyGroup must
// have run for the answer to match the tree. Names are added to what the list already holds.
void TfrmMenuControl::GetDeactivatedModuleItems(base::TStringList& list) const {
  for (const TModuleDef& module : catalogue_) {
    ui::TAction* action = main_->ModuleAction(module.Action);
    if (!action || action->Visible()) continue;
    for (const std::string& name : module.Components) list.Add(name);
  }
}

// Mirrors the main menu as it stands now. The nodes hold plain pointers to the menu items, so the
// tree must not outlive them; it is built anew on each visit to the tab and cleared on leaving it
// and on closing.
void TfrmMenuControl::BuildDetailTree() {
  ui::TCursorGuard busy;
  base::TStringList inactive;
  GetDeactivatedModuleItems(inactive);
  tvDetail->Clear();
  ui::TTreeNode* root = tvDetail->AddChild(nullptr, "Module Detail");
  root->StateIndex = imgTicked;
  std::function<void(ui::TMenuItem*, ui::TTreeNode*, bool, bool)> add = [&](ui::TMenuItem* item, ui::TTreeNode* parent,
                                                                              bool top, bool parentDisabled) {
    // Separators are left out below the top level, as a line in a submenu has no caption to show.
    if (item->IsSeparator() && !top) return;
    // Being off passes down: when a menu belongs to a switched-off module, the items under it
    // cannot be clicked either, even though their own names are not in the list.
    const bool disabled = parentDisabled || inactive.IndexOf(item->Name()) >= 0;
    ui::TTreeNode* node = tvDetail->AddChild(parent, WithoutFirstAccelerator(item->Caption()), item);
    // An item of a switched-off module gets 4 while it is visible and 5 while hidden; other items
    // get 2 or 3.
    node->StateIndex = disabled ? (item->Visible() ? imgTickedDisabled : imgUntickedDisabled)
                                : (item->Visible() ? imgTicked : imgUnticked);
    node->CheckEnabled = !disabled;
    for (int i = 0; i < item->Count(); ++i) add(item->Items(i), node, false, disabled);
  };
  ui::TMenuItem* menuRoot = main_->mmnMenu->Items();
  for (int i = 0; i < menuRoot->Count(); ++i) add(menuRoot->Items(i), root, true, false);
  tvDetail->FullExpand();
  // Remembers which switchable items were already hidden before any click in this tree.
  // RestoreStoredConfig must not show those again. Taking the list on a later visit would mix in
  // items hidden through this tree itself.
  if (firstDetailVisit_) {
    firstDetailVisit_ = false;
    for (ui::TTreeNode* node : tvDetail->AllNodes())
      if (node->Data && node->CheckEnabled && !Ticked(node))
        hiddenAtFirstVisit_.insert(static_cast<ui::TMenuItem*>(node->Data)->Name());
  }
}

void TfrmMenuControl::tvDetailClickNode(ui::TTreeNode* node) {
  if (!node || !node->Data || !node->CheckEnabled) return;
  const bool tick = !Ticked(node);
  // Carries the new tick down to the nodes below, passing through greyed ones without changing
  // their image, because an enabled node may sit under them.
  std::function<void(ui::TTreeNode*)> mark = [&](ui::TTreeNode* n) {
    if (n->CheckEnabled) n->StateIndex = tick ? imgTicked : imgUnticked;
    tvDetail->NodeChanged(n, ui::TProp::Other);
    for (int i = 0; i < n->Count(); ++i) mark(n->Item(i));
  };
  mark(node);
  auto* item = static_cast<ui::TMenuItem*>(node->Data);
  item->SetVisible(tick);
  // Kept by name for RestoreStoredConfig, which looks the item up again when the change is
  // dropped.
  if (!tick) hiddenByDetail_.insert(item->Name());
  main_->ApplyToolbarVisibility();
  detailChanged_ = true;
}

// Rebuilding on each visit picks up module changes made on the other page, since these decide
// which items are greyed.
void TfrmMenuControl::pcMainChange() {
  const bool detail = pcMain->ActivePage() == tsDetail;
  btnExpandAll->SetVisible(detail);
  btnCollapseAll->SetVisible(detail);
  if (detail)
    BuildDetailTree();
  else
    tvDetail->Clear();
}

base::TStringList TfrmMenuControl::ReadCompanyMenuConfig() {
  base::TStringList list;
  if (!tblSetup.Active()) tblSetup.Open();
  // Fetches the row again, so a list stored since the table was opened is seen.
  tblSetup.Refresh();
  LoadOrSaveStringListBlob(list, tblSetup.FieldByName("CONFIGMNU2"), false);
  return list;
}

void TfrmMenuControl::btnSaveCloseClick() {
  tblSetup.Refresh();
  // Saving without a click still counts as a decision. If both fields are empty, the module tree
  // is written anyway, so the next LoadModuleTree no longer takes the menus for never activated.
  if (!moduleChanged_ && !detailChanged_ && tblSetup.FieldByName("CONFIGMNU1").IsNull() &&
      tblSetup.FieldByName("CONFIGMNU2").IsNull())
    moduleChanged_ = true;
  if (detailChanged_) {
    base::TStringList off;
    for (ui::TTreeNode* node : tvDetail->AllNodes())
      if (node->Data && node->CheckEnabled && !Ticked(node)) off.Add(static_cast<ui::TMenuItem*>(node->Data)->Name());
    LoadOrSaveStringListBlob(off, tblSetup.FieldByName("CONFIGMNU2"), true);
  }
  if (moduleChanged_) LoadOrSaveOutlineBlob(*tvModules, tblSetup.FieldByName("CONFIGMNU1"), true);
  // Has to come before Close, because Close leads to FormClose, which would otherwise take the
  // saved changes for unsaved ones and restore.
  moduleChanged_ = detailChanged_ = false;
  hiddenByDetail_.clear();
  Close();
}

// Leaves the change flags as they are, so FormClose drops what was not saved.
void TfrmMenuControl::btnCloseClick() { Close(); }

// Undoes unsaved clicks. The module ticks are read back and applied first, then the single items
// hidden in the detail tree are shown again.
void TfrmMenuControl::RestoreStoredConfig() {
  LoadModuleTree();
  ApplyMainFunctions();
  ApplyElectives();
  const base::TStringList stored = ReadCompanyMenuConfig();
  // An item comes back if it was hidden here, was not hidden at the first visit and is not in the
  // stored list. A name found in either of those was off for another reason and stays off. The
  // lookup can give null, as FormCreate frees some items.
  for (const std::string& name : hiddenByDetail_)
    if (!hiddenAtFirstVisit_.count(name) && stored.IndexOf(name) < 0)
      if (ui::TMenuItem* item = main_->MenuItem(name)) item->SetVisible(true);
  hiddenByDetail_.clear();
  main_->ApplyToolbarVisibility();
  // Comes after the loop, so that what it sets is not overwritten by items being shown again.
  main_->ApplyJobsMenuRights();
}

// Handles each way of closing, the save button included, which has cleared the flags by then.
void TfrmMenuControl::FormClose(ui::TCloseAction& action) {
  if (moduleChanged_ || detailChanged_) RestoreStoredConfig();
  moduleChanged_ = detailChanged_ = false;
  // Puts the window back on its first page for the next showing and does what pcMainChange does on
  // leaving the detail page, so no pointers to menu items are kept while it is hidden.
  pcMain->SetActivePage(tsMain);
  tvDetail->Clear();
  btnExpandAll->SetVisible(false);
  btnCollapseAll->SetVisible(false);
  action = ui::TCloseAction::caHide;
}

TfrmMenuControl* CreateMenuControl(TfrmAppMain* main) {
  auto* window = ui::Create<TfrmMenuControl>(&ui::Application(), main);
  main->MenuControl = window;
  return window;
}

void ShowMenuControl() {
  // Does nothing before the main window and its menu window exist.
  if (TfrmAppMain* main = AppMain(); main && main->MenuControl) main->MenuControl->ShowModal();
}

}  // namespace shell
