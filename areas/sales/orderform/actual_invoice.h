#pragma once
// "Invoice Selection": what an order has made or picked and not yet invoiced, one row per billing customer,
// for the user to choose the invoices to create.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace sales {

// The group a line's billing customer falls in: letter case and surrounding blanks do not count, and a line
// without one is billed to the order's customer. Filling the dialog and taking the lines share it.
std::string BillingGroupKey(const std::string& lineBillCust, const std::string& orderCustomer);

class TfrmActualInvoice : public ui::TForm {
 public:
  explicit TfrmActualInvoice(ui::TComponent* owner = nullptr);

  // Fills the rows from the order's lines; the foreign total shows only for an order in another currency.
  void FormCreate(const std::string& jobNo);

  db::TMemData dxMemActualInvoice_{"dxMemActualInvoice_"};
  db::TDataSource dsActualInvoice;
  ui::TDBGrid* dxDBGrid1;
  ui::TGridColumn *colBillCust, *colTax, *colAmount, *colTotal, *colTotalFx, *colSelected;
  ui::TLabel* lblSelect;
  ui::TPanel* pnlButtons;
  ui::TButton *btnCreate, *btnCancel;
};

}  // namespace sales
