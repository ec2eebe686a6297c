#pragma once
#include <QTreeWidget>
#include <unordered_map>

#include "platform/qt/peer.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/grids/tree_view.h"

namespace qtui {

// Trees are shown from the model's nodes: after a change the items are built again at the next turn of
// the loop (a handler may add or delete many nodes, and Qt's own signal may still be on the stack).
// Lazy nodes show an expander; expanding asks the model, whose OnExpanding adds the children. Dragging a
// node onto another is the model's drag gesture (UserDragDrop), so its drag events decide.
class TTreeBasePeer : public TPeer {
 public:
  TTreeBasePeer(TRenderer& r, ui::TControl& c) : TPeer(r, c) {}
  QTreeWidget* View() const { return static_cast<QTreeWidget*>(Widget()); }
  // Builds the items now (tests and the deferred rebuild).
  void Rebuild();

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  void ScheduleRebuild();
  virtual void Fill() = 0;
  virtual void Select(QTreeWidgetItem* item) = 0;
  virtual void Expand(QTreeWidgetItem* item, bool expand) = 0;
  virtual void DoubleClick(QTreeWidgetItem* item) {}
  virtual bool Drop(QTreeWidgetItem* from, QTreeWidgetItem* to) { return false; }
  // A node dragged out of this tree and released at a point of the screen over some other control.
  virtual bool DropOutside(QTreeWidgetItem* from, const QPoint& globalPos) { return false; }
  virtual void CheckToggled(QTreeWidgetItem* item) {}

 public:
  // Owner drawing of a cell at `rect` of the viewport: what the model's handler draws goes on the canvas,
  // in the model's coordinates, which `offset` moves onto the cell. False: the default drawing is left out.
  virtual bool CustomDraw(QTreeWidgetItem* item, int column, const QRect& rect, ui::TCanvas& canvas, QPoint& offset) {
    return true;
  }

 protected:
  bool pending_ = false, filling_ = false;

 private:
  QTreeWidgetItem* pressed_ = nullptr;
  QPoint pressedAt_;
};

class TTreeViewPeer : public TTreeBasePeer {
 public:
  TTreeViewPeer(TRenderer& r, ui::TTreeView& c) : TTreeBasePeer(r, c) {}
  ui::TTreeView& Tree() const { return static_cast<ui::TTreeView&>(Control()); }
  QTreeWidgetItem* ItemOf(const ui::TTreeNode* node) const;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Fill() override;
  void Select(QTreeWidgetItem* item) override;
  void Expand(QTreeWidgetItem* item, bool expand) override;
  void DoubleClick(QTreeWidgetItem* item) override;
  bool Drop(QTreeWidgetItem* from, QTreeWidgetItem* to) override;
  void CheckToggled(QTreeWidgetItem* item) override;

 public:
  bool CustomDraw(QTreeWidgetItem* item, int column, const QRect& rect, ui::TCanvas& canvas, QPoint& offset) override;

 private:
  ui::TTreeNode* NodeOf(QTreeWidgetItem* item) const;
  std::unordered_map<const ui::TTreeNode*, QTreeWidgetItem*> items_;
};

class TTreeListPeer : public TTreeBasePeer {
 public:
  TTreeListPeer(TRenderer& r, ui::TTreeList& c) : TTreeBasePeer(r, c) {}
  ui::TTreeList& Tree() const { return static_cast<ui::TTreeList&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Fill() override;
  void Select(QTreeWidgetItem* item) override;
  void Expand(QTreeWidgetItem* item, bool expand) override;
  bool Drop(QTreeWidgetItem* from, QTreeWidgetItem* to) override;
  bool DropOutside(QTreeWidgetItem* from, const QPoint& globalPos) override;

 public:
  bool CustomDraw(QTreeWidgetItem* item, int column, const QRect& rect, ui::TCanvas& canvas, QPoint& offset) override;

 private:
  ui::TTreeListNode* NodeOf(QTreeWidgetItem* item) const;
  std::vector<int> columns_;  // the model's column of each view column
};

// Rows of caption and value; the value column edits in place.
class TInspectorPeer : public TTreeBasePeer {
 public:
  TInspectorPeer(TRenderer& r, ui::TInspector& c) : TTreeBasePeer(r, c) {}
  ui::TInspector& Inspector() const { return static_cast<ui::TInspector&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Fill() override;
  void Select(QTreeWidgetItem* item) override;
  void Expand(QTreeWidgetItem*, bool) override {}
  void DoubleClick(QTreeWidgetItem* item) override;
  void CheckToggled(QTreeWidgetItem* item) override;
};

}  // namespace qtui
