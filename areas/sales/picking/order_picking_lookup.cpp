/*
 * Registers the callback that drops the sales-order lookup under a control, resets its four status
 * boxes on each call and passes the order picked to the caller's function.
 */
#include "areas/sales/picking/order_picking_lookup.h"

#include <utility>

#include "core/ui/jobs/picking_services.h"
#include "core/ui/lookups/pop_or_drop.h"
#include "core/ui/lookups/so_lookups.h"
#include "platform/base/strings.h"
#include "platform/ui/model/form.h"

namespace sales {

namespace {

// Searches the components of the control's form for a lookup made earlier, so repeated drops share
// one; without a parent form the control itself becomes the owner.
coreui::TFrmPopDrpSOOrderPickingLook* LookupOf(ui::TControl* under) {
  ui::TComponent* owner = under->ParentForm();
  if (!owner) owner = under;
  for (int i = 0; i < owner->ComponentCount(); ++i)
    if (auto* lookup = dynamic_cast<coreui::TFrmPopDrpSOOrderPickingLook*>(owner->Components(i))) return lookup;
  return ui::Create<coreui::TFrmPopDrpSOOrderPickingLook>(owner);
}

}  // namespace

void InstallOrderPickingLookup() {
  coreui::SetOrderPickingLookupProc([](ui::TControl* under, coreui::TOrderPickingChosen chosen) {
    coreui::TFrmPopDrpSOOrderPickingLook* lookup = LookupOf(under);
    // Open orders, as each pop-up of the lookup starts.
    for (auto [box, on] : {std::pair{lookup->chkOrdered, true}, std::pair{lookup->chkInvoiced, true},
                           std::pair{lookup->chkFinished, false}, std::pair{lookup->chkClosed, false}})
      box->SetChecked(on);
    // The result can arrive after this callback has returned, so lookup and chosen are captured by
    // value; a dismissed lookup or a blank order number never reaches chosen.
    lookup->DropDownSearch(*under, "", [lookup, chosen](coreui::TFrmPopDrpSQLLookup&, uint8_t result) {
      if (result != coreui::prAccepted) return;
      coreui::TPickingChoice choice;
      choice.OrderNo = base::Trim(lookup->GetSelectedOrderNo());
      if (choice.OrderNo.empty()) return;
      choice.Customer = lookup->GetSelectedCustomer();
      choice.PONumber = lookup->GetSelectedPONumber();
      choice.Contract = lookup->GetSelectedContract();
      chosen(choice);
    });
  });
}

}  // namespace sales
