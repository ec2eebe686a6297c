// The worksheet's query tools on a fresh company database: the formula picker over FORMULALIST, the SQL builder
// running into the worksheet's query, and the worksheet's loading, summaries and files.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "areas/reports/tools/sql_builder.h"
#include "areas/reports/tools/use_formula.h"
#include "areas/reports/tools/work_sheet.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/ui/sales/formula_value_enter.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

namespace reports_tests {
namespace {

using reports::TfrmSqlBuilder;
using reports::TfrmUseFormula;
using reports::TfrmWorkSht;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Modal screens are answered through the three callbacks below, which a test sets before it starts
// the action that shows the screen. The handlers look the callback up at each showing, so a test
// can change the answer between two showings.
class QueryToolsTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    folder = testing_support::MakeTempFolder("query-tools");
    // One handler a screen class: each test says what a showing does.
    modal.On<TfrmUseFormula>([this](TfrmUseFormula& form) { onUse(form); });
    modal.On<coreui::TfrmFormulaValueEnter>([this](coreui::TfrmFormulaValueEnter& dialog) { onValues(dialog); });
    modal.On<TfrmSqlBuilder>([this](TfrmSqlBuilder& builder) { onBuilder(builder); });
  }
  // Pending messages are handled and the shared queries released while the database still exists;
  // DbTest::TearDown therefore comes last.
  void TearDown() override {
    ui::Application().ProcessMessages();
    core::TVyxQueryObj::ReleaseAllQueries();
    std::filesystem::remove_all(folder);
    DbTest::TearDown();
  }
  // Stores a formula with X as its single element. Any other word in the expression has no value
  // to bind, which the test of the unknown word relies on.
  void Formula(int id, const std::string& name, const std::string& expression) {
    Company().Execute("INSERT INTO FORMULALIST (UNIID, FNAME, DESCRIPT, QTYFORMULA) VALUES (?, ?, ?, ?)",
                      {id, name, "Formula " + name, expression});
    Company().Execute("INSERT INTO FORMULADETAIL (UNIID, FNAME, ELEMENTS, DESCRIPT) VALUES (?, ?, 'X', 'The X')",
                      {id, name});
  }
  // The picker's value of the formula, with X given the value; "Error" boxes are counted.
  std::string Pick(const std::string& name, double x, bool cancelValues = false) {
    // The callbacks hold references to this call's parameters, so they are valid only until Pick
    // returns. A later showing needs new callbacks, as the Cancel case of the picker sets for
    // itself.
    onUse = [&](TfrmUseFormula& form) {
      ASSERT_TRUE(form.tblFormulaList.Locate("FNAME", name));
      form.btnUse->Click();
    };
    onValues = [&](coreui::TfrmFormulaValueEnter& dialog) {
      // The value goes in through the dialog's dataset, on its current row; with one element to a
      // formula that row is X.
      dialog.mdElements.Edit();
      dialog.mdElements.FieldByName("TestValus").SetAsFloat(x);
      dialog.mdElements.Post();
      (cancelValues ? dialog.btnCancel : dialog.btnOK)->Click();
    };
    // Both dialogs run inside this call: the click on Use in the first one opens the second one
    // for the element values.
    return reports::PickFormulaValue();
  }
  void AddItems() {
    Company().Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, COST) VALUES ('A1', 'First', 2.5)");
    // The null description is there for the worksheet's blank cell, and the cost of 10 for its
    // number cell.
    Company().Execute("INSERT INTO ITEM (ITEMCODE, DESCRIPT, COST) VALUES ('B2', NULL, 10)");
  }
  std::string folder;
  TScriptedDialogs dialogs;
  TModalScript modal;
  std::function<void(TfrmUseFormula&)> onUse;
  std::function<void(coreui::TfrmFormulaValueEnter&)> onValues;
  std::function<void(TfrmSqlBuilder&)> onBuilder;
};

// ---- formula picker

TEST_F(QueryToolsTest, ThePickerEvaluatesInDegreesWithTheElementsAndPI) {
  Formula(1, "SINE", "SIN(X)");
  Formula(2, "COSINE", "COS(X)");
  Formula(3, "CIRCLE", "PI * X * X");
  Formula(4, "ROUNDED", "RND(X) + INT(-X) + ABS(-X) + SQRT(X * X)");
  EXPECT_EQ(Pick("SINE", 90), "1");
  EXPECT_EQ(Pick("COSINE", 0), "1");
  // PI * 2 * 2 is 12.56637061435917..., cut to 15 significant digits by rounding.
  EXPECT_EQ(Pick("CIRCLE", 2), "12.5663706143592");
  EXPECT_EQ(Pick("ROUNDED", 2.5), "5");  // RND halves to even: 2, INT -2, then 2.5 and 2.5
  Formula(5, "SMALL", "pi * x + sin(x) * 0");  // words in small letters bind as capitals
  EXPECT_EQ(Pick("SMALL", 2), "6.28318530717958");  // PI goes in as 15 digits
}

TEST_F(QueryToolsTest, AnUnknownWordOrFunctionSaysErrorAndCancelGivesNothing) {
  Formula(1, "BAD", "X * WIDTH");
  Formula(2, "ROUNDS", "ROUND(X)");  // the evaluator knows ROUND; the picker offers only its own functions
  Formula(3, "GOOD", "X + 1");
  for (const char* name : {"BAD", "ROUNDS"}) {
    dialogs.Expect(ui::TMsgDlgType::mtInformation, "Error", ui::mrOk);
    // A failed evaluation both shows the box and returns an empty text, so the caller gets no
    // leftover from an earlier pick.
    EXPECT_EQ(Pick(name, 3), "") << name;
  }
  // X + 1 would give 4 here, so the empty text can come only from the cancelled values.
  EXPECT_EQ(Pick("GOOD", 3, true), "");  // the element values cancelled
  onUse = [](TfrmUseFormula& form) { form.btnCancel->Click(); };
  EXPECT_EQ(reports::PickFormulaValue(), "");
}

// ---- SQL builder

TEST_F(QueryToolsTest, TheBuilderRunsReadOnlyIntoTheWorksheetsQuery) {
  AddItems();
  // The table really exists, so the DROP further down cannot fail merely for want of it.
  Company().ExecuteImmediate("CREATE TABLE X (A INTEGER)");
  db::TQuery query;
  ui::TOwned<TfrmSqlBuilder> builder(ui::Create<TfrmSqlBuilder>(nullptr, query));
  for (const char* hidden : {"COMPANIES", "SPONSOR", "REGKEY", "UNAMES"})
    EXPECT_LT(builder->ListTables->Items().IndexOf(hidden), 0) << hidden;
  // Selecting a table and adding it writes a skeleton statement. The caret stands at 7, the length
  // of "Select ", between the two blanks where the column list belongs.
  builder->ListTables->UserSelect(builder->ListTables->Items().IndexOf("ITEM"));
  builder->btnAddTableClick();
  EXPECT_EQ(builder->memSQL->Text(), "Select  from ITEM");
  EXPECT_EQ(builder->memSQL->SelStart(), 7);

  // The word check looks at the text and not at its meaning: the alias UPDATED is refused although
  // the statement only reads. The dialog stays open.
  builder->SetMemoText("SELECT ITEMCODE AS UPDATED FROM ITEM");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Update is not permitted", ui::mrOk);
  builder->btnOKClick();
  EXPECT_EQ(builder->ModalResult(), ui::mrNone);

  // DROP passes the word check and is stopped only when the query is opened. The count over X
  // afterwards succeeds, which shows that the table is still there.
  builder->SetMemoText("DROP TABLE X");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - This is not a valid SQL statement.", ui::mrOk);
  builder->btnOKClick();
  EXPECT_TRUE(builder->StatementError);
  EXPECT_EQ(dialogs.Shown().back().Text, "Sorry - This is not a valid SQL statement.");
  EXPECT_FALSE(query.Active());
  db::TQuery x;
  x.SQL = "SELECT COUNT(*) FROM X";
  x.Open();
  EXPECT_EQ(x.Fields(0).AsInteger(), 0);

  // The failed statement left mrOk behind. Without this reset the check after the empty result
  // could not tell whether the dialog wished to stay open.
  builder->SetModalResult(ui::mrNone);
  builder->SetMemoText("SELECT * FROM ITEM WHERE ITEMCODE = 'NONE'");
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - No Records were returned.", ui::mrOk);
  builder->btnOKClick();
  EXPECT_EQ(builder->ModalResult(), ui::mrNone);  // stays open

  builder->SetMemoText("SELECT ITEMCODE FROM ITEM ORDER BY ITEMCODE");
  builder->btnOKClick();
  EXPECT_EQ(builder->ModalResult(), ui::mrOk);
  // The flag was set by the DROP and is cleared by each run that gets past the word check, so it
  // speaks of the last statement run.
  EXPECT_FALSE(builder->StatementError);
  ASSERT_TRUE(query.Active());
  EXPECT_EQ(query.Fields(0).AsString(), "A1");
}

// ---- worksheet

class WorksheetTest : public QueryToolsTest {
 protected:
  // The worksheet opens once the base fixture has its database and modal handlers in place, and
  // stays open for the whole test.
  void SetUp() override {
    QueryToolsTest::SetUp();
    reports::ShowWorksheet();
    sheet = TfrmWorkSht::Instance();
    ASSERT_NE(sheet, nullptr);
  }
  void TearDown() override {
    // Some tests close the worksheet themselves, so it may be gone by now. Otherwise the cells are
    // cleared before Close, because a book with cells would ask whether to save.
    if (TfrmWorkSht::Instance()) {
      TfrmWorkSht::Instance()->cxSpreadBook->ClearAll();
      TfrmWorkSht::Instance()->Close();
      ui::Application().ProcessMessages();
    }
    QueryToolsTest::TearDown();
  }
  // The builder answers with the statement.
  void Query(const std::string& sql) {
    // The statement is captured by value, since the callback stays set after this function has
    // returned.
    onBuilder = [sql](TfrmSqlBuilder& builder) {
      builder.SetMemoText(sql);
      builder.btnOKClick();
    };
    sheet->bbnQueryClick();
  }
  // Column first, then row, both from 0: Text(2, 1) is cell C2, the first item's cost when the
  // query lists code, description and cost.
  std::string Text(int col, int row) { return sheet->cxSpreadBook->ActiveSheet().DisplayText(col, row); }
  TfrmWorkSht* sheet = nullptr;
};

TEST_F(WorksheetTest, AResultLoadsUnderGreyLabelsWithNumbersAsTwoDecimalCells) {
  AddItems();
  Query("SELECT ITEMCODE, DESCRIPT, COST FROM ITEM ORDER BY ITEMCODE");
  const sheet::TSheet& s = sheet->cxSpreadBook->ActiveSheet();
  EXPECT_EQ(Text(0, 0), "ITEMCODE");
  // The label style holds a palette index, not a colour; the next check ties index 14 to the grey.
  EXPECT_EQ(s.Style(2, 0).Background, 14);
  EXPECT_EQ(sheet::PaletteColor(14), 0xC0C0C0u);
  EXPECT_EQ(Text(0, 1), "A1");
  EXPECT_EQ(Text(2, 1), "2.50");
  EXPECT_EQ(s.Kind(2, 2), sheet::TCellKind::Number);
  EXPECT_EQ(s.Kind(1, 2), sheet::TCellKind::Empty);  // a null stays blank
  // One label row and two items make 3, which is also the index of the first free row.
  EXPECT_EQ(sheet->RowCounter, 3);
  // The rows have been copied into cells, so the query does not stay open behind the sheet.
  EXPECT_FALSE(sheet->qry_.Active());

  // A second query clears the whole sheet first, cells beyond the new result too; no rows keeps the labels.
  sheet->SetCellText(5, 9, "stray");
  // A result without rows leaves the builder open, so the callback cancels it itself; otherwise
  // the modal showing would have no end.
  onBuilder = [](TfrmSqlBuilder& builder) {
    builder.SetMemoText("SELECT ITEMCODE AS CODE FROM ITEM WHERE ITEMCODE = 'NONE'");
    builder.btnOKClick();
    builder.SetModalResult(ui::mrCancel);
  };
  dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - No Records were returned.", ui::mrOk);
  sheet->bbnQueryClick();
  EXPECT_EQ(Text(5, 9), "stray");  // nothing ran, so nothing changed
  // The builder never hands over an empty result, so the query is opened here directly and loaded
  // with KPIResults to reach the case of labels without rows.
  sheet->qry_.Close();
  sheet->qry_.SQL = "SELECT ITEMCODE AS CODE FROM ITEM WHERE ITEMCODE = 'NONE'";
  sheet->qry_.Open();
  sheet->KPIResults();
  EXPECT_EQ(Text(0, 0), "CODE");
  EXPECT_EQ(Text(0, 1), "");
  EXPECT_EQ(Text(5, 9), "");
  EXPECT_EQ(sheet->cxSpreadBook->ActiveSheet().Style(0, 0).Background, 14);
}

TEST_F(WorksheetTest, ASummaryGoesBelowTheSelectionsRightColumn) {
  // Each cell holds row + column. Over five rows and three columns that sums to 3 * 10 + 5 * 3 =
  // 45, the total expected below.
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < 3; ++col) sheet->SetCellText(col, row, std::to_string(row + col));
  // The range is left, top, right, bottom, so it covers A1 to C5. The summary belongs under its
  // right column, in C6, which is column 2 and row 5.
  sheet->cxSpreadBook->SetSelection({0, 0, 2, 4});
  EXPECT_EQ(sheet->pnCellRect->Caption(), "A1 x C5");
  sheet->SummaryClick(0);
  EXPECT_EQ(sheet->cxSpreadBook->ActiveSheet().CellText(2, 5), "=SUM(A1:C5)");
  EXPECT_EQ(Text(2, 5), "45.00");
  // With a single cell selected the summary covers just that cell, B2, and lands in B3. That cell
  // already holds 2 + 1 = 3, the text Undo has to bring back.
  sheet->cxSpreadBook->SetActiveCell(1, 1);
  sheet->SummaryClick(3);
  EXPECT_EQ(sheet->cxSpreadBook->ActiveSheet().CellText(1, 2), "=MAX(B2)");
  // Each summary is one step of the history: Undo takes the MAX back and leaves the cell as it was.
  sheet::TBook& book = sheet->cxSpreadBook->Book();
  ASSERT_GE(book.UndoCount(), 2);
  // Index 0 is the newest step, so the names come in the reverse of the order in which the
  // summaries were made.
  EXPECT_EQ(book.UndoName(0), "Max");
  EXPECT_EQ(book.UndoName(1), "Sum");
  const int before = book.UndoCount();
  book.Undo();
  EXPECT_EQ(book.UndoCount(), before - 1);
  EXPECT_EQ(sheet->cxSpreadBook->ActiveSheet().CellText(1, 2), "3");
  EXPECT_EQ(sheet->cxSpreadBook->ActiveSheet().CellText(2, 5), "=SUM(A1:C5)");
  book.Undo();
  EXPECT_EQ(sheet->cxSpreadBook->ActiveSheet().CellText(2, 5), "");
  // Two steps are replayed in their first order, Sum and then Max, so the MAX formula is back in
  // B3.
  book.Redo(2);
  EXPECT_EQ(sheet->cxSpreadBook->ActiveSheet().CellText(1, 2), "=MAX(B2)");
}

TEST_F(WorksheetTest, ASavedWorkbookReopensWithTheSameCellsAndAnEmptyBookClosesSilently) {
  sheet->SetCellText(0, 0, "Code");
  // Typed as text but kept as a number: after reopening it shows as 12.50, while the formula
  // beside it must come back as a formula and not as its value.
  sheet->SetCellText(1, 1, "12.5");
  sheet->SetCellText(2, 1, "=B2*2");
  const std::string file = folder + "/book.xls";
  dialogs.ExpectSaveFile(file);
  sheet->SaveClick();
  ASSERT_TRUE(std::filesystem::exists(folder + "/book.xlsx"));  // the book writes .xlsx
  // Emptied first, so whatever the checks find afterwards can have come only from the file.
  sheet->cxSpreadBook->ClearAll();
  dialogs.ExpectOpenFile({folder + "/book.xlsx"});
  sheet->OpenClick();
  EXPECT_EQ(Text(0, 0), "Code");
  EXPECT_EQ(Text(1, 1), "12.50");
  EXPECT_EQ(sheet->cxSpreadBook->ActiveSheet().CellText(2, 1), "=B2*2");

  sheet->cxSpreadBook->ClearAll();
  sheet->Close();  // asks nothing: no page has a used column
  ui::Application().ProcessMessages();
  EXPECT_EQ(TfrmWorkSht::Instance(), nullptr);
}

TEST_F(WorksheetTest, BordersFollowTheTableOfChoicesAndStylesTheToolButtons) {
  // The selection is B2 to C3. The checks take the left edge of its first cell and the bottom edge
  // of its last, two outer edges at opposite corners.
  sheet->cxSpreadBook->SetSelection({1, 1, 2, 2});
  sheet->BorderClick(11);
  const sheet::TSheet& s = sheet->cxSpreadBook->ActiveSheet();
  EXPECT_EQ(s.Style(1, 1).Left, sheet::TLineStyle::Thick);
  EXPECT_EQ(s.Style(2, 2).Bottom, sheet::TLineStyle::Thick);
  sheet->BorderClick(1);  // the bottom edge double, the rest kept
  // Cell (1, 2) is in the selection's bottom row, where the double line belongs; the left edge of
  // (1, 1) keeps its thick line from the choice before.
  EXPECT_EQ(s.Style(1, 2).Bottom, sheet::TLineStyle::Double);
  EXPECT_EQ(s.Style(1, 1).Left, sheet::TLineStyle::Thick);
  sheet->BorderClick(0);
  EXPECT_EQ(s.Style(1, 1).Left, sheet::TLineStyle::None);
  // The button is put down before the handler is called, as it would be after a real click. The
  // far corner of the selection is checked, so bold must reach beyond the active cell.
  sheet->tbnBold->SetDown(true);
  sheet->FontStyleClick(sheet->tbnBold, sheet::fsBold);
  EXPECT_TRUE(s.Style(2, 2).FontStyle & sheet::fsBold);
  char32_t key = U'a';
  // The key is passed by reference, and a rejected character comes back as 0.
  sheet->cbxFontSizeKeyPress(key);
  EXPECT_EQ(key, 0u);  // the size box takes digits only
  sheet->cxSpreadBook->ClearAll();
}

TEST_F(WorksheetTest, TheHistoryDropDownsTakeBackAsManyStepsAsTheChosenLineSays) {
  ui::TcxSpreadSheetBook* book = sheet->cxSpreadBook;
  // The texts go into rows 0 to 2 of the first column, and each entry becomes one step of the
  // history.
  for (const char* text : {"1", "2", "3"}) book->UserEditCell(0, std::stoi(text) - 1, text);
  sheet->tbnUndo->UserDropDown();
  ui::TMenuItem* undo = sheet->tbnUndo->DropdownMenu->Items();
  // Three steps and the count line at the bottom make four items. The count line is disabled, so
  // it serves as a label and not as a choice.
  ASSERT_EQ(undo->Count(), 4);
  EXPECT_EQ(undo->Items(0)->Caption(), "Typing");
  EXPECT_EQ(undo->Items(3)->Caption(), "Undo 1 Actions");
  EXPECT_FALSE(undo->Items(3)->Enabled());
  undo->Items(1)->UserClick();  // the second line: two steps
  // The newest step is listed first, so two steps take back "3" and "2" and leave "1".
  EXPECT_EQ(Text(0, 0), "1");
  EXPECT_EQ(Text(0, 1), "");
  EXPECT_EQ(Text(0, 2), "");
  sheet->tbnRedo->UserDropDown();
  ui::TMenuItem* redo = sheet->tbnRedo->DropdownMenu->Items();
  // The two steps just undone plus the count line.
  ASSERT_EQ(redo->Count(), 3);
  EXPECT_EQ(redo->Items(2)->Caption(), "Redo 1 Actions");
  // Redo begins with the step undone last, so one step brings back "2" while "3" stays away.
  redo->Items(0)->UserClick();
  EXPECT_EQ(Text(0, 1), "2");
  EXPECT_EQ(Text(0, 2), "");
  sheet->tbnUndo->UserDropDown();
  // Two steps are left to undo, "1" and "2", plus the count line; the list from the first opening
  // had four items.
  EXPECT_EQ(sheet->tbnUndo->DropdownMenu->Items()->Count(), 3);  // refilled as it opens
  sheet->tbnUndo->DropdownMenu->CloseUp();
  // Cut must empty just the active cell, A1; the "2" in the row below shows that it went no
  // further.
  book->SetActiveCell(0, 0);
  sheet->tbStandard->Buttons(3)->UserClick();  // Cut
  EXPECT_EQ(Text(0, 0), "");
  EXPECT_EQ(Text(0, 1), "2");
  book->ClearAll();
}

TEST_F(WorksheetTest, TheHistoryDropDownsMarkTheStepsUpToTheOneUnderThePointerAndCountThem) {
  ui::TcxSpreadSheetBook* book = sheet->cxSpreadBook;
  for (const char* text : {"1", "2", "3", "4"}) book->UserEditCell(0, std::stoi(text) - 1, text);
  // Gives one character for each step, '*' when marked and '-' when not. The loop stops one short
  // of the end to leave out the count line.
  auto marked = [](ui::TMenuItem* items) {
    std::string out;
    for (int i = 0; i + 1 < items->Count(); ++i) out += items->Items(i)->Highlighted() ? '*' : '-';
    return out;
  };
  sheet->tbnUndo->UserDropDown();
  ui::TMenuItem* undo = sheet->tbnUndo->DropdownMenu->Items();
  ASSERT_EQ(undo->Count(), 5);
  EXPECT_EQ(marked(undo), "*---") << "the first step marked as it opens";
  // Pointing at the third line marks it and those above it, because undoing a step means undoing
  // the newer ones first.
  undo->Items(2)->UserHover();
  EXPECT_EQ(undo->Items(4)->Caption(), "Undo 3 Actions");
  EXPECT_EQ(marked(undo), "***-");
  undo->Items(1)->UserHover();  // back up: the third is no longer marked
  EXPECT_EQ(undo->Items(4)->Caption(), "Undo 2 Actions");
  EXPECT_EQ(marked(undo), "**--");
  undo->Items(4)->UserHover();  // the count line itself cannot be pointed at
  EXPECT_EQ(undo->Items(4)->Caption(), "Undo 2 Actions");
  undo->Items(2)->UserHover();
  // The third line takes back three steps, "4", "3" and "2", so only the first entry remains.
  undo->Items(2)->UserClick();
  EXPECT_FALSE(sheet->tbnUndo->DropdownMenu->IsOpen());
  EXPECT_EQ(Text(0, 0), "1");
  EXPECT_EQ(Text(0, 1), "");
  EXPECT_EQ(Text(0, 3), "");
  sheet->tbnRedo->UserDropDown();
  ui::TMenuItem* redo = sheet->tbnRedo->DropdownMenu->Items();
  // Three undone steps plus the count line.
  ASSERT_EQ(redo->Count(), 4);
  redo->Items(1)->UserHover();
  EXPECT_EQ(redo->Items(3)->Caption(), "Redo 2 Actions");
  EXPECT_EQ(marked(redo), "**-");
  // Two steps bring back "2" and "3"; "4" remains undone.
  redo->Items(1)->UserClick();
  EXPECT_EQ(Text(0, 2), "3");
  EXPECT_EQ(Text(0, 3), "");
  book->ClearAll();
}

TEST_F(WorksheetTest, ThePopUpSelectsWholeColumnsOrRowsFromTheActiveCell) {
  ui::TcxSpreadSheetBook* book = sheet->cxSpreadBook;
  ASSERT_EQ(book->PopupMenu(), sheet->pmSheet);
  // The selection set below spans columns 1 to 3 and rows 2 to 4. Selecting columns keeps 1 to 3
  // and stretches over the full height; selecting rows keeps 2 to 4 and stretches over the full
  // width.
  const struct {
    const char* item;
    sheet::TRange selected;
  } cases[] = {{"pmiSelectCol", {1, 0, 3, sheet::kMaxRows - 1}}, {"pmiSelectRow", {0, 2, sheet::kMaxColumns - 1, 4}}};
  for (const auto& c : cases) {
    // Set again for each case, since the previous menu item has replaced the selection.
    book->SetSelection({1, 2, 3, 4});
    sheet->pmSheet->FindItem(c.item)->UserClick();
    const sheet::TRange& got = book->Selection();
    EXPECT_EQ(got.Left, c.selected.Left) << c.item;
    EXPECT_EQ(got.Top, c.selected.Top) << c.item;
    EXPECT_EQ(got.Right, c.selected.Right) << c.item;
    EXPECT_EQ(got.Bottom, c.selected.Bottom) << c.item;
  }
  // The font box lists the screen's fonts.
  ASSERT_EQ(sheet->cbxFontName->Items().Count(), static_cast<int>(ui::Screen().Fonts.size()));
  EXPECT_EQ(sheet->cbxFontName->Items()[0], ui::Screen().Fonts.front());
}

TEST_F(WorksheetTest, ClosingABookWithCellsAsksOnceWhetherToSave) {
  sheet->SetCellText(3, 3, "x");
  // One question is scripted, and answering No lets the close go on without a save dialog.
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Do you wish to save this spreadsheet?", ui::mrNo);
  sheet->Close();
  ui::Application().ProcessMessages();
  EXPECT_EQ(TfrmWorkSht::Instance(), nullptr);
}

}  // namespace
}  // namespace reports_tests
