/*
 * Shows a model-drawn grid and a standalone scroll bar as Qt widgets. Model changes arrive through
 * Apply and ApplyAll, which set ranges and values or ask for a repaint; user input goes back
 * through User() to the model's User... methods. Mirroring() separates the two directions, so a
 * value the model sets is not reported as the user's. The grid's widget draws nothing itself: each
 * paint event runs the model's Paint and then replays its canvas.
 */
#include "platform/qt/draw_grid_peer.h"

#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include "platform/qt/paint.h"
#include "platform/qt/renderer.h"

namespace qtui {

namespace {
class TDrawGridWidget : public QWidget {
 public:
  TDrawGridWidget(TDrawGridPeer& peer, QWidget* parent) : QWidget(parent), peer_(peer) {
    setMouseTracking(true);  // the model follows the pointer for its column-resize cursor
    setFocusPolicy(Qt::StrongFocus);
  }

 protected:
  void paintEvent(QPaintEvent*) override { peer_.PaintOn(this); }

 private:
  TDrawGridPeer& peer_;
};
}  // namespace

QWidget* TDrawGridPeer::CreateWidget(QWidget* parent) {
  auto* w = new TDrawGridWidget(*this, parent);
  vert_ = new QScrollBar(Qt::Vertical, w);
  QObject::connect(vert_, &QScrollBar::valueChanged, this, [this](int value) {
    // Drops changes raised while mirroring; otherwise a setValue from ApplyBar could come back as
    // a user scroll.
    if (Mirroring() || !Widget()) return;
    User([&] { Grid().UserScrollVert(value); });
  });
  QObject::connect(vert_, &QScrollBar::sliderReleased, this, [this] {
    if (Mirroring() || !Widget()) return;
    User([&] { Grid().UserEndScrollVert(); });
  });
  return w;
}

// The canvas belongs to the model's grid, so its Measure hook is cleared when this peer detaches.
void TDrawGridPeer::Detaching() { Grid().Canvas().Measure = nullptr; }

void TDrawGridPeer::PaintOn(QWidget* widget) {
  if (!Widget()) return;
  {
    TRenderer::TMirror mirror(renderer_);  // what painting changes (the editor's place) is shown, not taken as the user's
    Grid().Paint();
  }
  // Paint runs model code, so the widget is checked again before a painter is opened on it.
  if (!Widget()) return;
  QPainter painter(widget);
  painter.fillRect(widget->rect(), ToQColor(Grid().Color()));
  PaintCanvas(painter, Grid().Canvas());
}

void TDrawGridPeer::ApplyBar() {
  if (!vert_) return;
  ui::TDrawGrid& g = Grid();
  const bool shown = g.ShowsVertScrollBar();
  vert_->setVisible(shown);
  // The last value is the top row that still fills the view: 100 rows with 20 visible give 0 to
  // 80, and 5 rows give 0 to 0. The range goes in before the value because Qt clamps a value to
  // the current range.
  vert_->setRange(0, std::max(0, g.RowCount() - std::max(1, g.VisibleRowCount())));
  vert_->setPageStep(std::max(1, g.VisibleRowCount()));
  vert_->setValue(g.TopRow());
  vert_->setGeometry(g.Width() - ui::TDrawGrid::ScrollBarWidth, 0, ui::TDrawGrid::ScrollBarWidth, g.Height());
}

void TDrawGridPeer::ApplyAll() {
  TPeer::ApplyAll();
  ApplyBar();
  if (Widget()) Widget()->update();
}

void TDrawGridPeer::Apply(const ui::TChange& change) {
  TPeer::Apply(change);
  switch (change.prop) {
    case ui::TProp::Rows:
    case ui::TProp::Scroll:
    case ui::TProp::Bounds: ApplyBar(); [[fallthrough]];
    case ui::TProp::Other:
    case ui::TProp::Columns:
      if (Widget()) Widget()->update();
      break;
    default: break;
  }
}

bool TDrawGridPeer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Wheel && watched == Widget() && !Mirroring()) {
    auto* w = static_cast<QWheelEvent*>(event);
    const QPoint p = w->position().toPoint();
    const int delta = w->angleDelta().y();
    if (delta != 0) User([&] { Grid().UserMouseWheel(delta, ShiftOf(w->modifiers(), w->buttons()), {p.x(), p.y()}); });
    // The wheel event is consumed even when its vertical delta is zero.
    return true;
  }
  return TPeer::eventFilter(watched, event);
}

QWidget* TScrollBarPeer::CreateWidget(QWidget* parent) {
  auto* bar = new QScrollBar(Bar().Kind == ui::TScrollBarKind::sbHorizontal ? Qt::Horizontal : Qt::Vertical, parent);
  QObject::connect(bar, &QScrollBar::sliderMoved, this, [this](int value) {
    if (Mirroring()) return;
    User([&] { Bar().UserScroll(ui::TScrollCode::scTrack, value); });
  });
  QObject::connect(bar, &QScrollBar::actionTriggered, this, [this, bar](int action) {
    // Drags already reach the model through sliderMoved as scTrack, so SliderMove is skipped here.
    if (Mirroring() || action == QAbstractSlider::SliderMove || action == QAbstractSlider::SliderNoAction) return;
    // Steps and pages: the model takes the position Qt is about to show.
    User([&] { Bar().UserScroll(ui::TScrollCode::scPosition, bar->sliderPosition()); });
  });
  return bar;
}

void TScrollBarPeer::ApplyAll() {
  TPeer::ApplyAll();
  auto* bar = static_cast<QScrollBar*>(Widget());
  if (!bar) return;
  // With Min 0, Max 100 and PageSize 10, Qt's range is 0 to 90; a page larger than the span leaves
  // just Min.
  ui::TScrollBar& b = Bar();
  // The model's range counts the page; Qt's excludes it.
  bar->setRange(b.Min(), std::max(b.Min(), b.Max() - b.PageSize()));
  bar->setPageStep(std::max(1, b.PageSize()));
  bar->setSingleStep(std::max(1, b.SmallChange));
  bar->setValue(b.Position());
}

void TScrollBarPeer::Apply(const ui::TChange& change) {
  TPeer::Apply(change);
  // Range, page and position depend on each other, so a change to one reapplies them all.
  if (change.prop == ui::TProp::Position || change.prop == ui::TProp::Min || change.prop == ui::TProp::Max ||
      change.prop == ui::TProp::Other)
    ApplyAll();
}

}  // namespace qtui
