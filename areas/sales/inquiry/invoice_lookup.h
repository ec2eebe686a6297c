#pragma once
// "Invoice Lookup": finds a sales order by one of its invoices. Each invoice of an order is a row, newest
// first within the order and orders in descending number; the chosen row's order number is the answer.
#include <memory>
#include <string>
#include <vector>

#include "core/ui/lookups/so_lookups.h"

namespace ui {
class TTimer;
}

namespace sales {

class TInvoiceCrit : public coreui::TLookupCriteriaOf<TInvoiceCrit, coreui::TSOCrit> {
 public:
  void DefineColumns() override;
  void BuildKeyCountSql(const std::string& key, std::string& sql) override;

 protected:
  std::vector<std::string> ListColumns() const override;
  void AddFromClause(bool list) override;
  void AddListOrder() override;
  std::vector<std::string> SearchColumns() const override;
  std::string KeyColumn() const override { return "I.INVUNINO"; }
};

class TFrmPopDrpInvoiceLook : public coreui::TFrmPopDrpSOLook {
 public:
  explicit TFrmPopDrpInvoiceLook(ui::TComponent* owner = nullptr);
  ui::TTimer* timEditChange;

  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override { return coreui::NewCriteria<TInvoiceCrit>(); }
  void ResetCriteria() override;
  void edtChange();
  void edtKeyDown(int& key, ui::TShiftState shift);
  void timEditChangeTimer();
  std::string GetChosenOrderNo();

 protected:
  void TickStatusesBeforePopup() override {}  // the boxes stay as the user left them
};

}  // namespace sales
