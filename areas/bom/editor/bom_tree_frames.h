#pragma once
// Frames that show bills of material as a read-only tree: the frame owns its tree view, the tree-view
// manager, the display settings, the database access of the tree and the root link whose set lists the
// bills (every bill unless the host filters them through a hook). Each part is made and set up by an
// overridable step, so that variants change only what differs. The display settings are changed through a
// drop-down of check rows and take effect when the host loads the tree again.
#include <functional>
#include <memory>
#include <string>

#include "areas/bom/editor/bom_tree_nodes.h"
#include "core/ui/lookups/drop_down.h"
#include "core/ui/trees/tree_view_mgr.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/tree_list.h"

namespace bom {

// The root of every bill-of-material tree: the host's hook decides which bills its set lists.
class TBomsRootLink : public TBomSetLink {
 public:
  using TAddRootWhereEvent = std::function<void(TBomsRootLink& link, core::TSelectBuilder& builder)>;
  TAddRootWhereEvent OnAddRootWhere;
  void AddLoadConditions(core::TSelectBuilder& builder, const coreui::TSqlSet& set) const override;
};

// The display settings as six check rows; "Display Components" rules "Display References" and "Display
// Routings" rules "Display Tasks": while the master is unchecked its dependent is unchecked and read-only.
class TDrpDwnBomTreeDisp : public coreui::TfrmDropDownSize {
 public:
  enum TRow { rwCurrentRevisionsOnly, rwDisplayRoutings, rwDisplayTasks, rwDisplayComponents, rwDisplayReferences,
              rwDisplayOutputs };
  explicit TDrpDwnBomTreeDisp(ui::TComponent* owner = nullptr);

  ui::TPanel* pnlButtons = nullptr;
  ui::TButton *btnOK = nullptr, *btnCancel = nullptr;
  ui::TInspector* inspDisplay = nullptr;

  void InitForm() override;
  // Nothing when there are no settings.
  void LoadSettings(const TBomTreeSettingsObj* settings);
  void SaveSettings(TBomTreeSettingsObj* settings) const;
  bool RowChecked(TRow row) const;
  // As the user's edit does: a master row sets up its dependent.
  void SetRowChecked(TRow row, bool checked);
  bool RowReadOnly(TRow row) const;

 protected:
  void DoShow() override;

 private:
  void RowEdited(int row);
  void MasterChanged(TRow master);
};

class TFraBomTree : public ui::TPanel {
 public:
  using TAcceptedEvent = std::function<void(TFraBomTree& frame)>;
  explicit TFraBomTree(ui::TComponent* owner = nullptr);
  ~TFraBomTree() override;
  // The construction steps: the virtual ones reach the variant only once the object is whole.
  void AfterConstruction() override;

  coreui::TTreeViewNdClss* TreeView() const { return treeView_; }
  coreui::TRltnNdTVMgr* TreeManager() const { return manager_; }
  TBomTreeSettingsObj* TreeSettings() const { return settings_.get(); }
  coreui::TSqlAccessObj* AccessObject() const { return access_.get(); }
  TBomsRootLink* RootLink() const { return rootLink_.get(); }
  TDrpDwnBomTreeDisp* DisplayDropDown() const { return dropDown_; }

  // The tree view's change event, passed on with the tree view and the new node.
  std::function<void(coreui::TTreeViewNdClss* view, ui::TTreeNode* node)> OnTVChange;

  void SetRootFilterHook(TBomsRootLink::TAddRootWhereEvent hook);
  // Drops the settings down under the button; onAccepted hears an accept (not a cancel) of this drop-down.
  void ShowDisplaySettings(ui::TControl& button, TAcceptedEvent onAccepted);
  // The bills of the root set, nothing expanded; child levels load as the user expands them.
  virtual void LoadTree();
  virtual void ClearTree();

 protected:
  virtual coreui::TTreeViewNdClss* CreateTreeView();
  virtual void SetupTreeView(coreui::TTreeViewNdClss& view);
  virtual coreui::TRltnNdTVMgr* CreateTreeManager();
  virtual void SetupTreeManager(coreui::TRltnNdTVMgr& manager);
  virtual coreui::TSqlAccessObj* CreateAccessObject();
  virtual void SetupAccessObject(coreui::TSqlAccessObj& access) {}
  virtual std::unique_ptr<TBomTreeSettingsObj> CreateTreeSettings();
  virtual void SetupTreeSettings(TBomTreeSettingsObj& settings);
  virtual std::unique_ptr<TBomsRootLink> CreateRootLink();
  virtual void SetupRootLink(TBomsRootLink& link);
  // The glyph of a node, the first matching kind deciding: a class is tried before the classes it derives from.
  virtual void AssignNodeImages(coreui::TMgrNodeLink* info);

 private:
  void DisplayAccepted();
  coreui::TTreeViewNdClss* treeView_ = nullptr;
  coreui::TRltnNdTVMgr* manager_ = nullptr;
  std::unique_ptr<TBomTreeSettingsObj> settings_;
  ui::TOwned<coreui::TSqlAccessObj> access_;
  std::unique_ptr<TBomsRootLink> rootLink_;
  TDrpDwnBomTreeDisp* dropDown_ = nullptr;
  TAcceptedEvent pendingAccept_;
};

// Bills with their components only, current revisions only, the link level hidden: components hang directly
// under their bills and sub-bills open into their own components.
class TFraBomCompsOnlyTree : public TFraBomTree {
 public:
  using TFraBomTree::TFraBomTree;

 protected:
  coreui::TRltnNdTVMgr* CreateTreeManager() override;
  void SetupTreeSettings(TBomTreeSettingsObj& settings) override;
};

}  // namespace bom
