/*
 * Checks the bill-of-materials tree, whose rows are loaded as they are opened, against a few small
 * bills written to the test database. The root loader fills the top rows; after that the tree's
 * expanding event passes control to the loader attached to the opened row, which adds the rows
 * below it. The tests walk down by row text, then read texts, values and image indexes from the
 * node or ask its loader. The fixture owns the query, tree and root loader that share this work,
 * and bills must be inserted before the load that is to show them.
 */
#include "areas/bom/editor/bom_node_loaders.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/data/modules/vyx_error.h"
#include "core/data/sql/sql_utils.h"
#include "testing/db_fixture.h"

namespace {

using namespace bom;

// Bills are numbered by hand, and the revision of bill n has BOMMNO n + 1000. Bill, Line and the
// stage inserted in SetUp all depend on that sum.
class BomNodeLoadersTest : public testing_support::DbTest {
 protected:
  void SetUp() override {
    DbTest::SetUp();
    query.DatabaseName = core::GetDatabaseName();
    for (int i = 0; i < 8; ++i) tree.AddColumn("");
    // Without this handler an opened row would stay empty. Nodes that have no loader are passed
    // over.
    tree.OnExpanding = [](ui::TTreeList&, ui::TTreeListNode* node, bool&) {
      if (auto* loader = coreui::TdxTreeNodeLoader::LoaderOf(node)) loader->Expand();
    };
    // TOP <- 4 x SUB (a variable line) and the output OUT1 at 25%; SUB (batch 2) <- 3 LEAF variable, 5 BOLT
    // fixed. TOP2 <- 4 x SUB2 (batch 0) <- 3 LEAF.
    for (const char* item : {"TOP", "SUB", "TOP2", "SUB2"}) Item(item, "M");
    Item("LEAF", "P");
    Item("BOLT", "P");
    Item("OUT1", "P");
    Bill(1, "TOP", "R1", 1);
    Bill(2, "SUB", "A", 2);
    Bill(3, "TOP2", "R1", 1);
    Bill(4, "SUB2", "A", 0);
    Line(1, "TOP", "SUB", "V", 4);
    Line(1, "TOP", "OUT1", "V", 1, "Output", 25);
    Line(2, "SUB", "LEAF", "V", 3);
    Line(2, "SUB", "BOLT", "F", 5);
    Line(3, "TOP2", "SUB2", "V", 4);
    Line(4, "SUB2", "LEAF", "V", 3);
    Exec("INSERT INTO BOMSTAGES (STAGEUID, BOMMNO, STAGE, WORKCENTERNAME, MACHINESID) VALUES (1, 1001, '10', 'WELD', "
         "'M1')");
  }
  void TearDown() override {
    // The root loader was made with pointers to the query and the tree, so it is released before
    // the query closes.
    root.reset();
    query.Close();
    DbTest::TearDown();
  }
  void Exec(const std::string& sql, const std::vector<base::Variant>& values = {}) { Company().Execute(sql, values); }
  void Item(const std::string& code, const char* morp) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, MORP, COST) VALUES (?, ?, ?, 2)", {code, code + " desc", morp});
  }
  // Names the revision it inserts as the bill's default, so the default can be found. A default
  // that names no existing revision has to be inserted by hand, as is done for SUB3.
  void Bill(double no, const std::string& parent, const std::string& method, double batch) {
    Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (?, ?, ?)", {no, parent, method});
    Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (?, ?, ?, ?, ?)",
         {no + 1000, no, method, parent, batch});
  }
  // Line numbers run on across all bills instead of restarting, so within a bill they still follow
  // the order of the calls.
  void Line(double bomNo, const std::string& parent, const std::string& child, const char* fixOrVar, double usage,
            const char* inOut = "Input", double ratio = 0) {
    Exec("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, CITEMCODE, INVTYPE, INOUT, LINNO, USAGE, FIXORVAR, "
         "COSTRATIO, UOM) VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, ?, 'S', ?, ?, ?, ?, ?, 'EA')",
         {bomNo + 1000, parent, child, inOut, ++line_, usage, fixOrVar, ratio});
  }
  void Load(bool rootsOnly = true) {
    root = coreui::TdxTreeNodeLoader::Make<TBomRootNdLdr>(nullptr, &tree, &query);
    root->RootsOnly = rootsOnly;
    root->LoadChildren();
  }
  // Looks at direct children only, by their first column. A miss is recorded as a test failure and
  // returns null, which ends the walk in Path.
  static ui::TTreeListNode* Child(ui::TTreeListNode* node, const std::string& text) {
    for (int i = 0; i < node->Count(); ++i)
      if (node->Items(i)->Texts(0) == text) return node->Items(i);
    ADD_FAILURE() << "no row " << text << " under " << node->Texts(0);
    return nullptr;
  }
  ui::TTreeListNode* Top(const std::string& text) {
    for (int i = 0; i < tree.TopCount(); ++i)
      if (tree.TopNodes(i)->Texts(0) == text) return tree.TopNodes(i);
    return nullptr;
  }
  // Expands each step in turn: item, its revision, a header, a line, ...
  ui::TTreeListNode* Path(const std::vector<std::string>& texts) {
    ui::TTreeListNode* node = Top(texts.front());
    for (size_t i = 1; node && i < texts.size(); ++i) {
      // Opening the parent creates the rows that Child searches. The last row of the path is
      // returned unopened, so a caller that needs its children must expand it.
      tree.UserExpand(node);
      node = Child(node, texts[i]);
    }
    return node;
  }
  static double Value(ui::TTreeListNode* node, int column) { return node->Values(column).AsFloat(); }
  static TBomNdLdr* Loader(ui::TTreeListNode* node) { return static_cast<TBomNdLdr*>(node->Data); }

  db::TQuery query;
  ui::TTreeList tree;
  std::unique_ptr<TBomRootNdLdr> root;
  int line_ = 0;
};

// A variable line is scaled by the batches of its parent that are needed: 4 SUB / batch of 2 x 3
// LEAF = 6, and 4 SUB2 / 1 x 3 LEAF = 12. A fixed line keeps its 5 whatever the parent's quantity.
TEST_F(BomNodeLoadersTest, QuantitiesArePerBatchOfTheTopLevelParent) {
  Load();
  ASSERT_EQ(tree.TopCount(), 2);  // only the parents no bill uses
  ui::TTreeListNode* sub = Path({"TOP", "R1", "Components", "SUB"});
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(Value(sub, 5), 4);
  // Under SUB's batch of 2: the variable line twice its usage, the fixed line as it stands.
  EXPECT_EQ(Value(Path({"TOP", "R1", "Components", "SUB", "A", "Components", "LEAF"}), 2), 6);
  EXPECT_EQ(Value(Path({"TOP", "R1", "Components", "SUB", "A", "Components", "BOLT"}), 2), 5);
  // A batch of 0 counts as 1.
  EXPECT_EQ(Value(Path({"TOP2", "R1", "Components", "SUB2", "A", "Components", "LEAF"}), 2), 12);
  EXPECT_EQ(Path({"TOP", "R1"})->Texts(1), "Batch=1");
}

TEST_F(BomNodeLoadersTest, KindsGlyphsAndTextsFollowTheRow) {
  Load();
  ui::TTreeListNode* top = Top("TOP");
  EXPECT_EQ(top->ImageIndex, 4);
  ui::TTreeListNode* revision = Path({"TOP", "R1"});
  EXPECT_EQ(revision->ImageIndex, 2);  // the default revision
  EXPECT_EQ(Loader(revision)->GetItemText(), "TOP");
  EXPECT_EQ(Loader(revision)->GetRevision(), "R1");
  ui::TTreeListNode* leaf = Path({"TOP", "R1", "Components", "SUB", "A", "Components", "LEAF"});
  ui::TTreeListNode* bolt = Path({"TOP", "R1", "Components", "SUB", "A", "Components", "BOLT"});
  EXPECT_EQ(static_cast<TBomDetailNdLdr*>(leaf->Data)->ItemKind, ikPurchased);
  EXPECT_EQ(static_cast<TBomDetailNdLdr*>(bolt->Data)->ItemKind, ikFixed);
  EXPECT_EQ(bolt->ImageIndex, 8);
  // The parent is the nearest made item above, although a Components header and a revision row lie
  // between it and the leaf.
  EXPECT_EQ(Loader(leaf)->GetParentItem(), "SUB");
  EXPECT_EQ(Loader(leaf)->GetParentRevision(), "A");
  EXPECT_EQ(Loader(leaf)->GetRevision(), "");
  // The climb goes past SUB to the outermost item and must end at the very loader object of the
  // TOP row.
  EXPECT_EQ(TBomNdLdr::FindRootItemLoader(Loader(leaf)), Loader(top));
  ui::TTreeListNode* stage = Path({"TOP", "R1", "Routing", "10"});
  EXPECT_EQ(stage->Texts(2), "WELD");
  EXPECT_EQ(stage->Texts(3), "M1");
  EXPECT_EQ(Loader(stage)->GetParentItem(), "TOP");
}

TEST_F(BomNodeLoadersTest, RatiosGetAPercentAndHeadersCaptionOnlyWhileExpanded) {
  Load();
  ui::TTreeListNode* out = Path({"TOP", "R1", "Outputs", "OUT1"});
  ui::TAlignment alignment{};
  EXPECT_EQ(Loader(out)->CellText(4, out->Texts(4), alignment), "25%");
  EXPECT_EQ(alignment, ui::TAlignment::taRightJustify);

  ui::TTreeListNode* header = Path({"TOP", "R1", "Components"});
  // Draws one cell of the header on a recording canvas and joins the text of its TextRect
  // commands, so an empty result means that no text was drawn.
  auto draw = [&](int column) {
    ui::TCanvas canvas;
    coreui::TTreeListCellDraw cell;
    cell.Node = header;
    cell.Column = column;
    cell.Canvas = &canvas;
    cell.Rect = {0, 0, 80, 18};
    cell.Text = header->Texts(column);
    Loader(header)->DrawCell(cell);
    std::string texts;
    for (const auto& c : canvas.Commands())
      if (c.Op == ui::TCanvasOp::TextRect) texts += c.Text;
    return texts;
  };
  // Path leaves its last row closed, so the header has to be opened before its captions can be
  // expected.
  tree.UserExpand(header);
  EXPECT_EQ(draw(2), "Qty");
  EXPECT_EQ(draw(3), "UM");
  EXPECT_EQ(draw(4), "Ovg %");
  EXPECT_EQ(draw(7), "Total Cost");
  tree.UserCollapse(header);
  EXPECT_EQ(draw(2), "");
}

TEST_F(BomNodeLoadersTest, AnUnexpectedParentIsRefused) {
  Load();
  std::string sql;
  // Loaders built without a tree or query are enough here, because the parent is checked while the
  // SQL is put together.
  const TBomStageNdLdr stage;
  EXPECT_THROW(TBomMethodNdLdr().GetChildSql(stage, sql), core::EVyxError);
  try {
    TBomComponentNdLdr().GetChildSql(stage, sql);
    ADD_FAILURE();
  } catch (const std::exception& e) {
    EXPECT_NE(std::string(e.what()).find(" Cannot load because of unknown parent"), std::string::npos);
  }
}

TEST_F(BomNodeLoadersTest, AComponentWithoutItsDefaultRevisionLosesItsButtonAndTheSearchFilters) {
  // SUB3's bill names a default revision it does not hold: its row can open, but the default-only
  // load finds nothing under it.
  Item("TOP3", "M");
  Item("SUB3", "M");
  Exec("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DEFAULTMETHOD) VALUES (6, 'SUB3', 'Z')");
  Exec("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, PITEMCODE, COMPBATCH) VALUES (1006, 6, 'A', 'SUB3', 1)");
  Bill(5, "TOP3", "R1", 1);
  Line(5, "TOP3", "SUB3", "V", 1);
  Load();
  ui::TTreeListNode* sub = Path({"TOP3", "R1", "Components", "SUB3"});
  ASSERT_NE(sub, nullptr);
  // The button appears because SUB3 has a bill; only opening the row shows that there is nothing
  // to load.
  EXPECT_TRUE(sub->HasChildren());
  tree.UserExpand(sub);
  EXPECT_EQ(sub->Count(), 0);
  EXPECT_FALSE(sub->HasChildren());

  // The second root fills the same tree, so the old rows are cleared first. The search text must
  // be set before the load, and of the roots TOP, TOP2 and TOP3 it leaves one.
  tree.Clear();
  root = coreui::TdxTreeNodeLoader::Make<TBomRootNdLdr>(nullptr, &tree, &query);
  root->SearchText = "TOP2";
  root->LoadChildren();
  ASSERT_EQ(tree.TopCount(), 1);
  EXPECT_EQ(tree.TopNodes(0)->Texts(0), "TOP2");
}

}  // namespace
