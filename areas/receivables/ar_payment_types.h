#pragma once
// "AR Payment Types": the customer payment types (PAYTYPE_AR), each bound to one payment method. A code once
// stored keeps its name, and a type still named by payments, deposits or customer terms stays.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/grid.h"

namespace receivables {

class TfrmARPaymentTypes : public coreui::TVyxForm {
 public:
  explicit TfrmARPaymentTypes(ui::TComponent* owner = nullptr);
  ~TfrmARPaymentTypes() override;

  void btnNewClick();
  void btnDeleteClick();
  void btnCancelClick();
  void FormCloseQuery(bool& canClose);

  db::TQuery qryPayTypes;
  db::TDataSource dsPayTypes;
  ui::TDBGrid* gridMain;
  ui::TPanel* pnlButtons;
  ui::TButton *btnNew, *btnDelete, *btnCancel, *btnClose;

 private:
  void BeforePost(db::TDataSet& d);
  void AfterPost(db::TDataSet& d);
  std::string editType_;  // the code when the edit began
};

// Creates the screen, shows it modally and frees it.
void ShowARPaymentTypes();

}  // namespace receivables
