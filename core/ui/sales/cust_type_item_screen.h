#pragma once
// "Pricing - Customer Type / Item": the contract-price screen of the
// customer-type item prices.
#include "core/data/sales/cust_type_item.h"
#include "core/ui/sales/cust_price_screen.h"
#include "core/ui/sales/cust_type_look.h"

namespace coreui {

using TCustTypeItemMode = TCustPriceMode;

class TfrmCustTypeItem : public TfrmCustPrice {
public:
  explicit TfrmCustTypeItem(ui::TComponent *owner = nullptr);

  ui::TButtonEdit *edtCustType, *edtItemID, *edtCustTypeFilter, *edtItemIDFilter;
  ui::TDBGrid *gridCustTypeItem;
  ui::TMenuItem *mnuFilterLikeCustTypeItem;
};

// Brings the open screen to the front, or opens it.
void ShowCustTypeItemPrices();

} // namespace coreui
