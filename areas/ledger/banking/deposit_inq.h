#pragma once
// "Deposit Details" and "Merchant Account Transfer Details": the read-only make-up of one line of a bank
// account's movements, a bank deposit slip or a merchant account transfer.
#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/controls/std_controls.h"

namespace ledger {

class TfrmDepositInq : public coreui::TVyxForm {
 public:
  explicit TfrmDepositInq(ui::TComponent* owner = nullptr);
  ~TfrmDepositInq() override;

  virtual void LoadRows();
  virtual void PrepareColumns();
  void FormShow() { PrepareColumns(); }
  void btnCloseClick() { Close(); }

  double Number = 0;  // the bank-deposit number, or the merchant transfer number
  db::TMemData memRows;
  db::TDataSource dsRows;
  ui::TDBGrid* v;
  ui::TButton* btnClose;

 protected:
  void AddRow(const base::Variant& invUniNo, const base::Variant& payDate, const base::Variant& types,
              const std::string& descript, const base::Variant& payRef, const base::Variant& gross,
              const base::Variant& fees, const base::Variant& amount, const base::Variant& custName);
  ui::TGridColumn* Column(const std::string& field);
};

class TfrmMerchTsfrInq : public TfrmDepositInq {
 public:
  explicit TfrmMerchTsfrInq(ui::TComponent* owner = nullptr);
  void LoadRows() override;
  void PrepareColumns() override;
};

void ShowDepositDetails(double depositNo);
void ShowMerchTsfrDetails(double transferNo);

}  // namespace ledger
