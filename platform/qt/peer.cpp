/*
 * Binds a model control to its Qt widget in both directions, with the conversions of text,
 * colours, keys and cursors this needs. Changes in the model arrive through a subscription and are
 * applied to the widget under a TMirror guard. Qt's events arrive through an event filter and go
 * to the model as user actions, after which the widget is brought in line with the model again.
 * While the guard is up the filter and User do nothing, so the peer's own changes to the widget do
 * not come back as input. Realize has to make the widget before changes can be applied.
 */
#include "platform/qt/peer.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>

#include "platform/qt/paint.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/window_messages.h"

namespace qtui {

// The length is passed on, so a zero character inside the text does not end it.
QString ToQ(const std::string& text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

std::string FromQ(const QString& text) { return text.toUtf8().toStdString(); }

// Drops the accelerator marks and turns a doubled one into a plain ampersand: "&Save && Close"
// becomes "Save & Close". A single mark at the very end is dropped too.
QString PlainCaption(const std::string& caption) {
  QString out;
  QString in = ToQ(caption);
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] == '&') {
      if (i + 1 < in.size() && in[i + 1] == '&') out += '&', ++i;
      continue;
    }
    out += in[i];
  }
  return out;
}

// A colour with all the bits of clSystemColor set names a desktop colour, and clDefault and clNone
// stand for no colour of the control's own; ApplyAll leaves the widget's ground to the desktop for
// all of these.
bool IsExplicitColor(ui::TColor color) {
  return (color & ui::clSystemColor) != ui::clSystemColor && color != ui::clDefault && color != ui::clNone;
}

// Desktop colours are read from the application's palette at each call, so a changed palette takes
// effect at the next one. Names without a case, clDefault and clNone among them, give the window's
// ground.
QColor ToQColor(ui::TColor color) {
  if (!IsExplicitColor(color)) {
    const QPalette p = QApplication::palette();
    switch (color) {
      case ui::clWindow: return p.color(QPalette::Base);
      case ui::clWindowText: return p.color(QPalette::Text);
      case ui::clHighlight: return p.color(QPalette::Highlight);
      case ui::clHighlightText: return p.color(QPalette::HighlightedText);
      case ui::clGrayText: return p.color(QPalette::Disabled, QPalette::Text);
      case ui::clInfoBk: return p.color(QPalette::ToolTipBase);
      case ui::clBtnText: return p.color(QPalette::ButtonText);
      case ui::clBtnShadow: return p.color(QPalette::Mid);
      case ui::clSystemColor | 20: return p.color(QPalette::Light);  // button highlight
      case ui::clSystemColor | 22: return p.color(QPalette::Midlight);  // the light 3-D edge
      case ui::clBackground: return p.color(QPalette::Dark);
      case ui::clCaptionText: return p.color(QPalette::WindowText);
      case ui::clSystemColor | 7: return p.color(QPalette::WindowText);  // menu text
      case ui::clSystemColor | 23: return p.color(QPalette::ToolTipText);  // hint text
      default: return p.color(QPalette::Window);
    }
  }
  // Red is in the lowest byte: 0x102030 is red 0x30, green 0x20, blue 0x10.
  return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                static_cast<int>((color >> 16) & 0xFF));
}

// The reverse of the explicit case of ToQColor, with the same byte order; transparency is lost.
ui::TColor FromQColor(const QColor& color) {
  return static_cast<ui::TColor>(color.red()) | (static_cast<ui::TColor>(color.green()) << 8) |
         (static_cast<ui::TColor>(color.blue()) << 16);
}

// Returns 0 for a key without a code here, which HandleKey takes as a sign to leave the key to Qt.
int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers) {
  // The keypad's operators have codes of their own; its other keys fall through to the cases
  // below, so a keypad 5 gives '5' like the one in the top row.
  if (modifiers & Qt::KeypadModifier) switch (qtKey) {
      case Qt::Key_Asterisk: return 0x6A;
      case Qt::Key_Plus: return 0x6B;
      case Qt::Key_Minus: return 0x6D;
      case Qt::Key_Slash: return 0x6F;
      default: break;
    }
  // Qt numbers the letters in a row, so Key_C gives 'A' + 2, which is 'C', with or without Shift.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return 'A' + (qtKey - Qt::Key_A);
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return '0' + (qtKey - Qt::Key_0);
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12) return ui::vk::F1 + (qtKey - Qt::Key_F1);
  switch (qtKey) {
    case Qt::Key_Backspace: return ui::vk::Back;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return ui::vk::Tab;
    case Qt::Key_Return:
    case Qt::Key_Enter: return ui::vk::Return;
    case Qt::Key_Escape: return ui::vk::Escape;
    case Qt::Key_Space: return ui::vk::Space;
    case Qt::Key_PageUp: return ui::vk::Prior;
    case Qt::Key_PageDown: return ui::vk::Next;
    case Qt::Key_End: return ui::vk::End;
    case Qt::Key_Home: return ui::vk::Home;
    case Qt::Key_Left: return ui::vk::Left;
    case Qt::Key_Up: return ui::vk::Up;
    case Qt::Key_Right: return ui::vk::Right;
    case Qt::Key_Down: return ui::vk::Down;
    case Qt::Key_Insert: return ui::vk::Insert;
    case Qt::Key_Delete: return ui::vk::Delete;
    case Qt::Key_Pause: return ui::vk::Pause;
    default: return 0;
  }
}

ui::TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  ui::TShiftState s = 0;
  if (modifiers & Qt::ShiftModifier) s |= ui::ssShift;
  if (modifiers & Qt::ControlModifier) s |= ui::ssCtrl;
  if (modifiers & Qt::AltModifier) s |= ui::ssAlt;
  if (buttons & Qt::LeftButton) s |= ui::ssLeft;
  if (buttons & Qt::RightButton) s |= ui::ssRight;
  if (buttons & Qt::MiddleButton) s |= ui::ssMiddle;
  return s;
}

// Buttons other than right and middle, side buttons included, count as left.
static ui::TMouseButton ModelButton(Qt::MouseButton b) {
  if (b == Qt::RightButton) return ui::TMouseButton::mbRight;
  if (b == Qt::MiddleButton) return ui::TMouseButton::mbMiddle;
  return ui::TMouseButton::mbLeft;
}

// The subscription starts before there is a widget; until Realize has made one, ModelChanged heeds
// nothing but the control's destruction.
TPeer::TPeer(TRenderer& renderer, ui::TControl& control) : renderer_(renderer), control_(&control) {
  subscription_ = control.Subscribe([this](ui::TComponent&, const ui::TChange& change) { ModelChanged(change); });
}

// The subscription's callback holds this peer's address, so it must end here. After Detach
// control_ is null and there is nothing left to unsubscribe.
TPeer::~TPeer() {
  if (control_) control_->Unsubscribe(subscription_);
  renderer_.Dispose(widget_);
}

// Parts the peer from its control while the peer itself lives on; a second call does nothing.
// Detaching() runs first, while control and widget are both still in place. Code that may run
// after this has to check control_ and widget_ for null.
void TPeer::Detach() {
  if (!control_) return;
  Detaching();
  control_->Unsubscribe(subscription_);
  control_ = nullptr;
  for (auto& w : watched_)
    if (w) w->removeEventFilter(this);
  watched_.clear();
  renderer_.Dispose(widget_);
  widget_ = nullptr;
}

bool TPeer::Mirroring() const { return renderer_.Mirroring(); }

// The guard covers the whole set-up, so events raised by sizing, showing or focusing the new
// widget are not taken for a person's. Children come last, in the model's order, as Qt puts a
// later sibling above an earlier one.
void TPeer::Realize(QWidget* parent) {
  TRenderer::TMirror mirror(renderer_);
  widget_ = CreateWidget(parent);
  WatchInput(widget_);
  ApplyAll();
  for (int i = 0; i < control_->ControlCount(); ++i) AddChild(*control_->Controls(i));
}

void TPeer::AddChild(ui::TControl& child) { renderer_.Realize(child, ChildHost()); }

void TPeer::WatchInput(QWidget* widget) {
  // Inner widgets may be watched as well as widget_ itself; eventFilter maps their pointer
  // positions to widget_.
  widget->installEventFilter(this);
  watched_.emplace_back(widget);
  // Moves without a button reach only the controls that follow the pointer.
  widget->setMouseTracking(control_ && control_->OnMouseMove);
}

// The way a person's input takes into the model. Anything that comes while the model is being
// mirrored is dropped, as it stems from the peer's own changes.
void TPeer::User(const std::function<void()>& action) {
  if (Mirroring() || !control_) return;
  QPointer<TPeer> self(this);
  ui::Application().RunUserAction(control_, action);
  renderer_.AfterUserAction();
  // The action may have closed the screen, so peer, control and widget must all remain before the
  // widget is touched. Applying everything then makes it show what the model holds, even where a
  // handler altered or refused the input.
  if (self && control_ && widget_) {
    TRenderer::TMirror mirror(renderer_);
    ApplyAll();
  }
}

// On destruction the renderer is told to forget the control and the method returns at once,
// reading no member afterwards. Other changes are applied under the guard, so the widget's
// reactions do not return as input.
void TPeer::ModelChanged(const ui::TChange& change) {
  if (!control_) return;
  if (change.prop == ui::TProp::Destroying) {
    renderer_.Forget(*control_);
    return;
  }
  if (!widget_) return;
  TRenderer::TMirror mirror(renderer_);
  Apply(change);
}

Qt::CursorShape CursorShapeOf(ui::TCursor cursor) {
  switch (cursor) {
    case ui::crNone: return Qt::BlankCursor;
    case ui::crCross: return Qt::CrossCursor;
    case ui::crIBeam: return Qt::IBeamCursor;
    case ui::crSizeNESW: return Qt::SizeBDiagCursor;
    case ui::crSizeNS: return Qt::SizeVerCursor;
    case ui::crSizeNWSE: return Qt::SizeFDiagCursor;
    case ui::crSizeWE: return Qt::SizeHorCursor;
    case ui::crHourGlass:
    case ui::crSQLWait: return Qt::WaitCursor;
    case ui::crDrag: return Qt::DragMoveCursor;
    case ui::crNoDrop:
    case ui::crNo: return Qt::ForbiddenCursor;
    case ui::crHSplit: return Qt::SplitHCursor;
    case ui::crVSplit: return Qt::SplitVCursor;
    case ui::crAppStart: return Qt::BusyCursor;
    case ui::crHelp: return Qt::WhatsThisCursor;
    case ui::crHandPoint: return Qt::PointingHandCursor;
    case ui::crSizeAll: return Qt::SizeAllCursor;
    default: return Qt::ArrowCursor;
  }
}

void ApplyControlCursor(QWidget* widget, ui::TCursor cursor, bool clearDefault) {
  if (!widget) return;
  // In a scroll area the pointer is over the viewport, which may have a cursor of its own, so the
  // cursor is set there.
  if (auto* area = qobject_cast<QAbstractScrollArea*>(widget)) widget = area->viewport();
  // With clearDefault false, crDefault leaves the widget the cursor it came with, such as a text
  // field's I-beam. Apply passes true, so a control going back to crDefault loses the one set
  // before.
  if (cursor != ui::crDefault) widget->setCursor(CursorShapeOf(cursor));
  else if (clearDefault) widget->unsetCursor();
}

void TPeer::ApplyGeometry() {
  ui::TControl& c = *control_;
  widget_->setGeometry(c.Left(), c.Top(), c.Width(), c.Height());
}

void TPeer::TakeFocus() {
  // OtherFocusReason is not among the reasons the filter's FocusIn case takes for a person's.
  if (widget_ && widget_->focusPolicy() != Qt::NoFocus) widget_->setFocus(Qt::OtherFocusReason);
}

// Brings the widget in line with the control's whole state. It runs at set-up and after each user
// action that leaves the peer in place, so it must bear repeating. Showing comes after the looks
// are set, and focus comes last, because TakeFocus reads the focus policy set here.
void TPeer::ApplyAll() {
  ui::TControl& c = *control_;
  ApplyGeometry();
  widget_->setEnabled(c.Enabled());
  widget_->setToolTip(c.Hint().empty() ? QString() : ToQ(c.Hint()));
  if (IsExplicitColor(c.Color())) {
    QPalette p = widget_->palette();
    // Window is the ground of plain widgets and Base that of text fields and lists, so both are
    // set, whichever the widget paints with.
    p.setColor(QPalette::Window, ToQColor(c.Color()));
    p.setColor(QPalette::Base, ToQColor(c.Color()));
    widget_->setPalette(p);
    widget_->setAutoFillBackground(true);
    ownGround_ = true;
  } else if (ownGround_) {
    // Back to a colour of the desktop's (a box no longer read-only, say): the desktop's ground again.
    const QPalette desktop = QApplication::palette(widget_);
    QPalette p = widget_->palette();
    p.setColor(QPalette::Window, desktop.color(QPalette::Window));
    p.setColor(QPalette::Base, desktop.color(QPalette::Base));
    widget_->setPalette(p);
    widget_->setAutoFillBackground(false);
    // The flag limits the reset to a ground set by this method; without it, each call would
    // overwrite the ground of widgets that never had an explicit colour.
    ownGround_ = false;
  }
  const ui::TFont& f = c.Font();
  widget_->setFont(ToQFont(f));
  if (IsExplicitColor(f.Color)) {
    QPalette p = widget_->palette();
    // Labels draw with WindowText, text fields with Text and buttons with ButtonText.
    p.setColor(QPalette::WindowText, ToQColor(f.Color));
    p.setColor(QPalette::Text, ToQColor(f.Color));
    p.setColor(QPalette::ButtonText, ToQColor(f.Color));
    widget_->setPalette(p);
  }
  // A tab stop takes focus by Tab and by click, a focusable control that is no tab stop by click
  // alone, and the rest not at all.
  widget_->setFocusPolicy(c.IsFocusable() && c.TabStop() ? Qt::StrongFocus
                          : c.IsFocusable()               ? Qt::ClickFocus
                                                          : Qt::NoFocus);
  ApplyControlCursor(widget_, c.Cursor(), false);
  widget_->setVisible(c.Visible());
  if (c.Focused()) TakeFocus();
}

void TPeer::Apply(const ui::TChange& change) {
  ui::TControl& c = *control_;
  switch (change.prop) {
    case ui::TProp::Bounds:
    case ui::TProp::Align: ApplyGeometry(); break;
    case ui::TProp::Visible: widget_->setVisible(c.Visible()); break;
    case ui::TProp::Enabled: widget_->setEnabled(c.Enabled()); break;
    case ui::TProp::Hint: widget_->setToolTip(ToQ(c.Hint())); break;
    case ui::TProp::Cursor: ApplyControlCursor(widget_, c.Cursor(), true); break;
    case ui::TProp::ChildAdded:
      if (change.child) {
        // A child that already has a peer is passed over, or it would get a second widget.
        if (auto* child = dynamic_cast<ui::TControl*>(change.child); child && !renderer_.PeerOf(child)) AddChild(*child);
      }
      break;
    case ui::TProp::ChildRemoved:
      if (auto* child = dynamic_cast<ui::TControl*>(change.child)) {
        // RemoveChild runs while the child's peer still exists; Forget comes after it.
        RemoveChild(*child);
        renderer_.Forget(*child);
      }
      break;
    case ui::TProp::Layout:
      if (auto* child = dynamic_cast<ui::TControl*>(change.child)) {
        if (QWidget* w = renderer_.WidgetOf(child)) {
          // The model's last child lies on top. Of three children, one now at index 2 is raised
          // and one at index 0 is lowered; at index 1 the widget's place is left alone.
          int index = -1;
          for (int i = 0; i < c.ControlCount(); ++i)
            if (c.Controls(i) == child) index = i;
          if (index == c.ControlCount() - 1) w->raise();
          else if (index == 0) w->lower();
        }
      }
      break;
    case ui::TProp::Focus:
      if (c.Focused()) TakeFocus();
      break;
    // A colour or font touches several palette roles, and the focus policy rests on more than one
    // property, so these apply the whole state.
    case ui::TProp::Color:
    case ui::TProp::Font:
    case ui::TProp::TabOrder:
    case ui::TProp::Action:
    case ui::TProp::Caption: ApplyAll(); break;
    default: break;
  }
}

// True means the key was taken and Qt must not give it to the widget as well; false lets Qt carry
// on.
bool TPeer::HandleKey(QKeyEvent* event) {
  ui::TControl* c = control_;
  Qt::KeyboardModifiers mods = event->modifiers();
  QString text = event->text();
  // Text typed with Ctrl or Alt held is a command, not typing: a plain "a" goes to UserKeyPress,
  // while Ctrl+A goes to UserKey as 'A' with ssCtrl.
  bool printable = !text.isEmpty() && text[0].isPrint() && !(mods & (Qt::ControlModifier | Qt::AltModifier));
  int key = printable ? 0 : VirtualKey(event->key(), mods);
  // Modifier keys alone and keys without a code go on to Qt (and to the parent widgets).
  if (!printable && !key) return false;
  // Keys reach the widget that has Qt's focus; should the model's focus be elsewhere, it moves here first.
  if (ui::TForm* form = c->TopForm(); form && c->CanFocus() && !c->Focused()) {
    QPointer<TPeer> self(this);
    User([&] { form->SetActiveControl(c); });
    if (!self || !control_) return true;  // the focus change took the control away
    if (!c->Focused()) return true;  // an OnExit refused to let go
  }
  if (printable) {
    User([&] {
      // One key event may carry several characters. Taken as UCS-4, a character beyond the 16-bit
      // range arrives whole instead of as two surrogate halves.
      for (char32_t ch : text.toUcs4()) c->UserKeyPress(ch);
    });
    return true;
  }
  ui::TShiftState shift = ShiftOf(mods);
  // Qt reports Shift+Tab as a key of its own, which VirtualKey folds into Tab; Shift is what tells
  // the model to go backwards.
  if (event->key() == Qt::Key_Backtab) shift |= ui::ssShift;
  User([&] { c->UserKey(key, shift); });
  return true;
}

bool TPeer::eventFilter(QObject* watched, QEvent* event) {
  // resending_ lets through the release that the MouseButtonRelease case sends again; without it
  // that event would come back here and be sent without end.
  if (!control_ || Mirroring() || resending_) return false;
  // What the model does with an event may free this peer's control, the peer, or the widget the event is
  // for (a handler that runs a modal dialog, in which the screen goes): Qt then must not deliver the event
  // on, nor may this filter read its members again.
  QPointer<TPeer> self(this);
  QPointer<QObject> target(watched);
  // Most cases return this: true, which stops Qt's delivery, once the peer, its control or the
  // event's widget has gone, and false otherwise, so the widget handles the event as usual.
  const auto gone = [&] { return !self || !target || !control_; };
  ui::TControl* c = control_;
  switch (event->type()) {
    case QEvent::KeyPress: return HandleKey(static_cast<QKeyEvent*>(event));
    case QEvent::ShortcutOverride: {
      // Keys the model routes (shortcuts, Tab, Enter) must reach it before Qt's shortcut machinery.
      auto* k = static_cast<QKeyEvent*>(event);
      // Accepting this event makes Qt deliver the key as an ordinary KeyPress, which HandleKey
      // then gets.
      if (VirtualKey(k->key(), k->modifiers()) || !k->text().isEmpty()) event->accept();
      return false;
    }
    case QEvent::InputMethod: {
      auto* im = static_cast<QInputMethodEvent*>(event);
      // Text still being composed is not passed on; the finished text is. The event ends here, so
      // the widget does not insert the text a second time.
      if (!im->commitString().isEmpty()) User([&] { c->UserType(FromQ(im->commitString())); });
      return true;
    }
    case QEvent::FocusIn: {
      // A click or Tab moved the focus: the model decides (an OnExit may refuse). Focus Qt hands out by itself
      // (a window coming to the front) goes back where the model has it.
      ui::TForm* form = c->TopForm();
      Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
      bool byPerson = reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason ||
                      reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
      if (form && byPerson && c->CanFocus() && form->ActiveControl() != c) User([&] { form->SetActiveControl(c); });
      if (gone()) return true;
      // Reached with the model's focus elsewhere when it refused the move or when Qt moved the
      // focus by itself; Qt's focus is then sent back to the control the model has active.
      if (form && form->ActiveControl() && form->ActiveControl() != c) renderer_.FocusModelControl(*form);
      return false;
    }
    case QEvent::MouseButtonPress: {
      auto* m = static_cast<QMouseEvent*>(event);
      // The press may have hit an inner widget, while the model counts from the control's own
      // corner.
      QPoint p = static_cast<QWidget*>(watched)->mapTo(widget_, m->position().toPoint());
      // The pointer came to the press by moving there, as the desktop reports it before any press: a control
      // that follows the pointer (a menu drawn on a form highlights the row under it) has it in place for the
      // click, even when no move was seen on the way (a click where the pointer landed).
      if (c->OnMouseMove && p != lastMove_) {
        // Remembered so that a second press on the same spot sends no further move. The move is
        // reported without buttons, as it comes before the press.
        lastMove_ = p;
        User([&] { c->UserMouseMove(ShiftOf(m->modifiers()), p.x(), p.y()); });
        if (gone()) return true;
      }
      // A right press reaches the model as every press does; the context menu event follows it.
      User([&] { c->UserMouseDown(ModelButton(m->button()), ShiftOf(m->modifiers(), m->buttons()), p.x(), p.y()); });
      return gone();
    }
    case QEvent::MouseButtonRelease: {
      auto* m = static_cast<QMouseEvent*>(event);
      QPoint p = static_cast<QWidget*>(watched)->mapTo(widget_, m->position().toPoint());
      // The widget handles the release first, so a button's click comes before the mouse-up, as the toolkit
      // orders them.
      resending_ = true;
      QApplication::sendEvent(watched, event);
      // The peer is checked before the flag is reset, because the click may have deleted it and
      // the flag with it.
      if (!self) return true;
      resending_ = false;
      if (gone()) return true;
      // A press dragged off the control and let go outside is no click, though the mouse-up below
      // is still reported.
      bool inside = widget_ && widget_->rect().contains(p);
      if (m->button() == Qt::LeftButton && inside && ClickOnRelease()) User([&] { c->UserClick(); });
      if (!gone()) User([&] { c->UserMouseUp(ModelButton(m->button()), ShiftOf(m->modifiers()), p.x(), p.y()); });
      // The widget has had this release already; false would give it the same one twice.
      return true;
    }
    case QEvent::Wheel: {
      // The wheel has no model event of its own; the input log still sees the turn.
      auto* w = static_cast<QWheelEvent*>(event);
      QPoint p = static_cast<QWidget*>(watched)->mapTo(widget_, w->position().toPoint());
      uint32_t state = 0;
      if (w->modifiers() & Qt::ControlModifier) state |= ui::wm::MkControl;
      if (w->modifiers() & Qt::ShiftModifier) state |= ui::wm::MkShift;
      if (w->buttons() & Qt::LeftButton) state |= ui::wm::MkLButton;
      if (w->buttons() & Qt::RightButton) state |= ui::wm::MkRButton;
      if (w->buttons() & Qt::MiddleButton) state |= ui::wm::MkMButton;
      // Qt counts the turn in eighths of a degree, so a usual notch is 120, positive away from the
      // person. Unless a handler removed the control, the widget still gets the event and scrolls.
      ui::ReportMouseWheel(c, w->angleDelta().y(), state, p.x(), p.y());
      return gone();
    }
    // OnMouseMove may have been set after WatchInput ran, so tracking is switched on here when the
    // pointer arrives.
    case QEvent::Enter:
      // A control that follows the pointer hears of every move over it, buttons down or not.
      if (c->OnMouseMove && !static_cast<QWidget*>(watched)->hasMouseTracking())
        static_cast<QWidget*>(watched)->setMouseTracking(true);
      // Inner widgets are left out, or passing from one part of the control to another would count
      // as entering it again.
      if (watched == widget_ && c->OnMouseEnter) User([&] { c->UserMouseEnter(); });
      return gone();
    case QEvent::Leave:
      if (watched == widget_ && c->OnMouseLeave) User([&] { c->UserMouseLeave(); });
      return gone();
    case QEvent::MouseButtonDblClick:
      // Qt sends the second press of a double click as this event instead of a press, so
      // UserMouseDown is not called for it.
      if (DblClickOnEvent() && c->OnDblClick) User([&] { c->OnDblClick(c); });
      return gone();
    case QEvent::MouseMove: {
      if (!c->OnMouseMove) return false;
      auto* m = static_cast<QMouseEvent*>(event);
      QPoint p = static_cast<QWidget*>(watched)->mapTo(widget_, m->position().toPoint());
      // Stored before the handler runs, so that a press at this point does not report the move
      // again.
      lastMove_ = p;
      User([&] { c->UserMouseMove(ShiftOf(m->modifiers(), m->buttons()), p.x(), p.y()); });
      return gone();
    }
    case QEvent::ContextMenu: {
      auto* m = static_cast<QContextMenuEvent*>(event);
      QPoint p = static_cast<QWidget*>(watched)->mapTo(widget_, m->pos());
      User([&] { c->UserContextPopup(p.x(), p.y()); });
      // Stopping the event here keeps a text field from also opening Qt's own edit menu.
      return true;
    }
    default: return false;
  }
}

}  // namespace qtui
