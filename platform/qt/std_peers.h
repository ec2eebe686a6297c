/*
 * Peers that show the model's labels, edits, memos, buttons and lists as Qt widgets. Each is built
 * from a renderer and the control it stands for; CreateWidget makes the widget, ApplyAll brings it
 * wholly in line with the model, and Apply, which the label leaves to the base, takes over a
 * single change. Keys for the text controls go through HandleKey. The typed accessors are
 * unchecked casts of what the base holds, so CreateWidget must return the very widget class that
 * the accessor beside it names.
 */
#pragma once
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "platform/qt/peer.h"
#include "platform/ui/controls/list_controls.h"
#include "platform/ui/controls/live_spelling.h"
#include "platform/ui/controls/std_controls.h"

namespace qtui {

// Looks the edit peers share: a bottom line for a frame; a memo's misspelt words underlined.
void ApplyBottomBorder(QWidget* widget, bool bottomOnly, ui::TColor borderColor = ui::clNone);
// A memo's positions: the model's lines end in CR LF, the widget's in one character.
int MemoToWidgetPos(const std::string& modelText, int pos);
// The way back from MemoToWidgetPos. In "ab\r\ncd" the c has four characters before it in the
// model but three in the widget, so the text is needed to count the line ends passed.
int MemoToModelPos(const std::string& modelText, int widgetPos);
void ApplySpellingMarks(QPlainTextEdit* w, const std::string& modelText, const std::vector<ui::TTextRange>& words);

class TLabelPeer : public TPeer {
 public:
  TLabelPeer(TRenderer& r, ui::TLabel& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyAll() override;
};

// Text editing goes through the model key by key (OnKeyPress, OnChange, character filters, data-aware
// edit mode); the line edit only shows the model's text, caret and selection.
class TEditPeer : public TPeer {
 public:
  TEditPeer(TRenderer& r, ui::TCustomEdit& c) : TPeer(r, c) {}
  // Control() is typed more widely; the cast holds because the constructor accepts nothing but a
  // TCustomEdit.
  ui::TCustomEdit& Edit() const { return static_cast<ui::TCustomEdit&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool HandleKey(QKeyEvent* event) override;
  // Virtual because the widget need not itself be the line edit: under a combo box this cast would
  // be wrong, so TComboBoxPeer overrides it.
  virtual QLineEdit* Line() const { return static_cast<QLineEdit*>(Widget()); }
  void ApplyText();
  void ConnectSelection(QLineEdit* line);
};

// A caret or selection position must be converted whenever it passes between Memo() and Text();
// used raw, it is off by one for each line end before it.
class TMemoPeer : public TPeer {
 public:
  TMemoPeer(TRenderer& r, ui::TMemo& c) : TPeer(r, c) {}
  ui::TMemo& Memo() const { return static_cast<ui::TMemo&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool HandleKey(QKeyEvent* event) override;
  QPlainTextEdit* Text() const { return static_cast<QPlainTextEdit*>(Widget()); }
};

class TButtonPeer : public TPeer {
 public:
  TButtonPeer(TRenderer& r, ui::TButton& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  // Label, edit and memo peers keep the base's answer here; the other peers all say false.
  bool ClickOnRelease() const override { return false; }
};

class TCheckBoxPeer : public TPeer {
 public:
  TCheckBoxPeer(TRenderer& r, ui::TCheckBox& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }
};

class TRadioButtonPeer : public TPeer {
 public:
  TRadioButtonPeer(TRenderer& r, ui::TRadioButton& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }
};

// Speed buttons and tool buttons: flat buttons that take no focus and may stay down.
class TFlatButtonPeer : public TPeer {
 public:
  TFlatButtonPeer(TRenderer& r, ui::TControl& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }
};

// An edit peer whose Widget() is a QComboBox, not a QLineEdit. Code shared with TEditPeer must
// therefore reach the text through Line() and never by casting Widget().
class TComboBoxPeer : public TEditPeer {
 public:
  TComboBoxPeer(TRenderer& r, ui::TComboBox& c) : TEditPeer(r, c) {}
  ui::TComboBox& Combo() const { return static_cast<ui::TComboBox&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool HandleKey(QKeyEvent* event) override;
  bool ClickOnRelease() const override { return false; }
  // The box reports its choices, not its double clicks (a look-up edit opens its dialog on one).
  bool DblClickOnEvent() const override { return true; }
  // Qt gives a combo box a line edit only while it is editable; a plain drop-down list has none.
  QLineEdit* Line() const override;
  QComboBox* Box() const { return static_cast<QComboBox*>(Widget()); }

 private:
  void ApplyItems();
};

class TListBoxPeer : public TPeer {
 public:
  TListBoxPeer(TRenderer& r, ui::TListBox& c) : TPeer(r, c) {}
  ui::TListBox& List() const { return static_cast<ui::TListBox&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }
  // By Qt's rule, returning true ends the event here and false lets the watched object have it.
  bool eventFilter(QObject* watched, QEvent* event) override;
  QListWidget* View() const { return static_cast<QListWidget*>(Widget()); }

 private:
  void ApplyItems();
  void ApplySelection();
};

class TRadioGroupPeer : public TPeer {
 public:
  TRadioGroupPeer(TRenderer& r, ui::TRadioGroup& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }

 private:
  // Null until it is set. A QButtonGroup ties the buttons' checked states together but does not
  // own them.
  QButtonGroup* group_ = nullptr;
  // Plain pointers: clearing the vector deletes no button, and deleting a button leaves its entry
  // dangling, so the two must change together.
  std::vector<QRadioButton*> buttons_;
};

}  // namespace qtui
