// Beginning Balance: which items are listed, the opening stock typed on the from/to grid, and the
// beginning-balance rows Update posts (with the reversal of balances an item had already).
#include "areas/inventory/entry/item_beg_bal.h"

#include <gtest/gtest.h>

#include "areas/inventory/tests/inventory_fixture.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "platform/db/database.h"
#include "testing/ui/ui_script.h"

namespace inventory_test {
namespace {

using inventory::TFrmItemBegBal;
using inventory::TInvFromCombo;
using inventory::TInvToCombo;
using inventory::TInvTypeData;

// A test builds history with Ledger, opens the form with Form, edits through TypeCost and TypeQty,
// and reads what Update posted with BegBalRows. The form is created on first use, so items and
// ledger rows have to exist before that.
class ItemBegBalTest : public InventoryDbTest {
 protected:
  void SetUp() override {
    InventoryDbTest::SetUp();
    for (const char* loc : {"A", "B"}) Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT) VALUES (?, 'Bin')", {loc});
  }
  void TearDown() override {
    if (form_) form_->Free();
    InventoryDbTest::TearDown();
  }
  // Writes the ledger row directly, without the posting code, and leaves REFERENCE null, which is
  // how BegBalRows tells seeded rows from posted ones. AVGCOST is not touched; a test that needs
  // it passes it to AddItem.
  void Ledger(const std::string& item, const std::string& loc, double qty, const std::string& type,
              double cost = 2) {
    Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, TYPES, QTY, COST) VALUES (GEN_ID(NEXTUNIID, 1), ?, ?, ?, ?, "
         "?)",
         {item, loc, type, qty, cost});
    // Recomputes the stock from the whole ledger, so repeated calls add up: 6 and then -1 leave 5
    // on hand.
    Exec("UPDATE ITEM SET QTYONHAND = (SELECT SUM(QTY) FROM ITEMH WHERE ITEMCODE = ?) WHERE ITEMCODE = ?",
         {item, item});
  }
  // The argument counts only on the call that creates the form; afterwards it is ignored. The box
  // is ticked before LoadItems, so the first load already includes existing balances.
  TFrmItemBegBal& Form(bool includeExisting = false) {
    if (!form_) {
      form_ = ui::Create<TFrmItemBegBal>(nullptr);
      form_->chkIncludeExisting->SetChecked(includeExisting);
      form_->LoadItems();
    }
    return *form_;
  }
  // Returns null for an item that is not listed. The entry belongs to the form's list, and Update
  // reloads that list, so look the item up again afterwards.
  TInvTypeData* Type(const std::string& item) {
    for (int i = 0; i < Form().TypeList().Count(); ++i)
      if (Form().TypeList().InvTypes(i)->ItemCode() == item) return Form().TypeList().InvTypes(i);
    return nullptr;
  }
  std::vector<std::string> Listed() {
    std::vector<std::string> codes;
    for (int i = 0; i < Form().TypeList().Count(); ++i) codes.push_back(Form().TypeList().InvTypes(i)->ItemCode());
    return codes;
  }
  // A value typed into the grid: stored, then announced as the grid's commit does.
  void TypeCost(TInvFromCombo* from, double cost) {
    from->SetCost(cost);
    Form().TypeList().ValueChanged(from, from->InvTypeData().CostDef);
  }
  // Notifies with the quantity's definition, where TypeCost passes the cost's, so that the list
  // knows which value changed.
  void TypeQty(TInvToCombo* to, double qty) {
    to->SetTransQty(qty);
    Form().TypeList().ValueChanged(to, to->InvTypeData().TransQtyDef);
  }
  // The defaulted comparison checks the doubles exactly. That works here because the quantities
  // and costs used, such as 1.25, have exact binary forms.
  struct TRow {
    std::string Loc, Ref;
    double Qty, Cost;
    bool operator==(const TRow&) const = default;
  };
  // Returns the rows Update has posted, in ledger number order, so a test can check that the
  // reversal comes before the new balance.
  std::vector<TRow> BegBalRows(const std::string& item) {
    db::TQuery q;
    q.SetDatabase(&Company());
    q.SQL.SetText(
        "SELECT ITEMLOC, REFERENCE, QTY, COST FROM ITEMH WHERE ITEMCODE = :I AND TYPES = 'BEGBAL' AND REFERENCE IS "
        "NOT NULL ORDER BY ITEMHUNO");
    q.ParamByName("I").Value = item;
    std::vector<TRow> rows;
    for (q.Open(); !q.Eof(); q.Next())
      rows.push_back({q.Fields(0).AsString(), q.Fields(1).AsString(), q.Fields(2).AsFloat(), q.Fields(3).AsFloat()});
    return rows;
  }
  testing_support::TScriptedDialogs dialogs;
  TFrmItemBegBal* form_ = nullptr;
};

TEST_F(ItemBegBalTest, ItemsWithoutHistoryAreListedAndBalancesOnlyWhenAsked) {
  AddItem("BOLT");
  AddItem("GEAR");
  // GEAR has a balance and nothing else, while NUT also has an issue. That difference decides
  // whether the ticked box brings the item in.
  Ledger("GEAR", "A", 6, "BEGBAL");
  AddItem("NUT");
  Ledger("NUT", "A", 6, "BEGBAL");
  Ledger("NUT", "A", -1, "ISSUE");
  // The extra arguments are pieces of SQL added to the column and value lists, hence the leading
  // commas.
  AddItem("ONEOFF", ", CUSTMADE", ", 'T'");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"BOLT"}));
  EXPECT_FALSE(Form().Unsaved());
  form_->Free();
  // Without the reset, Form() would hand out the freed form instead of creating a new one.
  form_ = nullptr;
  EXPECT_EQ(Listed().size(), 1u);
  // No LoadItems call follows: ticking the box has to reload the list by itself.
  Form().chkIncludeExisting->SetChecked(true);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"BOLT", "GEAR"})) << "an item with other history is never listed";
  // Its stock is proposed as its balance.
  TInvTypeData* gear = Type("GEAR");
  ASSERT_NE(gear, nullptr);
  TInvFromCombo* from = gear->InvFrom(0);
  EXPECT_EQ(from->FromQty(), 6);
  ASSERT_EQ(from->ToCount(), 1);
  EXPECT_EQ(from->InvTo(0)->ToLocation(), "A");
  EXPECT_EQ(from->InvTo(0)->TransQty(), 6);
  EXPECT_FALSE(gear->FromLocDef->Shown());
  EXPECT_FALSE(gear->ProjToQtyDef->Shown());
  // Quantities proposed by the form are not user changes, so Update would leave this item alone.
  EXPECT_FALSE(Form().IsTouched(from));
  EXPECT_FALSE(Form().Unsaved());
}

TEST_F(ItemBegBalTest, ChangingABalanceReversesTheOldOneAndPostsTheNewAtTheEnteredCost) {
  AddItem("GEAR", ", AVGCOST", ", 2");
  Ledger("GEAR", "A", 6, "BEGBAL");
  Form(true);
  TInvFromCombo* from = Type("GEAR")->InvFrom(0);
  TypeQty(from->InvTo(0), 9);
  TypeCost(from, 4);
  EXPECT_TRUE(Form().Unsaved());
  ASSERT_TRUE(Form().btnUpdateClick());
  // The old 6 at cost 2 is taken out and 9 at cost 4 put in. The stock becomes 6 - 6 + 9 = 9 and
  // its value 12 - 12 + 36 = 36, which gives the average of 4 checked below.
  EXPECT_EQ(BegBalRows("GEAR"),
            (std::vector<TRow>{{"A", "Beg Bal Reverse", -6, 2}, {"A", "Beginning Balance", 9, 4}}));
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 4) << "the average is the entered cost";
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'GEAR'"), 9);
  EXPECT_FALSE(Form().Unsaved());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"GEAR"})) << "reloaded, still listed with the box ticked";
}

TEST_F(ItemBegBalTest, ATouchedItemWithTargetsNeedsACost) {
  AddItem("BOLT");
  Form();
  TInvFromCombo* from = Type("BOLT")->InvFrom(0);
  TInvToCombo* to = from->AddInvTo();
  // An added target counts as a change even while its location and quantity are still empty.
  EXPECT_TRUE(Form().IsTouched(from));
  to->SetToLocation("A");
  TypeQty(to, 5);
  // Location and quantity are filled in, so the cost is the one thing missing.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Cost must be greater than 0.", ui::mrOk);
  EXPECT_FALSE(Form().btnUpdateClick());
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMH"), 0);
  // A refused Update keeps the entries, so adding the cost is enough for the second attempt.
  TypeCost(from, 1.25);
  ASSERT_TRUE(Form().btnUpdateClick());
  // The item had no balance before, so no reversal row is written.
  EXPECT_EQ(BegBalRows("BOLT"), (std::vector<TRow>{{"A", "Beginning Balance", 5, 1.25}}));
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'BOLT'"), 1.25);
  EXPECT_TRUE(Listed().empty()) << "an item with history drops out";
}

TEST_F(ItemBegBalTest, TargetsNeedAQuantityAndALocation) {
  AddItem("BOLT");
  Form();
  TInvFromCombo* from = Type("BOLT")->InvFrom(0);
  TInvToCombo* to = from->AddInvTo();
  TypeCost(from, 2);
  // First round: cost and location are set and the quantity is missing. The second round turns
  // this around, with quantity 3 and an empty location.
  to->SetToLocation("A");
  dialogs.Expect(ui::TMsgDlgType::mtError, "You must specify a Beg Bal Qty", ui::mrOk);
  EXPECT_FALSE(Form().btnUpdateClick());
  to->SetToLocation("");
  TypeQty(to, 3);
  dialogs.Expect(ui::TMsgDlgType::mtError, "You must specify must all values", ui::mrOk);
  EXPECT_FALSE(Form().btnUpdateClick());
  EXPECT_EQ(Number("SELECT COUNT(*) FROM ITEMH"), 0);
}

TEST_F(ItemBegBalTest, DeletingEveryTargetClearsTheCostAndPostsOnlyTheReversal) {
  AddItem("GEAR", ", AVGCOST", ", 2");
  Ledger("GEAR", "A", 6, "BEGBAL");
  Form(true);
  TInvFromCombo* from = Type("GEAR")->InvFrom(0);
  EXPECT_EQ(from->Cost(), 2);
  // Removing the last target also resets the cost to 0. The cost check must then not stop Update,
  // since there is no target left to value.
  from->ToList().Delete(0);
  EXPECT_EQ(from->ToCount(), 0);
  EXPECT_EQ(from->Cost(), 0);
  EXPECT_TRUE(Form().IsTouched(from));
  ASSERT_TRUE(Form().btnUpdateClick());
  // The reversal carries the old cost of 2, although the form now shows 0.
  EXPECT_EQ(BegBalRows("GEAR"), (std::vector<TRow>{{"A", "Beg Bal Reverse", -6, 2}}));
  EXPECT_EQ(Number("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'GEAR'"), 0);
  EXPECT_EQ(Number("SELECT AVGCOST FROM ITEM WHERE ITEMCODE = 'GEAR'"), 0);
}

TEST_F(ItemBegBalTest, UntouchedItemsAreNotPostedAndClosingWithChangesAsks) {
  AddItem("BOLT");
  AddItem("GEAR", ", AVGCOST", ", 2");
  Ledger("GEAR", "A", 6, "BEGBAL");
  Form(true);
  TInvFromCombo* bolt = Type("BOLT")->InvFrom(0);
  TInvToCombo* to = bolt->AddInvTo();
  to->SetToLocation("B");
  TypeQty(to, 2);
  TypeCost(bolt, 3);
  ASSERT_TRUE(Form().btnUpdateClick());
  EXPECT_TRUE(BegBalRows("GEAR").empty()) << "untouched";
  EXPECT_EQ(BegBalRows("BOLT").size(), 1u);

  // This change is left unposted, so that closing the form has something to ask about.
  TypeCost(Type("GEAR")->InvFrom(0), 5);
  // The form must be visible first, or Visible() after Close would not prove that the close was
  // refused.
  Form().Show();
  testing_support::TModalScript modals;
  std::string asked;
  modals.On<coreui::TDlgSaveLoseCanc>([&asked](coreui::TDlgSaveLoseCanc& d) {
    asked = d.lblMsg->Caption();
    d.SetModalResult(ui::mrCancel);
  });
  Form().Close();
  EXPECT_TRUE(Form().Visible());
  EXPECT_NE(asked.find("close the Beginning Balance screen and lose your changes?"), std::string::npos) << asked;
}

}  // namespace
}  // namespace inventory_test
