#pragma once
// Counts with lines for the Detail page and the posting: items with stock frozen yesterday, and the screen
// open on the list.
#include <string>

#include "areas/inventory/tests/stock_count_fixture.h"
#include "core/data/settings/decimal_settings.h"
#include "testing/ui/ui_script.h"

namespace inventory_test {

class StockCountLinesTest : public StockCountDbTest {
 protected:
  static constexpr double kUnum = 500, kStno = 42;
  void SetUp() override {
    StockCountDbTest::SetUp();
    Exec("UPDATE SETUP SET DECIMAL_INV_QTY = 2, DECIMAL_UNIT_COST = 2");
    core::FreeDecimalSettings();
  }
  // An item with on-hand stock at MAIN before the freeze, at the average and last cost.
  void StockedItem(const std::string& item, double qty, double avgCost) {
    AddItem(item, ", UOM, AVGCOST, LASTCOST, QTYONHAND", ", 'EA', " + std::to_string(avgCost) + ", 7, " +
                                                             std::to_string(qty));
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, DAT_) VALUES (GEN_ID(NEXTUNIID, 1), ?, "
         "'MAIN', 'BEGBAL', ?, DATEADD(-3 DAY TO CURRENT_TIMESTAMP))",
         {item, qty});
  }
  // The count, frozen a day ago, optionally made from a cycle code.
  void FrozenCount(const std::string& cycleId = "NULL") {
    Exec("INSERT INTO STMASTER (UNUM, STNO, STDATE, DESCRIPT, STSTATUS, STMASTER_STCYCLE_ID) VALUES (?, ?, "
         "DATEADD(-1 DAY TO CURRENT_TIMESTAMP), 'Year end', 'New', " +
             cycleId + ")",
         {kUnum, kStno});
  }
  // A line; a count of "NULL" leaves it uncounted.
  void Line(double uninum, const std::string& item, const std::string& location, double onHand, double cost,
            const std::string& count = "NULL", int hasChars = 0) {
    const std::string diff = count == "NULL" ? "NULL" : "(" + count + ") - " + std::to_string(onHand);
    Exec("INSERT INTO STDETAIL (UNINUM, STNUM, ITEMCODE, DESCRIPT, UOM, LOCATION, QTYONHAND, COST, QTYCOUNT, "
         "QTYDIFF, STDETAIL_HASCHARS, STDETAIL_ERROR_CODE, STDETAIL_POSTED) VALUES (?, ?, ?, 'Item', 'EA', ?, ?, ?, " +
             count + ", " + diff + ", ?, 0, 0)",
         {uninum, kUnum, item, location, onHand, cost, hasChars});
  }
  inventory::TfrmStockCount* OpenList() {
    inventory::TfrmStockCount::ShowStockCounts();
    return inventory::TfrmStockCount::Instance();
  }
  inventory::TfrmStockCount* OpenDetail() {
    inventory::TfrmStockCount* form = OpenList();
    if (!form) return nullptr;
    form->pgcStockCount->UserSelectPage(form->tsDetail);
    return form->pgcStockCount->ActivePage() == form->tsDetail ? form : nullptr;
  }
  // Types the count into the line's Count cell and posts the line.
  static void TypeCount(inventory::TfrmStockCount& form, double uninum, const std::string& text) {
    ASSERT_TRUE(form.mdDetail.Locate("UNINUM", base::Variant(uninum)));
    form.grdDetail->SetFocusedColumn(form.colCount);
    form.grdDetail->UserEditCell(text);
    if (form.mdDetail.IsEditing()) form.mdDetail.Post();
  }
  std::string Column(double uninum, const std::string& column) {
    return Value("SELECT " + column + " FROM STDETAIL WHERE UNINUM = ?", {uninum});
  }
};

}  // namespace inventory_test
