#pragma once
// "Ship Methods": the ways goods are sent and the freight each costs, a flat amount or a freight formula over
// the shipment's zone, weight, volume and pieces, which "&Test Rule" tries with 123 for each of them.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace sales {

class TfrmShipMethods : public coreui::TVyxForm {
 public:
  explicit TfrmShipMethods(ui::TComponent* owner = nullptr);
  ~TfrmShipMethods() override;

  db::TQuery qryShipMethods{"qryShipMethods"}, qryTaxCodes{"qryTaxCodes"};
  db::TDataSource dsShipMethods, dsTaxCodes;
  ui::TPageControl* pcMethods;
  ui::TTabSheet *tsList, *tsDetail;
  ui::TDBGrid* grdMethods;
  ui::TDBEdit *dbeShipMethod, *dbeMethodDesc, *dbeFixedAmount;
  ui::TLabel* lblFixedAmount;
  ui::TGroupBox* gbFreight;
  ui::TDBCheckBox *dbcFreightRules, *dbcTaxIncluded;
  ui::TDBMemo* dbmCalcRules;
  ui::TDBLookupComboBox* cmbTaxCode;
  ui::TButton *btnNew, *btnCancel, *btnDelete, *btnTestRule, *bbnPrintList, *btnOk, *btnHint;
  bool Adding = false;

  void btnNewClick();
  void btnCancelClick();
  void btnDeleteClick();
  void btnTestRuleClick();
  void bbnPrintListClick();
  void btnHintClick();
  void btnOkClick();
  // "Flat Amount" or the formula, by "Use Freight Rules".
  void ShowAmountOrFormula();
  void UpdateTestRuleButton();
  void tsListShow();
  void tsDetailShow();

 private:
  void BeforePost();
  void NewRecord();
  bool PostPending();
  bool Inserting() const;
  double currentKey_ = 0;
};

// One screen at a time, not modal; an open one comes to the front.
void ShowShipMethods();

}  // namespace sales
