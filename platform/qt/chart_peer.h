#pragma once
#include <QFont>

#include "platform/qt/paint.h"
#include "platform/qt/peer.h"
#include "platform/ui/drawing/chart.h"

class QPainter;

namespace qtui {

// Text sizes as QPainter will draw them on screen.
ui::TChartTextSize MeasureChartText(const ui::TFont& font, const std::string& text);
// Paints a chart's primitives; the same routine serves the widget and pictures of it.
void PaintChart(QPainter& painter, const ui::TChartLayout& layout);

// A chart drawn from its layout; a press on it names the series under the mouse to the model.
class TChartPeer : public TPeer {
 public:
  TChartPeer(TRenderer& r, ui::TChart& c);
  ui::TChart& Chart() const { return static_cast<ui::TChart&>(Control()); }

 protected:
  QWidget* CreateWidget(QWidget* parent) override;
  void Detaching() override;
  void Apply(const ui::TChange& change) override;
  void ApplyAll() override;
};

}  // namespace qtui
