/*
 * Renders the visible windows of given forms into one picture laid out as on the screen,
 * optionally saved as PNG, and splits the screenshot options from the command line.
 */
#include "platform/qt/grab.h"

#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"

namespace qtui {

QImage GrabForms(TRenderer& renderer, const std::vector<ui::TForm*>& forms) {
  TQtApplication::Flush();  // pending layouts and paints first
  std::vector<std::pair<QWidget*, QRect>> shown;
  QRect area;
  for (ui::TForm* form : forms) {
    QWidget* w = form ? renderer.WindowOf(*form) : nullptr;
    // A form the renderer gives no window for is taken by its widget; null and hidden forms are
    // skipped.
    if (!w) w = form ? renderer.WidgetOf(form) : nullptr;
    if (!w || !w->isVisible()) continue;
    QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
    shown.emplace_back(w, r);
    // Windows at (100,50) sized 200x100 and (250,120) sized 100x100 give a 250x170 area; the
    // second is drawn at (150,70).
    area = area.united(r);
  }
  if (shown.empty()) return {};
  QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::darkGray);
  QPainter painter(&image);
  // Later forms cover earlier ones where they overlap, so the caller's order is the stacking
  // order.
  for (auto& [w, r] : shown) {
    QPixmap pixmap = w->grab();
    painter.drawPixmap(r.topLeft() - area.topLeft(), pixmap);
    // A thin frame marks each window's edge, as the window manager's border would.
    painter.setPen(QColor(80, 80, 80));
    // A one-pixel pen draws one pixel past the rectangle's size, hence the smaller size.
    painter.drawRect(QRect(r.topLeft() - area.topLeft(), r.size() - QSize(1, 1)));
  }
  painter.end();
  return image;
}

bool GrabFormsToPng(TRenderer& renderer, const std::vector<ui::TForm*>& forms, const std::string& path) {
  QImage image = GrabForms(renderer, forms);
  // With no form visible the image is null, and nothing is written.
  return !image.isNull() && image.save(QString::fromStdString(path), "PNG");
}

TScreenshotArgs ParseScreenshotArgs(int argc, char** argv) {
  TScreenshotArgs out;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // An option that comes last, without a value, falls through to Args; a repeated one keeps its
    // last value.
    if (arg == "--screenshot" && i + 1 < argc)
      out.Screenshot = argv[++i];
    else if (arg == "--screenshot-menu" && i + 1 < argc)
      out.MenuItem = argv[++i];
    else if (arg == "--screenshot-preview" && i + 1 < argc)
      out.Preview = argv[++i];
    else
      out.Args.push_back(arg);
  }
  return out;
}

}  // namespace qtui
