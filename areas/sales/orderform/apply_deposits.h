#pragma once
// "Apply Deposits to Customer Invoice": the customer's open deposits for the invoice's order or for no order,
// each with the amount to take from it; saving posts every amount as a payment of the invoice drawn from its
// deposit, in one transaction that first checks nobody changed the invoice or the deposits meanwhile.
#include <string>

#include "platform/base/datetime.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace sales {

class TfrmApplyDeposits : public ui::TForm {
 public:
  explicit TfrmApplyDeposits(ui::TComponent* owner = nullptr);

  void LoadInvoice(double refNo);
  void ShowInvoiceInfo();
  void LoadOpenDeposits();
  void RecalcTotals();
  // The first refusal, empty when the amounts may be posted.
  std::string ValidateApplications();
  bool PostApplications();
  void Reload();
  void btnSaveClick();
  void btnCancelClick();
  void FormCloseQuery(bool& canClose);
  void gridSplit_PayButtonButtonClick();
  // An amount no deposit can give (below 0, above what its deposit has left) in red bold.
  void gridSplit_QTYCustomDrawCell(ui::TCellDrawInfo& info);
  void memDeposit_QTYChange();

  bool Pending() const { return pending_; }
  double UnpaidAmount() const { return unpaid_; }
  const std::string& DisplayNo() const { return displayNo_; }

  db::TMemData memDeposit_{"memDeposit_"};
  db::TDataSource dsDeposit;
  ui::TDBGrid* gridSplit_;
  ui::TGridColumn *colDepositNo, *colJobNo, *colRef, *colRemaining, *colPay, *colQty;
  ui::TPanel *pnlHeader, *pnlFooter;
  ui::TLabel *lblCustomer, *lblInvoiceNo, *lblSONo, *lblUnpaid;
  ui::TCurrencyEdit *edtInvoiceUnpaid, *edtToApply, *edtBalance;
  ui::TButton *btnSave, *btnCancel;

 private:
  double refNo_ = 0, unpaid_ = 0, tax_ = 0, appliedSum_ = 0;
  std::string jobNo_, subNo_, custName_, displayNo_;
  base::TDateTime invDate_;
  bool pending_ = false, loading_ = false, inTotals_ = false;
};

// Shows the dialog for the invoice (by REFNO); a failure while loading reaches the caller.
void ShowApplyDeposits(double refNo);

}  // namespace sales
