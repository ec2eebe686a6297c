// The book control on a table view: a 100,000-row book paints only the cells on screen, at the top and
// after Ctrl+End; clicks select, typing edits in place.
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/spreadsheet_peer.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/spreadsheet_book.h"

namespace qtui {
namespace {

// Fills a sheet through the model, shows the form, then sends keys and clicks to the Qt table view
// and reads the outcome from the book, the view and the delegate's paint records. Show comes
// before any use of the peer or of cell geometry, and Flush lets pending work settle before the
// other side is checked.
class QtSpreadSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form->SetBounds(0, 0, 700, 400);
    book->SetParent(form.get());
    book->SetAlign(ui::TAlign::alClient);
  }
  void TearDown() override {
    form.reset();
    TQtApplication::Flush();
  }
  TSpreadSheetPeer* Show() {
    form->Show();
    TQtApplication::Flush();
    return dynamic_cast<TSpreadSheetPeer*>(TQtApplication::Instance()->Renderer().PeerOf(book));
  }
  // The point is in viewport coordinates and follows the scroll position, so it must be worked out
  // again after the view moves. Row comes first here, whereas SetValue takes the column first.
  QPoint CellCentre(QTableView* view, int row, int col) {
    return view->visualRect(view->model()->index(row, col)).center();
  }
  ui::TOwned<ui::TForm> form{ui::Create<ui::TForm>(nullptr)};
  ui::TcxSpreadSheetBook* book = new ui::TcxSpreadSheetBook(form.get());
};

TEST_F(QtSpreadSheetTest, AHundredThousandRowBookScrollsToTheEndPaintingOnlyVisibleCells) {
  constexpr int kRows = 100000;
  sheet::TSheet& s = book->ActiveSheet();
  book->BeginUpdate();
  // With columns 0 to 9, r * 10 + c never repeats, so a value identifies its cell: the last one
  // holds 99999 * 10 + 9 = 999999.
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < 10; ++c) s.SetValue(c, r, sheet::TValue::Num(r * 10 + c));
  book->EndUpdate();
  TSpreadSheetPeer* peer = Show();
  ASSERT_TRUE(peer);
  QTableView* view = peer->View();
  EXPECT_GE(view->model()->rowCount(), kRows);
  view->viewport()->repaint();
  const auto& painted = peer->Delegate()->PaintedRows;
  ASSERT_FALSE(painted.empty());
  EXPECT_LT(*painted.rbegin(), 100) << "only the first screen is painted";
  EXPECT_LT(peer->Delegate()->PaintedCells, 2000);

  // The reference painted still names this same container, so clearing it here leaves only rows
  // painted from now on. Without that, rows of the first screen would fail the check on the lowest
  // painted row.
  peer->Delegate()->PaintedRows.clear();
  peer->Delegate()->PaintedCells = 0;
  view->setFocus();
  QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
  TQtApplication::Flush();
  view->viewport()->repaint();
  EXPECT_EQ(book->ActiveRow(), kRows - 1);
  EXPECT_EQ(book->ActiveCol(), 9);
  EXPECT_EQ(view->currentIndex().row(), kRows - 1);
  ASSERT_FALSE(painted.empty());
  EXPECT_TRUE(painted.count(kRows - 1)) << "the last row is on screen";
  EXPECT_GT(*painted.begin(), kRows - 100) << "and nothing far above it was painted";
  EXPECT_LT(peer->Delegate()->PaintedCells, 2000);
  const QModelIndex last = view->indexAt(CellCentre(view, kRows - 1, 9));
  EXPECT_EQ(last.data().toString(), QString::number((kRows - 1) * 10 + 9));
}

TEST_F(QtSpreadSheetTest, ClicksSelectAndTypingEditsInPlace) {
  sheet::TSheet& s = book->ActiveSheet();
  s.SetCellText(0, 0, "4");
  s.ModifyStyles({0, 0, 0, 0}, [](sheet::TCellStyle& st) {
    st.Background = 14;
    st.FontStyle = sheet::fsBold;
  });
  TSpreadSheetPeer* peer = Show();
  ASSERT_TRUE(peer);
  QTableView* view = peer->View();
  EXPECT_EQ(view->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
  EXPECT_TRUE(view->model()->index(0, 0).data(Qt::FontRole).value<QFont>().bold());
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "B");

  // Indexes count from 0 and references from 1, so row 1, column 1 is B2 and the shift-click on
  // row 3, column 2 reaches C4. That range is 2 columns by 3 rows, hence 6 indexes.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 1));
  TQtApplication::Flush();
  EXPECT_EQ(book->SelectionReference(), "B2");
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, CellCentre(view, 3, 2));
  TQtApplication::Flush();
  EXPECT_EQ(book->SelectionReference(), "B2:C4");
  EXPECT_EQ(view->selectionModel()->selectedIndexes().size(), 6);

  // A plain click drops the range and makes B2 current again. The = key both opens the editor and
  // becomes its first character, so the stored text is =A1*2.5, shown as 4 * 2.5 = 10.
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, CellCentre(view, 1, 1));
  QTest::keyClick(view, Qt::Key_Equal);
  auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(view->currentIndex()));
  ASSERT_TRUE(editor) << "typing opened the cell's editor";
  QTest::keyClicks(editor, "A1*2.5");
  QTest::keyClick(editor, Qt::Key_Return);
  TQtApplication::Flush();
  EXPECT_EQ(s.CellText(1, 1), "=A1*2.5");
  EXPECT_EQ(view->model()->index(1, 1).data().toString(), "10");
  EXPECT_EQ(book->Book().UndoName(0), "Typing");
  EXPECT_EQ(book->SelectionReference(), "B3") << "Enter stores the cell and moves down";

  book->SetShowFormulas(true);
  book->SetShowHeaders(false);
  book->SetReferenceStyle(sheet::TReferenceStyle::R1C1);
  TQtApplication::Flush();
  // A1 lies one row above and one column left of B2, which gives -1 in both brackets.
  EXPECT_EQ(view->model()->index(1, 1).data().toString(), "=R[-1]C[-1]*2.5");
  EXPECT_FALSE(view->horizontalHeader()->isVisible());
  EXPECT_EQ(view->model()->headerData(1, Qt::Horizontal).toString(), "2");

  book->AddSheet();
  TQtApplication::Flush();
  // The added sheet becomes the current tab, so the tabs follow the model; picking tab 0 then
  // checks the opposite direction.
  EXPECT_EQ(peer->Tabs()->count(), 2);
  EXPECT_EQ(peer->Tabs()->currentIndex(), 1);
  peer->Tabs()->setCurrentIndex(0);
  TQtApplication::Flush();
  EXPECT_EQ(book->ActiveSheetIndex(), 0);
}

}  // namespace
}  // namespace qtui
