#pragma once
// "Serialized Receipt": a receipt quantity, a location and a start value per characteristic, from which the
// item inventory module generates the receipt lines, numbering serialised values from the start values or
// from the item's automatic serial format.
#include <string>
#include <vector>

#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"

namespace coreui {
class TFrmPopDrpItemLocLook;
}

namespace inventory {

class TDmItemInv;

class TFrmSerCharReceipt : public ui::TForm {
 public:
  explicit TFrmSerCharReceipt(ui::TComponent* owner = nullptr);

  ui::TGroupBox* gbxItem;
  ui::TLabel *lblItemCd, *lblDescript, *lblQty, *lblLocation;
  ui::TEdit *edtItemCd, *edtItemDescript;
  ui::TScrollBox* scxCtrls;
  ui::TSpinEdit* spnRecQty;
  ui::TButtonEdit* edtLocation;
  ui::TPanel *pnlBott, *pnlCtrls;
  ui::TButton *btnOK, *btnCancel;
  // One per characteristic specification, in specification order; with their labels.
  std::vector<ui::TControl*> CharEdits;
  std::vector<ui::TLabel*> CharLabels;

  TDmItemInv* ItemInv = nullptr;
  int CaretPos = 0;
  bool SingleMode = false;

  void Setup(TDmItemInv& itemInv);
  int GetRecQty() const;
  void SetRecQty(int qty);
  void FormShow();
  void spnRecQtyChange();
  void btnOKClick();

 private:
  coreui::TFrmPopDrpItemLocLook* locLookup_ = nullptr;
};

// The modal result (ui::mrOk after lines were generated). Qty and caretPos continue what was typed into the
// caller's serial-quantity edit; caretPos 0 selects the whole quantity.
int ShowSerCharReceipt(TDmItemInv& itemInv, int qty, int caretPos);
// One line after the existing ones, quantity 1, the automatic numbering carrying on.
int ShowSerCharReceiptSingle(TDmItemInv& itemInv);
// What a key typed into a serial-quantity box makes of its text: the quantity and the caret after it; false for
// a key the box ignores (anything but a digit or backspace).
bool SerialQtyAfterKey(const ui::TCustomEdit& edit, char32_t key, int& qty, int& caret);

}  // namespace inventory
