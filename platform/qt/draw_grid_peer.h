#pragma once
#include "platform/qt/peer.h"
#include "platform/ui/grids/draw_grid.h"

class QScrollBar;

namespace qtui {

// An owner-drawn grid: the model paints its cells on its canvas, which the widget replays; the vertical
// scroll bar moves the model's top row, and keys, mouse and wheel go back to the model.
class TDrawGridPeer : public TPeer {
 public:
  TDrawGridPeer(TRenderer& r, ui::TDrawGrid& c) : TPeer(r, c) {}
  ui::TDrawGrid& Grid() const { return static_cast<ui::TDrawGrid&>(Control()); }
  void PaintOn(QWidget* widget);

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  void Detaching() override;
  bool ClickOnRelease() const override { return false; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ApplyBar();
  QScrollBar* vert_ = nullptr;
};

// A stand-alone scroll bar.
class TScrollBarPeer : public TPeer {
 public:
  TScrollBarPeer(TRenderer& r, ui::TScrollBar& c) : TPeer(r, c) {}
  ui::TScrollBar& Bar() const { return static_cast<ui::TScrollBar&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
  bool ClickOnRelease() const override { return false; }
};

}  // namespace qtui
