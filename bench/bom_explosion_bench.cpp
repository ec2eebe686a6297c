// The bill-of-material editor's Indented View over a six-level bill of 2,000 nodes: the explosion through
// SP_BOM_TREE, the stock figures and the memory table, and the whole tab refresh with its formats and fitting.
// The parent has 4 assemblies and 124 purchased parts; the assemblies of levels 1 to 3 hold 4 assemblies each,
// those of level 4 and 5 two each, and the level-6 parts are purchased (4 + 16 + 64 + 256 + 512 + 1,024 + 124).

#include <string>

#include "areas/bom/editor/bom_form.h"
#include "bench/bench_main.h"
#include "platform/db/database.h"
#include "platform/db/query.h"
#include "testing/db_fixture.h"

namespace bom_explosion_bench {

constexpr int kLevels = 6;
constexpr int kWidth[kLevels] = {4, 4, 4, 4, 2, 2};  // lines of each level's bills below the parent
constexpr int kParts = 124;

std::string ItemOf(int level, int n) { return "A" + std::to_string(level) + "-" + std::to_string(n); }

struct Env {
  testing_support::TempDatabases dbs;
  int nodes = 0;
  Env() {
    db::TDatabase& company = dbs.Company();
    int key = 1;
    auto bill = [&](const std::string& parent, int listKey) {
      company.ExecuteImmediate("INSERT INTO BOMLIST (BOMLNO, PITEMCODE, DESCRIPT, DEFAULTMETHOD, BOM_TYPE) VALUES (" +
                               std::to_string(listKey) + ", '" + parent + "', 'Bill of " + parent + "', 'A', 'B')");
      company.ExecuteImmediate("INSERT INTO BOMMASTER (BOMMNO, BOMLNO, METHOD, METHOD_STATUS, COMPBATCH, PITEMCODE, "
                               "DESCRIPT) VALUES (" + std::to_string(listKey + 1) + ", " + std::to_string(listKey) +
                               ", 'A', 'C', 1, '" + parent + "', 'Rev A')");
      return listKey + 1;
    };
    auto line = [&](int method, const std::string& parent, const std::string& item, int lineNo) {
      company.ExecuteImmediate("INSERT INTO BOMDEL (BOMDNO, BOMMNO, PITEMCODE, METHOD, CITEMCODE, INVTYPE, INOUT, "
                               "LINNO, USAGE, FIXORVAR) VALUES (" + std::to_string(5000000 + key++) + ", " +
                               std::to_string(method) + ", '" + parent + "', 'A', '" + item +
                               "', 'S', 'Input', " + std::to_string(lineNo) + ", 2, 'V')");
    };
    auto item = [&](const std::string& code, const char* morp) {
      company.ExecuteImmediate("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, MORP, COST) VALUES ('" + code +
                               "', 'Item " + code + "', 'EA', '" + morp + "', 1.25)");
      for (int h = 0; h < 3; ++h)
        company.ExecuteImmediate("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, QTY) VALUES (GEN_ID(NEXTUNIID, 1), '" + code +
                                 "', 4)");
    };
    item("ROOT", "M");
    const int root = bill("ROOT", 1000000);
    for (int level = 1; level <= kLevels; ++level)
      for (int n = 0; n < kWidth[level - 1]; ++n) item(ItemOf(level, n), level < kLevels ? "M" : "P");
    for (int n = 0; n < kWidth[0]; ++n) line(root, "ROOT", ItemOf(1, n), 10 * (n + 1));
    for (int p = 0; p < kParts; ++p) {
      item("PART-" + std::to_string(p), "P");
      line(root, "ROOT", "PART-" + std::to_string(p), 1000 + p);
    }
    // Every assembly of a level has the same lines: the items of the level below.
    for (int level = 1; level < kLevels; ++level)
      for (int n = 0; n < kWidth[level - 1]; ++n) {
        const std::string parent = ItemOf(level, n);
        const int method = bill(parent, 1100000 + 1000 * level + 10 * n);
        for (int c = 0; c < kWidth[level]; ++c) line(method, parent, ItemOf(level + 1, c), 10 * (c + 1));
      }
    for (const char* index : {"IDX_PK_ITEM", "PK_BOMLIST", "IX_BOMLIST_PITEMCODE", "PK_BOMMASTER", "PK_BOMDEL",
                              "IX_BOMDEL_BOMMNO"})
      company.ExecuteImmediate(std::string("SET STATISTICS INDEX ") + index);
  }
};

Env& Environment() {
  static Env env;
  return env;
}

// The company first: the editor reads its settings when it is made.
struct Editor {
  Env& env = Environment();
  bom::TfrmBOM form;
  Editor() {
    form.LoadForItem("ROOT");
    form.ShowTab(form.tbsIndentView);
  }
};

void BM_BuildExplosion(benchmark::State& state) {
  Editor editor;
  for (auto _ : state) editor.form.BuildExplosion();
  state.counters["nodes"] = editor.form.dxBomTreeView.RecordCount();
}
BRUL_BENCHMARK(BM_BuildExplosion)->Unit(benchmark::kMillisecond);

void BM_RefreshIndentView(benchmark::State& state) {
  Editor editor;
  for (auto _ : state) editor.form.RefreshIndentView();
  state.counters["nodes"] = editor.form.dxBomTreeView.RecordCount();
}
BRUL_BENCHMARK(BM_RefreshIndentView)->Unit(benchmark::kMillisecond);

// The engine alone: the tree of each of the parent's lines read through SP_BOM_TREE, as the explosion asks.
void BM_RawTreeStatements(benchmark::State& state) {
  Environment();
  for (auto _ : state) {
    db::TQuery lines;
    lines.SQL = "SELECT CITEMCODE, USAGE, BOMDNO FROM BOMDEL WHERE BOMMNO = 1000001 ORDER BY LINNO";
    lines.Open();
    int order = 0, rows = 0;
    db::TQuery tree;
    tree.SQL = "SELECT BT.TREEORD FROM SP_BOM_TREE(:ITEMCODE, NULL, :QTY, CURRENT_TIMESTAMP, :BOMDNO, :TREEORD) BT";
    for (; !lines.Eof(); lines.Next()) {
      tree.Close();
      tree.ParamByName("ITEMCODE").SetAsString(lines.Fields(0).AsString());
      tree.ParamByName("QTY").SetAsFloat(lines.Fields(1).AsFloat());
      tree.ParamByName("BOMDNO").SetAsFloat(lines.Fields(2).AsFloat());
      tree.ParamByName("TREEORD").SetAsInteger(++order);
      for (tree.Open(); !tree.Eof(); tree.Next()) order = tree.Fields(0).AsInteger(), ++rows;
    }
    benchmark::DoNotOptimize(rows);
  }
}
BRUL_BENCHMARK(BM_RawTreeStatements)->Unit(benchmark::kMillisecond);

}  // namespace bom_explosion_bench
