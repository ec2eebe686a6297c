/*
 * Implements a set of form controls: pictures, a progress bar, number, money, date and button
 * edits, a status bar and a toolbar. Setters store the new state and then call Changed with the
 * property that altered, many returning early when nothing differs so that a repeated assignment
 * stays quiet. The User methods stand for what a person does: they run inside
 * Application().RunUserAction and then change state through the same setters that code calls. The
 * number and money edits convert between text and value, so the order in which text is written,
 * read back and clamped matters there.
 */
#include "platform/ui/controls/extra_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/dialogs.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/display_format.h"
#include "platform/ui/controls/menus.h"

namespace ui {

TImage::TImage(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 105, 105); }

void TImage::LoadFromFile(const std::string& path) {
  picture_.LoadFromFile(path);
  Changed(TProp::Picture);
}

void TImage::LoadFromBytes(std::string bytes) {
  picture_.LoadFromBytes(std::move(bytes));
  Changed(TProp::Picture);
}

void TImage::SetPicture(const TPicture& picture) {
  if (picture == picture_) return;
  picture_ = picture;
  Changed(TProp::Picture);
}

void TImage::ClearPicture() {
  if (picture_.Empty()) return;
  picture_.Clear();
  Changed(TProp::Picture);
}

int TImageList::Add(TPicture picture) {
  images_.push_back(std::move(picture));
  Changed(TProp::Items);
  return Count() - 1;
}

void TImageList::Clear() {
  images_.clear();
  Changed(TProp::Items);
}

// The range test comes before Images, whose at() would throw, so an index of -1 can mean no
// picture.
void TImageList::Draw(TCanvas& canvas, int x, int y, int index) const {
  if (index >= 0 && index < Count()) canvas.Draw(x, y, Images(index));
}

// ---- TProgressBar

TProgressBar::TProgressBar(TComponent* owner) : TWinControl(owner) { SetBounds(0, 0, 150, 16); }

void TProgressBar::SetMin(int v) {
  min_ = v;
  Changed(TProp::Min);
  // Applies the current position again so that it fits the new range: at position 80, SetMax(50)
  // notifies Max and then moves the position to 50.
  SetPosition(position_);
}

void TProgressBar::SetMax(int v) {
  max_ = v;
  Changed(TProp::Max);
  SetPosition(position_);
}

void TProgressBar::SetShowText(bool show) {
  if (show == showText_) return;
  showText_ = show;
  Changed(TProp::Other);
}

void TProgressBar::SetPosition(int v) {
  // std::clamp needs ordered bounds, and Min may pass Max while the two are being set one after
  // the other. Max then counts as Min: with Min 200 and Max still 100, the position becomes 200.
  v = std::clamp(v, min_, std::max(min_, max_));
  if (v == position_) return;
  position_ = v;
  Changed(TProp::Position);
}

// ---- TSpinEdit

TSpinEdit::TSpinEdit(TComponent* owner) : TCustomEdit(owner) { SetTextSilently("0"); }

double TSpinEdit::Clamp(double v) const {
  // Once either limit is set both apply, and a Max below Min counts as Min: Min 5 with Max left at
  // 0 turns every value into 5.
  if (MinValue == 0 && MaxValue == 0) return v;
  return std::clamp(v, MinValue, std::max(MinValue, MaxValue));
}

std::string TSpinEdit::ValueText(double v) const {
  // Halves round away from zero, so 2.5 is written as 3.
  if (ValueType == TSpinValueType::vtInteger) return std::to_string(static_cast<long long>(std::llround(v)));
  return FormatNumber(Decimals > 0 ? "0." + std::string(static_cast<size_t>(Decimals), '#') : "0.##############", v);
}

double TSpinEdit::Value() const {
  double v = 0;
  // Text that is no number reads as 0 brought into the range, so with limits 5 and 10 an empty
  // edit reads 5. A number that does parse is returned unclamped, which lets the user pass through
  // out-of-range values while typing.
  if (!base::TryStrToFloat(base::Trim(text_), v)) return Clamp(0);
  if (ValueType == TSpinValueType::vtInteger) v = std::trunc(v);
  return v;
}

void TSpinEdit::SetValue(double v) { SetText(ValueText(Clamp(v))); }

// Judges one character at a time, not the whole text, so something like "1-2" can still be
// entered; Value deals with text that does not parse.
bool TSpinEdit::AcceptChar(char32_t c) const {
  if (!TCustomEdit::AcceptChar(c)) return false;
  if (c >= '0' && c <= '9') return true;
  if (c == '-' || c == '+') return true;
  return c == '.' && ValueType == TSpinValueType::vtFloat;
}

void TSpinEdit::UserSpin(bool up) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || ReadOnly()) return;
    FocusForUser();
    if (!CanEditNow()) return;
    SetValue(Value() + (up ? Increment : -Increment));
  });
}

void TSpinEdit::KeyDown(int& key, TShiftState shift) {
  if (key == vk::Up || key == vk::Down) {
    // The key ends here even when editing is refused, so Up and Down do not reach the base edit.
    if (!ReadOnly() && CanEditNow()) SetValue(Value() + (key == vk::Up ? Increment : -Increment));
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

void TSpinEdit::DoExitDefault() {
  double v = Value();
  // With limits 1 and 10, "50" reads 50, clamps to 10 and is rewritten as "10". Blank text needs
  // its own test because Value has already clamped its 0, so the comparison alone would leave the
  // edit empty.
  if (Clamp(v) != v || base::Trim(text_).empty()) SetValue(v);
}

// ---- TDateTimePicker

TDateTimePicker::TDateTimePicker(TComponent* owner) : TWinControl(owner), value_(base::Date()) {
  SetBounds(0, 0, 186, 21);
  SetColor(clWindow);
}

void TDateTimePicker::SetDateTime(base::TDateTime v) {
  if (v == NullDate && !AllowNull) throw base::EConvertError("The date cannot be empty");
  // The empty date skips the limits: its value is far below ordinary dates, and a MinDate would
  // otherwise turn clearing the picker into choosing MinDate.
  if (v != NullDate) {
    if (MinDate.value != 0 && v < MinDate) v = MinDate;
    if (MaxDate.value != 0 && v > MaxDate) v = MaxDate;
  }
  if (v == value_) return;
  value_ = v;
  Changed(TProp::Value);
  Change();
}

void TDateTimePicker::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed(TProp::Checked);
  Change();
}

void TDateTimePicker::Change() {
  if (OnChange && EventsLive()) OnChange(this);
}

std::string TDateTimePicker::DisplayText() const {
  if (IsNull()) return {};
  // A format of the picker's own wins over Kind.
  if (!Format.empty()) return FormatDate(Format, value_);
  switch (Kind) {
    case TDateTimeKind::dtkDate: return base::ShortDateText(value_);
    case TDateTimeKind::dtkTime: return base::TimeToStr(value_);
    default: return base::ShortDateTimeText(value_);
  }
}

void TDateTimePicker::SetReadOnly(bool v) {
  if (readOnly_ == v) return;
  readOnly_ = v;
  Changed(TProp::ReadOnly);
}

void TDateTimePicker::UserSetDateTime(base::TDateTime v) {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || readOnly_) return;
    FocusForUser();
    SetDateTime(v);
  });
}

bool TDateTimePicker::UserTypeDate(const std::string& text) {
  // Stays false on each early return in the action below, so a refusal for whatever reason is
  // reported to the caller.
  bool taken = false;
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || readOnly_ || CalendarOnly) return;
    FocusForUser();
    const std::string typed = base::Trim(text);
    if (typed.empty() && AllowNull) {
      SetDateTime(NullDate);
      taken = true;
      return;
    }
    base::TDateTime date;
    if (!base::TryShortDateTextToDateTime(typed, date)) {
      MessageDlg("\"" + typed + "\" is not a valid date.", TMsgDlgType::mtError, mbOK);
      return;
    }
    // An empty picker has no time of day worth keeping, so the date goes in alone. Otherwise the
    // time survives: 45000.75 with a typed date of 45010 becomes 45010.75.
    if (IsNull()) SetDateTime(base::DateOf(date));
    else SetDate(date);
    // A date outside MinDate and MaxDate still counts as taken, though SetDateTime has moved it to
    // the limit.
    taken = true;
  });
  return taken;
}

void TDateTimePicker::UserClear() {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || !AllowNull || readOnly_) return;
    FocusForUser();
    SetDateTime(NullDate);
  });
}

void TDateTimePicker::UserCheck(bool checked) {
  Application().RunUserAction(this, [&] {
    FocusForUser();
    SetChecked(checked);
  });
}

void TDateTimePicker::KeyDown(int& key, TShiftState shift) {
  // An empty picker has no date to step from. A step is one whole day, the unit of the date value,
  // and still passes through the limits in SetDateTime.
  if (IsNull() || readOnly_ || CalendarOnly) return;
  if (key == vk::Up) SetDateTime(value_ + 1.0);
  else if (key == vk::Down) SetDateTime(value_ - 1.0);
  else if (key == vk::Delete && AllowNull) SetDateTime(NullDate);
}

// ---- TCurrencyEdit

TCurrencyEdit::TCurrencyEdit(TComponent* owner) : TCustomEdit(owner) {
  Alignment = TAlignment::taRightJustify;
  ShowValue();
}

void TCurrencyEdit::ShowValue() {
  // Marks text the control writes itself, so that Change does not read it back as typing. Without
  // this, 1234.567 shown with two decimals could lose its third decimal in value_.
  formatting_ = true;
  // Only an amount that can be typed gives up its format for the bare number while focused.
  std::string shown = null_ ? std::string() : Focused() && !ReadOnly() ? FormatNumber("0." + std::string(static_cast<size_t>(DecimalPlaces), '#'), value_)
                                                        : FormatNumber(DisplayFormat, value_);
  SetTextSilently(shown);
  formatting_ = false;
}

void TCurrencyEdit::SetValue(double v) {
  // Leaving the null state counts as a change even for 0, since a null edit also holds the value
  // 0.
  bool changed = v != value_ || null_;
  value_ = v;
  null_ = false;
  ShowValue();
  if (changed) {
    Changed(TProp::Value);
    // Calls the base version directly, because this class's Change would parse the displayed text
    // over the value just set.
    TCustomEdit::Change();
  }
}

std::string TCurrencyEdit::Text() const { return text_; }

void TCurrencyEdit::Change() {
  if (formatting_) return;
  std::string t = base::StringReplace(base::Trim(text_), ",", "", base::TReplaceFlags{});
  double v = 0;
  // Empty text means null with a value of 0; "1,234.5" gives 1234.5; text that does not parse yet,
  // such as a lone "-", keeps the last good value.
  null_ = t.empty();
  if (!null_ && base::TryStrToFloat(t, v)) value_ = v;
  else if (null_) value_ = 0;
  Changed(TProp::Value);
  TCustomEdit::Change();
}

void TCurrencyEdit::DoEnterDefault() {
  ShowValue();
  TCustomEdit::DoEnterDefault();
}

void TCurrencyEdit::DoExitDefault() {
  // Rounded to the decimals it shows, so the value read equals the text seen.
  double p = std::pow(10.0, DecimalPlaces);
  // With two decimals, 12.346 becomes 1234.6, rounds to 1235 and is stored as 12.35.
  value_ = std::round(value_ * p) / p;
  formatting_ = true;
  // Uses the display format outright instead of calling ShowValue, whose choice depends on
  // Focused().
  SetTextSilently(null_ ? std::string() : FormatNumber(DisplayFormat, value_));
  formatting_ = false;
}

// Commas are let in because Change removes them before parsing.
bool TCurrencyEdit::AcceptChar(char32_t c) const {
  return TCustomEdit::AcceptChar(c) && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == ',');
}

// ---- TButtonEdit

TButtonEdit::TButtonEdit(TComponent* owner) : TCustomEdit(owner) { AddButton({}); }

int TButtonEdit::AddButton(TEditButton button) {
  buttons_.push_back(std::move(button));
  Changed(TProp::Buttons);
  return ButtonCount() - 1;
}

void TButtonEdit::ClearButtons() {
  buttons_.clear();
  Changed(TProp::Buttons);
}

void TButtonEdit::UserClickButton(int index) {
  Application().RunUserAction(this, [&] {
    // A wrong index is the caller's mistake and throws, while a hidden or disabled button just
    // ignores the press.
    if (index < 0 || index >= ButtonCount())
      throw EInvalidOperation("Edit " + Name() + " has no button " + std::to_string(index));
    const TEditButton& b = buttons_[static_cast<size_t>(index)];
    if (!EnabledChain() || !b.Visible || !b.Enabled) return;
    FocusForUser();
    if (OnButtonClick && EventsLive()) OnButtonClick(this, index);
  });
}

void TButtonEdit::KeyDown(int& key, TShiftState shift) {
  // Ctrl+Enter presses the first button, as button edits do.
  if (key == vk::Return && (shift & ssCtrl) && !buttons_.empty()) {
    if (OnButtonClick && EventsLive()) OnButtonClick(this, 0);
    return;
  }
  TCustomEdit::KeyDown(key, shift);
}

// ---- TStatusBar

TStatusBar::TStatusBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 200, 19);
  SetAlign(TAlign::alBottom);
}

int TStatusBar::AddPanel(const std::string& text, int width) {
  panels_.push_back({text, width});
  // The index tells listeners which panel changed; ClearPanels sends none because the whole set is
  // gone.
  Changed(TProp::Panels, nullptr, PanelCount() - 1);
  return PanelCount() - 1;
}

void TStatusBar::SetPanelText(int index, const std::string& text) {
  auto& p = panels_.at(static_cast<size_t>(index));
  if (p.Text == text) return;
  p.Text = text;
  Changed(TProp::Panels, nullptr, index);
}

void TStatusBar::SetPanelWidth(int index, int width) {
  panels_.at(static_cast<size_t>(index)).Width = width;
  Changed(TProp::Panels, nullptr, index);
}

void TStatusBar::ClearPanels() {
  panels_.clear();
  Changed(TProp::Panels);
}

void TStatusBar::SetSimplePanel(bool v) {
  if (v == simplePanel_) return;
  simplePanel_ = v;
  Changed(TProp::Panels);
}

void TStatusBar::SetSimpleText(const std::string& text) {
  if (text == simpleText_) return;
  simpleText_ = text;
  Changed(TProp::Text);
}

// ---- toolbar

TToolButton::TToolButton(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 23, 22); }

void TToolButton::SetDown(bool v) {
  if (v == down_) return;
  down_ = v;
  // Releases the other grouped buttons under the same parent. Their SetDown(false) calls fail the
  // test on v, so the recursion stops after one level.
  if (v && Grouped && Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TToolButton*>(Parent()->Controls(i)); other && other != this && other->Grouped)
        other->SetDown(false);
  Changed(TProp::Down);
}

void TToolButton::Click() {
  if (Style == TToolButtonStyle::tbsSeparator || Style == TToolButtonStyle::tbsDivider) return;
  // A grouped button stays down when clicked again, while one on its own toggles. This precedes
  // the base Click so that whatever it runs sees the new Down state.
  if (Style == TToolButtonStyle::tbsCheck) SetDown(Grouped ? true : !down_);
  TControl::Click();
}

void TToolButton::UserDropDown() {
  Application().RunUserAction(this, [&] {
    if (!EnabledChain() || !DropdownMenu) return;
    // The menu opens from the button's bottom left corner, converted to screen coordinates.
    TPoint p = ClientToScreen({0, Height()});
    DropdownMenu->SetPopupComponent(this);
    DropdownMenu->Popup(p.X, p.Y);
  });
}

void TToolButton::ActionChange(TAction& action) {
  TControl::ActionChange(action);
  // Only check buttons mirror the action's checked state; the image index is taken over for every
  // style.
  if (Style == TToolButtonStyle::tbsCheck) SetDown(action.Checked());
  ImageIndex = action.ImageIndex();
}

TToolBar::TToolBar(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 200, 29);
  SetAlign(TAlign::alTop);
}

int TToolBar::ButtonCount() const {
  int n = 0;
  for (int i = 0; i < ControlCount(); ++i) n += dynamic_cast<TToolButton*>(Controls(i)) != nullptr;
  return n;
}

TToolButton* TToolBar::Buttons(int index) const {
  // Counts index down on tool buttons only, so other children are skipped: in button, edit,
  // button, index 1 is the last one. An index out of range gives nullptr.
  for (int i = 0; i < ControlCount(); ++i)
    if (auto* b = dynamic_cast<TToolButton*>(Controls(i)); b && index-- == 0) return b;
  return nullptr;
}

TToolButton* TToolBar::AddButton(const std::string& caption, TNotifyEvent onClick, const std::string& name) {
  int left = 0;
  // The new button goes after the rightmost edge of all children, not just of the tool buttons.
  for (int i = 0; i < ControlCount(); ++i) left = std::max(left, Controls(i)->Left() + Controls(i)->Width());
  // Ownership goes to the toolbar's own owner when it has one, so the button is a sibling
  // component of the toolbar there while SetParent places it on the bar.
  auto* b = new TToolButton(Owner() ? Owner() : this);
  if (!name.empty()) b->SetName(name);
  b->SetCaption(caption);
  b->OnClick = std::move(onClick);
  b->SetBounds(left, 0, ButtonWidth, ButtonHeight);
  b->SetParent(this);
  return b;
}

}  // namespace ui
