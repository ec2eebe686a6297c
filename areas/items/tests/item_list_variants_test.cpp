/*
 * Checks the master and adjust variants of the item list: which columns they show, where
 * quantities and characteristic counts come from, and how long pages are read. Tests write the
 * stored pick list, items and stock rows first and then create the list, which turns them into SQL
 * and grid columns when it loads. Most checks compare the grid or the dataset with values worked
 * out from those rows. Where criteria must differ from the defaults, the list is created without
 * loading, adjusted and then searched.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "areas/items/master/item_list.h"
#include "areas/items/tests/items_fixture.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/ui/model/application.h"

namespace items_test {
namespace {

using namespace items;

class ItemListVariants : public ItemListHostTest {
 protected:

  // Stores the pick list that decides the columns, so it must be called before the list loads.
  // Each entry is quoted, holds a field name and a caption each ended by a semicolon, and is
  // separated from the next by a comma.
  void SetItemPickList(const std::string& fieldList) {
    Exec("INSERT INTO MASTERLISTS (MASTERLIST, FIELDLIST, RECBUFFER) VALUES ('ITEM', ?, 1000)", {fieldList});
  }
  // The counter gives each stock row its own ITEMHUNO within a test. The code is not checked
  // against ITEM, so a test can store history for an item it never added.
  void AddStock(const std::string& code, double qty) {
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY) VALUES (?, ?, 'MAIN', 'Adjust', ?)",
         {base::Variant(++stockRows_), code, qty});
  }
  void AddCharacteristic(const std::string& code, const std::string& name) {
    Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES (?, ?, 'V')", {code, name});
  }

  template <class T>
  T* MakeList(bool withRows = true) {
    // The running number gives each list its own name, so one test can hold several on the same
    // host and panel.
    auto* list = TFrmItemList::CreateEmbedded<T>("VariantList" + std::to_string(++lists_), host_, panel_);
    list->LoadList(withRows);
    return list;
  }
  // Field name and caption of each grid column, in grid order.
  static std::vector<std::pair<std::string, std::string>> GridColumns(const TFrmItemList& list) {
    std::vector<std::pair<std::string, std::string>> out;
    for (int i = 0; i < list.GridItemList->ColumnCount(); ++i)
      out.emplace_back(list.GridItemList->Columns(i)->FieldName(), list.GridItemList->Columns(i)->Caption());
    return out;
  }
  // Moves the list to the row as a side effect. A missing row and a null field give different
  // texts, so a failed comparison tells which of them happened.
  static std::string FieldText(TFrmItemList& list, const std::string& code, const std::string& field) {
    if (!list.LocateItem(code)) return "<missing row>";
    return list.FieldByName(field).IsNull() ? "<null>" : list.FieldByName(field).AsString();
  }

  int stockRows_ = 0;
  int lists_ = 0;
};

using TColumns = std::vector<std::pair<std::string, std::string>>;

// One stored pick list with the columns expected from it, as field name and caption in grid order,
// once for the master list and once for the adjust list.
struct TPickListCase {
  const char* name;
  const char* fieldList;  // nullptr: no MASTERLISTS row, the defaults apply
  TColumns master;
  TColumns adjust;
};

// GoogleTest finds this overload by argument lookup and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const TPickListCase& c, std::ostream* os) { *os << c.name; }

class PickListColumns : public ItemListVariants, public ::testing::WithParamInterface<TPickListCase> {};

TEST_P(PickListColumns, ItemCodeComesFirstAndTheAdjustListAddsItsColumns) {
  const TPickListCase& c = GetParam();
  if (c.fieldList) SetItemPickList(c.fieldList);
  AddItem("P1");
  TFrmMastItemList* master = MakeList<TFrmMastItemList>();
  EXPECT_EQ(GridColumns(*master), c.master);
  EXPECT_EQ(master->RecordCount(), 1);
  TFrmAdjustItemList* adjust = MakeList<TFrmAdjustItemList>();
  EXPECT_EQ(GridColumns(*adjust), c.adjust);
  EXPECT_EQ(adjust->RecordCount(), 1);
}

// The item code always leads: it is added as "Item ID" when the stored list lacks it, or moved to
// the front with its own caption. The adjust list then puts the quantity second and appends
// whichever of AVGCOST and COST is missing. In the last case "avgcost" is already there, matched
// despite its lower case, so just COST is added.
INSTANTIATE_TEST_SUITE_P(
    Cases, PickListColumns,
    ::testing::Values(
        TPickListCase{"Defaults",
                      nullptr,
                      {{"ITEMCODE", "ItemID"}, {"DESCRIPT", "Description"}, {"UOM", "UM"}, {"CATEGORY", "Category"}},
                      {{"ITEMCODE", "ItemID"},
                       {"QTYONHAND", "Qty OH "},
                       {"DESCRIPT", "Description"},
                       {"UOM", "UM"},
                       {"CATEGORY", "Category"},
                       {"AVGCOST", "Cost "},
                       {"COST", "Est Cost "}}},
        TPickListCase{"WithoutItemCode",
                      "\"DESCRIPT;Desc;\",\"UOM;Unit;\"",
                      {{"ITEMCODE", "Item ID"}, {"DESCRIPT", "Desc"}, {"UOM", "Unit"}},
                      {{"ITEMCODE", "Item ID"},
                       {"QTYONHAND", "Qty OH "},
                       {"DESCRIPT", "Desc"},
                       {"UOM", "Unit"},
                       {"AVGCOST", "Cost "},
                       {"COST", "Est Cost "}}},
        // Its own captions stay; the stored order is kept apart from the two moved columns.
        TPickListCase{"ItemCodeLastAndOwnQtyAndCost",
                      "\"QTYONHAND;On Hand;\",\"avgcost;Average;\",\"DESCRIPT;Desc;\",\"itemcode;Code;\"",
                      {{"ITEMCODE", "Code"}, {"QTYONHAND", "On Hand"}, {"AVGCOST", "Average"}, {"DESCRIPT", "Desc"}},
                      {{"ITEMCODE", "Code"},
                       {"QTYONHAND", "On Hand"},
                       {"AVGCOST", "Average"},
                       {"DESCRIPT", "Desc"},
                       {"COST", "Est Cost "}}}),
    [](const ::testing::TestParamInfo<TPickListCase>& param) { return std::string(param.param.name); });

TEST_F(ItemListVariants, StoredFieldsThatAreNotPlainColumnNamesNeverReachTheSql) {
  // Of the five entries, DESCRIPT and ADFIELD1 are plain names and survive. The subselect, the
  // name with trailing SQL and the qualified I.CATEGORY are dropped whole, captions included, and
  // ITEMCODE is added in front.
  SetItemPickList(
      "\"DESCRIPT;Desc;\","
      "\"(SELECT FIRST 1 RDB$USER FROM RDB$DATABASE);Who;\","
      "\"UOM FROM ITEM --;Bad;\","
      "\"I.CATEGORY;Cat;\","
      "\"ADFIELD1;Extra;\"");
  AddItem("S1");
  AddItem("S2");
  TFrmMastItemList* list = MakeList<TFrmMastItemList>();
  EXPECT_EQ(GridColumns(*list), (TColumns{{"ITEMCODE", "Item ID"}, {"DESCRIPT", "Desc"}, {"ADFIELD1", "Extra"}}));
  const std::string sql = list->qryItemList->SQL.Text();
  for (const char* injected : {"RDB$", "--", "FROM ITEM --", "I.CATEGORY"})
    EXPECT_EQ(sql.find(injected), std::string::npos) << injected << " in " << sql;
  // Both items still load, so dropping entries leaves a statement that runs.
  EXPECT_EQ(list->RecordCount(), 2);
}

// BOMLIST has a DESCRIPT of its own: a bare column name would be ambiguous once the phantom join is on.
TEST_F(ItemListVariants, PickListColumnsStayUnambiguousWhenTheCriteriaJoinBomList) {
  AddItem("J1");
  AddItem("J2");
  // Created by hand rather than through MakeList, because the phantom criterion must be set before
  // the first load.
  auto* list = TFrmItemList::CreateEmbedded<TFrmMastItemList>("VariantList", host_, panel_);
  list->Criteria().ExcludePhantomBoms = true;
  ASSERT_NO_THROW(list->LoadList(true));
  EXPECT_EQ(list->RecordCount(), 2);
  EXPECT_EQ(FieldText(*list, "J2", "DESCRIPT"), "Item J2");
}

TEST_F(ItemListVariants, QuantityOnHandIsTheSumOfTheItemsStockHistory) {
  SetItemPickList("\"ITEMCODE;Item;\",\"QTYONHAND;On Hand;\"");
  // ITEM.QTYONHAND is deliberately out of step: the list must read the history, not the item row.
  AddItem("Q1", ", QTYONHAND", ", 99");
  AddItem("Q2");
  AddItem("Q3", ", QTYONHAND", ", 7");
  AddStock("Q1", 5);
  AddStock("Q1", 2.5);
  AddStock("Q1", -1);
  AddStock("Q2", 10);
  AddStock("QX", 1000);  // another item's history
  TFrmMastItemList* master = MakeList<TFrmMastItemList>();
  TFrmAdjustItemList* adjust = MakeList<TFrmAdjustItemList>();
  // The casts give both pointers the common base type, without which the braced list has no single
  // element type. A row that is not found yields -1, which matches neither expected sum.
  for (TFrmItemList* list : {static_cast<TFrmItemList*>(master), static_cast<TFrmItemList*>(adjust)}) {
    EXPECT_DOUBLE_EQ(list->LocateItem("Q1") ? list->FieldByName("QTYONHAND").AsFloat() : -1, 6.5);
    EXPECT_DOUBLE_EQ(list->LocateItem("Q2") ? list->FieldByName("QTYONHAND").AsFloat() : -1, 10);
    EXPECT_EQ(FieldText(*list, "Q3", "QTYONHAND"), "<null>");
  }
}

TEST_F(ItemListVariants, TheAdjustListShowsQuantityOnHandBoldRightAfterTheItemCode) {
  AddItem("B1");
  AddStock("B1", 4);
  TFrmAdjustItemList* list = MakeList<TFrmAdjustItemList>();
  ui::TDBGrid& grid = *list->GridItemList;
  ui::TGridColumn* code = grid.ColumnByFieldName("ITEMCODE");
  ui::TGridColumn* qty = grid.ColumnByFieldName("QTYONHAND");
  // Both pointers are used directly below, so a missing column has to end the test here.
  ASSERT_TRUE(code && qty);
  EXPECT_EQ(code->Index(), 0);
  EXPECT_EQ(qty->Index(), 1);
  EXPECT_EQ(qty->HeaderAlignment, ui::TAlignment::taRightJustify);
  EXPECT_EQ(code->HeaderAlignment, ui::TAlignment::taLeftJustify);
  const ui::TCellDrawInfo qtyCell = grid.DrawCell(0, qty);
  EXPECT_TRUE(qtyCell.FontStyle & ui::fsBold);
  EXPECT_EQ(qtyCell.Value.AsFloat(), 4);
  EXPECT_FALSE(grid.DrawCell(0, code).FontStyle & ui::fsBold);
  EXPECT_FALSE(grid.DrawCell(0, grid.ColumnByFieldName("DESCRIPT")).FontStyle & ui::fsBold);
  // A second load rebuilds the columns: the quantity stays bold and second.
  list->LoadList(true);
  // Looked up again because the reload replaced the grid's columns; the pointer fetched earlier
  // must not be used any more.
  qty = grid.ColumnByFieldName("QTYONHAND");
  EXPECT_EQ(qty->Index(), 1);
  EXPECT_TRUE(grid.DrawCell(0, qty).FontStyle & ui::fsBold);
}

TEST_F(ItemListVariants, CharCountCountsTheItemsCharacteristicRowsAndIsZeroWithoutARow) {
  AddItem("C1");
  AddItem("C2");
  AddItem("C3");
  for (const char* name : {"COLOUR", "SIZE", "GRADE"}) AddCharacteristic("C1", name);
  AddCharacteristic("C3", "COLOUR");
  // The items are given three, no and one characteristic, so a count taken from the wrong row or
  // over the whole table would show.
  TFrmAdjustItemList* list = MakeList<TFrmAdjustItemList>();
  const std::vector<std::pair<std::string, int>> expected = {{"C1", 3}, {"C2", 0}, {"C3", 1}};
  for (const auto& [code, count] : expected) {
    ASSERT_TRUE(list->LocateItem(code));
    EXPECT_EQ(list->GetCharCount(), count) << code;
  }
  // Zero is also expected where there is no current row at all: after a search without a match, on
  // a closed list, and on one created but never loaded.
  list->edtTextSearch->SetText("NOSUCHITEM");
  list->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(list->RecordCount(), 0);
  EXPECT_EQ(list->GetCharCount(), 0);
  list->CloseList();
  EXPECT_EQ(list->GetCharCount(), 0);
  EXPECT_EQ(MakeList<TFrmAdjustItemList>(false)->GetCharCount(), 0);
}

// A page longer than what is read at once shows the same rows, order, count and sums as one read whole, and
// reads its rows as they are shown rather than every item's history when it opens.
TEST_F(ItemListVariants, ALongPageIsReadAsShownWithTheCountAndSumsOfTheWholePage) {
  SetItemPickList("\"ITEMCODE;Item;\",\"QTYONHAND;On Hand;\"");
  std::vector<std::pair<std::string, double>> items;
  for (int i = 0; i < 260; ++i) {
    char code[8];
    // The zero-padded number makes the order of the codes equal to the order of insertion, so row
    // r of the list can be compared with items[r].
    std::snprintf(code, sizeof code, "L%03d", i);
    AddItem(code);
    double sum = 0;
    // Items get no, one or two stock rows in turn. Item 1 has one row and the sum 1; item 2 has
    // two rows, 2 + 3 = 5; item 248 has 248 + 249 = 497, the value checked further down.
    for (int k = 0; k < i % 3; ++k) {
      AddStock(code, i + k);
      sum += i + k;
    }
    items.emplace_back(code, sum);
  }
  // Created without rows so that the page size is in place before the first search; 250 of the 260
  // items then leave a second page of ten.
  TFrmAdjustItemList* list = MakeList<TFrmAdjustItemList>(false);
  list->Criteria().PageSize = 250;
  list->Search();
  EXPECT_EQ(list->lblCount->Caption(), " 250 of 260");
  EXPECT_TRUE(list->btnNextChunk->Visible());
  EXPECT_EQ(list->RecordCount(), 250);
  // Must come before the loop, whose FetchTo calls read the rest of the page. The record count is
  // already 250 here although fewer rows have been read.
  EXPECT_LT(list->qryItemList->RowsRead(), 250);
  db::TDataSet& rows = *list->qryItemList;
  for (int r = 0; r < 250; ++r) {
    ASSERT_TRUE(rows.FetchTo(r)) << r;
    EXPECT_EQ(rows.ValueAt(r, list->FieldByName("ITEMCODE")).AsString(), items[r].first);
    const base::Variant qty = rows.ValueAt(r, list->FieldByName("QTYONHAND"));
    // A sum of zero occurs just for items without stock rows, whose quantity is null, so both
    // sides turn that case into -1.
    EXPECT_EQ(qty.IsNull() ? -1 : qty.AsFloat(), items[r].second == 0 ? -1 : items[r].second) << items[r].first;
  }
  // Row numbers start at 0, so 250 is the first one past the page: fetching must stop there and
  // not run on into the next page.
  EXPECT_FALSE(rows.FetchTo(250));
  EXPECT_EQ(list->RecordCount(), 250);
  EXPECT_EQ(FieldText(*list, "L248", "QTYONHAND"), "497");
  list->btnNextChunk->Click();
  EXPECT_EQ(list->lblCount->Caption(), " 260");
  EXPECT_FALSE(list->btnNextChunk->Visible());
  EXPECT_EQ(list->RecordCount(), 260);
}

// The buttons follow the focused row however it moves, not only when the user presses them.
TEST_F(ItemListVariants, NavigationButtonsFollowTheRowALocateMovesTo) {
  for (const char* code : {"N1", "N2", "N3"}) AddItem(code);
  TFrmMastItemList* list = MakeList<TFrmMastItemList>();
  struct TStep {
    const char* code;
    bool prev, next;
  };
  // The steps go from the last row to the middle and then to the first, so each one changes at
  // least one of the two buttons.
  for (const TStep& step : {TStep{"N3", true, false}, TStep{"N2", true, true}, TStep{"N1", false, true}}) {
    ASSERT_TRUE(list->LocateItem(step.code));
    EXPECT_EQ(list->btnPrevItem->Enabled(), step.prev) << step.code;
    EXPECT_EQ(list->btnNextItem->Enabled(), step.next) << step.code;
  }
}

}  // namespace
}  // namespace items_test
