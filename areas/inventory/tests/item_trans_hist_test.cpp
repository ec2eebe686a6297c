/*
 * Checks the list of an item's ledger rows: pages of 1000, the types it shows, rounding in the
 * query, and what survives a reload. Tests fill the ledger with Rows(), then create the list
 * through List() and call LoadItem. Settings and characteristic columns have to be in place before
 * that load, because the queries and grid columns are built from them.
 */
#include "areas/inventory/views/item_trans_hist.h"

#include <gtest/gtest.h>

#include <set>

#include "areas/inventory/tests/inventory_fixture.h"
#include "testing/item_hist_chars.h"

using inventory::TfrmItemTransactionsList;

namespace inventory_test {
namespace {

class ItemTransHistory : public InventoryDbTest {
 protected:
  // The list works on the database of the base fixture, so it goes first.
  void TearDown() override {
    list_.reset();
    InventoryDbTest::TearDown();
  }
  // `count` ledger rows of the item, one a minute, newest last, all of the type.
  void Rows(const std::string& item, int count, const std::string& type) {
    // One block loops on the server, so thousands of rows cost a single call. QTYONHAND is the
    // loop counter and thus marks the age of a row: 0 is the oldest and count - 1 the newest.
    Company().ExecuteImmediate(
        "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < " + std::to_string(count) +
        ") DO BEGIN INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST, QTYONHAND, DAT_) VALUES "
        "(GEN_ID(NEXTUNIID, 1), '" +
        item + "', 'MAIN', '" + type +
        "', 1.23456, 2.345678, :I, DATEADD(:I MINUTE TO TIMESTAMP '2026-01-01 08:00')); I = I + 1; END END");
  }
  TfrmItemTransactionsList& List() {
    // Created on first use, so a test can change settings and tables beforehand.
    if (!list_) list_.reset(ui::Create<TfrmItemTransactionsList>(nullptr));
    return *list_;
  }
  ui::TOwned<TfrmItemTransactionsList> list_;
};

TEST_F(ItemTransHistory, PagesOfAThousandRowsEndWithAShortPageAndNextDisabled) {
  AddItem("A");
  // 2300 rows make pages of 1000, 1000 and 300.
  Rows("A", 2300, "STKADJ");
  TfrmItemTransactionsList& list = List();
  list.LoadItem("A");
  EXPECT_EQ(list.RowCount(), 1000);
  EXPECT_TRUE(list.btnNext->Enabled());
  EXPECT_TRUE(list.btnNext->Visible());
  EXPECT_FALSE(list.btnPrev->Enabled());
  EXPECT_EQ(list.lblPage->Caption(), "Page 1");
  list.btnNextClick();
  list.btnNextClick();
  EXPECT_EQ(list.Page(), 3);
  EXPECT_EQ(list.RowCount(), 300);
  EXPECT_FALSE(list.btnNext->Enabled());
  EXPECT_TRUE(list.btnPrev->Enabled());
  EXPECT_EQ(list.lblPage->Caption(), "Page 3");
  // Newest first: the last page ends with the oldest row.
  list.Current().Last();
  // The value 0 is the loop counter of the first row inserted, so this is the oldest one.
  EXPECT_EQ(list.Current().FieldByName("QTYONHAND").AsFloat(), 0);
  // Turns paging off: one load then brings all 2300 rows, and the Next button has no use.
  list.miPaginateClick();
  EXPECT_EQ(list.RowCount(), 2300);
  EXPECT_EQ(list.lblPage->Caption(), "All Records");
  EXPECT_FALSE(list.btnNext->Visible());
  EXPECT_EQ(list.pnlPage->Hint(), "Pagination: Off\r\n-----------------------\r\n(right click to modify)");
}

TEST_F(ItemTransHistory, OnlyTheListedTypesAppearRoundedByTheServer) {
  Exec("UPDATE SETUP SET DECIMAL_INV_QTY = 2, DECIMAL_UNIT_COST = 3");
  core::FreeDecimalSettings();
  AddItem("A");
  // Eleven types go in and seven come out: TRANSFER, VALCHG, COSTCHG and ALTER are left out of the
  // list.
  for (const char* type : {"JOBREC", "POREC", "PICK", "ISSUE", "STKADJ", "COUNT", "BEGBAL", "TRANSFER", "VALCHG",
                           "COSTCHG", "ALTER"})
    Rows("A", 1, type);
  Rows("B", 1, "STKADJ");
  TfrmItemTransactionsList& list = List();
  list.LoadItem("A");
  std::set<std::string> types;
  for (list.Current().First(); !list.Current().Eof(); list.Current().Next())
    types.insert(list.Current().FieldByName("TYPES").AsString());
  EXPECT_EQ(types, (std::set<std::string>{"JOBREC", "POREC", "PICK", "ISSUE", "STKADJ", "COUNT", "BEGBAL"}));
  list.Current().First();
  // The field itself is rounded, not just its display: 1.23456 at two decimals is 1.23, and
  // 2.345678 at three is 2.346.
  EXPECT_DOUBLE_EQ(list.Current().FieldByName("QTY").AsFloat(), 1.23);
  EXPECT_DOUBLE_EQ(list.Current().FieldByName("COST").AsFloat(), 2.346);
  EXPECT_FALSE(list.btnNext->Visible()) << "one page only";
}

TEST_F(ItemTransHistory, RefreshKeepsTheCurrentRowAndCharacteristicsGetColumnsAfterTheFirstFive) {
  // A characteristic takes three entries: the column in the history table, the ITEMCHAR row that
  // gives the caption, and the ITEMUDF row that assigns it to the item.
  testing_support::AddItemHistCharColumn(Company(), "COLOR", false);
  Exec("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE) VALUES ('COLOR', 'Colour', 'Text')");
  AddItem("A");
  Exec("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX) VALUES ('A', 'COLOR', 'F')");
  Rows("A", 5, "STKADJ");
  TfrmItemTransactionsList& list = List();
  list.LoadItem("A");
  ASSERT_NE(list.grdTrans->ColumnByFieldName("COLOR"), nullptr);
  // Index 5 is the sixth position, right after the five fixed columns.
  EXPECT_EQ(list.grdTrans->ColumnByFieldName("COLOR")->Index(), 5);
  EXPECT_EQ(list.grdTrans->ColumnByFieldName("COLOR")->Caption(), "Colour");
  list.Current().SetRecNo(3);
  // Remembers the row by its key, since a record number can mean another row once one has been
  // added.
  const double current = list.Current().FieldByName("ITEMHUNO").AsFloat();
  Rows("A", 1, "COUNT");
  list.btnRefresh->Click();
  EXPECT_EQ(list.Current().FieldByName("ITEMHUNO").AsFloat(), current);
  EXPECT_EQ(list.RowCount(), 6);
  int colorColumns = 0;
  for (int i = 0; i < list.grdTrans->ColumnCount(); ++i)
    if (list.grdTrans->Columns(i)->FieldName() == "COLOR") ++colorColumns;
  EXPECT_EQ(colorColumns, 1) << "a reload replaces the characteristic columns";
}

// A full page can't tell whether more rows follow, so with exactly 1000 rows Next stays enabled
// and leads to an empty page. Previous must stay visible there, as the way back.
TEST_F(ItemTransHistory, AnItemWithExactlyAPageShowsNextAndAnEmptySecondPage) {
  AddItem("A");
  Rows("A", 1000, "BEGBAL");
  TfrmItemTransactionsList& list = List();
  list.LoadItem("A");
  EXPECT_TRUE(list.btnNext->Enabled());
  list.btnNextClick();
  EXPECT_EQ(list.RowCount(), 0);
  EXPECT_FALSE(list.HasRows());
  EXPECT_FALSE(list.btnRefresh->Enabled());
  EXPECT_TRUE(list.btnPrev->Visible());
}

}  // namespace
}  // namespace inventory_test
