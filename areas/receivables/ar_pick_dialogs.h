#pragma once
// The two small dialogs of the receivables screens: the transaction date of a reversal or refund, which can
// refuse dates the ledger does not take, and the customer a new payment is for.
#include <string>

#include "platform/base/datetime.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace coreui {
class TFrmPopDrpCustLook;
}

namespace receivables {

class TfrmSelectDate : public ui::TForm {
 public:
  explicit TfrmSelectDate(ui::TComponent* owner = nullptr);
  void btnOKClick();
  bool CheckLedgerDate = false;
  ui::TLabel* lblPrompt;
  ui::TDateEdit* edtDate;
  ui::TButton *btnOK, *btnCancel;
};

class TfrmSelectARCustomer : public ui::TForm {
 public:
  explicit TfrmSelectARCustomer(ui::TComponent* owner = nullptr);
  ui::TLabel* lblCustName;
  ui::TEdit* edtCustName;
  ui::TButton *btnOK, *btnCancel;
  coreui::TFrmPopDrpCustLook* CustLookup = nullptr;
};

// True when the user confirmed; then `date` is the date chosen, else it stays as it was.
bool SelectTransactionDate(base::TDateTime& date, const std::string& caption, const std::string& prompt,
                           bool checkLedgerDate);
// The name typed or picked; empty when cancelled.
std::string SelectARCustomer();

}  // namespace receivables
