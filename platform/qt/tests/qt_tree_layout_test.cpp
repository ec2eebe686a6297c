// A tree view's rows as Qt draws them against the model's geometry: the node's picture and text lie
// where the model puts them, so owner drawing placed by the model's rectangles meets what Qt draws.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QTreeWidget>

#include "platform/qt/grab.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"
#include "platform/qt/tree_peers.h"
#include "platform/ui/controls/extra_controls.h"
#include "platform/ui/drawing/canvas.h"
#include "platform/ui/grids/tree_view.h"
#include "platform/ui/model/form.h"

namespace qtui {
namespace {

using testing_qt::Renderer;

ui::TPicture TreeLayoutSwatch(QColor colour) {
  QImage image(16, 16, QImage::Format_ARGB32);
  image.fill(colour);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  ui::TPicture picture;
  picture.LoadFromBytes(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  return picture;
}

bool TreeLayoutNear(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 8 && std::abs(a.green() - b.green()) < 8 && std::abs(a.blue() - b.blue()) < 8;
}

TEST(QtTreeLayoutTest, ANodesPictureAndTextLieWhereTheModelPutsThem) {
  ui::TOwned<ui::TForm> form(ui::Create<ui::TForm>(nullptr));
  form->SetBounds(0, 0, 320, 240);
  ui::TImageList images;
  const QColor green(0, 160, 0), red(255, 0, 0);
  images.Add(TreeLayoutSwatch(green));
  auto* tree = ui::Create<ui::TTreeView>(form.get());
  tree->SetParent(form.get());
  tree->SetBounds(0, 0, 300, 200);
  tree->Images = &images;
  ui::TTreeNode* top = tree->AddChild(nullptr, "Gearbox");
  ui::TTreeNode* child = tree->AddChild(top, "Bearing");
  top->ImageIndex = child->ImageIndex = 0;
  top->Expand();
  // The where-used tree's way of marking a node: its label filled from the end of the picture's slot.
  tree->OnCustomDrawItem = [&](ui::TTreeView& t, ui::TCanvas& canvas, ui::TTreeNode* n, bool& defaultDraw) {
    if (n != child) return;
    ui::TRect text = t.DisplayRect(n, true);
    text.Left -= ui::TTreeView::kImageMargin;
    canvas.Brush.Color = ui::clRed;
    canvas.FillRect(text);
    defaultDraw = true;
  };
  form->Show();
  TQtApplication::Flush();
  auto* view = qobject_cast<QTreeWidget*>(Renderer().WidgetOf(tree));
  ASSERT_TRUE(view);
  const QImage grab = GrabForms(Renderer(), {form.get()});
  ASSERT_FALSE(grab.isNull());

  for (ui::TTreeNode* node : {top, child}) {
    SCOPED_TRACE(node->Text());
    QTreeWidgetItem* item = node == top ? view->topLevelItem(0) : view->topLevelItem(0)->child(0);
    ASSERT_TRUE(item);
    const QRect row = view->visualItemRect(item);
    const int dy = row.top() - tree->DisplayRect(node, false).Top;
    const ui::TRect image = tree->ImageRect(node);
    ASSERT_EQ(image.Width(), 16);
    auto pixel = [&](int x, int y) { return grab.pixelColor(view->viewport()->mapTo(view->window(), QPoint(x, y))); };
    const int y = image.Top + dy + image.Height() / 2;
    // The whole picture, in the model's image rectangle and nowhere beside it.
    for (int x = image.Left; x < image.Right; ++x) EXPECT_TRUE(TreeLayoutNear(pixel(x, y), green)) << "x " << x;
    EXPECT_FALSE(TreeLayoutNear(pixel(image.Left - 1, y), green));
    EXPECT_FALSE(TreeLayoutNear(pixel(image.Right, y), green));
    const ui::TRect text = tree->DisplayRect(node, true);
    EXPECT_EQ(text.Left - ui::TTreeView::kImageMargin, image.Right) << "the text's room begins after the picture";
    if (node == child) {
      EXPECT_TRUE(TreeLayoutNear(pixel(image.Right, y), red)) << "the owner-drawn fill";
    } else {
      // Qt's own text begins where the model's does.
      int first = -1;
      for (int x = image.Right; x < text.Left + 12 && first < 0; ++x)
        for (int yy = row.top(); yy < row.bottom() && first < 0; ++yy)
          if (pixel(x, yy).lightness() < 110) first = x;
      EXPECT_GE(first, text.Left - 1);
      EXPECT_LE(first, text.Left + 3);
    }
  }
}

}  // namespace
}  // namespace qtui
