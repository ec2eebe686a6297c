/*
 * Types rules into the price level, discount code and discount screens, then asks the pricing
 * routine what an item costs, so a rule is followed from entry to price. Discounts have three
 * levels: a code with its basis, lines under it for a category or an item, and breaks under a
 * line. The discount screen adds a row under the current parent row, so a test locates or adds the
 * parent first. Expected message boxes are scripted before the click that raises them. A refused
 * post leaves the row in edit, and later steps often correct that same row.
 */
#include <gtest/gtest.h>

#include "areas/jobs/job/job_pricing.h"
#include "areas/sales/customers/cust_screen.h"
#include "areas/sales/prices/cust_prices.h"
#include "areas/sales/prices/item_discount.h"
#include "areas/sales/prices/price_codes.h"
#include "areas/sales/tests/cust_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "core/data/modules/error_box.h"
#include "core/data/modules/program_state.h"
#include "core/ui/screens/dm_module.h"
#include "core/ui/lookups/sql_lookups.h"
#include "testing/ui/ui_script.h"

namespace price_codes_test {
namespace {

using cust_test::PostError;
using cust_test::TScreen;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// Adds to the customer fixture what pricing needs. Rows written here go straight to the tables,
// past the checks the screens make.
class PriceCodes : public cust_test::CustMaster {
 protected:
  // An item of the category at the base price.
  void Item(const std::string& code, const std::string& category, double price) {
    Exec("INSERT INTO ITEM (ITEMCODE, DESCRIPT, UOM, CATEGORY) VALUES (?, ?, 'EA', ?)",
         {code, code + " part", category});
    Exec("INSERT INTO BREAKPRICE (UNIQNUM, ITEMCODE, CURPRICE) VALUES (?, ?, ?)", {next_++, code, price});
  }
  // Prices a quantity of one item from the stored tables. The tests name either a price code or a
  // discount code per call, so the result shows one rule at a time.
  double SpecialPrice(const std::string& item, double qty, const std::string& priceCode,
                      const std::string& discCode) {
    double base = 0;
    // Drops the query objects kept between calls, since a test changes the tables from one price
    // to the next.
    core::TVyxQueryObj::ReleaseAllQueries();
    return jobs::TJobUtils::GetCustItemSpecialPrice(item, priceCode, base, qty, discCode);
  }
  double next_ = 9000;
};

// ---- Price Levels

TEST_F(PriceCodes, PriceLevelsAreCheckedAndPriceALineByTheirPercentAndStep) {
  Item("BOLT", "PARTS", 7.30);
  TScreen<sales::TfrmPriceCode> screen;
  db::TTable& t = screen->tbl;
  EXPECT_EQ(screen->Caption(), "Price Levels");
  EXPECT_FALSE(screen->btnCancel->Enabled());
  screen->btnNew->Click();
  EXPECT_TRUE(screen->btnCancel->Enabled());
  EXPECT_EQ(screen->grid->FocusedColumn(), screen->grid->ColumnByFieldName("PRICECODE"));
  EXPECT_DOUBLE_EQ(t.FieldByName("ROUNDTO").AsFloat(), 0.01);
  EXPECT_GT(t.FieldByName("UNIQNUM").AsFloat(), 0);
  const struct {
    const char* Code;
    double Percent;
    const char* Error;
  } cases[] = {{"  ", 90, "Please enter a price code"}, {"TRADE", 0, "Please enter a discount number"}};
  // Both cases work on the one row that btnNew started. The first has a percent but a blank code,
  // the second a code but no percent, so each message comes from its own check.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Error);
    t.FieldByName("PRICECODE").SetAsString(c.Code);
    t.FieldByName("PERCENTBASE").SetAsFloat(c.Percent);
    EXPECT_EQ(PostError(t), c.Error);
    EXPECT_TRUE(t.IsEditing());
  }
  t.FieldByName("PERCENTBASE").SetAsFloat(90);
  t.FieldByName("ROUNDTO").SetAsFloat(0.25);
  EXPECT_EQ(PostError(t), "");
  EXPECT_FALSE(screen->btnCancel->Enabled());
  // 90 percent of 7.30 is 6.57, which lies off the 0.25 step. The nearest step would be 6.50; the
  // expected 6.75 shows that the price is rounded up.
  EXPECT_NEAR(SpecialPrice("BOLT", 1, "TRADE", ""), 6.75, 1e-9);
  screen->btnNew->Click();
  t.FieldByName("PRICECODE").SetAsString("TRADE");
  t.FieldByName("PERCENTBASE").SetAsFloat(80);
  EXPECT_EQ(PostError(t), "Sorry - This is a Duplicate price code");
  // The refused row is still being inserted, so a new code turns it into a second level. With a
  // step of 0 the 6.57 comes out unrounded.
  t.FieldByName("PRICECODE").SetAsString("EXACT");
  t.FieldByName("PERCENTBASE").SetAsFloat(90);
  t.FieldByName("ROUNDTO").SetAsFloat(0);
  EXPECT_EQ(PostError(t), "");
  EXPECT_NEAR(SpecialPrice("BOLT", 1, "EXACT", ""), 6.57, 1e-9);
  // Editing a level keeps its own code.
  ASSERT_TRUE(t.Locate("PRICECODE", base::Variant("TRADE")));
  // The duplicate check has to leave the current row out of its search, or no stored level could
  // be edited again.
  t.Edit();
  t.FieldByName("DESCRIPT").SetAsString("Trade");
  EXPECT_EQ(PostError(t), "");
}

TEST_F(PriceCodes, ALevelIsDeletedAfterItsQuestionAndAFailedPostKeepsTheScreenOpen) {
  Exec("INSERT INTO PRICECODE (UNIQNUM, PRICECODE, PERCENTBASE) VALUES (1, 'LIST', 100)");
  Exec("UPDATE CUSTTYPE SET PRICECODE = 'LIST'");
  TScreen<sales::TfrmPriceCode> screen;
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Price Code?", ui::mrNo);
  screen->btnDelete->Click();
  EXPECT_EQ(Count("select count(*) from PRICECODE"), 1);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Price Code?", ui::mrYes);
  screen->btnDelete->Click();
  EXPECT_EQ(Count("select count(*) from PRICECODE"), 0);
  screen->btnDelete->Click();  // nothing left: no question
  screen->btnNew->Click();
  // Closing tries to post the blank new row. The refusal appears as an error box here, not as an
  // exception, and the close is denied so that the entry stays open for correction.
  dialogs.Expect(ui::TMsgDlgType::mtError, "Please enter a price code", ui::mrOk);
  bool canClose = true;
  screen->OnCloseQuery(screen.form, canClose);
  EXPECT_FALSE(canClose);
  EXPECT_TRUE(screen->tbl.IsEditing());
}

// ---- Discount Codes

TEST_F(PriceCodes, DiscountCodesGetTheirBasesAndACodeWithLinesStays) {
  EXPECT_EQ(Count("select count(*) from DISCBASIS"), 0);
  TScreen<sales::TfrmDiscCode> screen;
  EXPECT_EQ(Value("select list(DISCBASIS, ',') from (select DISCBASIS from DISCBASIS order by UNIQNUM)"), "Price,Units");
  EXPECT_EQ(screen->grid->ColumnByFieldName("DISCBASIS")->PickList, (std::vector<std::string>{"Price", "Units"}));
  db::TTable& t = screen->tbl;
  const struct {
    const char *Code, *Basis, *Error;
  } cases[] = {{" ", "Price", "Please enter a discount code"},
               {"BULK", "", "Please enter a discount basis"},
               {"BULK", "Units", ""},
               {"BULK", "Price", "Sorry - This is a Duplicate Discount Code"},
               {"VALUE", "Price", ""}};
  // A refused row stays in edit and the next case overwrites it; New is clicked again once a post
  // has gone through. The fourth case starts a row with the taken code BULK and the fifth renames
  // that same row to VALUE, so two codes are stored in the end.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Code) + c.Basis);
    if (!t.IsEditing()) screen->btnNew->Click();
    t.FieldByName("DISCCODE").SetAsString(c.Code);
    t.FieldByName("DISCBASIS").SetAsString(c.Basis);
    EXPECT_EQ(PostError(t), c.Error);
  }
  sales::EnsureDiscountBases();  // a table that has rows is left alone
  EXPECT_EQ(Count("select count(*) from DISCBASIS"), 2);
  Exec("INSERT INTO ITEMCATDISC (UNIQNUM, DISCCODE, CATEGORY, DISCNUM) VALUES (1, 'BULK', 'PARTS', 2)");
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtInformation, "It cannot be delete because it exists in discount records.",
                 ui::mrOk);
  ASSERT_TRUE(t.Locate("DISCCODE", base::Variant("BULK")));
  screen->btnDelete->Click();
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Delete the Current Discount Code?", ui::mrYes);
  ASSERT_TRUE(t.Locate("DISCCODE", base::Variant("VALUE")));
  screen->btnDelete->Click();
  EXPECT_EQ(Value("select list(DISCCODE) from DISCCODE"), "BULK");
}

// ---- Discounts

class ItemDiscounts : public PriceCodes {
 protected:
  // Two codes with different bases, and two items of one category at the same price of 9. With
  // equal prices, a difference between BOLT and NUT can only come from their discount lines.
  void SetUp() override {
    PriceCodes::SetUp();
    Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('PARTS', 'Bought-in parts')");
    Exec("INSERT INTO DISCCODE (UNIQNUM, DISCCODE, DESCRIPT, DISCBASIS) VALUES (1, 'VALUE', 'By value', 'Price')");
    Exec("INSERT INTO DISCCODE (UNIQNUM, DISCCODE, DESCRIPT, DISCBASIS) VALUES (2, 'UNITS', 'By quantity', 'Units')");
    Item("BOLT", "PARTS", 9);
    Item("NUT", "PARTS", 9);
  }
  // Adds a line under the current discount code. An empty category or item leaves its field
  // untouched, as a line takes one of the two. A failed ASSERT here ends this helper alone; the
  // test that called it runs on.
  void AddLine(sales::TfrmItemDiscount& f, const std::string& category, const std::string& item, double disc) {
    f.btnNewLineClick();
    if (!category.empty()) f.tblItemCatDisc.FieldByName("CATEGORY").SetAsString(category);
    if (!item.empty()) f.tblItemCatDisc.FieldByName("ITEMCODE").SetAsString(item);
    f.tblItemCatDisc.FieldByName("DISCNUM").SetAsFloat(disc);
    ASSERT_EQ(PostError(f.tblItemCatDisc), "");
  }
  // Adds a break under the current discount line, so the line has to be chosen before the call.
  // What qty means depends on the code's basis: an amount of money for Price, a number of units
  // for Units.
  void AddBreak(sales::TfrmItemDiscount& f, double qty, double disc) {
    f.btnNewBreakClick();
    f.tblItemCodeDisc.FieldByName("QTYBREAK").SetAsFloat(qty);
    f.tblItemCodeDisc.FieldByName("DISCOUNT").SetAsFloat(disc);
    ASSERT_EQ(PostError(f.tblItemCodeDisc), "");
  }
};

TEST_F(ItemDiscounts, LinesAndBreaksKeptHerePriceTheLineByValueAndTheItemLineWins) {
  TScreen<sales::TfrmItemDiscount> screen;
  sales::TfrmItemDiscount& f = *screen.form;
  EXPECT_EQ(f.pcDiscount->ActivePage(), f.tsDiscCodes);
  EXPECT_FALSE(f.btnNewLine->Visible());
  EXPECT_FALSE(f.btnNewBreak->Visible());
  ASSERT_TRUE(f.tblDiscCode.Locate("DISCCODE", base::Variant("VALUE")));
  f.pcDiscount->UserSelectPage(f.tsCategories);
  EXPECT_TRUE(f.btnNewLine->Visible());
  f.btnNewLineClick();
  EXPECT_TRUE(f.btnCancel->Visible());
  EXPECT_EQ(f.dbgItemCatDisc->FocusedColumn(), f.dbgItemCatDisc->ColumnByFieldName("CATEGORY"));
  EXPECT_EQ(f.tblItemCatDisc.FieldByName("DESCRIPT").AsString(), "By value");
  EXPECT_EQ(f.tblItemCatDisc.FieldByName("DISCBASIS").AsString(), "Price");
  EXPECT_THROW(f.tblItemCatDisc.FieldByName("CATEGORY").SetAsString("NONE"), core::EVyxError);
  f.tblItemCatDisc.FieldByName("CATEGORY").SetAsString("PARTS");
  EXPECT_EQ(f.tblItemCatDisc.FieldByName("CDESCRIPT").AsString(), "Bought-in parts");
  f.tblItemCatDisc.FieldByName("DISCNUM").SetAsFloat(1);
  ASSERT_EQ(PostError(f.tblItemCatDisc), "");
  EXPECT_FALSE(f.btnCancel->Visible());

  f.pcDiscount->UserSelectPage(f.tsBreaks);
  EXPECT_EQ(f.dbgItemCodeDisc->ColumnByFieldName("QTYBREAK")->DisplayFormat, "$,0.00##;-$,0.00##");
  // The break at 0 covers small orders, so its 2 percent replaces the line's own 1 percent below
  // 100.
  AddBreak(f, 0, 2);
  AddBreak(f, 100, 6);
  // Each break carries the key of its line and copies of the line's code, category and basis. The
  // two rows read the same, so the order in which list joins them does not matter.
  EXPECT_EQ(Value("select list(cast(ITEMMASTER as integer) || DISCCODE || CATEGORY || DISCBASIS) from ITEMCODEDISC"),
            f.tblItemCatDisc.FieldByName("UNIQNUM").AsString() + "VALUEPARTSPrice," +
                f.tblItemCatDisc.FieldByName("UNIQNUM").AsString() + "VALUEPARTSPrice");
  // Quantity times base price is held against the breaks: 12 at 9 is 108 and takes 6 percent off,
  // giving 8.46 a piece, while 11 make 99 and get 2 percent, giving 8.82.
  EXPECT_NEAR(SpecialPrice("BOLT", 12, "", "VALUE"), 9 * 0.94, 1e-9);  // 108.00 reaches the 100 break
  EXPECT_NEAR(SpecialPrice("BOLT", 11, "", "VALUE"), 9 * 0.98, 1e-9);  // 99.00 does not

  // An item line without breaks beats its category's line with them.
  f.pcDiscount->UserSelectPage(f.tsCategories);
  AddLine(f, "", "BOLT", 4);
  // BOLT gets its own 4 percent and costs 8.64, although 108 would reach the category's 6 percent
  // break. NUT has no line of its own and stays at 8.46.
  EXPECT_NEAR(SpecialPrice("BOLT", 12, "", "VALUE"), 9 * 0.96, 1e-9);
  EXPECT_NEAR(SpecialPrice("NUT", 12, "", "VALUE"), 9 * 0.94, 1e-9);
  ASSERT_TRUE(f.tblDiscCode.Locate("DISCCODE", base::Variant("UNITS")));
  // Moving to the UNITS code changes both dependent grids: breaks are now shown as plain
  // quantities, and the lines of VALUE disappear from view.
  EXPECT_EQ(f.dbgItemCodeDisc->ColumnByFieldName("QTYBREAK")->DisplayFormat, ",0.00##;-,0.00##");
  EXPECT_TRUE(f.tblItemCatDisc.IsEmpty());
}

TEST_F(ItemDiscounts, ALineNeedsItsCategoryOrItemAndABreakItsOwnQuantity) {
  TScreen<sales::TfrmItemDiscount> screen;
  sales::TfrmItemDiscount& f = *screen.form;
  ASSERT_TRUE(f.tblDiscCode.Locate("DISCCODE", base::Variant("UNITS")));
  f.btnNewLineClick();
  EXPECT_EQ(PostError(f.tblItemCatDisc), "Item Category or Item ID is required");
  f.tblItemCatDisc.FieldByName("CATEGORY").SetAsString("PARTS");
  f.tblItemCatDisc.FieldByName("ITEMCODE").SetAsString("BOLT");
  EXPECT_EQ(PostError(f.tblItemCatDisc), "Item Category and Item ID cannot both be specified");
  // A blank category counts as none, so it no longer clashes with the item.
  f.tblItemCatDisc.FieldByName("CATEGORY").SetAsString(" ");
  EXPECT_EQ(PostError(f.tblItemCatDisc), "");
  EXPECT_EQ(Value("select CATEGORY from ITEMCATDISC"), "<null>");  // the blank one stored as null

  f.btnNewBreakClick();
  EXPECT_EQ(f.tblItemCodeDisc.FieldByName("IDESCRIPT").AsString(), "BOLT part");
  EXPECT_DOUBLE_EQ(f.tblItemCodeDisc.FieldByName("QTYBREAK").AsFloat(), 0);
  EXPECT_THROW(f.tblItemCodeDisc.FieldByName("ITEMCODE").SetAsString("NONE"), core::EVyxError);
  f.tblItemCodeDisc.FieldByName("QTYBREAK").SetAsFloat(-1);
  EXPECT_EQ(PostError(f.tblItemCodeDisc), "Break Qty cannot be negative");
  f.tblItemCodeDisc.FieldByName("QTYBREAK").SetAsFloat(10);
  f.tblItemCodeDisc.FieldByName("DISCOUNT").SetAsFloat(8);
  EXPECT_EQ(PostError(f.tblItemCodeDisc), "");
  f.btnNewBreakClick();
  f.tblItemCodeDisc.FieldByName("QTYBREAK").SetAsFloat(10);
  EXPECT_EQ(PostError(f.tblItemCodeDisc), "Sorry - This is a Duplicate Break Qty number");
  // Throws away the refused second break, leaving the one at 10 for the prices below.
  f.btnCancelClick();
  EXPECT_FALSE(f.tblItemCodeDisc.IsEditing());
  // With the "Units" basis the quantity meets the break, and below it the line's own discount applies.
  EXPECT_NEAR(SpecialPrice("BOLT", 10, "", "UNITS"), 9 * 0.92, 1e-9);
  // DISCNUM was never filled in on this line, so 9 units keep the full price of 9, while 10 units
  // pay 8.28 each.
  EXPECT_NEAR(SpecialPrice("BOLT", 9, "", "UNITS"), 9, 1e-9);
}

TEST_F(ItemDiscounts, DeletingALineWhoseBreaksCannotGoSaysSoAndStillDeletesTheLine) {
  Exec("INSERT INTO ITEMCATDISC (UNIQNUM, DISCCODE, ITEMCODE, DISCNUM) VALUES (10, 'UNITS', 'BOLT', 3)");
  Exec("INSERT INTO ITEMCODEDISC (UNIQNUM, ITEMMASTER, QTYBREAK, DISCOUNT) VALUES (11, 10, 5, 4)");
  Exec("CREATE EXCEPTION E_KEEP_BREAKS 'Breaks are kept'");
  Exec("CREATE TRIGGER TR_KEEP_BREAKS FOR ITEMCODEDISC BEFORE DELETE AS BEGIN EXCEPTION E_KEEP_BREAKS; END");
  TScreen<sales::TfrmItemDiscount> screen;
  sales::TfrmItemDiscount& f = *screen.form;
  ASSERT_TRUE(f.tblDiscCode.Locate("DISCCODE", base::Variant("UNITS")));
  TScriptedDialogs dialogs;
  f.dbgItemCatDisc->OnEnter(f.dbgItemCatDisc);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record ?", ui::mrYes);
  std::vector<std::string> boxes;
  auto previous = core::SetErrorBoxHandler([&](const std::string& message) { boxes.push_back(message); });
  f.btnDeleteClick();
  // The handler refers to the local boxes, so the previous one goes back in before the ASSERT
  // below could leave the test.
  core::SetErrorBoxHandler(previous);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].rfind("SQL Error:", 0), 0u) << boxes[0];
  EXPECT_EQ(Count("select count(*) from ITEMCATDISC"), 0);
  EXPECT_EQ(Count("select count(*) from ITEMCODEDISC"), 1);
}

TEST_F(ItemDiscounts, DeleteAndOutputActOnTheGridLastEntered) {
  Exec("INSERT INTO ITEMCATDISC (UNIQNUM, DISCCODE, ITEMCODE, DISCNUM) VALUES (10, 'UNITS', 'BOLT', 3)");
  Exec("INSERT INTO ITEMCODEDISC (UNIQNUM, ITEMMASTER, QTYBREAK, DISCOUNT) VALUES (11, 10, 5, 4)");
  Exec("INSERT INTO ITEMCODEDISC (UNIQNUM, ITEMMASTER, QTYBREAK, DISCOUNT) VALUES (12, 10, 50, 6)");
  TScreen<sales::TfrmItemDiscount> screen;
  sales::TfrmItemDiscount& f = *screen.form;
  ASSERT_TRUE(f.tblDiscCode.Locate("DISCCODE", base::Variant("UNITS")));
  f.btnDeleteClick();  // no grid yet: nothing asked
  f.dbgItemCodeDisc->OnEnter(f.dbgItemCodeDisc);
  f.btnOutputClick();
  EXPECT_FALSE(coreui::DmModule().mnuOutToExcel->Enabled());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record ?", ui::mrYes);
  f.btnDeleteClick();
  // The break at 5 was the current row and is gone. The 14 decimals are how the database writes
  // the number when list turns it into text.
  EXPECT_EQ(Value("select list(QTYBREAK) from ITEMCODEDISC"), "50.00000000000000");
  f.dbgItemCatDisc->OnEnter(f.dbgItemCatDisc);
  f.btnOutputClick();
  EXPECT_EQ(core::GridOutputScreenName, "Item Category Discount List");
  EXPECT_TRUE(coreui::DmModule().mnuOutToExcel->Enabled());
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record ?", ui::mrYes);
  f.btnDeleteClick();
  // With no trigger in the way, deleting the line takes its remaining break along, so both tables
  // end up empty.
  EXPECT_EQ(Count("select count(*) from ITEMCATDISC"), 0);
  EXPECT_EQ(Count("select count(*) from ITEMCODEDISC"), 0);
}

TEST_F(ItemDiscounts, TheColumnButtonsPickACodeCategoryAndItem) {
  TScreen<sales::TfrmItemDiscount> screen;
  sales::TfrmItemDiscount& f = *screen.form;
  TModalScript modal;
  std::vector<std::string> titles;
  std::string pick;
  // One handler serves the three lookups: it records the title and picks the row whose first
  // column equals pick. As pick is captured by reference, it has to be set before each Pick call.
  modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& lookup) {
    titles.push_back(lookup.Caption());
    ASSERT_TRUE(lookup.qrySearch_.Locate(lookup.qrySearch_.Fields(0).FieldName, base::Variant(pick)));
    lookup.bbnOk->Click();
  });
  pick = "VALUE";
  f.PickDiscountCode();
  EXPECT_EQ(f.tblDiscCode.FieldByName("DISCCODE").AsString(), "VALUE");
  f.btnNewLineClick();
  pick = "PARTS";
  f.PickCategory();
  EXPECT_EQ(f.tblItemCatDisc.FieldByName("CDESCRIPT").AsString(), "Bought-in parts");
  pick = "NUT";
  // The line now holds both a category and an item, which a post would refuse; the test reads the
  // fields without posting.
  f.PickItem();
  EXPECT_EQ(f.tblItemCatDisc.FieldByName("ITEMCODE").AsString(), "NUT");
  EXPECT_EQ(titles, (std::vector<std::string>{"Select a Discount Code", "Select a Item Category Code",
                                              "Select a Item Code"}));
}

TEST_F(PriceCodes, TheCustomersPriceLevelAndDiscountCodeButtonsPickFromTheirTables) {
  Exec("INSERT INTO PRICECODE (UNIQNUM, PRICECODE, DESCRIPT, PERCENTBASE) VALUES (1, 'TRADE', 'Trade', 90)");
  Exec("INSERT INTO DISCCODE (UNIQNUM, DISCCODE, DESCRIPT, DISCBASIS) VALUES (2, 'BULK', 'Bulk', 'Units')");
  sales::TfrmCust::ShowCustomers({}, {});
  sales::TfrmCust* form = coreui::TVyxForm::FindInstance<sales::TfrmCust>();
  ASSERT_NE(form, nullptr);
  form->tnCatalog->UserSelectPage(form->tsDetail);
  TModalScript modal;
  std::vector<std::string> titles;
  // Read by the lookup handler through its reference, so setting it to true later turns the same
  // handler into one that cancels.
  bool cancel = false;
  modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& lookup) {
    titles.push_back(lookup.Caption());
    lookup.qrySearch_.First();
    (cancel ? lookup.bbnCancel : lookup.bbnOk)->Click();
  });
  form->btnPriceCode->Click();
  form->btnDiscCode->Click();
  EXPECT_EQ(titles, (std::vector<std::string>{"Select a Price Code", "Select a Discount Code"}));
  ASSERT_TRUE(form->qryCust->IsEditing());
  EXPECT_EQ(form->edtPriceCode->Text(), "TRADE");
  EXPECT_EQ(form->edtDiscCode->Text(), "BULK");
  form->qryCust->Post();
  EXPECT_EQ(Value("select PRICECODE || DISCCODE from CUST where CUSTNAME = 'Acme'"), "TRADEBULK");
  // The row was posted above, so if it is not in edit after this click, the cancelled lookup has
  // left it untouched.
  cancel = true;
  form->btnPriceCode->Click();
  EXPECT_FALSE(form->qryCust->IsEditing());
  form->Close();
}

TEST_F(PriceCodes, TheMenuCommandsOpenTheScreens) {
  sales::InstallPriceCommands();
  TModalScript modal;
  std::vector<std::string> captions;
  auto close = [&](ui::TForm& form) {
    captions.push_back(form.Caption());
    form.Close();
  };
  modal.On<sales::TfrmPriceCode>([&](sales::TfrmPriceCode& form) { close(form); });
  modal.On<sales::TfrmDiscCode>([&](sales::TfrmDiscCode& form) { close(form); });
  modal.On<sales::TfrmItemDiscount>([&](sales::TfrmItemDiscount& form) { close(form); });
  for (const char* item : {"ItemPriceCode1", "ItemDiscountCode1", "Discounts1"}) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(item);
    ASSERT_NE(command, nullptr) << item;
    (*command)(nullptr);
  }
  ui::Application().ProcessMessages();
  EXPECT_EQ(captions, (std::vector<std::string>{"Price Levels", "Discount Codes", "Discounts"}));
  // The installed commands outlive the test, so they are removed for the tests that follow.
  shell::ClearMenuCommands();
}

}  // namespace
}  // namespace price_codes_test
