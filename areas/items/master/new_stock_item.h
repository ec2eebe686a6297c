#pragma once
// The "New Stock Item" dialog: a new item with, for a purchased one, its
// supplier and manufacturer cross-references and its supplier price, all
// written in one transaction.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {
class TFrmPopDrpSuppLook;
class TFrmPopDrpMfgLook;
} // namespace coreui

namespace items {

class TFrmPopDrpItemCatLook;

class TFrmNewStockItem : public coreui::TVyxForm {
public:
  explicit TFrmNewStockItem(ui::TComponent *owner = nullptr);

  ui::TGroupBox *grpRequired, *grpOptional;
  ui::TEdit *edtItemID, *edtDescription, *edtUM;
  ui::TRadioButton *rbPurchased, *rbManufactured;
  ui::TButtonEdit *edtCategory;
  ui::TPanel *pnlScheduling, *pnlSupplierID, *pnlSupplierInfo, *pnlMfgrID,
      *pnlMfgrPartNo;
  ui::TLabel *lblJobDays;
  ui::TSpinEdit *seLeadDays, *seJobDays;
  ui::TCheckBox *chkCTO;
  ui::TButtonEdit *edtSupplier;
  ui::TEdit *edtSuppPartNo, *edtSuppDescription, *edtSuppUM;
  ui::TButtonEdit *edtMultiplier;
  ui::TCurrencyEdit *cedSuppPrice;
  ui::TCheckBox *chkUseAsEstCost;
  ui::TButtonEdit *edtManufacturer;
  ui::TEdit *edtMfgrPartNo;
  ui::TButton *btnOK, *btnCancel;

  bool AutoCalcLeadDays = false;

  virtual void InitForm();
  void UpdateLayout();
  bool ValidateEntries();
  void btnOKClick();
  void rbPurchasedClick();
  void rbManufacturedClick();
  void edtMultiplierButtonClick();
  void SupplierChanged();

  TFrmPopDrpItemCatLook *CategoryLookup() const { return categoryLookup_; }

private:
  bool Purchased() const { return rbPurchased->Checked(); }
  bool HasSupplier() const;
  std::string SupplierCurrency() const;

  TFrmPopDrpItemCatLook *categoryLookup_ = nullptr;
  coreui::TFrmPopDrpSuppLook *supplierLookup_ = nullptr;
  coreui::TFrmPopDrpMfgLook *manufacturerLookup_ = nullptr;
  int supplierIDHeight_ = 0, supplierInfoHeight_ = 0, mfgrIDHeight_ = 0,
      mfgrPartNoHeight_ = 0;
  int schedulingHeight_ = 0;
  std::string supplierCurrency_;
};

// The question about a supplier price of zero: 6 blank price, 7 zero price, 2
// cancel.
class TfrmNewStockItemZeroPriceDlg : public coreui::TVyxForm {
public:
  explicit TfrmNewStockItemZeroPriceDlg(ui::TComponent *owner = nullptr);
  ui::TLabel *lblLine1, *lblLine2;
  ui::TButton *btnBlankPrice, *btnZeroPrice, *btnCancel;
};

ui::TModalResult ShowZeroPriceDialog();
// True with the new item's code when the dialog ended with OK.
bool ShowNewStockItem(std::string &itemCode);

} // namespace items
