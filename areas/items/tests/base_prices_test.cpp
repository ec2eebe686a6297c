/*
 * Drives the base price screen through its buttons, dataset and category popup, then reads the
 * tables back with SQL to see what was written. Rows are inserted before the screen is opened,
 * because opening it reads the list, and dialog answers are queued before the click that raises
 * them. The fixture keeps the open screen in one pointer that the field helper and the teardown
 * share. The last group changes a row over a second connection behind the list, to check that a
 * stale save is refused instead of overwriting the other user's price.
 */
#include "areas/items/master/base_prices.h"

#include <gtest/gtest.h>

#include "areas/items/master/item_utils.h"
#include "areas/items/tests/items_fixture.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/vyx_error.h"
#include "testing/ui/ui_script.h"

using items::TfrmBasePriceMassChange;
using items::TfrmBreakPrice;
using items_test::ItemsDbTest;

namespace {

// Holds the screen from Open until TearDown. The four categories inserted in SetUp are also the
// positions tests use in the checklist: 0 BOLTS, 1 NUTS, 2 PAINT, 3 WIRE. Another category sorting
// between them would shift those indexes.
class BasePrices : public ItemsDbTest {
protected:
  void SetUp() override {
    ItemsDbTest::SetUp();
    // Error boxes go through the dialog functions from here on, so a test can expect them like any
    // other message. The previous handler is kept so that TearDown can put it back for later
    // tests.
    previousErrorBox_ = core::UseDialogsForErrorBox();
    for (const char *category : {"BOLTS", "NUTS", "PAINT", "WIRE"})
      Exec("INSERT INTO ICATEG (CATEGORY) VALUES (?)", {category});
  }
  void TearDown() override {
    // The pointer stays null in a test that never calls Open.
    if (screen_)
      screen_->Free();
    // Messages still queued are handled here, before the base class takes down what it set up.
    ui::Application().ProcessMessages();
    core::SetErrorBoxHandler(previousErrorBox_);
    ItemsDbTest::TearDown();
  }
  // Adds an item and its BREAKPRICE row, with LASTPRICE 0. The item's own PRICE is set to 1 as a
  // marker: a test can tell whether an update touched ITEM by checking if it is still 1. Code and
  // category are pasted into SQL text or passed on as they are, so keep them free of quotes.
  void AddPriced(const std::string &code, int id, double current, double next,
                 double cost = 0, const std::string &category = "BOLTS") {
    AddItem(code, ", CATEGORY, COST, PRICE", ", '" + category + "', " +
                                                 std::to_string(cost) + ", 1");
    Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE, NEXTPRICE, "
         "LASTPRICE) VALUES (?, ?, ?, ?, 0)",
         {id, code, current, next});
  }
  // Call it once per test, after the rows are in place: TearDown frees only the screen the pointer
  // holds last.
  TfrmBreakPrice &Open() {
    screen_ = ui::Create<TfrmBreakPrice>(&ui::Application());
    return *screen_;
  }
  // std::stod throws on text that does not begin with a number, so a query with no numeric result
  // fails the test instead of passing as 0.
  double Num(const std::string &sql,
             const std::vector<base::Variant> &values = {}) {
    return std::stod(Value(sql, values));
  }
  // Returns the field of the row the list currently stands on, so the screen must be open and,
  // with several rows, located first.
  db::TField &Field(const char *name) {
    return screen_->memBase_.FieldByName(name);
  }
  // Answers the mass change dialog and presses Apply.
  void MassChange(testing_support::TModalScript &modal, bool decrease,
                  bool cost, double percent) {
    // The lambda captures by value because it runs later, when the button opens the dialog and
    // this function has already returned.
    modal.On<TfrmBasePriceMassChange>([=](TfrmBasePriceMassChange &d) {
      (decrease ? d.rbDecreasing : d.rbIncreasing)->SetChecked(true);
      (cost ? d.rbEstCost : d.rbCurrentBase)->SetChecked(true);
      d.cePercent->SetValue(percent);
      d.btnApplyClick();
      // A refused percentage leaves the dialog open with no modal result. Cancelling it then ends
      // the modal loop; otherwise the click that opened the dialog would not return.
      if (d.ModalResult() == ui::mrNone)
        d.SetModalResult(ui::mrCancel);
    });
  }
  TfrmBreakPrice *screen_ = nullptr;
  core::TErrorBoxHandler previousErrorBox_;
};

TEST_F(BasePrices, UpdatingAZeroNextBaseIsRefusedAndAPriceMovesUp) {
  AddPriced("A-1", 10, 5, 0);
  TfrmBreakPrice &s = Open();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "Cannot update a zero price.  If you wish to set the price to "
                 "zero, use the delete button.",
                 ui::mrOk);
  s.btnUpdateClick();
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE"), 5);

  s.memBase_.Edit();
  Field("NEXTPRICE").SetAsFloat(7.25);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Update Item Price?",
                 ui::mrOk);
  s.btnUpdateClick(); // posts the edit first
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE"), 7.25);
  EXPECT_EQ(Num("SELECT LASTPRICE FROM BREAKPRICE"), 5);
  EXPECT_EQ(Num("SELECT NEXTPRICE FROM BREAKPRICE"), 0);
  // The list row must show the moved prices as well, without being reloaded by the test.
  EXPECT_EQ(Field("CURPRICE").AsFloat(), 7.25);
  EXPECT_EQ(Field("NEXTPRICE").AsFloat(), 0);
  // Only the unfiltered mass update writes the item's price.
  EXPECT_EQ(Num("SELECT PRICE FROM ITEM"), 1);
}

// Follows one item from its first base price to a later edit. For a new entry the typed next price
// goes straight into CURPRICE, while an edit of an existing entry leaves CURPRICE alone and waits
// in NEXTPRICE.
TEST_F(BasePrices, ANewEntryNeedsANextBaseAndBecomesCurrentAtOnce) {
  AddItem("N-1", ", UOM, CATEGORY", ", 'EA', 'NUTS'");
  TfrmBreakPrice &s = Open();
  s.StartBasePriceEntry("N-1");
  EXPECT_EQ(Field("UOM").AsString(), "EA");
  // The refused Post leaves the new row in insert state, which is why the price can be typed below
  // and the same row posted again.
  try {
    s.memBase_.Post();
    FAIL() << "a zero next base was accepted";
  } catch (const core::EVyxError &e) {
    EXPECT_STREQ(e.what(), "The Next Base must be given a positive value for "
                           "new Base Price entries");
  }
  Field("NEXTPRICE").SetAsFloat(12.5);
  s.memBase_.Post();
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE WHERE ITEMCODE = 'N-1'"),
            12.5);
  // The 12.5 was typed as the next price but does not stay there, and there is no earlier price to
  // keep as the last one.
  EXPECT_EQ(Num("SELECT NEXTPRICE + LASTPRICE FROM BREAKPRICE"), 0);

  // An edit writes only the next price.
  s.memBase_.Edit();
  Field("NEXTPRICE").SetAsFloat(13);
  s.memBase_.Post();
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE"), 12.5);
  EXPECT_EQ(Num("SELECT NEXTPRICE FROM BREAKPRICE"), 13);

  // A second row of the same item is refused.
  s.StartBasePriceEntry("N-1");
  Field("NEXTPRICE").SetAsFloat(2);
  EXPECT_THROW(s.memBase_.Post(), core::EVyxError);
  // The refused row is still being inserted, so it is dropped before the screen is freed.
  s.memBase_.Cancel();
}

// Runs two accepted mass changes and then four refused ones on the same two rows. A-1 has a
// current price to calculate from; B-1 has current price 0 and cost 0, but already a next price of
// 3.
TEST_F(BasePrices, AMassChangeSetsNextPricesAndChecksItsPercentage) {
  AddPriced("A-1", 10, 19.99, 0, 4);
  AddPriced("B-1", 11, 0, 3, 0);
  TfrmBreakPrice &s = Open();
  {
    // Each run gets its own scripts in its own block, so answers queued for one run cannot serve
    // the next.
    testing_support::TModalScript modal;
    testing_support::TScriptedDialogs dialogs;
    MassChange(modal, false, false, 10);
    dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                   "Change the Next Base Price for all items in the list by "
                   "increasing the current base price by 10.00%?",
                   ui::mrOk);
    dialogs.Expect(ui::TMsgDlgType::mtInformation,
                   "The Next Base prices have been calculated.", ui::mrOk);
    s.btnMassChangeClick();
  }
  // 19.99 raised by 10% is 21.989, which is stored rounded to two decimals as 21.99.
  EXPECT_EQ(Num("SELECT NEXTPRICE FROM BREAKPRICE WHERE UNIQNUM = 10"), 21.99);
  // A current price of 0 gives nothing to calculate from, so the next price entered earlier is
  // kept and not replaced by 0.
  EXPECT_EQ(Num("SELECT NEXTPRICE FROM BREAKPRICE WHERE UNIQNUM = 11"), 3);
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE WHERE UNIQNUM = 10"), 19.99);
  {
    testing_support::TModalScript modal;
    testing_support::TScriptedDialogs dialogs;
    // A decrease of exactly 100 is still allowed and brings the next price to 0; 101 is refused
    // further down.
    MassChange(modal, true, false, 100);
    dialogs.ExpectAny("by decreasing the current base price by 100.00%",
                      ui::mrOk);
    dialogs.ExpectAny("The Next Base prices have been calculated.", ui::mrOk);
    s.btnMassChangeClick();
  }
  EXPECT_EQ(Num("SELECT NEXTPRICE FROM BREAKPRICE WHERE UNIQNUM = 10"), 0);
  // These cases take the estimated cost as the base. The upper limit depends on the direction,
  // 1,000 for an increase and 100 for a decrease, and 0 has a message of its own, apart from
  // negative values.
  const struct {
    bool decrease;
    double percent;
    const char *message;
  } refused[] = {
      {false, 1500, "The percentage increase must be 1,000 or less."},
      {true, 101, "The percentage decrease must be 100 or less."},
      {false, 0, "Please specify the percentage change."},
      {false, -5, "The percentage change must be greater than 0."},
  };
  for (const auto &r : refused) {
    testing_support::TModalScript modal;
    testing_support::TScriptedDialogs dialogs;
    MassChange(modal, r.decrease, true, r.percent);
    dialogs.Expect(ui::TMsgDlgType::mtError, r.message, ui::mrOk);
    s.btnMassChangeClick();
    // The error is the only dialog: neither the confirmation nor the closing message may follow
    // it.
    EXPECT_EQ(dialogs.Shown().size(), 1u) << r.message;
  }
  // A-1 costs 4, so an increase of 1500% would have given 64. The 0 left by the 100% decrease
  // shows that nothing was written.
  EXPECT_EQ(Num("SELECT NEXTPRICE FROM BREAKPRICE WHERE UNIQNUM = 10"), 0);
}

// Compares the mass update over the whole list with the one over a filtered list. Both move next
// prices into CURPRICE, but the filtered run touches only the rows listed and leaves ITEM.PRICE as
// it was.
TEST_F(BasePrices, TheUnfilteredMassUpdateWritesItemPricesTheFilteredOneNot) {
  AddPriced("A-1", 10, 1, 2.004);
  AddPriced("B-1", 11, 1, 0.004, 0, "NUTS"); // zero at two decimals
  AddPriced("C-1", 12, 1, 5, 0, "NUTS");
  TfrmBreakPrice &s = Open();
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Update all Item Prices?",
                 ui::mrOk);
  s.btnMassUpdateClick();
  // Rounding to two decimals only decides whether a next price counts as zero. The value written
  // keeps its third decimal.
  EXPECT_EQ(Num("SELECT PRICE FROM ITEM WHERE ITEMCODE = 'A-1'"), 2.004);
  // 0.004 is 0.00 at two decimals, so B-1 is passed over: its item price and its current price
  // both stay 1.
  EXPECT_EQ(Num("SELECT PRICE FROM ITEM WHERE ITEMCODE = 'B-1'"), 1);
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE WHERE UNIQNUM = 11"), 1);
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE WHERE UNIQNUM = 12"), 5);

  // This goes straight to the table, so the open list does not show the 8 until LoadBasePrices
  // runs.
  Exec("UPDATE BREAKPRICE SET NEXTPRICE = 8 WHERE UNIQNUM IN (10, 12)");
  s.feSearchText->SetText("A-"); // two characters filter the list
  s.LoadBasePrices();
  ASSERT_TRUE(s.IsListFiltered());
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation,
                 "The list is currently filtered and does not display ALL "
                 "base prices.",
                 ui::mrOk);
  s.btnMassUpdateClick();
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE WHERE UNIQNUM = 10"), 8);
  // C-1 also has 8 waiting, but the filter hides it, so its current price stays 5.
  EXPECT_EQ(Num("SELECT CURPRICE FROM BREAKPRICE WHERE UNIQNUM = 12"), 5);
  EXPECT_EQ(Num("SELECT PRICE FROM ITEM WHERE ITEMCODE = 'A-1'"), 2.004);

  // One character is too short to filter, so the list holds all three rows again and does not
  // count as filtered.
  s.feSearchText->SetText("A");
  s.LoadBasePrices();
  EXPECT_FALSE(s.IsListFiltered());
  EXPECT_EQ(s.memBase_.RecordCount(), 3);
}

// Checks the rules for quantity breaks under a base price: the quantity may be neither zero nor
// repeated, a price or a percentage must be given, and entering one of the two clears the other.
TEST_F(BasePrices, BreaksAreCheckedAndKeepOnlyAPriceOrAPercentage) {
  AddPriced("A-1", 10, 10, 0);
  TfrmBreakPrice &s = Open();
  db::TTable &breaks = s.tblQuantity_;
  const struct {
    double quantity, percent, price;
    const char *message;
  } refused[] = {{0, 90, 0, "The quantity is zero"},
                 {5, 0, 0, "The percentage number is zero"}};
  for (const auto &r : refused) {
    breaks.Append();
    breaks.FieldByName("QUANTITY").SetAsFloat(r.quantity);
    breaks.FieldByName("PERCENTBASE").SetAsFloat(r.percent);
    breaks.FieldByName("PRICE").SetAsFloat(r.price);
    try {
      breaks.Post();
      ADD_FAILURE() << "accepted " << r.message;
    } catch (const core::EVyxError &e) {
      EXPECT_STREQ(e.what(), r.message);
    }
    // A refused row stays in insert state; cancelling it lets the next round append a fresh one.
    breaks.Cancel();
  }
  breaks.Append();
  breaks.FieldByName("QUANTITY").SetAsFloat(5);
  breaks.FieldByName("PERCENTBASE").SetAsFloat(90);
  // Whichever of the two is typed last wins. The price 8 clears the 90%, and the 80% then clears
  // the price 8, so the row is posted with the percentage only.
  breaks.FieldByName("PRICE").SetAsFloat(8);
  EXPECT_EQ(breaks.FieldByName("PERCENTBASE").AsFloat(), 0);
  breaks.FieldByName("PERCENTBASE").SetAsFloat(80);
  EXPECT_EQ(breaks.FieldByName("PRICE").AsFloat(), 0);
  breaks.Post();
  // The test never sets these two fields: the break takes its item code and MUNIQNUM from the base
  // price row the list stands on, here A-1 with UNIQNUM 10.
  EXPECT_EQ(Value("SELECT ITEMCODE || '/' || CAST(MUNIQNUM AS INTEGER) FROM "
                  "BREAKQUANTITY"),
            "A-1/10");
  // A different price does not make the break distinct; the quantity alone decides.
  breaks.Append();
  breaks.FieldByName("QUANTITY").SetAsFloat(5);
  breaks.FieldByName("PRICE").SetAsFloat(7);
  try {
    breaks.Post();
    ADD_FAILURE() << "a second break of quantity 5 was accepted";
  } catch (const core::EVyxError &e) {
    EXPECT_STREQ(e.what(), "The quantity is duplicate");
  }
  breaks.Cancel();
}

// B-1 has a break of the same quantity, to show that the deletion goes by the owning base price
// and stops there.
TEST_F(BasePrices, DeletingABasePriceRemovesItsBreaks) {
  AddPriced("A-1", 10, 10, 0);
  AddPriced("B-1", 11, 10, 0);
  Exec("INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, "
       "PRICE) VALUES (1, 10, 'A-1', 5, 9)");
  Exec("INSERT INTO BREAKQUANTITY (UNIQNUM, MUNIQNUM, ITEMCODE, QUANTITY, "
       "PRICE) VALUES (2, 11, 'B-1', 5, 9)");
  TfrmBreakPrice &s = Open();
  // The delete button works on the current row, so the list is placed on A-1 first.
  ASSERT_TRUE(s.memBase_.Locate("ITEMCODE", base::Variant("A-1")));
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Are you sure you wish to delete this record and set the base "
                 "price to zero?",
                 ui::mrOk);
  s.btnDeleteClick();
  EXPECT_EQ(Count("SELECT COUNT(*) FROM BREAKPRICE WHERE ITEMCODE = 'A-1'"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM BREAKQUANTITY WHERE MUNIQNUM = 10"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM BREAKQUANTITY"), 1);
  EXPECT_EQ(s.memBase_.RecordCount(), 1);
}

// Takes the category popup through confirm, cancel and back to all categories. InitPopup has to
// come before the checks are changed and CloseUp after, as when a user opens and closes the popup;
// its argument says whether the choice is kept.
TEST_F(BasePrices, CategoriesFilterTheListAndNameTheFirstTwo) {
  AddPriced("A-1", 10, 1, 0, 0, "BOLTS");
  AddPriced("B-1", 11, 1, 0, 0, "NUTS");
  AddPriced("C-1", 12, 1, 0, 0, "WIRE");
  TfrmBreakPrice &s = Open();
  EXPECT_EQ(s.dxPopupEditCATEGORY->Text(), "All Categories");
  s.dxPopupEditCATEGORYInitPopup();
  s.chxIAllCateg->SetChecked(false);
  s.clbCategories->SetChecked(1, true); // NUTS
  s.dxPopupEditCATEGORYCloseUp(true);
  EXPECT_EQ(s.dxPopupEditCATEGORY->Text(), "NUTS");
  EXPECT_EQ(s.memBase_.RecordCount(), 1);
  EXPECT_TRUE(s.IsListFiltered());
  s.dxPopupEditCATEGORYInitPopup();
  // With NUTS already checked, all four are now chosen. The text names the first two in list order
  // and stands dots for the rest.
  for (int i : {0, 2, 3})
    s.clbCategories->SetChecked(i, true);
  EXPECT_EQ(s.GetCategoryFilterText(), "BOLTS, NUTS, ....");
  s.dxPopupEditCATEGORYCloseUp(false); // cancelled: the checks come back
  EXPECT_EQ(s.GetCategoryFilterText(), "NUTS");
  s.dxPopupEditCATEGORYInitPopup();
  s.clbCategories->SetChecked(0, true);
  // PAINT adds to the text but not to the list: only A-1 in BOLTS and B-1 in NUTS match, hence two
  // rows.
  s.clbCategories->SetChecked(2, true); // PAINT: no priced item
  s.dxPopupEditCATEGORYCloseUp(true);
  EXPECT_EQ(s.dxPopupEditCATEGORY->Text(), "BOLTS, NUTS, ....");
  EXPECT_EQ(s.memBase_.RecordCount(), 2);
  s.dxPopupEditCATEGORYInitPopup();
  // Choosing all categories clears the single checks, and closing the popup then lifts the filter.
  s.chxIAllCateg->SetChecked(true);
  EXPECT_FALSE(s.clbCategories->Checked(0));
  s.dxPopupEditCATEGORYCloseUp(true);
  EXPECT_EQ(s.memBase_.RecordCount(), 3);
  EXPECT_FALSE(s.IsListFiltered());
}

// GHOST has neither an item nor a base price row. The offer to create an entry comes first, and
// only after Yes does the missing item turn up as an error, so the two dialogs are queued in that
// order.
TEST_F(BasePrices, AnItemWithoutPriceOrRowIsOfferedAndNotFound) {
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning,
                 "Item ID \"GHOST\" does not currently have a Base Price "
                 "entry.\r\nWould you like to create one at this time?",
                 ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtError,
                 "Item ID \"GHOST\" not found.  If this is a new item you "
                 "must first\r\nsave the record before assigning a Base Price.",
                 ui::mrOk);
  testing_support::TModalScript modal; // any modal window fails the test
  items::ShowBasePrices("GHOST");
  EXPECT_TRUE(modal.Shown().empty());
  EXPECT_EQ(items::OpenBasePrices(), nullptr);
}

// Two users on the run's server (the embedded engine without one): the other
// user changes a next price on a connection of his own after this user's list
// was read.
class BasePricesTwoUsers : public BasePrices {
protected:
  // This override is what moves the inherited fixture to the shared server; the helpers above work
  // unchanged.
  std::string CompanyServer() const override {
    return testing_support::TestServerOrNone();
  }
  // Call it after Open, so that the list still holds the old next price while the table has the
  // new one.
  void TheirNextPrice(int id, double price) {
    Dbs().OpenOtherUser()->Execute(
        "UPDATE BREAKPRICE SET NEXTPRICE = ? WHERE UNIQNUM = ?", {price, id});
  }
};

// The list shows 6, the other user has stored 8 and this user types 7. The save is refused because
// the 6 it started from is gone from the table, and the 8 survives.
TEST_F(BasePricesTwoUsers, ANextBaseEditKeepsAnotherUsersChangeOfIt) {
  AddPriced("A-1", 10, 5, 6);
  AddPriced("B-1", 11, 5, 6);
  TfrmBreakPrice &s = Open();
  TheirNextPrice(10, 8);
  ASSERT_TRUE(s.memBase_.Locate("UNIQNUM", base::Variant(10.0)));
  s.memBase_.Edit();
  Field("NEXTPRICE").SetAsFloat(7);
  EXPECT_EQ(testing_support::DatabaseRefusal([&] { s.memBase_.Post(); }),
            "Record not found or changed by another user");
  EXPECT_EQ(Num("SELECT NEXTPRICE FROM BREAKPRICE WHERE UNIQNUM = 10"), 8);
  EXPECT_EQ(Field("NEXTPRICE").AsFloat(), 8); // the list reads it again
  // The other row, and this one now that it was read again, save as typed.
  for (double id : {11.0, 10.0}) {
    ASSERT_TRUE(s.memBase_.Locate("UNIQNUM", base::Variant(id)));
    s.memBase_.Edit();
    Field("NEXTPRICE").SetAsFloat(9);
    EXPECT_EQ(testing_support::DatabaseRefusal([&] { s.memBase_.Post(); }), "");
  }
  EXPECT_EQ(Value("SELECT LIST(CAST(NEXTPRICE AS INTEGER)) FROM BREAKPRICE"), "9,9");
}

// The confirmation is answered before the conflict is noticed, so each click needs its own queued
// answer. The first click finds 8 where the list showed 6 and moves nothing. The row is then read
// again, so the second click moves an 8 the user could see.
TEST_F(BasePricesTwoUsers, UpdateMovesUpOnlyTheNextBaseTheListShows) {
  AddPriced("A-1", 10, 5, 6);
  TfrmBreakPrice &s = Open();
  TheirNextPrice(10, 8);
  testing_support::TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Update Item Price?",
                 ui::mrOk);
  EXPECT_EQ(testing_support::DatabaseRefusal([&] { s.btnUpdateClick(); }),
            "Record not found or changed by another user");
  EXPECT_EQ(Value("SELECT CAST(CURPRICE AS INTEGER) || '|' || CAST(NEXTPRICE "
                  "AS INTEGER) FROM BREAKPRICE"),
            "5|8");
  EXPECT_EQ(Field("NEXTPRICE").AsFloat(), 8); // the list reads it again
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Update Item Price?",
                 ui::mrOk);
  EXPECT_EQ(testing_support::DatabaseRefusal([&] { s.btnUpdateClick(); }), "");
  EXPECT_EQ(Value("SELECT CAST(CURPRICE AS INTEGER) || '|' || CAST(NEXTPRICE "
                  "AS INTEGER) FROM BREAKPRICE"),
            "8|0");
}

// The mass change is all or nothing. A-1 alone could have gone from 10 to a next price of 11, but
// the conflict on B-1 undoes the whole run and A-1 keeps 0.
TEST_F(BasePricesTwoUsers, AMassChangeAfterAnotherUsersNextBaseWritesNone) {
  AddPriced("A-1", 10, 10, 0);
  AddPriced("B-1", 11, 20, 0);
  TfrmBreakPrice &s = Open();
  TheirNextPrice(11, 30);
  testing_support::TModalScript modal;
  testing_support::TScriptedDialogs dialogs;
  MassChange(modal, false, false, 10);
  // Only the confirmation is queued, as a refused run never reaches the message that the prices
  // have been calculated.
  dialogs.ExpectAny("by increasing the current base price by 10.00%",
                    ui::mrOk);
  EXPECT_EQ(testing_support::DatabaseRefusal([&] { s.btnMassChangeClick(); }),
            "Record not found or changed by another user");
  // The ordered subquery hands LIST the rows by UNIQNUM, so the 0 belongs to A-1 and the 30 to
  // B-1.
  EXPECT_EQ(Value("SELECT LIST(CAST(NEXTPRICE AS INTEGER)) FROM (SELECT NEXTPRICE FROM "
                  "BREAKPRICE ORDER BY UNIQNUM)"),
            "0,30");
  ASSERT_TRUE(s.memBase_.Locate("UNIQNUM", base::Variant(11.0)));
  EXPECT_EQ(Field("NEXTPRICE").AsFloat(), 30);
}

} // namespace
