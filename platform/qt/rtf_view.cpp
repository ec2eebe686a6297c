#include "platform/qt/rtf_view.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

#include "platform/qt/html_editor_peer.h"
#include "platform/qt/renderer.h"

namespace qtui {

void FillRichDocument(QTextDocument& target, const ui::TRichEdit& rich) {
  target.clear();
  QTextCursor cursor(&target);
  const std::vector<char32_t> chars = ui::Utf8Decode(rich.Text());
  size_t pos = 0;
  for (const ui::TRichRun& run : rich.Formats().Runs) {
    const QTextCharFormat format = ToCharFormat(run.Format);
    QString piece;
    auto flush = [&] {
      if (!piece.isEmpty()) cursor.insertText(piece, format);
      piece.clear();
    };
    for (int k = 0; k < run.Length && pos < chars.size(); ++k, ++pos) {
      const char32_t c = chars[pos];
      if (c == '\r') continue;  // CR LF is one paragraph mark, as the memo counts it
      if (c == '\n') {
        flush();
        cursor.insertBlock(QTextBlockFormat(), format);
        continue;
      }
      piece += QString::fromUcs4(&c, 1);
    }
    flush();
  }
}

namespace {
// Whether the widget shows something else than the model: the text or its formats changed. Runs that do
// not cover the text yet (the text changed, the formats follow at once) are not shown.
bool Stale(const ui::TRichEdit& rich, std::string& shownText, ui::TRichRuns& shownRuns) {
  if (rich.Formats().Length() != ui::Utf8Length(rich.Text())) return false;
  if (rich.Text() == shownText && rich.Formats() == shownRuns) return false;
  shownText = rich.Text();
  shownRuns = rich.Formats();
  return true;
}
}  // namespace

QWidget* TRichViewPeer::CreateWidget(QWidget* parent) {
  auto* view = new QTextBrowser(parent);
  view->setOpenLinks(false);
  view->setReadOnly(true);
  return view;
}

void TRichViewPeer::ApplyAll() {
  TPeer::ApplyAll();
  ui::TRichEdit& r = Rich();
  View()->setLineWrapMode(r.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  if (Stale(r, shownText_, shownRuns_)) {
    const int scroll = View()->verticalScrollBar()->value();
    FillRichDocument(*View()->document(), r);
    View()->verticalScrollBar()->setValue(scroll);
  }
}

void TRichViewPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Text:
    case ui::TProp::Format:
    case ui::TProp::ReadOnly:
    case ui::TProp::Other: ApplyAll(); break;
    default: TPeer::Apply(change); break;
  }
}

// The text is read: the view's own keys scroll and select; the form's keys (Tab, Esc, shortcuts) go on.
bool TRichViewPeer::HandleKey(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right: return false;
    default: break;
  }
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::SelectAll)) return false;
  if (!event->text().isEmpty() && event->text()[0].isPrint() && !(event->modifiers() & Qt::ControlModifier))
    return true;  // typing changes nothing
  return TPeer::HandleKey(event);
}

QWidget* TRichEditPeer::CreateWidget(QWidget* parent) {
  auto* edit = new QTextEdit(parent);
  edit->setAcceptRichText(false);
  edit->setAcceptDrops(false);
  edit->setUndoRedoEnabled(false);  // the model edits
  // The caret or the selection moved; a selection given up where it ended moves no caret, so both signals.
  auto follow = [this, edit] {
    if (Mirroring()) return;
    const QTextCursor c = edit->textCursor();
    const std::string model = Rich().Text();
    const int start = MemoToModelPos(model, c.selectionStart());
    const int end = MemoToModelPos(model, c.selectionEnd());
    if (start == Rich().SelStart() && end - start == Rich().SelLength()) return;
    TRenderer::TMirror mirror(renderer_);
    Rich().SetSelStart(start);
    Rich().SetSelLength(end - start);
  };
  QObject::connect(edit, &QTextEdit::cursorPositionChanged, this, follow);
  QObject::connect(edit, &QTextEdit::selectionChanged, this, follow);
  return edit;
}

void TRichEditPeer::ApplySelection() {
  ui::TRichEdit& r = Rich();
  QTextEdit* w = Editor();
  const std::string model = r.Text();
  QTextCursor c = w->textCursor();
  const int start = MemoToWidgetPos(model, r.SelStart());
  const int end = MemoToWidgetPos(model, r.SelStart() + r.SelLength());
  if (c.selectionStart() == start && c.selectionEnd() == end) return;
  c.setPosition(start);
  if (end != start) c.setPosition(end, QTextCursor::KeepAnchor);
  w->setTextCursor(c);
}

void TRichEditPeer::ApplyAll() {
  TPeer::ApplyAll();
  ui::TRichEdit& r = Rich();
  QTextEdit* w = Editor();
  w->setReadOnly(r.ReadOnly());
  w->setLineWrapMode(r.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
  if (Stale(r, shownText_, shownRuns_)) FillRichDocument(*w->document(), r);
  ApplySelection();
}

void TRichEditPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Text:
    case ui::TProp::Format:
    case ui::TProp::ReadOnly:
    case ui::TProp::Other: ApplyAll(); break;
    case ui::TProp::Selection: ApplySelection(); break;
    default: TPeer::Apply(change); break;
  }
}

}  // namespace qtui
