#pragma once
// "Bank Account Transfer" and "Credit Card Payment": money out of a bank account, either as a journal-style
// transfer to another bank account (two BANKTRANSFER rows and one "BankTransfer" ledger row) or as a supplier
// invoice for the receiving account's supplier, paid at once or left for the payables' payment run.
#include <functional>
#include <string>

#include "core/ui/lookups/account_lookups.h"
#include "core/ui/screens/vyx_form.h"
#include "platform/db/query.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace ledger {

class TfrmBankTrans : public coreui::TVyxForm {
 public:
  explicit TfrmBankTrans(ui::TComponent* owner = nullptr) : TfrmBankTrans(owner, "frmBankTrans") {}
  ~TfrmBankTrans() override;

  void FormShow();
  void BtnAddClick();
  void RBTranTypeChange() {}
  virtual void PrepareScreen();
  void PostJournalTransfer();
  void PostPaymentTransfer();

  std::string ScreenMode = "BANKTRANS";  // or "CRCARDPAY"
  ui::TEdit *edtFromAcct, *edtToAcct, *edtPayRef;
  ui::TCurrencyEdit* dxCurrencyEdit1;
  ui::TDateTimePicker *dxDateEdit1, *edtDueDate;
  ui::TRadioButton *rbJE, *rbPayment;
  ui::TLabel *lblDate, *lblAmount, *lblFromAcct, *lblToAcct, *lblTranType, *lblPayRef;
  ui::TButton *BtnAdd, *BitBtn1;
  coreui::TFrmPopDrpBankAcctLook *lkpFromAcct, *lkpToAcct;
  db::TQuery qryBANKACCS;

 protected:
  // Both dialogs may be open at once: each is named for its own class.
  TfrmBankTrans(ui::TComponent* owner, const std::string& name);

 private:
  std::string toSupplier_, toGLAccount_;
  bool payNow_ = false;
};

class TfrmCrCardPay : public TfrmBankTrans {
 public:
  explicit TfrmCrCardPay(ui::TComponent* owner = nullptr);
  void PrepareScreen() override;
};

void ShowBankTransfer();
void ShowCreditCardPayment();

// The payables' payment processing for one supplier invoice (source, paying bank code, EXPENSENO). A proc set
// here takes its place (tests watch the hand-over with it).
using TPaymentProcessingProc = std::function<void(const std::string& source, const std::string& bankCode,
                                                  double expenseNo)>;
void SetPaymentProcessingProc(TPaymentProcessingProc proc);
void ShowPaymentProcessing(const std::string& source, const std::string& bankCode, double expenseNo);

}  // namespace ledger
