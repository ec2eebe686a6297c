#pragma once
// "PO Type Selection": every screen that creates a purchase order chooses its PO type here and, for a
// type that is not auto-numbered, types the PO number. The choice lands in SelectedPOType and
// SelectedPONumber.
#include <string>
#include <vector>

#include "core/ui/screens/vyx_form.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace purchasing {

// The characters a PO number or prefix may not hold: double and single quote, comma, backquote.
bool IsQuoteLikeKey(char32_t key);
// A quote-like key is refused with a beep: the key is dropped. True when it was refused.
bool RefuseQuoteLikeKey(char32_t& key);

struct TMRPPOTypeSelRec {
  bool Cancelled = true;
  std::string POType;
};

struct TPOTypeRow {
  std::string POType, Prefix, AutoNum;
};

class TfrmSelectPOType : public coreui::TVyxForm {
 public:
  enum class TMode { Numbering, TypeOnly };

  explicit TfrmSelectPOType(ui::TComponent* owner = nullptr);

  ui::TLabel *lblPOType, *lblPONumber, *lblSupplier, *lblSupplierName;
  ui::TComboBox* cboPOType;
  ui::TEdit* edtPONumber;
  ui::TButton* btnOK;

  TMode Mode = TMode::Numbering;
  bool DrawNumber = false;
  bool Accepted = false;
  std::string ChosenType, DefaultType;
  std::vector<TPOTypeRow> Types;

  void Setup(TMode mode, const std::string& supplier, bool drawNumber);
  const TPOTypeRow* SelectedRow() const;
  void TypeChanged();
  void btnOKClick();

  // True when OK was pressed; sets SelectedPOType and, when numbering, SelectedPONumber.
  static bool SelectPONumber(const std::string& supplier, bool drawNumber);
  static TMRPPOTypeSelRec SelectPOTypeOnly();

 private:
  static TfrmSelectPOType* Run(TMode mode, const std::string& supplier, bool drawNumber);
};

// The free function the screens call.
inline bool SelectPONumber(const std::string& supplier, bool drawNumber) {
  return TfrmSelectPOType::SelectPONumber(supplier, drawNumber);
}

}  // namespace purchasing
