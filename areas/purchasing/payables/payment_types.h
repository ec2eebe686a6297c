#pragma once
// "AP Payment Types": the ways suppliers are paid (PAYTYPES), each with the method the check run follows;
// and the payment-type lookup.
#include <memory>
#include <string>

#include "core/ui/lookups/built_lookup_crit.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace purchasing {

// The methods a payment type may carry.
extern const char* const kPayMethods[4];  // "MANUAL", "PRINT", "FILE", "CCARD"

class TfrmPaymentTypes : public coreui::TVyxForm {
 public:
  explicit TfrmPaymentTypes(ui::TComponent* owner = nullptr);
  ~TfrmPaymentTypes() override;

  ui::TDBGrid* grdTypes;
  ui::TButton *btnNew, *btnDelete, *btnCancel, *btnClose;
  // The rows of PAYTYPES; OLD_PTYPE is the code a stored row had when it was read (empty on a new row).
  db::TMemData memTypes;
  db::TDataSource dsTypes;

  static void ShowPaymentTypes();

  // Rereads the table, the cursor on the code (any case) when given.
  void Reread(const std::string& locateCode = {});
  void btnNewClick();
  void btnDeleteClick();
  void btnCancelClick();
  void btnCloseClick();

 private:
  void SaveRow();  // BeforePost: checks (EVyxError) and writes the row
  bool rereading_ = false;
};

class TPaymentTypeAPCrit : public coreui::TLookupCriteriaOf<TPaymentTypeAPCrit, coreui::TKeyedLookupCrit> {
 public:
  TPaymentTypeAPCrit();
  void DefineColumns() override;
};

class TFrmPopDrpPaymentTypeAPLook : public coreui::TFrmPopDrpSQLLookup {
 public:
  explicit TFrmPopDrpPaymentTypeAPLook(ui::TComponent* owner = nullptr);
  std::unique_ptr<coreui::TLookupCriteria> CreateCriteria() override {
    return coreui::NewCriteria<TPaymentTypeAPCrit>();
  }
};

}  // namespace purchasing
