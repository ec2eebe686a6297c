#pragma once
// "One-Off Item Generator": a made-to-order item of its own for one customer's order line, from scratch or
// with a custom copy of an existing bill; item, cross-reference and bill are written together or not at all.
#include <string>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace sales {

class TFrmPopDrpBOMLookByMItemType;

struct TOneOffItemResult {
  std::string itemId, description, uom;
  double orderQty = 0;
};

class TfrmCreateCustomerItem : public coreui::TVyxForm {
 public:
  explicit TfrmCreateCustomerItem(ui::TComponent* owner = nullptr);
  // True when an item was generated; an open generator is brought to the front and gives false.
  static bool Execute(const std::string& shipToCustomer, TOneOffItemResult& result);

  // The prefix and the next customer item number not yet an item or descriptor ID (in capitals).
  std::string NextOneOffItemId();
  void ShowDefaults();
  void BomChosen();  // the lookup's row into the edits
  void rbScratchClick();
  void ShowGenerateFrom();  // the BOM edit for BOM Copy, the lead days for Scratch
  void btnGenerateClick();

  std::string ShipToCustomer;
  ui::TEdit *edtItemId, *edtDescription, *edtUM, *edtCustPartNo, *edtOrderQty, *edtBom;
  ui::TSpinEdit* seLeadDays;
  ui::TEdit* edtJobDays;
  ui::TComboBox* cboCategory;
  ui::TRadioButton *rbBomCopy, *rbScratch;
  ui::TButton *btnGenerate, *btnCancel;
  TFrmPopDrpBOMLookByMItemType* BomLookup = nullptr;
  double ChosenMethodKey = 0;  // 0 while no bill is chosen

 private:
  std::string prefix_, defaultCategory_, defaultUom_;
  int defaultLeadDays_ = 0;
  double defaultJobDays_ = 0;
};

}  // namespace sales
