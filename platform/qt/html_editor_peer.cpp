/*
 * Keeps a QTextEdit and the model's HTML document in step, in both directions. A change in the
 * widget is read out whole, its positions converted to code points, and handed to the model as a
 * user edit; a change in the model refills the widget and then sets its selection. The HTML text
 * of what the widget holds is kept in shown_, so a model change that came from the widget itself
 * is recognised and causes no refill. Flags for a key being forwarded and for an edit being
 * reported keep the widget's signals and the model's replies from setting each other off.
 */
#include "platform/qt/html_editor_peer.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextList>
#include <QTimer>
#include <cmath>
#include <map>

#include "platform/qt/renderer.h"
#include "platform/ui/model/form.h"

namespace qtui {

namespace {
// Links are shown blue and underlined; the model's own colour and underline of the text travel beside.
constexpr int kLinkShown = QTextFormat::UserProperty + 1;
constexpr int kLinkUnderline = QTextFormat::UserProperty + 2;
// Present only when the link has a colour of its own; when it is missing the colour reads back as
// clDefault.
constexpr int kLinkColor = QTextFormat::UserProperty + 3;

}  // namespace

// Fields at their default set no property, so the widget's own font and colours show through and
// FromCharFormat gets the default back.
QTextCharFormat ToCharFormat(const ui::THtmlCharFormat& f) {
  QTextCharFormat c;
  if (f.Bold) c.setFontWeight(QFont::Bold);
  if (f.Italic) c.setFontItalic(true);
  if (f.Underline) c.setFontUnderline(true);
  if (!f.FontName.empty()) c.setFontFamilies(QStringList{ToQ(f.FontName)});
  if (f.FontSize > 0) c.setFontPointSize(f.FontSize);
  if (f.Color != ui::clDefault) c.setForeground(ToQColor(f.Color));
  if (f.BackColor != ui::clDefault) c.setBackground(ToQColor(f.BackColor));
  if (!f.Link.empty()) {
    c.setAnchor(true);
    c.setAnchorHref(ToQ(f.Link));
    c.setProperty(kLinkShown, true);
    // The model's underline is stored before the forced one below, otherwise every link would read
    // back as underlined text.
    c.setProperty(kLinkUnderline, f.Underline);
    if (f.Color != ui::clDefault) c.setProperty(kLinkColor, static_cast<qulonglong>(f.Color));
    c.setFontUnderline(true);
    if (f.Color == ui::clDefault) c.setForeground(QColor(0, 0, 238));
  }
  return c;
}

namespace {

ui::THtmlCharFormat FromCharFormat(const QTextCharFormat& c) {
  ui::THtmlCharFormat f;
  // Weights between demi-bold and black all become plain bold, as the model has only on or off.
  f.Bold = c.fontWeight() >= QFont::DemiBold;
  f.Italic = c.fontItalic();
  f.Underline = c.fontUnderline();
  if (c.hasProperty(QTextFormat::FontFamilies)) {
    QStringList families = c.fontFamilies().toStringList();
    if (!families.isEmpty()) f.FontName = FromQ(families.front());
  }
  // The model holds whole points, so 10.5 reads back as 11.
  if (c.hasProperty(QTextFormat::FontPointSize)) f.FontSize = static_cast<int>(std::lround(c.fontPointSize()));
  if (c.hasProperty(QTextFormat::ForegroundBrush) && c.foreground().style() != Qt::NoBrush) f.Color = FromQColor(c.foreground().color());
  if (c.hasProperty(QTextFormat::BackgroundBrush) && c.background().style() != Qt::NoBrush) f.BackColor = FromQColor(c.background().color());
  if (c.isAnchor() && !c.anchorHref().isEmpty()) f.Link = FromQ(c.anchorHref());
  // Undoes the link look: a link filled in with default colour and no underline reads back so, not
  // as blue and underlined. A link without these properties, such as a pasted one, keeps the look
  // it has.
  if (c.hasProperty(kLinkShown)) {
    f.Underline = c.property(kLinkUnderline).toBool();
    f.Color = c.hasProperty(kLinkColor) ? static_cast<ui::TColor>(c.property(kLinkColor).toULongLong()) : ui::clDefault;
  }
  return f;
}

Qt::Alignment ToQAlignment(ui::TAlignment a) {
  if (a == ui::TAlignment::taCenter) return Qt::AlignHCenter;
  if (a == ui::TAlignment::taRightJustify) return Qt::AlignRight;
  return Qt::AlignLeft;
}

// Alignments the model lacks, such as justified, read back as left.
ui::TAlignment FromQAlignment(Qt::Alignment a) {
  if (a & Qt::AlignHCenter) return ui::TAlignment::taCenter;
  if (a & (Qt::AlignRight | Qt::AlignTrailing)) return ui::TAlignment::taRightJustify;
  return ui::TAlignment::taLeftJustify;
}

bool IsBulletStyle(QTextListFormat::Style s) {
  return s == QTextListFormat::ListDisc || s == QTextListFormat::ListCircle || s == QTextListFormat::ListSquare;
}

// Positions: the model counts code points, Qt counts UTF-16 units of its raw text.
int ToModelPos(const QString& raw, int widgetPos) {
  // Each surrogate pair counts once, by its high half. With "a", an emoji and "b", widget position
  // 3 (before "b") gives 2, and ToWidgetPos turns 2 back into 3.
  int n = 0;
  for (int i = 0; i < widgetPos && i < raw.size(); ++i)
    if (!raw[i].isLowSurrogate()) ++n;
  return n;
}

int ToWidgetPos(const QString& raw, int modelPos) {
  int i = 0;
  for (int n = 0; n < modelPos && i < raw.size(); ++n) i += raw[i].isHighSurrogate() && i + 1 < raw.size() ? 2 : 1;
  return i;
}

}  // namespace

void FillTextDocument(QTextDocument& target, const ui::THtmlDocument& doc) {
  target.clear();
  QTextCursor c(&target);
  std::map<int, QTextList*> lists;  // the open list of each depth, for items that follow each other
  for (size_t i = 0; i < doc.Blocks.size(); ++i) {
    const ui::THtmlBlock& b = doc.Blocks[i];
    QTextBlockFormat bf;
    bf.setAlignment(ToQAlignment(b.Alignment));
    if (b.List == ui::THtmlList::hlNone) bf.setIndent(b.Indent);
    // A cleared document still has one empty block; inserting for the first paragraph too would
    // leave an empty one ahead of it.
    if (i == 0) c.setBlockFormat(bf);
    else c.insertBlock(bf, QTextCharFormat());
    if (b.List == ui::THtmlList::hlNone) {
      lists.clear();
    } else {
      // Closes the lists deeper than this item. For depths 0, 1, 0 the third item joins the first
      // one's list and goes on with its numbering, while a later item at depth 1 starts a new
      // list.
      lists.erase(lists.upper_bound(b.Indent), lists.end());
      const auto style = b.List == ui::THtmlList::hlBullet ? QTextListFormat::ListDisc : QTextListFormat::ListDecimal;
      auto it = lists.find(b.Indent);
      if (it != lists.end() && it->second->format().style() == style) {
        it->second->add(c.block());
      } else {
        QTextListFormat lf;
        lf.setStyle(style);
        // Qt's list indent starts at 1 where the model's starts at 0; ReadTextDocument takes the 1
        // off again.
        lf.setIndent(b.Indent + 1);
        lists[b.Indent] = c.createList(lf);
      }
    }
    for (const ui::THtmlRun& r : b.Runs) {
      if (!r.Image.empty()) {
        QTextImageFormat img;
        img.merge(ToCharFormat(r.Format));
        img.setName(ToQ(r.Image));
        c.insertImage(img);
      } else {
        c.insertText(ToQ(r.Text), ToCharFormat(r.Format));
      }
    }
  }
}

ui::THtmlDocument ReadTextDocument(const QTextDocument& source) {
  ui::THtmlDocument d;
  d.Blocks.clear();
  for (QTextBlock b = source.begin(); b.isValid(); b = b.next()) {
    ui::THtmlBlock hb;
    hb.Alignment = FromQAlignment(b.blockFormat().alignment());
    if (QTextList* list = b.textList()) {
      hb.List = IsBulletStyle(list->format().style()) ? ui::THtmlList::hlBullet : ui::THtmlList::hlNumbered;
      hb.Indent = std::max(0, list->format().indent() - 1);
    } else {
      hb.Indent = b.blockFormat().indent();
    }
    d.Blocks.push_back(hb);
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment f = it.fragment();
      const QTextCharFormat cf = f.charFormat();
      if (cf.isImageFormat()) {
        const QTextImageFormat img = cf.toImageFormat();
        ui::THtmlCharFormat format;
        format.Link = cf.isAnchor() ? FromQ(cf.anchorHref()) : std::string();
        // Equal images side by side share one fragment with one character for each, so a length of
        // 2 means two images. Only the link of their format is kept.
        for (int k = 0; k < f.length(); ++k) d.Blocks.back().Runs.push_back({"", format, FromQ(img.name())});
        continue;
      }
      const ui::THtmlCharFormat format = FromCharFormat(cf);
      // A line break inside a paragraph (Shift+Enter) is a paragraph of its own in the model.
      const QStringList lines = f.text().split(QChar(QChar::LineSeparator));
      for (qsizetype l = 0; l < lines.size(); ++l) {
        if (l > 0) {
          // Copies hb, which has the paragraph's alignment, list and indent but no runs. Text like
          // "ab", separator, "cd" becomes two blocks, and later fragments go on in the last one.
          ui::THtmlBlock next = hb;
          d.Blocks.push_back(next);
        }
        if (!lines[l].isEmpty()) d.Blocks.back().Runs.push_back({FromQ(lines[l]), format, ""});
      }
    }
  }
  d.Normalize();
  return d;
}

QWidget* THtmlEditorPeer::CreateWidget(QWidget* parent) {
  auto* edit = new QTextEdit(parent);
  edit->setUndoRedoEnabled(false);  // the model keeps the history
  edit->setAcceptRichText(true);
  edit->setTabChangesFocus(!Editor().WantTabs);
  QObject::connect(edit->document(), &QTextDocument::contentsChanged, this, [this] { WidgetChanged(); });
  QObject::connect(edit, &QTextEdit::cursorPositionChanged, this, [this] { WidgetSelectionChanged(); });
  QObject::connect(edit, &QTextEdit::selectionChanged, this, [this] { WidgetSelectionChanged(); });
  return edit;
}

void THtmlEditorPeer::WidgetChanged() {
  if (Mirroring()) return;
  if (forwarding_) {
    changedWhileForwarding_ = true;
    return;
  }
  // Changes that come outside a forwarded key, such as a paste from the context menu, are not
  // typing.
  ReadBack(false);
}

void THtmlEditorPeer::WidgetSelection(int& start, int& end) const {
  QTextEdit* edit = TextEdit();
  const QString raw = edit->document()->toRawText();
  const QTextCursor c = edit->textCursor();
  start = ToModelPos(raw, c.selectionStart());
  end = ToModelPos(raw, c.selectionEnd());
}

void THtmlEditorPeer::ReadBack(bool typing) {
  ui::THtmlDocument doc = ReadTextDocument(*TextEdit()->document());
  int start = 0, end = 0;
  WidgetSelection(start, end);
  // Set before the model hears of the edit: if it takes the text as it is, the ApplyAll that
  // follows finds the same HTML and leaves the widget alone.
  shown_ = doc.ToHtml();
  inWidgetChange_ = true;
  User([&] { Editor().UserEdit(doc, start, end - start, typing); });
  inWidgetChange_ = false;
}

void THtmlEditorPeer::WidgetSelectionChanged() {
  if (Mirroring() || forwarding_ || inWidgetChange_) return;
  int start = 0, end = 0;
  WidgetSelection(start, end);
  ui::THtmlEditor& e = Editor();
  // Setting a cursor can raise both signals, and a selection the model already has is not reported
  // again.
  if (start == e.SelStart() && end - start == e.SelLength()) return;
  TRenderer::TMirror mirror(renderer_);
  e.UserSelect(start, end - start);
}

void THtmlEditorPeer::ApplySelection() {
  QTextEdit* edit = TextEdit();
  ui::THtmlEditor& e = Editor();
  const QString raw = edit->document()->toRawText();
  QTextCursor c = edit->textCursor();
  const int start = ToWidgetPos(raw, e.SelStart());
  const int end = ToWidgetPos(raw, e.SelStart() + e.SelLength());
  // Only the ends are compared, so a selection the user drags backwards keeps its caret at the
  // front instead of being set anew with the caret at the end.
  if (c.selectionStart() != start || c.selectionEnd() != end) {
    c.setPosition(start);
    if (end != start) c.setPosition(end, QTextCursor::KeepAnchor);
    edit->setTextCursor(c);
  }
  // With text selected, setCurrentCharFormat would reformat that text, so the caret's format is
  // set only when nothing is selected. Formats are compared in the model's terms because Qt's
  // carry extra properties.
  if (e.SelLength() == 0) {
    const QTextCharFormat want = ToCharFormat(e.CaretFormat());
    if (FromCharFormat(edit->currentCharFormat()) != e.CaretFormat()) edit->setCurrentCharFormat(want);
  }
}

void THtmlEditorPeer::ApplyAll() {
  TPeer::ApplyAll();
  QTextEdit* edit = TextEdit();
  ui::THtmlEditor& e = Editor();
  edit->setReadOnly(e.ReadOnly());
  edit->setTabChangesFocus(!e.WantTabs);
  const std::string html = e.Html();
  if (html != shown_) {
    if (inWidgetChange_) {
      // Qt is still inside the edit the model refused: show the model once it has finished.
      QPointer<THtmlEditorPeer> self(this);
      QTimer::singleShot(0, this, [self] {
        if (!self || !self->Widget()) return;
        TRenderer::TMirror mirror(self->renderer_);
        self->ApplyAll();
      });
      // The selection waits as well, since the model's positions belong to a text the widget does
      // not show yet.
      return;
    }
    // The text goes in before the selection, whose positions are worked out on the widget's
    // current text.
    FillTextDocument(*edit->document(), e.Document());
    shown_ = html;
  }
  if (!inWidgetChange_) ApplySelection();
}

void THtmlEditorPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Text:
    case ui::TProp::ReadOnly:
    case ui::TProp::Other: ApplyAll(); break;
    case ui::TProp::Selection:
    case ui::TProp::Format: ApplySelection(); break;
    default: TPeer::Apply(change); break;
  }
}

bool THtmlEditorPeer::HandleKey(QKeyEvent* event) {
  ui::THtmlEditor& e = Editor();
  const Qt::KeyboardModifiers mods = event->modifiers();
  // Caught before Qt sees them, because the widget's own history is switched off.
  if (event->matches(QKeySequence::Undo)) {
    User([&] { e.Undo(); });
    return true;
  }
  if (event->matches(QKeySequence::Redo)) {
    User([&] { e.Redo(); });
    return true;
  }
  const int key = event->key();
  const bool ctrl = mods & Qt::ControlModifier;
  // Commands the model has (bold, italic, underline), shortcuts of the form and leaving by Tab go to the model.
  const bool modelKey = (ctrl && (key == Qt::Key_B || key == Qt::Key_I || key == Qt::Key_U)) || key == Qt::Key_Escape ||
                        (key >= Qt::Key_F1 && key <= Qt::Key_F35) ||
                        ((key == Qt::Key_Tab || key == Qt::Key_Backtab) && !e.WantTabs) ||
                        ((mods & Qt::AltModifier) && !event->text().isEmpty());
  if (modelKey) return TPeer::HandleKey(event);
  // The rest is editing Qt does; the model's focus comes here first, as for any key.
  if (ui::TForm* form = e.TopForm(); form && e.CanFocus() && !e.Focused()) {
    User([&] { form->SetActiveControl(&e); });
    // The focus did not move here, so the key is swallowed rather than typed.
    if (!e.Focused()) return true;
  }
  const QString text = event->text();
  // Enter and Backspace carry control characters, which are not printable, so they are reported as
  // edits other than typing.
  const bool typing = !text.isEmpty() && text[0].isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier));
  QPointer<THtmlEditorPeer> self(this);
  QPointer<QTextEdit> edit(TextEdit());
  // Sending the event runs eventFilter again, which must let it through to the widget instead of
  // back here. Changes are only noted meanwhile and read once, when text and cursor are both
  // final.
  forwarding_ = true;
  changedWhileForwarding_ = false;
  QCoreApplication::sendEvent(edit, event);
  // Handling the key may have destroyed this peer, so no member is touched before this check.
  if (!self) return true;
  forwarding_ = false;
  if (!edit || !Widget()) return true;
  // ReadBack passes the selection along with the text; a key that only moved the cursor still has
  // to report it, as the signal was ignored during forwarding.
  if (changedWhileForwarding_) ReadBack(typing);
  else WidgetSelectionChanged();
  return true;
}

bool THtmlEditorPeer::eventFilter(QObject* watched, QEvent* event) {
  if (forwarding_) return false;
  return TPeer::eventFilter(watched, event);
}

}  // namespace qtui
