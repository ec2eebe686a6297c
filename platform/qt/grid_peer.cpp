#include "platform/qt/grid_peer.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionHeader>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/qt/paint.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"

namespace qtui {

// ---- the table model

int TGridTableModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : rows_ + (insertRow_ >= 0 ? 1 : 0);
}

int TGridTableModel::GridRow(int viewRow) const {
  if (insertRow_ < 0 || viewRow < insertRow_) return viewRow;
  return viewRow == insertRow_ ? -1 : viewRow - 1;
}

int TGridTableModel::ViewRow(int gridRow) const {
  return insertRow_ >= 0 && gridRow >= insertRow_ ? gridRow + 1 : gridRow;
}

// An appended row goes after the last; an inserted one in front of the row it will push down.
int TGridTableModel::FindInsertRow(int rows) const {
  db::TDataSet* ds = grid_.DataSet();
  const int at = ds && grid_.Appending() ? ds->InsertIndex() : -1;
  if (at < 0) return -1;
  if (at >= ds->FetchedCount()) return rows;
  const int row = grid_.ViewRowOf(at);
  return row < 0 || row > rows ? rows : row;
}

QVariant TGridTableModel::InsertData(int section, int role) const {
  ui::TGridColumn* column = Column(section);
  db::TField* field = column ? column->Field() : nullptr;
  if (!field) return {};
  switch (role) {
    case Qt::DisplayRole:
      if (column->Kind == ui::TColumnKind::ckCheck) return {};
      return ToQ(grid_.InsertRowText(column));
    case Qt::EditRole: return ToQ(field->AsString());
    case Qt::CheckStateRole:
      if (column->Kind != ui::TColumnKind::ckCheck) return {};
      return column->IsChecked(field->Value()) ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
      return int((column->Alignment == ui::TAlignment::taRightJustify ? Qt::AlignRight
                  : column->Alignment == ui::TAlignment::taCenter    ? Qt::AlignHCenter
                                                                     : Qt::AlignLeft) |
                 Qt::AlignVCenter);
    default: return {};
  }
}

int TGridTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

ui::TGridColumn* TGridTableModel::Column(int section) const {
  return section >= 0 && section < static_cast<int>(columns_.size()) ? columns_[static_cast<size_t>(section)] : nullptr;
}

int TGridTableModel::ColumnSection(const ui::TGridColumn* column) const {
  for (size_t i = 0; i < columns_.size(); ++i)
    if (columns_[i] == column) return static_cast<int>(i);
  return -1;
}

ui::TCellDrawInfo TGridTableModel::Cell(int row, int section) const { return grid_.DrawCell(row, Column(section)); }

bool TGridTableModel::CellOf(const QModelIndex& index, ui::TCellDrawInfo& cell) const {
  if (!index.isValid()) return false;
  const int row = GridRow(index.row());
  if (row < 0 || grid_.IsGroupRow(row) || grid_.Row(row).Kind != ui::TGridRowKind::rkData) return false;
  cell = Cell(row, index.column());
  return true;
}

QVariant TGridTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  int row = GridRow(index.row()), section = index.column();
  if (row < 0) return InsertData(section, role);
  if (grid_.IsGroupRow(row)) {
    if (role == Qt::DisplayRole && section == 0) {
      QString mark = grid_.GroupExpanded(row) ? QString::fromUtf8("\u25BE ") : QString::fromUtf8("\u25B8 ");
      return QString(grid_.Row(row).Level * 2, ' ') + mark + ToQ(grid_.GroupRowText(row));
    }
    if (role == Qt::BackgroundRole) return QApplication::palette().color(QPalette::AlternateBase);
    if (role == Qt::FontRole) {
      QFont f = ToQFont(grid_.Font());
      f.setBold(true);
      return f;
    }
    return {};
  }
  if (grid_.Row(row).Kind == ui::TGridRowKind::rkGroupFooter) {
    if (role == Qt::DisplayRole) return ToQ(grid_.GroupFooterText(row, Column(section)));
    if (role == Qt::BackgroundRole) return QApplication::palette().color(QPalette::AlternateBase);
    // Sums line up under the values they add.
    if (role == Qt::TextAlignmentRole && Column(section) &&
        Column(section)->Alignment == ui::TAlignment::taRightJustify)
      return int(Qt::AlignRight | Qt::AlignVCenter);
    return {};
  }
  ui::TGridColumn* column = Column(section);
  const ui::TCellDrawInfo cell = Cell(row, section);
  // The record being edited shows its pending values, as the toolkit's grid paints its edit buffer.
  db::TDataSet* ds = grid_.DataSet();
  db::TField* field = column ? column->Field() : nullptr;
  bool pending = ds && field && ds->State() == db::TDataSetState::dsEdit && grid_.DataRowOf(row) == ds->CurrentIndex();
  switch (role) {
    case Qt::DisplayRole:
      if (column && column->Kind == ui::TColumnKind::ckCheck) return {};
      // An image column with its pictures shows the picture alone.
      if (column && column->Kind == ui::TColumnKind::ckImage && column->Images) return {};
      // The grid reads the row being edited from its fields, and formats it as any other row.
      return ToQ(cell.Text);
    case Qt::DecorationRole: {
      QPixmap picture = ImageOf(column ? column->Images : nullptr, cell.ImageIndex);
      if (picture.isNull()) return {};
      return picture;
    }
    case Qt::EditRole: return pending ? ToQ(field->AsString()) : ToQ(cell.Text);
    case Qt::CheckStateRole: {
      if (!column || column->Kind != ui::TColumnKind::ckCheck) return {};
      return column->IsChecked(pending ? field->Value() : cell.Value) ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::BackgroundRole:
      if (cell.Color == ui::clWindow) return {};
      return ToQColor(cell.Color);
    case Qt::ForegroundRole:
      if (cell.FontColor == ui::clWindowText) return {};
      return ToQColor(cell.FontColor);
    case Qt::FontRole: {
      if (!cell.FontStyle) return {};
      QFont f = ToQFont(grid_.Font());
      f.setBold(cell.FontStyle & ui::fsBold);
      f.setItalic(cell.FontStyle & ui::fsItalic);
      f.setUnderline(cell.FontStyle & ui::fsUnderline);
      f.setStrikeOut(cell.FontStyle & ui::fsStrikeOut);
      return f;
    }
    case Qt::TextAlignmentRole:
      switch (cell.Alignment) {
        case ui::TAlignment::taRightJustify: return int(Qt::AlignRight | Qt::AlignVCenter);
        case ui::TAlignment::taCenter: return int(Qt::AlignCenter);
        default: return int(Qt::AlignLeft | Qt::AlignVCenter);
      }
    default: return {};
  }
}

QVariant TGridTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal) return {};
  ui::TGridColumn* column = Column(section);
  if (!column) return {};
  if (role == Qt::DisplayRole) return ToQ(column->DisplayCaption());
  if (role == Qt::ForegroundRole && column->HeaderFontColor != ui::clNone) return ToQColor(column->HeaderFontColor);
  if (role == Qt::FontRole && column->HeaderFontStyle != 0) {
    QFont font = ToQFont(grid_.Font());
    font.setBold(column->HeaderFontStyle & ui::fsBold);
    font.setItalic(column->HeaderFontStyle & ui::fsItalic);
    return font;
  }
  if (role == Qt::TextAlignmentRole)
    return int((column->HeaderAlignment == ui::TAlignment::taRightJustify ? Qt::AlignRight
                : column->HeaderAlignment == ui::TAlignment::taCenter   ? Qt::AlignHCenter
                                                                        : Qt::AlignLeft) |
               Qt::AlignVCenter);
  return {};
}

Qt::ItemFlags TGridTableModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  ui::TGridColumn* column = Column(index.column());
  if (column && column->Kind == ui::TColumnKind::ckCheck) f |= Qt::ItemIsUserCheckable;
  else if (column && !column->ReadOnly && !grid_.ReadOnly) f |= Qt::ItemIsEditable;
  return f;
}

// Rows the grid read for itself (a footer's sum reads them all) count as fetched: the view still needs them.
bool TGridTableModel::canFetchMore(const QModelIndex& parent) const {
  return !parent.isValid() && (!grid_.AllRowsKnown() || grid_.RowCount() > rows_);
}

void TGridTableModel::fetchMore(const QModelIndex& parent) {
  if (parent.isValid()) return;
  grid_.RowExists(rows_ + PageRows - 1);
  int now = grid_.RowCount();
  if (now <= rows_) return;
  if (insertRow_ >= 0) {
    Sync(true);
    return;
  }
  beginInsertRows({}, rows_, now - 1);
  rows_ = now;
  endInsertRows();
}

void TGridTableModel::Sync(bool reset) {
  std::vector<ui::TGridColumn*> columns = grid_.VisibleColumns();
  int now = grid_.RowCount();
  int insertRow = FindInsertRow(now);
  if (reset || columns != columns_ || now < rows_ || insertRow != insertRow_ || (insertRow >= 0 && now != rows_)) {
    beginResetModel();
    columns_ = std::move(columns);
    rows_ = now;
    insertRow_ = insertRow;
    endResetModel();
    return;
  }
  if (now > rows_) {
    beginInsertRows({}, rows_, now - 1);
    rows_ = now;
    endInsertRows();
  }
  Touch();
}

void TGridTableModel::Touch() {
  if (rowCount() > 0 && !columns_.empty())
    emit dataChanged(index(0, 0), index(rowCount() - 1, static_cast<int>(columns_.size()) - 1));
  emit headerDataChanged(Qt::Horizontal, 0, std::max(0, static_cast<int>(columns_.size()) - 1));
}

// ---- strips

void TColumnStrip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().color(QPalette::Button));
  if (header_) {
    for (const Cell& c : cells_()) {
      QStyleOptionHeader option;
      option.initFrom(this);
      option.rect = QRect(c.x, 0, c.width, height());
      option.text = c.text;
      option.textAlignment = c.alignment | Qt::AlignVCenter;
      option.position = QStyleOptionHeader::Middle;
      style()->drawControl(QStyle::CE_Header, &option, &p, this);
    }
    return;
  }
  p.setPen(palette().color(QPalette::Mid));
  for (const Cell& c : cells_()) {
    QRect r(c.x, 0, c.width, height() - 1);
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(r);
    p.setPen(palette().color(QPalette::ButtonText));
    p.drawText(r.adjusted(4, 0, -4, 0), static_cast<int>(c.alignment | Qt::AlignVCenter), c.text);
  }
}

// ---- the buttons of a button column's cells

// A button column's cell shows its visible buttons at its right edge, a text button as wide as its caption and
// the others square; the cell's text keeps the room left of them.
std::vector<TCellButton> CellButtons(const ui::TGridColumn* column, const QRect& cell, const QFontMetrics& metrics) {
  std::vector<TCellButton> buttons;
  if (!column || column->Kind != ui::TColumnKind::ckButton) return buttons;
  int right = cell.right() + 1;
  for (int i = static_cast<int>(column->Buttons.size()) - 1; i >= 0; --i) {
    const ui::TEditButton& b = column->Buttons[static_cast<size_t>(i)];
    if (!b.Visible) continue;
    const QString text = b.Kind == ui::TEditButtonKind::bkDown ? QString::fromUtf8("\u25BE")
                         : b.Caption.empty()                   ? QString("...")
                                                               : ToQ(b.Caption);
    const int width = std::min(right - cell.left(), std::max(cell.height(), metrics.horizontalAdvance(text) + 8));
    if (width <= 0) break;
    right -= width;
    buttons.push_back({i, QRect(right, cell.top(), width, cell.height()), text, b.Enabled});
  }
  return buttons;
}

namespace {

QRect TextRoom(const QRect& cell, const std::vector<TCellButton>& buttons) {
  QRect room = cell;
  if (!buttons.empty()) room.setRight(buttons.back().rect.left() - 1);
  return room;
}

void PaintCellButtons(QPainter* painter, const QStyleOptionViewItem& option, const std::vector<TCellButton>& buttons) {
  const QWidget* widget = option.widget;
  QStyle* style = widget ? widget->style() : QApplication::style();
  for (const TCellButton& b : buttons) {
    QStyleOptionButton o;
    o.initFrom(widget);
    o.rect = b.rect.adjusted(1, 1, -1, -1);
    o.text = b.text;
    o.state = QStyle::State_Raised | (b.enabled ? QStyle::State_Enabled : QStyle::State_None);
    style->drawControl(QStyle::CE_PushButton, &o, painter, widget);
  }
}

}  // namespace

// ---- the in-place editor

namespace {
// A lookup column drops down the shown values of its list (unless it has a pick list of its own); the cell
// stores the key of the value picked.
bool IsLookupList(const ui::TGridColumn* column) {
  return column && column->Kind == ui::TColumnKind::ckLookup && column->LookupDataSet && column->PickList.empty();
}

bool DropsList(const ui::TGridColumn* column) { return column && (!column->PickList.empty() || IsLookupList(column)); }

QComboBox* NewLookupBox(const ui::TGridColumn& column, QWidget* parent) {
  auto* box = new QComboBox(parent);
  db::TDataSet* list = column.LookupDataSet;
  db::TField* key = list->FindField(column.LookupKeyField);
  db::TField* shown = list->FindField(column.LookupListField);
  if (key && shown)
    for (int r = 0; list->FetchTo(r); ++r)
      box->addItem(ToQ(list->ValueAt(r, *shown).AsString()), ToQ(list->ValueAt(r, *key).AsString()));
  return box;
}

// The cell's key picks its value; a typed character, the first value it begins. Without either the cell keeps
// its key, even one the list no longer holds.
void ChooseLookupItem(QComboBox& box, const QString& key, const QString& typed) {
  box.setProperty("key", key);
  box.setCurrentIndex(typed.isEmpty() ? box.findData(key) : box.findText(typed, Qt::MatchStartsWith));
}

QString LookupKey(const QComboBox& box) {
  return box.currentIndex() < 0 ? box.property("key").toString() : box.currentData().toString();
}

class TGridDelegate : public QStyledItemDelegate {
 public:
  TGridDelegate(TGridPeer& peer, QObject* parent) : QStyledItemDelegate(parent), peer_(peer) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    ui::TGridColumn* column = peer_.Model()->Column(index.column());
    if (IsLookupList(column)) return NewLookupBox(*column, parent);
    if (column && !column->PickList.empty()) {
      auto* box = new QComboBox(parent);
      box->setEditable(!column->PickListOnly);
      for (const std::string& s : column->PickList) box->addItem(ToQ(s));
      return box;
    }
    return new QLineEdit(parent);
  }
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    // The view fills an open editor again whenever the rows repaint; what the person typed stays.
    if (editor->property("filled").toBool()) return;
    editor->setProperty("filled", true);
    const QString typed = initial_;
    QString text = initial_.isNull() ? index.data(Qt::EditRole).toString() : initial_;
    initial_ = QString();
    if (ui::TGridColumn* column = peer_.Model()->Column(index.column()); IsLookupList(column)) {
      db::TField* field = column->Field();
      if (auto* box = qobject_cast<QComboBox*>(editor))
        ChooseLookupItem(*box, field ? ToQ(field->AsString()) : QString(), typed);
      return;
    }
    if (auto* box = qobject_cast<QComboBox*>(editor)) {
      // An empty cell chooses none of the list, so that Down lands on its first value.
      if (text.isEmpty()) box->setCurrentIndex(-1);
      else box->setCurrentText(text);
    } else if (auto* line = qobject_cast<QLineEdit*>(editor)) line->setText(text);
  }
  void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const override {
    QString text;
    if (auto* box = qobject_cast<QComboBox*>(editor))
      text = box->property("key").isValid() ? LookupKey(*box) : box->currentText();
    else if (auto* line = qobject_cast<QLineEdit*>(editor)) text = line->text();
    peer_.EditorDone(text);
  }
  mutable QString initial_;  // the character that started the edit

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const std::vector<TCellButton> buttons =
        CellButtons(peer_.Model()->Column(index.column()), option.rect, option.fontMetrics);
    if (buttons.empty()) return PaintCell(painter, option, index);
    // The selection and the cell's colour run under the buttons too.
    QStyleOptionViewItem back = option;
    initStyleOption(&back, index);
    back.text.clear();
    back.icon = QIcon();
    const QWidget* widget = option.widget;
    (widget ? widget->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &back, painter, widget);
    QStyleOptionViewItem text = option;
    text.rect = TextRoom(option.rect, buttons);
    if (text.rect.width() > 0) PaintCell(painter, text, index);
    PaintCellButtons(painter, option, buttons);
  }

  // An owner-drawn cell replays what its drawing put on a recording canvas, at the cell's place.
  void PaintCell(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    ui::TCellDrawInfo cell;
    if (!peer_.Model()->CellOf(index, cell)) return QStyledItemDelegate::paint(painter, option, index);
    if (!cell.Paint && cell.SearchMatch > 0 && cell.SearchColor != ui::clNone) return PaintSearchMatch(painter, option, index, cell);
    if (!cell.Paint) return QStyledItemDelegate::paint(painter, option, index);
    ui::TCanvas canvas;
    canvas.Font = peer_.Grid().Font();
    cell.Paint(canvas, ui::TRect{0, 0, option.rect.width(), option.rect.height()});
    painter->save();
    painter->setClipRect(option.rect);
    painter->translate(option.rect.topLeft());
    PaintCanvas(*painter, canvas);
    painter->restore();
  }

  // The cell as usual, then the text the incremental search matched on its colour, in the window's text colour.
  void PaintSearchMatch(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index,
                        const ui::TCellDrawInfo& cell) const {
    QStyledItemDelegate::paint(painter, option, index);
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const QWidget* widget = o.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &o, widget).adjusted(3, 0, -3, 0);
    const QString text = o.text;
    const QString match = text.left(cell.SearchMatch);
    const QFontMetrics metrics(o.font);
    int left = textRect.left();
    if (o.displayAlignment & Qt::AlignRight) left = textRect.right() + 1 - metrics.horizontalAdvance(text);
    else if (o.displayAlignment & Qt::AlignHCenter) left = textRect.left() + (textRect.width() - metrics.horizontalAdvance(text)) / 2;
    const QRect matchRect(left, textRect.top(), metrics.horizontalAdvance(match), textRect.height());
    painter->save();
    painter->setClipRect(textRect);
    painter->fillRect(matchRect, ToQColor(cell.SearchColor));
    painter->setFont(o.font);
    painter->setPen(QApplication::palette().color(QPalette::Text));
    painter->drawText(matchRect, static_cast<int>(Qt::AlignLeft | Qt::AlignVCenter), match);
    painter->restore();
  }

 protected:
  // A date cell's picture is its pop-up button: at the right edge, where the click that opens it lands.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    ui::TGridColumn* column = peer_.Model()->Column(index.column());
    if (column && column->Kind == ui::TColumnKind::ckDate && (option->features & QStyleOptionViewItem::HasDecoration)) {
      option->decorationPosition = QStyleOptionViewItem::Right;
      option->decorationAlignment = Qt::AlignRight | Qt::AlignVCenter;
    }
  }

 private:
  TGridPeer& peer_;
};
}  // namespace

// ---- the peer

namespace {
// Grid peers by the viewport of their view, so that a release over any grid finds its model.
QHash<QWidget*, TGridPeer*>& Viewports() {
  static QHash<QWidget*, TGridPeer*> viewports;
  return viewports;
}
}  // namespace

// By the peer, not through the view: the view may be gone already.
static void ForgetViewports(const TGridPeer* peer) {
  for (auto it = Viewports().begin(); it != Viewports().end();)
    it = it.value() == peer ? Viewports().erase(it) : std::next(it);
}

TGridPeer::~TGridPeer() { ForgetViewports(this); }

void TGridPeer::Detaching() {
  // The view goes at the next turn of the loop and would still ask the model about the grid.
  ForgetViewports(this);
  if (view_) view_->setModel(nullptr);
}

TGridPeer* TGridPeer::PeerAt(const QPoint& globalPos) {
  for (QWidget* w = QApplication::widgetAt(globalPos); w; w = w->parentWidget())
    if (TGridPeer* peer = Viewports().value(w)) return peer;
  return nullptr;
}

QWidget* TGridPeer::CreateWidget(QWidget* parent) {
  ui::TDBGrid& g = Grid();
  auto* box = new QWidget(parent);
  auto* layout = new QVBoxLayout(box);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  groupPanel_ = new TColumnStrip(box, [this] {
    std::vector<TColumnStrip::Cell> cells;
    for (ui::TGridColumn* c : Grid().GroupedColumns()) {
      const ui::TRect r = Grid().GroupPanelButtonRect(c);
      cells.push_back({r.Left, r.Right - r.Left, ToQ(c->DisplayCaption()), Qt::AlignHCenter});
    }
    return cells;
  }, true);
  groupPanel_->installEventFilter(this);
  layout->addWidget(groupPanel_);
  bands_ = new TColumnStrip(box, [this] {
    std::vector<TColumnStrip::Cell> cells;
    ui::TDBGrid& grid = Grid();
    QHeaderView* h = view_->horizontalHeader();
    for (int b = 0; b < grid.BandCount(); ++b) {
      int left = INT32_MAX, right = INT32_MIN;
      for (int s = 0; s < model_->columnCount(); ++s)
        if (model_->Column(s)->BandIndex == b) {
          left = std::min(left, h->sectionViewportPosition(s));
          right = std::max(right, h->sectionViewportPosition(s) + h->sectionSize(s));
        }
      // A band wider than the view is drawn over its part in view, so that its caption stays in sight as the
      // columns scroll.
      left = std::max(left, 0);
      right = std::min(right, view_->viewport()->width());
      if (left < right && grid.Bands(b).Visible)
        cells.push_back({left + view_->frameWidth(), right - left, ToQ(grid.Bands(b).Caption), Qt::AlignHCenter});
    }
    return cells;
  }, true);
  layout->addWidget(bands_);
  view_ = new QTableView(box);
  layout->addWidget(view_, 1);
  footer_ = new TColumnStrip(box, [this] {
    std::vector<TColumnStrip::Cell> cells;
    QHeaderView* h = view_->horizontalHeader();
    for (int s = 0; s < model_->columnCount(); ++s) {
      ui::TGridColumn* c = model_->Column(s);
      if (c->FooterKind == ui::TSummaryKind::skNone) continue;
      cells.push_back({h->sectionViewportPosition(s) + view_->frameWidth(), h->sectionSize(s),
                       ToQ(Grid().FooterText(c)), c->Alignment == ui::TAlignment::taRightJustify ? Qt::AlignRight : Qt::AlignLeft});
    }
    return cells;
  });
  footer_->installEventFilter(this);
  layout->addWidget(footer_);

  model_ = new TGridTableModel(g);
  model_->setParent(view_);
  view_->setModel(model_);
  view_->setItemDelegate(new TGridDelegate(*this, view_));
  view_->setSelectionMode(QAbstractItemView::NoSelection);
  view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view_->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  view_->setWordWrap(false);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->horizontalHeader()->setSectionsMovable(true);
  view_->horizontalHeader()->setHighlightSections(false);
  view_->horizontalHeader()->setSectionsClickable(true);
  view_->setFocusProxy(nullptr);
  WatchInput(view_);
  WatchInput(view_->viewport());
  view_->horizontalHeader()->viewport()->installEventFilter(this);
  Viewports().insert(view_->viewport(), this);

  QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
    if (ui::TGridColumn* c = model_->Column(section)) {
      ui::TShiftState shift = ShiftOf(QGuiApplication::keyboardModifiers());
      User([&] { Grid().UserHeaderClick(c, shift); });
    }
  });
  QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
    if (Mirroring()) return;
    if (ui::TGridColumn* c = model_->Column(section)) {
      TRenderer::TMirror mirror(renderer_);  // the header already shows the width
      ui::Application().RunUserAction(&Grid(), [&] { Grid().UserResizeColumn(c, size); });
    }
    bands_->update();
    footer_->update();
    PlaceEditor();
  });
  QObject::connect(view_->horizontalHeader(), &QHeaderView::sectionMoved, this, [this](int logical, int, int visual) {
    if (Mirroring()) return;
    ui::TGridColumn* c = model_->Column(logical);
    if (!c) return;
    // The model decides the order; the header goes back to showing sections in model order.
    int target = visual < model_->columnCount() ? model_->Column(visual)->Index() : c->Index();
    User([&] { Grid().UserMoveColumn(c, target); });
  });
  QObject::connect(view_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (Mirroring() || value == Grid().TopRow()) return;
    User([&] { Grid().UserScroll(value); });
  });
  QObject::connect(view_->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    bands_->update();
    footer_->update();
    PlaceEditor();
  });
  return box;
}

void TGridPeer::TakeFocus() {
  if (!view_) return;
  // The view's own cell editor (pick lists) is part of the grid: focus there stays. The grid model's
  // editor is a control of its own, which has the focus only when the model gives it.
  QWidget* focus = QApplication::focusWidget();
  bool modelEditor = false;
  for (int i = 0; i < Grid().ControlCount(); ++i)
    if (focus && renderer_.WidgetOf(Grid().Controls(i)) == focus) modelEditor = true;
  if (!focus || !view_->isAncestorOf(focus) || !focus->isVisible() || modelEditor) view_->setFocus(Qt::OtherFocusReason);
}

void TGridPeer::ApplyColumns() {
  ui::TDBGrid& g = Grid();
  QHeaderView* h = view_->horizontalHeader();
  for (int s = 0; s < model_->columnCount(); ++s) {
    if (h->visualIndex(s) != s) h->moveSection(h->visualIndex(s), s);
    h->setSectionResizeMode(s, model_->Column(s)->Sizable ? QHeaderView::Interactive : QHeaderView::Fixed);
  }
  ApplyColumnWidths();
  h->setVisible(g.ShowHeader);
  if (g.ShowHeader) h->setFixedHeight(std::max(g.HeaderHeight, h->sizeHint().height()));
  view_->setShowGrid(g.ShowGrid);
  // Rows are as high as the model counts them, so that both agree on how many show.
  view_->verticalHeader()->setMinimumSectionSize(1);
  view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  view_->verticalHeader()->setDefaultSectionSize(g.RowHeight);
  view_->verticalHeader()->setVisible(false);
  // The first sorted column shows its arrow.
  auto sorted = g.SortedColumns();
  if (!sorted.empty() && model_->ColumnSection(sorted.front()) >= 0) {
    h->setSortIndicatorShown(true);
    h->setSortIndicator(model_->ColumnSection(sorted.front()),
                        sorted.front()->SortOrder() == ui::TSortOrder::soDescending ? Qt::DescendingOrder
                                                                                    : Qt::AscendingOrder);
  } else {
    h->setSortIndicatorShown(false);
  }
}

// The columns at their widths. A grid that fits its columns to its width shares the width among them in the
// proportion of theirs, but no column grows narrower than its caption needs (or its own width, when that is
// less): when the captions need more than the grid has, the columns stay at that and the grid scrolls. The
// model keeps the widths it was given.
void TGridPeer::ApplyColumnWidths() {
  QHeaderView* h = view_->horizontalHeader();
  const size_t n = static_cast<size_t>(model_->columnCount());
  std::vector<int> natural(n), least(n);
  const int margin = 2 * h->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h) + 2;
  for (size_t i = 0; i < n; ++i) {
    const int s = static_cast<int>(i);
    natural[i] = std::max(1, model_->Column(s)->Width());
    const QString caption = model_->headerData(s, Qt::Horizontal, Qt::DisplayRole).toString();
    least[i] = std::min(natural[i], h->fontMetrics().horizontalAdvance(caption) + margin);
  }
  std::vector<int> widths = natural;
  const int room = view_->viewport()->width();
  if (Grid().AutoWidth && n > 0 && room > 0) {
    // A column the share would take below its least is held there; the others share what is left.
    std::vector<bool> held(n, false);
    for (bool again = true; again;) {
      again = false;
      long long shared = 0;
      int left = room;
      for (size_t i = 0; i < n; ++i) {
        if (held[i]) left -= least[i];
        else shared += natural[i];
      }
      int used = 0;
      size_t last = n;
      for (size_t i = 0; i < n; ++i) {
        if (!held[i]) {
          widths[i] = shared > 0 ? static_cast<int>(natural[i] * static_cast<long long>(std::max(0, left)) / shared) : 0;
          if (widths[i] < least[i]) held[i] = again = true;
        }
        if (held[i]) widths[i] = least[i];
        else {
          used += widths[i];
          last = i;
        }
      }
      if (!again && last < n) widths[last] += std::max(0, left - used);  // what the division leaves over
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const int s = static_cast<int>(i);
    if (h->sectionSize(s) != widths[i]) h->resizeSection(s, widths[i]);
  }
}

void TGridPeer::ApplyGroupSpans() {
  ui::TDBGrid& g = Grid();
  view_->clearSpans();
  if (g.GroupedColumns().empty()) return;
  int n = model_->columnCount();
  for (int r = 0; r < model_->rowCount(); ++r)
    if (int row = model_->GridRow(r); row >= 0 && g.IsGroupRow(row) && n > 1) view_->setSpan(r, 0, 1, n);
}

void TGridPeer::ApplyStrips() {
  ui::TDBGrid& g = Grid();
  auto grouped = g.GroupedColumns();
  groupPanel_->setVisible(g.ShowGroupPanel);
  groupPanel_->setFixedHeight(g.GroupPanelHeight);
  groupPanel_->update();
  bands_->setVisible(g.BandCount() > 1 || (g.BandCount() == 1 && !g.Bands(0).Caption.empty()));
  bands_->setFixedHeight(g.HeaderHeight);
  footer_->setVisible(g.ShowFooter);
  footer_->setFixedHeight(std::max(g.FooterHeight, view_->fontMetrics().height() + 4));
  bands_->update();
  footer_->update();
}

void TGridPeer::ApplyCustomization() {
  ui::TDBGrid& g = Grid();
  if (!g.CustomizationVisible()) {
    if (customization_) customization_->hide();
    return;
  }
  if (!customization_) {
    customization_ = new QListWidget(Widget());
    customization_->setWindowFlags(Qt::Tool);
    customization_->setWindowTitle(QStringLiteral("Customize"));
    customization_->resize(180, 240);
    QObject::connect(customization_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
      const int index = item->data(Qt::UserRole).toInt();
      if (index >= 0 && index < Grid().ColumnCount())
        User([&] { Grid().UserShowFromCustomization(Grid().Columns(index)); });
    });
  }
  customization_->clear();
  for (ui::TGridColumn* c : g.CustomizationColumns()) {
    auto* item = new QListWidgetItem(ToQ(c->DisplayCaption()), customization_);
    item->setData(Qt::UserRole, c->Index());
  }
  customization_->show();
}

bool TGridPeer::StripEvent(QObject* watched, QEvent* event) {
  if (Mirroring()) return false;
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
  auto* m = static_cast<QMouseEvent*>(event);
  ui::TDBGrid& g = Grid();
  const ui::TShiftState shift = ShiftOf(m->modifiers());
  const QPoint global = m->globalPosition().toPoint();
  auto over = [&](QWidget* w) { return w->isVisible() && w->rect().contains(w->mapFromGlobal(global)); };
  auto centre = [](const ui::TRect& r) { return ui::TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2}; };
  if (watched == footer_ && type == QEvent::MouseButtonPress) {
    const int section = view_->horizontalHeader()->logicalIndexAt(m->position().toPoint().x() - view_->frameWidth());
    ui::TGridColumn* c = model_->Column(section);
    if (!c) return true;
    const ui::TPoint p = centre(g.FooterRect(c));
    const ui::TMouseButton button = m->button() == Qt::RightButton ? ui::TMouseButton::mbRight : ui::TMouseButton::mbLeft;
    User([&] { g.UserMouseDown(button, shift, p.X, p.Y); });
    return true;
  }
  if (watched == groupPanel_) {
    auto buttonAt = [&](int x) -> ui::TGridColumn* {
      for (ui::TGridColumn* c : g.GroupedColumns()) {
        const ui::TRect r = g.GroupPanelButtonRect(c);
        if (x >= r.Left && x < r.Right) return c;
      }
      return nullptr;
    };
    if (m->button() != Qt::LeftButton) return true;
    if (type == QEvent::MouseButtonPress) {
      groupPressed_ = buttonAt(m->position().toPoint().x());
      return true;
    }
    ui::TGridColumn* pressed = groupPressed_;
    groupPressed_ = nullptr;
    if (!pressed) return true;
    // Dragged back onto the header: the column is no longer grouped.
    if (over(view_->horizontalHeader())) User([&] { g.UserGroupBy(pressed, -1); });
    else if (over(groupPanel_) && buttonAt(groupPanel_->mapFromGlobal(global).x()) == pressed)
      User([&] { g.UserGroupPanelClick(pressed); });
    return true;
  }
  if (watched == view_->horizontalHeader()->viewport() && m->button() == Qt::LeftButton) {
    if (type == QEvent::MouseButtonPress) {
      headerPressed_ = model_->Column(view_->horizontalHeader()->logicalIndexAt(m->position().toPoint()));
      return false;
    }
    ui::TGridColumn* pressed = headerPressed_;
    headerPressed_ = nullptr;
    // A header dropped on the group panel groups by its column, after the columns grouped before.
    if (pressed && g.ShowGroupPanel && over(groupPanel_)) {
      User([&] { g.UserGroupBy(pressed, static_cast<int>(g.GroupedColumns().size())); });
      return true;
    }
  }
  return false;
}

void TGridPeer::ApplyFocus() {
  ui::TDBGrid& g = Grid();
  model_->Sync(false);
  // The row being appended has the focus while it is edited.
  const bool inserting = model_->InsertRow() >= 0;
  int row = inserting ? model_->InsertRow() : model_->ViewRow(g.FocusedRow());
  int section = model_->ColumnSection(g.FocusedColumn());
  if (row >= 0 && row < model_->rowCount()) {
    QModelIndex index = model_->index(row, std::max(0, section));
    view_->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    if (inserting) view_->scrollTo(index);
  }
  view_->viewport()->update();
  PlaceEditor();
}

QWidget* TGridPeer::ChildHost() const { return view_ ? view_->viewport() : Widget(); }

QRect TGridPeer::EditorRect() const {
  ui::TDBGrid& g = Grid();
  int row = model_->InsertRow() >= 0 ? model_->InsertRow() : model_->ViewRow(g.FocusedRow());
  int section = model_->ColumnSection(g.FocusedColumn());
  if (row < 0 || section < 0) return {};
  // The editor leaves the cell's buttons showing, where a click still reaches them.
  const QRect cell = view_->visualRect(model_->index(row, section));
  return TextRoom(cell, CellButtons(g.FocusedColumn(), cell, view_->fontMetrics()));
}

void TGridPeer::PlaceEditor() {
  if (ui::TCustomEdit* editor = Grid().InplaceEditor())
    if (QWidget* w = renderer_.WidgetOf(editor)) w->setGeometry(EditorRect());
}

// The wheel over a cell's editor scrolls its grid, as it does over the grid's other cells.
bool TGridEditorPeer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && watched == Widget()) {
    auto* grid = dynamic_cast<TGridPeer*>(renderer_.PeerOf(Control().Parent()));
    if (grid && grid->View()) {
      QCoreApplication::sendEvent(grid->View()->viewport(), event);
      return true;
    }
  }
  return TEditPeer::eventFilter(watched, event);
}

void TGridEditorPeer::ApplyGeometry() {
  auto* grid = dynamic_cast<TGridPeer*>(renderer_.PeerOf(Control().Parent()));
  if (grid && grid->View()) Widget()->setGeometry(grid->EditorRect());
  else TEditPeer::ApplyGeometry();
}

void TGridPeer::ApplyScroll() {
  ui::TDBGrid& g = Grid();
  if (g.TopRow() < model_->rowCount()) view_->verticalScrollBar()->setValue(model_->ViewRow(g.TopRow()));
  PlaceEditor();
}

void TGridPeer::ApplyAll() {
  TPeer::ApplyAll();
  view_->setFocusPolicy(Widget()->focusPolicy());
  Widget()->setFocusPolicy(Qt::NoFocus);
  model_->Sync(false);  // a reset would close an open cell editor
  ApplyColumns();
  ApplyGroupSpans();
  ApplyStrips();
  ApplyCustomization();
  ApplyFocus();
  ApplyScroll();
  ApplyDragCursor();
  PlaceEditor();
}

void TGridPeer::ApplyDragCursor() {
  if (Grid().Dragging()) view_->viewport()->setCursor(Qt::DragMoveCursor);
  else ApplyControlCursor(view_, Grid().Cursor(), true);
}

void TGridPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Rows:
      model_->Sync(false);
      ApplyFocus();
      footer_->update();
      break;
    case ui::TProp::FocusedRow:
    case ui::TProp::FocusedColumn:
    case ui::TProp::Selection: ApplyFocus(); break;
    case ui::TProp::Scroll:
      model_->Sync(false);
      ApplyScroll();
      break;
    case ui::TProp::Columns:
    case ui::TProp::Bands:
    case ui::TProp::Sort:
    case ui::TProp::Group:
    case ui::TProp::Expanded:
    case ui::TProp::Filter:
    case ui::TProp::Layout:
    case ui::TProp::Footer:
    case ui::TProp::Options:
      model_->Sync(true);
      ApplyColumns();
      ApplyGroupSpans();
      ApplyStrips();
      ApplyCustomization();
      ApplyFocus();
      ApplyScroll();
      break;
    case ui::TProp::Focus:
      if (Grid().Focused()) TakeFocus();
      view_->viewport()->update();  // the selection's colour follows the focus
      break;
    case ui::TProp::State: ApplyDragCursor(); break;
    default: TPeer::Apply(change); break;
  }
}

bool TGridPeer::Editable(const QModelIndex& index) const {
  ui::TDBGrid& g = Grid();
  ui::TGridColumn* c = model_->Column(index.column());
  if (!index.isValid() || !c || g.ReadOnly || c->ReadOnly || c->Kind == ui::TColumnKind::ckCheck) return false;
  int row = model_->GridRow(index.row());
  return row < 0 || !g.IsGroupRow(row);
}

void TGridPeer::OpenEditor(const QModelIndex& index, const QString& typed) {
  ui::TDBGrid& g = Grid();
  ui::TGridColumn* c = model_->Column(index.column());
  if (DropsList(c)) {
    static_cast<TGridDelegate*>(view_->itemDelegate())->initial_ = typed;
    view_->edit(index);
    // The view selects an editor's text; the typed character is the start of the new value.
    if (auto* box = qobject_cast<QComboBox*>(view_->indexWidget(index)); box && box->lineEdit() && !typed.isEmpty())
      box->lineEdit()->deselect();
    return;
  }
  // Typing opens the grid's own editor with the character (and puts the focus in it); F2 and a double
  // click open it on the cell's text.
  if (!typed.isEmpty()) {
    const std::string text = FromQ(typed);
    User([&] { g.UserTypeInCell(text); });
    return;
  }
  User([&] {
    if (g.ShowEditor() && g.InplaceEditor()->CanFocus()) g.InplaceEditor()->SetFocus();
  });
}

// The row a press on the view goes to: the row being inserted is the grid's focused one.
int TGridPeer::PressRow(const QModelIndex& index) {
  int row = model_->GridRow(index.row());
  return row < 0 ? Grid().FocusedRow() : row;
}

void TGridPeer::EditorDone(const QString& text) {
  std::string value = FromQ(text);
  auto commit = [this, value] {
    ui::TDBGrid& g = Grid();
    const ui::TGridColumn* c = g.FocusedColumn();
    // The drop-down is this cell's editor: its pick reaches the column's change handler as typing does.
    if (c && !c->PickList.empty()) User([&] { g.UserPickInCell(value); });
    else User([&] { g.UserEditCell(value); });
  };
  if (Mirroring()) {
    // The editor lost its focus to a change the model made: what the person typed still counts, once the
    // model is done.
    QTimer::singleShot(0, this, [this, commit] {
      if (Widget()) commit();
    });
    return;
  }
  commit();
}

bool TGridPeer::HandleKey(QKeyEvent* event) {
  ui::TDBGrid& g = Grid();
  QModelIndex current = view_->currentIndex();
  bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  // Enter in a cell's open drop-down is the drop-down's: the view takes its choice into the cell. Passed on to
  // the form, it would be the Enter of a dialog and press its OK.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && view_->indexWidget(current))
    return true;
  if (event->key() == Qt::Key_F2 && Editable(current)) {
    OpenEditor(current, {});
    return true;
  }
  // Typing into a cell opens its editor with that character, unless the grid searches as one types.
  if (plain && !g.IncSearch && !event->text().isEmpty() && event->text()[0].isPrint() && event->text() != " " &&
      Editable(current)) {
    OpenEditor(current, event->text());
    return true;
  }
  return TPeer::HandleKey(event);
}

// The view holds the mouse from the press, so the release arrives here wherever the cursor is.
void TGridPeer::Release(const QPoint& globalPos) {
  ui::TDBGrid& g = Grid();
  TGridPeer* over = PeerAt(globalPos);
  if (!over) {
    const QPoint at = Widget()->mapFromGlobal(globalPos);
    User([&] { g.UserReleaseOver(nullptr, -1, at.x(), at.y()); });
    return;
  }
  // Qt lays the rows out at its own heights; the model's handlers hit-test in the model's geometry, so
  // the drop point is the model's centre of the cell under the cursor (or below the rows off them).
  const QModelIndex index = over->view_->indexAt(over->view_->viewport()->mapFromGlobal(globalPos));
  ui::TDBGrid& target = over->Grid();
  int row = -1, x = -1, y = -1;
  if (index.isValid()) {
    row = over->PressRow(index);
    const ui::TRect r = target.CellRect(row, over->model_->Column(index.column()));
    x = (r.Left + r.Right) / 2;
    y = (r.Top + r.Bottom) / 2;
  }
  User([&] { g.UserReleaseOver(&target, row, x, y); });
}

bool TGridPeer::eventFilter(QObject* watched, QEvent* event) {
  if (!Widget()) return false;
  if ((watched == footer_ || watched == groupPanel_ || watched == view_->horizontalHeader()->viewport()) &&
      StripEvent(watched, event))
    return true;
  if (watched == view_->viewport() && event->type() == QEvent::Resize && Grid().AutoWidth) {
    TRenderer::TMirror mirror(renderer_);  // the fitted widths are the view's, not the model's
    ApplyColumnWidths();
    bands_->update();
    footer_->update();
  }
  if (watched == view_->viewport() && !Mirroring()) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      auto* m = static_cast<QMouseEvent*>(event);
      // A right click on a row reaches the model at the row's place there (group footers open menus).
      if (m->button() == Qt::RightButton && event->type() == QEvent::MouseButtonPress) {
        QModelIndex index = view_->indexAt(m->position().toPoint());
        const int row = index.isValid() ? model_->GridRow(index.row()) : -1;
        if (row < 0) return true;
        ui::TDBGrid& g = Grid();
        if (!g.RowExists(row)) return true;
        if (row < g.TopRow() || row >= g.TopRow() + g.VisibleRowCount()) User([&] { g.UserScroll(row); });
        const ui::TRect r = g.CellRect(row, model_->Column(index.column()));
        User([&] { g.UserMouseDown(ui::TMouseButton::mbRight, ShiftOf(m->modifiers()), (r.Left + r.Right) / 2,
                                   (r.Top + r.Bottom) / 2); });
        return true;
      }
      if (m->button() != Qt::LeftButton) return TPeer::eventFilter(watched, event);
      QModelIndex index = view_->indexAt(m->position().toPoint());
      if (!index.isValid()) return true;
      ui::TDBGrid& g = Grid();
      ui::TGridColumn* column = model_->Column(index.column());
      int row = PressRow(index);
      if (event->type() == QEvent::MouseButtonDblClick) {
        if (row >= 0 && g.IsGroupRow(row)) {
          User([&] { g.GroupExpanded(row) ? g.UserCollapseGroup(row) : g.UserExpandGroup(row); });
          return true;
        }
        // The double click may choose the row of a look-up, which closes it and frees its grid, and this peer.
        QPointer<TGridPeer> self(this);
        User([&] { g.UserDblClickCell(row, column); });
        if (!self || !Attached() || !Widget()) return true;
        if (Editable(index) && g.FocusedRow() == row) OpenEditor(view_->currentIndex(), {});
        return true;
      }
      view_->setFocus(Qt::MouseFocusReason);
      pressed_ = true;
      const uint64_t inputs = ui::Application().PersonInputs();
      QPointer<TGridPeer> self(this);
      User([&] { g.UserPressCell(row, column, ShiftOf(m->modifiers())); });
      if (!self || !Attached() || !Widget()) return true;
      // The press's click opened a window the person then worked in (a modal one, closed again by now):
      // that took the press, as it takes the mouse, and the cell's button is not clicked after it.
      if (ui::Application().PersonInputs() != inputs) return true;
      if (column && column->Kind == ui::TColumnKind::ckCheck && g.FocusedRow() == row && !g.ReadOnly && !column->ReadOnly)
        User([&] { g.UserToggleCheck(); });
      // A press on one of a button column's buttons clicks it, once the press has focused its cell.
      // The click may close the grid's form: nothing of it is read afterwards.
      for (const TCellButton& b : CellButtons(column, view_->visualRect(index), view_->fontMetrics()))
        if (b.rect.contains(m->position().toPoint()) && b.enabled && g.FocusedRow() == row &&
            g.FocusedColumn() == column) {
          User([&] { g.UserClickCellButton(b.index); });
          break;
        }
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
      auto* m = static_cast<QMouseEvent*>(event);
      // A double click's release: UserDblClickCell already released the button.
      if (m->button() == Qt::LeftButton && pressed_) {
        pressed_ = false;
        Release(m->globalPosition().toPoint());
      }
      return true;
    }
  }
  if (watched == view_ && event->type() == QEvent::FocusIn) {
    ui::TDBGrid& g = Grid();
    ui::TForm* form = g.TopForm();
    if (form && g.CanFocus() && form->ActiveControl() != &g && !Mirroring())
      User([&] { form->SetActiveControl(&g); });
    return false;
  }
  return TPeer::eventFilter(watched, event);
}

}  // namespace qtui

