// The sample order's Routing page as Qt draws it: the current sequence's details under the sequence grid, typed
// into by a person and saved when the focus leaves the grid.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <string>

#include "areas/bom/routing/stage_details.h"
#include "areas/sales/tests/garage_sample_fixture.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"

namespace {

using qtui::TQtApplication;

// SO1001 with the sales-order type using sequences and one welding sequence, its Routing page opened by its tab.
class OrderRoutingQt : public sales_test::GarageSampleOrderTest {
 protected:
  void SetUp() override {
    GarageSampleOrderTest::SetUp();
    Exec(Company(), "update JOBTYPE set USESTAGE = 'T' where JOBTYPE = 'SO'");
    Exec(Company(),
         "insert into STAGE (REFNO, JOBNO, STAGE, LINENO, DESCRIPT, WORKCENTERNAME, ISOUTSIDE, SETUPHOURS, PARTSHOUR, "
         "UTILIZATION, BACKFLUSH, STARTQTY, SATAUS) values (9001, 'SO1001', '10 WELD', 10, 'Weld frame', 'WELD', "
         "'F', 1, 2, 1, 'T', 2, 'Open')");
    form->tnJobs->UserSelectPage(form->tbsList);
    form->ForceReload = true;
    form->dbgJobsClick();
    ASSERT_TRUE(form->tbsStage->TabVisible());
    auto* tabs = qobject_cast<QTabWidget*>(Widget(form->tnJobs));
    ASSERT_NE(tabs, nullptr);
    const int index = tabs->indexOf(Widget(form->tbsStage));
    ASSERT_GE(index, 0);
    tabs->window()->activateWindow();
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
    TQtApplication::Flush();
    ASSERT_EQ(form->tnJobs->ActivePage(), form->tbsStage);
    frame = form->StageDetailsFrame();
  }
  void TearDown() override {
    form.reset();
    TQtApplication::Flush();
    GarageSampleOrderTest::TearDown();
  }
  QWidget* Widget(ui::TControl* control) {
    TQtApplication::Flush();
    return qtui::testing_qt::Renderer().WidgetOf(control);
  }
  // Clicked into, its text replaced by what is typed, and left by Tab.
  void TypeInto(ui::TControl* edit, const QString& text) {
    auto* line = qobject_cast<QLineEdit*>(Widget(edit));
    ASSERT_TRUE(line && line->isVisible()) << edit->Name() << " is not on screen";
    QTest::mouseClick(line, Qt::LeftButton);
    line->selectAll();
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Tab);
    TQtApplication::Flush();
  }
  std::string Shown(ui::TControl* edit) {
    auto* line = qobject_cast<QLineEdit*>(Widget(edit));
    return line ? line->text().toStdString() : "(not on screen)";
  }
  bom::TFraStageDtlsJob* frame = nullptr;
};

TEST_F(OrderRoutingQt, TheSequencesDetailsShowUnderTheGridAndWhatIsTypedThereIsSaved) {
  ASSERT_NE(frame, nullptr);
  QWidget* details = Widget(frame);
  ASSERT_TRUE(details && details->isVisible());
  EXPECT_GE(details->height(), frame->FieldsHeight()) << "every field in view";
  EXPECT_EQ(Shown(frame->edtSETUPHOURS), "1");
  EXPECT_EQ(Shown(frame->edtHoursProcess), "0.5");
  EXPECT_FALSE(Widget(frame->pnlSubCon)->isVisible()) << "an in-house sequence";

  TypeInto(frame->edtSETUPHOURS, "2.5");
  TypeInto(frame->edtHoursProcess, "0.25");
  EXPECT_EQ(form->tblstage.State(), db::TDataSetState::dsEdit);
  // Into the sequence grid and out of it again: leaving the grid saves the sequence.
  QTableView* grid = qtui::testing_qt::ViewOf(form->dxDBGstage);
  ASSERT_NE(grid, nullptr);
  const QPoint firstCell = grid->visualRect(grid->model()->index(0, 0)).center();
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, firstCell);
  TQtApplication::Flush();
  QTest::mouseClick(Widget(frame->edtQTYDAYS), Qt::LeftButton);
  TQtApplication::Flush();
  EXPECT_EQ(form->tblstage.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Text("select cast(SETUPHOURS as numeric(9, 2)) || '/' || cast(PARTSHOUR as numeric(9, 2)) from STAGE "
                 "where REFNO = 9001"),
            "2.50/4.00");
}

// The completed and scrapped quantities typed as additional amounts in the sequence's row are added to the current
// ones when the row is saved; the current ones are not typed over.
TEST_F(OrderRoutingQt, AdditionalCompletedAndScrapQuantitiesTypedInTheGridAreAddedAtTheSave) {
  Exec(Company(), "update STAGE set COMPQTY = 1, SCRAPQTY = 0 where REFNO = 9001");
  form->tblstage.Refresh();
  QTableView* grid = qtui::testing_qt::ViewOf(form->dxDBGstage);
  ASSERT_NE(grid, nullptr);
  auto* model = dynamic_cast<qtui::TGridTableModel*>(grid->model());
  ASSERT_NE(model, nullptr);
  const auto column = [&](const std::string& field) {
    ui::TGridColumn* c = form->dxDBGstage->ColumnByFieldName(field);
    EXPECT_NE(c, nullptr) << field << " has no column";
    return c;
  };
  for (const char* field : {"COMPQTY", "SCRAPQTY"}) {
    ui::TGridColumn* c = column(field);
    if (c) EXPECT_TRUE(c->ReadOnly) << field;
  }
  const auto type = [&](const std::string& field, const QString& text) {
    ui::TGridColumn* c = column(field);
    ASSERT_NE(c, nullptr);
    const QModelIndex cell = model->index(0, model->ColumnSection(c));
    grid->scrollTo(cell);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(cell).center());
    TQtApplication::Flush();
    QTest::keyClicks(grid, text.left(1));
    TQtApplication::Flush();
    ASSERT_NE(form->dxDBGstage->InplaceEditor(), nullptr) << "typing opened no editor in " << field;
    QWidget* editor = Widget(form->dxDBGstage->InplaceEditor());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, text.mid(1));
    QTest::keyClick(editor, Qt::Key_Return);
    TQtApplication::Flush();
  };
  type("BCOMPQTY", "3");
  type("BSCRAPQTY", "1");
  // Leaving the grid saves the sequence.
  QTest::mouseClick(Widget(frame->edtQTYDAYS), Qt::LeftButton);
  TQtApplication::Flush();
  EXPECT_EQ(form->tblstage.State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Text("select cast(COMPQTY as integer) || '/' || cast(BCOMPQTY as integer) || '/' || "
                 "cast(SCRAPQTY as integer) || '/' || cast(BSCRAPQTY as integer) from STAGE where REFNO = 9001"),
            "4/0/1/0");
}

}  // namespace
