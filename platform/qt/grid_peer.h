#pragma once
#include <QPointer>
#include <QAbstractTableModel>
#include <QLabel>
#include <QListWidget>
#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>
#include <vector>

#include "platform/qt/peer.h"
#include "platform/qt/std_peers.h"
#include "platform/ui/grids/grid.h"

namespace qtui {

// The grid's rows for a table view, read on demand through the grid model: rowCount is what the grid
// knows so far (a query's rows are fetched in pages as the view asks for more, or all counted at once when
// the dataset can tell its size), and data() asks the grid for the cell as drawn (custom draw included)
// only for the cells on screen.
class TGridTableModel : public QAbstractTableModel {
 public:
  explicit TGridTableModel(ui::TDBGrid& grid) : grid_(grid) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;

  ui::TGridColumn* Column(int section) const;
  int ColumnSection(const ui::TGridColumn* column) const;
  // The row being appended (or inserted) shows among the grid's rows at InsertRow until it is posted;
  // the view's rows map to the grid's rows around it (GridRow -1: the row being inserted).
  int InsertRow() const { return insertRow_; }
  int GridRow(int viewRow) const;
  int ViewRow(int gridRow) const;
  // Brings the row count and columns in line with the grid: rows that appeared are inserted (the view
  // keeps its place); anything else resets the view.
  void Sync(bool reset);
  void Touch();  // cell contents changed
  // The cell as drawn at a view index; none for the row being inserted and for group rows.
  bool CellOf(const QModelIndex& index, ui::TCellDrawInfo& cell) const;

  static constexpr int PageRows = 256;

 private:
  ui::TCellDrawInfo Cell(int row, int section) const;
  QVariant InsertData(int section, int role) const;
  int FindInsertRow(int rows) const;
  ui::TDBGrid& grid_;
  std::vector<ui::TGridColumn*> columns_;
  int rows_ = 0;  // the grid's rows known, the row being inserted not counted
  int insertRow_ = -1;
};

// A strip of texts under (footer) or over (bands) the columns, kept at the header's section places.
class TColumnStrip : public QWidget {
 public:
  struct Cell {
    int x = 0, width = 0;
    QString text;
    Qt::Alignment alignment = Qt::AlignLeft;
  };
  // A header strip draws its cells as header sections (bands over the sections of their columns).
  TColumnStrip(QWidget* parent, std::function<std::vector<Cell>()> cells, bool header = false)
      : QWidget(parent), cells_(std::move(cells)), header_(header) {}
  std::vector<Cell> Cells() const { return cells_(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::function<std::vector<Cell>()> cells_;
  bool header_;
};

// A button of a button column's cell where the view draws it: the column's button index, its place in the
// view's viewport, its text and whether it takes clicks.
struct TCellButton {
  int index;
  QRect rect;
  QString text;
  bool enabled;
};
std::vector<TCellButton> CellButtons(const ui::TGridColumn* column, const QRect& cell, const QFontMetrics& metrics);

class TGridPeer : public TPeer {
 public:
  TGridPeer(TRenderer& r, ui::TDBGrid& c) : TPeer(r, c) {}
  ~TGridPeer() override;
  ui::TDBGrid& Grid() const { return static_cast<ui::TDBGrid&>(Control()); }
  QTableView* View() const { return view_; }
  TGridTableModel* Model() const { return model_; }
  void TakeFocus() override;
  // The in-place editor's text is the user's edit of the focused cell.
  void EditorDone(const QString& text);
  // Where the grid model's in-place editor goes: over the cell it edits, in the view's viewport.
  QRect EditorRect() const;
  QWidget* ChildHost() const override;
  // The grid whose view shows the widget at a screen point (a drag's release finds its target here).
  static TGridPeer* PeerAt(const QPoint& globalPos);

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }
  bool HandleKey(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void Detaching() override;

 private:
  void ApplyColumns();
  void ApplyColumnWidths();
  void ApplyFocus();
  void ApplyScroll();
  void ApplyStrips();
  void ApplyGroupSpans();
  void ApplyCustomization();
  // Footer, group panel and header presses the data views need: the model hears them at its own places.
  bool StripEvent(QObject* watched, QEvent* event);
  bool Editable(const QModelIndex& index) const;
  void ApplyDragCursor();
  void PlaceEditor();
  // Opens the grid model's editor on the focused cell with the focus in it (pick lists: the view's own).
  void OpenEditor(const QModelIndex& index, const QString& typed);
  int PressRow(const QModelIndex& index);
  void Release(const QPoint& globalPos);
  QPointer<QTableView> view_;  // goes with its window, which may go before this peer
  TGridTableModel* model_ = nullptr;
  TColumnStrip *groupPanel_ = nullptr, *bands_ = nullptr, *footer_ = nullptr;
  QListWidget* customization_ = nullptr;  // the hidden columns, while the grid shows its customisation box
  ui::TGridColumn* headerPressed_ = nullptr;  // a header press, which may end on the group panel
  ui::TGridColumn* groupPressed_ = nullptr;   // a group panel button press
  bool pressed_ = false;  // a press went to the model and its release is still to come
};

// The grid model's in-place editor: an edit like any other, placed over the cell of the view it edits.
class TGridEditorPeer : public TEditPeer {
 public:
  TGridEditorPeer(TRenderer& r, ui::TCustomEdit& c) : TEditPeer(r, c) {}
  bool eventFilter(QObject* watched, QEvent* event) override;

 protected:
  void ApplyGeometry() override;
};

}  // namespace qtui
