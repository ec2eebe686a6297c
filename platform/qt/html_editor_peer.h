#pragma once
#include <QTextDocument>
#include <QTextEdit>

#include "platform/qt/peer.h"
#include "platform/ui/drawing/html_editor.h"

namespace qtui {

// The model's document written into a Qt text document, and a Qt text document read back into the model's
// terms; one after the other give the same model document.
// A character format of the model as Qt draws it (links blue and underlined).
QTextCharFormat ToCharFormat(const ui::THtmlCharFormat& format);

void FillTextDocument(QTextDocument& target, const ui::THtmlDocument& doc);
ui::THtmlDocument ReadTextDocument(const QTextDocument& source);

// The HTML editor (and the rich-text box) on a QTextEdit. Qt edits the text itself (typing, the clipboard,
// the caret's moves); every change is read back into the model as one user edit, and whatever the model
// changes (commands, undo, text set by code) is written into the widget.
class THtmlEditorPeer : public TPeer {
 public:
  THtmlEditorPeer(TRenderer& r, ui::THtmlEditor& c) : TPeer(r, c) {}
  ui::THtmlEditor& Editor() const { return static_cast<ui::THtmlEditor&>(Control()); }
  QTextEdit* TextEdit() const { return static_cast<QTextEdit*>(Widget()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool HandleKey(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void WidgetChanged();
  void ReadBack(bool typing);
  void WidgetSelection(int& start, int& end) const;  // the widget's selection in model positions
  void WidgetSelectionChanged();
  void ApplySelection();
  std::string shown_;  // the model's HTML the widget holds
  // While a key goes to Qt, changes are read once Qt has finished with it (its caret has moved by then).
  bool forwarding_ = false, changedWhileForwarding_ = false, inWidgetChange_ = false;
};

}  // namespace qtui
