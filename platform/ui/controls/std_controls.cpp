/*
 * Implements the standard controls: labels, plain, masked, multi-line and rich text edits, check
 * boxes, radio buttons and push buttons. Setters store their value before reporting it with
 * Changed, so listeners read the new state. In the edits, carets and selections count characters,
 * not UTF-8 bytes, and an ordinary text change goes through Changed and then the virtual Change,
 * which ends in OnChange. Plain edits send typing, deleting and pasting through SetSelText, while
 * a masked edit writes its slots and rebuilds text_ from them. The rich edit overrides Change to
 * keep its format runs in step, and its flags tell that override where the new text came from.
 */
#include "platform/ui/controls/std_controls.h"

#include "platform/ui/model/text_metrics.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/ui/model/actions.h"
#include "platform/ui/model/application.h"

namespace ui {

namespace {
// A caption as it shows: "&" marks the accelerator, "&&" is an ampersand.
std::string ShownLabelText(const std::string& caption) {
  std::string out;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&') {
      // The comma makes both steps depend on the if: the ampersand is added and its twin skipped.
      // "&Save && Exit" gives "Save & Exit", and a single "&" at the end vanishes.
      if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += caption[i];
  }
  return out;
}

// The width a control with a caption needs to show it whole, beside `extra` pixels of its own.
int WidthForCaption(const TControl& c, int width, int extra) {
  // An aligned control keeps the width it is given, as does one without a caption.
  if (c.Align() != TAlign::alNone || c.Caption().empty()) return width;
  return std::max(width, TextWidthPx(c.Font(), ShownLabelText(c.Caption())) + extra);
}

// Re-applies the bounds when what they depend on changes.
void RefitOnCaption(TControl& c) {
  // The virtual SetBounds does the measuring, so passing the present bounds again is enough.
  // Bounds changes are not listened for here, as the refit itself makes them. AutoSize, WordWrap
  // and Alignment are plain fields, so setting them does not refit the label.
  c.Subscribe([&c](TComponent&, const TChange& change) {
    if (change.prop == TProp::Caption || change.prop == TProp::Font) c.SetBounds(c.Left(), c.Top(), c.Width(), c.Height());
  });
}

// The box of a check box or radio button and the gap before its caption, as the screen draws them.
constexpr int kCheckBoxRoom = 22;

// Keeps the control never narrower than its caption and `extra` pixels: whatever sets its width, its
// caption or its font, it grows to the right.
void GrowToCaption(TControl& c, int extra) {
  c.Subscribe([&c, extra](TComponent&, const TChange& change) {
    // Bounds is in this list although the lambda sets bounds itself. A nested call finds the width
    // already sufficient and stops, because it acts only when the needed width is larger.
    if (change.prop != TProp::Caption && change.prop != TProp::Font && change.prop != TProp::Bounds &&
        change.prop != TProp::Align)
      return;
    const int needed = WidthForCaption(c, c.Width(), extra);
    if (needed > c.Width()) c.SetBounds(c.Left(), c.Top(), needed, c.Height());
  });
}

}  // namespace

TLabel::TLabel(TComponent* owner) : TControl(owner) {
  SetBounds(0, 0, 65, 13);
  RefitOnCaption(*this);
}

void TLabel::SetBounds(int left, int top, int width, int height) {
  if (AutoSize && !WordWrap) {
    const int needed = WidthForCaption(*this, width, 0);
    // With width 65 and a caption needing 100, a right-justified label moves left by 35 and keeps
    // its right edge, a centred one by 17. A second call with width 100 moves nothing. The label
    // grows but does not shrink by itself when the caption gets shorter.
    if (needed > width) {
      if (Alignment == TAlignment::taRightJustify) left -= needed - width;
      else if (Alignment == TAlignment::taCenter) left -= (needed - width) / 2;
      width = needed;
    }
  }
  TControl::SetBounds(left, top, width, height);
}

// ---- TCustomEdit

TCustomEdit::TCustomEdit(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 121, 21);
  SetColor(clWindow);
}

// Text set by code takes the edit's case too, as the desktop's edit controls convert whatever they hold.
std::string TCustomEdit::CasedText(const std::string& text) const {
  if (charCase_ == TEditCharCase::ecNormal) return text;
  auto chars = Utf8Decode(text);
  for (auto& ch : chars) ch = ApplyCase(ch);
  return Utf8Encode(chars);
}

void TCustomEdit::SetText(const std::string& raw) {
  const std::string text = CasedText(raw);
  // The comparison comes after the case conversion: setting "abc" on an upper-case edit that holds
  // "ABC" changes nothing and fires nothing.
  if (text == text_) return;
  canUndo_ = false;
  text_ = text;
  selStart_ = Utf8Length(text_);
  selLength_ = 0;
  Changed(TProp::Text);
  Change();
}

// Listeners still hear of the new text, but Change is not called, so Modified stays as it was and
// OnChange does not fire. Like SetText, it does not apply the length limit.
void TCustomEdit::SetTextSilently(const std::string& raw) {
  const std::string text = CasedText(raw);
  if (text == text_) return;
  canUndo_ = false;
  text_ = text;
  selStart_ = Utf8Length(text_);
  selLength_ = 0;
  Changed(TProp::Text);
}

void TCustomEdit::Change() {
  // Modified is set for text set by code too, and even while events are not live.
  Modified = true;
  if (OnChange && EventsLive()) OnChange(this);
}

std::string TCustomEdit::DisplayText() const {
  if (!passwordChar_) return Text();
  return Utf8Encode(std::vector<char32_t>(static_cast<size_t>(Utf8Length(Text())), passwordChar_));
}

void TCustomEdit::SetMaxLength(int n) {
  // A negative limit becomes 0, which means none. Text already longer than the new limit is not
  // cut.
  maxLength_ = std::max(0, n);
  Changed(TProp::Options);
}

void TCustomEdit::SetReadOnly(bool v) {
  if (v == readOnly_) return;
  readOnly_ = v;
  Changed(TProp::ReadOnly);
}

void TCustomEdit::SetBorderColor(TColor color) {
  if (color == borderColor_) return;
  borderColor_ = color;
  Changed(TProp::Other);
}

void TCustomEdit::SetPasswordChar(char32_t c) {
  if (c == passwordChar_) return;
  passwordChar_ = c;
  Changed(TProp::Options);
}

void TCustomEdit::SetCharCase(TEditCharCase c) {
  if (c == charCase_) return;
  charCase_ = c;
  Changed(TProp::Options);
  // Converts the text already held; OnChange fires only if that altered it. Going back to ecNormal
  // does not restore the earlier letters.
  if (c != TEditCharCase::ecNormal) SetText(text_);
}

char32_t TCustomEdit::ApplyCase(char32_t c) const {
  // Only ASCII letters change case. Larger code points stay as they are, since toupper and tolower
  // are defined only for values that fit an unsigned char.
  if (c >= 128) return c;
  if (charCase_ == TEditCharCase::ecUpperCase) return static_cast<char32_t>(std::toupper(static_cast<int>(c)));
  if (charCase_ == TEditCharCase::ecLowerCase) return static_cast<char32_t>(std::tolower(static_cast<int>(c)));
  return c;
}

void TCustomEdit::SetSelStart(int v) {
  selStart_ = std::clamp(v, 0, Utf8Length(text_));
  // Moving the caret drops the selection, so set SelStart first and SelLength after it.
  selLength_ = 0;
  Changed(TProp::Selection);
}

void TCustomEdit::SetSelLength(int v) {
  // Keeps selStart_ + selLength_ within the text, which SelText and SetSelText rely on for their
  // iterators. In a text of 5 characters with the caret at 3, the length is at most 2.
  selLength_ = std::clamp(v, 0, Utf8Length(text_) - selStart_);
  Changed(TProp::Selection);
}

std::string TCustomEdit::SelText() const {
  auto chars = Utf8Decode(text_);
  return Utf8Encode(std::vector<char32_t>(chars.begin() + selStart_, chars.begin() + selStart_ + selLength_));
}

// The common path for typing, deleting and pasting in unmasked edits. It does not ask CanEditNow,
// so the methods that act for the user ask before calling it.
void TCustomEdit::SetSelText(const std::string& text) {
  auto chars = Utf8Decode(text_);
  auto insert = Utf8Decode(text);
  for (auto& c : insert) c = ApplyCase(c);
  if (maxLength_ > 0) {
    // The selection is about to go, so its length counts as free. With a limit of 5 and "abcd"
    // with 2 selected, room is 5 - (4 - 2) = 3, and "wxyz" goes in as "wxy". Text set by code may
    // exceed the limit and make room negative, hence the max with 0.
    int room = maxLength_ - (static_cast<int>(chars.size()) - selLength_);
    if (room < static_cast<int>(insert.size())) insert.resize(static_cast<size_t>(std::max(0, room)));
  }
  chars.erase(chars.begin() + selStart_, chars.begin() + selStart_ + selLength_);
  chars.insert(chars.begin() + selStart_, insert.begin(), insert.end());
  // The snapshot must be taken while text_ and the selection still describe the state before the
  // edit. There is one level of undo: each edit overwrites the one before.
  undoText_ = text_;
  undoSelStart_ = selStart_;
  undoSelLength_ = selLength_;
  canUndo_ = true;
  text_ = Utf8Encode(chars);
  selStart_ += static_cast<int>(insert.size());
  selLength_ = 0;
  Changed(TProp::Text);
  Change();
}

void TCustomEdit::Undo() {
  if (!canUndo_) return;
  // Swapping keeps the undone state in the undo fields, and canUndo_ stays true, which is what
  // makes a second Undo a redo.
  std::swap(text_, undoText_);
  std::swap(selStart_, undoSelStart_);
  std::swap(selLength_, undoSelLength_);
  Changed(TProp::Text);
  Change();
}

void TCustomEdit::SelectAll() {
  selStart_ = 0;
  selLength_ = Utf8Length(text_);
  Changed(TProp::Selection);
}

bool TCustomEdit::AcceptChar(char32_t c) const {
  if (AllowedChars.empty()) return true;
  auto allowed = Utf8Decode(AllowedChars);
  return std::find(allowed.begin(), allowed.end(), c) != allowed.end();
}

bool TCustomEdit::WantsKey(int key, TShiftState shift) const {
  return key == vk::Left || key == vk::Right || key == vk::Up || key == vk::Down;
}

void TCustomEdit::DoEnterDefault() {
  if (AutoSelect) {
    selStart_ = 0;
    selLength_ = Utf8Length(text_);
  }
}

void TCustomEdit::KeyPress(char32_t& key) {
  if (key == 8) {  // backspace
    if (!CanEditNow()) return;
    if (selLength_ == 0) {
      if (selStart_ == 0) return;
      // Selects the character before the caret so that SetSelText deletes it. Undo then brings the
      // character back selected.
      --selStart_;
      selLength_ = 1;
    }
    SetSelText("");
    return;
  }
  if (key < 32) return;
  // The key is tested as typed, before ApplyCase: an upper-case edit takes "a" only if
  // AllowedChars lists "a".
  if (!AcceptChar(key)) return;
  // The selection counts as free room here too. Without this test SetSelText would cut the key to
  // nothing in a full edit, yet still record an undo step and fire OnChange.
  if (maxLength_ > 0 && Utf8Length(text_) - selLength_ >= maxLength_) return;
  // Asked last because an override may act on the question, such as putting a dataset in edit; a
  // key refused above must not cause that.
  if (!CanEditNow()) return;
  SetSelText(Utf8Encode(ApplyCase(key)));
}

void TCustomEdit::KeyDown(int& key, TShiftState shift) {
  int length = Utf8Length(text_);
  switch (key) {
    case vk::Delete:
      if (!CanEditNow()) return;
      if (selLength_ == 0) {
        if (selStart_ >= length) return;
        // With nothing selected, the character after the caret is selected and removed.
        selLength_ = 1;
      }
      SetSelText("");
      break;
    // SetSelStart clamps its argument, so neither Left at the start nor Right at the end needs a
    // check of its own.
    case vk::Left: SetSelStart(selStart_ - 1); break;
    case vk::Right: SetSelStart(selStart_ + selLength_ + 1); break;
    case vk::Home: SetSelStart(0); break;
    case vk::End: SetSelStart(length); break;
    default: break;
  }
}

void TCustomEdit::UserReplaceText(const std::string& text) {
  Application().RunUserAction(this, [&] {
    FocusForUser();
    SelectAll();
    // Typing an empty string would leave the selected text in place, so emptying the box is done
    // with a backspace over the selection.
    if (text.empty()) {
      if (!text_.empty()) UserKeyPress(8);
      return;
    }
    UserType(text);
  });
}

void TCustomEdit::UserPaste(const std::string& text) {
  Application().RunUserAction(this, [&] {
    FocusForUser();
    if (!CanEditNow()) return;
    // The whole pasted text is one edit: one OnChange and one undo step, within the length limit
    // and in the edit's case.
    SetSelText(text);
  });
}

// ---- TMaskEdit

TMaskEdit::TMaskEdit(TComponent* owner) : TCustomEdit(owner) {}

// Turns the mask into slots, one for each position shown. "!99/99/0000;1;_" gives ten slots, shown
// as "__/__/____". Values entered under the former mask are lost. An empty mask gives no slots,
// and the control then works as a plain edit on the text it holds.
void TMaskEdit::SetEditMask(const std::string& mask) {
  mask_ = mask;
  slots_.clear();
  saveLiterals_ = true;
  blank_ = '_';
  auto chars = Utf8Decode(mask);
  std::vector<char32_t> body;
  {
    // mask[;save literals[;blank character]]
    std::vector<std::vector<char32_t>> fields(1);
    for (size_t i = 0; i < chars.size(); ++i) {
      // An escaped pair is copied whole so that "\;" does not end the mask field. The backslash
      // stays in, as the second pass needs it to make the character a literal.
      if (chars[i] == '\\' && i + 1 < chars.size() && fields.size() == 1) {
        fields.back().push_back(chars[i]);
        fields.back().push_back(chars[++i]);
        continue;
      }
      // Only two semicolons separate fields; a third belongs to the blank field.
      if (chars[i] == ';' && fields.size() < 3) fields.emplace_back();
      else fields.back().push_back(chars[i]);
    }
    body = fields[0];
    if (fields.size() > 1 && !fields[1].empty()) saveLiterals_ = fields[1][0] != '0';
    if (fields.size() > 2 && !fields[2].empty()) blank_ = fields[2][0];
  }
  // 0 leaves letters as typed, 1 makes them upper case and 2 lower case. The mode holds for the
  // following slots until ">", "<" or "<>" changes it.
  int caseMode = 0;
  for (size_t i = 0; i < body.size(); ++i) {
    char32_t c = body[i];
    switch (c) {
      case '!': continue;
      case '>': caseMode = 1; continue;
      case '<':
        if (i + 1 < body.size() && body[i + 1] == '>') {
          caseMode = 0;
          ++i;
        } else {
          caseMode = 2;
        }
        continue;
      case '\\':
        if (i + 1 < body.size()) slots_.push_back({true, body[++i], 0, 0});
        continue;
      case '0': case '9': case '#': case 'L': case 'l': case 'A': case 'a': case 'C': case 'c':
        slots_.push_back({false, c, caseMode, 0});
        continue;
      default: slots_.push_back({true, c, 0, 0});
    }
  }
  Changed(TProp::Format);
  // While a mask is set, text_ holds the shown form with its blanks, so a caret position is also a
  // slot index. Setting a mask is not an edit, hence no OnChange.
  SetTextSilently(EditText());
}

bool TMaskEdit::Accepts(const Slot& slot, char32_t c) const {
  bool digit = c >= '0' && c <= '9';
  // Every character beyond ASCII counts as a letter, so accented letters pass.
  bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c >= 128;
  switch (slot.ch) {
    // The required and the optional mask character accept the same input; they differ only in
    // IsComplete.
    case '0': case '9': return digit;
    case '#': return digit || c == '+' || c == '-';
    case 'L': case 'l': return letter;
    case 'A': case 'a': return letter || digit;
    default: return c >= 32;
  }
}

std::string TMaskEdit::EditText() const {
  if (slots_.empty()) return text_;
  std::string s;
  for (const Slot& slot : slots_) s += Utf8Encode(slot.literal ? slot.ch : (slot.value ? slot.value : blank_));
  return s;
}

// With mask "99/99" and only "12" entered, the slots give "12/" and two spaces; trimming leaves
// "12/", or "12" when literals are not saved. Blanks before an entered character stay as spaces,
// so positions are kept.
std::string TMaskEdit::Text() const {
  if (slots_.empty()) return text_;
  std::string s;
  bool any = false;
  for (const Slot& slot : slots_) {
    if (slot.literal) {
      if (saveLiterals_) s += Utf8Encode(slot.ch);
    } else {
      any = any || slot.value;
      s += Utf8Encode(slot.value ? slot.value : U' ');
    }
  }
  // With nothing entered the value is empty, rather than the bare literals of the mask.
  if (!any) return {};
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

void TMaskEdit::SetText(const std::string& text) {
  if (slots_.empty()) {
    TCustomEdit::SetText(text);
    return;
  }
  auto chars = Utf8Decode(text);
  size_t k = 0;
  for (Slot& slot : slots_) {
    if (slot.literal) {
      // Literals in the input are optional: "1231" and "12/31" both fill "99/99".
      if (k < chars.size() && chars[k] == slot.ch) ++k;
      continue;
    }
    slot.value = 0;
    if (k < chars.size()) {
      // The character is used up even when the slot refuses it, and the slot stays blank. "1/31"
      // therefore shows as "1_/31": the slash falls on the second digit's slot.
      char32_t c = chars[k++];
      if (c != ' ' && c != blank_ && Accepts(slot, c)) slot.value = c;
    }
  }
  std::string shown = EditText();
  if (shown == text_) return;
  text_ = shown;
  selStart_ = 0;
  Changed(TProp::Text);
  Change();
}

bool TMaskEdit::IsComplete() const {
  // Optional slots may stay blank. Without a mask there are no slots, and the value counts as
  // complete.
  for (const Slot& slot : slots_)
    if (!slot.literal && !slot.value && (slot.ch == '0' || slot.ch == 'L' || slot.ch == 'A' || slot.ch == 'C'))
      return false;
  return true;
}

void TMaskEdit::ValidateEdit() {
  if (slots_.empty() || !Modified || IsComplete()) return;
  bool any = std::any_of(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.literal && s.value; });
  // A value left wholly blank passes even when the mask has required positions, so the user can
  // clear the box and leave.
  if (!any) return;
  throw base::Exception("Invalid input value.  Use escape key to abandon changes");
}

void TMaskEdit::DoExitDefault() { ValidateEdit(); }

void TMaskEdit::KeyPress(char32_t& key) {
  if (slots_.empty()) {
    TCustomEdit::KeyPress(key);
    return;
  }
  int n = static_cast<int>(slots_.size());
  if (key == 8) {
    if (!CanEditNow()) return;
    // Backspace passes over literals and blanks the slot it finds; later characters do not move.
    // In "12/3_" with the caret at 3 it gives "1_/3_" and the caret at 1.
    int i = selStart_ - 1;
    while (i >= 0 && slots_[static_cast<size_t>(i)].literal) --i;
    if (i < 0) return;
    slots_[static_cast<size_t>(i)].value = 0;
    selStart_ = i;
  } else {
    if (key < 32 || !CanEditNow()) return;
    int i = std::min(selStart_, n);
    // Looks for the next slot to fill. In "99/99" with the caret at 2, "/" only moves the caret to
    // 3, while "3" is stored in slot 3.
    while (i < n && slots_[static_cast<size_t>(i)].literal) {
      if (slots_[static_cast<size_t>(i)].ch == key) {  // typing the literal steps over it
        selStart_ = i + 1;
        Changed(TProp::Selection);
        return;
      }
      ++i;
    }
    if (i >= n) return;
    Slot& slot = slots_[static_cast<size_t>(i)];
    char32_t c = key;
    // The case is applied before Accepts, so the character tested is the one stored.
    if (c < 128 && slot.caseMode == 1) c = static_cast<char32_t>(std::toupper(static_cast<int>(c)));
    if (c < 128 && slot.caseMode == 2) c = static_cast<char32_t>(std::tolower(static_cast<int>(c)));
    if (!Accepts(slot, c)) return;
    slot.value = c;
    // The caret then passes any literals that follow: after typing "12" into "99/99" it stands at
    // 3, behind the slash.
    selStart_ = i + 1;
    while (selStart_ < n && slots_[static_cast<size_t>(selStart_)].literal) ++selStart_;
  }
  selLength_ = 0;
  text_ = EditText();
  Changed(TProp::Text);
  Change();
}

void TMaskEdit::KeyDown(int& key, TShiftState shift) {
  if (slots_.empty() || key != vk::Delete) {
    TCustomEdit::KeyDown(key, shift);
    return;
  }
  if (!CanEditNow()) return;
  int i = selStart_;
  // Delete blanks the slot at the caret without moving the caret or later characters. On a literal
  // or at the end it does nothing.
  if (i < static_cast<int>(slots_.size()) && !slots_[static_cast<size_t>(i)].literal) {
    slots_[static_cast<size_t>(i)].value = 0;
    text_ = EditText();
    Changed(TProp::Text);
    Change();
  }
}

// ---- TMemo

TMemo::TMemo(TComponent* owner) : TCustomEdit(owner) {
  SetBounds(0, 0, 185, 89);
  AutoSelect = false;
}

std::vector<std::string> TMemo::Lines() const {
  TItems items;
  items.SetText(text_);
  return items.ToVector();
}

void TMemo::SetLines(const std::vector<std::string>& lines) {
  std::string text;
  // Breaks go between lines only: {"a", "b"} becomes "a\r\nb" with none at the end.
  for (size_t i = 0; i < lines.size(); ++i) text += (i ? "\r\n" : "") + lines[i];
  SetText(text);
}

void TMemo::AddLine(const std::string& line) {
  // The first line goes in without a break before it. SetText is virtual, so in a rich edit adding
  // a line makes the whole text plain.
  SetText(text_.empty() ? line : text_ + "\r\n" + line);
}

bool TMemo::WantsKey(int key, TShiftState shift) const {
  if (key == vk::Return) return WantReturns;
  if (key == vk::Tab) return WantTabs;
  return TCustomEdit::WantsKey(key, shift);
}

void TMemo::KeyPress(char32_t& key) {
  // The break is two characters, so it moves the caret by 2 and takes 2 from the length limit.
  // With WantReturns off, the key falls through to the base, which ignores characters below 32;
  // the same goes for Tab.
  if (key == '\r' && WantReturns) {
    if (!CanEditNow()) return;
    SetSelText("\r\n");
    return;
  }
  if (key == '\t' && WantTabs) {
    if (!CanEditNow()) return;
    SetSelText("\t");
    return;
  }
  TCustomEdit::KeyPress(key);
}

// ---- TRichEdit

TRichEdit::TRichEdit(TComponent* owner) : TMemo(owner) {
  // One edit fires OnSelectionChange at its Text change, when the runs still describe the old
  // text, and again at the Format change that follows once they have caught up.
  Subscribe([this](TComponent&, const TChange& change) {
    if (change.prop != TProp::Selection && change.prop != TProp::Text && change.prop != TProp::Format) return;
    // A format set at the caret holds until the caret moves.
    if (change.prop == TProp::Selection && !formatting_) caretFormatSet_ = false;
    if (OnSelectionChange && EventsLive()) OnSelectionChange(this);
  });
}

std::string TRichEdit::RtfToPlain(const std::string& rtf) { return TRichText::FromRtf(rtf).Text; }

std::string TRichEdit::PlainToRtf(const std::string& text) {
  // RTF counts font sizes in half points, so \fs16 is 8 points.
  return "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs16 " + RtfEscape(text) + "\\par\n}";
}

std::string TRichEdit::RichText() const {
  // rich_ is filled only while it still matches the content; once it is cleared, the RTF is built
  // from the text and runs below. Empty text without stored RTF gives an empty string, not an RTF
  // frame.
  if (!rich_.empty() || text_.empty()) return rich_;
  if (runs_.IsPlain()) return PlainToRtf(text_);
  return TRichText{text_, runs_}.ToRtf(Font().Name);
}

void TRichEdit::SetRichText(const std::string& rtf) {
  TRichText content = TRichText::FromRtf(rtf);
  // Tells Change to leave the runs and rich_ alone, since both are replaced here after the text is
  // in place.
  settingRich_ = true;
  TMemo::SetText(content.Text);
  settingRich_ = false;
  runs_ = std::move(content.Formats);
  // Taken from text_ rather than from the parsed content, because the edit may have changed its
  // case.
  shadow_ = text_;
  rich_ = rtf;
  caretFormatSet_ = false;
  Changed(TProp::Format);
}

void TRichEdit::SetText(const std::string& text) {
  // Makes FollowText give the new text one uniform format instead of looking for the changed part.
  // If the text is the same, Change is not reached and the formats stay.
  settingText_ = true;
  TMemo::SetText(text);
  settingText_ = false;
}

void TRichEdit::Change() {
  if (!settingRich_) {
    rich_.clear();
    if (undoing_) {
      // Mirrors the swap of the texts in TCustomEdit::Undo, so a second Undo brings back these
      // formats as well.
      std::swap(runs_, undoRuns_);
      shadow_ = text_;
      caretFormatSet_ = false;
    } else {
      if (CanUndo()) undoRuns_ = runs_;  // an edit Undo can take back; the runs still describe the text before it
      FollowText();
    }
    Changed(TProp::Format);
  }
  // The base fires OnChange, so it comes last: for an edit or an Undo, the handler then finds runs
  // that match the text.
  TMemo::Change();
}

void TRichEdit::Undo() {
  if (!CanUndo()) return;
  undoing_ = true;
  // Change handlers run inside this call and may throw. If undoing_ stayed set, the next edit
  // would swap the runs instead of following the text.
  try {
    TMemo::Undo();
  } catch (...) {
    undoing_ = false;
    throw;
  }
  undoing_ = false;
}

// Finds what the edit changed: the text before the caret and after the changed part are kept, so typing
// into a run of equal characters changes the one at the caret.
void TRichEdit::FollowText() {
  const std::vector<char32_t> before = Utf8Decode(shadow_), after = Utf8Decode(text_);
  shadow_ = text_;
  const int oldLength = static_cast<int>(before.size()), newLength = static_cast<int>(after.size());
  if (settingText_) {
    runs_ = TRichRuns::Uniform(newLength);
    caretFormatSet_ = false;
    return;
  }
  const int caret = std::clamp(selStart_, 0, newLength);
  int tail = 0;
  // The tail may not reach back past the caret. Typing "a" at position 1 of "aaa" gives "aaaa"
  // with the caret at 2: the tail is 2, the head 1, and one character is inserted at 1. Without
  // the caret limit the tail would be 3 and the insertion would land at 0.
  const int tailMax = std::min({oldLength, newLength, newLength - caret});
  while (tail < tailMax && before[static_cast<size_t>(oldLength - 1 - tail)] == after[static_cast<size_t>(newLength - 1 - tail)])
    ++tail;
  int head = 0;
  // Subtracting the tail keeps the two kept parts from overlapping, so neither count passed to
  // Replace is negative.
  const int headMax = std::min({oldLength - tail, newLength - tail, caret});
  while (head < headMax && before[static_cast<size_t>(head)] == after[static_cast<size_t>(head)]) ++head;
  // A format set at the caret serves one edit. Otherwise new text takes the format of the
  // character before it, or of the first one at the start of the text.
  const THtmlCharFormat format = caretFormatSet_ ? caretFormat_ : runs_.FormatAt(head > 0 ? head - 1 : 0);
  runs_.Replace(head, oldLength - tail - head, newLength - tail - head, format);
  caretFormatSet_ = false;
}

THtmlCharFormat TRichEdit::CaretFormat() const {
  if (caretFormatSet_) return caretFormat_;
  // The same choice as in FollowText, so the states shown at the caret match what typing there
  // will give.
  return runs_.FormatAt(selStart_ > 0 ? selStart_ - 1 : 0);
}

void TRichEdit::FormatSelection(const std::function<void(THtmlCharFormat&)>& change) {
  formatting_ = true;
  if (selLength_ == 0) {
    // Starting from the current caret format lets commands add up: bold and then italic at the
    // same caret gives both.
    caretFormat_ = CaretFormat();
    change(caretFormat_);
    caretFormatSet_ = true;
  } else {
    runs_.Format(selStart_, selLength_, change);
    // The stored RTF no longer matches the formats. The text itself is unchanged, so Modified is
    // set here without Change or OnChange.
    rich_.clear();
    Modified = true;
  }
  Changed(TProp::Format);
  formatting_ = false;
}

THtmlFormatState TRichEdit::StateOf(const std::function<bool(const THtmlCharFormat&)>& test) const {
  if (selLength_ == 0) return test(CaretFormat()) ? THtmlFormatState::hsOn : THtmlFormatState::hsOff;
  if (runs_.AllHave(selStart_, selLength_, test)) return THtmlFormatState::hsOn;
  // Not all characters pass the test, so a second pass asks whether all fail it; if neither holds,
  // the selection is mixed.
  const bool none = runs_.AllHave(selStart_, selLength_, [&](const THtmlCharFormat& f) { return !test(f); });
  return none ? THtmlFormatState::hsOff : THtmlFormatState::hsMixed;
}

THtmlFormatState TRichEdit::BoldState() const { return StateOf([](const THtmlCharFormat& f) { return f.Bold; }); }

THtmlFormatState TRichEdit::ItalicState() const { return StateOf([](const THtmlCharFormat& f) { return f.Italic; }); }

THtmlFormatState TRichEdit::UnderlineState() const {
  return StateOf([](const THtmlCharFormat& f) { return f.Underline; });
}

void TRichEdit::ToggleBold() {
  // Decided once before anything changes, so every character gets the same value. A mixed
  // selection becomes bold throughout.
  const bool on = BoldState() != THtmlFormatState::hsOn;
  FormatSelection([on](THtmlCharFormat& f) { f.Bold = on; });
}

void TRichEdit::ToggleItalic() {
  const bool on = ItalicState() != THtmlFormatState::hsOn;
  FormatSelection([on](THtmlCharFormat& f) { f.Italic = on; });
}

void TRichEdit::ToggleUnderline() {
  const bool on = UnderlineState() != THtmlFormatState::hsOn;
  FormatSelection([on](THtmlCharFormat& f) { f.Underline = on; });
}

void TRichEdit::SetSelFontName(const std::string& name) {
  // The control's own font is no font of the text's.
  const std::string stored = name == Font().Name ? std::string() : name;
  FormatSelection([&](THtmlCharFormat& f) { f.FontName = stored; });
}

void TRichEdit::SetSelFontSize(int points) {
  // 0 stands for the control's own size, and SelFontSize resolves it when asked. Text given that
  // size therefore follows a later change of the control's font.
  const int stored = points == Font().Size ? 0 : std::max(0, points);
  FormatSelection([&](THtmlCharFormat& f) { f.FontSize = stored; });
}

std::string TRichEdit::SelFontName() const {
  // The first selected character is the reference the rest must equal. An empty stored name means
  // the control's font and is resolved only at the end, so an empty result keeps its meaning of a
  // mixed selection.
  const std::string first = selLength_ == 0 ? CaretFormat().FontName : runs_.FormatAt(selStart_).FontName;
  if (selLength_ > 0 && !runs_.AllHave(selStart_, selLength_, [&](const THtmlCharFormat& f) { return f.FontName == first; }))
    return {};
  return first.empty() ? Font().Name : first;
}

int TRichEdit::SelFontSize() const {
  const int first = selLength_ == 0 ? CaretFormat().FontSize : runs_.FormatAt(selStart_).FontSize;
  if (selLength_ > 0 && !runs_.AllHave(selStart_, selLength_, [&](const THtmlCharFormat& f) { return f.FontSize == first; }))
    return 0;
  return first == 0 ? Font().Size : first;
}

// ---- TCheckBox

TCheckBox::TCheckBox(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 97, 17);
  GrowToCaption(*this, kCheckBoxRoom);
}

void TCheckBox::SetState(TCheckBoxState state) {
  if (state == state_) return;
  state_ = state;
  Changed(TProp::Checked);
  // state_ is already set, so if the action reports back through ActionChange, the states agree
  // and the exchange ends. A grayed box counts as unchecked for the action. The action is updated
  // before Click runs.
  if (TAction* a = Action(); a && a->Checked() != Checked()) a->SetChecked(Checked());
  Click();
}

void TCheckBox::Toggle() {
  // The toolkit's cycle: unchecked, grayed (when allowed), checked; a grayed box checks.
  switch (state_) {
    case TCheckBoxState::cbUnchecked:
      SetState(AllowGrayed ? TCheckBoxState::cbGrayed : TCheckBoxState::cbChecked);
      break;
    case TCheckBoxState::cbChecked: SetState(TCheckBoxState::cbUnchecked); break;
    case TCheckBoxState::cbGrayed: SetState(TCheckBoxState::cbChecked); break;
  }
}

void TCheckBox::SetReadOnly(bool v) {
  if (readOnly_ == v) return;
  readOnly_ = v;
  Changed(TProp::ReadOnly);
}

void TCheckBox::UserClick() {
  Application().RunUserAction(this, [this] {
    if (!EnabledChain()) return;
    // A read-only box still takes the focus; only the toggle is refused.
    FocusForUser();
    if (!readOnly_ && CanToggle()) Toggle();
  });
}

void TCheckBox::KeyPress(char32_t& key) {
  if (key == ' ' && !readOnly_ && CanToggle()) Toggle();
}

void TCheckBox::ActionChange(TAction& action) {
  TWinControl::ActionChange(action);
  if (action.Checked() != Checked()) {
    // Sets the field directly, because SetState would call Click for a change that came from the
    // action. A grayed box stays grayed while the action is unchecked, since both count as not
    // checked.
    state_ = action.Checked() ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked;
    Changed(TProp::Checked);
  }
}

// ---- TRadioButton

TRadioButton::TRadioButton(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 113, 17);
  GrowToCaption(*this, kCheckBoxRoom);
}

void TRadioButton::SetChecked(bool v) {
  if (v == checked_) return;
  checked_ = v;
  Changed(TProp::Checked);
  // Unchecking stops here, so the calls on the siblings below neither recurse further nor fire
  // OnClick. Click runs last, when the other buttons of the parent are already off.
  if (!v) return;
  if (Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TRadioButton*>(Parent()->Controls(i)); other && other != this) other->SetChecked(false);
  Click();
}

void TRadioButton::UserClick() {
  Application().RunUserAction(this, [this] {
    if (!EnabledChain()) return;
    FocusForUser();
    SetChecked(true);
  });
}

// ---- TButton

TButton::TButton(TComponent* owner) : TWinControl(owner) {}

void TButton::SetDefault(bool v) {
  if (v == default_) return;
  default_ = v;
  Changed(TProp::Default);
}

void TButton::SetCancel(bool v) { cancel_ = v; }

void TButton::Click() {
  // The result is set before the click is passed on, so an OnClick handler can still replace it,
  // for example with mrNone.
  if (TForm* form = TopForm()) form->SetModalResult(modalResult_);
  TWinControl::Click();
}

void TButton::KeyPress(char32_t& key) {
  if (key == ' ') Click();
}

// ---- TSpeedButton

TSpeedButton::TSpeedButton(TComponent* owner) : TControl(owner) { SetBounds(0, 0, 23, 22); }

void TSpeedButton::SetDown(bool v) {
  if (v == down_) return;
  // A button outside any group cannot stay down.
  if (GroupIndex == 0) v = false;
  down_ = v;
  // The siblings are released with false, which skips this block, so the recursion is one level
  // deep.
  if (v && Parent())
    for (int i = 0; i < Parent()->ControlCount(); ++i)
      if (auto* other = dynamic_cast<TSpeedButton*>(Parent()->Controls(i));
          other && other != this && other->GroupIndex == GroupIndex)
        other->SetDown(false);
  Changed(TProp::Down);
}

void TSpeedButton::SetMixed(bool v) {
  if (v == mixed_) return;
  mixed_ = v;
  Changed(TProp::Down);
}

void TSpeedButton::Click() {
  if (GroupIndex != 0) {
    // A click on the button that is down leaves it down unless AllowAllUp is set; SetDown by code
    // does not look at AllowAllUp. The state changes before the click is passed on, so OnClick
    // sees the new Down.
    if (!down_) SetDown(true);
    else if (AllowAllUp) SetDown(false);
  }
  TControl::Click();
}

}  // namespace ui
