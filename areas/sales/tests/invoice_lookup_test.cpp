#include "areas/sales/inquiry/invoice_lookup.h"

#include <gtest/gtest.h>

#include "core/ui/tests/lookup_screen_fixture.h"

using namespace lookup_tests;
using sales::TFrmPopDrpInvoiceLook;

namespace {

// Invoices of sales orders of the types SO and SO2, of a quote and of the internal types (in other letter
// cases too); customers ACME and 12 CORP.
class InvoiceLookupTest : public LookupScreenTest {
 protected:
  void SetUp() override {
    LookupScreenTest::SetUp();
    for (const char* type : {"SO", "SO2", "Counter", "income", "COUNTER"})
      Exec("update or insert into JOBTYPE (JOBTYPE, CLASSGROUP) values (?, 'Sales Orders') matching (JOBTYPE)", {type});
    Exec("update JOBTYPE set CLASSGROUP = 'Sales Orders' where JOBTYPE = 'INCOME'");
    for (const char* cust : {"ACME", "12 CORP"}) Exec("insert into CUST (CUSTNAME) values (?)", {cust});
    struct {
      const char *no, *type, *status, *quote, *cust, *po;
    } orders[] = {
        {"S10", "SO", "ORDERED", "F", "ACME", "P77"},   {"S12", "SO", "INVOICED", "F", "12 CORP", ""},
        {"S20", "SO2", "FINISHED", "F", "ACME", "12X"}, {"1234", "SO", "CLOSED", "F", "ACME", ""},
        {"Q1", "SO", "QUOTED", "T", "ACME", ""},        {"C1", "Counter", "ORDERED", "F", "ACME", ""},
        {"C2", "COUNTER", "ORDERED", "F", "ACME", ""},  {"I1", "INCOME", "ORDERED", "F", "ACME", ""},
        {"I2", "income", "ORDERED", "F", "ACME", ""},   {"S30", "SO", "ORDERED", "F", "ACME", ""},
    };
    for (const auto& o : orders)
      Exec("insert into JOBS (JOBNO, JOBTYPE, JOBSTATS, ISQUOTE, SCUSTNAME, PONUMBER) values (?, ?, ?, ?, ?, ?)",
           {o.no, o.type, o.status, o.quote, o.cust, o.po});
    struct {
      const char *job, *number;
      double serNo;
    } invoices[] = {{"S10", "1201", 1}, {"S10", "1203", 3}, {"S10", "1202", 2}, {"S12", "555", 1},
                    {"S20", "777", 1},  {"1234", "900", 1}, {"Q1", "1299", 1},  {"C1", "1288", 1},
                    {"C2", "1287", 1},  {"I1", "1277", 1},  {"I2", "1276", 1}};
    double refNo = 1;
    for (const auto& i : invoices)
      Exec("insert into INVOICE (REFNO, JOBNO, SERNO, SUBNO, INVUNINO) values (?, ?, ?, ?, ?)",
           {refNo++, i.job, i.serNo, std::to_string(static_cast<int>(i.serNo)), i.number});
  }
  TFrmPopDrpInvoiceLook* Lookup() {
    auto* lookup = New<TFrmPopDrpInvoiceLook>();
    lookup->ResetCriteriaAndControls();
    return lookup;
  }
};

TEST_F(InvoiceLookupTest, EachInvoiceIsARowNewestFirstWithinOrdersInDescendingNumber) {
  TFrmPopDrpInvoiceLook* lookup = Lookup();
  for (ui::TCheckBox* box : {lookup->chkOrdered, lookup->chkInvoiced, lookup->chkFinished, lookup->chkClosed})
    EXPECT_TRUE(box->Checked());
  lookup->SearchContains("");
  // S30 has no invoice; quotes and the internal types never appear.
  EXPECT_EQ(Column(*lookup, "INVUNINO"), (Names{"777", "555", "1203", "1202", "1201", "900"}));
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"S20", "S12", "S10", "S10", "S10", "1234"}));
  ASSERT_TRUE(lookup->qryList.Locate("INVUNINO", base::Variant("555")));
  EXPECT_EQ(lookup->GetChosenOrderNo(), "S12");
  // The key search looks at invoice numbers.
  EXPECT_EQ(lookup->SearchKey("12"), 3);
  EXPECT_TRUE(lookup->ValidateKey("555"));
  EXPECT_FALSE(lookup->ValidateKey("555' or '1'='1"));
}

TEST_F(InvoiceLookupTest, ContainsModeMatchesTheBeginningOfInvoiceOrderCustomerOrPONumber) {
  TFrmPopDrpInvoiceLook* lookup = Lookup();
  lookup->SearchContains("12");
  // 1201-1203 by invoice, 1234 by order number, 12 CORP by customer, 12X by PO number; never S12 by its number.
  EXPECT_EQ(Column(*lookup, "INVUNINO"), (Names{"777", "555", "1203", "1202", "1201", "900"}));
  lookup->SearchContains("120");
  EXPECT_EQ(Column(*lookup, "INVUNINO"), (Names{"1203", "1202", "1201"}));
  lookup->SearchContains("acme");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"S20", "S10", "S10", "S10", "1234"}));
}

TEST_F(InvoiceLookupTest, StatusesAndTypeNarrowTheListAndNoStatusListsNothing) {
  TFrmPopDrpInvoiceLook* lookup = Lookup();
  struct {
    bool ordered, invoiced, finished, closed;
    Names listed;
  } cases[] = {
      {false, false, false, false, {}},
      {true, false, false, false, {"S10", "S10", "S10"}},
      {false, true, true, false, {"S20", "S12"}},
      {false, false, false, true, {"1234"}},
  };
  for (const auto& c : cases) {
    lookup->chkOrdered->SetChecked(c.ordered);
    lookup->chkInvoiced->SetChecked(c.invoiced);
    lookup->chkFinished->SetChecked(c.finished);
    lookup->chkClosed->SetChecked(c.closed);
    lookup->SearchContains("");
    EXPECT_EQ(Column(*lookup, "JOBNO"), c.listed) << c.ordered << c.invoiced << c.finished << c.closed;
  }
  for (ui::TCheckBox* box : {lookup->chkOrdered, lookup->chkInvoiced, lookup->chkFinished, lookup->chkClosed})
    box->SetChecked(true);
  // The type list offers the sales-order types without the internal ones, after "(ALL)".
  EXPECT_EQ(lookup->cbxSOTypes->Items().Count(), 3);
  EXPECT_EQ(lookup->cbxSOTypes->Items()[0], "(ALL)");
  lookup->cbxSOTypes->SetItemIndex(lookup->cbxSOTypes->Items().IndexOf("SO2"));
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "JOBNO"), (Names{"S20"}));
  lookup->cbxSOTypes->SetItemIndex(0);
  lookup->SearchContains("");
  EXPECT_EQ(Column(*lookup, "JOBNO").size(), 6u);
}

}  // namespace
