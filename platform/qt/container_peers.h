#pragma once
#include <QDateTimeEdit>
#include <QFrame>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QTabWidget>
#include <QToolButton>
#include <vector>

#include "platform/qt/std_peers.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/drawing/paint_box.h"

namespace qtui {

// Panels, group boxes, bevels, tool bars and any control without a widget of its own: a frame the
// children sit in at the model's places, with the caption painted as the toolkit paints a panel's.
class TPanelPeer : public TPeer {
 public:
  TPanelPeer(TRenderer& r, ui::TControl& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyAll() override;
};

// A scroll box: the model moves the children as it scrolls; the widget adds the scroll bars.
class TScrollBoxPeer : public TPanelPeer {
 public:
  TScrollBoxPeer(TRenderer& r, ui::TScrollBox& c) : TPanelPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;

 private:
  void ApplyBars();
  QScrollBar *horz_ = nullptr, *vert_ = nullptr;
};

class TSplitterPeer : public TPeer {
 public:
  TSplitterPeer(TRenderer& r, ui::TSplitter& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  bool ClickOnRelease() const override { return false; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QPoint pressed_;
  bool dragging_ = false;
};

// Tab sheets are the pages of the tab widget; the tab bar's clicks go to the model, which may refuse.
class TPageControlPeer : public TPeer {
 public:
  TPageControlPeer(TRenderer& r, ui::TPageControl& c) : TPeer(r, c) {}
  ui::TPageControl& Pages() const { return static_cast<ui::TPageControl&>(Control()); }
  void AddChild(ui::TControl& child) override;
  void RemoveChild(ui::TControl& child) override;

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }
  bool eventFilter(QObject* watched, QEvent* event) override;
  QTabWidget* Tabs() const { return static_cast<QTabWidget*>(Widget()); }

 public:
  void ApplyTabs();  // the tabs as the model's pages are now

 private:
  // Tells the model the page area the tab widget leaves for its pages.
  void ApplyMargins();
};

class TTabSheetPeer : public TPeer {
 public:
  TTabSheetPeer(TRenderer& r, ui::TTabSheet& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void ApplyGeometry() override {}  // the tab widget places its pages
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
};

// A paint box: each paint of the widget runs the model's OnPaint and shows what it drew on the canvas.
class TPaintBoxPeer : public TPeer {
 public:
  TPaintBoxPeer(TRenderer& r, ui::TPaintBox& c) : TPeer(r, c) {}
  ui::TPaintBox& Box() const { return static_cast<ui::TPaintBox&>(Control()); }
  void PaintOn(QWidget* widget);

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
};

class TImagePeer : public TPeer {
 public:
  TImagePeer(TRenderer& r, ui::TImage& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
};

class TProgressBarPeer : public TPeer {
 public:
  TProgressBarPeer(TRenderer& r, ui::TProgressBar& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
};

class TStatusBarPeer : public TPeer {
 public:
  TStatusBarPeer(TRenderer& r, ui::TStatusBar& c) : TPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;

 private:
  std::vector<QLabel*> labels_;
};

class TDatePickerPeer : public TPeer {
 public:
  TDatePickerPeer(TRenderer& r, ui::TDateTimePicker& c) : TPeer(r, c) {}
  ui::TDateTimePicker& Picker() const { return static_cast<ui::TDateTimePicker&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool HandleKey(QKeyEvent* event) override;
  bool ClickOnRelease() const override { return false; }

 private:
  void ApplyButton();
  void OpenCalendar();
  // A date typed whole: the text the person typed so far shows in the edit, and the picker takes it as they leave
  // (or as soon as it reads as the date it shows); Escape goes back to the picker's date.
  void ShowTyped();
  bool CommitTyped();
  void StopTyping();
  bool typing_ = false;
  QString typed_;
  QPointer<QLineEdit> typedView_;
};

// An edit with buttons inside it (button edits, spin edits).
class TButtonEditPeer : public TEditPeer {
 public:
  TButtonEditPeer(TRenderer& r, ui::TCustomEdit& c) : TEditPeer(r, c) {}

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  void ApplyGeometry() override;

 private:
  void LayoutButtons();
  std::vector<QToolButton*> buttons_;
};

QDateTime ToQDateTime(base::TDateTime value);
base::TDateTime FromQDateTime(const QDateTime& value);
// A date mask ("dd/mm/yyyy", "m/d/yy h:nn am/pm") as a date edit's display format ("dd/MM/yyyy", "M/d/yy h:mm AP").
QString QtDateFormat(const std::string& mask);

}  // namespace qtui
