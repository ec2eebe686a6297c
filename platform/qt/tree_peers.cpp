/*
 * Shows the model's trees, tree lists and inspectors in QTreeWidgets. The base peer gathers model
 * changes into one deferred Rebuild, which calls the derived Fill to make the rows anew, while
 * presses, expansions and ticks go back through User into derived methods such as Select, Expand
 * and Drop. Each item carries in kNodeRole its way back to the model: a node pointer in trees and
 * lists, a row number in the inspector. filling_ keeps the signals that filling raises from being
 * taken for user input. Rows are painted by a shared delegate, which asks the peer's CustomDraw
 * first.
 */
#include "platform/qt/tree_peers.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <functional>

#include "platform/qt/paint.h"
#include "platform/qt/renderer.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/application.h"

namespace qtui {

// Trees and lists store a void pointer under this role, the inspector a plain int, so NodePointer
// is not for inspector items.
static constexpr int kNodeRole = Qt::UserRole + 1;
static constexpr int kPreviewRole = Qt::UserRole + 2;
// Set on a view whose rows carry a preview line: its height and colour.
static constexpr const char* kPreviewHeight = "brulPreviewHeight";
static constexpr const char* kPreviewColor = "brulPreviewColor";

// The cast checks nothing: T must be the node type whose pointer the peer's own Fill stored. A
// null item, or one without the role, gives null.
template <class T>
static T* NodePointer(QTreeWidgetItem* item) {
  return item ? static_cast<T*>(item->data(0, kNodeRole).value<void*>()) : nullptr;
}

// ---- shared

namespace {
// Cells whose tree has an owner-drawing handler: the default drawing (unless the handler takes the cell
// over), then what the handler drew on its canvas.
class TTreeDrawDelegate : public QStyledItemDelegate {
 public:
  TTreeDrawDelegate(TTreeBasePeer& peer, QTreeWidget* view) : QStyledItemDelegate(view), peer_(peer), view_(view) {}
  // The strip for the preview is added to the height here and taken off again in paint, so both
  // must use the same PreviewHeight. A row of 18 pixels with a preview of 16 becomes 34 high.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(size.height() + PreviewHeight());
    return size;
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const int previewHeight = PreviewHeight();
    QStyleOptionViewItem cell = option;
    cell.rect.setBottom(option.rect.bottom() - previewHeight);
    ui::TCanvas canvas;
    QPoint offset;
    QTreeWidgetItem* item = view_->itemFromIndex(index);
    // True from CustomDraw asks for the default drawing; the canvas may hold commands either way,
    // and they are painted afterwards, on top. Without a handler the answer is true and the canvas
    // stays empty.
    if (!item || peer_.CustomDraw(item, index.column(), cell.rect, canvas, offset)) {
      // The font and brush the handler chose without drawing colour the default drawing, as they do in the
      // toolkit's owner drawing.
      looks_ = &canvas;
      // The base paint calls the virtual initStyleOption, which reads looks_. The canvas is local
      // to this call, so the pointer is cleared at once; sizeHint also reaches initStyleOption and
      // must find null there.
      QStyledItemDelegate::paint(painter, cell, index);
      looks_ = nullptr;
    }
    if (!canvas.Commands().empty()) {
      painter->save();
      // The clip is set before the translation because cell.rect is in view coordinates, while the
      // canvas commands are in the handler's.
      painter->setClipRect(cell.rect);
      painter->translate(offset);
      PaintCanvas(*painter, canvas);
      painter->restore();
    }
    if (previewHeight > 0 && item) PaintPreview(painter, option, index, *item, previewHeight);
  }

  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!looks_) return;
    // An untouched canvas serves as the baseline: only what differs from its defaults overrides
    // the style. A handler that sets a colour equal to the default therefore changes nothing.
    const ui::TCanvas fresh;
    if (looks_->Font.Color != fresh.Font.Color) {
      const QColor text = ToQColor(looks_->Font.Color);
      // Both text roles are set, so that the handler's colour holds on a selected row as well; the
      // brush below does the same with the background and the highlight.
      option->palette.setColor(QPalette::Text, text);
      option->palette.setColor(QPalette::HighlightedText, text);
    }
    if (looks_->Brush.Color != fresh.Brush.Color) {
      const QColor back = ToQColor(looks_->Brush.Color);
      option->backgroundBrush = back;
      option->palette.setColor(QPalette::Highlight, back);
    }
    const ui::TFontStyles style = looks_->Font.Style;
    if (style != fresh.Font.Style) {
      option->font.setBold(style & ui::fsBold);
      option->font.setItalic(style & ui::fsItalic);
      option->font.setUnderline(style & ui::fsUnderline);
      option->font.setStrikeOut(style & ui::fsStrikeOut);
    }
  }

 private:
  // A view on which the property was never set yields an invalid variant, which converts to 0, so
  // it has no preview strip.
  int PreviewHeight() const { return view_->property(kPreviewHeight).toInt(); }
  // The preview runs under the whole row from where the first column's text starts; each cell draws the part
  // of it that lies in the cell.
  void PaintPreview(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                    QTreeWidgetItem& item, int height) const {
    // The option's rectangle is the whole row here, not the shortened cell. QRect's bottom is
    // inclusive, hence the + 1: a row from 0 to 33 with a height of 16 gives a strip from 18 to
    // 33, right below the cell that ends at 17.
    const QRect area(option.rect.left(), option.rect.bottom() - height + 1, option.rect.width(), height);
    const bool selected = option.state & QStyle::State_Selected;
    const int left = view_->visualRect(index.siblingAtColumn(0)).left() + 4;
    const int right = view_->viewport()->width() - 4;
    painter->save();
    painter->setClipRect(area);
    if (selected) painter->fillRect(area, option.palette.highlight());
    painter->setPen(selected ? option.palette.highlightedText().color()
                             : view_->property(kPreviewColor).value<QColor>());
    const QString text = item.data(0, kPreviewRole).toString();
    // Each cell lays out the same full line and the clip leaves only its own slice, so the text
    // and its ellipsis match across column borders. With left at 24 and a viewport of 300 the line
    // is 272 wide; in a very narrow view the width stops at 0.
    painter->drawText(QRect(left, area.top(), std::max(0, right - left), height), Qt::AlignLeft | Qt::AlignVCenter,
                      painter->fontMetrics().elidedText(text, Qt::ElideRight, std::max(0, right - left)));
    painter->restore();
  }

  TTreeBasePeer& peer_;
  QTreeWidget* view_;
  mutable const ui::TCanvas* looks_ = nullptr;  // the handler's canvas while the default drawing runs
};
}  // namespace

QWidget* TTreeBasePeer::CreateWidget(QWidget* parent) {
  auto* view = new QTreeWidget(parent);
  // setItemDelegate does not take ownership; the delegate is freed with the view because it is
  // created as the view's child.
  view->setItemDelegate(new TTreeDrawDelegate(*this, view));
  view->setHeaderHidden(true);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setUniformRowHeights(true);
  // Double clicks are handed to DoubleClick by eventFilter, so Qt must not expand rows on its own
  // account as well.
  view->setExpandsOnDoubleClick(false);
  // A scroll area receives its mouse events on the viewport, which is the object eventFilter
  // compares against.
  WatchInput(view->viewport());
  QObject::connect(view, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    if (!Mirroring() && !filling_) User([&] { Expand(item, true); });
  });
  QObject::connect(view, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* item) {
    if (!Mirroring() && !filling_) User([&] { Expand(item, false); });
  });
  // This signal comes for any change of an item's data, not just for a tick, so each CheckToggled
  // has to find out for itself whether there is something to toggle.
  QObject::connect(view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int) {
    if (!Mirroring() && !filling_) User([&] { CheckToggled(item); });
  });
  return view;
}

void TTreeBasePeer::Rebuild() {
  // Cleared first, so that a timer still queued finds nothing to do, and a change that arrives
  // during Fill can schedule another rebuild.
  pending_ = false;
  if (!Widget()) return;
  TRenderer::TMirror mirror(renderer_);
  filling_ = true;
  // Fill clears the view and with it the scroll position, so the value is carried over. The scroll
  // bar limits it to its range when there are fewer rows than before.
  int scroll = View()->verticalScrollBar()->value();
  Fill();
  View()->verticalScrollBar()->setValue(scroll);
  filling_ = false;
}

// Changes made in one go cost a single Fill: a hundred changes in a loop start one timer, which
// fires once control is back in the event loop. With the peer as the timer's context, nothing
// fires after the peer is destroyed.
void TTreeBasePeer::ScheduleRebuild() {
  if (pending_) return;
  pending_ = true;
  QTimer::singleShot(0, this, [this] {
    if (pending_) Rebuild();
  });
}

void TTreeBasePeer::ApplyAll() {
  TPeer::ApplyAll();
  // A tree that a screen colours with a system colour (the info background of a focused list) shows it behind
  // its rows too; fixed colours come through the peer's palette already.
  if (const ui::TColor color = Control().Color(); !IsExplicitColor(color) && color != ui::clBtnFace) {
    QPalette palette = View()->palette();
    palette.setColor(QPalette::Base, ToQColor(color));
    View()->setPalette(palette);
  }
  // A view without rows is filled at once; if it has rows, or a rebuild is already waiting, the
  // work joins the deferred one.
  if (View()->topLevelItemCount() == 0 && !pending_) Rebuild();
  else ScheduleRebuild();
}

void TTreeBasePeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    // None of these is patched into existing items: each leads to a complete refill, so Fill is
    // the one place that has to know how the model's state looks in the view.
    case ui::TProp::Nodes:
    case ui::TProp::Expanded:
    case ui::TProp::Selection:
    case ui::TProp::State:
    case ui::TProp::Checked:
    case ui::TProp::Text:
    case ui::TProp::Rows:
    case ui::TProp::Columns:
    case ui::TProp::FocusedRow:
    case ui::TProp::Other: ScheduleRebuild(); break;
    default: TPeer::Apply(change); break;
  }
}

// The result decides who sees a mouse event. True swallows it, so Qt's own selection and dragging
// do not run; an early false leaves it to Qt alone; a break passes it on to the base peer.
bool TTreeBasePeer::eventFilter(QObject* watched, QEvent* event) {
  if (!Widget()) return false;
  const bool mouse = event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease ||
                     event->type() == QEvent::MouseButtonDblClick;
  if (mouse && watched == View()->viewport() && !Mirroring()) {
    auto* m = static_cast<QMouseEvent*>(event);  // only mouse events come this way
    switch (event->type()) {
      case QEvent::MouseButtonPress: {
        if (m->button() != Qt::LeftButton) break;
        QPoint p = m->position().toPoint();
        QTreeWidgetItem* item = View()->itemAt(p);
        // A press below the last row is swallowed, so it does not clear the selection.
        if (!item) return true;
        QRect r = View()->visualItemRect(item);
        // The expander and the check box are Qt's to click; the model hears of them through the signals.
        int checkWidth = (item->flags() & Qt::ItemIsUserCheckable) ? r.height() + 4 : 0;
        if (p.x() < r.left() + checkWidth) return false;
        // A check box of a later column (an inspector's value) stands at the left of its cell.
        const int column = View()->columnAt(p.x());
        if (checkWidth && column > 0 && item->data(column, Qt::CheckStateRole).isValid() &&
            p.x() < View()->header()->sectionViewportPosition(column) + checkWidth)
          return false;
        pressed_ = item;
        pressedAt_ = p;
        View()->setFocus(Qt::MouseFocusReason);
        User([&] { Select(item); });
        return true;
      }
      case QEvent::MouseButtonRelease: {
        QTreeWidgetItem* from = pressed_;
        pressed_ = nullptr;
        if (!from) break;
        QPoint p = m->position().toPoint();
        // Manhattan length adds both directions: 6 across and 5 down make 11, which is a drag if
        // the start distance is 10. Anything shorter was a plain click, and the press has already
        // selected the row.
        if ((p - pressedAt_).manhattanLength() < QApplication::startDragDistance()) return true;
        // The press grabbed the mouse: a release over another control still comes here, outside the viewport.
        if (!View()->viewport()->rect().contains(p)) {
          const QPoint global = View()->viewport()->mapToGlobal(p);
          User([&] { DropOutside(from, global); });
          return true;
        }
        QTreeWidgetItem* to = View()->itemAt(p);
        // A drop on the dragged row itself or on the empty area below the rows does nothing, yet
        // the release is still consumed.
        if (to && to != from) User([&] { Drop(from, to); });
        return true;
      }
      case QEvent::MouseButtonDblClick: {
        QTreeWidgetItem* item = View()->itemAt(m->position().toPoint());
        if (item) User([&] { DoubleClick(item); });
        return true;
      }
      default: break;
    }
  }
  return TPeer::eventFilter(watched, event);
}

// ---- tree view

namespace {
// A tree view's rows laid out by the model's geometry (TTreeView::ImageRect, DisplayRect): the picture
// and the text Qt draws lie where owner drawing and hit tests in the model put them. Rows with a check
// box keep the style's own layout.
class TTreeRowStyle : public QProxyStyle {
 public:
  // QProxyStyle takes ownership of the style it is given, so a new instance of the application's
  // style is created by name instead of handing over the one in use.
  explicit TTreeRowStyle(const ui::TTreeView& tree)
      : QProxyStyle(QStyleFactory::create(QApplication::style()->name())), tree_(tree) {}
  QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override {
    const auto* item = qstyleoption_cast<const QStyleOptionViewItem*>(option);
    if (!item || (item->features & QStyleOptionViewItem::HasCheckIndicator) ||
        (element != SE_ItemViewItemDecoration && element != SE_ItemViewItemText))
      return QProxyStyle::subElementRect(element, option, widget);
    // The item's rectangle begins after the indent, as the model's row does.
    const QRect& r = item->rect;
    const int slot = tree_.ImageSlotWidth();
    if (element == SE_ItemViewItemDecoration) {
      // Without an image list the picture gets an empty rectangle, while the text still begins
      // after the model's slot width.
      if (!tree_.Images) return {};
      const int width = tree_.Images->Width, height = tree_.Images->Height;
      // The picture is centred in the row: with a top of 40, a row height of 20 and a picture
      // height of 16 it starts at 42.
      return {r.left() + ui::TTreeView::kImageMargin, r.top() + (r.height() - height) / 2, width, height};
    }
    // The style draws the text this far inside its rectangle.
    const int margin = pixelMetric(PM_FocusFrameHMargin, nullptr, widget) + 1;
    // The rectangle starts earlier by the margin, so that the text itself lands exactly at the
    // slot's end. With a slot of 20 and a margin of 3 it begins 17 pixels in and is 17 narrower
    // than the row, which leaves the right edge where it was.
    return {r.left() + slot - margin, r.top(), std::max(0, r.width() - slot + margin), r.height()};
  }

 private:
  const ui::TTreeView& tree_;
};
}  // namespace

QWidget* TTreeViewPeer::CreateWidget(QWidget* parent) {
  auto* view = static_cast<QTreeWidget*>(TTreeBasePeer::CreateWidget(parent));
  auto* style = new TTreeRowStyle(Tree());
  style->setParent(view);  // a widget does not own its style
  view->setStyle(style);
  return view;
}

ui::TTreeNode* TTreeViewPeer::NodeOf(QTreeWidgetItem* item) const { return NodePointer<ui::TTreeNode>(item); }

// Null for a node without a row, and for a null node too, which lets Fill pass the model's
// selection without checking it.
QTreeWidgetItem* TTreeViewPeer::ItemOf(const ui::TTreeNode* node) const {
  auto it = items_.find(node);
  return it == items_.end() ? nullptr : it->second;
}

void TTreeViewPeer::Fill() {
  ui::TTreeView& tree = Tree();
  QTreeWidget* view = View();
  bool checks = dynamic_cast<ui::TCheckTree*>(&tree) != nullptr;
  view->setIndentation(tree.Indent);  // owner drawing places things by the model's indent
  if (tree.Images) view->setIconSize(QSize(tree.Images->Width, tree.Images->Height));
  view->clear();
  // Clearing the view deletes its items, so the map has to be emptied along with it or it would
  // keep dead pointers.
  items_.clear();
  // Expanded nodes are only collected while the items are made, and opened once the whole tree
  // stands and every item has its children.
  std::vector<std::pair<QTreeWidgetItem*, bool>> expand;
  std::function<void(ui::TTreeNode*, QTreeWidgetItem*)> add = [&](ui::TTreeNode* node, QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
    item->setText(0, ToQ(node->Text()));
    // The selected node shows its own picture only if SelectedIndex is not negative; otherwise it
    // keeps ImageIndex like the rest.
    item->setIcon(0, IconOf(tree.Images, node == tree.Selected() && node->SelectedIndex >= 0 ? node->SelectedIndex
                                                                                           : node->ImageIndex));
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
    // A node may say that it has children before any are there. The forced indicator lets the user
    // open it all the same, which reaches the model through Expand and UserExpand.
    if (node->HasChildren() && node->Count() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (checks) {
      // setFlags replaces Qt's defaults, so a node whose check is disabled, or any node of a
      // disabled tree, appears disabled because ItemIsEnabled is left out.
      Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsUserCheckable;
      if (node->CheckEnabled && tree.Enabled()) f |= Qt::ItemIsEnabled;
      item->setFlags(f);
      ui::TCheckBoxState s = node->CheckState();
      item->setCheckState(0, s == ui::TCheckBoxState::cbChecked   ? Qt::Checked
                             : s == ui::TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                                 : Qt::Unchecked);
    }
    items_[node] = item;
    for (int i = 0; i < node->Count(); ++i) add(node->Item(i), item);
    if (node->Expanded()) expand.emplace_back(item, true);
  };
  for (int i = 0; i < tree.TopCount(); ++i) add(tree.TopItem(i), nullptr);
  for (auto& [item, _] : expand) item->setExpanded(true);
  if (QTreeWidgetItem* s = ItemOf(tree.Selected())) {
    view->setCurrentItem(s);
    s->setSelected(true);
  }
}

bool TTreeViewPeer::CustomDraw(QTreeWidgetItem* item, int, const QRect& rect, ui::TCanvas& canvas, QPoint& offset) {
  ui::TTreeView& tree = Tree();
  ui::TTreeNode* node = NodeOf(item);
  if (!node || !tree.OnCustomDrawItem) return true;
  // The handler draws in the model's row: its top moves onto the row's top in the view.
  const ui::TRect row = tree.DisplayRect(node, false);
  // If the model has the row at 60 and the view paints it at 25, the offset is -35, and what the
  // handler draws at 60 lands at 25. Only the vertical position is shifted.
  offset = QPoint(0, rect.top() - row.Top);
  TRenderer::TMirror mirror(renderer_);
  return tree.CustomDrawItem(node, canvas);
}

void TTreeViewPeer::Select(QTreeWidgetItem* item) {
  if (ui::TTreeNode* n = NodeOf(item)) Tree().UserSelect(n);
}

void TTreeViewPeer::Expand(QTreeWidgetItem* item, bool expand) {
  ui::TTreeNode* n = NodeOf(item);
  if (!n) return;
  // The model's state is compared first, so a signal that only repeats what the model already
  // holds is not sent back to it.
  if (expand && !n->Expanded()) Tree().UserExpand(n);
  else if (!expand && n->Expanded()) Tree().UserCollapse(n);
}

void TTreeViewPeer::DoubleClick(QTreeWidgetItem* item) {
  if (ui::TTreeNode* n = NodeOf(item)) Tree().UserDblClickNode(n);
}

bool TTreeViewPeer::Drop(QTreeWidgetItem* from, QTreeWidgetItem* to) {
  ui::TTreeNode *a = NodeOf(from), *b = NodeOf(to);
  return a && b && Tree().UserDragDrop(a, b);
}

void TTreeViewPeer::CheckToggled(QTreeWidgetItem* item) {
  auto* checks = dynamic_cast<ui::TCheckTree*>(&Tree());
  ui::TTreeNode* n = NodeOf(item);
  if (!checks || !n) return;
  bool wanted = item->checkState(0) == Qt::Checked;
  // Gray counts as not checked: a gray node the user ticks gives wanted true against false, and is
  // toggled. A change of text leaves both sides equal and does nothing.
  if (wanted != (n->CheckState() == ui::TCheckBoxState::cbChecked)) checks->UserToggleCheck(n);
}

// ---- tree list

ui::TTreeListNode* TTreeListPeer::NodeOf(QTreeWidgetItem* item) const { return NodePointer<ui::TTreeListNode>(item); }

QWidget* TTreeListPeer::CreateWidget(QWidget* parent) {
  auto* view = static_cast<QTreeWidget*>(TTreeBasePeer::CreateWidget(parent));
  // The model sorts; the header only reports the press.
  view->header()->setSectionsClickable(true);
  QObject::connect(view->header(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (Mirroring() || filling_ || section < 0 || section >= static_cast<int>(columns_.size())) return;
    // Sections count visible columns only, so the number is translated to the model's. With the
    // second of three columns hidden, columns_ is {0, 2}, and a click on section 1 reports column
    // 2.
    const int column = columns_[static_cast<size_t>(section)];
    User([&] { Tree().UserHeaderClick(column); });
  });
  return view;
}

void TTreeListPeer::Fill() {
  ui::TTreeList& tree = Tree();
  QTreeWidget* view = View();
  view->clear();
  view->setHeaderHidden(false);
  std::vector<int> columns;
  QStringList captions;
  for (int c = 0; c < static_cast<int>(tree.Columns.size()); ++c)
    if (tree.Columns[static_cast<size_t>(c)].Visible) {
      columns.push_back(c);
      captions << ToQ(tree.Columns[static_cast<size_t>(c)].Caption);
    }
  // Header clicks and CustomDraw translate through this list, so it has to change together with
  // the view's columns.
  columns_ = columns;
  // The delegate reads these two properties when it measures and paints; a height of 0 turns the
  // preview strip off.
  view->setProperty(kPreviewHeight, tree.ShowPreview ? tree.PreviewHeight : 0);
  view->setProperty(kPreviewColor, ToQColor(tree.PreviewColor));
  // One column stays even if the model shows none, so that the items still have a place for their
  // node pointer and icon. The loops over columns then do nothing.
  view->setColumnCount(std::max<int>(1, static_cast<int>(columns.size())));
  view->setHeaderLabels(captions);
  for (size_t i = 0; i < columns.size(); ++i)
    view->setColumnWidth(static_cast<int>(i), tree.Columns[static_cast<size_t>(columns[i])].Width);
  const auto sorted = std::find(columns.begin(), columns.end(), tree.SortColumn);
  view->header()->setSortIndicatorShown(tree.HeaderSort && sorted != columns.end());
  // This only places the arrow. Sorting is not switched on in the view, so rows keep the order in
  // which the model lists them.
  if (sorted != columns.end())
    view->header()->setSortIndicator(static_cast<int>(sorted - columns.begin()),
                                     tree.SortDescending ? Qt::DescendingOrder : Qt::AscendingOrder);
  QTreeWidgetItem* focused = nullptr;
  std::vector<QTreeWidgetItem*> expand;
  std::function<void(ui::TTreeListNode*, QTreeWidgetItem*)> add = [&](ui::TTreeListNode* node, QTreeWidgetItem* parent) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(view);
    for (size_t i = 0; i < columns.size(); ++i) {
      item->setText(static_cast<int>(i), ToQ(node->Texts(columns[i])));
      auto a = tree.Columns[static_cast<size_t>(columns[i])].Alignment;
      item->setTextAlignment(static_cast<int>(i), a == ui::TAlignment::taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                                                  : a == ui::TAlignment::taCenter     ? Qt::AlignCenter
                                                                                      : Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (node->Color != ui::clNone)
      for (size_t i = 0; i < columns.size(); ++i) item->setBackground(static_cast<int>(i), ToQColor(node->Color));
    item->setData(0, kNodeRole, QVariant::fromValue(static_cast<void*>(node)));
    if (tree.ShowPreview) item->setData(0, kPreviewRole, ToQ(node->PreviewText));
    item->setIcon(0, IconOf(tree.Images, tree.NodeImageIndex(node, node == tree.FocusedNode())));
    if (node->HasChildren() && node->Count() == 0) item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
    if (node == tree.FocusedNode()) focused = item;
    for (int i = 0; i < node->Count(); ++i) add(node->Items(i), item);
    if (node->Expanded()) expand.push_back(item);
  };
  for (int i = 0; i < tree.TopCount(); ++i) add(tree.TopNodes(i), nullptr);
  for (QTreeWidgetItem* item : expand) item->setExpanded(true);
  if (focused) {
    // The focused row is made current only after the expansions, when the rows above it have taken
    // their places.
    view->setCurrentItem(focused);
    focused->setSelected(true);
  }
}

bool TTreeListPeer::CustomDraw(QTreeWidgetItem* item, int column, const QRect& rect, ui::TCanvas& canvas, QPoint&) {
  ui::TTreeList& tree = Tree();
  ui::TTreeListNode* node = NodeOf(item);
  if (!node || !tree.OnCustomDrawCell || column < 0 || column >= static_cast<int>(columns_.size())) return true;
  TRenderer::TMirror mirror(renderer_);
  // QRect's right and bottom are the last pixels inside, and the model is given the edges just
  // past them: a cell from 10 with a width of 50 ends at 59 and is passed as 10 to 60. The handler
  // thus draws in view coordinates, and the offset stays zero.
  return tree.CustomDrawCell(node, columns_[static_cast<size_t>(column)], canvas,
                             {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1});
}

bool TTreeListPeer::Drop(QTreeWidgetItem* from, QTreeWidgetItem* to) {
  ui::TTreeListNode *a = NodeOf(from), *b = NodeOf(to);
  return a && b && Tree().UserDragDrop(a, Tree(), b);
}

// The tree list of the same form whose rows lie under the point takes the drop, on the row there or on its
// empty area below the rows.
bool TTreeListPeer::DropOutside(QTreeWidgetItem* from, const QPoint& globalPos) {
  ui::TTreeListNode* dragged = NodeOf(from);
  if (!dragged) return false;
  auto under = [&](ui::TControl& c) -> TTreeListPeer* {
    auto* list = dynamic_cast<ui::TTreeList*>(&c);
    // The list where the drag began is left out, since this path is for drops on another one;
    // lists that are not visible at the moment are passed over as well.
    auto* peer = list && list != &Tree() ? dynamic_cast<TTreeListPeer*>(renderer_.PeerOf(list)) : nullptr;
    if (!peer || !peer->View()->isVisible()) return nullptr;
    QWidget* viewport = peer->View()->viewport();
    return viewport->rect().contains(viewport->mapFromGlobal(globalPos)) ? peer : nullptr;
  };
  // Searches depth first, a control before its children, and stops at the first list under the
  // point.
  std::function<TTreeListPeer*(ui::TControl&)> find = [&](ui::TControl& c) -> TTreeListPeer* {
    if (TTreeListPeer* peer = under(c)) return peer;
    for (int i = 0; i < c.ControlCount(); ++i)
      if (TTreeListPeer* peer = find(*c.Controls(i))) return peer;
    return nullptr;
  };
  ui::TControl* top = &Tree();
  while (top->Parent()) top = top->Parent();
  TTreeListPeer* target = find(*top);
  if (!target) return false;
  QTreeWidgetItem* item = target->View()->itemAt(target->View()->viewport()->mapFromGlobal(globalPos));
  // The source tree reports the drop and names the target list. A null node stands for the empty
  // area below the target's rows.
  return Tree().UserDragDrop(dragged, target->Tree(), item ? target->NodeOf(item) : nullptr);
}

void TTreeListPeer::Select(QTreeWidgetItem* item) {
  if (ui::TTreeListNode* n = NodeOf(item)) Tree().UserFocusNode(n);
}

void TTreeListPeer::Expand(QTreeWidgetItem* item, bool expand) {
  ui::TTreeListNode* n = NodeOf(item);
  if (!n) return;
  if (expand && !n->Expanded()) Tree().UserExpand(n);
  else if (!expand && n->Expanded()) Tree().UserCollapse(n);
}

// ---- inspector

QWidget* TInspectorPeer::CreateWidget(QWidget* parent) {
  auto* view = static_cast<QTreeWidget*>(TTreeBasePeer::CreateWidget(parent));
  view->setColumnCount(2);
  view->setRootIsDecorated(false);
  view->setHeaderHidden(true);
  // Editors open only through editItem in DoubleClick, not by Qt's own clicks or keys.
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // This connection is in addition to the base peer's on the same signal. Text in the value column
  // is handled here and ticks in CheckToggled; both look at the row's kind, so one change is not
  // reported twice.
  QObject::connect(view, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item, int column) {
    if (Mirroring() || filling_ || column != 1) return;
    int row = item->data(0, kNodeRole).toInt();
    ui::TInspector& ins = Inspector();
    if (ins.Rows(row).Kind == ui::TInspectorRowKind::irCheck) return;
    // The text is copied out before User runs, because the action can lead to a rebuild that
    // deletes the item.
    std::string text = FromQ(item->text(1));
    User([&] { ins.UserEditRow(row, text); });
  });
  return view;
}

void TInspectorPeer::Fill() {
  ui::TInspector& ins = Inspector();
  QTreeWidget* view = View();
  view->clear();
  for (int i = 0; i < ins.RowCount(); ++i) {
    const ui::TInspectorRow& row = ins.Rows(i);
    if (!row.Visible) continue;
    auto* item = new QTreeWidgetItem(view);
    // The model's row number is stored, not the position in the view, because hidden rows are
    // skipped: if row 1 is hidden, row 2 stands at position 1 but still carries 2.
    item->setData(0, kNodeRole, i);
    item->setText(0, ToQ(row.Caption.empty() ? row.Name : row.Caption));
    if (row.Kind == ui::TInspectorRowKind::irCategory) {
      QFont f = item->font(0);
      f.setBold(true);
      item->setFont(0, f);
      // Replacing the flags makes a category neither selectable nor editable, which is also why
      // DoubleClick ignores it.
      item->setFlags(Qt::ItemIsEnabled);
      continue;
    }
    if (row.CaptionColor != ui::clNone) item->setForeground(0, ToQColor(row.CaptionColor));
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (row.Kind == ui::TInspectorRowKind::irCheck) {
      // A read-only tick box is still drawn but cannot be clicked. Without this flag eventFilter
      // reserves no room for the box, so a press there selects the row.
      if (!row.ReadOnly) flags |= Qt::ItemIsUserCheckable;
      item->setFlags(flags);
      item->setCheckState(1, ins.RowTicked(i) ? Qt::Checked : Qt::Unchecked);
    } else {
      if (!row.ReadOnly) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      item->setText(1, ToQ(ins.RowText(i)));
    }
    if (i == ins.FocusedRow) view->setCurrentItem(item);
  }
  // The captions read whole; the values keep at least a third of the width.
  view->resizeColumnToContents(0);
  // In a viewport 300 wide, captions that need 240 are cut back to 200. Before the view has a size
  // the limit is 0 and is not applied.
  const int most = view->viewport()->width() * 2 / 3;
  if (most > 0 && view->columnWidth(0) > most) view->setColumnWidth(0, most);
}

void TInspectorPeer::Select(QTreeWidgetItem* item) { Inspector().FocusedRow = item->data(0, kNodeRole).toInt(); }

void TInspectorPeer::DoubleClick(QTreeWidgetItem* item) {
  if (!(item->flags() & Qt::ItemIsEditable)) return;
  // The double click is a user action, after which the rows are built again; an editor opened now would go
  // with its item, so it opens on the row as rebuilt.
  const int row = item->data(0, kNodeRole).toInt();
  QTimer::singleShot(0, this, [this, row] {
    if (!Widget()) return;
    // A rebuild still waiting would delete the item under the editor, so it is done now; that also
    // clears pending_, and the queued timer then does nothing.
    if (pending_) Rebuild();
    QTreeWidget* view = View();
    // The row is looked up again by its model number, as the clicked item may be gone. If the
    // rebuild has hidden the row, no editor opens.
    for (int i = 0; i < view->topLevelItemCount(); ++i)
      if (QTreeWidgetItem* it = view->topLevelItem(i); it->data(0, kNodeRole).toInt() == row) {
        view->setCurrentItem(it);
        view->editItem(it, 1);
        return;
      }
  });
}

void TInspectorPeer::CheckToggled(QTreeWidgetItem* item) {
  int row = item->data(0, kNodeRole).toInt();
  // Text edits raise the same signal and end up here too, so rows of other kinds are passed over.
  if (Inspector().Rows(row).Kind == ui::TInspectorRowKind::irCheck) Inspector().UserToggleRow(row);
}

}  // namespace qtui
