#include "platform/qt/form_peer.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "platform/qt/paint.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"

namespace qtui {
namespace {

// A form's window shown over a dialog of Qt's own (a message box) leaves it as the dialog closes: the dialog
// deletes its child windows with itself, and the form still owns its window.
class TDialogLeaver : public QObject {
 public:
  explicit TDialogLeaver(QWidget* dialog) : QObject(dialog) { dialog->installEventFilter(this); }
  static void Watch(QWidget* dialog) {
    if (dialog->property(kWatched).toBool()) return;
    dialog->setProperty(kWatched, true);
    new TDialogLeaver(dialog);
  }

 protected:
  static constexpr const char* kWatched = "brulLeftByForms";
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Hide || watched != parent()) return false;
    for (QWidget* child : static_cast<QWidget*>(watched)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (child->isWindow() && child->property(kFormWindowProperty).toBool()) {
        const bool shown = child->isVisible();
        const QRect place = child->geometry();
        child->setParent(nullptr, child->windowFlags());
        child->setGeometry(place);
        if (shown) child->show();
      }
    return false;
  }
};

// The window of a top-level form; its frame events go to the peer.
class TFormWindow : public QWidget {
 public:
  explicit TFormWindow(TFormPeer& peer) : QWidget(nullptr, Qt::Window), peer_(&peer) {
    setProperty(kFormWindowProperty, true);
  }

 protected:
  void closeEvent(QCloseEvent* event) override {
    if (!Live() || peer_->WindowClosing()) event->accept();
    else event->ignore();
  }
  void moveEvent(QMoveEvent* event) override {
    QWidget::moveEvent(event);
    // The frame's corner, as move() places it.
    if (Live()) peer_->WindowMoved(pos().x(), pos().y());
  }
  void changeEvent(QEvent* event) override {
    QWidget::changeEvent(event);
    if (!Live()) return;
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) peer_->WindowActivated();
    if (event->type() == QEvent::WindowStateChange) peer_->WindowStateChanged();
  }

 private:
  // The window outlives its form, and its peer, until Qt deletes it later: events that come in between go
  // nowhere.
  bool Live() const { return peer_ && peer_->Attached(); }
  QPointer<TFormPeer> peer_;
};

// The client area: its size is the form's.
class TClientArea : public QWidget {
 public:
  TClientArea(TFormPeer& peer, QWidget* parent) : QWidget(parent), peer_(&peer) {}

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QWidget::resizeEvent(event);
    if (Live()) peer_->ClientResized(width(), height());
  }
  void paintEvent(QPaintEvent* event) override {
    QWidget::paintEvent(event);
    if (!Live()) return;
    peer_->PaintCanvasOn(this);
    peer_->ClientPainted();
  }

 private:
  bool Live() const { return peer_ && peer_->Attached(); }
  QPointer<TFormPeer> peer_;
};

}  // namespace

TFormPeer::TFormPeer(TRenderer& renderer, ui::TForm& form) : TPeer(renderer, form) {}

TFormPeer::~TFormPeer() {
  menu_.reset();
  if (window_ && window_ != Widget()) renderer_.Dispose(window_);
}

QWidget* TFormPeer::CreateWidget(QWidget* parent) {
  embedded_ = Form().Parent() != nullptr;
  if (embedded_) {
    auto* w = new QWidget(parent);
    client_ = w;
    return w;
  }
  auto* window = new TFormWindow(*this);
  window_ = window;
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  menuBar_ = new QMenuBar(window);
  menuBar_->setNativeMenuBar(false);
  layout->setMenuBar(menuBar_);
  auto* client = new TClientArea(*this, window);
  client_ = client;
  layout->addWidget(client, 1);
  // The form's own background: explicit colours land on the client area.
  client->setAutoFillBackground(true);
  // The model's Left and Top are the frame's corner (see moveEvent); its controls lie inside the frame and under
  // the menu bar, where drop-downs and pop-up menus are placed by them.
  Form().ClientOffsetInWindow = [window = QPointer<QWidget>(window), client = QPointer<QWidget>(client)]() {
    if (!window || !client) return ui::TPoint{};
    const QPoint at = client->mapToGlobal(QPoint(0, 0)) - window->pos();
    return ui::TPoint{at.x(), at.y()};
  };
  return window;
}

void TFormPeer::ApplyGeometry() {
  ui::TForm& f = Form();
  if (embedded_) {
    TPeer::ApplyGeometry();
    return;
  }
  int menuHeight = (menuBar_ && !menuBar_->isHidden()) ? menuBar_->sizeHint().height() : 0;
  if (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) return;
  bool fixed = f.BorderStyle() == ui::TFormBorderStyle::bsDialog || f.BorderStyle() == ui::TFormBorderStyle::bsSingle;
  if (fixed) window_->setFixedSize(f.ClientWidth(), f.ClientHeight() + menuHeight);
  else window_->resize(f.ClientWidth(), f.ClientHeight() + menuHeight);
  if (placed_ && f.Position() == ui::TPosition::poDesigned) window_->move(f.Left(), f.Top());
  // Where the program puts a shown window (a saved place, a centring routine) keeps it in the work area; where a
  // person drags it is theirs.
  if (placed_ && !Mirroring()) KeepInWorkArea();
}

std::string WindowTitleOf(const ui::TForm& form) {
  for (const ui::TComponent* c = &form; c; c = c->Owner())
    if (const auto* f = dynamic_cast<const ui::TForm*>(c); f && !f->Caption().empty()) return f->Caption();
  return ui::Application().Title();
}

void TFormPeer::ApplyTitle() {
  if (embedded_ || !window_) return;
  window_->setWindowTitle(ToQ(WindowTitleOf(Form())));
}

void TFormPeer::ApplyIcon() {
  if (embedded_ || !window_) return;
  const ui::TPicture& icon = Form().Icon.Empty() ? ui::Application().Icon : Form().Icon;
  const QPixmap picture = PixmapOf(icon);
  // Only a change: a new icon is a window event, and this runs after every action.
  const qint64 key = picture.isNull() ? 0 : picture.cacheKey();
  if (key == iconKey_) return;
  iconKey_ = key;
  window_->setWindowIcon(picture.isNull() ? QIcon() : QIcon(picture));
}

// The title bar's buttons as the form's border icons ask: a dialog border has no minimise or maximise button,
// a tool window's frame none but the close box; the close box goes with the system menu.
Qt::WindowFlags WindowFlagsOf(const ui::TForm& f) {
  const ui::TBorderIcons icons = f.BorderIcons();
  Qt::WindowFlags buttons = Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if (icons & ui::biSystemMenu) buttons |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
  Qt::WindowFlags flags;
  switch (f.BorderStyle()) {
    case ui::TFormBorderStyle::bsNone: flags = Qt::Window | Qt::FramelessWindowHint; break;
    case ui::TFormBorderStyle::bsDialog:
      flags = Qt::Dialog | buttons;
      if (icons & ui::biHelp) flags |= Qt::WindowContextHelpButtonHint;
      break;
    case ui::TFormBorderStyle::bsToolWindow:
    case ui::TFormBorderStyle::bsSizeToolWin: flags = Qt::Tool | buttons; break;
    default: {
      // A screen over the main window is of the dialog kind for the window system: X11 keeps such a window above
      // the one it belongs to (see KeepAboveMainWindow); its buttons stay those of its border icons.
      ui::TForm* main = ui::Application().MainForm();
      flags = (main && main != &f ? Qt::Dialog : Qt::Window) | buttons;
      if (icons & ui::biMinimize) flags |= Qt::WindowMinimizeButtonHint;
      if (icons & ui::biMaximize) flags |= Qt::WindowMaximizeButtonHint;
      break;
    }
  }
  if (f.FormStyle() == ui::TFormStyle::fsStayOnTop) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

void TFormPeer::ApplyFlags() {
  if (embedded_) return;
  ui::TForm& f = Form();
  const Qt::WindowFlags flags = WindowFlagsOf(f);
  // Compared with what was asked last, not with windowFlags(): Qt adds hints of its own to what it is given,
  // so the two never match, and setting the flags again hides and shows the window, which activates it and
  // brings the next user action, and with it this call, back; two windows then activate each other for ever.
  if (!flagsApplied_ || flags != appliedFlags_) {
    flagsApplied_ = true;
    appliedFlags_ = flags;
    bool shown = window_->isVisible();
    window_->setWindowFlags(flags);  // hides the window
    if (shown) window_->show();
  }
  if (f.BorderStyle() != ui::TFormBorderStyle::bsDialog && f.BorderStyle() != ui::TFormBorderStyle::bsSingle) {
    window_->setMinimumSize(std::max(0, f.Constraints.MinWidth), std::max(0, f.Constraints.MinHeight));
    window_->setMaximumSize(f.Constraints.MaxWidth > 0 ? f.Constraints.MaxWidth : QWIDGETSIZE_MAX,
                            f.Constraints.MaxHeight > 0 ? f.Constraints.MaxHeight : QWIDGETSIZE_MAX);
  }
}

void TFormPeer::ApplyMenu() {
  if (embedded_ || !menuBar_) return;
  ui::TMainMenu* menu = Form().Menu();
  if (!menu) {
    menu_.reset();
    menuBar_->hide();
    Form().MenuDropDown = nullptr;
    return;
  }
  if (!menu_ || menu_->Menu() != menu)
    menu_ = std::make_unique<TMenuMirror>(renderer_, *menu, [this] {
      if (menu_ && menuBar_) menu_->Fill(menuBar_);
    });
  menu_->Fill(menuBar_);
  menuBar_->show();
  Form().MenuDropDown = [self = QPointer<TFormPeer>(this)](ui::TMenuItem& item) {
    return self && self->Attached() && self->menu_ && self->menuBar_ && self->menuBar_->isVisible() &&
           self->menu_->DropDown(self->menuBar_, &item);
  };
}

void TFormPeer::PlaceOnFirstShow() {
  ui::TForm& f = Form();
  placed_ = true;
  QScreen* screen = QGuiApplication::primaryScreen();
  QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  QSize size = window_->frameGeometry().size().expandedTo(window_->size());
  auto centreOn = [&](const QRect& r) { window_->move(r.center() - QPoint(size.width() / 2, size.height() / 2)); };
  switch (f.Position()) {
    case ui::TPosition::poScreenCenter:
    case ui::TPosition::poDesktopCenter: centreOn(area); break;
    case ui::TPosition::poMainFormCenter:
    case ui::TPosition::poOwnerFormCenter: {
      ui::TForm* over = ui::Application().MainForm();
      if (f.Position() == ui::TPosition::poOwnerFormCenter)
        if (auto* owner = dynamic_cast<ui::TForm*>(f.Owner())) over = owner;
      QWidget* w = over && over != &f ? renderer_.WindowOf(*over) : nullptr;
      centreOn(w && w->isVisible() ? w->frameGeometry() : area);
      break;
    }
    case ui::TPosition::poDesigned: {
      // Screens the program opens over its main window stay inside the main window's work area: one left
      // at the desktop's corner (a designed 0,0) would cover the main menu and tool bar.
      QPoint at(f.Left(), f.Top());
      const QRect work = MainWorkArea();
      // A dialog asked for over the screens, left at the corner it was made at, comes up in their midst.
      if (work.isValid() && f.IsModal() && at.isNull()) {
        centreOn(work);
        break;
      }
      if (work.isValid()) {
        at.setX(std::max(at.x(), work.left()));
        at.setY(std::max(at.y(), work.top()));
      }
      window_->move(at);
      break;
    }
    default: break;
  }
  // Whatever the place, the whole window stays on the screen.
  QPoint inside = window_->pos();
  inside.setX(std::max(area.left(), std::min(inside.x(), area.right() + 1 - size.width())));
  inside.setY(std::max(area.top(), std::min(inside.y(), area.bottom() + 1 - size.height())));
  if (inside != window_->pos()) window_->move(inside);
  KeepInWorkArea();
  // The model's Left and Top say where the window is: the placement routines put other windows by them.
  const QPoint at = window_->pos();
  if (at != QPoint(f.Left(), f.Top())) f.SetBounds(at.x(), at.y(), f.Width(), f.Height());
}

namespace {
// What the window manager draws around a window (its title bar and border): known once the window shows.
QMargins FrameOf(const QWidget* window) {
  if (!window || !window->isVisible()) return {};
  const QRect outer = window->frameGeometry(), inner = window->geometry();
  return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
          outer.bottom() - inner.bottom()};
}

// The window inside the work area, frame and all: a sizeable one no larger than it (or as large, to fill it), and
// moved in. Before it shows, the window's frame is taken to be the main window's.
void FitInArea(const TRenderer& renderer, QWidget& window, const QRect& work, bool sizeable, bool fill) {
  if (!work.isValid()) return;
  QMargins frame = FrameOf(&window);
  if (frame.isNull())
    if (ui::TForm* main = ui::Application().MainForm()) frame = FrameOf(renderer.WindowOf(*main));
  const int extraW = frame.left() + frame.right(), extraH = frame.top() + frame.bottom();
  if (sizeable) {
    const QSize most(std::max(window.minimumWidth(), work.width() - extraW),
                     std::max(window.minimumHeight(), work.height() - extraH));
    const QSize fitted = fill ? most : window.size().boundedTo(most);
    if (fitted != window.size()) window.resize(fitted);
  }
  const QSize outer = window.size() + QSize(extraW, extraH);
  QPoint at = fill ? work.topLeft() : window.pos();
  at.setX(std::max(work.left(), std::min(at.x(), work.right() + 1 - outer.width())));
  at.setY(std::max(work.top(), std::min(at.y(), work.bottom() + 1 - outer.height())));
  if (at != window.pos()) window.move(at);
}
}  // namespace

void PlaceInMainWorkArea(const TRenderer& renderer, QWidget& window, bool fill) {
  const QRect work = MainWindowWorkArea(renderer);
  if (!work.isValid()) return;
  if (window.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
    window.setWindowState(window.windowState() & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
  if (!fill) {
    // Centred on the work area, as the screens there open.
    const QSize size = window.frameGeometry().size().expandedTo(window.size());
    window.move(work.center() - QPoint(size.width() / 2, size.height() / 2));
  }
  FitInArea(renderer, window, work, true, fill);
}

namespace {
// Watches a window until its frame is known, then fits it into the work area once.
class TFrameWatch : public QObject {
 public:
  TFrameWatch(const TRenderer& renderer, QWidget& window) : QObject(&window), renderer_(renderer), window_(window) {
    window.installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &window_ && (event->type() == QEvent::Move || event->type() == QEvent::Show) &&
        !FrameOf(&window_).isNull()) {
      window_.removeEventFilter(this);
      const bool fill = window_.windowState() & Qt::WindowMaximized;
      FitInArea(renderer_, window_, MainWindowWorkArea(renderer_), true, fill);
      deleteLater();
    }
    return false;
  }

 private:
  const TRenderer& renderer_;
  QWidget& window_;
};
}  // namespace

void KeepInMainWorkAreaOnceFramed(const TRenderer& renderer, QWidget& window) {
  if (FrameOf(&window).isNull()) new TFrameWatch(renderer, window);
}

// The screens the program opens stay inside the main window's work area, frame and all: never over its menu
// bar or tool bars, never wider or taller than that area (a sizeable window is made smaller, any window moved).
// Pop-ups and drop-downs without a frame are placed by their owners; the main window is the area itself.
void TFormPeer::KeepInWorkArea() {
  ui::TForm& f = Form();
  if (embedded_ || !window_ || f.BorderStyle() == ui::TFormBorderStyle::bsNone || ui::Application().MainForm() == &f ||
      (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
    return;
  const bool sizeable = f.BorderStyle() != ui::TFormBorderStyle::bsDialog && f.BorderStyle() != ui::TFormBorderStyle::bsSingle;
  FitInArea(renderer_, *window_, MainWorkArea(), sizeable, false);
}

// A screen the program opens stays above its main window, as a window it owns does: a click on the main
// window's menu bar or tool bar raises the main window under the screen, not over it; the window manager raises
// and minimises the two together.
void TFormPeer::KeepAboveMainWindow() {
  ui::TForm* main = ui::Application().MainForm();
  if (!main || main == &Form() || window_->parentWidget()) return;
  QWidget* mainWindow = renderer_.WindowOf(*main);
  if (!mainWindow || !mainWindow->isVisible() || !mainWindow->windowHandle()) return;
  window_->winId();  // makes the window's handle
  if (QWindow* handle = window_->windowHandle(); handle && handle->transientParent() != mainWindow->windowHandle())
    handle->setTransientParent(mainWindow->windowHandle());
}

QRect MainWindowWorkArea(const TRenderer& renderer) {
  ui::TForm* main = ui::Application().MainForm();
  if (!main) return {};
  auto* peer = dynamic_cast<TFormPeer*>(renderer.PeerOf(main));
  QWidget* client = peer ? peer->ChildHost() : nullptr;
  if (!client || !client->isVisible()) return {};
  QRect area(client->mapToGlobal(QPoint(0, 0)), client->size());
  for (int i = 0; i < main->ControlCount(); ++i) {
    ui::TControl* c = main->Controls(i);
    QWidget* w = renderer.WidgetOf(c);
    const bool bar = dynamic_cast<ui::TPanel*>(c) || dynamic_cast<ui::TToolBar*>(c) || dynamic_cast<ui::TStatusBar*>(c);
    if (!bar || !c->Visible() || !w) continue;
    switch (c->Align()) {
      case ui::TAlign::alTop: area.setTop(std::max(area.top(), w->mapToGlobal(QPoint(0, w->height())).y())); break;
      case ui::TAlign::alBottom: area.setBottom(std::min(area.bottom(), w->mapToGlobal(QPoint(0, -1)).y())); break;
      case ui::TAlign::alLeft: area.setLeft(std::max(area.left(), w->mapToGlobal(QPoint(w->width(), 0)).x())); break;
      case ui::TAlign::alRight: area.setRight(std::min(area.right(), w->mapToGlobal(QPoint(-1, 0)).x())); break;
      default: break;
    }
  }
  return area;
}

// Empty for the main form itself.
QRect TFormPeer::MainWorkArea() const {
  return ui::Application().MainForm() == &Form() ? QRect() : MainWindowWorkArea(renderer_);
}

void TFormPeer::ApplyVisible() {
  ui::TForm& f = Form();
  if (embedded_) {
    Widget()->setVisible(f.Visible());
    return;
  }
  if (!f.Visible()) {
    window_->hide();
    return;
  }
  if (window_->isVisible()) return;
  // A window that opens over a modal one (a lookup's drop-down in a dialog) belongs to it: Qt would otherwise
  // block its input, as it blocks every window outside the modal one.
  QWidget* modal = f.IsModal() ? nullptr : QApplication::activeModalWidget();
  if (modal == window_) modal = nullptr;
  if (window_->parentWidget() != modal) window_->setParent(modal, window_->windowFlags());
  if (modal && !modal->property(kFormWindowProperty).toBool()) TDialogLeaver::Watch(modal);
  window_->setWindowModality(f.IsModal() ? Qt::ApplicationModal : Qt::NonModal);
  // A modal window opened from a window that stays on top (a report form's look-up) stays on top too, or it
  // would open behind the window it blocks.
  if (f.IsModal() && f.FormStyle() != ui::TFormStyle::fsStayOnTop) {
    QWidget* from = QApplication::activeWindow();
    const bool overTop = from && from != window_ && from->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (overTop != window_->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
      window_->setWindowFlag(Qt::WindowStaysOnTopHint, overTop);
  }
  if (!placed_) PlaceOnFirstShow();
  // The forms it borrows its title from may have been captioned since it was made.
  ApplyTitle();
  // After the placing: a window moved before Qt makes its handle is placed by its frame, as it is meant.
  if (!modal) KeepAboveMainWindow();
  switch (f.WindowState()) {
    case ui::TWindowState::wsMaximized: window_->showMaximized(); break;
    case ui::TWindowState::wsMinimized: window_->showMinimized(); break;
    default: window_->show(); break;
  }
  // Shown, its frame is known: a frame wider than the one guessed before must still fit the work area.
  if (!modal) KeepInWorkArea();
  // Qt focuses the window's first widget; the model's active control is the one.
  if (TPeer* p = f.ActiveControl() ? renderer_.PeerOf(f.ActiveControl()) : nullptr) p->TakeFocus();
  if (QGuiApplication::platformName() != "offscreen") window_->raise();  // it has no window stack to raise in
  window_->activateWindow();
}

void TFormPeer::ApplyAll() {
  ui::TForm& f = Form();
  if (embedded_) {
    TPeer::ApplyAll();
    return;
  }
  ApplyTitle();
  ApplyIcon();
  if (IsExplicitColor(f.Color())) {
    QPalette p = client_->palette();
    p.setColor(QPalette::Window, ToQColor(f.Color()));
    client_->setPalette(p);
  }
  ApplyMenu();
  ApplyFlags();
  ApplyGeometry();
  window_->setEnabled(f.Enabled());
  // A form that follows the pointer (a menu drawn on it) hears the moves over its client area too, which Qt
  // hands on to the window only from a widget that tracks them.
  client_->setMouseTracking(static_cast<bool>(f.OnMouseMove));
  ApplyVisible();
}

void TFormPeer::Apply(const ui::TChange& change) {
  if (embedded_) {
    TPeer::Apply(change);
    return;
  }
  ui::TForm& f = Form();
  switch (change.prop) {
    case ui::TProp::Caption: ApplyTitle(); break;
    case ui::TProp::Visible: ApplyVisible(); break;
    case ui::TProp::Bounds: ApplyGeometry(); break;
    case ui::TProp::Menu: ApplyMenu(); ApplyGeometry(); break;
    case ui::TProp::FormStyle:
    case ui::TProp::BorderStyle: ApplyFlags(); break;
    case ui::TProp::WindowState:
      if (window_->isVisible()) {
        if (f.WindowState() == ui::TWindowState::wsMaximized) window_->showMaximized();
        else if (f.WindowState() == ui::TWindowState::wsMinimized) window_->showMinimized();
        else window_->showNormal();
      }
      break;
    case ui::TProp::Enabled: window_->setEnabled(f.Enabled()); break;
    case ui::TProp::Other:  // Invalidate: the form draws again (its OnPaint follows the paint)
      ApplyIcon();
      if (client_) client_->update();
      break;
    case ui::TProp::Focus:
      if (change.child) {
        if (TPeer* p = renderer_.PeerOf(change.child)) p->TakeFocus();
      }
      break;
    default: TPeer::Apply(change); break;
  }
}

void TFormPeer::ClientResized(int width, int height) {
  if (Mirroring()) return;
  ui::TForm& f = Form();
  if (width == f.ClientWidth() && height == f.ClientHeight()) return;
  User([&] { f.UserResize(width + f.Width() - f.ClientWidth(), height + f.Height() - f.ClientHeight()); });
}

// The form's OnPaint runs after the paint, in a turn of its own: what it changes must not be drawn while
// Qt paints. Paints that come before it runs share one call.
void TFormPeer::ClientPainted() {
  if (paintPending_) return;
  paintPending_ = true;
  QTimer::singleShot(0, client_.data(), [this, alive = std::weak_ptr<bool>(alive_)] {
    if (alive.expired()) return;  // the form went first
    paintPending_ = false;
    ui::TForm& form = Form();
    const std::vector<ui::TCanvasCommand> before = form.Canvas().Commands();
    Form().Paint();
    // What OnPaint drew shows at the next paint; a drawing that did not change costs no second one.
    if (!alive.expired() && client_ && form.Canvas().Commands() != before) client_->update();
  });
}

void TFormPeer::PaintCanvasOn(QWidget* client) {
  if (!Widget() || Form().Canvas().Commands().empty()) return;
  QPainter painter(client);
  PaintCanvas(painter, Form().Canvas());
}

void TFormPeer::WindowMoved(int left, int top) {
  if (Mirroring() || !placed_) return;
  ui::TForm& f = Form();
  // The stored place follows the window, as the toolkit's Left and Top do.
  TRenderer::TMirror mirror(renderer_);
  f.SetBounds(left, top, f.Width(), f.Height());
}

bool TFormPeer::WindowClosing() {
  if (Mirroring()) return true;
  ui::TForm& f = Form();
  if (!f.Visible()) return true;
  User([&] { f.UserClose(); });
  // The model hides the window itself when it agrees; Qt must not close it behind the model's back.
  return false;
}

void TFormPeer::WindowActivated() {
  // Qt counts a window active while a window shown over it (its drop-down) is: only its own activation counts.
  if (Mirroring() || QApplication::activeWindow() != window_) return;
  ui::TForm& f = Form();
  if (f.Visible() && !f.Active()) User([&] { f.UserActivate(); });
}

void TFormPeer::WindowStateChanged() {
  if (Mirroring() || !window_) return;
  ui::TForm& f = Form();
  Qt::WindowStates s = window_->windowState();
  ui::TWindowState model = (s & Qt::WindowMinimized)   ? ui::TWindowState::wsMinimized
                           : (s & Qt::WindowMaximized) ? ui::TWindowState::wsMaximized
                                                       : ui::TWindowState::wsNormal;
  if (model != f.WindowState()) User([&] { f.SetWindowState(model); });
}

}  // namespace qtui
