#pragma once
// The "Customer Terms" screen: the company's customer payment terms, ordinary or paid by card into a
// merchant account, and the default terms new customers start with.
#include <string>

#include "core/ui/lookups/account_lookups.h"
#include "core/ui/screens/setup_table_form.h"
#include "platform/db/table.h"
#include "platform/ui/controls/list_controls.h"

namespace sales {

class TfrmCustTerms : public coreui::TSetupTableForm {
 public:
  explicit TfrmCustTerms(ui::TComponent* owner = nullptr);
  ~TfrmCustTerms() override;
  db::TTable tblTerms;
  ui::TPanel* pnlCreditCard;
  ui::TDBEdit* edtBankCode;
  ui::TDBComboBox* cboPayType;
  coreui::TFrmPopDrpBankAcctLook* bankLookup;
  bool NewRow = false;
  void SetCreditCard(bool on);
  void RefreshCreditCardState();
  void btnDeleteClick() override;

 protected:
  std::string CurrentKey() const override;

 private:
  void CreditCardChanged(bool on);
  void BeforePost();
  void EndDefaultRename(bool commit);
  bool IsCreditCardRow() const;
  std::string oldDescript_;
  bool renamingDefault_ = false;
};

void ShowCustomerTerms();

}  // namespace sales
