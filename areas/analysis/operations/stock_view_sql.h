#pragma once
// The SQL pieces the stock views share: the default supplier and manufacturer cross-references, the M or P
// and status conditions, the item-and-description column and the non-zero stock test.
#include <string>

#include "core/ui/dataviews/dv_criteria.h"
#include "core/ui/dataviews/dv_sql.h"
#include "platform/ui/controls/std_controls.h"

namespace analysis {

extern const char* const kItemIdAndDescript;  // over alias I
extern const char* const kNonZeroStockHaving;  // over alias H

// "left join" the cross-references x (supplier) and z (manufacturer) of item alias I.
void AddItemXrefJoins(coreui::TDVSQL& sql);
void AddMorPWhere(coreui::TDVSQL& sql, const ui::TRadioButton* mfg, const ui::TRadioButton* purch);
void AddStatusWhere(coreui::TDVSQL& sql, const ui::TRadioButton* active, const ui::TRadioButton* inactive);
// The twelve user-defined item columns of an item alias.
void AddItemUserColumns(coreui::TDVSQL& sql, const std::string& alias);
// The item master columns of the "All Fields" stock on-hand views, from "I.Category" to "I.rol", "I.roq"
// before the location, and after it the rest; GroupAllFields adds the same as GROUP BY items.
void AddOnHandItemColumnsHead(coreui::TDVSQL& sql);
void AddOnHandItemColumnsTail(coreui::TDVSQL& sql);
void AddOnHandItemGroupBy(coreui::TDVSQL& sql);

// The item, category, M or P, location and status groups of a stock view; a group the view lacks is null.
struct TStockGroups {
  const coreui::TDVValueGroup *Item = nullptr, *Cat = nullptr, *Loc = nullptr;
  const ui::TRadioButton *Mfg = nullptr, *Purch = nullptr, *Active = nullptr, *Inactive = nullptr;
};
// Their conditions on item alias i and history alias h: "One" values as :ITEMCODE, :CATEGORY and
// :LOCATION, "Some" choices through TEMPDATA session lists.
void AddStockGroupWhere(coreui::TDVSQL& sql, coreui::TDVSessionList& sessions, const TStockGroups& groups);
// The "One" parameters, set last.
void SetStockGroupParams(coreui::TDVSQL& sql, const TStockGroups& groups);

}  // namespace analysis
