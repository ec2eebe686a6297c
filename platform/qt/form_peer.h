#pragma once
#include <QMenuBar>
#include <QPointer>
#include <QWidget>
#include <memory>

#include "platform/qt/menu_peer.h"
#include "platform/qt/peer.h"
#include "platform/ui/model/form.h"

namespace qtui {

// Marks the top-level windows of forms (a window of a form may sit inside another's while it is shown over it).
inline constexpr const char* kFormWindowProperty = "brulFormWindow";

// A form: a window of its own (title, frame, main menu above the client area, modality, stay-on-top,
// position on first show), or, when the form has a parent, a plain area inside that parent.
// The model's Width and Height are the client area's; the window's frame and menu bar come on top.
Qt::WindowFlags WindowFlagsOf(const ui::TForm& form);

// A window's title is its form's caption as written: a title marks no letter, so "&" is shown as it stands.
// A form without a caption (a drop-down, a progress window) is titled by the nearest form owning it that has
// one, else by the application's title, never by the program's file name.
std::string WindowTitleOf(const ui::TForm& form);

// The main window's client area less the tool bars, panels and status bars along its edges, on the screen;
// empty while no main window shows.
QRect MainWindowWorkArea(const TRenderer& renderer);
// Puts a window of its own (one the screen layer makes, not a form's: a report preview) where the program's
// screens go: inside the main window's work area, frame and all, filling it when it is to be maximised, and
// never over the main window's menu bar or tool bar. Nothing is moved while no main window shows.
void PlaceInMainWorkArea(const TRenderer& renderer, QWidget& window, bool fill);
// The same window kept inside that work area, frame and all, where it stands: once a window manager has told its
// frame (the title bar may lie above the spot the window was put at before it showed), it is moved in again.
void KeepInMainWorkAreaOnceFramed(const TRenderer& renderer, QWidget& window);

class TFormPeer : public TPeer {
 public:
  TFormPeer(TRenderer& renderer, ui::TForm& form);
  ~TFormPeer() override;
  ui::TForm& Form() const { return static_cast<ui::TForm&>(Control()); }
  QWidget* ChildHost() const override { return client_ ? client_.data() : Widget(); }
  QWidget* Window() const { return window_; }
  bool Embedded() const { return embedded_; }
  void ClientResized(int width, int height);
  void ClientPainted();
  void PaintCanvasOn(QWidget* client);  // what the form's OnPaint drew on its canvas
  QRect MainWorkArea() const;
  void ApplyTitle();
  void ApplyIcon();
  void WindowMoved(int left, int top);
  bool WindowClosing();  // false keeps the window
  void WindowActivated();
  void WindowStateChanged();

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  void ApplyGeometry() override;
  void Detaching() override { alive_.reset(); }

 private:
  void ApplyVisible();
  void ApplyFlags();
  void ApplyMenu();
  void PlaceOnFirstShow();
  void KeepInWorkArea();
  void KeepAboveMainWindow();
  bool embedded_ = false, placed_ = false, paintPending_ = false;
  QPointer<QWidget> window_;
  QPointer<QWidget> client_;
  bool flagsApplied_ = false;
  Qt::WindowFlags appliedFlags_;  // what ApplyFlags last gave the window
  qint64 iconKey_ = 0;  // the picture the window shows as its icon
  QPointer<QMenuBar> menuBar_;
  std::unique_ptr<TMenuMirror> menu_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // a queued paint runs only while the form is here
};

}  // namespace qtui
