// A chart drawn by its widget: the bars show in their colours where the layout puts them, and a press on a bar
// reaches the model as a click on that series and point.
#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>

#include "platform/qt/chart_peer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/ui/drawing/chart.h"
#include "platform/ui/model/form.h"

namespace qtui {
namespace {

TEST(QtChart, PaintsTheLayoutAndReportsAPressOnABar) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  form->SetBounds(0, 0, 520, 340);
  auto* chart = new ui::TChart(form.get());
  chart->SetParent(form.get());
  chart->SetAlign(ui::TAlign::alClient);
  chart->SetTitle("Total Job Costs");
  auto* bar = new ui::TBarSeries(form.get());
  bar->SeriesColor = ui::clBlue;
  bar->Marks.Visible = true;
  chart->AddSeries(bar);
  bar->Add(120, "Order Cost");
  bar->Add(80, "Actual Cost");
  std::vector<int> pressed;
  chart->OnClickSeries = [&](ui::TChart*, ui::TChartSeries* s, int index, ui::TMouseButton, ui::TShiftState, int, int) {
    if (s == bar) pressed.push_back(index);
  };
  form->Show();
  TQtApplication::Flush();
  QWidget* w = TQtApplication::Instance()->Renderer().WidgetOf(chart);
  ASSERT_NE(w, nullptr);
  ASSERT_TRUE(static_cast<bool>(chart->Measure));  // the layout measures text as Qt draws it
  ui::TChartLayout l = chart->Layout();
  std::vector<ui::TChartPrimitive> bars;
  for (const auto& p : l.Items)
    if (p.Part == ui::TChartPart::cpBar) bars.push_back(p);
  ASSERT_EQ(bars.size(), 2u);
  QImage picture = w->grab().toImage();
  for (const auto& b : bars) {
    QPoint centre(static_cast<int>((b.Rect.Left + b.Rect.Right) / 2), static_cast<int>((b.Rect.Top + b.Rect.Bottom) / 2));
    EXPECT_EQ(picture.pixelColor(centre), QColor(0, 0, 255));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, centre);
  }
  QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  EXPECT_EQ(pressed, (std::vector<int>{0, 1}));
  form.reset();
  TQtApplication::Flush();
}

}  // namespace
}  // namespace qtui
