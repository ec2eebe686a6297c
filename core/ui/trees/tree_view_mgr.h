#pragma once
// Shows an object-node graph in a tree view and keeps the two in step: one tree node per shown node,
// children made only when a tree node first expands, a menu per node, and dragging inside the tree with
// rules and events that leave the drop itself to the screen. The tree view's own handlers keep running:
// the manager saves them when it takes the tree over and calls them first.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ui/trees/object_node.h"
#include "platform/ui/controls/menus.h"
#include "platform/ui/grids/tree_view.h"

namespace coreui {

class TMgrNodeLink;

class TMgrTreeNode : public ui::TTreeNode {
 public:
  using ui::TTreeNode::TTreeNode;
  ~TMgrTreeNode() override;
  TMgrNodeLink* Link = nullptr;
  bool ChildrenPending = false;  // holding only the placeholder child
};

// Joins one tree node to the object node it shows.
class TMgrNodeLink {
 public:
  ~TMgrNodeLink() {
    if (TreeNode) TreeNode->Link = nullptr;
  }
  TMgrTreeNode* TreeNode = nullptr;
  TObjNode* ObjNode = nullptr;
};

// How a tree view makes its nodes: a node class stands for the function that makes one.
using TTreeNodeClass = std::function<std::unique_ptr<ui::TTreeNode>(ui::TTreeView& tree)>;

// A tree view that asks for the class of every node it makes.
class TTreeViewNdClss : public ui::TTreeView {
 public:
  explicit TTreeViewNdClss(ui::TComponent* owner = nullptr);
  std::function<void(ui::TComponent* sender, TTreeNodeClass& nodeClass)> OnCreateNodeClass;
};

using TAddTVChildEvent = std::function<void(TMgrNodeLink* aNodeLink)>;
using TNodeWillHaveChildrenEvent = std::function<void(TMgrNodeLink* aParentNodeLink, TNullBool& abWillHaveChildren)>;
using TLoadChildNodesEvent = std::function<void(TMgrNodeLink* aMgrNodeLink)>;
using TPopUpSelectedEvent = std::function<void(ui::TPopupMenu* aPopupMenu, TMgrNodeLink* aSelectedNodeLink,
                                               ui::TPoint& aPopPoint, bool& abAllowPopup)>;
using TCanDragLinkEvent = std::function<void(TMgrNodeLink* aDragNodeLink, bool& abCanDrag)>;
using TCanDropLinkEvent = std::function<void(TMgrNodeLink* aDragNodeLink, TMgrNodeLink* aTargNodeLink, bool& abCanDrop)>;
using TDropLinkEvent = std::function<void(TMgrNodeLink* aDragNodeLink, TMgrNodeLink* aTargNodeLink)>;

class TObjNdTVMgr : public ui::TComponent {
 public:
  explicit TObjNdTVMgr(ui::TComponent* owner = nullptr);
  ~TObjNdTVMgr() override;
  void Notification(ui::TComponent* component, ui::TOperation operation) override;

  TTreeViewNdClss* TreeView() const { return treeView_; }
  virtual void SetTreeView(TTreeViewNdClss* value);
  ui::TPopupMenu* PopupMenu() const { return popupMenu_; }
  void SetPopupMenu(ui::TPopupMenu* menu);
  TObjNodeList* RootList() const { return rootList_; }
  void SetRootList(TObjNodeList* list) { rootList_ = list; }

  TNodeWillHaveChildrenEvent OnNodeWillHaveChildren;
  TLoadChildNodesEvent OnLoadChildNodesEvent;
  TAddTVChildEvent OnAddTVChild;
  TPopUpSelectedEvent BeforePopUpSelected;
  TCanDragLinkEvent OnCanDragLink;
  TCanDropLinkEvent OnCanDropLink;
  ui::TDragOverEvent ExternalTVDragOver;
  ui::TDragDropEvent ExternalTVDragDrop;
  TDropLinkEvent OnDropLink;
  bool AllowDragDrop = true;

  TMgrTreeNode* AddTreeNode(ui::TTreeNode* parentTreeNode, TObjNode* node);
  void UpdateExpandable(TMgrNodeLink* link);
  void Rebuild(bool expandTopLevel);
  void ExpandPending(TMgrTreeNode* treeNode);
  void ShowNodeMenu(ui::TPopupMenu* menu, TMgrNodeLink* link, ui::TPoint point);
  ui::TTreeNode* GetSelectedTreeNode() const;
  TMgrTreeNode* GetSelectedMgrNode() const;
  TObjNode* GetSelectedObjNode() const;
  bool GetSelection(TMgrTreeNode*& treeNode, TObjNode*& node) const;
  TMgrNodeLink* DragLink() const { return dragLink_; }
  int LinkCount() const { return static_cast<int>(links_.size()); }

  virtual void GetTreeNodeClass(ui::TComponent* sender, TTreeNodeClass& nodeClass);
  virtual void BeginNodeDrag(int x, int y);
  virtual void TreeExpanding(ui::TComponent* sender, ui::TTreeNode* node, bool& allowExpansion);
  virtual void TreeDeletion(ui::TComponent* sender, ui::TTreeNode* node);
  virtual void TreeContextPopup(ui::TComponent* sender, ui::TPoint mousePos, bool& handled);
  virtual void TreeMouseDown(ui::TComponent* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  virtual void TreeMouseMove(ui::TComponent* sender, ui::TShiftState shift, int x, int y);
  virtual void TreeMouseUp(ui::TComponent* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y);
  virtual void TreeDragOver(ui::TComponent* sender, ui::TComponent* source, int x, int y, ui::TDragState state,
                            bool& accept);
  virtual void TreeDragDrop(ui::TComponent* sender, ui::TComponent* source, int x, int y);
  virtual bool CanDropOn(TMgrNodeLink* dragLink, int x, int y);
  virtual void AddChildNodes(ui::TTreeNode* treeNode, TObjNodeList& nodeList);
  virtual void LoadChildNodes(TMgrNodeLink* link);
  virtual bool CanDragLink(TMgrNodeLink* link);
  virtual bool CanMoveUnder(TMgrNodeLink* dragLink, TMgrNodeLink* targetLink);
  virtual bool IsNodeShown(const TObjNode* node) const;
  virtual void SwitchSiblings(TMgrNodeLink* linkA, TMgrNodeLink* linkB);

 private:
  struct SavedHandlers {
    ui::TTVExpandingEvent expanding;
    ui::TTVNodeEvent deletion;
    ui::TContextPopupEvent contextPopup;
    ui::TMouseEvent mouseDown, mouseUp;
    ui::TMouseMoveEvent mouseMove;
    ui::TDragOverEvent dragOver;
    ui::TDragDropEvent dragDrop;
  };
  void PutBackHandlers();
  // The node at a point, counted only on its text and the indent before it (where a press picks a node up).
  TMgrTreeNode* DragHit(int x, int y) const;
  TMgrNodeLink* HitLink(int x, int y) const;
  void RemoveLink(TMgrNodeLink* link);

  TObjNodeList* rootList_ = nullptr;
  TTreeViewNdClss* treeView_ = nullptr;
  TTreeViewNdClss* savedFor_ = nullptr;
  SavedHandlers saved_;
  std::vector<std::unique_ptr<TMgrNodeLink>> links_;
  ui::TPopupMenu* popupMenu_ = nullptr;
  TMgrNodeLink* dragLink_ = nullptr;
  bool pendingDrag_ = false;
  int pressX_ = 0, pressY_ = 0;
  TMgrTreeNode* pressedNode_ = nullptr;
};

// Rooted at a relation: a drop that would leave a member under the same parent member is refused.
class TRltnNdTVMgr : public TObjNdTVMgr {
 public:
  using TObjNdTVMgr::TObjNdTVMgr;
  bool CanMoveUnder(TMgrNodeLink* dragLink, TMgrNodeLink* targetLink) override;
  TRelationNode* RootRelation() const { return rootRelation_; }
  void SetRootRelation(TRelationNode* relation);

 private:
  TRelationNode* rootRelation_ = nullptr;
};

// Also hides the relation level: a member's rows of all its relations appear directly under it.
class THideRltnNdTVMgr : public TRltnNdTVMgr {
 public:
  using TRltnNdTVMgr::TRltnNdTVMgr;
  void AddChildNodes(ui::TTreeNode* treeNode, TObjNodeList& nodeList) override;
  void LoadChildNodes(TMgrNodeLink* link) override;
};

}  // namespace coreui
