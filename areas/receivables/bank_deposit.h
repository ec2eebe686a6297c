#pragma once
// "Bank Deposits": bank deposit slips. A slip (a DEPOSIT row) gathers the cash and cheque receipts not yet banked
// for one bank account (customer payment groups, customer deposits and deposit transfers); saving it stamps them
// with the slip, deleting an unreconciled slip gives them back. A slip prints on its account's slip layout.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/db/query.h"
#include "platform/report/pipeline.h"
#include "platform/report/report.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace coreui {
class TFrmPopDrpBankAcctLook;
}

namespace receivables {

class TfrmDeposit : public coreui::TVyxForm {
 public:
  explicit TfrmDeposit(ui::TComponent* owner = nullptr);
  ~TfrmDeposit() override;

  void RefreshSlipList();
  // mode "ALL": the receipts still to bank into `bank`; "ONE": the lines of slip `slipNo`.
  void LoadSlipLines(const std::string& mode, const std::string& bank, double slipNo);
  void BankAccountChosen();
  void SlipDateChanged();
  // Ticks or unticks the line at the memory table's current row.
  void SetLineTicked(bool ticked);
  bool NewSlip() const { return newSlip_; }
  bool ChangePage(ui::TTabSheet* page);

  void btnAddClick();
  void btnupdateClick();
  void btnCancelClick();
  void bbnDeleteClick();
  void bbnPrintListClick();
  void nfBtn1Click();

  db::TQuery qryList, qryDetail, qryAccount;
  db::TMemData qryUpdatePay_{"qryUpdatePay"};
  db::TDataSource dsList, dsDetail, dsLines;
  rpt::TppDBPipeline ppDepositPipe{"ppDepositPipe", &qryAccount};
  rpt::TppDBPipeline ppLinesPipe{"ppLinesPipe", &qryUpdatePay_};
  rpt::TppReport ppDeposit;
  ui::TPageControl* pgDeposit;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TPanel *pnlButtons, *pnlListTop, *pnlSlip;
  ui::TDBGrid *dxDBGrid1, *POLine;
  ui::TGridColumn* POLineMATCH;
  ui::TEdit* feSearchText;
  ui::TButton *bbnSearch, *btnAdd, *btnupdate, *btnCancel, *bbnDelete, *bbnPrintList, *nfBtn1, *btnExit;
  ui::TDBEdit *InvNO, *dxDBEdit2, *invtotal, *edtBankAccount;
  ui::TDBDateEdit* duedate;
  ui::TLabel *lubacc, *lblStatus;
  coreui::TFrmPopDrpBankAcctLook* BankLookup = nullptr;
  ui::TButton* btnBankAccount = nullptr;  // drops the bank accounts down while a slip is made

 private:
  void pgDepositChanging(bool& allow);
  void pgDepositChange();
  void ViewSlip();
  void UpdateControls();
  void ProposeReference();
  void BuildSlipLayout();
  double CurrentSlip();
  bool newSlip_ = false;
  double rememberedSlip_ = 0;
};

// The main menu's "Bank Deposits": an open screen comes to the front, else one is shown modally and freed.
void ShowBankDeposits();
// The report-editing menu's "Bank Deposit Slip": the designer on the slip report.
void EditBankDepositSlip();

}  // namespace receivables
