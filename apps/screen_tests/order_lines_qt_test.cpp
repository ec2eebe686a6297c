// The open order of the sample company on its lines page as Qt draws it: a line being entered, and one being
// changed, show their prices as the saved lines do.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QTableView>
#include <QTest>

#include "areas/sales/tests/garage_sample_fixture.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/renderer.h"
#include "platform/qt/tests/qt_grid_support.h"

namespace {

class OrderLinesQt : public sales_test::GarageSampleOrderTest {
 protected:
  void SetUp() override {
    GarageSampleOrderTest::SetUp();
    qtui::TQtApplication::Flush();
    view = qtui::testing_qt::ViewOf(form->dbJobDetl);
    ASSERT_NE(view, nullptr);
    model = dynamic_cast<qtui::TGridTableModel*>(view->model());
    ASSERT_NE(model, nullptr);
  }
  void TearDown() override {
    form.reset();
    qtui::TQtApplication::Flush();
    GarageSampleOrderTest::TearDown();
  }
  // What the view shows in a row of the column.
  std::string Shown(int viewRow, ui::TGridColumn* column) {
    qtui::TQtApplication::Flush();
    const int section = model->ColumnSection(column);
    EXPECT_GE(section, 0) << column->Name();
    return model->index(viewRow, section).data(Qt::DisplayRole).toString().toStdString();
  }
  QTableView* view = nullptr;
  qtui::TGridTableModel* model = nullptr;
};

TEST_F(OrderLinesQt, ALineBeingEnteredOrChangedShowsItsPricesAsASavedLine) {
  ASSERT_FALSE(form->tblJobdet.IsEmpty());
  ui::TDBGrid& grid = *form->dbJobDetl;
  std::vector<ui::TGridColumn*> columns = {form->dbJobDetlUNITPRCE, form->dbJobDetlEXTPRICE,
                                           form->dbJobDetlDISCOUNTPRICE};
  // The sample's saved line: the same item, price and discount the new line takes.
  std::vector<std::string> saved;
  for (ui::TGridColumn* column : columns) saved.push_back(Shown(0, column));
  EXPECT_EQ(saved[0], grid.CellText(0, form->dbJobDetlUNITPRCE));
  EXPECT_NE(saved[0].find("1,380"), std::string::npos) << saved[0];

  form->bbnAddLine->UserClick();
  grid.UserTypeInCell("CONV-1M");
  ASSERT_NE(grid.InplaceEditor(), nullptr);
  grid.InplaceEditor()->UserKey(ui::vk::Tab);
  grid.UserTypeInCell("2");
  grid.InplaceEditor()->UserKey(ui::vk::Tab);
  ASSERT_EQ(form->tblJobdet.State(), db::TDataSetState::dsInsert);
  ASSERT_GE(model->InsertRow(), 0);
  for (size_t i = 0; i < columns.size(); ++i)
    EXPECT_EQ(Shown(model->InsertRow(), columns[i]), saved[i]) << columns[i]->Name() << " of the new line";
  form->tblJobdet.Cancel();

  // The saved line changed and not yet saved: its new price in the same format.
  form->tblJobdet.First();
  form->tblJobdet.Edit();
  form->tblJobdet.FieldByName("UNITPRCE").SetAsFloat(1400);
  const std::string changed = Shown(0, form->dbJobDetlUNITPRCE);
  EXPECT_NE(changed.find("1,400"), std::string::npos) << changed;
  EXPECT_EQ(changed.size(), saved[0].size()) << changed << " beside " << saved[0];
  form->tblJobdet.Cancel();
}

// A digit typed into the actual quantity of a stock line whose item has characteristics goes no further than
// the screen's refusal: the cell keeps its quantity and the line is left, as the order form has it.
TEST_F(OrderLinesQt, ADigitTypedIntoTheActualQuantityOfAnItemWithCharacteristicsIsRefused) {
  ui::TDBGrid& grid = *form->dbJobDetl;
  form->tblJobdet.First();
  ASSERT_EQ(form->tblJobdet.FieldByName("TYPES").AsString(), "Stock");
  const std::string item = form->tblJobdet.FieldByName("REFID").AsString();
  Exec(Company(), "insert into ITEMCHAR (CHARNAME, FIXED) values ('LOT', 'F')");
  Exec(Company(), "insert into ITEMUDF (ITEMCODE, UDFNAME) values ('" + item + "', 'LOT')");
  const double before = form->tblJobdet.FieldByName("ACTQTY").AsFloat();
  dialogs.Expect(ui::TMsgDlgType::mtInformation,
                 "Sorry - This Item has Characteristics, please use the Issues && Receipts entry screen", ui::mrOk);
  const QModelIndex cell = model->index(0, model->ColumnSection(form->dbJobDetlACTQTY));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
  qtui::TQtApplication::Flush();
  ASSERT_EQ(grid.FocusedColumn(), form->dbJobDetlACTQTY);
  QTest::keyClicks(view, "5");
  qtui::TQtApplication::Flush();
  EXPECT_EQ(dialogs.Shown().size(), 1u);
  EXPECT_NE(grid.FocusedColumn(), form->dbJobDetlACTQTY);
  if (ui::TCustomEdit* editor = grid.InplaceEditor()) EXPECT_EQ(editor->Text().find('5'), std::string::npos);
  grid.HideEditor();
  EXPECT_EQ(form->tblJobdet.FieldByName("ACTQTY").AsFloat(), before);
  EXPECT_FALSE(form->tblJobdet.Modified());
}

}  // namespace
