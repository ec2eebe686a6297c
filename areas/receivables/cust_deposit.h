#pragma once
// "Customer Deposits": money a customer paid in advance, optionally for one of its open sales orders; later
// refunded in part or whole, reversed (also as a returned cheque) and printed as a receipt. What the customer
// payments screen applies of a deposit is kept in its APPLIEDAMOUNT.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpBankAcctLook;
class TFrmPopDrpCustLook;
}  // namespace coreui

namespace receivables {

class TfrmCustDeposit : public coreui::TVyxForm {
 public:
  explicit TfrmCustDeposit(ui::TComponent* owner = nullptr);
  ~TfrmCustDeposit() override;

  // "Reversed-NSF", "Reversed", "Open" or "Closed".
  static std::string GetDepositStatus(bool reversed, bool nsf, double deposit, double applied, double returned);

  void RefreshList();
  void UpdateControls();
  void SetEditMode(int mode);  // 0 browse, 1 editing a stored deposit, 2 entering a new one
  int EditMode() const { return mode_; }
  bool ValidateDeposit();
  void CustomerChanged();
  bool ChangePage(ui::TTabSheet* page);

  void btnNewClick();
  void btnUpdateClick();
  void btnCancelClick();
  void btnReturnClick();  // refund
  void bbnDeleteClick();  // reverse
  void bbnReportClick();
  void bbnPrintListClick();
  void FormCloseQuery(bool& canClose);

  db::TQuery qryList, qryDetail, qryPayTypes, qryOrders, qryReceipt;
  rpt::TppDBPipeline ppDepositPipe{"ppDepositPipe", &qryReceipt};
  rpt::TppReport ppCustDeposit;
  db::TDataSource dsList, dsDetail;
  ui::TPageControl* pgDeposit;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TPanel *pnlButtons, *pnlListTop;
  ui::TDBGrid* DepositGrid;
  ui::TCheckBox *chkInclOpen, *chkInclClosed, *chkInclReversed;
  ui::TEdit* feSearchText;
  ui::TButton *btnRefresh, *btnNew, *bbnDelete, *btnCancel, *btnUpdate, *btnReturn, *bbnReport, *bbnPrintList, *bbnOk;
  ui::TDBEdit *edtCustName, *editGroup, *edtOrig, *edtBANKCODE, *edtApplied, *edtReturned;
  ui::TDBDateEdit* edtDepositDate;
  ui::TDBComboBox *cmbSO, *edtType;
  ui::TDBMemo* memNotes;
  ui::TLabel *lblPayRef, *lblStatus, *lblReversalDate;
  coreui::TFrmPopDrpCustLook* CustLookup = nullptr;
  coreui::TFrmPopDrpBankAcctLook* BankLookup = nullptr;

 private:
  void pgDepositChanging(bool& allow);
  void pgDepositChange();
  bool OpenDetail(double uniId);
  bool PostPending();
  void LoadOrders();
  void BuildReceiptLayout();
  double CurrentUniId();
  std::string ListStatus();
  int mode_ = 0;
  std::string ordersCustomer_;
};

// The main menu's command: an open screen comes to the front, else one is shown modally and freed.
void ShowCustomerDeposits();

}  // namespace receivables
