/*
 * Cell editors for a grid, one each for locations, text, numbers, dates and list choices, plus the
 * functions the grid side uses to handle them without knowing which one it has. SetEditorValue
 * loads a cell's value and selects it, ValidateEditorText checks what was typed, and
 * GetEditorValue or GetEditorTypedValue reads it back. These functions find the editor's kind by
 * dynamic_cast. The number editor derives from the text editor, so where the two differ the number
 * test must come first.
 */
#include "areas/inventory/entry/from_to_editors.h"

#include "core/data/modules/vyx_utils.h"
#include "core/data/settings/typed_number.h"
#include "core/data/sql/math_utils.h"
#include "platform/base/exception.h"
#include "platform/base/strings.h"
#include "platform/ui/model/application.h"

namespace inventory {

namespace {
// Editors are flat, unowned, hidden and out of the tab order: the grid places and shows them.
void InitEditor(ui::TWinControl& edit) {
  edit.SetVisible(false);
  edit.SetTabStop(false);
}
// Tab comes to the editor, so the grid's key routing moves between cells.
bool EditorWantsKey(int key) {
  using namespace ui::vk;
  return key == Tab || key == Prior || key == Next || key == Return || key == Escape;
}

// Text does not count as a number even when it holds digits, so a number editor with Decimals of 0
// or more shows 0 for the string "12".
bool IsNumber(const base::Variant& v) {
  switch (v.Type()) {
    case base::VarType::Integer:
    case base::VarType::Int64:
    case base::VarType::Double:
    case base::VarType::Currency: return true;
    default: return false;
  }
}
}  // namespace

TLocEdit::TLocEdit(ui::TComponent* owner) : ui::TButtonEdit(owner) {
  InitEditor(*this);
  // Its one button is the drop-down: the location lookup opens from the edit's first button, and in a narrow cell
  // a second would leave the code no room.
  ClearButtons();
  ui::TEditButton drop;
  drop.Kind = ui::TEditButtonKind::bkDown;
  AddButton(drop);
}

bool TLocEdit::WantsKey(int key, ui::TShiftState shift) const {
  return EditorWantsKey(key) || ui::TButtonEdit::WantsKey(key, shift);
}

void TLocEdit::UserMouseWheel(int delta, ui::TShiftState shift, ui::TPoint pos) {
  ui::Application().RunUserAction(this, [&] {
    bool handled = false;
    // The sign of delta picks the handler; a delta of zero, or a direction with no handler set,
    // does nothing.
    if (delta > 0 && OnMouseWheelUp) OnMouseWheelUp(this, shift, pos, handled);
    if (delta < 0 && OnMouseWheelDown) OnMouseWheelDown(this, shift, pos, handled);
  });
}

TTextEdit::TTextEdit(ui::TComponent* owner) : ui::TEdit(owner) { InitEditor(*this); }

bool TTextEdit::WantsKey(int key, ui::TShiftState shift) const {
  return EditorWantsKey(key) || ui::TEdit::WantsKey(key, shift);
}

// Empty text reads as Null, not as an empty string; GetEditorTypedValue turns it back into an
// empty value of the editor's type.
base::Variant TTextEdit::GetValue() const { return Text().empty() ? base::Variant::Null() : base::Variant(Text()); }

void TTextEdit::SetValue(const base::Variant& value) {
  switch (value.Type()) {
    case base::VarType::Integer:
    case base::VarType::Int64: SetText(std::to_string(value.AsInt64())); break;
    case base::VarType::Double:
    case base::VarType::Currency: SetText(base::FloatToStr(value.AsFloat())); break;
    case base::VarType::Date: SetText(base::DateTimeToStr(value.AsDateTime())); break;
    case base::VarType::String: SetText(base::Trim(value.AsString())); break;
    default: SetText(""); break;
  }
}

// Only the text before the caret is looked at: with "AB", a blank is refused at the start but
// passed on to the base check after the A.
bool TTextEdit::AcceptChar(char32_t c) const {
  // A value never starts with blanks.
  if (c == U' ' && base::Trim(Text().substr(0, static_cast<size_t>(SelStart()))).empty()) return false;
  return ui::TEdit::AcceptChar(c);
}

// AllowedDigits is filled once, at construction, while the separators are asked for again at each
// key and each validation.
TNumberEdit::TNumberEdit(ui::TComponent* owner) : TTextEdit(owner), AllowedDigits(core::TVyxNumChr::GetDigitChars()) {
  Alignment = ui::TAlignment::taRightJustify;
}

base::Variant TNumberEdit::GetValue() const {
  if (Text().empty()) return base::Variant::Null();
  // Negative Decimals switches the editor to text mode: the entry comes back as the string typed,
  // neither converted nor rounded.
  if (Decimals < 0) return Text();
  // Halves round away from zero: with Decimals at 0, 2.5 gives 3 and -2.5 gives -3.
  return core::MathUtils().RoundHalfAway(Decimals, core::ReadTypedNumber(Text()));
}

void TNumberEdit::SetValue(const base::Variant& value) {
  if (Decimals < 0) {
    TTextEdit::SetValue(value);
    return;
  }
  // Null and other non-numbers show as 0 here, whereas a text editor would go blank.
  const double number = IsNumber(value) ? value.AsFloat() : 0.0;
  TTextEdit::SetValue(core::MathUtils().RoundHalfAway(Decimals, number));
}

void TNumberEdit::KeyPress(char32_t& key) {
  // Only printable ASCII is filtered, so control keys such as Backspace go straight to the base
  // handler. A refused key returns before reaching it.
  if (key >= 32 && key < 127) {
    const char c = static_cast<char>(key);
    const std::string separators = core::TVyxNumChr::GetSeparatorChars();
    if (AllowedDigits.find(c) == std::string::npos && separators.find(c) == std::string::npos) return;
    // Whether a key is valid depends on its place, so the check gets the current text, the caret
    // and the selection the key would replace.
    if (!core::TVyxNumChr::IsValidNumericKey(c, Text(), AllowNegative, Decimals, SelStart(), SelLength())) return;
  }
  TTextEdit::KeyPress(key);
}

// Sets ok only to false, never to true, so the caller must set it to true first, as
// ValidateEditorText does. Empty text passes.
void TNumberEdit::ValidateText(bool& ok, std::string& errorText) const {
  if (Text().empty()) return;
  try {
    double value = 0;
    if (!core::TryReadTypedNumber(Text(), value)) {
      ok = false;
      errorText = "'" + Text() + "' is not a valid numeric value.";
      return;
    }
    // There is no return here, so the character check below can still replace this message with
    // its own.
    if (!AllowNegative && value < 0) {
      ok = false;
      errorText = "Negative values are not allowed.";
    }
    // SetValue puts text in without going through KeyPress, so the characters are checked again
    // over the whole text.
    const std::string separators = core::TVyxNumChr::GetSeparatorChars();
    for (char c : Text())
      if (AllowedDigits.find(c) == std::string::npos && separators.find(c) == std::string::npos) {
        ok = false;
        errorText = "'" + Text() + "' is not an allowed numeric value.";
        return;
      }
  } catch (const std::exception& e) {
    // An exception while reading the number becomes a validation error instead of leaving the
    // editor.
    ok = false;
    errorText = e.what();
  }
}

TDateEdit::TDateEdit(ui::TComponent* owner) : ui::TDateTimePicker(owner) {
  InitEditor(*this);
  // A new editor holds no date until SetEditorValue gives it one.
  SetNull();
}

bool TDateEdit::WantsKey(int key, ui::TShiftState shift) const {
  return EditorWantsKey(key) || ui::TDateTimePicker::WantsKey(key, shift);
}

TListEdit::TListEdit(ui::TComponent* owner) : ui::TComboBox(owner) {
  InitEditor(*this);
  SetStyle(ui::TComboBoxStyle::csDropDownList);
}

bool TListEdit::WantsKey(int key, ui::TShiftState shift) const {
  return EditorWantsKey(key) || ui::TComboBox::WantsKey(key, shift);
}

// The trimmed copy only decides whether anything is chosen; the text itself is returned with its
// blanks, as it stands in the list.
base::Variant TListEdit::GetValue() const {
  const std::string text = base::Trim(Text());
  return text.empty() ? base::Variant::Null() : base::Variant(Text());
}

// A number editor is matched by the TTextEdit test. A null pointer or any other control gives
// Null.
base::Variant GetEditorValue(ui::TControl* edit) {
  if (auto* loc = dynamic_cast<TLocEdit*>(edit)) return loc->Value();
  if (auto* text = dynamic_cast<TTextEdit*>(edit)) return text->GetValue();
  if (auto* date = dynamic_cast<TDateEdit*>(edit)) return date->DateTime();
  if (auto* list = dynamic_cast<TListEdit*>(edit)) return list->GetValue();
  return base::Variant::Null();
}

base::Variant GetEditorTypedValue(ui::TControl* edit) {
  base::Variant value = GetEditorValue(edit);
  if (!value.IsNullOrEmpty() && !(value.Type() == base::VarType::String && value.AsString().empty())) return value;
  // Must come before the TTextEdit test, which would also match and return an empty string. An
  // empty number editor gives 0.0 even in text mode, where a filled one gives a string.
  if (dynamic_cast<TNumberEdit*>(edit)) return 0.0;
  if (dynamic_cast<TDateEdit*>(edit)) return TDateEdit::NullDate();
  if (dynamic_cast<TLocEdit*>(edit) || dynamic_cast<TTextEdit*>(edit) || dynamic_cast<TListEdit*>(edit))
    return std::string();
  return value;
}

void SetEditorValue(ui::TControl* edit, const base::Variant& value) {
  if (auto* loc = dynamic_cast<TLocEdit*>(edit)) {
    // Only strings are taken as a location; any other type clears the editor.
    loc->SetText(value.Type() == base::VarType::String ? value.AsString() : std::string());
    loc->SelectAll();
  } else if (auto* text = dynamic_cast<TTextEdit*>(edit)) {
    text->SetValue(value);
    text->SelectAll();
  } else if (auto* date = dynamic_cast<TDateEdit*>(edit)) {
    // A number is accepted as a date serial; text is not parsed and leaves the editor without a
    // date.
    if (IsNumber(value) || value.Type() == base::VarType::Date) date->SetDateTime(value.AsDateTime());
    else date->SetNull();
  } else if (auto* list = dynamic_cast<TListEdit*>(edit)) {
    if (value.Type() == base::VarType::String) list->SetText(value.AsString());
    else list->SetItemIndex(-1);
    list->SelectAll();
  }
}

// Number editors are the only ones checked; for the others ok is true and errorText keeps what the
// caller had in it.
void ValidateEditorText(ui::TControl* edit, bool& ok, std::string& errorText) {
  ok = true;
  if (auto* number = dynamic_cast<TNumberEdit*>(edit)) number->ValidateText(ok, errorText);
}

}  // namespace inventory
