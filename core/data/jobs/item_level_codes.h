#pragma once
// The low-level code of every item (ITEMLEVELCODES): 0 for an item that is no stock component of any bill of
// material, otherwise one more than the deepest level it is used at, so planning can take items level by level.
#include <functional>
#include <string>
#include <vector>

#include "core/data/modules/vyx_error.h"

namespace core {

// A bill of material in which an item is, through its components, its own component.
class EBomCycleError : public EVyxError {
 public:
  EBomCycleError(std::vector<std::string> items);
  const std::vector<std::string>& Items() const { return items_; }

 private:
  std::vector<std::string> items_;
};

int GetItemLevelCode(const std::string& itemCode);  // 0 without a row
void EnsureItemLevelCode(const std::string& itemCode);

// Shows and hides the please-wait text of each pass; the screens pass the shared window.
struct TLevelCodeProgress {
  std::function<void(const std::string& status)> show;
  std::function<void()> hide;
};
// Rebuilds the whole table. A cycle of stock components is found before anything is changed and raised as
// EBomCycleError naming its items; the existing codes then stay.
void GenerateItemLevelCodes(const TLevelCodeProgress& progress = {});
// The items of one cycle of stock components, the first item repeated at the end; empty when there is none.
std::vector<std::string> FindBomCycle();

}  // namespace core
