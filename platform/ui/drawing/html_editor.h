#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"
#include "platform/ui/drawing/html_document.h"

namespace ui {

// An editor of formatted text whose body is HTML: caret and selection in characters (see THtmlDocument),
// character formats, paragraph alignment, lists and indents, links and pictures, and an undo history.
// Formatting with no selection sets the format the next typed text takes, as word processors do.
class THtmlEditor : public TWinControl {
 public:
  explicit THtmlEditor(TComponent* owner = nullptr);

  // The body as canonical HTML (THtmlDocument::ToHtml); setting it clears the undo history.
  std::string Html() const { return doc_.ToHtml(); }
  void SetHtml(const std::string& html);
  // A whole HTML document around the body, for a mail's HTML part.
  std::string DocumentHtml() const;
  std::string PlainText() const { return doc_.PlainText(); }
  void SetPlainText(const std::string& text);
  const THtmlDocument& Document() const { return doc_; }
  void Clear() { SetHtml(""); }

  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  bool WantTabs = false;
  bool Modified = false;

  // Caret and selection.
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelStart(int v);
  void SetSelLength(int v);
  void SetSelection(int start, int length);
  void SelectAll() { SetSelection(0, doc_.Length()); }
  std::string SelText() const;
  // What typing at the caret gives: the character format of the text before it, or the one a command set.
  const THtmlCharFormat& CaretFormat() const { return caretFormat_; }

  // Commands on the selection (or on the caret's paragraph, or the caret's format for the next typing).
  void ToggleBold();
  void ToggleItalic();
  void ToggleUnderline();
  void SetFontName(const std::string& name);
  void SetFontSize(int points);
  void SetTextColor(TColor color);
  void SetBackColor(TColor color);
  void SetAlignment(TAlignment alignment);
  void ToggleList(THtmlList kind);  // on when any touched paragraph is not such an item, else back to paragraphs
  void Indent();
  void Outdent();
  // A link around the selection; with no selection the address itself is inserted as the linked text.
  void SetLink(const std::string& address);
  void RemoveLink();
  // Raises EFOpenError-like base::Exception when the file cannot be read as a picture (PNG, JPEG, GIF, BMP).
  void InsertPicture(const std::string& path);
  void InsertText(const std::string& text);  // as a paste: replaces the selection

  // States for tool bars: whether the selection (or the caret) is bold and so on.
  bool IsBold() const;
  bool IsItalic() const;
  bool IsUnderline() const;
  THtmlFormatState BoldState() const;
  THtmlFormatState ItalicState() const;
  THtmlFormatState UnderlineState() const;
  std::string CurrentFontName() const { return caretFormat_.FontName; }
  int CurrentFontSize() const { return caretFormat_.FontSize; }
  TAlignment CurrentAlignment() const;
  THtmlList CurrentList() const;
  std::string CurrentLink() const;

  // The undo and redo steps together keep at most this many bytes of documents; the oldest steps go first,
  // and the last step is kept whatever its size.
  static constexpr size_t kUndoMemory = 32u << 20;
  size_t UndoMemory() const { return historyBytes_; }
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }
  void Undo();
  void Redo();

  // What a renderer reports after the person edited in its widget: the whole new document and caret.
  // Typing that follows typing joins one undo step.
  void UserEdit(const THtmlDocument& doc, int selStart, int selLength, bool typing);
  // The caret moved in the widget (the format of the next typing follows the text before it).
  void UserSelect(int selStart, int selLength);

  TNotifyEvent OnChange, OnSelectionChange;

  bool WantsKey(int key, TShiftState shift) const override;

 protected:
  void KeyPress(char32_t& key) override;
  void KeyDown(int& key, TShiftState shift) override;
  virtual void Change();

 private:
  struct TState {
    THtmlDocument Doc;
    int SelStart = 0, SelLength = 0;
    size_t Bytes = 0;
  };
  TState Snapshot() const { return {doc_, selStart_, selLength_, doc_.MemoryUse()}; }
  void Push(std::deque<TState>& history, TState state);
  TState Pop(std::deque<TState>& history);
  void ClearHistory();
  void Remember(bool typing);
  void Apply(const THtmlDocument& doc, int selStart, int selLength);
  void FormatSelection(const std::function<void(THtmlCharFormat&)>& change);
  void ChangeParagraphs(const std::function<void(THtmlBlock&)>& change);
  void ReplaceSelection(const std::string& text, bool typing);
  void ClampSelection();
  void CaretFormatFromText();
  THtmlFormatState StateOf(bool atCaret, const std::function<bool(const THtmlCharFormat&)>& test) const;
  THtmlDocument doc_;
  int selStart_ = 0, selLength_ = 0;
  THtmlCharFormat caretFormat_;
  bool readOnly_ = false;
  bool lastWasTyping_ = false;
  std::deque<TState> undo_, redo_;
  size_t historyBytes_ = 0;
};

// A box that shows formatted text (HTML), read-only unless asked otherwise; the same model as the editor.
class TRichTextBox : public THtmlEditor {
 public:
  explicit TRichTextBox(TComponent* owner = nullptr);
};

}  // namespace ui
