/*
 * Keeps a tree of text nodes and carries out the changes that code and user actions make to it:
 * adding, moving, deleting, opening, selecting, dragging and checking. The tree owns its top nodes
 * and each node owns its children, both in unique_ptr vectors that Siblings chooses between, so a
 * null parent means the top level. Nodes report changes to their tree, which passes them on unless
 * an update block is open. Row geometry, hit tests and arrow keys work from the list of visible
 * nodes, built afresh on each call. The check tree adds states that run down to descendants and
 * back up to parents.
 */
#include "platform/ui/grids/tree_view.h"

#include <algorithm>

#include "platform/base/strings.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/application.h"

namespace ui {

TTreeNode::~TTreeNode() = default;

void TTreeNode::SetText(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  owner_->NodeChanged(this, TProp::Text);
}

void TTreeNode::SetHasChildren(bool v) {
  if (v == hasChildren_) return;
  hasChildren_ = v;
  owner_->NodeChanged(this, TProp::Nodes);
}

// HasChildren is true for real children or for the flag alone, so a node without children still
// gets here and OnExpanding can add them. They are looked for only after the handler has run.
void TTreeNode::Expand(bool recurse) {
  if (!expanded_ && HasChildren()) {
    bool allow = true;
    if (owner_->OnExpanding && owner_->EventsLive()) owner_->OnExpanding(owner_, this, allow);
    if (allow) {
      // An expander with no children after OnExpanding goes away, as the toolkit's does.
      if (children_.empty()) hasChildren_ = false;
      else {
        expanded_ = true;
        owner_->NodeChanged(this, TProp::Expanded);
        if (owner_->OnExpanded && owner_->EventsLive()) owner_->OnExpanded(owner_, this);
      }
    }
  }
  // Recursion goes on even when this node was open already or its handler refused, and it includes
  // children that OnExpanding has just added.
  if (recurse)
    for (auto& c : children_) c->Expand(true);
}

// With recurse the descendants close first, each asking its own OnCollapsing; a refusal there does
// not keep this node open.
void TTreeNode::Collapse(bool recurse) {
  if (recurse)
    for (auto& c : children_) c->Collapse(true);
  if (!expanded_) return;
  bool allow = true;
  if (owner_->OnCollapsing && owner_->EventsLive()) owner_->OnCollapsing(owner_, this, allow);
  if (!allow) return;
  // Cleared before the selection moves and before any notice, so handlers called from here on find
  // the node closed.
  expanded_ = false;
  // A selected node inside the collapsed part hands the selection to this node.
  if (TTreeNode* s = owner_->Selected(); s && s->IsDescendantOf(this)) owner_->SetSelected(this);
  owner_->NodeChanged(this, TProp::Expanded);
  if (owner_->OnCollapsed && owner_->EventsLive()) owner_->OnCollapsed(owner_, this);
}

// A linear search among the siblings; -1 means the node is not in its parent's list.
int TTreeNode::Index() const {
  auto& siblings = owner_->Siblings(parent_);
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

int TTreeNode::Level() const {
  int level = 0;
  for (TTreeNode* p = parent_; p; p = p->parent_) ++level;
  return level;
}

// The position in depth-first order over the whole tree, collapsed parts included. Each call
// builds the full list, which is costly inside a loop.
int TTreeNode::AbsoluteIndex() const {
  auto all = owner_->AllNodes();
  return static_cast<int>(std::find(all.begin(), all.end(), this) - all.begin());
}

bool TTreeNode::IsVisible() const {
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (!p->expanded_) return false;
  return true;
}

bool TTreeNode::Selected() const { return owner_->Selected() == this; }

bool TTreeNode::IsDescendantOf(const TTreeNode* other) const {
  for (TTreeNode* p = parent_; p; p = p->parent_)
    if (p == other) return true;
  return false;
}

// Takes the node with its whole subtree out of one list and puts it into another; ownership passes
// through a local unique_ptr, so nothing is freed. A null destination means the top level. The
// check comes first because a node placed below itself would form a cycle cut off from the roots.
void TTreeNode::MoveTo(TTreeNode* destination, TNodeAttachMode mode) {
  if (destination == this || (destination && destination->IsDescendantOf(this)))
    throw EInvalidOperation("A node cannot be moved under itself");
  auto& from = owner_->Siblings(parent_);
  int index = Index();
  std::unique_ptr<TTreeNode> self = std::move(from[static_cast<size_t>(index)]);
  from.erase(from.begin() + index);
  TTreeNode* newParent = nullptr;
  int at = 0;
  switch (mode) {
    case TNodeAttachMode::naAddChild:
    case TNodeAttachMode::naAddChildFirst:
      newParent = destination;
      at = mode == TNodeAttachMode::naAddChildFirst ? 0 : static_cast<int>(owner_->Siblings(newParent).size());
      break;
    case TNodeAttachMode::naInsert:
      newParent = destination ? destination->parent_ : nullptr;
      // The node has already left its old list, so this index counts without it. Moving A before C
      // in A, B, C leaves B, C, finds C at 1 and gives B, A, C.
      at = destination ? destination->Index() : 0;
      break;
    default:
      newParent = destination ? destination->parent_ : nullptr;
      at = mode == TNodeAttachMode::naAddFirst ? 0 : static_cast<int>(owner_->Siblings(newParent).size());
  }
  auto& to = owner_->Siblings(newParent);
  parent_ = newParent;
  to.insert(to.begin() + std::clamp(at, 0, static_cast<int>(to.size())), std::move(self));
  owner_->NodeChanged(nullptr, TProp::Nodes);
}

void TTreeNode::DeleteChildren() {
  while (!children_.empty()) children_.back()->Delete();
}

// Children go first, so OnDeletion runs for the deepest nodes while their parents still exist. The
// node's own index is looked up only after its handler has returned, as the handler may have
// changed the siblings.
void TTreeNode::Delete() {
  DeleteChildren();
  owner_->NodeDeleting(this);
  auto& siblings = owner_->Siblings(parent_);
  int index = Index();
  // Kept in a local because the erase below destroys this object, after which owner_ can no longer
  // be read.
  TTreeView* tree = owner_;
  siblings.erase(siblings.begin() + index);  // frees this node
  tree->NodeChanged(nullptr, TProp::Nodes);
}

// ---- TTreeView

TTreeView::TTreeView(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 97);
  SetColor(clWindow);
}

// Clearing the roots destroys the nodes through their owners, not through Delete, so neither
// OnDeletion nor a change notice runs for them.
TTreeView::~TTreeView() {
  clearing_ = true;
  OnDeletion = nullptr;
  roots_.clear();
}

// The handler may return null to leave a node to the default class.
std::unique_ptr<TTreeNode> TTreeView::NewNode() {
  if (OnCreateNode && EventsLive())
    if (auto node = OnCreateNode(*this)) return node;
  return std::make_unique<TTreeNode>(this);
}

// The common end of the adding methods. Parent and text are set directly, so a new node causes one
// Nodes change and no Text change. The index is clamped to the list, so one past the end appends.
TTreeNode* TTreeView::Place(std::unique_ptr<TTreeNode> node, TTreeNode* parent, int index, const std::string& text) {
  TTreeNode* n = node.get();
  n->parent_ = parent;
  n->text_ = text;
  auto& list = Siblings(parent);
  list.insert(list.begin() + std::clamp(index, 0, static_cast<int>(list.size())), std::move(node));
  NodeChanged(nullptr, TProp::Nodes);
  return n;
}

TTreeNode* TTreeView::Add(TTreeNode* sibling, const std::string& text) {
  TTreeNode* parent = sibling ? sibling->parent_ : nullptr;
  return Place(NewNode(), parent, static_cast<int>(Siblings(parent).size()), text);
}

TTreeNode* TTreeView::AddChild(TTreeNode* parent, const std::string& text, void* data) {
  TTreeNode* n = Place(NewNode(), parent, static_cast<int>(Siblings(parent).size()), text);
  n->Data = data;
  return n;
}

TTreeNode* TTreeView::AddChildFirst(TTreeNode* parent, const std::string& text) {
  return Place(NewNode(), parent, 0, text);
}

// Takes the place of the given node, which moves down by one; with null the new node becomes the
// first at the top level.
TTreeNode* TTreeView::Insert(TTreeNode* before, const std::string& text) {
  TTreeNode* parent = before ? before->parent_ : nullptr;
  return Place(NewNode(), parent, before ? before->Index() : 0, text);
}

// The update block merges the notices of the single deletions into one, while OnDeletion still
// runs for each node. Deleting from the back spares shifting the rest of the vector.
void TTreeView::Clear() {
  BeginUpdate();
  while (!roots_.empty()) roots_.back()->Delete();
  selected_ = nullptr;
  EndUpdate();
}

// Runs while the node is still whole. The selection is dropped before OnDeletion, so the handler
// does not find the dying node selected.
void TTreeView::NodeDeleting(TTreeNode* node) {
  if (selected_ == node) selected_ = nullptr;
  if (!clearing_ && OnDeletion && EventsLive()) OnDeletion(this, node);
}

void TTreeView::NodeChanged(TTreeNode* node, TProp prop) {
  if (updating_) return;
  Changed(prop);
  (void)node;
}

// Blocks nest: after two BeginUpdate calls the first EndUpdate goes from 2 to 1 silently and the
// second reaches 0 and notifies. The one Nodes change stands for whatever was held back, texts and
// expansions too. An extra call at 0 does nothing.
void TTreeView::EndUpdate() {
  if (updating_ > 0 && --updating_ == 0) Changed(TProp::Nodes);
}

// Puts each node before its children. With visibleOnly a collapsed node is listed but its subtree
// is left out, which makes a position in the result a row number.
void TTreeView::Collect(const std::vector<std::unique_ptr<TTreeNode>>& list, std::vector<TTreeNode*>& out,
                        bool visibleOnly) const {
  for (auto& n : list) {
    out.push_back(n.get());
    if (!visibleOnly || n->expanded_) Collect(n->children_, out, visibleOnly);
  }
}

std::vector<TTreeNode*> TTreeView::AllNodes() const {
  std::vector<TTreeNode*> out;
  Collect(roots_, out, false);
  return out;
}

std::vector<TTreeNode*> TTreeView::VisibleNodes() const {
  std::vector<TTreeNode*> out;
  Collect(roots_, out, true);
  return out;
}

int TTreeView::Count() const { return static_cast<int>(AllNodes().size()); }

TTreeNode* TTreeView::FindNode(const std::string& text) const {
  for (TTreeNode* n : AllNodes())
    if (base::SameText(n->Text(), text)) return n;
  return nullptr;
}

void TTreeView::FullExpand() {
  for (auto& n : roots_) n->Expand(true);
}

void TTreeView::FullCollapse() {
  for (auto& n : roots_) n->Collapse(true);
}

// Null clears the selection. The new node is stored before its parents open and before the
// notices, so handlers called after OnChanging see it through Selected. Parents open through
// Expand, whose OnExpanding can refuse and leave the node hidden.
void TTreeView::SetSelected(TTreeNode* node) {
  if (node == selected_) return;
  bool allow = true;
  if (OnChanging && EventsLive()) OnChanging(this, node, allow);
  if (!allow) return;
  selected_ = node;
  // The selected node is shown: its parents open.
  for (TTreeNode* p = node ? node->parent_ : nullptr; p; p = p->parent_)
    if (!p->expanded_) p->Expand();
  Changed(TProp::Selection);
  if (OnChange && EventsLive()) OnChange(this, node);
}

bool TTreeView::CustomDrawItem(TTreeNode* node, TCanvas& canvas) {
  bool defaultDraw = true;
  if (OnCustomDrawItem && EventsLive()) OnCustomDrawItem(*this, canvas, node, defaultDraw);
  return defaultDraw;
}

int TTreeView::ImageSlotWidth() const { return Images ? Images->Width + 2 * kImageMargin : 0; }

TRect TTreeView::ImageRect(const TTreeNode* node) const {
  if (!Images) return {};
  const TRect row = DisplayRect(node, false);
  // A width of zero is how DisplayRect says that the node has no row.
  if (row.Width() == 0) return {};
  const int left = (node->Level() + 1) * Indent + kImageMargin;
  const int top = row.Top + (RowHeight - Images->Height) / 2;
  return {left, top, left + Images->Width, top + Images->Height};
}

// With RowHeight 18, Indent 19, TopRow 1 and no images, a level 1 node in row 3 with the text
// "abc" starts at top (3 - 1) * 18 = 36 and left 2 * 19 = 38, and is 3 * 7 + 4 = 25 wide. Rows
// scrolled off above get a negative top, not an empty rectangle.
TRect TTreeView::DisplayRect(const TTreeNode* node, bool textOnly) const {
  auto rows = VisibleNodes();
  auto it = std::find(rows.begin(), rows.end(), node);
  if (it == rows.end()) return {};
  int top = (static_cast<int>(it - rows.begin()) - TopRow) * RowHeight;
  if (!textOnly) return {0, top, Width(), top + RowHeight};
  int left = (node->Level() + 1) * Indent + ImageSlotWidth();
  int width = Utf8Length(node->Text()) * 7 + 4;
  return {left, top, left + width, top + RowHeight};
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
  // Integer division rounds towards zero, so without this test a y of -5 would hit the first row.
  if (y < 0) return nullptr;
  auto rows = VisibleNodes();
  // The inverse of the top in DisplayRect: y 40 with RowHeight 18 and TopRow 1 gives 2 + 1, row 3.
  // The whole row counts, whatever x is.
  int index = y / RowHeight + TopRow;
  if (index >= static_cast<int>(rows.size())) return nullptr;
  (void)x;
  return rows[static_cast<size_t>(index)];
}

void TTreeView::BeginDrag(bool immediate, int threshold) {
  (void)immediate;
  (void)threshold;
  dragging_ = true;
  Changed(TProp::State);
}

void TTreeView::EndDrag(bool drop) {
  if (!dragging_) return;
  // Cleared before OnEndDrag, so a handler that calls EndDrag again returns at once.
  dragging_ = false;
  Changed(TProp::State);
  if (OnEndDrag && EventsLive()) OnEndDrag(this, drop ? this : nullptr, 0, 0);
}

// Like the other user actions this runs inside RunUserAction, which hands exceptions to the
// application. Click follows even when OnChanging refused the node or it was selected already.
void TTreeView::UserSelect(TTreeNode* node) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain()) return;
    FocusForUser();
    SetSelected(node);
    Click();
  });
}

void TTreeView::UserExpand(TTreeNode* node) {
  Application().RunUserAction(this, [&] { node->Expand(); });
}

void TTreeView::UserCollapse(TTreeNode* node) {
  Application().RunUserAction(this, [&] { node->Collapse(); });
}

// Selects first, as the first click of a double click would. An OnDblClick handler replaces the
// opening or closing of the node.
void TTreeView::UserDblClickNode(TTreeNode* node) {
  Application().RunUserAction(this, [&] {
    UserSelect(node);
    if (OnDblClick && EventsLive()) OnDblClick(this);
    else if (node->expanded_) node->Collapse();
    else node->Expand();
  });
}

bool TTreeView::UserDragDrop(TTreeNode* from, TTreeNode* to) {
  bool accepted = false;
  Application().RunUserAction(this, [&] {
    TRect a = DisplayRect(from, true), b = DisplayRect(to, true);
    if (a.Width() == 0 || b.Width() == 0) throw EInvalidOperation("Both nodes must be shown to drag between them");
    // The points lie 2 pixels into each text at half the row's height, so GetNodeAt finds the same
    // nodes from them.
    int ax = a.Left + 2, ay = a.Top + RowHeight / 2, bx = b.Left + 2, by = b.Top + RowHeight / 2;
    FocusForUser();
    if (OnMouseDown && EventsLive()) OnMouseDown(this, TMouseButton::mbLeft, ssLeft, ax, ay);
    if (DragModeAutomatic) BeginDrag(false);
    // Moving in two steps passes any drag threshold the handlers use.
    if (OnMouseMove && EventsLive()) {
      OnMouseMove(this, ssLeft, ax + 6, ay + 6);
      OnMouseMove(this, ssLeft, bx, by);
    }
    // Set by the automatic mode above or by a mouse handler that called BeginDrag; otherwise this
    // was a plain press and release, and the result stays false.
    if (dragging_) {
      bool accept = false;
      if (OnDragOver && EventsLive()) OnDragOver(this, this, bx, by, TDragState::dsDragMove, accept);
      if (accept && OnDragDrop && EventsLive()) OnDragDrop(this, this, bx, by);
      accepted = accept;
      dragging_ = false;
      Changed(TProp::State);
      if (OnEndDrag && EventsLive()) OnEndDrag(this, accept ? this : nullptr, bx, by);
    }
    if (OnMouseUp && EventsLive()) OnMouseUp(this, TMouseButton::mbLeft, 0, bx, by);
  });
  return accepted;
}

void TTreeView::KeyDown(int& key, TShiftState shift) {
  auto rows = VisibleNodes();
  if (rows.empty()) return;
  auto it = std::find(rows.begin(), rows.end(), selected_);
  // With no selection among the rows i is -1, so Down gives row 0 and Up is clamped to row 0 as
  // well. At either end the clamp selects the same node again, which SetSelected ignores.
  int i = it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
  switch (key) {
    case vk::Down: SetSelected(rows[static_cast<size_t>(std::min(i + 1, static_cast<int>(rows.size()) - 1))]); break;
    case vk::Up: SetSelected(rows[static_cast<size_t>(std::max(i - 1, 0))]); break;
    case vk::Right:
      if (selected_) selected_->Expand();
      break;
    case vk::Left:
      // Left first closes an open node; on a closed one it moves to the parent.
      if (selected_ && selected_->expanded_) selected_->Collapse();
      else if (selected_ && selected_->parent_) SetSelected(selected_->parent_);
      break;
    default: break;
  }
}

void TTreeView::KeyPress(char32_t&) {}

// ---- TCheckTree

void TCheckTree::SetDown(TTreeNode* node, TCheckBoxState state) {
  for (auto& c : node->children_) {
    if (!c->CheckEnabled) continue;
    c->checkState_ = state;
    SetDown(c.get(), state);
  }
}

void TCheckTree::FixParents(TTreeNode* node) {
  // A node with children shows their mix (a disabled child may keep it grey), then so do its parents.
  for (TTreeNode* p = node->children_.empty() ? node->parent_ : node; p; p = p->parent_) {
    bool anyChecked = false, anyUnchecked = false;
    for (auto& c : p->children_) {
      // A grey child counts as both checked and unchecked, so it makes its parent grey by itself.
      anyChecked = anyChecked || c->checkState_ != TCheckBoxState::cbUnchecked;
      anyUnchecked = anyUnchecked || c->checkState_ != TCheckBoxState::cbChecked;
    }
    p->checkState_ = anyChecked && anyUnchecked ? TCheckBoxState::cbGrayed
                     : anyChecked                ? TCheckBoxState::cbChecked
                                                 : TCheckBoxState::cbUnchecked;
  }
}

void TCheckTree::SetCheckState(TTreeNode* node, TCheckBoxState state) {
  if (!node) return;
  node->checkState_ = state;
  // Grey is a mix and is not pushed down. With Cascade on, a node that has children then takes its
  // state from them, so grey set over children that are all checked ends as checked.
  if (Cascade && state != TCheckBoxState::cbGrayed) SetDown(node, state);
  if (Cascade) FixParents(node);
  Changed(TProp::Checked);
}

void TCheckTree::UserToggleCheck(TTreeNode* node) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || !node || !node->CheckEnabled) return;
    FocusForUser();
    // Grey counts as not checked, so toggling a grey node asks for checked.
    SetCheckState(node, node->checkState_ == TCheckBoxState::cbChecked ? TCheckBoxState::cbUnchecked
                                                                         : TCheckBoxState::cbChecked);
    if (OnChecked && EventsLive()) OnChecked(this, node);
  });
}

void TCheckTree::KeyPress(char32_t& key) {
  if (key == ' ' && Selected()) UserToggleCheck(Selected());
}

}  // namespace ui
