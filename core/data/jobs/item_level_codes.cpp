/*
 * Rebuilds the level codes by setting every item to 0 and then raising components, pass after
 * pass, until each parent's code is below those of its components. A depth-first search for a
 * cycle runs first, because codes on a cycle could be raised without end. Both steps work on a map
 * from parent to stock components read in one go. The codes themselves live only in the table, so
 * an update is seen by the later comparisons of the same pass.
 */
#include "core/data/jobs/item_level_codes.h"

#include <map>
#include <set>

#include "core/data/sql/routine_sql.h"
#include "platform/base/strings.h"

namespace core {

namespace {
std::string JoinItems(const std::vector<std::string>& items) {
  std::string text;
  for (const auto& item : items) text += (text.empty() ? "" : " -> ") + item;
  return text;
}

using TComponentMap = std::map<std::string, std::vector<std::string>>;

TComponentMap ReadStockComponents() {
  TComponentMap components;
  // The join drops components without an ITEM row. Such a component would have no row in
  // ITEMLEVELCODES, would read as 0 after every update and would keep the passes running up to the
  // cap.
  auto q = OpenRoutineQuery("select B.PITEMCODE, B.CITEMCODE from BOMDEL B join ITEM I on I.ITEMCODE = B.CITEMCODE "
                            "where B.INVTYPE = 'S'");
  for (; !q->Eof(); q->Next()) components[q->Fields(0).AsString()].push_back(q->Fields(1).AsString());
  q->Close();
  return components;
}
}  // namespace

EBomCycleError::EBomCycleError(std::vector<std::string> items)
    : EVyxError("The item level codes cannot be generated: these items are components of each other's bills of "
                "material: " +
                JoinItems(items)),
      items_(std::move(items)) {}

int GetItemLevelCode(const std::string& itemCode) {
  return static_cast<int>(
      RoutineFirstFloat("select LEVELCODE from ITEMLEVELCODES where ITEMCODE = :ITEM", {{"ITEM", itemCode}}));
}

void EnsureItemLevelCode(const std::string& itemCode) {
  if (!RoutineHasRow("select 1 from ITEMLEVELCODES where ITEMCODE = :ITEM", {{"ITEM", itemCode}}))
    ExecRoutineSql("insert into ITEMLEVELCODES (ITEMCODE, LEVELCODE) values (:ITEM, 0)", {{"ITEM", itemCode}});
}

// Depth-first with an explicit stack, so a deep bill cannot exhaust the call stack.
std::vector<std::string> FindBomCycle() {
  const TComponentMap components = ReadStockComponents();
  // mNone must stay first, because mark[] creates a missing entry with value 0. mDone means
  // everything below the item was walked without finding a cycle, so a component shared by many
  // bills is walked once.
  enum TMark { mNone, mOnPath, mDone };
  std::map<std::string, TMark> mark;
  for (const auto& [root, unused] : components) {
    if (mark[root] != mNone) continue;
    std::vector<std::pair<std::string, size_t>> path{{root, 0}};
    mark[root] = mOnPath;
    while (!path.empty()) {
      auto& [item, next] = path.back();
      auto it = components.find(item);
      if (it == components.end() || next >= it->second.size()) {
        // The item is a reference into the path entry, so it is marked before the pop destroys it.
        mark[item] = mDone;
        path.pop_back();
        continue;
      }
      // The child is copied and the position advanced before emplace_back below, which may move
      // the path's storage and leave item and next dangling.
      const std::string child = it->second[next++];
      if (mark[child] == mOnPath) {
        std::vector<std::string> cycle;
        bool in = false;
        // Steps that merely lead to the cycle are left out: with the path A, B, C and the child B
        // the result is B, C, B.
        for (const auto& step : path) {
          if (step.first == child) in = true;
          if (in) cycle.push_back(step.first);
        }
        cycle.push_back(child);
        return cycle;
      }
      if (mark[child] == mNone) {
        mark[child] = mOnPath;
        path.emplace_back(child, 0);
      }
    }
  }
  return {};
}

void GenerateItemLevelCodes(const TLevelCodeProgress& progress) {
  if (auto cycle = FindBomCycle(); !cycle.empty()) throw EBomCycleError(std::move(cycle));

  ExecRoutineSql("delete from ITEMLEVELCODES");
  ExecRoutineSql("insert into ITEMLEVELCODES (ITEMCODE, LEVELCODE) select ITEMCODE, 0 from ITEM");

  std::vector<std::string> items;
  {
    auto q = OpenRoutineQuery("select ITEMCODE from ITEM");
    for (; !q->Eof(); q->Next()) items.push_back(q->Fields(0).AsString());
    q->Close();
  }
  const TComponentMap components = ReadStockComponents();
  auto componentsOf = [&](const std::string& item) -> const std::vector<std::string>& {
    // Static because the lambda returns a reference, which has to outlive the call.
    static const std::vector<std::string> none;
    auto it = components.find(item);
    return it == components.end() ? none : it->second;
  };

  // Without a cycle no chain is longer than the number of items, so the passes end; the cap only guards
  // against the bills changing under a running rebuild.
  const size_t maxPasses = items.size() + 1;
  bool updated = true;
  for (size_t pass = 0; updated; ++pass) {
    if (pass > maxPasses) {
      // The bills are read again here, since the map above is a snapshot. If no cycle is found
      // now, the error names all items.
      auto cycle = FindBomCycle();
      throw EBomCycleError(cycle.empty() ? items : cycle);
    }
    updated = false;
    if (progress.show) progress.show("Generating Level Code " + std::to_string(pass) + " for BOMs...");
    for (const std::string& parent : items) {
      for (const std::string& child : componentsOf(parent)) {
        // For A with component B and B with component C, read in that order, pass 0 sets B and C
        // to 1, pass 1 sets C to 2, and pass 2 changes nothing and ends the loop.
        if (GetItemLevelCode(parent) >= GetItemLevelCode(child)) {
          ExecRoutineSql("update ITEMLEVELCODES set LEVELCODE = :LEVEL where ITEMCODE = :ITEM",
                         {{"LEVEL", static_cast<int>(pass + 1)}, {"ITEM", child}});
          updated = true;
        }
      }
    }
    if (progress.hide) progress.hide();
  }
}

}  // namespace core
