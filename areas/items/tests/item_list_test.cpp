/*
 * Checks the base item list embedded in a host panel: paging, text search, locating a row and
 * excluding items. Each test builds its list over the same five items, A1 to A5, and differs
 * mainly in the page size. It then works the list through its buttons, search box or methods and
 * reads the result from the count label, the row count and the selected code.
 */
#include "areas/items/master/item_list.h"

#include <gtest/gtest.h>

#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/program_state.h"
#include "core/data/registry/sys_db_obj.h"
#include "core/data/settings/vyx_system_settings_obj.h"
#include "platform/ui/model/application.h"

namespace items_test {
namespace {

using namespace items;

class ItemList : public ItemListHostTest {
 protected:
  // The base setup has to run first, since the items are added through its helper.
  void SetUp() override {
    ItemListHostTest::SetUp();
    for (const char* code : {"A1", "A2", "A3", "A4", "A5"}) AddItem(code);
  }
  // The page size and columns are put into the criteria before LoadList, which builds the query
  // and the grid from them.
  TFrmItemList* MakeList(int pageSize) {
    auto* list = TFrmItemList::CreateEmbedded<TFrmItemList>("ItemListA", host_, panel_);
    list->Criteria().PageSize = pageSize;
    list->Criteria().Columns.AddColumn("I.ITEMCODE", "ITEMCODE", "Item ID");
    list->Criteria().Columns.AddColumn("I.DESCRIPT", "DESCRIPT", "Description");
    list->LoadList(true);
    return list;
  }
};

// The label counts the rows shown so far, not the page: 2, then 4, then 5. Once all are shown the
// "of 5" part disappears together with the next button.
TEST_F(ItemList, PagesOfTwoOverFiveItemsCountUpAndTheLastHidesNext) {
  TFrmItemList* list = MakeList(2);
  EXPECT_EQ(list->lblCount->Caption(), " 2 of 5");
  EXPECT_TRUE(list->btnNextChunk->Visible());
  list->btnNextChunk->Click();
  EXPECT_EQ(list->lblCount->Caption(), " 4 of 5");
  EXPECT_TRUE(list->btnNextChunk->Visible());
  list->btnNextChunk->Click();
  EXPECT_EQ(list->lblCount->Caption(), " 5");
  EXPECT_FALSE(list->btnNextChunk->Visible());
  EXPECT_EQ(list->RecordCount(), 5);
  EXPECT_EQ(list->GridItemList->ColumnCount(), 2);
  EXPECT_EQ(list->GridItemList->Columns(0)->Caption(), "Item ID");
}

// Five rows exactly fill a page of five, the edge case where a full page must not be taken as a
// sign of more rows.
TEST_F(ItemList, AFullLastPageCountsAndFindsNoMoreRows) {
  TFrmItemList* list = MakeList(5);
  EXPECT_EQ(list->lblCount->Caption(), " 5");
  EXPECT_FALSE(list->btnNextChunk->Visible());
  EXPECT_EQ(list->ItemCount(), 5);
}

TEST_F(ItemList, TheCriteriaButtonIsRedWhileTheTextNarrowsTheList) {
  TFrmItemList* list = MakeList(100);
  EXPECT_NE(list->pnlCriteria->Color(), ui::clRed);
  list->edtTextSearch->SetText("A3");
  list->edtTextSearch->UserKeyPress(U'\r');
  EXPECT_EQ(list->RecordCount(), 1);
  EXPECT_EQ(list->pnlCriteria->Color(), ui::clRed);
  EXPECT_EQ(list->GetSelectedItemCode(), "A3");
  // Two buttons, told apart by their pictures: search, and clear and search.
  EXPECT_FALSE(list->btnCriteriaDropdown->Glyph.Empty());  // the criteria buttons show what they are
  EXPECT_FALSE(list->btnCriteriaReset->Glyph.Empty());
  ASSERT_EQ(list->edtTextSearch->ButtonCount(), 2);
  EXPECT_EQ(list->edtTextSearch->Buttons(0).Hint, "Search");
  EXPECT_EQ(list->edtTextSearch->Buttons(1).Hint, "Clear");
  // One click both empties the box and searches again; no Enter follows, yet all five rows are
  // back.
  list->edtTextSearch->UserClickButton(1);
  EXPECT_EQ(list->edtTextSearch->Text(), "");
  EXPECT_EQ(list->RecordCount(), 5);
  EXPECT_EQ(list->pnlCriteria->Color(), ui::clBtnFace);
}

TEST_F(ItemList, LocatingAMissingItemKeepsTheRowAndSendsNoNotice) {
  TFrmItemList* list = MakeList(100);
  ASSERT_TRUE(list->LocateItem("A4"));
  int notices = 0;
  // Attached after the move to A4, so the counter sees just the failed locate, which must add
  // nothing, and the move to A2, which adds one.
  list->OnItemChanged = [&](TFrmItemList&) { ++notices; };
  EXPECT_FALSE(list->LocateItem("ZZ"));
  EXPECT_EQ(list->GetSelectedItemCode(), "A4");
  EXPECT_EQ(notices, 0);
  EXPECT_TRUE(list->LocateItem("A2"));
  EXPECT_EQ(notices, 1);
}

TEST_F(ItemList, ExcludedItemsAndAnEmptyListGiveNoCode) {
  TFrmItemList* list = MakeList(100);
  base::TStringList excluded;
  excluded.Add("A1");
  excluded.Add("A2");
  // The exclusion takes effect with the Search that follows. With A1 and A2 gone, the first
  // remaining row, A3, is the selected one.
  list->SetExcludedItems(excluded);
  list->Search();
  EXPECT_EQ(list->RecordCount(), 3);
  EXPECT_EQ(list->GetSelectedItemCode(), "A3");
  list->CloseList();
  EXPECT_EQ(list->GetSelectedItemCode(), "");
  EXPECT_EQ(list->lblCount->Caption(), " ");
}

}  // namespace
}  // namespace items_test
