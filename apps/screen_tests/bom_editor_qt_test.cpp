// The bill-of-material editor through Qt: the bill list's Next button and the buttons of the tabs' further
// actions, clicked as a person clicks them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include "areas/bom/editor/bom_form.h"
#include "areas/bom/tests/dm_bom_fixture.h"
#include "areas/bom/usage/where_used_bom.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"

using namespace bom;

namespace {

// Drives the bill editor through real Qt mouse clicks and checks what its controls then show.
// Click looks up the Qt widget behind a control, insists that it is visible, and flushes Qt before
// and after, so the test can check results at once. TearDown frees a where-used window left open
// by the test before the base fixture is torn down.
class BomEditorQt : public bom_testing::DmBomFixture {
 protected:
  void TearDown() override {
    if (TFrmWhereUsedBom* w = TFrmWhereUsedBom::Instance()) w->Free();
    qtui::TQtApplication::Flush();
    DmBomFixture::TearDown();
  }
  static void Click(ui::TControl* control) {
    qtui::TQtApplication::Flush();
    QWidget* widget = qtui::TQtApplication::Instance()->Renderer().WidgetOf(control);
    // A failed ASSERT leaves only this helper; the calling test goes on to its next line.
    ASSERT_NE(widget, nullptr) << control->Name();
    ASSERT_TRUE(widget->isVisible()) << control->Name();
    QTest::mouseClick(widget, Qt::LeftButton);
    qtui::TQtApplication::Flush();
  }
};

TEST_F(BomEditorQt, NextLoadsTheFollowingBillsAndWhereUsedOpensForTheBillsParent) {
  Bills(5);
  TfrmBOM form;
  // Five bills in pages of two make the counter go 2, 4, 5, and the last, short page hides Next.
  form.Dm().SetPageSize(2);
  form.ReloadList(form.tbsBomList);
  form.Show();
  EXPECT_EQ(form.lblChunk->Caption(), " 2 of 5");
  Click(form.btnNext);
  EXPECT_EQ(form.lblChunk->Caption(), " 4 of 5");
  Click(form.btnNext);
  EXPECT_EQ(form.lblChunk->Caption(), " 5 of 5");
  qtui::TQtApplication::Flush();
  EXPECT_FALSE(qtui::TQtApplication::Instance()->Renderer().WidgetOf(form.btnNext)->isVisible());

  const std::string parent = form.Dm().GetParentItemCode();
  Click(form.Find<ui::TButton>("btnBomListWhere"));
  TFrmWhereUsedBom* where = TFrmWhereUsedBom::Instance();
  ASSERT_NE(where, nullptr);
  EXPECT_TRUE(where->Visible());
  EXPECT_EQ(where->Component(), parent);
  form.Close();
}

}  // namespace
