/*
 * Turns the model's pictures, fonts and recorded drawing into their Qt counterparts. Pictures
 * become pixmaps kept in static caches, one for themed icons and one for encoded bytes, which
 * image lists and canvas replay share. Replay walks the canvas's commands in order and sets the
 * pen, brush or font each one needs from the command itself, so no command relies on what an
 * earlier one left in the painter.
 */
#include "platform/qt/paint.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHash>
#include <QIcon>
#include <QPainter>
#include <QPolygon>

#include "platform/qt/peer.h"
#include "platform/report/font_metrics.h"
#include "platform/ui/model/text_metrics.h"

namespace qtui {

QPixmap PixmapOf(const ui::TPicture& picture) {
  if (picture.Empty()) return {};
  if (!picture.IconName().empty()) {
    // From the icon theme the application set, at the picture's size: the theme's nearest size at least as large,
    // scaled down when the theme has none of that size.
    static QHash<QString, QPixmap> themed;
    const QSize want(picture.Width(), picture.Height());
    const QString key = QString::fromStdString(picture.IconName()) + '@' + QString::number(want.width());
    if (auto it = themed.constFind(key); it != themed.constEnd()) return *it;
    const QIcon icon = QIcon::fromTheme(QString::fromStdString(picture.IconName()));
    QPixmap pixmap;
    if (!icon.isNull()) {
      // Picks the smallest size at least as wide as wanted: with 16, 24 and 48 on offer and 20
      // wanted, 24 is drawn and scaled down to 20. When none is wide enough, the wanted size is
      // asked for, and a smaller answer is scaled up.
      QSize from;
      for (const QSize& s : icon.availableSizes())
        if (s.width() >= want.width() && (!from.isValid() || s.width() < from.width())) from = s;
      pixmap = icon.pixmap(from.isValid() ? from : want);
      if (!pixmap.isNull() && pixmap.size() != want)
        pixmap = pixmap.scaled(want, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // A null pixmap is stored too, so a name the theme lacks is looked up once.
    themed.insert(key, pixmap);
    return pixmap;
  }
  // Decoded once per distinct picture: grids ask for the same few images on every repaint.
  static QHash<QByteArray, QPixmap> cache;
  const QByteArray bytes(picture.Bytes().data(), static_cast<qsizetype>(picture.Bytes().size()));
  auto it = cache.constFind(bytes);
  if (it != cache.constEnd()) return *it;
  QPixmap pixmap;
  pixmap.loadFromData(bytes);
  // Bounds the memory: the cache grows to 513 entries, and the next new picture empties it and
  // starts again at one. Pixmaps handed out earlier stay valid, as Qt shares their data by
  // reference count.
  if (cache.size() > 512) cache.clear();
  cache.insert(bytes, pixmap);
  return pixmap;
}

QPixmap ImageOf(const ui::TImageList* images, int index) {
  if (!images || index < 0 || index >= images->Count()) return {};
  return PixmapOf(images->Images(index));
}

QIcon IconOf(const ui::TImageList* images, int index) {
  QPixmap pixmap = ImageOf(images, index);
  return pixmap.isNull() ? QIcon() : QIcon(pixmap);
}

QString ScreenFamily(const std::string& fontName) {
  // The installed families of the same advance widths as the metrics the model measures with.
  switch (rpt::FamilyOf(fontName)) {
    case rpt::TStdFamily::Times: return QStringLiteral("Liberation Serif");
    case rpt::TStdFamily::Courier: return QStringLiteral("Liberation Mono");
    default: return QStringLiteral("Liberation Sans");
  }
}

QFont ToQFont(const ui::TFont& f) {
  QFont font(ScreenFamily(f.Name));
  // In pixels rather than points, so the text's size does not depend on the screen's resolution.
  font.setPixelSize(ui::FontPixelSize(f));
  // The model's metrics know no kerning pairs.
  font.setKerning(false);
  font.setBold(f.Style & ui::fsBold);
  font.setItalic(f.Style & ui::fsItalic);
  font.setUnderline(f.Style & ui::fsUnderline);
  font.setStrikeOut(f.Style & ui::fsStrikeOut);
  return font;
}

namespace {
QPolygon ToQPolygon(const std::vector<ui::TPoint>& points) {
  QPolygon polygon;
  for (const ui::TPoint& p : points) polygon << QPoint(p.X, p.Y);
  return polygon;
}

QRect ToQRect(const ui::TRect& r) { return QRect(r.Left, r.Top, r.Width(), r.Height()); }

// The toolkit's pen draws with its colour at its width; a rectangle covers Left..Right-1.
QPen ToQPen(const ui::TPen& pen) {
  QPen p(ToQColor(pen.Color));
  // Qt takes width 0 for a cosmetic pen; a width of 0 or less is drawn as 1.
  p.setWidth(std::max(1, pen.Width));
  if (pen.Style == ui::TPenStyle::psDot) p.setStyle(Qt::DotLine);
  p.setJoinStyle(Qt::MiterJoin);
  return p;
}
}  // namespace

// The outer save and restore give the caller its painter back as it was.
void PaintCanvas(QPainter& painter, const ui::TCanvas& canvas) {
  painter.save();
  for (const ui::TCanvasCommand& c : canvas.Commands()) {
    const QColor brush = ToQColor(c.Brush.Color);
    switch (c.Op) {
      case ui::TCanvasOp::Polygon:
        painter.setPen(ToQPen(c.Pen));
        painter.setBrush(brush);
        painter.drawPolygon(ToQPolygon(c.Points));
        break;
      case ui::TCanvasOp::Polyline:
        painter.setPen(ToQPen(c.Pen));
        painter.drawPolyline(ToQPolygon(c.Points));
        break;
      case ui::TCanvasOp::Rectangle:
        painter.fillRect(ToQRect(c.Rect), brush);
        painter.setPen(ToQPen(c.Pen));
        painter.setBrush(Qt::NoBrush);
        // Qt's outline with a one-pixel pen reaches one pixel past the rectangle's width and
        // height. For Left 0 and Right 10 the width passed is 9, so the line falls on columns 0
        // and 9.
        painter.drawRect(ToQRect(c.Rect).adjusted(0, 0, -1, -1));
        break;
      case ui::TCanvasOp::FillRect: painter.fillRect(ToQRect(c.Rect), brush); break;
      case ui::TCanvasOp::Line:
        if (c.Points.size() == 2) {
          painter.setPen(ToQPen(c.Pen));
          painter.drawLine(c.Points[0].X, c.Points[0].Y, c.Points[1].X, c.Points[1].Y);
        }
        break;
      case ui::TCanvasOp::TextRect: {
        if (c.Points.empty()) break;
        const QRect clip = ToQRect(c.Rect);
        // The clip must end with this text, or it would cut off the commands that follow.
        painter.save();
        painter.setClipRect(clip);
        painter.fillRect(clip, brush);
        painter.setFont(ToQFont(c.Font));
        painter.setPen(ToQColor(c.Font.Color));
        const QFontMetrics metrics(painter.font());
        // The model gives the text's top, Qt wants its baseline: top 5 with an ascent of 11 draws
        // at 16.
        painter.drawText(c.Points[0].X, c.Points[0].Y + metrics.ascent(), ToQ(c.Text));
        painter.restore();
        break;
      }
      case ui::TCanvasOp::Draw:
        if (!c.Points.empty()) painter.drawPixmap(c.Points[0].X, c.Points[0].Y, PixmapOf(c.Picture));
        break;
    }
  }
  painter.restore();
}

}  // namespace qtui
