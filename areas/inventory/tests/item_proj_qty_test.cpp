/*
 * Opens the stock status window over rows seeded in the test database and checks what a user would
 * see: totals, page choice, cell text and colours, links and cursors. A test seeds an item, opens
 * the window through an item lookup or ShowStockStatus, then fetches it with Window() and reads
 * its edits and grids. Each list read here is split over two grids, index 0 for rows within the
 * planning period and index 1 for rows beyond it, so several tests join the two or pick the one
 * holding the row. The window and the link hooks are shared by the whole process, which is why the
 * fixture resets them after each test.
 */
#include "areas/inventory/views/item_proj_qty.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/proj_qty_fixture.h"
#include "areas/inventory/views/item_trans_hist.h"
#include "areas/inventory/views/loc_inv.h"
#include "core/ui/lookups/form_linker.h"
#include "core/ui/lookups/item_lookups.h"
#include "core/ui/lookups/neighbour_services.h"
#include "platform/ui/model/application.h"

using namespace inventory;

namespace inventory_test {
namespace {

// Clears the process-wide state these tests change, so that one test's hooks and windows don't
// reach the next, and adds helpers that read the window as it is drawn.
class StockStatus : public ProjQtyTest {
 protected:
  // Hooks go first, then the forms, and the base fixture last, so no window is still open when the
  // base takes its own things down. The loop frees index 0 until the count is zero, because a
  // freed form leaves the list and the next one moves up.
  void TearDown() override {
    coreui::SetShowStockStatusProc(nullptr);
    // All three targets are removed whichever of them the test installed.
    for (coreui::TLinkTarget target : {coreui::TLinkTarget::JobSchedule, coreui::TLinkTarget::POSchedule,
                                       coreui::TLinkTarget::SalesOrderInquiry})
      coreui::TVyxFormLinker::Uninstall(target);
    // Assigning an empty value drops the menuItemShown function, which would otherwise go on
    // hiding links in later tests.
    coreui::TVyxFormLinker::Hooks() = {};
    while (ui::Application().FormCount() > 0) ui::Application().Forms(0)->Free();
    ProjQtyTest::TearDown();
  }
  // Looks the window up at each call, so it can be used right after a ShowStockStatus call without
  // keeping a pointer.
  static TfrmItemProjQty& Window() {
    TfrmItemProjQty* w = StockStatusWindow();
    EXPECT_NE(w, nullptr);
    return *w;
  }
  // Collects the drawn text of one column from top to bottom, that is, the formatted value and not
  // the field's. A grid without rows gives an empty vector, so the results of both halves of a
  // list can simply be joined.
  static std::vector<std::string> Column(ui::TDBGrid& grid, const std::string& field) {
    std::vector<std::string> values;
    ui::TGridColumn* column = grid.ColumnByFieldName(field);
    for (int r = 0; r < grid.DataSet()->RecordCount(); ++r) values.push_back(grid.DrawCell(r, column).Text);
    return values;
  }
  // The result carries text, font colour and font style together; the row counts from zero.
  static ui::TCellDrawInfo Cell(ui::TDBGrid& grid, int row, const std::string& field) {
    return grid.DrawCell(row, grid.ColumnByFieldName(field));
  }
};

TEST_F(StockStatus, AnItemLookupOpensTheInstalledWindowWithTheTotalsOfThePurchasedItem) {
  Widget("P");
  // The lookup button reaches the window through an installed procedure, so this has to run before
  // the click. TearDown takes the procedure out again.
  InstallStockStatus();
  auto* host = ui::Create<ui::TForm>(&ui::Application());
  host->Show();
  auto* lookup = ui::Create<coreui::TFrmPopDrpItemLookup>(host);
  lookup->DropDownSearch(*host, "WIDGET", nullptr);
  lookup->btnStockStatusClick();
  TfrmItemProjQty& w = Window();
  EXPECT_TRUE(w.Visible());
  EXPECT_EQ(w.Caption(), "Stock Status (WIDGET)");
  EXPECT_EQ(w.pgcMain->ActivePageIndex(), TfrmItemProjQty::pgSummary);
  EXPECT_EQ(w.edtOnHand->Text(), "4");
  EXPECT_EQ(w.edtPOs->Text(), "5");
  EXPECT_EQ(w.edtSOs->Text(), "3");
  EXPECT_EQ(w.edtJobInputs->Text(), "2");
  // 4 on hand + 5 on purchase orders - 3 on sales orders - 2 job inputs = 4.
  EXPECT_EQ(w.edtProjected->Text(), "4");
  EXPECT_TRUE(w.Pages[TfrmItemProjQty::pgPOs]->TabVisible());
  EXPECT_TRUE(w.lblPOs->Visible());
  EXPECT_EQ(w.lblPOs->Caption(), "(+) Purchase Orders");
  EXPECT_FALSE(w.lblJobDays->Visible());
  // The planning period of a purchased item with no lead days ends within the week: every row lies beyond.
  ui::TDBGrid& all = *w.Grids[TfrmItemProjQty::lkProjection][0];
  ui::TDBGrid& after = *w.Grids[TfrmItemProjQty::lkProjection][1];
  // The two halves are joined because the dividing date moves with the day the test runs; the
  // joined order stays the same.
  std::vector<std::string> avail = Column(all, "AVAIL_QTY"), later = Column(after, "AVAIL_QTY");
  avail.insert(avail.end(), later.begin(), later.end());
  // AVAIL_QTY is a running balance from the 4 on hand: 4 + 5 = 9 after the purchase line, 9 - 3 =
  // 6 after the sales order, 6 - 2 = 4 after the job input. The last row therefore equals the
  // projected total above.
  EXPECT_EQ(avail, (std::vector<std::string>{"9", "6", "4"}));
  std::vector<std::string> types = Column(all, "TRXN_CATEGORY"), laterTypes = Column(after, "TRXN_CATEGORY");
  types.insert(types.end(), laterTypes.begin(), laterTypes.end());
  EXPECT_EQ(types, (std::vector<std::string>{"PO Line", "Sales Order", "Job Input"}));
}

TEST_F(StockStatus, AManufacturedItemHidesThePurchasePageAndShowsJobDays) {
  Widget("M");
  // Asks for the purchase page, which a manufactured item doesn't have. The window must then fall
  // back to the summary and not activate a hidden page.
  ShowStockStatus("WIDGET", TfrmItemProjQty::pgPOs, 0, -1);
  TfrmItemProjQty& w = Window();
  EXPECT_FALSE(w.Pages[TfrmItemProjQty::pgPOs]->TabVisible());
  EXPECT_FALSE(w.lblPOs->Visible());
  EXPECT_TRUE(w.lblJobDays->Visible());
  EXPECT_EQ(w.lblJobDays->Caption(), "(+) Job Days");
  EXPECT_EQ(w.pgcMain->ActivePageIndex(), TfrmItemProjQty::pgSummary);
  EXPECT_EQ(w.lblRounding->Caption(), "Job Rounding");
}

// Opens the window three times with one change between openings: first the third argument goes
// from 0 to 1, then the item becomes made to order. Only the middle opening may count the planned
// 7.
TEST_F(StockStatus, PlannedOrdersCountOnlyWhenMrpOpensTheWindowForAnItemNotMadeToOrder) {
  Widget("M");
  Planned(11, "WIDGET", 7, 3, 1);
  ShowStockStatus("WIDGET", 0, 0, -1);
  // A total without rows is blank here, not "0".
  EXPECT_EQ(Window().edtJobOutputs->Text(), "");
  ShowStockStatus("WIDGET", 0, 1, -1);
  EXPECT_EQ(Window().edtJobOutputs->Text(), "7");
  EXPECT_EQ(Window().edtProjected->Text(), "11");
  // Changed behind the open window; the next ShowStockStatus has to read the item again to notice
  // it.
  Exec("UPDATE ITEM SET MAKETOORDER = 'T' WHERE ITEMCODE = 'WIDGET'");
  ShowStockStatus("WIDGET", 0, 1, -1);
  EXPECT_EQ(Window().edtJobOutputs->Text(), "");
  EXPECT_EQ(Window().Width(), 790);
  EXPECT_TRUE(Window().lblCTO->Visible());
}

TEST_F(StockStatus, NegativeProjectionsAreRedAtSixDecimalsAndLateSupplyIsRedBold) {
  // Eight decimals keep quantities such as 0.0000009 from being rounded away before the colour
  // rule sees them.
  Exec("UPDATE SETUP SET DECIMAL_INV_QTY = 8");
  // The decimal settings are cached, so the cache must be dropped after the update and before the
  // window opens.
  core::FreeDecimalSettings();
  AddItem("TINY", ", MORP", ", 'P'");
  // With 1 in stock the balance runs 1 + 2 = 3 after the purchase line, then 1.9999999 and
  // 1.999999 after the two job inputs. Nothing is negative until the purchase line is deleted
  // further down.
  SetStock("TINY", 1, 1);
  Job("S1", "SO", "ORDERED", 0, 0, "C");
  JobLine(1, "S1", "TINY", "Input", 1.0000001, 0, -1);  // due yesterday
  JobLine(2, "S1", "TINY", "Input", 0.0000009, 0, 3);
  PoLine(3, "TINY", 2, -1);                            // due yesterday
  ShowStockStatus("TINY", TfrmItemProjQty::pgProjected, 0, -1);
  TfrmItemProjQty& w = Window();
  EXPECT_EQ(w.pgcMain->ActivePageIndex(), TfrmItemProjQty::pgProjected);
  db::TQuery& all = w.ListQuery(TfrmItemProjQty::lkProjection, false);
  db::TQuery& after = w.ListQuery(TfrmItemProjQty::lkProjection, true);
  ASSERT_EQ(all.RecordCount() + after.RecordCount(), 3);
  // Yesterday's rows fall in the period; sort out which grid holds the third.
  ui::TDBGrid& grid = *w.Grids[TfrmItemProjQty::lkProjection][0];
  // Rows 0 and 1 of the first grid are read next, so the test has to stop here if they are
  // missing.
  ASSERT_GE(all.RecordCount(), 2);
  // Row order on the same day: PO LINE before SALES ORDER.
  EXPECT_EQ(Cell(grid, 0, "TRXN_CATEGORY").Text, "PO Line");
  // Both rows are dated yesterday, but only the late supply gets red and bold; late demand keeps
  // the normal window text colour.
  EXPECT_EQ(Cell(grid, 0, "TRXN_DT").FontColor, ui::clRed);
  EXPECT_NE(Cell(grid, 0, "TRXN_DT").FontStyle & ui::fsBold, 0u);
  EXPECT_EQ(Cell(grid, 1, "TRXN_DT").FontStyle & ui::fsBold, 0u);  // a late sales order is not marked
  EXPECT_EQ(Cell(grid, 1, "TRXN_DT").FontColor, ui::clWindowText);
  // Without the purchase line the balance is 1 - 1.0000001 = -0.0000001, then -0.0000001 -
  // 0.0000009 = -0.000001. At six decimals the first rounds to zero and isn't red, while the
  // second is still negative and is.
  Exec("DELETE FROM PODETL");
  ShowStockStatus("TINY", TfrmItemProjQty::pgProjected, 0, -1);
  ui::TDBGrid& g2 = *w.Grids[TfrmItemProjQty::lkProjection][0];
  ui::TDBGrid& g3 = *w.Grids[TfrmItemProjQty::lkProjection][1];
  EXPECT_NE(Cell(g2, 0, "AVAIL_QTY").FontColor, ui::clRed);  // -0.0000001
  // The row due in three days may fall on either side of the period's end. If the first grid has
  // both rows the last one is there, otherwise it is in the second grid.
  ui::TDBGrid& second = g2.DataSet()->RecordCount() > 1 ? g2 : g3;
  EXPECT_EQ(Cell(second, second.DataSet()->RecordCount() - 1, "AVAIL_QTY").FontColor, ui::clRed);  // -0.000001
}

// Covers the three states of a link: the purchase schedule has a handler and a visible menu item,
// the sales order inquiry has a handler but a hidden menu item, and the job schedule has no
// handler at all. Only the first may be a link.
TEST_F(StockStatus, SourcesAreLinksOnlyWithTheUsersRightToTheirScreen) {
  Widget("P");
  std::vector<std::string> opened;
  // The handlers only record what they were given, so the test can tell which click got through
  // and with which key.
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::POSchedule, [&](const coreui::TLinkArgs& args) {
    opened.push_back("PO " + base::FloatToStr(args.Id));
    return true;
  });
  coreui::TVyxFormLinker::Install(coreui::TLinkTarget::SalesOrderInquiry, [&](const coreui::TLinkArgs& args) {
    opened.push_back("SO " + args.Key);
    return true;
  });
  coreui::TVyxFormLinker::Hooks().menuItemShown = [](const std::string& name) { return name != "SalesOrderInquiry1"; };
  ShowStockStatus("WIDGET", TfrmItemProjQty::pgPOs, 0, -1);
  TfrmItemProjQty& w = Window();
  EXPECT_TRUE(w.CanOpenPOSchedule());
  EXPECT_FALSE(w.CanOpenSalesOrders());
  EXPECT_FALSE(w.CanOpenJobSchedule());
  // The seeded purchase line may lie in either half, so take the grid that has a row.
  ui::TDBGrid* po = w.Grids[TfrmItemProjQty::lkPOs][0]->DataSet()->RecordCount() > 0
                        ? w.Grids[TfrmItemProjQty::lkPOs][0]
                        : w.Grids[TfrmItemProjQty::lkPOs][1];
  ui::TCellDrawInfo cell = Cell(*po, 0, "PONUM");
  EXPECT_EQ(cell.Text, "P501");
  EXPECT_EQ(cell.FontColor, ui::clBlue);
  EXPECT_NE(cell.FontStyle & ui::fsUnderline, 0u);
  const ui::TRect poCell = po->CellRect(0, po->ColumnByFieldName("PONUM"));
  // The cursor follows the mouse, so the move goes to the middle of the cell, clear of its
  // borders.
  po->UserMouseMove(0, (poCell.Left + poCell.Right) / 2, (poCell.Top + poCell.Bottom) / 2);
  EXPECT_EQ(po->Cursor(), ui::crHandPoint);
  po->UserClickCell(0, po->ColumnByFieldName("PONUM"));
  EXPECT_EQ(opened, (std::vector<std::string>{"PO 501"}));
  ui::TDBGrid* so = w.Grids[TfrmItemProjQty::lkSOs][0]->DataSet()->RecordCount() > 0
                        ? w.Grids[TfrmItemProjQty::lkSOs][0]
                        : w.Grids[TfrmItemProjQty::lkSOs][1];
  EXPECT_NE(Cell(*so, 0, "TRXN_ID").FontColor, ui::clBlue);
  const ui::TRect soCell = so->CellRect(0, so->ColumnByFieldName("TRXN_ID"));
  so->UserMouseMove(0, (soCell.Left + soCell.Right) / 2, (soCell.Top + soCell.Bottom) / 2);
  EXPECT_EQ(so->Cursor(), ui::crDefault);
  // A click on plain text must not reach the handler, which is installed all the same: the count
  // stays at the one purchase order opened above.
  so->UserClickCell(0, so->ColumnByFieldName("TRXN_ID"));
  EXPECT_EQ(opened.size(), 1u);
}

TEST_F(StockStatus, TheStockPageListsTheStockOnHandAndTheWindowClosesByButtonAndEscape) {
  Widget("P");
  ShowStockStatus("WIDGET", TfrmItemProjQty::pgStock, 0, -1);
  TfrmItemProjQty& w = Window();
  EXPECT_EQ(w.pgcMain->ActivePageIndex(), TfrmItemProjQty::pgStock);
  ui::TDBGrid* stock = w.ItemInventory().grdiItemIv;
  // Checked with ASSERT because the lines below read rows and columns from this data set.
  ASSERT_TRUE(stock->DataSet() && stock->DataSet()->Active());
  EXPECT_EQ(stock->DataSet()->RecordCount(), 1);
  ASSERT_NE(stock->ColumnByFieldName("QTYOH"), nullptr);
  EXPECT_EQ(stock->DrawCell(0, stock->ColumnByFieldName("QTYOH")).Text, "4");
  EXPECT_EQ(stock->DrawCell(0, stock->ColumnByFieldName("ITEMLOC")).Text, "MAIN");
  EXPECT_TRUE(stock->Showing());
  ASSERT_NE(w.btnClose, nullptr);
  EXPECT_TRUE(w.btnClose->Showing());
  w.btnClose->UserClick();
  EXPECT_FALSE(w.Visible());
  // Closing only hides the window. The reference w stays valid, and the next call shows the same
  // object again, this time to be closed by Escape.
  ShowStockStatus("WIDGET", 0, 0, -1);
  ASSERT_TRUE(w.Visible());
  w.UserKey(ui::vk::Escape, 0);
  EXPECT_FALSE(w.Visible());
}

TEST_F(StockStatus, TheTransactionsPageLoadsOnItsFirstVisitAndALineIsLocatedBeyondThePeriod) {
  Widget("P");
  // Due in 60 days, so the line falls beyond the period. Its number goes in as the last argument
  // below, where the other tests pass -1 for no line.
  JobLine(602, "S100", "WIDGET", "Input", 1, 0, 60);
  ShowStockStatus("WIDGET", TfrmItemProjQty::pgSOs, 0, 602);
  TfrmItemProjQty& w = Window();
  EXPECT_FALSE(w.TransactionsLoaded());
  db::TQuery& after = w.ListQuery(TfrmItemProjQty::lkSOs, true);
  // The cursor of the second query must stand on the requested line, not merely on its first row.
  EXPECT_EQ(after.FieldByName("TRXN_LINE").AsFloat(), 602);
  // Selecting the page as a user would is what loads the list; opening the window on another page
  // has left it unloaded.
  w.pgcMain->UserSelectPage(w.Pages[TfrmItemProjQty::pgTransactions]);
  EXPECT_TRUE(w.TransactionsLoaded());
  EXPECT_EQ(w.Transactions().ItemCode(), "WIDGET");
  EXPECT_EQ(w.Transactions().RowCount(), 1);
  // A new item discards the loaded list, so the transactions of WIDGET can't be shown under GEAR.
  // Its totals for stock on hand and projection read "0", unlike the blank job output total above.
  ShowStockStatus("GEAR", 0, 0, -1);
  EXPECT_FALSE(w.TransactionsLoaded());
  EXPECT_EQ(w.Caption(), "Stock Status (GEAR)");
  EXPECT_EQ(w.edtOnHand->Text(), "0");
  EXPECT_EQ(w.edtProjected->Text(), "0");
}

}  // namespace
}  // namespace inventory_test
