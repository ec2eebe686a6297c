/*
 * Builds modal dialogs in code that ask for one value: a line of text, a check box, a number or a
 * duration. A runner creates the dialog, sets captions and limits, then the initial value, shows
 * it, and writes the caller's variable only when the result is OK. Editor dialogs create their
 * control in the derived constructor, and the shared base lays out prompt, editor and buttons
 * around it. Key handlers drop unwanted characters as they are typed, while change handlers decide
 * whether OK is enabled. The duration dialog instead keeps a seconds count as its state and shows
 * it both split and as decimal hours.
 */
#include "core/ui/dialogs/input_dialogs.h"

#include <cmath>
#include <memory>

#include "core/data/modules/vyx_utils.h"
#include "core/data/sql/math_utils.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "platform/base/format_float.h"
#include "platform/base/strings.h"
#include "platform/ui/controls/stock_glyphs.h"
#include "platform/ui/model/application.h"

namespace coreui {

namespace {

constexpr char32_t kBackspace = 8;

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

// The point is accepted only while the text has none, so a second one is refused wherever the
// caret stands.
bool IsPositiveNumberKey(char32_t key, const std::string& text) {
  if (key == kBackspace || IsDigit(key)) return true;
  return key == '.' && text.find('.') == std::string::npos;
}

// Nothing may go in front of an existing minus sign: in "-5" with the caret at 0 a digit is
// refused, while at caret 1 it is accepted. The sign itself needs caret 0 and a text without one.
bool IsSignedNumberKey(char32_t key, const std::string& text, int caret) {
  const bool hasSign = text.find('-') != std::string::npos;
  if (IsPositiveNumberKey(key, text)) return caret > 0 || !hasSign;
  return key == '-' && caret == 0 && !hasSign;
}

template <class D>
using TOwnedDialog = std::unique_ptr<D, ui::TComponentDeleter>;

// The returned pointer frees the dialog when the runner leaves, on whatever path, so the dialog
// does not wait for its owner to be destroyed.
template <class D>
TOwnedDialog<D> MakeDialog(ui::TComponent* owner) {
  return TOwnedDialog<D>(ui::Create<D>(owner));
}

// MulDiv of the toolkit: rounded integer a * b / c.

}  // namespace

bool IsValidNumericKey(char32_t key, const std::string& text, bool allowNegative, int maxDecimals, int selStart,
                       int selLength) {
  const bool accepted = allowNegative ? IsSignedNumberKey(key, text, selStart) : IsPositiveNumberKey(key, text);
  // Backspace skips the decimals check because it is not a character to insert into the trial text
  // below.
  if (!accepted || key == kBackspace || maxDecimals < 0) return accepted;
  // Both ends of the selection are clamped to the text, so a negative or oversized position cannot
  // make substr throw.
  const size_t start = std::min(static_cast<size_t>(std::max(selStart, 0)), text.size());
  const size_t end = std::min(start + static_cast<size_t>(std::max(selLength, 0)), text.size());
  // The check runs on the text as it would be after the key replaces the selection. With "1.25"
  // and two decimals allowed, a 3 at the end gives "1.253" and is refused; typed over a selected 5
  // it gives "1.23" and passes, as does a digit put before the point.
  const std::string result = text.substr(0, start) + static_cast<char>(key) + text.substr(end);
  const size_t point = result.find('.');
  return point == std::string::npos || static_cast<int>(result.size() - point - 1) <= maxDecimals;
}

// ---- TVyxDialog

TVyxDialog::TVyxDialog(ui::TComponent* owner) : ui::TForm(owner) {
  SetName("VyxDialog");
  SetCaption("Dialog");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetClientWidth(242);
  SetClientHeight(145);
  ui::TFont font = Font();
  font.Name = "Arial";
  SetFont(font);
  btnOk = new ui::TButton(this);
  btnOk->SetName("btnOk");
  btnOk->SetParent(this);
  btnOk->SetCaption("&OK");
  btnOk->SetDefault(true);
  btnOk->SetModalResult(ui::mrOk);
  btnOk->SetBounds(40, 110, 75, 25);
  btnOk->Glyph = ui::StockGlyph(ui::TStockGlyph::Ok);
  btnOk->SetAnchors(ui::akBottom);
  btnCancel = new ui::TButton(this);
  btnCancel->SetName("btnCancel");
  btnCancel->SetParent(this);
  btnCancel->SetCaption("&Cancel");
  btnCancel->SetCancel(true);
  btnCancel->SetModalResult(ui::mrCancel);
  btnCancel->SetBounds(127, 110, 75, 25);
  btnCancel->Glyph = ui::StockGlyph(ui::TStockGlyph::Cancel);
  btnCancel->SetAnchors(ui::akBottom);
  // The hook runs when the form is shown, not during construction. By then the derived
  // constructors have finished, so the virtual ShowHook reaches their override and can focus an
  // editor that exists.
  OnShow = [this](ui::TComponent*) { FormShow(); };
}

void TVyxDialog::FormShow() { ShowHook(); }

// ---- TVyxEdtDialog

TVyxEdtDialog::TVyxEdtDialog(ui::TComponent* owner) : TVyxDialog(owner) {
  lblPrompt = new ui::TLabel(this);
  lblPrompt->SetName("lblPrompt");
  lblPrompt->SetParent(this);
  lblPrompt->SetBounds(5, 25, lblPrompt->Width(), lblPrompt->Height());
}

// Must run before SetPrompt or ArrangeControls, which use Editor without a null check. Called from
// a derived constructor, the virtual CreateEditor resolves to that class's own version.
void TVyxEdtDialog::BuildEditor() {
  Editor = CreateEditor();
  Editor->SetName("Editor");
  Editor->SetParent(this);
}

// A new prompt can change the label's size, so the layout is worked out again from it.
void TVyxEdtDialog::SetPrompt(const std::string& text) {
  lblPrompt->SetCaption(text);
  ArrangeControls();
}

void TVyxEdtDialog::SetMaxLength(int n) {
  // An editor of another type makes the cast null, and the call then has no effect.
  if (auto* edit = dynamic_cast<ui::TEdit*>(Editor)) edit->SetMaxLength(n);
}

// Stacks the controls from the label down, so it must be called again whenever the label or editor
// changes size.
void TVyxEdtDialog::ArrangeControls() {
  const int labelHeight = lblPrompt->Height();
  Editor->SetTop(lblPrompt->Top() + labelHeight + labelHeight / 4);
  // The client height is set before the button tops because the buttons are anchored to the bottom
  // and could otherwise be moved after being placed. With 25-pixel buttons the form leaves 75
  // pixels below the editor: a gap of 17, the button, and 33 beneath it.
  SetClientHeight(Editor->Top() + Editor->Height() + 3 * btnOk->Height());
  btnOk->SetTop(Editor->Top() + Editor->Height() + MulDiv(btnOk->Height(), 2, 3));
  btnCancel->SetTop(btnOk->Top());
  // The form only ever widens here, when the prompt would be cut off; the editor keeps its width
  // and is centred again.
  if (ClientWidth() < lblPrompt->Left() + lblPrompt->Width()) {
    SetClientWidth(lblPrompt->Left() + lblPrompt->Width() + 5);
    Editor->SetLeft(ClientWidth() / 2 - Editor->Width() / 2);
  }
}

// ---- TVyxStrDialog

TVyxStrDialog::TVyxStrDialog(ui::TComponent* owner) : TVyxEdtDialog(owner) { Build(); }

void TVyxStrDialog::Build() {
  BuildEditor();
  SetWidth(300);
  Editor->SetTop(lblPrompt->Top() + lblPrompt->Height() * 4 / 3);
  Editor->SetWidth(ClientWidth() * 7 / 8);
  Editor->SetLeft(ClientWidth() / 2 - Editor->Width() / 2);
  lblPrompt->SetLeft(Editor->Left());
  // A new dialog has no text yet, so OK starts disabled; EditorChanged enables it once there is
  // some.
  btnOk->SetEnabled(false);
  Edit()->OnChange = [this](ui::TComponent*) { EditorChanged(); };
  Edit()->OnKeyPress = [this](ui::TComponent*, char32_t& key) { EditorKeyPress(key); };
  ArrangeControls();
}

ui::TWinControl* TVyxStrDialog::CreateEditor() { return new ui::TEdit(this); }
void TVyxStrDialog::FocusEditor() {
  if (Editor->CanFocus()) Editor->SetFocus();
}
// An empty text cannot be confirmed, but blanks count as text because nothing is trimmed.
void TVyxStrDialog::EditorChanged() { btnOk->SetEnabled(!Edit()->Text().empty()); }

void TVyxStrDialog::EditorKeyPress(char32_t& key) {
  // The range test comes before the narrowing to char; otherwise a character such as U+0122 could
  // shrink to 0x22, the double quote, and be refused by mistake.
  if (!NoQuotes || key == 0 || key >= 128) return;
  if (core::TVyxUtils::GetQuoteChars().find(static_cast<char>(key)) == std::string::npos) return;
  ui::Beep();
  // A zero key tells the edit to ignore the keystroke. Only typed keys pass through here; SetText
  // does not filter its argument.
  key = 0;
}

void TVyxStrDialog::SetText(const std::string& text) {
  Edit()->SetText(text);
  // Called directly so that the OK button matches the new text whether or not the edit raises its
  // change event for it.
  EditorChanged();
}

std::string TVyxStrDialog::Text() const { return Edit()->Text(); }

namespace {
template <class D>
ui::TModalResult RunStrDialog(const std::string& caption, const std::string& prompt, std::string& text, int maxLength,
                              bool noQuotes) {
  auto dlg = MakeDialog<D>(&ui::Application());
  dlg->SetCaption(caption);
  dlg->SetPrompt(prompt);
  dlg->SetMaxLength(maxLength);
  dlg->NoQuotes = noQuotes;
  dlg->SetText(text);
  const ui::TModalResult result = dlg->ShowModal();
  // The virtual Text is read while the dialog still exists; on any other result the caller's
  // string stays as it was.
  if (result == ui::mrOk) text = dlg->Text();
  return result;
}
}  // namespace

ui::TModalResult TVyxStrDialog::Execute(const std::string& caption, const std::string& prompt, std::string& text,
                                        int maxLength, bool noQuotes) {
  return RunStrDialog<TVyxStrDialog>(caption, prompt, text, maxLength, noQuotes);
}

TVyxUpprStrDlg::TVyxUpprStrDlg(ui::TComponent* owner) : TVyxStrDialog(owner) {
  Edit()->SetCharCase(ui::TEditCharCase::ecUpperCase);
}
// Text is converted on the way in and again on the way out, so the result is upper case without
// relying on the edit's own case setting.
void TVyxUpprStrDlg::SetText(const std::string& text) { TVyxStrDialog::SetText(base::UpperCase(text)); }
std::string TVyxUpprStrDlg::Text() const { return base::UpperCase(TVyxStrDialog::Text()); }

ui::TModalResult TVyxUpprStrDlg::Execute(const std::string& caption, const std::string& prompt, std::string& text,
                                         int maxLength, bool noQuotes) {
  // Static functions are not virtual, so this class needs its own Execute to have the runner
  // create its own dialog type.
  return RunStrDialog<TVyxUpprStrDlg>(caption, prompt, text, maxLength, noQuotes);
}

// ---- TVyxChxDialog

TVyxChxDialog::TVyxChxDialog(ui::TComponent* owner) : TVyxEdtDialog(owner) {
  BuildEditor();
  SetWidth(200);
  Editor->SetTop(lblPrompt->Top() + lblPrompt->Height() * 4 / 3);
  Editor->SetWidth(ClientWidth() * 7 / 8);
  Editor->SetLeft(ClientWidth() / 2 - Editor->Width() / 2);
  lblPrompt->SetLeft(Editor->Left());
  btnOk->SetEnabled(false);
  ArrangeControls();
}

ui::TWinControl* TVyxChxDialog::CreateEditor() { return new ui::TCheckBox(this); }
void TVyxChxDialog::FocusEditor() {
  if (Editor->CanFocus()) Editor->SetFocus();
}

// The base layout runs first for the form's size and the prompt's width; the check box and buttons
// are then moved to wider spacing, and the client height stays as the base set it.
void TVyxChxDialog::ArrangeControls() {
  TVyxEdtDialog::ArrangeControls();
  Editor->SetTop(lblPrompt->Top() + 2 * lblPrompt->Height());
  btnOk->SetTop(Editor->Top() + 2 * Editor->Height());
  btnCancel->SetTop(btnOk->Top());
}

void TVyxChxDialog::SetChecked(bool checked) {
  CheckBox()->SetChecked(checked);
  // A check box has a valid answer in either state, so OK becomes available as soon as an initial
  // state is given, and later clicks do not change that.
  btnOk->SetEnabled(true);
}

ui::TModalResult TVyxChxDialog::Execute(const std::string& caption, const std::string& prompt,
                                        const std::string& checkCaption, bool& checked) {
  auto dlg = MakeDialog<TVyxChxDialog>(&ui::Application());
  dlg->SetCaption(caption);
  dlg->SetPrompt(prompt);
  dlg->CheckBox()->SetCaption(checkCaption);
  dlg->SetChecked(checked);
  const ui::TModalResult result = dlg->ShowModal();
  if (result == ui::mrOk) checked = dlg->CheckBox()->Checked();
  return result;
}

// ---- TVyxNumDialog

TVyxNumDialog::TVyxNumDialog(ui::TComponent* owner) : TVyxEdtDialog(owner) {
  BuildEditor();
  SetWidth(200);
  Editor->SetWidth(ClientWidth() * 2 / 3);
  Editor->SetLeft(ClientWidth() / 2 - Editor->Width() / 2);
  Spin()->OnKeyPress = [this](ui::TComponent*, char32_t& key) { EditorKeyPress(key); };
  Spin()->OnChange = [this](ui::TComponent*) { EditorChanged(); };
  ArrangeControls();
}

ui::TWinControl* TVyxNumDialog::CreateEditor() { return new ui::TSpinEdit(this); }
void TVyxNumDialog::FocusEditor() {
  if (Editor->CanFocus()) Editor->SetFocus();
}

void TVyxNumDialog::EditorKeyPress(char32_t& key) {
  ui::TSpinEdit* spin = Spin();
  // Judges the key against the present text, caret and selection, and zeroes it when the edit must
  // not receive it.
  if (!IsValidNumericKey(key, spin->Text(), AllowNegative, Decimals, spin->SelStart(), spin->SelLength())) key = 0;
}

// Must come before SetValue, which rounds to Decimals and clamps to the range stored here.
void TVyxNumDialog::CreateSpec(const TNumImputSpec& spec) {
  spec_ = spec;
  SetCaption(spec.Caption);
  SetPrompt(spec.Prompt);
  Spin()->MaxValue = spec.Maximum;
  Spin()->MinValue = spec.Minimum;
  Decimals = spec.Decimals;
  Spin()->Decimals = spec.Decimals;
  // Zero decimals switch the spin edit to whole numbers.
  Spin()->ValueType = spec.Decimals == 0 ? ui::TSpinValueType::vtInteger : ui::TSpinValueType::vtFloat;
  ArrangeControls();
  EditorChanged();
}

double TVyxNumDialog::RoundToDecimals(double value, int decimals) {
  const double p = std::pow(10.0, decimals);
  const double c = value * p;
  const double whole = std::trunc(c);
  return (whole + std::trunc((c - whole) * 2)) / p;
}

double TVyxNumDialog::Value() const {
  const std::string text = base::Trim(Spin()->Text());
  // Half-typed input such as a lone sign or point counts as 0, so this can be called after any
  // keystroke.
  if (text.empty() || text == "." || text == "-") return 0;
  double v = 0;
  if (!base::TryStrToFloat(text, v)) return 0;
  return RoundToDecimals(Spin()->Value(), Decimals);
}

void TVyxNumDialog::SetValue(double value) {
  // The order matters: a refused negative becomes 0 first, then the value is rounded, and the
  // range comes last so that a minimum above 0 still lifts that 0.
  if (value < 0 && !AllowNegative) value = 0;
  value = RoundToDecimals(value, Decimals);
  if (HasRange()) value = std::min(std::max(value, spec_.Minimum), spec_.Maximum);
  Spin()->SetValue(value);
  EditorChanged();
}

// Without a range any content can be confirmed, unreadable text being read as 0. With a range OK
// needs a non-zero value within the bounds, both included, so an empty edit cannot be confirmed
// even where the range spans 0.
void TVyxNumDialog::EditorChanged() {
  if (!HasRange()) {
    btnOk->SetEnabled(true);
    return;
  }
  const double v = Value();
  btnOk->SetEnabled(v != 0 && v >= spec_.Minimum && v <= spec_.Maximum);
}

namespace {
template <class D>
ui::TModalResult RunNumDialog(double& value, const TNumImputSpec& spec) {
  auto dlg = MakeDialog<D>(&ui::Application());
  dlg->CreateSpec(spec);
  dlg->SetValue(value);
  const ui::TModalResult result = dlg->ShowModal();
  // Value is the rounded number, so the caller gets no more decimals than the spec allows.
  if (result == ui::mrOk) value = dlg->Value();
  return result;
}
}  // namespace

ui::TModalResult TVyxNumDialog::ExecuteSpec(double& value, const TNumImputSpec& spec) {
  return RunNumDialog<TVyxNumDialog>(value, spec);
}

ui::TModalResult TVyxNumDialog::ExecuteRange(double& value, const std::string& caption, const std::string& prompt,
                                             double minimum, double maximum, uint8_t decimals) {
  return ExecuteSpec(value, {caption, prompt, minimum, maximum, decimals});
}

ui::TModalResult TVyxNumDialog::ExecuteDecimals(double& value, const std::string& caption, const std::string& prompt,
                                                uint8_t decimals) {
  // Two zero bounds mean no range, so 0 can be confirmed here.
  return ExecuteSpec(value, {caption, prompt, 0, 0, decimals});
}

ui::TModalResult TVyxNumDialog::Execute(double& value, const std::string& caption, const std::string& prompt) {
  return ExecuteDecimals(value, caption, prompt, 14);
}

ui::TModalResult TVyxNumDialog::ExecuteInteger(const std::string& caption, const std::string& prompt, int& value) {
  double v = value;
  const ui::TModalResult result = ExecuteDecimals(v, caption, prompt, 0);
  if (result == ui::mrOk) value = static_cast<int>(std::trunc(v));
  return result;
}

TVyxPosNumDialog::TVyxPosNumDialog(ui::TComponent* owner) : TVyxNumDialog(owner) { AllowNegative = false; }

// Sets the flag again after the base has taken the spec, so a signed spec cannot bring negatives
// back: the minus key is refused and SetValue turns a negative into 0.
void TVyxPosNumDialog::CreateSpec(const TNumImputSpec& spec) {
  TVyxNumDialog::CreateSpec(spec);
  AllowNegative = false;
}

ui::TModalResult TVyxPosNumDialog::ExecuteSpec(double& value, const TNumImputSpec& spec) {
  return RunNumDialog<TVyxPosNumDialog>(value, spec);
}

// ---- TTimeObj

void TTimeObj::Split(int& days, int& hours, int& minutes, double& seconds) const {
  // Takes out the largest unit first and passes the rest on. 93784.5 seconds give 1 day, leaving
  // 7384.5; then 2 hours, leaving 184.5; then 3 minutes and 4.5 seconds. Truncation goes toward
  // zero, so a negative duration gives parts that are negative or zero.
  double rest = Seconds;
  days = static_cast<int>(std::trunc(rest / 86400.0));
  rest -= days * 86400.0;
  hours = static_cast<int>(std::trunc(rest / 3600.0));
  rest -= hours * 3600.0;
  minutes = static_cast<int>(std::trunc(rest / 60.0));
  seconds = rest - minutes * 60.0;
}

void TTimeObj::SplitHours(int& hours, int& minutes, double& seconds) const {
  int days = 0;
  Split(days, hours, minutes, seconds);
  // The example of 1 day and 2 hours becomes 26 hours.
  hours += days * 24;
}

// Replaces the old duration by adding the parts up from zero. Parts need not be normalised: 90
// minutes count the same as 1 hour 30.
void TTimeObj::SetTime(int days, int hours, int minutes, double seconds) {
  Seconds = 0;
  AddDays(days);
  AddHours(hours);
  AddMinutes(minutes);
  AddSeconds(seconds);
}

// ---- THrMinSecDeciHrDlg

THrMinSecDeciHrDlg::THrMinSecDeciHrDlg(ui::TComponent* owner) : TVyxDialog(owner) {
  SetName("HrMinSecDeciHrDlg");
  SetCaption("Decimal Hours");
  SetBounds(Left(), Top(), 350, 160);
  auto label = [this](const char* name, const char* text, int left) {
    auto* l = new ui::TLabel(this);
    l->SetName(name);
    l->SetParent(this);
    l->AutoSize = false;
    l->Alignment = ui::TAlignment::taRightJustify;
    l->SetCaption(text);
    l->SetBounds(left, 16, 75, l->Height());
    return l;
  };
  lblHours = label("lblHours", "Hours     ", 10);
  lblMinutes = label("lblMinutes", "Minutes     ", 90);
  lblSeconds = label("lblSeconds", "Seconds     ", 170);
  lblDecimalHours = label("lblDecimalHours", "Decimal Hours", 250);
  // Takes its position from a label, so the labels must be created first.
  auto spin = [this](const char* name, ui::TLabel* above, double maximum, bool floating) {
    auto* s = new ui::TSpinEdit(this);
    s->SetName(name);
    s->SetParent(this);
    s->Alignment = ui::TAlignment::taRightJustify;
    s->SetBounds(above->Left(), above->Top() + 20, 75, s->Height());
    s->MaxValue = maximum;
    if (floating) {
      s->ValueType = ui::TSpinValueType::vtFloat;
      s->Decimals = 8;
    }
    s->OnChange = [this](ui::TComponent*) { SpinChanged(); };
    return s;
  };
  speHours = spin("speHours", lblHours, 999999, false);
  speMinutes = spin("speMinutes", lblMinutes, 59, false);
  // The maximum stays just under a minute at the eight decimals the edit keeps, so a full 60 has
  // to be entered as a minute.
  speSeconds = spin("speSeconds", lblSeconds, 59.99999999, true);
  edtDecimalHours = new ui::TEdit(this);
  edtDecimalHours->SetName("edtDecimalHours");
  edtDecimalHours->SetParent(this);
  edtDecimalHours->SetReadOnly(true);
  edtDecimalHours->SetBounds(lblDecimalHours->Left(), lblDecimalHours->Top() + 20, 75, edtDecimalHours->Height());
  edtDecimalHours->SetTabOrder(3);
  edtDecimalHours->SetText("0");
}

void THrMinSecDeciHrDlg::SpinChanged() {
  // While SetHours fills the edits one by one, a change event would rebuild Time from a mix of new
  // and old parts and lose the exact value.
  if (settingHours_) return;
  // The edits are the source here: 1 hour, 30 minutes and 36 seconds make 5436 seconds, shown as
  // 1.51 hours.
  Time.SetTime(0, static_cast<int>(std::trunc(speHours->Value())), static_cast<int>(std::trunc(speMinutes->Value())),
               speSeconds->Value());
  ShowDecimalHours();
}

void THrMinSecDeciHrDlg::ShowDecimalHours() {
  // Only the displayed text is rounded; Hours still returns the unrounded duration. Five decimals
  // give the mask "#,0.00000".
  const double rounded = core::MathUtils().RoundHalfAway(Decimals, Time.GetHours());
  const std::string mask = Decimals > 0 ? "#,0." + std::string(static_cast<size_t>(Decimals), '0') : "#,0";
  edtDecimalHours->SetText(base::FormatFloat(mask, rounded));
}

void THrMinSecDeciHrDlg::SetHours(double hours) {
  Time.SetHours(hours);
  int h = 0, m = 0;
  double s = 0;
  Time.SplitHours(h, m, s);
  // The spin edits show the split; the time keeps the exact hours given.
  settingHours_ = true;
  speHours->SetValue(h);
  speMinutes->SetValue(m);
  speSeconds->SetValue(s);
  settingHours_ = false;
  ShowDecimalHours();
}

ui::TModalResult THrMinSecDeciHrDlg::Execute(double& hours, const std::string& caption, int decimals) {
  auto dlg = MakeDialog<THrMinSecDeciHrDlg>(nullptr);
  if (!base::Trim(caption).empty()) dlg->SetCaption(caption);
  // Decimals must be set before SetHours, which already formats the decimal display.
  dlg->Decimals = decimals;
  dlg->SetHours(hours);
  const ui::TModalResult result = dlg->ShowModal();
  if (result == ui::mrOk) hours = dlg->Hours();
  return result;
}

}  // namespace coreui
