#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"
#include "platform/ui/model/form.h"
#include "platform/ui/controls/items.h"
#include "platform/ui/controls/picture.h"
#include "platform/ui/controls/rich_text.h"

namespace ui {

class TImageList;

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner = nullptr);
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool AutoSize = true, WordWrap = false, Transparent = true;
  TControl* FocusControl = nullptr;  // the control an accelerator of the caption focuses
  // A label that sizes itself is never narrower than its caption: it grows from the side its alignment
  // keeps (the left, the right edge, or the centre).
  void SetBounds(int left, int top, int width, int height) override;
};

enum class TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

// The single-line editor every text control builds on. Setting Text by code fires OnChange, as the
// toolkit does; typing fires it once per character.
class TCustomEdit : public TWinControl {
 public:
  explicit TCustomEdit(TComponent* owner = nullptr);

  virtual std::string Text() const { return text_; }
  virtual void SetText(const std::string& text);
  // What the renderer shows (password characters in place of the text).
  std::string DisplayText() const;
  int MaxLength() const { return maxLength_; }
  void SetMaxLength(int n);  // characters; 0 means no limit
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  char32_t PasswordChar() const { return passwordChar_; }
  void SetPasswordChar(char32_t c);
  TEditCharCase CharCase() const { return charCase_; }
  void SetCharCase(TEditCharCase c);
  // Key filter: when not empty, only these characters are accepted from the keyboard.
  std::string AllowedChars;
  bool AutoSelect = true;
  TAlignment Alignment = TAlignment::taLeftJustify;
  bool Modified = false;
  // Drawn looks: a single line along the bottom edge in place of the sunken frame, and buttons (of a button
  // or date editor) shown only while the editor has the focus.
  bool BottomBorderOnly = false, HideButtonsWhileInactive = false;
  // A frame of its own colour around the box, a signal beside the text (clNone: the desktop's frame).
  TColor BorderColor() const { return borderColor_; }
  void SetBorderColor(TColor color);

  // Caret and selection in characters.
  int SelStart() const { return selStart_; }
  int SelLength() const { return selLength_; }
  void SetSelStart(int v);
  void SetSelLength(int v);
  std::string SelText() const;
  void SetSelText(const std::string& text);  // replaces the selection as typing a paste would
  void SelectAll();
  void Clear() { SetText(""); }
  // Takes back the last change the user made (typing, deleting, pasting) with the selection it had; a
  // second Undo redoes it. Text set by code cannot be undone, as the desktop's edits forget then.
  bool CanUndo() const { return canUndo_; }
  virtual void Undo();

  TNotifyEvent OnChange;

  // User actions beyond typing: select everything and type the text in its place.
  void UserReplaceText(const std::string& text);
  void UserPaste(const std::string& text);

  bool WantsKey(int key, TShiftState shift) const override;

 protected:
  void KeyPress(char32_t& key) override;
  void KeyDown(int& key, TShiftState shift) override;
  void DoEnterDefault() override;
  virtual void Change();                       // after every change of the text
  virtual bool CanEditNow() { return !readOnly_; }  // data-aware edits put the dataset in edit here
  virtual bool AcceptChar(char32_t c) const;
  void SetTextSilently(const std::string& text);  // no OnChange (combo boxes set text that way)
  char32_t ApplyCase(char32_t c) const;
  std::string CasedText(const std::string& text) const;
  std::string text_;
  int selStart_ = 0, selLength_ = 0;

 private:
  int maxLength_ = 0;
  bool readOnly_ = false;
  TColor borderColor_ = clNone;
  char32_t passwordChar_ = 0;
  TEditCharCase charCase_ = TEditCharCase::ecNormal;
  bool canUndo_ = false;
  std::string undoText_;
  int undoSelStart_ = 0, undoSelLength_ = 0;
};

class TEdit : public TCustomEdit {
 public:
  using TCustomEdit::TCustomEdit;
};

// An edit with a mask: "!99/99/0000;1;_" (mask; save literals 0/1; blank character). Mask characters:
// 0 digit, 9 optional digit, # optional digit or sign, L letter, l optional letter, A letter or digit,
// a optional letter or digit, C any character, c optional any, > upper case, < lower case, \ literal next.
class TMaskEdit : public TCustomEdit {
 public:
  explicit TMaskEdit(TComponent* owner = nullptr);
  const std::string& EditMask() const { return mask_; }
  void SetEditMask(const std::string& mask);
  bool IsMasked() const { return !slots_.empty(); }
  std::string Text() const override;   // literals kept or dropped as the mask says
  void SetText(const std::string& text) override;
  std::string EditText() const;        // what the box shows, blanks included
  bool IsComplete() const;             // every required position filled
  void ValidateEdit();                 // raises when a modified, incomplete value is left

 protected:
  void KeyPress(char32_t& key) override;
  void KeyDown(int& key, TShiftState shift) override;
  void DoExitDefault() override;

 private:
  struct Slot {
    bool literal = false;
    char32_t ch = 0;  // literal character, or mask character
    int caseMode = 0;
    char32_t value = 0;  // entered character, 0 when blank
  };
  bool Accepts(const Slot& slot, char32_t c) const;
  std::string mask_;
  std::vector<Slot> slots_;
  bool saveLiterals_ = true;
  char32_t blank_ = '_';
};

class TMemo : public TCustomEdit {
 public:
  explicit TMemo(TComponent* owner = nullptr);
  // Lines of the text (the text joins them with CR LF).
  std::vector<std::string> Lines() const;
  void SetLines(const std::vector<std::string>& lines);
  void AddLine(const std::string& line);
  bool WantReturns = true, WantTabs = false, WordWrap = true;
  bool WantsKey(int key, TShiftState shift) const override;

 protected:
  void KeyPress(char32_t& key) override;
};

// A memo that also keeps formatted text (RTF): each character has a character format (bold, italic,
// underline, font, size, colour), kept in step with every edit; typed text takes the format of the text
// before it, or the one a command set at the caret. Text set by code is plain; SetRichText reads RTF, and
// RichText gives back the RTF as it was set until the text or a format changes, then the editor's own.
class TRichEdit : public TMemo {
 public:
  explicit TRichEdit(TComponent* owner = nullptr);
  std::string RichText() const;
  void SetRichText(const std::string& rtf);
  void SetText(const std::string& text) override;
  bool PlainText = false;
  static std::string RtfToPlain(const std::string& rtf);
  static std::string PlainToRtf(const std::string& text);

  const TRichRuns& Formats() const { return runs_; }
  THtmlCharFormat FormatAt(int pos) const { return runs_.FormatAt(pos); }
  THtmlCharFormat CaretFormat() const;  // what typing at the caret takes
  // Commands on the selection, or on the caret's format for the next typing: a style is switched off when
  // the whole selection has it, else on.
  void ToggleBold();
  void ToggleItalic();
  void ToggleUnderline();
  void SetSelFontName(const std::string& name);
  void SetSelFontSize(int points);
  THtmlFormatState BoldState() const;
  THtmlFormatState ItalicState() const;
  THtmlFormatState UnderlineState() const;
  void Undo() override;  // takes the formats back with the text
  // The selection's font and size (the control's own where the text has none); empty or 0 when it mixes.
  std::string SelFontName() const;
  int SelFontSize() const;
  // After the caret, the selection, the text or a format changed.
  TNotifyEvent OnSelectionChange;

 protected:
  void Change() override;

 private:
  void FollowText();
  void FormatSelection(const std::function<void(THtmlCharFormat&)>& change);
  THtmlFormatState StateOf(const std::function<bool(const THtmlCharFormat&)>& test) const;
  TRichRuns runs_;
  TRichRuns undoRuns_;  // the formats of the text Undo gives back
  std::string shadow_;  // the text the runs describe
  std::string rich_;    // the RTF as set, while nothing changed since
  THtmlCharFormat caretFormat_;
  bool caretFormatSet_ = false, settingRich_ = false, settingText_ = false, formatting_ = false, undoing_ = false;
};

// Check box: a change of state by code fires OnClick as well, as the toolkit does.
class TCheckBox : public TWinControl {
 public:
  explicit TCheckBox(TComponent* owner = nullptr);
  TCheckBoxState State() const { return state_; }
  virtual void SetState(TCheckBoxState state);
  bool Checked() const { return state_ == TCheckBoxState::cbChecked; }
  void SetChecked(bool v) { SetState(v ? TCheckBoxState::cbChecked : TCheckBoxState::cbUnchecked); }
  bool AllowGrayed = false;
  TAlignment Alignment = TAlignment::taRightJustify;
  bool Flat = false;  // drawn as a simple flat box rather than a raised one
  // A read-only box shows its state and refuses the user's toggles.
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool v);
  void UserClick() override;  // toggles: unchecked, grayed (when allowed), checked, unchecked
  void Toggle();

 protected:
  void KeyPress(char32_t& key) override;
  void ActionChange(TAction& action) override;
  virtual bool CanToggle() { return true; }

 private:
  TCheckBoxState state_ = TCheckBoxState::cbUnchecked;
  bool readOnly_ = false;
};

class TRadioButton : public TWinControl {
 public:
  explicit TRadioButton(TComponent* owner = nullptr);
  bool Checked() const { return checked_; }
  void SetChecked(bool v);  // checking unchecks the other radio buttons of the parent and fires OnClick
  void UserClick() override;

 private:
  bool checked_ = false;
};

// Which side of the caption a button's picture stands on.
enum class TButtonLayout { blGlyphLeft, blGlyphRight };

class TButton : public TWinControl {
 public:
  explicit TButton(TComponent* owner = nullptr);
  TModalResult ModalResult() const { return modalResult_; }
  void SetModalResult(TModalResult r) { modalResult_ = r; }
  bool Default() const { return default_; }
  void SetDefault(bool v);
  bool Cancel() const { return cancel_; }
  void SetCancel(bool v);
  // Sets the form's modal result to the button's, then OnClick (or the action).
  void Click() override;
  bool WantsKey(int key, TShiftState shift) const override { return false; }
  TPicture Glyph;  // shown beside the caption; call Invalidate after changing it
  // A picture of an image list, when Glyph is empty.
  TImageList* Images = nullptr;
  int ImageIndex = -1;
  TButtonLayout Layout = TButtonLayout::blGlyphLeft;  // call Invalidate after changing it

 protected:
  void KeyPress(char32_t& key) override;

 private:
  TModalResult modalResult_ = mrNone;
  bool default_ = false, cancel_ = false;
};

using TBitBtn = TButton;

// A flat button that takes no focus; in a group (GroupIndex) it stays down like a radio button.
class TSpeedButton : public TControl {
 public:
  explicit TSpeedButton(TComponent* owner = nullptr);
  int GroupIndex = 0;
  bool AllowAllUp = false, Flat = true;
  int ImageIndex = -1;  // a picture of Images, else of its action's list, when Glyph is empty
  TImageList* Images = nullptr;
  TPicture Glyph;       // call Invalidate after changing it
  bool Down() const { return down_; }
  void SetDown(bool v);
  // Neither up nor down: what the button stands for holds for part of a selection only.
  bool Mixed() const { return mixed_; }
  void SetMixed(bool v);
  void Click() override;

 private:
  bool down_ = false, mixed_ = false;
};

}  // namespace ui
