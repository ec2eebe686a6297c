#pragma once
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/model/control.h"

class QKeyEvent;

namespace ui {
class TCustomEdit;
}

namespace qtui {

class TRenderer;

QString ToQ(const std::string& text);
std::string FromQ(const QString& text);
// Captions keep '&' as the mnemonic mark where Qt reads it (buttons, tabs, menus); labels show them plain.
QString PlainCaption(const std::string& caption);
// Explicit colours only: system colours and clDefault leave the widget's palette as the style has it.
bool IsExplicitColor(ui::TColor color);
QColor ToQColor(ui::TColor color);
ui::TColor FromQColor(const QColor& color);
// 0 for keys the model has no code for; the keypad's operator keys have codes of their own.
int VirtualKey(int qtKey, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
Qt::CursorShape CursorShapeOf(ui::TCursor cursor);  // crDefault: the arrow
// The control's own mouse cursor on its widget (a scrolling widget's viewport); crDefault takes it away only
// when `clearDefault`, so that widgets keeping a cursor of their own (splitters) keep it.
void ApplyControlCursor(QWidget* widget, ui::TCursor cursor, bool clearDefault);
ui::TShiftState ShiftOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);

// The widget of one control, kept in step with it both ways. Model changes arrive through the control's
// Subscribe; what a person does to the widget goes through the control's user-action methods, so events
// fire as they do headless. While the renderer mirrors the model into widgets (Mirroring), signals the
// widgets emit are not taken as user actions: that breaks the feedback loop.
class TPeer : public QObject {
 public:
  TPeer(TRenderer& renderer, ui::TControl& control);
  ~TPeer() override;
  TPeer(const TPeer&) = delete;
  TPeer& operator=(const TPeer&) = delete;

  ui::TControl& Control() const { return *control_; }
  // False once the model's control is gone; the peer itself goes later.
  bool Attached() const { return control_ != nullptr; }
  QWidget* Widget() const { return widget_; }
  // Where the widgets of child controls go.
  virtual QWidget* ChildHost() const { return widget_; }
  // Builds the widget under `parent` and shows the control's whole state, children included.
  void Realize(QWidget* parent);
  // A child control's peer, placed in this one (page controls make a tab of it).
  virtual void AddChild(ui::TControl& child);
  virtual void RemoveChild(ui::TControl& child) {}
  // The model says the control changed.
  void ModelChanged(const ui::TChange& change);
  // The model's focus moved onto this control.
  virtual void TakeFocus();
  // The control is going away: stop listening; the widget goes at the next turn of the loop.
  void Detach();

 protected:
  virtual QWidget* CreateWidget(QWidget* parent) = 0;
  // The control is going: let go of what points into it (models the widgets still read).
  virtual void Detaching() {}
  // Model to widget for one property; the base handles what every control has.
  virtual void Apply(const ui::TChange& change);
  // Model to widget for everything the peer shows (after creation and after a refused user action).
  virtual void ApplyAll();
  virtual void ApplyGeometry();
  // What the widget does with a mouse release in it: a plain click on the control, unless the widget
  // reports its own clicks (buttons, lists, grids).
  virtual bool ClickOnRelease() const { return true; }
  // A double click in the widget is the control's double click, unless the widget reports its own.
  virtual bool DblClickOnEvent() const { return ClickOnRelease(); }
  // Keys go to the model (which edits, moves and routes shortcuts), unless the peer wants Qt's own handling.
  virtual bool HandleKey(QKeyEvent* event);
  // The clipboard keys and Select All of a text box (its own text in the model); `lines`: a memo's, whose line
  // ends are CR LF in the model and LF on the clipboard. False for other keys.
  bool EditCommandKey(QKeyEvent* event, ui::TCustomEdit& edit, bool lines);
  bool eventFilter(QObject* watched, QEvent* event) override;
  // Input of these widgets goes through this peer's filter (the main widget always does).
  void WatchInput(QWidget* widget);
  // Runs a user action unless the renderer is mirroring the model, then shows the model again, since the
  // model may have refused what the widget already did by itself.
  void User(const std::function<void()>& action);
  bool Mirroring() const;
  TRenderer& renderer_;

 private:
  ui::TControl* control_;
  int subscription_ = 0;
  QPointer<QWidget> widget_;
  std::vector<QPointer<QWidget>> watched_;
  bool resending_ = false;
  bool ownGround_ = false;  // the widget shows the control's own background colour
  QPoint lastMove_{-1, -1};  // where the model last heard the pointer, in the widget
};

}  // namespace qtui
