/*
 * Fills a tree list from a table whose rows name their parent, reading each level only when its
 * parent node is expanded. A child loader builds its SELECT from the parent loader's key, then
 * takes its own key and caption from the row it is attached to, ready for the level below. Columns
 * of that SELECT tell whether a node gets an expander before its children are read. The fixture
 * ties the tree's expanding event to the loader of the node, and a last test checks number
 * formatting on its own.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/data/sql/sql_utils.h"
#include "core/ui/trees/tree_node_loader.h"
#include "platform/db/fields.h"
#include "testing/db_fixture.h"

using namespace coreui;

namespace {

// A row of TNODE: its name and the number of its children, which the SELECT counts.
class TItemLoader : public TdxTreeNodeLoader {
 public:
  // Set when the loader is attached to its node. The SELECT for the children needs it, so it must
  // be filled before the node is expanded.
  int Id = 0;
  void GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const override {
    // A parent that is no TItemLoader, such as TTopLoader, has no key, and the rows without a
    // parent are read. Below the node with ID 1 the condition is N.PARENT = 1.
    const auto* item = dynamic_cast<const TItemLoader*>(&parent);
    sql = "SELECT N.ID, N.NAME, (SELECT COUNT(*) FROM TNODE C WHERE C.PARENT = N.ID) AS KIDS, 1 AS PROMISE "
          "FROM TNODE N WHERE " +
          (item ? "N.PARENT = " + core::SqlInt(item->Id) : std::string("N.PARENT IS NULL")) + " ORDER BY N.ID";
  }
  void DefineChildLoaders() override;
  void AttachToNode(ui::TTreeListNode* node) override {
    // Reads the query's current row, so it must run while the query still stands on the row for
    // this node.
    Id = Query()->FieldByName("ID").AsInteger();
    node->SetValue(0, Query()->FieldByName("NAME").AsString());
    TdxTreeNodeLoader::AttachToNode(node);
  }
};
// The rows of the top level.
class TTopRowLoader : public TItemLoader {};
class TTopLoader : public TdxTreeNodeLoader {
 public:
  void DefineChildLoaders() override {
    TdxTreeNodeLoader::DefineChildLoaders();
    AddChildLoader(LoaderClassOf<TTopRowLoader>(), "");
  }
};
// A kind of child that every row promises (PROMISE is 1) and none has.
class TNoneLoader : public TItemLoader {
 public:
  void GetChildSql(const TdxTreeNodeLoader&, std::string& sql) const override {
    // Valid columns but never a row, so the promise of children turns out empty.
    sql = "SELECT ID, NAME FROM TNODE WHERE 1 = 0";
  }
};
class TPromisingRowLoader : public TItemLoader {
 public:
  void DefineChildLoaders() override {
    // Calls the base class directly and passes over TItemLoader, so the KIDS children are not
    // added and the empty kind is the only one.
    TdxTreeNodeLoader::DefineChildLoaders();
    AddChildLoader(LoaderClassOf<TNoneLoader>(), "PROMISE");
  }
};

void TItemLoader::DefineChildLoaders() {
  TdxTreeNodeLoader::DefineChildLoaders();
  AddChildLoader(LoaderClassOf<TNoneLoader>(), "NO_SUCH_COLUMN");  // missing: promises nothing
  // The class is its own child kind, so one loader serves any depth. A row with KIDS 0 gets no
  // expander.
  AddChildLoader(LoaderClassOf<TItemLoader>(), "KIDS");
}

class TreeNodeLoader : public testing_support::DbTest {
 protected:
  // 10 top-level nodes, 9 under each, 110 under each of those: 10,000 in all.
  void SetUp() override {
    DbTest::SetUp();
    Company().ExecuteImmediate("CREATE TABLE TNODE (ID INTEGER NOT NULL PRIMARY KEY, PARENT INTEGER, NAME VARCHAR(20))");
    // Both the level SELECT and the KIDS count look rows up by PARENT; the index spares a scan of
    // the whole table for each row.
    Company().ExecuteImmediate("CREATE INDEX TNODE_PARENT ON TNODE (PARENT)");
    // Keys are given depth first: T0 is 1, T0.0 is 2, its leaves are 3 to 112 and T0.1 is 113.
    // Each top node thus takes 1 + 9 * 111 = 1000 keys.
    Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE J INTEGER; DECLARE K INTEGER; DECLARE N INTEGER = 0; "
        "DECLARE P INTEGER; DECLARE Q INTEGER; BEGIN "
        "WHILE (I < 10) DO BEGIN N = N + 1; P = N; INSERT INTO TNODE VALUES (:P, NULL, 'T' || :I); J = 0; "
        "WHILE (J < 9) DO BEGIN N = N + 1; Q = N; INSERT INTO TNODE VALUES (:Q, :P, 'T' || :I || '.' || :J); K = 0; "
        "WHILE (K < 110) DO BEGIN N = N + 1; INSERT INTO TNODE VALUES (:N, :Q, 'L' || :N); K = K + 1; END "
        "J = J + 1; END I = I + 1; END END");
    query.DatabaseName = core::GetDatabaseName();
    tree.AddColumn("Name");
    tree.OnExpanding = [](ui::TTreeList&, ui::TTreeListNode* node, bool&) {
      if (TdxTreeNodeLoader* loader = TdxTreeNodeLoader::LoaderOf(node)) loader->Expand();
    };
  }
  void TearDown() override {
    // The loaders work with the query, so they go before it is closed, and the query is released
    // before the database.
    top.reset();
    query.Close();
    query.Unprepare();
    DbTest::TearDown();
  }
  db::TQuery query;
  ui::TTreeList tree;
  std::unique_ptr<TTopLoader> top;
};

TEST_F(TreeNodeLoader, FillsTenThousandNodesLevelByLevel) {
  top = TdxTreeNodeLoader::Make<TTopLoader>(nullptr, &tree, &query);
  top->LoadChildren();
  ASSERT_EQ(tree.TopCount(), 10);
  ui::TTreeListNode* first = tree.TopNodes(0);
  EXPECT_EQ(first->Texts(0), "T0");
  EXPECT_TRUE(first->HasChildren());
  EXPECT_EQ(first->Count(), 0);  // nothing below is read yet
  EXPECT_EQ(first->ImageIndex, -1);

  for (int i = 0; i < tree.TopCount(); ++i) tree.UserExpand(tree.TopNodes(i));
  // The 10 top nodes plus 9 under each.
  EXPECT_EQ(tree.AllNodes().size(), 100u);
  ui::TTreeListNode* second = first->Items(8);
  EXPECT_EQ(second->Texts(0), "T0.8");
  EXPECT_EQ(second->Count(), 0);

  for (int i = 0; i < tree.TopCount(); ++i)
    for (int j = 0; j < tree.TopNodes(i)->Count(); ++j) tree.UserExpand(tree.TopNodes(i)->Items(j));
  // The 100 nodes so far plus 90 * 110 leaves.
  EXPECT_EQ(tree.AllNodes().size(), 10000u);
  ASSERT_EQ(second->Count(), 110);
  // T0.8 has key 2 + 8 * 111 = 890, so its first leaf is L891.
  EXPECT_EQ(second->Items(0)->Texts(0), "L" + std::to_string(static_cast<TItemLoader*>(second->Data)->Id + 1));
  ui::TTreeListNode* leaf = second->Items(109);
  EXPECT_FALSE(leaf->HasChildren());

  // A second expansion reads nothing again.
  tree.UserCollapse(second);
  tree.UserExpand(second);
  EXPECT_EQ(second->Count(), 110);
  EXPECT_EQ(tree.AllNodes().size(), 10000u);

  auto* leafLoader = TdxTreeNodeLoader::LoaderOf(leaf);
  // The search begins with the loader itself and then goes up. It ends at the top rows: the
  // TTopLoader that started the filling is not found.
  EXPECT_EQ(TdxTreeNodeLoader::FindAncestorLoader<TItemLoader>(leafLoader), leafLoader);
  EXPECT_EQ(TdxTreeNodeLoader::FindAncestorLoader<TTopRowLoader>(leafLoader), TdxTreeNodeLoader::LoaderOf(first));
  EXPECT_EQ(TdxTreeNodeLoader::FindAncestorLoader<TTopLoader>(leafLoader), nullptr);
}

TEST_F(TreeNodeLoader, AnExpanderThatFindsNothingGoes) {
  class TPromisingTop : public TdxTreeNodeLoader {
   public:
    void DefineChildLoaders() override {
      TdxTreeNodeLoader::DefineChildLoaders();
      AddChildLoader(LoaderClassOf<TPromisingRowLoader>(), "");
    }
  };
  auto promising = TdxTreeNodeLoader::Make<TPromisingTop>(nullptr, &tree, &query);
  promising->LoadChildren();
  ui::TTreeListNode* node = tree.TopNodes(0);
  // PROMISE is 1, so the expander shows although no child exists. Expanding finds no rows, and the
  // node loses its expander and stays closed.
  EXPECT_TRUE(node->HasChildren());
  tree.UserExpand(node);
  EXPECT_EQ(node->Count(), 0);
  EXPECT_FALSE(node->HasChildren());
  EXPECT_FALSE(node->Expanded());
  promising.reset();
}

// Decimals are held to 0 through 8: -1 works as 0, and 12 works as 8, giving 1.12345679. Trailing
// zeros are dropped, so 1234.5 with two decimals is "1,234.5", and a half rounds up, as 1234.5 to
// "1,235".
TEST(TreeNodeLoaderFormat, NumbersWithClampedDecimals) {
  struct Case {
    int decimals;
    double value;
    const char* text;
  } cases[] = {
      {2, 1234.5, "1,234.5"},        {2, 1234.567, "1,234.57"}, {0, 1234.5, "1,235"},
      {-1, 1234.4, "1,234"},         {12, 1.123456789, "1.12345679"}, {8, 0.5, "0.5"},
      {3, -9876543.21, "-9,876,543.21"},
  };
  for (const Case& c : cases) EXPECT_EQ(TdxTreeNodeLoader::FormatNumber(c.decimals, c.value), c.text) << c.decimals;
}

}  // namespace
