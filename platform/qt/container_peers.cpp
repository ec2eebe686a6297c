#include "platform/qt/container_peers.h"

#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionTabWidgetFrame>

#include <QApplication>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTabBar>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cctype>

#include "platform/base/date_text.h"
#include "platform/base/strings.h"
#include "platform/qt/paint.h"
#include "platform/qt/renderer.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/model/application.h"

namespace qtui {

QDateTime ToQDateTime(base::TDateTime value) {
  base::DayAndMs parts = base::SplitDateTime(value);
  return QDateTime(QDate(1899, 12, 30).addDays(parts.day), QTime(0, 0).addMSecs(parts.ms));
}

base::TDateTime FromQDateTime(const QDateTime& value) {
  return base::JoinDateTime(QDate(1899, 12, 30).daysTo(value.date()), value.time().msecsSinceStartOfDay());
}

QString QtDateFormat(const std::string& mask) {
  QString out;
  const bool ampm = base::ContainsText(mask, "am/pm");
  bool lastWasHour = false;
  for (size_t i = 0; i < mask.size();) {
    if (mask[i] == '"' || mask[i] == '\'') {
      const char quote = mask[i++];
      QString literal;
      while (i < mask.size() && mask[i] != quote) literal += QChar(mask[i++]);
      ++i;
      out += '\'' + literal.replace("'", "''") + '\'';
      continue;
    }
    if (base::StartsText("am/pm", mask.substr(i))) {
      out += "AP";
      i += 5;
      continue;
    }
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(mask[i])));
    size_t n = 0;
    while (i + n < mask.size() && std::tolower(static_cast<unsigned char>(mask[i + n])) == c) ++n;
    switch (c) {
      case 'y': out += n <= 2 ? "yy" : "yyyy"; break;
      case 'm':
        if (lastWasHour && n <= 2) out += n == 2 ? "mm" : "m";
        else out += QString(static_cast<int>(std::min<size_t>(n, 4)), 'M');
        break;
      case 'd': out += QString(static_cast<int>(std::min<size_t>(n, 4)), 'd'); break;
      case 'h': out += QString(n >= 2 ? 2 : 1, ampm ? 'h' : 'H'); break;
      case 'n': out += n >= 2 ? "mm" : "m"; break;
      case 's': out += n >= 2 ? "ss" : "s"; break;
      case 'z': out += "zzz"; break;
      default:
        // Letters Qt would read as a field of its own stay text.
        out += std::isalpha(static_cast<unsigned char>(mask[i])) ? QString("'") + QChar(mask[i]) + "'" : QString(QChar(mask[i]));
        n = 1;
        break;
    }
    if (c == 'h') lastWasHour = true;
    else if (c != ':' && c != ' ' && c != 'm') lastWasHour = false;
    i += n;
  }
  return out;
}

// ---- panels

namespace {
class TCaptionFrame : public QFrame {
 public:
  using QFrame::QFrame;
  QString caption;
  Qt::Alignment alignment = Qt::AlignCenter;
  const ui::TPanel* panel = nullptr;  // whose OnPaint draws over the face

 protected:
  void paintEvent(QPaintEvent* event) override {
    QFrame::paintEvent(event);
    QPainter p(this);
    if (!caption.isEmpty()) p.drawText(contentsRect().adjusted(4, 0, -4, 0), static_cast<int>(alignment), caption);
    if (panel && panel->OnPaint) {
      ui::TCanvas canvas;
      canvas.Font = panel->Font();
      panel->OnPaint(*panel, canvas);
      PaintCanvas(p, canvas);
    }
  }
};
}  // namespace

QWidget* TPanelPeer::CreateWidget(QWidget* parent) {
  if (dynamic_cast<ui::TGroupBox*>(&Control())) return new QGroupBox(parent);
  return new TCaptionFrame(parent);
}

void TPanelPeer::ApplyAll() {
  TPeer::ApplyAll();
  ui::TControl& c = Control();
  if (auto* box = dynamic_cast<QGroupBox*>(Widget())) {
    box->setTitle(ToQ(c.Caption()));
    return;
  }
  auto* frame = static_cast<TCaptionFrame*>(Widget());
  frame->setFrameStyle(QFrame::NoFrame);
  if (auto* panel = dynamic_cast<ui::TPanel*>(&c)) {
    frame->panel = panel;
    frame->caption = PlainCaption(c.Caption());
    frame->alignment = panel->Alignment == ui::TAlignment::taLeftJustify    ? Qt::AlignLeft | Qt::AlignVCenter
                       : panel->Alignment == ui::TAlignment::taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                                                                            : Qt::AlignCenter;
    if (panel->BorderStyle == ui::TBorderStyle::bsSingle) frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    else if (panel->BevelOuter == ui::TBevelCut::bvRaised) frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    else if (panel->BevelOuter == ui::TBevelCut::bvLowered) frame->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  } else if (dynamic_cast<ui::TBevel*>(&c)) {
    frame->setFrameStyle(c.Height() <= 3 ? QFrame::HLine | QFrame::Sunken
                         : c.Width() <= 3 ? QFrame::VLine | QFrame::Sunken
                                          : QFrame::Box | QFrame::Sunken);
  } else if (dynamic_cast<ui::TToolBar*>(&c)) {
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  }
  frame->update();
}

// ---- scroll box

QWidget* TScrollBoxPeer::CreateWidget(QWidget* parent) {
  auto* frame = static_cast<QFrame*>(TPanelPeer::CreateWidget(parent));
  horz_ = new QScrollBar(Qt::Horizontal, frame);
  vert_ = new QScrollBar(Qt::Vertical, frame);
  auto scrolled = [this] {
    if (Mirroring()) return;
    auto& box = static_cast<ui::TScrollBox&>(Control());
    User([&] { box.UserScroll(horz_->value(), vert_->value()); });
  };
  QObject::connect(horz_, &QScrollBar::valueChanged, this, scrolled);
  QObject::connect(vert_, &QScrollBar::valueChanged, this, scrolled);
  return frame;
}

void TScrollBoxPeer::ApplyBars() {
  auto& box = static_cast<ui::TScrollBox&>(Control());
  ui::TScrollBarState h = box.HorzScrollBar(), v = box.VertScrollBar();
  int w = box.Width(), ht = box.Height(), size = 16;
  horz_->setVisible(h.Range > w);
  vert_->setVisible(v.Range > ht);
  horz_->setRange(0, std::max(0, h.Range - w));
  vert_->setRange(0, std::max(0, v.Range - ht));
  horz_->setPageStep(w);
  vert_->setPageStep(ht);
  horz_->setValue(h.Position);
  vert_->setValue(v.Position);
  horz_->setGeometry(0, ht - size, w - (vert_->isVisible() ? size : 0), size);
  vert_->setGeometry(w - size, 0, size, ht - (horz_->isVisible() ? size : 0));
  horz_->raise();
  vert_->raise();
}

void TScrollBoxPeer::ApplyAll() {
  TPanelPeer::ApplyAll();
  ApplyBars();
}

void TScrollBoxPeer::Apply(const ui::TChange& change) {
  TPanelPeer::Apply(change);
  if (change.prop == ui::TProp::Scroll || change.prop == ui::TProp::Bounds || change.prop == ui::TProp::ChildAdded)
    ApplyBars();
}

// ---- splitter

QWidget* TSplitterPeer::CreateWidget(QWidget* parent) {
  auto* w = new QFrame(parent);
  auto& s = static_cast<ui::TSplitter&>(Control());
  bool horizontal = s.Align() == ui::TAlign::alLeft || s.Align() == ui::TAlign::alRight;
  w->setCursor(horizontal ? Qt::SplitHCursor : Qt::SplitVCursor);
  return w;
}

bool TSplitterPeer::eventFilter(QObject* watched, QEvent* event) {
  if (!Widget()) return false;
  if (watched == Widget() && !Mirroring()) {
    auto& s = static_cast<ui::TSplitter&>(Control());
    bool horizontal = s.Align() == ui::TAlign::alLeft || s.Align() == ui::TAlign::alRight;
    if (event->type() == QEvent::MouseButtonPress) {
      pressed_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
      dragging_ = true;
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && dragging_) {
      dragging_ = false;
      QPoint d = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pressed_;
      int delta = horizontal ? d.x() : d.y();
      if (delta) User([&] { s.UserDrag(delta); });
      return true;
    }
  }
  return TPeer::eventFilter(watched, event);
}

// ---- page control

namespace {
class TTabs : public QTabWidget {
 public:
  using QTabWidget::QTabWidget;
  // Where the tab widget puts its pages, as its own layout computes it.
  QRect PageRect() const {
    QStyleOptionTabWidgetFrame option;
    initStyleOption(&option);
    return style()->subElementRect(QStyle::SE_TabWidgetTabContents, &option, this);
  }
};
}  // namespace

void TPageControlPeer::ApplyMargins() {
  auto* tabs = static_cast<TTabs*>(Tabs());
  const QRect page = tabs->PageRect();
  if (!page.isValid()) return;
  Pages().SetPageMargins({page.left(), page.top(), tabs->width() - page.right() - 1, tabs->height() - page.bottom() - 1});
}

QWidget* TPageControlPeer::CreateWidget(QWidget* parent) {
  auto* tabs = new TTabs(parent);
  tabs->tabBar()->setFocusPolicy(Qt::NoFocus);
  WatchInput(tabs->tabBar());
  return tabs;
}

void TPageControlPeer::AddChild(ui::TControl& child) {
  auto* sheet = dynamic_cast<ui::TTabSheet*>(&child);
  if (!sheet) {
    renderer_.Realize(child, Widget());
    return;
  }
  TPeer* peer = renderer_.Realize(child, Tabs());
  if (!peer) return;
  TRenderer::TMirror mirror(renderer_);
  ApplyTabs();
  ApplyMargins();
}

void TPageControlPeer::RemoveChild(ui::TControl& child) {
  if (QWidget* w = renderer_.WidgetOf(&child)) {
    int index = Tabs()->indexOf(w);
    if (index >= 0) Tabs()->removeTab(index);
  }
}

void TPageControlPeer::ApplyTabs() {
  ui::TPageControl& pc = Pages();
  QTabWidget* tabs = Tabs();
  // Pages in the model's order; a page without a widget yet is skipped until it gets one.
  int position = 0;
  for (int i = 0; i < pc.PageCount(); ++i) {
    ui::TTabSheet* sheet = pc.Pages(i);
    QWidget* w = renderer_.WidgetOf(sheet);
    if (!w) continue;
    int at = tabs->indexOf(w);
    if (at != position) {
      if (at >= 0) tabs->removeTab(at);
      tabs->insertTab(position, w, ToQ(sheet->Caption()));
    }
    tabs->setTabText(position, ToQ(sheet->Caption()));
    tabs->setTabVisible(position, sheet->TabVisible());
    ++position;
  }
  if (QWidget* active = pc.ActivePage() ? renderer_.WidgetOf(pc.ActivePage()) : nullptr) {
    tabs->setCurrentWidget(active);
    // Qt hides the page of a hidden tab; pages without tabs (wizards) still show the active one.
    if (!pc.ActivePage()->TabVisible()) active->show();
  }
}

void TPageControlPeer::ApplyAll() {
  TPeer::ApplyAll();
  ApplyTabs();
  ApplyMargins();
}

void TPageControlPeer::Apply(const ui::TChange& change) {
  switch (change.prop) {
    case ui::TProp::Pages:
    case ui::TProp::ActivePage:
    case ui::TProp::TabVisible:
    case ui::TProp::Caption:
      ApplyTabs();
      ApplyMargins();
      break;
    case ui::TProp::Bounds:
    case ui::TProp::Align:
      TPeer::Apply(change);
      ApplyMargins();
      break;
    default: TPeer::Apply(change); break;
  }
}

bool TPageControlPeer::eventFilter(QObject* watched, QEvent* event) {
  if (!Widget()) return false;
  // The tab strip's height follows the font and the style: the model's pages follow it.
  if (watched == Widget() && (event->type() == QEvent::Resize || event->type() == QEvent::StyleChange ||
                              event->type() == QEvent::FontChange)) {
    TRenderer::TMirror mirror(renderer_);
    ApplyMargins();
  }
  QTabBar* bar = Tabs()->tabBar();
  if (watched == bar && !Mirroring()) {
    if (event->type() == QEvent::MouseButtonPress) {
      auto* m = static_cast<QMouseEvent*>(event);
      if (m->button() != Qt::LeftButton) return true;
      int index = bar->tabAt(m->position().toPoint());
      QWidget* page = index >= 0 ? Tabs()->widget(index) : nullptr;
      ui::TPageControl& pc = Pages();
      for (int i = 0; page && i < pc.PageCount(); ++i)
        if (renderer_.WidgetOf(pc.Pages(i)) == page) {
          ui::TTabSheet* sheet = pc.Pages(i);
          User([&] {
            pc.UserSelectPage(sheet);
          });
          break;
        }
      return true;
    }
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::Wheel) return true;
    return false;
  }
  return TPeer::eventFilter(watched, event);
}

QWidget* TTabSheetPeer::CreateWidget(QWidget* parent) {
  auto* w = new QWidget(parent);
  w->setAutoFillBackground(false);
  return w;
}

void TTabSheetPeer::ApplyAll() {
  TPeer::ApplyAll();
  Widget()->setFocusPolicy(Qt::NoFocus);
}

void TTabSheetPeer::Apply(const ui::TChange& change) {
  // The tab widget shows and hides its pages; a sheet's tab text lives in the page control.
  if (change.prop == ui::TProp::Visible) return;
  if (change.prop == ui::TProp::Caption || change.prop == ui::TProp::TabVisible) {
    auto& sheet = static_cast<ui::TTabSheet&>(Control());
    if (ui::TPageControl* pc = sheet.PageControl())
      if (auto* peer = dynamic_cast<TPageControlPeer*>(renderer_.PeerOf(pc))) peer->ApplyTabs();
    return;
  }
  TPeer::Apply(change);
}

// ---- image

// ---- paint box

namespace {
class TPaintArea : public QWidget {
 public:
  TPaintArea(TPaintBoxPeer& peer, QWidget* parent) : QWidget(parent), peer_(peer) {}

 protected:
  void paintEvent(QPaintEvent*) override { peer_.PaintOn(this); }

 private:
  TPaintBoxPeer& peer_;
};
}  // namespace

QWidget* TPaintBoxPeer::CreateWidget(QWidget* parent) {
  return new TPaintArea(*this, parent);
}

void TPaintBoxPeer::PaintOn(QWidget* widget) {
  if (!Widget()) return;
  {
    TRenderer::TMirror mirror(renderer_);  // what the handler changes is shown, not taken as the user's
    Box().Paint();
  }
  if (!Widget()) return;
  QPainter painter(widget);
  PaintCanvas(painter, Box().Canvas());
}

void TPaintBoxPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Other && Widget()) Widget()->update();
  TPeer::Apply(change);
}

QWidget* TImagePeer::CreateWidget(QWidget* parent) { return new QLabel(parent); }

void TImagePeer::ApplyAll() {
  TPeer::ApplyAll();
  auto& image = static_cast<ui::TImage&>(Control());
  auto* label = static_cast<QLabel*>(Widget());
  // A picture of the icon theme as well as one of its own bytes.
  QPixmap pixmap = PixmapOf(image.Picture());
  if (!pixmap.isNull() && (image.Stretch || image.Proportional)) {
    QSize target(image.Width(), image.Height());
    if (image.Proportional && pixmap.width() <= target.width() && pixmap.height() <= target.height() && !image.Stretch) {
      // Proportional alone shrinks large pictures; small ones keep their size.
    } else {
      pixmap = pixmap.scaled(target, image.Proportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
    }
  }
  label->setPixmap(pixmap);
  label->setAlignment(image.Center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
}

void TImagePeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Picture || change.prop == ui::TProp::Other) ApplyAll();
  else TPeer::Apply(change);
  if (change.prop == ui::TProp::Bounds) ApplyAll();
}

// ---- progress bar

QWidget* TProgressBarPeer::CreateWidget(QWidget* parent) { return new QProgressBar(parent); }

void TProgressBarPeer::ApplyAll() {
  TPeer::ApplyAll();
  auto& p = static_cast<ui::TProgressBar&>(Control());
  auto* bar = static_cast<QProgressBar*>(Widget());
  bar->setRange(p.Min(), p.Max());
  bar->setValue(p.Position());
  bar->setTextVisible(p.ShowText());
}

void TProgressBarPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Position || change.prop == ui::TProp::Min || change.prop == ui::TProp::Max ||
      change.prop == ui::TProp::Other)
    ApplyAll();
  else TPeer::Apply(change);
}

// ---- status bar

QWidget* TStatusBarPeer::CreateWidget(QWidget* parent) {
  auto* frame = new QFrame(parent);
  frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  auto* layout = new QHBoxLayout(frame);
  layout->setContentsMargins(2, 0, 2, 0);
  layout->setSpacing(2);
  return frame;
}

void TStatusBarPeer::ApplyAll() {
  TPeer::ApplyAll();
  auto& s = static_cast<ui::TStatusBar&>(Control());
  QLayout* layout = Widget()->layout();
  int wanted = s.SimplePanel() ? 1 : s.PanelCount();
  while (static_cast<int>(labels_.size()) > wanted) {
    labels_.back()->hide();
    labels_.back()->deleteLater();
    labels_.pop_back();
  }
  while (static_cast<int>(labels_.size()) < wanted) {
    auto* label = new QLabel(Widget());
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    layout->addWidget(label);
    labels_.push_back(label);
  }
  for (int i = 0; i < wanted; ++i) {
    QLabel* label = labels_[static_cast<size_t>(i)];
    if (s.SimplePanel()) {
      label->setText(ToQ(s.SimpleText()));
      label->setMinimumWidth(0);
      label->setMaximumWidth(QWIDGETSIZE_MAX);
      continue;
    }
    const ui::TStatusPanel& panel = s.Panels(i);
    label->setText(ToQ(panel.Text));
    bool last = i == wanted - 1;
    // The last panel takes the rest of the bar, as the toolkit's does.
    label->setMinimumWidth(last ? 0 : panel.Width);
    label->setMaximumWidth(last ? QWIDGETSIZE_MAX : panel.Width);
    label->setAlignment(panel.Alignment == ui::TAlignment::taRightJustify ? Qt::AlignRight | Qt::AlignVCenter
                        : panel.Alignment == ui::TAlignment::taCenter     ? Qt::AlignCenter
                                                                          : Qt::AlignLeft | Qt::AlignVCenter);
  }
}

void TStatusBarPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Panels || change.prop == ui::TProp::Text || change.prop == ui::TProp::Other) ApplyAll();
  else TPeer::Apply(change);
}

// ---- date picker

namespace {
// Tells the peer when the focus comes and goes: a picker whose button shows only while it is active.
class TPickerEdit : public QDateTimeEdit {
 public:
  using QDateTimeEdit::QDateTimeEdit;
  std::function<void()> FocusChanged;
  // Before the edit's own handling of the focus going: a date being typed is taken first.
  std::function<void()> FocusLeaving;
  QLineEdit* Line() const { return lineEdit(); }
  std::function<bool()> Steps;  // whether the wheel steps the date

 protected:
  void wheelEvent(QWheelEvent* event) override {
    if (Steps && !Steps()) event->ignore();
    else QDateTimeEdit::wheelEvent(event);
  }
  void focusInEvent(QFocusEvent* event) override {
    QDateTimeEdit::focusInEvent(event);
    if (FocusChanged) FocusChanged();
  }
  void focusOutEvent(QFocusEvent* event) override {
    QPointer<TPickerEdit> self(this);
    if (FocusLeaving) FocusLeaving();
    if (!self) return;
    QDateTimeEdit::focusOutEvent(event);
    if (FocusChanged) FocusChanged();
  }
};
}  // namespace

void TDatePickerPeer::ApplyButton() {
  auto* edit = static_cast<QDateTimeEdit*>(Widget());
  const bool shown = !Picker().HideButtonsWhileInactive || edit->hasFocus();
  if (edit->calendarPopup() != shown) edit->setCalendarPopup(shown);
  // No spin arrows, which never show beside the calendar's arrow: with them Qt takes a press on the text for one
  // on the down arrow (the two parts share a number) and steps the date back.
  if (edit->buttonSymbols() != QAbstractSpinBox::NoButtons) edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
}

QWidget* TDatePickerPeer::CreateWidget(QWidget* parent) {
  auto* edit = new TPickerEdit(parent);
  edit->FocusChanged = [this, alive = QPointer<TDatePickerPeer>(this)] {
    if (alive && Attached()) ApplyButton();
  };
  edit->Steps = [this, alive = QPointer<TDatePickerPeer>(this)] { return !alive || !Attached() || !Picker().CalendarOnly; };
  edit->FocusLeaving = [this, alive = QPointer<TDatePickerPeer>(this)] {
    if (alive && Attached() && typing_) CommitTyped();
  };
  edit->setCalendarPopup(true);
  // The date before the first real one stands for "no date".
  edit->setMinimumDateTime(QDateTime(QDate(100, 1, 1), QTime(0, 0)));
  edit->setSpecialValueText(" ");
  QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, this, [this](const QDateTime& value) {
    if (Mirroring() || typing_) return;
    ui::TDateTimePicker& p = Picker();
    if (value == static_cast<QDateTimeEdit*>(Widget())->minimumDateTime()) User([&] { p.UserClear(); });
    else User([&] { p.UserSetDateTime(FromQDateTime(value)); });
  });
  return edit;
}

void TDatePickerPeer::ApplyAll() {
  TPeer::ApplyAll();
  ui::TDateTimePicker& p = Picker();
  auto* edit = static_cast<QDateTimeEdit*>(Widget());
  // Dates read as everywhere else in the program: the picker's own format, or the short date form.
  const QString date = QtDateFormat(p.Format.empty() ? base::ShortDateMask() : p.Format);
  QString format;
  switch (p.Kind) {
    case ui::TDateTimeKind::dtkTime: format = p.Format.empty() ? QString("HH:mm:ss") : date; break;
    case ui::TDateTimeKind::dtkDateTime: format = p.Format.empty() ? date + " HH:mm" : date; break;
    default: format = date; break;
  }
  // Only a new format: setting one puts the cursor back in the first section.
  if (edit->displayFormat() != format) edit->setDisplayFormat(format);
  // A value the edit itself reported is already shown: setting it again would put the cursor back to the
  // first section in the middle of typing a date.
  const QDateTime shown = p.IsNull() ? edit->minimumDateTime() : ToQDateTime(p.DateTime());
  if (edit->dateTime() != shown) edit->setDateTime(shown);
  ApplyButton();
  ApplyBottomBorder(edit, p.BottomBorderOnly);
}

// Qt opens the calendar on a press on the arrow and offers no call for it, so the press is given. The widget may be
// shown only after the request (a form asks as it shows), so it is given once the events queued meanwhile ran.
void TDatePickerPeer::OpenCalendar() {
  QTimer::singleShot(0, Widget(), [edit = QPointer<QDateTimeEdit>(static_cast<QDateTimeEdit*>(Widget()))] {
    if (!edit || !edit->isVisible() || !edit->isEnabled() || edit->isReadOnly()) return;
    if (!edit->calendarPopup()) edit->setCalendarPopup(true);
    QStyleOptionComboBox option;
    option.initFrom(edit);
    option.editable = true;
    option.frame = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow =
        edit->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, edit).center();
    QMouseEvent press(QEvent::MouseButtonPress, arrow, edit->mapToGlobal(arrow), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
  });
}

void TDatePickerPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Popup && Picker().TakeCalendarRequest()) OpenCalendar();
  if (change.prop == ui::TProp::Value || change.prop == ui::TProp::Checked || change.prop == ui::TProp::Text ||
      change.prop == ui::TProp::ReadOnly || change.prop == ui::TProp::Other)
    ApplyAll();
  else TPeer::Apply(change);
}

void TDatePickerPeer::ShowTyped() {
  auto* edit = static_cast<TPickerEdit*>(Widget());
  // Shown over the edit's own text, which keeps the picker's date: the edit would read a half-typed text by its
  // sections, into another date.
  if (!typedView_) {
    typedView_ = new QLineEdit(edit);
    typedView_->setFocusPolicy(Qt::NoFocus);
    typedView_->setFrame(false);
    typedView_->setReadOnly(true);
    typedView_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  const auto show = [&] {
    typedView_->setFont(edit->font());
    typedView_->setGeometry(edit->Line()->geometry());
    typedView_->setText(typed_);
    typedView_->show();
    typedView_->raise();
  };
  show();
  // Typed whole as the picker would show it, four-digit year and all, the date is the picker's at once; a year on
  // its way ("3/17/202") is no date yet.
  base::TDateTime date;
  const std::string text = FromQ(typed_);
  if (base::TryShortDateTextToDateTime(text, date) && base::DecodeDate(date).year >= 1000 &&
      base::ShortDateText(date) == text) {
    QPointer<TDatePickerPeer> self(this);
    User([&] { Picker().UserTypeDate(text); });
    if (self && Attached() && typing_ && typedView_) show();
  }
}

void TDatePickerPeer::StopTyping() {
  typing_ = false;
  typed_.clear();
  if (typedView_) typedView_->hide();
  static_cast<TPickerEdit*>(Widget())->selectAll();
}

bool TDatePickerPeer::CommitTyped() {
  const std::string text = FromQ(typed_);
  QPointer<TDatePickerPeer> self(this);
  typing_ = false;
  bool taken = false;
  User([&] { taken = Picker().UserTypeDate(text); });
  if (self && Attached()) StopTyping();
  return taken;
}

bool TDatePickerPeer::HandleKey(QKeyEvent* event) {
  // A date typed in the short form is read whole, whatever was shown and wherever the cursor stood: the sections
  // of the edit are not typed into one by one, where a digit that does not fit its section changes another.
  ui::TDateTimePicker& picker = Picker();
  const bool plain = !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
  if (picker.TakesTypedDates() && !picker.ReadOnly() && plain && picker.EnabledChain()) {
    const QString text = event->text();
    const bool dateChar = text.size() == 1 && (text[0].isDigit() || text[0] == '/' || text[0] == '-' ||
                                                text[0] == '.' || (typing_ && text[0] == ' '));
    if (dateChar) {
      if (!typing_) typed_.clear();
      typing_ = true;
      typed_ += text;
      ShowTyped();
      return true;
    }
    if (typing_ && event->key() == Qt::Key_Backspace) {
      typed_.chop(1);
      ShowTyped();
      return true;
    }
    if (typing_ && event->key() == Qt::Key_Escape) {
      StopTyping();
      return true;
    }
    // Any other key takes the typed date first; refused, the key goes nowhere and the focus stays.
    if (typing_ && VirtualKey(event->key(), event->modifiers())) {
      QPointer<TDatePickerPeer> self(this);
      if (!CommitTyped()) return true;
      if (!self || !Attached()) return true;
    }
  }
  int key = VirtualKey(event->key(), event->modifiers());
  const bool passed = key == ui::vk::Tab || key == ui::vk::Return || key == ui::vk::Escape || key == ui::vk::Delete ||
                      (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) ||
                      (key >= ui::vk::F1 && key <= ui::vk::F12);
  if (picker.CalendarOnly) {
    // A picker chosen from its calendar only: the edit's sections take no key; moving along them changes nothing.
    if (passed) return TPeer::HandleKey(event);
    const int k = event->key();
    return !(k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home || k == Qt::Key_End);
  }
  // Stepping the sections is the date edit's own; the model hears every change.
  // An empty edit shows no sections to type into: the first digit starts from today, its day selected.
  if (Picker().IsNull() && !event->text().isEmpty() && event->text()[0].isDigit()) {
    auto* edit = static_cast<QDateTimeEdit*>(Widget());
    edit->setDateTime(QDateTime(QDate::currentDate(), QTime(0, 0)));
    edit->setCurrentSectionIndex(0);
    edit->setSelectedSection(edit->currentSection());
  }
  if (passed) return TPeer::HandleKey(event);
  return false;
}

// ---- button edit and spin edit

QWidget* TButtonEditPeer::CreateWidget(QWidget* parent) {
  auto* line = static_cast<QLineEdit*>(TEditPeer::CreateWidget(parent));
  return line;
}

void TButtonEditPeer::LayoutButtons() {
  QLineEdit* line = Line();
  int h = line->height(), x = line->width();
  if (dynamic_cast<ui::TSpinEdit*>(&Edit()) && buttons_.size() == 2) {
    // A spin edit's arrows stack in one narrow column, as spin boxes show them, so a narrow edit keeps room
    // for its number.
    const int w = std::max(12, (h - 2) * 2 / 3), half = (h - 2) / 2;
    x -= w + 1;
    buttons_[0]->setGeometry(x, 1, w, half);
    buttons_[1]->setGeometry(x, 1 + half, w, h - 2 - half);
    line->setTextMargins(0, 0, line->width() - x, 0);
    return;
  }
  for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
    QToolButton* b = *it;
    if (!b->isVisibleTo(line)) continue;
    int w = std::max(h - 2, b->sizeHint().width());
    x -= w + 1;
    b->setGeometry(x, 1, w, h - 2);
  }
  line->setTextMargins(0, 0, line->width() - x, 0);
}

void TButtonEditPeer::ApplyGeometry() {
  TEditPeer::ApplyGeometry();
  LayoutButtons();
}

void TButtonEditPeer::ApplyAll() {
  TEditPeer::ApplyAll();
  QLineEdit* line = Line();
  // ApplyAll runs after every user action, a click on one of these buttons among them: the buttons stay as
  // long as the model has as many, and surplus ones go at the next turn of the loop, never inside the click
  // Qt is still delivering to them.
  auto* be = dynamic_cast<ui::TButtonEdit*>(&Edit());
  auto* spin = dynamic_cast<ui::TSpinEdit*>(&Edit());
  const size_t wanted = be ? static_cast<size_t>(be->ButtonCount()) : spin ? 2 : 0;
  while (buttons_.size() > wanted) {
    if (QToolButton* b = buttons_.back()) {
      b->hide();
      b->deleteLater();
    }
    buttons_.pop_back();
  }
  while (buttons_.size() < wanted) {
    const int i = static_cast<int>(buttons_.size());
    auto* b = new QToolButton(line);
    b->setFocusPolicy(Qt::NoFocus);
    if (be) {
      QObject::connect(b, &QToolButton::clicked, this, [this, i] {
        User([this, i] { static_cast<ui::TButtonEdit&>(Edit()).UserClickButton(i); });
      });
    } else {
      const bool up = i == 0;
      b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      b->setAutoRepeat(true);
      QObject::connect(b, &QToolButton::clicked, this, [this, up] {
        User([this, up] { static_cast<ui::TSpinEdit&>(Edit()).UserSpin(up); });
      });
      b->show();
    }
    buttons_.emplace_back(b);
  }
  if (be) {
    for (int i = 0; i < be->ButtonCount(); ++i) {
      const ui::TEditButton& eb = be->Buttons(i);
      QToolButton* b = buttons_[static_cast<size_t>(i)];
      const QPixmap glyph = eb.Kind == ui::TEditButtonKind::bkGlyph ? PixmapOf(eb.Glyph) : QPixmap();
      if (!glyph.isNull()) {
        // A picture alone: what its caption says becomes its tooltip.
        b->setIcon(QIcon(glyph));
        b->setIconSize(glyph.size());
        b->setText(QString());
        b->setToolTip(ToQ(eb.Hint.empty() ? eb.Caption : eb.Hint));
      } else {
        b->setIcon(QIcon());
        b->setText(eb.Kind == ui::TEditButtonKind::bkDown ? QString::fromUtf8("\u25BE")
                   : eb.Caption.empty()                   ? QString("...")
                                                          : ToQ(eb.Caption));
        b->setToolTip(ToQ(eb.Hint));
      }
      b->setEnabled(eb.Enabled);
      b->setVisible(eb.Visible);
    }
  }
  LayoutButtons();
}

void TButtonEditPeer::Apply(const ui::TChange& change) {
  if (change.prop == ui::TProp::Buttons) ApplyAll();
  else TEditPeer::Apply(change);
}

}  // namespace qtui
