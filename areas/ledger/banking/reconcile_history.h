#pragma once
// The companions of the account reconciliation: the history of an account's posted statements (opened
// read-only in the cash book, the newest one reversible) and the two-line reconciliation journal for bank
// charges, card fees, merchant fees and interest, whose bank line arrives in the cash book already matched.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/mem_data.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"
#include "platform/ui/model/form.h"

namespace ledger {

class TfrmReconcileHistory : public ui::TForm {
 public:
  explicit TfrmReconcileHistory(ui::TComponent* owner = nullptr);
  ~TfrmReconcileHistory() override;
  std::string ClassName() const override { return "TfrmReconcileHistory"; }

  // An open history is brought to the front and, asked for another account, reloads for it.
  static void ShowHistory(const std::string& code, const std::string& description);
  static TfrmReconcileHistory* Instance();

  void LoadHistory();
  void btnReverseClick();
  void btnDetailsClick();

  std::string BankCode, BankDesc;
  db::TMemData memHistory;
  db::TDataSource dsHistory;
  ui::TDBGrid* dbgHistory;
  ui::TButton *btnReverse, *btnDetails, *btnClose;
};

class TfrmBankReconJE : public ui::TForm {
 public:
  explicit TfrmBankReconJE(ui::TComponent* owner = nullptr);
  std::string ClassName() const override { return "TfrmBankReconJE"; }

  // kind "INT", "FEES", "CRCARDFEES" or "MERCHFEES"; true when a journal was posted.
  static bool Execute(const std::string& kind, const std::string& code);

  void Prepare(const std::string& kind, const std::string& code);
  void btnUpdateClick();

  std::string Kind, BankCode, DebitAccount, CreditAccount;
  ui::TLabel *lblAccount, *lblAmount;
  ui::TCurrencyEdit* edAmount;
  ui::TDateTimePicker* dtpDate;
  ui::TEdit* edDescription;
  ui::TButton *btnUpdate, *btnCancel;
};

}  // namespace ledger
