// The re-posting dialogs on the from/to grid when an item with stock gains or loses characteristics.
#include <gtest/gtest.h>

#include "areas/inventory/entry/item_chars_repost_dialogs.h"
#include "areas/items/chars/define_chars.h"
#include "areas/items/chars/item_chars_screens.h"
#include "areas/items/tests/char_test_support.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using items::TCharType;

namespace {

// Each test starts with the characteristics LOT and COLOUR, the item PUMP and an empty queue. A
// test scripts what the user does in the modal dialog, runs the dialog so that it fills the queue,
// then calls Post to write the queue to ITEMH and adds the rows up with Sum.
class CharsRepostDialogsTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    DefineChar("LOT", TCharType::ctText);
    DefineChar("COLOUR", TCharType::ctText);
    AddItem("PUMP", ", AVGCOST", ", 2");
    queue_.reset(ui::Create<TItemTransList>(nullptr, &Company()));
  }
  void TearDown() override {
    // Both registrations are global and outlast a test, so they are emptied here even after tests
    // that installed nothing; a hook left in place would still be there for the next test.
    CharRepostDialogs() = {};
    items::SetItemCharChangePoster(nullptr);
    queue_.reset();
    CharsDbTest::TearDown();
  }
  items::TCharRecs Recs(const std::string& name) {
    items::TCharRec rec;
    rec.Name = name;
    rec.Caption = name + " label";
    return {rec};
  }
  // A serialized characteristic with its settings for PUMP.
  items::TCharRecs SerialRecs(const std::string& name, items::TCharSerItm serial) {
    items::TCharRecs recs = Recs(name);
    recs[0].Serialized = true;
    serial.ItemCode = "PUMP";
    serial.CharName = name;
    recs[0].SerialItems = {serial};
    return recs;
  }
  // Posts the queue with the assignment it re-posts for.
  void Post(const std::string& assign) {
    // The assignment statement goes in the same call as the queue, so the change to ITEMUDF and
    // the stock rows that depend on it are made together. The ASSERT inside this void helper ends
    // the helper alone; after a failure the calling test runs on to its own checks.
    base::TStringList statements, none;
    statements.Add(assign);
    ASSERT_TRUE(PostItemCharChanges(*queue_, statements, none));
  }
  double Sum(const std::string& where) {
    // COALESCE turns the NULL that SUM gives for no matching rows into 0, so a missing posting
    // shows up as a wrong sum instead of as text that is no number.
    return base::StrToFloat(Value("SELECT COALESCE(SUM(QTY), 0) FROM ITEMH WHERE " + where));
  }
  TItemTransList& Queue() { return *queue_; }

 private:
  ui::TOwned<TItemTransList> queue_;
};

TEST_F(CharsRepostDialogsTest, AddingSpreadsEachStockRowOverValuesOfTheNewCharacteristic) {
  Assign("PUMP", "COLOUR");
  AddStock("PUMP", "A", 5, {{"COLOUR", "'RED'"}});
  testing_support::TModalScript modals;
  std::string info;
  modals.On<TFrmItemCharsAdd>([&info](TFrmItemCharsAdd& f) {
    info = f.lblInfo->Caption();
    TInvTypeData& type = *f.Type();
    ASSERT_EQ(type.FromList().Count(), 1);
    TInvFldDef* lot = type.FindInvFieldDef("LOT_TO");
    ASSERT_NE(lot, nullptr);
    EXPECT_TRUE(lot->Editable());
    // One from row holds the 5 on hand. Its two To rows take 3 for L1 and 2 for L2, and because 3
    // + 2 equals the current quantity the Update button is enabled.
    TInvFromCombo* from = type.InvFrom(0);
    TInvToCombo* first = from->AddInvTo();
    first->SetValue(lot, std::string("L1"));
    first->SetTransQty(3);
    TInvToCombo* second = from->AddInvTo();
    second->SetValue(lot, std::string("L2"));
    second->SetTransQty(2);
    f.UpdateState();
    EXPECT_TRUE(f.btnUpdate->Enabled());
    f.btnUpdateClick();
  });
  ASSERT_TRUE(TFrmItemCharsAdd::ExecuteForRecs("PUMP", Recs("LOT"), Queue()));
  EXPECT_EQ(info, "Please assign values to existing inventory for the new characteristic:  'LOT label'.");
  Post("INSERT INTO ITEMUDF (ITEMCODE, UDFNAME, VARORFIX, UNIQNO) VALUES ('PUMP', 'LOT', 'F', GEN_ID(NEXTUNIID, 1))");
  // The new rows keep the old COLOUR and gain a LOT, while the old row is taken out with its LOT
  // still empty: 3 + 2 - 5 nets to 0, so PUMP stays at the original 5.
  EXPECT_EQ(Sum("REFERENCE = 'Add Characteristics' AND LOT = 'L1' AND COLOUR = 'RED'"), 3);
  EXPECT_EQ(Sum("REFERENCE = 'Add Characteristics' AND LOT = 'L2' AND COLOUR = 'RED'"), 2);
  EXPECT_EQ(Sum("REFERENCE = 'Alter Char Reverse' AND LOT IS NULL"), -5);
  EXPECT_EQ(Sum("ITEMCODE = 'PUMP'"), 5);
}

TEST_F(CharsRepostDialogsTest, AddingKeepsTheDialogOpenWhileAQuantityIsMissing) {
  AddStock("PUMP", "A", 5);
  testing_support::TModalScript modals;
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "The New Qty must equal the Current Qty", ui::mrOk);
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "CAUTION: You have not updated your changes.", ui::mrYes);
  modals.On<TFrmItemCharsAdd>([](TFrmItemCharsAdd& f) {
    TInvToCombo* to = f.Type()->InvFrom(0)->AddInvTo();
    to->SetValue(f.Type()->FindInvFieldDef("LOT_TO"), std::string("L1"));
    // 4 of the 5 on hand are assigned, so one unit would have no LOT; ModalResult stays mrNone,
    // which is what keeps the form open until Cancel.
    to->SetTransQty(4);
    f.btnUpdateClick();
    EXPECT_EQ(f.ModalResult(), ui::mrNone);
    f.btnCancelClick();
  });
  EXPECT_FALSE(TFrmItemCharsAdd::ExecuteForRecs("PUMP", Recs("LOT"), Queue()));
  EXPECT_EQ(Queue().GetCount(), 0);
}

TEST_F(CharsRepostDialogsTest, RemovingRepostsTheStockGroupedByTheCharacteristicsThatRemain) {
  Assign("PUMP", "LOT");
  Assign("PUMP", "COLOUR");
  // The rows differ in LOT alone. Once LOT is dropped both are plain RED stock, so the dialog
  // shows them as one from row of 2 + 3 = 5.
  AddStock("PUMP", "A", 2, {{"LOT", "'L1'"}, {"COLOUR", "'RED'"}});
  AddStock("PUMP", "A", 3, {{"LOT", "'L2'"}, {"COLOUR", "'RED'"}});
  testing_support::TModalScript modals;
  int shownRows = 0;
  modals.On<TFrmItemCharsDel>([&shownRows](TFrmItemCharsDel& f) {
    shownRows = f.Type()->FromList().Count();
    EXPECT_EQ(f.Type()->FindInvFieldDef("LOT_FROM"), nullptr);
    f.btnUpdateClick();
  });
  ASSERT_TRUE(TFrmItemCharsDel::Execute("PUMP", {"LOT"}, Queue()));
  EXPECT_EQ(shownRows, 1);
  Post("DELETE FROM ITEMUDF WHERE ITEMCODE = 'PUMP' AND UDFNAME = 'LOT'");
  EXPECT_EQ(Sum("REFERENCE = 'Remove Characteristics' AND COLOUR = 'RED' AND LOT IS NULL"), 5);
  EXPECT_EQ(Sum("ITEMCODE = 'PUMP'"), 5);
}

TEST_F(CharsRepostDialogsTest, RemovingKeepsAQuantityFactorsOwnUnitsBesideTheStockQty) {
  DefineChar("LEN", TCharType::ctNumber);
  Exec("UPDATE ITEMCHAR SET QTYFACTOR = 'T' WHERE CHARNAME = 'LEN'");
  Assign("PUMP", "LOT");
  Assign("PUMP", "LEN");
  AddStock("PUMP", "A", 2, {{"LOT", "'L1'"}, {"LEN", "2.5"}});
  AddStock("PUMP", "A", 1, {{"LOT", "'L2'"}, {"LEN", "2.5"}});
  // CHARQTY is filled in directly as quantity times LEN: 2 * 2.5 = 5 and 1 * 2.5 = 2.5. Grouped
  // without LOT, the one remaining row must add up both units, 3 in stock and 7.5 in the factor's
  // own.
  Exec("UPDATE ITEMH SET CHARQTY = QTY * 2.5 WHERE ITEMCODE = 'PUMP'");
  testing_support::TModalScript modals;
  modals.On<TFrmItemCharsDel>([](TFrmItemCharsDel& f) {
    TInvTypeData* type = f.Type();
    ASSERT_EQ(type->FromList().Count(), 1);
    EXPECT_EQ(type->FromQtyDef->Caption(), "Stock Qty");
    EXPECT_EQ(type->FromCharQtyDef->Caption(), "Qty");
    EXPECT_TRUE(type->FromCharQtyDef->Shown());
    EXPECT_EQ(type->InvFrom(0)->GetFloat(type->FromQtyDef), 3);
    EXPECT_EQ(type->InvFrom(0)->GetFloat(type->FromCharQtyDef), 7.5);
    EXPECT_EQ(type->FromCharQtyDef->Decimals(), type->FromQtyDef->Decimals());
    f.btnCancelClick();
  });
  EXPECT_FALSE(TFrmItemCharsDel::Execute("PUMP", {"LOT"}, Queue()));
}

TEST_F(CharsRepostDialogsTest, AnAutomaticallyNumberedSerialSplitsEachRowIntoUnits) {
  DefineChar("SER", TCharType::ctText, true);
  AddStock("PUMP", "A", 3);
  items::TCharSerItm serial;
  serial.AutoGenerate = true;
  // The length covers prefix and number together: S plus the counter 7 padded to three digits
  // gives S007, four characters. The counter is the first number handed out, and the 3 units on
  // hand need 7, 8 and 9.
  serial.Length = 4;
  serial.Counter = 7;
  serial.Prefix = "S";
  const items::TCharRecs recs = SerialRecs("SER", serial);
  testing_support::TModalScript modals;
  std::vector<std::string> values;
  modals.On<TFrmItemCharsAdd>([&values](TFrmItemCharsAdd& f) {
    TInvFromCombo* from = f.Type()->InvFrom(0);
    // The dialog has already made these To rows itself, one unit each, so Update is enabled
    // without any typing.
    for (int i = 0; i < from->ToCount(); ++i) {
      values.push_back(from->InvTo(i)->GetTextByName("SER_TO"));
      EXPECT_EQ(from->InvTo(i)->TransQty(), 1);
    }
    EXPECT_TRUE(f.btnUpdate->Enabled());
    f.btnUpdateClick();
  });
  ASSERT_TRUE(TFrmItemCharsAdd::ExecuteForRecs("PUMP", recs, Queue()));
  EXPECT_EQ(values, (std::vector<std::string>{"S007", "S008", "S009"}));
  // One reversal and three new rows.
  EXPECT_EQ(Queue().GetCount(), 4);
}

TEST_F(CharsRepostDialogsTest, AddingHeadsASerialColumnWithTheItemsOwnSerialCaption) {
  DefineChar("SER", TCharType::ctText, true);
  AddStock("PUMP", "A", 1);
  items::TCharSerItm serial;
  serial.Description = "Lot No";
  // Recs gives the caption 'SER label', but the item's own Description is expected to win over it,
  // both in the column heading and in the information text.
  const items::TCharRecs recs = SerialRecs("SER", serial);
  testing_support::TModalScript modals;
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "CAUTION: You have not updated your changes.", ui::mrYes);
  std::string heading, info;
  modals.On<TFrmItemCharsAdd>([&](TFrmItemCharsAdd& f) {
    heading = f.Type()->FindInvFieldDef("SER_TO")->Caption();
    info = f.lblInfo->Caption();
    f.SetModalResult(ui::mrCancel);
  });
  TFrmItemCharsAdd::ExecuteForRecs("PUMP", recs, Queue());
  EXPECT_EQ(heading, "Lot No");
  EXPECT_EQ(info, "Please assign values to existing inventory for the new characteristic:  'Lot No'.");
}

TEST_F(CharsRepostDialogsTest, TheItemMastersAddScreenRepostsThroughTheInstalledDialog) {
  // This test goes in through the item screen, which reaches the stock dialog through the
  // installed hooks; the other tests open the dialog directly.
  InstallItemCharRepost();
  InstallCharRepostDialogs();
  AddStock("PUMP", "A", 4);
  testing_support::TModalScript modals;
  modals.On<items::TFrmDefItemChrsMulti>([](items::TFrmDefItemChrsMulti& f) {
    ASSERT_TRUE(f.memList->Locate("CHARNAME", base::Variant(std::string("LOT"))));
    f.ClickAssigned();
    f.btnUpdateClick();
    if (f.ModalResult() == ui::mrNone) f.SetModalResult(ui::mrCancel);
  });
  modals.On<TFrmItemCharsAdd>([](TFrmItemCharsAdd& f) {
    TInvToCombo* to = f.Type()->InvFrom(0)->AddInvTo();
    to->SetValue(f.Type()->FindInvFieldDef("LOT_TO"), std::string("L9"));
    to->SetTransQty(4);
    f.btnUpdateClick();
  });
  // There is no call to Post here: the screen itself has to post the queue and add the ITEMUDF
  // row.
  EXPECT_EQ(items::ShowAddChars<items::TFrmDefItemChrsMulti>("PUMP", ""), ui::mrOk);
  EXPECT_EQ(Sum("REFERENCE = 'Add Characteristics' AND LOT = 'L9'"), 4);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM ITEMUDF WHERE ITEMCODE = 'PUMP' AND UDFNAME = 'LOT'"), 1);
}

TEST_F(CharsRepostDialogsTest, AnUnknownItemIsRefused) {
  try {
    TFrmItemCharsAdd::ExecuteForRecs("NOPE", Recs("LOT"), Queue());
    FAIL() << "no error";
  } catch (const std::exception& e) {
    EXPECT_EQ(std::string(e.what()), "NOPE is not a valid Item Code");
  }
}

}  // namespace
