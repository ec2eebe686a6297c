// Reconcile Book Values: the items whose book value and quantity x average differ, and the book-value changes
// that bring them together, one item per transaction.
#include "areas/inventory/entry/reconcile_book_values.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/inventory_fixture.h"
#include "core/data/settings/decimal_settings.h"
#include "platform/db/database.h"
#include "platform/db/fields.h"
#include "platform/ui/model/application.h"
#include "testing/ui/ui_script.h"

namespace inventory_test {
namespace {

using inventory::TfrmReconcileBookValues;

class ReconcileBookValuesTest : public InventoryDbTest {
 protected:
  void SetUp() override {
    InventoryDbTest::SetUp();
    for (const char* loc : {"A", "B", "DOCK"}) Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES (?, 'Bin')", {loc});
  }
  void TearDown() override {
    if (form_) form_->Free();
    InventoryDbTest::TearDown();
  }
  // An item at the average with ledger rows of (location, quantity, cost).
  void Item(const std::string& code, double avg, const std::vector<std::tuple<std::string, double, double>>& rows,
            const std::string& receiptLoc = {}) {
    AddItem(code, ", AVGCOST, LOCATIONR", ", " + std::to_string(avg) + ", " +
                                              (receiptLoc.empty() ? "NULL" : "'" + receiptLoc + "'"));
    double total = 0;
    for (const auto& [loc, qty, cost] : rows) {
      Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST) VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, "
           "'POREC', ?, ?)",
           {code, loc, qty, cost});
      total += qty;
    }
    Exec("UPDATE ITEM SET QTYONHAND = ? WHERE ITEMCODE = ?", {total, code});
  }
  TfrmReconcileBookValues& Form() {
    if (!form_) {
      form_ = ui::Create<TfrmReconcileBookValues>(nullptr);
      form_->InitForm();
      form_->LoadList();
    }
    return *form_;
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> codes;
    db::TMemData& d = Form().dSetReconcile;
    for (d.First(); !d.Eof(); d.Next()) codes.push_back(d.FieldByName("ITEMCODE").AsString());
    return codes;
  }
  struct TRow {
    std::string Loc;
    double Qty, Cost;
    bool operator==(const TRow&) const = default;
  };
  std::vector<TRow> ValueChanges(const std::string& item) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText(
        "SELECT ITEMLOC, QTY, COST FROM ITEMH WHERE ITEMCODE = :I AND TYPES = 'VALCHG' AND REFERENCE = 'Change Book "
        "Value' ORDER BY ITEMHUNO");
    q.ParamByName("I").Value = item;
    std::vector<TRow> rows;
    for (q.Open(); !q.Eof(); q.Next())
      rows.push_back({q.Fields(0).AsString(), q.Fields(1).AsFloat(), q.Fields(2).AsFloat()});
    return rows;
  }
  double BookValue(const std::string& item) {
    return Number("SELECT COALESCE(SUM(QTY * COST), 0) FROM ITEMH WHERE ITEMCODE = ?", {item});
  }
  void Reconcile() {
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Reconcile all selected items?", ui::mrYes);
    ASSERT_TRUE(Form().btnUpdateClick());
  }
  testing_support::TScriptedDialogs dialogs;
  TfrmReconcileBookValues* form_ = nullptr;
};

TEST_F(ReconcileBookValuesTest, OnlyItemsWhoseBookValueDiffersAreListed) {
  Item("GEAR", 2.5, {{"A", 3, 2.5}, {"B", 1, 3.5}});  // book 11 against 10
  Item("EVEN", 2, {{"A", 5, 2}});
  Item("CENT", 2, {{"A", 5, 2.0008}});  // 10.004 rounds to the same cents as 10
  EXPECT_EQ(Listed(), (std::vector<std::string>{"GEAR"}));
  EXPECT_EQ(Form().txtRows->Caption(), "Rows: 1");
  EXPECT_EQ(Form().lblMsg->Caption(), "Please select the items that you wish to adjust and click the 'Reconcile' button.");
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITYPE WHERE TYPES = 'VALCHG'"), 1);
  Form().dSetReconcile.First();
  EXPECT_EQ(Form().dSetReconcile.FieldByName("BOOKVALUE").AsFloat(), 11);
  EXPECT_EQ(Form().dSetReconcile.FieldByName("UNITXINVCOST").AsFloat(), 10);
  EXPECT_EQ(Form().dSetReconcile.FieldByName("RECONCILE").AsInteger(), 1);
  // The Inv Cost column shows the average as a unit cost in the currency's format.
  ui::TDBGrid& grid = *Form().grdReconcile;
  const std::string shown = grid.CellText(0, grid.ColumnByFieldName("AVGCOST"));
  EXPECT_EQ(shown, core::GetDecimalSettings().FormatUnitCost(2.5));
  EXPECT_NE(shown, "2.5");

  // The list is read under the hourglass, which goes once it is shown.
  ui::TCursor during = ui::crDefault;
  Form().qryBookDiscrep.AfterOpen = [&](db::TDataSet&) { during = ui::Screen().Cursor(); };
  Form().LoadList();
  EXPECT_EQ(during, ui::crHourGlass);
  EXPECT_EQ(ui::Screen().Cursor(), ui::crDefault);
}

// The ledger rows of several items lie between each other, as a company posts them; each listed item carries
// the totals of its own rows, and rows of a code the item table lacks list nothing.
TEST_F(ReconcileBookValuesTest, EachItemIsListedOnceInCodeOrderWithTheTotalsOfItsOwnRows) {
  AddItem("BOLT", ", AVGCOST", ", 1");
  AddItem("AXLE", ", AVGCOST", ", 2");
  AddItem("CLIP", ", AVGCOST", ", 3");
  for (const auto& [item, loc, qty, cost] : std::initializer_list<std::tuple<const char*, const char*, double, double>>{
           {"BOLT", "B", 4, 1.5}, {"AXLE", "A", 1, 2}, {"GONE", "A", 7, 9}, {"BOLT", "A", -1, 1},
           {"CLIP", "A", 2, 3}, {"AXLE", "B", 2, 4}, {"BOLT", "B", 1, 2}, {"CLIP", "B", 1, 3}})
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST) VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, "
         "'POREC', ?, ?)",
         {item, loc, qty, cost});
  struct TListed {
    std::string Item;
    double Qty, UnitsXCost, Book;
    bool operator==(const TListed&) const = default;
  };
  std::vector<TListed> listed;
  db::TMemData& d = Form().dSetReconcile;
  for (d.First(); !d.Eof(); d.Next())
    listed.push_back({d.FieldByName("ITEMCODE").AsString(), d.FieldByName("QTY").AsFloat(),
                      d.FieldByName("UNITXINVCOST").AsFloat(), d.FieldByName("BOOKVALUE").AsFloat()});
  // CLIP's 3 units at 3 match its book value of 9 and stay off the list.
  EXPECT_EQ(listed, (std::vector<TListed>{{"AXLE", 3, 6, 10}, {"BOLT", 4, 4, 7}}));
  EXPECT_EQ(Form().txtRows->Caption(), "Rows: 2");
}

// Listed are the items COMPARE_CURRENCY finds apart at cents both ways (units x cost against book value, and
// their difference against nothing), at the edges of its rounding, of its more-than-1 rule and of the sign.
TEST_F(ReconcileBookValuesTest, AnItemIsListedExactlyWhenCompareCurrencyFindsItsValuesApartAtCents) {
  struct TCase {
    const char* Item;
    const char* Avg;  // SQL, so that a missing average can be NULL
    double Qty, Cost;
    bool Listed;
  };
  const TCase cases[] = {
      {"C01", "2", 5, 2.001, true},          // 10.005 against 10: half a cent, nudged up
      {"C02", "2", 5, 2.00098, false},       // 10.0049: rounds to the same cents
      {"C03", "-2", 5, -2.001, true},        // the same below zero
      {"C04", "-2", 5, -2.00098, false},
      {"C05", "1", 1, 2.0001, true},         // more than 1 apart
      {"C06", "1", 1, 1.99, true},           // 0.99 apart
      {"C07", "NULL", 2, 3, false},          // no average: the difference is no amount, and counts as none
      {"C08", "2", 2, 3, true},
      {"C09", "1000000", 1000, 1000000.000004, false},
      {"C10", "1000000", 1000, 1000000.00001, true},
      {"C11", "0.1", 3, 0.1, false},         // 0.30000000000000004 against 0.3
  };
  for (const TCase& c : cases) {
    AddItem(c.Item, ", AVGCOST", std::string(", ") + c.Avg);
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST) VALUES (GEN_ID(NEXTUNIID, 1), ?, 'A', "
         "'POREC', ?, ?)",
         {c.Item, c.Qty, c.Cost});
  }
  // A row whose code differs from an item's by trailing blanks alone is that item's, as a join on it finds.
  AddItem("C12", ", AVGCOST", ", 1");
  for (const char* code : {"C12", "C12  "})
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST) VALUES (GEN_ID(NEXTUNIID, 1), ?, 'A', "
         "'POREC', 1, 1.5)",
         {code});
  std::vector<std::string> expected, byProcedure;
  for (const TCase& c : cases)
    if (c.Listed) expected.push_back(c.Item);
  expected.push_back("C12");
  db::TQuery q;
  q.SetDatabase(&Company());
  q.SQL.SetText(
      "SELECT I.ITEMCODE FROM ITEM I JOIN (SELECT ITEMCODE, SUM(QTY) QTY, SUM(QTY * COST) BOOK FROM ITEMH GROUP BY "
      "ITEMCODE) H ON H.ITEMCODE = I.ITEMCODE WHERE (SELECT COMPARE_RESULT FROM COMPARE_CURRENCY(H.QTY * I.AVGCOST, "
      "H.BOOK)) <> 0 AND (SELECT COMPARE_RESULT FROM COMPARE_CURRENCY(H.QTY * I.AVGCOST - H.BOOK, 0)) <> 0 ORDER BY 1");
  for (q.Open(); !q.Eof(); q.Next()) byProcedure.push_back(q.Fields(0).AsString());
  EXPECT_EQ(byProcedure, expected) << "the cases themselves";
  EXPECT_EQ(Listed(), expected);
  ASSERT_TRUE(Form().dSetReconcile.Locate("ITEMCODE", std::string("C12")));
  EXPECT_EQ(Form().dSetReconcile.FieldByName("QTY").AsFloat(), 2);
  EXPECT_EQ(Form().dSetReconcile.FieldByName("BOOKVALUE").AsFloat(), 3);
}

TEST_F(ReconcileBookValuesTest, StockIsTakenOutAtItsBookCostAndPutBackAtTheAverage) {
  Item("GEAR", 2.5, {{"A", 3, 2.5}, {"B", 1, 3.5}});
  Reconcile();
  EXPECT_EQ(ValueChanges("GEAR"), (std::vector<TRow>{{"A", -3, 2.75}, {"B", -1, 2.75}, {"A", 3, 2.5}, {"B", 1, 2.5}}));
  EXPECT_DOUBLE_EQ(BookValue("GEAR"), 10);
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 2.5);
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'GEAR'"), 4);
  EXPECT_TRUE(Listed().empty()) << "the item leaves the list";
  EXPECT_EQ(Form().lblMsg->Caption(), "There are currently no book value discrepancies.");
  EXPECT_FALSE(Form().btnUpdate->Enabled());
}

TEST_F(ReconcileBookValuesTest, AnItemWithoutStockIsSettledAtItsReceiptLocation) {
  struct TCase {
    double Book;
    std::vector<TRow> Rows;
  };
  int n = 0;
  for (const TCase& c : std::initializer_list<TCase>{{-3, {{"DOCK", 1, 3}, {"DOCK", -1, 0}}},
                                                     {3, {{"DOCK", -1, 3}, {"DOCK", 1, 0}}}}) {
    const std::string item = "ITEM" + std::to_string(++n);
    // Two rows that cancel in quantity but leave the book value.
    Item(item, 1, {{"A", 1, c.Book > 0 ? 5 : 1}, {"A", -1, c.Book > 0 ? 2 : 4}}, "DOCK");
    ASSERT_DOUBLE_EQ(BookValue(item), c.Book);
  }
  Reconcile();
  n = 0;
  for (const TCase& c : std::initializer_list<TCase>{{-3, {{"DOCK", 1, 3}, {"DOCK", -1, 0}}},
                                                     {3, {{"DOCK", -1, 3}, {"DOCK", 1, 0}}}}) {
    const std::string item = "ITEM" + std::to_string(++n);
    EXPECT_EQ(ValueChanges(item), c.Rows) << item;
    EXPECT_DOUBLE_EQ(BookValue(item), 0) << item;
    EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = ?", {item}), 0);
  }
}

TEST_F(ReconcileBookValuesTest, AFailingItemIsRolledBackAloneAndTheOthersAreReconciled) {
  Item("ITEM1", 2, {{"A", 2, 2.5}});
  Item("ITEM2", 2, {{"A", 2, 2.5}});
  Item("ITEM3", 2, {{"A", 2, 2.5}});
  Exec("CREATE EXCEPTION TEST_REFUSED 'refused by the test'");
  Exec("CREATE TRIGGER TEST_ITEMH_REFUSE FOR ITEMH ACTIVE BEFORE INSERT AS BEGIN IF (NEW.ITEMCODE = 'ITEM2' AND "
       "NEW.QTY > 0) THEN EXCEPTION TEST_REFUSED; END");
  Reconcile();
  EXPECT_EQ(ValueChanges("ITEM1").size(), 2u);
  EXPECT_TRUE(ValueChanges("ITEM2").empty()) << "its removal is rolled back with it";
  EXPECT_EQ(ValueChanges("ITEM3").size(), 2u);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"ITEM2"}));
  const std::vector<std::string> log = Form().memLog->Lines();
  bool logged = false;
  for (const std::string& line : log)
    logged = logged || line.rfind("An error occured while reconciling item \"ITEM2\": ", 0) == 0;
  EXPECT_TRUE(logged);
  EXPECT_NE(Form().memLog->Text().find("No changes were posted for item \"ITEM2\""), std::string::npos);
  EXPECT_FALSE(Company().InTransaction());
}

TEST_F(ReconcileBookValuesTest, UntickedItemsAreLeftAndClosingWithTickedOnesAsks) {
  Item("ITEM1", 2, {{"A", 2, 2.5}});
  Item("ITEM2", 2, {{"A", 2, 2.5}});
  Form().chxAll->SetChecked(false);
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - there are no items selected.", ui::mrOk);
  EXPECT_FALSE(Form().btnUpdateClick());
  ASSERT_TRUE(Form().dSetReconcile.Locate("ITEMCODE", std::string("ITEM2")));
  Form().dSetReconcile.Edit();
  Form().dSetReconcile.FieldByName("RECONCILE").SetAsInteger(1);
  Form().dSetReconcile.Post();
  Reconcile();
  EXPECT_TRUE(ValueChanges("ITEM1").empty());
  EXPECT_EQ(ValueChanges("ITEM2").size(), 2u);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"ITEM1"}));
  Form().Show();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "There are currently un-reconciled discrepancies.", ui::mrCancel);
  Form().Close();
  EXPECT_TRUE(Form().Visible());
}

}  // namespace
}  // namespace inventory_test
