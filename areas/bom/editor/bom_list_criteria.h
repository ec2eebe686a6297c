#pragma once
// The criteria of the editor's bill list: the item criteria frame of bills over the data module's own
// criteria object, and the drop-down that hosts it under the list's filter panel.
#include <memory>

#include "areas/items/master/item_crit_frame.h"

namespace bom {

class TfraItemCritBom : public items::TfraBomItemCrit {
 public:
  using items::TfraBomItemCrit::TfraBomItemCrit;
  std::unique_ptr<core::TCriteriaObj> CreateCriteriaObj() override;
  // Only the bill types are quick panels; the status and the rest stay inside the drop-down.
  void CreateCheckPanels() override;
};

class TfrmDrpDwnItmCritBom : public items::TfrmDrpDwnItemCrit2 {
 public:
  using items::TfrmDrpDwnItemCrit2::TfrmDrpDwnItemCrit2;
  items::TfraItemCrit *CreateCritFrame() override { return ui::Create<TfraItemCritBom>(this); }
};

}  // namespace bom
