// Change Inventory Cost: the list of items with stock, the New Cost checks, and the cost-change rows of an
// update, which move every location's stock out at the old average and back at the new cost.
#include "areas/inventory/entry/change_inv_cost.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/inventory_fixture.h"
#include "core/ui/dialogs/list_dialog.h"
#include "platform/db/database.h"
#include "platform/db/fields.h"
#include "testing/ui/ui_script.h"

namespace inventory_test {
namespace {

using inventory::TfrmChangeInvCostFrm;

// Gives each test two locations, two categories and a form that is made on first use. Test data
// goes in by direct SQL, while new costs are set through the form's dataset so that its field
// checks run as they would for a user.
class ChangeInvCostTest : public InventoryDbTest {
 protected:
  // The base set-up comes first because the inserts below need its database.
  void SetUp() override {
    InventoryDbTest::SetUp();
    for (const char* loc : {"A", "B"}) Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES (?, 'Bin')", {loc});
    Exec("INSERT INTO ICATEG (CATEGORY) VALUES ('PARTS')");
    Exec("INSERT INTO ICATEG (CATEGORY) VALUES ('TOOLS')");
  }
  void TearDown() override {
    // Freed before the base class tears down the database the form works on.
    if (form_) form_->Free();
    InventoryDbTest::TearDown();
  }
  // An item with its ledger rows (location, quantity) at the average cost.
  void StockItem(const std::string& code, const std::vector<std::pair<std::string, double>>& rows, double avg,
                 const std::string& category = "PARTS", double lastCost = 7, double price = 11) {
    // COST is fixed at 5, and last cost and price default to 7 and 11, so with an average of 3 a
    // value taken from the wrong column shows up in an assertion.
    AddItem(code, ", CATEGORY, LASTCOST, PRICE, COST", ", '" + category + "', " + std::to_string(lastCost) + ", " +
                                                           std::to_string(price) + ", 5");
    double total = 0;
    for (const auto& [loc, qty] : rows) {
      Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST) VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, "
           "'BEGBAL', ?, ?)",
           {code, loc, qty, avg});
      total += qty;
    }
    // Sets the item's totals to agree with the ledger rows above: 6 at A and 2 at B give 8 on
    // hand.
    Exec("UPDATE ITEM SET QTYONHAND = ?, AVGCOST = ? WHERE ITEMCODE = ?", {total, avg, code});
  }
  // The first call creates and initialises the form; later calls return the same one, so its list
  // and log carry over between steps of a test.
  TfrmChangeInvCostFrm& Form() {
    if (!form_) {
      form_ = ui::Create<TfrmChangeInvCostFrm>(nullptr);
      form_->InitForm();
    }
    return *form_;
  }
  bool Locate(const std::string& item) { return Form().dSetItemWork.Locate("ITEMCODE", item); }
  void SetNewCost(const std::string& item, double cost) {
    // A failed ASSERT here leaves only this helper, and the calling test goes on.
    ASSERT_TRUE(Locate(item)) << item;
    Form().dSetItemWork.Edit();
    Form().dSetItemWork.FieldByName("NEWCOST").SetAsFloat(cost);
    Form().dSetItemWork.Post();
  }
  // Scripts the answer in advance, so it must be called before the click that raises the question.
  void ConfirmUpdate() {
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Update the costs of all items selected?", ui::mrYes);
  }
  struct TRow {
    std::string Loc;
    double Qty, Cost;
    bool operator==(const TRow&) const = default;
  };
  // Ordered by ITEMHUNO, which is drawn from a generator, so the rows come back in the order they
  // were posted.
  std::vector<TRow> CostChanges(const std::string& item) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText("SELECT ITEMLOC, QTY, COST FROM ITEMH WHERE ITEMCODE = :I AND TYPES = 'COSTCHG' ORDER BY ITEMHUNO");
    q.ParamByName("I").Value = item;
    std::vector<TRow> rows;
    for (q.Open(); !q.Eof(); q.Next())
      rows.push_back({q.Fields(0).AsString(), q.Fields(1).AsFloat(), q.Fields(2).AsFloat()});
    return rows;
  }
  testing_support::TScriptedDialogs dialogs;
  TfrmChangeInvCostFrm* form_ = nullptr;
};

TEST_F(ChangeInvCostTest, AnUpdateTakesEachLocationOutAtTheOldAverageAndBackAtTheNewCost) {
  StockItem("GEAR", {{"A", 6}, {"B", 2}}, 3);
  Form().btnRetrieveClick();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITYPE WHERE TYPES = 'COSTCHG'"), 1) << "the type the screen posts";
  // 4.5 is exact in binary, which lets the checks below compare doubles for equality.
  SetNewCost("GEAR", 4.5);
  ConfirmUpdate();
  ASSERT_TRUE(Form().btnUpdateClick());
  // Both locations go out before either comes back, so no stock at 3 is left to blend in. With
  // only A moved, a weighted average would be (2 * 3 + 6 * 4.5) / 8 = 4.125 instead of 4.5.
  EXPECT_EQ(CostChanges("GEAR"),
            (std::vector<TRow>{{"A", -6, 3}, {"B", -2, 3}, {"A", 6, 4.5}, {"B", 2, 4.5}}));
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 4.5);
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'GEAR'"), 8);
  EXPECT_EQ(Number("SELECT PRICE FROM ITEM WHERE ITEMCODE = 'GEAR'"), 11) << "price untouched";
  EXPECT_EQ(Number("SELECT LASTCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 7) << "last cost untouched";
  // Equal minimum and maximum show that all the rows carry the same reference.
  EXPECT_EQ(Value("SELECT MIN(REFERENCE) || '/' || MAX(REFERENCE) FROM ITEMH WHERE TYPES = 'COSTCHG'"),
            "Change Inventory Cost/Change Inventory Cost");
  // Two rows out and two rows in, each with a number of its own.
  EXPECT_EQ(Number("SELECT COUNT(DISTINCT UNIQFORREC) FROM ITEMH WHERE TYPES = 'COSTCHG'"), 4);
  // The newest row holds the quantity after the last movement: 8 - 6 - 2 + 6 + 2 = 8.
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEMH WHERE TYPES = 'COSTCHG' ORDER BY ITEMHUNO DESC ROWS 1"), 8);
  const std::vector<std::string> log = Form().memLog->Lines();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "Begin changing item costs.");
  EXPECT_EQ(log.back(), "All item costs were successfully changed.");
  // rfind with position 0 tests for a prefix, as the text after "on" varies from run to run.
  EXPECT_EQ(log[1].rfind("Item ID: GEAR for location A was changed to qty -6, cost 3 on ", 0), 0u) << log[1];
  EXPECT_TRUE(Form().tsLog->TabVisible());
  EXPECT_EQ(Form().pgcMain->ActivePage(), Form().tsLog) << "the log is shown after the update";
  EXPECT_FALSE(Company().InTransaction());
  // The list is built again: the item now has the new cost and no New Cost.
  ASSERT_TRUE(Locate("GEAR"));
  EXPECT_EQ(Form().dSetItemWork.FieldByName("AVGCOST").AsFloat(), 4.5);
  EXPECT_TRUE(Form().dSetItemWork.FieldByName("NEWCOST").IsNull());
}

// BOLT has a valid new cost and GEAR a stale average, so the test shows that one refused item also
// undoes the others.
TEST_F(ChangeInvCostTest, AnAverageChangedByAnotherUserStopsTheUpdateAndNothingIsWritten) {
  StockItem("BOLT", {{"A", 4}}, 2);
  StockItem("GEAR", {{"A", 6}, {"B", 2}}, 3);
  Form().btnRetrieveClick();
  SetNewCost("BOLT", 2.5);
  SetNewCost("GEAR", 4.5);
  // Changes the table behind the form's back: the list still shows an average of 3 while the
  // database now has 3.25.
  Exec("UPDATE ITEM SET AVGCOST = 3.25 WHERE ITEMCODE = 'GEAR'");
  ConfirmUpdate();
  try {
    Form().btnUpdateClick();
    // FAIL leaves the test at once; it does not throw, so the handler below cannot mistake it for
    // the expected error.
    FAIL() << "the update went through";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "The Avg Cost of Item \"GEAR\" has changed");
  }
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'COSTCHG'"), 0) << "the item before it is rolled back too";
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'BOLT'"), 2);
  EXPECT_FALSE(Company().InTransaction());
  EXPECT_TRUE(Form().lblErr->Visible());
  EXPECT_EQ(Form().pgcMain->ActivePage(), Form().tsLog);
  const std::vector<std::string> log = Form().memLog->Lines();
  // Guards the index of the last line but one read next.
  ASSERT_GE(log.size(), 2u);
  EXPECT_EQ(log[log.size() - 2], "An error occured to halt the process: The Avg Cost of Item \"GEAR\" has changed");
  EXPECT_NE(log.back().find("NO PART of the update will be posted"), std::string::npos);
  // After a failed update the screen closes without asking about the costs typed.
  Form().Close();
}

TEST_F(ChangeInvCostTest, NewCostsAreCheckedAsTheyAreTyped) {
  StockItem("GEAR", {{"A", 6}}, 3);
  StockItem("NUT", {{"A", 1}}, 1);
  Form().btnRetrieveClick();
  struct TCase {
    double Cost;
    const char* Message;
  };
  // 3.00001 differs from the average of 3 by only 0.00001 and still counts as the same cost, so
  // the check is not an exact comparison. The messages are compared as prefixes.
  for (const TCase& c : std::initializer_list<TCase>{
           {-0.5, "Sorry, you cannot enter a negative new cost. Use Esc to clear."},
           {3.00001, "Sorry, the Inv Cost is already "},
       }) {
    ASSERT_TRUE(Locate("GEAR"));
    Form().dSetItemWork.Edit();
    try {
      Form().dSetItemWork.FieldByName("NEWCOST").SetAsFloat(c.Cost);
      // ADD_FAILURE rather than FAIL, so that the edit is still cancelled and the next case runs.
      ADD_FAILURE() << c.Cost << " was taken";
    } catch (const core::EVyxError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.Message, 0), 0u) << e.what();
    }
    Form().dSetItemWork.Cancel();
  }
  // A row whose stock went to zero since the list was made refuses a cost.
  ASSERT_TRUE(Locate("NUT"));
  Form().dSetItemWork.Edit();
  // Changes only the row being edited, not the ITEM table. A cost of 2 is neither negative nor
  // equal to NUT's average of 1, so the refusal comes from the zero quantity.
  Form().dSetItemWork.FieldByName("QTYONHAND").SetAsFloat(0);
  EXPECT_THROW(Form().dSetItemWork.FieldByName("NEWCOST").SetAsFloat(2), core::EVyxError);
  Form().dSetItemWork.Cancel();
}

TEST_F(ChangeInvCostTest, TheListHoldsActiveItemsWithStockThatMatchTheFilters) {
  StockItem("GEAR", {{"A", 6}}, 3);
  StockItem("GEARBOX", {{"A", 1}}, 9, "TOOLS");
  StockItem("GASKET", {{"A", 2}, {"B", -2}}, 1);  // no stock
  StockItem("GEAROLD", {{"A", 2}}, 1);
  Exec("UPDATE ITEM SET ITEMSTATUS = 'In-Active' WHERE ITEMCODE = 'GEAROLD'");
  // Walks the whole list and sorts the codes, so the checks below do not depend on the order of
  // the rows.
  auto listed = [this] {
    std::vector<std::string> codes;
    for (Form().dSetItemWork.First(); !Form().dSetItemWork.Eof(); Form().dSetItemWork.Next())
      codes.push_back(Form().dSetItemWork.FieldByName("ITEMCODE").AsString());
    std::sort(codes.begin(), codes.end());
    return codes;
  };
  Form().btnRetrieveClick();
  EXPECT_EQ(listed(), (std::vector<std::string>{"GEAR", "GEARBOX"}));
  EXPECT_EQ(Form().CriteriaDescription(), "List All Items");
  EXPECT_EQ(Form().txtRows->Caption(), "Rows: 2");
  EXPECT_TRUE(Form().dSetItemWork.FieldByName("NEWCOST").IsNull());
  // No receipt date is known to the list: the column is empty, not the last day of 1899.
  EXPECT_TRUE(Form().dSetItemWork.FieldByName("LASTPORECEIPT").IsNull());
  EXPECT_EQ(Form().dSetItemWork.FieldByName("LASTPORECEIPT").DisplayText(), "");
  // Lower case "gear" must match part of a code in any case. It fits both GEAR and GEARBOX, and
  // unticking PARTS then leaves only GEARBOX.
  Form().edtItemId->SetText("gear");
  Form().lbxICategSrc->SetChecked(Form().lbxICategSrc->Items().IndexOf("PARTS"), false);
  Form().btnRetrieveClick();
  EXPECT_EQ(listed(), (std::vector<std::string>{"GEARBOX"}));
  EXPECT_EQ(Form().CriteriaDescription(), "Item: 'gear' | Cat: TOOLS");
  // A filter with a quote is a literal, not part of the statement.
  Form().edtItemId->SetText("G' OR 1=1 --");
  Form().btnRetrieveClick();
  EXPECT_EQ(Form().dSetItemWork.RecordCount(), 0);
  EXPECT_EQ(Form().lblMessage->Caption(), "No rows were found for the current criteria");
  EXPECT_FALSE(Form().tsItems->TabVisible());
}

// The average is 3 for all three items, with last costs of 4, 3 and 0: only the 4 is taken over.
TEST_F(ChangeInvCostTest, MassReplaceTakesTheLastCostOnlyWhereItChangesSomething) {
  StockItem("GEAR", {{"A", 6}}, 3, "PARTS", 4);
  StockItem("SAME", {{"A", 6}}, 3, "PARTS", 3);
  StockItem("ZERO", {{"A", 6}}, 3, "PARTS", 0);
  Form().btnRetrieveClick();
  // A typed cost is put in first, so the test can tell clearing the field from merely skipping the
  // row.
  SetNewCost("SAME", 8);
  testing_support::TModalScript modals;
  // Registered before the click because the modal window has to be answered while
  // btnMassReplaceClick is still running.
  modals.OnClass("TForm", [](ui::TForm& window) {
    auto* group = window.Find<ui::TRadioGroup>("lScrlBx");
    ASSERT_NE(group, nullptr);
    group->UserSelect(0);  // "Last Cost"
    for (int i = 0; i < window.ComponentCount(); ++i)
      if (auto* b = dynamic_cast<ui::TButton*>(window.Components(i)); b && b->Caption() == "&OK") b->UserClick();
  });
  Form().btnMassReplaceClick();
  // Returns -1 for an empty field, a value that cannot be a real entry since negative costs are
  // refused.
  auto newCost = [this](const std::string& item) {
    EXPECT_TRUE(Locate(item));
    const db::TField& f = Form().dSetItemWork.FieldByName("NEWCOST");
    return f.IsNull() ? -1.0 : f.AsFloat();
  };
  EXPECT_EQ(newCost("GEAR"), 4);
  EXPECT_EQ(newCost("SAME"), -1) << "a cost equal to the average is cleared";
  EXPECT_EQ(newCost("ZERO"), -1);
  EXPECT_TRUE(Form().btnUpdate->Enabled());
}

// Covers two ways an update ends before posting: with no new cost it shows a message and returns
// false, and with a transaction already open it throws.
TEST_F(ChangeInvCostTest, AnUpdateWithoutNewCostsOrWithAPendingTransactionDoesNothing) {
  StockItem("GEAR", {{"A", 6}}, 3);
  Form().btnRetrieveClick();
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "Sorry - you must first define a New Cost for at least one item.",
                 ui::mrOk);
  EXPECT_FALSE(Form().btnUpdateClick());
  SetNewCost("GEAR", 5);
  ConfirmUpdate();
  // Opened by the test itself, so the form finds a transaction that it does not own.
  Company().StartTransaction();
  EXPECT_THROW(Form().btnUpdateClick(), core::EVyxError);
  EXPECT_TRUE(Company().InTransaction()) << "a transaction the screen did not start is left alone";
  Company().Rollback();
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'COSTCHG'"), 0);
}

}  // namespace
}  // namespace inventory_test
