/*
 * Draws a chart's layout with QPainter and hands mouse presses back to the model. The peer gives
 * the chart MeasureChartText, so the layout is measured with the same Qt fonts PaintChart draws
 * with. A change only asks for a repaint; the widget then fetches the layout and paints all of it.
 * Detaching cuts both links, from the chart to the measuring and from the widget to the peer.
 */
#include "platform/qt/chart_peer.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include "platform/qt/renderer.h"

namespace qtui {

namespace {

// Red sits in the lowest byte: 0xFF8000 gives red 0, green 128, blue 255.
QColor Rgb(ui::TColor c) {
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

// clNone is tested before Rgb, which would turn it into an ordinary colour.
void SetPenAndBrush(QPainter& p, const ui::TChartPrimitive& item) {
  if (item.PenColor == ui::clNone) p.setPen(Qt::NoPen);
  else p.setPen(QPen(Rgb(item.PenColor), item.PenWidth));
  if (item.Color == ui::clNone) p.setBrush(Qt::NoBrush);
  else p.setBrush(Rgb(item.Color));
}

class TChartWidget : public QWidget {
 public:
  TChartWidget(QWidget* parent, TChartPeer& peer, std::function<void(QMouseEvent*)> onPress)
      : QWidget(parent), peer_(&peer), onPress_(std::move(onPress)) {}
  // From here on a paint or a press that still reaches the widget does nothing.
  void Forget() { peer_ = nullptr; }

 protected:
  void paintEvent(QPaintEvent*) override {
    if (!peer_) return;
    QPainter p(this);
    PaintChart(p, peer_->Chart().Layout());
  }
  void mousePressEvent(QMouseEvent* e) override {
    if (peer_ && onPress_) onPress_(e);
  }

 private:
  TChartPeer* peer_;
  std::function<void(QMouseEvent*)> onPress_;
};

}  // namespace

// The height is the font's line height, the same for every text, even an empty one.
ui::TChartTextSize MeasureChartText(const ui::TFont& font, const std::string& text) {
  QFontMetricsF m(ToQFont(font));
  return {m.horizontalAdvance(ToQ(text)), m.height()};
}

void PaintChart(QPainter& p, const ui::TChartLayout& layout) {
  // The painter belongs to the caller, who gets back its pen, brush, font and render hints. Items
  // are drawn in list order, so later ones cover earlier ones.
  p.save();
  p.setRenderHint(QPainter::Antialiasing, true);
  for (const auto& item : layout.Items) {
    const QRectF r(item.Rect.Left, item.Rect.Top, item.Rect.Width(), item.Rect.Height());
    switch (item.Shape) {
      case ui::TChartShape::csRect:
        SetPenAndBrush(p, item);
        p.drawRect(r);
        break;
      case ui::TChartShape::csGradient: {
        QLinearGradient g(r.topLeft(), item.Vertical ? r.bottomLeft() : r.topRight());
        g.setColorAt(0, Rgb(item.Color));
        g.setColorAt(1, Rgb(item.EndColor));
        SetPenAndBrush(p, item);
        // Must follow SetPenAndBrush, which has just set a plain brush from the start colour.
        p.setBrush(g);
        p.drawRect(r);
        break;
      }
      case ui::TChartShape::csWedge:
        SetPenAndBrush(p, item);
        // A full circle is drawn as an ellipse, since a pie would show a radius line. Qt counts
        // pie angles in sixteenths of a degree: 90 becomes 1440.
        if (std::abs(item.SweepAngle) >= 359.999) p.drawEllipse(r);
        else p.drawPie(r, static_cast<int>(std::lround(item.StartAngle * 16)), static_cast<int>(std::lround(item.SweepAngle * 16)));
        break;
      case ui::TChartShape::csLine:
        // A line takes Color for its pen, not PenColor as the outlines do.
        p.setPen(QPen(Rgb(item.Color), item.PenWidth));
        p.drawLine(QPointF(item.X1, item.Y1), QPointF(item.X2, item.Y2));
        break;
      case ui::TChartShape::csText: {
        p.setFont(ToQFont(item.Font));
        p.setPen(Rgb(item.Font.Color));
        // Text larger than its rectangle runs over the edge instead of being cut.
        int flags = Qt::TextDontClip | Qt::TextSingleLine;
        flags |= item.Alignment == ui::TAlignment::taLeftJustify    ? Qt::AlignLeft
                 : item.Alignment == ui::TAlignment::taRightJustify ? Qt::AlignRight
                                                                    : Qt::AlignHCenter;
        flags |= item.VAlign == ui::TChartVAlign::vaTop      ? Qt::AlignTop
                 : item.VAlign == ui::TChartVAlign::vaBottom ? Qt::AlignBottom
                                                             : Qt::AlignVCenter;
        p.drawText(r, flags, ToQ(item.Text));
        break;
      }
    }
  }
  p.restore();
}

TChartPeer::TChartPeer(TRenderer& r, ui::TChart& c) : TPeer(r, c) { c.Measure = MeasureChartText; }

QWidget* TChartPeer::CreateWidget(QWidget* parent) {
  return new TChartWidget(parent, *this, [this](QMouseEvent* e) {
    QPointF at = e->position();
    // Any button other than the right or middle one counts as the left.
    ui::TMouseButton button = e->button() == Qt::RightButton    ? ui::TMouseButton::mbRight
                              : e->button() == Qt::MiddleButton ? ui::TMouseButton::mbMiddle
                                                                : ui::TMouseButton::mbLeft;
    ui::TShiftState shift = ShiftOf(e->modifiers(), e->buttons());
    User([&] { Chart().UserSeriesClick(static_cast<int>(at.x()), static_cast<int>(at.y()), button, shift); });
  });
}

void TChartPeer::Detaching() {
  Chart().Measure = nullptr;
  // There may be no widget yet; if there is one, CreateWidget made it, so the cast holds.
  if (auto* w = static_cast<TChartWidget*>(Widget())) w->Forget();
}

void TChartPeer::Apply(const ui::TChange& change) {
  TPeer::Apply(change);
  // update() only queues a repaint, so several changes in a row can be drawn at once.
  if (Widget()) Widget()->update();
}

void TChartPeer::ApplyAll() {
  TPeer::ApplyAll();
  Widget()->update();
}

}  // namespace qtui
