// The model lays screens out with its own text metrics; Qt must draw every control no wider than that, or
// captions laid out to fit are cut on the screen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QEnterEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QTest>

#include "platform/qt/paint.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/ui/controls/std_controls.h"
#include "platform/ui/model/form.h"
#include "platform/ui/model/text_metrics.h"

namespace qtui {
namespace {

using testing_qt::Renderer;

// Compares the model's text measurements with Qt's, first as bare numbers over a grid of fonts and
// texts, then on a live label and check box. The second test also checks that clicks and hover
// events on the check box's widget reach the model control, which needs the form shown and flushed
// first, since the widgets are looked up from the renderer.
TEST(QtTextMeasure, QtDrawsNoTextWiderThanTheModelMeasuresIt) {
  struct Case {
    const char* name;
    int size, style;
  };
  const Case fonts[] = {{"Arial", 8, 0}, {"Arial", 8, ui::fsBold}, {"Tahoma", 8, 0}, {"MS Sans Serif", 8, 0},
                        {"Arial", 10, 0}, {"Arial", 12, ui::fsBold}, {"Times New Roman", 9, 0},
                        {"Courier New", 9, 0}};
  const char* texts[] = {"By Customer Name", "Delete Vacation Date", "Preview Shop Calendar", "Remaining",
                         "Work Center", "Description", "WWWWWWWWWW", "iiiiiiiiiiiiiiiiiiii", "Qty 1,234.50 %",
                         "Outputs Status", "Days Past Start"};
  for (const Case& c : fonts) {
    ui::TFont font;
    font.Name = c.name;
    font.Size = c.size;
    font.Style = static_cast<ui::TFontStyles>(c.style);
    const QFont q = ToQFont(font);
    // The width comparison means something only when Qt resolves the name to the expected family;
    // a substitute with other glyph widths would fail below for reasons unrelated to the
    // measuring.
    EXPECT_TRUE(QFontInfo(q).family().startsWith("Liberation"))
        << c.name << " is drawn in " << QFontInfo(q).family().toStdString();
    const QFontMetrics metrics(q);
    for (const char* text : texts) {
      // Both widths are in pixels and the allowed gap is one-sided: if the model says 100, Qt may
      // draw 98, 99 or 100, but 101 would be cut and 97 wastes room.
      const int model = ui::TextWidthPx(font, text), drawn = metrics.horizontalAdvance(QString::fromUtf8(text));
      EXPECT_LE(drawn, model) << c.name << " " << c.size << " \"" << text << "\"";
      EXPECT_GE(drawn, model - 2) << c.name << " " << c.size << " \"" << text << "\": the model measures too wide";
    }
  }
}

TEST(QtTextMeasure, ControlsAreDrawnInTheModelsFontAndCheckBoxesTakeClicksOnTheirWholeArea) {
  ui::TOwned<ui::TForm> form(new ui::TForm);
  form->SetBounds(0, 0, 300, 200);
  auto* label = new ui::TLabel(form.get());
  label->SetParent(form.get());
  label->SetCaption("Remaining quantity to issue");
  auto* box = new ui::TCheckBox(form.get());
  box->SetParent(form.get());
  // Deliberately too narrow for the caption, so that the later width check can tell whether the
  // control grew.
  box->SetBounds(8, 40, 40, 17);
  box->SetCaption("Display Batch History");
  int entered = 0, left = 0;
  box->OnMouseEnter = [&](ui::TComponent*) { ++entered; };
  box->OnMouseLeave = [&](ui::TComponent*) { ++left; };
  form->Show();
  TQtApplication::Flush();

  auto* qlabel = qobject_cast<QLabel*>(Renderer().WidgetOf(label));
  ASSERT_NE(qlabel, nullptr);
  EXPECT_EQ(qlabel->font().pixelSize(), ui::FontPixelSize(ui::TFont()));
  EXPECT_GE(qlabel->width(), qlabel->fontMetrics().horizontalAdvance(qlabel->text())) << "the label grew to its caption";

  auto* qbox = qobject_cast<QCheckBox*>(Renderer().WidgetOf(box));
  ASSERT_NE(qbox, nullptr);
  EXPECT_GT(box->Width(), 40) << "the check box grew to its caption";
  // Two pixels from the right edge is far from the tick itself, so this passes only if the hit
  // area covers the widget's full width.
  QTest::mouseClick(qbox, Qt::LeftButton, {}, QPoint(qbox->width() - 2, qbox->height() / 2));
  EXPECT_TRUE(box->Checked()) << "a click at the right end of the caption's room";

  // sendEvent delivers at once, so the events can live on the stack and the counters can be read
  // straight after. Expecting exactly 1 also shows that the earlier click raised no hover events
  // of its own.
  QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
  QApplication::sendEvent(qbox, &enter);
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(qbox, &leave);
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(left, 1);
}

}  // namespace
}  // namespace qtui
