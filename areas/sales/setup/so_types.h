#pragma once
// The sales order types: a list and a details page over the JOBTYPE rows of the "Sales Orders" class, the
// company's default type, and the way to the type's screen configuration.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/db/data_source.h"
#include "platform/db/query.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/grids/db_controls.h"
#include "platform/ui/grids/grid.h"

namespace sales {

class TfrmJobTypeSales : public coreui::TVyxForm {
 public:
  explicit TfrmJobTypeSales(ui::TComponent* owner = nullptr);
  ~TfrmJobTypeSales() override;

  db::TQuery qryJobType{"qryJobType"};
  db::TDataSource dsJobType;
  ui::TPageControl* pcTypes;
  ui::TTabSheet *tsList, *tsDetails;
  ui::TDBGrid* grdTypes;
  ui::TPanel* pnlButtons;
  ui::TLabel *lblDefaultCaption, *lblDefault, *lblInUse, *lblUseDefault;
  ui::TButton *btnNew, *btnDelete, *btnCancel, *btnSetDefault, *btnOk, *btnScreenConfig;
  ui::TDBEdit *dbeJobType, *dbePrefix, *dbeDescript, *dbeInvoiceF;
  ui::TDBCheckBox *dbcInactive, *dbcShipping, *dbcScheduling, *dbcOperation;
  // The layout fields, in the order INVOICETEMP, SHIPPINGTEMP, ACKTEMP, QUOTETEMP, with their pick buttons.
  ui::TDBEdit* dbeLayouts[4];
  ui::TButton* btnLayouts[4];
  ui::TDBEdit *dbeJobSheet;

  void btnNewClick();
  void btnDeleteClick();
  void btnCancelClick();
  void btnSetDefaultClick();
  void btnOkClick();
  void btnScreenConfigClick();
  // Puts the chosen layout's name into the column (one of the four layout columns).
  void SelectLayout(const std::string& column);
  void tsDetailsShow();
  // A pending edit posted; false (the error shown) when it was refused.
  bool PostPending();
  std::string CurrentType() const;

 private:
  void BeforePost();
  void AfterPost();
  void NewRecord();
  void RefreshUseDefault();
  void InactiveClick();
  void ShippingClick();
  void ReopenAt(const std::string& type);
  std::string oldKey_;
  bool adding_ = false, creating_ = true;
};

// Creates the screen, shows it modally and frees it.
void ShowSOTypes();

}  // namespace sales
