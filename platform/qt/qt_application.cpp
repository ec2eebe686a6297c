#include "platform/qt/qt_application.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QEventLoop>
#include <QFontDatabase>
#include <QDir>
#include <QIcon>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QScreen>
#include <cstdlib>

#include "platform/qt/paint.h"
#include "platform/qt/peer.h"
#include "platform/qt/tray_peer.h"
#include "platform/ui/model/form.h"

namespace qtui {
namespace {

class TQtClipboard : public ui::IClipboardBackend {
 public:
  std::string GetText() override { return FromQ(QGuiApplication::clipboard()->text()); }
  void SetText(const std::string& text) override { QGuiApplication::clipboard()->setText(ToQ(text)); }
};

TQtApplication* instance = nullptr;

}  // namespace

TQtApplication* TQtApplication::Instance() { return instance; }

TQtApplication::TQtApplication(int& argc, char** argv) {
  instance = this;
  if (!QApplication::instance()) ownApp_ = std::make_unique<QApplication>(argc, argv);
  // Qt's own windows and widgets (message boxes, menus, headers) draw in the model's default font too.
  QApplication::setFont(ToQFont(ui::TFont()));
  // The pictures of buttons, tool bars and navigators named by icon (ui::TPicture::ThemeIcon) come from this
  // freedesktop theme, whatever the desktop's own is; its colour icons hold every name the program uses.
  // The desktop's icon folders (on the freedesktop data paths), which Qt searches only under a desktop session.
  QStringList iconPaths = QIcon::themeSearchPaths();
  const char* home = std::getenv("XDG_DATA_HOME");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  QStringList data;
  if (home && *home) data << QString::fromLocal8Bit(home);
  else data << QDir::homePath() + "/.local/share";
  data << QString::fromLocal8Bit(dirs && *dirs ? dirs : "/usr/local/share:/usr/share").split(':', Qt::SkipEmptyParts);
  for (const QString& dir : data)
    if (!iconPaths.contains(dir + "/icons")) iconPaths << dir + "/icons";
  QIcon::setThemeSearchPaths(iconPaths);
  QIcon::setThemeName(kIconTheme);
  ui::TApplication& app = ui::Application();
  app.SetMainThread();
  if (QScreen* screen = QGuiApplication::primaryScreen()) {
    ui::Screen().Width = screen->geometry().width();
    ui::Screen().Height = screen->geometry().height();
  }
  if (const QStringList families = QFontDatabase::families(); !families.isEmpty()) {
    ui::Screen().Fonts.clear();
    for (const QString& family : families) ui::Screen().Fonts.push_back(FromQ(family));
  }
  renderer_ = std::make_unique<TRenderer>();
  renderer_->OnUserAction = [this] { ArmIdle(); };
  previousDialogs_ = ui::InstallDialogs(&dialogs_);
  clipboard_ = std::make_unique<TQtClipboard>();
  previousClipboard_ = ui::Clipboard().InstallBackend(clipboard_.get());
  tray_ = std::make_unique<TQtTray>();
  previousTray_ = ui::InstallTrayBackend(tray_.get());

  app.MessageLoop = [] {
    if (!ui::Application().Terminated()) QApplication::exec();
  };
  // Ends the loop outright: quit() would first close every window and give up when one refuses.
  app.OnTerminate = [] { QCoreApplication::exit(0); };
  app.OnProcessMessages = [this] {
    // Work queued while Qt pumps runs in the same ProcessMessages: no nested pumping.
    if (pumping_) return;
    pumping_ = true;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    pumping_ = false;
  };
  app.OnWakeMainThread = [] {
    // Called on the posting thread; a queued call is the thread-safe way into Qt's loop.
    QMetaObject::invokeMethod(qApp, [] { ui::Application().ProcessMessages(); }, Qt::QueuedConnection);
  };
  app.ModalRunner = [this](ui::TForm& form) { RunModal(form); };
  app.OnBeep = [] { QApplication::beep(); };
  ui::Screen().CursorPosSource = [] {
    const QPoint at = QCursor::pos();
    return ui::TPoint{at.x(), at.y()};
  };
  ui::Screen().ControlAtCursorSource = [this] { return renderer_->ControlAt(QCursor::pos()); };
  screenCursorSubscription_ = ui::Screen().Subscribe([this](ui::TComponent&, const ui::TChange& change) {
    if (change.prop == ui::TProp::Cursor) ApplyScreenCursor();
  });
  ApplyScreenCursor();
  if (!app.OnException) {
    ownException_ = true;
    app.OnException = [](ui::TComponent*, const std::exception& error) {
      QMessageBox::critical(QApplication::activeWindow(), ToQ(ui::Application().Title()), QString::fromUtf8(error.what()));
    };
  }

  // The model's timers run on its own schedule; a Qt timer tells it how much time went by.
  clock_.start();
  ticker_.setInterval(10);
  connect(&ticker_, &QTimer::timeout, this, [this] { Tick(); });
  ticker_.start();
  idle_.setSingleShot(true);
  idle_.setInterval(0);
  connect(&idle_, &QTimer::timeout, this, [] { ui::Application().Idle(); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [](Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) ui::Application().Activated();
  });
  qApp->installEventFilter(this);
}

void TQtApplication::ApplyScreenCursor() {
  const ui::TCursor cursor = ui::Screen().Cursor();
  if (cursor == ui::crDefault) {
    if (cursorOverridden_) QApplication::restoreOverrideCursor();
    cursorOverridden_ = false;
    return;
  }
  if (cursorOverridden_) QApplication::changeOverrideCursor(CursorShapeOf(cursor));
  else QApplication::setOverrideCursor(CursorShapeOf(cursor));
  cursorOverridden_ = true;
}

TQtApplication::~TQtApplication() {
  if (instance == this) instance = nullptr;
  qApp->removeEventFilter(this);
  ticker_.stop();
  idle_.stop();
  ui::TApplication& app = ui::Application();
  app.MessageLoop = nullptr;
  app.OnTerminate = nullptr;
  app.OnProcessMessages = nullptr;
  app.OnWakeMainThread = nullptr;
  app.ModalRunner = nullptr;
  app.OnBeep = nullptr;
  ui::Screen().CursorPosSource = nullptr;
  ui::Screen().ControlAtCursorSource = nullptr;
  ui::Screen().Unsubscribe(screenCursorSubscription_);
  if (cursorOverridden_) QApplication::restoreOverrideCursor();
  if (ownException_) app.OnException = nullptr;
  ui::InstallDialogs(previousDialogs_);
  ui::Clipboard().InstallBackend(previousClipboard_);
  ui::InstallTrayBackend(previousTray_);
  tray_.reset();
  renderer_.reset();
}

void TQtApplication::ArmIdle() {
  if (!idle_.isActive()) idle_.start();
}

void TQtApplication::Flush() {
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void TQtApplication::Tick() {
  qint64 now = clock_.elapsed();
  qint64 elapsed = now - lastTick_;
  lastTick_ = now;
  if (elapsed > 0) ui::Application().RunUserAction(&ui::Application(), [elapsed] { ui::Application().AdvanceTimers(elapsed); });
}

bool TQtApplication::eventFilter(QObject* watched, QEvent* event) {
  // What a person does ends, once the loop is free again, in the idle processing (actions' OnUpdate).
  const QEvent::Type type = event->type();
  if (event->spontaneous() && (type == QEvent::KeyPress || type == QEvent::MouseButtonPress || type == QEvent::Close))
    ui::Application().NotePersonInput();
  switch (event->type()) {
    case QEvent::ShortcutOverride: {
      // The override Qt sends once more for a key being handed on as hooked was had already, before the key
      // press: a second one would work the key twice (Enter in a drop-down's list chose its entry twice).
      // Taken as the widget's own, it lets the key press through and matches no shortcut again.
      auto* key = static_cast<QKeyEvent*>(event);
      if (auto* hooked = static_cast<QKeyEvent*>(hookedKey_);
          hooked && event != hookedKey_ && key->key() == hooked->key() && key->modifiers() == hooked->modifiers()) {
        event->accept();
        return true;
      }
      // Qt's own widgets and actions take shortcuts at this step, before any key press: the hooks come first.
      if (event != hookedKey_ && HookShortcutOverride(key)) return true;
      break;
    }
    case QEvent::KeyPress:
      if (event != hookedKey_) return HookKey(watched, static_cast<QKeyEvent*>(event));
      break;
    case QEvent::KeyRelease:
      overridden_.reset();
      ArmIdle();
      break;
    case QEvent::MouseButtonRelease:
    case QEvent::FocusIn:
    case QEvent::WindowActivate: ArmIdle(); break;
    default: break;
  }
  return QObject::eventFilter(watched, event);
}

bool TQtApplication::HookShortcutOverride(QKeyEvent* event) {
  const int key = VirtualKey(event->key(), event->modifiers());
  if (!key) return false;
  // A key being handed on as hooked brings an override of its own (Qt sends one before a key press that does
  // not come from the desktop), and the override travels up the focus widget's parents: the hooks run once.
  if (hookedKey_) return false;
  if (overridden_ && overridden_->key == event->key() && overridden_->modifiers == event->modifiers()) return false;
  ui::TApplication& app = ui::Application();
  bool taken = false;
  app.RunUserAction(&app, [&] { taken = app.RunKeyHooks(key, ShiftOf(event->modifiers())); });
  overridden_ = TOverriddenKey{event->key(), event->modifiers(), taken};
  if (!taken) return false;
  event->accept();  // no shortcut: the key press follows, and goes nowhere
  return true;
}

bool TQtApplication::HookKey(QObject* watched, QKeyEvent* event) {
  const int key = VirtualKey(event->key(), event->modifiers());
  if (!key) return false;
  ui::TApplication& app = ui::Application();
  bool taken = false;
  const bool overridden = overridden_ && overridden_->key == event->key() && overridden_->modifiers == event->modifiers();
  if (overridden) {
    taken = overridden_->taken;
    overridden_.reset();
  } else {
    app.RunUserAction(&app, [&] { taken = app.RunKeyHooks(key, ShiftOf(event->modifiers())); });
  }
  if (taken) {
    event->accept();
    return true;
  }
  // The key goes on to where it was headed, marked as hooked, so that this filter and the control that
  // receives it do not run the hooks again; the delivery is complete once sendEvent returns.
  QEvent* outer = hookedKey_;
  hookedKey_ = event;
  app.KeyHooksRan = true;
  QCoreApplication::sendEvent(watched, event);
  app.KeyHooksRan = false;
  hookedKey_ = outer;
  // A widget's key would otherwise travel on to its parents a second time.
  if (watched->isWidgetType()) event->accept();
  return true;
}

void TQtApplication::RunModal(ui::TForm& form) {
  QEventLoop loop;
  bool gone = false;
  int id = form.Subscribe([&](ui::TComponent&, const ui::TChange& change) {
    if (change.prop == ui::TProp::Destroying) gone = true;
    if (gone || (change.prop == ui::TProp::ModalResult && form.ModalResult() != ui::mrNone) ||
        (change.prop == ui::TProp::Visible && !form.Visible()))
      loop.quit();
  });
  if (form.ModalResult() == ui::mrNone && form.Visible() && !ui::Application().Terminated()) {
    TRenderer::TModalScope scope(*renderer_);
    loop.exec();
  }
  if (gone) return;
  form.Unsubscribe(id);
  // The program ending (or the window going) while the dialog is up counts as cancelling it.
  if (form.ModalResult() == ui::mrNone) form.SetModalResult(ui::mrCancel);
}

}  // namespace qtui
