#pragma once
#include <optional>
#include <QApplication>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>

#include "platform/qt/qt_dialogs.h"
#include "platform/qt/renderer.h"
#include "platform/ui/model/application.h"

class QKeyEvent;
namespace ui {
class ITrayBackend;
}

namespace qtui {

class TQtTray;

// A Qt program's user interface: made once at the start of main(), after which every form shown gets its
// window. It installs into ui::Application() the message loop (Run), ProcessMessages' event pump, the
// modal runner (ShowModal runs a nested event loop until the model has a modal result), the wake-up of
// the cross-thread queue, the model's timers driven by a Qt timer, idle processing (action OnUpdate)
// once the loop has nothing to do, the clipboard, the dialogs service and, when the program set none,
// an exception hook that shows the error in a message box, the tray icons, and the application's key hooks
// for every key going to any window (the model's and Qt's own dialogs alike). The destructor takes them out.
// The icon theme the program's pictures come from (installed with the program's packages).
inline constexpr const char* kIconTheme = "Adwaita";

class TQtApplication : public QObject {
 public:
  TQtApplication(int& argc, char** argv);
  ~TQtApplication() override;
  TQtApplication(const TQtApplication&) = delete;
  TQtApplication& operator=(const TQtApplication&) = delete;

  // The one made by the program's main(), or null.
  static TQtApplication* Instance();
  TRenderer& Renderer() { return *renderer_; }
  TQtDialogs& Dialogs() { return dialogs_; }
  TQtTray& Tray() { return *tray_; }
  // Runs the idle processing at the next turn of the loop.
  void ArmIdle();
  // Pumps Qt's events until none are pending (tests; a program uses Run).
  static void Flush();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RunModal(ui::TForm& form);
  void Tick();
  bool HookKey(QObject* watched, QKeyEvent* event);
  std::unique_ptr<QApplication> ownApp_;
  std::unique_ptr<TRenderer> renderer_;
  TQtDialogs dialogs_;
  ui::IDialogs* previousDialogs_ = nullptr;
  std::unique_ptr<ui::IClipboardBackend> clipboard_;
  ui::IClipboardBackend* previousClipboard_ = nullptr;
  std::unique_ptr<TQtTray> tray_;
  ui::ITrayBackend* previousTray_ = nullptr;
  QEvent* hookedKey_ = nullptr;
  // A key whose shortcut override ran the hooks already: taken (its key press goes nowhere) or not (its key
  // press is delivered as hooked). Cleared by its key press or, when a shortcut took it, its release.
  struct TOverriddenKey {
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    bool taken = false;
  };
  std::optional<TOverriddenKey> overridden_;
  bool HookShortcutOverride(QKeyEvent* event);
  QTimer ticker_, idle_;
  QElapsedTimer clock_;
  qint64 lastTick_ = 0;
  bool pumping_ = false, ownException_ = false;
  // The screen's cursor (the hourglass while busy) over every window: the override Qt keeps, while set.
  int screenCursorSubscription_ = 0;
  bool cursorOverridden_ = false;
  void ApplyScreenCursor();
};

}  // namespace qtui
