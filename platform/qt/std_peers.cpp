#include "platform/qt/std_peers.h"

#include <QClipboard>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionToolButton>
#include <QTextBlock>

#include "platform/qt/paint.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/actions.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/controls/live_spelling.h"

namespace qtui {

static Qt::Alignment ToQAlign(ui::TAlignment a) {
  switch (a) {
    case ui::TAlignment::taRightJustify: return Qt::AlignRight | Qt::AlignVCenter;
    case ui::TAlignment::taCenter: return Qt::AlignHCenter | Qt::AlignVCenter;
    default: return Qt::AlignLeft | Qt::AlignVCenter;
  }
}

// ---- label

QWidget* TLabelPeer::CreateWidget(QWidget* parent) { return new QLabel(parent); }

void TLabelPeer::ApplyAll() {
  TPeer::ApplyAll();
  auto& label = static_cast<ui::TLabel&>(Control());
  auto* w = static_cast<QLabel*>(Widget());
  w->setText(PlainCaption(label.Caption()));
  w->setWordWrap(label.WordWrap);
  w->setAlignment((label.WordWrap ? Qt::AlignTop : Qt::AlignVCenter) |
                  (ToQAlign(label.Alignment) & Qt::AlignHorizontal_Mask));
}

// ---- edit

QWidget* TEditPeer::CreateWidget(QWidget* parent) {
  auto* line = new QLineEdit(parent);
  line->setDragEnabled(false);
  line->setAcceptDrops(false);
  ConnectSelection(line);
  return line;
}

void TEditPeer::ConnectSelection(QLineEdit* line) {
  // A click or drag of the mouse places the caret or selects: the model keeps caret and selection too.
  auto follow = [this, line] {
    if (Mirroring()) return;
    ui::TCustomEdit& e = Edit();
    int start = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
    int length = line->hasSelectedText() ? static_cast<int>(line->selectedText().size()) : 0;
    TRenderer::TMirror mirror(renderer_);
    e.SetSelStart(start);
    e.SetSelLength(length);
  };
  QObject::connect(line, &QLineEdit::cursorPositionChanged, this, follow);
  QObject::connect(line, &QLineEdit::selectionChanged, this, follow);
}

void TEditPeer::ApplyText() {
  QLineEdit* line = Line();
  if (!line) return;
  ui::TCustomEdit& e = Edit();
  QString text = ToQ(e.DisplayText());
  if (line->text() != text) line->setText(text);
  if (e.SelLength() > 0) line->setSelection(e.SelStart(), e.SelLength());
  // A box that only shows a value is read from its start: a caret at the end would scroll a long text's first
  // letters away.
  else if (e.ReadOnly() && !line->hasFocus()) line->setCursorPosition(0);
  else line->setCursorPosition(e.SelStart());
}

void TEditPeer::ApplyAll() {
  TPeer::ApplyAll();
  if (QLineEdit* line = Line()) {
    line->setReadOnly(Edit().ReadOnly());
    line->setAlignment(ToQAlign(Edit().Alignment));
    ApplyBottomBorder(line, Edit().BottomBorderOnly, Edit().BorderColor());
  }
  ApplyText();
}

// A line along the bottom edge in place of the frame, or a frame of the box's own colour.
void ApplyBottomBorder(QWidget* widget, bool bottomOnly, ui::TColor borderColor) {
  static const QString kBottomLine = "border: none; border-bottom: 1px solid palette(dark);";
  QString sheet = bottomOnly ? kBottomLine : QString();
  if (borderColor != ui::clNone && !bottomOnly)
    sheet = QString("border: 2px solid %1;").arg(ToQColor(borderColor).name());
  if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

void TEditPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Text:
    case ui::TProp::Selection:
    case ui::TProp::Value:
    case ui::TProp::Format: ApplyText(); break;
    case ui::TProp::ReadOnly:
    case ui::TProp::Other: ApplyAll(); break;
    default: TPeer::Apply(change); break;
  }
}

bool TPeer::EditCommandKey(QKeyEvent* event, ui::TCustomEdit& e, bool lines) {
  if (event->matches(QKeySequence::Paste)) {
    QString clip = QGuiApplication::clipboard()->text();
    std::string text = FromQ(lines ? clip.replace('\n', "\r\n") : clip);
    User([&] { e.UserPaste(text); });
    return true;
  }
  if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Cut)) {
    if (!e.PasswordChar() && e.SelLength() > 0) {
      QString text = ToQ(e.SelText());
      QGuiApplication::clipboard()->setText(lines ? text.replace("\r\n", "\n") : text);
    }
    if (event->matches(QKeySequence::Cut) && e.SelLength() > 0) User([&] { e.UserKey(ui::vk::Delete); });
    // The control's handlers hear Ctrl+C as well, as the toolkit's edit lets them (a search box clears on it).
    else if (event->matches(QKeySequence::Copy)) User([&] { e.UserKey('C', ui::ssCtrl); });
    return true;
  }
  if (event->matches(QKeySequence::SelectAll)) {
    User([&] { e.SelectAll(); });
    return true;
  }
  return false;
}

bool TEditPeer::HandleKey(QKeyEvent* event) {
  // Selecting with Shift and a moving key (Home, End, the arrows across) is the line's own; the model follows
  // the selection it makes.
  const int k = event->key();
  if ((event->modifiers() & Qt::ShiftModifier) && !(event->modifiers() & Qt::AltModifier) &&
      (k == Qt::Key_Home || k == Qt::Key_End || k == Qt::Key_Left || k == Qt::Key_Right) && Line())
    return false;
  return EditCommandKey(event, Edit(), false) || TPeer::HandleKey(event);
}

// ---- memo: the model's lines end in CR LF, the widget's in LF; caret positions are converted.

int MemoToWidgetPos(const std::string& modelText, int pos) {
  auto chars = ui::Utf8Decode(modelText);
  int crs = 0;
  for (int i = 0; i < pos && i < static_cast<int>(chars.size()); ++i)
    if (chars[static_cast<size_t>(i)] == '\r') ++crs;
  return pos - crs;
}

int MemoToModelPos(const std::string& modelText, int widgetPos) {
  auto chars = ui::Utf8Decode(modelText);
  int seen = 0, i = 0;
  for (; i < static_cast<int>(chars.size()) && seen < widgetPos; ++i)
    if (chars[static_cast<size_t>(i)] != '\r') ++seen;
  return i;
}

QWidget* TMemoPeer::CreateWidget(QWidget* parent) {
  auto* text = new QPlainTextEdit(parent);
  text->setAcceptDrops(false);
  // A selection given up where it ended moves no caret: the selection's signal says so.
  auto follow = [this, text] {
    if (Mirroring()) return;
    QTextCursor c = text->textCursor();
    std::string model = Memo().Text();
    int start = MemoToModelPos(model, c.selectionStart());
    int end = MemoToModelPos(model, c.selectionEnd());
    TRenderer::TMirror mirror(renderer_);
    Memo().SetSelStart(start);
    Memo().SetSelLength(end - start);
  };
  QObject::connect(text, &QPlainTextEdit::cursorPositionChanged, this, follow);
  QObject::connect(text, &QPlainTextEdit::selectionChanged, this, follow);
  // Clicks land on the viewport, not on the edit: the memo's click and mouse events come from there.
  WatchInput(text->viewport());
  return text;
}

void TMemoPeer::ApplyAll() {
  TPeer::ApplyAll();
  ui::TMemo& m = Memo();
  QPlainTextEdit* w = Text();
  w->setReadOnly(m.ReadOnly());
  w->setLineWrapMode(m.WordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  QString text = ToQ(m.DisplayText()).replace("\r\n", "\n").replace('\r', '\n');
  if (w->toPlainText() != text) w->setPlainText(text);
  QTextCursor c = w->textCursor();
  std::string model = m.Text();
  c.setPosition(MemoToWidgetPos(model, m.SelStart()));
  if (m.SelLength() > 0) c.setPosition(MemoToWidgetPos(model, m.SelStart() + m.SelLength()), QTextCursor::KeepAnchor);
  w->setTextCursor(c);
  ApplySpellingMarks(w, model, ui::LiveMisspellings(m));
}

// The misspelt words the checker reports (bytes of the model's text), underlined as word processors do.
void ApplySpellingMarks(QPlainTextEdit* w, const std::string& modelText, const std::vector<ui::TTextRange>& words) {
  QList<QTextEdit::ExtraSelection> marks;
  for (const ui::TTextRange& r : words) {
    if (r.Start + r.Length > modelText.size() || r.Length == 0) continue;
    const int from = MemoToWidgetPos(modelText, static_cast<int>(ui::Utf8Decode(modelText.substr(0, r.Start)).size()));
    const int to = MemoToWidgetPos(modelText,
                               static_cast<int>(ui::Utf8Decode(modelText.substr(0, r.Start + r.Length)).size()));
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(w->document());
    mark.cursor.setPosition(from);
    mark.cursor.setPosition(to, QTextCursor::KeepAnchor);
    mark.format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    mark.format.setUnderlineColor(Qt::red);
    marks.push_back(mark);
  }
  w->setExtraSelections(marks);
}

void TMemoPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Text:
    case ui::TProp::Selection:
    case ui::TProp::ReadOnly:
    case ui::TProp::Other: ApplyAll(); break;
    default: TPeer::Apply(change); break;
  }
}

bool TMemoPeer::HandleKey(QKeyEvent* event) {
  if (EditCommandKey(event, Memo(), true)) return true;
  // Up and down move between lines in the widget; the model keeps the caret where Qt put it.
  if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down || event->key() == Qt::Key_PageUp ||
      event->key() == Qt::Key_PageDown)
    return false;
  return TPeer::HandleKey(event);
}

// ---- buttons

QWidget* TButtonPeer::CreateWidget(QWidget* parent) {
  auto* b = new QPushButton(parent);
  b->setAutoDefault(false);
  QObject::connect(b, &QPushButton::clicked, this, [this] { User([this] { Control().UserClick(); }); });
  return b;
}

void TButtonPeer::ApplyAll() {
  TPeer::ApplyAll();
  auto* b = static_cast<QPushButton*>(Widget());
  auto& button = static_cast<ui::TButton&>(Control());
  b->setText(ToQ(button.Caption()));
  b->setDefault(button.Default());
  const QPixmap glyph = button.Glyph.Empty() ? ImageOf(button.Images, button.ImageIndex) : PixmapOf(button.Glyph);
  b->setIcon(glyph.isNull() ? QIcon() : QIcon(glyph));
  if (!glyph.isNull()) b->setIconSize(glyph.size());
  // A push button draws its icon on the leading side: right to left puts it after the caption.
  b->setLayoutDirection(button.Layout == ui::TButtonLayout::blGlyphRight ? Qt::RightToLeft : Qt::LeftToRight);
}

void TButtonPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Other) ApplyAll();
  else if (change.prop == ui::TProp::Default)
    static_cast<QPushButton*>(Widget())->setDefault(static_cast<ui::TButton&>(Control()).Default());
  else TPeer::Apply(change);
}

namespace {
// A speed or tool button's picture: its glyph, else its image of the tool bar's list, else of its action's.
QPixmap ButtonPicture(ui::TControl& c, bool& onToolBar, bool& showCaption) {
  onToolBar = false;
  showCaption = true;
  int index = -1;
  const ui::TImageList* images = nullptr;
  if (auto* s = dynamic_cast<ui::TSpeedButton*>(&c)) {
    // On a tool bar as its tool buttons are: the caption under the picture, or none when the bar shows none.
    if (auto* bar = dynamic_cast<ui::TToolBar*>(s->Parent())) {
      onToolBar = true;
      showCaption = bar->ShowCaptions;
    }
    if (!s->Glyph.Empty()) return PixmapOf(s->Glyph);
    index = s->ImageIndex;
    images = s->Images;
  } else if (auto* t = dynamic_cast<ui::TToolButton*>(&c)) {
    index = t->ImageIndex;
    if (auto* bar = dynamic_cast<ui::TToolBar*>(t->Parent())) {
      onToolBar = true;
      showCaption = bar->ShowCaptions;
      images = bar->Images;
    }
  }
  if (!images)
    if (ui::TAction* action = c.Action(); action && action->ActionList()) {
      images = action->ActionList()->Images;
      if (index < 0) index = action->ImageIndex();
    }
  return ImageOf(images, index);
}
}  // namespace

namespace {
// A check box or radio button takes a click anywhere on the control, as the toolkit's do: Qt's own
// take it only on the box and the text, which end well before the control's right edge.
template <class B>
class TWholeAreaButton : public B {
 public:
  using B::B;

 protected:
  bool hitButton(const QPoint& pos) const override { return this->rect().contains(pos); }
};
}  // namespace

namespace {
// The flat look of a check box: a plain square in the base colour with a tick, no raised bevel.
class TFlatCheckStyle : public QProxyStyle {
 public:
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
    if (element != PE_IndicatorCheckBox) {
      QProxyStyle::drawPrimitive(element, option, painter, widget);
      return;
    }
    const QRect box = option->rect.adjusted(0, 0, -1, -1);
    painter->save();
    painter->setPen(option->palette.color(QPalette::Dark));
    painter->setBrush(option->palette.color(QPalette::Base));
    painter->drawRect(box);
    painter->setPen(QPen(option->palette.color(QPalette::Text), 2));
    if (option->state & State_On) {
      const QPointF tick[] = {{box.left() + box.width() * 0.2, box.top() + box.height() * 0.5},
                              {box.left() + box.width() * 0.42, box.top() + box.height() * 0.75},
                              {box.left() + box.width() * 0.8, box.top() + box.height() * 0.25}};
      painter->drawPolyline(tick, 3);
    } else if (option->state & State_NoChange) {
      painter->fillRect(box.adjusted(3, 3, -2, -2), option->palette.color(QPalette::Mid));
    }
    painter->restore();
  }
};

QStyle* FlatCheckStyle() {
  static QPointer<QStyle> style;
  if (!style) {
    style = new TFlatCheckStyle;
    style->setParent(qApp);
  }
  return style;
}
}  // namespace

QWidget* TCheckBoxPeer::CreateWidget(QWidget* parent) {
  auto* b = new TWholeAreaButton<QCheckBox>(parent);
  QObject::connect(b, &QCheckBox::clicked, this, [this] { User([this] { Control().UserClick(); }); });
  return b;
}

void TCheckBoxPeer::ApplyAll() {
  TPeer::ApplyAll();
  auto& c = static_cast<ui::TCheckBox&>(Control());
  auto* b = static_cast<QCheckBox*>(Widget());
  b->setText(ToQ(c.Caption()));
  b->setTristate(c.AllowGrayed || c.State() == ui::TCheckBoxState::cbGrayed);
  b->setCheckState(c.State() == ui::TCheckBoxState::cbChecked   ? Qt::Checked
                   : c.State() == ui::TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                               : Qt::Unchecked);
  b->setLayoutDirection(c.Alignment == ui::TAlignment::taLeftJustify ? Qt::RightToLeft : Qt::LeftToRight);
  if (b->property("brulFlat").toBool() != c.Flat) {
    b->setProperty("brulFlat", c.Flat);
    b->setStyle(c.Flat ? FlatCheckStyle() : nullptr);  // null: the application's style again
  }
}

void TCheckBoxPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::State || change.prop == ui::TProp::Checked || change.prop == ui::TProp::Other)
    ApplyAll();
  else TPeer::Apply(change);
}

QWidget* TRadioButtonPeer::CreateWidget(QWidget* parent) {
  auto* b = new TWholeAreaButton<QRadioButton>(parent);
  b->setAutoExclusive(false);  // the model unchecks the siblings
  QObject::connect(b, &QRadioButton::clicked, this, [this] { User([this] { Control().UserClick(); }); });
  return b;
}

void TRadioButtonPeer::ApplyAll() {
  TPeer::ApplyAll();
  auto* b = static_cast<QRadioButton*>(Widget());
  b->setText(ToQ(Control().Caption()));
  b->setChecked(static_cast<ui::TRadioButton&>(Control()).Checked());
}

void TRadioButtonPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Checked || change.prop == ui::TProp::State) ApplyAll();
  else TPeer::Apply(change);
}

namespace {
// A drop-down tool button: the arrow part beside the face drops the model's menu down, the face clicks.
// The menu is the model's (its pop-up mirror shows it), so Qt's own menu button has nothing to show.
class TDropDownToolButton : public QToolButton {
 public:
  using QToolButton::QToolButton;
  std::function<void()> OnArrow;  // none: a plain button

 protected:
  void initStyleOption(QStyleOptionToolButton* option) const override {
    QToolButton::initStyleOption(option);
    if (!OnArrow) return;
    // Without a menu of its own Qt marks none of this; a delayed pop-up would take the arrow's place.
    option->features |= QStyleOptionToolButton::MenuButtonPopup;
    option->features &= ~QStyleOptionToolButton::ToolButtonFeatures(QStyleOptionToolButton::PopupDelay);
    option->subControls |= QStyle::SC_ToolButtonMenu;
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (OnArrow && e->button() == Qt::LeftButton && isEnabled()) {
      QStyleOptionToolButton option;
      initStyleOption(&option);
      if (style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButtonMenu, this)
              .contains(e->position().toPoint())) {
        OnArrow();
        return;
      }
    }
    QToolButton::mousePressEvent(e);
  }
};
}  // namespace

QWidget* TFlatButtonPeer::CreateWidget(QWidget* parent) {
  auto* b = new TDropDownToolButton(parent);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QObject::connect(b, &QToolButton::clicked, this, [this] { User([this] { Control().UserClick(); }); });
  return b;
}

void TFlatButtonPeer::ApplyAll() {
  TPeer::ApplyAll();
  auto* b = static_cast<QToolButton*>(Widget());
  b->setFocusPolicy(Qt::NoFocus);
  b->setText(ToQ(Control().Caption()));
  bool onToolBar = false, showCaption = true;
  const QPixmap picture = ButtonPicture(Control(), onToolBar, showCaption);
  if (picture.isNull()) {
    b->setIcon(QIcon());
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  } else {
    b->setIcon(QIcon(picture));
    b->setIconSize(picture.size());
    b->setToolButtonStyle(Control().Caption().empty() || !showCaption ? Qt::ToolButtonIconOnly
                          : onToolBar                                 ? Qt::ToolButtonTextUnderIcon
                                                                      : Qt::ToolButtonTextBesideIcon);
    // A picture shown alone keeps what its caption says as its tooltip, unless a hint says more.
    if (!showCaption && Control().Hint().empty()) b->setToolTip(PlainCaption(Control().Caption()));
  }
  bool down = false, checkable = false, flat = true, mixed = false;
  if (auto* s = dynamic_cast<ui::TSpeedButton*>(&Control())) {
    down = s->Down();
    checkable = s->GroupIndex != 0 || s->AllowAllUp;
    flat = s->Flat;
    mixed = s->Mixed();
  } else if (auto* t = dynamic_cast<ui::TToolButton*>(&Control())) {
    down = t->Down();
    checkable = t->Style == ui::TToolButtonStyle::tbsCheck;
    auto* dropDown = static_cast<TDropDownToolButton*>(b);
    const bool arrow = t->Style == ui::TToolButtonStyle::tbsDropDown;
    if (arrow != static_cast<bool>(dropDown->OnArrow)) {
      if (arrow)
        dropDown->OnArrow = [this] { User([this] { static_cast<ui::TToolButton&>(Control()).UserDropDown(); }); };
      else dropDown->OnArrow = nullptr;
      dropDown->setPopupMode(arrow ? QToolButton::MenuButtonPopup : QToolButton::DelayedPopup);
      dropDown->update();
    }
    if (t->Style == ui::TToolButtonStyle::tbsSeparator || t->Style == ui::TToolButtonStyle::tbsDivider) {
      b->setText(QString());
      b->setEnabled(false);
    }
  }
  b->setAutoRaise(flat);
  b->setCheckable(checkable || down);
  b->setChecked(down && !mixed);
  // A mixed state: a dotted frame on a half-tone face, between the raised and the pressed look.
  static const QString kMixed = "QToolButton { border: 1px dotted palette(dark); background: palette(midlight); }";
  const QString sheet = mixed ? kMixed : QString();
  if (b->styleSheet() != sheet) b->setStyleSheet(sheet);
}

void TFlatButtonPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Down || change.prop == ui::TProp::ImageIndex || change.prop == ui::TProp::Other ||
      change.prop == ui::TProp::Action)
    ApplyAll();
  else TPeer::Apply(change);
}

// ---- combo box

namespace {
// Opening and closing the list are the model's drop-down and close-up.
// The box reaches its model through the peer, which lets go of the control when the control goes: the box
// itself (and its list, which Qt closes as the box goes) outlives the control until the next turn of the loop.
class TModelComboBox : public QComboBox {
 public:
  TModelComboBox(TPeer& peer, TRenderer& renderer, QWidget* parent)
      : QComboBox(parent), peer_(&peer), renderer_(renderer) {}
  void showPopup() override {
    QPointer<TModelComboBox> self(this);
    if (ui::TComboBox* model = Model(); model && !renderer_.Mirroring()) model->UserDropDown();
    // The drop-down's handler may have taken the box away.
    if (self && Model()) QComboBox::showPopup();
  }
  void hidePopup() override {
    QComboBox::hidePopup();
    if (ui::TComboBox* model = Model(); model && !renderer_.Mirroring() && model->DroppedDown()) model->UserCloseUp();
  }

 private:
  ui::TComboBox* Model() const {
    return peer_ && peer_->Attached() ? static_cast<ui::TComboBox*>(&peer_->Control()) : nullptr;
  }
  QPointer<TPeer> peer_;
  TRenderer& renderer_;
};
}  // namespace

QWidget* TComboBoxPeer::CreateWidget(QWidget* parent) {
  ui::TComboBox& c = Combo();
  auto* box = new TModelComboBox(*this, renderer_, parent);
  box->setInsertPolicy(QComboBox::NoInsert);
  bool editable = c.Style() == ui::TComboBoxStyle::csDropDown || c.Style() == ui::TComboBoxStyle::csSimple;
  box->setEditable(editable);
  if (editable) {
    box->lineEdit()->setDragEnabled(false);
    WatchInput(box->lineEdit());
    ConnectSelection(box->lineEdit());
  }
  QObject::connect(box, &QComboBox::activated, this, [this](int index) {
    User([this, index] { Combo().UserSelect(index); });
  });
  return box;
}

QLineEdit* TComboBoxPeer::Line() const { return Widget() ? Box()->lineEdit() : nullptr; }

void TComboBoxPeer::ApplyItems() {
  ui::TComboBox& c = Combo();
  QComboBox* box = Box();
  QStringList items;
  for (int i = 0; i < c.Items().Count(); ++i) items << ToQ(c.Items()[i]);
  bool same = box->count() == items.size();
  for (int i = 0; same && i < box->count(); ++i) same = box->itemText(i) == items[i];
  if (!same) {
    box->clear();
    box->addItems(items);
    if (c.ItemsInTheirFonts)
      for (int i = 0; i < items.size(); ++i) {
        QFont font = box->font();
        font.setFamily(items[i]);
        box->setItemData(i, font, Qt::FontRole);
      }
  }
  box->setMaxVisibleItems(std::max(1, c.DropDownCount));
}

void TComboBoxPeer::ApplyAll() {
  TPeer::ApplyAll();
  ApplyItems();
  ui::TComboBox& c = Combo();
  Box()->setCurrentIndex(c.ItemIndex());
  if (QLineEdit* line = Line()) line->setReadOnly(c.ReadOnly());
  ApplyText();
}

void TComboBoxPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Items:
    case ui::TProp::ItemIndex:
    case ui::TProp::Kind: ApplyAll(); break;
    default: TEditPeer::Apply(change); break;
  }
}

bool TComboBoxPeer::HandleKey(QKeyEvent* event) {
  if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
    Box()->showPopup();
    return true;
  }
  return TEditPeer::HandleKey(event);
}

// ---- list boxes

QWidget* TListBoxPeer::CreateWidget(QWidget* parent) {
  auto* view = new QListWidget(parent);
  view->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  view->setUniformItemSizes(true);
  WatchInput(view->viewport());
  QObject::connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
    if (!Mirroring() && value != List().TopIndex()) User([this, value] { List().UserScroll(value); });
  });
  return view;
}

void TListBoxPeer::ApplyItems() {
  ui::TListBox& l = List();
  QListWidget* view = View();
  auto* checks = dynamic_cast<ui::TCheckListBox*>(&l);
  if (view->count() != l.Items().Count()) {
    view->clear();
    for (int i = 0; i < l.Items().Count(); ++i) view->addItem(QString());
  }
  for (int i = 0; i < l.Items().Count(); ++i) {
    QListWidgetItem* item = view->item(i);
    item->setText(ToQ(l.Items()[i]));
    item->setIcon(IconOf(l.Images, l.ItemImageIndex(i)));
    if (checks) {
      Qt::ItemFlags flags = Qt::ItemIsUserCheckable | Qt::ItemIsSelectable;
      if (checks->ItemEnabled(i)) flags |= Qt::ItemIsEnabled;
      item->setFlags(flags);
      ui::TCheckBoxState s = checks->State(i);
      item->setCheckState(s == ui::TCheckBoxState::cbChecked   ? Qt::Checked
                          : s == ui::TCheckBoxState::cbGrayed ? Qt::PartiallyChecked
                                                              : Qt::Unchecked);
    }
  }
}

void TListBoxPeer::ApplySelection() {
  ui::TListBox& l = List();
  QListWidget* view = View();
  view->setSelectionMode(l.MultiSelect ? QAbstractItemView::MultiSelection : QAbstractItemView::SingleSelection);
  for (int i = 0; i < view->count(); ++i)
    view->item(i)->setSelected(l.MultiSelect ? l.Selected(i) : i == l.ItemIndex());
  if (l.ItemIndex() >= 0 && l.ItemIndex() < view->count())
    view->setCurrentRow(l.ItemIndex(), QItemSelectionModel::NoUpdate);
  view->verticalScrollBar()->setValue(l.TopIndex());
}

void TListBoxPeer::ApplyAll() {
  TPeer::ApplyAll();
  ApplyItems();
  ApplySelection();
}

void TListBoxPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Items:
    case ui::TProp::State:
    case ui::TProp::Checked: ApplyAll(); break;
    case ui::TProp::ItemIndex:
    case ui::TProp::Selection:
    case ui::TProp::Scroll: ApplySelection(); break;
    default: TPeer::Apply(change); break;
  }
}

bool TListBoxPeer::eventFilter(QObject* watched, QEvent* event) {
  if (!Widget()) return false;
  if (watched == View()->viewport() && !Mirroring()) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
      auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton) return TPeer::eventFilter(watched, event);
      QPoint p = m->position().toPoint();
      int row = View()->indexAt(p).row();
      ui::TListBox& l = List();
      if (row < 0) return true;
      if (event->type() == QEvent::MouseButtonDblClick) {
        User([&] { l.UserDblClickItem(row); });
        return true;
      }
      auto* checks = dynamic_cast<ui::TCheckListBox*>(&l);
      // The check box sits at the start of the row.
      QRect r = View()->visualRect(View()->model()->index(row, 0));
      if (checks && p.x() < r.left() + r.height() + 4) User([&] { checks->UserToggle(row); });
      else User([&] { l.UserSelect(row, ShiftOf(m->modifiers())); });
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) return true;
  }
  return TPeer::eventFilter(watched, event);
}

// ---- radio group

QWidget* TRadioGroupPeer::CreateWidget(QWidget* parent) {
  auto* box = new QGroupBox(parent);
  // The items share the group's height as the designed screens give it, a row of them in a bar of a group's
  // height alone: the style's own margins and spacing would leave a button too little to draw its circle.
  auto* grid = new QGridLayout(box);
  grid->setContentsMargins(6, 0, 6, 0);
  grid->setVerticalSpacing(0);
  group_ = new QButtonGroup(box);
  group_->setExclusive(false);
  QObject::connect(group_, &QButtonGroup::idClicked, this, [this](int id) {
    User([this, id] { static_cast<ui::TRadioGroup&>(Control()).UserSelect(id); });
  });
  return box;
}

void TRadioGroupPeer::ApplyAll() {
  TPeer::ApplyAll();
  auto& g = static_cast<ui::TRadioGroup&>(Control());
  auto* box = static_cast<QGroupBox*>(Widget());
  box->setTitle(ToQ(g.Caption()));
  auto* grid = static_cast<QGridLayout*>(box->layout());
  if (static_cast<int>(buttons_.size()) != g.Items().Count()) {
    // A click on one of them may have changed the items: the old buttons go once Qt has delivered it.
    for (QRadioButton* b : buttons_) {
      group_->removeButton(b);
      b->hide();
      b->deleteLater();
    }
    buttons_.clear();
    int columns = std::max(1, g.Columns);
    int rows = (g.Items().Count() + columns - 1) / columns;
    for (int i = 0; i < g.Items().Count(); ++i) {
      auto* b = new QRadioButton(box);
      b->setAutoExclusive(false);
      b->setFocusPolicy(Qt::NoFocus);
      group_->addButton(b, i);
      grid->addWidget(b, rows ? i % rows : 0, rows ? i / rows : 0);
      buttons_.push_back(b);
    }
    // Laid out at once: a group on a page not yet shown has its buttons' widths before it is first painted.
    grid->activate();
  }
  for (int i = 0; i < static_cast<int>(buttons_.size()); ++i) {
    buttons_[static_cast<size_t>(i)]->setText(ToQ(g.Items()[i]));
    buttons_[static_cast<size_t>(i)]->setChecked(i == g.ItemIndex());
  }
}

void TRadioGroupPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Items || change.prop == ui::TProp::ItemIndex) ApplyAll();
  else TPeer::Apply(change);
}

}  // namespace qtui
