// The book control headless: the selection and its events, a person's edits, keys, the options and the
// clipboard.
#include <gtest/gtest.h>

#include "platform/ui/model/dialogs.h"
#include "platform/ui/model/form.h"
#include "platform/ui/grids/spreadsheet_book.h"

namespace ui {
namespace {

// Drives the spreadsheet book without a screen and checks its selection, edits, notices to the
// renderer and clipboard. The fixture shows the book on a form and focuses it before hooking the
// events, so nothing from the set-up lands in the two lists. Each event is recorded as a cell
// reference, which lets a test compare a whole sequence at once. Cell positions are zero-based,
// column first: (0, 1) is A2.
struct SpreadSheetBookTest : ::testing::Test {
  void SetUp() override {
    book->SetParent(form.get());
    form->Show();
    book->SetFocus();
    book->OnSelectionChanged = [this](TComponent*) { selections.push_back(book->SelectionReference()); };
    book->OnCellEdited = [this](TComponent*, int col, int row) { edits.push_back(sheet::CellName(col, row)); };
  }
  // Must stay above book: members are initialised in declaration order, and the book takes this
  // form as its owner.
  TOwned<TForm> form{Create<TForm>(nullptr)};
  TcxSpreadSheetBook* book = new TcxSpreadSheetBook(form.get());
  std::vector<std::string> selections, edits;
};

TEST_F(SpreadSheetBookTest, ClicksAndKeysMoveTheActiveCellAndTheSelection) {
  book->UserSelectCell(1, 1);
  // Shift extends from the cell clicked first, so B2 stays active while the range grows to D5.
  book->UserSelectCell(3, 4, ssShift);
  EXPECT_EQ(book->SelectionReference(), "B2:D5");
  EXPECT_EQ(book->ActiveCol(), 1);
  book->SetReferenceStyle(sheet::TReferenceStyle::R1C1);
  EXPECT_EQ(book->SelectionReference(), "R2C2:R5C4");
  book->SetReferenceStyle(sheet::TReferenceStyle::A1);
  // Down starts from the active cell B2, not from the far corner D5, and collapses the range to
  // B3.
  book->UserKey(vk::Down);
  EXPECT_EQ(book->SelectionReference(), "B3");
  book->UserKey(vk::Right, ssShift);
  book->UserKey(vk::Right, ssShift);
  EXPECT_EQ(book->SelectionReference(), "B3:D3");
  book->UserKey(vk::Left, ssShift);
  EXPECT_EQ(book->SelectionReference(), "B3:C3");
  // Filling F10 makes it the last used cell, the place Ctrl+End goes to.
  book->ActiveSheet().SetCellText(5, 9, "x");
  book->UserKey(vk::End, ssCtrl);
  EXPECT_EQ(book->SelectionReference(), "F10");
  book->UserKey(vk::Home, ssCtrl);
  EXPECT_EQ(book->SelectionReference(), "A1");
  // One entry for each change of selection; switching the reference style and setting a cell's
  // text add none.
  EXPECT_EQ(selections, (std::vector<std::string>{"B2", "B2:D5", "B3", "B3:C3", "B3:D3", "B3:C3", "F10", "A1"}));

  book->ActiveSheet().Merge({2, 2, 3, 3});
  book->UserSelectCell(3, 3);
  EXPECT_EQ(book->SelectionReference(), "C3:D4") << "a merged range is selected whole";
  book->SelectColumns(1, 2);
  EXPECT_EQ(book->Selection(), (sheet::TRange{1, 0, 2, sheet::kMaxRows - 1}));
}

TEST_F(SpreadSheetBookTest, EditsAreTypedInputAndUndoSteps) {
  book->UserEditCell(0, 0, "4");
  book->UserEditCell(0, 1, "=A1*2.5");
  EXPECT_EQ(edits, (std::vector<std::string>{"A1", "A2"}));
  EXPECT_EQ(book->ShownText(0, 1), "10");
  book->SetShowFormulas(true);
  EXPECT_EQ(book->ShownText(0, 1), "=A1*2.5");
  EXPECT_EQ(book->ShownText(0, 0), "4");
  ASSERT_EQ(book->Book().UndoCount(), 2);
  EXPECT_EQ(book->Book().UndoName(0), "Typing");
  // Takes back both edits in one call, the formula and the 4.
  book->Undo(2);
  EXPECT_EQ(book->ShownText(0, 0), "");
  book->SetEnabled(false);
  book->UserEditCell(0, 0, "9");
  EXPECT_EQ(book->ActiveSheet().Kind(0, 0), sheet::TCellKind::Empty) << "a disabled book takes no edits";
}

TEST_F(SpreadSheetBookTest, OptionsAndContentsTellTheRenderer) {
  std::vector<TProp> changes;
  int id = book->Subscribe([&](TComponent&, const TChange& c) { changes.push_back(c.prop); });
  book->SetShowGrid(false);
  // Repeating a value is no change, so the grid and the headers together give exactly two Options
  // notices.
  book->SetShowGrid(false);
  book->SetShowHeaders(false);
  book->ActiveSheet().SetCellText(0, 0, "1");
  book->AddSheet();
  book->Unsubscribe(id);
  EXPECT_FALSE(book->ShowGrid());
  EXPECT_EQ(std::count(changes.begin(), changes.end(), TProp::Options), 2);
  EXPECT_NE(std::find(changes.begin(), changes.end(), TProp::Value), changes.end());
  EXPECT_NE(std::find(changes.begin(), changes.end(), TProp::ActivePage), changes.end());
  EXPECT_EQ(book->ActiveSheetIndex(), 1);
  EXPECT_EQ(book->ActiveSheet().Name(), "Sheet2");
}

TEST_F(SpreadSheetBookTest, CopyAndPasteGoThroughTheClipboard) {
  sheet::TSheet& s = book->ActiveSheet();
  s.SetCellText(0, 0, "1.5");
  s.SetCellText(0, 1, "=A1*2");
  book->SetSelection({0, 0, 0, 1});
  book->CopyToClipboard();
  EXPECT_EQ(Clipboard().AsText(), "1.5\r\n3");
  book->SetActiveCell(2, 0);
  book->PasteFromClipboard();
  // The paste moved the cells two columns to the right, so A1 in the formula became C1. The
  // clipboard's text held only the results, 1.5 and 3.
  EXPECT_EQ(s.CellText(2, 1), "=C1*2") << "the copied cells themselves, formula moved along";
  // Text from elsewhere is split by tabs into columns and by line ends into rows: E1 gets 7, F1
  // abc, and E2 a live formula giving 8.
  Clipboard().SetAsText("7\tabc\n=E1+1");
  book->SetActiveCell(4, 0);
  book->PasteFromClipboard();
  EXPECT_EQ(s.DisplayText(4, 0), "7");
  EXPECT_EQ(s.DisplayText(5, 0), "abc");
  EXPECT_EQ(s.DisplayText(4, 1), "8");
  book->SetSelection({0, 0, 0, 0});
  book->CutToClipboard();
  EXPECT_EQ(Clipboard().AsText(), "1.5");
  EXPECT_EQ(s.Kind(0, 0), sheet::TCellKind::Empty);
  // A2 still holds =A1*2, and the emptied A1 counts as 0.
  EXPECT_EQ(s.DisplayText(0, 1), "0");
}

}  // namespace
}  // namespace ui
