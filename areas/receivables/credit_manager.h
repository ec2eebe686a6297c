#pragma once
// "Credit Manager": the credit-control settings of every customer at once (limit checking and the limit, the
// sales-order warning with its message, the blocks on order entry and picking), with the count of each
// customer's uncleared credit alerts; and "Credit Limit Alerts", where one customer's alerts are reviewed and
// cleared.
#include <map>
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace receivables {

class TfrmCreditMgrAlerts : public coreui::TVyxForm {
 public:
  explicit TfrmCreditMgrAlerts(ui::TComponent* owner = nullptr);
  ~TfrmCreditMgrAlerts() override;

  void LoadAlerts(const std::string& customer);
  void RefreshAlerts();
  void btnClearClick();

  db::TQuery qryAlerts, qryClear;
  db::TDataSource dsAlerts;
  ui::TDBGrid* grdAlerts;
  ui::TRadioButton *rbUncleared, *rbAll;
  ui::TButton *btnClear, *btnClose;

 private:
  std::string customer_;
};

class TfrmCreditManager : public coreui::TVyxForm {
 public:
  explicit TfrmCreditManager(ui::TComponent* owner = nullptr);
  ~TfrmCreditManager() override;

  void LoadCustomers();
  void RefreshAlertCounts();
  // The uncleared alerts of a customer as counted when the counts were last read; 0 for none.
  int AlertCount(const std::string& customer) const;
  // Posts a pending row edit; false when its checks refuse it (the refusal was shown).
  bool PostPending();

  void btnAlertsClick();
  void btnCreditStatusClick();
  void btnCancelClick();
  void btnCloseClick();

  int AccountingConfig = 0;
  db::TQuery qryCust;
  db::TDataSource dsCust;
  ui::TPanel *pnlButtons, *pnlMessage;
  ui::TDBGrid* grdCust;
  ui::TGridColumn *colCustName, *colCreditLimit, *colCheckLimit, *colWarnSO, *colBlockSO, *colBlockPick, *colAlerts;
  ui::TLabel* lblMessage;
  ui::TDBMemo* memWarnSOMsg;
  ui::TButton *btnClose, *btnCancel, *btnAlerts, *btnCreditStatus;

 private:
  void BindFieldEvents();
  void UpdateMessageState();
  void UpdateButtons();
  void qryCustBeforePost();
  std::string CurrentCustomer();
  std::map<std::string, int> alertCounts_;
};

// The main menu's command: one screen, shown non-modally; its rows are read again when it was not showing.
void ShowCreditManager();
// The customer's alerts, modally.
void ShowCreditAlerts(const std::string& customer);

}  // namespace receivables
