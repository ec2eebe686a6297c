/*
 * Drives the tree view, tree list, check tree and inspector through their User... methods, which
 * take the place of mouse and keyboard input, and reads the resulting nodes, rows and events back.
 * Event handlers are lambdas that capture the test's locals by reference, so counters and
 * remembered nodes are shared between handler and test body. The tests on bound controls derive
 * from a fixture that builds four linked rows in memory, afresh for each test, and they check that
 * control and dataset follow each other in both directions.
 */
#include <gtest/gtest.h>

#include "platform/db/mem_data.h"
#include "platform/ui/grids/tree_list.h"
#include "platform/ui/grids/tree_view.h"

namespace ui {
namespace {

TEST(TreeView, LazyChildrenLoadOnFirstExpand) {
  TTreeView tree;
  TTreeNode* bom = tree.AddChild(nullptr, "BOM 100");
  // The node is marked as a parent while it has no children yet, so there is something to expand
  // and OnExpanding gets its chance to fill it.
  bom->SetHasChildren(true);
  int loads = 0;
  tree.OnExpanding = [&](TComponent*, TTreeNode* node, bool& allow) {
    // Collapsing keeps the loaded children, so Count() is 2 on the second expand and nothing is
    // added twice.
    if (node->Count() == 0) {
      ++loads;
      if (node->Text() == "BOM 100") {
        // Part A claims children too, but the handler adds some only under "BOM 100", so expanding
        // it finds none.
        tree.AddChild(node, "Part A")->SetHasChildren(true);
        tree.AddChild(node, "Part B");
      }
    }
    allow = true;
  };
  EXPECT_EQ(tree.VisibleNodes().size(), 1u);
  tree.UserExpand(bom);
  tree.UserCollapse(bom);
  tree.UserExpand(bom);
  EXPECT_EQ(loads, 1);
  TTreeNode* a = bom->Item(0);
  tree.UserExpand(a);  // nothing to load: the expander goes
  EXPECT_FALSE(a->HasChildren());
  EXPECT_EQ(tree.VisibleNodes().size(), 3u);
  // Rows are 18 high, so y = 39 falls in the third one (36 to 53): BOM 100, Part A, Part B.
  EXPECT_EQ(tree.GetNodeAt(5, 18 * 2 + 3), bom->Item(1));
  EXPECT_EQ(bom->Item(1)->Level(), 1);
}

// The drag pattern a tree manager uses: remember the press, start the drag on a move, decide on the
// target in OnDragOver, move the node in OnDragDrop.
TEST(TreeView, DragAndDropBetweenNodesThroughTheHandlers) {
  TTreeView tree;
  TTreeNode* root = tree.AddChild(nullptr, "Jobs");
  TTreeNode* a = tree.AddChild(root, "Job 1");
  TTreeNode* b = tree.AddChild(root, "Job 2");
  TTreeNode* sub = tree.AddChild(a, "Step");
  // GetNodeAt finds nodes by their visible rows, so the tree is opened before anything is dragged.
  tree.FullExpand();
  TTreeNode* pressed = nullptr;
  TTreeNode* dragged = nullptr;
  tree.OnMouseDown = [&](TComponent*, TMouseButton, TShiftState, int x, int y) { pressed = tree.GetNodeAt(x, y); };
  tree.OnMouseMove = [&](TComponent*, TShiftState shift, int, int) {
    // Moves keep coming while the button is down; the Dragging() test stops a later one from
    // beginning a second drag.
    if ((shift & ssLeft) && pressed && !tree.Dragging()) {
      dragged = pressed;
      tree.BeginDrag(false);
    }
  };
  tree.OnDragOver = [&](TComponent* sender, TComponent* source, int x, int y, TDragState, bool& accept) {
    TTreeNode* target = tree.GetNodeAt(x, y);
    // A node moved below itself would cut its branch off from the tree, so the dragged node and
    // its descendants are refused, as are empty space and drags from another control.
    accept = source == sender && target && target != dragged && !target->IsDescendantOf(dragged);
  };
  tree.OnDragDrop = [&](TComponent*, TComponent*, int x, int y) {
    dragged->MoveTo(tree.GetNodeAt(x, y), TNodeAttachMode::naAddChild);
  };
  EXPECT_TRUE(tree.UserDragDrop(sub, b));
  EXPECT_EQ(sub->Parent(), b);
  EXPECT_FALSE(tree.UserDragDrop(root, b)) << "a node is not dropped into its own subtree";
  EXPECT_EQ(b->Parent(), root);
  EXPECT_FALSE(tree.Dragging());
}

TEST(TreeList, AHeaderPressSortsEachLevelAndASecondReverses) {
  TTreeList tree;
  tree.AddColumn("Code");
  tree.AddColumn("Qty");
  const struct {
    const char* code;
    double qty;
  } lines[] = {{"B", 10}, {"A", 9}, {"C", 100}};
  for (const auto& l : lines) {
    TTreeListNode* node = tree.AddRoot();
    node->SetValue(0, l.code);
    node->SetValue(1, l.qty);
  }
  // Both children go under B, the first root, and have no Qty. Sorting by Qty therefore leaves
  // them as z, y; only sorting by Code swaps them.
  for (const char* child : {"z", "y"}) tree.TopNodes(0)->AddChild()->SetValue(0, child);
  // Joins the codes in AllNodes order, each parent before its children, so one string shows the
  // order of both levels.
  auto order = [&tree] {
    std::string out;
    for (TTreeListNode* n : tree.AllNodes()) out += n->Texts(0);
    return out;
  };
  int sorts = 0;
  tree.OnSortChanged = [&](TTreeList&) { ++sorts; };
  tree.UserHeaderClick(1);  // not offered: nothing moves
  EXPECT_EQ(order(), "BzyAC");
  tree.HeaderSort = true;
  tree.UserHeaderClick(1);  // numbers as numbers: 9 before 10
  EXPECT_EQ(order(), "ABzyC");
  tree.UserHeaderClick(1);
  EXPECT_EQ(order(), "CBzyA");
  // A press on another column starts ascending again instead of carrying over the reversed
  // direction.
  tree.UserHeaderClick(0);
  EXPECT_EQ(order(), "AByzC");
  EXPECT_EQ(sorts, 3);
  // Lines refilled by code take the same sort again.
  tree.TopNodes(0)->SetValue(0, "D");
  // After the last sort the first root is A. Renamed to D it belongs at the end, which gives B
  // with y and z, then C, then D.
  tree.SortNodes();
  EXPECT_EQ(order(), "ByzCD");
}

TEST(CheckTree, CheckingCascadesDownAndParentsTurnGrey) {
  TCheckTree tree;
  TTreeNode* all = tree.AddChild(nullptr, "All screens");
  TTreeNode* sales = tree.AddChild(all, "Sales");
  TTreeNode* order = tree.AddChild(sales, "Orders");
  TTreeNode* quote = tree.AddChild(sales, "Quotes");
  TTreeNode* stock = tree.AddChild(all, "Stock");
  quote->CheckEnabled = false;
  int events = 0;
  tree.OnChecked = [&](TComponent*, TTreeNode*) { ++events; };
  // Only Orders can take the check. Quotes is disabled, so Sales has mixed children and turns
  // grey, and so does the root above it.
  tree.UserToggleCheck(sales);
  EXPECT_EQ(order->CheckState(), TCheckBoxState::cbChecked);
  EXPECT_EQ(quote->CheckState(), TCheckBoxState::cbUnchecked) << "disabled nodes keep their state";
  EXPECT_EQ(sales->CheckState(), TCheckBoxState::cbGrayed);
  EXPECT_EQ(all->CheckState(), TCheckBoxState::cbGrayed);
  // A user's toggle on a disabled node does nothing. The count of 1 also shows that the cascade
  // raised one event for the toggled node, not one for each node it changed.
  tree.UserToggleCheck(quote);
  EXPECT_EQ(events, 1);
  // Code may set a disabled node. With Orders and Quotes both checked, Sales is fully checked, and
  // checking Stock then completes the root.
  tree.SetChecked(quote, true);
  tree.UserToggleCheck(stock);
  EXPECT_EQ(all->CheckState(), TCheckBoxState::cbChecked);
  tree.UserToggleCheck(all);
  EXPECT_EQ(stock->CheckState(), TCheckBoxState::cbUnchecked);
  EXPECT_EQ(quote->CheckState(), TCheckBoxState::cbChecked);
}

// Four rows forming Chair with Leg and Seat below it, and Screw below Leg. The source points at
// data, so data must stay declared first: it is then built before the source and destroyed after
// it.
struct BomData : ::testing::Test {
  db::TMemData data;
  db::TDataSource source{&data};
  void SetUp() override {
    data.FieldDefs.Add("ID", db::TFieldType::ftInteger);
    data.FieldDefs.Add("PARENT", db::TFieldType::ftInteger);
    data.FieldDefs.Add("PART", db::TFieldType::ftString, 20);
    data.FieldDefs.Add("QTY", db::TFieldType::ftFloat);
    data.CreateDataSet();
    // The child comes before its parent, as rows in key order may.
    for (auto [id, parent, part, qty] : {std::tuple{3, 2, "Screw", 4.0}, {1, 0, "Chair", 1.0}, {2, 1, "Leg", 4.0},
                                         {4, 1, "Seat", 1.0}}) {
      data.Append();
      data.FieldByName("ID").SetAsInteger(id);
      data.FieldByName("PARENT").SetAsInteger(parent);
      data.FieldByName("PART").SetAsString(part);
      data.FieldByName("QTY").SetAsFloat(qty);
      data.Post();
    }
    // Posting leaves the cursor on the last row; the tests count on starting at Screw, the first
    // one stored.
    data.First();
  }
};

TEST_F(BomData, TreeListLinksRowsByKeyAndFollowsTheDataset) {
  TTreeList tree;
  tree.AddColumn("Part", "PART");
  tree.AddColumn("Qty", "QTY");
  tree.KeyField = "ID";
  tree.ParentField = "PARENT";
  // A row whose PARENT equals this value is a top node. Chair, with parent 0, is the only one,
  // although it is stored second.
  tree.RootValue = 0;
  tree.SetDataSource(&source);
  ASSERT_EQ(tree.TopCount(), 1);
  TTreeListNode* chair = tree.TopNodes(0);
  EXPECT_EQ(chair->Texts(0), "Chair");
  ASSERT_EQ(chair->Count(), 2);
  TTreeListNode* leg = tree.FindByKey(2);
  EXPECT_EQ(leg->Items(0)->Texts(0), "Screw");
  EXPECT_EQ(leg->Items(0)->Level(), 2);
  EXPECT_EQ(tree.FocusedNode(), tree.FindByKey(3)) << "the dataset's first row";
  EXPECT_TRUE(leg->Expanded()) << "the focused node is shown";
  // Focus and cursor are tied both ways: focusing Seat moves the dataset to its row, and
  // data.First() moves the focus back to Screw.
  tree.UserFocusNode(tree.FindByKey(4));
  EXPECT_EQ(data.FieldByName("PART").AsString(), "Seat");
  data.First();
  EXPECT_EQ(tree.FocusedNode()->Texts(0), "Screw");
  tree.OnGetNodeImageIndex = [](TTreeList&, TTreeListNode* node, bool, int& index) {
    index = node->HasChildren() ? 1 : 2;
  };
  EXPECT_EQ(tree.NodeImageIndex(chair, false), 1);
  EXPECT_EQ(tree.NodeImageIndex(tree.FindByKey(4), true), 2);
}

TEST_F(BomData, APreviewLineUnderEachRowComesFromItsFieldAndCountsInHitTests) {
  TTreeList tree;
  tree.AddColumn("Qty", "QTY");
  tree.KeyField = "ID";
  tree.ParentField = "PARENT";
  tree.RootValue = 0;
  tree.PreviewField = "PART";
  tree.SetDataSource(&source);
  tree.FullExpand();
  // The text is loaded from the field even while ShowPreview is still off.
  EXPECT_EQ(tree.FindByKey(2)->PreviewText, "Leg");
  EXPECT_EQ(tree.FindByKey(3)->PreviewText, "Screw");
  // Rows in order: Chair, Leg, Screw, Seat. Without previews each takes one row's height, with them a row and
  // a preview line.
  const int y = tree.HeaderHeight + 2 * tree.RowHeight + 1;
  EXPECT_EQ(tree.GetNodeAt(4, y), tree.FindByKey(3));
  tree.ShowPreview = true;
  EXPECT_EQ(tree.NodeHeight(), tree.RowHeight + tree.PreviewHeight);
  // The same y now falls in the second node, because each node is taller by its preview line. This
  // holds while PreviewHeight is no more than RowHeight.
  EXPECT_EQ(tree.GetNodeAt(4, y), tree.FindByKey(2));
  EXPECT_EQ(tree.GetNodeAt(4, tree.HeaderHeight + 2 * tree.NodeHeight() + 1), tree.FindByKey(3));
  // The point lies in the middle of the row itself, not of row and preview together. Seat is
  // fourth, so three full node heights stand above it.
  EXPECT_EQ(tree.NodePoint(tree.FindByKey(4)).Y, tree.HeaderHeight + 3 * tree.NodeHeight() + tree.RowHeight / 2);
  // A list filled by code sets the text itself.
  TTreeList unbound;
  unbound.ShowPreview = true;
  TTreeListNode* node = unbound.AddRoot();
  node->PreviewText = "a line of its own";
  EXPECT_EQ(unbound.TopNodes(0)->PreviewText, "a line of its own");
}

TEST_F(BomData, InspectorEditsTheCurrentRecordAndKeepsUnboundValues) {
  TInspector inspector;
  inspector.SetDataSource(&source);
  TInspectorRow part;
  part.Name = "rowPart";
  part.Caption = "Part";
  part.FieldName = "PART";
  inspector.AddRow(part);
  TInspectorRow qty;
  qty.Caption = "Qty";
  qty.FieldName = "QTY";
  qty.DisplayFormat = "0.00";
  inspector.AddRow(qty);
  TInspectorRow flag;
  flag.Caption = "Print";
  flag.Kind = TInspectorRowKind::irCheck;
  // Without a FieldName the row holds its own value, here "F" for unchecked, and toggling it turns
  // that into "T" without touching the dataset.
  flag.Value = "F";
  int flagRow = inspector.AddRow(flag);
  EXPECT_EQ(inspector.RowText(1), "4.00");
  // Editing a bound row puts the dataset into edit state and writes the field at once, but does
  // not post the record.
  inspector.UserEditRow(0, "Bolt");
  EXPECT_TRUE(data.IsEditing());
  EXPECT_EQ(data.FieldByName("PART").AsString(), "Bolt");
  inspector.UserToggleRow(flagRow);
  EXPECT_EQ(inspector.RowValue(flagRow).AsString(), "T");
  // Rows are found by name whatever the case: "ROWPART" finds "rowPart".
  EXPECT_EQ(inspector.FindRow("ROWPART")->Caption, "Part");
}

}  // namespace
}  // namespace ui
