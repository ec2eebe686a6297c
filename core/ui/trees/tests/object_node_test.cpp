/*
 * Tests the node graph without a database. Two tables walk through the state changes of nodes and
 * of their data objects; further tests cover deleting, moving, naming, relations and settings
 * found at the root. Note nodes write each save to a log, which lets the commit test check the
 * exact order of the saves. Most tests build a small tree with Add, act on it, then check states,
 * positions and node identity.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ui/trees/object_node.h"

using namespace coreui;
using NS = TNodeState;
using OS = TObjectState;

namespace {

// Points to a vector local to the commit test, which must set it back to null before that vector
// dies. While it is null, saves are not recorded.
std::vector<std::string>* gLog = nullptr;

class TNoteObj : public TNodeObj {
 public:
  std::string Text;
  // The cast is unchecked, so the source must be a note too. The move test sees this copying at
  // work in the text of the copy left behind.
  void Assign(const TNodeObj& source) override { Text = static_cast<const TNoteObj&>(source).Text; }
};

class TNoteList;

// A node with a data object whose saves are written to the log.
class TNoteNode : public TObjNode {
 public:
  const TNodeObjClass* GetObjectClass() const override { return &ObjectClassOf<TNoteObj>(); }
  const TObjNodeListClass& GetChildListClass() const override;
  std::string GetTypeName() const override { return "Note"; }
  bool SaveNode() override { return Record("node"); }
  bool SaveObject() override { return Record("obj"); }
  // Needs a data object, which GetObjectClass provides for note nodes; there is no null check.
  std::string& Text() { return static_cast<TNoteObj*>(DataObject())->Text; }

 private:
  // Reports success whether or not a log is set, so note nodes can be committed in tests that do
  // not look at the order.
  bool Record(const char* what) {
    if (gLog) gLog->push_back(std::string(what) + " " + static_cast<TNoteObj*>(DataObject())->Text);
    return true;
  }
};

class TNoteList : public TObjNodeList {
 public:
  const TObjNodeClass& GetItemClass() const override { return NodeClassOf<TNoteNode>(); }
};

// Defined down here because it needs TNoteList complete, while that list in turn names TNoteNode.
const TObjNodeListClass& TNoteNode::GetChildListClass() const { return ListClassOf<TNoteList>(); }

// A valid node but no TNoteNode, so a note list must refuse it.
class TOtherNode : public TObjNode {};

const char* Name(NS s) {
  // Indexed by the enum's number, so the entries have to keep the order of TNodeState.
  static const char* names[] = {"Original", "Deleted", "Modified", "New", "Canceled"};
  return names[static_cast<int>(s)];
}
const char* Name(OS s) {
  // Indexed like the table above, but TObjectState has an order of its own: Original is 2 here and
  // 0 there.
  static const char* names[] = {"Undefined", "New", "Original", "Deleted", "Modified"};
  return names[static_cast<int>(s)];
}

// Passing no class lets the list use its own item class, here TNoteNode, which the cast relies on.
// By default the node looks like one already stored, with nothing to save.
TNoteNode* Add(TObjNode& parent, const std::string& text, NS ns = NS::nsOriginal, OS os = OS::osOriginal) {
  auto* node = static_cast<TNoteNode*>(parent.ChildList().AddNode(ns, os, nullptr));
  node->Text() = text;
  return node;
}

// Covers all 25 pairs of states. The state reached differs from the one asked for in one pair:
// deleting a New node makes it Canceled, since nothing was stored that could be deleted.
TEST(ObjectNode, NodeStateTransitions) {
  struct Case {
    NS from, to;
    NS reached;            // when allowed
    const char* refusal;   // when refused
  } cases[] = {
      {NS::nsOriginal, NS::nsOriginal, NS::nsOriginal, nullptr},
      {NS::nsOriginal, NS::nsDeleted, NS::nsDeleted, nullptr},
      {NS::nsOriginal, NS::nsModified, NS::nsModified, nullptr},
      {NS::nsOriginal, NS::nsNew, {}, "An Orignal node cannot be changed to New."},
      {NS::nsOriginal, NS::nsCanceled, {}, "A node cannot be changed to Canceled."},
      {NS::nsDeleted, NS::nsOriginal, NS::nsOriginal, nullptr},
      {NS::nsDeleted, NS::nsDeleted, NS::nsDeleted, nullptr},
      {NS::nsDeleted, NS::nsModified, {}, "A Deleted node cannot be changed to Modified."},
      {NS::nsDeleted, NS::nsNew, {}, "A Deleted node cannot be changed to New."},
      {NS::nsDeleted, NS::nsCanceled, {}, "A node cannot be changed to Canceled."},
      {NS::nsModified, NS::nsOriginal, NS::nsOriginal, nullptr},
      {NS::nsModified, NS::nsDeleted, NS::nsDeleted, nullptr},
      {NS::nsModified, NS::nsModified, NS::nsModified, nullptr},
      {NS::nsModified, NS::nsNew, {}, "A Modified node cannot be changed to New."},
      {NS::nsModified, NS::nsCanceled, {}, "A node cannot be changed to Canceled."},
      {NS::nsNew, NS::nsOriginal, {}, "A New node cannot be changed to Orignial."},
      {NS::nsNew, NS::nsDeleted, NS::nsCanceled, nullptr},
      {NS::nsNew, NS::nsModified, {}, "A New node cannot be changed to Modified."},
      {NS::nsNew, NS::nsNew, NS::nsNew, nullptr},
      {NS::nsNew, NS::nsCanceled, {}, "A node cannot be changed to Canceled."},
      {NS::nsCanceled, NS::nsOriginal, {}, "A Canceled node cannot be changed to Orignial."},
      {NS::nsCanceled, NS::nsDeleted, {}, "A Canceled node cannot be changed to Deleted."},
      {NS::nsCanceled, NS::nsModified, {}, "A Canceled node cannot be changed to Modified."},
      {NS::nsCanceled, NS::nsNew, NS::nsNew, nullptr},
      {NS::nsCanceled, NS::nsCanceled, {}, "A node cannot be changed to Canceled."},
  };
  auto root = TObjNode::CreateRoot<TObjNode>();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.from)) + " -> " + Name(c.to));
    // The raw setter skips the rules, so each case can start from its state without a legal path
    // to it.
    root->SetNodeStateRaw(c.from);
    if (c.refusal) {
      try {
        root->SetNodeState(c.to);
        ADD_FAILURE() << "not refused";
      } catch (const base::Exception& e) {
        EXPECT_EQ(e.Message(), c.refusal);
      }
      // A refused change must leave the state as it was.
      EXPECT_EQ(root->NodeState(), c.from);
    } else {
      EXPECT_EQ(root->SetNodeState(c.to), c.reached);
      EXPECT_EQ(root->NodeState(), c.reached);
    }
  }
}

// Again all 25 pairs, with rules that differ from those of nodes: a Deleted object may become
// Modified, and deleting a New one leads to Undefined. Nothing can be set to Undefined directly,
// not even from Undefined.
TEST(ObjectNode, ObjectStateTransitions) {
  struct Case {
    OS from, to;
    OS reached;
    const char* refusal;
  } cases[] = {
      {OS::osUndefined, OS::osUndefined, {}, "A object cannot be changed to Undefined."},
      {OS::osUndefined, OS::osNew, OS::osNew, nullptr},
      {OS::osUndefined, OS::osOriginal, OS::osOriginal, nullptr},
      {OS::osUndefined, OS::osDeleted, {}, "An Undefined node cannot be changed to Deleted."},
      {OS::osUndefined, OS::osModified, {}, "An Undefined node cannot be changed to Modified."},
      {OS::osNew, OS::osUndefined, {}, "A object cannot be changed to Undefined."},
      {OS::osNew, OS::osNew, OS::osNew, nullptr},
      {OS::osNew, OS::osOriginal, {}, "A New node cannot be changed to Original."},
      {OS::osNew, OS::osDeleted, OS::osUndefined, nullptr},
      {OS::osNew, OS::osModified, {}, "A New node cannot be changed to Modified."},
      {OS::osOriginal, OS::osUndefined, {}, "A object cannot be changed to Undefined."},
      {OS::osOriginal, OS::osNew, {}, "An Original node cannot be changed to New."},
      {OS::osOriginal, OS::osOriginal, OS::osOriginal, nullptr},
      {OS::osOriginal, OS::osDeleted, OS::osDeleted, nullptr},
      {OS::osOriginal, OS::osModified, OS::osModified, nullptr},
      {OS::osDeleted, OS::osUndefined, {}, "A object cannot be changed to Undefined."},
      {OS::osDeleted, OS::osNew, {}, "A Deleted node cannot be changed to New."},
      {OS::osDeleted, OS::osOriginal, OS::osOriginal, nullptr},
      {OS::osDeleted, OS::osDeleted, OS::osDeleted, nullptr},
      {OS::osDeleted, OS::osModified, OS::osModified, nullptr},
      {OS::osModified, OS::osUndefined, {}, "A object cannot be changed to Undefined."},
      {OS::osModified, OS::osNew, {}, "A Modified node cannot be changed to New."},
      {OS::osModified, OS::osOriginal, OS::osOriginal, nullptr},
      {OS::osModified, OS::osDeleted, OS::osDeleted, nullptr},
      {OS::osModified, OS::osModified, OS::osModified, nullptr},
  };
  // The same cases run on a node with a data object and on one without, because the rules apply
  // just where there is an object to have a state.
  auto withObject = TObjNode::CreateRoot<TNoteNode>();
  auto without = TObjNode::CreateRoot<TObjNode>();
  ASSERT_NE(withObject->DataObject(), nullptr);
  ASSERT_EQ(without->DataObject(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.from)) + " -> " + Name(c.to));
    withObject->SetObjectStateRaw(c.from);
    if (c.refusal) {
      try {
        withObject->SetObjectState(c.to);
        ADD_FAILURE() << "not refused";
      } catch (const base::Exception& e) {
        EXPECT_EQ(e.Message(), c.refusal);
      }
      EXPECT_EQ(withObject->ObjectState(), c.from);
    } else {
      EXPECT_EQ(withObject->SetObjectState(c.to), c.reached);
    }
    // Without a data object nothing is refused and the state stays Undefined.
    without->SetObjectStateRaw(c.from);
    EXPECT_EQ(without->ObjectState(), OS::osUndefined);
    EXPECT_EQ(without->SetObjectState(c.to), OS::osUndefined);
  }
}

TEST(ObjectNode, DeletingNewNodesCancelsThem) {
  auto root = TObjNode::CreateRoot<TNoteNode>();
  TNoteNode* fresh = Add(*root, "fresh", NS::nsNew, OS::osNew);
  // Both states change together: the node goes from New to Canceled and its object from New to
  // Undefined.
  fresh->MarkDeleted();
  EXPECT_EQ(fresh->NodeState(), NS::nsCanceled);
  EXPECT_EQ(fresh->ObjectState(), OS::osUndefined);
  EXPECT_EQ(fresh->SetNodeState(NS::nsNew), NS::nsNew);  // undone

  // A childless New node is freed; one with children is kept Canceled and its children go.
  TNoteNode* lone = Add(*root, "lone", NS::nsNew, OS::osNew);
  // Null tells the caller that the node freed itself, so lone must not be used after this. The one
  // child left is fresh.
  EXPECT_EQ(lone->Purge(), nullptr);
  EXPECT_EQ(root->ChildCount(), 1);
  TNoteNode* parent = Add(*root, "parent", NS::nsNew, OS::osNew);
  Add(*parent, "a", NS::nsNew, OS::osNew);
  Add(*parent, "b", NS::nsNew, OS::osNew);  // freed right after "a": not stepped over
  // Added as Original, so it stands for something stored: purging has to mark it Deleted where a
  // and b are freed.
  TNoteNode* kept = Add(*parent, "c");
  EXPECT_EQ(parent->Purge(), parent);
  EXPECT_EQ(parent->NodeState(), NS::nsCanceled);
  // Three children were added; a and b are gone and c remains, which is why the parent is kept as
  // well.
  ASSERT_EQ(parent->ChildCount(), 1);
  EXPECT_EQ(parent->GetChild(0), kept);
  EXPECT_EQ(kept->NodeState(), NS::nsDeleted);
  EXPECT_EQ(kept->ObjectState(), OS::osDeleted);

  // Canceled children still count as children that are there.
  auto other = TObjNode::CreateRoot<TNoteNode>();
  Add(*other, "x", NS::nsCanceled, OS::osUndefined);
  EXPECT_TRUE(other->HasChildren(true));
  // The same child now counts as gone when deleted ones are left out, yet it is still found when
  // they are included.
  other->GetChild(0)->SetNodeStateRaw(NS::nsDeleted);
  EXPECT_FALSE(other->HasChildren(true));
  EXPECT_TRUE(other->HasChildren(false));
}

TEST(ObjectNode, MovingLeavesADeletedCopyBehind) {
  auto root = TObjNode::CreateRoot<TNoteNode>();
  TNoteNode* from = Add(*root, "from");
  TNoteNode* to = Add(*root, "to");
  TNoteNode* first = Add(*to, "first");
  TNoteNode* moving = Add(*from, "moving");
  Add(*moving, "grandchild");

  // Without this exception a move within one list would leave a needless deleted copy and turn the
  // node New.
  moving->MoveTo(&from->ChildList(), 0);  // its own list: nothing happens
  EXPECT_EQ(moving->NodeState(), NS::nsOriginal);
  EXPECT_EQ(from->ChildCount(), 1);

  moving->MoveTo(&to->ChildList(), 0);
  // The list still has one child, but it is the copy. It stays as Deleted so that a commit can
  // remove the node from its old place, while the moved node is New and gets added at its new one.
  ASSERT_EQ(from->ChildCount(), 1);
  auto* copy = static_cast<TNoteNode*>(from->GetChild(0));
  EXPECT_NE(copy, moving);
  EXPECT_TRUE(copy->IsMovedCopy());
  EXPECT_EQ(copy->NodeState(), NS::nsDeleted);
  EXPECT_EQ(copy->Text(), "moving");
  // The grandchild travels with the moved node, so the copy has no children.
  EXPECT_EQ(copy->ChildCount(), 0);
  ASSERT_EQ(to->ChildCount(), 2);
  EXPECT_EQ(to->GetChild(0), moving);
  EXPECT_EQ(to->GetChild(1), first);
  EXPECT_EQ(moving->NodeState(), NS::nsNew);
  EXPECT_EQ(moving->GetParentNode(), to);
  EXPECT_EQ(moving->ChildCount(), 1);

  // A node never goes under itself.
  EXPECT_THROW(to->MoveTo(&moving->ChildList(), 0), base::Exception);
  EXPECT_EQ(to->GetParentNode(), root.get());
}

TEST(ObjectNode, AddingANodeOfAnotherFamilyIsRefused) {
  auto root = TObjNode::CreateRoot<TNoteNode>();
  try {
    root->ChildList().AddNode(NS::nsOriginal, OS::osUndefined, &NodeClassOf<TOtherNode>());
    ADD_FAILURE() << "not refused";
  } catch (const base::Exception& e) {
    EXPECT_EQ(e.Message(),
              "A Sub-Node of type: TOtherNode was attempted to add to TNoteList, which requires added nodes to "
              "inherit from Node Type: TNoteNode");
  }
  // The refusal comes before the list is changed, so no half-added node stays behind.
  EXPECT_EQ(root->ChildCount(), 0);
}

TEST(ObjectNode, TypeCaptionsAndDisplayNames) {
  auto root = TObjNode::CreateRoot<TNoteNode>();
  // One is singular with either sign; 0 and other numbers take the plural.
  for (auto [count, caption] : std::vector<std::pair<int, std::string>>{
           {1, "Note"}, {-1, "Note"}, {0, "Notes"}, {2, "Notes"}, {-2, "Notes"}})
    EXPECT_EQ(root->GetTypeCaption(count), caption) << count;
  auto plain = TObjNode::CreateRoot<TObjNode>();
  TObjNode* child = plain->ChildList().AddDefault();
  // Added twice so that the second child is checked: its ID is 1, and its PID is 0, the ID of the
  // parent.
  child = plain->ChildList().AddDefault();
  EXPECT_EQ(plain->GetDisplayName(), "TObjNode PID: null ID: 0");
  EXPECT_EQ(child->GetDisplayName(), "TObjNode PID: 0 ID: 1");
  // With a data object the name comes from the object's class and has no PID.
  EXPECT_EQ(Add(*root, "n")->GetDisplayName(), "TNoteObj ID: 0");
}

TEST(ObjectNode, CommitDeletesChildrenFirstAndSavesParentsFirst) {
  std::vector<std::string> log;
  gLog = &log;
  auto root = TObjNode::CreateRoot<TNoteNode>();
  // A itself is unchanged and writes nothing, but its children must still be reached.
  TNoteNode* a = Add(*root, "A");
  Add(*a, "A1", NS::nsDeleted, OS::osDeleted);
  Add(*a, "A2", NS::nsNew, OS::osNew);
  TNoteNode* b = Add(*root, "B", NS::nsDeleted, OS::osDeleted);
  Add(*b, "B1", NS::nsDeleted, OS::osDeleted);
  TNoteNode* c = Add(*root, "C", NS::nsNew, OS::osNew);
  // A New node over a Modified object, as when something that exists is put in a new place: both
  // parts are saved.
  Add(*c, "C1", NS::nsNew, OS::osModified);

  EXPECT_EQ(root->ChildList().CommitAll(csAllSteps), 2);
  gLog = nullptr;
  // Deleting goes from the bottom up and writes the node before its object: B1 before B. Saving
  // goes from the top down and writes the object before its node: C before C1. In database terms a
  // link row is removed before the row it points to and added after it.
  EXPECT_EQ(log, (std::vector<std::string>{"node A1", "obj A1", "obj A2", "node A2", "node B1", "obj B1", "node B",
                                           "obj B", "obj C", "node C", "obj C1", "node C1"}));
  // B and A1 were removed from their lists, while the saved nodes are still the same objects.
  ASSERT_EQ(root->ChildCount(), 2);
  EXPECT_EQ(root->GetChild(0), a);
  EXPECT_EQ(root->GetChild(1), c);
  ASSERT_EQ(a->ChildCount(), 1);
  // A second commit would find nothing to save in these nodes.
  for (TObjNode* n : {a->GetChild(0), static_cast<TObjNode*>(c), c->GetChild(0)}) {
    EXPECT_EQ(n->NodeState(), NS::nsOriginal);
    EXPECT_EQ(n->ObjectState(), OS::osOriginal);
  }
}

// Deleted nodes stand before and after a New one, so the undo has to put each back at its own
// position and not just at the end.
TEST(ObjectNode, JournalUndoRestoresTheGraph) {
  auto root = TObjNode::CreateRoot<TNoteNode>();
  TNoteNode* gone = Add(*root, "gone", NS::nsDeleted, OS::osDeleted);
  Add(*gone, "gone too", NS::nsDeleted, OS::osDeleted);
  TNoteNode* fresh = Add(*root, "fresh", NS::nsNew, OS::osNew);
  TNoteNode* gone2 = Add(*root, "gone2", NS::nsDeleted, OS::osDeleted);
  {
    TCommitJournal journal;
    root->ChildList().CommitAll(csAllSteps, &journal);
    // Both deleted nodes have left the list, so just fresh remains.
    EXPECT_EQ(root->ChildCount(), 1);
    EXPECT_EQ(fresh->NodeState(), NS::nsOriginal);
    journal.Undo();
  }
  // Checked after the journal's scope has ended: its destructor must not free nodes it has given
  // back. The pointers are compared too, so the nodes must be the very same ones and not copies.
  ASSERT_EQ(root->ChildCount(), 3);
  EXPECT_EQ(root->GetChild(0), gone);
  EXPECT_EQ(root->GetChild(1), fresh);
  EXPECT_EQ(root->GetChild(2), gone2);
  EXPECT_EQ(gone->ChildCount(), 1);
  // The child deleted along with its parent is back under it, with its parent link intact.
  EXPECT_EQ(gone->GetChild(0)->GetParentNode(), gone);
  EXPECT_EQ(fresh->NodeState(), NS::nsNew);
  EXPECT_EQ(fresh->ObjectState(), OS::osNew);
}

// Members whose rows are counted but not yet read, as a set over a table would hold them.
class TCountedMembers : public TMemberNodeList {
 public:
  // Static because the relation makes its list by class; the test cannot reach the object before
  // its rows are first counted. Being shared, both values must be set at the start of a test.
  static inline int StoredRows = 0;
  static inline int Counts = 0;
  void LoadCount() override {
    ++Counts;
    SetKnownCount(StoredRows);
  }
  void Load() override {
    // Loading again replaces the members instead of doubling them. The base call at the end
    // completes the load after the rows are in.
    Clear();
    for (int i = 0; i < StoredRows; ++i) AddNode(NS::nsOriginal, OS::osUndefined, nullptr);
    TMemberNodeList::Load();
  }
};

// The type name gives the captions "Part" and "Parts", while display names use the class name.
class TPartMember : public TMemberNode {
 public:
  std::string GetTypeName() const override { return "Part"; }
};

class TPartsRelation : public TRelationNode {
 public:
  const TObjNodeListClass& GetMemberListClass() const override { return ListClassOf<TCountedMembers>(); }
  // The brackets make it visible that a member's display name passes through its relation.
  std::string FormatMemberName(const std::string& text, const TMemberNode& member) const override {
    return "[" + text + "]";
  }
};

class TCountedMembersOfParts : public TCountedMembers {
 public:
  const TObjNodeClass& GetMemberClass() const override { return NodeClassOf<TPartMember>(); }
};

// Changes just the member list, so that members are TPartMember. It stays a TPartsRelation, which
// the removal by class in the test below depends on.
class TPartsRelation2 : public TPartsRelation {
 public:
  const TObjNodeListClass& GetMemberListClass() const override { return ListClassOf<TCountedMembersOfParts>(); }
};

TEST(ObjectNode, RelationsCountMembersBeforeLoadingThem) {
  TCountedMembers::StoredRows = 3;
  TCountedMembers::Counts = 0;
  auto member = TObjNode::CreateRoot<TMemberNode>();
  TRelationNode* parts = member->GetRelations().AddRelation(NodeClassOf<TPartsRelation2>());
  EXPECT_EQ(parts->GetChildState(), TNullBool::nbNotLoaded);
  // The 3 comes from LoadCount alone; no member has been made yet.
  EXPECT_EQ(parts->GetCaptionWithCount(), "Parts (3)");
  EXPECT_EQ(TCountedMembers::Counts, 1);  // counted once, then known
  parts->LoadChildren();
  EXPECT_EQ(parts->GetChildState(), TNullBool::nbLoaded);
  // Of 3 loaded members one is now Deleted and one Canceled, which leaves 1 and turns the caption
  // to the singular. Here a Canceled member does not count, unlike in HasChildren(true).
  parts->GetChild(0)->SetNodeStateRaw(NS::nsDeleted);
  parts->GetChild(1)->SetNodeStateRaw(NS::nsCanceled);
  EXPECT_EQ(parts->GetCaptionWithCount(), "Part (1)");
  EXPECT_EQ(parts->GetChild(2)->GetDisplayName(), "[TPartMember PID: 0 ID: 2]");
  // The parent member is the node that owns the relation, not the relation in between.
  EXPECT_EQ(static_cast<TMemberNode*>(parts->GetChild(2))->GetParentMember(), member.get());

  // No rows stored: the members count as loaded, with nothing to show.
  TCountedMembers::StoredRows = 0;
  TRelationNode* none = member->GetRelations().AddRelation(NodeClassOf<TPartsRelation2>());
  EXPECT_EQ(none->GetChildState(), TNullBool::nbNone);
  EXPECT_TRUE(none->ChildList().Loaded());
  // Asks for the base class while both relations are of the derived one, so derived classes match.
  // Just the first match goes, and the relation without rows is left.
  EXPECT_TRUE(member->GetRelations().RemoveRelationOfClass(NodeClassOf<TPartsRelation>()));
  EXPECT_EQ(member->GetRelations().Count(), 1);
  EXPECT_EQ(member->GetRelations().GetNode(0), none);
}

TEST(ObjectNode, TreeSettingsAreFoundAtTheRoot) {
  TTreeSettingsObj settings;
  // Just the root is given the settings; a grandchild has to climb two levels to find them.
  auto root = TObjNode::CreateRoot<TNoteNode>(&settings);
  TNoteNode* grandchild = Add(*Add(*root, "child"), "grandchild");
  TTreeSettingsObj* found = nullptr;
  EXPECT_TRUE(grandchild->TryGetTreeSettings(found));
  EXPECT_EQ(found, &settings);
  auto bare = TObjNode::CreateRoot<TNoteNode>();
  // found still points to the settings of the first tree, so the result to trust here is the
  // return value.
  EXPECT_FALSE(Add(*bare, "x")->TryGetTreeSettings(found));
  EXPECT_TRUE(grandchild->IsDescendantOf(root.get()));
  // A null ancestor counts as being above any node, but a node is not its own descendant.
  EXPECT_TRUE(grandchild->IsDescendantOf(nullptr));
  EXPECT_FALSE(root->IsDescendantOf(grandchild));
  EXPECT_FALSE(grandchild->IsDescendantOf(grandchild));
}

}  // namespace
