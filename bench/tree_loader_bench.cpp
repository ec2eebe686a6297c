// Filling a 10,000-node tree list level by level from SQL through the tree-node loaders (every node expanded,
// as a full roll-up does), against the same SELECT statements read straight through the query layer.

#include <string>
#include <vector>

#include "bench/bench_main.h"
#include "core/data/sql/sql_utils.h"
#include "core/ui/trees/tree_node_loader.h"
#include "platform/db/fields.h"
#include "testing/db_fixture.h"

namespace tree_loader_bench {

// Parent 0 stands for the root and selects the rows with a null PARENT; real IDs start at 1, so no
// node can be mistaken for it. KIDS counts a row's own children, which tells a parent from a leaf
// without another statement.
std::string ChildSql(int parentId) {
  return "SELECT N.ID, N.NAME, (SELECT COUNT(*) FROM BNODE C WHERE C.PARENT = N.ID) AS KIDS FROM BNODE N WHERE " +
         (parentId ? "N.PARENT = " + core::SqlInt(parentId) : std::string("N.PARENT IS NULL")) + " ORDER BY N.ID";
}

class TNodeLoader : public coreui::TdxTreeNodeLoader {
 public:
  int Id = 0;
  void GetChildSql(const TdxTreeNodeLoader& parent, std::string& sql) const override {
    // Under the top loader the cast gives null, so the parent becomes 0 and the top-level rows are
    // selected.
    const auto* node = dynamic_cast<const TNodeLoader*>(&parent);
    sql = ChildSql(node ? node->Id : 0);
  }
  void DefineChildLoaders() override {
    TdxTreeNodeLoader::DefineChildLoaders();
    AddChildLoader(coreui::LoaderClassOf<TNodeLoader>(), "KIDS");
  }
  void AttachToNode(ui::TTreeListNode* node) override {
    // Taken while the query stands on this node's row; GetChildSql needs it later, when the node's
    // children are asked for.
    Id = Query()->FieldByName("ID").AsInteger();
    node->SetValue(0, Query()->FieldByName("NAME").AsString());
    TdxTreeNodeLoader::AttachToNode(node);
  }
};

class TTopLoader : public coreui::TdxTreeNodeLoader {
 public:
  void DefineChildLoaders() override {
    TdxTreeNodeLoader::DefineChildLoaders();
    AddChildLoader(coreui::LoaderClassOf<TNodeLoader>(), "");
  }
};

// 10 top-level nodes, 9 under each, 110 under each of those.
struct Env {
  testing_support::TempDatabases dbs;
  Env() {
    dbs.Company().ExecuteImmediate("CREATE TABLE BNODE (ID INTEGER NOT NULL PRIMARY KEY, PARENT INTEGER, NAME VARCHAR(20))");
    dbs.Company().ExecuteImmediate("CREATE INDEX BNODE_PARENT ON BNODE (PARENT)");
    // N numbers the nodes depth first, while P and Q hold the current parents as it moves on: node
    // 1 has child 2 with leaves 3 to 112, and the next child is 113. Each top-level node brings 1
    // + 9 * 111 = 1000 nodes, hence the 10,000 that both benchmarks check.
    dbs.Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; DECLARE J INTEGER; DECLARE K INTEGER; DECLARE N INTEGER = 0; "
        "DECLARE P INTEGER; DECLARE Q INTEGER; BEGIN "
        "WHILE (I < 10) DO BEGIN N = N + 1; P = N; INSERT INTO BNODE VALUES (:P, NULL, 'T' || :I); J = 0; "
        "WHILE (J < 9) DO BEGIN N = N + 1; Q = N; INSERT INTO BNODE VALUES (:Q, :P, 'T' || :I || '.' || :J); K = 0; "
        "WHILE (K < 110) DO BEGIN N = N + 1; INSERT INTO BNODE VALUES (:N, :Q, 'L' || :N); K = K + 1; END "
        "J = J + 1; END I = I + 1; END END");
  }
};
Env& Environment() {
  static Env env;
  return env;
}

void ExpandAll(ui::TTreeListNode* node) {
  // Expand comes before Count because the OnExpanding handler loads the children; counted earlier,
  // they would be missed.
  node->Expand();
  for (int i = 0; i < node->Count(); ++i) ExpandAll(node->Items(i));
}

void BM_LoaderFillsTree(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery query;
    ui::TTreeList tree;
    tree.AddColumn("Name");
    tree.OnExpanding = [](ui::TTreeList&, ui::TTreeListNode* node, bool&) {
      if (auto* loader = coreui::TdxTreeNodeLoader::LoaderOf(node)) loader->Expand();
    };
    auto top = coreui::TdxTreeNodeLoader::Make<TTopLoader>(nullptr, &tree, &query);
    top->LoadChildren();
    for (int i = 0; i < tree.TopCount(); ++i) ExpandAll(tree.TopNodes(i));
    if (tree.AllNodes().size() != 10000) state.SkipWithError("the tree is not complete");
    // Teardown goes from the nodes to the loader that filled them and last to the query they were
    // read from; it is part of the measured time.
    tree.Clear();
    top.reset();
    query.Unprepare();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BRUL_BENCHMARK(BM_LoaderFillsTree)->Unit(benchmark::kMillisecond);

// The same statements, level by level, each row read and its count looked at.
void BM_RawStatements(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery query;
    int rows = 0;
    std::vector<int> level{0};
    while (!level.empty()) {
      std::vector<int> next;
      for (int parent : level) {
        query.Close();
        query.SQL = ChildSql(parent);
        query.Open();
        // Only rows with children go on to the next level, so leaves cost no statement: 1 + 10 +
        // 90 = 101 statements return 10 + 90 + 9900 = 10,000 rows. The outer loop ends when a
        // level yields no parents.
        for (; !query.Eof(); query.Next(), ++rows)
          if (query.FieldByName("KIDS").AsInteger() > 0) next.push_back(query.FieldByName("ID").AsInteger());
      }
      level.swap(next);
    }
    if (rows != 10000) state.SkipWithError("not every row was read");
    query.Unprepare();
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BRUL_BENCHMARK(BM_RawStatements)->Unit(benchmark::kMillisecond);

}  // namespace tree_loader_bench
