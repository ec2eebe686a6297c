#pragma once
// The "Mfg Part Number" look-up of the data views: the rows of the screen's part-number statement, queried
// afresh on every search.
#include <functional>

#include "core/data/sql/select_builder.h"
#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/lookups/sql_lookups.h"

namespace analysis {

class TFrmMfgrPartNoLook : public coreui::TFrmPopDrpGenSQLLookup {
 public:
  using TSource = std::function<void(core::TSelectBuilder& b)>;
  TFrmMfgrPartNoLook(ui::TComponent* owner, TSource source);
  void InitForm() override;
  void Rebuild();

 private:
  TSource source_;
};

// The part-number group's button: the look-up (made on first use) drops under the "One" edit over the
// statement source gives; a choice fills the edit, and closing without one leaves a still blank edit's group
// on "All".
void DropMfgrPartNoLook(ui::TComponent* owner, TFrmMfgrPartNoLook*& lookup, const coreui::TDVValueGroup& group,
                        const TFrmMfgrPartNoLook::TSource& source);

}  // namespace analysis
