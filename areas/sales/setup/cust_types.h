#pragma once
// The customer types: the guarded CUSTTYPE table (make-job types kept out of sight but counted as duplicates)
// and the "Customer Types Screen" that keeps them and the company's default type.
#include <string>

#include "core/data/tables/code_table_guard.h"
#include "core/ui/screens/setup_table_form.h"
#include "platform/db/query.h"
#include "platform/db/table.h"

namespace sales {

class TdmCustTypeTable : public core::TCodeTableModule {
 public:
  TdmCustTypeTable();
  ~TdmCustTypeTable() override;
  db::TTable tblCUSTTYPE;
};

class TfrmEditDefault : public coreui::TSetupTableForm {
 public:
  explicit TfrmEditDefault(ui::TComponent* owner = nullptr);
  ~TfrmEditDefault() override;
  TdmCustTypeTable dm;
  void btnDeleteClick() override;
  // The ellipsis of "Price Level" and of the discount code: a pick from the codes into the current type.
  void PickPriceLevel();
  void PickDiscountCode();

 protected:
  std::string CurrentKey() const override;
};

void ShowCustomerTypes();

}  // namespace sales
