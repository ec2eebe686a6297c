/*
 * Checks the rules for dated prices and order value discounts, first the period comparison alone
 * and then the screens that apply it. The screen tests fill a pending row, post it through
 * PostError and compare the message, where an empty string means that the row was stored. A
 * refused row stays in edit, so a test corrects it and posts again or cancels it. Rows accepted
 * earlier in a test count as stored periods for later posts, so the order of the steps matters.
 */
#include <gtest/gtest.h>

#include "areas/sales/prices/cust_prices.h"
#include "areas/sales/prices/type_group_prices.h"
#include "areas/sales/prices/value_discount.h"
#include "areas/sales/tests/cust_fixture.h"
#include "areas/shell/mainwin/menu_commands.h"
#include "platform/base/datetime.h"
#include "testing/ui/ui_script.h"

namespace group_prices_test {
namespace {

using cust_test::PostError;
using cust_test::TScreen;
using sales::TPriceOverlapRule;
using testing_support::TModalScript;
using testing_support::TScriptedDialogs;

// The fixed year keeps these periods independent of the day the tests run; tests of default dates
// use base::Date() instead.
base::TDateTime Day(int month, int day) { return base::EncodeDate(2031, month, day); }

// The first two dates belong to the row being saved and the last two to the stored one. Under
// OpenBlocksAll they cannot be swapped: a closed row before a stored open one conflicts, while an
// open row after a stored closed one does not.
TEST(PricePeriods, EachScreenMeetsStoredPeriodsByItsOwnRule) {
  // An empty end date means that the period has no end.
  const std::optional<base::TDateTime> open;
  const struct {
    const char* name;
    base::TDateTime from;
    std::optional<base::TDateTime> to;
    base::TDateTime otherFrom;
    std::optional<base::TDateTime> otherTo;
    // The expected answers under the two rules. Ranges compares whole periods with both end days
    // included, so ending on 10 March meets a start on 10 March, while 21 March is clear of an end
    // on 20 March. OpenBlocksAll refuses any row beside a stored open one, but of a new open row
    // it looks at the start alone: 1 January lies outside 10 to 20 March and passes, although the
    // period runs over those days.
    bool ranges, openBlocksAll;
  } cases[] = {
      {"a closed period inside another", Day(3, 1), Day(3, 31), Day(3, 10), Day(3, 20), true, true},
      {"ending on the day the other starts", Day(3, 1), Day(3, 10), Day(3, 10), Day(3, 20), true, true},
      {"starting on the day the other ends", Day(3, 20), Day(3, 25), Day(3, 10), Day(3, 20), true, true},
      {"starting the day after", Day(3, 21), Day(3, 25), Day(3, 10), Day(3, 20), false, false},
      {"closed, before a stored open end", Day(1, 1), Day(2, 1), Day(3, 10), open, false, true},
      {"closed, over a stored open start", Day(1, 1), Day(3, 10), Day(3, 10), open, true, true},
      {"open, starting before a stored closed one", Day(1, 1), open, Day(3, 10), Day(3, 20), true, false},
      {"open, starting within a stored closed one", Day(3, 15), open, Day(3, 10), Day(3, 20), true, true},
      {"open, after a stored closed one", Day(4, 1), open, Day(3, 10), Day(3, 20), false, false},
      {"open beside open", Day(4, 1), open, Day(3, 10), open, true, true},
  };
  // Both rules are run on the same dates, so a change to one of them shows up against the other.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sales::PricePeriodsConflict(TPriceOverlapRule::Ranges, c.from, c.to, c.otherFrom, c.otherTo), c.ranges);
    EXPECT_EQ(sales::PricePeriodsConflict(TPriceOverlapRule::OpenBlocksAll, c.from, c.to, c.otherFrom, c.otherTo),
              c.openBlocksAll);
  }
}

class GroupPrices : public cust_test::CustMaster {
 protected:
  void SetUp() override {
    CustMaster::SetUp();
    Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES ('TRADE', 'Trade')");
    Exec("INSERT INTO ICATEG (CATEGORY, DESCRIPT) VALUES ('PARTS', 'Parts')");
    Exec("INSERT INTO DESCTYPE (DESCTYPE, DESCRPT) VALUES ('LABOR', 'Labour')");
  }
  void TearDown() override {
    // Menu commands are registered for the whole program, so they are cleared here to keep one
    // test's commands out of the next.
    shell::ClearMenuCommands();
    CustMaster::TearDown();
  }
  // A row of the screen's pair TRADE and its key, valid from and to the days given (to: empty is open).
  void Row(sales::TfrmCustTypeGroupPrice& f, base::TDateTime from, std::optional<base::TDateTime> to) {
    // The row is left pending on purpose: the caller posts it and checks the outcome, or changes
    // it first.
    f.BtnAddClick();
    db::TTable& t = f.tblPrice;
    t.FieldByName("ACUST").SetAsString("TRADE");
    // One helper serves both screens. Members.KeyField tells which key the table uses, and the
    // value has to be one that SetUp stored for that key.
    t.FieldByName(f.Members.KeyField).SetAsString(f.Members.KeyField == "AITEM" ? "PARTS" : "LABOR");
    // A price is filled in so that the post gets past the check for a fixed price or percent and
    // reaches the date rule.
    t.FieldByName("FIXPRICE").SetAsFloat(10);
    t.FieldByName("FROMDATE").SetAsDateTime(from);
    if (to) t.FieldByName("TODATE").SetAsDateTime(*to);
  }
};

TEST_F(GroupPrices, APriceNeedsAFixedPriceOrPercentOrAFormulaAndEachClearsTheOther) {
  sales::ShowCustTypeItemCatPrices();
  sales::TfrmcusttypeitemCa& f = *sales::CustTypeItemCatScreen();
  EXPECT_EQ(f.Caption(), "Pricing - Customer Type / Item Catagory");
  EXPECT_FALSE(f.btnDelete->Enabled());
  EXPECT_FALSE(f.BtnCancel->Enabled());
  db::TTable& t = f.tblPrice;
  f.BtnAddClick();
  EXPECT_TRUE(f.BtnCancel->Enabled());
  // A new row starts with today as its From Date, which the To Date check below relies on.
  EXPECT_EQ(base::DateOf(t.FieldByName("FROMDATE").AsDateTime()), base::Date());
  EXPECT_GT(t.FieldByName("ID").AsFloat(), 0);
  // The price is checked before the keys: both are missing here, and the message is about the
  // price.
  EXPECT_EQ(PostError(t), "Please enter either a fixed price or %");
  t.FieldByName("FIXPRICE").SetAsFloat(12.5);
  EXPECT_EQ(PostError(t), "Please enter the Customer Type and Item Category");
  // Fixed price and percent exclude each other, so setting 80 percent resets the price of 12.5 to
  // 0, and setting the price to 9 then resets the percent.
  t.FieldByName("PERBASE").SetAsFloat(80);
  EXPECT_DOUBLE_EQ(t.FieldByName("FIXPRICE").AsFloat(), 0);
  t.FieldByName("FIXPRICE").SetAsFloat(9);
  EXPECT_DOUBLE_EQ(t.FieldByName("PERBASE").AsFloat(), 0);
  // Negative values are refused when the field is set, without waiting for the post.
  EXPECT_THROW(t.FieldByName("FIXPRICE").SetAsFloat(-1), core::EVyxError);
  EXPECT_THROW(t.FieldByName("PERBASE").SetAsFloat(-1), core::EVyxError);
  // With price and percent both at 0, the formula flag alone gets past the price check, but the
  // formula text is then required.
  t.FieldByName("FIXPRICE").SetAsFloat(0);
  t.FieldByName("USEFORMULA").SetAsString("T");
  EXPECT_EQ(PostError(t), "Please enter formula");
  t.FieldByName("PFORMULA").SetAsString("BASEPRICE * 0.9");
  t.FieldByName("ACUST").SetAsString("TRADE");
  t.FieldByName("AITEM").SetAsString("PARTS");
  // The From Date is today by default, so yesterday is one day too early.
  t.FieldByName("TODATE").SetAsDateTime(base::Date() - 1);
  EXPECT_EQ(PostError(t), "The To Date is earlier than From Date");
  // Without a To Date the price is open-ended, which is allowed.
  t.FieldByName("TODATE").Clear();
  EXPECT_EQ(PostError(t), "");
  EXPECT_FALSE(f.BtnCancel->Enabled());
  EXPECT_EQ(Value("select PFORMULA from CUSTTICA where ACUST = 'TRADE' and AITEM = 'PARTS'"), "BASEPRICE * 0.9");
  f.GridClick();
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record?", ui::mrYes);
  f.btnDeleteClick();
  EXPECT_EQ(Count("select count(*) from CUSTTICA"), 0);
  EXPECT_FALSE(f.btnDelete->Enabled());
  f.Close();
  // Messages are processed after Close before the screen is expected to be gone. The reference f
  // must not be used from here on.
  ui::Application().ProcessMessages();
  EXPECT_EQ(sales::CustTypeItemCatScreen(), nullptr);
}

TEST_F(GroupPrices, TheItemCategoryScreenRefusesEveryRangeThatMeetsAStoredOne) {
  sales::ShowCustTypeItemCatPrices();
  sales::TfrmCustTypeGroupPrice& f = *sales::CustTypeItemCatScreen();
  Row(f, Day(3, 10), Day(3, 20));
  ASSERT_EQ(PostError(f.tblPrice), "");
  // Under the Ranges rule the period from 1 January without end covers 10 to 20 March, so it is
  // refused.
  Row(f, Day(1, 1), std::nullopt);  // open-ended from before the stored row
  EXPECT_EQ(PostError(f.tblPrice), "You have another price within this Date range");
  // The refused row is still pending; ending it on 9 March, the day before the stored row starts,
  // makes it acceptable.
  f.tblPrice.FieldByName("TODATE").SetAsDateTime(Day(3, 9));
  EXPECT_EQ(PostError(f.tblPrice), "");
  // A row's own dates are not another price.
  ASSERT_TRUE(f.tblPrice.Locate("FROMDATE", base::Variant(Day(3, 10))));
  f.tblPrice.Edit();
  // The longer period overlaps the row's own stored dates, and the other row ends on 9 March, so
  // nothing else is in the way.
  f.tblPrice.FieldByName("TODATE").SetAsDateTime(Day(3, 25));
  EXPECT_EQ(PostError(f.tblPrice), "");
  f.Close();
}

TEST_F(GroupPrices, OnTheDescriptorTypeScreenAStoredOpenEndBlocksEveryOtherRowOfItsPair) {
  sales::ShowCustTypeDescTypePrices();
  sales::TfrmcustTypeDesType& f = *sales::CustTypeDescTypeScreen();
  EXPECT_EQ(f.Caption(), "Pricing - Customer Type / Descriptor Type Screen");
  // Unlike the item category screen, this one opens with its delete button enabled.
  EXPECT_TRUE(f.btnDelete->Enabled());
  Row(f, Day(3, 10), Day(3, 20));
  ASSERT_EQ(PostError(f.tblPrice), "");
  Row(f, Day(1, 1), std::nullopt);  // open-ended, starting before the stored closed row: accepted here
  EXPECT_EQ(PostError(f.tblPrice), "");
  Row(f, Day(6, 1), Day(6, 30));  // after both, yet the open-ended row blocks it
  EXPECT_EQ(PostError(f.tblPrice), "You have another price within this Date range");
  // The pending row moves to another customer type, where the open-ended TRADE row does not count.
  f.tblPrice.FieldByName("ACUST").SetAsString("RETAIL");  // another pair
  // The new customer type is stored before the post, so that the row refers to one that exists.
  Exec("INSERT INTO CUSTTYPE (CUSTTYPE, DESCRPT) VALUES ('RETAIL', 'Shops')");
  EXPECT_EQ(PostError(f.tblPrice), "");
  f.BtnAddClick();
  f.BtnCancelClick();
  EXPECT_FALSE(f.BtnCancel->Enabled());
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, "Are you sure you wish to delete this record?", ui::mrNo);
  f.btnDeleteClick();
  EXPECT_FALSE(f.btnDelete->Enabled());  // after every use
  // The two TRADE rows and the RETAIL row remain: the cancelled row was not stored, and No kept
  // the rest.
  EXPECT_EQ(Count("select count(*) from CUSTTDTY"), 3);
  f.Close();
}

TEST_F(GroupPrices, TheContractPricingCommandsOpenANewScreenEachTime) {
  sales::InstallPriceCommands();
  for (const char* item : {"CustomerTypeItemCatPrice1", "PricingCustTypeDescriptorType1"}) {
    const shell::TMenuCommand* command = shell::FindMenuCommand(item);
    ASSERT_NE(command, nullptr) << item;
    (*command)(nullptr);
  }
  // The pointer is kept because the accessor returns the newest screen once the command has run
  // again; without it the first screen could not be closed below.
  sales::TfrmcusttypeitemCa* first = sales::CustTypeItemCatScreen();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->Visible());
  ASSERT_NE(sales::CustTypeDescTypeScreen(), nullptr);
  (*shell::FindMenuCommand("CustomerTypeItemCatPrice1"))(nullptr);
  EXPECT_NE(sales::CustTypeItemCatScreen(), first);
  first->Close();
  sales::CustTypeItemCatScreen()->Close();
  sales::CustTypeDescTypeScreen()->Close();
  ui::Application().ProcessMessages();
}

// ---- order value discounts

class ValueDiscounts : public cust_test::CustMaster {
 protected:
  void Period(sales::TfrmCustValueDiscount& f, const std::string& customer, base::TDateTime from,
              std::optional<base::TDateTime> to) {
    // The add button works on the grid in focus, so the master grid is entered first; otherwise
    // the new row could be a break instead of a period. The period is left pending for the caller.
    f.EnterGrid(f.dbgMaster);
    f.btnAddClick();
    f.tblCustDiscMaster.FieldByName("CUSTNAME").SetAsString(customer);
    f.tblCustDiscMaster.FieldByName("FROMDATE").SetAsDateTime(from);
    if (to) f.tblCustDiscMaster.FieldByName("TODATE").SetAsDateTime(*to);
  }
};

TEST_F(ValueDiscounts, PeriodsOfOneCustomerMayNotShareADay) {
  TScreen<sales::TfrmCustValueDiscount> screen;
  sales::TfrmCustValueDiscount& f = *screen.form;
  EXPECT_EQ(f.FocusedGrid(), f.dbgMaster);
  f.btnAddClick();
  EXPECT_EQ(base::DateOf(f.tblCustDiscMaster.FieldByName("FROMDATE").AsDateTime()), base::Date());
  EXPECT_EQ(f.dbgMaster->FocusedColumn(), f.dbgMaster->ColumnByFieldName("CUSTNAME"));
  EXPECT_TRUE(f.btnCancel->Enabled());
  EXPECT_EQ(PostError(f.tblCustDiscMaster), "Please enter the Customer");
  // Drops the row without a customer so that the periods below start from an empty table.
  f.btnCancelClick();
  EXPECT_FALSE(f.btnCancel->Enabled());
  // The stored period that the cases are measured against. Its last day is 31 March, so 1 April is
  // the first free day after it.
  Period(f, "Acme", Day(3, 1), Day(3, 31));
  ASSERT_EQ(PostError(f.tblCustDiscMaster), "");
  const struct {
    const char* Customer;
    base::TDateTime From;
    std::optional<base::TDateTime> To;
    const char* Error;
  } cases[] = {
      {"Acme", Day(2, 1), Day(3, 1), "You have another price within this Date range"},  // ends as the other starts
      {"Acme", Day(4, 1), Day(3, 31), "The To Date is earlier than From Date"},
      {"Bolt Works", Day(3, 1), std::nullopt, ""},  // another customer
      {"Acme", Day(4, 1), std::nullopt, ""},        // the day after
      {"Acme", Day(6, 1), Day(6, 30), "You have another price within this Date range"},  // after an open end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Customer) + " " + c.Error);
    Period(f, c.Customer, c.From, c.To);
    EXPECT_EQ(PostError(f.tblCustDiscMaster), c.Error);
    // A refused row is still in edit and is cancelled here, so that the next case does not begin
    // on top of it.
    if (f.tblCustDiscMaster.IsEditing()) f.tblCustDiscMaster.Cancel();
  }
  // The period's own dates are not another period.
  ASSERT_TRUE(f.tblCustDiscMaster.Locate("FROMDATE", base::Variant(Day(3, 1))));
  f.tblCustDiscMaster.Edit();
  // The period now runs from 20 February to 31 March. It overlaps its own old dates, and the other
  // Acme period begins on 1 April.
  f.tblCustDiscMaster.FieldByName("FROMDATE").SetAsDateTime(Day(2, 20));
  EXPECT_EQ(PostError(f.tblCustDiscMaster), "");
}

TEST_F(ValueDiscounts, ABreakNeedsADiscountAndOneWithoutIsDroppedOnOk) {
  TScreen<sales::TfrmCustValueDiscount> screen;
  sales::TfrmCustValueDiscount& f = *screen.form;
  Period(f, "Acme", Day(3, 1), std::nullopt);
  f.EnterGrid(f.dbgDetail);  // stores the period
  EXPECT_FALSE(f.tblCustDiscMaster.IsEditing());
  // The detail grid has the focus now, so the same button adds a break, tied to the stored period
  // by its MID.
  f.btnAddClick();
  EXPECT_EQ(f.dbgDetail->FocusedColumn(), f.dbgDetail->ColumnByFieldName("UPTOVALUE"));
  EXPECT_EQ(f.tblCustDiscDetail.FieldByName("MID").AsFloat(), f.tblCustDiscMaster.FieldByName("MID").AsFloat());
  f.tblCustDiscDetail.FieldByName("DISC").SetAsFloat(0);
  EXPECT_EQ(PostError(f.tblCustDiscDetail), "Please enter a discount");
  f.tblCustDiscDetail.FieldByName("DISC").SetAsFloat(5);
  EXPECT_EQ(PostError(f.tblCustDiscDetail), "");
  // The first number was never typed: a break without an upper value is stored with 0.
  EXPECT_EQ(Value("select cast(UPTOVALUE as integer) || '/' || cast(DISC as integer) from CUSTDISCDETAIL"), "0/5");
  f.btnAddClick();
  // This break has a value but no discount. OK drops it without an error, so the count stays at
  // one.
  f.tblCustDiscDetail.FieldByName("UPTOVALUE").SetAsFloat(1000);
  f.btnOKClick();
  EXPECT_EQ(Count("select count(*) from CUSTDISCDETAIL"), 1);
  EXPECT_FALSE(f.tblCustDiscDetail.IsEditing());
}

TEST_F(ValueDiscounts, DeletingAPeriodWithBreaksAsksTwiceAndNoKeepsBoth) {
  // Stored before the screen is opened, so that the screen finds the period and both its breaks
  // when it loads.
  Exec("INSERT INTO CUSTDISCMASTER (MID, CUSTNAME, FROMDATE) VALUES (1, 'Acme', '2031-01-01')");
  Exec("INSERT INTO CUSTDISCDETAIL (UNIID, MID, UPTOVALUE, DISC) VALUES (2, 1, 500, 3)");
  Exec("INSERT INTO CUSTDISCDETAIL (UNIID, MID, UPTOVALUE, DISC) VALUES (3, 1, 1000, 5)");
  TScreen<sales::TfrmCustValueDiscount> screen;
  sales::TfrmCustValueDiscount& f = *screen.form;
  TScriptedDialogs dialogs;
  const char* first = "Are you sure you want to delete this record?";
  const char* second = "Detail Exists for this Customer, do you want to delete whole records?";
  // Yes to the first question and No to the second: refusing the second one must keep the period
  // as well as its breaks.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, first, ui::mrYes);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, second, ui::mrNo);
  f.btnDeleteClick();
  EXPECT_EQ(Count("select count(*) from CUSTDISCMASTER"), 1);
  EXPECT_EQ(Count("select count(*) from CUSTDISCDETAIL"), 2);
  f.EnterGrid(f.dbgDetail);
  // Deleting a single break asks one question, since nothing hangs below it; one of the two breaks
  // is left.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, first, ui::mrYes);
  f.btnDeleteClick();
  EXPECT_EQ(Count("select count(*) from CUSTDISCDETAIL"), 1);
  f.EnterGrid(f.dbgMaster);
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, first, ui::mrYes);
  // The remaining break still brings up the second question, and Yes removes it together with the
  // period.
  dialogs.Expect(ui::TMsgDlgType::mtConfirmation, second, ui::mrYes);
  f.btnDeleteClick();
  EXPECT_EQ(Count("select count(*) from CUSTDISCMASTER"), 0);
  EXPECT_EQ(Count("select count(*) from CUSTDISCDETAIL"), 0);
  EXPECT_FALSE(f.btnDelete->Enabled());
  // The delete button is off after a delete and comes back once a grid is clicked; the handler is
  // called directly to stand for that click.
  f.dbgMaster->OnClick(f.dbgMaster);
  EXPECT_TRUE(f.btnDelete->Enabled());
}

TEST_F(ValueDiscounts, TheShowRoutineOpensOneModalScreen) {
  TModalScript modal;
  int shown = 0;
  modal.On<sales::TfrmCustValueDiscount>([&](sales::TfrmCustValueDiscount& form) {
    ++shown;
    EXPECT_EQ(form.Caption(), "Customer Order Value Discount Screen");
    // The show routine returns when its modal form closes, so the callback has to press OK.
    form.btnOKClick();
  });
  sales::ShowCustValueDiscounts();
  // Messages are processed between the two calls so that the second starts after the first screen
  // has been dealt with.
  ui::Application().ProcessMessages();
  sales::ShowCustValueDiscounts();
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace group_prices_test
