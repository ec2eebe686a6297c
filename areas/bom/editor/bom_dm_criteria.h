#pragma once
// The filter of the bill list of the bill-of-material data module: the bill
// criteria of the item master plus one bill, the bill of one revision, or the
// bill of one parent item.
#include <string>

#include "areas/items/master/item_criteria_obj.h"

namespace bom {

class TBomDMCriteria : public items::TBomItemCritObj {
 public:
  TBomDMCriteria();

  double BomKey = 0;     // BOMLNO; 0 no filter
  double MethodKey = 0;  // BOMMNO of a revision whose bill is shown; 0 no filter
  std::string ParentItemCode;

  void Reset();
  void ResetForKey();
  void SetBomKey(double value);
  void SetMethodKey(double value);
  void SetParentItem(const std::string &code);
  void SetSearchText(const std::string &text, bool anyStatus);
  void ClearKeys();

  void AddWhere() override;
};

}  // namespace bom
