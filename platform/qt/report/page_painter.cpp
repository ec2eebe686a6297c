#include "platform/qt/report/page_painter.h"

#include <QImage>
#include <QPainterPath>
#include <algorithm>
#include <type_traits>

namespace qtui {

namespace {

Qt::PenStyle PenStyleOf(rpt::TppPenStyle s) {
  switch (s) {
    case rpt::TppPenStyle::psDash: return Qt::DashLine;
    case rpt::TppPenStyle::psDot: return Qt::DotLine;
    case rpt::TppPenStyle::psDashDot: return Qt::DashDotLine;
    case rpt::TppPenStyle::psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
  }
}

QPen ReportPen(double weightPt, rpt::TColor color, rpt::TppPenStyle style, double pxPerMm) {
  if (style == rpt::TppPenStyle::psClear || color == rpt::clNone) return QPen(Qt::NoPen);
  QPen pen(ReportColor(color));
  pen.setWidthF(std::max(0.5, weightPt * rpt::kMmPerPt * pxPerMm));
  pen.setStyle(PenStyleOf(style));
  return pen;
}

// Text is shaped at a fixed large size and scaled to the page, so its height is exact at any zoom and printer
// resolution (a whole-pixel font size would not be).
constexpr double kTextPxPerMm = 64;

void Paint(QPainter& p, const rpt::TDrawText& t, double s) {
  QRectF box(t.Left * s, t.Top * s, t.Width * s, t.Height * s);
  if (t.BackColor != rpt::clNone) p.fillRect(box, ReportColor(t.BackColor));
  QFont font = ReportFont(t.Font, kTextPxPerMm);
  p.setFont(font);
  p.setPen(ReportColor(t.Font.Color));
  QFontMetricsF metrics(font);
  for (const auto& line : t.Lines) {
    QString text = QString::fromStdString(line.Text);
    if (text.isEmpty()) continue;
    double measured = metrics.horizontalAdvance(text);
    double wanted = line.Width * kTextPxPerMm;
    double stretch = measured > 0 && wanted > 0 ? wanted / measured : 1.0;
    p.save();
    p.translate(line.Left * s, line.Baseline * s);
    p.scale(s / kTextPxPerMm * stretch, s / kTextPxPerMm);
    p.drawText(QPointF(0, 0), text);
    p.restore();
  }
}

void Paint(QPainter& p, const rpt::TDrawLine& l, double s) {
  p.setPen(ReportPen(l.WeightPt, l.Color, l.Style, s));
  p.drawLine(QPointF(l.X1 * s, l.Y1 * s), QPointF(l.X2 * s, l.Y2 * s));
}

void Paint(QPainter& p, const rpt::TDrawShape& sh, double s) {
  p.setPen(ReportPen(sh.PenWeightPt, sh.PenColor, sh.PenStyle, s));
  p.setBrush(sh.BrushColor == rpt::clNone ? QBrush(Qt::NoBrush) : QBrush(ReportColor(sh.BrushColor)));
  QRectF r(sh.Left * s, sh.Top * s, sh.Width * s, sh.Height * s);
  using T = rpt::TppShapeType;
  if (sh.Shape == T::stSquare || sh.Shape == T::stRoundSquare || sh.Shape == T::stCircle) {
    double side = std::min(r.width(), r.height());
    r = QRectF(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
  }
  switch (sh.Shape) {
    case T::stEllipse:
    case T::stCircle: p.drawEllipse(r); break;
    case T::stRoundRect:
    case T::stRoundSquare: p.drawRoundedRect(r, 12.5, 12.5, Qt::RelativeSize); break;
    default: p.drawRect(r); break;
  }
  p.setBrush(Qt::NoBrush);
}

void Paint(QPainter& p, const rpt::TDrawImage& im, double s) {
  if (!im.Image) return;
  QImage image;
  image.loadFromData(reinterpret_cast<const uchar*>(im.Image->Bytes.data()), static_cast<int>(im.Image->Bytes.size()));
  if (image.isNull()) return;
  p.drawImage(QRectF(im.Left * s, im.Top * s, im.Width * s, im.Height * s), image);
}

void Paint(QPainter& p, const rpt::TDrawPolygon& pg, double s) {
  if (pg.Points.size() < 3) return;
  QPolygonF polygon;
  for (const auto& [x, y] : pg.Points) polygon << QPointF((pg.Left + x) * s, (pg.Top + y) * s);
  p.setPen(ReportPen(pg.PenWeightPt, pg.PenColor, pg.PenStyle, s));
  p.setBrush(pg.BrushColor == rpt::clNone ? QBrush(Qt::NoBrush) : QBrush(ReportColor(pg.BrushColor)));
  p.drawPolygon(polygon);
  p.setBrush(Qt::NoBrush);
}

}  // namespace

QColor ReportColor(rpt::TColor c) {
  if (c == rpt::clNone) return QColor(Qt::transparent);
  return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

QFont ReportFont(const rpt::TppFont& f, double pxPerMm) {
  QFont font;
  switch (rpt::FamilyOf(f.Name)) {
    case rpt::TStdFamily::Times:
      font.setFamilies({QString::fromStdString(f.Name), "Liberation Serif", "DejaVu Serif"});
      font.setStyleHint(QFont::Serif);
      break;
    case rpt::TStdFamily::Courier:
      font.setFamilies({QString::fromStdString(f.Name), "Liberation Mono", "DejaVu Sans Mono"});
      font.setStyleHint(QFont::Monospace);
      break;
    default:
      font.setFamilies({QString::fromStdString(f.Name), "Liberation Sans", "DejaVu Sans"});
      font.setStyleHint(QFont::SansSerif);
      break;
  }
  font.setPixelSize(std::max(1, static_cast<int>(f.Size * rpt::kMmPerPt * pxPerMm + 0.5)));
  font.setBold(f.Style & rpt::fsBold);
  font.setItalic(f.Style & rpt::fsItalic);
  font.setUnderline(f.Style & rpt::fsUnderline);
  font.setStrikeOut(f.Style & rpt::fsStrikeOut);
  return font;
}

void PaintPage(QPainter& painter, const rpt::TppPage& page, double pxPerMm) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (const auto& cmd : page.Commands) std::visit([&](const auto& c) { Paint(painter, c, pxPerMm); }, cmd);
  painter.restore();
}

}  // namespace qtui
