// The book without files: typed input, formulas and their recalculation, the operations on cells and the
// undo history.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "platform/sheet/book.h"

namespace sheet {
namespace {

// Kind is what the cell stores and ValueKind is what it evaluates to. They differ for formulas:
// "=A1/0" is stored as a formula but its value is an error. Number is compared only for number and
// logical values, so its 0 in the other rows carries no meaning.
struct TTypedCase {
  const char* Input;
  TCellKind Kind;
  TCellKind ValueKind;
  double Number;
  std::string Shown;
};

// A1..A3 hold 1, 2 and 3; B1 gets the typed input.
void CheckTypedInputs() {
  // Text that fails to parse stays exactly as typed: "=1+" is kept with its equals sign and "12,5"
  // is not a number. Blanks around a logical value or an error name are ignored, and their letters
  // may be in either case, but a cell of blanks alone keeps them as text.
  const TTypedCase cases[] = {
      {"12.5", TCellKind::Number, TCellKind::Number, 12.5, "12.5"},
      {"1e3", TCellKind::Number, TCellKind::Number, 1000, "1000"},
      {"-0.25", TCellKind::Number, TCellKind::Number, -0.25, "-0.25"},
      {"TRUE", TCellKind::Boolean, TCellKind::Boolean, 1, "TRUE"},
      {"false", TCellKind::Boolean, TCellKind::Boolean, 0, "FALSE"},
      {"=SUM(A1:A3)", TCellKind::Formula, TCellKind::Number, 6, "6"},
      {"=A1/0", TCellKind::Formula, TCellKind::Error, 0, "#DIV/0!"},
      {"abc", TCellKind::Text, TCellKind::Text, 0, "abc"},
      {"12,5", TCellKind::Text, TCellKind::Text, 0, "12,5"},
      {"=1+", TCellKind::Text, TCellKind::Text, 0, "=1+"},
      {"  true ", TCellKind::Boolean, TCellKind::Boolean, 1, "TRUE"},
      {" #value! ", TCellKind::Error, TCellKind::Error, 0, "#VALUE!"},
      {"#DIV/0!", TCellKind::Error, TCellKind::Error, 0, "#DIV/0!"},
      {"TRUE or so", TCellKind::Text, TCellKind::Text, 0, "TRUE or so"},
      {"   ", TCellKind::Text, TCellKind::Text, 0, "   "},
  };
  TBook book;
  TSheet& s = book.Sheet(0);
  for (int r = 0; r < 3; ++r) s.SetCellText(0, r, std::to_string(r + 1));
  // Every input overwrites the same B1, so a kind or value left behind by the previous case would
  // show up here.
  for (const auto& c : cases) {
    s.SetCellText(1, 0, c.Input);
    EXPECT_EQ(s.Kind(1, 0), c.Kind) << c.Input;
    EXPECT_EQ(s.Value(1, 0).Kind, c.ValueKind) << c.Input;
    if (c.ValueKind == TCellKind::Number || c.ValueKind == TCellKind::Boolean) {
      EXPECT_DOUBLE_EQ(s.Value(1, 0).Number, c.Number) << c.Input;
    }
    EXPECT_EQ(s.DisplayText(1, 0), c.Shown) << c.Input;
  }
  s.SetCellText(1, 0, "=A1/0");
  EXPECT_EQ(s.Value(1, 0).Error, TErrorCode::Div0);
  // The format changes only what is displayed; the text offered for editing keeps the number as
  // typed.
  s.SetNumberFormat(1, 1, "0.00");
  s.SetCellText(1, 1, "1234.5");
  EXPECT_EQ(s.DisplayText(1, 1), "1234.50");
  EXPECT_EQ(s.CellText(1, 1), "1234.5");
  // Division binds tighter than the join, so this is 1, "-" and 2/4. The 0.5 turned into text
  // inside the formula must keep its point under a decimal-comma locale too.
  s.SetCellText(1, 2, "=A1&\"-\"&A2/4");
  EXPECT_EQ(s.DisplayText(1, 2), "1-0.5");
}

TEST(SheetInput, TypedTextBecomesNumbersLogicalValuesFormulasOrText) { CheckTypedInputs(); }

TEST(SheetInput, ADecimalCommaLocaleChangesNothing) {
  const char* found = nullptr;
  // Locale names differ between systems. A failed setlocale returns null and leaves the locale as
  // it was, so the loop stops at the first name that took effect.
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "de_DE", "fr_FR"})
    if (std::setlocale(LC_ALL, name)) {
      found = name;
      break;
    }
  if (!found) GTEST_SKIP() << "no decimal-comma locale on this machine";
  // The locale belongs to the whole process. The destructor puts it back even when the assertion
  // below returns early; otherwise later tests would run with a decimal comma.
  struct TBackToC {
    ~TBackToC() { std::setlocale(LC_ALL, "C"); }
  } backToC;
  // Without a comma really in force, the inputs below would pass without proving anything.
  ASSERT_STREQ(std::localeconv()->decimal_point, ",");
  CheckTypedInputs();
}

TEST(SheetFormulas, OperatorsFunctionsAndReferences) {
  TBook book;
  TSheet& s = book.Sheet(0);
  TSheet& other = book.AddSheet("Other data");
  other.SetCellText(0, 0, "40");
  s.SetCellText(0, 0, "2");
  s.SetCellText(0, 1, "3");
  s.SetCellText(0, 2, "x");
  // Powers group from the left, (2^3)^2 = 64, and a leading minus binds tighter than a power,
  // (-2)^2 = 4. Functions skip the text in A3, so SUM gives 2+3+10 = 15, while the operator in
  // "=A3+1" fails on it. The double nearest 2.675 lies just below it, yet it must round to 2.68.
  // Digit counts of 1e300 either way lie far outside an int.
  const std::pair<const char*, const char*> cases[] = {
      {"=1+2*3", "7"},         {"=(1+2)*3", "9"},           {"=2^3^2", "64"},
      {"=-2^2", "4"},          {"=A1*A2-1", "5"},           {"=A1=2", "TRUE"},
      {"=A1<>2", "FALSE"},     {"=\"b\">\"A\"", "TRUE"},    {"=A1>=A2", "FALSE"},
      {"=SUM(A1:A3,10)", "15"}, {"=AVERAGE(A1:A2)", "2.5"}, {"=COUNT(A1:A3)", "2"},
      {"=MAX(A1:A3)", "3"},    {"=MIN(A1:A3,-1)", "-1"},    {"=ROUND(2.675,2)", "2.68"},
      {"=ROUND(-1234.5,-2)", "-1200"}, {"=ROUND(2.5,1e300)", "2.5"}, {"=ROUND(2.5,-1e300)", "0"}, {"=ABS(-A2)", "3"},  {"=IF(A1>1,\"big\",\"small\")", "big"},
      {"=IF(A1>5,1)", "FALSE"}, {"=A3+1", "#VALUE!"},       {"='Other data'!A1+A1", "42"},
      {"=NOPE(1)", "#NAME?"},  {"=Missing!A1", "#REF!"},    {"=AVERAGE(A3)", "#DIV/0!"},
      {"=$A$1+A$2", "5"},      {"=E1", "0"},
  };
  for (const auto& [input, shown] : cases) {
    s.SetCellText(3, 3, input);
    EXPECT_EQ(s.DisplayText(3, 3), shown) << input;
  }
}

TEST(SheetFormulas, R1C1NotationReadsAndShowsTheSameReferences) {
  TBook book;
  TSheet& s = book.Sheet(0);
  // Relative parts are offsets from the formula's own cell, C5: A1 is four rows up and two columns
  // left, hence R[-4]C[-2]. A zero offset is written without brackets, as in R[-1]C for C4.
  s.SetCellText(2, 4, "=SUM(A1:B3)+$A$1+C4");  // in C5
  book.ReferenceStyle = TReferenceStyle::R1C1;
  EXPECT_EQ(s.CellText(2, 4), "=SUM(R[-4]C[-2]:R[-2]C[-1])+R1C1+R[-1]C");
  // Read from D6, R[-1]C[-1] is C5. Switching the style afterwards changes how the formula is
  // shown, not what it refers to.
  s.SetCellText(3, 5, "=R[-1]C[-1]*2+R1C1");
  book.ReferenceStyle = TReferenceStyle::A1;
  EXPECT_EQ(s.CellText(3, 5), "=C5*2+$A$1");
  // A range is given as first column, first row, last column, last row, all counted from zero.
  EXPECT_EQ(RangeName({0, 0, 2, 4}, TReferenceStyle::R1C1), "R1C1:R5C3");
  EXPECT_EQ(RangeName({0, 0, 2, 4}, TReferenceStyle::A1), "A1:C5");
}

TEST(SheetFormulas, CircularReferencesEndAsAnErrorValue) {
  TBook book;
  TSheet& s = book.Sheet(0);
  // A1 and A2 refer to each other and B1 to itself. A3 is outside the loop but depends on it, so
  // it gets the circular error as well; C1 depends on nothing and keeps its 5.
  s.SetCellText(0, 1, "=A1");
  s.SetCellText(0, 0, "=A2");
  s.SetCellText(0, 2, "=A1+1");
  s.SetCellText(1, 0, "=B1*2");
  s.SetCellText(2, 0, "=5");
  for (auto [col, row] : {std::pair{0, 0}, {0, 1}, {0, 2}, {1, 0}}) {
    EXPECT_EQ(s.Value(col, row).Kind, TCellKind::Error) << CellName(col, row);
    EXPECT_EQ(s.Value(col, row).Error, TErrorCode::Circular) << CellName(col, row);
  }
  EXPECT_EQ(s.DisplayText(2, 0), "5");
  // A plain number in A1 breaks the loop, and the cells that had the error must recover: A2
  // becomes 7 and A3 becomes 8.
  s.SetCellText(0, 0, "7");
  EXPECT_EQ(s.DisplayText(0, 1), "7");
  EXPECT_EQ(s.DisplayText(0, 2), "8");
}

TEST(SheetFormulas, ALongChainIsWorkedOutInDependencyOrder) {
  TBook book;
  TSheet& s = book.Sheet(0);
  book.BeginUpdate();
  // Written bottom-up, so a pass in cell order would read stale values.
  for (int r = 20000; r >= 1; --r) s.SetCellText(0, r, "=A" + std::to_string(r) + "+1");
  s.SetCellText(0, 0, "1");
  book.EndUpdate();
  EXPECT_EQ(s.DisplayText(0, 20000), "20001");
}

TEST(SheetFormulas, ManualCalculationWaitsForRecalculate) {
  TBook book;
  TSheet& s = book.Sheet(0);
  s.SetCellText(0, 0, "1");
  s.SetCellText(0, 1, "=A1*10");
  book.SetAutoCalculate(false);
  s.SetCellText(0, 0, "2");
  EXPECT_EQ(s.DisplayText(0, 1), "10");
  book.Recalculate();
  EXPECT_EQ(s.DisplayText(0, 1), "20");
  s.SetCellText(0, 0, "3");
  // Turning automatic calculation back on catches up by itself, without a call to Recalculate: the
  // 3 written while it was off gives 30.
  book.SetAutoCalculate(true);
  EXPECT_EQ(s.DisplayText(0, 1), "30");
}

TEST(SheetFormulas, NestingPastTheLimitIsNoFormula) {
  // One bracket more than the limit makes the whole input plain text instead of an error.
  std::string deep = "=" + std::string(kMaxFormulaDepth + 1, '(') + "1" + std::string(kMaxFormulaDepth + 1, ')');
  std::string fine = "=" + std::string(10, '(') + "1" + std::string(10, ')');
  TBook book;
  book.Sheet(0).SetCellText(0, 0, deep);
  EXPECT_EQ(book.Sheet(0).Kind(0, 0), TCellKind::Text);
  book.Sheet(0).SetCellText(0, 0, fine);
  EXPECT_EQ(book.Sheet(0).Kind(0, 0), TCellKind::Formula);
  // XFD1048576 is the last cell of a sheet; one row or one column further is no reference.
  // ParseFormula takes the text without the leading equals sign.
  EXPECT_FALSE(ParseFormula("A1048577", TReferenceStyle::A1, 0, 0));
  EXPECT_FALSE(ParseFormula("XFE1", TReferenceStyle::A1, 0, 0));
  EXPECT_TRUE(ParseFormula("XFD1048576", TReferenceStyle::A1, 0, 0));
}

TEST(SheetFormulas, AJoinLongerThanACellHoldsIsAValueError) {
  // Joining a text with itself doubles it: a few formulas would otherwise ask for gigabytes.
  TBook book;
  TSheet& s = book.Sheet(0);
  // A1 is one character short of the limit, so B1 lands exactly on it and is still a text. C1 goes
  // one over and becomes an error, which D1 then passes on.
  s.SetCellText(0, 0, std::string(kMaxCellText - 1, 'x'));
  s.SetCellText(1, 0, "=A1&\"!\"");
  s.SetCellText(2, 0, "=B1&\"!\"");
  s.SetCellText(3, 0, "=C1&C1&C1&C1");
  EXPECT_EQ(s.Value(1, 0).Text, std::string(kMaxCellText - 1, 'x') + "!");
  EXPECT_EQ(s.Value(2, 0), TValue::Err(TErrorCode::Value));
  EXPECT_EQ(s.Value(3, 0), TValue::Err(TErrorCode::Value));
}

// A column of five numbers in A1:A5 with their SUM in A6, a bold grey header in B1.
class SheetOps : public testing::Test {
 protected:
  void SetUp() override {
    for (int r = 0; r < 5; ++r) s.SetCellText(0, r, std::to_string((r + 1) * 10));
    s.SetCellText(0, 5, "=SUM(A1:A5)");
    s.SetCellText(1, 0, "Head");
    s.ModifyStyles(TRange::Cell(1, 0), [](TCellStyle& st) {
      st.FontStyle |= fsBold;
      st.Background = 14;
    });
    s.SetCellText(1, 1, "=A2*2");
    // Filling the cells must not count as steps, since the tests check exact undo counts and
    // names.
    book.ClearHistory();
  }
  // The book must be declared before the sheet reference, because members are initialised in the
  // order of their declaration.
  TBook book;
  TSheet& s = book.Sheet(0);
};

TEST_F(SheetOps, DeletingEntireRowTwoMovesTheSumAndUndoRedoSwapBack) {
  // The range names only A2, but EntireRow widens it to all of row 2, taking B2 along. The sum
  // moves up from A6 to A5 and loses the 20: 150 - 20 = 130.
  s.DeleteCells({0, 1, 0, 1}, TCellShift::EntireRow);
  EXPECT_EQ(s.CellText(0, 4), "=SUM(A1:A4)");
  EXPECT_EQ(s.DisplayText(0, 4), "130");
  EXPECT_EQ(s.Kind(0, 5), TCellKind::Empty);
  EXPECT_EQ(s.CellText(1, 0), "Head");
  EXPECT_EQ(s.Kind(1, 1), TCellKind::Empty) << "the formula in B2 went with its row";
  ASSERT_EQ(book.UndoCount(), 1);
  EXPECT_EQ(book.UndoName(0), "Delete cells");

  // The step moves from the undo list to the redo list, and the formula deleted with its row comes
  // back together with its value.
  book.Undo();
  EXPECT_EQ(s.CellText(0, 5), "=SUM(A1:A5)");
  EXPECT_EQ(s.DisplayText(0, 5), "150");
  EXPECT_EQ(s.CellText(0, 1), "20");
  EXPECT_EQ(s.CellText(1, 1), "=A2*2");
  EXPECT_EQ(s.DisplayText(1, 1), "40");
  EXPECT_TRUE(s.Style(1, 0).FontStyle & fsBold);
  EXPECT_EQ(s.Style(1, 0).Background, 14);
  EXPECT_EQ(book.UndoCount(), 0);
  ASSERT_EQ(book.RedoCount(), 1);

  book.Redo();
  EXPECT_EQ(s.CellText(0, 4), "=SUM(A1:A4)");
  EXPECT_EQ(s.DisplayText(0, 4), "130");
  EXPECT_EQ(book.UndoCount(), 1);
  EXPECT_EQ(book.RedoCount(), 0);
}

TEST_F(SheetOps, TheFourModesMoveCellsAndReferences) {
  struct TCase {
    TCellShift Mode;
    bool Insert;
    TRange Where;
    int SumCol, SumRow;
    const char* Formula;
    int B2Col, B2Row;  // where the formula of B2 went (-1: gone)
    const char* B2Formula;
  };
  // With Insert, Up pushes cells down and Left pushes them right. A reference follows a cell that
  // moves, a range grows or shrinks with cells inserted or removed within it, and a single
  // reference to a deleted cell becomes #REF!. Deleting A1:A2 with Up, for example, lifts the sum
  // from A6 to A4 as SUM(A1:A3), while B2 stays in place and loses its A2.
  const TCase cases[] = {
      {TCellShift::EntireRow, true, {0, 2, 0, 3}, 0, 7, "=SUM(A1:A7)", 1, 1, "=A2*2"},
      {TCellShift::EntireColumn, true, {0, 0, 0, 0}, 1, 5, "=SUM(B1:B5)", 2, 1, "=B2*2"},
      {TCellShift::EntireColumn, false, {1, 0, 1, 0}, 0, 5, "=SUM(A1:A5)", -1, -1, ""},
      {TCellShift::Up, false, {0, 0, 0, 1}, 0, 3, "=SUM(A1:A3)", 1, 1, "=#REF!*2"},
      {TCellShift::Up, true, {0, 0, 0, 0}, 0, 6, "=SUM(A2:A6)", 1, 1, "=A3*2"},
      {TCellShift::Left, true, {0, 5, 1, 5}, 2, 5, "=SUM(A1:A5)", 1, 1, "=A2*2"},
      {TCellShift::Left, false, {0, 1, 0, 1}, 0, 5, "=SUM(A1:A5)", 0, 1, "=#REF!*2"},
  };
  for (const auto& c : cases) {
    // Gives every pair of mode and direction its own number in a failure message.
    SCOPED_TRACE(static_cast<int>(c.Mode) * 2 + c.Insert);
    if (c.Insert) s.InsertCells(c.Where, c.Mode);
    else s.DeleteCells(c.Where, c.Mode);
    EXPECT_EQ(s.CellText(c.SumCol, c.SumRow), c.Formula);
    if (c.B2Col >= 0) {
      EXPECT_EQ(s.CellText(c.B2Col, c.B2Row), c.B2Formula);
    }
    // Each case starts from the fixture's cells, so the undo must restore them fully before the
    // next one.
    book.Undo();
    EXPECT_EQ(s.CellText(0, 5), "=SUM(A1:A5)");
    EXPECT_EQ(s.CellText(1, 1), "=A2*2");
  }
}

TEST_F(SheetOps, SortingIsOneStepAndKeepsBlanksLast) {
  s.SetCellText(0, 5, "");
  s.SetCellText(0, 2, "");
  // Column A holds 10, 20, blank, 40, 50, blank. The blanks go last although the order is
  // descending.
  s.Sort({0, 0, 0, 5}, false);
  EXPECT_EQ(book.UndoName(0), "Sort cells");
  std::string order;
  for (int r = 0; r < 6; ++r) order += s.DisplayText(0, r) + ",";
  EXPECT_EQ(order, "50,40,20,10,,,");
  // The rows now start with 50, 40, 20, 10. Ascending over both columns, the 50 moves to row 4
  // with "Head" beside it, and the 40 moves to row 3, where its "=A2*2" becomes "=A3*2".
  s.Sort({0, 0, 1, 5}, true);
  EXPECT_EQ(s.DisplayText(0, 0), "10");
  EXPECT_EQ(s.CellText(1, 3), "Head") << "the row moves together";
  EXPECT_EQ(s.CellText(1, 2), "=A3*2") << "relative references move with their row";
  book.Undo(2);
  EXPECT_EQ(s.DisplayText(0, 0), "10");
  EXPECT_EQ(s.DisplayText(0, 3), "40");
  EXPECT_EQ(book.RedoCount(), 2);
  EXPECT_EQ(book.RedoName(0), "Sort cells");
}

TEST_F(SheetOps, ClearAllEmptiesTheSheetAsOneStep) {
  // The merge is added so that the undo has to bring back merges as well as values and styles.
  s.Merge({2, 0, 3, 1});
  s.ClearAll();
  EXPECT_FALSE(s.HasContent());
  EXPECT_TRUE(s.Merges().empty());
  EXPECT_EQ(book.UndoName(0), "Clear all");
  book.Undo();
  EXPECT_EQ(s.DisplayText(0, 5), "150");
  EXPECT_EQ(s.Merges().size(), 1u);
  EXPECT_EQ(s.Style(1, 0).Background, 14);
}

TEST_F(SheetOps, CopyPasteMovesRelativeReferencesAndGivesTabbedText) {
  // The clip starts at A5 and is pasted at D11, three columns right and six rows down, so the SUM
  // from A6 lands in D12 and its A1:A5 becomes D7:D11.
  TClipData clip = s.Copy({0, 4, 1, 5});
  // Copied text carries displayed values, 40 and not "=A2*2", with a carriage return and line feed
  // between rows and none after the last.
  EXPECT_EQ(s.CopyText({0, 0, 1, 1}), "10\tHead\r\n20\t40");
  s.Paste(3, 10, clip);
  EXPECT_EQ(s.CellText(3, 11), "=SUM(D7:D11)");
  // Pasted fields are read like typed input, so they become numbers, formulas and logical values;
  // bare line feeds separate rows too.
  s.PasteText(5, 0, "1.5\tx\n=F1*2\tTRUE\n");
  EXPECT_EQ(s.Kind(5, 0), TCellKind::Number);
  EXPECT_EQ(s.DisplayText(5, 1), "3");
  EXPECT_EQ(s.Kind(6, 1), TCellKind::Boolean);
  // A tab inside quotes belongs to the field, and the quotes themselves are dropped.
  s.PasteText(8, 0, "\"a\tb\"\tc");
  EXPECT_EQ(s.CellText(8, 0), "a\tb");
  s.Cut({0, 0, 0, 0});
  EXPECT_EQ(s.Kind(0, 0), TCellKind::Empty);
  EXPECT_EQ(s.DisplayText(0, 5), "140");
  // One paste, two text pastes and the cut are four steps, which takes the sheet back to its state
  // before the first paste.
  book.Undo(4);
  EXPECT_EQ(s.Kind(3, 11), TCellKind::Empty);
  EXPECT_EQ(s.DisplayText(0, 0), "10");
}

TEST_F(SheetOps, BordersMergesHidingAndAlignment) {
  const TLineStyle thin = TLineStyle::Thin, dbl = TLineStyle::Double, none = TLineStyle::None;
  // The fourth pointer sets the bottom edge of the whole range and the fifth the lines between its
  // cells. Hence A2 gets the double line below, while A1 has none towards A2.
  s.SetBorders({0, 0, 1, 1}, &thin, &thin, &thin, &dbl, &none);
  EXPECT_EQ(s.Style(0, 1).Bottom, TLineStyle::Double);
  EXPECT_EQ(s.Style(0, 0).Bottom, TLineStyle::None);
  EXPECT_EQ(s.Style(1, 0).Left, TLineStyle::None);
  EXPECT_EQ(s.Style(1, 0).Right, TLineStyle::Thin);
  EXPECT_TRUE(s.Style(1, 0).FontStyle & fsBold) << "the font stays";
  // A null pointer leaves that side as it is, unlike a pointer to None, which removes the line.
  s.SetBorders({0, 0, 1, 1}, nullptr, nullptr, nullptr, &thin, nullptr);
  EXPECT_EQ(s.Style(0, 1).Bottom, TLineStyle::Thin);
  EXPECT_EQ(s.Style(0, 0).Top, TLineStyle::Thin) << "kept";

  s.Merge({2, 2, 4, 3});
  ASSERT_TRUE(s.MergeAt(3, 3));
  EXPECT_EQ(*s.MergeAt(3, 3), (TRange{2, 2, 4, 3}));
  // Naming one cell inside a merge is enough to split all of it.
  s.Split({3, 3, 3, 3});
  EXPECT_FALSE(s.MergeAt(3, 3));

  s.SetRowsHidden(1, 2, true);
  EXPECT_TRUE(s.RowHidden(2));
  s.SetColumnsHidden(1, 1, true);
  EXPECT_TRUE(s.ColumnHidden(1));
  // Hiding the rows and hiding the column are one step each.
  book.Undo(2);
  EXPECT_FALSE(s.RowHidden(2));
  EXPECT_FALSE(s.ColumnHidden(1));

  s.SetCellText(2, 0, "TRUE");
  // This is a text that merely reads FALSE, and it is centred just like the logical value above
  // it. An alignment set in the style, as below, overrides the one chosen from the value.
  s.SetValue(2, 1, TValue::Str("FALSE"));
  EXPECT_EQ(s.EffectiveAlign(0, 0), THorzAlign::Right);
  EXPECT_EQ(s.EffectiveAlign(1, 0), THorzAlign::Left);
  EXPECT_EQ(s.EffectiveAlign(2, 0), THorzAlign::Centre);
  EXPECT_EQ(s.EffectiveAlign(2, 1), THorzAlign::Centre);
  s.ModifyStyles({0, 0, 0, 0}, [](TCellStyle& st) { st.Align = THorzAlign::Left; });
  EXPECT_EQ(s.EffectiveAlign(0, 0), THorzAlign::Left);
}

TEST_F(SheetOps, TheHistoryKeepsItsNewestStepsWithinItsLimits) {
  book.HistoryLimit = 3;
  // Only the three newest of the five edits can be undone; the dropped ones keep their effect on
  // the cells.
  for (int i = 0; i < 5; ++i) s.EditCell(4, i, std::to_string(i));
  EXPECT_EQ(book.UndoCount(), 3);
  book.HistoryCellLimit = 20;
  s.ClearAll();  // holds every cell of the sheet, more than the limit: only it stays
  EXPECT_EQ(book.UndoCount(), 1);
  EXPECT_EQ(book.UndoName(0), "Clear all");
  book.Undo();
  EXPECT_EQ(s.DisplayText(4, 4), "4");
  EXPECT_EQ(s.DisplayText(0, 5), "150");
}

TEST_F(SheetOps, AnUpdateBracketNotifiesOnce) {
  int changes = 0;
  book.OnChange = [&] { ++changes; };
  book.BeginUpdate();
  for (int r = 0; r < 5; ++r) s.SetCellText(0, r, "1");
  EXPECT_EQ(changes, 0);
  // The sum is stale until the bracket closes: still 150, although five ones are already in place,
  // and 5 afterwards.
  EXPECT_EQ(s.DisplayText(0, 5), "150") << "not recalculated inside the bracket";
  book.EndUpdate();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(s.DisplayText(0, 5), "5");
}

TEST(SheetStyles, TheDefaultFontIsEveryPlainCellsFont) {
  TBook book;
  TSheet& s = book.Sheet(0);
  s.SetCellText(0, 0, "plain");
  // Making B1 bold gives it a style of its own, which takes the default font of that moment and no
  // longer follows later changes.
  s.ModifyStyles({1, 0, 1, 0}, [](TCellStyle& st) { st.FontStyle = fsBold; });
  book.SetDefaultFont("MS Sans Serif", 8);
  EXPECT_EQ(s.Style(0, 0).FontName, "MS Sans Serif");
  EXPECT_EQ(s.Style(5, 5).FontSize, 8);
  EXPECT_EQ(s.Style(1, 0).FontName, "Arial") << "a cell's own style keeps its font";
  TCellStyle plain = s.Style(3, 3);
  // The default style keeps index 0 with its new font, so the style read from an untouched cell
  // leads back to it.
  EXPECT_EQ(book.StyleIndex(plain), 0u);
}

TEST(SheetPalette, TheFiftySixColours) {
  EXPECT_EQ(PaletteColor(0), 0x000000u);
  EXPECT_EQ(PaletteColor(1), 0xFFFFFFu);
  EXPECT_EQ(PaletteColor(14), 0xC0C0C0u);
  // Two channels are off by one, so an exact match would find nothing.
  EXPECT_EQ(NearestPaletteIndex(0xC1C0BF), 14);
  EXPECT_EQ(BuiltInNumberFormat(2), "0.00");
  EXPECT_EQ(FormatValue(TValue::Num(1234567.891), "#,##0.00"), "1,234,567.89");
  EXPECT_EQ(FormatValue(TValue::Num(0.125), "0.0%"), "12.5%");
  // A negative number that rounds to zero is shown without its minus sign.
  EXPECT_EQ(FormatValue(TValue::Num(-0.001), "0.00"), "0.00");
}

}  // namespace
}  // namespace sheet
