// The inventory grid types and the Stock Transfer screen on them, against a company database.
#include <gtest/gtest.h>

#include "areas/inventory/entry/from_to_editors.h"
#include "areas/inventory/entry/inv_type_list.h"
#include "areas/inventory/entry/stock_transfer.h"
#include "areas/inventory/posting/char_trans.h"
#include "areas/items/tests/char_test_support.h"
#include "core/data/modules/vyx_error.h"
#include "core/ui/dialogs/message_dialogs.h"
#include "core/ui/lookups/popdrp_sql_lookup.h"
#include "platform/base/strings.h"
#include "testing/ui/ui_script.h"

using namespace inventory;
using base::Variant;
using items::TCharType;

namespace {

// Gives each test two items and a fresh transfer screen. The primary location of BOLT is A and
// that of NUT is B, which the tests of the transfer to primary locations build on.
class StockTransferTest : public items_test::CharsDbTest {
 protected:
  void SetUp() override {
    CharsDbTest::SetUp();
    AddItem("BOLT", ", AVGCOST, LOCATION", ", 2.5, 'A'");
    AddItem("NUT", ", AVGCOST, LOCATION", ", 1, 'B'");
    form_.reset(ui::Create<TFrmStockTransfr>(nullptr));
  }
  void TearDown() override {
    // The screen has to go before the base class takes down the database it works on.
    form_.reset();
    CharsDbTest::TearDown();
  }
  TFrmStockTransfr& Form() { return *form_; }
  TInvTypeList& List() { return form_->TypeList(); }
  TInvTypeData& Type(int i) { return *List().InvTypes(i); }
  // Loads through the button's own handler. A failed ASSERT leaves only this helper and not the
  // test, so the caller goes on and its own checks have to catch it.
  void LoadLocation(const std::string& loc) {
    form_->rbLocation->SetChecked(true);
    form_->edtLocation->SetText(loc);
    ASSERT_TRUE(form_->btnLoadClick());
  }
  void LoadItem(const std::string& item) {
    form_->SetFilterByItem(true);
    form_->edtItem->SetText(item);
    ASSERT_TRUE(form_->btnLoadClick());
  }
  // Sets the location and the quantity directly on a new target row. Validate and ValueChanged are
  // not called here; a test that needs them calls them itself.
  TInvToCombo* Target(TInvFromCombo* from, const std::string& loc, double qty) {
    TInvToCombo* to = from->AddInvTo();
    to->SetToLocation(loc);
    to->SetTransQty(qty);
    return to;
  }
  double Sum(const std::string& where) {
    // COALESCE turns the null sum of no rows into 0, so the text can always be read as a number.
    const std::string v = Value("SELECT COALESCE(SUM(QTY), 0) FROM ITEMH WHERE " + where);
    return base::StrToFloat(v);
  }
  int Rows(const std::string& where) { return Count("SELECT COUNT(*) FROM ITEMH WHERE " + where); }

 private:
  ui::TOwned<TFrmStockTransfr> form_;
};

// NUT has two ledger rows at A, but they sum to 3 - 3 = 0, so it is not listed. BOLT shows its 5
// at A and not the 4 it has at B.
TEST_F(StockTransferTest, LoadingByLocationListsOnlyItemsWithStockThere) {
  AddStock("BOLT", "A", 5);
  AddStock("BOLT", "B", 4);
  AddStock("NUT", "A", 3);
  AddStock("NUT", "A", -3);
  LoadLocation("A");
  ASSERT_EQ(List().Count(), 1);
  EXPECT_EQ(Type(0).ItemCode(), "BOLT");
  ASSERT_EQ(Type(0).FromList().Count(), 1);
  EXPECT_EQ(Type(0).InvFrom(0)->FromLocation(), "A");
  EXPECT_EQ(Type(0).InvFrom(0)->FromQty(), 5);
  // The ledger rows name no cost in this test; 2.5 is the AVGCOST given to BOLT in SetUp.
  EXPECT_EQ(Type(0).InvFrom(0)->Cost(), 2.5);
  EXPECT_EQ(Type(0).FromQtyDef->Caption(), "On Hand Qty");
  EXPECT_EQ(Type(0).TransQtyDef->Caption(), "Transfer Qty");
  EXPECT_FALSE(Type(0).CostDef->Shown());
  EXPECT_TRUE(Form().Loaded());
  EXPECT_FALSE(Form().Changed());
}

TEST_F(StockTransferTest, LoadingByItemListsItsStockAtEveryLocation) {
  AddStock("BOLT", "A", 5);
  AddStock("BOLT", "B", 4);
  AddStock("NUT", "A", 3);
  LoadItem("BOLT");
  ASSERT_EQ(List().Count(), 1);
  ASSERT_EQ(Type(0).FromList().Count(), 2);
  EXPECT_EQ(Type(0).FromQtyTotal(), 9);
}

// The two targets share a single row out of A: -5 at A, +3 at B and +2 at C. That makes three rows
// with a sum of 0, each at the item's average cost.
TEST_F(StockTransferTest, TransferPostsOneRowOutAndOneInPerTargetAtTheAverageCost) {
  AddStock("BOLT", "A", 5);
  LoadLocation("A");
  TInvFromCombo* from = Type(0).InvFrom(0);
  Target(from, "B", 3);
  Target(from, "C", 2);
  ASSERT_TRUE(Form().btnTransferClick());
  const std::string mine = "ITEMCODE = 'BOLT' AND TYPES = 'TRANSFER' AND REFERENCE = 'Stock Transfer'";
  EXPECT_EQ(Sum(mine + " AND ITEMLOC = 'A'"), -5);
  EXPECT_EQ(Sum(mine + " AND ITEMLOC = 'B'"), 3);
  EXPECT_EQ(Sum(mine + " AND ITEMLOC = 'C'"), 2);
  EXPECT_EQ(Rows(mine), 3);
  EXPECT_EQ(Rows(mine + " AND COST = 2.5"), 3);
  // The stock is loaded again: nothing is left at A, so the screen is empty.
  EXPECT_EQ(List().Count(), 0);
  EXPECT_FALSE(Form().Loaded());
}

// Each case pairs a good target with a faulty one. Nothing at all may be posted, so the good
// target must be held back together with the bad one.
TEST_F(StockTransferTest, TransferRefusesIncompleteTargetsAndPostsNothing) {
  struct Case {
    std::string Location;
    double Qty;
    std::string Message;
  };
  for (const Case& c : {Case{"", 2, "You must specify must all values"}, Case{"B", 0, "You must specify a transfer Qty"},
                        Case{"A", 2, "You cannot transfer to the same location"},
                        Case{"B", 6, "You cannot transfer more than the On Hand Qty"}}) {
    SCOPED_TRACE(c.Message);
    Exec("DELETE FROM ITEMH");
    AddStock("BOLT", "A", 5);
    // The targets of the case before are discarded here, so that the next load does not ask about
    // unsaved changes.
    Form().Reset();
    LoadLocation("A");
    Target(Type(0).InvFrom(0), "B", 1);
    Target(Type(0).InvFrom(0), c.Location, c.Qty);
    testing_support::TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, c.Message, ui::mrOk);
    EXPECT_FALSE(Form().btnTransferClick());
    EXPECT_EQ(Rows("TYPES = 'TRANSFER'"), 0);
  }
}

// The first target could be posted and the second is refused by the database, so both must be
// undone as one unit.
TEST_F(StockTransferTest, AFailingPostWritesNothingAndSaysSo) {
  AddStock("BOLT", "A", 5);
  // Kept for comparison, because a posting that was only partly undone could leave the item's
  // on-hand quantity changed.
  const std::string onHand = Value("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'BOLT'");
  Company().ExecuteImmediate("CREATE EXCEPTION E_REFUSED 'location refused'");
  // Refuses only rows for C. The row out of A and the row into B would pass, so the failure
  // concerns just one part of the transfer.
  Company().ExecuteImmediate(
      "CREATE TRIGGER ITEMH_REFUSE FOR ITEMH BEFORE INSERT AS BEGIN IF (NEW.ITEMLOC = 'C') THEN EXCEPTION E_REFUSED; "
      "END");
  LoadLocation("A");
  Target(Type(0).InvFrom(0), "B", 3);
  Target(Type(0).InvFrom(0), "C", 2);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "An error occured during transfer.\r\n", ui::mrOk);
  EXPECT_FALSE(Form().btnTransferClick());
  ASSERT_EQ(dialogs.Shown().size(), 1u);
  // Expect above names the start of the message, and this checks its end. The database's error
  // text may stand in between.
  EXPECT_TRUE(base::EndsStr("\r\nNo transfers were proccessed.", dialogs.Shown()[0].Text));
  EXPECT_EQ(Rows("TYPES = 'TRANSFER'"), 0);
  EXPECT_EQ(Value("SELECT QTYONHAND FROM ITEM WHERE ITEMCODE = 'BOLT'"), onHand);
  // The targets stay for another try.
  EXPECT_EQ(Type(0).InvFrom(0)->ToCount(), 2);
}

// The only row already sits at A, BOLT's primary location. No target is made and the screen does
// not count as changed.
TEST_F(StockTransferTest, TransferAllToPrimaryWithEveryRowThereOnlyInforms) {
  AddStock("BOLT", "A", 5);
  LoadLocation("A");
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "All Items are currently at their primary location", ui::mrOk);
  Form().btnTransferPrimaryClick();
  EXPECT_EQ(Type(0).InvFrom(0)->ToCount(), 0);
  EXPECT_FALSE(Form().Changed());
}

// NUT lies at A but belongs at B, so the full 4 of the row become one target there.
TEST_F(StockTransferTest, TransferAllToPrimaryTargetsEachItemsPrimaryLocation) {
  AddStock("NUT", "A", 4);
  LoadLocation("A");
  Form().btnTransferPrimaryClick();
  ASSERT_EQ(Type(0).InvFrom(0)->ToCount(), 1);
  EXPECT_EQ(Type(0).InvFrom(0)->InvTo(0)->ToLocation(), "B");
  EXPECT_EQ(Type(0).InvFrom(0)->InvTo(0)->TransQty(), 4);
  EXPECT_TRUE(Form().Changed());
}

// The projected quantity is the transferred quantity plus what the location already holds with the
// same characteristic values. L1 gives 5 + 7 = 12; L2 gives 2 + 0 = 2, as D has none of it.
TEST_F(StockTransferTest, TransferAllToSingleProjectsTheStockAlreadyThereWithTheSameValues) {
  DefineChar("LOT", TCharType::ctText);
  Assign("BOLT", "LOT");
  AddStock("BOLT", "A", 5, {{"LOT", "'L1'"}});
  AddStock("BOLT", "A", 2, {{"LOT", "'L2'"}});
  AddStock("BOLT", "D", 7, {{"LOT", "'L1'"}});
  // Stock at D under another lot, which must not enter either projection.
  AddStock("BOLT", "D", 100, {{"LOT", "'L9'"}});
  LoadLocation("A");
  ASSERT_EQ(Type(0).FromList().Count(), 2);
  // This target must be replaced and not kept beside the new one; each row is expected to end with
  // exactly one target.
  Target(Type(0).InvFrom(0), "X", 1);
  Form().TransferAllToLocation("D");
  for (int f = 0; f < 2; ++f) {
    TInvFromCombo* from = Type(0).InvFrom(f);
    ASSERT_EQ(from->ToCount(), 1);
    TInvToCombo* to = from->InvTo(0);
    EXPECT_EQ(to->ToLocation(), "D");
    EXPECT_EQ(to->TransQty(), from->FromQty());
    // The order of the two rows is not assumed, so the expected values are chosen by the lot of
    // the row at hand.
    const bool l1 = from->GetTextByName("LOT_FROM") == "L1";
    EXPECT_EQ(to->GetTextByName("LOT_TO"), l1 ? "L1" : "L2");
    EXPECT_EQ(to->ProjectedQty(), l1 ? 12 : 2);
  }
}

// Cancelling the question has to stop the load before it touches the grid, so the target is still
// there afterwards.
TEST_F(StockTransferTest, LoadWithUnsavedChangesAsksFirst) {
  AddStock("BOLT", "A", 5);
  LoadLocation("A");
  Target(Type(0).InvFrom(0), "B", 1);
  // Reports the edit to the list as a change made in the grid, and the form must count as changed
  // before the load.
  List().ValueChanged(Type(0).InvFrom(0)->InvTo(0), Type(0).TransQtyDef);
  ASSERT_TRUE(Form().Changed());
  std::string asked;
  testing_support::TModalScript modals;
  modals.On<coreui::TDlgSaveLoseCanc>([&asked](coreui::TDlgSaveLoseCanc& d) {
    asked = d.lblMsg->Caption();
    d.SetModalResult(ui::mrCancel);
  });
  EXPECT_FALSE(Form().btnLoadClick());
  EXPECT_NE(asked.find("load current item inventory and lose your changes?"), std::string::npos);
  EXPECT_EQ(Type(0).InvFrom(0)->ToCount(), 1);
}

// ---- the grid types

TEST_F(StockTransferTest, ASerialisedItemTakesOneUnitPerTargetAndNoMoreTargetsThanStock) {
  DefineChar("SER", TCharType::ctText, true);
  Assign("BOLT", "SER");
  AddStock("BOLT", "A", 1, {{"SER", "'S1'"}});
  AddStock("BOLT", "A", 1, {{"SER", "'S2'"}});
  AddStock("NUT", "A", 1);
  // S7 lies at Z and is not loaded with location A. Finding it takes a look into the ledger and
  // not only at the rows on the screen.
  AddStock("BOLT", "Z", 1, {{"SER", "'S7'"}});
  LoadLocation("A");
  TInvTypeData& type = Type(0);
  ASSERT_TRUE(type.Serialized());
  TInvFromCombo* from = type.InvFrom(0);
  EXPECT_TRUE(from->CanAdd());
  TInvToCombo* to = from->AddInvTo();
  EXPECT_EQ(to->TransQty(), 1);
  // The row holds 1 and the new target takes it, so there is nothing left for a second target.
  EXPECT_FALSE(from->CanAdd());
  EXPECT_FALSE(type.TransQtyDef->Editable());
  // With negative quantities allowed, the editor takes the digit 1 and a minus sign, which still
  // keeps a line to one unit.
  type.SetAllowNegativeTransQty(true);
  ASSERT_TRUE(type.TransQtyDef->EnsureEditor());
  auto* editor = dynamic_cast<TNumberEdit*>(type.TransQtyDef->Editor());
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->AllowedDigits, "1");
  EXPECT_TRUE(editor->AllowNegative);

  TInvFldDef* ser = type.FindInvFieldDef("SER_TO");
  ASSERT_NE(ser, nullptr);
  // Uses S1 on the other row, so that the check of the first row finds it taken in this session.
  TInvToCombo* other = type.InvFrom(1)->AddInvTo();
  other->SetValue(ser, std::string("S1"));
  std::string error;
  bool accept = true;
  // S1 is also in stock at A, but the message about its use in the session is the one given.
  List().Validate(Variant::Null(), std::string("S1"), error, accept, ser, to);
  EXPECT_FALSE(accept);
  EXPECT_EQ(error, "Sorry - you have already used the serialized value 'S1', in this session");
  accept = true;
  List().Validate(Variant::Null(), std::string("S7"), error, accept, ser, to);
  EXPECT_FALSE(accept);
  EXPECT_EQ(error, "Sorry - The serialized value 'S7' exists in stock for Item BOLT");
  // The flag is set to the opposite of the expected result before the call, so a Validate that
  // leaves it alone would fail the test.
  accept = false;
  List().Validate(Variant::Null(), std::string("S9"), error, accept, ser, to);
  EXPECT_TRUE(accept);
}

// The new value is added to the row's other targets before it is compared: 4 + 8 = 12 is over 10
// and refused, while 4 + 6 = 10 uses up the stock exactly and is accepted.
TEST_F(StockTransferTest, TypedQuantitiesMayNotExceedTheStockOfTheRow) {
  AddStock("BOLT", "A", 10);
  LoadLocation("A");
  TInvFromCombo* from = Type(0).InvFrom(0);
  TInvToCombo* first = Target(from, "B", 4);
  TInvToCombo* second = Target(from, "C", 0);
  std::string error;
  bool accept = true;
  List().Validate(0.0, 8.0, error, accept, Type(0).TransQtyDef, second);
  EXPECT_FALSE(accept);
  EXPECT_EQ(error, "The total Transfer Qty (12) cannot exceed the On Hand Qty of 10.");
  accept = false;
  List().Validate(0.0, 6.0, error, accept, Type(0).TransQtyDef, second);
  EXPECT_TRUE(accept);
  (void)first;
}

// An empty location and a null one are different stock. Each marker must pick up only its own row:
// 2 for the blank one and 3 for the null one.
TEST_F(StockTransferTest, LocationMarkersFindBlankAndMissingLocations) {
  AddStock("BOLT", "", 2);
  Exec("INSERT INTO ITEMH (ITEMHUNO, ITEMCODE, ITEMLOC, QTY, TYPES) VALUES (GEN_ID(NEXTUNIID, 1), 'BOLT', NULL, 3, "
       "'STKADJ')");
  AddStock("BOLT", "A", 4);
  struct Case {
    const char* Location;
    double Qty;
  };
  for (const Case& c : {Case{kBlankLocation, 2}, Case{kNullLocation, 3}, Case{"A", 4}}) {
    SCOPED_TRACE(c.Location);
    // The types of the case before are dropped, so that each case starts with an empty list.
    List().Clear();
    TInvTypeData* type = List().AddItemType();
    type->DefineCharColumns("BOLT", "Item BOLT", nullptr, nullptr, nullptr);
    type->LoadLocationFromRows(c.Location);
    ASSERT_EQ(type->FromList().Count(), 1);
    EXPECT_EQ(type->InvFrom(0)->FromQty(), c.Qty);
  }
}

// The factor converts a transferred quantity into stock units. A null factor and an unknown option
// both count as 1, so that such a quantity is not lost to a zero or a null.
TEST_F(StockTransferTest, ListOptionsWithoutAFactorCountAsOne) {
  DefineChar("PACK", TCharType::ctTable, false, {{"BOX", 12}, {"EACH", 1}});
  Exec("INSERT INTO ITEMUOM (CHARNAME, COPTION, QFACTOR) VALUES ('PACK', 'LOOSE', NULL)");
  Assign("BOLT", "PACK");
  EXPECT_EQ(List().OptionFactor("PACK", "BOX"), 12);
  EXPECT_EQ(List().OptionFactor("PACK", "LOOSE"), 1);
  EXPECT_EQ(List().OptionFactor("PACK", "NONE"), 1);
  TInvTypeData* type = List().AddItemType();
  // The callback hands its choice back through the mode reference while the columns are being
  // defined.
  type->DefineCharColumns("BOLT", "Item BOLT", nullptr, nullptr,
                          [](TInvTypeData*, bool, int& mode, std::string&) { mode = 3; });
  ASSERT_TRUE(type->HasMultiplier());
  TInvFromCombo* from = type->AddFrom();
  from->SetFromQty(100);
  TInvToCombo* to = from->AddInvTo();
  to->SetValue(type->FindInvFieldDef("PACK_TO"), std::string("BOX"));
  to->SetTransQty(2);
  // Two boxes of 12 make 24 stock units.
  EXPECT_EQ(to->StockQty(), 24);
  to->SetValue(type->FindInvFieldDef("PACK_TO"), std::string("LOOSE"));
  to->SetTransQty(2);
  // LOOSE has no factor, so the quantity 2 stays 2.
  EXPECT_EQ(to->StockQty(), 2);
}

// The first half covers an item without stock, which returns 0 and queues nothing. The second half
// queues one opposite movement for each stock row of BOLT.
TEST_F(StockTransferTest, WriteOffQueuesEveryStockRowAndClearsTheCost) {
  TItemTransList queue(nullptr, &Company());
  TInvTypeData* type = List().AddItemType();
  type->DefineCharColumns("NUT", "Item NUT", nullptr, nullptr, nullptr);
  EXPECT_EQ(type->QueueWriteOff(queue, ihtStkAdj, "Write off"), 0);
  EXPECT_EQ(queue.GetCount(), 0);

  AddStock("BOLT", "A", 5);
  AddStock("BOLT", "B", 2);
  TInvTypeData* bolt = List().AddItemType();
  bolt->DefineCharColumns("BOLT", "Item BOLT", nullptr, nullptr, nullptr);
  ASSERT_EQ(bolt->QueueWriteOff(queue, ihtStkAdj, "Write off"), 2);
  // The two records are -5 and -2. Only their sum is checked, so their order does not matter.
  EXPECT_EQ(queue.GetRec(0)->Trans->TransQty + queue.GetRec(1)->Trans->TransQty, -7);
  // The statement that clears the cost hangs on the last record alone, so it is queued once for
  // the item and not once for each row.
  EXPECT_EQ(queue.GetRec(0)->Statements, nullptr);
  ASSERT_NE(queue.GetRec(1)->Statements, nullptr);
  EXPECT_EQ((*queue.GetRec(1)->Statements)[0], "UPDATE ITEM SET AVGCOST = 0 WHERE ITEMCODE = 'BOLT'");
}

}  // namespace

namespace {

// Column definitions rest on the characteristic's column in the ledger. Without it the call has to
// throw instead of building a grid that cannot be loaded.
TEST_F(StockTransferTest, ACharacteristicWithoutALedgerColumnIsRefused) {
  // Inserted by hand so that the characteristic exists with no GHOST column in the ledger beside
  // it.
  Exec("INSERT INTO ITEMCHAR (CHARNAME, DESCRIPT, CTYPE, FIXED, SERIALC, QTYFACTOR) VALUES ('GHOST', 'Ghost', "
       "'Text', 'F', 'F', 'F')");
  Assign("BOLT", "GHOST");
  TInvTypeData* type = List().AddItemType();
  EXPECT_THROW(type->DefineCharColumns("BOLT", "Item BOLT", nullptr, nullptr, nullptr), core::EVyxError);
}

}  // namespace

namespace {

// The look-up edits of Stock Transfer and Change Lot/Serial Values as a person types into them: a key's first
// letters are completed from the look-up and the description follows; a key that matches nothing is undone and
// drops the look-up down, whose row taken with Enter is written back, its description beside it.
TEST_F(StockTransferTest, TheLookupEditsCompleteTypedKeysAndDropDownOnAKeyThatMatchesNothing) {
  Exec("INSERT INTO LOCATIONS (LOCID, DESCRIPT, LOCSTATUS) VALUES ('MAIN', 'Main store', 'ACTIVE')");
  DefineChar("LOT", TCharType::ctText);
  Assign("BOLT", "LOT");
  ui::TOwned<TFrmCharTrans> alter(ui::Create<TFrmCharTrans>(nullptr));
  Form().Show();
  alter->Show();
  // One row for each look-up edit, so the same steps run on all three. The pointers belong to the
  // two forms, which have to outlive the loop.
  struct TCase {
    const char* what;
    ui::TForm* form;
    ui::TButtonEdit* edit;
    coreui::TFrmPopDrpSQLLookup* lookup;
    ui::TLabel* description;
    const char *keyField, *typed, *key, *descript;
  };
  Form().SetFilterByItem(false);
  const TCase location{"the location of Stock Transfer", &Form(), Form().edtLocation, Form().LocationLookup(),
                       Form().lblLocDescript, "LOCID", "MA", "MAIN", "Main store"};
  const TCase item{"the item of Stock Transfer", &Form(), Form().edtItem, Form().ItemLookup(), Form().lblItemDescript,
                   "ITEMCODE", "BO", "BOLT", "Item BOLT"};
  const TCase altered{"the item of Change Lot/Serial Values", alter.get(), alter->edtItem, alter->ItemLookup(),
                      alter->lblItemDescript, "ITEMCODE", "BO", "BOLT", "Item BOLT"};
  for (const TCase& c : {location, item, altered}) {
    SCOPED_TRACE(c.what);
    // The item edit belongs to the filter by item, while the location case before it needs the
    // filter by location. The order of the cases therefore matters.
    if (c.edit == Form().edtItem) Form().SetFilterByItem(true);
    // Two letters are enough: "MA" is completed to MAIN and "BO" to BOLT, and the label takes the
    // description.
    c.edit->UserType(c.typed);
    EXPECT_EQ(c.edit->Text(), c.key);
    EXPECT_EQ(c.description->Caption(), c.descript);
    // The edit's button 1 empties it, so the next key starts from nothing.
    c.edit->UserClickButton(1);
    ASSERT_EQ(c.edit->Text(), "");
    // No key in these look-ups starts with Z, so the letter is taken back and the list drops down
    // in its place.
    c.edit->UserType("Z");
    EXPECT_EQ(c.edit->Text(), "");
    ASSERT_TRUE(c.lookup->InHost()) << "no drop-down";
    // Moves the dropped-down list to the wanted row, so that Enter takes that one and not
    // whichever row was current.
    ASSERT_TRUE(c.lookup->grdList->DataSet()->Locate(c.keyField, std::string(c.key)));
    c.lookup->grdList->UserKey(ui::vk::Return);
    EXPECT_EQ(c.edit->Text(), c.key);
    EXPECT_EQ(c.description->Caption(), c.descript);
  }
}

}  // namespace
