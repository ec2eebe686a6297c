#pragma once
// The five in-place editors of the from/to grid and the routines that move values between an editor and
// the model. Editors take Tab themselves (the grid's key routing moves between cells).
#include <string>
#include <vector>

#include "platform/base/variant.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/grids/draw_grid.h"

namespace inventory {

// A location code with a lookup button.
class TLocEdit : public ui::TButtonEdit {
 public:
  explicit TLocEdit(ui::TComponent* owner = nullptr);
  base::Variant Value() const { return Text(); }
  ui::TMouseWheelUpDownEvent OnMouseWheelUp, OnMouseWheelDown;
  void UserMouseWheel(int delta, ui::TShiftState shift, ui::TPoint pos);
  bool WantsKey(int key, ui::TShiftState shift) const override;
};

class TTextEdit : public ui::TEdit {
 public:
  explicit TTextEdit(ui::TComponent* owner = nullptr);
  virtual base::Variant GetValue() const;  // Null for an empty text
  virtual void SetValue(const base::Variant& value);
  virtual bool IsEmpty() const { return Text().empty(); }
  bool WantsKey(int key, ui::TShiftState shift) const override;

 protected:
  bool AcceptChar(char32_t c) const override;  // no leading blanks
};

class TNumberEdit : public TTextEdit {
 public:
  explicit TNumberEdit(ui::TComponent* owner = nullptr);
  std::string AllowedDigits;  // the digits the edit takes; the separators are always taken
  bool AllowNegative = true;
  int Decimals = -1;
  base::Variant GetValue() const override;  // rounded half away from zero to Decimals when they are set
  void SetValue(const base::Variant& value) override;
  double AsFloat() const { return GetValue().AsFloat(); }
  // Only for a non-empty text: whether it is a number this edit allows.
  void ValidateText(bool& ok, std::string& errorText) const;

 protected:
  void KeyPress(char32_t& key) override;
};

// A date; no date shows as an empty editor and reads as the blank date.
class TDateEdit : public ui::TDateTimePicker {
 public:
  explicit TDateEdit(ui::TComponent* owner = nullptr);
  static base::TDateTime NullDate() { return base::TDateTime(-700000.0); }
  bool WantsKey(int key, ui::TShiftState shift) const override;
};

// Only the listed options can be chosen.
class TListEdit : public ui::TComboBox {
 public:
  explicit TListEdit(ui::TComponent* owner = nullptr);
  base::Variant GetValue() const;  // Null when blank
  bool WantsKey(int key, ui::TShiftState shift) const override;
};

// Editor values by the editor's class.
base::Variant GetEditorValue(ui::TControl* edit);
base::Variant GetEditorTypedValue(ui::TControl* edit);
void SetEditorValue(ui::TControl* edit, const base::Variant& value);
void ValidateEditorText(ui::TControl* edit, bool& ok, std::string& errorText);

}  // namespace inventory
