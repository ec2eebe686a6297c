/*
 * Checks the plain and the costed bill of material report, from the expanded lines up to the drawn
 * pages. The fixture fills the company with a few small bills. Some tests then ask TBomReport
 * directly for its lines or cost summary, while others open the window, choose bills, call
 * PrintReport() and read the result through Report(). The code BOM or CBOM in the run arguments
 * selects the plain or the costed form, and a key fixes the revision. These arguments must be set
 * before the window is created and started.
 */
#include "apps/brulrpt/bom_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <variant>

#include "apps/brulrpt/rpt_utils.h"
#include "apps/brulrpt/tests/printed_texts.h"
#include "apps/brulrpt/tests/window_test.h"
#include "apps/brulrpt/trav_report.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/tests/company_rows.h"
#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/report/preview.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using brulrpt_test::Has;
using brulrpt_test::PageOf;
using brulrpt_test::Pages;
using brulrpt_test::Printed;
using testing_support::TScriptedDialogs;

namespace {


// P1 (category CAT1) has revisions R1 (default, bill 11) and R2 (bill 12). R1: C1 used 9 with 10 % overage,
// the sub-assembly SUB used 4, the descriptor D1. SUB's bill 21 (batch 2): C2 variable 3, C3 fixed 3.
// P2 (category CAT2) and P3 (no category) have one line each.
class BomPrint : public brulrpt_test::WindowTest {
 protected:
  BomPrint() : WindowTest("BOM") {}
  // The tests quote these rows by number: 11, 12, 21, 31 and 41 are revisions (BOMMNO), while 1 to
  // 4 are the bills above them (BOMLNO). P1's default revision is R1; the other bills have the
  // single revision A.
  void SetUp() override {
    WindowTest::SetUp();
    for (const char* sql : {
             "insert into BOMDEFAULT (BOMDEFAULT_ID, METHOD) values (1, 'R1')",
             "insert into ICATEG (CATEGORY) values ('CAT1')",
             "insert into ICATEG (CATEGORY) values ('CAT2')",
             "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY, COST) values ('P1', 'Parent one', 'CAT1', 42)",
             "insert into ITEM (ITEMCODE, DESCRIPT, CATEGORY) values ('P2', 'Parent two', 'CAT2')",
             "insert into ITEM (ITEMCODE, DESCRIPT) values ('P3', 'Parent three')",
             "insert into ITEM (ITEMCODE, DESCRIPT, COST) values ('SUB', 'Sub-assembly', 1)",
             "insert into ITEM (ITEMCODE, DESCRIPT, COST) values ('C1', 'Tube', 2)",
             "insert into ITEM (ITEMCODE, DESCRIPT) values ('C2', 'Bolt')",
             "insert into ITEM (ITEMCODE, DESCRIPT) values ('C3', 'Nut')",
             "insert into DESCRIPT (ID, DESCRIPT, UNITCOST) values ('D1', 'Paint', 5)",
             "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (1, 'P1', 'R1', 'B')",
             "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (2, 'SUB', 'A', 'B')",
             "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (3, 'P2', 'A', 'B')",
             "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (4, 'P3', 'A', 'B')",
             "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (11, 1, 'R1', 'P1', 1)",
             "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (12, 1, 'R2', 'P1', 1)",
             "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (21, 2, 'A', 'SUB', 2)",
             "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (31, 3, 'A', 'P2', 1)",
             "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (41, 4, 'A', 'P3', 1)",
             "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, SCRPERCE, FIXORVAR, LINNO)"
             " values (101, 11, 'P1', 'C1', 'S', 9, 10, 'V', 1)",
             "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
             " values (102, 11, 'P1', 'SUB', 'S', 4, 'V', 2)",
             "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO, DESCTYPE)"
             " values (103, 11, 'P1', 'D1', 'D', 1, 'V', 3, 'Finish')",
             "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
             " values (121, 12, 'P1', 'C1', 'S', 5, 'V', 1)",
             "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
             " values (211, 21, 'SUB', 'C2', 'S', 3, 'V', 1)",
             "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
             " values (212, 21, 'SUB', 'C3', 'S', 3, 'F', 2)",
             "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
             " values (311, 31, 'P2', 'C2', 'S', 1, 'V', 1)",
             "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
             " values (411, 41, 'P3', 'C3', 'S', 1, 'V', 1)",
             "insert into BOMREFERENCE (BOMREFNO, BOMDNO, REFERENCEID, QTY) values (1, 101, 'U7', 2)",
         })
      core_test::ExecCommitted(Company(), sql);
  }
  // Both arguments are written on each call, so a key from an earlier window in the same test
  // cannot carry over. The window is started but not shown.
  TfrmMainBOM* Open(const std::string& code, const std::string& key = "") {
    RunArgs().Code = code;
    RunArgs().Key = key;
    auto* w = ui::Create<TfrmMainBOM>(nullptr, code);
    EXPECT_TRUE(w->Start());
    return w;
  }
  // The bills from and thru one parent item, printed.
  TfrmMainBOM* PrintParent(const std::string& code, const std::string& item) {
    // With the same item in both fields and no key, the item's default revision is printed.
    TfrmMainBOM* w = Open(code);
    w->rbSome->SetChecked(true);
    w->edtFrom->SetText(item);
    w->edtThru->SetText(item);
    w->PrintReport();
    // Report() stays null when the window refuses to print, so a refused selection shows up here
    // instead of in the caller.
    EXPECT_NE(w->Report(), nullptr);
    return w;
  }
  // The three values of a report line that the expansion tests compare. Level 1 is a line of the
  // printed bill itself, level 2 a line of a bill below it.
  struct TShown {
    int level;
    std::string code;
    double usage;
  };
  // Takes the revision number (BOMMNO), not the bill number. The result is a copy, so it stays
  // valid when the same report builds its lines again.
  std::vector<TShown> Lines(TBomReport& r, double bill) {
    std::vector<TShown> shown;
    for (const TBomLine& l : r.BuildLines(bill)) shown.push_back({l.Level, l.CItemCode, l.Usage});
    return shown;
  }
};

// C1 shows 10 because 9 with 10 % overage is 9 / (1 - 0.10). Below SUB, used 4 times with a batch
// of 2, the variable C2 needs 3 * 4 / 2 = 6, while the fixed C3 stays at 3 whatever the usage
// above it. The lines of SUB come directly after SUB and before D1.
TEST_F(BomPrint, LevelsOverageAndBatches) {
  TBomReport r(Company());
  const std::vector<TShown> lines = Lines(r, 11);
  ASSERT_EQ(lines.size(), 5u);
  const TShown expected[] = {{1, "C1", 10}, {1, "SUB", 4}, {2, "C2", 6}, {2, "C3", 3}, {1, "D1", 1}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i].level, expected[i].level) << i;
    EXPECT_EQ(lines[i].code, expected[i].code) << i;
    // Compared with a tolerance, since 0.10 has no exact binary form and the division need not
    // give exactly 10.
    EXPECT_NEAR(lines[i].usage, expected[i].usage, 1e-9) << i;
  }
  r.Options.MultiLevels = false;
  // Without the lower levels just C1, SUB and D1 are left.
  EXPECT_EQ(Lines(r, 11).size(), 3u);
}

// The new row puts SUB into its own bill. The inner SUB is listed as a line of level 2 but not
// opened, so the expansion ends. D1 as the last line shows that the outer bill then carries on.
TEST_F(BomPrint, ABillContainingItselfStopsWhereItOpensAgain) {
  core_test::ExecCommitted(Company(), "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE,"
                                      " FIXORVAR, LINNO) values (213, 21, 'SUB', 'SUB', 'S', 1, 'V', 3)");
  TBomReport r(Company());
  const std::vector<TShown> lines = Lines(r, 11);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4].code, "SUB");
  EXPECT_EQ(lines[4].level, 2);
  EXPECT_EQ(lines[5].code, "D1");
}

// The batch is added to the code of a sub-assembly when its bill has type F and the batch is not
// 1. Type B with a batch of 50 prints the plain code, and so does type F with a batch of 1.
TEST_F(BomPrint, PrintedLinesOfThePlainReport) {
  struct {
    const char* type;
    double batch;
    const char* code;
  } cases[] = {{"F", 50, "SUB (A) (batch=50)"}, {"F", 1, "SUB (A)"}, {"B", 50, "SUB (A)"}};
  for (const auto& c : cases) {
    // Each case writes both columns, so nothing carries over from the case before it.
    core::ExecRoutineSql("update BOMLIST set BOM_TYPE = :T where BOMLNO = 2", {{"T", std::string(c.type)}});
    core::ExecRoutineSql("update BOMMASTER set COMPBATCH = :B where BOMMNO = 21", {{"B", c.batch}});
    TfrmMainBOM* w = Open("BOM");
    w->rbSome->SetChecked(true);  // from and thru the same item: its default revision
    w->edtFrom->SetText("P1");
    w->edtThru->SetText("P1");
    // The date mask is shared by the whole program. It is put back straight after printing and
    // before the first ASSERT, which would leave the test and could otherwise pass the changed
    // mask on to later tests.
    const std::string savedShortDate = base::ShortDateMask();
    base::SetShortDateMask("dd.mm.yyyy");
    w->PrintReport();
    base::SetShortDateMask(savedShortDate);
    ASSERT_NE(w->Report(), nullptr);
    const std::vector<std::string> t = Printed(w->Report()->Lines().Report);
    EXPECT_TRUE(Has(t, base::FormatDateMask("dd.mm.yyyy", base::Date()))) << "the print date in the user's form";
    EXPECT_TRUE(Has(t, c.code)) << c.type << c.batch;
    EXPECT_TRUE(Has(t, "BILL OF MATERIAL"));
    // The line of C1 prints three figures: the usage with overage, 9 / 0.9 = 10, the plain usage
    // of 9 and the overage itself.
    EXPECT_TRUE(Has(t, "10.000000"));  // 9 with 10 % overage
    EXPECT_TRUE(Has(t, "9.000000"));
    EXPECT_TRUE(Has(t, "10.00 %"));
    EXPECT_TRUE(Has(t, "Finish"));  // a descriptor's type
    EXPECT_TRUE(Has(t, "References:  U7 (2)"));
    w->Free();
  }
}

// An overage of 100 % would divide 4 by 1 - 1 = 0, so the line of SUB is flagged to print its
// usage blank instead.
TEST_F(BomPrint, FullOverageAndZeroOutputsPrintBlank) {
  core_test::ExecCommitted(Company(), "update BOMDEL set SCRPERCE = 100 where BOMDNO = 102");
  TBomReport r(Company());
  // A reference into the report's own list, good until the report builds its lines again or goes
  // away.
  const std::vector<TBomLine>& lines = r.BuildLines(11);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[1].UsageBlank);
  EXPECT_NEAR(lines[2].Usage, 6, 1e-9);  // the bill below expands from the usage of 4
}

// Without ITEMCOST rows the summary is one row, All, holding the cost passed in. With rows it is
// split by cost type, and a type the report does not know is added to Misc.: Odd 1 and Misc. 2
// give 3, so three rows become two.
TEST_F(BomPrint, CostSummaryByType) {
  TBomReport r(Company());
  std::vector<TCostSummaryRow> rows = r.CostSummary("P1", 42);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].CostType, "All");
  EXPECT_EQ(rows[0].Total, 42);
  for (const char* sql : {"insert into ITEMCOST (UNIQNUM, ITEMCODE, COSTTYPE, THISLEVEL, ROLLEDUP) values (1, 'P1', 'Mat.', 3, 4)",
                          "insert into ITEMCOST (UNIQNUM, ITEMCODE, COSTTYPE, THISLEVEL, ROLLEDUP) values (2, 'P1', 'Odd', 1, 0)",
                          "insert into ITEMCOST (UNIQNUM, ITEMCODE, COSTTYPE, THISLEVEL, ROLLEDUP) values (3, 'P1', 'Misc.', 2, 0)"})
    core_test::ExecCommitted(Company(), sql);
  rows = r.CostSummary("P1", 42);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].CostType, "Mat.");
  // The total of a type is its cost at this level plus the rolled-up cost, 3 + 4 = 7.
  EXPECT_EQ(rows[0].Total, 7);
  EXPECT_EQ(rows[1].CostType, "Misc.");
  EXPECT_EQ(rows[1].ThisLevel, 3);
  // The part after the semicolon is the form for negative numbers, in brackets. With 0 decimals
  // the decimal point goes too, not just the digits after it.
  EXPECT_EQ(QuantityDisplayFormat(2), "#,0.00;(#,0.00)");
  EXPECT_EQ(QuantityDisplayFormat(0), "#,0;(#,0)");
}

// With no saved layout the costed mode starts with alternates off and the first supplier choice.
// The next test shows a saved layout replacing both.
TEST_F(BomPrint, TheCostedReportPrintsItsSummary) {
  TfrmMainBOM* w = Open("CBOM");
  EXPECT_EQ(w->Caption(), "Print Costed Bills of Material");
  EXPECT_FALSE(w->chkAlternates->Checked());
  EXPECT_EQ(w->rgSuppliers->ItemIndex(), 0);
  w->rbSome->SetChecked(true);
  w->edtFrom->SetText("P1");
  w->edtThru->SetText("P1");
  w->PrintReport();
  ASSERT_NE(w->Report(), nullptr);
  const std::vector<std::string> t = Printed(w->Report()->Lines().Report);
  EXPECT_TRUE(Has(t, "COSTED BILL OF MATERIAL"));
  EXPECT_TRUE(Has(t, "cost summary"));
  EXPECT_TRUE(Has(t, "All"));
  EXPECT_TRUE(Has(t, "42"));  // the item's cost in the money format, two decimals shown when not zero
  // All is the one row of the summary, since there are no ITEMCOST rows, and so it makes up the
  // whole cost.
  EXPECT_TRUE(Has(t, "100.00%"));
}

// A default layout for the class COSTEDBOM is applied on top of the settings of the costed mode. A
// setting with a detail row replaces the mode's own, and one without a row, such as the references
// here, keeps it.
TEST_F(BomPrint, ASavedCostedLayoutTurnsAlternatesBackOn) {
  // The detail rows belong to layout 7 through RPTSETD_MASTUNID. The two XITEMCODES rows hang on
  // C1, so their alternate and supplier print with the line of C1 in P1's bill.
  for (const char* sql :
       {"insert into RPTSET_MASTER (RPTSETM_UNID, RPTSETM_CLASS, RPTSETM_DESC, RPTSETM_DEFAULT) values"
        " (7, 'COSTEDBOM', 'With alternates', 'T')",
        "insert into RPTSET_DETAIL (RPTSETD_MASTUNID, RPTSETD_SETCODE, RPTSETD_SETVALUE) values (7, 'Alternates', 'T')",
        "insert into RPTSET_DETAIL (RPTSETD_MASTUNID, RPTSETD_SETCODE, RPTSETD_SETVALUE) values (7, 'Suppliers', '2')",
        "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, REFCODE, DESCRIPT, XQTY) values (1, 'C1', 'Alternate', 'C1-ALT',"
        " 'Other tube', 1.5)",
        "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values (2, 'C1', 'Supplier', 'Steel Co', 'SC-9')"})
    core_test::ExecCommitted(Company(), sql);
  TfrmMainBOM* w = Open("CBOM");
  EXPECT_TRUE(w->chkAlternates->Checked());
  EXPECT_FALSE(w->chkReferences->Checked());  // the layout leaves it as the costed mode set it
  w->rbSome->SetChecked(true);
  w->edtFrom->SetText("P1");
  w->edtThru->SetText("P1");
  w->PrintReport();
  ASSERT_NE(w->Report(), nullptr);
  const std::vector<std::string> t = Printed(w->Report()->Lines().Report);
  EXPECT_TRUE(Has(t, "ALTERNATES"));
  EXPECT_TRUE(Has(t, "C1-ALT"));
  // The XQTY of 1.5 on the alternate, printed with six decimals like a usage.
  EXPECT_TRUE(Has(t, "1.500000"));
  EXPECT_TRUE(Has(t, "SUPPLIERS"));
  EXPECT_TRUE(Has(t, "SC-9"));
  // The reference row of C1 exists, but its box is off, so it must not print.
  EXPECT_FALSE(Has(t, "References:  U7 (2)"));
}

// Without the BOMDEFAULT row Start() shows the error and returns false. The window is created
// directly because Open() expects a start that succeeds.
TEST_F(BomPrint, NoDefaultsEndTheProgram) {
  core_test::ExecCommitted(Company(), "delete from BOMDEFAULT");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "BOM Setup Defaults have not yet been established for this company.\r\n\r\n"
                 "Please use the BOM Setup menu selection to specify these defaults.",
                 ui::mrOk);
  auto* w = ui::Create<TfrmMainBOM>(nullptr, std::string("BOM"));
  EXPECT_FALSE(w->Start());
}

// Excluding a category must keep items that have none. A plain "not equal" in SQL is not true for
// a null category and would drop P3 along with P1.
TEST_F(BomPrint, CategoriesSelectBills) {
  TfrmMainBOM* w = Open("BOM");
  ASSERT_EQ(w->clbCategories->Items().Count(), 2);
  w->rbAll->SetChecked(true);
  w->rbCatSome->SetChecked(true);
  w->rbExclude->SetChecked(true);
  w->clbCategories->SetChecked(0, true);  // exclude CAT1
  w->PrintReport();
  const std::vector<std::string> t = Printed(w->Report()->Lines().Report);
  EXPECT_FALSE(Has(t, "P1"));
  EXPECT_TRUE(Has(t, "P2"));
  EXPECT_TRUE(Has(t, "P3"));  // no category at all
  // Nineteen more beside CAT1 and CAT2 make 21, one more than the window accepts.
  for (int i = 0; i < 19; ++i)
    core::ExecRoutineSql("insert into ICATEG (CATEGORY) values (:C)", {{"C", "K" + std::to_string(10 + i)}});
  // The window is opened again so that its list takes in the new categories.
  w->Free();
  w = Open("BOM");
  w->rbAll->SetChecked(true);
  w->rbCatSome->SetChecked(true);
  for (int i = 0; i < 21; ++i) w->clbCategories->SetChecked(i, true);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please select 20 or fewer categories.", ui::mrOk);
  w->PrintReport();
  // The selection is refused before a report is made. This is a new window, so null cannot be
  // hiding a report from the first half.
  EXPECT_EQ(w->Report(), nullptr);
}

// The key is a revision number (BOMMNO): 12 is R2 of P1, which is not the default revision. The
// window finds the item and revision from it and disables the choice, so PrintReport() runs with
// no selection made here.
TEST_F(BomPrint, AKeyLocksTheSelectionOnItsRevision) {
  TfrmMainBOM* w = Open("BOM", "12");
  EXPECT_FALSE(w->rbSome->Enabled());
  EXPECT_FALSE(w->edtFrom->Enabled());
  EXPECT_EQ(w->edtFrom->Text(), "P1");
  EXPECT_EQ(w->ChosenRevision(), "R2");
  w->PrintReport();
  const std::vector<std::string> t = Printed(w->Report()->Lines().Report);
  EXPECT_TRUE(Has(t, "R2"));
  // R2 holds one line, C1 used 5 times. SUB belongs to R1, so its absence shows that the default
  // revision was not printed.
  EXPECT_TRUE(Has(t, "5.000000"));
  EXPECT_FALSE(Has(t, "SUB (A)"));
}

// The second constructor argument limits the list to current revisions. With false there are five
// rows, R1 and R2 of P1 and one each for SUB, P2 and P3; with true R2 drops out and four are left.
TEST_F(BomPrint, ThePickDialogOffersRevisionsAndSearches) {
  TfrmSelBOML dialog(Company(), false);
  dialog.Search();
  EXPECT_EQ(dialog.grdBills->DataRowCount(), 5);  // both revisions of P1
  // The search ignores case and looks into the description: "parent t" finds Parent two and Parent
  // three, but not Parent one.
  dialog.edtSearch->SetText("parent t");
  dialog.Search();
  EXPECT_EQ(dialog.grdBills->DataRowCount(), 2);
  // No row was picked, so Confirm() takes the one in focus, the first match.
  dialog.Confirm();
  EXPECT_TRUE(dialog.Result.Chosen);
  EXPECT_EQ(dialog.Result.ItemCode, "P2");
  TfrmSelBOML current(Company(), true);
  current.Search();
  EXPECT_EQ(current.grdBills->DataRowCount(), 4);
}

// Copies the draw commands of one type from a page, in the order they were drawn. A command is a
// variant, and get_if returns null for one that holds another type, which is how the rest are
// skipped.
template <typename T>
std::vector<T> Drawn(const rpt::TppPage& page) {
  std::vector<T> drawn;
  for (const rpt::TDrawCommand& c : page.Commands)
    if (const T* d = std::get_if<T>(&c)) drawn.push_back(*d);
  return drawn;
}

// P4's bill: A1, whose bill holds A2, whose bill holds A3; then 24 lines of three-line notes over several pages.
TEST_F(BomPrint, AThreeLevelBillDrawsItsGuidesAndKeepsEachBlockOnOnePage) {
  // The lines of A2 and A3 have the unusual numbers 7 and 8, so that a text such as "/ 7" points
  // to one line of the report.
  for (const char* sql : {
           "insert into ITEM (ITEMCODE, DESCRIPT) values ('P4', 'Parent four')",
           "insert into ITEM (ITEMCODE, DESCRIPT) values ('A1', 'Frame assembly')",
           "insert into ITEM (ITEMCODE, DESCRIPT) values ('A2', 'Sub frame')",
           "insert into ITEM (ITEMCODE, DESCRIPT) values ('A3', 'Rivet')",
           "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (6, 'P4', 'A', 'B')",
           "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (7, 'A1', 'A', 'B')",
           "insert into BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD, BOM_TYPE) values (8, 'A2', 'A', 'B')",
           "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (61, 6, 'A', 'P4', 1)",
           "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (62, 7, 'A', 'A1', 1)",
           "insert into BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) values (63, 8, 'A', 'A2', 1)",
           "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
           " values (611, 61, 'P4', 'A1', 'S', 1, 'V', 1)",
           "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
           " values (621, 62, 'A1', 'A2', 'S', 2, 'V', 7)",
           "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
           " values (631, 63, 'A2', 'A3', 'S', 3, 'V', 8)",
       })
    core_test::ExecCommitted(Company(), sql);
  const int kLong = 24;
  for (int i = 1; i <= kLong; ++i) {
    // The codes run from L11 to L34. With two digits throughout, no code is the beginning of
    // another one.
    const std::string code = "L" + std::to_string(10 + i);
    core::ExecRoutineSql("insert into ITEM (ITEMCODE, DESCRIPT) values (:C, :D)", {{"C", code}, {"D", "Desc " + code}});
    // N fills both the key and the line number, 701 to 724, which puts these lines after A1 with
    // its line number 1. The notes have a first and a last line that carry the code, so both ends
    // of a block can be found.
    core::ExecRoutineSql(
        "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO, NOTES)"
        " values (:N, 61, 'P4', :C, 'S', 1, 'V', :N, :NOTES)",
        {{"N", 700 + i}, {"C", code}, {"NOTES", "first " + code + "\r\nsecond\r\nend " + code}});
  }
  TfrmMainBOM* w = PrintParent("BOM", "P4");
  rpt::TppReport& r = w->Report()->Lines().Report;
  const std::vector<rpt::TppPage>& pages = Pages(r);
  // Several page breaks are needed, or the test that no block is split would prove little.
  ASSERT_GE(pages.size(), 3u);
  // Each line's block, its two text lines and its notes, on one page.
  for (int i = 1; i <= kLong; ++i) {
    const std::string code = "L" + std::to_string(10 + i);
    // PageOf() gives the index of the page holding the text and a negative number when it is on
    // none.
    const int page = PageOf(pages, code);
    ASSERT_GE(page, 0) << code;
    EXPECT_EQ(PageOf(pages, "Desc " + code), page) << code;
    EXPECT_EQ(PageOf(pages, "end " + code), page) << code;
  }
  // The third level ends on the first page, which the checks of the guides below depend on.
  ASSERT_EQ(PageOf(pages, "A3"), 0);
  // The setting is in thousandths of a millimetre and the draw positions are in millimetres.
  const double margin = r.PrintSetup.mmMarginLeft / 1000.0;
  auto near = [](double a, double b) { return std::fabs(a - b) < 0.05; };
  // Guides of levels 1 and 2 beside the lower levels, on the first page only; none beside the level-1 lines.
  for (size_t p = 0; p < pages.size(); ++p) {
    int level1 = 0, level2 = 0;
    for (const rpt::TDrawLine& l : Drawn<rpt::TDrawLine>(pages[p])) {
      // Guides are vertical, so a line whose two X values differ is something else. The guide of
      // level 1 stands 1 mm inside the margin and that of level 2 a further 2.54 mm, a tenth of an
      // inch.
      if (!near(l.X1, l.X2)) continue;
      level1 += near(l.X1, margin + 1.0) ? 1 : 0;
      level2 += near(l.X1, margin + 1.0 + 2.54) ? 1 : 0;
    }
    // Asks for at least one on the first page and none on later ones; how many pieces a guide is
    // drawn in is left open.
    EXPECT_EQ(level1 > 0, p == 0) << p;
    EXPECT_EQ(level2 > 0, p == 0) << p;
  }
  // A short connector into the level numbers of A2 and A3, which are indented a tenth of an inch a level.
  int connectors = 0;
  for (const rpt::TDrawLine& l : Drawn<rpt::TDrawLine>(pages[0]))
    connectors += near(l.Y1, l.Y2) && std::fabs(l.X2 - l.X1) < 2 ? 1 : 0;
  EXPECT_EQ(connectors, 2);
  int framed = 0, bars = 0;
  // A frame is a shape without fill. A bar is a black shape less than 1 mm wide, which keeps other
  // black areas out of the count.
  for (const rpt::TDrawShape& s : Drawn<rpt::TDrawShape>(pages[0])) {
    framed += s.BrushColor == rpt::clNone ? 1 : 0;
    bars += s.BrushColor == rpt::clBlack && s.Width < 1 ? 1 : 0;
  }
  EXPECT_EQ(framed, 2);  // A1 and A2 have bills of their own
  EXPECT_EQ(bars, 2);
  bool level1Grey = false, level2White = false, level3Indented = false;
  // Line numbers tell the levels apart: "/ 1" is A1 on level 1 and must have a shaded background,
  // "/ 7" is A2 on level 2 and has none. The text "3" is the level number of A3, two steps of 2.54
  // mm in from the margin.
  for (const rpt::TDrawText& t : Drawn<rpt::TDrawText>(pages[0])) {
    const std::string text = base::Trim(t.FullText());
    if (text == "/ 1") level1Grey = t.BackColor != rpt::clNone && t.BackColor != rpt::clWhite;
    if (text == "/ 7") level2White = t.BackColor == rpt::clNone;
    if (text == "3") level3Indented = near(t.Left, margin + 2 * 2.54);
  }
  EXPECT_TRUE(level1Grey);
  EXPECT_TRUE(level2White);
  EXPECT_TRUE(level3Indented);
  EXPECT_TRUE(Has(pages[0].Texts(), "A1 (A)"));
}

// P2's bill: C2 pictured in the document store, C1 by a file, the descriptor D1, then C3 by a file.
TEST_F(BomPrint, StockLinesPrintTheirPicturesFromFilesAndTheDocumentStore) {
  // The pictures can be told apart by their width: three.png is 3 pixels wide and five.png 5.
  brulrpt_test::TPictureFolder pictures;
  const std::string& folder = pictures.Path;
  const double stored = pictures.Store("three.png", "Bolt picture");
  core::ExecRoutineSql("update ITEM set ITEM_PICDOCTYPE = 3, ITEM_PICDOCSTOREID = :ID where ITEMCODE = 'C2'",
                       {{"ID", stored}});
  core::ExecRoutineSql("update ITEM set PICTURE = :F where ITEMCODE = 'C1'", {{"F", folder + "/five.png"}});
  core::ExecRoutineSql("update ITEM set PICTURE = :F where ITEMCODE = 'C3'", {{"F", folder + "/three.png"}});
  core::ExecRoutineSql("update ITEM set PICTURE = :F where ITEMCODE = 'P2'", {{"F", folder + "/missing.png"}});
  core::ExecRoutineSql("update DESCRIPT set DESCRIPT = 'Paint' where ID = 'D1'", {});
  for (const char* sql : {
           "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
           " values (312, 31, 'P2', 'C1', 'S', 1, 'V', 2)",
           "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO, DESCTYPE)"
           " values (313, 31, 'P2', 'D1', 'D', 1, 'V', 3, 'Finish')",
           "insert into BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, USAGE, FIXORVAR, LINNO)"
           " values (314, 31, 'P2', 'C3', 'S', 1, 'V', 4)",
       })
    core_test::ExecCommitted(Company(), sql);
  // Collects the widths of all pictures in the report, sorted so that the result does not depend
  // on where or in which order they were drawn.
  auto pictureSizes = [](rpt::TppReport& r) {
    std::vector<int> sizes;
    for (const rpt::TppPage& p : Pages(r))
      for (const rpt::TDrawImage& i : Drawn<rpt::TDrawImage>(p)) sizes.push_back(i.Image->PixelWidth);
    std::sort(sizes.begin(), sizes.end());
    return sizes;
  };
  // The parent's picture file is missing: its place stays empty and the report goes on.
  TfrmMainBOM* w = PrintParent("BOM", "P2");
  // The two 3s are C2 from the document store and C3 from its file, and the 5 is C1. The
  // descriptor D1 and the parent with its missing file add none.
  EXPECT_EQ(pictureSizes(w->Report()->Lines().Report), (std::vector<int>{3, 3, 5}));
  EXPECT_TRUE(Has(Printed(w->Report()->Lines().Report), "Paint"));
  w->Free();
  // The costed report prints costs where the pictures were; the heading keeps the parent's.
  core::ExecRoutineSql("update ITEM set PICTURE = :F where ITEMCODE = 'P2'", {{"F", folder + "/five.png"}});
  w = PrintParent("CBOM", "P2");
  // Of four possible pictures just one is left, the parent's five.png in the heading.
  EXPECT_EQ(pictureSizes(w->Report()->Lines().Report), (std::vector<int>{5}));
  w->Free();
}

// The "(Thru)" pick fills only its own field; cancelling it empties only "(Thru)".
TEST_F(BomPrint, CancellingTheThruPickEmptiesOnlyTheThruField) {
  TfrmMainBOM* w = Open("BOM");
  w->rbSome->SetChecked(true);
  testing_support::TModalScript modals;
  // The handler below captures this by reference, so changing it between clicks decides what the
  // next dialog does.
  int row = 0;                         // the row to confirm; below 0: cancel
  std::vector<std::string> openedOn;  // the row each dialog opened on
  modals.On<TfrmSelBOML>([&](TfrmSelBOML& d) {
    // Read before the focus is moved, so it is the row the dialog itself opened on.
    openedOn.push_back(base::Trim(d.dsBills.DataSet()->FieldByName("ITEM_CODE").AsString()));
    if (row < 0) {
      d.SetModalResult(ui::mrCancel);
      return;
    }
    d.grdBills->SetFocusedRow(row);
    d.Confirm();
  });
  w->btnFrom->Click();  // current revisions: P1, P2, P3, SUB
  row = 2;
  // Confirms row 2, which is P3. The "(From)" item and its revision have to stay as the first pick
  // left them.
  w->btnThru->Click();
  EXPECT_EQ(w->edtFrom->Text(), "P1");
  EXPECT_EQ(w->ChosenRevision(), "R1");
  EXPECT_EQ(w->edtThru->Text(), "P3");
  row = -1;
  w->btnThru->Click();
  EXPECT_EQ(w->edtThru->Text(), "");
  EXPECT_EQ(w->edtFrom->Text(), "P1");
  EXPECT_EQ(w->ChosenRevision(), "R1");
  // The third dialog opened on P3, the item that was then in the "(Thru)" field, so a pick starts
  // from the field's present value.
  EXPECT_EQ(openedOn, (std::vector<std::string>{"P1", "P1", "P3"}));
  // Cancelling the "(From)" pick empties the field and the revision.
  w->btnFrom->Click();
  // The row is still -1, so this click cancels too. Here the revision has to go along with the
  // item, as it belongs to the "(From)" pick.
  EXPECT_EQ(w->edtFrom->Text(), "");
  EXPECT_EQ(w->ChosenRevision(), "");
}

}  // namespace
