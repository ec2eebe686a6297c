/*
 * Tests the tree view managers against three kinds of data: parts read from a fixture database,
 * named nodes built in memory, and relations put together by hand. The database tests count the
 * queries logged in access->Opened to show when children are read. The in-memory tests play the
 * user through the tree's User... calls and compare the tree, the object nodes and the links
 * afterwards. A manager holds pointers into both the tree and the nodes, so the fixtures release
 * it first. Rebuild replaces the tree nodes, so the tests look nodes up again after it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/trees/tests/part_graph_fixture.h"
#include "core/ui/trees/tree_view_mgr.h"

using namespace coreui;
using namespace partgraph;

namespace {

// Two spaces stand for each level, so one string checks both depth and text: a level 2 node named
// Frame becomes "    Frame".
std::vector<std::string> Texts(const std::vector<ui::TTreeNode*>& nodes) {
  std::vector<std::string> out;
  for (ui::TTreeNode* n : nodes) out.push_back(std::string(n->Level() * 2, ' ') + n->Text());
  return out;
}

// Looks at direct children only and gives null when none has the text, which the caller has to
// check before using the result.
ui::TTreeNode* Child(ui::TTreeNode* node, const std::string& text) {
  for (int i = 0; i < node->Count(); ++i)
    if (node->Item(i)->Text() == text) return node->Item(i);
  return nullptr;
}

// ---- Lazy loading from the database

class TreeViewMgr : public PartGraph {
 protected:
  void SetUp() override {
    PartGraph::SetUp();
    tree = std::make_unique<TTreeViewNdClss>();
  }
  void TearDown() override {
    // The manager goes first, while the tree it puts the old handlers back on still exists. The
    // object nodes its links point to go last, with the base fixture.
    mgr.reset();
    tree.reset();
    PartGraph::TearDown();
  }
  // Expands a node and gives the number of queries that took.
  size_t Expand(ui::TTreeNode* node) {
    // The log only grows here, so the difference is the cost of this one expansion, counts and
    // reads together.
    const size_t before = access->Opened.size();
    tree->UserExpand(node);
    return access->Opened.size() - before;
  }
  std::unique_ptr<TTreeViewNdClss> tree;
  std::unique_ptr<TRltnNdTVMgr> mgr;
};

TEST_F(TreeViewMgr, ChildrenAreReadOnlyWhenANodeFirstExpands) {
  mgr = std::make_unique<TRltnNdTVMgr>();
  mgr->SetTreeView(tree.get());
  mgr->SetRootRelation(root.get());
  // The top rows are read and the log emptied beforehand, so the zero expected below is the cost
  // of Rebuild alone.
  root->LoadChildren();
  access->Opened.clear();
  mgr->Rebuild(false);
  EXPECT_EQ(access->Opened.size(), 0u);
  ASSERT_EQ(tree->TopCount(), 2);
  ui::TTreeNode* bike = tree->TopItem(0);
  EXPECT_EQ(bike->Text(), "Bike");
  EXPECT_TRUE(bike->HasChildren());
  EXPECT_EQ(tree->Selected(), bike);

  EXPECT_EQ(Expand(bike), 1u);  // the relation shows; its rows are only counted
  ASSERT_EQ(bike->Count(), 1);
  ui::TTreeNode* bikeParts = bike->Item(0);
  EXPECT_TRUE(bikeParts->HasChildren());
  EXPECT_FALSE(PartsOf(Row(Top(), 0)).Loaded());

  EXPECT_EQ(Expand(bikeParts), 1u);  // now read
  EXPECT_EQ(Texts({bikeParts->Item(0), bikeParts->Item(1)}), (std::vector<std::string>{"    Frame", "    Wheel"}));
  tree->UserCollapse(bikeParts);
  // The first expansion cleared ChildrenPending, so the second finds nothing to fetch and keeps
  // the same two child nodes.
  EXPECT_EQ(Expand(bikeParts), 0u);
  EXPECT_EQ(bikeParts->Count(), 2);

  // Frame has no parts: once counted, no expander.
  ui::TTreeNode* frame = bikeParts->Item(0);
  EXPECT_EQ(Expand(frame), 1u);
  EXPECT_FALSE(frame->Item(0)->HasChildren());

  // Rows that are all deleted show no expander, and are not shown.
  ui::TTreeNode* wheel = bikeParts->Item(1);
  // Both levels are expanded so that the rows of Wheel are in memory before the loop below purges
  // them.
  Expand(wheel);
  Expand(wheel->Item(0));
  // Row 0 at the top is Bike, and row 1 of its parts is Wheel.
  TPartRow* wheelRow = Row(PartsOf(Row(Top(), 0)), 1);
  for (int i = 0; i < PartsOf(wheelRow).Count(); ++i) Row(PartsOf(wheelRow), i)->Purge();
  mgr->Rebuild(true);
  // Rebuild cleared the tree, so the old bike, bikeParts and wheel pointers are dead and have to
  // be fetched again. Rebuild(true) opens the top level only, so the levels below are expanded by
  // hand.
  bike = tree->TopItem(0);
  EXPECT_TRUE(bike->Expanded());
  tree->UserExpand(bike->Item(0));
  wheel = Child(bike->Item(0), "Wheel");
  ASSERT_NE(wheel, nullptr);
  tree->UserExpand(wheel);
  EXPECT_FALSE(wheel->Item(0)->HasChildren());
  int shown = 0;  // every tree node but the placeholders of unexpanded nodes has its link
  for (ui::TTreeNode* n : tree->AllNodes()) shown += n->Text() != "__";
  EXPECT_EQ(mgr->LinkCount(), shown);
}

// Rows with two relations: the parts that go into them and the parts they go into.
class TTwoWayRow;
class TTwoWaySet : public TPartSet {
 public:
  const TObjNodeClass& GetRowClass() const override;
};
// Keeps the inherited load conditions and changes only the set, so that the rows below are again
// rows with two relations, however deep the tree goes.
class TTwoWayParts : public TPartsLink {
 public:
  const TObjNodeListClass& GetChildSetClass() const override { return ListClassOf<TTwoWaySet>(); }
};
class TUsedIn : public TPartsLink {
 public:
  const TObjNodeListClass& GetChildSetClass() const override { return ListClassOf<TTwoWaySet>(); }
  // Reads the part link backwards: it picks the links whose CHILD is the owner and lists the
  // PARENT of each. For Wheel that gives Bike.
  void AddLoadConditions(core::TSelectBuilder& builder, const TSqlSet&) const override {
    builder.AddJoin("TPARTLINK L", "L.PARENT = P.PID", "JOIN");
    builder.AddWhere("L.CHILD = " + core::SqlInt(OwnerPid()));
    builder.AddOrderBy("P.PID");
  }
};
class TTwoWayRow : public TPartRow {
 public:
  // The order of these calls is the order on screen: under Wheel the parts Spoke and Hub come
  // before Bike, which comes from the second relation.
  void CreateLinks() override {
    GetRelations().AddRelation(NodeClassOf<TTwoWayParts>());
    GetRelations().AddRelation(NodeClassOf<TUsedIn>());
  }
};
// Defined only here because the set and the row refer to each other, and TTwoWayRow has to be a
// complete class first.
const TObjNodeClass& TTwoWaySet::GetRowClass() const { return NodeClassOf<TTwoWayRow>(); }
class TTwoWayTop : public TTopLink {
 public:
  const TObjNodeListClass& GetChildSetClass() const override { return ListClassOf<TTwoWaySet>(); }
};

TEST_F(TreeViewMgr, WithTheRelationLevelHiddenARowsRowsOfAllRelationsAreUnderIt) {
  auto twoWay = TObjNode::CreateRoot<TTwoWayTop>();
  twoWay->SetSqlAccess(access.get());
  twoWay->LoadChildren();
  mgr = std::make_unique<THideRltnNdTVMgr>();
  mgr->SetTreeView(tree.get());
  mgr->SetRootRelation(twoWay.get());
  mgr->Rebuild(false);
  ui::TTreeNode* bike = tree->TopItem(0);
  // Bike has two relations, so there are two counts. Only its parts relation has rows, which adds
  // one read: 2 + 1 = 3.
  EXPECT_EQ(Expand(bike), 3u);  // each relation counted; the one with rows read
  ASSERT_EQ(bike->Count(), 2);
  ui::TTreeNode* wheel = bike->Item(1);
  EXPECT_EQ(wheel->Text(), "Wheel");
  tree->UserExpand(wheel);
  EXPECT_EQ(Texts(tree->VisibleNodes()),
            (std::vector<std::string>{"Bike", "  Frame", "  Wheel", "    Spoke", "    Hub", "    Bike", "Car"}));
  // twoWay is local and would be gone before TearDown releases the manager, whose links point to
  // its nodes. So the manager is released here first.
  mgr.reset();
  twoWay.reset();
}

// ---- The tree in memory: menus, dragging and dropping, swapping

class TNamed : public TObjNode {
 public:
  std::string Name;
  std::string GetDisplayName() const override { return Name; }
  const TObjNodeListClass& GetChildListClass() const override;
};
class TNamedList : public TObjNodeList {
 public:
  const TObjNodeClass& GetItemClass() const override { return NodeClassOf<TNamed>(); }
};
const TObjNodeListClass& TNamed::GetChildListClass() const { return ListClassOf<TNamedList>(); }

// The list owns the new node; the caller gets a plain pointer. The cast holds because the lists
// used here are all TNamedList, whose items are TNamed.
TNamed* Add(TObjNodeList& list, const std::string& name) {
  auto* node = static_cast<TNamed*>(list.AddDefault());
  node->Name = name;
  return node;
}

// A, B at the top; A: A1 (with A1a), A2, A3; B: B1.
class MemoryTree : public ::testing::Test {
 protected:
  void SetUp() override {
    top = TObjNodeList::CreateFree<TNamedList>();
    a = Add(*top, "A");
    b = Add(*top, "B");
    a1 = Add(a->ChildList(), "A1");
    Add(a1->ChildList(), "A1a");
    Add(a->ChildList(), "A2");
    Add(a->ChildList(), "A3");
    Add(b->ChildList(), "B1");
    tree = std::make_unique<TTreeViewNdClss>();
    mgr = std::make_unique<TObjNdTVMgr>();
    mgr->SetTreeView(tree.get());
    mgr->SetRootList(top.get());
    mgr->Rebuild(false);
    // Child tree nodes are made when their parent first expands, so without this FindNode would
    // not find A1 or anything else below the top level.
    tree->FullExpand();
  }
  void TearDown() override {
    mgr.reset();
    tree.reset();
  }
  ui::TTreeNode* Node(const std::string& text) { return tree->FindNode(text); }
  // Neither step is checked, so the text has to belong to a node that is in the tree and was made
  // by the manager.
  TMgrNodeLink* LinkOf(const std::string& text) { return static_cast<TMgrTreeNode*>(Node(text))->Link; }
  ui::TPoint TextPoint(const std::string& text, int dx = 2) {
    ui::TRect r = tree->DisplayRect(Node(text), true);
    return {r.Left + dx, r.Top + r.Height() / 2};
  }

  // Declared before the tree and the manager, so it is destroyed after them and the links never
  // outlive the nodes they point to.
  std::unique_ptr<TNamedList> top;
  TNamed *a = nullptr, *b = nullptr, *a1 = nullptr;
  std::unique_ptr<TTreeViewNdClss> tree;
  std::unique_ptr<TObjNdTVMgr> mgr;
};

TEST_F(MemoryTree, ADragStartsOnlyPastTwoPixels) {
  const ui::TRect text = tree->DisplayRect(Node("A1"), true);
  const int midY = text.Top + text.Height() / 2;
  // The limit holds for each axis by itself: 2 left and 2 up together still start nothing, while 3
  // on one axis is enough. The press counts on the text and one indent to its left, but not beyond
  // either end.
  struct Case {
    const char* what;
    int pressX, dx, dy;
    bool starts;
  } cases[] = {
      {"2 right", text.Left + 2, 2, 0, false},  {"2 down", text.Left + 2, 0, 2, false},
      {"2 left, 2 up", text.Left + 2, -2, -2, false},
      {"3 right", text.Left + 2, 3, 0, true},   {"3 down", text.Left + 2, 0, 3, true},
      {"3 left", text.Left + 2, -3, 0, true},   {"pressed in the indent", text.Left - 10, 3, 0, true},
      {"pressed right of the text", text.Right + 5, 6, 0, false},
      {"pressed left of the indent", text.Left - tree->Indent - 2, 6, 0, false},
  };
  for (const Case& c : cases) {
    tree->UserMouseDown(ui::TMouseButton::mbLeft, ui::ssLeft, c.pressX, midY);
    tree->UserMouseMove(ui::ssLeft, c.pressX + c.dx, midY + c.dy);
    EXPECT_EQ(tree->Dragging(), c.starts) << c.what;
    if (c.starts) {
      EXPECT_EQ(mgr->DragLink()->ObjNode, a1) << c.what;
    }
    // Ends both the press and a drag that may have started, so the next case begins with neither.
    tree->UserMouseUp(ui::TMouseButton::mbLeft, 0, c.pressX + c.dx, midY + c.dy);
    tree->EndDrag(false);
  }
  // A move with a key held, or after the release, starts nothing.
  tree->UserMouseDown(ui::TMouseButton::mbLeft, ui::ssLeft, text.Left + 2, midY);
  tree->UserMouseMove(ui::ssLeft | ui::ssShift, text.Left + 8, midY);
  EXPECT_FALSE(tree->Dragging());
  tree->UserMouseUp(ui::TMouseButton::mbLeft, 0, text.Left + 2, midY);
  tree->UserMouseMove(ui::ssLeft, text.Left + 8, midY);
  EXPECT_FALSE(tree->Dragging());
}

TEST_F(MemoryTree, DropRules) {
  std::vector<std::string> dropped;
  // Only records the drop and moves nothing, so all the cases run against the same tree.
  mgr->OnDropLink = [&](TMgrNodeLink* drag, TMgrNodeLink* target) {
    dropped.push_back(drag->ObjNode->GetDisplayName() + ">" + target->ObjNode->GetDisplayName());
  };
  // Only the direct parent is refused as an ancestor: A1 on A is turned down, but A1a on A, its
  // grandparent, is accepted.
  struct Case {
    const char* from;
    const char* to;
    bool accepted;
  } cases[] = {
      {"A1", "A", false},    // its own parent
      {"A", "A1a", false},   // its own descendant
      {"A1", "A1", false},   // itself
      {"A1a", "A", true},    {"A1", "B1", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tree->UserDragDrop(Node(c.from), Node(c.to)), c.accepted) << c.from << " on " << c.to;
  EXPECT_EQ(dropped, (std::vector<std::string>{"A1a>A", "A1>B1"}));

  // The hook is asked after the built-in rules. It refuses B itself by name, but not B1 below it.
  mgr->OnCanDropLink = [](TMgrNodeLink*, TMgrNodeLink* target, bool& canDrop) { canDrop = target->ObjNode->GetDisplayName() != "B"; };
  EXPECT_FALSE(tree->UserDragDrop(Node("A2"), Node("B")));
  EXPECT_TRUE(tree->UserDragDrop(Node("A2"), Node("B1")));
  mgr->OnCanDragLink = [](TMgrNodeLink* link, bool& canDrag) { canDrag = link->ObjNode->GetDisplayName() != "A3"; };
  EXPECT_FALSE(tree->UserDragDrop(Node("A3"), Node("B1")));
  mgr->AllowDragDrop = false;
  EXPECT_FALSE(tree->UserDragDrop(Node("A2"), Node("B1")));
  // Two drops from the cases and A2 on B1; the refused ones never reached the handler.
  EXPECT_EQ(dropped.size(), 3u);
}

TEST_F(MemoryTree, TheDropHandlerMovesAndTheTreeFollows) {
  mgr->OnDropLink = [&](TMgrNodeLink* drag, TMgrNodeLink* target) {
    // The move has to come first: Rebuild clears the tree, which frees the links that drag and
    // target point to. Position 0 puts A1 before B1.
    drag->ObjNode->MoveTo(&target->ObjNode->ChildList(), 0);
    mgr->Rebuild(false);
    tree->FullExpand();
  };
  ASSERT_TRUE(tree->UserDragDrop(Node("A1"), Node("B")));
  EXPECT_EQ(Texts(tree->VisibleNodes()),
            (std::vector<std::string>{"A", "  A2", "  A3", "B", "  A1", "    A1a", "  B1"}));
  EXPECT_EQ(a->ChildCount(), 3);  // the copy that deletes the old link stays, unshown
  EXPECT_TRUE(a->GetChild(2)->IsMovedCopy());
  // The two counts agree because everything is expanded: a placeholder would be a tree node
  // without a link.
  EXPECT_EQ(mgr->LinkCount(), tree->Count());
}

TEST_F(MemoryTree, SwitchingSiblingsSwapsExactlyThoseTwo) {
  // Puts the order of the object nodes and the order on screen in one string, so a swap done on
  // one side only fails the test.
  auto names = [&] {
    std::string out;
    for (int i = 0; i < a->ChildCount(); ++i) out += static_cast<TNamed*>(a->GetChild(i))->Name + " ";
    std::string shown;
    ui::TTreeNode* parent = Node("A");
    for (int i = 0; i < parent->Count(); ++i) shown += parent->Item(i)->Text() + " ";
    return out + "| " + shown;
  };
  mgr->SwitchSiblings(LinkOf("A1"), LinkOf("A2"));
  EXPECT_EQ(names(), "A2 A1 A3 | A2 A1 A3 ");
  // These two are not neighbours: A2 at 0 and A3 at 2 trade places, and A1 between them must stay
  // at 1.
  mgr->SwitchSiblings(LinkOf("A3"), LinkOf("A2"));
  EXPECT_EQ(names(), "A3 A1 A2 | A3 A1 A2 ");
  mgr->SwitchSiblings(LinkOf("A1"), LinkOf("A2"));  // the last one moves to the end
  EXPECT_EQ(names(), "A3 A2 A1 | A3 A2 A1 ");
  try {
    // A1 and B1 are in the lists of different parents, so the owner list check throws before
    // anything has moved.
    mgr->SwitchSiblings(LinkOf("A1"), LinkOf("B1"));
    ADD_FAILURE() << "not refused";
  } catch (const base::Exception& e) {
    EXPECT_EQ(e.Message(), "Attempt to switch Object Nodes that are not siblings.");
  }
}

TEST_F(MemoryTree, EachNodeGetsItsMenu) {
  ui::TPopupMenu menu;
  mgr->SetPopupMenu(&menu);
  TMgrNodeLink* asked = nullptr;
  bool allow = true;
  mgr->BeforePopUpSelected = [&](ui::TPopupMenu* m, TMgrNodeLink* link, ui::TPoint& point, bool& allowPopup) {
    EXPECT_EQ(m, &menu);
    asked = link;
    // Moves the point through the reference, so the check of PopupPoint below shows that the menu
    // opens where the handler says.
    point.X += 100;
    allowPopup = allow;
  };
  const ui::TRect row = tree->DisplayRect(Node("A2"), false);
  tree->UserContextPopup(row.Right - 3, row.Top + 2);  // anywhere on the row
  EXPECT_EQ(tree->Selected(), Node("A2"));
  ASSERT_NE(asked, nullptr);
  EXPECT_EQ(asked->ObjNode->GetDisplayName(), "A2");
  EXPECT_TRUE(menu.IsOpen());
  EXPECT_EQ(menu.PopupPoint().X, tree->ClientToScreen({row.Right - 3, 0}).X + 100);
  menu.CloseUp();
  // Refusing the menu does not undo the selection made before the handler was asked, so
  // GetSelection still gives A2.
  allow = false;
  tree->UserContextPopup(row.Left + 3, row.Top + 2);
  EXPECT_FALSE(menu.IsOpen());
  TMgrTreeNode* selected = nullptr;
  TObjNode* node = nullptr;
  EXPECT_TRUE(mgr->GetSelection(selected, node));
  EXPECT_EQ(static_cast<TNamed*>(node)->Name, "A2");
}

TEST_F(MemoryTree, TheTreesOwnHandlersKeepRunning) {
  // The fixture's manager must let go first, so that the handlers set below are the tree's own and
  // the new manager finds and saves them.
  mgr.reset();
  int expanding = 0, deletions = 0;
  tree->OnExpanding = [&](ui::TComponent*, ui::TTreeNode*, bool&) { ++expanding; };
  tree->OnDeletion = [&](ui::TComponent*, ui::TTreeNode*) { ++deletions; };
  mgr = std::make_unique<TObjNdTVMgr>();
  mgr->SetTreeView(tree.get());
  mgr->SetRootList(top.get());
  mgr->Rebuild(false);
  EXPECT_TRUE(tree->ReadOnly);
  EXPECT_FALSE(tree->RightClickSelect);
  // Rebuild cleared the earlier tree and so counted deletions of its own. From here only those of
  // the expansion count.
  deletions = 0;
  tree->UserExpand(Node("A"));
  EXPECT_EQ(expanding, 1);
  EXPECT_EQ(deletions, 1);  // the placeholder
  EXPECT_EQ(Node("A")->Count(), 3);
  mgr.reset();  // the handlers go back
  EXPECT_FALSE(tree->OnCreateNodeClass);
  // With the manager gone the tree's own handler still counts, but nothing replaces the
  // placeholder of B, as the last check shows.
  tree->UserExpand(Node("B"));
  EXPECT_EQ(expanding, 2);
  EXPECT_EQ(Node("B")->Item(0)->Text(), "__");
}

// Members under relations: a member may not be dropped on the member it already belongs to.
TEST(RelationTree, AMemberIsNotDroppedOnItsOwnParentMember) {
  class TNamedMember : public TMemberNode {
   public:
    std::string Name;
    std::string GetDisplayName() const override { return Name; }
  };
  auto parent = TObjNode::CreateRoot<TRelationNode>();
  auto addMember = [](TRelationNode& relation, const std::string& name) {
    auto* m = static_cast<TNamedMember*>(
        relation.GetMembers().AddNode(TNodeState::nsOriginal, TObjectState::osUndefined, &NodeClassOf<TNamedMember>()));
    m->Name = name;
    return m;
  };
  TNamedMember* assembly = addMember(*parent, "Assembly");
  TNamedMember* other = addMember(*parent, "Other");
  TRelationNode* parts = assembly->GetRelations().AddRelation(NodeClassOf<TRelationNode>());
  addMember(*parts, "Bolt");
  // Gives Other a relation as well, so that the two members differ in whether Bolt belongs to them
  // and not in their shape.
  other->GetRelations().AddRelation(NodeClassOf<TRelationNode>());
  // Declared after parent and before mgr, so the manager is destroyed first, then the tree, then
  // the nodes.
  TTreeViewNdClss tree;
  TRltnNdTVMgr mgr;
  mgr.SetTreeView(&tree);
  mgr.SetRootRelation(parent.get());
  mgr.Rebuild(true);
  tree.FullExpand();
  ui::TTreeNode* bolt = tree.FindNode("Bolt");
  ASSERT_NE(bolt, nullptr);
  // Assembly is not the parent node of Bolt, since the relation lies between them. The general
  // rule would allow this drop, and the relation manager's own rule refuses it.
  EXPECT_FALSE(tree.UserDragDrop(bolt, tree.FindNode("Assembly")));
  EXPECT_FALSE(tree.UserDragDrop(bolt, bolt->Parent()));  // its relation, the parent node
  EXPECT_TRUE(tree.UserDragDrop(bolt, tree.FindNode("Other")));
}

}  // namespace
