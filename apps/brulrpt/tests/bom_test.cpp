#include "apps/brulrpt/bom_window.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "apps/brulrpt/rpt_utils.h"
#include "apps/brulrpt/tests/printed_texts.h"
#include "apps/brulrpt/tests/window_test.h"
#include "apps/brulrpt/trav_report.h"
#include "core/data/modules/vyx_query_obj.h"
#include "core/data/sql/routine_sql.h"
#include "core/data/tests/company_rows.h"
#include "platform/report/preview.h"
#include "platform/ui/model/application.h"
#include "testing/db_fixture.h"
#include "testing/ui/ui_script.h"

using namespace brulrpt;
using brulrpt_test::Has;
using brulrpt_test::Printed;
using testing_support::TScriptedDialogs;

namespace {


// P1 (category CAT1) has revisions R1 (default, bill 11) and R2 (bill 12). R1: C1 used 9 with 10 % overage,
// the sub-assembly SUB used 4, the descriptor D1. SUB's bill 21 (batch 2): C2 variable 3, C3 fixed 3.
// P2 (category CAT2) and P3 (no category) have one line each.
class BomPrint : public brulrpt_test::WindowTest {
 protected:
  BomPrint() : WindowTest("BOM") {}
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
  TfrmMainBOM* Open(const std::string& code, const std::string& key = "") {
    RunArgs().Code = code;
    RunArgs().Key = key;
    auto* w = ui::Create<TfrmMainBOM>(nullptr, code);
    EXPECT_TRUE(w->Start());
    return w;
  }
  struct TShown {
    int level;
    std::string code;
    double usage;
  };
  std::vector<TShown> Lines(TBomReport& r, double bill) {
    std::vector<TShown> shown;
    for (const TBomLine& l : r.BuildLines(bill)) shown.push_back({l.Level, l.CItemCode, l.Usage});
    return shown;
  }
};

TEST_F(BomPrint, LevelsOverageAndBatches) {
  TBomReport r(Company());
  const std::vector<TShown> lines = Lines(r, 11);
  ASSERT_EQ(lines.size(), 5u);
  const TShown expected[] = {{1, "C1", 10}, {1, "SUB", 4}, {2, "C2", 6}, {2, "C3", 3}, {1, "D1", 1}};
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_EQ(lines[i].level, expected[i].level) << i;
    EXPECT_EQ(lines[i].code, expected[i].code) << i;
    EXPECT_NEAR(lines[i].usage, expected[i].usage, 1e-9) << i;
  }
  r.Options.MultiLevels = false;
  EXPECT_EQ(Lines(r, 11).size(), 3u);
}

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

TEST_F(BomPrint, PrintedLinesOfThePlainReport) {
  struct {
    const char* type;
    double batch;
    const char* code;
  } cases[] = {{"F", 50, "SUB (A) (batch=50)"}, {"F", 1, "SUB (A)"}, {"B", 50, "SUB (A)"}};
  for (const auto& c : cases) {
    core::ExecRoutineSql("update BOMLIST set BOM_TYPE = :T where BOMLNO = 2", {{"T", std::string(c.type)}});
    core::ExecRoutineSql("update BOMMASTER set COMPBATCH = :B where BOMMNO = 21", {{"B", c.batch}});
    TfrmMainBOM* w = Open("BOM");
    w->rbSome->SetChecked(true);  // from and thru the same item: its default revision
    w->edtFrom->SetText("P1");
    w->edtThru->SetText("P1");
    w->PrintReport();
    ASSERT_NE(w->Report(), nullptr);
    const std::vector<std::string> t = Printed(w->Report()->Lines().Report);
    EXPECT_TRUE(Has(t, c.code)) << c.type << c.batch;
    EXPECT_TRUE(Has(t, "BILL OF MATERIAL"));
    EXPECT_TRUE(Has(t, "10.000000"));  // 9 with 10 % overage
    EXPECT_TRUE(Has(t, "9.000000"));
    EXPECT_TRUE(Has(t, "10.00 %"));
    EXPECT_TRUE(Has(t, "Finish"));  // a descriptor's type
    EXPECT_TRUE(Has(t, "References:  U7 (2)"));
    w->Free();
  }
}

TEST_F(BomPrint, FullOverageAndZeroOutputsPrintBlank) {
  core_test::ExecCommitted(Company(), "update BOMDEL set SCRPERCE = 100 where BOMDNO = 102");
  TBomReport r(Company());
  const std::vector<TBomLine>& lines = r.BuildLines(11);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_TRUE(lines[1].UsageBlank);
  EXPECT_NEAR(lines[2].Usage, 6, 1e-9);  // the bill below expands from the usage of 4
}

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
  EXPECT_EQ(rows[0].Total, 7);
  EXPECT_EQ(rows[1].CostType, "Misc.");
  EXPECT_EQ(rows[1].ThisLevel, 3);
  EXPECT_EQ(QuantityDisplayFormat(2), "#,0.00;(#,0.00)");
  EXPECT_EQ(QuantityDisplayFormat(0), "#,0;(#,0)");
}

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
  EXPECT_TRUE(Has(t, "100.00%"));
}

TEST_F(BomPrint, ASavedCostedLayoutTurnsAlternatesBackOn) {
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
  EXPECT_TRUE(Has(t, "1.500000"));
  EXPECT_TRUE(Has(t, "SUPPLIERS"));
  EXPECT_TRUE(Has(t, "SC-9"));
  EXPECT_FALSE(Has(t, "References:  U7 (2)"));
}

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
  for (int i = 0; i < 19; ++i)
    core::ExecRoutineSql("insert into ICATEG (CATEGORY) values (:C)", {{"C", "K" + std::to_string(10 + i)}});
  w->Free();
  w = Open("BOM");
  w->rbAll->SetChecked(true);
  w->rbCatSome->SetChecked(true);
  for (int i = 0; i < 21; ++i) w->clbCategories->SetChecked(i, true);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Please select 20 or fewer categories.", ui::mrOk);
  w->PrintReport();
  EXPECT_EQ(w->Report(), nullptr);
}

TEST_F(BomPrint, AKeyLocksTheSelectionOnItsRevision) {
  TfrmMainBOM* w = Open("BOM", "12");
  EXPECT_FALSE(w->rbSome->Enabled());
  EXPECT_FALSE(w->edtFrom->Enabled());
  EXPECT_EQ(w->edtFrom->Text(), "P1");
  EXPECT_EQ(w->ChosenRevision(), "R2");
  w->PrintReport();
  const std::vector<std::string> t = Printed(w->Report()->Lines().Report);
  EXPECT_TRUE(Has(t, "R2"));
  EXPECT_TRUE(Has(t, "5.000000"));
  EXPECT_FALSE(Has(t, "SUB (A)"));
}

TEST_F(BomPrint, ThePickDialogOffersRevisionsAndSearches) {
  TfrmSelBOML dialog(Company(), false);
  dialog.Search();
  EXPECT_EQ(dialog.grdBills->DataRowCount(), 5);  // both revisions of P1
  dialog.edtSearch->SetText("parent t");
  dialog.Search();
  EXPECT_EQ(dialog.grdBills->DataRowCount(), 2);
  dialog.Confirm();
  EXPECT_TRUE(dialog.Result.Chosen);
  EXPECT_EQ(dialog.Result.ItemCode, "P2");
  TfrmSelBOML current(Company(), true);
  current.Search();
  EXPECT_EQ(current.grdBills->DataRowCount(), 4);
}

}  // namespace
