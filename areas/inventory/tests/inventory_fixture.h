#pragma once
// A fresh company database per test with stock items to post to.
#include <string>

#include "areas/inventory/posting/item_trans_obj.h"
#include "areas/items/tests/items_fixture.h"
#include "platform/base/strings.h"

namespace inventory_test {

class InventoryDbTest : public items_test::ItemsDbTest {
 protected:
  static base::TDateTime PostDate() { return base::EncodeDateTime(2026, 3, 14, 9, 30, 0, 0); }

  // A transaction of the item at the main location on the post date.
  ui::TOwned<inventory::TItemTransObj> NewTrans(const std::string& item, double qty, double cost,
                                                inventory::TItemHistTransType type = inventory::ihtStkAdj) {
    ui::TOwned<inventory::TItemTransObj> t(ui::Create<inventory::TItemTransObj>(nullptr, &Company()));
    t->SetItemCd(item);
    t->SetItemLoc("MAIN");
    t->TransDt = PostDate();
    t->TransType = type;
    t->TransQty = qty;
    t->TransCost = cost;
    return t;
  }
  // An earlier ledger row that leaves the item at `qty` on hand, and the item's average cost.
  void SetStock(const std::string& item, double qty, double avgCost) {
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY) VALUES (GEN_ID(NEXTUNIID, 1), ?, 'MAIN', "
         "'BEGBAL', ?)",
         {item, qty});
    Exec("UPDATE ITEM SET QTYONHAND = ?, AVGCOST = ? WHERE ITEMCODE = ?", {qty, avgCost, item});
  }
  double Number(const std::string& sql, const std::vector<base::Variant>& values = {}) {
    return base::StrToFloat(Value(sql, values));
  }
  double LedgerSum(const std::string& item) {
    return Number("SELECT COALESCE(SUM(QTY), 0) FROM ITEMH WHERE ITEMCODE = ?", {item});
  }
  double NextUniId() { return Number("SELECT GEN_ID(NEXTUNIID, 0) FROM RDB$DATABASE"); }
};

}  // namespace inventory_test
