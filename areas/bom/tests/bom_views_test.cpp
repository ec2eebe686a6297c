/*
 * Opens the bill form on a nested bill and checks the exploded rows behind its indented grid and
 * its tree: order, level, parent, multiplied usage, type and glyph, and then how both controls
 * present them. Both views read the form's dataset dxBomTreeView. Each test first writes its data,
 * then loads the item and only then shows the tab whose rows it examines. Later changes to the
 * data need a refresh.
 */
#include <gtest/gtest.h>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "core/data/settings/decimal_settings.h"
#include "core/ui/bom/bom_images.h"
#include "platform/ui/model/text_metrics.h"

using namespace bom;
using coreui::TBomImageKind;
using coreui::TBomImages;

namespace {

class BomViewsTest : public bom_testing::DmBomFixture {
 protected:
  // P01 (batch 10): output C3, components C1, P02 (its own bill: C2 variable, C3 fixed), descriptor DX1, C1.
  void Structure() {
    Bills(2);
    Exec("UPDATE BOMMASTER SET COMPBATCH = 10 WHERE BOMMNO = 910001");
    Exec("UPDATE ITEM SET COST = 1.5 WHERE ITEMCODE = 'C1'");
    // Two stock rows for one item, so that its quantity on hand has to be a sum: 7 + 5 = 12.
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, QTY) VALUES (1, 'C1', 7)");
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, QTY) VALUES (2, 'C1', 5)");
    Exec("INSERT INTO DESCRIPT (ID, DESCRIPT, UNITCOST) VALUES ('DX1', 'Paint', 4.25)");
    // The output has the highest line number of P01, yet it is expected ahead of the components.
    Line(940001, 910001, "P01", "C3", "S", "Output", 150, 1, "V");
    Line(940002, 910001, "P01", "C1", "S", "Input", 10, 2, "V");
    Line(940003, 910001, "P01", "P02", "S", "Input", 20, 2, "V");
    Line(940004, 910001, "P01", "DX1", "D", "Input", 30, 1, "V");
    // C1 appears a second time so that the handling of repeated items shows.
    Line(940005, 910001, "P01", "C1", "S", "Input", 40, 1, "V");
    Line(940011, 910002, "P02", "C2", "S", "Input", 10, 3, "V");
    Line(940012, 910002, "P02", "C3", "S", "Input", 20, 1, "F");
  }
  // The usage passes through std::to_string, which keeps six decimals: a third would arrive as
  // 0.333333.
  void Line(double dno, double mno, const char *parent, const char *item, const char *inv, const char *inout,
            int line, double usage, const char *fix) {
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, "
         "FIXORVAR) VALUES (" +
         std::to_string(dno) + ", " + std::to_string(mno) + ", '" + parent + "', 'A', '" + item + "', '" + inv +
         "', '" + inout + "', " + std::to_string(line) + ", " + std::to_string(usage) + ", '" + fix + "')");
  }
  // A plain copy of one exploded row. The parent is null for a top row, and an image of -1 stands
  // for a field that is null.
  struct Row {
    int order, level;
    std::string item;
    base::Variant parent;
    double usage;
    std::string type;
    int image;

  };
  static std::vector<Row> Rows(TfrmBOM &form) {
    std::vector<Row> out;
    db::TMemData &t = form.dxBomTreeView;
    // This walk moves the form's own cursor and leaves it at the end, so later reads have to
    // position it again.
    for (t.First(); !t.Eof(); t.Next()) {
      // Null must stay distinct from 0, because 0 is the order number of the first row and so a
      // valid parent.
      const db::TField &p = t.FieldByName("PARENT_TREEORD");
      out.push_back({t.FieldByName("TREEORD").AsInteger(), t.FieldByName("BOM_LEVEL").AsInteger(),
                     t.FieldByName("COMP_ITEMCODE").AsString(),
                     p.IsNull() ? base::Variant::Null() : base::Variant(p.AsInteger()),
                     t.FieldByName("COMP_USAGE").AsFloat(), t.FieldByName("TYPE_TEXT").AsString(),
                     t.FieldByName("IMAGE_ID").IsNull() ? -1 : t.FieldByName("IMAGE_ID").AsInteger()});
    }
    return out;
  }
};


TEST_F(BomViewsTest, TheExplosionNumbersLinksAndMultipliesEveryLevel) {
  Structure();
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.ShowTab(form.tbsIndentView);
  const int bill = TBomImages::BomTypeImageIndex(TBomType::bmtBom, false);
  const int purchased = TBomImages::ImageIndexOf(TBomImageKind::PITEMBMP);
  const int descriptor = TBomImages::ImageIndexOf(TBomImageKind::DESCRIPTORBMP);
  const base::Variant none = base::Variant::Null();
  // The bill's own row carries the batch of 10 as its usage, and the usages below are for that
  // whole batch: C1 stays at 2 and is not raised to 20. The lines of P02 come directly after it,
  // one level deeper and with its order number 3 as parent, before DX1 goes on with level 1.
  const std::vector<Row> expected = {
      {0, 0, "P01", none, 10, "BOM", bill},
      {1, 0, "C3", none, 1, "BOM", purchased},
      {2, 1, "C1", base::Variant(0), 2, "Item", purchased},
      {3, 1, "P02", base::Variant(0), 2, "BOM", bill},
      {4, 2, "C2", base::Variant(3), 6, "Item", purchased},   // 3 per batch of 1, for 2
      {5, 2, "C3", base::Variant(3), 1, "Item", purchased},   // fixed
      {6, 1, "DX1", base::Variant(0), 1, "Descriptor", descriptor},
      {7, 1, "C1", base::Variant(0), 1, "Item", -1}};  // no figures: drawn with the manufactured glyph
  const std::vector<Row> rows = Rows(form);
  // Stops the test on a mismatch, since the loop indexes both lists by the same number.
  ASSERT_EQ(rows.size(), expected.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].order, expected[i].order) << i;
    EXPECT_EQ(rows[i].level, expected[i].level) << i;
    EXPECT_EQ(rows[i].item, expected[i].item) << i;
    // Whether there is a parent is compared first; the numbers are compared only where one is
    // expected.
    EXPECT_EQ(rows[i].parent.IsNullOrEmpty(), expected[i].parent.IsNullOrEmpty()) << i;
    if (!expected[i].parent.IsNullOrEmpty()) {
      EXPECT_EQ(rows[i].parent.AsInteger(), expected[i].parent.AsInteger()) << i;
    }
    EXPECT_DOUBLE_EQ(rows[i].usage, expected[i].usage) << i;
    EXPECT_EQ(rows[i].type, expected[i].type) << i;
    EXPECT_EQ(rows[i].image, expected[i].image) << i;
  }
  // Only the first line of an item gets its stock figures; a descriptor its unit cost and no stock.
  db::TMemData &t = form.dxBomTreeView;
  // Moves the shared cursor and returns the dataset itself, not a copy of the row, so a field has
  // to be read before the next call. Without a match the cursor is left at the end.
  auto at = [&t](int order) -> db::TMemData & {
    for (t.First(); !t.Eof(); t.Next())
      if (t.FieldByName("TREEORD").AsInteger() == order) break;
    return t;
  };
  EXPECT_DOUBLE_EQ(at(2).FieldByName("QTYOH").AsFloat(), 12);
  EXPECT_DOUBLE_EQ(at(2).FieldByName("EST_COST").AsFloat(), 1.5);
  // Row 7 is the second line of C1; its figures are null and not 0, unlike the stock of the
  // descriptor.
  EXPECT_TRUE(at(7).FieldByName("QTYOH").IsNull());
  EXPECT_TRUE(at(7).FieldByName("EST_COST").IsNull());
  EXPECT_DOUBLE_EQ(at(6).FieldByName("QTYOH").AsFloat(), 0);
  EXPECT_DOUBLE_EQ(at(6).FieldByName("EST_COST").AsFloat(), 4.25);
  EXPECT_EQ(at(0).FieldByName("BOM_METH_DESCR").AsString(), "P01 - A - Bill 1");

  ui::TDBGrid &grid = *form.grdBomIndentView;
  ui::TGridColumn *level = grid.ColumnByFieldName("BOM_LEVEL");
  EXPECT_EQ(grid.CellText(0, level), "0");
  // The grid puts one dot and a space before the number for each level, while the field itself
  // holds a plain 2.
  EXPECT_EQ(grid.CellText(4, level), ". . 2");
  EXPECT_EQ(grid.ColumnByFieldName("COMP_ITEMCODE")->DisplayCaption(), "Component ID");
}

TEST_F(BomViewsTest, TheTreeHangsLinesUnderTheirParentAndSingleLevelFoldsTheLowerOnes) {
  Structure();
  // Gives the sub-bill a type of its own, so that its glyph can be told from that of an ordinary
  // bill.
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'F' WHERE PITEMCODE = 'P02'");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.ShowTab(form.tbsTreeView);
  ui::TTreeList &tree = *form.grdBomTreeView;
  ASSERT_EQ(tree.TopCount(), 2);  // the parent and its output
  ui::TTreeListNode *root = tree.TopNodes(0);
  // The four are C1, P02, DX1 and the second C1, which puts P02 at index 1.
  ASSERT_EQ(root->Count(), 4);
  ui::TTreeListNode *sub = root->Items(1);
  EXPECT_EQ(sub->Count(), 2);
  EXPECT_EQ(tree.NodeImageIndex(sub, false), TBomImages::BomTypeImageIndex(TBomType::bmtFormula, false));
  EXPECT_EQ(tree.VisibleNodes().size(), 8u);  // fully expanded
  // Collapsing keeps the first level open and folds only what lies below it: the two lines of P02
  // vanish and 6 of 8 rows remain.
  form.btnFullCollapse->Click();
  EXPECT_TRUE(root->Expanded());
  EXPECT_FALSE(sub->Expanded());
  EXPECT_EQ(tree.VisibleNodes().size(), 6u);
  form.btnFullExpand->Click();
  EXPECT_EQ(tree.VisibleNodes().size(), 8u);
  // A new revision shown while the tab is up rebuilds it.
  form.Dm().SetFloat(coreui::TBomLevel::blMethod, "COMPBATCH", 4);
  // The changed batch is posted before the refresh, which explodes the bill again from the form's
  // data.
  form.Dm().GetDataSet(coreui::TBomLevel::blMethod).Post();
  form.RefreshTreeView();
  // The refresh leaves the cursor on the bill's own row, whose usage is the batch.
  EXPECT_DOUBLE_EQ(form.dxBomTreeView.FieldByName("COMP_USAGE").AsFloat(), 4);
}

}  // namespace

namespace {

TEST_F(BomViewsTest, TheIndentedViewFormatsQuantitiesAndFitsEveryRowsTextAndGlyph) {
  Structure();
  Exec("UPDATE SETUP SET DECIMAL_INV_QTY = 2");
  // Drops the settings held in memory so that the two decimals just stored are read; the same call
  // at the end keeps them from reaching other tests.
  core::FreeDecimalSettings();
  Exec("UPDATE BOMLIST SET BOM_TYPE = 'P' WHERE PITEMCODE = 'P02'");
  // The division is done by the database, so the usage has more decimals than the grid may show.
  Exec("UPDATE BOMDEL SET USAGE = CAST(1 AS DOUBLE PRECISION) / 3 WHERE BOMDNO = 940002");
  // Makes room between the lines: C1 moves from 10 to 1000 and P02 from 20 to 2000, and the 60
  // added lines, numbered 1001 to 1060, fall between them.
  Exec("UPDATE BOMDEL SET LINNO = LINNO * 100 WHERE BOMMNO = 910001");
  // Enough lines before the phantom that it lies below any window.
  for (int n = 1; n <= 60; ++n) Line(941000 + n, 910001, "P01", "C2", "S", "Input", 1000 + n, 1, "V");
  // The stock of C1 becomes 7 + 5 + 1234.5678 = 1246.5678, shown as 1246.57.
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, QTY) VALUES (3, 'C1', 1234.5678)");
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP) VALUES ('BRACKET-WIDE-LONG-CODE', 'Long', 'EA', 'P')");
  Line(942001, 910001, "P01", "BRACKET-WIDE-LONG-CODE", "S", "Input", 9000, 1, "V");
  TfrmBOM form;
  ASSERT_TRUE(form.LoadForItem("P01"));
  form.ShowTab(form.tbsIndentView);
  ui::TDBGrid &grid = *form.grdBomIndentView;
  ui::TGridColumn *type = grid.ColumnByFieldName("TYPE_TEXT");
  int phantomRow = -1;
  for (int row = 0; row < grid.DataRowCount(); ++row)
    if (grid.CellText(row, grid.ColumnByFieldName("COMP_ITEMCODE")) == "P02") phantomRow = row;
  // The phantom has to lie outside the visible rows, as only then does the width check prove that
  // hidden rows were measured too. A row that was not found is still -1 and fails here as well.
  ASSERT_GT(phantomRow, grid.VisibleRowCount());
  EXPECT_EQ(grid.CellText(phantomRow, type), "Phantom");
  EXPECT_GE(type->Width(), ui::TextWidthPx(grid.Font(), "Phantom") + ui::TDBGrid::kCellPadding);
  // The component's code follows its glyph, and both fit.
  ui::TGridColumn *code = grid.ColumnByFieldName("COMP_ITEMCODE");
  ASSERT_NE(code->Images, nullptr);
  EXPECT_GE(code->Width(), code->Images->Width + ui::TextWidthPx(grid.Font(), "BRACKET-WIDE-LONG-CODE") +
                               ui::TDBGrid::kCellPadding);
  // Row 2 is the first C1 line, after the bill and its output.
  EXPECT_EQ(grid.CellText(2, grid.ColumnByFieldName("COMP_USAGE")), "0.33");
  EXPECT_EQ(grid.CellText(2, grid.ColumnByFieldName("QTYOH")), "1246.57");
  EXPECT_EQ(grid.ColumnByFieldName("DESCRIPT")->Width(), 150);
  core::FreeDecimalSettings();
}

}  // namespace
