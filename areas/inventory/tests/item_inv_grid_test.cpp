/*
 * Exercises the stock lines of TDmItemInv and TDmInvGrdSrc through a real grid, in issue mode (0)
 * and receipt mode (1). The fixture sets the item, and Bind then sets the mode, prepares the line
 * table and attaches the grid, in that order, since the columns depend on the mode. Tests act as
 * the user on the grid or call the module's line methods, post the pending edit, and read the
 * result back from the module. Module and grid can each be freed first, and two tests check that
 * the survivor drops its links.
 */
#include <gtest/gtest.h>

#include "areas/inventory/posting/dm_inv_grd_src.h"
#include "areas/inventory/posting/dm_item_inv.h"
#include "areas/inventory/tests/gear_stock_fixture.h"
#include "platform/ui/controls/containers.h"
#include "platform/ui/grids/grid.h"
#include "testing/ui/ui_script.h"

using namespace inventory;

namespace {

class ItemInvGridTest : public inventory_test::GearStockTest {
 protected:
  void SetUp() override {
    GearStockTest::SetUp();
    inv_ = std::make_unique<TDmItemInv>();
    inv_->SetItemCode("GEAR");
    grid_ = std::make_unique<ui::TDBGrid>();
  }
  // The module goes first, while the grid whose handlers it set still exists.
  void TearDown() override {
    inv_.reset();
    grid_.reset();
    GearStockTest::TearDown();
  }
  // Passing false for rows leaves the table empty, even with stock on hand, so a receipt test can
  // append its own lines from row 0.
  void Bind(int mode, bool rows) {
    inv_->SetMode(mode);
    inv_->Prepare(rows);
    inv_->BindGrid(grid_.get());
  }
  int RowAt(const std::string& location) {
    ui::TGridColumn* column = grid_->ColumnByFieldName("ITEMLOC");
    for (int row = 0; grid_->RowExists(row); ++row)
      if (grid_->CellText(row, column) == location) return row;
    return -1;
  }
  std::unique_ptr<TDmItemInv> inv_;
  std::unique_ptr<ui::TDBGrid> grid_;
};

TEST_F(ItemInvGridTest, NegativeRowShowsItsMarkAndRefusesEditing) {
  AddStock("GEAR", "MAIN", 5);
  AddStock("GEAR", "DOCK", -2);
  Bind(0, true);
  ui::TGridColumn* qty = inv_->QtyColumn();
  ASSERT_NE(qty, nullptr);
  EXPECT_EQ(qty->Caption(), "Issued Qty ");
  const int dock = RowAt("DOCK"), main = RowAt("MAIN");
  ASSERT_GE(dock, 0);
  ASSERT_GE(main, 0);
  EXPECT_EQ(grid_->DrawCell(dock, qty).Text, "<Negative>");
  EXPECT_EQ(grid_->DrawCell(dock, qty).FontColor, ui::clRed);
  // The mark belongs to the negative row; MAIN shows an empty cell because nothing has been issued
  // from it yet.
  EXPECT_EQ(grid_->DrawCell(main, qty).Text, "");

  grid_->SetFocusedRow(dock);
  grid_->SetFocusedColumn(qty);
  EXPECT_FALSE(grid_->ShowEditor());
  grid_->SetFocusedRow(main);
  grid_->SetFocusedColumn(qty);
  EXPECT_TRUE(grid_->ShowEditor());
  grid_->UserEditCell("4");
  inv_->PostPendingEdit();
  // An issue counts against stock, so the 4 typed in total up as -4.
  EXPECT_DOUBLE_EQ(inv_->GetTotalQty(), -4);
}

TEST_F(ItemInvGridTest, ColumnsAndFootersFollowTheMode) {
  AddStock("GEAR", "MAIN", 5);
  AddStock("GEAR", "DOCK", 2);
  Bind(0, true);
  EXPECT_TRUE(grid_->ShowFooter);
  EXPECT_EQ(grid_->KeyFieldName, "UNO");
  ASSERT_NE(grid_->ColumnByFieldName("PROJ_QTY"), nullptr);
  EXPECT_EQ(grid_->FooterValue(grid_->ColumnByFieldName("QTYOH")).AsFloat(), 7);
  EXPECT_EQ(grid_->ColumnByFieldName("AVGCOST"), nullptr);
  EXPECT_FALSE(grid_->ColumnByFieldName("NON_ISSUE")->Visible());

  // Binding again rebuilds the columns for receipts, so columns are looked up afresh instead of
  // being kept from the issue grid. Cost, absent while issuing, now exists but is hidden, and the
  // location can be edited.
  Bind(1, false);
  EXPECT_EQ(inv_->QtyColumn()->Caption(), "Received Qty ");
  EXPECT_EQ(grid_->ColumnByFieldName("PROJ_QTY"), nullptr);
  EXPECT_FALSE(grid_->ColumnByFieldName("ITEMLOC")->ReadOnly);
  EXPECT_FALSE(grid_->ColumnByFieldName("AVGCOST")->Visible());
  ASSERT_NE(grid_->ColumnByFieldName("CAPICITY"), nullptr);
}

TEST_F(ItemInvGridTest, DownOnTheLastReceiptLineAppendsTheNextNegativeUno) {
  Bind(1, false);
  ASSERT_TRUE(inv_->AppendLine());
  inv_->SetLineLocation("MAIN");
  inv_->SetLineQty(2);
  ASSERT_TRUE(inv_->PostPendingEdit());
  grid_->SetFocusedColumn(inv_->QtyColumn());
  // Down has no next row to go to, so it starts a new line: it is still being edited, has UNO -2
  // after the first line, and takes over MAIN.
  grid_->UserKey(ui::vk::Down);
  EXPECT_TRUE(inv_->dxItemInv.IsEditing());
  EXPECT_DOUBLE_EQ(inv_->LineValue("UNO"), -2);
  EXPECT_EQ(inv_->dxItemInv.FieldByName("ITEMLOC").AsString(), "MAIN");  // the last location carries on
}

TEST_F(ItemInvGridTest, SpaceOnASerialisedIssueLineTogglesItsQuantity) {
  DefineChar("SERNO", items::TCharType::ctText, true);
  Assign("GEAR", "SERNO");
  AddStock("GEAR", "MAIN", 1, {{"SERNO", "'A1'"}});
  Bind(0, true);
  ui::TGridColumn* qty = inv_->QtyColumn();
  ASSERT_EQ(qty->Kind, ui::TColumnKind::ckCheck);
  EXPECT_EQ(qty->Caption(), "Issue");
  grid_->SetFocusedRow(0);
  grid_->SetFocusedColumn(qty);
  // The first Space puts 1 in TRXN_QTY and posts at once, so no edit is left open. The second
  // clears the field to NULL, not to 0.
  grid_->UserKey(ui::vk::Space);
  EXPECT_FALSE(inv_->dxItemInv.IsEditing());
  EXPECT_DOUBLE_EQ(inv_->LineValue("TRXN_QTY"), 1);
  grid_->UserKey(ui::vk::Space);
  EXPECT_TRUE(inv_->dxItemInv.FieldByName("TRXN_QTY").IsNull());
}

TEST_F(ItemInvGridTest, SpinQuantityRefusesValuesAboveItsMaximum) {
  AddStock("GEAR", "MAIN", 5);
  inv_->UseSpinQty = true;
  Bind(1, false);
  ASSERT_TRUE(inv_->AppendLine());
  inv_->SetLineLocation("MAIN");
  ASSERT_TRUE(inv_->PostPendingEdit());
  ui::TGridColumn* qty = inv_->QtyColumn();
  ASSERT_EQ(qty->Kind, ui::TColumnKind::ckSpin);
  EXPECT_DOUBLE_EQ(qty->MaxValue, 999999999);
  grid_->SetFocusedRow(0);
  grid_->SetFocusedColumn(qty);
  try {
    // One above the maximum of 999,999,999. The refused value leaves the field NULL, and the same
    // cell still takes 12 afterwards.
    grid_->UserEditCell("1000000000");
  } catch (const EDMItemInvException& e) {
    EXPECT_STREQ(e.what(), "Received Qty must be between 0 and 999,999,999");
  }
  EXPECT_TRUE(inv_->dxItemInv.FieldByName("TRXN_QTY").IsNull());
  grid_->UserEditCell("12");
  inv_->PostPendingEdit();
  EXPECT_DOUBLE_EQ(inv_->LineValue("TRXN_QTY"), 12);
}

// The location column's drop-down is a form of the module's own: it goes with the module, and the grid that
// stays behind no longer leads to it.
TEST_F(ItemInvGridTest, TheLocationDropDownGoesWithTheModuleAndTheGridThatStaysLetsGoOfIt) {
  AddStock("GEAR", "MAIN", 5);
  Bind(1, true);
  // The column belongs to the grid, so this pointer stays good after the module is freed and can
  // show that its button handler was cleared.
  ui::TGridColumn* location = grid_->ColumnByFieldName("ITEMLOC");
  ASSERT_NE(location, nullptr);
  ASSERT_NE(ui::Application().FindForm("TFrmPopDrpItemLocLook"), nullptr);
  inv_.reset();
  EXPECT_EQ(ui::Application().FindForm("TFrmPopDrpItemLocLook"), nullptr);
  EXPECT_FALSE(location->OnButtonClick);
}

TEST_F(ItemInvGridTest, BindingASecondGridLeavesTheFirstWithoutHandlers) {
  AddStock("GEAR", "MAIN", 5);
  Bind(0, true);
  EXPECT_TRUE(static_cast<bool>(grid_->OnKeyDown));
  ui::TDBGrid second;
  inv_->BindGrid(&second);
  EXPECT_FALSE(static_cast<bool>(grid_->OnKeyDown));
  EXPECT_FALSE(static_cast<bool>(grid_->OnEditing));
  EXPECT_TRUE(static_cast<bool>(second.OnKeyDown));
  EXPECT_EQ(inv_->Grid(), &second);
  // The local grid dies at the end of the test, before TearDown frees the module, so the module is
  // detached from it first.
  inv_->SetGrid(nullptr);
  EXPECT_EQ(inv_->QtyColumn(), nullptr);
}

}  // namespace

namespace {

TEST_F(ItemInvGridTest, AReceiptLineNeedsAValueInEveryVisibleEditableColumn) {
  Bind(1, false);
  ASSERT_TRUE(inv_->AppendLine());
  inv_->SetLineQty(2);
  // Posting accepts the line without a location; it is CheckLines that asks for the missing value
  // and moves the focus to its column. HasIncompleteLines makes the same finding without a
  // message.
  ASSERT_TRUE(inv_->PostPendingEdit());
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - Location requires a value.", ui::mrOk);
    EXPECT_FALSE(inv_->CheckLines());
    EXPECT_EQ(grid_->FocusedColumn(), grid_->ColumnByFieldName("ITEMLOC"));
  }
  EXPECT_TRUE(inv_->HasIncompleteLines());
  inv_->SetLineLocation("MAIN");
  ASSERT_TRUE(inv_->PostPendingEdit());
  EXPECT_FALSE(inv_->HasIncompleteLines());
  // The hidden cost and reference columns are not asked for.
  EXPECT_TRUE(inv_->CheckLines());
  EXPECT_TRUE(inv_->LocateReceiptLocation());
  EXPECT_EQ(inv_->GetQtyCaption(), "Received Qty");
}

TEST_F(ItemInvGridTest, PrimaryLocationQuantityLeavesTheCurrentLine) {
  // The primary location is read from ITEM.LOCATION, here DOCK with 2. Finding that quantity must
  // not move the current line off MAIN, and a search that finds nothing must not move it either.
  Exec("UPDATE ITEM SET LOCATION = 'DOCK' WHERE ITEMCODE = 'GEAR'");
  AddStock("GEAR", "MAIN", 5);
  AddStock("GEAR", "DOCK", 2);
  Bind(0, true);
  ASSERT_TRUE(inv_->LocateLine("ITEMLOC", {base::Variant(std::string("MAIN"))}));
  EXPECT_DOUBLE_EQ(inv_->GetPrimaryLocQty(), 2);
  EXPECT_EQ(inv_->dxItemInv.FieldByName("ITEMLOC").AsString(), "MAIN");
  EXPECT_FALSE(inv_->LocateLine("ITEMLOC", {base::Variant(std::string("NONE"))}));
  EXPECT_EQ(inv_->dxItemInv.FieldByName("ITEMLOC").AsString(), "MAIN");
}

}  // namespace

namespace {

TEST_F(ItemInvGridTest, AnAppendedLineIsTypedFirstInItsQuantityOrSerialColumnAndEveryPostIsAnnounced) {
  Bind(1, false);
  int posted = 0;
  inv_->OnLinePosted = [&] { ++posted; };
  // The table was built before the handler was set: the event is read when a line is posted.
  grid_->SetFocusedColumn(grid_->ColumnByFieldName("ITEMLOC"));
  // The focus stands in the location column up to here, so the next check shows that AppendLine
  // moved it.
  ASSERT_TRUE(inv_->AppendLine());
  EXPECT_EQ(grid_->FocusedColumn(), inv_->QtyColumn());
  inv_->SetLineLocation("MAIN");
  inv_->SetLineQty(1);
  ASSERT_TRUE(inv_->PostPendingEdit());
  EXPECT_EQ(posted, 1);

  DefineChar("COLOR", items::TCharType::ctText);
  DefineChar("SERNO", items::TCharType::ctText, true);
  Assign("GEAR", "COLOR");
  Assign("GEAR", "SERNO");
  // The characteristics were assigned after the first Bind, so the module is reset and bound again
  // to get their columns. With a serialized characteristic the typing starts in SERNO, ahead of
  // COLOR and the quantity.
  inv_->Reset();
  Bind(1, false);
  ASSERT_TRUE(inv_->AppendLine());
  EXPECT_EQ(grid_->FocusedColumn(), grid_->ColumnByFieldName("SERNO"));
}

TEST_F(ItemInvGridTest, AHiddenGridMakesTheLineChecksOfAShownOneAndGoesWithItsParent) {
  // The panel is the hidden grid's parent, so freeing the panel frees the grid while src lives on;
  // src must then answer nullptr for both grids instead of keeping a dead pointer.
  auto parent = std::make_unique<ui::TPanel>();
  TDmInvGrdSrc src;
  src.SetItemCode("GEAR");
  src.SetMode(1);
  src.Prepare(false);
  src.CreateHiddenGrid(parent.get());
  ui::TDBGrid* grid = src.HiddenGrid();
  ASSERT_NE(grid, nullptr);
  EXPECT_EQ(src.Grid(), grid);
  EXPECT_FALSE(grid->Visible());
  EXPECT_EQ(grid->Align(), ui::TAlign::alClient);
  EXPECT_FALSE(grid->ShowFooter);
  ASSERT_TRUE(src.AppendLine());
  src.SetLineQty(2);
  ASSERT_TRUE(src.PostPendingEdit());
  {
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "Sorry - Location requires a value.", ui::mrOk);
    EXPECT_FALSE(src.CheckLines());
  }
  // A second hidden grid replaces the first; freeing the parent leaves the module without a grid.
  src.CreateHiddenGrid(parent.get());
  EXPECT_NE(src.HiddenGrid(), nullptr);
  parent.reset();
  EXPECT_EQ(src.HiddenGrid(), nullptr);
  EXPECT_EQ(src.Grid(), nullptr);
  src.DoneModule();
}

TEST_F(ItemInvGridTest, TypedCharacteristicValuesLeaveTheSerialFormatOut) {
  DefineChar("SERNO", items::TCharType::ctText, true);
  Assign("GEAR", "SERNO");
  Exec("UPDATE CHAR_ITEM_SERIAL SET AUTO_GEN = 'T', SER_LENGTH = 4, SER_COUNTER = 7, SER_PREFIX = 'G' "
       "WHERE ITEMCODE = 'GEAR' AND CHARNAME = 'SERNO'");
  Bind(1, false);
  EXPECT_TRUE(inv_->HasAutoSerial);
  EXPECT_TRUE(grid_->ColumnByFieldName("SERNO")->ReadOnly) << "the format numbers the lines";

  inv_->Reset();
  inv_->TypedCharValues = true;
  Bind(1, false);
  EXPECT_FALSE(inv_->HasAutoSerial);
  EXPECT_TRUE(inv_->HasManualSerial);
  EXPECT_FALSE(grid_->ColumnByFieldName("SERNO")->ReadOnly) << "the value is typed";
  // The value set on the characteristic starts the run: the first line takes R15 and the second
  // counts its number on to R16. The item's own counter stays at 7, because TypedCharValues sets
  // the automatic format aside.
  inv_->CharSpecs().FindByName("SERNO")->SetValue(std::string("R15"));
  ASSERT_EQ(inv_->AddSerialLines(2, "MAIN", false), 2);
  std::vector<std::string> values;
  for (inv_->dxItemInv.First(); !inv_->dxItemInv.Eof(); inv_->dxItemInv.Next())
    values.push_back(inv_->dxItemInv.FieldByName("SERNO").AsString());
  EXPECT_EQ(values, (std::vector<std::string>{"R15", "R16"}));
  EXPECT_EQ(Value("SELECT CAST(SER_COUNTER AS INTEGER) FROM CHAR_ITEM_SERIAL WHERE ITEMCODE = 'GEAR'"), "7")
      << "no number was taken";
}

}  // namespace

namespace {

// A receipt's cautions answered No leave the typed cell at its old value and show nothing more, whether the total
// would pass the location's capacity or the serial value was used before.
TEST_F(ItemInvGridTest, ACautionAnsweredNoKeepsTheCellsOldValueWithoutAnErrorBox) {
  DefineChar("SERNO", items::TCharType::ctText, true);
  Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT) VALUES ('SER', 'Serial')");
  Assign("SER", "SERNO");
  AddStock("SER", "MAIN", 1, {{"SERNO", "'A1'"}});
  // +1 and -1 cancel out, so A1 is no longer in stock but remains in the history, which is what
  // brings up the caution.
  AddStock("SER", "MAIN", -1, {{"SERNO", "'A1'"}});
  AddStock("GEAR", "MAIN", 5);
  // Capacity is 10 with 5 on hand. The first quantity of 3 makes 8 and passes quietly; the typed 8
  // would make 13 and brings up the caution.
  Exec("INSERT INTO ITEM_CAPACITY (ITEMCODE, LOCID, CAPACITY) VALUES ('GEAR', 'MAIN', 10)");
  struct TCase {
    const char* item;
    const char* column;
    const char* typed;
    const char* caution;
  };
  const TCase cases[] = {
      {"GEAR", "TRXN_QTY", "8",
       "CAUTION: Receiving a qty of 8 will cause the total qty at location 'MAIN' to be greater than the capacity "
       "of 10.\r\nDo you wish to continue?"},
      {"SER", "SERNO", "A1",
       "CAUTION: The serialized characteristic SERNO label = A1 has been used in the past for SER.\r\nDo you wish to use "
       "it again?"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.item);
    inv_->Reset();
    inv_->SetItemCode(c.item);
    Bind(1, false);
    ASSERT_TRUE(inv_->AppendLine());
    inv_->SetLineLocation("MAIN");
    if (std::string(c.item) == "GEAR") inv_->SetLineQty(3);
    ASSERT_TRUE(inv_->PostPendingEdit());
    const base::Variant before = inv_->dxItemInv.FieldByName(c.column).Value();
    ui::TGridColumn* column = grid_->ColumnByFieldName(c.column);
    ASSERT_NE(column, nullptr);
    // No comes first and must leave the old value, so that typing the same text again is a change
    // and asks again; Yes then stores it. Each answer has its own script with a single expected
    // message, so a second box would have no answer waiting.
    for (ui::TModalResult answer : {ui::mrNo, ui::mrYes}) {
      testing_support::TScriptedDialogs dialogs;
      dialogs.Expect(ui::TMsgDlgType::mtWarning, c.caution, answer);
      grid_->SetFocusedRow(0);
      grid_->SetFocusedColumn(column);
      grid_->UserTypeInCell(c.typed);
      ASSERT_NE(grid_->InplaceEditor(), nullptr);
      grid_->InplaceEditor()->UserKey(ui::vk::Return);
      inv_->PostPendingEdit();
      if (answer == ui::mrNo) EXPECT_EQ(inv_->dxItemInv.FieldByName(c.column).AsString(), before.AsString());
    }
    EXPECT_EQ(inv_->dxItemInv.FieldByName(c.column).AsString(), c.typed);
  }
}

}  // namespace
