#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/base/datetime.h"
#include "platform/ui/controls/picture.h"
#include "platform/ui/controls/std_controls.h"

namespace ui {

class TPopupMenu;
class TCanvas;

class TImage : public TControl {
 public:
  explicit TImage(TComponent* owner = nullptr);
  const TPicture& Picture() const { return picture_; }
  void LoadFromFile(const std::string& path);
  void LoadFromBytes(std::string bytes);
  void SetPicture(const TPicture& picture);
  void ClearPicture();
  bool Stretch = false, Center = false, Proportional = false, Transparent = false;

 private:
  TPicture picture_;
};

// The pictures that trees, toolbars and menus refer to by index.
class TImageList : public TComponent {
 public:
  explicit TImageList(TComponent* owner = nullptr) : TComponent(owner) {}
  int Width = 16, Height = 16;
  int Count() const { return static_cast<int>(images_.size()); }
  int Add(TPicture picture);
  const TPicture& Images(int index) const { return images_.at(static_cast<size_t>(index)); }
  void Clear();
  // Draws picture `index` at (x, y); an index out of range draws nothing.
  void Draw(TCanvas& canvas, int x, int y, int index) const;

 private:
  std::vector<TPicture> images_;
};

class TBevel : public TControl {
 public:
  using TControl::TControl;
};

class TProgressBar : public TWinControl {
 public:
  explicit TProgressBar(TComponent* owner = nullptr);
  bool IsFocusable() const override { return false; }
  int Min() const { return min_; }
  int Max() const { return max_; }
  int Position() const { return position_; }
  void SetMin(int v);
  void SetMax(int v);
  void SetPosition(int v);  // kept within Min..Max
  int Step = 10;
  void StepIt() { SetPosition(position_ + Step); }
  void StepBy(int delta) { SetPosition(position_ + delta); }
  bool ShowText() const { return showText_; }  // the percentage drawn on the bar
  void SetShowText(bool show);

 private:
  int min_ = 0, max_ = 100, position_ = 0;
  bool showText_ = false;
};

enum class TSpinValueType { vtInteger, vtFloat };

// An edit for a number with up and down buttons; Value follows the text, and the range applies on exit and
// on spinning.
class TSpinEdit : public TCustomEdit {
 public:
  explicit TSpinEdit(TComponent* owner = nullptr);
  double Value() const;
  void SetValue(double v);
  int IntValue() const { return static_cast<int>(Value()); }
  double MinValue = 0, MaxValue = 0;  // both 0: no range
  double Increment = 1;
  int Decimals = 0;
  TSpinValueType ValueType = TSpinValueType::vtInteger;
  void UserSpin(bool up);
  bool WantsKey(int key, TShiftState shift) const override { return key == vk::Up || key == vk::Down || TCustomEdit::WantsKey(key, shift); }

 protected:
  void KeyDown(int& key, TShiftState shift) override;
  void DoExitDefault() override;
  bool AcceptChar(char32_t c) const override;
  double Clamp(double v) const;
  std::string ValueText(double v) const;
};

// The date a picker shows when it holds none.
constexpr base::TDateTime NullDate{-700000.0};

enum class TDateTimeKind { dtkDate, dtkTime, dtkDateTime };

class TDateTimePicker : public TWinControl {
 public:
  explicit TDateTimePicker(TComponent* owner = nullptr);
  base::TDateTime DateTime() const { return value_; }
  void SetDateTime(base::TDateTime v);  // by code: OnChange too, as the toolkit does
  base::TDateTime Date() const { return base::DateOf(value_); }
  void SetDate(base::TDateTime v) { SetDateTime(base::DateOf(v) + base::TimeOf(value_).value); }
  bool IsNull() const { return value_ == NullDate; }
  void SetNull() { SetDateTime(NullDate); }
  bool AllowNull = true;
  TDateTimeKind Kind = TDateTimeKind::dtkDate;
  std::string Format;  // display format; empty: the program's short date form (base::ShortDateMask)
  bool ShowCheckbox = false;
  // Drawn looks, as an edit's: a bottom line for a frame, the drop-down button only while focused.
  bool BottomBorderOnly = false, HideButtonsWhileInactive = false;
  bool Checked() const { return checked_; }
  void SetChecked(bool v);
  base::TDateTime MinDate{0.0}, MaxDate{0.0};  // 0: no limit
  // Dates are chosen from the calendar drop-down only: keys typed or stepping the date change nothing.
  bool CalendarOnly = false;
  // A read-only picker shows its date and refuses the user's changes.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  std::string DisplayText() const;
  TNotifyEvent OnChange;

  void UserSetDateTime(base::TDateTime v);
  void UserClear();  // empties a picker that allows no date
  // A date typed whole in the short date form (a picker of dates without a format of its own): it becomes the
  // picker's date, its time kept; text that is no date (2/30/2026) is refused with a message and changes nothing.
  // False when refused.
  bool UserTypeDate(const std::string& text);
  bool TakesTypedDates() const { return Kind == TDateTimeKind::dtkDate && Format.empty() && !CalendarOnly; }
  void UserCheck(bool checked);
  // Opens the calendar as a click on the drop-down arrow would (the renderer's; nothing without one). The renderer
  // takes the request once; a Popup change without one is the control's pop-up menu.
  void DropDownCalendar() {
    calendarAsked_ = true;
    Changed(TProp::Popup);
  }
  bool TakeCalendarRequest() { return std::exchange(calendarAsked_, false); }
  bool WantsKey(int key, TShiftState shift) const override { return key >= vk::Left && key <= vk::Down; }

 protected:
  virtual void Change();
  void KeyDown(int& key, TShiftState shift) override;
  base::TDateTime value_;
  bool checked_ = true;
  bool readOnly_ = false;
  bool calendarAsked_ = false;
};

using TDateEdit = TDateTimePicker;

// An edit for money: it shows the value with its display format when it does not have the focus.
class TCurrencyEdit : public TCustomEdit {
 public:
  explicit TCurrencyEdit(TComponent* owner = nullptr);
  double Value() const { return value_; }
  void SetValue(double v);
  std::string DisplayFormat = ",0.00";
  int DecimalPlaces = 2;
  bool IsNullValue() const { return null_; }
  std::string Text() const override;

 protected:
  void Change() override;
  void DoEnterDefault() override;
  void DoExitDefault() override;
  bool AcceptChar(char32_t c) const override;

 private:
  void ShowValue();
  double value_ = 0;
  bool null_ = false;
  bool formatting_ = false;
};

enum class TEditButtonKind { bkEllipsis, bkDown, bkGlyph, bkText };

// Every member has a default, so a brace-init may stop after any of them.
struct TEditButton {
  std::string Caption{};
  TEditButtonKind Kind = TEditButtonKind::bkEllipsis;
  bool Visible = true, Enabled = true;
  std::string Hint{};
  int ImageIndex = -1;
  TPicture Glyph{};  // the picture of a bkGlyph button; its caption (else hint) is its tooltip then
};

// An edit with one or more buttons inside it.
class TButtonEdit : public TCustomEdit {
 public:
  explicit TButtonEdit(TComponent* owner = nullptr);
  int ButtonCount() const { return static_cast<int>(buttons_.size()); }
  TEditButton& Buttons(int index) { return buttons_.at(static_cast<size_t>(index)); }
  int AddButton(TEditButton button);
  void ClearButtons();
  void ButtonsChanged() { Changed(TProp::Buttons); }
  std::function<void(TComponent* sender, int buttonIndex)> OnButtonClick;
  void UserClickButton(int index);
  bool WantReturn = false;  // Enter is the edit's own, not the form's default button's
  bool WantsKey(int key, TShiftState shift) const override {
    return (WantReturn && key == vk::Return) || TCustomEdit::WantsKey(key, shift);
  }

 protected:
  void KeyDown(int& key, TShiftState shift) override;

 private:
  std::vector<TEditButton> buttons_;
};

enum class TStatusPanelStyle { psText, psOwnerDraw };

struct TStatusPanel {
  std::string Text;
  int Width = 50;
  TAlignment Alignment = TAlignment::taLeftJustify;
  TStatusPanelStyle Style = TStatusPanelStyle::psText;
};

class TStatusBar : public TWinControl {
 public:
  explicit TStatusBar(TComponent* owner = nullptr);
  bool IsFocusable() const override { return false; }
  int PanelCount() const { return static_cast<int>(panels_.size()); }
  const TStatusPanel& Panels(int index) const { return panels_.at(static_cast<size_t>(index)); }
  int AddPanel(const std::string& text = {}, int width = 50);
  void SetPanelText(int index, const std::string& text);
  void SetPanelWidth(int index, int width);
  void ClearPanels();
  bool SimplePanel() const { return simplePanel_; }
  void SetSimplePanel(bool v);
  const std::string& SimpleText() const { return simpleText_; }
  void SetSimpleText(const std::string& text);

 private:
  std::vector<TStatusPanel> panels_;
  bool simplePanel_ = false;
  std::string simpleText_;
};

enum class TToolButtonStyle { tbsButton, tbsCheck, tbsDropDown, tbsSeparator, tbsDivider };

class TToolButton : public TControl {
 public:
  explicit TToolButton(TComponent* owner = nullptr);
  TToolButtonStyle Style = TToolButtonStyle::tbsButton;
  int ImageIndex = -1;
  bool Grouped = false;
  TPopupMenu* DropdownMenu = nullptr;
  bool Down() const { return down_; }
  void SetDown(bool v);
  void Click() override;
  void UserDropDown();  // the arrow of a drop-down button: shows its menu

 protected:
  void ActionChange(TAction& action) override;

 private:
  bool down_ = false;
};

class TToolBar : public TWinControl {
 public:
  explicit TToolBar(TComponent* owner = nullptr);
  bool IsFocusable() const override { return false; }
  int ButtonWidth = 23, ButtonHeight = 22;
  bool ShowCaptions = false, Flat = true;
  TImageList* Images = nullptr;
  int ButtonCount() const;
  TToolButton* Buttons(int index) const;
  TToolButton* AddButton(const std::string& caption, TNotifyEvent onClick = {}, const std::string& name = {});
};

}  // namespace ui
