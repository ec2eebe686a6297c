/*
 * Shows a workbook control as a Qt table with a row of sheet tabs below it. The table model holds
 * only how many rows and columns are on offer and reads each cell from the active sheet when the
 * view asks. What the person does (clicks, header presses, tabs, typed text) goes to the book
 * through User, and the book's changes come back through Apply, which refreshes the parts a change
 * touches. Selection and tabs are written under a TMirror, and the handlers check Mirroring() so
 * that such writes are not taken for the person's own actions. Contents come before layout and
 * selection, which need the rows and columns to exist.
 */
#include "platform/qt/spreadsheet_peer.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "platform/qt/renderer.h"

namespace qtui {

namespace {
// A sheet's widths are characters of a 7-pixel digit plus 5 pixels of padding; heights are points.
int ColumnPixels(double characters) { return std::max(0, static_cast<int>(std::lround(characters * 7 + 5))); }
// 4/3 is the pixels per point at 96 to the inch: 12.75 points give 17 pixels. A negative height
// becomes 0.
int RowPixels(double points) { return std::max(0, static_cast<int>(std::lround(points * 4 / 3))); }

// The palette colour is packed with red in the high byte, so 0xFF8000 becomes red 255, green 128,
// blue 0.
QColor PaletteQColor(int index) {
  const uint32_t rgb = sheet::PaletteColor(index);
  return QColor((rgb >> 16) & 255, (rgb >> 8) & 255, rgb & 255);
}
}  // namespace

// ---- model

QVariant TSheetTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column(), row = index.row();
  const sheet::TSheet& s = book_.ActiveSheet();
  const sheet::TCell* cell = s.Cell(col, row);
  // A position without a stored cell answers nothing for every role, so the view falls back to its
  // defaults there.
  if (!cell) return {};
  switch (role) {
    case Qt::DisplayRole: return ToQ(book_.ShownText(col, row));
    case Qt::EditRole: return ToQ(s.CellText(col, row));
    case Qt::TextAlignmentRole:
      // With formulas on show, a formula cell is read as text and goes to the left, whatever
      // alignment its result would have.
      switch (book_.ShowFormulas() && cell->Formula ? sheet::THorzAlign::Left : s.EffectiveAlign(col, row)) {
        case sheet::THorzAlign::Right: return int(Qt::AlignRight | Qt::AlignVCenter);
        case sheet::THorzAlign::Centre: return int(Qt::AlignHCenter | Qt::AlignVCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
      }
    case Qt::BackgroundRole: {
      const int bg = s.Style(col, row).Background;
      // A negative background index means no fill, and the view's own background stays.
      if (bg < 0) return {};
      return PaletteQColor(bg);
    }
    case Qt::FontRole: {
      // Style 0 keeps the view's font; other styles build the whole font from the style.
      if (cell->Style == 0) return {};
      const sheet::TCellStyle& st = s.Style(col, row);
      QFont f(ToQ(st.FontName));
      // Qt takes only point sizes above 0.
      f.setPointSize(std::max(1, st.FontSize));
      f.setBold(st.FontStyle & sheet::fsBold);
      f.setItalic(st.FontStyle & sheet::fsItalic);
      f.setUnderline(st.FontStyle & sheet::fsUnderline);
      f.setStrikeOut(st.FontStyle & sheet::fsStrikeOut);
      return f;
    }
    default: return {};
  }
}

QVariant TSheetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole) return int(Qt::AlignCenter);
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Vertical) return section + 1;
  return book_.ReferenceStyle() == sheet::TReferenceStyle::A1 ? ToQ(sheet::ColumnName(section)) : QString::number(section + 1);
}

Qt::ItemFlags TSheetTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (book_.EnabledChain()) f |= Qt::ItemIsEditable;
  return f;
}

// Nothing is stored or announced here: the text goes to OnEdit, and the view reads the cell again
// when Sync reports the cells as changed.
bool TSheetTableModel::setData(const QModelIndex& index, const QVariant& value, int role) {
  if (!index.isValid() || role != Qt::EditRole || !OnEdit) return false;
  OnEdit(index.column(), index.row(), FromQ(value.toString()));
  return true;
}

// The view calls this pair as it scrolls towards the end, so rows are added a page at a time up to
// kMaxRows instead of all at once. A valid parent is a cell, and cells have no children.
bool TSheetTableModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && rows_ < sheet::kMaxRows; }

void TSheetTableModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid()) return;
  const int now = std::min(rows_ + PageRows, sheet::kMaxRows);
  if (now <= rows_) return;
  beginInsertRows({}, rows_, now - 1);
  rows_ = now;
  endInsertRows();
}

// Brings the table's size in line with the active sheet. Without a reset it only grows, so rows
// already fetched by scrolling stay and an open editor is not closed; a reset takes the computed
// size even when it is smaller. `touch` also reports every cell as changed, which a mere move of
// the selection does not need.
void TSheetTableModel::Sync(bool reset, bool touch) {
  const sheet::TSheet& s = book_.ActiveSheet();
  const int rows = std::min(sheet::kMaxRows, std::max(s.RowCount(), book_.ActiveRow() + 1) + SpareRows);
  // The 26 - SpareColumns term comes to 26 once SpareColumns is added, so even an empty sheet
  // offers columns A to Z, within kMaxColumns.
  const int cols = std::min(sheet::kMaxColumns, std::max({s.ColumnCount(), book_.ActiveCol() + 1, 26 - SpareColumns}) + SpareColumns);
  if (reset) {
    beginResetModel();
    rows_ = rows;
    cols_ = cols;
    endResetModel();
    return;
  }
  if (rows > rows_) {
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  }
  if (cols > cols_) {
    beginInsertColumns({}, cols_, cols - 1);
    cols_ = cols;
    endInsertColumns();
  }
  // The view asks again only for what it shows.
  if (touch && rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
}

// ---- drawing

void TSheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
  // The view fills an open editor again whenever cells change; what the person typed stays.
  if (editor->property("filled").toBool()) return;
  // The mark sits on the editor widget itself, so a newly made editor is still filled once from
  // the cell.
  editor->setProperty("filled", true);
  QStyledItemDelegate::setEditorData(editor, index);
}

void TSheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  ++PaintedCells;
  PaintedRows.insert(index.row());
  // The ordinary cell is painted first; its background would otherwise cover the border lines
  // drawn below.
  QStyledItemDelegate::paint(painter, option, index);
  const sheet::TCellStyle& st = book_.ActiveSheet().Style(index.column(), index.row());
  using L = sheet::TLineStyle;
  if (st.Left == L::None && st.Top == L::None && st.Right == L::None && st.Bottom == L::None) return;
  const QRect r = option.rect;
  painter->save();
  // `inward` points from the edge into the cell and places the second stroke of a double line: a
  // left edge at x = 100 gets its other line at x = 102.
  auto line = [&](L style, QPoint a, QPoint b, QPoint inward) {
    if (style == L::None) return;
    QPen pen(Qt::black);
    pen.setWidth(style == L::Thick ? 2 : 1);
    painter->setPen(pen);
    painter->drawLine(a, b);
    if (style == L::Double) painter->drawLine(a + inward * 2, b + inward * 2);
  };
  line(st.Left, r.topLeft(), r.bottomLeft(), {1, 0});
  line(st.Right, r.topRight(), r.bottomRight(), {-1, 0});
  line(st.Top, r.topLeft(), r.topRight(), {0, 1});
  line(st.Bottom, r.bottomLeft(), r.bottomRight(), {0, -1});
  painter->restore();
}

// ---- peer

void TSpreadSheetPeer::Detaching() {
  // The model answers from the book, so the view lets go of it here and asks for no more cells.
  if (view_) view_->setModel(nullptr);
}

QWidget* TSpreadSheetPeer::CreateWidget(QWidget* parent) {
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  view_ = new QTableView(box);
  layout->addWidget(view_, 1);
  tabs_ = new QTabBar(box);
  tabs_->setShape(QTabBar::RoundedSouth);
  tabs_->setDrawBase(false);
  layout->addWidget(tabs_);

  model_ = new TSheetTableModel(Book());
  // setModel does not take ownership; as a child of the view the model is deleted along with it.
  model_->setParent(view_);
  model_->OnEdit = [this](int col, int row, const std::string& text) {
    if (Mirroring()) {
      // The editor closed because the model moved the active cell (Enter): what was typed still counts, once
      // the model is done.
      QTimer::singleShot(0, this, [this, col, row, text] {
        // By the time the timer fires the widget may be gone, and the text is then dropped. With
        // `this` as the timer's context, a destroyed peer gets no call at all.
        if (Widget()) User([&] { Book().UserEditCell(col, row, text); });
      });
      return;
    }
    User([&] { Book().UserEditCell(col, row, text); });
  };
  view_->setModel(model_);
  delegate_ = new TSheetDelegate(Book(), view_);
  view_->setItemDelegate(delegate_);
  view_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Qt opens no editor by itself; HandleKey and the double click in eventFilter call edit().
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setWordWrap(false);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->horizontalHeader()->setDefaultSectionSize(ColumnPixels(sheet::kDefaultColumnWidth));
  view_->horizontalHeader()->setHighlightSections(true);
  view_->setFocusProxy(nullptr);
  // Keys and focus reach the view, while mouse events reach its viewport, so both are watched.
  WatchInput(view_);
  WatchInput(view_->viewport());

  QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
    if (!Mirroring()) User([&] { Book().SelectColumns(section, section); });
  });
  QObject::connect(view_->verticalHeader(), &QHeaderView::sectionPressed, this, [this](int section) {
    if (!Mirroring()) User([&] { Book().SelectRows(section, section); });
  });
  // The index is -1 when the bar has no current tab, which names no sheet.
  QObject::connect(tabs_, &QTabBar::currentChanged, this, [this](int index) {
    if (!Mirroring() && index >= 0) User([&] { Book().UserSelectSheet(index); });
  });
  return box;
}

void TSpreadSheetPeer::TakeFocus() {
  // An open cell editor is a child of the view; taking the focus from it would end the editing.
  if (view_ && !view_->isAncestorOf(QApplication::focusWidget())) view_->setFocus(Qt::OtherFocusReason);
}

void TSpreadSheetPeer::ApplyContents(bool reset) { model_->Sync(reset); }

void TSpreadSheetPeer::ApplyLayout() {
  const sheet::TSheet& s = Book().ActiveSheet();
  const sheet::TSheetData& d = s.Data();
  // Spans are rebuilt from nothing, so cells no longer merged come apart. setSpan takes the row
  // first: a merge of B2:C4 becomes setSpan(1, 1, 3, 2).
  view_->clearSpans();
  for (const sheet::TRange& m : d.Merges) view_->setSpan(m.Top, m.Left, m.Height(), m.Width());
  // Only lines that are or were hidden or sized are touched: a sheet of many rows costs nothing here.
  for (int r : hiddenRows_)
    if (!d.HiddenRows.count(r)) view_->setRowHidden(r, false);
  for (int r : d.HiddenRows) view_->setRowHidden(r, true);
  hiddenRows_ = d.HiddenRows;
  for (int c : hiddenColumns_)
    if (!d.HiddenColumns.count(c)) view_->setColumnHidden(c, false);
  for (int c : d.HiddenColumns) view_->setColumnHidden(c, true);
  hiddenColumns_ = d.HiddenColumns;
  // A default row is never lower than the view's font needs, even if the sheet's default height is
  // smaller.
  const int defaultRow = std::max(RowPixels(sheet::kDefaultRowHeight), view_->fontMetrics().height() + 3);
  view_->verticalHeader()->setDefaultSectionSize(defaultRow);
  // Rows that had a height of their own and lost it go back to the default; the set is then filled
  // anew for the next call.
  for (int r : sizedRows_)
    if (!d.RowHeights.count(r)) view_->setRowHeight(r, defaultRow);
  sizedRows_.clear();
  for (auto& [r, h] : d.RowHeights) {
    view_->setRowHeight(r, RowPixels(h));
    sizedRows_.insert(r);
  }
  const int defaultColumn = ColumnPixels(sheet::kDefaultColumnWidth);
  for (int c : sizedColumns_)
    if (!d.ColumnWidths.count(c)) view_->setColumnWidth(c, defaultColumn);
  sizedColumns_.clear();
  for (auto& [c, w] : d.ColumnWidths) {
    view_->setColumnWidth(c, ColumnPixels(w));
    sizedColumns_.insert(c);
  }
}

void TSpreadSheetPeer::ApplySelection() {
  ui::TcxSpreadSheetBook& b = Book();
  // The active cell may lie beyond the rows on offer, and its index would then be invalid, so the
  // table grows first.
  model_->Sync(false, false);
  const sheet::TRange& sel = b.Selection();
  // A selection can reach further than the rows fetched so far: with 100 rows on offer, a bottom
  // of 5000 is cut to 99. The book's own selection is not changed.
  const int bottom = std::min(sel.Bottom, model_->rowCount() - 1), right = std::min(sel.Right, model_->columnCount() - 1);
  TRenderer::TMirror mirror(renderer_);
  const QModelIndex active = model_->index(b.ActiveRow(), b.ActiveCol());
  // NoUpdate moves only the current cell; the select call below then replaces the whole selection
  // at once. Leaving a cell may close its editor, and OnEdit then puts off the text because the
  // mirror is on.
  view_->selectionModel()->setCurrentIndex(active, QItemSelectionModel::NoUpdate);
  view_->selectionModel()->select(QItemSelection(model_->index(sel.Top, sel.Left), model_->index(bottom, right)),
                                  QItemSelectionModel::ClearAndSelect);
  view_->scrollTo(active);
}

void TSpreadSheetPeer::ApplyOptions() {
  ui::TcxSpreadSheetBook& b = Book();
  view_->setShowGrid(b.ShowGrid());
  view_->horizontalHeader()->setVisible(b.ShowHeaders());
  view_->verticalHeader()->setVisible(b.ShowHeaders());
  tabs_->setVisible(b.ShowCaptions());
  // The reference style changes the column titles (A, B or 1, 2), and the header asks for them
  // again only when told.
  emit model_->headerDataChanged(Qt::Horizontal, 0, std::max(0, model_->columnCount() - 1));
  // Options such as showing formulas change what cells display without any cell changing, so the
  // visible part is repainted.
  view_->viewport()->update();
}

void TSpreadSheetPeer::ApplyTabs() {
  TRenderer::TMirror mirror(renderer_);
  // Tabs are matched to sheets by position: surplus ones go from the end, the rest are renamed,
  // and missing ones are added.
  const sheet::TBook& book = Book().Book();
  while (tabs_->count() > book.SheetCount()) tabs_->removeTab(tabs_->count() - 1);
  for (int i = 0; i < book.SheetCount(); ++i) {
    if (i < tabs_->count()) tabs_->setTabText(i, ToQ(book.Sheet(i).Name()));
    else tabs_->addTab(ToQ(book.Sheet(i).Name()));
  }
  tabs_->setCurrentIndex(Book().ActiveSheetIndex());
}

void TSpreadSheetPeer::ApplyAll() {
  TPeer::ApplyAll();
  // The outer box hands its focus policy to the table, then takes no focus itself, so tabbing
  // lands on the cells.
  view_->setFocusPolicy(Widget()->focusPolicy());
  Widget()->setFocusPolicy(Qt::NoFocus);
  ApplyContents(false);  // a reset would close an open cell editor
  ApplyLayout();
  ApplyOptions();
  ApplyTabs();
  ApplySelection();
}

void TSpreadSheetPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Value:
      ApplyContents(false);
      ApplyLayout();
      ApplyTabs();
      break;
    case ui::TProp::Selection: ApplySelection(); break;
    case ui::TProp::Options: ApplyOptions(); break;
    case ui::TProp::Pages:
    case ui::TProp::ActivePage:
      // The remembered hidden lines belong to the sheet shown before. The reset builds the headers
      // anew, and ApplyLayout then hides what the new sheet hides.
      hiddenRows_.clear();
      hiddenColumns_.clear();
      ApplyContents(true);
      ApplyLayout();
      ApplyTabs();
      ApplySelection();
      break;
    case ui::TProp::Focus:
      if (Book().Focused()) TakeFocus();
      break;
    default: TPeer::Apply(change); break;
  }
}

bool TSpreadSheetPeer::HandleKey(QKeyEvent* event) {
  const QModelIndex current = view_->currentIndex();
  // Shift still counts as plain, so capitals start an edit, while Ctrl and Alt combinations go on
  // as shortcuts.
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (current.isValid() && Book().EnabledChain()) {
    if (event->key() == Qt::Key_F2) {
      view_->edit(current);
      return true;
    }
    // Typing into a cell opens its editor with what was typed.
    if (plain && !event->text().isEmpty() && event->text()[0].isPrint()) {
      view_->edit(current);
      // edit() has just filled the editor with the cell's text; the typed character replaces it,
      // whereas F2 keeps the text for changing.
      if (auto* line = qobject_cast<QLineEdit*>(view_->indexWidget(current))) line->setText(event->text());
      return true;
    }
  }
  return TPeer::HandleKey(event);
}

bool TSpreadSheetPeer::eventFilter(QObject* watched, QEvent* event) {
  if (!Widget()) return false;
  // Left-button selection is the book's work: returning true keeps the table from making a
  // selection of its own beside it.
  if (watched == view_->viewport() && !Mirroring()) {
    const auto type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick || type == QEvent::MouseMove ||
        type == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(event);
      const QModelIndex index = view_->indexAt(m->position().toPoint());
      if (type == QEvent::MouseButtonRelease) {
        dragging_ = false;
        return true;
      }
      if (type == QEvent::MouseMove) {
        // Dragging acts as a series of Shift clicks: a press on B2 moved to D5 sends column 3, row
        // 4 with Shift. A cell already at the selection's bottom right corner is not sent again,
        // so small moves inside it cost nothing.
        if (dragging_ && index.isValid() && (index.row() != Book().Selection().Bottom || index.column() != Book().Selection().Right))
          User([&] { Book().UserSelectCell(index.column(), index.row(), ui::ssShift); });
        return dragging_;
      }
      if (m->button() != Qt::LeftButton) return TPeer::eventFilter(watched, event);
      // A press beside the cells is swallowed and leaves the selection as it is.
      if (!index.isValid()) return true;
      view_->setFocus(Qt::MouseFocusReason);
      if (type == QEvent::MouseButtonDblClick) {
        view_->edit(index);
        return true;
      }
      dragging_ = true;
      User([&] { Book().UserSelectCell(index.column(), index.row(), ShiftOf(m->modifiers())); });
      return true;
    }
  }
  // Focus that reaches the table directly also makes the book the form's active control, unless it
  // is so already. False lets the view handle the event as usual.
  if (watched == view_ && event->type() == QEvent::FocusIn) {
    ui::TcxSpreadSheetBook& b = Book();
    ui::TForm* form = b.TopForm();
    if (form && b.CanFocus() && form->ActiveControl() != &b && !Mirroring()) User([&] { form->SetActiveControl(&b); });
    return false;
  }
  return TPeer::eventFilter(watched, event);
}

}  // namespace qtui
