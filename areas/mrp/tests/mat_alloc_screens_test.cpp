/*
 * Opens the material allocation screens of a job, a sales order and an item over stock and jobs
 * written to a test database, and reads back what their grids draw. The job screen is handed a
 * finished allocation and a start date, while the order screen and the inquiry are opened with a
 * code alone. Cells and IconsDrawn go through DrawCell, so the tests see the text and icon a user
 * would see rather than the stored field. Tests that install the shared opening handlers set them
 * back to null themselves, and TearDown frees the forms left open.
 */
#include "areas/mrp/schedule/mat_alloc_screens.h"

#include <gtest/gtest.h>

#include "areas/mrp/mrp_commands.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/mrp/tests/mat_alloc_fixture.h"
#include "core/ui/lookups/mat_alloc_services.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

using namespace mrp;

namespace {

class MatAllocScreensTest : public mat_alloc_test::MatAllocDbTest {
 protected:
  // The forms are freed before the database they read is torn down. Freeing a form takes it off
  // the list, so the loop keeps taking the first one.
  void TearDown() override {
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    MatAllocDbTest::TearDown();
  }
  // "text/icon" of each row's column.
  static std::vector<std::string> Cells(ui::TDBGrid& grid, const char* field) {
    // A cell with neither text nor icon comes out as "/-1".
    std::vector<std::string> cells;
    ui::TGridColumn* column = grid.ColumnByFieldName(field);
    for (int row = 0; row < grid.DataRowCount(); ++row) {
      const ui::TCellDrawInfo info = grid.DrawCell(row, column);
      cells.push_back(info.Text + "/" + std::to_string(info.ImageIndex));
    }
    return cells;
  }
  // Every row that names an icon of the column has its picture drawn from the column's list.
  static bool IconsDrawn(ui::TDBGrid& grid, const char* field) {
    ui::TGridColumn* column = grid.ColumnByFieldName(field);
    // Stays false when no row has an icon, so an empty grid or a column without pictures fails the
    // check too.
    bool any = false;
    for (int row = 0; row < grid.DataRowCount(); ++row) {
      const int index = grid.DrawCell(row, column).ImageIndex;
      if (index < 0) continue;
      // The order matters: the list must exist before its count is read, and the index must lie
      // within it before the picture is fetched.
      if (!column->Images || index >= column->Images->Count() || column->Images->Images(index).Empty()) return false;
      any = true;
    }
    return any;
  }
};

TEST_F(MatAllocScreensTest, AShortLineOfAJobStartingLaterShowsNothingWhileOneStartingNowShowsShortage) {
  // Item A has 5 for a need of 2, and B has none for a need of 3, so the first line is covered and
  // the second is short.
  Stock("A", 5);
  Stock("B", 0);
  Job("J1", "MK", "NEW", 0, 5);
  Input("J1", "A", 2, 0, 0, 1);
  Input("J1", "B", 3, 0, 0, 2);
  Exec("INSERT INTO JOBDETL (JOBDETNO, JOBNO, SORTNO, LINETYPE, INOUT, REFID, QTY) VALUES (1, 'J1', 3, 'Stock', "
       "'Input', 'GONE', 1)");  // no item: no allocation result
  // One allocation run serves the three openings below, so J1's two results can differ through the
  // start date alone.
  core::TMatAlloc alloc(false);
  alloc.AllocateMaterials(nullptr);

  InstallMrpCommands();
  testing_support::TModalScript modal;
  std::vector<std::vector<std::string>> shown;
  std::string caption, name;
  modal.On<TfrmMaterialAllocationDetail>([&](TfrmMaterialAllocationDetail& f) {
    shown.push_back(Cells(*f.grdLines, "AVAILABILITY"));
    // The unknown job gives an empty grid, for which IconsDrawn returns false and which has no row
    // 0 to draw.
    if (f.grdLines->DataRowCount() > 0) {
      EXPECT_TRUE(IconsDrawn(*f.grdLines, "AVAILABILITY"));
      EXPECT_TRUE(IconsDrawn(*f.grdLines, "STOCKSTATUS"));
      EXPECT_EQ(f.grdLines->DrawCell(0, f.grdLines->ColumnByFieldName("STOCKSTATUS")).ImageIndex, 0);
    }
    caption = f.Caption();
    name = f.edtJobName->Text();
    f.btnClose->Click();
  });
  coreui::ShowJobMaterialAllocation("J1", alloc, Day(0));  // starts today
  coreui::ShowJobMaterialAllocation("J1", alloc, Day(3));  // starts in three days
  coreui::ShowJobMaterialAllocation("NOJOB", alloc, Day(0));
  coreui::SetShowJobMaterialAllocationProc(nullptr);
  coreui::SetShowSOAllocationProc(nullptr);
  shell::ClearMenuCommands();

  ASSERT_EQ(shown.size(), 3u);
  // The rows follow the line order: A, B, and the line whose item does not exist.
  EXPECT_EQ(shown[0], (std::vector<std::string>{"Available/1", "Shortage/2", "Undefined/4"}));
  // With a start three days off, the covered line keeps its text but gets another icon, the short
  // line loses both, and the undefined line is unchanged.
  EXPECT_EQ(shown[1], (std::vector<std::string>{"Available/3", "/-1", "Undefined/4"}));
  EXPECT_TRUE(shown[2].empty());
  // The handler overwrites the caption at each opening, so this is that of the last one.
  EXPECT_EQ(caption, "Material Allocation (NOJOB)");
  EXPECT_EQ(ui::Application().FormCount(), 0);
}

TEST_F(MatAllocScreensTest, AnOrderWhoseLinesAreAllIssuedShowsOnlyTheCompletedCountUntilTicked) {
  Stock("A", 5);
  Stock("B", 5);
  Job("SO1", "SO", "ORDERED", 0, 0);
  // Both lines of SO1 are issued in full, 2 of 2 and 3 of 3, which makes them completed.
  Input("SO1", "A", 2, 1, 2, 1);
  Input("SO1", "B", 3, 1, 3, 2);
  Job("SO2", "SO", "ORDERED", 0, 0);
  Input("SO2", "A", 4, 2, 0, 1);  // gets 4 of 5
  Input("SO2", "B", 0, 2, 0, 2);  // zero quantity

  coreui::SetShowSOAllocationProc(TfrmSOMaterialAllocationDetail::ShowAllocation);
  coreui::ShowSOAllocation("SO1");
  auto* form = coreui::TVyxForm::FindInstance<TfrmSOMaterialAllocationDetail>();
  ASSERT_NE(form, nullptr);
  EXPECT_EQ(form->Caption(), "SO Stock Allocation (SO1)");
  // The completed lines are hidden, and their number in the check box caption is the sign that
  // they exist. Ticking the box shows them and drops the number.
  EXPECT_EQ(form->grdLines->DataRowCount(), 0);
  EXPECT_TRUE(form->pnlShowCompleted->Visible());
  EXPECT_EQ(form->chkShowCompleted->Caption(), "Show Completed (2)");
  form->chkShowCompleted->SetChecked(true);
  EXPECT_EQ(Cells(*form->grdLines, "AVAILABILITY"), (std::vector<std::string>{"Completed/4", "Completed/4"}));
  EXPECT_EQ(form->chkShowCompleted->Caption(), "Show Completed");

  // The open screen shows the next order with the allocation of its first opening.
  Exec("UPDATE ITEM SET QTYONHAND = 0");
  // With the stock now at zero, a new allocation run could not give SO2 its 4. The box was left
  // ticked for SO1, yet the zero-quantity line is hidden and counted again, so opening another
  // order clears the tick.
  coreui::ShowSOAllocation("SO2");
  EXPECT_EQ(coreui::TVyxForm::FindInstance<TfrmSOMaterialAllocationDetail>(), form);
  EXPECT_EQ(Cells(*form->grdLines, "AVAILABILITY"), (std::vector<std::string>{"All/1"}));
  EXPECT_TRUE(IconsDrawn(*form->grdLines, "AVAILABILITY"));
  EXPECT_TRUE(IconsDrawn(*form->grdLines, "STOCKSTATUS"));
  EXPECT_DOUBLE_EQ(form->mdLines.ValueAt(0, form->mdLines.FieldByName("ALLOCATED_QTY")).AsFloat(), 4);
  EXPECT_EQ(form->chkShowCompleted->Caption(), "Show Completed (1)");
  coreui::SetShowSOAllocationProc(nullptr);
}

TEST_F(MatAllocScreensTest, TheInquiryOfAnItemWithNegativeStockShowsNoneOnEveryLineReleasedFirst) {
  // With 5 on hand, R1 takes 3 and leaves 2, SO1 takes 1 and leaves 1, and M1 needs 2 but gets 1,
  // so it is partial and leaves 0. With -4 on hand the quantity shows as 0 and no line gets
  // anything.
  struct Case {
    double onHand;
    const char* qtyOH;
    std::vector<std::string> allocation, projected;
  } cases[] = {{-4, "0", {"None", "None", "None"}, {"0", "0", "0"}},
               {5, "5", {"All", "All", "Partial"}, {"2", "1", "0"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.onHand);
    // The same codes are inserted again in the second pass, so the rows of the first are removed,
    // job lines before the jobs and items they refer to.
    Exec("DELETE FROM JOBDETL");
    Exec("DELETE FROM JOBS");
    Exec("DELETE FROM ITEM");
    Stock("A", c.onHand);
    Job("R1", "MK", "RELEASED", 9, 20);  // later, still first
    Input("R1", "A", 3, 9, 0, 1);
    Job("SO1", "SO", "ORDERED", 0, 0);
    Input("SO1", "A", 1, 2, 0, 1);
    Input("SO1", "A", 2, 1, 3, 2);  // over-issued: skipped
    Job("M1", "MK", "NEW", 4, 8);
    Input("M1", "A", 2, 4, 0, 1);
    TfrmMaterialAllocationInquiry::ShowAllocationInquiry("A");
    auto* form = coreui::TVyxForm::FindInstance<TfrmMaterialAllocationInquiry>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Caption(), "Allocation Inquiry (A)");
    EXPECT_EQ(form->edtQtyOH->Text(), c.qtyOH);
    std::vector<std::string> allocation, projected, types;
    ui::TGridColumn* col = form->grdLines->ColumnByFieldName("ALLOCATION_IDX");
    for (int row = 0; row < form->grdLines->DataRowCount(); ++row) {
      allocation.push_back(form->grdLines->DrawCell(row, col).Text);
      projected.push_back(form->grdLines->CellText(row, form->grdLines->ColumnByFieldName("PROJECTEDQTY")));
      types.push_back(form->grdLines->CellText(row, form->grdLines->ColumnByFieldName("TYPE")));
    }
    EXPECT_EQ(allocation, c.allocation);
    EXPECT_TRUE(IconsDrawn(*form->grdLines, "ALLOCATION_IDX"));
    EXPECT_EQ(projected, c.projected);
    EXPECT_EQ(types, (std::vector<std::string>{"Job Input Released", "Sales Order", "Job Input New"}));
  }
}

}  // namespace
