/*
 * Shows a list of object nodes in a tree view, with a link joining each node shown to its tree
 * node. Rebuild fills the top level; a lower level starts as a placeholder and is filled when
 * TreeExpanding reaches ExpandPending, through LoadChildNodes and AddChildNodes. SetTreeView takes
 * over the tree's event handlers, and the manager's own versions still run the earlier ones.
 * links_ owns the links and the tree nodes hold plain pointers, so TreeDeletion removes a link
 * along with its node. A drag passes from mouse press to drop through pressedNode_ and dragLink_.
 */
#include "core/ui/trees/tree_view_mgr.h"

#include <algorithm>
#include <cstdlib>

namespace coreui {

// Covers a node that dies without passing through TreeDeletion, so that its link is not left
// pointing to it. After TreeDeletion, Link is already null.
TMgrTreeNode::~TMgrTreeNode() {
  if (Link) Link->TreeNode = nullptr;
}

// ---- TTreeViewNdClss

TTreeViewNdClss::TTreeViewNdClss(ui::TComponent* owner) : ui::TTreeView(owner) {
  // OnCreateNodeClass is looked up at each call, so a manager can be attached or removed later.
  // With no handler, or none that names a class, null is returned.
  OnCreateNode = [this](ui::TTreeView& tree) -> std::unique_ptr<ui::TTreeNode> {
    if (!OnCreateNodeClass) return nullptr;
    TTreeNodeClass nodeClass;
    OnCreateNodeClass(this, nodeClass);
    return nodeClass ? nodeClass(tree) : nullptr;
  };
}

// ---- TObjNdTVMgr

TObjNdTVMgr::TObjNdTVMgr(ui::TComponent* owner) : ui::TComponent(owner) {}

// The handlers go back to the tree first, because the lambdas in it hold this manager. Only then
// are the links freed.
TObjNdTVMgr::~TObjNdTVMgr() {
  SetTreeView(nullptr);
  SetPopupMenu(nullptr);
  links_.clear();
}

// Arrives because SetTreeView and SetPopupMenu ask for free notifications. A tree that is going
// away is simply forgotten: with treeView_ null, PutBackHandlers in the destructor does not touch
// it.
void TObjNdTVMgr::Notification(ui::TComponent* component, ui::TOperation operation) {
  ui::TComponent::Notification(component, operation);
  if (operation != ui::TOperation::opRemove) return;
  if (component == popupMenu_) popupMenu_ = nullptr;
  if (component == treeView_) {
    // The tree view and its nodes are going: so are the links to them.
    treeView_ = nullptr;
    savedFor_ = nullptr;
    saved_ = {};
    dragLink_ = nullptr;
    pressedNode_ = nullptr;
    pendingDrag_ = false;
    links_.clear();
  }
}

void TObjNdTVMgr::SetPopupMenu(ui::TPopupMenu* menu) {
  if (menu == popupMenu_) return;
  if (popupMenu_) popupMenu_->RemoveFreeNotification(this);
  popupMenu_ = menu;
  if (popupMenu_) popupMenu_->FreeNotification(this);
}

void TObjNdTVMgr::PutBackHandlers() {
  if (!treeView_) return;
  // Handlers saved from one tree must not end up on another, so on a mismatch empty ones are put
  // back.
  if (treeView_ != savedFor_) saved_ = {};
  treeView_->OnCreateNodeClass = nullptr;
  treeView_->OnExpanding = saved_.expanding;
  treeView_->OnDeletion = saved_.deletion;
  treeView_->OnContextPopup = saved_.contextPopup;
  treeView_->OnMouseDown = saved_.mouseDown;
  treeView_->OnMouseMove = saved_.mouseMove;
  treeView_->OnMouseUp = saved_.mouseUp;
  treeView_->OnDragOver = saved_.dragOver;
  treeView_->OnDragDrop = saved_.dragDrop;
  treeView_->RemoveFreeNotification(this);
}

void TObjNdTVMgr::SetTreeView(TTreeViewNdClss* value) {
  // Setting the same tree again changes nothing. Null always goes on, so that the saved handlers
  // are dropped too.
  if (value == treeView_ && value) return;
  PutBackHandlers();
  treeView_ = value;
  if (!value) {
    saved_ = {};
    savedFor_ = nullptr;
    return;
  }
  // Has to come before the assignments below. Saved after them, the handlers would be the
  // manager's own, and each event would call itself without end.
  saved_ = {value->OnExpanding, value->OnDeletion,  value->OnContextPopup, value->OnMouseDown,
            value->OnMouseUp,   value->OnMouseMove, value->OnDragOver,     value->OnDragDrop};
  savedFor_ = value;
  value->FreeNotification(this);
  value->ReadOnly = true;
  value->OnCreateNodeClass = [this](ui::TComponent* sender, TTreeNodeClass& nodeClass) {
    GetTreeNodeClass(sender, nodeClass);
  };
  value->OnExpanding = [this](ui::TComponent* s, ui::TTreeNode* n, bool& allow) { TreeExpanding(s, n, allow); };
  value->OnDeletion = [this](ui::TComponent* s, ui::TTreeNode* n) { TreeDeletion(s, n); };
  value->OnContextPopup = [this](ui::TComponent* s, ui::TPoint p, bool& handled) { TreeContextPopup(s, p, handled); };
  // TreeContextPopup selects the node under the mouse itself.
  value->RightClickSelect = false;
  value->OnMouseDown = [this](ui::TComponent* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) {
    TreeMouseDown(s, b, sh, x, y);
  };
  value->OnMouseMove = [this](ui::TComponent* s, ui::TShiftState sh, int x, int y) { TreeMouseMove(s, sh, x, y); };
  value->OnMouseUp = [this](ui::TComponent* s, ui::TMouseButton b, ui::TShiftState sh, int x, int y) {
    TreeMouseUp(s, b, sh, x, y);
  };
  value->OnDragOver = [this](ui::TComponent* s, ui::TComponent* src, int x, int y, ui::TDragState st, bool& accept) {
    TreeDragOver(s, src, x, y, st, accept);
  };
  value->OnDragDrop = [this](ui::TComponent* s, ui::TComponent* src, int x, int y) { TreeDragDrop(s, src, x, y); };
}

void TObjNdTVMgr::GetTreeNodeClass(ui::TComponent*, TTreeNodeClass& nodeClass) {
  nodeClass = [](ui::TTreeView& tree) -> std::unique_ptr<ui::TTreeNode> { return std::make_unique<TMgrTreeNode>(&tree); };
}

// Deleted and canceled nodes stay in their lists but get no tree node, so positions in a list and
// in the tree can differ.
bool TObjNdTVMgr::IsNodeShown(const TObjNode* node) const {
  return node && node->NodeState() != TNodeState::nsDeleted && node->NodeState() != TNodeState::nsCanceled;
}

// Gives null for a node that is not to be shown. The link is complete on both sides before
// UpdateExpandable reads it, and OnAddTVChild comes last, when the expander has been decided.
TMgrTreeNode* TObjNdTVMgr::AddTreeNode(ui::TTreeNode* parentTreeNode, TObjNode* node) {
  if (!treeView_ || !IsNodeShown(node)) return nullptr;
  auto* treeNode = dynamic_cast<TMgrTreeNode*>(treeView_->AddChild(parentTreeNode, node->GetDisplayName()));
  if (!treeNode) return nullptr;
  // Each link is allocated by itself, so its address stays the same when the vector grows; the
  // tree nodes depend on that.
  links_.push_back(std::make_unique<TMgrNodeLink>());
  TMgrNodeLink* link = links_.back().get();
  link->TreeNode = treeNode;
  link->ObjNode = node;
  treeNode->Link = link;
  UpdateExpandable(link);
  if (OnAddTVChild) OnAddTVChild(link);
  return treeNode;
}

void TObjNdTVMgr::AddChildNodes(ui::TTreeNode* treeNode, TObjNodeList& nodeList) {
  for (int i = 0; i < nodeList.Count(); ++i) AddTreeNode(treeNode, nodeList.GetNode(i));
}

// Children already in memory settle the matter. Otherwise the node's child state is asked, the
// hook may change the answer, and only nbNotLoaded gives an expander.
void TObjNdTVMgr::UpdateExpandable(TMgrNodeLink* link) {
  if (!link || !link->TreeNode || !link->ObjNode) return;
  TObjNode* node = link->ObjNode;
  bool hasChildren = node->HasChildren(true);
  if (!hasChildren) {
    TNullBool willHave = node->GetChildState();
    if (OnNodeWillHaveChildren) OnNodeWillHaveChildren(link, willHave);
    hasChildren = willHave == TNullBool::nbNotLoaded;
  }
  TMgrTreeNode* treeNode = link->TreeNode;
  if (hasChildren && treeNode->Count() == 0) {
    // The placeholder makes the tree draw an expander. It has no link, which is why other methods
    // check Link before using it.
    treeView_->AddChild(treeNode, "__");
    treeNode->ChildrenPending = true;
  } else {
    treeNode->ChildrenPending = false;
  }
}

void TObjNdTVMgr::Rebuild(bool expandTopLevel) {
  if (!treeView_) return;
  treeView_->BeginUpdate();
  try {
    // Clearing the tree sends its nodes through TreeDeletion, which frees their links. Link
    // pointers kept from before are dead after this.
    treeView_->Clear();
    if (rootList_) AddChildNodes(nullptr, *rootList_);
    if (treeView_->TopCount() > 0) {
      treeView_->SetSelected(treeView_->GetFirstNode());
      if (expandTopLevel)
        for (int i = 0; i < treeView_->TopCount(); ++i) treeView_->TopItem(i)->Expand();
    }
  } catch (...) {
    treeView_->EndUpdate();
    // EndUpdate has to match BeginUpdate also when loading or a hook throws; the exception then
    // goes on to the caller.
    throw;
  }
  treeView_->EndUpdate();
}

void TObjNdTVMgr::TreeExpanding(ui::TComponent* sender, ui::TTreeNode* node, bool& allowExpansion) {
  // A drag in progress is ended without a drop before the expansion replaces child nodes.
  if (treeView_ && treeView_->Dragging()) treeView_->EndDrag(false);
  // The earlier handler may refuse. Then nothing is loaded and the placeholder waits for the next
  // try.
  if (saved_.expanding) saved_.expanding(sender, node, allowExpansion);
  if (allowExpansion)
    if (auto* mgrNode = dynamic_cast<TMgrTreeNode*>(node)) ExpandPending(mgrNode);
}

// Does its work once: it removes the placeholder, loads, adds the real children and clears
// ChildrenPending, so that collapsing and expanding again costs no query.
void TObjNdTVMgr::ExpandPending(TMgrTreeNode* treeNode) {
  if (!treeNode || !treeNode->ChildrenPending) return;
  treeNode->DeleteChildren();
  if (TMgrNodeLink* link = treeNode->Link) {
    LoadChildNodes(link);
    if (link->ObjNode) AddChildNodes(treeNode, link->ObjNode->ChildList());
  }
  treeNode->ChildrenPending = false;
}

void TObjNdTVMgr::LoadChildNodes(TMgrNodeLink* link) {
  // The event replaces the built-in loading and does not add to it, so a handler has to fill the
  // child list itself.
  if (OnLoadChildNodesEvent) {
    OnLoadChildNodesEvent(link);
    return;
  }
  if (link && link->ObjNode && link->ObjNode->GetChildState() == TNullBool::nbNotLoaded) link->ObjNode->LoadChildren();
}

void TObjNdTVMgr::RemoveLink(TMgrNodeLink* link) {
  // A drag whose link goes away has nothing left to drop: CanDropOn refuses a null link.
  if (link == dragLink_) dragLink_ = nullptr;
  auto it = std::find_if(links_.begin(), links_.end(), [&](const auto& l) { return l.get() == link; });
  if (it != links_.end()) links_.erase(it);
}

void TObjNdTVMgr::TreeDeletion(ui::TComponent* sender, ui::TTreeNode* node) {
  // Forgets the press too, so that a later mouse move is not compared with a node that no longer
  // exists.
  if (node == pressedNode_) {
    pressedNode_ = nullptr;
    pendingDrag_ = false;
  }
  if (auto* mgrNode = dynamic_cast<TMgrTreeNode*>(node); mgrNode && mgrNode->Link) {
    TMgrNodeLink* link = mgrNode->Link;
    // Both pointers are cut before the link is freed. The earlier handler, which runs last, sees a
    // node without a link.
    link->TreeNode = nullptr;
    mgrNode->Link = nullptr;
    RemoveLink(link);
  }
  if (saved_.deletion) saved_.deletion(sender, node);
}

void TObjNdTVMgr::TreeContextPopup(ui::TComponent* sender, ui::TPoint mousePos, bool& handled) {
  if (saved_.contextPopup) {
    saved_.contextPopup(sender, mousePos, handled);
    // An earlier handler that dealt with the click keeps the manager from selecting the node or
    // showing its menu.
    if (handled) return;
  }
  if (!treeView_) return;
  ui::TTreeNode* node = treeView_->GetNodeAt(mousePos.X, mousePos.Y);
  if (!node) return;
  treeView_->SetSelected(node);
  if (auto* mgrNode = dynamic_cast<TMgrTreeNode*>(node)) {
    ShowNodeMenu(popupMenu_, mgrNode->Link, treeView_->ClientToScreen(mousePos));
    // Set also when BeforePopUpSelected refused the menu: for the tree, the click has been dealt
    // with.
    handled = true;
  }
}

void TObjNdTVMgr::ShowNodeMenu(ui::TPopupMenu* menu, TMgrNodeLink* link, ui::TPoint point) {
  bool allow = true;
  // The hook gets the point and the permission by reference and runs even without a menu, so it
  // can show something of its own.
  if (BeforePopUpSelected) BeforePopUpSelected(menu, link, point, allow);
  if (allow && menu) {
    menu->SetPopupComponent(treeView_);
    menu->Popup(point.X, point.Y);
  }
}

// The sensitive area is the text and one Indent to its left. The rest of the row counts as no hit,
// for starting a drag and for dropping alike.
TMgrTreeNode* TObjNdTVMgr::DragHit(int x, int y) const {
  if (!treeView_) return nullptr;
  ui::TTreeNode* node = treeView_->GetNodeAt(x, y);
  if (!node) return nullptr;
  ui::TRect text = treeView_->DisplayRect(node, true);
  text.Left -= treeView_->Indent;
  return text.Contains({x, y}) ? dynamic_cast<TMgrTreeNode*>(node) : nullptr;
}

TMgrNodeLink* TObjNdTVMgr::HitLink(int x, int y) const {
  TMgrTreeNode* node = DragHit(x, y);
  return node ? node->Link : nullptr;
}

void TObjNdTVMgr::TreeMouseDown(ui::TComponent* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  if (saved_.mouseDown) saved_.mouseDown(sender, button, shift, x, y);
  if (!AllowDragDrop) return;
  TMgrTreeNode* node = DragHit(x, y);
  if (!node) return;
  bool canDrag = true;
  // Asked here at the press and once more in CanDragLink when the drag begins, so a handler has to
  // expect two calls for one drag.
  if (OnCanDragLink) OnCanDragLink(node->Link, canDrag);
  if (!canDrag) return;
  pendingDrag_ = true;
  pressedNode_ = node;
  pressX_ = x;
  pressY_ = y;
}

void TObjNdTVMgr::TreeMouseMove(ui::TComponent* sender, ui::TShiftState shift, int x, int y) {
  if (saved_.mouseMove) saved_.mouseMove(sender, shift, x, y);
  // The comparison is exact: with Shift held as well as the left button, no drag starts.
  if (!AllowDragDrop || shift != ui::ssLeft || !pendingDrag_ || !treeView_ || treeView_->Dragging()) return;
  // The mouse has to be on the pressed node still when the limit is passed.
  if (DragHit(x, y) != pressedNode_) return;
  // A hand that shakes while clicking does not start a drag.
  if (std::abs(x - pressX_) > 2 || std::abs(y - pressY_) > 2) BeginNodeDrag(x, y);
}

void TObjNdTVMgr::BeginNodeDrag(int x, int y) {
  // Cleared before anything else, so one press makes at most one attempt to start a drag.
  pendingDrag_ = false;
  if (!AllowDragDrop || !treeView_) return;
  dragLink_ = HitLink(x, y);
  if (CanDragLink(dragLink_)) treeView_->BeginDrag(false, 10);
}

bool TObjNdTVMgr::CanDragLink(TMgrNodeLink* link) {
  if (!link || !link->TreeNode || !link->ObjNode) return false;
  bool canDrag = true;
  if (OnCanDragLink) OnCanDragLink(link, canDrag);
  return canDrag;
}

void TObjNdTVMgr::TreeMouseUp(ui::TComponent* sender, ui::TMouseButton button, ui::TShiftState shift, int x, int y) {
  if (saved_.mouseUp) saved_.mouseUp(sender, button, shift, x, y);
  if (AllowDragDrop) pendingDrag_ = false;
}

void TObjNdTVMgr::TreeDragOver(ui::TComponent* sender, ui::TComponent* source, int x, int y, ui::TDragState state,
                               bool& accept) {
  if (saved_.dragOver) {
    // The earlier handler starts from acceptance and can only veto. If it accepts, the rules below
    // still decide.
    accept = true;
    saved_.dragOver(sender, source, x, y, state, accept);
    if (!accept) return;
  }
  // Only a drag that began in this tree has a dragLink_ to check. Others are left to
  // ExternalTVDragOver, and refused when that is not set.
  if (source == sender) {
    accept = CanDropOn(dragLink_, x, y);
  } else if (ExternalTVDragOver) {
    ExternalTVDragOver(sender, source, x, y, state, accept);
  } else {
    accept = false;
  }
}

bool TObjNdTVMgr::CanDropOn(TMgrNodeLink* dragLink, int x, int y) {
  if (!dragLink || !dragLink->TreeNode || !dragLink->ObjNode) return false;
  TMgrNodeLink* target = HitLink(x, y);
  if (!target || !target->ObjNode) return false;
  // The fixed rules come before the hook, so OnCanDropLink can forbid more but cannot allow a drop
  // they refuse.
  if (!CanMoveUnder(dragLink, target)) return false;
  bool canDrop = true;
  if (OnCanDropLink) OnCanDropLink(dragLink, target, canDrop);
  return canDrop;
}

bool TObjNdTVMgr::CanMoveUnder(TMgrNodeLink* dragLink, TMgrNodeLink* targetLink) {
  TObjNode* dragged = dragLink->ObjNode;
  TObjNode* target = targetLink->ObjNode;
  // A node moved under itself would own itself.
  if (target == dragged) return false;
  // The node is there already. Only the direct parent is refused; a grandparent is a real move.
  if (target == dragged->GetParentNode()) return false;
  return !target->IsDescendantOf(dragged);
}

void TObjNdTVMgr::TreeDragDrop(ui::TComponent* sender, ui::TComponent* source, int x, int y) {
  if (saved_.dragDrop) saved_.dragDrop(sender, source, x, y);
  if (source == sender && dragLink_) {
    TMgrNodeLink* target = HitLink(x, y);
    // The manager moves nothing itself; the handler changes the object nodes and calls Rebuild.
    // That may free both links, so they are not used after this call.
    if (target && OnDropLink) OnDropLink(dragLink_, target);
  } else if (ExternalTVDragDrop) {
    ExternalTVDragDrop(sender, source, x, y);
  }
}

// Swaps two siblings in the list and in the tree. All checks come before the first move, so a
// refused call leaves both as they were.
void TObjNdTVMgr::SwitchSiblings(TMgrNodeLink* linkA, TMgrNodeLink* linkB) {
  TObjNode* a = linkA->ObjNode;
  TObjNode* b = linkB->ObjNode;
  if (!a || !b || a->GetOwnerList() != b->GetOwnerList())
    throw base::Exception("Attempt to switch Object Nodes that are not siblings.");
  TMgrTreeNode* ta = linkA->TreeNode;
  TMgrTreeNode* tb = linkB->TreeNode;
  if (!ta || !tb || ta->Parent() != tb->Parent())
    throw base::Exception("Attempt to switch Tree Nodes that are not siblings.");
  TObjNode* higher = a->Index() > b->Index() ? a : b;
  TObjNode* lower = higher == a ? b : a;
  const int low = lower->Index(), high = higher->Index();
  // The higher one moves down first. Take A2 A1 A3 and swap A3 with A2: A3 to 0 gives A3 A2 A1,
  // then A2 to 2 gives A3 A1 A2, and A1 is back in the middle.
  higher->SetIndex(low);
  lower->SetIndex(high);

  ui::TTreeNode* earlier = ta->Index() < tb->Index() ? ta : tb;
  ui::TTreeNode* later = earlier == ta ? tb : ta;
  const auto& siblings = treeView_->Siblings(later->Parent());
  const int after = later->Index() + 1;
  // The neighbour is noted before the moves, because it marks the place the earlier node has to
  // take. With none, that place is the end of the level.
  ui::TTreeNode* laterNext = after < static_cast<int>(siblings.size()) ? siblings[static_cast<size_t>(after)].get() : nullptr;
  later->MoveTo(earlier, ui::TNodeAttachMode::naInsert);
  if (laterNext) earlier->MoveTo(laterNext, ui::TNodeAttachMode::naInsert);
  else earlier->MoveTo(later, ui::TNodeAttachMode::naAdd);
}

ui::TTreeNode* TObjNdTVMgr::GetSelectedTreeNode() const { return treeView_ ? treeView_->Selected() : nullptr; }

TMgrTreeNode* TObjNdTVMgr::GetSelectedMgrNode() const { return dynamic_cast<TMgrTreeNode*>(GetSelectedTreeNode()); }

// Null when nothing is selected, and also for a selected node without a link, such as a
// placeholder.
TObjNode* TObjNdTVMgr::GetSelectedObjNode() const {
  TMgrTreeNode* node = GetSelectedMgrNode();
  return node && node->Link ? node->Link->ObjNode : nullptr;
}

// Both results are set in every case, to null where there is nothing; true means that both can be
// used.
bool TObjNdTVMgr::GetSelection(TMgrTreeNode*& treeNode, TObjNode*& node) const {
  treeNode = GetSelectedMgrNode();
  node = GetSelectedObjNode();
  return treeNode && node;
}

// ---- TRltnNdTVMgr

bool TRltnNdTVMgr::CanMoveUnder(TMgrNodeLink* dragLink, TMgrNodeLink* targetLink) {
  if (!TObjNdTVMgr::CanMoveUnder(dragLink, targetLink)) return false;
  auto* member = dynamic_cast<TMemberNode*>(dragLink->ObjNode);
  // The parent node of a member is its relation, which the base rule covers. The member above that
  // relation is one level further up and is refused here: Bolt may not go onto Assembly when it is
  // already in a relation of Assembly.
  return !(member && member->GetParentMember() == targetLink->ObjNode);
}

void TRltnNdTVMgr::SetRootRelation(TRelationNode* relation) {
  rootRelation_ = relation;
  // The members form the top level; the root relation itself gets no tree node.
  if (relation) SetRootList(&relation->GetMembers());
}

// ---- THideRltnNdTVMgr

void THideRltnNdTVMgr::AddChildNodes(ui::TTreeNode* treeNode, TObjNodeList& nodeList) {
  auto* mgrNode = dynamic_cast<TMgrTreeNode*>(treeNode);
  // Only below a member does the list hold relations to skip. The top level and other nodes are
  // filled the usual way.
  if (!mgrNode || !mgrNode->Link || !dynamic_cast<TMemberNode*>(mgrNode->Link->ObjNode)) {
    TRltnNdTVMgr::AddChildNodes(treeNode, nodeList);
    return;
  }
  for (int i = 0; i < nodeList.Count(); ++i) {
    TObjNode* relation = nodeList.GetNode(i);
    // A relation that is not to be shown takes its members with it, although they may not be
    // deleted themselves.
    if (!IsNodeShown(relation)) continue;
    TObjNodeList& members = relation->ChildList();
    // The members go directly under the member's tree node, those of the first relation before
    // those of the second.
    for (int m = 0; m < members.Count(); ++m) AddTreeNode(treeNode, members.GetNode(m));
  }
}

// Loads two levels at one expansion, since AddChildNodes skips the relations and needs their
// members at once. The second step runs also when OnLoadChildNodesEvent did the first.
void THideRltnNdTVMgr::LoadChildNodes(TMgrNodeLink* link) {
  TRltnNdTVMgr::LoadChildNodes(link);
  auto* member = link ? dynamic_cast<TMemberNode*>(link->ObjNode) : nullptr;
  if (!member) return;
  TRelationNodeList& relations = member->GetRelations();
  for (int i = 0; i < relations.Count(); ++i) {
    TObjNode* relation = relations.GetNode(i);
    // A relation whose count found no rows, or which is loaded already, is not read.
    if (relation->GetChildState() == TNullBool::nbNotLoaded) relation->LoadChildren();
  }
}

}  // namespace coreui
