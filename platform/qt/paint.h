#pragma once
#include <QFont>
#include <QIcon>
#include <QPixmap>

#include "platform/ui/drawing/canvas.h"
#include "platform/ui/controls/extra_controls.h"

class QPainter;

namespace qtui {

// A picture of the model as Qt draws it (null when it is empty or cannot be read).
QPixmap PixmapOf(const ui::TPicture& picture);
// Picture `index` of an image list; null for no list or an index out of range.
QPixmap ImageOf(const ui::TImageList* images, int index);
QIcon IconOf(const ui::TImageList* images, int index);
// The font a control of the model is drawn in: the family of the model's metrics, at the model's pixel size.
QFont ToQFont(const ui::TFont& font);
QString ScreenFamily(const std::string& fontName);
// Replays what was drawn on a recording canvas, in order, with each call's pen, brush and font.
void PaintCanvas(QPainter& painter, const ui::TCanvas& canvas);

}  // namespace qtui
