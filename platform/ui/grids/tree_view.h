#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"
#include "platform/ui/controls/items.h"

namespace ui {

class TTreeView;
class TImageList;
class TCanvas;

enum class TNodeAttachMode { naAdd, naAddFirst, naAddChild, naAddChildFirst, naInsert };

// A node of a tree view: text, data, images, children. HasChildren shows an expander before the children
// exist, for lazy loading in OnExpanding. Check state and enabled serve check trees.
class TTreeNode {
 public:
  explicit TTreeNode(TTreeView* owner) : owner_(owner) {}
  virtual ~TTreeNode();
  TTreeNode(const TTreeNode&) = delete;
  TTreeNode& operator=(const TTreeNode&) = delete;

  TTreeView* TreeView() const { return owner_; }
  const std::string& Text() const { return text_; }
  void SetText(const std::string& text);
  void* Data = nullptr;
  int ImageIndex = -1, SelectedIndex = -1, StateIndex = -1;
  bool HasChildren() const { return hasChildren_ || !children_.empty(); }
  void SetHasChildren(bool v);
  bool Expanded() const { return expanded_; }
  void Expand(bool recurse = false);    // OnExpanding may refuse or add the children
  void Collapse(bool recurse = false);
  TTreeNode* Parent() const { return parent_; }
  int Count() const { return static_cast<int>(children_.size()); }
  TTreeNode* Item(int index) const { return children_.at(static_cast<size_t>(index)).get(); }
  TTreeNode* GetFirstChild() const { return children_.empty() ? nullptr : children_.front().get(); }
  int Index() const;
  int Level() const;
  int AbsoluteIndex() const;
  bool IsVisible() const;  // every parent expanded
  bool Selected() const;
  bool IsDescendantOf(const TTreeNode* other) const;
  void MoveTo(TTreeNode* destination, TNodeAttachMode mode);
  void Delete();  // OnDeletion for it and its children, then freed
  void DeleteChildren();
  // Check trees.
  TCheckBoxState CheckState() const { return checkState_; }
  bool CheckEnabled = true;

 private:
  friend class TTreeView;
  friend class TCheckTree;
  TTreeView* owner_;
  TTreeNode* parent_ = nullptr;
  std::vector<std::unique_ptr<TTreeNode>> children_;
  std::string text_;
  bool hasChildren_ = false, expanded_ = false;
  TCheckBoxState checkState_ = TCheckBoxState::cbUnchecked;
};

using TTVExpandingEvent = std::function<void(TComponent* sender, TTreeNode* node, bool& allow)>;
using TTVNodeEvent = std::function<void(TComponent* sender, TTreeNode* node)>;

// A tree of nodes. Rows are laid out one node per visible line (RowHeight), indented by Indent per level,
// so that hit tests and drag and drop can be driven by coordinates as the toolkit reports them.
class TTreeView : public TWinControl {
 public:
  explicit TTreeView(TComponent* owner = nullptr);
  ~TTreeView() override;

  // The nodes (the toolkit's Items).
  TTreeNode* Add(TTreeNode* sibling, const std::string& text);  // at the end of the sibling's level
  TTreeNode* AddChild(TTreeNode* parent, const std::string& text, void* data = nullptr);
  TTreeNode* AddChildFirst(TTreeNode* parent, const std::string& text);
  TTreeNode* Insert(TTreeNode* before, const std::string& text);
  void Clear();
  int Count() const;  // all nodes
  int TopCount() const { return static_cast<int>(roots_.size()); }
  TTreeNode* TopItem(int index) const { return roots_.at(static_cast<size_t>(index)).get(); }
  TTreeNode* GetFirstNode() const { return roots_.empty() ? nullptr : roots_.front().get(); }
  std::vector<TTreeNode*> AllNodes() const;      // depth first
  std::vector<TTreeNode*> VisibleNodes() const;  // the rows shown
  TTreeNode* FindNode(const std::string& text) const;  // the first with that text, without regard to case
  void BeginUpdate() { ++updating_; }
  void EndUpdate();
  void FullExpand();
  void FullCollapse();

  TTreeNode* Selected() const { return selected_; }
  void SetSelected(TTreeNode* node);  // OnChanging may refuse; OnChange after
  bool ReadOnly = false, RightClickSelect = true, HideSelection = false;
  TImageList* Images = nullptr;
  TImageList* StateImages = nullptr;
  int RowHeight = 18, Indent = 19;
  int TopRow = 0;

  // Geometry. A row begins after the indent of its level: the node's image in a slot of the image
  // list's width with kImageMargin on either side, then the text. Renderings lay rows out by these.
  static constexpr int kImageMargin = 1;
  int ImageSlotWidth() const;  // 0 without images
  TRect ImageRect(const TTreeNode* node) const;  // empty without images or when the node is not shown
  TRect DisplayRect(const TTreeNode* node, bool textOnly) const;
  TTreeNode* GetNodeAt(int x, int y) const;

  TTVExpandingEvent OnExpanding, OnCollapsing;
  TTVNodeEvent OnExpanded, OnCollapsed, OnChange, OnDeletion;
  std::function<void(TComponent* sender, TTreeNode* node, bool& allow)> OnChanging;
  // Makes the node object for every new node, so screens can use node classes of their own.
  std::function<std::unique_ptr<TTreeNode>(TTreeView& tree)> OnCreateNode;
  // Owner drawing of one row: the handler draws on the canvas and clears defaultDraw to take the row over.
  std::function<void(TTreeView& tree, TCanvas& canvas, TTreeNode* node, bool& defaultDraw)> OnCustomDrawItem;
  // What a renderer calls per row; true when the default drawing should follow.
  bool CustomDrawItem(TTreeNode* node, TCanvas& canvas);
  TDragOverEvent OnDragOver;
  TDragDropEvent OnDragDrop;
  TEndDragEvent OnEndDrag;

  // Dragging as the toolkit runs it: BeginDrag starts it, the drag moves over targets and ends on a drop.
  void BeginDrag(bool immediate, int threshold = 5);
  bool Dragging() const { return dragging_; }
  void EndDrag(bool drop);

  // User actions.
  void UserSelect(TTreeNode* node);
  void UserExpand(TTreeNode* node);
  void UserCollapse(TTreeNode* node);
  void UserDblClickNode(TTreeNode* node);
  // Presses the mouse on `from`, moves to `to` and releases: mouse events, BeginDrag from the handlers
  // (or at once when DragMode is automatic), OnDragOver on the target, OnDragDrop when it accepts.
  // Returns whether the drop was accepted.
  bool UserDragDrop(TTreeNode* from, TTreeNode* to);
  bool DragModeAutomatic = false;
  bool WantsKey(int key, TShiftState shift) const override { return key >= vk::Left && key <= vk::Down; }

  // Internal.
  void NodeChanged(TTreeNode* node, TProp prop);
  void NodeDeleting(TTreeNode* node);
  std::unique_ptr<TTreeNode> NewNode();
  std::vector<std::unique_ptr<TTreeNode>>& Siblings(TTreeNode* parent) { return parent ? parent->children_ : roots_; }

 protected:
  void KeyDown(int& key, TShiftState shift) override;
  void KeyPress(char32_t& key) override;

 private:
  void Collect(const std::vector<std::unique_ptr<TTreeNode>>& list, std::vector<TTreeNode*>& out, bool visibleOnly) const;
  TTreeNode* Place(std::unique_ptr<TTreeNode> node, TTreeNode* parent, int index, const std::string& text);
  std::vector<std::unique_ptr<TTreeNode>> roots_;
  TTreeNode* selected_ = nullptr;
  int updating_ = 0;
  bool dragging_ = false, clearing_ = false;
};

// A tree with a check box on every node: checking a node checks its enabled descendants; a parent shows
// checked, unchecked or grey from its children. Disabled nodes keep their state.
class TCheckTree : public TTreeView {
 public:
  explicit TCheckTree(TComponent* owner = nullptr) : TTreeView(owner) {}
  bool Cascade = true;
  void SetCheckState(TTreeNode* node, TCheckBoxState state);  // by code: no OnChecked
  void SetChecked(TTreeNode* node, bool checked) {
    SetCheckState(node, checked ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked);
  }
  TTVNodeEvent OnChecked;
  void UserToggleCheck(TTreeNode* node);

 protected:
  void KeyPress(char32_t& key) override;

 private:
  void SetDown(TTreeNode* node, TCheckBoxState state);
  void FixParents(TTreeNode* node);
};

}  // namespace ui
