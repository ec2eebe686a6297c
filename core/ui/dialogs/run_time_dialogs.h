#pragma once
// Small modal dialogs built in code when a screen needs one value: a decimal number, an amount, an integer, or
// the choice between all suppliers and the item's own. Sizes are in dialog units of the dialog's font.
#include <string>

#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/std_controls.h"

namespace coreui {

// Dialog units of a font: the average character of the 52 letters A-Z and a-z, cx wide and cy high; a
// horizontal unit is cx/4 pixels, a vertical one cy/8.
struct TDialogUnits {
  int cx = 0, cy = 0;
  explicit TDialogUnits(const ui::TFont& font);
  int X(int units) const;
  int Y(int units) const;
};
int MulDiv(int number, int numerator, int denominator);  // rounded to the nearest

class TRunTimeInputDialog : public ui::TForm {
 public:
  explicit TRunTimeInputDialog(ui::TComponent* owner = nullptr);
  ui::TLabel* lblPrompt = nullptr;
  ui::TSpinEdit* edtValue = nullptr;
  ui::TRadioGroup* rgScope = nullptr;
  ui::TButton* btnOK = nullptr;
  ui::TButton* btnCancel = nullptr;

  void BuildValueDialog(const std::string& caption, const std::string& prompt, double value,
                        ui::TSpinValueType type, int editWidthUnits);
  void BuildSupplierScopeDialog(const std::string& caption, const std::string& groupTitle);

 private:
  void AddButtons(int okLeft, int cancelLeft, int top);
};

double InputFloatDialog(const std::string& caption, const std::string& prompt, double value);
double InputAmountDialog(const std::string& caption, const std::string& prompt, double value);
int InputIntegerDialog(const std::string& caption, const std::string& prompt, int value);
// 0 all suppliers, 1 the item's own; the group's index on OK (-1 with nothing chosen), 10 on Cancel.
int SupplierScopeDialog(const std::string& caption, const std::string& groupTitle);

}  // namespace coreui
