/*
 * Keeps a formatted document with its selection, caret format and undo history, and turns keys and
 * commands into changes of that document. Editing commands copy doc_, change the copy and hand it
 * to Apply, which stores it, fits the selection to it and notifies. Remember has to run before
 * Apply, because it snapshots the state as it still is. Undo and Redo move whole snapshots between
 * two stacks that share one byte count. While lastWasTyping_ is set, further typed text joins the
 * newest undo step.
 */
#include "platform/ui/drawing/html_editor.h"

#include <algorithm>
#include <filesystem>

#include "platform/base/exception.h"
#include "platform/ui/controls/picture.h"

namespace ui {

namespace {
std::string FileUrl(const std::string& path) {
  std::error_code error;
  std::filesystem::path full = std::filesystem::absolute(path, error);
  std::string text = (error ? std::filesystem::path(path) : full).lexically_normal().string();
  std::string out = "file://";
  // Bytes are read unsigned so that those from 0x80 up index the hex table properly: 0xC3 gives 12
  // and 3, written %C3. A signed char could give a negative index.
  for (unsigned char c : text) {
    // Characters that would end or change the meaning of the address are written as escapes.
    if (c <= ' ' || c == '%' || c == '"' || c == '#' || c == '?' || c == '<' || c == '>' || c >= 0x7F) {
      static const char* hex = "0123456789ABCDEF";
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}
}  // namespace

THtmlEditor::THtmlEditor(TComponent* owner) : TWinControl(owner) {
  SetBounds(0, 0, 185, 89);
  SetColor(clWindow);
  SetTabStop(true);
}

// The history goes first, so that no undo step leads back into the previous text. Apply then
// treats a differing document as a change, which sets Modified too.
void THtmlEditor::SetHtml(const std::string& html) {
  ClearHistory();
  Apply(THtmlDocument::FromHtml(html), 0, 0);
}

void THtmlEditor::SetPlainText(const std::string& text) {
  ClearHistory();
  Apply(THtmlDocument::FromPlainText(text), 0, 0);
}

std::string THtmlEditor::DocumentHtml() const {
  return "<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"></head><body>" +
         doc_.ToHtml() + "</body></html>";
}

void THtmlEditor::SetReadOnly(bool v) {
  if (v == readOnly_) return;
  readOnly_ = v;
  Changed(TProp::ReadOnly);
}

// Records no history itself; callers that want an undo step call Remember first. The comparison
// must precede the assignment, and the clamping must precede the caret format, which is looked up
// at the selection. An equal document raises only a selection notification and leaves Modified
// alone.
void THtmlEditor::Apply(const THtmlDocument& doc, int selStart, int selLength) {
  const bool changed = !(doc == doc_);
  doc_ = doc;
  selStart_ = selStart;
  selLength_ = selLength;
  ClampSelection();
  CaretFormatFromText();
  if (changed) {
    Changed(TProp::Text);
    Change();
  } else {
    Changed(TProp::Selection);
  }
}

void THtmlEditor::Change() {
  Modified = true;
  if (OnChange && EventsLive()) OnChange(this);
}

// The start is limited first because the room left for the length depends on it. In a text of 10,
// start 8 with length 5 becomes 8 and 2; start 12 becomes 10 with length 0.
void THtmlEditor::ClampSelection() {
  const int len = doc_.Length();
  selStart_ = std::clamp(selStart_, 0, len);
  selLength_ = std::clamp(selLength_, 0, len - selStart_);
}

// FormatAt answers for the character before a position, hence the + 1: for a selection starting at
// 3, position 4 asks about the character at 3, the first one selected.
void THtmlEditor::CaretFormatFromText() {
  // Text typed over a selection takes the format of its first character.
  caretFormat_ = doc_.FormatAt(selLength_ > 0 ? selStart_ + 1 : selStart_);
}

void THtmlEditor::SetSelStart(int v) { SetSelection(v, 0); }

void THtmlEditor::SetSelLength(int v) { SetSelection(selStart_, v); }

// Ends the current typing run, so text typed after a caret move opens an undo step of its own. It
// also recomputes the caret format, dropping one that a command had set without text. Values out
// of range are clamped, which lets callers pass start - 1 at 0.
void THtmlEditor::SetSelection(int start, int length) {
  selStart_ = start;
  selLength_ = length;
  ClampSelection();
  CaretFormatFromText();
  lastWasTyping_ = false;
  Changed(TProp::Selection);
  if (OnSelectionChange && EventsLive()) OnSelectionChange(this);
}

// Cuts a copy down to the selection, tail first: removing the head first would shift the position
// where the tail begins. For "abcdef" with start 2 and length 3 the copy goes to "abcde", then
// "cde".
std::string THtmlEditor::SelText() const {
  THtmlDocument part = doc_;
  part.Delete(selStart_ + selLength_, part.Length());
  part.Delete(0, selStart_);
  std::string text = part.PlainText();
  return text;
}

void THtmlEditor::ClearHistory() {
  undo_.clear();
  redo_.clear();
  historyBytes_ = 0;
  lastWasTyping_ = false;
}

// Push and Pop keep historyBytes_ equal to the sum over both stacks. The size is stored in the
// state so that the same number is subtracted later as was added.
void THtmlEditor::Push(std::deque<TState>& history, TState state) {
  historyBytes_ += state.Bytes;
  history.push_back(std::move(state));
}

// The history must not be empty; Undo and Redo check that before calling.
THtmlEditor::TState THtmlEditor::Pop(std::deque<TState>& history) {
  TState s = std::move(history.back());
  history.pop_back();
  historyBytes_ -= s.Bytes;
  return s;
}

// A new edit makes the undone steps unreachable, so redo is emptied even when the edit joins an
// earlier step. Call this while doc_ still holds the state to return to.
void THtmlEditor::Remember(bool typing) {
  for (TState& s : redo_) historyBytes_ -= s.Bytes;
  redo_.clear();
  // The step pushed when the run began already holds the text before it, so typing "abc" without a
  // pause for other commands is undone at once.
  if (typing && lastWasTyping_ && !undo_.empty()) return;
  Push(undo_, Snapshot());
  while (historyBytes_ > kUndoMemory && undo_.size() > 1) {
    historyBytes_ -= undo_.front().Bytes;
    undo_.pop_front();
  }
  lastWasTyping_ = typing;
}

void THtmlEditor::Undo() {
  if (undo_.empty()) return;
  Push(redo_, Snapshot());
  TState s = Pop(undo_);
  lastWasTyping_ = false;
  Apply(s.Doc, s.SelStart, s.SelLength);
}

void THtmlEditor::Redo() {
  if (redo_.empty()) return;
  Push(undo_, Snapshot());
  TState s = Pop(redo_);
  lastWasTyping_ = false;
  Apply(s.Doc, s.SelStart, s.SelLength);
}

// When the reported document equals the model only the selection is taken over, so a widget
// echoing its content adds no undo step.
void THtmlEditor::UserEdit(const THtmlDocument& doc, int selStart, int selLength, bool typing) {
  if (readOnly_) {
    Changed(TProp::Text);  // the widget shows the model again
    return;
  }
  if (doc == doc_) {
    UserSelect(selStart, selLength);
    return;
  }
  Remember(typing);
  // Apply raises OnChange, and a handler that sets the selection would clear lastWasTyping_.
  // Putting it back lets the next typed character still join this step.
  const bool keep = lastWasTyping_;
  Apply(doc, selStart, selLength);
  lastWasTyping_ = keep;
}

// An unchanged report is dropped, since SetSelection would end the typing run and raise
// OnSelectionChange for nothing.
void THtmlEditor::UserSelect(int selStart, int selLength) {
  if (selStart == selStart_ && selLength == selLength_) return;
  SetSelection(selStart, selLength);
}

void THtmlEditor::ReplaceSelection(const std::string& text, bool typing) {
  if (readOnly_) return;
  Remember(typing);
  const bool keep = lastWasTyping_;
  THtmlDocument d = doc_;
  // Copied now because Apply recomputes caretFormat_ from the text.
  THtmlCharFormat format = caretFormat_;
  d.Delete(selStart_, selLength_);
  const int before = d.Length();
  d.InsertText(selStart_, text, format);
  // The caret advances by the growth in positions, not by the bytes of the text: "ab\r\nc" has 5
  // bytes but adds 4 positions, as the line end is one block boundary.
  const int caret = selStart_ + (d.Length() - before);
  Apply(d, caret, 0);
  // The caret keeps the format it typed with, also when a command set it before the text existed.
  caretFormat_ = format;
  lastWasTyping_ = keep;
}

void THtmlEditor::InsertText(const std::string& text) { ReplaceSelection(text, false); }

// With nothing selected only the caret format changes and no undo step is made; ending the typing
// run gives the text typed next in that format its own step.
void THtmlEditor::FormatSelection(const std::function<void(THtmlCharFormat&)>& change) {
  if (readOnly_) return;
  if (selLength_ == 0) {
    change(caretFormat_);
    lastWasTyping_ = false;
    Changed(TProp::Format);
    return;
  }
  Remember(false);
  THtmlDocument d = doc_;
  d.Format(selStart_, selLength_, change);
  Apply(d, selStart_, selLength_);
}

// IsBold is false for a partly bold selection, so the first toggle makes all of it bold and the
// second clears it. Italic and underline work the same way.
void THtmlEditor::ToggleBold() {
  bool on = !IsBold();
  FormatSelection([on](THtmlCharFormat& f) { f.Bold = on; });
}

void THtmlEditor::ToggleItalic() {
  bool on = !IsItalic();
  FormatSelection([on](THtmlCharFormat& f) { f.Italic = on; });
}

void THtmlEditor::ToggleUnderline() {
  bool on = !IsUnderline();
  FormatSelection([on](THtmlCharFormat& f) { f.Underline = on; });
}

void THtmlEditor::SetFontName(const std::string& name) {
  FormatSelection([&](THtmlCharFormat& f) { f.FontName = name; });
}

void THtmlEditor::SetFontSize(int points) {
  FormatSelection([&](THtmlCharFormat& f) { f.FontSize = std::max(0, points); });
}

void THtmlEditor::SetTextColor(TColor color) {
  FormatSelection([&](THtmlCharFormat& f) { f.Color = color; });
}

void THtmlEditor::SetBackColor(TColor color) {
  FormatSelection([&](THtmlCharFormat& f) { f.BackColor = color; });
}

bool THtmlEditor::IsBold() const {
  return selLength_ == 0 ? caretFormat_.Bold : doc_.AllHave(selStart_, selLength_, [](const THtmlCharFormat& f) { return f.Bold; });
}

bool THtmlEditor::IsItalic() const {
  return selLength_ == 0 ? caretFormat_.Italic
                         : doc_.AllHave(selStart_, selLength_, [](const THtmlCharFormat& f) { return f.Italic; });
}

bool THtmlEditor::IsUnderline() const {
  return selLength_ == 0 ? caretFormat_.Underline
                         : doc_.AllHave(selStart_, selLength_, [](const THtmlCharFormat& f) { return f.Underline; });
}

// Two passes tell the three states apart. With one bold and one plain character, neither "all have
// it" nor "all lack it" holds, which leaves hsMixed.
THtmlFormatState THtmlEditor::StateOf(bool atCaret, const std::function<bool(const THtmlCharFormat&)>& test) const {
  if (selLength_ == 0) return atCaret ? THtmlFormatState::hsOn : THtmlFormatState::hsOff;
  if (doc_.AllHave(selStart_, selLength_, test)) return THtmlFormatState::hsOn;
  const bool none = doc_.AllHave(selStart_, selLength_, [&](const THtmlCharFormat& f) { return !test(f); });
  return none ? THtmlFormatState::hsOff : THtmlFormatState::hsMixed;
}

THtmlFormatState THtmlEditor::BoldState() const {
  return StateOf(caretFormat_.Bold, [](const THtmlCharFormat& f) { return f.Bold; });
}

THtmlFormatState THtmlEditor::ItalicState() const {
  return StateOf(caretFormat_.Italic, [](const THtmlCharFormat& f) { return f.Italic; });
}

THtmlFormatState THtmlEditor::UnderlineState() const {
  return StateOf(caretFormat_.Underline, [](const THtmlCharFormat& f) { return f.Underline; });
}

TAlignment THtmlEditor::CurrentAlignment() const { return doc_.Blocks[static_cast<size_t>(doc_.BlockAt(selStart_))].Alignment; }

THtmlList THtmlEditor::CurrentList() const { return doc_.Blocks[static_cast<size_t>(doc_.BlockAt(selStart_))].List; }

std::string THtmlEditor::CurrentLink() const { return caretFormat_.Link; }

// Block properties take up no positions, so the same selection is still right afterwards.
void THtmlEditor::ChangeParagraphs(const std::function<void(THtmlBlock&)>& change) {
  if (readOnly_) return;
  Remember(false);
  THtmlDocument d = doc_;
  d.FormatBlocks(selStart_, selLength_, change);
  Apply(d, selStart_, selLength_);
}

void THtmlEditor::SetAlignment(TAlignment alignment) {
  ChangeParagraphs([&](THtmlBlock& b) { b.Alignment = alignment; });
}

// The decision is taken over all touched blocks before one is changed. If each is already of this
// kind they turn into plain paragraphs; otherwise all become this kind.
void THtmlEditor::ToggleList(THtmlList kind) {
  if (readOnly_) return;
  bool all = true;
  const int first = doc_.BlockAt(selStart_), last = doc_.BlockAt(selStart_ + selLength_);
  for (int i = first; i <= last; ++i) all = all && doc_.Blocks[static_cast<size_t>(i)].List == kind;
  ChangeParagraphs([&](THtmlBlock& b) {
    if (all) {
      b.List = THtmlList::hlNone;
      b.Indent = 0;
    } else {
      // A paragraph's indent is not a nesting depth, so a paragraph at indent 2 becomes an item at
      // depth 0, while a bullet at depth 2 keeps that depth when it becomes numbered.
      if (b.List == THtmlList::hlNone) b.Indent = 0;
      b.List = kind;
    }
  });
}

void THtmlEditor::Indent() {
  ChangeParagraphs([](THtmlBlock& b) { ++b.Indent; });
}

void THtmlEditor::Outdent() {
  ChangeParagraphs([](THtmlBlock& b) { b.Indent = std::max(0, b.Indent - 1); });
}

void THtmlEditor::SetLink(const std::string& address) {
  if (readOnly_ || address.empty()) return;
  if (selLength_ == 0) {
    THtmlCharFormat f = caretFormat_;
    f.Link = address;
    Remember(false);
    THtmlDocument d = doc_;
    d.InsertText(selStart_, address, f);
    // The caret goes behind the inserted address, measured in characters because positions do not
    // count bytes.
    Apply(d, selStart_ + Utf8Length(address), 0);
    return;
  }
  FormatSelection([&](THtmlCharFormat& f) { f.Link = address; });
}

void THtmlEditor::RemoveLink() {
  FormatSelection([](THtmlCharFormat& f) { f.Link.clear(); });
}

// The file is loaded before Remember, so an exception leaves the document and both history stacks
// as they were. The caret ends one position further, the width of a picture.
void THtmlEditor::InsertPicture(const std::string& path) {
  if (readOnly_) return;
  TPicture picture;
  picture.LoadFromFile(path);  // a file that is no picture is refused here, not in the mail
  Remember(false);
  THtmlDocument d = doc_;
  d.Delete(selStart_, selLength_);
  d.InsertImage(selStart_, FileUrl(path), caretFormat_);
  Apply(d, selStart_ + 1, 0);
}

bool THtmlEditor::WantsKey(int key, TShiftState shift) const {
  if (key == vk::Tab) return WantTabs;
  return key == vk::Return || key == vk::Left || key == vk::Right || key == vk::Up || key == vk::Down;
}

// Only printable characters and tabs count as typing. Return and backspace make steps of their
// own: "ab", Return, "cd" takes three undos. Backspace at a block's start deletes the boundary and
// so joins the two blocks.
void THtmlEditor::KeyPress(char32_t& key) {
  if (readOnly_) return;
  if (key == 8) {  // backspace
    if (selLength_ == 0) {
      if (selStart_ == 0) return;
      Remember(false);
      THtmlDocument d = doc_;
      d.Delete(selStart_ - 1, 1);
      Apply(d, selStart_ - 1, 0);
      return;
    }
    ReplaceSelection("", false);
    return;
  }
  if (key == 13) {
    ReplaceSelection("\n", false);
    return;
  }
  if (key == '\t' && !WantTabs) return;
  if (key < 32 && key != '\t') return;
  ReplaceSelection(Utf8Encode(key), true);
}

void THtmlEditor::KeyDown(int& key, TShiftState shift) {
  switch (key) {
    case vk::Delete:
      if (readOnly_) return;
      if (selLength_ == 0) {
        if (selStart_ >= doc_.Length()) return;
        Remember(false);
        THtmlDocument d = doc_;
        d.Delete(selStart_, 1);
        Apply(d, selStart_, 0);
        return;
      }
      ReplaceSelection("", false);
      break;
    case vk::Left: SetSelection(selLength_ > 0 ? selStart_ : selStart_ - 1, 0); break;
    // A selection collapses to its end, start 3 with length 4 giving 7; without one the caret
    // moves by one.
    case vk::Right: SetSelection(selStart_ + std::max(selLength_, 1), 0); break;
    case vk::Home: SetSelection(doc_.BlockStart(doc_.BlockAt(selStart_)), 0); break;
    case vk::End: {
      const int b = doc_.BlockAt(selStart_ + selLength_);
      // The last position of a block lies just before the boundary to the next. With blocks "ab"
      // and "cd" the second starts at 3, so End in the first goes to 2.
      const int end = b + 1 < static_cast<int>(doc_.Blocks.size()) ? doc_.BlockStart(b + 1) - 1 : doc_.Length();
      SetSelection(end, 0);
      break;
    }
    case 'Z':
      if (shift & ssCtrl) Undo();
      break;
    case 'Y':
      if (shift & ssCtrl) Redo();
      break;
    case 'B':
      if (shift & ssCtrl) ToggleBold();
      break;
    case 'I':
      if (shift & ssCtrl) ToggleItalic();
      break;
    case 'U':
      if (shift & ssCtrl) ToggleUnderline();
      break;
    default: break;
  }
}

// Read-only stops typing and formatting commands, while SetHtml and SetPlainText still fill the
// box, as they do not test the flag.
TRichTextBox::TRichTextBox(TComponent* owner) : THtmlEditor(owner) { SetReadOnly(true); }

}  // namespace ui
