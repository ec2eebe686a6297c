#pragma once
#include <QPainter>

#include "platform/report/draw_page.h"

namespace qtui {

// Draws a generated page with Qt from the drawing commands the PDF writer renders, at `pxPerMm` device pixels a
// millimetre from the painter's origin: the preview's page and the printer's page are the same drawing. Texts
// keep the engine's placing: each run is stretched to the width the engine measured, whatever the screen font.
void PaintPage(QPainter& painter, const rpt::TppPage& page, double pxPerMm);

// The Qt font nearest to a report font, at `pxPerMm` (pixel size, so screen and printer resolution agree).
QFont ReportFont(const rpt::TppFont& font, double pxPerMm);
QColor ReportColor(rpt::TColor color);

}  // namespace qtui
