#pragma once
// "Customer Payments Screen": money received from a customer (a PAYMASTER receipt) matched to the customer's
// open invoices as PAYMENT rows, with discounts beside them, either as new money or taken from an open customer
// deposit. Opened from the main menu for any customer, or from the invoice print for one invoice paid by card.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpBankAcctLook;
}

namespace receivables {

class TfrmPayWithDeposit : public coreui::TVyxForm {
 public:
  explicit TfrmPayWithDeposit(ui::TComponent* owner = nullptr);
  ~TfrmPayWithDeposit() override;

  // The main menu's command: the screen in customer mode, non-modal.
  static void ShowCustomerPayments();
  // One new receipt for the invoice, shown modally; refused while the screen is open.
  static void PaySingleInvoice(double refNo);

  void nfBtnnewClick();
  // "New" once the customer is known.
  void StartReceipt(const std::string& customer);
  void btnUpdateClick();
  void bbnCancelClick();
  void bbnDeleteClick();  // reverses the receipt selected in the list
  void bbnPrintListClick();
  void Button1Click();  // apply the amount of the selected deposit
  void rgselectionClick();
  void PayRow();        // the row's "Pay" button: pay its whole balance
  void edtAmountEntered();
  void RefreshList();
  void UpdateControls();
  // Shows the page when the page rules let it go; whether it is shown.
  bool ChangePage(ui::TTabSheet* page);

  bool SingleMode() const { return mode_ == "SINGLE"; }
  bool NewPayment() const { return newPayment_; }
  double Amount() const { return amount_; }
  double AmtMatched() const { return amtMatched_; }
  double AmtToMatch() const { return amtToMatch_; }

  ui::TPageControl* pgMain;
  ui::TTabSheet *tsList, *tsDetails;
  ui::TPanel *pnlButtons, *pnlListFilter, *pnlHeader, *pnlDeposit;
  ui::TButton *nfBtnnew, *btnUpdate, *bbnDelete, *bbnCancel, *bbnOk, *bbnPrintList, *Button1;
  ui::TDateEdit *edtDateFrom, *edtDateThru, *edtPayDate;
  ui::TCheckBox *chkShowReversals, *chkShowZeroAuto;
  ui::TEdit *edtCustomer, *edtPayRef;
  ui::TButtonEdit* edtBankCode;
  ui::TComboBox* cmbPayType;
  ui::TCurrencyEdit *edtAmount, *edtAmtMatched, *edtAmtToMatch, *edtApplyAmount;
  ui::TLabel *lblPayRef, *lblStatus, *lblDeposit;
  ui::TRadioGroup* rgselection;
  ui::TMemo* memNotes;
  ui::TDBGrid *grdList, *grdInvoices, *grdDeposits;
  ui::TGridColumn *colInvAmount, *colBalance, *colDiscount, *colPaidAmount, *colRounding, *colPay, *colPayType, *colSubNo,
      *colInvNo;
  coreui::TFrmPopDrpBankAcctLook* BankLookup = nullptr;

  db::TQuery qryList, qryDeposits, qryPayTypes;
  db::TMemData mdInvoices;
  db::TDataSource dsList, dsDeposits, dsInvoices;

  std::string DefaultBankAccount, DefaultPayType;

 private:
  void pgMainChanging(bool& allow);
  void pgMainChange();
  void ShowListPage();
  void ShowStoredReceipt();
  void LoadOpenInvoices(const std::string& customer);
  void LoadDeposits(const std::string& customer);
  void CancelReceipt();
  void ShowInvoiceColumns(bool entering);
  void InvoicePosted();
  void SetAmount(double amount);
  void Recalc();
  bool Validate();
  bool Post();
  double SumOf(const std::string& field);
  std::string PayMethod();

  std::string mode_, singleCustomer_;
  double singleRefNo_ = 0;
  bool creditCardTerms_ = false;
  bool newPayment_ = false;
  bool entering_ = false;  // a receipt is being entered (the header is in insert)
  bool settingSelection_ = false;
  double amount_ = 0, amtMatched_ = 0, amtToMatch_ = 0;
  db::TQuery qryOpenInvCust_, qryOpenInvSingle_;
};

}  // namespace receivables
