#pragma once
// "System Defaults": the company's SYSTEMDEF row: defaults of new customers, suppliers and purchase-order
// lines, the payment types and bank accounts of customer and supplier payments, and the window state each
// main screen opens in. Saved only when the bank accounts suit the payment types.
#include <string>

#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/db/table.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpBankAcctLook;
}

namespace shell {

class TfrmSysDefault : public ui::TForm {
 public:
  explicit TfrmSysDefault(ui::TComponent* owner);

  void FormCreate();
  void FormClose(ui::TCloseAction& action);
  void EditStatusList(bool supplier);
  void dxDBLookupCustStatusDropDown();
  void dxDBLookupSuppStatusDropDown();
  void edtCUSTBANKACCEnter();
  void edtSUPPBANKACCEnter();
  void btnSaveClick();
  void btnCloseClick();
  // The first rule the bank accounts and payment types break, with the control to focus; empty when none.
  std::string CheckAccounts(ui::TControl*& focus);

  db::TTable tblSysDef;
  db::TDataSource dsSysDef, dsPayTypes, dsPayTypeAR;
  db::TQuery qryPayTypes, qryPayTypeAR, qryItype;
  ui::TPageControl* pcMain;
  ui::TTabSheet *tsValues, *tsScreens;
  ui::TButton *btnSave, *btnClose;
  ui::TDBLookupComboBox *dxDBLookupCustStatus, *dxDBLookupSuppStatus, *cboCustPayType, *cboSuppPayType;
  ui::TDBComboBox* cboPOLineType;
  ui::TDBEdit *edtCUSTBANKACC, *edtSUPPBANKACC;
  coreui::TFrmPopDrpBankAcctLook *custBankLookup = nullptr, *suppBankLookup = nullptr;
};

// Brings an open System Defaults window to the front, or shows one modally.
void ShowSystemDefaults();

}  // namespace shell
