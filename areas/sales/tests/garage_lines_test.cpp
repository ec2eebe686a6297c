/*
 * Drives the order form through its fields, buttons and grid events against a test database, and
 * checks how order lines are priced, taxed, validated, saved and deleted. The usual path is to
 * write the rows with SQL, open the order on its lines page, edit the current line through the
 * form's dataset, and then read the fields or the tables back. Order matters: the rows go in
 * before Open when the form should load them, while a change written afterwards tests what the
 * form reads again for itself. The list mode, the user level and the last line reference are
 * program-wide values that outlive the form, so they have to be reset between tests. Expected
 * warnings are scripted before the action that raises them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "areas/sales/orderform/garage.h"
#include "areas/sales/orderform/one_off_item.h"
#include "areas/shell/tests/shell_fixture.h"
#include "core/data/jobs/job_neighbours.h"
#include "core/data/modules/program_state.h"
#include "core/data/modules/vyx_error.h"
#include "core/data/sql/routine_sql.h"
#include "core/ui/dialogs/run_time_dialogs.h"
#include "core/ui/lookups/sql_lookups.h"
#include "core/ui/lookups/tax_lookups.h"
#include "testing/ui/ui_script.h"

namespace {

using sales::TfrmJobs;
using testing_support::TScriptedDialogs;

// An order of each kind with one operation, a customer, an item, a descriptor and tax codes; the form opened
// on the order's lines page.
class GarageLines : public shell_test::ShellDbTest {
 protected:
  // The user level, the list mode and the company rows are in place before the form is
  // constructed, so nothing the form reads at construction is missing. A test that needs another
  // mode sets it before Open, and one of them also builds a second form.
  void SetUp() override {
    ShellDbTest::SetUp();
    core::CurrentUserAdminLevel = "T";
    core::CurrentJobListMode = "SalesJobs";
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('SO', 'Sales Orders')");
    Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MJ', 'Make Jobs')");
    Exec(Company(), "insert into CUST (CUSTNAME, TYPES) values ('ACME', 'TRADE')");
    Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT, PRICE, COST, UOM) values ('PUMP', 'Pump', 20, 6, 'EA')");
    Exec(Company(),
         "insert into DESCRIPT (ID, DESCRIPT, UNITPRCE, UNITCOST, TYPES, UNIT) values ('LABOUR', 'Labour', 8, 3, "
         "'MISC', 'HR')");
    Exec(Company(), "insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) values ('T10', 'Ten', 10, 'F')");
    Exec(Company(), "insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) values ('T15', 'Fifteen', 15, 'F')");
    Exec(Company(), "update SETUP set MARGIN = 'T'");
    form = std::make_unique<TfrmJobs>();
  }
  // The form goes first, while the database it has tables open on still exists; the base class
  // tears that down last. The globals and the static last loaded job number would otherwise carry
  // over into the next test of the same process.
  void TearDown() override {
    form.reset();
    core::CurrentJobListMode.clear();
    core::CurrentUserAdminLevel.clear();
    TfrmJobs::LastLoadedJobNo().clear();
    ShellDbTest::TearDown();
  }
  // Writes the order and its single operation. One customer name fills all three customer columns,
  // so a test that wants another delivery customer updates CUSTDELNAME afterwards. The operation's
  // key is operation_, which does not advance by itself: change it before adding a second order,
  // or both would share one UNIID.
  void AddOrder(const std::string& no, const std::string& status = "ORDERED", const std::string& customer = "ACME",
                const std::string& type = "SO", const std::string& isQuote = "F") {
    Exec(Company(),
         "insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, CUSTNAME, SCUSTNAME, CUSTDELNAME, CURRATE, NEEDDATE) "
         "values (?, ?, ?, ?, ?, ?, ?, 1, '2030-01-01')",
         {no, type, status, isQuote, customer, customer, customer});
    Exec(Company(), "insert into OPERATIONS (UNIID, JOBNO, SQUENCES, STATUS) values (?, ?, 1, 'Scheduled')",
         {operation_, no});
  }
  // A saved line of the order's operation.
  void AddLine(const std::string& no, double lineNo, const std::string& type, const std::string& ref, double qty,
               double price, const std::string& more = {}, const std::string& moreValues = {}) {
    // The line number is both the key and the sort position, and the price goes into both UNITPRCE
    // and OLDPRICE, so a line starts undiscounted. EXTPRICE is computed here, for example 10 at 10
    // gives 100, because the form is not involved. The extra columns and values are spliced in as
    // SQL text, so both must begin with a comma and text values need their own quotes. The line
    // joins whatever operation_ holds at the time.
    Exec(Company(),
         "insert into JOBDETL (JOBDETNO, JOBNO, OPERUNIID, SORTNO, LINETYPE, REFID, QTY, ACTQTY, UNITPRCE, OLDPRICE, "
         "EXTPRICE, TAX, INOUT" + more + ") values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, 0, 'Input'" + moreValues + ")",
         {lineNo, no, operation_, lineNo, type, ref, qty, price, price, qty * price});
  }
  void Open(const std::string& no) {
    // With the template box and the status boxes ticked, an order can be found whatever its
    // status, so closed and finished orders open the same way as ordered ones.
    form->dbcTemplate->SetChecked(true);
    for (ui::TCheckBox* box : {form->dbcNew, form->dbcQuoted, form->dbcOrdered, form->dbcReleased,
                               form->dbcInvoiced, form->dbcFinished, form->dbcClosed})
      box->SetChecked(true);
    form->RefreshJobList();
    // A failed ASSERT in a helper leaves only the helper; the calling test runs on, so the first
    // failure reported is the one to read.
    ASSERT_TRUE(form->qryJobs.Locate("JOBNO", base::Variant(no)));
    form->dbgJobsClick();
    form->tnJobs->UserSelectPage(form->tbsDetail);
    ASSERT_TRUE(form->tblJobdet.Active());
  }
  db::TTable& Line() { return form->tblJobdet; }
  double Num(const char* field) { return Line().FieldByName(field).AsFloat(); }
  void Set(const char* field, double value) { Line().FieldByName(field).SetAsFloat(value); }
  // A new line whose reference is typed and left, as the grid does it.
  void NewLine(const std::string& type, const std::string& ref) {
    form->bbnAddLineClick();
    ASSERT_EQ(Line().State(), db::TDataSetState::dsInsert);
    // A new line already starts as Stock, so the type is set only when another one is wanted.
    if (type != "Stock") Line().FieldByName("LINETYPE").SetAsString(type);
    form->dbJobDetl->SetFocusedColumn(form->dbJobDetlREFID);
    Line().FieldByName("REFID").SetAsString(ref);
    // Moving from the reference to the quantity column is how the grid leaves the reference. Tests
    // that expect the description, unit and prices to be filled in depend on this step.
    form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQTY);
  }
  // Sends the key alone; the value comes from the Set that follows. The handler takes the key by
  // reference and may change it, which is lost here because the key is a local copy. Tests that
  // check whether a key was refused therefore call the handler directly.
  void Type(ui::TGridColumn* column, char32_t key) {
    form->dbJobDetl->SetFocusedColumn(column);
    form->dbJobDetlKeyPress(key);
  }
  // A fixed price with no formula, valid from a date long past, so it applies to today's orders.
  // The key comes from next_, which counts up from 7000.
  void CustItem(const std::string& customer, const std::string& item, double price) {
    Exec(Company(),
         "insert into CUSTITEM (ID, ACUST, AITEM, FIXPRICE, PERBASE, USEFORMULA, FROMDATE) values (?, ?, ?, ?, 0, "
         "'F', '2000-01-01')",
         {next_++, customer, item, price});
  }
  // Turns the outcome of a Post into text that can be compared: an empty string means the line was
  // saved, otherwise it is the message of the exception.
  std::string PostError() {
    try {
      Line().Post();
    } catch (const std::exception& e) {
      return e.what();
    }
    return {};
  }
  std::unique_ptr<TfrmJobs> form;
  // Key of the operation that AddOrder creates and AddLine attaches to.
  double operation_ = 100;
  double next_ = 7000;
};

// The customer's 17.5 wins over the item's list price of 20 and lands in both the original and the
// unit price, so the discount is 0. The margin is taken on the price, not on the cost: (17.5 - 6)
// / 17.5 is about 65.7 percent. Once the reference is filled in, the line type is locked.
TEST_F(GarageLines, AStockLineTakesTheCustomersPriceOfToday) {
  CustItem("ACME", "PUMP", 17.5);
  AddOrder("S1");
  Open("S1");
  NewLine("Stock", "PUMP");
  EXPECT_EQ(Line().FieldByName("DESCRIPT").AsString(), "Pump");
  EXPECT_EQ(Line().FieldByName("UNIT").AsString(), "EA");
  EXPECT_DOUBLE_EQ(Num("OLDPRICE"), 17.5);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 17.5);
  EXPECT_DOUBLE_EQ(Num("UNITCOST"), 6);
  EXPECT_NEAR(Num("MARGIN"), (17.5 - 6) / 17.5 * 100, 1e-9);
  EXPECT_DOUBLE_EQ(Num("DISCOUNTPRICE"), 0);
  EXPECT_TRUE(form->dbJobDetlLINETYPE->ReadOnly);
  // The reference of a line that already has a quantity fills nothing again.
  Set("QTY", 2);
  Line().Post();
  Line().Edit();
  Line().FieldByName("DESCRIPT").SetAsString("Typed");
  // Going into the reference column and out again is what filled the line the first time; the
  // typed description survives because the quantity is now 2.
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlREFID);
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQTY);
  EXPECT_EQ(Line().FieldByName("DESCRIPT").AsString(), "Typed");
}

// The customer marked DelPricing is priced by the delivery customer. S1 is delivered to SITE,
// which has its own row, and gets 12; S2 is delivered to a name with no price row and falls back
// to the ordering customer's 15.
TEST_F(GarageLines, DeliveryPricingTakesTheDeliveryCustomersRowsOrTheCustomersOwn) {
  Exec(Company(), "insert into CUST (CUSTNAME, LEADID) values ('LEAD', 'DelPricing')");
  Exec(Company(), "insert into CUST (CUSTNAME) values ('SITE')");
  CustItem("LEAD", "PUMP", 15);
  CustItem("SITE", "PUMP", 12);
  AddOrder("S1", "ORDERED", "LEAD");
  Exec(Company(), "update JOBS set CUSTDELNAME = 'SITE' where JOBNO = 'S1'");
  // Operation 100 belongs to S1 already.
  operation_ = 101;
  AddOrder("S2", "ORDERED", "LEAD");
  Exec(Company(), "update JOBS set CUSTDELNAME = 'NOWHERE' where JOBNO = 'S2'");
  struct Case {
    const char* order;
    double price;
  } cases[] = {{"S1", 12}, {"S2", 15}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.order);
    Open(c.order);
    NewLine("Stock", "PUMP");
    EXPECT_DOUBLE_EQ(Num("UNITPRCE"), c.price);
    EXPECT_DOUBLE_EQ(Num("OLDPRICE"), c.price);
    // Drops the unsaved line so that the next order is opened with no insert pending.
    Line().Cancel();
  }
}

TEST_F(GarageLines, AQuantityChangeRepricesUnlessSpecialPricingConfiguredOrKitComponent) {
  Exec(Company(), "insert into CUSTDESC (ID, ACUST, ADESC, FIXPRICE, PERBASE, USEFORMULA, FROMDATE) values "
                  "(6999, 'ACME', 'LABOUR', 7, 0, 'F', '2000-01-01')");
  CustItem("ACME", "PUMP", 17.5);
  AddOrder("S1");
  AddLine("S1", 1, "Stock", "PUMP", 1, 17.5);
  AddLine("S1", 2, "Descriptor", "LABOUR", 1, 7);
  AddLine("S1", 3, "Stock", "PUMP", 1, 30, ", USDF3", ", 'Freeform'");
  AddLine("S1", 4, "Stock", "PUMP", 1, 30, ", KITSPRICE", ", 'C'");
  // The customer's price moves from 17.5 to 16 after the lines were stored, so a line that is
  // priced again can be told from one that keeps its price.
  Exec(Company(), "update CUSTITEM set FIXPRICE = 16 where ACUST = 'ACME'");
  Open("S1");
  auto requantify = [&](double lineNo, double qty) {
    ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(lineNo)));
    Line().Edit();
    Set("QTY", qty);
  };
  requantify(1, 2);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 16);
  EXPECT_DOUBLE_EQ(Num("OLDPRICE"), 16);
  EXPECT_DOUBLE_EQ(Num("EXTPRICE"), 32);
  Line().Cancel();
  requantify(3, 2);  // a configured line keeps its price
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 30);
  EXPECT_DOUBLE_EQ(Num("EXTPRICE"), 60);
  Line().Cancel();
  // A kit component carries no price of its own: the stored 30 becomes 0 as soon as the quantity
  // changes.
  requantify(4, 2);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 0);
  EXPECT_DOUBLE_EQ(Num("OLDPRICE"), 0);
  Line().Cancel();

  form->tblJobs.Edit();
  form->tblJobs.FieldByName("CONTRACT").SetAsString("SpecialPricing");
  form->tblJobs.Post();
  // Under special pricing the stock line stays at its stored 17.5, although the customer's row now
  // says 16. The contract was changed on the open form and counts from the next quantity change.
  requantify(1, 3);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 17.5);
  EXPECT_DOUBLE_EQ(Num("OLDPRICE"), 17.5);
  Line().Cancel();
  requantify(2, 3);  // the descriptor's own price, not the customer's
  EXPECT_DOUBLE_EQ(Num("OLDPRICE"), 8);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 8);
}

// The discount is measured from OLDPRICE, here 50. Typing 10 percent gives 45, and typing a price
// of 40 gives a discount of (50 - 40) / 50, which is 20 percent. The margin and the extended price
// follow along.
TEST_F(GarageLines, DiscountAndTypedPriceFollowEachOther) {
  AddOrder("S1");
  AddLine("S1", 1, "Freeform", "Fitting", 1, 50);
  Exec(Company(), "update JOBDETL set DISCOUNTPRICE = null, UNITCOST = 30");
  AddLine("S1", 2, "Freeform", "Extra", 1, 0);
  Exec(Company(), "update JOBDETL set OLDPRICE = null where JOBDETNO = 2");
  Open("S1");
  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(1.0)));
  Line().Edit();
  Type(form->dbJobDetlDISCOUNTPRICE, '1');
  Set("DISCOUNTPRICE", 10);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 45);
  EXPECT_NEAR(Num("MARGIN"), (45.0 - 30) / 45 * 100, 1e-9);
  Type(form->dbJobDetlUNITPRCE, '4');
  Set("UNITPRCE", 40);
  EXPECT_DOUBLE_EQ(Num("DISCOUNTPRICE"), 20);
  EXPECT_DOUBLE_EQ(Num("EXTPRICE"), 40);
  Line().Post();

  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(2.0)));
  Line().Edit();
  Set("UNITPRCE", 9);
  Type(form->dbJobDetlDISCOUNTPRICE, '5');
  TScriptedDialogs dialogs;
  // With no original price there is nothing to take a percentage of. The warning is shown, the
  // discount goes back to 0, and the price of 9 entered just before is lost as well.
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "Sorry - The Original Price is Zero", ui::mrOk);
  Set("DISCOUNTPRICE", 5);
  EXPECT_DOUBLE_EQ(Num("DISCOUNTPRICE"), 0);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 0);
}

// With SETUP.MARGIN at 'T' the entered figure is a margin on the price: 60 / (1 - 0.40) gives 100.
// At 'F' it is a markup on the cost: 60 * (1 - 1.00) gives 0 for -100.
TEST_F(GarageLines, TheMarginButtonPricesFromTheCost) {
  AddOrder("S1");
  AddLine("S1", 1, "Freeform", "Fitting", 1, 80);
  Exec(Company(), "update JOBDETL set UNITCOST = 60");
  Open("S1");
  testing_support::TModalScript script;
  std::string typed;
  bool cancel = false;
  // The handler captures typed and cancel by reference, so one registration serves every click
  // below; set both before pressing the button.
  script.On<coreui::TRunTimeInputDialog>([&](coreui::TRunTimeInputDialog& d) {
    d.edtValue->SetText("");
    d.edtValue->UserType(typed);
    (cancel ? d.btnCancel : d.btnOK)->UserClick();
  });
  typed = "40";
  form->dbJobDetlMARGINButtonClick();
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 100);
  EXPECT_DOUBLE_EQ(Num("MARGIN"), 40);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtError, "The Margin may never be equal to or greater than 100%.", ui::mrOk);
    // A margin of 100 percent would divide the cost by zero. It is refused and the price stays at
    // 100.
    typed = "100";
    form->dbJobDetlMARGINButtonClick();
    EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 100);
  }
  cancel = true;  // Cancel applies 0: the price becomes the cost
  form->dbJobDetlMARGINButtonClick();
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 60);

  // Changed while the form is open, and the next click already works with a markup.
  Exec(Company(), "update SETUP set MARGIN = 'F'");
  cancel = false;
  typed = "-100";
  form->dbJobDetlMARGINButtonClick();
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 0);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtError, "The Markup may never be less than -100%.", ui::mrOk);
  // Anything below -100 would make the price negative, so -100 itself is the lowest markup taken.
  typed = "-100.5";
  form->dbJobDetlMARGINButtonClick();
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 0);
}

// Two checks at different moments: a zero quantity on a new line is refused at Post, while a
// quantity that falls short of the actual one is refused as soon as the field is set.
TEST_F(GarageLines, QuantityChecksRefuseAZeroNewLineAndLessThanTheActualQuantity) {
  AddOrder("S1");
  AddLine("S1", 10, "Stock", "PUMP", 6, 20);
  Exec(Company(), "update JOBDETL set ACTQTY = 5");
  AddLine("S1", 20, "Stock", "PUMP", -6, 20);
  Exec(Company(), "update JOBDETL set ACTQTY = -5 where JOBDETNO = 20");
  Open("S1");
  NewLine("Stock", "PUMP");
  EXPECT_EQ(PostError(), "Line item quantity cannot be zero.");
  Line().Cancel();

  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(10.0)));
  Line().Edit();
  try {
    Set("QTY", 3);
    FAIL() << "a quantity below the actual quantity was taken";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Qty (3) cannot be less than Act Qty (5): \rLine No: 10\rItem ID: PUMP");
  }
  // The refused value does not stay in the field; the quantity is 6 again.
  EXPECT_DOUBLE_EQ(Num("QTY"), 6);
  Line().Cancel();
  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(20.0)));
  Line().Edit();
  try {
    // On a negative line the comparison turns round. With -5 already actual, -3 is the greater
    // number but the smaller movement, so it is refused just as 3 against 5 was.
    Set("QTY", -3);
    FAIL() << "a quantity above a negative actual quantity was taken";
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Qty (-3) cannot be greater than Act Qty (-5): \rLine No: 20\rItem ID: PUMP");
  }
}

// A blocked customer stops changes to the amount, not to the rest of the line. The note posts
// without a dialog, a changed quantity does not, and a new line is refused before the insert
// starts.
TEST_F(GarageLines, ABlockedCustomersLineKeepsItsAmountButSavesANote) {
  Exec(Company(), "update CUST set BLOCK_SO = 'T' where CUSTNAME = 'ACME'");
  AddOrder("S1");
  AddLine("S1", 1, "Freeform", "Fitting", 1, 10);
  Open("S1");
  EXPECT_TRUE(form->SOEntryBlocked);
  Line().Edit();
  Line().FieldByName("NOTES").SetAsString("Deliver to the back door");
  Line().Post();
  EXPECT_EQ(Line().State(), db::TDataSetState::dsBrowse);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning,
                   "Line item totals cannot be changed.\nSales Order entry is blocked for this customer.", ui::mrOk);
    Line().Edit();
    Set("QTY", 2);
    // This refusal also gives up the edit: the dataset is back in browse with the stored quantity
    // of 1. Other refused posts in these tests stay in edit.
    EXPECT_THROW(Line().Post(), base::EAbort);
  }
  EXPECT_EQ(Line().State(), db::TDataSetState::dsBrowse);
  EXPECT_DOUBLE_EQ(Num("QTY"), 1);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "New lines cannot be added to this Sales Order.", ui::mrOk);
  form->bbnAddLineClick();
  EXPECT_EQ(Line().State(), db::TDataSetState::dsBrowse);
  EXPECT_EQ(Line().RecordCount(), 1);
}

// Covers what cannot be altered on a line: a bracket line, marked 'PorO' in USDF3, refuses to
// enter edit at all, and the linked job in USDF1 ignores what is typed into it.
TEST_F(GarageLines, BracketLinesFinishedOrdersAndTheStoredLinkedJobStand) {
  AddOrder("S1", "FINISHED");
  AddLine("S1", 1, "Freeform", "Kit start", 0, 0, ", USDF3", ", 'PorO'");
  AddLine("S1", 2, "Stock", "PUMP", 1, 20, ", USDF1", ", 'J100'");
  AddLine("S1", 3, "Stock", "PUMP", 1, 20);
  Open("S1");
  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(1.0)));
  EXPECT_THROW(Line().Edit(), core::EVyxError);
  EXPECT_EQ(Line().State(), db::TDataSetState::dsBrowse);
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "change the SO status to ORDERED.", ui::mrOk);
    form->bbnAddLineClick();
    EXPECT_EQ(Line().State(), db::TDataSetState::dsBrowse);
  }
  // One line has a linked job stored and the other has none. Both posts succeed, yet J999 is kept
  // on neither: the first goes back to J100 and the second to null.
  for (double lineNo : {2.0, 3.0}) {
    ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(lineNo)));
    Line().Edit();
    Line().FieldByName("USDF1").SetAsString("J999");
    Line().Post();
  }
  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(2.0)));
  EXPECT_EQ(Line().FieldByName("USDF1").AsString(), "J100");
  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(3.0)));
  EXPECT_TRUE(Line().FieldByName("USDF1").IsNull());
  // A quantity change on a finished order puts it back to invoiced.
  Line().Edit();
  Set("QTY", 2);
  EXPECT_EQ(form->tblJobs.FieldByName("JOBSTATS").AsString(), "INVOICED");
}

// Unlike a finished order, which answers the add button with a warning, a closed quote refuses
// silently.
TEST_F(GarageLines, AClosedQuoteAddsNoLineAndShowsNothing) {
  core::CurrentJobListMode = "QuoteJobs";
  AddOrder("Q1", "CLOSED", "ACME", "SO", "T");
  Open("Q1");
  TScriptedDialogs dialogs;  // any dialog fails the test
  form->bbnAddLineClick();
  EXPECT_EQ(Line().State(), db::TDataSetState::dsBrowse);
  EXPECT_TRUE(dialogs.Shown().empty());
}

// Choosing One-Off on an order has two places to back out. With Cancel the warning itself ends it;
// with Ignore the flow reaches the item generator, whose Cancel button the script presses. Both
// raise EAbort and put the type back to Stock, so the same new line serves both passes.
TEST_F(GarageLines, OneOffIsRefusedWhenTheOrdersWarningOrTheGeneratorIsCancelled) {
  AddOrder("S1");
  Open("S1");
  form->bbnAddLineClick();
  testing_support::TModalScript modal;
  modal.On<sales::TfrmCreateCustomerItem>([](sales::TfrmCreateCustomerItem& f) { f.btnCancel->UserClick(); });
  for (ui::TModalResult answer : {ui::mrCancel, ui::mrIgnore}) {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "The recommended process for BOM customization", answer);
    EXPECT_THROW(Line().FieldByName("LINETYPE").SetAsString("One-Off"), base::EAbort);
    EXPECT_EQ(Line().FieldByName("LINETYPE").AsString(), "Stock");
  }
}

// Setting the quantity or price taxes the line at the code's own CODETAXRATE, while setting the
// code uses the sum of its detail rates. Code DET has a rate of 0 but a detail of 15, which makes
// the two paths give different results.
TEST_F(GarageLines, LineAmountsTakeTheCodesOwnRateAndACodeChangeTheDetailSum) {
  Exec(Company(), "insert into TAXACT (TAXACTC, DESCRIPT, CODETAXRATE, NONTAX) values ('DET', 'Details', 0, 'F')");
  Exec(Company(),
       "insert into TAXDETAIL (UID, TAXACTC, TAXAUTH, TAXRATE, TAXRATER, LINORDER) values (1, 'DET', 'A', 15, 15, 1)");
  Exec(Company(), "update TAXACT set CODETAXRATE = 0 where TAXACTC = 'DET'");  // details, yet no rate of its own
  AddOrder("S1");
  AddLine("S1", 1, "Freeform", "Fitting", 1, 0);
  Open("S1");
  struct Case {
    const char* code;
    // Halves round up to the cent: 2 * 1.125 is 2.25 and 10 percent of it, 0.225, becomes 0.23. 3
    // * 1.235 is 3.705 and becomes 3.71, taxed at 15 percent to 0.56. An empty code gives no tax.
    double qty, price, extPrice, tax;
  } cases[] = {{"T10", 2, 1.125, 2.25, 0.23}, {"T15", 3, 1.235, 3.71, 0.56}, {"", 2, 5, 10, 0}, {"DET", 2, 5, 10, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    Line().Edit();
    Line().FieldByName("TAXACTC").SetAsString(c.code);
    Set("QTY", c.qty);
    Set("UNITPRCE", c.price);
    EXPECT_DOUBLE_EQ(Num("EXTPRICE"), c.extPrice);
    EXPECT_DOUBLE_EQ(Num("TAX"), c.tax);
    EXPECT_EQ(Line().FieldByName("TAXORIGIN_ID").AsInteger(), 0);
    Line().Post();
  }
  // A code changed on the line takes the sum of its detail rates.
  Line().Edit();
  // The line already holds DET from the last case, where the quantity and price set after the code
  // left a tax of 0. Assigning the same code again is enough to recalculate: 15 percent of 10 is
  // 1.5.
  Line().FieldByName("TAXACTC").SetAsString("DET");
  EXPECT_DOUBLE_EQ(Num("TAX"), 1.5);
  EXPECT_DOUBLE_EQ(Num("FXTAX"), 1.5);
}

// Counts what has been actually supplied but not invoiced: (4 - 1) * 10 gives 30. The tax per unit
// is the line's 15 over its quantity of 10, so three units carry 4.5 and the ratio is 4.5 / 30.
TEST_F(GarageLines, UninvoicedTotalsAndTheTaxRatio) {
  AddOrder("S1");
  AddLine("S1", 1, "Stock", "PUMP", 10, 10);
  Exec(Company(), "update JOBDETL set TAX = 15, ACTQTY = 4, INVOICEQTY = 1 where JOBDETNO = 1");
  Open("S1");
  EXPECT_DOUBLE_EQ(form->CalcUninvoicedTotals(), 30);
  EXPECT_DOUBLE_EQ(form->JobTotals.tax, 4.5);
  EXPECT_DOUBLE_EQ(form->JobTotals.total, 34.5);
  EXPECT_NEAR(form->JobTotals.taxRatio, 0.15, 1e-12);

  // Added behind the open form, and the totals still include it, so they do not rely on the rows
  // loaded at Open. Its quantity is 0, so no tax per unit can be derived from it; the rate of T10
  // is used instead, adding 2 * 5 = 10 to the total and 1 to the tax.
  AddLine("S1", 2, "Stock", "PUMP", 0, 5);
  Exec(Company(), "update JOBDETL set TAXACTC = 'T10', ACTQTY = 2, INVOICEQTY = 0, TAX = 0 where JOBDETNO = 2");
  EXPECT_DOUBLE_EQ(form->CalcUninvoicedTotals(), 40);
  EXPECT_DOUBLE_EQ(form->JobTotals.tax, 5.5);

  Exec(Company(), "update JOBDETL set INVOICEQTY = ACTQTY");
  EXPECT_DOUBLE_EQ(form->CalcUninvoicedTotals(), 0);
  // With nothing left to invoice the ratio is 0 instead of a division by zero.
  EXPECT_DOUBLE_EQ(form->JobTotals.taxRatio, 0);

  Exec(Company(), "update JOBDETL set INVOICEQTY = null where JOBDETNO = 2");
  // Replaces a missing invoiced quantity with 0 and stores the tax per unit, 15 / 10 = 1.5.
  form->NormaliseInvoiceFields();
  EXPECT_EQ(core::RoutineFirstFloat("select INVOICEQTY from JOBDETL where JOBDETNO = 2", {}, -1), 0);
  EXPECT_EQ(core::RoutineFirstFloat("select UNITTAX from JOBDETL where JOBDETNO = 1"), 1.5);
}

// The warning comes while the quantity is being set, before any repricing. Cancel restores the
// quantity of 2 and leaves the stored price of 19 alone, although the customer's price is 17.5. OK
// lets the change through, and the line is priced again: 5 * 17.5 is 87.5.
TEST_F(GarageLines, CancellingTheLinkedJobWarningKeepsQuantityAndPrices) {
  CustItem("ACME", "PUMP", 17.5);
  AddOrder("S1");
  AddLine("S1", 1, "Stock", "PUMP", 2, 19, ", USDF1", ", 'J100'");
  Open("S1");
  Line().Edit();
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "This line item has a Linked Job.", ui::mrCancel);
    Set("QTY", 5);
  }
  EXPECT_DOUBLE_EQ(Num("QTY"), 2);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 19);
  EXPECT_DOUBLE_EQ(Num("EXTPRICE"), 38);
  TScriptedDialogs dialogs;
  dialogs.Expect(ui::TMsgDlgType::mtWarning, "This line item has a Linked Job.", ui::mrOk);
  Set("QTY", 5);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 17.5);
  EXPECT_DOUBLE_EQ(Num("EXTPRICE"), 87.5);
  // The flag follows the saved line, not the edit, so it is still false before Post.
  EXPECT_FALSE(form->AmountChanged);
  Line().Post();
  EXPECT_TRUE(form->AmountChanged);  // for the credit check when the order is left
}

TEST_F(GarageLines, UnitCostsAndPricesShowInTheCompanysDecimalsReadAgainAtEachShowing) {
  AddOrder("S1");
  AddLine("S1", 1, "Freeform", "WORK", 1, 1.5, ", UNITCOST, ACTCOST", ", 1.23456, 2.5");
  // The line grid's cell and the line's row on the details page.
  auto expectShown = [&](std::initializer_list<std::pair<const char*, const char*>> cases) {
    ui::TInspector& details = *form->dbJobDetlInspector;
    for (auto [field, ending] : cases) {
      const std::string cell = form->dbJobDetl->CellText(0, form->dbJobDetl->ColumnByFieldName(field));
      // Compares the end of the text, so that whatever stands before the number does not matter.
      EXPECT_TRUE(cell.ends_with(ending)) << field << " shows " << cell;
      int row = 0;
      while (row < details.RowCount() && details.Rows(row).FieldName != field) ++row;
      // The search stops at the row count when the field is missing; this check keeps RowText from
      // being called with that index.
      ASSERT_LT(row, details.RowCount()) << field;
      EXPECT_TRUE(details.RowText(row).ends_with(ending)) << field << " details show " << details.RowText(row);
    }
  };
  Exec(Company(), "update SETUP set DECIMAL_UNIT_COST = 3, DECIMAL_UNIT_PRICE = 5");
  form->ApplyDecimalFormats();  // as each showing of the form does
  Open("S1");
  expectShown({{"UNITCOST", "1.235"}, {"ACTCOST", "2.500"}, {"UNITPRCE", "1.50000"}, {"OLDPRICE", "1.50000"}});
  // Changed while the lines stay open: the next showing follows.
  Exec(Company(), "update SETUP set DECIMAL_UNIT_COST = 2, DECIMAL_UNIT_PRICE = 4");
  form->ApplyDecimalFormats();
  expectShown({{"UNITCOST", "1.23"}, {"ACTCOST", "2.50"}, {"UNITPRCE", "1.5000"}, {"OLDPRICE", "1.5000"}});
}

// A stock reference must exist as an item, and the check runs when the field is set. A descriptor
// whose TYPES is null is accepted as a reference, but its description and its price of 4 are not
// copied, whereas LABOUR, which has a type, fills in description, price, cost and unit.
TEST_F(GarageLines, ReferencesAreCheckedAndADescriptorWithoutTypeFillsNothing) {
  Exec(Company(), "insert into DESCRIPT (ID, DESCRIPT, UNITPRCE, TYPES) values ('BARE', 'No type', 4, null)");
  AddOrder("S1");
  Exec(Company(), "update JOBS set TAXACTC = 'T15' where JOBNO = 'S1'");
  Open("S1");
  form->bbnAddLineClick();
  EXPECT_THROW(Line().FieldByName("REFID").SetAsString("NOSUCH"), core::EVyxError);
  try {
    // The same bad value is set a second time to read the message; the assertion above proves that
    // it throws, since this block alone would pass without an exception.
    Line().FieldByName("REFID").SetAsString("NOSUCH");
  } catch (const core::EVyxError& e) {
    EXPECT_STREQ(e.what(), "Sorry - NOSUCH is not a valid Stock Item.");
  }
  Line().FieldByName("REFID").SetAsString("PUMP");
  EXPECT_EQ(Line().FieldByName("TAXACTC").AsString(), "T15");  // from the tax rules with the order's code
  Line().Cancel();

  NewLine("Descriptor", "BARE");
  EXPECT_EQ(Line().FieldByName("REFID").AsString(), "BARE");
  EXPECT_TRUE(Line().FieldByName("DESCRIPT").IsNull());
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 0);
  Line().Cancel();
  NewLine("Descriptor", "LABOUR");
  EXPECT_EQ(Line().FieldByName("DESCRIPT").AsString(), "Labour");
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 8);
  EXPECT_DOUBLE_EQ(Num("UNITCOST"), 3);
  EXPECT_EQ(Line().FieldByName("UNIT").AsString(), "HR");
  Line().Cancel();
  form->bbnAddLineClick();
  Line().FieldByName("LINETYPE").SetAsString("Freeform");
  EXPECT_EQ(Line().FieldByName("TYPES").AsString(), "MISC");
  EXPECT_FALSE(form->TaxCodeLookup->ShippingOnly());
  Line().FieldByName("REFID").SetAsString("Shipping");  // the shipping line's tax code taxes shipping
  EXPECT_TRUE(form->TaxCodeLookup->ShippingOnly());
}

// The key handler refuses a key by setting it to 0. A digit is refused while the line has no
// reference, and a letter is refused even with one.
TEST_F(GarageLines, TheQuantityColumnTakesOnlyNumbersOnceAReferenceIsThere) {
  AddOrder("S1");
  Open("S1");
  form->bbnAddLineClick();
  struct Case {
    const char* ref;
    char32_t key;
    bool taken;
  } cases[] = {{"", '5', false}, {"PUMP", 'a', false}, {"PUMP", '5', true}, {"PUMP", '.', true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.ref) + static_cast<char>(c.key));
    if (*c.ref) Line().FieldByName("REFID").SetAsString(c.ref);
    // A copy, because the handler overwrites its argument and the case still has to be compared.
    char32_t key = c.key;
    form->dbJobDetl->SetFocusedColumn(form->dbJobDetlQTY);
    form->dbJobDetlKeyPress(key);
    EXPECT_EQ(key != 0, c.taken);
  }
  // Once the line has a quantity its reference takes no typing.
  Set("QTY", 2);
  char32_t key = 'X';
  form->dbJobDetl->SetFocusedColumn(form->dbJobDetlREFID);
  form->dbJobDetlKeyPress(key);
  EXPECT_EQ(key, 0u);
}

// The foreign price is the unit price times the line's rate, and it works in both directions: 12
// at a rate of 2 gives 24, extended by 3 to 72, and a foreign 30 gives back 15. At a rate of 0 the
// division is avoided and the unit price becomes 0.
TEST_F(GarageLines, TheForeignPriceFollowsTheUnitPriceAndARateOfZeroGivesNoPrice) {
  AddOrder("S1");
  Exec(Company(), "update JOBS set CURRATE = 2 where JOBNO = 'S1'");
  AddLine("S1", 1, "Freeform", "Fitting", 3, 10);
  Exec(Company(), "update JOBDETL set CURRATE = 2");
  AddLine("S1", 2, "Freeform", "Extra", 3, 10);
  Exec(Company(), "update JOBDETL set CURRATE = 0 where JOBDETNO = 2");
  Open("S1");
  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(1.0)));
  Line().Edit();
  Set("UNITPRCE", 12);
  EXPECT_DOUBLE_EQ(Num("FXUNITPRCE"), 24);
  EXPECT_DOUBLE_EQ(Num("FXEXTPRICE"), 72);
  Set("FXUNITPRCE", 30);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 15);
  EXPECT_DOUBLE_EQ(Num("FXEXTPRICE"), 90);
  Line().Post();
  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(2.0)));
  Line().Edit();
  Set("FXUNITPRCE", 30);
  EXPECT_DOUBLE_EQ(Num("UNITPRCE"), 0);
}

// On a quote the generator opens directly, without the warning an order gives. Cancelling it still
// raises EAbort and leaves the line as Stock.
TEST_F(GarageLines, OneOffOnAQuoteShowsNoWarning) {
  core::CurrentJobListMode = "QuoteJobs";
  AddOrder("Q1", "QUOTED", "ACME", "SO", "T");
  Open("Q1");
  form->bbnAddLineClick();
  TScriptedDialogs dialogs;  // any dialog fails the test
  testing_support::TModalScript modal;
  modal.On<sales::TfrmCreateCustomerItem>([](sales::TfrmCreateCustomerItem& f) { f.btnCancel->UserClick(); });
  EXPECT_THROW(Line().FieldByName("LINETYPE").SetAsString("One-Off"), base::EAbort);
  EXPECT_EQ(Line().FieldByName("LINETYPE").AsString(), "Stock");
  // Proves that the generator was really reached, which the EAbort alone would not tell.
  EXPECT_EQ(modal.Shown(), (std::vector<std::string>{"TfrmCreateCustomerItem"}));
}

// The lookup is limited to suppliers linked to the line's item, so the one linked to PUMP must not
// appear. The item code contains a quote, which checks that the lookup survives it. It is doubled
// in the SQL literals but not in AddLine, which passes it as a parameter.
TEST_F(GarageLines, TheSupplierButtonOfAStockLineOffersTheItemsOwnSuppliers) {
  Exec(Company(), "insert into ITEM (ITEMCODE, DESCRIPT, PRICE) values ('O''RING', 'Seal', 1)");
  Exec(Company(), "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values "
                  "(1, 'O''RING', 'Supplier', 'SEALCO', 'S-1')");
  Exec(Company(), "insert into XITEMCODES (UNUM, LINKCODE, XTYPE, CORSNAME, REFCODE) values "
                  "(2, 'PUMP', 'Supplier', 'PUMPCO', 'P-1')");
  AddOrder("S1");
  AddLine("S1", 1, "Stock", "O'RING", 1, 1);
  Open("S1");
  testing_support::TModalScript modal;
  std::vector<std::string> offered;
  modal.On<coreui::TRunTimeInputDialog>([](coreui::TRunTimeInputDialog& d) {
    d.rgScope->SetItemIndex(1);
    d.btnOK->UserClick();
  });
  modal.On<coreui::TfrmqryLookup>([&](coreui::TfrmqryLookup& f) {
    for (f.qrySearch_.First(); !f.qrySearch_.Eof(); f.qrySearch_.Next())
      offered.push_back(f.qrySearch_.FieldByName("CORSNAME").AsString());
    // The loop ran to the end of the query, so the cursor goes back to the first row before OK
    // picks the current one.
    f.qrySearch_.First();
    f.bbnOk->Click();
  });
  form->dbJobDetlSUPPNAMEButtonClick();
  EXPECT_EQ(offered, (std::vector<std::string>{"SEALCO"}));
  EXPECT_EQ(Line().FieldByName("SUPPNAME").AsString(), "SEALCO");
}

// Make jobs have their own rules for outputs. A cost ratio must stay below 100 on this line, so
// 99.99 is taken, and negative or zero quantities are refused at Post.
TEST_F(GarageLines, MakeJobLinesCheckOutputsAndGoBackToReleased) {
  core::CurrentJobListMode = "MakeJobs";
  AddOrder("M1", "FINISHED", "ACME", "MJ");
  AddLine("M1", 1, "Stock", "PUMP", 2, 0);
  Exec(Company(), "update JOBDETL set INOUT = 'Output', PRIMOUT = 'F', COSTRATIO = 0");
  Open("M1");
  {
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, "change the job status to RELEASED.", ui::mrOk);
    form->bbnAddLineClick();
  }
  Line().Edit();
  EXPECT_THROW(Set("COSTRATIO", 100), core::EVyxError);
  Set("COSTRATIO", 99.99);
  EXPECT_DOUBLE_EQ(Num("COSTRATIO"), 99.99);
  struct Case {
    double qty;
    const char* refusal;
  } cases[] = {{-1, "Quantity cannot be negative"}, {0, "Output quantity cannot be zero"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.refusal);
    Set("QTY", c.qty);
    TScriptedDialogs dialogs;
    dialogs.Expect(ui::TMsgDlgType::mtWarning, c.refusal, ui::mrOk);
    EXPECT_THROW(Line().Post(), base::EAbort);
    // These refusals leave the line in edit, so the next quantity is set without calling Edit
    // again.
    EXPECT_EQ(Line().State(), db::TDataSetState::dsEdit);
  }
  // The change of quantity alone, before any Post, moves the finished job back to RELEASED; on a
  // sales order the same step leads to INVOICED.
  Set("QTY", 3);
  EXPECT_EQ(form->tblJobs.FieldByName("JOBSTATS").AsString(), "RELEASED");
}

// A sequence row in STAGE belongs to a line through REFNO, which holds the line's JOBDETNO.
// Posting an actual quantity of 3 marks the row as started and copies the 3 to COMPQTY.
TEST_F(GarageLines, AnActualQuantityStartsTheSequenceAndADeletedLineLeavesItAndItsLoading) {
  core::CurrentJobListMode = "MakeJobs";
  AddOrder("M1", "RELEASED", "ACME", "MJ");
  AddLine("M1", 55, "Stock", "PUMP", 4, 0, ", STAGEID, UNITCOST", ", 'A', 7");
  AddLine("M1", 56, "Stock", "PUMP", 4, 0);
  Exec(Company(), "insert into STAGE (REFNO, JOBNO, STAGE, SATAUS, SUPPNAME, LINENO, COST) values "
                  "(55, 'M1', 'A', 'Scheduled', 'PLATERS', 10, 12.5)");
  Exec(Company(), "insert into DAILYLOADING (UNIID, JOBNO, JOBDETLNO, QTY) values (1, 'M1', 55, 2)");
  Open("M1");
  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(55.0)));
  Line().Edit();
  Set("ACTQTY", 3);
  Line().Post();
  EXPECT_EQ(core::RoutineFirstText("select SATAUS from STAGE where REFNO = 55"), "Started");
  EXPECT_EQ(core::RoutineFirstFloat("select COMPQTY from STAGE where REFNO = 55"), 3);
  ASSERT_TRUE(Line().Locate("JOBDETNO", base::Variant(55.0)));
  EXPECT_DOUBLE_EQ(Num("ACTCOST"), 7);  // the unit cost, taken when the actual quantity first changes
  Line().Delete();
  EXPECT_EQ(core::RoutineFirstFloat("select count(*) from DAILYLOADING where JOBDETLNO = 55"), 0);
  EXPECT_EQ(core::RoutineFirstFloat("select LINENO + COST from STAGE where REFNO = 55", {}, -1), 0);
  EXPECT_EQ(Line().RecordCount(), 1);
}

}  // namespace

namespace {

TEST_F(GarageLines, TheLastReferenceFilledIsKeptForTheRun) {
  // The value belongs to the program and the fixture does not reset it, so this test clears it at
  // both ends.
  core::LastLineReference.clear();
  AddOrder("S1");
  Open("S1");
  NewLine("Stock", "PUMP");
  EXPECT_EQ(core::LastLineReference, "PUMP");
  Set("QTY", 1);
  Line().Post();
  NewLine("Descriptor", "LABOUR");
  EXPECT_EQ(core::LastLineReference, "LABOUR");
  Line().Cancel();
  form.reset();
  EXPECT_EQ(core::LastLineReference, "LABOUR");  // kept by the program, not by the form
  core::LastLineReference.clear();
}

// A line saved after another user closed the job since this screen read it is refused, and nothing of it is
// written; once the job is open again as stored, the same edit saves.
TEST_F(GarageLines, ALineOfAJobAnotherUserClosedMeanwhileIsRefusedUntilItIsOpenAgain) {
  AddOrder("S1");
  AddLine("S1", 1, "Stock", "PUMP", 2, 20);
  Open("S1");
  // A second connection to the same company data plays the other user, so the open form is not
  // told of the change.
  db::TDatabase other("OTHER");
  other.Location = Dbs().CompanyPath();
  other.Open();
  Line().Edit();
  Set("QTY", 5);
  other.Execute("update JOBS set JOBSTATS = 'CLOSED' where JOBNO = 'S1'");
  EXPECT_EQ(PostError(), "Sorry - You are unable to edit a closed job");
  EXPECT_DOUBLE_EQ(std::stod(Text(Company(), "select QTY from JOBDETL where JOBNO = 'S1'")), 2);
  // The refusal keeps the line in edit with the typed 5, which is why the second Post can save it
  // without typing it again.
  EXPECT_TRUE(Line().IsEditing());
  other.Execute("update JOBS set JOBSTATS = 'ORDERED' where JOBNO = 'S1'");
  EXPECT_EQ(PostError(), "");
  EXPECT_DOUBLE_EQ(std::stod(Text(Company(), "select QTY from JOBDETL where JOBNO = 'S1'")), 5);
}

TEST_F(GarageLines, ANewLineIsTypedInTheFullViewAndAnOutputsLineIsAnOutput) {
  AddOrder("S1");
  Open("S1");
  form->RadioGroupSale->SetItemIndex(2);  // the prices view hides the quantity
  ASSERT_FALSE(form->dbJobDetlQTY->Visible());
  form->bbnAddLineClick();
  EXPECT_EQ(form->RadioGroupSale->ItemIndex(), 0);  // "All"
  EXPECT_EQ(form->dbJobDetl->FocusedColumn(), form->dbJobDetlREFID);
  EXPECT_EQ(Line().FieldByName("INOUT").AsString(), "Input");
  Line().Cancel();

  core::CurrentJobListMode = "MakeJobs";
  Exec(Company(), "insert into JOBTYPE (JOBTYPE, CLASSGROUP, INVOICEF) values ('MS', 'Make Jobs', 'To-Stock')");
  // Operation 100 is taken by S1, and the lines of M1 must hang on an operation of their own.
  operation_ = 200;
  AddOrder("M1", "RELEASED", "ACME", "MS");
  // The form built in SetUp started in sales mode. This one is constructed after the mode and the
  // new job type are set.
  form = std::make_unique<TfrmJobs>();
  Open("M1");
  ASSERT_TRUE(form->IOPanel->Visible());
  form->RadioGroup1->SetItemIndex(1);  // the outputs
  // The operation's first line is its primary output, a later one not.
  for (const char* primary : {"T", "F"}) {
    form->bbnAddLineClick();
    ASSERT_EQ(Line().State(), db::TDataSetState::dsInsert);
    EXPECT_EQ(Line().FieldByName("INOUT").AsString(), "Output") << primary;
    EXPECT_DOUBLE_EQ(Num("COSTRATIO"), 0);
    EXPECT_EQ(Line().FieldByName("PRIMOUT").AsString(), primary);
    Line().Cancel();
    // Written straight to the table between the two passes. The row is an 'Input', as AddLine
    // writes it, and still keeps the next output from being primary: what counts is whether the
    // operation has a line, not whether it has an output.
    if (std::string(primary) == "T") AddLine("M1", 1, "Stock", "PUMP", 1, 20);
  }
}

}  // namespace
