// "Change Lot/Serial Values": moving stock of an item from one characteristic
// value to another.
#include <gtest/gtest.h>

#include "areas/inventory/posting/char_trans.h"
#include "areas/items/tests/char_test_support.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using items::TCharType;

namespace {

// BOLT carries both a characteristic that may be altered, LOT, and one that may not, PACK, whose
// values hold the factors 12 and 1. NUT has PACK alone, so it stands for an item with nothing to
// alter.
class CharTransTest : public items_test::CharsDbTest {
protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    DefineChar("LOT", TCharType::ctText);
    DefineChar("PACK", TCharType::ctTable, false, {{"BOX", 12}, {"EACH", 1}});
    AddItem("BOLT", ", AVGCOST", ", 4");
    AddItem("NUT", ", AVGCOST", ", 1");
    Assign("BOLT", "LOT");
    Assign("BOLT", "PACK");
    Assign("NUT", "PACK");
    form_.reset(ui::Create<TFrmCharTrans>(nullptr));
  }
  void TearDown() override {
    // The form goes before the base fixture is torn down, the reverse of the order in which SetUp
    // built them.
    form_.reset();
    CharsDbTest::TearDown();
  }
  TFrmCharTrans &Form() { return *form_; }
  TInvTypeData &Type() { return *form_->TypeList().InvTypes(0); }
  void Load(const std::string &item) {
    form_->edtItem->SetText(item);
    // A failed ASSERT in a helper leaves only the helper, so the test itself runs on after a load
    // that was refused.
    ASSERT_TRUE(form_->btnLoadClick());
  }
  // A target of the source row with the lot value and quantity.
  static TInvToCombo *Alter(TInvFromCombo *from, const std::string &lot,
                            double qty) {
    // Each call adds one more target, so calling this twice on the same source row splits its
    // stock over two lots.
    TInvToCombo *to = from->AddInvTo();
    to->SetValue(to->InvTypeData().FindInvFieldDef("LOT_TO"), lot);
    to->SetTransQty(qty);
    return to;
  }
  double Sum(const std::string &where) {
    // COALESCE turns the null sum of an empty selection into 0, so the conversion gets a number
    // even when no row matches.
    return base::StrToFloat(
        Value("SELECT COALESCE(SUM(QTY), 0) FROM ITEMH WHERE " + where));
  }

private:
  ui::TOwned<TFrmCharTrans> form_;
};

TEST_F(CharTransTest, OnlyCharacteristicsWithoutQuantityFactorsCanBeAltered) {
  Form().edtItem->SetText("BOLT");
  // PACK is assigned to BOLT too but stays out of the list because its values carry quantity
  // factors.
  EXPECT_EQ(Form().CharNames(), std::vector<std::string>{"LOT"});
  EXPECT_EQ(Form().ChosenChar(), "LOT");
  ASSERT_EQ(Form().cbxChar->Items().Count(), 1);
  EXPECT_EQ(Form().cbxChar->Items()[0], "LOT - LOT label");  // the name and the description
  EXPECT_EQ(Form().lblItemDescript->Caption(), "Item BOLT");
  EXPECT_TRUE(Form().btnLoad->Enabled());
  Form().edtItem->SetText("NUT");
  EXPECT_TRUE(Form().CharNames().empty());
  // The item look-up knows only items with an alterable characteristic: NUT has no description here, nor Load.
  EXPECT_EQ(Form().lblItemDescript->Caption(), "");
  EXPECT_FALSE(Form().btnLoad->Enabled());
}

TEST_F(CharTransTest,
       LoadShowsTheChosenCharacteristicEditableAndTheLocationFixed) {
  AddStock("BOLT", "A", 5, {{"LOT", "'L1'"}, {"PACK", "'EACH'"}});
  AddStock("BOLT", "B", 2, {{"LOT", "'L1'"}, {"PACK", "'EACH'"}});
  Load("BOLT");
  // Lot and pack are the same in both rows, so it is the location that keeps A and B apart as two
  // sources.
  ASSERT_EQ(Type().FromList().Count(), 2);
  EXPECT_TRUE(Type().FindInvFieldDef("LOT_TO")->Editable());
  EXPECT_FALSE(Type().FindInvFieldDef("PACK_TO")->Editable());
  EXPECT_FALSE(Type().ToLocDef->Editable());
  EXPECT_FALSE(Type().ProjToQtyDef->Shown());
  EXPECT_EQ(Type().TransQtyDef->Caption(), "Alter Qty");
  // The lot columns sit just before the target location.
  EXPECT_EQ(Type().FieldDefs().IndexOf(Type().FindInvFieldDef("LOT_TO")) + 1,
            Type().FieldDefs().IndexOf(Type().ToLocDef));
  // The location and PACK columns are read-only on a target, so a new one has to take both from
  // its source row.
  TInvToCombo *to = Type().InvFrom(0)->AddInvTo();
  EXPECT_EQ(to->ToLocation(), Type().InvFrom(0)->FromLocation());
  EXPECT_EQ(to->GetTextByName("PACK_TO"), "EACH");
}

TEST_F(CharTransTest, AlteringExactlyTheQuantityOnHandPostsTheAlterPairs) {
  AddStock("BOLT", "A", 0.3, {{"LOT", "'L1'"}, {"PACK", "'EACH'"}});
  Load("BOLT");
  Alter(Type().InvFrom(0), "L2", 0.1);
  // In doubles 0.1 + 0.2 gives 0.30000000000000004, a little more than the 0.3 on hand. An exact
  // comparison would refuse this alter as too large, so the check needs a tolerance.
  Alter(Type().InvFrom(0), "L3", 0.2);
  ASSERT_TRUE(Form().btnAlterClick());
  EXPECT_TRUE(Form().Posted());
  const std::string mine = "TYPES = 'ALTER' AND REFERENCE = 'Alter "
                           "Characteristic' AND ITEMLOC = 'A'";
  EXPECT_NEAR(Sum(mine + " AND LOT = 'L1'"), -0.3, 1e-9);
  EXPECT_NEAR(Sum(mine + " AND LOT = 'L2' AND PACK = 'EACH'"), 0.1, 1e-9);
  EXPECT_NEAR(Sum(mine + " AND LOT = 'L3' AND PACK = 'EACH'"), 0.2, 1e-9);
  // The three sums above need at least one row each, so three rows in all mean a single issue of
  // 0.3 from L1, not one per target. The cost is the AVGCOST that SetUp gave BOLT.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH WHERE " + mine + " AND COST = 4"),
            3);
  // Loaded again: the stock is now under the two new lots.
  EXPECT_EQ(Type().FromList().Count(), 2);
  EXPECT_EQ(Form().btnCancel->Caption(), "&Close");
}

// Each case breaks one rule: same lot, no quantity, no lot, and 6 out of 5 on hand.
TEST_F(CharTransTest, AlterRefusesTargetsItCannotPost) {
  struct Case {
    std::string Lot;
    double Qty;
    std::string Message;
  };
  for (const Case &c :
       {Case{"L1", 1, "You cannot change to the same LOT label"},
        Case{"L2", 0, "You must specify an Alter Qty"},
        Case{"", 1, "You must specify must all values"},
        Case{"L2", 6, "You cannot alter more than the On Hand Qty"}}) {
    SCOPED_TRACE(c.Message);
    // A refused alter leaves its stock in place, so the table is emptied to have exactly 5 on hand
    // in each pass. With earlier rows left over, the quantity of 6 could fit.
    Exec("DELETE FROM ITEMH");
    AddStock("BOLT", "A", 5, {{"LOT", "'L1'"}, {"PACK", "'EACH'"}});
    Form().Reset();
    Load("BOLT");
    Alter(Type().InvFrom(0), c.Lot, c.Qty);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, c.Message, ui::mrOk);
    EXPECT_FALSE(Form().btnAlterClick());
    // The refusal has to come before the first write, so not even half of an alter pair may be
    // found.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMH WHERE TYPES = 'ALTER'"), 0);
  }
}

TEST_F(CharTransTest, TheModalUseRefusesAnItemWithoutAlterableCharacteristics) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "Item ID 'NUT' is not valid for Change Lot/Serial Values.",
                 ui::mrOk);
  EXPECT_FALSE(TFrmCharTrans::AlterCharacteristicsForItem("NUT"));
}

// Both runs leave the form through Cancel, so the result depends on whether something was posted
// and not on the button that closed it.
TEST_F(CharTransTest, TheModalUseReportsOkOnceAnAlterWasPosted) {
  AddStock("BOLT", "A", 5, {{"LOT", "'L1'"}, {"PACK", "'EACH'"}});
  bool loaded = false;
  {
    testing_support::TModalScript modals;
    modals.On<TFrmCharTrans>([&loaded](TFrmCharTrans &f) {
      // Called for a given item, the form comes up already loaded, with the item locked and Load
      // hidden.
      loaded = f.Loaded() && !f.btnLoad->Visible() && !f.edtItem->Enabled();
      TInvTypeData &type = *f.TypeList().InvTypes(0);
      Alter(type.InvFrom(0), "L2", 5);
      f.btnAlterClick();
      f.btnCancelClick();
    });
    EXPECT_TRUE(TFrmCharTrans::AlterCharacteristicsForItem("BOLT"));
    EXPECT_TRUE(loaded);
    EXPECT_EQ(Sum("LOT = 'L2'"), 5);
  }
  // The first script ended with its block, so this handler, which only cancels, answers the second
  // call.
  testing_support::TModalScript modals;
  modals.On<TFrmCharTrans>([](TFrmCharTrans &f) { f.btnCancelClick(); });
  EXPECT_FALSE(TFrmCharTrans::AlterCharacteristicsForItem("BOLT"));
}

} // namespace
