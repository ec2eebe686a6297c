/*
 * Shows bills as a tree and lets the user choose its levels in a drop-down of check rows. The
 * frame makes the view, manager, settings, access object and root link in that order, since later
 * parts are given earlier ones. LoadTree loads the root set and has the manager rebuild the view,
 * and the manager calls back for the images of the nodes it adds. Accepting the drop-down writes
 * the checks into the settings object that the root link was created with and then calls the host,
 * which has to load the tree again.
 */
#include "areas/bom/editor/bom_tree_frames.h"

#include "core/ui/bom/bom_images.h"
#include "core/ui/screens/control_makers.h"
#include "platform/ui/model/form.h"

namespace bom {

using coreui::TBomImageKind;
using coreui::TBomImages;

// ---- TBomsRootLink

void TBomsRootLink::AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const {
  // The inherited conditions go in first, so the hook finds them already in the builder.
  TBomSetLink::AddLoadConditions(builder, set);
  if (OnAddRootWhere) OnAddRootWhere(const_cast<TBomsRootLink&>(*this), builder);
}

// ---- TDrpDwnBomTreeDisp

namespace {

// Rows are added in table order and later addressed by their TRow value as an index, so the table
// has to follow the enum: rwDisplayTasks is 2 and stands third.
struct TDisplayRowText {
  TDrpDwnBomTreeDisp::TRow row;
  const char* name;
  const char* caption;
};
// The order the drop-down shows its rows in.
constexpr TDisplayRowText kDisplayRows[] = {
    {TDrpDwnBomTreeDisp::rwCurrentRevisionsOnly, "rowCurrentRevisionsOnly", "Current Revisions Only"},
    {TDrpDwnBomTreeDisp::rwDisplayRoutings, "rowDisplayRoutings", "Display Routings"},
    {TDrpDwnBomTreeDisp::rwDisplayTasks, "rowDisplayTasks", "Display Tasks"},
    {TDrpDwnBomTreeDisp::rwDisplayComponents, "rowDisplayComponents", "Display Components"},
    {TDrpDwnBomTreeDisp::rwDisplayReferences, "rowDisplayReferences", "Display References"},
    {TDrpDwnBomTreeDisp::rwDisplayOutputs, "rowDisplayOutputs", "Display Outputs"},
};

// The row a master rules, or -1.
int DependentRowOf(TDrpDwnBomTreeDisp::TRow master) {
  // Neither dependent is itself a master, so one step is enough and MasterChanged needs no
  // recursion. -1 cannot be a row, as TRow starts at 0.
  if (master == TDrpDwnBomTreeDisp::rwDisplayComponents) return TDrpDwnBomTreeDisp::rwDisplayReferences;
  if (master == TDrpDwnBomTreeDisp::rwDisplayRoutings) return TDrpDwnBomTreeDisp::rwDisplayTasks;
  return -1;
}

}  // namespace

TDrpDwnBomTreeDisp::TDrpDwnBomTreeDisp(ui::TComponent* owner) : coreui::TfrmDropDownSize(owner) {
  SetName("DrpDwnBomTreeDisp");
  SetBounds(0, 0, 200, 170);
  pnlButtons = coreui::MakePanel(this, this, "pnlButtons", ui::TAlign::alBottom, 26);
  pnlButtons->BevelOuter = ui::TBevelCut::bvNone;
  btnOK = coreui::MakeButton(this, pnlButtons, "btnOK", "&OK", "&OK", 70, 4, 60, 18);
  btnCancel = coreui::MakeButton(this, pnlButtons, "btnCancel", "&Cancel", "Cancel", 135, 4, 60, 18);
  for (ui::TButton* b : {btnOK, btnCancel}) {
    b->SetCursor(ui::crHandPoint);
    // Anchored to the right, the buttons keep their distance from that edge when the drop-down is
    // resized.
    b->SetAnchors(ui::akTop | ui::akRight);
  }
  btnOK->OnClick = [this](ui::TComponent*) { AcceptDropDown(); };
  btnCancel->OnClick = [this](ui::TComponent*) { CancelDropDown(); };
  inspDisplay = ui::Create<ui::TInspector>(this);
  inspDisplay->SetName("inspDisplay");
  inspDisplay->SetParent(this);
  inspDisplay->SetAlign(ui::TAlign::alClient);
  for (const TDisplayRowText& r : kDisplayRows) {
    ui::TInspectorRow row;
    row.Name = r.name;
    row.Caption = r.caption;
    row.Kind = ui::TInspectorRowKind::irCheck;
    // Rows start unchecked without passing through MasterChanged; the dependents get their
    // read-only state once LoadSettings sets the masters.
    row.Value = row.UncheckedValue;
    inspDisplay->AddRow(row);
  }
  inspDisplay->OnEdited = [this](ui::TInspector&, int row) { RowEdited(row); };
}

void TDrpDwnBomTreeDisp::InitForm() {
  coreui::TfrmDropDownSize::InitForm();
  // Set after the inherited step, so that a default given there does not replace it.
  DefMinHeight = 160;
}

// Compares text: whatever differs from the row's checked value counts as unchecked.
bool TDrpDwnBomTreeDisp::RowChecked(TRow row) const {
  ui::TInspectorRow& r = inspDisplay->Rows(row);
  return inspDisplay->RowValue(row).AsString() == r.CheckedValue;
}

bool TDrpDwnBomTreeDisp::RowReadOnly(TRow row) const { return inspDisplay->Rows(row).ReadOnly; }

// The value must be stored before MasterChanged, which reads it back through RowChecked. The
// read-only flag is not consulted, so code can set a row that the user cannot edit.
void TDrpDwnBomTreeDisp::SetRowChecked(TRow row, bool checked) {
  ui::TInspectorRow& r = inspDisplay->Rows(row);
  r.Value = checked ? r.CheckedValue : r.UncheckedValue;
  MasterChanged(row);
  inspDisplay->Changed(ui::TProp::Rows);
}

void TDrpDwnBomTreeDisp::RowEdited(int row) { MasterChanged(static_cast<TRow>(row)); }

// Checking the master again only unlocks the dependent and does not bring back its old check:
// after Display Routings is switched off and on, Display Tasks stays unchecked.
void TDrpDwnBomTreeDisp::MasterChanged(TRow master) {
  const int dependent = DependentRowOf(master);
  if (dependent < 0) return;
  ui::TInspectorRow& d = inspDisplay->Rows(dependent);
  const bool on = RowChecked(master);
  d.ReadOnly = !on;
  // A grey row reads as the unavailable text a disabled caption has.
  d.CaptionColor = on ? ui::clNone : ui::clGrayText;
  if (!on) d.Value = d.UncheckedValue;
  inspDisplay->Changed(ui::TProp::Rows);
}

// Masters before their dependents, so that a dependent keeps its stored value while it stays read-only.
void TDrpDwnBomTreeDisp::LoadSettings(const TBomTreeSettingsObj* settings) {
  if (!settings) return;
  SetRowChecked(rwCurrentRevisionsOnly, settings->CurrentRevisionsOnly);
  // With DisplayComponents false and DisplayReferences true, this call unchecks and locks the
  // references row, and the next one checks it again while it stays locked. SaveSettings then
  // writes true back; in the reverse order the stored value would be lost.
  SetRowChecked(rwDisplayComponents, settings->DisplayComponents);
  SetRowChecked(rwDisplayReferences, settings->DisplayReferences);
  SetRowChecked(rwDisplayRoutings, settings->DisplayRoutings);
  SetRowChecked(rwDisplayTasks, settings->DisplayTasks);
  SetRowChecked(rwDisplayOutputs, settings->DisplayOutputs);
}

void TDrpDwnBomTreeDisp::SaveSettings(TBomTreeSettingsObj* settings) const {
  if (!settings) return;
  settings->CurrentRevisionsOnly = RowChecked(rwCurrentRevisionsOnly);
  settings->DisplayComponents = RowChecked(rwDisplayComponents);
  settings->DisplayReferences = RowChecked(rwDisplayReferences);
  settings->DisplayRoutings = RowChecked(rwDisplayRoutings);
  settings->DisplayTasks = RowChecked(rwDisplayTasks);
  settings->DisplayOutputs = RowChecked(rwDisplayOutputs);
}

void TDrpDwnBomTreeDisp::DoShow() {
  pnlButtons->SetTop(ClientHeight() - pnlButtons->Height());
  // Cancel is placed first because OK is measured from it. With a panel client width of 200 and
  // buttons 60 wide, Cancel goes to 200 - 60 - 5 = 135 and OK to 135 - 60 - 10 = 65.
  btnCancel->SetLeft(pnlButtons->ClientWidth() - btnCancel->Width() - 5);
  btnOK->SetLeft(btnCancel->Left() - btnOK->Width() - 10);
  coreui::TfrmDropDownSize::DoShow();
  SetActiveControl(inspDisplay);
}

// ---- TFraBomTree

TFraBomTree::TFraBomTree(ui::TComponent* owner) : ui::TPanel(owner) {
  SetName("FraBomTree");
  BevelOuter = ui::TBevelCut::bvNone;
  // Font() is copied here, so the new name reaches the panel only through SetFont.
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);
}

// Users go before what they use: the manager before the tree view it was given, the root link
// before the settings and the access object. The null tests cover a frame destroyed before
// AfterConstruction had made its parts.
TFraBomTree::~TFraBomTree() {
  if (manager_) manager_->Free();
  manager_ = nullptr;
  if (treeView_) treeView_->Free();
  treeView_ = nullptr;
  rootLink_.reset();
  settings_.reset();
  access_.reset();
}

// Each part is stored in its member before the next step runs, because the steps read the members:
// the manager's setup takes treeView_, the root link's creation settings_ and its setup access_. A
// variant that overrides a step can rely on the parts made before it, but not on later ones.
void TFraBomTree::AfterConstruction() {
  ui::TPanel::AfterConstruction();
  treeView_ = CreateTreeView();
  SetupTreeView(*treeView_);
  manager_ = CreateTreeManager();
  SetupTreeManager(*manager_);
  settings_ = CreateTreeSettings();
  SetupTreeSettings(*settings_);
  access_.reset(CreateAccessObject());
  SetupAccessObject(*access_);
  rootLink_ = CreateRootLink();
  SetupRootLink(*rootLink_);
  pendingAccept_ = nullptr;
}

// Made without an owner, so the frame's destructor has to free it.
coreui::TTreeViewNdClss* TFraBomTree::CreateTreeView() { return ui::Create<coreui::TTreeViewNdClss>(nullptr); }

void TFraBomTree::SetupTreeView(coreui::TTreeViewNdClss& view) {
  view.SetName("tvBom");
  view.SetParent(this);
  view.SetAlign(ui::TAlign::alClient);
  view.Images = &TBomImages::GetImageList();
  view.Indent = 19;
  view.ReadOnly = true;
  // OnTVChange is looked up at each event, so the host may set or replace it at any time after
  // construction.
  view.OnChange = [this](ui::TComponent*, ui::TTreeNode* node) {
    if (OnTVChange) OnTVChange(treeView_, node);
  };
}

coreui::TRltnNdTVMgr* TFraBomTree::CreateTreeManager() { return ui::Create<coreui::TRltnNdTVMgr>(nullptr); }

void TFraBomTree::SetupTreeManager(coreui::TRltnNdTVMgr& manager) {
  manager.AllowDragDrop = false;
  manager.SetTreeView(treeView_);
  // The call goes through the virtual method, so a variant's own choice of images is used.
  manager.OnAddTVChild = [this](coreui::TMgrNodeLink* link) { AssignNodeImages(link); };
}

coreui::TSqlAccessObj* TFraBomTree::CreateAccessObject() { return ui::Create<coreui::TVyxSqlAccessObj>(nullptr); }

std::unique_ptr<TBomTreeSettingsObj> TFraBomTree::CreateTreeSettings() { return std::make_unique<TBomTreeSettingsObj>(); }

// Sets this one flag only; the others keep the values that TBomTreeSettingsObj starts with.
void TFraBomTree::SetupTreeSettings(TBomTreeSettingsObj& settings) { settings.CurrentRevisionsOnly = false; }

std::unique_ptr<TBomsRootLink> TFraBomTree::CreateRootLink() {
  return coreui::TObjNode::CreateRoot<TBomsRootLink>(settings_.get());
}

void TFraBomTree::SetupRootLink(TBomsRootLink& link) { link.SetSqlAccess(access_.get()); }

// The hook is consulted when the load conditions are built, so bills already listed stay until the
// next LoadTree. Before AfterConstruction there is no root link and the hook is dropped.
void TFraBomTree::SetRootFilterHook(TBomsRootLink::TAddRootWhereEvent hook) {
  if (rootLink_) rootLink_->OnAddRootWhere = std::move(hook);
}

// The drop-down is made once and reused. Loading the settings each time overwrites edits left from
// a cancelled use, and the new callback replaces one that a cancel left waiting.
void TFraBomTree::ShowDisplaySettings(ui::TControl& button, TAcceptedEvent onAccepted) {
  if (!dropDown_) dropDown_ = ui::Create<TDrpDwnBomTreeDisp>(this);
  pendingAccept_ = std::move(onAccepted);
  dropDown_->LoadSettings(settings_.get());
  dropDown_->DropDownUnder(button, [this](coreui::TfrmDropDown*) { DisplayAccepted(); });
}

// The settings are saved first, so the callback already sees the new values. The callback is moved
// to a local and the member cleared before the call, so that it may open the drop-down again
// without its new callback being wiped afterwards.
void TFraBomTree::DisplayAccepted() {
  dropDown_->SaveSettings(settings_.get());
  TAcceptedEvent callback = std::move(pendingAccept_);
  pendingAccept_ = nullptr;
  if (callback) callback(*this);
}

// The set is loaded before the manager gets the link, so that the rebuild works on the current
// bills.
void TFraBomTree::LoadTree() {
  rootLink_->GetLinkSet().Load();
  manager_->SetRootRelation(rootLink_.get());
  manager_->Rebuild(false);
}

void TFraBomTree::ClearTree() {
  // The handler is taken off while the nodes go, so that the host hears no change events from a
  // tree being emptied. Both the normal and the exception path put it back.
  ui::TTVNodeEvent change = treeView_->OnChange;
  treeView_->OnChange = nullptr;
  try {
    treeView_->BeginUpdate();
    treeView_->Clear();
    treeView_->EndUpdate();
  } catch (...) {
    treeView_->OnChange = change;
    throw;
  }
  treeView_->OnChange = change;
  // The manager lets go of the relation before the link's children are cleared, so that it is not
  // left pointing at freed objects.
  manager_->SetRootRelation(nullptr);
  manager_->SetRootList(nullptr);
  rootLink_->ClearChildren();
}

void TFraBomTree::AssignNodeImages(coreui::TMgrNodeLink* info) {
  if (!info || !info->TreeNode) return;
  const coreui::TObjNode* node = info->ObjNode;
  // For these kinds the selected image has to follow the normal one directly in the image list:
  // index 12 gives the pair 12 and 13.
  auto pair = [](TBomImageKind kind) {
    const int index = TBomImages::ImageIndexOf(kind);
    return std::pair<int, int>{index, index + 1};
  };
  auto bomType = [](TBomType type) {
    return std::pair<int, int>{TBomImages::BomTypeImageIndex(type, false), TBomImages::BomTypeImageIndex(type, true)};
  };
  // The pair stays -1 when there is no object node or no class matches, as a dynamic_cast of null
  // gives null.
  std::pair<int, int> images{-1, -1};
  // A dynamic_cast also succeeds for derived classes, so a new kind has to go above any entry it
  // derives from, or it gets that entry's images.
  if (auto* bill = dynamic_cast<const TBomRow*>(node)) images = bomType(bill->BomObj().BomType);
  else if (auto* method = dynamic_cast<const TMethodRow*>(node))
    images = {TBomImages::MethodStatusImageIndex(method->MethodObj().Status, false),
              TBomImages::MethodStatusImageIndex(method->MethodObj().Status, true)};
  else if (dynamic_cast<const TStageRow*>(node)) images = pair(TBomImageKind::SEQUENCEBMP);
  else if (dynamic_cast<const TTaskRow*>(node)) images = pair(TBomImageKind::TASKBMP);
  else if (auto* sub = dynamic_cast<const TSubBomCompRow*>(node)) images = bomType(sub->SubBomObj().SubBomType);
  else if (dynamic_cast<const TItemMCompRow*>(node)) images = pair(TBomImageKind::MITEMBMP);
  else if (dynamic_cast<const TItemPCompRow*>(node)) images = pair(TBomImageKind::PITEMBMP);
  else if (dynamic_cast<const TDescrCompRow*>(node)) images = pair(TBomImageKind::DESCRIPTORBMP);
  else if (dynamic_cast<const TItemCompRow*>(node)) images = pair(TBomImageKind::MITEMBMP);
  else if (dynamic_cast<const TCompRow*>(node)) images = pair(TBomImageKind::UNKITEMBMP);
  else if (dynamic_cast<const TRefRow*>(node)) images = pair(TBomImageKind::REFERENCEBMP);
  else if (dynamic_cast<const TOutRow*>(node)) images = pair(TBomImageKind::BOMSECOUTBMP);
  else if (dynamic_cast<const TMethodLink*>(node)) images = pair(TBomImageKind::REVISIONSBMP);
  else if (dynamic_cast<const TStageLink*>(node)) images = pair(TBomImageKind::SEQUENCESBMP);
  else if (dynamic_cast<const TTaskLink*>(node)) images = pair(TBomImageKind::TASKSBMP);
  else if (dynamic_cast<const TCompLink*>(node)) images = pair(TBomImageKind::COMPONENTSBMP);
  else if (dynamic_cast<const TRefLink*>(node)) images = pair(TBomImageKind::REFERENCESBMP);
  else if (dynamic_cast<const TOutLink*>(node)) images = pair(TBomImageKind::OUTPUTSBMP);
  else if (dynamic_cast<const coreui::TSqlLink*>(node)) images = pair(TBomImageKind::UNKITEMBMP);
  info->TreeNode->ImageIndex = images.first;
  info->TreeNode->SelectedIndex = images.second;
}

// ---- TFraBomCompsOnlyTree

coreui::TRltnNdTVMgr* TFraBomCompsOnlyTree::CreateTreeManager() { return ui::Create<coreui::THideRltnNdTVMgr>(this); }

// Runs before the root link is created, so the link starts with these values. The base setup is
// not called, which is why the revision flag is set here too.
void TFraBomCompsOnlyTree::SetupTreeSettings(TBomTreeSettingsObj& settings) {
  settings.CurrentRevisionsOnly = true;
  settings.DisplayComponents = true;
  settings.DisplayReferences = false;
  settings.DisplayRoutings = false;
  settings.DisplayTasks = false;
  settings.DisplayOutputs = false;
}

}  // namespace bom
