/*
 * Checks the costs calculated for one bill's routing, components and outputs, and how the explorer
 * window presents that bill as tree, grid, single row and header. Each test starts from the rows
 * SetUp writes. The cost tests open a data module of their own through OpenRevision and read
 * fields by key with Value. The window tests walk the tree by its captions with Select, which
 * builds the window on first use. A test that changes rows does so before either of them is
 * opened, so that the change is what gets loaded.
 */
#include "areas/bom/editor/bom_explorer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "areas/bom/tests/dm_bom_fixture.h"
#include "platform/ui/model/form.h"

using namespace bom;

namespace {

// P01 (cost 80, run size 50), revision A: sequence 10 on WC1 (2 set-up hours, 4 parts an hour, subcontract
// cost 3) and sequence 20 on WC1 with no parts an hour; a fixed-usage purchased C1 (5 at cost 10), a
// variable C2 (2 with 50% scrap at cost 4), the manufactured P02, and an output C3 of cost ratio 25. WC1's
// rates: labour 30, set-up 60, overhead 10.
class BomExplorerTest : public bom_testing::DmBomFixture {
 protected:
  void SetUp() override {
    DmBomFixture::SetUp();
    // Must come before the updates below: an UPDATE that finds no row changes nothing and raises
    // no error, so the costs would silently be missing.
    Bills(2);
    Exec("UPDATE ITEM SET COST = 80, STDCOSTQTY = 50 WHERE ITEMCODE = 'P01'");
    Exec("UPDATE ITEM SET COST = 10 WHERE ITEMCODE = 'C1'");
    Exec("UPDATE ITEM SET COST = 4 WHERE ITEMCODE = 'C2'");
    Exec("UPDATE OR INSERT INTO BOMDEFAULT (BOMDEFAULT_ID, METHOD, BOMDEF_SHOPRATE_LABOR, BOMDEF_SHOPRATE_OH) "
         "VALUES (1, 'A', 30, 10) MATCHING (BOMDEFAULT_ID)");
    // The factors multiply the shop rates above: set-up is 30 × 2 = 60, labour 30 × 1 = 30 and
    // overhead 10 × 1 = 10.
    Exec("INSERT INTO WORKCENTER (WORKCENTERNAME, WC_COSTFACTOR_SETUP, WC_COSTFACTOR_LABOR, WC_COSTFACTOR_OH) "
         "VALUES ('WC1', 2, 1, 1)");
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, SETUPHOURS, PARTSHOUR, "
         "UTILIZATION, COST) VALUES (920001, 910001, '10', 'WC1', 'CUT', 2, 4, 1, 3)");
    // Zero parts an hour is deliberate input: the labour and overhead costs cannot be divided by
    // it.
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, PROCESS_ID, SETUPHOURS, PARTSHOUR, "
         "UTILIZATION) VALUES (920002, 910001, '20', 'WC1', 'WELD', 1, 0, 1)");
    Line(940001, "C1", "Input", 10, 5, "F", 0);
    Line(940002, "C2", "Input", 20, 2, "V", 50);
    Line(940003, "P02", "Input", 30, 1, "V", 0);
    Line(940004, "C3", "Output", 150, 1, "V", 0);
    // Set afterwards because Line does not write the cost ratio.
    Exec("UPDATE BOMDEL SET COSTRATIO = 25 WHERE BOMDNO = 940004");
  }
  // The window goes first, while the system connection and the fixture's database are still there.
  // A test that never called Explorer has no window to free.
  void TearDown() override {
    if (explorer_) explorer_->Free();
    system_.reset();
    DmBomFixture::TearDown();
  }
  // Adds one line to revision A of P01. The numbers pass through std::to_string, so a key given as
  // 940001 reaches the statement as 940001.000000.
  void Line(double dno, const char* item, const char* inout, int line, double usage, const char* fixOrVar,
            double scrap) {
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, "
         "FIXORVAR, SCRPERCE) VALUES (" +
         std::to_string(dno) + ", 910001, 'P01', 'A', '" + item + "', 'S', '" + inout + "', " +
         std::to_string(line) + ", " + std::to_string(usage) + ", '" + fixOrVar + "', " + std::to_string(scrap) +
         ")");
  }
  // P01's revision A opened with its routing, components and outputs.
  void OpenRevision(TDmBomExpl& dm, double parentQty) {
    dm.ParentQty = parentQty;
    dm.OpenBoms();
    // A failed ASSERT leaves only this helper, not the calling test, which then goes on to its own
    // checks.
    ASSERT_TRUE(dm.GotoMethod(BomLevelBit(L::blStage) | BomLevelBit(L::blComponent) | BomLevelBit(L::blOutput),
                              910001, 900001));
  }
  // Moves the level's cursor to the row before reading, so the level stays on that row afterwards.
  // A key that is not found is reported but does not stop the test.
  double Value(TDmBomExpl& dm, L level, double key, const std::string& field) {
    EXPECT_TRUE(dm.LocateKey(level, key)) << key;
    return dm.GetFloat(level, field);
  }
  // Created on first call, after the system connection it is opened under. Rows a test changes
  // before that call are therefore in the tree when ReloadTree fills it.
  TFrmBomExplorer& Explorer() {
    if (!explorer_) {
      system_ = ConnectSystemDb();
      explorer_ = ui::Create<TFrmBomExplorer>(nullptr);
      explorer_->ReloadTree();
    }
    return *explorer_;
  }
  // The tree node reached by the texts, each expanded on the way; null when one is missing.
  ui::TTreeNode* Node(const std::vector<std::string>& path) {
    coreui::TTreeViewNdClss* view = Explorer().FraBomTree->TreeView();
    ui::TTreeNode* node = nullptr;
    for (const std::string& text : path) {
      ui::TTreeNode* found = nullptr;
      const int count = node ? node->Count() : view->TopCount();
      for (int i = 0; i < count && !found; ++i) {
        ui::TTreeNode* child = node ? node->Item(i) : view->TopItem(i);
        // The whole caption must match, record counts included, so "Routing (2)" is found only
        // while the revision has two sequences.
        if (child->Text() == text) found = child;
      }
      if (!found) {
        // Lists the captions that were there instead, which shows whether a count or a text
        // differs.
        for (int i = 0; i < count; ++i) ADD_FAILURE() << "beside: " << (node ? node->Item(i) : view->TopItem(i))->Text();
        return nullptr;
      }
      node = found;
      // Expanded before the next round, which counts and searches this node's children.
      view->UserExpand(node);
    }
    return node;
  }
  // Selects as a user would, so the window's own reaction to the selection is what the test sees.
  void Select(const std::vector<std::string>& path) {
    ui::TTreeNode* node = Node(path);
    ASSERT_NE(node, nullptr) << path.back();
    Explorer().FraBomTree->TreeView()->UserSelect(node);
  }
  std::vector<std::string> HeaderCaptions() {
    std::vector<std::string> out;
    for (int i = 0; i < Explorer().inspHeader->RowCount(); ++i) out.push_back(Explorer().inspHeader->Rows(i).Caption);
    return out;
  }
  // Owned by the fixture as a raw pointer and released with Free in TearDown.
  TFrmBomExplorer* explorer_ = nullptr;
  std::unique_ptr<TSystemDbGuard> system_;
};

TEST_F(BomExplorerTest, RoutingCostsComeFromTheWorkCentreRatesScaledByTheParentQuantity) {
  TDmBomExpl dm;
  OpenRevision(dm, 3);
  EXPECT_DOUBLE_EQ(dm.GetRunSize(), 50);
  EXPECT_DOUBLE_EQ(dm.GetParentCost(), 80);
  // Worked for sequence 10 and a parent quantity of 3: set-up is 60 / 50 = 1.2 a piece, labour 30
  // / 4 = 7.5 and overhead 10 / 4 = 2.5. The totals are 22.5 for labour, 7.5 for overhead and 3 ×
  // 3 = 9 for subcontract, while total set-up stays 2 × 60 = 120, whatever the quantity.
  struct Case {
    double stage;
    const char* field;
    double expected;
  } cases[] = {
      {920001, "WC_LABOR_RATE", 30}, {920001, "WC_SETUP_RATE", 60}, {920001, "WC_OH_RATE", 10},
      {920001, "SETUP_COST", 2 * 30 / 50.0}, {920001, "LABOR_COST", 30 / 4.0}, {920001, "MFGOH_COST", 10 / 4.0},
      {920001, "PARENT_QTY", 3}, {920001, "TOTAL_SETUP", 2 * 60}, {920001, "TOTAL_LABOR", 30 / 4.0 * 3},
      {920001, "TOTAL_MFGOH", 10 / 4.0 * 3}, {920001, "TOTAL_SUBCON", 9},
      // No parts an hour: the rates themselves.
      {920002, "LABOR_COST", 30}, {920002, "MFGOH_COST", 10}, {920002, "TOTAL_LABOR", 90},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(Value(dm, L::blStage, c.stage, c.field), c.expected) << c.field;
}

TEST_F(BomExplorerTest, MaterialAndOutputCostsFollowUsageRunSizeAndCostRatio) {
  TDmBomExpl dm;
  OpenRevision(dm, 2);
  // A fixed-usage line is a fiftieth of its usage cost; a variable one carries its scrap, undivided.
  EXPECT_DOUBLE_EQ(Value(dm, L::blComponent, 940001, "USAGE_MAT_COST"), 5 * 10 / 50.0);
  // Scrap of 50% on a usage of 2 adds 1, so 3 × 4 = 12. The two totals below leave the scrap out:
  // 4 × 2 = 8, for a quantity of 2.
  EXPECT_DOUBLE_EQ(Value(dm, L::blComponent, 940002, "USAGE_MAT_COST"), (2 + 1) * 4.0);
  EXPECT_DOUBLE_EQ(Value(dm, L::blComponent, 940002, "TOT_MAT_COST"), 4 * 2.0);
  EXPECT_DOUBLE_EQ(Value(dm, L::blComponent, 940002, "TOTAL_QTY"), 2);
  // A manufactured component shows no costs.
  ASSERT_TRUE(dm.LocateComponent(940003));
  // Asks for the absence of a value, which a cost of zero would not satisfy.
  for (const char* field : {"COST", "USAGE_MAT_COST", "TOT_MAT_COST"})
    EXPECT_FALSE(dm.FieldHasValue(L::blComponent, field)) << field;
  EXPECT_DOUBLE_EQ(Value(dm, L::blOutput, 940004, "PARENT_COST"), 80);
  // The cost ratio is a percentage of the parent's cost: 25% of 80 is 20.
  EXPECT_DOUBLE_EQ(Value(dm, L::blOutput, 940004, "EST_COST"), 20);
}

TEST_F(BomExplorerTest, AZeroRunSizeLeavesSetUpAndFixedUsageUndivided) {
  Exec("UPDATE ITEM SET STDCOSTQTY = 0 WHERE ITEMCODE = 'P01'");
  TDmBomExpl dm;
  OpenRevision(dm, 1);
  // With no run size to divide by, the whole 60 and, below, the whole 50 are charged, where a run
  // size of 50 gives 1.2 and 1.
  EXPECT_DOUBLE_EQ(Value(dm, L::blStage, 920001, "SETUP_COST"), 2 * 30.0);
  EXPECT_DOUBLE_EQ(Value(dm, L::blComponent, 940001, "USAGE_MAT_COST"), 5 * 10.0);
}

TEST_F(BomExplorerTest, AListShowsItsLevelsGridWithCostsAndTheHeaderNamesBillAndRevision) {
  // The last node is a list, so a grid is expected; the second Select below stops one node higher,
  // on a single record.
  Select({"P01 - Product 1", "Revision (1)", "A - Rev A", "Routing (2)"});
  ui::TDBGrid* grid = Explorer().VisibleGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(grid, Explorer().GetLevelGrid(L::blStage));
  EXPECT_EQ(grid->Bands(0).Caption, "Routing");
  EXPECT_TRUE(grid->AutoWidth) << "the columns, costs too, fit the grid's width";
  // The grid reads the window's own data module, so its rows and the record count below come from
  // the same data set.
  EXPECT_EQ(grid->DataSource(), &Explorer().Dm().GetDataSource(L::blStage));
  EXPECT_EQ(Explorer().Dm().LevelRecordCount(L::blStage), 2);
  ASSERT_NE(grid->ColumnByFieldName("LABOR_COST"), nullptr);
  EXPECT_EQ(grid->ColumnByFieldName("LABOR_COST")->DisplayCaption(), "Labor Cost");
  EXPECT_EQ(grid->ColumnByFieldName("COST")->DisplayCaption(), "Subcon Cost");
  EXPECT_EQ(Explorer().lblType->Caption(), " Routing (2)");
  EXPECT_EQ(HeaderCaptions(), (std::vector<std::string>{"BOM Parent", "Revision"}));
  EXPECT_EQ(Explorer().inspHeader->RowText(1), "A");
  EXPECT_TRUE(Explorer().actOutputGrid->Enabled());
  EXPECT_FALSE(Explorer().actOtherViews->Enabled()) << "a list has no bill of its own";
  // The revision row above shows one row's fields, and no revision line in the header.
  Select({"P01 - Product 1", "Revision (1)", "A - Rev A"});
  EXPECT_EQ(Explorer().VisibleGrid(), nullptr);
  ASSERT_NE(Explorer().inspRow, nullptr);
  EXPECT_TRUE(Explorer().inspRow->Visible());
  EXPECT_EQ(HeaderCaptions(), (std::vector<std::string>{"BOM Parent"}));
  EXPECT_FALSE(Explorer().actOutputGrid->Enabled());
}

TEST_F(BomExplorerTest, ASequenceRowTakesItsOwnQuantityIntoItsTotals) {
  // Written before Select builds the window, so the revision is loaded with its batch of 4.
  Exec("UPDATE BOMMASTER SET COMPBATCH = 4 WHERE BOMMNO = 910001");
  Select({"P01 - Product 1", "Revision (1)", "A - Rev A", "Routing (2)", "10 - "});
  ASSERT_NE(Explorer().inspRow, nullptr);
  // Selecting the node must also put the data module on that sequence, since the fields read below
  // are those of the current row.
  EXPECT_EQ(Explorer().Dm().GetFloat(L::blStage, "STAGEUID"), 920001);
  EXPECT_DOUBLE_EQ(Explorer().Dm().ParentQty, 4) << "the revision's batch";
  // The subcontract cost of 3 times the batch of 4 gives 12.
  EXPECT_DOUBLE_EQ(Explorer().Dm().GetFloat(L::blStage, "TOTAL_SUBCON"), 3 * 4);
  EXPECT_NE(Explorer().inspRow->FindRow("TOTAL_SUBCON"), nullptr);
}

TEST_F(BomExplorerTest, TreeViewOpensTheReadOnlyEditorOnItsTreePageForTheFocusedBill) {
  Select({"P01 - Product 1"});
  EXPECT_EQ(HeaderCaptions(), (std::vector<std::string>{"BOM Parent"}));
  // The header joins code and description without a space before the dash, unlike the tree's
  // caption.
  EXPECT_EQ(Explorer().inspHeader->RowText(0), "P01- Product 1");
  ASSERT_TRUE(Explorer().actOtherViews->Enabled());
  Explorer().ShowTreeView();
  TfrmBOMView* view = Explorer().BomView();
  EXPECT_TRUE(view->Visible());
  EXPECT_FALSE(view->Editable());
  EXPECT_EQ(view->pgcBom->ActivePage(), view->tbsTreeView);
  EXPECT_EQ(view->Dm().GetParentItemCode(), "P01");
  Explorer().ShowIndentedView();
  // Read through the pointer taken before: the second view turns the page of the same editor and
  // opens no other.
  EXPECT_EQ(view->pgcBom->ActivePage(), view->tbsIndentView);
  view->Close();
}

}  // namespace
