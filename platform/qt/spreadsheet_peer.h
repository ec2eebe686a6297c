#pragma once
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTableView>
#include <set>

#include "platform/qt/peer.h"
#include "platform/ui/grids/spreadsheet_book.h"

namespace qtui {

// The active sheet for a table view: the rows in use and some to spare (more as the view reaches the end),
// each cell read only when the view asks for it, that is for the cells on screen.
class TSheetTableModel : public QAbstractTableModel {
 public:
  explicit TSheetTableModel(ui::TcxSpreadSheetBook& book) : book_(book) {}
  int rowCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : rows_; }
  int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : cols_; }
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  bool setData(const QModelIndex& index, const QVariant& value, int role) override;
  bool canFetchMore(const QModelIndex& parent) const override;
  void fetchMore(const QModelIndex& parent) override;
  // Row and column counts in line with the sheet; a reset when the sheet shrank or was swapped.
  void Sync(bool reset, bool touch = true);
  std::function<void(int col, int row, const std::string& text)> OnEdit;

  static constexpr int SpareRows = 100, SpareColumns = 10, PageRows = 1000;

 private:
  ui::TcxSpreadSheetBook& book_;
  int rows_ = 0, cols_ = 0;
};

// Draws a cell with its border lines and keeps count of the cells it drew.
class TSheetDelegate : public QStyledItemDelegate {
 public:
  TSheetDelegate(ui::TcxSpreadSheetBook& book, QObject* parent) : QStyledItemDelegate(parent), book_(book) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
  void setEditorData(QWidget* editor, const QModelIndex& index) const override;
  mutable std::set<int> PaintedRows;
  mutable long PaintedCells = 0;

 private:
  ui::TcxSpreadSheetBook& book_;
};

class TSpreadSheetPeer : public TPeer {
 public:
  TSpreadSheetPeer(TRenderer& r, ui::TcxSpreadSheetBook& c) : TPeer(r, c) {}
  ui::TcxSpreadSheetBook& Book() const { return static_cast<ui::TcxSpreadSheetBook&>(Control()); }
  QTableView* View() const { return view_; }
  TSheetTableModel* Model() const { return model_; }
  TSheetDelegate* Delegate() const { return delegate_; }
  QTabBar* Tabs() const { return tabs_; }
  void TakeFocus() override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }
  bool HandleKey(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
  void Detaching() override;

 private:
  void ApplyContents(bool reset);
  void ApplyLayout();
  void ApplySelection();
  void ApplyOptions();
  void ApplyTabs();
  QTableView* view_ = nullptr;
  TSheetTableModel* model_ = nullptr;
  TSheetDelegate* delegate_ = nullptr;
  QTabBar* tabs_ = nullptr;
  std::set<int> hiddenRows_, hiddenColumns_, sizedRows_, sizedColumns_;
  bool dragging_ = false;
};

}  // namespace qtui
