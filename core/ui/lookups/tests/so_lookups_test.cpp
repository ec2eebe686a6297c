/*
 * Checks the sales-order, order-picking, quote and template lookups, and a panel that lines up
 * controls, against one shared set of jobs. SetUp writes the types, customers and jobs; a test
 * then creates a lookup, sets its tick boxes or customer, searches, and compares the JOBNO column
 * with the numbers it expects. The expected lists depend on the exact rows of SetUp, so a job
 * added there can change the result of several tests.
 */
#include "core/ui/lookups/so_lookups.h"

#include <gtest/gtest.h>

#include "core/ui/tests/lookup_screen_fixture.h"
#include "testing/ui/ui_script.h"

using namespace coreui;
using namespace lookup_tests;

namespace {

// Orders, quotes and templates of the sales-order types SO and SO2, of the internal types (in their usual and
// in other letter cases) and of a make-job type; customers ACME, ACME LTD and O'NEIL.
class SOLookups : public LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    for (const char* type : {"SO", "SO2", "INCOME", "Counter", "income", "COUNTER"})
      Exec("update or insert into JOBTYPE (JOBTYPE, CLASSGROUP) values (?, 'Sales Orders') matching (JOBTYPE)", {type});
    Exec("insert into JOBTYPE (JOBTYPE, CLASSGROUP) values ('MJ', 'Make Jobs')");
    for (const char* cust : {"ACME", "ACME LTD", "O'NEIL"}) Exec("insert into CUST (CUSTNAME) values (?)", {cust});
    // Near misses sit beside the rows wanted: Q3 is a quote with an order's status, T2 a template
    // flagged as a quote, and S5 names a customer that the loop above does not create.
    struct TJob {
      const char *no, *type, *status, *quote, *cust, *po;
    } jobs[] = {
        {"S1", "SO", "ORDERED", "F", "ACME", "PX1"},       {"S2", "SO", "INVOICED", "F", "ACME LTD", ""},
        {"S3", "SO2", "FINISHED", "F", "O'NEIL", "A9"},    {"S4", "SO", "CLOSED", "F", "ACME", ""},
        {"S5", "SO", "ORDERED", "F", "NOBODY", ""},        {"I1", "INCOME", "ORDERED", "F", "ACME", ""},
        {"I2", "income", "ORDERED", "F", "ACME", ""},      {"C1", "Counter", "ORDERED", "F", "ACME", ""},
        {"C2", "COUNTER", "ORDERED", "F", "ACME", ""},     {"M1", "MJ", "ORDERED", "F", "ACME", ""},
        {"Q1", "SO", "QUOTED", "T", "ACME", ""},           {"Q2", "SO", "CLOSED", "T", "ACME LTD", ""},
        {"Q3", "SO", "ORDERED", "T", "O'NEIL", ""},        {"Q4", "MJ", "QUOTED", "T", "ACME", ""},
        {"T1", "SO", "TEMPLATE", "F", "", ""},             {"T2", "SO2", "TEMPLATE", "T", "", ""},
        {"T3", "MJ", "TEMPLATE", "F", "", ""},
    };
    for (const TJob& j : jobs)
      Exec("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, SCUSTNAME, PONUMBER) values (?, ?, ?, ?, ?, ?)",
           {j.no, j.type, j.status, j.quote, j.cust, j.po});
  }
  template <class T>
  T* Shown() {
    return New<T>();
  }
};

TEST_F(SOLookups, TheOrderLookupListsTheTickedStatusesOfSalesOrdersOnly) {
  auto* lookup = Shown<TFrmPopDrpSOLook>();
  struct TCase {
    bool ordered, invoiced, finished, closed;
    Names listed;
  } cases[] = {
      {true, true, true, true, {"S1", "S2", "S3", "S4"}},  // S5's customer has no row: never listed
      {true, false, false, false, {"S1"}},
      {false, true, true, false, {"S2", "S3"}},
      {false, false, false, false, {}},
  };
  for (const TCase& c : cases) {
    lookup->chkOrdered->SetChecked(c.ordered);
    lookup->chkInvoiced->SetChecked(c.invoiced);
    lookup->chkFinished->SetChecked(c.finished);
    lookup->chkClosed->SetChecked(c.closed);
    // The text stays empty in each case, so the changed ticks alone must bring a new list. With
    // none ticked this lookup lists nothing.
    lookup->SearchContains("");
    EXPECT_EQ(Column(*lookup, "JOBNO"), c.listed) << c.ordered << c.invoiced << c.finished << c.closed;
  }
  // The type list offers the sales-order types without the internal ones.
  EXPECT_EQ(lookup->cbxSOTypes->Items().Count(), 3);
  lookup->cbxSOTypes->SetItemIndex(lookup->cbxSOTypes->Items().IndexOf("SO2"));
  // The last case left the four boxes unticked, which would empty the list whatever type is
  // chosen.
  for (ui::TCheckBox* box : {lookup->chkOrdered, lookup->chkInvoiced, lookup->chkFinished, lookup->chkClosed})
    box->SetChecked(true);
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"S3"}));
}

// Typed text is compared with the start of three columns, whatever its letter case: acme finds S1
// and S4 by ACME and S2 by ACME LTD, while px finds S1 by its PO number PX1.
TEST_F(SOLookups, TheOrderSearchMatchesTheBeginningOfNumberCustomerOrPONumber) {
  auto* lookup = Shown<TFrmPopDrpSOLook>();
  for (ui::TCheckBox* box : {lookup->chkOrdered, lookup->chkInvoiced, lookup->chkFinished, lookup->chkClosed})
    box->SetChecked(true);
  lookup->SearchContains("acme");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"S1", "S2", "S4"}));
  lookup->SearchContains("px");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"S1"}));
  lookup->SearchContains("o'n");  // a quote is part of the literal
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"S3"}));
  lookup->SearchContains("1");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{}));  // never inside a number

  lookup->SetCustomer("ACME");
  EXPECT_TRUE(lookup->chkCustomer->Visible());
  lookup->SetCustomerFilter(true);
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"S1", "S2", "S4"}));  // ACME LTD begins with ACME
  // A name of blanks counts as no customer, so the box that offers the filter disappears.
  lookup->SetCustomer(" ");
  EXPECT_FALSE(lookup->chkCustomer->Visible());

  // The key search ignores the filters but never reaches quotes or internal types.
  EXPECT_EQ(lookup->SearchKey("S"), 4);  // S5 has no customer row
  EXPECT_EQ(lookup->SearchKey("Q"), 0);
  // I1 and I2 have the types INCOME and income, so an internal type must be recognised in either
  // letter case; C1 and C2 test the same with Counter and COUNTER.
  EXPECT_EQ(lookup->SearchKey("I"), 0);
  EXPECT_EQ(lookup->SearchKey("C"), 0);
}

TEST_F(SOLookups, EachPopupTicksTheOpenStatusesAndThePickingVariantLeavesFinishedOut) {
  testing_support::TModalScript modal;
  Names listed;
  modal.On<TFrmPopDrpSOLook>([&](TFrmPopDrpSOLook& f) {
    listed = Column(f, "JOBNO");
    f.btnCancel->Click();
  });
  auto* lookup = Shown<TFrmPopDrpSOLook>();
  // The ticks are set against the defaults first: S1 in the list then shows that Popup ticked
  // Ordered again, and the absence of S4 that it unticked Closed.
  lookup->chkOrdered->SetChecked(false);
  lookup->chkClosed->SetChecked(true);
  lookup->Popup();
  EXPECT_EQ(listed, (Names{"S1", "S2", "S3"}));

  auto* picking = Shown<TFrmPopDrpSOOrderPickingLook>();
  EXPECT_FALSE(picking->chkFinished->Visible());
  // The handler registered for the order lookup answers for this variant too; had it not run,
  // listed would still hold S3 from the first pop-up.
  picking->Popup();
  EXPECT_EQ(listed, (Names{"S1", "S2"}));
}

TEST_F(SOLookups, TheQuoteLookupFiltersByCustomerPrefixAndByStatusOnlyWhenOneIsTicked) {
  auto* lookup = Shown<TFrmPopDrpSOQuoteLook>();
  lookup->SetCustomer("ACME");
  lookup->SetCustomerFilter(true);
  lookup->chkQuoted->SetChecked(true);
  lookup->chkClosed->SetChecked(true);
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"Q1", "Q2"}));
  EXPECT_NE(sent_.back().find("SO.SCUSTNAME LIKE 'ACME%'"), std::string::npos) << sent_.back();
  // With no status ticked the status condition drops out, unlike in the order lookup, where it
  // leaves nothing. T2 appears because its quote flag is set, and Q4 stays out as a make job.
  lookup->SetCustomerFilter(false);
  lookup->chkQuoted->SetChecked(false);
  lookup->chkClosed->SetChecked(false);
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"Q1", "Q2", "Q3", "T2"}));  // every status; never a make-job type
  lookup->chkClosed->SetChecked(true);
  lookup->SearchContains("q");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"Q2"}));
  // A typed number is accepted when any job of that number exists with its type.
  EXPECT_TRUE(lookup->ValidateKey("S1"));
  EXPECT_FALSE(lookup->ValidateKey("Q1' OR '1'='1"));
}

TEST_F(SOLookups, TheTemplateLookupListsSalesOrderTemplatesQuoteOrNot) {
  auto* lookup = Shown<TFrmPopDrpSOTemplateLook>();
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"T1", "T2"}));
  EXPECT_EQ(lookup->SearchKey("t2"), 1);
}

TEST_F(SOLookups, TheStackPanelLinesUpTheVisibleControlsInTheirFirstOrder) {
  ui::TPanel panel(screen_);
  panel.SetParent(screen_);
  auto box = [&](int left, int width) {
    auto* c = new ui::TCheckBox(&panel);
    c->SetParent(&panel);
    c->SetBounds(left, 0, width, 17);
    return c;
  };
  ui::TCheckBox* a = box(10, 50);
  ui::TCheckBox* hidden = box(100, 40);
  ui::TCheckBox* b = box(200, 30);
  ui::TCheckBox* tied = box(200, 20);
  hidden->SetVisible(false);
  TStackPanel stack(&panel);
  // Start and gap are both 8: a takes 8 to 58, b starts at 66 and tied at 66 + 30 + 8 = 104. The
  // hidden box takes no room and keeps its position.
  stack.Arrange(8, 8);
  EXPECT_EQ(a->Left(), 8);
  EXPECT_EQ(b->Left(), 66);
  EXPECT_EQ(tied->Left(), 104);  // after the earlier child of the same position
  EXPECT_EQ(hidden->Left(), 100);
  hidden->SetVisible(true);
  // b now stands at 66 and hidden at 100, so sorting by present positions would put b first. The
  // order from before the first call holds instead: hidden goes to 66 and b to 66 + 40 + 8 = 114.
  stack.Arrange(8, 8);
  EXPECT_EQ(hidden->Left(), 66);
  EXPECT_EQ(b->Left(), 114);
}

}  // namespace
